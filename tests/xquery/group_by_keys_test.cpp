// Grouping keys: which keys meet (numbers of every type by value, -0 with
// 0, NaN with NaN, untyped values with strings, the empty key a group of
// its own), what the grouping variable holds (the atomized key of the
// group's first tuple), keys read straight from the tuples answering as
// the same keys evaluated, the variables gathered for each group, and the
// C allocator's work as the tuples double over a fixed set of groups.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "support/failing_malloc.h"
#include "support/sanitizers.h"
#include "xquery_test_support.h"

namespace {

// Records: an id, one of seven kinds (every fifth record has none), a
// score of two digits and a value element.
std::string records(size_t n) {
    std::string s = "<records>";
    for (size_t i = 0; i < n; i++) {
        s += "<record id='r" + std::to_string(i) + "'";
        if (i % 5 != 4) s += " kind='k" + std::to_string(i % 7) + "'";
        s += " score='" + std::to_string(i * 37 % 100) + "'><value>" + std::to_string(i % 3) + "</value></record>";
    }
    return s + "</records>";
}

TEST(XqueryGroupByKeys, EqualKeysMeet) {
    const xquery_test::row rows[] = {
        // Numbers meet across their types; strings and untyped values
        // meet each other, never a number.
        {"for $v in (1, 1.0, xs:float('1'), xs:double('1'), '1', xs:untypedAtomic('1')) group by $k := $v "
         "return count($v)",
         "4 2"},
        {"for $v in (0, -0.0e0, xs:float('-0'), 0.0, -0) group by $k := $v return count($v)", "5"},
        {"for $v in (xs:double('NaN'), xs:float('NaN'), -xs:double('NaN'), 0e0 div 0e0, 1) group by $k := $v "
         "return count($v)",
         "4 1"},
        {"for $v in (xs:double('INF'), xs:double('-INF'), xs:float('INF'), 1e308 * 10) group by $k := $v "
         "return count($v)",
         "3 1"},
        // A float is the single-precision value its text names.
        {"for $v in (0.1e0, 0.1, xs:float('0.1')) group by $k := $v return count($v)", "2 1"},
        // Integers past 2^53 stay apart from their neighbours; a double
        // meets each integer it equals once promoted (the first group's).
        {"for $v in (9007199254740993, 9007199254740992, 9007199254740992e0, 9007199254740993) group by $k := $v "
         "return count($v)",
         "3 1"},
        {"for $v in (<e k='x'/>/@k, 'x', xs:untypedAtomic('x'), xs:anyURI('x'), <e>x</e>) group by $k := $v "
         "return count($v)",
         "5"},
        {"for $v in (xs:date('2020-01-01Z'), xs:date('2020-01-01+00:00'), xs:date('2020-01-02Z')) group by $k := $v "
         "return count($v)",
         "2 1"},
        {"for $v in (true(), 'true', 1, 1 = 1) group by $k := $v return count($v)", "2 1 1"},
        // The empty key is a group of its own, apart from "".
        {"for $e in (<e k='1'/>, <e/>, <e k=''/>, <e/>) group by $k := $e/@k return count($e) || ':' || count($k)",
         "1:1 2:0 1:1"},
        {"for $v in (1, 2, 3, 4) group by $a := $v mod 2, $b := () return $a || '/' || count($b) || '/' || count($v)",
         "1/0/2 0/0/2"},
        // Arrays give their members; two items, a map, are refused.
        {"for $v in (1, 2, 1) group by $k := [$v] return count($v)", "2 1"},
        {"for $v in (1, 2) group by $k := ($v, $v) return count($v)", "ERROR XPTY0004"},
        {"for $v in (1, 2) group by $k := [$v, $v] return count($v)", "ERROR XPTY0004"},
        {"for $v in (1, 2) group by $k := map{'a': $v} return count($v)", "ERROR FOTY0013"},
        // Two keys: "ab" + "c" is not "a" + "bc", 1 + "" is not "1" + ().
        {"for $p in ('ab|c', 'a|bc', 'ab|c') group by $x := substring-before($p, '|'), $y := substring-after($p, '|') "
         "return count($p)",
         "2 1"},
        {"for $p in (1, 2) group by $x := if ($p = 1) then 1 else '1', $y := if ($p = 1) then '' else () "
         "return count($p)",
         "1 1"},
    };
    xquery_test::check_codes(rows, sizeof rows / sizeof rows[0]);
}

// The grouping variable holds the key atomized (an attribute, an element,
// a text node as an untyped value), taken from the group's first tuple.
TEST(XqueryGroupByKeys, GroupingVariableHoldsTheAtomizedKey) {
    const xquery_test::row rows[] = {
        {"for $e in (<e k='x'/>, <e k='x'/>) group by $k := $e/@k "
         "return ($k instance of xs:untypedAtomic) || ($k instance of attribute())",
         "truefalse"},
        {"for $e in (<e k='x'/>) let $a := $e/@k group by $a return ($a instance of xs:untypedAtomic) || $a",
         "truex"},
        {"for $v in (<a>x</a>, <b>x</b>) group by $k := $v return ($k instance of xs:untypedAtomic) || count($v)",
         "true2"},
        {"for $v in (<a>x</a>) group by $k := $v/text() return ($k instance of xs:untypedAtomic)", "true"},
        {"for $e in (<e k='x'/>, <e/>) group by $k := string($e/@k) return '[' || $k || ']' || ($k instance of xs:string)",
         "[x]true []true"},
        {"for $v in (1.0, 1, xs:float('1')) group by $k := $v return ($k instance of xs:decimal) || count($v)",
         "true3"},
        {"for $v in (xs:float('1'), 1) group by $k := $v return ($k instance of xs:float)", "true"},
        {"for $v at $p in ('a', 'b') group by $p return ($p instance of xs:integer) || $p", "true1 true2"},
    };
    xquery_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Keys of the usual shapes ($v/@name, string($v/@name), a variable) are
// read from the tuples: each answers as the same key written so that it is
// evaluated, over elements with and without the attribute, attribute and
// text items, and values that are not one element.
TEST(XqueryGroupByKeys, KeysReadFromTuplesAnswerAsEvaluated) {
    const std::string doc = records(40);
    const char* const pairs[][2] = {
        {"for $r in //record group by $k := $r/@kind order by $k return $k || ':' || count($r)",
         "for $r in //record group by $k := $r/@kind[true()] order by $k return $k || ':' || count($r)"},
        {"for $r in //record group by $k := string($r/@kind) order by $k return '[' || $k || ']' || count($r)",
         "for $r in //record group by $k := string($r/@kind[true()]) order by $k return '[' || $k || ']' || count($r)"},
        {"for $r in //record let $s := $r/@score group by $s order by $s return $s || ':' || count($r)",
         "for $r in //record let $s := $r/@score group by $k := ($s, ())[1] order by $k return $k || ':' || count($r)"},
        {"for $a in //record/@kind group by $k := $a order by $k descending return $k || ':' || count($a)",
         "for $a in //record/@kind group by $k := data($a) order by $k descending return $k || ':' || count($a)"},
        // Not an element: the path's own answer.
        {"for $r in ('a', 'b', //record[1]) group by $k := $r/@kind return count($r)",
         "for $r in ('a', 'b', //record[1]) group by $k := $r/@kind[true()] return count($r)"},
        {"for $r in //record let $n := xs:integer($r/@score) mod 4 group by $n order by $n return $n || '=' || sum($r/value)",
         "for $r in //record let $n := xs:integer($r/@score) mod 4 group by $k := ($n + 0, ())[1] order by $k "
         "return $k || '=' || sum($r/value)"},
        // Integer arithmetic on the tuple's integers and integer literals;
        // a tuple whose values are no integers, a zero divisor or an
        // overflow is evaluated.
        {"for $x in -10 to 10 group by $k := $x mod 3 order by $k return $k || ':' || count($x)",
         "for $x in -10 to 10 group by $k := ($x mod 3, ())[1] order by $k return $k || ':' || count($x)"},
        {"for $x in -10 to 10 group by $k := $x idiv 3 order by $k return $k || ':' || count($x)",
         "for $x in -10 to 10 group by $k := ($x idiv 3, ())[1] order by $k return $k || ':' || count($x)"},
        {"for $x in 1 to 10 group by $k := -$x * 2 + 1 - 3 order by $k return $k instance of xs:integer",
         "for $x in 1 to 10 group by $k := (-$x * 2 + 1 - 3, ())[1] order by $k return $k instance of xs:integer"},
        {"for $x in 1 to 5, $y in 1 to 3 group by $k := $x * $y mod 4 order by $k return $k || ':' || count($x)",
         "for $x in 1 to 5, $y in 1 to 3 group by $k := ($x * $y mod 4, ())[1] order by $k return $k || ':' || count($x)"},
        {"for $x at $p in (10 to 20) group by $k := $p mod 2 order by $k return $k || ':' || sum($x)",
         "for $x at $p in (10 to 20) group by $k := ($p mod 2, ())[1] order by $k return $k || ':' || sum($x)"},
        {"let $m := 3 for $x in 1 to 9 let $n := $x * 2 group by $k := $n mod $m order by $k return $k || ':' || count($x)",
         "let $m := 3 for $x in 1 to 9 let $n := $x * 2 group by $k := ($n mod $m, ())[1] order by $k "
         "return $k || ':' || count($x)"},
        {"for $x in (1, 2.5, 3, xs:float(4), '5') group by $k := $x mod 2 return count($x)",
         "for $x in (1, 2.5, 3, xs:float(4), '5') group by $k := ($x mod 2, ())[1] return count($x)"},
        {"for $x in (1, 1.0e0, 1.0, 2) group by $k := $x * 1 order by $k return count($x)",
         "for $x in (1, 1.0e0, 1.0, 2) group by $k := ($x * 1, ())[1] order by $k return count($x)"},
        {"for $x in (9223372036854775807, 2305843009213693951, -2305843009213693952) group by $k := $x + 1 "
         "order by $k return string($k)",
         "for $x in (9223372036854775807, 2305843009213693951, -2305843009213693952) group by $k := ($x + 1, ())[1] "
         "order by $k return string($k)"},
        {"for $x in 1 to 10 group by $k := 10 idiv ($x - 4) return $k",
         "for $x in 1 to 10 group by $k := (10 idiv ($x - 4), ())[1] return $k"},
        {"for $x in 1 to 10 group by $k := $x mod ($x - $x) return $k",
         "for $x in 1 to 10 group by $k := ($x mod ($x - $x), ())[1] return $k"},
        {"for $x at $i in //value group by $k := $x order by $k return $k || ':' || sum($i)",
         "for $x at $i in //value group by $k := data($x) order by $k return $k || ':' || sum($i)"},
        {"for $r in (//record[1], <e kind='k1'/>, 'text') group by $k := $r instance of element() "
         "return $k || count($r)",
         "for $r in (//record[1], <e kind='k1'/>, 'text') group by $k := ($r instance of element(), ())[1] "
         "return $k || count($r)"},
        // A clause variable holding several elements: $r/@kind is then
        // several values, refused.
        {"for $r in //record let $two := ($r, $r) group by $k := $two/@kind return 1",
         "for $r in //record let $two := ($r, $r) group by $k := ($two/@kind, ())[true()] return 1"},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(p[0]);
        std::string direct = xquery_test::run_code(p[0], doc.c_str());
        EXPECT_NE(direct, "");
        EXPECT_EQ(direct, xquery_test::run_code(p[1], doc.c_str()));
    }
    EXPECT_EQ(xquery_test::run("for $r in //record group by $k := string($r/@kind) order by $k "
                               "return $k || ':' || count($r)",
                               doc.c_str()),
              ":8 k0:5 k1:5 k2:5 k3:5 k4:4 k5:4 k6:4");
}

// Let clauses computed from the tuples answer as the same clauses
// evaluated: a tuple whose values are no integers, a zero divisor or an
// overflow takes the usual way.
TEST(XqueryGroupByKeys, LetsComputedFromTuplesAnswerAsEvaluated) {
    const char* const pairs[][2] = {
        {"for $x in 1 to 20 let $s := string($x mod 3) group by $s order by $s return $s || ':' || sum($x) || "
         "($s instance of xs:string)",
         "for $x in 1 to 20 let $s := (string($x mod 3), ())[1] group by $s order by $s return $s || ':' || sum($x) || "
         "($s instance of xs:string)"},
        {"for $x in 1 to 10 let $a := $x * 2 let $b := string($a + 1) group by $b order by $b return $b || ':' || sum($x)",
         "for $x in 1 to 10 let $a := ($x * 2, ())[1] let $b := (string($a + 1), ())[1] group by $b order by $b "
         "return $b || ':' || sum($x)"},
        {"for $x in (1, 2.5, 3, xs:float(4)) let $a := string($x mod 2) group by $a order by $a return $a || ':' || "
         "count($x)",
         "for $x in (1, 2.5, 3, xs:float(4)) let $a := (string($x mod 2), ())[1] group by $a order by $a "
         "return $a || ':' || count($x)"},
        {"for $x in (1, 'a') let $a := string($x mod 2) return $a",
         "for $x in (1, 'a') let $a := (string($x mod 2), ())[1] return $a"},
        {"for $x in 1 to 10 let $k := 10 idiv ($x - 4) group by $k return $k",
         "for $x in 1 to 10 let $k := (10 idiv ($x - 4), ())[1] group by $k return $k"},
        {"for $x in (9223372036854775807, 2305843009213693951, 1) let $k := $x + 1 order by $k return string($k)",
         "for $x in (9223372036854775807, 2305843009213693951, 1) let $k := ($x + 1, ())[1] order by $k "
         "return string($k)"},
        {"for $x in 1 to 6 let $x := $x mod 2 group by $x order by $x return $x",
         "for $x in 1 to 6 let $x := ($x mod 2, ())[1] group by $x order by $x return $x"},
        {"let $m := 4 for $y in 1 to 2 for $x in 1 to 8 let $k := ($x + $y) mod $m group by $k order by $k "
         "return $k || ':' || count($x)",
         "let $m := 4 for $y in 1 to 2 for $x in 1 to 8 let $k := (($x + $y) mod $m, ())[1] group by $k order by $k "
         "return $k || ':' || count($x)"},
        {"for $x at $p in (5 to 9) let $q := string($p * -10) order by $q return $q || ':' || $x",
         "for $x at $p in (5 to 9) let $q := (string($p * -10), ())[1] order by $q return $q || ':' || $x"},
        {"for $x in (<a>3</a>, <a>4</a>) let $k := $x mod 2 group by $k order by $k return $k || count($x)",
         "for $x in (<a>3</a>, <a>4</a>) let $k := ($x mod 2, ())[1] group by $k order by $k return $k || count($x)"},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(p[0]);
        std::string direct = xquery_test::run_code(p[0], "<r/>");
        EXPECT_NE(direct, "");
        EXPECT_EQ(direct, xquery_test::run_code(p[1], "<r/>"));
    }
}

// Each group's clause variables hold its members' items in tuple order,
// wherever after the group by they are read: the where, order by and
// return, a nested FLWOR, a clause of a later stage, a function item.
TEST(XqueryGroupByKeys, MembersReachEveryLaterReader) {
    const xquery_test::row rows[] = {
        {"for $v at $p in ('a', 'b', 'a') let $u := upper-case($v) group by $v "
         "return $v || ':' || string-join($u, ',') || ':' || string-join($p ! string(), ',')",
         "a:A,A:1,3 b:B:2"},
        {"for $v in (1 to 6) let $sq := $v * $v group by $k := $v mod 2 where sum($sq) > 30 return $k", "1 0"},
        {"for $v in (1 to 6) let $sq := $v * $v group by $k := $v mod 3 order by sum($sq) descending return $k",
         "0 2 1"},
        {"for $v in (1 to 6) group by $k := $v mod 2 return string-join(for $w in $v order by $w descending return $w, '')",
         "531 642"},
        {"for $v in (1 to 6) group by $k := $v mod 2 let $n := count($v) for $w in $v[. > 3] return $k || $n || $w",
         "135 034 036"},
        {"for $v in (1 to 4) group by $k := $v mod 2 let $f := function() { sum($v) } return $f()", "4 6"},
        // A variable nothing reads after the group by, and one the
        // grouping variable of its name hides.
        {"for $v at $p in (1 to 4) let $unused := $v * 10 group by $k := $v mod 2 return count($v)", "2 2"},
        {"for $v in (1, 2, 3) group by $v := $v mod 2 return $v", "1 0"},
    };
    xquery_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Ordering the groups by a grouping variable (read from the group's
// tuple): numbers by value, strings and untyped values by code points, the
// empty key where the empty order says, positions as numbers.
TEST(XqueryGroupByKeys, GroupsOrderedByTheirKeys) {
    const xquery_test::row rows[] = {
        {"for $v in (10, 9, 100, 9) group by $v order by $v return $v", "9 10 100"},
        {"for $v in ('10', '9', '100') group by $v order by $v return $v", "10 100 9"},
        {"for $v in (1.5, -2, 0.25) group by $v order by $v descending return $v", "1.5 0.25 -2"},
        {"for $e in (<e k='b'/>, <e/>, <e k='a'/>) group by $k := $e/@k order by $k empty least return '[' || $k || ']'",
         "[] [a] [b]"},
        {"for $e in (<e k='b'/>, <e/>, <e k='a'/>) group by $k := $e/@k order by $k empty greatest return '[' || $k || ']'",
         "[a] [b] []"},
        {"for $v at $p in ('x', 'y', 'z') group by $p order by $p descending return $v", "z y x"},
        {"for $v in (1, 'a') group by $v order by $v return $v", "ERROR XPTY0004"},
        {"for $v in (xs:float('2'), xs:float('1')) group by $v order by $v return $v", "1 2"},
    };
    xquery_test::check_codes(rows, sizeof rows / sizeof rows[0]);
}

// The query's answer and the C allocator's calls of its second (warm)
// evaluation.
std::pair<std::string, long> counted(const std::string& text, const char* query) {
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    quorvel_xquery* q = quorvel_xquery_parse(query, std::char_traits<char>::length(query));
    std::pair<std::string, long> out{"PARSE ERROR", 0};
    if (doc && q) {
        out.first = xquery_test::show(quorvel_xquery_eval(q, doc, nullptr));
        plain_malloc::fail_nth(std::numeric_limits<long>::max());  // counts, fails none
        quorvel_xpath_result_free(quorvel_xquery_eval(q, doc, nullptr));
        out.second = plain_malloc::calls();
        plain_malloc::fail_nth(0);
    }
    quorvel_xquery_free(q);
    quorvel_document_free(doc);
    return out;
}

// Keys of every kind over twice the tuples and the same groups: the keys
// are written into one buffer the tuples reuse, a value is made only for
// the tuple that opens a group, so twice the tuples ask for no more blocks
// bar the few of containers that double (the tuple stream, its value
// blocks, the members) and the thread's reused blocks: a block per tuple
// would be hundreds more.
TEST(XqueryGroupByKeys, TwiceTheTuplesOverTheSameGroupsAskNoMoreBlocks) {
    const char* const queries[] = {
        "for $r in //record group by $k := $r/@kind return $k || ':' || count($r)",
        "for $r in //record group by $k := string($r/@kind) order by $k return $k || ':' || count($r)",
        "for $r in //record group by $k := number($r/@score) mod 5 order by $k return $k || ':' || count($r)",
        "for $r in //record group by $k := $r/value return $k || ':' || count($r)",
        "for $r in //record group by $k := $r/@kind, $m := number($r/@score) mod 2 return count($r)",
        "for $r in //record group by $k := $r/@score > 50 return $k || ':' || count($r)",
        // The positions, which nothing reads after the group by, are not
        // gathered into items.
        "for $r at $i in //record group by $k := $r/value order by $k return count($r)",
    };
    for (const char* query : queries) {
        SCOPED_TRACE(query);
        auto small = counted(records(400), query), large = counted(records(800), query);
        EXPECT_NE(small.first.find_first_of("0123456789"), std::string::npos) << small.first;
        if (sanitizers::any()) continue;
        EXPECT_GT(small.second, 0) << "the wrapped allocator counted nothing";
        EXPECT_LE(large.second, small.second + 32) << "N tuples: " << small.second << ", 2N: " << large.second;
    }
}

}  // namespace
