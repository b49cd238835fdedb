// Values of types derived from the primitive ones (xs:short, xs:token, ...)
// keep their type in variables, sequences, maps, arrays and function calls;
// the functions whose result is of the primitive type give that one.
#include <gtest/gtest.h>

#include <string>

#include "xquery/xquery_test_support.h"

namespace {

using xquery_test::row;

// Each row pairs a query with the text its result must show, items separated by single spaces. The
// rows test siblings in the derivation tree as well as ancestors: xs:unsignedShort(1) is an
// xs:unsignedInt but not an xs:short, so the second row expects "true false".
TEST(XqueryDerivedTypes, VariablesAndSequenceItemsKeepTheirType) {
    // Static, so the table is built once; the row type is shared with the other XQuery tests, and
    // check_rows runs each query and compares its output.
    static const row rows[] = {
        {"let $v := xs:unsignedShort(1) return $v instance of xs:unsignedShort", "true"},
        {"let $v := xs:unsignedShort(1) return ($v instance of xs:unsignedInt, $v instance of xs:short)",
         "true false"},
        {"(xs:byte(1), xs:short(2))[2] instance of xs:short", "true"},
        {"(xs:byte(1), xs:short(2))[2] instance of xs:byte", "false"},
        {"(xs:short(1), xs:integer(2), 3)[2] instance of xs:short", "false"},
        {"for $t in (xs:long(1), xs:int(1), xs:short(1), xs:byte(1), xs:unsignedLong(1), xs:unsignedInt(1),"
         " xs:unsignedShort(1), xs:unsignedByte(1), xs:nonNegativeInteger(1), xs:positiveInteger(1))"
         " return ($t instance of xs:integer) and not($t instance of xs:negativeInteger)",
         "true true true true true true true true true true"},
        {"let $s := (xs:nonPositiveInteger(0), xs:negativeInteger(-2)) return"
         " ($s[1] instance of xs:nonPositiveInteger, $s[1] instance of xs:negativeInteger,"
         " $s[2] instance of xs:negativeInteger, $s[2] instance of xs:nonPositiveInteger)",
         "true false true true"},
        {"let $s := (xs:long(5), xs:positiveInteger(3)) return"
         " ($s[1] instance of xs:long, $s[2] instance of xs:nonNegativeInteger, $s[2] instance of xs:long)",
         "true true false"},
        // Types derived from xs:string.
        {"let $x := xs:NCName('a') return ($x instance of xs:NCName, $x instance of xs:Name,"
         " $x instance of xs:token, $x instance of xs:string, $x instance of xs:ID)",
         "true true true true false"},
        {"(xs:token('a'), 'b')[1] instance of xs:token", "true"},
        {"(xs:token('a'), 'b')[2] instance of xs:token", "false"},
        {"for $x in (xs:language('en'), xs:NMTOKEN('n'), xs:normalizedString('s'))"
         " return ($x instance of xs:token, $x instance of xs:language)",
         "true true true false false false"},
        // Durations keep the one of the three they were made as.
        {"let $d := xs:dayTimeDuration('PT1H') return ($d instance of xs:dayTimeDuration, $d instance of xs:duration)",
         "true true"},
        {"let $d := xs:duration('PT1H') return ($d instance of xs:dayTimeDuration, $d instance of xs:duration)",
         "false true"},
        // Their values are unchanged.
        {"string-join((xs:short(1), xs:token(' a '), xs:language('en'), xs:unsignedByte(255)) ! string(.), ',')",
         "1,a,en,255"},
        {"xs:unsignedShort(1) = 1 and (xs:byte(2), 3)[1] + 1 eq 3", "true"},
    };
    // The count is the array size divided by one element's size, so a row added to the table is
    // checked with no other change.
    xquery_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Values go through for, let, group by and order by clauses, quantifiers, prolog variables,
// declared and inline functions, higher-order functions, maps, arrays and the simple map operator.
// The last four rows show the other side: xs:unsignedByte(7) + 1 gives 8 as a plain xs:integer,
// and abs, sum and a cast to xs:integer also drop the derived type.
TEST(XqueryDerivedTypes, ThroughClausesFunctionsMapsAndArrays) {
    // In the array row, $a(1) and $a?2 reach the first and second members, so only the xs:byte
    // member answers true.
    static const row rows[] = {
        {"for $x in (xs:token('a'), xs:NCName('b')) return $x instance of xs:token", "true true"},
        {"for $x at $i in (xs:short(1), xs:int(2)) let $y := $x where $i > 0 order by $x return $y instance of xs:int",
         "true true"},
        {"for $x in (xs:byte(1), xs:byte(2)) group by $k := $x mod 2 return $x[1] instance of xs:byte", "true true"},
        {"some $x in (xs:unsignedInt(1)) satisfies $x instance of xs:unsignedInt", "true"},
        {"declare variable $g := xs:unsignedLong(5); $g instance of xs:unsignedLong", "true"},
        {"declare function local:f($a) { $a }; local:f(xs:short(2)) instance of xs:short", "true"},
        {"let $f := function($x) { $x } return $f(xs:short(3)) instance of xs:short", "true"},
        {"for-each((xs:short(1), xs:long(2)), function($x) { $x instance of xs:short })", "true false"},
        {"count(filter((xs:short(1), 2), function($x) { $x instance of xs:short }))", "1"},
        {"reverse((xs:short(1), xs:byte(2)))[1] instance of xs:byte", "true"},
        {"head((xs:nonPositiveInteger(-1), 2)) instance of xs:nonPositiveInteger", "true"},
        {"let $m := map { 'k': xs:short(3), 't': xs:token('x') } return ($m?k instance of xs:short,"
         " $m?t instance of xs:token)",
         "true true"},
        {"let $a := [xs:byte(1), xs:int(2)] return ($a(1) instance of xs:byte, $a?2 instance of xs:byte)",
         "true false"},
        {"xs:negativeInteger(-3) ! (. instance of xs:negativeInteger)", "true"},
        // Results of the primitive type: arithmetic, abs, sum.
        {"let $v := xs:unsignedByte(7) return (($v + 1) instance of xs:unsignedByte, ($v + 1) instance of xs:integer)",
         "false true"},
        {"let $v := abs(xs:short(-1)) return ($v instance of xs:short, $v instance of xs:integer, $v)",
         "false true 1"},
        {"let $v := sum((xs:short(1), xs:short(2))) return ($v instance of xs:short, $v instance of xs:integer, $v)",
         "false true 3"},
        {"let $v := xs:short(1) cast as xs:integer return ($v instance of xs:short, $v instance of xs:integer)",
         "false true"},
    };
    // Runs every row of the table; a failing row is reported with its query.
    xquery_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

}  // namespace
