// An attribute value is normalised with its entities: the TAB, LF and CR
// an entity's replacement text holds (written literally or as a character
// reference in the entity's value) become spaces as the value's own do,
// while a character reference written in the value itself, or left in a
// replacement text, gives its character unchanged.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "quorvel.h"

namespace {

struct attribute_doc_deleter {
    void operator()(quorvel_document* d) const { quorvel_document_free(d); }
};
using attribute_doc_ptr = std::unique_ptr<quorvel_document, attribute_doc_deleter>;

struct white_case {
    const char* name;
    const char* subset;
    const char* value;     // the attribute as written, in single quotes
    const char* expected;  // the stored value
};

const white_case kWhite[] = {
    {"a line feed by reference in the value", "<!ENTITY e 'a&#10;b'>", "&e;", "a b"},
    {"a literal line feed", "<!ENTITY e 'a\nb'>", "&e;", "a b"},
    {"a tab and a carriage return", "<!ENTITY e 'a&#9;b&#13;c\td'>", "&e;", "a b c d"},
    {"around other text", "<!ENTITY e '&#10;'>", "x&e;y&e;", "x y "},
    {"the value's own reference stays", "<!ENTITY e 'a&#10;b'>", "&e;&#10;&#9;&e;", "a b\n\ta b"},
    {"a reference left in the replacement text stays", "<!ENTITY e 'a&#38;#10;b&#38;#9;c'>", "&e;", "a\nb\tc"},
    {"nested entities", "<!ENTITY e 'a&#10;b'><!ENTITY f '[&e;&#10;&#38;#10;]'>", "&f;", "[a b \n]"},
    {"three times over", "<!ENTITY e 'a&#10;b'>", "&e;&e;&e;", "a ba ba b"},
    {"with a predefined entity", "<!ENTITY e '&amp;&#10;&lt;'>", "&e;", "& <"},
};

TEST(AttributeEntities, WhiteSpaceOfReplacementTextsBecomesSpaces) {
    for (const white_case& c : kWhite) {
        SCOPED_TRACE(c.name);
        std::string text = std::string("<!DOCTYPE d [") + c.subset + "]><d a='" + c.value + "'>&e;</d>";
        for (int flags : {0, int(QUORVEL_PARSE_DTD_DEFAULTS)}) {
            int status = 0;
            attribute_doc_ptr doc(quorvel_parse_string_flags(text.data(), text.size(), flags, &status));
            ASSERT_NE(doc, nullptr) << quorvel_last_error();
            const char* got = quorvel_element_attribute(quorvel_document_root(doc.get()), "a");
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(std::string(got), c.expected);
        }
    }
    // In content the replacement text keeps its line feed, whichever use
    // comes first.
    const char* text = "<!DOCTYPE d [<!ENTITY e 'a&#10;b'>]><d a='&e;'>&e;<c b='&e;'/></d>";
    int status = 0;
    attribute_doc_ptr doc(quorvel_parse_string(text, std::char_traits<char>::length(text), &status));
    ASSERT_NE(doc, nullptr);
    char* out = quorvel_document_serialize(doc.get(), nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_NE(std::string(out).find("<d a=\"a b\">a\nb<c b=\"a b\"/></d>"), std::string::npos) << out;
    quorvel_free_string(out);
}

// A default declared in the DTD is an attribute value too.
TEST(AttributeEntities, DefaultsAreNormalisedTheSameWay) {
    const char* text = "<!DOCTYPE d [<!ENTITY e 'a&#10;b'><!ATTLIST d x CDATA '&e;&#10;'>]><d/>";
    int status = 0;
    attribute_doc_ptr doc(quorvel_parse_string_flags(text, std::char_traits<char>::length(text), QUORVEL_PARSE_DTD_DEFAULTS, &status));
    ASSERT_NE(doc, nullptr) << quorvel_last_error();
    const char* got = quorvel_element_attribute(quorvel_document_root(doc.get()), "x");
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::string(got), "a b\n");
}

}  // namespace
