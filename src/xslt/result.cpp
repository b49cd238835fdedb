// The output layer of a run: elements, text and other nodes placed in the
// result document (or text written straight into the direct buffer), and
// the output context that is saved and restored whole whenever another
// result document is swapped in. Text is stored as made; the writers escape
// it, top-level text included, so every reader of the tree sees one form.
#include <cstdlib>
#include <cstring>

#include "dom/dom.h"
#include "output/output.h"
#include "xpath/xpath.h"
#include "xslt/xslt.h"

namespace {

// Appends node (detached, made in doc) to the end of doc's top-level list.
bool link_top(quorvel_document* doc, quorvel_node* node) {
    if (node->kind != QUORVEL_NODE_ELEMENT && !tree_set_leaf_owner(node, doc)) return false;
    return tree_append_top(doc, node);
}

// Memory ran out building the result: the run fails, never hands out a
// result with parts missing.
void result_out_of_memory(quorvel_xslt_transform* t) { xslt_fail_memory(t, "out of memory building the result"); }

bool record_namespace(quorvel_document* doc, quorvel_element* e, const char* uri) {
    if (!uri || !uri[0]) return true;
    quorvel_element_ext* ext = tree_ext(e, doc);
    if (!ext) return false;
    const char* copy = quorvel_pool_strdup(doc->pool, uri);
    return copy && quorvel_ext_set_ns_uri(ext, copy, doc);
}

void place(quorvel_xslt_transform* t, quorvel_element* parent, quorvel_element* e) {
    if (parent) out_append_child(t, parent, &e->head);
    else out_place_elem(t, e);
}

}  // namespace

quorvel_element* out_append_elem(quorvel_xslt_transform* t, quorvel_element* parent, const char* qname,
                                 const char* uri) {
    quorvel_document* doc = t->out.result_doc;
    quorvel_element* e = quorvel_element_create(doc, qname);
    if (!e || !record_namespace(doc, e, uri)) {
        result_out_of_memory(t);
        return nullptr;
    }
    place(t, parent, e);
    return e;
}

quorvel_element* out_copy_elem(quorvel_xslt_transform* t, quorvel_element* parent, quorvel_element* source,
                               const quorvel_document* source_doc) {
    quorvel_document* doc = t->out.result_doc;
    const char* local = quorvel_element_get_name(source);
    if (!local) return nullptr;
    quorvel_element* e = quorvel_element_create(doc, local);
    bool ok = e != nullptr;
    quorvel_element_ext* src_ext = quorvel_elem_ext(source);
    if (ok && src_ext && quorvel_ext_prefix(src_ext) && quorvel_ext_prefix(src_ext)[0]) {
        quorvel_element_ext* ext = tree_ext(e, doc);
        const char* prefix = ext ? quorvel_pool_strdup(doc->pool, quorvel_ext_prefix(src_ext)) : nullptr;
        ok = prefix && quorvel_ext_set_prefix(ext, prefix, doc);
    }
    const char* uri =
        source_doc && !source_doc->namespaces_in_use ? nullptr : quorvel_element_get_namespace_uri(source);
    if (!ok || !record_namespace(doc, e, uri)) {
        result_out_of_memory(t);
        return nullptr;
    }
    place(t, parent, e);
    return e;
}

void out_append_child(quorvel_xslt_transform* t, quorvel_element* parent, quorvel_node* node) {
    xslt_output_context& o = t->out;
    quorvel_node* hint = nullptr;
    if (parent == o.hint_parent && o.hint_child && quorvel_node_parent_raw(o.hint_child) == &parent->head &&
        !quorvel_node_next_raw(o.hint_child))
        hint = o.hint_child;
    quorvel_element_append_child_hint_doc(parent, node, o.result_doc, hint);
    o.hint_parent = parent;
    o.hint_child = node;
    tree_structure_changed(parent, o.result_doc);
}

void out_place_elem(quorvel_xslt_transform* t, quorvel_element* element) {
    xslt_output_context& o = t->out;
    quorvel_document* doc = o.result_doc;
    if (o.seq_items) xslt_sequence_add(t, &element->head, nullptr);
    if (!doc->root) {
        if (quorvel_document_set_root(doc, element) == QUORVEL_OK) o.last_top_node = &element->head;
        else result_out_of_memory(t);
        return;
    }
    // A further top-level element: the result is a fragment.
    if (link_top(doc, &element->head)) o.last_top_node = &element->head;
    else result_out_of_memory(t);
}

void xslt_append_fragment_node(quorvel_xslt_transform* t, quorvel_node* node) {
    if (link_top(t->out.result_doc, node)) {
        t->out.last_top_node = node;
        if (t->out.seq_items) xslt_sequence_add(t, node, nullptr);
    } else {
        result_out_of_memory(t);
    }
}

// A text node made in the result document and appended under parent (or
// to the fragment being made); NULL when memory ran out.
static quorvel_node* append_text_node(quorvel_xslt_transform* t, quorvel_element* parent, const char* text) {
    quorvel_document* doc = t->out.result_doc;
    quorvel_text* node = quorvel_text_create(text, std::strlen(text), doc->pool, doc);
    if (!node) {
        result_out_of_memory(t);
        return nullptr;
    }
    if (parent) out_append_child(t, parent, &node->head);
    else xslt_append_fragment_node(t, &node->head);
    return &node->head;
}

void out_append_text(quorvel_xslt_transform* t, quorvel_element* parent, const char* text) {
    if (!text || !text[0]) return;
    xslt_output_context& o = t->out;
    if (t->direct_mode && !o.capturing) {
        stream_emit_text(t->direct_buffer, text);
        return;
    }
    append_text_node(t, parent, text);
}

void out_append_atomic(quorvel_xslt_transform* t, quorvel_element* parent, const char* text) {
    if (!text) return;
    // A version 1 stylesheet writes values as text, as XSLT 1.0 does.
    if (t->stylesheet && t->stylesheet->version < 2) {
        out_append_text(t, parent, text);
        return;
    }
    xslt_output_context& o = t->out;
    if (t->direct_mode && !o.capturing) {
        ser_buffer* b = t->direct_buffer;
        if (!b) return;
        // An empty value is an item too: the values around it are parted
        // from it by spaces ("a", "", "b" gives "a  b").
        if (o.atomic_end && o.atomic_end == b->length + 1) stream_emit_text(b, " ");
        if (text[0]) stream_emit_text(b, text);
        o.atomic_end = b->length + 1;
        return;
    }
    // Captured simple content joins its items itself.
    bool marked = !parent && o.atomic_marks;
    if (marked && !text[0]) return;
    quorvel_node* last = o.atomic_text;
    quorvel_node* end_now = parent ? quorvel_node_last_child(&parent->head) : o.last_top_node;
    bool after_atomic = !marked && last && !quorvel_node_next_raw(last) &&
                        (parent ? quorvel_node_parent_raw(last) == &parent->head : o.last_top_node == last);
    after_atomic = after_atomic || (!marked && o.empty_atomic && o.empty_atomic_parent == parent &&
                                    o.empty_atomic_last == end_now);
    o.empty_atomic = false;
    if (!text[0]) {
        if (after_atomic) {
            if (quorvel_node* space = append_text_node(t, parent, " ")) o.atomic_text = space;
        } else {
            // Nothing to make yet: the next value right here gets a space.
            o.empty_atomic = true;
            o.empty_atomic_parent = parent;
            o.empty_atomic_last = end_now;
        }
        return;
    }
    if (after_atomic) out_append_text(t, parent, " ");
    quorvel_node* node = append_text_node(t, parent, text);
    if (!node) return;
    o.atomic_text = node;
    if (marked && !xpath_nodeset_add_fast(o.atomic_marks, node)) result_out_of_memory(t);
}

void stream_emit_text(ser_buffer* b, const char* text) {
    if (!b || !text) return;
    size_t n = std::strlen(text);
    if (!n) return;
    ser_append_escaped(b, text, n, SER_ESCAPE_TEXT);
    if (!b->out_of_memory) b->at_line_start = text[n - 1] == '\n';
}

namespace {

// The declaration of prefix ("" the default namespace) on e, or NULL.
const quorvel_ns_decl* own_declaration(const quorvel_element* e, const char* prefix) {
    const quorvel_element_ext* ext = quorvel_elem_ext(e);
    for (const quorvel_ns_decl* d = ext ? quorvel_ext_decls(ext) : nullptr; d; d = d->next)
        if (!std::strcmp(d->prefix ? d->prefix : "", prefix)) return d;
    return nullptr;
}

const quorvel_element* parent_element(const quorvel_element* e) {
    quorvel_node* up = quorvel_node_parent_raw(&e->head);
    return up && up->kind == QUORVEL_NODE_ELEMENT ? reinterpret_cast<const quorvel_element*>(up) : nullptr;
}

// The binding of prefix that e receives from its ancestors: the nearest
// declaration above it, none past an ancestor made with
// inherit-namespaces="no" (it passes none of its namespaces down).
const char* inherited_from_ancestors(const quorvel_element* e, const char* prefix) {
    for (const quorvel_element* a = parent_element(e); a; a = parent_element(a)) {
        if (a->eflags & kElemNoNamespaceInherit) return nullptr;
        if (const quorvel_ns_decl* d = own_declaration(a, prefix)) return d->uri ? d->uri : "";
    }
    return nullptr;
}

}  // namespace

int result_ns_in_scope(const quorvel_element* element, const char* prefix, const char* uri) {
    if (!element || !uri) return 0;
    if (!prefix) prefix = "";
    quorvel_document* doc = quorvel_element_get_document(element);
    if (doc && !doc->namespaces_in_use) return 0;
    const char* bound = inherited_from_ancestors(element, prefix);
    return bound && !std::strcmp(bound, uri);
}

const char* result_namespace_in_scope(const quorvel_element* element, const char* prefix) {
    if (!prefix) prefix = "";
    if (!std::strcmp(prefix, "xml")) return kXmlNamespaceUri;
    if (const quorvel_ns_decl* d = own_declaration(element, prefix)) return d->uri ? d->uri : "";
    return inherited_from_ancestors(element, prefix);
}

void xslt_namespaces_as_written(quorvel_document* doc) {
    quorvel_node* top = doc->first_top ? doc->first_top : reinterpret_cast<quorvel_node*>(doc->root);
    for (quorvel_node* t = top; t; t = doc->first_top ? quorvel_node_next_raw(t) : nullptr) {
        if (t->kind != QUORVEL_NODE_ELEMENT) continue;
        for (quorvel_node* n = t; n;) {
            if (n->kind == QUORVEL_NODE_ELEMENT) {
                auto* e = reinterpret_cast<quorvel_element*>(n);
                // Parents are settled first: what a declaration repeats is
                // read from the written tree above it, flags no longer cut it.
                e->eflags &= static_cast<uint8_t>(~kElemNoNamespaceInherit);
                quorvel_element_ext* ext = quorvel_elem_ext(e);
                const quorvel_element* parent = n == t ? nullptr : parent_element(e);
                quorvel_ns_decl* before = nullptr;
                // Without memory for entries of its own, e keeps its list whole.
                const bool editable = ext && parent && tree_own_declarations(e, doc);
                for (quorvel_ns_decl* d = editable ? quorvel_ext_decls(ext) : nullptr; d;) {
                    quorvel_ns_decl* next = d->next;
                    const char* uri = d->uri ? d->uri : "";
                    const char* above = quorvel_element_lookup_namespace(parent, d->prefix && d->prefix[0] ? d->prefix : nullptr);
                    bool repeated = above ? !std::strcmp(above, uri) : !uri[0];
                    // Unlinked in place: every prefix resolves as before, so
                    // no cached namespace changes (the entry stays in the pool).
                    if (repeated && before) before->next = next;
                    else if (repeated && !quorvel_ext_set_decls(ext, next, doc)) before = d;
                    else if (!repeated) before = d;
                    d = next;
                }
                if (quorvel_node* down = quorvel_elem_first_child_raw(e)) {
                    n = down;
                    continue;
                }
            }
            while (n != t && !quorvel_node_next_raw(n)) n = quorvel_node_parent_raw(n);
            n = n == t ? nullptr : quorvel_node_next_raw(n);
        }
    }
}

int32_t xslt_abandon_direct(quorvel_xslt_transform* t) {
    t->direct_abandoned = 1;
    return -1;
}

void xslt_output_swap(quorvel_xslt_transform* t, quorvel_document* doc, xslt_output_context* saved) {
    *saved = t->out;
    t->out = xslt_output_context{};
    t->out.result_doc = doc;
}

void xslt_output_restore(quorvel_xslt_transform* t, const xslt_output_context* saved) { t->out = *saved; }
