// A check of a serialized transformation result against the result tree it
// was written from: the text must parse back in strict mode, every element
// must come back with its expanded name, and the namespaces in scope on
// each element read back must be those the tree has in scope there (the
// declarations its element and attribute names need included): none
// missing, none added, none bound otherwise; and no declaration is written
// again below an element that already binds it so.
#pragma once

#include <cstring>
#include <strings.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "quorvel.h"

namespace xslt_output_check {

// The prefix of a qualified name, "" for none.
inline std::string prefix_of(const char* qname) {
    const char* colon = qname ? std::strchr(qname, ':') : nullptr;
    return colon ? std::string(qname, static_cast<size_t>(colon - qname)) : std::string();
}

// The namespaces in scope on e, prefix ("" for the default) to URI: the
// nearest declaration of each prefix on e or above it (an undeclaration of
// the default namespace leaves it out), then the bindings the names of e
// and of its attributes use.
inline std::map<std::string, std::string> in_scope(const quorvel_element* e) {
    std::map<std::string, std::string> bound;
    std::map<std::string, bool> settled;
    for (const quorvel_element* p = e; p; p = quorvel_element_parent(p))
        for (size_t i = 0, n = quorvel_element_namespace_count(p); i < n; i++) {
            const char* prefix = quorvel_element_namespace_decl_prefix(p, i);
            const char* uri = quorvel_element_namespace_decl_uri(p, i);
            std::string key = prefix ? prefix : "";
            if (settled[key]) continue;
            settled[key] = true;
            if (uri && *uri) bound[key] = uri;
        }
    const char *local = nullptr, *prefix = nullptr, *uri = nullptr;
    quorvel_element_expanded_name(const_cast<quorvel_element*>(e), &local, &prefix, &uri);
    if (uri && *uri) bound.emplace(prefix ? prefix : "", uri);
    for (size_t i = 0, n = quorvel_element_attribute_count(e); i < n; i++) {
        const quorvel_attribute* a = quorvel_element_get_attribute_by_index(e, i);
        const char* name = a ? quorvel_attribute_get_name(a) : nullptr;
        const char* a_uri = a ? quorvel_attribute_namespace_uri(a) : nullptr;
        std::string p = prefix_of(name);
        if (!p.empty() && p != "xmlns" && p != "xml" && a_uri && *a_uri) bound.emplace(p, a_uri);
    }
    bound.erase("xml");
    return bound;
}

// A meta element whose http-equiv is Content-Type (in any case).
inline bool content_type_meta(quorvel_element* e) {
    if (std::strcmp(quorvel_element_name(e), "meta") != 0) return false;
    const char* v = quorvel_element_attribute(e, "http-equiv");
    return v && !strcasecmp(v, "Content-Type");
}

inline std::string shown(const std::map<std::string, std::string>& m) {
    std::string out;
    for (const auto& [prefix, uri] : m) out += (out.empty() ? "" : " ") + (prefix.empty() ? "#default" : prefix) + "=" + uri;
    return "{" + out + "}";
}

// The first namespace declaration in the tree under e that repeats the
// binding its element already has from an ancestor ("" for none): a
// declaration is written only where the written tree does not bind so.
inline std::string repeated_declaration(const quorvel_element* top) {
    std::vector<const quorvel_element*> pending{top};
    while (!pending.empty()) {
        const quorvel_element* e = pending.back();
        pending.pop_back();
        for (size_t i = 0, n = quorvel_element_namespace_count(e); i < n; i++) {
            const char* prefix = quorvel_element_namespace_decl_prefix(e, i);
            const char* uri = quorvel_element_namespace_decl_uri(e, i);
            const quorvel_element* parent = quorvel_element_parent(e);
            const char* above = parent ? quorvel_element_namespace_for_prefix(parent, prefix) : nullptr;
            if (above && uri && !std::strcmp(above, uri))
                return std::string("element ") + quorvel_element_name(e) + " declares " +
                       (prefix ? "xmlns:" + std::string(prefix) : std::string("xmlns")) + "=\"" + uri +
                       "\" again under an ancestor that binds it so";
        }
        for (quorvel_element* c = quorvel_element_first_child(e, nullptr); c; c = quorvel_element_next_sibling(c, nullptr))
            pending.push_back(c);
    }
    return "";
}

// "" when text, the serialized form of tree, reads back as the same
// elements with the same namespaces in scope, no declaration repeating a
// binding an ancestor gives; otherwise what differs. A
// tree without exactly one element at its top is not a document to read
// back, and is not checked.
inline std::string problem(const std::string& text, quorvel_document* tree) {
    quorvel_element* tree_root = tree ? quorvel_document_root(tree) : nullptr;
    if (!tree_root || quorvel_element_next_sibling(tree_root, nullptr)) return "";
    CParseOptions options{};
    options.strict_mode = 1;
    int status = 0;
    quorvel_document* back = quorvel_parse_string_ex(text.data(), text.size(), &options, &status);
    if (!back) {
        const char* why = quorvel_last_error();
        return "the serialized result does not parse back: " + std::string(why ? why : "");
    }
    std::string found;
    std::vector<std::pair<quorvel_element*, quorvel_element*>> pending{{tree_root, quorvel_document_root(back)}};
    while (!pending.empty() && found.empty()) {
        auto [a, b] = pending.back();
        pending.pop_back();
        if (!a || !b) {
            found = "the serialized result has other elements than the tree";
            break;
        }
        const char* ua = quorvel_element_namespace(a);
        const char* ub = quorvel_element_namespace(b);
        if (std::string(quorvel_element_name(a)) != quorvel_element_name(b) ||
            std::string(ua ? ua : "") != (ub ? ub : "")) {
            found = std::string("element ") + quorvel_element_name(a) + " comes back in namespace '" + (ub ? ub : "") +
                    "' instead of '" + (ua ? ua : "") + "'";
            break;
        }
        if (a == tree_root) found = repeated_declaration(b);
        if (!found.empty()) break;
        auto want = in_scope(a), got = in_scope(b);
        if (want != got) {
            found = std::string("element ") + quorvel_element_name(a) + " comes back with namespaces " + shown(got) +
                    " in scope instead of " + shown(want);
            break;
        }
        quorvel_element* ca = quorvel_element_first_child(a, nullptr);
        quorvel_element* cb = quorvel_element_first_child(b, nullptr);
        // The html and xhtml methods write the Content-Type meta element
        // first in a head that has none: it is not in the tree.
        if (cb && content_type_meta(cb) && !(ca && content_type_meta(ca)) && !std::strcmp(quorvel_element_name(b), "head"))
            cb = quorvel_element_next_sibling(cb, nullptr);
        for (; ca || cb; ca = ca ? quorvel_element_next_sibling(ca, nullptr) : nullptr,
                         cb = cb ? quorvel_element_next_sibling(cb, nullptr) : nullptr)
            pending.push_back({ca, cb});
    }
    quorvel_document_free(back);
    return found;
}

}  // namespace xslt_output_check
