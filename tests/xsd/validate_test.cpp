// Instance validation: tables of (schema, instance, verdict, messages with
// line and column) for the schema-instance attributes, simple content,
// element-only content, local declarations, namespaces, identity
// constraints, assertions and type alternatives; plus the walk's handling
// of deep trees and wide documents.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "quorvel.h"
#include "xsd/xsd_support.h"

namespace {

using xsdtest::check_cases;
using xsdtest::messages;
using xsdtest::run_cases;
using xsdtest::vcase;

// Compiles schema text from the string's data and size, so no terminating NUL is needed. The
// status starts at 99 so a compile that never writes it fails the check; EXPECT rather than ASSERT
// lets the test go on with whatever handle came back, and the error text is read only when there
// is a handle and it holds a message.
quorvel_xsd* compile(const std::string& text) {
    int status = 99;
    quorvel_xsd* x = quorvel_xsd_compile(text.data(), text.size(), &status);
    EXPECT_EQ(status, 0) << (x && xsdtest::error_text(x) ? xsdtest::error_text(x) : "");
    return x;
}

// Namespace declarations for the xs and xsi prefixes, spliced into neighbouring string literals by
// literal concatenation.
#define XS "xmlns:xs='http://www.w3.org/2001/XMLSchema'"
// The xsi declaration is 53 characters long, which is why the columns of the nil rows below start
// past 60: "<root " plus it plus ">" fills columns 1 to 60.
#define XSI "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'"

// The shared schema of the first two tests: root takes any number of int n children, then an
// optional nillable int opt, and an int attribute id; m is mixed with an optional b; v is a simple
// int; e has an empty complex type and es an empty sequence; a has no type and is nillable.
const std::string kBasic = "<xs:schema " XS R"(>
  <xs:element name="root">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="n" type="xs:int" minOccurs="0" maxOccurs="unbounded"/>
        <xs:element name="opt" type="xs:int" nillable="true" minOccurs="0"/>
      </xs:sequence>
      <xs:attribute name="id" type="xs:int"/>
    </xs:complexType>
  </xs:element>
  <xs:element name="m">
    <xs:complexType mixed="true">
      <xs:sequence><xs:element name="b" type="xs:string" minOccurs="0"/></xs:sequence>
    </xs:complexType>
  </xs:element>
  <xs:element name="v" type="xs:int"/>
  <xs:element name="e"><xs:complexType/></xs:element>
  <xs:element name="es"><xs:complexType><xs:sequence/></xs:complexType></xs:element>
  <xs:element name="a" nillable="true"/>
</xs:schema>)";

// Runs rows of name, instance, expected verdict and the exact messages in order against kBasic. A
// message names the element, then the line and the column just after its start tag: in the "nil
// with content" row root's start tag fills columns 1 to 60 and opt's 61 to 80, so the report is at
// 1:81.
TEST(XsdValidate, SchemaInstanceAttributesAndNil) {
    // xsi:nil matters by being present: nil='false' on an element that is not nillable is still
    // refused. A nilled n, being empty, also fails xs:int, giving a second message after the
    // first. The schemaLocation hints pass without a message.
    run_cases(kBasic,
              {
                  {"plain", "<root id='3'><n>1</n><n>2</n></root>", 1, {}},
                  {"schemaLocation and noNamespaceSchemaLocation",
                   "<root " XSI " xsi:schemaLocation='urn:a a.xsd' xsi:noNamespaceSchemaLocation='b.xsd'><n>1</n></root>",
                   1,
                   {}},
                  {"xsi:type naming the declared type", "<v " XSI " xsi:type='xs:int' xmlns:xs='http://www.w3.org/2001/XMLSchema'>4</v>", 1, {}},
                  {"nil on a nillable element", "<root " XSI "><opt xsi:nil='true'/></root>", 1, {}},
                  {"nil with content",
                   "<root " XSI "><opt xsi:nil='true'>5</opt></root>",
                   0,
                   {"element 'opt' @1:81: element 'opt': nilled element must be empty"}},
                  {"nil on an element that is not nillable",
                   "<root " XSI "><n xsi:nil='true'/></root>",
                   0,
                   {"element 'n' @1:80: element 'n': xsi:nil is set but the element is not nillable",
                    "element 'n' @1:80: element 'n': lexical value does not match its type: '' is not a value of type 'xs:int'"}},
                  {"nil on a global element that is not nillable", "<e " XSI " xsi:nil='true'/>", 0,
                   {"element 'e' @1:74: element 'e': xsi:nil is set but the element is not nillable"}},
                  {"nil false on an element that is not nillable", "<root " XSI "><n xsi:nil='false'>1</n></root>", 0,
                   {"element 'n' @1:80: element 'n': xsi:nil is set but the element is not nillable"}},
                  {"nilled element of any type with content", "<a " XSI " xsi:nil='true'>text</a>", 0,
                   {"element 'a' @1:73: element 'a': nilled element must be empty"}},
                  {"nilled element of any type, empty", "<a " XSI " xsi:nil='true'/>", 1, {}},
                  {"undeclared attribute still reported", "<root other='1'/>", 0,
                   {"element 'root' @1:18: attribute 'other': not declared (strict)"}},
              });
}

// Content kinds of kBasic. Element-only content lets white space through but not other text, while
// empty content takes neither, not even a newline; a comment alone is no character content.
TEST(XsdValidate, SimpleAndElementOnlyContent) {
    // Where a child breaks its parent's model the report stands at the child and names the parent:
    // "<v>1<x/>" gives x at 1:9, the column after x's four-character tag. The expected list names
    // every element that could come next, here both n and opt since n may be absent.
    run_cases(kBasic,
              {
                  {"empty xs:int child", "<root><n></n></root>", 0,
                   {"element 'n' @1:10: element 'n': lexical value does not match its type: '' is not a value of type 'xs:int'"}},
                  {"empty xs:int root", "<v/>", 0, {"element 'v' @1:5: element 'v': lexical value does not match its type: '' is not a value of type 'xs:int'"}},
                  {"attribute on a simple type", "<v a='1'>1</v>", 0,
                   {"element 'v' @1:10: attribute 'a': not declared (strict)"}},
                  {"child of a simple type", "<v>1<x/></v>", 0,
                   {"element 'x' @1:9: element 'v': child elements are not allowed in simple content"}},
                  {"text in element-only content", "<root>hi<n>1</n></root>", 0,
                   {"element 'root' @1:7: element 'root': character content is not allowed in element-only content"}},
                  {"white space in element-only content", "<root>\n  <n>1</n>\n</root>", 1, {}},
                  {"mixed content", "<m>hi<b>x</b>there</m>", 1, {}},
                  {"children of empty content", "<e><x/></e>", 0,
                   {"element 'x' @1:8: element 'e': children do not match the content model (at 'x'); no child element is allowed (empty content)"}},
                  {"text of empty content", "<e>t</e>", 0,
                   {"element 'e' @1:4: element 'e': character content is not allowed in empty content"}},
                  {"white space of empty content", "<e>\n</e>", 0,
                   {"element 'e' @1:4: element 'e': character content is not allowed in empty content"}},
                  {"white space of an empty sequence", "<es> </es>", 0,
                   {"element 'es' @1:5: element 'es': character content is not allowed in empty content"}},
                  {"an empty sequence without text", "<es><!-- c --></es>", 1, {}},
                  {"content model diagnosis", "<root><x/></root>", 0,
                   {"element 'x' @1:11: element 'root': children do not match the content model (at 'x'); expected 'n', 'opt'"}},
              });
}

// Patterns written side by side in one restriction are alternatives; a
// pattern of the base type still holds as well.
TEST(XsdValidate, SiblingPatternsAreAlternatives) {
    // code takes a value matching any one of its three patterns; short adds "..", which must hold
    // together with one of code's patterns. So "12" passes both, "zz" fails code and "123" fails
    // the two-character pattern.
    const std::string schema = "<xs:schema " XS R"(>
  <xs:simpleType name="code">
    <xs:restriction base="xs:string">
      <xs:pattern value="[123]+"/>
      <xs:pattern value="[abc]+"/>
      <xs:pattern value="x|y"/>
    </xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="short">
    <xs:restriction base="code">
      <xs:pattern value=".."/>
    </xs:restriction>
  </xs:simpleType>
  <xs:element name="c" type="code"/>
  <xs:element name="s" type="short"/>
</xs:schema>)";
    // Builds the message for a value code refuses; column 4 is just past "<c>".
    auto bad_c = [](const std::string& value) {
        return "element 'c' @1:4: element 'c': lexical value does not match its type: '" + value +
               "' is not a value of type 'code'";
    };
    // The same message for short, whose element is s.
    auto bad_s = [](const std::string& value) {
        return "element 's' @1:4: element 's': lexical value does not match its type: '" + value +
               "' is not a value of type 'short'";
    };
    // "xy" fails because x|y is a whole pattern matching one character, not two patterns; "1a"
    // fails because no single pattern covers both digits and letters.
    run_cases(schema, {
                          {"first pattern", "<c>112233</c>", 1, {}},
                          {"second pattern", "<c>abcab</c>", 1, {}},
                          {"branch of a third pattern", "<c>y</c>", 1, {}},
                          {"mixed letters and digits", "<c>1a</c>", 0, {bad_c("1a")}},
                          {"no pattern", "<c>z</c>", 0, {bad_c("z")}},
                          {"alternation stays inside its pattern", "<c>xy</c>", 0, {bad_c("xy")}},
                          {"derived pattern and base patterns", "<s>12</s>", 1, {}},
                          {"derived pattern only", "<s>zz</s>", 0, {bad_s("zz")}},
                          {"base patterns only", "<s>123</s>", 0, {bad_s("123")}},
                      });
}

// A fixed value binds local declarations as it binds global ones; when two
// local declarations of one name fix different values, the child is matched
// by name only, so neither value is imposed.
TEST(XsdValidate, FixedValuesOfLocalDeclarations) {
    // str and num fix values on local declarations; pair declares op twice with different fixed
    // values; g fixes a global one.
    const std::string schema = "<xs:schema " XS R"(>
  <xs:element name="root">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="str" type="xs:string" fixed="abc" minOccurs="0"/>
        <xs:element name="num" type="xs:integer" fixed="12" minOccurs="0" maxOccurs="3"/>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
  <xs:element name="pair">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="op" type="xs:string" fixed="delete"/>
        <xs:element name="op" type="xs:string" fixed="write"/>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
  <xs:element name="g" type="xs:string" fixed="abc"/>
</xs:schema>)";
    // An empty str takes the fixed value and passes. xs:string keeps its white space, so " abc "
    // is not "abc". Of two num children only the second, 13, is reported, at column 25:
    // "<root><num>12</num>" fills 19 columns and the second start tag 20 to 24.
    run_cases(schema,
              {
                  {"local fixed value written", "<root><str>abc</str></root>", 1, {}},
                  {"local fixed value taken by an empty element", "<root><str/></root>", 1, {}},
                  {"local fixed value broken", "<root><str>blah</str></root>", 0,
                   {"element 'str' @1:12: element 'str': content does not match the fixed value: 'blah' is not the fixed value 'abc'"}},
                  {"one repeated child of several breaks it", "<root><num>12</num><num>13</num></root>", 0,
                   {"element 'num' @1:25: element 'num': content does not match the fixed value: '13' is not the fixed value '12'"}},
                  {"white space is part of the value", "<root><str> abc </str></root>", 0,
                   {"element 'str' @1:12: element 'str': content does not match the fixed value: ' abc ' is not the fixed value 'abc'"}},
                  {"two declarations of one name", "<pair><op>delete</op><op>write</op></pair>", 1, {}},
                  {"global fixed value broken", "<g>blah</g>", 0,
                   {"element 'g' @1:4: element 'g': content does not match the fixed value: 'blah' is not the fixed value 'abc'"}},
              });
}

// Attribute uses: use="prohibited" takes an attribute out (also out of
// what a restriction inherits), a restriction keeps the base's attributes
// it does not write again, and a reference's own fixed value counts.
TEST(XsdValidate, ProhibitedRestrictedAndReferencedAttributes) {
    // narrow restricts base by prohibiting drop and writes nothing else, so keep and the required
    // req come from base; p prohibits an x it never declared; f refers to the global int g and
    // fixes it at 5 on the reference.
    const std::string schema = "<xs:schema " XS R"(>
  <xs:attribute name="g" type="xs:int"/>
  <xs:complexType name="base">
    <xs:attribute name="keep" type="xs:int"/>
    <xs:attribute name="drop" type="xs:int"/>
    <xs:attribute name="req" type="xs:int" use="required"/>
  </xs:complexType>
  <xs:complexType name="narrow">
    <xs:complexContent><xs:restriction base="base">
      <xs:attribute name="drop" use="prohibited"/>
    </xs:restriction></xs:complexContent>
  </xs:complexType>
  <xs:element name="root">
    <xs:complexType>
      <xs:choice maxOccurs="unbounded">
        <xs:element name="p"><xs:complexType><xs:attribute name="x" use="prohibited"/></xs:complexType></xs:element>
        <xs:element name="n" type="narrow"/>
        <xs:element name="f"><xs:complexType><xs:attribute ref="g" fixed="5"/></xs:complexType></xs:element>
      </xs:choice>
    </xs:complexType>
  </xs:element>
</xs:schema>)";
    // A prohibited attribute is reported as undeclared. For "<root><n keep='a'/>" both faults
    // stand at 1:20, keep's type in one message and the missing req in the next, in that order.
    run_cases(schema,
              {
                  {"a prohibited attribute is refused", "<root><p x='1'/></root>", 0,
                   {"element 'p' @1:17: attribute 'x': not declared (strict)"}},
                  {"the restriction keeps the base's attributes", "<root><n keep='1' req='2'/></root>", 1, {}},
                  {"their types and uses too", "<root><n keep='a'/></root>", 0,
                   {"element 'n' @1:20: attribute 'keep': lexical value does not match its type: 'a' is not a value of type 'xs:int'",
                    "element 'n' @1:20: attribute 'req': required but absent"}},
                  {"the restriction's prohibited attribute is out", "<root><n req='2' drop='3'/></root>", 0,
                   {"element 'n' @1:28: attribute 'drop': not declared (strict)"}},
                  {"the reference's fixed value holds", "<root><f g='5'/></root>", 1, {}},
                  {"and refuses another", "<root><f g='6'/></root>", 0,
                   {"element 'f' @1:17: attribute 'g': value does not match the fixed value: '6' is not the fixed value '5'"}},
              });
}

// A complex type without attribute declarations admits no attribute. Under
// version 1.1 the schema's defaultAttributes group joins every complex type
// that does not say defaultAttributesApply="false"; a restriction keeps the
// attributes of a base written after it.
TEST(XsdValidate, DefaultAttributesAndTypesWithoutAttributes) {
    // The schema body after its opening name: defaultAttributes names the group common. plain has
    // no attributes of its own, off opts out of the default group, and s restricts later, which is
    // written after it and requires unit.
    const std::string body = R"( defaultAttributes="common">
      <xs:attributeGroup name="common"><xs:attribute name="id" type="xs:int"/></xs:attributeGroup>
      <xs:element name="r"><xs:complexType><xs:choice maxOccurs="unbounded">
        <xs:element name="plain"><xs:complexType/></xs:element>
        <xs:element name="off"><xs:complexType defaultAttributesApply="false"/></xs:element>
        <xs:element name="s"><xs:complexType><xs:simpleContent><xs:restriction base="later"/></xs:simpleContent></xs:complexType></xs:element>
      </xs:choice></xs:complexType></xs:element>
      <xs:complexType name="later"><xs:simpleContent><xs:extension base="xs:int">
        <xs:attribute name="unit" type="xs:string" use="required"/></xs:extension></xs:simpleContent></xs:complexType>
    </xs:schema>)";
    // Version 1.0 does not read the default group: the schema is refused
    // rather than compiled without it.
    int status = 99;
    // Prefixed with no version attribute, so the schema is read as version 1.0.
    auto x10 = xsdtest::compile("<xs:schema " XS + body, &status);
    // The refusal is QUORVEL_ERR_PARSE, and its message must mention the defaultAttributes
    // attribute.
    EXPECT_EQ(status, QUORVEL_ERR_PARSE);
    ASSERT_NE(xsdtest::error_text(x10.get()), nullptr);
    EXPECT_NE(std::string(xsdtest::error_text(x10.get())).find("the defaultAttributes attribute"), std::string::npos);
    // The same body with version='1.1': plain takes id from the default group and its int type is
    // checked, while off still refuses id and s keeps later's required unit.
    run_cases("<xs:schema " XS " version='1.1'" + body,
              {
                  {"no attribute declared: none admitted", "<r><plain x='1'/></r>", 0,
                   {"element 'plain' @1:18: attribute 'x': not declared (strict)"}},
                  {"the restriction keeps the later base's attribute", "<r><s unit='m'>3</s></r>", 1, {}},
                  {"and its required use", "<r><s>3</s></r>", 0, {"element 's' @1:7: attribute 'unit': required but absent"}},
                  {"1.1: the default group joins the type", "<r><plain id='1'/></r>", 1, {}},
                  {"1.1: with its types", "<r><plain id='x'/></r>", 0,
                   {"element 'plain' @1:19: attribute 'id': lexical value does not match its type: 'x' is not a value of type 'xs:int'"}},
                  {"1.1: not where the type says so", "<r><off id='1'/></r>", 0,
                   {"element 'off' @1:17: attribute 'id': not declared (strict)"}},
              });
}

// Value constraints at validation: an empty element takes its
// declaration's default or fixed value (which its type then checks), and a
// written value equals the fixed one in the type's value space.
TEST(XsdValidate, DefaultAndFixedValuesAsValues) {
    // sci is a float whose pattern takes exactly six characters with E or e fourth: "1.0E-2" and
    // "2.5E+3" match, "1" does not. choice reads a value by its first member that accepts it,
    // boolean before int, so the fixed "1" is the boolean true. ints is a list; m fixes mixed
    // content; a's attribute fixes " 123 " as an integer.
    const std::string schema = "<xs:schema " XS R"(>
  <xs:simpleType name="sci"><xs:restriction base="xs:float"><xs:pattern value="...[Ee].."/></xs:restriction></xs:simpleType>
  <xs:simpleType name="choice"><xs:union memberTypes="xs:boolean xs:int xs:string"/></xs:simpleType>
  <xs:simpleType name="ints"><xs:list itemType="xs:int"/></xs:simpleType>
  <xs:element name="root">
    <xs:complexType>
      <xs:choice maxOccurs="unbounded">
        <xs:element name="f" type="sci" fixed="1.0E-2"/>
        <xs:element name="d" type="sci" default="2.5E+3"/>
        <xs:element name="dec" type="xs:decimal" fixed="1.50"/>
        <xs:element name="u" type="choice" fixed="1"/>
        <xs:element name="l" type="ints" fixed="1 2"/>
        <xs:element name="m" fixed="t"><xs:complexType mixed="true"><xs:sequence>
          <xs:element name="i" minOccurs="0"/></xs:sequence></xs:complexType></xs:element>
        <xs:element name="a"><xs:complexType><xs:attribute name="n" type="xs:integer" fixed=" 123 "/></xs:complexType></xs:element>
      </xs:choice>
    </xs:complexType>
  </xs:element>
</xs:schema>)";
    // Equality is in value space: " 1.5 " and "01.500" equal 1.50, "true" equals the fixed "1" as
    // booleans while "2" reads as the int 2, " 01  2 " holds the items 1 and 2, and "+0123" equals
    // " 123 ". A child element under m refuses the fixed value even though m's text is "t".
    run_cases(schema,
              {
                  {"empty element takes the fixed value", "<root><f/></root>", 1, {}},
                  {"empty element takes the default value", "<root><d></d></root>", 1, {}},
                  {"a written value is checked, not the default", "<root><d>1</d></root>", 0,
                   {"element 'd' @1:10: element 'd': lexical value does not match its type: '1' is not a value of type 'sci'"}},
                  {"a decimal equal in value", "<root><dec> 1.5 </dec><dec>01.500</dec></root>", 1, {}},
                  {"a decimal of another value", "<root><dec>1.51</dec></root>", 0,
                   {"element 'dec' @1:12: element 'dec': content does not match the fixed value: '1.51' is not the fixed value '1.50'"}},
                  {"a union value read by its first member", "<root><u>true</u></root>", 1, {}},
                  {"a union value of another member", "<root><u>2</u></root>", 0,
                   {"element 'u' @1:10: element 'u': content does not match the fixed value: '2' is not the fixed value '1'"}},
                  {"a list equal item by item", "<root><l> 01  2 </l></root>", 1, {}},
                  {"a list of other items", "<root><l>1 2 3</l></root>", 0,
                   {"element 'l' @1:10: element 'l': content does not match the fixed value: '1 2 3' is not the fixed value '1 2'"}},
                  {"mixed content: a child element breaks the fixed value", "<root><m>t<i/></m></root>", 0,
                   {"element 'm' @1:10: element 'm': content does not match the fixed value: 't' is not the fixed value 't'"}},
                  {"an attribute equal in value", "<root><a n='+0123'/></root>", 1, {}},
                  {"an attribute of another value", "<root><a n='124'/></root>", 0,
                   {"element 'a' @1:19: attribute 'n': value does not match the fixed value: '124' is not the fixed value ' 123 '"}},
              });
}

// xs:dateTimeStamp needs a zone on every value, and the bounds of a type
// derived from it compare instants.
TEST(XsdValidate, DateTimeStampNeedsAZone) {
    // at takes any xs:dateTimeStamp; before restricts it with an inclusive upper bound written
    // with the Z zone.
    const std::string schema = "<xs:schema " XS R"(>
  <xs:element name="at" type="xs:dateTimeStamp"/>
  <xs:element name="before">
    <xs:simpleType>
      <xs:restriction base="xs:dateTimeStamp"><xs:maxInclusive value="2024-01-01T00:00:00Z"/></xs:restriction>
    </xs:simpleType>
  </xs:element>
</xs:schema>)";
    // A clock time one hour later than the bound, written with offset +01:00, is the bound's own
    // instant and passes. A value without a zone is refused even when it lies well before the
    // bound. The anonymous type is named through its element in the message.
    run_cases(schema,
              {
                  {"zone Z", "<at>2024-05-06T07:08:09Z</at>", 1, {}},
                  {"offset zone", "<at>2024-05-06T07:08:09+02:00</at>", 1, {}},
                  {"no zone", "<at>2024-05-06T07:08:09</at>", 0,
                   {"element 'at' @1:5: element 'at': lexical value does not match its type: '2024-05-06T07:08:09' is not a value of type 'xs:dateTimeStamp'"}},
                  {"date only", "<at>2024-05-06Z</at>", 0,
                   {"element 'at' @1:5: element 'at': lexical value does not match its type: '2024-05-06Z' is not a value of type 'xs:dateTimeStamp'"}},
                  {"bound reached through the offset", "<before>2024-01-01T01:00:00+01:00</before>", 1, {}},
                  {"bound passed", "<before>2024-01-01T00:00:01Z</before>", 0,
                   {"element 'before' @1:9: element 'before': lexical value does not match its type: '2024-01-01T00:00:01Z' is not a value of the anonymous type of element 'before'"}},
                  {"no zone under a bound", "<before>2023-01-01T00:00:00</before>", 0,
                   {"element 'before' @1:9: element 'before': lexical value does not match its type: '2023-01-01T00:00:00' is not a value of the anonymous type of element 'before'"}},
              });
}

// A QName enumeration names (namespace, local name) pairs: the schema's
// prefixes are resolved where the enumeration is written, the instance's
// where the value stands, so the same name under another prefix is one of
// them and the same prefix bound elsewhere is not.
// A QName value's prefix must be bound where the value stands; "xmlns" is
// bound by no declaration.
TEST(XsdValidate, QNamePrefixesAreBound) {
    // q restricts xs:QName with no facets; b uses the built-in type and d the derived one.
    const std::string schema = "<xs:schema " XS R"(>
  <xs:simpleType name="q"><xs:restriction base="xs:QName"/></xs:simpleType>
  <xs:element name="r"><xs:complexType><xs:choice maxOccurs="unbounded">
    <xs:element name="b" type="xs:QName"/><xs:element name="d" type="q"/>
  </xs:choice></xs:complexType></xs:element>
</xs:schema>)";
    // p is bound on r, so "p:x" and " p:y " (white space collapsed) pass, and an unprefixed "z"
    // needs no binding. "u:x" has no binding anywhere in the instance.
    run_cases(schema, {
                          {"bound and unprefixed", "<r xmlns:p='urn:p'><b>p:x</b><d> p:y </d><b>z</b></r>", 1, {}},
                          {"unbound prefix", "<r><b>u:x</b></r>", 0,
                           {"element 'b' @1:7: element 'b': lexical value does not match its type: 'u:x' is not a value of type 'xs:QName'"}},
                          {"xmlns as a prefix of a derived type", "<r><d>xmlns:x</d></r>", 0,
                           {"element 'd' @1:7: element 'd': lexical value does not match its type: 'xmlns:x' is not a value of type 'q'"}},
                      });
}

// Enumerated QNames are compared as pairs of namespace and local name, not as text.
TEST(XsdValidate, QNameEnumerationsCompareNamespaces) {
    // In this schema p names urn:colours and the default namespace is urn:default, so the
    // enumeration holds (urn:colours, red) and, for the unprefixed blue, (urn:default, blue).
    const std::string schema = "<xs:schema " XS R"( xmlns:p="urn:colours" xmlns="urn:default" targetNamespace="urn:default">
  <xs:element name="c">
    <xs:simpleType>
      <xs:restriction base="xs:QName"><xs:enumeration value="p:red"/><xs:enumeration value="blue"/></xs:restriction>
    </xs:simpleType>
  </xs:element>
  <xs:element name="cs">
    <xs:simpleType>
      <xs:list><xs:simpleType>
        <xs:restriction base="xs:QName"><xs:enumeration value="p:red"/></xs:restriction>
      </xs:simpleType></xs:list>
    </xs:simpleType>
  </xs:element>
</xs:schema>)";
    // Message for c at a given column, since the start tags below differ in length: "<d:c
    // xmlns:d='urn:default'>" is 27 characters, giving column 28, and a space plus the
    // 19-character xmlns:p declaration gives 48.
    auto at = [&](int column, const std::string& value) {
        return "element 'c' @1:" + std::to_string(column) + ": element 'c': lexical value does not match its type: '" +
               value + "' is not a value of the anonymous type of element 'c'";
    };
    // q:red passes because q names urn:colours in the instance; p:red fails once p names urn:other
    // or nothing. An unprefixed blue without a default namespace is (no namespace, blue) and
    // fails. List items are compared one by one.
    run_cases(schema,
              {
                  {"prefix as in the schema", "<d:c xmlns:d='urn:default' xmlns:p='urn:colours'>p:red</d:c>", 1, {}},
                  {"another prefix, same namespace", "<d:c xmlns:d='urn:default' xmlns:q='urn:colours'>q:red</d:c>", 1,
                   {}},
                  {"default namespace in both", "<c xmlns='urn:default'>blue</c>", 1, {}},
                  {"same prefix, other namespace", "<d:c xmlns:d='urn:default' xmlns:p='urn:other'>p:red</d:c>", 0,
                   {at(48, "p:red")}},
                  {"unbound prefix", "<d:c xmlns:d='urn:default'>p:red</d:c>", 0, {at(28, "p:red")}},
                  {"no default namespace here", "<d:c xmlns:d='urn:default'>blue</d:c>", 0, {at(28, "blue")}},
                  {"list items", "<d:cs xmlns:d='urn:default' xmlns:a='urn:colours'>a:red  a:red</d:cs>", 1, {}},
              });
}

// The local declaration of a content model decides the type of a child
// even when a global element has the same name.
TEST(XsdValidate, LocalDeclarationWins) {
    // doc's local item is an int; the global item of the same name is a string.
    const std::string schema = "<xs:schema " XS R"(>
      <xs:element name="doc"><xs:complexType><xs:sequence>
        <xs:element name="item" type="xs:int" maxOccurs="unbounded"/>
      </xs:sequence></xs:complexType></xs:element>
      <xs:element name="item" type="xs:string"/>
    </xs:schema>)";
    // "abc" would suit the global string, so its refusal shows that the local int was applied.
    run_cases(schema, {
                          {"local int", "<doc><item>12</item></doc>", 1, {}},
                          {"text under the local int", "<doc><item>abc</item></doc>", 0,
                           {"element 'item' @1:12: element 'item': lexical value does not match its type: 'abc' is not a value of type 'xs:int'"}},
                      });
}

// r's children are qualified in urn:t, followed by an optional skip wildcard for namespaces other
// than urn:t.
TEST(XsdValidate, NamespacesOfChildren) {
    const std::string schema = "<xs:schema " XS R"( targetNamespace="urn:t" xmlns:t="urn:t" elementFormDefault="qualified">
      <xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="a" type="xs:int"/>
        <xs:any namespace="##other" processContents="skip" minOccurs="0"/>
      </xs:sequence></xs:complexType></xs:element>
    </xs:schema>)";
    // An a in urn:o is neither the local a nor taken by the wildcard, which may only follow a; the
    // expected name is shown with its namespace in braces.
    run_cases(schema, {
                          {"qualified child", "<r xmlns='urn:t'><a>1</a></r>", 1, {}},
                          {"foreign wildcard child", "<r xmlns='urn:t'><a>1</a><x xmlns='urn:o'/></r>", 1, {}},
                          {"child in a foreign namespace", "<r xmlns='urn:t'><a xmlns='urn:o'>1</a></r>", 0,
                           {"element 'a' @1:35: element 'r': children do not match the content model (at 'a'); expected '{urn:t}a'"}},
                      });
}

// Local declarations take the namespace their form gives (the schema
// element's default when they write none); global attributes are always in
// the target namespace.
TEST(XsdValidate, FormOfLocalElementsAndAttributes) {
    // No form defaults are written, so locals are unqualified: u and a are in no namespace, q and
    // b in urn:f by their form, and the global g in urn:f.
    const std::string schema = "<xs:schema " XS R"( targetNamespace="urn:f" xmlns:f="urn:f">
      <xs:attribute name="g" type="xs:int"/>
      <xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="u" type="xs:int"/>
        <xs:element name="q" type="xs:int" form="qualified"/>
      </xs:sequence>
      <xs:attribute name="a" type="xs:int"/>
      <xs:attribute name="b" type="xs:int" form="qualified"/>
      <xs:attribute ref="f:g"/>
      </xs:complexType></xs:element>
    </xs:schema>)";
    // A name in no namespace is shown without braces, as 'u', and one in urn:f as '{urn:f}q'. Both
    // attribute faults of one element stand at the same column, in attribute order.
    run_cases(schema,
              {
                  {"each in its namespace", "<f:r xmlns:f='urn:f' a='1' f:b='2' f:g='3'><u>1</u><f:q>2</f:q></f:r>", 1,
                   {}},
                  {"unqualified element in the target namespace", "<f:r xmlns:f='urn:f'><f:u>1</f:u><f:q>2</f:q></f:r>",
                   0,
                   {"element 'u' @1:27: element 'r': children do not match the content model (at 'u'); expected 'u'"}},
                  {"qualified element in no namespace", "<f:r xmlns:f='urn:f'><u>1</u><q>2</q></f:r>", 0,
                   {"element 'q' @1:33: element 'r': children do not match the content model (at 'q'); expected '{urn:f}q'"}},
                  {"unqualified attribute in the target namespace", "<f:r xmlns:f='urn:f' f:a='1'><u>1</u><f:q>2</f:q></f:r>",
                   0,
                   {"element 'r' @1:30: attribute 'a': not declared (strict)"}},
                  {"qualified and global attributes in no namespace",
                   "<f:r xmlns:f='urn:f' b='2' g='3'><u>1</u><f:q>2</f:q></f:r>",
                   0,
                   {"element 'r' @1:34: attribute 'b': not declared (strict)",
                    "element 'r' @1:34: attribute 'g': not declared (strict)"}},
                  // The local declaration decides the type: 'x' is not an int.
                  {"local type applies to the unqualified child", "<f:r xmlns:f='urn:f'><u>x</u><f:q>2</f:q></f:r>", 0,
                   {"element 'u' @1:25: element 'u': lexical value does not match its type: 'x' is not a value of type 'xs:int'"}},
              });
    // Both defaults are qualified, so u and attribute a are in urn:f; l is unqualified by its own
    // form.
    const std::string defaults = "<xs:schema " XS R"( targetNamespace="urn:f" elementFormDefault="qualified"
        attributeFormDefault="qualified">
      <xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="u" type="xs:int"/>
        <xs:element name="l" type="xs:int" form="unqualified"/>
      </xs:sequence><xs:attribute name="a" type="xs:int"/></xs:complexType></xs:element>
    </xs:schema>)";
    // xmlns='' takes the default namespace off l, putting it in no namespace as its form requires;
    // without it l inherits urn:f and is refused.
    run_cases(defaults,
              {
                  {"defaults qualify", "<r xmlns='urn:f' xmlns:f='urn:f' f:a='1'><u>1</u><l xmlns=''>2</l></r>", 1, {}},
                  {"unqualified attribute against a qualified default", "<r xmlns='urn:f' a='1'><u>1</u><l xmlns=''>2</l></r>",
                   0,
                   {"element 'r' @1:24: attribute 'a': not declared (strict)"}},
                  {"form overrides the default", "<r xmlns='urn:f'><u>1</u><l>2</l></r>", 0,
                   {"element 'l' @1:29: element 'r': children do not match the content model (at 'l'); expected 'l'"}},
              });
    // Without a target namespace a qualified declaration has no namespace.
    run_cases("<xs:schema " XS R"( elementFormDefault="qualified">
      <xs:element name="r"><xs:complexType><xs:sequence><xs:element name="u" type="xs:int"/></xs:sequence>
      </xs:complexType></xs:element></xs:schema>)",
              {
                  {"no target namespace", "<r><u>1</u></r>", 1, {}},
              });
}

// Selectors and fields use the prefixes bound where the constraint is
// written, whatever namespace they name and wherever they are declared.
TEST(XsdValidate, IdentityConstraintPrefixesFromTheSchema) {
    // ext names urn:ext here, and one constraint is also named ext: the selector uses the prefix,
    // not the name. Key local binds p on the key element itself. The lax wildcard takes the
    // urn:ext items, and open gives them an n attribute and a skip attribute wildcard.
    const std::string schema = "<xs:schema " XS R"( targetNamespace="urn:lib" xmlns:l="urn:lib" xmlns:ext="urn:ext"
        elementFormDefault="qualified">
      <xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="i" minOccurs="0" maxOccurs="unbounded">
          <xs:complexType><xs:attribute name="id" type="xs:string"/></xs:complexType></xs:element>
        <xs:any namespace="##other" processContents="lax" minOccurs="0" maxOccurs="unbounded"/>
      </xs:sequence></xs:complexType>
      <xs:unique name="ext"><xs:selector xpath="ext:item"/><xs:field xpath="@ext:id"/></xs:unique>
      <xs:key name="local" xmlns:p="urn:lib"><xs:selector xpath="p:i"/><xs:field xpath="@id"/></xs:key>
      <xs:unique name="ext2"><xs:selector xpath="ext:item"/><xs:field xpath="@n"/></xs:unique>
      </xs:element>
      <xs:complexType name="open"><xs:attribute name="n" type="xs:string"/>
        <xs:anyAttribute namespace="##any" processContents="skip"/></xs:complexType>
    </xs:schema>)";
    // The foreign items are governed through xsi:type (a selector picks no
    // element that no declaration or type governs). An attribute the skip
    // wildcard admits has no type, so a field reading it has no value.
    run_cases(schema,
              {
                  {"distinct", "<r xmlns='urn:lib' xmlns:e='urn:ext'><i id='1'/><i id='2'/><e:item e:id='1'/><e:item e:id='2'/></r>",
                   1,
                   {}},
                  {"duplicate in another namespace",
                   "<r xmlns='urn:lib' xmlns:e='urn:ext' xmlns:x='http://www.w3.org/2001/XMLSchema-instance'><i id='1'/>"
                   "<e:item x:type='open' n='1'/><e:item x:type='open' n='1'/></r>", 0,
                   {"element 'item' @1:159: unique 'ext2': duplicate key tuple"}},
                  {"duplicate of an attribute no declaration governs",
                   "<r xmlns='urn:lib' xmlns:e='urn:ext' xmlns:x='http://www.w3.org/2001/XMLSchema-instance'><i id='1'/>"
                   "<e:item x:type='open' e:id='1'/><e:item x:type='open' e:id='1'/></r>", 1, {}},
                  {"prefix declared on the constraint", "<r xmlns='urn:lib'><i id='1'/><i id='1'/></r>", 0,
                   {"element 'i' @1:42: key 'local': duplicate key tuple"}},
              });
}

// Selectors of one child step and fields of one attribute are read
// directly; every spelling of the same constraint gives the same verdicts,
// and a keyref finds a key declared on another element.
TEST(XsdValidate, IdentityConstraintFormsAgree) {
    // One spelling of the selector and field of key ids.
    struct form {
        const char* selector;
        const char* field;
    };
    // Each pair describes the same nodes: surrounding spaces, a leading "./", a union of a path
    // with itself, the attribute:: axis, and a union of a field with itself.
    const form forms[] = {
        {"p:i", "@id"}, {" p:i ", " @id"}, {"./p:i", "@id"}, {"p:i|p:i", "@id"}, {"p:i", "attribute::id"},
        {"p:i", "@id | @id"},
    };
    // The schema is rebuilt for each spelling, and every spelling must give the same verdicts and
    // messages.
    for (const form& f : forms) {
        SCOPED_TRACE(std::string(f.selector) + " / " + f.field);
        // Key ids is declared on r and keyref uses on top, r's parent, so the keyref must reach a
        // key table filled inside descendants. Key values are scoped per r.
        const std::string schema = "<xs:schema " XS R"( targetNamespace="urn:k" xmlns:p="urn:k" elementFormDefault="qualified">
          <xs:element name="top"><xs:complexType><xs:sequence>
            <xs:element ref="p:r" maxOccurs="unbounded"/>
            <xs:element name="use" minOccurs="0" maxOccurs="unbounded"><xs:complexType>
              <xs:attribute name="to" type="xs:string"/></xs:complexType></xs:element>
          </xs:sequence></xs:complexType>
          <xs:keyref name="uses" refer="p:ids"><xs:selector xpath="p:use"/><xs:field xpath="@to"/></xs:keyref>
          </xs:element>
          <xs:element name="r"><xs:complexType><xs:sequence>
            <xs:element name="i" minOccurs="0" maxOccurs="unbounded"><xs:complexType>
              <xs:attribute name="id" type="xs:string"/></xs:complexType></xs:element>
          </xs:sequence></xs:complexType>
          <xs:key name="ids"><xs:selector xpath=")" + std::string(f.selector) + R"("/><xs:field xpath=")" +
                                   f.field + R"("/></xs:key>
          </xs:element>
        </xs:schema>)";
        // Two r elements may both hold id 1, being separate scopes, and use to='2' still finds the
        // 2 of the first r. The keyref message shows refer as written, 'p:ids'.
        run_cases(schema,
                  {
                      {"distinct, references resolve",
                       "<top xmlns='urn:k'><r><i id='1'/><i id='2'/></r><r><i id='1'/></r><use to='2'/></top>", 1, {}},
                      {"duplicate in one scope", "<top xmlns='urn:k'><r><i id='1'/><i id='1'/></r></top>", 0,
                       {"element 'i' @1:45: key 'ids': duplicate key tuple"}},
                      {"missing field", "<top xmlns='urn:k'><r><i/></r></top>", 0,
                       {"element 'i' @1:27: key 'ids': a selected node is missing a field value"}},
                      {"child in another namespace is not selected",
                       "<top xmlns='urn:k'><r><i id='1'/><i xmlns='urn:o' id='1'/></r></top>", 0,
                       {"element 'i' @1:59: element 'r': children do not match the content model (at 'i'); expected '{urn:k}i'"}},
                      {"reference to no key", "<top xmlns='urn:k'><r><i id='1'/></r><use to='9'/></top>", 0,
                       {"element 'use' @1:51: keyref 'p:ids': reference does not resolve to any key"}},
                  });
    }
}

// Each element's xsi:type is looked up afresh: a run of elements of any
// type naming different types, simple and complex, each gets its own.
TEST(XsdValidate, XsiTypeChangesFromElementToElement) {
    // v is of xs:anyType, so it takes anything unless xsi:type names Small or Pair.
    const std::string schema = "<xs:schema " XS R"(>
      <xs:simpleType name="Small"><xs:restriction base="xs:int"><xs:maxInclusive value="9"/></xs:restriction></xs:simpleType>
      <xs:complexType name="Pair"><xs:sequence><xs:element name="a"/><xs:element name="b"/></xs:sequence></xs:complexType>
      <xs:element name="doc"><xs:complexType><xs:sequence>
        <xs:element name="v" type="xs:anyType" maxOccurs="unbounded"/>
      </xs:sequence></xs:complexType></xs:element>
    </xs:schema>)";
    // In the second row the first v is a good Pair, 50 exceeds Small's 9, the third v, a Pair,
    // lacks a, and the last v, with no xsi:type, accepts text as xs:anyType; the two messages come
    // in document order.
    run_cases(schema,
              {
                  {"simple, complex, simple",
                   "<doc " XSI "><v xsi:type='Small'>5</v><v xsi:type='Pair'><a/><b/></v><v xsi:type='Small'>7</v></doc>", 1,
                   {}},
                  {"each checked against its own type",
                   "<doc " XSI "><v xsi:type='Pair'><a/><b/></v><v xsi:type='Small'>50</v><v xsi:type='Pair'><b/></v>"
                   "<v>any text</v></doc>",
                   0,
                   {"element 'v' @1:111: element 'v': lexical value does not match its type: '50' is not a value of type 'Small'",
                    "element 'b' @1:140: element 'v': children do not match the content model (at 'b'); expected 'a'"}},
              });
}

// A global declaration without a type takes its substitution group head's
// type, else any type: its children and attributes that the schema
// declares globally (same name and namespace) are checked, the rest allowed.
TEST(XsdValidate, DeclarationWithoutAType) {
    // free has no type and no group, so it takes any type; member has no type but belongs to
    // head's group, whose type is xs:int.
    const std::string schema = "<xs:schema " XS R"( targetNamespace="urn:d" xmlns:d="urn:d">
      <xs:element name="free"/>
      <xs:element name="n" type="xs:int"/>
      <xs:attribute name="flag" type="xs:boolean"/>
      <xs:element name="head" type="xs:int"/>
      <xs:element name="member" substitutionGroup="d:head"/>
    </xs:schema>)";
    // Inside free, d:n is checked though it stands under an undeclared x, while an n in no
    // namespace is not the declaration and passes; d:flag is checked as the global boolean.
    run_cases(schema,
              {
                  {"anything below", "<d:free xmlns:d='urn:d' other='1'><x><y/></x>text</d:free>", 1, {}},
                  {"declared child checked", "<d:free xmlns:d='urn:d'><x><d:n>abc</d:n></x></d:free>", 0,
                   {"element 'n' @1:33: element 'n': lexical value does not match its type: 'abc' is not a value of type 'xs:int'"}},
                  {"same local name in no namespace is not the declaration",
                   "<d:free xmlns:d='urn:d'><n>abc</n></d:free>", 1, {}},
                  {"declared attribute checked", "<d:free xmlns:d='urn:d' d:flag='maybe'/>", 0,
                   {"element 'free' @1:41: attribute 'flag': lexical value does not match its type: 'maybe' is not a value of type 'xs:boolean'"}},
                  {"head's type", "<d:member xmlns:d='urn:d'>12</d:member>", 1, {}},
                  {"head's type refuses", "<d:member xmlns:d='urn:d'>twelve</d:member>", 0,
                   {"element 'member' @1:27: element 'member': lexical value does not match its type: 'twelve' is not a value of type 'xs:int'"}},
              });
}

// An attribute wildcard counts wherever the type takes it from: its own
// children or an attribute group it refers to (through further groups);
// one that names no namespace admits every namespace.
TEST(XsdValidate, AttributeWildcardsFromGroups) {
    // Version 1.1 takes a group that reaches itself (1.0 refuses it).
    const std::string schema = "<xs:schema " XS R"( version="1.1">
      <xs:attributeGroup name="open"><xs:attribute name="a" type="xs:int"/><xs:anyAttribute processContents="lax"/></xs:attributeGroup>
      <xs:attributeGroup name="outer"><xs:attributeGroup ref="inner"/></xs:attributeGroup>
      <xs:attributeGroup name="inner"><xs:anyAttribute namespace="urn:x"/></xs:attributeGroup>
      <xs:attributeGroup name="loop"><xs:attributeGroup ref="loop"/></xs:attributeGroup>
      <xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="g" minOccurs="0"><xs:complexType><xs:attributeGroup ref="open"/></xs:complexType></xs:element>
        <xs:element name="n" minOccurs="0"><xs:complexType><xs:attributeGroup ref="outer"/></xs:complexType></xs:element>
        <xs:element name="l" minOccurs="0"><xs:complexType><xs:attributeGroup ref="loop"/></xs:complexType></xs:element>
      </xs:sequence></xs:complexType></xs:element>
    </xs:schema>)";
    // Group open's lax wildcard names no namespace and so admits b and p:c; outer reaches inner's
    // strict urn:x wildcard, which admits p:c in urn:x but finds no global declaration for it, and
    // refuses urn:y; the self-referring group loop gives l no wildcard.
    run_cases(schema,
              {
                  {"any namespace through a group", "<r><g a='1' b='2' p:c='3' xmlns:p='urn:p'/></r>", 1, {}},
                  {"the group's declared attribute is still checked", "<r><g a='x'/></r>", 0,
                   {"element 'g' @1:14: attribute 'a': lexical value does not match its type: 'x' is not a value of type 'xs:int'"}},
                  {"through a nested group", "<r><n p:c='3' xmlns:p='urn:x'/></r>", 0,
                   {"element 'n' @1:32: attribute 'c': no global declaration for an attribute a strict wildcard admits"}},
                  {"outside the nested group's namespace", "<r><n p:c='3' xmlns:p='urn:y'/></r>", 0,
                   {"element 'n' @1:32: attribute 'c': not declared (strict)"}},
                  {"a circle of groups has none", "<r><l b='1'/></r>", 0,
                   {"element 'l' @1:14: attribute 'b': not declared (strict)"}},
              });
}

// Wildcards of a schema without a target namespace: ##other is every
// namespace, ##targetNamespace is no namespace.
TEST(XsdValidate, WildcardsOfASchemaWithoutNamespace) {
    // With no target namespace: o's attribute wildcard is ##other, t's element and attribute
    // wildcards ##targetNamespace.
    const std::string schema = "<xs:schema " XS R"(>
      <xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="o" minOccurs="0"><xs:complexType><xs:anyAttribute namespace="##other"/></xs:complexType></xs:element>
        <xs:element name="t" minOccurs="0"><xs:complexType>
          <xs:sequence><xs:any namespace="##targetNamespace" processContents="skip" minOccurs="0"/></xs:sequence>
          <xs:anyAttribute namespace="##targetNamespace" processContents="lax"/>
        </xs:complexType></xs:element>
      </xs:sequence></xs:complexType></xs:element>
    </xs:schema>)";
    // A namespaced attribute on o is admitted and, being strict, lacks a global declaration, while
    // one in no namespace is refused outright. On t the reverse holds: only attributes and
    // children in no namespace are taken.
    run_cases(schema,
              {
                  {"other: a namespaced attribute", "<r><o p:c='3' xmlns:p='urn:p'/></r>", 0,
                   {"element 'o' @1:32: attribute 'c': no global declaration for an attribute a strict wildcard admits"}},
                  {"other: an attribute in no namespace", "<r><o c='3'/></r>", 0,
                   {"element 'o' @1:14: attribute 'c': not declared (strict)"}},
                  {"target: an attribute in no namespace", "<r><t c='3'/></r>", 1, {}},
                  {"target: a namespaced attribute", "<r><t p:c='3' xmlns:p='urn:p'/></r>", 0,
                   {"element 't' @1:32: attribute 'c': not declared (strict)"}},
                  {"target: a child in no namespace", "<r><t><x/></t></r>", 1, {}},
                  {"target: a namespaced child", "<r><t><p:x xmlns:p='urn:p'/></t></r>", 0,
                   {"element 'x' @1:29: element 't': children do not match the content model (at 'x'); expected any element"}},
              });
}

// processContents of element and attribute wildcards: strict needs a
// global declaration (for names of a namespace the schema declares
// anything in) and checks against it, lax checks only what is declared,
// skip checks nothing.
TEST(XsdValidate, WildcardProcessContents) {
    // s's wildcards are strict by default, l's lax and k's skip; d and at are the only global
    // declarations.
    const std::string schema = "<xs:schema " XS R"(>
      <xs:element name="d" type="xs:int"/>
      <xs:attribute name="at" type="xs:int"/>
      <xs:element name="r"><xs:complexType><xs:choice>
        <xs:element name="s"><xs:complexType><xs:sequence><xs:any minOccurs="0"/></xs:sequence>
          <xs:anyAttribute/></xs:complexType></xs:element>
        <xs:element name="l"><xs:complexType><xs:sequence><xs:any processContents="lax" minOccurs="0"/></xs:sequence>
          <xs:anyAttribute processContents="lax"/></xs:complexType></xs:element>
        <xs:element name="k"><xs:complexType><xs:sequence><xs:any processContents="skip" minOccurs="0"/></xs:sequence>
          <xs:anyAttribute processContents="skip"/></xs:complexType></xs:element>
      </xs:choice></xs:complexType></xs:element>
    </xs:schema>)";
    // Strict needs a declaration for every child and attribute, but xsi:type can stand in for one
    // and is then checked. Lax admits the undeclared b and u yet still checks the declared d below
    // u. Skip checks neither at nor d.
    run_cases(schema,
              {
                  {"strict: a declared child", "<r><s><d>1</d></s></r>", 1, {}},
                  {"strict: a declared child checked", "<r><s><d>x</d></s></r>", 0,
                   {"element 'd' @1:10: element 'd': lexical value does not match its type: 'x' is not a value of type 'xs:int'"}},
                  {"strict: an undeclared child", "<r><s><u/></s></r>", 0,
                   {"element 'u' @1:11: element 'u': no global declaration for an element a strict wildcard admits"}},
                  {"strict: a child of a namespace the schema has nothing of", "<r><s><p:u xmlns:p='urn:p'/></s></r>", 0,
                   {"element 'u' @1:29: element 'u': no global declaration for an element a strict wildcard admits"}},
                  {"strict: an undeclared child with xsi:type", "<r " XS " " XSI "><s><u xsi:type='xs:int'>5</u></s></r>", 1, {}},
                  {"strict: the xsi:type is checked", "<r " XS " " XSI "><s><u xsi:type='xs:int'>x</u></s></r>", 0,
                   {"element 'u' @1:126: element 'u': lexical value does not match its type: 'x' is not a value of type 'xs:int'"}},
                  {"strict: a declared attribute checked", "<r><s at='x'/></r>", 0,
                   {"element 's' @1:15: attribute 'at': lexical value does not match its type: 'x' is not a value of type 'xs:int'"}},
                  {"strict: an undeclared attribute", "<r><s b='1'/></r>", 0,
                   {"element 's' @1:14: attribute 'b': no global declaration for an attribute a strict wildcard admits"}},
                  {"lax: an undeclared child and attribute", "<r><l b='1'><u><d>x</d></u></l></r>", 0,
                   {"element 'd' @1:19: element 'd': lexical value does not match its type: 'x' is not a value of type 'xs:int'"}},
                  {"lax: declared ones checked", "<r><l at='x'><d>y</d></l></r>", 0,
                   {"element 'l' @1:14: attribute 'at': lexical value does not match its type: 'x' is not a value of type 'xs:int'",
                    "element 'd' @1:17: element 'd': lexical value does not match its type: 'y' is not a value of type 'xs:int'"}},
                  {"skip: nothing checked", "<r><k at='x'><d>y</d></k></r>", 1, {}},
              });
}

// A child is checked as the particle that took it (also when one particle
// takes several children in a row, around a nested element): a skip
// wildcard after a local declaration of the same name checks nothing. (A
// model where an element particle and a substitution group head both take
// a name is not deterministic, and is refused when the schema compiles.)
// Under version 1.1 an element a wildcard takes must have the type of the
// content model's declaration of its name.
TEST(XsdValidate, ChildCheckedAsTheParticleThatTookIt) {
    // The body is used twice, with and without version 1.1. In skip and lax a local a of
    // xs:integer is followed by a ##local wildcard, so a second a goes to the wildcard while the
    // global a is an xs:date. R is recursive through in and ends with a skip wildcard for urn:w.
    const std::string body = R"(
      <xs:element name="a" type="xs:date"/>
      <xs:element name="skip"><xs:complexType><xs:sequence>
        <xs:element name="a" type="xs:integer"/><xs:any namespace="##local" processContents="skip"/>
      </xs:sequence></xs:complexType></xs:element>
      <xs:element name="lax"><xs:complexType><xs:sequence>
        <xs:element name="a" type="xs:integer"/><xs:any namespace="##local" processContents="lax"/>
      </xs:sequence></xs:complexType></xs:element>
      <xs:complexType name="R"><xs:sequence>
        <xs:element name="a" type="xs:integer" minOccurs="2" maxOccurs="2"/>
        <xs:element name="in" type="R" minOccurs="0"/>
        <xs:element name="b" type="xs:boolean" minOccurs="0" maxOccurs="unbounded"/>
        <xs:any namespace="urn:w" processContents="skip" minOccurs="0" maxOccurs="unbounded"/>
      </xs:sequence></xs:complexType>
      <xs:element name="runs" type="R"/>
    </xs:schema>)";
    // In the last row three children fail, each reported at its own column by the particle that
    // took it: the second a of the outer run, a b inside in, and a b of the outer run after in.
    run_cases("<xs:schema " XS ">" + body,
              {
                  {"skip: the second a is not checked", "<skip><a>1</a><a>not a date</a></skip>", 1, {}},
                  {"skip: the first a is checked", "<skip><a>x</a><a/></skip>", 0,
                   {"element 'a' @1:10: element 'a': lexical value does not match its type: 'x' is not a value of type 'xs:integer'"}},
                  {"lax: the second a is checked by its global declaration", "<lax><a>1</a><a>2024-01-02</a></lax>", 1,
                   {}},
                  {"lax: and refused by it", "<lax><a>1</a><a>2</a></lax>", 0,
                   {"element 'a' @1:17: element 'a': lexical value does not match its type: '2' is not a value of type 'xs:date'"}},
                  {"several children per particle, nested",
                   "<runs xmlns:w='urn:w'><a>1</a><a>2</a><in><a>3</a><a>4</a><b>true</b></in><b>1</b><b>false</b>"
                   "<w:a>x</w:a><w:b>y</w:b></runs>",
                   1, {}},
                  {"each child of a run is checked by its particle",
                   "<runs><a>1</a><a>x</a><in><a>3</a><a>4</a><b>5</b></in><b>true</b><b>2</b></runs>", 0,
                   {"element 'a' @1:18: element 'a': lexical value does not match its type: 'x' is not a value of type 'xs:integer'",
                    "element 'b' @1:46: element 'b': lexical value does not match its type: '5' is not a value of type 'xs:boolean'",
                    "element 'b' @1:70: element 'b': lexical value does not match its type: '2' is not a value of type 'xs:boolean'"}},
              });
    // Version 1.1 refuses the second a of lax with its own message, since the wildcard took it
    // with the global date type rather than the local integer; skip is unaffected.
    run_cases("<xs:schema " XS " version='1.1'>" + body,
              {
                  {"1.1: the wildcard's child must have the declared type", "<lax><a>1</a><a>2</a></lax>", 0,
                   {"element 'a' @1:17: element 'a': the wildcard takes it with a type other than the content model's "
                    "declaration of its name"}},
                  {"1.1: skip still checks nothing", "<skip><a>1</a><a>no</a></skip>", 1, {}},
              });
}

// Wildcard exclusions of a version 1.1 schema: notNamespace and notQName
// (with ##defined and ##definedSibling) on element and attribute
// wildcards. A schema that does not say version 1.1 ignores them.
TEST(XsdValidate, WildcardExclusionsOfVersion11) {
    // g and ga are the global declarations that ##defined refers to. n's wildcards exclude urn:a,
    // and ##local for elements; q's exclude p:x and every globally declared name; s's excludes
    // own, the name its sibling particle declares.
    const std::string body = R"(
      <xs:element name="g" type="xs:int"/>
      <xs:attribute name="ga" type="xs:int"/>
      <xs:element name="r"><xs:complexType><xs:choice>
        <xs:element name="n"><xs:complexType>
          <xs:sequence><xs:any notNamespace="urn:a ##local" processContents="skip" minOccurs="0"/></xs:sequence>
          <xs:anyAttribute notNamespace="urn:a" processContents="skip"/></xs:complexType></xs:element>
        <xs:element name="q"><xs:complexType>
          <xs:sequence><xs:any notQName="p:x ##defined" processContents="lax" minOccurs="0"/></xs:sequence>
          <xs:anyAttribute notQName="p:x ##defined" processContents="lax"/></xs:complexType></xs:element>
        <xs:element name="s"><xs:complexType>
          <xs:sequence><xs:element name="own" minOccurs="0"/>
            <xs:any notQName="##definedSibling" processContents="lax" minOccurs="0"/></xs:sequence>
        </xs:complexType></xs:element>
      </xs:choice></xs:complexType></xs:element>
    </xs:schema>)";
    // p is bound to urn:a on the schema element, so notQName p:x means x in urn:a. The 1.0 variant
    // below keeps the body only up to element s and closes the choice, type, element and schema
    // itself.
    const std::string v11 = "<xs:schema " XS " xmlns:p='urn:a' version='1.1'>" + body;
    // (Version 1.0 refuses the element beside an overlapping wildcard.)
    const std::string v10 = "<xs:schema " XS " xmlns:p='urn:a'>" + body.substr(0, body.find("<xs:element name=\"s\">")) +
                            "</xs:choice></xs:complexType></xs:element></xs:schema>";
    // "<own/><own/>" fails at the second own: the first is taken by the element particle, and the
    // wildcard, which excludes sibling names, cannot take the second. On q, a:x is refused by name
    // and ga because ##defined excludes it.
    run_cases(v11,
              {
                  {"notNamespace admits another namespace", "<r><n b:x='1' xmlns:b='urn:b'><b:y xmlns:b='urn:b'/></n></r>",
                   1, {}},
                  {"notNamespace leaves out a listed namespace", "<r><n><a:y xmlns:a='urn:a'/></n></r>", 0,
                   {"element 'y' @1:29: element 'n': children do not match the content model (at 'y'); expected any element"}},
                  {"notNamespace leaves out ##local", "<r><n><y/></n></r>", 0,
                   {"element 'y' @1:11: element 'n': children do not match the content model (at 'y'); expected any element"}},
                  {"notNamespace on an attribute", "<r><n a:x='1' xmlns:a='urn:a'/></r>", 0,
                   {"element 'n' @1:32: attribute 'x': not declared (strict)"}},
                  {"notQName admits other names", "<r><q a:y='1' xmlns:a='urn:a'><a:y xmlns:a='urn:a'/></q></r>", 1, {}},
                  {"notQName leaves out a listed name", "<r><q><a:x xmlns:a='urn:a'/></q></r>", 0,
                   {"element 'x' @1:29: element 'q': children do not match the content model (at 'x'); expected any element"}},
                  {"notQName ##defined leaves out a global element", "<r><q><g>1</g></q></r>", 0,
                   {"element 'g' @1:10: element 'q': children do not match the content model (at 'g'); expected any element"}},
                  {"notQName on attributes", "<r><q a:x='1' ga='2' xmlns:a='urn:a'/></r>", 0,
                   {"element 'q' @1:39: attribute 'x': not declared (strict)",
                    "element 'q' @1:39: attribute 'ga': not declared (strict)"}},
                  {"##definedSibling leaves out the model's own names", "<r><s><own/><own/></s></r>", 0,
                   {"element 'own' @1:19: element 's': children do not match the content model (at 'own'); expected any element"}},
                  {"##definedSibling admits other names", "<r><s><own/><other/></s></r>", 1, {}},
              });
    // Without version 1.1 the exclusions are not read, so the schema is
    // refused rather than compiled with wildcards wider than written.
    int status = 99;
    // The 1.0 variant must be refused with QUORVEL_ERR_PARSE and a message naming a construct of
    // XML Schema 1.1.
    auto x10 = xsdtest::compile(v10, &status);
    EXPECT_EQ(status, QUORVEL_ERR_PARSE);
    ASSERT_NE(xsdtest::error_text(x10.get()), nullptr);
    EXPECT_NE(std::string(xsdtest::error_text(x10.get())).find("a construct of XML Schema 1.1"), std::string::npos);
}

// A reference to a global element of another namespace (imported) takes
// that element in its namespace, not in the referring schema's.
TEST(XsdValidate, ReferenceIntoAnImportedNamespace) {
    // A temporary folder holds both documents; write returns the written file's path, used below
    // for main.
    xsdtest::temp_folder dir("ref-import");
    // The imported document declares the global r, an xs:int, in urn:i.
    dir.write("i.xsd", "<xs:schema " XS " targetNamespace='urn:i'><xs:element name='r' type='xs:int'/></xs:schema>");
    const std::string main = dir.write("main.xsd", "<xs:schema " XS R"( xmlns:i="urn:i">
      <xs:import namespace="urn:i" schemaLocation="i.xsd"/>
      <xs:element name="root"><xs:complexType><xs:sequence>
        <xs:element ref="i:r" maxOccurs="unbounded"/>
      </xs:sequence></xs:complexType></xs:element>
    </xs:schema>)");
    int status = 99;
    // Compiled from the file so the import's schemaLocation is followed.
    quorvel_xsd* x = quorvel_xsd_compile_file(main.c_str(), &status);
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(status, 0) << xsdtest::error_text(x);
    // Run by hand rather than through run_cases, as the schema comes from a file.
    const vcase cases[] = {
        {"in the imported namespace", "<root xmlns:i='urn:i'><i:r>5</i:r><i:r>6</i:r></root>", 1, {}},
        {"its type applies", "<root xmlns:i='urn:i'><i:r>five</i:r></root>", 0,
         {"element 'r' @1:28: element 'r': lexical value does not match its type: 'five' is not a value of type 'xs:int'"}},
        {"another namespace", "<root><i:r xmlns:i='urn:o'>5</i:r></root>", 0,
         {"element 'r' @1:28: element 'root': children do not match the content model (at 'r'); expected '{urn:i}r'"}},
    };
    for (const vcase& c : cases) {
        SCOPED_TRACE(c.name);
        // status is reused as the parse's out parameter.
        quorvel_document* doc = quorvel_parse_string(c.instance, std::strlen(c.instance), &status);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(quorvel_xsd_validate(x, doc), c.verdict);
        // messages(x) holds the messages of the latest validation, compared in full for each row.
        EXPECT_EQ(messages(x), c.messages);
        quorvel_document_free(doc);
    }
    quorvel_xsd_free(x);
}

// Built-in types are known by their namespace, whatever prefix (or none)
// the schema writes them with.
TEST(XsdValidate, BuiltInTypesByNamespace) {
    // The XML Schema namespace is both the default and bound to q, so unsignedShort and int
    // without a prefix and q:boolean are all built-ins; messages still write them with the xs
    // prefix.
    const std::string schema = R"(<schema xmlns="http://www.w3.org/2001/XMLSchema" xmlns:q="http://www.w3.org/2001/XMLSchema">
      <element name="r"><complexType><sequence>
        <element name="a" type="unsignedShort"/>
        <element name="b" type="q:boolean"/>
      </sequence><attribute name="n" type="int"/></complexType></element>
    </schema>)";
    // -1 lies outside xs:unsignedShort and "maybe" is no boolean; the attribute fault comes first,
    // then the children in order.
    run_cases(schema,
              {
                  {"values of their types", "<r n='-4'><a>65535</a><b>true</b></r>", 1, {}},
                  {"each checked", "<r n='x'><a>-1</a><b>maybe</b></r>", 0,
                   {"element 'r' @1:10: attribute 'n': lexical value does not match its type: 'x' is not a value of type 'xs:int'",
                    "element 'a' @1:13: element 'a': lexical value does not match its type: '-1' is not a value of type 'xs:unsignedShort'",
                    "element 'b' @1:22: element 'b': lexical value does not match its type: 'maybe' is not a value of type 'xs:boolean'"}},
              });
}

// bookKey selects books two steps down, through shelf, within library; loanRef checks loan/@book
// against it; position makes @pos unique among the books of one shelf, the scope element.
const std::string kLibrary = "<xs:schema " XS R"( targetNamespace="urn:lib" xmlns:l="urn:lib" elementFormDefault="qualified">
  <xs:element name="library">
    <xs:complexType><xs:sequence>
      <xs:element ref="l:shelf" maxOccurs="unbounded"/>
      <xs:element name="loan" minOccurs="0" maxOccurs="unbounded">
        <xs:complexType><xs:attribute name="book" type="xs:string"/></xs:complexType>
      </xs:element>
    </xs:sequence></xs:complexType>
    <xs:key name="bookKey"><xs:selector xpath="l:shelf/l:book"/><xs:field xpath="@id"/></xs:key>
    <xs:keyref name="loanRef" refer="l:bookKey"><xs:selector xpath="l:loan"/><xs:field xpath="@book"/></xs:keyref>
  </xs:element>
  <xs:element name="shelf">
    <xs:complexType><xs:sequence>
      <xs:element name="book" minOccurs="0" maxOccurs="unbounded">
        <xs:complexType><xs:attribute name="id" type="xs:string"/><xs:attribute name="pos" type="xs:int"/></xs:complexType>
      </xs:element>
    </xs:sequence></xs:complexType>
    <xs:unique name="position"><xs:selector xpath="l:book"/><xs:field xpath="@pos"/></xs:unique>
  </xs:element>
</xs:schema>)";

// The same id on two shelves breaks bookKey, whose scope is the whole library, while the same pos
// on two shelves is allowed, as position is scoped per shelf. A book with no id is missing its
// field. The keyref message shows refer as 'l:bookKey'.
TEST(XsdValidate, IdentityConstraintsInATargetNamespace) {
    run_cases(kLibrary,
              {
                  {"keys and references resolve",
                   "<library xmlns='urn:lib'><shelf><book id='a' pos='1'/><book id='b' pos='2'/></shelf>"
                   "<loan book='b'/></library>",
                   1,
                   {}},
                  {"duplicate key",
                   "<library xmlns='urn:lib'><shelf><book id='a'/></shelf><shelf><book id='a'/></shelf></library>", 0,
                   {"element 'book' @1:76: key 'bookKey': duplicate key tuple"}},
                  {"missing key field", "<library xmlns='urn:lib'><shelf><book/></shelf></library>", 0,
                   {"element 'book' @1:40: key 'bookKey': a selected node is missing a field value"}},
                  {"prefixed refer resolves to its key",
                   "<library xmlns='urn:lib'><shelf><book id='a'/></shelf><loan book='zz'/></library>", 0,
                   {"element 'loan' @1:72: keyref 'l:bookKey': reference does not resolve to any key"}},
                  // Equal positions on two shelves are in two scopes.
                  {"unique per scope element",
                   "<library xmlns='urn:lib'><shelf><book id='a' pos='1'/></shelf><shelf><book id='b' pos='1'/></shelf>"
                   "</library>",
                   1,
                   {}},
                  {"unique within one scope",
                   "<library xmlns='urn:lib'><shelf><book id='a' pos='1'/><book id='b' pos='1'/></shelf></library>", 0,
                   {"element 'book' @1:77: unique 'position': duplicate key tuple"}},
              });
}

// A selector outside the path subset is refused when the schema is
// compiled, so validation never meets it.
TEST(XsdValidate, IdentityConstraintPathErrorRefusedAtCompile) {
    // The selector "i[@" is not a path identity constraints allow.
    const std::string schema = "<xs:schema " XS R"(>
      <xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="i" type="xs:string" maxOccurs="unbounded"/>
      </xs:sequence></xs:complexType>
      <xs:key name="k"><xs:selector xpath="i[@"/><xs:field xpath="."/></xs:key>
      </xs:element>
    </xs:schema>)";
    int status = 0;
    quorvel_xsd* x = quorvel_xsd_compile(schema.data(), schema.size(), &status);
    // Compilation still returns a handle, and its message names the rule c-selector-xpath and
    // quotes the selector.
    ASSERT_NE(x, nullptr);
    EXPECT_NE(status, 0);
    EXPECT_STREQ(xsdtest::error_text(x), "c-selector-xpath: the selector path 'i[@' is not one identity constraints allow");
    quorvel_xsd_free(x);
}

// Duplicate detection stays linear in the number of keyed elements.
TEST(XsdValidate, ManyKeysLinear) {
    // Key k takes each i's own value, field ".", as its key.
    const std::string schema = "<xs:schema " XS R"(>
      <xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="i" type="xs:int" maxOccurs="unbounded"/>
      </xs:sequence></xs:complexType>
      <xs:key name="k"><xs:selector xpath="i"/><xs:field xpath="."/></xs:key>
      </xs:element>
    </xs:schema>)";
    // The helper records a failure if the schema does not compile.
    quorvel_xsd* x = compile(schema);
    std::string text = "<r>";
    // Values 0 to 99999 are all distinct; the extra i appended next repeats 7, the only duplicate.
    for (int i = 0; i < 100000; i++) text += "<i>" + std::to_string(i) + "</i>";
    text += "<i>7</i></r>";
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    EXPECT_EQ(quorvel_xsd_validate(x, doc), 0);
    // Only the last i is reported. The text ends with "<i>7</i></r>", 12 characters, so that i's
    // start tag fills columns size-11 to size-9 and the reported column, one past it, is the size
    // minus 8.
    EXPECT_EQ(messages(x), std::vector<std::string>{"element 'i' @1:" + std::to_string(text.size() - 8) +
                                                    ": key 'k': duplicate key tuple"});
    quorvel_document_free(doc);
    quorvel_xsd_free(x);
}

// Assertions of complex and simple types, and type alternatives, in a version 1.1 schema.
TEST(XsdValidate, AssertionsAndAlternatives) {
    // An equality with 'x' followed by 150 " and true()" clauses, so the test is long and holds
    // exactly for "x".
    std::string longtest = "$value = 'x'";
    for (int i = 0; i < 150; i++) longtest += " and true()";
    std::string longvalue;
    // 400 characters, 100 copies of a 4-character piece holding an apostrophe, matching
    // string-length eq 400 only if the whole value reaches the assertion.
    for (int i = 0; i < 100; i++) longvalue += "ab'd";
    // r asserts at least one child; big asserts a value over 10; quote compares with a string
    // holding an apostrophe inside double quotes; for e, both alternative tests hold when kind is
    // 'n'.
    const std::string schema = "<xs:schema " XS R"( version="1.1" targetNamespace="urn:a" xmlns:a="urn:a" elementFormDefault="qualified">
      <xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="item" type="xs:string" minOccurs="0" maxOccurs="unbounded"/>
      </xs:sequence><xs:assert test="count(*) ge 1"/></xs:complexType></xs:element>
      <xs:simpleType name="big"><xs:restriction base="xs:int"><xs:assertion test="$value gt 10"/></xs:restriction></xs:simpleType>
      <xs:element name="b" type="a:big"/>
      <xs:simpleType name="quote"><xs:restriction base="xs:string"><xs:assertion test="$value = &quot;a'b&quot;"/></xs:restriction></xs:simpleType>
      <xs:element name="q" type="a:quote"/>
      <xs:simpleType name="long"><xs:restriction base="xs:string"><xs:assertion test=")" +
                               longtest + R"("/></xs:restriction></xs:simpleType>
      <xs:element name="l" type="a:long"/>
      <xs:simpleType name="len"><xs:restriction base="xs:string"><xs:assertion test="string-length($value) eq 400"/></xs:restriction></xs:simpleType>
      <xs:element name="v" type="a:len"/>
      <xs:complexType name="Base"><xs:simpleContent><xs:extension base="xs:string">
        <xs:attribute name="kind" type="xs:string"/></xs:extension></xs:simpleContent></xs:complexType>
      <xs:complexType name="NumT"><xs:simpleContent><xs:extension base="xs:int">
        <xs:attribute name="kind" type="xs:string"/></xs:extension></xs:simpleContent></xs:complexType>
      <xs:element name="e" type="a:Base">
        <xs:alternative test="@kind = 'n'" type="a:NumT"/>
        <xs:alternative test="@kind = 'n' or @kind = 'm'" type="xs:string"/>
      </xs:element>
    </xs:schema>)";
    // v is kept as a string here because the table stores only its c_str pointer.
    const std::string v = "<v xmlns='urn:a'>" + longvalue + "</v>";
    // A complex type's assertion is reported with the element and its test, a simple type's as
    // "assertion failed". kind='n' gives 12 the int of NumT, the first alternative that holds, so
    // "abc" is refused; kind='s' matches no test and keeps Base's string.
    run_cases(schema, {
                          {"assertion holds", "<r xmlns='urn:a'><item/></r>", 1, {}},
                          {"assertion fails", "<r xmlns='urn:a'/>", 0, {"element 'r' @1:19: assertion 'r': count(*) ge 1"}},
                          {"numeric value fails", "<b xmlns='urn:a'>5</b>", 0, {"element 'b' @1:18: element 'b': assertion failed"}},
                          {"numeric value holds", "<b xmlns='urn:a'>15</b>", 1, {}},
                          {"apostrophe in a string", "<q xmlns='urn:a'>a'b</q>", 1, {}},
                          {"long test evaluated", "<l xmlns='urn:a'>y</l>", 0, {"element 'l' @1:18: element 'l': assertion failed"}},
                          {"long test holds", "<l xmlns='urn:a'>x</l>", 1, {}},
                          {"long value not cut", v.c_str(), 1, {}},
                          {"alternative type by QName", "<e xmlns='urn:a' kind='n'>12</e>", 1, {}},
                          {"alternative type checked", "<e xmlns='urn:a' kind='n'>abc</e>", 0,
                           {"element 'e' @1:27: element 'e': lexical value does not match its type: 'abc' is not a value of type 'xs:int'"}},
                          {"declared type kept", "<e xmlns='urn:a' kind='s'>abc</e>", 1, {}},
                      });
}

// An assertion compares the values of attributes and descendants as their
// types say: xs:integer and xs:decimal ones as numbers, xs:string ones as
// strings ("10" before "9"), whatever their text looks like.
TEST(XsdValidate, AssertionsCompareNodeValuesAsTheirTypes) {
    // Five assertions compare the same shapes of text through different types: integer and decimal
    // attributes and children as numbers, string ones as strings.
    const std::string schema = "<xs:schema " XS R"( version="1.1">
      <xs:element name="range"><xs:complexType><xs:sequence>
        <xs:element name="lo" type="xs:integer"/>
        <xs:element name="hi" type="xs:integer"/>
        <xs:element name="a" type="xs:string"/>
        <xs:element name="b" type="xs:string"/>
        <xs:element name="pair" minOccurs="0" maxOccurs="unbounded"><xs:complexType>
          <xs:attribute name="lo" type="xs:decimal"/><xs:attribute name="hi" type="xs:decimal"/>
        </xs:complexType></xs:element>
      </xs:sequence>
      <xs:attribute name="min" type="xs:integer"/><xs:attribute name="max" type="xs:integer"/>
      <xs:attribute name="from" type="xs:string"/><xs:attribute name="to" type="xs:string"/>
      <xs:assert test="@min le @max"/>
      <xs:assert test="lo lt hi"/>
      <xs:assert test="@from lt @to"/>
      <xs:assert test="a &lt; b"/>
      <xs:assert test="every $p in pair satisfies $p/@lo &lt;= $p/@hi"/>
      </xs:complexType></xs:element>
    </xs:schema>)";
    // First row: integers 9 le 10 hold and strings "10" lt "9" hold, 1 sorting before 9, and the
    // decimals " 2 " and "2.0" are equal. Second row: three failures in the assertions' order,
    // while "a" lt "b" holds. Third row: "9" is not before "10" as a string, though 1 le 1 and 1
    // lt 2 hold.
    run_cases(schema, {
                          {"numbers and strings in order",
                           "<range min='9' max='10' from='10' to='9'><lo>9</lo><hi>10</hi><a>10</a><b>9</b>"
                           "<pair lo='9.5' hi='10'/><pair lo=' 2 ' hi='2.0'/></range>",
                           1,
                           {}},
                          {"numbers out of order",
                           "<range min='10' max='9' from='a' to='b'><lo>10</lo><hi>9</hi><a>a</a><b>b</b>"
                           "<pair lo='10' hi='9.5'/></range>",
                           0,
                           {"element 'range' @1:41: assertion 'range': @min le @max",
                            "element 'range' @1:41: assertion 'range': lo lt hi",
                            "element 'range' @1:41: assertion 'range': every $p in pair satisfies $p/@lo <= $p/@hi"}},
                          {"strings out of order",
                           "<range min='1' max='1' from='9' to='10'><lo>1</lo><hi>2</hi><a>9</a><b>10</b></range>",
                           0,
                           {"element 'range' @1:41: assertion 'range': @from lt @to",
                            "element 'range' @1:41: assertion 'range': a < b"}},
                      });
}

// Every assertion runs: those of a complex type with simple content (with
// $value its typed value), inherited by a restriction; the assertion
// facets of a union's member that takes the value and of a list's item
// type on each item, every facet of one restriction; and each is evaluated
// on the element as the root of its own tree, with no parent, siblings or
// document above it.
TEST(XsdValidate, AssertionsRunWhereverTheyStand) {
    // sc's first assertion compares $value, an int, with @min; its second tests that @min, when
    // present, is typed as an xs:integer. sr restricts sc with its own evenness test. either tries
    // even, then past; evens applies even per item; small adds two tests to even's. k asserts that
    // no parent, sibling or outer attribute is visible, and g's //x needs a document root it does
    // not have.
    const std::string schema = "<xs:schema " XS R"x( version="1.1">
      <xs:complexType name="sc"><xs:simpleContent><xs:extension base="xs:int">
        <xs:attribute name="min" type="xs:int"/><xs:assert test="$value ge @min"/>
        <xs:assert test="empty(@min) or @min instance of attribute(*, xs:integer)"/></xs:extension></xs:simpleContent></xs:complexType>
      <xs:complexType name="sr"><xs:simpleContent><xs:restriction base="sc">
        <xs:maxInclusive value="100"/><xs:assert test="$value mod 2 eq 0"/></xs:restriction></xs:simpleContent></xs:complexType>
      <xs:simpleType name="even"><xs:restriction base="xs:int"><xs:assertion test="$value mod 2 eq 0"/></xs:restriction></xs:simpleType>
      <xs:simpleType name="past"><xs:restriction base="xs:date"><xs:assertion test="$value lt xs:date('2000-01-01')"/></xs:restriction></xs:simpleType>
      <xs:simpleType name="either"><xs:union memberTypes="even past"/></xs:simpleType>
      <xs:simpleType name="evens"><xs:list itemType="even"/></xs:simpleType>
      <xs:simpleType name="small"><xs:restriction base="even"><xs:assertion test="$value lt 10"/>
        <xs:assertion test="$value gt 0"/></xs:restriction></xs:simpleType>
      <xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="s" type="sc" minOccurs="0"/>
        <xs:element name="t" type="sr" minOccurs="0"/>
        <xs:element name="u" type="either" minOccurs="0"/>
        <xs:element name="l" type="evens" minOccurs="0"/>
        <xs:element name="m" type="small" minOccurs="0"/>
        <xs:element name="x" minOccurs="0"/>
        <xs:element name="k" minOccurs="0"><xs:complexType><xs:sequence>
          <xs:element name="x" minOccurs="0" maxOccurs="unbounded"/></xs:sequence>
          <xs:attribute name="a"/>
          <xs:assert test="empty(../x)"/>
          <xs:assert test="empty(preceding-sibling::*) and empty(following-sibling::*)"/>
          <xs:assert test="count(descendant-or-self::*/@a) le 1"/>
          <xs:assert test="count(y | z) eq 0"/>
        </xs:complexType></xs:element>
        <xs:element name="g" minOccurs="0"><xs:complexType><xs:sequence>
          <xs:element name="x" minOccurs="0" maxOccurs="unbounded"/></xs:sequence>
          <xs:assert test="count(//x) ge 0"/>
        </xs:complexType></xs:element>
      </xs:sequence><xs:attribute name="a"/></xs:complexType></xs:element>
    </xs:schema>)x";
    // A union value fails when no member both takes and asserts it: "3" is odd for even and no
    // date for past. 12 fails small's lt 10, -2 its gt 0 and 7 even's test. In the first row k's
    // own a is its only attribute in view, r's a lying outside k's tree.
    run_cases(schema, {
                          {"every assertion holds",
                           "<r a='1'><s min='3'>5</s><t min='2'>4</t><u>4</u><l>2 4</l><m>6</m><x/><k a='1'><x/></k></r>", 1, {}},
                          {"simple content below its minimum", "<r><s min='6'>5</s></r>", 0, {"element 's' @1:15: assertion 's': $value ge @min"}},
                          {"a restriction keeps its base's assertion", "<r><t min='6'>4</t></r>", 0, {"element 't' @1:15: assertion 't': $value ge @min"}},
                          {"a restriction's own assertion", "<r><t min='1'>3</t></r>", 0, {"element 't' @1:15: assertion 't': $value mod 2 eq 0"}},
                          {"an odd number of a union", "<r><u>3</u></r>", 0, {"element 'u' @1:7: element 'u': assertion failed"}},
                          {"a recent date of a union", "<r><u>2020-01-01</u></r>", 0, {"element 'u' @1:7: element 'u': assertion failed"}},
                          {"an old date of a union", "<r><u>1999-01-01</u></r>", 1, {}},
                          {"an odd item of a list", "<r><l>2 3 4</l></r>", 0, {"element 'l' @1:7: element 'l': assertion failed"}},
                          {"a restriction's first assertion", "<r><m>12</m></r>", 0, {"element 'm' @1:7: element 'm': assertion failed"}},
                          {"a restriction's second assertion", "<r><m>-2</m></r>", 0, {"element 'm' @1:7: element 'm': assertion failed"}},
                          {"the base's assertion under a restriction's", "<r><m>7</m></r>", 0, {"element 'm' @1:7: element 'm': assertion failed"}},
                          {"a path from the root has no document to start at", "<r><g><x/></g></r>", 0, {"element 'g' @1:7: assertion 'g': count(//x) ge 0"}},
                      });
}

// Assertion facets written inside other types alone (a union's inline
// members, a list's inline item type, at any depth), with no named type of
// the schema holding one: each still runs on the value it takes.
TEST(XsdValidate, AssertionsOfInlineMembersAndItemsHold) {
    // Every assertion is on an anonymous type: either's two members, naturals' item type, and an
    // inline member of mixed's item union, whose other member is xs:date.
    const std::string schema = "<xs:schema " XS R"x( version="1.1">
      <xs:simpleType name="either"><xs:union>
        <xs:simpleType><xs:restriction base="xs:int"><xs:assertion test="$value gt 10"/></xs:restriction></xs:simpleType>
        <xs:simpleType><xs:restriction base="xs:boolean"><xs:assertion test="$value"/></xs:restriction></xs:simpleType>
      </xs:union></xs:simpleType>
      <xs:simpleType name="naturals"><xs:list><xs:simpleType><xs:restriction base="xs:int">
        <xs:assertion test="$value ge 0"/></xs:restriction></xs:simpleType></xs:list></xs:simpleType>
      <xs:simpleType name="mixed"><xs:list><xs:simpleType><xs:union memberTypes="xs:date">
        <xs:simpleType><xs:restriction base="xs:int"><xs:assertion test="$value mod 2 eq 0"/></xs:restriction></xs:simpleType>
      </xs:union></xs:simpleType></xs:list></xs:simpleType>
      <xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="u" type="either" minOccurs="0"/>
        <xs:element name="l" type="naturals" minOccurs="0"/>
        <xs:element name="m" type="mixed" minOccurs="0"/>
      </xs:sequence><xs:attribute name="a" type="either"/></xs:complexType></xs:element>
    </xs:schema>)x";
    // a='4' is an int not over 10 and no boolean, so the attribute fails; "false" is taken by the
    // boolean member and fails its test. In mixed, the date item passes and only 3 fails.
    run_cases(schema, {
                          {"every assertion holds", "<r a='true'><u>12</u><l>0 3</l><m>2020-01-01 4</m></r>", 1, {}},
                          {"a number the first member's assertion refuses", "<r><u>3</u></r>", 0,
                           {"element 'u' @1:7: element 'u': assertion failed"}},
                          {"false, which the second member's assertion refuses", "<r><u>false</u></r>", 0,
                           {"element 'u' @1:7: element 'u': assertion failed"}},
                          {"an attribute of the union", "<r a='4'/>", 0, {"element 'r' @1:11: attribute 'a': assertion failed"}},
                          {"a negative item", "<r><l>1 -1</l></r>", 0, {"element 'l' @1:7: element 'l': assertion failed"}},
                          {"an odd item of a list of unions", "<r><m>2 2020-01-01 3</m></r>", 0,
                           {"element 'm' @1:7: element 'm': assertion failed"}},
                      });
}

// Prefixes in assertion and alternative tests mean what the schema document
// binds them to (nearest binding first); the default namespace does not
// reach unprefixed names there.
TEST(XsdValidate, AssertionPrefixesFollowTheSchemaBindings) {
    // m names urn:outer on the schema element but urn:m on lib's complex type, the nearer binding
    // that the assertions use. The default namespace urn:m does not apply to book in a test, so
    // count(book) counts books in no namespace and holds as 0. The alternative's q is bound on
    // item's own declaration.
    const std::string schema = "<xs:schema " XS R"( version="1.1" xmlns:m="urn:outer" xmlns="urn:m"
        targetNamespace="urn:m" elementFormDefault="qualified">
      <xs:element name="lib"><xs:complexType xmlns:m="urn:m"><xs:sequence>
        <xs:element name="book" maxOccurs="unbounded"><xs:complexType><xs:simpleContent>
          <xs:extension base="xs:string"><xs:attribute name="kind" type="xs:string"/></xs:extension>
        </xs:simpleContent></xs:complexType></xs:element>
      </xs:sequence>
      <xs:assert test="count(m:book) ge 2"/>
      <xs:assert test="count(book) eq 0"/>
      </xs:complexType></xs:element>
      <xs:attribute name="kind" type="xs:string"/>
      <xs:complexType name="NumT"><xs:simpleContent>
        <xs:extension base="xs:integer"><xs:attribute ref="kind"/></xs:extension></xs:simpleContent></xs:complexType>
      <xs:complexType name="StrT"><xs:simpleContent>
        <xs:extension base="xs:string"><xs:attribute ref="kind"/></xs:extension></xs:simpleContent></xs:complexType>
      <xs:element name="item" type="StrT" xmlns:q="urn:m"><xs:alternative test="@q:kind = 'n'" type="NumT"/></xs:element>
    </xs:schema>)";
    // One book fails only the first assertion, so count(book) eq 0 held though the book is in
    // urn:m. kind is a global attribute, so it sits in urn:m and is written with a prefix in the
    // instance.
    run_cases(schema, {
                          {"two books", "<lib xmlns='urn:m'><book>a</book><book>b</book></lib>", 1, {}},
                          {"one book",
                           "<lib xmlns='urn:m'><book>a</book></lib>",
                           0,
                           {"element 'lib' @1:20: assertion 'lib': count(m:book) ge 2"}},
                          {"alternative with a prefix", "<item xmlns='urn:m' xmlns:k='urn:m' k:kind='n'>12</item>", 1, {}},
                          {"alternative type refuses text",
                           "<item xmlns='urn:m' xmlns:k='urn:m' k:kind='n'>x</item>",
                           0,
                           {"element 'item' @1:48: element 'item': lexical value does not match its type: 'x' is not a "
                            "value of type 'xs:integer'"}},
                      });
}

// A derived type's assertions include those of every type up its chain,
// whether it extends or restricts, and whichever document order they have.
TEST(XsdValidate, AssertionsOfBaseTypesHold) {
    // Ext extends Narrow, which restricts Base, each written before its base; only Base and Ext
    // have assertions of their own.
    const std::string schema = "<xs:schema " XS R"( version="1.1">
      <xs:element name="ext" type="Ext"/>
      <xs:element name="narrow" type="Narrow"/>
      <xs:complexType name="Ext"><xs:complexContent><xs:extension base="Narrow">
        <xs:sequence><xs:element name="c" type="xs:integer"/></xs:sequence>
        <xs:assert test="c gt 0"/>
      </xs:extension></xs:complexContent></xs:complexType>
      <xs:complexType name="Narrow"><xs:complexContent><xs:restriction base="Base">
        <xs:sequence><xs:element name="a" type="xs:integer"/><xs:element name="b" type="xs:integer"/></xs:sequence>
      </xs:restriction></xs:complexContent></xs:complexType>
      <xs:complexType name="Base"><xs:sequence>
        <xs:element name="a" type="xs:integer"/><xs:element name="b" type="xs:integer" minOccurs="0"/>
        </xs:sequence><xs:assert test="a lt 10"/></xs:complexType>
    </xs:schema>)";
    // For ext both fail, the type's own assertion reported first and then the inherited one.
    run_cases(schema, {
                          {"every assertion holds", "<ext><a>1</a><b>2</b><c>3</c></ext>", 1, {}},
                          {"the base's assertion through a restriction",
                           "<narrow><a>12</a><b>2</b></narrow>",
                           0,
                           {"element 'narrow' @1:9: assertion 'narrow': a lt 10"}},
                          {"own and inherited assertions",
                           "<ext><a>12</a><b>2</b><c>0</c></ext>",
                           0,
                           {"element 'ext' @1:6: assertion 'ext': c gt 0", "element 'ext' @1:6: assertion 'ext': a lt 10"}},
                      });
}

// Trees built through the API can be deeper than any call stack.
TEST(XsdValidate, DeepTreeWithoutRecursion) {
    // d's type lets a d nest inside each d, with no limit on depth.
    const std::string schema = "<xs:schema " XS R"(>
      <xs:element name="d" type="D"/>
      <xs:complexType name="D"><xs:sequence>
        <xs:element name="d" type="D" minOccurs="0"/>
      </xs:sequence></xs:complexType>
    </xs:schema>)";
    quorvel_xsd* x = compile(schema);
    // Built through the API rather than parsed, so the tree can be over 200000 levels deep.
    quorvel_document* doc = quorvel_document_create();
    quorvel_element* top = quorvel_element_create(doc, "d");
    ASSERT_EQ(quorvel_document_set_root_ex(doc, top, &top), 0);
    quorvel_element* cur = top;
    // Adds 200000 nested d children below top; the loop stops early if a child cannot be created,
    // which the assertion after it catches.
    for (int i = 0; i < 200000 && cur; i++) cur = quorvel_element_create_child(cur, "d");
    ASSERT_NE(cur, nullptr);
    // A last child named bad, which D does not allow, is the one fault.
    quorvel_element_create_child(cur, "bad");
    EXPECT_EQ(quorvel_xsd_validate(x, doc), 0);
    // Exactly one message, and it has no line and column part, as the elements made through the
    // API carry no position.
    ASSERT_EQ(quorvel_xsd_error_count(x), 1u);
    EXPECT_EQ(std::string(quorvel_xsd_error_at(x, 0)),
              "element 'bad': element 'd': children do not match the content model (at 'bad'); expected 'd'");
    quorvel_document_free(doc);
    quorvel_xsd_free(x);
}

// One million i children lie within minOccurs 2 and maxOccurs 2000000, so the document must
// validate as 1.
TEST(XsdValidate, MillionChildrenLinear) {
    const std::string schema = "<xs:schema " XS R"(>
      <xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="i" type="xs:int" minOccurs="2" maxOccurs="2000000"/>
      </xs:sequence></xs:complexType></xs:element>
    </xs:schema>)";
    quorvel_xsd* x = compile(schema);
    std::string text = "<r>";
    for (int i = 0; i < 1000000; i++) text += "<i>1</i>";
    text += "</r>";
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    EXPECT_EQ(quorvel_xsd_validate(x, doc), 1);
    quorvel_document_free(doc);
    quorvel_xsd_free(x);
}

// Return values of the exported entry points: -1 for a null handle, a null document or a document
// without a root, 0 for an invalid document.
TEST(XsdValidate, ArgumentsAndListReplacement) {
    quorvel_xsd* x = compile("<xs:schema " XS "><xs:element name='a' type='xs:int'/></xs:schema>");
    EXPECT_EQ(quorvel_xsd_validate(nullptr, nullptr), -1);
    EXPECT_EQ(quorvel_xsd_validate(x, nullptr), -1);
    const char* bad = "<b/>";
    quorvel_document* d1 = quorvel_parse_string(bad, 4, nullptr);
    // <b/> has no declaration, so it fails strictly with one message.
    EXPECT_EQ(quorvel_xsd_validate(x, d1), 0);
    EXPECT_EQ(messages(x), std::vector<std::string>{"element 'b' @1:5: element 'b': not declared (strict)"});
    quorvel_document* empty = quorvel_document_create();
    // A document with no root gives -1 and leaves no messages, so the previous run's message list
    // was replaced, not kept.
    EXPECT_EQ(quorvel_xsd_validate(x, empty), -1);
    EXPECT_EQ(quorvel_xsd_error_count(x), 0u);
    // The exported content check.
    const char* one[] = {"x"};
    // Content check of element a against a list of child names with a count: a is an xs:int, so no
    // children give 1, one child "x" gives 0, and an undeclared element name gives -1.
    EXPECT_EQ(quorvel_xsd_content_valid(x, "a", nullptr, nullptr, 0), 1);
    EXPECT_EQ(quorvel_xsd_content_valid(x, "a", one, nullptr, 1), 0);
    EXPECT_EQ(quorvel_xsd_content_valid(x, "nope", nullptr, nullptr, 0), -1);
    quorvel_document_free(d1);
    quorvel_document_free(empty);
    quorvel_xsd_free(x);
}

}  // namespace
