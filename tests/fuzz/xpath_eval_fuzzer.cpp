// Fuzz target for XPath evaluation: an expression evaluated over a small
// document holding every node kind, with a variable and a namespace set.
// Every result reads back through the public readers; a node set holds its
// nodes in document order, each once, and evaluating again gives the same
// items; a failure always leaves a message. The bytecode machine and the
// tree-walker give the same answer (or both fail), on the first and later
// evaluations. Unseeded random numbers and the clock functions read the
// current second once per evaluation, so two evaluations may rightly differ
// when the clock ticks between them: a comparison counts only when it ran
// within one second, and one that crossed a second is run again. Trees made
// by an evaluation (snapshots, constructed nodes) are new each time and
// their mutual order is by address, so a result holding such nodes is
// compared as the collection of its items, whatever their order.
//
// Under XPath 1.0 rules an expression libxml2 (a test oracle) also reads
// gives libxml2's value over the same document: the same nodes in the same
// order, the same boolean, number or string. Left out: expressions with
// variables or the query's own prefix (the 1.0 entry point binds neither),
// results holding namespace nodes (libxml2 gives each element a copy of its
// own), and either side failing (libxml2 knows functions of its own, the
// library more). Numbers in strings are compared as numbers: libxml2 writes
// 15 significant digits and takes an exponent outside 1e-5 to 1e9. The 1.0
// mode refuses no syntax libxml2 reads.
//
// A seed that states its answer (see fuzz::expected_answer) must give it as
// the string value of its result over the first document at its document
// node.
//
// Input: one option byte (bits 0-1: the context node, the document node or
// one of the elements; bit 4: a second document with nested names and
// attribute values that are empty or hold references), then the expression
// text.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "libxml2_xpath_oracle.h"
#include "dom/dom.h"
#include "xpath/xpath.h"

namespace {

constexpr const char kDocument[] =
    "<!--c0--><r xmlns:p=\"urn:p\" a=\"1\"><e p:b=\"2\">t1<f/>t2<![CDATA[t3]]>t4</e><!--c1--><?pi d?><e a=\"3\"><![CDATA[x]]>"
    "<p:g/></e></r><?after?>";

bool in_source(const quorvel_node* n, quorvel_document* doc);

// The result's type, string value and items; with a node of a tree the
// evaluation made, the items sorted and the string value (its first
// item's) left out.
std::string describe(const quorvel_xpath_result* r, quorvel_document* doc) {
    std::vector<std::string> items;
    bool made = false;
    for (size_t i = 0; i < quorvel_xpath_result_count(r); i++) {
        std::string item = std::to_string(quorvel_xpath_result_node_kind(r, i));
        const char* name = quorvel_xpath_result_node_name(r, i);
        const char* value = quorvel_xpath_result_node_value(r, i);
        item += name ? name : "-";
        item += value ? value : "-";
        items.push_back(std::move(item));
        const quorvel_node* n = quorvel_xpath_result_get_node(r, i);
        if (n && quorvel_node_get_type(n) < 6 && !in_source(n, doc)) made = true;
    }
    std::string out = std::to_string(quorvel_xpath_result_type(r)) + ":";
    char* s = quorvel_xpath_result_string(r);
    if (!s) fuzz::fail("no string value");
    if (!made) out += s;
    std::free(s);
    if (made) std::sort(items.begin(), items.end());
    for (const std::string& item : items) out += '|' + item;
    return out;
}

// True for the document node and nodes of the tree under the root element.
bool in_source(const quorvel_node* n, quorvel_document* doc) {
    if (n == quorvel_document_get_node(doc)) return true;
    const quorvel_node* top = n;
    while (quorvel_element* p = quorvel_node_parent(top)) top = reinterpret_cast<const quorvel_node*>(p);
    return top == reinterpret_cast<const quorvel_node*>(quorvel_document_root(doc));
}

// A result with the identity of every node of the source document it holds
// (constructed nodes are new on every evaluation: their content is compared).
std::string identities(const quorvel_xpath_result* r, quorvel_document* doc) {
    std::string out = describe(r, doc);
    for (size_t i = 0; i < quorvel_xpath_result_count(r); i++) {
        quorvel_node* n = quorvel_xpath_result_get_node(r, i);
        if (quorvel_node_get_type(n) < 6 && in_source(n, doc))
            out += "#" + std::to_string(reinterpret_cast<uintptr_t>(n));
    }
    return out;
}

std::string answer(quorvel_xpath_compiled* c, quorvel_document* doc, quorvel_node* node, const quorvel_xpath_ns_set* ns,
                   const quorvel_xpath_variable_set* vars) {
    quorvel_xpath_result* r = quorvel_xpath_compiled_eval_ns_vars(c, doc, node, ns, vars);
    std::string out = r ? identities(r, doc) : std::string("error:") + quorvel_document_last_error(doc);
    quorvel_xpath_result_free(r);
    return out;
}

// Runs compare (true when the evaluations it made agree) until one run of it
// falls within one second of the clock. False for a disagreement within one
// second; true when they agreed, or when every run crossed a second.
template <typename Compare>
bool agree_within_a_second(Compare&& compare) {
    for (int attempt = 0; attempt < 3; attempt++) {
        const std::time_t before = std::time(nullptr);
        if (compare()) return true;
        if (std::time(nullptr) == before) return false;
    }
    return true;
}

void run_one(const uint8_t* data, size_t size) {
    fuzz::warm_thread();
    fuzz::input in(data, size);
    uint8_t options = in.byte();
    size_t context = options % 4;
    const std::string text = in.rest();
    if (text.size() > 512) return;

    quorvel_document* doc = fuzz::parse_text(options & 0x10 ? fuzz::kNestedDocument : kDocument);
    if (!doc) return;
    quorvel_node* node = nullptr;
    if (context) {
        quorvel_xpath_result* all = quorvel_xpath_eval(doc, nullptr, "//*");
        node = quorvel_xpath_result_get_node(all, context - 1);
        quorvel_xpath_result_free(all);
    }
    quorvel_xpath_variable_set* vars = quorvel_xpath_variable_set_new();
    quorvel_xpath_variable_set_number(vars, "n", 2);
    quorvel_xpath_variable_set_string(vars, "s", "t1");
    quorvel_xpath_ns_set* ns = quorvel_xpath_ns_set_new();
    quorvel_xpath_ns_set_add(ns, "q", "urn:p");

    quorvel_xpath_compiled* c = quorvel_xpath_compile(text.c_str());
    if (c) {
        const std::time_t started = std::time(nullptr);
        quorvel_xpath_result* r = quorvel_xpath_compiled_eval_ns_vars(c, doc, node, ns, vars);
        if (!r && !quorvel_document_last_error(doc)[0]) fuzz::fail("failure without a message");
        // A seed's stated answer is the one over the first document at
        // its document node: another document or context node (a mutated
        // option byte) may rightly answer otherwise.
        if (std::string expected; !(options & 0x13) && fuzz::expected_answer(text, &expected)) {
            const std::string got = r ? fuzz::take_string(quorvel_xpath_result_string(r))
                                      : std::string("error: ") + quorvel_document_last_error(doc);
            if (got != expected) fuzz::fail("answer %s, the seed states %s\n%s", got.c_str(), expected.c_str(), text.c_str());
        }
        if (r) {
            const std::string first = describe(r, doc);
            if (quorvel_xpath_result_type(r) == 0 && quorvel_xpath_result_count(r) > 1 &&
                !r->value.nodeset->is_sequence) {
                // A node set (not a sequence, which keeps its items' order
                // and repeats) is in document order with one entry per
                // node: sorting again changes nothing.
                quorvel_xpath_context ctx;
                if (!xpath_context_init(&ctx, doc, node)) fuzz::fail("no evaluation context: %s", ctx.error);
                quorvel_xpath_node_set* copy = xpath_nodeset_deep_copy(r->value.nodeset);
                if (copy) {
                    size_t before = copy->count;
                    if (!xpath_nodeset_sort_doc_order(&ctx, copy)) fuzz::fail("sort failed");
                    if (copy->count != before) fuzz::fail("duplicate nodes in a result");
                    for (size_t i = 0; i < before; i++) {
                        const quorvel_node* a = copy->items[i];
                        const quorvel_node* b = r->value.nodeset->items[i];
                        if (quorvel_node_get_type(a) != quorvel_node_get_type(b)) fuzz::fail("result not in document order");
                    }
                    xpath_nodeset_free(copy);
                }
                xpath_context_cleanup(&ctx);
            }
            // The first evaluation against the second; when they differ
            // after the clock ticked, fresh pairs decide.
            quorvel_xpath_result* again = quorvel_xpath_compiled_eval_ns_vars(c, doc, node, ns, vars);
            const bool same = again && describe(again, doc) == first;
            quorvel_xpath_result_free(again);
            if (!same && (std::time(nullptr) == started || !agree_within_a_second([&] {
                              return answer(c, doc, node, ns, vars) == answer(c, doc, node, ns, vars);
                          })))
                fuzz::fail("second evaluation differs");
        }
        quorvel_xpath_result_free(r);
        // The machine off, then on again twice (the index is read by then).
        std::string walker, machine;
        if (!agree_within_a_second([&] {
                xpath_vm_set_enabled(0);
                walker = answer(c, doc, node, ns, vars);
                xpath_vm_set_enabled(1);
                for (int round = 0; round < 2; round++)
                    if ((machine = answer(c, doc, node, ns, vars)) != walker) return false;
                return true;
            })) {
            std::fprintf(stderr, "tree-walker: %s\nmachine:     %s\n", walker.c_str(), machine.c_str());
            fuzz::fail("the machine and the tree-walker differ");
        }
        quorvel_xpath_compiled_free(c);
    }
    quorvel_xpath_ns_set_free(ns);
    quorvel_xpath_variable_set_free(vars);
    quorvel_document_free(doc);
    const std::string differs =
        xpath_oracle::libxml2_difference(text, options & 0x10 ? fuzz::kNestedDocument : kDocument, context);
    if (!differs.empty()) fuzz::fail("%s", differs.c_str());
}

}  // namespace

// The whole run happens on a thread with a small stack: deep or recursive
// input must be refused before it runs that stack out.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::on_small_stack([data, size] { run_one(data, size); });
    return 0;
}
