// Static errors of the public evaluation calls: an unknown function or
// arity, a variable without a binding in scope, a prefix no namespace binds
// and two parameters of one name refuse the whole expression before any of
// it runs, in branches that never run too, and try/catch does not see them;
// dynamic errors stay catchable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "quorvel.h"
#include "xpath/static_check.h"
#include "xpath/xpath.h"
#include "xpath_test_support.h"

namespace {

using xpath_test::doc_ptr;

constexpr const char kStaticDoc[] = "<r xmlns:p='urn:p'><a id='1'/><p:a id='2'/><b xml:lang='en'/></r>";

// The result's string, or "ERR:" and the message (and the thread's text
// must tell the same refusal).
std::string outcome(quorvel_document* doc, quorvel_xpath_result* r) {
    if (!r) {
        const char* m = quorvel_document_last_error(doc);
        return std::string("ERR:") + (m ? m : "");
    }
    std::string s = xpath_test::take(quorvel_xpath_result_string(r));
    quorvel_xpath_result_free(r);
    return s;
}

struct static_row {
    const char* expression;
    const char* expected;  // the value's string, or "ERR:" and a part of the message
};

void check_rows(const static_row* rows, size_t count, const quorvel_xpath_ns_set* ns = nullptr,
                const quorvel_xpath_variable_set* vars = nullptr) {
    doc_ptr d(kStaticDoc);
    ASSERT_NE(d.doc, nullptr);
    for (size_t i = 0; i < count; i++) {
        const static_row& row = rows[i];
        SCOPED_TRACE(row.expression);
        quorvel_set_last_error("");
        quorvel_xpath_compiled* c = quorvel_xpath_compile(row.expression);
        if (!c) {
            // Refused when compiled: wrong whoever evaluates it.
            std::string want = row.expected;
            const char* m = quorvel_last_error();
            ASSERT_EQ(want.rfind("ERR:", 0), 0u) << (m ? m : "");
            EXPECT_NE(std::string(m ? m : "").find(want.substr(4)), std::string::npos) << (m ? m : "");
            continue;
        }
        // Twice: a refusal is not remembered as a pass, nor a pass as a refusal.
        for (int round = 0; round < 2; round++) {
            std::string got = outcome(d.doc, quorvel_xpath_compiled_eval_ns_vars(c, d.doc, nullptr, ns, vars));
            xpath_test::expect_outcome(got, row.expected);
        }
        quorvel_xpath_compiled_free(c);
    }
}

TEST(XpathStaticErrors, UnknownFunctionsAndAritiesAnywhere) {
    const static_row rows[] = {
        {"if (true()) then 1 else nosuch()", "ERR:Unknown function: nosuch"},
        {"if (false()) then fn:nosuch(1) else 2", "ERR:Unknown function: fn:nosuch"},
        {"let $f := function() { nosuch() } return 1", "ERR:Unknown function: nosuch"},
        {"let $f := function($x) { $x + other-thing($x, 2) } return 7", "ERR:Unknown function: other-thing"},
        {"(1, 2)[false()][undefined-f(.)]", "ERR:Unknown function: undefined-f"},
        {"xs:name('input')", "ERR:Unknown function: xs:name"},
        {"if (true()) then 0 else xs:notAType(1)", "ERR:Unknown function: xs:notAType"},
        {"true() or math:nosuch(1)", "ERR:Unknown function: math:nosuch"},
        {"some $x in () satisfies map:nosuch($x)", "ERR:Unknown function: map:nosuch"},
        // Known names with an arity the function does not have.
        {"if (true()) then 1 else count()", "ERR:XPST0017: Function count expects 1-1 arguments, got 0"},
        {"false() and count(1, 2)", "ERR:XPST0017: Function count expects 1-1 arguments, got 2"},
        {"if (true()) then 1 else concat('a')", "ERR:XPST0017: Function concat expects at least 2 arguments, got 1"},
        {"if (true()) then 1 else xs:integer(1, 2)", "ERR:xs:integer"},
        {"if (true()) then 1 else fn:substring()", "ERR:fn:substring"},
        {"1 => nosuch()", "ERR:Unknown function: nosuch"},
        {"let $f := count#2 return 1", "ERR:count"},
        {"let $f := nosuch#1 return 1", "ERR:XPST0017: No function nosuch#1"},
        {"let $f := Q{http://www.w3.org/2005/xpath-functions}nosuch#0 return 1", "ERR:nosuch"},
        // Not refused: known functions and arities, and the functions of the
        // language the library lacks (they fail when they run).
        {"if (true()) then 1 else fn:error()", "1"},
        {"if (true()) then 'kept' else (trace(1, 'x'), data(.), generate-id())", "kept"},
        {"count#1(('a', 'b'))", "2"},
        {"Q{http://www.w3.org/2005/xpath-functions}string-length('abc')", "3"},
        {"concat('a', 'b', 'c')", "abc"},
    };
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

TEST(XpathStaticErrors, VariablesNeedABindingInScope) {
    const static_row rows[] = {
        {"some $foo in (1, $foo, 3) satisfies $foo eq 3", "ERR:Undefined variable: foo"},
        {"every $a in (1, 2), $b in ($a, $c) satisfies true()", "ERR:Undefined variable: c"},
        {"for $x in $x return 1", "ERR:Undefined variable: x"},
        {"let $x := $x + 1 return $x", "ERR:Undefined variable: x"},
        {"let $a := 1, $b := $c return $a", "ERR:Undefined variable: c"},
        {"if (false()) then $nope else 1", "ERR:Undefined variable: nope"},
        {"(for $x in (1, 2) return $x, $x)", "ERR:Undefined variable: x"},
        {"let $f := function($a) { $a + $b } return 1", "ERR:Undefined variable: b"},
        {"typeswitch (1) case $i as xs:string return $i default return $i", "ERR:Undefined variable: i"},
        {"try { 1 } catch * { $nope }", "ERR:Undefined variable: nope"},
        {"(1, 2)[$pos]", "ERR:Undefined variable: pos"},
        {"for $x at $i in (5, 6) return $j", "ERR:Undefined variable: j"},
        // In scope: earlier bindings, position variables, parameters and
        // the closure's variables, the error variables of a catch.
        {"let $a := 1, $b := $a + 1 return $b", "2"},
        {"some $a in (1, 2), $b in ($a, 3) satisfies $b = 3", "true"},
        {"string-join(for $x at $i in ('p', 'q') return $x || $i, ',')", "p1,q2"},
        {"let $o := 10 return function($p) { $p + $o }(5)", "15"},
        {"typeswitch (1) case $i as xs:integer return $i + 1 default $d return $d", "2"},
        {"try { xs:integer('x') } catch * { local-name-from-QName($err:code) }", "FORG0001"},
        {"concat('a', ?)('b')", "ab"},
        {"let $x := 1 return let $x := $x + 1 return $x", "2"},
    };
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

TEST(XpathStaticErrors, CallerVariablesAreInScope) {
    quorvel_xpath_variable_set* vars = quorvel_xpath_variable_set_new();
    ASSERT_EQ(quorvel_xpath_variable_set_number(vars, "given", 4), 0);
    ASSERT_EQ(quorvel_xpath_variable_set_string(vars, "name", "x"), 0);
    const static_row rows[] = {
        {"if (false()) then $nope else $given", "ERR:Undefined variable: nope"},
        {"$given + 1", "5"},
        {"if (false()) then $given else $name", "x"},
        {"let $given := 1 return $given", "1"},
        {"for $x in 1 return $x + $given", "5"},
    };
    check_rows(rows, sizeof rows / sizeof rows[0], nullptr, vars);
    quorvel_xpath_variable_set_free(vars);
}

TEST(XpathStaticErrors, UnboundPrefixes) {
    const static_row rows[] = {
        {"1 instance of q:type", "ERR:XPST0081"},
        {"if (true()) then 1 else '1' cast as q:integer", "ERR:XPST0081"},
        {"'1' castable as q:integer?", "ERR:XPST0081"},
        {"let $q:v := 1 return 2", "ERR:XPST0081"},
        {"if (true()) then 1 else $q:v", "ERR:XPST0081"},
        {"if (true()) then 1 else q:f()", "ERR:XPST0081"},
        {"typeswitch (1) case q:t return 1 default return 2", "ERR:XPST0081"},
        // The default calls compare a name test's unbound prefix as written.
        {"count(//p:a)", "1"},
        {"count(//q:a | //q:*)", "0"},
        // Prefixes every expression knows, and names without a prefix.
        {"string(//b/@xml:lang)", "en"},
        {"count(//*:a)", "2"},
        {"1 instance of xs:integer", "true"},
        {"fn:count(//a)", "1"},
        {"count(Q{urn:p}a | //Q{urn:p}*)", "1"},
    };
    check_rows(rows, sizeof rows / sizeof rows[0]);
    // Bound by the caller, the same names pass.
    quorvel_xpath_ns_set* ns = quorvel_xpath_ns_set_new();
    ASSERT_EQ(quorvel_xpath_ns_set_add(ns, "q", "urn:p"), 0);
    const static_row bound[] = {
        {"count(//q:a)", "1"},
        {"count(//q:*)", "1"},
        {"string(//q:a/@id)", "2"},
        {"1 instance of q:type", "false"},
        {"let $q:v := 3 return $q:v", "3"},
    };
    check_rows(bound, sizeof bound / sizeof bound[0], ns);
    quorvel_xpath_ns_set_free(ns);
}

// A type annotation of an element or attribute test gets one answer in a
// step and in a sequence type: an unbound prefix is XPST0081, a name that
// is no type (no schema but the built-in types is known) XPST0008, however
// the name is written, and with the caller's namespaces or without.
TEST(XpathStaticErrors, TypeAnnotationsAreDecidedAlikeInStepsAndTypes) {
    quorvel_xpath_ns_set* ns = quorvel_xpath_ns_set_new();
    ASSERT_EQ(quorvel_xpath_ns_set_add(ns, "xsd", "http://www.w3.org/2001/XMLSchema"), 0);
    ASSERT_EQ(quorvel_xpath_ns_set_add(ns, "q", "urn:p"), 0);
    const struct {
        const char* annotation;
        bool callers;            // needs the caller's prefixes (else the default calls too)
        const char* elements;    // count(//element(*, A))
        const char* typed;       // /r instance of element(*, A)
        const char* attributes;  // count(//@attribute(*, A))
        const char* documents;   // count(/self::document-node(element(r, A)))
    } rows[] = {
        {"nope:T", false, "ERR:XPST0081", "ERR:XPST0081", "ERR:XPST0081", "ERR:XPST0081"},
        {"q:T", true, "ERR:XPST0008", "ERR:XPST0008", "ERR:XPST0008", "ERR:XPST0008"},
        {"xsd:foo", true, "ERR:XPST0008", "ERR:XPST0008", "ERR:XPST0008", "ERR:XPST0008"},
        {"fn:integer", false, "ERR:XPST0008", "ERR:XPST0008", "ERR:XPST0008", "ERR:XPST0008"},
        {"xs:foo", false, "ERR:XPST0008: xs:foo names no type", "ERR:XPST0008", "ERR:XPST0008", "ERR:XPST0008"},
        {"xs:untypedAny", false, "ERR:XPST0008", "ERR:XPST0008", "ERR:XPST0008", "ERR:XPST0008"},
        {"untyped", false, "ERR:XPST0008: untyped names no type", "ERR:XPST0008", "ERR:XPST0008", "ERR:XPST0008"},
        {"Q{urn:p}T", false, "ERR:XPST0008: Q{urn:p}T names no type", "ERR:XPST0008", "ERR:XPST0008",
         "ERR:XPST0008"},
        {"Q{http://www.w3.org/2001/XMLSchema}nope", false, "ERR:XPST0008", "ERR:XPST0008", "ERR:XPST0008",
         "ERR:XPST0008"},
        {"xsd:untyped", true, "4", "true", "0", "1"},
        {"xsd:untypedAtomic", true, "0", "false", "3", "0"},
        {"xsd:integer", true, "0", "false", "0", "0"},
        {"xs:anyType", false, "4", "true", "3", "1"},
        {"xs:integer", false, "0", "false", "0", "0"},
        {"Q{http://www.w3.org/2001/XMLSchema}untyped", false, "4", "true", "0", "1"},
        {"Q{http://www.w3.org/2001/XMLSchema}NMTOKENS", false, "0", "false", "0", "0"},
    };
    for (const auto& row : rows) {
        std::string elements = std::string("count(//element(*, ") + row.annotation + "))";
        std::string typed = std::string("/r instance of element(*, ") + row.annotation + ")";
        std::string attributes = std::string("count(//@attribute(*, ") + row.annotation + "))";
        std::string documents = std::string("count(/self::document-node(element(r, ") + row.annotation + ")))";
        const static_row cases[] = {{elements.c_str(), row.elements},
                                    {typed.c_str(), row.typed},
                                    {attributes.c_str(), row.attributes},
                                    {documents.c_str(), row.documents}};
        check_rows(cases, std::size(cases), ns);
        // The default calls: no namespaces given.
        if (!row.callers) check_rows(cases, std::size(cases));
    }
    quorvel_xpath_ns_set_free(ns);
}

// What is wrong whoever evaluates an expression is refused when it is
// compiled; what depends on the caller's variables, namespaces and
// functions waits for the evaluation. A prefix is the caller's to bind
// (math: may name EXSLT's math module, xs: a namespace of its own), so a
// prefixed call is checked when the bindings are known.
TEST(XpathStaticErrors, CompilingRefusesWhatNoCallerCanMend) {
    const struct {
        const char* expression;
        const char* message;  // NULL: compiles
    } rows[] = {
        {"function($a, $b, $a) { 1 }", "XQST0039"},
        {"$given + mine()", nullptr},
        // A processor may add functions to the standard namespace.
        {"fn:document('x.xml')", nullptr},
        {"//q:a + $q:v", nullptr},
        {"fn:count(//a) + xs:integer('1') + map:size(map{})", nullptr},
        {"xs:name('input')", nullptr},
        {"if (true()) then 1 else math:nosuch(1)", nullptr},
        {"let $f := function() { math:pi(1) } return 1", nullptr},
        {"array:size#2", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expression);
        quorvel_set_last_error("");
        quorvel_xpath_compiled* c = quorvel_xpath_compile(row.expression);
        if (!row.message) {
            EXPECT_NE(c, nullptr) << quorvel_last_error();
        } else {
            EXPECT_EQ(c, nullptr);
            EXPECT_NE(std::string(quorvel_last_error()).find(row.message), std::string::npos) << quorvel_last_error();
        }
        quorvel_xpath_compiled_free(c);
    }
    // With the prefixes bound as the evaluation binds them, the calls of
    // the standard namespaces are refused before any part runs.
    doc_ptr d(kStaticDoc);
    const struct {
        const char* expression;
        const char* message;
    } bound[] = {
        {"xs:name('input')", "Unknown function: xs:name"},
        {"if (true()) then 1 else math:nosuch(1)", "Unknown function: math:nosuch"},
        {"let $f := function() { math:pi(1) } return 1", "XPST0017: Function math:pi expects 0-0 arguments, got 1"},
        {"array:size#2", "array:size"},
    };
    for (const auto& row : bound) {
        SCOPED_TRACE(row.expression);
        EXPECT_EQ(quorvel_xpath_eval_ns(d.doc, nullptr, row.expression, nullptr), nullptr);
        const char* why = quorvel_document_last_error(d.doc);
        EXPECT_NE(std::string(why ? why : "").find(row.message), std::string::npos) << (why ? why : "");
    }
}

// Asked for XPath 3.1 by its version, a name test's unbound prefix is
// refused as well, in any part of the expression; under XPath 1.0 rules it
// keeps comparing as written.
TEST(XpathStaticErrors, NameTestPrefixesByVersion) {
    doc_ptr d(kStaticDoc);
    ASSERT_NE(d.doc, nullptr);
    const struct {
        const char* expression;
        const char* as_31;  // under QUORVEL_XPATH_31
        const char* as_10;  // under QUORVEL_XPATH_10
    } rows[] = {
        {"count(//p:a)", "ERR:XPST0081", "1"},
        {"count(//q:*)", "ERR:XPST0081", "0"},
        {"count(//r/q:a/@id)", "ERR:XPST0081", "0"},
        {"count(//a[@q:id])", "ERR:XPST0081", "0"},
        {"count(//a[false()][.//p:a])", "ERR:XPST0081", "0"},
        {"count(//*[local-name() = 'a'])", "2", "2"},
        {"string(//b/@xml:lang)", "en", "en"},
        {"true() or nosuch()", "ERR:Unknown function: nosuch", "ERR:Unknown function: nosuch"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expression);
        for (int version : {QUORVEL_XPATH_31, QUORVEL_XPATH_10}) {
            int status = 0;
            std::string got =
                outcome(d.doc, quorvel_xpath_eval_versioned(d.doc, nullptr, row.expression, version, &status));
            std::string want = version == QUORVEL_XPATH_31 ? row.as_31 : row.as_10;
            if (want.rfind("ERR:", 0) == 0) {
                EXPECT_EQ(status, -3) << version;
                EXPECT_NE(got.find(want.substr(4)), std::string::npos) << version << " " << got;
            } else {
                EXPECT_EQ(got, want) << version;
            }
        }
    }
    // The default call after a strict one compares as written again.
    EXPECT_EQ(outcome(d.doc, quorvel_xpath_eval(d.doc, nullptr, "count(//p:a)")), "1");
}

TEST(XpathStaticErrors, DuplicateParameterNames) {
    const static_row rows[] = {
        {"let $f := function($a, $a) { $a } return 1", "ERR:XQST0039"},
        {"if (true()) then 1 else function($x, $y, $x) { 0 }", "ERR:XQST0039"},
        {"function($a, $b) { $a - $b }(5, 2)", "3"},
    };
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// try/catch catches dynamic errors only: a static error in its body refuses
// the whole expression.
TEST(XpathStaticErrors, TryCatchSeesDynamicErrorsOnly) {
    const static_row rows[] = {
        {"try { $x } catch * { 'caught' }", "ERR:Undefined variable: x"},
        {"try { nosuch() } catch * { 'caught' }", "ERR:Unknown function: nosuch"},
        {"try { $zz:a } catch * { 'caught' }", "ERR:XPST0081"},
        {"try { xs:integer('x') } catch * { 'caught' }", "caught"},
        {"try { error() } catch * { 'caught' }", "caught"},
        {"try { 1 + 'a' cast as xs:integer } catch * { 'caught' }", "caught"},
    };
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// The application's functions are in scope for the document they are
// registered on, and only there.
TEST(XpathStaticErrors, RegisteredFunctionsAreKnownOnTheirDocument) {
    doc_ptr own(kStaticDoc);
    doc_ptr other(kStaticDoc);
    auto shout = [](const char** args, int n, void*) -> char* { return strdup(n ? args[0] : "!"); };
    ASSERT_EQ(quorvel_xpath_register_function(own.doc, "shout", shout, nullptr), 0);
    const char* text = "if (true()) then 'plain' else shout('x')";
    EXPECT_EQ(outcome(own.doc, quorvel_xpath_eval(own.doc, nullptr, text)), "plain");
    EXPECT_EQ(outcome(other.doc, quorvel_xpath_eval(other.doc, nullptr, text)), "ERR:Unknown function: shout");
    EXPECT_EQ(outcome(own.doc, quorvel_xpath_eval(own.doc, nullptr, text)), "plain");
}

// The walk is linear: its steps grow with the expression, however many
// bindings and references it holds.
TEST(XpathStaticErrors, CheckWorkGrowsLinearly) {
    auto steps_for = [](size_t n) {
        std::string text = "let $v0 := 1";
        for (size_t i = 1; i < n; i++) text += ", $v" + std::to_string(i) + " := $v" + std::to_string(i - 1) + " + $v0";
        text += " return function(";
        for (size_t i = 0; i < n; i++) text += (i ? ", $p" : "$p") + std::to_string(i);
        text += ") { $v" + std::to_string(n - 1) + " }";
        doc_ptr d(kStaticDoc);
        uint64_t before = xpath_static_check_steps();
        quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, text.c_str());
        uint64_t spent = xpath_static_check_steps() - before;
        EXPECT_NE(r, nullptr) << quorvel_document_last_error(d.doc);
        quorvel_xpath_result_free(r);
        return spent;
    };
    uint64_t small = steps_for(2000);
    uint64_t large = steps_for(8000);
    EXPECT_GT(small, 0u);
    EXPECT_LT(large, small * 5) << small << " then " << large;
}

}  // namespace
