// An internal entity referenced in content is parsed as content in every
// mode: markup in its replacement text that makes no node (a declaration,
// "<!>", an XML declaration) is not content, and the default mode refuses
// it as strict mode does, rather than dropping it or moving it to the
// document.
#include <gtest/gtest.h>

#include <memory>
#include <string>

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

}  // namespace
