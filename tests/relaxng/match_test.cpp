// Verdicts of RELAX NG validation: content sequences, choices with
// backtracking, repetition, interleave, attributes, text and datatypes,
// names with namespaces; and shapes that must not take exponential time.
#include <pthread.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "relaxng/rng_support.h"

namespace {

using rngtest::element;
using rngtest::grammar;
using rngtest::validate;

using rngtest::verdict_case;

// Concatenates n copies of s, so repeat("<b/>", 3) gives "<b/><b/><b/>"; an n of zero or less
// gives an empty string. It builds the long runs of children and list tokens used below.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += s;
    return out;
}

// Pattern fragments for empty elements b and c. Placed side by side in an element's content they
// form an implicit group, so kEmptyB + kEmptyC means b then c, in that order, both required.
const std::string kEmptyB = "<element name='b'><empty/></element>";
const std::string kEmptyC = "<element name='c'><empty/></element>";

// Each row pairs a schema with an instance and the verdict validate must return, 1 for valid and 0
// for invalid. The row's name is printed on a mismatch, so one failing row can be found among
// many.
TEST(RngMatch, Verdicts) {
    const std::vector<verdict_case> cases = {
        // Element patterns without content.
        {"empty root", element("a", "<empty/>"), "<a/>", 1},
        {"white space only", element("a", "<empty/>"), "<a>  \n </a>", 1},
        {"text where none allowed", element("a", "<empty/>"), "<a>x</a>", 0},
        {"wrong root name", element("a", "<empty/>"), "<b/>", 0},
        {"empty pattern refuses text", element("a", "<empty/>"), "<a>x</a>", 0},
        // Sequences.
        {"b then c", element("a", kEmptyB + kEmptyC), "<a><b/><c/></a>", 1},
        {"c then b", element("a", kEmptyB + kEmptyC), "<a><c/><b/></a>", 0},
        {"c missing", element("a", kEmptyB + kEmptyC), "<a><b/></a>", 0},
        {"extra child", element("a", kEmptyB), "<a><b/><b/></a>", 0},
        // Every child counts, however many.
        {"70 b", element("a", "<zeroOrMore>" + kEmptyB + "</zeroOrMore>"), "<a>" + repeat("<b/>", 70) + "</a>", 1},
        {"70 b then c", element("a", "<zeroOrMore>" + kEmptyB + "</zeroOrMore>"),
         "<a>" + repeat("<b/>", 70) + "<c/></a>", 0},
        {"200 b then a bad one", element("a", "<oneOrMore><element name='b'><text/></element></oneOrMore>"),
         "<a>" + repeat("<b>x</b>", 200) + "<b><c/></b></a>", 0},
        // Several children of a repetition form one group.
        {"zeroOrMore(b, c) on b c b c", element("a", "<zeroOrMore>" + kEmptyB + kEmptyC + "</zeroOrMore>"),
         "<a><b/><c/><b/><c/></a>", 1},
        {"zeroOrMore(b, c) on b b", element("a", "<zeroOrMore>" + kEmptyB + kEmptyC + "</zeroOrMore>"),
         "<a><b/><b/></a>", 0},
        {"optional(b, c) on c", element("a", "<optional>" + kEmptyB + kEmptyC + "</optional>"), "<a><c/></a>", 0},
        {"oneOrMore(b, c) on b c", element("a", "<oneOrMore>" + kEmptyB + kEmptyC + "</oneOrMore>"),
         "<a><b/><c/></a>", 1},
        {"define of two patterns is a group",
         grammar("<element name='a'><ref name='bc'/></element>", "<define name='bc'>" + kEmptyB + kEmptyC + "</define>"),
         "<a><b/><c/></a>", 1},
        // A choice in the content backtracks.
        {"choice(b, group(b, c)) then c on b c",
         element("a", "<choice>" + kEmptyB + "<group>" + kEmptyB + kEmptyC + "</group></choice>" + kEmptyC),
         "<a><b/><c/></a>", 1},
        {"choice(b, group(b, c)) then c on b c c",
         element("a", "<choice>" + kEmptyB + "<group>" + kEmptyB + kEmptyC + "</group></choice>" + kEmptyC),
         "<a><b/><c/><c/></a>", 1},
        // Interleave.
        {"interleave in order", element("a", "<interleave>" + kEmptyB + kEmptyC + "</interleave>"),
         "<a><b/><c/></a>", 1},
        {"interleave swapped", element("a", "<interleave>" + kEmptyB + kEmptyC + "</interleave>"),
         "<a><c/><b/></a>", 1},
        {"interleave missing branch", element("a", "<interleave>" + kEmptyB + kEmptyC + "</interleave>"),
         "<a><c/></a>", 0},
        {"interleave of 70 branches", element("a", "<interleave>" + [] {
             // Builds 70 empty element branches e0 through e69 for one interleave. The instance
             // below lists them in the opposite order, so every branch is met away from its place
             // in the schema.
             std::string s;
             for (int i = 0; i < 70; i++) s += "<element name='e" + std::to_string(i) + "'><empty/></element>";
             return s;
         }() + "</interleave>"),
         "<a>" + [] {
             // Counts down from 69 to 0, giving "<e69/><e68/>...<e0/>". Each of the 70 branches
             // appears exactly once, which is what the interleave needs to be satisfied.
             std::string s;
             for (int i = 69; i >= 0; i--) s += "<e" + std::to_string(i) + "/>";
             return s;
         }() + "</a>",
         1},
        // Text checked under choice, optional, group and ref.
        {"choice of values, other text", element("s", "<choice><value>a</value><value>b</value></choice>"),
         "<s>zzz</s>", 0},
        {"choice of values, one of them", element("s", "<choice><value>a</value><value>b</value></choice>"),
         "<s> b </s>", 1},
        {"ref to integer data, bad",
         grammar("<element name='s'><ref name='n'/></element>",
                 "<define name='n'><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='integer'/></define>"),
         "<s>12x</s>", 0},
        {"ref to integer data, good",
         grammar("<element name='s'><ref name='n'/></element>",
                 "<define name='n'><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='integer'/></define>"),
         "<s>-12</s>", 1},
        {"optional value absent", element("s", "<optional><value>on</value></optional>"), "<s/>", 1},
        {"optional value wrong", element("s", "<optional><value>on</value></optional>"), "<s>off</s>", 0},
        {"integer with white space around", element("n", "<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='integer'/>"), "<n> 5 </n>", 1},
        {"integer with space inside", element("n", "<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='integer'/>"), "<n>5 6</n>", 0},
        {"empty integer", element("n", "<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='integer'/>"), "<n/>", 0},
        {"text in element content", element("a", kEmptyB), "<a>x<b/></a>", 0},
        {"mixed allows text", element("a", "<mixed>" + kEmptyB + "</mixed>"), "<a>x<b/>y</a>", 1},
        {"text in CDATA", element("a", kEmptyB), "<a><![CDATA[x]]><b/></a>", 0},
        // Facets of types other than string apply to the collapsed value.
        {"token pattern, value written with white space",
         element("s", "<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='token'><param name='pattern'>[a-z]+ [a-z]+</param></data>"), "<s>\n  ab\t  cd\n</s>", 1},
        // Patterns take whole characters and Unicode categories; an empty
        // pattern allows only the empty value.
        {"letters of any script", element("s", "<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='token'><param name='pattern'>\\p{L}+</param></data>"),
         "<s>h\xC3\xA9llo</s>", 1},
        {"a digit is no letter", element("s", "<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='token'><param name='pattern'>\\p{L}+</param></data>"),
         "<s>a1</s>", 0},
        {"three characters in four bytes", element("s", "<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='token'><param name='pattern'>.{3}</param></data>"),
         "<s>a\xC3\xA9" "b</s>", 1},
        {"empty pattern, empty value", element("s", "<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='token'><param name='pattern'></param></data>"),
         "<s/>", 1},
        {"empty pattern, a value", element("s", "<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='token'><param name='pattern'></param></data>"),
         "<s>a</s>", 0},
        {"string pattern sees the white space",
         element("s", "<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='string'><param name='pattern'>[a-z]+</param></data>"), "<s> ab </s>", 0},
        {"token length after collapsing", element("s", "<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='token'><param name='maxLength'>3</param></data>"),
         "<s>   abc   </s>", 1},
        {"data except", element("s", "<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='token'><except><value>no</value></except></data>"), "<s> no </s>", 0},
        // Values of the default type compare with white space collapsed.
        {"token value", element("s", "<value>a  b</value>"), "<s>\n a b </s>", 1},
        {"string value", element("s", "<value datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='string'>a  b</value>"), "<s>a b</s>", 0},
        {"string value exact", element("s", "<value datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='string'>a  b</value>"), "<s>a  b</s>", 1},
        // Lists.
        {"list of integers", element("l", "<list><oneOrMore><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='integer'/></oneOrMore></list>"),
         "<l> 1 2\t3 </l>", 1},
        {"list with a bad token", element("l", "<list><oneOrMore><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='integer'/></oneOrMore></list>"),
         "<l>1 x</l>", 0},
        {"list of 40 items", element("l", "<list>" + repeat("<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='token'/>", 40) + "</list>"),
         "<l>" + repeat("t ", 40) + "</l>", 1},
        {"list of 40 items, one short", element("l", "<list>" + repeat("<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='token'/>", 40) + "</list>"),
         "<l>" + repeat("t ", 39) + "</l>", 0},
        {"long token", element("l", "<list><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='token'><param name='minLength'>300</param></data></list>"),
         "<l>" + std::string(300, 'q') + "</l>", 1},
        {"empty list of optional items", element("l", "<list><zeroOrMore><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='token'/></zeroOrMore></list>"),
         "<l/>", 1},
        {"list of a choice", element("l", "<list><oneOrMore><choice><value>x</value><value>y</value></choice></oneOrMore></list>"),
         "<l>x y x</l>", 1},
        // Attributes.
        {"required attribute", element("r", "<attribute name='x'/>"), "<r/>", 0},
        {"attribute present", element("r", "<attribute name='x'/>"), "<r x='1'/>", 1},
        {"attribute not allowed", element("r", "<empty/>"), "<r x='1'/>", 0},
        {"one of an attribute choice", element("r", "<choice><attribute name='x'/><attribute name='y'/></choice>"),
         "<r x='1'/>", 1},
        {"the other of an attribute choice",
         element("r", "<choice><attribute name='x'/><attribute name='y'/></choice>"), "<r y='1'/>", 1},
        {"neither of an attribute choice",
         element("r", "<choice><attribute name='x'/><attribute name='y'/></choice>"), "<r/>", 0},
        {"attribute under oneOrMore", element("r", "<oneOrMore><attribute name='x'/></oneOrMore>"), "<r x='1'/>", 1},
        {"attribute under optional", element("r", "<optional><attribute name='x'/></optional>"), "<r/>", 1},
        {"attribute value choice",
         element("r", "<attribute name='k'><choice><value>x</value><value>y</value></choice></attribute>"),
         "<r k='z'/>", 0},
        {"attribute integer", element("r", "<attribute name='n'><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='integer'/></attribute>"),
         "<r n='+7'/>", 1},
        {"attribute pattern",
         element("r", "<attribute name='n'><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='string'><param name='pattern'>[0-9]+</param></data></attribute>"),
         "<r n='12a'/>", 0},
        {"attribute list content",
         element("r", "<attribute name='n'><list><oneOrMore><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='integer'/></oneOrMore></list></attribute>"),
         "<r n='1 2 x'/>", 0},
        // Names are namespace and local name.
        {"grammar ns, element in no namespace",
         std::string("<grammar ns='urn:a' xmlns='") + rngtest::kNs + "'><start><element name='x'><empty/></element></start></grammar>",
         "<x/>", 0},
        {"grammar ns, element in it",
         std::string("<grammar ns='urn:a' xmlns='") + rngtest::kNs + "'><start><element name='x'><empty/></element></start></grammar>",
         "<x xmlns='urn:a'/>", 1},
        {"prefixed element name",
         std::string("<element name='p:x' xmlns:p='urn:b' xmlns='") + rngtest::kNs + "'><empty/></element>",
         "<q:x xmlns:q='urn:b'/>", 1},
        {"prefixed element name, other namespace",
         std::string("<element name='p:x' xmlns:p='urn:b' xmlns='") + rngtest::kNs + "'><empty/></element>",
         "<x xmlns='urn:c'/>", 0},
        {"attribute in a namespace", element("r", "<attribute name='x' ns='urn:c'/>"),
         "<r xmlns:c='urn:c' c:x='1'/>", 1},
        {"attribute in no namespace for a namespaced pattern", element("r", "<attribute name='x' ns='urn:c'/>"),
         "<r x='1'/>", 0},
        {"unprefixed attribute ignores the element ns",
         std::string("<element name='r' ns='urn:a' xmlns='") + rngtest::kNs + "'><attribute name='x'/></element>",
         "<r xmlns='urn:a' x='1'/>", 1},
        {"any name", element("r", "<element><anyName/><text/></element>"), "<r><whatever>t</whatever></r>", 1},
        // div is transparent; start alternatives through nested choices and refs.
        {"define inside div",
         std::string("<grammar xmlns='") + rngtest::kNs +
             "'><div><start><ref name='a'/></start><div><define name='a'><element name='a'><empty/></element></define></div></div></grammar>",
         "<a/>", 1},
        {"nested start alternatives",
         grammar("<choice><ref name='x'/><choice>" + kEmptyB + kEmptyC + "</choice></choice>",
                 "<define name='x'><element name='x'><empty/></element></define>"),
         "<c/>", 1},
        {"start through a ref to a choice",
         grammar("<ref name='x'/>", "<define name='x'><choice>" + kEmptyB + kEmptyC + "</choice></define>"), "<c/>", 1},
        // Definitions combined.
        {"combine choice",
         grammar("<element name='a'><ref name='x'/></element>",
                 "<define name='x'>" + kEmptyB + "</define><define name='x' combine='choice'>" + kEmptyC + "</define>"),
         "<a><c/></a>", 1},
        {"combine interleave",
         grammar("<element name='a'><ref name='x'/></element>",
                 "<define name='x'>" + kEmptyB + "</define><define name='x' combine='interleave'>" + kEmptyC +
                     "</define>"),
         "<a><c/><b/></a>", 1},
        // A ref that names no definition.
    };
    // EXPECT_EQ records a failure and carries on, so every row runs even after an earlier one
    // fails.
    for (const auto& c : cases) EXPECT_EQ(validate(c.schema, c.document), c.valid) << c.what;
}

// Shapes that take exponential time when backtracking forgets what it
// found. There are no timing assertions: a regression shows as a hang.
TEST(RngMatch, BacktrackingIsRemembered) {
    // Forty choices, each between two identical alternatives, give 2^40 ways to match forty a
    // children. A matcher that retried them without remembering earlier failures would not finish
    // on the invalid instance.
    std::string choices;
    for (int i = 0; i < 40; i++)
        choices += "<choice><element name='a'><empty/></element><element name='a'><empty/></element></choice>";
    std::string schema = element("r", choices + "<element name='b'><empty/></element>");
    // After forty a the schema wants b. With c, every one of the 2^40 paths fails at the last
    // child. With b, the first path already succeeds.
    EXPECT_EQ(validate(schema, "<r>" + repeat("<a/>", 40) + "<c/></r>"), 0);
    EXPECT_EQ(validate(schema, "<r>" + repeat("<a/>", 40) + "<b/></r>"), 1);

    // x optionally holds either (x then y) or (x then z). Both branches start with the same nested
    // x, so unless results are kept, that x is matched twice at each level, doubling the work at
    // each of the 30 levels.
    std::string nested = grammar(
        "<ref name='x'/>",
        "<define name='x'><element name='x'><optional><choice>"
        "<group><ref name='x'/><element name='y'><empty/></element></group>"
        "<group><ref name='x'/><element name='z'><empty/></element></group>"
        "</choice></optional></element></define>");
    std::string doc = "<x/>";
    // Wraps the document 30 times, ending each level by parity. i = 0 gives "<x><x/><z/></x>", and
    // i = 1 wraps that and adds "<y/>". Each level therefore ends in y or z and matches one of the
    // two branches.
    for (int i = 0; i < 30; i++) doc = "<x>" + doc + (i % 2 ? "<y/>" : "<z/>") + "</x>";
    EXPECT_EQ(validate(nested, doc), 1);
    std::string bad = "<x/>";
    // Every level ends in z except the outermost (i == 29), which ends in q. Since q matches
    // neither branch, both alternatives of the outermost x are tried over the whole nested content
    // before the document fails.
    for (int i = 0; i < 30; i++) bad = "<x>" + bad + (i == 29 ? "<q/>" : "<z/>") + "</x>";
    EXPECT_EQ(validate(nested, bad), 0);
}

// Verdict, record count and message of one validation (-1: not loaded).
struct outcome {
    int valid = -1;
    // Number of error records the schema handle reports after the validation; only invalid
    // verdicts are expected to have any.
    int records = 0;
    std::string message;
};

// Loads the schema, parses the instance, validates, and then reads the error count and message
// from the schema handle. If load returns null, nothing is parsed and valid stays -1. If parsing
// fails, the test is marked failed and valid also stays -1. The schema handle is freed on every
// path once it has loaded.
outcome check(const std::string& schema, const std::string& text) {
    outcome out;
    quorvel_rng* rng = rngtest::load(schema);
    if (!rng) return out;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    EXPECT_NE(doc, nullptr);
    if (doc) {
        // The count and message are read right after validate, so they describe this validation. A
        // null message becomes "", so callers can always search it with find.
        out.valid = quorvel_rng_validate(rng, doc);
        out.records = quorvel_rng_error_count(rng);
        out.message = quorvel_rng_error(rng) ? quorvel_rng_error(rng) : "";
        quorvel_document_free(doc);
    }
    quorvel_rng_free(rng);
    return out;
}

// Wraps the leaf in depth x elements: nested(2, "<x/>") is "<x><x><x/></x></x>". A leaf of x
// therefore gives depth + 1 nested x elements.
std::string nested(int depth, const std::string& leaf) {
    std::string doc = leaf;
    for (int i = 0; i < depth; i++) doc = "<x>" + doc + "</x>";
    return doc;
}

// One row of the deep and wide tests. The says text is looked for in the message only when the
// verdict is invalid, so valid rows leave it empty.
struct deep_case {
    const char* what;
    std::string schema;
    std::string document;
    int valid;
    const char* says;  // part of the message of an invalid verdict
};

// Refs nest with the document (a recursive element) or in the grammar
// (definitions that refer on): a valid instance validates however deep
// within a bound that keeps the stack safe; past the bound the validation
// says so. An invalid verdict always comes with a record and a message.
TEST(RngMatch, DeepRefsValidateOrSaySo) {
    // A single define whose element optionally refers back to itself. The schema accepts x nested
    // to any depth, and refs nest as deeply as the instance does.
    const std::string recursive = grammar(
        "<ref name='x'/>", "<define name='x'><element name='x'><optional><ref name='x'/></optional></element></define>");
    // Definitions that are one ref each, 5,000 in a row, to an element, an
    // attribute's datatype and a text pattern.
    std::string chains;
    // For each of d, t and c, definitions 0 to 4999 each hold only a ref to the next number, so d0
    // takes 5,000 ref steps to reach d5000. The ends added next give d5000 an element a, t5000 an
    // integer and c5000 a choice of yes or no.
    for (const char* name : {"d", "t", "c"})
        for (int i = 0; i < 5000; i++)
            chains += "<define name='" + std::string(name) + std::to_string(i) + "'><ref name='" + name +
                      std::to_string(i + 1) + "'/></define>";
    // Element a takes its attribute k through the t chain and its text through the c chain. A bad
    // k value therefore has to be traced back across 5,000 refs, and so does bad text.
    chains += "<define name='d5000'><element name='a'><attribute name='k'><ref name='t0'/></attribute>"
              "<ref name='c0'/></element></define>"
              "<define name='t5000'><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='integer'/></define>"
              "<define name='c5000'><choice><value>yes</value><value>no</value></choice></define>";
    const std::string chain = grammar("<ref name='d0'/>", chains);
    // Refs inside groups, 400 levels.
    std::string groups;
    // Each g_i is a group of an optional e and a ref to g_{i+1}, and the chain ends at g400, which
    // is empty. r may therefore hold up to 400 e children, and matching any child walks refs
    // nested up to 400 deep in the grammar.
    for (int i = 0; i < 400; i++)
        groups += "<define name='g" + std::to_string(i) + "'><group><optional><element name='e'><empty/></element>"
                  "</optional><ref name='g" + std::to_string(i + 1) + "'/></group></define>";
    groups += "<define name='g400'><empty/></define>";
    const std::string grouped = grammar("<element name='r'><ref name='g0'/></element>", groups);
    const std::vector<deep_case> cases = {
        {"a document 150 deep", recursive, nested(150, "<x/>"), 1, ""},
        {"a document 240 deep", recursive, nested(240, "<x/>"), 1, ""},
        {"a document 900 deep", recursive, nested(900, "<x/>"), 1, ""},
        {"a wrong leaf 900 deep", recursive, nested(900, "<y/>"), 0, "element \"y\" not allowed"},
        {"a wrong leaf 20 deep", recursive, nested(20, "<y/>"), 0, "element \"y\" not allowed"},
        // Derivatives need no bound on how deep refs nest with the document.
        {"a document 1,500 deep", recursive, nested(1500, "<x/>"), 1, ""},
        {"a wrong leaf 1,500 deep", recursive, nested(1500, "<y/>"), 0, "element \"y\" not allowed"},
        {"5,000 refs in a row", chain, "<a k='5'>yes</a>", 1, ""},
        {"5,000 refs to a bad attribute value", chain, "<a k='five'>yes</a>", 0,
         "value of attribute \"k\" is invalid; must be an integer"},
        {"5,000 refs to bad text", chain, "<a k='5'>maybe</a>", 0, "element \"a\": content mismatch"},
        {"refs in groups 400 deep", grouped, "<r><e/><e/></r>", 1, ""},
        {"refs in groups 400 deep, a stranger", grouped, "<r><e/><f/></r>", 0, "element \"f\" not allowed"},
    };
    // The parser's depth limit is raised so the 1,500-deep instances reach validation instead of
    // stopping in the parser. After the loop it is set to 0 rather than leaving 4000 in place for
    // the tests that follow.
    quorvel_set_max_depth(4000);  // documents deeper than the parser's default
    for (const auto& c : cases) {
        outcome o = check(c.schema, c.document);
        EXPECT_EQ(o.valid, c.valid) << c.what << ": " << o.message;
        // Valid rows stop here; a -1 from a schema that did not load has already failed the check
        // above. An invalid row must also leave at least one error record and a message containing
        // its says text.
        if (o.valid != 0) continue;
        EXPECT_GT(o.records, 0) << c.what;
        EXPECT_NE(o.message.find(c.says), std::string::npos) << c.what << ": " << o.message;
    }
    quorvel_set_max_depth(0);
}

// Carries the input strings into the worker thread and its outcome back out. The main thread reads
// result only after pthread_join, which orders the worker's writes before that read.
struct small_stack_job {
    std::string schema, document;
    outcome result;
};

// Thread entry point. It runs check on the job passed by pointer, stores the outcome in that job
// and returns null as its thread result.
void* small_stack_run(void* arg) {
    auto* job = static_cast<small_stack_job*>(arg);
    job->result = check(job->schema, job->document);
    return nullptr;
}

// On a small thread stack a deep document either validates or is
// reported too deep to match: never a crash, never a bare "invalid".
TEST(RngMatch, DeepDocumentsOnASmallStack) {
    // job lives on the main thread's stack and is handed to the worker by address. It stays alive
    // for the worker's whole run because the main thread joins before leaving the test.
    small_stack_job job;
    job.schema = grammar("<ref name='x'/>",
                         "<define name='x'><element name='x'><optional><ref name='x'/></optional></element></define>");
    job.document = nested(250, "<x/>");
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // Gives the worker a 256 KiB (262,144 byte) stack, small enough that recursing once per level
    // over the 251 nested x elements could run out of stack. The test accepts either outcome
    // described above.
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t t;
    // If the thread cannot be created, the ASSERT ends the test before join, so job is never read
    // half-filled.
    ASSERT_EQ(pthread_create(&t, &attr, small_stack_run, &job), 0);
    pthread_join(t, nullptr);
    pthread_attr_destroy(&attr);
    // A result of 1 needs nothing more. Any other value must be 0 with a record and a message
    // containing "too deep", so a -1 from a failed load fails here, and so does a message naming
    // some other error.
    if (job.result.valid != 1) {
        EXPECT_EQ(job.result.valid, 0);
        EXPECT_GT(job.result.records, 0);
        EXPECT_NE(job.result.message.find("too deep"), std::string::npos) << job.result.message;
    }
}

// An interleave of 30 branches: e0, e10 and e20 required, e5 repeated,
// e7 then f7 as one group, the others optional. Units in order.
std::vector<std::string> wide_units() {
    // Each unit is one branch as the instance writes it: e_i holding "x" to satisfy its text
    // pattern. Unit 7 also carries f7 right after e7, because the schema groups the two.
    std::vector<std::string> units;
    for (int i = 0; i < 30; i++) {
        std::string e = "<e" + std::to_string(i) + ">x</e" + std::to_string(i) + ">";
        units.push_back(i == 7 ? e + "<f7/>" : e);
    }
    return units;
}

std::string wide_interleave() {
    std::string branches;
    for (int i = 0; i < 30; i++) {
        std::string e = "<element name='e" + std::to_string(i) + "'><text/></element>";
        // i % 10 == 0 is tested first, so e0, e10 and e20 stay bare and required. e5 may repeat,
        // e7 with f7 is one group, and the other 25 branches are optional, in step with
        // wide_units.
        if (i % 10 == 0)
            branches += e;
        else if (i == 5)
            branches += "<zeroOrMore>" + e + "</zeroOrMore>";
        else if (i == 7)
            branches += "<group>" + e + "<element name='f7'><empty/></element></group>";
        else
            branches += "<optional>" + e + "</optional>";
    }
    return element("r", "<interleave>" + branches + "</interleave>");
}

// 30 attributes: a0, a3, ... integers, every fourth optional.
std::string many_attributes() {
    std::string patterns;
    for (int i = 0; i < 30; i++) {
        // Integers at every third index (a0, a3, ..., a27) and text elsewhere. Optional where i %
        // 4 == 1, that is a1, a5, ..., a29, eight attributes in all; the other 22 are required.
        std::string a = "<attribute name='a" + std::to_string(i) + "'>" +
                        (i % 3 == 0 ? "<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='integer'/>" : "<text/>") + "</attribute>";
        patterns += i % 4 == 1 ? "<optional>" + a + "</optional>" : a;
    }
    return element("r", patterns);
}

// Emits attributes a_i='i' going from from toward to by step, with to itself left out. A negative
// step counts down while i > to, so (29, -1, -1) gives a29 down to a0. Each value equals its
// index, so the integer attributes always parse.
std::string attributes_from(int from, int to, int step) {
    std::string out;
    for (int i = from; step > 0 ? i < to : i > to; i += step) out += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    return out;
}

// Wide interleaves and elements with many attributes are matched through
// indexes by name; the answers and records are those of the plain walk.
TEST(RngMatch, WideInterleavesAndManyAttributes) {
    // All variants are built from the same units, so they differ from in_order only in the way
    // each one names.
    std::vector<std::string> units = wide_units();
    std::string in_order, reversed, without_e10, e3_twice, e5_thrice;
    // One pass builds every variant. e5_thrice repeats unit 5 three times; reversed prepends, so
    // units run from 29 down to 0 while e7 stays before f7 inside its unit; without_e10 drops the
    // required e10; e3_twice doubles the optional e3.
    for (size_t i = 0; i < units.size(); i++) {
        in_order += units[i];
        e5_thrice += i == 5 ? units[i] + units[i] + units[i] : units[i];
        reversed = units[i] + reversed;
        if (i != 10) without_e10 += units[i];
        e3_twice += i == 3 ? units[i] + units[i] : units[i];
    }
    const std::string interleave = wide_interleave(), attributes = many_attributes();
    // Case notes: in "optional attributes left out", attributes_from(0, 30, 2) gives the even
    // indexes and attributes_from(3, 30, 4) gives 3, 7, ..., 27, so only a1, a5, ..., a29 are
    // absent, exactly the optional ones. attributes_from(1, 30, 1) leaves out only a0, which is
    // required.
    const std::vector<deep_case> cases = {
        {"branches in order", interleave, "<r>" + in_order + "</r>", 1, ""},
        {"branches in reverse", interleave, "<r>" + reversed + "</r>", 1, ""},
        {"a repeated branch", interleave, "<r>" + e5_thrice + "</r>", 1, ""},
        {"a required branch missing", interleave, "<r>" + without_e10 + "</r>", 0,
         "element \"r\" incomplete; missing required element \"e10\""},
        {"a stranger at the end", interleave, "<r>" + in_order + "<zz/></r>", 0,
         "element \"zz\" not allowed anywhere"},
        {"an optional branch twice", interleave, "<r>" + e3_twice + "</r>", 0, "element \"e3\" not allowed here"},
        {"a group taken out of order", interleave, "<r><f7/>" + in_order + "</r>", 0, "element \"f7\" not allowed"},
        {"bad content in a branch", interleave, "<r>" + reversed + "<e4><q/></e4></r>", 0, "element \"e4\" not allowed here"},
        {"all attributes", attributes, "<r" + attributes_from(0, 30, 1) + "/>", 1, ""},
        {"all attributes in reverse", attributes, "<r" + attributes_from(29, -1, -1) + "/>", 1, ""},
        {"an unknown attribute", attributes, "<r" + attributes_from(0, 30, 1) + " zz='1'/>", 0,
         "attribute \"zz\" not allowed"},
        {"optional attributes left out", attributes, "<r" + attributes_from(0, 30, 2) + attributes_from(3, 30, 4) + "/>", 1,
         ""},
        {"a required attribute missing", attributes, "<r" + attributes_from(1, 30, 1) + "/>", 0,
         "missing required attribute \"a0\""},
        {"a bad integer", attributes, "<r a0='zero'" + attributes_from(1, 30, 1) + "/>", 0,
         "value of attribute \"a0\" is invalid; must be an integer"},
    };
    // Same check as the deep test. The verdict comes first; an invalid row must then also have
    // more than zero records and the expected phrase in its message.
    for (const auto& c : cases) {
        outcome o = check(c.schema, c.document);
        EXPECT_EQ(o.valid, c.valid) << c.what << ": " << o.message;
        if (o.valid != 0) continue;
        EXPECT_GT(o.records, 0) << c.what;
        EXPECT_NE(o.message.find(c.says), std::string::npos) << c.what << ": " << o.message;
    }
}

}  // namespace

namespace {

// Working memory of a validation, counted through the allocation hooks.
thread_local long long g_live = 0, g_peak = 0;
// Allocates a block 16 bytes larger than asked, writes the requested size at its start and returns
// the address just past those 16 bytes, so counting_free can read the size back. g_live tracks the
// bytes currently held and g_peak its largest value. Both are thread_local, so only allocations
// made on the calling thread are counted.
void* counting_alloc(size_t n) {
    void* p = std::malloc(n + 16);
    if (!p) return nullptr;
    *static_cast<size_t*>(p) = n;
    g_live += static_cast<long long>(n);
    if (g_live > g_peak) g_peak = g_live;
    return static_cast<char*>(p) + 16;
}
// Steps back 16 bytes to the block malloc returned, subtracts the size stored there and frees it;
// a null pointer is ignored. Only pointers that came from counting_alloc may be passed here.
void counting_free(void* p) {
    if (!p) return;
    char* base = static_cast<char*>(p) - 16;
    g_live -= static_cast<long long>(*reinterpret_cast<size_t*>(base));
    std::free(base);
}

// Builds r with children c, b, b, c, b, b, ... (i % 3 == 0 gives c), all allowed by the zeroOrMore
// of a choice. Returns the peak number of bytes held during the validation call.
long long validation_peak(quorvel_rng* rng, int children) {
    std::string text = "<r>";
    for (int i = 0; i < children; i++) text += i % 3 ? "<b/>" : "<c/>";
    text += "</r>";
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    // The hooks are set only around quorvel_rng_validate, and the counters are reset after
    // parsing, so parsing and freeing the document are not counted in the peak.
    quorvel_set_memory_management_functions(counting_alloc, counting_free);
    g_live = g_peak = 0;
    int valid = quorvel_rng_validate(rng, doc);
    quorvel_set_memory_management_functions(nullptr, nullptr);
    EXPECT_EQ(valid, 1);
    quorvel_document_free(doc);
    return g_peak;
}

}  // namespace

// Backtracking over a choice at the head of the content remembers what it
// found, but the memory for that stays bounded however many children
// follow.
TEST(RngMatch, RememberingStaysBoundedOnWideElements) {
    // The head is a choice between an attribute v and empty. The instances carry no v, so the
    // matcher gives up the attribute branch and backtracks, which is where remembered results are
    // kept. Each child after that is b or c.
    quorvel_rng* rng = rngtest::load(element(
        "r", "<choice><attribute name='v'/><empty/></choice><zeroOrMore><choice>" + kEmptyB + kEmptyC +
                 "</choice></zeroOrMore>"));
    ASSERT_NE(rng, nullptr);
    long long narrow = validation_peak(rng, 20000);
    long long wide = validation_peak(rng, 200000);
    // Ten times as many children must use less than twice the memory plus 4096 bytes. For example,
    // if 20,000 children peak at 50,000 bytes, 200,000 children must stay under 104,096.
    EXPECT_LT(wide, narrow * 2 + 4096) << "narrow " << narrow << ", wide " << wide;
    quorvel_rng_free(rng);
}

TEST(RngMatch, XmlSchemaDatatypesAndTheirParams) {
    // Every datatype of the XML Schema library is checked by the schema
    // subsystem's datatype code, with its params as facets; the datatype
    // library is inherited from the schema elements around the data.
    const std::string lib = " datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes'";
    // Wraps a data pattern of the given type, with lib naming its library and params as its
    // children, in an element v. Each case's value becomes v's text when the case runs.
    auto data = [&](const std::string& type, const std::string& params = "") {
        return element("v", "<data type='" + type + "'" + lib + ">" + params + "</data>");
    };
    struct typed_case {
        const char* what;
        std::string schema;
        const char* value;
        int valid;
    };
    // Some rows rest on plain arithmetic. 2024-02-29 is a leap day but 2023-02-29 is not. 0A0B is
    // four hex digits but two octets. 12.34 has four digits against a totalDigits of three. 9 is
    // below a maxExclusive of 10 but below a minInclusive of 10 too.
    const std::vector<typed_case> cases = {
        {"positiveInteger", data("positiveInteger"), "3", 1},
        {"positiveInteger refuses a word", data("positiveInteger"), "three", 0},
        {"positiveInteger refuses zero", data("positiveInteger"), "0", 0},
        {"NCName", data("NCName"), "a-b", 1},
        {"NCName refuses a colon", data("NCName"), "a:b", 0},
        {"ID refuses a leading digit", data("ID"), "1x", 0},
        {"date", data("date"), "2024-02-29", 1},
        {"date refuses a day past the month", data("date"), "2023-02-29", 0},
        {"boolean refuses yes", data("boolean"), "yes", 0},
        {"decimal with spaces around", data("decimal"), " 1.50 ", 1},
        {"anyURI", data("anyURI"), "http://example.com/a b", 1},
        {"minInclusive", data("integer", "<param name='minInclusive'>10</param>"), "9", 0},
        {"maxExclusive", data("integer", "<param name='maxExclusive'>10</param>"), "9", 1},
        {"date bounds compare as dates", data("date", "<param name='maxInclusive'>2020-01-31</param>"), "2020-02-01", 0},
        {"maxLength of a string", data("string", "<param name='maxLength'>3</param>"), "abcd", 0},
        {"length of hexBinary counts octets", data("hexBinary", "<param name='length'>2</param>"), "0A0B", 1},
        {"totalDigits", data("decimal", "<param name='totalDigits'>3</param>"), "12.34", 0},
        {"pattern with a type", data("NMTOKEN", "<param name='pattern'>[a-z]+</param>"), "abc1", 0},
        {"library inherited from the element pattern",
         std::string("<element name='v' xmlns='") + rngtest::kNs + "'" + lib + "><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='int'/></element>", "x", 0},
        {"value of a datatype compares in its value space",
         element("v", "<value datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='integer'" + lib + ">1</value>"), "01", 1},
        {"value of a datatype refuses another value", element("v", "<value datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='integer'" + lib + ">1</value>"), "2", 0},
        {"string of the built-in library accepts anything", element("v", "<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='string'/>"), "anything", 1},
        // Base64 as it is written, wrapped with CR LF or LF, with spaces.
        {"base64 with single spaces", data("base64Binary"), "YW Jj", 1},
        {"base64 wrapped with CR LF", data("base64Binary"),
         "QUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJD&#13;\nQUJDQUJD&#13;\n", 1},
        {"base64 wrapped and indented", data("base64Binary"), "\n  QUJDQUJD\n  QUI=\n", 1},
        {"base64 wrapped, a group short", data("base64Binary"), "\n  QUJDQUJ\n  QUI=\n", 0},
        {"base64 length counts octets across lines", data("base64Binary", "<param name='length'>8</param>"),
         "QUJD\nQUJD\nQUI=", 1},
        {"base64 values compare without the line breaks",
         element("v", "<value datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='base64Binary'" + lib + ">QUJDQUJD</value>"), "QUJD\r\nQUJD", 1},
    };
    // Each value is placed as v's text. Because value is a char pointer, joining starts from
    // std::string("<v>").
    for (const typed_case& c : cases)
        EXPECT_EQ(validate(c.schema, std::string("<v>") + c.value + "</v>"), c.valid) << c.what;
}

// A value of the XML Schema QName datatype is a (namespace, local name)
// pair: the schema side reads its prefix where the value is written (no
// prefix: the ns in force there), the instance side in the element that
// holds the text or the attribute; the prefixes themselves do not matter.
TEST(RngMatch, QNameValuesCompareNamespaceAndLocalName) {
    // lib makes the XML Schema library the default on the schema's root element. The root also
    // binds q to urn:two, which the w and t values use through their q: prefix.
    const std::string lib = " datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes'";
    const std::string schema = std::string("<element name='r' xmlns='") + rngtest::kNs + "'" + lib +
                               " xmlns:q='urn:two'><zeroOrMore><choice>"
                               "<element name='v'><value datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='QName' ns='urn:two'>xyzzy</value></element>"
                               "<element name='w'><value datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='QName'>q:abc</value></element>"
                               "<element name='n'><value datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='QName'>plain</value></element>"
                               "<element name='x'><attribute name='a'><value datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='QName' ns='urn:two'>xyzzy</value>"
                               "</attribute></element>"
                               "<element name='y'><list><value datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='QName' ns='urn:two'>xyzzy</value></list></element>"
                               "<element name='t'><value datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='NOTATION'>q:gif</value></element>"
                               "</choice></zeroOrMore></element>";
    struct row {
        const char* instance;
        int valid;
    };
    // v expects (urn:two, xyzzy) through its ns attribute, and w expects (urn:two, abc) through
    // the schema's q. So "<w xmlns:z='urn:two'>z:abc</w>" matches under another prefix, while
    // "<w>q:abc</w>" fails because q is unbound in the instance. y's list holds exactly one QName,
    // so two tokens fail.
    const std::vector<row> rows = {
        {"<v xmlns:p='urn:two'>p:xyzzy</v>", 1},
        {"<v xmlns:two='urn:two'> two:xyzzy </v>", 1},
        {"<v>xyzzy</v>", 0},
        {"<v xmlns:p='urn:one'>p:xyzzy</v>", 0},
        {"<v>p:xyzzy</v>", 0},
        {"<v xmlns:p='urn:two'>p:other</v>", 0},
        {"<w xmlns:z='urn:two'>z:abc</w>", 1},
        {"<w>q:abc</w>", 0},
        {"<w xmlns:q='urn:one'>q:abc</w>", 0},
        // An unprefixed value takes the instance's default namespace.
        {"<n>plain</n>", 1},
        {"<n xmlns:d='urn:d'>d:plain</n>", 0},
        {"<x xmlns:p='urn:two' a='p:xyzzy'/>", 1},
        {"<x a='xyzzy'/>", 0},
        {"<y xmlns:p='urn:two'> p:xyzzy </y>", 1},
        {"<y xmlns:p='urn:two'>p:xyzzy p:xyzzy</y>", 0},
        {"<y>xyzzy</y>", 0},
        {"<t xmlns:img='urn:two'>img:gif</t>", 1},
        {"<t>gif</t>", 0},
    };
    // Each row is wrapped in r, whose zeroOrMore choice admits a child of any of the six kinds, so
    // each row tests one child on its own.
    for (const row& r : rows) EXPECT_EQ(validate(schema, std::string("<r>") + r.instance + "</r>"), r.valid) << r.instance;
}

TEST(RngMatch, NameAndNsNameElementsOfElementPatterns) {
    // A name element takes the ns in force on its element pattern. With ns='urn:x', the name b
    // means (urn:x, b), so an instance b in no namespace does not match it.
    const std::vector<verdict_case> cases = {
        {"name element", element("a", "<element><name>b</name><empty/></element>"), "<a><b/></a>", 1},
        {"name element, other name", element("a", "<element><name>b</name><empty/></element>"), "<a><c/></a>", 0},
        {"name element with the ns in force", element("a", "<element ns='urn:x'><name>b</name><empty/></element>"),
         "<a><b/></a>", 0},
        {"nsName takes any name of its namespace",
         element("a", "<element><nsName ns='urn:x'/><empty/></element>"), "<a><q xmlns='urn:x'/></a>", 1},
        {"nsName refuses another namespace", element("a", "<element><nsName ns='urn:x'/><empty/></element>"),
         "<a><q xmlns='urn:y'/></a>", 0},
        {"nsName refuses no namespace", element("a", "<element><nsName ns='urn:x'/><empty/></element>"), "<a><q/></a>", 0},
    };
    for (const verdict_case& c : cases) EXPECT_EQ(validate(c.schema, c.document), c.valid) << c.what;
}

// Every name class form, on element and on attribute patterns, matched by
// namespace and local name: choices (nested), anyName and nsName with
// except, name elements that take the ns in force (an attribute's name
// element too, unlike its name attribute). Verdicts agree with Jing.
TEST(RngMatch, NameClassesOfElementsAndAttributes) {
    // Root r or s in urn:a, t in no namespace, b:u; attributes x or y of the
    // ns in force (urn:a); optional urn:b attributes but b:no; children of
    // any name outside urn:a and urn:b.
    const std::string elements = std::string("<element xmlns='") + rngtest::kNs +
                                 "' ns='urn:a' xmlns:b='urn:b'>"
                                 "<choice><name>r</name><choice><name>s</name><name ns=''>t</name></choice>"
                                 "<name>b:u</name></choice>"
                                 "<zeroOrMore><attribute><choice><name>x</name><name>y</name></choice><text/></attribute>"
                                 "</zeroOrMore>"
                                 "<zeroOrMore><attribute><nsName ns='urn:b'><except><name>b:no</name></except></nsName>"
                                 "</attribute></zeroOrMore>"
                                 "<zeroOrMore><element><anyName><except><nsName/><nsName ns='urn:b'/></except></anyName>"
                                 "<empty/></element></zeroOrMore></element>";
    // Items named item, entry or anything in urn:p; a required id or key;
    // one or more urn:p attributes valued a or b; others of any namespace
    // but none, urn:p and q:z.
    const std::string attributes = grammar(
        "<element name='doc'><oneOrMore><ref name='item'/></oneOrMore></element>",
        "<define name='item'><element><choice><name>item</name><choice><name>entry</name><nsName ns='urn:p'/></choice>"
        "</choice>"
        "<attribute><choice><name>id</name><name>key</name></choice><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='token'/></attribute>"
        "<oneOrMore><attribute><nsName ns='urn:p'/><choice><value>a</value><value>b</value></choice></attribute>"
        "</oneOrMore>"
        "<zeroOrMore><attribute xmlns:q='urn:q'><anyName><except><nsName ns=''/><nsName ns='urn:p'/><name>q:z</name>"
        "</except></anyName></attribute></zeroOrMore><text/></element></define>");
    // Binds p to urn:p and q to urn:q on the root, so items can carry p: and q: attributes without
    // declaring those prefixes themselves.
    auto doc = [](const std::string& items) { return "<doc xmlns:p='urn:p' xmlns:q='urn:q'>" + items + "</doc>"; };
    // In the elements schema, t carries ns='' and so matches only a t in no namespace. Unprefixed
    // instance attributes have no namespace, while the attribute name elements take urn:a, so bare
    // x is refused. The bare nsName under anyName's except also means urn:a.
    const std::vector<verdict_case> cases = {
        {"element: first name of a choice", elements, "<r xmlns='urn:a'/>", 1},
        {"element: name of a nested choice", elements, "<s xmlns='urn:a'/>", 1},
        {"element: name element with its own empty ns", elements, "<t/>", 1},
        {"element: prefixed name element", elements, "<u xmlns='urn:b'/>", 1},
        {"element: a choice's name outside its namespace", elements, "<r/>", 0},
        {"element: t in the inherited namespace", elements, "<t xmlns='urn:a'/>", 0},
        {"attribute: name elements take the ns in force", elements,
         "<s xmlns='urn:a' xmlns:a='urn:a' a:x='1' a:y='2'/>", 1},
        {"attribute: unqualified x is not the inherited x", elements, "<s xmlns='urn:a' x='1'/>", 0},
        {"attribute: name outside the choice", elements, "<r xmlns='urn:a' xmlns:a='urn:a' a:z='1'/>", 0},
        {"attribute: nsName takes its namespace", elements, "<r xmlns='urn:a' xmlns:b='urn:b' b:ok='1' b:yes=''/>", 1},
        {"attribute: nsName except", elements, "<r xmlns='urn:a' xmlns:b='urn:b' b:no='1'/>", 0},
        {"element: anyName except takes other namespaces", elements,
         "<r xmlns='urn:a'><q xmlns=''/><z:q xmlns:z='urn:z'/></r>", 1},
        {"element: anyName except, first excluded namespace", elements, "<r xmlns='urn:a'><q/></r>", 0},
        {"element: anyName except, second excluded namespace", elements, "<r xmlns='urn:a'><b:q xmlns:b='urn:b'/></r>", 0},
        {"items of every name", attributes, doc("<item id='a' p:x='a'/><entry key='b1' p:y='b' q:w='1'/><p:any id='x' p:t='a'>t</p:any>"), 1},
        {"required choice of names: neither given", attributes, doc("<item p:x='a'/>"), 0},
        {"required nsName attribute missing", attributes, doc("<item id='a'/>"), 0},
        {"nsName attribute with a value outside its choice", attributes, doc("<item id='a' p:x='c'/>"), 0},
        {"anyName except: an excluded name", attributes, doc("<item id='a' p:x='a' q:z='1'/>"), 0},
        {"anyName except: an excluded namespace (none)", attributes, doc("<item id='a' p:x='a' other='1'/>"), 0},
        {"element name outside the class", attributes, doc("<other id='a' p:x='a'/>"), 0},
        {"a token value under a name class", attributes, doc("<item key='a b' p:x='b'/>"), 1},
    };
    for (const verdict_case& c : cases) EXPECT_EQ(validate(c.schema, c.document), c.valid) << c.what;
}

// Many attribute patterns with name classes among many attributes: the
// element's attributes are looked up through its table, and an attribute
// is allowed only when some class takes its name.
TEST(RngMatch, NameClassesAmongManyAttributes) {
    // The 40 names a0 through a39 go into one name class choice, and the instance gives each of
    // them once with the value v.
    std::string names;
    std::string attrs;
    for (int i = 0; i < 40; i++) {
        names += "<name>a" + std::to_string(i) + "</name>";
        attrs += " a" + std::to_string(i) + "='v'";
    }
    const std::string schema =
        element("e", "<oneOrMore><attribute><choice>" + names + "</choice></attribute></oneOrMore>" +
                         "<zeroOrMore><attribute><anyName><except><nsName ns=''/></except></anyName></attribute></zeroOrMore>");
    // All 40 attributes match through the choice. A plain b has no namespace, which the except
    // removes from anyName, and it is not among the names, so it fails. x:b in urn:x is taken by
    // anyName. An empty e fails because oneOrMore needs at least one attribute.
    EXPECT_EQ(validate(schema, "<e" + attrs + "/>"), 1);
    EXPECT_EQ(validate(schema, "<e" + attrs + " b='v'/>"), 0);
    EXPECT_EQ(validate(schema, "<e" + attrs + " xmlns:x='urn:x' x:b='v'/>"), 1);
    EXPECT_EQ(validate(schema, "<e/>"), 0);
}

TEST(RngMatch, IdsAreUniqueAndReferencesResolve) {
    // Attributes whose patterns are all ID, IDREF or IDREFS data are
    // cross-checked once the document matches.
    const std::string lib = " datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes'";
    // lib on the item pattern and the datatypeLibrary on each data pattern both name the XML
    // Schema library. id is always an ID, ref an IDREF, and refs an IDREFS list.
    const std::string schema = element(
        "doc", "<zeroOrMore><element name='item'" + lib + "><attribute name='id'><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='ID'/></attribute>"
               "<optional><attribute name='ref'><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='IDREF'/></attribute></optional>"
               "<optional><attribute name='refs'><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='IDREFS'/></attribute></optional></element></zeroOrMore>");
    // refs=' a  b ' is a white-space separated list of two tokens, both defined as ids, so it
    // resolves. In 'a c', c names no id, so the whole document fails.
    const std::vector<verdict_case> cases = {
        {"unique ids, resolved refs", schema, "<doc><item id='a' ref='b'/><item id='b' refs=' a  b '/></doc>", 1},
        {"duplicate id", schema, "<doc><item id='a'/><item id='a'/></doc>", 0},
        {"dangling ref", schema, "<doc><item id='a' ref='c'/></doc>", 0},
        {"one dangling token of refs", schema, "<doc><item id='a' refs='a c'/></doc>", 0},
    };
    for (const verdict_case& c : cases) EXPECT_EQ(validate(c.schema, c.document), c.valid) << c.what;
    // An attribute that is an ID in one place and a string in another is
    // not cross-checked.
    const std::string mixed = element(
        "doc", "<element name='x'><attribute name='id'><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='ID'" + lib + "/></attribute></element>"
               "<element name='y'><attribute name='id'><text/></attribute></element>");
    // id is an ID on x but plain text on y. The same value a on both elements is therefore no
    // duplicate, and the document stays valid.
    EXPECT_EQ(validate(mixed, "<doc><x id='a'/><y id='a'/></doc>"), 1);
}
