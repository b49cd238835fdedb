// Static errors of a query are refused when it is parsed, wherever they
// stand (an unused branch, an inline function never called, a declared
// function never called, a nested FLWOR), and try/catch does not see them;
// dynamic errors stay catchable.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel.h"
#include "xpath/static_check.h"
#include "xquery_test_support.h"

namespace {

struct refusal_row {
    const char* query;
    const char* expected;  // a part of the message; "PARSED" for a query that parses
};

void check_refusals(const refusal_row* rows, size_t n) {
    for (size_t i = 0; i < n; i++) {
        SCOPED_TRACE(rows[i].query);
        std::string got = xquery_test::parse_refusal(rows[i].query);
        if (!std::strcmp(rows[i].expected, "PARSED")) EXPECT_EQ(got, "PARSED");
        else EXPECT_NE(got.find(rows[i].expected), std::string::npos) << got;
    }
}

TEST(XqueryStaticErrors, UnknownFunctionsWhereverTheyStand) {
    const refusal_row rows[] = {
        {"if (true()) then 1 else fn:nosuch()", "XPST0017: Unknown function: fn:nosuch"},
        {"let $f := function() { local:nosuch() } return 1", "XPST0017: Unknown function: local:nosuch"},
        {"declare function local:f() { fn:nosuch() }; 1", "XPST0017: Unknown function: fn:nosuch"},
        {"declare function local:f() { local:g(1) }; declare function local:g() { 2 }; 1",
         "XPST0017: Function local:g expects 0-0 arguments, got 1"},
        {"declare function local:f($a) { $a }; if (true()) then 1 else local:f()", "XPST0017"},
        {"xs:name('input')", "XPST0017: Unknown function: xs:name"},
        {"for $x in (1, 2) where $x > 5 return count($x, $x)", "XPST0017: Function count expects 1-1"},
        {"for $x in (1, 2) order by $x return <a>{xs:nosuch($x)}</a>", "XPST0017"},
        {"let $f := local:missing#1 return 1", "XPST0017"},
        {"try { fn:nosuch() } catch * { 'caught' }", "XPST0017"},
        // Known: standard, declared (before or after the call), and the
        // language's functions the library lacks.
        {"declare function local:f() { local:g() }; declare function local:g() { 2 }; local:f()", "PARSED"},
        {"if (true()) then 1 else fn:error()", "PARSED"},
        {"try { error() } catch * { 'caught' }", "PARSED"},
        {"declare function local:f($n) { if ($n le 0) then 0 else local:f($n - 1) }; local:f(3)", "PARSED"},
        // An unprefixed name may be one the document's application
        // registers: it is checked against the document before the query
        // runs (DocumentFunctionsAreCheckedAgainstTheDocument).
        {"declare function local:f() { nosuch() }; 1", "PARSED"},
    };
    check_refusals(rows, sizeof rows / sizeof rows[0]);
}

TEST(XqueryStaticErrors, VariablesNeedABindingInScope) {
    const refusal_row rows[] = {
        {"try { $x } catch * { 'Undefined variable' }", "XPST0008: Undefined variable: x"},
        {"try { $x } catch err:XPST0008 { 'caught' }", "XPST0008"},
        {"some $foo in (1, $foo, 3) satisfies $foo", "XPST0008: Undefined variable: foo"},
        {"for $x in $x return 1", "XPST0008"},
        {"let $x := $x + 1 return $x", "XPST0008"},
        {"if (true()) then 1 else $nope", "XPST0008"},
        {"declare variable $a := $a; 1", "XPST0008: Undefined variable: a"},
        {"declare function local:f() { $caller }; let $caller := 1 return local:f()", "XPST0008"},
        {"declare function local:f($p) { $p + $q }; 1", "XPST0008: Undefined variable: q"},
        {"for $x in (1, 2) let $y := $z return $y", "XPST0008: Undefined variable: z"},
        {"for $x in (1, 2) order by $w return $x", "XPST0008: Undefined variable: w"},
        {"for $x in (1, 2) group by $k := $x mod 2 return $nope", "XPST0008"},
        {"for tumbling window $w in (1, 2, 3) start $s when $w > 1 return $w", "XPST0008: Undefined variable: w"},
        {"<a>{for $i in (3, 1, 2) order by $i return $nope}</a>", "XPST0008: Undefined variable: nope"},
        {"let $f := function($a) { $b } return 1", "XPST0008"},
        // In scope: clause variables, group keys, windows, prolog variables
        // in any order, parameters, the variables around a nested FLWOR.
        {"declare variable $a := $b + 1; declare variable $b := 1; $a", "PARSED"},
        {"declare variable $e external; declare function local:f($p) { $p + $e }; local:f(1)", "PARSED"},
        {"for $x at $i in (1, 2) let $y := $x + $i where $y > 1 order by $y return $y", "PARSED"},
        {"for $x in (1, 2, 3) group by $k := $x mod 2 order by $k return ($k, count($x))", "PARSED"},
        {"for $x in (1, 2, 3) let $m := $x mod 2 group by $m let $n := count($x) return $m + $n", "PARSED"},
        {"for sliding window $w in (1, 2, 3) start $s at $p when true() end $e at $q when $q - $p eq 1 "
         "return sum($w) + $s + $e",
         "PARSED"},
        {"let $o := 1 return <a>{for $i in (3, 1, 2) order by $i return $i + $o}</a>", "PARSED"},
        {"try { 1 div 0 } catch * { $err:code, $err:description, $err:value }", "PARSED"},
    };
    check_refusals(rows, sizeof rows / sizeof rows[0]);
}

TEST(XqueryStaticErrors, UnboundPrefixes) {
    const refusal_row rows[] = {
        {"//q:a", "XPST0081"},
        {"if (true()) then 1 else //a/@q:id", "XPST0081"},
        {"1 instance of q:type", "XPST0081"},
        {"let $q:v := 1 return $q:v", "XPST0081"},
        {"if (true()) then 1 else q:f()", "XPST0081"},
        {"for $x in (1, 2) return $x cast as q:t", "XPST0081"},
        {"declare namespace q = 'urn:q'; count(//q:a), 1 instance of q:type, q:v#0", "XPST0017"},
        {"declare namespace q = 'urn:q'; count(//q:a) + count(//q:*)", "PARSED"},
        {"declare namespace q = 'urn:q'; declare variable $q:v := 1; $q:v", "PARSED"},
        {"<q:a xmlns:q='urn:q'>{count(//q:b)}</q:a>", "PARSED"},
        {"count(//*:a) + count(//xml:*) + count(//fn:x) + count(//local:x)", "PARSED"},
    };
    check_refusals(rows, sizeof rows / sizeof rows[0]);
}

// A step's type annotation whose prefix a direct constructor binds names a
// type of that constructor's namespace, or none (XPST0008), as a prefix the
// prolog declares does; the innermost constructor's binding holds, and only
// inside it.
TEST(XqueryStaticErrors, TypeAnnotationsUnderAConstructorsPrefixes) {
    const refusal_row rows[] = {
        {"<x xmlns:z='urn:z'>{count(//element(*, z:t))}</x>", "XPST0008: z:t names no type"},
        {"<x xmlns:z='urn:z'>{count(//@attribute(id, z:t))}</x>", "XPST0008"},
        {"<x xmlns:z='http://www.w3.org/2001/XMLSchema'>{count(//element(*, z:nope))}</x>", "XPST0008"},
        {"<x xmlns:z='urn:z'>{<y xmlns:z='http://www.w3.org/2001/XMLSchema'/>, //element(*, z:untyped)}</x>",
         "XPST0008"},
        {"<x xmlns:z='http://www.w3.org/2001/XMLSchema'>{//element(*, z:untyped), //element(a, z:integer)}</x>",
         "PARSED"},
        {"<x xmlns:z='http://www.w3.org/2001/XMLSchema'>{<y xmlns:z='urn:z'/>, //element(*, z:untyped)}</x>", "PARSED"},
        {"<x xmlns:z='urn:z'>{<y xmlns:z='http://www.w3.org/2001/XMLSchema'>{//element(*, z:untyped)}</y>}</x>",
         "PARSED"},
        {"declare namespace z = 'urn:z'; <x xmlns:z='http://www.w3.org/2001/XMLSchema'>{//element(*, z:untyped)}</x>",
         "PARSED"},
    };
    check_refusals(rows, sizeof rows / sizeof rows[0]);
}

TEST(XqueryStaticErrors, DuplicateParametersAndLiterals) {
    const refusal_row rows[] = {
        {"let $f := function($a, $a) { $a } return 1", "XQST0039"},
        {"declare function local:f($x, $y, $x) { 1 }; 1", "XQST0039"},
        {"'&lte;'", "XPST0003"},
        {"\"&\"", "XPST0003"},
        {"<a>&#x0;</a>", "XQST0090"},
        {"let $f := function($a, $b) { $a + $b } return $f(1, 2)", "PARSED"},
    };
    check_refusals(rows, sizeof rows / sizeof rows[0]);
}

// What parses still runs as before: dynamic errors are caught, the values
// of unused branches are not needed.
TEST(XqueryStaticErrors, DynamicErrorsStayCatchable) {
    const xquery_test::row rows[] = {
        {"try { xs:integer('x') } catch * { 'caught' }", "caught"},
        {"try { error() } catch * { 'caught' }", "caught"},
        {"if (true()) then 'kept' else fn:error()", "kept"},
        {"declare variable $a := $b * 2; declare variable $b := 21; $a", "42"},
    };
    xquery_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Unprefixed calls the query cannot name may be the document's functions:
// they are checked when the query meets its document, before anything runs.
TEST(XqueryStaticErrors, DocumentFunctionsAreCheckedAgainstTheDocument) {
    const char* text = "if (true()) then 'plain' else shout('x')";
    quorvel_xquery* q = quorvel_xquery_parse(text, std::strlen(text));
    ASSERT_NE(q, nullptr);
    quorvel_document* with = xquery_test::parse_document();
    quorvel_document* without = xquery_test::parse_document();
    auto shout = [](const char** args, int n, void*) -> char* { return strdup(n ? args[0] : "!"); };
    ASSERT_EQ(quorvel_xpath_register_function(with, "shout", shout, nullptr), 0);
    EXPECT_EQ(xquery_test::show(quorvel_xquery_eval(q, with, nullptr)), "plain");
    EXPECT_EQ(quorvel_xquery_eval(q, without, nullptr), nullptr);
    EXPECT_NE(std::string(quorvel_last_error()).find("XPST0017: Unknown function: shout"), std::string::npos)
        << quorvel_last_error();
    quorvel_document_free(with);
    quorvel_document_free(without);
    quorvel_xquery_free(q);
    // A query with functions of its own sees the document's too: its call
    // is checked against the document as well.
    const char* declaring = "declare function local:f() { shout('x') }; if (true()) then 1 else local:f()";
    quorvel_xquery* d = quorvel_xquery_parse(declaring, std::strlen(declaring));
    ASSERT_NE(d, nullptr) << quorvel_last_error();
    with = xquery_test::parse_document();
    without = xquery_test::parse_document();
    ASSERT_EQ(quorvel_xpath_register_function(with, "shout", shout, nullptr), 0);
    EXPECT_EQ(xquery_test::show(quorvel_xquery_eval(d, with, nullptr)), "1");
    EXPECT_EQ(quorvel_xquery_eval(d, without, nullptr), nullptr);
    EXPECT_NE(std::string(quorvel_last_error()).find("XPST0017: Unknown function: shout"), std::string::npos)
        << quorvel_last_error();
    quorvel_document_free(with);
    quorvel_document_free(without);
    quorvel_xquery_free(d);
    // A call no function can answer, of a declared name or a standard one,
    // is refused when the query is read.
    EXPECT_NE(xquery_test::parse_refusal("declare function local:f() { 1 }; local:f(1)").find("XPST0017"),
              std::string::npos);
    EXPECT_NE(xquery_test::parse_refusal("declare function local:f() { 1 }; concat('a')").find("XPST0017"),
              std::string::npos);
}

// The walk over a query is linear in its length, however many clauses,
// bindings and nested FLWOR expressions it holds.
TEST(XqueryStaticErrors, CheckWorkGrowsLinearly) {
    auto steps_for = [](size_t n) {
        std::string text = "for $v0 in (1, 2)";
        for (size_t i = 1; i < n; i++) text += " let $v" + std::to_string(i) + " := $v" + std::to_string(i - 1) + " + $v0";
        text += " return <r>{";
        for (size_t i = 0; i < n / 10; i++) text += (i ? ", " : "") + std::string("for $w in $v0 order by $w return $w");
        text += "}</r>";
        uint64_t before = xpath_static_check_steps();
        quorvel_xquery* q = quorvel_xquery_parse(text.data(), text.size());
        uint64_t spent = xpath_static_check_steps() - before;
        EXPECT_NE(q, nullptr) << quorvel_last_error();
        quorvel_xquery_free(q);
        return spent;
    };
    // A FLWOR holds fewer clauses than an expression may nest deep.
    uint64_t small = steps_for(60);
    uint64_t large = steps_for(240);
    EXPECT_GT(small, 0u);
    EXPECT_LT(large, small * 5) << small << " then " << large;
}

}  // namespace
