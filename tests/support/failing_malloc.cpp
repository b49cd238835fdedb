// The wrapped allocator of the test program (see failing_malloc.h).
#include "support/failing_malloc.h"

#include <cstdlib>

extern "C" {
// Reached through the linker's symbol wrapping: each __wrap_ function below passes a request it
// grants on to its __real_ counterpart.
void* __real_malloc(size_t n);
void* __real_calloc(size_t count, size_t n);
void* __real_realloc(void* block, size_t n);
char* __real_strdup(const char* s);
char* __real_strndup(const char* s, size_t n);
}

namespace plain_malloc {
namespace {

// These are thread-local, so a sweep armed on one thread neither counts nor refuses another
// thread's allocations.
constinit thread_local long t_calls = 0;
constinit thread_local long t_fail_at = 0;
constinit thread_local bool t_failed = false;
constinit thread_local bool t_held = false;
constinit thread_local bool t_copies = false;
constinit thread_local long t_copy_calls = 0;

// Only the numbered call fails. With fail_nth(3), calls 1 and 2 succeed, call 3 gets nullptr, and
// call 4 succeeds again because 4 != 3. While unarmed or held, calls are not counted.
bool refuse() {
    if (!t_fail_at || t_held) return false;
    if (++t_calls != t_fail_at) return false;
    t_failed = true;
    return true;
}

}  // namespace

// Hold and include_copies keep their settings across this reset.
void fail_nth(long nth) {
    t_calls = 0;
    t_copy_calls = 0;
    t_fail_at = nth;
    t_failed = false;
}
long calls() { return t_calls; }
void hold(bool on) { t_held = on; }
bool failed() { return t_failed; }
void include_copies(bool on) { t_copies = on; }
long copies() { return t_copy_calls; }
// Whether a copy takes part in the sweep (counted in copies() if so).
bool copy_counts() {
    if (!t_copies || t_held) return false;
    t_copy_calls++;
    return true;
}

}  // namespace plain_malloc

extern "C" {
void* __wrap_malloc(size_t n) { return plain_malloc::refuse() ? nullptr : __real_malloc(n); }
void* __wrap_calloc(size_t count, size_t n) { return plain_malloc::refuse() ? nullptr : __real_calloc(count, n); }
void* __wrap_realloc(void* block, size_t n) { return plain_malloc::refuse() ? nullptr : __real_realloc(block, n); }
char* __wrap_strdup(const char* s) {
    // The && skips refuse when copies are left out, so such a copy neither advances calls() nor
    // fails.
    return plain_malloc::copy_counts() && plain_malloc::refuse() ? nullptr : __real_strdup(s);
}
char* __wrap_strndup(const char* s, size_t n) {
    return plain_malloc::copy_counts() && plain_malloc::refuse() ? nullptr : __real_strndup(s, n);
}
}
