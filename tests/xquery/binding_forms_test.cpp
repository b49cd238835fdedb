// Bindings, conditions and keys that hold an expression with clauses of its
// own (typeswitch, switch, if, FLWOR and quantified expressions with several
// variables), nested in each other at any depth and unbracketed: each keeps
// its own words and commas, and ends where the clause around it goes on.
#include <gtest/gtest.h>

#include <string>

#include "quorvel.h"
#include "xquery_test_support.h"

namespace {

using xquery_test::check_rows;
using xquery_test::row;
using xquery_test::run;

// Each form holds the next one (%) in its last part or in a branch a word
// of its own ends; all are true for $n = 1 when the innermost is, false
// otherwise.
const char* const kForms[] = {
    "typeswitch ($n) case xs:string return false() case $i as xs:integer return % default return false()",
    "typeswitch ($n, $n) case xs:integer return false() default $all return %",
    "switch ($n) case 0 return false() case 1 return % default return false()",
    "if ($n = 1) then % else false()",
    "for $w in (1, 2), $z in (0) where $w = $n return %",
    "some $p in (1, 2), $q in ($p, 3) satisfies %",
    "every $p in (1), $q in (1) satisfies %",
    "let $u := $n, $t := $u order by $t return %",
};

std::string nest(const std::vector<size_t>& forms) {
    std::string text = "$n = 1";
    for (size_t i = forms.size(); i-- > 0;) {
        std::string form = kForms[forms[i]];
        text = form.replace(form.find('%'), 1, text);
    }
    return text;
}

// Where the nested forms stand (%), and what the query gives.
const struct {
    const char* query;
    const char* expected;
} kPlaces[] = {
    {"for $n in 1 let $v := % return $v", "true"},
    {"for $n in 1 let $v := %, $k := 2 return ($v, $k)", "true 2"},
    {"for $n in 1 for $v in % return $v", "true"},
    {"for $n in 1 for $v in %, $k in (2, 3) return $k", "2 3"},
    {"for $n in (1, 2) where % return $n", "1"},
    {"for $n in (1, 2) where % let $m := $n * 10 return $m", "10"},
    {"for $n in (1, 2) order by % return $n", "2 1"},
    {"for $n in (2, 1) order by % descending return $n", "1 2"},
    {"for $n in (1, 2) order by % empty greatest, $n return $n", "2 1"},
    {"for $n in (1, 2, 1) group by $k := % order by $k return count($n)", "1 2"},
    {"(for $n in 1 let $v := % return $v)", "true"},
    {"<r>{for $n in 1 let $v := % return $v}</r>", "<r>true</r>"},
    {"count(for $n in 1 let $v := % order by $v return $v)", "1"},
    {"for $a in 1 return for $n in 1 let $v := % return $v", "true"},
};

void check_depths(const std::vector<std::vector<size_t>>& nestings) {
    for (const auto& forms : nestings) {
        std::string expr = nest(forms);
        for (const auto& place : kPlaces) {
            std::string query = place.query;
            query.replace(query.find('%'), 1, expr);
            SCOPED_TRACE(query);
            EXPECT_EQ(run(query), place.expected);
        }
    }
}

TEST(XqueryBindingForms, EachFormAlone) {
    std::vector<std::vector<size_t>> nestings;
    for (size_t a = 0; a < std::size(kForms); a++) nestings.push_back({a});
    check_depths(nestings);
}

TEST(XqueryBindingForms, EveryPairNested) {
    std::vector<std::vector<size_t>> nestings;
    for (size_t a = 0; a < std::size(kForms); a++)
        for (size_t b = 0; b < std::size(kForms); b++) nestings.push_back({a, b});
    check_depths(nestings);
}

TEST(XqueryBindingForms, ThreeDeep) {
    std::vector<std::vector<size_t>> nestings;
    const size_t n = std::size(kForms);
    for (size_t a = 0; a < n; a++) {
        nestings.push_back({a, a, a});
        nestings.push_back({a, (a + 1) % n, (a + 3) % n});
        nestings.push_back({a, (a + 5) % n, (a + 2) % n});
    }
    check_depths(nestings);
}

TEST(XqueryBindingForms, WrittenAsPeopleWriteThem) {
    const row rows[] = {
        {"let $v := typeswitch(1) case xs:integer return \"i\" default return \"o\" return $v", "i"},
        {"for $a in 1 let $v := switch ($a) case 1 return \"one\" default return \"d\" return $v", "one"},
        {"let $v := if (true()) then for $x in 1 return $x else () return $v", "1"},
        {"let $j := for $x in (1,2), $y in (2,3) return $x return count($j)", "4"},
        {"for $j in for $x in (1,2), $y in (2,3) return $x return $j", "1 1 2 2"},
        {"for $a in (1, 2, 3) where some $x in (1,2), $y in (2,3) satisfies $x = $y and $x = $a return $a", "2"},
        {"for $a in (1, 2) where every $x in (1,2), $y in (2,3) satisfies $x < $y + $a return $a", "1 2"},
        // The construct ends where the clause around it goes on.
        {"let $v := if (1) then 2 else 3 let $w := 4 return $v + $w", "6"},
        {"let $a := for $x in (1,2) return $x let $b := 3 return count($a) + $b", "5"},
        {"for $a in (1, 2) let $b := some $x in (1, 2) satisfies $x = $a order by $a descending return $b",
         "true true"},
        {"let $v := switch (2) case 1 return 'a' case 2 return if (true()) then 'b' else 'c' default return 'd'"
         " return $v",
         "b"},
        {"let $v := typeswitch (<e/>) case element() return for $i in 1 to 3 return $i * 2 default return ()"
         " return sum($v)",
         "12"},
        {"let $v := if (false()) then 1 else if (true()) then let $q := 5 return $q else 3 return $v", "5"},
        // Names of steps and variables that are also words of clauses.
        {"let $end := 1, $at := 2 let $v := if ($end = 1) then $at else 0 return $v", "2"},
        {"let $r := <r><return>x</return><if>y</if></r> let $v := if (true()) then $r/return else $r/if "
         "return string($v)",
         "x"},
        {"let $v := for $x in (1, 2) return <a>{$x}</a> return count($v)", "2"},
    };
    check_rows(rows, std::size(rows));
}

// A value handed from variable to variable (a let of a let, an argument of
// a declared function, a parameter handed on down a recursion) is held,
// not copied, by each: every holder reads the same items, atomic values,
// attributes and constructed nodes among them, after the first holder is
// rebound or gone, in a closure that outlives the call, and converted to a
// parameter's declared type.
TEST(XqueryBindingForms, ValuesHandedOnAreTheSame) {
    const row rows[] = {
        {"let $a := (1, 'x', //item[2]/@id) let $b := $a let $a := 5 return ($a, $b)", "5 1 x 2"},
        {"let $s := (1, 2) let $s := $s let $s := $s return count($s)", "2"},
        {"declare function local:f($x) { $x }; let $x := (1, 2, 3) return local:f($x)", "1 2 3"},
        {"declare function local:r($s, $n) { if ($n = 0) then $s else local:r($s, $n - 1) }; "
         "for $a in (1, 'x', <e/>, //item[1]/@price) return string-join(local:r(($a, $a), 5) ! string(), ',')",
         "1,1 x,x , 10,10"},
        {"declare function local:r($s, $n) { if ($n = 0) then count($s) else let $t := $s return local:r($t, $n - 1) }; "
         "let $all := //item/@id return local:r($all, 30)",
         "3"},
        {"declare function local:f($x) { $x * 2 }; for $x in (3, 1, 2) order by local:f($x) return local:f($x)", "2 4 6"},
        {"declare function local:f($a) { string($a) }; for $a in //item/@id return local:f($a)", "1 2 3"},
        {"declare function local:c($s) { function() { $s } }; let $f := for $x in (1, 2) return local:c(($x, 'y')) "
         "return string-join($f[2](), ',')",
         "2,y"},
        {"declare function local:f($s as xs:string*) { string-join($s, ',') }; let $n := //item/@price return local:f($n)",
         "10,9,100"},
        {"declare function local:f($s as xs:double*) { sum($s) }; let $n := //item/@price return (local:f($n), count($n))",
         "119 3"},
        {"declare variable $g := //item; declare function local:f($s, $i) { $s[$i]/string() }; "
         "for $i in (3, 1) return local:f($g, $i)",
         "fig apple"},
        {"declare function local:f($x) { for $y in $x return $y * 10 }; for $x in (1, 2) return local:f($x)", "10 20"},
        {"declare function local:f($x, $y) { ($x, $y) }; let $x := 1 return local:f($x, $x)", "1 1"},
        {"declare function local:g($s) { $s }; declare function local:f($s) { let $s := ($s, 9) return local:g($s) }; "
         "let $v := (1, 2) return (local:f($v), count($v))",
         "1 2 9 2"},
    };
    check_rows(rows, std::size(rows));
}

// A declared function's body sees its parameters and the prolog's
// variables, never its caller's: a clause variable or a parameter of the
// caller named as a prolog variable does not stand for it there, and a
// clause variable of that name leaves the prolog's as it was.
TEST(XqueryBindingForms, FunctionBodiesSeeThePrologNotTheCaller) {
    const row rows[] = {
        {"declare variable $g := 1; declare function local:f() { $g }; let $g := 2 return local:f()", "1"},
        {"declare variable $g := 1; declare function local:f() { $g }; "
         "string-join(((let $g := 2 return local:f()), local:f(), $g) ! string(), ',')",
         "1,1,1"},
        {"declare variable $g := 1; declare function local:f() { $g }; "
         "string-join((for $g in (2, 3) return (local:f(), $g)) ! string(), ',')",
         "1,2,1,3"},
        {"declare variable $g := 1; declare function local:f($g) { local:h() }; declare function local:h() { $g }; "
         "local:f(5)",
         "1"},
        {"declare variable $g := 1; declare function local:f() { $g }; "
         "sum(for $x in 1 to 3 let $g := 10 return local:f() + $g)",
         "33"},
        {"declare variable $g := 1; declare function local:f($x) { $x + $g }; "
         "string-join((let $g := 5 return (local:f($g), local:f(0))) ! string(), ',')",
         "6,1"},
        {"declare variable $g := 1; declare function local:f() { $g }; "
         "declare variable $h := let $g := 9 return local:f() + $g; $h",
         "10"},
        {"declare variable $g := 1; declare function local:f() { $g }; "
         "string-join((for $g in 1 to 2 return (function() { local:f() + $g })()) ! string(), ',')",
         "2,3"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.query);
        EXPECT_EQ(run(row.query), row.expected);
    }
}

}  // namespace
