// Document order: ranks of a document's nodes (built with an explicit-stack
// walk when a sort first needs them, and kept with the document until its
// tree changes) and the sort with duplicate removal.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dom/dom.h"
#include "xpath/xpath.h"

struct quorvel_xpath_rank_table {
    const quorvel_node** keys;  // open addressing; NULL = empty
    uint64_t* ranks;
    size_t mask;
    const quorvel_node* document_node;
};

namespace {

size_t slot_of(const quorvel_node* n, size_t mask) {
    uintptr_t a = reinterpret_cast<uintptr_t>(n);
    return static_cast<size_t>((a >> 3) * 0x9E3779B97F4A7C15ull >> 17) & mask;
}

bool table_put(quorvel_xpath_rank_table* t, const quorvel_node* n, uint64_t rank) {
    size_t i = slot_of(n, t->mask);
    while (t->keys[i]) {
        if (t->keys[i] == n) return true;
        i = (i + 1) & t->mask;
    }
    t->keys[i] = n;
    t->ranks[i] = rank;
    return true;
}

bool table_get(const quorvel_xpath_rank_table* t, const quorvel_node* n, uint64_t* rank) {
    size_t i = slot_of(n, t->mask);
    while (t->keys[i]) {
        if (t->keys[i] == n) {
            *rank = t->ranks[i];
            return true;
        }
        i = (i + 1) & t->mask;
    }
    return false;
}

// Calls visit for every node below docnode in document order, with no
// memory and no recursion: down to the first child, else along, else up.
template <typename Visit>
void for_each_below(const quorvel_node* docnode, Visit&& visit) {
    quorvel_node* n = quorvel_node_first_child(docnode);
    while (n) {
        visit(n);
        quorvel_node* down = n->kind == QUORVEL_NODE_ELEMENT ? quorvel_node_first_child(n) : nullptr;
        if (down) {
            n = down;
            continue;
        }
        while (n) {
            if (quorvel_node* next = quorvel_node_next_sibling(n)) {
                n = next;
                break;
            }
            n = reinterpret_cast<quorvel_node*>(quorvel_node_parent(n));
        }
    }
}

size_t count_nodes(const quorvel_node* docnode) {
    size_t count = 1;
    for_each_below(docnode, [&](quorvel_node*) { count++; });
    return count;
}

quorvel_xpath_rank_table* build_table(quorvel_node* docnode) {
    size_t count = count_nodes(docnode);
    size_t capacity = 16;
    while (capacity < count * 2) capacity <<= 1;
    auto* t = static_cast<quorvel_xpath_rank_table*>(quorvel_plain_calloc(1, sizeof(quorvel_xpath_rank_table)));
    if (!t) return nullptr;
    t->keys = static_cast<const quorvel_node**>(quorvel_plain_calloc(capacity, sizeof(quorvel_node*)));
    t->ranks = static_cast<uint64_t*>(quorvel_plain_malloc(capacity * sizeof(uint64_t)));
    if (!t->keys || !t->ranks) {
        xpath_rank_table_free(t);
        return nullptr;
    }
    t->mask = capacity - 1;
    t->document_node = docnode;
    uint64_t rank = 0;
    table_put(t, docnode, rank++);
    for_each_below(docnode, [&](quorvel_node* n) { table_put(t, n, rank++); });
    return t;
}

// Which tree a node of group 1 lies in. Trees are ordered by the document
// that holds them, oldest first, and within a document the document node's
// tree comes first, then trees standing alone by where their roots were
// made; never by address, which differs from run to run and would give the
// same query different orders.
struct tree_key {
    uint64_t document = 0;  // the holding document's serial; UINT64_MAX for none
    uint64_t area = 0;      // 0 the document node's tree, else 1 + the root's area
    uint64_t offset = 0;    // the root's offset in that area (or its address when not found)

    bool operator==(const tree_key&) const = default;
    auto operator<=>(const tree_key&) const = default;
};

struct sort_key {
    uint8_t group;       // 0 the context document, 1 another tree, 2 no tree (atomic values, ownerless nodes)
    tree_key tree;       // group 1: the node's tree
    uint64_t primary;    // rank of the node, or of the owner of a synthetic node
    uint64_t secondary;  // 0 the node itself, 1+ namespace nodes, 2^32+ attributes
    uintptr_t tiebreak;  // group 2 and unranked nodes: address or position
    quorvel_node* node;
};

bool key_less(const sort_key& a, const sort_key& b) {
    if (a.group != b.group) return a.group < b.group;
    if (a.tree != b.tree) return a.tree < b.tree;
    if (a.primary != b.primary) return a.primary < b.primary;
    if (a.secondary != b.secondary) return a.secondary < b.secondary;
    return a.tiebreak < b.tiebreak;
}

// Position of an attribute among its owner's attributes (by name), or of a
// namespace node among the in-scope prefixes (by prefix bytes: namespace
// nodes have no order of their own).
uint64_t attribute_index(const quorvel_xpath_attribute_node* a) {
    uint64_t i = 1;
    for (quorvel_attribute* r = quorvel_element_first_attribute(a->owner); r; r = quorvel_attribute_next(r), i++)
        if (!std::strcmp(quorvel_attribute_get_name(r), a->name)) return i;
    return i;
}

// Ranks for one sort: the context document's table, and tables of the
// other trees met (nodes made by constructors, other documents), built
// for this sort and freed with it, each with its tree's key.
struct ranker {
    const quorvel_xpath_rank_table* context_table;
    quorvel_xpath_rank_table* others[4] = {};
    tree_key other_keys[4];
    size_t other_count = 0;
    // The blocks of the documents whose lone trees were met, by start
    // address, to find where a root was made in a few steps.
    struct area_index {
        const quorvel_document* doc = nullptr;
        quorvel_area* areas = nullptr;
        size_t count = 0;
    } indexes[2];
    size_t next_index = 0;

    ranker(const ranker&) = delete;
    ranker& operator=(const ranker&) = delete;
    explicit ranker(const quorvel_xpath_rank_table* t) : context_table(t) {}
    ~ranker() {
        for (size_t i = 0; i < other_count; i++) xpath_rank_table_free(others[i]);
        for (area_index& x : indexes) std::free(x.areas);
    }

    // The block index of d; NULL when memory ran out.
    const area_index* index_of(const quorvel_document* d) {
        for (const area_index& x : indexes)
            if (x.doc == d) return &x;
        size_t count = tree_record_areas(d, nullptr, 0);
        auto* areas = static_cast<quorvel_area*>(quorvel_plain_malloc((count ? count : 1) * sizeof(quorvel_area)));
        if (!areas) return nullptr;
        count = std::min(count, tree_record_areas(d, areas, count));
        std::sort(areas, areas + count, [](const quorvel_area& a, const quorvel_area& b) {
            return reinterpret_cast<uintptr_t>(a.start) < reinterpret_cast<uintptr_t>(b.start);
        });
        area_index& x = indexes[next_index];
        next_index = (next_index + 1) % std::size(indexes);
        std::free(x.areas);
        x = {d, areas, count};
        return &x;
    }

    // The key of the tree whose root is root (a document node, or a node
    // with no parent).
    tree_key tree_of(const quorvel_node* root) {
        if (root->kind == QUORVEL_NODE_DOCUMENT) {
            const quorvel_document* d = reinterpret_cast<const quorvel_document_node_record*>(root)->document;
            if (d) return {d->serial, 0, 0};
        }
        const quorvel_document* d = tree_node_document(root);
        const uintptr_t at = reinterpret_cast<uintptr_t>(root);
        if (const area_index* x = d ? index_of(d) : nullptr) {
            const quorvel_area* begin = x->areas;
            const quorvel_area* after = std::upper_bound(begin, begin + x->count, at, [](uintptr_t p, const quorvel_area& a) {
                return p < reinterpret_cast<uintptr_t>(a.start);
            });
            if (after != begin) {
                const quorvel_area& a = after[-1];
                const uintptr_t start = reinterpret_cast<uintptr_t>(a.start);
                if (at - start < a.size) return {d->serial, 1 + a.ordinal, at - start};
            }
        }
        return {d ? d->serial : UINT64_MAX, UINT64_MAX, at};
    }

    // The table of the tree whose root is root, and that tree's key in
    // *key; NULL when the table cannot be built (the tree's nodes then keep
    // their address order).
    const quorvel_xpath_rank_table* table_of(quorvel_node* root, tree_key* key) {
        for (size_t i = 0; i < other_count; i++)
            if (others[i]->document_node == root) {
                *key = other_keys[i];
                return others[i];
            }
        *key = tree_of(root);
        quorvel_xpath_rank_table* t = build_table(root);
        if (!t) return nullptr;
        if (other_count == std::size(others)) {
            xpath_rank_table_free(others[0]);
            std::memmove(others, others + 1, (other_count - 1) * sizeof *others);
            std::memmove(other_keys, other_keys + 1, (other_count - 1) * sizeof *other_keys);
            other_count--;
        }
        others[other_count] = t;
        other_keys[other_count++] = *key;
        return t;
    }

    // Fills the group, tree and primary rank of a node (or of the owner of
    // a synthetic one).
    void place(const quorvel_node* n, sort_key* k) {
        uint64_t r;
        if (context_table && table_get(context_table, n, &r)) {
            k->group = 0;
            k->primary = r;
            return;
        }
        auto* root = const_cast<quorvel_node*>(n);
        while (quorvel_node* up = reinterpret_cast<quorvel_node*>(quorvel_node_parent(root))) root = up;
        k->group = 1;
        // A top-level element's parent link ends below its document node:
        // rank it in its document when that holds it.
        if (root->kind != QUORVEL_NODE_DOCUMENT) {
            quorvel_document* d = tree_node_document(root);
            quorvel_node* docnode = d ? xpath_document_node(d) : nullptr;
            tree_key key;
            const quorvel_xpath_rank_table* t = docnode && docnode != root ? table_of(docnode, &key) : nullptr;
            if (t && table_get(t, n, &r)) {
                k->tree = key;
                k->primary = r;
                return;
            }
        }
        const quorvel_xpath_rank_table* t = table_of(root, &k->tree);
        if (t && table_get(t, n, &r)) {
            k->primary = r;
            return;
        }
        k->primary = UINT64_MAX;
        k->tiebreak = reinterpret_cast<uintptr_t>(n);
    }
};

sort_key key_of(ranker& ranks, quorvel_node* n) {
    sort_key k{0, {}, 0, 0, 0, n};
    switch (n->kind) {
    case kXpathAttributeNode: {
        auto* a = reinterpret_cast<quorvel_xpath_attribute_node*>(n);
        if (!a->owner) {
            // Copies of one parentless attribute sort together, in the
            // order the attributes were made.
            k.group = 2;
            k.primary = a->identity;
            k.tiebreak = reinterpret_cast<uintptr_t>(n);
            break;
        }
        ranks.place(reinterpret_cast<quorvel_node*>(a->owner), &k);
        k.secondary = (uint64_t(1) << 32) + attribute_index(a);
        break;
    }
    case kXpathNamespaceNode: {
        auto* s = reinterpret_cast<quorvel_xpath_namespace_node*>(n);
        if (!s->parent) {
            k.group = 2;
            k.tiebreak = reinterpret_cast<uintptr_t>(n);
            break;
        }
        ranks.place(reinterpret_cast<quorvel_node*>(s->parent), &k);
        // Prefix bytes as a number keep equal prefixes together.
        uint64_t v = 0;
        for (int i = 0; i < 3 && s->prefix && s->prefix[i]; i++) v |= uint64_t(uint8_t(s->prefix[i])) << (16 - 8 * i);
        k.secondary = 1 + v;
        break;
    }
    case kXpathCarrierNode:
        k.group = 2;
        k.tiebreak = reinterpret_cast<uintptr_t>(n);
        break;
    default:
        ranks.place(n, &k);
        break;
    }
    return k;
}

bool same_node(const quorvel_node* a, const quorvel_node* b) {
    if (a == b) return true;
    if (a->kind != b->kind) return false;
    if (a->kind == kXpathAttributeNode) {
        auto* x = reinterpret_cast<const quorvel_xpath_attribute_node*>(a);
        auto* y = reinterpret_cast<const quorvel_xpath_attribute_node*>(b);
        if (!x->owner && !y->owner) return x->identity && x->identity == y->identity;
        return x->owner && x->owner == y->owner && !std::strcmp(x->name, y->name);
    }
    if (a->kind == kXpathNamespaceNode) {
        auto* x = reinterpret_cast<const quorvel_xpath_namespace_node*>(a);
        auto* y = reinterpret_cast<const quorvel_xpath_namespace_node*>(b);
        return x->parent && x->parent == y->parent && !std::strcmp(x->prefix ? x->prefix : "", y->prefix ? y->prefix : "");
    }
    return false;
}

}  // namespace

void xpath_rank_table_free(quorvel_xpath_rank_table* table) {
    if (!table) return;
    std::free(table->keys);
    std::free(table->ranks);
    std::free(table);
}

namespace {

// The ranks of the context document's nodes: the document's own table while
// its tree is unchanged, else a new one, published on the document for the
// evaluations that follow (or, when another thread published one first,
// kept by this evaluation). *out is NULL without a document, else view or
// the evaluation's own table; false when memory ran out.
bool context_ranks(quorvel_xpath_context* c, quorvel_xpath_rank_table* view, const quorvel_xpath_rank_table** out) {
    *out = c->ranks;
    if (c->ranks || !c->document) return true;
    quorvel_document* doc = c->document;
    quorvel_node* docnode = xpath_document_node(doc);
    if (!docnode) return true;
    uint32_t counter = __atomic_load_n(&doc->change_counter, __ATOMIC_ACQUIRE);
    quorvel_xpath_doc_order* held = __atomic_load_n(&doc->doc_order, __ATOMIC_ACQUIRE);
    if (held && held->change_counter == counter && held->nodes && held->ranks) {
        *view = {static_cast<const quorvel_node**>(held->nodes), static_cast<uint64_t*>(held->ranks), held->mask,
                 docnode};
        *out = view;
        return true;
    }
    quorvel_xpath_rank_table* fresh = build_table(docnode);
    if (!fresh) return false;
    auto* record = static_cast<quorvel_xpath_doc_order*>(quorvel_plain_calloc(1, sizeof(quorvel_xpath_doc_order)));
    if (record) {
        record->nodes = fresh->keys;
        record->ranks = fresh->ranks;
        record->mask = fresh->mask;
        record->change_counter = counter;
        if (__atomic_compare_exchange_n(&doc->doc_order, &held, record, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
            // A stale table: no evaluation reads one (the tree changed since).
            quorvel_xpath_doc_order_free(held);
            *view = *fresh;
            std::free(fresh);
            *out = view;
            return true;
        }
        std::free(record);
    }
    c->ranks = fresh;
    *out = fresh;
    return true;
}

// Fills keys for the items of set; the count of keys.
size_t fill_keys(ranker& ranks, const quorvel_xpath_node_set* set, sort_key* keys) {
    size_t n = 0;
    for (size_t i = 0; i < set->count; i++)
        if (reinterpret_cast<uintptr_t>(set->items[i]) > kXpathLowestItem) {
            keys[n] = key_of(ranks, set->items[i]);
            // Atomic values have no document position: they keep their order.
            if (set->items[i]->kind == kXpathCarrierNode) keys[n].tiebreak = i;
            n++;
        }
    return n;
}

// Whether a key stands for a node of doc that the context table did not
// rank (it was then placed among other trees).
bool unranked_in(const sort_key& k, const quorvel_document* doc) {
    if (k.group != 1) return false;
    const quorvel_node* n = k.node;
    if (n->kind == kXpathAttributeNode) n = reinterpret_cast<const quorvel_node*>(reinterpret_cast<const quorvel_xpath_attribute_node*>(n)->owner);
    else if (n->kind == kXpathNamespaceNode) n = reinterpret_cast<const quorvel_node*>(reinterpret_cast<const quorvel_xpath_namespace_node*>(n)->parent);
    return n && node_public_document(n) == doc;
}

}  // namespace

bool xpath_nodeset_sort_doc_order(quorvel_xpath_context* context, quorvel_xpath_node_set* set) {
    if (!set || set->count < 2) return true;
    quorvel_xpath_rank_table view;
    const quorvel_xpath_rank_table* table = nullptr;
    if (context && !context_ranks(context, &view, &table)) return false;
    auto* keys = static_cast<sort_key*>(quorvel_plain_malloc(set->count * sizeof(sort_key)));
    if (!keys) return false;
    ranker ranks(table);
    size_t n = fill_keys(ranks, set, keys);
    // A node of the document that a kept table does not know means the tree
    // changed without the change being counted: this evaluation ranks the
    // tree afresh, once.
    if (table && context && !context->ranks)
        for (size_t i = 0; i < n; i++)
            if (unranked_in(keys[i], context->document)) {
                quorvel_node* docnode = xpath_document_node(context->document);
                context->ranks = docnode ? build_table(docnode) : nullptr;
                if (!context->ranks) {
                    std::free(keys);
                    return false;
                }
                ranker fresh(context->ranks);
                n = fill_keys(fresh, set, keys);
                break;
            }
    std::sort(keys, keys + n, key_less);
    size_t out = 0;
    for (size_t i = 0; i < n; i++) {
        quorvel_node* node = keys[i].node;
        if (out && keys[i].group == keys[i - 1].group && keys[i].tree == keys[i - 1].tree &&
            keys[i].primary == keys[i - 1].primary && same_node(set->items[out - 1], node)) {
            bool owned = (node->kind == kXpathAttributeNode && set->owns_attributes) ||
                         (node->kind == kXpathNamespaceNode && set->owns_namespaces) ||
                         (node->kind == kXpathCarrierNode && set->owns_carriers);
            if (owned && node != set->items[out - 1]) xpath_nodeset_dispose_node(node);
            continue;
        }
        set->items[out++] = node;
    }
    set->count = out;
    std::free(keys);
    return true;
}
