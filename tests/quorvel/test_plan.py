"""Plan shapes and the conversion of plan results made by the library."""

import ctypes
import unittest

import accel_support as support
from accel_support import accel

c = ctypes
lib = support.lib


class AttrRow(c.Structure):
    _fields_ = [("name", c.c_char_p), ("reserved0", c.c_uint8 * 2), ("pair_count", c.c_uint16),
                ("pair_aux", c.c_uint16), ("reserved1", c.c_uint8 * 2), ("pairs", c.c_void_p),
                ("ns_mode", c.c_uint8), ("reserved2", c.c_uint8 * 7), ("ns_uri", c.c_char_p),
                ("out_prefix", c.c_char_p)]


class ChildRow(c.Structure):
    _fields_ = [("name", c.c_char_p), ("kind", c.c_uint8), ("type_tag", c.c_uint8), ("reserved0", c.c_uint8 * 2),
                ("element_row_index", c.c_int32), ("ns_mode", c.c_uint8), ("ns_check", c.c_uint8),
                ("reserved1", c.c_uint8 * 6), ("ns_uri", c.c_char_p), ("predicate_count", c.c_uint16),
                ("predicate_aux", c.c_uint16), ("reserved2", c.c_uint8 * 4), ("predicates", c.c_void_p),
                ("prefix", c.c_char_p)]


class ElementRow(c.Structure):
    _fields_ = [("name", c.c_char_p), ("ns_mode", c.c_uint8), ("reserved0", c.c_uint8 * 7), ("ns_uri", c.c_char_p),
                ("attr_row_count", c.c_uint32), ("child_row_count", c.c_uint32), ("attr_rows", c.POINTER(AttrRow)),
                ("child_rows", c.POINTER(ChildRow)), ("flags", c.c_uint16), ("reserved1", c.c_uint8 * 6),
                ("prefix", c.c_char_p)]


class Spec(c.Structure):
    _fields_ = [("abi_version", c.c_uint32), ("element_row_count", c.c_uint32),
                ("element_rows", c.POINTER(ElementRow))]


class Event(c.Structure):
    _fields_ = [("op", c.c_int32), ("element_row_index", c.c_uint32), ("child_row_index", c.c_int32),
                ("reserved", c.c_uint8 * 4), ("attr_name", c.c_char_p), ("value", c.c_char_p),
                ("value_length", c.c_size_t)]


def build_plan(rows):
    """rows: [(name, [attr names], [(name, kind, type_tag, element_row_index)])]."""
    keep = []
    elements = (ElementRow * len(rows))()
    for i, (name, attrs, children) in enumerate(rows):
        attr_rows = (AttrRow * max(1, len(attrs)))()
        for j, a in enumerate(attrs):
            attr_rows[j].name = a.encode()
        child_rows = (ChildRow * max(1, len(children)))()
        for j, (cname, kind, tag, index) in enumerate(children):
            child_rows[j].name = cname.encode()
            child_rows[j].kind = kind
            child_rows[j].type_tag = tag
            child_rows[j].element_row_index = index
        keep += [attr_rows, child_rows]
        elements[i].name = name.encode()
        elements[i].attr_row_count = len(attrs)
        elements[i].child_row_count = len(children)
        elements[i].attr_rows = attr_rows
        elements[i].child_rows = child_rows
    spec = Spec(1, len(rows), elements)
    status = c.c_int(0)
    plan = lib.quorvel_plan_build(c.addressof(spec), c.byref(status))
    assert plan, status.value
    return plan


def build_result(plan, events):
    """events: tuples (op, element row, child row[, attr name or value[, value]])."""
    array = (Event * len(events))()
    keep = []
    for i, e in enumerate(events):
        op, row, child = e[:3]
        array[i].op, array[i].element_row_index, array[i].child_row_index = op, row, child
        if op == 0:
            array[i].value, array[i].value_length = e[3], len(e[3])
        elif op == 2:
            array[i].attr_name = e[3].encode()
            array[i].value, array[i].value_length = e[4], len(e[4])
        keep.append(e)
    status = c.c_int(0)
    result = lib.quorvel_plan_result_build(plan, array, len(events), c.byref(status))
    assert result, status.value
    return result


OPEN, LEAF, ATTR, CLOSE = 1, 0, 2, 3


class PlanShapes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        support.bind()

    def test_refused_descriptions(self):
        cases = [
            ("plans not a sequence", 5, TypeError, "plans must be a sequence"),
            ("entry not a tuple", [["a", []]], TypeError, None),
            ("attr_names not a sequence", [(5, [])], TypeError, "attr_names must be a sequence"),
            ("rows not a sequence", [([], 5)], TypeError, "rows must be a sequence"),
            ("short row", [([], [("a", 1)])], TypeError, None),
            ("row not a tuple", [([], [["a", 1, 0, 0]])], TypeError, None),
            ("non-str row name", [([], [(5, 1, 0, 0)])], TypeError, None),
            ("non-str attribute name", [([b"a"], [])], TypeError, None),
            ("nested plan missing", [([], [("a", 3, 1, 0)])], ValueError, None),
            ("negative nested plan", [([], [("a", 3, -1, 0)])], ValueError, None),
            ("catch-all plan missing", [([], [("a", 7, 4, 0)])], ValueError, None),
            ("kind int too wide", [([], [("a", 2 ** 40, 0, 0)])], OverflowError, None),
        ]
        for name, plans, error, message in cases:
            with self.subTest(name):
                with self.assertRaises(error) as caught:
                    accel.plan_shape_build(plans, None)
                if message:
                    self.assertEqual(str(caught.exception), message)

    def test_accepted_descriptions(self):
        for plans in ([], (), [([], [])], [([], [("a", 7, -1, 0), ("b", 3, 0, 0)])]):
            with self.subTest(plans=plans):
                capsule = accel.plan_shape_build(plans, None)
                self.assertEqual(type(capsule).__name__, "PyCapsule")

    def test_capsule_checks(self):
        with self.assertRaises(ValueError):
            accel.plan_convert(0, accel.new_registry())
        with self.assertRaises(ValueError):
            accel.plan_convert(0, "not a capsule")
        # A NULL result converts as an empty element.
        shape = accel.plan_shape_build([(["a"], [("x", 1, 0, 0), ("l", 2, 0, 0)])], None)
        self.assertEqual(accel.plan_convert(0, shape), {"attributes": {"a": None}, "children": {"x": None, "l": []}})
        self.assertEqual(accel.plan_convert(0, accel.plan_shape_build([], None)),
                         {"attributes": {}, "children": {}})


class PlanConvert(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        support.bind()

    def setUp(self):
        self.plans, self.results = [], []

    def tearDown(self):
        for r in self.results:
            lib.quorvel_plan_result_free(r)
        for p in self.plans:
            lib.quorvel_plan_free(p)

    def plan(self, rows):
        p = build_plan(rows)
        self.plans.append(p)
        return p

    def result(self, plan, events):
        r = build_result(plan, events)
        self.results.append(r)
        return r

    def test_rows_against_built_results(self):
        plan = self.plan([("r", ["a", "b", "c"], [("a", 1, 0, 0), ("b", 2, 0, 0), ("s", 3, 0, 1), ("m", 1, 0, 0),
                                                    ("m", 1, 0, 0)]),
                          ("s", ["k"], [("v", 1, 0, 0)])])
        shape = accel.plan_shape_build([(["a", "b", "c"], [("a", 1, 0, 0), ("b", 2, 0, 0), ("s", 3, 1, 0),
                                                         ("m", 1, 0, 0), ("m", 1, 0, 0)]),
                                        (["k"], [("v", 1, 0, 0)])], None)

        def sub(k, v):
            return [(OPEN, 0, 2), (ATTR, 1, -1, "k", k), (LEAF, 1, 0, v), (CLOSE, 0, 0)]

        def expect_sub(k, v):
            return {"attributes": {"k": k}, "children": {"v": v}}

        cases = [
            ("leaf only; list row absent; attributes matched in order",
             [(ATTR, 0, -1, "a", b"1"), (ATTR, 0, -1, "c", b"3"), (LEAF, 0, 0, b"x")],
             {"a": "1", "b": None, "c": "3"},
             {"a": "x", "b": [], "s": None, "m": [None, None]}),
            ("three nested values give a list",
             sub(b"1", b"p") + sub(b"2", b"q") + sub(b"3", b"r"), {"a": None, "b": None, "c": None},
             {"a": None, "b": [], "s": [expect_sub("1", "p"), expect_sub("2", "q"), expect_sub("3", "r")], "m": [None, None]}),
            ("one nested value gives the dict",
             sub(b"1", b"p"), {"a": None, "b": None, "c": None},
             {"a": None, "b": [], "s": expect_sub("1", "p"), "m": [None, None]}),
            # An absent row of a repeated name adds None to the shared list.
            ("two rows of one name share a list",
             [(LEAF, 0, 3, b"m1"), (LEAF, 0, 4, b"m2")], {"a": None, "b": None, "c": None},
             {"a": None, "b": [], "s": None, "m": ["m1", "m2"]}),
            ("invalid UTF-8 is replaced",
             [(LEAF, 0, 0, b"\xff\xfeok")], {"a": None, "b": None, "c": None},
             {"a": "\ufffd\ufffdok", "b": [], "s": None, "m": [None, None]}),
        ]
        for name, body, attributes, children in cases:
            with self.subTest(name):
                result = self.result(plan, [(OPEN, 0, -1)] + body + [(CLOSE, 0, -1)])
                self.assertEqual(accel.plan_convert(result, shape),
                                 {"attributes": attributes, "children": children})

    def test_walked_result_with_typed_leaves_lists_and_element_text(self):
        plan = self.plan([("r", ["id"], [("n", 1, 1, 0), ("f", 1, 1, 0), ("item", 2, 0, 0), ("t", 6, 2, 0)])])
        calls = []

        def typed(text, position, tag):
            calls.append((text, position, tag))
            return ("typed", text)

        shape = accel.plan_shape_build([(["id"], [("n", 1, 0, 1), ("f", 1, 0, 1), ("item", 2, 0, 0),
                                                  ("t", 6, 0, 2)])], typed)
        xml = b'<r id="7"><n>12</n><f>twelve</f><item>x</item><item>y</item><t>2.5</t></r>'
        status = c.c_int(0)
        result = lib.quorvel_plan_materialize(xml, len(xml), plan, c.byref(status))
        self.assertTrue(result, status.value)
        self.results.append(result)
        converted = accel.plan_convert(result, shape)
        self.assertEqual(converted["attributes"], {"id": "7"})
        children = converted["children"]
        self.assertEqual(children["n"], 12)
        self.assertIs(type(children["n"]), int)
        self.assertEqual(children["f"], "twelve")  # not a number: the text
        self.assertEqual(children["item"], ["x", "y"])
        self.assertEqual(children["t"], 2.5)
        self.assertEqual(calls, [])  # converted by type: the callback is for text that does not convert

    def test_callback_for_element_text_and_its_errors(self):
        plan = self.plan([("r", [], [("t", 6, 0, 0)])])
        xml = b"<r><t>hello</t></r>"
        status = c.c_int(0)
        result = lib.quorvel_plan_materialize(xml, len(xml), plan, c.byref(status))
        self.assertTrue(result, status.value)
        self.results.append(result)
        calls = []

        def typed(text, position, tag):
            calls.append((text, position, tag))
            return "cb:" + text

        shape = accel.plan_shape_build([([], [("t", 6, 0, 0)])], typed)
        self.assertEqual(accel.plan_convert(result, shape)["children"], {"t": "cb:hello"})
        self.assertEqual(len(calls), 1)
        self.assertEqual(calls[0][0], "hello")
        self.assertIsInstance(calls[0][1], int)

        def failing(text, position, tag):
            raise KeyError("from the callback")

        with self.assertRaises(KeyError):
            accel.plan_convert(result, accel.plan_shape_build([([], [("t", 6, 0, 0)])], failing))

    def test_deep_results(self):
        plan = self.plan([("e", [], [("e", 3, 0, 0)])])
        shape = accel.plan_shape_build([([], [("e", 3, 0, 0)])], None)
        for depth, converts in [(500, True), (100000, False)]:
            with self.subTest(depth=depth):
                events = [(OPEN, 0, -1)] + [(OPEN, 0, 0)] * depth + [(CLOSE, 0, 0)] * (depth + 1)
                result = self.result(plan, events)
                if converts:
                    value = accel.plan_convert(result, shape)
                    for _ in range(depth):
                        value = value["children"]["e"]
                    self.assertEqual(value, {"attributes": {}, "children": {"e": None}})
                else:
                    with self.assertRaises(RecursionError):
                        accel.plan_convert(result, shape)


if __name__ == "__main__":
    unittest.main()
