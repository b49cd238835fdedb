// Derivation checks of the schema compiler: the kind of a derivation's
// base, circles among types and substitution groups, substitution group
// members' types, and content-model restriction. Each table row is a small
// schema, whether it compiles and, when refused, a part of the message.
#include <gtest/gtest.h>

#include <string>

#include "xsd/xsd_support.h"

namespace {

using xsdtest::compile;
using xsdtest::schema;

using derive_case = xsdtest::compile_case;

// Base type B: a required a then an optional b. Most content-model rows restrict this B, so only
// one or two particles have to change per row.
const std::string kSeqAB =
    "<xs:complexType name='B'><xs:sequence><xs:element name='a'/><xs:element name='b' minOccurs='0'/>"
    "</xs:sequence></xs:complexType>";

// Builds complex type R restricting base_name with complex content holding content. extra is
// pasted straight into R's start tag, so it must begin with a space, as in " mixed='true'". With
// empty content, for example, R's restriction element has no children, which gives the
// empty-content rows.
std::string restriction_of(const std::string& base_name, const std::string& content, const char* extra = "") {
    return std::string("<xs:complexType name='R'") + extra + "><xs:complexContent><xs:restriction base='" +
           base_name + "'>" + content + "</xs:restriction></xs:complexContent></xs:complexType>";
}

// A complex type with simple content may extend a simple type, or restrict a complex type with
// simple content. It may not restrict a simple type (built-in or not), extend xs:anyType, or draw
// on a complex type with element content. Complex content may not come from a simple type, and a
// simple type may not restrict a complex type, including xs:anyType.
TEST(XsdCheckDerive, KindOfTheBase) {
    // Simple type S, a plain restriction of xs:string, used as a simple base.
    const std::string simple = "<xs:simpleType name='S'><xs:restriction base='xs:string'/></xs:simpleType>";
    // Complex type C with element content, a base that simple content cannot draw from.
    const std::string complex_elements = "<xs:complexType name='C'><xs:sequence><xs:element name='e'/>"
                                         "</xs:sequence></xs:complexType>";
    // Complex type CS with simple content, extending xs:int. Its simple content may be restricted
    // with a facet such as maxInclusive, but it may not serve as a simple type's base.
    const std::string complex_simple = "<xs:complexType name='CS'><xs:simpleContent><xs:extension "
                                       "base='xs:int'/></xs:simpleContent></xs:complexType>";
    // Each row is a label, the schema body, and a message fragment or nullptr. The anonymous-type
    // row shows how an unnamed type is named in messages: "(anonymous type of 'e')".
    xsdtest::expect_compile_verdicts({
        {"simple content extending a simple type",
         simple + "<xs:complexType name='T'><xs:simpleContent><xs:extension base='S'/></xs:simpleContent>"
                  "</xs:complexType>",
         nullptr},
        {"simple content restricting a complex type with simple content",
         complex_simple + "<xs:complexType name='T'><xs:simpleContent><xs:restriction base='CS'>"
                          "<xs:maxInclusive value='5'/></xs:restriction></xs:simpleContent></xs:complexType>",
         nullptr},
        {"simple content restricting a simple type",
         simple + "<xs:complexType name='T'><xs:simpleContent><xs:restriction base='S'/></xs:simpleContent>"
                  "</xs:complexType>",
         "complex type 'T' restricts the simple type 'S' with simple content"},
        {"simple content restricting a built-in simple type",
         "<xs:complexType name='T'><xs:simpleContent><xs:restriction base='xs:string'/></xs:simpleContent>"
         "</xs:complexType>",
         "complex type 'T' restricts 'xs:string' with simple content"},
        {"simple content extending xs:anyType",
         "<xs:complexType name='T'><xs:simpleContent><xs:extension base='xs:anyType'/></xs:simpleContent>"
         "</xs:complexType>",
         "extends xs:anyType with simple content"},
        {"simple content from a complex type with element content",
         complex_elements + "<xs:complexType name='T'><xs:simpleContent><xs:extension base='C'/>"
                            "</xs:simpleContent></xs:complexType>",
         "derives simple content from the complex type 'C', which has no simple content"},
        {"complex content from a simple type",
         simple + "<xs:complexType name='T'><xs:complexContent><xs:extension base='S'><xs:sequence>"
                  "<xs:element name='x'/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>",
         "complex type 'T' has complex content derived from the simple type 'S'"},
        {"complex content from a built-in simple type",
         "<xs:element name='e'><xs:complexType><xs:complexContent><xs:restriction base='xs:int'/>"
         "</xs:complexContent></xs:complexType></xs:element>",
         "complex type '(anonymous type of 'e')' has complex content derived from the simple type 'xs:int'"},
        {"a simple type restricting a complex type",
         complex_simple + "<xs:simpleType name='T'><xs:restriction base='CS'/></xs:simpleType>",
         "simple type 'T' has the complex type 'CS' as its base"},
        {"a simple type restricting xs:anyType",
         "<xs:simpleType name='T'><xs:restriction base='xs:anyType'/></xs:simpleType>",
         "simple type 'T' has the complex type xs:anyType as its base"},
    });
}

// A type may not reach itself by derivation, whether through extension, restriction, union members
// or an anonymous list item type, and elements may not sit in each other's substitution groups. A
// type used in its own content model, or a chain of substitution groups without a loop, is no
// circle.
TEST(XsdCheckDerive, Circles) {
    // Rows with two types or unions expect only the fragment "derives from itself", so they pass
    // whichever type the cycle is reported on.
    xsdtest::expect_compile_verdicts({
        {"a type extending itself",
         "<xs:complexType name='T'><xs:complexContent><xs:extension base='T'/></xs:complexContent>"
         "</xs:complexType>",
         "type 'T' derives from itself"},
        {"two types deriving from each other",
         "<xs:complexType name='A'><xs:complexContent><xs:extension base='B'/></xs:complexContent>"
         "</xs:complexType><xs:complexType name='B'><xs:complexContent><xs:restriction base='A'/>"
         "</xs:complexContent></xs:complexType>",
         "derives from itself"},
        {"a union among its own members",
         "<xs:simpleType name='U'><xs:union memberTypes='xs:int U'/></xs:simpleType>", "type 'U' derives from itself"},
        {"a restriction of a union holding it",
         "<xs:simpleType name='U'><xs:union memberTypes='xs:boolean R'/></xs:simpleType>"
         "<xs:simpleType name='R'><xs:restriction base='U'><xs:pattern value='t.*'/></xs:restriction>"
         "</xs:simpleType>",
         "derives from itself"},
        {"an anonymous list item type deriving from its holder",
         "<xs:simpleType name='L'><xs:list><xs:simpleType><xs:restriction base='L'/></xs:simpleType>"
         "</xs:list></xs:simpleType>",
         "type 'L' derives from itself"},
        {"two elements in each other's substitution group",
         "<xs:element name='a' substitutionGroup='b'/><xs:element name='b' substitutionGroup='a'/>",
         "is in its own substitution group"},
        {"a recursive content model is no circle",
         "<xs:complexType name='T'><xs:sequence><xs:element name='t' type='T' minOccurs='0'/></xs:sequence>"
         "</xs:complexType>",
         nullptr},
        {"unions naming each other as members",
         "<xs:simpleType name='A'><xs:union memberTypes='xs:int B'/></xs:simpleType>"
         "<xs:simpleType name='B'><xs:union memberTypes='A'/></xs:simpleType>",
         "derives from itself"},
        {"a chain of substitution groups",
         "<xs:element name='a'/><xs:element name='b' substitutionGroup='a'/>"
         "<xs:element name='c' substitutionGroup='b'/>",
         nullptr},
    });
}

// A substitution group member's type must derive from its head's type. A member with no type
// compiles, and built-in types follow their own hierarchy: xs:byte under xs:decimal passes, while
// xs:decimal under xs:int does not.
TEST(XsdCheckDerive, SubstitutionGroupTypes) {
    // Head element head of complex type H holding x. The rows add a member m whose type is an
    // extension of H, missing, or unrelated.
    const std::string head = "<xs:complexType name='H'><xs:sequence><xs:element name='x'/></xs:sequence>"
                             "</xs:complexType><xs:element name='head' type='H'/>";
    // The last row expects only the start of the message, so it holds whatever the rest of the
    // text names.
    xsdtest::expect_compile_verdicts({
        {"member of a type extending the head's",
         head + "<xs:complexType name='M'><xs:complexContent><xs:extension base='H'><xs:sequence>"
                "<xs:element name='y'/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>"
                "<xs:element name='m' type='M' substitutionGroup='head'/>",
         nullptr},
        {"member without a type", head + "<xs:element name='m' substitutionGroup='head'/>", nullptr},
        {"member of an unrelated type",
         head + "<xs:element name='m' type='xs:string' substitutionGroup='head'/>",
         "the type of element 'm' is not derived from the type of its substitution group head 'head'"},
        {"built-in types along their hierarchy",
         "<xs:element name='n' type='xs:decimal'/><xs:element name='i' type='xs:byte' substitutionGroup='n'/>",
         nullptr},
        {"a built-in type outside the head's hierarchy",
         "<xs:element name='n' type='xs:int'/><xs:element name='i' type='xs:decimal' substitutionGroup='n'/>",
         "the type of element 'i' is not derived"},
    });
}

// L, a list of xs:int, and U, a union of xs:int and a list of xs:int; an
// element a of the type given, fixed to base_value in B and to value in
// its restriction R.
std::string fixed_element(const char* type, const char* base_value, const char* value) {
    // Both L and U are always declared, whichever type the row uses. For example,
    // fixed_element("L", "1 2", "1 3") gives B's a fixed to '1 2' and R's a fixed to '1 3', both
    // of type L.
    return std::string("<xs:simpleType name='L'><xs:list itemType='xs:int'/></xs:simpleType>"
                       "<xs:simpleType name='U'><xs:union memberTypes='xs:int L'/></xs:simpleType>"
                       "<xs:complexType name='B'><xs:sequence><xs:element name='a' type='") +
           type + "' fixed='" + base_value + "'/></xs:sequence></xs:complexType>" +
           restriction_of("B", std::string("<xs:sequence><xs:element name='a' type='") + type + "' fixed='" + value +
                                   "'/></xs:sequence>");
}

// A restriction's content model must be admitted by its base's. It may leave out optional
// particles but not required ones. It may not add elements, reorder particles or widen ranges.
// Fixed values are compared as values, so '01' keeps '1' and '1   2' keeps '1 2' in a list.
// Element types must derive by restriction, and wildcards may only narrow. A choice may lose
// branches, an all group may reorder, and a restriction of an extension is measured against the
// joined model.
TEST(XsdCheckDerive, ContentModelRestriction) {
    // Under a wildcard with maxOccurs 3, the two elements a and b fit. With maxOccurs 1 they are
    // refused as a group exceeding the range. The union row passes because xs:short derives from
    // xs:int, a member of U, while xs:string is in neither member's hierarchy.
    xsdtest::expect_compile_verdicts({
        {"the same model", kSeqAB + restriction_of("B", "<xs:sequence><xs:element name='a'/>"
                                                         "<xs:element name='b' minOccurs='0'/></xs:sequence>"),
         nullptr},
        {"an optional particle left out", kSeqAB + restriction_of("B", "<xs:sequence><xs:element name='a'/>"
                                                                       "</xs:sequence>"),
         nullptr},
        {"a required particle left out", kSeqAB + restriction_of("B", "<xs:sequence><xs:element name='b'/>"
                                                                      "</xs:sequence>"),
         "the content model of complex type 'R' is not a restriction of its base 'B'"},
        {"an element the base does not have",
         kSeqAB + restriction_of("B", "<xs:sequence><xs:element name='a'/><xs:element name='c'/></xs:sequence>"),
         "element 'c' of the restriction has no counterpart in the base"},
        {"particles out of order",
         kSeqAB + restriction_of("B", "<xs:sequence><xs:element name='b'/><xs:element name='a'/></xs:sequence>"),
         "not a restriction of its base 'B'"},
        {"an occurrence range wider than the base's",
         kSeqAB + restriction_of("B", "<xs:sequence><xs:element name='a'/>"
                                      "<xs:element name='b' maxOccurs='2'/></xs:sequence>"),
         "element 'b' occurs outside the base's range for it"},
        {"empty content of a base that cannot be empty", kSeqAB + restriction_of("B", ""),
         "complex type 'R' has empty content, but the content of its base 'B' cannot be empty"},
        {"empty content of an emptiable base",
         "<xs:complexType name='B'><xs:sequence minOccurs='0'><xs:element name='a'/></xs:sequence>"
         "</xs:complexType>" + restriction_of("B", ""),
         nullptr},
        {"a nillable element restricting one that is not",
         kSeqAB + restriction_of("B", "<xs:sequence><xs:element name='a' nillable='true'/></xs:sequence>"),
         "element 'a' is nillable but the base's is not"},
        {"a fixed value dropped",
         "<xs:complexType name='B'><xs:sequence><xs:element name='a' type='xs:int' fixed='1'/></xs:sequence>"
         "</xs:complexType>" + restriction_of("B", "<xs:sequence><xs:element name='a' type='xs:int'/>"
                                                   "</xs:sequence>"),
         "does not keep the fixed value '1'"},
        {"a fixed value changed under a user type",
         "<xs:simpleType name='S'><xs:restriction base='xs:string'/></xs:simpleType>"
         "<xs:complexType name='B'><xs:sequence><xs:element name='a' type='S' fixed='xyz'/></xs:sequence>"
         "</xs:complexType>" + restriction_of("B", "<xs:sequence><xs:element name='a' type='S' fixed='abc'/>"
                                                   "</xs:sequence>"),
         "does not keep the fixed value 'xyz'"},
        {"a list's fixed value written with other spaces",
         "<xs:simpleType name='L'><xs:list itemType='xs:int'/></xs:simpleType>"
         "<xs:complexType name='B'><xs:sequence><xs:element name='a' type='L' fixed='1 2'/></xs:sequence>"
         "</xs:complexType>" + restriction_of("B", "<xs:sequence><xs:element name='a' type='L' fixed='1   2'/>"
                                                   "</xs:sequence>"),
         nullptr},
        // Lists compare item by item, unions by the member that reads
        // each value.
        {"a list's fixed value changed", fixed_element("L", "1 2", "1 3"), "does not keep the fixed value '1 2'"},
        {"a list's fixed value with items in other forms", fixed_element("L", "1 2", " 01  +2"), nullptr},
        {"a union's fixed value changed", fixed_element("U", "4", "5"), "does not keep the fixed value '4'"},
        {"a union's fixed value read by another member", fixed_element("U", " ", "4"),
         "does not keep the fixed value ' '"},
        {"a union's fixed value in another form", fixed_element("U", "4", " +04 "), nullptr},
        {"a fixed value kept in another form",
         "<xs:complexType name='B'><xs:sequence><xs:element name='a' type='xs:int' fixed='1'/></xs:sequence>"
         "</xs:complexType>" + restriction_of("B", "<xs:sequence><xs:element name='a' type='xs:int' "
                                                   "fixed='01'/></xs:sequence>"),
         nullptr},
        {"an element type not derived from the base's",
         "<xs:complexType name='B'><xs:sequence><xs:element name='a' type='xs:int'/></xs:sequence>"
         "</xs:complexType>" + restriction_of("B", "<xs:sequence><xs:element name='a' type='xs:string'/>"
                                                   "</xs:sequence>"),
         "the type of element 'a' is not derived by restriction from the base's"},
        {"an element type restricting the base's",
         "<xs:complexType name='B'><xs:sequence><xs:element name='a' type='xs:integer'/></xs:sequence>"
         "</xs:complexType>" + restriction_of("B", "<xs:sequence><xs:element name='a' type='xs:short'/>"
                                                   "</xs:sequence>"),
         nullptr},
        {"a block the base's declaration has, dropped",
         "<xs:complexType name='B'><xs:sequence><xs:element name='a' block='#all'/></xs:sequence>"
         "</xs:complexType>" + restriction_of("B", "<xs:sequence><xs:element name='a' block='extension'/>"
                                                   "</xs:sequence>"),
         "does not block the restriction"},
        {"a mixed restriction of an element-only base",
         kSeqAB + restriction_of("B", "<xs:sequence><xs:element name='a'/></xs:sequence>", " mixed='true'"),
         "complex type 'R' is mixed but its base 'B' is not"},
        {"elements under a wildcard",
         "<xs:complexType name='B'><xs:sequence><xs:any namespace='##local' maxOccurs='3'/></xs:sequence>"
         "</xs:complexType>" + restriction_of("B", "<xs:sequence><xs:element name='a'/>"
                                                   "<xs:element name='b' minOccurs='0'/></xs:sequence>"),
         nullptr},
        {"a group under a wildcard past its range",
         "<xs:complexType name='B'><xs:sequence><xs:any namespace='##local' maxOccurs='1'/></xs:sequence>"
         "</xs:complexType>" + restriction_of("B", "<xs:sequence><xs:element name='a'/><xs:element name='b'/>"
                                                   "</xs:sequence>"),
         "a group of the restriction occurs outside the range of the base's wildcard"},
        {"an element outside the wildcard's namespaces",
         "<xs:complexType name='B'><xs:sequence><xs:any namespace='##other'/></xs:sequence></xs:complexType>" +
             restriction_of("B", "<xs:sequence><xs:element name='a'/></xs:sequence>"),
         "element 'a' is not in a namespace the base's wildcard admits"},
        {"a wildcard admitting more namespaces",
         "<xs:complexType name='B'><xs:sequence><xs:any namespace='urn:a'/></xs:sequence></xs:complexType>" +
             restriction_of("B", "<xs:sequence><xs:any namespace='urn:a urn:b'/></xs:sequence>"),
         "a wildcard of the restriction admits namespaces the base's wildcard does not"},
        {"a wildcard of a subset of namespaces",
         "<xs:complexType name='B'><xs:sequence><xs:any namespace='##other'/></xs:sequence></xs:complexType>" +
             restriction_of("B", "<xs:sequence><xs:any namespace='urn:a urn:b'/></xs:sequence>"),
         nullptr},
        {"a weaker processContents",
         "<xs:complexType name='B'><xs:sequence><xs:any processContents='lax'/></xs:sequence></xs:complexType>" +
             restriction_of("B", "<xs:sequence><xs:any processContents='skip'/></xs:sequence>"),
         "weaker processContents"},
        {"a wildcard where the base has an element",
         kSeqAB + restriction_of("B", "<xs:sequence><xs:any/></xs:sequence>"),
         "a wildcard of the restriction stands where the base has only elements"},
        {"one branch of a choice",
         "<xs:complexType name='B'><xs:choice><xs:element name='a'/><xs:element name='b'/></xs:choice>"
         "</xs:complexType>" + restriction_of("B", "<xs:choice><xs:element name='b'/></xs:choice>"),
         nullptr},
        {"a choice with a branch the base has not",
         "<xs:complexType name='B'><xs:choice><xs:element name='a'/><xs:element name='b'/></xs:choice>"
         "</xs:complexType>" + restriction_of("B", "<xs:choice><xs:element name='a'/><xs:element name='c'/>"
                                                   "</xs:choice>"),
         "element 'c' of the restriction matches no branch of the base's choice"},
        {"a group reference restricting its own group",
         "<xs:group name='G'><xs:sequence><xs:element name='a'/><xs:element name='b' minOccurs='0'/>"
         "</xs:sequence></xs:group><xs:complexType name='B'><xs:group ref='G'/></xs:complexType>" +
             restriction_of("B", "<xs:group ref='G'/>"),
         nullptr},
        {"the restriction of an extension compared with the whole model",
         kSeqAB + "<xs:complexType name='E'><xs:complexContent><xs:extension base='B'><xs:sequence>"
                  "<xs:element name='c'/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>" +
             restriction_of("E", "<xs:sequence><xs:element name='a'/><xs:element name='c'/></xs:sequence>"),
         nullptr},
        {"an all group in another order",
         "<xs:complexType name='B'><xs:all><xs:element name='a'/><xs:element name='b'/></xs:all>"
         "</xs:complexType>" + restriction_of("B", "<xs:all><xs:element name='b'/><xs:element name='a'/></xs:all>"),
         nullptr},
        {"an all group missing a required element",
         "<xs:complexType name='B'><xs:all><xs:element name='a'/><xs:element name='b'/></xs:all>"
         "</xs:complexType>" + restriction_of("B", "<xs:all><xs:element name='b'/></xs:all>"),
         "element 'a' of the base, which must occur, has no counterpart in the restriction"},
        {"element content restricting a base whose particles all occur no times",
         "<xs:complexType name='B'><xs:sequence><xs:any minOccurs='0' maxOccurs='0'/></xs:sequence></xs:complexType>" +
             restriction_of("B", "<xs:sequence><xs:element name='e' minOccurs='0'/></xs:sequence>"),
         "complex type 'R' has element content, but its base 'B' has empty content"},
        {"an element type among the members of the base's union",
         "<xs:simpleType name='U'><xs:union memberTypes='xs:int xs:date'/></xs:simpleType>"
         "<xs:complexType name='B'><xs:sequence><xs:element name='a' type='U'/></xs:sequence></xs:complexType>" +
             restriction_of("B", "<xs:sequence><xs:element name='a' type='xs:short'/></xs:sequence>"),
         nullptr},
        {"an element type outside the base's union",
         "<xs:simpleType name='U'><xs:union memberTypes='xs:int xs:date'/></xs:simpleType>"
         "<xs:complexType name='B'><xs:sequence><xs:element name='a' type='U'/></xs:sequence></xs:complexType>" +
             restriction_of("B", "<xs:sequence><xs:element name='a' type='xs:string'/></xs:sequence>"),
         "the type of element 'a' is not derived by restriction from the base's"},
        {"a restriction of xs:anyType", restriction_of("xs:anyType", "<xs:sequence><xs:any/></xs:sequence>"),
         nullptr},
    });
}

// A member of a union may itself restrict a union: a type derived from one
// of that inner union's members derives from the outer union too when the
// inner restriction has no facets; facets may leave out its values.
TEST(XsdCheckDerive, MembersOfARestrictedUnionInAUnion) {
    // Inner is a union of xs:decimal and xs:token. Listed restricts it with two enumerations, and
    // Plain restricts it with no facets. Small is xs:decimal capped at 9 and stands for a type
    // derived from one of Inner's members.
    const std::string types =
        "<xs:simpleType name='Inner'><xs:union memberTypes='xs:decimal xs:token'/></xs:simpleType>"
        "<xs:simpleType name='Listed'><xs:restriction base='Inner'><xs:enumeration value='3'/>"
        "<xs:enumeration value='abc'/></xs:restriction></xs:simpleType>"
        "<xs:simpleType name='Plain'><xs:restriction base='Inner'/></xs:simpleType>"
        "<xs:simpleType name='Small'><xs:restriction base='xs:decimal'><xs:maxInclusive value='9'/>"
        "</xs:restriction></xs:simpleType>";
    // Outer is a union of xs:boolean and member. B gives attribute a type Outer, and R narrows it
    // to type narrower. For example, attribute("Plain", "Small") asks whether Small, under Plain's
    // member xs:decimal, may restrict Outer.
    auto attribute = [&](const char* member, const char* narrower) {
        return types + "<xs:simpleType name='Outer'><xs:union memberTypes='xs:boolean " + member +
               "'/></xs:simpleType><xs:complexType name='B'><xs:attribute name='a' type='Outer'/></xs:complexType>" +
               restriction_of("B", std::string("<xs:attribute name='a' type='") + narrower + "'/>");
    };
    // Like attribute, but with an element e in a sequence and xs:date as Outer's second member, so
    // element rows go through content-model restriction rather than attribute uses.
    auto element = [&](const char* member, const char* narrower) {
        return types + "<xs:simpleType name='Outer'><xs:union memberTypes='" + member +
               " xs:date'/></xs:simpleType><xs:complexType name='B'><xs:sequence><xs:element name='e' type='Outer'/>"
               "</xs:sequence></xs:complexType>" +
               restriction_of("B", std::string("<xs:sequence><xs:element name='e' type='") + narrower +
                                       "'/></xs:sequence>");
    };
    // Shared fragment for refused attribute rows. It stops before the rest of the message, so only
    // its start is fixed.
    const char* outside_attribute = "the type of attribute 'a' of complex type 'R' is not derived";
    // Under both versions, a type derived from an atomic member passes only when every restriction
    // on the way has no facets: Plain passes Small through, Listed does not. Only under 1.1 may a
    // union-variety type (Inner, Plain, Listed) itself stand in for Outer.
    xsdtest::expect_compile_verdicts({
        {"an attribute of a type derived from the inner union's member", attribute("Plain", "Small"), nullptr},
        {"an attribute of that member itself", attribute("Plain", "xs:token"), nullptr},
        {"an attribute of a type outside both unions", attribute("Plain", "xs:date"), outside_attribute},
        {"an attribute, the inner restriction with facets", attribute("Listed", "Small"), outside_attribute},
        {"an element of a type derived from the inner union's member", element("Plain", "Small"), nullptr},
        {"an element of xs:int, from the inner union's decimal", element("Plain", "xs:int"), nullptr},
        {"an element of a string", element("Plain", "xs:string"),
         "the type of element 'e' is not derived by restriction from the base's"},
        {"an element, the inner restriction with facets", element("Listed", "xs:int"),
         "the type of element 'e' is not derived by restriction from the base's"},
        {"an attribute under 1.1, the inner restriction without facets", attribute("Plain", "Small"), nullptr,
         "version='1.1'"},
        {"an attribute under 1.1, the inner restriction with facets", attribute("Listed", "Small"), outside_attribute,
         "version='1.1'"},
        // Version 1.0 replaces a member of union variety by its own members:
        // the member itself is not among them. 1.1 keeps every union on the way.
        {"an attribute of the inner union itself", attribute("Inner", "Inner"), outside_attribute},
        {"an attribute of the inner restriction itself", attribute("Plain", "Plain"), outside_attribute},
        {"an attribute of the faceted inner restriction itself", attribute("Listed", "Listed"), outside_attribute},
        {"an element of the inner union itself", element("Inner", "Inner"),
         "the type of element 'e' is not derived by restriction from the base's"},
        {"an attribute of a restriction of the inner union", attribute("Inner", "Listed"), outside_attribute},
        {"an attribute of an atomic member itself", attribute("Small", "Small"), nullptr},
        {"an attribute of the inner union itself under 1.1", attribute("Inner", "Inner"), nullptr, "version='1.1'"},
        {"an attribute of the inner restriction itself under 1.1", attribute("Plain", "Plain"), nullptr,
         "version='1.1'"},
        {"an attribute of the faceted inner restriction itself under 1.1", attribute("Listed", "Listed"), nullptr,
         "version='1.1'"},
        {"an attribute of a restriction of the inner union under 1.1", attribute("Inner", "Listed"), nullptr,
         "version='1.1'"},
    });
}

// xsi:type follows the same rule: a type of union variety that is a member
// of the declared union stands in for it under 1.1 only, a type derived from
// an atomic member under both; a restriction of a union without facets
// passes its members on, one with facets does not.
TEST(XsdCheckDerive, XsiTypeAmongUnionMembers) {
    // Inner, Plain and Listed as above, though Listed now has only the enumeration 0. Small is a
    // facetless restriction of xs:decimal. Outer holds Inner, OuterPlain holds Plain, and four
    // global elements give each declared type a root element for the instances.
    const std::string types =
        "<xs:simpleType name='Inner'><xs:union memberTypes='xs:decimal xs:token'/></xs:simpleType>"
        "<xs:simpleType name='Plain'><xs:restriction base='Inner'/></xs:simpleType>"
        "<xs:simpleType name='Listed'><xs:restriction base='Inner'><xs:enumeration value='0'/></xs:restriction>"
        "</xs:simpleType><xs:simpleType name='Small'><xs:restriction base='xs:decimal'/></xs:simpleType>"
        "<xs:simpleType name='Outer'><xs:union memberTypes='Inner xs:boolean'/></xs:simpleType>"
        "<xs:simpleType name='OuterPlain'><xs:union memberTypes='Plain xs:boolean'/></xs:simpleType>"
        "<xs:element name='outer' type='Outer'/><xs:element name='outerPlain' type='OuterPlain'/>"
        "<xs:element name='plain' type='Plain'/><xs:element name='listed' type='Listed'/>";
    // Builds an instance whose root element carries an xsi:type and the text 0. That one value is
    // a decimal, a token, a boolean and Listed's only enumeration, so each row turns on the type
    // relation rather than the value.
    auto row = [](const char* element, const char* type) {
        return "<" + std::string(element) +
               " xmlns:xs='http://www.w3.org/2001/XMLSchema' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'"
               " xsi:type='" +
               type + "'>0</" + element + ">";
    };
    // One instance: root element, xsi:type value, and the result validation must return under
    // version 1.0 (v10) and 1.1 (v11). 1 marks rows expected to be accepted.
    struct row_case {
        const char* element;
        const char* type;
        int v10, v11;
    };
    // For example, outer with Inner gives 0 then 1, since only 1.1 lets a union member stand in.
    // outerPlain with Inner gives 0 under both, since Inner is Plain's base, not derived from it.
    // listed with Small is refused because Listed has a facet.
    const row_case rows[] = {
        {"outer", "Small", 1, 1},       {"outer", "xs:int", 1, 1},      {"outer", "Inner", 0, 1},
        {"outer", "Plain", 0, 1},       {"outer", "Listed", 0, 1},      {"outerPlain", "Plain", 0, 1},
        {"outerPlain", "Small", 1, 1},  {"outerPlain", "Inner", 0, 0},  {"plain", "Small", 1, 1},
        {"plain", "Listed", 0, 0},      {"listed", "Small", 0, 0},      {"outer", "xs:string", 0, 0},
    };
    // The empty string leaves the version attribute out, giving 1.0; the other value selects 1.1.
    for (const char* version : {"", "version='1.1'"}) {
        int status = 99;
        // The schema is compiled once per version, and every row is validated against that one
        // compilation.
        xsdtest::handle x = xsdtest::compile(xsdtest::schema(types, version), &status);
        // Every schema must compile under both versions, since this test is about validation, not
        // compilation.
        ASSERT_EQ(status, 0) << xsdtest::error_text(x.get());
        for (const row_case& r : rows) {
            std::string instance = row(r.element, r.type);
            SCOPED_TRACE(std::string(version) + " " + instance);
            // A fresh document is parsed for each row and freed after its check.
            quorvel_document* doc = quorvel_parse_string(instance.c_str(), instance.size(), nullptr);
            ASSERT_NE(doc, nullptr);
            // A non-empty version string selects the 1.1 column, and the empty one the 1.0 column.
            EXPECT_EQ(quorvel_xsd_validate(x.get(), doc), *version ? r.v11 : r.v10);
            quorvel_document_free(doc);
        }
    }
}

// One complex type may not use an attribute name twice, directly or through attribute groups. The
// same local name in two namespaces is allowed. Two ID attributes and a self-referencing attribute
// group are refused under 1.0 only. A restriction must keep required uses, fixed values (compared
// as values) and derived types, admit new attributes only through the base's wildcard, and, under
// 1.1, keep inheritable as the base has it.
TEST(XsdCheckDerive, AttributeUses) {
    // B requires r of type xs:integer, fixes f to 1 as xs:int, and leaves o optional as xs:string.
    // The restriction rows change one of these.
    const std::string base = "<xs:complexType name='B'><xs:attribute name='r' type='xs:integer' use='required'/>"
                             "<xs:attribute name='f' type='xs:int' fixed='1'/><xs:attribute name='o' type='xs:string'/>"
                             "</xs:complexType>";
    // Wraps attribute uses into R restricting B, with B prepended.
    auto restriction = [&](const std::string& attrs) { return base + restriction_of("B", attrs); };
    // An attribute of a union of xs:int and a list of xs:int fixed to
    // base_value in B and to value in its restriction R.
    auto fixed_attribute = [](const char* base_value, const char* value) {
        // U is a union of xs:int and an anonymous list of xs:int. A value that reads as an int
        // compares as an int; otherwise it compares as a list. So '4' and '04' agree, and '1 2'
        // and ' 1  2' agree as lists, but '1 2' and '2 1' do not.
        return std::string("<xs:simpleType name='U'><xs:union memberTypes='xs:int'><xs:simpleType>"
                           "<xs:list itemType='xs:int'/></xs:simpleType></xs:union></xs:simpleType>"
                           "<xs:complexType name='B'><xs:attribute name='f' type='U' fixed='") +
               base_value + "'/></xs:complexType>" +
               restriction_of("B", std::string("<xs:attribute name='f' type='U' fixed='") + value + "'/>");
    };
    // The agreeing row narrows r to xs:short, writes f's fixed 1 as '01' and prohibits the
    // optional o, all allowed. The inheritable rows pass version 1.1 as root attributes, and a
    // reference's own inheritable overrides its global declaration's.
    xsdtest::expect_compile_verdicts({
        {"an attribute written twice",
         "<xs:complexType name='T'><xs:attribute name='a'/><xs:attribute name='a'/></xs:complexType>",
         "complex type 'T' uses attribute 'a' twice"},
        {"an attribute twice through an attribute group",
         "<xs:attributeGroup name='G'><xs:attribute name='a'/></xs:attributeGroup>"
         "<xs:attributeGroup name='H'><xs:attribute name='a' type='xs:int'/><xs:attributeGroup ref='G'/>"
         "</xs:attributeGroup>",
         "attribute group 'H' uses attribute 'a' twice"},
        {"one name in two namespaces",
         "<xs:attribute name='a'/><xs:complexType name='T'><xs:attribute name='a'/><xs:attribute ref='t:a'/>"
         "</xs:complexType>",
         nullptr, "targetNamespace='urn:t' xmlns:t='urn:t'"},
        {"two attributes of type ID, version 1.1", "<xs:complexType name='T'><xs:attribute name='a' type='xs:ID'/>"
                                                   "<xs:attribute name='b' type='xs:ID'/></xs:complexType>",
         nullptr, "version='1.1'"},
        {"two attributes of type ID, version 1.0", "<xs:complexType name='T'><xs:attribute name='a' type='xs:ID'/>"
                                                   "<xs:attribute name='b' type='xs:ID'/></xs:complexType>",
         "complex type 'T' has two attributes of type ID, 'a' and 'b'"},
        {"an attribute group holding itself, version 1.1",
         "<xs:attributeGroup name='G'><xs:attribute name='a'/><xs:attributeGroup ref='G'/></xs:attributeGroup>",
         nullptr, "version='1.1'"},
        {"an attribute group holding itself, version 1.0",
         "<xs:attributeGroup name='G'><xs:attribute name='a'/><xs:attributeGroup ref='G'/></xs:attributeGroup>",
         "attribute group 'G' contains a reference to itself"},
        {"a restriction in agreement",
         restriction("<xs:attribute name='r' type='xs:short' use='required'/><xs:attribute name='f' type='xs:int' "
                     "fixed='01'/><xs:attribute name='o' use='prohibited'/>"),
         nullptr},
        {"a required attribute made optional", restriction("<xs:attribute name='r' type='xs:integer'/>"),
         "attribute 'r' is required in the base of complex type 'R' but not in the type"},
        {"a required attribute prohibited", restriction("<xs:attribute name='r' use='prohibited'/>"),
         "complex type 'R' prohibits attribute 'r', which its base requires"},
        {"a fixed value changed", restriction("<xs:attribute name='f' type='xs:int' fixed='2'/>"),
         "does not keep the fixed value '1' of the base's"},
        {"a union's fixed value changed", fixed_attribute(" ", "4"), "does not keep the fixed value ' ' of the base's"},
        {"a union's fixed value in another form", fixed_attribute("4", "04"), nullptr},
        {"a union's fixed list with other spaces", fixed_attribute("1 2", " 1  2"), nullptr},
        {"a union's fixed list in another order", fixed_attribute("1 2", "2 1"), "does not keep the fixed value '1 2'"},
        {"a type not derived from the base's", restriction("<xs:attribute name='o' type='xs:int'/>"),
         "the type of attribute 'o' of complex type 'R' is not derived from the type the base gives it"},
        {"an attribute the base does not have", restriction("<xs:attribute name='n'/>"),
         "attribute 'n' of complex type 'R' is neither in its base nor admitted by a wildcard of the base"},
        {"an attribute under the base's wildcard",
         "<xs:complexType name='W'><xs:anyAttribute namespace='##local'/></xs:complexType>" +
             restriction_of("W", "<xs:attribute name='n'/>"),
         nullptr},
        {"an attribute outside the base's wildcard",
         "<xs:complexType name='W'><xs:anyAttribute namespace='##other'/></xs:complexType>" +
             restriction_of("W", "<xs:attribute name='n'/>"),
         "its namespace is not admitted by the base's wildcard"},
        {"a wildcard wider than the base's",
         "<xs:complexType name='W'><xs:anyAttribute namespace='##other'/></xs:complexType>" +
             restriction_of("W", "<xs:anyAttribute namespace='##any'/>"),
         "the attribute wildcard is not a valid subset of the wildcard in the base complex type definition 'W'"},
        {"uses inherited through an extension",
         base + "<xs:complexType name='E'><xs:complexContent><xs:extension base='B'>"
                "<xs:attribute name='x'/></xs:extension></xs:complexContent></xs:complexType>" +
             restriction_of("E", "<xs:attribute name='x' use='prohibited'/><xs:attribute name='r' type='xs:integer'/>"),
         "attribute 'r' is required in the base of complex type 'R' but not in the type"},
        {"an inheritable attribute made not inheritable",
         "<xs:complexType name='I'><xs:attribute name='l' inheritable='true'/></xs:complexType>" +
             restriction_of("I", "<xs:attribute name='l' inheritable='false'/>"),
         "attribute 'l' of complex type 'R' is not inheritable where its base's is inheritable", "version='1.1'"},
        {"an attribute made inheritable, the base's saying nothing",
         "<xs:complexType name='I'><xs:attribute name='l'/></xs:complexType>" +
             restriction_of("I", "<xs:attribute name='l' inheritable='1'/>"),
         "attribute 'l' of complex type 'R' is inheritable where its base's is not", "version='1.1'"},
        {"inheritable kept, written one way and another",
         "<xs:complexType name='I'><xs:attribute name='l' inheritable='1'/></xs:complexType>" +
             restriction_of("I", "<xs:attribute name='l' inheritable='true'/>"),
         nullptr, "version='1.1'"},
        {"not inheritable kept, said once",
         "<xs:complexType name='I'><xs:attribute name='l' inheritable='false'/></xs:complexType>" +
             restriction_of("I", "<xs:attribute name='l'/>"),
         nullptr, "version='1.1'"},
        {"inheritable taken from the global declaration a reference names",
         "<xs:attribute name='l' inheritable='true'/><xs:complexType name='I'><xs:attribute ref='l'/>"
         "</xs:complexType>" + restriction_of("I", "<xs:attribute name='l' inheritable='false'/>"),
         "is not inheritable where its base's is inheritable", "version='1.1'"},
        {"a reference's own inheritable over its declaration's",
         "<xs:attribute name='l' inheritable='true'/><xs:complexType name='I'><xs:attribute ref='l' "
         "inheritable='false'/></xs:complexType>" + restriction_of("I", "<xs:attribute name='l'/>"),
         nullptr, "version='1.1'"},
    });
}

// An extension must keep its base's kind of content. A mixed extension of an element-only base, or
// an element-only extension of a mixed one, is refused. An extension that adds nothing to a mixed
// base takes that content and compiles, and an empty base accepts either.
TEST(XsdCheckDerive, ExtensionKeepsTheKindOfContent) {
    // Element-only base B, whose single element is optional.
    const std::string element_only = "<xs:complexType name='B'><xs:sequence><xs:element name='a' minOccurs='0'/>"
                                     "</xs:sequence></xs:complexType>";
    // Mixed base M, otherwise the same as B.
    const std::string mixed = "<xs:complexType name='M' mixed='true'><xs:sequence><xs:element name='a' "
                              "minOccurs='0'/></xs:sequence></xs:complexType>";
    // Builds element e with an anonymous complex type extending base with particle. type_attrs is
    // pasted into the start tag, so it must be empty or begin with a space.
    auto anonymous = [](const char* type_attrs, const char* base, const char* particle) {
        return std::string("<xs:element name='e'><xs:complexType") + type_attrs +
               "><xs:complexContent><xs:extension base='" + base + "'>" + particle +
               "</xs:extension></xs:complexContent></xs:complexType></xs:element>";
    };
    // The particle an extension adds, one required element b. An empty particle argument makes an
    // extension that adds nothing.
    const char* added = "<xs:sequence><xs:element name='b'/></xs:sequence>";
    // The mixed extension adding nothing to B is still refused, so declaring mixed against an
    // element-only base counts even with no new particles. Base E has no content, so a mixed
    // extension of it compiles.
    xsdtest::expect_compile_verdicts({
        {"an anonymous mixed extension of an element-only base", element_only + anonymous(" mixed='true'", "B", added),
         "complex type '(anonymous type of 'e')' is mixed but its base 'B' is element-only"},
        {"an anonymous element-only extension of a mixed base", mixed + anonymous("", "M", added),
         "is element-only but its base 'M' is mixed"},
        {"a mixed extension adding nothing to an element-only base", element_only + anonymous(" mixed='true'", "B", ""),
         "is mixed but its base 'B' is element-only"},
        {"an extension adding nothing takes the mixed base's content", mixed + anonymous("", "M", ""), nullptr},
        {"mixed on both", mixed + anonymous(" mixed='true'", "M", added), nullptr},
        {"a base without content",
         "<xs:complexType name='E'/>" + anonymous(" mixed='true'", "E", added), nullptr},
    });
}

// A base in another document of the compilation is found through the
// declaration table: an included document, and a chameleon one whose
// unprefixed names take the including namespace.
TEST(XsdCheckDerive, BasesInOtherDocuments) {
    // Scratch folder for documents that main.xsd includes. Rows rewrite main.xsd; base.xsd and
    // chameleon.xsd stay.
    xsdtest::temp_folder dir("derive");
    // B in urn:t has a required a and an attribute wildcard of ##other. The rows restrict it as
    // t:B from main.xsd, which shares the namespace.
    dir.write("base.xsd", schema("<xs:complexType name='B'><xs:sequence><xs:element name='a'/></xs:sequence>"
                                 "<xs:anyAttribute namespace='##other'/></xs:complexType>",
                                 "targetNamespace='urn:t'"));
    // Without a target namespace, this document takes urn:t when included, so D's unprefixed base
    // C is looked for there. D replaces C's required a by b, which is not a restriction, so
    // including this document alone makes main.xsd fail.
    dir.write("chameleon.xsd", schema("<xs:complexType name='C'><xs:sequence><xs:element name='a'/></xs:sequence>"
                                      "</xs:complexType><xs:complexType name='D'><xs:complexContent>"
                                      "<xs:restriction base='C'><xs:sequence><xs:element name='b'/></xs:sequence>"
                                      "</xs:restriction></xs:complexContent></xs:complexType>"));
    // One row: label, schema body, and a message fragment to find in the error text, or nullptr
    // for success.
    struct row {
        const char* what;
        std::string body;
        const char* message;
    };
    // Root attributes of each main.xsd, putting it in urn:t with prefix t so that t:B names the
    // included base.
    const std::string head = "targetNamespace='urn:t' xmlns:t='urn:t'";
    // A bare anyAttribute admits any namespace, wider than ##other, while urn:o lies within it.
    // Replacing a by x breaks the content model.
    const row rows[] = {
        {"a wildcard wider than an included base's",
         "<xs:include schemaLocation='base.xsd'/>" +
             restriction_of("t:B", "<xs:sequence><xs:element name='a'/></xs:sequence><xs:anyAttribute/>"),
         "the attribute wildcard of complex type 'R' admits namespaces the wildcard of its base does not"},
        {"a content model against an included base's",
         "<xs:include schemaLocation='base.xsd'/>" +
             restriction_of("t:B", "<xs:sequence><xs:element name='x'/></xs:sequence>"),
         "the content model of complex type 'R' is not a restriction of its base 't:B'"},
        {"a restriction in agreement with an included base",
         "<xs:include schemaLocation='base.xsd'/>" +
             restriction_of("t:B", "<xs:sequence><xs:element name='a'/></xs:sequence>"
                                   "<xs:anyAttribute namespace='urn:o'/>"),
         nullptr},
        {"a restriction inside a chameleon document", "<xs:include schemaLocation='chameleon.xsd'/>",
         "the content model of complex type 'D' is not a restriction of its base 'C'"},
    };
    // No trace is set, so every assertion streams the row's label itself.
    for (const row& r : rows) {
        // Rewritten each row; the included files written above are unchanged.
        std::string path = dir.write("main.xsd", schema(r.body, head));
        int status = 99;
        xsdtest::handle h(quorvel_xsd_compile_file(path.c_str(), &status));
        ASSERT_NE(h, nullptr) << r.what;
        const char* m = xsdtest::error_text(h.get());
        // A null error text becomes the empty string so find can search it.
        std::string message = m ? m : "";
        if (!r.message) {
            EXPECT_EQ(status, 0) << r.what << ": " << message;
        } else {
            EXPECT_NE(status, 0) << r.what;
            // Matches a fragment anywhere in the message, since the included type's message also
            // carries text before the quoted part.
            EXPECT_NE(message.find(r.message), std::string::npos) << r.what << ": " << message;
        }
    }
}


// Each child of a content model is taken by one particle, known from the
// children before it: nested optional groups, group references,
// substitution groups and an extension's model joined to its base's are
// all followed.
TEST(XsdCheckDerive, DeterministicContentModels) {
    // Fragment every non-deterministic refusal must contain.
    const char* kUpa = "is not deterministic";
    // base is empty, and ext extends it adding only an attribute. h is an open head of type base,
    // closed blocks substitution, and noExt blocks extension, so members typed ext cannot stand in
    // for it.
    const std::string heads =
        "<xs:complexType name='base'/><xs:complexType name='ext'><xs:complexContent><xs:extension base='base'>"
        "<xs:attribute name='x'/></xs:extension></xs:complexContent></xs:complexType>"
        "<xs:element name='h' type='base'/><xs:element name='closed' type='base' block='substitution'/>"
        "<xs:element name='noExt' type='base' block='extension'/>";
    // Wraps content in complex type T.
    auto type = [](const std::string& content) { return "<xs:complexType name='T'>" + content + "</xs:complexType>"; };
    // A repeated choice of n particles: every one may follow every other, a
    // million pairs for the wide one, which the check must still judge.
    auto wide_choice = [](int n, const char* extra) {
        // Builds a repeatable optional choice of n elements named e0 to e(n-1), followed by extra.
        // For example, n=3 gives e0, e1 and e2. With 1200 names, e7 after the choice could end it
        // or follow it, which makes the next row ambiguous.
        std::string s = "<xs:choice minOccurs='0' maxOccurs='unbounded'>";
        for (int i = 0; i < n; i++) s += "<xs:element name='e" + std::to_string(i) + "'/>";
        return s + extra + "</xs:choice>";
    };
    // Ambiguity arises when an element after an optional group may end that group, when a group
    // reference or a substitution member duplicates a branch, or when an extension's element
    // follows an optional one of the same name in the base. Blocked, abstract and wrong-type
    // members do not compete. A fixed count, or copies each taken by one particle, leaves no
    // choice, and 1.1 prefers an element over a wildcard.
    xsdtest::expect_compile_verdicts({
        {"an element after a wide repeated choice that holds its name",
         type("<xs:sequence><xs:element name='start'/>" + wide_choice(1200, "") +
              "<xs:element name='e7'/></xs:sequence>"),
         kUpa},
        {"a wide repeated choice of its own names then a new one",
         type("<xs:sequence><xs:element name='start'/>" + wide_choice(1200, "") +
              "<xs:element name='end'/></xs:sequence>"),
         nullptr},
        {"a wide repeated choice in a repeated sequence before a wildcard",
         type("<xs:sequence maxOccurs='unbounded'><xs:element name='start'/>" + wide_choice(1100, "") +
              "<xs:any namespace='##any' minOccurs='0'/></xs:sequence>"),
         kUpa},
        {"an element after a nested optional group that may end with it",
         type("<xs:sequence><xs:element name='a'/><xs:sequence minOccurs='0'><xs:element name='b'/>"
              "<xs:element name='c' maxOccurs='2'/></xs:sequence><xs:element name='c'/></xs:sequence>"),
         kUpa},
        {"a choice branch reached through a group reference",
         "<xs:group name='g'><xs:sequence><xs:element name='e'/></xs:sequence></xs:group>" +
             type("<xs:choice><xs:element name='e'/><xs:group ref='g'/></xs:choice>"),
         kUpa},
        {"a member of a substitution group beside its head", heads +
             "<xs:element name='m' type='base' substitutionGroup='h'/>" +
             type("<xs:choice><xs:element ref='h'/><xs:element ref='m'/></xs:choice>"),
         kUpa},
        {"a local element named like a member of a head beside it", heads +
             "<xs:element name='m' type='base' substitutionGroup='h'/>" +
             type("<xs:choice><xs:element ref='h'/><xs:element name='m' type='xs:int'/></xs:choice>"),
         kUpa},
        {"a member through a member, in an all group", heads +
             "<xs:element name='m' type='base' substitutionGroup='h'/><xs:element name='n' substitutionGroup='m'/>" +
             type("<xs:all><xs:element ref='h'/><xs:element ref='n'/></xs:all>"),
         kUpa},
        {"an extension whose element follows the base's optional one of its name",
         "<xs:complexType name='B'><xs:sequence><xs:element name='a' minOccurs='0'/></xs:sequence>"
         "</xs:complexType><xs:complexType name='T'><xs:complexContent><xs:extension base='B'><xs:sequence>"
         "<xs:element name='a'/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>",
         kUpa},
        {"a member of a head and a local element of its name with another type, apart", heads +
             "<xs:element name='m' type='base' substitutionGroup='h'/>" +
             type("<xs:sequence><xs:element name='m' type='xs:int'/><xs:element name='s'/>"
                  "<xs:element ref='h'/></xs:sequence>"),
         "cos-element-consistent"},
        {"a head that blocks substitution has no members to compete", heads +
             "<xs:element name='m' type='base' substitutionGroup='closed'/>" +
             type("<xs:choice><xs:element ref='closed'/><xs:element ref='m'/></xs:choice>"),
         nullptr},
        {"a member whose type's derivation the head blocks is no substitute", heads +
             "<xs:element name='m' type='ext' substitutionGroup='noExt'/>" +
             type("<xs:choice><xs:element ref='noExt'/><xs:element ref='m'/></xs:choice>"),
         nullptr},
        {"an abstract member is no substitute", heads +
             "<xs:element name='m' type='base' abstract='true' substitutionGroup='h'/>" +
             type("<xs:choice><xs:element ref='h'/><xs:element name='m'/></xs:choice>"),
         nullptr},
        {"a fixed count leaves no choice",
         type("<xs:sequence><xs:element name='a' minOccurs='2' maxOccurs='2'/><xs:element name='a' minOccurs='0'/>"
              "</xs:sequence>"),
         nullptr},
        {"a repeated sequence whose copies take one particle",
         type("<xs:sequence maxOccurs='2'><xs:element name='a' minOccurs='0'/><xs:element name='b' minOccurs='0'/>"
              "</xs:sequence>"),
         nullptr},
        {"version 1.1: an element is chosen over a wildcard that admits it",
         type("<xs:sequence><xs:any minOccurs='0'/><xs:element name='a'/></xs:sequence>"), nullptr,
         "version='1.1'"},
    });
}


// In a restriction a head with members stands for the choice of itself and
// each of them, with the head particle's range: a member restricts one
// branch of it, taken once.
TEST(XsdCheckDerive, SubstitutionGroupHeadsInRestrictions) {
    // h heads a group with members m and m2, all typed xs:string. x has the same type but is
    // outside the group.
    const std::string heads =
        "<xs:element name='h' type='xs:string'/><xs:element name='m' type='xs:string' substitutionGroup='h'/>"
        "<xs:element name='m2' type='xs:string' substitutionGroup='h'/><xs:element name='x' type='xs:string'/>";
    // Wraps content in complex type B.
    auto base_of = [](const std::string& content) {
        return "<xs:complexType name='B'>" + content + "</xs:complexType>";
    };
    // Restricting h by one member, or by a choice of two, passes. An outsider fails. In the last
    // row, m up to twice would take h's branch repeatedly within h's range of three, which the
    // rule of taking a branch once refuses.
    xsdtest::expect_compile_verdicts({
        {"a member in place of its head", heads + base_of("<xs:sequence><xs:element ref='h'/></xs:sequence>") +
                                              restriction_of("B", "<xs:sequence><xs:element ref='m'/></xs:sequence>"),
         nullptr},
        {"two members as a choice",
         heads + base_of("<xs:sequence><xs:element ref='h'/></xs:sequence>") +
             restriction_of("B", "<xs:choice><xs:element ref='m2'/><xs:element ref='m'/></xs:choice>"),
         nullptr},
        {"an element outside the head's group", heads +
             base_of("<xs:sequence><xs:element ref='h'/></xs:sequence>") +
             restriction_of("B", "<xs:sequence><xs:element ref='x'/></xs:sequence>"),
         "derivation-ok-restriction"},
        {"a repeated member takes a branch more than once",
         heads + base_of("<xs:sequence><xs:element ref='h' maxOccurs='3'/><xs:element name='e'/></xs:sequence>") +
             restriction_of("B", "<xs:sequence><xs:element ref='m' maxOccurs='2'/><xs:element name='e'/></xs:sequence>"),
         "derivation-ok-restriction"},
    });
}


// An element of the restriction whose name the base gives to an element
// (and no wildcard) takes that element's type or one derived from it by
// restriction, wherever the two models place them.
TEST(XsdCheckDerive, RestrictedElementsKeepTheBaseTypes) {
    // C1 and C2 have the same content but no derivation between them. C3 restricts C1. So only C3
    // may replace C1 in a restriction.
    const std::string types =
        "<xs:complexType name='C1'><xs:sequence><xs:element name='f'/></xs:sequence></xs:complexType>"
        "<xs:complexType name='C2'><xs:sequence><xs:element name='f'/></xs:sequence></xs:complexType>"
        "<xs:complexType name='C3'><xs:complexContent><xs:restriction base='C1'><xs:sequence>"
        "<xs:element name='f'/></xs:sequence></xs:restriction></xs:complexContent></xs:complexType>";
    // Repeating the base sequence, or an all group against a sequence, does not hide the type
    // mismatch. Under 1.1, a name that a base wildcard also admits may take any type.
    xsdtest::expect_compile_verdicts({
        {"a type of its own under a repeated base sequence",
         types + "<xs:complexType name='B'><xs:sequence maxOccurs='9'><xs:element name='e' type='C1'/>"
                 "<xs:element name='g'/></xs:sequence></xs:complexType>" +
             restriction_of("B", "<xs:sequence><xs:element name='e' type='C2'/><xs:element name='g'/></xs:sequence>"),
         "the type of element 'e' is not derived by restriction"},
        {"a simple type of its own against an all group",
         "<xs:complexType name='B'><xs:all><xs:element name='e' type='xs:NMTOKENS'/><xs:element name='g'/></xs:all>"
         "</xs:complexType>" +
             restriction_of("B", "<xs:sequence><xs:element name='g'/><xs:element name='e' type='xs:boolean'/></xs:sequence>"),
         "the type of element 'e' is not derived by restriction"},
        {"a restriction of the base's type under a repeated base sequence",
         types + "<xs:complexType name='B'><xs:sequence maxOccurs='9'><xs:element name='e' type='C1'/>"
                 "<xs:element name='g'/></xs:sequence></xs:complexType>" +
             restriction_of("B", "<xs:sequence><xs:element name='e' type='C3'/><xs:element name='g'/></xs:sequence>"),
         nullptr},
        {"version 1.1: a name a wildcard of the base admits as well",
         types + "<xs:complexType name='B'><xs:choice maxOccurs='9'><xs:element name='e' type='C1'/><xs:any/>"
                 "</xs:choice></xs:complexType>" +
             restriction_of("B", "<xs:sequence><xs:element name='e' type='C2'/></xs:sequence>"),
         nullptr, "version='1.1'"},
    });
}

}  // namespace

// An extension's content model holds its base's particles too: elements of
// one name there have one type, whether the other is written in the base,
// further up the chain or brought in by a group.
TEST(XsdCheckDerive, ElementsOfOneNameAcrossAnExtensionHaveOneType) {
    // B holds base_particle. D extends t:B with added in a sequence, and more is appended after.
    // The t: prefix is needed because the document's target namespace is urn:t.
    auto chain = [](const std::string& base_particle, const std::string& added, const std::string& more = "") {
        return "<xs:complexType name='B'><xs:sequence>" + base_particle + "</xs:sequence></xs:complexType>"
               "<xs:complexType name='D'><xs:complexContent><xs:extension base='t:B'><xs:sequence>" + added +
               "</xs:sequence></xs:extension></xs:complexContent></xs:complexType>" + more;
    };
    // elementFormDefault is qualified, so local elements sit in urn:t unless they say
    // form='unqualified'. The last row relies on this.
    const std::string root = "targetNamespace='urn:t' xmlns:t='urn:t' elementFormDefault='qualified'";
    // Refused rows match this prefix; the type named afterwards depends on which extension holds
    // the clash.
    const char* refused = "cos-element-consistent: two elements named 'c' in the content model of complex type";
    // A type derived from the base's element type still clashes, as does a clash two extensions
    // up, in a group, or with the base declared after D. One type, one global declaration, or
    // names in two namespaces pass.
    std::vector<xsdtest::compile_case> cases = {
        {"another built-in type", chain("<xs:element name='c' type='xs:token'/>", "<xs:element name='c' type='xs:int'/>"),
         refused, root},
        {"a simple type derived from the base's",
         "<xs:simpleType name='S'><xs:restriction base='xs:token'><xs:maxLength value='3'/></xs:restriction>"
         "</xs:simpleType>" +
             chain("<xs:element name='c' type='xs:token'/>", "<xs:element name='c' type='t:S'/>"),
         refused, root},
        {"the other element further up the chain",
         chain("<xs:element name='c' type='xs:int'/>", "<xs:element name='d'/>",
               "<xs:complexType name='D2'><xs:complexContent><xs:extension base='t:D'><xs:choice>"
               "<xs:element name='c' type='xs:string'/></xs:choice></xs:extension></xs:complexContent>"
               "</xs:complexType>"),
         refused, root},
        {"the other element from a group",
         "<xs:group name='g'><xs:sequence><xs:element name='c' type='xs:date'/></xs:sequence></xs:group>" +
             chain("<xs:element name='c' type='xs:int'/>", "<xs:group ref='t:g'/>"),
         refused, root},
        {"a base read after the extension",
         "<xs:complexType name='D'><xs:complexContent><xs:extension base='t:B'><xs:sequence>"
         "<xs:element name='c' type='xs:boolean'/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>"
         "<xs:complexType name='B'><xs:sequence><xs:element name='c' type='xs:int'/></xs:sequence></xs:complexType>",
         refused, root},
        {"one type", chain("<xs:element name='c' type='xs:int'/>", "<xs:element name='c' type='xs:int'/>"), nullptr, root},
        {"one global declaration twice", "<xs:element name='c' type='xs:int'/>" +
                                              chain("<xs:element ref='t:c'/>", "<xs:element ref='t:c'/>"),
         nullptr, root},
        {"names in different namespaces",
         chain("<xs:element name='c' type='xs:int'/>", "<xs:element name='c' type='xs:date' form='unqualified'/>"),
         nullptr, root},
    };
    // The version suffix begins with a space because it is appended directly to root.
    for (const char* version : {"", " version='1.1'"}) {
        SCOPED_TRACE(version);
        // Each pass rebuilds every case's root from root, so the 1.1 suffix does not pile up
        // across passes.
        for (auto& c : cases) c.root = root + version;
        xsdtest::expect_compile_verdicts(cases);
    }
}
