// In strict mode an attribute default the internal subset declares becomes
// part of every element of its type whose start tag does not give the
// attribute, and is checked there as if the tag gave it: its name must be
// a qualified name, its prefix bound (by the tag, by another default or in
// scope), its expanded name unique among the element's attributes, and a
// default namespace declaration binds its prefix for the element and its
// content under the rules of a written one. #IMPLIED and #REQUIRED
// attributes, and defaults for element types that do not occur, add
// nothing; only the first declaration of an attribute binds. Where it is
// declared, a prefixed attribute name must have a local part that begins a
// name. Every reader gives the same verdict, with the rule, line and
// column (a default's fault at the '<' of the tag it joins).
#include <gtest/gtest.h>

#include <string>

#include "quorvel.h"
#include "support/strict_readers.h"
#include "support/strict_scope.h"

namespace strict_attribute_defaults {

struct refusal {
    const char* text;
    const char* rule;  // a piece of the message
    int line, column;
    bool defaulted = true;  // the fault is the default's, said in the message
};

const char kDefault[] = "(an attribute default the DTD declares)";

const refusal kRefused[] = {
    // Names that are no QNames, applied as a default or #FIXED value.
    {"<!DOCTYPE r [<!ATTLIST r ap: CDATA \"d\">]><r/>", "the name 'ap:' is no qualified name", 1, 42},
    {"<!DOCTYPE r [<!ATTLIST r ap: CDATA #FIXED 'd'>]>\n<r/>", "the name 'ap:' is no qualified name", 2, 1},
    {"<!DOCTYPE doc [<!ATTLIST item x:y:z CDATA 'v'>]><doc xmlns:x='urn:x'>\n  <item/></doc>", "'x:y:z' is no qualified name", 2, 3},
    {"<!DOCTYPE r [<!ATTLIST r :local CDATA 'v'>]><r/>", "':local' is no qualified name", 1, 45},
    {"<!DOCTYPE r [<!ATTLIST r xmlns: CDATA 'urn:u'>]><r/>", "'xmlns:' is no qualified name", 1, 49},
    // An unbound prefix, also where the element is prefixed, nested or in an entity's text.
    {"<!DOCTYPE r [<!ATTLIST r p:a CDATA 'd'>]><r/>", "the prefix 'p' is not bound", 1, 42},
    {"<!DOCTYPE r [<!ATTLIST q:r p:a CDATA 'd'>]><q:r xmlns:q='urn:q'/>", "the prefix 'p' is not bound", 1, 44},
    {"<!DOCTYPE r [<!ATTLIST s p:a CDATA 'd'>]><r><s xmlns:p='urn:p'/><s/></r>", "the prefix 'p' is not bound", 1, 65},
    {"<!DOCTYPE r [<!ENTITY e '<s/>'><!ATTLIST s p:a CDATA 'd'>]><r>&e;</r>", "the prefix 'p' is not bound", 1, 63},
    // Two attributes with one expanded name, written or defaulted.
    {"<!DOCTYPE r [<!ATTLIST r p:a CDATA '1' q:a CDATA '2'>]><r xmlns:p='urn:x' xmlns:q='urn:x'/>", "'q:a' is repeated", 1, 56},
    {"<!DOCTYPE r [<!ATTLIST r p:a CDATA '1'>]><r xmlns:p='urn:x' xmlns:q='urn:x' q:a='2'/>", "'p:a' is repeated", 1, 42},
    {"<!DOCTYPE r [<!ATTLIST r xmlns:a CDATA 'urn:x'>]><r b:c='1' xmlns:b='urn:x' a:c='2'/>", "'a:c' is repeated", 1, 77, false},
    {"<!DOCTYPE r [<!ATTLIST r xmlns:p CDATA '&#117;' p:a CDATA 'x' xmlns:q CDATA 'u' q:a CDATA 'y'>]><r/>", "'q:a' is repeated", 1, 97},
    // Namespace declarations given as defaults.
    {"<!DOCTYPE r [<!ATTLIST r xmlns:p CDATA ''>]><r/>", "the prefix 'p' bound to an empty namespace name", 1, 45},
    {"<!DOCTYPE r [<!ATTLIST r xmlns:xml CDATA 'urn:u'>]><r/>", "the prefix 'xml' bound to another namespace", 1, 52},
    {"<!DOCTYPE r [<!ATTLIST r xmlns:xmlns CDATA 'urn:u'>]><r/>", "a declaration of the prefix 'xmlns'", 1, 54},
    {"<!DOCTYPE r [<!ATTLIST r xmlns CDATA 'http://www.w3.org/2000/xmlns/'>]><r/>", "bound to a prefix other than its own", 1, 72},
    {"<!DOCTYPE r [<!ATTLIST r xmlns:p CDATA 'http://www.w3.org/XML/1998/namespace'>]><r/>", "bound to a prefix other than its own", 1, 81},
    {"<!DOCTYPE r [<!ATTLIST r xmlns:p CDATA 'urn:p'>]><p:r/>", "the prefix 'p' is not bound", 1, 51, false},
};

// Refused where declared, whatever the default and whether the element occurs.
const refusal kRefusedWhereDeclared[] = {
    {"<!DOCTYPE r [<!ATTLIST r a:-b CDATA #IMPLIED>]><r/>", "the local part of 'a:-b' does not begin a name", 1, 26, false},
    {"<!DOCTYPE r [<!ATTLIST s x CDATA #IMPLIED\n  p:1 CDATA 'v'>]><r/>", "the local part of 'p:1' does not begin a name", 2, 3, false},
    {"<!DOCTYPE r [<!ATTLIST r xmlns:.n CDATA #REQUIRED>]><r/>", "the local part of 'xmlns:.n' does not begin a name", 1, 26, false},
};

const char* const kRead[] = {
    // Not applied: #IMPLIED, #REQUIRED, an element type that does not occur.
    "<!DOCTYPE r [<!ATTLIST r ap: CDATA #IMPLIED :b CDATA #REQUIRED a:b:c CDATA #IMPLIED xmlns: CDATA #IMPLIED>]><r/>",
    "<!DOCTYPE r [<!ATTLIST s ap: CDATA 'd' p:a CDATA 'd' xmlns:xml CDATA 'urn:u'>]><r/>",
    "<!DOCTYPE r [<!ATTLIST r a::b CDATA #IMPLIED a:b:-c CDATA #IMPLIED :-b CDATA #IMPLIED>]><r/>",
    // The tag gives the attribute itself.
    "<!DOCTYPE r [<!ATTLIST r p:a CDATA 'd'>]><r p:a='x' xmlns:p='urn:p'/>",
    "<!DOCTYPE r [<!ATTLIST r xmlns:p CDATA ''>]><r xmlns:p='urn:p'><p:s/></r>",
    // Prefixes bound by the tag, in scope, or by a default of the same element.
    "<!DOCTYPE r [<!ATTLIST r p:a CDATA 'd'>]><r xmlns:p='urn:p'/>",
    "<!DOCTYPE r [<!ATTLIST s p:a CDATA 'd' q:b CDATA #FIXED 'e'>]><r xmlns:p='urn:p'><s xmlns:q='urn:q'/></r>",
    "<!DOCTYPE r [<!ATTLIST r p:a CDATA 'x' xmlns:p CDATA 'urn:p'>]><r/>",
    "<!DOCTYPE r [<!ATTLIST r xmlns:p CDATA 'urn:p'>]><r><p:s p:a='1'/></r><!-- after -->",
    "<!DOCTYPE p:r [<!ATTLIST p:r xmlns:p CDATA 'urn:p'>]><p:r/>",
    "<!DOCTYPE r [<!ATTLIST r xmlns CDATA 'urn:d' xml:lang CDATA 'en'>]><r><s/></r>",
    "<!DOCTYPE r [<!ATTLIST r xmlns:xml CDATA 'http://www.w3.org/XML/1998/namespace'>]><r/>",
    "<!DOCTYPE r [<!ENTITY e '<p:s/>'><!ATTLIST s xmlns:p CDATA 'urn:p'><!ATTLIST p:s p:a CDATA '1'>]><r><s>&e;</s></r>",
    // Two prefixes of one namespace with different local names; a default
    // an element type declares for another type's prefix only.
    "<!DOCTYPE r [<!ATTLIST r p:a CDATA '1' q:b CDATA '2'>]><r xmlns:p='urn:x' xmlns:q='urn:x'/>",
    "<!DOCTYPE r [<!ATTLIST p:r q:a CDATA 'x'>]><q:r xmlns:p='urn:p' xmlns:q='urn:p'/>",
    // Only the first declaration of an attribute binds.
    "<!DOCTYPE r [<!ATTLIST r p:a CDATA 'x'><!ATTLIST r p:a CDATA 'y' p:a CDATA 'z'>]><r xmlns:p='urn:p'/>",
    "<!DOCTYPE r [<!ATTLIST r ap: CDATA #IMPLIED><!ATTLIST r ap: CDATA 'd'>]><r/>",
    "<!DOCTYPE r [<!ATTLIST r q:a CDATA #IMPLIED><!ATTLIST r q:a CDATA 'd'>]><r/>",
};

using strict_readers::message_of;
using strict_readers::sax_log;
using strict_readers::sax_run;
using strict_readers::pull_error;
using strict_readers::iterparse_error;

void expect_refused(const refusal& c) {
    std::string text = c.text;
    SCOPED_TRACE(text);
    std::string where = "(line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ")";
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    EXPECT_EQ(doc, nullptr);
    EXPECT_EQ(status, QUORVEL_ERR_PARSE);
    quorvel_document_free(doc);
    std::string error = message_of(quorvel_last_error());
    EXPECT_NE(error.find(c.rule), std::string::npos) << error;
    EXPECT_NE(error.find(where), std::string::npos) << error;
    EXPECT_EQ(error.find(kDefault) != std::string::npos, c.defaulted) << error;
    for (bool bytewise : {false, true}) {
        sax_log log;
        EXPECT_EQ(sax_run(text, bytewise, &log), QUORVEL_ERR_PARSE) << "bytewise " << bytewise;
        EXPECT_NE(log.error.find(c.rule), std::string::npos) << log.error;
        EXPECT_EQ(log.line, c.line);
        EXPECT_EQ(log.column, c.column);
    }
    std::string pulled = pull_error(text);
    EXPECT_NE(pulled.find(c.rule), std::string::npos) << "pull: " << pulled;
    std::string iterated = iterparse_error(text, QUORVEL_ITERPARSE_ALL_ELEMENTS);
    EXPECT_NE(iterated.find(c.rule), std::string::npos) << "iterparse: " << iterated;
}

TEST(StrictAttributeDefaults, EveryReaderChecksADefaultOnTheElementItJoins) {
    strict_scope strict(1);
    for (const refusal& c : kRefused) expect_refused(c);
}

TEST(StrictAttributeDefaults, APrefixedNameIsSplitWhereItIsDeclared) {
    strict_scope strict(1);
    for (const refusal& c : kRefusedWhereDeclared) expect_refused(c);
}

TEST(StrictAttributeDefaults, DefaultsThatFitTheirElementAreRead) {
    strict_scope strict(1);
    for (const char* t : kRead) {
        std::string text = t;
        SCOPED_TRACE(text);
        strict_readers::expect_every_reader_reads(text, QUORVEL_ITERPARSE_ALL_ELEMENTS);
    }
}

// Many declared and many written attributes on one element: each default
// is matched against the tag by name, not pairwise.
TEST(StrictAttributeDefaults, ManyDefaultsAndWrittenAttributes) {
    strict_scope strict(1);
    std::string decl = "<!DOCTYPE r [<!ATTLIST r";
    std::string tag = "<r xmlns:p='urn:p'";
    for (int i = 0; i < 300; i++) {
        decl += " p:a" + std::to_string(i) + " CDATA 'v'";
        if (i % 2) tag += " p:a" + std::to_string(i) + "='w'";
    }
    std::string good = decl + ">]>" + tag + "/>";
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(good.data(), good.size(), &status);
    EXPECT_NE(doc, nullptr) << message_of(quorvel_last_error());
    quorvel_document_free(doc);
    // One more default under a second prefix of the namespace repeats a written one.
    std::string bad = decl + " q:a1 CDATA 'x'>]>" + tag + " xmlns:q='urn:p'/>";
    doc = quorvel_parse_string(bad.data(), bad.size(), &status);
    EXPECT_EQ(doc, nullptr);
    EXPECT_NE(message_of(quorvel_last_error()).find("'q:a1' is repeated"), std::string::npos) << message_of(quorvel_last_error());
    quorvel_document_free(doc);
}

}  // namespace strict_attribute_defaults
