// White space in element content under DTD validation: only white space as
// written (S), comments and processing instructions may stand between the
// children of an element declared with element content. White space that a
// character reference gives, in the content itself or in the replacement
// text of an entity referred to there (a value "&#38;#32;" is the text
// "&#32;"), and a CDATA section, even empty, are character data. An entity
// whose value holds "&#32;" has a space as its replacement text: that is
// white space as written. Mixed and ANY content take all of these.
//
// The verdicts are the rule's. libxml2 (xmllint --valid) agrees with every
// row except those marked "libxml2: valid", which it takes as white space.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel.h"

namespace element_content_space {

constexpr const char* kModel = "<!ELEMENT r (a*)><!ELEMENT a EMPTY>";

struct row {
    const char* what;
    const char* subset;   // declarations after kModel
    const char* content;  // the document element
    int valid;
};

const row kRows[] = {
    // White space as written, comments and PIs.
    {"spaces", "", "<r> <a/> <a/> </r>", 1},
    {"tab, line feed, CR LF", "", "<r>\t<a/>\n<a/>\r\n</r>", 1},
    {"comment and PI between children", "", "<r><a/><!--c--> <?p x?>\n<a/></r>", 1},
    {"no children, white space only", "", "<r>\n\n</r>", 1},
    {"entity holding a space", "<!ENTITY sp ' '>", "<r><a/>&sp;<a/></r>", 1},
    {"entity whose value's reference gave a space", "<!ENTITY sp '&#32;'>", "<r><a/>&sp;<a/></r>", 1},
    {"entity whose value's references gave TAB and LF", "<!ENTITY sp '&#9;&#x0A;'>", "<r>&sp;<a/>&sp;</r>", 1},
    {"entity through an entity, as written", "<!ENTITY sp ' '><!ENTITY sp2 '&sp;\t'>", "<r><a/>&sp2;</r>", 1},
    {"entity through an entity, value's reference", "<!ENTITY sp '&#32;'><!ENTITY sp2 '&sp;'>", "<r><a/>&sp2;</r>", 1},
    {"entity with markup and a space", "<!ENTITY ea '<a/> '>", "<r>&ea;&ea;</r>", 1},
    {"empty entity", "<!ENTITY empty ''>", "<r><a/>&empty;</r>", 1},
    // Character references to white space: libxml2: valid.
    {"&#32; between children", "", "<r><a/>&#32;<a/></r>", 0},
    {"&#x20; after the last child", "", "<r><a/>&#x20;</r>", 0},
    {"&#x9; before the first child", "", "<r>&#x9;<a/></r>", 0},
    {"&#10;", "", "<r><a/>&#10;<a/></r>", 0},
    {"&#xA;", "", "<r><a/>&#xA;<a/></r>", 0},
    {"&#13;", "", "<r><a/>&#13;</r>", 0},
    {"&#x0000D; with leading zeros", "", "<r><a/>&#x0000D;</r>", 0},
    {"&#0032; with a leading zero", "", "<r><a/>&#0032;</r>", 0},
    {"among white space as written", "", "<r>\n  &#32;\n  <a/></r>", 0},
    {"no children", "", "<r>&#32;</r>", 0},
    {"entity whose replacement text is &#32;", "<!ENTITY cr '&#38;#32;'>", "<r><a/>&cr;<a/></r>", 0},
    {"entity whose replacement text is &#x9;", "<!ENTITY cr '&#x26;#x9;'>", "<r><a/>&cr;</r>", 0},
    {"through another entity", "<!ENTITY cr '&#38;#32;'><!ENTITY cr2 ' &cr; '>", "<r><a/>&cr2;</r>", 0},
    {"entity with markup and &#10; in its text", "<!ENTITY em '<a/>&#38;#10;'>", "<r>&em;</r>", 0},
    {"entity as written, then a reference", "<!ENTITY sp ' '>", "<r><a/>&sp;&#32;</r>", 0},
    {"a reference, then an entity as written", "<!ENTITY sp ' '>", "<r><a/>&#32;&sp;<a/></r>", 0},
    {"a reference, then a comment and a PI", "", "<r>&#32;<!--c--><?p?><a/></r>", 0},
    // CDATA sections are character data, blank or empty.
    {"CDATA section of white space", "", "<r><a/><![CDATA[ \n ]]></r>", 0},
    {"empty CDATA section", "", "<r><a/><![CDATA[]]></r>", 0},
    // Other content kinds.
    {"EMPTY with &#32;", "", "<r><a>&#32;</a></r>", 0},
    {"EMPTY with an entity holding a space", "<!ENTITY sp ' '>", "<r><a>&sp;</a></r>", 0},
    {"other character data", "", "<r><a/>&#65;</r>", 0},
    {"an entity with other text", "<!ENTITY x 'y'>", "<r><a/>&x;</r>", 0},
};

// Mixed and ANY content with the same references: all valid.
const char* const kOtherContent[] = {
    "<!DOCTYPE r [<!ELEMENT r (#PCDATA|a)*><!ELEMENT a EMPTY><!ENTITY cr '&#38;#32;'>]><r><a/>&#32;&cr;<a/></r>",
    "<!DOCTYPE r [<!ELEMENT r (#PCDATA)><!ENTITY cr '&#38;#9;'>]><r>&#10;&cr;</r>",
    "<!DOCTYPE r [<!ELEMENT r ANY><!ELEMENT a EMPTY>]><r><a/>&#32;<a/><![CDATA[ ]]></r>",
    // The element content is the child's; its parent's is mixed.
    "<!DOCTYPE r [<!ELEMENT r (#PCDATA|s)*><!ELEMENT s (a)><!ELEMENT a EMPTY>]><r>&#32;<s> <a/> </s>&#32;</r>",
};

std::string document(const row& r, size_t padding) {
    std::string text = "<!DOCTYPE r [";
    text += kModel;
    text += r.subset;
    text += "]>";
    // A long comment takes the parse through the paths of large inputs.
    if (padding) text += "<!--" + std::string(padding, 'p') + "-->\n";
    text += r.content;
    return text;
}

struct mode {
    const char* name;
    int strict;
    int flags;
    size_t padding;
    bool in_place;
};

const mode kModes[] = {
    {"default", 0, 0, 0, false},
    {"strict", 1, 0, 0, false},
    {"no positions", 0, 0x10, 0, false},
    {"large input", 0, 0, (size_t(1) << 20) + 16, false},
    {"in place", 0, 0, 0, true},
};

int verdict(const std::string& text, const mode& m, std::string* message) {
    CParseOptions options{m.flags, m.strict, 0, 0};
    int status = 0;
    std::string buffer = text + '\0';  // the in-place parse's buffer, kept while the document lives
    quorvel_document* doc = m.in_place ? quorvel_parse_string_inplace(buffer.data(), text.size(), &status)
                                       : quorvel_parse_string_ex(text.data(), text.size(), &options, &status);
    if (!doc) return -9;
    quorvel_dtd_error error{};
    int r = quorvel_dtd_validate(doc, quorvel_document_get_dtd(doc), &error);
    if (r == 0 && quorvel_last_error()) *message = quorvel_last_error();
    quorvel_dtd_error_free(&error);
    quorvel_document_free(doc);
    return r;
}

TEST(DtdElementContentSpace, OnlyWhiteSpaceAsWrittenStandsBetweenChildren) {
    for (const mode& m : kModes) {
        for (const row& r : kRows) {
            SCOPED_TRACE(std::string(m.name) + ": " + r.what + ": " + r.subset + r.content);
            std::string message;
            EXPECT_EQ(verdict(document(r, m.padding), m, &message), r.valid) << message;
        }
    }
}

TEST(DtdElementContentSpace, MixedAndAnyContentTakeReferences) {
    for (const char* text : kOtherContent) {
        SCOPED_TRACE(text);
        std::string message;
        EXPECT_EQ(verdict(text, kModes[0], &message), 1) << message;
    }
}

// The error names the rule and the element, with the element's place.
TEST(DtdElementContentSpace, ErrorNamesTheElementAndItsPlace) {
    const char* text = "<!DOCTYPE r [<!ELEMENT r (s)><!ELEMENT s (a)*><!ELEMENT a EMPTY>]>\n<r>\n  <s><a/>&#32;</s>\n</r>";
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text, std::strlen(text), &status);
    ASSERT_NE(doc, nullptr);
    quorvel_dtd_error error{};
    EXPECT_EQ(quorvel_dtd_validate(doc, quorvel_document_get_dtd(doc), &error), 0);
    ASSERT_NE(error.message, nullptr);
    EXPECT_NE(std::strstr(error.message, "white space from a character reference"), nullptr) << error.message;
    ASSERT_NE(error.detail, nullptr);
    EXPECT_STREQ(error.detail, "s");
    int line = 0, column = 0;
    quorvel_last_error_position(&line, &column);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(column, 6);  // after the start tag
    quorvel_dtd_error_free(&error);
    quorvel_document_free(doc);
}

// Text set anew through the tree API is no longer what a reference gave.
TEST(DtdElementContentSpace, TextSetAnewIsWrittenWhiteSpace) {
    const char* text = "<!DOCTYPE r [<!ELEMENT r (a*)><!ELEMENT a EMPTY>]><r><a/>&#32;<a/></r>";
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text, std::strlen(text), &status);
    ASSERT_NE(doc, nullptr);
    quorvel_dtd* dtd = quorvel_document_get_dtd(doc);
    EXPECT_EQ(quorvel_dtd_validate(doc, dtd, nullptr), 0);
    quorvel_element* root = quorvel_document_root(doc);
    quorvel_node* space = nullptr;
    for (quorvel_node* c = quorvel_node_first_child(quorvel_element_as_node(root)); c; c = quorvel_node_next_sibling(c))
        if (quorvel_node_get_type(c) == QUORVEL_NODE_TEXT) space = c;
    ASSERT_NE(space, nullptr);
    ASSERT_EQ(quorvel_text_node_set_content(space, "\n "), QUORVEL_OK);
    EXPECT_EQ(quorvel_dtd_validate(doc, dtd, nullptr), 1) << quorvel_last_error();
    quorvel_document_free(doc);
}

}  // namespace element_content_space

namespace element_content_space {

// A document that declares itself standalone cannot hold white space in an
// element whose element content a declaration outside its internal subset
// gives: a reader that skips that declaration would take it for text.
struct standalone_row {
    const char* what;
    const char* document;
    int valid;
};

const standalone_row kStandaloneRows[] = {
    {"standalone, white space between children",
     "<?xml version='1.0' standalone='yes'?>\n<!DOCTYPE r SYSTEM 'ext.dtd'>\n<r> <a/> </r>", 0},
    {"standalone, a line end only", "<?xml version='1.0' standalone='yes'?>\n<!DOCTYPE r SYSTEM 'ext.dtd'>\n<r>\n</r>", 0},
    {"standalone, no white space", "<?xml version='1.0' standalone='yes'?>\n<!DOCTYPE r SYSTEM 'ext.dtd'>\n<r><a/><a/></r>", 1},
    {"standalone, comments and PIs", "<?xml version='1.0' standalone='yes'?><r><!--c--><a/><?p?></r>", 1},
    {"standalone, white space in mixed content", "<?xml version=\"1.0\" standalone=\"yes\"?><m> <a/> </m>", 1},
    {"not standalone", "<?xml version='1.0' standalone='no'?>\n<!DOCTYPE r SYSTEM 'ext.dtd'>\n<r> <a/> </r>", 1},
    {"no standalone declaration", "<?xml version='1.0'?>\n<r>\n<a/>\n</r>", 1},
};

TEST(DtdElementContentSpace, StandaloneDocumentAgainstExternalDeclarations) {
    const char* external = "<!ELEMENT r (a*)>\n<!ELEMENT a EMPTY>\n<!ELEMENT m (#PCDATA|a)*>\n";
    quorvel_dtd* dtd = quorvel_dtd_parse(external, std::strlen(external));
    ASSERT_NE(dtd, nullptr);
    for (const standalone_row& r : kStandaloneRows) {
        SCOPED_TRACE(std::string(r.what) + ": " + r.document);
        int status = 0;
        quorvel_document* doc = quorvel_parse_string(r.document, std::strlen(r.document), &status);
        ASSERT_NE(doc, nullptr);
        quorvel_dtd_error error{};
        EXPECT_EQ(quorvel_dtd_validate(doc, dtd, &error), r.valid) << (error.message ? error.message : "");
        if (r.valid == 0) {
            ASSERT_NE(error.message, nullptr);
            EXPECT_NE(std::strstr(error.message, "Standalone document"), nullptr) << error.message;
        }
        quorvel_dtd_error_free(&error);
        quorvel_document_free(doc);
    }
    quorvel_dtd_free(dtd);
}

// Declarations an external subset adds to a document's own DTD are
// external; those of its internal subset are not.
TEST(DtdElementContentSpace, StandaloneDocumentWithAnAddedExternalSubset) {
    const struct {
        const char* document;
        int valid;
    } rows[] = {
        {"<?xml version='1.0' standalone='yes'?><!DOCTYPE r [<!ELEMENT r (s*)>]><r> <s><a/></s> </r>", 1},
        {"<?xml version='1.0' standalone='yes'?><!DOCTYPE r [<!ELEMENT r (s*)>]><r><s>\n<a/></s></r>", 0},
        {"<?xml version='1.0' standalone='no'?><!DOCTYPE r [<!ELEMENT r (s*)>]><r><s>\n<a/></s></r>", 1},
    };
    const char* external = "<!ELEMENT s (a)><!ELEMENT a EMPTY>";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.document);
        int status = 0;
        quorvel_document* doc = quorvel_parse_string(r.document, std::strlen(r.document), &status);
        ASSERT_NE(doc, nullptr);
        quorvel_dtd* dtd = quorvel_document_get_dtd(doc);
        ASSERT_NE(dtd, nullptr);
        ASSERT_EQ(quorvel_dtd_parse_external_subset(dtd, external, std::strlen(external)), 1);
        EXPECT_EQ(quorvel_dtd_validate(doc, dtd, nullptr), r.valid) << quorvel_last_error();
        quorvel_document_free(doc);
    }
}

}  // namespace element_content_space
