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
#include <vector>

#include "output/output.h"
#include "quorvel.h"
#include "support/fast_mode.h"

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

// The writers tell a kept reference from an escaped '&' by reading the
// start tag again as written: that must find every attribute whatever the
// element is called. The default parser reads a local part beginning with
// a digit, '-' or '.', a name with two colons and an unbound prefix; the
// reference may stand anywhere in a value of any length (long ones take the
// parser's wide scanning), with or without a DOCTYPE, on every road of the
// document parser. Written, read again and written again, the text stays.
TEST(KeptReferences, RoundTripsAreStableWhateverTheElementName) {
    const char* const names[] = {"e",   "p:q",   "z333:333333", "p:3",   "p:-x",
                                 "p:.x", "a:b:3", "p:\xC3\xA9t\xC3\xA9", "p:3\xC3\xA9", "p333:_9"};
    struct value_case {
        std::string written;  // as written, and as every writing gives it back
        std::string value;    // what the document gives for it
    };
    const std::string wide(300, '3');
    const std::string wider(5000, 'x');
    const value_case values[] = {
        {"&e;", "&e;"},
        {"v&e;", "v&e;"},
        {"&e;v", "&e;v"},
        {"a&e;b", "a&e;b"},
        {"&e;&f;", "&e;&f;"},
        {"&e; &amp; &f;&lt;", "&e; & &f;<"},
        {", declaredAT&lt;?TLIST " + wide + "&e;", ", declaredAT<?TLIST " + wide + "&e;"},
        {"&e;" + wider + "&f;" + wide + "&g.h-i;", "&e;" + wider + "&f;" + wide + "&g.h-i;"},
    };
    // Before the attribute: nothing, another attribute, a declaration, or
    // white space other than a single space.
    const char* const before[] = {" ", " b=\"1\" ", " xmlns:p=\"urn:p\" ", "\n\t"};
    // The roads: the copy parse, its in-place form, the fast path forced on
    // and off, and a parse keeping no positions.
    enum road { copy, in_place, fast, general, no_positions };
    for (const char* name : names) {
        for (const char* prolog : {"", "external", "internal"}) {
            for (const value_case& v : values) {
                for (const char* b : before) {
                    std::string doctype;
                    if (std::strcmp(prolog, "external") == 0)
                        doctype = std::string("<!DOCTYPE ") + name + " SYSTEM \"x.dtd\">";
                    else if (std::strcmp(prolog, "internal") == 0)
                        doctype = std::string("<!DOCTYPE ") + name + " [<!ENTITY d \"D\">]>";
                    const std::string tag = std::string("<") + name + b + "a=\"" + v.written + "\"";
                    const std::string xml = doctype + tag + "/>";
                    const std::string expected = std::string("a=\"") + v.written + "\"/>";
                    for (road r : {copy, in_place, fast, general, no_positions}) {
                        SCOPED_TRACE(xml.substr(0, 160) + " road " + std::to_string(r));
                        // An in-place parse reads from its buffer until the document is freed.
                        std::vector<std::vector<char>> buffers;
                        auto read = [r, &buffers](const std::string& text) -> quorvel_document* {
                            int status = 0;
                            if (r == in_place) {
                                buffers.emplace_back(text.begin(), text.end());
                                buffers.back().push_back('\0');
                                return quorvel_parse_string_inplace(buffers.back().data(), text.size(), &status);
                            }
                            fast_mode forced(r == fast ? 1 : r == general ? 0 : -1);
                            int flags = r == no_positions ? QUORVEL_PARSE_NO_POSITIONS : 0;
                            return quorvel_parse_string_flags(text.data(), text.size(), flags, &status);
                        };
                        quorvel_document* doc = read(xml);
                        ASSERT_NE(doc, nullptr) << last_error();
                        EXPECT_EQ(std::string(quorvel_element_attribute(quorvel_document_root(doc), "a")), v.value);
                        std::string first = take(quorvel_document_serialize(doc, nullptr));
                        EXPECT_NE(first.find(expected), std::string::npos) << first.substr(0, 400);
                        quorvel_document* again = read(first);
                        ASSERT_NE(again, nullptr) << last_error();
                        EXPECT_EQ(take(quorvel_document_serialize(again, nullptr)), first);
                        EXPECT_EQ(take(quorvel_c14n_canonicalize(again)), take(quorvel_c14n_canonicalize(doc)));
                        quorvel_document_free(again);
                        quorvel_document_free(doc);
                    }
                }
            }
        }
    }
}

// Writing a document with twice the references does about twice the work,
// counted by the writers' own counter of what they read to find kept
// references: in text and in attribute values, one value holding them all
// or one attribute for each (canonical XML writes those in another order
// than the start tag), the entity declared or not, every way out.
TEST(KeptReferences, WritingWorkGrowsWithTheReferences) {
    struct form {
        const char* what;
        const char* prolog;
        int layout;  // 0 text, 1 one value, 2 one attribute each
    };
    const form forms[] = {
        {"kept, in text", "<!DOCTYPE r SYSTEM \"r.dtd\">", 0},
        {"kept, one value", "<!DOCTYPE r SYSTEM \"r.dtd\">", 1},
        {"kept, one attribute each", "<!DOCTYPE r SYSTEM \"r.dtd\">", 2},
        {"kept without a DOCTYPE, one attribute each", "", 2},
        {"declared, in text", "<!DOCTYPE r [<!ENTITY e \"v\">]>", 0},
        {"declared, one value", "<!DOCTYPE r [<!ENTITY e \"v\">]>", 1},
        {"declared, one attribute each", "<!DOCTYPE r [<!ENTITY e \"v\">]>", 2},
    };
    for (const form& f : forms) {
        SCOPED_TRACE(f.what);
        uint64_t work[2] = {0, 0};
        for (int k = 0; k < 2; k++) {
            const int n = 10000 * (k + 1);
            std::string xml = f.prolog;
            if (f.layout == 0) {
                xml += "<r>";
                for (int i = 0; i < n; i++) xml += "a&e;";
                xml += "</r>";
            } else if (f.layout == 1) {
                xml += "<r a=\"";
                for (int i = 0; i < n; i++) xml += "a&e;";
                xml += "\"/>";
            } else {
                xml += "<r";
                for (int i = 0; i < n; i++) xml += " a" + std::to_string(i) + "=\"&e;\"";
                xml += "/>";
            }
            quorvel_document* doc = parse(xml, 0);
            ASSERT_NE(doc, nullptr) << last_error();
            const bool kept = std::strstr(f.prolog, "ENTITY") == nullptr;
            const uint64_t before = ser_kept_reference_steps;
            for (auto& [way, text] : every_writing(doc)) {
                SCOPED_TRACE(way);
                const bool canonical = std::strncmp(way, "canonical", 9) == 0;
                const char* expected = !kept ? "=\"v\"" : f.layout == 0 ? "a&e;a&e;" : "=\"&e;";
                if (f.layout == 0 && !kept) expected = "avavav";
                if (f.layout == 1) expected = kept ? "a&e;a&e;" : "avav";
                if (f.layout == 2 && canonical) expected = kept ? " a9999=\"&e;\"" : " a9999=\"v\"";
                // Indented, text around reference nodes is laid out on lines.
                const bool laid_out = std::strstr(way, "indented") || std::strstr(way, "laid out");
                if (f.layout == 0 && kept && laid_out) expected = "&e;";
                EXPECT_NE(text.find(expected), std::string::npos) << text.substr(0, 200);
            }
            work[k] = ser_kept_reference_steps - before;
            quorvel_document_free(doc);
        }
        EXPECT_LE(work[1], 2 * work[0] + 2 * work[0] / 10 + 64) << work[0] << " then " << work[1];
    }
}

}  // namespace kept_reference
