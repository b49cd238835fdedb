// The children of schema elements: which, how many, in what order, no
// text, and where an all group may stand. Each refused document names the
// element at fault; each accepted one must still compile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xsd/xsd_support.h"

namespace {

// One case for run_cases: a fragment placed inside the schema root, and the exact full message it
// must produce, or an empty message when the fragment must compile with status 0.
struct child_case {
    std::string body;     // inside the schema element
    std::string message;  // "" when the schema compiles
};

// Compiles each body after xsdtest::schema wraps it, handing root_attrs along unchanged;
// FullContentModelsCompile passes version='1.1' here. A refused case must match the whole message
// exactly, code prefix included, so any change of wording breaks these cases, unlike the substring
// checks in the facet tests.
void run_cases(const std::vector<child_case>& cases, const std::string& root_attrs = "") {
    for (const child_case& c : cases) {
        // Starting at 99 means a case counts as compiling only when compile writes 0 into status.
        int status = 99;
        auto h = xsdtest::compile(xsdtest::schema(c.body, root_attrs), &status);
        // ASSERT_NE returns from run_cases, so a null handle ends the whole list and the cases
        // after it are not run.
        ASSERT_NE(h, nullptr) << c.body;
        // The error text may be null; both branches below turn null into an empty string before
        // streaming or comparing it.
        const char* m = xsdtest::error_text(h.get());
        if (c.message.empty()) {
            // On an unexpected refusal the message is streamed beside the body, so the failure
            // shows why the schema was refused.
            EXPECT_EQ(status, 0) << c.body << "\n" << (m ? m : "");
        } else {
            EXPECT_NE(status, 0) << c.body;
            EXPECT_EQ(std::string(m ? m : ""), c.message) << c.body;
        }
    }
}

// Each refused body breaks one rule of order or count: a child after one it must precede
// (annotation after complexType, sequence after attribute, include after a declaration), a child
// given twice or joined by a rival (two annotations, list then union, sequence then choice), or a
// required child left out (no variety, no field, no any). The message names the parent that cannot
// hold the child, or the parent and what it must contain. A facet given twice is refused even with
// a pattern between the two copies.
TEST(XsdCheckChildren, OutOfPlaceRepeatedOrMissing) {
    run_cases({
        {"<xs:element name='a'><xs:complexType/><xs:annotation/></xs:element>",
         "s4s-elt-invalid-content: xs:element cannot hold xs:annotation here"},
        {"<xs:simpleType name='t'><xs:annotation/><xs:annotation/><xs:restriction base='xs:string'/></xs:simpleType>",
         "s4s-elt-invalid-content: xs:simpleType cannot hold xs:annotation here"},
        {"<xs:simpleType name='t'><xs:annotation/></xs:simpleType>",
         "s4s-elt-must-match: xs:simpleType must contain xs:list, xs:restriction or xs:union"},
        {"<xs:simpleType name='t'><xs:list itemType='xs:int'/><xs:union memberTypes='xs:int'/></xs:simpleType>",
         "s4s-elt-invalid-content: xs:simpleType cannot hold xs:union here"},
        {"<xs:complexType name='t'><xs:attribute name='x'/><xs:sequence/></xs:complexType>",
         "s4s-elt-invalid-content: xs:complexType cannot hold xs:sequence here"},
        {"<xs:complexType name='t'><xs:sequence/><xs:choice/></xs:complexType>",
         "s4s-elt-invalid-content: xs:complexType cannot hold xs:choice here"},
        {"<xs:complexType name='t'><xs:simpleContent><xs:extension base='xs:int'/></xs:simpleContent>"
         "<xs:attribute name='x'/></xs:complexType>",
         "s4s-elt-invalid-content: xs:complexType cannot hold xs:attribute here"},
        {"<xs:complexType name='t'><xs:simpleContent><xs:restriction base='xs:anyType'><xs:sequence/>"
         "</xs:restriction></xs:simpleContent></xs:complexType>",
         "s4s-elt-invalid-content: xs:restriction cannot hold xs:sequence here"},
        {"<xs:complexType name='t'><xs:complexContent/></xs:complexType>",
         "s4s-elt-must-match: xs:complexContent must contain xs:extension or xs:restriction"},
        {"<xs:element name='a'><xs:key name='k'><xs:selector xpath='b'/></xs:key></xs:element>",
         "s4s-elt-must-match: xs:key must contain xs:field"},
        {"<xs:element name='a'><xs:unique name='k'><xs:field xpath='b'/><xs:selector xpath='.'/></xs:unique>"
         "</xs:element>",
         "s4s-elt-invalid-content: xs:unique cannot hold xs:field here"},
        {"<xs:element name='a'><xs:unique name='u'><xs:selector xpath='b'/><xs:field xpath='c'/></xs:unique>"
         "<xs:complexType/></xs:element>",
         "s4s-elt-invalid-content: xs:element cannot hold xs:complexType here"},
        {"<xs:element name='a'/><xs:include schemaLocation='b.xsd'/>",
         "s4s-elt-invalid-content: xs:schema cannot hold xs:include here"},
        {"<xs:annotation><xs:element name='a'/></xs:annotation>",
         "s4s-elt-invalid-content: xs:annotation cannot hold xs:element here"},
        {"<xs:element name='a'/><xs:complexType name='t'><xs:sequence><xs:element ref='a'><xs:complexType/>"
         "</xs:element></xs:sequence></xs:complexType>",
         "s4s-elt-invalid-content: xs:element cannot hold xs:complexType here"},
        {"<xs:complexType name='t'><xs:openContent mode='suffix'><xs:annotation/></xs:openContent></xs:complexType>",
         "s4s-elt-must-match: xs:openContent must contain xs:any"},
        {"<xs:group name='g'><xs:annotation/></xs:group>",
         "s4s-elt-must-match: xs:group must contain xs:all, xs:choice or xs:sequence"},
        {"<xs:simpleType name='t'><xs:restriction base='xs:string'><xs:length value='1'/><xs:pattern value='a'/>"
         "<xs:length value='1'/></xs:restriction></xs:simpleType>",
         "src-single-facet-value: xs:length is given more than once in one xs:restriction"},
    });
}

// Text is refused whether written plainly or as CDATA, and the message quotes it. A foreign
// element is named with its namespace when it has one and without when it has none; it is accepted
// among a simple type's restriction facets but refused in a complex content restriction. An
// unknown name in the schema namespace draws s4s-elt-invalid instead of an invalid-content
// message.
TEST(XsdCheckChildren, TextForeignAndUnknownElements) {
    run_cases({
        {"<xs:element name='a'>hello</xs:element>", "s4s-elt-character: xs:element cannot hold text ('hello')"},
        {"<xs:annotation><![CDATA[x]]></xs:annotation>", "s4s-elt-character: xs:annotation cannot hold text ('x')"},
        {"<xs:element name='a'><x:note xmlns:x='urn:x'/></xs:element>",
         "s4s-elt-invalid-content: xs:element cannot hold the element 'note' of namespace 'urn:x'"},
        {"<xs:element name='a'><note/></xs:element>",
         "s4s-elt-invalid-content: xs:element cannot hold the element 'note'"},
        // Facets of other namespaces, which version 1.1 leaves to
        // implementations, stand among a simple restriction's facets only.
        {"<xs:simpleType name='t'><xs:restriction base='xs:string'><x:pre xmlns:x='urn:x'/><xs:length value='1'/>"
         "</xs:restriction></xs:simpleType>",
         ""},
        {"<xs:complexType name='t'><xs:complexContent><xs:restriction base='xs:anyType'><x:f xmlns:x='urn:x'/>"
         "</xs:restriction></xs:complexContent></xs:complexType>",
         "s4s-elt-invalid-content: xs:restriction cannot hold the element 'f' of namespace 'urn:x' here"},
        {"<xs:element name='a'><xs:widget/></xs:element>",
         "s4s-elt-invalid: xs:widget is not an element of schema documents"},
        // Appinfo and documentation are opaque: any markup, text, even
        // schema elements out of place.
        {"<xs:annotation><xs:appinfo source='s'>text <x:a xmlns:x='urn:x'><xs:element/></x:a></xs:appinfo>"
         "<xs:documentation xml:lang='en'>Some <b>words</b></xs:documentation></xs:annotation>",
         ""},
        // White space, comments and processing instructions are no content.
        {"<xs:element name='a'>\n  <!-- c --><?pi x?>\t<xs:annotation/>\r\n</xs:element>", ""},
        // An element left to conditional inclusion by version is not
        // judged here.
        {"<xs:simpleType name='t' xmlns:vc='http://www.w3.org/2007/XMLSchema-versioning'>"
         "<xs:restriction base='xs:date'><xs:lastDay value='1' vc:minVersion='5.0'/></xs:restriction></xs:simpleType>",
         ""},
    });
}

// Each body lists a parent's children in the order its content model allows, with optional parts
// present and annotations between them, so a rule too strict about order or count shows here as a
// failure. The bodies use components such as openContent, assert, alternative and assertion, and
// run_cases hands version='1.1' to the root with every case.
TEST(XsdCheckChildren, FullContentModelsCompile) {
    run_cases(
        {
            {"<xs:annotation/><xs:import namespace='urn:o'/><xs:annotation/>"
             "<xs:defaultOpenContent><xs:annotation/><xs:any namespace='##other'/></xs:defaultOpenContent>"
             "<xs:annotation/><xs:element name='a'/><xs:annotation/><xs:attribute name='b'/>"
             "<xs:notation name='n' public='p'/><xs:annotation/>",
             ""},
            {"<xs:attributeGroup name='ag'><xs:attribute name='y'/><xs:anyAttribute/></xs:attributeGroup>"
             "<xs:complexType name='t'><xs:annotation/><xs:openContent mode='suffix'><xs:any/></xs:openContent>"
             "<xs:sequence><xs:annotation/><xs:element name='a'/><xs:choice><xs:any namespace='##other'/>"
             "<xs:sequence/></xs:choice></xs:sequence><xs:attribute name='x'/><xs:attributeGroup ref='ag'/>"
             "<xs:anyAttribute namespace='##other'/><xs:assert test='true()'/></xs:complexType>"
             "<xs:complexType name='n'><xs:openContent mode='none'/></xs:complexType>",
             ""},
            {"<xs:complexType name='s'><xs:simpleContent><xs:restriction base='xs:anyType'><xs:simpleType>"
             "<xs:restriction base='xs:int'/></xs:simpleType><xs:minInclusive value='1'/><xs:enumeration value='1'/>"
             "<xs:enumeration value='2'/><xs:attribute name='x'/><xs:anyAttribute/></xs:restriction>"
             "</xs:simpleContent></xs:complexType>",
             ""},
            {"<xs:element name='e' type='xs:anyType'><xs:annotation/><xs:alternative test='@a' type='xs:int'/>"
             "<xs:alternative type='xs:string'/>"
             "<xs:unique name='u'><xs:selector xpath='a'/><xs:field xpath='b'/><xs:field xpath='c'/></xs:unique>"
             "<xs:key name='k'><xs:annotation/><xs:selector xpath='a'/><xs:field xpath='b'/></xs:key>"
             "<xs:keyref name='r' refer='k'><xs:selector xpath='a'/><xs:field xpath='b'/></xs:keyref></xs:element>",
             ""},
            {"<xs:simpleType name='u'><xs:union><xs:simpleType><xs:restriction base='xs:int'/></xs:simpleType>"
             "<xs:simpleType><xs:list itemType='xs:int'/></xs:simpleType></xs:union></xs:simpleType>"
             "<xs:simpleType name='p'><xs:restriction base='xs:string'><xs:pattern value='a'/><xs:pattern value='b'/>"
             "<xs:assertion test='true()'/><xs:assertion test='true()'/></xs:restriction></xs:simpleType>",
             ""},
        },
        "version='1.1'");
    // A schema document in no namespace is read the same way.
    int status = 99;
    // The same element is tried with its children in both orders; unprefixed names in a document
    // of no namespace must be judged as the prefixed ones are.
    auto h = xsdtest::compile("<schema><element name='a'><annotation/><complexType/></element></schema>", &status);
    EXPECT_EQ(status, 0);
    // status still holds 0 from the first compile, so EXPECT_NE passes only if this compile writes
    // a nonzero status; assigning to h replaces the first handle.
    h = xsdtest::compile("<schema><element name='a'><complexType/><annotation/></element></schema>", &status);
    EXPECT_NE(status, 0);
    // The message spells the parent xs:element although the document uses no prefix.
    EXPECT_STREQ(xsdtest::error_text(h.get()), "s4s-elt-invalid-content: xs:element cannot hold xs:annotation here");
}

// Refusals put xs:all inside xs:sequence or, through a group reference, inside xs:choice; give
// xs:all or a reference to an all group a minOccurs or maxOccurs above 1; put a sequence group, or
// a reference with minOccurs 0, inside xs:all; and give occurrences to a sequence standing
// directly in a named group. Each message names the group or element at fault.
TEST(XsdCheckChildren, WhereAnAllGroupMayStand) {
    // The two named groups, an all group ga and a sequence group gs, are prepended to the cases
    // that refer to them by ref.
    const std::string all_group = "<xs:group name='ga'><xs:all><xs:element name='x'/></xs:all></xs:group>";
    const std::string seq_group = "<xs:group name='gs'><xs:sequence><xs:element name='y'/></xs:sequence></xs:group>";
    // An all-group extension of b, whose base has a one-element sequence, is refused, and so is a
    // sequence extension of an all-group base even though t is written before b. Type m extends b
    // without content, so t extending m meets b's all group with its default minOccurs 1, and its
    // own minOccurs 0 is refused with m named. In the last valid case e has an empty sequence, so
    // b may extend it with an all group, and t may extend b with an all group of the same
    // minOccurs 1.
    run_cases({
        {"<xs:complexType name='t'><xs:sequence><xs:all/></xs:sequence></xs:complexType>",
         "s4s-elt-invalid-content: xs:sequence cannot hold xs:all here"},
        {"<xs:complexType name='t'><xs:all maxOccurs='2'><xs:element name='a'/></xs:all></xs:complexType>",
         "cos-all-limited: xs:all must have minOccurs 0 or 1 and maxOccurs 0 or 1"},
        {"<xs:complexType name='t'><xs:all minOccurs='2' maxOccurs='unbounded'/></xs:complexType>",
         "cos-all-limited: xs:all must have minOccurs 0 or 1 and maxOccurs 0 or 1"},
        {"<xs:group name='g'><xs:sequence minOccurs='0'><xs:element name='a'/></xs:sequence></xs:group>",
         "s4s-att-not-allowed: xs:sequence directly in a named xs:group cannot carry minOccurs or maxOccurs"},
        {all_group + "<xs:complexType name='t'><xs:choice><xs:group ref='ga'/></xs:choice></xs:complexType>",
         "cos-all-limited: the all group 'ga' cannot stand inside xs:choice"},
        {all_group + "<xs:complexType name='t'><xs:group ref='ga' maxOccurs='3'/></xs:complexType>",
         "cos-all-limited: a reference to the all group 'ga' must have minOccurs 0 or 1 and maxOccurs 0 or 1"},
        {seq_group + "<xs:complexType name='t'><xs:all><xs:group ref='gs'/></xs:all></xs:complexType>",
         "cos-all-limited: a group referenced in xs:all must be an xs:all group, not xs:sequence"},
        {all_group + "<xs:complexType name='t'><xs:all><xs:group ref='ga' minOccurs='0'/></xs:all></xs:complexType>",
         "cos-all-limited: a group referenced in xs:all must have minOccurs and maxOccurs 1"},
        // Extension adds the new particle after the base's.
        {"<xs:complexType name='b'><xs:sequence><xs:element name='a'/></xs:sequence></xs:complexType>"
         "<xs:complexType name='t'><xs:complexContent><xs:extension base='b'><xs:all><xs:element name='c'/>"
         "</xs:all></xs:extension></xs:complexContent></xs:complexType>",
         "cos-all-limited: an extension of 'b' cannot join an all group to other content"},
        {"<xs:complexType name='t'><xs:complexContent><xs:extension base='b'><xs:sequence><xs:element name='c'/>"
         "</xs:sequence></xs:extension></xs:complexContent></xs:complexType>"
         "<xs:complexType name='b'><xs:all><xs:element name='a'/></xs:all></xs:complexType>",
         "cos-all-limited: an extension of 'b' cannot join an all group to other content"},
        {"<xs:complexType name='b'><xs:all><xs:element name='a'/></xs:all></xs:complexType>"
         "<xs:complexType name='m'><xs:complexContent><xs:extension base='b'/></xs:complexContent></xs:complexType>"
         "<xs:complexType name='t'><xs:complexContent><xs:extension base='m'><xs:all minOccurs='0'>"
         "<xs:element name='c'/></xs:all></xs:extension></xs:complexContent></xs:complexType>",
         "cos-all-limited: the all group of an extension of 'm' must have the minOccurs of its base's"},
        // Valid placements.
        {all_group + seq_group +
             "<xs:complexType name='t'><xs:group ref='ga' minOccurs='0'/></xs:complexType>"
             "<xs:complexType name='u'><xs:all><xs:element name='a' maxOccurs='4'/><xs:any namespace='##other'/>"
             "<xs:group ref='ga'/></xs:all></xs:complexType>"
             "<xs:complexType name='v'><xs:sequence><xs:group ref='gs' maxOccurs='2'/></xs:sequence></xs:complexType>"
             "<xs:group name='g'><xs:all><xs:element name='a'/></xs:all></xs:group>",
         ""},
        {"<xs:complexType name='e'><xs:sequence/></xs:complexType>"
         "<xs:complexType name='b'><xs:complexContent><xs:extension base='e'><xs:all><xs:element name='a'/>"
         "</xs:all></xs:extension></xs:complexContent></xs:complexType>"
         "<xs:complexType name='t'><xs:complexContent><xs:extension base='b'><xs:all><xs:element name='c'/>"
         "</xs:all></xs:extension></xs:complexContent></xs:complexType>"
         "<xs:complexType name='r'><xs:complexContent><xs:restriction base='b'><xs:all><xs:element name='a'/>"
         "</xs:all></xs:restriction></xs:complexContent></xs:complexType>",
         ""},
    });
}

// A redefinition is read in its new form: a group that was an all group
// and is redefined as a sequence may stand in a sequence, and a redefined
// type extending its old self is not taken for a circle.
TEST(XsdCheckChildren, RedefinitionsAreReadInTheirNewForm) {
    // Both files go into one folder so that the relative schemaLocation 'b.xsd' in main.xsd names
    // the file written here; write returns the path of the file it wrote, which is kept below for
    // main.xsd.
    xsdtest::temp_folder dir("children");
    // In b.xsd, g is an all group and t holds an all group; read in that form, g could not stand
    // inside u's sequence.
    dir.write("b.xsd", xsdtest::schema("<xs:group name='g'><xs:all><xs:element name='a' minOccurs='0'/></xs:all>"
                                       "</xs:group>"
                                       "<xs:complexType name='t'><xs:all><xs:element name='x'/></xs:all></xs:complexType>"));
    // The redefinition turns g into a sequence, which u may then hold inside its sequence, and
    // defines t as an extension of t adding one attribute, which must be read as extending the old
    // t rather than as a cycle.
    std::string main = dir.write(
        "main.xsd",
        xsdtest::schema("<xs:redefine schemaLocation='b.xsd'><xs:group name='g'><xs:sequence>"
                        "<xs:element name='a' minOccurs='0'/></xs:sequence></xs:group>"
                        "<xs:complexType name='t'><xs:complexContent><xs:extension base='t'>"
                        "<xs:attribute name='y'/></xs:extension></xs:complexContent></xs:complexType>"
                        "</xs:redefine><xs:complexType name='u'><xs:sequence><xs:group ref='g'/></xs:sequence>"
                        "</xs:complexType>"));
    int status = 99;
    // main.xsd is compiled from its path, and its redefine reaches b.xsd in the same folder.
    quorvel_xsd* x = quorvel_xsd_compile_file(main.c_str(), &status);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(status, 0) << xsdtest::error_text(x);
    // Freed by hand, as this raw pointer has no handle; when the ASSERT above fails x is null and
    // there is nothing to free.
    quorvel_xsd_free(x);
}

}  // namespace
