// XML output is in the encoding its declaration names: a document read
// with encoding="US-ASCII", "ISO-8859-1" or "windows-1252" is written in
// that encoding, the characters it lacks as character references where XML
// has them, a CDATA section split around one, and a refusal where XML has
// none (names, comments, processing instructions). An encoding the writer
// does not encode is declared as UTF-8. Each output is read back by
// libxml2, which honours the declaration, and compared with the input.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "quorvel.h"

namespace {

// Elements, attributes and text (CDATA as text, adjacent pieces joined).
void dump_xml2(xmlNode* n, std::string& out) {
    std::string text;
    auto flush = [&] {
        if (!text.empty()) out += "T[" + text + "]";
        text.clear();
    };
    for (; n; n = n->next) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            text += reinterpret_cast<const char*>(n->content);
            continue;
        }
        flush();
        if (n->type == XML_COMMENT_NODE) out += "C[" + std::string(reinterpret_cast<const char*>(n->content)) + "]";
        if (n->type == XML_PI_NODE)
            out += "P[" + std::string(reinterpret_cast<const char*>(n->name)) + " " +
                   (n->content ? reinterpret_cast<const char*>(n->content) : "") + "]";
        if (n->type != XML_ELEMENT_NODE) continue;
        out += "E[" + std::string(reinterpret_cast<const char*>(n->name));
        for (xmlAttr* a = n->properties; a; a = a->next) {
            xmlChar* v = xmlNodeGetContent(reinterpret_cast<xmlNode*>(a));
            out += " " + std::string(reinterpret_cast<const char*>(a->name)) + "=" + reinterpret_cast<const char*>(v);
            xmlFree(v);
        }
        out += "]";
        dump_xml2(n->children, out);
        out += "/E";
    }
    flush();
}

// The tree libxml2 reads from bytes (by their declaration), or "" when it
// refuses them.
std::string read_xml2(const std::string& bytes) {
    xmlDoc* d = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!d) return "";
    std::string out;
    dump_xml2(d->children, out);
    xmlFreeDoc(d);
    return out;
}

// The body read as UTF-8 (as a tree holds it), the document then declaring
// encoding: what a caller or a transform makes.
quorvel_document* declared(const std::string& body, const char* encoding) {
    std::string input = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body;
    quorvel_document* doc = quorvel_parse_string(input.data(), input.size(), nullptr);
    if (doc) quorvel_document_set_encoding(doc, encoding);
    return doc;
}

std::string serialize(quorvel_document* doc) {
    char* text = quorvel_serialize_document(doc);
    std::string s = text ? text : "";
    quorvel_free_string(text);
    return s;
}

std::string declaration_of(const std::string& out) {
    size_t at = out.find("encoding=\"");
    if (at == std::string::npos || at > out.find("?>")) return "";
    at += 10;
    return out.substr(at, out.find('"', at) - at);
}

// The content of the cases, in UTF-8 (as our parser reads any declaration
// but UTF-16 and Latin-1): é (Latin-1), € (windows-1252, not Latin-1), Ω
// (none of them) and 𝄞 (beyond the BMP).
const char* const kBody =
    "<r a=\"caf\xC3\xA9 \xE2\x82\xAC \xCE\xA9\" b='&lt;&amp;\"'>t\xC3\xA9xt \xE2\x82\xAC\xCE\xA9\xF0\x9D\x84\x9E"
    "<s><![CDATA[x\xC3\xA9y\xE2\x82\xAC\xCE\xA9z]]></s>&amp;<!--plain--><?pi data?></r>";

struct encoding_case {
    const char* declared;  // in the input's declaration
    const char* written;   // in the output's declaration
};

TEST(DeclaredEncoding, OutputBytesMatchTheDeclaration) {
    const encoding_case cases[] = {
        {"US-ASCII", "US-ASCII"},         {"ASCII", "ASCII"},           {"us-ascii", "us-ascii"},
        {"ISO-8859-1", "ISO-8859-1"},     {"latin1", "latin1"},         {"ISO_8859-1", "ISO_8859-1"},
        {"windows-1252", "windows-1252"}, {"CP1252", "CP1252"},         {"UTF-8", "UTF-8"},
        {"ISO-8859-2", "UTF-8"},          {"Shift_JIS", "UTF-8"},       {"KOI8-R", "UTF-8"},
    };
    // What every reading must give: libxml2's tree of the input as UTF-8.
    const std::string expected = read_xml2(std::string("<?xml version=\"1.0\"?>") + kBody);
    ASSERT_FALSE(expected.empty());
    for (const encoding_case& c : cases) {
        SCOPED_TRACE(c.declared);
        int st = 0;
        quorvel_document* doc = declared(kBody, c.declared);
        ASSERT_NE(doc, nullptr) << quorvel_last_error();
        std::string out = serialize(doc);
        ASSERT_FALSE(out.empty()) << quorvel_last_error();
        EXPECT_EQ(declaration_of(out), c.written);
        EXPECT_TRUE(read_xml2(out) == expected) << out;
        // Bytes the declaration allows: ASCII has no byte above 0x7F.
        if (std::string(c.written).find("ASCII") != std::string::npos ||
            std::string(c.written).find("ascii") != std::string::npos) {
            for (unsigned char ch : out) ASSERT_LT(ch, 0x80) << out;
        }
        // Read back by our parser: directly when the text is ASCII or UTF-8,
        // converted when it is Latin-1.
        if (std::string(c.written) != "windows-1252" && std::string(c.written) != "CP1252") {
            quorvel_document* again = quorvel_parse_string_with_encoding(out.data(), out.size(), &st);
            ASSERT_NE(again, nullptr) << quorvel_last_error() << "\n" << out;
            // The same content, written again as UTF-8.
            quorvel_serialize_options utf8{0, 1, "UTF-8"};
            quorvel_serialize_options utf8_first{0, 1, "UTF-8"};
            char* a = quorvel_document_serialize(again, &utf8);
            char* b = quorvel_document_serialize(doc, &utf8_first);
            ASSERT_TRUE(a && b);
            EXPECT_EQ(read_xml2(a), read_xml2(b));
            quorvel_free_string(a);
            quorvel_free_string(b);
            quorvel_document_free(again);
        }
        // Saving writes the same bytes and says so.
        std::string path = testing::TempDir() + "declared_encoding.xml";
        ASSERT_EQ(quorvel_document_save_file(doc, path.c_str(), nullptr), QUORVEL_OK);
        std::ifstream f(path, std::ios::binary);
        std::stringstream saved;
        saved << f.rdbuf();
        EXPECT_EQ(saved.str(), out);
        std::remove(path.c_str());
        quorvel_document_free(doc);
    }
}

// A file as DocBook's modules are: declared ASCII, everything beyond it
// written as references. Read and written back, it stays ASCII and says so.
TEST(DeclaredEncoding, AsciiFileRoundTrips) {
    const char* input = "<?xml version=\"1.0\" encoding=\"ASCII\"?>\n<r a=\"caf&#233;\">&#8364; &#x1D11E;<!-- c --></r>";
    int st = 0;
    quorvel_document* doc = quorvel_parse_string(input, std::strlen(input), &st);
    ASSERT_NE(doc, nullptr) << quorvel_last_error();
    std::string out = serialize(doc);
    EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"ASCII\"?><r a=\"caf&#233;\">&#8364; &#119070;<!-- c --></r>");
    EXPECT_EQ(read_xml2(out), read_xml2(input));
    quorvel_document* again = quorvel_parse_string(out.data(), out.size(), &st);
    ASSERT_NE(again, nullptr) << quorvel_last_error();
    EXPECT_EQ(serialize(again), out);
    quorvel_document_free(again);
    quorvel_document_free(doc);
}

// The caller's encoding wins over the document's, and the declaration the
// caller asks for is written in it.
TEST(DeclaredEncoding, CallerEncodingOption) {
    const char* input = "<?xml version=\"1.0\"?><r a=\"\xC3\xA9\">\xE2\x82\xAC\xC3\xA9</r>";
    quorvel_document* doc = quorvel_parse_string(input, std::strlen(input), nullptr);
    ASSERT_NE(doc, nullptr);
    struct {
        const char* asked;
        const char* bytes;
    } cases[] = {
        {"US-ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><r a=\"&#233;\">&#8364;&#233;</r>"},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xE9\">&#8364;\xE9</r>"},
        {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r a=\"\xE9\">\x80\xE9</r>"},
        {"EUC-JP", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r a=\"\xC3\xA9\">\xE2\x82\xAC\xC3\xA9</r>"},
    };
    for (const auto& c : cases) {
        quorvel_serialize_options options{0, 1, c.asked};
        char* out = quorvel_document_serialize(doc, &options);
        ASSERT_NE(out, nullptr) << quorvel_last_error();
        EXPECT_STREQ(out, c.bytes);
        quorvel_free_string(out);
    }
    quorvel_document_free(doc);
}

// Where XML has no character references the output is refused, naming the
// place and the character, and saving fails with -5 and writes nothing.
TEST(DeclaredEncoding, CharactersWithoutReferencesAreRefused) {
    struct {
        const char* encoding;
        const char* body;
        const char* place;
    } cases[] = {
        {"US-ASCII", "<r><!-- caf\xC3\xA9 --></r>", "comment"},
        {"US-ASCII", "<r><?pi caf\xC3\xA9?></r>", "processing instruction"},
        {"US-ASCII", "<caf\xC3\xA9/>", "name"},
        {"US-ASCII", "<r caf\xC3\xA9=\"1\"/>", "name"},
        {"US-ASCII", "<r xmlns:\xC3\xA9=\"urn:x\"/>", "name"},
        {"ISO-8859-1", "<r><!-- \xE2\x82\xAC --></r>", "comment"},
        {"ISO-8859-1", "<\xE2\x82\xAC/>", "name"},
        {"windows-1252", "<r><?pi \xCE\xA9?></r>", "processing instruction"},
        {"US-ASCII", "<!DOCTYPE r [<!ENTITY e \"caf\xC3\xA9\">]><r/>", "document type declaration"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        quorvel_document* doc = declared(c.body, c.encoding);
        ASSERT_NE(doc, nullptr) << quorvel_last_error();
        char* out = quorvel_serialize_document(doc);
        EXPECT_EQ(out, nullptr) << out;
        quorvel_free_string(out);
        std::string error = quorvel_last_error();
        EXPECT_NE(error.find(c.place), std::string::npos) << error;
        EXPECT_NE(error.find(c.encoding), std::string::npos) << error;
        std::string path = testing::TempDir() + "declared_encoding_refused.xml";
        std::remove(path.c_str());
        EXPECT_EQ(quorvel_document_save_file(doc, path.c_str(), nullptr), QUORVEL_ERR_INVALID_ARGUMENT);
        EXPECT_FALSE(std::ifstream(path).good());
        // Written in the encodings that hold it, the same document is fine.
        quorvel_serialize_options utf8{0, 1, "UTF-8"};
        char* fine = quorvel_document_serialize(doc, &utf8);
        EXPECT_NE(fine, nullptr);
        quorvel_free_string(fine);
        quorvel_document_free(doc);
    }
}

// A CDATA section holding characters the encoding lacks is split around
// each one's reference; what is left stays CDATA (its "]]>" handling kept).
TEST(DeclaredEncoding, CdataIsSplitAroundReferences) {
    quorvel_document* doc = declared("<r><![CDATA[a<\xC3\xA9\xC3\xA9>b]]></r>", "US-ASCII");
    ASSERT_NE(doc, nullptr);
    std::string out = serialize(doc);
    EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><r><![CDATA[a<]]>&#233;&#233;<![CDATA[>b]]></r>");
    EXPECT_EQ(read_xml2(out), "E[r]T[a<\xC3\xA9\xC3\xA9>b]/E");
    quorvel_document_free(doc);
    // Ending on such a character leaves no empty section behind.
    doc = declared("<r><![CDATA[\xC3\xA9]]><![CDATA[]]]]><![CDATA[>]]></r>", "US-ASCII");
    ASSERT_NE(doc, nullptr);
    out = serialize(doc);
    EXPECT_EQ(read_xml2(out), "E[r]T[\xC3\xA9]]>]/E") << out;
    EXPECT_EQ(out.find("<![CDATA[]]>"), std::string::npos) << out;
    quorvel_document_free(doc);
}

// XSLT output with xsl:output encoding: the same rules.
TEST(DeclaredEncoding, XsltOutputEncoding) {
    auto stylesheet = [](const std::string& encoding, const std::string& extra) {
        return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
               "<xsl:output method=\"xml\" encoding=\"" + encoding + "\"/>"
               "<xsl:template match=\"/\"><out a=\"caf\xC3\xA9 \xE2\x82\xAC\">t\xC3\xA9 \xE2\x82\xAC \xCE\xA9" + extra +
               "</out></xsl:template></xsl:stylesheet>";
    };
    const char* source_text = "<r/>";
    quorvel_document* source = quorvel_parse_string(source_text, 4, nullptr);
    ASSERT_NE(source, nullptr);
    const std::string expected = "E[out a=caf\xC3\xA9 \xE2\x82\xAC]T[t\xC3\xA9 \xE2\x82\xAC \xCE\xA9]/E";
    const encoding_case cases[] = {{"US-ASCII", "US-ASCII"},         {"ISO-8859-1", "ISO-8859-1"},
                                   {"windows-1252", "windows-1252"}, {"ISO-8859-5", "UTF-8"},
                                   {"UTF-8", "UTF-8"}};
    for (const encoding_case& c : cases) {
        SCOPED_TRACE(c.declared);
        std::string xsl = stylesheet(c.declared, "");
        quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
        ASSERT_NE(x, nullptr) << quorvel_last_error();
        char* out = quorvel_xslt_apply_string(x, source);
        ASSERT_NE(out, nullptr) << quorvel_last_error();
        std::string text = out;
        quorvel_free_string(out);
        EXPECT_EQ(declaration_of(text), c.written) << text;
        EXPECT_EQ(read_xml2(text), expected) << text;
        quorvel_xslt_free(x);
    }
    // A comment the encoding cannot hold fails the run with the reason.
    std::string xsl = stylesheet("US-ASCII", "<xsl:comment>caf\xC3\xA9</xsl:comment>");
    quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
    ASSERT_NE(x, nullptr);
    char* out = quorvel_xslt_apply_string(x, source);
    EXPECT_EQ(out, nullptr) << out;
    quorvel_free_string(out);
    EXPECT_NE(std::string(quorvel_last_error()).find("comment"), std::string::npos) << quorvel_last_error();
    quorvel_xslt_free(x);
    quorvel_document_free(source);
}

}  // namespace

namespace {

// Attribute values holding every kind of character a writer treats apart:
// TAB, LF and CR (attribute value normalisation turns them into spaces
// unless they are written as references), markup characters, both quotes,
// white space at the ends, non-ASCII (Latin-1, windows-1252 only, neither),
// astral, C1 controls, line separators, private use and U+FFFD.
struct attribute_case {
    const char* name;
    const char* value;
};
const attribute_case kAttributeValues[] = {
    {"tab", "a\tb"},
    {"lf", "a\nb"},
    {"cr", "a\rb"},
    {"crlf", "\r\n"},
    {"tabs", "\t\t"},
    {"ends", "  spaced  out  "},
    {"lt", "<"},
    {"amp", "&amp;&#9;"},
    {"quot", "\"q\""},
    {"apos", "'a'"},
    {"gt", "]]>"},
    {"latin1", "caf\xC3\xA9 \xC3\xBF"},
    {"cp1252", "\xE2\x82\xAC\xE2\x80\x94"},
    {"other", "\xCE\xA9\xE4\xB8\xAD"},
    {"astral", "\xF0\x9D\x84\x9E\xF0\x9F\x98\x80"},
    {"c1", "\xC2\x80\xC2\x85\xC2\x9F"},
    {"separators", "\xE2\x80\xA8\xE2\x80\xA9"},
    {"private", "\xEE\x80\x80\xEF\xBF\xBD"},
    {"all", "\t\n\r <&\"'> \xC3\xA9\xE2\x82\xAC\xCE\xA9\xF0\x9D\x84\x9E\xC2\x85 x"},
};

// libxml2's reading of the root element's attributes of written text:
// name=value pairs in order, or "unreadable: ..." when it refuses the text.
std::string xml2_root_attributes(const std::string& text) {
    xmlDoc* d = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!d) return "unreadable: " + text;
    std::string out;
    for (xmlAttr* a = xmlDocGetRootElement(d)->properties; a; a = a->next) {
        xmlChar* v = xmlNodeGetContent(reinterpret_cast<xmlNode*>(a));
        out += std::string(reinterpret_cast<const char*>(a->name)) + "=[" + reinterpret_cast<const char*>(v) + "]\n";
        xmlFree(v);
    }
    xmlFreeDoc(d);
    return out;
}

std::string taken(char* text) {
    std::string s = text ? text : "(NULL)";
    quorvel_free_string(text);
    return s;
}

}  // namespace

// Each value written by every writer (document and element forms, plain and
// indented, each encoding the writer encodes, fn:serialize, XSLT output)
// reads back in libxml2 as it was set.
TEST(AttributeValueRoundTrip, EveryCharacterClassReadsBackInLibxml2) {
    quorvel_document* doc = quorvel_document_create();
    ASSERT_NE(doc, nullptr);
    quorvel_element* root = quorvel_element_create(doc, "r");
    ASSERT_EQ(quorvel_document_set_root(doc, root), QUORVEL_OK);
    std::string expected;
    for (const attribute_case& c : kAttributeValues) {
        ASSERT_EQ(quorvel_element_set_attribute(root, c.name, c.value), QUORVEL_OK) << c.name;
        expected += std::string(c.name) + "=[" + c.value + "]\n";
    }
    quorvel_element* child = quorvel_element_create(doc, "c");
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(quorvel_element_append_child(root, quorvel_element_as_node(child)), QUORVEL_OK);

    std::vector<std::pair<std::string, std::string>> outputs;
    for (const char* encoding : {"UTF-8", "US-ASCII", "ISO-8859-1", "windows-1252"})
        for (int indent : {0, 2}) {
            quorvel_serialize_options o{indent, 1, encoding};
            outputs.push_back({std::string("document ") + encoding + " indent " + std::to_string(indent),
                               taken(quorvel_document_serialize(doc, &o))});
        }
    for (int indent : {0, 2}) {
        quorvel_serialize_options o{indent, 0, nullptr};
        outputs.push_back({"element indent " + std::to_string(indent), taken(quorvel_element_serialize(root, &o))});
    }
    quorvel_xpath_result* r = quorvel_xpath_eval(doc, nullptr, "serialize(/r)");
    ASSERT_NE(r, nullptr) << quorvel_document_last_error(doc);
    outputs.push_back({"fn:serialize", taken(quorvel_xpath_result_string(r))});
    quorvel_xpath_result_free(r);
    for (const char* encoding : {"UTF-8", "US-ASCII", "ISO-8859-1"}) {
        std::string stylesheet =
            std::string("<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                        "<xsl:output method='xml' encoding='") +
            encoding + "'/><xsl:template match='/'><xsl:copy-of select='.'/></xsl:template></xsl:stylesheet>";
        quorvel_xslt* x = quorvel_xslt_parse(stylesheet.data(), stylesheet.size());
        ASSERT_NE(x, nullptr) << quorvel_last_error();
        outputs.push_back({std::string("XSLT ") + encoding, taken(quorvel_xslt_apply_string(x, doc))});
        quorvel_xslt_free(x);
    }

    for (const auto& [how, text] : outputs) {
        SCOPED_TRACE(how);
        EXPECT_EQ(xml2_root_attributes(text), expected) << text;
        // Our own parser reads the same values back.
        int status = 0;
        quorvel_document* again = quorvel_parse_string_with_encoding(text.data(), text.size(), &status);
        ASSERT_NE(again, nullptr) << quorvel_last_error() << "\n" << text;
        std::string ours;
        quorvel_element* e = quorvel_document_root(again);
        for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a))
            ours += std::string(quorvel_attribute_get_name(a)) + "=[" + quorvel_attribute_get_value(e, a) + "]\n";
        EXPECT_EQ(ours, expected) << text;
        quorvel_document_free(again);
    }
    quorvel_document_free(doc);
}
