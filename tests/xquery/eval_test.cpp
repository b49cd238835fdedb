// Queries evaluated end to end: prolog declarations, constructors, FLWOR
// clauses, external values and failures. Each row is a query text and the
// result it must show (see xquery_test::show).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/core.h"
#include "xpath/xpath.h"
#include "xquery_test_support.h"

namespace {

using xquery_test::check_rows;
using xquery_test::row;
using xquery_test::run;

// The rows run against the default test document, whose //item elements the path rows read. A row
// expecting "PARSE ERROR" is refused when the query is read; one expecting "ERROR" is read but
// gives no result when evaluated. Prolog variables may refer forward: with $y := 17, $x := $y + 3
// is 20 and $x + 5 gives 25; with $c := 5, $b := $c * 2 is 10 and $a := $b + $c is 15.
TEST(XqueryEval, PlainQueriesAndPrologVariables) {
    const row rows[] = {
        {"1 + 2", "3"},
        {"xquery version \"3.1\"; 2 * 21", "42"},
        {"xquery version '3.0' encoding 'utf-8'; 'a'", "a"},
        {"xquery version '3.1' 1", "PARSE ERROR"},
        {"declare variable $x := 5; $x * 2", "10"},
        {"declare variable $x as xs:integer := 5; declare variable $y := $x + 1; $y", "6"},
        {"declare variable $s := 'a;b'; $s", "a;b"},
        {"declare variable $s := concat('x', (';')); $s", "x;"},
        {"declare variable $x := 1; declare variable $x := 2; $x", "PARSE ERROR"},
        {"declare variable $n := //item; count($n)", "3"},
        {"declare variable $ name := 3; $ name", "3"},
        {"for $ (: v :) x in (1, 2) return $x", "1 2"},
        // A value may name variables declared after it; a circle fails.
        {"declare variable $x := $y + 3; declare variable $y := 17; $x + 5", "25"},
        {"declare variable $a := $b + $c; declare variable $b := $c * 2; declare variable $c := 5; $a", "15"},
        {"declare variable $a := for $b in 1 to 2 return $b; declare variable $b := $a; sum($b)", "3"},
        {"declare variable $a := $b; declare variable $b := $a; 1", "ERROR"},
        {"declare variable $a := $b; declare variable $b := 1 idiv 0; 1", "ERROR"},
        {"declare variable $x := 1;", "PARSE ERROR"},
        {"declare option saxon:x 'y'; 1", "PARSE ERROR"},
        {"declare boundary-space preserve; 1", "PARSE ERROR"},
        {"declare default function namespace 'http://example.com/f'; 1", "1"},
        {"declare default collation 'http://www.w3.org/2005/xpath-functions/collation/codepoint'; 1", "1"},
        {"declare base-uri 'http://www.w3.org/2005/xpath-functions/'; declare default collation 'collation/codepoint'; 1",
         "1"},
        {"declare default order empty greatest; 1", "1"},
        {"declare base-uri 'http://example.com/'; 1", "1"},
        {"(: comment (: nested :) :) 7", "7"},
        {"7 div 2", "3.5"},
        {"string(//item[@id = 2])", "pear"},
        {"//item[@price > 9]/@id/string()", "1 3"},
        {"declare namespace p = 'urn:p'; namespace-uri-from-QName(QName('urn:p', 'p:x'))", "urn:p"},
    };
    // Each row is parsed and evaluated, and its shown result is compared with the expected text.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Parameters bind by position, not by the names of the caller's variables: local:f($b, $a) with $b
// = 3 and $a = 10 computes 3 - 10, giving -7. The endless local:loop expects ERROR, which
// FailuresLeaveAMessage shows comes from the limit on nested calls. The recursive local:sum over 1
// to 100 gives 5050.
TEST(XqueryEval, DeclaredFunctions) {
    const row rows[] = {
        {"declare function local:fact($n) { if ($n le 1) then 1 else $n * local:fact($n - 1) }; local:fact(10)",
         "3628800"},
        {"declare function local:add($a as xs:integer, $b as xs:integer) as xs:integer { $a + $b }; local:add(2, 3)",
         "5"},
        {"declare function local:none() { 'x' }; local:none()", "x"},
        {"declare function local:nothing() { }; count(local:nothing())", "0"},
        {"declare variable $A:=(1, 2); declare function local:f() { sum($A) }; local:f()", "3"},
        {"declare function concat($a, $b) { 'mine' }; concat(1, 2)", "PARSE ERROR"},
        {"declare function local:f($e) { $e/@id/string() }; local:f(//item[2])", "2"},
        {"declare function local:f($s) { count($s) }; local:f(())", "0"},
        {"declare function local:f($s) { count($s) }; local:f((1, 2, 3))", "3"},
        {"declare function local:f($b) { $b instance of xs:boolean }; local:f(true())", "true"},
        // Typed values keep their type through parameters and variables.
        {"declare function local:f($t) { $t instance of xs:time }; local:f(xs:time('10:00:00'))", "true"},
        {"declare variable $d := xs:date('2020-01-02'); $d instance of xs:date", "true"},
        {"declare function local:f($x) { $x }; local:f(1, 2)", "PARSE ERROR"},
        {"declare function local:f($x) { $x }; local:f()", "PARSE ERROR"},
        {"declare function local:f($x) external; 1", "PARSE ERROR"},
        {"declare function local:loop($n) { local:loop($n + 1) }; local:loop(1)", "ERROR"},
        {"declare variable $v := local:g(4); declare function local:g($x) { $x * $x }; $v", "16"},
        // The arguments are evaluated before the parameters are bound.
        {"declare function local:f($a, $b) { $a - $b }; let $a := 10 let $b := 3 return local:f($b, $a)", "-7"},
        {"declare function local:sum($s) { if (empty($s)) then 0 else head($s) + local:sum(tail($s)) };"
         " local:sum(1 to 100)", "5050"},
    };
    // Runs the declared-function rows against the default document.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// The two parameter names share their first 300 characters and differ only in the trailing "2", so
// they are told apart only if each name is held in full; 1 + 2 must give 3.
TEST(XqueryEval, LongParameterNamesAreKept) {
    // A run of 300 'p' characters, used as the common stem of both names.
    std::string name(300, 'p');
    // Builds the declaration and call: the body adds the two parameters, passing 1 and 2.
    std::string q = "declare function local:f($" + name + ", $" + name + "2) { $" + name + " + $" + name +
                    "2 }; local:f(1, 2)";
    // run parses and evaluates against the default document and returns the shown result.
    EXPECT_EQ(run(q), "3");
}

// In attribute values, an enclosed sequence is joined with spaces while neighbouring parts are
// concatenated: b='{(1, 2)}{3}' gives "1 2" then "3", that is "1 23". Doubled quotes inside an
// attribute value stand for one quote. Entity and character references, doubled braces and CDATA
// sections are decoded; an unknown entity or a malformed reference is refused.
TEST(XqueryEval, DirectConstructors) {
    const row rows[] = {
        {"<a b='{1 + 1}'>t{1}</a>", "<a b=\"2\">t1</a>"},
        {"<p/>", "<p/>"},
        {"<a x='1' y=\"2\"/>", "<a x=\"1\" y=\"2\"/>"},
        {"<a b='x{1}y{2}z'/>", "<a b=\"x1y2z\"/>"},
        {"<a b='{(1, 2)}{3}' c='{(4, 5)}'/>", "<a b=\"1 23\" c=\"4 5\"/>"},
        {"string(<a b=''''/>/@b) || string(<a b=\"\"\"\"/>/@b)", "'\""},
        // Atomic values are spaced within one enclosed expression, not
        // across neighbouring ones.
        {"<a>  {1}  {2}  </a>", "<a>12</a>"},
        {"<a>{1, 2}{3}</a>", "<a>1 23</a>"},
        {"<a>{attribute x {1}}{attribute y {2}}{3}</a>", "<a x=\"1\" y=\"2\">3</a>"},
        {"<a> x {1}</a>", "<a> x 1</a>"},
        {"<a><b>1</b><c/></a>", "<a><b>1</b><c/></a>"},
        {"<a/> <b/>", "<a/> <b/>"},
        {"<a>{for $i in 1 to 3 return <i>{$i}</i>}</a>", "<a><i>1</i><i>2</i><i>3</i></a>"},
        {"<a><!--c--><?pi data?></a>", "<a><!--c--><?pi data?></a>"},
        // Words in content are text: "text {" is no computed constructor there.
        {"<a>text {'t'}</a>", "<a>text t</a>"},
        {"<a>context{1}</a>", "<a>context1</a>"},
        {"'<a>'", "<a>"},
        {"<a>{//item[1]/text()}</a>", "<a>apple</a>"},
        {"element e { attribute k { 'v' }, 'x' }", "<e k=\"v\">x</e>"},
        {"<a b=\"it's\"/>", "<a b=\"it's\"/>"},
        // Quote characters in content are text, not literals.
        {"<p>don't</p>", "<p>don't</p>"},
        {"<p>say \"hi\"</p>", "<p>say \"hi\"</p>"},
        // An empty-element tag of the same name nests nothing.
        {"<a><a/></a>", "<a><a/></a>"},
        {"<a><a>x</a><a/></a>", "<a><a>x</a><a/></a>"},
        // A character that can begin no attribute is refused.
        {"<a / b='1'/>", "PARSE ERROR"},
        {"<a =x b='1'/>", "PARSE ERROR"},
        {"<a b='1' % c='2'>z</a>", "PARSE ERROR"},
        {"<a>", "PARSE ERROR"},
        {"<a></b>", "PARSE ERROR"},
        {"ordered { 1 + 1 }", "2"},
        {"unordered{ (3, 4) }", "3 4"},
        {"`Hello {1 + 1} world`", "Hello 2 world"},
        {"`a\"b`", "a\"b"},
        {"``", ""},
        {"`{{x}}`", "{x}"},
        // References and doubled braces in literal text.
        {"<a b='&lt;&#65;&#x42;&amp;{{}}'>&gt;&quot;&apos;&#x263A;{{x}}</a>",
         "<a b=\"&lt;AB&amp;{}\">&gt;\"'\u263a{x}</a>"},
        {"string(<a>&bogus; &#xZZ;</a>)", "PARSE ERROR"},
        {"string(<a>&bogus; &#0; &#xZZ;</a>)", "PARSE ERROR"},
        {"`a&amp;b`", "a&amp;b"},
        {"string(<a><!--&amp;--></a>/comment())", "&amp;"},
        // White space next to a CDATA section or a character reference is
        // content, not boundary white space.
        {"string(<e> <![CDATA[ ]]> </e>)", "   "},
        {"string(<e> &#x20; </e>)", "   "},
        {"string(<e>  </e>)", ""},
        {"string(<e><![CDATA[<b>&amp;</b>]]></e>)", "<b>&amp;</b>"},
    };
    // Checks every constructor row in order.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Adjacent text in constructor content makes one text node; an array in
// content gives its members, flattened; an xml:id value has its blanks
// normalized; a processing instruction cannot be named xml.
TEST(XqueryEval, ConstructorContentRules) {
    // The fold-left row builds an array 20000 levels deep, each level holding the previous array
    // and a 1. Flattening gives 20000 atomic values, joined by 19999 spaces, so the string length
    // is 39999. A map in content or an attribute after text expects ERROR.
    const row rows[] = {
        {"count(<e>a{1, 2, 3}b</e>/text())", "1"},
        {"count(<e>a{1, <x/>, 3}b</e>/text())", "2"},
        {"count(element e {1, text {'t'}, 'u', text {'v'}}/text())", "1"},
        {"element e {1, text {'t'}, 'u', text {'v'}}", "<e>1tuv</e>"},
        {"count(<e>{text {'a'}, text {''}, text {'b'}}</e>/node())", "1"},
        {"<e>{text {'a'}, attribute x {1}}</e>", "ERROR"},
        {"<e>{[1, 2, 3]}</e>", "<e>1 2 3</e>"},
        {"<e>{[[1, [2]], 3]}</e>", "<e>1 2 3</e>"},
        {"<e>{[<f>{[1, <x/>, 3]}</f>, <g/>]}</e>", "<e><f>1<x/>3</f><g/></e>"},
        {"<e>{[]}</e>", "<e/>"},
        {"string-length(<e>{fold-left(1 to 20000, [], function($a, $i) { [$a, 1] })}</e>)", "39999"},
        {"<e>{map {}}</e>", "ERROR"},
        {"<e xml:id=' a  b&#9;'/>", "<e xml:id=\"a b\"/>"},
        {"element e {attribute xml:id {' x '}}", "<e xml:id=\"x\"/>"},
        {"<e id=' a '/>", "<e id=\" a \"/>"},
        // A processing instruction named xml in any case is refused.
        {"processing-instruction XmL {'x'}", "ERROR"},
        {"try { processing-instruction xml {} } catch err:XQDY0064 { 'refused' }", "refused"},
        {"processing-instruction xml-model {'x'}", "x"},
    };
    // Runs the content-rule rows.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Two depths are checked: a small one and the largest that stays within the parser's limit. With
// integer division, 3 × (kXpathMaxParseDepth - 1) / 3 never exceeds kXpathMaxParseDepth - 1.
TEST(XqueryEval, NestedConstructorsWithinTheLimitWork) {
    // Each level is three levels of the expression inside: the constructor
    // in parentheses, its content and the enclosed expression.
    for (int depth : {20, (kXpathMaxParseDepth - 1) / 3}) {
        // The opening text grows at the end, while the closing text grows at its front, so the
        // innermost "}</a>" comes first.
        std::string q, closing;
        // Both appends happen in one statement through the comma operator; after depth steps q
        // holds depth copies of "<a>{" and closing holds depth copies of "}</a>".
        for (int i = 0; i < depth; i++) q += "<a>{", closing = "}</a>" + closing;
        // The literal 1 sits at the centre; e.g. at depth 2 the query is "<a>{<a>{1}</a>}</a>".
        q += "1" + closing;
        // The serialized result has no braces: depth nested a elements around the text 1.
        std::string want;
        for (int i = 0; i < depth; i++) want += "<a>";
        want += "1";
        for (int i = 0; i < depth; i++) want += "</a>";
        // Streaming the depth labels a failure with the depth that caused it.
        EXPECT_EQ(run(q), want) << depth;
    }
}

// A numeric literal longer than any fixed buffer must be read as a whole.
TEST(XqueryEval, LongNumberLiteralsAreReadWhole) {
    // Two hundred '0' characters, used as leading zeros and as a long fraction of digits.
    const std::string z200(200, '0');
    // The literal is 200 zeros followed by 5, so it is the integer 5, and 5 + 1 gives 6.
    EXPECT_EQ(run(z200 + "5 + 1"), "6");
    // A "1" followed by 200 zeros, then ".0e0", is a double equal to 1e200.
    EXPECT_EQ(run("let $x := 1" + z200 + ".0e0 return $x = 1e200"), "true");
}

// Both inputs exceed the depth limit; they must be refused when read.
TEST(XqueryEval, DeepConstructorNestingFailsCleanly) {
    // Five thousand opening tags followed by as many closing ones is well formed but too deep.
    std::string deep;
    for (int i = 0; i < 5000; i++) deep += "<a>";
    for (int i = 0; i < 5000; i++) deep += "</a>";
    // An expected "PARSE ERROR" from run means the parser returned no handle.
    EXPECT_EQ(run(deep), "PARSE ERROR");
    // Five thousand "<a>{" with nothing closed is both unterminated and too deep.
    std::string braces;
    for (int i = 0; i < 5000; i++) braces += "<a>{";
    EXPECT_EQ(run(braces), "PARSE ERROR");
}

// A positional variable counts from 1, so (10, 20, 30) with $i gives 11 22 33. Two for bindings
// nest, with the second varying fastest: (1, 2) by (10, 20) gives 10 20 20 40. Paths that use
// child::for or /r/order name elements, not clauses.
TEST(XqueryEval, ForLetWhereReturn) {
    const row rows[] = {
        {"for $x at $i in (10, 20, 30) return $x + $i", "11 22 33"},
        {"for $x at $i in 5 return $i", "1"},
        {"for $x in () return 1", ""},
        {"for $x in (1, 2), $y in (10, 20) return $x * $y", "10 20 20 40"},
        {"let $s := (1, 2, 3) return count($s)", "3"},
        {"let $s := () return count($s)", "0"},
        {"let $x as xs:integer* := (1, 2) return sum($x)", "3"},
        {"for $x as xs:integer in (1, 2) return $x", "1 2"},
        {"let $x := 2 return $x * 3", "6"},
        // Steps named like clause keywords are names.
        {"for $x in /r/item/@id where $x = 2 return count(/r/order) + count(/r/child::for) + $x", "2"},
        {"for $i in /r/child::item order by number($i/@price) return $i/@id || $i/@at", "2 1 3"},
        {"for $i in /r/child::item order by $i/@price return $i/@id || $i/@at", "1 3 2"},
        {"let $x := 7 return $x div 2", "3.5"},
        {"let $x := xs:time('10:00:00') return $x instance of xs:time", "true"},
        {"for $x in (1, 2, 3, 4) where $x mod 2 = 0 return $x", "2 4"},
        {"for $x in (1, 2, 3) return ()", ""},
        {"for $x in (1, 2) return (<e/>, 'a')", "<e/> a <e/> a"},
        {"for $i in //item where $i/@price < 50 return string($i)", "apple pear"},
        {"for $a in //item/@id return string($a)", "1 2 3"},
        {"for $x in (1, 2) let $y := $x * 10 return $y", "10 20"},
        {"let $x := for $y in (1, 2) where $y > 1 return $y where $x = 2 return 'ok'", "ok"},
        // Every where clause filters, wherever it stands.
        {"for $x in (1, 2, 3) where $x > 1 where $x > 2 return $x", "3"},
        {"for $x in (1, 2, 3) where $x > 1 let $y := $x * 2 where $y < 6 return $x", "2"},
        {"for $x in (1, 2, 3, 4) group by $k := $x mod 2 where $k = 1 where count($x) > 5 return $k", ""},
        {"for $x in (1, 2) return error()", "ERROR"},
        {"for $x in (1, 2) where error() return $x", "ERROR"},
        {"for $x in (1 to 3) (: note :) return $x", "1 2 3"},
        {"for $x in (1, 2) retur $x", "PARSE ERROR"},
        {"for $x (1, 2) return $x", "PARSE ERROR"},
        {"let $x = 1 return $x", "PARSE ERROR"},
        {"for $x in (1, 2) count $c return $x", "PARSE ERROR"},
    };
    // Runs the FLWOR rows.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// The rows read the item prices as 10, 9 and 100, with //item[1] at 10. Compared as strings, "9"
// and "100" are both greater than "10", giving ids 2 3. Against the number 10, only 100 is
// greater, giving 3.
TEST(XqueryEval, UntypedContentAgainstUntypedContentComparesAsText) {
    // Two node values are untyped: they order as strings in general and
    // value comparisons alike ("10" before "9", "100" after "10"); a number
    // on one side still makes the other a number.
    const row rows[] = {
        {"<a>10</a> lt <b>9</b>", "true"},
        {"<a>10</a> > <b>9</b>", "false"},
        {"<a>10</a> = <b>10.0</b>", "false"},
        {"for $i in //item where $i/@price > //item[1]/@price return string($i/@id)", "2 3"},
        {"for $i in //item where $i/@price gt //item[1]/@price return string($i/@id)", "2 3"},
        {"for $i in //item where $i/@price > 10 return string($i/@id)", "3"},
        {"count(//item[@price > ../item[3]/@price])", "1"},
        {"number(<a>10</a>) > number(<b>9</b>)", "true"},
    };
    // Runs the untyped-comparison rows.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// With no empty option, an empty key sorts after every value (1 2 0) and first when descending (0
// 2 1); empty least puts it first. NaN sorts below numbers and above empty keys, so the mixed row
// gives 3 2 1 4. As xs:time, 10:00:00+02:00 is 08:00Z and sorts before 09:00:00Z. 9007199254740993
// and 9007199254740992 differ only past 2^53, where a double cannot hold both. -0 equals 0, so
// input order stands.
TEST(XqueryEval, OrderBy) {
    const row rows[] = {
        {"for $x in (10, 9, 100) order by $x return $x", "9 10 100"},
        {"for $x in (10, 9, 100) order by string($x) return $x", "10 100 9"},
        {"for $x in (10, 9, 100) order by $x descending return $x", "100 10 9"},
        {"for $i in //item order by number($i/@price) return string($i/@id)", "2 1 3"},
        // An untyped key compares as a string.
        {"for $i in //item order by $i/@price return string($i/@id)", "1 3 2"},
        {"for $i in //item order by string($i) return string($i)", "apple fig pear"},
        // Equal keys keep the order the tuples came in.
        {"for $x in 1 to 20 order by $x mod 3 return $x", "3 6 9 12 15 18 1 4 7 10 13 16 19 2 5 8 11 14 17 20"},
        {"for $x in 1 to 20 order by $x mod 3 descending, $x descending return $x",
         "20 17 14 11 8 5 2 19 16 13 10 7 4 1 18 15 12 9 6 3"},
        {"for $x in ('b1', 'a1', 'b2', 'a2') order by substring($x, 1, 1) return $x", "a1 a2 b1 b2"},
        {"for $x in ('b1', 'a1', 'b2', 'a2') stable order by substring($x, 1, 1) descending return $x",
         "b1 b2 a1 a2"},
        {"for $x in (3, (), 1) ! (if (. = 3) then () else .) order by $x return $x", "1"},
        {"for $x in (2, 0, 1) let $k := if ($x = 0) then () else $x order by $k empty least return $x", "0 1 2"},
        {"for $x in (2, 0, 1) let $k := if ($x = 0) then () else $x order by $k descending empty least return $x",
         "2 1 0"},
        {"for $x in (2, 0, 1) let $k := if ($x = 0) then () else $x order by $k return $x", "1 2 0"},
        {"for $x in (2, 0, 1) let $k := if ($x = 0) then () else $x order by $k empty greatest return $x", "1 2 0"},
        {"for $x in (2, 0, 1) let $k := if ($x = 0) then () else $x order by $k descending return $x", "0 2 1"},
        {"for $x in (1, 2, 3) let $k := if ($x = 2) then number('NaN') else $x order by $k return $x", "1 3 2"},
        {"for $x in (1, 2, 3) let $k := if ($x = 2) then number('NaN') else $x order by $k empty least return $x",
         "2 1 3"},
        {"for $x in (1, 2, 3, 4) let $k := if ($x = 2) then number('NaN') else if ($x = 3) then () else $x "
         "order by $k empty least return $x", "3 2 1 4"},
        {"for $x in ('10:00:00+02:00', '09:00:00Z') order by $x return $x", "09:00:00Z 10:00:00+02:00"},
        {"for $x in ('10:00:00+02:00', '09:00:00Z') order by xs:time($x) return $x", "10:00:00+02:00 09:00:00Z"},
        {"for $a in (2, 1), $b in (1, 2) order by $a order by $b return concat($a, $b)", "11 21 12 22"},
        {"for $a in (2, 1), $b in (1, 2) order by $b, $a return concat($a, $b)", "11 21 12 22"},
        {"for $x in (1, 2) order by $x collation 'http://example.com/c' return $x", "PARSE ERROR"},
        {"for $x in (1, 2) order by $x collation 'http://www.w3.org/2005/xpath-functions/collation/codepoint' "
         "return $x", "1 2"},
        {"for $x in (1, 2) order by error() return $x", "ERROR"},
        // Variables are bound again for every tuple, shadowed names too.
        {"for $x in (1, 2), $y in ($x, $x + 10) order by $y descending return $x || '-' || $y",
         "2-12 1-11 2-2 1-1"},
        {"for $x in (1, 2) for $x in ($x * 10, $x * 100) order by $x return $x", "10 20 100 200"},
        // Strings compare as strings, whatever their text reads as.
        {"for $x in ('10:00:00Z', '9', '08:00:00Z', 'x') order by $x return $x", "08:00:00Z 10:00:00Z 9 x"},
        // Number keys beside string keys (first or later) do not compare;
        // floats, large integers, zeros and infinities compare by value.
        {"for $x in ('b', 10, 9, 'a') order by $x return string($x)", "ERROR"},
        {"for $x in (10, 'b', 9, 'a') order by $x return string($x)", "ERROR"},
        {"for $x in (xs:float(0.1), 0.1e0, xs:float(0.2), 0.2e0) order by $x return string($x)", "0.1 0.1 0.2 0.2"},
        {"for $x in (9007199254740993, 9007199254740992, 1.5, -0.0e0, 0) order by $x descending return string($x)",
         "9007199254740993 9007199254740992 1.5 -0 0"},
        {"for $x in (3, 1e0 div 0, -1e0 div 0, 0e0 div 0, 2) order by $x return string($x)", "-INF 2 3 INF NaN"},
        // Keys written $v/@name: missing, prefixed and decoded attributes,
        // shadowed variables, and variables holding more than one element.
        {"for $e in (<e k='b' n='1'/>, <e n='2'/>, <e k='a' n='3'/>, <e xmlns:p='u' p:k='0' n='4'/>) "
         "order by $e/@k return string($e/@n)", "3 1 2 4"},
        {"for $e in (<e k='b' n='1'/>, <e n='2'/>, <e k='a' n='3'/>) order by $e/@k descending empty least "
         "return string($e/@n)", "1 3 2"},
        {"for $e in (<e k='&amp;b'/>, <e k='&lt;a'/>, <e k='10'/>, <e k='9'/>) order by $e/@k return string($e/@k)",
         "&b 10 9 <a"},
        {"for $e in (<e k='2'/>, <e k='1'/>) for $e in ($e, <f k='{$e/@k + 10}'/>) order by $e/@k "
         "return string($e/@k)", "1 11 12 2"},
        {"for $e in (<e k='1' g='a'/>, <e k='2' g='a'/>, <e k='3' g='b'/>) group by $g := string($e/@g) "
         "order by $e/@k return $g", "ERROR"},
        {"for $e in (<e k='1' g='a'/>, <e k='2' g='a'/>, <e k='3' g='b'/>) group by $g := string($e/@g) "
         "order by $e[1]/@k descending return $g", "b a"},
        {"for $e in (<e k='10'/>, <e k='9'/>, <e k='x'/>) order by $e/@k return string($e/@k)", "10 9 x"},
    };
    // Runs the ordering rows.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Keys group by value and type: 1 and '1' form two groups, while 'true' and
// xs:untypedAtomic('true') share one apart from true(). Non-key variables become sequences: 'a'
// stands at positions 1 and 3, so its doubled $i values sum to 2 + 6 = 8, and 'b' at position 2
// gives 4. An empty key gathers every tuple into one group.
TEST(XqueryEval, GroupBy) {
    const row rows[] = {
        {"for $x in (1, 2, 1) let $y := $x * 10 group by $x return concat($x, ':', string-join($y ! string(.), ','))",
         "1:10,10 2:20"},
        {"for $x in (1, 2, 1) group by $x return $x + 1", "2 3"},
        {"for $x in ('a', 'b', 'a', 'c') group by $k := $x return $k || count($x)", "a2 b1 c1"},
        {"for $i in //item group by $cheap := $i/@price < 50 return $cheap || ':' || count($i)", "true:2 false:1"},
        {"for $x in (1, 2, 3) group by $k := () return count($x)", "3"},
        {"for $x in (1, '1') group by $x return count($x)", "1 1"},
        {"for $x in (true(), 'true', xs:untypedAtomic('true')) group by $k := $x return count($x)", "1 2"},
        {"for $x in (1, 2, 1) group by $x return $x instance of xs:integer", "true true"},
        {"for $x in (1, 2, 3, 4) where $x > 1 group by $k := $x mod 2 where $k = 1 return $k", "1"},
        {"for $x in (3, 1, 2, 1) group by $x order by $x return $x", "1 2 3"},
        {"for $x at $i in ('a', 'b', 'a') let $i := $i * 2 group by $x return $x || sum($i)", "a8 b4"},
        {"for $x in (1, 2) group by $k := error() return 1", "ERROR"},
        {"for $x in () group by $x return 1", ""},
    };
    // Runs the grouping rows.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// A tumbling window ends when its end item is one past its start, giving pairs 1,2 and 3,4, and a
// last window 5 left open. A sliding window starts at every item instead. In (2, 4, 6, 7) the
// window starts at 2 and ends at 6, since 6 mod 3 = 0; 7 is odd and starts nothing.
TEST(XqueryEval, Windows) {
    const row rows[] = {
        {"for tumbling window $w in (1, 2, 3, 4, 5) start $s when true() end $e when $e - $s eq 1 "
         "return string-join($w ! string(.), ',')",
         "1,2 3,4 5"},
        {"for sliding window $w in (1, 2, 3, 4, 5) start $s when true() end $e when $e - $s eq 1 "
         "return string-join($w ! string(.), ',')",
         "1,2 2,3 3,4 4,5 5"},
        {"for tumbling window $w in (1, 2, 3, 4, 5) start when true() return count($w)", "1 1 1 1 1"},
        {"for tumbling window $w in (1, 2, 3, 4, 5, 6) start $s when $s mod 2 = 1 "
         "return string-join($w ! string(.), ',')",
         "1,2 3,4 5,6"},
        {"for tumbling window $w in (1, 2, 3) start $s at $p when true() end $e at $q when true() return $p || $q",
         "11 22 33"},
        {"for tumbling window $w in (2, 4, 6, 7) start $s when $s mod 2 = 0 end $e when $e mod 3 = 0 "
         "return string-join($w ! string(.), ',')",
         "2,4,6"},
        {"for tumbling window $w in () start when true() return 1", ""},
        {"for tumbling window $w in (1, 2) start at $p when true() return 1", "PARSE ERROR"},
        {"for tumbling window $w in (1, 2) start $s when true() only end $e when true() return 1", "PARSE ERROR"},
        {"for tumbling window $w in (1, 2, 3) start $s when error() return 1", "ERROR"},
    };
    // Runs the window rows.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// In the sum row the inner FLWOR gives (3, 4), so $b[1] is 3 and the outer sum is 1 × 3 + 2 × 3 =
// 9. In the let row, $s starts at 1 and each tuple's $s + $d gives 2, then 3.
TEST(XqueryEval, NestedFlworExpressions) {
    const row rows[] = {
        // A grouping or ordering FLWOR inside a constructor gives an element.
        {"<out>{ for $x in (1, 2, 3) group by $k := $x mod 2 return <g>{$k}</g> }</out> instance of element()", "true"},
        {"count(<out>{ for $x in (1, 2, 3) group by $k := $x mod 2 return <g>{$k}</g> }</out>/g)", "2"},
        {"let $e := <out>{ for $x in (2, 1) order by $x return <i>{$x}</i> }</out> return $e/i[1] = 1", "true"},
        // for and let clauses together, in a function call's argument.
        {"sum(for $a in 1 to 3 let $b := $a * 2 return $b)", "12"},
        {"count((let $s := 1 for $x in (1, 2) group by $x return $x))", "2"},
        {"string-join(for $x in (3, 1, 2) let $y := $x order by $y descending return string($y), ',')", "3,2,1"},
        // Variables of the enclosing expression are seen; a nested binding
        // of the same name shadows them only inside.
        {"for $x in 1 to 2 return (for $y in (3, 1) order by $y return $x * $y)", "1 3 2 6"},
        {"let $x := 5 return (for $x in (3, 1, 2) order by $x return $x, $x)", "1 2 3 5"},
        {"declare function local:f($n) { for $i in 1 to $n let $j := $i order by $j descending return $j }; "
         "local:f(3)",
         "3 2 1"},
        // The return expression ends where an enclosing expression goes on.
        {"if (true()) then for $a in (2, 1) order by $a return $a else 9", "1 2"},
        {"(for $a in (2, 1) order by $a return $a, 7)", "1 2 7"},
        {"every $v in (for $a in (2, 1) let $b := $a return $b) satisfies $v > 0", "true"},
        // Several nested FLWOR expressions in one query, one inside another.
        {"let $t := (for $x in (1, 2) let $y := $x return $y) return for $z in $t let $w := $z group by $w "
         "return $w",
         "1 2"},
        {"sum(for $a in (1, 2) let $b := (for $c in (3, 4) let $d := $c order by $d return $d) return $a * $b[1])",
         "9"},
        // A let clause may read an earlier variable of its own name.
        {"let $s := 1 for $d in (1, 2) let $s := $s + $d return $s", "2 3"},
        {"declare function local:f() { let $s := 1 for $d in (1, 2) let $s := $s + $d return $s }; local:f()",
         "2 3"},
        // A grouping key is one value or none.
        {"count(let $x := (1, 2) group by $x return $x)", "ERROR"},
    };
    // Runs the nested FLWOR rows.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// A prefix declared in the prolog names elements and attributes built with that prefix. It does
// not become a default, so an unprefixed <a/> has the empty namespace URI.
TEST(XqueryEval, PrologNamespacesNameConstructedNodes) {
    const row rows[] = {
        {"declare namespace ex = 'http://www.example.com'; namespace-uri(element ex:anElement { 'x' })",
         "http://www.example.com"},
        {"declare namespace ex = 'http://www.example.com'; namespace-uri(<ex:a/>)", "http://www.example.com"},
        {"declare namespace ex = 'urn:x'; namespace-uri(<r>{ attribute ex:b { 1 } }</r>/@*)", "urn:x"},
        {"declare namespace ex = 'urn:x'; <ex:a><ex:b/></ex:a>/ex:b/namespace-uri()", "urn:x"},
        // A declaration written on the element wins.
        {"declare namespace ex = 'urn:x'; <ex:a xmlns:ex='urn:y'/>", "<ex:a xmlns:ex=\"urn:y\"/>"},
        {"declare default element namespace 'urn:d'; namespace-uri(<a/>)", "urn:d"},
        {"declare namespace ex = 'urn:x'; namespace-uri(<a/>)", ""},
    };
    // Runs the namespace rows.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// An apostrophe or double quote in element content appears in let, for, prolog declarations and
// function bodies. In the prolog row, a semicolon is also in the content; it ends no declaration.
TEST(XqueryEval, QuoteCharactersInDirectContent) {
    const row rows[] = {
        {"let $v := <a>it's</a> return $v", "<a>it's</a>"},
        {"let $v := <a>say \"hi\"</a> return string($v)", "say \"hi\""},
        {"for $x in (1, 2) let $v := <a>{$x}'s</a> return string($v)", "1's 2's"},
        {"declare variable $v := <a>it's; done</a>; string($v)", "it's; done"},
        {"declare function local:f() { <a>it's</a> }; string(local:f())", "it's"},
        {"for $x in (<a>don't</a>, <a>won't</a>) where contains($x, \"'\") return string($x)", "don't won't"},
    };
    // Runs the quote-character rows.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Annotations in a namespace the query declares, or in a Q{...} name outside the reserved ones,
// are accepted and change no result.
TEST(XqueryEval, Annotations) {
    const row rows[] = {
        {"declare %public function local:f() { 1 }; local:f()", "1"},
        {"declare %private function local:f() { 2 }; local:f()", "2"},
        {"declare %private variable $x := 3; $x", "3"},
        {"declare %public variable $x external := 4; $x", "4"},
        {"declare namespace a = 'urn:a'; declare %a:cached('s', 1, 2.5) %public function local:f() { 5 }; local:f()",
         "5"},
        {"declare %Q{urn:a}x function local:f() { 6 }; local:f()", "6"},
        // Annotations in a reserved namespace the library does not define.
        {"declare %updating function local:f() { 1 }; local:f()", "PARSE ERROR"},
        {"declare %fn:x function local:f() { 1 }; local:f()", "PARSE ERROR"},
        {"declare %Q{http://www.w3.org/2012/xquery}x variable $x := 1; $x", "PARSE ERROR"},
        // One visibility per declaration.
        {"declare %public %private function local:f() { 1 }; local:f()", "PARSE ERROR"},
        {"declare %private %private variable $x := 1; $x", "PARSE ERROR"},
        // Only functions and variables are annotated.
        {"declare %public namespace a = 'urn:a'; 1", "PARSE ERROR"},
    };
    // Runs the annotation rows.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Every row here is refused when read, except the computed attribute duplicate, which fails at
// evaluation, and the last row. In that row $a is used only inside the FLWOR, so the comma adds 3
// after 10 20.
TEST(XqueryEval, StaticErrorsOfThePrologAndClauses) {
    const row rows[] = {
        {"xquery version 'abc'; 1", "PARSE ERROR"},
        {"xquery version '3.0' encoding 'UTF-8 '; 1", "PARSE ERROR"},
        {"xquery version '1.0' encoding 'UTF&#x2d;8'; 1", "1"},
        {"declare default function namespace 'urn:a'; declare default function namespace 'urn:b'; 1", "PARSE ERROR"},
        {"declare default function namespace 'http://www.w3.org/XML/1998/namespace'; 1", "PARSE ERROR"},
        {"declare default element namespace 'urn:a'; declare default element namespace 'urn:b'; 1", "PARSE ERROR"},
        {"declare default element namespace 'http&#x3a;//www.w3.org/2000/xmlns/'; 1", "PARSE ERROR"},
        {"declare namespace xml = 'urn:x'; 1", "PARSE ERROR"},
        {"declare function local:f($a) { 1 }; declare function local:f($b) { 2 }; 1", "PARSE ERROR"},
        {"declare function fn:count($a) { 1 }; 1", "PARSE ERROR"},
        {"declare function xs:gYear($a) { 1 }; 1", "PARSE ERROR"},
        {"declare namespace my = 'http://www.w3.org/2001/XMLSchema'; declare function my:f() { 1 }; 1", "PARSE ERROR"},
        {"declare namespace p = 'urn:a'; declare namespace p = 'urn:a'; 1", "PARSE ERROR"},
        {"declare variable $v := 2; declare namespace x = 'urn:x'; 1", "PARSE ERROR"},
        {"for $v at $v in (1, 2) return $v", "PARSE ERROR"},
        {"for tumbling window $w in (1 to 4) start $s when true() end $s when false() return 1", "PARSE ERROR"},
        // An element's attributes have distinct names.
        {"<e a='1' a='2'/>", "PARSE ERROR"},
        {"element e { attribute a { 1 }, attribute a { 2 } }", "ERROR"},
        {"<e a='1'>{ attribute b { 2 } }</e>", "<e a=\"1\" b=\"2\"/>"},
        {"for $a in 1 where true(), true() return $a", "PARSE ERROR"},
        // A FLWOR that is one operand of the query: its variables end with it.
        {"for $a in (1, 2) return 1, $a", "PARSE ERROR"},
        {"let $i := 5, $j := 20 * $i return $i, $j", "PARSE ERROR"},
        {"for $a in (1, 2) return $a * 10, 3", "10 20 3"},
    };
    // Runs the static-error rows.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Comments and processing instructions around the root element stay in document order as children
// of the document node.
TEST(XqueryEval, DocumentConstructorKeepsTopLevelNodes) {
    const row rows[] = {
        {"count(document { comment { 'a' }, <r/>, comment { 'b' } }/node())", "3"},
        {"document { comment { 'a' }, <r/>, processing-instruction p { 'b' } }/node()[3] instance of "
         "processing-instruction()",
         "true"},
        {"document { comment { 'a' }, <r/> }/node()[1] instance of comment()", "true"},
        {"name(document { <r/> }/*)", "r"},
        // The document model holds one root element: a second is refused.
        {"document { <a/>, <b/> }", "ERROR"},
    };
    // Runs the document constructor rows.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// A computed constructor can start a path. A string content '<b/>' is text, not markup, so the
// element has no child element.
TEST(XqueryEval, ComputedConstructorsTakePathSteps) {
    const row rows[] = {
        {"count(element a { '<b/>' }/*)", "0"},
        {"element a { <b x='1'/>, <c/> }/b[@x = 1]", "<b x=\"1\"/>"},
        {"element for { 1 }/name()", "for"},
        {"text { 'x' }/string()", "x"},
        {"attribute a { 1 }/string()", "1"},
        {"comment { 'c' }/string()", "c"},
    };
    // Runs the computed constructor rows.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

TEST(XqueryEval, KeywordsAreNamesWhereANameStands) {
    // The elements are named after clause keywords: order, return, let, group and by.
    const char* doc = "<r><c><order id='7'/><return/><let/><group><by/></group></c></r>";
    // $c/order is a child step, not an order by clause.
    EXPECT_EQ(run("for $c in //c return $c/order/@id/string()", doc), "7");
    // Here "order by" is a clause, followed by a path whose step is again named order.
    EXPECT_EQ(run("for $c in //c let $o := $c/order/@id order by $c/order/@id return string($o)", doc), "7");
    EXPECT_EQ(run("for $c in //c where $c/order/@id = 7 return count($c/return)", doc), "1");
    EXPECT_EQ(run("string-join(for $x in //c/* return name($x), ' ')", doc), "order return let group");
    EXPECT_EQ(run("count(//c/group/by) + count(//let)", doc), "2");
    EXPECT_EQ(run("declare function local:for($order) { $order + 1 }; local:for(1)", doc), "2");
    EXPECT_EQ(run("<for>{ attribute order { 1 } }</for>", doc), "<for order=\"1\"/>");
    EXPECT_EQ(run("sum(for $o in //order let $i := $o/@id return $i)", doc), "7");
    // The element named return is built by a computed constructor inside the in expression; the
    // second return is the clause.
    EXPECT_EQ(run("for $n in element return { () } return $n", doc), "<return/>");
    // A computed attribute named where with content 1, whose string value is shown.
    EXPECT_EQ(run("for $n in attribute where { 1 } return string($n)", doc), "1");
    // A processing instruction named order, bound and counted once.
    EXPECT_EQ(run("count(for $n in processing-instruction order { 'x' } let $m := $n return $m)", doc), "1");
}

// An enclosed FLWOR's atomic results are joined by spaces. The default element namespace is
// written as xmlns on the unprefixed element. A prefixed element is written with its own prefix
// binding only.
TEST(XqueryEval, WrappedFlworIsSerialized) {
    const row rows[] = {
        {"<list>{for $x in (3, 1, 2) order by $x return $x}</list>", "<list>1 2 3</list>"},
        {"<list>{for $x in (2, 1) order by $x return <i>{$x}</i>}</list>", "<list><i>1</i><i>2</i></list>"},
        {"declare default element namespace 'urn:d'; <list>{for $x in (2, 1) order by $x return $x}</list>",
         "<list xmlns=\"urn:d\">1 2</list>"},
        {"declare namespace p = 'urn:p'; declare default element namespace 'urn:d'; "
         "<p:list>{for $x in (2, 1) order by $x return $x}</p:list>",
         "<p:list xmlns:p=\"urn:p\">1 2</p:list>"},
        // A prefix nothing binds is refused.
        {"declare default element namespace 'urn:d'; <p:list>{for $x in (2, 1) order by $x return $x}</p:list>",
         "PARSE ERROR"},
        {"<list>{for $x in (3, 1) return $x}</list>", "<list>3 1</list>"},
        {"<list>{for $x in (1, 2) let $s := 'return' group by $x return $x}</list>", "<list>1 2</list>"},
    };
    // Runs the serialization rows.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Each supplied value is query text that is evaluated: "'abc'" is the string abc, while "abc" is a
// path selecting the document's two abc elements. Names and values pair by position, in any order
// relative to the declarations. With a name given twice, the first value wins. A value for a
// variable not declared external is ignored.
TEST(XqueryEval, ExternalValues) {
    const char* doc = "<r><abc>one</abc><abc>two</abc></r>";
    // run takes the query, the document text, and the external names and values.
    EXPECT_EQ(run("declare variable $x external; $x", doc, {"x"}, {"'abc'"}), "abc");
    EXPECT_EQ(run("declare variable $x external; $x", doc, {"x"}, {"abc"}), "<abc>one</abc> <abc>two</abc>");
    EXPECT_EQ(run("declare variable $x external; $x + 1", doc, {"x"}, {"41"}), "42");
    EXPECT_EQ(run("declare variable $x external := 5; $x", doc), "5");
    EXPECT_EQ(run("declare variable $x external := 5; $x", doc, {"x"}, {"6"}), "6");
    // With no value and no default, the external variable is unbound and evaluation fails.
    EXPECT_EQ(run("declare variable $x external; $x", doc), "ERROR");
    EXPECT_EQ(run("declare variable $x external; $x", doc, {"y"}, {"1"}), "ERROR");
    EXPECT_EQ(run("declare variable $x := 1; $x", doc, {"x"}, {"2"}), "1");
    EXPECT_EQ(run("declare variable $x external; $x", doc, {"x", "x"}, {"1", "2"}), "1");
    // A value that does not parse makes the whole evaluation fail.
    EXPECT_EQ(run("declare variable $x external; $x", doc, {"x"}, {"1 +"}), "ERROR");
    EXPECT_EQ(run("declare variable $x external; $x", doc, {"x"}, {"<a>{1}</a>"}), "<a>1</a>");
    EXPECT_EQ(run("declare variable $x as xs:string external; declare variable $y external; $x || $y", doc,
                  {"y", "x"}, {"'b'", "'a'"}),
              "ab");
}

// Prefixes match by namespace URI, not by spelling: q binds to the same URI as the document's p.
TEST(XqueryEval, DeclaredNamespacesResolveNameTests) {
    // The document's default namespace puts e in urn:d, so an unprefixed step would not find it.
    const char* doc = "<r xmlns='urn:d' xmlns:p='urn:p'><p:g>1</p:g><e>2</e></r>";
    EXPECT_EQ(run("declare namespace q = 'urn:p'; string(//q:g)", doc), "1");
    EXPECT_EQ(run("declare namespace d = 'urn:d'; for $x in //d:e return string($x)", doc), "2");
    EXPECT_EQ(run("declare namespace q = 'urn:other'; count(//q:g)", doc), "0");
}

// Each null or empty argument gives a null result instead of a handle.
TEST(XqueryEval, NullArgumentsAndStatuses) {
    // A null query text is refused.
    EXPECT_EQ(quorvel_xquery_parse(nullptr, 3), nullptr);
    // A zero length is refused even when the text is not empty.
    EXPECT_EQ(quorvel_xquery_parse("1", 0), nullptr);
    // Text holding only blanks is refused.
    EXPECT_EQ(quorvel_xquery_parse("   ", 3), nullptr);
    // Freeing a null handle is allowed.
    quorvel_xquery_free(nullptr);
    // A NUL inside the text would cut an expression short: it is refused.
    EXPECT_EQ(quorvel_xquery_parse("1 +\0 garbage", 12), nullptr);
    // Here 22 bytes cover "for $x in 1", the NUL and " return $x".
    EXPECT_EQ(quorvel_xquery_parse("for $x in 1\0 return $x", 22), nullptr);
    // Only len bytes are read.
    quorvel_xquery* q = quorvel_xquery_parse("1 + 2garbage", 5);
    ASSERT_NE(q, nullptr);
    quorvel_document* doc = xquery_test::parse_document();
    // No context node is given, and the query reads none.
    EXPECT_EQ(xquery_test::show(quorvel_xquery_eval(q, doc, nullptr)), "3");
    // A null handle gives a null result.
    EXPECT_EQ(quorvel_xquery_eval(nullptr, doc, nullptr), nullptr);
    // A null document gives a null result.
    EXPECT_EQ(quorvel_xquery_eval(q, nullptr, nullptr), nullptr);
    // With no names, no values and a count of 0, eval_params acts as eval.
    EXPECT_EQ(xquery_test::show(quorvel_xquery_eval_params(q, doc, nullptr, nullptr, nullptr, 0)), "3");
    const char* values[] = {"1"};
    // A count of 1 with null names is refused.
    EXPECT_EQ(quorvel_xquery_eval_params(q, doc, nullptr, nullptr, values, 1), nullptr);
    // A count of 1 with null values is refused.
    EXPECT_EQ(quorvel_xquery_eval_params(q, doc, nullptr, values, nullptr, 1), nullptr);
    // A handle is evaluated again with the same answer.
    EXPECT_EQ(xquery_test::show(quorvel_xquery_eval(q, doc, nullptr)), "3");
    // The handle is freed before the document that it was evaluated against.
    quorvel_xquery_free(q);
    quorvel_document_free(doc);

    // A created document with no content gives no result, even for a query that reads nothing from
    // it.
    quorvel_document* empty = quorvel_document_create();
    q = quorvel_xquery_parse("1", 1);
    EXPECT_EQ(quorvel_xquery_eval(q, empty, nullptr), nullptr);
    quorvel_xquery_free(q);
    quorvel_document_free(empty);
}

TEST(XqueryEval, BaseUriDeclarationSetsTheStaticBaseUri) {
    const row rows[] = {
        {"declare base-uri 'http://example.com/a/'; string(static-base-uri())", "http://example.com/a/"},
        // References decoded, doubled quotes undoubled, blanks collapsed.
        {"declare base-uri \"http://example.com/x&amp;y\"\"\"; string(static-base-uri())", "http://example.com/x&y\""},
        {"declare base-uri ' http://example.com/e '; string(static-base-uri())", "http://example.com/e"},
        // A relative base is taken against the one the query had.
        {"declare base-uri 'sub/q.xq'; ends-with(string(static-base-uri()), '/sub/q.xq')", "true"},
        {"declare base-uri 'sub/q.xq'; starts-with(string(static-base-uri()), 'file:///')", "true"},
        {"count(static-base-uri())", "1"},
        // Constructed nodes take the declared base; xml:base resolves against it.
        {"declare base-uri 'http://example.com/a/'; string(base-uri(<e/>))", "http://example.com/a/"},
        {"declare base-uri 'http://example.com/a/'; string(base-uri(<e xml:base='b/'><f xml:base='c'/></e>/f))",
         "http://example.com/a/b/c"},
    };
    // Runs the base URI rows.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

TEST(XqueryEval, CollationsResolveAgainstTheBaseUri) {
    // The codepoint collation written relative to the base URI, in every
    // function that takes a collation.
    const char* const calls[] = {
        "compare('a', 'b', $c)",
        "contains('abc', 'b', $c)",
        "starts-with('abc', 'a', $c)",
        "ends-with('abc', 'c', $c)",
        "substring-before('abc', 'b', $c)",
        "substring-after('abc', 'b', $c)",
        "distinct-values(('a', 'a'), $c)",
        "index-of(('a', 'b'), 'b', $c)",
        "deep-equal('a', 'a', $c)",
        "min(('b', 'a'), $c)",
        "max(('b', 'a'), $c)",
        "sort(('b', 'a'), $c)",
        "array:sort(['b', 'a'], $c)",
    };
    // prolog is put before the query, collation is the literal bound to $c, and accepted tells
    // whether evaluation must give a result.
    const struct {
        const char* prolog;
        const char* collation;
        bool accepted;
    } spellings[] = {
        {"", "'http://www.w3.org/2005/xpath-functions/collation/codepoint'", true},
        {"declare base-uri 'http://www.w3.org/2005/xpath-functions/';", "'collation/codepoint'", true},
        {"declare base-uri 'http://www.w3.org/2005/xpath-functions/collation/x';", "'codepoint'", true},
        {"declare base-uri 'http://www.w3.org/a/b';", "'../2005/xpath-functions/collation/./codepoint'", true},
        {"declare base-uri 'http://www.w3.org/a/b';", "'/2005/xpath-functions/collation/codepoint'", true},
        {"declare base-uri 'http://example.com/';", "'//www.w3.org/2005/xpath-functions/collation/codepoint'", true},
        {"", "'collation/codepoint'", false},
        {"declare base-uri 'http://example.com/';", "'collation/codepoint'", false},
        {"", "'http://www.w3.org/2013/collation/UCA?lang=en'", false},
    };
    // One document serves every combination; it is freed after the loops.
    quorvel_document* doc = xquery_test::parse_document();
    for (const auto& sp : spellings)
        for (const char* call : calls) {
            // Binding the collation to $c keeps the call text the same for every spelling.
            std::string query = std::string(sp.prolog) + " let $c := " + sp.collation + " return " + call;
            SCOPED_TRACE(query);
            // Parsing must succeed for every spelling, since $c is only known when the query is
            // evaluated.
            quorvel_xquery* q = quorvel_xquery_parse(query.data(), query.size());
            ASSERT_NE(q, nullptr) << quorvel_last_error();
            quorvel_xpath_result* r = quorvel_xquery_eval(q, doc, nullptr);
            // An accepted spelling gives a result. A refused one gives none and a last error whose
            // text mentions "collation".
            if (sp.accepted) {
                EXPECT_NE(r, nullptr) << quorvel_last_error();
            } else {
                EXPECT_EQ(r, nullptr);
                EXPECT_NE(std::string(quorvel_last_error()).find("collation"), std::string::npos) << quorvel_last_error();
            }
            // Both handles are made afresh for each combination, so both are released inside the
            // loop.
            quorvel_xpath_result_free(r);
            quorvel_xquery_free(q);
        }
    quorvel_document_free(doc);
    // An unknown collation is FOCH0002, which a catch clause can name.
    const row rows[] = {
        {"try { contains('a', 'a', 'http://example.com/c') } catch err:FOCH0002 { 'FOCH0002' }", "FOCH0002"},
        {"try { substring-after('a', 'a', 'x') } catch err:FOCH0002 { 'FOCH0002' }", "FOCH0002"},
        {"try { compare('a', 'a', 'x') } catch err:FOCH0002 { 'FOCH0002' }", "FOCH0002"},
    };
    // Runs the FOCH0002 rows.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Columns count from 1 at the start of a line and refer to the query as written. In "<a
// b=\"x\">text</a>, (1 + )" the ')' is character 25, however the constructor is rewritten. On the
// second line of the third query, the ']' is character 34.
TEST(XqueryEval, SyntaxErrorsNameTheirPlaceInTheQuery) {
    const struct {
        const char* query;
        const char* place;
    } rows[] = {
        {"1 + ]", "line 1, column 5"},
        // After a constructor the rewritten text is longer than the query.
        {"<a b=\"x\">text</a>, (1 + )", "line 1, column 25"},
        // A clause expression on a later line.
        {"declare variable $x := 1;\nlet $y := <a>{1}</a> return $y + ]", "line 2, column 34"},
        {"let $y := 3 return $y + ]", "line 1, column 25"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.query);
        // Every query here fails when read, so no handle is made.
        EXPECT_EQ(quorvel_xquery_parse(r.query, std::strlen(r.query)), nullptr);
        ASSERT_NE(quorvel_last_error(), nullptr);
        // Only the place is matched; the rest of the message may say anything.
        EXPECT_NE(std::string(quorvel_last_error()).find(r.place), std::string::npos) << quorvel_last_error();
    }
}

// These queries are read without complaint and fail only when evaluated; the last error must
// contain the given text. The default collation rows expect XQST0038, and the doubled base-uri row
// expects XQST0032.
TEST(XqueryEval, FailuresLeaveAMessage) {
    const struct {
        const char* query;
        const char* message;
    } rows[] = {
        {"declare variable $x external; $x", "unbound external variable $x"},
        {"declare function local:f($n) { local:f($n) }; local:f(1)", "Function calls nested more than"},
        // Only the codepoint collation can be the default, and once.
        {"declare default collation 'http://example.com/c'; 1", "XQST0038"},
        {"declare base-uri 'http://example.com/'; declare default collation 'collation/codepoint'; 1", "XQST0038"},
        {"declare default collation 'http://www.w3.org/2005/xpath-functions/collation/codepoint';"
         "declare default collation 'http://www.w3.org/2005/xpath-functions/collation/codepoint'; 1",
         "XQST0038"},
        {"declare base-uri 'http://example.com/'; declare base-uri 'http://example.com/'; 1", "XQST0032"},
    };
    quorvel_document* doc = xquery_test::parse_document();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.query);
        quorvel_xquery* q = quorvel_xquery_parse(r.query, std::strlen(r.query));
        // Parsing must succeed, or the failure would not be one of evaluation.
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(quorvel_xquery_eval(q, doc, nullptr), nullptr);
        ASSERT_NE(quorvel_last_error(), nullptr);
        EXPECT_NE(std::string(quorvel_last_error()).find(r.message), std::string::npos) << quorvel_last_error();
        // Each handle is freed after its check; the document is shared by all rows.
        quorvel_xquery_free(q);
    }
    quorvel_document_free(doc);
}

// Each query is refused when read, and the last error holds the text given. Undefined variables
// and wrong call arities are among these, not left to evaluation.
TEST(XqueryEval, ParseFailuresLeaveAMessage) {
    const struct {
        const char* query;
        const char* message;
    } rows[] = {
        {"for $x (1, 2) return $x", "XPST0003: expected 'in' after the variable of a for clause at line 1, column 8"},
        {"for $x in (1, 2) retur $x", "Unexpected token after expression"},
        {"declare option x 'y'; 1", "XQuery syntax not recognised"},
        {"1 +", "Unexpected token EOF"},
        {"for $x in (1 +) return $x", "Unexpected token"},
        // Static errors are refused when the query is read.
        {"$nope", "XPST0008: Undefined variable: nope"},
        {"declare function local:f($x) { $x }; local:f()", "XPST0017: Function local:f expects 1-1 arguments, got 0"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.query);
        // A message set beforehand proves that the failed parse replaced it instead of leaving an
        // old one.
        quorvel_set_last_error("an older message");
        EXPECT_EQ(quorvel_xquery_parse(r.query, std::strlen(r.query)), nullptr);
        ASSERT_NE(quorvel_last_error(), nullptr);
        EXPECT_NE(std::string(quorvel_last_error()).find(r.message), std::string::npos) << quorvel_last_error();
    }
}

// The 39 bytes are the whole query text. The query is evaluated with //item[2] as its context
// node, then its handle is freed before the result is shown, so the result, including the
// constructed element, must not depend on the handle.
TEST(XqueryEval, ContextElementAndConstructedNodesOutliveTheCall) {
    quorvel_document* doc = xquery_test::parse_document();
    quorvel_xquery* q = quorvel_xquery_parse("(string(@id), <made>{string(.)}</made>)", 39);
    ASSERT_NE(q, nullptr);
    // The context node comes from a plain XPath evaluation of the same document.
    quorvel_xpath_result* items = quorvel_xpath_eval(doc, nullptr, "//item[2]");
    ASSERT_EQ(quorvel_xpath_result_count(items), 1u);
    quorvel_xpath_result* r = quorvel_xquery_eval(q, doc, quorvel_xpath_result_get(items, 0));
    quorvel_xquery_free(q);
    EXPECT_EQ(xquery_test::show(r), "2 <made>pear</made>");
    // The XPath result holding the context node is freed only after the check.
    quorvel_xpath_result_free(items);
    quorvel_document_free(doc);
}

// A query sees the document's registered functions whatever else it
// holds: functions it declares (which may call them), prolog variables and
// nested FLWOR expressions.
TEST(XqueryEval, RegisteredFunctionsAndDeclaredOnes) {
    quorvel_document* doc = xquery_test::parse_document();
    // Called with the argument strings and their count; with no argument it starts from "". It
    // returns a copy made by strdup of the text with "!" appended.
    auto shout = [](const char** args, int n, void*) -> char* {
        std::string s = n ? args[0] : "";
        s += "!";
        return strdup(s.c_str());
    };
    // Registration on the document returns 0 on success; the functions are then callable from any
    // query evaluated against it.
    ASSERT_EQ(quorvel_xpath_register_function(doc, "shout", shout, nullptr), 0);
    const struct {
        const char* query;
        const char* expected;
    } rows[] = {
        {"shout('hi')", "hi!"},
        {"for $i in //item return shout(string($i/@id))", "1! 2! 3!"},
        {"declare function local:f() { 1 }; shout('hi')", "hi!"},
        {"declare function local:f() { 1 }; local:f() + count(//item)", "4"},
        {"declare function local:f($s) { shout($s) || '?' }; local:f('a'), shout(local:f('b'))", "a!? b!?!"},
        {"declare function local:f($n) { if ($n = 0) then shout('') else shout(local:f($n - 1)) }; local:f(2)",
         "!!!"},
        {"declare variable $v := shout('v'); declare function local:f() { $v }; local:f()", "v!"},
        {"declare function local:f() { 1 }; for $i in //item order by $i/@id descending "
         "return (for $j in ($i/@id, 'x') return shout(string($j)))[1]",
         "3! 2! 1!"},
        {"declare function local:f() { 1 }; string-join(//item/shout(@id), ',')", "1!,2!,3!"},
        {"declare function local:f() { 1 }; shout#1('r')", "r!"},
        // A function the query declares under a registered name is its own.
        {"declare function local:shout($s) { $s || '.' }; local:shout('d'), shout('d')", "d. d!"},
    };
    // The nested call row expands as shout(shout(shout(''))), which gives "!!!". local:f('b')
    // gives "b!?", and shouting that gives "b!?!".
    for (const auto& r : rows) {
        SCOPED_TRACE(r.query);
        quorvel_xquery* q = quorvel_xquery_parse(r.query, std::strlen(r.query));
        if (!std::strcmp(r.expected, "PARSE ERROR")) {
            EXPECT_EQ(q, nullptr);
            continue;
        }
        ASSERT_NE(q, nullptr);
        // Every row is evaluated against the same document, which holds the registered function.
        EXPECT_EQ(xquery_test::show(quorvel_xquery_eval(q, doc, nullptr)), r.expected);
        quorvel_xquery_free(q);
    }
    quorvel_document_free(doc);
}

// The attributes bound to $a must still give their names and values after ordering. The prices
// order numerically as 9, 10, 100.
TEST(XqueryEval, AttributesBoundByForSurviveTheirSequence) {
    EXPECT_EQ(run("for $a in //item/@price order by number($a) return name($a) || '=' || $a"),
              "price=9 price=10 price=100");
}

}  // namespace

namespace {

// One handle with sort keys, evaluated by several threads at once over
// their own documents: every answer is the same.
TEST(XqueryEval, OneHandleServesSeveralThreads) {
    // Prices 100, 10 and 9 in descending order give ids 3 1 2.
    const char* text = "for $i in //item order by number($i/@price) descending return string($i/@id)";
    // One parsed handle is shared by all threads; it is freed only after every thread has joined.
    quorvel_xquery* q = quorvel_xquery_parse(text, std::strlen(text));
    ASSERT_NE(q, nullptr);
    // One slot per thread, so no two threads write the same string.
    std::vector<std::string> answers(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < answers.size(); t++)
        threads.emplace_back([&, t] {
            // Each round parses its own document, evaluates the shared handle against it and frees
            // the document.
            for (int round = 0; round < 50; round++) {
                quorvel_document* doc = xquery_test::parse_document();
                std::string a = xquery_test::show(quorvel_xquery_eval(q, doc, nullptr));
                quorvel_document_free(doc);
                // The first round records the answer. Any later answer that differs is stored with
                // a "differs: " prefix, so the final check fails.
                if (round == 0 || a != answers[t]) answers[t] = round == 0 ? a : "differs: " + a;
            }
            // Each worker calls this after its last evaluation, before the thread ends.
            quorvel_thread_cleanup();
        });
    // All threads are joined before the answers are read and before the handle is freed.
    for (std::thread& th : threads) th.join();
    for (const std::string& a : answers) EXPECT_EQ(a, "3 1 2");
    quorvel_xquery_free(q);
}

}  // namespace
