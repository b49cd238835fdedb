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
// Text only: qualifies for direct output; with standalone="no" (which
// direct text cannot carry) the same templates run in tree mode.
#define QUORVEL_RECORDS_TEXT_TEMPLATES                                                             \
    "<xsl:template match='/'><xsl:apply-templates select='records/record'/></xsl:template>"      \
    "<xsl:template match='record'><xsl:value-of select='@id'/><xsl:text>,</xsl:text>"            \
    "<xsl:value-of select='name'/><xsl:text>,</xsl:text><xsl:value-of select='value'/>"          \
    "<xsl:text>&#10;</xsl:text></xsl:template></xsl:stylesheet>"
#define QUORVEL_STYLESHEET_1_0 "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
const char kRecordsText[] = QUORVEL_STYLESHEET_1_0 QUORVEL_RECORDS_TEXT_TEMPLATES;
const char kRecordsTextTree[] = QUORVEL_STYLESHEET_1_0 "<xsl:output standalone='no'/>" QUORVEL_RECORDS_TEXT_TEMPLATES;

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

// What is timed: the transform alone (a result tree), or the transform
// with its serialization to text.
enum class output { tree, text };

// One run of this library; the result as text. In tree mode the tree is
// serialized outside the timed part.
struct quorvel_run {
    quorvel_document* tree = nullptr;
    char* text = nullptr;
    quorvel_run(quorvel_xslt* x, output mode) {
        if (mode == output::tree) tree = quorvel_xslt_apply(x, docs().quorvel);
        else text = quorvel_xslt_apply_string(x, docs().quorvel);
    }
    ~quorvel_run() {
        quorvel_document_free(tree);
        quorvel_free_string(text);
    }
    bool ok() const { return tree || text; }
    std::string str() const {
        if (text) return text;
        char* t = tree ? quorvel_document_serialize(tree, nullptr) : nullptr;
        std::string s = t ? t : "(failed)";
        quorvel_free_string(t);
        return s;
    }
};

// One run of libxslt, likewise: the tree alone, or the tree saved as text
// with the stylesheet's output settings.
struct libxslt_run {
    xmlDoc* tree = nullptr;
    xmlChar* text = nullptr;
    int length = 0;
    libxslt_run(xsltStylesheet* style, output mode) {
        tree = xsltApplyStylesheet(style, docs().libxml2, nullptr);
        if (mode == output::text && tree && xsltSaveResultToString(&text, &length, tree, style) != 0) text = nullptr;
    }
    ~libxslt_run() {
        xmlFree(text);
        xmlFreeDoc(tree);
    }
    std::string str(output mode) const {
        if (mode == output::text) return text ? std::string(reinterpret_cast<const char*>(text), length) : "(failed)";
        xmlChar* t = nullptr;
        int n = 0;
        if (tree) xmlDocDumpMemory(tree, &t, &n);
        std::string s = t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(n)) : "(failed)";
        xmlFree(t);
        return s;
    }
};

xsltStylesheet* libxslt_compile(const char* stylesheet) {
    xmlDoc* style_doc = xmlReadMemory(stylesheet, static_cast<int>(std::strlen(stylesheet)), nullptr, nullptr, 0);
    return style_doc ? xsltParseStylesheetDoc(style_doc) : nullptr;
}

// The two libraries' outputs, up to the XML declaration and line breaks at
// the ends (HTML text differs in its meta element and DOCTYPE: libxslt
// writes the HTML 4.0 ones, this library the charset meta).
bool same_output(const char* ours, const char* theirs, output mode) {
    quorvel_xslt* x = quorvel_xslt_parse(ours, std::strlen(ours));
    std::string a = "(failed)";
    if (x) a = quorvel_run(x, mode).str();
    quorvel_xslt_free(x);
    xsltStylesheet* style = libxslt_compile(theirs);
    std::string b = style ? libxslt_run(style, mode).str(mode) : "(failed)";
    if (style) xsltFreeStylesheet(style);
    return without_declaration(a) == without_declaration(b);
}

void set_bytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bench::get_input(bench::shape::records).text.size()));
}

// Times this library's transform; the output is compared with libxslt's
// first (a tree that differs skips the benchmark, text that differs is
// shown as a counter).
void time_quorvel(benchmark::State& state, const char* ours, const char* theirs, output mode) {
    bool same = same_output(ours, theirs, mode);
    if (mode == output::tree && !same) {
        state.SkipWithError("results differ from libxslt's");
        return;
    }
    if (mode == output::text) state.counters["same_text_as_libxslt"] = same ? 1 : 0;
    quorvel_xslt* x = quorvel_xslt_parse(ours, std::strlen(ours));
    if (!x || !docs().quorvel) {
        state.SkipWithError("stylesheet or source did not load");
        quorvel_xslt_free(x);
        return;
    }
    for (auto _ : state) {
        auto* run = new quorvel_run(x, mode);
        state.PauseTiming();
        bool ok = run->ok();
        if (!ok) state.SkipWithError(quorvel_last_error());
        delete run;
        state.ResumeTiming();
        if (!ok) break;
    }
    set_bytes(state);
    quorvel_xslt_free(x);
}

void time_libxslt(benchmark::State& state, const char* stylesheet, output mode) {
    xsltStylesheet* style = libxslt_compile(stylesheet);
    if (!style) {
        state.SkipWithError("libxslt did not compile the stylesheet");
        return;
    }
    for (auto _ : state) {
        auto* run = new libxslt_run(style, mode);
        state.PauseTiming();
        delete run;
        state.ResumeTiming();
    }
    set_bytes(state);
    xsltFreeStylesheet(style);
}

void BM_xslt_identity_quorvel(benchmark::State& state) {
    time_quorvel(state, kIdentityQuorvel, kIdentityLibxslt, output::tree);
}
void BM_xslt_identity_libxslt(benchmark::State& state) { time_libxslt(state, kIdentityLibxslt, output::tree); }
void BM_xslt_table_quorvel(benchmark::State& state) { time_quorvel(state, kTable, kTable, output::tree); }
void BM_xslt_table_libxslt(benchmark::State& state) { time_libxslt(state, kTable, output::tree); }
void BM_xslt_flow_quorvel(benchmark::State& state) { time_quorvel(state, kFlow, kFlow, output::tree); }
void BM_xslt_flow_libxslt(benchmark::State& state) { time_libxslt(state, kFlow, output::tree); }
void BM_xslt_identity_string_quorvel(benchmark::State& state) {
    time_quorvel(state, kIdentityQuorvel, kIdentityLibxslt, output::text);
}
void BM_xslt_identity_string_libxslt(benchmark::State& state) { time_libxslt(state, kIdentityLibxslt, output::text); }
void BM_xslt_table_string_quorvel(benchmark::State& state) { time_quorvel(state, kTable, kTable, output::text); }
void BM_xslt_table_string_libxslt(benchmark::State& state) { time_libxslt(state, kTable, output::text); }
void BM_xslt_text_string_direct_quorvel(benchmark::State& state) {
    time_quorvel(state, kRecordsText, kRecordsText, output::text);
}
void BM_xslt_text_string_tree_quorvel(benchmark::State& state) {
    time_quorvel(state, kRecordsTextTree, kRecordsTextTree, output::text);
}
void BM_xslt_text_string_libxslt(benchmark::State& state) { time_libxslt(state, kRecordsText, output::text); }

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
