// The validity constraints on the DTD's own declarations: a document whose
// internal subset breaks one is invalid whatever its elements hold, and the
// error names the declaration with its line and column in the document.
// Each is checked on the first declaration of an attribute (a repeated one
// is ignored) and, for notations and element types that may be declared
// later, once the whole subset is read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel.h"

namespace dtd_declaration_constraints {

struct result {
    int valid = -9;
    std::string error;
    int line = 0, column = 0;
};

result validate(const std::string& text) {
    result r;
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    if (!doc) return r;
    quorvel_dtd_error error{};
    r.valid = quorvel_dtd_validate(doc, quorvel_document_get_dtd(doc), &error);
    if (r.valid != 1) {
        r.error = quorvel_last_error() ? quorvel_last_error() : "";
        quorvel_last_error_position(&r.line, &r.column);
    }
    quorvel_dtd_error_free(&error);
    quorvel_document_free(doc);
    return r;
}

struct invalid_row {
    const char* text;
    const char* message;  // a piece of it
    int line, column;     // of the declaration
};

const invalid_row kInvalid[] = {
    // One ID attribute per element type, in one declaration or two.
    {"<!DOCTYPE e [<!ELEMENT e EMPTY><!ATTLIST e a ID #IMPLIED b ID #IMPLIED>]><e/>",
     "Element 'e' has a second ID attribute 'b' (the first is 'a')", 1, 32},
    {"<!DOCTYPE doc [\n<!ELEMENT doc EMPTY>\n<!ATTLIST doc key ID #IMPLIED>\n  <!ATTLIST doc ref ID #REQUIRED>\n]>\n<doc ref='x'/>",
     "Element 'doc' has a second ID attribute 'ref'", 4, 3},
    // An ID attribute has no default.
    {"<!DOCTYPE e [<!ELEMENT e EMPTY><!ATTLIST e a ID 'x'>]><e/>", "ID attribute 'a' of element 'e' has a default", 1, 32},
    {"<!DOCTYPE e [<!ELEMENT e EMPTY><!ATTLIST e\n  a ID #FIXED 'x'>]><e a='x'/>", "ID attribute 'a' of element 'e' has a default", 1, 32},
    // Notations a NOTATION type lists or an unparsed entity names are declared.
    {"<!DOCTYPE e [<!ELEMENT e ANY><!NOTATION gif SYSTEM 'v'><!ATTLIST e f NOTATION (gif|png) #IMPLIED>]><e/>",
     "NOTATION attribute 'f' of element 'e' lists the notation 'png', which is not declared", 1, 56},
    {"<!DOCTYPE e [<!ELEMENT e ANY>\n<!ENTITY pic SYSTEM 'p.gif' NDATA gif>]><e/>",
     "Entity 'pic' names the notation 'gif', which is not declared", 2, 1},
    // No NOTATION attribute on an EMPTY element, whichever is declared first.
    {"<!DOCTYPE e [<!NOTATION n SYSTEM 'x'><!ATTLIST e f NOTATION (n) #IMPLIED><!ELEMENT e EMPTY>]><e/>",
     "NOTATION attribute 'f' is declared for the EMPTY element 'e'", 1, 38},
    // An element type is declared once.
    {"<!DOCTYPE e [<!ELEMENT e ANY>\n<!ELEMENT e EMPTY>]><e/>", "Redefinition of element 'e'", 2, 1},
    // A name once in a mixed content model, a value once in an enumeration.
    {"<!DOCTYPE e [<!ELEMENT e (#PCDATA|a|b|a)*><!ELEMENT a EMPTY><!ELEMENT b EMPTY>]><e/>",
     "Definition of 'e' names 'a' twice in its mixed content", 1, 14},
    {"<!DOCTYPE e [<!ELEMENT e ANY><!ATTLIST e s (x|y| x ) #IMPLIED>]><e/>", "lists the value 'x' twice", 1, 30},
    {"<!DOCTYPE e [<!ELEMENT e ANY><!NOTATION n SYSTEM 'x'><!ATTLIST e f NOTATION (n|n) #IMPLIED>]><e/>",
     "lists the value 'n' twice", 1, 54},
    // A default is a value of its type.
    {"<!DOCTYPE e [<!ELEMENT e ANY><!ATTLIST e s (x|y) 'z'>]><e s='x'/>", "Default value 'z' of attribute 's'", 1, 30},
    {"<!DOCTYPE e [<!ELEMENT e ANY><!NOTATION n SYSTEM 'x'><!ATTLIST e f NOTATION (n) 'm'>]><e/>",
     "Default value 'm' of attribute 'f'", 1, 54},
    {"<!DOCTYPE e [<!ELEMENT e ANY><!ATTLIST e t NMTOKEN 'a b'>]><e/>", "Default value 'a b'", 1, 30},
    {"<!DOCTYPE e [<!ELEMENT e ANY><!ATTLIST e t NMTOKENS ''>]><e/>", "Default value ''", 1, 30},
    {"<!DOCTYPE e [<!ELEMENT e ANY><!ATTLIST e r IDREF '1x'>]><e/>", "Default value '1x'", 1, 30},
    {"<!DOCTYPE e [<!ELEMENT e ANY><!ATTLIST e r IDREFS 'x -y'>]><e/>", "Default value 'x -y'", 1, 30},
    {"<!DOCTYPE e [<!ELEMENT e ANY><!ATTLIST e u ENTITY '34'>]><e/>", "Default value '34'", 1, 30},
    {"<!DOCTYPE e [<!ELEMENT e ANY><!ATTLIST e u ENTITIES 'a b'><!ATTLIST e v ENTITY 'a b'>]><e/>", "Default value 'a b' of attribute 'v'", 1, 59},
    // What a default's entity references make is what has to fit its type.
    {"<!DOCTYPE e [<!ELEMENT e ANY><!ENTITY v 'x y'>\n<!ATTLIST e t NMTOKEN '&v;'>]><e/>", "Default value '&v;' of attribute 't'", 2, 1},
    {"<!DOCTYPE e [<!ELEMENT e ANY><!ENTITY v ' b'>\n<!ATTLIST e r IDREF 'a&v;'>]><e/>", "Default value 'a&v;' of attribute 'r'", 2, 1},
    {"<!DOCTYPE e [<!ELEMENT e ANY><!ENTITY in 'b&#33;'><!ENTITY out 'a &in;'>\n<!ATTLIST e r IDREFS '&out;'>]><e/>",
     "Default value '&out;' of attribute 'r'", 2, 1},
    {"<!DOCTYPE e [<!ELEMENT e ANY><!ENTITY v 'x|y'>\n<!ATTLIST e s (x|y) '&v;'>]><e/>", "Default value '&v;' of attribute 's'", 2, 1},
    {"<!DOCTYPE e [<!ELEMENT e ANY><!NOTATION n SYSTEM 'x'><!ENTITY u SYSTEM 'u' NDATA n><!ENTITY v 'u u'>\n"
     "<!ATTLIST e f ENTITY '&v;'>]><e/>", "Default value '&v;' of attribute 'f'", 2, 1},
    {"<!DOCTYPE e [<!ELEMENT e ANY><!ENTITY none ''>\n<!ATTLIST e t NMTOKENS '&none;'>]><e/>", "Default value '&none;'", 2, 1},
    // The entity is an internal one declared before the default.
    {"<!DOCTYPE e [<!ELEMENT e ANY>\n<!ATTLIST e a CDATA '&nope;'>]><e/>",
     "attribute 'a' of element 'e' refers to the entity 'nope', which is not declared before it", 2, 1},
    {"<!DOCTYPE e [<!ELEMENT e ANY>\n<!ATTLIST e a CDATA 'x&late;'><!ENTITY late 'y'>]><e/>",
     "refers to the entity 'late', which is not declared before it", 2, 1},
    {"<!DOCTYPE e [<!ELEMENT e ANY><!ENTITY ext SYSTEM 'x.ent'>\n<!ATTLIST e a CDATA 'a &ext; b'>]><e/>",
     "refers to the external entity 'ext'", 2, 1},
    {"<!DOCTYPE e [<!ELEMENT e ANY><!NOTATION n SYSTEM 'x'><!ENTITY u SYSTEM 'u' NDATA n>\n<!ATTLIST e a CDATA '&u;'>]><e/>",
     "refers to the external entity 'u'", 2, 1},
    // So inside the replacement texts of the entities it refers to.
    {"<!DOCTYPE e [<!ELEMENT e ANY><!ENTITY ext SYSTEM 'x.ent'><!ENTITY mid 'a &ext;'><!ENTITY top '&mid;'>\n"
     "<!ATTLIST e a CDATA 'v &top;'>]><e/>", "refers to the external entity 'ext'", 2, 1},
    {"<!DOCTYPE e [<!ELEMENT e ANY><!ENTITY mid 'a &gone; b'>\n<!ATTLIST e a CDATA '&mid;'>]><e/>",
     "refers to the entity 'gone', which is not declared before it", 2, 1},
    {"<!DOCTYPE e [<!ELEMENT e ANY><!ENTITY mid 'a &later; b'>\n<!ATTLIST e a NMTOKENS '&mid;'><!ENTITY later 'c'>]><e/>",
     "refers to the entity 'later', which is not declared before it", 2, 1},
    {"<!DOCTYPE e [<!ELEMENT e ANY><!ENTITY r1 '&r2;'><!ENTITY r2 '&r1;'>\n<!ATTLIST e a CDATA '&r1;'>]><e/>",
     "Default value '&r1;' of attribute 'a' of element 'e' cannot be expanded", 2, 1},
    // A later declaration of an attribute binds nothing but is still held
    // to the form of its type, in another list or in the same one.
    {"<!DOCTYPE e [<!ELEMENT e ANY><!ATTLIST e a CDATA #IMPLIED>\n<!ATTLIST e a NMTOKEN 'x y'>]><e/>", "Default value 'x y' of attribute 'a'", 2, 1},
    {"<!DOCTYPE e [<!ELEMENT e ANY>\n<!ATTLIST e a CDATA #IMPLIED a IDREFS '1'>]><e/>", "Default value '1' of attribute 'a'", 2, 1},
    {"<!DOCTYPE e [<!ELEMENT e ANY><!ATTLIST e a CDATA #IMPLIED>\n<!ATTLIST e a (x|y|x) #IMPLIED>]><e/>", "lists the value 'x' twice", 2, 1},
};

// The same declarations written so that each constraint holds.
const char* const kValid[] = {
    "<!DOCTYPE e [<!ELEMENT e EMPTY><!ATTLIST e a ID #IMPLIED b IDREF #IMPLIED><!ATTLIST f a ID #IMPLIED>]><e/>",
    // A repeated declaration of one attribute is ignored, not a second ID.
    "<!DOCTYPE e [<!ELEMENT e EMPTY><!ATTLIST e a ID #IMPLIED><!ATTLIST e a ID #REQUIRED a CDATA 'x'>]><e/>",
    "<!DOCTYPE e [<!ELEMENT e EMPTY><!ATTLIST e a CDATA #IMPLIED><!ATTLIST e a ID 'ignored'>]><e/>",
    // A default never applied is not held to its enumeration.
    "<!DOCTYPE e [<!ELEMENT e EMPTY><!ATTLIST e a (x|y) 'x'><!ATTLIST e a (x|y) 'z' b CDATA #IMPLIED b (p|q) 'r s'>]><e/>",
    // Notations declared after their use.
    "<!DOCTYPE e [<!ELEMENT e ANY><!ATTLIST e f NOTATION (gif|png) 'png'><!ENTITY pic SYSTEM 'p' NDATA gif>"
    "<!NOTATION gif SYSTEM 'v'><!NOTATION png SYSTEM 'w'>]><e f='gif'/>",
    "<!DOCTYPE e [<!ELEMENT e (#PCDATA|a|b)*><!ELEMENT a EMPTY><!ELEMENT b EMPTY>]><e>t<a/><b/><a/></e>",
    "<!DOCTYPE e [<!ELEMENT e ANY><!ATTLIST e s (x|y|xy) ' y ' t NMTOKEN ' a ' n NMTOKENS ' a  b ' r IDREFS 'x y'>]><e/>",
    "<!DOCTYPE e [<!ELEMENT e ANY><!NOTATION n SYSTEM 'x'><!ENTITY u SYSTEM 'u' NDATA n>"
    "<!ATTLIST e u ENTITY 'u' v ENTITIES 'u u' s (x|y) '&#120;'>]><e/>",
    // Defaults whose entity references make a value of their type.
    "<!DOCTYPE e [<!ELEMENT e ANY><!ENTITY v 'xy'><!ENTITY pad ' x  '>"
    "<!ATTLIST e t NMTOKEN '&v;' p NMTOKEN '&pad;' n NMTOKENS '&v; &pad;&#32;z'>]><e/>",
    "<!DOCTYPE e [<!ELEMENT e ANY><!ENTITY v 'x'><!ENTITY w '&#121;'><!ATTLIST e s (x|y) '&v;' t (x|y) '&w;'>]><e/>",
    "<!DOCTYPE e [<!ELEMENT e ANY><!ENTITY t 'a&#9;b'><!ENTITY two '&t; c'><!ATTLIST e r IDREFS '&two;' i ID #IMPLIED>]><e i='x' r='x'/>",
    "<!DOCTYPE e [<!ELEMENT e ANY><!NOTATION n SYSTEM 'x'><!ENTITY u SYSTEM 'u' NDATA n><!ENTITY nm 'u'>"
    "<!ATTLIST e f ENTITY '&nm;' c CDATA '&nm; &lt;&amp; any text!'>]><e/>",
};

TEST(DtdDeclarationConstraints, ABrokenConstraintMakesTheDocumentInvalid) {
    for (const invalid_row& r : kInvalid) {
        SCOPED_TRACE(r.text);
        result got = validate(r.text);
        EXPECT_EQ(got.valid, 0);
        EXPECT_NE(got.error.find(r.message), std::string::npos) << got.error;
        EXPECT_EQ(got.line, r.line) << got.error;
        EXPECT_EQ(got.column, r.column) << got.error;
    }
}

TEST(DtdDeclarationConstraints, DeclarationsThatKeepThemAreValid) {
    for (const char* text : kValid) {
        SCOPED_TRACE(text);
        result got = validate(text);
        EXPECT_EQ(got.valid, 1) << got.error;
    }
}

// Long enumerations are checked through a table: the repeat is found at
// any distance.
TEST(DtdDeclarationConstraints, LongEnumerations) {
    std::string values;
    for (int i = 0; i < 500; i++) values += (i ? "|v" : "v") + std::to_string(i);
    std::string good = "<!DOCTYPE e [<!ELEMENT e ANY><!ATTLIST e s (" + values + ") 'v499'>]><e/>";
    EXPECT_EQ(validate(good).valid, 1) << validate(good).error;
    std::string bad = "<!DOCTYPE e [<!ELEMENT e ANY><!ATTLIST e s (" + values + "|v3) #IMPLIED>]><e/>";
    result got = validate(bad);
    EXPECT_EQ(got.valid, 0);
    EXPECT_NE(got.error.find("lists the value 'v3' twice"), std::string::npos) << got.error;
}

}  // namespace dtd_declaration_constraints
