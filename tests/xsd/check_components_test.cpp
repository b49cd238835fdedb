// Compile-time checks over every document of a schema: one name per
// component, references of the right kind in an imported namespace, the
// import rules, keyrefs and the paths of identity constraints.
#include <string>
#include <vector>

#include "xsd/xsd_support.h"

namespace {

using xsdtest::schema;

// One table row: a label that names the row in failure traces, the complete schema document text
// to compile, and the exact error text the compiler must produce.
struct row {
    const char* label;
    std::string text;
    const char* message;  // nullptr: compiles
};

// Runs every row through the in-memory compiler. A handle must come back even when compiling
// fails, since the error text is read from it. Rows whose message is null must compile with status
// zero; the others must fail and report exactly the expected message. A null handle trips
// ASSERT_NE, which returns from this function, so the rows after it are not run.
void run_rows(const std::vector<row>& rows) {
    for (const row& r : rows) {
        // Each failure reported in this iteration carries the row's label, so one failing row can
        // be told apart from its neighbours.
        SCOPED_TRACE(r.label);
        // Starts non-zero, so a compile that never writes the status still fails the rows that
        // expect success.
        int status = 99;
        auto h = xsdtest::compile(r.text, &status);
        // The error text is read through this handle, so a null one would leave nothing to compare
        // against.
        ASSERT_NE(h, nullptr);
        if (!r.message) {
            // The error text is streamed on failure, so a row that should compile shows why it did
            // not.
            EXPECT_EQ(status, 0) << xsdtest::error_text(h.get());
            continue;
        }
        // A refused row must both report a non-zero status and carry the message. A message alone
        // with status zero still fails.
        EXPECT_NE(status, 0);
        const char* m = xsdtest::error_text(h.get());
        // A null error text is compared as the empty string, so a refusal without text fails
        // against any expected message rather than passing a null pointer to the comparison.
        EXPECT_STREQ(m ? m : "", r.message);
    }
}

// Root attributes that give the document the target namespace urn:t and bind prefix t to it.
// References written as t:name then resolve into the document's own namespace, while unprefixed
// references look in no namespace.
const char kTns[] = "targetNamespace='urn:t' xmlns:t='urn:t'";

// Within each kind of global component a name may be used once. Simple and complex types share one
// set of names, and identity constraints share one set across all elements. An element, an
// attribute, a type and a group may still share a name. With the versioning attributes, pairs are
// expected to compile when their conditions leave at most one declaration (for example, minVersion
// 1.1 against maxVersion 1.1, or typeAvailable against typeUnavailable). They are expected to be
// refused when both declarations stay, as with maxVersion 3.2 beside minVersion 1.0.
TEST(XsdCheckComponents, OneNamePerComponent) {
    run_rows({
        {"two elements", schema("<xs:element name='a'/><xs:element name='a'/>"),
         "sch-props-correct: a second global element is named 'a'"},
        {"a simple and a complex type share their names",
         schema("<xs:simpleType name='a'><xs:restriction base='xs:int'/></xs:simpleType>"
                "<xs:complexType name='a'/>"),
         "sch-props-correct: a second global type is named 'a'"},
        {"element, attribute, type and group of one name", schema("<xs:element name='a'/><xs:attribute name='a'/>"
                                                                  "<xs:complexType name='a'/><xs:group name='a'>"
                                                                  "<xs:sequence/></xs:group>"),
         nullptr},
        {"two keys on different elements",
         schema("<xs:element name='a'><xs:key name='k'><xs:selector xpath='.'/><xs:field xpath='@x'/></xs:key>"
                "</xs:element><xs:element name='b'><xs:unique name='k'><xs:selector xpath='.'/>"
                "<xs:field xpath='@x'/></xs:unique></xs:element>"),
         "sch-props-correct: a second identity constraint is named 'k'"},
        {"alternatives for different processor versions",
         schema("<xs:element name='a' vc:minVersion='1.1'/><xs:element name='a' vc:maxVersion='1.1'/>"
                "<xs:element name='b' vc:minVersion='3.2'/><xs:element name='b'/>"
                "<xs:element name='c' vc:typeAvailable='xs:int'/><xs:element name='c' vc:typeUnavailable='xs:int'/>",
                "xmlns:vc='http://www.w3.org/2007/XMLSchema-versioning'"),
         nullptr},
        {"both kept by their type conditions",
         schema("<xs:element name='c' vc:typeAvailable='xs:int'/><xs:element name='c'/>",
                "xmlns:vc='http://www.w3.org/2007/XMLSchema-versioning'"),
         "sch-props-correct: a second global element is named 'c'"},
        {"both kept by their version conditions",
         schema("<xs:element name='a' vc:maxVersion='3.2'/><xs:element name='a' vc:minVersion='1.0'/>",
                "xmlns:vc='http://www.w3.org/2007/XMLSchema-versioning'"),
         "sch-props-correct: a second global element is named 'a'"},
    });
}

// Each reference must name an existing component of the kind its place requires. The first row
// resolves a type, an extension base for complex and for simple content, a substitution group head
// and a restriction base written with spaces around it. It also uses the built-ins xs:anyType and
// xs:error. The other rows each break one rule and expect that rule's exact message.
TEST(XsdCheckComponents, ReferencesNameComponentsOfTheirKind) {
    // A simple type named s in whatever namespace the row's root gives. Rows prepend it when they
    // need a simple target.
    const std::string simple = "<xs:simpleType name='s'><xs:restriction base='xs:int'/></xs:simpleType>";
    // An empty complex type named c, used where a row needs a reference to land on a complex type,
    // or on a non-element.
    const std::string complex = "<xs:complexType name='c'/>";
    // An unprefixed name in a document with a target namespace points into no namespace, so it
    // fails as an unimported namespace rather than as a missing type. The long-name row resolves a
    // 300-character attribute group name through a reference, and the empty targetNamespace row
    // checks the root attribute itself.
    run_rows({
        {"every kind resolved",
         schema(simple + complex +
                    "<xs:element name='h' type='t:s'/><xs:element name='e' type='t:s' substitutionGroup='t:h'/>"
                    "<xs:attribute name='a' type='t:s'/>"
                    "<xs:complexType name='d'><xs:complexContent><xs:extension base='t:c'/></xs:complexContent>"
                    "</xs:complexType><xs:complexType name='f'><xs:simpleContent><xs:extension base='t:s'/>"
                    "</xs:simpleContent></xs:complexType>"
                    "<xs:simpleType name='u'><xs:restriction base=' t:s '/></xs:simpleType>"
                    "<xs:element name='x' type='xs:anyType'/><xs:element name='y' type='xs:error'/>",
                kTns),
         nullptr},
        {"a type that names nothing", schema("<xs:element name='e' type='t:nothing'/>", kTns),
         "src-resolve: the type 't:nothing' does not name a type"},
        {"an attribute of complex type", schema(complex + "<xs:attribute name='a' type='t:c'/>", kTns),
         "src-resolve: the type 't:c' does not name a simple type"},
        {"a simple type restricting a complex one",
         schema(complex + "<xs:simpleType name='u'><xs:restriction base='t:c'/></xs:simpleType>", kTns),
         "st-props-correct: simple type 'u' has the complex type 't:c' as its base"},
        {"complex content extending a simple type",
         schema(simple + "<xs:complexType name='d'><xs:complexContent><xs:extension base='t:s'/>"
                         "</xs:complexContent></xs:complexType>",
                kTns),
         "ct-props-correct: complex type 'd' has complex content derived from the simple type 't:s'"},
        {"an unknown built-in", schema("<xs:element name='e' type='xs:integr'/>"),
         "src-resolve: the type 'xs:integr' does not name a type"},
        {"a substitution group head that is a type",
         schema(complex + "<xs:element name='e' substitutionGroup='t:c'/>", kTns),
         "src-resolve: the substitutionGroup 't:c' does not name a element declaration"},
        {"an unbound prefix", schema("<xs:element name='e' type='p:c'/>"),
         "xs:element: the value 'p:c' of 'type' is not a QName with a declared prefix"},
        {"no prefix in a document with a target namespace", schema(complex + "<xs:element name='e' type='c'/>", kTns),
         "src-resolve.4: the type 'c' names namespace '', which its document does not import"},
        {"a long name", schema("<xs:attributeGroup name='" + std::string(300, 'g') + "'/>"
                               "<xs:complexType name='c'><xs:attributeGroup ref='t:" + std::string(300, 'g') +
                                   "'/></xs:complexType>",
                               kTns),
         nullptr},
        {"a list item inside a restriction",
         schema("<xs:simpleType name='u'><xs:restriction><xs:simpleType><xs:list itemType='Size'/></xs:simpleType>"
                "</xs:restriction></xs:simpleType>"),
         "list item type 'Size' does not resolve to a simple type"},
        {"an empty target namespace", schema("", "targetNamespace=''"),
         "xs:schema: the targetNamespace must not be empty; leave it out for none"},
        {"a namespace not imported",
         schema("<xs:element name='e' type='o:c'/>", "xmlns:o='urn:other'"),
         "src-resolve.4: the type 'o:c' names namespace 'urn:other', which its document does not import"},
    });
}

// Element particles of one name in one content model (its groups
// included) have one type.
TEST(XsdCheckComponents, ElementsOfOneNameHaveOneType) {
    // Group g declares element a as xs:int. Rows that reference it check that particles brought in
    // by a group count as part of the referencing type's content model.
    const std::string group = "<xs:group name='g'><xs:sequence><xs:element name='a' type='xs:int'/></xs:sequence>"
                              "</xs:group>";
    // Shared by every refused row of this test. The message names element a, which all these rows
    // use.
    const char* kMessage =
        "cos-element-consistent: two elements named 'a' in the content model of one type have different types";
    // The same name with the same type, even in a nested sequence or once by reference and once
    // locally, passes. A qualified local element in urn:t and an unqualified one of the same name
    // lie in different namespaces and may differ. So may an element of a nested anonymous type.
    run_rows({
        {"two types", schema("<xs:complexType name='c'><xs:sequence><xs:element name='a' type='xs:int'/>"
                             "<xs:element name='a' type='xs:string'/></xs:sequence></xs:complexType>"),
         kMessage},
        {"one type twice", schema("<xs:complexType name='c'><xs:sequence><xs:element name='a' type='xs:int'/>"
                                  "<xs:sequence><xs:element name='a' type='xs:int'/></xs:sequence></xs:sequence>"
                                  "</xs:complexType>"),
         nullptr},
        {"through a group", schema(group + "<xs:complexType name='c'><xs:sequence><xs:group ref='g'/>"
                                           "<xs:element name='a' type='xs:long' minOccurs='0'/></xs:sequence>"
                                           "</xs:complexType>"),
         kMessage},
        {"a reference and a local declaration of one type",
         schema("<xs:element name='a' type='xs:int'/><xs:complexType name='c'><xs:sequence><xs:element ref='a'/>"
                "<xs:element name='a' type='xs:int' minOccurs='0'/></xs:sequence></xs:complexType>"),
         nullptr},
        {"same name in another namespace",
         schema("<xs:complexType name='c'><xs:sequence><xs:element name='a' type='xs:int' form='qualified'/>"
                "<xs:element name='a' type='xs:string'/></xs:sequence></xs:complexType>",
                kTns),
         nullptr},
        {"nested types are models of their own",
         schema("<xs:complexType name='c'><xs:sequence><xs:element name='a' type='xs:int'/><xs:element name='b'>"
                "<xs:complexType><xs:sequence><xs:element name='a' type='xs:string'/></xs:sequence></xs:complexType>"
                "</xs:element></xs:sequence></xs:complexType>"),
         nullptr},
    });
}

// Keyrefs must refer to a key or unique constraint with as many fields. Imports must not name the
// document's own namespace, must not be empty, and must not be namespace-less in a document
// without a target namespace. Importing a namespace only permits references into it: the
// referenced component must still be found.
TEST(XsdCheckComponents, KeyrefsAndImports) {
    // A key named k on element r with two fields, @a and @b. Keyrefs in the rows refer to it as
    // t:k and must list two fields as well.
    const std::string key = "<xs:key name='k'><xs:selector xpath='i'/><xs:field xpath='@a'/><xs:field xpath='@b'/>"
                            "</xs:key>";
    // In the keyref-to-keyref row, each keyref refers to the other. The refusal comes from refer
    // not naming a key or unique constraint, before any field count is compared.
    run_rows({
        {"keyref with as many fields",
         schema("<xs:element name='r'>" + key +
                    "<xs:keyref name='r' refer='t:k'><xs:selector xpath='j'/><xs:field xpath='@a'/>"
                    "<xs:field xpath='@b'/></xs:keyref></xs:element>",
                kTns),
         nullptr},
        {"keyref with fewer fields",
         schema("<xs:element name='r'>" + key +
                    "<xs:keyref name='r' refer='t:k'><xs:selector xpath='j'/><xs:field xpath='@a'/></xs:keyref>"
                    "</xs:element>",
                kTns),
         "c-props-correct.2: keyref 'r' has not as many fields as 't:k' it refers to"},
        {"keyref to a keyref",
         schema("<xs:element name='r'><xs:keyref name='a' refer='t:b'><xs:selector xpath='j'/>"
                "<xs:field xpath='@a'/></xs:keyref><xs:keyref name='b' refer='t:a'><xs:selector xpath='j'/>"
                "<xs:field xpath='@a'/></xs:keyref></xs:element>",
                kTns),
         "src-resolve: the refer 't:b' does not name a key or unique constraint"},
        {"import of the own namespace", schema("<xs:import namespace='urn:t'/>", kTns),
         "src-import.1.1: the import of 'urn:t' names the target namespace of its own document"},
        {"import without namespace in a document without one", schema("<xs:import/>"),
         "src-import.1.2: an import without a namespace stands in a document without a target namespace"},
        {"import of the empty namespace name", schema("<xs:import namespace=''/>"),
         "src-import.1: the namespace of an import must not be empty"},
        {"an imported namespace passes, its component must still be found",
         schema("<xs:import namespace='urn:o'/><xs:element name='e' type='o:x'/>", "xmlns:o='urn:o'"),
         "src-resolve: the type 'o:x' does not name a type"},
    });
}

// Checks which selector and field paths an identity constraint accepts. Each pair is compiled
// inside a unique constraint, and every refusal must carry a message starting with the
// selector-path prefix.
TEST(XsdCheckComponents, IdentityConstraintPaths) {
    // One selector and field pair, and whether a schema using them must compile.
    struct path_row {
        const char* selector;
        const char* field;
        bool ok;
    };
    // Accepted: a leading .// only, unions with |, the child:: and attribute:: axes with spaces
    // around tokens, and * or t:* wildcards. Refused: empty paths, absolute paths, a leading //, a
    // trailing |, .// anywhere but the start, a slash split by a space (./ /a, while ". // a"
    // passes), spaces inside t:*, the unbound prefix p, the descendant:: axis, attributes or
    // predicates in a selector, a bare @, a step after an attribute, attribute:: with no name, and
    // self::node().
    const path_row rows[] = {
        {".", ".", true},
        {".//t:a/b|c", "@x", true},
        {". // a", "t:b/@t:x", true},
        {"child::a/ child :: t:*", "attribute::x", true},
        {"*/t:*", ".//a/@*", true},
        {"", "@x", false},
        {"/a", "@x", false},
        {"//a", "@x", false},
        {"a|", "@x", false},
        {".//.//a", "@x", false},
        {"a/.//b", "@x", false},
        {"./ /a", "@x", false},
        {"t :*", "@x", false},
        {"t: *", "@x", false},
        {"p:a", "@x", false},
        {"descendant::a", "@x", false},
        {"@x", "@x", false},
        {"a[1]", "@x", false},
        {"a", "", false},
        {"a", "@", false},
        {"a", "@x/b", false},
        {"a", "attribute::", false},
        {"a", "self::node()", false},
    };
    // Each pair gets a fresh compile, so one refused path cannot affect the next.
    for (const path_row& r : rows) {
        // Failures show both paths, since several rows share a selector or a field.
        SCOPED_TRACE(std::string(r.selector) + " / " + r.field);
        int status = 99;
        // The paths are pasted into the xpath attributes unescaped. The one unique constraint sits
        // on element r, in a document whose target namespace binds prefix t, so t:* and t:a
        // resolve while p:a does not.
        auto h = xsdtest::compile(
            schema(std::string("<xs:element name='r'><xs:unique name='u'><xs:selector xpath='") + r.selector +
                       "'/><xs:field xpath='" + r.field + "'/></xs:unique></xs:element>",
                   kTns),
            &status);
        ASSERT_NE(h, nullptr);
        // Compares success with the row's flag, so an unexpected acceptance and an unexpected
        // refusal both fail here.
        EXPECT_EQ(status == 0, r.ok) << xsdtest::error_text(h.get());
        if (!r.ok) {
            const char* m = xsdtest::error_text(h.get());
            // rfind with start position 0 can only match at index 0, so it returns 0 exactly when
            // the message begins with the prefix. For example, "c-selector-xpath: the selector..."
            // yields 0, while a message carrying the prefix later yields npos.
            EXPECT_EQ(std::string(m ? m : "").rfind("c-selector-xpath: the ", 0), 0u) << m;
        }
    }
}

// Across documents: a component declared twice in two files of one
// namespace, and a document imported for a namespace it does not declare.
TEST(XsdCheckComponents, AcrossDocuments) {
    // A scratch folder holding the documents the rows include or import by relative location. The
    // rows rely on main.xsd, written into the same folder, resolving those locations against it.
    xsdtest::temp_folder dir("components");
    // Declares global element e in urn:t. Included beside a second declaration of e, it produces
    // the duplicate-name refusal.
    dir.write("a.xsd", schema("<xs:element name='e'/>", kTns));
    // Declares element n with no target namespace. It serves both as a wrongly imported document
    // and as the source of an unqualified reference.
    dir.write("none.xsd", schema("<xs:element name='n'/>"));
    // Root element never closed, so the document is not well-formed XML.
    dir.write("broken.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>");
    // Well-formed but its root is not a schema element, which gives the not-a-schema refusal.
    dir.write("other.xml", "<notASchema/>");
    // Declares element e in urn:o, so that references to o:e can resolve once urn:o is imported.
    dir.write("o.xsd", schema("<xs:element name='e'/>", "targetNamespace='urn:o'"));
    // A urn:t document that imports urn:o. Including it shows that its import does not let the
    // including document refer into urn:o.
    dir.write("imports.xsd", schema("<xs:import namespace='urn:o' schemaLocation='o.xsd'/>", kTns));
    // One row: label, text of main.xsd, and exact expected message or nullptr for success.
    struct file_row {
        const char* label;
        std::string main;
        const char* message;
    };
    // The same document included under two spellings of its location counts once, so its e is not
    // duplicated. A missing include or import is ignored. A missing redefine fails only when it
    // has something to redefine. Unreadable, malformed and non-schema documents each give their
    // own message.
    const file_row rows[] = {
        {"included twice under two paths: one document",
         schema("<xs:include schemaLocation='a.xsd'/><xs:include schemaLocation='./a.xsd'/>", kTns), nullptr},
        {"declared again beside the include",
         schema("<xs:include schemaLocation='a.xsd'/><xs:element name='e'/>", kTns),
         "sch-props-correct: a second global element is named 'e'"},
        {"imported for a namespace it does not declare",
         schema("<xs:import namespace='urn:o' schemaLocation='none.xsd'/>", kTns),
         "src-import.3: the document imported for namespace 'urn:o' has target namespace ''"},
        {"imported without namespace: its components are in none",
         schema("<xs:import schemaLocation='none.xsd'/><xs:element name='r'><xs:complexType><xs:sequence>"
                "<xs:element ref='n'/></xs:sequence></xs:complexType></xs:element>",
                kTns),
         nullptr},
        {"a reference into a namespace only an included document imports",
         schema("<xs:include schemaLocation='imports.xsd'/><xs:complexType name='c'><xs:sequence>"
                "<xs:element ref='o:e'/></xs:sequence></xs:complexType>",
                std::string(kTns) + " xmlns:o='urn:o'"),
         "src-resolve.4: the ref 'o:e' names namespace 'urn:o', which its document does not import"},
        {"the same reference with its own import",
         schema("<xs:include schemaLocation='imports.xsd'/><xs:import namespace='urn:o'/><xs:complexType name='c'>"
                "<xs:sequence><xs:element ref='o:e'/></xs:sequence></xs:complexType>",
                std::string(kTns) + " xmlns:o='urn:o'"),
         nullptr},
        {"a missing include is a hint left unused", schema("<xs:include schemaLocation='missing.xsd'/>"), nullptr},
        {"a missing import likewise", schema("<xs:import namespace='urn:o' schemaLocation='missing.xsd'/>"),
         nullptr},
        {"a missing redefine without redefinitions", schema("<xs:redefine schemaLocation='missing.xsd'/>"), nullptr},
        {"a missing redefine with something to redefine",
         schema("<xs:redefine schemaLocation='missing.xsd'><xs:complexType name='c'/></xs:redefine>"),
         "src-redefine: the document 'missing.xsd' named by redefine cannot be read"},
        {"an include that is not well-formed", schema("<xs:include schemaLocation='broken.xsd'/>"),
         "src-include: the document 'broken.xsd' named by include is not well-formed XML"},
        {"an import that is not a schema", schema("<xs:import namespace='urn:o' schemaLocation='other.xml'/>"),
         "src-import: the document 'other.xml' named by import is not a schema document"},
    };
    // All rows share one folder and rewrite main.xsd; the other files stay as written above.
    for (const file_row& r : rows) {
        SCOPED_TRACE(r.label);
        // write returns the path of the file it wrote, which is then handed to the compiler.
        std::string path = dir.write("main.xsd", r.main);
        int status = 99;
        // Compiling from a file path, rather than from a string, is what lets schemaLocation
        // values name the neighbouring files.
        xsdtest::handle h(quorvel_xsd_compile_file(path.c_str(), &status));
        ASSERT_NE(h, nullptr);
        if (!r.message) {
            EXPECT_EQ(status, 0) << xsdtest::error_text(h.get());
        } else {
            // Refused rows compare only the message here, not the status, unlike run_rows.
            EXPECT_STREQ(xsdtest::error_text(h.get()), r.message);
        }
    }
}

}  // namespace
