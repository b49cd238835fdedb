// The document walk: rows applied to documents, typed conversion, claims,
// namespaces, raw XML, and the walk's promises about the document (read
// only, no recursion).
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "dom/dom.h"
#include "plan/plan.h"
#include "plan/plan_gen.h"
#include "plan/plan_spec.h"

namespace {

using plantest::plan_builder;
using plantest::take;

// Walks xml with the plan b describes and writes the result.
std::string walk_to_xml(plan_builder& b, const std::string& xml, int* walk_status = nullptr) {
    // Builds the plan, parses and walks xml with it, then writes the result back as XML. A plan
    // that fails to build gives "<no plan>" and a failed walk gives "<walk failed N>", so a
    // mismatch in a test shows which stage failed.
    quorvel_plan* plan = b.build();
    if (!plan) return "<no plan>";
    int st = 0;
    quorvel_plan_value* r = quorvel_plan_materialize(xml.data(), xml.size(), plan, &st);
    // The walk status is copied out here because the serialize call below writes its own status
    // into the same st.
    if (walk_status) *walk_status = st;
    std::string out = r ? take(quorvel_plan_serialize(plan, r, &st)) : "<walk failed " + std::to_string(st) + ">";
    quorvel_plan_result_free(r);
    quorvel_plan_free(plan);
    return out;
}

// One table-driven case. `what` labels the failure, `plan` fills a fresh builder, and `expected`
// is the exact serialized output for `xml`.
struct walk_case {
    const char* what;
    std::function<void(plan_builder&)> plan;
    const char* xml;
    const char* expected;
};

TEST(PlanWalk, RowsPickUpWhatTheyDescribe) {
    const walk_case cases[] = {
        {"an empty root row keeps nothing", [](plan_builder& b) { b.element("r"); }, "<x a='1'><y/>t</x>", "<r/>"},
        {"leaves in source order",
         [](plan_builder& b) {
             b.element("r");
             // The rows list b before a, yet the output follows the document (a, b, a). Row order
             // does not decide output order here, and a leaf row that matches twice gives two
             // values.
             b.child(0, "b", 1);
             b.child(0, "a", 1);
         },
         "<x><a>1</a><b>2</b><a>3</a></x>", "<r><a>1</a><b>2</b><a>3</a></r>"},
        {"a list gathers its matches",
         [](plan_builder& b) {
             b.element("r");
             // A list row keeps only the t children, so u is dropped and both t values stay in
             // document order.
             b.child(0, "t", 2);
         },
         "<x><t>a</t><u/><t>b</t></x>", "<r><t>a</t><t>b</t></r>"},
        {"a predicate claims what it matched",
         [](plan_builder& b) {
             b.element("r");
             // The predicate row claims the a with k='1'. The plain row after it then gets only q;
             // if the claimed a were taken again, p would appear twice.
             b.predicate(b.child(0, "a", 2), "k", "1");
             b.child(0, "a", 2);
         },
         "<x><a k='1'>p</a><a k='2'>q</a></x>", "<r><a>p</a><a>q</a></r>"},
        {"two rows without predicates both take every match",
         [](plan_builder& b) {
             b.element("r");
             b.child(0, "a", 1);
             // Compare with the predicate case above. With no predicate, neither row claims
             // anything, so the one a is emitted once per row.
             b.child(0, "a", 6);
         },
         "<x><a>p</a></x>", "<r><a>p</a><a>p</a></r>"},
        {"a catch-all takes what no row matched, by local name",
         [](plan_builder& b) {
             b.element("r");
             b.element("item");
             b.child(0, "a", 2);
             // The catch-all row nests into element row 1, which has no rows of its own. So b and
             // c come out empty under their local names, and b's text "2" is dropped.
             b.child(0, "rest", 7, 0, 1);
         },
         "<x><a>1</a><b>2</b><c/></x>", "<r><a>1</a><b/><c/></r>"},
        {"raw XML keeps the child's markup",
         [](plan_builder& b) {
             b.element("r");
             // The expected output keeps the attribute and the child markup, with the source's
             // single quotes written back as double quotes.
             b.child(0, "a", 4, 1);
         },
         "<x><a k='1'><b/>t</a></x>", "<r><a k=\"1\"><b/>t</a></r>"},
        {"nested rows walk the child with their element row",
         [](plan_builder& b) {
             b.element("r");
             b.element("c");
             // A nested row that uses element row 1. Only what row 1 describes survives: the vip
             // attribute and the n leaf, but not z.
             b.child(0, "c", 3, 0, 1);
             b.attr(1, "vip");
             b.child(1, "n", 1);
         },
         "<x><c vip='y'><n>Ann</n><z/></c></x>", "<r><c vip=\"y\"><n>Ann</n></c></r>"},
        {"own text leaves interleave with elements by position",
         [](plan_builder& b) {
             // Without the own-text flag the root row would drop "one" and "two". With it, they
             // keep their places around the a leaf.
             b.element("r", QUORVEL_PLAN_OWN_TEXT);
             b.child(0, "a", 1);
         },
         "<x>one<a>1</a>two</x>", "<r>one<a>1</a>two</r>"},
        {"kind-5 rows give bare text, CDATA only with its flag",
         [](plan_builder& b) {
             // Kind-5 rows with only the text-rows flag collect the plain text "a" and "c" and
             // skip the CDATA section.
             b.element("r", QUORVEL_PLAN_TEXT_ROWS);
             b.child(0, "t", 5);
         },
         "<x>a<![CDATA[<b>]]>c</x>", "<r>ac</r>"},
        {"kind-5 rows with CDATA",
         [](plan_builder& b) {
             // Adding the CDATA flag brings in the section's "<b>" as text, which the writer
             // escapes as &lt;b&gt;.
             b.element("r", QUORVEL_PLAN_TEXT_ROWS | QUORVEL_PLAN_TEXT_CDATA);
             b.child(0, "t", 5);
         },
         "<x>a<![CDATA[<b>]]>c</x>", "<r>a&lt;b&gt;c</r>"},
        {"element text is every descendant's text",
         [](plan_builder& b) {
             b.element("r");
             // Kind 6 joins all descendant text in document order: "1", "2", "3" and "&4" give
             // "123&4", escaped again on output.
             b.child(0, "a", 6);
         },
         "<x><a>1<b>2<c>3</c></b>&amp;4</a></x>", "<r><a>123&amp;4</a></r>"},
        {"a prefixed row name needs that literal prefix",
         [](plan_builder& b) {
             b.element("r");
             // q binds the same URI as p, but only the literal prefix p matches, and an unprefixed
             // i does not. The output drops the prefix.
             b.child(0, "p:i", 2);
         },
         "<x xmlns:p='urn:a' xmlns:q='urn:a'><p:i>1</p:i><q:i>2</q:i><i>3</i></x>", "<r><i>1</i></r>"},
        {"a row prefix matches the whole prefix only",
         [](plan_builder& b) {
             b.element("r");
             // pp:i fails because the prefix is compared whole, and p:ii fails because the local
             // name is compared whole.
             b.child(0, "p:i", 2);
         },
         "<x xmlns:p='urn:a' xmlns:pp='urn:a'><pp:i>1</pp:i><p:i>2</p:i><p:ii>3</p:ii></x>", "<r><i>2</i></r>"},
        {"a local row name matches any prefix",
         [](plan_builder& b) {
             b.element("r");
             b.child(0, "i", 2);
         },
         "<x xmlns:p='urn:a' xmlns:q='urn:a'><p:i>1</p:i><q:i>2</q:i><i>3</i></x>", "<r><i>1</i><i>2</i><i>3</i></r>"},
        {"mode 0 wants no namespace",
         [](plan_builder& b) {
             b.element("r");
             // Mode 0 rejects p:i and also the i that is in a namespace by its own default
             // declaration, leaving only the i with no namespace.
             b.child(0, "i", 2).ns_mode = 0;
         },
         "<x xmlns:p='urn:a'><p:i>1</p:i><i>2</i><i xmlns='urn:d'>3</i></x>", "<r><i>2</i></r>"},
        {"mode 0 relaxed by the element row takes any namespace",
         [](plan_builder& b) {
             b.element("r", QUORVEL_PLAN_NS_RELAXED);
             // The relaxed flag on the element row overrides the child's mode 0, so p:i is taken
             // as well.
             b.child(0, "i", 2).ns_mode = 0;
         },
         "<x xmlns:p='urn:a'><p:i>1</p:i><i>2</i></x>", "<r><i>1</i><i>2</i></r>"},
        {"mode 1 resolves declarations inherited and made on the child",
         [](plan_builder& b) {
             b.element("r");
             auto& c = b.child(0, "i", 2);
             c.ns_mode = 1;
             // Mode 1 matches by resolved URI. p:i matches through the root's declaration, the
             // second i through its own default declaration, and q:i through a prefix declared on
             // itself. y and the i with no namespace are skipped.
             c.ns_uri = "urn:a";
         },
         "<x xmlns:p='urn:a'><y/><p:i>1</p:i><i xmlns='urn:a'>2</i><i>3</i><q:i xmlns:q='urn:a'>4</q:i></x>",
         "<r><i>1</i><i>2</i><i>4</i></r>"},
        {"captured attributes by mode",
         [](plan_builder& b) {
             b.element("r");
             b.attr(0, "id");
             // A mode-1 attribute row with a URI picks r:ref over s:ref (same local name, other
             // URI). out_prefix renames it to o:ref and adds an xmlns:o declaration on the output
             // root.
             auto& a = b.attr(0, "ref", 1);
             a.ns_uri = "urn:r";
             a.out_prefix = "o";
             // A mode-2 row takes t:k by its local name and writes it unprefixed. The source
             // declares t after t:k, which the expected output shows does not matter.
             b.attr(0, "k", 2);
         },
         "<x xmlns:r='urn:r' xmlns:s='urn:s' id='1' s:ref='no' r:ref='yes' t:k='3' xmlns:t='urn:t'/>",
         "<r xmlns:o=\"urn:r\" id=\"1\" o:ref=\"yes\" k=\"3\"/>"},
        // Plain attribute rows on the top element and on nested ones (made
        // in one pass): the attributes in the rows' order, in another
        // order, with rows missing, with others between them and named
        // only by their local part.
        {"plain attribute rows take their attributes in any order",
         [](plan_builder& b) {
             b.element("r");
             b.element("o");
             // The expected output lists attributes in row order (a before c), not source order
             // (c, z, a), and leaves z out.
             b.attr(0, "a");
             b.attr(0, "b");
             b.attr(0, "c");
             b.child(0, "o", 3, 0, 1);
             b.attr(1, "id");
             b.attr(1, "date");
             // Per the expected output: the fourth o has both p:k and k, and the unprefixed k='5'
             // is taken. The fifth has only p:id and p:k, and those are taken by local name.
             b.attr(1, "k");
             b.child(1, "n", 1);
         },
         "<x xmlns:p='urn:p' c='3' z='0' a='1'>"
         "<o id='1' date='d1'/><o date='d2' id='2'/><o k='k3' id='3'/><o p:k='k4' date='d4' z='' k='5'/>"
         "<o p:id='6' p:k='k6'/><o date='d7'><n>t</n></o></x>",
         "<r a=\"1\" c=\"3\"><o id=\"1\" date=\"d1\"/><o id=\"2\" date=\"d2\"/><o id=\"3\" k=\"k3\"/>"
         "<o date=\"d4\" k=\"5\"/><o id=\"6\" k=\"k6\"/><o date=\"d7\"><n>t</n></o></r>"},
        // The same rows on values a catch-all row or a prefixed nested row
        // takes, which carry their row's name and prefix.
        {"plain attribute rows on values named by their row",
         [](plan_builder& b) {
             b.element("r");
             b.element("o");
             b.attr(1, "id");
             b.attr(1, "k");
             // The nested row's prefix and URI name the output element. The source a has no
             // namespace, yet it comes out as q:a, with xmlns:q declared once on the root.
             auto& n = b.child(0, "a", 3, 0, 1);
             n.prefix = "q";
             n.ns_uri = "urn:q";
             // The catch-all values carry element row 1 too, so b and c get its id and k
             // attributes in row order, and d stays bare.
             b.child(0, "rest", 7, 0, 1);
         },
         "<x><a k='1' id='0'/><b id='2'/><c k='3'/><d/><a k='4'/></x>",
         "<r xmlns:q=\"urn:q\"><q:a id=\"0\" k=\"1\"/><b id=\"2\"/><c k=\"3\"/><d/><q:a k=\"4\"/></r>"},
    };
    for (const walk_case& c : cases) {
        // Each case gets a new builder, so rows from one case never leak into the next.
        plan_builder b;
        c.plan(b);
        EXPECT_EQ(walk_to_xml(b, c.xml), c.expected) << c.what;
    }
}

// The int reader allows leading but not trailing whitespace ("\t42" but not "12 ") and accepts the
// full long long range. The float reader is similar ("5." and ".5" are fine, "1e999" is not). The
// bool reader trims both sides, ignores case and takes only 1, 0, true and false.
TEST(PlanWalk, ConvertsTypedTextByTheCRules) {
    struct conversion {
        uint8_t tag;
        const char* text;
        bool converts;
        double value;
    };
    const conversion cases[] = {
        {1, "42", true, 42},          {1, "\t42", true, 42},       {1, "12 ", false, 0},
        {1, "-9223372036854775808", true, -9223372036854775808.0},  {1, "99999999999999999999", false, 0},
        {1, "9223372036854775807", true, 9223372036854775807.0},    {1, "9223372036854775808", false, 0},
        {1, "-9223372036854775809", false, 0},                      {1, "0000000000000000000042", true, 42},
        {1, "", false, 0},            {1, "0x10", false, 0},       {1, "+7", true, 7},
        {1, "-12", true, -12},        {1, "-", false, 0},          {1, "-0", true, 0},
        {1, "999999999999999999", true, 999999999999999999.0},      {1, "-999999999999999999", true, -999999999999999999.0},
        {1, "1234567890123456789", true, 1234567890123456789.0},    {1, "12-", false, 0},
        {2, "2.5", true, 2.5},        {2, "1e3", true, 1000},      {2, "2,5", false, 0},
        {2, "1e999", false, 0},       {2, "", false, 0},           {2, "3.5x", false, 0},
        {2, "0.1", true, 0.1},        {2, "-0.30", true, -0.3},    {2, "123456789012.345", true, 123456789012.345},
        {2, "1234567890123456.7", true, 1234567890123456.7},        {2, "5.", true, 5},
        {2, ".5", true, 0.5},         {2, "1.2.3", false, 0},      {2, " 2.5", true, 2.5},
        {2, "-", false, 0},           {2, "0.000000000000001", true, 1e-15},
        {3, " TRUE ", true, 1},       {3, "0 ", true, 0},          {3, "false", true, 0},
        {3, "yes", false, 0},         {3, "1a", false, 0},         {3, "01", false, 0},
        {3, "1", true, 1},            {3, "True", true, 1},        {3, "tru", false, 0},
        {3, "true\t", true, 1},       {3, "falsey", false, 0},
        {0, "5", false, 0},
    };
    for (const conversion& c : cases) {
        plan_builder b;
        b.element("r");
        // The fourth argument is the type tag. Tags 1 and 2 are read as int and float below; any
        // other tag, including 0, is read with the bool reader, so "5" under tag 0 is expected not
        // to convert.
        b.child(0, "v", 1, c.tag);
        quorvel_plan* plan = b.build();
        std::string xml = std::string("<x><v>") + c.text + "</v></x>";
        int st = 0;
        quorvel_plan_value* r = quorvel_plan_materialize(xml.data(), xml.size(), plan, &st);
        ASSERT_NE(r, nullptr) << c.text;
        const quorvel_plan_value* v = quorvel_plan_value_at(r, 0);
        long long i = 0;
        double d = 0;
        int t = 0;
        // A return of 0 means the text converted; `converts` is compared against that, not against
        // the value.
        int rc = c.tag == 1 ? quorvel_plan_value_int(v, &i)
                 : c.tag == 2 ? quorvel_plan_value_float(v, &d)
                              : quorvel_plan_value_bool(v, &t);
        EXPECT_EQ(rc == 0, c.converts) << int(c.tag) << " '" << c.text << "'";
        if (c.converts) {
            double got = c.tag == 1 ? double(i) : c.tag == 2 ? d : double(t);
            EXPECT_EQ(got, c.value) << c.text;
        }
        // The value keeps its source text unchanged whether or not it converts, for example "\t42"
        // and " TRUE ".
        EXPECT_STREQ(quorvel_plan_value_string(v), c.text);
        quorvel_plan_result_free(r);
        quorvel_plan_free(plan);
    }
}

// A locale whose decimal separator is a comma, made in a scratch folder
// when the system has none installed; empty when it cannot be had.
std::string comma_locale() {
    // If an installed name works, setlocale has already switched LC_NUMERIC and the caller sees
    // the comma locale.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if (std::setlocale(LC_NUMERIC, name)) return name;
    // The scratch folder is named after the process id, so parallel test processes build their
    // locales in different places.
    auto dir = std::filesystem::temp_directory_path() / ("quorvel-locale-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // localedef compiles the German locale into the folder with its output silenced. Any non-zero
    // exit is taken to mean no comma locale can be made.
    std::string cmd = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return "";
    // glibc searches LOCPATH for locales, so the setlocale below can find the one just compiled.
    setenv("LOCPATH", dir.c_str(), 1);
    bool made = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    // The locale is loaded now; its files are not needed any more.
    std::error_code ignored;
    // The error_code overload reports failure instead of throwing, so a folder that cannot be
    // removed does not fail the test.
    std::filesystem::remove_all(dir, ignored);
    return made ? "de_DE.UTF-8" : "";
}

TEST(PlanWalk, NumbersIgnoreTheNumericLocale) {
    std::string locale = comma_locale();
    if (locale.empty()) GTEST_SKIP() << "no locale with a decimal comma can be installed here";
    // If the decimal point were not a comma, the test would not show anything about locale
    // independence.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    plan_builder b;
    b.element("r");
    b.child(0, "v", 1, 2);
    b.child(0, "w", 1, 2);
    quorvel_plan* plan = b.build();
    // v uses the C decimal point and w uses the locale's comma. Only the first should convert.
    const char* xml = "<x><v>2.5</v><w>2,5</w></x>";
    int st = 0;
    quorvel_plan_value* r = quorvel_plan_materialize(xml, std::strlen(xml), plan, &st);
    // The locale and LOCPATH are restored before any assertion, so a failing ASSERT cannot leave
    // later tests running under the comma locale.
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
    ASSERT_NE(r, nullptr);
    double d = 0;
    EXPECT_EQ(quorvel_plan_value_float(quorvel_plan_value_at(r, 0), &d), 0);
    EXPECT_EQ(d, 2.5);
    // "2,5" must fail with exactly 1 even though the active locale accepted a comma when the walk
    // ran.
    EXPECT_EQ(quorvel_plan_value_float(quorvel_plan_value_at(r, 1), &d), 1);
    quorvel_plan_result_free(r);
    quorvel_plan_free(plan);
}

TEST(PlanWalk, PrefixWithoutUriFailsOnlyWhenTheRowMatches) {
    struct prefix_case {
        const char* what;
        std::function<void(plan_builder&)> plan;
        const char* xml;
        int status;
    };
    const prefix_case cases[] = {
        {"child row prefix, row matches",
         [](plan_builder& b) {
             b.element("r");
             // A prefix with no URI fails only once the row matches. The same plan on a document
             // without a, below, walks with status 0.
             b.child(0, "a", 1).prefix = "p";
         },
         "<x><a/></x>", -5},
        {"child row prefix, nothing matches",
         [](plan_builder& b) {
             b.element("r");
             b.child(0, "a", 1).prefix = "p";
         },
         "<x><b/></x>", 0},
        {"attribute output prefix outside mode 1",
         [](plan_builder& b) {
             b.element("r");
             // An output prefix on an attribute row that is not in mode 1 has no URI to declare,
             // so capturing k='1' fails with the same -5.
             b.attr(0, "k").out_prefix = "p";
         },
         "<x k='1'/>", -5},
        {"nested row prefix with neither URI",
         [](plan_builder& b) {
             b.element("r");
             b.element("s");
             // The nested row and its element row both lack a URI for the prefix p.
             b.child(0, "a", 3, 0, 1).prefix = "p";
         },
         "<x><a/></x>", -5},
    };
    for (const prefix_case& c : cases) {
        plan_builder b;
        c.plan(b);
        quorvel_plan* plan = b.build();
        // st starts at 99, so a walk that never wrote a status would fail every case, including
        // those expecting 0.
        int st = 99;
        quorvel_plan_value* r = quorvel_plan_materialize(c.xml, std::strlen(c.xml), plan, &st);
        EXPECT_EQ(st, c.status) << c.what;
        // The result is non-null exactly when the status is 0.
        EXPECT_EQ(r != nullptr, c.status == 0) << c.what;
        quorvel_plan_result_free(r);
        quorvel_plan_free(plan);
    }
}

TEST(PlanWalk, MaterializeReportsParserAndRootProblems) {
    plan_builder b;
    b.element("r");
    quorvel_plan* plan = b.build();
    int st = 0;
    // The mismatched closing tag is a parse error, reported as -2.
    EXPECT_EQ(quorvel_plan_materialize("<a><b></a>", 10, plan, &st), nullptr);
    EXPECT_EQ(st, -2);
    // A document that is only a comment has no root. Just a non-zero status is required here.
    EXPECT_EQ(quorvel_plan_materialize("<!-- c -->", 10, plan, &st), nullptr);
    EXPECT_NE(st, 0);
    // Null input and a null document given to the walk both report -4.
    EXPECT_EQ(quorvel_plan_materialize(nullptr, 0, plan, &st), nullptr);
    EXPECT_EQ(st, -4);
    EXPECT_EQ(quorvel_plan_walk(nullptr, nullptr, plan, &st), nullptr);
    EXPECT_EQ(st, -4);
    quorvel_plan_free(plan);
}

TEST(PlanWalk, RawXmlDeclaresTheNamespacesItUses) {
    plan_builder b;
    b.element("r");
    // Three raw-XML rows by local name, so p:x, y and z each match one.
    b.child(0, "x", 4);
    b.child(0, "y", 4);
    b.child(0, "z", 4);
    quorvel_plan* plan = b.build();
    const char* xml =
        "<root xmlns:p='urn:p' xmlns='urn:d' xmlns:u='urn:unused'><p:x p:k='1'>1</p:x>"
        "<y xmlns:p='urn:own'><p:c/></y><z xmlns=''>t</z></root>";
    int st = 0;
    quorvel_plan_value* r = quorvel_plan_materialize(xml, std::strlen(xml), plan, &st);
    ASSERT_NE(r, nullptr) << st;
    ASSERT_EQ(quorvel_plan_value_count(r), 3u);
    // p:x gets only the declaration it uses (xmlns:p). The default namespace and the unused u
    // binding on the source root are not copied.
    EXPECT_STREQ(quorvel_plan_value_string(quorvel_plan_value_at(r, 0)), "<p:x xmlns:p=\"urn:p\" p:k=\"1\">1</p:x>");
    // y is in the inherited default namespace urn:d, so that declaration is added. Its own p
    // binding to urn:own is kept rather than the root's urn:p.
    EXPECT_STREQ(quorvel_plan_value_string(quorvel_plan_value_at(r, 1)),
                 "<y xmlns=\"urn:d\" xmlns:p=\"urn:own\"><p:c/></y>");
    // Every raw value parses on its own into the namespaces it had.
    for (size_t i = 0; i < 3; i++) {
        const char* raw = quorvel_plan_value_string(quorvel_plan_value_at(r, i));
        // The z value, with its undeclared default namespace, is only checked here: like the
        // others, it must parse as a standalone document.
        quorvel_document* d = quorvel_parse_string(raw, std::strlen(raw), &st);
        ASSERT_NE(d, nullptr) << raw;
        quorvel_document_free(d);
    }
    quorvel_plan_result_free(r);
    quorvel_plan_free(plan);
}

TEST(PlanWalk, LeavesTheDocumentAsItWas) {
    plan_builder b;
    b.element("r");
    b.child(0, "a", 1);
    quorvel_plan* plan = b.build();
    const char* xml = "<x><a>one<b>two</b>three</a></x>";
    int st = 0;
    // The document is parsed once and walked three times, so anything a walk stored in it would
    // show up on the later walks.
    quorvel_document* doc = quorvel_parse_string(xml, std::strlen(xml), &st);
    quorvel_element* a = quorvel_element_first_child_any(quorvel_document_root(doc));
    for (int i = 0; i < 3; i++) {
        quorvel_plan_value* r = quorvel_plan_walk(doc, quorvel_document_root(doc), plan, &st);
        ASSERT_NE(r, nullptr);
        // A leaf row on mixed content gives all its text joined: "one", "two" inside b, and
        // "three".
        EXPECT_STREQ(quorvel_plan_value_string(quorvel_plan_value_at(r, 0)), "onetwothree");
        quorvel_plan_result_free(r);
    }
    // Mixed text was not copied into the document.
    quorvel_element_ext* ext = quorvel_elem_ext(a);
    // Any of these three shows that the walk left no copied text on the element: no extension, no
    // side data, or a zero text_copy.
    EXPECT_TRUE(ext == nullptr || quorvel_ext_side(ext) == nullptr || quorvel_ext_side(ext)->text_copy == 0);
    quorvel_document_free(doc);
    quorvel_plan_free(plan);
}

// Results of many megabytes live in reserved mappings that outlast them in
// the shared cache: several alive at once, freed in any order and walked
// again, each keeps its own answer.
TEST(PlanWalk, LargeResultsAliveTogetherKeepTheirAnswers) {
    plan_builder b;
    b.element("r");
    // With tag 1, each n list item is read as an integer in check below, while t stays text.
    b.child(0, "n", 2, 1);
    b.child(0, "t", 2);
    quorvel_plan* plan = b.build();
    ASSERT_NE(plan, nullptr);
    std::string xml = "<x>";
    // 60000 pairs make a document of several megabytes.
    for (int i = 0; i < 60000; i++)
        xml += "<n>" + std::to_string(i) + "</n><t>text number " + std::to_string(i) + " of many</t>";
    xml += "</x>";
    int st = 0;
    quorvel_document* doc = quorvel_parse_string(xml.data(), xml.size(), &st);
    ASSERT_NE(doc, nullptr);
    auto check = [&](const quorvel_plan_value* r) {
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(quorvel_plan_value_count(r), 2u);
        const quorvel_plan_value* n = quorvel_plan_value_at(r, 0);
        const quorvel_plan_value* t = quorvel_plan_value_at(r, 1);
        ASSERT_EQ(quorvel_plan_value_count(n), 60000u);
        ASSERT_EQ(quorvel_plan_value_count(t), 60000u);
        // The check samples every 997th index: 0, 997, ... up to 59820, which is 61 samples from
        // each list.
        for (size_t i = 0; i < 60000; i += 997) {
            long long v = -1;
            EXPECT_EQ(quorvel_plan_value_int(quorvel_plan_value_at(n, i), &v), 0);
            EXPECT_EQ(v, static_cast<long long>(i));
            EXPECT_EQ(std::string(quorvel_plan_value_string(quorvel_plan_value_at(t, i))),
                      "text number " + std::to_string(i) + " of many");
        }
    };
    for (int round = 0; round < 3; round++) {
        // One result from walking the parsed document and one from parsing and walking the text,
        // both alive at once.
        quorvel_plan_value* first = quorvel_plan_walk(doc, quorvel_document_root(doc), plan, &st);
        quorvel_plan_value* second = quorvel_plan_materialize(xml.data(), xml.size(), plan, &st);
        check(first);
        check(second);
        // Odd rounds swap the pair: round 0 frees the walk result first and round 1 frees the
        // materialized one first. The survivor is checked after its partner is gone.
        if (round % 2) std::swap(first, second);
        quorvel_plan_result_free(first);
        check(second);
        quorvel_plan_result_free(second);
    }
    quorvel_document_free(doc);
    quorvel_plan_free(plan);
}

TEST(PlanWalk, DeepApiBuiltDocumentWithSelfNestingRow) {
    // 100000 levels, so that a walk, writer or rebuild that recursed once per level would need a
    // very deep stack.
    constexpr int kDepth = 100000;
    quorvel_document* doc = quorvel_document_create();
    quorvel_element* root = quorvel_element_create(doc, "p:n");
    ASSERT_EQ(quorvel_element_add_namespace_definition(root, "p", "urn:p"), 0);
    ASSERT_EQ(quorvel_document_set_root(doc, root), 0);
    // Built bottom-up, so building does not climb either.
    quorvel_element* inner = nullptr;
    // Each new element wraps the one made before it. The innermost gets d=100000 and the last one
    // built, directly under root, gets d=1.
    for (int i = 0; i < kDepth; i++) {
        quorvel_element* e = quorvel_element_create(doc, "p:n");
        quorvel_element_set_attribute(e, "d", std::to_string(kDepth - i).c_str());
        if (inner) quorvel_element_append_child(e, quorvel_element_as_node(inner));
        inner = e;
    }
    // root carries the p declaration and no d attribute. The chain hangs directly under it.
    ASSERT_EQ(quorvel_element_append_child(root, quorvel_element_as_node(inner)), 0);
    plan_builder b;
    b.element("n");
    b.attr(0, "d");
    // The child row points back to element row 0, so the row nests into itself, once for each
    // level of the chain.
    auto& c = b.child(0, "n", 3, 0, 0);
    c.ns_mode = 0;
    b.rows[0].ns_mode = 1;
    b.rows[0].ns_uri = "urn:p";
    b.rows[0].prefix = "p";
    quorvel_plan* plan = b.build();
    int st = 0;
    quorvel_plan_value* r = quorvel_plan_walk(doc, root, plan, &st);
    ASSERT_NE(r, nullptr) << st;
    size_t depth = 0;
    // This counts values that have a child: r plus levels 1 to 99999, which is 100000. Level
    // 100000 has no nested value and stops the loop.
    for (const quorvel_plan_value* v = r; quorvel_plan_value_count(v); v = quorvel_plan_value_at(v, 0)) depth++;
    EXPECT_EQ(depth, size_t(kDepth));
    // Writing the result and rebuilding a document from it must also handle the full depth.
    char* text = quorvel_plan_serialize(plan, r, &st);
    ASSERT_NE(text, nullptr) << st;
    quorvel_free_string(text);
    quorvel_document* rebuilt = quorvel_document_from_plan_result(plan, r, &st);
    ASSERT_NE(rebuilt, nullptr) << st;
    quorvel_document_free(rebuilt);
    quorvel_plan_result_free(r);
    quorvel_plan_free(plan);
    quorvel_document_free(doc);
}

}  // namespace

namespace {

// Every answer of a value and its subtree, one line per value.
void describe(const quorvel_plan_value* v, int depth, std::string* out) {
    // Prints each answer a value gives: indent by depth, kind, name or "-", text or "-", position,
    // order index and node kind. Values with no name or text then still compare line by line.
    const char* name = quorvel_plan_value_name(v);
    const char* text = quorvel_plan_value_string(v);
    *out += std::string(depth, ' ') + std::to_string(quorvel_plan_value_kind(v)) + " " + (name ? name : "-") + " " +
            (text ? text : "-") + " @" + std::to_string(quorvel_plan_value_position(v)) + " #" +
            std::to_string(quorvel_plan_value_order_index(v)) + " k" +
            std::to_string(quorvel_plan_value_node_kind(v));
    // The snapshot writes names and values into the two buffers and gives each one's offset in
    // name_at and value_at.
    if (size_t n = quorvel_plan_value_attribute_count(v)) {
        char names[512], values[512];
        size_t name_at[16], value_at[16];
        // Only up to 15 attributes are read, to fit the 16 offset slots. Otherwise a fixed marker
        // keeps the line the same on both sides of a comparison.
        if (n < 16 && quorvel_plan_value_attributes_snapshot(v, names, sizeof names, name_at, values, sizeof values,
                                                              value_at) == 0) {
            for (size_t i = 0; i < n; i++) *out += std::string(" ") + (names + name_at[i]) + "=" + (values + value_at[i]);
        } else {
            *out += " <attributes not read>";
        }
    }
    *out += "\n";
    for (size_t i = 0; i < quorvel_plan_value_count(v); i++) describe(quorvel_plan_value_at(v, i), depth + 1, out);
}

// Like walk_to_xml, but gives the status line and the full value tree, so position and order-index
// differences also show.
std::string describe_walk(plan_builder& b, const std::string& xml) {
    quorvel_plan* plan = b.build();
    if (!plan) return "<no plan>";
    int st = 0;
    quorvel_plan_value* r = quorvel_plan_materialize(xml.data(), xml.size(), plan, &st);
    std::string out = "status " + std::to_string(st) + "\n";
    if (r) describe(r, 0, &out);
    quorvel_plan_result_free(r);
    quorvel_plan_free(plan);
    return out;
}

}  // namespace

// An entry with one row reads its element's children as the row goes; with
// a second row that never matches, the children are matched in one pass,
// and with a second row of the same local name, row by row. All must give
// the same values, in the same order, at the same positions.
TEST(PlanWalk, OneRowEntriesAnswerAsEntriesWithMoreRows) {
    // The document mixes text, a comment, an a nested in an a, a processing instruction, CDATA and
    // an empty a, so each shape meets every kind of child.
    const char* xml =
        "<x>t<!--c--><a n='1'>1<a n='2'>2</a><?p?><b/></a>u<b>3</b><a n='3'><![CDATA[4]]></a><a/></x>";
    struct shape {
        const char* what;
        uint8_t kind;
    };
    const shape shapes[] = {
        {"a self-nesting element row", 3}, {"a leaf row", 1}, {"a list row", 2},
        {"an element-text row", 6},        {"a raw-XML row", 4},
    };
    for (const shape& s : shapes) {
        std::string got[3];
        for (int extra = 0; extra < 3; extra++) {
            plan_builder b;
            b.element("r");
            // Element row 0 is the nesting target, so the kind-3 shape nests into itself.
            b.child(0, "a", s.kind, 0, 0);
            // A row that never matches keeps names distinct and sends the entry to the one pass.
            // zz:a shares the local name a and sends it row by row.
            if (extra == 1) b.child(0, "never", 1);
            if (extra == 2) b.child(0, "zz:a", 1);
            got[extra] = describe_walk(b, xml);
        }
        EXPECT_EQ(got[0], got[1]) << s.what;
        EXPECT_EQ(got[0], got[2]) << s.what;
        // Requires some value named a, so three empty but equal outputs cannot pass.
        EXPECT_NE(got[0].find(" a "), std::string::npos) << s.what << " matched nothing:\n" << got[0];
    }
}

// Generated plans and documents, walked as they are and with every element
// row given one more row (last, so no row index moves) that shares a local
// name with one of its rows and never matches: that sends each entry to the
// row-by-row passes, so whatever the one pass makes is checked against
// them, status included. Every other plan has its rows mostly made the
// usual kind (distinct names, any namespace, no predicate), which the one
// pass takes most of.
TEST(PlanWalk, GeneratedPlansAnswerAsRowByRow) {
    // A fixed seed makes all 3000 rounds repeat exactly. A failure message names the round and the
    // document.
    std::mt19937 rng(1211);
    plangen::chooser choose = plangen::seeded(rng);
    const char* const distinct[] = {"a", "b", "c", "item", "p:a", "q:b"};
    size_t compared = 0;
    for (int round = 0; round < 3000; round++) {
        plangen::spec_holder holder;
        plangen::make_spec(choose, &holder);
        if (round % 2) {
            for (auto& rows : holder.children) {
                for (size_t i = 0; i < rows.size(); i++) {
                    quorvel_plan_child_row& row = rows[i];
                    // Only the first six rows can take a name from the distinct table, one name
                    // per index, so they never share a name with each other.
                    if (i < 6 && choose(4)) row.name = distinct[i];
                    if (choose(3)) {
                        // ns_mode 2 with no prefix and no predicates is the plain row shape.
                        row.ns_mode = 2;
                        row.prefix = nullptr;
                        row.predicate_count = 0;
                        row.predicates = nullptr;
                    }
                }
            }
        }
        const std::string xml = plangen::make_document(choose);
        std::string got[2];
        // Rows keep raw pointers into these strings. The reserve keeps earlier strings in place as
        // long as no more than elements.size() names are pushed.
        std::vector<std::string> names;
        names.reserve(holder.elements.size());
        for (int by_rows = 0; by_rows < 2; by_rows++) {
            if (by_rows) {
                for (auto& rows : holder.children) {
                    const char* local = nullptr;
                    for (const quorvel_plan_child_row& row : rows) {
                        // The never-matching row copies the local name of the first named row that
                        // is not kind 5 or 7. For example, "p:a" gives "zzq:a".
                        if (row.name && *row.name && row.kind != 5 && row.kind != 7) {
                            const char* colon = std::strchr(row.name, ':');
                            local = colon ? colon + 1 : row.name;
                            break;
                        }
                    }
                    if (!local) continue;
                    names.push_back(std::string("zzq:") + local);
                    quorvel_plan_child_row never{};
                    never.name = names.back().c_str();
                    never.kind = 1;
                    never.ns_mode = 2;
                    // The row is appended last, so no existing row index changes between the two
                    // walks.
                    rows.push_back(never);
                }
            }
            int st = 0;
            // holder is reused, so the by_rows walk builds from the same spec plus the appended
            // rows.
            quorvel_plan* plan = quorvel_plan_build(holder.finish(), &st);
            if (!plan) {
                // If both plans fail to build, they compare equal as "<no plan>".
                got[by_rows] = "<no plan>";
                continue;
            }
            quorvel_plan_value* r = quorvel_plan_materialize(xml.data(), xml.size(), plan, &st);
            got[by_rows] = "status " + std::to_string(st) + "\n";
            if (r) describe(r, 0, &got[by_rows]);
            quorvel_plan_result_free(r);
            quorvel_plan_free(plan);
        }
        ASSERT_EQ(got[0], got[1]) << "round " << round << ", document " << xml;
        // A round counts only if its output has more than the status line, that is, the walk
        // produced values.
        if (got[0].find('\n') + 1 < got[0].size()) compared++;
    }
    // Requires over a third of the rounds to produce values, so the comparison is not made mostly
    // on empty output.
    EXPECT_GT(compared, 1000u);
}

// Bare text leaves keep the row that made them, as every other walked value
// does, so writers decide text or element by the right row.
TEST(PlanWalk, TextRowLeavesCarryTheirRow) {
    plan_builder b;
    b.element("r", QUORVEL_PLAN_TEXT_ROWS);
    b.child(0, "a", 1);
    // Row 0 is the a leaf and row 1 is the kind-5 text row, giving the indices checked below.
    b.child(0, "t", 5);
    quorvel_plan* plan = b.build();
    ASSERT_NE(plan, nullptr);
    const std::string xml = "<x>one<a>1</a>two</x>";
    int st = 0;
    quorvel_plan_value* r = quorvel_plan_materialize(xml.data(), xml.size(), plan, &st);
    ASSERT_NE(r, nullptr) << st;
    // The root holds the a leaf and the list of text pieces "one" and "two".
    ASSERT_EQ(quorvel_plan_value_count(r), 2u);
    const quorvel_plan_value* list = quorvel_plan_value_at(r, 1);
    ASSERT_EQ(quorvel_plan_value_count(list), 2u);
    for (size_t i = 0; i < 2; i++) {
        const quorvel_plan_value* leaf = quorvel_plan_value_at(list, i);
        EXPECT_EQ(plan_value_element_row(leaf), 0u);
        // Each text leaf records element row 0 and child row 1, the row that made it.
        EXPECT_EQ(plan_value_child_row(leaf), 1);
    }
    // The writer puts the text pieces back around a by position.
    EXPECT_EQ(take(quorvel_plan_serialize(plan, r, &st)), "<r>one<a>1</a>two</r>");
    quorvel_plan_result_free(r);
    quorvel_plan_free(plan);
}

// Rows that name distinct children are matched in one pass over the
// children, and a nested row whose element row has no rows of its own is
// built without a frame. A row that shares a local name with another (here
// one that never matches, last, so no row index moves) sends the entry
// back to the row-by-row passes, and a row that never matches gives the
// nested entry a frame: every answer must stay the same. The first
// document gives its rows out of order (a value made before the child
// that undoes the one pass), the second in row order, so its values are
// made as the children come; the third binds nothing above the children,
// some of which declare a namespace or are in one themselves.
TEST(PlanWalk, OnePassMatchingAnswersAsRowByRow) {
    const char* const documents[] = {
        "<x xmlns:p='urn:p'><b>2</b><a k='1'>1</a>t<c vip='y' xmlns:q='urn:q'>Ann<i/>Lee</c><d>x</d>"
        "<p:e k='2'>3</p:e><e/><d>y</d><c vip='n'/><a k='3'><![CDATA[4]]></a><b>5</b></x>",
        "<x xmlns:p='urn:p'><a k='1'>1</a>t<a k='3'><![CDATA[4]]></a><b>2</b><z/><b>5</b>"
        "<c vip='y' xmlns:q='urn:q'>Ann<i/>Lee</c><c vip='n'/><p:e k='2'>3</p:e><e/><d>x</d><d>y</d></x>",
        "<x><a k='1'>1</a><b>2</b><c vip='y'>Ann<i/>Lee</c><c vip='d' xmlns='urn:d'>D</c><c vip='q' xmlns:q='urn:q'>Q</c>"
        "<p:c xmlns:p='urn:p' vip='p'>P</p:c><c vip='n'/><d>x</d></x>",
        // A list longer than the room its value is made with.
        "<x><a k='1'>1</a><a>2</a><a k='1'>3</a><a>4</a><a k='1'>5</a><a>6</a><a k='1'>7</a><a>8</a><a>9</a>"
        "<b>2</b><c vip='y'>Ann<i/>Lee</c><d>x</d></x>",
    };
    // Variant 2 also makes the kind-5 row active, CDATA included.
    for (int combination = 0; combination < 12; combination++) {
        // Three variants on each of the four documents: 0 adds nothing, 1 adds a predicate on the
        // a list, and 2 switches on the kind-5 text rows, CDATA included.
        const int predicate = combination % 3;
        const char* xml = documents[combination / 3];
        std::string got[2][2];
        uint16_t flags = QUORVEL_PLAN_OWN_TEXT;
        if (predicate == 2) flags |= QUORVEL_PLAN_TEXT_ROWS | QUORVEL_PLAN_TEXT_CDATA;
        for (int by_rows = 0; by_rows < 2; by_rows++) {
            // framed adds a never-matching row to element row 1, so the nested c entry gets a
            // frame. Without it, row 1 has only its attribute row.
            for (int framed = 0; framed < 2; framed++) {
                plan_builder b;
                b.element("r", flags);
                b.element("c", QUORVEL_PLAN_OWN_TEXT);
                b.attr(1, "vip");
                if (framed) b.child(1, "never", 1);
                auto& a = b.child(0, "a", 2);
                if (predicate == 1) b.predicate(a, "k", "1");
                // The b leaf carries tag 1, so its values are typed, which the one pass must
                // handle as well.
                b.child(0, "b", 1, 1);
                b.child(0, "c", 3, 0, 1);
                b.child(0, "p:e", 1);
                b.child(0, "d", 6);
                b.child(0, "t", 5);
                // zz:d shares d's local name and sends the entry row by row, added last as in the
                // generated test.
                if (by_rows) b.child(0, "zz:d", 1);
                got[by_rows][framed] = describe_walk(b, xml);
            }
        }
        // All four ways of walking, one pass or row by row and with or without a frame, must match
        // the first exactly.
        EXPECT_EQ(got[0][0], got[1][0]) << "combination " << combination;
        EXPECT_EQ(got[0][0], got[0][1]) << "combination " << combination;
        EXPECT_EQ(got[0][0], got[1][1]) << "combination " << combination;
        // These checks require the nested c's vip attribute and its own text after the i child to
        // reach the output, so agreement on missing content cannot pass.
        EXPECT_NE(got[0][0].find(" vip=y"), std::string::npos) << got[0][0];
        EXPECT_NE(got[0][0].find(" Lee "), std::string::npos) << got[0][0];
    }
}
