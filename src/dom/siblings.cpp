// Predecessors of children in long child lists. Records link only forward,
// so taking a node out of its parent's list, or putting one in front of a
// node, needs the node before it: a walk from the first child, which is
// cheap in short lists and quadratic over a long one emptied from the end.
// A parent whose list is long gets a table from each child to the one
// before it, kept true by the changes the tree files make and checked on
// every answer (the answer must be linked to the node asked about), so a
// list changed behind its back costs a new table, never a wrong answer.
#include <cstdlib>
#include <cstring>

#include "dom/dom.h"

namespace {

// Lists up to this long are walked: a table would cost more than it saves.
constexpr size_t kWalkedLength = 32;
// Tables kept at once per document; the one used least recently goes.
constexpr size_t kTables = 4;

struct sibling_slot {
    const quorvel_node* key;  // NULL: free
    quorvel_node* prev;       // NULL: the first child
};

struct sibling_table {
    const quorvel_element* parent;  // NULL: unused
    sibling_slot* slots;
    size_t mask;   // slots - 1; slots a power of two
    size_t count;
    uint64_t used;  // clock of the last use
};

}  // namespace

struct quorvel_sibling_tables {
    sibling_table tables[kTables];
    uint64_t clock;
};

thread_local uint64_t dom_sibling_steps = 0;

namespace {

// Children made one after another lie one after another in memory, in the
// order of the list: the slot follows the address (32-byte steps, the size
// of the smallest record), so that building a table and taking children
// out in order touch it in order too, not at random all over it. Records
// of far-apart regions are moved apart by their higher address bits.
inline size_t slot_of(const void* p, size_t mask) {
    uint64_t v = reinterpret_cast<uintptr_t>(p);
    return static_cast<size_t>((v >> 5) ^ (v >> 22) * 0x9E3779B9u) & mask;
}

sibling_slot* find_slot(const sibling_table& t, const quorvel_node* key) {
    for (size_t i = slot_of(key, t.mask);; i = (i + 1) & t.mask) {
        sibling_slot& s = t.slots[i];
        if (s.key == key) return &s;
        if (!s.key) return nullptr;
    }
}

// Room for count + 1 entries at half load at most. False when memory ran out.
bool reserve(sibling_table& t, size_t count) {
    if (t.slots && (count + 1) * 2 <= t.mask + 1) return true;
    size_t size = 64;
    while (size < (count + 1) * 2) size *= 2;
    auto* slots = static_cast<sibling_slot*>(std::calloc(size, sizeof(sibling_slot)));
    if (!slots) return false;
    sibling_slot* old = t.slots;
    size_t old_size = old ? t.mask + 1 : 0;
    t.slots = slots;
    t.mask = size - 1;
    for (size_t i = 0; i < old_size; i++) {
        if (!old[i].key) continue;
        size_t j = slot_of(old[i].key, t.mask);
        while (slots[j].key) j = (j + 1) & t.mask;
        slots[j] = old[i];
    }
    std::free(old);
    return true;
}

// Records that key follows prev. False when memory ran out (the table is
// then dropped by the caller).
bool put(sibling_table& t, const quorvel_node* key, quorvel_node* prev) {
    if (!reserve(t, t.count)) return false;
    size_t i = slot_of(key, t.mask);
    while (t.slots[i].key && t.slots[i].key != key) i = (i + 1) & t.mask;
    if (!t.slots[i].key) t.count++;
    t.slots[i] = sibling_slot{key, prev};
    return true;
}

// Removes key's entry, moving the entries behind it back so that every
// lookup still meets its key before a free slot.
void erase(sibling_table& t, const quorvel_node* key) {
    sibling_slot* s = t.slots ? find_slot(t, key) : nullptr;
    if (!s) return;
    size_t hole = static_cast<size_t>(s - t.slots);
    for (size_t i = (hole + 1) & t.mask; t.slots[i].key; i = (i + 1) & t.mask) {
        size_t home = slot_of(t.slots[i].key, t.mask);
        // The entry may fill the hole when its home lies cyclically outside (hole, i].
        bool movable = hole <= i ? (home <= hole || home > i) : (home <= hole && home > i);
        if (movable) {
            t.slots[hole] = t.slots[i];
            hole = i;
        }
    }
    t.slots[hole] = sibling_slot{};
    t.count--;
}

void drop(sibling_table& t) {
    std::free(t.slots);
    t = sibling_table{};
}

sibling_table* table_of(quorvel_document* doc, const quorvel_element* parent) {
    quorvel_sibling_tables* all = doc ? doc->sibling_tables : nullptr;
    if (!all) return nullptr;
    for (sibling_table& t : all->tables)
        if (t.parent == parent) return &t;
    return nullptr;
}

// True when prev is the node right before k in parent's list (NULL: k is
// the first child).
bool precedes(const quorvel_element* parent, const quorvel_node* prev, const quorvel_node* k) {
    if (!prev) return quorvel_elem_first_child_raw(parent) == k;
    return quorvel_node_parent_raw(prev) == &parent->head && quorvel_node_next_raw(prev) == k;
}

// A table of parent's whole list, in the slot used least recently. NULL
// when memory ran out.
sibling_table* build(quorvel_document* doc, const quorvel_element* parent) {
    if (!doc) return nullptr;
    if (!doc->sibling_tables) {
        doc->sibling_tables = static_cast<quorvel_sibling_tables*>(std::calloc(1, sizeof(quorvel_sibling_tables)));
        if (!doc->sibling_tables) return nullptr;
    }
    quorvel_sibling_tables* all = doc->sibling_tables;
    sibling_table* t = table_of(doc, parent);
    if (!t) {
        t = &all->tables[0];
        for (sibling_table& c : all->tables)
            if (!c.parent || c.used < t->used) t = &c;
    }
    drop(*t);
    t->parent = parent;
    t->used = ++all->clock;
    // Sized once for the whole list: growing on the way would place every
    // entry again each time.
    size_t length = 0;
    for (quorvel_node* c = quorvel_elem_first_child_raw(parent); c && tree_linkable(c); c = quorvel_node_next_raw(c))
        length++;
    dom_sibling_steps += length;
    if (!reserve(*t, length)) {
        drop(*t);
        return nullptr;
    }
    quorvel_node* before = nullptr;
    for (quorvel_node* c = quorvel_elem_first_child_raw(parent); c && tree_linkable(c); c = quorvel_node_next_raw(c)) {
        dom_sibling_steps++;
        if (!put(*t, c, before)) {
            drop(*t);
            return nullptr;
        }
        before = c;
    }
    return t;
}

}  // namespace

bool tree_find_previous(const quorvel_element* parent, const quorvel_node* k, quorvel_document* doc,
                        quorvel_node** prev) {
    if (sibling_table* t = table_of(doc, parent)) {
        dom_sibling_steps++;
        if (const sibling_slot* s = find_slot(*t, k); s && precedes(parent, s->prev, k)) {
            t->used = ++doc->sibling_tables->clock;
            *prev = s->prev;
            return true;
        }
    }
    // A short walk first: most lists are short, and most changes near the front.
    quorvel_node* before = nullptr;
    size_t walked = 0;
    for (quorvel_node* c = quorvel_elem_first_child_raw(parent); c && tree_linkable(c); c = quorvel_node_next_raw(c)) {
        dom_sibling_steps++;
        if (c == k) {
            *prev = before;
            return true;
        }
        before = c;
        if (++walked == kWalkedLength && doc) {
            // A long list: a table of it answers this and the next ones.
            if (sibling_table* t = build(doc, parent)) {
                const sibling_slot* s = find_slot(*t, k);
                if (!s) return false;
                *prev = s->prev;
                return true;
            }
        }
    }
    return false;
}

bool tree_previous_sibling(const quorvel_element* parent, const quorvel_node* k, quorvel_node** prev) {
    // Most lists are short: walked without looking for the document.
    quorvel_node* before = nullptr;
    size_t walked = 0;
    quorvel_node* c = quorvel_elem_first_child_raw(parent);
    for (; c && tree_linkable(c) && walked < kWalkedLength; c = quorvel_node_next_raw(c), walked++) {
        dom_sibling_steps++;
        if (c == k) {
            *prev = before;
            return true;
        }
        before = c;
    }
    if (!c || !tree_linkable(c)) return false;
    quorvel_document* doc = quorvel_element_get_document(parent);
    if (!doc) {
        for (; c && tree_linkable(c); c = quorvel_node_next_raw(c)) {
            dom_sibling_steps++;
            if (c == k) {
                *prev = before;
                return true;
            }
            before = c;
        }
        return false;
    }
    // Readers on several threads may ask at once: the tables are built and
    // read under the document's lazy lock (changes of the tree have it to
    // themselves, as ever).
    quorvel_document_lazy_lock(doc);
    bool found = tree_find_previous(parent, k, doc, prev);
    quorvel_document_lazy_unlock(doc);
    return found;
}

void tree_note_linked(quorvel_document* doc, const quorvel_element* parent, quorvel_node* prev, quorvel_node* k) {
    sibling_table* t = table_of(doc, parent);
    if (!t) return;
    quorvel_node* next = quorvel_node_next_raw(k);
    if (!put(*t, k, prev) || (next && tree_linkable(next) && !put(*t, next, k))) drop(*t);
}

void tree_note_unlinked(quorvel_document* doc, const quorvel_element* parent, quorvel_node* prev,
                        const quorvel_node* k, quorvel_node* next) {
    sibling_table* t = table_of(doc, parent);
    if (!t) return;
    erase(*t, k);
    if (next && tree_linkable(next) && !put(*t, next, prev)) drop(*t);
}

void tree_forget_children(quorvel_document* doc, const quorvel_element* parent) {
    if (sibling_table* t = table_of(doc, parent)) drop(*t);
}

void tree_sibling_tables_free(quorvel_document* doc) {
    if (!doc || !doc->sibling_tables) return;
    for (sibling_table& t : doc->sibling_tables->tables) drop(t);
    std::free(doc->sibling_tables);
    doc->sibling_tables = nullptr;
}
