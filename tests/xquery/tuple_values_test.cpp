// Values a clause binds once per tuple (an item's position, an atomic or
// attribute item of a for clause, a window and its ends) are each tuple's
// own: what a later tuple binds never changes an earlier one, whether the
// earlier one is kept for ordering or grouping, captured by a function
// item, copied into a let variable, or returned.
#include <gtest/gtest.h>

#include "xquery_test_support.h"

namespace {

TEST(XqueryTupleValues, EachTupleKeepsItsOwnBindings) {
    const xquery_test::row rows[] = {
        // Positions returned, ordered, copied and compared as integers.
        {"for $x at $i in ('a', 'b', 'c') return $i", "1 2 3"},
        {"for $x at $i in ('a', 'b', 'c') order by $x descending return $i || $x", "3c 2b 1a"},
        {"for $x at $i in ('a', 'b', 'c') let $j := $i * 10 order by $j descending return ($i, $j)",
         "3 30 2 20 1 10"},
        {"for $x at $i in (5, 6), $y at $j in (7, 8, 9) where $i + $j > 3 return $i * 10 + $j", "13 22 23"},
        {"for $x at $i in ('a', 'b') return ($i instance of xs:integer, $i + 1)", "true 2 true 3"},
        {"for $x at $i in (1 to 12) where $i = 10 return $i", "10"},
        // A position captured by a function item, or kept in a map.
        {"let $fs := for $x at $i in ('a', 'b', 'c') return function() { $i || $x } return $fs ! .()",
         "1a 2b 3c"},
        {"let $ms := for $x at $i in ('a', 'b') return map { 'p': $i } return $ms ! ?p", "1 2"},
        // Positions and atomic items grouped: each member keeps its own.
        {"for $x at $i in ('a', 'b', 'a', 'c', 'a') group by $x return $x || ':' || string-join($i ! string(.), ',')",
         "a:1,3,5 b:2 c:4"},
        {"for $x at $i in (10, 20, 10) group by $k := $x return sum($i) || '/' || sum($x)", "4/20 2/20"},
        // Attribute items and atomic items of a for clause, ordered.
        {"for $a at $i in (<e k='2'/>, <e k='1'/>, <e k='3'/>)/@k order by $a return $i || name($a) || $a",
         "2k1 1k2 3k3"},
        {"for $n in (3, 1, 2) order by $n return $n * 2", "2 4 6"},
        // Nested FLWOR expressions binding positions of the same name.
        {"for $x at $i in ('a', 'b') return (for $y at $i in ('c', 'd', 'e') return $i) ! (. * 10 + $i)",
         "11 21 31 12 22 32"},
        {"for $x at $i in ('a', 'b') let $inner := for $y at $j in ('c', 'd') return $i * 10 + $j return $inner",
         "11 12 21 22"},
        // "allowing empty" binds position 0.
        {"for $x allowing empty at $i in () return $i", "0"},
        // Windows: their items and the positions of their ends.
        {"for tumbling window $w in (1, 2, 3, 4, 5) start $f at $s when true() end $l at $e when $e - $s = 1 "
         "return string-join($w ! string(.), '') || '@' || $s || '-' || $e",
         "12@1-2 34@3-4 5@5-5"},
        {"for sliding window $w in ('a', 'b', 'c') start $f at $s when true() end $l at $e when $e - $s = 1 "
         "order by $s descending return $f || $l || $s || $e",
         "cc33 bc23 ab12"},
    };
    xquery_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

}  // namespace
