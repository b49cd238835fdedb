"""Navigation calls, the subtree iterator and attribute pairs."""

import unittest

import accel_support as support
from accel_support import accel

TEXT = (b'<r xmlns:p="u"><a><x/></a>t<!--c--><a><b/></a><p:a/><c>'
        b'<b/><p:b/></c></r>')


class Navigation(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        support.bind()

    def setUp(self):
        self.document = support.Document.parse(TEXT)
        self.root = self.document.root()

    def tearDown(self):
        self.document.close()

    def test_children(self):
        self.assertEqual([e.tag for e in accel.children(self.root)], ["a", "a", "{u}a", "c"])
        self.assertEqual(accel.children(self.root[0][0]), [])
        self.assertEqual(accel.children(accel.create(0, None, None)), [])
        with self.assertRaises(TypeError) as caught:
            accel.children("r")
        self.assertEqual(str(caught.exception), "expected an Element")

    def test_find_first(self):
        d, raw = self.document, self.root._raw
        self.assertEqual(accel.find_first(raw, "a", d)._raw, self.root[0]._raw)
        self.assertEqual(accel.find_first(raw, "c", d).tag, "c")
        self.assertIsNone(accel.find_first(self.root[2]._raw, "b", d))
        self.assertIsNone(accel.find_first(raw, "x", d))
        self.assertIsNone(accel.find_first(0, "a", d))
        with self.assertRaises(TypeError):
            accel.find_first(raw, b"a", d)

    def test_find_path(self):
        d, raw = self.document, self.root._raw
        cases = [
            (["a", "b"], self.root[1][0]._raw),  # the first a has no b: the second a's b
            (["c", "b"], self.root[3][0]._raw),  # the namespaced b is never a plain name
            (["a"], self.root[0]._raw),
            (("a", "x"), self.root[0][0]._raw),
            (["a", "z"], None),
            ([], None),
        ]
        for steps, expected in cases:
            with self.subTest(steps=steps):
                found = accel.find_path(raw, steps, d)
                self.assertEqual(found._raw if found is not None else None, expected)
        with self.assertRaises(TypeError) as caught:
            accel.find_path(raw, 5, d)
        self.assertEqual(str(caught.exception), "steps must be a sequence")
        with self.assertRaises(TypeError):
            accel.find_path(raw, ["a", 5], d)

    def test_subtree_iter(self):
        c = self.root[3]
        cases = [
            ("all with self", self.root, True, None, None, ["r", "a", "x", "a", "b", "{u}a", "c", "b", "{u}b"]),
            ("all below", c, False, None, None, ["b", "{u}b"]),
            ("namespace alone is not a filter", c, False, "u", None, ["b", "{u}b"]),
            ("plain name", self.root, True, None, "b", ["b", "b"]),
            ("qualified name", self.root, True, "u", "b", ["{u}b"]),
            ("leaf without self", self.root[0][0], False, None, None, []),
            ("leaf with self", self.root[0][0], True, None, "x", ["x"]),
            ("leaf with self, no match", self.root[0][0], True, None, "y", []),
        ]
        for name, start, include_self, ns, local, tags in cases:
            with self.subTest(name):
                it = accel.subtree_iter(start, include_self, ns, local)
                self.assertIs(iter(it), it)
                self.assertEqual([e.tag for e in it], tags)
                self.assertEqual(list(it), [])

    def test_subtree_iter_arguments(self):
        with self.assertRaises(TypeError):
            accel.subtree_iter("r", True, None, None)
        with self.assertRaises(TypeError):
            accel.subtree_iter(self.root, True, None, 5)
        it = accel.subtree_iter(self.root, True, None, None)
        self.assertRegex(repr(it), r"^<quorvel\.SubtreeIterator object at 0x[0-9a-f]+>$")
        self.assertIsInstance(it, accel.SubtreeIterator)
        with self.assertRaises(TypeError):
            type("Sub", (accel.SubtreeIterator,), {})
        self.assertEqual(list(accel.subtree_iter(accel.create(0, None, None), True, None, None)), [])

    def test_attribute_pairs(self):
        d = support.Document.parse(b'<e xmlns:p="u" xmlns="d" a="1 &amp; 2" p:b="3"/>')
        e = d.root()
        self.assertEqual(accel.attribute_pairs(e, False), [("a", "1 &amp; 2"), ("p:b", "3")])
        self.assertEqual(accel.attribute_pairs(e, True), [("a", "1 & 2", None, None), ("p:b", "3", "p", "u")])
        empty = e.getparent() or accel.create(0, None, None)
        for ns in (False, True):
            with self.subTest(ns=ns):
                self.assertEqual(accel.attribute_pairs(empty, ns), [])
                self.assertEqual(accel.attribute_pairs(self.root[0], ns), [])
        with self.assertRaises(TypeError) as caught:
            accel.attribute_pairs(None, True)
        self.assertEqual(str(caught.exception), "expected an Element")
        d.close()


if __name__ == "__main__":
    unittest.main()
