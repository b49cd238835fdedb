// Allocation hooks for tests that fail one allocation after another. Both
// hooks count in live the blocks not yet freed (give them back through
// counted_free), so a test can check that a failed call left nothing
// behind, and set failed once they refuse an allocation.
//
// failing_alloc: the countdown says how many succeed before the failing
// one (-1: none fails); every allocation after it fails too.
// failing_nth: fails the allocation numbered fail_at (from 1; 0: none),
// and with every_later all that follow it; calls counts the allocations.
#pragma once

#include <cstdlib>

namespace hooks {

inline int countdown = -1;
inline int live = 0;
inline bool failed = false;

inline long calls = 0;
inline long fail_at = 0;
inline bool every_later = false;

inline void* failing_alloc(size_t n) {
    if (countdown == 0) {
        failed = true;
        return nullptr;
    }
    if (countdown > 0) countdown--;
    void* p = std::malloc(n);
    if (p) live++;
    return p;
}

inline void* failing_nth(size_t n) {
    calls++;
    if (fail_at && (calls == fail_at || (every_later && calls > fail_at))) {
        failed = true;
        return nullptr;
    }
    void* p = std::malloc(n);
    if (p) live++;
    return p;
}

inline void counted_free(void* p) {
    if (p) live--;
    std::free(p);
}

// Arms failing_nth for one run: allocation nth fails (and with later, all
// after it), the counts start again from zero.
inline void fail_nth(long nth, bool later = false) {
    calls = 0;
    fail_at = nth;
    every_later = later;
    failed = false;
    live = 0;
}

}  // namespace hooks
