// Values against the simple types of a compiled schema through the export,
// and the schema-document checks as compilation reports them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "quorvel.h"
#include "xsd_support.h"
#include "xsd/xsd.h"

namespace {

// Every named type sits in urn:t, so the export finds it by its local name alone. Code names its
// base through a prefix bound on its own restriction element, and Later restricts Declared, which
// is written after it; both must resolve for compilation to report status 0 below.
const char kSchema[] = R"(<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'
    xmlns:t='urn:t' targetNamespace='urn:t'>
  <xs:simpleType name='Small'>
    <xs:restriction base='xs:int'><xs:minInclusive value='10'/><xs:maxExclusive value='20'/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name='Smaller'>
    <xs:restriction base='t:Small'><xs:enumeration value='11'/><xs:enumeration value='15'/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name='Code'>
    <xs:restriction base='xsd:token' xmlns:xsd='http://www.w3.org/2001/XMLSchema'>
      <xs:pattern value='[A-Z]{3}-[0-9]+'/><xs:maxLength value='8'/>
    </xs:restriction>
  </xs:simpleType>
  <xs:simpleType name='Codes'><xs:list itemType='t:Code'/></xs:simpleType>
  <xs:simpleType name='TwoCodes'>
    <xs:restriction base='t:Codes'><xs:length value='2'/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name='IntOrDate'><xs:union memberTypes='xs:int xs:date'/></xs:simpleType>
  <xs:simpleType name='Later'><xs:restriction base='t:Declared'/></xs:simpleType>
  <xs:simpleType name='Declared'>
    <xs:restriction base='xs:string'><xs:whiteSpace value='collapse'/><xs:length value='3'/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name='Hex2'><xs:restriction base='xs:hexBinary'><xs:length value='2'/></xs:restriction></xs:simpleType>
  <xs:simpleType name='Word'>
    <xs:restriction base='xs:string'><xs:pattern value='\p{L}+'/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name='YesOrNumber'>
    <xs:restriction base='xs:string'><xs:pattern value='yes|no'/><xs:pattern value='[0-9]+'/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name='Money'>
    <xs:restriction base='xs:decimal'><xs:totalDigits value='5'/><xs:fractionDigits value='2'/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name='TwoRefs'><xs:restriction base='xs:IDREFS'><xs:length value='2'/></xs:restriction></xs:simpleType>
  <xs:simpleType name='FewTokens'>
    <xs:restriction base='xs:NMTOKENS'><xs:maxLength value='2'/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name='ShortName'><xs:restriction base='xs:QName'><xs:maxLength value='1'/></xs:restriction></xs:simpleType>
  <xs:simpleType name='Stamp'>
    <xs:restriction base='xs:dateTime'><xs:explicitTimezone value='required'/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name='LocalDay'>
    <xs:restriction base='xs:date'><xs:explicitTimezone value='prohibited'/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name='Digit'><xs:restriction base='xs:string'><xs:pattern value='\d'/></xs:restriction></xs:simpleType>
  <xs:simpleType name='Bytes2'><xs:restriction base='xs:base64Binary'><xs:maxLength value='2'/></xs:restriction></xs:simpleType>
</xs:schema>)";

// One row of the export table: a local type name of kSchema, the lexical text handed to the
// export, and the return expected from it, 1 for a value of the type and 0 for one outside it.
struct export_case {
    const char* type;
    const char* value;
    int expected;
};

// Checks quorvel_xsd_simple_valid against each named type of kSchema, then its answers for an
// unknown type name and for null arguments.
TEST(XsdSimpleValid, CompiledSchemaTypes) {
    // Starts at -9 so that a compile that never writes the status cannot pass the check for 0
    // below.
    int status = -9;
    // The array holds the literal plus its terminating NUL, so one is taken off to pass only the
    // schema text.
    quorvel_xsd* xsd = quorvel_xsd_compile(kSchema, sizeof kSchema - 1, &status);
    ASSERT_NE(xsd, nullptr);
    ASSERT_EQ(status, 0) << xsdtest::error_text(xsd);
    // Worked bounds: Small runs from 10 up to but not including 20, so 10 passes while 20 and 9
    // fail, and " 19\n" passes because its white space is collapsed before the bounds apply. Code
    // allows at most 8 characters, so "ABC-1234" (8) passes and "ABC-12345" (9) fails. Money
    // allows 5 digits with 2 after the point: "123.45" passes, "1.234" has 3 after it and "123456"
    // has 6 in all. Hex2 counts octets of two hex digits each, so "0aff" is 2 and "0a" is 1.
    const std::vector<export_case> cases = {
        {"Small", "10", 1},
        {"Small", " 19\n", 1},
        {"Small", "9", 0},
        {"Small", "20", 0},
        {"Small", "abc", 0},
        {"Smaller", "15", 1},
        {"Smaller", "12", 0},
        {"Smaller", "\t11 ", 1},
        {"Code", "ABC-12", 1},
        {"Code", "  ABC-12  ", 1},
        {"Code", "ABC-1234", 1},
        {"Code", "ABC-12345", 0},
        {"Code", "abc-12", 0},
        {"Codes", "ABC-1 DEF-2 GHI-3", 1},
        {"Codes", "ABC-1 def", 0},
        {"TwoCodes", "ABC-1\n  DEF-2", 1},
        {"TwoCodes", "ABC-1", 0},
        {"IntOrDate", "42", 1},
        {"IntOrDate", "2024-05-06", 1},
        {"IntOrDate", "soon", 0},
        {"Later", " abc ", 1},
        {"Later", "abcd", 0},
        {"Hex2", "0aff", 1},
        {"Hex2", "0a", 0},
        // A pattern over letters of any script, counted as characters.
        {"Word", "h\xC3\xA9llo", 1},
        {"Word", "\xCE\xB1\xCE\xB2\xCE\xB3", 1},
        {"Word", "a1", 0},
        {"Word", "", 0},
        // Two patterns of one restriction: a value matching either passes.
        {"YesOrNumber", "no", 1},
        {"YesOrNumber", "42", 1},
        {"YesOrNumber", "yes42", 0},
        {"YesOrNumber", "", 0},
        {"Money", "123.45", 1},
        {"Money", "1.234", 0},
        {"Money", "123456", 0},
        // Lengths of the built-in lists count items, not characters.
        {"TwoRefs", "a1 b2", 1},
        {"TwoRefs", "ab", 0},
        {"TwoRefs", "a 1", 0},
        {"FewTokens", " long-token-one   long-token-two ", 1},
        {"FewTokens", "a b c", 0},
        // Lengths place no constraint on a QName.
        {"ShortName", "p:longer", 1},
        {"Stamp", "2024-01-01T10:00:00Z", 1},
        {"Stamp", "2024-01-01T10:00:00-05:00", 1},
        {"Stamp", "2024-01-01T10:00:00", 0},
        {"LocalDay", "2024-01-01", 1},
        {"LocalDay", "2024-01-01+01:00", 0},
        {"LocalDay", "2024-01-01Z", 0},
        // \d is every decimal digit, not only the ASCII ones.
        {"Digit", "7", 1},
        {"Digit", "\xD9\xA1", 1},
        {"Digit", "\xE0\xAF\xA6", 1},
        {"Digit", "\xE1\x8D\xB1", 0},
        {"Digit", "x", 0},
        {"Bytes2", "QUI=", 1},
        {"Bytes2", "abcde", 0},
    };
    // Each mismatch prints the type and the quoted value, so a failing row can be found in the
    // table.
    for (const export_case& c : cases)
        EXPECT_EQ(quorvel_xsd_simple_valid(xsd, c.type, c.value), c.expected) << c.type << " \"" << c.value << "\"";
    // An unknown type name gives -1, kept apart from 0, which means the type exists and refuses
    // the value.
    EXPECT_EQ(quorvel_xsd_simple_valid(xsd, "Nothing", "1"), -1);
    // A null value, a null type name or a null handle each give 0 rather than -1.
    EXPECT_EQ(quorvel_xsd_simple_valid(xsd, "Small", nullptr), 0);
    EXPECT_EQ(quorvel_xsd_simple_valid(xsd, nullptr, "1"), 0);
    EXPECT_EQ(quorvel_xsd_simple_valid(nullptr, "Small", "1"), 0);
    quorvel_xsd_free(xsd);
}

// One compilation check: the body goes inside a schema element bound to urn:t, and message is the
// exact text the compile must report.
struct compile_case {
    std::string body;
    const char* message;  // NULL when the schema compiles
};

// The checks run before capture; the first failure is the compile message.
TEST(XsdSimpleValid, ChecksReportThroughCompilation) {
    // The rows: minOccurs on a global element is refused by name; two branches of one name make a
    // choice non-deterministic; an optional a, then b, then a again stays deterministic because b
    // must come between; references to an element and an attribute group written later resolve; a
    // reference to an undeclared element is reported with its namespace in braces; and a nameless
    // xs:element inside appinfo is not read as a declaration.
    const std::vector<compile_case> cases = {
        {"<xs:element name='a' minOccurs='1'/>",
         "src-element: The attribute 'minOccurs' is not allowed on xs:element"},
        {"<xs:complexType name='c'><xs:choice><xs:element name='a'/><xs:element name='a'/></xs:choice>"
         "</xs:complexType>",
         "upa: the content model is not deterministic: ambiguous choice branches"},
        {"<xs:complexType name='c'><xs:sequence><xs:element name='a' minOccurs='0'/><xs:element name='b'/>"
         "<xs:element name='a'/></xs:sequence></xs:complexType>",
         nullptr},
        {"<xs:complexType name='c'><xs:sequence><xs:element ref='t:late'/></xs:sequence>"
         "<xs:attributeGroup ref='t:attrs'/></xs:complexType>"
         "<xs:element name='late'/><xs:attributeGroup name='attrs'><xs:attribute name='x' use='required'/>"
         "</xs:attributeGroup>",
         nullptr},
        {"<xs:complexType name='c'><xs:sequence><xs:element ref='t:missing'/></xs:sequence></xs:complexType>",
         "src-element.2: The QName value '{urn:t}missing' does not resolve to a(n) element declaration"},
        {"<xs:annotation xml:lang='en'><xs:appinfo><xs:element/></xs:appinfo></xs:annotation>", nullptr},
    };
    // Wraps each body in the same schema element, so t: in a body names urn:t, the target
    // namespace.
    for (const compile_case& c : cases) {
        std::string text = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' xmlns:t='urn:t' "
                           "targetNamespace='urn:t'>" +
                           c.body + "</xs:schema>";
        int status = 0;
        quorvel_xsd* xsd = quorvel_xsd_compile(text.data(), text.size(), &status);
        // A handle comes back even when compilation fails, and the message is read from it.
        ASSERT_NE(xsd, nullptr);
        const char* message = xsdtest::error_text(xsd);
        // A failing schema must give status -2 and exactly the expected message, the first check
        // that failed.
        if (c.message) {
            EXPECT_EQ(status, -2) << c.body;
            EXPECT_STREQ(message, c.message) << c.body;
        } else {
            // A schema expected to compile prints whatever message it did produce when its status
            // is not 0.
            EXPECT_EQ(status, 0) << c.body << ": " << (message ? message : "");
        }
        quorvel_xsd_free(xsd);
    }
}

// References to declarations that come later in the document pass the
// reference check, and the compiled type holds the required attribute that
// the later attribute group declares.
TEST(XsdSimpleValid, LaterDeclarationsAreResolved) {
    // Type c refers to an element, an attribute group and a global attribute, all three written
    // after it; the reference to solo adds use='required' of its own.
    const std::string text =
        "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' xmlns:t='urn:t' targetNamespace='urn:t'>"
        "<xs:complexType name='c'><xs:sequence><xs:element ref='t:late'/></xs:sequence>"
        "<xs:attributeGroup ref='t:attrs'/><xs:attribute ref='t:solo' use='required'/></xs:complexType>"
        "<xs:element name='late'/><xs:attribute name='solo' type='xs:int'/>"
        "<xs:attributeGroup name='attrs'><xs:attribute name='x' use='required'/></xs:attributeGroup>"
        "</xs:schema>";
    int status = 0;
    quorvel_xsd* xsd = quorvel_xsd_compile(text.data(), text.size(), &status);
    ASSERT_NE(xsd, nullptr);
    ASSERT_EQ(status, 0) << xsdtest::error_text(xsd);
    // Looks up the attribute rows compiled for type c of namespace urn:t; a null result means the
    // type was not found.
    xsd_type_attrs* set = xsd_find_type_attrs(xsd, "c", "urn:t");
    ASSERT_NE(set, nullptr);
    // Counts required rows named x or solo: x is required by the later group's declaration and
    // solo by the reference's use, so 2 means both reached c. Rows without a name are passed over
    // before strcmp.
    int required = 0;
    for (xsd_attr_row* row = set->rows; row; row = row->next)
        if (row->name && (!strcmp(row->name, "x") || !strcmp(row->name, "solo")) && row->required) required++;
    EXPECT_EQ(required, 2);
    quorvel_xsd_free(xsd);
}

}  // namespace
