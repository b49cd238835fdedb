// Nesting and the stack: every construct that nests is refused with one
// message once it nests too deep, before any pass over it (parse, compile,
// evaluation) runs a 256 KB thread stack out; moderately deep input of each
// kind compiles and evaluates there. Recursion through function items stops
// with a clear error on such a stack too.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "quorvel.h"
#include "support/small_stack.h"
#include "xpath_test_support.h"

namespace {

using xpath_test::doc_ptr;
using xpath_test::take;
using small_stack::repeat;

// A construct written n levels deep, and its value at the moderate depth.
struct construct {
    const char* name;
    std::string (*text)(int n);
    const char* moderate_value;
};

const construct kConstructs[] = {
    {"predicates", [](int n) { return "/*" + repeat("[*", n) + repeat("]", n) + " => count()"; }, "0"},
    {"paths", [](int n) { return "count(." + repeat("/self::node()[.", n) + repeat("]", n) + ")"; }, "1"},
    // Predicates that count positions take another way through the steps.
    {"positional_paths", [](int n) { return "count(." + repeat("/self::node()[1][.", n) + repeat("]", n) + ")"; }, "1"},
    {"filters", [](int n) { return repeat("(1)[", n) + "1" + repeat("]", n); }, "1"},
    {"parentheses", [](int n) { return repeat("(", n) + "1" + repeat(")", n); }, "1"},
    {"function_calls", [](int n) { return repeat("abs(", n) + "-1" + repeat(")", n); }, "1"},
    {"arguments", [](int n) { return repeat("concat('a', ", n) + "'b'" + repeat(")", n) + " => string-length()"; },
     "101"},
    {"inline_functions", [](int n) { return repeat("function($a) { ", n) + "1" + repeat(" }(1)", n); }, "1"},
    {"maps", [](int n) { return repeat("map{1: ", n) + "1" + repeat("}", n) + " => map:size()"; }, "1"},
    {"arrays", [](int n) { return repeat("[", n) + "1" + repeat("]", n) + " => array:size()"; }, "1"},
    {"signs", [](int n) { return repeat("-", n) + "1"; }, "1"},
    {"conditionals", [](int n) { return repeat("if (1) then ", n) + "1" + repeat(" else 2", n); }, "1"},
    {"for", [](int n) { return repeat("for $x in 1 return ", n) + "1"; }, "1"},
    {"let", [](int n) { return repeat("let $x := 1 return ", n) + "$x"; }, "1"},
    {"quantified", [](int n) { return repeat("some $x in 1 satisfies ", n) + "true()"; }, "true"},
    {"operators", [](int n) { return "0" + repeat(" + 1", n); }, "100"},
    {"simple_maps", [](int n) { return "1" + repeat(" ! .", n); }, "1"},
    {"arrows", [](int n) { return "-1" + repeat(" => abs()", n); }, "1"},
    {"dynamic_calls", [](int n) { return "let $f := function($x) { $x } return " + repeat("$f(", n) + "1" + repeat(")", n); },
     "1"},
};

constexpr int kModerate = 100;
// The case the limit is for: a thousand nested predicates, 3 KB of text.
constexpr int kDeep = 1000;

// Listings and failures show a case by its name, not its bytes.
void PrintTo(const construct& c, std::ostream* os) { *os << c.name; }

std::string name_of(const testing::TestParamInfo<construct>& info) { return info.param.name; }

class XpathNesting : public testing::TestWithParam<construct> {};

TEST_P(XpathNesting, DeepInputIsRefusedOnASmallStack) {
    const std::string deep = GetParam().text(kDeep);
    ASSERT_TRUE(small_stack::run([&] {
        quorvel_xpath_compiled* c = quorvel_xpath_compile(deep.c_str());
        EXPECT_EQ(c, nullptr);
        ASSERT_NE(quorvel_last_error(), nullptr);
        EXPECT_STREQ(quorvel_last_error(), "expression nested too deeply");
        quorvel_xpath_compiled_free(c);

        doc_ptr d("<r><a><b/></a></r>");
        ASSERT_NE(d.doc, nullptr);
        quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, deep.c_str());
        EXPECT_EQ(r, nullptr);
        EXPECT_STREQ(quorvel_document_last_error(d.doc), "expression nested too deeply");
        quorvel_xpath_result_free(r);
    }));
}

TEST_P(XpathNesting, ModerateInputWorksOnASmallStack) {
    const std::string text = GetParam().text(kModerate);
    ASSERT_TRUE(small_stack::run([&] {
        doc_ptr d("<r><a><b/></a></r>");
        ASSERT_NE(d.doc, nullptr);
        quorvel_xpath_compiled* c = quorvel_xpath_compile(text.c_str());
        ASSERT_NE(c, nullptr) << quorvel_last_error();
        // Twice: the second run goes through the bytecode machine where it
        // takes the expression.
        for (int round = 0; round < 2; round++) {
            quorvel_xpath_result* r = quorvel_xpath_compiled_eval(c, d.doc, nullptr);
            ASSERT_NE(r, nullptr) << quorvel_document_last_error(d.doc);
            EXPECT_EQ(take(quorvel_xpath_result_string(r)), GetParam().moderate_value);
            quorvel_xpath_result_free(r);
        }
        quorvel_xpath_compiled_free(c);
    }));
}

INSTANTIATE_TEST_SUITE_P(Constructs, XpathNesting, testing::ValuesIn(kConstructs), name_of);

// Paths inside count() inside predicates: each level runs the bytecode
// machine again below the last (the forms nest some 60 levels before the
// parser's limit). Where the stack ran short the machine would give up and
// the tree-walker answer alone, so the work counts tell whether the levels
// ran on the small stack as on a large one.
TEST(XpathNestingMachine, NestedMachineRunsGoAsDeepOnASmallStack) {
    const std::string kForms[] = {
        "count(." + repeat("/self::node()[count(.", 40) + repeat(") = 1]", 40) + ")",
        "count(." + repeat("/self::node()[count(. | .", 36) + repeat(") = 1]", 36) + ")",
    };
    for (const std::string& text : kForms) {
        SCOPED_TRACE(text.substr(0, 40));
        auto evaluations = [&] {
            doc_ptr d("<r><a><b/></a></r>");
            quorvel_xpath_compiled* c = quorvel_xpath_compile(text.c_str());
            EXPECT_NE(c, nullptr) << quorvel_last_error();
            uint64_t work = 0;
            // The machine takes the paths from the second run on.
            for (int round = 0; c && round < 2; round++) {
                uint64_t before = xpath_evaluation_counter();
                quorvel_xpath_result* r = quorvel_xpath_compiled_eval(c, d.doc, nullptr);
                work = xpath_evaluation_counter() - before;
                EXPECT_NE(r, nullptr) << quorvel_document_last_error(d.doc);
                EXPECT_EQ(take(quorvel_xpath_result_string(r)), "1");
                quorvel_xpath_result_free(r);
            }
            quorvel_xpath_compiled_free(c);
            return work;
        };
        const uint64_t on_this_thread = evaluations();
        uint64_t on_small_stack = 0;
        ASSERT_TRUE(small_stack::run([&] { on_small_stack = evaluations(); }));
        EXPECT_EQ(on_small_stack, on_this_thread);
    }
}

// Recursion through function items is not nesting of the text: it runs
// until the evaluator's depth guard or the stack check stops it, cleanly.
TEST(XpathNestingRecursion, UnboundedRecursionFailsOnASmallStack) {
    const char* const kRecursions[] = {
        "let $f := function($f, $n) { if ($n = 0) then 0 else $f($f, $n - 1) } return $f($f, 1000000)",
        "let $f := function($f) { fold-left(1, 0, function($a, $x) { $f($f) }) } return $f($f)",
        "let $f := function($f) { /r/a[$f($f)] } return $f($f)",
    };
    for (const char* expr : kRecursions) {
        SCOPED_TRACE(expr);
        ASSERT_TRUE(small_stack::run([&] {
            doc_ptr d("<r><a><b/></a></r>");
            ASSERT_NE(d.doc, nullptr);
            quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, expr);
            EXPECT_EQ(r, nullptr);
            EXPECT_STREQ(quorvel_document_last_error(d.doc), "Expression nested too deeply");
            quorvel_xpath_result_free(r);
        }));
    }
}

// A failure deep inside paths nested through recursion fails each of them
// once: the work grows with the depth, not with its square (the machine
// used to hand every enclosing path to the tree-walker again). The work is
// counted in calls of an application function in the predicate.
TEST(XpathNestingRecursion, FailureDeepInNestedPathsCostsLinearWork) {
    auto predicate_calls = [](int depth) {
        doc_ptr d("<r><a/></r>");
        long calls = 0;
        auto tick = [](const char**, int, void* counter) -> char* {
            ++*static_cast<long*>(counter);
            return strdup("x");
        };
        EXPECT_EQ(quorvel_xpath_register_function(d.doc, "tick", tick, &calls), 0);
        const std::string expr = "let $f := function($f, $n) { /r/a[tick() and (if ($n = 0) then error() else "
                                 "$f($f, $n - 1))] } return $f($f, " + std::to_string(depth) + ")";
        quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, expr.c_str());
        EXPECT_EQ(r, nullptr);
        quorvel_xpath_result_free(r);
        return calls;
    };
    long shallow = predicate_calls(200), deep = predicate_calls(400);
    EXPECT_LE(deep, 2 * shallow + 2) << shallow << " calls at depth 200, " << deep << " at 400";
}

}  // namespace
