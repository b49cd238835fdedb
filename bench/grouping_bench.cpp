// Grouping over a flat list of records: Muenchian grouping (key() and
// generate-id(), the XSLT 1.0 idiom) in both libraries beside libxslt, and
// xsl:for-each-group here. Records carry one of 500 city values; sizes run
// from 10,000 to 1,000,000 records so that growth shows. Only the transform
// is timed; the grouped results are compared with libxslt's first.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>

#include <cstring>
#include <map>
#include <string>

#include "quorvel.h"

namespace {

// The records cycle through this many city values, so each grouped result holds at most this many
// g elements.
constexpr int kCities = 500;

// The key indexes every r by city; the root template keeps only the r that is first among its
// city's key nodes, found by comparing generate-id values, and each kept r emits one g with its
// city's record count.
const char kMuenchian[] =
    "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
    "<xsl:key name='k' match='r' use='@city'/>"
    "<xsl:template match='/'><out><xsl:apply-templates "
    "select='rs/r[generate-id() = generate-id(key(\"k\", @city)[1])]'/></out></xsl:template>"
    "<xsl:template match='r'><g city='{@city}' n='{count(key(\"k\", @city))}'/></xsl:template>"
    "</xsl:stylesheet>";

// Emits the same g elements, one per city with its count, in order of each city's first record, so
// time_quorvel can check it against libxslt's kMuenchian output.
const char kForEachGroup[] =
    "<xsl:stylesheet version='2.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
    "<xsl:template match='/'><out><xsl:for-each-group select='rs/r' group-by='@city'>"
    "<g city='{current-grouping-key()}' n='{count(current-group())}'/></xsl:for-each-group></out>"
    "</xsl:template></xsl:stylesheet>";

// Record i gets city c((i * 7919) % 500): id 0 is c0 and id 1 is c419. 7919 shares no factor with
// 500, so every 500 consecutive ids cover each city once; 10,000 records give 500 groups of 20.
std::string records(int64_t n) {
    std::string s = "<rs>";
    s.reserve(static_cast<size_t>(n) * 40);
    for (int64_t i = 0; i < n; i++) {
        s += "<r id='" + std::to_string(i) + "' city='c" + std::to_string((i * 7919) % kCities) + "'>v</r>";
    }
    s += "</rs>";
    return s;
}

struct source_set {
    std::string text;
    quorvel_document* quorvel = nullptr;
    xmlDoc* libxml2 = nullptr;
};

// Each size's text and both parsed trees are built on first use and kept in the static map for the
// process, so all benchmarks at a size share them. A set counts as built once quorvel is non-null,
// so a failed quorvel parse is tried again on the next call.
source_set& source(int64_t n) {
    static std::map<int64_t, source_set> cache;
    source_set& s = cache[n];
    if (!s.quorvel) {
        s.text = records(n);
        s.quorvel = quorvel_parse_string(s.text.data(), s.text.size(), nullptr);
        s.libxml2 = xmlReadMemory(s.text.data(), static_cast<int>(s.text.size()), nullptr, nullptr, 0);
    }
    return s;
}

// Removes a leading XML declaration and surrounding newlines, so both libraries' serializations
// compare as plain strings.
std::string strip(std::string s) {
    if (s.rfind("<?xml", 0) == 0) s.erase(0, s.find("?>") + 2);
    while (!s.empty() && s[0] == '\n') s.erase(0, 1);
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

std::string run_quorvel(const char* stylesheet, quorvel_document* doc) {
    quorvel_xslt* x = quorvel_xslt_parse(stylesheet, std::strlen(stylesheet));
    quorvel_document* out = x ? quorvel_xslt_apply(x, doc) : nullptr;
    char* t = out ? quorvel_document_serialize(out, nullptr) : nullptr;
    // On any failure the result starts with "(failed: " and carries quorvel's last error, which
    // differs from libxslt's output, so time_quorvel skips.
    std::string s = t ? strip(t) : std::string("(failed: ") + (quorvel_last_error() ? quorvel_last_error() : "") + ")";
    quorvel_free_string(t);
    quorvel_document_free(out);
    quorvel_xslt_free(x);
    return s;
}

std::string run_libxslt(const char* stylesheet, xmlDoc* doc) {
    xmlDoc* style_doc = xmlReadMemory(stylesheet, static_cast<int>(std::strlen(stylesheet)), nullptr, nullptr, 0);
    // Once xsltParseStylesheetDoc succeeds, the stylesheet owns style_doc, and xsltFreeStylesheet
    // frees both.
    xsltStylesheet* style = style_doc ? xsltParseStylesheetDoc(style_doc) : nullptr;
    xmlDoc* out = style ? xsltApplyStylesheet(style, doc, nullptr) : nullptr;
    xmlChar* t = nullptr;
    int n = 0;
    if (out) xmlDocDumpMemory(out, &t, &n);
    std::string s = t ? strip(std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(n))) : "(failed)";
    xmlFree(t);
    xmlFreeDoc(out);
    if (style) xsltFreeStylesheet(style);
    return s;
}

void time_quorvel(benchmark::State& state, const char* stylesheet) {
    source_set& s = source(state.range(0));
    // The untimed check always compares against libxslt running the Muenchian stylesheet,
    // whichever stylesheet is timed. After it, only quorvel_xslt_apply is timed, and freeing each
    // result is paused out.
    if (run_quorvel(stylesheet, s.quorvel) != run_libxslt(kMuenchian, s.libxml2)) {
        state.SkipWithError("results differ from libxslt's");
        return;
    }
    quorvel_xslt* x = quorvel_xslt_parse(stylesheet, std::strlen(stylesheet));
    for (auto _ : state) {
        quorvel_document* out = quorvel_xslt_apply(x, s.quorvel);
        state.PauseTiming();
        quorvel_document_free(out);
        state.ResumeTiming();
    }
    // Items are input records, so per-item rates compare across the three sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    quorvel_xslt_free(x);
}

void BM_group_muenchian_quorvel(benchmark::State& state) { time_quorvel(state, kMuenchian); }
void BM_group_for_each_group_quorvel(benchmark::State& state) { time_quorvel(state, kForEachGroup); }

void BM_group_muenchian_libxslt(benchmark::State& state) {
    source_set& s = source(state.range(0));
    xmlDoc* style_doc = xmlReadMemory(kMuenchian, static_cast<int>(std::strlen(kMuenchian)), nullptr, nullptr, 0);
    xsltStylesheet* style = xsltParseStylesheetDoc(style_doc);
    for (auto _ : state) {
        xmlDoc* out = xsltApplyStylesheet(style, s.libxml2, nullptr);
        state.PauseTiming();
        xmlFreeDoc(out);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    xsltFreeStylesheet(style);
}

}  // namespace

BENCHMARK(BM_group_muenchian_quorvel)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_group_muenchian_libxslt)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_group_for_each_group_quorvel)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
