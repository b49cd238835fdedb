// Rules that follow a value's type or a name's namespace: order by keys
// compare by their type's own order (and refuse kinds without one), every
// FLWOR form refuses a collation other than the codepoint one, constructed
// names with a predeclared prefix take its namespace, and function
// conversion atomizes, casts and refuses as a call's parameter types say.
#include <gtest/gtest.h>

#include <string>

#include "xquery/xquery_test_support.h"

namespace {

using xquery_test::row;
using xquery_test::run_code;

void check(const row* rows, size_t count) {
    for (size_t i = 0; i < count; i++) {
        SCOPED_TRACE(rows[i].query);
        EXPECT_EQ(run_code(rows[i].query), rows[i].expected);
    }
}

TEST(XqueryTypedRules, OrderByComparesByEachTypesOrder) {
    constexpr row rows[] = {
        // Durations of the two ordered kinds by their length, not their text.
        {"for $d in ('PT2H', 'PT90M', 'P1D', 'PT10M') ! xs:dayTimeDuration(.) order by $d return string($d)",
         "PT10M PT1H30M PT2H P1D"},
        {"for $d in ('PT2H', 'PT90M', 'P1D', 'PT10M') ! xs:dayTimeDuration(.) order by $d descending, 1 "
         "return string($d)",
         "P1D PT2H PT1H30M PT10M"},
        {"for $d in ('P1Y', 'P2M', 'P13M', 'P0M') ! xs:yearMonthDuration(.) order by $d return string($d)",
         "P0M P2M P1Y P1Y1M"},
        {"let $s := (xs:dayTimeDuration('PT2H'), xs:dayTimeDuration('PT90M')) for $d in $s order by $d "
         "return string($d)",
         "PT1H30M PT2H"},
        {"for $d at $p in (xs:dayTimeDuration('PT60S'), xs:dayTimeDuration('PT1M')) order by $d return $p", "1 2"},
        // Booleans: false before true.
        {"for $b in (true(), false(), true()) order by $b return string($b)", "false true true"},
        {"for $b in ('1', 'false', '0') ! xs:boolean(.) order by $b descending return string($b)", "true false false"},
        // Binary values by their octets, whichever way they are written.
        {"for $h in ('0A', '09', 'ff', '0a00') ! xs:hexBinary(.) order by $h return string($h)", "09 0A 0A00 FF"},
        {"for $h in ('/w==', 'AQ==', 'Zg==') ! xs:base64Binary(.) order by $h return string($h)", "AQ== Zg== /w=="},
        // Dates, strings, URIs and untyped values as before.
        {"for $d in (xs:date('2020-01-02'), xs:date('2020-01-01')) order by $d return string($d)",
         "2020-01-01 2020-01-02"},
        {"for $s in (xs:anyURI('b'), 'a', xs:untypedAtomic('c')) order by $s return string($s)", "a b c"},
        // A float NaN is a number (next to the empty keys), not a text.
        {"for $x in (xs:float('NaN'), xs:float(2), xs:float(1)) order by $x return string($x)", "1 2 NaN"},
        {"for $x in (xs:float('NaN'), 2, 1.5) order by $x empty least return string($x)", "NaN 1.5 2"},
        // A lone key of a kind without an order needs no comparison.
        {"for $q in xs:QName('a') order by $q return string($q)", "a"},
        // Kinds without an order, and keys of kinds that do not compare.
        {"for $q in (xs:QName('b'), xs:QName('a')) order by $q return string($q)", "ERROR XPTY0004"},
        {"for $d in (xs:duration('P1D'), xs:duration('P2D')) order by $d return string($d)", "ERROR XPTY0004"},
        {"for $g in (xs:gYear('2001'), xs:gYear('2000')) order by $g return string($g)", "ERROR XPTY0004"},
        {"for $g in (xs:gMonthDay('--01-02'), xs:gMonthDay('--01-01')) order by $g return string($g)",
         "ERROR XPTY0004"},
        {"for $d in (xs:yearMonthDuration('P1Y'), xs:dayTimeDuration('P2D')) order by $d return string($d)",
         "ERROR XPTY0004"},
        {"for $d in (xs:dayTimeDuration('P1D'), 'P2D') order by $d return string($d)", "ERROR XPTY0004"},
        {"for $b in (true(), 'a') order by $b return string($b)", "ERROR XPTY0004"},
        {"for $b in (false(), 0) order by $b return string($b)", "ERROR XPTY0004"},
        {"for $h in (xs:hexBinary('0A'), '0A') order by $h return string($h)", "ERROR XPTY0004"},
        {"for $d in (xs:date('2020-01-01'), xs:dateTime('2020-01-01T00:00:00')) order by $d return 1",
         "ERROR XPTY0004"},
    };
    check(rows, std::size(rows));
}

TEST(XqueryTypedRules, EveryFlworFormRefusesAnotherCollation) {
    constexpr row rows[] = {
        {"for $k in ('b', 'a') order by $k collation 'http://www.w3.org/2013/collation/UCA?lang=en' return $k",
         "ERROR XQST0076"},
        {"count(for $k in ('b', 'a') order by $k collation 'http://www.w3.org/2013/collation/UCA?lang=en' "
         "return $k)",
         "ERROR XQST0076"},
        {"(for $k in ('b', 'a') order by $k empty least collation 'urn:x' return $k)", "ERROR XQST0076"},
        {"let $y := 1 return (for $k in ('b', 'a') order by $k collation 'urn:x' return $k)", "ERROR XQST0076"},
        {"declare function local:f() { for $k in ('b', 'a') order by $k collation 'urn:x' return $k }; local:f()",
         "ERROR XQST0076"},
        {"<a>{for $k in ('b', 'a') order by $k descending collation 'urn:x' return $k}</a>", "ERROR XQST0076"},
        {"let $x := ('b', 'a') for $k in $x order by $k collation 'urn:x' return $k", "ERROR XQST0076"},
        {"for $k in ('b', 'a') let $z := 1 group by $g := $k collation 'urn:x' return $g", "ERROR XQST0076"},
        // A relative URI names the collation it resolves to against the
        // declared base URI.
        {"for $k in ('b', 'a') order by $k collation 'collation/codepoint' return $k", "ERROR XQST0076"},
        {"declare base-uri 'http://www.w3.org/2005/xpath-functions/'; "
         "for $k in ('b', 'a') order by $k collation 'collation/codepoint' return $k",
         "a b"},
        {"declare base-uri 'http://www.w3.org/2005/xpath-functions/'; "
         "for $k in ('b', 'a') order by $k collation 'collation/other' return $k",
         "ERROR XQST0076"},
        {"(for $k in ('b', 'a') order by $k collation 'http://www.w3.org/2005/xpath-functions/collation/codepoint' "
         "return $k)",
         "a b"},
        // The base URI holds over the declarations before its own.
        {"declare default collation 'collation/codepoint'; "
         "declare base-uri 'http://www.w3.org/2005/xpath-functions/'; compare('a', 'b')",
         "-1"},
        {"declare base-uri 'http://www.w3.org/2005/xpath-functions/'; compare('a', 'b', 'collation/codepoint')", "-1"},
    };
    check(rows, std::size(rows));
}

TEST(XqueryTypedRules, PredeclaredPrefixesNameConstructedNodes) {
    constexpr row rows[] = {
        {"namespace-uri(<xs:schema/>)", "http://www.w3.org/2001/XMLSchema"},
        {"namespace-uri(<fn:string/>)", "http://www.w3.org/2005/xpath-functions"},
        {"namespace-uri(element xs:a {})", "http://www.w3.org/2001/XMLSchema"},
        {"namespace-uri(<a xs:b='1'/>/@*)", "http://www.w3.org/2001/XMLSchema"},
        {"namespace-uri(attribute xsi:type {'x'})", "http://www.w3.org/2001/XMLSchema-instance"},
        {"(<local:e/>, element math:e {}, <map:e/>, <array:e/>, element err:e {}) ! namespace-uri(.)",
         "http://www.w3.org/2005/xquery-local-functions http://www.w3.org/2005/xpath-functions/math "
         "http://www.w3.org/2005/xpath-functions/map http://www.w3.org/2005/xpath-functions/array "
         "http://www.w3.org/2005/xqt-errors"},
        {"serialize(<xs:schema><xs:element name='a'/></xs:schema>)",
         "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"a\"/></xs:schema>"},
        {"<a>{attribute xs:b {1}}</a>", "<a xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xs:b=\"1\"/>"},
        // xml is bound by definition: no declaration is written for it.
        {"(<xml:a/>, element xml:b {}) ! namespace-uri(.)",
         "http://www.w3.org/XML/1998/namespace http://www.w3.org/XML/1998/namespace"},
        {"serialize(<r><xml:a xml:lang='en'/></r>)", "<r><xml:a xml:lang=\"en\"/></r>"},
        {"xml-to-json(<fn:string>a</fn:string>)", "\"a\""},
        {"xml-to-json(<fn:map><fn:number key='n'>1</fn:number></fn:map>)", "{\"n\":1}"},
        // The prolog's binding and a start tag's hold over the predeclared one.
        {"declare namespace xs = 'urn:x'; namespace-uri(<xs:a/>)", "urn:x"},
        {"namespace-uri(<xs:a xmlns:xs='urn:y'/>)", "urn:y"},
        {"<xs:a xmlns:xs='urn:y'><xs:b/></xs:a>", "<xs:a xmlns:xs=\"urn:y\"><xs:b/></xs:a>"},
        {"declare namespace p = 'urn:p'; namespace-uri(attribute p:b {1})", "urn:p"},
    };
    check(rows, std::size(rows));
}

TEST(XqueryTypedRules, FunctionConversionAndStaticTypeErrors) {
    constexpr row rows[] = {
        // A FLWOR nested in a FLWOR with where or order by, after "?*".
        {"for $a in (1) where true() return (for $c in [2]?* let $d := 1 order by $d return $d)", "1"},
        {"for $a in (1) order by $a return (for $c in [2, 3]?* let $d := $c order by $d descending return $d)",
         "3 2"},
        {"(for $c in map {'a': 1}?* let $d := $c + 1 order by $d return $d)", "2"},
        // Nodes and untyped values given for xs:numeric are cast to xs:double.
        {"declare function local:f($x as xs:numeric) { $x + 1 }; local:f(<a>2</a>)", "3"},
        {"declare function local:f($x as xs:numeric) { $x }; local:f(xs:untypedAtomic('2')) instance of xs:double",
         "true"},
        {"declare function local:f($x as xs:numeric) { $x }; local:f(2) instance of xs:integer", "true"},
        {"declare function local:f($x as xs:numeric) { $x }; local:f('2')", "ERROR XPTY0004"},
        {"declare function local:f() as xs:numeric* { (<a>4</a>, 1) }; local:f()[1] instance of xs:double", "true"},
        // Arrays are atomized into their members; maps and functions fail.
        {"declare function local:f($x as xs:integer*) { sum($x) }; local:f([1, [2, 3]])", "6"},
        {"declare function local:f($x as xs:double) { $x }; local:f([1]) instance of xs:double", "true"},
        {"declare function local:f($x as item()*) { count($x) }; local:f([1, 2])", "1"},
        {"declare function local:f($x as xs:integer*) { $x }; local:f(map {1: 2})", "ERROR FOTY0013"},
        {"declare function local:f($x as xs:integer*) { $x }; local:f([data#1])", "ERROR FOTY0013"},
        {"[data#1] + 1", "ERROR FOTY0013"},
        {"(data#1) * 2", "ERROR FOTY0013"},
        {"- [data#1]", "ERROR FOTY0013"},
        {"[1] + 1", "2"},
        // An untyped value is never cast to a QName.
        {"declare function local:f($q as xs:QName) { $q }; local:f(xs:untypedAtomic('a'))", "ERROR XPTY0117"},
        {"declare function local:f($q as xs:QName) { $q }; local:f(<a>x</a>)", "ERROR XPTY0117"},
        {"declare function local:f() as xs:QName { xs:untypedAtomic('a') }; local:f()", "ERROR XPTY0117"},
        {"declare function local:f($q as xs:QName?) { string($q) }; local:f(xs:QName('a'))", "a"},
        // A map's key type is one atomic type.
        {"declare function local:f($m as map(xs:string+, xs:integer+)) { 1 }; 1", "ERROR XPST0003"},
        {"map {'a': 1} instance of map(node(), item())", "ERROR XPST0003"},
        {"map {'a': 1} instance of map(xs:string, xs:integer+)", "true"},
        // Annotations in a reserved namespace, inline functions too.
        {"%Q{http://www.w3.org/2001/XMLSchema}x function() { 1 }()", "ERROR XQST0045"},
        {"%fn:x function() { 1 }()", "ERROR XQST0045"},
        {"declare %Q{http://www.w3.org/2001/XMLSchema}x function local:f() { 1 }; local:f()", "ERROR XQST0045"},
        {"%Q{urn:x}x function() { 1 }()", "1"},
        // A type name the schema namespace lacks.
        {"declare function local:f($x as xs:foo) { 1 }; 1", "ERROR XPST0051"},
        {"declare function local:f() as xs:foo { 1 }; 1", "ERROR XPST0051"},
        {"1 treat as xs:foo", "ERROR XPST0051"},
        {"typeswitch (1) case xs:foo return 1 default return 2", "ERROR XPST0051"},
        {"[1] instance of array(xs:foo)", "ERROR XPST0051"},
        // A type annotation names a schema type.
        {"1 instance of element(a, xs:foo)", "ERROR XPST0008"},
        {"<a/> instance of element(xs:foo, xs:untyped)", "false"},
        {"<a/> instance of element(*, xs:anyType)", "true"},
        {"1 instance of xs:numeric", "true"},
        {"declare namespace xs = 'urn:x'; 1 instance of xs:foo", "false"},
    };
    check(rows, std::size(rows));
}

}  // namespace
