// Namespace declarations that the internal subset defaults on an element
// type (<!ATTLIST c xmlns:pN CDATA 'urn:N' ...>), each element of the type
// taking every one of them, beside libxml2 applying the same defaults
// (XML_PARSE_DTDATTR): declarations x elements of 100 x 100, 300 x 300 and
// 1,000 x 1,000. Before timing, both trees must give the last element the
// last declaration.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>

#include "quorvel.h"

namespace {

std::string defaulted_document(int declarations, int elements) {
    std::string text = "<!DOCTYPE r [<!ATTLIST c";
    for (int i = 0; i < declarations; i++)
        text += " xmlns:p" + std::to_string(i) + " CDATA 'urn:" + std::to_string(i) + "'";
    text += ">]><r>";
    for (int i = 0; i < elements; i++) text += "<c/>";
    return text + "</r>";
}

// Parses text once per iteration with libxml2 (defaults applied) or this
// library (flags), after checking that the tree read gives the root's last
// child element prefix bound to uri; the case is skipped when it does not.
void defaults_case(benchmark::State& state, const std::string& text, const std::string& prefix,
                   const std::string& uri, bool libxml2, int flags) {
    const int size = static_cast<int>(text.size());
    if (libxml2) {
        xmlDoc* doc = xmlReadMemory(text.data(), size, nullptr, nullptr, XML_PARSE_DTDATTR);
        xmlNode* last = doc ? xmlGetLastChild(xmlDocGetRootElement(doc)) : nullptr;
        xmlNs* ns = last ? xmlSearchNs(doc, last, reinterpret_cast<const xmlChar*>(prefix.c_str())) : nullptr;
        const bool bound = ns && uri == reinterpret_cast<const char*>(ns->href);
        xmlFreeDoc(doc);
        if (!bound) {
            state.SkipWithError("libxml2 did not bind the last prefix");
            return;
        }
        for (auto _ : state) {
            xmlDoc* d = xmlReadMemory(text.data(), size, nullptr, nullptr, XML_PARSE_DTDATTR);
            benchmark::DoNotOptimize(d);
            xmlFreeDoc(d);
        }
    } else {
        auto parse = [&] {
            return flags ? quorvel_parse_string_flags(text.data(), text.size(), flags, nullptr)
                         : quorvel_parse_string(text.data(), text.size(), nullptr);
        };
        quorvel_document* doc = parse();
        quorvel_element* last = doc ? quorvel_element_last_child_any(quorvel_document_root(doc)) : nullptr;
        const char* bound = last ? quorvel_element_namespace_for_prefix(last, prefix.c_str()) : nullptr;
        const bool ok = bound && uri == bound;
        quorvel_document_free(doc);
        if (!ok) {
            state.SkipWithError("quorvel did not bind the last prefix");
            return;
        }
        for (auto _ : state) {
            quorvel_document* d = parse();
            benchmark::DoNotOptimize(d);
            quorvel_document_free(d);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_dtd_namespace_defaults(benchmark::State& state, bool libxml2) {
    const int n = static_cast<int>(state.range(0));
    defaults_case(state, defaulted_document(n, n), "p" + std::to_string(n - 1), "urn:" + std::to_string(n - 1),
                  libxml2, 0);
}
BENCHMARK_CAPTURE(BM_dtd_namespace_defaults, quorvel, false)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_dtd_namespace_defaults, libxml2, true)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Namespace declarations the internal subset defaults on one element type,
// read with the DTD's defaults applied (QUORVEL_PARSE_DTD_DEFAULTS), beside
// the same declarations written on each element and libxml2 applying the
// defaults (XML_PARSE_DTDATTR): declarations 500, 1,000 and 2,000 on 20
// elements. The defaulted form should grow with the declarations, as the
// written one does, not with their square or cube.
enum class ns_form { defaulted, written, libxml2 };

std::string ns_document(int declarations, bool defaulted) {
    std::string decls;
    for (int i = 0; i < declarations; i++) {
        const std::string n = std::to_string(i);
        decls += defaulted ? " xmlns:p" + n + " CDATA \"urn:" + n + "\"" : " xmlns:p" + n + "=\"urn:" + n + "\"";
    }
    std::string text = defaulted ? "<!DOCTYPE r [<!ATTLIST e" + decls + ">]><r>" : "<r>";
    for (int i = 0; i < 20; i++) text += defaulted ? "<e/>" : "<e" + decls + "/>";
    return text + "</r>";
}

void BM_dtd_namespace_defaults_applied(benchmark::State& state, ns_form form) {
    const int n = static_cast<int>(state.range(0));
    defaults_case(state, ns_document(n, form != ns_form::written), "p" + std::to_string(n - 1),
                  "urn:" + std::to_string(n - 1), form == ns_form::libxml2, QUORVEL_PARSE_DTD_DEFAULTS);
}
BENCHMARK_CAPTURE(BM_dtd_namespace_defaults_applied, quorvel_defaulted, ns_form::defaulted)
    ->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_dtd_namespace_defaults_applied, quorvel_written, ns_form::written)
    ->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_dtd_namespace_defaults_applied, libxml2_defaulted, ns_form::libxml2)
    ->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
