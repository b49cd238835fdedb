// Order by keys are typed once, when each tuple's keys are made (numbers,
// instants, texts, empty keys), and sorts compare the typed values: one key
// and several, every key kind, empty keys at either end, descending, the
// stable keyword and several order by clauses.
#include <gtest/gtest.h>

#include <string>

#include "xquery/xquery_test_support.h"

namespace {

using xquery_test::run;

struct order_case {
    const char* query;
    const char* expected;
};

// Keys from computed values: numbers, strings, dates and times.
constexpr order_case kComputedKeys[] = {
    {"for $x in (10, 9, 100) order by $x return $x", "9 10 100"},
    {"for $x in (10, 9, 100) order by string($x) return $x", "10 100 9"},
    {"for $x in (10, 9, 100) order by $x descending return $x", "100 10 9"},
    // Integers, decimals and doubles compare as numbers, with one key or
    // beside another.
    {"for $x in (2, 1.5, 1e0, 0.5e1, 3) order by $x return $x", "1 1.5 2 3 5"},
    {"for $x in (2, 1.5, 1e0, 0.5e1, 3) order by $x, 1 return $x", "1 1.5 2 3 5"},
    {"for $x in (2, 1.5, 1e0, 0.5e1, 3) order by 1, $x descending return $x", "5 3 2 1.5 1"},
    // A float compares as the double its text reads as; an integer past
    // 2^53 exactly, though its double is its neighbour's.
    {"for $x at $p in (0.1, xs:float(0.1), 0.05) order by $x descending, 1 return $p", "1 2 3"},
    {"for $x at $p in (0.1, xs:float(0.1), 0.05) order by $x descending return $p", "1 2 3"},
    {"for $x at $p in (9007199254740993, 9007199254740992, 1) order by $x, 1 return $p", "3 2 1"},
    {"for $x at $p in (9007199254740993, 9007199254740992, 1) order by $x return $p", "3 2 1"},
    {"for $x in (9007199254740993, 9007199254740992, 9007199254740994) order by $x return $x",
     "9007199254740992 9007199254740993 9007199254740994"},
    {"for $x in (9007199254740993, 9007199254740992, 9007199254740994) order by $x descending return $x",
     "9007199254740994 9007199254740993 9007199254740992"},
    {"for $x in (9223372036854775807, -9223372036854775806, 9223372036854775806, -9223372036854775807) "
     "order by $x return $x",
     "-9223372036854775807 -9223372036854775806 9223372036854775806 9223372036854775807"},
    {"for $x in ('9007199254740993', '9007199254740992') order by xs:integer($x) return $x",
     "9007199254740992 9007199254740993"},
    {"for $x in (<v n='9007199254740995'/>, <v n='9007199254740994'/>) order by xs:integer($x/@n) "
     "return string($x/@n)",
     "9007199254740994 9007199254740995"},
    {"for $x in (9007199254740993, 9007199254740992) order by 1, $x return $x",
     "9007199254740992 9007199254740993"},
    // Decimal sums are exact: 0.1 + 0.2 is 0.3, and the order is kept.
    {"for $x at $p in (0.1 + 0.2, 0.3) order by $x, 1 return $p", "1 2"},
    {"for $x at $p in (12345678901234567890.2, 12345678901234567890.1) order by $x return $p", "2 1"},
    {"for $x in (12345678901234567890.1, 12345678901234567890.2, 12345678901234567890.1) let $y := 1 "
     "group by $x order by $x return count($y)",
     "2 1"},
    {"for $x at $p in (0.1e0 + 0.2e0, 0.3e0) order by $x, 1 return $p", "2 1"},
    // NaN sorts next to the empty keys.
    {"for $x in (2, xs:double('NaN'), 1) order by $x return string($x)", "1 2 NaN"},
    {"for $x in (2, xs:double('NaN'), 1) order by $x empty least return string($x)", "NaN 1 2"},
    {"for $x in (2, xs:double('NaN'), 1) order by $x, 1 return string($x)", "1 2 NaN"},
    {"for $x in (2, xs:double('NaN'), 1) order by $x descending empty least, 1 return string($x)", "2 1 NaN"},
    // Strings by code points (the default collation).
    {"for $s in ('b', 'B', 'a', '\u00e4', 'A', 'ab', '') order by $s return '[' || $s || ']'", "[] [A] [B] [a] [ab] [b] [\u00e4]"},
    {"for $s in ('abcdefghij', 'abcdefgh', 'abcdefghi', 'abcdefgi', 'abcdefg') order by $s, 1 return $s",
     "abcdefg abcdefgh abcdefghi abcdefghij abcdefgi"},
    // Times of day, dates and dateTimes by their instants, in any zone
    // (none: the implicit one, UTC); strings as strings.
    {"for $t in (xs:time('10:00:00+02:00'), xs:time('09:00:00Z'), xs:time('08:30:00')) order by $t return string($t)",
     "10:00:00+02:00 08:30:00 09:00:00Z"},
    {"for $t in ('10:00:00+02:00', '09:00:00Z', 'x') order by $t, 1 return $t", "09:00:00Z 10:00:00+02:00 x"},
    {"for $d in (xs:date('2020-01-02+14:00'), xs:date('2020-01-01-12:00'), xs:date('2019-12-31')) order by $d "
     "return string($d)",
     "2019-12-31 2020-01-02+14:00 2020-01-01-12:00"},
    {"for $d in (xs:dateTime('2020-01-01T10:00:00+05:00'), xs:dateTime('2020-01-01T09:00:00Z')) order by $d, 1 "
     "return string($d)",
     "2020-01-01T10:00:00+05:00 2020-01-01T09:00:00Z"},
    // Strings and numbers in one key do not compare (XPTY0004), whichever
    // comes first.
    {"for $x in ('10', 9, '100') order by $x return string($x)", "ERROR"},
    {"for $x in (9, '10', 100) order by $x return string($x)", "ERROR"},
    {"for $x in (9, 'x', 100, 'a') order by $x, 1 return string($x)", "ERROR"},
};

// Several keys, empty keys, directions, stable and several clauses.
constexpr order_case kTupleOrders[] = {
    {"for $i in 1 to 6 let $a := $i mod 2, $b := 6 - $i order by $a, $b return $i", "6 4 2 5 3 1"},
    {"for $i in 1 to 6 let $a := $i mod 2, $b := 6 - $i order by $a descending, $b return $i", "5 3 1 6 4 2"},
    {"for $i in 1 to 6 let $a := $i mod 2, $b := 6 - $i order by $a, $b descending return $i", "2 4 6 1 3 5"},
    {"for $i in 1 to 6 stable order by $i mod 3 return $i", "3 6 1 4 2 5"},
    {"for $i in 1 to 6 order by $i mod 3, 'same' return $i", "3 6 1 4 2 5"},
    {"for $i in 1 to 6 order by $i mod 2 order by $i mod 3 return $i", "6 3 4 1 2 5"},
    {"for $i in 1 to 4 let $k := if ($i = 2) then () else 5 - $i order by $k return $i", "4 3 1 2"},
    {"for $i in 1 to 4 let $k := if ($i = 2) then () else 5 - $i order by $k empty least return $i", "2 4 3 1"},
    {"for $i in 1 to 4 let $k := if ($i = 2) then () else 5 - $i order by $k empty greatest return $i", "4 3 1 2"},
    {"for $i in 1 to 4 let $k := if ($i = 2) then () else 5 - $i order by $k descending empty least return $i",
     "1 3 4 2"},
    {"for $i in 1 to 4 let $k := if ($i = 2) then () else 5 - $i order by $k descending return $i", "2 1 3 4"},
    {"for $i in 1 to 4 let $k := if ($i = 2) then () else string(5 - $i) order by 1, $k empty least return $i",
     "2 4 3 1"},
    {"for $i in 1 to 4 let $k := if ($i = 1) then () else string(5 - $i) order by $k, 1 return $i", "4 3 2 1"},
    // Grouped tuples order by their grouping keys and by aggregates.
    {"for $i in 1 to 9 group by $g := $i mod 3 order by sum($i) descending, $g return $g", "0 2 1"},
};

void check(const order_case* rows, size_t count, const char* xml = xquery_test::kDocument) {
    for (size_t i = 0; i < count; i++) {
        SCOPED_TRACE(rows[i].query);
        EXPECT_EQ(run(rows[i].query, xml), rows[i].expected);
    }
}

TEST(XqueryOrderKeys, ComputedKeysCompareByTheirKind) { check(kComputedKeys, std::size(kComputedKeys)); }

TEST(XqueryOrderKeys, TuplesOrderByEveryKeyInTurn) { check(kTupleOrders, std::size(kTupleOrders)); }

// Integers past 2^53 group and sort exactly wherever values are compared.
TEST(XqueryOrderKeys, LargeIntegersStayApart) {
    constexpr order_case rows[] = {
        {"for $x in (9007199254740993, 9007199254740992, 9007199254740993) group by $k := $x "
         "return $k || ':' || count($x)",
         "9007199254740993:2 9007199254740992:1"},
        {"for $x in (-9007199254740993, -9007199254740992) group by $k := $x return count($x)", "1 1"},
        {"for $x in (9223372036854775807, 9223372036854775806) group by $k := $x order by $k return $k",
         "9223372036854775806 9223372036854775807"},
        {"for $x in (1, 1.0, 1e0) group by $k := $x return count($x)", "3"},
        {"sort((9007199254740993, 9007199254740992, 9007199254740994))",
         "9007199254740992 9007199254740993 9007199254740994"},
        {"distinct-values((9007199254740993, 9007199254740992, 9007199254740993))",
         "9007199254740993 9007199254740992"},
        {"max((9007199254740993, 9007199254740992))", "9007199254740993"},
        {"min((9007199254740993, 9007199254740994))", "9007199254740993"},
    };
    check(rows, std::size(rows));
}

// The prolog's empty order holds for every key that names none, in nested
// FLWOR expressions too; a key's own modifier holds over it.
TEST(XqueryOrderKeys, DeclaredEmptyOrder) {
    constexpr order_case rows[] = {
        {"declare default order empty least; for $x in (3, 0, 1) order by $x[. != 0] return $x", "0 1 3"},
        {"declare default order empty greatest; for $x in (3, 0, 1) order by $x[. != 0] return $x", "1 3 0"},
        {"for $x in (3, 0, 1) order by $x[. != 0] return $x", "1 3 0"},
        {"declare default order empty least; for $x in (3, 0, 1) order by $x[. != 0] descending return $x",
         "3 1 0"},
        {"declare default order empty least; for $x in (3, 0, 1) order by $x[. != 0] empty greatest return $x",
         "1 3 0"},
        {"declare default order empty least; for $x in ('b', '', 'a') order by $x[. != ''], 1 return $x", " a b"},
        {"declare default order empty least; string-join(for $x in (3, 0, 1) let $y := $x order by $y[. != 0] "
         "return string($x), ',')",
         "0,1,3"},
        {"declare default order empty least; declare default order empty greatest; 1", "PARSE ERROR"},
    };
    check(rows, std::size(rows));
}

// Attribute keys (untyped values) read from the tuples' elements: numbers
// where every value is one, else text; a missing attribute is an empty key.
TEST(XqueryOrderKeys, AttributeKeys) {
    const char* xml =
        "<r><e id='a' k='x' n='10'/><e id='b' k='y' n='9'/><e id='c' k='x' n='100'/><e id='d' n='9'/>"
        "<e id='e' k='y' n='1e1'/><e id='f' k='x' n='ten'/></r>";
    constexpr order_case rows[] = {
        {"for $e in /r/e[@n != 'ten'] order by $e/@n return string($e/@id)", "a c e b d"},
        {"for $e in /r/e order by $e/@n return string($e/@id)", "a c e b d f"},
        {"for $e in /r/e[@n != 'ten'] order by number($e/@n) return string($e/@id)", "b d a e c"},
        {"for $e in /r/e order by $e/@k, $e/@n return string($e/@id)", "a c f e b d"},
        {"for $e in /r/e order by $e/@k empty least, $e/@n descending return string($e/@id)", "d f c a b e"},
        {"for $e in /r/e[@n != 'ten'] order by $e/@k descending, number($e/@n) return string($e/@id)", "d b e a c"},
        {"for $e in /r/e order by string($e/@k), $e/@id descending return string($e/@id)", "d f c a e b"},
    };
    check(rows, std::size(rows), xml);
}

}  // namespace
