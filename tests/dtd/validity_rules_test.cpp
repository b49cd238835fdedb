// Validity verdicts of the rules DTD validation follows, each written a few
// ways: content models whose choice holds an alternative that matches no
// child, EMPTY elements and element content, the root element against the
// DOCTYPE name, namespace declarations under #FIXED, and
// attribute values of the name, token, list and notation types read as
// their type normalizes them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel.h"

namespace {

// One case of a table: a label, a whole document that carries its own internal subset, and the
// verdict quorvel_dtd_validate should return for it.
struct rule_row {
    const char* what;
    const char* text;
    // 1 for valid and 0 for invalid, compared as it stands with what verdict_of returns, so a row
    // can never be met by a document that failed to parse.
    int valid;
};

// Parses the text, validates it against the DTD the document itself declares, and returns that
// verdict. The error message is dropped, so rows judge the number only.
int verdict_of(const char* text) {
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text, std::strlen(text), &status);
    // -9 sits outside the validator's 0 and 1, so a parse failure fails the row instead of passing
    // as an invalid document.
    if (!doc) return -9;
    quorvel_dtd_error error{};
    // Every row starts with a DOCTYPE, so the DTD passed here is the one the text's internal
    // subset builds.
    int r = quorvel_dtd_validate(doc, quorvel_document_get_dtd(doc), &error);
    // The zero-initialised error is freed after each validation, whether or not the validator
    // filled in a message.
    quorvel_dtd_error_free(&error);
    quorvel_document_free(doc);
    return r;
}

// Taking the array by reference with N deduced lets each test hand over its local table without
// passing a length, and lets the range-for walk it.
template <size_t N>
void check(const rule_row (&rows)[N]) {
    for (const rule_row& r : rows) {
        // All rows fail on the one EXPECT line below, so the trace names the row and shows its
        // full text.
        SCOPED_TRACE(std::string(r.what) + ": " + r.text);
        // EXPECT rather than ASSERT keeps going after a failure, so one run reports every row that
        // disagrees.
        EXPECT_EQ(verdict_of(r.text), r.valid);
    }
}

// Each model holds a choice where one branch can match nothing (a?, a*, (a?, b?)). That branch
// must not win when the child belongs to another. In ((a* | b), c) with <b/><c/>, taking a* as
// empty leaves b facing c, so only branch b makes the document valid. The last two rows check that
// a child no branch takes, or one left over, is still refused.
TEST(DtdValidityRules, ChoiceTakesTheAlternativeThatTakesTheChild) {
    const rule_row rows[] = {
        {"optional sequence before a name", "<!DOCTYPE r [<!ELEMENT r ((a?, b?) | c)><!ELEMENT a EMPTY><!ELEMENT b EMPTY><!ELEMENT c EMPTY>]><r><c/></r>", 1},
        {"optional name first", "<!DOCTYPE r [<!ELEMENT r (a? | c)><!ELEMENT a EMPTY><!ELEMENT c EMPTY>]><r><c/></r>", 1},
        {"starred name first, then a sequence", "<!DOCTYPE r [<!ELEMENT r ((a* | b), c)><!ELEMENT a EMPTY><!ELEMENT b EMPTY><!ELEMENT c EMPTY>]><r><b/><c/></r>", 1},
        {"empty match when nothing else fits", "<!DOCTYPE r [<!ELEMENT r ((a* | b), c)><!ELEMENT a EMPTY><!ELEMENT b EMPTY><!ELEMENT c EMPTY>]><r><c/></r>", 1},
        {"nested choice in a repetition", "<!DOCTYPE r [<!ELEMENT r ((x? | (y | z?)))+><!ELEMENT x EMPTY><!ELEMENT y EMPTY><!ELEMENT z EMPTY>]><r><z/><y/><x/></r>", 1},
        {"the later alternative in a sequence group", "<!DOCTYPE r [<!ELEMENT r (p, (q* | (s, t)), u)><!ELEMENT p EMPTY><!ELEMENT q EMPTY><!ELEMENT s EMPTY><!ELEMENT t EMPTY><!ELEMENT u EMPTY>]><r><p/><s/><t/><u/></r>", 1},
        {"still refused when no alternative fits", "<!DOCTYPE r [<!ELEMENT r ((a?, b?) | c)><!ELEMENT a EMPTY><!ELEMENT b EMPTY><!ELEMENT c EMPTY><!ELEMENT d EMPTY>]><r><d/></r>", 0},
        {"a later child left over", "<!DOCTYPE r [<!ELEMENT r (a? | c)><!ELEMENT a EMPTY><!ELEMENT c EMPTY>]><r><c/><a/></r>", 0},
    };
    check(rows);
}

// EMPTY allows a start and end tag with nothing between: a space, a comment, a PI or even an empty
// CDATA section makes it invalid. Element content allows blanks, comments and PIs between children
// but no CDATA section, even a blank one. Mixed content allows one.
TEST(DtdValidityRules, EmptyAndElementContentHoldNoCharacterData) {
    const rule_row rows[] = {
        {"self-closed", "<!DOCTYPE e [<!ELEMENT e EMPTY>]><e/>", 1},
        {"start and end tag", "<!DOCTYPE e [<!ELEMENT e EMPTY>]><e></e>", 1},
        {"a space", "<!DOCTYPE e [<!ELEMENT e EMPTY>]><e> </e>", 0},
        {"a line end", "<!DOCTYPE e [<!ELEMENT e EMPTY>]><e>\n</e>", 0},
        {"a comment", "<!DOCTYPE e [<!ELEMENT e EMPTY>]><e><!--c--></e>", 0},
        {"a processing instruction", "<!DOCTYPE e [<!ELEMENT e EMPTY>]><e><?pi x?></e>", 0},
        {"an empty CDATA section", "<!DOCTYPE e [<!ELEMENT e EMPTY>]><e><![CDATA[]]></e>", 0},
        {"an empty CDATA section in element content", "<!DOCTYPE r [<!ELEMENT r (e)><!ELEMENT e EMPTY>]><r><e/><![CDATA[]]></r>", 0},
        {"a blank CDATA section in element content", "<!DOCTYPE r [<!ELEMENT r (e)><!ELEMENT e EMPTY>]><r><![CDATA[ ]]><e/></r>", 0},
        {"blanks, comments and PIs in element content", "<!DOCTYPE r [<!ELEMENT r (e)><!ELEMENT e EMPTY>]><r> <!--c--> <?p?>\n<e/>\t</r>", 1},
        {"a CDATA section in mixed content", "<!DOCTYPE r [<!ELEMENT r (#PCDATA|e)*><!ELEMENT e EMPTY>]><r><![CDATA[x]]><e/></r>", 1},
        {"nested deeper", "<!DOCTYPE r [<!ELEMENT r (e)><!ELEMENT e EMPTY>]><r><e><!----></e></r>", 0},
    };
    check(rows);
}

// The root's name must equal the DOCTYPE name exactly. Case counts ('R' is not 'r'), the prefix is
// part of the name ('q:r' is not 'p:r'), and a longer name that starts the same ('rr') does not
// match.
TEST(DtdValidityRules, RootIsTheDoctypeName) {
    const rule_row rows[] = {
        {"same name", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ELEMENT s EMPTY>]><r/>", 1},
        {"another declared element", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ELEMENT s EMPTY>]><s/>", 0},
        {"case differs", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ELEMENT R EMPTY>]><R/>", 0},
        {"prefixed, DOCTYPE with the prefix", "<!DOCTYPE p:r [<!ELEMENT p:r EMPTY><!ATTLIST p:r xmlns:p CDATA #IMPLIED>]><p:r xmlns:p='u'/>", 1},
        {"prefixed, another prefix", "<!DOCTYPE p:r [<!ELEMENT p:r EMPTY><!ELEMENT q:r EMPTY><!ATTLIST q:r xmlns:q CDATA #IMPLIED>]><q:r xmlns:q='u'/>", 0},
        {"longer name", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ELEMENT rr EMPTY>]><rr/>", 0},
    };
    check(rows);
}

// Values of every type but CDATA are judged after normalization: spaces at either end go and inner
// runs become one. So ' a ' is the ID 'a', and 'a  ' repeats the ID 'a'. A written tab or line end
// is already a space in the value and splits NMTOKENS, but &#9; or &#10; stays a real tab or line
// end inside one token, which is refused. A #FIXED value is compared after the same normalization,
// so ' a  b ' meets NMTOKENS #FIXED 'a b', while CDATA 'a  b' does not meet 'a b'. An enumeration
// such as (ID) is not the ID type, so repeating its value is allowed.
TEST(DtdValidityRules, AttributeValuesAsTheirTypeReadsThem) {
    const rule_row rows[] = {
        {"ID a name", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r i ID #IMPLIED>]><r i='x1'/>", 1},
        {"ID starting with a digit", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r i ID #IMPLIED>]><r i='1x'/>", 0},
        {"ID starting with '-'", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r i ID #IMPLIED>]><r i='-x'/>", 0},
        {"ID of two names", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r i ID #IMPLIED>]><r i='a b'/>", 0},
        {"ID with letters beyond ASCII", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r i ID #IMPLIED>]><r i='\xC3\xA9t\xC3\xA9'/>", 1},
        {"ID with a colon", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r i ID #IMPLIED>]><r i='x:y'/>", 1},
        {"ID with spaces around", "<!DOCTYPE r [<!ELEMENT r (s*)><!ELEMENT s EMPTY><!ATTLIST s i ID #IMPLIED j IDREF #IMPLIED>]><r><s i=' a '/><s j='a'/></r>", 1},
        {"duplicate once spaces go", "<!DOCTYPE r [<!ELEMENT r (s*)><!ELEMENT s EMPTY><!ATTLIST s i ID #IMPLIED>]><r><s i='a'/><s i='a  '/></r>", 0},
        {"IDREF with spaces around", "<!DOCTYPE r [<!ELEMENT r (s*)><!ELEMENT s EMPTY><!ATTLIST s i ID #IMPLIED j IDREF #IMPLIED>]><r><s i='a'/><s j=' a'/></r>", 1},
        {"IDREFS empty", "<!DOCTYPE r [<!ELEMENT r (s*)><!ELEMENT s EMPTY><!ATTLIST s i ID #IMPLIED j IDREFS #IMPLIED>]><r><s i='a'/><s j=' '/></r>", 0},
        {"NMTOKEN with spaces around", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r t NMTOKEN #IMPLIED>]><r t=' 1a '/>", 1},
        {"NMTOKENS with no token", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r t NMTOKENS #IMPLIED>]><r t=''/>", 0},
        {"NMTOKENS token beyond ASCII", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r t NMTOKENS #IMPLIED>]><r t='a \xC3\xA9'/>", 1},
        {"enumeration with spaces around", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r k (v0|v1) #IMPLIED>]><r k=' v1 '/>", 1},
        {"one-value enumeration, its value", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r k (v0) #IMPLIED>]><r k='v0'/>", 1},
        {"one-value enumeration, another", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r k (v0) #IMPLIED>]><r k='v1'/>", 0},
        {"a list of the word ID is no ID type", "<!DOCTYPE r [<!ELEMENT r (s*)><!ELEMENT s EMPTY><!ATTLIST s k (ID) #IMPLIED>]><r><s k='ID'/><s k='ID'/></r>", 1},
        {"a list of the word ID refuses others", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r k (ID) #IMPLIED>]><r k='x'/>", 0},
        {"NOTATION listed and declared", "<!DOCTYPE r [<!NOTATION n SYSTEM 'n'><!NOTATION m SYSTEM 'm'><!ELEMENT r ANY><!ATTLIST r k NOTATION (n|m) #IMPLIED>]><r k='m'/>", 1},
        {"NOTATION with spaces around", "<!DOCTYPE r [<!NOTATION n SYSTEM 'n'><!ELEMENT r ANY><!ATTLIST r k NOTATION ( n ) #IMPLIED>]><r k=' n'/>", 1},
        {"NOTATION not listed", "<!DOCTYPE r [<!NOTATION n SYSTEM 'n'><!NOTATION m SYSTEM 'm'><!ELEMENT r ANY><!ATTLIST r k NOTATION (n) #IMPLIED>]><r k='m'/>", 0},
        {"NOTATION listed, not declared", "<!DOCTYPE r [<!NOTATION n SYSTEM 'n'><!ELEMENT r ANY><!ATTLIST r k NOTATION (n|m) #IMPLIED>]><r k='m'/>", 0},
        {"#FIXED tokens spaced otherwise", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r k NMTOKENS #FIXED 'a b'>]><r k=' a  b '/>", 1},
        {"#FIXED enumeration spaced", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r k (x|y) #FIXED 'y'>]><r k='y '/>", 1},
        {"#FIXED CDATA spaced otherwise", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r k CDATA #FIXED 'a b'>]><r k='a  b'/>", 0},
        {"ENTITY of two names", "<!DOCTYPE r [<!NOTATION n SYSTEM 'n'><!ENTITY e1 SYSTEM 'e' NDATA n><!ELEMENT r EMPTY><!ATTLIST r k ENTITY #IMPLIED>]><r k='e1 e1'/>", 0},
        {"ENTITY empty", "<!DOCTYPE r [<!NOTATION n SYSTEM 'n'><!ENTITY e1 SYSTEM 'e' NDATA n><!ELEMENT r EMPTY><!ATTLIST r k ENTITY #IMPLIED>]><r k=''/>", 0},
        {"NMTOKENS split by a tab reference", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r t NMTOKENS #IMPLIED>]><r t='abc&#9;xyz'/>", 0},
        {"NMTOKENS split by a line end reference", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r t NMTOKENS #IMPLIED>]><r t='abc&#10;xyz'/>", 0},
        {"NMTOKENS split by a written tab", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r t NMTOKENS #IMPLIED>]><r t='abc\txyz'/>", 1},
        {"NMTOKENS split by a written line end", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r t NMTOKENS #IMPLIED>]><r t='abc\nxyz'/>", 1},
        {"IDREFS split by a tab reference", "<!DOCTYPE r [<!ELEMENT r (s*)><!ELEMENT s EMPTY><!ATTLIST s i ID #IMPLIED j IDREFS #IMPLIED>]><r><s i='a'/><s i='b' j='a&#9;b'/></r>", 0},
        {"xmlns #FIXED, the same name", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r xmlns CDATA #FIXED 'urn:a'>]><r xmlns='urn:a'/>", 1},
        {"xmlns #FIXED, another name", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r xmlns CDATA #FIXED 'urn:a'>]><r xmlns='urn:b'/>", 0},
        {"xmlns:p #FIXED, another name", "<!DOCTYPE p:r [<!ELEMENT p:r EMPTY><!ATTLIST p:r xmlns:p CDATA #FIXED 'urn:a'>]><p:r xmlns:p='urn:b'/>", 0},
        {"xmlns:p #FIXED through a reference", "<!DOCTYPE p:r [<!ENTITY u 'urn:a'><!ELEMENT p:r EMPTY><!ATTLIST p:r xmlns:p CDATA #FIXED '&u;'>]><p:r xmlns:p='urn:a'/>", 1},
        {"ENTITY spaced", "<!DOCTYPE r [<!NOTATION n SYSTEM 'n'><!ENTITY e1 SYSTEM 'e' NDATA n><!ELEMENT r EMPTY><!ATTLIST r k ENTITY #IMPLIED>]><r k=' e1 '/>", 1},
    };
    // The rows above also cover #FIXED namespace declarations: xmlns must equal the declared name,
    // and a default written as '&u;' is compared after the entity expands to 'urn:a'.
    check(rows);
}

}  // namespace
