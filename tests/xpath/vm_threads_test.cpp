// Compiled expressions shared between threads while others compile.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "quorvel.h"
#include "xpath_test_support.h"

namespace {

using xpath_test::doc_ptr;

// A compiled handle stays right while other threads compile and evaluate
// many distinct texts (the cache evicts and reuses its slots meanwhile).
TEST(XpathVmThread, CompiledHandleWhileOthersCompile) {
    // Ids 1 and 2 each have an n child and id 3 has none, so a query for the n of id 3 finds
    // nothing.
    doc_ptr d("<r><i id=\"1\"><n>a</n></i><i id=\"2\"><n>b</n></i><i id=\"3\"/></r>");
    quorvel_xpath_compiled* c = quorvel_xpath_compile("//i[@id=$v]/n");
    ASSERT_NE(c, nullptr);
    quorvel_xpath_result_free(quorvel_xpath_eval(d.doc, nullptr, "//i"));
    // Counts mismatches from all threads atomically and is read only once, after every thread has
    // joined.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; t++) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < 100; k++) {
                // Each text differs by id and by t + k, so the three threads compile distinct
                // texts: t = 1, k = 5 gives //i[@id='1']/n[6 > 0], one node. Ids 0 and 3 give
                // none, and t + k > 0 fails only at t = 0, k = 0, where id 0 matches nothing
                // anyway.
                std::string text = "//i[@id='" + std::to_string(k % 4) + "']/n[" + std::to_string(t + k) + " > 0]";
                quorvel_xpath_compiled* other = quorvel_xpath_compile(text.c_str());
                quorvel_xpath_result* r = quorvel_xpath_compiled_eval(other, d.doc, nullptr);
                size_t expected = k % 4 == 1 || k % 4 == 2 ? 1 : 0;
                if (quorvel_xpath_result_count(r) != expected) wrong++;
                quorvel_xpath_result_free(r);
                quorvel_xpath_compiled_free(other);
            }
            quorvel_thread_cleanup();
        });
    }
    threads.emplace_back([&] {
        quorvel_xpath_variable_set* vars = quorvel_xpath_variable_set_new();
        for (int k = 0; k < 300; k++) {
            // v cycles 1, 2, 3 through a variable set that only this thread changes; v = 3 expects
            // an empty result.
            int v = k % 3 + 1;
            quorvel_xpath_variable_set_string(vars, "v", std::to_string(v).c_str());
            quorvel_xpath_result* r = quorvel_xpath_compiled_eval_vars(c, d.doc, nullptr, vars);
            if (quorvel_xpath_result_count(r) != (v == 3 ? 0u : 1u)) wrong++;
            quorvel_xpath_result_free(r);
        }
        quorvel_xpath_variable_set_free(vars);
        quorvel_thread_cleanup();
    });
    // Unions with attribute steps, sums and contains() filters through
    // handles two threads share.
    quorvel_xpath_compiled* u = quorvel_xpath_compile("//i/@id | //n | //i[contains(n, 'b')]");
    quorvel_xpath_compiled* sum = quorvel_xpath_compile("sum(//i/@id)");
    // Both threads evaluate u and sum at once: u gives six distinct nodes (three id attributes,
    // two n elements, the i with id 2), and sum adds 1 + 2 + 3 = 6.
    for (int t = 0; t < 2; t++) {
        threads.emplace_back([&] {
            for (int k = 0; k < 100; k++) {
                quorvel_xpath_result* r = quorvel_xpath_compiled_eval(u, d.doc, nullptr);
                if (quorvel_xpath_result_count(r) != 6u) wrong++;
                quorvel_xpath_result_free(r);
                r = quorvel_xpath_compiled_eval(sum, d.doc, nullptr);
                if (quorvel_xpath_result_number(r) != 6) wrong++;
                quorvel_xpath_result_free(r);
            }
            quorvel_thread_cleanup();
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    // The handles are freed only after the join, since the threads use them until they end.
    quorvel_xpath_compiled_free(sum);
    quorvel_xpath_compiled_free(u);
    quorvel_xpath_compiled_free(c);
}

}  // namespace
