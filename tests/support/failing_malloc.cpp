// The wrapped allocator of the test program (see failing_malloc.h).
#include "support/failing_malloc.h"

#include <cstdlib>

extern "C" {
void* __real_malloc(size_t n);
void* __real_calloc(size_t count, size_t n);
void* __real_realloc(void* block, size_t n);
}

namespace plain_malloc {
namespace {

constinit thread_local long t_calls = 0;
constinit thread_local long t_fail_at = 0;
constinit thread_local bool t_failed = false;
constinit thread_local bool t_held = false;

bool refuse() {
    if (!t_fail_at || t_held) return false;
    if (++t_calls != t_fail_at) return false;
    t_failed = true;
    return true;
}

}  // namespace

void fail_nth(long nth) {
    t_calls = 0;
    t_fail_at = nth;
    t_failed = false;
}
long calls() { return t_calls; }
void hold(bool on) { t_held = on; }
bool failed() { return t_failed; }

}  // namespace plain_malloc

extern "C" {
void* __wrap_malloc(size_t n) { return plain_malloc::refuse() ? nullptr : __real_malloc(n); }
void* __wrap_calloc(size_t count, size_t n) { return plain_malloc::refuse() ? nullptr : __real_calloc(count, n); }
void* __wrap_realloc(void* block, size_t n) { return plain_malloc::refuse() ? nullptr : __real_realloc(block, n); }
}
