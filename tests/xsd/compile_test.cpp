// Schema compilation: the compile messages, what is captured, documents
// reached through include, import and redefine, order independence, and
// the limits that must not reject valid schemas.
#include <pthread.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "xsd/xsd_support.h"

namespace {

using xsdtest::compile;
using xsdtest::schema;

// ---- Compile messages -------------------------------------------------------------

struct message_case {
    // Used both as the SCOPED_TRACE text and, for two cases, as the key that the loop in
    // MessagesAndStatus compares with strcmp to pick its own checks. Those two labels must keep
    // their exact spelling, or the cases fall through to expect_outcome.
    const char* label;
    // The whole schema document, compiled from memory. It is not read from a file, so includes and
    // imports in it are not followed.
    std::string text;
    const char* message;  // NULL: compiles cleanly
};

// A schema that fails gives status -2 and exactly the message, and keeps
// no components; one without a message compiles cleanly.
void expect_outcome(const message_case& c, int status, quorvel_xsd* h) {
    // The text is read before the branch, so in the clean case the failure output can still print
    // whatever message the compiler left.
    const char* m = xsdtest::error_text(h);
    if (c.message) {
        EXPECT_EQ(status, -2);
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m, c.message);
        // Only these three component lists are checked for emptiness after a failure. Other
        // captured lists, such as simple types, are not checked here.
        EXPECT_EQ(h->complex_types, nullptr);
        EXPECT_EQ(h->groups, nullptr);
        EXPECT_EQ(h->elements, nullptr);
    } else {
        // A clean compile must both report status 0 and leave no message. A warning-like message
        // left alongside status 0 fails the case.
        EXPECT_EQ(status, 0);
        EXPECT_EQ(m, nullptr) << m;
    }
}

// Table-driven: each case is compiled from text and judged by expect_outcome. The exceptions are
// the two cycle cases that the loop below intercepts by label.
TEST(XsdCompile, MessagesAndStatus) {
    // A null message in the two cycle entries does not mean "compiles cleanly". Both are caught by
    // label before expect_outcome runs.
    const message_case cases[] = {
        {"not well-formed", "<xs:schema",
         "schema document is not well-formed XML: unexpected end of input: malformed start tag (expected an attribute "
         "name, '>' or '/>')"},
        {"not well-formed inside", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element></xs:schema>",
         "schema document is not well-formed XML: Opening and ending tag mismatch: expected </xs:element>, got "
         "</xs:schema>"},
        {"root not schema", "<foo/>", "root element is not xs:schema"},
        {"schema in another namespace", "<schema xmlns='urn:other'/>", "root element is not xs:schema"},
        {"schema in no namespace", "<schema/>", nullptr},
        // The instance namespace holds no attribute of a schema; elements
        // and unqualified local attributes are another matter.
        {"global attribute in the instance namespace",
         schema("<xs:attribute name='a'/>", "targetNamespace='http://www.w3.org/2001/XMLSchema-instance'"),
         "scc-no-xsi: the target namespace must not be 'http://www.w3.org/2001/XMLSchema-instance'"},
        {"qualified local attribute in the instance namespace",
         schema("<xs:attributeGroup name='g'><xs:attribute name='a' form='qualified'/></xs:attributeGroup>",
                "targetNamespace='http://www.w3.org/2001/XMLSchema-instance'"),
         "scc-no-xsi: the target namespace must not be 'http://www.w3.org/2001/XMLSchema-instance'"},
        {"qualified by default in the instance namespace",
         schema("<xs:complexType name='t'><xs:attribute name='a'/></xs:complexType>",
                "targetNamespace='http://www.w3.org/2001/XMLSchema-instance' attributeFormDefault='qualified'"),
         "scc-no-xsi: the target namespace must not be 'http://www.w3.org/2001/XMLSchema-instance'"},
        {"elements and unqualified attributes in the instance namespace",
         schema("<xs:element name='e'><xs:complexType><xs:attribute name='a'/></xs:complexType></xs:element>",
                "targetNamespace='http://www.w3.org/2001/XMLSchema-instance'"),
         nullptr},
        {"minOccurs not a number",
         schema("<xs:element name='r'><xs:complexType><xs:sequence><xs:element name='a' minOccurs='abc'/>"
                "</xs:sequence></xs:complexType></xs:element>"),
         "minOccurs must be a non-negative integer, not 'abc'"},
        {"minOccurs unbounded",
         schema("<xs:group name='g'><xs:sequence><xs:element name='a' minOccurs='unbounded'/></xs:sequence>"
                "</xs:group>"),
         "minOccurs must be a non-negative integer, not 'unbounded'"},
        {"maxOccurs not a number",
         schema("<xs:complexType name='t'><xs:choice maxOccurs='abc'><xs:element name='a'/></xs:choice>"
                "</xs:complexType>"),
         "maxOccurs must be a non-negative integer or 'unbounded', not 'abc'"},
        {"maxOccurs negative",
         schema("<xs:complexType name='t'><xs:sequence><xs:any maxOccurs='-1'/></xs:sequence></xs:complexType>"),
         "maxOccurs must be a non-negative integer or 'unbounded', not '-1'"},
        {"group refers to itself",
         schema("<xs:group name='g'><xs:sequence><xs:group ref='g'/><xs:group ref='g'/></xs:sequence></xs:group>"),
         "circular group reference: group 'g' contains a reference to itself"},
        {"groups refer to each other",
         schema("<xs:group name='a'><xs:choice><xs:element name='x'/><xs:group ref='b'/></xs:choice></xs:group>"
                "<xs:group name='b'><xs:sequence><xs:group ref='a' minOccurs='0'/></xs:sequence></xs:group>"),
         nullptr},  // the message names whichever group closes the cycle: checked below
        {"attribute groups refer to each other",
         schema("<xs:attributeGroup name='a'><xs:attribute name='x'/><xs:attributeGroup ref='b'/>"
                "</xs:attributeGroup><xs:attributeGroup name='b'><xs:attributeGroup ref='a'/>"
                "<xs:attributeGroup ref='b'/><xs:attribute name='y'/></xs:attributeGroup>",
                "version='1.1'"),
         nullptr},
        // A pattern facet the matcher does not accept fails the schema;
        // categories, blocks, empty patterns and empty branches are accepted.
        {"pattern with a back-reference",
         schema("<xs:simpleType name='t'><xs:restriction base='xs:string'><xs:pattern value='(a)\\1'/>"
                "</xs:restriction></xs:simpleType>"),
         "pattern facet '(a)\\1' is not a valid pattern"},
        {"pattern of an attribute's own type with an unbalanced group",
         schema("<xs:element name='e'><xs:complexType><xs:attribute name='a'><xs:simpleType>"
                "<xs:restriction base='xs:string'><xs:pattern value=')('/></xs:restriction></xs:simpleType>"
                "</xs:attribute></xs:complexType></xs:element>"),
         "pattern facet ')(' is not a valid pattern"},
        {"patterns with categories, blocks and empty branches",
         schema("<xs:simpleType name='t'><xs:restriction base='xs:string'>"
                "<xs:pattern value='\\p{L}+|\\p{IsGreek}|[\\P{Nd}-[x]]|'/></xs:restriction></xs:simpleType>"
                "<xs:simpleType name='u'><xs:restriction base='xs:string'><xs:pattern value=''/>"
                "</xs:restriction></xs:simpleType>"),
         nullptr},
        {"bounds with white space and a plus sign",
         schema("<xs:complexType name='g'><xs:sequence minOccurs=' 2 ' maxOccurs='+7'><xs:element name='a'/>"
                "</xs:sequence></xs:complexType>"),
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Starting from 99, which is neither 0 nor -2, makes every status check fail if compile
        // never writes the status.
        int status = 99;
        auto h = compile(c.text, &status);
        // Compile returns a handle even when it fails, which is why the message and the emptiness
        // checks are read from it.
        ASSERT_NE(h, nullptr);
        const char* m = xsdtest::error_text(h.get());
        // Only the message prefix is fixed here, because which group of the a/b cycle the message
        // names depends on the order the compiler walks them.
        if (std::strcmp(c.label, "groups refer to each other") == 0) {
            EXPECT_EQ(status, -2);
            ASSERT_NE(m, nullptr);
            // strstr returning m itself means the prefix sits at offset 0. A message that merely
            // contains the prefix later on still fails.
            EXPECT_TRUE(std::strstr(m, "circular group reference: group '") == m) << m;
            continue;
        }
        // With version='1.1' in the schema attributes, a circle of attribute groups is accepted
        // rather than refused.
        if (std::strcmp(c.label, "attribute groups refer to each other") == 0) {
            // Allowed in version 1.1: the circle ends, the rows of each
            // group are plain rows.
            EXPECT_EQ(status, 0) << m;
            // Walks every attribute group and each of its rows. A non-null pending_ref would mean
            // a group reference was left unexpanded after the circle was closed.
            for (const xsd_attr_group* g = h->attribute_groups; g; g = g->next)
                for (const xsd_attr_row* r = g->rows; r; r = r->next) EXPECT_EQ(r->pending_ref, nullptr);
            continue;
        }
        // All remaining cases, failures and clean compiles alike, are judged against their table
        // entry.
        expect_outcome(c, status, h.get());
    }
}

// A union member or list item type must name a simple type: one that
// names nothing would accept every value, so the schema is refused with a
// message naming it. Names that do resolve, in whatever order, prefix or
// document, compile.
TEST(XsdCompile, UnionMembersAndListItemsMustResolve) {
    // Binds prefix t to the target namespace urn:t. Cases that leave this out have no target
    // namespace, and their unprefixed names resolve in no namespace.
    const std::string tns = "targetNamespace='urn:t' xmlns:t='urn:t'";
    // Digit is concatenated after the union in some cases and before it in others, which shows
    // that resolution does not depend on declaration order.
    const std::string digit = "<xs:simpleType name='Digit'><xs:restriction base='xs:int'/></xs:simpleType>";
    // In "member in the wrong namespace", t:Digit resolves and the message names the bare Digit.
    // With a target namespace and no default namespace, the unprefixed name does not find the
    // type.
    const message_case cases[] = {
        {"unknown member",
         schema("<xs:simpleType name='u'><xs:union memberTypes='xs:int Missing'/></xs:simpleType>"),
         "union member type 'Missing' does not resolve to a simple type"},
        {"member in the wrong namespace",
         schema(digit + "<xs:simpleType name='u'><xs:union memberTypes='t:Digit Digit'/></xs:simpleType>", tns),
         "union member type 'Digit' does not resolve to a simple type"},
        {"unbound prefix",
         schema("<xs:simpleType name='u'><xs:union memberTypes='p:Digit'/></xs:simpleType>" + digit),
         "xs:union: the value 'p:Digit' of 'memberTypes' is not a QName with a declared prefix"},
        {"unknown built-in", schema("<xs:simpleType name='u'><xs:union memberTypes='xs:integr'/></xs:simpleType>"),
         "union member type 'xs:integr' does not resolve to a simple type"},
        {"complex type as member",
         schema("<xs:complexType name='c'/><xs:simpleType name='u'><xs:union memberTypes='c'/></xs:simpleType>"),
         "union member type 'c' does not resolve to a simple type"},
        {"anonymous union in an attribute",
         schema("<xs:complexType name='c'><xs:attribute name='a'><xs:simpleType><xs:union memberTypes='xs:int Nope'/>"
                "</xs:simpleType></xs:attribute></xs:complexType>"),
         "union member type 'Nope' does not resolve to a simple type"},
        {"anonymous list in an element",
         schema("<xs:element name='e'><xs:simpleType><xs:list itemType='xs:int'/></xs:simpleType></xs:element>"
                "<xs:element name='f'><xs:simpleType><xs:list itemType='t:Nope'/></xs:simpleType></xs:element>",
                tns),
         "list item type 't:Nope' does not resolve to a simple type"},
        {"unknown list item", schema("<xs:simpleType name='l'><xs:list itemType='Missing'/></xs:simpleType>"),
         "list item type 'Missing' does not resolve to a simple type"},
        {"members declared later, with either prefix",
         schema("<xs:simpleType name='u'><xs:union memberTypes=' t:Digit  xs:boolean\tt:Later'/></xs:simpleType>" +
                    digit + "<xs:simpleType name='Later'><xs:list itemType='t:Digit'/></xs:simpleType>",
                tns),
         nullptr},
        {"built-ins the checker leaves unchecked",
         "<schema xmlns='http://www.w3.org/2001/XMLSchema' xmlns:x='http://www.w3.org/2001/XMLSchema'>"
         "<simpleType name='u'><union memberTypes='x:NMTOKENS ENTITIES x:dateTimeStamp'/></simpleType>"
         "</schema>",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        int status = 99;
        // Same sentinel and handle checks as MessagesAndStatus. No label gets special treatment
        // here, so every entry goes through expect_outcome.
        auto h = compile(c.text, &status);
        ASSERT_NE(h, nullptr);
        expect_outcome(c, status, h.get());
    }
    // A document without a target namespace included into one with a
    // namespace: its unprefixed member names find its own types there.
    xsdtest::temp_folder dir("members");
    // c.xsd declares no target namespace, and its union names Digit without a prefix.
    dir.write("c.xsd", schema(digit + "<xs:simpleType name='u'><xs:union memberTypes='Digit xs:date'/></xs:simpleType>"));
    // The path that write returns is the one compiled, so c.xsd is found beside main.xsd in the
    // same folder.
    std::string main = dir.write("main.xsd", schema("<xs:include schemaLocation='c.xsd'/>", tns));
    int status = 99;
    // Compiling from a file is what makes the include be followed; the text compile in
    // ThreeFilesWithIncludeImportRedefine shows that text compiles read nothing.
    xsdtest::handle h(quorvel_xsd_compile_file(main.c_str(), &status));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(status, 0) << xsdtest::error_text(h.get());
    // "7" is accepted through Digit, which restricts xs:int. "x" is neither an int nor a date, so
    // the union rejects it with 0.
    EXPECT_EQ(quorvel_xsd_simple_valid(h.get(), "u", "7"), 1);
    EXPECT_EQ(quorvel_xsd_simple_valid(h.get(), "u", "x"), 0);
}

TEST(XsdCompile, NullAndEmptyArguments) {
    // Each bad call below is preceded by resetting status to 99, so a -2 left by the previous call
    // cannot make the next check pass.
    int status = 99;
    // Null text with a non-zero length is refused without reading.
    EXPECT_EQ(quorvel_xsd_compile(nullptr, 10, &status), nullptr);
    EXPECT_EQ(status, -2);
    status = 99;
    // Non-null text with length 0 is refused just like null text.
    EXPECT_EQ(quorvel_xsd_compile("<x/>", 0, &status), nullptr);
    EXPECT_EQ(status, -2);
    status = 99;
    EXPECT_EQ(quorvel_xsd_compile_file(nullptr, &status), nullptr);
    EXPECT_EQ(status, -2);
    status = 99;
    EXPECT_EQ(quorvel_xsd_compile_file("", &status), nullptr);
    EXPECT_EQ(status, -2);
    xsdtest::temp_folder dir("empty");
    status = 99;
    // An empty file on disk is refused, the same as empty text.
    EXPECT_EQ(quorvel_xsd_compile_file(dir.write("empty.xsd", "").c_str(), &status), nullptr);
    EXPECT_EQ(status, -2);
    status = 99;
    // A missing file: its reason in the thread's last error, not a message
    // left from before.
    quorvel_set_last_error("stale");
    std::string missing = (dir.path / "missing.xsd").string();
    EXPECT_EQ(quorvel_xsd_compile_file(missing.c_str(), &status), nullptr);
    EXPECT_EQ(status, -2);
    EXPECT_STREQ(quorvel_last_error(), ("cannot open schema file '" + missing + "': No such file or directory").c_str());
    status = 99;
    // A path that names a folder opens as no schema and is refused with status -2.
    EXPECT_EQ(quorvel_xsd_compile_file(dir.path.c_str(), &status), nullptr);  // a folder
    EXPECT_EQ(status, -2);
    // Each accessor given a null handle returns 0 or null, and freeing null is accepted, as
    // small_stack_compile relies on.
    quorvel_xsd_free(nullptr);
    EXPECT_EQ(xsdtest::error_text(nullptr), nullptr);
    EXPECT_EQ(quorvel_xsd_declaration_count(nullptr), 0u);
    EXPECT_EQ(quorvel_xsd_error_count(nullptr), 0u);
    EXPECT_EQ(quorvel_xsd_error_at(nullptr, 0), nullptr);
    // A schema with no components compiles with an empty message list. Index 0 is then already
    // past the end and yields null.
    auto h = compile(schema(""));
    EXPECT_EQ(quorvel_xsd_error_count(h.get()), 0u);
    EXPECT_EQ(quorvel_xsd_error_at(h.get(), 0), nullptr);
}

// ---- What is captured -------------------------------------------------------------

TEST(XsdCompile, CapturesComponents) {
    int status = 99;
    // Both xs and xsd are bound to the XML Schema namespace, and tns to urn:t, so the captured
    // names show how each prefix is rewritten.
    auto h = compile(schema(
        "<xs:simpleType name='code'><xs:restriction base='xsd:string'><xs:enumeration value='a'/>"
        "<xs:enumeration value='b'/><xs:enumeration value='c'/><xs:pattern value='[a-z]'/>"
        "<xs:pattern value='[a-c]'/><xs:maxLength value='3'/></xs:restriction></xs:simpleType>"
        "<xs:simpleType name='u'><xs:union memberTypes='xs:int  xsd:date tns:code'/></xs:simpleType>"
        "<xs:simpleType name='l'><xs:list><xs:simpleType><xs:restriction base='tns:code'/>"
        "</xs:simpleType></xs:list></xs:simpleType>"
        "<xs:element name='r' type='tns:rt' substitutionGroup='tns:head' fixed='f'/>"
        "<xs:element name='head'/><xs:simpleType name='item'><xs:restriction base='xs:int'/></xs:simpleType>"
        "<xs:complexType name='rt' mixed='true'><xs:sequence><xs:annotation/><xs:element name='a' type='tns:item' minOccurs='0'"
        " maxOccurs='unbounded'/><xs:any processContents='lax' namespace='##other' minOccurs='0'/>"
        "</xs:sequence><xs:attribute name='id' type='xs:ID' use='required'/></xs:complexType>"
        "<xs:element name='anon'><xs:simpleType><xs:restriction base='xs:int'/></xs:simpleType></xs:element>",
        "targetNamespace='urn:t' xmlns:tns='urn:t' xmlns:xsd='http://www.w3.org/2001/XMLSchema'"), &status);
    ASSERT_EQ(status, 0) << xsdtest::error_text(h.get());
    // The eight are the simple types code, u, l and item, the elements r, head and anon, and the
    // complex type rt. The inline types inside l and anon are not counted.
    EXPECT_EQ(quorvel_xsd_declaration_count(h.get()), 8u);
    const xsd_simple_type* code = xsd_find_simple_type(h.get(), "code", "urn:t");
    ASSERT_NE(code, nullptr);
    // The base was written as xsd:string and is stored as xs:string. The XML Schema prefix is
    // normalised, unlike the member names below.
    EXPECT_STREQ(code->base, "xs:string");
    EXPECT_STREQ(code->target_namespace, "urn:t");
    EXPECT_EQ(code->enumeration_count, 3);
    ASSERT_NE(code->enumerations, nullptr);
    // The head is "c", the last enumeration in the document, so enumerations are prepended as they
    // are read.
    EXPECT_STREQ(code->enumerations->value, "c");  // reverse order of the document
    // The two patterns of the restriction are kept as alternatives.
    EXPECT_STREQ(code->pattern, "([a-z])|([a-c])");
    // "b" is in the enumeration and matches both patterns. "d" matches the [a-z] alternative but
    // is not enumerated, so it is refused.
    EXPECT_EQ(xsd_valid_chain(h->simple_types, code, "b", 0), 1);
    EXPECT_EQ(xsd_valid_chain(h->simple_types, code, "d", 0), 0);
    EXPECT_EQ(code->max_length, 3);
    // -1 marks a length facet that was not given, while max_length holds the 3 that was.
    EXPECT_EQ(code->length, -1);
    const xsd_simple_type* u = xsd_find_simple_type(h.get(), "u", "urn:t");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->variety, XSD_VARIETY_UNION);
    ASSERT_EQ(u->member_count, 3);
    // Member names are kept exactly as written, prefix included. Resolving them is left to later
    // lookups.
    EXPECT_STREQ(u->member_names[0], "xs:int");
    EXPECT_STREQ(u->member_names[1], "xsd:date");  // as written
    EXPECT_STREQ(u->member_names[2], "tns:code");
    const xsd_simple_type* l = xsd_find_simple_type(h.get(), "l", "urn:t");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->variety, XSD_VARIETY_LIST);
    // An inline item type leaves item_type null and is held in item_inline. Its base tns:code is
    // stored as the local name "code", with the tns prefix dropped.
    EXPECT_EQ(l->item_type, nullptr);
    ASSERT_NE(l->item_inline, nullptr);
    EXPECT_STREQ(l->item_inline->base, "code");

    const xsd_element_decl* r = xsd_find_element(h.get(), "r", "urn:t");
    ASSERT_NE(r, nullptr);
    // The type and substitution group were written with tns: and are stored as local names.
    EXPECT_STREQ(r->type, "rt");
    EXPECT_STREQ(r->substitution_group, "head");
    EXPECT_STREQ(r->fixed, "f");
    const xsd_element_decl* anon = xsd_find_element(h.get(), "anon", "urn:t");
    ASSERT_NE(anon, nullptr);
    // The anonymous simple type is registered under the made-up name "element:anon" in the
    // element's namespace, and the element's type points at that name.
    EXPECT_STREQ(anon->type, "element:anon");
    EXPECT_NE(xsd_find_simple_type(h.get(), "element:anon", "urn:t"), nullptr);

    const xsd_cm_node* rt = xsd_find_complex_type(h.get(), "rt", "urn:t");
    ASSERT_NE(rt, nullptr);
    const xsd_cm_node* seq = rt->children;
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->kind, XSD_CM_SEQUENCE);
    EXPECT_EQ(seq->next, nullptr);
    // The sequence's children are the element a and the wildcard; the xs:annotation child leaves
    // no node behind.
    ASSERT_EQ(xsdtest::list_length(seq->children), 2u);  // the annotation is no particle
    const xsd_cm_node* a = seq->children;
    EXPECT_STREQ(a->name, "a");
    EXPECT_STREQ(a->type, "item");
    EXPECT_EQ(a->min_occurs, 0);
    // -1 is how maxOccurs='unbounded' is stored.
    EXPECT_EQ(a->max_occurs, -1);
    const xsd_cm_node* any = a->next;
    EXPECT_EQ(any->kind, XSD_CM_ANY);
    // namespace_ keeps "##other" as written. unit_namespace records urn:t, the target namespace of
    // the declaring document, which ##other is judged against.
    EXPECT_STREQ(any->namespace_, "##other");
    EXPECT_STREQ(any->unit_namespace, "urn:t");
    // processContents='lax' is recorded as the flag 1.
    EXPECT_EQ(any->process_lax, 1);
    // Attribute rows live apart from the content model, looked up by type name and namespace.
    const xsd_type_attrs* attrs = xsd_find_type_attrs(h.get(), "rt", "urn:t");
    ASSERT_NE(attrs, nullptr);
    const xsd_attr_row* id = xsdtest::row_named(attrs->rows, "id");
    ASSERT_NE(id, nullptr);
    EXPECT_STREQ(id->type, "xs:ID");
    EXPECT_EQ(id->required, 1);
}

TEST(XsdCompile, IdentityConstraintsAssertionsAlternatives) {
    std::string fields;
    // Eight fields, f0 to f7, are shared by the key and the keyref, so a field list longer than a
    // few entries must be kept whole.
    for (int i = 0; i < 8; i++) fields += "<xs:field xpath='f" + std::to_string(i) + "'/>";
    // version='1.1' is required for xs:alternative and xs:assert; the version 1.0 half of this
    // test shows they are refused without it.
    auto h = compile(schema(
        "<xs:element name='r' type='xs:anyType'><xs:alternative test='@a' type='tns:t'/>"
        "<xs:alternative type='xs:string'/><xs:alternative test='(((' type='xs:int'/>"
        "<xs:key name='k'><xs:selector xpath='a'/>" + fields + "</xs:key>"
        "<xs:keyref name='kr' refer='tns:k'><xs:selector xpath='c'/>" + fields + "</xs:keyref></xs:element>"
        "<xs:complexType name='base'><xs:sequence/></xs:complexType>"
        "<xs:complexType name='t'><xs:complexContent><xs:extension base='tns:base'><xs:assert test='1'/>"
        "<xs:assert test='2'/><xs:assert test='3'/></xs:extension></xs:complexContent></xs:complexType>",
        "version='1.1' targetNamespace='urn:t' xmlns:tns='urn:t'"));
    ASSERT_EQ(xsdtest::error_text(h.get()), nullptr) << xsdtest::error_text(h.get());
    // The identity constraints are grouped by the element that declares them, with the key before
    // the keyref, in document order.
    const xsd_ic_set* set = h->identity_constraints;
    ASSERT_NE(set, nullptr);
    EXPECT_STREQ(set->element_name, "r");
    const xsd_ic* k = set->constraints;
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->kind, XSD_IC_KEY);
    EXPECT_STREQ(k->selector, "a");
    EXPECT_EQ(k->field_count, 8u);
    EXPECT_STREQ(k->fields[7], "f7");
    const xsd_ic* kr = k->next;
    ASSERT_NE(kr, nullptr);
    EXPECT_EQ(kr->kind, XSD_IC_KEYREF);
    EXPECT_STREQ(kr->refer, "tns:k");
    EXPECT_EQ(kr->field_count, 8u);
    EXPECT_STREQ(kr->fields[0], "f0");
    const xsd_element_decl* r = xsd_find_element(h.get(), "r", nullptr);
    ASSERT_NE(r, nullptr);
    // Three alternatives in document order. The first carries a compiled test query.
    ASSERT_EQ(xsdtest::list_length(r->alternatives), 3u);
    EXPECT_STREQ(r->alternatives->type, "tns:t");
    EXPECT_NE(r->alternatives->query, nullptr);
    // The default alternative: no test.
    EXPECT_EQ(r->alternatives->next->test, nullptr);
    EXPECT_STREQ(r->alternatives->next->type, "xs:string");
    // The third test, '(((', does not compile. The alternative is still kept with a null query,
    // and the schema as a whole compiles without a message.
    EXPECT_EQ(r->alternatives->next->next->query, nullptr);  // does not compile, kept
    const xsd_cm_node* t = xsd_find_complex_type(h.get(), "t", "urn:t");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(xsdtest::list_length(t->assertions), 3u);
    EXPECT_STREQ(t->assertions->test, "1");
    EXPECT_STREQ(t->assertions->next->next->test, "3");
    // Assertions, like alternatives, have their test compiled at schema time.
    EXPECT_NE(t->assertions->query, nullptr);

    // Version 1.0: assertions and alternatives are not read, so a schema
    // that has them is refused rather than compiled without them.
    int status10 = 99;
    auto h10 = compile(schema(
        "<xs:element name='r' type='xs:anyType'><xs:alternative test='@a' type='xs:int'/></xs:element>"
        "<xs:complexType name='t'><xs:assert test='1'/></xs:complexType>"), &status10);
    // Only the part of the message about xs:alternative is searched for, so the text around it may
    // change.
    EXPECT_EQ(status10, QUORVEL_ERR_PARSE);
    ASSERT_NE(xsdtest::error_text(h10.get()), nullptr);
    EXPECT_NE(std::string(xsdtest::error_text(h10.get())).find("xs:alternative is a construct of XML Schema 1.1"),
              std::string::npos);
}

TEST(XsdCompile, OpenContentBorrowedDefaultReleasedOnce) {
    auto h = compile(schema(
        "<xs:defaultOpenContent appliesToEmpty='true'><xs:any namespace='##other'/></xs:defaultOpenContent>"
        "<xs:complexType name='full'><xs:sequence><xs:element name='a'/></xs:sequence></xs:complexType>"
        "<xs:complexType name='empty'/>"
        "<xs:complexType name='own'><xs:openContent mode='suffix'><xs:any/></xs:openContent>"
        "<xs:sequence><xs:element name='b'/></xs:sequence></xs:complexType>",
        "version='1.1'"));
    // A single default wildcard is declared with appliesToEmpty='true', so it also reaches the
    // empty type.
    ASSERT_EQ(xsdtest::error_text(h.get()), nullptr);
    const xsd_cm_node* full = xsd_find_complex_type(h.get(), "full", nullptr);
    ASSERT_NE(full->children, nullptr);
    // full has no openContent of its own. Its sequence points at the schema's default wildcard
    // itself and does not own it, so freeing the type must not release that wildcard.
    EXPECT_EQ(full->children->open_content, h->default_open_contents);
    // With no mode given, the default open content is recorded as interleave.
    EXPECT_EQ(full->children->open_content_mode, XSD_OPEN_INTERLEAVE);
    EXPECT_EQ(full->children->owns_open_content, 0);
    const xsd_cm_node* empty = xsd_find_complex_type(h.get(), "empty", nullptr);
    // empty has no particles, so the default is attached to the type node itself. That is possible
    // only because appliesToEmpty is true.
    EXPECT_EQ(empty->children, nullptr);
    EXPECT_EQ(empty->open_content, h->default_open_contents);
    const xsd_cm_node* own = xsd_find_complex_type(h.get(), "own", nullptr);
    // own's openContent gives mode='suffix' and belongs to its sequence, so freeing the type
    // releases it.
    EXPECT_EQ(own->children->open_content_mode, XSD_OPEN_SUFFIX);
    EXPECT_EQ(own->children->owns_open_content, 1);
    // Freeing (at the end of the test, under the sanitizers) releases the
    // default wildcard once.
}

// ---- Order independence -----------------------------------------------------------

TEST(XsdCompile, ReferencesToLaterDeclarationsResolve) {
    // Every reference points forward: derived to middle to root, user to outer to inner, and both
    // types to the attribute late, declared last.
    auto h = compile(schema(
        "<xs:complexType name='derived'><xs:complexContent><xs:extension base='tns:middle'>"
        "<xs:sequence><xs:element name='c'/></xs:sequence><xs:attribute ref='tns:late' use='optional'/>"
        "</xs:extension></xs:complexContent></xs:complexType>"
        "<xs:complexType name='user'><xs:attributeGroup ref='tns:outer'/><xs:attribute ref='tns:late' use='required'/>"
        "</xs:complexType>"
        "<xs:attributeGroup name='outer'><xs:attribute name='o'/><xs:attributeGroup ref='tns:inner'/>"
        "</xs:attributeGroup>"
        "<xs:attributeGroup name='inner'><xs:attribute name='i' use='required'/></xs:attributeGroup>"
        "<xs:complexType name='middle'><xs:complexContent><xs:extension base='tns:root'>"
        "<xs:sequence><xs:element name='b'/></xs:sequence><xs:attributeGroup ref='tns:inner'/>"
        "</xs:extension></xs:complexContent></xs:complexType>"
        "<xs:complexType name='root'><xs:sequence><xs:element name='a'/></xs:sequence>"
        "<xs:attribute name='ra'/></xs:complexType>"
        "<xs:attribute name='late' type='xs:int' fixed='7'/>",
        "targetNamespace='urn:t' xmlns:tns='urn:t'"));
    ASSERT_EQ(xsdtest::error_text(h.get()), nullptr);
    const xsd_type_attrs* user = xsd_find_type_attrs(h.get(), "user", "urn:t");
    ASSERT_NE(user, nullptr);
    // user gets three rows: o from outer, i from inner nested in outer, then late from its own
    // reference. Group rows come first, in the order the groups expand.
    ASSERT_EQ(xsdtest::list_length(user->rows), 3u);
    EXPECT_STREQ(user->rows->name, "o");
    EXPECT_STREQ(user->rows->next->name, "i");
    EXPECT_EQ(user->rows->next->required, 1);
    EXPECT_STREQ(user->rows->next->next->name, "late");
    EXPECT_STREQ(user->rows->next->next->type, "xs:int");
    EXPECT_STREQ(user->rows->next->next->fixed, "7");
    // The type and fixed value come from the global declaration of late, but required comes from
    // this reference's use='required'.
    EXPECT_EQ(user->rows->next->next->required, 1);  // the reference's use

    // derived = root's a, then middle's b, then its own c.
    const xsd_cm_node* derived = xsd_find_complex_type(h.get(), "derived", "urn:t");
    ASSERT_NE(derived, nullptr);
    // The test expects base to be null, with the inherited particles a and b present in derived's
    // own children.
    EXPECT_EQ(derived->base, nullptr);
    std::string names;
    // A preorder walk with an explicit stack. Children are pushed in reverse so the first child is
    // popped first, and the element names come out in document order.
    std::vector<const xsd_cm_node*> work{derived->children};
    while (!work.empty()) {
        const xsd_cm_node* n = work.back();
        work.pop_back();
        if (n->kind == XSD_CM_ELEMENT) names += n->name;
        std::vector<const xsd_cm_node*> kids;
        for (const xsd_cm_node* k = n->children; k; k = k->next) kids.push_back(k);
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) work.push_back(*it);
    }
    EXPECT_EQ(names, "abc");
    const xsd_type_attrs* da = xsd_find_type_attrs(h.get(), "derived", "urn:t");
    ASSERT_NE(da, nullptr);
    EXPECT_NE(xsdtest::row_named(da->rows, "ra"), nullptr);
    EXPECT_NE(xsdtest::row_named(da->rows, "i"), nullptr);
    const xsd_attr_row* late = xsdtest::row_named(da->rows, "late");
    ASSERT_NE(late, nullptr);
    // The same global attribute is optional here because derived's reference says use='optional'.
    // Each reference gets its own row.
    EXPECT_EQ(late->required, 0);
    // No row of any type still carries an unresolved reference.
    for (const xsd_type_attrs* s = h->type_attrs; s; s = s->next)
        for (const xsd_attr_row* r = s->rows; r; r = r->next) EXPECT_EQ(r->pending_ref, nullptr);
}

TEST(XsdCompile, SimpleContentOfAComplexBaseLeadsToItsSimpleType) {
    // Discount and Tagged refer to Price, and Price to Amount, all declared later, so each base is
    // found only after the whole document is read.
    auto h = compile(schema(
        "<xs:complexType name='Discount'><xs:simpleContent><xs:restriction base='Price'>"
        "<xs:maxInclusive value='50'/></xs:restriction></xs:simpleContent></xs:complexType>"
        "<xs:complexType name='Tagged'><xs:simpleContent><xs:extension base='Price'>"
        "<xs:attribute name='tag'/></xs:extension></xs:simpleContent></xs:complexType>"
        "<xs:complexType name='Price'><xs:simpleContent><xs:extension base='Amount'>"
        "<xs:attribute name='currency'/></xs:extension></xs:simpleContent></xs:complexType>"
        "<xs:simpleType name='Amount'><xs:restriction base='xs:decimal'><xs:minInclusive value='0'/>"
        "</xs:restriction></xs:simpleType>"));
    ASSERT_EQ(xsdtest::error_text(h.get()), nullptr);
    const xsd_cm_node* price = xsd_find_complex_type(h.get(), "Price", nullptr);
    const xsd_cm_node* tagged = xsd_find_complex_type(h.get(), "Tagged", nullptr);
    const xsd_cm_node* discount = xsd_find_complex_type(h.get(), "Discount", nullptr);
    ASSERT_TRUE(price && tagged && discount);
    // Extensions add attributes only: their text is the base's simple type.
    EXPECT_STREQ(price->simple_content, "Amount");
    EXPECT_STREQ(tagged->simple_content, "Amount");
    // A restriction with facets gets a type of its own, based on that type.
    ASSERT_STREQ(discount->simple_content, "complex:Discount");
    const xsd_simple_type* d = xsd_find_simple_type(h.get(), "complex:Discount", nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->base, "Amount");
    EXPECT_STREQ(d->max_inclusive, "50");
    // "20" lies between 0 and 50. "60" breaks the maxInclusive of 50. "-1" breaks Amount's
    // minInclusive of 0, so the chain also checks the base's facets.
    EXPECT_EQ(xsd_valid_chain(h->simple_types, d, "20", 0), 1);
    EXPECT_EQ(xsd_valid_chain(h->simple_types, d, "60", 0), 0);
    EXPECT_EQ(xsd_valid_chain(h->simple_types, d, "-1", 0), 0);
}

// ---- Large schemas and limits -----------------------------------------------------

TEST(XsdCompile, TwoThousandGlobalElements) {
    std::string body = "<xs:element name='root'><xs:complexType><xs:sequence>";
    // References are written first, from e1999 down by 7 to e4, which is 286 references to
    // elements declared later in the document.
    for (int i = 1999; i >= 0; i -= 7) body += "<xs:element ref='tns:e" + std::to_string(i) + "'/>";
    body += "</xs:sequence></xs:complexType></xs:element>";
    for (int i = 0; i < 2000; i++) body += "<xs:element name='e" + std::to_string(i) + "' type='xs:string'/>";
    int status = 99;
    auto h = compile(schema(body, "targetNamespace='urn:t' xmlns:tns='urn:t'"), &status);
    ASSERT_EQ(status, 0) << xsdtest::error_text(h.get());
    // 2001 is the 2000 elements e0 to e1999 plus root. The references inside root's sequence add
    // no declarations.
    EXPECT_EQ(quorvel_xsd_declaration_count(h.get()), 2001u);
    EXPECT_EQ(xsdtest::list_length(h->elements), 2001u);
    EXPECT_NE(xsd_find_element(h.get(), "e1999", "urn:t"), nullptr);
    EXPECT_NE(xsd_find_element(h.get(), "e0", "urn:t"), nullptr);
}

// Many groups, each referring to the next, and one circle at the far end.
TEST(XsdCompile, ManyGroupsAndACircleFarAway) {
    std::string body;
    // g0 refers to g1 and so on up to g2999, which refers to nothing. Each reference has
    // minOccurs='0', and the 3000-long chain has no circle.
    const int n = 3000;
    for (int i = 0; i < n; i++)
        body += "<xs:group name='g" + std::to_string(i) + "'><xs:sequence><xs:element name='e'/>" +
                (i + 1 < n ? "<xs:group ref='g" + std::to_string(i + 1) + "' minOccurs='0'/>" : "") +
                "</xs:sequence></xs:group>";
    int status = 99;
    auto ok = compile(schema(body), &status);
    EXPECT_EQ(status, 0) << xsdtest::error_text(ok.get());
    // tail refers to itself directly, alongside a reference that leads into the 3000-group chain.
    // The message must name tail, not any group along the chain.
    body += "<xs:group name='tail'><xs:choice><xs:group ref='g0'/><xs:group ref='tail'/></xs:choice></xs:group>";
    auto bad = compile(schema(body), &status);
    // status still holds the 0 from the first compile rather than 99, so this check alone shows
    // the second compile wrote -2.
    EXPECT_EQ(status, -2);
    EXPECT_STREQ(xsdtest::error_text(bad.get()), "circular group reference: group 'tail' contains a reference to itself");
}

TEST(XsdCompile, OccurrenceBoundsAreNumbersNotCopies) {
    // If the bounds were expanded into copies, the nesting would call for at least 1000 × 100000
    // particles. The checks below show they are kept as plain numbers.
    auto h = compile(schema(
        "<xs:complexType name='t'><xs:sequence minOccurs='1000' maxOccurs='100000'>"
        "<xs:sequence maxOccurs='100000'><xs:element name='a' maxOccurs='99999999999999999999'/>"
        "</xs:sequence></xs:sequence></xs:complexType>"));
    ASSERT_EQ(xsdtest::error_text(h.get()), nullptr);
    const xsd_cm_node* outer = xsd_find_complex_type(h.get(), "t", nullptr)->children;
    EXPECT_EQ(outer->min_occurs, 1000);
    EXPECT_EQ(outer->max_occurs, 100000);
    EXPECT_EQ(outer->children->max_occurs, 100000);
    // maxOccurs='99999999999999999999' is too large for any 64-bit integer, and it is clamped to
    // kXsdMaxOccurrence rather than refused.
    EXPECT_EQ(outer->children->children->max_occurs, kXsdMaxOccurrence);
    // The element is still one node. No copies were made for its occurrences.
    EXPECT_EQ(outer->children->children->next, nullptr);
}

// Deep nesting is refused with a message, not a crash; moderately deep
// nesting compiles, also on a small thread stack (below).
TEST(XsdCompile, DeepNesting) {
    // Wraps the element a in the given number of nested xs:sequence elements.
    auto nested = [](int depth) {
        std::string open, close;
        for (int i = 0; i < depth; i++) {
            open += "<xs:sequence>";
            close += "</xs:sequence>";
        }
        return schema("<xs:complexType name='t'>" + open + "<xs:element name='a'/>" + close + "</xs:complexType>");
    };
    int status = 99;
    // 100 levels are within the compiler's limit.
    auto ok = compile(nested(100), &status);
    EXPECT_EQ(status, 0) << xsdtest::error_text(ok.get());
    // The parser's own depth limit is raised for the thread, so the
    // compiler's limit is what stops it.
    quorvel_set_max_depth(20000);
    auto deep = compile(nested(5000), &status);
    quorvel_set_max_depth(0);
    // Even when refused for depth, the compile hands back a handle that carries the message.
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(status, -2);
    EXPECT_STREQ(xsdtest::error_text(deep.get()), "schema components are nested too deeply to compile");
}

// Carries the input into the worker thread and the results back. The test reads these fields only
// after pthread_join.
struct small_stack_job {
    std::string text;
    int status = 99;
    size_t elements = 0;
    std::string message;
};

// The thread entry point. It compiles from memory and copies out the element count and message
// before freeing the handle, because the message belongs to that handle.
void* small_stack_compile(void* arg) {
    auto* job = static_cast<small_stack_job*>(arg);
    quorvel_xsd* x = quorvel_xsd_compile(job->text.data(), job->text.size(), &job->status);
    if (x) {
        job->elements = xsdtest::list_length(x->elements);
        // The message is copied into a std::string here because quorvel_xsd_free below releases
        // the handle that owns it.
        if (xsdtest::error_text(x)) job->message = xsdtest::error_text(x);
    }
    // Called even when x is null, which NullAndEmptyArguments shows is accepted.
    quorvel_xsd_free(x);
    return nullptr;
}

TEST(XsdCompile, WorksOnA256KilobyteThreadStack) {
    small_stack_job job;
    std::string body;
    // 1500 elements, each referring to the next, with e1499 referring back to e0 through (i + 1) %
    // 1500. This makes a ring of element references on top of the nesting.
    for (int i = 0; i < 1500; i++)
        body += "<xs:element name='e" + std::to_string(i) + "'><xs:complexType><xs:sequence>"
                "<xs:element ref='e" + std::to_string((i + 1) % 1500) + "' minOccurs='0'/></xs:sequence>"
                "<xs:attribute name='a'/></xs:complexType></xs:element>";
    std::string open, close;
    // 200 nested sequences, twice the depth DeepNesting compiles on the default stack.
    for (int i = 0; i < 200; i++) {
        open += "<xs:sequence>";
        close += "</xs:sequence>";
    }
    body += "<xs:complexType name='deep'>" + open + "<xs:element name='x'/>" + close + "</xs:complexType>";
    job.text = schema(body);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // 256 × 1024 = 262144 bytes is the stack the compile must fit in, recursion included.
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, small_stack_compile, &job), 0);
    // The job lives on this test's stack and the thread writes into it, so it is read only after
    // the join.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(job.status, 0) << job.message;
    // 1500 global elements. The deep complexType adds no global element.
    EXPECT_EQ(job.elements, 1500u);
}

// ---- Foreign attributes and annotations -------------------------------------------

TEST(XsdCompile, ForeignAttributesAndOpaqueAppinfo) {
    int status = 99;
    // The appinfo holds what would fail if compiled, such as minOccurs='x' and an unknown child.
    // ex: attributes appear on the schema and on nearly every component.
    auto h = compile(schema(
        "<xs:annotation xml:lang='en' ex:note='n'><xs:appinfo><xs:element name='bogus' minOccurs='x'/>"
        "<xs:complexType><xs:nonsense/></xs:complexType></xs:appinfo>"
        "<xs:documentation xml:lang='en'>Text <b>bold</b></xs:documentation></xs:annotation>"
        "<xs:element name='r' ex:flag='1' xml:lang='de'><xs:annotation ex:a='b'/><xs:complexType ex:c='d'>"
        "<xs:sequence ex:e='f'><xs:element name='a' ex:g='h'/></xs:sequence></xs:complexType></xs:element>",
        "xmlns:ex='urn:extension' ex:version='3'"), &status);
    EXPECT_EQ(status, 0) << xsdtest::error_text(h.get());
    EXPECT_NE(xsd_find_element(h.get(), "r", nullptr), nullptr);
    // The element inside appinfo is not captured, so appinfo content is never compiled as schema.
    EXPECT_EQ(xsd_find_element(h.get(), "bogus", nullptr), nullptr);
}

// ---- The message list -------------------------------------------------------------

TEST(XsdCompile, ErrorListIsIndexed) {
    auto h = compile(schema(""));
    // The list is built by hand on the handle of a clean compile. It is zero-filled, pointed back
    // at its schema and hung on h->errors, so the public accessors read it.
    auto* list = static_cast<quorvel_xsd_error_list*>(quorvel_work_calloc(sizeof(quorvel_xsd_error_list)));
    ASSERT_NE(list, nullptr);
    list->schema = h.get();
    h->errors = list;
    const size_t n = 20000;
    // 20000 appends, of "m0" to "m19999", each expected to succeed.
    for (size_t i = 0; i < n; i++) ASSERT_TRUE(xsd_error_list_append(list, ("m" + std::to_string(i)).c_str()));
    EXPECT_EQ(quorvel_xsd_error_count(h.get()), n);
    for (size_t i = 0; i < n; i++) ASSERT_STREQ(quorvel_xsd_error_at(h.get(), i), ("m" + std::to_string(i)).c_str());
    // Walking from the head for each index would take 2e8 steps.
    EXPECT_EQ(list->index_count, n);
    // Index n is one past the last message and yields null until a further append fills it,
    // showing the index grows with later appends.
    EXPECT_EQ(quorvel_xsd_error_at(h.get(), n), nullptr);
    ASSERT_TRUE(xsd_error_list_append(list, "late"));
    EXPECT_STREQ(quorvel_xsd_error_at(h.get(), n), "late");
}

TEST(XsdCompile, LocalNameNormalisation) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"xsd:string", "xs:string"}, {"xs:string", "xs:string"}, {"tns:item", "item"},
                 {":item", "item"},           {"item", "item"},           {"a:b:c", "b:c"}};
    for (const auto& c : cases) EXPECT_STREQ(xsd_local_name(c.in), c.out) << c.in;
    EXPECT_EQ(xsd_local_name(nullptr), nullptr);
    // 2000 characters after the xsd: prefix. The result is cut to 511 characters.
    std::string long_name = "xsd:" + std::string(2000, 'n');
    const char* cut = xsd_local_name(long_name.c_str());
    EXPECT_EQ(std::strlen(cut), 511u);
}

}  // namespace

namespace {

// ---- Documents reached through include, import and redefine -----------------------

TEST(XsdCompile, ThreeFilesWithIncludeImportRedefine) {
    xsdtest::temp_folder dir("files");
    // The files sit in folders common, other and main, so the schema locations below must be
    // resolved relative to main/order.xsd through "..".
    dir.write("common/types.xsd",
              schema("<xs:complexType name='Address'><xs:sequence><xs:element name='street'/></xs:sequence>"
                     "</xs:complexType><xs:element name='note' type='xs:string'/>"));
    // ext.xsd keeps its own namespace urn:other and is reached through xs:import.
    dir.write("other/ext.xsd",
              schema("<xs:element name='extra' type='xs:int'/><xs:attribute name='flag' type='xs:boolean'/>",
                     "targetNamespace='urn:other'"));
    // base.xsd is in urn:main and is reached through xs:redefine, which redefines nothing in it.
    dir.write("common/base.xsd", schema("<xs:simpleType name='Code'><xs:restriction base='xs:token'/>"
                                        "</xs:simpleType>",
                                        "targetNamespace='urn:main'"));
    // types.xsd is included twice, as "../common/types.xsd" and "./../common/types.xsd". Both
    // spellings must be recognised as the same file.
    std::string main = dir.write(
        "main/order.xsd",
        schema("<xs:include schemaLocation='../common/types.xsd'/>"
               "<xs:import namespace='urn:other' schemaLocation='../other/ext.xsd'/>"
               "<xs:redefine schemaLocation='./../common/base.xsd'/>"
               "<xs:include schemaLocation='./../common/types.xsd'/>"
               "<xs:element name='order'><xs:complexType><xs:complexContent><xs:extension base='m:Address'>"
               "<xs:sequence><xs:element ref='o:extra'/></xs:sequence></xs:extension></xs:complexContent>"
               "</xs:complexType></xs:element>",
               "targetNamespace='urn:main' xmlns:m='urn:main' xmlns:o='urn:other'"));
    int status = 99;
    quorvel_xsd* x = quorvel_xsd_compile_file(main.c_str(), &status);
    ASSERT_NE(x, nullptr);
    xsdtest::handle h(x);
    ASSERT_EQ(status, 0) << xsdtest::error_text(x);
    // main: 4 loads and the element; types.xsd 2, ext.xsd 2, base.xsd 1.
    EXPECT_EQ(quorvel_xsd_declaration_count(x), 10u);
    // The three loaded files are types.xsd, ext.xsd and base.xsd. The second include of types.xsd
    // adds no fourth load.
    ASSERT_EQ(x->loaded_count, 3u);
    std::string common = (dir.path / "common/types.xsd").string();
    // The first entry is the joined full path, not the relative spelling used in the include. It
    // comes first because the include precedes the import.
    EXPECT_EQ(std::string(x->loaded_paths[0]), common);
    // The chameleon include takes the including namespace, the import keeps its own.
    const xsd_cm_node* address = xsd_find_complex_type(x, "Address", "urn:main");
    ASSERT_NE(address, nullptr);
    EXPECT_STREQ(address->target_namespace, "urn:main");
    const xsd_element_decl* extra = xsd_find_element(x, "extra", "urn:other");
    ASSERT_NE(extra, nullptr);
    EXPECT_STREQ(extra->target_namespace, "urn:other");
    EXPECT_NE(xsd_find_simple_type(x, "Code", "urn:main"), nullptr);
    EXPECT_STREQ(x->target_namespace, "urn:main");
    // After compiling, the include depth is back at 0 and the per-document state is released.
    EXPECT_EQ(x->include_depth, 0);
    EXPECT_EQ(x->docs, nullptr);
    // The extension of an included base: street then extra.
    const xsd_cm_node* order = xsd_find_complex_type(x, "element:order", "urn:main");
    ASSERT_NE(order, nullptr);
    ASSERT_NE(order->children, nullptr);
    ASSERT_EQ(order->children->kind, XSD_CM_SEQUENCE);
    ASSERT_NE(order->children->children, nullptr);
    // The first particle of order's sequence is itself a group whose first element is street from
    // the included Address. The base content comes before the extension's own particles.
    EXPECT_STREQ(order->children->children->children->name, "street");

    // From text, nothing is read.
    std::string text = xsdtest::schema("<xs:include schemaLocation='" + common + "'/>");
    auto t = compile(text, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(t->loaded_count, 0u);
    EXPECT_EQ(t->complex_types, nullptr);
}

TEST(XsdCompile, EveryImportOfANamespaceIsRead) {
    xsdtest::temp_folder dir("imports");
    // Both files target urn:o, and they are imported one after the other from main.xsd.
    dir.write("a.xsd", schema("<xs:element name='a' type='xs:int'/>", "targetNamespace='urn:o'"));
    dir.write("b.xsd", schema("<xs:element name='b' type='xs:int'/>", "targetNamespace='urn:o'"));
    std::string main = dir.write(
        "main.xsd", schema("<xs:import namespace='urn:o' schemaLocation='a.xsd'/>"
                           "<xs:import namespace='urn:o' schemaLocation='b.xsd'/>"
                           "<xs:element name='r'><xs:complexType><xs:sequence><xs:element ref='o:a'/>"
                           "<xs:element ref='o:b'/></xs:sequence></xs:complexType></xs:element>",
                           "xmlns:o='urn:o'"));
    int status = 99;
    xsdtest::handle h(quorvel_xsd_compile_file(main.c_str(), &status));
    ASSERT_EQ(status, 0) << xsdtest::error_text(h.get());
    // Both elements are found, so the second import of urn:o is read even though the first already
    // brought in that namespace.
    EXPECT_NE(xsd_find_element(h.get(), "a", "urn:o"), nullptr);
    EXPECT_NE(xsd_find_element(h.get(), "b", "urn:o"), nullptr);
}

// A document without a target namespace takes the including document's
// when included, but keeps none when imported: references to its
// components are written without a namespace and resolve.
TEST(XsdCompile, ImportWithoutNamespaceKeepsNoNamespace) {
    xsdtest::temp_folder dir("nonamespace");
    // plain.xsd and chameleon.xsd both declare no target namespace. plain.xsd is imported and
    // chameleon.xsd included.
    dir.write("plain.xsd", schema("<xs:element name='p' type='xs:int'/><xs:attributeGroup name='ag'>"
                                  "<xs:attribute name='x'/></xs:attributeGroup>"));
    dir.write("chameleon.xsd", schema("<xs:element name='c' type='xs:int'/>"));
    std::string main = dir.write(
        "main.xsd", schema("<xs:import schemaLocation='plain.xsd'/><xs:include schemaLocation='chameleon.xsd'/>"
                           "<xs:element name='r'><xs:complexType><xs:sequence><xs:element ref='p'/>"
                           "<xs:element ref='t:c'/></xs:sequence><xs:attributeGroup ref='ag'/></xs:complexType>"
                           "</xs:element>",
                           "targetNamespace='urn:t' xmlns:t='urn:t'"));
    int status = 99;
    xsdtest::handle h(quorvel_xsd_compile_file(main.c_str(), &status));
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(status, 0) << xsdtest::error_text(h.get());
    // Looked up with no namespace, the imported element is found and keeps a null target
    // namespace.
    const xsd_element_decl* p = xsd_find_element(h.get(), "p", nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->target_namespace, nullptr);
    // The included element is found under the including document's urn:t, the namespace its
    // reference t:c names.
    const xsd_element_decl* c = xsd_find_element(h.get(), "c", "urn:t");
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->target_namespace, "urn:t");
}

TEST(XsdCompile, IncludeChainsOfAnyDepthAndCycles) {
    xsdtest::temp_folder dir("chain");
    const int n = 60;  // well past any fixed nesting limit
    // Files s1 to s59 each include the next one. s59 instead includes main.xsd and s1.xsd again,
    // closing two cycles.
    for (int i = 1; i < n; i++) {
        std::string next = i + 1 < n ? "<xs:include schemaLocation='s" + std::to_string(i + 1) + ".xsd'/>"
                                     : "<xs:include schemaLocation='main.xsd'/><xs:include schemaLocation='s1.xsd'/>";
        dir.write("s" + std::to_string(i) + ".xsd",
                  schema(next + "<xs:element name='e" + std::to_string(i) + "' type='xs:int'/>"));
    }
    std::string main = dir.write("main.xsd", schema("<xs:include schemaLocation='s1.xsd'/>"
                                                    "<xs:element name='e0' type='xs:int'/>"));
    int status = 99;
    xsdtest::handle h(quorvel_xsd_compile_file(main.c_str(), &status));
    ASSERT_EQ(status, 0) << xsdtest::error_text(h.get());
    // n = 60 elements: e0 from main.xsd and e1 to e59 from the chain.
    EXPECT_EQ(xsdtest::list_length(h->elements), static_cast<size_t>(n));
    EXPECT_NE(xsd_find_element(h.get(), "e59", nullptr), nullptr);
    // Neither main.xsd nor s1.xsd, reached again through the last file, is
    // read twice.
    EXPECT_EQ(h->loaded_count, static_cast<uint64_t>(n - 1));
}

TEST(XsdCompile, IncludedDocumentWithForeignNamespaceIsSkipped) {
    xsdtest::temp_folder dir("foreign");
    dir.write("f.xsd", schema("<xs:element name='f' type='xs:int'/>", "targetNamespace='urn:f'"));
    std::string main =
        dir.write("main.xsd", schema("<xs:include schemaLocation='f.xsd'/>", "targetNamespace='urn:m'"));
    int status = 99;
    xsdtest::handle h(quorvel_xsd_compile_file(main.c_str(), &status));
    ASSERT_NE(h, nullptr);
    // In both outcomes no element of the foreign document is captured.
    EXPECT_EQ(h->elements, nullptr);
    // Either outcome is accepted. If it compiles, the single declaration counted is the include
    // itself.
    if (status == 0) {
        EXPECT_EQ(quorvel_xsd_declaration_count(h.get()), 1u);
    } else {
        // The include check refuses the main document's include outright.
        ASSERT_NE(xsdtest::error_text(h.get()), nullptr);
        // When refused, the message names the foreign namespace urn:f.
        EXPECT_NE(std::strstr(xsdtest::error_text(h.get()), "urn:f"), nullptr) << xsdtest::error_text(h.get());
    }
    // One level further down, the check does not look: the document is
    // skipped and the schema compiles.
    dir.write("mid.xsd", schema("<xs:include schemaLocation='f.xsd'/><xs:element name='m' type='xs:int'/>"));
    // outer.xsd (urn:m) includes mid.xsd, which has no namespace and in turn includes the urn:f
    // document.
    std::string outer = dir.write("outer.xsd", schema("<xs:include schemaLocation='mid.xsd'/>", "targetNamespace='urn:m'"));
    // status still holds the previous result and is not reset here; the checks below run only when
    // it is 0.
    xsdtest::handle h2(quorvel_xsd_compile_file(outer.c_str(), &status));
    ASSERT_NE(h2, nullptr);
    if (status == 0) {
        EXPECT_NE(xsd_find_element(h2.get(), "m", "urn:m"), nullptr);
        // m takes urn:m from outer.xsd, while f, skipped, is not found in no namespace.
        EXPECT_EQ(xsd_find_element(h2.get(), "f", nullptr), nullptr);
    }
}

// The schema-document checks look at the main document only, so an
// included document may hold what they would refuse; capture must still
// keep its records whole (a second union child once wrote past the first
// one's name array).
TEST(XsdCompile, RepeatedDerivationChildrenInAnIncludedDocument) {
    xsdtest::temp_folder dir("repeated");
    // u has two union children and l two list children. The named types a to f, x and y all
    // restrict xs:int through a.
    dir.write("odd.xsd", schema("<xs:simpleType name='u'><xs:union memberTypes='a'/>"
                                "<xs:union memberTypes='b c d e f'/></xs:simpleType>"
                                "<xs:simpleType name='l'><xs:list itemType='x'/><xs:list itemType='y'/></xs:simpleType>" +
                                std::string("<xs:simpleType name='a'><xs:restriction base='xs:int'/></xs:simpleType>"
                                            "<xs:simpleType name='b'><xs:restriction base='a'/></xs:simpleType>"
                                            "<xs:simpleType name='c'><xs:restriction base='a'/></xs:simpleType>"
                                            "<xs:simpleType name='d'><xs:restriction base='a'/></xs:simpleType>"
                                            "<xs:simpleType name='e'><xs:restriction base='a'/></xs:simpleType>"
                                            "<xs:simpleType name='f'><xs:restriction base='a'/></xs:simpleType>"
                                            "<xs:simpleType name='x'><xs:restriction base='a'/></xs:simpleType>"
                                            "<xs:simpleType name='y'><xs:restriction base='a'/></xs:simpleType>")));
    std::string main = dir.write("main.xsd", schema("<xs:include schemaLocation='odd.xsd'/>"));
    int status = 99;
    xsdtest::handle h(quorvel_xsd_compile_file(main.c_str(), &status));
    ASSERT_EQ(status, 0) << xsdtest::error_text(h.get());
    const xsd_simple_type* u = xsd_find_simple_type(h.get(), "u", nullptr);
    ASSERT_NE(u, nullptr);
    // Five members, b to f, come from the second union alone, so the later union child replaces
    // the first.
    ASSERT_EQ(u->member_count, 5);
    EXPECT_STREQ(u->member_names[4], "f");
    const xsd_simple_type* l = xsd_find_simple_type(h.get(), "l", nullptr);
    ASSERT_NE(l, nullptr);
    // The later list child's item type y is the one kept.
    EXPECT_STREQ(l->item_type, "y");
}

TEST(XsdCompile, PathThatWouldBeCutIsRefused) {
    xsdtest::temp_folder dir("long");
    // 5000 characters plus ".xsd", far beyond the path limit once joined to the folder.
    std::string location(5000, 'a');
    location += ".xsd";
    std::string main = dir.write("main.xsd", schema("<xs:include schemaLocation='" + location + "'/>"));
    int status = 99;
    xsdtest::handle h(quorvel_xsd_compile_file(main.c_str(), &status));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(status, -2);
    const char* m = xsdtest::error_text(h.get());
    ASSERT_NE(m, nullptr);
    // The message names 4095 bytes as the limit, and the location is refused rather than cut
    // short.
    EXPECT_NE(std::strstr(m, "makes a path longer than 4095 bytes"), nullptr) << m;
    // A location just short enough is followed (and, missing, skipped).
    std::string fits(4096 - dir.path.string().size() - 2 - 1, 'b');
    std::string main2 = dir.write("main2.xsd", schema("<xs:include schemaLocation='" + fits + "'/>"));
    xsdtest::handle h2(quorvel_xsd_compile_file(main2.c_str(), &status));
    // The file named by fits does not exist, so the include is skipped and the schema compiles
    // with status 0.
    EXPECT_EQ(status, 0) << xsdtest::error_text(h2.get());
}

}  // namespace
