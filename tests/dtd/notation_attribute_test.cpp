// NOTATION attributes under DTD validation: an element type has at most one
// (whether both are declared in one ATTLIST or in two, before or after the
// element type's declaration), none on an EMPTY element type, every
// notation a list names is declared, and a value is one of its list. A
// repeated declaration of an attribute binds nothing, so it is no second
// NOTATION attribute. libxml2 (xmllint --valid) agrees with every verdict
// below except the two-attribute ones, which it does not check.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel.h"

namespace notation_attribute {

struct outcome {
    int valid = -9;
    std::string error;
    int line = 0, column = 0;
};

outcome validate(const char* text) {
    outcome r;
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text, std::strlen(text), &status);
    if (!doc) return r;
    quorvel_dtd_error error{};
    r.valid = quorvel_dtd_validate(doc, quorvel_document_get_dtd(doc), &error);
    if (r.valid == 0) {
        r.error = quorvel_last_error() ? quorvel_last_error() : "";
        quorvel_last_error_position(&r.line, &r.column);
    }
    quorvel_dtd_error_free(&error);
    quorvel_document_free(doc);
    return r;
}

struct row {
    const char* what;
    const char* text;
    int valid;
    const char* message;  // a piece of the error, for an invalid row
    int line, column;     // where the error lies, for an invalid row
};

const row kRows[] = {
    {"two in one declaration",
     "<!DOCTYPE r [<!NOTATION n SYSTEM 'x'><!ELEMENT r ANY><!ATTLIST r a NOTATION (n) #IMPLIED b NOTATION (n) #IMPLIED>]><r/>",
     0, "Element 'r' has a second NOTATION attribute 'b' (the first is 'a')", 1, 54},
    {"the second in a later declaration, with a default",
     "<!DOCTYPE r [<!NOTATION n SYSTEM 'x'><!ELEMENT r ANY><!ATTLIST r a NOTATION (n) #IMPLIED>\n"
     "<!ATTLIST r c CDATA #IMPLIED b NOTATION (n) 'n'>]><r/>",
     0, "Element 'r' has a second NOTATION attribute 'b' (the first is 'a')", 2, 1},
    {"both before the element type is declared, other names",
     "<!DOCTYPE doc [<!NOTATION gif SYSTEM 'g'><!NOTATION png SYSTEM 'p'>\n"
     "<!ATTLIST img kind NOTATION (gif|png) #REQUIRED>\n  <!ATTLIST img alt NOTATION ( png ) #IMPLIED>"
     "<!ELEMENT doc (img)><!ELEMENT img ANY>]><doc><img kind='gif'/></doc>",
     0, "Element 'img' has a second NOTATION attribute 'alt' (the first is 'kind')", 3, 3},
    {"one attribute declared twice",
     "<!DOCTYPE r [<!NOTATION n SYSTEM 'x'><!ELEMENT r ANY><!ATTLIST r a NOTATION (n) #IMPLIED><!ATTLIST r a NOTATION (n) #IMPLIED>]><r a='n'/>",
     1, nullptr, 0, 0},
    {"first declared CDATA, so one NOTATION attribute binds",
     "<!DOCTYPE r [<!NOTATION n SYSTEM 'x'><!ELEMENT r ANY><!ATTLIST r a CDATA #IMPLIED>"
     "<!ATTLIST r a NOTATION (n) #IMPLIED b NOTATION (n) #IMPLIED>]><r b='n'/>",
     1, nullptr, 0, 0},
    {"one on each of two element types",
     "<!DOCTYPE r [<!NOTATION n SYSTEM 'x'><!ELEMENT r ANY><!ELEMENT s ANY><!ATTLIST r a NOTATION (n) #IMPLIED>"
     "<!ATTLIST s a NOTATION (n) #IMPLIED>]><r><s a='n'/></r>",
     1, nullptr, 0, 0},
    {"a value with blanks around it",
     "<!DOCTYPE r [<!NOTATION n SYSTEM 'x'><!ATTLIST r a NOTATION (n) #IMPLIED><!ELEMENT r ANY>]><r a=' n '/>", 1,
     nullptr, 0, 0},
    {"a value naming no declared notation",
     "<!DOCTYPE r [<!NOTATION n SYSTEM 'x'><!ELEMENT r ANY><!ATTLIST r a NOTATION (n) #IMPLIED>]><r a='m'/>", 0,
     "", 1, 102},
    {"a declared notation outside the list",
     "<!DOCTYPE r [<!NOTATION n SYSTEM 'x'><!NOTATION m SYSTEM 'y'><!ELEMENT r ANY><!ATTLIST r a NOTATION (n) #IMPLIED>]><r a='m'/>",
     0, "", 1, 126},
    {"on an EMPTY element type",
     "<!DOCTYPE r [<!NOTATION n SYSTEM 'x'><!ELEMENT r EMPTY><!ATTLIST r a NOTATION (n) #IMPLIED>]><r/>", 0,
     "NOTATION attribute 'a' is declared for the EMPTY element 'r'", 1, 56},
    {"a list naming an undeclared notation",
     "<!DOCTYPE r [<!ELEMENT r ANY><!ATTLIST r a NOTATION (n) #IMPLIED>]><r/>", 0,
     "lists the notation 'n', which is not declared", 1, 30},
    // One name in two notation declarations (libxml2 agrees).
    {"a notation declared twice",
     "<!DOCTYPE r [<!NOTATION n SYSTEM 'x'>\n<!ELEMENT r ANY>\n  <!NOTATION n PUBLIC 'p' 'y'>]><r/>", 0,
     "Redefinition of notation 'n'", 3, 3},
    {"a notation declared twice, used by an entity and an attribute",
     "<!DOCTYPE r [<!NOTATION gif SYSTEM 'a'><!NOTATION png SYSTEM 'b'><!NOTATION gif SYSTEM 'c'>"
     "<!ENTITY pic SYSTEM 'p' NDATA gif><!ELEMENT r ANY><!ATTLIST r a NOTATION (gif|png) #IMPLIED>]><r a='gif'/>",
     0, "Redefinition of notation 'gif'", 1, 66},
    {"two notations, names sharing a start",
     "<!DOCTYPE r [<!NOTATION n SYSTEM 'x'><!NOTATION n1 SYSTEM 'y'><!NOTATION n12 PUBLIC 'z'><!ELEMENT r ANY>]><r/>", 1,
     nullptr, 0, 0},
};

TEST(DtdNotationAttributes, VerdictsAndPlaces) {
    for (const row& r : kRows) {
        SCOPED_TRACE(std::string(r.what) + ": " + r.text);
        outcome got = validate(r.text);
        EXPECT_EQ(got.valid, r.valid) << got.error;
        if (r.valid != 0) continue;
        EXPECT_NE(got.error.find(r.message), std::string::npos) << got.error;
        EXPECT_EQ(got.line, r.line) << got.error;
        EXPECT_EQ(got.column, r.column) << got.error;
    }
}

// A DTD read on its own is held to the rule as a document's internal
// subset is.
TEST(DtdNotationAttributes, StandAloneDtd) {
    const char* dtd_text =
        "<!NOTATION n SYSTEM 'x'>\n<!ELEMENT r ANY>\n<!ATTLIST r a NOTATION (n) #IMPLIED>\n<!ATTLIST r b NOTATION (n) #IMPLIED>\n";
    quorvel_dtd* dtd = quorvel_dtd_parse(dtd_text, std::strlen(dtd_text));
    ASSERT_NE(dtd, nullptr);
    int status = 0;
    quorvel_document* doc = quorvel_parse_string("<r/>", 4, &status);
    ASSERT_NE(doc, nullptr);
    quorvel_dtd_error error{};
    EXPECT_EQ(quorvel_dtd_validate(doc, dtd, &error), 0);
    ASSERT_NE(error.message, nullptr);
    EXPECT_NE(std::strstr(error.message, "second NOTATION attribute 'b'"), nullptr) << error.message;
    int line = 0, column = 0;
    quorvel_last_error_position(&line, &column);
    EXPECT_EQ(line, 4);
    EXPECT_EQ(column, 1);
    quorvel_dtd_error_free(&error);
    quorvel_document_free(doc);
    quorvel_dtd_free(dtd);
}

}  // namespace notation_attribute
