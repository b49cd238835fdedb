// The document parser's internal header, shared by its files: the parse
// state and the open-element stack, the small inline helpers every step
// uses, and the entry points one file offers the others.
//   document_parser.cpp      scanning and decoding helpers, text, the
//                            markup dispatch and the main loops (the hot
//                            loop builds the plainest tags and texts itself
//                            and hands the rest over)
//   document_duplicates.cpp  the duplicate check of a tag's attributes
//   document_setup.cpp       sizing, the arena and copies, set-up and the
//                            failure report
//   document_references.cpp  references expanded against a DTD in one pass
//   document_tags.cpp        start tags with their attributes, end tags, the
//                            open-element stack
//   document_namespaces.h    namespace declarations and prefixes, inline in
//                            the tags (document_namespaces.cpp: declaration
//                            URIs with references)
// (byte_table.cpp, the byte classes, and raw_attributes.cpp, which reads
// start tags again from a finished document's retained input, need none of
// it.)
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dom/dom.h"
#include "dom/record_builder.h"
#include "parser/parser.h"
#include "parser/strict_parse.h"

namespace quorvel_dp {

constexpr size_t kInlineDepth = 256;
constexpr size_t kMarkupSlot = sizeof(quorvel_pi);       // 48: the largest leaf the areas hold
constexpr size_t kDupLinearLimit = 8;                    // attributes compared pairwise below this
constexpr size_t kRawChunk = 128;                        // raw attribute entries per pool chunk
constexpr size_t kAreaChunk = 256;                       // records per chunk once an area is full
constexpr uint32_t kNoFastClose = UINT32_MAX;
constexpr size_t kSeparateCopies = size_t(1) << 20;  // inputs from this length copy and count in one pass

// An open element: where its next child is linked from (the builder's
// part), and what its end tag is matched against.
struct dp_open : quorvel_build_parent {
    const char* name;          // local name, NUL-terminated in the working copy
    uint32_t* pos_end;         // end offset of the element's position record; the state's sink for none
    size_t name_length;
    uint32_t prefix_length;    // bytes before the last colon (the prefix ends one byte before
                               // name), 0 without prefix
    // The name as an end tag writes it, with its '>' ("prefix:local>" or
    // "local>"), when that is 8 bytes or fewer, as one little-endian word,
    // with the mask of its bytes; mask 0 otherwise. An end tag then matches
    // with one load and one compare.
    uint64_t written;
    uint64_t written_mask;
};

// Name bytes by kind for the name scans of start tags: 1 a name character
// other than ':', 2 ':', 0 anything else. The same classes as
// dp_is_name_char, with the colon apart so that the loop needs one test per
// byte.
inline constexpr struct name_kinds {
    uint8_t kind[256];
    constexpr name_kinds() : kind{} {
        for (unsigned c = 0; c < 256; c++) {
            bool name = c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
            kind[c] = c == ':' ? 2 : name ? 1 : 0;
        }
    }
} kNameKinds;

inline uint64_t byte_mask(size_t n) { return n >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * n)) - 1; }
constexpr uint64_t kByteMasks[9] = {0,        0xFF,         0xFFFF,         0xFFFFFF,          0xFFFFFFFF,
                                    0xFFFFFFFFFF, 0xFFFFFFFFFFFF, 0xFFFFFFFFFFFFFF, ~uint64_t(0)};

// An end tag's name of n bytes and its '>' as one word, from the first 8
// bytes of the name as written, and the mask of its bytes; both 0 when
// they do not fit in one word. The hot loop takes the two halves apart:
// a pair returned together would be spilled and read back as one.
[[gnu::always_inline]] inline uint64_t close_word_bits(uint64_t name_word, size_t n) {
    return n < 8 ? (name_word & kByteMasks[n]) | uint64_t('>') << (8 * n) : 0;
}
[[gnu::always_inline]] inline uint64_t close_word_mask(size_t n) { return n < 8 ? kByteMasks[n + 1] : 0; }
struct close_word {
    uint64_t word, mask;
};
inline close_word close_word_of(uint64_t name_word, size_t n) {
    return {close_word_bits(name_word, n), close_word_mask(n)};
}

struct dup_slot {
    uint64_t hash;
    uint32_t index;  // 1-based position in the tag's attribute list; 0 = empty
};

// An internal entity whose replacement text holds no markup, expanded
// once with the entities it references (nested as deep as
// kQuickNesting): the same for every reference from a run, since the DTD
// is complete before the first run that uses it. Each reference then
// copies the expansion and books the work the DTD path would book for it
// (the replacement texts of the entity and of every entity it expands).
// Slots are chosen by the name, so that a reference finds its expansion
// without a lookup in the DTD's table; the table is made from the pool
// when the first run with a reference needs it.
struct quick_entity {
    const void* entity;  // quorvel_dtd_entity, NULL for an empty slot
    const char* text;    // pool copy, 16 bytes of room after it
    size_t length;
    uint64_t name_word;  // the name's first 8 bytes, zero filled
    size_t name_length;
    size_t work;     // replacement-text bytes the DTD path scans to expand it
    uint32_t depth;  // entities on the longest chain of its expansion, itself included
    bool white;      // some replacement text expanded holds TAB, LF or CR
    bool vouched;    // strict mode's watch vouched for a reference to it in content
};
constexpr size_t kQuickCacheBits = 6;
constexpr size_t kQuickCacheSlots = size_t(1) << kQuickCacheBits;
// Chains of entities longer than this are left to the DTD path (which
// refuses them past kDtdMaxEntityNesting).
constexpr size_t kQuickNesting = 8;

// A name's first 8 bytes (fewer when it is shorter) as a word, zero filled,
// read without looking past the name: whole loads that overlap, put
// together in registers. (A copy of n bytes into a zeroed word is stored
// byte by byte and then loaded whole, and that load waits for the stores.)
inline uint64_t name_word(const char* name, size_t n) {
    uint64_t word;
    if (n >= 8) {
        std::memcpy(&word, name, 8);
        return word;
    }
    if (n >= 4) {
        uint32_t lo, hi;
        std::memcpy(&lo, name, 4);
        std::memcpy(&hi, name + n - 4, 4);
        return uint64_t(lo) | uint64_t(hi) << (8 * (n - 4));
    }
    if (n == 0) return 0;
    auto byte = [name](size_t i) { return uint64_t(static_cast<unsigned char>(name[i])); };
    return byte(0) | byte(n >> 1) << (8 * (n >> 1)) | byte(n - 1) << (8 * (n - 1));
}

inline size_t quick_slot(uint64_t name_word, size_t name_length) {
    return static_cast<size_t>(((name_word ^ name_length) * 0x9E3779B97F4A7C15ull) >> (64 - kQuickCacheBits));
}

// A pool copy of an attribute prefix, shared by every attribute that
// repeats it while it holds its slot.
struct prefix_slot {
    uint64_t word;      // the prefix's first 8 bytes, zero past its end
    size_t length;
    const char* text;   // NUL-terminated pool copy
};
constexpr size_t kEmptyPrefixSlot = SIZE_MAX;  // the length of a slot not yet used
constexpr unsigned kPrefixSlotBits = 3;

struct dp_state {
    char* start;
    char* cur;
    char* end;
    quorvel_pool* pool;
    quorvel_document* doc;
    const char* retained;  // untouched input bytes, to restore a run whose decoding failed

    dp_open* stack;
    size_t stack_capacity;
    dp_open* heap_stack;  // NULL while the inline stack serves
    size_t depth;
    size_t max_depth;

    quorvel_element* root;
    quorvel_build_list top;  // the top-level list being built
    uint32_t top_count;      // nodes in it (saturating): where a DOCTYPE stands among them
    int root_linked;

    char* version;
    char* encoding;
    int standalone;
    int positions;
    int record_positions;  // positions on and flag 0x10 clear: elements get position records
    // Raw attributes are read again from the retained input when asked for
    // (positions on, no recovery): elements with attributes get
    // kElemRawInSource, and no raw list is made.
    int raw_in_source;
    char message[192];
    // Why the parse failed, when no message was written: a fixed text set at
    // the failing check (the first one set stays; callers that fail after a
    // callee failed keep the callee's cause).
    const char* fail_why;
    int has_declaration;
    int doctype_seen;  // the document's DOCTYPE has been read

    quorvel_element* elem_next;
    quorvel_element* elem_end;
    quorvel_element* elem_area;  // first slot of the element area
    quorvel_attribute* attr_next;
    quorvel_attribute* attr_end;
    quorvel_attribute* attr_area;  // first slot of the attribute area
    size_t attr_capacity;
    quorvel_text* text_next;
    quorvel_text* text_end;
    char* markup_next;
    char* markup_end;

    // The duplicate check's scratch, reused from tag to tag (the rest of a
    // tag's attribute state lives in start_tag's frame, see tag_scan).
    quorvel_attribute** tag_attrs;  // the tag's kept attributes (malloc scratch)
    size_t tag_capacity;
    int namespaces_in_use;
    quorvel_raw_attribute* raw_next;
    quorvel_raw_attribute* raw_end;

    // Duplicate check: open addressing over the tag's attributes once it has
    // kDupLinearLimit of them; sized and cleared per tag.
    dup_slot* dup_slots;
    size_t dup_capacity;  // slots allocated
    size_t dup_mask;      // slots in use for the current tag - 1; 0 = not built
    int dup_failed;       // scratch memory for the duplicate check ran out: the parse fails

    int drop_ws;
    int keep_refs;
    int recover;
    int flags;
    int strict;

    char* small_next;  // bump chunk for the parser's small pool records (see small_alloc)
    char* small_end;
    quorvel_dtd* dtd;
    prefix_slot prefixes[size_t(1) << kPrefixSlotBits];  // attribute prefixes met lately

    // Records that all lie in the one arena block, when that block is under
    // 2 GiB, link to each other without a range check. far: some record the
    // hot loop or a start tag may link to came from elsewhere (a pool block
    // past the arena), or a chunk that start tags take records from did.
    const char* arena_lo;
    size_t arena_span;  // 0 when the arena is too large for unchecked links
    // Where fast_run's scan of the name of a start tag it hands over stopped
    // (see start_tag_from), with the hash so far; NULL at any other time.
    char* name_stop;
    uint32_t name_stop_hash;
    // When name_stop is a colon and fast_run read the whole name: its end
    // and last colon (name_stop_hash then covers the bytes after that
    // colon); NULL when it stopped at the first colon.
    char* name_end;
    char* name_last_colon;

    int far;
    uint32_t pos_sink;  // where elements without a position record write their end offset

    char* scratch;  // expansion output of quick_expand (malloc, grown on demand)
    size_t scratch_capacity;
    // Set by quick_expand when a reference of the run itself was kept as
    // written for naming no internal entity.
    bool quick_kept;
    quick_entity* quick_cache;  // kQuickCacheSlots expansions of entities met in runs (pool), NULL before the first

    // Entities holding markup, included as content: 0 not yet known, 1 the
    // DTD declares none, 2 some. While one is parsed, the cursor runs over a
    // copy of its replacement text; depth_floor is the depth at its
    // reference (its end tags may close nothing below), and the names being
    // included, outermost first, catch a recursive reference.
    int markup_entities;
    // The entities references in content lately named (declared_entity):
    // kQuickCacheSlots slots from the pool, made on first use, for the DTD
    // and entity generation noted.
    struct reference_class* reference_classes;
    const quorvel_dtd* reference_classes_dtd;
    uint32_t reference_classes_generation;
    // Attributes the DTD declares with a type other than CDATA, whose values
    // are normalised further: 0 not yet known, 1 none, 2 some.
    int tokenized_attributes;
    // The namespace declarations the DTD defaults (dtd_namespace_defaults),
    // set once the DOCTYPE is read: a tag of such an element type that does
    // not declare the prefix declares it as the DTD says.
    const dtd_ns_default* ns_defaults;
    size_t ns_default_count;
    int merge_text;  // a text placed next to a text node joins it (entity content)
    // The text node texts last joined into, and its block: a further join
    // appends while the block has room, else the block doubles, so joining
    // many pieces costs their length, not its square.
    const void* join_node;
    char* join_block;
    size_t join_capacity;
    size_t depth_floor;
    size_t entity_level;
    // The block the working copies of entity content are cut from (pool):
    // one copy after another, each with its padding while it is parsed.
    char* copy_next;
    char* copy_end;
    const char* entity_names[kDtdMaxEntityNesting];

    char* fail_at;
    size_t lt;
    size_t quotes;
    // Strict mode's watch (strict_parse.h), NULL when the parse does not
    // watch or has given up.
    strict_watch* watch;
    // The text run being made holds references the watch has not looked
    // at: the expansion looks at each as it decodes it (quick_top), and
    // every other way of making the run looks at the run first
    // (strict_settle).
    bool strict_refs;
    dp_open inline_stack[kInlineDepth];
};

// Ends strict mode's watch: the full check decides.
inline void strict_give_up(dp_state* s) { s->watch = nullptr; }

// strict_run for a content text run [a, b) the watch is on: a run whose
// scan saw only '&' (and so goes to make_text) leaves its references to
// its expansion (strict_refs), unless references are kept as nodes.
[[gnu::always_inline]] inline bool strict_text(dp_state* s, const char* a, const char* b, unsigned seen) {
    if (!(seen & (kScanAmp | kScanStrict))) [[likely]]
        return true;
    if (seen & kScanStrict) return strict_look(a, b, true);
    if (s->keep_refs) return strict_references(a, b, true);
    s->strict_refs = true;
    return true;
}

// The watch's look at the references of the text run [a, b) (as written)
// when it was left to the run's expansion and is still to be made.
inline void strict_settle(dp_state* s, const char* a, const char* b) {
    if (!s->strict_refs) return;
    s->strict_refs = false;
    if (s->watch && !strict_references(a, b, true)) strict_give_up(s);
}

constexpr size_t round8(size_t n) { return (n + 7) & ~size_t(7); }

// Both names lie in the padded working copy, so 8-byte loads are safe.
inline bool names_equal(const char* a, const char* b, size_t n) {
    if (n <= 8) {
        uint64_t x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        uint64_t mask = n == 8 ? ~uint64_t(0) : ((uint64_t(1) << (8 * n)) - 1);
        return ((x ^ y) & mask) == 0;
    }
    return std::memcmp(a, b, n) == 0;
}

inline bool same_name(const quorvel_attribute* a, const char* name, size_t len) {
    return a->name_length == len && names_equal(a->name, name, len);
}

// Seeded per process: crafted attribute names cannot aim at one probe chain.
inline uint64_t name_hash_seed() { return quorvel_hash_seed(); }

inline uint64_t name_hash(const char* p, size_t n, uint64_t seed) {
    uint64_t h = seed ^ (n * 0x9E3779B97F4A7C15ull);
    while (n >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
        p += 8;
        n -= 8;
    }
    // Names lie in the padded working copy: one load, masked to n bytes.
    uint64_t w;
    std::memcpy(&w, p, 8);
    w &= n ? ~uint64_t(0) >> (64 - 8 * n) : 0;
    h = (h ^ w) * 0x94D049BB133111EBull;
    return h ^ (h >> 29);
}

inline uint32_t position_of(const dp_state* s, const char* p) {
    return s->positions ? static_cast<uint32_t>(p - s->start + 1) : 0;
}

inline uint32_t offset_of(const dp_state* s, const char* p) { return static_cast<uint32_t>(p - s->start); }

#define DP_FAIL(s, at)    \
    do {                  \
        (s)->fail_at = (at); \
        return false;     \
    } while (0)

// A failure with its cause, for the report ("XML parse error at byte N: why").
#define DP_FAIL_WHY(s, at, why)                  \
    do {                                         \
        (s)->fail_at = (at);                     \
        if (!(s)->fail_why) (s)->fail_why = (why); \
        return false;                            \
    } while (0)

// The causes the document parser names.
namespace quorvel_dp_why {
inline constexpr const char kMemory[] = "out of memory";
inline constexpr const char kUnclosedComment[] = "comment not closed ('-->' missing)";
inline constexpr const char kUnclosedCdata[] = "CDATA section not closed (']]>' missing)";
inline constexpr const char kPiTarget[] = "processing instruction without a target name";
inline constexpr const char kUnclosedPi[] = "processing instruction not closed ('?>' missing)";
inline constexpr const char kDoctype[] = "malformed DOCTYPE declaration";
inline constexpr const char kLtAtEnd[] = "'<' at the end of the input";
inline constexpr const char kLtInText[] = "'<' not followed by a name, '/', '!' or '?' (write '&lt;' in text)";
inline constexpr const char kTextOutsideRoot[] = "text outside the root element";
inline constexpr const char kUnclosedElement[] = "unexpected end of input: an element is not closed";
inline constexpr const char kNoRoot[] = "no root element";
inline constexpr const char kSecondRoot[] = "content after the root element (a second root element)";
inline constexpr const char kAttributeEquals[] = "attribute name not followed by '='";
inline constexpr const char kAttributeQuote[] = "attribute value not in quotes";
inline constexpr const char kAttributeUnclosed[] = "attribute value not closed (quote missing)";
inline constexpr const char kLtInValue[] = "'<' in an attribute value (write '&lt;', or a quote is missing)";
inline constexpr const char kTagSyntax[] = "malformed start tag (expected an attribute name, '>' or '/>')";
inline constexpr const char kEndTagSyntax[] = "malformed end tag (expected '>')";
inline constexpr const char kStrayEndTag[] = "end tag without a matching start tag";
inline constexpr const char kTooLarge[] = "text or document too large";
inline constexpr const char kEntity[] = "undefined or refused entity reference";
}  // namespace quorvel_dp_why

#define DP_TRY(expr)         \
    do {                     \
        if (!(expr)) return false; \
    } while (0)

// TAB, LF, CR and space from p on skipped (the working copy ends in NUL).
inline char* dp_skip_space(char* p) {
    // The four bytes as bits of one word: no table load per byte.
    constexpr uint64_t kSpaces = (uint64_t(1) << '\t') | (uint64_t(1) << '\n') | (uint64_t(1) << '\r') | (uint64_t(1) << ' ');
    for (unsigned char c; (c = static_cast<unsigned char>(*p)) <= ' ' && ((kSpaces >> c) & 1); p++) {
    }
    return p;
}

// Ends the parse at a malformed character reference (at its '&' in the
// working copy). Digits that run into a NUL byte leave the failure there,
// where the check for NUL bytes reports it as such.
__attribute__((cold, noinline)) inline bool dp_refuse_char_ref(dp_state* s, char* at) {
    std::snprintf(s->message, sizeof s->message, "malformed character reference");
    char* q = at + 2;
    if (*q == 'x' || *q == 'X') q++;
    while (dp_ref_words::kHexValue.value[static_cast<unsigned char>(*q)] < 16) q++;
    s->fail_at = s->retained && q >= s->start && q < s->end && s->retained[q - s->start] == '\0' ? q : at;
    return false;
}

// A diagnostic of the document (recover mode, repeated attributes).
void dp_emit(dp_state* s, int code, const char* format, ...) __attribute__((format(printf, 3, 4)));

// ---- Record storage --------------------------------------------------------------------

inline bool in_arena(const dp_state* s, const void* record) {
    return static_cast<size_t>(static_cast<const char*>(record) - s->arena_lo) < s->arena_span;
}

template <typename T>
T* take_chunked(dp_state* s, T*& next, T*& end, size_t record) {
    if (next >= end) {
        void* chunk = quorvel_pool_alloc(s->pool, record * kAreaChunk);
        if (!chunk) return nullptr;
        if (!in_arena(s, chunk)) s->far = 1;
        next = static_cast<T*>(chunk);
        end = reinterpret_cast<T*>(static_cast<char*>(chunk) + record * kAreaChunk);
    }
    T* slot = next;
    next = reinterpret_cast<T*>(reinterpret_cast<char*>(next) + record);
    return slot;
}

// Appends child, whose parent and sibling links are the given fields, as
// the last child of an open element.
inline bool wire(dp_state* s, dp_open* parent, quorvel_node* child, int32_t* parent_field, int32_t* sibling_field) {
    if (!in_arena(s, child)) s->far = 1;
    return quorvel_build_append(s->doc, parent, child, parent_field, sibling_field);
}

inline void close_open(dp_state* s, uint32_t end_offset) {
    dp_open& top = s->stack[s->depth - 1];
    *top.pos_end = end_offset;
    s->depth--;
}

// ---- A start tag's records ------------------------------------------------------------

// A start tag's state while its attributes are read, in the frame of
// start_tag_from: nothing of it lives in dp_state to be reset per tag. The
// duplicate check needs no list of its own while the tag has few
// attributes: it walks the element's attribute chain.
struct tag_scan {
    quorvel_element* element;
    quorvel_element_ext* ext;         // NULL until the tag needs one
    quorvel_attribute* first_attr;    // NULL before the first linked attribute
    quorvel_attribute* last_attr;
    quorvel_raw_attribute* last_raw;  // NULL before the first raw entry
    quorvel_ns_decl* last_decl;       // NULL before the first declaration
    size_t kept;                      // attributes linked to the element
    // Every record the tag links lies in the arena, under 2 GiB: its links
    // need no range check. Cleared when a record comes from a fresh chunk
    // outside the arena; such a chunk also sets far, which the next tags
    // start from.
    bool near;
};

// A link from one of the tag's records (or its parent's) to another.
inline bool tag_link(dp_state* s, const tag_scan& t, const void* holder, int32_t* field, const void* target) {
    if (t.near) [[likely]] {
        *field = static_cast<int32_t>(quorvel_address_distance(holder, target));
        return true;
    }
    return quorvel_build_link(s->doc, holder, field, target);
}

// Extension records, namespace records, declaration entries and prefix
// copies: bump allocated from pool chunks, so that a document whose arena
// estimate falls short costs one pool block per chunk rather than one per
// record. One chunk for all of them: a tag's records lie side by side, in
// the order it writes them, rather than on as many distant cache lines.
constexpr size_t kSmallChunk = 16384;
constexpr size_t kSmallMax = 256;

inline void* small_alloc(dp_state* s, size_t n, bool* near = nullptr) {
    size_t size = round8(n);
    if (size > static_cast<size_t>(s->small_end - s->small_next)) [[unlikely]] {
        if (size > kSmallMax) {
            if (near) *near = false;
            return quorvel_pool_alloc(s->pool, n);
        }
        auto* chunk = static_cast<char*>(quorvel_pool_alloc(s->pool, kSmallChunk));
        if (!chunk) return nullptr;
        if (!in_arena(s, chunk)) {
            // The chunk serves later tags too: far tells them.
            s->far = 1;
            if (near) *near = false;
        }
        s->small_next = chunk;
        s->small_end = chunk + kSmallChunk;
    }
    void* p = s->small_next;
    s->small_next += size;
    return p;
}

// The element's extension record, made on first need (the element is new:
// it has none yet), from the small records' chunk.
inline quorvel_element_ext* tag_ext(dp_state* s, tag_scan& t) {
    if (t.ext) return t.ext;
    constexpr size_t size = sizeof(quorvel_element_ext);
    auto* ext = static_cast<quorvel_element_ext*>(small_alloc(s, size, &t.near));
    if (!ext) return nullptr;
    std::memset(ext, 0, size);
    if (!tag_link(s, t, t.element, &t.element->ext, ext)) return nullptr;
    return t.ext = ext;
}

// ---- Start and end tags (document_tags.cpp) -------------------------------------------
// Each at the '<' already overwritten by NUL; false when the parse fails,
// with fail_at set. dp_start_tag_from goes on from a name read up to stop
// (its first colon, or its end) with the element name hash so far (its low
// 16 bits are quorvel_name_hash16: start 0x811C, then (hash ^ byte) * 403
// for each byte).
bool dp_start_tag(dp_state* s, char* lt);
bool dp_start_tag_from(dp_state* s, char* lt, char* stop, uint32_t hash, char* name_end = nullptr,
                       char* last_colon = nullptr);
bool dp_end_tag(dp_state* s, char* lt);
// Whether the DTD declares an attribute of a type other than CDATA: a tag's
// values are then normalised by type, which only the general step does.
bool dp_has_tokenized_attributes(dp_state* s);

// Record placing for the markup readers (document_parser.cpp): a zeroed
// slot for a comment, CDATA or PI record; a leaf appended to the open
// element or the top level; a diagnostic "<what> dropped".
void* dp_take_markup(dp_state* s);
bool dp_place_leaf(dp_state* s, quorvel_node* node);
void dp_emit_dropped(dp_state* s, const char* what);

// The markup readers (document_markup.cpp), each at the '<' already
// overwritten by NUL: false when the parse fails, with fail_at set.
bool dp_comment(dp_state* s, char* lt);
bool dp_cdata(dp_state* s, char* lt);
bool dp_processing_instruction(dp_state* s, char* lt);  // the XML declaration too
bool dp_declaration(dp_state* s, char* lt);             // "<!" other than a comment or CDATA

// The content and end of a document from s->cur, once the state is set up
// (document_parser.cpp): false when the parse failed, with fail_at and
// message saying why.
bool parse_document(dp_state* s);

// The duplicate check of a start tag's attributes (document_duplicates.cpp).
// is_duplicate: true when the tag's attributes so far (kept of them, chained
// from first) hold one of this name, or when scratch memory for the check
// ran out (dup_failed set). remember_attribute: once the probe set is
// built, every attribute the tag keeps joins it; false when scratch memory
// ran out (dup_failed set).
bool is_duplicate(dp_state* s, quorvel_attribute* first, size_t kept, const char* name, size_t len);
bool remember_attribute(dp_state* s, size_t index, quorvel_attribute* a);

// A reference whose expansion through the DTD ran past the expansion limit
// ends the parse: keeping the raw text would hide an attack as data.
bool expansion_refused(dp_state* s);

// Expands [text, text + length) as quorvel_decode_entities_view_with_dtd
// would, books it against the DTD and answers the result (NUL-terminated)
// with its length: into `run` when it fits there (run holds the text and
// room bytes; in_place: the byte at `room` ends the run already and is left
// alone when the result fills the run), else into a new pool block. padded:
// the text lies in the working copy. NULL when the DTD path is to expand
// the text: then nothing has been booked or written.
char* quick_expand(dp_state* s, const char* text, size_t length, bool padded, char* run, size_t room, bool in_place, size_t* out_length,
                   bool attribute = false);

}  // namespace quorvel_dp
