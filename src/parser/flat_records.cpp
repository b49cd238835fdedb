// The exported flat-record interface and what the scanner shares with the
// fast path: its open-element stack and the duplicate-attribute set. The
// record sink turns the scan into the public node and attribute records.

#include <cstdlib>
#include <cstring>

#include "parser/parser.h"

// The node record is pinned at 44 bytes, with each field at the offset checked here, so callers
// that index the array through the C interface see one fixed layout; moving or resizing a field
// stops the build.
static_assert(sizeof(quorvel_sax_node_record) == 44);
static_assert(offsetof(quorvel_sax_node_record, kind) == 0 && offsetof(quorvel_sax_node_record, parent) == 4 &&
              offsetof(quorvel_sax_node_record, next_sibling) == 8 &&
              offsetof(quorvel_sax_node_record, data_offset) == 12 &&
              offsetof(quorvel_sax_node_record, data_length) == 16 && offsetof(quorvel_sax_node_record, start) == 20 &&
              offsetof(quorvel_sax_node_record, content_start) == 24 && offsetof(quorvel_sax_node_record, end) == 28 &&
              offsetof(quorvel_sax_node_record, first_attribute) == 32 &&
              offsetof(quorvel_sax_node_record, attribute_count) == 36 &&
              offsetof(quorvel_sax_node_record, self_closing) == 40);
// The attribute record is pinned the same way at 20 bytes, with needs_normalization as its last
// checked field at offset 16.
static_assert(sizeof(quorvel_sax_attr_record) == 20);
static_assert(offsetof(quorvel_sax_attr_record, name_offset) == 0 &&
              offsetof(quorvel_sax_attr_record, name_length) == 4 &&
              offsetof(quorvel_sax_attr_record, value_offset) == 8 &&
              offsetof(quorvel_sax_attr_record, value_length) == 12 &&
              offsetof(quorvel_sax_attr_record, needs_normalization) == 16);

// The handle owns four allocations (itself, buffer, nodes, attrs), and quorvel_sax_records_free
// releases all of them; the node and attribute offsets all index into buffer.
struct quorvel_sax_records {
    char* buffer;  // the caller's text and 65 zero bytes, names and values NUL-terminated
    size_t length;
    quorvel_sax_node_record* nodes;
    size_t node_count;
    quorvel_sax_attr_record* attrs;  // at least one record, even with none in use
    size_t attr_count;
};

namespace {

// Returned for input this path refuses (empty, too long, NUL or bad UTF-8, outside the subset, or
// working memory exhausted while scanning), apart from the QUORVEL_ERR codes.
constexpr int kStatusDeclined = -9;

// Fills the public records: node records in document order (each element
// at its start tag), attribute records in the order written, and per open
// element the record index and its last child so far for the sibling links.
struct record_sink {
    quorvel_sax_node_record* nodes;
    size_t node_count;
    size_t node_capacity;
    quorvel_sax_attr_record* attrs;
    size_t attr_count;
    size_t attr_capacity;
    int32_t* frames;  // pairs: record index, last child record (-1 none)
    size_t depth;
    size_t frame_capacity;
    uint32_t lt, name, name_length;  // the start tag being read
    // Index of the current start tag's first attribute record; its attributes follow contiguously
    // from here.
    size_t first_attr;
    // Room for kIlInlineDepth frames, so shallow documents open elements without allocating.
    int32_t inline_frames[2 * kIlInlineDepth];

    // Capacities are estimated from the text length and grown later if short: a 2400-byte text
    // starts with 164 node and 82 attribute slots. A false return can leave one array allocated,
    // so release must still run.
    bool init(size_t length) {
        node_count = attr_count = depth = 0;
        node_capacity = length / 24 + 64;
        attr_capacity = length / 48 + 32;
        nodes = static_cast<quorvel_sax_node_record*>(quorvel_plain_malloc(node_capacity * sizeof(quorvel_sax_node_record)));
        attrs = static_cast<quorvel_sax_attr_record*>(quorvel_plain_malloc(attr_capacity * sizeof(quorvel_sax_attr_record)));
        frames = inline_frames;
        frame_capacity = kIlInlineDepth;
        return nodes && attrs;
    }
    // Only a heap frame array is freed; pointers are reset so a second call frees nothing twice.
    void release() {
        std::free(nodes);
        std::free(attrs);
        if (frames != inline_frames) std::free(frames);
        nodes = nullptr;
        attrs = nullptr;
        frames = inline_frames;
    }

    // Doubles the node array; on failure the old array stays in place and owned by the sink.
    bool grow_nodes() {
        size_t grown = node_capacity ? node_capacity * 2 : 256;
        auto* fresh = static_cast<quorvel_sax_node_record*>(quorvel_plain_realloc(nodes, grown * sizeof(quorvel_sax_node_record)));
        if (!fresh) return false;
        nodes = fresh;
        node_capacity = grown;
        return true;
    }

    // A new record with its parent and sibling links, or NULL.
    quorvel_sax_node_record* append() {
        if (node_count == node_capacity && !grow_nodes()) return nullptr;
        auto idx = static_cast<int32_t>(node_count++);
        quorvel_sax_node_record* r = &nodes[idx];
        r->parent = -1;
        r->next_sibling = -1;
        // Inside an open element, the new record takes it as parent and becomes its last child;
        // the previous last child's next_sibling is pointed at it. For <a>x<b/></a>, x gets index
        // 1 and b index 2, both with parent 0, and nodes[1].next_sibling becomes 2.
        if (depth) {
            int32_t* top = frames + 2 * (depth - 1);
            r->parent = top[0];
            if (top[1] >= 0) nodes[top[1]].next_sibling = idx;
            top[1] = idx;
        }
        // The arrays come from malloc/realloc, so reserved bytes are cleared rather than left
        // uninitialized.
        std::memset(r->reserved, 0, sizeof r->reserved);
        return r;
    }

    // Only remembers positions; the node record is made at start_tag_end, once the attribute count
    // is known.
    bool element(uint32_t lt_at, uint32_t name_at, uint32_t length, bool) {
        lt = lt_at;
        name = name_at;
        name_length = length;
        first_attr = attr_count;
        return true;
    }

    // The attribute array doubles when full; on failure the records already written stay valid.
    bool attribute(uint32_t name_at, uint32_t length, uint32_t value, uint32_t value_length, bool normalize, bool) {
        if (attr_count == attr_capacity) {
            size_t grown = attr_capacity ? attr_capacity * 2 : 128;
            auto* fresh = static_cast<quorvel_sax_attr_record*>(quorvel_plain_realloc(attrs, grown * sizeof(quorvel_sax_attr_record)));
            if (!fresh) return false;
            attrs = fresh;
            attr_capacity = grown;
        }
        quorvel_sax_attr_record& a = attrs[attr_count++];
        a.name_offset = name_at;
        a.name_length = length;
        a.value_offset = value;
        a.value_length = value_length;
        a.needs_normalization = normalize ? 1 : 0;
        std::memset(a.reserved, 0, sizeof a.reserved);
        return true;
    }

    bool start_tag_end(uint32_t content, bool self_closing, uint32_t count) {
        quorvel_sax_node_record* r = append();
        if (!r) return false;
        r->kind = 0;
        r->data_offset = name;
        r->data_length = name_length;
        r->start = lt + 1;
        r->content_start = content;
        // A self-closing element's end is its content offset; other elements keep 0 until
        // element_end fills it.
        r->end = self_closing ? content : 0;
        // -1 with no attributes, so a reader never indexes attrs for such a tag.
        r->first_attribute = count ? static_cast<int32_t>(first_attr) : -1;
        r->attribute_count = count;
        r->self_closing = self_closing ? 1 : 0;
        // A self-closing element pushes no frame, so following nodes do not become its children.
        if (self_closing) return true;
        // The first growth copies out of inline_frames, which is why this uses malloc and memcpy
        // instead of realloc.
        if (depth == frame_capacity) {
            size_t grown = frame_capacity * 2;
            auto* fresh = static_cast<int32_t*>(quorvel_plain_malloc(2 * grown * sizeof(int32_t)));
            if (!fresh) return false;
            std::memcpy(fresh, frames, 2 * depth * sizeof(int32_t));
            if (frames != inline_frames) std::free(frames);
            frames = fresh;
            frame_capacity = grown;
        }
        frames[2 * depth] = static_cast<int32_t>(r - nodes);
        frames[2 * depth + 1] = -1;
        depth++;
        return true;
    }

    // Text nodes have no attributes or content range; the last argument is ignored.
    bool text(uint32_t offset, uint32_t length, bool) {
        quorvel_sax_node_record* r = append();
        if (!r) return false;
        r->kind = 1;
        r->data_offset = offset;
        r->data_length = length;
        r->start = offset + 1;
        r->content_start = 0;
        r->end = 0;
        r->first_attribute = -1;
        r->attribute_count = 0;
        r->self_closing = 0;
        return true;
    }

    // Each call must pair with an open element from start_tag_end: the innermost frame's record
    // gets the end offset and the frame is popped.
    bool element_end(uint32_t end) {
        nodes[frames[2 * (depth - 1)]].end = end;
        depth--;
        return true;
    }
};

}  // namespace

// Only the fields before inline_open are zeroed; the inline array is read just up to depth, so it
// needs no clearing.
void il_scan_init(il_scan_state* st) {
    std::memset(st, 0, offsetof(il_scan_state, inline_open));
    st->open = st->inline_open;
    st->capacity = kIlInlineDepth;
    st->limit = static_cast<size_t>(quorvel_get_max_depth());
}

// Heap arrays are freed and open points back at the inline array.
void il_scan_release(il_scan_state* st) {
    std::free(st->heap_open);
    std::free(st->tag_names);
    std::free(st->dup_slots);
    st->heap_open = nullptr;
    st->tag_names = nullptr;
    st->dup_slots = nullptr;
    st->open = st->inline_open;
}

// Doubles the open-element capacity but clamps it to the depth limit: capacity 64 with limit 100
// grows to 100. Each entry is two uint32 values, and only depth entries are copied.
bool il_grow_open(il_scan_state* st) {
    size_t grown = st->capacity * 2;
    if (grown > st->limit) grown = st->limit;
    auto* fresh = static_cast<uint32_t*>(quorvel_plain_malloc(2 * grown * sizeof(uint32_t)));
    if (!fresh) return false;
    std::memcpy(fresh, st->open, 2 * st->depth * sizeof(uint32_t));
    std::free(st->heap_open);
    st->heap_open = fresh;
    st->open = fresh;
    st->capacity = grown;
    return true;
}

// Tag-name entries are three uint32 values each, the first two being the name's offset in text and
// its length; capacity starts at 32 and doubles, and a failed realloc keeps the old array.
bool il_grow_tag_names(il_scan_state* st) {
    size_t grown = st->tag_capacity ? st->tag_capacity * 2 : 32;
    auto* fresh = static_cast<uint32_t*>(quorvel_plain_realloc(st->tag_names, 3 * grown * sizeof(uint32_t)));
    if (!fresh) return false;
    st->tag_names = fresh;
    st->tag_capacity = grown;
    return true;
}

// Returns 1 if name equals one of the first count tag names, 0 after recording it as entry count,
// and -1 if the table cannot be allocated. Slots hold index + 1 with 0 as empty. Between rebuilds
// the table is only added to, so each call must pass count one higher than the last.
int il_duplicate_hashed(il_scan_state* st, const char* text, size_t count, const char* name, size_t len) {
    const uint32_t* names = st->tag_names;
    // Rebuilt when it does not exist or would be more than half full: at count 100, 202 slots are
    // needed, so 256 are used.
    if (!st->dup_mask || (count + 1) * 2 > st->dup_mask + 1) {
        size_t slots = 128;
        while (slots < (count + 1) * 2) slots *= 2;
        // The slot buffer only grows; a smaller rebuild reuses it and clears just the slots in
        // use.
        if (slots > st->dup_capacity) {
            auto* fresh = static_cast<uint32_t*>(quorvel_plain_realloc(st->dup_slots, slots * sizeof(uint32_t)));
            if (!fresh) return -1;
            st->dup_slots = fresh;
            st->dup_capacity = slots;
        }
        std::memset(st->dup_slots, 0, slots * sizeof(uint32_t));
        st->dup_mask = slots - 1;
        for (size_t i = 0; i < count; i++) {
            size_t at = il_name_hash(text + names[3 * i], names[3 * i + 1]) & st->dup_mask;
            while (st->dup_slots[at]) at = (at + 1) & st->dup_mask;
            st->dup_slots[at] = static_cast<uint32_t>(i + 1);
        }
    }
    // Linear probing always reaches an empty slot because the table is kept at most half full.
    size_t at = il_name_hash(name, len) & st->dup_mask;
    for (; st->dup_slots[at]; at = (at + 1) & st->dup_mask) {
        const uint32_t* other = names + 3 * (st->dup_slots[at] - 1);
        if (other[1] == len && std::memcmp(text + other[0], name, len) == 0) return 1;
    }
    st->dup_slots[at] = static_cast<uint32_t>(count + 1);
    return 0;
}

extern "C" {

QUORVEL_API int quorvel_sax_records_parse(const char* text, size_t length, unsigned flags, quorvel_sax_records** out) {
    // With out NULL the message names out; with only text NULL, *out is cleared and the message
    // names text.
    if (!out || !text) {
        if (out) *out = nullptr;
        quorvel_set_last_error(out ? "NULL argument: text" : "NULL argument: out");
        return QUORVEL_ERR_NULL_ARGUMENT;
    }
    *out = nullptr;
    // Only bits 0x08 and 0x10 are accepted: 0x18 passes, 0x01 is rejected.
    if (flags & ~0x18u) {
        quorvel_set_last_errorf("Invalid argument: flags 0x%X (only 0x08 and 0x10 are known)", flags);
        return QUORVEL_ERR_INVALID_ARGUMENT;
    }
    if (length == 0 || length > kIlMaxLength) {
        quorvel_set_last_error(length ? "Declined: the text is too long for flat records" : "Declined: empty input");
        return kStatusDeclined;
    }
    // A NUL byte or malformed UTF-8 is no part of a document, wherever it stands.
    if (quorvel_utf8_check(text, length) < length) {
        quorvel_set_last_error("Declined: a NUL byte or malformed UTF-8 in the text");
        return kStatusDeclined;
    }
    // The zero tail also leaves room for a terminator written after a name, value or text that
    // ends exactly at length.
    auto* buffer = static_cast<char*>(quorvel_plain_malloc(length + 65));
    if (!buffer) {
        quorvel_set_last_error("Declined: out of working memory");
        return kStatusDeclined;
    }
    std::memcpy(buffer, text, length);
    std::memset(buffer + length, 0, 65);
    record_sink sink;
    il_scan_state st;
    il_scan_init(&st);
    size_t root_end;
    // A failed init and a failed scan are both reported as declined, after every working
    // allocation is freed.
    if (!sink.init(length) || !il_scan(buffer, length, 0, &st, sink, &root_end)) {
        sink.release();
        il_scan_release(&st);
        std::free(buffer);
        quorvel_set_last_error("Declined: the text is outside the plain subset, or working memory ran out");
        return kStatusDeclined;
    }
    il_scan_release(&st);
    // Names and text become NUL-terminated in place: a record with data_offset 3 and data_length 2
    // sets buffer[5] to NUL, overwriting the byte that followed it, while every offset stays
    // valid.
    for (size_t i = 0; i < sink.node_count; i++) buffer[sink.nodes[i].data_offset + sink.nodes[i].data_length] = '\0';
    for (size_t i = 0; i < sink.attr_count; i++) {
        const quorvel_sax_attr_record& a = sink.attrs[i];
        buffer[a.name_offset + a.name_length] = '\0';
        buffer[a.value_offset + a.value_length] = '\0';
    }
    // A failure here is reported as a memory error, not as declined.
    auto* handle = static_cast<quorvel_sax_records*>(quorvel_plain_calloc(1, sizeof(quorvel_sax_records)));
    if (!handle) {
        sink.release();
        std::free(buffer);
        quorvel_set_last_error("Memory allocation failed");
        return QUORVEL_ERR_MEMORY;
    }
    // The working arrays become the handle's, trimmed to what is used.
    if (auto* fit = static_cast<quorvel_sax_node_record*>(
            quorvel_plain_realloc(sink.nodes, sink.node_count * sizeof(quorvel_sax_node_record))))
        sink.nodes = fit;
    // At least one attribute slot is kept, so attrs always points at a record.
    size_t attr_slots = sink.attr_count ? sink.attr_count : 1;
    if (auto* fit =
            static_cast<quorvel_sax_attr_record*>(quorvel_plain_realloc(sink.attrs, attr_slots * sizeof(quorvel_sax_attr_record))))
        sink.attrs = fit;
    if (!sink.attr_count) std::memset(sink.attrs, 0, sizeof(quorvel_sax_attr_record));
    handle->buffer = buffer;
    handle->length = length;
    handle->nodes = sink.nodes;
    handle->node_count = sink.node_count;
    handle->attrs = sink.attrs;
    handle->attr_count = sink.attr_count;
    // Ownership has passed to the handle, so release frees only a heap frame array.
    sink.nodes = nullptr;
    sink.attrs = nullptr;
    sink.release();
    *out = handle;
    return QUORVEL_OK;
}

QUORVEL_API size_t quorvel_sax_records_count(const quorvel_sax_records* records) {
    return records ? records->node_count : 0;
}

QUORVEL_API const quorvel_sax_node_record* quorvel_sax_records_data(const quorvel_sax_records* records) {
    return records ? records->nodes : nullptr;
}

// count is optional; a NULL handle reports 0 attributes and a NULL array.
QUORVEL_API const quorvel_sax_attr_record* quorvel_sax_records_attrs(const quorvel_sax_records* records, size_t* count) {
    if (count) *count = records ? records->attr_count : 0;
    return records ? records->attrs : nullptr;
}

// The copy of the text, with a NUL after every node's data and every attribute name and value.
QUORVEL_API const char* quorvel_sax_records_buffer(const quorvel_sax_records* records) {
    return records ? records->buffer : nullptr;
}

// Every pointer from data, attrs and buffer is invalid after this; NULL is ignored.
QUORVEL_API void quorvel_sax_records_free(quorvel_sax_records* records) {
    if (!records) return;
    std::free(records->nodes);
    std::free(records->attrs);
    std::free(records->buffer);
    std::free(records);
}

}  // extern "C"
