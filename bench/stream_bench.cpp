// Streaming throughput: the SAX push parser against expat and libxml2's
// SAX2 parser, one-shot and fed in 64 KiB chunks (ours in 4 KiB chunks too); the pull parser one event
// at a time and in batches; and iterparse (each child of the root in turn)
// against libxml2's xmlReader walking the same elements, with the peak of
// what each holds on the heap while it walks. Counts are checked before
// anything is timed.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <cstring>

#include "counting_alloc.h"
#include "inputs.h"
#include "quorvel.h"

namespace {

using bench::shape;

// Shared start-element callback for this library's SAX parser: the user pointer is the long that
// counts elements, and the name and attributes are ignored.
void count_start(void* user, const char*, const char* const*) { ++*static_cast<long*>(user); }

long sax_quorvel(const std::string& text) {
    quorvel_sax_handler handler;
    // Zeroing the handler leaves every callback other than start_element at null instead of stack
    // garbage.
    std::memset(&handler, 0, sizeof handler);
    handler.start_element = count_start;
    long n = 0;
    // Returns the element count only when the parse status is 0, otherwise -1, so the check in
    // run_sax fails on any parse error.
    return quorvel_sax_parse(text.data(), text.size(), &handler, &n) == 0 ? n : -1;
}

constexpr size_t kChunk = 64 * 1024;
constexpr size_t kSmallChunk = 4 * 1024;

// Feeds the text in pieces of chunk bytes, for example 150 KiB at 64 KiB as 64, 64 and 22 KiB.
// Only the last piece carries the final flag. An empty text is never fed, so the result is 0.
long sax_quorvel_fed(const std::string& text, size_t chunk) {
    quorvel_sax_handler handler;
    std::memset(&handler, 0, sizeof handler);
    handler.start_element = count_start;
    long n = 0;
    quorvel_sax_parser* p = quorvel_sax_parser_create(&handler, &n);
    int rc = 0;
    // The loop stops at the first nonzero status, and that status is what turns the result into
    // -1.
    for (size_t at = 0; rc == 0 && at < text.size(); at += chunk) {
        // The last piece is shorter when the size is not a multiple of chunk.
        size_t len = std::min(chunk, text.size() - at);
        rc = quorvel_sax_parser_feed(p, text.data() + at, len, at + len == text.size());
    }
    // The parser is freed on success and failure alike, before rc is tested.
    quorvel_sax_parser_free(p);
    return rc == 0 ? n : -1;
}

long sax_quorvel_chunked(const std::string& text) { return sax_quorvel_fed(text, kChunk); }
long sax_quorvel_chunked_small(const std::string& text) { return sax_quorvel_fed(text, kSmallChunk); }

// The pull parser, one event per call; character data is read so that no
// reader can skip it.
long pull_quorvel(const std::string& text) {
    quorvel_pull* p = quorvel_pull_new(text.data(), text.size());
    long n = 0;
    size_t bytes = 0;
    bool failed = false;
    // Events are taken until the parser returns null. An error event only sets the flag, so the
    // walk continues to that null.
    while (quorvel_pull_event* e = quorvel_pull_next(p)) {
        if (e->kind == QUORVEL_PULL_START_ELEMENT) n++;
        else if (e->kind == QUORVEL_PULL_CHARACTERS) bytes += e->text_length;
        else if (e->kind == QUORVEL_PULL_ERROR) failed = true;
    }
    quorvel_pull_free(p);
    // Summing the character lengths, and keeping the sum alive, makes each text event count as
    // work.
    benchmark::DoNotOptimize(bytes);
    return failed ? -1 : n;
}

long pull_quorvel_batch(const std::string& text) {
    quorvel_pull* p = quorvel_pull_new(text.data(), text.size());
    long n = 0;
    size_t bytes = 0;
    bool failed = false;
    // Events arrive up to 256 at a time in a stack array; a batch of 0 ends the walk. Counting
    // follows pull_quorvel event kind by event kind.
    quorvel_pull_batch_item items[256];
    while (size_t got = quorvel_pull_next_batch(p, items, 256)) {
        for (size_t i = 0; i < got; i++) {
            if (items[i].kind == QUORVEL_PULL_START_ELEMENT) n++;
            else if (items[i].kind == QUORVEL_PULL_CHARACTERS) bytes += items[i].text_length;
            else if (items[i].kind == QUORVEL_PULL_ERROR) failed = true;
        }
    }
    quorvel_pull_free(p);
    benchmark::DoNotOptimize(bytes);
    return failed ? -1 : n;
}

// Same counter as count_start, in expat's callback signature.
void expat_start(void* user, const XML_Char*, const XML_Char**) { ++*static_cast<long*>(user); }

long sax_expat(const std::string& text) {
    long n = 0;
    XML_Parser p = XML_ParserCreate(nullptr);
    XML_SetUserData(p, &n);
    XML_SetStartElementHandler(p, expat_start);
    // One call with the final flag set parses the whole text.
    bool ok = XML_Parse(p, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(p);
    return ok ? n : -1;
}

long expat_chunked(const std::string& text) {
    long n = 0;
    XML_Parser p = XML_ParserCreate(nullptr);
    XML_SetUserData(p, &n);
    XML_SetStartElementHandler(p, expat_start);
    bool ok = true;
    // The same piecing as sax_quorvel_fed, at 64 KiB only, with the final flag on the last piece.
    for (size_t at = 0; ok && at < text.size(); at += kChunk) {
        size_t len = std::min(kChunk, text.size() - at);
        ok = XML_Parse(p, text.data() + at, static_cast<int>(len), at + len == text.size()) == XML_STATUS_OK;
    }
    XML_ParserFree(p);
    return ok ? n : -1;
}

// Matches libxml2's startElementNs signature; ctx is the user pointer passed to
// xmlSAXUserParseMemory, here the counter.
void libxml2_start(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
                   const xmlChar**) {
    ++*static_cast<long*>(ctx);
}

long sax_libxml2(const std::string& text) {
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    // XML_SAX2_MAGIC makes libxml2 call the namespace-aware startElementNs callback set below.
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = libxml2_start;
    long n = 0;
    // xmlSAXUserParseMemory returns 0 on success, so any other value gives -1.
    int rc = xmlSAXUserParseMemory(&handler, &n, text.data(), static_cast<int>(text.size()));
    return rc == 0 ? n : -1;
}

// Children of the root, one at a time.
long iter_quorvel(const std::string& text) {
    quorvel_iterparse* it = quorvel_iterparse_new_ex(text.data(), text.size(), 0);
    long n = 0;
    while (quorvel_iterparse_next(it)) n++;
    // quorvel_iterparse_next returns false both at the end and on failure, so the error is read
    // afterwards to tell them apart.
    bool failed = quorvel_iterparse_error(it) != nullptr;
    quorvel_iterparse_free(it);
    return failed ? -1 : n;
}

long iter_libxml2(const std::string& text) {
    xmlTextReaderPtr reader = xmlReaderForMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, 0);
    long n = 0;
    int rc;
    while ((rc = xmlTextReaderRead(reader)) == 1) {
        // Each child of the root expanded into a subtree, as iterparse builds it.
        if (xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT && xmlTextReaderDepth(reader) == 1) {
            // xmlTextReaderExpand builds the subtree of the current depth-1 element, matching the
            // subtree iterparse builds.
            if (!xmlTextReaderExpand(reader)) break;
            n++;
            // xmlTextReaderNext moves past that subtree to the next sibling. The inner loop
            // handles siblings that are elements directly, and anything else at depth 1 is left to
            // the outer Read.
            if (xmlTextReaderNext(reader) != 1) break;
            while (xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT && xmlTextReaderDepth(reader) == 1) {
                if (!xmlTextReaderExpand(reader)) break;
                n++;
                if (xmlTextReaderNext(reader) != 1) break;
            }
        }
    }
    xmlFreeTextReader(reader);
    return n;
}

// Reference count for run_iter: a full parse gives the number of children of the root, or -1 when
// the parse fails.
long root_children(const std::string& text) {
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    long n = doc ? static_cast<long>(quorvel_element_child_count(quorvel_document_root(doc))) : -1;
    quorvel_document_free(doc);
    return n;
}

// Every SAX and pull walker runs once untimed, and its count must equal the input's element count
// before the timing starts.
void run_sax(benchmark::State& state, shape s, long (*f)(const std::string&)) {
    const bench::input& in = bench::get_input(s);
    if (f(in.text) != in.elements) {
        state.SkipWithError("element count differs");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(f(in.text));
    // Bytes processed is iterations times input size, so 50 iterations over 20 MiB report 1000
    // MiB.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.text.size()));
    state.SetLabel(in.name);
}

void run_iter(benchmark::State& state, shape s, long (*f)(const std::string&)) {
    const bench::input& in = bench::get_input(s);
    // Iteration walkers count children of the root, not all elements, so they are checked against
    // root_children.
    if (f(in.text) != root_children(in.text)) {
        state.SkipWithError("child count differs");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(f(in.text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.text.size()));
    state.SetLabel(in.name);
}

// libxml2's allocation functions, counted like the library's hooks.
void* counting_realloc(void* block, size_t n) {
    // The old block's usable size comes off live before realloc, since realloc may move or release
    // it. A 24-byte block grown to 40 nets +16.
    if (block) bench_memory::g_live -= static_cast<int64_t>(malloc_usable_size(block));
    void* p = std::realloc(block, n);
    if (p) {
        bench_memory::g_live += static_cast<int64_t>(malloc_usable_size(p));
        if (bench_memory::g_live > bench_memory::g_peak) bench_memory::g_peak = bench_memory::g_live;
    } else if (block) {
        // On failure the old block is still held, so its size goes back on.
        bench_memory::g_live += static_cast<int64_t>(malloc_usable_size(block));
    }
    return p;
}

char* counting_strdup(const char* s) {
    // n includes the terminator, and memcpy copies it as well.
    size_t n = std::strlen(s) + 1;
    auto* p = static_cast<char*>(bench_memory::counting_alloc(n));
    if (p) std::memcpy(p, s, n);
    return p;
}

// Peak heap bytes held during one walk, in MiB: ours through the
// allocation hooks, libxml2's through its memory functions.
double peak_mib(long (*f)(const std::string&), const std::string& text, bool libxml2) {
    // Both counters are reset so the peak covers this walk alone.
    bench_memory::g_live = bench_memory::g_peak = 0;
    if (libxml2) {
        // xmlMemSetup takes free, malloc, realloc and strdup in that order.
        xmlMemSetup(bench_memory::counting_free, bench_memory::counting_alloc, counting_realloc, counting_strdup);
    } else {
        quorvel_set_memory_management_functions(bench_memory::counting_alloc, bench_memory::counting_free);
    }
    // The result is discarded; this walk is for memory only and runs outside any timing loop.
    f(text);
    if (libxml2) {
        // The standard functions are restored so later benchmarks allocate uncounted.
        xmlMemSetup(std::free, std::malloc, std::realloc, strdup);
    } else {
        // The hooks are cleared with a null pair after the walk.
        quorvel_set_memory_management_functions(nullptr, nullptr);
    }
    // Bytes become MiB, so a 3,145,728-byte peak reads 3.0.
    return static_cast<double>(bench_memory::g_peak) / (1024.0 * 1024.0);
}

// Timing and the count check come first; the peak is measured afterwards on one extra walk, so the
// counting hooks never slow the timed loop.
void run_iter_peak(benchmark::State& state, shape s, long (*f)(const std::string&), bool libxml2) {
    run_iter(state, s, f);
    const bench::input& in = bench::get_input(s);
    state.counters["peak_MiB"] = peak_mib(f, in.text, libxml2);
    state.counters["input_MiB"] = static_cast<double>(in.text.size()) / (1024.0 * 1024.0);
}

void BM_sax_quorvel(benchmark::State& state, shape s) { run_sax(state, s, sax_quorvel); }
void BM_sax_expat(benchmark::State& state, shape s) { run_sax(state, s, sax_expat); }
void BM_sax_chunked_quorvel(benchmark::State& state, shape s) { run_sax(state, s, sax_quorvel_chunked); }
void BM_sax_chunked4k_quorvel(benchmark::State& state, shape s) { run_sax(state, s, sax_quorvel_chunked_small); }
void BM_sax_chunked_expat(benchmark::State& state, shape s) { run_sax(state, s, expat_chunked); }
// The pull walkers also count start elements, so they share run_sax and its element-count check.
void BM_pull_quorvel(benchmark::State& state, shape s) { run_sax(state, s, pull_quorvel); }
void BM_pull_batch_quorvel(benchmark::State& state, shape s) { run_sax(state, s, pull_quorvel_batch); }
void BM_sax_libxml2(benchmark::State& state, shape s) { run_sax(state, s, sax_libxml2); }
void BM_iter_quorvel(benchmark::State& state, shape s) { run_iter_peak(state, s, iter_quorvel, false); }
void BM_iter_libxml2(benchmark::State& state, shape s) { run_iter_peak(state, s, iter_libxml2, true); }

// Registers ten benchmarks per input shape, each reported in milliseconds.
#define STREAM_BENCH(name)                                                                    \
    BENCHMARK_CAPTURE(BM_sax_quorvel, name, shape::name)->Unit(benchmark::kMillisecond);      \
    BENCHMARK_CAPTURE(BM_sax_expat, name, shape::name)->Unit(benchmark::kMillisecond);        \
    BENCHMARK_CAPTURE(BM_sax_libxml2, name, shape::name)->Unit(benchmark::kMillisecond);      \
    BENCHMARK_CAPTURE(BM_sax_chunked_quorvel, name, shape::name)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_sax_chunked4k_quorvel, name, shape::name)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_sax_chunked_expat, name, shape::name)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_pull_quorvel, name, shape::name)->Unit(benchmark::kMillisecond);     \
    BENCHMARK_CAPTURE(BM_pull_batch_quorvel, name, shape::name)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_iter_quorvel, name, shape::name)->Unit(benchmark::kMillisecond);     \
    BENCHMARK_CAPTURE(BM_iter_libxml2, name, shape::name)->Unit(benchmark::kMillisecond);

// One set of stream benchmarks for each of the six generated input shapes.
STREAM_BENCH(records)
STREAM_BENCH(document)
STREAM_BENCH(deep)
STREAM_BENCH(attributes)
STREAM_BENCH(namespaces)
STREAM_BENCH(references)

}  // namespace
