"""The module before bind: the process never binds it."""

import unittest

from quorvel import _quorvelaccel as accel


def _getitem(element, key):
    return ("fallback", key)


class BeforeBind(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        accel.Element._py_getitem = _getitem

    def test_calls_that_refuse(self):
        element = accel.create(0, None, None)
        cases = [
            ("parse", lambda: accel.parse(b"<r/>", False), "accelerator is not bound"),
            ("parse_with_encoding", lambda: accel.parse_with_encoding(b"<r/>", True), "accelerator is not bound"),
            ("parse_inplace", lambda: accel.parse_inplace(0, 0, False, 0), "accelerator is not bound"),
            ("parse_file", lambda: accel.parse_file(b"/nonexistent"), "accelerator is not bound"),
            ("subtree_iter", lambda: accel.subtree_iter(element, True, None, None), "accelerator is not bound"),
            ("plan_convert", lambda: accel.plan_convert(0, accel.plan_shape_build([], None)), "accelerator not bound"),
        ]
        for name, call, message in cases:
            with self.subTest(name):
                with self.assertRaises(RuntimeError) as caught:
                    call()
                self.assertEqual(str(caught.exception), message)

    def test_calls_with_neutral_answers(self):
        element = accel.create(0, None, None)
        cases = [
            ("nodeset", lambda: accel.nodeset(1, None, "/r", None), None),
            ("nodeset_ns", lambda: accel.nodeset_ns(1, None, "/r", None, []), None),
            ("nodeset_vars", lambda: accel.nodeset_vars(1, None, "/r", None, None), None),
            ("compiled_eval", lambda: accel.compiled_eval(1, 1, 0, None, None, None), None),
            ("xquery_eval", lambda: accel.xquery_eval(1, 1, 0, None), None),
            ("find_first", lambda: accel.find_first(1, "a", None), None),
            ("find_path", lambda: accel.find_path(1, ["a"], None), None),
            ("document_root", lambda: accel.document_root(1, None), None),
            ("iterparse_next", lambda: accel.iterparse_next(1, None), None),
            ("serialize_doc", lambda: accel.serialize_doc(1), None),
            ("serialize_doc_opts", lambda: accel.serialize_doc_opts(1, 0, 0, None), None),
            ("serialize_elem", lambda: accel.serialize_elem(1, 0, 0), None),
            ("serialize_elem_opts", lambda: accel.serialize_elem_opts(1, 0, 0, None), None),
            ("sax_drain", lambda: accel.sax_drain(1, object()), None),
            ("close_document", lambda: accel.close_document(1), None),
            ("children", lambda: accel.children(element), []),
            ("attribute_pairs", lambda: accel.attribute_pairs(element, True), []),
        ]
        for name, call, expected in cases:
            with self.subTest(name):
                self.assertEqual(call(), expected)

    def test_element_answers_neutral_values(self):
        # A non-NULL pointer that must never be followed before bind.
        element = accel.create(0x1000, None, None)
        self.assertIsNone(element.tag)
        self.assertEqual(len(element), 0)
        self.assertEqual(element[0], ("fallback", 0))
        self.assertEqual(element[1:], ("fallback", slice(1, None)))
        self.assertIsNone(element.get("a", 5))
        self.assertEqual(element.get_int("a", 5), 5)
        self.assertEqual(element.get_float("a", 2.5), 2.5)
        self.assertIs(element.get_bool("a", True), True)
        self.assertEqual(element.itertext(), [])
        self.assertEqual(element.keys(), [])
        self.assertIsNone(element.getparent())
        with self.assertRaises(RuntimeError) as caught:
            element.text = "x"
        self.assertEqual(str(caught.exception), "accelerator is not bound")

    def test_registry_calls_work(self):
        capsule = accel.new_registry()
        document = type("Doc", (), {})()
        document._accel_registry = capsule
        element = accel.create(0x1000, "handle", document)
        self.assertEqual(element._ptr, "handle")
        self.assertIsNone(accel.invalidate(capsule))
        self.assertIsNone(element._ptr)
        with self.assertRaises(RuntimeError) as caught:  # no error class was ever passed
            element.tag
        self.assertEqual(str(caught.exception), "operation on a closed document")


if __name__ == "__main__":
    unittest.main()
