// Query forms the grammar allows and the answers that hang on them: nested
// FLWOR expressions, constructors named Q{uri}local, attribute values
// written with breaks or holding constructors, typed values kept through
// clauses, grouping under the implicit timezone, and the rarer forms
// (extension expressions, allowing empty, union cases, typed signatures).
// Each row is a query and what it must show (see xquery_test::show);
// "PARSE ERROR" for a query that must be refused.
#include <gtest/gtest.h>

#include <string>

#include "quorvel.h"
#include "xquery_test_support.h"

namespace {

using xquery_test::check_rows;
using xquery_test::row;
using xquery_test::run;

TEST(XqueryForms, NestedLetAndForAtAnyDepth) {
    const row rows[] = {
        {"let $a := let $b := let $c := 1 return $c return $b return $a", "1"},
        {"let $a := let $b := let $c := let $d := 4 return $d return $c return $b return $a * 2", "8"},
        {"let $a := let $b := 1 return let $c := 2 return $c + $b return $a * 10", "30"},
        {"for $x in for $y in (1, 2) return for $z in (3, 4) return $y * $z let $w := $x return $w", "3 4 6 8"},
        {"let $a := let $b := 1 let $c := let $d := 5 return $d return $b + $c return $a", "6"},
        {"let $a := for $i in (1, 2) return let $j := $i * 3 return $j return sum($a)", "9"},
    };
    check_rows(rows, std::size(rows));
}

TEST(XqueryForms, ValidFormsOnceRefused) {
    const row rows[] = {
        // typeswitch: a sequence operand, occurrence indicators, a default variable.
        {"typeswitch (1, 2) case xs:integer return 'one' default $v return count($v)", "2"},
        {"typeswitch ((1, 2)) case $v as xs:integer+ return sum($v) default return 0", "3"},
        {"typeswitch (()) case xs:integer? return 'opt' default return 'no'", "opt"},
        {"typeswitch (<a/>, <b/>) case element()* return 'elements' default return 'no'", "elements"},
        {"typeswitch ('x') case xs:integer return 1 default $d return concat($d, '!')", "x!"},
        // Typed variables of quantified expressions and function types of let.
        {"some $x as xs:integer in (1, 2) satisfies $x = 2", "true"},
        {"every $x as xs:integer+ in (1, 2), $y as item()* in 3 satisfies $x < $y", "true"},
        {"let $f as function(xs:integer) as xs:integer := function($a) as xs:integer { $a * 2 } return $f(4)", "8"},
        {"let $f as function(xs:integer, xs:string) as item()* := function($a, $b) { $b } return $f(1, 'b')", "b"},
        {"let $f as (function() as item())? := function() as xs:integer { 7 } return $f()", "7"},
        // Annotations of inline functions are read and ignored, but for the
        // visibility ones, which only declarations take (XQST0125).
        {"%Q{urn:x}a function() { 1 }()", "1"},
        {"%private function() { 1 }()", "PARSE ERROR"},
        {"declare namespace p = 'urn:p'; let $f := %Q{urn:x}a %p:b('x', 2) function($a) { $a + 1 } return $f(2)", "3"},
        {"'50%' || ' function()'", "50% function()"},
        // A function body of comments alone is the empty sequence.
        {"declare function local:f() { (: nothing (: here :) :) }; count(local:f())", "0"},
        {"declare function local:f() as item()* { (: nothing :) }; count(local:f())", "0"},
        {"declare function local:f() as xs:integer { (: nothing :) }; local:f()", "PARSE ERROR"},
        // Version declarations: the encoding alone, references in the version.
        {"xquery encoding \"utf-8\"; 1", "1"},
        {"xquery version '1&#x2e;0'; 2", "2"},
        {"xquery version \"3&#46;1\" encoding 'UTF-8'; 3", "3"},
        {"xquery version '2&#x2e;0'; 1", "PARSE ERROR"},
        // A pragma with a comment before its block.
        {"(# p:q #) (: note :) { 1 + 1 }", "2"},
        {"(# p:q #)(: a :)(: b :){ 'x' }", "x"},
        // "<" after an operand compares.
        {"let $x := 1 return $x<2", "true"},
        {"count((<a>1</a>)<2)", "1"},
        {"(1)<a", "false"},
        // Names past ASCII, U+037F among them.
        {"let $\u037Fa := <\u037Fb>1</\u037Fb> return string($\u037Fa)", "1"},
        {"let $\u00E9t\u00E9 := 2 return $\u00E9t\u00E9 * 2", "4"},
    };
    check_rows(rows, std::size(rows));
}

TEST(XqueryForms, ConstructorsNamedByExpandedName) {
    const row rows[] = {
        {"namespace-uri(element Q{urn:x}e {})", "urn:x"},
        {"local-name(element Q{urn:x}e {})", "e"},
        {"element Q{urn:x}e { 'v' }", "<e xmlns=\"urn:x\">v</e>"},
        {"declare namespace p = 'urn:p'; element Q{urn:p}e {}", "<p:e xmlns:p=\"urn:p\"/>"},
        {"namespace-uri(element Q{}plain {})", ""},
        {"let $e := element r { attribute Q{urn:y}a { 1 } } return namespace-uri($e/@*)", "urn:y"},
        {"let $e := element r { attribute Q{urn:y}a { 1 } } return string($e/@Q{urn:y}a)", "1"},
        // Blanks around the URI of a written name collapse.
        {"count(parse-xml('<r xmlns:p=\"urn:x\"><p:a/></r>')/*/Q{ urn:x }a)", "1"},
        {"count(parse-xml('<r xmlns=\"urn:x\"><a/></r>')/*/Q{urn:x\n}a)", "1"},
        {"count(parse-xml('<r xmlns=\"urn:x\"><a/></r>')/*/Q{urn:y }a)", "0"},
        // A variable is bound and referenced under one name: blanks in the
        // braced URI collapse, references in it are decoded.
        {"let $Q{ urn:x }v := 1 return $Q{urn:x}v", "1"},
        {"let $Q{urn:x}v := 2 return $Q{\n urn:x  }v", "2"},
        {"for $Q{ urn:a  b }w in 3 return $Q{urn:a b}w", "3"},
        {"let $Q{urn&#x3a;x}v := 4 return $Q{urn:x}v", "4"},
        {"let $Q{urn:x}v := 5 return $Q{urn&#58;x}v", "5"},
        {"let $Q{ }v := 6 return $v", "6"},
        {"declare variable $Q{ urn:d }g := 7; $Q{urn:d}g", "7"},
        {"'Q{ a }'", "Q{ a }"},
    };
    check_rows(rows, std::size(rows));
}

TEST(XqueryForms, AttributeValuesOfDirectConstructors) {
    const row rows[] = {
        // Literal line ends and tabs are spaces; references keep theirs.
        {"string(<a b='x\ny'/>/@b)", "x y"},
        {"string(<a b=\"x\r\n\ty\"/>/@b)", "x  y"},
        {"string-length(<a b='x&#10;y'/>/@b)", "3"},
        {"contains(string(<a b='x&#10;y'/>/@b), ' ')", "false"},
        // Enclosed expressions hold literals in the other quotes and constructors.
        {"<a b=\"{\"x\"}\"/>", "<a b=\"x\"/>"},
        {"<a b='{'p', 'q'}'/>", "<a b=\"p q\"/>"},
        {"<a b=\"{<c>t</c>}\"/>", "<a b=\"t\"/>"},
        {"<a b=\"[{<c>t</c>}]\"/>", "<a b=\"[t]\"/>"},
    };
    check_rows(rows, std::size(rows));
}

TEST(XqueryForms, TypesAndFloatsSurviveTheQuery) {
    const row rows[] = {
        {"string(xs:float('0.000001'))", "0.000001"},
        {"string(xs:float('0.0000009'))", "9.0E-7"},
        {"string(xs:float('1.1'))", "1.1"},
        {"<a>{xs:float('0.000001')}</a>", "<a>0.000001</a>"},
        {"<a>{xs:float('0.0000001')}</a>", "<a>1.0E-7</a>"},
        {"string(xs:decimal('1000000.5'))", "1000000.5"},
        {"sum(xs:unsignedShort('1')) instance of xs:unsignedShort", "true"},
        {"sum((xs:byte(1), xs:byte(2))) instance of xs:byte", "false"},
        {"sum(xs:positiveInteger('7')) instance of xs:positiveInteger", "true"},
        {"abs(xs:nonPositiveInteger('-3')) instance of xs:nonPositiveInteger", "false"},
        {"abs(xs:negativeInteger('-3'))", "3"},
        {"round-half-to-even(xs:negativeInteger('-3')) instance of xs:negativeInteger", "false"},
    };
    check_rows(rows, std::size(rows));
}

TEST(XqueryForms, NamesResolvedThroughTheQuery) {
    const row rows[] = {
        {"declare function local:f($a, $b) { 1 }; namespace-uri-from-QName(function-name(local:f#2))",
         "http://www.w3.org/2005/xquery-local-functions"},
        {"declare namespace m = 'urn:m'; declare function m:g() { 1 }; namespace-uri-from-QName(function-name(m:g#0))",
         "urn:m"},
        {"namespace-uri-from-QName(function-name(abs#1))", "http://www.w3.org/2005/xpath-functions"},
        {"declare namespace z = 'urn:z'; xs:untypedAtomic('z:local') = node-name(<z:local/>)", "true"},
        {"declare namespace z = 'urn:z'; node-name(<z:local/>) = xs:untypedAtomic('z:other')", "false"},
        {"declare namespace z = 'urn:z'; declare namespace y = 'urn:y'; xs:untypedAtomic('y:local') = "
         "node-name(<z:local/>)",
         "false"},
    };
    check_rows(rows, std::size(rows));
}

TEST(XqueryForms, GroupingUnderTheImplicitTimezone) {
    const row rows[] = {
        {"for $x in (xs:gMonth('--10Z'), xs:gMonth('--10')) group by $k := $x return count($x)", "2"},
        {"for $x in (xs:gDay('---05'), xs:gDay('---05+00:00'), xs:gDay('---06')) group by $k := $x "
         "return count($x)",
         "2 1"},
        {"for $x in (xs:dateTime('2020-01-01T01:00:00+01:00'), xs:dateTime('2020-01-01T00:00:00')) "
         "group by $k := $x return count($x)",
         "2"},
        {"count(distinct-values((xs:gMonth('--10Z'), xs:gMonth('--10'))))", "1"},
        {"count(distinct-values((xs:gYear('2020'), xs:gYear('2020+01:00'))))", "2"},
    };
    check_rows(rows, std::size(rows));
}

TEST(XqueryForms, RarerFormsOfTheGrammar) {
    const row rows[] = {
        // Types with arguments in inline-function signatures.
        {"let $f := function($m as map(xs:string, item())) as array(*) { [map:size($m)] } return $f(map{'a': 1})?1",
         "1"},
        {"let $f := function($g as function(item()) as item()*, $x as element(a)?) { $g($x) } "
         "return $f(function($y) { name($y) }, <a/>)",
         "a"},
        // allowing empty binds the empty sequence once, at position 0.
        {"for $x allowing empty in () return count($x)", "0"},
        {"for $x allowing empty at $i in () return $i", "0"},
        {"for $x allowing empty in (5, 6) return $x", "5 6"},
        {"count(for $x in () return 1)", "0"},
        // Unknown pragmas: the block is evaluated.
        {"declare namespace e = 'urn:e'; (# e:p some text #) { 1 + 1 }", "2"},
        {"declare namespace e = 'urn:e'; (# e:p #) (# e:q #) { 'a', 'b' }", "a b"},
        {"declare namespace e = 'urn:e'; (# e:p #) { }", "PARSE ERROR"},
        // Variable names written Q{uri}local.
        {"declare variable $Q{urn:x}v := 3; $Q{urn:x}v * 2", "6"},
        {"let $Q{urn:y}w := 'z' return $Q{urn:y}w", "z"},
        // Text and processing-instruction content lists.
        {"string(text {1, '', 2})", "1  2"},
        {"string(processing-instruction p {1, '', 2})", "1  2"},
        {"string(comment {'a', 'b'})", "a b"},
        // xs:error and xs:dateTimeStamp.
        {"count(xs:error(()))", "0"},
        {"xs:error('a')", "ERROR"},
        {"string(xs:dateTimeStamp('2020-01-01T00:00:00Z'))", "2020-01-01T00:00:00Z"},
        {"xs:dateTimeStamp('2020-01-01T00:00:00')", "ERROR"},
        // Union cases.
        {"typeswitch (1) case xs:string | xs:integer return 'u' default return 'd'", "u"},
        {"typeswitch (1.5) case xs:string | xs:integer return 'u' default return 'd'", "d"},
        {"typeswitch ('s') case $v as xs:double | xs:string return $v default return 'd'", "s"},
        // array:for-each-pair and parse-ietf-date with a bare colon.
        {"array:for-each-pair([1, 2, 3], [10, 20], function($a, $b) { $a + $b })?*", "11 22"},
        {"array:size(array:for-each-pair([], [1], function($a, $b) { $a }))", "0"},
        {"string(parse-ietf-date('Wed, 06 Jun 1994 07:29:35 -05:'))", "1994-06-06T07:29:35-05:00"},
        {"string(parse-ietf-date('Wed, 06 Jun 1994 07:29:35 +0130'))", "1994-06-06T07:29:35+01:30"},
    };
    check_rows(rows, std::size(rows));
}

}  // namespace
