// Moving and detaching many elements of one parsed document, beside
// libxml2's and pugixml's own calls: a namespaced parent with N children,
// each moved into a sibling container, then each taken out again; and the
// children of a parent taken out from the last to the first, and in a
// scattered order. Parsing is outside the timing. Each run checks that
// every child was moved, detached or removed, for all three.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "quorvel.h"

namespace {

// Outside the timing: every child must have moved and been detached.
void check_counts(benchmark::State& state, int moved, int detached, int n) {
    if (moved != n || detached != n) state.SkipWithError("not every child moved");
}

std::string children_text(int n) {
    std::string text = "<p:r xmlns:p='urn:p' xmlns:q='urn:q' xmlns='urn:d'><p:c/>";
    for (int i = 0; i < n; i++) text += "<p:x a='1'><y/></p:x>";
    return text + "</p:r>";
}

void BM_move_and_detach_quorvel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = children_text(n);
    for (auto _ : state) {
        state.PauseTiming();
        int status = 0;
        quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
        quorvel_node* c = quorvel_node_first_child(quorvel_element_as_node(quorvel_document_root(doc)));
        state.ResumeTiming();
        int moved = 0, detached = 0;
        for (quorvel_node* m; (m = quorvel_node_next_sibling(c)); moved++)
            quorvel_element_append_child(quorvel_node_as_element(c), m);
        for (quorvel_node* m; (m = quorvel_node_first_child(c)); detached++) quorvel_node_unlink(m);
        state.PauseTiming();
        check_counts(state, moved, detached, n);
        quorvel_document_free(doc);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n * 2);  // a move and a detach each
}

void BM_move_and_detach_libxml2(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = children_text(n);
    for (auto _ : state) {
        state.PauseTiming();
        xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, 0);
        xmlNode* c = xmlDocGetRootElement(doc)->children;
        state.ResumeTiming();
        int moved = 0, detached = 0;
        // Unlinked nodes are kept aside, as the other two keep theirs in
        // their document, and freed outside the timing.
        xmlNode* aside = xmlNewNode(nullptr, BAD_CAST "aside");
        for (xmlNode* m; (m = c->next); moved++) {
            xmlUnlinkNode(m);
            xmlAddChild(c, m);
        }
        for (xmlNode* m; (m = c->children); detached++) {
            xmlUnlinkNode(m);
            m->next = aside->children;
            aside->children = m;
        }
        state.PauseTiming();
        check_counts(state, moved, detached, n);
        for (xmlNode* m = aside->children; m;) {
            xmlNode* next = m->next;
            m->next = nullptr;
            xmlFreeNode(m);
            m = next;
        }
        aside->children = nullptr;
        xmlFreeNode(aside);
        xmlFreeDoc(doc);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n * 2);  // a move and a detach each
}

void BM_move_and_detach_pugixml(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = children_text(n);
    for (auto _ : state) {
        state.PauseTiming();
        pugi::xml_document doc;
        doc.load_buffer(text.data(), text.size());
        pugi::xml_node c = doc.first_child().first_child();
        pugi::xml_node aside = doc.append_child("aside");
        state.ResumeTiming();
        int moved = 0, detached = 0;
        for (pugi::xml_node m; (m = c.next_sibling()); moved++) c.append_move(m);
        // pugixml has no detached nodes: a move to another parent stands in.
        for (pugi::xml_node m; (m = c.first_child()); detached++) aside.append_move(m);
        state.PauseTiming();
        check_counts(state, moved, detached, n);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n * 2);  // a move and a detach each
}

// The order children are removed in: from the last to the first, or
// scattered (a fixed shuffle, the same for all three).
enum class order { from_end, scattered };

std::vector<int> removal_order(int n, order o) {
    std::vector<int> v(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) v[static_cast<size_t>(i)] = n - 1 - i;
    if (o == order::scattered) {
        uint64_t x = 0x9E3779B97F4A7C15ull;
        for (size_t i = v.size(); i > 1; i--) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            std::swap(v[i - 1], v[x % i]);
        }
    }
    return v;
}

std::string plain_children_text(int n) {
    std::string text = "<r>";
    for (int i = 0; i < n; i++) text += "<x a='1'><y/></x>";
    return text + "</r>";
}

// Outside the timing: the parent must be empty.
void check_removed(benchmark::State& state, bool empty) {
    if (!empty) state.SkipWithError("not every child removed");
}

template <order O>
void BM_remove_quorvel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = plain_children_text(n);
    const std::vector<int> sequence = removal_order(n, O);
    std::vector<quorvel_node*> children(static_cast<size_t>(n));
    for (auto _ : state) {
        state.PauseTiming();
        int status = 0;
        quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
        quorvel_node* r = quorvel_element_as_node(quorvel_document_root(doc));
        size_t i = 0;
        for (quorvel_node* c = quorvel_node_first_child(r); c; c = quorvel_node_next_sibling(c)) children[i++] = c;
        state.ResumeTiming();
        // Both removal calls: by the parent, and by the node alone.
        for (size_t k = 0; k < sequence.size(); k++) {
            quorvel_node* c = children[static_cast<size_t>(sequence[k])];
            if (k & 1)
                quorvel_node_unlink(c);
            else
                quorvel_element_remove_child(r, c);
        }
        state.PauseTiming();
        check_removed(state, quorvel_node_first_child(r) == nullptr);
        quorvel_document_free(doc);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

template <order O>
void BM_remove_libxml2(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = plain_children_text(n);
    const std::vector<int> sequence = removal_order(n, O);
    std::vector<xmlNode*> children(static_cast<size_t>(n));
    for (auto _ : state) {
        state.PauseTiming();
        xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, 0);
        xmlNode* r = xmlDocGetRootElement(doc);
        size_t i = 0;
        for (xmlNode* c = r->children; c; c = c->next) children[i++] = c;
        state.ResumeTiming();
        // Unlinked nodes are freed outside the timing, as the other two keep theirs.
        for (int k : sequence) xmlUnlinkNode(children[static_cast<size_t>(k)]);
        state.PauseTiming();
        check_removed(state, r->children == nullptr);
        for (xmlNode* c : children) xmlFreeNode(c);
        xmlFreeDoc(doc);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

template <order O>
void BM_remove_pugixml(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = plain_children_text(n);
    const std::vector<int> sequence = removal_order(n, O);
    std::vector<pugi::xml_node> children(static_cast<size_t>(n));
    for (auto _ : state) {
        state.PauseTiming();
        pugi::xml_document doc;
        doc.load_buffer(text.data(), text.size());
        pugi::xml_node r = doc.first_child();
        size_t i = 0;
        for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) children[i++] = c;
        state.ResumeTiming();
        // pugixml has no detached nodes: removal frees the node into the document's pages.
        for (int k : sequence) r.remove_child(children[static_cast<size_t>(k)]);
        state.PauseTiming();
        check_removed(state, !r.first_child());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_remove_quorvel<order::from_end>)->Name("BM_remove_from_end_quorvel")->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_remove_libxml2<order::from_end>)->Name("BM_remove_from_end_libxml2")->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_remove_pugixml<order::from_end>)->Name("BM_remove_from_end_pugixml")->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_remove_quorvel<order::scattered>)->Name("BM_remove_scattered_quorvel")->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_remove_libxml2<order::scattered>)->Name("BM_remove_scattered_libxml2")->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_remove_pugixml<order::scattered>)->Name("BM_remove_scattered_pugixml")->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_move_and_detach_quorvel)->Arg(1000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_move_and_detach_libxml2)->Arg(1000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_move_and_detach_pugixml)->Arg(1000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
