// A reference to an entity nothing the parser read declares (a DOCTYPE
// naming an external subset may declare it) is kept as written, in text as
// a reference node and in an attribute value as the reference's text. Every
// writer puts it back as the reference it was, while '&' from "&amp;", a
// character reference or an entity's text is escaped as ever, so that a
// round trip gives the document back. Strict mode keeps well-written
// references as they are.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "quorvel.h"

namespace kept_reference {

std::string last_error() { return quorvel_last_error() ? quorvel_last_error() : ""; }

quorvel_document* parse(const std::string& xml, int strict) {
    CParseOptions options{0, strict, 0, 0};
    int status = 0;
    quorvel_document* doc = quorvel_parse_string_ex(xml.data(), xml.size(), &options, &status);
    return status == 0 ? doc : nullptr;
}

std::string take(char* text) {
    std::string s = text ? text : "(null: " + last_error() + ")";
    quorvel_free_string(text);
    return s;
}

const char kExternal[] = "<!DOCTYPE p SYSTEM \"x.dtd\">";

struct attribute_case {
    const char* what;
    const char* tag;      // the element as written, after kExternal
    const char* written;  // its start tag as every XML writer gives it back
    const char* canonical;  // what canonical XML gives for the attributes
    const char* name;     // an attribute ...
    const char* value;    // ... and the value the document gives for it
};

const attribute_case kAttributeCases[] = {
    {"one reference", "<p title=\"a&copy;b\"/>", "<p title=\"a&copy;b\"", "title=\"a&copy;b\"", "title", "a&copy;b"},
    {"reference alone", "<p t='&nbsp;'/>", "<p t=\"&nbsp;\"", "t=\"&nbsp;\"", "t", "&nbsp;"},
    {"two in a row", "<p t=\"&a;&b.c-d;\"/>", "<p t=\"&a;&b.c-d;\"", "t=\"&a;&b.c-d;\"", "t", "&a;&b.c-d;"},
    {"next to an escaped ampersand", "<p t=\"&copy; &amp;x; &#38;y; &lt;&gt;\"/>",
     "<p t=\"&copy; &amp;x; &amp;y; &lt;&gt;\"", "t=\"&copy; &amp;x; &amp;y; &lt;>\"", "t", "&copy; &x; &y; <>"},
    {"with white space and character references", "<p t=\"a&#10;&copy;\tb&#9;\"/>",
     "<p t=\"a&#10;&copy; b&#9;\"", "t=\"a&#xA;&copy; b&#x9;\"", "t", "a\n&copy; b\t"},
    {"with quotes", "<p t='\"&q;\"'/>", "<p t=\"&quot;&q;&quot;\"", "t=\"&quot;&q;&quot;\"", "t", "\"&q;\""},
    {"non-ASCII name", "<p t=\"&\xC3\xA9t\xC3\xA9;\"/>", "<p t=\"&\xC3\xA9t\xC3\xA9;\"", "t=\"&\xC3\xA9t\xC3\xA9;\"", "t",
     "&\xC3\xA9t\xC3\xA9;"},
    {"prefixed attribute", "<p xmlns:x=\"urn:x\" x:t=\"[&copy;]\"/>", "x:t=\"[&copy;]\"", "x:t=\"[&copy;]\"", "x:t",
     "[&copy;]"},
    {"among plain attributes", "<p a=\"1\" t=\"&copy;\" b=\"&amp;\"/>", "<p a=\"1\" t=\"&copy;\" b=\"&amp;\"",
     "a=\"1\" b=\"&amp;\" t=\"&copy;\"", "t", "&copy;"},
};

// Every way out: document forms (plain walk, indented, general walk),
// the element form, canonical XML inclusive and exclusive.
std::vector<std::pair<const char*, std::string>> every_writing(quorvel_document* doc) {
    quorvel_serialize_options indented{2, 0, nullptr};
    quorvel_serialize_ext_options laid_out{};
    laid_out.indent_text = 1;
    quorvel_element* root = quorvel_document_root(doc);
    return {
        {"document", take(quorvel_document_serialize(doc, nullptr))},
        {"document indented", take(quorvel_document_serialize(doc, &indented))},
        {"document laid out", take(quorvel_document_serialize_ext(doc, &indented, &laid_out))},
        {"element", take(quorvel_element_serialize(root, nullptr))},
        {"canonical", take(quorvel_c14n_canonicalize(doc))},
        {"canonical exclusive", take(quorvel_c14n_canonicalize_ex(doc, nullptr, 1, nullptr, 1))},
    };
}

TEST(KeptReferences, AttributeValuesWriteTheReferenceBack) {
    for (const attribute_case& k : kAttributeCases) {
        SCOPED_TRACE(k.what);
        for (int strict : {0, 1}) {
            SCOPED_TRACE(strict ? "strict" : "lenient");
            std::string xml = std::string(kExternal) + k.tag;
            quorvel_document* doc = parse(xml, strict);
            ASSERT_NE(doc, nullptr) << last_error();
            quorvel_element* root = quorvel_document_root(doc);
            // The value the document gives has no escape made up.
            const char* value = quorvel_element_attribute(root, k.name);
            ASSERT_NE(value, nullptr);
            EXPECT_STREQ(value, k.value);
            for (auto& [way, text] : every_writing(doc)) {
                SCOPED_TRACE(way);
                const bool canonical = std::strncmp(way, "canonical", 9) == 0;
                EXPECT_NE(text.find(canonical ? k.canonical : k.written), std::string::npos) << text;
            }
            // A round trip gives the same document text again.
            std::string first = take(quorvel_document_serialize(doc, nullptr));
            quorvel_document* again = parse(first, strict);
            ASSERT_NE(again, nullptr) << first << "\n" << last_error();
            EXPECT_STREQ(quorvel_element_attribute(quorvel_document_root(again), k.name), k.value);
            EXPECT_EQ(take(quorvel_document_serialize(again, nullptr)), first);
            quorvel_document_free(again);
            quorvel_document_free(doc);
        }
    }
}

// Deeper elements, and several elements in one document.
TEST(KeptReferences, EveryElementOfTheDocument) {
    std::string xml = std::string(kExternal) +
                      "<p a=\"&x;\"><q><r b=\"1&y;2\">t&z;</r></q><s c=\"&amp;w;\" d=\"&v;\"/></p>";
    quorvel_document* doc = parse(xml, 0);
    ASSERT_NE(doc, nullptr) << last_error();
    EXPECT_EQ(take(quorvel_document_serialize(doc, nullptr)), xml);
    quorvel_free_string(nullptr);
    quorvel_element* q = quorvel_element_first_child(quorvel_document_root(doc), nullptr);
    EXPECT_EQ(take(quorvel_element_serialize(q, nullptr)), "<q><r b=\"1&y;2\">t&z;</r></q>");
    quorvel_document_free(doc);
}

// The default parser keeps an undeclared reference without any DOCTYPE too
// (strict mode refuses such a document): written back, and canonical XML
// of canonical XML, give the same text again.
TEST(KeptReferences, DocumentsWithoutADoctypeKeepThemToo) {
    const char* xml = "<p a=\"x&copy;y\" b=\"&amp;g&amp5;&lt;\"><q c=\"&r;\">t&z;</q></p>";
    quorvel_document* doc = parse(xml, 0);
    ASSERT_NE(doc, nullptr) << last_error();
    EXPECT_STREQ(quorvel_element_attribute(quorvel_document_root(doc), "a"), "x&copy;y");
    EXPECT_EQ(take(quorvel_document_serialize(doc, nullptr)), xml);
    for (auto& [way, text] : every_writing(doc)) {
        if (std::strncmp(way, "canonical", 9) != 0) continue;
        SCOPED_TRACE(way);
        EXPECT_NE(text.find("a=\"x&copy;y\""), std::string::npos) << text;
        quorvel_document* again = parse(text, 0);
        ASSERT_NE(again, nullptr) << text;
        bool found = false;
        for (auto& [way2, text2] : every_writing(again)) {
            if (std::strcmp(way2, way) != 0) continue;
            found = true;
            EXPECT_EQ(text2, text);
        }
        EXPECT_TRUE(found);
        quorvel_document_free(again);
    }
    quorvel_document_free(doc);
    EXPECT_EQ(parse(xml, 1), nullptr);
}

// A value set anew through the tree API is the caller's text: its '&' is
// escaped, whatever the parser read before.
TEST(KeptReferences, ValuesSetAnewAreEscaped) {
    std::string xml = std::string(kExternal) + "<p title=\"a&copy;b\" u=\"&copy;\"/>";
    quorvel_document* doc = parse(xml, 0);
    ASSERT_NE(doc, nullptr);
    quorvel_element* root = quorvel_document_root(doc);
    ASSERT_EQ(quorvel_element_set_attribute(root, "title", "x&copy;"), QUORVEL_OK);
    ASSERT_EQ(quorvel_element_set_attribute(root, "v", "&copy;"), QUORVEL_OK);
    std::string text = take(quorvel_document_serialize(doc, nullptr));
    EXPECT_NE(text.find("title=\"x&amp;copy;\""), std::string::npos) << text;
    EXPECT_NE(text.find("u=\"&copy;\""), std::string::npos) << text;
    EXPECT_NE(text.find("v=\"&amp;copy;\""), std::string::npos) << text;
    quorvel_document_free(doc);
    // A tree built through the API has no kept reference at all.
    quorvel_document* built = quorvel_document_create();
    quorvel_element* p = quorvel_element_create(built, "p");
    quorvel_document_set_root(built, p);
    quorvel_element_set_attribute(p, "t", "&copy;");
    EXPECT_EQ(take(quorvel_document_serialize(built, nullptr)), "<p t=\"&amp;copy;\"/>");
    quorvel_document_free(built);
}

// Well-written references stay as written on the round trip, in strict and
// lenient mode, with or without a DOCTYPE: "&amp;x;" is text, never a
// reference to x.
TEST(KeptReferences, EscapedAmpersandsStayEscaped) {
    const char* bodies[] = {
        "<p t=\"&amp;x;\">&amp;y;</p>",
        "<p t=\"&amp;amp;&amp;lt;\">&amp;amp;&amp;#38;</p>",
        "<p t=\"&#38;copy;\">&#38;copy;<q>&amp;copy;</q></p>",
        "<p t=\"a &amp;b; c\"><![CDATA[&d;]]></p>",
    };
    const char* expected[] = {
        "<p t=\"&amp;x;\">&amp;y;</p>",
        "<p t=\"&amp;amp;&amp;lt;\">&amp;amp;&amp;#38;</p>",
        "<p t=\"&amp;copy;\">&amp;copy;<q>&amp;copy;</q></p>",
        "<p t=\"a &amp;b; c\"><![CDATA[&d;]]></p>",
    };
    for (size_t i = 0; i < sizeof bodies / sizeof bodies[0]; i++) {
        for (const char* prolog : {"", kExternal, "<!DOCTYPE p [<!ENTITY e 'E'>]>"}) {
            for (int strict : {0, 1}) {
                SCOPED_TRACE(std::string(prolog) + bodies[i] + (strict ? " strict" : " lenient"));
                quorvel_document* doc = parse(std::string(prolog) + bodies[i], strict);
                ASSERT_NE(doc, nullptr) << last_error();
                std::string text = take(quorvel_element_serialize(quorvel_document_root(doc), nullptr));
                EXPECT_EQ(text, expected[i]);
                std::string canonical = take(quorvel_c14n_canonicalize(doc));
                EXPECT_EQ(canonical.find("&copy;"), std::string::npos) << canonical;
                EXPECT_EQ(canonical.find("&x;"), std::string::npos) << canonical;
                quorvel_document_free(doc);
            }
        }
    }
}

}  // namespace kept_reference
