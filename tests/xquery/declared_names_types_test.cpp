// Declared functions are known by expanded name and arity, declared types
// of variables, parameters and results are checked, a declared function's
// body has no focus, catch clauses and calls read the prefixes and the
// default function namespace the prolog declares, and prolog variables are
// known by expanded name. Expected answers are those of an independent
// XQuery processor.
#include <gtest/gtest.h>

#include <string>

#include "xquery_test_support.h"

namespace {

using xquery_test::check_codes;
// The items shown, or "ERROR " and the code.
using code_row = xquery_test::row;

// A declared function is identified by its expanded name plus its arity, so local:f with one
// parameter and local:f with two live side by side. Named references such as local:f#2 and
// function-lookup(..., 2) select by both. For example, local:f#2(0, 0), local:f#1(0) calls the
// two-parameter body and then the one-parameter body, so the expected text is "2 1".
TEST(XqueryDeclaredFunctions, KnownByExpandedNameAndArity) {
    // Duplicates are judged after prefixes are resolved: a and b are both bound to urn:a, so a:f
    // and b:f are one function and the query fails with XQST0034. An unprefixed declared name
    // falls in the default function namespace. That namespace is reserved unless redeclared,
    // giving XQST0045, and after declaring '' it is empty, giving XQST0060. Annotations like
    // %private and %public are refused on inline functions with XQST0125 but accepted on
    // declarations.
    const code_row rows[] = {
        {"declare function local:f($a) { 1 }; declare function local:f($a, $b) { 2 }; local:f(0), local:f(0, 0)", "1 2"},
        {"declare function local:f($a) { $a }; declare function local:f() { 0 }; local:f(), local:f(5)", "0 5"},
        {"declare function local:f($a) { 1 }; declare function local:f($a, $b) { 2 }; local:f#2(0, 0), local:f#1(0)",
         "2 1"},
        {"declare function local:f($a) { 1 }; declare function local:f($a, $b) { 2 }; "
         "let $g := local:f#2 return $g(1, 2)",
         "2"},
        // Two prefixes of one namespace name one function; Q{uri}local too.
        {"declare namespace a = 'urn:a'; declare namespace b = 'urn:a'; declare function a:f($x) { $x * 2 }; b:f(3)", "6"},
        {"declare namespace z = 'urn:q'; declare function Q{urn:q}f($x) { $x + 1 }; z:f(1), Q{urn:q}f(2)", "2 3"},
        {"declare function local:f($n) { if ($n le 0) then 0 else $n + local:f($n - 1) }; local:f(4)", "10"},
        // Found by expanded name and arity from a QName too.
        {"declare function local:f($a) { $a * 2 }; declare function local:f($a, $b) { $a + $b }; "
         "function-lookup(xs:QName('local:f'), 2)(4, 5), function-lookup(xs:QName('local:f'), 1)(4)",
         "9 8"},
        {"declare namespace m = 'urn:m'; declare function m:g() { 7 }; "
         "function-lookup(QName('urn:m', 'g'), 0)(), string(function-name(m:g#0))",
         "7 m:g"},
        {"declare function local:f($a) { $a }; exists(function-lookup(xs:QName('local:f'), 3))", "false"},
        // A declared function of a standard function's local name leaves the standard one alone.
        {"declare function local:count($a) { 'mine' }; count((1, 2)), local:count(1)", "2 mine"},
        // Refused: one name and arity twice (however spelled), a name in no
        // or a reserved namespace, an arity nothing declares.
        {"declare function local:f($a) { 1 }; declare function local:f($b) { 2 }; 1", "ERROR XQST0034"},
        {"declare namespace a = 'urn:a'; declare namespace b = 'urn:a'; "
         "declare function a:f() { 1 }; declare function b:f() { 2 }; 1",
         "ERROR XQST0034"},
        {"declare function f($a) { 1 }; 1", "ERROR XQST0045"},
        {"declare default function namespace ''; declare function f($a) { 1 }; 1", "ERROR XQST0060"},
        {"declare function local:f($a) { 1 }; local:f(1, 2)", "ERROR XPST0017"},
        {"declare function local:f($a) { 1 }; local:f#3", "ERROR XPST0017"},
        {"declare function local:f($a) { 1 }; declare function local:f($a, $b) { 2 }; local:f()", "ERROR XPST0017"},
        // Parameters: a name, then its type or nothing; visibility belongs to declarations.
        {"declare function local:f($a = 1 as xs:integer) { 1 }; 1", "ERROR XPST0003"},
        {"declare function local:f($a as empty-sequence()+) { 1 }; 1", "ERROR XPST0003"},
        {"declare %private function local:f() { 1 }; local:f()", "1"},
        {"(%private function() { 1 })()", "ERROR XQST0125"},
        {"for $x in (1, 2) return (%public function() { $x })()", "ERROR XQST0125"},
        {"declare namespace an = 'urn:an'; (%an:x function() { 1 })()", "1"},
    };
    // sizeof rows / sizeof rows[0] is the number of rows in the array, so adding or removing a row
    // needs no change to this call.
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

// Once the default function namespace is declared, every unprefixed function call resolves in it.
// Functions of the standard library then need their fn: prefix, and xs: constructors still work
// because they carry their own prefix. Attribute value templates and enclosed content are still
// assembled, but an unprefixed string() around them names urn:x's string and fails with XPST0017.
TEST(XqueryDeclaredFunctions, DefaultFunctionNamespace) {
    // In the third row, f(1), (1, 2) ! f(.) and 3 => f() all reach the urn:x function declared in
    // the query: 1+1, then 1+1 and 2+1, then 3+1, shown as "2 2 3 4".
    const code_row rows[] = {
        {"declare default function namespace 'http://www.w3.org/2005/xpath-functions/math'; pi() > 3", "true"},
        {"declare default function namespace 'http://www.w3.org/2005/xpath-functions/math'; sqrt(4), fn:count((1, 2))",
         "2 2"},
        {"declare default function namespace 'urn:x'; declare function f($a) { $a + 1 }; f(1), (1, 2) ! f(.), 3 => f()",
         "2 2 3 4"},
        {"declare default function namespace 'urn:x'; declare function f($a) { $a + 1 }; Q{urn:x}f(0), xs:integer('3')",
         "1 3"},
        // The standard functions need their prefix then.
        {"declare default function namespace 'urn:x'; count(1)", "ERROR XPST0017"},
        // What the query's own syntax stands for still works.
        {"declare default function namespace 'urn:x'; let $a := 1 return string(<a x='{$a}y{$a}'>t{$a}</a>/@x)",
         "ERROR XPST0017"},
        {"declare default function namespace 'urn:x'; let $a := 1 return fn:string(<a x='{$a}y{$a}'>t{$a}</a>/@x)",
         "1y1"},
        {"declare default function namespace 'urn:x'; fn:string(<a>t{1 + 1}u</a>)", "t2u"},
        {"declare default function namespace 'http://www.w3.org/2005/xpath-functions'; count((1, 2))", "2"},
    };
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

// A declared or inline function body has no context item, even when the call sits inside a path or
// predicate. Any of ., position(), a relative path, or an absolute path such as /r or //item
// raises XPDY0002. That error can be caught inside the body like any other dynamic error.
TEST(XqueryDeclaredFunctions, BodyHasNoFocus) {
    // The //item rows rely on the shared document holding three item elements with ids 1, 2 and 3.
    // Passing . as a parameter hands each node in explicitly, giving "1,2,3". Passing / lets
    // local:f count all three items. The predicate row shows the caller's focus is restored after
    // the call, because position() = 2 still selects the second item.
    const code_row rows[] = {
        {"declare function local:f() { . }; local:f()", "ERROR XPDY0002"},
        {"declare function local:f() { name(.) }; local:f()", "ERROR XPDY0002"},
        {"declare function local:f() { position() }; (1, 2) ! local:f()", "ERROR XPDY0002"},
        {"declare function local:f() { item/@id }; local:f()", "ERROR XPDY0002"},
        // Its parameters carry what it needs; the caller's focus is back after it.
        {"declare function local:f($n) { $n/@id }; string-join(//item ! local:f(.), ',')", "1,2,3"},
        {"declare function local:f() { 1 }; //item[local:f() = 1][position() = 2] ! string(@id)", "2"},
        {"declare function local:f() { try { . } catch err:XPDY0002 { 'none' } }; local:f()", "none"},
        {"declare function local:f() { /r }; count(local:f())", "ERROR XPDY0002"},
        {"declare function local:f() { count(//item) }; local:f()", "ERROR XPDY0002"},
        {"declare function local:f($d) { count($d//item) }; local:f(/)", "3"},
        {"(function() { count(/r) })()", "ERROR XPDY0002"},
    };
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

// A declared type on a let, for, group by, quantifier or prolog variable is matched as is, with no
// atomization, casting or promotion. Only subtype substitution passes: xs:integer into xs:decimal
// is accepted. xs:integer into xs:double fails, and so does an untyped element into xs:integer.
// Each bound item is checked in turn, so for $x as xs:integer in (1, 'a') fails on 'a'.
TEST(XqueryDeclaredTypes, VariablesMatchWithoutConversion) {
    // With allowing empty and an empty input, $x is bound to the empty sequence once. That binding
    // must match the declared type, so xs:integer fails with XPTY0004 while xs:integer? passes and
    // returns 1. With a non-empty input, allowing empty changes nothing and each item is checked
    // as usual.
    const code_row rows[] = {
        {"let $x as xs:integer := 'a' return $x", "ERROR XPTY0004"},
        {"let $x as xs:integer := <a>1</a> return $x", "ERROR XPTY0004"},
        {"let $x as xs:double := 1 return $x", "ERROR XPTY0004"},
        {"let $x as xs:integer? := (1, 2) return 1", "ERROR XPTY0004"},
        {"let $x as xs:integer := 1 return $x", "1"},
        {"let $x as xs:decimal := 1 return $x", "1"},
        {"let $x as element(a)* := (<a/>, <a/>) return count($x)", "2"},
        {"let $x as item()* := () return count($x)", "0"},
        {"let $x as map(*) := map { 'a': 1 } return $x?a", "1"},
        {"let $x as xs:short := xs:short(3) return $x", "3"},
        {"let $x as xs:string := 'it''s' return $x", "it's"},
        {"try { let $x as xs:integer := 'a' return $x } catch err:XPTY0004 { 'caught' }", "caught"},
        {"for $x as xs:integer in (1, 2) return $x", "1 2"},
        {"for $x as xs:string in (1, 2) return $x", "ERROR XPTY0004"},
        {"for $x as xs:integer at $i in (5, 6) return $i", "1 2"},
        {"for $x as xs:integer in (1, 'a') return $x", "ERROR XPTY0004"},
        {"for $x as xs:integer allowing empty in () return 1", "ERROR XPTY0004"},
        {"for $x as xs:integer? allowing empty in () return 1", "1"},
        {"for $x as xs:integer allowing empty in (1, 2) return $x", "1 2"},
        {"for $x as element() in //item order by $x descending return string($x)", "pear fig apple"},
        {"declare variable $v as xs:integer := 1.5; $v", "ERROR XPTY0004"},
        {"declare variable $v as xs:decimal := 1; $v", "1"},
        {"declare variable $v as xs:string+ := ('a', 'b'); count($v)", "2"},
        {"for $x in (1, 2, 1) group by $k as xs:string := $x return $k", "ERROR XPTY0004"},
        {"for $x in (1, 2, 1) group by $k as xs:integer := $x return $k", "1 2"},
        {"for $x in <a>1</a> group by $k as xs:integer := $x return $k", "ERROR XPTY0004"},
        {"for $x in <a>1</a> group by $k as xs:untypedAtomic := $x return $k", "1"},
        {"some $x as xs:integer in (1, 2) satisfies $x = 2", "true"},
        {"every $x as xs:integer+ in (1, 2) satisfies $x > 0", "true"},
        {"some $x as xs:string in ('a'), $y as xs:integer in ('b') satisfies true()", "ERROR XPTY0004"},
        {"every $x as node() in (<a/>, 1) satisfies true()", "ERROR XPTY0004"},
        // Nested in an expression too.
        {"count(for $x as xs:integer in (1, 2) let $y as xs:integer := $x * 2 order by $y return $y)", "2"},
        {"sum(for $x in (1, 2) let $y as xs:string := $x order by $x return $y)", "ERROR XPTY0004"},
    };
    // The last row fails even inside sum() because $y is declared xs:string but bound to integers.
    // The check happens when the let binds, before ordering or summing.
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

// A declared type also applies to an external variable whose value is supplied to the run rather
// than written in the query.
TEST(XqueryDeclaredTypes, ExternalValuesAreChecked) {
    const char* query = "declare variable $v as xs:integer external; $v + 1";
    // The value 41 matches xs:integer, so $v + 1 gives 42.
    EXPECT_EQ(xquery_test::run(query, xquery_test::kDocument, {"v"}, {"41"}), "42");
    // The value is written with quotes here and the run must fail. Only the bare word ERROR is
    // compared, with no error code after it.
    EXPECT_EQ(xquery_test::run(query, xquery_test::kDocument, {"v"}, {"'41'"}), "ERROR");
}

// Unlike variables, function parameters and results use the function conversion rules before
// matching. Arguments are atomized, untyped values are cast, numbers are promoted (integer to
// double) and anyURI becomes string. Nothing is demoted: a double passed where xs:decimal is
// declared fails, and () fails against item(). A result is checked the same way, so an integer
// returned as xs:string fails.
TEST(XqueryDeclaredTypes, ParametersAndResultsConvertThenMatch) {
    // A comment node atomizes to xs:string, not untypedAtomic. Because of that, it is never cast:
    // <!--1--> fails as an xs:integer result but passes as xs:string or xs:anyAtomicType.
    const code_row rows[] = {
        {"declare function local:f($a as xs:integer) as xs:string { $a }; local:f(1)", "ERROR XPTY0004"},
        {"declare function local:f($a as xs:integer) { $a }; local:f('1')", "ERROR XPTY0004"},
        {"declare function local:f($a as element()) { name($a) }; local:f(1)", "ERROR XPTY0004"},
        {"declare function local:f($a as item()) { $a }; local:f(())", "ERROR XPTY0004"},
        {"declare function local:f($x as xs:decimal) { $x }; local:f(1.5e0)", "ERROR XPTY0004"},
        {"declare function local:f($a) as xs:integer { $a }; local:f(())", "ERROR XPTY0004"},
        // The function conversion rules: atomized, untyped cast, numbers promoted, URIs made strings.
        {"declare function local:f($a as xs:integer) { $a + 1 }; local:f(<a>5</a>)", "6"},
        {"declare function local:f($a as xs:double) { $a }; local:f(1) instance of xs:double", "true"},
        {"declare function local:f($a as xs:anyAtomicType) { $a instance of xs:untypedAtomic }; local:f(<a>5</a>)",
         "true"},
        {"declare function local:f($a as xs:string) { $a }; local:f(xs:anyURI('u'))", "u"},
        // Comments atomize to strings, which are not cast to other types.
        {"declare function local:f() as xs:integer { <!--1--> }; local:f()", "ERROR XPTY0004"},
        {"declare function local:f($a as xs:anyAtomicType) { $a instance of xs:string }; local:f(<!--c-->)", "true"},
        {"declare function local:f($a as xs:string) { $a }; local:f(<!--c-->)", "c"},
        {"declare function local:f() as xs:double { 1 }; local:f() instance of xs:double", "true"},
        {"declare function local:f($a as element()) { name($a) }; local:f(<b/>)", "b"},
        {"declare function local:f($a as xs:integer*) as xs:integer { sum($a) }; local:f((1, 2))", "3"},
        {"declare function local:f($a) as xs:integer? { $a }; count(local:f(()))", "0"},
        {"declare function local:f($m as map(*)) as xs:integer { $m?a }; local:f(map { 'a': 1 })", "1"},
        {"declare function local:f($a as function(*)) { $a(-2) }; local:f(abs#1)", "2"},
        {"declare function local:f($a as xs:integer, $b as xs:string) { $b || $a }; local:f(1, 'x')", "x1"},
    };
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

// The name tests in catch clauses resolve prefixes from the prolog, just as other names do. err is
// bound to the standard error namespace unless the prolog binds it elsewhere, so catch err:e
// without such a declaration misses an urn:x error. An uncaught error is expected to appear as
// "ERROR ?".
TEST(XqueryCatch, PrefixesAreTheQuerys) {
    // *:e matches the local name in any namespace. my:* matches any local name only in urn:x. An
    // unprefixed name test is in no namespace, so catch FOER0000 misses the standard error. An
    // unbound prefix in a catch clause is a static error (XPST0081) even though the try body never
    // raises anything.
    const code_row rows[] = {
        {"declare namespace my = 'urn:x'; try { error(QName('urn:x', 'e')) } catch my:e { 'caught' }", "caught"},
        {"declare namespace my = 'urn:x'; try { error(QName('urn:x', 'e')) } catch my:* { 'caught' }", "caught"},
        {"declare namespace my = 'urn:x'; try { error(QName('urn:y', 'e')) } catch *:e { 'caught' }", "caught"},
        {"declare namespace my = 'urn:x'; try { error(QName('urn:y', 'e')) } catch my:* { 'caught' }", "ERROR ?"},
        {"declare namespace my = 'urn:x'; try { error(QName('urn:x', 'f')) } catch my:e { 'caught' }", "ERROR ?"},
        {"declare namespace e = 'http://www.w3.org/2005/xqt-errors'; try { error() } catch e:FOER0000 { 'caught' }",
         "caught"},
        {"declare namespace err = 'urn:x'; try { error(QName('urn:x', 'e')) } catch err:e { 'caught' }", "caught"},
        {"try { error(QName('urn:x', 'e')) } catch err:e { 'caught' }", "ERROR ?"},
        // An unprefixed name test is in no namespace.
        {"try { error(QName('', 'e')) } catch e { 'caught' }", "caught"},
        {"try { error() } catch FOER0000 { 'caught' }", "ERROR FOER0000"},
        {"declare namespace my = 'urn:x'; try { error(QName('urn:x', 'e')) } catch err:XPTY0004 | my:e { 'caught' }",
         "caught"},
        {"try { 1 } catch nosuch:e { 2 }", "ERROR XPST0081"},
    };
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

// Every prefix in a direct or computed element or attribute name must be bound, or the query fails
// with XPST0081. The binding can come from the prolog, from the constructor's own xmlns
// attributes, or from an enclosing direct constructor, which reaches through nested enclosed
// expressions. xml is always bound, and a Q{uri} name needs no prefix at all.
TEST(XqueryConstructors, PrefixesOfNamesMustBeBound) {
    const code_row rows[] = {
        {"<p:a/>", "ERROR XPST0081"},
        {"<a p:x='1'/>", "ERROR XPST0081"},
        {"element p:a { }", "ERROR XPST0081"},
        {"attribute p:x { 1 }", "ERROR XPST0081"},
        {"<a>{ <p:b/> }</a>", "ERROR XPST0081"},
        {"declare namespace p = 'u'; namespace-uri(<p:a/>)", "u"},
        {"namespace-uri(<p:a xmlns:p='u'/>)", "u"},
        {"namespace-uri(<a xmlns:p='u'>{ <b>{ <p:c/> }</b> }</a>/*/*)", "u"},
        {"namespace-uri(<a xmlns:p='u' p:x='1'/>/@*)", "u"},
        {"string(<a xml:lang='en'/>/@xml:lang)", "en"},
        {"namespace-uri(element Q{u}a { })", "u"},
    };
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

// Prolog variables are told apart by expanded name, so two prefixes bound to 'u' make $a:x and
// $b:x the same variable. Declaring it twice, even if one declaration is external, fails with
// XQST0049. A prolog value is a single expression, so an unparenthesised 1, 2 is a syntax error
// (XPST0003).
TEST(XqueryPrologVariables, KnownByExpandedName) {
    // Shadowing also works by expanded name, in let, for, positional and group-by bindings,
    // quantifiers, parameters and typeswitch. In the typeswitch row, 5 does not match xs:string,
    // so the second case binds $b:v. $a:v then reads that binding and returns 5. The last row
    // shows $e:code displayed with the err prefix.
    const code_row rows[] = {
        {"declare variable $x := 1; declare variable $x := 2; $x", "ERROR XQST0049"},
        {"declare namespace a = 'u'; declare namespace b = 'u'; declare variable $a:x := 1; declare variable $b:x := 2; 0",
         "ERROR XQST0049"},
        {"declare variable $x external := 1; declare variable $x := 2; $x", "ERROR XQST0049"},
        {"declare namespace a = 'u'; declare namespace b = 'u'; declare variable $a:x := 1; $b:x", "1"},
        {"declare namespace a = 'u'; declare variable $a:x := 1; $Q{u}x", "1"},
        {"declare variable $x := 1; declare variable $y := 2; $x + $y", "3"},
        // A value is one expression.
        {"declare variable $x := 1, 2; count($x)", "ERROR XPST0003"},
        {"declare variable $x := (1, 2); count($x)", "2"},
        {"declare variable $x := map { 'a': 1, 'b': 2 }; $x?b", "2"},
        {"declare namespace a = 'u'; declare namespace b = 'u'; let $a:x := 1 return $b:x", "1"},
        // A later binding of one expanded name shadows the earlier, however spelled.
        {"declare namespace a = 'u'; declare namespace b = 'u'; let $a:x := 1 let $b:x := 2 return $a:x", "2"},
        {"declare namespace a = 'u'; declare namespace b = 'u'; let $a:x := 1 return let $b:x := 2 return $a:x", "2"},
        {"declare namespace a = 'u'; declare namespace b = 'u'; for $a:x in 1 return some $b:x in 2 satisfies $a:x = 2",
         "true"},
        {"declare namespace a = 'u'; declare variable $a:x := 1; let $Q{u}x := 2 return $a:x", "2"},
        {"declare namespace a = 'u'; declare namespace b = 'u'; declare function local:f($a:p) { $b:p }; local:f(3)", "3"},
        {"declare namespace a = 'u'; declare namespace b = 'u'; (function($a:p) { $b:p })(4)", "4"},
        {"declare namespace a = 'u'; declare namespace b = 'u'; "
         "typeswitch (5) case $a:v as xs:string return 0 case $b:v as xs:integer return $a:v default return 1",
         "5"},
        {"declare namespace a = 'u'; declare namespace b = 'u'; for $a:x at $b:i in (7, 8) return $a:i", "1 2"},
        {"declare namespace a = 'u'; declare namespace b = 'u'; for $x in (1, 1, 2) group by $a:k := $x return $b:k",
         "1 2"},
        {"declare namespace e = 'http://www.w3.org/2005/xqt-errors'; try { error() } catch * { $e:code }",
         "err:FOER0000"},
    };
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

// Order by sorts the whole stream of tuples from all for clauses before it. For example, (1, 2) ×
// (4, 3) yields the tuples (1,4), (1,3), (2,4), (2,3). Sorting on $b gives (1,3), (2,3), (1,4),
// (2,4), so the result is "13 23 14 24". The expected answers keep tied tuples in their incoming
// order.
TEST(XqueryOrderBy, OrdersEveryTupleOfSeveralForVariables) {
    // Adding $a descending as a second key reorders the ties on $b, giving 23 13 24 14. In the
    // last row, the later order by re-sorts every tuple on $b alone, and ties keep the
    // $a-descending order set by the earlier one.
    const code_row rows[] = {
        {"for $a in (1, 2), $b in (4, 3) order by $b return $a * 10 + $b", "13 23 14 24"},
        {"for $a in (1, 2) for $b in (4, 3) order by $b return $a * 10 + $b", "13 23 14 24"},
        {"for $a in (1, 2), $b in (4, 3) order by $b, $a descending return $a * 10 + $b", "23 13 24 14"},
        {"for $a in (1, 2), $b in (4, 3) let $c := -$b order by $c return $a", "1 2 1 2"},
        {"string-join(for $a in (1, 2), $b in (4, 3) order by $b return string($a), ',')", "1,2,1,2"},
        {"for $a in (1, 2) order by $a descending for $b in (4, 3) order by $b return $a * 10 + $b", "23 13 24 14"},
    };
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

}  // namespace
