// The default attribute group of a version 1.1 schema document: the name
// must resolve to an attribute group, and a complex type it joins must not
// end up using one attribute name twice. Each table row is a small schema,
// whether it compiles and, when refused, a part of the message.
#include <gtest/gtest.h>

#include <string>

#include "xsd/xsd_support.h"

namespace {

using default_group_case = xsdtest::compile_case;

// Binds prefix d to urn:d and makes urn:d the target namespace, so d:Defaults is reported as
// '{urn:d}Defaults'. The trailing space lets the root's next attribute follow directly.
const std::string kNs = "targetNamespace='urn:d' xmlns:d='urn:d' ";
// The group most rows use as the default. Its unqualified 'a' of xs:int is the one a type collides
// with when it also gets an 'a' elsewhere.
const std::string kGroupA =
    "<xs:attributeGroup name='Defaults'><xs:attribute name='a' type='xs:int'/></xs:attributeGroup>";
// A second group whose 'a' differs in type and use. A type that refers to d:Other and also takes
// the default group then reaches 'a' through two different groups.
const std::string kOtherA =
    "<xs:attributeGroup name='Other'><xs:attribute name='a' type='xs:boolean' use='required'/>"
    "</xs:attributeGroup>";

// Builds complex type T with the given content. An empty apply leaves out defaultAttributesApply
// entirely, so T gets the unmarked behaviour. For example, type_with("<xs:attribute name='x'/>",
// "false") yields <xs:complexType name='T' defaultAttributesApply='false'><xs:attribute
// name='x'/></xs:complexType>.
std::string type_with(const std::string& attrs, const std::string& apply = "") {
    // The std::string arm of the conditional turns the empty-string arm into a std::string too, so
    // the whole expression concatenates as std::string.
    return "<xs:complexType name='T'" + (apply.empty() ? "" : " defaultAttributesApply='" + apply + "'") + ">" + attrs +
           "</xs:complexType>";
}

// The name is checked even when no type takes the group (apply false, or no complex types at all).
// Its namespace comes from the prefix's binding, not from the target namespace. An unbound prefix
// fails with a QName message instead. A group declared after the types that use it still resolves.
TEST(XsdDefaultAttributeGroup, NameResolvesToAnAttributeGroup) {
    // Each row gives a label, the schema's content, a part of the expected message (nullptr where
    // the schema must compile) and the root's attributes. The version='1.1' text is shared by
    // every row.
    xsdtest::expect_compile_verdicts({
        {"a missing group, the type leaving the default alone",
         kOtherA + type_with("<xs:attributeGroup ref='d:Other'/>"),
         "defaultAttributes value '{urn:d}Defaults' does not resolve to an attribute group",
         kNs + "defaultAttributes='d:Defaults'"},
        {"a missing group no type takes", type_with("<xs:attribute name='x'/>", "false"),
         "defaultAttributes value '{urn:d}Defaults' does not resolve to an attribute group",
         kNs + "defaultAttributes='d:Defaults'"},
        {"a missing group, a schema without types", "<xs:element name='e'/>",
         "defaultAttributes value '{}Gone' does not resolve to an attribute group", "defaultAttributes='Gone'"},
        {"a model group of that name is no attribute group",
         "<xs:group name='Defaults'><xs:sequence><xs:element name='x'/></xs:sequence></xs:group>",
         "defaultAttributes value '{urn:d}Defaults' does not resolve to an attribute group",
         kNs + "defaultAttributes='d:Defaults'"},
        {"a group of that name in another namespace", kGroupA,
         "defaultAttributes value '{urn:elsewhere}Defaults' does not resolve to an attribute group",
         kNs + "xmlns:e='urn:elsewhere' defaultAttributes='e:Defaults'"},
        {"a prefix bound to no namespace", kGroupA,
         "the value 'q:Defaults' of 'defaultAttributes' is not a QName with a declared prefix",
         kNs + "defaultAttributes='q:Defaults'"},
        {"the group present", kGroupA + type_with("<xs:attribute name='x'/>"), nullptr,
         kNs + "defaultAttributes='d:Defaults'"},
        {"the group declared after the types that take it", type_with("<xs:attribute name='x'/>") + kGroupA, nullptr,
         "defaultAttributes='Defaults'"},
    }, "version='1.1' ");
}

// Absent, 'true' and '1' all bring the default group into T, while 'false' and '0' keep it out. A
// duplicate is found through nested references, a cycle of groups, an extension's base and an
// anonymous type. There is no duplicate when the names differ in namespace, when T refers to
// Defaults itself, or when either use is prohibited.
TEST(XsdDefaultAttributeGroup, NoAttributeUsedTwice) {
    // Every row makes '{urn:d}Defaults' the default group.
    const std::string root = kNs + "defaultAttributes='d:Defaults'";
    // Messages name type T. The anonymous-type row instead expects a name built from its element.
    const char* twice = "complex type 'T' uses attribute 'a' twice";
    // Defaults declares no attribute directly: 'a' comes only through its reference to Inner,
    // which is declared after it.
    const std::string nested =
        "<xs:attributeGroup name='Defaults'><xs:attributeGroup ref='d:Inner'/>"
        "</xs:attributeGroup><xs:attributeGroup name='Inner'><xs:attribute name='a'/>"
        "</xs:attributeGroup>";
    // B declares 'a' itself and opts out of the default group, so B alone has no duplicate. An
    // extension that takes the default group then gets 'a' both from B and from Defaults.
    const std::string base_with_a =
        "<xs:complexType name='B' defaultAttributesApply='false'>"
        "<xs:attribute name='a' type='xs:int'/></xs:complexType>";
    // In the circle row, Loop refers back to Defaults, and T reaches 'a' through Loop both
    // directly and by way of the default group. The row expects the duplicate message rather than
    // any other failure.
    xsdtest::expect_compile_verdicts({
        {"another group's attribute of the name, apply absent",
         kGroupA + kOtherA + type_with("<xs:attributeGroup ref='d:Other'/>"), twice, root},
        {"another group's attribute of the name, apply true",
         kGroupA + kOtherA + type_with("<xs:attributeGroup ref='d:Other'/>", "true"), twice, root},
        {"another group's attribute of the name, apply 1",
         kGroupA + kOtherA + type_with("<xs:attributeGroup ref='d:Other'/>", "1"), twice, root},
        {"another group's attribute of the name, apply false",
         kGroupA + kOtherA + type_with("<xs:attributeGroup ref='d:Other'/>", "false"), nullptr, root},
        {"another group's attribute of the name, apply 0",
         kGroupA + kOtherA + type_with("<xs:attributeGroup ref='d:Other'/>", "0"), nullptr, root},
        {"an attribute written in the type", kGroupA + type_with("<xs:attribute name='a' type='xs:string'/>"), twice,
         root},
        {"an attribute reached through the default group's own reference",
         nested + type_with("<xs:attribute name='a'/>"), twice, root},
        {"a circle of groups through the default group",
         "<xs:attributeGroup name='Defaults'><xs:attributeGroup ref='d:Loop'/></xs:attributeGroup>"
         "<xs:attributeGroup name='Loop'><xs:attribute name='a'/><xs:attributeGroup ref='d:Defaults'/>"
         "</xs:attributeGroup>" +
             type_with("<xs:attributeGroup ref='d:Loop'/>"),
         twice, root},
        {"an anonymous type",
         kGroupA + "<xs:element name='e'><xs:complexType><xs:attribute name='a'/>"
                   "</xs:complexType></xs:element>",
         "complex type '(anonymous type of 'e')' uses attribute 'a' twice", root},
        {"an attribute of the base an extension takes",
         kGroupA + base_with_a +
             "<xs:complexType name='T'><xs:complexContent><xs:extension base='d:B'/></xs:complexContent>"
             "</xs:complexType>",
         twice, root},
        {"an attribute of the base, the extension leaving the default alone",
         kGroupA + base_with_a +
             "<xs:complexType name='T' defaultAttributesApply='false'><xs:complexContent><xs:extension base='d:B'/>"
             "</xs:complexContent></xs:complexType>",
         nullptr, root},
        {"a base that takes the same default group",
         kGroupA + "<xs:complexType name='B'><xs:attribute name='x'/></xs:complexType>"
                   "<xs:complexType name='T'><xs:complexContent><xs:extension base='d:B'/></xs:complexContent>"
                   "</xs:complexType>",
         nullptr, root},
        {"other names",
         kGroupA + type_with("<xs:attribute name='b'/><xs:attributeGroup ref='d:Other2'/>") +
             "<xs:attributeGroup name='Other2'><xs:attribute name='c'/></xs:attributeGroup>",
         nullptr, root},
        {"the same local name in another namespace",
         "<xs:attributeGroup name='Defaults'><xs:attribute name='a' form='qualified'/></xs:attributeGroup>" +
             type_with("<xs:attribute name='a'/>"),
         nullptr, root},
        {"the type refers to the default group itself", kGroupA + type_with("<xs:attributeGroup ref='d:Defaults'/>"),
         nullptr, root},
        {"the type's use of the name prohibited",
         kGroupA + "<xs:complexType name='B' defaultAttributesApply='false'><xs:attribute name='a' type='xs:int'/>"
                   "</xs:complexType><xs:complexType name='T'><xs:complexContent><xs:restriction base='d:B'>"
                   "<xs:attribute name='a' use='prohibited'/></xs:restriction></xs:complexContent></xs:complexType>",
         nullptr, root},
        {"the default group's use of the name prohibited",
         "<xs:attributeGroup name='Defaults'><xs:attribute name='a' use='prohibited'/></xs:attributeGroup>" +
             type_with("<xs:attribute name='a'/>"),
         nullptr, root},
    }, "version='1.1' ");
}

}  // namespace
