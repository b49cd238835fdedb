// Schematron runs whose report is large: an instance of n items under one
// parent and a rule whose assert fails on every item, so that the run
// writes n failed-assert entries. The time per item should not grow with
// n (the counter items_per_second stays level from 20,000 to 100,000).
// Only the run is timed; schema and instance are made once per size.
#include <benchmark/benchmark.h>

#include <string>

#include "quorvel.h"

namespace {

const char kSchema[] =
    "<sch:schema xmlns:sch='http://purl.oclc.org/dsdl/schematron'>"
    "<sch:pattern><sch:rule context='item'>"
    "<sch:assert test='@id'>item without an id</sch:assert>"
    "</sch:rule></sch:pattern></sch:schema>";

std::string items(long n) {
    std::string out = "<doc>";
    for (long i = 0; i < n; i++) out += "<item n='" + std::to_string(i) + "'/>";
    return out + "</doc>";
}

void BM_SchematronFailingAsserts(benchmark::State& state) {
    const long n = state.range(0);
    const std::string text = items(n);
    quorvel_schematron* schema = quorvel_schematron_parse(kSchema, sizeof kSchema - 1, nullptr);
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    if (!schema || !doc) {
        state.SkipWithError("schema or instance did not load");
        quorvel_schematron_free(schema);
        quorvel_document_free(doc);
        return;
    }
    size_t entries = 0;
    for (auto _ : state) {
        quorvel_document* report = quorvel_schematron_validate(schema, doc);
        entries = 0;
        if (report)
            for (quorvel_element* e = quorvel_element_first_child_any(quorvel_document_root(report)); e;
                 e = quorvel_element_next_sibling_any(e))
                entries++;
        quorvel_document_free(report);
    }
    if (entries != static_cast<size_t>(n)) state.SkipWithError("the report lacks entries");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
    quorvel_document_free(doc);
    quorvel_schematron_free(schema);
}

}  // namespace

BENCHMARK(BM_SchematronFailingAsserts)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
