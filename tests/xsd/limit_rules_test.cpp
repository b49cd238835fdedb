// Rules that once gave a valid schema or instance another answer than XML
// Schema gives it, each now mended or refused with a message naming the
// limit: integers past 64 bits, absolute schema locations, type
// alternatives (the default one, those of local declarations, inline
// types), an all group extending another, typed values in assertion
// facets; and the refusals (more
// fields than the identity checks keep, a default element namespace for
// the XPath of assertions, alternatives and identity constraints,
// alternatives beside inheritable attributes).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "quorvel.h"
#include "xsd/xsd_support.h"

namespace {

// Each test builds a schema as a string with the XML Schema namespace bound to the prefix xs,
// compiles it through the xsdtest helpers and asserts a zero status before going on. Instances are
// short documents validated by verdict, whose result is compared with 1 for valid and 0 for
// invalid. The value tests turn each row into one attribute of a single element v. The refusal
// test instead wraps each row's children in one common schema element, then checks either a zero
// status or a nonzero status with a message that contains the expected text.
const char kXs[] = "xmlns:xs='http://www.w3.org/2001/XMLSchema'";

// Compiles text and validates each instance: -2 when the schema is refused.
int verdict(quorvel_xsd* x, const std::string& instance) {
    // The instance is parsed with no options; a parse failure is reported through EXPECT_NE and
    // returns -3, which matches no expected verdict, so the row's own check fails as well.
    quorvel_document* doc = quorvel_parse_string(instance.data(), instance.size(), nullptr);
    EXPECT_NE(doc, nullptr) << instance;
    if (!doc) return -3;
    // The validator's answer is returned as it stands and compared directly with the 1 or 0 of the
    // rows; the document is freed before the return, so every call parses its own copy.
    int v = quorvel_xsd_validate(x, doc);
    quorvel_document_free(doc);
    return v;
}

// A row becomes the instance <v TYPE='VALUE'/>, so type is also the attribute's name, and the
// schema declares one attribute per type under that same name; valid is 1 or 0.
struct value_row {
    const char* type;  // the element's type, a built-in or one of the schema's
    const char* value;
    int valid;
};

TEST(XsdLimitRules, IntegersPastSixtyFourBits) {
    const std::string schema =
        std::string("<xs:schema ") + kXs + ">"
        "<xs:simpleType name='big'><xs:restriction base='xs:integer'>"
        "<xs:maxInclusive value='100000000000000000000'/></xs:restriction></xs:simpleType>"
        "<xs:simpleType name='huge'><xs:restriction base='xs:nonNegativeInteger'>"
        "<xs:minExclusive value='99999999999999999999999'/></xs:restriction></xs:simpleType>"
        "<xs:element name='v'><xs:complexType><xs:attribute name='t' type='xs:string'/>"
        "<xs:attribute name='integer' type='xs:integer'/><xs:attribute name='nonNegativeInteger' type='xs:nonNegativeInteger'/>"
        "<xs:attribute name='positiveInteger' type='xs:positiveInteger'/><xs:attribute name='negativeInteger' type='xs:negativeInteger'/>"
        "<xs:attribute name='nonPositiveInteger' type='xs:nonPositiveInteger'/><xs:attribute name='unsignedLong' type='xs:unsignedLong'/>"
        "<xs:attribute name='long' type='xs:long'/><xs:attribute name='big' type='big'/><xs:attribute name='huge' type='huge'/>"
        "</xs:complexType></xs:element></xs:schema>";
    // The status starts at 99 so that a compile that never writes it cannot pass the assertion by
    // accident.
    int status = 99;
    xsdtest::handle x = xsdtest::compile(schema, &status);
    // The error text is read only through a non-null handle; with no handle the message is left
    // empty.
    ASSERT_EQ(status, 0) << (x ? xsdtest::error_text(x.get()) : "");
    // The rows sit on both sides of each bound. For unsignedLong, 18446744073709551615 is 2^64−1
    // and accepted, while one more is refused. For long, 9223372036854775807 is accepted and
    // 9223372036854775808 refused. For big, the maxInclusive 10^20 is itself valid and 10^20+1 is
    // not. For huge, the minExclusive value itself is refused and 10^23 is accepted. The sign and
    // leading zeros in "+000…" are part of the integer's lexical form.
    const value_row rows[] = {
        {"integer", "123456789012345678901234567890", 1},
        {"integer", "-123456789012345678901234567890", 1},
        {"integer", "+000123456789012345678901234567890", 1},
        {"integer", "12345678901234567890x", 0},
        {"nonNegativeInteger", "98765432109876543210", 1},
        {"nonNegativeInteger", "-98765432109876543210", 0},
        {"positiveInteger", "10000000000000000000000", 1},
        {"negativeInteger", "-10000000000000000000000", 1},
        {"negativeInteger", "10000000000000000000000", 0},
        {"nonPositiveInteger", "-9223372036854775809", 1},
        {"unsignedLong", "18446744073709551615", 1},
        {"unsignedLong", "9223372036854775808", 1},
        {"unsignedLong", "18446744073709551616", 0},
        {"unsignedLong", "-1", 0},
        {"long", "9223372036854775807", 1},
        {"long", "9223372036854775808", 0},
        {"long", "-9223372036854775809", 0},
        {"big", "99999999999999999999", 1},
        {"big", "100000000000000000000", 1},
        {"big", "100000000000000000001", 0},
        {"huge", "100000000000000000000000", 1},
        {"huge", "99999999999999999999999", 0},
    };
    for (const value_row& r : rows) {
        std::string text = std::string("<v ") + r.type + "='" + r.value + "'/>";
        EXPECT_EQ(verdict(x.get(), text), r.valid) << text;
    }
}

TEST(XsdLimitRules, AbsoluteSchemaLocationsAreReadAsTheyStand) {
    xsdtest::temp_folder dir("absolute");
    std::filesystem::create_directories(dir.path / "main" / "sub");
    std::filesystem::create_directories(dir.path / "elsewhere");
    const std::string common = std::string("<xs:schema ") + kXs +
                               "><xs:simpleType name='small'><xs:restriction base='xs:int'>"
                               "<xs:maxInclusive value='9'/></xs:restriction></xs:simpleType></xs:schema>";
    // The target is an absolute path outside the main folder, written into main.xsd exactly as it
    // stands.
    const std::string target = (dir.path / "elsewhere" / "common.xsd").string();
    dir.write("elsewhere/common.xsd", common);
    // A decoy below the main folder at the path a wrong join would make.
    std::filesystem::create_directories(dir.path / "main" / std::filesystem::path(target).parent_path().relative_path());
    std::ofstream(dir.path / "main" / std::filesystem::path(target).relative_path())
        << std::string("<xs:schema ") + kXs + "><xs:simpleType name='small'><xs:restriction base='xs:string'/></xs:simpleType></xs:schema>";
    for (const std::string how : {"include", "redefine"})
        for (const std::string& location : {target, "file://" + target, "file:" + target}) {
            SCOPED_TRACE(how + " " + location);
            const std::string main = std::string("<xs:schema ") + kXs + "><xs:" + how + " schemaLocation='" + location +
                                     "'/><xs:element name='v' type='small'/></xs:schema>";
            // main.xsd is rewritten for each combination, and the returned path is what
            // quorvel_xsd_compile_file reads.
            const std::string path = dir.write("main/main.xsd", main);
            int status = 99;
            xsdtest::handle x(quorvel_xsd_compile_file(path.c_str(), &status));
            ASSERT_EQ(status, 0) << (x ? xsdtest::error_text(x.get()) : "");
            // 7 fits small's maxInclusive of 9 and 12 does not. Only the real common.xsd, an int
            // restriction, refuses "abc", so the third check tells the two files apart.
            EXPECT_EQ(verdict(x.get(), "<v>7</v>"), 1);
            EXPECT_EQ(verdict(x.get(), "<v>12</v>"), 0);
            EXPECT_EQ(verdict(x.get(), "<v>abc</v>"), 0);
        }
}

// Type alternatives of global and local declarations, the default one (no
// test) taken when no test before it holds.
TEST(XsdLimitRules, TypeAlternativesOfEveryDeclaration) {
    // The order of the alternatives decides the type. The first applies A when kind is "a", the
    // second applies A when a child t:a is present, and the last has no test, so it applies B
    // whenever neither holds.
    const std::string alternatives =
        "<xs:alternative test='@kind = \"a\"' type='t:A'/><xs:alternative test='t:a' type='t:A'/>"
        "<xs:alternative type='t:B'/>";
    // e and the local v are declared with C, whose skip wildcard takes any child. A 0 for them
    // therefore shows an alternative's type was applied. n takes its inline int type only when
    // kind is present. AllMore extends an all group of a with an all group of b.
    const std::string schema =
        std::string("<xs:schema ") + kXs + " xmlns:t='urn:t' targetNamespace='urn:t' elementFormDefault='qualified' "
        "version='1.1'>"
        "<xs:complexType name='A'><xs:sequence><xs:element name='a'/></xs:sequence><xs:attribute name='kind'/></xs:complexType>"
        "<xs:complexType name='B'><xs:sequence><xs:element name='b'/></xs:sequence><xs:attribute name='kind'/></xs:complexType>"
        "<xs:complexType name='C'><xs:sequence><xs:any processContents='skip'/></xs:sequence><xs:attribute name='kind'/></xs:complexType>"
        "<xs:element name='e' type='t:C'>" + alternatives + "</xs:element>"
        "<xs:element name='n' type='xs:anyType'><xs:alternative test='@kind'><xs:complexType><xs:simpleContent>"
        "<xs:extension base='xs:int'><xs:attribute name='kind'/></xs:extension></xs:simpleContent></xs:complexType>"
        "</xs:alternative></xs:element>"
        "<xs:complexType name='All'><xs:all><xs:element name='a'/></xs:all></xs:complexType>"
        "<xs:complexType name='AllMore'><xs:complexContent><xs:extension base='t:All'><xs:all><xs:element name='b'/>"
        "</xs:all></xs:extension></xs:complexContent></xs:complexType><xs:element name='m' type='t:AllMore'/>"
        "<xs:element name='list'><xs:complexType><xs:sequence><xs:element name='v' type='t:C' maxOccurs='unbounded'>" +
        alternatives + "</xs:element></xs:sequence></xs:complexType></xs:element></xs:schema>";
    int status = 99;
    xsdtest::handle x = xsdtest::compile(schema, &status);
    ASSERT_EQ(status, 0) << (x ? xsdtest::error_text(x.get()) : "");
    // Without kind, <a/> makes the second test hold. With kind='z', neither test holds, so B
    // applies and refuses <c/>, which C alone would have taken. In list, the three v elements take
    // A by kind, A by child, and B by default.
    const xsdtest::vcase cases[] = {
        {"the first test", "<e xmlns='urn:t' kind='a'><a/></e>", 1, {}},
        {"the first test, wrong content", "<e xmlns='urn:t' kind='a'><b/></e>", 0, {}},
        {"the second test", "<e xmlns='urn:t'><a/></e>", 1, {}},
        {"the default alternative", "<e xmlns='urn:t' kind='z'><b/></e>", 1, {}},
        {"the default alternative refuses other content", "<e xmlns='urn:t' kind='z'><c/></e>", 0, {}},
        {"local: each its alternative", "<list xmlns='urn:t'><v kind='a'><a/></v><v><a/></v><v><b/></v></list>", 1, {}},
        {"local: the first test, wrong content", "<list xmlns='urn:t'><v kind='a'><b/></v></list>", 0, {}},
        {"local: the default alternative refuses other content", "<list xmlns='urn:t'><v><c/></v></list>", 0, {}},
        {"an inline type", "<n xmlns='urn:t' kind='1'>12</n>", 1, {}},
        {"an inline type refuses", "<n xmlns='urn:t' kind='1'>x</n>", 0, {}},
        {"no test holds: the declared type", "<n xmlns='urn:t'>x</n>", 1, {}},
        {"an all group extended by one: any order", "<m xmlns='urn:t'><b/><a/></m>", 1, {}},
        {"an all group extended by one: in order", "<m xmlns='urn:t'><a/><b/></m>", 1, {}},
        {"an all group extended by one: both needed", "<m xmlns='urn:t'><b/></m>", 0, {}},
    };
    for (const xsdtest::vcase& c : cases) EXPECT_EQ(verdict(x.get(), c.instance), c.verdict) << c.name;
}

// Each assertion is evaluated on the typed value, so the comparisons follow value order and not
// string order.
TEST(XsdLimitRules, AssertionFacetsSeeTypedValues) {
    const std::string schema =
        std::string("<xs:schema ") + kXs + " version='1.1'>"
        "<xs:simpleType name='early'><xs:restriction base='xs:date'>"
        "<xs:assertion test='$value lt xs:date(\"2020-01-01\")'/></xs:restriction></xs:simpleType>"
        "<xs:simpleType name='yes'><xs:restriction base='xs:boolean'><xs:assertion test='$value'/></xs:restriction></xs:simpleType>"
        "<xs:simpleType name='short'><xs:restriction base='xs:dayTimeDuration'>"
        "<xs:assertion test='$value lt xs:dayTimeDuration(\"PT2H\")'/></xs:restriction></xs:simpleType>"
        "<xs:simpleType name='five'><xs:restriction base='xs:int'><xs:assertion test='$value eq 5'/></xs:restriction></xs:simpleType>"
        "<xs:element name='v'><xs:complexType><xs:attribute name='early' type='early'/>"
        "<xs:attribute name='yes' type='yes'/><xs:attribute name='short' type='short'/><xs:attribute name='five' type='five'/>"
        "</xs:complexType></xs:element></xs:schema>";
    int status = 99;
    xsdtest::handle x = xsdtest::compile(schema, &status);
    ASSERT_EQ(status, 0) << (x ? xsdtest::error_text(x.get()) : "");
    // "2019-12-31-14:00" carries a timezone and still falls before 2020-01-01. "1" is the boolean
    // true, so $value holds, while "0" is false. PT90M is an hour and a half, below PT2H. "05"
    // equals 5 as an int.
    const value_row rows[] = {
        {"early", "2019-12-31", 1}, {"early", "2020-01-01", 0}, {"early", "2019-12-31-14:00", 1},
        {"yes", "true", 1},         {"yes", "1", 1},            {"yes", "false", 0},
        {"yes", "0", 0},            {"short", "PT90M", 1},      {"short", "PT3H", 0},
        {"five", "5", 1},           {"five", "05", 1},          {"five", "6", 0},
    };
    for (const value_row& r : rows) {
        std::string text = std::string("<v ") + r.type + "='" + r.value + "'/>";
        EXPECT_EQ(verdict(x.get(), text), r.valid) << text;
    }
}

// A row is a named set of schema children and the message expected for it, or nullptr when it must
// compile.
struct refusal_row {
    const char* name;
    const char* body;     // the schema element's children
    const char* message;  // part of the message; nullptr: compiles
};

TEST(XsdLimitRules, WhatTheValidatorCannotApplyIsRefused) {
    // The element r holds repeated i elements with attributes f0 to f8, and a key over i has one
    // field per attribute, nine in all.
    const std::string nine_fields = [] {
        std::string s = "<xs:element name='r'><xs:complexType><xs:sequence><xs:element name='i' maxOccurs='unbounded'>"
                        "<xs:complexType>";
        for (int i = 0; i < 9; i++) s += "<xs:attribute name='f" + std::to_string(i) + "'/>";
        s += "</xs:complexType></xs:element></xs:sequence></xs:complexType><xs:key name='k'><xs:selector xpath='i'/>";
        for (int i = 0; i < 9; i++) s += "<xs:field xpath='@f" + std::to_string(i) + "'/>";
        return s + "</xs:key></xs:element>";
    }();
    // This is the same construction with eight fields, the largest count the message in the first
    // row allows, so it must compile.
    const std::string eight_fields = [] {
        std::string s = "<xs:element name='r'><xs:complexType><xs:sequence><xs:element name='i' maxOccurs='unbounded'>"
                        "<xs:complexType>";
        for (int i = 0; i < 8; i++) s += "<xs:attribute name='f" + std::to_string(i) + "'/>";
        s += "</xs:complexType></xs:element></xs:sequence></xs:complexType><xs:key name='k'><xs:selector xpath='i'/>";
        for (int i = 0; i < 8; i++) s += "<xs:field xpath='@f" + std::to_string(i) + "'/>";
        return s + "</xs:key></xs:element>";
    }();
    // The nullptr rows show that other ways of naming the XPath default namespace still compile:
    // target namespace, a given URI, the schema's default and no namespace, for selectors, fields,
    // assertions and alternatives. The same holds for an inline alternative type and for an empty
    // extension of an all group.
    const std::vector<refusal_row> rows = {
        {"nine fields", nine_fields.c_str(), "has 9 fields; the library checks at most 8 (a limit)"},
        {"eight fields", eight_fields.c_str(), nullptr},
        {"a selector in the target namespace",
         "<xs:element name='r'><xs:complexType><xs:sequence><xs:element name='i' maxOccurs='unbounded'/></xs:sequence>"
         "</xs:complexType><xs:unique name='u'><xs:selector xpath='i' xpathDefaultNamespace='##targetNamespace'/>"
         "<xs:field xpath='.'/></xs:unique></xs:element>",
         nullptr},
        {"a field by the schema's default",
         "<xs:element name='r'><xs:complexType><xs:sequence><xs:element name='i' maxOccurs='unbounded'/></xs:sequence>"
         "</xs:complexType><xs:unique name='u'><xs:selector xpath='t:i'/><xs:field xpath='.' "
         "xpathDefaultNamespace='urn:t'/></xs:unique></xs:element>",
         nullptr},
        {"a selector in no namespace",
         "<xs:element name='r'><xs:complexType><xs:sequence><xs:element name='i' maxOccurs='unbounded' form='unqualified'/>"
         "</xs:sequence></xs:complexType><xs:unique name='u'><xs:selector xpath='i' xpathDefaultNamespace='##local'/>"
         "<xs:field xpath='.'/></xs:unique></xs:element>",
         nullptr},
        {"an assertion in the target namespace",
         "<xs:element name='r'><xs:complexType><xs:sequence><xs:element name='i'/></xs:sequence>"
         "<xs:assert test='i' xpathDefaultNamespace='##targetNamespace'/></xs:complexType></xs:element>",
         nullptr},
        {"an alternative by the schema's default namespace",
         "<xs:element name='r' type='xs:anyType'><xs:alternative test='i' type='xs:string' "
         "xpathDefaultNamespace='##defaultNamespace' xmlns='urn:t'/></xs:element>",
         nullptr},
        {"an assertion in no namespace", "<xs:element name='r'><xs:complexType><xs:sequence><xs:element name='i'/>"
         "</xs:sequence><xs:assert test='t:i' xpathDefaultNamespace='##local'/></xs:complexType></xs:element>",
         nullptr},
        {"alternatives beside an inheritable attribute",
         "<xs:element name='r'><xs:complexType><xs:sequence><xs:element ref='t:c'/></xs:sequence>"
         "<xs:attribute name='lang' inheritable='true'/></xs:complexType></xs:element>"
         "<xs:element name='c' type='xs:anyType'><xs:alternative test='@lang' type='xs:string'/></xs:element>",
         "type alternatives in a schema with inheritable attributes are not supported"},
        {"an alternative with an inline type",
         "<xs:element name='r'><xs:alternative test='@a'><xs:simpleType><xs:restriction base='xs:int'/></xs:simpleType>"
         "</xs:alternative></xs:element>",
         nullptr},
        {"an empty all group extending one",
         "<xs:complexType name='base'><xs:all><xs:element name='a'/></xs:all></xs:complexType>"
         "<xs:complexType name='ext'><xs:complexContent><xs:extension base='t:base'><xs:attribute name='x'/>"
         "</xs:extension></xs:complexContent></xs:complexType>",
         nullptr},
    };
    // Each body is wrapped in one schema with target namespace urn:t, qualified elements and
    // version 1.1, so the t: prefixes in the bodies resolve.
    for (const refusal_row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string schema = std::string("<xs:schema ") + kXs +
                                   " xmlns:t='urn:t' targetNamespace='urn:t' elementFormDefault='qualified' version='1.1'>" +
                                   r.body + "</xs:schema>";
        int status = 99;
        xsdtest::handle x = xsdtest::compile(schema, &status);
        const char* error = x ? xsdtest::error_text(x.get()) : nullptr;
        if (!r.message) {
            EXPECT_EQ(status, 0) << (error ? error : "");
        } else {
            EXPECT_NE(status, 0);
            // The message is matched as a substring. Without a handle the error is searched as an
            // empty string, so a refusal with no readable message fails this check.
            EXPECT_NE(std::strstr(error ? error : "", r.message), nullptr) << (error ? error : "");
        }
    }
}

}  // namespace
