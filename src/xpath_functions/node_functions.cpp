// Functions that describe nodes: node-name, has-children, nilled, path,
// innermost, outermost, base-uri, document-uri and static-base-uri, and
// snapshot, which copies nodes into a tree of their own.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "core/core.h"
#include "core/files.h"
#include "dom/dom.h"
#include "dom/parentless_holder.h"
#include "dtd/dtd.h"
#include "xpath/text_runs.h"
#include "xpath_functions/functions.h"

namespace {

using result = quorvel_xpath_result;

bool is_item(const quorvel_node* n) { return reinterpret_cast<uintptr_t>(n) > kXpathLowestItem; }

result* oom(quorvel_xpath_context* c) {
    xpath_context_fail_memory(c);
    return nullptr;
}

using text_buffer = fn_text;

bool is_synthetic(const quorvel_node* n) {
    return n->kind == kXpathAttributeNode || n->kind == kXpathNamespaceNode || n->kind == kXpathCarrierNode;
}

// The node argument of the functions taking node()?: the context item
// without an argument. False (reported) on failure; *node NULL for ().
bool node_argument(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count, const char* function,
                   const quorvel_node** node) {
    *node = nullptr;
    if (count == 0) {
        const quorvel_node* n = c->node;
        if (!is_item(n)) {
            xpath_context_fail_code(c, "XPDY0002", "%s(): there is no context item", function);
            return false;
        }
        if (n->kind == kXpathCarrierNode) {
            const quorvel_node* ref = xpath_carrier_referenced_node(n);
            if (!ref) {
                xpath_context_fail_code(c, "XPTY0004", "%s(): the context item is not a node", function);
                return false;
            }
            n = ref;
        }
        // Callers release what they get; a synthetic context item belongs
        // to the sequence being iterated, so they get a copy of it too.
        if (is_synthetic(n)) {
            quorvel_node* copy = xpath_synthetic_duplicate(n);
            if (!copy) return oom(c) != nullptr;
            n = copy;
        }
        *node = n;
        return true;
    }
    if (!args[0]) {
        xpath_context_fail(c, "NULL AST node");
        return false;
    }
    result* r = evaluate_expr(c, args[0]);
    if (!r) return false;
    const quorvel_node* found = nullptr;
    size_t n = 0;
    bool atomic = r->kind != XPATH_NODESET;
    for (size_t i = 0; !atomic && r->value.nodeset && i < r->value.nodeset->count; i++) {
        const quorvel_node* item = r->value.nodeset->items[i];
        if (!is_item(item)) continue;
        if (item->kind == kXpathCarrierNode) {
            item = xpath_carrier_referenced_node(item);
            if (!item) atomic = true;
        }
        if (!n) found = item;
        n++;
    }
    // Synthetic records die with the result: callers only read them while
    // r lives, so r is parked in the context's scratch slot below.
    if (atomic || n > 1) {
        xpath_result_free(r);
        xpath_context_fail_code(c, "XPTY0004", "%s() takes at most one node", function);
        return false;
    }
    if (found && is_synthetic(found)) {
        // Keep the attribute or namespace record alive for the caller: a
        // copy the caller frees through the returned pointer's owner set.
        quorvel_node* copy = xpath_synthetic_duplicate(found);
        xpath_result_free(r);
        if (!copy) return oom(c) != nullptr;
        *node = copy;
        return true;
    }
    xpath_result_free(r);
    *node = found;
    return true;
}

// Frees a copy node_argument made.
void release_argument(const quorvel_node* n) {
    if (n && is_item(n) && is_synthetic(n)) xpath_nodeset_dispose_node(const_cast<quorvel_node*>(n));
}

// The parent in the XPath sense, the document node for top-level nodes.
const quorvel_node* parent_node(const quorvel_node* n) {
    switch (n->kind) {
    case kXpathAttributeNode:
        return quorvel_owner_as_parent(reinterpret_cast<const quorvel_xpath_attribute_node*>(n)->owner);
    case kXpathNamespaceNode:
        return quorvel_owner_as_parent(reinterpret_cast<const quorvel_xpath_namespace_node*>(n)->parent);
    case kXpathCarrierNode:
    case QUORVEL_NODE_DOCUMENT:
    case QUORVEL_NODE_DOCTYPE: return nullptr;
    default: break;
    }
    if (quorvel_element* p = quorvel_node_parent(n)) return reinterpret_cast<const quorvel_node*>(p);
    quorvel_document* doc = node_public_document(n);
    if (!doc || doc->parentless_top) return nullptr;
    if (n->kind == QUORVEL_NODE_ELEMENT && reinterpret_cast<const quorvel_element*>(n) == doc->root)
        return xpath_document_node(doc);
    for (const quorvel_node* t = quorvel_document_first_child(doc); t; t = quorvel_node_next_sibling(t))
        if (t == n) return xpath_document_node(doc);
    return nullptr;
}

// A typed QName item of its lexical form and namespace URI (NULL or "" for
// none), so that it equals QName(uri, lexical).
quorvel_node* qname_item(const char* lexical, const char* uri) {
    size_t n = std::strlen(lexical), u = uri ? std::strlen(uri) : 0;
    size_t size = 2 + (u ? u + 1 : 0) + n;
    char stack[128];
    char* text = size <= sizeof stack ? stack : static_cast<char*>(quorvel_plain_malloc(size));
    if (!text) return nullptr;
    text[0] = kXpathTagMark;
    text[1] = 'Z';
    char* w = text + 2;
    if (u) {
        std::memcpy(w, uri, u);
        w += u;
        *w++ = kXpathQNameUriMark;
    }
    std::memcpy(w, lexical, n);
    quorvel_node* item = xpath_synth_text(text, size);
    if (text != stack) std::free(text);
    return item;
}

result* one_item(quorvel_xpath_context* c, quorvel_node* item) {
    if (!item) return oom(c);
    result* r = fn_sequence_of(c, nullptr);
    if (!r) {
        xpath_nodeset_dispose_node(item);
        return nullptr;
    }
    if (!xpath_nodeset_add_fast(r->value.nodeset, item)) {
        xpath_nodeset_dispose_node(item);
        xpath_result_free(r);
        return oom(c);
    }
    return r;
}

const char* local_part(const char* qname) {
    const char* colon = std::strchr(qname, ':');
    return colon ? colon + 1 : qname;
}

// Position of n among its parent's children of the same kind (and name,
// for elements and processing instructions): 1-based.
size_t sibling_position(const quorvel_node* n, const quorvel_node* parent) {
    size_t k = 1;
    const char* name = n->kind == QUORVEL_NODE_ELEMENT ? quorvel_element_name(reinterpret_cast<const quorvel_element*>(n))
                       : n->kind == QUORVEL_NODE_PI     ? quorvel_pi_node_get_target(n)
                                                        : nullptr;
    const char* uri = n->kind == QUORVEL_NODE_ELEMENT
                          ? quorvel_element_namespace(const_cast<quorvel_element*>(reinterpret_cast<const quorvel_element*>(n)))
                          : nullptr;
    auto text_like = [](int kind) { return kind == QUORVEL_NODE_TEXT || kind == QUORVEL_NODE_CDATA; };
    const quorvel_node* before = nullptr;
    for (const quorvel_node* s = quorvel_node_first_child(parent); s && s != n; before = s, s = quorvel_node_next_sibling(s)) {
        bool same = s->kind == n->kind || (text_like(s->kind) && text_like(n->kind));
        // Adjacent text and CDATA count as one text node.
        if (!same || xpath_text_continues(before, s)) continue;
        if (n->kind == QUORVEL_NODE_ELEMENT) {
            auto* e = const_cast<quorvel_element*>(reinterpret_cast<const quorvel_element*>(s));
            const char* su = quorvel_element_namespace(e);
            if (std::strcmp(quorvel_element_name(e), name) || std::strcmp(su ? su : "", uri ? uri : "")) continue;
        } else if (n->kind == QUORVEL_NODE_PI) {
            const char* t = quorvel_pi_node_get_target(s);
            if (std::strcmp(t ? t : "", name ? name : "")) continue;
        }
        k++;
    }
    return k;
}

// One step of a path, as fn:path writes it.
void write_step(text_buffer& out, const quorvel_node* n, const quorvel_node* parent) {
    char position[32];
    std::snprintf(position, sizeof position, "[%zu]", parent ? sibling_position(n, parent) : static_cast<size_t>(1));
    switch (n->kind) {
    case QUORVEL_NODE_ELEMENT: {
        auto* e = const_cast<quorvel_element*>(reinterpret_cast<const quorvel_element*>(n));
        const char* uri = quorvel_element_namespace(e);
        out.append("Q{");
        out.append(uri ? uri : "");
        out.append("}");
        out.append(quorvel_element_name(e));
        out.append(position);
        break;
    }
    case kXpathAttributeNode: {
        auto* a = reinterpret_cast<const quorvel_xpath_attribute_node*>(n);
        out.append("@");
        if (a->namespace_uri && a->namespace_uri[0]) {
            out.append("Q{");
            out.append(a->namespace_uri);
            out.append("}");
        }
        out.append(local_part(a->name));
        break;
    }
    case kXpathNamespaceNode: {
        auto* ns = reinterpret_cast<const quorvel_xpath_namespace_node*>(n);
        if (ns->prefix && ns->prefix[0]) {
            out.append("namespace::");
            out.append(ns->prefix);
        } else {
            out.append("namespace::*[Q{http://www.w3.org/2005/xpath-functions}local-name()=\"\"]");
        }
        break;
    }
    case QUORVEL_NODE_TEXT:
    case QUORVEL_NODE_CDATA:
        out.append("text()");
        out.append(position);
        break;
    case QUORVEL_NODE_COMMENT:
        out.append("comment()");
        out.append(position);
        break;
    case QUORVEL_NODE_PI: {
        const char* target = quorvel_pi_node_get_target(n);
        out.append("processing-instruction(");
        out.append(target ? target : "");
        out.append(")");
        out.append(position);
        break;
    }
    default: break;
    }
}

// True when a is an ancestor of n (the document node of n's tree
// included).
bool is_ancestor(const quorvel_node* a, const quorvel_node* n) {
    for (const quorvel_node* p = parent_node(n); p; p = parent_node(p))
        if (p == a) return true;
    return false;
}

// Simple reference resolution for base URIs: an absolute reference stands;
// one starting with "/" keeps the base's scheme and authority; any other
// replaces the base's last segment.
char* resolve_uri(const char* base, const char* reference) {
    // Against an absolute base, "." and ".." segments are resolved away.
    if (char* resolved = fn_uri_resolve_against(base, reference)) return resolved;
    text_buffer out;
    const char* colon = std::strchr(reference, ':');
    const char* slash = std::strchr(reference, '/');
    bool absolute = colon && (!slash || colon < slash) && colon != reference;
    if (absolute || !base || !base[0]) {
        out.append(reference);
    } else if (reference[0] == '/') {
        const char* scheme_end = std::strstr(base, "://");
        const char* path = scheme_end ? std::strchr(scheme_end + 3, '/') : std::strchr(base, '/');
        out.append(base, path ? static_cast<size_t>(path - base) : std::strlen(base));
        out.append(reference);
    } else {
        const char* last = std::strrchr(base, '/');
        out.append(base, last ? static_cast<size_t>(last - base) + 1 : 0);
        out.append(reference);
    }
    return out.take();
}

constexpr const char* kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

// The xml:base attribute of an element, or NULL.
const char* xml_base_of(quorvel_element* e) {
    return quorvel_element_attribute_ns(e, kXmlNamespace, "base");
}

}  // namespace

// ---- Names and properties ----------------------------------------------------------------------------

result* fn_node_name(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    const quorvel_node* n = nullptr;
    if (!node_argument(c, args, count, "node-name", &n)) return nullptr;
    if (!n) return fn_sequence_of(c, nullptr);
    text_buffer name;
    const char* uri = nullptr;
    switch (n->kind) {
    case QUORVEL_NODE_ELEMENT: {
        auto* e = reinterpret_cast<const quorvel_element*>(n);
        const char* prefix = quorvel_element_prefix(e);
        if (prefix && prefix[0]) {
            name.append(prefix);
            name.append(":");
        }
        name.append(quorvel_element_name(e));
        uri = quorvel_element_get_namespace_uri(const_cast<quorvel_element*>(e));
        break;
    }
    case kXpathAttributeNode: {
        auto* a = reinterpret_cast<const quorvel_xpath_attribute_node*>(n);
        name.append(a->name);
        uri = a->namespace_uri;
        break;
    }
    case kXpathNamespaceNode: {
        const char* prefix = reinterpret_cast<const quorvel_xpath_namespace_node*>(n)->prefix;
        if (prefix && prefix[0]) name.append(prefix);
        break;
    }
    case QUORVEL_NODE_PI: {
        const char* target = quorvel_pi_node_get_target(n);
        name.append(target ? target : "");
        break;
    }
    default: break;
    }
    // The URI may belong to the argument node: make the item first.
    quorvel_node* item = !name.failed && name.length ? qname_item(name.data, uri) : nullptr;
    release_argument(n);
    if (name.failed) return oom(c);
    if (!name.length) return fn_sequence_of(c, nullptr);
    return one_item(c, item);
}

result* fn_has_children(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    const quorvel_node* n = nullptr;
    if (!node_argument(c, args, count, "has-children", &n)) return nullptr;
    bool any = n && (n->kind == QUORVEL_NODE_ELEMENT || n->kind == QUORVEL_NODE_DOCUMENT) &&
               quorvel_node_first_child(n) != nullptr;
    release_argument(n);
    return fn_boolean_result(c, any);
}

result* fn_nilled(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    const quorvel_node* n = nullptr;
    if (!node_argument(c, args, count, "nilled", &n)) return nullptr;
    bool element = n && n->kind == QUORVEL_NODE_ELEMENT;
    release_argument(n);
    // Only validation against a schema makes an element nilled; trees here
    // are untyped, so every element is not nilled.
    return element ? fn_boolean_result(c, false) : fn_sequence_of(c, nullptr);
}

result* fn_path(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    const quorvel_node* n = nullptr;
    if (!node_argument(c, args, count, "path", &n)) return nullptr;
    if (!n) return fn_sequence_of(c, nullptr);
    // The chain from n up to the top, in a growable array: trees may be
    // any depth.
    size_t depth = 0, capacity = 32;
    auto** chain = static_cast<const quorvel_node**>(quorvel_plain_malloc(capacity * sizeof(quorvel_node*)));
    bool ok = chain != nullptr;
    for (const quorvel_node* p = n; ok && p; p = parent_node(p)) {
        if (depth == capacity) {
            capacity *= 2;
            void* grown = quorvel_plain_realloc(chain, capacity * sizeof(quorvel_node*));
            if (!grown) {
                ok = false;
                break;
            }
            chain = static_cast<const quorvel_node**>(grown);
        }
        chain[depth++] = p;
    }
    text_buffer out;
    if (ok) {
        const quorvel_node* top = chain[depth - 1];
        if (top->kind == QUORVEL_NODE_DOCUMENT) {
            if (depth == 1) out.append("/");
        } else {
            out.append("Q{http://www.w3.org/2005/xpath-functions}root()");
        }
        for (size_t i = depth - 1; i-- > 0;) {
            out.append("/");
            write_step(out, chain[i], chain[i + 1]);
        }
    }
    std::free(chain);
    release_argument(n);
    if (!ok) return oom(c);
    char* text = out.take();
    return text ? fn_string_result_take(c, text) : oom(c);
}

// data(): the typed value of each item. Trees here are untyped: a node
// gives its string value as xs:untypedAtomic (a comment, processing
// instruction or namespace node as xs:string), an atomic value itself, an
// array its members; a map or function item is FOTY0013.
result* fn_data(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    quorvel_xpath_node_set* items = nullptr;
    if (count == 0) {
        if (!is_item(c->node)) {
            xpath_context_fail_code(c, "XPDY0002", "data(): there is no context item");
            return nullptr;
        }
        items = fn_owning_set(1);
        quorvel_node* copy = items ? (is_synthetic(c->node) ? xpath_synthetic_duplicate(c->node) : c->node) : nullptr;
        if (!copy || !xpath_nodeset_add_fast(items, copy)) {
            if (copy && copy != c->node) xpath_nodeset_dispose_node(copy);
            if (items) xpath_nodeset_free(items);
            return oom(c);
        }
    } else {
        items = fn_argument_value(c, args[0]);
        if (!items) return nullptr;
    }
    result* r = fn_atomized_items(c, fn_sequence_result(c, items));
    if (!r) return nullptr;
    if (r->kind != XPATH_NODESET || !r->value.nodeset) return r;
    const quorvel_xpath_node_set* in = r->value.nodeset;
    quorvel_xpath_node_set* out = fn_owning_set(in->count);
    bool ok = out != nullptr;
    for (size_t i = 0; ok && i < in->count; i++) {
        const quorvel_node* item = in->items[i];
        if (!is_item(item)) continue;
        const quorvel_node* node = item->kind == kXpathCarrierNode ? xpath_carrier_referenced_node(item) : item;
        quorvel_node* value = nullptr;
        if (!node) {
            value = xpath_synthetic_duplicate(item);
        } else {
            char* text = get_node_text(node);
            size_t n = text ? std::strlen(text) : 0;
            // A comment, processing instruction or namespace node has
            // its string value as an xs:string.
            bool string_typed = xpath_node_string_typed(node);
            char* tagged = text && !string_typed ? static_cast<char*>(quorvel_plain_malloc(n + 2)) : nullptr;
            if (text && string_typed) {
                value = xpath_synth_text(text, n);
            } else if (tagged) {
                tagged[0] = kXpathTagMark;
                tagged[1] = 'U';
                std::memcpy(tagged + 2, text, n);
                value = xpath_synth_text(tagged, n + 2);
            }
            std::free(tagged);
            std::free(text);
        }
        ok = value && xpath_nodeset_add_fast(out, value);
        if (!ok && value) xpath_nodeset_dispose_node(value);
    }
    xpath_result_free(r);
    if (!ok) {
        if (out) xpath_nodeset_free(out);
        return oom(c);
    }
    return fn_sequence_result(c, out);
}

// innermost and outermost: the argument in document order without
// repeats, then one pass that compares each node with its neighbour.
namespace {

result* nested_nodes(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count, bool innermost) {
    if (count != 1 || !args[0]) {
        xpath_context_fail(c, "NULL AST node");
        return nullptr;
    }
    result* r = evaluate_expr(c, args[0]);
    if (!r) return nullptr;
    if (r->kind != XPATH_NODESET) {
        xpath_result_free(r);
        xpath_context_fail_code(c, "XPTY0004", "%s() takes a sequence of nodes", innermost ? "innermost" : "outermost");
        return nullptr;
    }
    quorvel_xpath_node_set* s = r->value.nodeset;
    if (!s || s->count == 0) return r;
    for (size_t i = 0; i < s->count; i++) {
        if (is_item(s->items[i]) && s->items[i]->kind == kXpathCarrierNode &&
            !xpath_carrier_referenced_node(s->items[i])) {
            xpath_result_free(r);
            xpath_context_fail_code(c, "XPTY0004", "%s() takes a sequence of nodes",
                                    innermost ? "innermost" : "outermost");
            return nullptr;
        }
    }
    if (!xpath_nodeset_sort_doc_order(c, s)) {
        xpath_result_free(r);
        return oom(c);
    }
    auto real = [](const quorvel_node* item) {
        const quorvel_node* ref = item->kind == kXpathCarrierNode ? xpath_carrier_referenced_node(item) : nullptr;
        return ref ? ref : item;
    };
    size_t kept = 0;
    const quorvel_node* last_kept = nullptr;
    for (size_t i = 0; i < s->count; i++) {
        quorvel_node* item = s->items[i];
        bool keep;
        if (innermost) {
            keep = i + 1 == s->count || !is_ancestor(real(item), real(s->items[i + 1]));
        } else {
            keep = !last_kept || !is_ancestor(last_kept, real(item));
            if (keep) last_kept = real(item);
        }
        if (keep) {
            s->items[kept++] = item;
        } else if (is_synthetic(item) && ((item->kind == kXpathAttributeNode && s->owns_attributes) ||
                                          (item->kind == kXpathNamespaceNode && s->owns_namespaces) ||
                                          (item->kind == kXpathCarrierNode && s->owns_carriers))) {
            xpath_nodeset_dispose_node(item);
        }
    }
    s->count = kept;
    return r;
}

}  // namespace

result* fn_innermost(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    return nested_nodes(c, args, count, true);
}

result* fn_outermost(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    return nested_nodes(c, args, count, false);
}

// ---- URIs of nodes -----------------------------------------------------------------------------------

namespace {

// Whether doc is the evaluation's own document, one it did not make.
bool handed_in(const quorvel_xpath_context* c, const quorvel_document* doc) {
    if (!doc || doc != c->document) return false;
    for (size_t i = 0; i < c->kept_count; i++)
        if (c->kept_documents[i] == doc) return false;
    return true;
}

// A URI these functions give is an xs:anyURI, not a plain string.
result* any_uri(result* r) {
    if (r) r->type_name = "xs:anyURI";
    return r;
}

}  // namespace

namespace {

// The static base URI as static-base-uri() gives it: the one set, else the
// working directory's file: URI (malloc'd into *made). NULL when neither
// can be had; *failed when memory ran out.
const char* static_base(const quorvel_xpath_context* c, char** made, bool* failed) {
    *made = nullptr;
    *failed = false;
    if (c->static_base_uri) return c->static_base_uri;
    *made = quorvel_file_uri_of_path("./");
    char probe[4096];
    *failed = !*made && getcwd(probe, sizeof probe);
    return *made;
}

}  // namespace

result* fn_static_base_uri(quorvel_xpath_context* c, quorvel_xpath_ast_node**, size_t count) {
    if (count != 0) return nullptr;
    char* made = nullptr;
    bool failed = false;
    const char* base = static_base(c, &made, &failed);
    if (failed) return oom(c);
    if (!base) return fn_sequence_of(c, nullptr);
    result* r = any_uri(fn_string_result_copy(c, base, std::strlen(base)));
    std::free(made);
    return r;
}

result* fn_uri_constant(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    // document-uri: the URI a document node was read from.
    const quorvel_node* n = nullptr;
    if (!node_argument(c, args, count, "document-uri", &n)) return nullptr;
    const char* uri = nullptr;
    if (n && n->kind == QUORVEL_NODE_DOCUMENT)
        uri = xpath_document_uri(c, reinterpret_cast<const quorvel_document_node_record*>(n)->document);
    release_argument(n);
    if (!uri) return fn_sequence_of(c, nullptr);
    return any_uri(fn_string_result_copy(c, uri, std::strlen(uri)));
}

result* fn_base_uri(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    const quorvel_node* n = nullptr;
    if (!node_argument(c, args, count, "base-uri", &n)) return nullptr;
    // A namespace node has no base URI (an attribute takes its element's).
    if (n && n->kind == kXpathNamespaceNode) {
        release_argument(n);
        n = nullptr;
    }
    if (!n) return fn_sequence_of(c, nullptr);
    // xml:base values from the node up, resolved from the top down against
    // the URI of the document the tree was read from.
    const char* bases[64];
    size_t k = 0;
    const char* document_uri = nullptr;
    const quorvel_document* tree_document = nullptr;
    bool has_base = false, no_base = false;
    for (const quorvel_node* p = n; p; p = parent_node(p)) {
        if (p->kind == QUORVEL_NODE_ELEMENT) {
            has_base = true;
            const char* b = xml_base_of(const_cast<quorvel_element*>(reinterpret_cast<const quorvel_element*>(p)));
            if (b && k < sizeof bases / sizeof bases[0]) bases[k++] = b;
        } else if (p->kind == QUORVEL_NODE_DOCUMENT) {
            has_base = true;
            const quorvel_document* doc = reinterpret_cast<const quorvel_document_node_record*>(p)->document;
            tree_document = doc;
            document_uri = xpath_document_uri(c, doc);
            if (!document_uri && doc) document_uri = doc->base_uri;
            // An empty base is a document given none on purpose.
            if (document_uri && !*document_uri) {
                document_uri = nullptr;
                no_base = true;
            }
        } else if (p->kind == QUORVEL_NODE_PI) {
            has_base = true;
        }
    }
    release_argument(n);
    if (!has_base) return fn_sequence_of(c, nullptr);
    // A tree read from no URI and given no base by its maker (nodes a query
    // constructed) takes the base URI the query declared. A document handed
    // in from outside (a transformation's source read from a text) has no
    // base URI of its own: the expression's base is not its.
    // A document parsed by the expression (parse-xml) takes the static base
    // URI as static-base-uri() gives it.
    char* made = nullptr;
    if (!document_uri && !no_base && !handed_in(c, tree_document)) {
        bool failed = false;
        document_uri = tree_document && tree_document->retained_length ? static_base(c, &made, &failed)
                                                                        : c->static_base_uri;
        if (failed) return oom(c);
    }
    char* uri = document_uri ? resolve_uri(nullptr, document_uri) : nullptr;
    std::free(made);
    if (document_uri && !uri) return oom(c);
    while (k-- > 0) {
        char* next = resolve_uri(uri, bases[k]);
        std::free(uri);
        if (!next) return oom(c);
        uri = next;
    }
    if (!uri) return fn_sequence_of(c, nullptr);
    return any_uri(fn_string_result_take(c, uri));
}

// ---- Copies --------------------------------------------------------------------------------------------

namespace {

// The document tree of a snapshot: a copy of node in a new document under
// copies of its ancestors (names, attributes and namespaces only), placed
// where the source tree was: the document's top level when the source had a
// document node above it, else detached. An attribute or namespace node is
// looked up on the copy of its element. NULL for no memory; *same when the
// node has nothing to copy (a parentless leaf, an atomic value).
quorvel_document* snapshot_tree(quorvel_xpath_context* c, quorvel_node* item, quorvel_node** copy, bool* same) {
    *copy = nullptr;
    *same = false;
    const quorvel_node* source = item;
    bool deep = true;
    if (item->kind == kXpathAttributeNode) {
        source = reinterpret_cast<const quorvel_node*>(reinterpret_cast<quorvel_xpath_attribute_node*>(item)->owner);
        deep = false;
    } else if (item->kind == kXpathNamespaceNode) {
        source = reinterpret_cast<const quorvel_node*>(reinterpret_cast<quorvel_xpath_namespace_node*>(item)->parent);
        deep = false;
    }
    bool leaf = source && source->kind != QUORVEL_NODE_ELEMENT && source->kind != QUORVEL_NODE_DOCUMENT;
    if (!source || item->kind == kXpathCarrierNode || (leaf && !parent_node(source))) {
        *same = true;
        return nullptr;
    }
    quorvel_document* from = node_public_document(source);
    if (source->kind == QUORVEL_NODE_DOCUMENT) from = reinterpret_cast<const quorvel_document_node_record*>(source)->document;
    quorvel_document* doc = quorvel_document_create();
    if (!doc) return nullptr;
    // The copies keep the base URI their document gave them; those of a
    // document handed in without one get none (an empty base) either.
    const char* base = from ? xpath_document_uri(c, from) : nullptr;
    if (!base && from) base = from->base_uri ? from->base_uri : handed_in(c, from) ? "" : nullptr;
    if (base && !(doc->base_uri = quorvel_pool_strdup(doc->pool, base))) {
        quorvel_document_free(doc);
        return nullptr;
    }
    if (source->kind == QUORVEL_NODE_DOCUMENT) {
        // The whole document (its unparsed entities too): each top-level
        // node in order.
        if (!fn_copy_unparsed_entities(doc, from)) {
            quorvel_document_free(doc);
            return nullptr;
        }
        quorvel_node* n = from ? (from->first_top ? from->first_top : reinterpret_cast<quorvel_node*>(from->root))
                               : nullptr;
        for (; n; n = from->first_top ? quorvel_node_next_raw(n) : nullptr) {
            if (!tree_linkable(n)) continue;  // the DOCTYPE is not a child
            quorvel_node* top = nullptr;
            if (!tree_copy_with_ancestors(n, true, doc, &top) ||
                (top->kind != QUORVEL_NODE_ELEMENT && !tree_set_leaf_owner(top, doc)) || !tree_append_top(doc, top)) {
                quorvel_document_free(doc);
                return nullptr;
            }
            if (top->kind != QUORVEL_NODE_ELEMENT) continue;
            quorvel_root_doc_register(reinterpret_cast<quorvel_element*>(top), doc);
            if (n == reinterpret_cast<quorvel_node*>(from->root)) doc->root = reinterpret_cast<quorvel_element*>(top);
        }
        *copy = xpath_document_node(doc);
        if (!*copy) {
            quorvel_document_free(doc);
            return nullptr;
        }
        return doc;
    }
    quorvel_node* top = nullptr;
    quorvel_node* made = tree_copy_with_ancestors(source, deep, doc, &top);
    if (!made) {
        quorvel_document_free(doc);
        return nullptr;
    }
    const quorvel_node* source_top = source;
    for (const quorvel_node* p = parent_node(source); p && p->kind == QUORVEL_NODE_ELEMENT; p = parent_node(p))
        source_top = p;
    const quorvel_node* above = parent_node(source_top);
    bool in_document = above && above->kind == QUORVEL_NODE_DOCUMENT;
    bool placed = true;
    if (top->kind == QUORVEL_NODE_ELEMENT) {
        quorvel_root_doc_register(reinterpret_cast<quorvel_element*>(top), doc);
        if (in_document) doc->root = reinterpret_cast<quorvel_element*>(top);
    } else {
        placed = tree_set_leaf_owner(top, doc) && tree_append_top(doc, top);
    }
    if (!placed) {
        quorvel_document_free(doc);
        return nullptr;
    }
    *copy = made;
    return doc;
}

}  // namespace

// A copy of a document node has the unparsed entities of the original
// (unparsed-entity-uri reads them there): the declarations are copied into
// the new document's DTD. False when memory runs out.
bool fn_copy_unparsed_entities(quorvel_document* to, quorvel_document* from) {
    if (!to || !from || to == from || !from->dtd || !from->dtd->entities || !from->dtd->entity_count) return true;
    const quorvel_hash_table* table = from->dtd->entities;
    quorvel_dtd* dtd = nullptr;
    for (size_t b = 0; b < table->bucket_count; b++)
        for (const quorvel_hash_entry* h = table->buckets[b]; h; h = h->next) {
            auto* e = static_cast<const quorvel_dtd_entity*>(h->value);
            if (!e || !e->is_external || !e->notation || !e->name || e->name[0] == '%') continue;
            if (!dtd && !(dtd = quorvel_document_get_dtd(to))) return false;
            if (ttdtd_lookup_entity(dtd, e->name)) continue;
            auto* copy = static_cast<quorvel_dtd_entity*>(quorvel_pool_alloc(to->pool, sizeof(quorvel_dtd_entity)));
            if (!copy) return false;
            std::memset(copy, 0, sizeof *copy);
            copy->is_external = 1;
            copy->name = quorvel_pool_strdup(to->pool, e->name);
            copy->notation = quorvel_pool_strdup(to->pool, e->notation);
            // A relative system identifier is resolved against the
            // original's base URI here, the copy having a base of its own.
            char* resolved = e->system_id && from->base_uri ? fn_uri_resolve_against(from->base_uri, e->system_id)
                                                            : nullptr;
            const char* system_id = resolved ? resolved : e->system_id;
            copy->system_id = system_id ? quorvel_pool_strdup(to->pool, system_id) : nullptr;
            std::free(resolved);
            copy->public_id = e->public_id ? quorvel_pool_strdup(to->pool, e->public_id) : nullptr;
            if (!copy->name || !copy->notation || (system_id && !copy->system_id) ||
                (e->public_id && !copy->public_id) || !dtd_add_entity(dtd, copy))
                return false;
        }
    return true;
}

result* fn_snapshot(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    if (count != 1 || !args[0]) {
        xpath_context_fail(c, "NULL AST node");
        return nullptr;
    }
    result* r = evaluate_expr(c, args[0]);
    if (!r || r->kind != XPATH_NODESET || !r->value.nodeset) return r;
    quorvel_xpath_node_set* s = r->value.nodeset;
    // Each node becomes a copy in a tree of its own, that keeps the node's
    // ancestors (with their attributes and namespaces, without their other
    // children), so that the copy's parent, ancestors and root answer as the
    // node's did. An attribute or namespace record the set owns is pointed
    // at the copy of its element.
    for (size_t i = 0; i < s->count; i++) {
        quorvel_node* item = s->items[i];
        if (!is_item(item)) continue;
        if ((item->kind == kXpathAttributeNode && !s->owns_attributes) ||
            (item->kind == kXpathNamespaceNode && !s->owns_namespaces))
            continue;
        quorvel_node* copy = nullptr;
        bool same = false;
        quorvel_document* doc = snapshot_tree(c, item, &copy, &same);
        if (same) continue;
        if (!doc || !fn_keep_document(c, doc)) {
            xpath_result_free(r);
            return oom(c);
        }
        if (item->kind == kXpathAttributeNode)
            reinterpret_cast<quorvel_xpath_attribute_node*>(item)->owner = reinterpret_cast<quorvel_element*>(copy);
        else if (item->kind == kXpathNamespaceNode)
            reinterpret_cast<quorvel_xpath_namespace_node*>(item)->parent = reinterpret_cast<quorvel_element*>(copy);
        else
            s->items[i] = copy;
    }
    return r;
}
