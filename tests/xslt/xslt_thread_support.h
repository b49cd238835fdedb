// Set-up shared by the XSLT thread tests: runs of a stylesheet over a
// document of the thread's own, counted against the expected result, on
// several threads at once.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "xslt_run_support.h"

namespace xslt_thread_test {

// Applies x to a document of its own, parsed from source, `runs` times;
// counts the results that differ from expected (all of them when the
// stylesheet or the source is missing).
inline int wrong_runs(quorvel_xslt* x, const char* source, const char* expected, int runs) {
    quorvel_document* src = x ? quorvel_parse_string(source, std::strlen(source), nullptr) : nullptr;
    if (!src) return runs;
    int wrong = 0;
    for (int i = 0; i < runs; i++) {
        quorvel_document* out = quorvel_xslt_apply(x, src);
        if (!out || xslt_run_test::show(out) != expected) wrong++;
        quorvel_document_free(out);
    }
    quorvel_document_free(src);
    return wrong;
}

// Runs body(thread index) on thread_count threads at once; each returns
// its count of wrong runs, which must be 0.
template <typename Body>
void expect_no_wrong_runs(int thread_count, Body body) {
    std::vector<int> wrong(static_cast<size_t>(thread_count), -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; t++) threads.emplace_back([&wrong, &body, t] { wrong[t] = body(t); });
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < thread_count; t++) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace xslt_thread_test
