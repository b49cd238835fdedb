// A file's parse reads the file where the document keeps its working copy
// and makes no copy of it. The parse then has no untouched text beside it:
// what needs one (a run kept as written, white space a character reference
// gave, bytes that are no UTF-8, a refusal to report) gives the same tree,
// flags and message as the parse of the same bytes in memory.
#include <gtest/gtest.h>

#include <string>

#include "core/core.h"
#include "dom/dom.h"
#include "quorvel.h"
#include "support/scratch_dir.h"

namespace {

size_t cached_blocks() {
    quorvel_retain_lock();
    const size_t n = g_retain.count;
    quorvel_retain_unlock();
    return n;
}

// Every node in document order: its kind and, for a text, whether white
// space a reference gave marks it; then the document as written.
std::string shape(quorvel_document* doc) {
    std::string out;
    auto walk = [&out](auto& self, const quorvel_node* node) -> void {
        for (; node; node = quorvel_node_next_sibling(node)) {
            const int kind = quorvel_node_get_type(node);
            out += std::to_string(kind);
            if (kind == QUORVEL_NODE_TEXT && (node->flags & kTextRefSpace)) out += '*';
            out += ' ';
            if (kind == QUORVEL_NODE_ELEMENT) self(self, quorvel_node_first_child(node));
        }
    };
    walk(walk, quorvel_document_first_child(doc));
    char* text = quorvel_serialize_document(doc);
    out += text ? text : "(none)";
    quorvel_free_string(text);
    return out;
}

// A document of entities of text referenced in text and attribute values,
// of about `target` bytes.
std::string entity_document(size_t target) {
    std::string out =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE book [\n<!ENTITY co \"Example &amp; Co\">\n"
        "<!ENTITY prod \"the &co; widget\">\n]>\n<book>\n";
    for (long i = 0; out.size() < target; i++)
        out += "<para id=\"p" + std::to_string(i) + "\" title=\"&co; &#169;\">alpha &prod; beta &lt; &co; " +
               std::to_string(i) + "</para>\n";
    return out + "</book>\n";
}

TEST(ParseFileAdopted, LeavesNoSecondCopyOfTheFile) {
    scratch_dir dir("quorvel_adopted");
    ASSERT_TRUE(dir.ok());
    // From 1 MiB a file is read into a mapping of its own: the parse
    // takes that mapping for the document rather than copying out of it,
    // so the shared cache gets no block until the document goes.
    const std::string path = dir.write("big.xml", entity_document(size_t(3) << 19));
    quorvel_thread_cleanup();
    ASSERT_EQ(cached_blocks(), 0u);
    int status = 0;
    quorvel_document* doc = quorvel_parse_file(path.c_str(), &status);
    ASSERT_NE(doc, nullptr) << quorvel_last_error();
    EXPECT_EQ(cached_blocks(), 0u);
    EXPECT_EQ(doc->working_copy, doc->pool->arena->data);
    quorvel_document_free(doc);
    EXPECT_EQ(cached_blocks(), 1u);
    quorvel_thread_cleanup();
}

TEST(ParseFileAdopted, AgreesWithTheTextInMemory) {
    scratch_dir dir("quorvel_adopted");
    ASSERT_TRUE(dir.ok());
    const std::string subset =
        "<!DOCTYPE a [<!ELEMENT a (b*)><!ELEMENT b ANY><!ENTITY co \"Co &amp; Co\">"
        "<!ENTITY sp \"&#32;\"><!ENTITY ext SYSTEM \"ext.xml\">]>";
    // expected: a part of the document as written that the text in memory
    // must give too, where both could go wrong alike.
    struct input_case {
        const char* what;
        std::string text;
        const char* expected = nullptr;
    } cases[] = {
        {"entities of text", entity_document(size_t(300) << 10)},
        {"a small one", entity_document(2000)},
        // The run is expanded once: "&amp;lt;" stays the text "&lt;"; the
        // external entity's reference stays a reference.
        {"a reference kept as written beside expanded ones", subset + "<a>x &co; &ext; y &amp;lt; &#38;#60;</a>",
         "x Co &amp; Co &ext; y &amp;lt; &amp;#60;</a>"},
        {"an undeclared reference with no DTD", "<a>AT &nbsp; and &amp; &#65;</a>"},
        {"white space from character references", subset + "<a>&#32;<b/>&#10;&#9;<b>&#32;x</b> &sp; </a>"},
        {"white space from references with no DTD", "<a>&#32;<b/> &#10; <b/>&amp;</a>"},
        {"line ends and references", subset + "<a>\r\n&co;\r\n<b>x\ry &lt;</b></a>"},
        {"a byte-order mark", "\xEF\xBB\xBF" + subset + "<a>&co;</a>"},
        {"UTF-8 past ASCII", subset + "<a>caf\xC3\xA9 &co; \xE2\x82\xAC</a>"},
        {"Latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xE9 &amp;</a>"},
        {"UTF-16", std::string("\xFF\xFE<\0a\0>\0&\0a\0m\0p\0;\0<\0/\0a\0>\0", 26)},
        {"bytes that are no UTF-8", subset + "<a>&co; \xC3(</a>"},
        {"a NUL byte", subset + std::string("<a>&co; \0 x</a>", 15)},
        {"an unclosed element", subset + "<a>&co; <b>x</a>"},
        {"a malformed character reference", subset + "<a>&co; &#xZZ;</a>"},
        {"a reference to an undeclared entity", subset + "<a>&co; &nope;</a>"},
        {"an attribute without a value", subset + "<a x>&co;</a>"},
    };
    for (const input_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.write("doc.xml", c.text);
        int string_status = 0, file_status = 0;
        quorvel_document* a = quorvel_parse_string(c.text.data(), c.text.size(), &string_status);
        const std::string string_error = a ? "" : quorvel_last_error();
        quorvel_document* b = quorvel_parse_file(path.c_str(), &file_status);
        const std::string file_error = b ? "" : quorvel_last_error();
        EXPECT_EQ(file_status, string_status);
        ASSERT_EQ(a == nullptr, b == nullptr) << string_error << " / " << file_error;
        if (a) {
            EXPECT_EQ(shape(a), shape(b));
            if (c.expected) {
                EXPECT_NE(shape(a).find(c.expected), std::string::npos) << shape(a);
            }
        } else if (string_status == QUORVEL_ERR_PARSE) {
            EXPECT_EQ(file_error, string_error + " in file '" + path + "'");
        }
        quorvel_document_free(a);
        quorvel_document_free(b);
    }
}

}  // namespace
