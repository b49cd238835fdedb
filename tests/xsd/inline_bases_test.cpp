// Restrictions whose base is written inline (an anonymous simpleType inside
// xs:restriction): the value is a value of that base first (its items, its
// members, its facets and white space), then of the restriction's facets:
// lengths of a list count items, enumerations of a union compare values in
// the member that takes each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xsd/xsd_support.h"

namespace {

using xsdtest::vcase;

// Elements v of the given simple type body, any number, in r.
std::string holder(const std::string& type_body, const std::string& named = "") {
    // Builds a schema in which r holds any number of optional v elements and an attribute a, both
    // of the anonymous type type_body, so that each value can be checked both as element text and
    // as attribute text. Any named types are placed before r so that type_body can refer to them.
    return xsdtest::schema(named + "<xs:element name='r'><xs:complexType><xs:sequence>"
                                   "<xs:element name='v' minOccurs='0' maxOccurs='unbounded'><xs:simpleType>" +
                           type_body +
                           "</xs:simpleType></xs:element></xs:sequence>"
                           "<xs:attribute name='a'><xs:simpleType>" +
                           type_body + "</xs:simpleType></xs:attribute></xs:complexType></xs:element>");
}

// One lexical value and the result quorvel_xsd_validate is expected to return for it: 1 for valid,
// 0 for invalid.
struct value_row {
    const char* value;
    int valid;
};

// Compiles the schema once, then validates every row twice, first as the text of v and then as the
// attribute a. Both forms must give the same expected verdict.
void check_values(const std::string& schema, const std::vector<value_row>& rows) {
    // Starts nonzero, so the assertion below fails unless compile stores 0.
    int status = 99;
    xsdtest::handle x = xsdtest::compile(schema, &status);
    // ASSERT_EQ returns from this helper only. The calling test goes on to its next row, with the
    // compile errors shown under that row's trace.
    ASSERT_EQ(status, 0) << xsdtest::error_text(x.get());
    for (const value_row& r : rows) {
        // Nested under the caller's trace, so a failure names both the row and the value.
        SCOPED_TRACE(std::string("value '") + r.value + "'");
        for (bool attribute : {false, true}) {
            const std::string instance = attribute ? std::string("<r a='") + r.value + "'/>"
                                                   : std::string("<r><v>") + r.value + "</v></r>";
            quorvel_document* doc = quorvel_parse_string(instance.data(), instance.size(), nullptr);
            ASSERT_NE(doc, nullptr);
            // The instance is printed with any mismatch, which tells the element form from the
            // attribute form.
            EXPECT_EQ(quorvel_xsd_validate(x.get(), doc), r.valid) << instance;
            // Frees each document inside the loop, so no document outlives its validation.
            quorvel_document_free(doc);
        }
    }
}

// With an inline list as the base, length counts items, not characters. "1 2" and " 1 \n 2 " both
// collapse to two items, while "12" has one item and "1 2 3" has three. "1 x" fails the base
// because x is not an int, and "" has zero items.
TEST(XsdInlineBase, LengthsOfAListCountItems) {
    const std::string inline_list = "<xs:simpleType><xs:list itemType='xs:int'/></xs:simpleType>";
    SCOPED_TRACE("length 2");
    check_values(holder("<xs:restriction>" + inline_list + "<xs:length value='2'/></xs:restriction>"),
                 {{"1 2", 1}, {" 1 \n 2 ", 1}, {"12", 0}, {"1 2 3", 0}, {"1 x", 0}, {"", 0}});
}

TEST(XsdInlineBase, ListVariants) {
    struct row {
        const char* name;
        std::string body;
        std::vector<value_row> values;
    };
    // A list whose inline item type is an int of at most 9. It is reused as the base of two rows
    // below.
    const std::string list_of_small =
        "<xs:simpleType><xs:list><xs:simpleType><xs:restriction base='xs:int'><xs:maxInclusive value='9'/>"
        "</xs:restriction></xs:simpleType></xs:list></xs:simpleType>";
    // "10 20" is valid under maxLength 3 because it has two items, though it has five characters.
    // In the nested row, maxLength 3 from the inner restriction and minLength 2 from the outer
    // both apply, and "1 2 30" fails on the item 30, which is above 9. For the enumeration, "01
    // +2" reads as the ints 1 and 2 and so equals "1 2", while "2 1" fails because order counts.
    // An xs:token base collapses "  abc  " to "abc", which has length 3.
    const std::vector<row> rows = {
        {"min and max length", "<xs:restriction><xs:simpleType><xs:list itemType='xs:int'/></xs:simpleType>"
                               "<xs:minLength value='2'/><xs:maxLength value='3'/></xs:restriction>",
         {{"1 2", 1}, {"1 2 3", 1}, {"123", 0}, {"1 2 3 4", 0}, {"10 20", 1}}},
        {"list of an inline item type", "<xs:restriction>" + list_of_small + "<xs:length value='2'/></xs:restriction>",
         {{"1 2", 1}, {"1 12", 0}, {"12", 0}}},
        {"restriction of a restriction of an inline list",
         "<xs:restriction><xs:simpleType><xs:restriction>" + list_of_small +
             "<xs:maxLength value='3'/></xs:restriction></xs:simpleType><xs:minLength value='2'/></xs:restriction>",
         {{"1 2", 1}, {"1 2 3", 1}, {"1", 0}, {"1 2 3 4", 0}, {"1 2 30", 0}}},
        {"enumeration of list values", "<xs:restriction><xs:simpleType><xs:list itemType='xs:int'/></xs:simpleType>"
                                       "<xs:enumeration value='1 2'/></xs:restriction>",
         {{"1 2", 1}, {"01  +2", 1}, {"2 1", 0}, {"12", 0}}},
        {"inline atomic base keeps its facets",
         "<xs:restriction><xs:simpleType><xs:restriction base='xs:string'><xs:pattern value='[a-z]+'/>"
         "</xs:restriction></xs:simpleType><xs:maxLength value='3'/></xs:restriction>",
         {{"abc", 1}, {"abcd", 0}, {"AB", 0}}},
        {"inline base collapses white space",
         "<xs:restriction><xs:simpleType><xs:restriction base='xs:token'/></xs:simpleType>"
         "<xs:length value='3'/></xs:restriction>",
         {{"  abc  ", 1}, {"a b", 1}, {"ab", 0}}},
    };
    // Each row gets a schema of its own, and its name labels any failure.
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        check_values(holder(r.body), r.values);
    }
}

TEST(XsdInlineBase, EnumerationsOfAUnionCompareValues) {
    struct row {
        const char* name;
        std::string body;
        std::string named;
        std::vector<value_row> values;
    };
    // The enumerated values are read through the union, not compared as strings.
    const std::string enums = "<xs:enumeration value='1'/><xs:enumeration value='false'/>";
    // With int first, "01" and "+1" are read by int as 1 and match the enumeration 1. "0" and "2"
    // are ints outside it, and "true" is a boolean other than false. With boolean first, the
    // enumeration 1 is read as boolean true, so "true" matches and "0" equals false. "01" is not a
    // boolean, so int reads it as 1, which fails because it is a different member from the boolean
    // true. With inline members, "1.50" is the decimal 1.5 and "a  b" collapses to "a b". "1.6" is
    // a decimal outside the enumeration, and "ab" is a different token. In the last row, the outer
    // enumeration keeps only 1 from R's {1, false}, so "001" passes and "false" fails.
    const std::vector<row> rows = {
        {"inline union of built-ins",
         "<xs:restriction><xs:simpleType><xs:union memberTypes='xs:int xs:boolean'/></xs:simpleType>" + enums +
             "</xs:restriction>",
         "",
         {{"1", 1}, {" 1 ", 1}, {"01", 1}, {"+1", 1}, {"false", 1}, {" false", 1}, {"0", 0}, {"true", 0}, {"2", 0}}},
        {"named union", "<xs:restriction base='U'>" + enums + "</xs:restriction>",
         "<xs:simpleType name='U'><xs:union memberTypes='xs:int xs:boolean'/></xs:simpleType>",
         {{"1", 1}, {"\n1\n", 1}, {"01", 1}, {"false", 1}, {"0", 0}, {"x", 0}}},
        {"union with the boolean first",
         "<xs:restriction><xs:simpleType><xs:union memberTypes='xs:boolean xs:int'/></xs:simpleType>" + enums +
             "</xs:restriction>",
         "",
         // 1 is the boolean true here, and 0 the boolean false.
         {{"1", 1}, {"true", 1}, {"0", 1}, {" false ", 1}, {"01", 0}, {"2", 0}}},
        {"inline members",
         "<xs:restriction><xs:simpleType><xs:union><xs:simpleType><xs:restriction base='xs:decimal'>"
         "<xs:maxInclusive value='5'/></xs:restriction></xs:simpleType><xs:simpleType>"
         "<xs:restriction base='xs:token'/></xs:simpleType></xs:union></xs:simpleType>"
         "<xs:enumeration value='1.5'/><xs:enumeration value='a b'/></xs:restriction>",
         "",
         {{"1.50", 1}, {" 01.5", 1}, {"a  b", 1}, {" a b ", 1}, {"1.6", 0}, {"ab", 0}}},
        {"restriction of a restriction of a union",
         "<xs:restriction base='R'><xs:enumeration value='1'/></xs:restriction>",
         "<xs:simpleType name='U'><xs:union memberTypes='xs:int xs:boolean'/></xs:simpleType>"
         "<xs:simpleType name='R'><xs:restriction base='U'>" +
             enums + "</xs:restriction></xs:simpleType>",
         {{"1", 1}, {"001", 1}, {"false", 0}, {"2", 0}}},
    };
    // The row's named types are placed before r so that its body can refer to U or R.
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        check_values(holder(r.body, r.named), r.values);
    }
}

// A simpleContent restriction that writes a simple type reads the text as
// that type (with the restriction's facets on top), whatever its base
// gives: a mixed base whose content may be empty, or a base of simple
// content of its own.
TEST(XsdInlineBase, SimpleContentRestrictionReadsItsSimpleType) {
    // mixedBase is mixed with an optional child x, and sb is a string with an attribute a. named
    // restricts mixedBase to an inline decimal with one fraction digit, and further adds
    // maxExclusive 5 on top of named. The elements d, s, t and u each restrict one of these bases
    // with an inline simple type, and u also narrows its attribute a to xs:int.
    const std::string schema = xsdtest::schema(R"(
      <xs:complexType name="mixedBase" mixed="true"><xs:sequence><xs:element name="x" minOccurs="0"/></xs:sequence></xs:complexType>
      <xs:complexType name="sb"><xs:simpleContent><xs:extension base="xs:string"><xs:attribute name="a"/></xs:extension></xs:simpleContent></xs:complexType>
      <xs:complexType name="named"><xs:simpleContent><xs:restriction base="mixedBase">
        <xs:simpleType><xs:restriction base="xs:decimal"/></xs:simpleType><xs:fractionDigits value="1"/>
      </xs:restriction></xs:simpleContent></xs:complexType>
      <xs:complexType name="further"><xs:simpleContent><xs:restriction base="named"><xs:maxExclusive value="5"/></xs:restriction></xs:simpleContent></xs:complexType>
      <xs:element name="r"><xs:complexType><xs:choice maxOccurs="unbounded">
        <xs:element name="d"><xs:complexType><xs:simpleContent><xs:restriction base="mixedBase">
          <xs:simpleType><xs:restriction base="xs:date"/></xs:simpleType></xs:restriction></xs:simpleContent></xs:complexType></xs:element>
        <xs:element name="s"><xs:complexType><xs:simpleContent><xs:restriction base="mixedBase">
          <xs:simpleType><xs:restriction base="xs:int"/></xs:simpleType><xs:maxInclusive value="10"/></xs:restriction></xs:simpleContent></xs:complexType></xs:element>
        <xs:element name="t"><xs:complexType><xs:simpleContent><xs:restriction base="sb">
          <xs:simpleType><xs:restriction base="xs:string"><xs:maxLength value="3"/></xs:restriction></xs:simpleType></xs:restriction></xs:simpleContent></xs:complexType></xs:element>
        <xs:element name="u"><xs:complexType><xs:simpleContent><xs:restriction base="sb">
          <xs:simpleType><xs:restriction base="xs:token"><xs:enumeration value="ab"/></xs:restriction></xs:simpleType>
          <xs:attribute name="a" type="xs:int"/></xs:restriction></xs:simpleContent></xs:complexType></xs:element>
        <xs:element name="n" type="named"/>
        <xs:element name="f" type="further"/>
      </xs:choice></xs:complexType></xs:element>)");
    // Each case gives a name, an instance, the expected verdict and the expected messages. " 5 "
    // and " ab " pass after white space is collapsed by int and by token. "7.5" has one fraction
    // digit, and "4.5" is below 5. "1.25" fails fractionDigits 1, and "6" fails further's
    // maxExclusive 5. "11" fails the maxInclusive 10 written beside the inline int. The child x
    // inside d gives two errors: the child itself is refused, and the empty text '' is not a date.
    // Inline types are reported as the anonymous type of their element, and named ones by name.
    xsdtest::run_cases(schema,
                       {
                           {"values of each type", "<r><d>2020-01-01</d><s> 5 </s><t>abc</t><u> ab </u><n>7.5</n><f>4.5</f></r>", 1, {}},
                           {"a time for a date", "<r><d>12:20:00</d></r>", 0, {"element 'd' @1:7: element 'd': lexical value does not match its type: '12:20:00' is not a value of the anonymous type of element 'd'"}},
                           {"text for an int", "<r><s>abc</s></r>", 0, {"element 's' @1:7: element 's': lexical value does not match its type: 'abc' is not a value of the anonymous type of element 's'"}},
                           {"the facet beside the simple type", "<r><s>11</s></r>", 0, {"element 's' @1:7: element 's': lexical value does not match its type: '11' is not a value of the anonymous type of element 's'"}},
                           {"a length of the simple type", "<r><t>abcd</t></r>", 0, {"element 't' @1:7: element 't': lexical value does not match its type: 'abcd' is not a value of the anonymous type of element 't'"}},
                           {"an enumeration of the simple type", "<r><u>abc</u></r>", 0, {"element 'u' @1:7: element 'u': lexical value does not match its type: 'abc' is not a value of the anonymous type of element 'u'"}},
                           {"a named type", "<r><n>x</n></r>", 0, {"element 'n' @1:7: element 'n': lexical value does not match its type: 'x' is not a value of type 'named'"}},
                           {"a named type's facet", "<r><n>1.25</n></r>", 0, {"element 'n' @1:7: element 'n': lexical value does not match its type: '1.25' is not a value of type 'named'"}},
                           {"a restriction of it", "<r><f>6</f></r>", 0, {"element 'f' @1:7: element 'f': lexical value does not match its type: '6' is not a value of type 'further'"}},
                           {"no child where the text is simple", "<r><d><x/></d></r>", 0, {"element 'x' @1:11: element 'd': child elements are not allowed in simple content", "element 'd' @1:7: element 'd': lexical value does not match its type: '' is not a value of the anonymous type of element 'd'"}},
                       });
}

}  // namespace
