// Where a node came from in the parsed text (byte offset, line, column and
// the column where an element ends), its XPath location path, and the
// per-document map in which language bindings keep their wrapper objects.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dom/dom.h"

namespace {

// Hashes a pointer to a starting slot by multiplying, keeping the bits above the low 32 and
// masking with capacity - 1. The mask is only right for a power-of-two capacity, which both tables
// here keep: the position index starts at 32 and the wrapper table at 16, and both only double.
size_t slot_of(const void* p, size_t capacity) {
    uint64_t k = reinterpret_cast<uintptr_t>(p);
    return static_cast<size_t>((k * 0x9E3779B97F4A7C15ull) >> 32) & (capacity - 1);
}

// Gives a 1-based column. n counts the line feeds before offset, and the line starts one past the
// n-th of them, or at 0 on the first line. For example, with LFs at 9 and 20, offset 25 gives n =
// 2, line_start 21 and column 5.
int column_of(const quorvel_document* doc, size_t offset) {
    size_t n = quorvel_line_index_before(&doc->lines, offset);
    size_t line_start = n ? quorvel_line_index_at(&doc->lines, n - 1) + 1 : 0;
    return static_cast<int>(offset - line_start + 1);
}

// The open-addressing copy of doc's position records, made on the first
// lookup after the records changed. Readers on several threads may ask at
// once: it is made under the document's lazy lock and published with a
// release store of its record count, after the index itself. A reader that
// sees the count current sees the index made for it, which stays until an
// edit adds records (edits have the document to themselves). NULL when
// memory ran out.
const quorvel_elem_pos* position_index(quorvel_document* doc, size_t* capacity) {
    // This acquire load pairs with the release store below. A matching count therefore guarantees
    // that the index and capacity written before that store are visible here.
    if (__atomic_load_n(&doc->pos_index_built_count, __ATOMIC_ACQUIRE) == doc->pos_count) {
        *capacity = doc->pos_index_capacity;
        return doc->pos_index;
    }
    quorvel_document_lazy_lock(doc);
    // Checks again under the lock, since another thread may have built the index while this one
    // waited.
    if (doc->pos_index_built_count != doc->pos_count) {
        // Picks the smallest power of two, at least 32, that is twice the record count or more.
        // The table is then at most half full, so probes always reach an empty slot. For example,
        // 40 records give 32, then 64, then 128.
        size_t size = 32;
        while (size < doc->pos_count * 2) size *= 2;
        auto* index = static_cast<quorvel_elem_pos*>(quorvel_plain_calloc(size, sizeof(quorvel_elem_pos)));
        if (index) {
            for (size_t i = 0; i < doc->pos_count; i++) {
                size_t s = slot_of(doc->pos_records[i].element, size);
                while (index[s].element) s = (s + 1) & (size - 1);
                index[s] = doc->pos_records[i];
            }
            // The old index is freed only once a new one exists. If calloc fails, the count stays
            // stale and the check below returns NULL, so the caller scans the records instead.
            std::free(doc->pos_index);
            doc->pos_index = index;
            doc->pos_index_capacity = size;
            __atomic_store_n(&doc->pos_index_built_count, doc->pos_count, __ATOMIC_RELEASE);
        }
    }
    const quorvel_elem_pos* index = doc->pos_index_built_count == doc->pos_count ? doc->pos_index : nullptr;
    *capacity = doc->pos_index_capacity;
    quorvel_document_lazy_unlock(doc);
    return index;
}

const quorvel_elem_pos* find_position_record(quorvel_document* doc, const quorvel_element* e) {
    size_t capacity = 0;
    // With 32 records or fewer, a backward linear scan finds the most recently added record for e.
    // Above that, the hash index is used.
    const quorvel_elem_pos* index = doc->pos_count > 32 ? position_index(doc, &capacity) : nullptr;
    if (!index) {
        for (size_t i = doc->pos_count; i-- > 0;)
            if (doc->pos_records[i].element == e) return &doc->pos_records[i];
        return nullptr;
    }
    // Linear probing stops at the first empty slot, meaning e has no record, or at e's slot.
    for (size_t s = slot_of(e, capacity);; s = (s + 1) & (capacity - 1)) {
        if (!index[s].element) return nullptr;
        if (index[s].element == e) return &index[s];
    }
}

// The start and end offsets recorded for e: from its span when the parser
// placed it in its element area, else from the position records.
bool find_position(quorvel_document* doc, const quorvel_element* e, size_t* start, size_t* end) {
    // Elements the parser placed in one contiguous area are found by index. The address must lie
    // at or after base, at an exact multiple of the element size, and below pos_span_count. If at
    // < from, the subtraction wraps, but the range test rejects that case.
    if (const quorvel_element* base = doc->pos_span_elements) {
        auto at = reinterpret_cast<uintptr_t>(e), from = reinterpret_cast<uintptr_t>(base);
        size_t i = static_cast<size_t>(at - from) / sizeof(quorvel_element);
        if (at >= from && (at - from) % sizeof(quorvel_element) == 0 && i < doc->pos_span_count) {
            *start = doc->pos_spans[i].start;
            *end = doc->pos_spans[i].end;
            return true;
        }
    }
    const quorvel_elem_pos* rec = find_position_record(doc, e);
    if (!rec) return false;
    *start = rec->start;
    *end = rec->end;
    return true;
}

// A growable path text (malloc), built from the nearest step outward.
struct path_text {
    char* data = nullptr;
    size_t length = 0, capacity = 0;
    // Makes room for n characters plus the terminator, starting at 64 bytes and doubling. On
    // failure, data and capacity are left as they were, so the caller must still free data.
    bool reserve(size_t n) {
        if (n + 1 <= capacity) return true;
        size_t cap = capacity ? capacity : 64;
        while (cap < n + 1) cap *= 2;
        auto* grown = static_cast<char*>(quorvel_plain_realloc(data, cap));
        if (!grown) return false;
        data = grown;
        capacity = cap;
        return true;
    }
    // Puts text in front of what is there.
    bool prepend(const char* text, size_t n) {
        if (!reserve(length + n)) return false;
        // Moves length + 1 bytes so the terminator travels with the text, which means data must
        // already hold a NUL. The ranges overlap, hence memmove.
        std::memmove(data + n, data, length + 1);
        std::memcpy(data, text, n);
        length += n;
        return true;
    }
};

// Prepends "/name", or "/name[k]" where k is the 1-based position among element siblings of the
// same name. The index appears only when there are two or more such siblings. Under children a, b,
// a, the second a gives "/a[2]" and b gives "/b".
bool prepend_step(path_text& path, const quorvel_element* e) {
    const char* name = quorvel_elem_name_raw(e);
    if (!name) name = "";
    size_t name_len = std::strlen(name);
    unsigned position = 0, same = 0;
    if (auto* parent = static_cast<quorvel_element*>(quorvel_link_get(e, &e->parent))) {
        for (quorvel_node* c = quorvel_elem_first_child_raw(parent); c; c = quorvel_node_next_raw(c)) {
            if (c->kind != QUORVEL_NODE_ELEMENT) continue;
            const char* other = quorvel_elem_name_raw(reinterpret_cast<quorvel_element*>(c));
            if (!other || std::strcmp(other, name) != 0) continue;
            same++;
            if (c == &e->head) position = same;
        }
    }
    // Sized to the name: steps of any length are written whole.
    char index[24] = "";
    int index_len = same > 1 ? std::snprintf(index, sizeof index, "[%u]", position) : 0;
    // Reserving the whole step once means the three prepends cannot fail partway. They run in
    // reverse, index then name then slash, because the path grows toward its front.
    if (!path.reserve(path.length + 1 + name_len + static_cast<size_t>(index_len))) return false;
    return path.prepend(index, static_cast<size_t>(index_len)) && path.prepend(name, name_len) &&
           path.prepend("/", 1);
}

}  // namespace

// Splits the text into 64 KiB blocks: block_first has one entry per block plus an end entry, and
// low keeps the low 16 bits of each LF offset. For example, length 200000 gives 4 blocks and 5
// entries. On failure the arrays are freed and failed is set, so later growth refuses.
bool quorvel_line_index_init(quorvel_line_index* index, size_t length) {
    *index = quorvel_line_index{};
    index->blocks = (length >> 16) + 1;
    index->block_first = static_cast<uint32_t*>(quorvel_plain_malloc((index->blocks + 1) * sizeof(uint32_t)));
    // A first guess of a line per 64 bytes; the array grows past it.
    if (!index->block_first || !quorvel_line_index_grow(index, length / 64 + 64)) {
        quorvel_line_index_free(index);
        index->failed = 1;
        return false;
    }
    return true;
}

// Grows to twice the capacity, or to exactly count + room if that is larger. Once failed is set,
// it stays set until init runs again.
bool quorvel_line_index_grow(quorvel_line_index* index, size_t room) {
    if (index->failed) return false;
    if (index->capacity - index->count >= room) return true;
    size_t capacity = index->capacity * 2;
    if (capacity < index->count + room) capacity = index->count + room;
    auto* grown = static_cast<uint16_t*>(quorvel_plain_realloc(index->low, capacity * sizeof(uint16_t)));
    if (!grown) {
        index->failed = 1;
        return false;
    }
    index->low = grown;
    index->capacity = capacity;
    return true;
}

// Records every LF with its absolute offset base + position, so text can be fed in pieces. Running
// out of memory stops the scan and leaves failed set, which the position lookups check.
void quorvel_line_index_scan(quorvel_line_index* index, const char* text, size_t length, size_t base) {
    const char* end = text + length;
    for (const char* p = text; (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p))));
         p++) {
        if (index->count == index->capacity && !quorvel_line_index_grow(index, 1)) return;
        quorvel_line_index_add(index, base + static_cast<size_t>(p - text));
    }
}

// Writes count into every block_first entry not yet filled, including the end entry. Blocks
// without an LF and the final bound then hold valid limits for the binary searches, so this must
// run after the last scan.
void quorvel_line_index_finish(quorvel_line_index* index) {
    if (!index->block_first) return;
    while (index->filled <= index->blocks) index->block_first[index->filled++] = static_cast<uint32_t>(index->count);
}

void quorvel_line_index_free(quorvel_line_index* index) {
    std::free(index->low);
    std::free(index->block_first);
    index->low = nullptr;
    index->block_first = nullptr;
    index->count = index->capacity = 0;
}

// Counts the LFs strictly before offset. The block selects the slice [block_first[b],
// block_first[b+1]), and a lower-bound search on the low 16 bits runs within it. For example,
// offset 70000 falls in block 1 with key 4464. Offsets past the last block count every LF.
size_t quorvel_line_index_before(const quorvel_line_index* index, size_t offset) {
    size_t block = offset >> 16;
    if (block >= index->blocks) return index->count;
    size_t lo = index->block_first[block], hi = index->block_first[block + 1];
    auto key = static_cast<uint16_t>(offset);
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (index->low[mid] < key) lo = mid + 1; else hi = mid;
    }
    return lo;
}

// Rebuilds the full offset of LF number i from its block number and stored low bits. Taking the
// last block whose first index is at most i skips empty blocks, since an empty block shares its
// first index with the next one.
size_t quorvel_line_index_at(const quorvel_line_index* index, size_t i) {
    // The last block whose first LF is at or before i.
    size_t lo = 0, hi = index->blocks;
    while (hi - lo > 1) {
        size_t mid = lo + (hi - lo) / 2;
        if (index->block_first[mid] <= i) lo = mid; else hi = mid;
    }
    return (lo << 16) | index->low[i];
}

extern "C" {

// source_pos is stored one higher so that 0 can mean unknown; offset 0 and unknown both read as 0.
QUORVEL_API size_t quorvel_node_byte_offset(const quorvel_node* node) {
    return node && node->source_pos ? node->source_pos - 1 : 0;
}

// Reports the line for elements and for text, comment, CDATA and PI nodes that have an element
// parent. Columns are reported for elements only. The output is zeroed first, so every early
// return leaves zeros in the fields it did not set.
QUORVEL_API void quorvel_node_source_position(const quorvel_node* node, quorvel_source_position* out) {
    if (!out) return;
    *out = quorvel_source_position{0, 0, 0};
    if (!node || node->source_pos == 0) return;
    const quorvel_element* element;
    switch (node->kind) {
        case QUORVEL_NODE_ELEMENT: element = reinterpret_cast<const quorvel_element*>(node); break;
        case QUORVEL_NODE_TEXT:
        case QUORVEL_NODE_COMMENT:
        case QUORVEL_NODE_CDATA:
        case QUORVEL_NODE_PI: {
            quorvel_node* parent = quorvel_node_parent_raw(node);
            if (!parent || parent->kind != QUORVEL_NODE_ELEMENT) return;
            element = reinterpret_cast<const quorvel_element*>(parent);
            break;
        }
        default: return;
    }
    quorvel_document* doc = quorvel_element_get_document(element);
    size_t offset = node->source_pos - 1;
    // Lines are read only from a finished line index that did not fail, and only for offsets
    // within the retained text.
    if (!doc || !doc->lines.block_first || doc->lines.failed || offset > doc->retained_length) return;
    out->line = static_cast<int>(quorvel_line_index_before(&doc->lines, offset) + 1);
    if (node->kind != QUORVEL_NODE_ELEMENT) return;
    size_t start = 0, end = 0;
    if (find_position(doc, element, &start, &end) && (start > doc->retained_length || end > doc->retained_length))
        return;
    out->column = column_of(doc, start);
    // An end offset of 0 means no end was recorded, so end_column stays 0.
    if (end) out->end_column = column_of(doc, end);
}

// Returns 0 when the line is unknown.
QUORVEL_API int quorvel_node_line(const quorvel_node* node) {
    quorvel_source_position pos;
    quorvel_node_source_position(node, &pos);
    return pos.line;
}

// Returns a malloc'd absolute path, released here with std::free. Non-element nodes end in
// comment(), processing-instruction() or text(), with text() also used for CDATA, and these steps
// carry no index. Without an element parent, the path is just "/" plus that step.
QUORVEL_API char* quorvel_node_get_xpath(const quorvel_node* node) {
    if (!node) return nullptr;
    const char* leaf_step = nullptr;
    const quorvel_node* n = node;
    if (node->kind != QUORVEL_NODE_ELEMENT) {
        leaf_step = node->kind == QUORVEL_NODE_COMMENT ? "comment()"
                    : node->kind == QUORVEL_NODE_PI    ? "processing-instruction()"
                                                       : "text()";
        quorvel_node* parent = quorvel_node_parent_raw(node);
        if (!parent || parent->kind != QUORVEL_NODE_ELEMENT) {
            size_t len = std::strlen(leaf_step);
            auto* out = static_cast<char*>(quorvel_plain_malloc(len + 2));
            if (!out) return nullptr;
            out[0] = '/';
            std::memcpy(out + 1, leaf_step, len + 1);
            return out;
        }
        n = parent;
    }
    path_text path;
    // reserve(0) allocates 64 bytes, so a terminator exists before the first memmove in prepend.
    if (!path.reserve(0)) return nullptr;
    path.data[0] = '\0';
    if (leaf_step && !(path.prepend(leaf_step, std::strlen(leaf_step)) && path.prepend("/", 1))) {
        std::free(path.data);
        return nullptr;
    }
    // Every ancestor gets its step: no cap, so the path is always absolute.
    for (auto* e = reinterpret_cast<const quorvel_element*>(n); e;
         e = static_cast<const quorvel_element*>(quorvel_link_get(e, &e->parent))) {
        // Steps are added while following parent links up to a node with none, so a root element
        // named r yields "/r".
        if (!prepend_step(path, e)) {
            std::free(path.data);
            return nullptr;
        }
    }
    return path.data;
}

// Looks up the node pointer in its document's open-addressing table. A capacity of 0 means no
// wrapper has been stored yet.
QUORVEL_API void* quorvel_node_get_binding_wrapper(const quorvel_node* node) {
    quorvel_document* doc = node_public_document(node);
    if (!doc || !doc->wrapper_capacity) return nullptr;
    auto* slots = doc->wrapper_slots;
    for (size_t s = slot_of(node, doc->wrapper_capacity);; s = (s + 1) & (doc->wrapper_capacity - 1)) {
        if (!slots[s].node) return nullptr;
        if (slots[s].node == node) return slots[s].value;
    }
}

QUORVEL_API void quorvel_node_set_binding_wrapper(const quorvel_node* node, void* value) {
    quorvel_document* doc = node_public_document(node);
    if (!doc) return;
    // Before an insert, the table doubles once the count after inserting would reach half the
    // capacity. With 16 slots, the 8th insert triggers growth to 32, so probes always reach an
    // empty slot. If the new table cannot be allocated, nothing is stored.
    if ((doc->wrapper_count + 1) * 2 >= doc->wrapper_capacity) {
        size_t capacity = doc->wrapper_capacity ? doc->wrapper_capacity * 2 : 16;
        auto* fresh = static_cast<quorvel_wrapper_slot*>(quorvel_plain_calloc(capacity, sizeof(quorvel_wrapper_slot)));
        if (!fresh) return;
        auto* old = doc->wrapper_slots;
        for (size_t i = 0; i < doc->wrapper_capacity; i++) {
            if (!old[i].node) continue;
            size_t s = slot_of(old[i].node, capacity);
            while (fresh[s].node) s = (s + 1) & (capacity - 1);
            fresh[s] = old[i];
        }
        std::free(old);
        doc->wrapper_slots = fresh;
        doc->wrapper_capacity = capacity;
    }
    auto* slots = doc->wrapper_slots;
    for (size_t s = slot_of(node, doc->wrapper_capacity);; s = (s + 1) & (doc->wrapper_capacity - 1)) {
        // An existing entry only has its value replaced, and no entry is ever removed. Storing
        // NULL therefore reads back the same as an absent entry.
        if (slots[s].node == node) {
            slots[s].value = value;
            return;
        }
        if (!slots[s].node) {
            slots[s].node = node;
            slots[s].value = value;
            doc->wrapper_count++;
            return;
        }
    }
}

}  // extern "C"
