// Elements each library's tree holds (ours too), and expat callbacks that
// count them: every parse row checks that each library built the same
// elements before timing.
#pragma once

#include <expat.h>
#include <libxml/tree.h>

#include <pugixml.hpp>
#include <vector>

#include "quorvel.h"

namespace bench_peers {

// Iterative, so a deep document does not run out of stack.
inline long count_quorvel(quorvel_document* doc) {
    long n = 0;
    std::vector<quorvel_node*> stack;
    for (quorvel_node* c = quorvel_document_first_child(doc); c; c = quorvel_node_next_sibling(c)) stack.push_back(c);
    while (!stack.empty()) {
        quorvel_node* node = stack.back();
        stack.pop_back();
        if (quorvel_node_get_type(node) != QUORVEL_NODE_ELEMENT) continue;
        n++;
        for (quorvel_node* c = quorvel_node_first_child(node); c; c = quorvel_node_next_sibling(c)) stack.push_back(c);
    }
    return n;
}

inline long count_pugi(const pugi::xml_node& root) {
    long n = 0;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) n += 1 + count_pugi(c);
    return n;
}

inline long count_libxml2(xmlNode* node) {
    long n = 0;
    for (xmlNode* c = node; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) n += 1 + count_libxml2(c->children);
    return n;
}

// user points at a long, counted up once per element.
inline void expat_start(void* user, const XML_Char*, const XML_Char**) { ++*static_cast<long*>(user); }
inline void expat_end(void*, const XML_Char*) {}

}  // namespace bench_peers
