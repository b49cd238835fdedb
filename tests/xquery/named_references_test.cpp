// Every function served by name is a function item too: a named reference
// (name#arity) and function-lookup find it with each of its arities, and
// calling the item does what the call does (fn:error raising its code,
// description and error object through a dynamic call).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "xpath_functions/functions.h"
#include "xquery_test_support.h"

namespace {

TEST(XqueryNamedReferences, ErrorIsAFunctionItem) {
    const xquery_test::row rows[] = {
        {"fn:error#0 instance of function(*)", "true"},
        {"(error#1, fn:error#2, Q{http://www.w3.org/2005/xpath-functions}error#3) ! function-arity(.)", "1 2 3"},
        {"(0 to 4) ! exists(function-lookup(xs:QName('fn:error'), .))", "true true true true false"},
        {"function-name(error#2)", "fn:error"},
        {"try { error#0() } catch * { $err:code }", "err:FOER0000"},
        {"try { error#1(xs:QName('err:FOAR0001')) } catch err:FOAR0001 { 'caught' }", "caught"},
        {"try { function-lookup(xs:QName('fn:error'), 3)(QName('http://e.x', 'e:bad'), 'why', (1, 2)) } "
         "catch * { $err:code, $err:description, $err:value }",
         "e:bad why 1 2"},
        {"try { for-each((), error#1), 'none raised' } catch * { 'raised' }", "none raised"},
        {"try { (xs:QName('err:XPDY0050'), ()) ! error(.) } catch * { $err:code }", "err:XPDY0050"},
        {"try { error('text') } catch * { $err:code }", "err:XPTY0004"},
        {"error#4", "PARSE ERROR"},
    };
    xquery_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Every standard row, with every arity it takes (a function without an
// upper bound with its first three), is found both ways.
TEST(XqueryNamedReferences, EveryRegisteredFunctionIsFoundWithEachArity) {
    quorvel_xpath_function_registry r{};
    ASSERT_TRUE(xpath_function_registry_init_standard(&r));
    const auto* e = static_cast<const quorvel_xpath_registry_entry*>(r.entries);
    for (size_t i = 0; i < r.count; i++) {
        std::string name = e[i].name;
        if (name.find(':') == std::string::npos) name = "fn:" + name;
        int top = e[i].max_args < 0 ? e[i].min_args + 2 : e[i].max_args;
        for (int arity = e[i].min_args; arity <= top; arity++) {
            std::string n = std::to_string(arity);
            SCOPED_TRACE(name + "#" + n);
            EXPECT_EQ(xquery_test::run("function-arity(" + name + "#" + n + ")"), n);
            EXPECT_EQ(xquery_test::run("function-arity(function-lookup(xs:QName('" + name + "'), " + n + "))"), n);
        }
    }
    std::free(r.entries);
    std::free(r.slots);
}

}  // namespace
