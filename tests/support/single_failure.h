// Single-failure sweeps: a run is repeated with its Nth allocation failed,
// N = 1, 2, ... until a run makes fewer than N, through the library's
// allocation hook or through the C library's own allocator (the test
// program wraps malloc, calloc and realloc: failing_malloc.h). A run that
// lost an allocation must end in the no-memory outcome or give exactly the
// answer of the fault-free run, and leave no hooked block behind.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel.h"
#include "support/failing_alloc.h"
#include "support/failing_malloc.h"
#include "support/sanitizers.h"

namespace single_failure {

// How a run ended: in the no-memory outcome, or with an answer written as
// text (a tree, a verdict with its messages, a refusal with its message).
struct outcome {
    bool no_memory = false;
    std::string answer;
};

enum class allocator { hook, plain };

inline const char* name(allocator a) { return a == allocator::hook ? "hook" : "C library"; }

// While in scope no allocation fails or counts: a run reads its answer
// back (serializes a tree) under it.
class paused {
public:
    paused()
        : alloc_(quorvel_get_memory_allocation_function()), release_(quorvel_get_memory_deallocation_function()) {
        quorvel_set_memory_management_functions(nullptr, nullptr);
        plain_malloc::hold(true);
    }
    ~paused() {
        plain_malloc::hold(false);
        quorvel_set_memory_management_functions(alloc_, release_);
    }
    paused(const paused&) = delete;
    paused& operator=(const paused&) = delete;

private:
    quorvel_alloc_function alloc_;
    quorvel_dealloc_function release_;
};

// Sweeps run (a callable returning outcome, freeing all it made) over
// single failures of one allocator; returns how many runs lost an
// allocation. Under a sanitizer, whose runs are several times slower,
// every third failure is tried (the first ones always).
template <typename Run>
long sweep(allocator which, Run&& run) {
    const outcome clean = run();
    EXPECT_FALSE(clean.no_memory) << "the fault-free run ran out of memory";
    const long stride = sanitizers::any() ? 3 : 1;
    long injected = 0;
    for (long n = 1;; n += n < 16 ? 1 : stride) {
        SCOPED_TRACE(std::string(name(which)) + " allocation " + std::to_string(n) + " failed");
        outcome o;
        bool failed;
        if (which == allocator::hook) {
            hooks::fail_nth(n);
            quorvel_set_memory_management_functions(hooks::failing_nth, hooks::counted_free);
            o = run();
            quorvel_set_memory_management_functions(nullptr, nullptr);
            failed = hooks::failed;
            EXPECT_EQ(hooks::live, 0) << "hooked blocks left behind";
            hooks::fail_nth(0);
        } else {
            plain_malloc::fail_nth(n);
            o = run();
            failed = plain_malloc::failed();
            plain_malloc::fail_nth(0);
        }
        if (!failed) {
            // Fewer allocations than n: every one has failed once.
            EXPECT_FALSE(o.no_memory);
            EXPECT_EQ(o.answer, clean.answer);
            break;
        }
        injected++;
        if (!o.no_memory) {
            EXPECT_EQ(o.answer, clean.answer) << "an allocation failed, yet another answer than the fault-free one";
        }
        if (::testing::Test::HasFailure()) break;
    }
    return injected;
}

// Sweeps run over single failures of each allocator in turn, each sweep
// having to fail at least one allocation. False once the test has failed,
// so that a caller going through a table of cases stops at the first that
// fails (its trace is the one to read).
template <typename Run>
bool sweep_each_allocator(Run&& run) {
    for (allocator a : {allocator::hook, allocator::plain}) {
        EXPECT_GT(sweep(a, run), 0) << name(a);
        if (::testing::Test::HasFailure()) return false;
    }
    return true;
}

// Whether a message says that memory ran out, in whatever case.
inline bool names_memory(const char* message) { return message && strcasestr(message, "memory") != nullptr; }
inline bool names_memory(const std::string& message) { return names_memory(message.c_str()); }

}  // namespace single_failure
