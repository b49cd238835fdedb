// Computed node constructors: elements, attributes, text, comments,
// processing instructions and documents, built as document nodes. Atomic
// content always becomes text (never markup); node content is copied.
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "core/core.h"
#include "dom/dom.h"
#include "xpath/static_check.h"
#include "xpath/text_runs.h"
#include "xpath/xpath.h"

const char* const kXpathPredeclaredPrefixes[9][2] = {
    {"xml", "http://www.w3.org/XML/1998/namespace"},
    {"xs", "http://www.w3.org/2001/XMLSchema"},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance"},
    {"fn", "http://www.w3.org/2005/xpath-functions"},
    {"local", "http://www.w3.org/2005/xquery-local-functions"},
    {"math", "http://www.w3.org/2005/xpath-functions/math"},
    {"map", "http://www.w3.org/2005/xpath-functions/map"},
    {"array", "http://www.w3.org/2005/xpath-functions/array"},
    {"err", "http://www.w3.org/2005/xqt-errors"},
};

namespace {

using ast = quorvel_xpath_ast_node;
using nodeset = quorvel_xpath_node_set;

bool is_item(const quorvel_node* n) { return reinterpret_cast<uintptr_t>(n) > kXpathLowestItem; }

quorvel_xpath_result* fail_oom(quorvel_xpath_context* c) {
    xpath_context_fail_memory(c);
    return nullptr;
}

// The document constructed nodes live in: made once per evaluation and
// kept by it; the result that holds constructed nodes takes it over at the
// end, so they live as long as that result and no longer.
quorvel_document* construction_document(quorvel_xpath_context* c) {
    if (c->construction) return c->construction;
    if (!c->document) {
        xpath_context_fail(c, "Node constructors need a context document");
        return nullptr;
    }
    quorvel_document* doc = quorvel_document_create();
    if (!doc || !xpath_context_keep_document(c, doc)) {
        fail_oom(c);
        return nullptr;
    }
    c->construction = doc;
    return doc;
}

using text_buffer = quorvel_xpath_text;

bool unatomizable(const quorvel_node* n) {
    if (n->kind != kXpathCarrierNode) return false;
    auto* c = reinterpret_cast<const quorvel_xpath_carrier*>(n);
    return c->ref_kind == XPATH_REF_MAP || c->ref_kind == XPATH_REF_FUNCTION ||
           (c->text && c->length >= 3 && c->text[0] == '\x03' && c->text[1] == 'F' && c->text[2] == 'R');
}

quorvel_xpath_result* node_result(quorvel_xpath_context* c, quorvel_node* n) {
    nodeset* s = xpath_nodeset_new();
    quorvel_xpath_result* r = s ? xpath_result_new(XPATH_NODESET) : nullptr;
    if (!r || !xpath_nodeset_add_fast(s, n)) {
        xpath_nodeset_free(s);
        xpath_result_free(r);
        return fail_oom(c);
    }
    s->is_sequence = 1;
    r->value.nodeset = s;
    return r;
}

quorvel_xpath_result* empty_result(quorvel_xpath_context* c) {
    nodeset* s = xpath_nodeset_new();
    quorvel_xpath_result* r = s ? xpath_result_new(XPATH_NODESET) : nullptr;
    if (!r) {
        xpath_nodeset_free(s);
        return fail_oom(c);
    }
    s->is_sequence = 1;
    r->value.nodeset = s;
    return r;
}

// Evaluates the content of a constructor: the one content expression, or
// each expression of a top-level comma sequence.
template <typename Visit>
bool for_each_content(quorvel_xpath_context* c, const ast* e, size_t first, Visit visit) {
    for (size_t i = first; i < e->count; i++) {
        const ast* x = e->children[i];
        bool flat = x->type == AST_OPERATOR && static_cast<int32_t>(x->number) == OP_SEQUENCE;
        size_t parts = flat ? x->count : 1;
        for (size_t k = 0; k < parts; k++) {
            quorvel_xpath_result* r = evaluate_expr(c, flat ? x->children[k] : x);
            if (!r) return false;
            bool ok = visit(r);
            xpath_result_free(r);
            if (!ok) return false;
        }
    }
    return true;
}

// The namespace a query's prolog binds prefix to (the default element
// namespace for NULL); NULL when it binds none.
const char* prolog_namespace(const quorvel_xpath_context* c, const char* prefix, size_t length) {
    if (!prefix) return c->default_element_ns && c->default_element_ns[0] ? c->default_element_ns : nullptr;
    if (length == 3 && !std::memcmp(prefix, "xml", 3)) return nullptr;
    // The last binding of a prefix is the innermost.
    for (size_t i = c->query_ns_count; i-- > 0;) {
        const quorvel_xpath_query_ns& d = c->query_ns[i];
        if (d.prefix && std::strlen(d.prefix) == length && !std::memcmp(d.prefix, prefix, length))
            return d.uri && d.uri[0] ? d.uri : nullptr;
    }
    // A query has these prefixes bound without declaring them (xml, bound
    // by definition, is answered above).
    if (c->xquery_mode)
        for (size_t i = 1; i < std::size(kXpathPredeclaredPrefixes); i++)
            if (const char* const* p = kXpathPredeclaredPrefixes[i];
                std::strlen(p[0]) == length && !std::memcmp(p[0], prefix, length))
                return p[1];
    return nullptr;
}

// Binds the prefix of name (its first length bytes; 0: the default
// namespace) to uri on element unless the element declares that prefix
// itself (declarations written as attributes, "xmlns:p", count as its own)
// or, with in_scope, unless the prefix is bound anywhere in scope. False
// when memory runs out.
bool bind_prefix(quorvel_element* element, const char* name, size_t length, const char* uri, bool in_scope) {
    char* prefix = nullptr;
    if (length) {
        prefix = static_cast<char*>(quorvel_plain_malloc(length + 1));
        if (!prefix) return false;
        std::memcpy(prefix, name, length);
        prefix[length] = '\0';
    }
    bool declared = in_scope && quorvel_element_namespace_for_prefix(element, prefix) != nullptr;
    for (size_t i = 0, n = quorvel_element_namespace_count(element); i < n && !declared; i++) {
        const char* own = quorvel_element_namespace_decl_prefix(element, i);
        declared = prefix ? own && !std::strcmp(own, prefix) : !own;
    }
    bool ok = declared || quorvel_element_add_namespace_definition(element, prefix, uri) == 0;
    std::free(prefix);
    return ok;
}

// Declares on element the prolog's namespace of a name's prefix (of an
// unprefixed element name: the default element namespace) unless element
// has a declaration of its own for it. False when memory runs out.
bool declare_prolog_namespace(quorvel_xpath_context* c, quorvel_element* element, const char* name, bool is_element) {
    const char* colon = std::strchr(name, ':');
    if (!colon && !is_element) return true;  // an unprefixed attribute is in no namespace
    size_t length = colon ? static_cast<size_t>(colon - name) : 0;
    const char* uri = prolog_namespace(c, colon ? name : nullptr, length);
    if (!uri) return true;
    return bind_prefix(element, name, length, uri, true);
}

// A constructor name written "Q{uri}local" gives its expanded name:
// *uri (not NUL-terminated) and *uri_length, and returns the local part;
// NULL for a name in any other form.
const char* braced_name(const char* name, const char** uri, size_t* uri_length) {
    if (name[0] != 'Q' || name[1] != '{') return nullptr;
    const char* close = std::strchr(name + 2, '}');
    if (!close || !close[1]) return nullptr;
    *uri = name + 2;
    *uri_length = static_cast<size_t>(close - name - 2);
    return close + 1;
}

// The lexical name a constructed node of an expanded name takes (malloc'd;
// *prefix_length 0 for none): the prefix the prolog binds to the URI,
// "xml" for the XML namespace, else none for an element (it declares the
// URI as its default namespace) and a made-up one for an attribute.
char* lexical_name(const quorvel_xpath_context* c, const char* uri, size_t uri_length, const char* local,
                   bool is_element, size_t* prefix_length) {
    static const char kXml[] = "http://www.w3.org/XML/1998/namespace";
    const char* prefix = nullptr;
    if (uri_length == sizeof kXml - 1 && !std::memcmp(uri, kXml, uri_length)) prefix = "xml";
    for (size_t i = c->query_ns_count; !prefix && uri_length && i-- > 0;) {
        const quorvel_xpath_query_ns& d = c->query_ns[i];
        if (d.prefix && d.prefix[0] && d.uri && std::strlen(d.uri) == uri_length && !std::memcmp(d.uri, uri, uri_length))
            prefix = d.prefix;
    }
    if (!prefix && uri_length && !is_element) prefix = "ns0";
    size_t pl = prefix ? std::strlen(prefix) : 0, ll = std::strlen(local);
    char* out = static_cast<char*>(quorvel_plain_malloc(pl + 1 + ll + 1));
    if (!out) return nullptr;
    if (pl) {
        std::memcpy(out, prefix, pl);
        out[pl] = ':';
        std::memcpy(out + pl + 1, local, ll + 1);
    } else {
        std::memcpy(out, local, ll + 1);
    }
    *prefix_length = pl;
    return out;
}

// Binds the prefix of name (its first prefix_length bytes; 0: the default
// namespace) to uri on element unless the element binds it itself. False
// when memory runs out.
bool declare_name_namespace(quorvel_element* element, const char* name, size_t prefix_length, const char* uri) {
    if (prefix_length == 3 && !std::memcmp(name, "xml", 3)) return true;
    return bind_prefix(element, name, prefix_length, uri, false);
}

// Whether an attribute of namespace uri may keep the prefix of name (its
// first prefix_length bytes) on element: the element leaves the prefix free
// or binds it to that namespace already.
bool prefix_fits(const quorvel_element* element, const char* name, size_t prefix_length, const char* uri) {
    char prefix[64];
    char* held = prefix_length < sizeof prefix ? prefix : static_cast<char*>(quorvel_plain_malloc(prefix_length + 1));
    if (!held) return false;
    std::memcpy(held, name, prefix_length);
    held[prefix_length] = '\0';
    const char* bound = quorvel_element_namespace_for_prefix(element, held);
    if (held != prefix) std::free(held);
    return !bound || !bound[0] || !std::strcmp(bound, uri);
}

// The name an attribute of namespace uri named name takes on element when
// the element binds its prefix (the first prefix_length bytes) to another
// namespace: the first of "prefix_1:local", "prefix_2:local", ... whose
// prefix is free there or bound to uri, so that no attribute moves to
// another namespace (malloc'd; NULL when memory runs out).
char* refixed_name(const quorvel_element* element, const char* name, size_t prefix_length, const char* uri) {
    const char* local = name + prefix_length + 1;
    size_t room = prefix_length + 24 + std::strlen(local);
    char* out = static_cast<char*>(quorvel_plain_malloc(room));
    if (!out) return nullptr;
    for (unsigned long k = 1;; k++) {
        int n = std::snprintf(out, room, "%.*s_%lu", static_cast<int>(prefix_length), name, k);
        if (prefix_fits(element, out, static_cast<size_t>(n), uri)) {
            std::snprintf(out + n, room - static_cast<size_t>(n), ":%s", local);
            return out;
        }
    }
}

// The items of a node set in order, each array's members standing in its
// place, flattened; an explicit stack, for arrays nest without bound.
struct flat_items {
    struct place {
        const nodeset* set;
        size_t next;
    };
    quorvel_grow_array<place> stack;
    bool failed = false;

    flat_items() = default;
    flat_items(const flat_items&) = delete;
    flat_items& operator=(const flat_items&) = delete;
    ~flat_items() { stack.release(); }

    bool start(const nodeset* s) { return !s || stack.push(place{s, 0}); }

    // The next item; false at the end, or with failed set when memory runs out.
    bool next(const quorvel_node** out) {
        while (stack.count) {
            place& top = stack.data[stack.count - 1];
            if (top.next >= top.set->count) {
                stack.count--;
                continue;
            }
            const quorvel_node* n = top.set->items[top.next++];
            if (!is_item(n)) continue;
            auto* k = reinterpret_cast<const quorvel_xpath_carrier*>(n);
            if (n->kind != kXpathCarrierNode || k->ref_kind != XPATH_REF_MAP || !k->ref.map || !k->ref.map->is_array) {
                *out = n;
                return true;
            }
            const quorvel_xpath_map_value* array = k->ref.map;
            for (size_t m = array->count; m-- > 0;)
                if (array->entries[m].value && !stack.push(place{array->entries[m].value, 0})) {
                    failed = true;
                    return false;
                }
        }
        return false;
    }
};

// The string value of a result's items joined by single spaces; false
// (with the context error) for items without one.
bool atomized_text(quorvel_xpath_context* c, const quorvel_xpath_result* r, text_buffer& out, bool* empty) {
    *empty = true;
    if (r->kind != XPATH_NODESET) {
        char* t = xpath_to_string(r);
        if (!t) return fail_oom(c) != nullptr;
        out.append(t, std::strlen(t));
        std::free(t);
        *empty = false;
        return !out.failed || fail_oom(c);
    }
    // An array gives its members.
    flat_items items;
    if (!items.start(r->value.nodeset)) return fail_oom(c) != nullptr;
    for (const quorvel_node* n; items.next(&n);) {
        if (unatomizable(n)) {
            xpath_context_fail_code(c, "FOTY0013", "FOTY0013: A map or function item has no string value");
            return false;
        }
        char* t = get_node_text(n);
        if (!t) return fail_oom(c) != nullptr;
        if (!*empty) out.append(" ", 1);
        out.append(t, std::strlen(t));
        std::free(t);
        *empty = false;
    }
    if (out.failed || items.failed) {
        fail_oom(c);
        return false;
    }
    return true;
}


// Appends content items to a parent element (or, for parent NULL, to a
// document as its root element and nothing else).
struct content_builder {
    quorvel_xpath_context* c;
    quorvel_document* doc;
    quorvel_element* parent;
    text_buffer pending;  // adjacent atomic values, joined by spaces
    bool pending_any = false;
    bool children_seen = false;
    // Adjacent text (text nodes and runs of atomic values) becomes one text
    // node: it gathers here until other content or the end comes.
    text_buffer text;

    bool flush() {
        if (!pending_any) return true;
        pending_any = false;
        if (pending.failed) return fail_oom(c) != nullptr;
        if (pending.length) text.append(pending.data, pending.length);
        pending.clear();
        return true;
    }

    // Ends a run of text: the one text node it makes joins the parent.
    bool end_text() {
        if (!flush()) return false;
        if (text.failed) return fail_oom(c) != nullptr;
        if (!text.length) return true;
        quorvel_node* t = quorvel_text_node_create(doc, text.text());
        // At the top of a document the text joins its top-level nodes.
        if (!t || (parent ? quorvel_element_append_child(parent, t) != 0 : !tree_append_top(doc, t)))
            return fail_oom(c) != nullptr;
        children_seen = true;
        text.clear();
        return true;
    }

    bool append(quorvel_node* n) {
        if (!n) return fail_oom(c) != nullptr;
        if (!parent) return true;
        if (!end_text()) return false;
        if (quorvel_element_append_child(parent, n) != 0) return fail_oom(c) != nullptr;
        children_seen = true;
        return true;
    }

    // Declares on a copied element, linked below parent, the namespace its
    // name had before (uri; NULL or "" for none) when the scope there reads
    // it otherwise: xmlns="" for an unprefixed name in no namespace.
    bool keep_namespace(quorvel_element* copy, const char* uri) {
        const char* now = quorvel_element_namespace(copy);
        if (!uri) uri = "";
        if (!std::strcmp(uri, now ? now : "")) return true;
        const char* prefix = quorvel_element_prefix(copy);
        // The copy's own declaration of that prefix already decides.
        for (size_t i = 0, count = quorvel_element_namespace_count(copy); i < count; i++) {
            const char* own = quorvel_element_namespace_decl_prefix(copy, i);
            if (prefix ? own && !std::strcmp(own, prefix) : !own || !own[0]) return true;
        }
        return quorvel_element_add_namespace_definition(copy, prefix, uri) == 0 || fail_oom(c) != nullptr;
    }

    bool copy_node(const quorvel_node* n) {
        switch (n->kind) {
        case QUORVEL_NODE_ELEMENT: {
            quorvel_element* copy = quorvel_element_copy(
                const_cast<quorvel_element*>(reinterpret_cast<const quorvel_element*>(n)), doc);
            if (!copy) return fail_oom(c) != nullptr;
            if (!parent) {
                if (quorvel_document_root(doc)) {
                    xpath_context_fail(c, "A constructed document holds one root element");
                    return false;
                }
                if (!end_text()) return false;
                if (quorvel_document_set_root(doc, copy) != 0) return fail_oom(c) != nullptr;
                return true;
            }
            // The copy keeps the expanded name it had: linked below a parent
            // whose default namespace (or a binding of its prefix) differs
            // from the one its name was read in, it declares its own.
            const char* uri = quorvel_element_namespace(
                const_cast<quorvel_element*>(reinterpret_cast<const quorvel_element*>(n)));
            return append(reinterpret_cast<quorvel_node*>(copy)) && keep_namespace(copy, uri);
        }
        case QUORVEL_NODE_TEXT:
        case QUORVEL_NODE_CDATA:
            // With the rest of its run: adjacent text and CDATA are one text node.
            for (const quorvel_node *x = n, *end = xpath_text_run_follows(n) ? nullptr : quorvel_node_next_raw(n);
                 x != end && xpath_text_like(x); x = quorvel_node_next_raw(x)) {
                const char* t = quorvel_text_node_get_content(x);
                if (t) text.append(t, std::strlen(t));
            }
            return true;
        case QUORVEL_NODE_COMMENT:
            // At the top of a document a comment joins its list of
            // top-level nodes, in content order.
            if (!parent)
                return end_text() &&
                       (quorvel_document_add_comment(doc, quorvel_comment_node_get_content(n)) || fail_oom(c));
            return append(quorvel_comment_node_create(doc, quorvel_comment_node_get_content(n)));
        case QUORVEL_NODE_PI:
            if (!parent)
                return end_text() &&
                       (quorvel_document_append_pi(doc, quorvel_pi_node_get_target(n), quorvel_pi_node_get_data(n)) ||
                        fail_oom(c));
            return append(quorvel_pi_node_create(doc, quorvel_pi_node_get_target(n), quorvel_pi_node_get_data(n)));
        case QUORVEL_NODE_DOCUMENT:
            for (quorvel_node *k = quorvel_node_first_child(n), *before = nullptr; k;
                 before = k, k = quorvel_node_next_sibling(k))
                if (!xpath_text_continues(before, k) && !copy_node(k)) return false;
            return true;
        default:
            return true;
        }
    }

    bool add(const quorvel_xpath_result* r) {
        if (r->kind != XPATH_NODESET) {
            char* t = xpath_to_string(r);
            if (!t) return fail_oom(c) != nullptr;
            if (pending_any) pending.append(" ", 1);
            pending.append(t, std::strlen(t));
            pending_any = true;
            std::free(t);
            return true;
        }
        // An array in the content gives its members.
        flat_items items;
        if (!items.start(r->value.nodeset)) return fail_oom(c) != nullptr;
        for (const quorvel_node* n; items.next(&n);) {
            if (n->kind == kXpathCarrierNode) {
                if (unatomizable(n)) {
                    xpath_context_fail_code(c, "XQTY0105", "A map, array or function cannot be element content");
                    return false;
                }
                char* t = get_node_text(n);
                if (!t) return fail_oom(c) != nullptr;
                if (pending_any) pending.append(" ", 1);
                pending.append(t, std::strlen(t));
                pending_any = true;
                std::free(t);
                continue;
            }
            if (!flush()) return false;
            if (n->kind == kXpathAttributeNode) {
                auto* a = reinterpret_cast<const quorvel_xpath_attribute_node*>(n);
                if (!parent) {
                    xpath_context_fail_code(c, "XPTY0004", "XPTY0004: An attribute cannot be a document's child");
                    return false;
                }
                if (children_seen || text.length) {
                    xpath_context_fail_code(c, "XQTY0024", "An attribute cannot follow element content");
                    return false;
                }
                // An attribute whose name has a prefix brings the binding of
                // its namespace along; when the element binds that prefix to
                // another namespace (its own name's, an earlier attribute's),
                // the attribute takes another prefix and keeps its namespace.
                const char* ns = a->namespace_uri && a->namespace_uri[0] ? a->namespace_uri : nullptr;
                const char* colon = ns ? std::strchr(a->name, ':') : nullptr;
                size_t prefix_length = colon ? static_cast<size_t>(colon - a->name) : 0;
                bool xml = prefix_length == 3 && !std::memcmp(a->name, "xml", 3);
                struct owned_name {
                    char* text = nullptr;
                    ~owned_name() { std::free(text); }
                } renamed;
                if (colon && !xml && !prefix_fits(parent, a->name, prefix_length, ns)) {
                    renamed.text = refixed_name(parent, a->name, prefix_length, ns);
                    if (!renamed.text) return fail_oom(c) != nullptr;
                    prefix_length = static_cast<size_t>(std::strchr(renamed.text, ':') - renamed.text);
                }
                const char* name = renamed.text ? renamed.text : a->name;
                // XQuery refuses a second attribute of a name (of one
                // expanded name, whatever the prefixes); the XPath
                // constructors let the later one replace the earlier.
                if (c->xquery_mode && (quorvel_element_has_attribute(parent, name) == 1 ||
                                       (colon && quorvel_element_has_attribute_ns(parent, ns, colon + 1) == 1))) {
                    xpath_context_fail_code(c, "XQDY0025", "XQDY0025: two attributes named %.200s", a->name);
                    return false;
                }
                if (quorvel_element_set_attribute(parent, name, a->value) != 0) return fail_oom(c) != nullptr;
                if (colon && !declare_name_namespace(parent, name, prefix_length, ns)) return fail_oom(c) != nullptr;
                if ((c->query_ns_count || (c->xquery_mode && std::strchr(name, ':'))) &&
                    !declare_prolog_namespace(c, parent, name, false))
                    return fail_oom(c) != nullptr;
                continue;
            }
            if (n->kind == kXpathNamespaceNode) continue;
            if (!copy_node(n)) return false;
        }
        return !items.failed || fail_oom(c) != nullptr;
    }
};

quorvel_xpath_result* construct_element(quorvel_xpath_context* c, const ast* e) {
    quorvel_document* doc = construction_document(c);
    if (!doc) return nullptr;
    const char* name = e->text && e->text[0] ? e->text : nullptr;
    if (!name) {
        xpath_context_fail_code(c, "XQDY0074", "Element constructor without a name");
        return nullptr;
    }
    const char* uri = nullptr;
    size_t uri_length = 0, prefix_length = 0;
    const char* local = braced_name(name, &uri, &uri_length);
    char* lexical = local ? lexical_name(c, uri, uri_length, local, true, &prefix_length) : nullptr;
    if (local && !lexical) return fail_oom(c);
    if (lexical) name = lexical;
    quorvel_element* element = quorvel_element_create(doc, name);
    if (element && lexical && uri_length) {
        char* u = static_cast<char*>(quorvel_plain_malloc(uri_length + 1));
        if (u) {
            std::memcpy(u, uri, uri_length);
            u[uri_length] = '\0';
        }
        if (!u || !declare_name_namespace(element, name, prefix_length, u)) element = nullptr;
        std::free(u);
    }
    if (!element) {
        std::free(lexical);
        return fail_oom(c);
    }
    struct owned_name {
        char* text;
        ~owned_name() { std::free(text); }
    } keep{lexical};
    // The element binds its own name's prefix, and every namespace its
    // start tag declares, before its content comes: an attribute of the
    // content that names one of those prefixes in another namespace then
    // takes another prefix instead of moving the element.
    const size_t start_tag = c->start_tag_ns;
    c->start_tag_ns = 0;
    for (size_t i = start_tag ? start_tag - 1 : c->query_ns_count; i < c->query_ns_count; i++)
        if (!xpath_declare_namespace(element, c->query_ns[i].prefix, c->query_ns[i].uri)) return fail_oom(c);
    // A prefix the query predeclares (xs, fn, local, ...) binds too.
    const bool predeclared = c->xquery_mode && std::strchr(name, ':');
    if ((c->query_ns_count || c->default_element_ns || predeclared) && !declare_prolog_namespace(c, element, name, true))
        return fail_oom(c);
    content_builder b{c, doc, element, {}, false, false, {}};
    if (!for_each_content(c, e, 0, [&](const quorvel_xpath_result* r) { return b.add(r); })) return nullptr;
    if (!b.end_text()) return nullptr;
    if ((c->query_ns_count || c->default_element_ns || predeclared) && !xpath_drop_inner_declarations(element))
        return fail_oom(c);
    return node_result(c, reinterpret_cast<quorvel_node*>(element));
}

quorvel_xpath_result* construct_document(quorvel_xpath_context* c, const ast* e) {
    if (!c->document) {
        xpath_context_fail(c, "Node constructors need a context document");
        return nullptr;
    }
    quorvel_document* doc = quorvel_document_create();
    if (!doc || !xpath_context_keep_document(c, doc)) return fail_oom(c);
    content_builder b{c, doc, nullptr, {}, false, false, {}};
    if (!for_each_content(c, e, 0, [&](const quorvel_xpath_result* r) { return b.add(r); })) return nullptr;
    if (!b.end_text()) return nullptr;
    quorvel_node* node = quorvel_document_node(doc);
    return node ? node_result(c, node) : fail_oom(c);
}

// The content of a leaf constructor; false on failure, *empty for an empty
// sequence.
bool leaf_content(quorvel_xpath_context* c, const ast* e, size_t index, text_buffer& out, bool* empty) {
    *empty = true;
    bool first = true;
    return for_each_content(c, e, index, [&](const quorvel_xpath_result* r) {
        text_buffer part;
        bool part_empty = true;
        if (!atomized_text(c, r, part, &part_empty)) return false;
        if (!part_empty) {
            if (!first) out.append(" ", 1);
            out.append(part.text(), part.length);
            first = false;
            *empty = false;
        }
        return !out.failed || fail_oom(c) != nullptr;
    });
}

quorvel_xpath_result* construct_attribute(quorvel_xpath_context* c, const ast* e) {
    const char* name = e->text ? e->text : "";
    if (!name[0]) {
        xpath_context_fail_code(c, "XQDY0074", "Attribute constructor without a name");
        return nullptr;
    }
    text_buffer value;
    bool empty = true;
    if (!leaf_content(c, e, 0, value, &empty)) return nullptr;
    const char* uri = nullptr;
    size_t uri_length = 0, prefix_length = 0;
    const char* local = braced_name(name, &uri, &uri_length);
    static constexpr char kXmlnsUri[] = "http://www.w3.org/2000/xmlns/";
    if (local && uri_length == sizeof kXmlnsUri - 1 && !std::memcmp(uri, kXmlnsUri, uri_length)) {
        // Namespaces are declared by direct constructors alone.
        bool bare = !std::strcmp(local, "xmlns");
        xpath_context_fail_code(c, "XQDY0044", "XQDY0044: An attribute constructor cannot declare a namespace (%s%.200s)",
                                bare ? "" : "xmlns:", local);
        return nullptr;
    }
    char* lexical = local ? lexical_name(c, uri, uri_length, local, false, &prefix_length) : nullptr;
    if (local && !lexical) return fail_oom(c);
    struct owned_name {
        char* text;
        ~owned_name() { std::free(text); }
    } keep{lexical};
    if (lexical) name = lexical;
    auto* a = static_cast<quorvel_xpath_attribute_node*>(quorvel_plain_calloc(1, sizeof(quorvel_xpath_attribute_node)));
    if (!a) return fail_oom(c);
    a->kind = kXpathAttributeNode;
    a->identity = xpath_new_attribute_identity();
    if (lexical && uri_length) {
        a->namespace_uri = static_cast<char*>(quorvel_plain_malloc(uri_length + 1));
        if (!a->namespace_uri) {
            xpath_nodeset_dispose_node(reinterpret_cast<quorvel_node*>(a));
            return fail_oom(c);
        }
        std::memcpy(a->namespace_uri, uri, uri_length);
        a->namespace_uri[uri_length] = '\0';
    } else if (const char* colon = lexical ? nullptr : std::strchr(name, ':')) {
        // A prefix the query binds (in its prolog, or predeclared) names
        // the attribute's namespace.
        if (const char* bound = prolog_namespace(c, name, static_cast<size_t>(colon - name))) {
            a->namespace_uri = xpath_plain_strdup(bound);
            if (!a->namespace_uri) {
                xpath_nodeset_dispose_node(reinterpret_cast<quorvel_node*>(a));
                return fail_oom(c);
            }
        }
    }
    size_t nl = std::strlen(name);
    a->name = static_cast<char*>(quorvel_plain_malloc(nl + 1));
    a->value = static_cast<char*>(quorvel_plain_malloc(value.length + 1));
    nodeset* s = xpath_nodeset_new();
    quorvel_xpath_result* r = s ? xpath_result_new(XPATH_NODESET) : nullptr;
    if (!a->name || !a->value || !r) {
        xpath_nodeset_dispose_node(reinterpret_cast<quorvel_node*>(a));
        xpath_nodeset_free(s);
        xpath_result_free(r);
        return fail_oom(c);
    }
    std::memcpy(a->name, name, nl + 1);
    std::memcpy(a->value, value.text(), value.length + 1);
    // An xml:id value is an ID: its blanks are normalized as
    // normalize-space does.
    if (!std::strcmp(name, "xml:id")) {
        char* w = a->value;
        for (const char* p = a->value; *p; p++) {
            bool blank = *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r';
            if (!blank) *w++ = *p;
            else if (w != a->value && w[-1] != ' ') *w++ = ' ';
        }
        if (w != a->value && w[-1] == ' ') w--;
        *w = '\0';
    }
    s->owns_attributes = s->is_sequence = 1;
    if (!xpath_nodeset_add_fast(s, reinterpret_cast<quorvel_node*>(a))) {
        xpath_nodeset_dispose_node(reinterpret_cast<quorvel_node*>(a));
        xpath_nodeset_free(s);
        xpath_result_free(r);
        return fail_oom(c);
    }
    r->value.nodeset = s;
    return r;
}

quorvel_xpath_result* construct_leaf(quorvel_xpath_context* c, const ast* e, int32_t op) {
    text_buffer content;
    bool empty = true;
    if (!leaf_content(c, e, 0, content, &empty)) return nullptr;
    if (op == OP_TEXT && empty) return empty_result(c);
    quorvel_document* doc = construction_document(c);
    if (!doc) return nullptr;
    quorvel_node* n = nullptr;
    if (op == OP_TEXT) {
        n = quorvel_text_node_create(doc, content.text());
    } else if (op == OP_COMMENT) {
        if (std::strstr(content.text(), "--") || (content.length && content.text()[content.length - 1] == '-')) {
            xpath_context_fail_code(c, "XQDY0072", "Comment content cannot hold '--' or end with '-'");
            return nullptr;
        }
        n = quorvel_comment_node_create(doc, content.text());
    } else {
        const char* target = e->text ? e->text : "";
        if (!target[0] || std::strstr(content.text(), "?>")) {
            xpath_context_fail_code(c, "XQDY0026", "Invalid processing-instruction content");
            return nullptr;
        }
        // "xml" in any case is reserved for the XML declaration.
        if ((target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l' && !target[3]) {
            xpath_context_fail_code(c, "XQDY0064", "A processing instruction cannot be named %s", target);
            return nullptr;
        }
        const char* data = content.text();
        while (*data == ' ' || *data == '\t' || *data == '\n' || *data == '\r') data++;
        n = quorvel_pi_node_create(doc, target, data);
    }
    return n ? node_result(c, n) : fail_oom(c);
}

}  // namespace

bool xpath_drop_inner_declarations(quorvel_element* element) {
    for (quorvel_node* k = quorvel_node_first_child(reinterpret_cast<quorvel_node*>(element)); k;
         k = quorvel_node_next_sibling(k)) {
        if (k->kind != QUORVEL_NODE_ELEMENT) continue;
        auto* child = reinterpret_cast<quorvel_element*>(k);
        for (size_t i = quorvel_element_namespace_count(child); i-- > 0;) {
            const char* prefix = quorvel_element_namespace_decl_prefix(child, i);
            const char* uri = quorvel_element_namespace_decl_uri(child, i);
            const char* outer = quorvel_element_namespace_for_prefix(element, prefix);
            // One written as an attribute stays (-6: not in the list).
            if (uri && outer && !std::strcmp(uri, outer) &&
                quorvel_element_remove_namespace_definition(child, prefix) == -1)
                return false;
        }
    }
    return true;
}

bool xpath_declare_namespace(quorvel_element* element, const char* prefix, const char* uri) {
    return bind_prefix(element, prefix ? prefix : "", prefix ? std::strlen(prefix) : 0, uri, false);
}

quorvel_xpath_result* xpath_evaluate_node_constructor(quorvel_xpath_context* c, const quorvel_xpath_ast_node* e) {
    auto op = static_cast<int32_t>(e->number);
    switch (op) {
    case OP_ELEMENT: return construct_element(c, e);
    case OP_ATTRIBUTE: return construct_attribute(c, e);
    case OP_DOCUMENT: return construct_document(c, e);
    case OP_TEXT:
    case OP_COMMENT:
    case OP_PI: return construct_leaf(c, e, op);
    default:
        xpath_context_fail(c, "Unsupported expression");
        return nullptr;
    }
}
