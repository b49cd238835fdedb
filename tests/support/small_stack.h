// Runs a piece of a test on a thread whose stack is as small as a caller's
// thread may well have: 256 KB, as many thread pools give. Sanitizer and
// unoptimised builds make every frame larger, so they get proportionally
// more; what must fit is what an optimised build needs.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <string>

namespace small_stack {

#if defined(__SANITIZE_ADDRESS__) || defined(QUORVEL_ASAN)
#define QUORVEL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_TEST_ASAN 1
#endif
#endif

inline constexpr size_t kBytes = size_t{256} * 1024
#ifdef QUORVEL_TEST_ASAN
                                 * 4
#endif
#ifndef __OPTIMIZE__
                                 * 4
#endif
    ;

// Runs work on a new thread with that stack and waits for it; false when
// the thread could not be made.
inline bool run(const std::function<void()>& work) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_t thread;
    bool made = pthread_attr_setstacksize(&attr, kBytes) == 0 &&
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
