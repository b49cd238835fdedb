// Nesting in queries: direct constructors, enclosed expressions, string
// templates, FLWOR clauses and the expressions inside are refused with one
// message once they nest too deep, on a 256 KB thread stack and before any
// pass over them runs it out; moderately deep queries work there. Recursion
// of declared functions stops with a clear error on such a stack too.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "quorvel.h"
#include "support/small_stack.h"
#include "xquery_test_support.h"

namespace {

using small_stack::repeat;

// A construct written n levels deep, the depth that must still work, and
// the result there.
struct construct {
    const char* name;
    std::string (*text)(int n);
    int moderate;
    const char* moderate_value;
};

const construct kConstructs[] = {
    {"elements", [](int n) { return repeat("<a>", n) + repeat("</a>", n) + " => count()"; }, 100, "1"},
    {"enclosed_expressions", [](int n) { return repeat("<a>{", n) + "1" + repeat("}</a>", n) + " => string()"; }, 40,
     "1"},
    {"templates", [](int n) { return repeat("`{", n) + "1" + repeat("}`", n); }, 100, "1"},
    {"for_clauses", [](int n) { return repeat("for $x in 1 ", n) + "return $x"; }, 100, "1"},
    {"let_clauses", [](int n) { return repeat("let $x := 1 ", n) + "return $x"; }, 100, "1"},
    {"where_clauses", [](int n) { return "for $x in 1 " + repeat("where $x ", n) + "return $x"; }, 100, "1"},
    {"predicates", [](int n) { return "count(/*" + repeat("[*", n) + repeat("]", n) + ")"; }, 100, "0"},
    {"function_bodies",
     [](int n) { return "declare function local:f() { " + repeat("(", n) + "1" + repeat(")", n) + " }; local:f()"; },
     100, "1"},
};

constexpr int kDeep = 1000;

// Listings and failures show a case by its name, not its bytes.
void PrintTo(const construct& c, std::ostream* os) { *os << c.name; }

std::string name_of(const testing::TestParamInfo<construct>& info) { return info.param.name; }

class XqueryNesting : public testing::TestWithParam<construct> {};

TEST_P(XqueryNesting, DeepQueryIsRefusedOnASmallStack) {
    const std::string deep = GetParam().text(kDeep);
    ASSERT_TRUE(small_stack::run([&] {
        quorvel_xquery* q = quorvel_xquery_parse(deep.data(), deep.size());
        EXPECT_EQ(q, nullptr);
        ASSERT_NE(quorvel_last_error(), nullptr);
        EXPECT_STREQ(quorvel_last_error(), "expression nested too deeply");
        quorvel_xquery_free(q);
    }));
}

TEST_P(XqueryNesting, ModerateQueryWorksOnASmallStack) {
    const std::string text = GetParam().text(GetParam().moderate);
    ASSERT_TRUE(small_stack::run([&] { EXPECT_EQ(xquery_test::run(text), GetParam().moderate_value); }));
}

INSTANTIATE_TEST_SUITE_P(Constructs, XqueryNesting, testing::ValuesIn(kConstructs), name_of);

TEST(XqueryNestingRecursion, UnboundedRecursionFailsOnASmallStack) {
    const std::string query = "declare function local:f($n) { if ($n = 0) then 0 else local:f($n - 1) }; local:f(100000)";
    ASSERT_TRUE(small_stack::run([&] {
        quorvel_xquery* q = quorvel_xquery_parse(query.data(), query.size());
        ASSERT_NE(q, nullptr);
        quorvel_document* doc = xquery_test::parse_document();
        EXPECT_EQ(quorvel_xquery_eval(q, doc, nullptr), nullptr);
        ASSERT_NE(quorvel_last_error(), nullptr);
        EXPECT_NE(std::strstr(quorvel_last_error(), "nested"), nullptr) << quorvel_last_error();
        quorvel_document_free(doc);
        quorvel_xquery_free(q);
    }));
}

// Nested FLWOR expressions are found by trying a parse at each place one may
// start: unclosed ones, each failing only at the end of the text, made the
// tries multiply with every level (32 levels did not finish). The parse
// fails instead, with a message; a valid nested query still parses.
TEST(XqueryNestingRecursion, UnclosedNestedFlworsFailPromptly) {
    std::string query;
    for (int i = 0; i < 32; i++) query += "for $x in 1 for $x in ( ";
    query += "1";
    ASSERT_TRUE(small_stack::run([&] {
        quorvel_xquery* q = quorvel_xquery_parse(query.data(), query.size());
        EXPECT_EQ(q, nullptr);
        ASSERT_NE(quorvel_last_error(), nullptr);
        EXPECT_NE(std::strstr(quorvel_last_error(), "FLWOR"), nullptr) << quorvel_last_error();
        if (q) quorvel_xquery_free(q);
    }));
    EXPECT_EQ(xquery_test::run("count(for $x in 1 return (for $y in (for $z in (1, 2) return $z) return $y))"), "2");
}

}  // namespace
