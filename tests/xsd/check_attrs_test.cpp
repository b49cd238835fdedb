// Attribute values and ids of schema elements: each value read as its
// attribute's type reads it, ids unique within one schema document. Whole
// compilations, so the check is seen where the driver runs it.
#include <gtest/gtest.h>

#include <string>

#include "xsd/xsd_support.h"

namespace {

using xsdtest::compile;
using xsdtest::schema;

// One schema compilation to try. body and root_attrs are handed to xsdtest::schema to build the
// schema text, and message is the full error text the compilation must report.
struct value_case {
    const char* body;
    // The tables pass "" rather than nullptr when the root needs no extra attributes. message must
    // never be null either, since expect_cases dereferences it to tell a passing case from a
    // failing one.
    const char* root_attrs;
    const char* message;  // "" when the schema compiles
};

// Compiles each case in turn. A case with an empty message must compile with status 0. Any other
// case must fail, and its error text must match message exactly.
void expect_cases(const value_case* cases, size_t n) {
    for (size_t i = 0; i < n; i++) {
        const value_case& c = cases[i];
        // status starts at 99, not 0, so a compile that never writes status cannot pass as a
        // success.
        int status = 99;
        auto x = compile(schema(c.body, c.root_attrs), &status);
        // A handle is needed even when compilation fails, because the error text is read from it.
        // A fatal failure here returns from this helper only, so the later cases of the same table
        // are skipped but the calling test goes on.
        ASSERT_NE(x, nullptr);
        // m may be null. Every use below swaps in "", so neither the stream nor EXPECT_STREQ is
        // handed a null pointer.
        const char* m = xsdtest::error_text(x.get());
        // An empty message means the case must compile. The error text then only appears in the
        // failure output, to show why it did not.
        if (!*c.message) {
            EXPECT_EQ(status, 0) << c.body << " -> " << (m ? m : "");
        } else {
            EXPECT_NE(status, 0) << c.body;
            // This is an exact comparison of the whole message, including the schema element's
            // name, the value and the attribute. The chain tests only search for a substring.
            EXPECT_STREQ(m ? m : "", c.message) << c.body;
        }
    }
}

// Each row puts one attribute value on one schema element. Rows that compile show white space
// being collapsed and the spellings that are accepted. Failing rows pin the message: name=' a '
// compiles once collapsed to 'a', while '1a' fails because a name cannot begin with a digit. A
// QName's prefix only counts where an xmlns binding is in scope at that point in the document.
TEST(XsdCheckAttributeValues, ValuesReadAsTheirTypes) {
    // The array is static const, so the table is built once, and its size is taken from the array
    // itself below.
    static const value_case cases[] = {
        // Names: white space collapses, but a name is one NCName.
        {"<xs:element name=' a '/>", "", ""},
        {"<xs:element name='1a'/>", "", "xs:element: '1a' is not a valid value of 'name'"},
        {"<xs:element name='a:b'/>", "", "xs:element: 'a:b' is not a valid value of 'name'"},
        {"<xs:simpleType name=''><xs:restriction base='xs:string'/></xs:simpleType>", "",
         "xs:simpleType: '' is not a valid value of 'name'"},
        {"<xs:element name='e'><xs:complexType><xs:sequence/></xs:complexType>"
         "<xs:key name='1k'><xs:selector xpath='.'/><xs:field xpath='@a'/></xs:key></xs:element>",
         "", "xs:key: '1k' is not a valid value of 'name'"},
        // QNames: the prefix must be bound where the value is written.
        {"<xs:element name='e' type=' xs:string '/>", "", ""},
        {"<xs:element name='e' type='q:t' xmlns:q='urn:q'/><xs:simpleType name='t'>"
         "<xs:restriction base='xs:string'/></xs:simpleType>", "targetNamespace='urn:q'", ""},
        {"<xs:element name='e' type='u:t'/>", "",
         "xs:element: the value 'u:t' of 'type' is not a QName with a declared prefix"},
        // A prefix declared inside the document binds only below that point.
        {"<xs:complexType name='t' xmlns:q='urn:q'><xs:sequence><xs:element name='a' type='q:x'/></xs:sequence>"
         "</xs:complexType><xs:element name='b' type='xs:int'/><xs:simpleType name='x'>"
         "<xs:restriction base='xs:int'/></xs:simpleType>", "targetNamespace='urn:q'", ""},
        {"<xs:complexType name='t' xmlns:q='urn:q'><xs:sequence><xs:element name='a' type='q:x'/></xs:sequence>"
         "</xs:complexType><xs:element name='b' type='q:x'/>", "",
         "xs:element: the value 'q:x' of 'type' is not a QName with a declared prefix"},
        {"<xs:element name='b' type='q:x'/><xs:complexType name='t' xmlns:q='urn:q'><xs:sequence>"
         "<xs:element name='a' type='q:x'/></xs:sequence></xs:complexType>", "",
         "xs:element: the value 'q:x' of 'type' is not a QName with a declared prefix"},
        {"<xs:attribute name='a' type=':_'/>", "",
         "xs:attribute: the value ':_' of 'type' is not a QName with a declared prefix"},
        {"<xs:simpleType name='u'><xs:union memberTypes='xs:int  xs:date'/></xs:simpleType>", "", ""},
        {"<xs:simpleType name='u'><xs:union memberTypes='xs:int u:date'/></xs:simpleType>", "",
         "xs:union: the value 'xs:int u:date' of 'memberTypes' is not a QName with a declared prefix"},
        {"<xs:simpleType name='l'><xs:list itemType=''/></xs:simpleType>", "",
         "xs:list: the value '' of 'itemType' is not a QName with a declared prefix"},
        // Booleans: the four spellings, in lower case.
        {"<xs:element name='e' nillable='1' abstract='false'/>", "", ""},
        {"<xs:element name='e' nillable='True'/>", "", "xs:element: 'True' is not a valid value of 'nillable'"},
        {"<xs:complexType name='t' mixed='-1'/>", "", "xs:complexType: '-1' is not a valid value of 'mixed'"},
        {"<xs:simpleType name='s'><xs:restriction base='xs:string'><xs:maxLength value='2' fixed='yes'/>"
         "</xs:restriction></xs:simpleType>", "", "xs:maxLength: 'yes' is not a valid value of 'fixed'"},
        // Word sets: one word, or #all or a list of the element's words.
        {"<xs:element name='e' block=' restriction  substitution ' final=''/>", "", ""},
        {"<xs:element name='e' block='#all'/>", "blockDefault='#all' finalDefault='list union'", ""},
        {"<xs:element name='e' block='#all extension'/>", "",
         "xs:element: '#all extension' is not a valid value of 'block'"},
        {"<xs:element name='e' final='substitution'/>", "",
         "xs:element: 'substitution' is not a valid value of 'final'"},
        {"<xs:complexType name='t' block='substitution'/>", "",
         "xs:complexType: 'substitution' is not a valid value of 'block'"},
        {"<xs:simpleType name='s' final='list extension'><xs:restriction base='xs:string'/></xs:simpleType>", "",
         ""},
        {"<xs:simpleType name='s' final='substitution'><xs:restriction base='xs:string'/></xs:simpleType>", "",
         "xs:simpleType: 'substitution' is not a valid value of 'final'"},
        {"", "finalDefault='substitution'", "xs:schema: 'substitution' is not a valid value of 'finalDefault'"},
        {"", "elementFormDefault='Qualified'",
         "xs:schema: 'Qualified' is not a valid value of 'elementFormDefault'"},
        {"<xs:complexType name='t'><xs:attribute name='a' use='fixed'/></xs:complexType>", "",
         "xs:attribute: 'fixed' is not a valid value of 'use'"},
        {"<xs:complexType name='t'><xs:attribute name='a' form=''/></xs:complexType>", "",
         "xs:attribute: '' is not a valid value of 'form'"},
        {"<xs:complexType name='t'><xs:anyAttribute processContents='none'/></xs:complexType>", "",
         "xs:anyAttribute: 'none' is not a valid value of 'processContents'"},
        // Wildcard namespaces: ##any or ##other alone, else URIs and the
        // two keywords of a list.
        {"<xs:complexType name='t'><xs:sequence><xs:any namespace='##local ##targetNamespace urn:a'/>"
         "</xs:sequence><xs:anyAttribute namespace=' ##other '/></xs:complexType>", "", ""},
        {"<xs:complexType name='t'><xs:sequence><xs:any namespace='##any ##local'/></xs:sequence></xs:complexType>",
         "", "xs:any: '##any ##local' is not a valid value of 'namespace'"},
        {"<xs:complexType name='t'><xs:anyAttribute namespace='##all'/></xs:complexType>", "",
         "xs:anyAttribute: '##all' is not a valid value of 'namespace'"},
        // URIs.
        {"<xs:import namespace='urn:other'/>", "targetNamespace='urn:this'", ""},
        {"<xs:annotation><xs:documentation source='http://a/b' xml:lang='en-GB'/></xs:annotation>", "", ""},
        {"<xs:annotation><xs:documentation xml:lang=' '/></xs:annotation>", "",
         "xs:documentation: the value ' ' of 'xml:lang' is not a language tag"},
    };
    // sizeof cases / sizeof *cases counts the rows. A new row therefore needs no other change, and
    // every row is checked in table order.
    expect_cases(cases, sizeof cases / sizeof *cases);
}

// An id must be a single name: '' and 'a:b' are rejected. Ids are collapsed before they are
// compared, so ' x' clashes with 'x'. The schema root's own id takes part, so id='s' on the root
// and on an element clashes. Ids on elements inside xs:appinfo are left out of both checks.
TEST(XsdCheckAttributeValues, IdsAreNamesUsedOnce) {
    // The element inside appinfo also carries name='1', which would fail the name check outside
    // appinfo. It compiles here because appinfo content is not read as schema.
    static const value_case cases[] = {
        {"<xs:element name='a' id=' a1 '/><xs:element name='b' id='b1'/>", "id='s'", ""},
        {"<xs:attributeGroup name='g' id=''/>", "", "xs:attributeGroup: the id '' is not a name"},
        {"<xs:element name='a' id='a:b'/>", "", "xs:element: the id 'a:b' is not a name"},
        {"<xs:attributeGroup name='g' id='x'/><xs:attributeGroup name='h' id=' x'/>", "",
         "xs:attributeGroup: the id 'x' is used twice in one schema document"},
        {"<xs:element name='e'><xs:complexType><xs:simpleContent id='x'><xs:extension id='x' base='xs:int'/>"
         "</xs:simpleContent></xs:complexType></xs:element>", "",
         "xs:extension: the id 'x' is used twice in one schema document"},
        {"<xs:element name='a' id='s'/>", "id='s'", "xs:element: the id 's' is used twice in one schema document"},
        // What appinfo holds belongs to applications: ids there are theirs.
        {"<xs:annotation id='n'><xs:appinfo><xs:element id='n' name='1'/></xs:appinfo></xs:annotation>", "", ""},
    };
    // Same counting as the previous table. Each row is a whole, separate compilation, so ids never
    // carry over from one row to the next.
    expect_cases(cases, sizeof cases / sizeof *cases);
}

// Each document of a compilation has its own ids: the same id in an
// included document is no clash, a clash inside it is.
TEST(XsdCheckAttributeValues, IdsPerDocument) {
    // All four files go into one folder, because ok.xsd and main.xsd include the others by
    // relative schemaLocation. Every file is written before either compile runs.
    xsdtest::temp_folder dir("attr-ids");
    dir.write("inc.xsd", schema("<xs:element name='b' id='x'/>"));
    dir.write("bad.xsd", schema("<xs:element name='b' id='y'/><xs:element name='c' id='y'/>"));
    // ok.xsd and inc.xsd both use id 'x'. That is no clash, because each schema document keeps its
    // own ids.
    std::string ok = dir.write("ok.xsd", schema("<xs:include schemaLocation='inc.xsd'/><xs:element name='a' id='x'/>"));
    // main.xsd has no ids of its own. Any clash it reports must come from the document it
    // includes.
    std::string bad = dir.write("main.xsd", schema("<xs:include schemaLocation='bad.xsd'/>"));
    // status is shared by both compiles. The second compile's result replaces the first before it
    // is checked.
    int status = 99;
    xsdtest::handle a(quorvel_xsd_compile_file(ok.c_str(), &status));
    EXPECT_EQ(status, 0) << xsdtest::error_text(a.get());
    xsdtest::handle b(quorvel_xsd_compile_file(bad.c_str(), &status));
    EXPECT_NE(status, 0);
    // The message names the clashing element of bad.xsd, not the include in main.xsd. This shows
    // the check ran on the included document itself.
    EXPECT_STREQ(xsdtest::error_text(b.get()), "xs:element: the id 'y' is used twice in one schema document");
}

// Rules that tie an attribute to its element's place or to the attributes
// beside it.
TEST(XsdCheckAttributeValues, PlacementRules) {
    // A base type whose element and attribute wildcards admit any namespace. It gives a
    // restriction something that a declaration with its own targetNamespace can restrict.
    const std::string base = "<xs:complexType name='b'><xs:sequence><xs:any namespace='##any'/></xs:sequence>"
                             "<xs:anyAttribute namespace='##any'/></xs:complexType>";
    // The opening of element r with one child i, left unclosed. Each row appends its identity
    // constraints and then closes it with </xs:element>.
    const std::string keyed = "<xs:element name='r'><xs:complexType><xs:sequence><xs:element name='i'/>"
                              "</xs:sequence></xs:complexType>";
    // A complete selector and field, shared by the rows. Rows that define a constraint need them,
    // and rows that use ref show that they are rejected there.
    const std::string sel = "<xs:selector xpath='i'/><xs:field xpath='@n'/>";
    // The rows are std::string triples because several are built by concatenating base, keyed and
    // sel. A table of const char* could not hold those results, so each row is converted below.
    const std::string cases[][3] = {
        {"", "targetNamespace=''", "xs:schema: the targetNamespace must not be empty; leave it out for none"},
        {"<xs:notation name='n' system='viewer'/><xs:notation name='p' public='image/png'/>", "", ""},
        {"<xs:notation name='n'/>", "", "xs:notation: 'n' needs a 'public' or a 'system' identifier"},
        {"<xs:complexType name='t'><xs:all minOccurs='0' maxOccurs='0'><xs:element name='a'/></xs:all>"
         "</xs:complexType>", "", ""},
        {"<xs:complexType name='t'><xs:all maxOccurs='2'><xs:element name='a'/></xs:all></xs:complexType>", "",
         "cos-all-limited: xs:all must have minOccurs 0 or 1 and maxOccurs 0 or 1"},
        {"<xs:group name='g'><xs:choice maxOccurs='2'><xs:element name='a'/></xs:choice></xs:group>", "",
         "s4s-att-not-allowed: xs:choice directly in a named xs:group cannot carry minOccurs or maxOccurs"},
        {"<xs:group name='g'><xs:sequence><xs:choice minOccurs='0' maxOccurs='2'><xs:element name='a'/></xs:choice>"
         "</xs:sequence></xs:group><xs:complexType name='t'><xs:group ref='g' minOccurs='0'/></xs:complexType>",
         "", ""},
        // A declaration in another namespace restricts a wildcard of its
        // base; an extension has nothing to restrict.
        {base + "<xs:complexType name='r'><xs:complexContent><xs:restriction base='b'><xs:sequence>"
                "<xs:element name='c' targetNamespace='urn:o'/></xs:sequence>"
                "<xs:attribute name='a' targetNamespace='urn:o'/></xs:restriction></xs:complexContent>"
                "</xs:complexType>", "", ""},
        {base + "<xs:complexType name='r'><xs:complexContent><xs:extension base='b'><xs:sequence>"
                "<xs:element name='c' targetNamespace='urn:o'/></xs:sequence></xs:extension></xs:complexContent>"
                "</xs:complexType>", "",
         "xs:element: a declaration in namespace 'urn:o' needs a complex type restriction around it"},
        {"<xs:complexType name='r'><xs:complexContent><xs:restriction base='xs:anyType'>"
         "<xs:attribute name='a' targetNamespace='urn:o'/></xs:restriction></xs:complexContent>"
         "</xs:complexType>", "",
         "xs:attribute: a declaration in namespace 'urn:o' needs a complex type restriction around it"},
        {"<xs:complexType name='t'><xs:attribute name='a' targetNamespace='urn:t'/></xs:complexType>",
         "targetNamespace='urn:t'", ""},
        {"<xs:complexType name='t'><xs:attribute name='a' form='qualified' targetNamespace='urn:t'/>"
         "</xs:complexType>", "targetNamespace='urn:t'",
         "xs:attribute: 'form' and 'targetNamespace' cannot stand together"},
        // Wildcards: one namespace constraint, and excluded names it admits.
        {"<xs:complexType name='t'><xs:anyAttribute namespace='##other' notNamespace='urn:a'/></xs:complexType>",
         "", "xs:anyAttribute: 'namespace' and 'notNamespace' cannot stand together"},
        {"<xs:complexType name='t'><xs:sequence><xs:any namespace='urn:q' notQName='q:a ##defined' xmlns:q='urn:q'/>"
         "</xs:sequence><xs:anyAttribute notNamespace='urn:x' notQName='xml:space'/></xs:complexType>", "version='1.1'", ""},
        {"<xs:complexType name='t'><xs:anyAttribute namespace='##local' notQName='xml:space'/></xs:complexType>",
         "", "xs:anyAttribute: a name of notQName 'xml:space' is in a namespace the wildcard does not admit"},
        {"<xs:complexType name='t'><xs:anyAttribute notNamespace='##targetNamespace' notQName='cpu'/>"
         "</xs:complexType>", "",
         "xs:anyAttribute: a name of notQName 'cpu' is in a namespace the wildcard does not admit"},
        // Identity constraints: a name or a reference to one of their kind.
        {keyed + "<xs:unique ref='u'/></xs:element><xs:element name='s'><xs:complexType/><xs:unique name='u'>" +
             sel + "</xs:unique></xs:element>", "", ""},
        {keyed + "<xs:key/></xs:element>", "", "s4s-elt-must-match: xs:key must contain xs:selector"},
        {keyed + "<xs:key name='k' ref='k'>" + sel + "</xs:key></xs:element>", "",
         "s4s-elt-invalid-content: xs:key cannot hold xs:selector here"},
        {keyed + "<xs:unique name='u'>" + sel + "</xs:unique><xs:key ref='u'/></xs:element>", "",
         "xs:key: ref 'u' names no key declared in the schema"},
        {keyed + "<xs:key name='k'>" + sel + "</xs:key><xs:keyref name='f' refer='k'>" + sel +
             "</xs:keyref><xs:keyref ref='f' refer='k'/></xs:element>", "",
         "xs:keyref: 'ref' and 'refer' cannot stand together"},
        {keyed + "<xs:unique name='u'>" + sel + "</xs:unique><xs:unique ref='u'>" + sel + "</xs:unique></xs:element>",
         "", "s4s-elt-invalid-content: xs:unique cannot hold xs:selector here"},
    };
    // Each row goes through expect_cases as a table of one. A fatal failure in the helper
    // therefore skips only that row, not the rest.
    for (const auto& c : cases) {
        // The c_str pointers stay valid because cases outlives the call, and c_str never returns
        // null. This keeps the non-null rule of value_case.
        const value_case v{c[0].c_str(), c[1].c_str(), c[2].c_str()};
        expect_cases(&v, 1);
    }
}

}  // namespace
