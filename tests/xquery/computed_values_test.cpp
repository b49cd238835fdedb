// Values computed from integers without evaluating anything: a simple map
// from a range of integers to integer arithmetic on the focus (or its
// string(), or texts joined with it by || or concat()), and let clauses of
// such values where tuples are kept. Each form answers as the same
// expression evaluated (wrapped so that it no longer has the shape): a
// value that is no integer, a zero divisor, an overflow or a long text is
// left to the evaluation, which fails where it must. The work done does
// not grow with the items.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "xpath/xpath.h"
#include "xquery_test_support.h"

namespace {

void expect_as_evaluated(const char* const (*pairs)[2], size_t n) {
    for (size_t i = 0; i < n; i++) {
        SCOPED_TRACE(pairs[i][0]);
        std::string direct = xquery_test::run_code(pairs[i][0], "<r/>");
        EXPECT_NE(direct, "");
        EXPECT_EQ(direct, xquery_test::run_code(pairs[i][1], "<r/>"));
    }
}

TEST(XqueryComputedValues, SimpleMapsOverRangesAnswerAsEvaluated) {
    const char* const pairs[][2] = {
        {"(1 to 5) ! (. * 2)", "(1 to 5) ! ((. * 2, ())[1])"},
        {"((1 to 5) ! (. * 2)) instance of xs:integer+", "((1 to 5) ! ((. * 2, ())[1])) instance of xs:integer+"},
        {"(-3 to 3) ! (. mod 2)", "(-3 to 3) ! ((. mod 2, ())[1])"},
        {"(-3 to 3) ! (. idiv 2)", "(-3 to 3) ! ((. idiv 2, ())[1])"},
        {"(1 to 5) ! ('k' || (. mod 3))", "(1 to 5) ! (('k' || (. mod 3), ())[1])"},
        {"((1 to 5) ! ('k' || . mod 3)) instance of xs:string+", "((1 to 5) ! (('k' || . mod 3, ())[1])) instance of xs:string+"},
        {"(1 to 5) ! (string(. idiv 2) || '-' || . || '/' || -.)", "(1 to 5) ! ((string(. idiv 2) || '-' || . || '/' || -., ())[1])"},
        {"(1 to 3) ! ('it''s' || .)", "(1 to 3) ! (('it''s' || ., ())[1])"},
        {"let $m := 3 return (1 to 6) ! (. mod $m + $m)", "let $m := 3 return (1 to 6) ! ((. mod $m + $m, ())[1])"},
        {"let $m := 3.5 return (1 to 6) ! (. mod $m)", "let $m := 3.5 return (1 to 6) ! ((. mod $m, ())[1])"},
        {"let $s := 'x' return (1 to 3) ! ($s || .)", "let $s := 'x' return (1 to 3) ! (($s || ., ())[1])"},
        {"(1 to 3) ! (10 idiv (. - 2))", "(1 to 3) ! ((10 idiv (. - 2), ())[1])"},
        {"(1 to 3) ! (. mod 0)", "(1 to 3) ! ((. mod 0, ())[1])"},
        {"(9223372036854775806 to 9223372036854775807) ! (. + 1)",
         "(9223372036854775806 to 9223372036854775807) ! ((. + 1, ())[1])"},
        {"(1 to 3) ! (. div 2)", "(1 to 3) ! ((. div 2, ())[1])"},
        {"(1 to 3) ! (. + 1.5)", "(1 to 3) ! ((. + 1.5, ())[1])"},
        {"(1 to 3) ! (. + 1e0)", "(1 to 3) ! ((. + 1e0, ())[1])"},
        {"(1 to 4) ! (position() * 10 + .)", "(1 to 4) ! ((position() * 10 + ., ())[1])"},
        {"count((5 to 1) ! (. * 2))", "count((5 to 1) ! ((. * 2, ())[1]))"},
        {"string-join((1 to 3) ! (string-join((1 to 200) ! 'abc') || .), ',') => string-length()",
         "string-join((1 to 3) ! ((string-join((1 to 200) ! 'abc') || ., ())[1]), ',') => string-length()"},
    };
    expect_as_evaluated(pairs, std::size(pairs));
}

TEST(XqueryComputedValues, LetsAfterTheLastForAnswerAsEvaluated) {
    const char* const pairs[][2] = {
        {"for $x in 1 to 9 let $m := 4 group by $k := $x mod $m order by $k return $k || ':' || count($x)",
         "for $x in 1 to 9 let $m := (4, ())[1] group by $k := ($x mod $m, ())[1] order by $k return $k || ':' || count($x)"},
        {"for $x in 1 to 9 let $s := 'k' || $x mod 3 || '-' || string($x idiv 4) group by $s order by $s "
         "return $s || ':' || count($x)",
         "for $x in 1 to 9 let $s := ('k' || $x mod 3 || '-' || string($x idiv 4), ())[1] group by $s order by $s "
         "return $s || ':' || count($x)"},
        {"for $x in 1 to 9 let $s := $x || '' return $s instance of xs:string",
         "for $x in 1 to 9 let $s := ($x || '', ())[1] return $s instance of xs:string"},
        {"for $x in 1 to 3 let $s := string(7) let $t := -$x return $s || $t",
         "for $x in 1 to 3 let $s := (string(7), ())[1] let $t := (-$x, ())[1] return $s || $t"},
        {"for $x in (1, 'a', 3) let $s := 'v' || $x mod 2 return $s",
         "for $x in (1, 'a', 3) let $s := ('v' || $x mod 2, ())[1] return $s"},
        // Lets before a where clause, between for clauses, and concat().
        {"for $x in 1 to 20 let $s := 'k' || ($x mod 5) where $s ne 'k2' group by $s order by $s "
         "return $s || ':' || count($x)",
         "for $x in 1 to 20 let $s := ('k' || ($x mod 5), ())[1] where $s ne 'k2' group by $s order by $s "
         "return $s || ':' || count($x)"},
        {"for $x in 1 to 10 let $a := $x * 2 where $a gt 5 let $b := $a mod 3 order by $b, $x return $b || '/' || $x",
         "for $x in 1 to 10 let $a := ($x * 2, ())[1] where $a gt 5 let $b := ($a mod 3, ())[1] order by $b, $x "
         "return $b || '/' || $x"},
        {"for $x in 1 to 3 for $y in 1 to 2 let $z := $x * 10 + $y where $z mod 2 = 0 order by $z return $z",
         "for $x in 1 to 3 for $y in 1 to 2 let $z := ($x * 10 + $y, ())[1] where $z mod 2 = 0 order by $z return $z"},
        {"for $x in 1 to 5 let $k := 10 idiv ($x - 3) where $x ne 3 order by $k return $k",
         "for $x in 1 to 5 let $k := (10 idiv ($x - 3), ())[1] where $x ne 3 order by $k return $k"},
        {"for $x in 1 to 10 let $s := concat('s', $x mod 3, '-', string($x idiv 4)) group by $s order by $s descending "
         "return $s || ':' || sum($x)",
         "for $x in 1 to 10 let $s := (concat('s', $x mod 3, '-', string($x idiv 4)), ())[1] group by $s "
         "order by $s descending return $s || ':' || sum($x)"},
        {"(1 to 4) ! concat('a', . mod 2, 'b', string(. * 3))", "(1 to 4) ! (concat('a', . mod 2, 'b', string(. * 3)), ())[1]"},
        {"(1 to 3) ! concat('a', (), .)", "(1 to 3) ! (concat('a', (), .), ())[1]"},
    };
    expect_as_evaluated(pairs, std::size(pairs));
}

// The expressions evaluated for a form with N replaced by n, counted on
// the thread; the answer must begin as expected.
uint64_t evaluations(const char* form, int n, const std::string& expected) {
    std::string query = form;
    query.replace(query.find('N'), 1, std::to_string(n));
    uint64_t before = xpath_evaluation_counter();
    EXPECT_EQ(xquery_test::run(query.c_str(), "<r/>").substr(0, expected.size()), expected) << query;
    return xpath_evaluation_counter() - before;
}

// Grouping keys, lets and simple maps computed from integers: the
// expressions evaluated for 1,000 and 2,000 items are as many.
TEST(XqueryComputedValues, TheWorkDoesNotGrowWithTheItems) {
    const char* const forms[][3] = {
        {"for $x in 1 to N group by $k := ($x * 3 + 1) mod 10 order by $k return $k || ':' || count($x)", "0:100",
         "0:200"},
        {"for $x in 1 to N let $s := string($x mod 7) group by $s order by $s return $s || ':' || sum($x)", "0:",
         "0:"},
        {"for $x at $p in 1 to N let $a := $x idiv 2 let $b := -$a mod 5 group by $b order by $b "
         "return $b || ':' || count($p)",
         "-4:", "-4:"},
        {"count((1 to N) ! ('k' || (. mod 50)))", "1000", "2000"},
        {"for $x in (1 to N) ! (. * 3 mod 7) group by $x order by $x return count($x)", "1 1", "1 1"},
        {"for $x in 1 to N let $s := 'k' || $x mod 7 group by $s order by $s return $s || ':' || count($x)", "k0:",
         "k0:"},
        {"for $x in 1 to N let $s := concat('k', $x mod 7) group by $s order by $s return $s || ':' || count($x)",
         "k0:", "k0:"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form[0]);
        EXPECT_EQ(evaluations(form[0], 1000, form[1]), evaluations(form[0], 2000, form[2]));
    }
}

// A comparison of strings or integers held by variables or written as
// literals is read where they are: its operands are not evaluated, so a
// where clause costs one evaluation per tuple. Each answers as the same
// comparison of evaluated operands.
TEST(XqueryComputedValues, ComparisonsReadStringsAndIntegersWhereTheyAre) {
    const char* const pairs[][2] = {
        {"let $s := 'k7' return ($s eq 'k7', $s ne 'k7', $s lt 'k8', $s le 'k7', $s gt 'k', $s ge 'l', $s = 'k7', "
         "$s != 'k7', $s < 'k70')",
         "let $s := 'k7' return (($s, ())[1] eq 'k7', ($s, ())[1] ne 'k7', ($s, ())[1] lt 'k8', ($s, ())[1] le 'k7', "
         "($s, ())[1] gt 'k', ($s, ())[1] ge 'l', ($s, ())[1] = 'k7', ($s, ())[1] != 'k7', ($s, ())[1] < 'k70')"},
        {"let $s := '\u00e9' return ($s lt 'z', 'a' lt $s)", "let $s := '\u00e9' return (($s, ())[1] lt 'z', 'a' lt ($s, ())[1])"},
        {"let $a := 'x' let $b := 'y' return ($a lt $b, $a eq $b, $b > $a)",
         "let $a := 'x' let $b := 'y' return (($a, ())[1] lt $b, ($a, ())[1] eq $b, ($b, ())[1] > $a)"},
        {"let $i := 5 return ($i eq 5, $i lt 10, $i gt 10, 5 = $i, $i != 5, $i ge 5)",
         "let $i := 5 return (($i, ())[1] eq 5, ($i, ())[1] lt 10, ($i, ())[1] gt 10, 5 = ($i, ())[1], "
         "($i, ())[1] != 5, ($i, ())[1] ge 5)"},
        {"let $i := 5 return $i eq '5'", "let $i := 5 return ($i, ())[1] eq '5'"},
        {"let $u := xs:untypedAtomic('5') return ($u = 5, $u eq '5')",
         "let $u := xs:untypedAtomic('5') return (($u, ())[1] = 5, ($u, ())[1] eq '5')"},
        {"let $n := xs:NCName('ab') return ($n eq 'ab', $n lt 'b')",
         "let $n := xs:NCName('ab') return (($n, ())[1] eq 'ab', ($n, ())[1] lt 'b')"},
        {"let $t := ('a', 'b') return ($t = 'b')", "let $t := ('a', 'b') return (($t, ())[position() le 2] = 'b')"},
        {"let $x := 9223372036854775807 return ($x gt 9223372036854775806, $x eq 9223372036854775807)",
         "let $x := 9223372036854775807 return (($x, ())[1] gt 9223372036854775806, ($x, ())[1] eq 9223372036854775807)"},
        {"for $x in 1 to 10 let $s := 'k' || ($x mod 3) where $s ne 'k1' return $s",
         "for $x in 1 to 10 let $s := 'k' || ($x mod 3) where ($s, ())[1] ne 'k1' return $s"},
    };
    expect_as_evaluated(pairs, std::size(pairs));
    const char* where = "for $x in 1 to N let $s := 'k' || $x mod 7 where $s ne 'k3' group by $s order by $s "
                        "return $s || ':' || count($x)";
    EXPECT_LE(evaluations(where, 2000, "k0:28") - evaluations(where, 1000, "k0:14"), 1000u);
}

}  // namespace
