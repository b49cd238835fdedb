// Runs a piece of a test on a thread whose stack is as small as a caller's
// thread may well have: 256 KB, as many thread pools give. Sanitizer and
// unoptimised builds make every frame larger, so they get proportionally
// more; what must fit is what an optimised build needs.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <string>

#include "support/sanitizers.h"

namespace small_stack {

// The library under AddressSanitizer (asked at run time: the test files
// are compiled once for both builds) has larger frames.
inline size_t bytes() {
    return size_t{256} * 1024 * (sanitizers::address() ? 4 : 1)
#ifndef __OPTIMIZE__
           * 4
#endif
        ;
}

// Runs work on a new thread with that stack and waits for it; false when
// the thread could not be made.
inline bool run(const std::function<void()>& work) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_t thread;
    bool made = pthread_attr_setstacksize(&attr, bytes()) == 0 &&
                pthread_create(
                    &thread, &attr,
                    [](void* w) -> void* {
                        (*static_cast<const std::function<void()>*>(w))();
                        return nullptr;
                    },
                    const_cast<std::function<void()>*>(&work)) == 0;
    pthread_attr_destroy(&attr);
    if (made) pthread_join(thread, nullptr);
    return made;
}

// s written n times over: the opening (or closing) half of a construct
// nested n levels deep, the input these stack tests feed.
inline std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += s;
    return out;
}

}  // namespace small_stack
