// Matching as RELAX NG defines it: interleave in any order and any number
// of runs, text checked at its place, attributes matched together with
// elements, list tokens matched by derivatives; and how the work grows
// with nested references (counted in derivative patterns made, not time).
#include <cstring>
#include <string>
#include <vector>

#include "relaxng/rng.h"
#include "relaxng/rng_support.h"

namespace {

using rngtest::element;
using rngtest::grammar;
using rngtest::validate;

using rngtest::verdict_case;

std::string el(const std::string& name, const std::string& content = "<empty/>") {
    return "<element name='" + name + "'>" + content + "</element>";
}
std::string many(const std::string& p) { return "<zeroOrMore>" + p + "</zeroOrMore>"; }
std::string opt(const std::string& p) { return "<optional>" + p + "</optional>"; }

void run_table(const std::vector<verdict_case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(validate(c.schema, c.document), c.valid) << c.what << "\n" << c.document;
}

TEST(RngDerivative, InterleaveInAnyOrderAndAnyNumberOfRuns) {
    const std::string ab = element("p", "<interleave>" + many(el("a")) + many(el("b")) + "</interleave>");
    const std::string abt = element("p", "<interleave>" + many(el("a")) + many(el("b")) + "<text/></interleave>");
    const std::string mallard =
        element("info", "<interleave>" + many(el("link")) + opt(el("desc")) + "</interleave>");
    const std::string mixed = element("p", "<mixed>" + many("<choice>" + el("em") + el("code") + "</choice>") +
                                               "</mixed>");
    const std::string pairs = element(
        "r", "<interleave><group>" + el("a") + el("b") + "</group><group>" + el("c") + el("d") + "</group></interleave>");
    const std::string nested = element(
        "r", "<interleave>" + many(el("a")) + "<interleave>" + opt(el("b")) + many(el("c")) + "</interleave></interleave>");
    run_table({
        {"a b a", ab, "<p><a/><b/><a/></p>", 1},
        {"b a b a a", ab, "<p><b/><a/><b/><a/><a/></p>", 1},
        {"nothing", ab, "<p/>", 1},
        {"a stranger among runs", ab, "<p><a/><b/><c/><a/></p>", 0},
        {"with text, text between", abt, "<p>x<a/>y<b/>z<a/>w</p>", 1},
        {"with text, runs without text", abt, "<p><a/><b/><a/><b/></p>", 1},
        {"without a text branch, text between", ab, "<p><a/>y<b/></p>", 0},
        {"link desc link", mallard, "<info><link/><desc/><link/></info>", 1},
        {"desc first", mallard, "<info><desc/><link/><link/></info>", 1},
        {"two descs", mallard, "<info><link/><desc/><link/><desc/></info>", 0},
        {"mixed content, runs", mixed, "<p>a<em/>b<code/>c<em/>d</p>", 1},
        {"groups interleaved", pairs, "<r><a/><c/><b/><d/></r>", 1},
        {"groups interleaved, one out of order", pairs, "<r><a/><d/><b/><c/></r>", 0},
        {"groups, first one short", pairs, "<r><a/><c/><d/></r>", 0},
        {"nested interleave", nested, "<r><c/><a/><b/><c/><a/></r>", 1},
        {"nested interleave, two b", nested, "<r><b/><a/><b/></r>", 0},
    });
}

TEST(RngDerivative, TextIsCheckedAtItsPlace) {
    const std::string after_a = element("r", "<group>" + el("a") + "<text/></group>");
    const std::string values = element("r", "<choice>" + el("a") + "<value>x</value></choice>");
    const std::string typed = element("r", "<choice>" + el("a") + "<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='integer'/></choice>");
    const std::string inner_text = element("r", el("a") + el("b", "<text/>"));
    run_table({
        {"text after a", after_a, "<r><a/>tail</r>", 1},
        {"text before a", after_a, "<r>head<a/></r>", 0},
        {"text around a", after_a, "<r>head<a/>tail</r>", 0},
        {"white space before a", after_a, "<r> \n <a/>tail</r>", 1},
        {"value taken", values, "<r> x </r>", 1},
        {"value refused", values, "<r>y</r>", 0},
        {"the element instead", values, "<r><a/></r>", 1},
        {"the element and the value", values, "<r><a/>x</r>", 0},
        {"integer", typed, "<r>12</r>", 1},
        {"not an integer", typed, "<r>twelve</r>", 0},
        {"no text for an integer", typed, "<r/>", 0},
        {"text only inside b", inner_text, "<r><a/><b>text</b></r>", 1},
        {"text between a and b", inner_text, "<r><a/>text<b/></r>", 0},
        {"CDATA and text joined", element("r", "<value>ab</value>"), "<r>a<![CDATA[b]]></r>", 1},
        {"a comment does not split text", element("r", "<value>ab</value>"), "<r>a<!-- c -->b</r>", 1},
    });
}

TEST(RngDerivative, AttributesAndElementsMatchedTogether) {
    const std::string either = element("r", "<choice><attribute name='x'/>" + el("x") + "</choice>");
    const std::string sets = element(
        "r", "<choice><group><attribute name='a'/><attribute name='b'/></group><attribute name='c'/></choice>");
    const std::string by_attr = element(
        "r", "<choice><group><attribute name='k'><value>one</value></attribute>" + el("a") +
                 "</group><group><attribute name='k'><value>two</value></attribute>" + el("b") + "</group></choice>");
    const std::string repeated = element("r", "<oneOrMore><attribute><anyName/></attribute></oneOrMore>");
    run_table({
        {"neither", either, "<r/>", 0},
        {"the attribute", either, "<r x='1'/>", 1},
        {"the element", either, "<r><x/></r>", 1},
        {"both", either, "<r x='1'><x/></r>", 0},
        {"a and b", sets, "<r a='' b=''/>", 1},
        {"c", sets, "<r c=''/>", 1},
        {"a and c", sets, "<r a='' c=''/>", 0},
        {"a alone", sets, "<r a=''/>", 0},
        {"k one then a", by_attr, "<r k='one'><a/></r>", 1},
        {"k two then b", by_attr, "<r k='two'><b/></r>", 1},
        {"k one then b", by_attr, "<r k='one'><b/></r>", 0},
        {"any attributes", repeated, "<r p='1' q='2'/>", 1},
        {"at least one attribute", repeated, "<r/>", 0},
    });
}

TEST(RngDerivative, ListTokensByDerivatives) {
    const std::string tail = element(
        "l", "<list><oneOrMore><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='integer'/></oneOrMore><value>end</value></list>");
    const std::string alternatives = element(
        "l", "<list><choice><group><value>a</value><value>b</value></group>"
             "<group><value>a</value><value>c</value></group></choice></list>");
    const std::string optional_first = element(
        "l", "<list><optional><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='integer'/></optional><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='integer'/></list>");
    const std::string in_attr = element(
        "l", "<attribute name='v'><list><zeroOrMore><value>x</value></zeroOrMore><value>y</value></list></attribute>");
    run_table({
        {"1 2 end", tail, "<l>1 2 end</l>", 1},
        {"1 end end", tail, "<l>1 end end</l>", 0},
        {"end alone", tail, "<l>end</l>", 0},
        {"a c", alternatives, "<l> a  c </l>", 1},
        {"a b", alternatives, "<l>a b</l>", 1},
        {"a d", alternatives, "<l>a d</l>", 0},
        {"one integer", optional_first, "<l>5</l>", 1},
        {"two integers", optional_first, "<l>5 6</l>", 1},
        {"three integers", optional_first, "<l>5 6 7</l>", 0},
        {"attribute x x y", in_attr, "<l v='x x y'/>", 1},
        {"attribute y x", in_attr, "<l v='y x'/>", 0},
    });
}

// Definitions nested 26 deep, each reaching the next twice: expanded as a
// tree they would be 2^26 patterns. The derivatives share them, so the
// patterns made stay a small multiple of the grammar and the document.
TEST(RngDerivative, NestedReferencesCostLinearWork) {
    auto chain = [](const std::string& body) {
        std::string defines;
        for (int i = 0; i < 26; i++) {
            std::string next = "<ref name='d" + std::to_string(i + 1) + "'/>";
            std::string text = body;
            for (size_t at; (at = text.find("NEXT")) != std::string::npos;) text.replace(at, 4, next);
            defines += "<define name='d" + std::to_string(i) + "'>" + text + "</define>";
        }
        defines += "<define name='d26'><element name='x'><empty/></element></define>";
        return grammar("<element name='r'><ref name='d0'/></element>", defines);
    };
    const std::vector<std::string> shapes = {
        chain("<choice><group>NEXT NEXT</group><group>NEXT</group></choice>"),
        chain("<group><optional>NEXT</optional><optional>NEXT</optional></group>"),
        chain("<choice>NEXT<oneOrMore>NEXT</oneOrMore></choice>"),
    };
    std::string doc = "<r>";
    for (int i = 0; i < 26; i++) doc += "<x/>";
    doc += "</r>";
    for (const std::string& schema : shapes) {
        rng_derive_steps = 0;
        EXPECT_EQ(validate(schema, doc), 1);
        EXPECT_EQ(validate(schema, "<r><y/></r>"), 0);
        EXPECT_LT(rng_derive_steps, 200000u) << schema;
    }
}

// Grammars whose alternatives nest level within level leave ever more ways
// of matching open as the document goes on. Whatever the matcher makes for
// them (patterns, choice members, memo entries, names) counts against its
// limit, which refuses the document with a record naming it rather than
// take the memory and time; a smaller limit set here shows it trip.
TEST(RngDerivative, AmbiguousGrammarsStopAtThePatternLimit) {
    struct limit_scope {
        uint32_t kept = rng_derive_limit;
        ~limit_scope() { rng_derive_limit = kept; }
    } scope;
    const uint32_t limit = 1u << 16;
    rng_derive_limit = limit;
    auto nest = [](int levels, const std::string& body) {
        std::string defines;
        for (int i = 0; i < levels; i++) {
            std::string next = "<ref name='d" + std::to_string(i + 1) + "'/>";
            std::string text = body;
            for (size_t at; (at = text.find("NEXT")) != std::string::npos;) text.replace(at, 4, next);
            defines += "<define name='d" + std::to_string(i) + "'>" + text + "</define>";
        }
        defines += "<define name='d" + std::to_string(levels) + "'><element name='x'><empty/></element></define>";
        return grammar("<element name='r'><ref name='d0'/></element>", defines);
    };
    const std::vector<std::string> shapes = {
        nest(104, "<choice><group>NEXT NEXT</group>NEXT</choice>"),
        nest(60, "<choice>NEXT<group>NEXT NEXT NEXT</group></choice>"),
        nest(80, "<choice><group>NEXT NEXT</group><group>NEXT<optional>NEXT</optional></group></choice>"),
    };
    std::string doc = "<r>";
    for (int i = 0; i < 105; i++) doc += "<x/>";
    doc += "</r>";
    const std::string said =
        "matching needs more than " + std::to_string(limit) + " patterns (the RELAX NG matcher's limit)";
    for (const std::string& schema : shapes) {
        quorvel_rng* rng = rngtest::load(schema);
        ASSERT_NE(rng, nullptr);
        quorvel_document* d = quorvel_parse_string(doc.data(), doc.size(), nullptr);
        ASSERT_NE(d, nullptr);
        rng_derive_steps = 0;
        EXPECT_EQ(quorvel_rng_validate(rng, d), 0);
        EXPECT_LE(rng_derive_steps, 2u * limit) << schema;
        const char* message = quorvel_rng_error(rng);
        EXPECT_NE(std::string(message ? message : "").find(said), std::string::npos) << (message ? message : "");
        quorvel_document_free(d);
        quorvel_rng_free(rng);
    }
    // Under the limit the verdict stands.
    rng_derive_limit = scope.kept;
    EXPECT_EQ(validate(nest(104, "<choice><group>NEXT NEXT</group>NEXT</choice>"), "<r><x/><x/><x/></r>"), 1);
}

// Definitions 40 deep, each a group of the next one twice, the last an
// optional element: the patterns are shared, but followed as a tree they
// are 2^40 paths. A start tag that none of them takes but whose name the
// name filters cannot tell from theirs must cost a walk over the shared
// patterns, not over the paths: a thousand names, some of which share a
// filter bit with x, are each checked in a bounded number of steps.
TEST(RngDerivative, SharedPatternsAreWalkedOncePerStartTag) {
    std::string defines, names, doc = "<r>";
    for (int i = 0; i < 40; i++)
        defines += "<define name='d" + std::to_string(i) + "'><group><ref name='d" + std::to_string(i + 1) +
                   "'/><ref name='d" + std::to_string(i + 1) + "'/></group></define>";
    defines += "<define name='d40'>" + opt(el("x")) + "</define>";
    for (int i = 0; i < 1000; i++) {
        names += opt(el("y" + std::to_string(i)));
        doc += "<y" + std::to_string(i) + "/>";
    }
    const std::string schema = grammar("<element name='r'><ref name='d0'/>" + names + "</element>", defines);
    rng_derive_steps = 0;
    EXPECT_EQ(validate(schema, doc + "</r>"), 1);
    EXPECT_EQ(validate(schema, "<r><x/><x/><y1/><y0/></r>"), 0);
    EXPECT_LT(rng_derive_steps, 200000u);
}

// Definitions 30 deep, each a choice of two groups that share the next
// definition, the last an integer attribute z: the patterns are
// shared in diamonds, 2^30 paths as a tree. An attribute none of them takes
// is told apart from one whose value is wrong (the records say which) by a
// walk over the shared patterns, once each, not over the paths.
TEST(RngDerivative, SharedPatternsAreWalkedOncePerFailingAttribute) {
    const int depth = 30;
    std::string defines;
    for (int i = 0; i < depth; i++) {
        const std::string next = "<ref name='d" + std::to_string(i + 1) + "'/>";
        const std::string n = std::to_string(i);
        defines += "<define name='d" + n + "'><choice><group>" + next + "<attribute name='a" + n +
                   "'/></group><group>" + next + "<attribute name='b" + n + "'/></group></choice></define>";
    }
    defines += "<define name='d" + std::to_string(depth) +
               "'><attribute name='z'>"
               "<data type='integer' datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes'/>"
               "</attribute></define>";
    const std::string schema = grammar("<element name='r'><ref name='d0'/></element>", defines);
    quorvel_rng* rng = rngtest::load(schema);
    ASSERT_NE(rng, nullptr);
    struct attribute_case {
        const char* document;
        int kind;  // as rngtest::records numbers them
    };
    const attribute_case cases[] = {
        {"<r bad='1'/>", 6},  // attr-not-allowed
        {"<r c='1' a0='' z='2'/>", 6},
        {"<r z='x'/>", 7},  // attr-value-invalid
    };
    for (const attribute_case& c : cases) {
        quorvel_document* doc = quorvel_parse_string(c.document, std::strlen(c.document), nullptr);
        ASSERT_NE(doc, nullptr);
        rng_derive_steps = 0;
        EXPECT_EQ(quorvel_rng_validate(rng, doc), 0) << c.document;
        EXPECT_LT(rng_derive_steps, 20000u) << c.document;
        const std::vector<rngtest::record> got = rngtest::records(rng);
        ASSERT_FALSE(got.empty()) << c.document;
        EXPECT_EQ(got[0].kind, c.kind) << c.document << ": " << got[0].message;
        quorvel_document_free(doc);
    }
    quorvel_rng_free(rng);
}

// A run of n optional elements: each element leaves the tails of the run
// after every place it could stand in. Each tail takes in the shorter ones
// (the items between may be empty), so one pattern stands for them all and
// the work per element does not grow with n: the patterns made double when
// n does, whether the names repeat or differ.
TEST(RngDerivative, RunsOfOptionalElementsCostWorkInProportion) {
    auto run = [](int n, bool same_name) {
        std::string content;
        for (int i = 0; i < n; i++)
            content += opt(el(same_name ? std::string("e") : "e" + std::to_string(i)));
        return element("r", content);
    };
    auto doc = [](int n, int every, bool same_name) {
        std::string out = "<r>";
        for (int i = 0; i < n; i += every) out += same_name ? std::string("<e/>") : "<e" + std::to_string(i) + "/>";
        return out + "</r>";
    };
    for (bool same : {true, false}) {
        for (int every : {1, 2, 7}) {
            uint64_t made[2] = {0, 0};
            for (int k = 0; k < 2; k++) {
                const int n = 1000 << k;
                rng_derive_steps = 0;
                EXPECT_EQ(validate(run(n, same), doc(n, every, same)), 1) << n << (same ? " same" : " distinct");
                made[k] = rng_derive_steps;
            }
            // Twice the run, about twice the patterns (the document is
            // as long again as well); a cost in n squared would make four
            // times as many.
            EXPECT_LT(made[1], made[0] * 5 / 2) << (same ? "same names, " : "distinct names, ") << "every " << every
                                                << ": " << made[0] << " then " << made[1];
            EXPECT_LT(made[1], 64u * 2000u);
        }
        // One element too many is refused.
        EXPECT_EQ(validate(run(50, same), doc(51, 1, same)), 0) << (same ? "same names" : "distinct names");
    }
    EXPECT_EQ(validate(run(50, false), "<r><e3/><e2/></r>"), 0);
    EXPECT_EQ(validate(run(50, true), "<r>" + std::string(51 * 4, ' ') + "</r>"), 1);
}

}  // namespace

namespace {

// A datatype the library cannot check refuses the schema instead of taking
// any text; the DTD compatibility library's types are checked.
TEST(RngDerivative, DatatypesTheLibraryCannotCheckAreRefused) {
    struct load_case {
        const char* what;
        std::string schema;
        bool loads;
    };
    const std::string compat = "http://relaxng.org/ns/compatibility/datatypes/1.0";
    const std::vector<load_case> cases = {
        {"another library", element("a", "<data type='date' datatypeLibrary='urn:some:library'/>"), false},
        {"another library's value", element("a", "<value type='x' datatypeLibrary='urn:some:library'>1</value>"), false},
        {"built-in library, integer", element("a", "<data type='integer' datatypeLibrary=''/>"), false},
        {"built-in library, token", element("a", "<data type='token' datatypeLibrary=''/>"), true},
        {"compatibility ID", element("a", "<attribute name='id'><data type='ID' datatypeLibrary='" + compat + "'/></attribute>"), true},
        {"compatibility integer", element("a", "<data type='integer' datatypeLibrary='" + compat + "'/>"), false},
    };
    for (const auto& c : cases) {
        int status = 0;
        quorvel_rng* rng = quorvel_rng_parse(c.schema.data(), c.schema.size(), &status);
        EXPECT_EQ(rng != nullptr, c.loads) << c.what;
        if (!rng) {
            std::string why = quorvel_last_error() ? quorvel_last_error() : "";
            EXPECT_NE(why.find("type"), std::string::npos) << c.what << ": " << why;
        }
        quorvel_rng_free(rng);
    }
    const std::string ids = element(
        "a", "<attribute name='id'><data type='ID' datatypeLibrary='" + compat + "'/></attribute>");
    EXPECT_EQ(validate(ids, "<a id='x1'/>"), 1);
    EXPECT_EQ(validate(ids, "<a id='two words'/>"), 0);
}

}  // namespace

namespace {

// Where the matcher stops, the record is: at the element, attribute, text
// or end tag that no pattern left could take, with its line.
TEST(RngDerivative, RecordsNameTheFailingNode) {
    struct record_case {
        const char* what;
        std::string schema;
        std::string document;
        int line;
        const char* says;
    };
    const std::string ab = element("p", "<interleave>" + many(el("a")) + many(el("b")) + "</interleave>");
    const std::vector<record_case> cases = {
        {"a stranger after runs", ab, "<p>\n<a/>\n<b/>\n<a/>\n<c/>\n</p>", 5, "element \"c\" not allowed"},
        {"text before the element", element("r", "<group>" + el("a") + "<text/></group>"), "<r>\nhead<a/></r>", 1,
         "element \"r\": text not allowed at this place"},
        {"attribute and element both", element("r", "<choice><attribute name='x'/>" + el("x") + "</choice>"),
         "<r x='1'>\n<x/></r>", 2, "element \"x\" not allowed"},
        {"a second desc", element("info", "<interleave>" + many(el("link")) + opt(el("desc")) + "</interleave>"),
         "<info>\n<link/>\n<desc/>\n<link/>\n<desc/>\n</info>", 5, "element \"desc\" not allowed"},
    };
    for (const auto& c : cases) {
        quorvel_rng* rng = rngtest::load(c.schema);
        ASSERT_NE(rng, nullptr);
        quorvel_document* doc = quorvel_parse_string(c.document.data(), c.document.size(), nullptr);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(quorvel_rng_validate(rng, doc), 0) << c.what;
        ASSERT_GT(quorvel_rng_error_count(rng), 0) << c.what;
        EXPECT_EQ(quorvel_rng_error_line(rng, 0), c.line) << c.what;
        std::string message = quorvel_rng_error_message(rng, 0);
        EXPECT_NE(message.find(c.says), std::string::npos) << c.what << ": " << message;
        quorvel_document_free(doc);
        quorvel_rng_free(rng);
    }
}

}  // namespace

namespace {

struct derive_limit_scope {
    uint32_t kept = rng_derive_limit;
    explicit derive_limit_scope(uint32_t limit) { rng_derive_limit = limit; }
    ~derive_limit_scope() { rng_derive_limit = kept; }
};

// A long document of a plain grammar meets the same few patterns again and
// again: whatever its length, the pattern limit does not stop it, and what
// the matcher keeps stays under the limit. A small limit set here stands
// for documents far longer than these; each grammar is also given the same
// long document with one fault near its end, which is found at its line
// (the patterns kept across the document still lead to the right record).
TEST(RngDerivative, LongDocumentsOfPlainGrammarsPassThePatternLimit) {
    const uint32_t limit = 1u << 14;
    derive_limit_scope scope(limit);
    std::string values;
    for (int i = 0; i < 200; i++) values += "<value>v" + std::to_string(i) + "</value>";
    std::string optional_attributes;
    for (int i = 0; i < 300; i++) optional_attributes += opt("<attribute name='a" + std::to_string(i) + "'/>");
    const std::string xsd = "datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes'";
    struct long_case {
        const char* what;
        std::string schema;
        int count;                                  // items in the document
        std::string (*item)(int i, bool faulty);    // one item (on a line of its own)
        const char* says;                           // the record of the faulty one
    };
    const std::vector<long_case> cases = {
        {"attribute of 200 values", element("r", many(el("e", "<attribute name='v'><choice>" + values + "</choice></attribute>"))),
         3000, [](int i, bool bad) { return "<e v='" + std::string(bad ? "w" : "v") + std::to_string(i % 200) + "'/>"; },
         "value of attribute \"v\" is invalid"},
        {"list of 200-value tokens", element("r", many(el("e", "<list><oneOrMore><choice>" + values + "</choice></oneOrMore></list>"))),
         2000, [](int i, bool bad) { return "<e>v" + std::to_string(i % 200) + (bad ? " x " : " ") + "v" + std::to_string((i * 7) % 200) + "</e>"; },
         "element \"e\""},
        {"integers", element("r", many(el("e", "<data type='integer' " + xsd + "/>"))),
         20000, [](int i, bool bad) { return "<e>" + std::to_string(i) + (bad ? "x" : "") + "</e>"; },
         "element \"e\""},
        {"any names", element("r", many("<element><anyName/><text/></element>")),
         20000, [](int i, bool bad) { return bad ? "<n" + std::to_string(i) + "><x/></n" + std::to_string(i) + ">" : "<n" + std::to_string(i) + "/>"; },
         "not allowed"},
        {"300 optional attributes in order", element("r", many(el("e", optional_attributes))),
         20, [](int i, bool bad) {
             std::string out = "<e";
             for (int k = i % 2; k < 300; k++) out += " a" + std::to_string(k) + "=''";
             return out + (bad ? " b=''/>" : "/>");
         },
         "attribute \"b\" not allowed"},
    };
    for (const long_case& c : cases) {
        quorvel_rng* rng = rngtest::load(c.schema);
        ASSERT_NE(rng, nullptr) << c.what;
        for (int faulty_at : {-1, c.count - 2}) {
            std::string text = "<r>\n";
            for (int i = 0; i < c.count; i++) text += c.item(i, i == faulty_at) + "\n";
            text += "</r>";
            quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
            ASSERT_NE(doc, nullptr) << c.what;
            rng_derive_kept_peak = 0;
            const int verdict = quorvel_rng_validate(rng, doc);
            const char* message = quorvel_rng_error(rng);
            if (faulty_at < 0) {
                EXPECT_EQ(verdict, 1) << c.what << ": " << (message ? message : "");
            } else {
                EXPECT_EQ(verdict, 0) << c.what;
                ASSERT_GT(quorvel_rng_error_count(rng), 0) << c.what;
                EXPECT_EQ(quorvel_rng_error_line(rng, 0), faulty_at + 2) << c.what;
                const std::string said = quorvel_rng_error_message(rng, 0);
                EXPECT_NE(said.find(c.says), std::string::npos) << c.what << ": " << said;
            }
            EXPECT_LE(rng_derive_kept_peak, limit) << c.what;
            quorvel_document_free(doc);
        }
        quorvel_rng_free(rng);
    }
}

}  // namespace
