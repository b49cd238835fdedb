// Schemas the compiler refuses although every document of them is well
// formed and every reference resolves: an extension that declares an
// attribute of its base again, complex content restricting simple content,
// and the like. Each table row is a set of schema documents (the first
// one compiled), whether it compiles and a part of the message.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "xsd/xsd_support.h"

namespace xsd_refusals {

using xsdtest::schema;

// One row of a refusal table. run_refusals writes the row's files, compiles the first one and
// compares the result with message.
struct refusal_case {
    // Passed to SCOPED_TRACE, so a failing assertion names its row.
    const char* what;
    // File name and text of each document; the first is compiled.
    std::vector<std::pair<std::string, std::string>> files;
    const char* message;  // nullptr: the schema compiles
};

// For each row it writes every file into a new temporary folder and compiles the first file
// written. A null message means the status must be 0. Otherwise the status must be nonzero and the
// error text must contain message as a substring. The handle must be non-null in both cases, so a
// refused compile still yields an object that carries the error. The status starts at 99 so that a
// status left unset is not read as success.
void run_refusals(const std::vector<refusal_case>& cases) {
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.what);
        xsdtest::temp_folder dir("refusals");
        std::string main;
        for (const auto& [name, text] : c.files) {
            std::string path = dir.write(name, text);
            // main is empty only until the first path is stored. The first pair is therefore the
            // one compiled, and the other files are reached only through include, import, redefine
            // or override.
            if (main.empty()) main = path;
        }
        int status = 99;
        xsdtest::handle h(quorvel_xsd_compile_file(main.c_str(), &status));
        ASSERT_NE(h, nullptr);
        const char* m = xsdtest::error_text(h.get());
        // A null error text becomes an empty string, so find and the streamed failure message both
        // work.
        std::string message = m ? m : "";
        if (!c.message) {
            EXPECT_EQ(status, 0) << message;
        } else {
            EXPECT_NE(status, 0);
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

// One document: the main schema with body and root attributes.
std::vector<std::pair<std::string, std::string>> one(const std::string& body, const std::string& root = "") {
    // The single document is always named main.xsd.
    return {{"main.xsd", schema(body, root)}};
}

// Builds a named complex type that extends base. kind picks simpleContent or complexContent. For
// example, extension("D", "B", "<xs:attribute name='b'/>") yields a complexType D whose
// complexContent extension of B adds attribute b.
std::string extension(const std::string& name, const std::string& base, const std::string& content,
                      const char* kind = "complexContent") {
    return "<xs:complexType name='" + name + "'><xs:" + kind + "><xs:extension base='" + base + "'>" + content +
           "</xs:extension></xs:" + kind + "></xs:complexType>";
}

// Makes urn:t the target namespace and binds the prefix t to it. Rows pass it as the root
// attributes when they refer to components as t:name.
const char kTns[] = "targetNamespace='urn:t' xmlns:t='urn:t'";

TEST(XsdCompileRefusals, ExtensionDeclaresAnAttributeOfItsBaseAgain) {
    // The base's single attribute 'a' is local and, with no form attribute or default, lies in no
    // namespace.
    const std::string base = "<xs:complexType name='B'><xs:attribute name='a'/></xs:complexType>";
    // Lives in urn:b with attributeFormDefault qualified, so 'q' is in urn:b while 'u' is
    // explicitly unqualified and has no namespace. An extension's unqualified 'u' therefore
    // collides with it, and an unqualified 'q' does not.
    const std::string imported = schema("<xs:complexType name='B'><xs:attribute name='q'/>"
                                        "<xs:attribute name='u' form='unqualified'/></xs:complexType>",
                                        "targetNamespace='urn:b' attributeFormDefault='qualified'");
    const std::string import = "<xs:import namespace='urn:b' schemaLocation='b.xsd'/>";
    // Adds the b prefix to the target namespace binding, so main.xsd can name the imported base
    // b:B.
    const std::string with_b = std::string(kTns) + " xmlns:b='urn:b'";
    // Refused rows reach the base's 'a' directly, through a base's base, through attribute groups
    // on either side, through simple content, an anonymous type, a qualified name, a global
    // reference, an import or an include. Accepted rows differ in namespace, reuse a name that the
    // base's restriction prohibited, or add a new name.
    run_refusals({
        {"the same local attribute", one(base + extension("D", "B", "<xs:attribute name='a' type='xs:int'/>")),
         "complex type 'D' declares again attribute 'a' of its base 'B'"},
        {"an attribute of the base's base",
         one(base + extension("M", "B", "<xs:attribute name='m'/>") +
             extension("D", "M", "<xs:attribute name='a'/>")),
         "complex type 'D' declares again attribute 'a' of its base 'M'"},
        {"through an attribute group of the extension",
         one(base + "<xs:attributeGroup name='G'><xs:attribute name='x'/><xs:attribute name='a'/></xs:attributeGroup>" +
             extension("D", "B", "<xs:attributeGroup ref='G'/>")),
         "declares again attribute 'a'"},
        {"through an attribute group of the base",
         one("<xs:attributeGroup name='G'><xs:attribute name='a'/></xs:attributeGroup>"
             "<xs:complexType name='B'><xs:attributeGroup ref='G'/></xs:complexType>" +
             extension("D", "B", "<xs:attribute name='a'/>")),
         "declares again attribute 'a'"},
        {"simple content",
         one("<xs:complexType name='B'><xs:simpleContent><xs:extension base='xs:string'><xs:attribute name='a'/>"
             "</xs:extension></xs:simpleContent></xs:complexType>" +
             extension("D", "B", "<xs:attribute name='a'/>", "simpleContent")),
         "complex type 'D' declares again attribute 'a' of its base 'B'"},
        {"an anonymous type",
         one(base + "<xs:element name='e'><xs:complexType><xs:complexContent><xs:extension base='B'>"
                    "<xs:attribute name='a'/></xs:extension></xs:complexContent></xs:complexType></xs:element>"),
         "complex type '(anonymous type of 'e')' declares again attribute 'a'"},
        {"a qualified attribute declared again",
         one("<xs:complexType name='B'><xs:attribute name='a' form='qualified'/></xs:complexType>" +
                 extension("D", "t:B", "<xs:attribute name='a' form='qualified'/>"),
             kTns),
         "declares again attribute 'a'"},
        {"a global attribute referred to twice",
         one("<xs:attribute name='a'/><xs:complexType name='B'><xs:attribute ref='t:a'/></xs:complexType>" +
                 extension("D", "t:B", "<xs:attribute ref='t:a'/>"),
             kTns),
         "declares again attribute 'a'"},
        {"an unqualified attribute of an imported base",
         {{"main.xsd", schema(import + extension("D", "b:B", "<xs:attribute name='u'/>"), with_b)},
          {"b.xsd", imported}},
         "complex type 'D' declares again attribute 'u' of its base 'b:B'"},
        {"an included base",
         {{"main.xsd", schema("<xs:include schemaLocation='b.xsd'/>" + extension("D", "B", "<xs:attribute name='a'/>"))},
          {"b.xsd", schema(base)}},
         "declares again attribute 'a'"},
        {"version 1.1 alike", one(base + extension("D", "B", "<xs:attribute name='a'/>"), "version='1.1'"),
         "declares again attribute 'a'"},
        // The same local name in another namespace is another attribute.
        {"an unqualified attribute beside the base's qualified one",
         one("<xs:complexType name='B'><xs:attribute name='a' form='qualified'/></xs:complexType>" +
                 extension("D", "t:B", "<xs:attribute name='a'/>"),
             kTns),
         nullptr},
        {"a local attribute beside an imported base's qualified one",
         {{"main.xsd", schema(import + extension("D", "b:B", "<xs:attribute name='q'/>"), with_b)},
          {"b.xsd", imported}},
         nullptr},
        {"an attribute its base's restriction prohibited",
         one(base + "<xs:complexType name='P'><xs:complexContent><xs:restriction base='B'>"
                    "<xs:attribute name='a' use='prohibited'/></xs:restriction></xs:complexContent></xs:complexType>" +
             extension("D", "P", "<xs:attribute name='a'/>")),
         nullptr},
        {"a new attribute", one(base + extension("D", "B", "<xs:attribute name='b'/>")), nullptr},
    });
}

// Every refused row uses complexContent restriction on a base whose content is simple, whatever
// content the restriction gives. The accepted rows stay within simpleContent.
TEST(XsdCompileRefusals, ComplexContentRestrictingSimpleContent) {
    const std::string base = "<xs:complexType name='B'><xs:simpleContent><xs:extension base='xs:string'>"
                             "<xs:attribute name='a'/></xs:extension></xs:simpleContent></xs:complexType>";
    // type_attrs is pasted directly after the name's closing quote, so callers start it with a
    // space, as in " mixed='true'".
    auto restriction = [](const std::string& name, const std::string& base_name, const std::string& content,
                          const char* type_attrs = "") {
        return "<xs:complexType name='" + name + "'" + type_attrs + "><xs:complexContent><xs:restriction base='" +
               base_name + "'>" + content + "</xs:restriction></xs:complexContent></xs:complexType>";
    };
    const std::string elements = "<xs:sequence><xs:element name='c'/></xs:sequence>";
    // Its single element is optional, so the mixed row's content can be empty as well as
    // element-only.
    const std::string optional = "<xs:sequence><xs:element name='c' minOccurs='0'/></xs:sequence>";
    // S restricts B inside simpleContent with maxLength 3, so S has simple content too. It is used
    // both as a refused base and as an accepted restriction.
    const std::string restricted = "<xs:complexType name='S'><xs:simpleContent><xs:restriction base='B'>"
                                   "<xs:maxLength value='3'/></xs:restriction></xs:simpleContent></xs:complexType>";
    run_refusals({
        {"to empty content", one(base + restriction("R", "B", "")),
         "complex type 'R' restricts 'B', which has simple content, with complex content"},
        {"to empty content keeping the attribute", one(base + restriction("R", "B", "<xs:attribute name='a'/>")),
         "restricts 'B', which has simple content"},
        {"to element-only content", one(base + restriction("R", "B", elements)),
         "restricts 'B', which has simple content"},
        {"to mixed content", one(base + restriction("R", "B", optional, " mixed='true'")),
         "restricts 'B', which has simple content"},
        {"to mixed empty content", one(base + restriction("R", "B", "", " mixed='true'")),
         "restricts 'B', which has simple content"},
        {"a base with simple content by restriction", one(base + restricted + restriction("R", "S", elements)),
         "complex type 'R' restricts 'S', which has simple content"},
        {"an anonymous type",
         one(base + "<xs:element name='e'><xs:complexType><xs:complexContent><xs:restriction base='B'/>"
                    "</xs:complexContent></xs:complexType></xs:element>"),
         "complex type '(anonymous type of 'e')' restricts 'B', which has simple content"},
        {"a base in a namespace", one(base + restriction("R", "t:B", elements), kTns),
         "complex type 'R' restricts 't:B', which has simple content"},
        {"an imported base",
         {{"main.xsd", schema("<xs:import namespace='urn:b' schemaLocation='b.xsd'/>" + restriction("R", "b:B", ""),
                              "xmlns:b='urn:b'")},
          {"b.xsd", schema(base, "targetNamespace='urn:b'")}},
         "complex type 'R' restricts 'b:B', which has simple content"},
        {"version 1.1 alike", one(base + restriction("R", "B", ""), "version='1.1'"),
         "restricts 'B', which has simple content"},
        // Simple content stays simple content.
        {"a simple-content restriction", one(base + restricted), nullptr},
        {"a simple-content extension", one(base + extension("D", "B", "<xs:attribute name='b'/>", "simpleContent")),
         nullptr},
    });
}

// An override child that replaces nothing in the documents its override
// reads is no component: a reference to it names nothing.
TEST(XsdCompileRefusals, ReferenceToAnOverrideChildThatReplacesNothing) {
    const std::string overridden =
        schema("<xs:complexType name='T'><xs:sequence><xs:element name='a'/></xs:sequence></xs:complexType>"
               "<xs:simpleType name='S'><xs:restriction base='xs:string'/></xs:simpleType>"
               "<xs:group name='G'><xs:sequence><xs:element name='g'/></xs:sequence></xs:group>"
               "<xs:attributeGroup name='AG'><xs:attribute name='x'/></xs:attributeGroup>"
               "<xs:element name='e' type='xs:string'/><xs:attribute name='at'/>",
               kTns);
    // Wraps the children in one override of o.xsd and appends rest after it. version='1.1' is set
    // because override belongs to version 1.1 schemas.
    auto main = [](const std::string& children, const std::string& rest) {
        return schema("<xs:override schemaLocation='o.xsd'>" + children + "</xs:override>" + rest,
                      std::string(kTns) + " version='1.1'");
    };
    // Pairs main.xsd with o.xsd, so each row gives only the override children and the references
    // that follow them.
    auto with = [&](const std::string& children, const std::string& rest) {
        return std::vector<std::pair<std::string, std::string>>{{"main.xsd", main(children, rest)},
                                                               {"o.xsd", overridden}};
    };
    // N is not declared in o.xsd, so an override child declaring it replaces nothing and makes no
    // type t:N.
    const std::string new_type = "<xs:complexType name='N'><xs:sequence><xs:element name='b'/></xs:sequence>"
                                 "</xs:complexType>";
    // T2 is refused as a type although o.xsd has T, because names must match exactly. When
    // missing.xsd cannot be read, every child replaces nothing. The last row is accepted because
    // the child N is no component, so its unresolved t:Missing reference is never resolved or
    // reported.
    run_refusals({
        {"a complex type", with(new_type, "<xs:element name='r' type='t:N'/>"),
         "the type 't:N' does not name a type"},
        {"a simple type",
         with("<xs:simpleType name='NS'><xs:restriction base='xs:int'/></xs:simpleType>",
              "<xs:attribute name='r' type='t:NS'/>"),
         "the type 't:NS' does not name a simple type"},
        {"a base", with(new_type, "<xs:complexType name='D'><xs:complexContent><xs:extension base='t:N'/>"
                                  "</xs:complexContent></xs:complexType>"),
         "'t:N'"},
        {"an element", with("<xs:element name='ne'/>", "<xs:complexType name='D'><xs:sequence>"
                                                       "<xs:element ref='t:ne'/></xs:sequence></xs:complexType>"),
         "'{urn:t}ne' does not resolve to a(n) element declaration"},
        {"a group", with("<xs:group name='NG'><xs:sequence><xs:element name='x'/></xs:sequence></xs:group>",
                         "<xs:complexType name='D'><xs:group ref='t:NG'/></xs:complexType>"),
         "'{urn:t}NG' does not resolve to a(n) group declaration"},
        {"an attribute group",
         with("<xs:attributeGroup name='NAG'><xs:attribute name='y'/></xs:attributeGroup>",
              "<xs:complexType name='D'><xs:attributeGroup ref='t:NAG'/></xs:complexType>"),
         "'{urn:t}NAG' does not resolve to a(n) attribute group declaration"},
        {"a type of a kind the document has under another name",
         with("<xs:simpleType name='T2'><xs:restriction base='xs:int'/></xs:simpleType>",
              "<xs:element name='r' type='t:T2'/>"),
         "the type 't:T2' does not name a type"},
        {"a document that cannot be read replaces nothing",
         {{"main.xsd", schema("<xs:override schemaLocation='missing.xsd'>" + new_type +
                                  "</xs:override><xs:element name='r' type='t:N'/>",
                              std::string(kTns) + " version='1.1'")}},
         "the type 't:N' does not name a type"},
        // Children that replace a component stand for it; the other
        // components of the overridden document are there too.
        {"replacements and the rest",
         with("<xs:complexType name='T'><xs:sequence><xs:element name='b'/></xs:sequence></xs:complexType>"
              "<xs:group name='G'><xs:sequence><xs:element name='h'/></xs:sequence></xs:group>",
              "<xs:element name='r' type='t:T'/><xs:element name='s' type='t:S'/>"
              "<xs:complexType name='D'><xs:group ref='t:G'/><xs:attributeGroup ref='t:AG'/>"
              "<xs:attribute ref='t:at'/></xs:complexType>"
              "<xs:complexType name='E'><xs:sequence><xs:element ref='t:e'/></xs:sequence></xs:complexType>"),
         nullptr},
        {"a child that replaces nothing and refers to nothing itself",
         with("<xs:complexType name='N'><xs:sequence><xs:element name='b' type='t:Missing'/></xs:sequence>"
              "</xs:complexType>",
              "<xs:element name='r' type='t:T'/>"),
         nullptr},
    });
}

// Each refused default or fixed value is checked against an enumeration of list values, as a whole
// value and item by item. The accepted rows show that whitespace, the lexical form of integers and
// union members are compared by value, not by spelling.
TEST(XsdCompileRefusals, DefaultAndFixedValuesOutsideAListEnumeration) {
    // Builds simple type L as a restriction of base that carries the given enumeration facets.
    // base may be a built-in list type or a user list or union type.
    auto list_of = [](const char* base, const char* enums) {
        return std::string("<xs:simpleType name='L'><xs:restriction base='") + base + "'>" + enums +
               "</xs:restriction></xs:simpleType>";
    };
    // Only the two-item value 'a b' and the one-item value 'c' are enumerated, so 'a' alone, 'x y'
    // and 'a c' all fall outside.
    const std::string nmtokens =
        list_of("xs:NMTOKENS", "<xs:enumeration value='a b'/><xs:enumeration value='c'/>");
    const std::string ints = "<xs:simpleType name='I'><xs:list itemType='xs:int'/></xs:simpleType>" +
                             list_of("I", "<xs:enumeration value='1 2'/><xs:enumeration value='3'/>");
    // U is a union of xs:int and xs:NMTOKENS, and L enumerates '1' and 'a b'. 'a  b' fits the
    // NMTOKENS member as the items a and b and matches, while 'a c' matches neither value.
    const std::string unions = "<xs:simpleType name='U'><xs:union memberTypes='xs:int xs:NMTOKENS'/></xs:simpleType>" +
                               list_of("U", "<xs:enumeration value='1'/><xs:enumeration value='a b'/>");
    // The substring shared by every message about a value outside the enumeration.
    const char* outside = "is not one of the type's enumeration values";
    // Besides direct use, rows reach L through a reference's default, simple content, a further
    // restriction, a namespace or an included document. The imported row uses a plain xs:int with
    // 'zz', so it shows that an imported document's values are checked too, with the general
    // message.
    run_refusals({
        {"an element default of xs:NMTOKENS", one(nmtokens + "<xs:element name='e' type='L' default='x y'/>"),
         "default value 'x y' of element 'e' does not fit its type: it is not one of the type's enumeration values"},
        {"one item of a two-item value", one(nmtokens + "<xs:element name='e' type='L' default='a'/>"), outside},
        {"an element fixed value of xs:IDREFS",
         one(list_of("xs:IDREFS", "<xs:enumeration value='i j'/>") + "<xs:element name='e' type='L' fixed='i'/>"),
         "fixed value 'i' of element 'e'"},
        {"xs:ENTITIES",
         one(list_of("xs:ENTITIES", "<xs:enumeration value='n'/>") + "<xs:element name='e' type='L' default='m'/>"),
         outside},
        {"an attribute default", one(nmtokens + "<xs:complexType name='C'><xs:attribute name='a' type='L' "
                                                "default='zz'/></xs:complexType>"),
         "default value 'zz' of attribute 'a'"},
        {"a global attribute's fixed value", one(nmtokens + "<xs:attribute name='g' type='L' fixed='a c'/>"),
         outside},
        {"a default on a reference", one(nmtokens + "<xs:attribute name='g' type='L'/><xs:complexType name='C'>"
                                                    "<xs:attribute ref='g' default='d'/></xs:complexType>"),
         outside},
        {"a local element", one(nmtokens + "<xs:complexType name='C'><xs:sequence><xs:element name='x' type='L' "
                                           "fixed='q'/></xs:sequence></xs:complexType>"),
         "fixed value 'q' of element 'x'"},
        {"an anonymous type",
         one("<xs:element name='e' default='q'><xs:simpleType><xs:restriction base='xs:NMTOKENS'>"
             "<xs:enumeration value='a'/></xs:restriction></xs:simpleType></xs:element>"),
         outside},
        {"simple content of the list type",
         one(nmtokens + "<xs:complexType name='C'><xs:simpleContent><xs:extension base='L'/></xs:simpleContent>"
                        "</xs:complexType><xs:element name='e' type='C' default='q'/>"),
         outside},
        {"a restriction of the restriction",
         one(nmtokens + "<xs:simpleType name='M'><xs:restriction base='L'><xs:maxLength value='2'/>"
                        "</xs:restriction></xs:simpleType><xs:element name='e' type='M' default='q'/>"),
         outside},
        {"a user list type", one(ints + "<xs:element name='e' type='L' default='1 3'/>"), outside},
        {"a union", one(unions + "<xs:element name='e' type='L' default='a c'/>"), outside},
        {"a namespace", one(nmtokens + "<xs:element name='e' type='t:L' default='q'/>", kTns), outside},
        {"an included document",
         {{"main.xsd", schema("<xs:include schemaLocation='b.xsd'/>")},
          {"b.xsd", schema(nmtokens + "<xs:element name='e' type='L' default='zz'/>")}},
         "default value 'zz' of element 'e'"},
        {"an imported document",
         {{"main.xsd", schema("<xs:import namespace='urn:b' schemaLocation='b.xsd'/>")},
          {"b.xsd", schema("<xs:element name='e' type='xs:int' fixed='zz'/>", "targetNamespace='urn:b'")}},
         "fixed value 'zz' of element 'e' does not fit its type"},
        // Values compare item by item in the item type's value space.
        {"enumerated items as written otherwise",
         one(nmtokens + "<xs:element name='e' type='L' default=' a  b '/><xs:attribute name='g' type='L' "
                        "fixed='c'/>"),
         nullptr},
        {"integers written otherwise", one(ints + "<xs:element name='e' type='L' default='01 +2'/>"), nullptr},
        {"a union value", one(unions + "<xs:element name='e' type='L' default='a  b'/>"), nullptr},
    });
}

// Under version 1.0, a complex type or attribute group may not hold two attributes whose types are
// xs:ID or derived from it, whether declared, inherited or gathered through groups. The accepted
// rows use version 1.1, a union that only contains ID, an ID prohibited by the base's restriction,
// or an IDREF.
TEST(XsdCompileRefusals, TwoAttributesOfTypeIdUnderVersionOneZero) {
    // MyID derives from xs:ID by restriction, so it still counts as an ID type.
    const std::string my_id = "<xs:simpleType name='MyID'><xs:restriction base='xs:ID'><xs:maxLength value='9'/>"
                              "</xs:restriction></xs:simpleType>";
    // Two local attributes of type xs:ID, 'a' then 'b', which is the order the messages name them
    // in.
    const std::string two = "<xs:attribute name='a' type='xs:ID'/><xs:attribute name='b' type='xs:ID'/>";
    run_refusals({
        {"a complex type", one("<xs:complexType name='C'>" + two + "</xs:complexType>"),
         "complex type 'C' has two attributes of type ID, 'a' and 'b'"},
        {"an attribute group", one("<xs:attributeGroup name='G'>" + two + "</xs:attributeGroup>"),
         "attribute group 'G' has two attributes of type ID, 'a' and 'b'"},
        {"one derived from ID",
         one(my_id + "<xs:complexType name='C'><xs:attribute name='a' type='xs:ID'/><xs:attribute name='b' "
                     "type='MyID'/></xs:complexType>"),
         "has two attributes of type ID"},
        {"two derived from ID in a namespace",
         one(my_id + "<xs:complexType name='C'><xs:attribute name='a' type='t:MyID'/><xs:attribute name='b'>"
                     "<xs:simpleType><xs:restriction base='t:MyID'/></xs:simpleType></xs:attribute>"
                     "</xs:complexType>",
             kTns),
         "has two attributes of type ID"},
        {"one inherited by an extension",
         one("<xs:complexType name='B'><xs:attribute name='a' type='xs:ID'/></xs:complexType>" +
             extension("C", "B", "<xs:attribute name='b' type='xs:ID'/>")),
         "complex type 'C' has two attributes of type ID"},
        {"through attribute groups",
         one("<xs:attribute name='g' type='xs:ID'/><xs:attributeGroup name='G'><xs:attribute ref='g'/>"
             "</xs:attributeGroup><xs:element name='e'><xs:complexType><xs:attributeGroup ref='G'/>"
             "<xs:attribute name='b' type='xs:ID'/></xs:complexType></xs:element>"),
         "complex type '(anonymous type of 'e')' has two attributes of type ID"},
        {"an included document",
         {{"main.xsd", schema("<xs:include schemaLocation='b.xsd'/>")},
          {"b.xsd", schema("<xs:complexType name='C'>" + two + "</xs:complexType>")}},
         "has two attributes of type ID"},
        {"version 1.1 allows them", one("<xs:complexType name='C'>" + two + "</xs:complexType>", "version='1.1'"),
         nullptr},
        {"one ID and a union holding ID",
         one("<xs:simpleType name='U'><xs:union memberTypes='xs:ID xs:int'/></xs:simpleType>"
             "<xs:complexType name='C'><xs:attribute name='a' type='xs:ID'/><xs:attribute name='b' type='U'/>"
             "</xs:complexType>"),
         nullptr},
        {"a prohibited one",
         one("<xs:complexType name='B'><xs:attribute name='a' type='xs:ID'/></xs:complexType>"
             "<xs:complexType name='P'><xs:complexContent><xs:restriction base='B'><xs:attribute name='a' "
             "use='prohibited'/></xs:restriction></xs:complexContent></xs:complexType>" +
             extension("C", "P", "<xs:attribute name='b' type='xs:ID'/>")),
         nullptr},
        {"one ID and an IDREF",
         one("<xs:complexType name='C'><xs:attribute name='a' type='xs:ID'/><xs:attribute name='b' "
             "type='xs:IDREF'/></xs:complexType>"),
         nullptr},
    });
}

// Two override elements of one document that reach one component would
// replace it in two ways.
TEST(XsdCompileRefusals, TwoOverridesOfOneComponent) {
    // Declares T, S, G, AG and e in urn:t. Every override row replaces some of these.
    const std::string base =
        schema("<xs:complexType name='T'><xs:sequence><xs:element name='a'/></xs:sequence></xs:complexType>"
               "<xs:simpleType name='S'><xs:restriction base='xs:string'/></xs:simpleType>"
               "<xs:group name='G'><xs:sequence><xs:element name='g'/></xs:sequence></xs:group>"
               "<xs:attributeGroup name='AG'><xs:attribute name='x'/></xs:attributeGroup>"
               "<xs:element name='e' type='xs:string'/>",
               "targetNamespace='urn:t'");
    // Declares only P, so a T child in an override of other.xsd replaces nothing.
    const std::string other = schema("<xs:complexType name='P'/>", "targetNamespace='urn:t'");
    // Written as both a.xsd and b.xsd, so overriding either reaches base.xsd's components through
    // the include.
    const std::string includes_base = schema("<xs:include schemaLocation='base.xsd'/>", "targetNamespace='urn:t'");
    // Written as nested.xsd. It overrides base.xsd itself and replaces T, so overriding nested.xsd
    // also reaches T.
    const std::string overrides_base =
        schema("<xs:override schemaLocation='base.xsd'><xs:complexType name='T'><xs:sequence>"
               "<xs:element name='n'/></xs:sequence></xs:complexType></xs:override>",
               "targetNamespace='urn:t' version='1.1'");
    // Builds a main document with two override elements: children a apply to document first and
    // children b apply to document second.
    auto main = [](const char* first, const std::string& a, const char* second, const std::string& b) {
        return schema(std::string("<xs:override schemaLocation='") + first + "'>" + a +
                          "</xs:override><xs:override schemaLocation='" + second + "'>" + b + "</xs:override>",
                      std::string(kTns) + " version='1.1'");
    };
    // Every row gets the same six documents, whichever of them its overrides name.
    auto files = [&](const std::string& text) {
        return std::vector<std::pair<std::string, std::string>>{{"main.xsd", text},
                                                               {"base.xsd", base},
                                                               {"other.xsd", other},
                                                               {"a.xsd", includes_base},
                                                               {"b.xsd", includes_base},
                                                               {"nested.xsd", overrides_base}};
    };
    // A complex type T whose sequence holds one element with the given name. type("b") and
    // type("c") are two different replacements.
    auto type = [](const char* element) {
        return std::string("<xs:complexType name='T'><xs:sequence><xs:element name='") + element +
               "'/></xs:sequence></xs:complexType>";
    };
    // g1 and g2 are two different definitions of G, one a sequence and one a choice.
    const std::string g1 = "<xs:group name='G'><xs:sequence><xs:element name='x'/></xs:sequence></xs:group>";
    const std::string g2 = "<xs:group name='G'><xs:choice><xs:element name='y'/></xs:choice></xs:group>";
    // Refused rows have two overrides reach one component, even with identical replacements or
    // through different documents that include or override base.xsd. Accepted rows replace
    // different components, have one child that replaces nothing, or use the same name in two
    // symbol spaces, since element T is not complex type T.
    run_refusals({
        {"a complex type, one document named twice", files(main("base.xsd", type("b"), "base.xsd", type("c"))),
         "two override elements of one document replace the complexType 'T'"},
        {"the same replacement twice", files(main("base.xsd", type("b"), "base.xsd", type("b"))),
         "replace the complexType 'T'"},
        {"a simple type",
         files(main("base.xsd", "<xs:simpleType name='S'><xs:restriction base='xs:int'/></xs:simpleType>", "base.xsd",
                    "<xs:simpleType name='S'><xs:restriction base='xs:date'/></xs:simpleType>")),
         "replace the simpleType 'S'"},
        {"a group", files(main("base.xsd", g1, "base.xsd", g2)), "replace the group 'G'"},
        {"an attribute group",
         files(main("base.xsd", "<xs:attributeGroup name='AG'><xs:attribute name='y'/></xs:attributeGroup>",
                    "base.xsd", "<xs:attributeGroup name='AG'><xs:attribute name='z'/></xs:attributeGroup>")),
         "replace the attributeGroup 'AG'"},
        {"an element",
         files(main("base.xsd", "<xs:element name='e' type='xs:int'/>", "base.xsd",
                    "<xs:element name='e' type='xs:date'/>")),
         "replace the element 'e'"},
        {"two documents that include the same one", files(main("a.xsd", type("b"), "b.xsd", type("c"))),
         "replace the complexType 'T'"},
        {"one document overriding it and the document itself", files(main("nested.xsd", type("b"), "base.xsd", type("c"))),
         "replace the complexType 'T'"},
        {"in an overridden document",
         {{"main.xsd", schema("<xs:override schemaLocation='twice.xsd'/>", std::string(kTns) + " version='1.1'")},
          {"twice.xsd", main("base.xsd", g1, "a.xsd", g2)},
          {"base.xsd", base},
          {"a.xsd", includes_base}},
         "replace the group 'G'"},
        // One replacement of each component is fine.
        {"each component once", files(main("base.xsd", type("b"), "base.xsd", g1)), nullptr},
        {"a second child that replaces nothing", files(main("base.xsd", type("b"), "other.xsd", type("c"))), nullptr},
        {"an override of an override", files(main("nested.xsd", type("b"), "other.xsd", "")), nullptr},
        {"one name in two symbol spaces",
         files(main("base.xsd", type("b"), "base.xsd", "<xs:element name='T' type='xs:int'/>")), nullptr},
    });
}

// Version 1.1 lets attribute groups refer to each other in a circle: each
// group of it has its own attributes and those of every group it reaches,
// each group taken once.
TEST(XsdCompileRefusals, AttributeGroupCirclesKeepEveryGroupsAttributes) {
    // One instance document and the verdict quorvel_xsd_validate must return for it. In these
    // tables 1 marks an instance that uses only reachable attributes with fitting values, and 0
    // marks one that breaks this.
    struct row {
        const char* what;
        const char* instance;
        int verdict;
    };
    // Compiles the body as a version 1.1 schema and asserts that it compiles, showing the error
    // text if not. It then validates every row's instance against it. root is appended directly
    // after version='1.1', so it must start with a space.
    auto check = [](const std::string& body, const std::string& root, const std::vector<row>& rows) {
        int status = 99;
        xsdtest::handle h = xsdtest::compile(schema(body, "version='1.1'" + root), &status);
        ASSERT_EQ(status, 0) << (h && quorvel_xsd_error(h.get()) ? quorvel_xsd_error(h.get()) : "");
        for (const row& r : rows) {
            SCOPED_TRACE(r.what);
            // The status pointer is nullptr; a failed parse shows only as a null document.
            quorvel_document* doc = quorvel_parse_string(r.instance, std::strlen(r.instance), nullptr);
            ASSERT_NE(doc, nullptr);
            // On mismatch, the number of messages the handle holds is printed to help diagnosis.
            EXPECT_EQ(quorvel_xsd_validate(h.get(), doc), r.verdict) << xsdtest::messages(h.get()).size();
            quorvel_document_free(doc);
        }
    };
    // An attribute group holding its own attribute declarations followed by its group references.
    auto group = [](const char* name, const char* own, const char* refs) {
        return std::string("<xs:attributeGroup name='") + name + "'>" + own + refs + "</xs:attributeGroup>";
    };
    // A global element whose anonymous type takes all its attributes from one attribute group.
    auto element = [](const char* name, const char* ref) {
        return std::string("<xs:element name='") + name + "'><xs:complexType><xs:attributeGroup ref='" + ref +
               "'/></xs:complexType></xs:element>";
    };
    const char* int_a = "<xs:attribute name='a' type='xs:int'/>";
    const char* int_b = "<xs:attribute name='b' type='xs:int'/>";
    // Required, so any group that reaches C rejects an element that lacks 'c'.
    const char* int_c = "<xs:attribute name='c' type='xs:int' use='required'/>";
    // Two groups, each the other's, in both orders of declaration.
    for (bool a_first : {true, false}) {
        SCOPED_TRACE(a_first ? "A declared first" : "B declared first");
        std::string a = group("A", int_a, "<xs:attributeGroup ref='B'/>");
        std::string b = group("B", int_b, "<xs:attributeGroup ref='A'/>");
        // Each of A and B must give both int attributes, so a non-integer value of the other
        // group's attribute fails. An undeclared 'c' fails as well.
        check((a_first ? a + b : b + a) + element("r", "A") + element("s", "B"), "",
              {
                  {"both through A", "<r a='1' b='2'/>", 1},
                  {"B's own through A", "<r b='x'/>", 0},
                  {"both through B", "<s a='1' b='2'/>", 1},
                  {"A's own through B", "<s a='x'/>", 0},
                  {"no other", "<r c='1'/>", 0},
              });
    }
    // Three groups in a circle, one outside referring into it, a global
    // attribute and a required one on the way.
    check("<xs:attribute name='g' type='xs:date'/>" + group("A", int_a, "<xs:attributeGroup ref='B'/>") +
              group("B", "<xs:attribute ref='g'/>", "<xs:attributeGroup ref='C'/>") +
              group("C", int_c, "<xs:attributeGroup ref='A'/>") + group("D", int_b, "<xs:attributeGroup ref='B'/>") +
              element("r", "A") + element("s", "C") + element("t", "D"),
          "",
          {
              {"all through A", "<r a='1' g='2001-01-01' c='3'/>", 1},
              {"C's required one through A", "<r a='1'/>", 0},
              {"the global one through A", "<r c='1' g='x'/>", 0},
              {"all through C", "<s a='1' g='2001-01-01' c='3'/>", 1},
              {"A's own through C", "<s c='1' a='x'/>", 0},
              {"into the circle from outside", "<t b='1' a='2' g='2001-01-01' c='3'/>", 1},
              {"C's required one from outside", "<t b='1'/>", 0},
          });
    // A group holding itself, in a namespace.
    check(group("A", int_a, "<xs:attributeGroup ref='t:A'/>") +
              "<xs:element name='r'><xs:complexType><xs:attributeGroup ref='t:A'/></xs:complexType></xs:element>",
          std::string(" ") + kTns,
          {
              {"its own", "<r xmlns='urn:t' a='1'/>", 1},
              {"its own of another type", "<r xmlns='urn:t' a='x'/>", 0},
          });
}

// A restriction's particles match its base's by expanded name: a local
// declaration in no namespace does not stand for a reference to a
// declaration of a namespace, at any depth of nested groups.
TEST(XsdCompileRefusals, RestrictionComparesExpandedNames) {
    // Global declarations of c1, c2 and c3 in the target namespace, the elements the base refers
    // to.
    const std::string globals = "<xs:element name='c1'/><xs:element name='c2'/><xs:element name='c3'/>";
    // B is a sequence of a reference to t:c1 and a choice between t:c2 and t:c3. group_attrs sets
    // the choice's occurrence bounds, which each row matches in its restriction.
    auto base = [](const char* group_attrs) {
        return std::string("<xs:complexType name='B'><xs:sequence><xs:element ref='t:c1'/><xs:choice") + group_attrs +
               "><xs:element ref='t:c2'/><xs:element ref='t:c3'/></xs:choice></xs:sequence></xs:complexType>";
    };
    // R restricts t:B, keeps the reference to t:c1 and appends content as the restriction's second
    // particle.
    auto restriction = [](const std::string& content) {
        return "<xs:complexType name='R'><xs:complexContent><xs:restriction base='t:B'><xs:sequence>"
               "<xs:element ref='t:c1'/>" + content + "</xs:sequence></xs:restriction></xs:complexContent></xs:complexType>";
    };
    // A local declaration that is unqualified by default, so its expanded name is c2 in no
    // namespace, not {urn:t}c2.
    const char* unqualified = "<xs:element name='c2'/>";
    // The message lists the sequence R admits, with the unqualified c2 written without a
    // namespace, and names the base that lacks it.
    const char* message = "admits {urn:t}c1, c2, which its base 'B' does not";
    // The unqualified c2 is refused however deeply it is nested, whether through a group
    // reference, with the form written out, against an imported base, or in a redefined group,
    // which has its own message. It is accepted when the restriction keeps the references, or when
    // nothing has a namespace, so the names match.
    run_refusals({
        {"a nested choice", one(globals + base("") + restriction(std::string("<xs:choice>") + unqualified + "</xs:choice>"),
                                kTns),
         message},
        {"a repeated nested choice",
         one(globals + base(" maxOccurs='2'") +
                 restriction(std::string("<xs:choice maxOccurs='2'>") + unqualified + "</xs:choice>"),
             kTns),
         message},
        {"a nested sequence",
         one(globals + base(" minOccurs='0' maxOccurs='3'") +
                 restriction(std::string("<xs:sequence minOccurs='0'><xs:sequence>") + unqualified +
                             "</xs:sequence></xs:sequence>"),
             kTns),
         message},
        {"through a group reference",
         one(globals + base(" maxOccurs='2'") + "<xs:group name='G'><xs:choice>" + unqualified +
                 "</xs:choice></xs:group>" + restriction("<xs:group ref='t:G' maxOccurs='2'/>"),
             kTns),
         message},
        {"with form written out",
         one(globals + base(" maxOccurs='2'") +
                 restriction("<xs:choice maxOccurs='2'><xs:element name='c2' form='unqualified'/></xs:choice>"),
             kTns + std::string(" elementFormDefault='qualified'")),
         message},
        {"a base in an imported document",
         {{"main.xsd", schema("<xs:import namespace='urn:t' schemaLocation='b.xsd'/>"
                              "<xs:complexType name='R'><xs:complexContent><xs:restriction base='t:B'><xs:sequence>"
                              "<xs:element ref='t:c1'/><xs:choice maxOccurs='2'><xs:element name='c2'/></xs:choice>"
                              "</xs:sequence></xs:restriction></xs:complexContent></xs:complexType>",
                              "xmlns:t='urn:t'")},
          {"b.xsd", schema(globals + base(" maxOccurs='2'"), kTns)}},
         message},
        {"a redefined group",
         {{"main.xsd", schema("<xs:redefine schemaLocation='b.xsd'><xs:group name='G'><xs:choice>"
                              "<xs:element name='c2' form='unqualified'/></xs:choice></xs:group></xs:redefine>",
                              kTns)},
          {"b.xsd", schema(globals + "<xs:group name='G'><xs:choice><xs:element ref='t:c2'/>"
                                     "<xs:element ref='t:c3'/></xs:choice></xs:group>",
                           kTns)}},
         "the redefinition of group 'G'"},
        // The same names as the base's restrict it.
        {"references kept", one(globals + base(" maxOccurs='2'") +
                                    restriction("<xs:choice maxOccurs='2'><xs:element ref='t:c2'/></xs:choice>"),
                                kTns),
         nullptr},
        {"no namespace at all",
         one("<xs:element name='c1'/><xs:element name='c2'/><xs:element name='c3'/>"
             "<xs:complexType name='B'><xs:sequence><xs:element ref='c1'/><xs:choice maxOccurs='2'>"
             "<xs:element ref='c2'/><xs:element ref='c3'/></xs:choice></xs:sequence></xs:complexType>"
             "<xs:complexType name='R'><xs:complexContent><xs:restriction base='B'><xs:sequence><xs:element ref='c1'/>"
             "<xs:choice maxOccurs='2'><xs:element ref='c2'/></xs:choice></xs:sequence></xs:restriction>"
             "</xs:complexContent></xs:complexType>"),
         nullptr},
    });
}

}  // namespace xsd_refusals
