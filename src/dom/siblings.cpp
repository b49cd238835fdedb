// Predecessors of children in long child lists. Records link only forward,
// so taking a node out of its parent's list, or putting one in front of a
// node, needs the node before it: a walk from the first child, which is
// cheap in short lists and quadratic over a long one emptied from the end.
// A parent whose list is long gets a table: the list in order, read near
// the place asked last (walks and runs of removals go along the list), and,
// once a question falls elsewhere, a hash from each child to the one before
// it. Both are kept true by the changes the tree files make, and every
// answer is checked (it must be linked to the node asked about), so a list
// changed behind the table's back costs a new table, never a wrong answer.
#include <cstdlib>
#include <cstring>

#include "dom/dom.h"

namespace {

// Lists up to this long are walked: a table would cost more than it saves.
constexpr size_t kWalkedLength = 32;
// Tables kept at once per document; the one used least recently goes.
constexpr size_t kTables = 4;
// Holes skipped back from a node of the array before the hash answers instead.
constexpr size_t kHoleSkips = 8;

struct sibling_slot {
    const quorvel_node* key;  // NULL: free
    quorvel_node* prev;       // NULL: the first child
};

struct sibling_table {
    const quorvel_element* parent;  // NULL: unused
    // The list in order as it stood when the table was made, a node taken
    // out since leaving a hole (NULL); dropped (NULL) once a node is put
    // in. Read near the place asked last: walks and runs of removals go
    // along the list, and are answered without a lookup.
    quorvel_node** order;
    size_t order_length;
    size_t asked;   // the place of the node asked last
    size_t answer;  // the place of the answer given for it
    // From each child to the one before it, made once a question falls
    // elsewhere; NULL until then. A node taken out keeps its entry until
    // it is put back in (its answer is checked anyway); the whole goes
    // once entries outnumber the children by far.
    sibling_slot* slots;
    size_t mask;   // slots - 1; slots a power of two
    size_t count;  // entries
    size_t live;   // children while the hash is kept
    uint64_t used;  // clock of the last use
};

}  // namespace

struct quorvel_sibling_tables {
    sibling_table tables[kTables];
    sibling_table* recent;  // the table found last: runs of changes ask one parent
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

void drop_hash(sibling_table& t) {
    std::free(t.slots);
    t.slots = nullptr;
    t.mask = t.count = t.live = 0;
}

void drop_order(sibling_table& t) {
    std::free(t.order);
    t.order = nullptr;
    t.order_length = t.asked = t.answer = 0;
}

void drop(sibling_table& t) {
    drop_hash(t);
    drop_order(t);
    t = sibling_table{};
}

// Records that key follows prev. Without memory the hash goes (made again
// from the list when next needed).
void put(sibling_table& t, const quorvel_node* key, quorvel_node* prev) {
    if (!reserve(t, t.count)) {
        drop_hash(t);
        return;
    }
    size_t i = slot_of(key, t.mask);
    while (t.slots[i].key && t.slots[i].key != key) i = (i + 1) & t.mask;
    if (!t.slots[i].key) t.count++;
    t.slots[i] = sibling_slot{key, prev};
}

sibling_table* table_of(quorvel_document* doc, const quorvel_element* parent) {
    quorvel_sibling_tables* all = doc ? doc->sibling_tables : nullptr;
    if (!all) return nullptr;
    if (all->recent && all->recent->parent == parent) return all->recent;
    for (sibling_table& t : all->tables)
        if (t.parent == parent) return all->recent = &t;
    return nullptr;
}

// True when prev is the node right before k in parent's list (NULL: k is
// the first child).
inline bool precedes(const quorvel_element* parent, const quorvel_node* prev, const quorvel_node* k) {
    if (!prev) return quorvel_elem_first_child_raw(parent) == k;
    return quorvel_node_parent_raw(prev) == &parent->head && quorvel_node_next_raw(prev) == k;
}

// k's predecessor from the array, when k stands at or next to the place
// asked last or its answer.
bool find_in_order(sibling_table& t, const quorvel_element* parent, const quorvel_node* k, quorvel_node** prev) {
    quorvel_node* const* order = t.order;
    if (!order) return false;
    const size_t length = t.order_length;
    size_t at;
    // A removal from the end asks next for the answer just given; a walk
    // backwards too; a walk forwards for the node after the one asked.
    if (t.answer < length && order[t.answer] == k)
        at = t.answer;
    else if (t.asked < length && order[t.asked] == k)
        at = t.asked;
    else if (t.asked + 1 < length && order[t.asked + 1] == k)
        at = t.asked + 1;
    else
        return false;
    size_t i = at;
    quorvel_node* before = nullptr;
    for (size_t holes = 0; i > 0;) {
        if ((before = order[--i])) break;
        if (++holes == kHoleSkips) return false;
    }
    if (!precedes(parent, before, k)) return false;
    t.asked = at;
    t.answer = i;
    *prev = before;
    return true;
}

// The hash of parent's whole list, made when missing. False when memory ran out.
bool ensure_hash(sibling_table& t, const quorvel_element* parent, uint64_t& steps) {
    if (t.slots) return true;
    size_t length = 0;
    for (quorvel_node* c = quorvel_elem_first_child_raw(parent); c && tree_linkable(c); c = quorvel_node_next_raw(c))
        length++;
    steps += length;
    // Sized once for the whole list: growing on the way would place every
    // entry again each time.
    if (!reserve(t, length)) return false;
    quorvel_node* before = nullptr;
    for (quorvel_node* c = quorvel_elem_first_child_raw(parent); c && tree_linkable(c); c = quorvel_node_next_raw(c)) {
        steps++;
        put(t, c, before);
        if (!t.slots) return false;
        before = c;
    }
    t.live = length;
    return true;
}

// A table of parent's list, in the slot used least recently, with the
// array of its children: k's place in it in *at (SIZE_MAX when k is not
// among them). NULL when memory ran out.
sibling_table* build(quorvel_document* doc, const quorvel_element* parent, const quorvel_node* k, size_t* at,
                     uint64_t& steps) {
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
    // One pass over the list: the array grows as it goes, which costs less
    // than reading every link twice to size it first.
    size_t capacity = 256;
    auto* order = static_cast<quorvel_node**>(std::malloc(capacity * sizeof(quorvel_node*)));
    if (!order) return nullptr;
    *at = SIZE_MAX;
    size_t i = 0;
    for (quorvel_node* c = quorvel_elem_first_child_raw(parent); c && tree_linkable(c);
         c = quorvel_node_next_raw(c), i++) {
        if (i == capacity) {
            auto* grown = static_cast<quorvel_node**>(std::realloc(order, 2 * capacity * sizeof(quorvel_node*)));
            if (!grown) {
                std::free(order);
                return nullptr;
            }
            order = grown;
            capacity *= 2;
        }
        if (c == k) *at = i;
        order[i] = c;
    }
    steps += i;
    t->parent = parent;
    t->used = ++all->clock;
    t->order = order;
    t->order_length = i;
    return t;
}

}  // namespace

namespace {

// The rest of a lookup that neither the first child nor the array near the
// place asked last answers: the hash of the list, or a walk (which makes a
// table of a long list).
[[gnu::noinline]] bool find_previous_elsewhere(const quorvel_element* parent, const quorvel_node* k,
                                               quorvel_document* doc, sibling_table* t, quorvel_node** prev) {
    uint64_t steps = 0;
    bool found = false;
    if (t) {
        steps++;
        if (ensure_hash(*t, parent, steps)) {
            const sibling_slot* s = find_slot(*t, k);
            found = s && precedes(parent, s->prev, k);
            if (found) *prev = s->prev;
        }
        if (found) {
            t->used = ++doc->sibling_tables->clock;
            dom_sibling_steps += steps;
            return true;
        }
    }
    // A short walk first: most lists are short, and most changes near the front.
    quorvel_node* before = nullptr;
    size_t walked = 0;
    for (quorvel_node* c = quorvel_elem_first_child_raw(parent); c && tree_linkable(c); c = quorvel_node_next_raw(c)) {
        steps++;
        if (c == k) {
            *prev = before;
            found = true;
            break;
        }
        before = c;
        if (++walked == kWalkedLength && doc) {
            // A long list: a table of it answers this and the next ones.
            size_t at;
            if (sibling_table* made = build(doc, parent, k, &at, steps)) {
                doc->sibling_tables->recent = made;
                found = at != SIZE_MAX;
                if (found) {
                    made->asked = at;
                    made->answer = at ? at - 1 : 0;
                    *prev = at ? made->order[at - 1] : nullptr;
                }
                break;
            }
        }
    }
    dom_sibling_steps += steps;
    return found;
}

}  // namespace

bool tree_find_previous(const quorvel_element* parent, const quorvel_node* k, quorvel_document* doc,
                        quorvel_node** prev) {
    // Parent links are kept true: a node that names another parent is not
    // in this list.
    if (!k || quorvel_node_parent_raw(k) != &parent->head) return false;
    if (quorvel_elem_first_child_raw(parent) == k) {
        *prev = nullptr;
        return true;
    }
    sibling_table* t = table_of(doc, parent);
    if (t && find_in_order(*t, parent, k, prev)) {
        t->used = ++doc->sibling_tables->clock;
        dom_sibling_steps++;
        return true;
    }
    return find_previous_elsewhere(parent, k, doc, t, prev);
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
    drop_order(*t);
    if (!t->slots) return;
    quorvel_node* next = quorvel_node_next_raw(k);
    put(*t, k, prev);
    if (t->slots && next && tree_linkable(next)) put(*t, next, k);
    t->live++;
}

void tree_note_unlinked(quorvel_document* doc, const quorvel_element* parent, quorvel_node* prev,
                        const quorvel_node* k, quorvel_node* next) {
    sibling_table* t = table_of(doc, parent);
    if (!t) return;
    // Most removals ask for the node first: it stands at the place asked last.
    if (t->order) {
        if (t->asked < t->order_length && t->order[t->asked] == k)
            t->order[t->asked] = nullptr;
        else
            drop_order(*t);
    }
    if (!t->slots) return;
    if (next && tree_linkable(next)) put(*t, next, prev);
    if (t->live) t->live--;
    // k's entry stays: a hash of far more entries than children goes.
    if (t->slots && t->count > 2 * t->live + 64) drop_hash(*t);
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
