// Redefinitions and overrides: the children of a redefine or override
// element replace the components of the document it names (for every
// reference, in either document); inside a redefinition its own name means
// the original.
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

// The base document has no target namespace. Size is an int of at most 100, Item has a child a and
// an attribute size of type Size, Tail holds t1, Marks holds m1, and Special extends Item by
// adding c. The elements special and list use all of these, so the redefinitions can be seen
// through references made from this document.
const char kBase[] = R"(<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>
  <xs:simpleType name="Size"><xs:restriction base="xs:int"><xs:maxInclusive value="100"/></xs:restriction></xs:simpleType>
  <xs:complexType name="Item"><xs:sequence><xs:element name="a" type="xs:string"/></xs:sequence>
    <xs:attribute name="size" type="Size"/></xs:complexType>
  <xs:group name="Tail"><xs:sequence><xs:element name="t1" type="xs:string"/></xs:sequence></xs:group>
  <xs:attributeGroup name="Marks"><xs:attribute name="m1" type="xs:string"/></xs:attributeGroup>
  <xs:complexType name="Special"><xs:complexContent><xs:extension base="Item">
    <xs:sequence><xs:element name="c"/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>
  <xs:element name="special" type="Special"/>
  <xs:element name="list"><xs:complexType><xs:sequence>
    <xs:element name="item" type="Item" maxOccurs="unbounded"/>
    <xs:group ref="Tail"/></xs:sequence>
    <xs:attributeGroup ref="Marks"/></xs:complexType></xs:element>
</xs:schema>)";

// Each redefinition refers to its own name, and that name means the original: Size adds a minimum
// of 10, so sizes from 10 to 100 pass. Item gains a child b and a required int attribute extra.
// Tail appends t2 after the original particle, and Marks adds a required int attribute m2.
const char kRedefining[] = R"(<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>
  <xs:redefine schemaLocation="base.xsd">
    <xs:simpleType name="Size"><xs:restriction base="Size"><xs:minInclusive value="10"/></xs:restriction></xs:simpleType>
    <xs:complexType name="Item"><xs:complexContent><xs:extension base="Item">
      <xs:sequence><xs:element name="b" type="xs:string"/></xs:sequence>
      <xs:attribute name="extra" type="xs:int" use="required"/></xs:extension></xs:complexContent></xs:complexType>
    <xs:group name="Tail"><xs:sequence><xs:group ref="Tail"/><xs:element name="t2" type="xs:string"/></xs:sequence></xs:group>
    <xs:attributeGroup name="Marks"><xs:attributeGroup ref="Marks"/>
      <xs:attribute name="m2" type="xs:int" use="required"/></xs:attributeGroup>
  </xs:redefine>
</xs:schema>)";

// Compiles the file at path: with a message, expects a refusal whose text
// holds it (exact: whose text without its place is it); without one, a
// compiled schema.
void expect_compile(const std::string& path, const char* message, bool exact = false) {
    // The status starts nonzero, so a compile that never writes it cannot pass for a success.
    int status = 99;
    // The handle frees the schema when it goes out of scope, including when an ASSERT below
    // returns early.
    xsdtest::handle x(quorvel_xsd_compile_file(path.c_str(), &status));
    ASSERT_NE(x, nullptr);
    // The raw error is used for the substring check. The exact check uses error_text, which the
    // comment above says drops the place.
    const char* error = quorvel_xsd_error(x.get());
    // With no message, success is expected, and the error is printed if the compile was refused.
    if (!message) {
        EXPECT_EQ(status, 0) << (error ? error : "");
    } else if (exact) {
        EXPECT_NE(status, 0);
        EXPECT_STREQ(xsdtest::error_text(x.get()), message);
    } else {
        EXPECT_NE(status, 0);
        EXPECT_NE(std::string(error ? error : "").find(message), std::string::npos) << (error ? error : "");
    }
}

// The tests that build a main document around a set of redefine children share this case type.
struct redefinition_case {
    const char* name;
    // This is pasted raw between the redefine tags, so a case can close the redefine, add other
    // top-level elements and open a new redefine, as the wildcard case with the import does.
    const char* redefinition;  // the children of the redefine element
    const char* message;       // the compile error (or a part of it); NULL: compiles
};

// Each case: a main document redefining base.xsd (original) with its
// redefinition, beside the extra files given (name, text).
void check_redefinitions(const char* tag, const char* original, const std::vector<redefinition_case>& cases, bool exact,
                         const std::vector<std::pair<const char*, const char*>>& extra = {}) {
    // Each case gets its own temporary folder, so files written for one case cannot be picked up
    // by the next.
    for (const redefinition_case& c : cases) {
        SCOPED_TRACE(c.name);
        xsdtest::temp_folder dir(tag);
        // The original is always written as base.xsd, the location that the main document's
        // redefine names.
        dir.write("base.xsd", original);
        for (const auto& [name, text] : extra) dir.write(name, text);
        // The main document has no target namespace and holds one redefine of base.xsd. The write
        // call returns the path that is compiled.
        std::string main = dir.write("main.xsd", std::string("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
                                                             "<xs:redefine schemaLocation='base.xsd'>") +
                                                     c.redefinition + "</xs:redefine></xs:schema>");
        expect_compile(main, c.message, exact);
    }
}

// Compiles kRedefining over kBase and validates instances that each exercise one redefined
// component.
TEST(XsdRedefine, RedefinitionsReplaceTheOriginals) {
    xsdtest::temp_folder dir("redefine");
    dir.write("base.xsd", kBase);
    std::string main = dir.write("main.xsd", kRedefining);
    int status = 99;
    // A refusal still yields an object, so the status assertion below is what reports a failed
    // compile, with its text.
    quorvel_xsd* x = quorvel_xsd_compile_file(main.c_str(), &status);
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(status, 0) << xsdtest::error_text(x);
    // Each case holds a name, an instance, the expected answer and the expected messages. For
    // example, size='200' fails the original maximum of 100, which the redefinition kept, while
    // size='5' fails the added minimum of 10. A list with t2 but no t1 shows that Tail still
    // begins with the original t1.
    const std::vector<vcase> cases = {
        {"everything the redefinitions add", "<list m1='a' m2='1'><item extra='1' size='50'><a/><b/></item><t1/><t2/></list>", 1,
         {}},
        {"a type the redefined document derives from a redefined one", "<special extra='2'><a/><b/><c/></special>", 1, {}},
        {"the original simple type's facet still holds", "<list m2='1'><item extra='1' size='200'><a/><b/></item><t1/><t2/></list>",
         0, {"element 'item' @1:41: attribute 'size': lexical value does not match its type: '200' is not a value of type 'Size'"}},
        {"the added facet holds", "<list m2='1'><item extra='1' size='5'><a/><b/></item><t1/><t2/></list>", 0,
         {"element 'item' @1:39: attribute 'size': lexical value does not match its type: '5' is not a value of type 'Size'"}},
        {"the extension's element is required", "<list m2='1'><item extra='1'><a/></item><t1/><t2/></list>", 0,
         {"element 'item' @1:30: element 'item': children do not match the content model (content ends too soon); expected 'b'"}},
        {"the extension's attribute is required", "<list m2='1'><item><a/><b/></item><t1/><t2/></list>", 0,
         {"element 'item' @1:20: attribute 'extra': required but absent"}},
        {"the group keeps its original particle", "<list m2='1'><item extra='1'><a/><b/></item><t2/></list>", 0,
         {"element 't2' @1:50: element 'list': children do not match the content model (at 't2'); expected 'item', 't1'"}},
        {"the attribute group adds a required attribute", "<list><item extra='1'><a/><b/></item><t1/><t2/></list>", 0,
         {"element 'list' @1:7: attribute 'm2': required but absent"}},
    };
    check_cases(x, cases);
    quorvel_xsd_free(x);
}

// The override's declarations win over those of the document it names and
// of the documents that one includes; the rest of them stay.
TEST(XsdRedefine, OverrideReplacesDeclarations) {
    // inner.xsd is reached only through base.xsd's include. It gives Code a length of 2, and the
    // override replaces that with a length of 3.
    xsdtest::temp_folder dir("override");
    dir.write("inner.xsd", R"(<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>
      <xs:simpleType name="Code"><xs:restriction base="xs:string"><xs:length value="2"/></xs:restriction></xs:simpleType>
    </xs:schema>)");
    // base.xsd refers to when and to Code. The override changes both references, even though
    // base.xsd itself is unchanged.
    dir.write("base.xsd", R"(<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>
      <xs:include schemaLocation="inner.xsd"/>
      <xs:element name="doc"><xs:complexType><xs:sequence>
        <xs:element ref="when"/><xs:element name="code" type="Code"/></xs:sequence></xs:complexType></xs:element>
      <xs:element name="when" type="xs:string"/>
    </xs:schema>)");
    // The override gives when the type xs:date and Code a length of 3, so "abc" passes and a
    // two-letter code fails.
    std::string main = dir.write("main.xsd", R"(<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>
      <xs:override schemaLocation="base.xsd">
        <xs:element name="when" type="xs:date"/>
        <xs:simpleType name="Code"><xs:restriction base="xs:string"><xs:length value="3"/></xs:restriction></xs:simpleType>
      </xs:override>
    </xs:schema>)");
    int status = 99;
    quorvel_xsd* x = quorvel_xsd_compile_file(main.c_str(), &status);
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(status, 0) << xsdtest::error_text(x);
    // "ab" is rejected because the overriding Code, with its length of 3, replaced the included
    // one.
    const std::vector<vcase> cases = {
        {"overriding types", "<doc><when>2020-01-02</when><code>abc</code></doc>", 1, {}},
        {"the overridden element type is gone", "<doc><when>soon</when><code>abc</code></doc>", 0,
         {"element 'when' @1:12: element 'when': lexical value does not match its type: 'soon' is not a value of type 'xs:date'"}},
        {"the included type is overridden too", "<doc><when>2020-01-02</when><code>ab</code></doc>", 0,
         {"element 'code' @1:35: element 'code': lexical value does not match its type: 'ab' is not a value of type 'Code'"}},
    };
    check_cases(x, cases);
    quorvel_xsd_free(x);
}

// Each redefinition names a component of the redefined document and
// derives from (types) or refers once to (groups) its original.
TEST(XsdRedefine, RedefinitionsAreChecked) {
    // The cases are compared against the exact error text without its place. Self-reference is
    // accepted only once for groups and only with occurrences of 1. A simple or complex type must
    // derive from its own original, and the redefined component must exist in base.xsd.
    const std::vector<redefinition_case> cases = {
        {"simple type restricting itself",
         "<xs:simpleType name='Size'><xs:restriction base='Size'><xs:maxInclusive value='5'/></xs:restriction></xs:simpleType>",
         nullptr},
        {"simple type restricting a built-in",
         "<xs:simpleType name='Size'><xs:restriction base='xs:int'/></xs:simpleType>",
         "src-redefine.5: the redefined simple type 'Size' must derive from its own original definition"},
        {"complex type deriving from another type",
         "<xs:complexType name='Item'><xs:complexContent><xs:extension base='Special'/></xs:complexContent></xs:complexType>",
         "src-redefine.5: the redefined complex type 'Item' must derive from its own original definition"},
        {"complex type without a derivation", "<xs:complexType name='Item'/>",
         "src-redefine.5: the redefined complex type 'Item' must derive from its own original definition"},
        {"group referring to itself once",
         "<xs:group name='Tail'><xs:sequence><xs:group ref='Tail'/><xs:element name='x'/></xs:sequence></xs:group>", nullptr},
        {"group referring to itself twice",
         "<xs:group name='Tail'><xs:sequence><xs:group ref='Tail'/><xs:group ref='Tail'/></xs:sequence></xs:group>",
         "src-redefine: the redefined group 'Tail' refers to itself more than once"},
        {"group referring to itself optionally",
         "<xs:group name='Tail'><xs:sequence><xs:group ref='Tail' minOccurs='0'/></xs:sequence></xs:group>",
         "src-redefine.6.1.2: the redefined group 'Tail' must refer to itself with minOccurs and maxOccurs 1"},
        {"attribute group referring to itself twice",
         "<xs:attributeGroup name='Marks'><xs:attributeGroup ref='Marks'/><xs:attributeGroup ref='Marks'/></xs:attributeGroup>",
         "src-redefine: the redefined attribute group 'Marks' refers to itself more than once"},
        {"a component the document does not declare",
         "<xs:attributeGroup name='Nothing'><xs:attribute name='z'/></xs:attributeGroup>",
         "src-redefine: the redefined attribute group 'Nothing' is not declared in the redefined schema"},
    };
    // With exact set to true, the whole error text after its place must equal the message.
    check_redefinitions("redefine-check", kBase, cases, true);
}

// An attribute group redefined without referring to itself replaces its
// original and must restrict it; with or without the reference, and in a
// redefined complex type, each attribute is used once.
TEST(XsdRedefine, AttributeGroupRedefinitionsRestrictTheOriginal) {
    // Marks has m1 optional, m2 required, m3 fixed to 'x' and m4 prohibited. Open has o1 and a
    // wildcard for ##other. Since the document has no target namespace, that wildcard admits
    // namespaced attributes such as those in urn:o.
    const char kOriginal[] = R"(<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>
  <xs:attributeGroup name="Marks"><xs:attribute name="m1" type="xs:string"/>
    <xs:attribute name="m2" type="xs:int" use="required"/><xs:attribute name="m3" type="xs:string" fixed="x"/>
    <xs:attribute name="m4" type="xs:string" use="prohibited"/></xs:attributeGroup>
  <xs:attributeGroup name="Open"><xs:attribute name="o1" type="xs:string"/>
    <xs:anyAttribute namespace="##other"/></xs:attributeGroup>
  <xs:complexType name="Item"><xs:attribute name="size" type="xs:int"/></xs:complexType>
</xs:schema>)";
    // Without a reference to itself, a redefinition must restrict the original. xs:token derives
    // from xs:string and xs:short from xs:int, so the first case compiles while keeping m2
    // required. The wildcard case ends the redefine, imports urn:o from o.xsd, and opens an empty
    // second redefine, so o:extra resolves and falls within Open's ##other wildcard.
    const std::vector<redefinition_case> cases = {
        {"a restriction: narrower types, the required attribute kept",
         "<xs:attributeGroup name='Marks'><xs:attribute name='m1' type='xs:token'/>"
         "<xs:attribute name='m2' type='xs:short' use='required'/></xs:attributeGroup>",
         nullptr},
        {"an attribute the original's wildcard admits",
         "<xs:attributeGroup name='Open' xmlns:o='urn:o'><xs:attribute ref='o:extra'/></xs:attributeGroup>"
         "</xs:redefine><xs:import namespace='urn:o' schemaLocation='o.xsd'/><xs:redefine schemaLocation='base.xsd'>",
         nullptr},
        {"the required attribute left out",
         "<xs:attributeGroup name='Marks'><xs:attribute name='m1' type='xs:string'/></xs:attributeGroup>",
         "leaves out attribute 'm2', which the original requires"},
        {"the required attribute made optional",
         "<xs:attributeGroup name='Marks'><xs:attribute name='m2' type='xs:int'/></xs:attributeGroup>",
         "attribute 'm2' is required in the base of attribute group 'Marks'"},
        {"an attribute the original does not have",
         "<xs:attributeGroup name='Marks'><xs:attribute name='m2' type='xs:int' use='required'/>"
         "<xs:attribute name='z'/></xs:attributeGroup>",
         "attribute 'z' of attribute group 'Marks' is neither in its base nor admitted by a wildcard"},
        {"an attribute the original prohibits",
         "<xs:attributeGroup name='Marks'><xs:attribute name='m2' type='xs:int' use='required'/>"
         "<xs:attribute name='m4' type='xs:string'/></xs:attributeGroup>",
         "attribute 'm4' of attribute group 'Marks' is neither in its base"},
        {"a type not derived from the original's",
         "<xs:attributeGroup name='Marks'><xs:attribute name='m2' type='xs:boolean' use='required'/></xs:attributeGroup>",
         "the type of attribute 'm2' of attribute group 'Marks' is not derived from the type the base gives it"},
        {"a fixed value turned into a default",
         "<xs:attributeGroup name='Marks'><xs:attribute name='m2' type='xs:int' use='required'/>"
         "<xs:attribute name='m3' type='xs:string' default='x'/></xs:attributeGroup>",
         "does not keep the fixed value 'x' of the base's"},
        {"a wildcard the original does not have",
         "<xs:attributeGroup name='Marks'><xs:attribute name='m2' type='xs:int' use='required'/>"
         "<xs:anyAttribute/></xs:attributeGroup>",
         "has an attribute wildcard the original does not have"},
        {"a reference to itself adds what it likes",
         "<xs:attributeGroup name='Marks'><xs:attributeGroup ref='Marks'/><xs:attribute name='z'/></xs:attributeGroup>",
         nullptr},
        {"a reference to itself and an attribute of the original again",
         "<xs:attributeGroup name='Marks'><xs:attributeGroup ref='Marks'/><xs:attribute name='m1'/></xs:attributeGroup>",
         "uses attribute 'm1' twice"},
        {"one attribute twice in a redefined complex type",
         "<xs:complexType name='Item'><xs:complexContent><xs:extension base='Item'><xs:attribute name='q'/>"
         "<xs:attribute name='q'/></xs:extension></xs:complexContent></xs:complexType>",
         "uses attribute 'q' twice"},
    };
    // The messages are matched as substrings. o.xsd declares the attribute extra in urn:o for the
    // case that imports it.
    check_redefinitions("redefine-attribute-group", kOriginal, cases, false,
                        {{"o.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:o'>"
                                   "<xs:attribute name='extra'/></xs:schema>"}});
}

// A redefined model group that does not refer to the original replaces
// it, and must restrict it: particles, occurrences and element types.
TEST(XsdRedefine, GroupRedefinitionsRestrictTheOriginal) {
    // G is a choice of a or b, each an int occurring up to 3 times. Empty is an empty sequence, so
    // any element in its redefinition is outside the original.
    const char kOriginal[] = R"(<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>
  <xs:group name="G"><xs:choice><xs:element name="a" type="xs:int" maxOccurs="3"/>
    <xs:element name="b" type="xs:int" maxOccurs="3"/></xs:choice></xs:group>
  <xs:group name="Empty"><xs:sequence/></xs:group>
</xs:schema>)";
    // For example, maxOccurs of 2 on a restricted to short stays inside the original's 3, but a
    // maxOccurs of 4 on a widens the range and is refused. An element of type xs:string is refused
    // because xs:string is not derived from xs:int.
    const std::vector<redefinition_case> cases = {
        {"fewer branches, narrower types and ranges",
         "<xs:group name='G'><xs:choice><xs:element name='a' type='xs:short' maxOccurs='2'/></xs:choice></xs:group>",
         nullptr},
        {"a reference to itself adds what it likes",
         "<xs:group name='G'><xs:sequence><xs:group ref='G'/><xs:element name='z'/></xs:sequence></xs:group>", nullptr},
        {"an element the original does not have",
         "<xs:group name='G'><xs:choice><xs:element name='z' type='xs:int'/></xs:choice></xs:group>",
         "the redefinition of group 'G' does not refer to it and is not a restriction of the original"},
        {"a wider range", "<xs:group name='G'><xs:choice><xs:element name='a' type='xs:int' maxOccurs='4'/></xs:choice></xs:group>",
         "the redefinition of group 'G' does not refer to it and is not a restriction of the original"},
        {"a type not derived from the original's",
         "<xs:group name='G'><xs:choice><xs:element name='a' type='xs:string'/></xs:choice></xs:group>",
         "the redefinition of group 'G' does not refer to it and is not a restriction of the original"},
        {"elements where the original has none",
         "<xs:group name='Empty'><xs:sequence><xs:element name='a'/></xs:sequence></xs:group>",
         "admits elements, but the original is empty"},
    };
    check_redefinitions("redefine-group", kOriginal, cases, false);
}

// A component is redefined once: twice in one redefine element, or by two
// documents that redefine one file, is refused; a chain of documents each
// redefining the one before redefines a new component each time.
TEST(XsdRedefine, OneComponentRedefinedOnce) {
    // S is a plain restriction of xs:int, the one component that every case redefines.
    const char kSmall[] = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:simpleType name='S'>"
                          "<xs:restriction base='xs:int'/></xs:simpleType></xs:schema>";
    // The redefinition narrows S by restricting its own original to values of at most 9.
    const std::string kNarrow = "<xs:simpleType name='S'><xs:restriction base='S'><xs:maxInclusive value='9'/>"
                                "</xs:restriction></xs:simpleType>";
    auto doc = [](const std::string& body) {
        return "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>" + body + "</xs:schema>";
    };
    // The text for main.xsd, a.xsd and b.xsd. An empty string means that file is not written, and
    // refused picks whether the "redefined more than once" message is expected.
    struct ccase {
        const char* name;
        std::string main, a, b;
        // In the second case, b.xsd names base.xsd through './sub/../base.xsd' and is still
        // expected to be refused, so the two spellings count as the same file. In the third case,
        // main redefines a.xsd's S, which in turn redefines base.xsd's S, so each S is redefined
        // once.
        bool refused;
    } cases[] = {
        {"twice in one redefine element", doc("<xs:redefine schemaLocation='base.xsd'>" + kNarrow + kNarrow + "</xs:redefine>"),
         "", "", true},
        {"by two documents redefining one file",
         doc("<xs:include schemaLocation='a.xsd'/><xs:include schemaLocation='b.xsd'/>"),
         doc("<xs:redefine schemaLocation='base.xsd'>" + kNarrow + "</xs:redefine>"),
         doc("<xs:redefine schemaLocation='./sub/../base.xsd'>" + kNarrow + "</xs:redefine>"), true},
        {"a chain of redefinitions", doc("<xs:redefine schemaLocation='a.xsd'>" + kNarrow + "</xs:redefine>"),
         doc("<xs:redefine schemaLocation='base.xsd'>" + kNarrow + "</xs:redefine>"), "", false},
    };
    for (const ccase& c : cases) {
        SCOPED_TRACE(c.name);
        xsdtest::temp_folder dir("redefine-once");
        dir.write("base.xsd", kSmall);
        if (!c.a.empty()) dir.write("a.xsd", c.a);
        if (!c.b.empty()) dir.write("b.xsd", c.b);
        // The refusal is matched as a substring of the error.
        expect_compile(dir.write("main.xsd", c.main), c.refused ? "'S' is redefined more than once" : nullptr);
    }
}

// A document that redefines one leading back to itself (directly or through
// an include) is refused; documents that include each other are read once.
TEST(XsdRedefine, CircularRedefinitionsAreRefused) {
    // Every document shares target namespace urn:a under prefix a, so the base 'a:C' in extend
    // resolves in any of them.
    auto doc = [](const std::string& body) {
        return "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:a' xmlns:a='urn:a'>" +
               body + "</xs:schema>";
    };
    // kType is the one plain definition of C that the chains lead back to.
    const std::string kType = "<xs:complexType name='C'><xs:sequence><xs:element name='e'/></xs:sequence></xs:complexType>";
    // This builds a redefine of the given location that extends its C by one element named added.
    auto extend = [](const char* location, const char* added) {
        return std::string("<xs:redefine schemaLocation='") + location +
               "'><xs:complexType name='C'><xs:complexContent><xs:extension base='a:C'><xs:sequence>"
               "<xs:element name='" + added + "'/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>"
               "</xs:redefine>";
    };
    // Only main.xsd and a.xsd are used, and a.xsd is always written, so the non-empty check that
    // the previous test needed is not used here.
    struct ccase {
        const char* name;
        std::string main, a;
        bool refused;
    } cases[] = {
        {"two documents redefining each other", doc(extend("a.xsd", "m")), doc(extend("main.xsd", "n") + kType), true},
        {"a redefine of the document that includes it", doc("<xs:include schemaLocation='a.xsd'/>" + kType),
         doc(extend("main.xsd", "n")), true},
        {"documents including each other", doc("<xs:include schemaLocation='a.xsd'/>" + kType),
         doc("<xs:include schemaLocation='main.xsd'/>"), false},
    };
    for (const ccase& c : cases) {
        SCOPED_TRACE(c.name);
        xsdtest::temp_folder dir("redefine-circle");
        dir.write("a.xsd", c.a);
        // The refusal is matched as a substring of the error.
        expect_compile(dir.write("main.xsd", c.main), c.refused ? "a circle of redefinitions" : nullptr);
    }
}

}  // namespace

// An override reads a document of its own target namespace or one of none
// (whose components then take the overriding document's namespace); one of
// another namespace is refused, also further down a chain of overrides.
TEST(XsdRedefine, OverriddenDocumentNamespace) {
    // Each case is a chain: main overrides middle, and when inner_ns is set, middle overrides
    // inner. Each namespace pointer is either a target namespace or null for none.
    struct ocase {
        const char* name;
        const char* main_ns;    // NULL: none
        const char* middle_ns;  // the overridden document's; NULL: none
        const char* inner_ns;   // NULL: the middle document overrides nothing
        const char* message;    // NULL: compiles
    };
    // A middle document with no namespace takes the overriding one's. In the last case, inner's
    // urn:c is checked against urn:a even though middle has no namespace, so the comparison looks
    // through a no-namespace link in the chain.
    const ocase cases[] = {
        {"same namespace", "urn:a", "urn:a", nullptr, nullptr},
        {"none, taken as the overriding one's", "urn:a", nullptr, nullptr, nullptr},
        {"none in both", nullptr, nullptr, nullptr, nullptr},
        {"another namespace", "urn:a", "urn:b", nullptr,
         "src-override: the target namespace 'urn:b' of the overridden schema 'middle.xsd' differs from 'urn:a' of "
         "the overriding schema"},
        {"a namespace where the overriding one has none", nullptr, "urn:b", nullptr,
         "src-override: the target namespace 'urn:b' of the overridden schema 'middle.xsd' has to be absent, since "
         "the overriding schema has no target namespace"},
        {"chain, all the same", "urn:a", "urn:a", "urn:a", nullptr},
        {"chain through a document of none", "urn:a", nullptr, "urn:a", nullptr},
        {"chain ending in another namespace", "urn:a", "urn:a", "urn:c",
         "src-override: the target namespace 'urn:c' of the overridden schema 'inner.xsd' differs from 'urn:a' of "
         "the overriding schema"},
        {"chain through none ending in another namespace", "urn:a", nullptr, "urn:c",
         "src-override: the target namespace 'urn:c' of the overridden schema 'inner.xsd' differs from 'urn:a' of "
         "the overriding schema"},
    };
    // This opens a version 1.1 schema element. With a namespace, it sets both targetNamespace and
    // the default namespace to it; with null, it sets neither.
    auto open = [](const char* ns) {
        return std::string("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' version='1.1'") +
               (ns ? std::string(" targetNamespace='") + ns + "' xmlns='" + ns + "'" : "") + ">";
    };
    for (const ocase& c : cases) {
        SCOPED_TRACE(c.name);
        xsdtest::temp_folder dir("override-ns");
        // inner.xsd exists only in the chain cases. middle.xsd then overrides its deep element,
        // and otherwise middle.xsd has no override.
        if (c.inner_ns)
            dir.write("inner.xsd", open(c.inner_ns) + "<xs:element name='deep' type='xs:string'/></xs:schema>");
        dir.write("middle.xsd", open(c.middle_ns) +
                                    (c.inner_ns ? "<xs:override schemaLocation='inner.xsd'>"
                                                  "<xs:element name='deep' type='xs:int'/></xs:override>"
                                                : "") +
                                    "<xs:element name='doc' type='xs:string'/></xs:schema>");
        // main.xsd overrides middle's doc so that it takes xs:date instead of xs:string.
        std::string main = dir.write("main.xsd", open(c.main_ns) +
                                                     "<xs:override schemaLocation='middle.xsd'>"
                                                     "<xs:element name='doc' type='xs:date'/></xs:override></xs:schema>");
        int status = 99;
        // A refused compile may still return an object, so both branches free x at the end.
        quorvel_xsd* x = quorvel_xsd_compile_file(main.c_str(), &status);
        if (!c.message) {
            ASSERT_NE(x, nullptr);
            EXPECT_EQ(status, 0) << xsdtest::error_text(x);
            // The overriding declaration stands, in the overriding namespace.
            std::string ns = c.main_ns ? std::string(" xmlns='") + c.main_ns + "'" : "";
            // The same date is valid and the word "soon" is not, which shows the overriding
            // declaration of doc as xs:date stands rather than middle's xs:string.
            std::string good = "<doc" + ns + ">2024-05-06</doc>", bad = "<doc" + ns + ">soon</doc>";
            quorvel_document* d1 = quorvel_parse_string(good.data(), good.size(), nullptr);
            quorvel_document* d2 = quorvel_parse_string(bad.data(), bad.size(), nullptr);
            // On failure, this reports only how many messages there were.
            EXPECT_EQ(quorvel_xsd_validate(x, d1), 1) << xsdtest::messages(x).size();
            EXPECT_EQ(quorvel_xsd_validate(x, d2), 0);
            quorvel_document_free(d1);
            quorvel_document_free(d2);
        } else {
            EXPECT_NE(status, 0);
            ASSERT_NE(x, nullptr);
            EXPECT_STREQ(xsdtest::error_text(x), c.message);
        }
        quorvel_xsd_free(x);
    }
}

// The children of an override stand in the overridden document's place:
// that document's defaults (default open content, element forms, blockDefault,
// default attributes, xpathDefaultNamespace) are theirs, whichever the
// overriding document gives.
// Compiles the schema file and gives each instance to it: the verdicts
// must be those given (the first message shown when one differs).
static void expect_file_verdicts(const std::string& schema_file, const std::vector<std::pair<const char*, int>>& instances) {
    // The status starts nonzero, so a compile that never writes it cannot pass for a success.
    int status = 99;
    xsdtest::handle x(quorvel_xsd_compile_file(schema_file.c_str(), &status));
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(status, 0) << xsdtest::error_text(x.get());
    // Each instance is parsed, validated and freed in turn, under its own trace.
    for (const auto& [text, verdict] : instances) {
        SCOPED_TRACE(text);
        quorvel_document* doc = quorvel_parse_string(text, std::strlen(text), nullptr);
        ASSERT_NE(doc, nullptr);
        // Only the first message is printed, and only when there is one.
        EXPECT_EQ(quorvel_xsd_validate(x.get(), doc), verdict) << (messages(x.get()).empty() ? "" : messages(x.get())[0]);
        quorvel_document_free(doc);
    }
}

// Each case writes inner.xsd with a B that allows one optional element of any kind, skipped. It
// then writes a main document that overrides B and declares doc with a child b of type B, so that
// the verdicts show whose defaults the new B follows.
TEST(XsdRedefine, OverrideChildrenTakeTheOverriddenDocumentsDefaults) {
    // The main document's attributes and top-level children are placed beside the override. The
    // inner document's are placed beside its own B.
    struct dcase {
        const char* name;
        const char* main_attrs;   // on the overriding document's schema element
        const char* main_top;     // its children beside the override
        const char* inner_attrs;  // on the overridden document's schema element
        const char* inner_top;    // its children besides type B
        const char* overriding;   // the override's child (a new B)
        std::vector<std::pair<const char*, int>> instances;
    };
    // Suffix open content that lets lax elements from urn:o follow the declared content.
    const char* open_any = "<xs:defaultOpenContent mode='suffix'><xs:any namespace='urn:o' processContents='lax'/></xs:defaultOpenContent>";
    // An empty B that allows no children, so any child of b must come from open content.
    const char* b_empty = "<xs:complexType name='B'><xs:sequence/></xs:complexType>";
    // For example, in the first case the open content sits in main.xsd, yet the new B in the
    // override still rejects <o:x>. In the second case inner.xsd's open content lets <o:x> follow
    // k, but an element in urn:p is rejected. The elementFormDefault cases use b unqualified
    // because doc is declared in main.xsd.
    const std::vector<dcase> cases = {
        {"the overriding document's open content does not reach in", "", open_any, "", "", b_empty,
         {{"<doc><b/></doc>", 1}, {"<doc><b><o:x xmlns:o='urn:o'/></b></doc>", 0}}},
        {"the overridden document's open content does", "", "", "", open_any,
         "<xs:complexType name='B'><xs:sequence><xs:element name='k' minOccurs='0'/></xs:sequence></xs:complexType>",
         {{"<doc><b/></doc>", 1}, {"<doc><b><k/><o:x xmlns:o='urn:o'/></b></doc>", 1}, {"<doc><b><o:x xmlns:o='urn:p'/></b></doc>", 0}}},
        {"elementFormDefault of the overridden document", " targetNamespace='urn:t' xmlns:t='urn:t'", "",
         " targetNamespace='urn:t' elementFormDefault='qualified'", "",
         "<xs:complexType name='B'><xs:sequence><xs:element name='k'/></xs:sequence></xs:complexType>",
         {{"<t:doc xmlns:t='urn:t'><b><t:k/></b></t:doc>", 1}, {"<t:doc xmlns:t='urn:t'><b><k/></b></t:doc>", 0}}},
        {"elementFormDefault of the overriding document does not reach in",
         " targetNamespace='urn:t' xmlns:t='urn:t' elementFormDefault='qualified'", "", " targetNamespace='urn:t'", "",
         "<xs:complexType name='B'><xs:sequence><xs:element name='k'/></xs:sequence></xs:complexType>",
         {{"<doc xmlns='urn:t'><b><k xmlns=''/></b></doc>", 1}, {"<doc xmlns='urn:t'><b><k/></b></doc>", 0}}},
        {"blockDefault of the overridden document", "",
         "<xs:complexType name='E'><xs:complexContent><xs:extension base='B'/></xs:complexContent></xs:complexType>",
         " blockDefault='extension'", "", b_empty,
         {{"<doc><b/></doc>", 1}, {"<doc xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'><b xsi:type='E'/></doc>", 0}}},
        {"xpathDefaultNamespace of the overridden document", " targetNamespace='urn:t' xmlns:t='urn:t'", "",
         " targetNamespace='urn:t' elementFormDefault='qualified' xpathDefaultNamespace='##targetNamespace'", "",
         "<xs:complexType name='B'><xs:sequence><xs:element name='k' maxOccurs='2'/></xs:sequence>"
         "<xs:assert test='count(k) = 1'/></xs:complexType>",
         {{"<t:doc xmlns:t='urn:t'><b><t:k/></b></t:doc>", 1}, {"<t:doc xmlns:t='urn:t'><b><t:k/><t:k/></b></t:doc>", 0}}},
        {"defaultAttributes of the overridden document", "", "", " defaultAttributes='ag'",
         "<xs:attributeGroup name='ag'><xs:attribute name='must' use='required'/></xs:attributeGroup>", b_empty,
         {{"<doc><b must='1'/></doc>", 1}, {"<doc><b/></doc>", 0}}},
    };
    for (const dcase& c : cases) {
        SCOPED_TRACE(c.name);
        xsdtest::temp_folder dir("override-defaults");
        // When main.xsd declares urn:t, the reference to B needs the t: prefix to resolve in the
        // target namespace. This check reads only main_attrs.
        std::string tns = std::strstr(c.main_attrs, "urn:t") ? "t:" : "";
        // inner.xsd is written without a version attribute, and its own B is the one the override
        // replaces.
        dir.write("inner.xsd", std::string("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'") + c.inner_attrs + ">" + c.inner_top +
                                   "<xs:complexType name='B'><xs:sequence><xs:any processContents='skip' minOccurs='0'/></xs:sequence>"
                                   "</xs:complexType></xs:schema>");
        // doc is declared in the overriding document: its own children
        // take that document's forms, whichever B's do.
        std::string main = dir.write(
            "main.xsd", std::string("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' version='1.1'") + c.main_attrs + ">" +
                            "<xs:override schemaLocation='inner.xsd'>" + c.overriding + "</xs:override>" + c.main_top +
                            "<xs:element name='doc'><xs:complexType><xs:sequence><xs:element name='b' type='" + tns +
                            "B'/></xs:sequence></xs:complexType></xs:element></xs:schema>");
        expect_file_verdicts(main, c.instances);
    }
}

// A redefined attribute group that refers to itself has the intersection
// of its own wildcard and the original's: each keeps out what it excludes.
TEST(XsdRedefine, ASelfReferringRedefinitionIntersectsTheOriginalsWildcard) {
    // The original and redefined fields hold the namespace lists of the anyAttribute elements. An
    // empty string means that group has no wildcard.
    struct wcase {
        const char* name;
        const char* original;   // the original group's anyAttribute namespace ("" none)
        const char* redefined;  // the redefinition's ("" none)
        std::vector<std::pair<const char*, int>> instances;
    };
    // The attribute g is declared, so <r g='1'/> stays valid even when the intersection is empty.
    // When one side has no wildcard, the cases expect the other side's wildcard to stand: "urn:a"
    // alone admits a:x either way.
    const std::vector<wcase> cases = {
        {"both: the intersection", "urn:a urn:b", "##any",
         {{"<r xmlns:a='urn:a' a:x='1'/>", 1}, {"<r xmlns:c='urn:c' c:x='1'/>", 0}}},
        {"both, the other way", "##any", "urn:a",
         {{"<r xmlns:a='urn:a' a:x='1'/>", 1}, {"<r xmlns:b='urn:b' b:x='1'/>", 0}}},
        {"the original's alone", "urn:a", "",
         {{"<r xmlns:a='urn:a' a:x='1'/>", 1}, {"<r xmlns:b='urn:b' b:x='1'/>", 0}}},
        {"the redefinition's alone", "", "urn:a", {{"<r xmlns:a='urn:a' a:x='1'/>", 1}, {"<r/>", 1}}},
        {"disjoint: nothing", "urn:a", "urn:b",
         {{"<r xmlns:a='urn:a' a:x='1'/>", 0}, {"<r xmlns:b='urn:b' b:x='1'/>", 0}, {"<r g='1'/>", 1}}},
    };
    // An empty namespace list produces no wildcard at all, rather than a wildcard with an empty
    // namespace attribute.
    auto any = [](const char* ns) {
        return *ns ? std::string("<xs:anyAttribute processContents='skip' namespace='") + ns + "'/>" : std::string();
    };
    for (const wcase& c : cases) {
        SCOPED_TRACE(c.name);
        xsdtest::temp_folder dir("redefine-wildcard");
        // The group G is used by element r, so every instance is tested against G as redefined.
        dir.write("base.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:attributeGroup name='G'>"
                              "<xs:attribute name='g'/>" + any(c.original) + "</xs:attributeGroup>"
                              "<xs:element name='r'><xs:complexType><xs:attributeGroup ref='G'/></xs:complexType></xs:element>"
                              "</xs:schema>");
        // The redefinition refers to G itself, which brings in the original's g and wildcard, and
        // then adds its own wildcard.
        std::string main = dir.write("main.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:redefine schemaLocation='base.xsd'>"
                                                 "<xs:attributeGroup name='G'><xs:attributeGroup ref='G'/>" + any(c.redefined) +
                                                 "</xs:attributeGroup></xs:redefine></xs:schema>");
        expect_file_verdicts(main, c.instances);
    }
}
