// The document parser: one complete XML text in memory to a document, in a
// single pass with no tokenizer and no callbacks. Names, values and texts
// are views into a padded working copy, terminated in place by NUL bytes
// written over the delimiter that follows them; node records are bump
// allocated from areas of one arena sized in advance from the markup counts.
// Called by the parse entry points; everything it makes belongs to the
// document, and a failed parse leaves nothing allocated.
#include <sys/mman.h>

#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "parser/document_parser.h"
#include "parser/wf_check.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace quorvel_dp;

thread_local uint64_t dp_reference_steps = 0;
thread_local uint64_t dp_entity_lookups = 0;
thread_local uint64_t dp_entity_copy_bytes = 0;

namespace quorvel_dp {

void dp_emit(dp_state* s, int code, const char* format, ...) {
    char message[256];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(message, sizeof message, format, ap);
    va_end(ap);
    quorvel_document* d = s->doc;
    quorvel_diag_emit(&d->diags, &d->diag_count, &d->diag_capacity, code, nullptr, "%s", message);
}

bool expansion_refused(dp_state* s) {
    switch (dtd_last_expand_status()) {
        case dtd_expand_status::too_large:
            std::snprintf(s->message, sizeof s->message, "entity expansion exceeds the size limit");
            return true;
        case dtd_expand_status::too_deep:
            std::snprintf(s->message, sizeof s->message, "entity references nested more than %zu entities deep", kDtdMaxEntityNesting);
            return true;
        case dtd_expand_status::lt_in_attribute: {
            const char* name = dtd_last_expand_entity();
            std::snprintf(s->message, sizeof s->message,
                          "'<' in an attribute value: the replacement text of entity '%.64s' holds markup", name ? name : "");
            return true;
        }
        case dtd_expand_status::external_in_attribute: {
            const char* name = dtd_last_expand_entity();
            std::snprintf(s->message, sizeof s->message,
                          "not well-formed: a reference to the external entity '%.64s' in an attribute value",
                          name ? name : "");
            return true;
        }
        default: return false;
    }
}

}  // namespace quorvel_dp

namespace {

// ---- Scanners ----------------------------------------------------------------------------
// All may read up to 15 bytes past `end`: the working copy carries 64 zero
// bytes there, which match none of the bytes searched for.

// The first '<' at or after p, or end; the working copy is padded.
inline char* scan_text(char* p, char* end, unsigned* seen) {
    return const_cast<char*>(dp_scan_text<dp_reach::padded>(p, end, seen));
}

inline char* skip_space(char* p) { return dp_skip_space(p); }

// ---- In-place text rewriting -------------------------------------------------------------
// Both only shrink the text, so they write behind where they read.


constexpr size_t kDecodeFailed = SIZE_MAX;
constexpr size_t kDecodeRefused = SIZE_MAX - 1;  // a malformed character reference: the parse fails

inline bool is_c_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Decodes character references and the five predefined entities of a text
// run in place (raw line ends normalised on the way when lines is set), by
// the rules of the stored-value decoder: the text ends at its first NUL;
// an undeclared reference fails in strict mode and is kept as written
// otherwise. Answers the new length (NUL written there), or kDecodeFailed
// with the run's bytes left undefined, or kDecodeRefused with *bad at the
// '&' of a malformed character reference (no digits, a stray byte, 0, a
// surrogate, above U+10FFFF, or no ';' before the end of the run), which
// no document may hold.
// The first '&', NUL or (when lines is set) CR at or after p, or end. May
// read up to 15 bytes past end (inside the working copy or its padding).
inline const char* next_special(const char* p, const char* end, bool lines) {
#if defined(__SSE2__)
    const __m128i amp = _mm_set1_epi8('&');
    const __m128i cr = _mm_set1_epi8(lines ? '\r' : '&');
    const __m128i zero = _mm_setzero_si128();
    for (; p < end; p += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, cr)), _mm_cmpeq_epi8(v, zero));
        if (unsigned m = static_cast<unsigned>(_mm_movemask_epi8(hit))) {
            const char* q = p + __builtin_ctz(m);
            return q < end ? q : end;
        }
    }
    return end;
#else
    while (p < end && *p != '&' && *p && !(lines && *p == '\r')) p++;
    return p;
#endif
}

// Moves n bytes from p back to out (out before p): short moves, the rule
// between references, load everything before the first store.
inline void move_back(char* out, const char* p, size_t n) {
    if (n >= 16) {
        std::memmove(out, p, n);
    } else if (n >= 8) {
        uint64_t a, b;
        std::memcpy(&a, p, 8);
        std::memcpy(&b, p + n - 8, 8);
        std::memcpy(out, &a, 8);
        std::memcpy(out + n - 8, &b, 8);
    } else if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        std::memcpy(out, &a, 4);
        std::memcpy(out + n - 4, &b, 4);
    } else if (n) {
        char a = p[0], b = p[n / 2], c = p[n - 1];
        out[0] = a;
        out[n / 2] = b;
        out[n - 1] = c;
    }
}

// Look: strict mode's watch left the run's references to its decoding
// (strict_refs): each one not decoded the common way, and "&#X", is
// looked at as it is read (the bytes from `in` on are still as written).
template <bool Look>
size_t decode_text(dp_state* s, char* p, size_t n, bool strict, bool lines, char** bad) {
    auto look = [s](const char* at, const char* end) {
        if (Look && s->watch && !strict_reference(at, end, true)) strict_give_up(s);
    };
    const char* in = p;
    const char* end = p + n;
    char* out = p;
    while (in < end) {
        const char* q = next_special(in, end, lines);
        if (q > in) {
            size_t span = static_cast<size_t>(q - in);
            if (out != in) move_back(out, in, span);
            out += span;
            in = q;
            if (in >= end) break;
        }
        char c = *in;
        if (c == '\0') break;
        if (c == '\r') {
            *out++ = '\n';
            in++;
            if (in < end && *in == '\n') in++;
            continue;
        }
        // Before decoding writes over it (the working copy's padding
        // covers in[2]).
        if (Look && in[2] == 'X') look(in, end);
        size_t written = 0, used = 0;
        switch (dp_read_reference(in, end, out, &written, &used)) {
            case dp_reference::decoded: break;
            case dp_reference::cut_off:
            case dp_reference::malformed: *bad = const_cast<char*>(in); return kDecodeRefused;
            case dp_reference::other: used = 0; break;
        }
        if (used) {
            out += written;
            in += used;
            continue;
        }
        if (strict) return kDecodeFailed;
        look(in, end);
        // Undeclared: copied as written, up to and with a ';', or up to
        // white space, '<' or the end.
        *out++ = *in++;
        while (in < end && *in && *in != ';' && *in != '<' && !is_c_space(static_cast<unsigned char>(*in)))
            *out++ = *in++;
        if (in < end && *in == ';') *out++ = *in++;
    }
    size_t len = static_cast<size_t>(out - p);
    if (len == 0) return kDecodeFailed;
    if (len < n) *out = '\0';
    return len;
}

// ---- Storage -----------------------------------------------------------------------------

quorvel_text* take_text(dp_state* s) { return take_chunked(s, s->text_next, s->text_end, sizeof(quorvel_text)); }

void* take_markup(dp_state* s) {
    void* slot = take_chunked(s, s->markup_next, s->markup_end, kMarkupSlot);
    if (slot) std::memset(slot, 0, kMarkupSlot);
    return slot;
}

bool dp_wire_child(dp_state* s, dp_open* parent, quorvel_node* child) {
    if (!in_arena(s, child)) s->far = 1;
    return quorvel_build_append_node(s->doc, parent, child);
}

bool top_link(dp_state* s, quorvel_node* node) {
    if (s->top_count != UINT32_MAX) s->top_count++;
    return quorvel_build_list_append(s->doc, &s->top, node);
}

// Appends a top-level node; the root joins the list just before the first
// node that follows its start tag.
bool top_append(dp_state* s, quorvel_node* node) {
    if (s->root && !s->root_linked) {
        if (!top_link(s, &s->root->head)) return false;
        s->root_linked = 1;
    }
    return top_link(s, node);
}

inline bool place_leaf(dp_state* s, quorvel_node* node) {
    if (s->depth) return dp_wire_child(s, &s->stack[s->depth - 1], node);
    return top_append(s, node);
}

// Once an entity's content has been parsed in place, a text can follow a
// text (the entity's first text after the run before its reference, the
// run after it after the entity's last): the second joins the first, as a
// text node never follows another. 1 joined, 0 not, -1 out of memory.
int join_text(dp_state* s, quorvel_text* t) {
    const dp_open& top = s->stack[s->depth - 1];
    if (top.last_holder == top.element) return 0;
    auto* last = static_cast<quorvel_node*>(const_cast<void*>(top.last_holder));
    if (last->kind != QUORVEL_NODE_TEXT) return 0;
    auto* prev = reinterpret_cast<quorvel_text*>(last);
    size_t a = prev->length;
    size_t b = t->length;
    if (a + b > UINT32_MAX) return 0;
    const char* content = quorvel_text_get_content(prev);
    if (s->join_node == prev && content == s->join_block && a + b < s->join_capacity) {
        // The block the last join made has room: the piece is appended.
        dp_reference_steps += b;
        if (b) std::memcpy(s->join_block + a, quorvel_text_get_content(t), b);
        s->join_block[a + b] = '\0';
        prev->length = static_cast<uint32_t>(a + b);
        prev->head.flags |= t->head.flags & kTextRefSpace;
        return 1;
    }
    dp_reference_steps += a + b;
    size_t capacity = a + b + 1 < 32 ? 64 : a + b + 1 > SIZE_MAX / 2 ? a + b + 1 : 2 * (a + b + 1);
    auto* joined = static_cast<char*>(quorvel_pool_alloc(s->pool, capacity));
    if (!joined) return -1;
    if (a) std::memcpy(joined, content, a);
    if (b) std::memcpy(joined + a, quorvel_text_get_content(t), b);
    joined[a + b] = '\0';
    if (!quorvel_text_link_set(prev, &prev->content, joined, s->doc)) return -1;
    s->join_node = prev;
    s->join_block = joined;
    s->join_capacity = capacity;
    prev->length = static_cast<uint32_t>(a + b);
    prev->head.flags |= t->head.flags & kTextRefSpace;
    return 1;
}

inline bool place_text(dp_state* s, quorvel_text* t) {
    if (s->merge_text && s->depth) [[unlikely]] {
        int joined = join_text(s, t);
        if (joined) return joined > 0;
    }
    if (s->depth) return wire(s, &s->stack[s->depth - 1], &t->head, &t->parent, &t->next_sibling);
    return top_append(s, &t->head);
}

// ---- Text --------------------------------------------------------------------------------

bool general_step(dp_state* s);
inline bool make_text(dp_state* s, char* a, char* b, bool amp, bool cr, uint32_t position, bool with_dtd,
                      bool classed = false);

// ---- Entities holding markup ----------------------------------------------------------------
// An internal entity whose replacement text holds markup is parsed as
// content where it is referenced: the cursor moves to a copy of that text
// and the usual steps build what it holds into the open element, with the
// namespaces in scope there. Its content must be well-formed on its own:
// every element it opens closes in it, and it closes none it did not open.
// Inclusions nest up to the depth entity expansion allows, a name already
// being included is a recursive reference, and each inclusion books its
// replacement text against the DTD's expansion allowance.

// Whether the DTD declares any internal entity holding markup (looked at
// once, when the first run with a reference needs to know).
bool has_markup_entities(dp_state* s) {
    if (!s->markup_entities) {
        bool any = false;
        const quorvel_hash_table* table = s->dtd->entities;
        for (size_t i = 0; table && !any && i < table->bucket_count; i++)
            for (const quorvel_hash_entry* h = table->buckets[i]; h && !any; h = h->next) {
                auto* e = static_cast<quorvel_dtd_entity*>(h->value);
                any = e && e->name[0] != '%' && dtd_entity_holds_markup(s->dtd, e);
            }
        s->markup_entities = any ? 2 : 1;
    }
    return s->markup_entities == 2;
}

}  // namespace

// A name references in content lately named: its declaration and whether
// that holds markup, found again without hashing the name.
struct quorvel_dp::reference_class {
    uint64_t word;  // the name's first 8 bytes, zero filled
    size_t length;
    quorvel_dtd_entity* entity;  // NULL for an empty slot
    bool markup;
};

namespace {

// The general entity s->dtd declares under name[0, n) (NULL when none),
// and whether it holds markup (dtd_entity_holds_markup).
quorvel_dtd_entity* declared_entity(dp_state* s, const char* name, size_t n, bool* markup) {
    *markup = false;
    quorvel_dtd* dtd = s->dtd;
    if (!s->reference_classes || s->reference_classes_dtd != dtd ||
        s->reference_classes_generation != dtd->entity_generation) {
        if (!s->reference_classes)
            s->reference_classes =
                static_cast<reference_class*>(quorvel_pool_alloc(s->pool, kQuickCacheSlots * sizeof(reference_class)));
        if (s->reference_classes)
            for (size_t i = 0; i < kQuickCacheSlots; i++) s->reference_classes[i] = reference_class{};
        s->reference_classes_dtd = dtd;
        s->reference_classes_generation = dtd->entity_generation;
    }
    const uint64_t word = name_word(name, n);
    // A name may stand in its slot or the one beside it: two names a text
    // references in turn whose slot is the same keep both.
    reference_class* slot = nullptr;
    if (s->reference_classes) {
        const size_t i = quick_slot(word, n);
        for (reference_class* c : {&s->reference_classes[i], &s->reference_classes[i ^ 1]}) {
            if (c->entity && c->word == word && c->length == n &&
                (n <= 8 || std::memcmp(c->entity->name + 8, name + 8, n - 8) == 0)) {
                *markup = c->markup;
                return c->entity;
            }
            if (!slot && !c->entity) slot = c;
        }
        // Both taken: the one beside gives way, the name's own slot being
        // as likely another name's own.
        if (!slot) slot = &s->reference_classes[i ^ 1];
    }
    dp_entity_lookups++;
    auto* e = static_cast<quorvel_dtd_entity*>(quorvel_hash_table_get(dtd->entities, name, n));
    if (e) {
        *markup = dtd_entity_holds_markup(dtd, e);
        if (slot) *slot = reference_class{word, n, e, *markup};
    }
    return e;
}

// The entity holding markup that the reference name[0, n) names, or NULL.
quorvel_dtd_entity* markup_entity(dp_state* s, const char* name, size_t n) {
    if (!n || name[0] == '#' || name[0] == '%' || quorvel_predefined_entity(name, n)) return nullptr;
    bool markup = false;
    quorvel_dtd_entity* e = declared_entity(s, name, n, &markup);
    return markup ? e : nullptr;
}

// The end of a reference to an entity holding markup at amp (its ';'), or NULL.
char* markup_reference(dp_state* s, char* amp, char* end, quorvel_dtd_entity** entity) {
    char* name = amp + 1;
    char* q = name;
    while (q < end && *q != ';' && *q && *q != '&' && *q != '<' && !dp_is_space(static_cast<unsigned char>(*q))) q++;
    if (q >= end || *q != ';') return nullptr;
    *entity = markup_entity(s, name, static_cast<size_t>(q - name));
    return *entity ? q : nullptr;
}

bool entity_refused(dp_state* s, char* at, const char* format, const char* name) {
    std::snprintf(s->message, sizeof s->message, format, name);
    DP_FAIL(s, at);
}

// Room for a working copy of n bytes of entity content and the padding the
// scanners read into, NULL when memory runs out. Copies follow each other
// in blocks of the pool: once a copy's content has been parsed nothing
// reads its padding (the byte after its text ends its last text), so the
// next copy starts there (give_back_copy), unless a copy taken while it
// was parsed (a nested entity's) lies beyond it. An inclusion then costs
// the pool its text, not the padding too.
constexpr size_t kCopyPadding = 64;
constexpr size_t kCopyBlock = 4096;
char* take_copy(dp_state* s, size_t n) {
    const size_t need = (n + kCopyPadding + 7) & ~size_t(7);
    if (static_cast<size_t>(s->copy_end - s->copy_next) >= need) {
        char* copy = s->copy_next;
        s->copy_next += need;
        return copy;
    }
    // Content too long to share a block has one of its own.
    const size_t block = need > kCopyBlock / 4 ? need : kCopyBlock;
    auto* taken = static_cast<char*>(quorvel_pool_alloc(s->pool, block));
    if (!taken) return nullptr;
    dp_entity_copy_bytes += block;
    if (block == need) return taken;
    s->copy_next = taken + need;
    s->copy_end = taken + block;
    return taken;
}

// The copy of n bytes at `copy` has been parsed: its padding is room for
// the next copy when it was the last one taken.
inline void give_back_copy(dp_state* s, char* copy, size_t n) {
    if (s->copy_next == copy + ((n + kCopyPadding + 7) & ~size_t(7))) s->copy_next = copy + ((n + 1 + 7) & ~size_t(7));
}

// Parses the content of entity e in place of its reference at `at` (its
// '&' in the text being read).
bool include_entity(dp_state* s, quorvel_dtd_entity* e, char* at) {
    const char* name = e->name;
    for (size_t i = 0; i < s->entity_level; i++)
        if (std::strcmp(s->entity_names[i], name) == 0)
            return entity_refused(s, at, "recursive reference to entity '%.64s'", name);
    if (s->entity_level >= sizeof s->entity_names / sizeof s->entity_names[0])
        return entity_refused(s, at, "entity '%.64s' nested more than 40 entities deep", name);
    size_t n = 0;
    const char* text = dtd_replacement_text(s->dtd, e, &n);
    if (!text) DP_FAIL_WHY(s, at, quorvel_dp_why::kMemory);
    // The copy's padding is booked too: a bomb of small entities costs
    // what it takes.
    if (!dtd_account_expansion(s->dtd, 0, n + 64)) {
        std::snprintf(s->message, sizeof s->message, "entity expansion exceeds the size limit");
        DP_FAIL(s, at);
    }
    // A working copy with the padding the scanners read into; the
    // replacement text itself holds the untouched bytes.
    char* copy = take_copy(s, n);
    if (!copy) DP_FAIL_WHY(s, at, quorvel_dp_why::kMemory);
    dp_reference_steps += n;
    std::memcpy(copy, text, n);
    std::memset(copy + n, 0, kCopyPadding);
    if (!in_arena(s, copy) || !in_arena(s, copy + n + kCopyPadding - 1)) s->far = 1;

    char* start = s->start;
    char* cur = s->cur;
    char* end = s->end;
    const char* retained = s->retained;
    int positions = s->positions;
    int record_positions = s->record_positions;
    int raw_in_source = s->raw_in_source;
    size_t floor = s->depth_floor;
    // Texts inside the entity add nothing to what the allowance is
    // measured against: only the document's own text does.
    size_t input = s->dtd->expansion_input;

    s->start = s->cur = copy;
    s->end = copy + n;
    s->retained = text;
    // Nothing inside has a place in the document's input.
    s->positions = s->record_positions = s->raw_in_source = 0;
    s->depth_floor = s->depth;
    s->entity_names[s->entity_level++] = name;
    s->merge_text = 1;
    // Strict mode's watch let the reference pass only once the full check
    // had found its replacement text sound: the content is not looked at again.
    strict_watch* watch = s->watch;
    s->watch = nullptr;

    bool ok = true;
    while (ok && s->cur < s->end) ok = general_step(s);
    s->watch = watch;
    if (ok && s->depth > s->depth_floor) {
        const dp_open& open = s->stack[s->depth - 1];
        int pm = static_cast<int>(open.prefix_length > 64 ? 64 : open.prefix_length);
        int m = static_cast<int>(open.name_length > 64 ? 64 : open.name_length);
        std::snprintf(s->message, sizeof s->message, "element <%.*s%s%.*s> is not closed", pm,
                      open.name - 1 - open.prefix_length, pm ? ":" : "", m, open.name);
        ok = false;
    }

    s->entity_level--;
    give_back_copy(s, copy, n);
    s->start = start;
    s->cur = cur;
    s->end = end;
    s->retained = retained;
    s->positions = positions;
    s->record_positions = record_positions;
    s->raw_in_source = raw_in_source;
    s->depth_floor = floor;
    s->dtd->expansion_input = input;
    if (ok) return true;
    // The cause found inside, placed at the reference; an inner entity's
    // failure names that entity already, and memory running out is no
    // fault of the text (the parse fails as out of memory).
    static constexpr char kHead[] = "in the replacement text of entity '";
    if (std::strncmp(s->message, kHead, sizeof kHead - 1) == 0) DP_FAIL(s, at);
    if (!s->message[0] && s->fail_why == quorvel_dp_why::kMemory) DP_FAIL(s, at);
    char cause[sizeof s->message];
    std::snprintf(cause, sizeof cause, "%s", s->message[0] ? s->message : s->fail_why ? s->fail_why : "malformed content");
    int head = std::snprintf(s->message, sizeof s->message, "in the replacement text of entity '%.64s': ", name);
    if (head > 0 && static_cast<size_t>(head) < sizeof s->message) {
        size_t room = sizeof s->message - static_cast<size_t>(head);
        size_t n = std::strlen(cause);
        if (n >= room) n = room - 1;
        std::memcpy(s->message + head, cause, n);
        s->message[static_cast<size_t>(head) + n] = '\0';
    }
    DP_FAIL(s, at);
}

// The references to entities holding markup that classing a run found, in
// the order they stand: a run with no more than kMax of them is not looked
// through again for them, nor their names looked up again.
struct markup_refs {
    static constexpr size_t kMax = 16;
    size_t count = 0;
    bool complete = false;  // every one of the run's is here
    char* amp[kMax];
    char* semicolon[kMax];
    quorvel_dtd_entity* entity[kMax];
};

// A text run [a, b) with references to entities holding markup: the text
// between them as usual, each entity's content parsed in its place.
// undeclared: whether the run holds a reference to an undeclared entity;
// without one, the pieces between the entities holding markup hold only
// references the DTD expands, and are not classed again. refs: those
// classing the run found, when it found them all.
bool text_with_markup(dp_state* s, char* a, char* b, bool undeclared, const markup_refs* refs) {
    dp_reference_steps += static_cast<size_t>(b - a);
    char* piece = a;
    char* q = a;
    auto text = [s, undeclared](char* from, char* to) {
        size_t len = static_cast<size_t>(to - from);
        bool has_amp = std::memchr(from, '&', len) != nullptr;
        bool has_cr = std::memchr(from, '\r', len) != nullptr;
        return make_text(s, from, to, has_amp, has_cr, position_of(s, from), true, !undeclared);
    };
    if (refs && refs->complete) {
        // Making the pieces and the entities' content writes only before
        // each reference's ';': the ones after it stand where they were found.
        for (size_t i = 0; i < refs->count; i++) {
            char* amp = refs->amp[i];
            if (amp > piece) DP_TRY(text(piece, amp));
            *amp = '\0';
            DP_TRY(include_entity(s, refs->entity[i], amp));
            piece = refs->semicolon[i] + 1;
        }
        if (piece < b) DP_TRY(text(piece, b));
        return true;
    }
    while (q < b) {
        auto* amp = static_cast<char*>(std::memchr(q, '&', static_cast<size_t>(b - q)));
        if (!amp) break;
        quorvel_dtd_entity* e = nullptr;
        char* semicolon = markup_reference(s, amp, b, &e);
        if (!semicolon) {
            q = amp + 1;
            continue;
        }
        if (amp > piece) DP_TRY(text(piece, amp));
        *amp = '\0';
        DP_TRY(include_entity(s, e, amp));
        piece = q = semicolon + 1;
    }
    if (piece < b) DP_TRY(text(piece, b));
    return true;
}

// Whether a reference to declared entity e stays a reference node: the
// library reads no external entity, so one is kept as what it is (written
// back as written, no characters of its own), as an undeclared one is.
inline bool kept_as_reference(const quorvel_dtd_entity* e) { return e->is_external || !e->value; }

// The end of the name of a reference to an entity neither predefined nor
// declared at amp (its ';'), or NULL; an external entity counts as not
// declared (kept_as_reference). A '&' that begins no such reference
// ("AT&T", "&#65;", "&lt;", a declared internal name) gives NULL.
char* undeclared_reference(dp_state* s, char* amp, char* end) {
    char* name = amp + 1;
    if (name >= end || !dp_is_name_start(static_cast<unsigned char>(*name))) return nullptr;
    char* q = name + 1;
    while (q < end && dp_is_name_char(static_cast<unsigned char>(*q))) q++;
    if (q >= end || *q != ';') return nullptr;
    size_t n = static_cast<size_t>(q - name);
    if (quorvel_predefined_entity(name, n)) return nullptr;
    bool markup;
    if (s->dtd)
        if (quorvel_dtd_entity* e = declared_entity(s, name, n, &markup); e && !kept_as_reference(e)) return nullptr;
    return q;
}

// What the references of the run [a, b) name, in one pass: an entity
// neither predefined nor declared, an entity holding markup. The latter go
// to *list while it has room; it is complete when the pass read the whole
// run (it stops once it has found both kinds).
constexpr unsigned kRefUndeclared = 1, kRefMarkup = 2;
unsigned classify_references(dp_state* s, char* a, char* b, markup_refs* list) {
    dp_reference_steps += static_cast<size_t>(b - a);
    const bool markup_possible = s->dtd && has_markup_entities(s);
    const unsigned all = markup_possible ? kRefUndeclared | kRefMarkup : kRefUndeclared;
    unsigned found = 0;
    bool listed = markup_possible;  // every reference holding markup met so far is in the list
    auto note = [&](char* amp, char* semicolon, quorvel_dtd_entity* entity) {
        found |= kRefMarkup;
        if (!listed) return;
        if (list->count == markup_refs::kMax) {
            listed = false;
            return;
        }
        list->amp[list->count] = amp;
        list->semicolon[list->count] = semicolon;
        list->entity[list->count++] = entity;
    };
    char* q = a;
    for (; q < b && found != all;) {
        auto* amp = static_cast<char*>(std::memchr(q, '&', static_cast<size_t>(b - q)));
        if (!amp) {
            q = b;
            break;
        }
        q = amp + 1;
        // A name followed by ';': one lookup tells both.
        char* name = amp + 1;
        if (name < b && dp_is_name_start(static_cast<unsigned char>(*name))) {
            char* e = name + 1;
            while (e < b && dp_is_name_char(static_cast<unsigned char>(*e))) e++;
            if (e < b && *e == ';') {
                size_t n = static_cast<size_t>(e - name);
                if (quorvel_predefined_entity(name, n)) continue;
                bool markup = false;
                quorvel_dtd_entity* entity = s->dtd ? declared_entity(s, name, n, &markup) : nullptr;
                if (!entity || kept_as_reference(entity))
                    found |= kRefUndeclared;
                else if (markup && markup_possible)
                    note(amp, e, entity);
                continue;
            }
        }
        // Anything else names no undeclared entity; the wider name an
        // entity holding markup may be referenced by is looked up as such
        // (while the list is kept, every one: the list needs them all).
        quorvel_dtd_entity* entity = nullptr;
        if (markup_possible && (listed || !(found & kRefMarkup)))
            if (char* semicolon = markup_reference(s, amp, b, &entity)) note(amp, semicolon, entity);
    }
    list->complete = listed && q >= b;
    return found;
}

// The text between two references of a split run [a, b): a text node
// unless it is empty.
[[gnu::always_inline]] inline bool piece_text(dp_state* s, char* a, char* b, bool with_dtd) {
    if (a >= b) return true;
    size_t len = static_cast<size_t>(b - a);
    bool has_amp = std::memchr(a, '&', len) != nullptr;
    bool has_cr = std::memchr(a, '\r', len) != nullptr;
    return make_text(s, a, b, has_amp, has_cr, position_of(s, a), with_dtd);
}

// A text run [a, b) split at the references find takes (find(amp): the ';'
// that ends the reference at amp, NULL for an '&' left in the text): each
// becomes a reference node whose position at(amp) gives, the text between
// them text nodes.
template <class Find, class At>
bool split_at_references(dp_state* s, char* a, char* b, bool with_dtd, Find find, At at) {
    dp_reference_steps += static_cast<size_t>(b - a);
    char* piece = a;
    char* q = a;
    while (q < b) {
        auto* amp = static_cast<char*>(std::memchr(q, '&', static_cast<size_t>(b - q)));
        if (!amp) break;
        char* semicolon = find(amp);
        if (!semicolon) {
            q = amp + 1;
            continue;
        }
        DP_TRY(piece_text(s, piece, amp, with_dtd));
        *amp = '\0';
        quorvel_comment* ref = quorvel_entity_ref_create(amp + 1, static_cast<size_t>(semicolon - amp - 1), s->pool);
        if (!ref) DP_FAIL_WHY(s, amp, quorvel_dp_why::kMemory);
        ref->head.source_pos = at(amp);
        DP_TRY(place_leaf(s, &ref->head));
        piece = q = semicolon + 1;
    }
    return piece_text(s, piece, b, with_dtd);
}

// A text run [a, b) holding references to undeclared entities: each stays
// a reference node (written back as it was written; no text of its own),
// the text between them as usual.
bool text_with_undeclared(dp_state* s, char* a, char* b) {
    return split_at_references(
        s, a, b, true, [s, b](char* amp) { return undeclared_reference(s, amp, b); },
        [s](char* amp) { return position_of(s, amp); });
}

// Whether the run [a, b) as written holds only white space, character
// references and references to internal entities, with a character
// reference among them or in an entity's replacement text: if it decodes to
// white space only, that is not the white space element content may hold.
bool space_by_reference(dp_state* s, const char* a, const char* b) {
    // First the form alone, which most runs fail at their first other
    // character; the entities are looked up only for a run that passes.
    bool char_ref = false, entity = false;
    for (const char* p = a; p < b;) {
        if (dp_is_space(static_cast<unsigned char>(*p))) {
            p++;
            continue;
        }
        if (*p != '&') return false;
        const char* semicolon = static_cast<const char*>(std::memchr(p, ';', static_cast<size_t>(b - p)));
        if (!semicolon || semicolon == p + 1) return false;
        if (p[1] == '#')
            char_ref = true;
        else
            entity = true;
        p = semicolon + 1;
    }
    if (char_ref || !entity) return char_ref;
    if (!s->dtd || !dtd_any_entity_holds_char_ref(s->dtd)) return false;
    for (const char* p = a; p < b;) {
        if (*p != '&') {
            p++;
            continue;
        }
        const char* semicolon = static_cast<const char*>(std::memchr(p, ';', static_cast<size_t>(b - p)));
        auto n = static_cast<size_t>(semicolon - p - 1);
        auto* e = static_cast<quorvel_dtd_entity*>(quorvel_hash_table_get(s->dtd->entities, p + 1, n));
        if (!e || e->is_external || !e->value) return false;
        // Text an entity holding markup gives is parsed, and marked, on its own.
        if (dtd_entity_holds_char_ref(s->dtd, e)) return !dtd_entity_holds_markup(s->dtd, e);
        p = semicolon + 1;
    }
    return false;
}

// A text node of content[0, len) (len fits 32 bits) for the run at a.
bool place_text_content(dp_state* s, char* a, const char* content, size_t len, uint32_t position) {
    quorvel_text* t = take_text(s);
    if (!t) DP_FAIL_WHY(s, a, quorvel_dp_why::kMemory);
    t->head.kind = QUORVEL_NODE_TEXT;
    t->head.flags = kTextCounted;
    t->head.source_pos = position;
    t->length = static_cast<uint32_t>(len);
    t->next_sibling = t->parent = t->owner = 0;
    if (!quorvel_text_link_set_inline(t, &t->content, content, s->doc)) DP_FAIL_WHY(s, a, quorvel_dp_why::kMemory);
    return place_text(s, t);
}

// A text node for [a, b) of the working copy. The byte at b is a '<' about
// to be overwritten with NUL, a '&' already overwritten, or the NUL at the
// end of the input, so every view ends in a NUL.
// classed: the run is known to hold neither a reference to an undeclared
// entity nor one to an entity holding markup.
bool make_text_run(dp_state* s, char* a, char* b, bool amp, bool cr, uint32_t position, bool with_dtd, bool classed) {
    const char* content = a;
    size_t len = static_cast<size_t>(b - a);
    if (amp) dp_reference_steps += len;
    // A reference to an undeclared entity is kept as what it is. Strict
    // reading has refused it already where that is not well-formed (no
    // DTD, or a subset that declares everything); where an external subset
    // may declare it, both modes keep the same reference node.
    // Where the DTD declares no entity holding markup, a run's references
    // name declared entities or are kept as written: the run is expanded
    // first and classed only when the expansion declined or kept a
    // reference as written (the run and the DTD's booking then go back to
    // how they were). Strict mode's look at the references and runs with a
    // CR take the classing first.
    // (An expansion that kept a reference leaves the run as it was.)
    if (amp && with_dtd && s->dtd && !cr && !s->strict_refs && a >= s->start && b <= s->end &&
        !has_markup_entities(s)) {
        const size_t input = s->dtd->expansion_input, work = s->dtd->expansion_work;
        size_t quick_length = 0;
        if (char* quick = quick_expand(s, a, len, true, a, len, true, &quick_length)) {
            if (!s->quick_kept) {
                if (quick_length > UINT32_MAX) DP_FAIL_WHY(s, b, quorvel_dp_why::kTooLarge);
                return place_text_content(s, a, quick, quick_length, position);
            }
            s->dtd->expansion_input = input;
            s->dtd->expansion_work = work;
        }
    }
    markup_refs listed;
    const unsigned refs = amp && with_dtd && !classed ? classify_references(s, a, b, &listed) : 0;
    if (refs & kRefUndeclared) [[unlikely]] {
        strict_settle(s, a, b);
        if (!s->dtd || !(refs & kRefMarkup)) return text_with_undeclared(s, a, b);
    }
    if (amp && with_dtd && s->dtd) {
        if (refs & kRefMarkup) [[unlikely]] {
            strict_settle(s, a, b);
            return text_with_markup(s, a, b, (refs & kRefUndeclared) != 0, &listed);
        }
        size_t quick_length = 0;
        // Back into the run when it fits, else into the pool. A run without
        // CR goes to quick_expand first: it declines any character reference
        // it does not decode, so a run it expands holds no malformed one and
        // needs no separate pass to look for them. (It also makes strict
        // mode's look at the references.)
        char* quick = cr ? nullptr : quick_expand(s, a, len, true, a, len, true, &quick_length);
        if (!quick) {
            strict_settle(s, a, b);
            if (char* bad = dp_first_bad_char_ref(a, b)) return dp_refuse_char_ref(s, bad);
            if (cr) {
                len = dp_normalise_lines(a, len);
                quick = quick_expand(s, a, len, true, a, len, true, &quick_length);
            }
        }
        quorvel_string_view view{a, len};
        if (quick) {
            content = quick;
            len = quick_length;
        } else if (char* decoded = quorvel_decode_entities_view_with_dtd(&view, s->dtd, s->pool)) {
            content = decoded;
            len = std::strlen(decoded);
        } else if (expansion_refused(s)) {
            DP_FAIL(s, a);
        }
    } else if (amp) {
        char* bad = nullptr;
        // Strict mode judges references with the well-formedness check of
        // the whole text; decoding keeps an undeclared one as written in
        // either mode, and never re-reads the run's other references. A
        // reference it refuses fails the parse, and the full check decides.
        size_t decoded;
        if (s->strict_refs) [[unlikely]] {
            s->strict_refs = false;
            decoded = decode_text<true>(s, a, len, false, cr, &bad);
        } else {
            decoded = decode_text<false>(s, a, len, false, cr, &bad);
        }
        if (decoded == kDecodeRefused) return dp_refuse_char_ref(s, bad);
        if (decoded == kDecodeFailed) {
            // Keep the run as written (line ends still normalised). A parse
            // with no untouched copy gives up for its caller to parse one.
            if (!s->retained) DP_FAIL(s, a);
            std::memcpy(a, s->retained + (a - s->start), len);
            if (cr) len = dp_normalise_lines(a, len);
        } else {
            len = decoded;
        }
    } else if (cr) {
        len = dp_normalise_lines(a, len);
    }
    if (len > UINT32_MAX) DP_FAIL_WHY(s, b, quorvel_dp_why::kTooLarge);
    return place_text_content(s, a, content, len, position);
}

// make_text for a run with references that may be white space only (its
// first byte is at or below '&'): the text node the run made, or
// joined, is marked when it is white space only and a character reference
// gave some of it. The run as written is read again from the untouched
// text the buffer being parsed was copied from, since decoding wrote over
// the copy; most runs are out before that, at their first character.
[[gnu::noinline, gnu::cold]] bool make_text_marked(dp_state* s, char* a, char* b, bool amp, bool cr, uint32_t position,
                                                   bool with_dtd, bool classed) {
    // With no untouched copy the run is read as written before decoding
    // writes over it (most runs answer at their first character).
    const bool raw_by_reference = !s->retained && space_by_reference(s, a, b);
    if (!make_text_run(s, a, b, amp, cr, position, with_dtd, classed)) return false;
    if (!s->depth) return true;
    const dp_open& top = s->stack[s->depth - 1];
    if (top.last_holder == top.element) return true;
    auto* node = static_cast<quorvel_node*>(const_cast<void*>(top.last_holder));
    if (node->kind != QUORVEL_NODE_TEXT) return true;
    auto* t = reinterpret_cast<quorvel_text*>(node);
    const char* content = quorvel_text_get_content(t);
    for (size_t i = 0; i < t->length; i++)
        if (!dp_is_space(static_cast<unsigned char>(content[i]))) return true;
    if (a < s->start || b > s->end) return true;
    bool by_reference = raw_by_reference;
    if (s->retained) {
        const char* raw = s->retained + (a - s->start);
        by_reference = space_by_reference(s, raw, raw + (b - a));
    }
    if (by_reference) t->head.flags |= kTextRefSpace;
    return true;
}

[[gnu::always_inline]] inline bool make_text(dp_state* s, char* a, char* b, bool amp, bool cr, uint32_t position,
                                             bool with_dtd, bool classed) {
    // White space and '&' are all at or below '&': one comparison lets
    // through every run that may be white space only, and few others.
    if (amp && static_cast<unsigned char>(*a) <= '&') [[unlikely]]
        return make_text_marked(s, a, b, amp, cr, position, with_dtd, classed);
    return make_text_run(s, a, b, amp, cr, position, with_dtd, classed);
}

// keep_refs: the run split at each named reference of 1 to 64 name bytes.
bool split_references(dp_state* s, char* run, char* stop) {
    auto find = [stop](char* amp) -> char* {
        char* name = amp + 1;
        char* n = name;
        while (n < stop && n - name <= 64 && dp_is_name_char(static_cast<unsigned char>(*n))) n++;
        if (n == name || n - name > 64 || n >= stop || *n != ';') return nullptr;
        return n;
    };
    return split_at_references(s, run, stop, false, find, [s, run](char*) { return position_of(s, run); });
}

// A text run inside an element, from s->cur; leaves the cursor at the '<'
// or the end that ends it.
bool text_run(dp_state* s) {
    char* run = s->cur;
    char* end = s->end;
    unsigned seen = 0;
    char* p = s->watch ? const_cast<char*>(dp_scan_text<dp_reach::padded, false, true>(run, end, &seen))
                       : scan_text(run, end, &seen);
    if (s->watch && !strict_text(s, run, p, seen)) strict_give_up(s);
    if (s->recover) {
        // A '<' inside the run that begins no markup stays in the text.
        while (p + 1 < end) {
            unsigned char next = static_cast<unsigned char>(p[1]);
            if (dp_is_name_start(next) || next == '!' || next == '/' || next == '?') break;
            dp_emit(s, 9, "Unescaped < not allowed in a text node");
            p = scan_text(p + 1, end, &seen);
        }
    }
    s->cur = p;
    if (!(seen & 3)) {
        // Plain text: a view, the common case.
        size_t len = static_cast<size_t>(p - run);
        quorvel_text* t = take_text(s);
        if (!t || len > UINT32_MAX) DP_FAIL_WHY(s, t ? p : run, quorvel_dp_why::kTooLarge);
        t->head = quorvel_node{QUORVEL_NODE_TEXT, kTextCounted, position_of(s, run)};
        t->length = static_cast<uint32_t>(len);
        t->next_sibling = t->parent = t->owner = 0;
        if (!quorvel_text_link_set_inline(t, &t->content, run, s->doc)) DP_FAIL_WHY(s, run, quorvel_dp_why::kMemory);
        return place_text(s, t);
    }
    if (s->keep_refs && (seen & 1)) return split_references(s, run, p);
    return make_text(s, run, p, seen & 1, seen & 2, position_of(s, run), true);
}

// ---- Markup ------------------------------------------------------------------------------
// Comments, CDATA sections, processing instructions and declarations are
// read in document_markup.cpp; the dispatch stays here, beside the loop.

bool watched_markup(dp_state* s, char* lt);

// At a '<' of markup; overwrites it with NUL (ending any text view before
// it) and dispatches on the next byte. watched: strict mode's look at a
// comment, CDATA, PI or declaration has been taken.
inline bool markup(dp_state* s, char* lt, bool watched = false) {
    if (lt + 1 >= s->end) DP_FAIL_WHY(s, lt, quorvel_dp_why::kLtAtEnd);
    unsigned char next = static_cast<unsigned char>(lt[1]);
    if (!watched && s->watch && (next == '!' || next == '?')) [[unlikely]]
        return watched_markup(s, lt);
    *lt = '\0';
    if (dp_is_name_start(next)) return dp_start_tag(s, lt);
    switch (next) {
        case '/': return dp_end_tag(s, lt);  // '/' an end tag
        case '!':                          // '!' a comment, CDATA or a declaration
            if (lt[2] == '-' && lt[3] == '-') return dp_comment(s, lt);
            if (std::memcmp(lt + 2, "[CDATA[", 7) == 0) return dp_cdata(s, lt);
            return dp_declaration(s, lt);
        case '?': return dp_processing_instruction(s, lt);  // '?' a PI or the XML declaration
        default: DP_FAIL_WHY(s, lt, quorvel_dp_why::kLtInText);
    }
}

// Strict mode: the markup is looked at before it is read, and the reader
// must end where the look did (else the two took it differently).
__attribute__((noinline)) bool watched_markup(dp_state* s, char* lt) {
    const char* after = strict_markup(s, lt);
    if (!after) strict_give_up(s);
    bool ok = markup(s, lt, true);
    if (ok && s->watch && s->cur != after) strict_give_up(s);
    return ok;
}

// fast_run's one call into the general steps (one call site keeps its
// registers): at a start tag whose name it read up to s->name_stop, or at
// any other markup.
__attribute__((noinline)) bool hot_handover(dp_state* s, char* lt) {
    if (char* stop = s->name_stop) {
        s->name_stop = nullptr;
        *lt = '\0';
        char* name_end = s->name_end;
        s->name_end = nullptr;
        return dp_start_tag_from(s, lt, stop, s->name_stop_hash, name_end, s->name_last_colon);
    }
    return markup(s, lt);
}

// ---- Start tags with a few plain attributes --------------------------------------------------

constexpr size_t kHotAttributes = 4;
// "xmlns" as the first five bytes of a little-endian word.
constexpr uint64_t kXmlnsWord =
    uint64_t('x') | uint64_t('m') << 8 | uint64_t('l') << 16 | uint64_t('n') << 24 | uint64_t('s') << 32;

// A start tag's attributes as the hot loop takes them: no namespace
// declarations ("xmlns", "xmlns:p"; reading them here costs about what the
// general step spends), at most one prefix the prefix cache lacks, "=" and
// the quote with no space around them, values without '&', TAB, LF, CR or
// any other byte the scan flags, no name repeated. Nothing is written while
// reading.
struct hot_attributes {
    char* name[kHotAttributes];
    char* value[kHotAttributes];
    const char* prefix[kHotAttributes];  // the cached pool copy of the prefix, NULL without one
    uint32_t name_length[kHotAttributes];
    uint32_t value_length[kHotAttributes];
    size_t count;
    size_t prefixed;  // attributes with a prefix: each takes a namespace record
    // The one attribute whose prefix the cache lacks (its prefix entry is
    // NULL), kHotAttributes for none: the builder copies the prefix and
    // takes the slot, as the general step would.
    size_t uncached;
    uint32_t prefix_length[kHotAttributes];  // strict mode only: of each name's prefix, 0 for none
    // Strict mode only: prefixes are left to look up, any but a lone
    // "xml" (always bound, and to a namespace no other prefix may take);
    // two prefixed names are also compared.
    bool lookups;
    char* after;      // past the '>' or "/>"
    bool empty;
    // The tag was turned down for a reason that says nothing of the tags
    // to come (a declaration, a second prefix seen first, no room in the
    // current chunks): the tag spends no credit.
    bool cheap;
};

// Reads the attributes from p (the byte after the element name, a space);
// false for anything else, which the general step then reads from the start.
// Prefixes: prefixed names are taken (documents that declared namespaces);
// without, a colon turns the tag down at once.
template <bool Prefixes, bool Strict>
inline bool read_hot_attributes(const dp_state* s, char* p, char* end, bool check, hot_attributes* h) {
    size_t n = 0;
    size_t prefixed = 0;
    size_t xml_prefixed = 0;  // Strict only
    size_t uncached = kHotAttributes;
    size_t copy_bytes = 0;  // the uncached prefix and its NUL
    h->cheap = false;
    // One bit per class of name (length, first and last byte): names are
    // compared only within a class.
    uint64_t filter[4] = {0, 0, 0, 0};
    for (;;) {
        char* const before = p;  // Strict: white space before a name moves p
        p = dp_skip_space(p);
        unsigned char c = static_cast<unsigned char>(*p);
        if (!dp_is_name_start(c)) break;
        if (n == kHotAttributes) return false;
        char* an = p;
        uint64_t word;
        std::memcpy(&word, an, 8);  // the padding covers it
        char* colon = nullptr;  // the last one
        for (;;) {
            unsigned kind;
            while ((kind = kNameKinds.kind[static_cast<unsigned char>(*p)]) == 1) p++;
            if (kind == 0) break;
            if (!Prefixes || (Strict && colon)) return false;  // Strict: one colon at most
            colon = p++;
        }
        size_t alen = static_cast<size_t>(p - an);
        if (*p != '=' || (p[1] != '"' && p[1] != '\'')) return false;
        if constexpr (Strict) {
            // Strict mode: white space before the name, and a qualified
            // name (one beyond ASCII classed character by character); any
            // other name is the general step's to look at.
            if (an == before ||
                (strict_ascii(an, alen, word) ? colon && !strict_local_start(colon[1])
                                              : !strict_wide_at(s->watch, an, alen)))
                return false;
        }
        const char* prefix = nullptr;
        // Exactly "xmlns", or "xmlns:" and a prefix, declares a namespace.
        if ((word & kByteMasks[5]) == kXmlnsWord && (alen == 5 || an[5] == ':')) {
            h->cheap = true;
            return false;
        }
        if (Prefixes && colon) {
            // An empty prefix or local part is the general step's to refuse.
            if (an[0] == ':' || colon + 1 == p) return false;
            size_t length = static_cast<size_t>(colon - an);
            uint64_t key = word & byte_mask(length);
            const prefix_slot& slot = s->prefixes[(key * 0x9E3779B97F4A7C15ull) >> (64 - kPrefixSlotBits)];
            if (slot.word == key && slot.length == length && (length <= 8 || std::memcmp(slot.text, an, length) == 0)) {
                prefix = slot.text;
            } else if (uncached == kHotAttributes && length < kSmallMax) {
                // Copied by the builder. A second miss in the tag could be
                // the same prefix, which the general step copies once.
                uncached = n;
                copy_bytes = (length + 8) & ~size_t(7);
            } else {
                h->cheap = true;
                return false;
            }
            prefixed++;
            // "xml:" as the first 4 bytes: the prefix "xml" (one colon).
            if constexpr (Strict) xml_prefixed += (word & kByteMasks[4]) == (kStrictXmlWord | uint64_t(':') << 24);
        }
        char* v = p + 2;
        unsigned seen = 0;
        // Strict: a value holding a byte strict mode looks at goes the general way.
        char* close = const_cast<char*>(dp_scan_value<dp_reach::padded, false, Strict>(v, end, p[1], &seen));
        if (close >= end || seen) return false;
        if (check) {
            unsigned key = static_cast<unsigned>(alen * 131 + static_cast<unsigned char>(an[0]) * 31 +
                                                 static_cast<unsigned char>(an[alen - 1])) & 255u;
            uint64_t bit = uint64_t(1) << (key & 63);
            if (filter[key >> 6] & bit)
                for (size_t i = 0; i < n; i++)
                    if (h->name_length[i] == alen && std::memcmp(h->name[i], an, alen) == 0) return false;
            filter[key >> 6] |= bit;
        }
        h->name[n] = an;
        h->name_length[n] = static_cast<uint32_t>(alen);
        h->value[n] = v;
        h->value_length[n] = static_cast<uint32_t>(close - v);
        h->prefix[n] = prefix;
        if constexpr (Strict) h->prefix_length[n] = colon ? static_cast<uint32_t>(colon - an) : 0u;
        n++;
        p = close + 1;
    }
    if (*p == '>') {
        h->empty = false;
        h->after = p + 1;
    } else if (*p == '/' && p[1] == '>') {
        h->empty = true;
        h->after = p + 2;
    } else {
        return false;
    }
    // Namespace records and a prefix copy come from the current small
    // chunk only, with room left before them for the extension record of
    // a prefixed element, which the same chunk gives: a new chunk is the
    // general step's to take.
    if (Prefixes && prefixed &&
        sizeof(quorvel_element_ext) + prefixed * sizeof(quorvel_attr_ns) + copy_bytes >
            static_cast<size_t>(s->small_end - s->small_next)) {
        h->cheap = true;
        return false;
    }
    h->count = n;
    h->prefixed = prefixed;
    if constexpr (Strict) h->lookups = prefixed > 1 || prefixed != xml_prefixed;
    h->uncached = uncached;
    return n != 0;
}

// Strict mode's look at the prefixes of a start tag the hot loop takes,
// before anything of it is written (the names were looked at as they were
// read): the element's prefix, name[0, prefix_length) when prefix_length is
// not 0, and those of the prefixed attributes of h (NULL: none) bound and
// not "xmlns", and no two of those attributes with the same namespace and
// local part. depth: the open elements'.
__attribute__((noinline)) bool watch_hot_prefixes(dp_state* s, size_t depth, const char* name, size_t prefix_length,
                                                  const hot_attributes* h) {
    strict_enter(s, depth);
    if (prefix_length && !strict_element_prefix(s, name, name + prefix_length)) return false;
    if (!h || !h->prefixed) return true;
    return strict_prefixed_names(s, h->name, h->prefix_length, h->name_length, h->count);
}

// ---- Main loop -------------------------------------------------------------------------------

// One step of the general loop: top-level content, a text run or one
// markup construct from s->cur.
bool general_step(dp_state* s) {
    char* end = s->end;
    char* p = s->cur;
    if (s->depth == 0) {
        char* q = skip_space(p);
        if (q < end && *q != '<') {
            unsigned seen = 0;
            DP_FAIL_WHY(s, scan_text(q, end, &seen), quorvel_dp_why::kTextOutsideRoot);
        }
        // White space outside the root element makes no node: the
        // document's children are its elements, comments and PIs.
        p = q;
    } else if (*p != '<') {
        char* q = p;
        if (s->drop_ws && dp_is_space(static_cast<unsigned char>(*p))) q = skip_space(p);
        if (q < end && *q == '<') {
            p = q;  // whitespace dropped
        } else if (q >= end) {
            p = end;
        } else {
            DP_TRY(text_run(s));
            p = s->cur;
        }
    }
    s->cur = p;
    if (p >= end) return true;
    return markup(s, p);
}

// The hot loop, for the content of elements: with the cursor, depth and
// area pointers in locals it builds the commonest constructs itself (start
// tags with a few plain attributes and no declaration, prefixed or not, end
// tags that name the open element as written, text runs without '&' or CR), each exactly as the general steps
// would, and hands everything else (and any case where a bound or a slot
// runs out) to those steps with the state written back, reading it again
// after. Record: elements get position records. Runs only with positions
// on, and never in recover or drop-whitespace mode. Returns at depth 0 or
// the end of the input; false when the parse failed.
template <bool Record, bool Near, bool Strict>
bool fast_run(dp_state* s) {
    // Few values live across the loop, so that they stay in registers: the
    // open-element stack as a pointer to its top, and one budget for the
    // element and position-record slots still free.
    char* p;
    char* const end = s->end;
    char* const start = s->start;
    dp_open* base;
    dp_open* top;
    dp_open* last_slot;  // the highest top a push may start from
    // An empty element is no push, but it lies one level down all the same:
    // it may stand only where a push could (the nesting limit counts it).
    const ptrdiff_t empty_limit = static_cast<ptrdiff_t>(s->max_depth) - 1;
    quorvel_element* elem_next;
    size_t budget;
    quorvel_text* text_next;
    quorvel_text* text_end;  // texts move on to pool chunks once their area is full
    quorvel_document* const d = s->doc;
    // The span of the element at elem_next (Record: every area slot has one).
    quorvel_elem_span* pos_next = nullptr;
    auto write_back = [&] {
        s->cur = p;
        s->depth = static_cast<size_t>(top + 1 - base);
        s->elem_next = elem_next;
        s->text_next = text_next;
    };
    auto read_again = [&] {
        p = s->cur;
        base = s->stack;
        top = base + s->depth - 1;
        size_t push_limit = s->stack_capacity < s->max_depth ? s->stack_capacity : s->max_depth;
        last_slot = base + push_limit - 2;
        elem_next = s->elem_next;
        text_next = s->text_next;
        text_end = s->text_end;
        budget = static_cast<size_t>(s->elem_end - elem_next);
        if (Record) pos_next = d->pos_spans + (elem_next - s->elem_area);
    };
    // Near: every record this loop links lies in the arena, under 2 GiB.
    auto put = [&](const void* holder, int32_t* field, const void* target) {
        return quorvel_build_link<Near>(d, holder, field, target);
    };
    auto append = [&](quorvel_node* child, int32_t* parent_field, int32_t* sibling_field) {
        return quorvel_build_append<Near>(d, top, child, parent_field, sibling_field);
    };
    read_again();
    // A tag whose values the DTD's types normalise goes to the general
    // step, which normalises them.
    const bool raw_in_source = s->raw_in_source && !dp_has_tokenized_attributes(s);
    const bool check_duplicates = !(s->flags & 0x08);
    // Where most tags have more or less plain attributes than the hot path
    // takes, reading them twice costs more than it saves: each miss spends
    // a credit, each hit earns one, and without credit only one tag in 256
    // is tried.
    unsigned hot_credit = 16;
    unsigned hot_probe = 0;
    // A tag turned down cheaply (a declaration, a prefix not yet cached)
    // spends nothing.
    auto hot_taken = [&](bool taken, const hot_attributes& h) {
        if (taken)
            hot_credit += hot_credit < 64;
        else if (!h.cheap)
            hot_credit -= hot_credit > 0;
        return taken;
    };
    // at: the byte after the element name. A tag whose first attribute is
    // a declaration is left to the general step at once: reading its
    // declarations here costs about what the general step spends.
    auto hot_ready = [&](const char* at) {
        uint64_t word;
        std::memcpy(&word, at + 1, 8);  // inside the padding
        if ((word & kByteMasks[5]) == kXmlnsWord && (at[6] == '=' || at[6] == ':')) return false;
        return raw_in_source && budget && (hot_credit || (++hot_probe & 255) == 0) &&
               static_cast<size_t>(s->attr_end - s->attr_next) >= kHotAttributes;
    };
    // An element record in five stores: kind and flags; source position,
    // element flags and the name hash; attribute count, name length, zero
    // child count and extension; then the links, zeroed. p is the tag's '<'.
    auto element_record = [&](quorvel_element* e, uint32_t hash, uint64_t elem_flags, size_t attrs,
                              size_t len) __attribute__((always_inline)) {
        constexpr uint64_t kind_flags = uint64_t(QUORVEL_NODE_ELEMENT) | uint64_t(kNodeFrozen) << 32;
        uint64_t pos_hash = static_cast<uint64_t>(p - start + 1) | elem_flags << 32 | uint64_t(hash & 0xFFFFu) << 48;
        uint64_t length_word = uint64_t(attrs) | uint64_t(len < 255 ? len : 255) << 8;
        std::memcpy(reinterpret_cast<char*>(e), &kind_flags, 8);
        std::memcpy(reinterpret_cast<char*>(e) + 8, &pos_hash, 8);
        std::memcpy(reinterpret_cast<char*>(e) + 16, &length_word, 8);
        std::memset(reinterpret_cast<char*>(e) + 24, 0, 20);
    };
    // After a start tag's records are linked: its span (the end offset is
    // filled in by the end tag, through the pointer returned), the parent's
    // child count, and the loop goes on at after.
    auto element_placed = [&](char* after) __attribute__((always_inline)) {
        uint32_t* pos_end = &s->pos_sink;
        if (Record) {
            uint32_t o = static_cast<uint32_t>(after - start);
            pos_end = &pos_next->end;
            *pos_next++ = quorvel_elem_span{o, o};
        }
        if (top->element->child_count < kChildCountCap) top->element->child_count++;
        p = after;
        return pos_end;
    };
    // A start tag with the attributes h read, its name [name, name_end)
    // with its last colon (NULL for none; the caller checked the room for
    // an extension record then) and the hash of the bytes after that
    // colon. The same records as the general step: attributes from the
    // area, linked in order, namespace records and the element's extension from the current chunks, the tag read again from
    // the input when its raw attributes are asked for. False when the
    // parse failed. Inline: a call would take the loop's locals out of
    // registers.
    auto hot_tag = [&](char* name, char* name_end, char* colon, uint32_t hash,
                       hot_attributes& h) __attribute__((always_inline)) {
        uint64_t word;
        std::memcpy(&word, name, 8);  // before the NULs below go in
        quorvel_element* e = elem_next++;
        budget--;
        char* local = colon ? colon + 1 : name;
        size_t len = static_cast<size_t>(name_end - local);
        size_t kept = h.count;
        element_record(e, hash, kElemRawInSource, kept, len);
        *p = '\0';
        *name_end = '\0';
        char* after = h.after;
        quorvel_attribute* a = s->attr_next;
        s->attr_next = a + kept;
        bool ok = put(e, &e->name, local) && put(e, &e->first_attr, a);
        if (colon) {
            auto* ext = reinterpret_cast<quorvel_element_ext*>(s->small_next);
            s->small_next += sizeof(quorvel_element_ext);
            std::memset(static_cast<void*>(ext), 0, sizeof *ext);
            *colon = '\0';
            ok = ok && put(ext, &ext->prefix, name) && put(e, &e->ext, ext);
        }
        for (size_t i = 0; i < kept; i++) {
            h.name[i][h.name_length[i]] = '\0';
            h.value[i][h.value_length[i]] = '\0';
            quorvel_attribute* at = &a[i];
            at->name = h.name[i];
            at->name_length = h.name_length[i];
            at->value = h.value[i];
            at->value_length = h.value_length[i];
            at->ns = 0;
            at->next = 0;
            at->hash = 0;
            if (h.prefixed && (h.prefix[i] || i == h.uncached)) {
                if (i == h.uncached) [[unlikely]] {
                    // As attribute_prefix does on a miss: a pool copy that
                    // takes the slot. The reader checked the room.
                    const char* last = static_cast<const char*>(memrchr(h.name[i], ':', h.name_length[i]));
                    size_t length = static_cast<size_t>(last - h.name[i]);
                    char* copy = s->small_next;
                    s->small_next += (length + 8) & ~size_t(7);
                    std::memcpy(copy, h.name[i], length);
                    copy[length] = '\0';
                    uint64_t key;
                    std::memcpy(&key, h.name[i], 8);
                    key &= byte_mask(length);
                    s->prefixes[(key * 0x9E3779B97F4A7C15ull) >> (64 - kPrefixSlotBits)] = prefix_slot{key, length, copy};
                    h.prefix[i] = copy;
                }
                auto* ns = reinterpret_cast<quorvel_attr_ns*>(s->small_next);
                s->small_next += sizeof(quorvel_attr_ns);
                ok = ok && put(ns, &ns->prefix, h.prefix[i]) && put(ns, &ns->owner, e) && put(at, &at->ns, ns);
            }
            if (i) ok = ok && quorvel_link16_set_inline(at - 1, &at[-1].next, at, d);
        }
        if (!ok || !append(&e->head, &e->parent, &e->next_sibling)) {
            write_back();
            s->fail_at = after;
            s->fail_why = quorvel_dp_why::kMemory;
            return false;
        }
        uint32_t* pos_end = element_placed(after);
        if (!h.empty) {
            // "prefix:local>" as one word when it fits, its two halves
            // stored apart: a pair spilled as two words and read back as
            // one would stall the push on the failed forwarding.
            size_t full = static_cast<size_t>(name_end - name);
            uint64_t mask = close_word_mask(full);
            uint64_t written = close_word_bits(word, full);
            dp_open* o = ++top;
            o->element = e;
            o->last_holder = e;
            o->last_link = &e->first_child;
            o->name = local;
            o->pos_end = pos_end;
            o->name_length = len;
            o->prefix_length = colon ? static_cast<uint32_t>(colon - name) : 0u;
            o->written = written;
            o->written_mask = mask;
        }
        return true;
    };
    // The working copy ends in NUL padding: at the end *p is no '<', and
    // p[1] is always readable.
    while (top >= base) {
        if (*p != '<') {
            if (p >= end) break;
            unsigned seen = 0;
            char* q = const_cast<char*>(dp_scan_text<dp_reach::padded, false, Strict>(p, end, &seen));
            if constexpr (Strict) {
                if (!strict_text(s, p, q, seen)) {
                    // The general steps go on from the run, unwatched.
                    write_back();
                    strict_give_up(s);
                    return true;
                }
            }
            size_t len = static_cast<size_t>(q - p);  // below 2 GiB: positions are on
            if (!(seen & 3) && text_next < text_end) [[likely]] {
                // A plain run: a view.
                quorvel_text* t = text_next++;
                t->head = quorvel_node{QUORVEL_NODE_TEXT, kTextCounted, static_cast<uint32_t>(p - start + 1)};
                t->length = static_cast<uint32_t>(len);
                t->next_sibling = t->parent = t->owner = 0;
                if (!(Near ? put(t, &t->content, p) : quorvel_text_link_set_inline(t, &t->content, p, d)) ||
                    !append(&t->head, &t->parent, &t->next_sibling)) {
                    write_back();
                    s->fail_at = p;
                    s->fail_why = quorvel_dp_why::kMemory;
                    return false;
                }
                p = q;
                continue;
            }
            write_back();
            bool ok;
            if (seen & 3) {
                // As text_run goes on once it has scanned the run.
                s->cur = q;
                ok = s->keep_refs && (seen & 1) ? split_references(s, p, q)
                                                : make_text(s, p, q, seen & 1, seen & 2, position_of(s, p), true);
            } else {
                ok = text_run(s);
            }
            if (!ok) return false;
            read_again();
            if ((Near && s->far) || (Strict && !s->watch)) break;
            continue;
        }
        unsigned char next = static_cast<unsigned char>(p[1]);
        if (next == '/') {
            // An end tag naming the open element exactly as written.
            char* q = p + 2;
            uint64_t word;
            std::memcpy(&word, q, 8);  // inside the padding: q is at most the end
            size_t taken = 0;  // bytes of the name and its '>' when the tag matches
            if (uint64_t mask = top->written_mask) {
                // A '>' is never in the padding: the word keeps the tag inside the input.
                if ((word & mask) == top->written) taken = static_cast<size_t>(64 - __builtin_clzll(mask)) >> 3;
            } else {
                size_t prefix = top->prefix_length;
                size_t full = prefix ? prefix + 1 + top->name_length : top->name_length;
                if (prefix != kNoFastClose && full < static_cast<size_t>(end - q) && q[full] == '>' &&
                    names_equal(q + (prefix ? prefix + 1 : 0), top->name, top->name_length) &&
                    (!prefix || (q[prefix] == ':' && names_equal(q, top->name - 1 - prefix, prefix))))
                    taken = full + 1;
            }
            if (taken) {
                *p = '\0';
                q += taken;
                *top->pos_end = static_cast<uint32_t>(q - start);
                top--;
                p = q;
                continue;
            }
        } else if (dp_is_name_start(next)) {
            // A start tag with a few plain attributes or none, prefixed or
            // not; others take the general step, which keeps this loop's
            // registers for the common case.
            char* name = p + 1;
            char* q = name;
            uint32_t hash = 0x811C;
            unsigned char c;
            unsigned high = 0;  // Strict: the name's bytes or-ed, a byte from 0x80 is no ASCII name
            while (dp_is_name_char(c = static_cast<unsigned char>(*q))) {
                if (c == ':') break;
                hash = (hash ^ c) * 403u;
                if constexpr (Strict) high |= c;
                q++;
            }
            if constexpr (Strict) {
                if ((high & 0x80) && !strict_wide(s->watch, name, static_cast<size_t>(q - name))) {
                    write_back();
                    strict_give_up(s);
                    return true;
                }
            }
            bool empty = c == '/';
            bool plain = c == '>' || (empty && q[1] == '>');
            hot_attributes h;
            if ((c == ' ' || c == '\n') && hot_ready(q) &&
                hot_taken(s->namespaces_in_use ? read_hot_attributes<true, Strict>(s, q, end, check_duplicates, &h)
                                               : read_hot_attributes<false, Strict>(s, q, end, check_duplicates, &h),
                          h) && (h.empty ? top - base < empty_limit : top <= last_slot)) {
                if constexpr (Strict) {
                    // The names were looked at as they were read: only
                    // prefixes are left.
                    if (h.lookups && !watch_hot_prefixes(s, static_cast<size_t>(top + 1 - base), name, 0, &h)) {
                        write_back();
                        strict_give_up(s);
                        return true;
                    }
                }
                if (!hot_tag(name, q, nullptr, hash, h)) return false;
                continue;
            }
            if (plain && budget && (empty ? top - base < empty_limit : top <= last_slot)) {
                uint64_t written;
                std::memcpy(&written, name, 8);  // before the NULs below go in: no stalled load
                quorvel_element* e = elem_next++;
                budget--;
                size_t len = static_cast<size_t>(q - name);
                element_record(e, hash, 0, 0, len);
                *p = '\0';
                char* after = q + (empty ? 2 : 1);
                *q = '\0';
                if (!put(e, &e->name, name) || !append(&e->head, &e->parent, &e->next_sibling)) {
                    write_back();
                    s->fail_at = after;
                    s->fail_why = quorvel_dp_why::kMemory;
                    return false;
                }
                uint32_t* pos_end = element_placed(after);
                if (!empty) {
                    // The tag's own bytes hold the name and its '>' as the end tag writes them.
                    uint64_t mask = len < 8 ? kByteMasks[len + 1] : 0;
                    *++top = dp_open{{e, e, &e->first_child}, name, pos_end, len, 0, written & mask, mask};
                }
                continue;
            }
            if (c == ':' && q > name && budget &&
                static_cast<size_t>(s->small_end - s->small_next) >= sizeof(quorvel_element_ext)) {
                // A prefixed name without attributes, its prefix bound
                // above (namespace-heavy documents are full of them): the
                // element keeps its prefix in an extension record from the
                // current chunk, as the general step does. The hash starts
                // again after each colon, so that it covers the local name.
                char* colon = q;
                char* r = q + 1;
                uint32_t local_hash = 0x811C;
                while (dp_is_name_char(c = static_cast<unsigned char>(*r))) {
                    if (c == ':') {
                        colon = r;
                        local_hash = 0x811C;
                    } else {
                        local_hash = (local_hash ^ c) * 403u;
                    }
                    if constexpr (Strict) high |= c;
                    r++;
                }
                if constexpr (Strict) {
                    // Strict mode: one colon, a local part that begins a
                    // name (beyond ASCII: every character classed).
                    if (colon != q ||
                        ((high & 0x80) ? !strict_wide(s->watch, name, static_cast<size_t>(r - name)) : !strict_local_start(q[1]))) {
                        write_back();
                        strict_give_up(s);
                        return true;
                    }
                }
                empty = c == '/';
                if (colon + 1 < r && (c == '>' || (empty && r[1] == '>')) && (empty ? top - base < empty_limit : top <= last_slot)) {
                    if constexpr (Strict) {
                        // A prefix bound for the parent, as written there, is bound here.
                        size_t n = static_cast<size_t>(q - name);
                        if (!(top->prefix_length == n && strict_same_prefix(name, top->name - 1 - n, n)) &&
                            (strict_enter(s, static_cast<size_t>(top + 1 - base)),
                             !strict_prefix_bound(s->watch, name, n))) {
                            write_back();
                            strict_give_up(s);
                            return true;
                        }
                    }
                    uint64_t written;
                    std::memcpy(&written, name, 8);  // before the NULs below go in: no stalled load
                    quorvel_element* e = elem_next++;
                    budget--;
                    char* local = colon + 1;
                    size_t len = static_cast<size_t>(r - local);
                    size_t full = static_cast<size_t>(r - name);
                    element_record(e, local_hash, 0, 0, len);
                    auto* ext = reinterpret_cast<quorvel_element_ext*>(s->small_next);
                    s->small_next += sizeof(quorvel_element_ext);
                    std::memset(static_cast<void*>(ext), 0, sizeof *ext);
                    *p = '\0';
                    *colon = '\0';
                    char* after = r + (empty ? 2 : 1);
                    *r = '\0';
                    if (!put(e, &e->name, local) || !put(ext, &ext->prefix, name) || !put(e, &e->ext, ext) ||
                        !append(&e->head, &e->parent, &e->next_sibling)) {
                        write_back();
                        s->fail_at = after;
                        s->fail_why = quorvel_dp_why::kMemory;
                        return false;
                    }
                    uint32_t* pos_end = element_placed(after);
                    if (!empty) {
                        // As for unprefixed names: "prefix:local>" as one word when it fits.
                        uint64_t mask = full < 8 ? kByteMasks[full + 1] : 0;
                        *++top = dp_open{{e, e, &e->first_child}, local, pos_end, len,
                                         static_cast<uint32_t>(colon - name), written & mask, mask};
                    }
                    continue;
                }
                hot_attributes h;
                if ((c == ' ' || c == '\n') && colon + 1 < r && hot_ready(r) &&
                    hot_taken(read_hot_attributes<true, Strict>(s, r, end, check_duplicates, &h), h) &&
                    (h.empty ? top - base < empty_limit : top <= last_slot)) {
                    if constexpr (Strict) {
                        size_t n = static_cast<size_t>(q - name);
                        if (top->prefix_length == n && strict_same_prefix(name, top->name - 1 - n, n)) n = 0;  // as above
                        if ((n || h.lookups) &&
                            !watch_hot_prefixes(s, static_cast<size_t>(top + 1 - base), name, n, &h)) {
                            write_back();
                            strict_give_up(s);
                            return true;
                        }
                    }
                    if (!hot_tag(name, r, colon, local_hash, h)) return false;
                    continue;
                }
                // Attributes: start_tag_from goes on past the name read here.
                s->name_stop = q;
                s->name_stop_hash = local_hash;
                s->name_end = r;
                s->name_last_colon = colon;
                write_back();
                if (!hot_handover(s, p)) return false;
                read_again();
                if ((Near && s->far) || (Strict && !s->watch)) break;
                continue;
            }
            // Attributes or a prefix: start_tag_from goes on from here.
            s->name_stop = q;
            s->name_stop_hash = hash;
        }
        // Any other markup: the general step.
        write_back();
        if (!hot_handover(s, p)) return false;
        read_again();
        if ((Near && s->far) || (Strict && !s->watch)) break;
    }
    write_back();
    return true;
}

bool parse_content(dp_state* s) {
    char* const end = s->end;
    const bool fast = s->positions && !s->drop_ws && !s->recover;
    while (s->cur < end) {
        // Tags of a document whose DTD defaults namespace declarations take
        // the general steps, which add them.
        if (fast && s->depth > 0 && !s->ns_default_count) {
            bool near = s->arena_span && !s->far;
            bool ok;
            if (s->watch) [[unlikely]]
                ok = s->record_positions ? (near ? fast_run<true, true, true>(s) : fast_run<true, false, true>(s))
                                         : (near ? fast_run<false, true, true>(s) : fast_run<false, false, true>(s));
            else
                ok = s->record_positions ? (near ? fast_run<true, true, false>(s) : fast_run<true, false, false>(s))
                                         : (near ? fast_run<false, true, false>(s) : fast_run<false, false, false>(s));
            if (!ok) return false;
            if (s->cur >= end) break;
        }
        DP_TRY(general_step(s));
    }
    return true;
}

bool finish(dp_state* s) {
    if (s->depth > 0) {
        if (!s->recover) {
            const dp_open& open = s->stack[s->depth - 1];
            int pm = static_cast<int>(open.prefix_length > 64 ? 64 : open.prefix_length);
            int m = static_cast<int>(open.name_length > 64 ? 64 : open.name_length);
            std::snprintf(s->message, sizeof s->message, "unexpected end of input: element <%.*s%s%.*s> is not closed",
                          pm, open.name - 1 - open.prefix_length, pm ? ":" : "", m, open.name);
            DP_FAIL(s, s->end);
        }
        while (s->depth > 0) {
            dp_emit(s, 11, "Element %s still open at end of document", s->stack[s->depth - 1].name);
            close_open(s, offset_of(s, s->end));
        }
    }
    if (!s->root) DP_FAIL_WHY(s, s->end, quorvel_dp_why::kNoRoot);
    quorvel_document* doc = s->doc;
    doc->root = s->root;
    quorvel_root_doc_register(s->root, doc);
    if (!s->root_linked) {
        if (!top_link(s, &s->root->head)) DP_FAIL_WHY(s, s->end, quorvel_dp_why::kMemory);
        s->root_linked = 1;
    }
    // Trailing top-level text goes: the list ends with its last other node.
    quorvel_node* keep = nullptr;
    for (quorvel_node* n = s->top.first; n; n = quorvel_node_next_raw(n))
        if (n->kind != QUORVEL_NODE_TEXT) keep = n;
    if (keep && keep != s->top.last) {
        quorvel_link_clear(quorvel_node_sibling_field(keep));
        s->top.last = keep;
    }
    doc->first_top = s->top.first;
    doc->last_top = s->top.last;
    doc->namespaces_in_use = s->namespaces_in_use;
    doc->dtd = s->dtd;
    s->dtd = nullptr;
    return true;
}

}  // namespace

namespace quorvel_dp {

bool parse_document(dp_state* s) {
    if (!t_strict_watch) return parse_content(s) && finish(s);
    // Strict mode: the parse watches for what well-formedness refuses and
    // the parser lets pass, and says at the end whether it found none.
    t_strict_watch = false;
    t_strict_undeclared = false;
    strict_watch watch;
    watch.n = 0;
    watch.origin = s->cur;
    watch.doctype_seen = false;
    watch.tag_default = false;
    watch.tag_prefixed = false;
    watch.tag_names = 0;
    std::memset(watch.newest, 0, sizeof watch.newest);
    std::memset(watch.head_word, 0, sizeof watch.head_word);
    s->watch = &watch;
    bool ok = parse_content(s) && finish(s);
    t_strict_sound = ok && s->watch && s->doc->diag_count == 0;
    s->watch = nullptr;
    t_strict_undeclared = false;
    if (t_strict_subset) {
        wf_prolog_done(t_strict_subset);
        t_strict_subset = nullptr;
    }
    return ok;
}

}  // namespace quorvel_dp

namespace quorvel_dp {

void* dp_take_markup(dp_state* s) { return take_markup(s); }
bool dp_place_leaf(dp_state* s, quorvel_node* node) { return place_leaf(s, node); }
void dp_emit_dropped(dp_state* s, const char* what) { dp_emit(s, 10, "%s dropped", what); }

}  // namespace quorvel_dp
