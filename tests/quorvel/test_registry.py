"""The element registry: tracking, poisoning on close, and lifetimes."""

import gc
import unittest

import accel_support as support
from accel_support import QuorvelError, accel

CLOSED = "operation on a closed document"


class Holder:
    """A document object of the binding's kind, without a library document."""

    def __init__(self, capsule=None):
        if capsule is not None:
            self._accel_registry = capsule


class Registry(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        support.bind()

    def test_every_use_of_a_closed_element_raises(self):
        document = support.Document.parse(b'<r a="1"><b>t</b><c/></r>')
        root = document.root()
        first = root[0]
        first.tag  # cached before the close: still refused afterwards
        it = accel.subtree_iter(root, True, None, None)
        document.close()

        def set_text():
            first.text = "x"

        uses = [
            ("tag", lambda: first.tag), ("text", lambda: first.text), ("tail", lambda: first.tail),
            ("attrib", lambda: root.attrib), ("namespace", lambda: first.namespace),
            ("prefix", lambda: first.prefix), ("sourceline", lambda: first.sourceline),
            ("getparent", first.getparent), ("getnext", first.getnext), ("getprevious", first.getprevious),
            ("get", lambda: root.get("a")), ("get_int", lambda: root.get_int("a")),
            ("get_float", lambda: root.get_float("a")), ("get_bool", lambda: root.get_bool("a")),
            ("keys", root.keys), ("values", root.values), ("items", root.items), ("itertext", root.itertext),
            ("len", lambda: len(root)), ("int index", lambda: root[0]), ("slice", lambda: root[:]),
            ("text setter", set_text), ("children", lambda: accel.children(root)),
            ("attribute_pairs", lambda: accel.attribute_pairs(root, False)),
            ("subtree_iter", lambda: accel.subtree_iter(root, True, None, None)),
            ("iterator next", lambda: next(it)),
        ]
        for name, use in uses:
            with self.subTest(name):
                with self.assertRaises(QuorvelError) as caught:
                    use()
                self.assertEqual(str(caught.exception), CLOSED)
        self.assertIsNone(first._ptr)
        with self.assertRaises(QuorvelError):  # nothing unpoisons it
            first._raw = 1

    def test_elements_made_by_every_call_are_tracked(self):
        document = support.Document.parse(b"<r><a><b/></a><a/></r>")
        root = document.root()
        made = {
            "document_root": root,
            "index": root[0],
            "slice": root[0:1][0],
            "getnext": root[0].getnext(),
            "getparent": root[0].getparent(),
            "children": accel.children(root)[1],
            "find_first": accel.find_first(root._raw, "a", document),
            "find_path": accel.find_path(root._raw, ["a", "b"], document),
            "subtree_iter": next(accel.subtree_iter(root, False, None, None)),
            "nodeset": accel.nodeset(document.address, None, "//b", document)[0],
            "create": accel.create(root._raw, None, document),
            "materialize": accel.materialize([None], document, [root._raw])[0],
        }
        accel.invalidate(document._accel_registry)
        for name, element in made.items():
            with self.subTest(name):
                with self.assertRaises(QuorvelError):
                    element.tag
        accel.close_document(document.address)

    def test_iterparse_elements_follow_the_sentinel_registry(self):
        text = b"<r><a/><b/></r>"
        it = support.lib.quorvel_iterparse_new(text, len(text))
        sentinel = Holder(accel.new_registry())
        element = accel.iterparse_next(it, sentinel)
        self.assertIs(element._document, sentinel)
        accel.invalidate(sentinel._accel_registry)
        with self.assertRaises(QuorvelError):
            element.tag
        untracked = accel.iterparse_next(it, None)
        self.assertIsNotNone(untracked.tag)
        support.lib.quorvel_iterparse_free(it)

    def test_untracked_elements_are_not_poisoned(self):
        document = support.Document.parse(b"<r/>")
        untracked = accel.document_root(document.address, None)
        self.assertIsNone(untracked._document)
        accel.invalidate(document._accel_registry)
        self.assertEqual(untracked.tag, "r")
        accel.close_document(document.address)

    def test_unlinking_keeps_the_rest_of_the_list(self):
        document = support.Document.parse(b"<r><a/><b/><c/></r>")
        root = document.root()
        a, b, c = root[0], root[1], root[2]
        del b  # the middle one
        gc.collect()
        only = accel.create(root._raw, None, document)
        del only  # the last one
        accel.invalidate(document._accel_registry)
        for element in (root, a, c):
            with self.assertRaises(QuorvelError):
                element.tag
        # An empty registry, and a second invalidate, are no-ops.
        self.assertIsNone(accel.invalidate(document._accel_registry))
        self.assertIsNone(accel.invalidate(accel.new_registry()))
        accel.close_document(document.address)

    def test_replacing_the_capsule_keeps_tracked_elements_safe(self):
        # Elements hold their registry; dropping the capsule from the
        # document must not leave them unlinking into freed memory.
        document = support.Document.parse(b"<r><a/><b/></r>")
        elements = [document.root()[i] for i in range(2)]
        document._accel_registry = accel.new_registry()
        gc.collect()
        del elements[0]
        del document._accel_registry
        del elements
        gc.collect()
        accel.close_document(document.address)

    def test_invalidate_refusals(self):
        cases = [
            ("not a capsule", 42, TypeError, "expected a registry capsule"),
            ("other capsule", accel.plan_shape_build([], None), ValueError, None),
        ]
        for name, argument, error, message in cases:
            with self.subTest(name):
                with self.assertRaises(error) as caught:
                    accel.invalidate(argument)
                if message:
                    self.assertEqual(str(caught.exception), message)

    def test_documents_without_usable_registry_give_untracked_elements(self):
        capsule_of_other_kind = accel.plan_shape_build([], None)
        for name, holder in [("no attribute", Holder()), ("other capsule", Holder(capsule_of_other_kind)),
                             ("not a capsule", Holder("x"))]:
            with self.subTest(name):
                element = accel.create(0, None, holder)
                self.assertIs(element._document, holder)
                self.assertIsNone(element.tag)

    def test_materialize(self):
        holder = Holder(accel.new_registry())
        self.assertEqual(accel.materialize([], holder, []), [])
        with self.assertRaises(ValueError) as caught:
            accel.materialize(["p1", "p2"], holder, [1])
        self.assertEqual(str(caught.exception), "addresses shorter than ptrs")
        made = accel.materialize(["p1", "p2"], holder, ["not an int", 0, 99])
        self.assertEqual([e._ptr for e in made], ["p1", "p2"])
        self.assertEqual([e._raw for e in made], [None, None])
        for bad, message in [(5, "ptrs must be a sequence")]:
            with self.assertRaises(TypeError) as caught:
                accel.materialize(bad, holder, [])
            self.assertEqual(str(caught.exception), message)
        with self.assertRaises(TypeError) as caught:
            accel.materialize([], holder, 5)
        self.assertEqual(str(caught.exception), "addresses must be a sequence")

    def test_close_document_with_null_handle(self):
        self.assertIsNone(accel.close_document(0))
        for bad in (-1, 2 ** 64, "x"):
            with self.subTest(bad=bad):
                with self.assertRaises((OverflowError, TypeError)):
                    accel.close_document(bad)


if __name__ == "__main__":
    unittest.main()
