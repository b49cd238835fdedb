// Rules every reader keeps alike, checked on each of them: the document
// parser (with and without position records), the SAX push parser (whole
// and fed a byte at a time), the pull parser and iterparse.
// - A start tag that goes wrong is named at the first byte that cannot go
//   on the tag, in strict mode (libxml2 names the same line), not at the
//   next '<', which may be many lines on when a '>' was left out.
// - A literal '<' in an attribute value is refused in every mode but
//   recovery, named where it stands (a value whose closing quote was lost
//   would otherwise swallow the markup after it).
// - The nesting limit counts an empty-element tag as one level, as it
//   counts a start tag.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstdio>
#include <string>
#include <vector>

#include "quorvel.h"

namespace {

struct verdict {
    bool refused = false;
    int line = 0;
    int column = 0;
    std::string message;
};

struct reader {
    const char* name;
    verdict (*read)(const std::string& text);
};

// The line and column at the end of a message, "(line L, column C)".
verdict from_message(const std::string& message) {
    verdict v;
    v.refused = true;
    v.message = message;
    size_t at = message.rfind("(line ");
    if (at != std::string::npos) std::sscanf(message.c_str() + at, "(line %d, column %d)", &v.line, &v.column);
    return v;
}

verdict document_parse(const std::string& text, int flags) {
    int status = 0;
    quorvel_document* doc = quorvel_parse_string_flags(text.data(), text.size(), flags, &status);
    verdict v;
    if (!doc) {
        v = from_message(quorvel_last_error() ? quorvel_last_error() : "");
        quorvel_last_error_position(&v.line, &v.column);
    }
    quorvel_document_free(doc);
    return v;
}

struct sax_error {
    verdict v;
};

void on_error(void* user, const char* message, int line, int column) {
    auto* e = static_cast<sax_error*>(user);
    if (e->v.refused) return;
    e->v.refused = true;
    e->v.message = message;
    e->v.line = line;
    e->v.column = column;
}

verdict sax_parse(const std::string& text, size_t chunk) {
    quorvel_sax_handler handler{};
    handler.error = on_error;
    sax_error e;
    quorvel_sax_parser* p = quorvel_sax_parser_create(&handler, &e);
    int result = 0;
    if (text.empty()) result = quorvel_sax_parser_feed(p, "", 0, 1);
    for (size_t at = 0; at < text.size() && result == 0; at += chunk) {
        size_t n = std::min(chunk, text.size() - at);
        result = quorvel_sax_parser_feed(p, text.data() + at, n, at + n == text.size());
    }
    quorvel_sax_parser_free(p);
    if (result != 0 && !e.v.refused) e.v.refused = true;
    return e.v;
}

verdict pull_parse(const std::string& text) {
    quorvel_pull* p = quorvel_pull_new(text.data(), text.size());
    verdict v;
    while (quorvel_pull_event* e = quorvel_pull_next(p))
        if (e->kind == QUORVEL_PULL_ERROR && !v.refused) v = from_message(e->text ? e->text : "");
    quorvel_pull_free(p);
    return v;
}

verdict iterparse_parse(const std::string& text) {
    quorvel_iterparse* it = quorvel_iterparse_new(text.data(), text.size());
    while (quorvel_iterparse_next(it)) {
    }
    verdict v;
    if (const char* error = quorvel_iterparse_error(it)) v = from_message(error);
    quorvel_iterparse_free(it);
    return v;
}

const reader kReaders[] = {
    {"document", [](const std::string& t) { return document_parse(t, 0); }},
    {"document without positions", [](const std::string& t) { return document_parse(t, QUORVEL_PARSE_NO_POSITIONS); }},
    {"sax whole", [](const std::string& t) { return sax_parse(t, t.size() + 1); }},
    {"sax bytewise", [](const std::string& t) { return sax_parse(t, 1); }},
    {"pull", pull_parse},
    {"iterparse", iterparse_parse},
};

// Runs body with the thread's strict setting on or off, restoring it.
template <class F>
void with_strict(int on, F body) {
    int saved = quorvel_get_strict_mode();
    quorvel_set_strict_mode(on);
    body();
    quorvel_set_strict_mode(saved);
}

// libxml2's line for its first error on text (0 when it reports none).
void first_error(void* user, xmlError* error) {
    auto* line = static_cast<int*>(user);
    if (!*line && error && error->level >= XML_ERR_ERROR) *line = error->line;
}

int libxml2_line(const std::string& text) {
    xmlParserCtxt* ctxt = xmlNewParserCtxt();
    int line = 0;
    xmlSetStructuredErrorFunc(&line, first_error);
    xmlDoc* doc = xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    return line;
}

struct placed_fault {
    const char* text;
    int line;
    int column;  // bytes, 1-based
};

TEST(ReaderFaultRules, StrictStartTagFaultsAreNamedWhereTheTagGoesWrong) {
    const placed_fault cases[] = {
        // A '>' left out: the stray word is the fault, three lines before the next '<'.
        {"<r>\n<a b=\"x\"Option Explicit\nDim x\nx = 1\n</a>\n</r>\n", 2, 9},
        {"<r>\n<a b=\"x\" c=\"1\"d=\"2\"\n\n\n<c/></a></r>", 2, 15},
        {"<r>\n<a b=\"x\" !c=\"1\"\n\n\n<c/></a></r>", 2, 10},
        {"<r>\n<a b=\"x\" /\n\n</a></r>", 2, 10},
        {"<r>\n<a b=x\n\n<c/></a></r>", 2, 6},
        {"<r>\n<a:b:c d=\"1\"\n\n<c/></a:b:c></r>", 2, 2},
        {"<r>\n<a \xC3\xA9=\"1\"x\n\n<c/></a></r>", 2, 10},
        {"<r>\n<a b='1\" c='2'/>\n</r>", 2, 13},
        // Where the tag could go on up to the '<', the '<' is the fault.
        {"<r>\n<a b=\"x\" c\n\n\n</a></r>", 5, 1},
        {"<r>\n<a b=\"x\"\n\n\n<c/></a></r>", 5, 1},
        // A value not closed before a '<': the '<'.
        {"<r>\n<a b=\"x\n\n<c/>\n</r>", 4, 1},
        {"<r>\n<a b=\"x\" c=\"y>\n</a>\n<d e=\"z\">\n</d></r>", 3, 1},
    };
    with_strict(1, [&] {
        for (const placed_fault& c : cases) {
            std::string text = c.text;
            SCOPED_TRACE(testing::PrintToString(text));
            EXPECT_EQ(libxml2_line(text), c.line);
            for (const reader& r : kReaders) {
                verdict v = r.read(text);
                EXPECT_TRUE(v.refused) << r.name;
                EXPECT_EQ(v.line, c.line) << r.name << ": " << v.message;
                EXPECT_EQ(v.column, c.column) << r.name << ": " << v.message;
            }
        }
    });
}

TEST(ReaderFaultRules, LiteralLessThanInAValueIsRefusedByEveryReader) {
    struct {
        std::string text;
        int line, column;
    } cases[] = {
        {"<a b=\"<\"/>", 1, 7},
        {"<r><a x='1' b='if (a < b)'/></r>", 1, 22},
        {"<r>\n  <a b=\"x\" c=\"y>\n</a>\n<d e=\"z\">\n</d></r>", 3, 1},
        // A lost quote that would swallow markup into a value and read on.
        {"<r><a x=\"1><b y=\" z=\"2\">t</a></r>", 1, 12},
        // Past the first sixteen bytes of the value.
        {"<r a='long value " + std::string(40, 'v') + " <' />", 1, 59},
    };
    for (int strict : {0, 1}) {
        with_strict(strict, [&] {
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::PrintToString(c.text));
                EXPECT_EQ(libxml2_line(c.text), c.line);
                for (const reader& r : kReaders) {
                    verdict v = r.read(c.text);
                    EXPECT_TRUE(v.refused) << r.name << (strict ? " strict" : "");
                    EXPECT_EQ(v.line, c.line) << r.name << ": " << v.message;
                    EXPECT_EQ(v.column, c.column) << r.name << ": " << v.message;
                }
            }
        });
    }
    // Written as a reference it is read everywhere; recovery keeps a literal one.
    for (const reader& r : kReaders) EXPECT_FALSE(r.read("<a b='1 &lt; 2' c=\"&#60;\"/>").refused) << r.name;
    int status = 0;
    std::string text = "<a b='1 < 2'/>";
    quorvel_document* doc = quorvel_parse_string_flags(text.data(), text.size(), QUORVEL_PARSE_RECOVER, &status);
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(quorvel_element_attribute(quorvel_document_root(doc), "b"), "1 < 2");
    quorvel_document_free(doc);
}

// depth elements nested, the innermost written as last.
std::string nested(int depth, const char* last) {
    std::string s;
    for (int i = 0; i < depth - 1; i++) s += "<e>";
    s += last;
    for (int i = 0; i < depth - 1; i++) s += "</e>";
    return s;
}

TEST(ReaderFaultRules, NestingLimitCountsAnEmptyElementAsALevel) {
    // 256 levels, every reader's limit by default.
    for (int strict : {0, 1}) {
        with_strict(strict, [&] {
            for (const reader& r : kReaders) {
                SCOPED_TRACE(std::string(r.name) + (strict ? " strict" : ""));
                EXPECT_FALSE(r.read(nested(256, "<d/>")).refused);
                EXPECT_FALSE(r.read(nested(256, "<d></d>")).refused);
                EXPECT_FALSE(r.read(nested(256, "<d a='1'/>")).refused);
                for (const char* last : {"<d/>", "<d></d>", "<d a='1'/>", "<p:d xmlns:p='u'/>", "<d a='1'></d>"})
                    EXPECT_TRUE(r.read(nested(257, last)).refused) << last;
            }
        });
    }
    // The document parser's setting, on each of its roads and the flat records.
    int saved = quorvel_get_max_depth();
    quorvel_set_max_depth(3);
    for (const char* last : {"<d/>", "<d></d>", "<d a='1'/>", "<p:d xmlns:p='u'/>", "<d>t</d>"}) {
        SCOPED_TRACE(last);
        for (int flags : {0, int(QUORVEL_PARSE_NO_POSITIONS), int(QUORVEL_PARSE_RECOVER)}) {
            EXPECT_FALSE(document_parse(nested(3, last), flags).refused) << flags;
            verdict v = document_parse(nested(4, last), flags);
            EXPECT_TRUE(v.refused) << flags;
            EXPECT_NE(v.message.find("nesting deeper than 3"), std::string::npos) << flags << ": " << v.message;
        }
        quorvel_sax_records* records = nullptr;
        std::string deep = nested(4, last);
        EXPECT_NE(quorvel_sax_records_parse(deep.data(), deep.size(), 0, &records), QUORVEL_OK);
        quorvel_sax_records_free(records);
    }
    quorvel_set_max_depth(saved);
}

}  // namespace
