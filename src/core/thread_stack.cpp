// The thread's stack extent, read once per thread: pthread_getattr_np reads
// /proc/self/maps for the main thread, far too slow to ask on every check.
#include "core/thread_stack.h"

#if defined(__linux__)
#include <pthread.h>
#endif

namespace {

struct stack_extent {
    uintptr_t low;
    uintptr_t high;
    bool known;
};
thread_local stack_extent t_stack;

void find_stack_extent() {
    t_stack.known = true;
#if defined(__linux__)
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
    void* base = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &base, &size) == 0 && base && size) {
        t_stack.low = reinterpret_cast<uintptr_t>(base);
        t_stack.high = t_stack.low + size;
    }
    pthread_attr_destroy(&attr);
#endif
}

}  // namespace

bool quorvel_thread_stack(uintptr_t* low, uintptr_t* high) {
    if (!t_stack.known) find_stack_extent();
    if (!t_stack.low) return false;
    *low = t_stack.low;
    *high = t_stack.high;
    return true;
}
