// A reference to a declared external parsed entity: the library reads no
// external entity, so the reference stays what it is, an entity-reference
// node written back as written, with no characters in any string value
// (as an undeclared reference is kept). Parse and write keeps it, in
// default and strict reading; libxml2 (xmllint's default: no entity
// loading) keeps the same reference and writes the same element. The
// streaming readers report it as they report an unread reference. In an
// attribute value such a reference is not well-formed: every reader
// refuses it, directly or through an internal entity.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <string>

#include "quorvel.h"
#include "support/strict_readers.h"

namespace {

const char kSubset[] =
    "<!DOCTYPE d [<!ENTITY part SYSTEM 'part.xml'><!ENTITY pub PUBLIC '-//Q//Part//EN' 'pub.xml'>"
    "<!ENTITY in 'inner'><!ENTITY mark '<b>m</b>'>"
    "<!ENTITY wraps 'x &part; y'><!ENTITY deeper '[&wraps;]'>"
    "<!ENTITY pic SYSTEM 'p.gif' NDATA gif><!NOTATION gif SYSTEM 'viewer'>]>";

std::string string_value(quorvel_document* doc) {
    quorvel_xpath_result* r = quorvel_xpath_eval(doc, nullptr, "string(/)");
    char* s = r ? quorvel_xpath_result_string(r) : nullptr;
    std::string out = s ? s : "<none>";
    quorvel_free_string(s);
    quorvel_xpath_result_free(r);
    return out;
}

// The root element as the library writes it, "" when the parse failed.
std::string written_root(const std::string& text, int strict, std::string* value) {
    quorvel_set_strict_mode(strict);
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    quorvel_set_strict_mode(0);
    if (!doc) return "";
    char* s = quorvel_element_serialize(quorvel_document_root(doc), nullptr);
    std::string out = s ? s : "";
    quorvel_free_string(s);
    *value = string_value(doc);
    quorvel_document_free(doc);
    return out;
}

// The root element as libxml2 writes it without loading entities.
std::string libxml2_root(const std::string& text) {
    xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return "";
    xmlBuffer* buffer = xmlBufferCreate();
    xmlNodeDump(buffer, doc, xmlDocGetRootElement(doc), 0, 0);
    std::string out(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    xmlFreeDoc(doc);
    return out;
}

struct kept_case {
    const char* name;
    const char* body;
    const char* written;  // as both write it
    const char* value;    // string(/)
};

const kept_case kKept[] = {
    {"alone", "<d>&part;</d>", "<d>&part;</d>", ""},
    {"between text, twice in a child", "<d>x&part;y<e>&part;&part;</e></d>", "<d>x&part;y<e>&part;&part;</e></d>", "xy"},
    {"public identifier", "<d>a &pub; b</d>", "<d>a &pub; b</d>", "a  b"},
    {"beside character and predefined references", "<d>&#65;&part;&amp;&lt;</d>", "<d>A&part;&amp;&lt;</d>", "A&<"},
    {"across a line end", "<d>a\r\n&part;\r\nb</d>", "<d>a\n&part;\nb</d>", "a\n\nb"},
    {"in an attribute's element, not its value", "<d k='v'>&part;</d>", "<d k=\"v\">&part;</d>", ""},
};

TEST(ExternalEntityReference, StaysAReferenceAsLibxml2KeepsIt) {
    for (const kept_case& c : kKept) {
        SCOPED_TRACE(c.name);
        const std::string text = std::string(kSubset) + c.body;
        EXPECT_EQ(libxml2_root(text), c.written);
        for (int strict = 0; strict <= 1; strict++) {
            SCOPED_TRACE(strict ? "strict" : "default");
            std::string value;
            EXPECT_EQ(written_root(text, strict, &value), c.written) << quorvel_last_error();
            EXPECT_EQ(value, c.value);
        }
    }
}

// A dictionary made of included files, as Wireshark's Diameter dictionary
// is (an external DTD named, each vendor's part an external entity
// referenced on a line of its own): every include stays, as libxml2 keeps it.
TEST(ExternalEntityReference, ADictionaryOfIncludesKeepsThemAll) {
    std::string text = "<?xml version='1.0' encoding='UTF-8'?>\n<!DOCTYPE dictionary SYSTEM 'dictionary.dtd' [\n";
    std::string body = "<dictionary>\n";
    for (int i = 0; i < 29; i++) {
        const std::string name = "Vendor" + std::to_string(i);
        text += "  <!ENTITY " + name + " SYSTEM '" + name + ".xml'>\n";
        body += "  &" + name + ";\n";
    }
    body += "  <base uri=\"urn:x\"/>\n</dictionary>";
    text += "]>\n" + body;
    for (int strict = 0; strict <= 1; strict++) {
        SCOPED_TRACE(strict ? "strict" : "default");
        std::string value;
        const std::string written = written_root(text, strict, &value);
        EXPECT_EQ(written, body) << quorvel_last_error();
        EXPECT_EQ(value.find('&'), std::string::npos);
    }
    EXPECT_EQ(libxml2_root(text), body);
}

// Through internal entities, the reference stays a node where the
// entity's text puts it; the entities' own text is expanded as ever.
// (libxml2 keeps the internal references themselves unexpanded here, so
// the table holds the expansion.)
TEST(ExternalEntityReference, ThroughInternalEntities) {
    const kept_case cases[] = {
        {"one entity", "<d>&wraps;</d>", "<d>x &part; y</d>", "x  y"},
        {"two deep", "<d>&deeper;!</d>", "<d>[x &part; y]!</d>", "[x  y]!"},
        {"beside markup and plain entities", "<d>&in;&mark;&wraps;&in;</d>", "<d>inner<b>m</b>x &part; yinner</d>",
         "innermx  yinner"},
    };
    for (const kept_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = std::string(kSubset) + c.body;
        for (int strict = 0; strict <= 1; strict++) {
            SCOPED_TRACE(strict ? "strict" : "default");
            std::string value;
            EXPECT_EQ(written_root(text, strict, &value), c.written) << quorvel_last_error();
            EXPECT_EQ(value, c.value);
        }
    }
}

// Parse, write and parse again: the same text, the same node.
TEST(ExternalEntityReference, WritingAndReadingAgainKeepsIt) {
    const std::string text = std::string(kSubset) + "<d><e>&part;</e>t&wraps;</d>";
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    ASSERT_NE(doc, nullptr) << quorvel_last_error();
    char* once = quorvel_serialize_document(doc);
    ASSERT_NE(once, nullptr);
    quorvel_document* again = quorvel_parse_string(once, std::strlen(once), &status);
    ASSERT_NE(again, nullptr) << quorvel_last_error();
    char* twice = quorvel_serialize_document(again);
    EXPECT_STREQ(once, twice);
    EXPECT_NE(std::strstr(once, "<e>&part;</e>tx &part; y"), nullptr) << once;
    EXPECT_EQ(string_value(again), "tx  y");
    quorvel_free_string(once);
    quorvel_free_string(twice);
    quorvel_document_free(doc);
    quorvel_document_free(again);
}

// The streaming readers report the reference as an unread one: its text
// as written, in content and through an internal entity.
std::string sax_characters;
void on_characters(void*, const char* text, size_t length) { sax_characters.append(text, length); }

TEST(ExternalEntityReference, StreamingReadersReportItAsWritten) {
    const std::string text = std::string(kSubset) + "<d>a&part;b<e>&wraps;</e></d>";
    for (int strict = 0; strict <= 1; strict++) {
        SCOPED_TRACE(strict ? "strict" : "default");
        quorvel_set_strict_mode(strict);
        quorvel_sax_handler handler{};
        handler.characters = on_characters;
        sax_characters.clear();
        EXPECT_EQ(quorvel_sax_parse(text.data(), text.size(), &handler, nullptr), 0);
        EXPECT_EQ(sax_characters, "a&part;bx &part; y");
        std::string pulled;
        quorvel_pull* pull = quorvel_pull_new(text.data(), text.size());
        for (quorvel_pull_event* e; (e = quorvel_pull_next(pull)) && e->kind != QUORVEL_PULL_END_DOCUMENT;) {
            ASSERT_NE(e->kind, QUORVEL_PULL_ERROR) << e->text;
            if (e->kind == QUORVEL_PULL_CHARACTERS) pulled.append(e->text, e->text_length);
        }
        quorvel_pull_free(pull);
        EXPECT_EQ(pulled, "a&part;bx &part; y");
        EXPECT_EQ(strict_readers::iterparse_error(text, QUORVEL_ITERPARSE_ALL_ELEMENTS), "");
        quorvel_set_strict_mode(0);
    }
}

// In an attribute value: refused by every reader in either mode, written
// directly, through internal entities, or beside other references.
TEST(ExternalEntityReference, InAnAttributeValueEveryReaderRefusesIt) {
    struct refused {
        const char* body;
        const char* entity;
    };
    const refused cases[] = {
        {"<d a='&part;'/>", "part"},
        {"<d a='x &pub; y'/>", "pub"},
        {"<d><e a='&in;&wraps;'/></d>", "part"},
        {"<d a='&deeper;'/>", "part"},
        {"<d xmlns:p='&part;'/>", "part"},
        {"<d a='&pic;'/>", "pic"},
    };
    for (const refused& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string text = std::string(kSubset) + c.body;
        EXPECT_EQ(libxml2_root(text), "");
        for (int strict = 0; strict <= 1; strict++) {
            SCOPED_TRACE(strict ? "strict" : "default");
            quorvel_set_strict_mode(strict);
            int status = 0;
            quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
            EXPECT_EQ(doc, nullptr);
            EXPECT_EQ(status, QUORVEL_ERR_PARSE);
            quorvel_document_free(doc);
            const std::string named = std::string("'") + c.entity + "'";
            EXPECT_NE(std::string(quorvel_last_error()).find(named), std::string::npos) << quorvel_last_error();
            for (bool bytewise : {false, true}) {
                strict_readers::sax_log log;
                EXPECT_NE(strict_readers::sax_run(text, bytewise, &log), 0) << "bytewise " << bytewise;
                EXPECT_NE(log.error.find(named), std::string::npos) << log.error;
            }
            EXPECT_NE(strict_readers::pull_error(text).find(named), std::string::npos);
            EXPECT_NE(strict_readers::iterparse_error(text, QUORVEL_ITERPARSE_ALL_ELEMENTS).find(named),
                      std::string::npos);
            quorvel_set_strict_mode(0);
        }
    }
}

}  // namespace
