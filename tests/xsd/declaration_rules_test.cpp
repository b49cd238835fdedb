// Verdicts that hang on which declaration governs an element, on the
// namespace a name is in, and on instance checks Xerces-C makes: identity
// constraints of a declaration hold for the elements it governs only, an
// unqualified name never matches a declaration of a target namespace, a
// strict wildcard refuses what no global declaration names, an all group
// extended by another with open content is one all group, xpathDefaultNamespace
// reaches selectors, fields, assertions and alternatives, version 1.1 has a
// year 0000, an assertion facet's $value is typed, and the values of ENTITY,
// ID and nilled elements are checked.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "xsd/xsd_support.h"

namespace {

// A validation row: an instance, its verdict, and a piece of each message
// expected (none for a valid instance).
struct vrow {
    // Shown by SCOPED_TRACE in check_verdicts, so every failure names the row it came from.
    const char* name;
    // A std::string rather than a pointer, so rows can be built by concatenation, as with r +
    // "..." in the tests that share a root start tag.
    std::string instance;
    // The return expected from quorvel_xsd_validate: rows use 1 for a valid instance and 0 for an
    // invalid one.
    int verdict;
    // One piece per expected message, in the order the messages come; their count must equal the
    // number of messages, so an empty list also asserts that validation reported nothing.
    std::vector<const char*> pieces;
};

// Each row's verdict under x, and a message holding each of its pieces.
void check_verdicts(quorvel_xsd* x, const std::vector<vrow>& rows) {
    // Rows run in order against one compiled schema, so one validation must leave nothing that
    // changes the next row's verdict or messages.
    for (const vrow& r : rows) {
        SCOPED_TRACE(r.name);
        // The instance is parsed with an explicit length, so it needs no terminating NUL; the
        // third argument is passed as nullptr for every row.
        quorvel_document* doc = quorvel_parse_string(r.instance.data(), r.instance.size(), nullptr);
        // A fatal assertion here returns from check_verdicts, so a row that fails to parse also
        // skips every later row; there is then no document to free.
        ASSERT_NE(doc, nullptr) << r.instance;
        EXPECT_EQ(quorvel_xsd_validate(x, doc), r.verdict);
        // Read after the validation, so the messages are those of this row's instance.
        std::vector<std::string> m = xsdtest::messages(x);
        // On a count mismatch the first message, if any, is streamed so the failure shows what was
        // reported instead.
        EXPECT_EQ(m.size(), r.pieces.size()) << (m.empty() ? "" : m[0]);
        // Bounded by both sizes, so a count mismatch (already reported above) never indexes past
        // either vector; piece i need only be a substring of message i.
        for (size_t i = 0; i < m.size() && i < r.pieces.size(); i++)
            EXPECT_NE(m[i].find(r.pieces[i]), std::string::npos) << m[i];
        // Freed on every path that reaches here, one document per row.
        quorvel_document_free(doc);
    }
}

// Compiles schema_text and checks every row against it; a failing ASSERT here returns from
// check_rows only, so the calling test goes on to its next call.
void check_rows(const std::string& schema_text, const std::vector<vrow>& rows) {
    // Starts nonzero so that the ASSERT below fails unless compile writes 0 into it.
    int status = 99;
    xsdtest::handle x = xsdtest::compile(schema_text, &status);
    // The error text is streamed only when both the handle and its error string are non-null, so
    // no null pointer reaches the stream.
    ASSERT_EQ(status, 0) << (x && quorvel_xsd_error(x.get()) ? quorvel_xsd_error(x.get()) : "");
    check_verdicts(x.get(), rows);
}

// Each local 'a' keeps its own constraint: "1" and "01" are one xs:int value, so the first 'a' has
// a duplicate. The second 'a' repeats value 1, yet its key is on @n (1 and 2), so the unique of
// the first never reaches it.
TEST(XsdDeclarationRules, IdentityConstraintsHoldForTheElementsTheirDeclarationGoverns) {
    // Two local declarations of 'a', each with a constraint of its own: a
    // unique on the values of its children, and a key on their attribute.
    const std::string schema = xsdtest::schema(
        "<xs:element name='r'><xs:complexType><xs:sequence>"
        "<xs:element name='a' minOccurs='0' maxOccurs='unbounded'><xs:complexType><xs:sequence>"
        "<xs:element name='i' type='xs:int' maxOccurs='unbounded'/></xs:sequence></xs:complexType>"
        "<xs:unique name='ua'><xs:selector xpath='i'/><xs:field xpath='.'/></xs:unique></xs:element>"
        "<xs:element name='b' minOccurs='0' maxOccurs='unbounded'><xs:complexType><xs:sequence>"
        "<xs:element name='a' maxOccurs='unbounded'><xs:complexType><xs:sequence>"
        "<xs:element name='i' maxOccurs='unbounded'><xs:complexType><xs:simpleContent>"
        "<xs:extension base='xs:int'><xs:attribute name='n'/></xs:extension></xs:simpleContent></xs:complexType>"
        "</xs:element></xs:sequence></xs:complexType>"
        "<xs:key name='ka'><xs:selector xpath='i'/><xs:field xpath='@n'/></xs:key></xs:element>"
        "</xs:sequence></xs:complexType></xs:element>"
        "</xs:sequence></xs:complexType></xs:element>");
    // Every verdict as Xerces-C and xmllint give it.
    check_rows(schema, {
                           {"the unique of the first", "<r><a><i>1</i><i>01</i></a></r>", 0, {"duplicate key tuple"}},
                           {"each declaration's own constraint",
                            "<r><a><i>1</i><i>2</i></a><b><a><i n='1'>1</i><i n='2'>1</i></a></b></r>", 1, {}},
                           {"the key of the second wants its field", "<r><b><a><i n='1'>1</i><i>2</i></a></b></r>", 0,
                            {"missing a field"}},
                           {"the key of the second", "<r><b><a><i n='1'>1</i><i n='1'>2</i></a></b></r>", 0,
                            {"duplicate key tuple"}},
                       });
}

// In the last row the global item has one v while the local item repeats "x"; the instance is
// valid only because the local declaration carries no key.
TEST(XsdDeclarationRules, ConstraintsOfAGlobalAndALocalDeclarationOfOneName) {
    // A global declaration of 'item' with a key, and a local one without:
    // only the elements the global one governs carry the key (and the
    // keyref of the root refers to the key of each such scope).
    const std::string schema = xsdtest::schema(
        "<xs:element name='item'><xs:complexType><xs:sequence>"
        "<xs:element name='v' type='xs:string' maxOccurs='unbounded'/></xs:sequence></xs:complexType>"
        "<xs:key name='k'><xs:selector xpath='v'/><xs:field xpath='.'/></xs:key></xs:element>"
        "<xs:element name='r'><xs:complexType><xs:choice maxOccurs='unbounded'>"
        "<xs:element ref='item'/>"
        "<xs:element name='local'><xs:complexType><xs:sequence>"
        "<xs:element name='item' maxOccurs='unbounded'><xs:complexType><xs:sequence>"
        "<xs:element name='v' type='xs:string' maxOccurs='unbounded'/></xs:sequence></xs:complexType>"
        "</xs:element></xs:sequence></xs:complexType></xs:element>"
        "</xs:choice></xs:complexType></xs:element>");
    // The choice allows any mix of global and local items, so one instance can hold both kinds.
    check_rows(schema, {
                           {"the key of the global declaration", "<r><item><v>x</v><v>x</v></item></r>", 0,
                            {"duplicate key tuple"}},
                           {"the local declaration of the name carries none",
                            "<r><local><item><v>x</v><v>x</v></item></local></r>", 1, {}},
                           {"both, each as its own", "<r><item><v>x</v></item><local><item><v>x</v><v>x</v></item></local></r>",
                            1, {}},
                       });
}

// With elementFormDefault='qualified' every declared name is in urn:t. A prefixless 'a' is in no
// namespace, so only the ##local wildcard takes it, and lax with no declaration leaves "not a
// number" unchecked. The prefixless 'm' likewise falls to the wildcard, while t:m substitutes for
// t:h.
TEST(XsdDeclarationRules, UnqualifiedNamesNeverMatchDeclarationsOfATargetNamespace) {
    // The second argument of xsdtest::schema is text for the schema element's attributes, here the
    // target namespace and its prefix.
    const std::string schema = xsdtest::schema(
        "<xs:element name='r'><xs:complexType><xs:choice maxOccurs='unbounded'>"
        "<xs:element ref='t:a'/><xs:element ref='t:h'/>"
        "<xs:any namespace='##local' processContents='lax'/>"
        "</xs:choice></xs:complexType></xs:element>"
        "<xs:element name='a' type='xs:int'/><xs:element name='h' type='xs:string'/>"
        "<xs:element name='m' type='xs:string' substitutionGroup='t:h'/>",
        "targetNamespace='urn:t' xmlns:t='urn:t' elementFormDefault='qualified'");
    // Xerces-C and xmllint agree on each.
    check_rows(schema,
               {
                   {"an unqualified a goes to the ##local wildcard", "<t:r xmlns:t='urn:t'><a>not a number</a></t:r>", 1,
                    {}},
                   {"the qualified a is the declaration's", "<t:r xmlns:t='urn:t'><t:a>x</t:a></t:r>", 0,
                    {"is not a value of type 'xs:int'"}},
                   {"an unqualified m is no member of t:h's group", "<t:r xmlns:t='urn:t'><m>1</m><t:m>2</t:m></t:r>",
                    1, {}},
                   {"an unqualified document element", "<r xmlns:t='urn:t'><t:a>1</t:a></r>", 0,
                    {"not declared"}},
               });
    // Without the wildcard an unqualified name is refused where the
    // reference stands.
    check_rows(xsdtest::schema("<xs:element name='r'><xs:complexType><xs:sequence>"
                               "<xs:element ref='t:a'/></xs:sequence></xs:complexType></xs:element>"
                               "<xs:element name='a' type='xs:int'/>",
                               "targetNamespace='urn:t' xmlns:t='urn:t'"),
               {
                   {"unqualified child", "<t:r xmlns:t='urn:t'><a>1</a></t:r>", 0, {"content model"}},
                   {"qualified child", "<t:r xmlns:t='urn:t'><t:a>1</t:a></t:r>", 1, {}},
                   {"unqualified local elements stay in no namespace",
                    "<t:r xmlns:t='urn:t' xmlns='urn:t'><a>1</a></t:r>", 1, {}},
               });
}

// Each reference uses an expanded name: a:T is a lowercase pattern while b:T is an int, so for
// example e (b:T) refuses "abc" and f (a:T) takes it; d restricts b:T to at most 10, so 11 fails;
// u and l are built only from b:T, so "abc" and "a b" fail.
TEST(XsdDeclarationRules, ComponentsAreFoundByTheirExpandedName) {
    // Two namespaces declare types, a list, a complex type and an attribute
    // of the same local names; every reference finds the one of the
    // namespace it names. Verdicts as Xerces-C and xmllint give them.
    xsdtest::temp_folder dir("expanded-names");
    // The imported schema for urn:b; it must be written into the folder before a.xsd is compiled,
    // since a.xsd names it by a relative schemaLocation.
    dir.write("b.xsd",
              "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:b' xmlns:b='urn:b'>"
              "<xs:simpleType name='T'><xs:restriction base='xs:int'/></xs:simpleType>"
              "<xs:simpleType name='L'><xs:list itemType='b:T'/></xs:simpleType>"
              "<xs:complexType name='C'><xs:sequence><xs:element name='x' type='xs:int'/></xs:sequence></xs:complexType>"
              "<xs:attribute name='at' type='b:T'/>"
              "<xs:attributeGroup name='G'><xs:attribute name='bg' type='xs:int'/></xs:attributeGroup></xs:schema>");
    // The value kept from write is passed to quorvel_xsd_compile_file below, so a.xsd is compiled
    // from the folder where b.xsd sits beside it.
    const std::string main = dir.write(
        "a.xsd",
        "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:a' xmlns:a='urn:a' "
        "xmlns:b='urn:b'><xs:import namespace='urn:b' schemaLocation='b.xsd'/>"
        "<xs:simpleType name='T'><xs:restriction base='xs:string'><xs:pattern value='[a-z]+'/></xs:restriction>"
        "</xs:simpleType>"
        "<xs:simpleType name='L'><xs:list itemType='a:T'/></xs:simpleType>"
        "<xs:simpleType name='D'><xs:restriction base='b:T'><xs:maxInclusive value='10'/></xs:restriction></xs:simpleType>"
        "<xs:simpleType name='U'><xs:union memberTypes='b:T'/></xs:simpleType>"
        "<xs:complexType name='C'><xs:sequence><xs:element name='y' type='xs:string'/></xs:sequence></xs:complexType>"
        "<xs:attribute name='at' type='a:T'/>"
        "<xs:attributeGroup name='G'><xs:attribute name='ag'/></xs:attributeGroup>"
        "<xs:element name='g' type='b:T'/><xs:element name='h' type='b:C'/>"
        "<xs:element name='r'><xs:complexType><xs:sequence>"
        "<xs:element name='e' type='b:T' minOccurs='0'/><xs:element name='f' type='a:T' minOccurs='0'/>"
        "<xs:element name='c' type='b:C' minOccurs='0'/><xs:element name='d' type='a:D' minOccurs='0'/>"
        "<xs:element name='u' type='a:U' minOccurs='0'/><xs:element name='l' type='b:L' minOccurs='0'/>"
        "<xs:element ref='a:g' minOccurs='0'/><xs:element ref='a:h' minOccurs='0'/>"
        "</xs:sequence><xs:attribute ref='b:at'/><xs:attribute name='own' type='b:T'/>"
        "<xs:attributeGroup ref='b:G'/></xs:complexType></xs:element></xs:schema>");
    int status = 99;
    // Compiled from a file rather than a string, so the relative import of b.xsd can be resolved.
    xsdtest::handle x(quorvel_xsd_compile_file(main.c_str(), &status));
    ASSERT_EQ(status, 0) << (x && quorvel_xsd_error(x.get()) ? quorvel_xsd_error(x.get()) : "");
    // The start tag is left open so rows can append attributes before closing it with "/>" or ">".
    const std::string r = "<a:r xmlns:a='urn:a' xmlns:b='urn:b'";
    // The last two rows turn on attribute groups: bg comes from b:G, which the root references,
    // while ag belongs only to a:G, which nothing references, so ag='x' is undeclared.
    const std::vector<vrow> rows = {
        {"each by its own namespace",
         r + " b:at='7' own='8' bg='9'><e>12</e><f>abc</f><c><x>5</x></c><d>7</d><u>3</u><l>1 2</l><a:g>4</a:g>"
             "<a:h><x>1</x></a:h></a:r>",
         1, {}},
        {"a local element's type", r + "><e>abc</e></a:r>", 0, {"{urn:b}T"}},
        {"a local element's complex type", r + "><c><y>s</y></c></a:r>", 0, {"content model"}},
        {"a base", r + "><d>11</d></a:r>", 0, {"{urn:a}D"}},
        {"a union member", r + "><u>abc</u></a:r>", 0, {"{urn:a}U"}},
        {"a list item", r + "><l>a b</l></a:r>", 0, {"{urn:b}L"}},
        {"a global element's type", r + "><a:g>abc</a:g></a:r>", 0, {"{urn:b}T"}},
        {"a global element's complex type", r + "><a:h><y>s</y></a:h></a:r>", 0, {"content model"}},
        {"an attribute by reference", r + " b:at='abc'/>", 0, {"{urn:b}T"}},
        {"a local attribute's type", r + " own='abc'/>", 0, {"{urn:b}T"}},
        {"an attribute group by reference", r + " bg='x'/>", 0, {"xs:int"}},
        {"not the other namespace's group", r + " ag='x'/>", 0, {"not declared"}},
    };
    // check_verdicts is called directly because the schema is already compiled from the file.
    check_verdicts(x.get(), rows);
}

// The sequence takes a:h and its members, while x holds b:h and its members; a:m is a member of
// b:h only and a:n of a:h only, so each is refused under the other head.
TEST(XsdDeclarationRules, SubstitutionGroupHeadsAreFoundByTheirExpandedName) {
    // Heads named h in two namespaces: a member of one is no member of the
    // other. Verdicts as Xerces-C and xmllint give them.
    xsdtest::temp_folder dir("heads");
    // b.xsd declares a head named h in urn:b, with no prefix bound, since nothing in it refers to
    // a qualified name.
    dir.write("b.xsd",
              "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:b'>"
              "<xs:element name='h' type='xs:string'/></xs:schema>");
    const std::string main = dir.write(
        "a.xsd",
        "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:a' xmlns:a='urn:a' "
        "xmlns:b='urn:b'><xs:import namespace='urn:b' schemaLocation='b.xsd'/>"
        "<xs:element name='h' type='xs:string'/>"
        "<xs:element name='m' type='xs:string' substitutionGroup='b:h'/>"
        "<xs:element name='n' type='xs:string' substitutionGroup='a:h'/>"
        "<xs:element name='r'><xs:complexType><xs:sequence>"
        "<xs:element ref='a:h' minOccurs='0' maxOccurs='unbounded'/>"
        "<xs:element name='x' minOccurs='0'><xs:complexType><xs:sequence><xs:element ref='b:h' maxOccurs='unbounded'/>"
        "</xs:sequence></xs:complexType></xs:element></xs:sequence></xs:complexType></xs:element></xs:schema>");
    int status = 99;
    xsdtest::handle x(quorvel_xsd_compile_file(main.c_str(), &status));
    ASSERT_EQ(status, 0) << (x && quorvel_xsd_error(x.get()) ? quorvel_xsd_error(x.get()) : "");
    // Closed with '>', so rows append children only.
    const std::string r = "<a:r xmlns:a='urn:a' xmlns:b='urn:b'>";
    const std::vector<vrow> rows = {
        {"each member for its own head", r + "<a:h>1</a:h><a:n>2</a:n><x><b:h/><a:m>3</a:m></x></a:r>", 1, {}},
        {"a member of b:h for a:h", r + "<a:m>3</a:m></a:r>", 0, {"content model"}},
        {"a member of a:h for b:h", r + "<x><a:n>3</a:n></x></a:r>", 0, {"content model"}},
    };
    check_verdicts(x.get(), rows);
}

// Even under namespace='##any' a strict wildcard accepts only names that have a global
// declaration, and it then validates them by that declaration, so <d>x</d> fails as xs:int.
TEST(XsdDeclarationRules, AStrictWildcardRefusesEveryNameWithoutAGlobalDeclaration) {
    const std::string schema = xsdtest::schema(
        "<xs:element name='r'><xs:complexType><xs:sequence>"
        "<xs:any namespace='##any' processContents='strict' maxOccurs='unbounded'/>"
        "</xs:sequence></xs:complexType></xs:element><xs:element name='d' type='xs:int'/>");
    // Only d is declared globally besides r, so o:x and y have no declaration to match.
    check_rows(schema,
               {
                   {"a name of a namespace the schema never mentions", "<r><o:x xmlns:o='urn:other'/></r>", 0,
                    {"no global declaration"}},
                   {"an undeclared name in no namespace", "<r><y/></r>", 0, {"no global declaration"}},
                   {"a declared name", "<r><d>1</d></r>", 1, {}},
                   {"a declared name checked by its declaration", "<r><d>x</d></r>", 0, {"xs:int"}},
               });
}

// Under version 1.1, B's all group and D's own all group behave as one group of a, b, c and
// optional d in any order. Open content admits urn:o elements between them, whether it is set on
// the base, on the extension or as the schema default.
TEST(XsdDeclarationRules, AnAllGroupExtendedByAnotherWithOpenContentIsOneAllGroup) {
    // Holds one schema variant: its body text and the attributes for its schema element.
    struct row {
        const char* name;
        std::string body;
        const char* schema_attrs;
    };
    // A format string with two %s slots: the first puts open content before B's all group, the
    // second before D's own all group.
    const char* types =
        "<xs:complexType name='B'>%s<xs:all><xs:element name='a'/><xs:element name='b'/></xs:all></xs:complexType>"
        "<xs:complexType name='D'><xs:complexContent><xs:extension base='B'>%s"
        "<xs:all><xs:element name='c'/><xs:element name='d' minOccurs='0'/></xs:all>"
        "</xs:extension></xs:complexContent></xs:complexType>"
        "<xs:element name='r' type='D'/>";
    // Fills both slots of types, each either empty or the openContent element.
    auto with = [&](const char* base_oc, const char* own_oc) {
        char buf[2048];
        // The result is cut off if it exceeds the 2048-byte buffer; the longest fill here, types
        // plus one copy of oc, stays well within it.
        std::snprintf(buf, sizeof buf, types, base_oc, own_oc);
        return std::string(buf);
    };
    // Admits elements in urn:o only, and skip leaves their content unchecked.
    const char* oc = "<xs:openContent><xs:any namespace='urn:o' processContents='skip'/></xs:openContent>";
    // The third variant puts defaultOpenContent in front of the type definitions and leaves both
    // slots empty.
    const std::vector<row> schemas = {
        {"open content on the base", with(oc, ""), "version='1.1'"},
        {"open content on the extension", with("", oc), "version='1.1'"},
        {"default open content",
         "<xs:defaultOpenContent><xs:any namespace='urn:o' processContents='skip'/></xs:defaultOpenContent>" +
             with("", ""),
         "version='1.1'"},
    };
    // The same five rows must hold for each variant; the trace names which variant failed.
    for (const row& s : schemas) {
        SCOPED_TRACE(s.name);
        // "one missing" lacks b, so content ends early; "one twice" repeats a; x is in no
        // namespace, so the urn:o open content refuses it.
        check_rows(xsdtest::schema(s.body, s.schema_attrs),
                   {
                       {"both groups' children in mixed order", "<r><c/><a/><b/></r>", 1, {}},
                       {"interleaved, with an open-content element", "<r><b/><o:x xmlns:o='urn:o'/><c/><a/><d/></r>", 1,
                        {}},
                       {"one missing", "<r><c/><a/></r>", 0, {"content ends too soon"}},
                       {"one twice", "<r><a/><c/><a/><b/></r>", 0, {"content model"}},
                       {"a name the open content does not admit", "<r><a/><b/><c/><x/></r>", 0, {"content model"}},
                   });
    }
}

// The three schema cases reach the same namespace, urn:t, for the unprefixed names in the
// assertion, selector and field, so i and v in the paths match the qualified children of r.
TEST(XsdDeclarationRules, XpathDefaultNamespaceNamesTheUnprefixedNamesOfEveryPath) {
    // version='1.1' is needed for xs:assert and xpathDefaultNamespace;
    // elementFormDefault='qualified' puts the local i and v in urn:t, so a path must name them in
    // urn:t to match them.
    const char* tns = "targetNamespace='urn:t' xmlns:t='urn:t' elementFormDefault='qualified' version='1.1'";
    struct schema_case {
        const char* name;
        const char* attrs;  // on the schema element, beside tns
        // Inserted into the start tags of the assertion, the selector and the field; it is either
        // empty or an xpathDefaultNamespace attribute.
        const char* on_selector;
    };
    // Three routes to urn:t: the target namespace as the schema-wide default, an explicit
    // namespace on each path, and the schema element's default namespace.
    const std::vector<schema_case> cases = {
        {"on the schema element", "xpathDefaultNamespace='##targetNamespace'", ""},
        {"on the selector and field", "", " xpathDefaultNamespace='urn:t'"},
        {"as the default namespace", "xmlns='urn:t' xpathDefaultNamespace='##defaultNamespace'", ""},
    };
    for (const schema_case& k : cases) {
        SCOPED_TRACE(k.name);
        // In the second case, on_selector is inserted three times, so the assertion, the selector
        // and the field each carry the attribute themselves.
        std::string body = std::string(
                               "<xs:element name='r'><xs:complexType><xs:sequence>"
                               "<xs:element name='i' maxOccurs='unbounded'><xs:complexType><xs:sequence>"
                               "<xs:element name='v' type='xs:int'/></xs:sequence></xs:complexType></xs:element>"
                               "</xs:sequence>"
                               "<xs:assert test='count(i) le 3'") +
                           k.on_selector + "/></xs:complexType><xs:unique name='u'><xs:selector xpath='i'" +
                           k.on_selector + "/><xs:field xpath='v'" + k.on_selector +
                           "/></xs:unique></xs:element>";
        // The case attributes are joined to tns with a space; for the second case they are empty.
        // In the rows, "1" and "01" are one xs:int value, so the unique fails, and four i children
        // break count(i) le 3.
        check_rows(xsdtest::schema(body, std::string(tns) + " " + k.attrs),
                   {
                       {"distinct values", "<r xmlns='urn:t'><i><v>1</v></i><i><v>2</v></i></r>", 1, {}},
                       {"a repeated value", "<r xmlns='urn:t'><i><v>1</v></i><i><v>01</v></i></r>", 0,
                        {"duplicate key tuple"}},
                       {"the assertion counts the children",
                        "<r xmlns='urn:t'><i><v>1</v></i><i><v>2</v></i><i><v>3</v></i><i><v>4</v></i></r>", 0,
                        {"assertion"}},
                   });
    }
    // A type alternative's test compiles with the default namespace too (its
    // attribute names stay unqualified).
    check_rows(xsdtest::schema("<xs:complexType name='n'><xs:simpleContent><xs:extension base='xs:int'>"
                               "<xs:attribute name='kind'/></xs:extension></xs:simpleContent></xs:complexType>"
                               "<xs:element name='r'><xs:complexType><xs:sequence>"
                               "<xs:element name='e' maxOccurs='unbounded' type='xs:anyType'>"
                               "<xs:alternative test='@kind = \"n\"' type='t:n'/>"
                               "</xs:element></xs:sequence></xs:complexType></xs:element>",
                               std::string(tns) + " xpathDefaultNamespace='urn:t'"),
               {
                   {"the alternative applies", "<r xmlns='urn:t'><e kind='n'>x</e></r>", 0, {"xs:int"}},
                   {"a number", "<r xmlns='urn:t'><e kind='n'>5</e></r>", 1, {}},
               });
}

// Under version 1.0 year 0000 is refused, while 1.1 takes it; -0001 is valid under both. "00000"
// is refused by both, since a year of more than four digits may not start with zero, and February
// 30 is never a date.
TEST(XsdDeclarationRules, YearZeroUnderVersionOneOne) {
    // v10 and v11 are the expected verdicts under each version.
    struct row {
        const char* type;
        const char* value;
        bool v10;
        bool v11;
    };
    const std::vector<row> rows = {
        {"xs:date", "0000-01-01", false, true},     {"xs:date", "-0001-12-31", true, true},
        {"xs:dateTime", "0000-02-29T00:00:00", false, true},  // 1 BCE is a leap year
        {"xs:gYear", "0000", false, true},          {"xs:gYearMonth", "0000-12", false, true},
        {"xs:gYear", "00000", false, false},        {"xs:date", "0000-02-30", false, false},
    };
    // Each row is compiled and validated afresh under each version, so one schema is built per row
    // and version.
    for (const char* version : {"1.0", "1.1"}) {
        for (const row& r : rows) {
            SCOPED_TRACE(std::string(version) + " " + r.type + " " + r.value);
            // The version attribute of the schema element is the only difference between the two
            // passes.
            std::string schema = xsdtest::schema(std::string("<xs:element name='r' type='") + r.type + "'/>",
                                                 std::string("version='") + version + "'");
            int status = 99;
            xsdtest::handle x = xsdtest::compile(schema, &status);
            ASSERT_EQ(status, 0);
            std::string instance = std::string("<r>") + r.value + "</r>";
            quorvel_document* doc = quorvel_parse_string(instance.data(), instance.size(), nullptr);
            ASSERT_NE(doc, nullptr);
            // Picks the expected verdict from the version being run.
            bool valid = std::strcmp(version, "1.1") == 0 ? r.v11 : r.v10;
            EXPECT_EQ(quorvel_xsd_validate(x.get(), doc), valid ? 1 : 0);
            quorvel_document_free(doc);
        }
    }
    // A facet value of year 0000 compiles under 1.1 only, and orders
    // before year 1.
    int status = 99;
    // The lower bound lies in year 0000, so its value is only lexically valid under 1.1.
    const char* facet = "<xs:simpleType name='d'><xs:restriction base='xs:date'><xs:minInclusive value='0000-06-01'/>"
                        "</xs:restriction></xs:simpleType><xs:element name='r' type='d'/>";
    // Compiled without a version attribute, this must fail because of the facet value; the handle
    // is held only until the test ends.
    xsdtest::handle v10 = xsdtest::compile(xsdtest::schema(facet), &status);
    EXPECT_NE(status, 0);
    // Under 1.1 the bound orders as expected: 0001-01-01 is after it, 0000-05-31 is one day before
    // it, and -0001-12-31 is the year before 0000, so it is also below the bound.
    check_rows(xsdtest::schema(facet, "version='1.1'"), {
                                                             {"after the bound", "<r>0001-01-01</r>", 1, {}},
                                                             {"before it", "<r>0000-05-31</r>", 0, {"not a value"}},
                                                             {"before year zero", "<r>-0001-12-31</r>", 0, {"not a value"}},
                                                         });
}

// $value holds typed items: a list of xs:int, so sum gives 2+3+4=9 < 10, but 5+6=11 fails; a list
// of dates compares as dates; and a union value keeps its member type, so instance of picks it
// out.
TEST(XsdDeclarationRules, AnAssertionFacetSeesListAndUnionValuesTyped) {
    const std::string schema = xsdtest::schema(
        "<xs:simpleType name='ints'><xs:list itemType='xs:int'/></xs:simpleType>"
        "<xs:simpleType name='sum'><xs:restriction base='ints'><xs:assertion test='sum($value) lt 10'/>"
        "</xs:restriction></xs:simpleType>"
        "<xs:simpleType name='count'><xs:restriction base='ints'><xs:assertion test='count($value) eq 2'/>"
        "</xs:restriction></xs:simpleType>"
        "<xs:simpleType name='dates'><xs:restriction><xs:simpleType><xs:list itemType='xs:date'/></xs:simpleType>"
        "<xs:assertion test='every $d in $value satisfies $d lt xs:date(\"2000-01-01\")'/></xs:restriction></xs:simpleType>"
        "<xs:simpleType name='u'><xs:restriction><xs:simpleType><xs:union memberTypes='xs:int xs:date'/></xs:simpleType>"
        "<xs:assertion test='($value instance of xs:int and $value gt 0) or $value instance of xs:date'/>"
        "</xs:restriction></xs:simpleType>"
        "<xs:element name='r'><xs:complexType><xs:choice>"
        "<xs:element name='s' type='sum'/><xs:element name='c' type='count'/>"
        "<xs:element name='d' type='dates'/><xs:element name='u' type='u'/>"
        "</xs:choice></xs:complexType></xs:element>",
        "version='1.1'");
    // " 1  2 " collapses to two items, so count is 2. In the union, -7 is an xs:int not greater
    // than 0, and not a date, so it fails; 2001-01-01 passes as a date whatever its year.
    check_rows(schema, {
                           {"a sum of numbers", "<r><s>2 3 4</s></r>", 1, {}},
                           {"a sum too large", "<r><s>5 6</s></r>", 0, {"assertion failed"}},
                           {"items counted", "<r><c> 1  2 </c></r>", 1, {}},
                           {"too many items", "<r><c>1 2 3</c></r>", 0, {"assertion failed"}},
                           {"dates compared as dates", "<r><d>1999-12-31 1066-10-14</d></r>", 1, {}},
                           {"a late date", "<r><d>1999-12-31 2001-01-01</d></r>", 0, {"assertion failed"}},
                           {"a union member's int", "<r><u>7</u></r>", 1, {}},
                           {"an int the test refuses", "<r><u>-7</u></r>", 0, {"assertion failed"}},
                           {"a union member's date", "<r><u>2001-01-01</u></r>", 1, {}},
                       });
}

// ID uniqueness and IDREF resolution reach into union members inside lists, where the first member
// that fits decides, so 'a' in a list of int|ID counts as an ID while '1' stays an int. Further
// rows cover nilled content, ENTITY values against the DTD, and empty choices.
TEST(XsdDeclarationRules, InstanceChecksXercesMakes) {
    // c's choice has no particles and so matches nothing, not even empty content; o's choice is
    // optional, so empty content is valid.
    const std::string schema = xsdtest::schema(
        "<xs:simpleType name='idOrInt'><xs:union memberTypes='xs:int xs:ID'/></xs:simpleType>"
        "<xs:simpleType name='mixed'><xs:list itemType='idOrInt'/></xs:simpleType>"
        "<xs:simpleType name='refOrInt'><xs:union memberTypes='xs:int xs:IDREF'/></xs:simpleType>"
        "<xs:simpleType name='refs'><xs:list itemType='refOrInt'/></xs:simpleType>"
        "<xs:element name='r'><xs:complexType><xs:sequence>"
        "<xs:element name='i' type='xs:ID' minOccurs='0' maxOccurs='unbounded'/>"
        "<xs:element name='m' type='mixed' minOccurs='0'/>"
        "<xs:element name='f' type='refs' minOccurs='0'/>"
        "<xs:element name='n' type='xs:string' nillable='true' minOccurs='0'/>"
        "<xs:element name='e' type='xs:ENTITY' minOccurs='0'/>"
        "<xs:element name='es' type='xs:ENTITIES' minOccurs='0'/>"
        "<xs:element name='c' minOccurs='0'><xs:complexType><xs:choice/></xs:complexType></xs:element>"
        "<xs:element name='o' minOccurs='0'><xs:complexType><xs:choice minOccurs='0'/></xs:complexType></xs:element>"
        "</xs:sequence></xs:complexType></xs:element>");
    // Declares an unparsed entity pic (through NDATA and the notation gif) and a parsed entity
    // txt; only pic is a valid ENTITY value.
    const char* dtd =
        "<!DOCTYPE r [<!NOTATION gif SYSTEM 'gif'><!ENTITY pic SYSTEM 'p.gif' NDATA gif><!ENTITY txt 'text'>]>";
    // Leading space so it can be spliced straight into a start tag after "<r".
    const char* xsi = " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'";
    // A single space in a nilled element is content, so it is refused, while the empty nilled
    // element passes. Without a DTD no unparsed entity is declared, so 'pic' fails.
    check_rows(schema,
               {
                   {"IDs in the content of two elements", "<r><i>a</i><i>a</i></r>", 0, {"not unique"}},
                   {"distinct IDs", "<r><i>a</i><i>b</i></r>", 1, {}},
                   {"an ID of a union in a list", "<r><i>a</i><m>1 a</m></r>", 0, {"not unique"}},
                   {"IDs of a union in a list, distinct", "<r><i>a</i><m>1 b 2</m><f>b 3 a</f></r>", 1, {}},
                   {"an IDREF of a union in a list", "<r><i>a</i><f>1 zz</f></r>", 0, {"IDREF 'zz'"}},
                   {"a nilled element with white space", std::string("<r") + xsi + "><n xsi:nil='true'> </n></r>", 0,
                    {"nilled element must be empty"}},
                   {"a nilled element", std::string("<r") + xsi + "><n xsi:nil='true'/></r>", 1, {}},
                   {"an unparsed entity", std::string(dtd) + "<r><e>pic</e><es>pic pic</es></r>", 1, {}},
                   {"a parsed entity", std::string(dtd) + "<r><e>txt</e></r>", 0, {"unparsed entity"}},
                   {"one name of ENTITIES undeclared", std::string(dtd) + "<r><es>pic nope</es></r>", 0,
                    {"'nope' is not the name of an unparsed entity"}},
                   {"no DTD at all", "<r><e>pic</e></r>", 0, {"unparsed entity"}},
                   {"an empty choice takes no empty content", "<r><c/></r>", 0, {"content"}},
                   {"an optional empty choice", "<r><o/></r>", 1, {}},
               });
    // Under version 1.1 an ID in element content identifies the parent:
    // two children of one parent may share it, two of different parents
    // may not.
    check_rows(xsdtest::schema("<xs:element name='r'><xs:complexType><xs:sequence maxOccurs='unbounded'>"
                               "<xs:element name='p'><xs:complexType><xs:sequence>"
                               "<xs:element name='i' type='xs:ID' maxOccurs='unbounded'/>"
                               "</xs:sequence></xs:complexType></xs:element></xs:sequence></xs:complexType></xs:element>",
                               "version='1.1'"),
               {
                   {"one parent", "<r><p><i>a</i><i>a</i></p></r>", 1, {}},
                   {"two parents", "<r><p><i>a</i></p><p><i>a</i></p></r>", 0, {"not unique"}},
               });
    // IDs in the document element's own content: under 1.0 they identify
    // it, under 1.1 its parent, which is no element, so no IDREF names them.
    const std::string root_ids = "<xs:simpleType name='ids'><xs:list itemType='xs:ID'/></xs:simpleType>"
                                 "<xs:element name='r'><xs:complexType><xs:simpleContent><xs:extension base='ids'>"
                                 "<xs:attribute name='ref' type='xs:IDREF'/></xs:extension></xs:simpleContent>"
                                 "</xs:complexType></xs:element>";
    // Without a version attribute the IDs in the root's own content identify the root, so ref='b'
    // resolves and ref='c' does not.
    check_rows(xsdtest::schema(root_ids), {
                                              {"1.0: the IDREF names the root", "<r ref='b'>a b</r>", 1, {}},
                                              {"1.0: no such ID", "<r ref='c'>a b</r>", 0, {"IDREF 'c'"}},
                                          });
    // Under 1.1 the same IDs identify the root's parent, which is no element, so the IDREF 'b' has
    // nothing to resolve to; with no reference the document is valid.
    check_rows(xsdtest::schema(root_ids, "version='1.1'"),
               {
                   {"1.1: the root's IDs identify no element", "<r ref='b'>a b</r>", 0, {"IDREF 'b'"}},
                   {"1.1: without a reference", "<r>a b</r>", 1, {}},
               });
}

// The same schema body is compiled twice, and only the version attribute differs.
TEST(XsdDeclarationRules, NotationValues) {
    const std::string body =
        "<xs:notation name='gif' public='image/gif'/><xs:notation name='png' public='image/png'/>"
        "<xs:simpleType name='fmt'><xs:restriction base='xs:NOTATION'><xs:enumeration value='gif'/>"
        "<xs:enumeration value='png'/></xs:restriction></xs:simpleType>"
        "<xs:element name='r'><xs:complexType><xs:attribute name='f' type='fmt'/>"
        "<xs:attribute name='n' type='xs:NOTATION'/></xs:complexType></xs:element>";
    // Version 1.0 (as Xerces-C): xs:NOTATION is no type of an attribute.
    int status = 99;
    // Compiled without a version, as the earlier comment says, this must fail, and the error must
    // name xs:NOTATION.
    xsdtest::handle v10 = xsdtest::compile(xsdtest::schema(body), &status);
    EXPECT_NE(status, 0);
    // A null handle or error string turns into an empty string, so find then reports npos and the
    // assertion fails rather than crashing.
    EXPECT_NE(std::string(v10 && quorvel_xsd_error(v10.get()) ? quorvel_xsd_error(v10.get()) : "").find("xs:NOTATION"),
              std::string::npos);
    // Version 1.1: its values name declared notations.
    check_rows(xsdtest::schema(body, "version='1.1'"),
               {
                   {"enumerated", "<r f='gif' n='png'/>", 1, {}},
                   {"not enumerated", "<r f='jpg'/>", 0, {"'jpg'"}},
                   {"no such notation", "<r n='jpg'/>", 0, {"'jpg' is not a value of type 'xs:NOTATION'"}},
                   {"a notation of another namespace", "<r xmlns:p='urn:p' n='p:gif'/>", 0, {"'p:gif'"}},
               });
}

// Each field selects v: a key refuses a field on a nillable element, even when no element is
// nilled, while a unique treats two nilled values as equal, so they count as duplicates. A field
// on an element of complex type without simple content yields no value.
TEST(XsdDeclarationRules, FieldsThatSelectElementsWithoutASimpleValue) {
    // Builds the schema with the constraint kind (key or unique) and v's declaration inserted,
    // while the selector i and the field v stay fixed.
    auto schema = [](const char* kind, const char* v_decl) {
        return xsdtest::schema(std::string("<xs:element name='r'><xs:complexType><xs:sequence>"
                                           "<xs:element name='i' maxOccurs='unbounded'><xs:complexType><xs:sequence>") +
                               v_decl + "</xs:sequence></xs:complexType></xs:element></xs:sequence></xs:complexType>" +
                               "<xs:" + kind + " name='k'><xs:selector xpath='i'/><xs:field xpath='v'/></xs:" + kind +
                               "></xs:element>");
    };
    // v is an int that may be nilled through xsi:nil.
    const char* nillable = "<xs:element name='v' type='xs:int' nillable='true'/>";
    // v has complex content with no simple value for the field to take.
    const char* complex = "<xs:element name='v'><xs:complexType/></xs:element>";
    // The root start tag with the xsi prefix bound, so rows can use xsi:nil; each row closes it
    // with "</r>".
    const char* xsi = "<r xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'>";
    // Verdicts as Xerces-C gives them.
    check_rows(schema("key", nillable), {
                                            {"a key on a nillable element", std::string(xsi) + "<i><v>1</v></i></r>", 0,
                                             {"nillable"}},
                                        });
    // A nilled v and a v of 0 count as distinct, and two values of 1 are a duplicate.
    check_rows(schema("unique", nillable),
               {
                   {"two nilled elements have one value",
                    std::string(xsi) + "<i><v xsi:nil='true'/></i><i><v xsi:nil='true'/></i></r>", 0, {"duplicate"}},
                   {"a nilled element and a value", std::string(xsi) + "<i><v xsi:nil='true'/></i><i><v>0</v></i></r>",
                    1, {}},
                   {"a nillable element not nilled", std::string(xsi) + "<i><v>1</v></i><i><v>2</v></i></r>", 1, {}},
                   {"values compared", std::string(xsi) + "<i><v>1</v></i><i><v>1</v></i></r>", 0, {"duplicate"}},
               });
    check_rows(schema("unique", complex), {
                                              {"an element of complex type", "<r><i><v/></i></r>", 0,
                                               {"complex type without simple content"}},
                                          });
}

// Facets apply through every route to a base: an inline list restricted by minLength 2, an inline
// string base with maxLength 3 plus its own pattern, and maxInclusive 5 on an attribute's inline
// type and on a named type. Both attributes are referenced from r.
TEST(XsdDeclarationRules, FacetsOfEveryKindOfBase) {
    const std::string schema = xsdtest::schema(
        "<xs:simpleType name='L'><xs:restriction><xs:simpleType><xs:list itemType='xs:int'/></xs:simpleType>"
        "<xs:minLength value='2'/></xs:restriction></xs:simpleType>"
        "<xs:simpleType name='S'><xs:restriction><xs:simpleType><xs:restriction base='xs:string'>"
        "<xs:maxLength value='3'/></xs:restriction></xs:simpleType><xs:pattern value='[a-z]*'/></xs:restriction>"
        "</xs:simpleType>"
        "<xs:attribute name='g'><xs:simpleType><xs:restriction base='xs:int'><xs:maxInclusive value='5'/>"
        "</xs:restriction></xs:simpleType></xs:attribute>"
        "<xs:simpleType name='small'><xs:restriction base='xs:int'><xs:maxInclusive value='5'/></xs:restriction>"
        "</xs:simpleType><xs:attribute name='h' type='small'/>"
        "<xs:element name='r'><xs:complexType><xs:sequence>"
        "<xs:element name='l' type='L' minOccurs='0'/><xs:element name='s' type='S' minOccurs='0'/>"
        "</xs:sequence><xs:attribute ref='g'/><xs:attribute ref='h'/></xs:complexType></xs:element>");
    // "1" is a single item against minLength 2; "abcd" is too long; "AB" fails [a-z]*; 7 exceeds 5
    // for g and h. The last row stays within every bound, with g at 5 exactly.
    check_rows(schema, {
                           {"a list too short", "<r><l>1</l></r>", 0, {"not a value of type 'L'"}},
                           {"the inline base's maxLength", "<r><s>abcd</s></r>", 0, {"not a value of type 'S'"}},
                           {"the own pattern", "<r><s>AB</s></r>", 0, {"not a value of type 'S'"}},
                           {"an attribute by reference, inline type", "<r g='7'/>", 0, {"'7'"}},
                           {"an attribute by reference, named type", "<r h='7'/>", 0, {"'7'"}},
                           {"all within", "<r g='5' h='-1'><l>1 2 3</l><s>abc</s></r>", 1, {}},
                       });
}

}  // namespace
