// FLWOR expressions that XPath's for and let cannot express (two clauses,
// order by, group by), nested in other expressions, are each replaced by a
// call of a query of their own. The replacements keep every answer, and a
// chain of them nested in each other's bindings, or a long row of them side
// by side, is rewritten in work proportional to the query's length.
#include <gtest/gtest.h>

#include <string>

#include "quorvel.h"
#include "xquery/xquery.h"
#include "xquery/xquery_test_support.h"

namespace {

using xquery_test::run;

// n FLWOR expressions, each with a for and a let clause, each nested in the
// last one's let binding.
std::string chain(size_t n) {
    std::string text;
    for (size_t i = 0; i < n; i++) text += "for $a" + std::to_string(i) + " in (1, 2) let $b" + std::to_string(i) + " := ";
    text += "0";
    for (size_t i = n; i-- > 0;) text += " return count($b" + std::to_string(i) + ")";
    return text;
}

// n two-clause FLWOR expressions side by side in one sequence.
std::string row(size_t n) {
    std::string text = "sum((";
    for (size_t i = 0; i < n; i++) text += std::string(i ? ", " : "") + "let $a:=1 let $b:=$a return $b";
    return text + "))";
}

TEST(XqueryNestedFlwor, ReplacedExpressionsKeepTheirAnswers) {
    struct query_case {
        std::string query;
        const char* expected;
    };
    const query_case rows[] = {
        {"for $a in (1, 2) let $b := for $c in (3, 4) let $d := $c * $a return $d return sum($b)", "7 14"},
        {"string-join(for $x in (3, 1, 2) order by $x return string($x), ',')", "1,2,3"},
        {"(for $x in (2, 1) order by $x return $x, for $y in (4, 3) order by $y return $y)", "1 2 3 4"},
        {"let $s := 'for $a in' return (for $x in (2, 1) order by $x return concat($s, $x))", "for $a in1 for $a in2"},
        {"<r>{for $x in (2, 1) let $y := $x order by $y return $y}</r>", "<r>1 2</r>"},
        {"for $a in (1, 2) let $b := (for $c in (1, 2, 3) group by $k := $c mod 2 order by $k return count($c)) "
         "return sum($b) + $a",
         "4 5"},
        {"for $a in (1, 2) let $b := (for $c in (5, 6) let $d := (for $e in (1, $c) let $f := $e order by $f "
         "descending return $f) return $d[1]) return sum($b) * $a",
         "11 22"},
        {chain(3), "2 2"},
        {chain(12), "2 2"},
        {row(300), "300"},
    };
    for (const query_case& r : rows) {
        SCOPED_TRACE(r.query.substr(0, 200));
        EXPECT_EQ(run(r.query), r.expected);
    }
}

struct parse_cost {
    uint64_t rewritten = 0, scanned = 0;
    bool parsed = false;
};

parse_cost parse(const std::string& text) {
    parse_cost cost;
    uint64_t rewritten = xq_rewrite_counter(), scanned = xq_scan_counter();
    quorvel_xquery* q = quorvel_xquery_parse(text.data(), text.size());
    cost.rewritten = xq_rewrite_counter() - rewritten;
    cost.scanned = xq_scan_counter() - scanned;
    cost.parsed = q != nullptr;
    quorvel_xquery_free(q);
    return cost;
}

// Twice as many nested or side-by-side expressions cost about twice the
// work (a text rebuilt after each replacement made it grow with the square).
TEST(XqueryNestedFlwor, RewriteWorkGrowsWithTheQuery) {
    for (bool nested : {true, false}) {
        SCOPED_TRACE(nested ? "chain" : "row");
        parse_cost small = parse(nested ? chain(2000) : row(2000));
        parse_cost large = parse(nested ? chain(4000) : row(4000));
        ASSERT_TRUE(small.parsed && large.parsed) << quorvel_last_error();
        EXPECT_GT(small.rewritten, 0u);
        EXPECT_LE(large.rewritten, small.rewritten * 21 / 10) << small.rewritten << " then " << large.rewritten;
        EXPECT_LE(large.scanned, small.scanned * 21 / 10) << small.scanned << " then " << large.scanned;
    }
}

// Past the number of nested expressions one parse may try, a chain is
// refused with the same message however long it is.
TEST(XqueryNestedFlwor, ChainPastTheLimitIsRefused) {
    for (size_t n : {21000u, 30000u}) {
        std::string text = chain(n);
        quorvel_xquery* q = quorvel_xquery_parse(text.data(), text.size());
        EXPECT_EQ(q, nullptr);
        EXPECT_STREQ(quorvel_last_error(), "XQuery: the query nests FLWOR expressions too deeply or too often to be parsed");
        quorvel_xquery_free(q);
    }
}

}  // namespace
