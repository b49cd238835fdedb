// Moving and detaching many elements of one parsed document, beside
// libxml2's and pugixml's own calls: a namespaced parent with N children,
// each moved into a sibling container, then each taken out again. Parsing
// is outside the timing. Each run checks that every child was moved and
// detached, for all three.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <pugixml.hpp>
#include <string>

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

BENCHMARK(BM_move_and_detach_quorvel)->Arg(1000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_move_and_detach_libxml2)->Arg(1000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_move_and_detach_pugixml)->Arg(1000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
