// The encoding an XML declaration names is honoured or refused, never
// misread: the document parser's entry points convert ISO-8859-1 and
// windows-1252, and a byte above 0x7F under an encoding not converted
// fails the parse naming it (under US-ASCII, where it makes the document
// not well-formed, strict mode refuses it and the lenient modes read
// UTF-8); the streaming readers (SAX,
// pull) refuse such bytes under any declaration but UTF-8 and UTF-16. XML
// 1.1's line ends NEL and U+2028, which the XML 1.0 rules would keep as
// characters, fail the parse of a version 1.1 document in every reader.
// libxml2 reads each accepted document to the same text.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "quorvel.h"
#include "sax_event_log.h"

namespace {

// The root's text as libxml2 reads the bytes (by their declaration), or
// "(refused)".
std::string xml2_text(const std::string& bytes) {
    xmlDoc* d = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!d) return "(refused)";
    xmlChar* t = xmlNodeGetContent(xmlDocGetRootElement(d));
    std::string s = reinterpret_cast<const char*>(t);
    xmlFree(t);
    xmlFreeDoc(d);
    return s;
}

std::string our_text(quorvel_document* doc) {
    std::string out;
    for (quorvel_node* n = quorvel_node_first_child(quorvel_element_as_node(quorvel_document_root(doc))); n;
         n = quorvel_node_next_sibling(n))
        if (const char* t = quorvel_text_node_get_content(n)) out += t;
    return out;
}

struct input_case {
    const char* encoding;  // declared
    std::string body;      // bytes of the root's text
    const char* text;      // what the document parser reads (UTF-8), or nullptr: refused
    const char* cause;     // part of the refusal
    bool strict_only = false;  // refused by strict mode only (text: what the others read)
};

const input_case kCases[] = {
    {"ISO-8859-1", "caf\xE9", "caf\xC3\xA9", nullptr},
    // Bytes that happen to be UTF-8 are Latin-1 all the same.
    {"ISO-8859-1", "\xC3\xA9", "\xC3\x83\xC2\xA9", nullptr},
    {"latin1", "\xFF\xA0", "\xC3\xBF\xC2\xA0", nullptr},
    {"windows-1252", "\x80 \x93q\x94 \xE9", "\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D \xC3\xA9", nullptr},
    // The letters of the 0x80-0x9F row, its last byte (Y with diaeresis) among them.
    {"windows-1252", "\x8A\x8C\x8E\x9A\x9C\x9E\x9F", "\xC5\xA0\xC5\x92\xC5\xBD\xC5\xA1\xC5\x93\xC5\xBE\xC5\xB8", nullptr},
    {"windows-1252", "a\x81", nullptr, "windows-1252"},
    {"US-ASCII", "caf\xC3\xA9", "caf\xC3\xA9", "US-ASCII", true},
    {"ASCII", "plain", "plain", nullptr},
    {"KOI8-R", "\xC3\xA9", nullptr, "KOI8-R"},
    {"Shift_JIS", "only ascii &#233;", "only ascii \xC3\xA9", nullptr},
    {"UTF-8", "caf\xC3\xA9", "caf\xC3\xA9", nullptr},
};

std::string document(const input_case& c) {
    return std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding + "\"?>\n<r>" + c.body + "</r>";
}

TEST(DeclaredInputEncoding, DocumentParserEntryPoints) {
    for (const input_case& c : kCases) {
        const std::string xml = document(c);
        SCOPED_TRACE(xml);
        std::string path = testing::TempDir() + "declared_input.xml";
        std::ofstream(path, std::ios::binary) << xml;
        for (int entry = 0; entry < 5; entry++) {
            SCOPED_TRACE(entry);
            int st = 0;
            quorvel_document* doc = nullptr;
            std::string copy = xml + '\0';
            CParseOptions strict{0, 1, 0, 0};
            switch (entry) {
                case 0: doc = quorvel_parse_string(xml.data(), xml.size(), &st); break;
                case 1: doc = quorvel_parse_string_ex(xml.data(), xml.size(), &strict, &st); break;
                case 2: doc = quorvel_parse_string_flags(xml.data(), xml.size(), 0x02, &st); break;
                case 3: doc = quorvel_parse_file(path.c_str(), &st); break;
                case 4: doc = quorvel_parse_string_inplace(copy.data(), xml.size(), &st); break;
            }
            const bool refused = !c.text || (c.strict_only && entry == 1);
            if (!refused) {
                ASSERT_NE(doc, nullptr) << quorvel_last_error();
                EXPECT_EQ(our_text(doc), c.text);
                if (!c.strict_only) {
                    EXPECT_EQ(our_text(doc), xml2_text(xml));
                }
            } else {
                EXPECT_EQ(doc, nullptr);
                EXPECT_EQ(st, QUORVEL_ERR_PARSE);
                EXPECT_NE(std::string(quorvel_last_error()).find(c.cause), std::string::npos) << quorvel_last_error();
                EXPECT_NE(std::string(quorvel_last_error()).find("line 2"), std::string::npos) << quorvel_last_error();
            }
            quorvel_document_free(doc);
        }
        std::remove(path.c_str());
    }
}

// The streaming readers convert nothing but UTF-16: under a declaration of
// another encoding a byte above 0x7F fails, naming the encoding; ASCII
// reads as it stands.
TEST(DeclaredInputEncoding, StreamingReadersRefuseWhatTheyDoNotConvert) {
    for (const input_case& c : kCases) {
        const std::string xml = document(c);
        SCOPED_TRACE(xml);
        bool ascii = true;
        for (char ch : c.body) ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
        const bool unicode = std::strcmp(c.encoding, "UTF-8") == 0 || c.strict_only;
        for (size_t chunk : {size_t(0), size_t(1), size_t(7)}) {
            sax_test::parse_result r = sax_test::parse_in_chunks(xml, chunk);
            if (ascii || unicode) {
                EXPECT_EQ(r.status, 0) << r.events;
            } else {
                EXPECT_NE(r.status, 0) << r.events;
                EXPECT_NE(r.events.find(std::string("encoding \"") + c.encoding + "\""), std::string::npos) << r.events;
            }
        }
        if (c.strict_only) {
            // Strict mode refuses it in the streaming readers too.
            quorvel_set_strict_mode(1);
            sax_test::parse_result r = sax_test::parse_in_chunks(xml, 0);
            quorvel_set_strict_mode(0);
            EXPECT_NE(r.status, 0) << r.events;
        }
        quorvel_pull* p = quorvel_pull_new(xml.data(), xml.size());
        ASSERT_NE(p, nullptr);
        bool failed = false;
        for (quorvel_pull_event* e; (e = quorvel_pull_next(p)) && e->kind != QUORVEL_PULL_END_DOCUMENT;)
            if (e->kind == QUORVEL_PULL_ERROR) {
                failed = true;
                break;
            }
        EXPECT_EQ(failed, !(ascii || unicode));
        quorvel_pull_free(p);
    }
}

// XML 1.1 line ends: refused in a version 1.1 document by every reader,
// characters like any other in XML 1.0 (as libxml2 reads both).
TEST(DeclaredInputEncoding, Xml11LineEndsAreRefused) {
    struct {
        const char* version;
        const char* body;
        bool refused;
    } cases[] = {
        {"1.1", "a\xC2\x85" "b", true},     {"1.1", "a\r\xC2\x85" "b", true}, {"1.1", "a\xE2\x80\xA8" "b", true},
        {"1.0", "a\xC2\x85" "b", false},    {"1.0", "a\xE2\x80\xA8" "b", false},
        {"1.1", "no line end \xC3\xA9", false},
    };
    for (const auto& c : cases) {
        for (bool in_attribute : {false, true}) {
            std::string xml = std::string("<?xml version=\"") + c.version + "\"?>\n" +
                              (in_attribute ? std::string("<r a=\"") + c.body + "\"/>" : std::string("<r>") + c.body + "</r>");
            SCOPED_TRACE(xml);
            int st = 0;
            quorvel_document* doc = quorvel_parse_string(xml.data(), xml.size(), &st);
            EXPECT_EQ(doc == nullptr, c.refused) << quorvel_last_error();
            if (c.refused) {
                EXPECT_NE(std::string(quorvel_last_error()).find("XML 1.1"), std::string::npos);
            }
            quorvel_document_free(doc);
            sax_test::parse_result r = sax_test::parse_in_chunks(xml, 0);
            EXPECT_EQ(r.status != 0, c.refused) << r.events;
            if (c.refused) {
                EXPECT_NE(r.events.find("XML 1.1"), std::string::npos) << r.events;
            }
        }
    }
}

}  // namespace
