// XSLT over the records shape beside libxslt (xsltApplyStylesheet): an
// identity transform, a template-heavy one that turns the records into
// an HTML table (selection by name, by attribute predicate and by step
// pattern, value-of, attribute value templates) and one of control flow
// (for-each, variable, choose, if). Both libraries transform
// the same parsed bytes; only the transform is timed (parsing and freeing
// the result are not), and the serialized results are compared first.
// The *_string benchmarks time transform and serialization together
// (quorvel_xslt_apply_string beside xsltApplyStylesheet with
// xsltSaveResultToString): the two tree-mode transforms above, and a
// text-only one that runs in direct mode (text written while it runs, no
// tree) and, with standalone="no" (which direct text cannot carry), in
// tree mode.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstring>
#include <string>

#include "inputs.h"
#include "quorvel.h"

namespace {

// The identity transform in each library's natural form: the built-in
// shallow copy of an XSLT 3.0 mode here, the classic copy template there.
const char kIdentityQuorvel[] =
    "<xsl:stylesheet version='3.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
    "<xsl:mode on-no-match='shallow-copy'/></xsl:stylesheet>";
const char kIdentityLibxslt[] =
    "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
    "<xsl:template match='@*|node()'><xsl:copy><xsl:apply-templates select='@*|node()'/></xsl:copy>"
    "</xsl:template></xsl:stylesheet>";

const char kTable[] =
    "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
    "<xsl:template match='/'><html><body><table><xsl:apply-templates select='records/record'/></table>"
    "</body></html></xsl:template>"
    "<xsl:template match='record'><tr id='r{@id}'><td><xsl:value-of select='@id'/></td>"
    "<td><xsl:value-of select='name'/></td><xsl:apply-templates select='value'/>"
    "<xsl:apply-templates select='@kind'/><xsl:apply-templates select='tags'/></tr></xsl:template>"
    "<xsl:template match='value'><td class='v'><xsl:value-of select='.'/></td></xsl:template>"
    "<xsl:template match=\"record[@kind='alpha']/value\" priority='2'><td class='alpha'>"
    "<xsl:value-of select='.'/></td></xsl:template>"
    "<xsl:template match='@kind'><td><xsl:value-of select='.'/></td></xsl:template>"
    "<xsl:template match='tags'><td title='{../@score}'><xsl:apply-templates/></td></xsl:template>"
    "</xsl:stylesheet>";

// Control flow over every record: for-each, a variable, choose and if.
const char kFlow[] =
    "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
    "<xsl:template match='/'><out><xsl:for-each select='records/record'>"
    "<xsl:variable name='s' select='@score'/><r id='{@id}'><xsl:choose>"
    "<xsl:when test='$s &lt; 25000'>low</xsl:when><xsl:when test='$s &lt; 75000'>mid</xsl:when>"
    "<xsl:otherwise>high</xsl:otherwise></xsl:choose>"
    "<xsl:if test=\"@kind = 'alpha'\"><a/></xsl:if><xsl:value-of select='name'/></r>"
    "</xsl:for-each></out></xsl:template></xsl:stylesheet>";
// Text only: qualifies for direct output.
const char kRecordsText[] =
    "<xsl:template match='/'><xsl:apply-templates select='records/record'/></xsl:template>"
    "<xsl:template match='record'><xsl:value-of select='@id'/><xsl:text>,</xsl:text>"
    "<xsl:value-of select='name'/><xsl:text>,</xsl:text><xsl:value-of select='value'/>"
    "<xsl:text>&#10;</xsl:text></xsl:template></xsl:stylesheet>";
const char kRecordsTextTree[] =
    "<xsl:output standalone='no'/>"
    "<xsl:template match='/'><xsl:apply-templates select='records/record'/></xsl:template>"
    "<xsl:template match='record'><xsl:value-of select='@id'/><xsl:text>,</xsl:text>"
    "<xsl:value-of select='name'/><xsl:text>,</xsl:text><xsl:value-of select='value'/>"
    "<xsl:text>&#10;</xsl:text></xsl:template></xsl:stylesheet>";

struct sources {
    quorvel_document* quorvel = nullptr;
    xmlDoc* libxml2 = nullptr;
    sources() {
        const bench::input& in = bench::get_input(bench::shape::records);
        quorvel = quorvel_parse_string(in.text.data(), in.text.size(), nullptr);
        libxml2 = xmlReadMemory(in.text.data(), static_cast<int>(in.text.size()), nullptr, nullptr, 0);
    }
};

sources& docs() {
    static sources s;
    return s;
}

std::string without_declaration(std::string s) {
    if (s.rfind("<?xml", 0) == 0) s.erase(0, s.find("?>") + 2);
    while (!s.empty() && (s[0] == '\n')) s.erase(0, 1);
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

std::string quorvel_text(quorvel_document* doc) {
    char* t = quorvel_document_serialize(doc, nullptr);
    std::string s = t ? t : "";
    quorvel_free_string(t);
    return without_declaration(s);
}

std::string libxml2_text(xmlDoc* doc) {
    xmlChar* t = nullptr;
    int n = 0;
    xmlDocDumpMemory(doc, &t, &n);
    std::string s(reinterpret_cast<const char*>(t), static_cast<size_t>(n));
    xmlFree(t);
    return without_declaration(s);
}

void bench_quorvel(benchmark::State& state, const char* stylesheet) {
    quorvel_xslt* x = quorvel_xslt_parse(stylesheet, std::strlen(stylesheet));
    quorvel_document* src = docs().quorvel;
    if (!x || !src) {
        state.SkipWithError("stylesheet or source did not load");
        quorvel_xslt_free(x);
        return;
    }
    for (auto _ : state) {
        quorvel_document* out = quorvel_xslt_apply(x, src);
        state.PauseTiming();
        if (!out) state.SkipWithError(quorvel_last_error());
        quorvel_document_free(out);
        state.ResumeTiming();
        if (!out) break;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bench::get_input(bench::shape::records).text.size()));
    quorvel_xslt_free(x);
}

void bench_libxslt(benchmark::State& state, const char* stylesheet) {
    xmlDoc* style_doc = xmlReadMemory(stylesheet, static_cast<int>(std::strlen(stylesheet)), nullptr, nullptr, 0);
    xsltStylesheet* style = style_doc ? xsltParseStylesheetDoc(style_doc) : nullptr;
    if (!style) {
        state.SkipWithError("libxslt did not compile the stylesheet");
        return;
    }
    for (auto _ : state) {
        xmlDoc* out = xsltApplyStylesheet(style, docs().libxml2, nullptr);
        state.PauseTiming();
        xmlFreeDoc(out);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bench::get_input(bench::shape::records).text.size()));
    xsltFreeStylesheet(style);
}

// The two libraries' results, serialized, must be the same text.
bool same_results(const char* ours, const char* theirs) {
    quorvel_xslt* x = quorvel_xslt_parse(ours, std::strlen(ours));
    quorvel_document* out = x ? quorvel_xslt_apply(x, docs().quorvel) : nullptr;
    std::string a = out ? quorvel_text(out) : "(failed)";
    quorvel_document_free(out);
    quorvel_xslt_free(x);
    xmlDoc* style_doc = xmlReadMemory(theirs, static_cast<int>(std::strlen(theirs)), nullptr, nullptr, 0);
    xsltStylesheet* style = style_doc ? xsltParseStylesheetDoc(style_doc) : nullptr;
    xmlDoc* result = style ? xsltApplyStylesheet(style, docs().libxml2, nullptr) : nullptr;
    std::string b = result ? libxml2_text(result) : "(failed)";
    xmlFreeDoc(result);
    if (style) xsltFreeStylesheet(style);
    return a == b;
}

std::string quorvel_string(const char* stylesheet) {
    quorvel_xslt* x = quorvel_xslt_parse(stylesheet, std::strlen(stylesheet));
    char* text = x ? quorvel_xslt_apply_string(x, docs().quorvel) : nullptr;
    std::string s = text ? text : "(failed)";
    quorvel_free_string(text);
    quorvel_xslt_free(x);
    return s;
}

std::string libxslt_string(const char* stylesheet) {
    xmlDoc* style_doc = xmlReadMemory(stylesheet, static_cast<int>(std::strlen(stylesheet)), nullptr, nullptr, 0);
    xsltStylesheet* style = style_doc ? xsltParseStylesheetDoc(style_doc) : nullptr;
    xmlDoc* result = style ? xsltApplyStylesheet(style, docs().libxml2, nullptr) : nullptr;
    xmlChar* text = nullptr;
    int n = 0;
    std::string s = "(failed)";
    if (result && xsltSaveResultToString(&text, &n, result, style) == 0)
        s = text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(n)) : "";
    xmlFree(text);
    xmlFreeDoc(result);
    if (style) xsltFreeStylesheet(style);
    return s;
}

void bench_quorvel_string(benchmark::State& state, const char* ours, const char* theirs) {
    // Whether the text is libxslt's, up to the declaration and line breaks
    // at the ends (HTML output differs in its meta element and DOCTYPE:
    // libxslt writes the HTML 4.0 ones, this library the charset meta).
    bool same = without_declaration(quorvel_string(ours)) == without_declaration(libxslt_string(theirs));
    state.counters["same_text_as_libxslt"] = same ? 1 : 0;
    quorvel_xslt* x = quorvel_xslt_parse(ours, std::strlen(ours));
    quorvel_document* src = docs().quorvel;
    if (!x || !src) {
        state.SkipWithError("stylesheet or source did not load");
        quorvel_xslt_free(x);
        return;
    }
    for (auto _ : state) {
        char* text = quorvel_xslt_apply_string(x, src);
        state.PauseTiming();
        if (!text) state.SkipWithError(quorvel_last_error());
        quorvel_free_string(text);
        state.ResumeTiming();
        if (!text) break;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bench::get_input(bench::shape::records).text.size()));
    quorvel_xslt_free(x);
}

void bench_libxslt_string(benchmark::State& state, const char* stylesheet) {
    xmlDoc* style_doc = xmlReadMemory(stylesheet, static_cast<int>(std::strlen(stylesheet)), nullptr, nullptr, 0);
    xsltStylesheet* style = style_doc ? xsltParseStylesheetDoc(style_doc) : nullptr;
    if (!style) {
        state.SkipWithError("libxslt did not compile the stylesheet");
        return;
    }
    for (auto _ : state) {
        xmlDoc* out = xsltApplyStylesheet(style, docs().libxml2, nullptr);
        xmlChar* text = nullptr;
        int n = 0;
        xsltSaveResultToString(&text, &n, out, style);
        state.PauseTiming();
        xmlFree(text);
        xmlFreeDoc(out);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bench::get_input(bench::shape::records).text.size()));
    xsltFreeStylesheet(style);
}

void BM_xslt_identity_quorvel(benchmark::State& state) {
    if (!same_results(kIdentityQuorvel, kIdentityLibxslt)) state.SkipWithError("results differ from libxslt's");
    else bench_quorvel(state, kIdentityQuorvel);
}
void BM_xslt_identity_libxslt(benchmark::State& state) { bench_libxslt(state, kIdentityLibxslt); }
void BM_xslt_table_quorvel(benchmark::State& state) {
    if (!same_results(kTable, kTable)) state.SkipWithError("results differ from libxslt's");
    else bench_quorvel(state, kTable);
}
void BM_xslt_table_libxslt(benchmark::State& state) { bench_libxslt(state, kTable); }

void BM_xslt_flow_quorvel(benchmark::State& state) {
    if (!same_results(kFlow, kFlow)) state.SkipWithError("results differ from libxslt's");
    else bench_quorvel(state, kFlow);
}
void BM_xslt_flow_libxslt(benchmark::State& state) { bench_libxslt(state, kFlow); }
void BM_xslt_identity_string_quorvel(benchmark::State& state) {
    bench_quorvel_string(state, kIdentityQuorvel, kIdentityLibxslt);
}
void BM_xslt_identity_string_libxslt(benchmark::State& state) { bench_libxslt_string(state, kIdentityLibxslt); }
void BM_xslt_table_string_quorvel(benchmark::State& state) { bench_quorvel_string(state, kTable, kTable); }
void BM_xslt_table_string_libxslt(benchmark::State& state) { bench_libxslt_string(state, kTable); }
void BM_xslt_text_string_direct_quorvel(benchmark::State& state) {
    bench_quorvel_string(state, kRecordsText, kRecordsText);
}
void BM_xslt_text_string_tree_quorvel(benchmark::State& state) {
    bench_quorvel_string(state, kRecordsTextTree, kRecordsTextTree);
}
void BM_xslt_text_string_libxslt(benchmark::State& state) { bench_libxslt_string(state, kRecordsText); }

BENCHMARK(BM_xslt_identity_quorvel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_xslt_identity_libxslt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_xslt_table_quorvel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_xslt_table_libxslt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_xslt_flow_quorvel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_xslt_flow_libxslt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_xslt_identity_string_quorvel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_xslt_identity_string_libxslt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_xslt_table_string_quorvel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_xslt_table_string_libxslt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_xslt_text_string_direct_quorvel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_xslt_text_string_tree_quorvel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_xslt_text_string_libxslt)->Unit(benchmark::kMillisecond);

}  // namespace
