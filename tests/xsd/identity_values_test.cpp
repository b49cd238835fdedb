// Identity constraints compared as typed values, fields that select more
// than one node, attribute defaults seen by fields, and the document-wide
// ID/IDREF rules: tables of (instance, verdict, messages) per schema.
#include <gtest/gtest.h>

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

// Binds the xsi prefix to the XML Schema instance namespace and xs to the XML Schema namespace.
// Both use single quotes, so the macro can sit inside the double-quoted instance literals. Tests
// splice it in by literal concatenation, as in "<r " XSI ">", so that xsi:type='xs:decimal'
// resolves. Its length counts toward the columns of expected messages that follow it, such as
// @1:159.
#define XSI "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xmlns:xs='http://www.w3.org/2001/XMLSchema'"

// Field values are equal when they are one value of one type: decimal
// spellings of a number, float and boolean forms, token types with white
// space around them; the same text read as two types is two values.
TEST(XsdIdentityValues, FieldsCompareTypedValues) {
    // Each unique has a single field, so a clash names the one constraint whose type did the
    // comparing. Each selected i usually carries only one of its eight attributes, and the tables
    // still expect one message per case: a unique passes over a node whose field selects nothing.
    // v is of xs:anySimpleType, so the xsi:type on each v picks the type its text is read as.
    const std::string schema = xsdtest::schema(R"(
      <xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="v" type="xs:anySimpleType" minOccurs="0" maxOccurs="unbounded"/>
        <xs:element name="i" minOccurs="0" maxOccurs="unbounded"><xs:complexType>
          <xs:attribute name="n" type="xs:decimal"/><xs:attribute name="f" type="xs:float"/>
          <xs:attribute name="b" type="xs:boolean"/><xs:attribute name="t" type="xs:token"/>
          <xs:attribute name="s" type="xs:string"/><xs:attribute name="tm" type="xs:time"/>
          <xs:attribute name="d" type="xs:dayTimeDuration"/><xs:attribute name="q" type="xs:QName"/>
          </xs:complexType></xs:element>
      </xs:sequence></xs:complexType>
      <xs:unique name="byValue"><xs:selector xpath="v"/><xs:field xpath="."/></xs:unique>
      <xs:unique name="byNumber"><xs:selector xpath="i"/><xs:field xpath="@n"/></xs:unique>
      <xs:unique name="byFloat"><xs:selector xpath="i"/><xs:field xpath="@f"/></xs:unique>
      <xs:unique name="byFlag"><xs:selector xpath="i"/><xs:field xpath="@b"/></xs:unique>
      <xs:unique name="byToken"><xs:selector xpath="i"/><xs:field xpath="@t"/></xs:unique>
      <xs:unique name="byText"><xs:selector xpath="i"/><xs:field xpath="@s"/></xs:unique>
      <xs:unique name="byTime"><xs:selector xpath="i"/><xs:field xpath="@tm"/></xs:unique>
      <xs:unique name="byDuration"><xs:selector xpath="i"/><xs:field xpath="@d"/></xs:unique>
      <xs:unique name="byName"><xs:selector xpath="i"/><xs:field xpath="@q"/></xs:unique>
      </xs:element>)");
    // Each entry gives a name, the instance, the verdict validation must return (1 valid, 0
    // invalid) and the exact messages. A message names the later element of a clashing pair, at
    // the column just past its start tag. In "<r><i n='3.0'/><i n='+003'/></r>" the second tag
    // ends in column 28, hence @1:29. Equal pairs rest on the value space: 3.0 and +003 are one
    // decimal, and 02:00:00-05:00 is 07:00:00Z. xs:integer derives from xs:decimal, so 1.0 and 1
    // clash, while a double 1 and a decimal 1 do not.
    run_cases(schema,
              {
                  {"decimal spellings of one number", "<r><i n='3.0'/><i n='+003'/></r>", 0,
                   {"element 'i' @1:29: unique 'byNumber': duplicate key tuple"}},
                  {"negative zero is zero", "<r><i n='-0.00'/><i n='0'/></r>", 0,
                   {"element 'i' @1:28: unique 'byNumber': duplicate key tuple"}},
                  {"different numbers", "<r><i n='3.01'/><i n='3.1'/><i n='30'/></r>", 1, {}},
                  {"float spellings", "<r><i f='1.5e0'/><i f='15E-1'/></r>", 0, {"element 'i' @1:32: unique 'byFloat': duplicate key tuple"}},
                  {"boolean forms", "<r><i b='1'/><i b='true'/></r>", 0, {"element 'i' @1:27: unique 'byFlag': duplicate key tuple"}},
                  {"token white space", "<r><i t=' a  b '/><i t='a b'/></r>", 0, {"element 'i' @1:31: unique 'byToken': duplicate key tuple"}},
                  {"string white space counts", "<r><i s=' a'/><i s='a'/></r>", 1, {}},
                  {"the empty string is a value", "<r><i s=''/><i s=''/></r>", 0, {"element 'i' @1:22: unique 'byText': duplicate key tuple"}},
                  {"the empty token is a value", "<r><i t=''/><i t=''/></r>", 0, {"element 'i' @1:22: unique 'byToken': duplicate key tuple"}},
                  {"a token without white space", "<r><i t='a'/><i t='a'/><i t='ab'/></r>", 0,
                   {"element 'i' @1:24: unique 'byToken': duplicate key tuple"}},
                  {"one instant in two zones", "<r><i tm='02:00:00-05:00'/><i tm='07:00:00.000Z'/></r>", 0,
                   {"element 'i' @1:51: unique 'byTime': duplicate key tuple"}},
                  {"times without a zone", "<r><i tm='07:00:00'/><i tm='07:00:00Z'/></r>", 1, {}},
                  {"a zone that moves the time to another day", "<r><i tm='02:00:00+14:00'/><i tm='12:00:00Z'/></r>", 1, {}},
                  {"midnight written as 24:00", "<r><i tm='24:00:00Z'/><i tm='05:00:00+05:00'/></r>", 0,
                   {"element 'i' @1:47: unique 'byTime': duplicate key tuple"}},
                  {"a time without a zone, its fraction written out", "<r><i tm='07:00:00'/><i tm='07:00:00.000'/></r>", 0,
                   {"element 'i' @1:44: unique 'byTime': duplicate key tuple"}},
                  {"fractions of a second written two ways", "<r><i tm='07:00:00.5'/><i tm='07:00:00.50'/></r>", 0,
                   {"element 'i' @1:45: unique 'byTime': duplicate key tuple"}},
                  {"midnight written as 24:00 without a zone", "<r><i tm='24:00:00'/><i tm='00:00:00'/></r>", 0,
                   {"element 'i' @1:40: unique 'byTime': duplicate key tuple"}},
                  {"one duration written twice", "<r><i d='PT36H'/><i d='P1DT12H'/></r>", 0,
                   {"element 'i' @1:34: unique 'byDuration': duplicate key tuple"}},
                  {"QNames with two prefixes for one namespace", "<r xmlns:p='urn:a' xmlns:q='urn:a'><i q='p:x'/><i q=' q:x '/></r>",
                   0, {"element 'i' @1:62: unique 'byName': duplicate key tuple"}},
                  {"QNames of two namespaces", "<r xmlns:p='urn:a' xmlns:q='urn:b'><i q='p:x'/><i q='q:x'/></r>", 1, {}},
                  {"one text as two types", "<r " XSI "><v xsi:type='xs:string'>3.0</v><v xsi:type='xs:decimal'>3.0</v></r>", 1,
                   {}},
                  {"one text as two types, other order",
                   "<r " XSI "><v xsi:type='xs:decimal'>1</v><v xsi:type='xs:boolean'>1</v><v xsi:type='xs:string'>1</v></r>", 1,
                   {}},
                  {"a double and a decimal that print alike",
                   "<r " XSI "><v xsi:type='xs:double'>1</v><v xsi:type='xs:decimal'>1</v><v xsi:type='xs:integer'>25</v>"
                   "<v xsi:type='xs:double'>2.5E1</v><v xsi:type='xs:double'>-0.5</v><v xsi:type='xs:decimal'>-.5</v></r>",
                   1, {}},
                  {"one value written twice in one type",
                   "<r " XSI "><v xsi:type='xs:decimal'>1.0</v><v xsi:type='xs:integer'>1</v></r>", 0,
                   {"element 'v' @1:159: unique 'byValue': duplicate key tuple"}},
              });
}

// Dates (the forms from dateTime to gMonth) are instants: with a
// zone, equal when they name one instant in UTC, whatever zone each
// writes, even when the zone moves it into another day or year (a year
// too long for arithmetic too); without one, never equal to one with a
// zone. 24:00:00 is the first instant of the next day.
TEST(XsdIdentityValues, DatesCompareAsInstants) {
    // DL is a list of xs:date, so u8 compares whole lists of dates. Each of the eight uniques
    // reads one attribute of i. The cases give each i only the attribute under test, so any
    // message names the form being compared.
    const std::string schema = xsdtest::schema(R"(
      <xs:simpleType name="DL"><xs:list itemType="xs:date"/></xs:simpleType>
      <xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="i" maxOccurs="unbounded"><xs:complexType>
          <xs:attribute name="dt" type="xs:dateTime"/><xs:attribute name="d" type="xs:date"/>
          <xs:attribute name="ym" type="xs:gYearMonth"/><xs:attribute name="y" type="xs:gYear"/>
          <xs:attribute name="md" type="xs:gMonthDay"/><xs:attribute name="gd" type="xs:gDay"/>
          <xs:attribute name="gm" type="xs:gMonth"/><xs:attribute name="l" type="DL"/></xs:complexType></xs:element>
      </xs:sequence></xs:complexType>
      <xs:unique name="u1"><xs:selector xpath="i"/><xs:field xpath="@dt"/></xs:unique>
      <xs:unique name="u2"><xs:selector xpath="i"/><xs:field xpath="@d"/></xs:unique>
      <xs:unique name="u3"><xs:selector xpath="i"/><xs:field xpath="@ym"/></xs:unique>
      <xs:unique name="u4"><xs:selector xpath="i"/><xs:field xpath="@y"/></xs:unique>
      <xs:unique name="u5"><xs:selector xpath="i"/><xs:field xpath="@md"/></xs:unique>
      <xs:unique name="u6"><xs:selector xpath="i"/><xs:field xpath="@gd"/></xs:unique>
      <xs:unique name="u7"><xs:selector xpath="i"/><xs:field xpath="@gm"/></xs:unique>
      <xs:unique name="u8"><xs:selector xpath="i"/><xs:field xpath="@l"/></xs:unique>
      </xs:element>)");
    // Worked: 2019-12-31T23:00:00-01:00 plus one hour is 2020-01-01T00:00:00Z, crossing the year.
    // For dates the start instant counts: 2020-01-02+13:00 and 2020-01-01-11:00 both begin at
    // 2020-01-01T11:00Z, while 2020-01-01+01:00 begins an hour before 2020-01-01Z. The long years
    // exceed a signed 64-bit integer, so the zone shift must carry into a year of any size. That
    // includes 99999999999999999999 becoming 100000000000000000000, and a negative year moving one
    // toward zero.
    run_cases(schema,
              {
                  {"one instant in two zones, across a year", "<r><i dt='2019-12-31T23:00:00-01:00'/><i dt='2020-01-01T00:00:00Z'/></r>", 0, {"element 'i' @1:69: unique 'u1': duplicate key tuple"}},
                  {"24:00 ends the day, the next one's midnight", "<r><i dt='2020-01-01T24:00:00'/><i dt='2020-01-02T00:00:00'/></r>", 0, {"element 'i' @1:62: unique 'u1': duplicate key tuple"}},
                  {"a time with a zone and one without", "<r><i dt='2020-01-01T00:00:00'/><i dt='2020-01-01T00:00:00Z'/></r>", 1, {}},
                  {"fractions of a second written two ways", "<r><i dt='2020-01-01T00:00:00.500Z'/><i dt='2020-01-01T00:00:00.5Z'/></r>", 0, {"element 'i' @1:70: unique 'u1': duplicate key tuple"}},
                  {"fractions of a second that differ", "<r><i dt='2020-01-01T00:00:00.5Z'/><i dt='2020-01-01T00:00:00.51Z'/></r>", 1, {}},
                  {"dates starting one instant", "<r><i d='2020-01-02+13:00'/><i d='2020-01-01-11:00'/></r>", 0, {"element 'i' @1:54: unique 'u2': duplicate key tuple"}},
                  {"dates of one day in two zones", "<r><i d='2020-01-01+01:00'/><i d='2020-01-01Z'/></r>", 1, {}},
                  {"a month in UTC written two ways", "<r><i ym='2020-01Z'/><i ym='2020-01+00:00'/></r>", 0, {"element 'i' @1:45: unique 'u3': duplicate key tuple"}},
                  {"a year in UTC written two ways", "<r><i y='2020Z'/><i y='2020-00:00'/></r>", 0, {"element 'i' @1:37: unique 'u4': duplicate key tuple"}},
                  {"a month and day in UTC written two ways", "<r><i md='--02-29Z'/><i md='--02-29+00:00'/></r>", 0, {"element 'i' @1:45: unique 'u5': duplicate key tuple"}},
                  {"a month and day in two zones", "<r><i md='--03-01+01:00'/><i md='--03-01Z'/></r>", 1, {}},
                  {"a day in UTC written two ways", "<r><i gd='---05Z'/><i gd='---05+00:00'/></r>", 0, {"element 'i' @1:41: unique 'u6': duplicate key tuple"}},
                  {"a month in UTC, another form", "<r><i gm='--05Z'/><i gm='--05-00:00'/></r>", 0, {"element 'i' @1:39: unique 'u7': duplicate key tuple"}},
                  {"a list of dates, item by item", "<r><i l='2020-01-01Z  2020-01-02'/><i l=' 2020-01-01+00:00 2020-01-02 '/></r>", 0, {"element 'i' @1:74: unique 'u8': duplicate key tuple"}},
                  {"a list of dates in another order", "<r><i l='2020-01-01Z 2020-01-02'/><i l='2020-01-02 2020-01-01Z'/></r>", 1, {}},
                  {"a long year moved by a zone", "<r><i dt='12345678901234567890-12-31T23:00:00-01:00'/><i dt='12345678901234567891-01-01T00:00:00Z'/></r>", 0, {"element 'i' @1:101: unique 'u1': duplicate key tuple"}},
                  {"a long year moved up a digit", "<r><i dt='99999999999999999999-12-31T23:00:00-01:00'/><i dt='100000000000000000000-01-01T00:00:00Z'/></r>", 0, {"element 'i' @1:102: unique 'u1': duplicate key tuple"}},
                  {"a long year moved down a digit", "<r><i dt='100000000000000000000-01-01T00:30:00+01:00'/><i dt='99999999999999999999-12-31T23:30:00Z'/></r>", 0, {"element 'i' @1:102: unique 'u1': duplicate key tuple"}},
                  {"a long negative year moved by a zone", "<r><i dt='-12345678901234567891-12-31T23:00:00-01:00'/><i dt='-12345678901234567890-01-01T00:00:00Z'/></r>", 0, {"element 'i' @1:103: unique 'u1': duplicate key tuple"}},
                  {"long years a year apart", "<r><i dt='12345678901234567890-06-01T00:00:00Z'/><i dt='12345678901234567891-06-01T00:00:00Z'/></r>", 1, {}},
              });
}

// A field must select at most one node, and not an element with element
// children; the tuple of that element is dropped after the message.
TEST(XsdIdentityValues, FieldSelectingSeveralNodesIsAnError) {
    // The key on p reads its c children. c is mixed and may hold a d child, so this one schema
    // produces each kind of field failure: a complex type, several nodes, element content and no
    // node at all.
    const std::string schema = xsdtest::schema(R"(
      <xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="p" maxOccurs="unbounded"><xs:complexType><xs:sequence>
          <xs:element name="c" minOccurs="0" maxOccurs="unbounded"><xs:complexType mixed="true"><xs:sequence>
            <xs:element name="d" type="xs:string" minOccurs="0"/></xs:sequence></xs:complexType></xs:element>
        </xs:sequence></xs:complexType></xs:element>
      </xs:sequence></xs:complexType>
      <xs:key name="k"><xs:selector xpath="p"/><xs:field xpath="c"/></xs:key>
      </xs:element>)");
    // Every message names p, the selected element, at the column just past its start tag. Two c
    // under one p give a single message, with no missing-field message after it, while in the
    // first case each p gets its own. A key needs every field, so an empty p is reported as
    // missing one, at @1:8 just past "<p/>".
    run_cases(schema, {
                          // c is of a mixed complex type: a field may not read it,
                          // even where it holds text alone.
                          {"one node each, of a complex type", "<r><p><c>a</c></p><p><c>b</c></p></r>", 0,
                           {"element 'p' @1:7: key 'k': a field selects an element of a complex type without simple content",
                            "element 'p' @1:22: key 'k': a field selects an element of a complex type without simple content"}},
                          {"two nodes", "<r><p><c>a</c><c>b</c></p></r>", 0, {"element 'p' @1:7: key 'k': a field selects more than one node"}},
                          {"element content", "<r><p><c>a<d>x</d></c></p></r>", 0,
                           {"element 'p' @1:7: key 'k': a field selects an element with element content"}},
                          {"no node", "<r><p/></r>", 0, {"element 'p' @1:8: key 'k': a selected node is missing a field value"}},
                      });
}

// An attribute the element does not carry has the default or fixed value
// of its declaration, for fields as for everything else.
TEST(XsdIdentityValues, FieldsSeeAttributeDefaults) {
    // d defaults to 7 and f is fixed to x, so every i has values for both whether they are written
    // or not. g has neither, and byFixed needs it on each i. byFixed pairs the supplied f with g,
    // so its tuples differ only where g does.
    const std::string schema = xsdtest::schema(R"(
      <xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="i" maxOccurs="unbounded"><xs:complexType>
          <xs:attribute name="d" type="xs:int" default="7"/>
          <xs:attribute name="f" type="xs:string" fixed="x"/>
          <xs:attribute name="g" type="xs:string"/></xs:complexType></xs:element>
      </xs:sequence></xs:complexType>
      <xs:unique name="byDefault"><xs:selector xpath="i"/><xs:field xpath="@d"/></xs:unique>
      <xs:key name="byFixed"><xs:selector xpath="i"/><xs:field xpath="@f"/><xs:field xpath="@g"/></xs:key>
      </xs:element>)");
    // Worked: the first i lacks d and gets 7, and the second writes 07, which as xs:int is also 7,
    // so byDefault clashes at the second. In the second case no i writes f, so both tuples become
    // (x, 1) and byFixed reports a duplicate, while byDefault sees 1 and 2 and stays quiet.
    run_cases(schema,
              {
                  {"default equals a written value", "<r><i g='1'/><i d='07' g='2'/></r>", 0,
                   {"element 'i' @1:31: unique 'byDefault': duplicate key tuple"}},
                  {"fixed value completes the key", "<r><i d='1' g='1'/><i d='2' g='1'/></r>", 0,
                   {"element 'i' @1:36: key 'byFixed': duplicate key tuple"}},
                  {"distinct", "<r><i d='1' g='1'/><i d='2' g='2'/></r>", 1, {}},
              });
}

// IDs are unique in the document (an element may be identified twice by one
// value: attributes and ID children of its own, as version 1.1 allows, with
// an ID default), IDREF and IDREFS values
// name an ID, wherever it stands; lists, unions and defaults count.
TEST(XsdIdentityValues, IdsAreUniqueAndReferencesResolve) {
    // The cases rest on version 1.1 rules, passed as the second argument: n declares two ID
    // attributes and may hold ID children, and one element carrying one value in several of them
    // is no clash. ids makes each list item an ID. numberOrId yields an ID only for text not read
    // as an integer, so 12 is no ID. d's attribute a defaults to the ID dflt.
    const std::string schema = xsdtest::schema(R"(
      <xs:simpleType name="ids"><xs:list itemType="xs:ID"/></xs:simpleType>
      <xs:simpleType name="numberOrId"><xs:union memberTypes="xs:integer xs:ID"/></xs:simpleType>
      <xs:element name="r"><xs:complexType><xs:choice maxOccurs="unbounded">
        <xs:element name="n"><xs:complexType><xs:sequence>
          <xs:element name="id" type="xs:ID" minOccurs="0" maxOccurs="unbounded"/></xs:sequence>
          <xs:attribute name="a" type="xs:ID"/><xs:attribute name="b" type="xs:ID"/></xs:complexType></xs:element>
        <xs:element name="ref" type="xs:IDREF"/>
        <xs:element name="refs" type="xs:IDREFS"/>
        <xs:element name="many" type="ids"/>
        <xs:element name="u" type="numberOrId"/>
        <xs:element name="d"><xs:complexType><xs:attribute name="a" type="xs:ID" default="dflt"/></xs:complexType></xs:element>
      </xs:choice></xs:complexType></xs:element>)", "version='1.1'");
    // Enough IDs to grow the table several times, each referred to from a
    // list, then one written again.
    std::string many = "<r><refs>";
    // Writes every reference first, " v0 v1 ... v299" inside one refs element. All 300 IDREFs
    // therefore stand before the IDs they name, and their resolution has to wait for IDs that come
    // later.
    for (int i = 0; i < 300; i++) many += " v" + std::to_string(i);
    // Closes the reference list before any n. Its leading space is white space that IDREFS
    // collapses.
    many += "</refs>";
    // Adds one n per value, so v0 through v299 each appear as an ID exactly once.
    for (int i = 0; i < 300; i++) many += "<n a='v" + std::to_string(i) + "'/>";
    // Copies many before it is closed, then repeats v299 in the b attribute of one more n. Both
    // documents therefore share the same 300 IDs and references.
    std::string many_dup = many + "<n b='v299'/></r>";
    // many is closed only after many_dup has copied it, so the two differ by that single extra n.
    many += "</r>";
    // The table holds c_str pointers into many and many_dup, which live until the test ends, so
    // the pointers stay valid through run_cases. The last expected column is computed: many_dup
    // ends with "<n b='v299'/></r>", and since "</r>" is four characters, size() minus 3 is the
    // 1-based column of its '<', just past the repeated n. Other columns follow the same rule: in
    // "<r><n a='x'/><n b='x'/></r>" the second n ends in column 23, hence @1:24.
    run_cases(schema,
              {
                  {"references before and after their IDs",
                   "<r><ref>x</ref><n a='x'/><refs> x  y </refs><n b='y'/></r>", 1, {}},
                  {"one element, one value twice", "<r><n a='x' b='x'><id>x</id></n></r>", 1, {}},
                  {"two elements share an ID", "<r><n a='x'/><n b='x'/></r>", 0,
                   {"element 'n' @1:24: attribute 'b': ID value 'x' is not unique in the document"}},
                  {"ID child of another element", "<r><n a='x'/><n><id>x</id></n></r>", 0,
                   {"element 'id' @1:21: element 'id': ID value 'x' is not unique in the document"}},
                  {"dangling reference", "<r><n a='x'/><refs>x z</refs></r>", 0,
                   {"element 'refs' @1:20: element 'refs': IDREF 'z' does not match any ID in the document"}},
                  {"IDs from a list", "<r><many>p q</many><ref>q</ref></r>", 1, {}},
                  {"a list repeats an ID", "<r><many>p p</many><n a='p'/></r>", 0,
                   {"element 'n' @1:30: attribute 'a': ID value 'p' is not unique in the document"}},
                  {"union member that is an ID", "<r><u>12</u><u>k</u><ref>k</ref></r>", 1, {}},
                  {"a number of a union is no ID", "<r><u>12</u><ref>a12</ref></r>", 0,
                   {"element 'ref' @1:18: element 'ref': IDREF 'a12' does not match any ID in the document"}},
                  {"default value is an ID", "<r><d/><ref>dflt</ref></r>", 1, {}},
                  {"IDs that begin alike", "<r><many>ab abc</many><n a='a'/><refs>a ab abc</refs></r>", 1, {}},
                  {"a reference to the start of an ID", "<r><n a='abc'/><refs>abc ab</refs></r>", 0,
                   {"element 'refs' @1:22: element 'refs': IDREF 'ab' does not match any ID in the document"}},
                  {"an ID repeated where it ends a list", "<r><many>ab a</many><n b='a'/></r>", 0,
                   {"element 'n' @1:31: attribute 'b': ID value 'a' is not unique in the document"}},
                  {"many IDs", many.c_str(), 1, {}},
                  {"many IDs, the last one repeated", many_dup.c_str(), 0,
                   {"element 'n' @1:" + std::to_string(many_dup.size() - 3) +
                    ": attribute 'b': ID value 'v299' is not unique in the document"}},
              });
}

// A field of a list type holds a list: equal when its items are, one by
// one, equal values of the item type, however the list is spaced; an
// empty list is a value (equal to another empty list, and present for a
// key), and a list of one item is equal to that item. Lists restricted
// from a list, lists of unions and lists of an inline item type alike.
TEST(XsdIdentityValues, ListFieldsCompareItemByItem) {
    // il is a list of xs:int, and short restricts it to at most three items. ul lists items of the
    // union ib, which tries int before boolean, and dl lists an unnamed restriction of xs:decimal.
    // j's z defaults to ' 0  1', the items 0 and 1. byText selects both e, a list, and o, a single
    // int, through one field, so a list and an atomic value meet in one table. keys and refs
    // compare whole lists.
    const std::string schema = xsdtest::schema(R"(
      <xs:simpleType name="il"><xs:list itemType="xs:int"/></xs:simpleType>
      <xs:simpleType name="short"><xs:restriction base="il"><xs:maxLength value="3"/></xs:restriction></xs:simpleType>
      <xs:simpleType name="ib"><xs:union memberTypes="xs:int xs:boolean"/></xs:simpleType>
      <xs:simpleType name="ul"><xs:list itemType="ib"/></xs:simpleType>
      <xs:simpleType name="dl"><xs:list><xs:simpleType><xs:restriction base="xs:decimal"/></xs:simpleType></xs:list></xs:simpleType>
      <xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element name="i" minOccurs="0" maxOccurs="unbounded"><xs:complexType>
          <xs:attribute name="k" type="il"/><xs:attribute name="m" type="short"/>
          <xs:attribute name="u" type="ul"/><xs:attribute name="d" type="dl"/></xs:complexType></xs:element>
        <xs:element name="j" minOccurs="0" maxOccurs="unbounded"><xs:complexType>
          <xs:attribute name="z" type="il" default=" 0  1"/></xs:complexType></xs:element>
        <xs:element name="e" type="il" minOccurs="0" maxOccurs="unbounded"/>
        <xs:element name="o" type="xs:int" minOccurs="0" maxOccurs="unbounded"/>
        <xs:element name="key" minOccurs="0" maxOccurs="unbounded"><xs:complexType>
          <xs:attribute name="k" type="il"/></xs:complexType></xs:element>
        <xs:element name="ref" minOccurs="0" maxOccurs="unbounded"><xs:complexType>
          <xs:attribute name="r" type="il"/></xs:complexType></xs:element>
      </xs:sequence></xs:complexType>
      <xs:unique name="byK"><xs:selector xpath="i"/><xs:field xpath="@k"/></xs:unique>
      <xs:unique name="byM"><xs:selector xpath="i"/><xs:field xpath="@m"/></xs:unique>
      <xs:unique name="byU"><xs:selector xpath="i"/><xs:field xpath="@u"/></xs:unique>
      <xs:unique name="byD"><xs:selector xpath="i"/><xs:field xpath="@d"/></xs:unique>
      <xs:unique name="byZ"><xs:selector xpath="j"/><xs:field xpath="@z"/></xs:unique>
      <xs:unique name="byText"><xs:selector xpath="e|o"/><xs:field xpath="."/></xs:unique>
      <xs:key name="keys"><xs:selector xpath="key"/><xs:field xpath="@k"/></xs:key>
      <xs:keyref name="refs" refer="keys"><xs:selector xpath="ref"/><xs:field xpath="@r"/></xs:keyref>
      </xs:element>)");
    // Worked: '01 2' and ' 1 +2 ' both read as the ints 1 and 2, and an empty j takes the default
    // 0 and 1, equal to '0 01'. In ul, '1' reads as int, not boolean, so '1' and 'true' differ and
    // '1 1' has two items. ' 05 ' is a one-item list equal to the int 5 in o; '5 5' is not. An
    // empty k is present for the key, and a keyref of '1' misses the tuple (1, 2).
    run_cases(schema,
              {
                  {"items spaced two ways", "<r><i k='1 2'/><i k='1  2'/></r>", 0,
                   {"element 'i' @1:29: unique 'byK': duplicate key tuple"}},
                  {"items spelled two ways", "<r><i k='01 2'/><i k=' 1 +2 '/></r>", 0,
                   {"element 'i' @1:32: unique 'byK': duplicate key tuple"}},
                  {"items in another order", "<r><i k='1 2'/><i k='2 1'/><i k='1 2 2'/></r>", 1, {}},
                  {"two empty lists", "<r><i k=''/><i k='  '/></r>", 0,
                   {"element 'i' @1:24: unique 'byK': duplicate key tuple"}},
                  {"an empty list and a list of zero", "<r><i k=''/><i k='0'/></r>", 1, {}},
                  {"a restriction of a list", "<r><i m='3 4'/><i m='+3 004'/></r>", 0,
                   {"element 'i' @1:31: unique 'byM': duplicate key tuple"}},
                  {"a list of unions, one member", "<r><i u='1 true'/><i u=' 01  true'/></r>", 0,
                   {"element 'i' @1:37: unique 'byU': duplicate key tuple"}},
                  {"a list of unions, two members", "<r><i u='1'/><i u='true'/><i u='1 1'/></r>", 1, {}},
                  {"a list of an inline type", "<r><i d='1.0 2'/><i d='1 2.00'/></r>", 0,
                   {"element 'i' @1:33: unique 'byD': duplicate key tuple"}},
                  {"a default read as a list", "<r><j/><j z='0 01'/></r>", 0,
                   {"element 'j' @1:21: unique 'byZ': duplicate key tuple"}},
                  {"element content", "<r><e>5 6</e><e>\n05\t6\n</e></r>", 0,
                   {"element 'e' @1:17: unique 'byText': duplicate key tuple"}},
                  {"a list of one item is that item", "<r><e> 05 </e><o>5</o></r>", 0, {"element 'o' @1:18: unique 'byText': duplicate key tuple"}},
                  {"a list of two items is no atomic value", "<r><e>5 5</e><o>5</o></r>", 1, {}},
                  {"a key that is an empty list", "<r><key k=''/><key k='1'/></r>", 1, {}},
                  {"a reference spaced otherwise", "<r><key k='1 2'/><ref r=' 1  02 '/></r>", 1, {}},
                  {"a reference to a list not there", "<r><key k='1 2'/><ref r='1'/></r>", 0,
                   {"element 'ref' @1:30: keyref 'keys': reference does not resolve to any key"}},
              });
}

// A keyref sees the key tuples of its own element and of the scopes below
// it, passed up level by level: a tuple that two children's tables hold
// (and the element's own selection does not) names no single node and
// stops there, whether or not the element declares the key; others pass
// on.
TEST(XsdIdentityValues, KeyTablesPassUpTheTree) {
    // g nests either directly or through h, which holds g but declares no key. kk collects the k
    // children of each g, and inner checks a g's f children against the tables in that g. outer,
    // on r, which declares no key itself, checks r's f against what the g children pass up. The
    // expected messages name the key kk, not the keyref that failed.
    const std::string schema = xsdtest::schema(R"(
      <xs:element name="g"><xs:complexType><xs:choice minOccurs="0" maxOccurs="unbounded">
        <xs:element name="k"><xs:complexType><xs:attribute name="x" type="xs:int"/></xs:complexType></xs:element>
        <xs:element name="f"><xs:complexType><xs:attribute name="x" type="xs:int"/></xs:complexType></xs:element>
        <xs:element name="h"><xs:complexType><xs:sequence>
          <xs:element ref="g" minOccurs="0" maxOccurs="unbounded"/></xs:sequence></xs:complexType></xs:element>
        <xs:element ref="g"/>
        </xs:choice></xs:complexType>
        <xs:key name="kk"><xs:selector xpath="k"/><xs:field xpath="@x"/></xs:key>
        <xs:keyref name="inner" refer="kk"><xs:selector xpath="f"/><xs:field xpath="@x"/></xs:keyref>
      </xs:element>
      <xs:element name="r"><xs:complexType><xs:choice minOccurs="0" maxOccurs="unbounded">
        <xs:element ref="g"/>
        <xs:element name="f"><xs:complexType><xs:attribute name="x" type="xs:int"/></xs:complexType></xs:element>
        </xs:choice></xs:complexType>
        <xs:keyref name="outer" refer="kk"><xs:selector xpath="f"/><xs:field xpath="@x"/></xs:keyref>
      </xs:element>)");
    // Worked: in "one tuple in two sibling scopes" both g hold 1 (01 as xs:int is 1). At r that
    // tuple comes from two children's tables, names no single node and is dropped, so f x='1'
    // stays unresolved. Where a g itself selects a k with the same tuple, as in "a scope's own
    // tuple over the same tuple below it", its own node wins and the tuple passes up. A clash
    // drops only its own tuple, so 2 still reaches r. An f inside a g sees only that g's keys,
    // never a sibling's.
    run_cases(schema,
              {
                  {"the key of the one scope below", "<r><g><k x='1'/></g><f x='01'/></r>", 1, {}},
                  {"a scope's keys and those of a scope inside it", "<r><g><g><k x='1'/></g><k x='2'/><f x='+1'/><f x='2'/></g></r>", 1, {}},
                  {"through an element without the key, two levels down",
                   "<r><g><h><g><g><k x='3'/></g></g></h></g><f x='3'/></r>", 1, {}},
                  {"one tuple in two sibling scopes", "<r><g><k x='1'/></g><g><k x='01'/></g><f x='1'/></r>", 0,
                   {"element 'f' @1:49: keyref 'kk': reference does not resolve to any key"}},
                  {"one tuple in two scopes inside a scope", "<r><g><g><k x='1'/></g><g><k x='1'/></g><f x='1'/></g></r>", 0,
                   {"element 'f' @1:51: keyref 'kk': reference does not resolve to any key"}},
                  {"two tuples meeting below an element without the key",
                   "<r><g><h><g><k x='1'/></g><g><k x='1'/></g></h></g><f x='1'/></r>", 0,
                   {"element 'f' @1:62: keyref 'kk': reference does not resolve to any key"}},
                  {"a scope's own tuple over the same tuple below it",
                   "<r><g><k x='1'/><g><k x='1'/></g></g><g><k x='2'/></g><f x='1'/><f x='2'/></r>", 1, {}},
                  {"a tuple met twice below, held by the scope above",
                   "<r><g><h><g><k x='1'/></g><g><k x='1'/></g></h><k x='1'/></g><f x='1'/></r>", 1, {}},
                  {"a clash below leaves other tuples", "<r><g><h><g><k x='1'/></g><g><k x='1'/></g></h></g><g><k x='2'/></g><f x='2'/></r>",
                   1, {}},
                  {"a sibling scope's keys", "<r><g><k x='1'/></g><g><f x='1'/></g></r>", 0,
                   {"element 'f' @1:34: keyref 'kk': reference does not resolve to any key"}},
              });
}

}  // namespace
