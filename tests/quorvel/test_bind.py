"""bind: the function table, its order and the error class."""

import os
import re
import subprocess
import sys
import textwrap
import unittest

import accel_support as support
from accel_support import accel


def run_fresh(code):
    """Runs code in a new interpreter, where the module starts unbound."""
    done = subprocess.run([sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True,
                          env=os.environ.copy())
    return done.returncode, done.stdout.strip(), done.stderr


class Bind(unittest.TestCase):
    def setUp(self):
        support.bind()

    def assert_still_bound(self):
        document = support.Document.parse(b"<r><a/></r>")
        self.assertEqual(document.root()[0].tag, "a")
        document.close()

    def test_wrong_lengths(self):
        for count in (0, 79, 81):
            with self.subTest(count=count):
                with self.assertRaises(ValueError) as caught:
                    accel.bind([0] * count, None)
                self.assertEqual(str(caught.exception),
                                 "bind: expected 80 function addresses in Fns declaration order, got %d" % count)
                self.assert_still_bound()

    def test_refused_items_leave_the_binding_intact(self):
        good = support.addresses()
        cases = [
            ("float at 5", good[:5] + [1.0] + good[6:], TypeError, "addresses must be ints"),
            ("None at the end", [0] * 79 + [None], TypeError, "addresses must be ints"),
            ("str at 0", ["0"] + good[1:], TypeError, "addresses must be ints"),
            ("wider than a pointer", [0] * 79 + [2 ** 70], OverflowError, None),
        ]
        for name, items, error, message in cases:
            with self.subTest(name):
                with self.assertRaises(error) as caught:
                    accel.bind(items, support.QuorvelError)
                if message:
                    self.assertEqual(str(caught.exception), message)
                # The zeros before the bad item were not stored: calls still work.
                self.assert_still_bound()

    def test_not_a_sequence(self):
        with self.assertRaises(TypeError) as caught:
            accel.bind(42, None)
        self.assertEqual(str(caught.exception), "addresses must be a sequence")

    def test_tuple_binds_like_a_list(self):
        accel.bind(tuple(support.addresses()), None)
        self.assert_still_bound()

    def test_none_keeps_the_error_class(self):
        accel.bind(support.addresses(), None)
        document = support.Document.parse(b"<r/>")
        root = document.root()
        document.close()
        with self.assertRaises(support.QuorvelError):
            root.tag

    def test_error_class_before_any_is_passed(self):
        rc, out, err = run_fresh("""
            import accel_support as s
            s.accel.bind(s.addresses(), None)
            d = s.Document.parse(b"<r/>")
            r = d.root()
            d.close()
            try:
                r.tag
            except RuntimeError as e:
                print(type(e).__name__, e)
            s.accel.bind(s.addresses(), s.QuorvelError)
            try:
                r.tag
            except s.QuorvelError as e:
                print(type(e).__name__, e)
        """)
        self.assertEqual(rc, 0, err)
        self.assertEqual(out.splitlines(), ["RuntimeError operation on a closed document",
                                            "QuorvelError operation on a closed document"])

    def test_failed_first_bind_leaves_the_module_unbound(self):
        rc, out, err = run_fresh("""
            import accel_support as s
            items = s.addresses()
            items[5] = 1.5
            try:
                s.accel.bind(items, s.QuorvelError)
            except TypeError as e:
                print(e)
            try:
                s.accel.parse(b"<r/>", False)
            except RuntimeError as e:
                print(e)
        """)
        self.assertEqual(rc, 0, err)
        self.assertEqual(out.splitlines(), ["addresses must be ints", "accelerator is not bound"])

    def test_binding_order_reaches_the_last_slots(self):
        # The three members whose place differs between the table's
        # declaration and the binding order, each used once.
        document = support.Document.parse(b'<r xmlns:p="u" p:a="1" b="2"/>')
        root = document.root()
        self.assertEqual(accel.attribute_pairs(root, True), [("p:a", "1", "p", "u"), ("b", "2", None, None)])
        document.close()

    def test_module_needs_no_library_symbol(self):
        # The library reaches the module only through bind.
        path = accel.__file__
        self.assertTrue(path.endswith(".abi3.so"), path)
        dynamic = subprocess.run(["readelf", "-d", path], capture_output=True, text=True, check=True).stdout
        needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic))
        allowed = re.compile(r"^(libc\.so\.6|libpthread\.so\.0|lib(a|ub|t)san\.so\.\d+)$")
        self.assertEqual({n for n in needed if not allowed.match(n)}, set())
        undefined = subprocess.run(["nm", "-D", "--undefined-only", path], capture_output=True, text=True,
                                   check=True).stdout
        self.assertNotIn("quorvel_", undefined)
        exported = subprocess.run(["nm", "-D", "--defined-only", path], capture_output=True, text=True,
                                  check=True).stdout
        self.assertEqual([line.split()[-1] for line in exported.splitlines() if " T " in line],
                         ["PyInit__quorvelaccel"])

    def test_module_surface(self):
        self.assertEqual(accel.__doc__, "C-accelerated Element allocation and accessors for quorvel.")
        self.assertEqual(accel.__name__, "quorvel._quorvelaccel")
        self.assertTrue(hasattr(accel, "Element") and hasattr(accel, "SubtreeIterator"))
        self.assertFalse(hasattr(accel, "ReadOnlyDict"))
        self.assertEqual(accel.bind.__doc__, "bind(addresses_in_Fns_order, error_class) -> None")


if __name__ == "__main__":
    unittest.main()
