// The element index: a snapshot of the primary root's subtree that the XPath
// engine builds on demand and reads directly: elements in document order
// with the end of each subtree, and the elements grouped by local name and
// by attribute name. The values of an attribute name are grouped on their
// first lookup only (most names are never searched by value), into one hash
// table per name that every later lookup reads. Heap memory only; any tree
// change drops the index (the document then has none until the engine
// builds the next). The walks use parent links and a heap stack of open
// positions, so depth costs no call frames.

#include <cstdint>
#include <cstring>

#include "core/small_stack.h"
#include "dom/dom.h"

struct quorvel_element_index_values {
    quorvel_element_index_value* values;
    size_t count;
    uint32_t* slots;  // value number + 1, 0 free
    size_t slot_count;  // a power of two
    quorvel_element** elements;  // every grouped member, value after value
    uint32_t* positions;
    char** decoded;  // values whose references had to be decoded
    size_t decoded_count;
};

namespace {

uint32_t text_hash(const char* s, size_t n) {
    uint32_t h = 0x811C9DC5u;
    for (size_t i = 0; i < n; i++) h = (h ^ static_cast<unsigned char>(s[i])) * 0x01000193u;
    return h ^ (h >> 15);
}

template <typename T>
bool grow(T*& array, size_t& capacity, size_t needed) {
    if (needed <= capacity) return true;
    size_t fresh = capacity ? capacity * 2 : 8;
    while (fresh < needed) fresh *= 2;
    auto* p = static_cast<T*>(quorvel_plain_realloc(array, fresh * sizeof(T)));
    if (!p) return false;
    array = p;
    capacity = fresh;
    return true;
}

char* copy_bytes(const char* s, size_t n) {
    auto* c = static_cast<char*>(quorvel_plain_malloc(n + 1));
    if (!c) return nullptr;
    std::memcpy(c, s, n);
    c[n] = '\0';
    return c;
}

// ---- Name tables: entry number + 1 per slot, linear probing -----------------------------------

template <typename Entry>
long long slot_find(const uint32_t* slots, size_t slot_count, const Entry* entries, const char* name, size_t length) {
    if (!slot_count) return -1;
    for (size_t s = text_hash(name, length) & (slot_count - 1);; s = (s + 1) & (slot_count - 1)) {
        uint32_t x = slots[s];
        if (!x) return -1;
        const Entry& e = entries[x - 1];
        if (e.length == length && std::memcmp(e.name, name, length) == 0) return static_cast<long long>(x - 1);
    }
}

// Adds entry number n (whose name is given) to the table, growing it to
// stay under half full. False when no memory.
template <typename Entry>
bool slot_add(uint32_t*& slots, size_t& slot_count, const Entry* entries, size_t entry_count, size_t n) {
    if ((entry_count + 1) * 2 > slot_count) {
        size_t fresh = slot_count ? slot_count * 2 : 64;
        auto* grown = static_cast<uint32_t*>(quorvel_plain_calloc(fresh, sizeof(uint32_t)));
        if (!grown) return false;
        for (size_t i = 0; i < slot_count; i++) {
            if (!slots[i]) continue;
            const Entry& e = entries[slots[i] - 1];
            size_t s = text_hash(e.name, e.length) & (fresh - 1);
            while (grown[s]) s = (s + 1) & (fresh - 1);
            grown[s] = slots[i];
        }
        std::free(slots);
        slots = grown;
        slot_count = fresh;
    }
    const Entry& e = entries[n];
    size_t s = text_hash(e.name, e.length) & (slot_count - 1);
    while (slots[s]) s = (s + 1) & (slot_count - 1);
    slots[s] = static_cast<uint32_t>(n + 1);
    return true;
}

// Names read in place from the parsed text are each stored apart, so an
// entry is first looked for by the name's pointer (a document that shares
// its names answers there), then by its length and three of its bytes (most
// documents use few names), and only then through the hashed table.
struct name_cache {
    struct slot {
        const char* name;
        size_t entry;
    };
    slot by_pointer[256] = {};
    uint32_t by_shape[256] = {};  // entry number + 1, 0 free
    static size_t of(const char* p) {
        auto v = reinterpret_cast<uintptr_t>(p);
        return (v >> 3 ^ v >> 11) & 255;
    }
    static size_t shape(const char* s, size_t n) {
        auto byte = [&](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(s[i])); };
        return n ? (n * 61 + byte(0) * 7 + byte(n / 2) * 3 + byte(n - 1)) & 255 : 0;
    }
};

// The entry of a name in one of the index's tables, made on first sight;
// -1 when no memory.
template <typename Entry>
long long entry_of(name_cache& cache, Entry*& entries, size_t& count, size_t& capacity, uint32_t*& slots,
                   size_t& slot_count, const char* name, size_t length) {
    name_cache::slot& cached = cache.by_pointer[name_cache::of(name)];
    if (cached.name == name) return static_cast<long long>(cached.entry);
    uint32_t& shaped = cache.by_shape[name_cache::shape(name, length)];
    long long found = -1;
    if (shaped && entries[shaped - 1].length == length && std::memcmp(entries[shaped - 1].name, name, length) == 0)
        found = static_cast<long long>(shaped - 1);
    if (found < 0) found = slot_find(slots, slot_count, entries, name, length);
    if (found < 0) {
        if (!grow(entries, capacity, count + 1)) return -1;
        Entry& entry = entries[count];
        entry = Entry{};
        if (!(entry.name = copy_bytes(name, length))) return -1;
        entry.length = length;
        found = static_cast<long long>(count++);
        if (!slot_add(slots, slot_count, entries, count - 1, static_cast<size_t>(found))) return -1;
    }
    shaped = static_cast<uint32_t>(found + 1);
    cached = {name, static_cast<size_t>(found)};
    return found;
}

// The build walks the tree twice: the first walk finds the entries and
// counts their members, so that one block of exactly the needed size holds
// every array, and the second fills them in document order.
struct builder {
    quorvel_element_index* index;
    name_cache names;
    name_cache attributes;
    size_t attribute_total = 0;

    long long name_entry(const char* name) {
        quorvel_element_index* x = index;
        return entry_of(names, x->names, x->name_count, x->name_capacity, x->name_slots, x->name_slot_count, name,
                        std::strlen(name));
    }

    long long attribute_entry(const quorvel_attribute* a) {
        quorvel_element_index* x = index;
        return entry_of(attributes, x->attributes, x->attribute_count, x->attribute_capacity, x->attribute_slots,
                        x->attribute_slot_count, a->name, a->name_length);
    }

    // First walk: entries and member counts.
    bool count(quorvel_element* e) {
        if (const char* name = quorvel_elem_name_raw(e)) {
            long long n = name_entry(name);
            if (n < 0) return false;
            index->names[n].capacity++;
        }
        for (quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a)) {
            if (!a->name || a->name_length == 0) continue;
            long long n = attribute_entry(a);
            if (n < 0) return false;
            index->attributes[n].capacity++;
            attribute_total++;
        }
        return true;
    }

    // Second walk: the members, in document order. False when the tree
    // turns out to differ from the first walk (a guard, not a case).
    bool fill(quorvel_element* e, uint32_t p) {
        if (const char* name = quorvel_elem_name_raw(e)) {
            long long n = name_entry(name);
            if (n < 0) return false;
            quorvel_element_index_name& entry = index->names[n];
            if (entry.count == entry.capacity) return false;
            entry.elements[entry.count] = e;
            entry.positions[entry.count] = p;
            entry.count++;
        }
        for (quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a)) {
            if (!a->name || a->name_length == 0) continue;
            long long n = attribute_entry(a);
            if (n < 0) return false;
            quorvel_element_index_attribute& entry = index->attributes[n];
            if (entry.count == entry.capacity) return false;
            entry.elements[entry.count] = e;
            entry.records[entry.count] = a;
            entry.positions[entry.count] = p;
            entry.count++;
        }
        return true;
    }
};

// Pre-order successor of element n within top's subtree, elements only.
const quorvel_element* next_element(const quorvel_element* n, const quorvel_element* top) {
    for (const quorvel_node* c = quorvel_elem_first_child_raw(n); c; c = quorvel_node_next_raw(c))
        if (c->kind == QUORVEL_NODE_ELEMENT) return reinterpret_cast<const quorvel_element*>(c);
    for (const quorvel_node* at = &n->head; at && at != &top->head; at = quorvel_node_parent_raw(at)) {
        for (const quorvel_node* c = quorvel_node_next_raw(at); c; c = quorvel_node_next_raw(c))
            if (c->kind == QUORVEL_NODE_ELEMENT) return reinterpret_cast<const quorvel_element*>(c);
    }
    return nullptr;
}

// ---- Value groups ------------------------------------------------------------------------------

void values_free(quorvel_element_index_values* v) {
    if (!v) return;
    for (size_t i = 0; i < v->decoded_count; i++) std::free(v->decoded[i]);
    std::free(v->decoded);
    std::free(v->values);
    std::free(v->slots);
    std::free(v->elements);
    std::free(v->positions);
    std::free(v);
}

// Groups the entry's members by value, as readers see the value: pending
// references are decoded into copies the group keeps (the records are left
// as they are, so other threads may read them meanwhile). Empty values are
// left out. NULL when no memory.
quorvel_element_index_values* values_build(const quorvel_element_index_attribute* entry) {
    size_t n = entry->count;
    auto* v = static_cast<quorvel_element_index_values*>(quorvel_plain_calloc(1, sizeof(quorvel_element_index_values)));
    if (!v) return nullptr;
    size_t slot_count = 16;
    while (slot_count < n * 2) slot_count *= 2;
    size_t decoded_capacity = 0;
    auto* group = static_cast<uint32_t*>(quorvel_plain_malloc((n ? n : 1) * sizeof(uint32_t)));
    v->slots = static_cast<uint32_t*>(quorvel_plain_calloc(slot_count, sizeof(uint32_t)));
    v->slot_count = slot_count;
    v->values = static_cast<quorvel_element_index_value*>(quorvel_plain_malloc((n ? n : 1) * sizeof(quorvel_element_index_value)));
    v->elements = static_cast<quorvel_element**>(quorvel_plain_malloc((n ? n : 1) * sizeof(quorvel_element*)));
    v->positions = static_cast<uint32_t*>(quorvel_plain_malloc((n ? n : 1) * sizeof(uint32_t)));
    bool ok = group && v->slots && v->values && v->elements && v->positions;
    constexpr uint32_t kNone = 0xFFFFFFFFu;
    for (size_t i = 0; ok && i < n; i++) {
        const quorvel_attribute* a = entry->records[i];
        const char* value = quorvel_attribute_stored_value(a);
        size_t length = static_cast<size_t>(a->value_length & ~kAttrInlineValue);
        if (!(a->value_length & kAttrInlineValue) && !a->value) length = 0;
        if ((a->hash & kAttrPendingEntities) && length) {
            quorvel_string_view view{value, length};
            if (char* decoded = quorvel_decode_entities_view(&view, nullptr)) {
                if (!grow(v->decoded, decoded_capacity, v->decoded_count + 1)) {
                    std::free(decoded);
                    ok = false;
                    break;
                }
                v->decoded[v->decoded_count++] = decoded;
                value = decoded;
                length = std::strlen(decoded);
            }
        }
        if (length == 0) {
            group[i] = kNone;
            continue;
        }
        uint32_t h = text_hash(value, length);
        size_t s = h & (slot_count - 1);
        for (;; s = (s + 1) & (slot_count - 1)) {
            uint32_t x = v->slots[s];
            if (!x) break;
            const quorvel_element_index_value& e = v->values[x - 1];
            if (e.hash == h && e.length == length && std::memcmp(e.value, value, length) == 0) break;
        }
        if (!v->slots[s]) {
            v->values[v->count] = quorvel_element_index_value{value, length, nullptr, nullptr, 0, h};
            v->slots[s] = static_cast<uint32_t>(++v->count);
        }
        uint32_t g = v->slots[s] - 1;
        v->values[g].count++;
        group[i] = g;
    }
    if (ok) {
        // Each value's members take one run of the shared arrays, in
        // document order; count counts up again as the run fills.
        size_t start = 0;
        for (size_t g = 0; g < v->count; g++) {
            quorvel_element_index_value& e = v->values[g];
            e.elements = v->elements + start;
            e.positions = v->positions + start;
            start += e.count;
            e.count = 0;
        }
        for (size_t i = 0; i < n; i++) {
            if (group[i] == kNone) continue;
            quorvel_element_index_value& e = v->values[group[i]];
            const_cast<quorvel_element**>(e.elements)[e.count] = entry->elements[i];
            const_cast<uint32_t*>(e.positions)[e.count] = entry->positions[i];
            e.count++;
        }
    }
    std::free(group);
    if (!ok) {
        values_free(v);
        return nullptr;
    }
    return v;
}

// The entry's value groups, made by the first lookup and published once:
// a thread that loses the race frees its own and reads the winner's.
const quorvel_element_index_values* values_of(const quorvel_element_index_attribute* entry) {
    auto* field = const_cast<quorvel_element_index_values**>(&entry->values);
    quorvel_element_index_values* v = __atomic_load_n(field, __ATOMIC_ACQUIRE);
    if (v) return v;
    quorvel_element_index_values* fresh = values_build(entry);
    if (!fresh) return nullptr;
    quorvel_element_index_values* expected = nullptr;
    if (__atomic_compare_exchange_n(field, &expected, fresh, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) return fresh;
    values_free(fresh);
    return expected;
}

}  // namespace

void quorvel_element_index_free(quorvel_element_index* index) {
    if (!index) return;
    for (size_t i = 0; i < index->name_count; i++) std::free(index->names[i].name);
    for (size_t i = 0; i < index->attribute_count; i++) {
        values_free(index->attributes[i].values);
        std::free(index->attributes[i].name);
    }
    std::free(index->names);
    std::free(index->attributes);
    std::free(index->name_slots);
    std::free(index->attribute_slots);
    std::free(index->storage);
    std::free(index);
}

quorvel_element_index* quorvel_element_index_build(quorvel_document* doc) {
    if (!doc || !doc->root) return nullptr;
    quorvel_element* root = doc->root;
    auto* index = static_cast<quorvel_element_index*>(quorvel_plain_calloc(1, sizeof(quorvel_element_index)));
    if (!index) return nullptr;
    auto* b = static_cast<builder*>(quorvel_plain_calloc(1, sizeof(builder)));
    if (!b) {
        std::free(index);
        return nullptr;
    }
    b->index = index;
    bool ok = true;
    size_t total = 0;
    for (quorvel_element* e = root; ok && e; e = const_cast<quorvel_element*>(next_element(e, root))) {
        total++;
        ok = b->count(e);
    }
    // One block: elements and subtree ends, then each name's members and
    // positions, then each attribute name's members, records and positions.
    size_t names = 0;
    for (size_t i = 0; ok && i < index->name_count; i++) names += index->names[i].capacity;
    size_t attributes = b->attribute_total;
    if (total >= UINT32_MAX) ok = false;
    size_t bytes = (total + names + 2 * attributes) * 8 + (total + names + attributes) * 4;
    char* block = ok ? static_cast<char*>(quorvel_plain_malloc(bytes ? bytes : 1)) : nullptr;
    if (!block) ok = false;
    else advise_huge_pages(block, bytes);
    index->storage = block;
    if (ok) {
        // Pointers first, then the 4-byte positions.
        auto* pointers = reinterpret_cast<void**>(block);
        auto* positions = reinterpret_cast<uint32_t*>(pointers + total + names + 2 * attributes);
        index->elements = reinterpret_cast<quorvel_element**>(pointers);
        pointers += total;
        index->subtree_ends = positions;
        positions += total;
        for (size_t i = 0; i < index->name_count; i++) {
            quorvel_element_index_name& entry = index->names[i];
            entry.elements = reinterpret_cast<quorvel_element**>(pointers);
            entry.positions = positions;
            pointers += entry.capacity;
            positions += entry.capacity;
        }
        for (size_t i = 0; i < index->attribute_count; i++) {
            quorvel_element_index_attribute& entry = index->attributes[i];
            entry.elements = reinterpret_cast<quorvel_element**>(pointers);
            entry.records = reinterpret_cast<quorvel_attribute**>(pointers + entry.capacity);
            entry.positions = positions;
            pointers += 2 * entry.capacity;
            positions += entry.capacity;
        }
    }
    // Positions of the elements whose subtree is still open, outermost first.
    quorvel_small_stack<uint32_t, 64> open;
    quorvel_element* e = ok ? root : nullptr;
    while (ok && e) {
        auto p = static_cast<uint32_t>(index->element_count);
        if (index->element_count >= total) {
            ok = false;  // the tree cannot have grown; a guard, not a case
            break;
        }
        index->elements[p] = e;
        index->element_count++;
        ok = b->fill(e, p) && open.push(p);
        if (!ok) break;
        // Close every open subtree that the step to the next element leaves.
        quorvel_element* next = const_cast<quorvel_element*>(next_element(e, root));
        quorvel_node* next_parent = next ? quorvel_node_parent_raw(&next->head) : nullptr;
        while (!open.empty()) {
            quorvel_element* candidate = index->elements[open.top()];
            if (next && next_parent == &candidate->head) break;
            index->subtree_ends[open.top()] = index->element_count - 1;
            open.pop();
        }
        e = next;
    }
    std::free(b);
    if (!ok || index->element_count != total) {
        quorvel_element_index_free(index);
        return nullptr;
    }
    return index;
}

const quorvel_element_index_name* quorvel_element_index_find_name(const quorvel_element_index* index,
                                                                  const char* name, size_t length) {
    if (!index || !name) return nullptr;
    long long n = slot_find(index->name_slots, index->name_slot_count, index->names, name, length);
    return n < 0 ? nullptr : &index->names[n];
}

const quorvel_element_index_attribute* quorvel_element_index_find_attribute(const quorvel_element_index* index,
                                                                            const char* name, size_t length) {
    if (!index || !name) return nullptr;
    long long n = slot_find(index->attribute_slots, index->attribute_slot_count, index->attributes, name, length);
    return n < 0 ? nullptr : &index->attributes[n];
}

bool quorvel_element_index_find_value(const quorvel_element_index_attribute* entry, const char* value,
                                      size_t length, const quorvel_element_index_value** found) {
    *found = nullptr;
    if (!entry || !value || !length) return entry != nullptr;
    const quorvel_element_index_values* v = values_of(entry);
    if (!v) return false;
    uint32_t h = text_hash(value, length);
    for (size_t s = h & (v->slot_count - 1);; s = (s + 1) & (v->slot_count - 1)) {
        uint32_t x = v->slots[s];
        if (!x) return true;
        const quorvel_element_index_value& e = v->values[x - 1];
        if (e.hash == h && e.length == length && std::memcmp(e.value, value, length) == 0) {
            *found = &e;
            return true;
        }
    }
}

const quorvel_element_index_value* quorvel_element_index_attr_lookup_value(
    const quorvel_element_index_attribute* entry, const char* value) {
    const quorvel_element_index_value* found = nullptr;
    if (!value || !quorvel_element_index_find_value(entry, value, std::strlen(value), &found)) return nullptr;
    return found;
}

size_t quorvel_element_index_value_count(const quorvel_element_index_attribute* entry) {
    const quorvel_element_index_values* v = entry ? values_of(entry) : nullptr;
    return v ? v->count : 0;
}

// ---- Name lists --------------------------------------------------------------------------------

namespace {

constexpr size_t kMostNameLists = 32;

void name_list_free(quorvel_element_name_list* list) {
    std::free(list->name);
    std::free(list->elements);
    std::free(list->namespaces);
    std::free(list);
}

// The first element child of e, or NULL.
const quorvel_element* first_element_child(const quorvel_element* e) {
    for (const quorvel_node* c = quorvel_elem_first_child_raw(e); c; c = quorvel_node_next_raw(c))
        if (c->kind == QUORVEL_NODE_ELEMENT) return reinterpret_cast<const quorvel_element*>(c);
    return nullptr;
}

// Gathers the elements of the name under root in one pre-order walk; the
// members whose subtrees are still open tell whether one lies inside
// another. NULL when no memory.
quorvel_element_name_list* name_list_build(const quorvel_element* root, const char* name, size_t length,
                                           uint64_t* walked) {
    auto* list = static_cast<quorvel_element_name_list*>(quorvel_plain_calloc(1, sizeof(quorvel_element_name_list)));
    if (!list) return nullptr;
    if (!(list->name = copy_bytes(name, length))) {
        name_list_free(list);
        return nullptr;
    }
    list->length = length;
    size_t capacity = 0;
    uint64_t met = 0;
    quorvel_small_stack<const quorvel_element*, 64> open;
    for (const quorvel_element* e = root; e;) {
        met++;
        const char* n = quorvel_elem_name_raw(e);
        if (n && n[0] == name[0] && std::strncmp(n, name, length) == 0 && n[length] == '\0') {
            if (!open.empty()) list->nested = true;
            if (!grow(list->elements, capacity, list->count + 1) || !open.push(e)) {
                name_list_free(list);
                return nullptr;
            }
            list->elements[list->count++] = const_cast<quorvel_element*>(e);
        }
        const quorvel_element* next = first_element_child(e);
        // No child: leave e and the ancestors whose last element it ends.
        for (const quorvel_element* at = e; !next && at;) {
            if (!open.empty() && open.top() == at) open.pop();
            if (at == root) break;
            for (const quorvel_node* c = quorvel_node_next_raw(&at->head); c && !next; c = quorvel_node_next_raw(c))
                if (c->kind == QUORVEL_NODE_ELEMENT) next = reinterpret_cast<const quorvel_element*>(c);
            const quorvel_node* up = quorvel_node_parent_raw(&at->head);
            at = up && up->kind == QUORVEL_NODE_ELEMENT ? reinterpret_cast<const quorvel_element*>(up) : nullptr;
        }
        e = next;
    }
    *walked += met;
    return list;
}

// Files the members of a list by namespace: a count of a name in one
// namespace then reads no member. False when no memory.
bool name_list_file_namespaces(quorvel_element_name_list* list) {
    size_t capacity = 0;
    for (size_t i = 0; i < list->count; i++) {
        const char* uri = quorvel_element_get_namespace_uri(list->elements[i]);
        if (uri && !uri[0]) uri = nullptr;
        size_t k = 0;
        while (k < list->namespace_count) {
            const char* at = list->namespaces[k].uri;
            if (at == uri || (at && uri && !std::strcmp(at, uri))) break;
            k++;
        }
        if (k == list->namespace_count) {
            if (!grow(list->namespaces, capacity, k + 1)) return false;
            list->namespaces[k] = {uri, 0, 0};
            list->namespace_count++;
        }
        list->namespaces[k].count++;
        list->namespaces[k].last = i;
    }
    return true;
}

}  // namespace

const quorvel_element_name_list* quorvel_element_name_list_get(quorvel_document* doc, const char* name,
                                                               size_t length, bool build, uint64_t* walked,
                                                               bool at_once) {
    if (!doc || !doc->root || !name || !length) return nullptr;
    quorvel_element_name_list* head = __atomic_load_n(&doc->name_lists, __ATOMIC_ACQUIRE);
    size_t lists = 0;
    bool searched_before = false;
    // The first record of the name from the head: a gathered list is
    // published in front of the mark of the name's first search.
    for (quorvel_element_name_list* l = head; l; l = l->next, lists++)
        if (!searched_before && l->length == length && std::memcmp(l->name, name, length) == 0) {
            if (!l->first_search_only) return l;
            searched_before = true;
        }
    if (!build || lists >= kMostNameLists) return nullptr;
    quorvel_element_name_list* fresh;
    if (searched_before || at_once) {
        fresh = name_list_build(doc->root, name, length, walked);
    } else {
        // The first search: the caller walks; only the name is kept.
        fresh = static_cast<quorvel_element_name_list*>(std::calloc(1, sizeof(quorvel_element_name_list)));
        if (fresh && !(fresh->name = copy_bytes(name, length))) {
            name_list_free(fresh);
            fresh = nullptr;
        }
        if (fresh) {
            fresh->length = length;
            fresh->first_search_only = true;
        }
    }
    if (!fresh) return nullptr;
    if (doc->namespaces_in_use && !name_list_file_namespaces(fresh)) {
        name_list_free(fresh);
        return nullptr;
    }
    // Published at the head; a thread that made the same list meanwhile
    // leaves a twin that readers never reach first.
    fresh->next = head;
    while (!__atomic_compare_exchange_n(&doc->name_lists, &fresh->next, fresh, false, __ATOMIC_ACQ_REL,
                                        __ATOMIC_ACQUIRE)) {
    }
    return fresh->first_search_only ? nullptr : fresh;
}

void quorvel_element_name_lists_free(quorvel_element_name_list* head) {
    while (head) {
        quorvel_element_name_list* next = head->next;
        name_list_free(head);
        head = next;
    }
}
