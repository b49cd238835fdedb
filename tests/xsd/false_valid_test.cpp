// Schemas and instances that must be refused, each the smallest that shows
// a rule: content-model restrictions that admit more than their base,
// version 1.1 constructs in a schema read by the 1.0 rules, and instance
// rules on names, wildcards, dates, nil, IDs and local identity
// constraints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xsd/xsd_support.h"

namespace {

using xsdtest::compile;
using xsdtest::run_cases;
using xsdtest::schema;

// A base type and a restriction of it (its complexContent body given).
std::string restriction(const std::string& base_model, const std::string& derived_model) {
    // Builds one schema in which complex type B holds base_model and complex type R restricts B
    // with derived_model, so every message checked below names the base 'B' and the type 'R'.
    return schema("<xs:complexType name='B'>" + base_model +
                  "</xs:complexType>"
                  "<xs:complexType name='R'><xs:complexContent><xs:restriction base='B'>" +
                  derived_model + "</xs:restriction></xs:complexContent></xs:complexType>");
}

// Each row compiles B and its restriction R. A row with a witness expects a parse error naming
// that child sequence as one R admits and B does not, and a row without one expects a clean
// compile. In the first pair the base sequence runs at most twice with one a each time, so a, a, a
// needs a third pass, while a, a stays within it.
TEST(XsdFalseValid, RestrictionAdmittingMoreThanItsBaseIsRefused) {
    struct row {
        const char* name;
        const char* base;
        const char* derived;
        // Written as the comma-separated child names that appear verbatim inside the expected
        // message.
        const char* witness;  // NULL: the restriction is valid
    };
    // Two of the three refused rows sit beside an accepted variant of the same base, so a check
    // that refuses too much fails as well. In the nested choice the base takes b only together
    // with c, while the choice lets a, b stand alone.
    const std::vector<row> rows = {
        // A repeated base group: three a's where the base takes two.
        {"repeated group", "<xs:sequence maxOccurs='2'><xs:element name='a'/><xs:element name='b' minOccurs='0'/></xs:sequence>",
         "<xs:sequence><xs:element name='a'/><xs:element name='a'/><xs:element name='a'/></xs:sequence>",
         "a, a, a"},
        {"repeated group, within", "<xs:sequence maxOccurs='2'><xs:element name='a'/><xs:element name='b' minOccurs='0'/></xs:sequence>",
         "<xs:sequence><xs:element name='a'/><xs:element name='a'/></xs:sequence>", nullptr},
        // An all group restricted by a sequence that repeats a member.
        {"all group", "<xs:all><xs:element name='a'/><xs:element name='b' minOccurs='0'/></xs:all>",
         "<xs:sequence><xs:element name='b'/><xs:element name='a'/><xs:element name='b'/></xs:sequence>", "b, a, b"},
        {"all group, in any order", "<xs:all><xs:element name='a'/><xs:element name='b' minOccurs='0'/></xs:all>",
         "<xs:sequence><xs:element name='b'/><xs:element name='a'/></xs:sequence>", nullptr},
        // A nested choice spreading over the base's sequence.
        {"nested choice",
         "<xs:sequence><xs:element name='a'/><xs:sequence minOccurs='0'><xs:element name='b'/><xs:element name='c'/></xs:sequence></xs:sequence>",
         "<xs:sequence><xs:element name='a'/><xs:choice minOccurs='0'><xs:element name='b'/><xs:element name='c'/></xs:choice></xs:sequence>",
         "a, b"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // Starts nonzero so a compile that never writes status cannot pass as success.
        int status = 99;
        xsdtest::handle x = compile(restriction(r.base, r.derived), &status);
        // A handle is expected even when compilation fails, because the error text is read from
        // it.
        ASSERT_NE(x, nullptr);
        if (!r.witness) {
            // The error text is streamed on success too, so a restriction refused by mistake shows
            // its reason; the ternary keeps a null pointer out of the stream.
            EXPECT_EQ(status, 0) << (xsdtest::error_text(x.get()) ? xsdtest::error_text(x.get()) : "");
            continue;
        }
        EXPECT_EQ(status, QUORVEL_ERR_PARSE);
        const char* m = xsdtest::error_text(x.get());
        ASSERT_NE(m, nullptr);
        // The phrase is built from the witness, e.g. "admits a, a, a, which its base 'B' does not"
        // for the first row.
        EXPECT_NE(std::string(m).find(std::string("admits ") + r.witness + ", which its base 'B' does not"),
                  std::string::npos)
            << m;
    }
}

// Base B takes c1 (blocking '#all') or c2, then d1 or d2; every restriction below keeps one c
// element and d1, so only the block and nillable settings decide the outcome.
TEST(XsdFalseValid, RestrictionBlocksAtLeastWhatItsBaseBlocks) {
    const std::string base = "<xs:sequence><xs:choice><xs:element name='c1' block='#all'/><xs:element name='c2'/>"
                             "</xs:choice><xs:choice><xs:element name='d1'/><xs:element name='d2'/></xs:choice>"
                             "</xs:sequence>";
    int status = 99;
    // Here c1 blocks only extension, which is less than the base's '#all'.
    xsdtest::handle x =
        compile(restriction(base, "<xs:sequence><xs:element name='c1' block='extension'/><xs:element name='d1'/>"
                                  "</xs:sequence>"),
                &status);
    EXPECT_EQ(status, QUORVEL_ERR_PARSE);
    ASSERT_NE(xsdtest::error_text(x.get()), nullptr);
    // The whole message is compared, including the rule name and both type names.
    EXPECT_STREQ(xsdtest::error_text(x.get()),
                 "derivation-ok-restriction: element 'c1' of complex type 'R' blocks less than its declaration in the "
                 "base 'B'");
    // Blocking exactly what the base blocks is enough, so this restriction compiles.
    x = compile(restriction(base, "<xs:sequence><xs:element name='c1' block='#all'/><xs:element name='d1'/>"
                                  "</xs:sequence>"),
                &status);
    EXPECT_EQ(status, 0);
    // c2 is not nillable in the base, so a nillable c2 widens what the restriction accepts; only
    // the status is checked here.
    x = compile(restriction(base, "<xs:sequence><xs:element name='c2' nillable='true'/><xs:element name='d1'/>"
                                  "</xs:sequence>"),
                &status);
    EXPECT_EQ(status, QUORVEL_ERR_PARSE);
}

// Each row compiles once by the 1.0 rules, expecting a parse error whose message contains the
// row's text, and once with version='1.1', where it must compile exactly when valid_in_1_1 is set.
// The xs:all row has maxOccurs 0 against the default minOccurs of 1, which is what its message
// quotes.
TEST(XsdFalseValid, SingleSchemaRules) {
    struct row {
        const char* body;
        const char* message;   // a part of the version 1.0 message
        bool valid_in_1_1;     // the rule is one of version 1.0 alone
    };
    const std::vector<row> rows = {
        {"<xs:complexType name='t'><xs:all maxOccurs='0'><xs:element name='a'/></xs:all></xs:complexType>",
         "xs:all minOccurs (1) exceeds maxOccurs (0)", false},
        {"<xs:complexType name='t'><xs:simpleContent><xs:restriction base='xs:anyType'/></xs:simpleContent>"
         "</xs:complexType>",
         "restricts xs:anyType with simple content but gives no xs:simpleType child", false},
        {"<xs:element name='e' type='xs:ID' fixed='a'/>", "element 'e' is of type ID (or derived from it) and may have "
         "no fixed value", true},
        {"<xs:simpleType name='id'><xs:restriction base='xs:ID'/></xs:simpleType><xs:attribute name='a' type='id' "
         "default='x'/>",
         "attribute 'a' is of type ID (or derived from it) and may have no default value", true},
        {"<xs:element name='e' type='xs:anyURI' fixed=':a'/>", "fixed value ':a' of element 'e' does not fit its type",
         false},
        {"<xs:attributeGroup name='g1'><xs:attributeGroup ref='g2'/></xs:attributeGroup>"
         "<xs:attributeGroup name='g2'><xs:attributeGroup ref='g1'/></xs:attributeGroup>",
         "contains a reference to itself", true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.body);
        int status = 99;
        xsdtest::handle x = compile(schema(r.body), &status);
        EXPECT_EQ(status, QUORVEL_ERR_PARSE);
        // A null handle counts as an empty message, so find fails and the row is reported without
        // dereferencing null.
        const char* m = x ? xsdtest::error_text(x.get()) : nullptr;
        EXPECT_NE(std::string(m ? m : "").find(r.message), std::string::npos) << (m ? m : "");
        // The version marker goes in as the second argument to schema, the same argument other
        // tests use for root attributes.
        x = compile(schema(r.body, "version='1.1'"), &status);
        EXPECT_EQ(status == 0, r.valid_in_1_1);
    }
    // Builtin checks behind the fixed=':a' row: ':a' (nothing before the colon) and '1a:b' (a
    // digit first) are refused as anyURI values, while 'a+b.c-d:x' and the relative forms '../a:b'
    // and '#a:b' are accepted.
    EXPECT_EQ(quorvel_xsd_builtin_valid("xs:anyURI", ":a"), 0);
    EXPECT_EQ(quorvel_xsd_builtin_valid("xs:anyURI", "1a:b"), 0);
    EXPECT_EQ(quorvel_xsd_builtin_valid("xs:anyURI", "a+b.c-d:x"), 1);
    EXPECT_EQ(quorvel_xsd_builtin_valid("xs:anyURI", "../a:b"), 1);
    EXPECT_EQ(quorvel_xsd_builtin_valid("xs:anyURI", "#a:b"), 1);
}

// Each construct, read by the 1.0 rules, must refuse the schema with a message that names it and
// the version attribute to add; adding version='1.1' must then let the same schema compile.
TEST(XsdFalseValid, VersionOneOneConstructsNeedVersionOneOne) {
    struct row {
        const char* body;
        const char* root_attrs;
        const char* construct;
    };
    const std::vector<row> rows = {
        {"<xs:complexType name='t'><xs:sequence/>\n<xs:assert test='true()'/></xs:complexType>", "", "xs:assert"},
        {"<xs:simpleType name='t'><xs:restriction base='xs:int'>\n<xs:assertion test='$value gt 0'/>"
         "</xs:restriction></xs:simpleType>",
         "", "the assertion facet"},
        {"<xs:element name='e'>\n<xs:alternative test='@a' type='xs:int'/></xs:element>", "", "xs:alternative"},
        {"<xs:complexType name='t'>\n<xs:openContent><xs:any/></xs:openContent><xs:sequence/></xs:complexType>", "",
         "xs:openContent"},
        {"\n<xs:defaultOpenContent><xs:any/></xs:defaultOpenContent>", "", "xs:defaultOpenContent"},
        {"<xs:complexType name='t'><xs:sequence>\n<xs:any notNamespace='urn:a'/></xs:sequence></xs:complexType>", "",
         "the notNamespace attribute of a wildcard"},
        {"<xs:complexType name='t'>\n<xs:anyAttribute notQName='a'/></xs:complexType>", "",
         "the notQName attribute of a wildcard"},
        {"<xs:attributeGroup name='g'/>", "defaultAttributes='g'", "the defaultAttributes attribute"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.construct);
        int status = 99;
        xsdtest::handle x = compile(schema(r.body, r.root_attrs), &status);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(status, QUORVEL_ERR_PARSE);
        const char* m = quorvel_xsd_error(x.get());
        ASSERT_NE(m, nullptr);
        std::string message = m;
        EXPECT_NE(message.find(r.construct), std::string::npos) << message;
        // The message quotes the attribute with double quotes even though the test schemas write
        // theirs with single quotes.
        EXPECT_NE(message.find("version=\"1.1\""), std::string::npos) << message;
        // The construct stands on the second line of every row but the last.
        if (!r.root_attrs[0]) {
            EXPECT_EQ(message.rfind("line 2, column ", 0), 0u) << message;
        }
        // Version 1.1 turned on: the schema compiles.
        std::string with_version = std::string(r.root_attrs) + (r.root_attrs[0] ? " " : "") + "version='1.1'";
        // The row's root attributes are kept and the version appended after a space, e.g.
        // "defaultAttributes='g' version='1.1'"; rows without root attributes get only
        // "version='1.1'".
        x = compile(schema(r.body, with_version), &status);
        // Text is streamed only when there is a handle with text, since inserting a null char
        // pointer into a stream is undefined.
        EXPECT_EQ(status, 0) << (x && xsdtest::error_text(x.get()) ? xsdtest::error_text(x.get()) : "");
    }
}

// Global is declared with no target namespace, so only the unqualified name is declared and the
// same name in urn:x fails strict validation. The position @1:23 is the column just past the
// 22-character start tag "<Global xmlns='urn:x'>".
TEST(XsdFalseValid, InstanceNamesMatchWithTheirNamespace) {
    run_cases(schema("<xs:element name='Global' type='xs:string'/>"),
              {
                  {"no namespace", "<Global>a</Global>", 1, {}},
                  {"another namespace",
                   "<Global xmlns='urn:x'>a</Global>",
                   0,
                   {"element 'Global' @1:23: element 'Global': not declared (strict)"}},
              });
}

// The wildcard admits only urn:none and processes it strictly; the schema declares no global
// element there, so u is refused. Column 25 falls just past the empty tag "<u xmlns='urn:none'/>".
TEST(XsdFalseValid, StrictWildcardNeedsADeclarationInEveryNamespace) {
    run_cases(schema("<xs:element name='r'><xs:complexType><xs:sequence>"
                     "<xs:any namespace='urn:none' processContents='strict'/>"
                     "</xs:sequence></xs:complexType></xs:element>"),
              {
                  {"undeclared",
                   "<r><u xmlns='urn:none'/></r>",
                   0,
                   {"element 'u' @1:25: element 'u': no global declaration for an element a strict wildcard admits"}},
              });
}

// One schema serves six instances: d is a date, f a local nillable element with a fixed value, g a
// global one of the same kind, and r carries the ID attribute a plus a strict attribute wildcard
// that reaches the global ID attribute b. Year 0001 is accepted where 0000 is refused, and a nil
// element is refused whenever a fixed value is declared. Two ID attributes on r are refused at b,
// the second one.
TEST(XsdFalseValid, InstanceValueRules) {
    run_cases(schema("<xs:element name='r'><xs:complexType><xs:sequence>"
                     "<xs:element name='d' type='xs:date' minOccurs='0'/>"
                     "<xs:element name='f' type='xs:string' nillable='true' fixed='a' minOccurs='0'/>"
                     "</xs:sequence><xs:attribute name='a' type='xs:ID'/><xs:anyAttribute processContents='strict'/>"
                     "</xs:complexType></xs:element><xs:attribute name='b' type='xs:ID'/>"
                     "<xs:element name='g' type='xs:string' nillable='true' fixed='a'/>"),
              {
                  {"year one", "<r><d>0001-01-01</d></r>", 1, {}},
                  {"year zero",
                   "<r><d>0000-01-01</d></r>",
                   0,
                   {"element 'd' @1:7: element 'd': lexical value does not match its type: '0000-01-01' is not a value of type 'xs:date'"}},
                  {"nil against a fixed value, local",
                   "<r><f xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xsi:nil='true'/></r>",
                   0,
                   {"element 'f' @1:77: element 'f': xsi:nil is set but the declaration has a fixed value"}},
                  {"nil against a fixed value, global",
                   "<g xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xsi:nil='true'/>",
                   0,
                   {"element 'g' @1:74: element 'g': xsi:nil is set but the declaration has a fixed value"}},
                  {"one ID attribute", "<r a='x'/>", 1, {}},
                  {"two ID attributes",
                   "<r a='x' b='y'/>",
                   0,
                   {"element 'r' @1:17: attribute 'b': a second attribute of type ID on one element"}},
              });
}

// The unique constraint sits on the local element a, so keys are compared within each a: two k
// children with text 1 form a duplicate tuple, reported at the second k, column 18 being just past
// "<r><a><k>1</k><k>".
TEST(XsdFalseValid, IdentityConstraintsOfLocalDeclarations) {
    run_cases(schema("<xs:element name='r'><xs:complexType><xs:sequence><xs:element name='a'>"
                     "<xs:complexType><xs:sequence><xs:element name='k' type='xs:string' maxOccurs='unbounded'/>"
                     "</xs:sequence></xs:complexType>"
                     "<xs:unique name='u'><xs:selector xpath='k'/><xs:field xpath='.'/></xs:unique>"
                     "</xs:element></xs:sequence></xs:complexType></xs:element>"),
              {
                  {"distinct", "<r><a><k>1</k><k>2</k></a></r>", 1, {}},
                  {"duplicate", "<r><a><k>1</k><k>1</k></a></r>", 0, {"element 'k' @1:18: unique 'u': duplicate key tuple"}},
              });
}

// A keyref sees the keys of its own element and of the elements below it,
// not those of an element around it.
TEST(XsdFalseValid, KeyrefSeesTheKeysOfItsSubtree) {
    // The key kk is declared on a, the keyref on r, which contains a, so every kk key lies in the
    // keyref's subtree.
    const std::string key_below = schema(
        "<xs:element name='r'><xs:complexType><xs:sequence><xs:element name='a'><xs:complexType><xs:sequence>"
        "<xs:element name='k' type='xs:string'/></xs:sequence></xs:complexType>"
        "<xs:key name='kk'><xs:selector xpath='k'/><xs:field xpath='.'/></xs:key></xs:element>"
        "<xs:element name='ref' type='xs:string'/></xs:sequence></xs:complexType>"
        "<xs:keyref name='kr' refer='kk'><xs:selector xpath='ref'/><xs:field xpath='.'/></xs:keyref></xs:element>");
    // The message names the referred key 'kk', not the keyref's own name 'kr'.
    run_cases(key_below, {
                             {"key of a child", "<r><a><k>1</k></a><ref>1</ref></r>", 1, {}},
                             {"no such key", "<r><a><k>1</k></a><ref>2</ref></r>", 0,
                              {"element 'ref' @1:24: keyref 'kk': reference does not resolve to any key"}},
                         });
    // Here the key sits on r and the keyref on a inside r; a's subtree holds no kk keys, so even
    // the matching value 1 does not resolve.
    const std::string key_above = schema(
        "<xs:element name='r'><xs:complexType><xs:sequence><xs:element name='k' type='xs:string'/>"
        "<xs:element name='a'><xs:complexType><xs:sequence><xs:element name='ref' type='xs:string'/>"
        "</xs:sequence></xs:complexType>"
        "<xs:keyref name='kr' refer='kk'><xs:selector xpath='ref'/><xs:field xpath='.'/></xs:keyref></xs:element>"
        "</xs:sequence></xs:complexType>"
        "<xs:key name='kk'><xs:selector xpath='k'/><xs:field xpath='.'/></xs:key></xs:element>");
    run_cases(key_above, {
                             {"key of the parent: out of scope", "<r><k>1</k><a><ref>1</ref></a></r>", 0,
                              {"element 'ref' @1:20: keyref 'kk': reference does not resolve to any key"}},
                         });
}

// A group redefined without a reference to itself must be a restriction
// of the original.
TEST(XsdFalseValid, GroupRedefinitionWithoutSelfReference) {
    // base.xsd gives group g as a then an optional b; each row redefines g in main.xsd without a
    // reference to g.
    xsdtest::temp_folder dir("redefine-group");
    dir.write("base.xsd", schema("<xs:group name='g'><xs:sequence><xs:element name='a'/>"
                                 "<xs:element name='b' minOccurs='0'/></xs:sequence></xs:group>"));
    struct row {
        const char* model;
        bool compiles;
    };
    // Dropping the optional b stays inside the base; adding c admits a, c, and an optional a
    // admits the empty sequence, neither of which the base allows.
    const std::vector<row> rows = {
        {"<xs:sequence><xs:element name='a'/></xs:sequence>", true},
        {"<xs:sequence><xs:element name='a'/><xs:element name='c'/></xs:sequence>", false},
        {"<xs:sequence><xs:element name='a' minOccurs='0'/></xs:sequence>", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.model);
        // main.xsd is rewritten on each pass, and the name that write returns is what goes to the
        // compile.
        std::string main = dir.write("main.xsd", schema("<xs:redefine schemaLocation='base.xsd'><xs:group name='g'>" +
                                                        std::string(r.model) + "</xs:group></xs:redefine>"));
        int status = 99;
        xsdtest::handle x(quorvel_xsd_compile_file(main.c_str(), &status));
        EXPECT_EQ(status == 0, r.compiles) << (x && xsdtest::error_text(x.get()) ? xsdtest::error_text(x.get()) : "");
        // The prefix is checked only when a message exists; rfind at 0 again tests for the start
        // of the text.
        if (!r.compiles && x && xsdtest::error_text(x.get())) {
            EXPECT_EQ(std::string(xsdtest::error_text(x.get())).rfind("src-redefine: the redefinition of group 'g'", 0),
                      0u);
        }
    }
}

// b.xsd in urn:b declares Base with a qualified name child; a.xsd imports it and extends Base with
// age, so p must hold b:name and then a:age, mixing the two namespaces.
TEST(XsdFalseValid, ExtensionOfATypeOfAnImportedNamespace) {
    xsdtest::temp_folder dir("import-extension");
    dir.write("b.xsd",
              "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:b' "
              "elementFormDefault='qualified'><xs:complexType name='Base'><xs:sequence>"
              "<xs:element name='name' type='xs:string'/></xs:sequence></xs:complexType></xs:schema>");
    std::string main = dir.write(
        "a.xsd",
        "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:a' xmlns:a='urn:a' "
        "xmlns:b='urn:b' elementFormDefault='qualified'><xs:import namespace='urn:b' schemaLocation='b.xsd'/>"
        "<xs:complexType name='Derived'><xs:complexContent><xs:extension base='b:Base'><xs:sequence>"
        "<xs:element name='age' type='xs:int'/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>"
        "<xs:element name='p' type='a:Derived'/></xs:schema>");
    int status = 99;
    xsdtest::handle x(quorvel_xsd_compile_file(main.c_str(), &status));
    ASSERT_EQ(status, 0);
    // With name missing the error is reported at age, the first child that does not fit, and the
    // expected child is given by its local name.
    xsdtest::check_cases(
        x.get(), {
                     {"inherited and own", "<p xmlns='urn:a' xmlns:b='urn:b'><b:name>x</b:name><age>3</age></p>", 1, {}},
                     {"inherited missing",
                      "<p xmlns='urn:a'><age>3</age></p>",
                      0,
                      {"element 'age' @1:23: element 'p': children do not match the content model (at 'age'); expected 'name'"}},
                 });
}

// Schemas that used to compile though a rule refuses them; each row has a
// variation (another prefix, another construct of the same rule) beside it.
TEST(XsdFalseValid, SchemasBreakingARuleAreRefused) {
    // Each row must be refused both by the 1.0 rules and with version='1.1'. In the list row '4 5'
    // is a valid list of int but neither '1 2' nor '3'; in the union row 'false' is a valid
    // boolean but not one of 1 and true.
    struct row {
        const char* what;
        const char* body;
        const char* message;  // a part of the message
    } rows[] = {
        {"list default outside the enumeration",
         "<xs:simpleType name='L'><xs:restriction><xs:simpleType><xs:list itemType='xs:int'/></xs:simpleType>"
         "<xs:enumeration value='1 2'/><xs:enumeration value='3'/></xs:restriction></xs:simpleType>"
         "<xs:element name='e' type='L' default='4 5'/>",
         "default value '4 5' of element 'e' does not fit its type: it is not one of the type's enumeration values"},
        {"union fixed value outside the enumeration",
         "<xs:simpleType name='U'><xs:restriction><xs:simpleType><xs:union memberTypes='xs:int xs:boolean'/>"
         "</xs:simpleType><xs:enumeration value='1'/><xs:enumeration value='true'/></xs:restriction></xs:simpleType>"
         "<xs:attribute name='a' type='U' fixed='false'/>",
         "fixed value 'false' of attribute 'a' does not fit its type: it is not one of the type's enumeration values"},
        {"restriction of xs:anyAtomicType", "<xs:simpleType name='t'><xs:restriction base='xs:anyAtomicType'/>"
                                            "</xs:simpleType>",
         "a simple type cannot restrict xs:anyAtomicType directly"},
        {"restriction of xsd:anyAtomicType",
         "<xs:simpleType name='t'><xs:restriction xmlns:xsd='http://www.w3.org/2001/XMLSchema' "
         "base='xsd:anyAtomicType'><xs:maxLength value='3'/></xs:restriction></xs:simpleType>",
         "a simple type cannot restrict xs:anyAtomicType directly"},
        {"list of xs:anyAtomicType", "<xs:simpleType name='t'><xs:list itemType='xs:anyAtomicType'/></xs:simpleType>",
         "list item type cannot be xs:anyAtomicType"},
        {"simple content restricted to an unrelated type",
         "<xs:complexType name='B'><xs:simpleContent><xs:extension base='xs:int'/></xs:simpleContent>"
         "</xs:complexType><xs:complexType name='D'><xs:simpleContent><xs:restriction base='B'><xs:simpleType>"
         "<xs:restriction base='xs:string'/></xs:simpleType></xs:restriction></xs:simpleContent></xs:complexType>",
         "the simple type that complex type 'D' gives its content does not derive from the content type of its base"},
        {"simple content restricted below a restriction",
         "<xs:simpleType name='small'><xs:restriction base='xs:int'><xs:maxInclusive value='10'/></xs:restriction>"
         "</xs:simpleType><xs:complexType name='B'><xs:simpleContent><xs:extension base='small'/></xs:simpleContent>"
         "</xs:complexType><xs:complexType name='D'><xs:simpleContent><xs:restriction base='B'><xs:simpleType>"
         "<xs:restriction base='small'><xs:maxInclusive value='5'/></xs:restriction></xs:simpleType>"
         "</xs:restriction></xs:simpleContent></xs:complexType><xs:complexType name='E'><xs:simpleContent>"
         "<xs:restriction base='D'><xs:simpleType><xs:restriction base='xs:short'/></xs:simpleType>"
         "</xs:restriction></xs:simpleContent></xs:complexType>",
         "complex type 'E' gives its content does not derive"},
        {"simple content with wider facets",
         "<xs:simpleType name='small'><xs:restriction base='xs:int'><xs:maxInclusive value='10'/></xs:restriction>"
         "</xs:simpleType><xs:complexType name='B'><xs:simpleContent><xs:extension base='small'/></xs:simpleContent>"
         "</xs:complexType><xs:complexType name='D'><xs:simpleContent><xs:restriction base='B'>"
         "<xs:maxInclusive value='20'/></xs:restriction></xs:simpleContent></xs:complexType>",
         "maxInclusive '20' is outside the range of the base type"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The empty entry gives the plain schema; the second adds the version marker.
        for (const char* version : {"", "version='1.1'"}) {
            int status = 99;
            xsdtest::handle x = compile(schema(r.body, version), &status);
            EXPECT_EQ(status, QUORVEL_ERR_PARSE);
            const char* m = x ? xsdtest::error_text(x.get()) : nullptr;
            // Only a part of the message is matched, so rows may share a phrase, as the two
            // xs:anyAtomicType rows do under different prefixes.
            EXPECT_NE(std::string(m ? m : "").find(r.message), std::string::npos) << (m ? m : "");
        }
    }
    // The same kinds of schema written within the rules compile.
    const char* const fine[] = {
        "<xs:simpleType name='L'><xs:restriction><xs:simpleType><xs:list itemType='xs:int'/></xs:simpleType>"
        "<xs:enumeration value='1 2'/><xs:enumeration value='3'/></xs:restriction></xs:simpleType>"
        "<xs:element name='e' type='L' default=' 1  2 '/>",
        "<xs:simpleType name='t'><xs:restriction base='xs:string'/></xs:simpleType>",
        "<xs:complexType name='B'><xs:simpleContent><xs:extension base='xs:int'/></xs:simpleContent>"
        "</xs:complexType><xs:complexType name='D'><xs:simpleContent><xs:restriction base='B'><xs:simpleType>"
        "<xs:restriction base='xs:short'/></xs:simpleType></xs:restriction></xs:simpleContent></xs:complexType>",
    };
    // Each body is the allowed counterpart of a refused row: the default ' 1  2 ' collapses to the
    // enumerated '1 2', xs:string may be restricted directly, and xs:short derives from the base
    // content type xs:int.
    for (const char* body : fine) {
        int status = 99;
        xsdtest::handle x = compile(schema(body), &status);
        EXPECT_EQ(status, 0) << body << ": " << (x ? xsdtest::error_text(x.get()) : "");
    }
}

// A required attribute given by a reference to xsi:type (or another
// attribute of the schema-instance namespace) must be there; a prohibited
// one must not.
TEST(XsdFalseValid, SchemaInstanceAttributesUsedByReference) {
    // xsi:type is referenced with use='required' and xsi:nil with use='prohibited'; the instance
    // without xsi:type is refused, and the message names the attribute by its local name 'type'.
    xsdtest::run_cases(
        schema("<xs:import namespace='http://www.w3.org/2001/XMLSchema-instance'/>"
               "<xs:complexType name='T'><xs:attribute ref='xsi:type' use='required'/>"
               "<xs:attribute ref='xsi:nil' use='prohibited'/></xs:complexType>"
               "<xs:element name='e' type='T'/>",
               "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'"),
        {
            {"given", "<e xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xsi:type='T'/>", 1, {}},
            {"missing", "<e/>", 0, {"element 'e' @1:5: attribute 'type': required but absent"}},
        });
}

// A schema document reached by import or include is held to every rule it
// is held to alone: a reference it cannot resolve refuses the schema.
TEST(XsdFalseValid, UnresolvedReferenceInAnImportedDocument) {
    // Every row writes its own pair bN.xsd and aN.xsd, numbered by i, so no row reads another
    // row's files.
    xsdtest::temp_folder dir("import-unresolved");
    struct row {
        const char* what;
        const char* imported;
        const char* message;
    } rows[] = {
        {"element reference", "<xs:complexType name='t'><xs:sequence><xs:element ref='b:missing'/></xs:sequence>"
                              "</xs:complexType>",
         "does not resolve to a(n) element declaration"},
        {"group reference", "<xs:complexType name='t'><xs:sequence><xs:group ref='b:missing'/></xs:sequence>"
                            "</xs:complexType>",
         "does not resolve to a(n) group declaration"},
        {"attribute group reference", "<xs:complexType name='t'><xs:attributeGroup ref='b:missing'/></xs:complexType>",
         "does not resolve to a(n) attribute group declaration"},
        {"type", "<xs:element name='e' type='b:missing'/>", "the type 'b:missing' does not name a type"},
    };
    int i = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string n = std::to_string(i++);
        dir.write("b" + n + ".xsd", std::string("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' "
                                                "targetNamespace='urn:b' xmlns:b='urn:b'>") +
                                        r.imported + "</xs:schema>");
        // The importing document references nothing in urn:b, so the only error possible is the
        // imported document's own unresolved reference.
        const std::string main =
            dir.write("a" + n + ".xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:a'>"
                                        "<xs:import namespace='urn:b' schemaLocation='b" + n + ".xsd'/>"
                                        "<xs:element name='r'/></xs:schema>");
        int status = 99;
        xsdtest::handle x(quorvel_xsd_compile_file(main.c_str(), &status));
        EXPECT_EQ(status, QUORVEL_ERR_PARSE);
        const char* m = x ? quorvel_xsd_error(x.get()) : nullptr;
        EXPECT_NE(std::string(m ? m : "").find(r.message), std::string::npos) << (m ? m : "");
    }
    // A chameleon include names its own components without a namespace.
    dir.write("c.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='c'/>"
                       "<xs:group name='g'><xs:sequence><xs:element ref='c'/></xs:sequence></xs:group></xs:schema>");
    // The prefix-free reference ref='c' in c.xsd must resolve to c once it is included into urn:m,
    // and ref='g' resolves through the default namespace urn:m of m.xsd.
    const std::string main = dir.write("m.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' "
                                                "targetNamespace='urn:m' xmlns='urn:m'><xs:include schemaLocation='c.xsd'/>"
                                                "<xs:element name='r'><xs:complexType><xs:group ref='g'/>"
                                                "</xs:complexType></xs:element></xs:schema>");
    int status = 99;
    xsdtest::handle x(quorvel_xsd_compile_file(main.c_str(), &status));
    // Success here shows the import rule above does not refuse a chameleon include.
    EXPECT_EQ(status, 0) << (x ? quorvel_xsd_error(x.get()) : "");
}

// An override child replaces the component of its kind and name in the
// documents the override reads; one that replaces nothing is no part of the
// schema, and two that replace one component refuse it.
TEST(XsdFalseValid, OverrideKeepsOnlyWhatItReplaces) {
    // a.xsd declares doc, type t, v of type t, and attribute group g in urn:o; each main document
    // overrides a.xsd with the given children, optionally followed by top-level content of its
    // own.
    xsdtest::temp_folder dir("override-children");
    dir.write("a.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:o' "
                       "xmlns:o='urn:o'><xs:element name='doc' type='xs:string'/><xs:simpleType name='t'>"
                       "<xs:restriction base='xs:int'/></xs:simpleType><xs:element name='v' type='o:t'/>"
                       "<xs:attributeGroup name='g'><xs:attribute name='x'/></xs:attributeGroup></xs:schema>");
    // The override element needs the 1.1 rules, so version='1.1' is always on the root.
    auto main = [&](const std::string& name, const std::string& children, const std::string& after = "") {
        return dir.write(name, "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:o' "
                               "xmlns:o='urn:o' version='1.1'><xs:override schemaLocation='a.xsd'>" +
                                   children + "</xs:override>" + after + "</xs:schema>");
    };
    int status = 99;
    // doc is replaced by a date element, t by a date restriction so that v, still typed o:t,
    // accepts a date, and extra matches nothing in a.xsd.
    xsdtest::handle x(quorvel_xsd_compile_file(
        main("m1.xsd", "<xs:element name='doc' type='xs:date'/><xs:element name='extra' type='xs:int'/>"
                       "<xs:simpleType name='t'><xs:restriction base='xs:date'/></xs:simpleType>")
            .c_str(),
        &status));
    // With no handle the reason is read from the last-error call instead.
    ASSERT_EQ(status, 0) << (x ? quorvel_xsd_error(x.get()) : quorvel_last_error());
    xsdtest::check_cases(x.get(), {
                                      {"replaced element", "<doc xmlns='urn:o'>2024-01-01</doc>", 1, {}},
                                      {"replaced type", "<v xmlns='urn:o'>2024-01-01</v>", 1, {}},
                                      {"child replacing nothing",
                                       "<extra xmlns='urn:o'>1</extra>",
                                       0,
                                       {"element 'extra' @1:22: element 'extra': not declared (strict)"}},
                                  });
    // A reference to a child that replaces nothing names no component.
    x.reset(quorvel_xsd_compile_file(
        main("m2.xsd", "<xs:element name='extra' type='xs:int'/>",
             "<xs:element name='r'><xs:complexType><xs:sequence><xs:element ref='o:extra'/></xs:sequence>"
             "</xs:complexType></xs:element>")
            .c_str(),
        &status));
    // m2 references o:extra from its own content; since extra replaced nothing, the name does not
    // resolve.
    EXPECT_EQ(status, QUORVEL_ERR_PARSE);
    const char* m = x ? quorvel_xsd_error(x.get()) : nullptr;
    EXPECT_NE(std::string(m ? m : "").find("'{urn:o}extra' does not resolve"), std::string::npos) << (m ? m : "");
    // The second row pairs a simpleType and a complexType named t, which the message counts as two
    // replacements of one type; the third puts doc between the two g's, so the children need not
    // be adjacent.
    struct row {
        const char* children;
        const char* message;
    } twice[] = {
        {"<xs:element name='doc' type='xs:date'/><xs:element name='doc' type='xs:time'/>",
         "src-override: the override element replaces the element 'doc' twice"},
        {"<xs:simpleType name='t'><xs:restriction base='xs:date'/></xs:simpleType><xs:complexType name='t'/>",
         "src-override: the override element replaces the complexType 't' twice"},
        {"<xs:attributeGroup name='g'/><xs:element name='doc'/><xs:attributeGroup name='g'/>",
         "src-override: the override element replaces the attributeGroup 'g' twice"},
    };
    int i = 0;
    for (const row& r : twice) {
        SCOPED_TRACE(r.children);
        x.reset(quorvel_xsd_compile_file(main("t" + std::to_string(i++) + ".xsd", r.children).c_str(), &status));
        EXPECT_EQ(status, QUORVEL_ERR_PARSE);
        const char* t = x ? xsdtest::error_text(x.get()) : nullptr;
        // The whole message is compared; a missing handle compares as empty text and fails.
        EXPECT_STREQ(t ? t : "", r.message);
    }
}

}  // namespace
