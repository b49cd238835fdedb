"""Element: names, navigation, indexing, text runs and attributes."""

import ctypes
import unittest

import accel_support as support
from accel_support import QuorvelError, accel


class ElementTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        support.bind()

    def setUp(self):
        self.documents = []

    def tearDown(self):
        for document in self.documents:
            document.close()

    def parse(self, text):
        document = support.Document.parse(text)
        self.documents.append(document)
        return document.root()

    def test_names(self):
        root = self.parse(b'<r xmlns:p="u" xmlns="d"><p:a/><b/><c xmlns=""/></r>')
        cases = [
            (root[0], "{u}a", "u", "p"),
            (root[1], "{d}b", "d", None),
            (root[2], "c", None, None),
        ]
        for element, tag, namespace, prefix in cases:
            with self.subTest(tag):
                self.assertEqual(element.tag, tag)
                self.assertEqual(element.namespace, namespace)
                self.assertEqual(element.prefix, prefix)

    def test_sourceline_and_type(self):
        root = self.parse(b"<r>\n\n<a/></r>")
        self.assertEqual(root[0].sourceline, 3)
        self.assertIs(type(root), accel.Element)

    def test_indexing(self):
        root = self.parse(b"<r><a/>x<!--c--><b/><c/></r>")
        cases = [
            (0, "a"), (-1, "c"), (True, "b"), (2, "c"), (-3, "a"),
        ]
        for key, tag in cases:
            with self.subTest(key=key):
                self.assertEqual(root[key].tag, tag)
        for key in (3, -4, 2 ** 62):
            with self.subTest(key=key):
                with self.assertRaises(IndexError) as caught:
                    root[key]
                self.assertEqual(str(caught.exception), "child index out of range")
        slices = [
            (slice(1, None), ["b", "c"]), (slice(None, None, -1), ["c", "b", "a"]),
            (slice(5, 9), []), (slice(None, None, 2), ["a", "c"]),
        ]
        for key, tags in slices:
            with self.subTest(key=key):
                self.assertEqual([e.tag for e in root[key]], tags)
        for key in ("k", 2 ** 70, 1.0, None):
            with self.subTest(key=key):
                self.assertEqual(root[key], ("py_getitem", key))
        self.assertEqual(len(root), 3)
        self.assertEqual(len(root[0]), 0)

    def test_missing_fallback_raises_attribute_error(self):
        class Bare(accel.Element):
            _py_getitem = None

        del Bare._py_getitem
        saved = accel.Element._py_getitem
        del accel.Element._py_getitem
        try:
            with self.assertRaises(AttributeError):
                accel.create(0, None, None)["k"]
        finally:
            accel.Element._py_getitem = saved

    def test_navigation(self):
        root = self.parse(b"<r>t<a/>u<!--c--><b/></r>")
        a, b = root[0], root[1]
        self.assertEqual(a.getnext().tag, "b")
        self.assertEqual(b.getprevious().tag, "a")
        self.assertIsNone(a.getprevious())
        self.assertIsNone(b.getnext())
        self.assertEqual(a.getparent().tag, "r")
        self.assertIsNone(root.getparent())
        self.assertIs(a.getnext()._document, root._document)

    def test_text_runs(self):
        root = self.parse(b"<r><a>x<![CDATA[y]]>z</a><b>x<!--c--><![CDATA[y]]></b>"
                          b"<c><i/>after</c><d/>tail<![CDATA[2]]><e>t</e></r>")
        a, b, c, d, e = root[:]
        cases = [
            ("text and CDATA merge", a.text, "xyz"),
            ("a comment ends the run", b.text, "x"),
            ("element first", c.text, None),
            ("tail of the child", c[0].tail, "after"),
            ("no text", d.text, None),
            ("tail merges CDATA", d.tail, "tail2"),
            ("no tail", e.tail, None),
        ]
        for name, got, expected in cases:
            with self.subTest(name):
                self.assertEqual(got, expected)

    def test_itertext(self):
        root = self.parse(b"<r>x<a>y</a>z<!--c-->w<b><![CDATA[v]]></b></r>")
        self.assertEqual(root.itertext(), ["x", "y", "z", "w", "v"])

    def test_itertext_and_find_path_on_a_deep_tree(self):
        # Deeper than any C stack would allow one frame per level for.
        depth = 100000
        support.lib.quorvel_set_max_depth.argtypes = [ctypes.c_int]
        support.lib.quorvel_set_max_depth(depth + 10)
        try:
            root = self.parse(b"<e>" * depth + b"x" + b"</e>" * depth)
        finally:
            support.lib.quorvel_set_max_depth(0)
        self.assertEqual(root.itertext(), ["x"])
        # The namespace test of each step costs the library a walk up the
        # ancestors, so the path search goes less deep (half as deep again
        # under a sanitizer, where the walk costs several times more).
        steps = 15000 if support.SANITIZED else 30000
        found = accel.find_path(root._raw, ["e"] * steps, root._document)
        self.assertEqual(len(found), 1)
        self.assertIsNone(accel.find_path(root._raw, ["e"] * steps + ["f"], root._document))

    def test_set_text(self):
        root = self.parse(b"<r><a/>t<b/></r>")
        root.text = "new \u00e9"
        self.assertEqual(root.text, "new \u00e9")
        self.assertEqual(len(root), 0)
        with self.assertRaises(NotImplementedError) as caught:
            del root.text
        self.assertEqual(str(caught.exception), "deleting text")
        with self.assertRaises(TypeError):
            root.text = 5
        with self.assertRaises(QuorvelError) as caught:
            accel.create(0, None, None).text = "x"
        self.assertEqual(str(caught.exception), "set_text failed")

    def test_attrib(self):
        root = self.parse(b'<r xmlns:p="u" b="2" a="x &amp; y" p:c="3"/>')
        attrib = root.attrib
        self.assertEqual(list(attrib.items()), [("b", "2"), ("a", "x & y"), ("p:c", "3")])
        self.assertIs(root.attrib, attrib)
        for mutate in (lambda: attrib.__setitem__("z", "1"), lambda: attrib.__delitem__("b")):
            with self.assertRaises(TypeError) as caught:
                mutate()
            self.assertEqual(str(caught.exception), "'attrib' is read-only")
        self.assertEqual(root.keys(), ["b", "a", "p:c"])
        self.assertEqual(root.values(), ["2", "x & y", "3"])
        self.assertEqual(root.items(), [("b", "2"), ("a", "x & y"), ("p:c", "3")])

    def test_get(self):
        root = self.parse(b'<r xmlns:p="u" a="1" p:b="2"><e/></r>')
        cases = [
            ("a", "D", "1"), ("p:b", "D", "2"), ("{u}b", "D", "2"), ("{u}", "D", "D"),
            ("{u", "D", "D"), ("missing", "D", "D"), ("{v}b", None, None),
        ]
        for name, default, expected in cases:
            with self.subTest(name):
                self.assertEqual(root.get(name, default), expected)
        self.assertIsNone(root[0].get("a"))

    def test_typed_getters(self):
        root = self.parse(b'<r i="42" n="-7" f="2.5" t="yes" z="0" bad="x" e=""/>')
        cases = [
            (root.get_int, ("i",), 42), (root.get_int, ("n", 3), -7), (root.get_int, ("bad", 3), 3),
            (root.get_int, ("missing",), 0), (root.get_int, ("e", 9), 9),
            (root.get_int, ("missing", 2 ** 40), 2 ** 40), (root.get_int, ("i", 2 ** 40), 42),
            (root.get_int, ("missing", -2 ** 40), -2 ** 40),
            (root.get_float, ("f",), 2.5), (root.get_float, ("bad", 1.5), 1.5),
            (root.get_bool, ("t",), True), (root.get_bool, ("z", True), False),
            (root.get_bool, ("bad", True), True),
        ]
        for method, args, expected in cases:
            with self.subTest(method=method.__name__, args=args):
                got = method(*args)
                self.assertEqual(got, expected)
                self.assertIs(type(got), type(expected))
        for method in (root.get_int, root.get_float, root.get_bool):
            with self.subTest(method=method.__name__):
                with self.assertRaises(ValueError) as caught:
                    method("{u}i")
                self.assertEqual(str(caught.exception), "typed attribute getters take a plain name")

    def test_internal_properties(self):
        root = self.parse(b"<r><a/></r>")
        element = accel.create(0, "h", None)
        self.assertIsNone(element._raw)
        element._raw = root._raw
        self.assertEqual(element.tag, "r")
        element._raw = None
        self.assertEqual(len(element), 0)
        with self.assertRaises(TypeError) as caught:
            element._raw = "1"
        self.assertEqual(str(caught.exception), "_raw must be an address int")
        element._document = "doc"
        self.assertEqual(element._document, "doc")
        element._ptr = None
        self.assertIsNone(element._ptr)

    def test_tag_is_cached(self):
        root = self.parse(b"<r/>")
        tag = root.tag
        self.assertIs(root.tag, tag)

    def test_subclass_instances(self):
        class Mine(accel.Element):
            pass

        root = self.parse(b"<r><a/></r>")
        mine = Mine()
        mine._raw = root._raw
        self.assertEqual(mine[0].tag, "a")
        self.assertIs(type(mine[0]), accel.Element)
        self.assertEqual(mine["x"], ("py_getitem", "x"))


if __name__ == "__main__":
    unittest.main()
