// Typed function tests (function(A) as R): instance of, treat, typeswitch
// and declared types compare function signatures (parameters
// contravariant, results covariant); maps and arrays are functions of one
// argument; a function given where a parameter or result declares a typed
// function test is coerced to it. And fn:error's error object. Expected
// answers are those of an independent XQuery processor, or of the
// conformance suite where the two differ (a map's result type).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "xquery_test_support.h"

namespace {

using xquery_test::check_codes;
// The items shown, or "ERROR " and the code.
using code_row = xquery_test::row;

TEST(XqueryFunctionTypes, InstanceOfComparesSignatures) {
    const code_row rows[] = {
        // Named functions carry their signatures.
        {"upper-case#1 instance of function(xs:string) as xs:string, "
         "upper-case#1 instance of function(xs:string?) as xs:string?, "
         "upper-case#1 instance of function(xs:integer) as xs:string, "
         "upper-case#1 instance of function(xs:string) as xs:integer, "
         "upper-case#1 instance of function(xs:string, xs:string) as xs:string",
         "true true false false false"},
        {"concat#3 instance of function(xs:anyAtomicType?, xs:anyAtomicType?, xs:anyAtomicType?) as xs:string, "
         "concat#3 instance of function(item(), xs:string, xs:string) as xs:string, "
         "xs:integer#1 instance of function(xs:string) as xs:integer?, "
         "xs:integer#1 instance of function(xs:string) as xs:integer, "
         "Q{http://www.w3.org/2005/xpath-functions}count#1 instance of function(node()*) as xs:decimal",
         "true false true false true"},
        {"function-lookup(xs:QName('fn:substring'), 2) instance of function(xs:string, xs:double) as xs:string, "
         "math:pow#2 instance of function(xs:double, xs:integer) as xs:double?, "
         "filter#2 instance of function(item()*, function(item()) as xs:boolean) as item()*, "
         "filter#2 instance of function(item()*, function(item()*) as xs:boolean) as item()*, "
         "filter#2 instance of function(item()*, function(item()) as item()) as item()*",
         "true true true true false"},
        // Inline functions by their declared types; none is item()*.
        {"function($a as xs:decimal) as xs:integer { 1 } instance of function(xs:integer) as xs:decimal, "
         "function($a as xs:integer) as xs:decimal { 1 } instance of function(xs:decimal) as xs:decimal, "
         "function($a) { 1 } instance of function(xs:integer) as item()*, "
         "function($a) { 1 } instance of function(xs:integer) as xs:integer, "
         "function($a as node()) as element() { $a } instance of function(element()) as node()",
         "true false true false true"},
        // Occurrence indicators and parentheses: the indicator after the
        // result type is the result's.
        {"(function() as xs:int { 1 }) instance of (function() as xs:int)?, () instance of (function() as xs:int)?, "
         "() instance of function() as xs:int?, (upper-case#1, lower-case#1) instance of (function(xs:string) as xs:string)+, "
         "(upper-case#1, lower-case#1) instance of function(xs:string) as xs:string",
         "true true false true false"},
        {"function() as xs:string? { () } instance of function() as xs:string?, "
         "function() as xs:string? { () } instance of function() as xs:string, "
         "function() as function(xs:string) as xs:string { upper-case#1 } instance of "
         "function() as function(xs:string) as xs:string?",
         "true false true"},
        // Maps are function(xs:anyAtomicType) as V?, arrays function(xs:integer) as T.
        {"map { 1: 'A', 'x': 'B' } instance of function(xs:integer) as xs:string?, "
         "map { 1: 'A', 'x': 'B' } instance of function(xs:integer) as xs:string, "
         "map {} instance of function(xs:integer) as empty-sequence(), "
         "map { 12: () } instance of function(xs:decimal) as xs:string*, "
         "map {} instance of function(xs:anyAtomicType) as item()*",
         "true false true true true"},
        {"[1] instance of function(xs:integer) as xs:integer, [1] instance of function(xs:anyAtomicType) as item()*, "
         "[['A'], ['B']] instance of function(xs:integer) as item()*, [1, 'a'] instance of function(xs:integer) as xs:integer, "
         "[] instance of function(xs:integer) as xs:integer",
         "true false true false true"},
        // Nested in map and array tests.
        {"map { 'a': upper-case#1 } instance of map(xs:string, function(xs:string) as xs:string), "
         "map { 'a': upper-case#1 } instance of map(xs:string, function(xs:integer) as xs:string), "
         "[upper-case#1] instance of array(function(xs:string) as xs:string), "
         "[upper-case#1] instance of array(function(xs:string) as xs:integer)",
         "true false true false"},
        // Partial applications: the parameters of their placeholders.
        {"substring(?, 1) instance of function(xs:string?) as xs:string, "
         "substring(?, 1) instance of function(xs:string?, xs:double) as xs:string, "
         "let $f := function($a as xs:string, $b as xs:integer) as xs:boolean { true() } "
         "return ($f(?, 1) instance of function(xs:string) as xs:boolean, "
         "$f(?, 1) instance of function(xs:integer) as xs:boolean, $f(?, ?) instance of function(xs:string, xs:integer) as item())",
         "true false true false true"},
        // Declared functions by their declared types.
        {"declare function local:f($x as xs:integer) as xs:string { string($x) }; "
         "local:f#1 instance of function(xs:integer) as xs:string, local:f#1 instance of function(xs:decimal) as xs:string, "
         "local:f#1 instance of function(xs:short) as xs:anyAtomicType",
         "true false true"},
        {"declare function local:f($x) { $x }; local:f#1 instance of function(xs:integer) as item()*, "
         "local:f#1 instance of function(xs:integer) as xs:integer",
         "true false"},
        // Other items never pass; the type is read in every sequence type place.
        {"1 instance of function() as item()*, <a/> instance of function(*)", "false false"},
        {"for $x in (1, 'a', upper-case#1, map {}, [1], function($x as xs:integer) as xs:integer { $x }) "
         "return typeswitch ($x) case function(xs:string?) as xs:string return 'S' "
         "case function(xs:integer) as xs:integer return 'I' case function(*) return 'F' default return 'D'",
         "D D S F I I"},
        {"upper-case#1 treat as function(xs:string) as xs:string instance of function(*), "
         "(upper-case#1 treat as (function(xs:string) as item())?) instance of function(*)",
         "true true"},
        {"upper-case#1 treat as function(xs:integer) as xs:string", "ERROR XPDY0050"},
        {"1 cast as function() as xs:integer", "ERROR XPST0051"},
    };
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

TEST(XqueryFunctionTypes, DeclaredTypesMatchOrCoerce) {
    const code_row rows[] = {
        // Variables take a value that matches their type, by its signature.
        {"let $f as function(xs:integer) as item()* := function($x as xs:string) { $x } return 1", "ERROR XPTY0004"},
        {"let $f as function(xs:string) as item()* := function($x as xs:string) { $x } return $f('a')", "a"},
        {"declare variable $v as function(xs:string) as xs:string := lower-case#1; $v('A')", "a"},
        {"declare variable $v as map(xs:string, function(xs:integer) as xs:string) := map { 'a': upper-case#1 }; 1",
         "ERROR XPTY0004"},
        {"let $a as array(function(xs:string) as xs:string) := [upper-case#1] return $a(1)('x')", "X"},
        {"for $f as function(xs:string) as xs:string in (upper-case#1, lower-case#1) return $f('aB')", "AB ab"},
        {"for $f as function(xs:string) as xs:string in (upper-case#1, abs#1) return 1", "ERROR XPTY0004"},
        // Parameters and results coerce a function of the right arity; its
        // calls convert and check their arguments and result.
        {"declare function local:g($f as function(xs:integer) as item()*) { 1 }; local:g(function($x as xs:string) { $x })",
         "1"},
        {"declare function local:g($f as function(xs:integer) as item()*) { $f(1) }; "
         "local:g(function($x as xs:string) { $x })",
         "ERROR XPTY0004"},
        {"declare function local:g($f as function(xs:integer) as xs:string) { $f(1) }; local:g(function($x) { $x })",
         "ERROR XPTY0004"},
        {"declare function local:g($f as function(xs:integer) as xs:string) { $f(1) }; local:g(function($x, $y) { $x })",
         "ERROR XPTY0004"},
        {"declare function local:g($f as function(xs:integer) as xs:string) { 1 }; local:g(1)", "ERROR XPTY0004"},
        {"declare function local:g($f as function(xs:integer) as xs:double) { $f(1) }; "
         "local:g(function($x) { $x }) instance of xs:double",
         "true"},
        {"declare function local:g($f as function(xs:integer) as xs:double) { $f }; "
         "local:g(function($x) { $x }) instance of function(xs:integer) as xs:double, "
         "local:g(function($x) { $x }) instance of function(xs:string) as xs:double",
         "true false"},
        {"declare function local:g() as function(xs:string) as xs:integer { upper-case#1 }; local:g()('b')",
         "ERROR XPTY0004"},
        {"declare function local:g($f as (function(xs:string) as xs:string)?) as xs:string? { "
         "if (exists($f)) then $f('a') else () }; local:g(()), local:g(upper-case#1)",
         "A"},
        {"declare function local:g($f as function(xs:string) as xs:string) { $f }; "
         "function-name(local:g(upper-case#1)) eq function-name(upper-case#1), function-arity(local:g(upper-case#1)), "
         "empty(function-name(local:g(function($s) { $s })))",
         "true 1 true"},
        // The coerced function converts its arguments to the declared
        // parameter types before the function sees them.
        {"declare function local:g($f as function(xs:double) as item()*) { $f(1) }; "
         "local:g(function($x) { $x instance of xs:double })",
         "true"},
        {"declare function local:g($f as function(xs:string) as item()*) { $f(1) }; local:g(function($x) { $x })",
         "ERROR XPTY0004"},
        {"declare function local:g($f as function(xs:integer) as item()*) { $f(xs:untypedAtomic('5')) }; "
         "local:g(function($x) { $x + 1 })",
         "6"},
        // Passed on through the same declared type, it is not wrapped again.
        {"declare function local:r($f as function(xs:integer) as xs:integer, $n) { "
         "if ($n = 0) then $f(1) else local:r($f, $n - 1) }; local:r(function($x) { $x + 1 }, 300)",
         "2"},
        // A map or an array given for a function type is coerced too.
        {"declare function local:g($f as function(xs:string) as xs:integer) { $f('a') }; local:g(map { 'a': 5 })", "5"},
        {"declare function local:g($f as function(xs:string) as xs:integer) { $f('b') }; local:g(map { 'a': 5 })",
         "ERROR XPTY0004"},
        // Inline functions: the same rules, nested tests included.
        {"function($f as function(xs:string) as xs:string) as xs:string { $f('a') }(upper-case#1)", "A"},
        {"function($f as function(xs:string) as xs:integer) { $f('a') }(upper-case#1)", "ERROR XPTY0004"},
        {"let $f := function($g as function(xs:integer) as xs:double) { $g } return $f(upper-case#1)(1)",
         "ERROR XPTY0004"},
        {"let $h := function($g as function(function(xs:string) as xs:string) as xs:string) { $g(upper-case#1) } "
         "return $h(function($k) { $k('x') || '!' })",
         "X!"},
    };
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

char* shout(const char** args, int count, void*) {
    std::string out = count ? args[0] : "";
    out += "!";
    char* text = static_cast<char*>(std::malloc(out.size() + 1));
    if (text) std::memcpy(text, out.c_str(), out.size() + 1);
    return text;
}

TEST(XqueryFunctionTypes, UndescribedSignaturesAreRefused) {
    // A function an application registered has no signature the library
    // knows: a typed test of it is refused, never guessed, even under the
    // name of a standard function it hides; function(*) still passes.
    quorvel_document* doc = xquery_test::parse_document();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(quorvel_xpath_register_function(doc, "shout", shout, nullptr), 0);
    ASSERT_EQ(quorvel_xpath_register_function(doc, "upper-case", shout, nullptr), 0);
    const struct {
        const char* expression;
        const char* expected;  // the boolean, or ERROR
    } rows[] = {
        {"shout#1 instance of function(*)", "true"},
        {"shout#1 instance of function(xs:string) as xs:string", "ERROR"},
        {"upper-case#1 instance of function(xs:string) as xs:string", "ERROR"},
        {"lower-case#1 instance of function(xs:string) as xs:string", "true"},
        {"shout#1 instance of function(xs:string, xs:string) as item()*", "ERROR"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expression);
        int status = 0;
        quorvel_xpath_result* r = quorvel_xpath_eval_versioned(doc, nullptr, row.expression, QUORVEL_XPATH_31, &status);
        std::string shown = xquery_test::show(r);
        EXPECT_EQ(shown, row.expected);
        if (!r) {
            const char* message = quorvel_document_last_error(doc);
            EXPECT_NE(std::string(message ? message : "").find("typed function test"), std::string::npos) << message;
        }
    }
    quorvel_document_free(doc);
}

TEST(XqueryErrorObject, ErrorRaisesItsValue) {
    const code_row rows[] = {
        {"try { error(xs:QName('err:FOER0000'), 'boom', (1, 'x')) } catch * { count($err:value), $err:value, "
         "$err:description }",
         "2 1 x boom"},
        {"try { error(QName('urn:e', 'e:mine'), 'd', map { 'k': 3 }) } catch e:mine { $err:value?k }", "ERROR XPST0081"},
        {"declare namespace e = 'urn:e'; try { error(QName('urn:e', 'e:mine'), 'd', map { 'k': 3 }) } "
         "catch e:mine { $err:value?k }",
         "3"},
        {"try { error(xs:QName('err:XPTY0004'), 'd', <v>7</v>) } catch err:XPTY0004 { string($err:value) }", "7"},
        // Without an error object $err:value is empty.
        {"try { error(xs:QName('err:FOER0000'), 'd') } catch * { count($err:value) }", "0"},
        {"try { 1 div 0 } catch * { count($err:value) }", "0"},
        // A later error does not see an earlier one's object.
        {"try { error((), 'a', 5) } catch * { 0 }, try { 1 div 0 } catch * { count($err:value) }", "0 0"},
        {"try { error((), 'd', 1) } catch err:FOER0000 { 'caught' }", "caught"},
        // An object nobody catches goes with the evaluation, nodes and all
        // (the message is the description alone).
        {"error((), 'uncaught', (1, <b/>))", "ERROR ?"},
        {"try { error((), 'd', 1 div 0) } catch err:FOAR0001 { 'arith' }", "arith"},
    };
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

}  // namespace
