// Whether the test program runs with a sanitizer runtime loaded. Asked at
// run time, not at compile time: the test files are compiled once, without
// instrumentation, and the same objects are linked into the normal test
// program and into the sanitizer build's, which links the runtime and an
// instrumented library. The runtime is found by one of its entry points.
#pragma once

#include <dlfcn.h>

namespace sanitizers {

inline bool loaded(const char* symbol) { return dlsym(RTLD_DEFAULT, symbol) != nullptr; }

// AddressSanitizer: larger stack frames, freed blocks held in quarantine.
inline bool address() {
    static const bool yes = loaded("__asan_init");
    return yes;
}

// Any sanitizer: every run several times slower, so the large suites run a slice.
inline bool any() {
    static const bool yes = address() || loaded("__tsan_init") || loaded("__ubsan_handle_add_overflow") ||
                            loaded("__ubsan_handle_add_overflow_abort") || loaded("__msan_init");
    return yes;
}

}  // namespace sanitizers
