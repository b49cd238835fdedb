// Text runs of the XPath data model. Adjacent text and CDATA siblings are
// one text node there: the first of the run stands for it (its string value
// is the text of the whole run, which get_node_text reads), and every axis
// passes over the others. The tree keeps them apart (the tree API and the
// serializer see each piece).
#pragma once

#include "dom/dom.h"
#include "quorvel.h"

inline bool xpath_text_like(const quorvel_node* n) {
    return n->kind == QUORVEL_NODE_TEXT || n->kind == QUORVEL_NODE_CDATA;
}

// Runs are children of an element: text at the top of a document never
// joins (a captured sequence keeps its text nodes apart there, as items).

// Whether n, met right after `before` on a walk in document order (NULL at
// the start of a walk), continues the text run of before: the data model
// has no node there.
inline bool xpath_text_continues(const quorvel_node* before, const quorvel_node* n) {
    return before && xpath_text_like(n) && xpath_text_like(before) && quorvel_node_next_raw(before) == n &&
           quorvel_node_parent_raw(n);
}

// Whether a text node is followed by more of its run (its string value
// then joins them).
inline bool xpath_text_run_follows(const quorvel_node* n) {
    if (!xpath_text_like(n)) return false;
    const quorvel_node* next = quorvel_node_next_raw(n);
    return next && xpath_text_like(next) && quorvel_node_parent_raw(n);
}
