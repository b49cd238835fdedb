// Taking nodes out of trees: unlink from the parent, remove a given child of
// an element or of the document node, remove all children. Nothing is freed:
// a removed node keeps its subtree and can be linked again. A removed element
// still finds its document (its name goes behind the document's address, or
// it is registered as a root), and the namespace
// URIs cached in its subtree are dropped, since they may have come from the
// parent it left.
#include <cstring>

#include "dom/dom.h"

namespace {

inline quorvel_document* doc_node_document(const quorvel_node* n) {
    return reinterpret_cast<const quorvel_document_node_record*>(n)->document;
}

// Clears a node's sibling and parent links: it is detached now.
void clear_links(quorvel_node* n) {
    if (int32_t* f = quorvel_node_sibling_field(n)) *f = 0;
    if (int32_t* f = quorvel_node_parent_field(n)) *f = 0;
}

// True when a leaf records no owning document (the parsers' leaves find
// theirs through the parent only).
bool leaf_without_owner(const quorvel_node* n) {
    switch (n->kind) {
        case QUORVEL_NODE_TEXT: return reinterpret_cast<const quorvel_text*>(n)->owner == 0;
        case QUORVEL_NODE_COMMENT:
        case QUORVEL_NODE_CDATA:
        case QUORVEL_NODE_ENTITY_REF: return !reinterpret_cast<const quorvel_comment*>(n)->owner;
        case QUORVEL_NODE_PI: return !reinterpret_cast<const quorvel_pi*>(n)->owner;
        default: return false;
    }
}

constexpr size_t kDetachedNames = 64;  // slots, by the name's 16-bit hash

// True when the NUL-terminated entry holds the n bytes of s and no more.
// Names are short: compared in place, without a call, and never read past
// the entry's end (its NUL differs from any byte of s).
inline bool same_name(const char* entry, const char* s, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (entry[i] != s[i]) return false;
    return entry[n] == '\0';
}

// A name entry as tree_name_entry makes, shared by the elements of that
// local name that leave their parent (its bytes are never written), and
// within reach of a direct link from e: an element taken out needs no
// memory of its own, nor an overflow entry, to find its document. NULL
// when none can be had (the caller makes one of its own).
char* detached_name(quorvel_document* doc, const quorvel_element* e, const char* s, size_t n) {
    if (!doc || !doc->pool || n >= 255) return nullptr;
    if (!doc->detached_names) {
        doc->detached_names = static_cast<char**>(quorvel_plain_calloc(kDetachedNames, sizeof(char*)));
        if (!doc->detached_names) return nullptr;
    }
    char*& slot = doc->detached_names[e->name_hash % kDetachedNames];
    if (slot && same_name(slot, s, n) && quorvel_link_fits(e, slot)) return slot;
    // A new entry where the pool has room, which for a parsed document is
    // its own block, beside the element; one out of reach is of no use.
    char* entry = static_cast<char*>(quorvel_pool_alloc(doc->pool, n + 9));
    if (!entry) return nullptr;
    std::memcpy(entry, &doc, sizeof doc);
    std::memcpy(entry + 8, s, n);
    entry[8 + n] = '\0';
    // Kept even when out of e's reach: the elements near it may use it, and
    // the pool is not asked again for each element that cannot.
    slot = entry + 8;
    return quorvel_link_fits(e, slot) ? slot : nullptr;
}

// Gives a parsed element its name again behind doc's address (flag 0x40),
// so that it finds its document by itself. Cheaper than an entry of the
// process-wide root registry, which takes a lock and makes every thread's
// memo of it stale. False when the name cannot be read or memory ran out.
bool name_behind_document(quorvel_element* e, quorvel_document* doc) {
    const char* name = quorvel_elem_name_raw(e);
    if (!name) return false;
    size_t length = e->name_length < 255 ? e->name_length : std::strlen(name);
    char* entry = detached_name(doc, e, name, length);
    if (!entry) entry = tree_name_entry(doc, name, length);
    if (!entry || !tree_link_write(e, &e->name, entry, doc)) return false;
    e->eflags |= kElemDocAddress;
    return true;
}

// What a node needs once it has left its parent element, of document doc:
// it must still know its document (an element keeps its name behind the
// document's address, or else registers as a root; a leaf
// records its owner), or linking it elsewhere could not tell it apart from
// a node of another document. An element also drops the namespace URIs
// its subtree may have cached from the ancestors it left, unless it took
// along every binding its names use (carried: tree_carry_bindings ran),
// which keeps each of them true.
void left_parent(quorvel_node* n, quorvel_document* doc, bool carried = false) {
    if (n->kind != QUORVEL_NODE_ELEMENT) {
        // Best effort: a detached text that cannot record its owner is a
        // text of no document, which later moves copy rather than link.
        if (doc && leaf_without_owner(n)) static_cast<void>(tree_set_leaf_owner(n, doc));
        return;
    }
    auto* e = reinterpret_cast<quorvel_element*>(n);
    if (!(e->eflags & kElemDocAddress) && doc && (doc->owner || !name_behind_document(e, doc)))
        quorvel_root_doc_register(e, doc);
    // Detached, an element whose name records its document answers to that
    // one, which may not be its old parent's (an element of an absorbed
    // document): that one must look for the declarations e made or carries.
    if ((e->eflags & kElemDocAddress) && doc && doc->namespaces_in_use)
        if (quorvel_document* home = quorvel_element_get_document(e)) home->namespaces_in_use = 1;
    // Only documents that ever held a declaration can have cached URIs.
    if (!carried && (!doc || doc->namespaces_in_use)) quorvel_namespace_cache_clear_subtree(e);
}

void forget_last_child(quorvel_document* doc, const quorvel_element* parent) {
    if (!doc) return;
    quorvel_last_child_slot& slot = doc->last_child_cache[(reinterpret_cast<uintptr_t>(parent) >> 4) & 63];
    if (slot.parent == parent) slot = quorvel_last_child_slot{};
}

// Takes k, found behind prev, out of element p's list. An element takes
// along the bindings it had from above.
quorvel_status detach_child(quorvel_element* p, quorvel_node* k, quorvel_node* prev, quorvel_document* doc,
                            const quorvel_element* destination = nullptr) {
    if (k->kind == QUORVEL_NODE_ELEMENT &&
        !tree_carry_bindings(reinterpret_cast<quorvel_element*>(k), doc, destination))
        return QUORVEL_ERR_MEMORY;
    quorvel_node* next = quorvel_node_next_raw(k);
    bool ok = prev ? tree_link_write(prev, quorvel_node_sibling_field(prev), next, doc)
                   : tree_link_write(p, &p->first_child, next, doc);
    if (!ok) return QUORVEL_ERR_MEMORY;
    clear_links(k);
    tree_note_unlinked(doc, p, prev, k, next);
    if (k->kind == QUORVEL_NODE_ELEMENT) quorvel_element_child_count_dec(p);
    if (destination && k->kind == QUORVEL_NODE_ELEMENT) {
        // A move: k is linked below destination next, where the climb finds
        // its document, so it needs no record of its own (its name behind
        // the document's address, or a registry entry). Within one scope
        // the URIs its subtree cached stay true.
        if ((!doc || doc->namespaces_in_use) && !tree_same_scope(p, destination))
            quorvel_namespace_cache_clear_subtree(reinterpret_cast<quorvel_element*>(k));
    } else {
        // The bindings were carried above (with doc's pool: without it, none).
        left_parent(k, doc, k->kind == QUORVEL_NODE_ELEMENT && doc && doc->pool);
    }
    if (!next) forget_last_child(doc, p);
    p->head.flags += kModStep;
    tree_structure_changed(p, doc);
    return QUORVEL_OK;
}

// The first node of doc's top-level list; the root stands in for an empty list.
quorvel_node* top_level_first(const quorvel_document* doc) {
    if (doc->first_top) return doc->first_top;
    return reinterpret_cast<quorvel_node*>(doc->root ? doc->root : doc->secondary_root);
}

void forget_root(quorvel_document* doc, const quorvel_node* n) {
    if (reinterpret_cast<const quorvel_node*>(doc->root) == n) doc->root = nullptr;
    if (reinterpret_cast<const quorvel_node*>(doc->secondary_root) == n) doc->secondary_root = nullptr;
}

// Takes k, found behind prev, out of doc's top-level list.
quorvel_status detach_top_level(quorvel_document* doc, quorvel_node* k, quorvel_node* prev, bool keep_root) {
    if (doc->first_top) {
        quorvel_node* next = quorvel_node_next_raw(k);
        if (prev) {
            if (!tree_link_write(prev, quorvel_node_sibling_field(prev), next, doc)) return QUORVEL_ERR_MEMORY;
        } else {
            doc->first_top = next;
        }
        if (doc->last_top == k) doc->last_top = prev;
    }
    clear_links(k);
    // No default namespace is in scope at top level.
    if (k->kind == QUORVEL_NODE_ELEMENT) reinterpret_cast<quorvel_element*>(k)->eflags |= kElemOutsideDefault;
    if (!keep_root) forget_root(doc, k);
    tree_top_level_changed(doc);
    return QUORVEL_OK;
}

}  // namespace

void tree_structure_changed(quorvel_element* parent, quorvel_document* doc) {
    if (doc) {
        doc->change_counter++;
        quorvel_document_drop_element_index(doc);
    }
    if (parent) {
        quorvel_element_ext* ext = quorvel_elem_ext(parent);
        if (quorvel_element_side* side = ext ? quorvel_ext_side(ext) : nullptr)
            __atomic_store_n(&side->child_cache, 0, __ATOMIC_RELAXED);
    }
}

void tree_top_level_changed(quorvel_document* doc) {
    doc->change_counter++;
    quorvel_document_drop_element_index(doc);
    if (doc->document_node) doc->document_node->head.flags += kModStep;
}

quorvel_document* tree_node_document(const quorvel_node* node) {
    if (!node) return nullptr;
    // Entity references keep an owner pointer like comments; the general
    // lookup does not know it.
    if (node->kind == QUORVEL_NODE_ENTITY_REF && !quorvel_node_parent_raw(node))
        return reinterpret_cast<const quorvel_comment*>(node)->owner;
    return node_public_document(node);
}

size_t tree_record_areas(const quorvel_document* doc, quorvel_area* out, size_t capacity) {
    if (!doc) return 0;
    size_t n = quorvel_pool_areas(doc->pool, out, capacity, 0);
    // Element blocks outside the pool are listed newest first.
    size_t blocks = 0;
    for (void* b = doc->elem_blocks; b; b = *static_cast<void**>(b)) blocks++;
    size_t k = blocks;
    for (void* b = doc->elem_blocks; b; b = *static_cast<void**>(b)) {
        size_t at = n + --k;
        if (at < capacity) out[at] = {static_cast<const char*>(b), kElementBlockBytes, at};
    }
    return n + blocks;
}

bool tree_set_leaf_owner(quorvel_node* node, quorvel_document* doc) {
    switch (node->kind) {
        case QUORVEL_NODE_TEXT: {
            auto* t = reinterpret_cast<quorvel_text*>(node);
            return tree_link_write(t, &t->owner, doc, doc);
        }
        case QUORVEL_NODE_COMMENT:
        case QUORVEL_NODE_CDATA:
        case QUORVEL_NODE_ENTITY_REF: reinterpret_cast<quorvel_comment*>(node)->owner = doc; break;
        case QUORVEL_NODE_PI: reinterpret_cast<quorvel_pi*>(node)->owner = doc; break;
        default: break;
    }
    return true;
}

bool tree_top_level_find(quorvel_document* doc, const quorvel_node* node, quorvel_node** prev) {
    if (!doc || !node) return false;
    if (!doc->first_top) {
        *prev = nullptr;
        return node == top_level_first(doc);
    }
    quorvel_node* before = nullptr;
    for (quorvel_node* n = doc->first_top; n; n = quorvel_node_next_raw(n)) {
        if (n == node) {
            *prev = before;
            return true;
        }
        if (!tree_linkable(n)) return false;
        before = n;
    }
    return false;
}

void tree_left_parent(quorvel_node* n, quorvel_document* doc) {
    if (!quorvel_node_parent_raw(n)) left_parent(n, doc);
}

quorvel_status tree_unlink(quorvel_node* k, const quorvel_element* destination, quorvel_document* known) {
    if (!k) return QUORVEL_ERR_NULL_ARGUMENT;
    quorvel_node* p = quorvel_node_parent_raw(k);
    if (!p || p->kind != QUORVEL_NODE_ELEMENT) return QUORVEL_ERR_NOT_FOUND;
    auto* parent = reinterpret_cast<quorvel_element*>(p);
    quorvel_document* doc = known ? known : quorvel_element_get_document(parent);
    quorvel_node* prev;
    if (!tree_find_previous(parent, k, doc, &prev)) return QUORVEL_ERR_NOT_FOUND;
    return detach_child(parent, k, prev, doc, destination);
}

quorvel_status tree_detach(quorvel_node* node, bool keep_root, const quorvel_element* destination,
                           quorvel_document* known) {
    if (quorvel_node_parent_raw(node)) return tree_unlink(node, destination, known);
    quorvel_document* doc = tree_node_document(node);
    quorvel_node* prev;
    if (doc && tree_top_level_find(doc, node, &prev)) return detach_top_level(doc, node, prev, keep_root);
    return QUORVEL_OK;
}

quorvel_status quorvel_element_remove_all_children(quorvel_node* parent, bool keep_bindings) {
    if (!parent) return QUORVEL_ERR_NULL_ARGUMENT;
    if (parent->kind == QUORVEL_NODE_ELEMENT) {
        auto* p = reinterpret_cast<quorvel_element*>(parent);
        quorvel_document* doc = quorvel_element_get_document(p);
        if (keep_bindings)
            for (quorvel_node* c = quorvel_elem_first_child_raw(p); c && tree_linkable(c); c = quorvel_node_next_raw(c))
                if (c->kind == QUORVEL_NODE_ELEMENT && !tree_carry_bindings(reinterpret_cast<quorvel_element*>(c), doc))
                    return QUORVEL_ERR_MEMORY;
        for (quorvel_node* c = quorvel_elem_first_child_raw(p); c && tree_linkable(c);) {
            quorvel_node* next = quorvel_node_next_raw(c);
            clear_links(c);
            left_parent(c, doc);
            c = next;
        }
        p->first_child = 0;
        p->child_count = 0;
        forget_last_child(doc, p);
        tree_forget_children(doc, p);
        p->head.flags += kModStep;
        tree_structure_changed(p, doc);
        return QUORVEL_OK;
    }
    if (parent->kind == QUORVEL_NODE_DOCUMENT) {
        quorvel_document* doc = doc_node_document(parent);
        if (!doc) return QUORVEL_OK;
        for (quorvel_node* n = top_level_first(doc); n && tree_linkable(n);) {
            quorvel_node* next = doc->first_top ? quorvel_node_next_raw(n) : nullptr;
            clear_links(n);
            if (n->kind == QUORVEL_NODE_ELEMENT) reinterpret_cast<quorvel_element*>(n)->eflags |= kElemOutsideDefault;
            n = next;
        }
        doc->first_top = doc->last_top = nullptr;
        // The root went with the list; leaving it recorded would bring it
        // back through the root readers and the serializer.
        doc->root = doc->secondary_root = nullptr;
        tree_top_level_changed(doc);
    }
    return QUORVEL_OK;
}

extern "C" {

QUORVEL_API quorvel_status quorvel_node_unlink(quorvel_node* node) { return tree_unlink(node); }

QUORVEL_API quorvel_status quorvel_element_remove_child(quorvel_node* parent, quorvel_node* child) {
    if (!parent || !child) return QUORVEL_ERR_NULL_ARGUMENT;
    if (parent->kind == QUORVEL_NODE_ELEMENT) {
        auto* p = reinterpret_cast<quorvel_element*>(parent);
        quorvel_document* doc = quorvel_element_get_document(p);
        quorvel_node* prev;
        if (!tree_find_previous(p, child, doc, &prev)) return QUORVEL_ERR_INVALID_ARGUMENT;
        return detach_child(p, child, prev, doc);
    }
    if (parent->kind == QUORVEL_NODE_DOCUMENT) {
        quorvel_document* doc = doc_node_document(parent);
        quorvel_node* prev;
        if (!doc || !tree_top_level_find(doc, child, &prev)) return QUORVEL_ERR_INVALID_ARGUMENT;
        return detach_top_level(doc, child, prev, false);
    }
    return QUORVEL_ERR_INVALID_ARGUMENT;
}

QUORVEL_API quorvel_status quorvel_element_remove_children(quorvel_node* parent) {
    return quorvel_element_remove_all_children(parent, true);
}

}  // extern "C"
