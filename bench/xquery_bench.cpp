// XQuery grouping and ordering over a records file of about 10 MB, beside
// the same work written by hand against the document API (a hash map of
// counts, one sort): the floor a FLWOR with group by or order by can reach.
// Every answer is checked against the hand loop's before anything is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "quorvel.h"

namespace {

// 60,000 records of about 170 bytes: 50 kinds, scores with repeats.
const std::string& records_text() {
    static const std::string text = [] {
        std::string s = "<records>\n";
        uint64_t seed = 12345;
        auto next = [&seed](uint64_t bound) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            return (seed >> 33) % bound;
        };
        for (size_t i = 0; i < 60000; i++) {
            s += "  <record id=\"" + std::to_string(i) + "\" kind=\"k" + std::to_string(next(50)) + "\" score=\"" +
                 std::to_string(next(100000)) + "\">\n    <name>Name " + std::to_string(i) +
                 "</name>\n    <value unit=\"ms\">" + std::to_string(next(1000000)) +
                 "</value>\n    <tags>alpha beta gamma</tags>\n  </record>\n";
        }
        return s + "</records>\n";
    }();
    return text;
}

quorvel_document* records_document() {
    const std::string& text = records_text();
    int status = 0;
    return quorvel_parse_string(text.data(), text.size(), &status);
}

// The result's items as one space-separated string.
std::string result_text(quorvel_xpath_result* r) {
    std::string out;
    for (size_t i = 0, n = quorvel_xpath_result_count(r); i < n; i++) {
        const char* v = quorvel_xpath_result_node_value(r, i);
        out += (i ? " " : "") + std::string(v ? v : "");
    }
    return out;
}

std::string attribute(quorvel_element* e, const char* name) {
    const char* v = quorvel_element_attribute(e, name);
    return v ? v : "";
}

template <typename Visit>
void each_record(quorvel_document* doc, Visit&& visit) {
    for (quorvel_element* e = quorvel_element_first_child(quorvel_document_root(doc), nullptr); e;
         e = quorvel_element_next_sibling(e, nullptr))
        visit(e);
}

// Kinds with their counts, kinds in code point order.
std::string group_by_hand(quorvel_document* doc) {
    std::unordered_map<std::string, size_t> counts;
    each_record(doc, [&](quorvel_element* e) { counts[attribute(e, "kind")]++; });
    std::vector<std::pair<std::string, size_t>> sorted(counts.begin(), counts.end());
    std::sort(sorted.begin(), sorted.end());
    std::string out;
    for (const auto& [kind, n] : sorted) out += (out.empty() ? "" : " ") + kind + ":" + std::to_string(n);
    return out;
}

// Ids of the records by rising score, ties in document order.
std::string order_by_hand(quorvel_document* doc) {
    std::vector<std::pair<double, std::string>> rows;
    each_record(doc, [&](quorvel_element* e) { rows.emplace_back(std::atof(attribute(e, "score").c_str()), attribute(e, "id")); });
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& row : rows) out += (out.empty() ? "" : " ") + row.second;
    return out;
}

constexpr const char* kGroupBy =
    "for $r in /records/record group by $k := string($r/@kind) order by $k return $k || ':' || count($r)";
constexpr const char* kOrderBy = "for $r in /records/record order by number($r/@score) return string($r/@id)";

void run_query(benchmark::State& state, const char* query, std::string (*by_hand)(quorvel_document*)) {
    quorvel_document* doc = records_document();
    quorvel_xquery* q = quorvel_xquery_parse(query, std::strlen(query));
    quorvel_xpath_result* first = q ? quorvel_xquery_eval(q, doc, nullptr) : nullptr;
    if (!first || result_text(first) != by_hand(doc)) state.SkipWithError("answer differs from the hand loop");
    quorvel_xpath_result_free(first);
    for (auto _ : state) {
        if (!state.error_occurred()) {
            quorvel_xpath_result* r = quorvel_xquery_eval(q, doc, nullptr);
            benchmark::DoNotOptimize(r);
            quorvel_xpath_result_free(r);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * records_text().size()));
    quorvel_xquery_free(q);
    quorvel_document_free(doc);
}

void run_hand(benchmark::State& state, std::string (*by_hand)(quorvel_document*)) {
    quorvel_document* doc = records_document();
    for (auto _ : state) benchmark::DoNotOptimize(by_hand(doc));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * records_text().size()));
    quorvel_document_free(doc);
}

void BM_xquery_group_by(benchmark::State& state) { run_query(state, kGroupBy, group_by_hand); }
void BM_hand_group_by(benchmark::State& state) { run_hand(state, group_by_hand); }
void BM_xquery_order_by(benchmark::State& state) { run_query(state, kOrderBy, order_by_hand); }
void BM_hand_order_by(benchmark::State& state) { run_hand(state, order_by_hand); }

BENCHMARK(BM_xquery_group_by)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hand_group_by)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_xquery_order_by)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hand_order_by)->Unit(benchmark::kMillisecond);

}  // namespace
