// Running one expression with the bytecode machine off and on and comparing
// the answers, shared by the machine's tests.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dom/dom.h"
#include "quorvel.h"
#include "xpath/xpath.h"

namespace vm_compare {

// Restores the machine's switch when a test ends.
struct vm_switch {
    ~vm_switch() { xpath_vm_set_enabled(1); }
};

// True for the document node and nodes of the tree under the root element.
inline bool in_source(const quorvel_node* n, quorvel_document* doc) {
    if (n == quorvel_document_get_node(doc)) return true;
    const quorvel_node* top = n;
    while (quorvel_element* p = quorvel_node_parent(top)) top = reinterpret_cast<const quorvel_node*>(p);
    return top == reinterpret_cast<const quorvel_node*>(quorvel_document_root(doc));
}

// An answer with node identity: two answers listing different nodes of one
// name differ. Scalars carry their type, so a number and a string of the
// same text differ too. Nodes an expression constructs are new on every
// evaluation, so only the source document's nodes are compared by address.
inline std::string show(const quorvel_xpath_result* r, quorvel_document* doc) {
    if (!r) {
        const char* message = quorvel_document_last_error(doc);
        return std::string("ERR:") + (message ? message : "");
    }
    int type = quorvel_xpath_result_type(r);
    if (type == 1 || type == 2 || type == 3) {
        char* s = quorvel_xpath_result_string(r);
        std::string out = std::to_string(type) + "'" + (s ? s : "") + "'";
        std::free(s);
        return out;
    }
    std::string out = "[";
    for (size_t i = 0; i < quorvel_xpath_result_count(r); i++) {
        quorvel_node* n = quorvel_xpath_result_get_node(r, i);
        int kind = quorvel_node_get_type(n);
        const char* name = quorvel_xpath_result_node_name(r, i);
        const char* value = quorvel_xpath_result_node_value(r, i);
        char id[32];
        std::snprintf(id, sizeof id, "%p", kind >= 6 || !in_source(n, doc) ? nullptr : static_cast<void*>(n));
        out += std::to_string(kind) + ":" + (name ? name : "") + "=" + (value ? value : "") + "@" + id + " ";
    }
    return out + "]";
}

// Rounds of one search enough for the walk and then the element index,
// built after kXpathIndexAfterScans walks, to answer it.
constexpr int kIndexRounds = static_cast<int>(kXpathIndexAfterScans) + 2;

// The answers with the machine off, then on kIndexRounds times (the later
// ones read the element index); empty when equal, else the first difference.
inline std::string compare(quorvel_document* doc, quorvel_node* node, const char* expr,
                           const quorvel_xpath_ns_set* ns = nullptr) {
    vm_switch restore;
    xpath_vm_set_enabled(0);
    quorvel_xpath_result* r = quorvel_xpath_eval_ns(doc, node, expr, ns);
    std::string walker = show(r, doc);
    quorvel_xpath_result_free(r);
    xpath_vm_set_enabled(1);
    for (int round = 0; round < kIndexRounds; round++) {
        r = quorvel_xpath_eval_ns(doc, node, expr, ns);
        std::string vm = show(r, doc);
        quorvel_xpath_result_free(r);
        if (vm != walker) return std::string(expr) + " round " + std::to_string(round) + ": " + vm + " vs " + walker;
    }
    return "";
}

}  // namespace vm_compare
