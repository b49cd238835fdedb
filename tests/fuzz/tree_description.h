// A document's tree as text, for targets that check two parses agree:
// every node's kind, flags, byte offset and source position, text, element
// names, prefixes, attributes (as written and as read, with their
// namespaces), and the document as written.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dom/dom.h"
#include "quorvel.h"

namespace fuzz {

// Appends one field followed by a '|' separator, so adjacent fields cannot run together; a null
// string is written as the six characters "(null)", whatever n is.
inline void put(std::string& out, const char* s, size_t n) {
    out.append(s ? s : "(null)", s ? n : 6);
    out += '|';
}
// Measures a C string with strlen; a null string gets length 0, which the overload above replaces
// with six.
inline void put(std::string& out, const char* s) { put(out, s, s ? std::strlen(s) : 0); }
inline void put(std::string& out, uint64_t v) { out += std::to_string(v) + "|"; }

// Everything a reader can reach of one node and its subtree.
inline void describe(quorvel_node* n, std::string& out) {
    // Walks siblings through the raw next link; children are reached by the recursive call below,
    // not by this loop.
    for (; n; n = quorvel_node_next_raw(n)) {
        quorvel_source_position p{};
        quorvel_node_source_position(n, &p);
        put(out, static_cast<uint64_t>(n->kind));
        put(out, n->flags);
        put(out, quorvel_node_byte_offset(n));
        put(out, static_cast<uint64_t>(p.line) << 40 | static_cast<uint64_t>(p.column) << 20 |
                     static_cast<uint64_t>(p.end_column));
        if (n->kind == QUORVEL_NODE_TEXT) {
            auto* t = reinterpret_cast<quorvel_text*>(n);
            put(out, quorvel_text_get_content(t), t->length);
            // A text node has no attributes or children, so the walk moves straight to the next
            // sibling.
            continue;
        }
        if (n->kind != QUORVEL_NODE_ELEMENT) continue;
        auto* e = reinterpret_cast<quorvel_element*>(n);
        put(out, static_cast<uint64_t>(e->name_hash) << 32 | static_cast<uint64_t>(e->attr_count) << 24 |
                     static_cast<uint64_t>(e->name_length) << 16 | e->child_count);
        put(out, quorvel_elem_name_raw(e));
        if (quorvel_element_ext* ext = quorvel_elem_ext(e)) put(out, quorvel_ext_prefix(ext));
        put(out, quorvel_namespace_uri(quorvel_element_namespace(e)));
        // A first call with null arrays and zero capacity only counts; the filling call must
        // report the same count or the process aborts.
        size_t raw_count = quorvel_element_attributes_raw(e, nullptr, nullptr, 0);
        std::vector<const char*> raw_names(raw_count), raw_values(raw_count);
        if (quorvel_element_attributes_raw(e, raw_names.data(), raw_values.data(), raw_count) != raw_count) abort();
        for (size_t i = 0; i < raw_count; i++) {
            put(out, raw_names[i]);
            put(out, raw_values[i]);
        }
        // Attributes as read, each with its prefix from the namespace link, or "-" when the link
        // is empty.
        for (quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a)) {
            put(out, a->name);
            put(out, a->value, a->value_length);
            auto* ns = static_cast<quorvel_attr_ns*>(quorvel_link_get(a, &a->ns));
            put(out, ns ? quorvel_attr_ns_prefix(ns) : "-");
            put(out, quorvel_attribute_namespace_uri(a));
        }
        // Brackets around the children keep a last child apart from the parent's next sibling.
        out += "[";
        describe(quorvel_elem_first_child_raw(e), out);
        out += "]";
    }
}

// The document as written comes first, then every top-level node from first_top on.
inline std::string describe(quorvel_document* doc) {
    std::string out;
    char* text = quorvel_document_serialize(doc, nullptr);
    put(out, text);
    quorvel_free_string(text);
    describe(doc->first_top, out);
    return out;
}

}  // namespace fuzz
