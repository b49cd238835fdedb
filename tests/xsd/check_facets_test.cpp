// Compile-time checks of facets and values: a schema whose facets or
// default and fixed values break the rules of their types is refused
// with a message naming the facet and value; valid neighbours compile.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel.h"
#include "xsd_support.h"

namespace {

// One facet test: a label for failure output, the children of the schema root, and either nullptr
// for a schema that must compile or a piece of the expected message. check_rows searches for that
// piece with strstr, so a row need give only the part that matters.
struct facet_row {
    const char* name;
    const char* body;     // children of the schema element
    const char* message;  // nullptr: the schema compiles; else a part of the message
};

// Wraps body in a schema root with target namespace urn:t bound to prefix t, so a type declared
// with name='s' is referred to as t:s and an attribute named g as t:g.
std::string schema(const char* body) {
    return std::string("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' xmlns:t='urn:t' "
                       "targetNamespace='urn:t'>") +
           body + "</xs:schema>";
}

// Compiles each row from its text and length, checks status and message, and frees each compiled
// object before the next row. A null result stops the loop through ASSERT_NE, leaving later rows
// unrun, and there is then nothing to free.
void check_rows(const facet_row* rows, size_t count) {
    for (size_t i = 0; i < count; i++) {
        const facet_row& r = rows[i];
        std::string text = schema(r.body);
        int status = 0;
        quorvel_xsd* x = quorvel_xsd_compile(text.data(), text.size(), &status);
        ASSERT_NE(x, nullptr) << r.name;
        const char* error = xsdtest::error_text(x);
        if (!r.message) {
            EXPECT_EQ(status, 0) << r.name << ": " << (error ? error : "");
        } else {
            EXPECT_NE(status, 0) << r.name;
            // A null error text is read as empty, in which strstr cannot find a non-empty expected
            // piece, so a refusal without a message fails the row.
            EXPECT_NE(std::strstr(error ? error : "", r.message), nullptr)
                << r.name << ": message was '" << (error ? error : "") << "'";
        }
        quorvel_xsd_free(x);
    }
}

// Builds, by joining string literals, a simple type named s that restricts base with the facets
// given; both arguments must be literals. ST("xs:int", "<xs:maxInclusive value='10'/>") gives a
// type s restricting xs:int with that facet, and later types in a row restrict it as t:s.
#define ST(base, facets) "<xs:simpleType name='s'><xs:restriction base='" base "'>" facets "</xs:restriction></xs:simpleType>"

TEST(XsdCheckFacets, FacetValuesHaveTheirFacetsForm) {
    // Each facet's value must have its own form: a non-negative integer for the length facets, a
    // positive one for totalDigits, one of three words for whiteSpace, and a value of the base
    // type for bounds and enumerations. 2147483648 is one above the largest xs:int, 2147483647,
    // and an empty string is no xs:float. White space around a length value is accepted, as the '
    // 3 ' row expects.
    const facet_row rows[] = {
        {"empty length", ST("xs:string", "<xs:length value=''/>"), "length value '' is not a non-negative integer"},
        {"negative minLength", ST("xs:string", "<xs:minLength value='-1'/>"),
         "minLength value '-1' is not a non-negative integer"},
        {"zero totalDigits", ST("xs:decimal", "<xs:totalDigits value='0'/>"),
         "totalDigits value '0' is not a positive integer"},
        {"fraction digits as a word", ST("xs:decimal", "<xs:fractionDigits value='two'/>"), "fractionDigits value 'two'"},
        {"whiteSpace outside its set", ST("xs:string", "<xs:whiteSpace value='trim'/>"),
         "whiteSpace value 'trim' is not preserve, replace or collapse"},
        {"bound not of the base type", ST("xs:int", "<xs:maxInclusive value='2147483648'/>"),
         "maxInclusive value '2147483648' is not a value of the base type xs:int"},
        {"enumeration not of the base type", ST("xs:float", "<xs:enumeration value=''/>"),
         "enumeration value '' does not fit the base type"},
        {"facet given twice", ST("xs:string", "<xs:length value='1'/><xs:length value='1'/>"),
         "src-single-facet-value: xs:length is given more than once in one xs:restriction"},
        {"length with white space around it", ST("xs:string", "<xs:length value=' 3 '/>"), nullptr},
        {"date bounds and enumeration", ST("xs:date", "<xs:minInclusive value='2000-01-01'/><xs:enumeration value='2001-02-03'/>"),
         nullptr},
    };
    // The array's size over one row's size gives the row count, so rows can be added without
    // changing this call.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

TEST(XsdCheckFacets, TypesAdmitOnlyTheirFacets) {
    // A facet must be one the base's kind admits: no length on xs:decimal or on a union, no bounds
    // on xs:string or on a list, no enumeration on xs:boolean, no totalDigits on xs:double. A
    // union does admit pattern and enumeration, and the list type xs:NMTOKENS admits maxLength.
    const facet_row rows[] = {
        {"length on a decimal", ST("xs:decimal", "<xs:length value='2'/>"), "facet length does not apply to a xs:decimal base"},
        {"bound on a string", ST("xs:string", "<xs:maxInclusive value='a'/>"), "facet maxInclusive does not apply"},
        {"enumeration on a boolean", ST("xs:boolean", "<xs:enumeration value='true'/>"), "facet enumeration does not apply"},
        {"digits on a double", ST("xs:double", "<xs:totalDigits value='3'/>"), "facet totalDigits does not apply"},
        {"length on a union",
         "<xs:simpleType name='u'><xs:union memberTypes='xs:int xs:date'/></xs:simpleType>" ST("t:u", "<xs:length value='1'/>"),
         "facet length does not apply to a union base"},
        {"bound on a list",
         "<xs:simpleType name='l'><xs:list itemType='xs:int'/></xs:simpleType>" ST("t:l", "<xs:minInclusive value='1'/>"),
         "does not apply to a list base"},
        {"pattern and enumeration on a union",
         "<xs:simpleType name='u'><xs:union memberTypes='xs:int xs:date'/></xs:simpleType>"
         ST("t:u", "<xs:pattern value='\\d+'/><xs:enumeration value='5'/>"),
         nullptr},
        {"length on NMTOKENS", ST("xs:NMTOKENS", "<xs:maxLength value='3'/>"), nullptr},
    };
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Facets of one restriction must agree with each other and stay inside the base's. With xs:int,
// minInclusive 5 and maxExclusive 5 are refused with 'is above', while minExclusive 5 with
// maxExclusive 5 compiles. On a base with maxInclusive 10, maxExclusive 10 and minExclusive 10
// both compile, while minExclusive 11 is refused; on xs:positiveInteger, whose least value is 1,
// maxExclusive 1 is refused. Date bounds are ordered as dates.
TEST(XsdCheckFacets, FacetsAgreeWithEachOtherAndTheBase) {
    // Further rules the rows expect: length may not stand beside minLength on xs:string, yet may
    // on xs:NMTOKENS, which carries its own minLength; xs:integer fixes fractionDigits, so only 0
    // is accepted; xs:token's collapse is fixed and xs:normalizedString's replace may not weaken
    // to preserve; explicitTimezone may tighten from optional to required but not loosen from
    // prohibited; and a fixed facet may be repeated with its value but not changed.
    const facet_row rows[] = {
        {"min above max", ST("xs:int", "<xs:minInclusive value='5'/><xs:maxInclusive value='4'/>"),
         "minInclusive '5' is above maxInclusive '4'"},
        {"closed min on open max", ST("xs:int", "<xs:minInclusive value='5'/><xs:maxExclusive value='5'/>"), "is above"},
        {"both minimum forms", ST("xs:int", "<xs:minInclusive value='1'/><xs:minExclusive value='0'/>"),
         "minInclusive and minExclusive are both given"},
        {"open bounds may meet", ST("xs:int", "<xs:minExclusive value='5'/><xs:maxExclusive value='5'/>"), nullptr},
        {"maxExclusive at the least positiveInteger", ST("xs:positiveInteger", "<xs:maxExclusive value='1'/>"),
         "maxExclusive '1' is outside the range of the base type (its minInclusive is '1')"},
        {"bound past a base bound",
         ST("xs:int", "<xs:maxInclusive value='10'/>") "<xs:simpleType name='d'><xs:restriction base='t:s'>"
                                                       "<xs:maxInclusive value='11'/></xs:restriction></xs:simpleType>",
         "maxInclusive '11' is outside the range of the base type (its maxInclusive is '10')"},
        {"maxExclusive equal to the base's maxInclusive",
         ST("xs:int", "<xs:maxInclusive value='10'/>") "<xs:simpleType name='d'><xs:restriction base='t:s'>"
                                                       "<xs:maxExclusive value='10'/></xs:restriction></xs:simpleType>",
         nullptr},
        // Meeting it leaves no value, which a restriction may do.
        {"minExclusive at the base's maxInclusive",
         ST("xs:int", "<xs:maxInclusive value='10'/>") "<xs:simpleType name='d'><xs:restriction base='t:s'>"
                                                       "<xs:minExclusive value='10'/></xs:restriction></xs:simpleType>",
         nullptr},
        {"minExclusive above the base's maxInclusive",
         ST("xs:int", "<xs:maxInclusive value='10'/>") "<xs:simpleType name='d'><xs:restriction base='t:s'>"
                                                       "<xs:minExclusive value='11'/></xs:restriction></xs:simpleType>",
         "minExclusive '11' is outside the range"},
        {"date bounds out of order", ST("xs:date", "<xs:minInclusive value='2001-01-01'/><xs:maxInclusive value='2000-01-01'/>"),
         "is above"},
        {"length beside minLength", ST("xs:string", "<xs:length value='5'/><xs:minLength value='1'/>"),
         "length is given beside minLength in one restriction"},
        {"length beside the minLength NMTOKENS has", ST("xs:NMTOKENS", "<xs:length value='5'/><xs:minLength value='1'/>"),
         nullptr},
        {"minLength above maxLength", ST("xs:string", "<xs:minLength value='5'/><xs:maxLength value='4'/>"),
         "minLength 5 is above maxLength 4"},
        {"maxLength above the base's",
         ST("xs:string", "<xs:maxLength value='4'/>") "<xs:simpleType name='d'><xs:restriction base='t:s'>"
                                                      "<xs:maxLength value='5'/></xs:restriction></xs:simpleType>",
         "maxLength 5 is above the base type's"},
        {"fractionDigits above totalDigits", ST("xs:decimal", "<xs:totalDigits value='2'/><xs:fractionDigits value='3'/>"),
         "fractionDigits 3 is above totalDigits 2"},
        {"fraction digits of an integer are fixed", ST("xs:integer", "<xs:fractionDigits value='1'/>"),
         "facet fractionDigits is fixed in the base type"},
        {"fraction digits 0 on an integer", ST("xs:integer", "<xs:fractionDigits value='0'/>"), nullptr},
        {"weaker whiteSpace", ST("xs:token", "<xs:whiteSpace value='replace'/>"), "facet whiteSpace is fixed"},
        {"weaker whiteSpace than a string base",
         ST("xs:normalizedString", "<xs:whiteSpace value='preserve'/>"), "whiteSpace 'preserve' is weaker"},
        {"fixed facet changed",
         ST("xs:string", "<xs:maxLength value='4' fixed='true'/>") "<xs:simpleType name='d'><xs:restriction base='t:s'>"
                                                                   "<xs:maxLength value='3'/></xs:restriction></xs:simpleType>",
         "facet maxLength is fixed in the base type and cannot change"},
        {"a prohibited zone made optional",
         ST("xs:time", "<xs:explicitTimezone value='prohibited'/>") "<xs:simpleType name='d'><xs:restriction "
                                                                    "base='t:s'><xs:explicitTimezone value='optional'/>"
                                                                    "</xs:restriction></xs:simpleType>",
         "explicitTimezone 'optional' loosens the base type's 'prohibited'"},
        {"an optional zone made required",
         ST("xs:time", "<xs:explicitTimezone value='optional'/>") "<xs:simpleType name='d'><xs:restriction "
                                                                  "base='t:s'><xs:explicitTimezone value='required'/>"
                                                                  "</xs:restriction></xs:simpleType>",
         nullptr},
        {"fixed facet repeated",
         ST("xs:string", "<xs:maxLength value='4' fixed='true'/>") "<xs:simpleType name='d'><xs:restriction base='t:s'>"
                                                                   "<xs:maxLength value='4'/></xs:restriction></xs:simpleType>",
         nullptr},
    };
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Enumeration values of a restriction must be values of its base: they are compared by value, so
// '+01' matches the base's 1 under xs:int; they must satisfy the base's pattern; a QName needs a
// declared prefix; and a NOTATION value must name a declared notation, here t:png in the target
// namespace.
TEST(XsdCheckFacets, EnumerationsAreValuesOfTheBase) {
    // A list enumeration is split into items, so ' 1  2 ' is two xs:int items, and 'x' in '1 x' is
    // no int; '1 2 3' has three items, one more than maxLength 2 allows, since a list's length
    // counts items.
    const facet_row rows[] = {
        {"outside the base's enumeration",
         ST("xs:int", "<xs:enumeration value='1'/><xs:enumeration value='2'/>")
         "<xs:simpleType name='d'><xs:restriction base='t:s'><xs:enumeration value='3'/></xs:restriction></xs:simpleType>",
         "enumeration value '3' does not fit the base type: it is not one of the base type's enumeration values"},
        {"the same value written otherwise",
         ST("xs:int", "<xs:enumeration value='1'/>")
         "<xs:simpleType name='d'><xs:restriction base='t:s'><xs:enumeration value='+01'/></xs:restriction></xs:simpleType>",
         nullptr},
        {"against a base pattern",
         ST("xs:string", "<xs:pattern value='[a-z]+'/>")
         "<xs:simpleType name='d'><xs:restriction base='t:s'><xs:enumeration value='A1'/></xs:restriction></xs:simpleType>",
         "it does not match the pattern"},
        {"QName with an undeclared prefix", ST("xs:QName", "<xs:enumeration value='p:x'/>"), "its prefix is not declared"},
        {"NOTATION naming no notation", "<xs:notation name='png' public='image/png'/>" ST("xs:NOTATION", "<xs:enumeration value='t:jpeg'/>"),
         "it names no declared notation"},
        {"NOTATION naming a notation", "<xs:notation name='png' public='image/png'/>" ST("xs:NOTATION", "<xs:enumeration value='t:png'/>"),
         nullptr},
        {"list with too many items",
         "<xs:simpleType name='l'><xs:list itemType='xs:int'/></xs:simpleType>"
         ST("t:l", "<xs:maxLength value='2'/>")
         "<xs:simpleType name='d'><xs:restriction base='t:s'><xs:enumeration value='1 2 3'/></xs:restriction></xs:simpleType>",
         "it has more items than the maxLength"},
        {"list item not of the item type",
         "<xs:simpleType name='l'><xs:list itemType='xs:int'/></xs:simpleType>" ST("t:l", "<xs:enumeration value='1 x'/>"),
         "an item is not a value of the item type"},
        {"list value", "<xs:simpleType name='l'><xs:list itemType='xs:int'/></xs:simpleType>" ST("t:l", "<xs:enumeration value=' 1  2 '/>"),
         nullptr},
    };
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// A string's length facets measure the value its white-space facet makes:
// collapsed for xs:token, spaces turned but kept for a replace, as written
// for xs:string.
TEST(XsdCheckFacets, LengthsOfValuesAfterTheirWhiteSpace) {
// A helper for this test alone, undefined after the rows: a type d restricting t:s with the single
// enumeration value v, measured after s's white-space facet.
#define ENUM(v) "<xs:simpleType name='d'><xs:restriction base='t:s'><xs:enumeration value='" v "'/></xs:restriction></xs:simpleType>"
    // Under xs:token, ' b ' collapses to 'b', length 1 and not 3; '  a  b ' collapses to 'a b',
    // length 3; '  c  ' gives 'c', within maxLength 1 but under minLength 2. xs:string keeps ' b '
    // at 3; xs:normalizedString turns three tabs into three spaces, still 3 and above maxLength 2;
    // a string restricted to collapse reads ' b ' as 'b'. An element's fixed value and an
    // attribute's default are measured the same way.
    const facet_row rows[] = {
        {"a token shorter than its length once collapsed", ST("xs:token", "<xs:length value='3'/>") ENUM(" b "),
         "its length differs from the length facet"},
        {"a token as long as its length once collapsed", ST("xs:token", "<xs:length value='3'/>") ENUM("  a  b "), nullptr},
        {"a token within its maxLength once collapsed", ST("xs:token", "<xs:maxLength value='1'/>") ENUM("  c  "), nullptr},
        {"a token under its minLength once collapsed", ST("xs:token", "<xs:minLength value='2'/>") ENUM("  c  "),
         "it is shorter than the minLength"},
        {"a string keeps its spaces", ST("xs:string", "<xs:length value='3'/>") ENUM(" b "), nullptr},
        {"a replaced string keeps its length", ST("xs:normalizedString", "<xs:maxLength value='2'/>") ENUM("\t\t\t"),
         "it is longer than the maxLength"},
        {"a collapsing restriction of a string",
         ST("xs:string", "<xs:whiteSpace value='collapse'/><xs:maxLength value='1'/>") ENUM(" b "), nullptr},
        {"a fixed value of an element", ST("xs:token", "<xs:maxLength value='1'/>") "<xs:element name='e' type='t:s' fixed='  c '/>",
         nullptr},
        {"a default value of an attribute", ST("xs:token", "<xs:minLength value='2'/>") "<xs:attribute name='a' type='t:s' default=' c '/>",
         "shorter than the minLength"},
    };
#undef ENUM
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// A default or fixed value must be a value of its declaration's type, facets and white space
// applied. A union takes a value any member takes; a list checks each item against its item type,
// so 'aka' fails an ID restricted to 'ala'. A reference to a fixed attribute may repeat the value,
// compared under the type so 0123 equals 123 under xs:int, but may not change it or add a default.
TEST(XsdCheckFacets, DefaultAndFixedValuesFitTheirTypes) {
    // The boolean type here admits only the text 'true', so fixed 'false' fails; under an xs:token
    // pattern 'a b', '  a   b ' collapses to 'a b' and matches. A complex type whose simple
    // content extends xs:boolean refuses 'Yes'; element-only content takes no value, while mixed
    // content whose particle may be empty takes one; e, with no type of its own, takes the
    // xs:decimal of its substitution group head and refuses 'abc'.
    const facet_row rows[] = {
        {"default not of a built-in", "<xs:element name='e' type='xs:int' default='x'/>",
         "default value 'x' of element 'e' does not fit its type: it is not a value of the base type"},
        {"fixed against a pattern",
         "<xs:simpleType name='a'><xs:restriction base='xs:boolean'><xs:pattern value='true'/></xs:restriction></xs:simpleType>"
         "<xs:element name='e' type='t:a' fixed='false'/>",
         "it does not match the pattern"},
        {"pattern applied to the collapsed value",
         "<xs:simpleType name='a'><xs:restriction base='xs:token'><xs:pattern value='a b'/></xs:restriction></xs:simpleType>"
         "<xs:element name='e' type='t:a' fixed='  a   b '/>",
         nullptr},
        {"simple content of a complex type",
         "<xs:complexType name='c'><xs:simpleContent><xs:extension base='xs:boolean'>"
         "<xs:attribute name='n'/></xs:extension></xs:simpleContent></xs:complexType>"
         "<xs:element name='e' type='t:c' default='Yes'/>",
         "default value 'Yes' of element 'e'"},
        {"element-only content", "<xs:element name='e' fixed='foo'><xs:complexType><xs:sequence>"
                                 "<xs:element name='a'/></xs:sequence></xs:complexType></xs:element>",
         "its type has element-only or empty content"},
        {"mixed content takes a default", "<xs:element name='e' default='foo'><xs:complexType mixed='true'><xs:sequence>"
                                          "<xs:element name='a' minOccurs='0'/></xs:sequence></xs:complexType></xs:element>",
         nullptr},
        {"type of the substitution group head",
         "<xs:element name='h' type='xs:decimal'/><xs:element name='e' substitutionGroup='t:h' default='abc'/>",
         "default value 'abc' of element 'e'"},
        {"union member", "<xs:simpleType name='u'><xs:union memberTypes='xs:int xs:boolean'/></xs:simpleType>"
                         "<xs:attribute name='a' type='t:u' default='true'/><xs:attribute name='b' type='t:u' default='7'/>",
         nullptr},
        {"no union member", "<xs:simpleType name='u'><xs:union memberTypes='xs:int xs:boolean'/></xs:simpleType>"
                            "<xs:attribute name='a' type='t:u' default='x'/>",
         "it is not a value of any member type"},
        {"list of restricted items",
         "<xs:simpleType name='i'><xs:restriction base='xs:ID'><xs:enumeration value='ala'/></xs:restriction></xs:simpleType>"
         "<xs:simpleType name='l'><xs:list itemType='t:i'/></xs:simpleType><xs:attribute name='a' type='t:l' default='aka'/>",
         "an item is not a value of the item type"},
        {"reference changing a fixed value",
         "<xs:attribute name='g' fixed='123'/><xs:complexType name='c'><xs:attribute ref='t:g' fixed='456'/></xs:complexType>",
         "fixed value '456' of attribute 't:g' differs from its declaration's '123'"},
        {"reference repeating a fixed value as the same number",
         "<xs:attribute name='g' type='xs:int' fixed='123'/><xs:complexType name='c'><xs:attribute ref='t:g' fixed='0123'/>"
         "</xs:complexType>",
         nullptr},
        {"reference with a default beside a fixed value",
         "<xs:attribute name='g' fixed='1'/><xs:complexType name='c'><xs:attribute ref='t:g' default='1'/></xs:complexType>",
         "has a default although its declaration fixes its value"},
    };
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// A restriction of a union: its enumeration values, and the default and
// fixed values of its declarations, are values of the union, each read by
// the first member type that takes it and compared in that member's value
// space (01 is 1 when xs:int reads both, not when xs:string does).
#define UNION_R(members, enums) \
    "<xs:simpleType name='u'><xs:union memberTypes='" members "'/></xs:simpleType>" \
    "<xs:simpleType name='r'><xs:restriction base='t:u'>" enums "</xs:restriction></xs:simpleType>"
// Here ENUM is a bare enumeration facet; the earlier ENUM was undefined at the end of its test.
// UNION_R builds a union u of the given members and a restriction r of it holding the given
// facets.
#define ENUM(v) "<xs:enumeration value='" v "'/>"

// With members xs:int xs:string and enumeration 1, the text '01' is taken first by xs:int as 1 and
// matches; '+1.50' is 1.5 under xs:decimal and matches. Fixed '1' against enumerations 7 and true,
// with xs:int first, is the int 1 and matches neither, so it is refused although xs:boolean would
// read 1 as true; with xs:boolean first, default '1' is true and matches.
TEST(XsdCheckFacets, UnionEnumerationsCompareValues) {
    // A member that is itself a union passes the value on, so its xs:decimal reads '1' as equal to
    // '1.0'; a list member compares item by item, so ' 01  2 ' equals '1 2'. With xs:string first,
    // '01' and the enumeration '1' are both strings and differ. A reference's fixed '005' matches
    // its declaration's '5' as an int, while '6' does not.
    const facet_row rows[] = {
        {"narrower enumeration in another form", UNION_R("xs:int xs:string", ENUM("1") ENUM("abc"))
             "<xs:simpleType name='r2'><xs:restriction base='t:r'>" ENUM("01") "</xs:restriction></xs:simpleType>",
         nullptr},
        {"narrower enumeration with a sign", UNION_R("xs:decimal xs:string", ENUM("1.5") ENUM("abc"))
             "<xs:simpleType name='r2'><xs:restriction base='t:r'>" ENUM("+1.50") "</xs:restriction></xs:simpleType>",
         nullptr},
        {"element default in another form", UNION_R("xs:int xs:string", ENUM("1") ENUM("abc"))
             "<xs:element name='e' type='t:r' default='01'/>",
         nullptr},
        {"attribute fixed in another form", UNION_R("xs:int xs:boolean", ENUM("7") ENUM("true"))
             "<xs:attribute name='a' type='t:r' fixed='+7'/><xs:attribute name='b' type='t:r' fixed='1'/>",
         "fixed value '1' of attribute 'b' does not fit its type: it is not one of the type's enumeration values"},
        {"boolean member reads 1 as true", UNION_R("xs:boolean xs:int", ENUM("true"))
             "<xs:element name='e' type='t:r' default='1'/>",
         nullptr},
        {"member union reads the value", UNION_R("t:d xs:string", ENUM("1.0"))
             "<xs:simpleType name='d'><xs:union memberTypes='xs:decimal'/></xs:simpleType>"
             "<xs:element name='e' type='t:r' default='1'/>",
         nullptr},
        {"list member compares items", UNION_R("t:l xs:string", ENUM("1 2"))
             "<xs:simpleType name='l'><xs:list itemType='xs:int'/></xs:simpleType>"
             "<xs:element name='e' type='t:r' default=' 01  2 '/>",
         nullptr},
        {"reference repeating a union's fixed value in another form", UNION_R("xs:int xs:string", "")
             "<xs:attribute name='g' type='t:r' fixed='5'/><xs:complexType name='c'><xs:attribute ref='t:g' fixed='005'/>"
             "</xs:complexType>",
         nullptr},
        // Refusals: another value, or the same text read by another member.
        {"string member reads 01 first", UNION_R("xs:string xs:int", ENUM("1"))
             "<xs:simpleType name='r2'><xs:restriction base='t:r'>" ENUM("01") "</xs:restriction></xs:simpleType>",
         "it is not one of the type's enumeration values"},
        {"another number", UNION_R("xs:int xs:string", ENUM("1") ENUM("abc"))
             "<xs:element name='e' type='t:r' default='2'/>",
         "default value '2' of element 'e' does not fit its type: it is not one of the type's enumeration values"},
        {"another member's value", UNION_R("xs:int xs:string", ENUM("1"))
             "<xs:element name='e' type='t:r' default='abc'/>",
         "it is not one of the type's enumeration values"},
        {"reference changing a union's fixed value", UNION_R("xs:int xs:string", "")
             "<xs:attribute name='g' type='t:r' fixed='5'/><xs:complexType name='c'><xs:attribute ref='t:g' fixed='6'/>"
             "</xs:complexType>",
         "fixed value '6' of attribute 't:g' differs from its declaration's '5'"},
    };
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

#undef UNION_R
#undef ENUM

// A pattern on a restriction of a union reads a value as the member type
// that takes it normalises it: " true " is the boolean true, which [a-z]+
// admits; a string member keeps its blanks; a union member hands the value
// to its own member, and a list member collapses. Defaults and fixed
// values are judged so at compile time, as the same values are in a
// document.
#define PATTERNED(members, pattern) \
    "<xs:simpleType name='u'><xs:union memberTypes='" members "'/></xs:simpleType>" \
    "<xs:simpleType name='r'><xs:restriction base='t:u'><xs:pattern value='" pattern "'/></xs:restriction></xs:simpleType>"

// With members xs:integer xs:boolean, ' true ' is no integer, so xs:boolean takes it and collapses
// it to 'true', which [a-z]+ matches; ' 12 ' is taken by xs:integer as 12 and refused by the
// pattern. A lone xs:string member keeps ' abc ' with its blanks, which fail [a-z]+;
// xs:normalizedString turns the tab in 'ab\tc' into a space that [a-z ]+ admits. The list member
// collapses '  1   2 ' to '1 2' for \d+( \d+)*.
TEST(XsdCheckFacets, UnionPatternsReadTheMembersWhiteSpace) {
    const facet_row rows[] = {
        {"attribute default", PATTERNED("xs:integer xs:boolean", "[a-z]+") "<xs:attribute name='a' type='t:r' default=' true '/>",
         nullptr},
        {"element default", PATTERNED("xs:integer xs:boolean", "[a-z]+") "<xs:element name='e' type='t:r' default='\n true\t'/>",
         nullptr},
        {"fixed values", PATTERNED("xs:integer xs:boolean", "[a-z]+")
             "<xs:attribute name='a' type='t:r' fixed='false '/><xs:element name='e' type='t:r' fixed=' true'/>",
         nullptr},
        {"a member union's member", PATTERNED("t:ib xs:string", "[a-z]+")
             "<xs:simpleType name='ib'><xs:union memberTypes='xs:int xs:boolean'/></xs:simpleType>"
             "<xs:element name='e' type='t:r' default=' true '/>",
         nullptr},
        {"a list member", PATTERNED("t:l xs:boolean", "\\d+( \\d+)*")
             "<xs:simpleType name='l'><xs:list itemType='xs:int'/></xs:simpleType>"
             "<xs:attribute name='a' type='t:r' default='  1   2 '/>",
         nullptr},
        {"a member's value the pattern refuses", PATTERNED("xs:integer xs:boolean", "[a-z]+")
             "<xs:attribute name='a' type='t:r' default=' 12 '/>",
         "default value ' 12 ' of attribute 'a' does not fit its type: it does not match the pattern"},
        {"a string member keeps its blanks", PATTERNED("xs:string", "[a-z]+") "<xs:element name='e' type='t:r' default=' abc '/>",
         "it does not match the pattern"},
        {"a member whose white space is replaced", PATTERNED("xs:normalizedString", "[a-z ]+")
             "<xs:element name='e' type='t:r' default='ab\tc'/>",
         nullptr},
    };
    check_rows(rows, sizeof rows / sizeof rows[0]);
    // The same reading is checked on instance documents: the types refer to each other unprefixed,
    // and each restricted union is given inline as the type of one attribute of r.
    const std::string doc_schema = xsdtest::schema(R"(
      <xs:simpleType name="ib"><xs:union memberTypes="xs:integer xs:boolean"/></xs:simpleType>
      <xs:simpleType name="l"><xs:list itemType="xs:int"/></xs:simpleType>
      <xs:simpleType name="nested"><xs:union memberTypes="ib xs:string"/></xs:simpleType>
      <xs:simpleType name="listed"><xs:union memberTypes="l xs:boolean"/></xs:simpleType>
      <xs:element name="r"><xs:complexType>
        <xs:attribute name="a"><xs:simpleType><xs:restriction base="ib"><xs:pattern value="[a-z]+"/></xs:restriction></xs:simpleType></xs:attribute>
        <xs:attribute name="n"><xs:simpleType><xs:restriction base="nested"><xs:pattern value="[a-z]+"/></xs:restriction></xs:simpleType></xs:attribute>
        <xs:attribute name="l"><xs:simpleType><xs:restriction base="listed"><xs:pattern value="\d+( \d+)*"/></xs:restriction></xs:simpleType></xs:attribute>
      </xs:complexType></xs:element>)");
    // Each row gives a label, a document, 1 or 0, and the messages expected; the rows with 1
    // expect none. For a=' 1 ', xs:integer takes the value and the pattern refuses it; for n=' abc
    // ', neither member of ib takes it, so xs:string reads it with its blanks and the pattern
    // refuses it. The messages name the element, a position and the attribute.
    xsdtest::run_cases(doc_schema,
                       {
                           {"a boolean with blanks", "<r a=' true ' n=' false'/>", 1, {}},
                           {"a list with blanks", "<r l='  1   2 '/>", 1, {}},
                           {"a number the pattern refuses", "<r a=' 1 '/>", 0, {"element 'r' @1:13: attribute 'a': lexical value does not match its type: ' 1 ' is not a value of the anonymous type of attribute 'a'"}},
                           {"a string member reads what the nested union does not", "<r n=' abc '/>", 0, {"element 'r' @1:15: attribute 'n': lexical value does not match its type: ' abc ' is not a value of the anonymous type of attribute 'n'"}},
                       });
}

#undef PATTERNED

TEST(XsdCheckFacets, SimpleTypesHaveAVariety) {
    // A simple type needs one variety: a restriction may not name xs:anySimpleType as its base
    // directly, though an element may use it as its type; a union needs at least one member and
    // none may be xs:anySimpleType; a list's item type may not itself be a list. A complex type
    // whose simple content extends xs:anySimpleType admits no minLength in a restriction of it.
    const facet_row rows[] = {
        {"no variety", "<xs:simpleType name='s'><xs:annotation/></xs:simpleType>", "s4s-elt-must-match: xs:simpleType must contain xs:list, xs:restriction or xs:union"},
        {"restriction of anySimpleType", ST("xs:anySimpleType", ""), "a simple type cannot restrict xs:anySimpleType directly"},
        {"union with anySimpleType", "<xs:simpleType name='u'><xs:union memberTypes='xs:int xs:anySimpleType'/></xs:simpleType>",
         "union member type cannot be xs:anySimpleType"},
        {"union without members", "<xs:simpleType name='u'><xs:union memberTypes=''/></xs:simpleType>", "union has no member types"},
        {"list of lists",
         "<xs:simpleType name='l'><xs:list itemType='xs:int'/></xs:simpleType><xs:simpleType name='m'><xs:list itemType='t:l'/></xs:simpleType>",
         "list item type 't:l' is itself a list"},
        {"anySimpleType as an element type", "<xs:element name='e' type='xs:anySimpleType'/>", nullptr},
        {"facets on the simple content of anySimpleType",
         "<xs:complexType name='c'><xs:simpleContent><xs:extension base='xs:anySimpleType'/></xs:simpleContent></xs:complexType>"
         "<xs:complexType name='d'><xs:simpleContent><xs:restriction base='t:c'><xs:minLength value='1'/></xs:restriction>"
         "</xs:simpleContent></xs:complexType>",
         "facet minLength does not apply to a xs:anySimpleType base"},
    };
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Unions of unions branch at every level: the value check of a default
// stops after a fixed number of steps and lets the value pass, so such a
// schema compiles instead of running for ever.
TEST(XsdCheckFacets, NestedUnionsEndTheirCheck) {
    // Each of the 30 unions u0 to u29 names the next type twice, so from u0 there are 2 to the
    // 30th, about 1.07 billion, paths down to u30.
    std::string body;
    for (int i = 0; i < 30; i++) {
        std::string next = "t:u" + std::to_string(i + 1);
        body += "<xs:simpleType name='u" + std::to_string(i) + "'><xs:union memberTypes='" + next + " " + next +
                "'/></xs:simpleType>";
    }
    // u30 ends every path as a plain restriction of xs:int, which the default 'x' does not fit; a
    // full search would try each path, so status 0 comes only from the check stopping at its step
    // budget.
    body += "<xs:simpleType name='u30'><xs:restriction base='xs:int'/></xs:simpleType>";
    body += "<xs:element name='e' type='t:u0' default='x'/>";
    std::string text = schema(body.c_str());
    int status = 99;
    quorvel_xsd* x = quorvel_xsd_compile(text.data(), text.size(), &status);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(status, 0) << xsdtest::error_text(x);
    quorvel_xsd_free(x);
}

}  // namespace

// The facet checks follow a restriction chain of any length: a facet at
// the top of a long chain is checked against one at its bottom, however
// many plain restrictions lie between them, and the work stays linear in
// the chain (a budget of steps would otherwise run out and leave the check
// undone).
namespace {

// t0 restricts xs:string with the bottom facets; t1 ... t(n-1) restrict
// the type before them, every one of them through a base attribute or
// (every seventh) an inline simple type, or (every eleventh) with simple
// content of a complex type when complex is set; top restricts the last.
std::string facet_chain(size_t n, const std::string& bottom, const std::string& top, const std::string& extra = "") {
    // The same root as schema() above, so chain types are referred to as t:t0, t:t1 and so on.
    std::string s = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' xmlns:t='urn:t' targetNamespace='urn:t'>";
    s += "<xs:simpleType name='t0'><xs:restriction base='xs:string'>" + bottom + "</xs:restriction></xs:simpleType>";
    // For n=33 the loop writes t1 to t32, each restricting the one before, and top restricts t32,
    // so a facet of top lies 33 restrictions above t0's, four of them (t7, t14, t21, t28) through
    // an anonymous type.
    for (size_t i = 1; i < n; i++) {
        const std::string base = "t:t" + std::to_string(i - 1);
        s += "<xs:simpleType name='t" + std::to_string(i) + "'>";
        // The anonymous step puts a type without a name into the chain, so the chain is followed
        // through unnamed types as well as named ones.
        if (i % 7 == 0)
            s += "<xs:restriction><xs:simpleType><xs:restriction base='" + base +
                 "'/></xs:simpleType></xs:restriction>";
        else
            s += "<xs:restriction base='" + base + "'/>";
        s += "</xs:simpleType>";
    }
    // n must be at least 1; n - 1 names the last type the loop wrote, t0 when n is 1.
    s += "<xs:simpleType name='top'><xs:restriction base='t:t" + std::to_string(n - 1) + "'>" + top +
         "</xs:restriction></xs:simpleType>";
    // extra goes after top, inside the root, so rows can add declarations that use t:top.
    return s + extra + "</xs:schema>";
}

TEST(XsdFacetChain, FacetsAtBothEndsOfLongChainsAreCompared) {
    // Each row sets the bottom facets of t0 and the top facets of top, and is run at three chain
    // lengths; extra rows test default values of declarations whose type sits on the chain.
    struct row {
        const char* name;
        const char* bottom;
        const char* top;
        const char* extra;    // more components
        const char* message;  // NULL: compiles
    } const rows[] = {
        {"a wider maxLength", "<xs:maxLength value='4'/>", "<xs:maxLength value='5'/>", "",
         "maxLength 5 is above the base type's"},
        {"a narrower maxLength", "<xs:maxLength value='4'/>", "<xs:maxLength value='3'/>", "", nullptr},
        {"a fixed facet changed", "<xs:maxLength value='4' fixed='true'/>", "<xs:maxLength value='3'/>", "",
         "facet maxLength is fixed in the base type"},
        {"an enumeration value too long", "<xs:maxLength value='4'/>", "<xs:enumeration value='abcdef'/>", "",
         "enumeration value 'abcdef' does not fit the base type"},
        {"an enumeration value off the pattern", "<xs:pattern value='[a-z]+'/>", "<xs:enumeration value='A1'/>", "",
         "enumeration value 'A1' does not fit the base type"},
        {"an enumeration value that fits", "<xs:pattern value='[a-z]+'/><xs:maxLength value='4'/>",
         "<xs:enumeration value='abc'/>", "", nullptr},
        {"a default of the top type", "<xs:maxLength value='2'/>", "",
         "<xs:element name='e' type='t:top' default='abc'/>", "does not fit its type"},
        {"a default of a complex type over the chain", "<xs:maxLength value='2'/>", "",
         "<xs:complexType name='c'><xs:simpleContent><xs:restriction base='t:cb'><xs:minLength value='1'/>"
         "</xs:restriction></xs:simpleContent></xs:complexType><xs:complexType name='cb'><xs:simpleContent>"
         "<xs:extension base='t:top'/></xs:simpleContent></xs:complexType>"
         "<xs:element name='e' type='t:c' default='abc'/>",
         "does not fit its type"},
    };
    // 33, 300 and 5000 types: a check whose work grew faster than the chain, or ran out of steps,
    // would fail or leave the longer runs unchecked. In the complex row, c restricts cb, written
    // after it, and cb extends top by simple content, so default 'abc', three characters, must
    // meet t0's maxLength 2.
    for (size_t n : {size_t(33), size_t(300), size_t(5000)})
        for (const row& r : rows) {
            // SCOPED_TRACE adds the length and row name to any failure in this iteration.
            SCOPED_TRACE(std::to_string(n) + " types: " + r.name);
            const std::string text = facet_chain(n, r.bottom, r.top, r.extra);
            int status = 99;
            // Here the compiled object is held by an xsdtest::handle, and its raw pointer is
            // passed through get().
            xsdtest::handle x = xsdtest::compile(text, &status);
            ASSERT_NE(x, nullptr);
            const char* error = xsdtest::error_text(x.get());
            if (!r.message) {
                EXPECT_EQ(status, 0) << (error ? error : "");
            } else {
                EXPECT_NE(status, 0);
                // As in check_rows, a null error text becomes empty, so a refusal without a
                // message fails the row.
                EXPECT_NE(std::strstr(error ? error : "", r.message), nullptr) << (error ? error : "");
            }
        }
}

}  // namespace
