// Shared by the fuzz targets: a reader that splits the fuzz input into
// option bytes, short segments and the document, a warm-up that leaves
// recycled records on the thread, and a few small helpers.
#pragma once

#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>
#include <pthread.h>
#include <unistd.h>

#include "quorvel.h"
#include "support/sanitizers.h"

namespace fuzz {

// Reads the input front to back. Past the end every read gives zeros, so
// a short input is still a valid (if plain) choice of options.
class input {
public:
    input(const uint8_t* data, size_t size) : p_(data), n_(size) {}

    uint8_t byte() {
        if (n_ == 0) return 0;
        n_--;
        return *p_++;
    }
    uint16_t u16() {
        uint16_t lo = byte();
        return static_cast<uint16_t>(lo | byte() << 8);
    }
    bool flag() { return byte() & 1; }
    // One of count choices.
    size_t pick(size_t count) { return count ? byte() % count : 0; }
    // A segment prefixed by its one-byte length (clipped to what is left).
    std::string segment() {
        size_t k = byte();
        if (k > n_) k = n_;
        std::string s(reinterpret_cast<const char*>(p_), k);
        p_ += k;
        n_ -= k;
        return s;
    }
    // Everything not read yet.
    std::string rest() {
        std::string s(reinterpret_cast<const char*>(p_), n_);
        p_ += n_;
        n_ = 0;
        return s;
    }
    size_t left() const { return n_; }

private:
    const uint8_t* p_;
    size_t n_;
};

// A small deterministic generator for choices that need more bytes than
// the input should spend (chunk sizes, for one).
struct lcg {
    uint32_t state;
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

[[noreturn]] inline void fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::abort();
}

// A seed that states its own answer: a query or expression text that opens
// with "(:expect HHHHHHHH ANSWER:)", where HHHHHHHH is the FNV-1a hash (32
// bits, hexadecimal) of ANSWER, a line feed and the rest of the text. The
// hash keeps a mutated seed (whose answer may rightly change) from being
// checked: only the seed as written names what it must give. Returns true
// with the answer when text is such a seed.
inline uint32_t fnv1a(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}
inline bool expected_answer(const std::string& text, std::string* answer) {
    static const char kOpen[] = "(:expect ";
    if (text.compare(0, sizeof kOpen - 1, kOpen) != 0 || text.size() < sizeof kOpen + 8) return false;
    const size_t close = text.find(":)", sizeof kOpen - 1 + 8);
    if (close == std::string::npos || text[sizeof kOpen - 1 + 8] != ' ') return false;
    const std::string hash = text.substr(sizeof kOpen - 1, 8);
    const std::string stated = text.substr(sizeof kOpen - 1 + 9, close - (sizeof kOpen - 1 + 9));
    char written[9];
    std::snprintf(written, sizeof written, "%08x", fnv1a(stated + "\n" + text.substr(close + 2)));
    if (hash != written) return false;
    *answer = stated;
    return true;
}

// Fresh text from the library into a std::string, freeing the original.// Fresh text from the library into a std::string, freeing the original.
inline std::string take_string(char* text) {
    std::string s = text ? std::string(text) : std::string();
    quorvel_free_string(text);
    return s;
}

// Parses, reads and frees a few documents with attributes, namespaces,
// DTD defaults and recovered structure, so that the records the next
// document gets are recycled ones: a link a new record fails to set then
// points into a freed document, where the sanitizers see it.
inline void warm_thread() {
    static const char* const docs[] = {
        "<r xmlns:p='urn:p' p:a='1' b='2'><c p:d='3' e='&amp;'>t</c><p:f g='4'/></r>",
        "<!DOCTYPE r [<!ATTLIST r d CDATA 'x' p:q CDATA 'y'>]><r xmlns:p='urn:q' a='1'><!--c--><?p d?></r>",
        "<a x='1' y='2'><b x='3'><c/></b><d z='4'>text<e/></a>",
    };
    for (const char* text : docs) {
        for (int flags : {0x00, 0x02, 0x20}) {
            int status = 0;
            quorvel_document* doc = quorvel_parse_string_flags(text, std::strlen(text), flags, &status);
            if (!doc) continue;
            quorvel_element* root = quorvel_document_root(doc);
            quorvel_element_set_attribute(root, "w:x", "v");
            for (quorvel_attribute* a = quorvel_element_first_attribute(root); a; a = quorvel_attribute_next(a))
                quorvel_attribute_namespace_uri(a);
            quorvel_free_string(quorvel_document_serialize(doc, nullptr));
            quorvel_document_free(doc);
        }
    }
}

// The stack a caller's thread may well have: 256 KB, as many thread pools
// give. Sanitizer and unoptimised builds make every frame larger, so they
// get proportionally more; the library must refuse or finish within it.
// AddressSanitizer is asked at run time too: the replays' objects are
// compiled once, without instrumentation, and linked into both builds'
// programs.
#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_FUZZ_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_FUZZ_ASAN 1
#endif
#endif
inline size_t small_stack_bytes() {
#ifdef QUORVEL_FUZZ_ASAN
    const bool asan = true;
#else
    const bool asan = sanitizers::address();
#endif
    return size_t{256} * 1024 * (asan ? 4 : 1)
#ifndef __OPTIMIZE__
           * 4
#endif
        ;
}

// One worker thread with a small stack that runs each input's work in
// turn. It lives for the whole run, so what earlier inputs left on its
// thread (recycled records, caches) is there for the next, as on the main
// thread before. Without the thread the work runs on the caller's.
class small_stack_worker {
public:
    static void run(const std::function<void()>& work) {
        static small_stack_worker* worker = new small_stack_worker;  // never freed: it serves until exit
        worker->dispatch(work);
    }

private:
    small_stack_worker() {
        pthread_attr_t attr;
        if (pthread_attr_init(&attr) != 0) return;
        pthread_t thread;
        started_ = pthread_attr_setstacksize(&attr, small_stack_bytes()) == 0 &&
                   pthread_create(&thread, &attr, &small_stack_worker::loop, this) == 0;
        pthread_attr_destroy(&attr);
        if (started_) pthread_detach(thread);
    }

    void dispatch(const std::function<void()>& work) {
        if (!started_) {
            work();
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        job_ = &work;
        wake_.notify_all();
        wake_.wait(lock, [this] { return job_ == nullptr; });
    }

    static void* loop(void* self) {
        auto* w = static_cast<small_stack_worker*>(self);
        std::unique_lock<std::mutex> lock(w->mutex_);
        for (;;) {
            w->wake_.wait(lock, [w] { return w->job_ != nullptr; });
            (*w->job_)();
            w->job_ = nullptr;
            w->wake_.notify_all();
        }
        return nullptr;
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    const std::function<void()>* job_ = nullptr;
    bool started_ = false;
};

// Runs work on the small-stack worker and waits for it.
inline void on_small_stack(const std::function<void()>& work) { small_stack_worker::run(work); }

// A path under $TMPDIR (or /tmp) unique to this process and purpose.
inline std::string temp_path(const char* purpose) {
    const char* dir = std::getenv("TMPDIR");
    if (!dir || !*dir) dir = "/tmp";
    return std::string(dir) + "/quorvel-fuzz-" + purpose + "-" + std::to_string(getpid());
}

inline bool write_file(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// A small document whose names nest in themselves and whose ids repeat,
// for the query targets to pick instead of their own.
inline constexpr char kNestedDocument[] =
    "<r><e id=\"1\" a=\"\"><e id=\"2\" a=\"&amp;\"><f id=\"1\"/></e><f a=\"x\"/></e><e id=\" 2\"/>t<e/></r>";

// The document of a text known to be well-formed (NULL when memory runs out).
inline quorvel_document* parse_text(std::string_view text) {
    int status = 0;
    return quorvel_parse_string(text.data(), text.size(), &status);
}

// The index-th element under root in document order (wrapping over the
// first 4,096), or NULL.
inline quorvel_element* element_at(quorvel_element* root, size_t index) {
    std::vector<quorvel_element*> all, stack;
    if (root) stack.push_back(root);
    while (!stack.empty() && all.size() < 4096) {
        quorvel_element* e = stack.back();
        stack.pop_back();
        all.push_back(e);
        for (quorvel_element* c = quorvel_element_last_child_any(e); c; c = quorvel_element_previous_sibling_any(c))
            stack.push_back(c);
    }
    return all.empty() ? nullptr : all[index % all.size()];
}

}  // namespace fuzz
