// Memory as a caller's allocator sees it: allocation hooks that count the
// usable bytes of the blocks they hold and the peak of that count, per
// thread, for tests that bound what a document or a run takes.
#pragma once

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "quorvel.h"

namespace peak_memory {

inline thread_local int64_t live = 0;
inline thread_local int64_t peak = 0;

inline void* alloc(size_t n) {
    void* p = std::malloc(n);
    if (p) {
        live += static_cast<int64_t>(malloc_usable_size(p));
        if (live > peak) peak = live;
    }
    return p;
}

inline void release(void* p) {
    if (p) live -= static_cast<int64_t>(malloc_usable_size(p));
    std::free(p);
}

// Counts from zero through the hooks until stop().
inline void start() {
    live = peak = 0;
    quorvel_set_memory_management_functions(alloc, release);
}

inline void stop() { quorvel_set_memory_management_functions(nullptr, nullptr); }

// Peak bytes of parsing text and holding the document; -1 when it does not parse.
inline int64_t parse_peak(const std::string& text) {
    start();
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    int64_t most = peak;
    quorvel_document_free(doc);
    stop();
    return doc ? most : -1;
}

}  // namespace peak_memory
