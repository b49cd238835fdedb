// The XML syntax of RELAX NG, checked when a schema loads: each breach is
// refused with a message that names the element, its line and the rule;
// annotations (foreign elements and attributes) are allowed where the
// syntax allows them and do not change the verdicts. Nested grammars and
// parentRef: each grammar's refs find its own definitions, parentRef
// those of the grammar around it.
#include "relaxng/rng_support.h"

namespace {

using rngtest::element;
using rngtest::grammar;
using rngtest::kNs;

// A minimal element pattern that matches only <b/>. It fills a start or a define with something
// valid, so each row's verdict comes from the one construct under test.
const std::string kB = "<element name='b'><empty/></element>";

// One row of the refusal table: a label that names the row in failure output, and the schema text
// that must not load.
struct syntax_refusal {
    const char* what;
    std::string schema;
    // Compared whole with the last-error text after its "RELAX NG: " prefix. It must never be
    // empty here, since expect_load_verdict reads an empty message as "this schema loads".
    const char* message;  // after "RELAX NG: "
};

TEST(RngSyntax, BreachesAreRefusedWithElementLineAndRule) {
    // Used by rows that write the root start tag themselves, because they need attributes the
    // element() and grammar() helpers cannot add: extra, r:x, datatypeLibrary, or a root of their
    // own.
    const std::string ns = std::string("xmlns='") + kNs + "'";
    // Most messages read "<local name> at line N: <rule>", so r:element is reported as "element".
    // With name='b' plus a <name> child, the <name> is taken as content and refused as no pattern.
    // A define name must be an NCName, and so must a data type, while an element name may be a
    // QName. The last three rows name a parentRef or ref by its name instead of a line. A plain
    // ref in a nested grammar does not look outward to the grammar around it.
    const std::vector<syntax_refusal> cases = {
        {"unknown attribute", "<element " + ns + " name='a' extra='1'><empty/></element>",
         "element at line 1: attribute \"extra\" is not allowed here"},
        {"attribute in the RELAX NG namespace",
         "<r:element xmlns:r='" + std::string(kNs) + "' name='a' r:x='1'><r:empty/></r:element>",
         "element at line 1: attribute \"r:x\" is in the RELAX NG namespace, where no attribute is"},
        {"name attribute on empty", element("a", "\n<empty name='b'/>"),
         "empty at line 2: attribute \"name\" is not allowed here"},
        {"name attribute and a name class", element("a", "<element name='b'><name>c</name><empty/></element>"),
         "name at line 1: is not a pattern"},
        {"name class inside a group", element("a", "<group><name>b</name></group>"), "name at line 1: is not a pattern"},
        {"pattern inside empty", element("a", "<empty><empty/></empty>"),
         "empty at line 1: holds no pattern, yet holds <empty>"},
        {"pattern inside ref", grammar("<ref name='d'>\n<empty/></ref>", "<define name='d'>" + kB + "</define>"),
         "ref at line 1: holds no pattern, yet holds <empty>"},
        {"element without content", element("a", "<element name='b'/>"), "element at line 1: must hold a pattern"},
        {"element with a name class only", element("a", "<element><name>b</name></element>"),
         "element at line 1: must hold a pattern"},
        {"empty choice", element("a", "<choice/>"), "choice at line 1: must hold a pattern"},
        {"empty interleave", element("a", "<interleave/>"), "interleave at line 1: must hold a pattern"},
        {"empty list", element("a", "<list/>"), "list at line 1: must hold a pattern"},
        {"empty define", grammar(kB, "<define name='d'/>"), "define at line 1: must hold a pattern"},
        {"start with two patterns", grammar(kB + "<empty/>"),
         "start at line 1: holds too many children: <empty> is one more pattern"},
        {"attribute with two patterns", element("a", "<attribute name='x'><text/><text/></attribute>"),
         "attribute at line 1: holds too many children: <text> is one more pattern"},
        {"two excepts in data", element("a", "<data type='token'><except><value>x</value></except><except><value>y</value></except></data>"),
         "data at line 1: holds <except> after its except"},
        {"param after except", element("a", "<data type='token'><except><value>x</value></except><param name='length'>1</param></data>"),
         "data at line 1: holds <param> after its except"},
        {"empty except of data", element("a", "<data type='string'><except/></data>"), "except at line 1: must hold a pattern"},
        {"data without type", element("a", "<data/>"), "data at line 1: the attribute \"type\" is missing"},
        {"ref without name", element("a", "<ref/>"), "ref at line 1: the attribute \"name\" is missing"},
        {"define name with a space", grammar("<ref name='x y'/>", "<define name='x y'>" + kB + "</define>"),
         "ref at line 1: name \"x y\" is not an NCName"},
        {"define name with a prefix", grammar(kB, "<define name='x:y'>" + kB + "</define>"),
         "define at line 1: name \"x:y\" is not an NCName"},
        {"empty ref name", grammar("<ref name=''/>", "<define name=''>" + kB + "</define>"),
         "ref at line 1: name \"\" is not an NCName"},
        {"element name that is no QName", element("a", "<element name='1b'><empty/></element>"),
         "element at line 1: name \"1b\" is not a QName"},
        {"data type that is no NCName", element("a", "<data type='x:token'/>"),
         "data at line 1: type \"x:token\" is not an NCName"},
        {"combine of another kind", grammar(kB, "<define name='d' combine='group'>" + kB + "</define>"),
         "define at line 1: combine \"group\" is neither choice nor interleave"},
        {"datatypeLibrary relative", "<element " + ns + " name='a' datatypeLibrary='xyzzy'><empty/></element>",
         "element at line 1: datatypeLibrary \"xyzzy\" is neither empty nor an absolute URI without fragment"},
        {"datatypeLibrary with a fragment",
         "<element " + ns + " name='a' datatypeLibrary='http://www.example.com#x'><empty/></element>",
         "element at line 1: datatypeLibrary \"http://www.example.com#x\" is neither empty nor an absolute URI without fragment"},
        {"datatypeLibrary with a bad escape",
         "<element " + ns + " name='a' datatypeLibrary='http://www.example.com/%'><empty/></element>",
         "element at line 1: datatypeLibrary \"http://www.example.com/%\" is neither empty nor an absolute URI without fragment"},
        {"datatypeLibrary with a bad scheme", "<element " + ns + " name='a' datatypeLibrary='foo_bar:x'><empty/></element>",
         "element at line 1: datatypeLibrary \"foo_bar:x\" is neither empty nor an absolute URI without fragment"},
        {"href with a fragment", element("a", "<externalRef href='x.rng#a'/>"),
         "externalRef at line 1: href \"x.rng#a\" is not a URI reference without fragment"},
        {"annotation inside value", element("a", "<value>x<eg:c xmlns:eg='urn:eg'/></value>"),
         "value at line 1: holds text only, not the element <c>"},
        {"pattern inside param", element("a", "<data type='token' datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes'><param name='length'><empty/></param></data>"),
         "param at line 1: holds text only, not the element <empty>"},
        {"text inside group", element("a", "<group>oops<empty/></group>"),
         "group at line 1: holds text, which only value, param and name may"},
        {"grammar content inside a pattern", element("a", "<define name='d'>" + kB + "</define>"),
         "define at line 1: is not a pattern"},
        {"pattern among grammar content", "<grammar " + ns + "><start>" + kB + "</start>\n" + kB + "</grammar>",
         "element at line 2: is not grammar content (start, define, div, include)"},
        {"include inside an include", grammar(kB, "<include href='a.rng'><include href='b.rng'/></include>"),
         "include at line 1: is not include content (start, define, div)"},
        {"two excepts under anyName", element("a", "<element><anyName><except><name>b</name></except><except><name>c</name></except></anyName><empty/></element>"),
         "anyName at line 1: holds <except> after its except"},
        {"empty name class choice", element("a", "<element><choice/><empty/></element>"),
         "choice at line 1: must hold a name class"},
        {"pattern in a name class choice", element("a", "<element><choice><name>b</name><empty/></choice><empty/></element>"),
         "empty at line 1: is not a name class (name, anyName, nsName, choice)"},
        {"root that is no pattern", "<define name='d' " + ns + ">" + kB + "</define>", "define at line 1: is not a pattern"},
        {"parentRef without a grammar around", grammar("<element name='a'><parentRef name='x'/></element>"),
         "parentRef \"x\": no grammar around the grammar it stands in"},
        {"nested grammar without start", element("a", "<grammar><define name='x'>" + kB + "</define></grammar>"),
         "grammar at line 1: no <start>"},
        {"nested grammar's ref to the outer grammar",
         grammar("<ref name='o'/>", "<define name='o'><element name='o'><grammar><start><ref name='o'/></start></grammar></element></define>"),
         "ref \"o\": no definition of that name"},
    };
    // One expect_load_verdict per row. Since every message is non-empty, each call checks a null
    // handle, QUORVEL_ERR_PARSE and the exact text. The label goes into every failure, and the
    // handle is freed whether or not it loaded.
    for (const auto& c : cases) rngtest::expect_load_verdict(c.what, c.schema, c.message);
}

// What the syntax allows loads, and annotations change no verdict.
TEST(RngSyntax, AllowedFormsAndAnnotationsLoad) {
    // The same namespace fragment, for rows whose root start tag carries foreign, ns or
    // datatypeLibrary attributes of its own.
    const std::string ns = std::string("xmlns='") + kNs + "'";
    // valid is the expected result of quorvel_rng_validate, 1 or 0. validate gives -1 when the
    // schema or document fails to load, so a schema wrongly refused matches neither. The second
    // row shows annotations do not hide a real fault: x='2' against the single value 1. The
    // white-space row expects ' d ' and '\n d' to name the same define and ' r ' to match r. In
    // the last row "no" passes maxLength 3, so only the except makes it invalid.
    const std::vector<rngtest::verdict_case> cases = {
        {"foreign attributes and elements everywhere but value, param and name",
         "<grammar " + ns + " xmlns:a='urn:a' a:doc='g'><a:info><anything><at all='1'/>text</anything></a:info>"
         "<start a:x='1'><a:note/><element name='r' a:y='2'><a:doc>d</a:doc><ref name='d' a:z='3'/></element></start>"
         "<define name='d'><a:doc/><attribute name='x'><a:doc/><choice><value>1</value><value>2</value></choice></attribute></define>"
         "<div a:x='1'><a:doc/></div></grammar>",
         "<r x='2'/>", 1},
        {"the same, an invalid value", "<element " + ns + " xmlns:a='urn:a' name='r'><a:doc/><attribute name='x'><value>1</value></attribute></element>",
         "<r x='2'/>", 0},
        {"ns and datatypeLibrary on any element", "<element " + ns + " name='r' ns='' datatypeLibrary=''><group ns='urn:x' datatypeLibrary=''><element name='c'><text datatypeLibrary=''/></element></group></element>",
         "<r><c xmlns='urn:x'>t</c></r>", 1},
        {"names, types and combine with white space around", grammar("<ref name=' d '/>", "<define name='\n d' combine=' choice '><element name=' r '><data type=' token '/></element></define>"),
         "<r>x</r>", 1},
        {"empty datatypeLibrary and a URI with escapes",
         "<element " + ns + " name='r' datatypeLibrary='urn:x%20y'><value datatypeLibrary='' type='token'>a</value></element>",
         "<r>a</r>", 1},
        {"nameClass then patterns", element("r", "<element><choice><name>a</name><nsName ns='urn:b'><except><name ns='urn:b'>c</name></except></nsName></choice><empty/></element>"),
         "<r><a/></r>", 1},
        {"attribute of a name class and no pattern", element("r", "<attribute><name>x</name></attribute>"), "<r x='any'/>", 1},
        {"data with params and a final except", element("r", "<data type='token' datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes'><param name='maxLength'>3</param><except><value>no</value></except></data>"),
         "<r>no</r>", 0},
    };
    // EXPECT rather than ASSERT, so every row runs and each mismatch is reported under its own
    // label.
    for (const auto& c : cases) EXPECT_EQ(rngtest::validate(c.schema, c.document), c.valid) << c.what;
}

// Each grammar's refs find its own definitions, even when an outer one
// has the same names; parentRef finds the definition of the grammar
// around; the nested grammar's start stands where the grammar does.
TEST(RngSyntax, NestedGrammarsAndParentRef) {
    // The outer and the inner grammar both define "x".
    const std::string shadowed = grammar(
        "<element name='r'><ref name='x'/><grammar><start><ref name='x'/></start>"
        "<define name='x'><element name='inner'><parentRef name='x'/></element></define></grammar></element>",
        "<define name='x'><element name='outer'><empty/></element></define>");
    // Three levels: the innermost parentRef finds the middle grammar's "m".
    const std::string three = grammar(
        "<element name='r'><grammar><start><element name='mid'><grammar><start><parentRef name='m'/></start></grammar></element></start>"
        "<define name='m'><element name='m'><parentRef name='top'/></element></define></grammar></element>",
        "<define name='top'><element name='t'><empty/></element></define><define name='m'><notAllowed/></define>");
    // Combined starts and definitions inside a nested grammar.
    const std::string combined = std::string("<element name='r' xmlns='") + kNs +
                                 "'><grammar><start combine='interleave'><element name='a'><empty/></element></start>"
                                 "<start><element name='b'><empty/></element></start>"
                                 "<define name='c' combine='choice'><element name='c1'><empty/></element></define>"
                                 "<define name='c' combine='choice'><element name='c2'><empty/></element></define>"
                                 "<start combine='interleave'><optional><ref name='c'/></optional></start></grammar></element>";
    // A recursive definition of a nested grammar inside an element.
    const std::string recursive = grammar(
        "<ref name='n'/>",
        "<define name='n'><element name='list'><grammar><start><ref name='n'/></start>"
        "<define name='n'><zeroOrMore><element name='item'><parentRef name='n'/></element></zeroOrMore></define>"
        "</grammar></element></define>");
    // In shadowed, the outer start's ref x gives <outer/>. The inner start's ref x finds the inner
    // x, element inner, whose parentRef x returns to the outer x, so <inner> must hold <outer/>.
    // In three, the innermost parentRef m finds the middle grammar's m: element m holding
    // parentRef top, i.e. <t/>. The outer m is notAllowed, so looking there would let no document
    // pass. combined interleaves a, b and an optional c, which is c1 or c2 by choice, so at most
    // one c.
    const std::vector<rngtest::verdict_case> cases = {
        {"inner ref finds the inner definition", shadowed, "<r><outer/><inner><outer/></inner></r>", 1},
        {"inner ref never finds the outer one", shadowed, "<r><outer/><outer/></r>", 0},
        {"parentRef finds the outer one", shadowed, "<r><outer/><inner><inner/></inner></r>", 0},
        {"three levels", three, "<r><mid><m><t/></m></mid></r>", 1},
        {"three levels, the outer m", three, "<r><mid/></r>", 0},
        {"combined starts in any order", combined, "<r><b/><c2/><a/></r>", 1},
        {"combined starts without the optional", combined, "<r><a/><b/></r>", 1},
        {"combined starts, c twice", combined, "<r><c1/><a/><b/><c2/></r>", 0},
        {"recursion through a nested grammar", recursive, "<list><item><list><item><list/></item></list></item></list>", 1},
        {"recursion through a nested grammar, wrong child", recursive, "<list><item><item/></item></list>", 0},
    };
    // In recursive, each list holds a nested grammar whose start is its own n: zero or more item,
    // each holding parentRef n, i.e. another list. So <item> directly inside <item> is invalid.
    for (const auto& c : cases) EXPECT_EQ(rngtest::validate(c.schema, c.document), c.valid) << c.what;
}

// An attribute name may be an ID on one element and plain text on
// another: the IDs are still checked where the attribute is one, across
// the definitions the element reaches.
TEST(RngIds, TypedPerElementAndAttribute) {
    // The XML Schema datatypes library supplies the ID, IDREF and token types. In mixed it sits on
    // the root and descendants inherit it. In through_refs it sits on the one data element that
    // needs it, since grammar() gives the root none.
    const std::string xsd = "datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes'";
    // id is of type ID only on a and token on b; ref is IDREF only on c and text on d. So
    // duplicate and dangling checks must follow the element that carries the attribute, not just
    // the attribute's name.
    const std::string mixed = std::string("<element name='r' xmlns='") + kNs + "' " + xsd +
                              "><zeroOrMore><choice>"
                              "<element name='a'><attribute name='id'><data type='ID'/></attribute></element>"
                              "<element name='b'><attribute name='id'><data type='token'/></attribute></element>"
                              "<element name='c'><attribute name='ref'><data type='IDREF'/></attribute></element>"
                              "<element name='d'><attribute name='ref'><text/></attribute></element>"
                              "</choice></zeroOrMore></element>";
    // Here a's id gets its ID type only through the define common, reached by ref, while b's id is
    // plain text.
    const std::string through_refs = grammar(
        "<element name='r'><zeroOrMore><choice><ref name='a'/><ref name='b'/></choice></zeroOrMore></element>",
        "<define name='a'><element name='a'><ref name='common'/></element></define>"
        "<define name='b'><element name='b'><attribute name='id'><text/></attribute></element></define>"
        "<define name='common'><attribute name='id'><data type='ID' " + xsd + "/></attribute></define>");
    // Two a elements with id x clash, while b may repeat x, even one an a already holds. c ref='y'
    // with no ID y is invalid, but d ref='y' is plain text and valid.
    const std::vector<rngtest::verdict_case> cases = {
        {"duplicate ID on the element that has one", mixed, "<r><a id='x'/><a id='x'/><b id='y'/></r>", 0},
        {"the same value on the other element", mixed, "<r><a id='x'/><b id='x'/><b id='x'/></r>", 1},
        {"IDREF to an ID", mixed, "<r><a id='x'/><c ref='x'/></r>", 1},
        {"IDREF to no ID", mixed, "<r><a id='x'/><c ref='y'/></r>", 0},
        {"plain text where another element has an IDREF", mixed, "<r><a id='x'/><d ref='y'/></r>", 1},
        {"ID through a definition", through_refs, "<r><a id='x'/><a id='x'/></r>", 0},
        {"plain text beside it", through_refs, "<r><a id='x'/><b id='x'/><b id='x'/></r>", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(rngtest::validate(c.schema, c.document), c.valid) << c.what;
}

}  // namespace
