"""Malformed arguments and NULL handles: every call answers or raises."""

import unittest

import accel_support as support
from accel_support import accel

HANDLE_CALLS = [
    ("close_document", lambda h: accel.close_document(h)),
    ("document_root", lambda h: accel.document_root(h, None)),
    ("iterparse_next", lambda h: accel.iterparse_next(h, None)),
    ("serialize_doc_opts", lambda h: accel.serialize_doc_opts(h, 0, 0, None)),
    ("serialize_elem", lambda h: accel.serialize_elem(h, 0, 0)),
    ("serialize_elem_opts", lambda h: accel.serialize_elem_opts(h, 2, 1, "UTF-8")),
    ("find_first", lambda h: accel.find_first(h, "a", None)),
    ("find_path", lambda h: accel.find_path(h, ["a", "b"], None)),
    ("compiled_eval", lambda h: accel.compiled_eval(h, h, h, None, None, None)),
    ("compiled_eval with sets", lambda h: accel.compiled_eval(h, h, h, None, ["a", "u"], ["v", 0, True])),
    ("xquery_eval", lambda h: accel.xquery_eval(h, h, h, None)),
    ("nodeset", lambda h: accel.nodeset(h, h, "/r", None)),
    ("nodeset_ns", lambda h: accel.nodeset_ns(h, h, "/r", None, ["a", "u"])),
    ("nodeset_vars", lambda h: accel.nodeset_vars(h, h, "/r", None, ["v", 1, 2])),
    ("sax_drain", lambda h: accel.sax_drain(h, None)),
    ("create", lambda h: accel.create(h, None, None)._raw),
]


class Arguments(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        support.bind()

    def test_null_handles(self):
        for name, call in HANDLE_CALLS:
            with self.subTest(name):
                self.assertIsNone(call(0))

    def test_handles_that_are_no_address(self):
        cases = [(-1, OverflowError), (2 ** 64, OverflowError), (-2 ** 70, OverflowError), ("0", TypeError),
                 (0.0, TypeError), (None, TypeError)]
        for name, call in HANDLE_CALLS:
            for bad, error in cases:
                if name.startswith("nodeset") and not isinstance(bad, int):
                    continue  # a non-int document there means "no answer", checked below
                with self.subTest(name, bad=bad):
                    with self.assertRaises(error):
                        call(bad)
        for bad in ("0", 0.0, None):
            with self.subTest("nodeset", bad=bad):
                self.assertIsNone(accel.nodeset(bad, None, "/r", None))

    def test_wrong_argument_counts_and_types(self):
        element = accel.create(0, None, None)
        cases = [
            ("bind", lambda: accel.bind([])), ("parse", lambda: accel.parse(b"<r/>")),
            ("parse bytearray", lambda: accel.parse(bytearray(b"<r/>"), False)),
            ("parse_file str", lambda: accel.parse_file("/tmp/x.xml")),
            ("find_first bytes", lambda: accel.find_first(0, b"a", None)),
            ("subtree_iter non-element", lambda: accel.subtree_iter(object(), True, None, None)),
            ("children non-element", lambda: accel.children(None)),
            ("get non-str", lambda: element.get(5)), ("get_int str default", lambda: element.get_int("a", "5")),
            ("get_float non-str", lambda: element.get_float(None)),
            ("serialize_doc_opts encoding bytes", lambda: accel.serialize_doc_opts(0, 0, 0, b"UTF-8")),
            ("plan_shape_build", lambda: accel.plan_shape_build([])),
            ("new_registry with argument", lambda: accel.new_registry(1)),
        ]
        for name, call in cases:
            with self.subTest(name):
                with self.assertRaises(TypeError):
                    call()

    def test_binding_lists_of_odd_length(self):
        # A prefix without its URI is refused, never silently dropped.
        cases = [
            ("nodeset_ns one item", lambda: accel.nodeset_ns(0, 0, "/r", None, ["a"])),
            ("nodeset_ns three items", lambda: accel.nodeset_ns(0, 0, "/r", None, ("a", "u", "b"))),
            ("compiled_eval three items", lambda: accel.compiled_eval(0, 0, 0, None, ["a", "u", "b"], None)),
        ]
        for name, call in cases:
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    call()

    def test_integer_overflow_in_int_arguments(self):
        cases = [
            ("serialize_elem indent", lambda: accel.serialize_elem(0, 2 ** 40, 0)),
            ("parse_inplace length", lambda: accel.parse_inplace(0, 2 ** 70, False, 0)),
            ("parse_inplace flags", lambda: accel.parse_inplace(0, 0, False, 2 ** 40)),
            ("get_int default", lambda: accel.create(0, None, None).get_int("a", 2 ** 70)),
        ]
        for name, call in cases:
            with self.subTest(name):
                with self.assertRaises(OverflowError):
                    call()


if __name__ == "__main__":
    unittest.main()
