// XQuery grouping, ordering and an equality join over generated files of
// about 10 MB (and 100 MB with QUORVEL_BENCH_LARGE set), beside the same
// work written by hand against the document API (a hash map of counts, one
// sort, a hash join): the floor a FLWOR can reach. Every answer is checked
// against the hand loop's before anything is timed. With
// QUORVEL_BENCH_XQUERY_FILES=<dir> the files are also written there, so
// that other engines can run the same queries on the same bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "basex_peer.h"
#include "quorvel.h"

namespace {

uint64_t next_random(uint64_t& seed, uint64_t bound) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return (seed >> 33) % bound;
}

// Records of about 170 bytes: 50 kinds, scores with repeats (60,000 for
// 10 MB).
std::string make_records(size_t count) {
    std::string s = "<records>\n";
    uint64_t seed = 12345;
    for (size_t i = 0; i < count; i++) {
        s += "  <record id=\"" + std::to_string(i) + "\" kind=\"k" + std::to_string(next_random(seed, 50)) +
             "\" score=\"" + std::to_string(next_random(seed, 100000)) + "\">\n    <name>Name " + std::to_string(i) +
             "</name>\n    <value unit=\"ms\">" + std::to_string(next_random(seed, 1000000)) +
             "</value>\n    <tags>alpha beta gamma</tags>\n  </record>\n";
    }
    return s + "</records>\n";
}

// A shop: customers, then five times as many orders that each name a
// customer (about one in eleven names none that exists). About 10 MB for
// 30,000 customers.
std::string make_shop(size_t customers) {
    std::string s = "<shop>\n  <customers>\n";
    uint64_t seed = 777;
    for (size_t i = 0; i < customers; i++)
        s += "    <customer id=\"c" + std::to_string(i) + "\" name=\"Customer " + std::to_string(i) + "\"/>\n";
    s += "  </customers>\n  <orders>\n";
    for (size_t j = 0; j < customers * 5; j++)
        s += "    <order id=\"o" + std::to_string(j) + "\" customer=\"c" +
             std::to_string(next_random(seed, customers + customers / 10)) + "\" total=\"" +
             std::to_string(next_random(seed, 100000)) + "\"/>\n";
    return s + "  </orders>\n</shop>\n";
}

struct input {
    std::string text;
    quorvel_document* doc = nullptr;
    input() = default;
    input(const input&) = delete;
    input& operator=(const input&) = delete;
    ~input() { quorvel_document_free(doc); }
};

// One file per kind and size, kept while its benchmarks run (the 100 MB
// ones take gigabytes with their trees).
const input& get(bool shop, size_t megabytes) {
    static std::unique_ptr<input> held;
    static std::pair<bool, size_t> key;
    if (held && key == std::make_pair(shop, megabytes)) return *held;
    held.reset();
    held = std::make_unique<input>();
    held->text = shop ? make_shop(3000 * megabytes) : make_records(6000 * megabytes);
    int status = 0;
    held->doc = quorvel_parse_string(held->text.data(), held->text.size(), &status);
    key = {shop, megabytes};
    if (const char* dir = std::getenv("QUORVEL_BENCH_XQUERY_FILES")) {
        std::string path = std::string(dir) + "/" + (shop ? "shop-" : "records-") + std::to_string(megabytes) + "mb.xml";
        if (FILE* out = std::fopen(path.c_str(), "wb")) {
            std::fwrite(held->text.data(), 1, held->text.size(), out);
            std::fclose(out);
        }
    }
    return *held;
}

// The result's items as one space-separated string.
std::string result_text(quorvel_xpath_result* r) {
    // A single string (a string-join, say) is no sequence: it counts 0 items.
    if (quorvel_xpath_result_type(r) == QUORVEL_XPATH_RESULT_STRING) {
        char* text = quorvel_xpath_result_string(r);
        std::string out = text ? text : "";
        std::free(text);
        return out;
    }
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

// Ids of the records by kind (code point order), then by rising score,
// ties in document order.
std::string order_by_two_keys_hand(quorvel_document* doc) {
    struct row {
        std::string kind;
        double score;
        std::string id;
    };
    std::vector<row> rows;
    each_record(doc, [&](quorvel_element* e) {
        rows.push_back(row{attribute(e, "kind"), std::atof(attribute(e, "score").c_str()), attribute(e, "id")});
    });
    std::stable_sort(rows.begin(), rows.end(), [](const row& a, const row& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.score < b.score;
    });
    std::string out;
    for (const row& r : rows) out += (out.empty() ? "" : " ") + r.id;
    return out;
}

// The scores as integers, in document order.
std::string cast_by_hand(quorvel_document* doc) {
    std::string out;
    each_record(doc, [&](quorvel_element* e) {
        out += (out.empty() ? "" : " ") + std::to_string(std::atoll(attribute(e, "score").c_str()));
    });
    return out;
}

// The positions of the records, in document order.
std::string positions_by_hand(quorvel_document* doc) {
    std::string out;
    size_t n = 0;
    each_record(doc, [&](quorvel_element*) { out += (out.empty() ? "" : " ") + std::to_string(++n); });
    return out;
}

// Ids of the records of kind k7 whose value is above 500000, in document
// order.
std::string where_by_hand(quorvel_document* doc) {
    std::string out;
    each_record(doc, [&](quorvel_element* e) {
        if (attribute(e, "kind") != "k7") return;
        const char* v = quorvel_element_text(reinterpret_cast<quorvel_node*>(quorvel_element_first_child(e, "value")));
        if (v && std::atof(v) > 500000) out += (out.empty() ? "" : " ") + attribute(e, "id");
    });
    return out;
}

// Order ids of each customer, customers in document order.
std::string join_by_hand(quorvel_document* doc) {
    quorvel_element* shop = quorvel_document_root(doc);
    quorvel_element* customers = quorvel_element_first_child(shop, "customers");
    quorvel_element* orders = quorvel_element_first_child(shop, "orders");
    std::unordered_map<std::string, std::vector<std::string>> by_customer;
    for (quorvel_element* o = quorvel_element_first_child(orders, nullptr); o;
         o = quorvel_element_next_sibling(o, nullptr))
        by_customer[attribute(o, "customer")].push_back(attribute(o, "id"));
    std::string out;
    for (quorvel_element* c = quorvel_element_first_child(customers, nullptr); c;
         c = quorvel_element_next_sibling(c, nullptr)) {
        auto it = by_customer.find(attribute(c, "id"));
        if (it == by_customer.end()) continue;
        for (const std::string& id : it->second) out += (out.empty() ? "" : " ") + id;
    }
    return out;
}

// The queries, as other engines run them too (on the written files, the
// document the context item).
constexpr const char* kGroupBy =
    "for $r in /records/record group by $k := string($r/@kind) order by $k return $k || ':' || count($r)";
constexpr const char* kOrderBy = "for $r in /records/record order by number($r/@score) return string($r/@id)";
// The same order with the attribute itself as the key (compared as numbers,
// its values all being numbers), and a cast per record.
constexpr const char* kOrderByAttribute = "for $r in /records/record order by $r/@score return string($r/@id)";
// Two keys: a string, then a number breaking its ties.
constexpr const char* kOrderByTwoKeys =
    "for $r in /records/record order by string($r/@kind), number($r/@score) return string($r/@id)";
// The same order with the attributes themselves as the keys (the kinds
// compared as text, the scores as numbers).
constexpr const char* kOrderByTwoAttributes =
    "for $r in /records/record order by $r/@kind, $r/@score return string($r/@id)";
constexpr const char* kCast = "for $r in /records/record return xs:integer($r/@score)";
// A let clause per tuple, and a position per tuple.
constexpr const char* kLet = "for $r in /records/record let $s := $r/@score return string($s)";
constexpr const char* kPositions = "for $r at $i in /records/record return $i";
// A where clause per tuple: an attribute against a string, an element's
// text as a number.
constexpr const char* kWhere =
    "for $r in /records/record where $r/@kind = 'k7' and number($r/value) > 500000 return string($r/@id)";
constexpr const char* kJoin =
    "for $c in /shop/customers/customer, $o in /shop/orders/order where $c/@id = $o/@customer "
    "return string($o/@id)";

// The join written as a predicate, in the return clause and in a for
// clause.
constexpr const char* kJoinPredicate =
    "for $c in /shop/customers/customer return //order[@customer = $c/@id]/@id";
constexpr const char* kJoinPredicateFor =
    "for $c in /shop/customers/customer, $o in //order[@customer = $c/@id] return string($o/@id)";

// The join where it is not the whole query: a nested FLWOR whose where
// clause joins, a predicate on a path that is not a descendant search, a
// let clause holding its own for and where, and "=" between two long
// sequences of node values.
constexpr const char* kJoinNested =
    "string-join(for $c in /shop/customers/customer, $o in /shop/orders/order where $c/@id = $o/@customer "
    "return string($o/@id), ' ')";
constexpr const char* kJoinPathPredicate =
    "for $c in /shop/customers/customer, $o in /shop/orders/order[@customer = $c/@id] return string($o/@id)";
constexpr const char* kJoinLet =
    "for $c in /shop/customers/customer let $os := (for $o in /shop/orders/order where $o/@customer = $c/@id "
    "return $o) return $os/@id/string()";

// Times the query over the document, unless checking its answer already
// failed the row.
void evaluate_repeatedly(benchmark::State& state, quorvel_xquery* q, quorvel_document* doc) {
    for (auto _ : state) {
        if (state.error_occurred()) break;
        quorvel_xpath_result* r = quorvel_xquery_eval(q, doc, nullptr);
        benchmark::DoNotOptimize(r);
        quorvel_xpath_result_free(r);
    }
}

void run_query(benchmark::State& state, bool shop, const char* query, std::string (*by_hand)(quorvel_document*)) {
    const input& in = get(shop, static_cast<size_t>(state.range(0)));
    quorvel_xquery* q = quorvel_xquery_parse(query, std::strlen(query));
    quorvel_xpath_result* first = q ? quorvel_xquery_eval(q, in.doc, nullptr) : nullptr;
    if (!first || result_text(first) != by_hand(in.doc)) state.SkipWithError("answer differs from the hand loop");
    quorvel_xpath_result_free(first);
    evaluate_repeatedly(state, q, in.doc);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.text.size()));
    quorvel_xquery_free(q);
}

void run_hand(benchmark::State& state, bool shop, std::string (*by_hand)(quorvel_document*)) {
    const input& in = get(shop, static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(by_hand(in.doc));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.text.size()));
}

void BM_xquery_group_by(benchmark::State& state) { run_query(state, false, kGroupBy, group_by_hand); }
void BM_hand_group_by(benchmark::State& state) { run_hand(state, false, group_by_hand); }
void BM_xquery_order_by(benchmark::State& state) { run_query(state, false, kOrderBy, order_by_hand); }
void BM_xquery_order_by_attribute(benchmark::State& state) {
    run_query(state, false, kOrderByAttribute, order_by_hand);
}
void BM_xquery_order_by_two_keys(benchmark::State& state) {
    run_query(state, false, kOrderByTwoKeys, order_by_two_keys_hand);
}
void BM_xquery_order_by_two_attributes(benchmark::State& state) {
    run_query(state, false, kOrderByTwoAttributes, order_by_two_keys_hand);
}
// The grouping query's first evaluation on a document just parsed (the
// parse itself not timed): what a one-off query costs, as against the
// warm runs above.
void BM_xquery_group_by_first(benchmark::State& state) {
    const input& in = get(false, static_cast<size_t>(state.range(0)));
    quorvel_xquery* q = quorvel_xquery_parse(kGroupBy, std::strlen(kGroupBy));
    for (auto _ : state) {
        state.PauseTiming();
        quorvel_document* doc = quorvel_parse_string(in.text.data(), in.text.size(), nullptr);
        state.ResumeTiming();
        quorvel_xpath_result* r = q && doc ? quorvel_xquery_eval(q, doc, nullptr) : nullptr;
        if (!r) state.SkipWithError("query failed");
        benchmark::DoNotOptimize(r);
        state.PauseTiming();
        quorvel_xpath_result_free(r);
        quorvel_document_free(doc);
        state.ResumeTiming();
        if (state.error_occurred()) break;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.text.size()));
    quorvel_xquery_free(q);
}
void BM_xquery_cast(benchmark::State& state) { run_query(state, false, kCast, cast_by_hand); }
void BM_hand_cast(benchmark::State& state) { run_hand(state, false, cast_by_hand); }
void BM_xquery_let(benchmark::State& state) { run_query(state, false, kLet, cast_by_hand); }
void BM_xquery_positions(benchmark::State& state) { run_query(state, false, kPositions, positions_by_hand); }
void BM_xquery_where(benchmark::State& state) { run_query(state, false, kWhere, where_by_hand); }
void BM_hand_where(benchmark::State& state) { run_hand(state, false, where_by_hand); }
void BM_hand_order_by(benchmark::State& state) { run_hand(state, false, order_by_hand); }
void BM_xquery_join(benchmark::State& state) { run_query(state, true, kJoin, join_by_hand); }
void BM_hand_join(benchmark::State& state) { run_hand(state, true, join_by_hand); }
void BM_xquery_join_predicate(benchmark::State& state) { run_query(state, true, kJoinPredicate, join_by_hand); }
void BM_xquery_join_predicate_for(benchmark::State& state) { run_query(state, true, kJoinPredicateFor, join_by_hand); }

void BM_xquery_join_nested(benchmark::State& state) { run_query(state, true, kJoinNested, join_by_hand); }
void BM_xquery_join_path_predicate(benchmark::State& state) {
    run_query(state, true, kJoinPathPredicate, join_by_hand);
}
void BM_xquery_join_let(benchmark::State& state) { run_query(state, true, kJoinLet, join_by_hand); }

// One join written in the forms users write it, each on the same shop
// (the predicate forms search //order, as most queries do), beside BaseX
// running the same text on the same file: a pair of for clauses, a let
// holding a FLWOR whose where clause joins, the same FLWOR in the return
// clause, the predicate in a for clause and in a let clause.
const char* const kJoinForms[] = {
    "for $c in //customer, $o in //order where $o/@customer = $c/@id return string($o/@id)",
    "for $c in //customer let $os := for $o in //order where $o/@customer = $c/@id return $o "
    "return $os/@id/string()",
    "for $c in //customer return (for $o in //order where $o/@customer = $c/@id return string($o/@id))",
    "for $c in //customer, $o in //order[@customer = $c/@id] return string($o/@id)",
    "for $c in //customer let $os := //order[@customer = $c/@id] return $os/@id/string()",
    "for $c in //customer let $os := (for $o in //order where $c/@id = $o/@customer return $o) "
    "return for $o in $os return string($o/@id)",
};
constexpr int kJoinFormCount = sizeof kJoinForms / sizeof kJoinForms[0];

void BM_xquery_join_form(benchmark::State& state) {
    state.SetLabel(kJoinForms[state.range(1)]);
    run_query(state, true, kJoinForms[state.range(1)], join_by_hand);
}

// The answer's items as BaseX prints them (one line, separated by spaces)
// against the library's.
std::string first_items(const std::string& line, size_t n) {
    size_t at = 0;
    for (size_t i = 0; i < n && at != std::string::npos; i++) at = line.find(' ', at + 1);
    return line.substr(0, at);
}

// BaseX on the same file and query: its own compile and evaluation time,
// three runs in one process after its first, as the row's time.
void run_basex(benchmark::State& state, const std::string& text, const char* name, const char* query,
               const std::string& expected) {
    std::string file = "/tmp/quorvel-bench-" + std::string(name) + ".xml";
    bench_basex::write_file(file, text);
    state.SetLabel(query);
    // One line of output, items separated as result_text separates them;
    // a prolog (declarations ending in ";" outside braces) stays in front.
    std::string body = query, prolog;
    if (body.rfind("declare ", 0) == 0) {
        size_t end = 0;
        int depth = 0;
        for (size_t i = 0; i < body.size(); i++) {
            if (body[i] == '{') depth++;
            if (body[i] == '}') depth--;
            if (body[i] == ';' && depth == 0) end = i + 1;
        }
        prolog = body.substr(0, end);
        body = body.substr(end);
    }
    std::string joined = prolog + "string-join((" + body + "), ' ')";
    for (auto _ : state) {
        bench_basex::timing t = bench_basex::run(file, joined, 3);
        if (!t.ran()) {
            state.SkipWithError("basex is not installed or the query failed (apt-get install basex)");
            break;
        }
        if (first_items(t.answer, 20) != first_items(expected, 20)) {
            state.SkipWithError("BaseX's answer differs");
            break;
        }
        state.SetIterationTime(t.query_ms() / 1000);
    }
    std::remove(file.c_str());
    std::remove((file + ".xq").c_str());
}

void BM_basex_join_form(benchmark::State& state) {
    const input& in = get(true, static_cast<size_t>(state.range(0)));
    run_basex(state, in.text, "shop", kJoinForms[state.range(1)], join_by_hand(in.doc));
}

// 20,000 customers and 20,000 orders, one per customer, whose keys all
// fall into one bucket of a join table hashed with FNV-1a unseeded (the
// keys an attacker who knows the hash builds), or random keys of the same
// length: with a seeded hash both take the same time.
std::string collide_key(uint64_t& found_state, bool collide) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    if (!collide) {
        std::string k = "k";
        for (int i = 0; i < 6; i++) k += kChars[next_random(found_state, 36)];
        return k;
    }
    // found_state walks the six-character suffixes in order; the next one
    // whose hash lands in bucket 0 of a 65,536-bucket table is the key.
    for (;; found_state++) {
        uint64_t v = found_state;
        char k[8] = {'k'};
        for (int i = 1; i <= 6; i++) {
            k[i] = kChars[v % 36];
            v /= 36;
        }
        uint64_t h = 1469598103934665603ull;
        for (int i = 0; i < 7; i++) h = (h ^ static_cast<unsigned char>(k[i])) * 1099511628211ull;
        if (((h ^ (h >> 29)) & 0xFFFF) == 0) {
            found_state++;
            return std::string(k, 7);
        }
    }
}

const input& collide_input(bool collide) {
    static std::unique_ptr<input> held[2];
    std::unique_ptr<input>& in = held[collide ? 1 : 0];
    if (in) return *in;
    in = std::make_unique<input>();
    std::vector<std::string> keys;
    uint64_t state = collide ? 0 : 99;
    std::unordered_map<std::string, bool> seen;
    while (keys.size() < 20000) {
        std::string k = collide_key(state, collide);
        if (seen.emplace(k, true).second) keys.push_back(k);
    }
    std::string& s = in->text;
    s = "<shop>\n  <customers>\n";
    for (const std::string& k : keys) s += "    <customer id=\"" + k + "\"/>\n";
    s += "  </customers>\n  <orders>\n";
    for (size_t j = 0; j < keys.size(); j++)
        s += "    <order id=\"o" + std::to_string(j) + "\" customer=\"" + keys[(j * 7919) % keys.size()] + "\"/>\n";
    s += "  </orders>\n</shop>\n";
    in->doc = quorvel_parse_string(s.data(), s.size(), nullptr);
    return *in;
}

const char* const kCollideQueries[] = {
    "for $c in //customer return //order[@customer = $c/@id]/@id/string()",
    "for $c in //customer let $os := for $o in //order where $o/@customer = $c/@id return $o "
    "return $os/@id/string()",
    "for $c in //customer, $o in //order where $o/@customer = $c/@id return string($o/@id)",
};

void BM_xquery_join_keys(benchmark::State& state) {
    const input& in = collide_input(state.range(0) != 0);
    const char* query = kCollideQueries[state.range(1)];
    state.SetLabel(std::string(state.range(0) ? "colliding keys: " : "random keys: ") + query);
    quorvel_xquery* q = quorvel_xquery_parse(query, std::strlen(query));
    quorvel_xpath_result* first = q ? quorvel_xquery_eval(q, in.doc, nullptr) : nullptr;
    if (!first || result_text(first) != join_by_hand(in.doc)) state.SkipWithError("answer differs from the hand loop");
    quorvel_xpath_result_free(first);
    evaluate_repeatedly(state, q, in.doc);
    quorvel_xquery_free(q);
}

void BM_basex_join_keys(benchmark::State& state) {
    const input& in = collide_input(state.range(0) != 0);
    run_basex(state, in.text, "keys", kCollideQueries[state.range(1)], join_by_hand(in.doc));
}

// A FLWOR nested in another's return or let clause (or in a function body
// called per customer) with clauses of its own around the join: a let
// before or after the where, order by, a further condition, the key in a
// let, the join as a predicate. Each form gives every customer's orders by
// rising total, customers in document order. Rows: the library with its
// join tables (now), the same binary with them off (the nested loop, which
// these forms ran before the tables reached them), and BaseX on the same
// file and text. 5,000 customers and 25,000 orders is the size; the
// loop runs at 1,000 customers (at 5,000 it takes minutes a form).
const char* const kNestedJoinForms[] = {
    "for $c in //customer return <c>{ for $o in //order let $t := $o/@total where $o/@customer = $c/@id "
    "order by number($t) return <o>{string($o/@id)}</o> }</c>/o/string()",
    "for $c in //customer let $os := (for $o in //order let $t := number($o/@total) where $o/@customer = $c/@id "
    "order by $t return $o) return $os ! string(@id)",
    "for $c in //customer return (for $o in //order let $k := $o/@customer where $k = $c/@id "
    "let $t := number($o/@total) order by $t return string($o/@id))",
    "for $c in //customer return (for $o in //order[@customer = $c/@id] let $t := number($o/@total) "
    "order by $t return string($o/@id))",
    "for $c in //customer return (for $o in //order let $t := number($o/@total) "
    "where $c/@id = $o/@customer and $t >= 0 order by $t return string($o/@id))",
    "declare function local:orders($c, $shop) { for $o in $shop//order let $t := number($o/@total) "
    "where $o/@customer = $c/@id order by $t return string($o/@id) }; "
    "for $c in //customer return local:orders($c, /)",
    // The orders held in a variable: a let around the loop, a global
    // variable, a function's parameter.
    "let $orders := //order for $c in //customer let $os := (for $o in $orders let $t := number($o/@total) "
    "where $o/@customer = $c/@id order by $t return $o) return $os ! string(@id)",
    "declare variable $orders := //order; for $c in //customer return <c>{ for $o in $orders "
    "let $t := number($o/@total) where $o/@customer = $c/@id order by $t return <o>{string($o/@id)}</o> }</c>/o/string()",
    "declare variable $all := //order; declare function local:orders($c, $orders) { for $o in $orders "
    "let $t := number($o/@total) where $o/@customer = $c/@id order by $t return string($o/@id) }; "
    "for $c in //customer return local:orders($c, $all)",
};
constexpr int kNestedJoinFormCount = sizeof kNestedJoinForms / sizeof kNestedJoinForms[0];

const input& nested_join_input(size_t customers) {
    static std::unique_ptr<input> held[2];
    std::unique_ptr<input>& in = held[customers > 1000 ? 1 : 0];
    if (in) return *in;
    in = std::make_unique<input>();
    in->text = make_shop(customers);
    in->doc = quorvel_parse_string(in->text.data(), in->text.size(), nullptr);
    return *in;
}

// Each customer's order ids by rising total (ties in document order),
// customers in document order.
std::string nested_join_by_hand(quorvel_document* doc) {
    quorvel_element* shop = quorvel_document_root(doc);
    std::unordered_map<std::string, std::vector<std::pair<double, std::string>>> by_customer;
    for (quorvel_element* o = quorvel_element_first_child(quorvel_element_first_child(shop, "orders"), nullptr); o;
         o = quorvel_element_next_sibling(o, nullptr))
        by_customer[attribute(o, "customer")].emplace_back(std::atof(attribute(o, "total").c_str()), attribute(o, "id"));
    std::string out;
    for (quorvel_element* c = quorvel_element_first_child(quorvel_element_first_child(shop, "customers"), nullptr); c;
         c = quorvel_element_next_sibling(c, nullptr)) {
        auto it = by_customer.find(attribute(c, "id"));
        if (it == by_customer.end()) continue;
        std::vector<std::pair<double, std::string>> rows = it->second;
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& row : rows) out += (out.empty() ? "" : " ") + row.second;
    }
    return out;
}

// The library's internal switch of its join tables (off: every join runs
// as the nested loop).
}  // namespace
void xpath_join_tables_off(bool off);
namespace {

void run_nested_join(benchmark::State& state, bool tables) {
    const input& in = nested_join_input(static_cast<size_t>(state.range(0)));
    const char* query = kNestedJoinForms[state.range(1)];
    state.SetLabel(std::string(tables ? "" : "loop: ") + query);
    xpath_join_tables_off(!tables);
    quorvel_xquery* q = quorvel_xquery_parse(query, std::strlen(query));
    quorvel_xpath_result* first = q ? quorvel_xquery_eval(q, in.doc, nullptr) : nullptr;
    if (!first || result_text(first) != nested_join_by_hand(in.doc))
        state.SkipWithError("answer differs from the hand loop");
    quorvel_xpath_result_free(first);
    evaluate_repeatedly(state, q, in.doc);
    xpath_join_tables_off(false);
    quorvel_xquery_free(q);
}

void BM_xquery_nested_join(benchmark::State& state) { run_nested_join(state, true); }
void BM_xquery_nested_join_loop(benchmark::State& state) { run_nested_join(state, false); }

void BM_basex_nested_join(benchmark::State& state) {
    const input& in = nested_join_input(static_cast<size_t>(state.range(0)));
    run_basex(state, in.text, "nested", kNestedJoinForms[state.range(1)], nested_join_by_hand(in.doc));
}

// Grouping over a records file of n records (10,000 and 100,000), in the
// forms users write it, beside BaseX and Saxon-HE on the same file and
// text: a string key, a number key, two keys, an attribute itself as the
// key (untyped) with a sum, a let before the group by, and no order by
// (the groups then in any order: the answers are compared as sets). The
// peers' rows quote the median of their warm rounds (the third on; the
// first ones run before the JIT has compiled the query).
const char* const kGroupForms[] = {
    kGroupBy,
    "for $r in /records/record group by $k := xs:integer($r/@score) mod 97 order by $k "
    "return $k || ':' || count($r)",
    "for $r in /records/record group by $k := string($r/@kind), $m := xs:integer($r/@id) mod 3 "
    "order by $k, $m return $k || '/' || $m || ':' || count($r)",
    "for $r in /records/record group by $k := $r/@kind order by $k return $k || ':' || sum($r/@score)",
    "for $r in /records/record let $s := number($r/@score) group by $k := string($r/@kind) order by $k "
    "return $k || ':' || max($s)",
    "for $r in /records/record group by $k := string($r/@kind) return $k || ':' || count($r)",
};
constexpr int kGroupFormCount = sizeof kGroupForms / sizeof kGroupForms[0];

const input& records_of(size_t count) {
    static std::unique_ptr<input> held;
    static size_t held_count = 0;
    if (held && held_count == count) return *held;
    held.reset();
    held = std::make_unique<input>();
    held->text = make_records(count);
    held->doc = quorvel_parse_string(held->text.data(), held->text.size(), nullptr);
    held_count = count;
    return *held;
}

// The items of an answer line in code point order: groups without an
// order by come in any order.
std::string sorted_items(const std::string& line) {
    std::vector<std::string> items;
    for (size_t at = 0; at <= line.size();) {
        size_t sp = line.find(' ', at);
        if (sp == std::string::npos) sp = line.size();
        items.push_back(line.substr(at, sp - at));
        at = sp + 1;
    }
    std::sort(items.begin(), items.end());
    std::string out;
    for (const std::string& i : items) out += (out.empty() ? "" : " ") + i;
    return out;
}

std::string our_answer(quorvel_document* doc, const char* query) {
    quorvel_xquery* q = quorvel_xquery_parse(query, std::strlen(query));
    quorvel_xpath_result* r = q ? quorvel_xquery_eval(q, doc, nullptr) : nullptr;
    std::string out = r ? result_text(r) : "ERROR";
    quorvel_xpath_result_free(r);
    quorvel_xquery_free(q);
    return out;
}

void BM_xquery_group_form(benchmark::State& state) {
    const input& in = records_of(static_cast<size_t>(state.range(0)));
    const char* query = kGroupForms[state.range(1)];
    state.SetLabel(query);
    quorvel_xquery* q = quorvel_xquery_parse(query, std::strlen(query));
    quorvel_xpath_result* first = q ? quorvel_xquery_eval(q, in.doc, nullptr) : nullptr;
    if (!first || (state.range(1) == 0 && result_text(first) != group_by_hand(in.doc)))
        state.SkipWithError("answer differs from the hand loop");
    quorvel_xpath_result_free(first);
    evaluate_repeatedly(state, q, in.doc);
    quorvel_xquery_free(q);
}

double median_from_third(std::vector<double> times) {
    if (times.size() < 3) return -1;
    times.erase(times.begin(), times.begin() + 2);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void run_group_peer(benchmark::State& state, bool saxon) {
    const input& in = records_of(static_cast<size_t>(state.range(0)));
    const char* query = kGroupForms[state.range(1)];
    std::string file = "/tmp/quorvel-bench-group-" + std::to_string(state.range(0)) + ".xml";
    bench_basex::write_file(file, in.text);
    state.SetLabel(query);
    std::string joined = "string-join((" + std::string(query) + "), ' ')";
    std::string expected = sorted_items(our_answer(in.doc, query));
    for (auto _ : state) {
        std::string answer;
        std::vector<double> times = saxon ? bench_saxon::run_rounds(file, joined, 10, &answer)
                                          : bench_basex::run_rounds(file, joined, 6, &answer);
        double ms = median_from_third(times);
        if (ms < 0) {
            state.SkipWithError(saxon ? "Saxon-HE is not installed or the query failed (apt-get install libsaxonhe-java)"
                                      : "basex is not installed or the query failed (apt-get install basex)");
            break;
        }
        if (sorted_items(answer) != expected) {
            state.SkipWithError("the peer's answer differs");
            break;
        }
        state.SetIterationTime(ms / 1000);
    }
    std::remove(file.c_str());
}

void BM_basex_group_form(benchmark::State& state) { run_group_peer(state, false); }
void BM_saxon_group_form(benchmark::State& state) { run_group_peer(state, true); }

// Declared functions called recursively: numbers as the arguments
// (fib), a long sequence handed down unchanged at every call, and a
// sequence that shrinks by one item per call (the argument a fresh value
// each time). What a call costs to pass its arguments shows here, on the
// 1,000-customer shop (5,000 orders).
const char* const kRecursionQueries[] = {
    "declare function local:fib($n) { if ($n < 2) then $n else local:fib($n - 1) + local:fib($n - 2) }; "
    "local:fib(22)",
    "declare function local:walk($items, $n) { if ($n = 0) then count($items) else local:walk($items, $n - 1) }; "
    "sum(for $c in //customer return local:walk(//order, 10))",
    "declare function local:total($s) { if (empty($s)) then 0 else xs:integer(head($s)/@total) + local:total(tail($s)) }; "
    "sum(for $c in //customer[position() <= 100] return local:total(//order[position() <= 300]))",
};
constexpr int kRecursionQueryCount = sizeof kRecursionQueries / sizeof kRecursionQueries[0];

std::string recursion_by_hand(quorvel_document* doc, int query) {
    if (query == 0) return "17711";
    quorvel_element* shop = quorvel_document_root(doc);
    size_t customers = 0, orders = 0;
    double first_totals = 0;
    for (quorvel_element* c = quorvel_element_first_child(quorvel_element_first_child(shop, "customers"), nullptr); c;
         c = quorvel_element_next_sibling(c, nullptr))
        customers++;
    for (quorvel_element* o = quorvel_element_first_child(quorvel_element_first_child(shop, "orders"), nullptr); o;
         o = quorvel_element_next_sibling(o, nullptr))
        if (orders++ < 300) first_totals += std::atof(attribute(o, "total").c_str());
    if (query == 1) return std::to_string(customers * orders);
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", first_totals * 100);
    return text;
}

void BM_xquery_recursion(benchmark::State& state) {
    const input& in = nested_join_input(1000);
    int query = static_cast<int>(state.range(0));
    const char* text = kRecursionQueries[query];
    state.SetLabel(text);
    quorvel_xquery* q = quorvel_xquery_parse(text, std::strlen(text));
    quorvel_xpath_result* first = q ? quorvel_xquery_eval(q, in.doc, nullptr) : nullptr;
    char* answer = first ? quorvel_xpath_result_string(first) : nullptr;
    if (!answer || answer != recursion_by_hand(in.doc, query)) state.SkipWithError("answer differs from the hand loop");
    std::free(answer);
    quorvel_xpath_result_free(first);
    evaluate_repeatedly(state, q, in.doc);
    quorvel_xquery_free(q);
}

// Whether some order names a customer that exists, against the same test
// by hand (a set of the ids).
std::string exists_by_hand(quorvel_document* doc) {
    quorvel_element* shop = quorvel_document_root(doc);
    std::unordered_map<std::string, bool> ids;
    for (quorvel_element* c = quorvel_element_first_child(quorvel_element_first_child(shop, "customers"), nullptr); c;
         c = quorvel_element_next_sibling(c, nullptr))
        ids[attribute(c, "id")] = true;
    for (quorvel_element* o = quorvel_element_first_child(quorvel_element_first_child(shop, "orders"), nullptr); o;
         o = quorvel_element_next_sibling(o, nullptr))
        if (ids.count(attribute(o, "customer") + "x")) return "true";
    return "false";
}
void BM_xquery_sequence_equality(benchmark::State& state) {
    run_query(state, true, "string(/shop/orders/order/@customer ! concat(., 'x') = /shop/customers/customer/@id)",
              exists_by_hand);
}

// following-sibling::e[1] from each of n siblings (n = the argument).
void BM_xpath_following_sibling_first(benchmark::State& state) {
    std::string text = "<r>";
    for (int64_t i = 0; i < state.range(0); i++) text += "<e/>";
    text += "</r>";
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    const char* query = "count(//e/following-sibling::e[1])";
    quorvel_xquery* q = quorvel_xquery_parse(query, std::strlen(query));
    for (auto _ : state) {
        quorvel_xpath_result* r = quorvel_xquery_eval(q, doc, nullptr);
        if (!r) state.SkipWithError("query failed");
        quorvel_xpath_result_free(r);
    }
    quorvel_xquery_free(q);
    quorvel_document_free(doc);
}

// Parses (or refuses) text once per iteration.
void parse_repeatedly(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        quorvel_xquery* q = quorvel_xquery_parse(text.data(), text.size());
        benchmark::DoNotOptimize(q);
        quorvel_xquery_free(q);
    }
}

// Parsing a query of n let expressions, each nested in the last one's
// binding (refused past the nesting limit).
void BM_xquery_parse_nested_lets(benchmark::State& state) {
    std::string text;
    for (int64_t i = 0; i < state.range(0); i++) text += "let $v" + std::to_string(i) + " := (" + std::to_string(i) + ", ";
    text += "1" + std::string(static_cast<size_t>(state.range(0)), ')') + " return 1";
    parse_repeatedly(state, text);
}

// Parsing a query of n FLWOR expressions nested in each other's let
// binding, each with a for and a let clause (so each is parsed by the query
// front end, not as XPath).
void BM_xquery_parse_nested_flwors(benchmark::State& state) {
    std::string text;
    int64_t n = state.range(0);
    for (int64_t i = 0; i < n; i++)
        text += "for $a" + std::to_string(i) + " in (1, 2) let $b" + std::to_string(i) + " := ";
    text += "0";
    for (int64_t i = n; i-- > 0;) text += " return count($b" + std::to_string(i) + ")";
    parse_repeatedly(state, text);
}

// Refusing a query of n FLWOR expressions, each opening a bracket in its
// binding that never closes ("for $x in 1 (for $x in 1 (...").
void BM_xquery_parse_unclosed_brackets(benchmark::State& state) {
    std::string text = "f0or $x in 1 ";
    for (int64_t i = 0; i < state.range(0); i++) text += "for $x in 1 (";
    text += "return 1";
    parse_repeatedly(state, text);
}

// Refusing a query of 25 FLWOR expressions nested in each other's
// bindings, each failing only at the end, after a comment of n characters.
void BM_xquery_parse_failing_nested_flwors(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 25; i++) text += "for $x in 1 (for $x in 1 ";
    text += "(: " + std::string(static_cast<size_t>(state.range(0)), 'a') + " :) where 1 return 1";
    parse_repeatedly(state, text);
}

// Sizes in MB: 10, and 100 when QUORVEL_BENCH_LARGE is set. The rows of
// one file are registered together, so that each file is made once.
int register_sizes() {
    std::vector<int64_t> sizes{10};
    if (std::getenv("QUORVEL_BENCH_LARGE")) sizes.push_back(100);
    for (int64_t mb : sizes) {
        benchmark::RegisterBenchmark("BM_xquery_group_by", BM_xquery_group_by)->Arg(mb)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_hand_group_by", BM_hand_group_by)->Arg(mb)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_xquery_order_by", BM_xquery_order_by)->Arg(mb)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_hand_order_by", BM_hand_order_by)->Arg(mb)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_xquery_order_by_attribute", BM_xquery_order_by_attribute)
            ->Arg(mb)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_xquery_order_by_two_keys", BM_xquery_order_by_two_keys)
            ->Arg(mb)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_xquery_order_by_two_attributes", BM_xquery_order_by_two_attributes)
            ->Arg(mb)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_xquery_group_by_first", BM_xquery_group_by_first)
            ->Arg(mb)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_xquery_cast", BM_xquery_cast)->Arg(mb)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_hand_cast", BM_hand_cast)->Arg(mb)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_xquery_let", BM_xquery_let)->Arg(mb)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_xquery_positions", BM_xquery_positions)->Arg(mb)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_xquery_where", BM_xquery_where)->Arg(mb)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_hand_where", BM_hand_where)->Arg(mb)->Unit(benchmark::kMillisecond);
    }
    for (int64_t mb : sizes) {
        benchmark::RegisterBenchmark("BM_xquery_join", BM_xquery_join)->Arg(mb)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_hand_join", BM_hand_join)->Arg(mb)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_xquery_join_predicate", BM_xquery_join_predicate)
            ->Arg(mb)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_xquery_join_predicate_for", BM_xquery_join_predicate_for)
            ->Arg(mb)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_xquery_join_nested", BM_xquery_join_nested)->Arg(mb)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_xquery_join_path_predicate", BM_xquery_join_path_predicate)
            ->Arg(mb)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_xquery_join_let", BM_xquery_join_let)->Arg(mb)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_xquery_sequence_equality", BM_xquery_sequence_equality)
            ->Arg(mb)
            ->Unit(benchmark::kMillisecond);
    }
    for (int form = 0; form < kJoinFormCount; form++) {
        benchmark::RegisterBenchmark("BM_xquery_join_form", BM_xquery_join_form)
            ->Args({10, form})
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_basex_join_form", BM_basex_join_form)
            ->Args({10, form})
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (int collide = 1; collide >= 0; collide--)
        for (int query = 0; query < 3; query++) {
            benchmark::RegisterBenchmark("BM_xquery_join_keys", BM_xquery_join_keys)
                ->Args({collide, query})
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BM_basex_join_keys", BM_basex_join_keys)
                ->Args({collide, query})
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    for (int64_t customers : {1000, 5000})
        for (int form = 0; form < kNestedJoinFormCount; form++) {
            benchmark::RegisterBenchmark("BM_xquery_nested_join", BM_xquery_nested_join)
                ->Args({customers, form})
                ->Unit(benchmark::kMillisecond);
            if (customers == 1000)
                benchmark::RegisterBenchmark("BM_xquery_nested_join_loop", BM_xquery_nested_join_loop)
                    ->Args({customers, form})
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BM_basex_nested_join", BM_basex_nested_join)
                ->Args({customers, form})
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    for (int64_t items : {10000, 100000})
        for (int form = 0; form < kGroupFormCount; form++) {
            benchmark::RegisterBenchmark("BM_xquery_group_form", BM_xquery_group_form)
                ->Args({items, form})
                ->Unit(benchmark::kMillisecond);
            for (auto* peer : {BM_basex_group_form, BM_saxon_group_form})
                benchmark::RegisterBenchmark(peer == BM_basex_group_form ? "BM_basex_group_form" : "BM_saxon_group_form",
                                             peer)
                    ->Args({items, form})
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
        }
    for (int query = 0; query < kRecursionQueryCount; query++)
        benchmark::RegisterBenchmark("BM_xquery_recursion", BM_xquery_recursion)
            ->Arg(query)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_xpath_following_sibling_first", BM_xpath_following_sibling_first)
        ->Arg(10000)
        ->Arg(40000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_xquery_parse_nested_lets", BM_xquery_parse_nested_lets)
        ->Arg(1000)
        ->Arg(4000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_xquery_parse_nested_flwors", BM_xquery_parse_nested_flwors)
        ->Arg(2000)
        ->Arg(4000)
        ->Arg(8000)
        ->Arg(16000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_xquery_parse_unclosed_brackets", BM_xquery_parse_unclosed_brackets)
        ->Arg(1500)
        ->Arg(3000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_xquery_parse_failing_nested_flwors", BM_xquery_parse_failing_nested_flwors)
        ->Arg(10000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond);
    return 0;
}
const int sizes_registered = register_sizes();

}  // namespace
