// XPath queries over the records shape, beside pugixml's and libxml2's own
// XPath: each query's answer (node count, or the number it gives) is
// compared across the three before anything is timed. The engine runs each
// query with its bytecode machine (quorvel_*) and without it (walker_*).
// Queries whose functions the engine does not have yet are skipped for it
// with the reason.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "basex_peer.h"
#include "inputs.h"
#include "quorvel.h"

// The engine's internal switch of its bytecode machine, and the element
// index it searches (its own headers cannot join libxml2's, whose names
// they share).
void xpath_vm_set_enabled(int enabled);
struct quorvel_element_index;
struct quorvel_element_index_attribute;
struct quorvel_element_index_value;
quorvel_element_index* quorvel_element_index_build(quorvel_document* doc);
void quorvel_element_index_free(quorvel_element_index* index);
const quorvel_element_index_attribute* quorvel_element_index_find_attribute(const quorvel_element_index* index,
                                                                            const char* name, size_t length);
bool quorvel_element_index_find_value(const quorvel_element_index_attribute* entry, const char* value,
                                      size_t length, const quorvel_element_index_value** found);

namespace {

using bench::shape;

const char* const kQueries[] = {
    "count(//record)",
    "//record[@id=\"12345\"]",
    "//records/record/name",
    "sum(//record/@score)",
    "//record[contains(name, 'ab')]",
    "//record[3]/name",
    "//record",
    "/records/record/value",
    "sum(//value)",
    "//record[contains(@kind, 'eta')]",
    "//record/@score | //record/@id",
};
constexpr int kQueryCount = sizeof kQueries / sizeof kQueries[0];

struct documents {
    pugi::xml_document pugi;
    quorvel_document* quorvel = nullptr;
    xmlDoc* libxml2 = nullptr;
    explicit documents(const std::string& text) {
        pugi.load_buffer(text.data(), text.size());
        int status = 0;
        quorvel = quorvel_parse_string(text.data(), text.size(), &status);
        libxml2 = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, 0);
    }
    ~documents() {
        quorvel_document_free(quorvel);
        xmlFreeDoc(libxml2);
    }
    documents(const documents&) = delete;
    documents& operator=(const documents&) = delete;
};

documents& docs() {
    static documents d(bench::get_input(shape::records).text);
    return d;
}

enum library { kQuorvel = 0, kPugixml = 1, kLibxml2 = 2, kWalker = 3 };

// The query's answer as text: "n:<count>" for node sets, "v:<number>" for
// numbers, "s:<text>" for strings, "error" when the library cannot run it.
std::string run(int lib, const char* query, documents& d = docs()) {
    char buf[64];
    if (lib == kQuorvel || lib == kWalker) {
        xpath_vm_set_enabled(lib == kQuorvel);
        quorvel_xpath_result* r = quorvel_xpath_eval(d.quorvel, nullptr, query);
        xpath_vm_set_enabled(1);
        if (!r) return "error";
        std::string text;
        if (quorvel_xpath_result_type(r) == 0) {
            std::snprintf(buf, sizeof buf, "n:%zu", quorvel_xpath_result_count(r));
        } else if (quorvel_xpath_result_type(r) == 3) {
            char* value = quorvel_xpath_result_string(r);
            text = std::string("s:") + (value ? value : "");
            std::free(value);
        } else {
            std::snprintf(buf, sizeof buf, "v:%.17g", quorvel_xpath_result_number(r));
        }
        quorvel_xpath_result_free(r);
        return text.empty() ? std::string(buf) : text;
    }
    if (lib == kPugixml) {
        pugi::xpath_query q(query);
        if (q.return_type() == pugi::xpath_type_node_set)
            std::snprintf(buf, sizeof buf, "n:%zu", q.evaluate_node_set(d.pugi).size());
        else if (q.return_type() == pugi::xpath_type_string)
            return "s:" + q.evaluate_string(d.pugi);
        else
            std::snprintf(buf, sizeof buf, "v:%.17g", q.evaluate_number(d.pugi));
        return buf;
    }
    xmlXPathContext* ctx = xmlXPathNewContext(d.libxml2);
    xmlXPathObject* o = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(query), ctx);
    std::string text;
    if (!o) {
        std::snprintf(buf, sizeof buf, "error");
    } else if (o->type == XPATH_NODESET) {
        std::snprintf(buf, sizeof buf, "n:%zu", o->nodesetval ? static_cast<size_t>(o->nodesetval->nodeNr) : 0);
    } else if (o->type == XPATH_STRING) {
        text = std::string("s:") + reinterpret_cast<const char*>(o->stringval);
    } else {
        std::snprintf(buf, sizeof buf, "v:%.17g", xmlXPathCastToNumber(o));
    }
    xmlXPathFreeObject(o);
    xmlXPathFreeContext(ctx);
    return text.empty() ? std::string(buf) : text;
}

void BM_xpath(benchmark::State& state, int lib, int query) {
    const char* q = kQueries[query];
    // The engine's answer is checked twice: the second evaluation of a
    // search builds the document's element index, outside the timing.
    std::string expected = run(kPugixml, q);
    std::string got = run(lib, q);
    if (got == expected) got = run(lib, q);
    state.SetLabel(q);
    if (got == "error") {
        state.SkipWithError("the engine has no function library yet");
        return;
    }
    if (got != expected) {
        state.SkipWithError(("answer differs from pugixml's: " + got + " vs " + expected).c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(run(lib, q));
}

// 1,000 lookups by id through one compiled expression and a variable.
void BM_xpath_compiled_ids(benchmark::State& state, int lib) {
    documents& d = docs();
    quorvel_xpath_compiled* c = quorvel_xpath_compile("//record[@id = $id]");
    quorvel_xpath_variable_set* vars = quorvel_xpath_variable_set_new();
    pugi::xpath_variable_set pvars;
    pvars.add("id", pugi::xpath_type_string);
    pugi::xpath_query pq("//record[@id = $id]", &pvars);
    xmlXPathContext* lctx = xmlXPathNewContext(d.libxml2);
    xmlXPathCompExpr* lq = xmlXPathCompile(reinterpret_cast<const xmlChar*>("//record[@id = $id]"));
    auto lookups = [&](int l) {
        size_t found = 0;
        for (int i = 0; i < 1000; i++) {
            std::string id = std::to_string(i * 97 % 200000);
            if (l == kQuorvel || l == kWalker) {
                xpath_vm_set_enabled(l == kQuorvel);
                quorvel_xpath_variable_set_string(vars, "id", id.c_str());
                quorvel_xpath_result* r = quorvel_xpath_compiled_eval_vars(c, d.quorvel, nullptr, vars);
                found += quorvel_xpath_result_count(r) * (i + 1);
                quorvel_xpath_result_free(r);
                xpath_vm_set_enabled(1);
            } else if (l == kPugixml) {
                pvars.set("id", id.c_str());
                found += pq.evaluate_node_set(d.pugi).size() * (i + 1);
            } else {
                xmlXPathRegisterVariable(lctx, reinterpret_cast<const xmlChar*>("id"),
                                         xmlXPathNewString(reinterpret_cast<const xmlChar*>(id.c_str())));
                xmlXPathObject* o = xmlXPathCompiledEval(lq, lctx);
                found += (o && o->nodesetval ? static_cast<size_t>(o->nodesetval->nodeNr) : 0) * (i + 1);
                xmlXPathFreeObject(o);
            }
        }
        return found;
    };
    // The answers are checked against pugixml's on every round (one round
    // of the slow ones takes seconds).
    const size_t expected = lookups(kPugixml);
    for (auto _ : state) {
        if (lookups(lib) != expected) {
            state.SkipWithError("answers differ from pugixml's");
            break;
        }
    }
    xmlXPathFreeCompExpr(lq);
    xmlXPathFreeContext(lctx);
    quorvel_xpath_variable_set_free(vars);
    quorvel_xpath_compiled_free(c);
}

// What a document's first indexed search pays: the index build, then the
// grouping of one attribute name's values on its first value lookup.
void BM_element_index(benchmark::State& state, bool value_lookup) {
    documents& d = docs();
    for (auto _ : state) {
        quorvel_element_index* index = quorvel_element_index_build(d.quorvel);
        if (!index) {
            state.SkipWithError("no index");
            break;
        }
        if (value_lookup) {
            const quorvel_element_index_value* found = nullptr;
            if (!quorvel_element_index_find_value(quorvel_element_index_find_attribute(index, "id", 2), "12345", 5,
                                                  &found) ||
                !found) {
                state.SkipWithError("value not found");
                quorvel_element_index_free(index);
                break;
            }
        }
        quorvel_element_index_free(index);
    }
}
BENCHMARK_CAPTURE(BM_element_index, build, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_element_index, build_and_first_value_lookup, true)->Unit(benchmark::kMillisecond);

#define XPATH_QUERY(i)                                                                   \
    BENCHMARK_CAPTURE(BM_xpath, quorvel_q##i, kQuorvel, i)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_xpath, walker_q##i, kWalker, i)->Unit(benchmark::kMillisecond);   \
    BENCHMARK_CAPTURE(BM_xpath, pugixml_q##i, kPugixml, i)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_xpath, libxml2_q##i, kLibxml2, i)->Unit(benchmark::kMillisecond)
XPATH_QUERY(0);
XPATH_QUERY(1);
XPATH_QUERY(2);
XPATH_QUERY(3);
XPATH_QUERY(4);
XPATH_QUERY(5);
XPATH_QUERY(6);
XPATH_QUERY(7);
XPATH_QUERY(8);
XPATH_QUERY(9);
XPATH_QUERY(10);
static_assert(kQueryCount == 11);
BENCHMARK_CAPTURE(BM_xpath_compiled_ids, quorvel, kQuorvel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_xpath_compiled_ids, walker, kWalker)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_xpath_compiled_ids, pugixml, kPugixml)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_xpath_compiled_ids, libxml2, kLibxml2)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- The namespace axis of an element declaring many prefixes -----------------------------------------

// count(/*/namespace::*) on a root element declaring n prefixes, beside
// libxml2 (pugixml's XPath has no namespace axis): the answers are checked
// equal first.
// Times query q over d with lib, once its answer is libxml2's.
void time_checked_query(benchmark::State& state, int lib, const char* q, documents& d) {
    std::string expected = run(kLibxml2, q, d);
    std::string got = run(lib, q, d);
    state.SetLabel(q);
    if (got != expected) {
        state.SkipWithError(("answer differs from libxml2's: " + got + " vs " + expected).c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(run(lib, q, d));
}

void BM_namespace_axis(benchmark::State& state, int lib) {
    const size_t n = static_cast<size_t>(state.range(0));
    std::string text = "<r";
    for (size_t i = 0; i < n; i++) text += " xmlns:p" + std::to_string(i) + "='urn:" + std::to_string(i) + "'";
    text += "/>";
    documents d(text);
    const char* q = "count(/*/namespace::*)";
    time_checked_query(state, lib, q, d);
}
BENCHMARK_CAPTURE(BM_namespace_axis, quorvel, kQuorvel)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_namespace_axis, libxml2, kLibxml2)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// ---- Existence tests over a long run of siblings -----------------------------------------------------

// A dictionary of 13,109 entries, all children of its root (the shape of
// the real dictionary that showed whole-axis walks per node): predicates
// that ask only whether a sibling (or a following or preceding node) is
// there, beside libxml2 (answers checked equal first).
const std::string& dictionary() {
    static const std::string text = [] {
        std::string s = "<dictionary>\n";
        uint32_t r = 11;
        for (int i = 0; i < 13109; i++) {
            r = r * 1664525u + 1013904223u;
            s += "  <entry id=\"e" + std::to_string(i) + "\"><form>w" + std::to_string(r % 100000) + "</form>";
            if (i % 7 == 0) s += "<usage>rare</usage>";
            s += "<sense n=\"1\">meaning " + std::to_string(r >> 20) + "</sense></entry>\n";
        }
        return s + "</dictionary>\n";
    }();
    return text;
}

const char* const kExistenceQueries[] = {
    "count(//*[following-sibling::*])",
    "count(/dictionary/entry[preceding-sibling::entry/usage])",
    "count(//entry[not(following-sibling::entry)])",
    "count(//form[following::usage])",
};

void BM_xpath_existence(benchmark::State& state, int lib, int query) {
    static documents d(dictionary());
    const char* q = kExistenceQueries[query];
    time_checked_query(state, lib, q, d);
}
#define QUORVEL_EXISTENCE_ROW(i)                                                                              \
    BENCHMARK_CAPTURE(BM_xpath_existence, quorvel_e##i, kQuorvel, i)->Unit(benchmark::kMillisecond);        \
    BENCHMARK_CAPTURE(BM_xpath_existence, libxml2_e##i, kLibxml2, i)->Unit(benchmark::kMillisecond)
QUORVEL_EXISTENCE_ROW(0);
QUORVEL_EXISTENCE_ROW(1);
QUORVEL_EXISTENCE_ROW(2);
QUORVEL_EXISTENCE_ROW(3);

// ---- Queries over inputs of a chosen size ------------------------------------------------------------

// The documents of one sized input; one set is kept at a time (the largest
// take gigabytes across the three libraries), so the benchmarks of an
// input are registered together.
documents& sized_docs(bench::sized kind, size_t megabytes) {
    static std::unique_ptr<documents> held;
    static std::pair<bench::sized, size_t> held_key;
    if (!held || held_key != std::make_pair(kind, megabytes)) {
        held.reset();
        held = std::make_unique<documents>(bench::sized_input(kind, megabytes << 20));
        held_key = {kind, megabytes};
    }
    return *held;
}

struct sized_query {
    bench::sized kind;
    size_t megabytes;
    const char* text;
};

// The rows where peers led: paths through nested elements, contains()
// filters, the last item of a path and aggregates over paths.
const sized_query kSizedQueries[] = {
    {bench::sized::notes, 32, "count(//note[contains(., 'people')])"},
    {bench::sized::notes, 32, "string((//record)[last()]/@id)"},
    {bench::sized::notes, 32, "sum(//price)"},
    {bench::sized::notes, 32, "count(//record[@id='200000'])"},
    {bench::sized::nested, 3, "count(//b/item[1])"},
    {bench::sized::nested, 3, "count(//a/b/c)"},
    {bench::sized::nested, 3, "count(//*[contains(text()[1],'t1')])"},
    {bench::sized::notes, 32, "count(//record/@id)"},
    {bench::sized::notes, 32, "string(/records/record[last()]/@id)"},
    {bench::sized::notes, 32, "string((/records/record)[last()]/@id)"},
};

// Checks the answer against pugixml's (the engine twice, so that a second
// evaluation's caches are checked too); false with the benchmark skipped
// when they differ.
bool same_answer(benchmark::State& state, int lib, const char* q, documents& d) {
    std::string expected = run(kPugixml, q, d);
    std::string got = run(lib, q, d);
    if (got == expected) got = run(lib, q, d);
    state.SetLabel(q);
    if (got == expected) return true;
    state.SkipWithError(("answer differs from pugixml's: " + got + " vs " + expected).c_str());
    return false;
}

void BM_xpath_sized(benchmark::State& state, int lib, sized_query query) {
    documents& d = sized_docs(query.kind, query.megabytes);
    if (!same_answer(state, lib, query.text, d)) return;
    for (auto _ : state) benchmark::DoNotOptimize(run(lib, query.text, d));
}

// A query's first or second evaluation on a document: for the engine a
// freshly parsed one each time, on which the earlier evaluations ran
// untimed (what a first search leaves behind, and what a second one
// builds, is paid for here); the peers keep nothing between evaluations.
void BM_xpath_fresh(benchmark::State& state, int lib, sized_query query, int evaluation) {
    documents& d = sized_docs(query.kind, query.megabytes);
    if (!same_answer(state, lib, query.text, d)) return;
    const std::string& text = bench::sized_input(query.kind, query.megabytes << 20);
    for (auto _ : state) {
        if (lib != kQuorvel) {
            benchmark::DoNotOptimize(run(lib, query.text, d));
            continue;
        }
        state.PauseTiming();
        int status = 0;
        quorvel_document* fresh = quorvel_parse_string(text.data(), text.size(), &status);
        for (int i = 1; i < evaluation; i++) quorvel_xpath_result_free(quorvel_xpath_eval(fresh, nullptr, query.text));
        state.ResumeTiming();
        quorvel_xpath_result* r = quorvel_xpath_eval(fresh, nullptr, query.text);
        benchmark::DoNotOptimize(quorvel_xpath_result_number(r));
        state.PauseTiming();
        quorvel_xpath_result_free(r);
        quorvel_document_free(fresh);
        state.ResumeTiming();
    }
}

const char* const kLibraryNames[] = {"quorvel", "pugixml", "libxml2"};

// 110,000 records with a status each: a query's first search of a name on
// a document just parsed (parse untimed), which a one-off query pays in
// full. The engine gathers a name's element list on the second search; a
// first search walks the tree as it must anyway.
const std::string& status_records() {
    static const std::string text = [] {
        static const char* const kStatus[] = {"open", "closed", "pending", "closed", "open"};
        std::string s = "<records>\n";
        uint32_t r = 7;
        for (int i = 0; i < 110000; i++) {
            r = r * 1664525u + 1013904223u;
            s += "  <record id=\"" + std::to_string(i) + "\" status=\"" + kStatus[(r >> 8) % 5] + "\"><name>n" +
                 std::to_string(i) + "</name><value>" + std::to_string((r >> 4) % 100000) + "</value></record>\n";
        }
        return s + "</records>\n";
    }();
    return text;
}

constexpr const char* kStatusQuery = "count(//record[@status='closed'])";

// evaluation: 1 the first on a fresh document, 2 the second (after an
// untimed first); the peers keep nothing, each run is a first.
void BM_xpath_status_first(benchmark::State& state, int lib, int evaluation) {
    static documents d(status_records());
    std::string expected = run(kPugixml, kStatusQuery, d);
    state.SetLabel(kStatusQuery);
    const std::string& text = status_records();
    for (auto _ : state) {
        if (lib != kQuorvel) {
            benchmark::DoNotOptimize(run(lib, kStatusQuery, d));
            continue;
        }
        state.PauseTiming();
        quorvel_document* fresh = quorvel_parse_string(text.data(), text.size(), nullptr);
        for (int i = 1; i < evaluation; i++) quorvel_xpath_result_free(quorvel_xpath_eval(fresh, nullptr, kStatusQuery));
        state.ResumeTiming();
        quorvel_xpath_result* r = quorvel_xpath_eval(fresh, nullptr, kStatusQuery);
        double n = quorvel_xpath_result_number(r);
        state.PauseTiming();
        char buf[64];
        std::snprintf(buf, sizeof buf, "v:%.17g", n);
        if (buf != expected) state.SkipWithError("answer differs from pugixml's");
        quorvel_xpath_result_free(r);
        quorvel_document_free(fresh);
        state.ResumeTiming();
        if (state.error_occurred()) break;
    }
}
BENCHMARK_CAPTURE(BM_xpath_status_first, quorvel_first, kQuorvel, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_xpath_status_first, quorvel_second, kQuorvel, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_xpath_status_first, pugixml, kPugixml, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_xpath_status_first, libxml2, kLibxml2, 1)->Unit(benchmark::kMillisecond);

// BaseX on the same file: its own compile and evaluation time for the
// query (three runs in one process, averaged).
void BM_xpath_status_basex(benchmark::State& state) {
    std::string file = "/tmp/quorvel-bench-status.xml";
    bench_basex::write_file(file, status_records());
    static documents d(status_records());
    std::string expected = run(kPugixml, kStatusQuery, d).substr(2);
    state.SetLabel(kStatusQuery);
    for (auto _ : state) {
        bench_basex::timing t = bench_basex::run(file, kStatusQuery, 3);
        if (!t.ran() || t.answer != expected) {
            state.SkipWithError("basex is not installed, or its answer differs");
            break;
        }
        state.SetIterationTime(t.query_ms() / 1000);
    }
    std::remove(file.c_str());
    std::remove((file + ".xq").c_str());
}
BENCHMARK(BM_xpath_status_basex)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The notes rows again on a 75 MB document, for their first and second
// evaluations only: where the descendant walk and the index build are paid
// on a tree too large for any cache.
const sized_query kFreshLargeQueries[] = {
    {bench::sized::notes, 75, "count(//note[contains(., 'people')])"},
    {bench::sized::notes, 75, "string((//record)[last()]/@id)"},
    {bench::sized::notes, 75, "sum(//price)"},
    {bench::sized::notes, 75, "count(//record[@id='200000'])"},
};

// Registered at start-up: the rows above (repeated, first and second
// evaluations), then the growth of the deep-path and contains() queries at
// 1 and 10 MB, and at 100 MB when QUORVEL_BENCH_LARGE is set (generating
// and loading that takes a while).
int register_sized() {
    for (size_t q = 0; q < sizeof kSizedQueries / sizeof kSizedQueries[0]; q++) {
        const sized_query& query = kSizedQueries[q];
        for (int lib = 0; lib < 3; lib++) {
            std::string name = std::string("BM_xpath_sized/") + kLibraryNames[lib] + "/" +
                               std::to_string(query.megabytes) + "MB/q" + std::to_string(q);
            benchmark::RegisterBenchmark(name.c_str(), BM_xpath_sized, lib, query)->Unit(benchmark::kMillisecond);
        }
        // The first and second evaluations on a fresh document; the peers
        // keep nothing, so their first rows stand for their second too.
        for (int evaluation = 1; evaluation <= 2; evaluation++)
            for (int lib = 0; lib < (evaluation == 1 ? 3 : 1); lib++) {
                std::string name = std::string(evaluation == 1 ? "BM_xpath_first/" : "BM_xpath_second/") +
                                   kLibraryNames[lib] + "/" + std::to_string(query.megabytes) + "MB/q" + std::to_string(q);
                benchmark::RegisterBenchmark(name.c_str(), BM_xpath_fresh, lib, query, evaluation)
                    ->Unit(benchmark::kMillisecond);
            }
    }
    for (size_t q = 0; q < sizeof kFreshLargeQueries / sizeof kFreshLargeQueries[0]; q++)
        for (int evaluation = 1; evaluation <= 2; evaluation++)
            for (int lib = 0; lib < (evaluation == 1 ? 3 : 1); lib++) {
                std::string name = std::string(evaluation == 1 ? "BM_xpath_first/" : "BM_xpath_second/") +
                                   kLibraryNames[lib] + "/75MB/q" + std::to_string(q);
                benchmark::RegisterBenchmark(name.c_str(), BM_xpath_fresh, lib, kFreshLargeQueries[q], evaluation)
                    ->Unit(benchmark::kMillisecond);
            }
    std::vector<size_t> sizes{1, 10};
    if (std::getenv("QUORVEL_BENCH_LARGE")) sizes.push_back(100);
    const sized_query growth[] = {
        {bench::sized::nested, 0, "count(//b/item[1])"},
        {bench::sized::nested, 0, "count(//a/b/c)"},
        {bench::sized::nested, 0, "count(//*[contains(text()[1],'t1')])"},
        {bench::sized::notes, 0, "count(//note[contains(., 'people')])"},
    };
    for (bench::sized kind : {bench::sized::nested, bench::sized::notes})
        for (size_t mb : sizes)
            for (size_t q = 0; q < sizeof growth / sizeof growth[0]; q++) {
                if (growth[q].kind != kind) continue;
                sized_query query = growth[q];
                query.megabytes = mb;
                for (int lib = 0; lib < 3; lib++) {
                    std::string name = std::string("BM_xpath_growth/") + kLibraryNames[lib] + "/" + std::to_string(mb) +
                                       "MB/g" + std::to_string(q);
                    benchmark::RegisterBenchmark(name.c_str(), BM_xpath_sized, lib, query)
                        ->Unit(benchmark::kMillisecond);
                }
            }
    return 0;
}
const int sized_registered = register_sized();

}  // namespace
