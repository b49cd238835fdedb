// Equality joins in a where clause (for $a in ..., $b in ... where A = B)
// run on a table of the inner sequence's keys. Every row is run twice: as
// written, and with the condition behind "true() and" and every join table
// off, so the plain loop over every pair answers. Both must give the same
// items in the same order; the rows with an expected text pin the answer
// itself too.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "xpath/xpath.h"
#include "xquery_test_support.h"

namespace {

using xquery_test::run;

// The answer of the plain loop: every table off, so each comparison runs
// for every pair.
std::string run_loop(const std::string& query, const char* document) {
    xpath_join_tables_off(true);
    std::string out = run(query, document);
    xpath_join_tables_off(false);
    return out;
}

constexpr const char* kJoinDocument =
    "<r><a k='1'/><a k='01'/><a k='x'/><a k='NaN'/><a k=''/><a/><a k='P1Y'/><a k='10:00:00Z'/><a k='x'/>"
    "<b k='1' n='b1'/><b k='1.0' n='b2'/><b k='x' n='b3'/><b k='NaN' n='b4'/><b k='' n='b5'/>"
    "<b k='P12M' n='b6'/><b k='11:00:00+01:00' n='b7'/><b k='x' n='b8'/><b n='b9'/></r>";

struct join_row {
    const char* clauses;  // for clauses up to "where"
    const char* condition;
    const char* rest;        // what follows the where clause
    const char* expected;    // NULL: only compared with the loop's answer
};

std::string query(const join_row& r, bool as_loop) {
    return std::string(r.clauses) + " where " + (as_loop ? "true() and (" : "") + r.condition + (as_loop ? ")" : "") +
           " " + r.rest;
}

constexpr const char* kPair = "return concat(count($a/preceding-sibling::a), ':', $b/@n)";

TEST(XqueryJoin, TableAnswersAsTheLoopDoes) {
    const join_row rows[] = {
        // Node values against node values compare as strings: "1" is not
        // "01" nor "1.0"; the empty value meets the empty value.
        {"for $a in //a, $b in //b", "$a/@k = $b/@k", kPair, "0:b1 2:b3 2:b8 3:b4 4:b5 8:b3 8:b8"},
        {"for $a in //a, $b in //b", "$b/@k = $a/@k", kPair, "0:b1 2:b3 2:b8 3:b4 4:b5 8:b3 8:b8"},
        // Numbers: 1, 01 and 1.0 meet; NaN meets nothing, not even NaN.
        {"for $a in //a, $b in //b", "number($a/@k) = number($b/@k)", kPair, "0:b1 0:b2 1:b1 1:b2"},
        // A node value against a number is cast to a number (the loop):
        // one that is no number ("x", "", "P1Y") fails, FORG0001.
        {"for $a in //a[not(@k = ('x', '', 'P1Y', '10:00:00Z'))], $b in //b", "$a/@k = number($b/@k)", kPair,
         "0:b1 0:b2 1:b1 1:b2"},
        {"for $a in //a, $b in //b[not(@k = ('x', '', 'P12M', '11:00:00+01:00'))]", "number($a/@k) = $b/@k", kPair,
         "0:b1 0:b2 1:b1 1:b2"},
        {"for $a in //a, $b in //b", "$a/@k = number($b/@k)", kPair, "ERROR"},
        {"for $a in //a, $b in //b", "number($a/@k) = $b/@k", kPair, "ERROR"},
        {"for $a in (1, 2), $b in //b", "$a = $b/@k", "return $b/@n", "ERROR"},
        // Two strings shaped like durations or times compare by value.
        {"for $a in //a, $b in //b", "string($a/@k) = string($b/@k)", kPair, nullptr},
        {"for $a in //a, $b in //b", "string($a/@k) = $b/@k", kPair, nullptr},
        {"for $a in //a, $b in //b", "$a/@k = string($b/@k)", kPair, nullptr},
        // Several keys on either side; a pair is kept once.
        {"for $a in //a, $b in //b", "($a/@k, 'x') = $b/@k", kPair, nullptr},
        {"for $a in //a, $b in //b", "($a/@k, $a/@k) = ($b/@k, $b/@k, $b/@n)", kPair, nullptr},
        {"for $a in //a, $b in //b", "$a/@k = ($b/@n, $b/@k)", kPair, nullptr},
        // An empty side meets nothing.
        {"for $a in //a, $b in //b", "$a/@none = $b/@k", kPair, ""},
        {"for $a in //a, $b in //b", "$a/@k = $b/@none", kPair, ""},
        // More conjuncts, a third clause, and ordering after the join.
        {"for $x in (1, 2), $a in //a, $b in //b", "$a/@k = $b/@k and $x = 2 and $b/@n != 'b3'",
         "return concat($x, count($a/preceding-sibling::a), $b/@n)", "20b1 22b8 23b4 24b5 28b8"},
        {"for $a in //a, $b in //b", "$a/@k = $b/@k",
         "order by string($b/@n) descending return $b/@n || count($a/preceding-sibling::a)",
         "b82 b88 b54 b43 b32 b38 b10"},
        // Atomic sequences: integers, decimals and doubles by value, -0
        // with 0, NaN with nothing; integers past 2^53 exactly.
        {"for $a in (1, 2.0, 1e0, -0.0, 0, xs:double('NaN')), $b in (1.0, 0, 2, xs:double('NaN'))", "$a = $b",
         "return $a || '~' || $b", nullptr},
        {"for $a in (9007199254740993, 9007199254740992), $b in (9007199254740992, 9007199254740993, 9.007199254740992e15)",
         "$a = $b", "return $a || '~' || $b", nullptr},
        // Strings against node values, and mixed inner keys (the loop).
        {"for $a in ('1', 'x', '', '1.0'), $b in //b", "$a = $b/@k", "return $a || '~' || $b/@n", "1~b1 x~b3 x~b8 ~b5 1.0~b2"},
        {"for $a in //a, $b in (1, '1', 'x', //b/@k)", "$a/@k = $b", "return count($a/preceding-sibling::a) || '~' || $b",
         nullptr},
        {"for $a in (1, 'x', true()), $b in (1, 'x', true(), 'true')", "$a = $b", "return $a || '~' || $b", nullptr},
        // Floats round to single precision before they compare.
        {"for $a in (xs:float('0.1'), 0.1), $b in (0.1, xs:float('0.1'))", "$a = $b", "return $a || '~' || $b", nullptr},
        // An inner sequence that reads the outer variable is not a join.
        {"for $a in //a, $b in $a/following-sibling::b", "$a/@k = $b/@k", kPair, "0:b1 2:b3 2:b8 3:b4 4:b5 8:b3 8:b8"},
        // A failing comparison fails the query either way.
        {"for $a in //a, $b in //b", "$a/@k = xs:date($b/@k)", kPair, "ERROR"},
        // No inner items: nothing, and no error from the outer side.
        {"for $a in //a, $b in //nothing", "$a/@k = $b/@k", kPair, ""},
    };
    for (const join_row& r : rows) {
        std::string joined = query(r, false);
        SCOPED_TRACE(joined);
        std::string got = run(joined, kJoinDocument);
        EXPECT_EQ(got, run_loop(query(r, true), kJoinDocument));
        if (r.expected) {
            EXPECT_EQ(got, r.expected);
        }
    }
}

// Join sides written $v/@name are read straight from the element $v
// holds; where the whole condition is such a comparison the table's match
// is the answer. Every other shape of a side or an item (an attribute in a
// namespace, an item that is not an element, a variable holding several
// elements or an atomic value, a missing attribute, a value with entity
// references or white space) must answer as the plain loop does.
TEST(XqueryJoin, AttributeKeysAnswerAsTheLoopDoes) {
    constexpr const char* kDocument =
        "<r xmlns:p='urn:p'><a k='1' id='a1'/><a k='x&amp;y' id='a2'/><a p:k='1' id='a3'/><a k=' 1' id='a4'/>"
        "<a id='a5'/><a k='' id='a6'/><a k='2' id='a7'/>"
        "<b k='1' n='b1'/><b p:k='1' n='b2'/><b k='x&amp;y' n='b3'/><b k='' n='b4'/><b k=' 1' n='b5'/>"
        "<b n='b6'/><b k='1' n='b7'><a k='1' id='a8'/></b>t<b k='2' n='b8' p:n='q'/></r>";
    constexpr const char* kIds = "return $a/@id || '~' || $b/@n";
    const join_row rows[] = {
        {"for $a in //a, $b in //b", "$a/@k = $b/@k", kIds, "a1~b1 a1~b7 a2~b3 a4~b5 a6~b4 a7~b8 a8~b1 a8~b7"},
        {"for $a in //a, $b in //b", "$b/@k = $a/@k", kIds, "a1~b1 a1~b7 a2~b3 a4~b5 a6~b4 a7~b8 a8~b1 a8~b7"},
        // A namespaced attribute is not @k; p:k is matched by its own name.
        {"declare namespace p = 'urn:p'; for $a in //a, $b in //b", "$a/@p:k = $b/@p:k", kIds, "a3~b2"},
        {"declare namespace p = 'urn:p'; for $a in //a, $b in //b", "$a/@p:k = $b/@k", kIds, "a3~b1 a3~b7"},
        // Other variables between the two, and a clause variable read by
        // the return only.
        {"for $a in //a, $x in (1, 2), $b in //b", "$a/@k = $b/@k", "return $x || $a/@id || $b/@n",
         "1a1b1 1a1b7 2a1b1 2a1b7 1a2b3 2a2b3 1a4b5 2a4b5 1a6b4 2a6b4 1a7b8 2a7b8 1a8b1 1a8b7 2a8b1 2a8b7"},
        // Inner items that are not elements (attributes, text) are tested
        // by the condition; elements of other names take part alike.
        {"for $a in //a, $b in (//b, //@n, //text(), //a)", "$a/@k = $b/@k", "return $a/@id || '~' || name($b)",
         nullptr},
        // The outer variable holds several elements, an attribute, or an
        // atomic value.
        {"for $x in (1, 2) let $as := //a[normalize-space(@k) = string($x)] for $b in //b", "$as/@k = $b/@k",
         "return $x || $b/@n", "1b1 1b5 1b7 2b8"},
        // (@k = 1 casts "x&y" to a number: FORG0001.)
        {"for $x in (1, 2) let $as := //a[@k = $x] for $b in //b", "$as/@k = $b/@k", "return $x || $b/@n", "ERROR"},
        {"for $a in //a/@k, $b in //b", "$a/@k = $b/@k", kIds, ""},
        {"for $a in ('1', 'x'), $b in //b", "$a/@k = $b/@k", kIds, nullptr},
        // More conjuncts still decide each pair.
        {"for $a in //a, $b in //b", "$a/@k = $b/@k and $b/@n != 'b7'", kIds, "a1~b1 a2~b3 a4~b5 a6~b4 a7~b8 a8~b1"},
        // A join nested in another expression, and ordering after it.
        {"count(for $a in //a, $b in //b", "$a/@k = $b/@k", "return 1)", "8"},
        {"for $a in //a, $b in //b", "$a/@k = $b/@k", "order by string($b/@n) descending, string($a/@id) return $b/@n || $a/@id",
         "b8a7 b7a1 b7a8 b5a4 b4a6 b3a2 b1a1 b1a8"},
    };
    for (const join_row& r : rows) {
        std::string joined = query(r, false);
        SCOPED_TRACE(joined);
        std::string got = run(joined, kDocument);
        EXPECT_EQ(got, run_loop(query(r, true), kDocument));
        if (r.expected) {
            EXPECT_EQ(got, r.expected);
        }
    }
}

// A join whose whole condition compares two $v/@name keys evaluates
// neither side nor the condition per tuple: its work is the return's, one
// evaluation per tuple, however many elements each side has. A condition
// with more to it is still evaluated for each pair the table picks.
TEST(XqueryJoin, AttributeKeyJoinEvaluatesOnlyTheReturn) {
    auto document = [](size_t n) {
        std::string d = "<r>";
        for (size_t i = 0; i < n; i++) d += "<a k='" + std::to_string(i * 7 % n) + "'/>";
        for (size_t i = 0; i < n; i++) d += "<b k='" + std::to_string(i * 3 % n) + "' n='" + std::to_string(i) + "'/>";
        return d + "</r>";
    };
    struct cost_row {
        const char* query;
        size_t per_tuple_at_least;  // evaluations per tuple the old way took
        bool only_return;
    };
    const cost_row rows[] = {
        {"for $a in /r/a, $b in /r/b where $a/@k = $b/@k return $b", 1, true},
        {"for $b in /r/b, $a in /r/a where $b/@k = $a/@k return $a", 1, true},
        {"for $a in /r/a, $b in /r/b where $a/@k = $b/@k and $b/@n != '' return $b", 3, false},
    };
    for (const cost_row& row : rows) {
        SCOPED_TRACE(row.query);
        for (size_t n : {300, 900}) {
            std::string d = document(n);
            uint64_t before = xpath_evaluation_counter();
            std::string answer = run(row.query, d.c_str());
            uint64_t work = xpath_evaluation_counter() - before;
            EXPECT_EQ(std::count(answer.begin(), answer.end(), '<'), static_cast<std::ptrdiff_t>(n));
            if (row.only_return) {
                EXPECT_LE(work, n + 20) << n << " tuples";
            } else {
                EXPECT_GE(work, n * row.per_tuple_at_least) << n << " tuples";
            }
        }
    }
}

// Joins written as a predicate (//b[@k = $a/@k]): the key is read once per
// search and looked up, through the document's element index once a few
// searches have run, instead of compared at every node. Each row runs with
// the bytecode machine, which does the lookup, and without it, where the
// tree-walker compares at every node; both must agree. Two rounds over the
// a elements make enough searches for the index to answer the later ones.
TEST(XqueryJoin, PredicateLookupAnswersAsTheLoopDoes) {
    struct row {
        const char* query;
        const char* expected;  // NULL: only compared with the loop's answer
    };
    const row rows[] = {
        // Node values compare as strings: "1" is not "01", "P1Y" is not
        // "P12M"; the empty value meets the empty value.
        {"for $round in 1 to 2, $a in //a return string-join(//b[@k = $a/@k]/@n, ',')",
         "b1  b3,b8 b4 b5    b3,b8 b1  b3,b8 b4 b5    b3,b8"},
        {"for $round in 1 to 2, $a in //a return string-join(//b[$a/@k = @k]/@n, ',')",
         "b1  b3,b8 b4 b5    b3,b8 b1  b3,b8 b4 b5    b3,b8"},
        // The search as a for clause, and as a let clause.
        {"for $round in 1 to 2, $a in //a, $b in //b[@k = $a/@k] return $b/@n || count($a/preceding-sibling::a)",
         nullptr},
        {"for $round in 1 to 2, $a in //a let $m := //b[@k = $a/@k] return count($m)", nullptr},
        // Positions after the lookup, and a second condition.
        {"for $round in 1 to 2, $a in //a return string(//b[@k = $a/@k][2]/@n)", nullptr},
        {"for $round in 1 to 2, $a in //a return string-join(//b[@k = $a/@k][@n != 'b3']/@n, ',')", nullptr},
        // Atomic keys from a variable: strings as strings, numbers by value
        // (the loop), a string shaped like a time through the loop; a
        // number beside a key that is no number fails (FORG0001).
        {"for $round in 1 to 3, $s in ('1', 'x', '', 'P12M', '11:00:00+01:00', '01', 'NaN') "
         "return string-join(//b[@k = $s]/@n, ',')",
         "b1 b3,b8 b5 b6 b7  b4 b1 b3,b8 b5 b6 b7  b4 b1 b3,b8 b5 b6 b7  b4"},
        {"for $round in 1 to 3, $s in (1, 1.0, xs:double('NaN'), 1e0, 2) "
         "return string-join(//b[not(@k = ('x', '', 'P12M', '11:00:00+01:00'))][@k = $s]/@n, ',')",
         "b1,b2 b1,b2  b1,b2  b1,b2 b1,b2  b1,b2  b1,b2 b1,b2  b1,b2 "},
        {"for $round in 1 to 3, $s in ('1', 1) return string-join(//b[@k = $s]/@n, ',')", "ERROR"},
        // Element values as keys; several keys or none (the loop).
        {"for $round in 1 to 3, $e in //c return string-join(//b[@k = $e]/@n, ',')", nullptr},
        {"for $round in 1 to 3, $e in //c return string-join(//b[@k = $e/text()]/@n, ',')", nullptr},
        {"for $round in 1 to 9 return string-join(//b[@k = $round/../a/@k]/@n, ',')", nullptr},
        {"for $round in 1 to 9, $r in /r return count(//b[@k = $r/a/@k])", nullptr},
        {"for $round in 1 to 9, $r in /r return count(//b[@k = $r/@none])", "0 0 0 0 0 0 0 0 0"},
        // Keys read from values that are not nodes: a step from them is a
        // type error (XPTY0019).
        {"for $round in 1 to 9, $a in (1, 2) return //b[@k = $a/@k]", "ERROR"},
        {"for $round in 1 to 9, $a in (map{}, [1], xs:date('2000-01-01')) return //b[@k = $a/@k]", nullptr},
    };
    const char* document =
        "<r><a k='1'/><a k='01'/><a k='x'/><a k='NaN'/><a k=''/><a/><a k='P1Y'/><a k='10:00:00Z'/><a k='x'/>"
        "<b k='1' n='b1'/><b k='1.0' n='b2'/><b k='x' n='b3'/><b k='NaN' n='b4'/><b k='' n='b5'/>"
        "<b k='P12M' n='b6'/><b k='11:00:00+01:00' n='b7'/><b k='x' n='b8'/><b n='b9'/>"
        "<c>x</c><c>1<d/></c><c>P12M</c><c/></r>";
    for (const row& r : rows) {
        SCOPED_TRACE(r.query);
        std::string got = run(r.query, document);
        xpath_vm_set_enabled(0);
        std::string loop = run(r.query, document);
        xpath_vm_set_enabled(1);
        EXPECT_EQ(got, loop);
        if (r.expected) {
            EXPECT_EQ(got, r.expected);
        }
    }
}

// The join in other places: a nested FLWOR (in a function argument, in a
// let clause, in the return clause), a path predicate on a path that is not
// a descendant search, a for clause over its own key. Each row runs as
// written and with the condition behind "true() and" and the join tables
// off, as the plain loop; the answers must agree, item for item and in
// order.
TEST(XqueryJoin, NestedAndPredicateJoinsAnswerAsTheLoopDoes) {
    const char* forms[] = {
        "string-join(for $a in //a, $b in /r/b where {C} return concat(count($a/preceding-sibling::a), ':', $b/@n), ' ')",
        "for $a in //a let $m := (for $b in /r/b where {C} return $b/@n) return string-join($m, ',')",
        "for $a in //a return count(for $b in /r/b where {C} return $b)",
        "for $a in //a, $b in (for $x in /r/b where {X} return $x) return $b/@n || count($a/preceding-sibling::a)",
        "for $a in //a return string-join(/r/b[{P}]/@n, ',')",
        "for $a in //a, $b in /r/b[{P}] return $b/@n || count($a/preceding-sibling::a)",
        "for $a in //a let $m := /r/b[{P}] return count($m)",
        "sum(for $a in //a return count(/r/*[{P}]))",
    };
    // Each condition as it reads with $b, with $x and as a predicate
    // (the inner item as the context item).
    struct condition {
        const char* with_b;
        const char* predicate;
    };
    const condition conditions[] = {
        {"$a/@k = $b/@k", "@k = $a/@k"},
        {"$b/@k = $a/@k", "$a/@k = @k"},
        // Numbers against node values compare as numbers: 1 meets 1.0.
        {"number($a/@k) = $b/@k", "@k = number($a/@k)"},
        {"1 = $b/@k", "@k = 1"},
        {"1.0e0 = $b/@k", "@k = 1.0e0"},
        {"xs:float(1) = $b/@k", "@k = xs:float(1)"},
        {"xs:integer(9007199254740993) = $b/@k", "@k = xs:integer(9007199254740993)"},
        // Untyped and string values compare as strings.
        {"xs:untypedAtomic($a/@k) = $b/@k", "@k = xs:untypedAtomic($a/@k)"},
        {"string($a/@k) = $b/@k", "@k = string($a/@k)"},
        {"$a = $b/@k", "@k = $a"},
        // Several values, none, and values without a key.
        {"($a/@k, 'x') = $b/@k", "@k = ($a/@k, 'x')"},
        {"$a/@none = $b/@k", "@k = $a/@none"},
        {"$a/@k = $b/@none", "@none = $a/@k"},
        {"$a/@k = ($b/@k, $b/@n)", "(@k, @n) = $a/@k"},
        // Values a table does not file: dates, booleans.
        {"xs:date('2000-01-01') = $b/@k", "@k = xs:date('2000-01-01')"},
        {"true() = $b/@k", "@k = true()"},
        // A further condition after the join.
        {"$a/@k = $b/@k and $b/@n != 'b3'", "@k = $a/@k and @n != 'b3'"},
    };
    auto fill = [](std::string form, const std::string& c, const std::string& x, const std::string& p) {
        for (auto [mark, text] : {std::pair<const char*, const std::string*>{"{C}", &c}, {"{X}", &x}, {"{P}", &p}})
            for (size_t at; (at = form.find(mark)) != std::string::npos;) form.replace(at, 3, *text);
        return form;
    };
    const char* document =
        "<r><a k='1'/><a k='01'/><a k='x'/><a k='NaN'/><a k=''/><a/><a k='P1Y'/><a k='10:00:00Z'/><a k='x'/>"
        "<b k='1' n='b1'/><b k='1.0' n='b2'/><b k='x' n='b3'/><b k='NaN' n='b4'/><b k='' n='b5'/>"
        "<b k='P12M' n='b6'/><b k='11:00:00+01:00' n='b7'/><b k='x' n='b8'/><b n='b9'/>"
        "<b k='9007199254740992' n='b10'/><b k=' 1 ' n='b11'/><b k='x' n='b12'>x</b></r>";
    // The same where every key is a number's lexical form (a number
    // meets its keys instead of failing on "x").
    const char* numeric =
        "<r><a k='1'/><a k='01'/><a k='NaN'/><a/><a k=' 1e0 '/><a k='INF'/><a k='2'/>"
        "<b k='1' n='b1'/><b k='1.0' n='b2'/><b k='NaN' n='b4'/><b n='b9'/><b k='9007199254740992' n='b10'/>"
        "<b k=' 1 ' n='b11'/><b k='INF' n='b12'/><b k='1E0' n='b13'/><b k='-0' n='b14'/></r>";
    for (const char* doc : {document, numeric})
        for (const char* form : forms)
            for (const condition& cond : conditions) {
                std::string b = cond.with_b;
                std::string x = b;
                for (size_t at; (at = x.find("$b")) != std::string::npos;) x.replace(at, 2, "$x");
                std::string joined = fill(form, b, x, cond.predicate);
                std::string loop = fill(form, "true() and (" + b + ")", "true() and (" + x + ")",
                                        std::string("true() and (") + cond.predicate + ")");
                SCOPED_TRACE(joined);
                EXPECT_EQ(run(joined, doc), run_loop(loop, doc));
            }
    // Pinned answers: the loop's order, duplicates kept, 1 meeting 1.0
    // and " 1 " only as numbers; a number beside "x" fails.
    EXPECT_EQ(run("for $a in //a return string-join(/r/b[@k = $a/@k]/@n, ',')", document),
              "b1  b3,b8,b12 b4 b5    b3,b8,b12");
    EXPECT_EQ(run("for $i in (1, 2) return string-join(/r/b[@k = $i]/@n, ',')", document), "ERROR");
    EXPECT_EQ(run("for $i in (1, 2) return string-join(/r/b[@k = $i]/@n, ',')", numeric), "b1,b2,b11,b13 ");
    EXPECT_EQ(run("for $i in (1, 0, 1 div 0e0) return string-join(/r/b[@k = $i]/@n, ',')", numeric),
              "b1,b2,b11,b13 b14 b12");
    EXPECT_EQ(run("for $a in //a return string-join(/r/b[@k = number($a/@k)]/@n, ',')", numeric),
              "b1,b2,b11,b13 b1,b2,b11,b13   b1,b2,b11,b13 b12 ");
    EXPECT_EQ(run("for $a in //a[@k = 'x'] return count(for $b in /r/b where $b/@k = $a/@k return $b)", document),
              "3 3");
}

// A shop of customers and orders whose keys repeat, are missing, are
// empty, read alike as numbers but not as text ("1", "01", " 1", "1.0"), or
// are several (an order's <c> children, a customer's <alt> children).
std::string shop_document(size_t customers, size_t orders, uint64_t seed) {
    auto next = [&seed](uint64_t n) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (seed >> 33) % n;
    };
    const char* keys[] = {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "1", "01", " 1", "1.0", "", "P1Y", "P12M", "c1 "};
    const size_t key_count = sizeof keys / sizeof keys[0];
    std::string d = "<shop>";
    for (size_t i = 0; i < customers; i++) {
        d += "<customer n='" + std::to_string(i) + "'";
        if (next(8)) d += std::string(" id='") + keys[next(key_count)] + "'";
        if (next(3) == 0) d += std::string(" since='2024-0") + std::to_string(1 + next(3)) + "-01'";
        d += ">";
        for (uint64_t a = next(4) == 0 ? 1 + next(2) : 0; a > 0; a--) d += std::string("<alt>") + keys[next(key_count)] + "</alt>";
        d += "</customer>";
    }
    for (size_t j = 0; j < orders; j++) {
        d += "<order id='o" + std::to_string(j) + "'";
        if (next(10)) d += std::string(" cust='") + keys[next(key_count)] + "'";
        d += " date='2024-0" + std::to_string(1 + next(3)) + "-01'><total>" + std::to_string(next(50)) + "</total>";
        for (uint64_t c = next(5) == 0 ? 1 + next(2) : 0; c > 0; c--) d += std::string("<c>") + keys[next(key_count)] + "</c>";
        d += "</order>";
    }
    return d + "</shop>";
}

// A FLWOR nested in another (in its return clause, in a let clause, in a
// function body called per item) whose where clause joins, with clauses of
// its own around the join (let before and after the where, order by, a
// further for, more conditions): its table is kept across its
// evaluations, and its answer must be the plain loop's, item for item and
// in order. Conditions the table cannot decide (typed values, numbers,
// keys read through functions, a side read from a later binding) must
// answer as the loop does too.
TEST(XqueryJoin, NestedFlworJoinsAnswerAsTheLoopDoes) {
    const struct {
        const char* query;
        bool looked_up;  // the table answers (else the loop)
    } rows[] = {
        // let before the where, order by; an element constructor around.
        {"for $c in //customer return <c>{ for $o in //order let $t := $o/total where $o/@cust = $c/@id "
        "order by number($t) return string($o/@id) }</c>", true},
        {"for $c in //customer let $os := (for $o in //order let $d := $o/@date where $o/@cust = $c/@id "
        "order by $d return $o) return string-join($os/@id, ',')", true},
        // let after the where, the comparison reversed, two sort keys.
        {"for $c in //customer return string-join(for $o in //order where $c/@id = $o/@cust "
        "let $t := number($o/total) order by $t descending, string($o/@id) return $o/@id, ',')", true},
        // The key in a let, and in a let of a let.
        {"for $c in //customer return string-join(for $o in //order let $k := $o/@cust where $k = $c/@id "
        "order by $o/@date return $o/@id, ',')", true},
        {"for $c in //customer return string-join(for $o in //order let $k := $o/@cust let $k2 := $k "
        "where $c/@id = $k2 order by $o/@date descending return $o/@id || $k2, ',')", true},
        // The join as a predicate of the for clause (the bytecode
        // machine's lookup answers it).
        {"for $c in //customer return string-join(for $o in //order[@cust = $c/@id] let $t := $o/total "
        "order by number($t) return $o/@id, ',')", false},
        // In a function body called per customer (a body has no focus: the
        // document comes from a global variable).
        {"declare variable $shop := /; declare function local:orders($c) { for $o in $shop//order let $t := $o/total where $o/@cust = $c/@id "
        "order by number($t) return string($o/@id) }; for $c in //customer return string-join(local:orders($c), ',')", true},
        // The orders searched from a variable holding the document (a
        // global variable, a parameter); from an element, the loop.
        {"declare variable $d := /; for $c in //customer return string-join(for $o in $d//order "
         "let $t := $o/total where $o/@cust = $c/@id order by number($t) return $o/@id, ',')", true},
        {"declare function local:orders($c, $shop) { for $o in $shop/shop/order let $t := $o/total "
         "where $c/@id = $o/@cust order by number($t) return $o/@id }; "
         "for $c in //customer return string-join(local:orders($c, /), ',')", true},
        {"for $c in //customer return string-join(for $o in $c/..//order let $t := $o/total "
         "where $o/@cust = $c/@id order by number($t) return $o/@id, ',')", false},
        // More conditions, the join first or not.
        {"for $c in //customer return string-join(for $o in //order let $t := number($o/total) "
        "where $o/@cust = $c/@id and $t > 20 order by $t return $o/@id, ',')", true},
        {"for $c in //customer return string-join(for $o in //order let $t := number($o/total) "
        "where $t > 20 and $c/@id = $o/@cust order by $t return $o/@id, ',')", true},
        {"for $c in //customer return string-join(for $o in //order where $o/@cust = $c/@id "
        "where $o/@date = $c/@since order by $o/@id descending return $o/@id, ',')", true},
        // Several keys on either side.
        {"for $c in //customer return string-join(for $o in //order let $t := $o/total where $o/c = $c/@id "
        "order by number($t) return $o/@id, ',')", true},
        {"for $c in //customer return string-join(for $o in //order let $t := $o/total where $o/@cust = $c/alt "
        "order by number($t) return $o/@id, ',')", true},
        {"for $c in //customer return string-join(for $o in //order let $t := $o/total where $o/c = ($c/alt, $c/@id) "
        "order by number($t) return $o/@id, ',')", true},
        // Values of other kinds: strings, numbers (untyped keys that are
        // numbers meet them; others are FORG0001), typed and read through
        // functions.
        {"for $c in //customer return string-join(for $o in //order let $t := $o/total "
        "where $o/@cust = string($c/@id) order by number($t) return $o/@id, ',')", true},
        {"for $c in //customer return string-join(for $o in //order[matches(@cust, '^ ?[0-9.]+$')] let $t := $o/total "
        "where $o/@cust = count($c/preceding-sibling::customer) order by number($t) return $o/@id, ',')", true},
        {"for $c in //customer return string-join(for $o in //order let $t := $o/total "
        "where number($o/@cust) = number($c/@id) order by number($t) return $o/@id, ',')", false},
        {"for $c in //customer return string-join(for $o in //order let $t := $o/total "
        "where string($o/@cust) = string($c/@id) order by number($t) return $o/@id, ',')", false},
        {"for $c in //customer[@since] return string-join(for $o in //order let $d := xs:date($o/@date) "
        "where $d = xs:date($c/@since) order by $o/@id return $o/@id, ',')", false},
        {"for $c in //customer return string-join(for $o in //order let $t := $o/total "
        "where $o/@cust = xs:untypedAtomic($c/@id) order by number($t) return $o/@id, ',')", true},
        // A further for clause after the join's, and one before it.
        {"for $c in //customer return string-join(for $o in //order, $k in $o/c let $t := $o/total "
        "where $o/@cust = $c/@id order by number($t), string($k) return $o/@id || $k, ',')", true},
        {"for $c in //customer return string-join(for $x in (1, 2), $o in //order let $t := $o/total "
        "where $o/@cust = $c/@id order by number($t) return $x || $o/@id, ',')", true},
        // The join clause with a position, and a side read from a later
        // binding: the loop.
        {"for $c in //customer return string-join(for $o at $i in //order let $t := $o/total "
        "where $o/@cust = $c/@id order by number($t) return $i, ',')", false},
        {"for $c in //customer return string-join(for $o in //order let $id := $c/@id, $t := $o/total "
        "where $o/@cust = $id order by number($t) return $o/@id, ',')", false},
        // A side that fails for some customers, behind a condition that
        // is never true: the loop never evaluates it.
        {"for $c in //customer return string-join(for $o in //order let $t := $o/total "
        "where number($t) > 1000 and $o/@cust = xs:date($c/@id) order by $t return $o/@id, ',')", false},
        // The outer for and the joined for in one FLWOR, with a let and
        // an order by after them; a group by on the joined tuples.
        {"for $c in //customer, $o in //order let $t := $o/total where $o/@cust = $c/@id "
        "order by number($t), string($o/@id) return $c/@n || '-' || $o/@id", true},
        {"for $c in //customer return string-join(for $o in //order where $o/@cust = $c/@id "
        "group by $d := string($o/@date) order by $d return $d || ':' || count($o), ',')", true},
        // Joins nested twice.
        {"for $c in //customer return string-join(for $o in //order let $t := $o/total where $o/@cust = $c/@id "
        "order by number($t) return (for $p in //order let $u := $p/total where $p/@cust = $o/c "
        "order by $u return $p/@id), ',')", true},
        // The orders held in a variable: a let of the enclosing FLWOR, a
        // global variable, a function's parameter (a new copy of the same
        // items at each call), a sequence out of document order.
        {"let $orders := //order for $c in //customer let $os := for $o in $orders where $o/@cust = $c/@id "
         "return $o return string-join($os/@id, ',')", true},
        {"declare variable $orders := //order; for $c in //customer return <c>{for $o in $orders "
         "where $o/@cust = $c/@id order by $o/@date return string($o/@id)}</c>", true},
        {"declare function local:f($c, $orders) { for $o in $orders let $t := $o/total where $c/@id = $o/@cust "
         "order by number($t) return $o/@id }; for $c in //customer return string-join(local:f($c, //order), ',')",
         true},
        {"declare variable $all := //order; declare function local:f($c, $orders) { for $o in $orders "
         "where $o/c = $c/@id return $o/@id }; for $c in //customer return string-join(local:f($c, $all), ',')", true},
        {"let $orders := reverse(//order) for $c in //customer return string-join(for $o in $orders "
         "where $o/@cust = ($c/alt, $c/@id) return $o/@id, ',')", true},
        {"let $cs := //order/c for $c in //customer return string-join(for $k in $cs where $k = $c/@id "
         "return $k/../@id, ',')", true},
        {"let $orders := //order[matches(@cust, '^ ?[0-9.]+$')] for $c in //customer return string-join(for $o in $orders "
         "where $o/@cust = count($c/preceding-sibling::customer) return $o/@id, ',')", true},
        // The variable bound again for each customer: to other items (of
        // one length, so its storage may be refilled in place), to the
        // same items now and then, to none.
        {"for $c in //customer let $orders := if (number($c/@n) mod 2 = 0) then //order[position() mod 2 = 0] "
         "else //order[position() mod 2 = 1] return string-join(for $o in $orders where $o/@cust = $c/@id "
         "return $o/@id, ',')", false},
        {"for $c in //customer let $orders := if (number($c/@n) < 17) then //order[position() mod 2 = 0] "
         "else //order[position() mod 2 = 1] return string-join(for $o in $orders where $o/@cust = $c/@id "
         "order by $o/@date return $o/@id, ',')", true},
        {"for $c in //customer let $orders := //order[@date = $c/@since] return string-join(for $o in $orders "
         "where $o/@cust = $c/@id return $o/@id, ',')", false},
        {"for $c in //customer, $orders in (//order[1], //order[2]) return string-join(for $o in $orders "
         "where $o/@cust = $c/@id return $o/@id, ',')", false},
        // Atomic values among the items, nodes of two documents: the loop.
        {"let $keys := (//order/c, 'c1', 'c3') for $c in //customer return string-join(for $k in $keys "
         "where $k = $c/@id return string($k), ',')", false},
        {"let $orders := (//order, parse-xml('<shop><order id=\"x1\" cust=\"c1\"/><order id=\"x2\" "
         "cust=\"1\"/></shop>')//order) for $c in //customer return string-join(for $o in $orders "
         "where $o/@cust = $c/@id return $o/@id, ',')", false},
        // Typed values, a key read through a function: the loop.
        {"let $orders := //order for $c in //customer[@since] return string-join(for $o in $orders "
         "where xs:date($o/@date) = xs:date($c/@since) return $o/@id, ',')", false},
        {"let $orders := //order for $c in //customer return string-join(for $o in $orders "
         "where string($o/@cust) = string($c/@id) return $o/@id, ',')", false},
    };
    for (uint64_t seed : {1, 2, 3}) {
        std::string document = shop_document(40, 160, seed);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.query) + " (seed " + std::to_string(seed) + ")");
            uint64_t before = 0, after = 0;
            xpath_join_counters(nullptr, &before);
            std::string got = run(row.query, document.c_str());
            xpath_join_counters(nullptr, &after);
            EXPECT_EQ(got, run_loop(row.query, document.c_str()));
            EXPECT_NE(got, "ERROR");
            if (row.looked_up) {
                EXPECT_GT(after - before, 0u);
            }
        }
        // A number beside keys such as "c1" or "": FORG0001, table or not.
        for (const char* query :
             {"for $c in //customer return string-join(for $o in //order let $t := $o/total "
              "where $o/@cust = count($c/preceding-sibling::customer) order by number($t) return $o/@id, ',')",
              "let $orders := //order for $c in //customer return string-join(for $o in $orders "
              "where $o/@cust = count($c/preceding-sibling::customer) return $o/@id, ',')"}) {
            SCOPED_TRACE(std::string(query) + " (seed " + std::to_string(seed) + ")");
            EXPECT_EQ(run(query, document.c_str()), "ERROR");
            EXPECT_EQ(run_loop(query, document.c_str()), "ERROR");
        }
    }
    // Pinned: the matched orders in the order by's order, a customer
    // without orders giving an empty element.
    const char* small =
        "<shop><customer id='a'/><customer id='b'/><customer/><customer id='a'/>"
        "<order id='1' cust='a'><total>5</total></order><order id='2' cust='b'><total>3</total></order>"
        "<order id='3' cust='a'><total>1</total></order><order id='4'><total>0</total></order></shop>";
    EXPECT_EQ(run(rows[0].query, small), "<c>3 1</c> <c>2</c> <c/> <c>3 1</c>");
}

// The join nested in a let or return clause (a FLWOR of one for clause
// whose where clause is the comparison alone) evaluates only its return
// for the items the table picks, as the pair of for clauses does; with a
// further condition, the condition still runs for each of them.
TEST(XqueryJoin, NestedJoinEvaluatesOnlyItsReturn) {
    auto document = [](size_t n) {
        std::string d = "<r>";
        for (size_t i = 0; i < n; i++) d += "<a k='" + std::to_string(i * 7 % n) + "'/>";
        for (size_t i = 0; i < n; i++) d += "<b k='" + std::to_string(i * 3 % n) + "' n='" + std::to_string(i) + "'/>";
        return d + "</r>";
    };
    // {C} is the join's condition: as written, and behind "and true()",
    // which keeps the condition running for each item picked. Running it
    // costs its comparison, its two paths and the if around it (four or
    // more evaluations an item, and the two of "and true()"); a return
    // alone costs one.
    const char* forms[] = {
        "for $a in /r/a let $m := (for $b in /r/b where {C} return $b) return $m",
        "for $a in /r/a let $m := for $b in //b where {C} return $b return $m",
        "for $a in /r/a return (for $b in //b where {C} return $b)",
        "for $a in //a return for $b in /r/b where {C} return $b",
    };
    const char* conditions[] = {"$b/@k = $a/@k", "$a/@k = $b/@k"};
    for (const char* form : forms)
        for (const char* condition : conditions) {
            std::string alone = form, guarded = form;
            alone.replace(alone.find("{C}"), 3, condition);
            guarded.replace(guarded.find("{C}"), 3, std::string(condition) + " and true()");
            SCOPED_TRACE(alone);
            for (size_t n : {300, 900}) {
                std::string d = document(n);
                uint64_t before = xpath_evaluation_counter();
                std::string answer = run(alone, d.c_str());
                uint64_t work_alone = xpath_evaluation_counter() - before;
                before = xpath_evaluation_counter();
                std::string answer_guarded = run(guarded, d.c_str());
                uint64_t work_guarded = xpath_evaluation_counter() - before;
                EXPECT_EQ(std::count(answer.begin(), answer.end(), '<'), static_cast<std::ptrdiff_t>(n));
                EXPECT_EQ(answer, answer_guarded);
                EXPECT_GE(work_guarded, work_alone + 4 * n) << n << " items: " << work_alone << " against " << work_guarded;
            }
        }
}

// Keys built to share one bucket of a table hashed without a seed (the
// FNV-1a hash the tables once used) spread over the buckets as any keys
// do: a lookup steps over about one key, not over all of them.
TEST(XqueryJoin, KeysBuiltToCollideSpreadOverTheBuckets) {
    // 2,000 keys, a table of 4,096 buckets: the keys whose unseeded hash
    // falls into bucket 0.
    std::vector<std::string> keys;
    for (uint64_t v = 0; keys.size() < 2000; v++) {
        std::string k = "k" + std::to_string(v);
        uint64_t h = 1469598103934665603ull;
        for (char c : k) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        if (((h ^ (h >> 29)) & 0xFFF) == 0) keys.push_back(k);
    }
    std::string d = "<r>";
    for (const std::string& k : keys) d += "<a k='" + k + "'/>";
    for (size_t i = 0; i < keys.size(); i++) d += "<b k='" + keys[(i * 7) % keys.size()] + "'/>";
    d += "</r>";
    const char* queries[] = {
        "count(for $a in /r/a return /r/b[@k = $a/@k])",
        "count(for $a in /r/a let $m := (for $b in /r/b where $b/@k = $a/@k return $b) return $m)",
    };
    for (const char* q : queries) {
        SCOPED_TRACE(q);
        uint64_t lookups_before = 0, lookups_after = 0;
        xpath_join_counters(nullptr, &lookups_before);
        uint64_t steps_before = xpath_join_bucket_steps();
        EXPECT_EQ(run(q, d.c_str()), "2000");
        uint64_t steps = xpath_join_bucket_steps() - steps_before;
        xpath_join_counters(nullptr, &lookups_after);
        uint64_t lookups = lookups_after - lookups_before;
        EXPECT_GE(lookups, 1900u);
        EXPECT_LE(steps, 4 * lookups) << lookups << " lookups";
    }
}

// A general comparison of two long sequences: the answer of comparing
// every pair ("some ... satisfies").
TEST(XqueryJoin, SequenceEqualityAnswersAsEveryPairDoes) {
    const char* document =
        "<r><a k='1'/><a k='01'/><a k='x'/><a k='NaN'/><a k=''/><a/><a k='P1Y'/><a k='10:00:00Z'/><a k='x'/>"
        "<b k='1.0'/><b k='y'/><b k='NaN'/><b k='P12M'/><b k='11:00:00+01:00'/><b k='z'/><b k='w'/><b k='v'/></r>";
    const char* pairs[][2] = {
        {"//a/@k", "//b/@k"},
        {"//a/@k", "(//b/@k, 'x')"},
        {"//a/@k ! string()", "//b/@k ! string()"},
        {"(1, 2, 3, 4)", "//b/@k"},
        {"//a/@k", "(1, 2, 3, 4, 5, 6, 7, 8)"},
        {"//a/@k", "(//b/@k, 1)"},
        {"('P1Y', 'a', 'b', 'c')", "//b/@k ! string()"},
        {"('10:00:00Z', 'a', 'b', 'c')", "//b/@k ! string()"},
        {"//a/@k", "(//b/@k, xs:untypedAtomic('01'))"},
        {"//a/@k", "(//b/@k, true())"},
        {"(//a/@k, xs:date('2000-01-01'))", "(//b/@k, xs:date('2000-01-01'))"},
        {"//a", "//b/@k"},
    };
    for (const auto& p : pairs) {
        std::string direct = std::string(p[0]) + " = " + p[1];
        std::string pairwise = std::string("some $x in ") + p[0] + ", $y in " + p[1] + " satisfies $x = $y";
        SCOPED_TRACE(direct);
        EXPECT_EQ(run(direct, document), run(pairwise, document));
    }
    EXPECT_EQ(run("//a/@k = //b/@k", document), "true");  // NaN meets NaN as text
    EXPECT_EQ(run("//a[@k != 'NaN']/@k = //b/@k", document), "false");
}

// The work of a join grows with its input, not with the product of its
// sides: twice the items on both sides cost at most about twice the
// evaluations (and comparisons) of the smaller run.
TEST(XqueryJoin, JoinWorkGrowsLinearly) {
    auto document = [](size_t n) {
        std::string d = "<r>";
        for (size_t i = 0; i < n; i++) d += "<a k='" + std::to_string(i * 7 % n) + "'/>";
        for (size_t i = 0; i < n; i++) d += "<b k='" + std::to_string(i * 3 % n) + "' n='" + std::to_string(i) + "'/>";
        return d + "</r>";
    };
    const char* queries[] = {
        "count(for $a in /r/a, $b in /r/b where $a/@k = $b/@k return 1)",
        "for $a in /r/a return count(/r/b[@k = $a/@k])",
        "for $a in /r/a let $m := (for $b in /r/b where $b/@k = $a/@k return $b) return count($m)",
        "for $a in /r/a, $b in /r/b[@k = $a/@k] return string($b/@n)",
        "/r/a/@k = (/r/b/@k ! concat(., '-'))",
        // Nested FLWORs with clauses of their own around the join.
        "for $a in /r/a return <x>{ for $b in /r/b let $n := $b/@n where $b/@k = $a/@k order by $n return $b }</x>",
        "for $a in /r/a let $m := (for $b in //b let $n := number($b/@n) where $a/@k = $b/@k order by $n descending "
        "return $b) return count($m)",
        "for $a in /r/a return count(for $b in /r/b let $k := $b/@k where $k = $a/@k and $b/@n != '' "
        "order by $b/@n return $b)",
        "for $a in /r/a return count(for $b in //b[@k = $a/@k] let $n := $b/@n order by $n return $b)",
        "declare variable $r := /; declare function local:f($a) { for $b in $r/r/b let $n := $b/@n where $b/@k = $a/@k "
        "order by $n return $b }; "
        "for $a in /r/a return count(local:f($a))",
        // The joined sequence held in a variable.
        "let $bs := /r/b for $a in /r/a let $m := (for $b in $bs where $b/@k = $a/@k return $b) return count($m)",
        "declare variable $bs := //b; for $a in /r/a return <x>{ for $b in $bs where $b/@k = $a/@k "
        "order by $b/@n return $b }</x>",
        "declare function local:f($a, $bs) { for $b in $bs where $a/@k = $b/@k return $b }; "
        "for $a in /r/a return count(local:f($a, /r/b))",
    };
    for (const char* q : queries) {
        SCOPED_TRACE(q);
        uint64_t work[2];
        std::string answers[2];
        for (int round = 0; round < 2; round++) {
            std::string d = document(round ? 800 : 400);
            uint64_t before = xpath_evaluation_counter() + xpath_comparison_counter();
            answers[round] = run(q, d.c_str());
            work[round] = xpath_evaluation_counter() + xpath_comparison_counter() - before;
        }
        EXPECT_NE(answers[0], "ERROR");
        EXPECT_LE(work[1], work[0] * 5 / 2) << work[0] << " then " << work[1];
    }
}

// A table of a sequence held in a variable knows the value by the set the
// variable holds: bound once (a let around the loop, a global variable) and
// handed to a function's parameter at every call, through a let and a
// second function too, the set is the one the table filed, and no item is
// compared again; an argument evaluated anew at every call is a set of its
// own, whose items are compared with those filed. Either way the answer is
// the loop's, and the table answers.
TEST(XqueryJoin, HeldSequenceKnownByItsSet) {
    const struct {
        const char* query;
        bool compared;  // the items are compared at each evaluation
    } rows[] = {
        {"let $orders := //order for $c in //customer let $os := for $o in $orders where $o/@cust = $c/@id "
         "return $o return string-join($os/@id, ',')",
         false},
        {"declare variable $orders := //order; for $c in //customer return string-join(for $o in $orders "
         "where $o/@cust = $c/@id order by $o/@date return $o/@id, ',')",
         false},
        {"declare variable $all := //order; declare function local:f($c, $orders) { for $o in $orders "
         "let $t := $o/total where $c/@id = $o/@cust order by number($t) return $o/@id }; "
         "for $c in //customer return string-join(local:f($c, $all), ',')",
         false},
        {"declare variable $all := //order; declare function local:g($c, $s) { let $t := $s return local:f($c, $t) }; "
         "declare function local:f($c, $orders) { for $o in $orders where $o/@cust = $c/@id return $o/@id }; "
         "for $c in //customer return string-join(local:g($c, $all), ',')",
         false},
        {"let $all := //order for $c in //customer return string-join(local:f($c, $all), ',')", false},
        {"declare function local:f($c, $orders) { for $o in $orders where $c/@id = $o/@cust return $o/@id }; "
         "for $c in //customer return string-join(local:f($c, //order), ',')",
         true},
    };
    const char* declared = "declare function local:f($c, $orders) { for $o in $orders where $o/c = $c/@id return $o/@id }; ";
    std::string document = shop_document(40, 160, 7);
    for (const auto& row : rows) {
        std::string q = row.query;
        if (q.rfind("let ", 0) == 0) q = declared + q;
        SCOPED_TRACE(q);
        uint64_t compared = xpath_join_held_items_compared(), looked_up = 0, after = 0;
        xpath_join_counters(nullptr, &looked_up);
        std::string got = run(q, document.c_str());
        xpath_join_counters(nullptr, &after);
        compared = xpath_join_held_items_compared() - compared;
        EXPECT_EQ(got, run_loop(q, document.c_str()));
        EXPECT_NE(got, "ERROR");
        EXPECT_GT(after - looked_up, 0u);
        if (row.compared) {
            EXPECT_GT(compared, 0u);
        } else {
            EXPECT_EQ(compared, 0u);
        }
    }
}

}  // namespace

namespace {

// One order by key that is a number in every tuple sorts on a compact
// array of the numbers; a second, constant key sends the same ordering
// through the comparison of whole tuples. Both must order alike: empty
// keys and NaN where the empty order puts them, ties in input order.
TEST(XqueryOrderBy, NumberKeysOrderAsTheTupleComparisonDoes) {
    const char* document =
        "<r><v k='3' n='a'/><v k='NaN' n='b'/><v n='c'/><v k='-0' n='d'/><v k='0' n='e'/><v k='1e1' n='f'/>"
        "<v k='3' n='g'/><v k='-INF' n='h'/><v k='' n='i'/><v k='2.5' n='j'/></r>";
    const char* keys[] = {"number($v/@k)", "$v/@k", "xs:double($v/@k[. castable as xs:double])",
                          "$v/@k[. != '']"};
    const char* modes[] = {"", " descending", " empty greatest", " descending empty least", " empty least"};
    for (const char* key : keys)
        for (const char* mode : modes) {
            std::string single = std::string("for $v in //v order by ") + key + mode + " return string($v/@n)";
            std::string pair = std::string("for $v in //v order by ") + key + mode + ", 1 return string($v/@n)";
            SCOPED_TRACE(single);
            std::string got = run(single, document);
            EXPECT_EQ(got, run(pair, document));
            EXPECT_EQ(std::count(got.begin(), got.end(), ' '), 9);
        }
    EXPECT_EQ(run("for $v in //v order by number($v/@k) return string($v/@n)", document), "h d e j a g f b c i");
    EXPECT_EQ(run("for $v in //v order by number($v/@k) descending empty greatest return string($v/@n)", document),
              "b c i f a g j d e h");
}

}  // namespace
