"""XPath and XQuery calls: results, namespace bindings and variables."""

import unittest

import accel_support as support
from accel_support import QuorvelError, accel

TEXT = b'<r xmlns:p="u"><a n="1">x</a><a n="2"/><p:b/>t</r>'


class XPath(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        support.bind()

    def setUp(self):
        self.document = support.Document.parse(TEXT)
        self.compiled = []

    def tearDown(self):
        for c in self.compiled:
            support.lib.quorvel_xpath_compiled_free(c)
        self.document.close()

    def compile(self, expression):
        c = support.lib.quorvel_xpath_compile(expression.encode())
        self.assertTrue(c, expression)
        self.compiled.append(c)
        return c

    def tags(self, result):
        return [e.tag for e in result]

    def test_nodeset_results(self):
        d = self.document
        cases = [
            ("//a", ["a", "a"]), ("/r/*", ["a", "a", "{u}b"]), ("//z", []),
        ]
        for expression, tags in cases:
            with self.subTest(expression):
                self.assertEqual(self.tags(accel.nodeset(d.address, None, expression, d)), tags)
        scalars = [
            ("count(//a)", 2.0, float), ("string(/r/a[1])", "x", str), ("1 = 1", True, bool),
            ("//a/text()", None, type(None)), ("//a/@n", None, type(None)), ("//a[", None, type(None)),
        ]
        for expression, value, kind in scalars:
            with self.subTest(expression):
                got = accel.nodeset(d.address, None, expression, d)
                self.assertEqual(got, value)
                self.assertIs(type(got), kind)

    def test_context_node(self):
        d = self.document
        first = d.root()[0]
        self.assertEqual(accel.nodeset(d.address, first._raw, "string(@n)", d), "1")
        self.assertEqual(accel.nodeset(d.address, "not an int", "count(*)", d), 1.0)  # the document node

    def test_non_int_document_and_bad_expression(self):
        d = self.document
        self.assertIsNone(accel.nodeset("x", None, "/r", d))
        self.assertIsNone(accel.nodeset_ns(None, None, "/r", d, []))
        self.assertIsNone(accel.nodeset_vars(1.5, None, "/r", d, None))
        with self.assertRaises(TypeError):
            accel.nodeset(d.address, None, b"/r", d)
        with self.assertRaises(OverflowError):
            accel.nodeset(-1, None, "/r", d)

    def test_namespace_bindings(self):
        d = self.document
        cases = [
            (["q", "u"], ["{u}b"]),
            (("q", "v"), []),
        ]
        for bindings, tags in cases:
            with self.subTest(bindings=bindings):
                self.assertEqual(self.tags(accel.nodeset_ns(d.address, None, "//q:b", d, bindings)), tags)
        self.assertIsNone(accel.nodeset_ns(d.address, None, "//q:b", d, ["", "u"]))
        # A prefix without its URI is refused, not dropped.
        with self.assertRaises(ValueError):
            accel.nodeset_ns(d.address, None, "//q:b", d, ["q", "u", "dangling"])
        with self.assertRaises(TypeError) as caught:
            accel.nodeset_ns(d.address, None, "//q:b", d, 5)
        self.assertEqual(str(caught.exception), "bindings must be a sequence")
        with self.assertRaises(TypeError):
            accel.nodeset_ns(d.address, None, "//q:b", d, ["q", 5])

    def test_variables(self):
        d = self.document
        cases = [
            (["v", 0, True], "$v", True), (["v", 0, 1], "$v", False), (["v", 1, 3], "$v", 3.0),
            (["v", 2, "s"], "$v", "s"), (["v", 1, 2, "extra"], "$v", 2.0),
            (["v", 2, "2"], "//a[@n = $v]/@n = 2", True),
        ]
        for vars_flat, expression, expected in cases:
            with self.subTest(vars_flat=vars_flat):
                got = accel.nodeset_vars(d.address, None, expression, d, vars_flat)
                self.assertEqual(got, expected)
                self.assertIs(type(got), type(expected))
        refused = [["v", 7, 1], [5, 0, True], ["v", "0", True], ["v", 1, "x"], ["v", 2, 3]]
        for vars_flat in refused:
            with self.subTest(refused=vars_flat):
                with self.assertRaises(QuorvelError) as caught:
                    accel.nodeset_vars(d.address, None, "$v", d, vars_flat)
                self.assertEqual(str(caught.exception), "could not bind variable")
        with self.assertRaises(TypeError) as caught:
            accel.nodeset_vars(d.address, None, "$v", d, 5)
        self.assertEqual(str(caught.exception), "variables must be a sequence")

    def test_compiled_eval(self):
        d = self.document
        root = d.root()
        cases = [
            ("//a", None, None, 0, ["a", "a"]),
            ("count(*)", None, None, root._raw, 3.0),
            ("//q:b", ["q", "u"], None, 0, ["{u}b"]),
            ("$v", None, ["v", 1, 4], 0, 4.0),
            ("concat($v, name(//q:b))", ["q", "u"], ["v", 2, "s"], 0, "sp:b"),
        ]
        for expression, bindings, vars_flat, ctx, expected in cases:
            with self.subTest(expression):
                got = accel.compiled_eval(self.compile(expression), d.address, ctx, d, bindings, vars_flat)
                self.assertEqual(self.tags(got) if isinstance(got, list) else got, expected)
        with self.assertRaises(QuorvelError) as caught:
            accel.compiled_eval(self.compile("//q:b"), d.address, 0, d, ["", "u"], None)
        self.assertEqual(str(caught.exception), "invalid namespace binding")
        self.assertIsNone(accel.compiled_eval(0, d.address, 0, d, None, None))

    def test_xquery_eval_through_its_slot(self):
        d = self.document
        self.assertIsNone(accel.xquery_eval(0, d.address, 0, d))
        cases = [
            ("//a", ["a", "a"]),
            ("for $x in //a return $x", ["a", "a"]),
            ("count(//a)", 2.0),
            ("declare variable $n := 3; $n * 2", 6.0),
        ]
        for text, expected in cases:
            with self.subTest(text):
                query = support.lib.quorvel_xquery_parse(text.encode(), len(text))
                self.assertTrue(query)
                try:
                    got = accel.xquery_eval(query, d.address, 0, d)
                finally:
                    support.lib.quorvel_xquery_free(query)
                self.assertEqual(self.tags(got) if isinstance(got, list) else got, expected)

    def test_result_elements_are_tracked(self):
        d = support.Document.parse(b"<r><a/></r>")
        found = accel.nodeset(d.address, None, "//a", d)
        untracked = accel.nodeset(d.address, None, "//a", None)
        accel.invalidate(d._accel_registry)
        with self.assertRaises(QuorvelError):
            found[0].tag
        self.assertEqual(untracked[0].tag, "a")
        accel.close_document(d.address)


if __name__ == "__main__":
    unittest.main()
