// Internal entities whose replacement text holds markup: parsed as content
// where they are referenced (elements, nesting, namespaces in scope at the
// reference, texts joined across the boundary), refused where their content
// is not well-formed on its own, and never markup in attribute values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dom/dom.h"
#include "parser/tree_dump.h"
#include "quorvel.h"
#include "support/parse_error.h"

namespace {

using test_support::dump;

struct parsed {
    quorvel_document* doc = nullptr;
    int status = 0;
    explicit parsed(const std::string& text, int flags = 0) {
        doc = quorvel_parse_string_flags(text.data(), text.size(), flags, &status);
    }
    ~parsed() { quorvel_document_free(doc); }
    parsed(const parsed&) = delete;
    parsed& operator=(const parsed&) = delete;
};

struct content_case {
    const char* name;
    const char* subset;  // the internal subset
    const char* body;    // the root element
    const char* tree;    // the dump of the parsed document
};

TEST(EntityContent, MarkupInReplacementTextBuildsNodes) {
    const content_case cases[] = {
        {"element then text", "<!ENTITY cmd '<command>tool</command>'>", "<r>&cmd; runs</r>",
         "<r><command>\"tool\"</>\" runs\"</>"},
        {"text around joins the entity's texts", "<!ENTITY e 'a<b/>c'>", "<r>x &e; y</r>",
         "<r>\"x a\"<b></>\"c y\"</>"},
        {"a second entity, twice", "<!ENTITY p '<p/>'><!ENTITY q \"<q k='v'>&amp;</q>\">",
         "<r>&p;&q;-&p;</r>", "<r><p></><q k=[v]>\"&\"</>\"-\"<p></></>"},
        {"nested: an entity referencing one with markup", "<!ENTITY in '<i>x</i>'><!ENTITY out 'o &in; o'>",
         "<r>[&out;]</r>", "<r>\"[o \"<i>\"x\"</>\" o]\"</>"},
        {"nested three deep inside elements", "<!ENTITY a '<a>&b;</a>'><!ENTITY b '<b>&c;</b>'><!ENTITY c 'C'>",
         "<r><s>&a;</s></r>", "<r><s><a><b>\"C\"</></></></>"},
        {"markup written as a character reference", "<!ENTITY e '&#60;x/>'>", "<r>&e;</r>", "<r><x></></>"},
        {"an escaped '<' is text", "<!ENTITY lt2 '&#38;#60;'><!ENTITY amp2 '&#38;amp;'>", "<r>&lt2;x&amp2;</r>",
         "<r>\"<x&\"</>"},
        {"comment, PI and CDATA", "<!ENTITY e '<!--c--><?t d?><![CDATA[<z>]]>'>", "<r>&e;</r>",
         "<r><!--c--><?t|d?><![<z>]]></>"},
        {"an element spanning texts and entities", "<!ENTITY w '<w>1&v;2</w>'><!ENTITY v '<v/>'>",
         "<r>&w;&w;</r>", "<r><w>\"1\"<v></>\"2\"</><w>\"1\"<v></>\"2\"</></>"},
        {"the same text without a DTD entity stays as it was", "<!ENTITY t 'plain'>", "<r>a&t;b</r>",
         "<r>\"aplainb\"</>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string doc = std::string("<!DOCTYPE r [") + c.subset + "]>" + c.body;
        parsed p(doc);
        ASSERT_NE(p.doc, nullptr) << quorvel_last_error();
        EXPECT_EQ(dump(p.doc), c.tree);
    }
}

// One text run holding from one to many references to entities holding
// markup among references to entities of text, character references,
// predefined entities and a reference to an undeclared entity (kept as
// written, the external subset may declare it): each entity's content in
// its place, whether the run is read for its references once or, past the
// references noted on the first reading, again.
TEST(EntityContent, ManyMarkupReferencesInOneRun) {
    const char* head =
        "<!DOCTYPE r SYSTEM 'none.dtd' [<!ENTITY em '<em>x</em>'><!ENTITY co 'C&amp;o'>"
        "<!ENTITY n '<n>&co;<em>y</em></n>'>]>";
    const struct {
        const char* piece;
        const char* tree;  // what the piece gives in the dump
    } pieces[] = {
        {"&em;", "<em>\"x\"</>"},
        {"a&co;", "\"aC&o\""},
        {"&#65;&lt;&n;", "\"A<\"<n>\"C&o\"<em>\"y\"</></>"},
        {"&zz;", "&zz;"},
    };
    for (int references : {1, 2, 15, 16, 17, 40}) {
        for (bool undeclared : {false, true}) {
            SCOPED_TRACE(testing::Message() << references << " references" << (undeclared ? ", one undeclared" : ""));
            std::string body = "<r>", tree = "<r>";
            bool text_open = false;
            for (int i = 0; i < references; i++) {
                for (int k = 0; k < 3; k++) {
                    if (k == 2 && (!undeclared || i != references / 2)) continue;
                    const auto& p = pieces[k == 0 ? (i % 2 ? 2 : 0) : k == 1 ? 1 : 3];
                    body += p.piece;
                    std::string t = p.tree;
                    // Adjacent texts are one node.
                    if (text_open && t[0] == '"') t.erase(0, 1), tree.pop_back();
                    tree += t;
                    text_open = t.back() == '"';
                }
            }
            body += "</r>";
            tree += "</>";
            parsed p(std::string(head) + body);
            ASSERT_NE(p.doc, nullptr) << quorvel_last_error();
            EXPECT_EQ(dump(p.doc), tree);
        }
    }
}

// The elements of an entity take the namespaces in scope at the reference,
// and declare their own.
TEST(EntityContent, NamespacesAtTheReference) {
    parsed p(
        "<!DOCTYPE r [<!ENTITY e '<p:x><y xmlns=\"urn:d\"/></p:x><z/>'>]>"
        "<r xmlns:p='urn:p' xmlns='urn:r'><in xmlns:p='urn:q'>&e;</in>&e;</r>");
    ASSERT_NE(p.doc, nullptr) << quorvel_last_error();
    quorvel_element* root = quorvel_document_root(p.doc);
    const char* expected[][3] = {
        {"x", "urn:q", "urn:d"},  // the inner p binding wins
        {"x", "urn:p", "urn:d"},
    };
    quorvel_element* in = quorvel_element_first_child_any(root);
    ASSERT_NE(in, nullptr);
    quorvel_element* holders[] = {in, root};
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        quorvel_element* x = quorvel_element_first_child_any(holders[i]);
        if (i == 1) x = quorvel_element_next_sibling_any(in);
        ASSERT_NE(x, nullptr);
        EXPECT_STREQ(quorvel_element_name(x), expected[i][0]);
        EXPECT_STREQ(quorvel_namespace_uri(quorvel_element_namespace(x)), expected[i][1]);
        quorvel_element* y = quorvel_element_first_child_any(x);
        ASSERT_NE(y, nullptr);
        EXPECT_STREQ(quorvel_namespace_uri(quorvel_element_namespace(y)), expected[i][2]);
        quorvel_element* z = quorvel_element_next_sibling_any(x);
        ASSERT_NE(z, nullptr);
        EXPECT_STREQ(quorvel_namespace_uri(quorvel_element_namespace(z)), "urn:r");
    }
}

struct refusal_case {
    const char* name;
    const char* subset;
    const char* body;
    const char* cause;  // part of the message
};

TEST(EntityContent, RefusedWithACause) {
    const refusal_case cases[] = {
        {"an element left open", "<!ENTITY e '<a>'>", "<r>&e;</a></r>",
         "in the replacement text of entity 'e': element <a> is not closed"},
        {"an end tag of an element opened outside", "<!ENTITY e '</r>'>", "<r>&e;</r>",
         "in the replacement text of entity 'e': end tag closes an element opened outside the entity"},
        {"a stray '<'", "<!ENTITY e 'a < b'>", "<r>&e;</r>", "in the replacement text of entity 'e': '<' not followed"},
        {"malformed inside a nested entity", "<!ENTITY o 'x&i;'><!ENTITY i '<b></c>'>", "<r>&o;</r>",
         "in the replacement text of entity 'i': Opening and ending tag mismatch"},
        {"recursion through markup", "<!ENTITY a '<x>&b;</x>'><!ENTITY b '<y>&a;</y>'>", "<r>&a;</r>",
         "recursive reference to entity 'a'"},
        {"'<' through an entity in an attribute", "<!ENTITY e '<b/>'>", "<r at='&e;'/>",
         "'<' in an attribute value: the replacement text of entity 'e' holds markup"},
        {"'<' by a character reference in an attribute", "<!ENTITY e 'x&#60;y'>", "<r at='&e;'/>",
         "the replacement text of entity 'e' holds markup"},
        {"'<' two entities down in an attribute", "<!ENTITY o '1&i;2'><!ENTITY i 'a<b'>", "<r at='&o;'/>",
         "the replacement text of entity 'i' holds markup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string doc = std::string("<!DOCTYPE r [") + c.subset + "]>" + c.body;
        parsed p(doc);
        EXPECT_EQ(p.doc, nullptr) << dump(p.doc);
        EXPECT_NE(parse_error_head().find(c.cause), std::string::npos) << parse_error_head();
    }
}

// In attribute values an entity is text: its references expand, an escaped
// '<' is a character.
TEST(EntityContent, AttributeValuesTakeTheReplacementText) {
    parsed p(
        "<!DOCTYPE r [<!ENTITY lt2 '&#38;#60;'><!ENTITY co 'Example &#38;amp; Co'><!ENTITY n 'n&co;n'>]>"
        "<r a='&lt2;b' c='&co;' d='&n;'/>");
    ASSERT_NE(p.doc, nullptr) << quorvel_last_error();
    EXPECT_EQ(dump(p.doc), "<r a=[<b] c=[Example & Co] d=[nExample & Con]></>");
}

// The error names the line and column of the reference in the document.
TEST(EntityContent, ErrorAtTheReference) {
    parsed p("<!DOCTYPE r [<!ENTITY e '<a>'>]>\n<r>\n  x&e;</r>");
    EXPECT_EQ(p.doc, nullptr);
    std::string message = quorvel_last_error() ? quorvel_last_error() : "";
    EXPECT_NE(message.find("(line 3, column 4)"), std::string::npos) << message;
}

// Inclusion is booked against the expansion allowance: a bomb of markup
// entities is refused, not built.
TEST(EntityContent, MarkupBombRefused) {
    std::string subset = "<!ENTITY l0 '<x>lol</x>'>";
    for (int i = 1; i < 10; i++) {
        std::string ref = "&l" + std::to_string(i - 1) + ";";
        subset += "<!ENTITY l" + std::to_string(i) + " '";
        for (int k = 0; k < 10; k++) subset += ref;
        subset += "'>";
    }
    parsed p("<!DOCTYPE d [" + subset + "]><d>&l9;</d>");
    EXPECT_EQ(p.doc, nullptr);
    EXPECT_NE(parse_error_head().find("exceeds the size limit"), std::string::npos) << parse_error_head();
}

// A schema sees the elements an entity brings.
TEST(EntityContent, ValidatorsSeeTheElements) {
    const char* text_only = "<element name='r' xmlns='http://relaxng.org/ns/structure/1.0'><text/></element>";
    int status = 0;
    quorvel_rng* rng = quorvel_rng_parse(text_only, std::strlen(text_only), &status);
    ASSERT_NE(rng, nullptr);
    const char* xsd_text =
        "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
        "<xs:element name='r'><xs:complexType><xs:sequence><xs:element name='c' type='xs:string'/>"
        "</xs:sequence></xs:complexType></xs:element></xs:schema>";
    quorvel_xsd* xsd = quorvel_xsd_compile(xsd_text, std::strlen(xsd_text), &status);
    ASSERT_NE(xsd, nullptr);
    parsed with_markup("<!DOCTYPE r [<!ENTITY e '<c>tool</c>'>]><r>&e;</r>");
    ASSERT_NE(with_markup.doc, nullptr);
    EXPECT_NE(quorvel_rng_validate(rng, with_markup.doc), 1);
    EXPECT_EQ(quorvel_xsd_validate(xsd, with_markup.doc), 1) << quorvel_xsd_error(xsd);
    parsed escaped("<!DOCTYPE r [<!ENTITY e '&#38;#60;c>tool&#38;#60;/c>'>]><r>&e;</r>");
    ASSERT_NE(escaped.doc, nullptr);
    EXPECT_EQ(quorvel_rng_validate(rng, escaped.doc), 1) << quorvel_rng_error(rng);
    EXPECT_NE(quorvel_xsd_validate(xsd, escaped.doc), 1);
    quorvel_xsd_free(xsd);
    quorvel_rng_free(rng);
}

}  // namespace
