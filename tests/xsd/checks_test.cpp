// The checks of a schema document that run before capture: structure,
// references, derivation, included namespaces and unique particle
// attribution, each with its exact message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/core.h"
#include "quorvel.h"
#include "xsd/xsd.h"
#include "support/scratch_dir.h"

namespace {

// Opening of every schema document these checks read, left without its closing '>' so a caller can
// append further attributes, each with a leading space, before closing the tag. Only the xs prefix
// is bound here; a target namespace, other prefixes and version come from those appended
// attributes.
const char kHead[] = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'";

// Selects the one check that run() performs on a parsed document; each call runs exactly one of
// them.
enum class which { structure, refs, derivation, upa, include };

// Parses a schema document and runs one check on it with a fresh handle.
struct checked {
    // The check's return value. The cases expect 0 on a pass and -1 on a failure; the zero default
    // is also what a failed parse leaves.
    int result = 0;
    // Copy of the handle's compile_message, taken before the handle is freed; it stays empty when
    // the check set none.
    std::string message;
};

// Parses the text, gives one check a zeroed handle and returns what the check reported. The
// handle's is_1_1 is set from the root's version attribute, and the root's targetNamespace is
// passed to the UPA and include checks. base_dir reaches only the include check, where nullptr
// stands for a schema compiled from text. When parsing fails, the EXPECT records the failure and
// the caller gets result 0 with an empty message, so its own expectations then report the case
// too.
checked run(which w, const std::string& text, const char* base_dir = nullptr) {
    checked out;
    int status = 0;
    // The parse status is not examined; only a null document stops the run.
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    EXPECT_NE(doc, nullptr) << text;
    if (!doc) return out;
    // Zeroed storage, so compile_message and is_1_1 start cleared. A fresh handle per call keeps
    // one case's message from leaking into the next case's expectation.
    auto* xsd = static_cast<quorvel_xsd*>(quorvel_work_calloc(sizeof(quorvel_xsd)));
    quorvel_element* root = quorvel_document_root(doc);
    const char* tns = quorvel_element_attribute(root, "targetNamespace");
    const char* version = quorvel_element_attribute(root, "version");
    // Only the exact text "1.1" turns on the version 1.1 rules; an absent version or any other
    // value keeps the 1.0 reading. The wildcard-subset and UPA cases below rely on this switch.
    xsd->is_1_1 = version && !strcmp(version, "1.1");  // as the compile driver sets it
    switch (w) {
    case which::structure:
        // Starts at the root; the cases show the check reaching schema elements at any depth,
        // below foreign elements too, but not inside appinfo.
        out.result = xsd_check_structure(xsd, root, 0);
        break;
    case which::refs:
        out.result = xsd_check_refs(xsd, root);
        break;
    case which::derivation:
        out.result = xsd_check_derivation(xsd, root);
        break;
    case which::upa:
        // Each top-level child of the schema is checked in turn, and the loop condition stops at
        // the first non-zero result, so the message kept is the first failing component's.
        for (quorvel_element* k = xsd_first_child_element(root); k && out.result == 0; k = xsd_next_element(k))
            out.result = xsd_upa_check_node(xsd, k, tns, 0);
        break;
    case which::include:
        // The included files are looked up relative to base_dir, and the target namespace read
        // above is the one they are compared with.
        out.result = xsd_check_include_tns_pass(xsd, root, tns, base_dir, 0);
        break;
    }
    // Read before the handle is freed on the next line.
    if (xsd->compile_message) out.message = xsd->compile_message;
    quorvel_xsd_free(xsd);
    quorvel_document_free(doc);
    return out;
}

// One schema body with the message its check must produce.
struct doc_case {
    std::string body;     // inside the schema element
    std::string message;  // "" when the check passes
};

// Wraps each body as kHead + attrs + '>' + body + '</xs:schema>' and runs the chosen check. The
// result and the message are both compared, and on any mismatch the body is printed. attrs must
// begin with a space, for example " targetNamespace='urn:t'".
void run_cases(which w, const std::vector<doc_case>& cases, const std::string& attrs = "") {
    for (const doc_case& c : cases) {
        checked r = run(w, std::string(kHead) + attrs + ">" + c.body + "</xs:schema>");
        // An empty expected message means the check passes with 0; any other expected message
        // requires -1, so every failure must also carry its message.
        EXPECT_EQ(r.result, c.message.empty() ? 0 : -1) << c.body;
        EXPECT_EQ(r.message, c.message) << c.body;
    }
}

// Global and local declarations differ: minOccurs is refused on a global xs:element but passes on
// one inside a sequence. The same name+ref pair gives a "not allowed" message at top level but the
// src-attribute.1 "both 'name' and 'ref'" message deep inside. A non-numeric maxOccurs such as
// 'abc' is read as 1, so minOccurs 2 fails with "(2) exceeds maxOccurs (1)".
TEST(XsdCheckStructure, AttributesNamesAndOccurrences) {
    run_cases(which::structure,
              {
                  {"<xs:element name='a' minOccurs='0'/>",
                   "src-element: The attribute 'minOccurs' is not allowed on xs:element"},
                  {"<xs:complexType name='t'><xs:sequence><xs:element name='a' minOccurs='0'/></xs:sequence>"
                   "</xs:complexType>",
                   ""},
                  {"<xs:attribute name='a' use='required'/>",
                   "src-attribute: The attribute 'use' is not allowed on xs:attribute"},
                  {"<xs:annotation id='x'/>", ""},
                  {"<xs:annotation source='x'/>",
                   "src-annotation: The attribute 'source' is not allowed on xs:annotation"},
                  {"<xs:element name='a' ref='b'/>", "src-element: The attribute 'ref' is not allowed on xs:element"},
                  {"<xs:attribute name='xmlns'/>",
                   "scc-no-xmlns: an attribute declaration must not be named 'xmlns'"},
                  {"<xs:element/>", "src-attribute.1: xs:element requires 'name' or 'ref'"},
                  {"<xs:attribute name=''/>", "src-attribute.1: xs:attribute requires 'name' or 'ref'"},
                  {"<xs:element name='a' default='1' fixed='2'/>",
                   "src-element.1: xs:element cannot carry both 'default' and 'fixed'"},
                  {"<xs:element name='a' default='' fixed='2'/>", ""},
                  {"<xs:element name='a' type='xs:int'><xs:annotation/><xs:complexType/></xs:element>",
                   "src-element.3: xs:element cannot carry both a 'type' attribute and an inline type child"},
                  {"<xs:element name='a' type=''><xs:complexType/></xs:element>", ""},
                  {"<xs:group name='g'><xs:sequence minOccurs='2' maxOccurs='1'/></xs:group>",
                   "occurrence: xs:sequence minOccurs (2) exceeds maxOccurs (1)"},
                  {"<xs:group name='g'><xs:sequence minOccurs='2' maxOccurs='unbounded'/></xs:group>", ""},
                  // minOccurs is 1 when absent, so maxOccurs 0 needs minOccurs 0.
                  {"<xs:group name='g'><xs:choice maxOccurs='0'/></xs:group>",
                   "occurrence: xs:choice minOccurs (1) exceeds maxOccurs (0)"},
                  {"<xs:group name='g'><xs:choice minOccurs='0' maxOccurs='0'/></xs:group>", ""},
                  {"<xs:group name='g'><xs:all minOccurs='2' maxOccurs='abc'/></xs:group>",
                   "occurrence: xs:all minOccurs (2) exceeds maxOccurs (1)"},
                  {"<xs:complexType name='t'><xs:sequence><xs:element name='a' minOccurs='3' maxOccurs='2'/>"
                   "</xs:sequence></xs:complexType>",
                   "occurrence: xs:element minOccurs (3) exceeds maxOccurs (2)"},
                  // Deep inside other elements, at any level.
                  {"<xs:complexType name='t'><xs:sequence><xs:choice><xs:sequence><xs:element name='a' "
                   "form='qualified'/></xs:sequence></xs:choice></xs:sequence></xs:complexType>",
                   ""},
                  {"<xs:complexType name='t'><xs:sequence><xs:choice><xs:sequence><xs:element name='a' ref='b'/>"
                   "</xs:sequence></xs:choice></xs:sequence></xs:complexType>",
                   "src-attribute.1: xs:element cannot carry both 'name' and 'ref'"},
              });
}

// Attributes of other namespaces may stand on every schema element, an
// annotation included, and the content of appinfo is the application's.
TEST(XsdCheckStructure, ForeignAttributesAndAppinfoContent) {
    // xml:lang and attributes of a declared foreign namespace pass on any schema element,
    // a:minOccurs included, and nothing inside appinfo is checked, not even an xs:element lacking
    // a name.
    run_cases(which::structure,
              {
                  {"<xs:annotation xml:lang='en'><xs:documentation xml:lang='en'>x</xs:documentation>"
                   "</xs:annotation>",
                   ""},
                  {"<xs:annotation xmlns:a='urn:a' a:note='x'/>", ""},
                  {"<xs:element name='e' xmlns:a='urn:a' a:minOccurs='1'/>", ""},
                  {"<xs:annotation><xs:appinfo><xs:element name='a' ref='b'/></xs:appinfo></xs:annotation>", ""},
                  {"<xs:annotation><xs:appinfo><x><xs:element/></x></xs:appinfo></xs:annotation>", ""},
              });
    // A foreign element is not tested, but schema elements below it are.
    run_cases(which::structure,
              {
                  {"<f:x xmlns:f='urn:f' bogus='1'><xs:element/></f:x>",
                   "src-attribute.1: xs:element requires 'name' or 'ref'"},
              });
}

// Each schema element carries only its own attributes (global and local
// forms differ), a reference nothing of what it names, global components
// their names, and occurrence bounds hold for every particle.
TEST(XsdCheckStructure, AdmissibleAttributesRequiredNamesAndBounds) {
    // seq and end place a particle inside a named complex type, so the local-form attribute rules
    // apply to it rather than the global ones.
    const std::string seq = "<xs:complexType name='t'><xs:sequence>";
    const std::string end = "</xs:sequence></xs:complexType>";
    // The schema element itself.
    run_cases(which::structure, {{"", "src-schema: The attribute 'xs:lang' is not allowed on xs:schema"}},
              " xs:lang='en'");
    // version, xml:lang and elementFormDefault are accepted on the schema element, while the
    // xs:lang just above is refused: only the xml prefix and foreign namespaces are exempt, not
    // the schema namespace.
    run_cases(which::structure, {{"", ""}}, " version='1.1' xml:lang='en' elementFormDefault='qualified'");
    // Each row fails on its first offending attribute, missing name or bound, and the message
    // names the element without its prefix in the "src-" part. The last two rows show occurrence
    // bounds held as wide integers: maxOccurs 4294967296 stays larger than minOccurs 2, and
    // minOccurs 99999999999 is printed in full in the message.
    run_cases(which::structure,
              {
                  {"<xs:complexType name='t' bogus='1'/>",
                   "src-complexType: The attribute 'bogus' is not allowed on xs:complexType"},
                  {"<xs:element name='e'><xs:complexType name='t'/></xs:element>",
                   "src-complexType: The attribute 'name' is not allowed on xs:complexType"},
                  {"<xs:element name='e'><xs:simpleType final='list'><xs:restriction base='xs:int'/>"
                   "</xs:simpleType></xs:element>",
                   "src-simpleType: The attribute 'final' is not allowed on xs:simpleType"},
                  {"<xs:complexType name='t'><xs:anyAttribute minOccurs='0'/></xs:complexType>",
                   "src-anyAttribute: The attribute 'minOccurs' is not allowed on xs:anyAttribute"},
                  {"<xs:simpleType name='s'><xs:restriction base='xs:int'><xs:pattern value='1' fixed='true'/>"
                   "</xs:restriction></xs:simpleType>",
                   "src-pattern: The attribute 'fixed' is not allowed on xs:pattern"},
                  {"<xs:element name='e' xs:type='xs:int'/>",
                   "src-element: The attribute 'xs:type' is not allowed on xs:element"},
                  // Foreign attributes, later additions and the global
                  // components of a redefine.
                  {"<xs:complexType name='t' xmlns:a='urn:a' a:bogus='1' defaultAttributesApply='false'>"
                   "<xs:sequence><xs:any notNamespace='urn:x' minOccurs='0'/></xs:sequence>"
                   "<xs:attribute name='a' inheritable='true'/></xs:complexType>",
                   ""},
                  {"<xs:redefine schemaLocation='r.xsd'><xs:simpleType name='s'><xs:restriction base='s'/>"
                   "</xs:simpleType></xs:redefine>",
                   ""},
                  {seq + "<xs:element ref='a' minOccurs='0' maxOccurs='2' id='i'/>" + end, ""},
                  {seq + "<xs:element ref='a' type='xs:int'/>" + end,
                   "src-element: xs:element with 'ref' cannot carry 'type'"},
                  {seq + "<xs:element ref='a' nillable='true'/>" + end,
                   "src-element: xs:element with 'ref' cannot carry 'nillable'"},
                  {"<xs:complexType name='t'><xs:attribute ref='a' use='optional' default='1'/></xs:complexType>",
                   ""},
                  {"<xs:complexType name='t'><xs:attribute ref='a' type='xs:int'/></xs:complexType>",
                   "src-attribute: xs:attribute with 'ref' cannot carry 'type'"},
                  {"<xs:complexType/>", "src-complexType: xs:complexType requires 'name'"},
                  // A type named or written inline, not both.
                  {"<xs:attribute name='a' type='xs:int'><xs:simpleType><xs:restriction base='xs:int'/>"
                   "</xs:simpleType></xs:attribute>",
                   "src-attribute.4: xs:attribute cannot carry both a 'type' attribute and an inline type child"},
                  {"<xs:simpleType name='s'><xs:restriction base='xs:int'><xs:simpleType><xs:restriction "
                   "base='xs:int'/></xs:simpleType></xs:restriction></xs:simpleType>",
                   "src-simple-type.2: xs:restriction cannot carry both a 'base' attribute and an inline type child"},
                  {"<xs:simpleType name='s'><xs:list itemType='xs:int'><xs:simpleType><xs:restriction "
                   "base='xs:int'/></xs:simpleType></xs:list></xs:simpleType>",
                   "src-simple-type.3: xs:list cannot carry both a 'itemType' attribute and an inline type child"},
                  {"<xs:complexType name='c'><xs:simpleContent><xs:restriction base='t'><xs:simpleType>"
                   "<xs:restriction base='xs:int'/></xs:simpleType></xs:restriction></xs:simpleContent>"
                   "</xs:complexType>",
                   ""},
                  // A default needs an optional attribute.
                  {"<xs:complexType name='c'><xs:attribute name='a' default='1' use='required'/></xs:complexType>",
                   "src-attribute.2: xs:attribute with a 'default' must have use 'optional', not 'required'"},
                  {"<xs:complexType name='c'><xs:attribute name='a' default='1' use='optional'/>"
                   "<xs:attribute name='b' fixed='1' use='required'/></xs:complexType>",
                   ""},
                  {"<xs:simpleType name='s'><xs:restriction base='xs:int'><xs:minInclusive/></xs:restriction>"
                   "</xs:simpleType>",
                   "src-minInclusive: xs:minInclusive requires 'value'"},
                  {"<xs:group><xs:sequence/></xs:group>", "src-group: xs:group requires 'name'"},
                  {"<xs:notation public='p'/>", "src-notation: xs:notation requires 'name'"},
                  {seq + "<xs:group minOccurs='0'/>" + end, "src-group: xs:group requires 'ref'"},
                  {"<xs:include/>", "src-include: xs:include requires 'schemaLocation'"},
                  {"<xs:element name='e'><xs:key name='k'><xs:selector xpath='a'/><xs:field/></xs:key>"
                   "</xs:element>",
                   "src-field: xs:field requires 'xpath'"},
                  {seq + "<xs:group ref='g' maxOccurs='0'/>" + end,
                   "occurrence: xs:group minOccurs (1) exceeds maxOccurs (0)"},
                  {seq + "<xs:any minOccurs='2' maxOccurs='1'/>" + end,
                   "occurrence: xs:any minOccurs (2) exceeds maxOccurs (1)"},
                  // Bounds past 32 bits are large, not negative.
                  {seq + "<xs:element name='a' minOccurs='2' maxOccurs='4294967296'/>" + end, ""},
                  {seq + "<xs:element name='a' minOccurs='99999999999' maxOccurs='2'/>" + end,
                   "occurrence: xs:element minOccurs (99999999999) exceeds maxOccurs (2)"},
              });
}

// A 300-character attribute name makes an overlong message. The check still fails, and the text is
// cut to exactly 159 characters while its start, the rule name and the quoted name, is kept.
TEST(XsdCheckStructure, LongMessagesAreCut) {
    std::string name(300, 'q');
    checked r = run(which::structure, std::string(kHead) + "><xs:annotation " + name + "='1'/></xs:schema>");
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(r.message.size(), 159u);
    EXPECT_EQ(r.message.rfind("src-annotation: The attribute 'qqq", 0), 0u);
}

// The second argument selects the form of the element: with 1, xs:element refuses maxOccurs and
// form, with 0 it accepts maxOccurs. Names the table does not list accept any attribute, as the
// last row shows, while a listed name refuses attributes it does not list.
TEST(XsdCheckStructure, AttrAllowedTable) {
    EXPECT_EQ(xsd_attr_allowed("element", 1, "id"), 1);
    EXPECT_EQ(xsd_attr_allowed("element", 1, "maxOccurs"), 0);
    EXPECT_EQ(xsd_attr_allowed("element", 0, "maxOccurs"), 1);
    EXPECT_EQ(xsd_attr_allowed("element", 1, "form"), 0);
    EXPECT_EQ(xsd_attr_allowed("attribute", 0, "use"), 1);
    EXPECT_EQ(xsd_attr_allowed("attribute", 1, "form"), 0);
    EXPECT_EQ(xsd_attr_allowed("annotation", 0, "id"), 1);
    EXPECT_EQ(xsd_attr_allowed("annotation", 0, "x"), 0);
    EXPECT_EQ(xsd_attr_allowed("sequence", 1, "minOccurs"), 1);
    EXPECT_EQ(xsd_attr_allowed("sequence", 1, "anything"), 0);
    EXPECT_EQ(xsd_attr_allowed("someFutureElement", 1, "anything"), 1);
}

// A reference resolves only to a global declaration of its own kind in the namespace its prefix
// binds, wherever that declaration stands in the document. xml:lang, xml:space, xml:base, xml:id,
// xsi:type and xsi:nil resolve with no declaration in the schema. An unbound prefix yields '{}'
// with an empty local name in the message, and an unprefixed name with no default namespace lands
// in no namespace, '{}a', even though the target is urn:t.
TEST(XsdCheckRefs, ReferencesResolveToGlobalDeclarations) {
    // Binds t to the target namespace so references written t:name meet the global declarations.
    const std::string tns = " targetNamespace='urn:t' xmlns:t='urn:t'";
    run_cases(which::refs,
              {
                  {"<xs:element name='a'/><xs:element name='b'><xs:complexType><xs:sequence>"
                   "<xs:element ref='t:a'/></xs:sequence></xs:complexType></xs:element>",
                   ""},
                  // Declared after the reference: order does not matter.
                  {"<xs:element name='b'><xs:complexType><xs:sequence><xs:element ref='t:late'/></xs:sequence>"
                   "<xs:attribute ref='t:att'/></xs:complexType></xs:element>"
                   "<xs:element name='late'/><xs:attribute name='att'/>",
                   ""},
                  {"<xs:element name='b'><xs:complexType><xs:sequence><xs:element ref='t:none'/></xs:sequence>"
                   "</xs:complexType></xs:element>",
                   "src-element.2: The QName value '{urn:t}none' does not resolve to a(n) element declaration"},
                  {"<xs:attributeGroup name='g'><xs:attribute ref='t:none'/></xs:attributeGroup>",
                   "src-element.2: The QName value '{urn:t}none' does not resolve to a(n) attribute declaration"},
                  {"<xs:complexType name='c'><xs:group ref='t:g'/></xs:complexType>",
                   "src-element.2: The QName value '{urn:t}g' does not resolve to a(n) group declaration"},
                  {"<xs:complexType name='c'><xs:attributeGroup ref='t:ag'/></xs:complexType>",
                   "src-element.2: The QName value '{urn:t}ag' does not resolve to a(n) attribute group declaration"},
                  // A declaration of another kind does not answer.
                  {"<xs:attribute name='x'/><xs:complexType name='c'><xs:sequence><xs:element ref='t:x'/>"
                   "</xs:sequence></xs:complexType>",
                   "src-element.2: The QName value '{urn:t}x' does not resolve to a(n) element declaration"},
                  {"<xs:element name='x'/><xs:attributeGroup name='g'/><xs:complexType name='c'>"
                   "<xs:attributeGroup ref='t:x'/><xs:attributeGroup ref='t:g'/></xs:complexType>",
                   "src-element.2: The QName value '{urn:t}x' does not resolve to a(n) attribute group declaration"},
                  {"<xs:group name='x'><xs:sequence/></xs:group><xs:complexType name='c'><xs:group ref='t:x'/>"
                   "<xs:attribute ref='t:x'/></xs:complexType>",
                   "src-element.2: The QName value '{urn:t}x' does not resolve to a(n) attribute declaration"},
                  {"<xs:complexType name='c'><xs:attribute ref='xml:lang'/><xs:attribute ref='xml:space'/>"
                   "<xs:attribute ref='xml:base'/><xs:attribute ref='xml:id'/></xs:complexType>",
                   ""},
                  {"<xs:complexType name='c' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'>"
                   "<xs:attribute ref='xsi:type'/><xs:attribute ref='xsi:nil'/></xs:complexType>",
                   ""},
                  {"<xs:complexType name='c'><xs:attribute ref='xml:other'/></xs:complexType>",
                   "src-element.2: The QName value '{http://www.w3.org/XML/1998/namespace}other' does not resolve "
                   "to a(n) attribute declaration"},
                  {"<xs:complexType name='c'><xs:attribute ref='nope:a'/></xs:complexType>",
                   "src-element.2: The QName value '{}' does not resolve to a(n) attribute declaration"},
                  // The wrong namespace does not resolve.
                  {"<xs:element name='a'/><xs:complexType name='c'><xs:sequence><xs:element ref='a'/>"
                   "</xs:sequence></xs:complexType>",
                   "src-element.2: The QName value '{}a' does not resolve to a(n) element declaration"},
              },
              tns);
    // The default namespace in scope, and an empty default that stops the search.
    run_cases(which::refs,
              {
                  {"<xs:element name='a'/><xs:complexType name='c'><xs:sequence><xs:element ref='a'/>"
                   "</xs:sequence></xs:complexType>",
                   ""},
                  {"<xs:element name='a'/><xs:complexType name='c'><xs:sequence xmlns=''><xs:element ref='a'/>"
                   "</xs:sequence></xs:complexType>",
                   "src-element.2: The QName value '{}a' does not resolve to a(n) element declaration"},
              },
              " targetNamespace='urn:t' xmlns='urn:t'");
}

// Many global declarations, the referenced one far past any small table,
// and a long prefix: all resolve. The table lives on the heap.
TEST(XsdCheckRefs, LargeSchemasAndLongPrefixes) {
    // Two thousand global elements, e0 to e1999, with the reference naming the last one.
    std::string body;
    for (int i = 0; i < 2000; i++) body += "<xs:element name='e" + std::to_string(i) + "'/>";
    // A 100-character prefix is bound on the complex type itself, so its declaration lies one
    // level above the reference.
    std::string prefix(100, 'p');
    body += "<xs:complexType name='c' xmlns:" + prefix + "='urn:t'><xs:sequence><xs:element ref='" + prefix +
            ":e1999'/></xs:sequence></xs:complexType>";
    checked r = run(which::refs, std::string(kHead) + " targetNamespace='urn:t' xmlns:t='urn:t'>" + body +
                                     "</xs:schema>");
    // On a failure the message is printed with the result.
    EXPECT_EQ(r.result, 0) << r.message;
}

// Walks namespace scopes: the inner xmlns:p on s shadows the outer binding, the default namespace
// comes from r, and xmlns='' on z gives no namespace. xml resolves without a declaration. An
// unbound prefix returns false and sets both outputs to empty strings, and an empty QName returns
// false.
TEST(XsdCheckRefs, QNameResolution) {
    const char text[] =
        "<r xmlns='urn:d' xmlns:p='urn:p'><s xmlns:p='urn:inner'><e/></s><z xmlns=''><e/></z></r>";
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text, sizeof text - 1, &status);
    ASSERT_NE(doc, nullptr);
    quorvel_element* r = quorvel_document_root(doc);
    // e is s's child, below the inner p binding; ze is z's child, below the empty default
    // namespace.
    quorvel_element* e = xsd_first_child_element(xsd_first_child_element(r));
    quorvel_element* ze = xsd_first_child_element(xsd_next_element(xsd_first_child_element(r)));
    const char* ns;
    const char* local;
    EXPECT_TRUE(xsd_resolve_qname(e, "p:x", &ns, &local));
    EXPECT_STREQ(ns, "urn:inner");
    EXPECT_STREQ(local, "x");
    EXPECT_TRUE(xsd_resolve_qname(e, "x", &ns, &local));
    EXPECT_STREQ(ns, "urn:d");
    EXPECT_TRUE(xsd_resolve_qname(ze, "x", &ns, &local));
    EXPECT_STREQ(ns, "");
    EXPECT_TRUE(xsd_resolve_qname(e, "xml:lang", &ns, &local));
    EXPECT_STREQ(ns, "http://www.w3.org/XML/1998/namespace");
    EXPECT_FALSE(xsd_resolve_qname(e, "q:x", &ns, &local));
    EXPECT_STREQ(ns, "");
    EXPECT_STREQ(local, "");
    EXPECT_FALSE(xsd_resolve_qname(e, "", &ns, &local));
    quorvel_document_free(doc);
}

// Expected text shared by every failing extension case below.
const char kMixedMessage[] =
    "derivation-ok: the content type of both, the type and its base type, must either 'mixed' or 'element-only'";

// An extension keeps its base's kind of content: the mixed attribute of a
// complexContent, when it has one, decides over the type's, a derived type
// that adds no particle takes its base's content, and a base without
// content takes whatever is added.
TEST(XsdCheckDerivation, ExtensionKeepsTheContentType) {
    // Binds prefix t to the target namespace, so the extensions' base t:B resolves to the B
    // declared beside them.
    const std::string tns = " targetNamespace='urn:t' xmlns:t='urn:t'";
    // own is the particle an extension adds; seq is a particle written directly in the base.
    const std::string own = "<xs:sequence><xs:element name='d'/></xs:sequence>";
    const std::string seq = "<xs:sequence><xs:element name='b'/></xs:sequence>";
    // Builds a base type B and a type D extending t:B by complexContent. mixed goes on D,
    // base_mixed on B, cc_mixed on D's complexContent and added inside the extension; the defaults
    // add nothing and leave the complexContent without a mixed attribute.
    auto ext = [](const std::string& mixed, const std::string& base_body, const std::string& base_mixed,
                  const std::string& added = "", const std::string& cc_mixed = "") {
        return "<xs:complexType name='B'" + base_mixed + ">" + base_body + "</xs:complexType><xs:complexType name='D'" +
               mixed + "><xs:complexContent" + cc_mixed + "><xs:extension base='t:B'>" + added +
               "</xs:extension></xs:complexContent></xs:complexType>";
    };
    // Simple content passes only when the extension adds neither a particle nor mixed. mixed='1'
    // counts as true. A base whose body is an empty sequence or only an attribute counts as having
    // no content, so a mixed D with its own particle passes. The anyType base passes, and an
    // unresolved base t:Nowhere is skipped rather than reported.
    run_cases(which::derivation,
              {
                  // Simple content is kept by an extension that adds neither
                  // a particle nor mixed content.
                  {ext("", "<xs:simpleContent><xs:extension base='xs:int'/></xs:simpleContent>", ""), ""},
                  {ext("", "<xs:simpleContent><xs:extension base='xs:int'/></xs:simpleContent>", "", own), kMixedMessage},
                  {ext(" mixed='true'", "<xs:simpleContent><xs:extension base='xs:int'/></xs:simpleContent>", ""),
                   kMixedMessage},
                  {ext("", "<xs:simpleContent><xs:extension base='xs:int'/></xs:simpleContent>", "", "", " mixed='true'"),
                   kMixedMessage},
                  {ext(" mixed='true'", "<xs:simpleContent><xs:extension base='xs:int'/></xs:simpleContent>", "", own),
                   kMixedMessage},
                  // Mixed against element-only, either way round.
                  {ext(" mixed='true'", seq, "", own), kMixedMessage},
                  {ext("", seq, " mixed='true'", own), kMixedMessage},
                  {ext("", "<xs:complexContent><xs:restriction base='xs:anyType'>" + seq +
                               "</xs:restriction></xs:complexContent>",
                       " mixed='true'", own),
                   kMixedMessage},
                  // A mixed base with its particle written directly.
                  {ext(" mixed='true'", seq, " mixed='true'", own), ""},
                  {ext(" mixed='true'", "<xs:complexContent><xs:restriction base='xs:anyType'/></xs:complexContent>",
                       " mixed='1'", own),
                   ""},
                  // The complexContent's mixed decides over the type's.
                  {ext(" mixed='true'", seq, "", own, " mixed='false'"), ""},
                  {ext("", seq, "", own, " mixed='true'"), kMixedMessage},
                  // Nothing added: the base's content as it is.
                  {ext(" mixed='true'", seq, ""), ""},
                  {ext("", "<xs:sequence/>", " mixed='true'"), ""},
                  // A base without content and not mixed.
                  {ext(" mixed='true'", "<xs:sequence/>", "", own), ""},
                  {ext(" mixed='true'", "<xs:attribute name='a'/>", "", own), ""},
                  {"<xs:complexType name='D'><xs:complexContent><xs:extension base='xs:anyType'/>"
                   "</xs:complexContent></xs:complexType>",
                   ""},
                  // An unknown base is not compared.
                  {"<xs:complexType name='D'><xs:complexContent><xs:extension base='t:Nowhere'/>"
                   "</xs:complexContent></xs:complexType>",
                   ""},
              },
              tns);
}

// Both the base and the restriction use an empty sequence, so only the attribute wildcards differ
// between B and D.
TEST(XsdCheckDerivation, RestrictionAttributeWildcards) {
    const std::string tns = " targetNamespace='urn:t' xmlns:t='urn:t'";
    // Builds B with base after its empty sequence, and D restricting t:B with derived after its
    // own empty sequence; an empty base string leaves B with no wildcard.
    auto res = [](const char* derived, const char* base) {
        return std::string("<xs:complexType name='B'><xs:sequence/>") + base +
               "</xs:complexType><xs:complexType name='D'><xs:complexContent><xs:restriction base='t:B'>"
               "<xs:sequence/>" +
               derived + "</xs:restriction></xs:complexContent></xs:complexType>";
    };
    // Expected text whenever the derived wildcard admits some namespace the base's does not.
    const std::string subset =
        "derivation-ok-restriction-4.1: the attribute wildcard is not a valid subset of the wildcard in the base "
        "complex type definition 'B'";
    // Namespace lists are compared as sets: urn:b fits 'urn:a urn:b' but 'urn:a urn:c' does not,
    // and a derived wildcard without namespace admits everything, so it is no subset of urn:a.
    // Under 1.0, ##other admits urn:x and ##local but not urn:t, the target. ##targetNamespace and
    // a literal urn:t match. A wildcard inside an attributeGroup in D is compared too, and a base
    // without any wildcard gets its own message.
    run_cases(which::derivation,
              {
                  {res("<xs:anyAttribute namespace='urn:b'/>", "<xs:anyAttribute namespace='urn:a urn:b'/>"), ""},
                  {res("<xs:anyAttribute namespace='urn:c'/>", "<xs:anyAttribute namespace='urn:a urn:b'/>"), subset},
                  {res("<xs:anyAttribute namespace='urn:a urn:c'/>", "<xs:anyAttribute namespace='urn:a urn:b'/>"),
                   subset},
                  // Lists are compared as the namespaces they stand for, not as text.
                  {res("<xs:anyAttribute/>", "<xs:anyAttribute namespace='urn:a'/>"), subset},
                  // Version 1.0: a set is a subset of ##other when it holds not
                  // the target namespace; names in no namespace may be in it.
                  {res("<xs:anyAttribute namespace='urn:x ##local'/>", "<xs:anyAttribute namespace='##other'/>"), ""},
                  {res("<xs:anyAttribute namespace='##local urn:t'/>", "<xs:anyAttribute namespace='##other'/>"),
                   subset},
                  {res("<xs:anyAttribute namespace='urn:x urn:y'/>", "<xs:anyAttribute namespace='##other'/>"), ""},
                  {res("<xs:anyAttribute namespace='urn:t'/>", "<xs:anyAttribute namespace='##targetNamespace'/>"), ""},
                  {res("<xs:anyAttribute namespace='##targetNamespace'/>", "<xs:anyAttribute namespace='##other'/>"),
                   subset},
                  {res("<xs:anyAttribute namespace='##other'/>", "<xs:anyAttribute namespace='##other'/>"), ""},
                  {res("<xs:anyAttribute namespace='urn:x'/>", "<xs:anyAttribute/>"), ""},
                  {res("<xs:anyAttribute namespace='urn:x'/>", ""),
                   "derivation-ok-restriction-4.1: the complex type definition has an attribute wildcard, but the "
                   "base complex type definition 'B' does not have one"},
                  {res("<xs:attributeGroup><xs:anyAttribute namespace='urn:c'/></xs:attributeGroup>",
                       "<xs:anyAttribute namespace='urn:a'/>"),
                   subset},
              },
              tns);
    // Version 1.1 reads ##other as excluding names in no namespace too.
    run_cases(which::derivation,
              {{res("<xs:anyAttribute namespace='urn:x ##local'/>", "<xs:anyAttribute namespace='##other'/>"), subset}},
              tns + " version='1.1'");
}

// Included documents on disk: another namespace fails, a chameleon passes,
// an import is never tested, and a schema compiled from text reads nothing.
class XsdCheckInclude : public ::testing::Test {
protected:
    // Holds the temporary directory the include cases read from; ok() is asserted in SetUp.
    scratch_dir scratch{"xsdincl"};
    // Initialised from scratch.path, which relies on scratch being declared, and so constructed,
    // before it.
    std::string dir = scratch.path;
    void SetUp() override {
        ASSERT_TRUE(scratch.ok());
        // other.xsd has a foreign target namespace, same.xsd the including one's, and
        // chameleon.xsd none. nested.xsd and nested-same.xsd are chameleons that include other.xsd
        // and same.xsd.
        write("other.xsd", std::string(kHead) + " targetNamespace='urn:other'/>");
        write("same.xsd", std::string(kHead) + " targetNamespace='urn:t'/>");
        write("chameleon.xsd", std::string(kHead) + "/>");
        write("nested.xsd", std::string(kHead) + "><xs:include schemaLocation='other.xsd'/></xs:schema>");
        write("nested-same.xsd", std::string(kHead) + "><xs:include schemaLocation='same.xsd'/></xs:schema>");
    }
    // The assertion treats an empty return from scratch.write as failure; inside this helper it
    // ends only the helper, not SetUp.
    void write(const char* name, const std::string& text) { ASSERT_NE(scratch.write(name, text), ""); }
    // Runs the include check on a document wrapped like run_cases does. from_file false passes no
    // base directory, as for a schema compiled from text.
    checked include(const char* attrs, const char* body, bool from_file = true) {
        return run(which::include, std::string(kHead) + attrs + ">" + body + "</xs:schema>",
                   from_file ? dir.c_str() : nullptr);
    }
};

TEST_F(XsdCheckInclude, TargetNamespaces) {
    // urn:t including urn:other fails, and the message names both namespaces and the location.
    checked r = include(" targetNamespace='urn:t'", "<xs:include schemaLocation='other.xsd'/>");
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(r.message,
              "src-include.1: the target namespace 'urn:other' of the included/redefined schema 'other.xsd' differs "
              "from 'urn:t' of the including schema");
    // Equal namespaces pass, a redefine of a chameleon passes, and an import is not compared at
    // all.
    EXPECT_EQ(include(" targetNamespace='urn:t'", "<xs:include schemaLocation='same.xsd'/>").result, 0);
    EXPECT_EQ(include(" targetNamespace='urn:t'", "<xs:redefine schemaLocation='chameleon.xsd'/>").result, 0);
    EXPECT_EQ(include(" targetNamespace='urn:t'", "<xs:import namespace='urn:other' schemaLocation='other.xsd'/>")
                  .result,
              0);
    // An including document with no target namespace accepts only documents without one, and its
    // message says so.
    r = include("", "<xs:include schemaLocation='other.xsd'/>");
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(r.message,
              "src-include.1: the target namespace 'urn:other' of the included/redefined schema 'other.xsd' has to "
              "be absent, since the including schema has no target namespace");
    // Through a chameleon document that itself includes another namespace:
    // the chameleon document stands in the including one's namespace.
    r = include(" targetNamespace='urn:t'", "<xs:include schemaLocation='nested.xsd'/>");
    EXPECT_EQ(r.result, -1);
    EXPECT_NE(r.message.find("'urn:other' of the included/redefined schema 'other.xsd' differs from 'urn:t'"),
              std::string::npos)
        << r.message;
    // ... and may include one of the including document's namespace.
    EXPECT_EQ(include(" targetNamespace='urn:t'", "<xs:include schemaLocation='nested-same.xsd'/>").result, 0);
    // Without a base directory nothing is read, so even other.xsd passes; a missing file also
    // passes instead of failing the check.
    EXPECT_EQ(include(" targetNamespace='urn:t'", "<xs:include schemaLocation='other.xsd'/>", false).result, 0);
    EXPECT_EQ(include(" targetNamespace='urn:t'", "<xs:include schemaLocation='missing.xsd'/>").result, 0);
    // A location that would make the path longer than a path can be is not read.
    std::string lng = "<xs:include schemaLocation='" + std::string(5000, 'a') + "'/>";
    // A 5000-character location would make the path too long, and the check passes without reading
    // it.
    EXPECT_EQ(include(" targetNamespace='urn:t'", lng.c_str()).result, 0);
}

// Expected text when two branches of a choice or all can start with the same name.
const char kChoice[] = "upa: the content model is not deterministic: ambiguous choice branches";
// Expected text when an optional or repeating particle can meet an equal name in what follows.
const char kSeq[] =
    "upa: the content model is not deterministic: an optional or repeating particle overlaps a following particle";

// Wraps a content model in a global complex type named c, so each model is one top-level child for
// the UPA loop.
std::string ct(const std::string& model) { return "<xs:complexType name='c'>" + model + "</xs:complexType>"; }

// xs:all duplicates get the choice message. A wildcard without namespace admits z. (a?, a) and
// (a{1,2}, a) fail, (a, a) passes, and (a?, b?, a) fails through the optional b. Annotations are
// skipped, a sequence starting with an optional x also starts with a, and group references add no
// names.
TEST(XsdCheckUpa, ChoicesAndSequences) {
    run_cases(which::upa,
              {
                  {ct("<xs:choice><xs:element name='a'/><xs:element name='a'/></xs:choice>"), kChoice},
                  {ct("<xs:choice><xs:element name='a'/><xs:element name='b'/></xs:choice>"), ""},
                  {ct("<xs:all><xs:element name='a'/><xs:element name='a'/></xs:all>"), kChoice},
                  {ct("<xs:choice><xs:any/><xs:element name='z'/></xs:choice>"), kChoice},
                  {ct("<xs:sequence><xs:element name='a' minOccurs='0'/><xs:element name='a'/></xs:sequence>"),
                   kSeq},
                  {ct("<xs:sequence><xs:element name='a' maxOccurs='unbounded'/><xs:element name='b'/>"
                      "</xs:sequence>"),
                   ""},
                  {ct("<xs:sequence><xs:element name='a' maxOccurs='2'/><xs:element name='a'/></xs:sequence>"),
                   kSeq},
                  {ct("<xs:sequence><xs:element name='a'/><xs:element name='a'/></xs:sequence>"), ""},
                  // An optional particle meets what follows through optional ones.
                  {ct("<xs:sequence><xs:element name='a' minOccurs='0'/><xs:element name='b' minOccurs='0'/>"
                      "<xs:element name='a'/></xs:sequence>"),
                   kSeq},
                  // Annotations are skipped when first sets are gathered.
                  {ct("<xs:choice><xs:sequence><xs:annotation/><xs:element name='a'/></xs:sequence>"
                      "<xs:element name='a'/></xs:choice>"),
                   kChoice},
                  // A nullable first particle lets the next one start the sequence.
                  {ct("<xs:choice><xs:sequence><xs:element name='x' minOccurs='0'/><xs:element name='a'/>"
                      "</xs:sequence><xs:element name='a'/></xs:choice>"),
                   kChoice},
                  {ct("<xs:choice><xs:sequence><xs:element name='x'/><xs:element name='a'/>"
                      "</xs:sequence><xs:element name='a'/></xs:choice>"),
                   ""},
                  // Group references contribute nothing.
                  {ct("<xs:choice><xs:group ref='g'/><xs:element name='a'/></xs:choice>"), ""},
                  // Nested inside a global element's type.
                  {"<xs:element name='e'><xs:complexType><xs:sequence><xs:choice><xs:element name='q'/>"
                   "<xs:element name='q'/></xs:choice></xs:sequence></xs:complexType></xs:element>",
                   kChoice},
              });
}

// A particle is compared only with those it can meet: a required particle
// between them ends the comparison, so (a?, b, a) is deterministic.
TEST(XsdCheckUpa, RequiredParticleEndsTheComparison) {
    // (a?, b, a) and (a*, b, a) pass because the required b comes between. A required inner
    // sequence also stops the comparison, but an optional one, minOccurs 0, lets a? meet the last
    // a. b{2,2} then b passes since the count leaves no choice, while b{2,3} and b{1,2} fail.
    run_cases(which::upa,
              {
                  {ct("<xs:sequence><xs:element name='a' minOccurs='0'/><xs:element name='b'/>"
                      "<xs:element name='a'/></xs:sequence>"),
                   ""},
                  {ct("<xs:sequence><xs:element name='a' maxOccurs='unbounded'/><xs:element name='b'/>"
                      "<xs:element name='a'/></xs:sequence>"),
                   ""},
                  {ct("<xs:sequence><xs:element name='a' minOccurs='0'/><xs:sequence><xs:element name='b'/>"
                      "</xs:sequence><xs:element name='a'/></xs:sequence>"),
                   ""},
                  {ct("<xs:sequence><xs:element name='a' minOccurs='0'/><xs:sequence minOccurs='0'>"
                      "<xs:element name='b'/></xs:sequence><xs:element name='a'/></xs:sequence>"),
                   kSeq},
                  // A fixed count leaves no choice; a range of counts does.
                  {ct("<xs:sequence><xs:element name='b' minOccurs='2' maxOccurs='2'/><xs:element name='b'/>"
                      "</xs:sequence>"),
                   ""},
                  {ct("<xs:sequence><xs:element name='b' minOccurs='2' maxOccurs='3'/><xs:element name='b'/>"
                      "</xs:sequence>"),
                   kSeq},
                  {ct("<xs:sequence><xs:element name='b' maxOccurs='2'/><xs:element name='b'/></xs:sequence>"), kSeq},
              });
}

// With target urn:t, an unqualified local element is in no namespace, so ##targetNamespace misses
// it but ##local covers it; form='qualified' puts it in urn:t. t:a and a qualified local a are the
// same name. Lists match whole tokens only, so urn:t2 and xurn:t do not cover urn:t. References
// keep their declaration's namespace: p:x* then q:x passes, p:x? then p:x fails.
TEST(XsdCheckUpa, NamespacesOfElementsAndWildcards) {
    // Binds prefix t to the target namespace, so the t:a references in the cases below point into
    // urn:t.
    const std::string tns = " targetNamespace='urn:t' xmlns:t='urn:t'";
    run_cases(which::upa,
              {
                  {ct("<xs:choice><xs:any namespace='##other'/><xs:element name='a'/></xs:choice>"), ""},
                  // A local element without form, in a document without
                  // elementFormDefault, is unqualified: in no namespace,
                  // which ##targetNamespace does not admit.
                  {ct("<xs:choice><xs:any namespace='##targetNamespace'/><xs:element name='a'/></xs:choice>"), ""},
                  {ct("<xs:choice><xs:any namespace='##targetNamespace'/><xs:element name='a' form='qualified'/>"
                      "</xs:choice>"),
                   kChoice},
                  {ct("<xs:choice><xs:any namespace='##local'/><xs:element name='a'/></xs:choice>"), kChoice},
                  {ct("<xs:choice><xs:any namespace='##local'/><xs:element name='a' form='unqualified'/>"
                      "</xs:choice>"),
                   kChoice},
                  {ct("<xs:choice><xs:any namespace='##local'/><xs:element name='a' form='qualified'/>"
                      "</xs:choice>"),
                   ""},
                  // An unqualified local a is in no namespace, t:a in urn:t:
                  // two names, which do not compete.
                  {ct("<xs:choice><xs:element name='a' form='unqualified'/><xs:element ref='t:a'/></xs:choice>"),
                   ""},
                  {ct("<xs:choice><xs:element name='a' form='qualified'/><xs:element ref='t:a'/></xs:choice>"),
                   kChoice},
                  {ct("<xs:choice><xs:any namespace='urn:x urn:t'/><xs:element name='a'/></xs:choice>"), ""},
                  {ct("<xs:choice><xs:any namespace='urn:x urn:t'/><xs:element name='a' form='qualified'/>"
                      "</xs:choice>"),
                   kChoice},
                  // A list member that merely contains the namespace does not cover it.
                  {ct("<xs:choice><xs:any namespace='urn:t2'/><xs:element name='a'/></xs:choice>"), ""},
                  {ct("<xs:choice><xs:any namespace='xurn:t'/><xs:element name='a'/></xs:choice>"), ""},
                  {ct("<xs:choice><xs:any namespace='##any'/><xs:any namespace='urn:q'/></xs:choice>"), kChoice},
                  {ct("<xs:choice><xs:any namespace='urn:p'/><xs:any namespace='urn:q'/></xs:choice>"), ""},
                  // References carry the namespace of their declaration.
                  {ct("<xs:sequence xmlns:p='urn:p' xmlns:q='urn:q'><xs:element ref='p:x' maxOccurs='unbounded'/>"
                      "<xs:element ref='q:x'/></xs:sequence>"),
                   ""},
                  {ct("<xs:sequence xmlns:p='urn:p'><xs:element ref='p:x' minOccurs='0'/><xs:element ref='p:x'/>"
                      "</xs:sequence>"),
                   kSeq},
                  {ct("<xs:choice xmlns:p='urn:p'><xs:any namespace='urn:p'/><xs:element ref='p:x'/></xs:choice>"),
                   kChoice},
              },
              tns);
    // The document's elementFormDefault qualifies the same local element.
    run_cases(which::upa,
              {
                  {ct("<xs:choice><xs:any namespace='##targetNamespace'/><xs:element name='a'/></xs:choice>"), kChoice},
                  {ct("<xs:choice><xs:any namespace='##local'/><xs:element name='a'/></xs:choice>"), ""},
                  {ct("<xs:choice><xs:any namespace='##targetNamespace'/><xs:element name='a' form='unqualified'/>"
                      "</xs:choice>"),
                   ""},
              },
              tns + " elementFormDefault='qualified'");
    // Version 1.1 chooses the element where an element and a wildcard
    // both admit a name; two wildcards, or two elements, still compete.
    const std::vector<doc_case> element_against_wildcard = {
        {ct("<xs:choice><xs:any namespace='##targetNamespace'/><xs:element name='a' form='qualified'/></xs:choice>"),
         kChoice},
        {ct("<xs:sequence><xs:any minOccurs='0'/><xs:element name='a'/></xs:sequence>"), kSeq},
        {ct("<xs:sequence><xs:element name='a' minOccurs='0'/><xs:any namespace='##any'/></xs:sequence>"), kSeq},
    };
    // Under 1.0 an element and a wildcard admitting its name compete, in a choice as in a
    // sequence.
    run_cases(which::upa, element_against_wildcard, tns);
    // The same models under version 1.1 all pass, so their messages are cleared; two wildcards
    // sharing a namespace and two equal elements are appended and must still fail.
    std::vector<doc_case> under_1_1 = element_against_wildcard;
    for (doc_case& c : under_1_1) c.message = "";
    under_1_1.push_back({ct("<xs:choice><xs:any namespace='##any'/><xs:any namespace='urn:q'/></xs:choice>"), kChoice});
    under_1_1.push_back({ct("<xs:choice><xs:element name='a'/><xs:element name='a'/></xs:choice>"), kChoice});
    run_cases(which::upa, under_1_1, tns + " version='1.1'");
    // xsd_upa_ns_covers takes a namespace list, a namespace and the target namespace. Tokens match
    // whole: 'urn:a urn:b' covers urn:b, 'urn:ab' does not cover urn:a. ##other covers neither the
    // target nor no namespace, given as the empty string as xsd_resolve_qname returns it. With a
    // null target, ##other covers urn:x and ##targetNamespace does not cover urn:t.
    EXPECT_EQ(xsd_upa_ns_covers("urn:a urn:b", "urn:b", "urn:t"), 1);
    EXPECT_EQ(xsd_upa_ns_covers("urn:ab", "urn:a", "urn:t"), 0);
    EXPECT_EQ(xsd_upa_ns_covers("##other", "", "urn:t"), 0);
    EXPECT_EQ(xsd_upa_ns_covers("##other", "urn:x", nullptr), 1);
    EXPECT_EQ(xsd_upa_ns_covers("##other", "urn:t", "urn:t"), 0);
    EXPECT_EQ(xsd_upa_ns_covers("##local ##targetNamespace", "urn:t", "urn:t"), 1);
    EXPECT_EQ(xsd_upa_ns_covers("##targetNamespace", "urn:t", nullptr), 0);
}

// Two wildcards compete when their lists admit a namespace in common,
// whatever their text; a particle that may occur no times admits nothing.
// Choices of many branches, drawn at random: branches of one or two
// leading names (a first optional element lets the second start the
// branch) and wildcards, against the rule that two branches compete when
// they can start with one name or both admit one namespace.
TEST(XsdCheckUpa, RandomChoicesAgainstTheirFirstNames) {
    // A fixed seed, so every run draws the same 300 schemas and a failure repeats.
    std::mt19937 rng(20261216);
    for (int round = 0; round < 300; round++) {
        // rng() % 40 gives 0 to 39, so a choice has 2 to 41 branches, drawing names from 4 to 83
        // indexes.
        const int branches = 2 + int(rng() % 40);
        const int alphabet = 4 + int(rng() % 80);
        // names[b] is the set of names branch b can start with; wildcard[b] records its wildcard,
        // if any.
        std::vector<std::vector<int>> names(branches);
        std::vector<int> wildcard(branches, 0);  // 0 none, 1 ##local, 2 urn:q
        std::string model = "<xs:choice>";
        for (int b = 0; b < branches; b++) {
            // One draw in ten makes a wildcard, three in ten a two-element sequence, and the
            // remaining six a single element.
            int kind = int(rng() % 10);
            int xi = int(rng() % alphabet), yi = int(rng() % alphabet);
            bool optional = rng() % 2;
            // (x?, x) would be refused for itself, within the branch.
            if (optional && yi == xi) yi += alphabet;
            std::string x = "n" + std::to_string(xi), y = "n" + std::to_string(yi);
            if (kind == 0) {
                wildcard[b] = 1 + int(rng() % 2);
                model += wildcard[b] == 1 ? "<xs:any namespace='##local'/>" : "<xs:any namespace='urn:q'/>";
            } else if (kind < 4) {
                // A sequence starts with x, and also with y when x is optional.
                names[b].push_back(xi);
                if (optional) names[b].push_back(yi);
                model += std::string("<xs:sequence><xs:element name='") + x + "'" + (optional ? " minOccurs='0'" : "") +
                         "/><xs:element name='" + y + "'/></xs:sequence>";
            } else {
                names[b].push_back(xi);
                model += "<xs:element name='" + x + "'/>";
            }
        }
        model += "</xs:choice>";
        // The expected verdict, worked out pairwise from names and wildcards, independent of the
        // check under test.
        bool competes = false;
        for (int i = 0; i < branches; i++)
            for (int j = i + 1; j < branches; j++) {
                for (int m : names[i])
                    for (int k : names[j]) competes |= m == k;
                // Local elements here are unqualified: ##local admits them.
                if (wildcard[i] == 1) competes |= !names[j].empty() || wildcard[j] == 1;
                // The mirror case: a ##local wildcard in the later branch against names in the
                // earlier one.
                if (wildcard[j] == 1) competes |= !names[i].empty();
                // urn:q wildcards compete only with each other, since no element here is in urn:q
                // and ##local admits no namespace.
                competes |= wildcard[i] == 2 && wildcard[j] == 2;
            }
        checked r = run(which::upa, std::string(kHead) + ">" + ct(model) + "</xs:schema>");
        // Only the message is compared; the printed model shows which random choice disagreed.
        EXPECT_EQ(r.message, competes ? kChoice : "") << model;
    }
}

// The branches of a wide choice are told apart by sorting their names, not
// by comparing every pair of branches.
TEST(XsdCheckUpa, WideChoiceComparesFewPairs) {
    // Distinct names n0 to n(branches-1), so no branch competes and the choice passes.
    for (int branches : {16, 64}) {
        std::string model = "<xs:choice>";
        for (int b = 0; b < branches; b++) model += "<xs:element name='n" + std::to_string(b) + "'/>";
        model += "</xs:choice>";
        // xsd_upa_comparisons is a global counter, so only its growth across this run is measured.
        const uint64_t before = xsd_upa_comparisons;
        checked r = run(which::upa, std::string(kHead) + ">" + ct(model) + "</xs:schema>");
        EXPECT_EQ(r.message, "");
        // The growth must stay within twice the branches, 128 for 64 branches, where comparing
        // every pair would take 64 * 63 / 2 = 2016.
        EXPECT_LE(xsd_upa_comparisons - before, uint64_t(2 * branches)) << branches;
    }
}

// The passes of a compile resolve each reference again; the climb from a
// reference to the declaration of its prefix is made once per compile, so
// the work grows with the references, not with them times the passes.
TEST(XsdPrefixes, EachReferenceClimbsOncePerCompile) {
    // Each of the 100 references stands depth sequences deep, so a climb to the schema element's
    // prefix declaration passes through at least depth ancestors.
    for (int depth : {4, 24}) {
        const int refs = 100;
        std::string s = std::string(kHead) + " xmlns:t='urn:t' targetNamespace='urn:t'>";
        for (int i = 0; i < refs; i++) s += "<xs:element name='e" + std::to_string(i) + "' type='xs:int'/>";
        s += "<xs:complexType name='c'>";
        for (int d = 0; d < depth; d++) s += "<xs:sequence>";
        for (int i = 0; i < refs; i++) s += "<xs:element ref='t:e" + std::to_string(i) + "'/>";
        for (int d = 0; d < depth; d++) s += "</xs:sequence>";
        s += "</xs:complexType><xs:element name='root' type='t:c'/></xs:schema>";
        const uint64_t before = xsd_prefix_climb_steps;
        // Starts at a value other than 0, so the check below sees the compile write 0.
        int status = 99;
        quorvel_xsd* x = quorvel_xsd_compile(s.data(), s.size(), &status);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(status, 0) << quorvel_xsd_error(x);
        // Only steps taken during this compile count, since xsd_prefix_climb_steps is a global
        // counter.
        const uint64_t steps = xsd_prefix_climb_steps - before;
        // One climb per reference through its depth (plus the complex
        // type and the schema element), and short ones for the rest.
        EXPECT_LE(steps, uint64_t(refs * (depth + 3) + 10 * refs)) << depth;
        // An instance whose e0 to e99 follow in declaration order, each holding the int 1, in the
        // default namespace urn:t.
        std::string doc = "<root xmlns='urn:t'>";
        for (int i = 0; i < refs; i++) doc += "<e" + std::to_string(i) + ">1</e" + std::to_string(i) + ">";
        doc += "</root>";
        // A null status pointer is passed here; only the document is checked.
        quorvel_document* d = quorvel_parse_string(doc.data(), doc.size(), nullptr);
        ASSERT_NE(d, nullptr);
        // Validation returning 1 shows the references resolved to the right declarations, not
        // merely quickly.
        EXPECT_EQ(quorvel_xsd_validate(x, d), 1);
        quorvel_document_free(d);
        quorvel_xsd_free(x);
    }
}

// Wildcards compete when their lists share a namespace, such as urn:b, and not otherwise. Under
// 1.0, ##other competes with urn:x but not with 'urn:t ##local', and ##targetNamespace competes
// with urn:t. A wildcard with maxOccurs 0 neither competes nor stands in the way: (any{0,0}, a)
// passes, while in (a?, any{0,0}, a) the optional a still meets the last a.
TEST(XsdCheckUpa, WildcardsByTheirNamespacesAndAbsentParticles) {
    // Target urn:t for the first group; the second group below has no target namespace.
    const std::string tns = " targetNamespace='urn:t' xmlns:t='urn:t'";
    run_cases(which::upa,
              {
                  {ct("<xs:choice><xs:any namespace='urn:a urn:b'/><xs:any namespace='urn:b urn:c'/></xs:choice>"),
                   kChoice},
                  {ct("<xs:choice><xs:any namespace='urn:a urn:b'/><xs:any namespace='urn:c'/></xs:choice>"), ""},
                  {ct("<xs:choice><xs:any namespace='##other'/><xs:any namespace='urn:x'/></xs:choice>"), kChoice},
                  {ct("<xs:choice><xs:any namespace='##other'/><xs:any namespace='urn:t ##local'/></xs:choice>"),
                   ""},
                  {ct("<xs:choice><xs:any namespace='##targetNamespace'/><xs:any namespace='urn:t'/></xs:choice>"),
                   kChoice},
                  {ct("<xs:choice><xs:any namespace='##other'/><xs:any namespace='##other'/></xs:choice>"), kChoice},
                  {ct("<xs:choice><xs:any namespace='##any'/><xs:any namespace=''/></xs:choice>"), ""},
                  {ct("<xs:sequence><xs:any minOccurs='0' maxOccurs='0'/><xs:element name='a'/></xs:sequence>"), ""},
                  {ct("<xs:sequence><xs:element name='a' minOccurs='0'/><xs:any minOccurs='0' maxOccurs='0'/>"
                      "<xs:element name='a'/></xs:sequence>"),
                   kSeq},
              },
              tns);
    // Without a target namespace, ##targetNamespace stands for no namespace
    // when two wildcards are compared.
    run_cases(which::upa,
              {{ct("<xs:choice><xs:any namespace='##targetNamespace'/><xs:any namespace='##local'/></xs:choice>"),
                kChoice},
               {ct("<xs:choice><xs:any namespace='##local'/><xs:any namespace='##targetNamespace'/></xs:choice>"),
                kChoice}});
}

}  // namespace
