// Answers that must be the standard's (and the peers': Saxon-HE and BaseX
// give the same): clauses after group by, untyped order by keys, division
// by zero, the default element namespace in name tests, function tests in
// typeswitch, paths with an atomic focus, constructors after operators,
// and the function rules behind min, max, format-integer, base-uri and the
// URI encoders. Each table holds the forms seen on real queries and
// variations of them.
#include <gtest/gtest.h>

#include <string>

#include "xquery/xquery_test_support.h"

namespace {

using xquery_test::run_code;

struct answer {
    const char* query;
    const char* expected;
};

void check(const answer* cases, size_t n, const char* xml = xquery_test::kDocument) {
    for (size_t i = 0; i < n; i++) EXPECT_EQ(run_code(cases[i].query, xml), cases[i].expected) << cases[i].query;
}

template <size_t N>
void check(const answer (&cases)[N], const char* xml = xquery_test::kDocument) {
    check(cases, N, xml);
}

// Clauses after a group by work on one tuple per group: a let sees the
// grouped sequences, a for multiplies the groups, where, order by and a
// second group by act on the groups.
TEST(XqueryStandardAnswers, ClausesAfterGroupBySeeGroups) {
    constexpr answer kCases[] = {
        {"for $x in ('a','a','b') let $y := $x group by $y let $c := count($x) return $c", "2 1"},
        {"for $x in ('a','a','b') group by $k := $x let $n := count($x) return $k || $n", "a2 b1"},
        {"for $x in 1 to 6 group by $k := $x mod 2 let $s := sum($x) where $s > 9 return $k || ':' || $s", "0:12"},
        {"for $x in 1 to 6 group by $k := $x mod 2 let $s := sum($x) order by $s descending return $s", "12 9"},
        {"for $x in 1 to 6 group by $k := $x mod 3 order by $k for $y in $x return $k * 10 + $y",
         "3 6 11 14 22 25"},
        {"for $x in 1 to 4 group by $k := $x mod 2 let $c := count($x) group by $c return count($k)", "2"},
        {"for $x in ('a','bb','cc') let $l := string-length($x) group by $l let $w := string-join($x, '+') "
         "let $n := count($x) order by $l return $w || '/' || $n",
         "a/1 bb+cc/2"},
        // A let after the grouping may shadow a grouped variable.
        {"for $x in (1, 2, 2) group by $x let $x := $x * 10 return $x", "10 20"},
        // An order by before the group by orders the members of each group.
        {"for $x in (3, 1, 2) order by $x group by $k := 1 return string-join($x ! string(.), ',')", "1,2,3"},
        {"for $x in (3, 1, 2) order by $x descending group by $k := $x mod 2 order by $k "
         "return string-join($x ! string(.), ',')",
         "2 3,1"},
        // Stages after stages of grouping, up to the limit.
        {"for $x in (1, 2, 2) group by $x let $x := $x group by $x let $x := $x group by $x return $x", "1 2"},
        // A nested FLWOR groups its own tuples.
        {"for $o in (1, 2) return sum(for $x in (1, 1, 2) group by $x let $n := count($x) return $n * $o)",
         "2 4"},
    };
    check(kCases);
}

TEST(XqueryStandardAnswers, GroupingStagesAreBounded) {
    std::string many = "for $x in (1, 2, 2)";
    for (int i = 0; i < 70; i++) many += " group by $x let $x := $x";
    EXPECT_EQ(xquery_test::parse_refusal(many + " return $x"),
              "XQuery: a FLWOR expression groups its tuples more than 64 times");
    std::string some = "for $x in (1, 2, 2)";
    for (int i = 0; i < 60; i++) some += " group by $x let $x := $x";
    EXPECT_EQ(run_code(some + " return $x"), "1 2");
}

// Untyped order by keys (node values) compare as strings; numbers as
// numbers; values of kinds that do not compare, or a key of several
// items, are type errors.
TEST(XqueryStandardAnswers, OrderByKeysCompareByType) {
    constexpr const char* kPrices = "<r><e p='1'/><e p='01'/><e p='2'/><e p='02'/><e p='10'/></r>";
    constexpr answer kCases[] = {
        {"for $e in //e order by $e/@p return string($e/@p)", "01 02 1 10 2"},
        {"for $e in //e order by $e/@p descending return string($e/@p)", "2 10 1 02 01"},
        {"for $p in //e/@p order by $p return string($p)", "01 02 1 10 2"},
        {"for $e in //e order by string($e/@p), 1 return string($e/@p)", "01 02 1 10 2"},
        {"for $e in //e order by number($e/@p) return string($e/@p)", "1 01 2 02 10"},
        {"for $e in //e order by xs:integer($e/@p), string($e/@p) return string($e/@p)", "01 1 02 2 10"},
        {"for $s in ('10', '9') order by $s return $s", "10 9"},
        // Times by their instant, and dates too (the zone counts).
        {"for $d in (xs:date('2000-01-02+05:00'), xs:date('2000-01-01Z')) order by $d return string($d)",
         "2000-01-01Z 2000-01-02+05:00"},
        {"for $t in (xs:time('10:00:00+02:00'), xs:time('09:00:00Z')) order by $t return string($t)",
         "10:00:00+02:00 09:00:00Z"},
        {"for $x in (1, 'a') order by $x return $x", "ERROR XPTY0004"},
        {"for $e in //e order by $e/@p, 1 return 1", "1 1 1 1 1"},
        {"for $x in (1, 2) order by ($x, $x) return $x", "ERROR XPTY0004"},
    };
    check(kCases, kPrices);
}

// Integer and decimal division (and mod) by zero is FOAR0001; doubles and
// floats give INF and NaN.
TEST(XqueryStandardAnswers, DivisionByZero) {
    constexpr answer kCases[] = {
        {"1 div 0", "ERROR FOAR0001"},
        {"5 mod 0", "ERROR FOAR0001"},
        {"1.5 div 0.0", "ERROR FOAR0001"},
        {"0 div 0", "ERROR FOAR0001"},
        {"xs:short(3) mod 0", "ERROR FOAR0001"},
        {"try { 1 div 0 } catch err:FOAR0001 { 'caught' }", "caught"},
        {"try { 7 mod 0 } catch err:FOAR0001 { 'caught' }", "caught"},
        {"1e0 div 0", "INF"},
        {"-1 div 0e0", "-INF"},
        {"5 mod 0e0", "NaN"},
        {"xs:float(1) div 0", "INF"},
        {"string(<a>1</a> div 0)", "INF"},
        {"7 div 2", "3.5"},
    };
    check(kCases);
}

TEST(XqueryStandardAnswers, DivisionByZeroUnderXPath10KeepsDoubles) {
    quorvel_document* doc = xquery_test::parse_document();
    ASSERT_NE(doc, nullptr);
    for (const char* e : {"1 div 0", "5 mod 0", "1 div 0.0"}) {
        int status = 0;
        quorvel_xpath_result* one = quorvel_xpath_eval_versioned(doc, nullptr, e, QUORVEL_XPATH_10, &status);
        EXPECT_NE(one, nullptr) << e;
        quorvel_xpath_result_free(one);
        quorvel_xpath_result* three = quorvel_xpath_eval_versioned(doc, nullptr, e, QUORVEL_XPATH_31, &status);
        EXPECT_EQ(three, nullptr) << e;
        quorvel_xpath_result_free(three);
    }
    quorvel_document_free(doc);
}

// The default element namespace names unprefixed element tests in paths;
// attribute tests, wildcards and prefixed tests keep their own rules.
TEST(XqueryStandardAnswers, DefaultElementNamespaceInNameTests) {
    constexpr const char* kMixed = "<r><a n='1'/><a n='2'/><x xmlns='urn:d'><b/><b k='1'/><a/></x></r>";
    constexpr answer kCases[] = {
        {"declare default element namespace 'urn:d'; count(//b)", "2"},
        {"declare default element namespace 'urn:d'; count(//a)", "1"},
        {"declare default element namespace 'urn:d'; count(/r)", "0"},
        {"declare default element namespace 'urn:d'; count(//*:a), count(//@n), count(//b/@k)", "3 2 1"},
        {"declare default element namespace 'urn:d'; declare namespace e = ''; count(//Q{}a), count(/Q{}r/Q{}a)",
         "2 2"},
        {"declare default element namespace 'urn:d'; count(//x/child::b), count(//b/parent::x)", "2 1"},
        {"declare default element namespace 'urn:d'; declare function local:n($d) { count($d//b) }; local:n(/)", "2"},
        {"declare default element namespace 'urn:d'; <c/>/namespace-uri()", "urn:d"},
        {"count(//b), count(//a)", "0 2"},
        {"declare default element namespace ''; count(//a)", "2"},
        // A URI literal's references are decoded.
        {"declare default element namespace 'urn&#x3a;d'; count(//b)", "2"},
    };
    check(kCases, kMixed);
}

// Function tests (map, array, function, typed forms) in typeswitch cases
// and instance of agree.
TEST(XqueryStandardAnswers, FunctionTestsInTypeswitch) {
    constexpr answer kCases[] = {
        {"for $i in parse-json('[1, [1,2], {\"k\": 1}]')?* return typeswitch ($i) case map(*) return 'map' "
         "case array(*) return 'array' case function(*) return 'fn' default return 'other'",
         "other array map"},
        {"for $i in (1, [1,2], map{'k':1}, true#0) return typeswitch ($i) case array(xs:integer) return 'ai' "
         "case map(xs:string, item()*) return 'msi' case function(*) return 'fn' case xs:integer | xs:string "
         "return 'atom' default return 'other'",
         "atom ai msi fn"},
        {"for $i in ([], ['a'], [1, 'a']) return typeswitch ($i) case array(xs:integer) return 'ai' "
         "case array(xs:string) return 'as' default return 'd'",
         "ai as d"},
        {"typeswitch (map{'k': (1, 2)}) case map(xs:string, xs:integer) return 1 case map(xs:string, xs:integer+) "
         "return 2 default return 3",
         "2"},
        {"typeswitch ((1, 2)) case xs:integer+ return 'ints' default return 'd'", "ints"},
        {"typeswitch (<a/>) case element(b) return 'b' case element(a) return 'a' default return 'd'", "a"},
        {"let $m := map{'k':1} return ($m instance of map(*), $m instance of function(*), "
         "$m instance of array(*), 1 instance of map(*))",
         "true true false false"},
        {"([1] instance of array(xs:string), [1] instance of array(xs:integer), "
         "map{1:'a'} instance of map(xs:string, xs:string), map{1:'a'} instance of map(xs:integer, xs:string+))",
         "false true false true"},
        {"(map{}, [1]) instance of map(*)+", "false"},
        {"([1], [2]) instance of array(*)+", "true"},
        {"typeswitch (1) case function(xs:string) as xs:integer return 1 default return 2", "2"},
    };
    check(kCases);
}

// A path from the root needs a node as the focus; a string argument takes
// one item, not the first of several.
TEST(XqueryStandardAnswers, AtomicFocusAndSeveralItems) {
    constexpr answer kCases[] = {
        {"'a' ! count(//item)", "ERROR XPTY0020"},
        {"'a' ! /", "ERROR XPTY0020"},
        {"(1, 2) ! /r", "ERROR XPTY0020"},
        {"try { 'a' ! count(//item) } catch err:XPTY0020 { 'caught' }", "caught"},
        {"map{} ! count(/r)", "ERROR XPTY0020"},
        {"//item[1] ! count(//item)", "3"},
        {"string-length(//item/@id)", "ERROR XPTY0004"},
        {"string-length((//item/@id)[1])", "1"},
        {"upper-case(//item)", "ERROR XPTY0004"},
        {"encode-for-uri(('a', 'b'))", "ERROR XPTY0004"},
        {"iri-to-uri(('a', 'b'))", "ERROR XPTY0004"},
        {"encode-for-uri(//item/@id)", "ERROR XPTY0004"},
        {"encode-for-uri('a b'), iri-to-uri('a b'), encode-for-uri(())", "a%20b a%20b "},
    };
    check(kCases);
}

// Direct constructors where an operand may stand: after "*", "-" and the
// signs, and comment or processing-instruction constructors ending a
// binding; unary plus atomizes.
TEST(XqueryStandardAnswers, ConstructorsAfterOperators) {
    constexpr answer kCases[] = {
        {"2 * <b>3</b>", "6"},
        {"2*<b>3</b>", "6"},
        {"5 - <b>2</b>", "3"},
        {"7-<b>2</b>", "5"},
        {"-<b>2</b>", "-2"},
        {"- <b>2</b>", "-2"},
        {"+<b>2</b>", "2"},
        {"(+<b>2</b>) instance of xs:double", "true"},
        {"+ +<b>2</b> + 1", "3"},
        {"(+3) instance of xs:integer", "true"},
        {"count(//item/* ) , count(//item[* < 3])", "0 0"},
        {"count(/r/*) * 2", "6"},
        {"let $c := <!-- c --> return count($c)", "1"},
        {"let $c := <!-- c --> return string($c)", " c "},
        {"let $p := <?pi x?> return string($p)", "x"},
        {"let $c := <!-- a -- b --> return 1", "ERROR XPST0003"},
        {"for $x in (1, 2) let $c := <!-- c --> return $x", "1 2"},
        {"let $p := <?pi return 1?> return string($p)", "return 1"},
    };
    check(kCases);
}

// Grouping keys compare as eq does: a float and a double of one text are
// apart, a float and a double of one value together.
TEST(XqueryStandardAnswers, GroupingKeysOfFloatsAndDoubles) {
    constexpr answer kCases[] = {
        {"for $v in (xs:float('1.1'), 1.1e0) group by $k := $v return count($v)", "1 1"},
        {"for $v in (xs:float('1.5'), 1.5e0) group by $k := $v return count($v)", "2"},
        {"for $v in (xs:float('0.1'), 0.1e0, xs:float('0.1')) group by $k := $v return count($v)", "2 1"},
        {"for $v in (1, 1.0, 1e0, xs:float(1)) group by $k := $v return count($v)", "4"},
    };
    check(kCases);
}

// min and max: numbers and URIs of several types give their least common
// type; other strings keep their own.
TEST(XqueryStandardAnswers, MinMaxTypes) {
    constexpr answer kCases[] = {
        {"max((xs:byte(1), xs:short(2))) instance of xs:short", "true"},
        {"min((xs:byte(1), xs:short(2))) instance of xs:short", "true"},
        {"min((xs:byte(1), xs:short(2))) instance of xs:byte", "false"},
        {"max((xs:byte(1), xs:unsignedByte(2))) instance of xs:byte", "false"},
        {"max((xs:byte(1), xs:unsignedByte(2))) instance of xs:integer", "true"},
        {"max((xs:int(1), xs:long(2), xs:short(3))) instance of xs:long", "true"},
        {"max((xs:int(1), xs:long(2), xs:short(3))) instance of xs:int", "false"},
        {"max((xs:int(1), 2.5)) instance of xs:decimal", "true"},
        {"max((xs:untypedAtomic('3'), 2)) instance of xs:double", "true"},
        {"max((xs:token('a'), xs:token('b'))) instance of xs:token", "true"},
        {"min((xs:token('a'), 'b')) instance of xs:token", "true"},
        {"max((xs:token('a'), 'b')) instance of xs:token", "false"},
        {"max((xs:NCName('b'), xs:token('a'))) instance of xs:NCName", "true"},
        {"max((xs:anyURI('b'), xs:anyURI('a'))) instance of xs:anyURI", "true"},
        {"max((xs:anyURI('b'), 'a')) instance of xs:anyURI", "false"},
        {"max((xs:anyURI('b'), 'a')) instance of xs:string", "true"},
    };
    check(kCases);
}

TEST(XqueryStandardAnswers, FunctionRules) {
    constexpr answer kCases[] = {
        {"format-integer(-5, 'I')", "-V"},
        {"format-integer(-1999, 'i')", "-mcmxcix"},
        {"format-integer(0, 'I'), format-integer(4000, 'I'), format-integer(-4000, 'I')", "0 4000 -4000"},
        {"base-uri(parse-xml-fragment('<a/>')) = static-base-uri()", "true"},
        {"base-uri(parse-xml-fragment('text')) = base-uri(parse-xml('<a/>'))", "true"},
        {"declare base-uri 'http://example.com/q/'; base-uri(parse-xml-fragment('<a/>'))", "http://example.com/q/"},
        {"declare function Q{ urn:x }f() { 1 }; Q{urn:x}f()", "1"},
        {"declare function Q{urn:x}f() { 2 }; Q{ urn:x  }f()", "2"},
        {"declare namespace p = 'urn:x'; declare function Q{ urn:x }f($a) { $a }; p:f(3)", "3"},
    };
    check(kCases);
}

// Rules that used to answer a valid query differently from the standard:
// the where clause's effective boolean value, collations in order by and
// group by, prolog namespace URIs, text at the top of a constructed
// document, and catch clauses around functions the library lacks.
TEST(XqueryStandardAnswers, FormerLimitsAnswerAsTheStandard) {
    constexpr answer kCases[] = {
        {"for $x in (1, 2) where xs:date('2000-01-01') return $x", "ERROR FORG0006"},
        {"for $x in (1, 2) where ($x, $x) = 2 return $x", "2"},
        {"for $x in (1, 2) where (1, 2) return $x", "ERROR FORG0006"},
        {"for $x in (2, 1) order by $x collation 'http://www.w3.org/2005/xpath-functions/collation/codepoint' "
         "return $x",
         "1 2"},
        {"for $x in ('b', 'A') order by $x collation "
         "'http://www.w3.org/2005/xpath-functions/collation/html-ascii-case-insensitive' return $x",
         "ERROR XQST0076"},
        {"for $x in ('b', 'A') group by $k := $x collation 'urn:unknown' return $k", "ERROR XQST0076"},
        {"declare namespace p = 'urn:a&amp;b'; namespace-uri(<p:e/>)", "urn:a&b"},
        {"declare namespace p = ' urn:x '; namespace-uri(<p:e/>)", "urn:x"},
        {"let $d := document { 'a', <x/>, 'b' } return (count($d/node()), string($d))", "3 ab"},
        {"count(<w>{'abc', document {'def', <n/>, 'ghi'}, 'jkl'}</w>/node())", "3"},
        {"string(<w>{document {'def', <n/>, 'ghi'}}</w>)", "defghi"},
        {"document { attribute a { 1 } }", "ERROR XPTY0004"},
        {"try { error(QName('urn:x', 'e')) } catch *:e { 1 } catch * { 2 }", "1"},
        {"try { no-such-function() } catch * { 2 }", "ERROR XPST0017"},
        {"try { 1 div 0 } catch * { 2 }", "2"},
    };
    check(kCases);
}

// Namespace declarations written on a direct constructor name the element,
// its attributes, the constructors inside and the element tests of its
// enclosed expressions; constructed content does not repeat them.
TEST(XqueryStandardAnswers, DirectConstructorNamespaces) {
    constexpr answer kCases[] = {
        {"<a xmlns='urn:x'><b/></a>", "<a xmlns=\"urn:x\"><b/></a>"},
        {"namespace-uri(<a xmlns='urn:x'/>), <a xmlns='urn:x'><b/></a>/*/namespace-uri()", "urn:x urn:x"},
        {"namespace-uri(<p:a xmlns:p='urn:x'/>), name(<p:a xmlns:p='urn:x'/>)", "urn:x p:a"},
        {"<p:a xmlns:p='urn:x' xmlns:q='urn:q'><p:b c='1' p:d='2'/></p:a>",
         "<p:a xmlns:p=\"urn:x\" xmlns:q=\"urn:q\"><p:b c=\"1\" p:d=\"2\"/></p:a>"},
        {"<p:a xmlns:p='urn:x'><p:b c='1' p:d='2'/></p:a>/*/@*/namespace-uri()", " urn:x"},
        {"<a xmlns='urn:x'><b xmlns=''><c/></b></a>", "<a xmlns=\"urn:x\"><b xmlns=\"\"><c/></b></a>"},
        {"<a xmlns='urn:x'>{<b xmlns='urn:y'><c/></b>}</a>", "<a xmlns=\"urn:x\"><b xmlns=\"urn:y\"><c/></b></a>"},
        {"<p:a xmlns:p='urn:x'><p:a xmlns:p='urn:y'/></p:a>//namespace-uri()", "urn:x urn:y"},
        {"<a xmlns='urn:x'>{element b {}}</a>/*/namespace-uri()", "urn:x"},
        {"count(<a xmlns='urn:x'><b/></a>/b), count(<a xmlns='urn:x'><b/></a>/*:b)", "0 1"},
        {"<a xmlns='urn:x'>{count(<r><c/></r>/c)}</a>/string()", "1"},
        {"<a xmlns='urn:x'>{count(<r xmlns=''><c/></r>/c)}</a>/string()", "0"},
        {"<a xmlns:p='urn:x'>{count(<p:r><p:c/></p:r>/p:c)}</a>/string()", "1"},
        {"count(<a xmlns:p='urn:x' b='1'/>/@*)", "1"},
        {"declare namespace p = 'urn:x'; <p:a><p:b/></p:a>", "<p:a xmlns:p=\"urn:x\"><p:b/></p:a>"},
    };
    check(kCases);
}

// fn:error raises FOER0000 or the code it names, with its description; a
// code of another namespace is caught by its expanded name or a wildcard.
TEST(XqueryStandardAnswers, ErrorCodesReachTheHandlers) {
    constexpr answer kCases[] = {
        {"try { error() } catch err:FOER0000 { 'caught' }", "caught"},
        {"try { error(()) } catch * { $err:code }", "err:FOER0000"},
        {"try { error(QName('http://www.w3.org/2005/xqt-errors', 'err:FOER0001')) } catch err:FOER0001 { 1 } "
         "catch * { 2 }",
         "1"},
        {"try { error(xs:QName('err:XPTY0004'), 'd') } catch err:XPTY0004 { $err:description }", "d"},
        {"try { error(xs:QName('err:XPTY0004')) } catch err:FOER0000 { 1 } catch * { 2 }", "2"},
        {"try { error(QName('urn:x', 'e')) } catch *:e { 1 } catch * { 2 }", "1"},
        {"try { error(QName('urn:x', 'p:e')) } catch Q{urn:x}e { namespace-uri-from-QName($err:code), "
         "local-name-from-QName($err:code) } catch * { 2 }",
         "urn:x e"},
        {"try { error(QName('urn:x', 'e')) } catch Q{urn:y}e { 1 } catch err:e { 2 } catch e { 3 } catch * { 4 }",
         "4"},
        {"try { error(QName('urn:x', 'e')) } catch Q{urn:x}f { 1 }", "ERROR ?"},
        {"try { error(xs:QName('err:XPTY0004')) } catch Q{http://www.w3.org/2005/xqt-errors}XPTY0004 { 1 }", "1"},
    };
    check(kCases);
}

// Declared atomic parameter and result types convert values as function
// calls do: untyped values are cast, numbers promoted, URIs made strings.
TEST(XqueryStandardAnswers, DeclaredTypesConvertArgumentsAndResults) {
    constexpr answer kCases[] = {
        {"declare function local:f($x as xs:integer) { $x instance of xs:integer }; local:f(<a>1</a>)", "true"},
        {"declare function local:f($x as xs:double) { $x instance of xs:double }; "
         "local:f(1), local:f(1.5), local:f(xs:float(1))",
         "true true true"},
        {"declare function local:f($x as xs:decimal) { $x instance of xs:integer }; local:f(1)", "true"},
        {"declare function local:f($x as xs:string*) { count($x), $x instance of xs:string* }; "
         "local:f((<a>x</a>, <b>y</b>))",
         "2 true"},
        {"declare function local:f() as xs:integer { <a>5</a> }; local:f() instance of xs:integer, local:f() + 1",
         "true 6"},
        {"declare function local:f($x as xs:integer) { $x }; local:f(<a>x</a>)", "ERROR FORG0001"},
        {"declare function local:f($x as element()) { name($x) }; local:f(<a/>)", "a"},
        {"declare function local:f($x as xs:string) { $x }; local:f(xs:anyURI('u')) instance of xs:anyURI", "false"},
        {"declare function local:f($x) as xs:double { $x }; local:f(1) instance of xs:double", "true"},
        {"declare function local:f($x as xs:date) { $x + xs:dayTimeDuration('P1D') }; "
         "string(local:f(<d>2000-01-31</d>))",
         "2000-02-01"},
        {"declare function local:f($x as xs:string) { $x = '10' }; local:f(<a>10.0</a>)", "false"},
    };
    check(kCases);
}

}  // namespace
