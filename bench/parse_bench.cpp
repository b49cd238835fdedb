// Parse throughput from memory: libquorvel's copy and in-place parses, and
// the copy parse with the flat-record fast path switched on, against
// pugixml (default DOM parse), libxml2 (xmlReadMemory) and expat (SAX, no
// tree). Every adapter's element count is checked against the generator's
// before anything is timed; results read as MB/s.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "counting_alloc.h"
#include "inputs.h"
#include "peer_counts.h"
#include "registry.h"
#include "parser/parser.h"
#include "quorvel.h"

namespace {

using bench::shape;


using bench::read_file;
using bench_peers::count_libxml2;
using bench_peers::count_quorvel;
using bench_peers::count_pugi;
using bench_peers::expat_end;
using bench_peers::expat_start;

long parse_expat(const std::string& text) {
    long n = 0;
    XML_Parser p = XML_ParserCreate(nullptr);
    XML_SetUserData(p, &n);
    XML_SetElementHandler(p, expat_start, expat_end);
    bool ok = XML_Parse(p, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(p);
    return ok ? n : -1;
}

void setup_counters(benchmark::State& state, const bench::input& in) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.text.size()));
    state.SetLabel(in.name);
}

// The memory figure: the most bytes the library held through the counting
// allocation hooks while parsing the input and holding the document, as a
// multiple of the input's length (peak_x).
void report_peak(benchmark::State& state, const bench::input& in, int64_t peak) {
    state.counters["peak_x"] = static_cast<double>(peak) / static_cast<double>(in.text.size());
}

void* pugi_counting_alloc(size_t n) { return bench_memory::counting_alloc(n); }
void pugi_counting_free(void* p) { bench_memory::counting_free(p); }

void BM_quorvel_copy(benchmark::State& state, shape s) {
    const bench::input& in = bench::get_input(s);
    int status = 0;
    quorvel_document* check = quorvel_parse_string(in.text.data(), in.text.size(), &status);
    if (!check || count_quorvel(check) != in.elements) {
        state.SkipWithError("quorvel result differs");
        quorvel_document_free(check);
        return;
    }
    quorvel_document_free(check);
    quorvel_set_memory_management_functions(bench_memory::counting_alloc, bench_memory::counting_free);
    bench_memory::g_live = bench_memory::g_peak = 0;
    quorvel_document_free(quorvel_parse_string(in.text.data(), in.text.size(), &status));
    quorvel_set_memory_management_functions(nullptr, nullptr);
    int64_t peak = bench_memory::g_peak;
    for (auto _ : state) {
        quorvel_document* doc = quorvel_parse_string(in.text.data(), in.text.size(), &status);
        benchmark::DoNotOptimize(doc);
        quorvel_document_free(doc);
    }
    setup_counters(state, in);
    report_peak(state, in, peak);
}

// The copy parse in strict mode: the same parse after the well-formedness
// check of the whole text.
void BM_quorvel_strict(benchmark::State& state, shape s) {
    int saved = quorvel_get_strict_mode();
    quorvel_set_strict_mode(1);
    BM_quorvel_copy(state, s);
    quorvel_set_strict_mode(saved);
}

// The copy parse with the fast path on for every input length (its
// switch, as QUORVEL_INTERLEAVED=1 QUORVEL_IL_MIN=0 would set it). The
// label says when the fast path declines the shape and the document
// parser does the work.
void BM_quorvel_fast(benchmark::State& state, shape s) {
    const bench::input& in = bench::get_input(s);
    dp_il_set_test_mode(1);
    quorvel_document* taken = dp_il_try(in.text.data(), in.text.size(), 0, 0, 0);
    bool declined = taken == nullptr;
    quorvel_document_free(taken);
    int status = 0;
    quorvel_document* check = quorvel_parse_string(in.text.data(), in.text.size(), &status);
    if (!check || count_quorvel(check) != in.elements) {
        state.SkipWithError("quorvel fast-path result differs");
        quorvel_document_free(check);
        dp_il_set_test_mode(-1);
        return;
    }
    quorvel_document_free(check);
    for (auto _ : state) {
        quorvel_document* doc = quorvel_parse_string(in.text.data(), in.text.size(), &status);
        benchmark::DoNotOptimize(doc);
        quorvel_document_free(doc);
    }
    dp_il_set_test_mode(-1);
    setup_counters(state, in);
    if (declined) state.SetLabel(std::string(in.name) + " (declined)");
}

// The records shape without its XML declaration, which alone makes the
// fast path decline it: both roads over the same plain body.
const bench::input& bare_records() {
    static const bench::input bare = [] {
        const bench::input& in = bench::get_input(shape::records);
        size_t body = in.text.find("?>") + 3;
        return bench::input{"records without declaration", in.text.substr(body), in.elements};
    }();
    return bare;
}

void BM_quorvel_bare_records(benchmark::State& state, int fast) {
    const bench::input& in = bare_records();
    dp_il_set_test_mode(fast);
    int status = 0;
    quorvel_document* check = quorvel_parse_string(in.text.data(), in.text.size(), &status);
    bool counted = check && count_quorvel(check) == in.elements;
    quorvel_document_free(check);
    quorvel_document* taken = fast ? dp_il_try(in.text.data(), in.text.size(), 0, 0, 0) : nullptr;
    bool declined = fast && !taken;
    quorvel_document_free(taken);
    if (!counted || declined) {
        state.SkipWithError(counted ? "fast path declined" : "quorvel result differs");
        dp_il_set_test_mode(-1);
        return;
    }
    for (auto _ : state) {
        quorvel_document* doc = quorvel_parse_string(in.text.data(), in.text.size(), &status);
        benchmark::DoNotOptimize(doc);
        quorvel_document_free(doc);
    }
    dp_il_set_test_mode(-1);
    setup_counters(state, in);
}
BENCHMARK_CAPTURE(BM_quorvel_bare_records, copy, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_quorvel_bare_records, fast, 1)->Unit(benchmark::kMillisecond);

// Navigation that reads the namespace records the parse made: name tests by
// namespace over the namespaces shape, the URIs cached after the first run
// (as every later query finds them). Guards the record layout's read cost.
void BM_xpath_namespace_tests(benchmark::State& state, const char* expression) {
    const bench::input& in = bench::get_input(shape::namespaces);
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(in.text.data(), in.text.size(), &status);
    quorvel_xpath_result* first = doc ? quorvel_xpath_eval(doc, nullptr, expression) : nullptr;
    if (!first || quorvel_xpath_result_number(first) <= 0) {
        state.SkipWithError("the expression found nothing");
    } else {
        for (auto _ : state) {
            quorvel_xpath_result* r = quorvel_xpath_eval(doc, nullptr, expression);
            benchmark::DoNotOptimize(quorvel_xpath_result_number(r));
            quorvel_xpath_result_free(r);
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.text.size()));
    }
    quorvel_xpath_result_free(first);
    quorvel_document_free(doc);
}
BENCHMARK_CAPTURE(BM_xpath_namespace_tests, by_uri, "count(//*[namespace-uri() = 'urn:c'])")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_xpath_namespace_tests, by_name,
                  "count(//*[local-name() = 'part' and starts-with(namespace-uri(), 'urn:b')])")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_xpath_namespace_tests, by_prefix, "count(//*[name() = 'd:x'])")
    ->Unit(benchmark::kMillisecond);

// The document shape with its words in Greek and Cyrillic letters
// (two-byte characters) and a euro sign after each title: text that is not
// ASCII, which the parser must check to be well-formed UTF-8.
const bench::input& non_ascii_document() {
    static const bench::input text = [] {
        const bench::input& in = bench::get_input(shape::document);
        const char* const from[] = {"alpha", "beta", "gamma", "delta", "</title>"};
        const char* const to[] = {"\xCE\xB1\xCE\xBB\xCF\x86\xCE\xB1", "\xD0\xB1\xD0\xB5\xD1\x82\xD0\xB0",
                                  "\xCE\xB3\xCE\xAC\xCE\xBC\xCE\xBC\xCE\xB1", "\xD0\xB4\xD0\xB5\xD0\xBB\xD1\x8C",
                                  " \xE2\x82\xAC</title>"};
        std::string out;
        out.reserve(in.text.size() * 5 / 4);
        for (size_t i = 0; i < in.text.size();) {
            bool replaced = false;
            for (size_t k = 0; k < 5 && !replaced; k++) {
                size_t n = std::strlen(from[k]);
                if (in.text.compare(i, n, from[k]) == 0) {
                    out += to[k];
                    i += n;
                    replaced = true;
                }
            }
            if (!replaced) out += in.text[i++];
        }
        return bench::input{"document, not ASCII", std::move(out), in.elements};
    }();
    return text;
}

// Parses text with quorvel_parse_string, its element count checked first.
// False (the run skipped) when the count differs.
bool run_quorvel_string(benchmark::State& state, const std::string& text, long elements) {
    int status = 0;
    quorvel_document* check = quorvel_parse_string(text.data(), text.size(), &status);
    bool counted = check && count_quorvel(check) == elements;
    quorvel_document_free(check);
    if (!counted) {
        state.SkipWithError("quorvel result differs");
        return false;
    }
    for (auto _ : state) {
        quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
        benchmark::DoNotOptimize(doc);
        quorvel_document_free(doc);
    }
    return true;
}

// Parses the input with pugixml, its element count checked first.
void run_pugixml(benchmark::State& state, const bench::input& in) {
    {
        pugi::xml_document doc;
        if (!doc.load_buffer(in.text.data(), in.text.size()) || count_pugi(doc) != in.elements) {
            state.SkipWithError("pugixml result differs");
            return;
        }
    }
    int64_t peak;
    {
        pugi::set_memory_management_functions(pugi_counting_alloc, pugi_counting_free);
        bench_memory::g_live = bench_memory::g_peak = 0;
        {
            pugi::xml_document doc;
            doc.load_buffer(in.text.data(), in.text.size());
        }
        pugi::set_memory_management_functions(std::malloc, std::free);
        peak = bench_memory::g_peak;
    }
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(in.text.data(), in.text.size()));
    }
    setup_counters(state, in);
    report_peak(state, in, peak);
}

void BM_non_ascii(benchmark::State& state, int library) {
    const bench::input& in = non_ascii_document();
    if (library != 0) {
        run_pugixml(state, in);
        return;
    }
    if (run_quorvel_string(state, in.text, in.elements)) setup_counters(state, in);
}
BENCHMARK_CAPTURE(BM_non_ascii, quorvel_copy, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_non_ascii, pugixml, 1)->Unit(benchmark::kMillisecond);

// Entity-heavy documents, warm: each parse after the first in the same
// process (quorvel_entity_bench gives a fresh process's). range(0):
// paragraphs (400, 4000 and 36000: about 0.24, 2.4 and 21 MB); range(1):
// 0 for bench::entity_heavy_input (internal entities, nested ones and ones
// holding markup, referenced twenty to thirty times a paragraph), 1 for
// bench::entity_text_input (entities of text only, references in an
// attribute value too). Against pugixml (which keeps the references to
// declared entities as written with any option, so it builds only the
// elements written: less work), and libxml2 (XML_PARSE_NOENT) and expat
// (SAX, no tree) expanding them; then recover mode against libxml2's
// XML_PARSE_RECOVER | XML_PARSE_NOENT at 250 to 2000 paragraphs,
// well-formed and with a fault in about one paragraph in four (libxml2 may
// stop early on those: its element count is not checked there).
enum entity_peer { ent_quorvel, ent_pugixml, ent_libxml2, ent_expat };

void BM_entity_heavy(benchmark::State& state, entity_peer peer) {
    const int paragraphs = static_cast<int>(state.range(0));
    const bench::entity_input& in = state.range(1) ? bench::entity_text_input(paragraphs)
                                                   : bench::entity_heavy_input(paragraphs, false);
    const bench::input view{"entity-heavy", in.text, in.written_elements};
    if (peer == ent_pugixml) {
        run_pugixml(state, view);
        return;
    }
    if (peer == ent_quorvel) {
        if (!run_quorvel_string(state, in.text, in.elements)) return;
    } else if (peer == ent_expat) {
        if (parse_expat(in.text) != in.elements) {
            state.SkipWithError("expat result differs");
            return;
        }
        for (auto _ : state) benchmark::DoNotOptimize(parse_expat(in.text));
    } else {
        const int size = static_cast<int>(in.text.size());
        xmlDoc* check = xmlReadMemory(in.text.data(), size, nullptr, nullptr, XML_PARSE_NOENT);
        bool counted = check && count_libxml2(xmlDocGetRootElement(check)) == in.elements;
        if (check) xmlFreeDoc(check);
        if (!counted) {
            state.SkipWithError("libxml2 result differs");
            return;
        }
        for (auto _ : state) {
            xmlDoc* doc = xmlReadMemory(in.text.data(), size, nullptr, nullptr, XML_PARSE_NOENT);
            benchmark::DoNotOptimize(doc);
            xmlFreeDoc(doc);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.text.size()));
    state.SetLabel(state.range(1) ? "entity-text" : "entity-markup");
}
void entity_heavy_sizes(benchmark::internal::Benchmark* b) {
    for (int kind : {0, 1})
        for (int paragraphs : {400, 4000, bench::kEntityHeavyParagraphs}) b->Args({paragraphs, kind});
}
BENCHMARK_CAPTURE(BM_entity_heavy, quorvel_copy, ent_quorvel)->Apply(entity_heavy_sizes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_entity_heavy, pugixml, ent_pugixml)->Apply(entity_heavy_sizes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_entity_heavy, libxml2, ent_libxml2)->Apply(entity_heavy_sizes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_entity_heavy, expat, ent_expat)->Apply(entity_heavy_sizes)->Unit(benchmark::kMillisecond);

// Recover mode: state.range(0) paragraphs, range(1) 1 for the faulty text.
void BM_entity_recover(benchmark::State& state, entity_peer peer) {
    const bool malformed = state.range(1) != 0;
    const bench::entity_input& in = bench::entity_heavy_input(static_cast<int>(state.range(0)), malformed);
    const int size = static_cast<int>(in.text.size());
    constexpr int kLibxml2Recover = XML_PARSE_RECOVER | XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    const CParseOptions options{0, 0, 0, 1};
    int status = 0;
    if (peer == ent_quorvel) {
        quorvel_document* check = quorvel_parse_string_ex(in.text.data(), in.text.size(), &options, &status);
        bool counted = check && (malformed || count_quorvel(check) == in.elements);
        quorvel_document_free(check);
        if (!counted) {
            state.SkipWithError("quorvel result differs");
            return;
        }
        for (auto _ : state) {
            quorvel_document* doc = quorvel_parse_string_ex(in.text.data(), in.text.size(), &options, &status);
            benchmark::DoNotOptimize(doc);
            quorvel_document_free(doc);
        }
    } else {
        xmlDoc* check = xmlReadMemory(in.text.data(), size, nullptr, nullptr, kLibxml2Recover);
        bool counted = check && (malformed || count_libxml2(xmlDocGetRootElement(check)) == in.elements);
        if (check) xmlFreeDoc(check);
        if (!counted) {
            state.SkipWithError("libxml2 result differs");
            return;
        }
        for (auto _ : state) {
            xmlDoc* doc = xmlReadMemory(in.text.data(), size, nullptr, nullptr, kLibxml2Recover);
            benchmark::DoNotOptimize(doc);
            xmlFreeDoc(doc);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.text.size()));
}
void entity_recover_sizes(benchmark::internal::Benchmark* b) {
    for (int faulty : {0, 1})
        for (int paragraphs : {250, 500, 1000, 2000}) b->Args({paragraphs, faulty});
}
BENCHMARK_CAPTURE(BM_entity_recover, quorvel, ent_quorvel)->Apply(entity_recover_sizes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_entity_recover, libxml2, ent_libxml2)->Apply(entity_recover_sizes)->Unit(benchmark::kMillisecond);

// A real file named by QUORVEL_BENCH_FILE (a DocBook article or an SVG
// drawing, say), parsed the default way and in strict mode: the cost of the
// well-formedness check on text the generators do not make. Skipped
// without the variable.
const std::string& bench_file() {
    static const std::string text = [] {
        const char* path = std::getenv("QUORVEL_BENCH_FILE");
        return path ? read_file(path) : std::string();
    }();
    return text;
}

void BM_file(benchmark::State& state, int strict) {
    const std::string& text = bench_file();
    if (text.empty()) {
        state.SkipWithError("set QUORVEL_BENCH_FILE to a file to parse");
        return;
    }
    int saved = quorvel_get_strict_mode();
    quorvel_set_strict_mode(strict);
    int status = 0;
    quorvel_document* check = quorvel_parse_string(text.data(), text.size(), &status);
    if (!check) {
        state.SkipWithError("the file is refused");
    } else {
        for (auto _ : state) {
            quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
            benchmark::DoNotOptimize(doc);
            quorvel_document_free(doc);
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    }
    quorvel_document_free(check);
    quorvel_set_strict_mode(saved);
}
BENCHMARK_CAPTURE(BM_file, quorvel_copy, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_file, quorvel_strict, 1)->Unit(benchmark::kMillisecond);

void BM_quorvel_inplace(benchmark::State& state, shape s) {
    const bench::input& in = bench::get_input(s);
    std::vector<char> buffer(in.text.size() + 1);
    int status = 0;
    std::memcpy(buffer.data(), in.text.data(), in.text.size());
    quorvel_document* check = quorvel_parse_string_inplace(buffer.data(), in.text.size(), &status);
    if (!check || count_quorvel(check) != in.elements) {
        state.SkipWithError("quorvel in-place result differs");
        quorvel_document_free(check);
        return;
    }
    quorvel_document_free(check);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(buffer.data(), in.text.data(), in.text.size());
        state.ResumeTiming();
        quorvel_document* doc = quorvel_parse_string_inplace(buffer.data(), in.text.size(), &status);
        benchmark::DoNotOptimize(doc);
        quorvel_document_free(doc);
    }
    setup_counters(state, in);
}

void BM_pugixml(benchmark::State& state, shape s) { run_pugixml(state, bench::get_input(s)); }

void BM_libxml2(benchmark::State& state, shape s) {
    const bench::input& in = bench::get_input(s);
    xmlDoc* check = xmlReadMemory(in.text.data(), static_cast<int>(in.text.size()), nullptr, nullptr, 0);
    if (!check || count_libxml2(xmlDocGetRootElement(check)) != in.elements) {
        state.SkipWithError("libxml2 result differs");
        if (check) xmlFreeDoc(check);
        return;
    }
    xmlFreeDoc(check);
    for (auto _ : state) {
        xmlDoc* doc = xmlReadMemory(in.text.data(), static_cast<int>(in.text.size()), nullptr, nullptr, 0);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    setup_counters(state, in);
}

void BM_expat(benchmark::State& state, shape s) {
    const bench::input& in = bench::get_input(s);
    if (parse_expat(in.text) != in.elements) {
        state.SkipWithError("expat result differs");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(parse_expat(in.text));
    setup_counters(state, in);
}

}  // namespace

namespace bench {

// Registered at start-up by main, under a prefix that names how malloc was
// set up for the run ("plain/" or "tuned/"), so one run reports both.
void register_parse_benchmarks(const std::string& prefix) {
    struct road {
        const char* name;
        void (*fn)(benchmark::State&, shape);
    };
    const road roads[] = {{"quorvel_copy", BM_quorvel_copy}, {"quorvel_strict", BM_quorvel_strict},
                          {"quorvel_fast", BM_quorvel_fast},
                          {"quorvel_inplace", BM_quorvel_inplace}, {"pugixml", BM_pugixml},
                          {"libxml2", BM_libxml2}, {"expat", BM_expat}};
    for (shape s : all_shapes)
        for (const road& r : roads)
            benchmark::RegisterBenchmark((prefix + r.name + "/" + shape_name(s)).c_str(), r.fn, s)
                ->Unit(benchmark::kMillisecond);
}

}  // namespace bench
