// A complex-content extension that adds no particle and is not mixed takes
// its base's content as it is: over a base with simple content it has that
// simple content (the base's simple type with the facets of restrictions on
// the way) and the attribute uses of both, through chains of such
// extensions, restrictions of them, xsi:type and bases in other documents,
// under either version. Adding a particle or mixed content stays refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "quorvel.h"
#include "xsd_support.h"

namespace {

const char* const kVersions[] = {"", "version='1.1'"};

// B: simple content (an int of at most 100) and attribute a.
const std::string kBase =
    "<xs:simpleType name='Small'><xs:restriction base='xs:int'><xs:maxInclusive value='100'/></xs:restriction>"
    "</xs:simpleType>"
    "<xs:complexType name='B'><xs:simpleContent><xs:extension base='Small'><xs:attribute name='a' type='xs:int'/>"
    "</xs:extension></xs:simpleContent></xs:complexType>";

// Builds a named complex type whose complex content extends `base` with `inside` as its body;
// `type_attrs` lands on xs:complexType and `content_attrs` on xs:complexContent, so each must
// begin with a space, as in " mixed='true'". For example, extension("D", "B", "") yields a D that
// extends B and adds nothing.
std::string extension(const std::string& name, const std::string& base, const std::string& inside,
                      const std::string& type_attrs = "", const std::string& content_attrs = "") {
    // The parts are joined with no escaping, so names and attribute text must not contain quotes
    // that would end the attribute early.
    return "<xs:complexType name='" + name + "'" + type_attrs + "><xs:complexContent" + content_attrs +
           "><xs:extension base='" + base + "'>" + inside + "</xs:extension></xs:complexContent></xs:complexType>";
}

// Each case pairs a schema body with its expected verdict: nullptr expects the body to compile,
// any other text is a piece of the refusal message expected. Accepted bodies add no particle or
// only empty ones, such as an empty sequence, an empty all, or a group that occurs no times.
// Refused ones add a particle or mixed content.
TEST(XsdSimpleContentExtension, CompileVerdicts) {
    // The simplest accepted extension, which adds only an untyped attribute b. Many cases reuse it
    // as the middle link of a chain.
    const std::string d = extension("D", "B", "<xs:attribute name='b'/>");
    // Order in a body matters for some cases: "d + kBase" and the backwards chain put the derived
    // type before its base, so resolution cannot depend on reading order.
    std::vector<xsdtest::compile_case> cases = {
        {"adds an attribute", kBase + d, nullptr},
        {"adds nothing at all", kBase + extension("D", "B", ""), nullptr},
        {"an empty sequence", kBase + extension("D", "B", "<xs:sequence/>"), nullptr},
        {"an empty all group", kBase + extension("D", "B", "<xs:all/>"), nullptr},
        {"a group that occurs no times",
         kBase + extension("D", "B", "<xs:sequence minOccurs='0' maxOccurs='0'><xs:element name='c'/></xs:sequence>"),
         nullptr},
        {"mixed='false' said", kBase + extension("D", "B", "", " mixed='false'"), nullptr},
        {"the base read after the extension", d + kBase, nullptr},
        {"an attribute group and a wildcard",
         kBase + "<xs:attributeGroup name='g'><xs:attribute name='g1'/></xs:attributeGroup>" +
             extension("D", "B", "<xs:attributeGroup ref='g'/><xs:anyAttribute namespace='##local'/>"),
         nullptr},
        {"a chain of two", kBase + d + extension("D2", "D", "<xs:attribute name='c'/>"), nullptr},
        {"a simple-content restriction of the extension with a facet",
         kBase + d +
             "<xs:complexType name='R'><xs:simpleContent><xs:restriction base='D'><xs:maxExclusive value='10'/>"
             "</xs:restriction></xs:simpleContent></xs:complexType>",
         nullptr},
        {"a simple-content extension of the extension",
         kBase + d + "<xs:complexType name='E'><xs:simpleContent><xs:extension base='D'><xs:attribute name='e'/>"
                     "</xs:extension></xs:simpleContent></xs:complexType>",
         nullptr},
        {"a default value of the simple type", kBase + d + "<xs:element name='f' type='D' default='12'/>", nullptr},
        {"an extension of xs:anyType's content stays as it was",
         extension("D", "B", "") + "<xs:complexType name='B'><xs:complexContent><xs:extension base='xs:anyType'/>"
                                   "</xs:complexContent></xs:complexType>",
         nullptr},
        // Refused: simple content has no particle to add to.
        {"adds a sequence", kBase + extension("D", "B", "<xs:sequence><xs:element name='c'/></xs:sequence>"),
         "derivation-ok"},
        {"adds a group reference",
         kBase + "<xs:group name='g'><xs:choice><xs:element name='c'/></xs:choice></xs:group>" +
             extension("D", "B", "<xs:group ref='g'/>"),
         "derivation-ok"},
        {"mixed on the type", kBase + extension("D", "B", "", " mixed='true'"), "derivation-ok"},
        {"mixed on the complex content", kBase + extension("D", "B", "", "", " mixed='true'"), "derivation-ok"},
        {"a chain that adds a particle",
         kBase + d + extension("D2", "D", "<xs:choice><xs:element name='c'/></xs:choice>"),
         "extends 'D', which has simple content, with element content"},
        {"a chain that says mixed", kBase + d + extension("D2", "D", "", " mixed='true'"),
         "extends 'D', which has simple content, with mixed content"},
        {"a chain read backwards that adds a particle",
         extension("D2", "D", "<xs:sequence><xs:element name='c'/></xs:sequence>") + d + kBase,
         "extends 'D', which has simple content, with element content"},
        {"a complex-content restriction of the extension",
         kBase + d + "<xs:complexType name='R'><xs:complexContent><xs:restriction base='D'/></xs:complexContent>"
                     "</xs:complexType>",
         "which has simple content, with complex content"},
        {"a restriction facet the simple type does not take",
         kBase + d + "<xs:complexType name='R'><xs:simpleContent><xs:restriction base='D'><xs:maxLength value='5'/>"
                     "</xs:restriction></xs:simpleContent></xs:complexType>",
         "maxLength"},
        {"a restriction's simple type not derived from the content's",
         kBase + d + "<xs:complexType name='R'><xs:simpleContent><xs:restriction base='D'><xs:simpleType>"
                     "<xs:restriction base='xs:string'/></xs:simpleType></xs:restriction></xs:simpleContent>"
                     "</xs:complexType>",
         "does not derive from the content type of its base 'D'"},
        {"a fixed value that is not of the simple type", kBase + d + "<xs:element name='f' type='D' fixed='abc'/>",
         "fixed value 'abc'"},
    };
    // The whole case list runs under each version, so every verdict must hold in both.
    for (const char* version : kVersions) {
        SCOPED_TRACE(version);
        // The version text goes straight to the helper, which applies it to each case's schema.
        xsdtest::expect_compile_verdicts(cases, version);
    }
}

// One instance document checked against an already compiled schema.
struct instance_case {
    const char* what;
    const char* instance;
    // The value quorvel_xsd_validate is expected to return: 1 for a valid instance, 0 for an
    // invalid one.
    int verdict;
    const char* message;  // a piece of the first message, or nullptr
};

// Parses, validates and frees each instance in turn against the same compiled schema. An ASSERT
// failure on a parse returns from this helper, so the remaining cases of that list are skipped.
void expect_instances(quorvel_xsd* x, const std::vector<instance_case>& cases) {
    for (const instance_case& c : cases) {
        SCOPED_TRACE(c.what);
        quorvel_document* doc = quorvel_parse_string(c.instance, std::strlen(c.instance), nullptr);
        ASSERT_NE(doc, nullptr) << c.instance;
        EXPECT_EQ(quorvel_xsd_validate(x, doc), c.verdict) << c.instance;
        if (c.message) {
            // With no error recorded, an empty string stands in so that strstr reports a miss
            // instead of reading a null pointer.
            const char* m = quorvel_xsd_error_count(x) ? quorvel_xsd_error_at(x, 0) : "";
            EXPECT_NE(std::strstr(m, c.message), nullptr) << m;
        }
        // Reached even when the verdict or message check fails, because EXPECT does not leave the
        // loop, so no document is leaked.
        quorvel_document_free(doc);
    }
}

// The chain in a target namespace, each type written before its base: D2
// extends D extends B (D with an empty sequence), R restricts D2's simple
// content, E extends it with simple content.
const std::string kChain =
    "<xs:complexType name='D2'><xs:complexContent><xs:extension base='t:D'><xs:attribute name='c' type='xs:boolean'/>"
    "</xs:extension></xs:complexContent></xs:complexType>"
    "<xs:complexType name='D'><xs:complexContent><xs:extension base='t:B'><xs:sequence/>"
    "<xs:attribute name='b' use='required'/></xs:extension></xs:complexContent></xs:complexType>"
    "<xs:complexType name='R'><xs:simpleContent><xs:restriction base='t:D2'><xs:maxExclusive value='10'/>"
    "<xs:attribute name='c' use='prohibited'/></xs:restriction></xs:simpleContent></xs:complexType>"
    "<xs:complexType name='E'><xs:simpleContent><xs:extension base='t:D2'><xs:attribute name='e'/></xs:extension>"
    "</xs:simpleContent></xs:complexType>"
    "<xs:simpleType name='Small'><xs:restriction base='xs:int'><xs:maxInclusive value='100'/></xs:restriction>"
    "</xs:simpleType>"
    "<xs:complexType name='B'><xs:simpleContent><xs:extension base='t:Small'><xs:attribute name='a' type='xs:int'/>"
    "</xs:extension></xs:simpleContent></xs:complexType>"
    "<xs:element name='d2' type='t:D2'/><xs:element name='r' type='t:R'/><xs:element name='e' type='t:E'/>"
    "<xs:element name='b' type='t:B'/><xs:element name='f' type='t:D' fixed='7'/>";

// Compiles kChain in urn:t with qualified local elements, so every instance element and the
// xsi:type values use the t prefix or the default namespace.
TEST(XsdSimpleContentExtension, InstancesHaveTheBaseSimpleContentAndAllAttributes) {
// Text placed after each instance's root name: the default namespace and prefix t both map to
// urn:t, and xsi is declared for the xsi:type cases. It is undefined right after the list.
#define T " xmlns='urn:t' xmlns:t='urn:t' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'"
    // Worked cases: "+07" is valid against fixed='7' because the int value, not the text, is
    // compared. An empty f takes the fixed value. An empty d2 fails because empty text is not an
    // int. xsi:type to R rejects 50 because R's maxExclusive is 10, below Small's 100.
    const std::vector<instance_case> cases = {
        {"every attribute of the chain", "<d2" T " a='1' b='x' c='true'>5</d2>", 1, nullptr},
        {"the base type's bound", "<d2" T " b='x'>100</d2>", 1, nullptr},
        {"white space around the value", "<d2" T " b='x'>  42 </d2>", 1, nullptr},
        {"past the base type's bound", "<d2" T " b='x'>101</d2>", 0, "101"},
        {"not an int", "<d2" T " b='x'>x</d2>", 0, "'x'"},
        {"empty", "<d2" T " b='x'/>", 0, nullptr},
        {"a child element", "<d2" T " b='x'><d2/></d2>", 0, "child elements are not allowed in simple content"},
        {"a required attribute of the middle type missing", "<d2" T " a='1' c='true'>5</d2>", 0, "'b'"},
        {"an attribute of the base's type not of its value", "<d2" T " a='z' b='x'>5</d2>", 0, "'a'"},
        {"an undeclared attribute", "<d2" T " b='x' z='1'>5</d2>", 0, "'z'"},
        {"the restriction's facet", "<r" T " b='x'>9</r>", 1, nullptr},
        {"past the restriction's facet", "<r" T " b='x'>10</r>", 0, "10"},
        {"an attribute the restriction prohibits", "<r" T " b='x' c='true'>9</r>", 0, "'c'"},
        {"a simple-content extension of the chain", "<e" T " b='x' e='1'>50</e>", 1, nullptr},
        {"its value", "<e" T " b='x' e='1'>x</e>", 0, "'x'"},
        {"xsi:type to the extension", "<b" T " xsi:type='t:D' b='1' a='2'>5</b>", 1, nullptr},
        {"xsi:type to the end of the chain", "<b" T " xsi:type='t:D2' b='1' c='0'>5</b>", 1, nullptr},
        {"xsi:type with an attribute of the derived type missing", "<b" T " xsi:type='t:D'>5</b>", 0, "'b'"},
        {"xsi:type to the restriction", "<b" T " xsi:type='t:R' b='1'>50</b>", 0, "50"},
        {"the fixed value", "<f" T " b='1'>7</f>", 1, nullptr},
        {"the fixed value written as another int", "<f" T " b='1'>+07</f>", 1, nullptr},
        {"another value than the fixed one", "<f" T " b='1'>8</f>", 0, nullptr},
        {"the fixed value taken when empty", "<f" T " b='1'/>", 1, nullptr},
    };
#undef T
    for (const char* version : kVersions) {
        SCOPED_TRACE(version);
        // Starts at 99 so a compile that never sets the status cannot pass as 0.
        int status = 99;
        auto x = xsdtest::compile(
            xsdtest::schema(kChain, std::string("xmlns:t='urn:t' targetNamespace='urn:t' elementFormDefault='qualified' ") +
                                        version),
            &status);
        // A failed compile prints the compiler's message and skips this version's instances.
        ASSERT_EQ(status, 0) << quorvel_xsd_error(x.get());
        expect_instances(x.get(), cases);
    }
}

// The base with simple content in another document: included (same
// namespace) or imported (another namespace, its simple type there too).
TEST(XsdSimpleContentExtension, BaseInAnotherDocument) {
    // One folder serves every row: base.xsd and other.xsd are written once, and main.xsd is
    // rewritten for each row.
    xsdtest::temp_folder dir("simple-content-extension");
    dir.write("base.xsd", xsdtest::schema(kBase));
    // urn:o's simple type S caps at 9 rather than 100. The value 12 therefore shows that the
    // imported B's own simple type is used, not the one in base.xsd.
    dir.write("other.xsd",
              xsdtest::schema("<xs:simpleType name='S'><xs:restriction base='xs:int'><xs:maxInclusive value='9'/>"
                              "</xs:restriction></xs:simpleType><xs:complexType name='B'><xs:simpleContent>"
                              "<xs:extension base='o:S'><xs:attribute name='a'/></xs:extension></xs:simpleContent>"
                              "</xs:complexType>",
                              "targetNamespace='urn:o' xmlns:o='urn:o'"));
    // A row either compiles and runs its instance cases, or, when refusal is set, must fail with
    // that text, and its cases are never run.
    struct {
        const char* what;
        std::string schema;
        const char* refusal;  // nullptr: compiles
        std::vector<instance_case> cases;
    } rows[] = {
        {"included",
         xsdtest::schema("<xs:include schemaLocation='base.xsd'/>" + extension("D", "B", "<xs:attribute name='b'/>") +
                         "<xs:element name='d' type='D'/>"),
         nullptr,
         {{"valid", "<d a='1' b='2'>100</d>", 1, nullptr},
          {"past the bound", "<d>101</d>", 0, "101"},
          {"a child", "<d><c/></d>", 0, "child elements are not allowed in simple content"},
          {"an undeclared attribute", "<d c='1'>5</d>", 0, "'c'"}}},
        {"imported",
         xsdtest::schema("<xs:import namespace='urn:o' schemaLocation='other.xsd'/>" +
                             extension("D", "o:B", "<xs:attribute name='b'/>") + "<xs:element name='d' type='D'/>",
                         "xmlns:o='urn:o'"),
         nullptr,
         {{"valid", "<d a='1' b='2'>9</d>", 1, nullptr},
          {"past the imported simple type's bound", "<d>12</d>", 0, "12"},
          {"not an int", "<d b='2'>x</d>", 0, "'x'"}}},
        {"imported, adding a particle",
         xsdtest::schema("<xs:import namespace='urn:o' schemaLocation='other.xsd'/>" +
                             extension("D", "o:B", "<xs:sequence><xs:element name='c'/></xs:sequence>"),
                         "xmlns:o='urn:o'"),
         "extends 'o:B', which has simple content, with element content",
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        int status = 99;
        // dir.write returns the written file's path, which is compiled at once, so imports and
        // includes resolve against the same folder.
        xsdtest::handle x(quorvel_xsd_compile_file(dir.write("main.xsd", row.schema).c_str(), &status));
        // A handle is required even for refused rows, because their error text is read from it.
        ASSERT_NE(x, nullptr);
        // In a refused row, status must be non-zero and the first error must contain the expected
        // text.
        if (row.refusal) {
            EXPECT_NE(status, 0);
            const char* m = xsdtest::error_text(x.get());
            // error_text may return null; both the search and the failure output fall back to an
            // empty string.
            EXPECT_NE(std::strstr(m ? m : "", row.refusal), nullptr) << (m ? m : "");
            // A refused row has no compiled types to validate against.
            continue;
        }
        // Accepted rows must compile with status 0 before any instance is checked.
        ASSERT_EQ(status, 0) << quorvel_xsd_error(x.get());
        expect_instances(x.get(), row.cases);
    }
}

// A long chain of extensions adding nothing but an attribute at either
// end, written from the last type to the first: each takes the simple
// content of the first.
TEST(XsdSimpleContentExtension, LongChainWrittenBackwards) {
    // Builds D1 to D399: D1 extends B, and each Di extends D(i-1), so the chain is 399 extensions
    // deep over B.
    constexpr int kTypes = 400;
    std::string body;
    // Goes from i = 399 down to 1, so each type is written before its base and B comes last. Only
    // D1 adds attribute a1 and only D399 adds a399; every type between them adds nothing.
    for (int i = kTypes - 1; i > 0; i--)
        body += extension("D" + std::to_string(i), i == 1 ? "B" : "D" + std::to_string(i - 1),
                          i == 1 || i == kTypes - 1 ? "<xs:attribute name='a" + std::to_string(i) + "'/>" : "");
    // The only element uses D399, so a valid instance needs the simple content taken through all
    // 399 links.
    body += kBase + "<xs:element name='d' type='D" + std::to_string(kTypes - 1) + "'/>";
    int status = 99;
    // Compiled from a string, with the helper's default schema attributes and no version text.
    auto x = xsdtest::compile(xsdtest::schema(body), &status);
    ASSERT_EQ(status, 0) << quorvel_xsd_error(x.get());
    // Value 77 with a, a1 and a399 passes only if B's content and attribute a and the attributes
    // from both ends reach D399. The value 101 fails on Small's maxInclusive of 100, and a child
    // element is refused as simple content.
    expect_instances(x.get(), {
                                  {"the first and last attributes", "<d a='1' a1='x' a399='y'>77</d>", 1, nullptr},
                                  {"the base's bound", "<d>101</d>", 0, "101"},
                                  {"a child", "<d><d/></d>", 0, nullptr},
                              });
}

}  // namespace
