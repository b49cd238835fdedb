"""Parse and serialize calls."""

import ctypes
import os
import tempfile
import unittest

import accel_support as support
from accel_support import QuorvelError, accel

REGISTRY_NAME = b"quorvel.registry"


def capsule_name(capsule):
    get_name = ctypes.pythonapi.PyCapsule_GetName
    get_name.restype = ctypes.c_char_p
    get_name.argtypes = [ctypes.py_object]
    return get_name(capsule)


class ParseSerialize(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        support.bind()

    def check_document(self, result, status=0):
        address, capsule, got_status = result
        self.assertIsInstance(address, int)
        self.assertEqual(capsule_name(capsule), REGISTRY_NAME)
        self.assertEqual(got_status, status)
        support.lib.quorvel_document_free(address)

    def test_parse_calls(self):
        latin1 = '<?xml version="1.0" encoding="ISO-8859-1"?><r>\xe9</r>'.encode("latin-1")
        good = [
            ("parse", lambda: accel.parse(b"<r/>", False)),
            ("parse recover", lambda: accel.parse(b"<r/>", True)),
            ("parse_with_encoding", lambda: accel.parse_with_encoding(latin1, False)),
        ]
        for name, call in good:
            with self.subTest(name):
                self.check_document(call())
        for call in (accel.parse, accel.parse_with_encoding):
            with self.subTest(call.__name__):
                self.assertEqual(call(b"<r><a></r>", False), (None, None, -2))
                self.check_document(call(b"<r><a></r>", True))  # repaired
                self.check_document(call(b"no markup", True), status=-2)  # an empty document

    def test_parse_with_encoding_decodes_latin1(self):
        latin1 = '<?xml version="1.0" encoding="ISO-8859-1"?><r>\xe9</r>'.encode("latin-1")
        address, capsule, status = accel.parse_with_encoding(latin1, False)
        document = support.Document(address, capsule)
        self.assertEqual(document.root().text, "\xe9")
        document.close()

    def test_parse_inplace(self):
        text = b"<r>x</r>"
        buffer = ctypes.create_string_buffer(text + b"#", len(text) + 1)
        address, capsule, status = accel.parse_inplace(ctypes.addressof(buffer), len(text), False, 0)
        self.assertEqual(status, 0)
        self.assertEqual(buffer.raw[len(text)], 0)  # the NUL the in-place parser writes
        document = support.Document(address, capsule)
        self.assertEqual(document.root().text, "x")
        document.close()

        copy = ctypes.create_string_buffer(text + b"#", len(text) + 1)
        address, capsule, status = accel.parse_inplace(ctypes.addressof(copy), len(text), False, 1)
        self.assertEqual(copy.raw, text + b"#")  # parsed from a copy
        support.lib.quorvel_document_free(address)

    def test_parse_file(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "d.xml")
            with open(path, "wb") as f:
                f.write(b"<r><a/></r>")
            address, capsule, status = accel.parse_file(os.fsencode(path))
            document = support.Document(address, capsule)
            self.assertEqual(document.root()[0].tag, "a")
            document.close()
            with self.assertRaises(ValueError):  # a NUL would name another file
                accel.parse_file(os.fsencode(path) + b"\0.other")
            address, capsule, status = accel.parse_file(os.fsencode(os.path.join(folder, "missing.xml")))
            self.assertIsNone(address)
            self.assertIsNone(capsule)
            self.assertNotEqual(status, 0)

    def test_malformed_arguments(self):
        cases = [
            ("parse str", lambda: accel.parse("<r/>", False), TypeError),
            ("parse_inplace negative length", lambda: accel.parse_inplace(1, -1, False, 0), ValueError),
            ("parse_inplace negative address", lambda: accel.parse_inplace(-1, 1, False, 0), OverflowError),
            ("serialize_doc huge", lambda: accel.serialize_doc(2 ** 64), OverflowError),
            ("serialize_elem float", lambda: accel.serialize_elem(1.0, 0, 0), TypeError),
            ("document_root str", lambda: accel.document_root("1", None), TypeError),
        ]
        for name, call, error in cases:
            with self.subTest(name):
                with self.assertRaises(error):
                    call()

    def test_null_handles(self):
        self.assertEqual(accel.parse_inplace(0, 4, False, 0)[:2], (None, None))
        self.assertIsNone(accel.document_root(0, None))
        self.assertIsNone(accel.iterparse_next(0, None))
        self.assertIsNone(accel.serialize_doc_opts(0, 0, 0, None))
        self.assertIsNone(accel.serialize_elem(0, 0, 0))
        self.assertIsNone(accel.serialize_elem_opts(0, 2, 1, "UTF-8"))
        with self.assertRaises(QuorvelError) as caught:
            accel.serialize_doc(0)
        self.assertEqual(str(caught.exception), "serialization failed")

    def test_serialize(self):
        document = support.Document.parse(b"<r><a>t</a></r>")
        root = document.root()
        cases = [
            ("doc", accel.serialize_doc(document.address), b"<r><a>t</a></r>"),
            ("doc declaration", accel.serialize_doc_opts(document.address, 0, 1, None),
             b'<?xml version="1.0"?><r><a>t</a></r>'),
            ("doc encoding", accel.serialize_doc_opts(document.address, 0, 1, "UTF-8"),
             b'<?xml version="1.0" encoding="UTF-8"?><r><a>t</a></r>'),
            ("elem", accel.serialize_elem(root[0]._raw, 0, 0), b"<a>t</a>"),
            ("elem declaration ignored", accel.serialize_elem(root[0]._raw, 0, 1), b"<a>t</a>"),
            ("elem indent", accel.serialize_elem_opts(root._raw, 2, 0, None), b"<r>\n  <a>t</a>\n</r>"),
        ]
        for name, got, expected in cases:
            with self.subTest(name):
                self.assertEqual(got.rstrip(b"\n"), expected)
        document.close()

    def test_document_root(self):
        document = support.Document.parse(b"<r/>")
        untracked = accel.document_root(document.address, None)
        self.assertIsNone(untracked._document)
        self.assertIsNone(untracked._ptr)
        tracked = document.root()
        self.assertIs(tracked._document, document)
        document.close()
        self.assertEqual(untracked._document, None)

    def test_iterparse_next(self):
        text = b"<r><a/><b/></r>"
        it = support.lib.quorvel_iterparse_new(text, len(text))
        sentinel = object()
        tags = []
        while True:
            element = accel.iterparse_next(it, sentinel)
            if element is None:
                break
            self.assertIs(element._document, sentinel)
            tags.append(element.tag)
        support.lib.quorvel_iterparse_free(it)
        self.assertEqual(tags, ["a", "b"])


if __name__ == "__main__":
    unittest.main()
