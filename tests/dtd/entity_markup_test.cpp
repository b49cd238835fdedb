// An internal entity referenced in content is parsed as content in every
// mode: markup in its replacement text that makes no node (a declaration,
// "<!>", an XML declaration) is not content, and the default mode refuses
// it as strict mode does, rather than dropping it or moving it to the
// document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dtd/dtd.h"
#include "quorvel.h"
#include "support/parse_error.h"

namespace {

struct markup_doc_deleter {
    void operator()(quorvel_document* d) const { quorvel_document_free(d); }
};
using markup_doc_ptr = std::unique_ptr<quorvel_document, markup_doc_deleter>;

struct no_content_case {
    const char* name;
    const char* value;   // the value of entity c, quoted with '"'
    const char* entity;  // the entity the message names
    const char* cause;
};

const no_content_case kNoContent[] = {
    {"an empty declaration", "<!>", "c", "a markup declaration is not content"},
    {"an unknown keyword", "<!foo>", "c", "a markup declaration is not content"},
    {"an element declaration", "a<!ELEMENT x ANY>b", "c", "a markup declaration is not content"},
    {"an entity declaration", "<!ENTITY y 'z'>", "c", "a markup declaration is not content"},
    {"inside an element of the entity", "<e>t<!x></e>", "c", "a markup declaration is not content"},
    {"in an entity the entity refers to", "<e>&inner;</e>", "inner", "a markup declaration is not content"},
    {"an XML declaration", "<?xml version='1.0'?>", "c", "an XML declaration is not content"},
    {"an XML declaration after text", "t<?xml version='1.0' encoding='UTF-8'?>", "c", "an XML declaration is not content"},
};

std::string document_with(const char* value) {
    return std::string("<!DOCTYPE d [<!ENTITY inner '<!ATTLIST q r CDATA #IMPLIED>'><!ENTITY c \"") + value +
           "\">]><d>x&c;y</d>";
}

TEST(EntityMarkupContent, MarkupThatMakesNoNodeIsRefusedInEveryMode) {
    for (const no_content_case& c : kNoContent) {
        SCOPED_TRACE(c.name);
        std::string text = document_with(c.value);
        size_t at = text.find("&c;");
        for (int strict = 0; strict <= 1; strict++) {
            quorvel_set_strict_mode(strict);
            int status = 0;
            markup_doc_ptr doc(quorvel_parse_string(text.data(), text.size(), &status));
            quorvel_set_strict_mode(0);
            ASSERT_EQ(doc, nullptr) << strict;
            EXPECT_EQ(status, QUORVEL_ERR_PARSE);
            if (!strict) {
                EXPECT_EQ(parse_error_head(), "XML parse error at byte " + std::to_string(at) +
                                                  ": in the replacement text of entity '" + c.entity + "': " + c.cause);
            }
        }
        // Recovering, the markup is dropped with a diagnostic and the rest kept.
        int status = 0;
        markup_doc_ptr doc(quorvel_parse_string_flags(text.data(), text.size(), QUORVEL_PARSE_RECOVER, &status));
        ASSERT_NE(doc, nullptr) << quorvel_last_error();
        char* out = quorvel_document_serialize(doc.get(), nullptr);
        ASSERT_NE(out, nullptr);
        std::string serialized = out;
        quorvel_free_string(out);
        serialized = serialized.substr(serialized.find("]>"));
        EXPECT_NE(serialized.find("<d>x"), std::string::npos) << serialized;
        EXPECT_EQ(serialized.find("<?xml version='1.0'"), std::string::npos) << serialized;
    }
}

// Markup that makes nodes stays content: comments, CDATA sections and
// processing instructions (a target that merely starts with "xml"
// included), and declaration-like text inside them.
TEST(EntityMarkupContent, CommentsSectionsAndInstructionsStayContent) {
    const struct {
        const char* value;
        const char* body;
    } kFine[] = {
        {"a<!-- <!x> -->b", "<d>xa<!-- <!x> -->by</d>"},
        {"<![CDATA[<!x>]]>", "<d>x<![CDATA[<!x>]]>y</d>"},
        {"<?pi <!x>?>", "<d>x<?pi <!x>?>y</d>"},
        {"<?xml-stylesheet href='s'?>", "<d>x<?xml-stylesheet href='s'?>y</d>"},
        {"<e a='1'>t</e>", "<d>x<e a=\"1\">t</e>y</d>"},
    };
    for (const auto& c : kFine) {
        SCOPED_TRACE(c.value);
        std::string text = document_with(c.value);
        int status = 0;
        markup_doc_ptr doc(quorvel_parse_string(text.data(), text.size(), &status));
        ASSERT_NE(doc, nullptr) << quorvel_last_error();
        char* out = quorvel_document_serialize(doc.get(), nullptr);
        ASSERT_NE(out, nullptr);
        std::string serialized = out;
        quorvel_free_string(out);
        EXPECT_NE(serialized.find(c.body), std::string::npos) << serialized;
    }
}

// Whether an entity holds markup (or a character reference) through the
// entities it refers to is one answer however the questions come: every
// order of asking gives the same answers, whatever the reference graph's
// cycles and depth. (It decides whether a reference is parsed as content
// or taken as text.)
std::string chain(int length, const char* last) {
    std::string subset;
    for (int i = 1; i < length; i++)
        subset += "<!ENTITY A" + std::to_string(i) + " '&A" + std::to_string(i + 1) + ";'>";
    return subset + "<!ENTITY A" + std::to_string(length) + " '" + last + "'>";
}

TEST(EntityMarkupContent, HeldMarkupIsOneAnswerInAnyOrderOfQuestions) {
    struct held_case {
        const char* name;
        std::string subset;
        std::vector<std::string> asked;  // every order of these is tried
        std::vector<bool> markup, char_ref;
    };
    const held_case cases[] = {
        {"a cycle reaching markup past its first entity",
         "<!ENTITY C '<x/>'><!ENTITY A '&B;&C;'><!ENTITY B '&A;'>", {"A", "B", "C"}, {true, true, true},
         {false, false, false}},
        {"a cycle of three, markup behind the last", "<!ENTITY A '&B;'><!ENTITY B '&C;'><!ENTITY C '&A;&D;'><!ENTITY D '&#38;#60;d/>'>",
         {"A", "B", "C", "D"}, {false, false, false, false}, {true, true, true, true}},
        {"two cycles, one reaching the other", "<!ENTITY A '&B;'><!ENTITY B '&A;&C;'><!ENTITY C '&D;'><!ENTITY D '&C;<m/>'>",
         {"A", "B", "C", "D"}, {true, true, true, true}, {false, false, false, false}},
        {"a cycle holding nothing, beside one that holds", "<!ENTITY A '&B;x'><!ENTITY B '&A;'><!ENTITY C '&A;<m/>'>",
         {"A", "B", "C"}, {false, false, true}, {false, false, false}},
        {"an entity referring to itself", "<!ENTITY A 'a&A;&B;'><!ENTITY B '&#38;#65;'>", {"A", "B"},
         {false, false}, {true, true}},
        {"a chain longer than any expansion may nest", chain(70, "<b/>&#38;#66;"), {"A1", "A40", "A64", "A65", "A70"},
         {true, true, true, true, true}, {true, true, true, true, true}},
        {"a long chain holding neither", chain(200, "text"), {"A1", "A100", "A200"}, {false, false, false},
         {false, false, false}},
    };
    for (const held_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<size_t> order(c.asked.size());
        for (size_t i = 0; i < order.size(); i++) order[i] = i;
        do {
            for (int kind = 0; kind < 2; kind++) {
                quorvel_dtd* dtd = quorvel_dtd_parse(c.subset.data(), c.subset.size());
                ASSERT_NE(dtd, nullptr) << quorvel_last_error();
                for (size_t i : order) {
                    const std::string& name = c.asked[i];
                    auto* e = static_cast<quorvel_dtd_entity*>(quorvel_hash_table_get(dtd->entities, name.data(), name.size()));
                    ASSERT_NE(e, nullptr) << name;
                    if (kind == 0)
                        EXPECT_EQ(dtd_entity_holds_markup(dtd, e), c.markup[i]) << "markup of " << name;
                    else
                        EXPECT_EQ(dtd_entity_holds_char_ref(dtd, e), c.char_ref[i]) << "character reference of " << name;
                }
                quorvel_dtd_free(dtd);
            }
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

// The document shows it: an attribute default asked about the head of a
// long chain first, the entity near its end is still markup in content.
TEST(EntityMarkupContent, MarkupDeepInAChainIsFoundWhereverTheQuestionStarts) {
    for (int length : {10, 63, 64, 65, 100}) {
        SCOPED_TRACE(length);
        std::string subset = chain(length, "&Y;") + "<!ENTITY Y '<b/>'>";
        std::string with_default = "<!DOCTYPE r [" + subset + "<!ATTLIST r a CDATA '&A1;'>]><r>&A" +
                                   std::to_string(length) + ";</r>";
        int status = 0;
        markup_doc_ptr refused(quorvel_parse_string(with_default.data(), with_default.size(), &status));
        EXPECT_EQ(refused, nullptr);
        EXPECT_NE(std::string(quorvel_last_error()).find("'<' in the default value of attribute 'a'"), std::string::npos)
            << quorvel_last_error();
        std::string plain = "<!DOCTYPE r [" + subset + "]><r>&A" + std::to_string(length) + ";</r>";
        markup_doc_ptr doc(quorvel_parse_string(plain.data(), plain.size(), &status));
        ASSERT_NE(doc, nullptr) << quorvel_last_error();
        char* out = quorvel_document_serialize(doc.get(), nullptr);
        ASSERT_NE(out, nullptr);
        EXPECT_NE(std::string(out).find("<r><b/></r>"), std::string::npos) << out;
        quorvel_free_string(out);
    }
}

}  // namespace
