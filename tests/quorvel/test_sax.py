"""SAX replay of a recorder's records into a Python handler."""

import unittest

import accel_support as support
from accel_support import accel

lib = support.lib


class Recorder:
    def __init__(self):
        self.address = lib.quorvel_sax_recorder_new()

    def feed(self, text):
        return lib.quorvel_sax_recorder_feed(self.address, text, len(text), 1)

    def reset(self):
        return lib.quorvel_sax_recorder_reset(self.address)

    def close(self):
        lib.quorvel_sax_recorder_free(self.address)


class Everything:
    """Records every call it gets."""

    def __init__(self):
        self.calls = []

    def __getattr__(self, name):
        if name.startswith("__"):
            raise AttributeError(name)

        def method(*args):
            self.calls.append((name,) + args)
        return method


class Sax(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        support.bind()

    def setUp(self):
        self.recorder = Recorder()

    def tearDown(self):
        self.recorder.close()

    def test_replay_of_every_kind(self):
        self.recorder.feed(b'<?pi data?><r xmlns:p="u" b="1" a="2"><!--c-->t<![CDATA[d]]><p:e/></r>')
        handler = Everything()
        self.assertIsNone(accel.sax_drain(self.recorder.address, handler))
        names = [call[0] for call in handler.calls]
        self.assertIn(("processing_instruction", "pi", "data"), handler.calls)
        self.assertIn(("comment", "c"), handler.calls)
        self.assertIn(("characters", "t"), handler.calls)
        self.assertIn(("cdata", "d"), handler.calls)
        self.assertIn(("start_prefix_mapping", "p", "u"), handler.calls)
        start = [call for call in handler.calls if call[0] == "start_element" and call[1] == "r"][0]
        self.assertEqual(list(start[2].items()), [("xmlns:p", "u"), ("b", "1"), ("a", "2")])
        self.assertLess(names.index("comment"), names.index("characters"))
        self.assertEqual(names.count("end_element"), 2)

    def test_empty_comments_are_replayed(self):
        self.recorder.feed(b"<!----><r>a<!---->b<!-- c --></r><!---->")
        handler = Everything()
        self.assertIsNone(accel.sax_drain(self.recorder.address, handler))
        comments = [call[1] for call in handler.calls if call[0] == "comment"]
        self.assertEqual(comments, ["", "", " c ", ""])

    def test_error_record(self):
        self.recorder.feed(b"<r>\n<a></b></r>")
        handler = Everything()
        accel.sax_drain(self.recorder.address, handler)
        errors = [call for call in handler.calls if call[0] == "error"]
        self.assertEqual(len(errors), 1)
        message, line, column = errors[0][1:]
        self.assertIsInstance(message, str)
        self.assertEqual(line, 2)
        self.assertIs(type(column), int)

    def test_none_methods_skip_their_events(self):
        class Quiet(Everything):
            characters = None
            comment = None

        self.recorder.feed(b"<r>t<!--c--><a/></r>")
        handler = Quiet()
        accel.sax_drain(self.recorder.address, handler)
        names = [call[0] for call in handler.calls]
        self.assertNotIn("characters", names)
        self.assertEqual(names.count("start_element"), 2)

        class Refusing(Everything):
            start_element = None

        with self.assertRaises(TypeError):  # None cannot be called, and is not skipped here
            accel.sax_drain(self.recorder.address, Refusing())

    def test_missing_method_stops_after_earlier_events(self):
        class NoComment:
            def __init__(self):
                self.seen = []

            def start_document(self):
                self.seen.append("start_document")

            def start_element(self, name, attrs):
                self.seen.append(name)

            def characters(self, text):
                self.seen.append(text)

            def end_element(self, name):
                self.seen.append("/" + name)

        self.recorder.feed(b"<r>t<!--c--><a/></r>")
        handler = NoComment()
        with self.assertRaises(AttributeError):
            accel.sax_drain(self.recorder.address, handler)
        self.assertEqual(handler.seen[-2:], ["r", "t"])

    def test_exception_from_a_method_stops_the_replay(self):
        class Stops(Everything):
            def start_element(self, name, attrs):
                self.calls.append(name)
                if name == "a":
                    raise KeyError(name)

        self.recorder.feed(b"<r><a/><b/></r>")
        handler = Stops()
        with self.assertRaises(KeyError):
            accel.sax_drain(self.recorder.address, handler)
        self.assertNotIn("b", handler.calls)

    def test_no_records_looks_up_nothing(self):
        class Untouchable:
            def __getattr__(self, name):
                raise AssertionError("looked up " + name)

        self.assertIsNone(accel.sax_drain(self.recorder.address, Untouchable()))
        self.assertIsNone(accel.sax_drain(0, Untouchable()))

    def test_handler_that_feeds_the_recorder_during_the_replay(self):
        # A reset and a new feed replace the records and the arena being
        # replayed; the replay goes on with what it started with.
        recorder = self.recorder

        class Feeds(Everything):
            def start_element(self, name, attrs):
                self.calls.append(name)
                if name == "r":
                    recorder.reset()
                    recorder.feed(b"<other>" + b"x" * 5000 + b"</other>")

        recorder.feed(b"<r><a/><b/></r>")
        handler = Feeds()
        accel.sax_drain(recorder.address, handler)
        self.assertEqual([c for c in handler.calls if isinstance(c, str)], ["r", "a", "b"])

    def test_invalid_utf8_is_replaced(self):
        self.recorder.feed(b'<?xml version="1.0" encoding="ISO-8859-1"?><r>\xe9</r>')
        handler = Everything()
        accel.sax_drain(self.recorder.address, handler)
        texts = [call[1] for call in handler.calls if call[0] == "characters"]
        self.assertTrue(all(isinstance(t, str) for t in texts))

    def test_malformed_arguments(self):
        for bad, error in [(-1, OverflowError), ("x", TypeError), (2 ** 64, OverflowError)]:
            with self.subTest(bad=bad):
                with self.assertRaises(error):
                    accel.sax_drain(bad, Everything())



if __name__ == "__main__":
    unittest.main()
