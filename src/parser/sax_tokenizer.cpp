// The SAX parser's reading rules: the feed driver's loop over the buffered
// input, one handler per construct (start tag, end tag, character data,
// comment, CDATA, processing instruction, declarations), reference decoding,
// the scratch stack and line counting. A handler either consumes its whole
// construct and reports it, leaves it unconsumed to wait for more input
// (remembering how far it searched, so waiting costs no rescans), or reports
// a fatal error. Called by the feed in sax_parser.cpp.

#include <climits>
#include <cstdio>
#include <cstring>

#include "dom/dom.h"
#include "dtd/dtd.h"
#include "parser/parser.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

thread_local uint64_t sax_duplicate_steps = 0;

namespace {

enum class step : uint8_t { done, wait, fail };

// A start tag cut this many bytes past its last complete attribute is
// searched for its end before it is read again.
constexpr size_t kStartTagReread = 256;

// Page size of the pool an internal subset is read into.
constexpr size_t kSubsetPoolPage = 32768;

constexpr uint8_t kSeenAmp = kScanAmp;      // '&'
constexpr uint8_t kSeenBreak = kScanBreak;  // CR in text; TAB, LF or CR in a value
constexpr uint8_t kSeenCheck = kScanCheck;  // a NUL or a byte from 0x80: the run must be validated
constexpr uint8_t kSeenLt = kScanLt;        // '<' in a value
constexpr uint8_t kSeenDecode = kSeenAmp | kSeenBreak;

inline bool is_space(unsigned char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

// ---- Scanners --------------------------------------------------------------------------------
// None reads outside [p, end).

// The shared scanners, reading nothing past end (a feed's buffer has no
// padding), noting NUL and bytes from 0x80 for the character check.
inline const char* scan_text(const char* p, const char* end, uint8_t* seen) {
    unsigned bits = 0;
    const char* q = dp_scan_text<dp_reach::bounded, true>(p, end, &bits);
    *seen |= static_cast<uint8_t>(bits);
    return q;
}
inline const char* scan_value(const char* p, const char* end, char quote, uint8_t* seen) {
    unsigned bits = 0;
    const char* q = dp_scan_value<dp_reach::bounded, true>(p, end, quote, &bits);
    *seen |= static_cast<uint8_t>(bits);
    return q;
}

// The end of the name at p; notes a byte from 0x80 (to be validated).
inline const char* scan_name(const char* p, const char* end, uint8_t* seen) {
    unsigned char acc = 0;
    while (p < end && dp_is_name_char(static_cast<unsigned char>(*p))) acc |= static_cast<unsigned char>(*p++);
    if (acc & 0x80) *seen |= kSeenCheck;
    return p;
}

// ---- Character checks ----------------------------------------------------------------------------
// NUL is never a character of a document, and text must be well-formed
// UTF-8: no overlong form, no encoded surrogate, nothing above U+10FFFF,
// no sequence cut short. Only runs the scanners flagged are looked at.

enum class char_fault : uint8_t { none, nul, utf8, foreign, xml11_line_end };

// Length of the well-formed sequence at s (s < end, *s >= 0x80), or 0.
inline size_t utf8_sequence(const unsigned char* s, const unsigned char* end) {
    unsigned char c = s[0];
    size_t have = static_cast<size_t>(end - s);
    auto cont = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) return have >= 2 && cont(s[1]) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (have < 3 || !cont(s[2])) return 0;
        unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        return s[1] >= lo && s[1] <= hi ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (have < 4 || !cont(s[2]) || !cont(s[3])) return 0;
        unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        return s[1] >= lo && s[1] <= hi ? 4 : 0;
    }
    return 0;
}

// The first NUL or ill-formed sequence in [s, end), or end.
const char* find_char_fault(const char* s, const char* end, char_fault* fault);

// As find_char_fault, and under a declared encoding the streaming readers
// do not convert, any byte above 0x7F (char_fault::foreign).
const char* find_fault(const quorvel_sax_parser* p, const char* s, const char* end, char_fault* fault) {
    if (p->xml11) [[unlikely]] {
        for (const char* q = s; q + 1 < end; q++) {
            auto c = static_cast<unsigned char>(*q);
            bool nel = c == 0xC2 && static_cast<unsigned char>(q[1]) == 0x85;
            bool ls = c == 0xE2 && q + 2 < end && static_cast<unsigned char>(q[1]) == 0x80 &&
                      static_cast<unsigned char>(q[2]) == 0xA8;
            if (!nel && !ls) continue;
            const char* first = find_char_fault(s, q, fault);
            if (*fault != char_fault::none) return first;
            *fault = char_fault::xml11_line_end;
            return q;
        }
    }
    if (p->foreign_encoding) [[unlikely]] {
        for (const char* q = s; q < end; q++) {
            if (*q == '\0') break;
            if (static_cast<unsigned char>(*q) >= 0x80) {
                // A NUL before it is the fault to report.
                const char* first = find_char_fault(s, q, fault);
                if (*fault != char_fault::none) return first;
                *fault = char_fault::foreign;
                return q;
            }
        }
    }
    return find_char_fault(s, end, fault);
}

const char* fault_message(const quorvel_sax_parser* p, char_fault fault) {
    if (fault == char_fault::foreign) return p->foreign_message;
    if (fault == char_fault::xml11_line_end)
        return "NEL or U+2028, a line end in XML 1.1, which this library reads by the XML 1.0 rules (XML 1.1 limit)";
    return fault == char_fault::nul ? "NUL character" : p->encoding >= 2 ? "malformed UTF-16 input" : "invalid UTF-8";
}

const char* find_char_fault(const char* s, const char* end, char_fault* fault) {
    auto* p = reinterpret_cast<const unsigned char*>(s);
    auto* e = reinterpret_cast<const unsigned char*>(end);
    while (p < e) {
        unsigned char c = *p;
        if (c == 0) {
            *fault = char_fault::nul;
            return reinterpret_cast<const char*>(p);
        }
        if (c < 0x80) {
            p++;
            continue;
        }
        size_t n = utf8_sequence(p, e);
        if (!n) {
            *fault = char_fault::utf8;
            return reinterpret_cast<const char*>(p);
        }
        p += n;
    }
    *fault = char_fault::none;
    return end;
}

// Bytes at the end of [s, end) that begin a sequence still missing bytes
// (a chunk boundary fell inside it): 0 to 3.
size_t cut_sequence_tail(const char* s, const char* end) {
    auto* e = reinterpret_cast<const unsigned char*>(end);
    auto* b = reinterpret_cast<const unsigned char*>(s);
    for (size_t back = 1; back <= 3 && e - back >= b; back++) {
        unsigned char c = *(e - back);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return need > back ? back : 0;
    }
    return 0;
}

inline const char* skip_space(const char* p, const char* end) {
    while (p < end && is_space(static_cast<unsigned char>(*p))) p++;
    return p;
}

// ---- Reference decoding ------------------------------------------------------------------------
// Text and values are decoded reference by reference: a reference that
// cannot be decoded (malformed, undeclared) is kept as written and the rest
// still decodes, so the result never depends on where a chunk boundary fell.
// Line ends are normalised on the way: CR LF and a lone CR become LF in
// text, and TAB, LF, CR (CR LF as one) become a space in attribute values.
// The output is never longer than the input, so out may equal s.

// At '&' (s < end): writes the decoded reference to out and answers the
// bytes consumed, or 0 when it is kept as written.
size_t decode_reference(const char* s, const char* end, char* out, size_t* written, bool strict) {
    size_t used = 0;
    switch (dp_read_reference(s, end, out, written, &used)) {
        case dp_reference::decoded: return used;
        // Only at the true end of a run: chunked runs never end in a reference.
        case dp_reference::cut_off: return strict ? 0 : used;
        case dp_reference::malformed:
        case dp_reference::other: return 0;
    }
    return 0;
}

size_t decode_run(const char* s, size_t n, char* out, bool attribute, bool strict) {
    dp_reference_steps += n;
    const char* end = s + n;
    size_t o = 0;
    while (s < end) {
        char c = *s;
        if (c == '&') {
            size_t written = 0;
            if (size_t used = decode_reference(s, end, out + o, &written, strict)) {
                s += used;
                o += written;
                continue;
            }
            out[o++] = '&';
            s++;
        } else if (c == '\r') {
            out[o++] = attribute ? ' ' : '\n';
            s++;
            if (s < end && *s == '\n') s++;
        } else if (attribute && (c == '\t' || c == '\n')) {
            out[o++] = ' ';
            s++;
        } else {
            out[o++] = c;
            s++;
        }
    }
    return o;
}

// ---- Line counting ----------------------------------------------------------------------------

void advance_count(quorvel_sax_parser* p, size_t offset) {
    // An entity's replacement text is no part of the input: its faults are
    // placed at the reference.
    if (p->entity_level) return;
    if (offset <= p->counted) return;
    if (p->skip_flags & 0x10) {
        p->counted = offset;
        return;
    }
    const char* from = p->input + p->counted;
    size_t n = offset - p->counted;
    size_t lines = g_count_fn(from, n, '\n');
    if (lines) {
        const char* last = static_cast<const char*>(memrchr(from, '\n', n));
        p->line += static_cast<int64_t>(lines);
        p->column = static_cast<int64_t>(p->input + offset - last);
    } else {
        p->column += static_cast<int64_t>(n);
    }
    p->counted = offset;
}

// Input about to be rewritten in place is counted first. Only one-shot
// input is ever rewritten; a feed's window is counted when the feed ends.
inline void count_before_rewrite(quorvel_sax_parser* p, const char* at) {
    if (p->one_shot) advance_count(p, static_cast<size_t>(at - p->input));
}

void position_of(quorvel_sax_parser* p, const char* at, int* line, int* column) {
    if (p->skip_flags & 0x10) {
        *line = 1;
        *column = 1;
        return;
    }
    if (p->entity_level) {
        *line = p->entity_line;
        *column = p->entity_column;
        return;
    }
    // No place (a window emptied to nothing has no bytes): where the count stands.
    if (at) advance_count(p, static_cast<size_t>(at - p->input));
    // Reports carry int positions: past INT_MAX they stay at INT_MAX.
    *line = p->line < INT_MAX ? static_cast<int>(p->line) : INT_MAX;
    *column = p->column < INT_MAX ? static_cast<int>(p->column) : INT_MAX;
}

// ---- Reports ----------------------------------------------------------------------------------

step fail_with(quorvel_sax_parser* p, const char* at, const char* message, int32_t result) {
    int line, column;
    position_of(p, at, &line, &column);
    p->error_flag = 1;
    p->state = kSaxFailed;
    if (p->result == 0 || result == -1) p->result = result;
    // A fault inside an entity's content is named by the innermost entity
    // (as the document parser names it); memory running out is no fault of the text.
    static constexpr char kHead[] = "in the replacement text of entity '";
    char placed[400];
    if (p->entity_level && result != -1 && std::strncmp(message, kHead, sizeof kHead - 1) != 0) {
        std::snprintf(placed, sizeof placed, "%s%.64s': %s", kHead, p->entity_names[p->entity_level - 1], message);
        message = placed;
    }
    if (p->handler->error) p->handler->error(p->user, message, line, column);
    return step::fail;
}

inline step fail(quorvel_sax_parser* p, const char* at, const char* message) { return fail_with(p, at, message, -2); }
inline step fail_memory(quorvel_sax_parser* p, const char* at) { return fail_with(p, at, "out of memory", -1); }

// Fails at the first NUL or ill-formed sequence of [a, b); done when there is none.
step check_chars(quorvel_sax_parser* p, const char* a, const char* b) {
    char_fault fault;
    const char* at = find_fault(p, a, b, &fault);
    if (fault == char_fault::none) return step::done;
    return fail(p, at, fault_message(p, fault));
}

inline step wait_for(quorvel_sax_parser* p, sax_wait kind, const char* from, const char* reached) {
    p->wait = kind;
    p->wait_offset = static_cast<size_t>(reached - from);
    p->wait_quote = 0;
    return step::wait;
}

// ---- Scratch stack ------------------------------------------------------------------------------

inline sax_mark scratch_mark(const quorvel_sax_parser* p) {
    return sax_mark{p->scratch_current, p->scratch_current ? p->scratch_current->used : 0};
}

inline void scratch_release(quorvel_sax_parser* p, sax_mark mark) {
    p->scratch_current = mark.block;
    if (mark.block) mark.block->used = mark.used;
}


void* scratch_alloc_slow(quorvel_sax_parser* p, size_t n);

// 8-aligned room for n bytes; NULL when memory runs out.
inline void* scratch_alloc(quorvel_sax_parser* p, size_t n) {
    n = (n + 7) & ~size_t(7);
    sax_block* b = p->scratch_current;
    if (b && b->capacity - b->used >= n) [[likely]] {
        void* at = reinterpret_cast<char*>(b + 1) + b->used;
        b->used += n;
        return at;
    }
    return scratch_alloc_slow(p, n);
}

// A further block: the next one that fits, or a new one.
void* scratch_alloc_slow(quorvel_sax_parser* p, size_t n) {
    sax_block* b = p->scratch_current;
    // The blocks after the current one hold nothing live. One too small for
    // this request is dropped, so the chain never collects blocks that can
    // no longer serve; every such block is, not only the first.
    sax_block** link = b ? &b->next : &p->scratch_head;
    sax_block* next = *link;
    while (next && next->capacity < n) {
        *link = next->next;
        quorvel_work_free(next);
        next = *link;
    }
    if (!next) {
        size_t capacity = b ? b->capacity * 2 : 256;
        while (capacity < n) {
            if (capacity > (SIZE_MAX - sizeof(sax_block)) / 2) return nullptr;
            capacity *= 2;
        }
        next = static_cast<sax_block*>(quorvel_work_alloc(sizeof(sax_block) + capacity));
        if (!next) return nullptr;
        next->capacity = capacity;
        next->next = b ? b->next : p->scratch_head;
        if (b)
            b->next = next;
        else
            p->scratch_head = next;
    }
    next->used = n;
    p->scratch_current = next;
    return next + 1;
}

bool text_reserve(quorvel_sax_parser* p, size_t n) {
    if (n <= p->text_capacity) return true;
    // The old contents are not kept: every use rewrites the buffer.
    size_t capacity = p->text_capacity ? p->text_capacity : 256;
    while (capacity < n) {
        if (capacity > SIZE_MAX / 2) return false;
        capacity *= 2;
    }
    char* fresh = static_cast<char*>(quorvel_work_realloc(p->text, 0, capacity));
    if (!fresh) return false;
    p->text = fresh;
    p->text_capacity = capacity;
    return true;
}

// ---- Character data ---------------------------------------------------------------------------

// Where text [a, b) must stop so that no reference is cut: the first '&'
// after the last ';' (it has no ';' after it), or b.
const char* before_open_reference(const char* a, const char* b) {
    auto* semi = static_cast<const char*>(memrchr(a, ';', static_cast<size_t>(b - a)));
    const char* from = semi ? semi + 1 : a;
    auto* amp = static_cast<const char*>(std::memchr(from, '&', static_cast<size_t>(b - from)));
    return amp ? amp : b;
}

// ---- Attribute types ------------------------------------------------------------------------
// A value of an attribute the internal subset types other than CDATA loses
// the spaces at either end and keeps one of each run of them (namespace
// declarations too), as the document parser reads it.

bool declared_tokenized(quorvel_dtd* dtd, const char* element, const char* attribute) {
    const quorvel_dtd_attribute_decl* d = ttdtd_lookup_attribute(dtd, element, attribute);
    return d && d->type && (d->values || std::strcmp(d->type, "CDATA") != 0);
}

bool has_tokenized(const quorvel_dtd* dtd) {
    const quorvel_hash_table* table = dtd->attributes;
    for (size_t i = 0; table && i < table->bucket_count; i++)
        for (const quorvel_hash_entry* h = table->buckets[i]; h; h = h->next) {
            auto* d = static_cast<const quorvel_dtd_attribute_decl*>(h->value);
            if (d && d->type && (d->values || std::strcmp(d->type, "CDATA") != 0)) return true;
        }
    return false;
}

// The values of attrs[0, 2 * count) in place (each only shrinks; every
// value is the parser's own copy or the one-shot input it rewrites).
void normalise_by_type(quorvel_sax_parser* p, const char* element, const char** attrs, size_t count) {
    for (size_t i = 0; i < count; i++) {
        char* v = const_cast<char*>(attrs[2 * i + 1]);
        size_t n = std::strlen(v);
        bool changes = n && (v[0] == ' ' || v[n - 1] == ' ' || std::strstr(v, "  "));
        if (!changes || !declared_tokenized(p->dtd, element, attrs[2 * i])) continue;
        size_t o = 0;
        for (size_t k = 0; k < n; k++) {
            if (v[k] == ' ' && (o == 0 || v[o - 1] == ' ')) continue;
            v[o++] = v[k];
        }
        if (o && v[o - 1] == ' ') o--;
        v[o] = '\0';
    }
}

// ---- Entities declared in the internal subset --------------------------------------------
// A reference to an internal entity is replaced by its replacement text, as
// the document parser replaces it: text stays text (references in it
// expanded in turn), and a replacement text holding markup is read as
// content in the reference's place, reporting the elements, comments, PIs
// and CDATA it holds. Its content must be well-formed on its own (an
// element opened in it closes in it), inclusions nest at most forty deep, a
// name already being included is a recursive reference, and every
// expansion books its text against the DTD's expansion allowance.
// References to entities not declared, external or unparsed stay as
// written.

// Room that lives until the parser is freed (one-shot input: the strings of
// its events do); NULL when memory runs out.
char* kept_alloc(quorvel_sax_parser* p, size_t n) {
    if (n > SIZE_MAX - sizeof(sax_kept)) return nullptr;
    auto* k = static_cast<sax_kept*>(quorvel_work_alloc(sizeof(sax_kept) + n));
    if (!k) return nullptr;
    k->next = p->kept;
    p->kept = k;
    return reinterpret_cast<char*>(k + 1);
}

// The internal entity the reference at amp names (its ';' in *semicolon),
// or NULL: a character reference, a predefined entity, a name no
// declaration gives internal text, or no complete reference at all.
quorvel_dtd_entity* declared_entity(const quorvel_sax_parser* p, const char* amp, const char* end,
                                    const char** semicolon) {
    const char* name = amp + 1;
    const char* q = name;
    while (q < end && *q != ';' && *q != '&' && *q != '<' && !is_space(static_cast<unsigned char>(*q))) q++;
    *semicolon = q;
    if (q >= end || *q != ';' || q == name || *name == '#' || *name == '%') return nullptr;
    size_t n = static_cast<size_t>(q - name);
    if (quorvel_predefined_entity(name, n)) return nullptr;
    auto* e = static_cast<quorvel_dtd_entity*>(quorvel_hash_table_get(p->dtd->entities, name, n));
    return e && !e->is_external && e->value ? e : nullptr;
}

// Whether [a, b) refers to an internal entity; with `external`, to an
// external one too (an attribute value then goes to the DTD's expansion,
// which refuses it).
bool names_declared_entity(const quorvel_sax_parser* p, const char* a, const char* b, bool external = false) {
    for (const char* q = a; q < b;) {
        auto* amp = static_cast<const char*>(std::memchr(q, '&', static_cast<size_t>(b - q)));
        if (!amp) return false;
        const char* semicolon;
        if (declared_entity(p, amp, b, &semicolon)) return true;
        if (external && semicolon < b && *semicolon == ';' && semicolon > amp + 1) {
            const char* name = amp + 1;
            auto n = static_cast<size_t>(semicolon - name);
            auto* e = *name != '#' && *name != '%'
                          ? static_cast<quorvel_dtd_entity*>(quorvel_hash_table_get(p->dtd->entities, name, n))
                          : nullptr;
            if (e && e->is_external) return true;
        }
        q = amp + 1;
    }
    return false;
}

bool expanded_reserve(quorvel_sax_parser* p, size_t more) {
    if (more > SIZE_MAX - p->expanded_length - 1) return false;
    size_t need = p->expanded_length + more + 1;
    if (need <= p->expanded_capacity) return true;
    size_t capacity = p->expanded_capacity ? p->expanded_capacity : 256;
    while (capacity < need) {
        if (capacity > SIZE_MAX / 2) return false;
        capacity *= 2;
    }
    auto* fresh = static_cast<char*>(quorvel_work_realloc(p->expanded, p->expanded_length, capacity));
    if (!fresh) return false;
    p->expanded = fresh;
    p->expanded_capacity = capacity;
    return true;
}

// The character data gathered so far, as one report.
void flush_expanded(quorvel_sax_parser* p) {
    size_t n = p->expanded_length;
    p->expanded_length = 0;
    if (n && p->handler->characters) {
        p->expanded[n] = '\0';
        p->handler->characters(p->user, p->expanded, n);
    }
}

// A chain for the DTD's expansion holding the entities being included, so
// that a reference back to one of them is found recursive.
void chain_of_includes(const quorvel_sax_parser* p, dtd_entity_chain* chain) {
    for (uint32_t i = 0; i < p->entity_level && i < chain->capacity; i++) chain->names[chain->count++] = p->entity_names[i];
}

// What an expansion the DTD refused means here: a fault for the size limit
// and markup in a value (as in the document parser), else (a recursive
// reference, lenient mode) the text stays as written: false then.
step expansion_fault(quorvel_sax_parser* p, const char* at, bool* kept) {
    *kept = false;
    switch (dtd_last_expand_status()) {
        case dtd_expand_status::no_memory: return fail_memory(p, at);
        case dtd_expand_status::too_large: return fail(p, at, "entity expansion exceeds the size limit");
        case dtd_expand_status::too_deep: return fail(p, at, "entity references nested more than 40 entities deep");
        case dtd_expand_status::lt_in_attribute:
        case dtd_expand_status::external_in_attribute: {
            char message[200];
            const char* name = dtd_last_expand_entity();
            if (dtd_last_expand_status() == dtd_expand_status::lt_in_attribute)
                std::snprintf(message, sizeof message,
                              "'<' in an attribute value: the replacement text of entity '%.64s' holds markup",
                              name ? name : "");
            else
                std::snprintf(message, sizeof message,
                              "not well-formed: a reference to the external entity '%.64s' in an attribute value",
                              name ? name : "");
            return fail(p, at, message);
        }
        default: *kept = true; return step::done;
    }
}

step content(quorvel_sax_parser* p, const char* cur, const char* end);

// Reads the content of entity e in place of its reference at `at`.
step include_entity(quorvel_sax_parser* p, quorvel_dtd_entity* e, const char* at) {
    char message[200];
    for (uint32_t i = 0; i < p->entity_level; i++)
        if (std::strcmp(p->entity_names[i], e->name) == 0) {
            std::snprintf(message, sizeof message, "recursive reference to entity '%.64s'", e->name);
            return fail(p, at, message);
        }
    if (p->entity_level >= sizeof p->entity_names / sizeof p->entity_names[0]) {
        std::snprintf(message, sizeof message, "entity '%.64s' nested more than 40 entities deep", e->name);
        return fail(p, at, message);
    }
    size_t n = 0;
    const char* text = dtd_replacement_text(p->dtd, e, &n);
    if (!text) return fail_memory(p, at);
    // The copy is booked with some room: a bomb of small entities costs what it takes.
    if (!dtd_account_expansion(p->dtd, 0, n + 64)) return fail(p, at, "entity expansion exceeds the size limit");
    if (p->entity_level == 0) {
        int line, column;
        position_of(p, at, &line, &column);
        p->entity_line = line;
        p->entity_column = column;
    }
    // One-shot input hands out strings that point into the text read: the
    // copy stays as long as they may be read.
    char* copy = p->one_shot ? kept_alloc(p, n + 1) : static_cast<char*>(quorvel_work_alloc(n + 1));
    if (!copy) return fail_memory(p, at);
    dp_reference_steps += n;
    std::memcpy(copy, text, n);
    copy[n] = '\0';

    const char* input = p->input;
    size_t length = p->length;
    size_t pos = p->pos;
    int32_t is_final = p->is_final;
    sax_wait wait = p->wait;
    size_t wait_offset = p->wait_offset;
    char wait_quote = p->wait_quote;
    p->input = copy;
    p->length = n;
    p->pos = 0;
    p->is_final = 1;
    p->wait = sax_wait::none;
    const int32_t floor = p->depth;
    p->entity_names[p->entity_level] = e->name;
    p->entity_floors[p->entity_level] = floor;
    p->entity_level++;

    step r = step::done;
    while (p->pos < p->length) {
        if (p->state == kSaxFailed) {  // a reader gave up inside a callback
            r = step::fail;
            break;
        }
        r = content(p, p->input + p->pos, p->input + p->length);
        if (r == step::fail) break;
        p->wait = sax_wait::none;
    }
    if (r != step::fail && p->state == kSaxFailed) r = step::fail;
    if (r != step::fail && p->depth > floor) {
        const sax_frame& f = p->frames[p->depth - 1];
        std::snprintf(message, sizeof message, "element <%.*s> is not closed",
                      static_cast<int>(f.name_length > 64 ? 64 : f.name_length), f.name);
        r = fail(p, at, message);
    }
    p->entity_level--;
    p->input = input;
    p->length = length;
    p->pos = pos;
    p->is_final = is_final;
    p->wait = wait;
    p->wait_offset = wait_offset;
    p->wait_quote = wait_quote;
    if (!p->one_shot) quorvel_work_free(copy);
    return r == step::fail ? step::fail : step::done;
}

// Character data [a, b) holding references to internal entities (the run's
// characters and character references were checked): the text between
// them decoded as usual, each entity's text or content in its place.
step text_with_entities(quorvel_sax_parser* p, const char* a, const char* b) {
    const bool strict = g_quorvel_strict_mode != 0;
    dp_reference_steps += static_cast<size_t>(b - a);
    p->expanded_length = 0;
    auto append_decoded = [p, strict](const char* from, const char* to) {
        size_t n = static_cast<size_t>(to - from);
        if (!n) return true;
        if (!expanded_reserve(p, n)) return false;
        p->expanded_length += decode_run(from, n, p->expanded + p->expanded_length, false, strict);
        return true;
    };
    const char* piece = a;
    for (const char* q = a; q < b;) {
        auto* amp = static_cast<const char*>(std::memchr(q, '&', static_cast<size_t>(b - q)));
        if (!amp) break;
        const char* semicolon;
        quorvel_dtd_entity* e = declared_entity(p, amp, b, &semicolon);
        if (!e) {
            q = amp + 1;
            continue;
        }
        if (!append_decoded(piece, amp)) return fail_memory(p, amp);
        piece = q = semicolon + 1;
        if (dtd_entity_holds_markup(p->dtd, e)) {
            flush_expanded(p);
            if (p->state == kSaxFailed || include_entity(p, e, amp) == step::fail) return step::fail;
            continue;
        }
        const char* storage[16];
        dtd_entity_chain chain = dtd_chain_on(storage, 16);
        chain_of_includes(p, &chain);
        size_t n = 0;
        char* text = dtd_expand_text(p->dtd, amp, static_cast<size_t>(piece - amp), &chain, nullptr, &n);
        dtd_chain_release(&chain);
        if (!text) {
            bool kept;
            if (expansion_fault(p, amp, &kept) == step::fail) return step::fail;
            // Kept as written (its line ends normalised as any text).
            if (!append_decoded(amp, piece)) return fail_memory(p, amp);
            continue;
        }
        dp_reference_steps += n;
        bool room = expanded_reserve(p, n);
        if (room) {
            std::memcpy(p->expanded + p->expanded_length, text, n);
            p->expanded_length += n;
        }
        std::free(text);
        if (!room) return fail_memory(p, amp);
    }
    if (!append_decoded(piece, b)) return fail_memory(p, piece);
    flush_expanded(p);
    return p->state == kSaxFailed ? step::fail : step::done;
}

// An attribute value [v, v + n) as written, holding a reference to an
// internal entity: its white space normalised, then its references
// expanded (the replacement texts' white space normalised too, character
// references giving their characters as they are). The result lives in
// scratch with the element's other strings, or with one-shot input as long
// as the parser. NULL after a reported fault.
// at: the value's place in the input, where faults are reported.
const char* expanded_value(quorvel_sax_parser* p, const char* v, size_t n, const char* at, size_t* out_length) {
    dp_reference_steps += n;
    auto* normalised = static_cast<char*>(quorvel_work_alloc(n + 1));
    if (!normalised) {
        fail_memory(p, at);
        return nullptr;
    }
    size_t o = 0;
    for (size_t i = 0; i < n; i++) {
        char c = v[i];
        if (c == '\r' && i + 1 < n && v[i + 1] == '\n') i++;
        normalised[o++] = c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
    }
    const char* storage[16];
    dtd_entity_chain chain = dtd_chain_on(storage, 16);
    chain.attribute = true;
    chain_of_includes(p, &chain);
    size_t length = 0;
    char* text = dtd_expand_text(p->dtd, normalised, o, &chain, nullptr, &length);
    dtd_chain_release(&chain);
    const char* from = text;
    if (!text) {
        bool kept;
        if (expansion_fault(p, at, &kept) == step::fail) {
            quorvel_work_free(normalised);
            return nullptr;
        }
        // Kept as written: the predefined and character references still decode.
        from = normalised;
        length = decode_run(normalised, o, normalised, true, g_quorvel_strict_mode != 0);
    }
    char* out = static_cast<char*>(p->one_shot ? kept_alloc(p, length + 1) : scratch_alloc(p, length + 1));
    if (out) {
        std::memcpy(out, from, length);
        out[length] = '\0';
    }
    std::free(text);
    quorvel_work_free(normalised);
    if (!out) fail_memory(p, at);
    *out_length = length;
    return out;
}

// Reports [a, b) of content: in place when nothing needs decoding.
step report_text(quorvel_sax_parser* p, const char* a, const char* b, uint8_t seen) {
    size_t n = static_cast<size_t>(b - a);
    if (n == 0) return step::done;
    if (seen & kSeenCheck) [[unlikely]] {
        char_fault fault;
        const char* at = find_fault(p, a, b, &fault);
        if (fault != char_fault::none) {
            // The text before the fault is reported first, cut where a
            // streaming parse would cut it (before an '&' whose ';' is not
            // there yet), so every chunking gives the same events.
            const char* cut = before_open_reference(a, at);
            if (report_text(p, a, cut, static_cast<uint8_t>(seen & ~kSeenCheck)) == step::fail) return step::fail;
            return fail(p, at, fault_message(p, fault));
        }
    }
    if (seen & kSeenDecode) {
        if (const char* bad = dp_first_bad_char_ref(a, b)) [[unlikely]] {
            if (report_text(p, a, before_open_reference(a, bad), static_cast<uint8_t>(seen & ~kSeenCheck)) ==
                step::fail)
                return step::fail;
            return fail(p, bad, "malformed character reference");
        }
    }
    if ((seen & kSeenAmp) && p->dtd && names_declared_entity(p, a, b)) [[unlikely]]
        return text_with_entities(p, a, b);
    if (!p->handler->characters) return step::done;
    if (!(seen & kSeenDecode)) {
        p->handler->characters(p->user, a, n);
        return step::done;
    }
    if (!text_reserve(p, n + 1)) return fail_memory(p, a);
    size_t decoded = decode_run(a, n, p->text, false, g_quorvel_strict_mode != 0);
    p->text[decoded] = '\0';
    p->handler->characters(p->user, p->text, decoded);
    return step::done;
}

// Character data from cur. Reports what is complete; a run that reaches the
// end of a non-final feed keeps back an unfinished reference or a trailing
// CR (whose LF may follow) and waits.
step text(quorvel_sax_parser* p, const char* cur, const char* end) {
    uint8_t seen = 0;
    const char* lt = scan_text(cur, end, &seen);
    if (lt < end || p->is_final) {
        step r = report_text(p, cur, lt, seen);
        p->pos = static_cast<size_t>(lt - p->input);
        return r;
    }
    const char* split = end;
    if (seen & kSeenAmp) split = before_open_reference(cur, end);
    bool held = false;  // a CR or a cut character: any further byte decides
    if (split == end && end[-1] == '\r') {
        split = end - 1;
        held = true;
    }
    if (split == end && (seen & kSeenCheck)) {
        // A character cut by the chunk boundary waits for its other bytes.
        if (size_t cut = cut_sequence_tail(cur, end)) {
            split = end - cut;
            held = true;
        }
    }
    if (report_text(p, cur, split, seen) == step::fail) return step::fail;
    p->pos = static_cast<size_t>(split - p->input);
    if (split == end) return step::done;
    return wait_for(p, held ? sax_wait::more : sax_wait::reference, split, end);
}

// ---- Start tags ------------------------------------------------------------------------------------

bool views_reserve(quorvel_sax_parser* p, size_t n) {
    return stream_reserve(p->views, p->view_capacity, n, 16);
}

inline bool same_name(const sax_attr_view& a, const sax_attr_view& b) {
    return a.name_length == b.name_length && std::memcmp(a.name, b.name, a.name_length) == 0;
}

// Seeded so that crafted names cannot be aimed at one probe chain.
inline uint64_t dup_seed() { return quorvel_hash_seed(); }

// Names are views into the input, which has no padding: nothing past the
// name's last byte is read.
inline uint64_t dup_hash(const char* p, size_t n, uint64_t seed) {
    uint64_t h = seed ^ (n * 0x9E3779B97F4A7C15ull);
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    // The last 0-7 bytes in fixed-size loads (n is in the seed): a memcpy
    // of a variable length would be a library call per name.
    const uint64_t w = quorvel_load_span(p, n);
    h = (h ^ w) * 0x94D049BB133111EBull;
    // A multiply carries bits only upwards: without a second fold and
    // multiply, the low bits that pick the slot barely depend on the
    // name's later bytes, and names alike but for their digits pile up
    // in long probe chains.
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
}

// The non-fatal report of an attribute whose name repeats an earlier one.
void report_duplicate(quorvel_sax_parser* p, const sax_attr_view& v) {
    if (p->result == 0) p->result = -2;
    if (!p->handler->error) return;
    char message[192];
    int n = static_cast<int>(v.name_length > 160 ? 160 : v.name_length);
    std::snprintf(message, sizeof message, "Attribute %.*s redefined", n, v.name);
    int line, column;
    position_of(p, v.name, &line, &column);
    p->handler->error(p->user, message, line, column);
}

// Reports, in order, every attribute whose name repeats an earlier one of
// the tag. Wide tags use a hash set rebuilt per tag (slot: high hash bits
// and index + 1), so a tag costs work in proportion to its own attributes.
// False when memory for the set ran out (nothing is reported then).
bool check_duplicates(quorvel_sax_parser* p, size_t count) {
    if (count < 2) return true;
    if (count >= UINT32_MAX) return false;
    if (count <= 16) {
        for (size_t i = 1; i < count; i++)
            for (size_t j = 0; j < i; j++) {
                sax_duplicate_steps++;
                if (same_name(p->views[i], p->views[j])) {
                    report_duplicate(p, p->views[i]);
                    break;
                }
            }
        return true;
    }
    size_t slots = 64;
    while (slots < count * 2) slots *= 2;
    if (!stream_reserve(p->dup_slots, p->dup_capacity, slots, 64)) return false;
    std::memset(p->dup_slots, 0, slots * sizeof(uint64_t));
    const uint64_t seed = dup_seed();
    const size_t mask = slots - 1;
    for (size_t i = 0; i < count; i++) {
        const sax_attr_view& v = p->views[i];
        uint64_t h = dup_hash(v.name, v.name_length, seed);
        uint64_t tag = h & 0xFFFFFFFF00000000ull;
        for (size_t k = static_cast<size_t>(h) & mask;; k = (k + 1) & mask) {
            sax_duplicate_steps++;
            uint64_t at = p->dup_slots[k];
            if (at == 0) {
                p->dup_slots[k] = tag | (i + 1);
                break;
            }
            if ((at & 0xFFFFFFFF00000000ull) == tag && same_name(p->views[(at & 0xFFFFFFFFu) - 1], v)) {
                report_duplicate(p, v);  // the repeat stays out of the set
                break;
            }
        }
    }
    return true;
}

// "xmlns", or "xmlns:" and a prefix (as the document parser reads them).
inline bool is_declaration(const char* name, size_t n) {
    return n >= 5 && std::memcmp(name, "xmlns", 5) == 0 && (n == 5 || (name[5] == ':' && n > 6));
}
inline const char* declared_prefix(const char* name) { return name[5] == ':' ? name + 6 : ""; }

// A complete element or attribute name: well-formed UTF-8, and namespace
// well-formed as far as the parts go: a colon never leaves the prefix or
// the local part empty ("p:", ":a", ":").
step check_name(quorvel_sax_parser* p, const char* name, const char* name_end, uint8_t seen) {
    if (name[0] == ':') return fail(p, name, "Empty prefix in name");
    if (name_end[-1] == ':') return fail(p, name_end - 1, "Empty local part in name");
    if (seen & kSeenCheck) return check_chars(p, name, name_end);
    return step::done;
}

// The namespace declarations the DTD defaults on the element type
// [name, name_end) that the tag's count attributes (in views) leave out:
// their number, and, with out, their names and values as pairs there.
__attribute__((noinline, cold)) size_t missing_default_declarations(quorvel_sax_parser* p, const char* name,
                                                                    const char* name_end, size_t count, const char** out) {
    size_t missing = 0;
    dtd_each_ns_default(p->ns_defaults, p->ns_default_count, name, static_cast<size_t>(name_end - name),
                        [&](const dtd_ns_default& nd) {
                            size_t n = std::strlen(nd.attribute);
                            for (size_t i = 0; i < count; i++)
                                if (p->views[i].name_length == n && std::memcmp(p->views[i].name, nd.attribute, n) == 0)
                                    return;
                            if (out) {
                                out[2 * missing] = nd.attribute;
                                out[2 * missing + 1] = nd.uri;
                            }
                            missing++;
                        });
    return missing;
}

void start_mappings(quorvel_sax_parser* p, const sax_frame& f) {
    if (!f.declaration_count || !p->handler->start_prefix_mapping) return;
    for (uint32_t i = 0; i < f.attribute_count; i++) {
        const char* name = f.attributes[2 * i];
        if (is_declaration(name, std::strlen(name)))
            p->handler->start_prefix_mapping(p->user, declared_prefix(name), f.attributes[2 * i + 1]);
    }
}

void end_mappings(quorvel_sax_parser* p, const sax_frame& f) {
    if (!f.declaration_count || !p->handler->end_prefix_mapping) return;
    for (uint32_t i = 0; i < f.attribute_count; i++) {
        const char* name = f.attributes[2 * i];
        if (is_declaration(name, std::strlen(name))) p->handler->end_prefix_mapping(p->user, declared_prefix(name));
    }
}

// end_element, the end mappings, and the frame goes with its strings.
void close_element(quorvel_sax_parser* p) {
    sax_frame& f = p->frames[p->depth - 1];
    if (p->handler->end_element) p->handler->end_element(p->user, f.name);
    end_mappings(p, f);
    scratch_release(p, f.mark);
    f = sax_frame{};
    p->depth--;
    p->state = p->depth ? kSaxContent : kSaxTopLevel;
}

// Start tag cut by the end of the input while in its attribute list: the
// attributes read so far stay in views, and the tag goes on from `resume`
// (past the last complete one) once the rest arrives.
inline step wait_in_tag(quorvel_sax_parser* p, const char* cur, const char* reached, const char* resume,
                        const char* name_end, size_t count) {
    wait_for(p, sax_wait::start_tag, cur, reached);
    p->wait_tag = cur;
    p->wait_resume = static_cast<size_t>(resume - cur);
    p->wait_views = count;
    p->wait_name_length = static_cast<size_t>(name_end - cur - 1);
    return step::wait;
}

// Start tag at cur ('<'). Reads the whole tag into views first and touches
// nothing until it is complete. A tag cut by a chunk boundary keeps what it
// read: when it is read again (its bytes may have moved) the views are
// moved with them and reading resumes at the first attribute not complete.
step start_tag(quorvel_sax_parser* p, const char* cur, const char* end) {
    const bool final = p->is_final;
    const char* q;
    const char* name = cur + 1;
    const char* name_end;
    size_t count = 0;
    if (p->wait == sax_wait::start_tag && p->wait_resume) {
        // The checks of the name and of the attributes kept were made.
        const uintptr_t from = reinterpret_cast<uintptr_t>(p->wait_tag);
        count = p->wait_views;
        if (p->wait_tag != cur) {
            for (size_t i = 0; i < count; i++) {
                sax_attr_view& v = p->views[i];
                v.name = cur + (reinterpret_cast<uintptr_t>(v.name) - from);
                v.value = cur + (reinterpret_cast<uintptr_t>(v.value) - from);
            }
        }
        name_end = name + p->wait_name_length;
        q = cur + p->wait_resume;
    } else {
        q = name;
        p->wait_resume = 0;
        if (q >= end) return final ? fail(p, q, "Expected element name") : wait_for(p, sax_wait::more, cur, cur);
        if (!dp_is_name_start(static_cast<unsigned char>(*q))) return fail(p, q, "Expected element name");
        uint8_t name_seen = 0;
        q = scan_name(q, end, &name_seen);
        name_end = q;
        if (q >= end) return final ? fail(p, q, "Unterminated opening tag") : wait_for(p, sax_wait::start_tag, cur, q);
        if (step r = check_name(p, name, name_end, name_seen); r != step::done) return r;
        if (p->depth >= kSaxMaxDepth) return fail(p, name, "Element nesting too deep");
    }
    bool empty;
    for (;;) {
        const char* attribute_start = q;
        q = skip_space(q, end);
        if (q >= end)
            return final ? fail(p, q, "Unterminated opening tag")
                         : wait_in_tag(p, cur, q, attribute_start, name_end, count);
        char c = *q;
        if (c == '>') {
            empty = false;
            q++;
            break;
        }
        if (c == '/') {
            if (q + 1 >= end)
                return final ? fail(p, q + 1, "Unterminated opening tag")
                             : wait_in_tag(p, cur, q, attribute_start, name_end, count);
            if (q[1] != '>') return fail(p, q, "Expected attribute name");
            empty = true;
            q += 2;
            break;
        }
        if (!dp_is_name_start(static_cast<unsigned char>(c))) return fail(p, q, "Expected attribute name");
        const char* an = q;
        uint8_t an_seen = 0;
        q = scan_name(q, end, &an_seen);
        const char* an_end = q;
        if (q < end) {
            if (step r = check_name(p, an, an_end, an_seen); r != step::done) return r;
        }
        q = skip_space(q, end);
        if (q >= end)
            return final ? fail(p, q, "Expected '=' after attribute name")
                         : wait_in_tag(p, cur, q, attribute_start, name_end, count);
        if (*q != '=') return fail(p, q, "Expected '=' after attribute name");
        q = skip_space(q + 1, end);
        if (q >= end)
            return final ? fail(p, q, "Expected attribute value")
                         : wait_in_tag(p, cur, q, attribute_start, name_end, count);
        char quote = *q;
        if (quote != '"' && quote != '\'') return fail(p, q, "Expected quote for attribute value");
        const char* v = q + 1;
        uint8_t seen = 0;
        q = scan_value(v, end, quote, &seen);
        // A '<' in a value is a fault wherever the value ends (most often
        // its closing quote was lost): named at the '<'.
        if ((seen & kSeenLt) && (q < end || final)) [[unlikely]]
            return fail(p, static_cast<const char*>(std::memchr(v, '<', static_cast<size_t>(q - v))),
                        "Unescaped '<' not allowed in attribute values");
        if (q >= end) {
            if (final) return fail(p, q, "Unterminated attribute value");
            wait_in_tag(p, cur, q, attribute_start, name_end, count);
            p->wait_quote = quote;
            return step::wait;
        }
        if ((seen & kSeenCheck) && check_chars(p, v, q) == step::fail) return step::fail;
        if (seen & kSeenDecode) {
            if (const char* bad = dp_first_bad_char_ref(v, q)) [[unlikely]]
                return fail(p, bad, "malformed character reference");
        }
        if (count == p->view_capacity && !views_reserve(p, count + 1)) return fail_memory(p, an);
        p->views[count++] = sax_attr_view{an, v, static_cast<size_t>(q - v), static_cast<uint32_t>(an_end - an), seen};
        q++;
    }

    // Complete: report repeated names (not fatal), then build the strings.
    if (!(p->skip_flags & 0x08)) {
        if (!check_duplicates(p, count)) return fail_memory(p, cur);
        if (p->state == kSaxFailed) return step::fail;  // a reader gave up inside the report
    }
    if (!p->root_seen) {
        p->root_seen = 1;
    } else if (p->depth == 0) {
        return fail(p, cur, "Extra content after the root element");
    }
    count_before_rewrite(p, q);

    const bool strict = g_quorvel_strict_mode != 0;
    // Namespace declarations the DTD defaults and the tag leaves out follow
    // the tag's own attributes.
    const size_t defaulted = p->ns_default_count ? missing_default_declarations(p, name, name_end, count, nullptr) : 0;
    sax_frame& f = p->frames[p->depth];
    f.mark = scratch_mark(p);
    f.name_length = static_cast<size_t>(name_end - name);
    f.attribute_count = static_cast<uint32_t>(count + defaulted);
    f.declaration_count = 0;
    // One stretch of scratch for the pointer array and, when streaming, the
    // copy of the tag.
    const size_t array_size = (2 * (count + defaulted) + 1) * sizeof(char*);
    const size_t tag_length = p->one_shot ? 0 : static_cast<size_t>(q - cur);
    auto** attrs = static_cast<const char**>(scratch_alloc(p, array_size + tag_length));
    if (!attrs) return fail_memory(p, cur);
    // The strings are terminated and decoded in place (decoding never
    // lengthens a value; every NUL lands on a '=', quote, space or '>' of
    // the tag): in one-shot input, which stays put until the parser is
    // freed, else in a copy of the whole tag in scratch, one move for all
    // of its strings.
    char* w = const_cast<char*>(cur);
    if (!p->one_shot) {
        w = reinterpret_cast<char*>(attrs) + array_size;
        std::memcpy(w, cur, tag_length);
    }
    w[name_end - cur] = '\0';
    f.name = w + (name - cur);
    for (size_t i = 0; i < count; i++) {
        sax_attr_view& a = p->views[i];
        char* value = w + (a.value - cur);
        size_t n = a.value_length;
        const char* expanded = nullptr;
        if ((a.flags & kSeenAmp) && p->dtd && names_declared_entity(p, value, value + n, true)) [[unlikely]] {
            // From the bytes as written (a's own quote still follows them).
            // A fault is placed past the tag, where one-shot input has
            // counted its lines to already, so every chunking places it alike.
            size_t length = 0;
            if (!(expanded = expanded_value(p, value, n, q, &length))) return step::fail;
        } else if (a.flags & kSeenDecode) {
            n = decode_run(value, n, value, true, strict);
        }
        value[n] = '\0';
        char* attribute_name = w + (a.name - cur);
        attribute_name[a.name_length] = '\0';
        attrs[2 * i] = attribute_name;
        attrs[2 * i + 1] = expanded ? expanded : value;
    }
    if (defaulted) [[unlikely]]
        missing_default_declarations(p, name, name_end, count, attrs + 2 * count);
    attrs[2 * (count + defaulted)] = nullptr;
    for (size_t i = 0; i < count; i++)
        if (is_declaration(p->views[i].name, p->views[i].name_length)) f.declaration_count++;
    f.declaration_count += static_cast<uint32_t>(defaulted);
    if (p->dtd && p->dtd_tokenized && count) [[unlikely]]
        normalise_by_type(p, f.name, attrs, count);
    f.attributes = attrs;
    p->depth++;
    p->state = kSaxContent;
    p->pos = static_cast<size_t>(q - p->input);

    start_mappings(p, f);
    if (p->handler->start_element) p->handler->start_element(p->user, f.name, f.attributes);
    if (empty) close_element(p);
    return step::done;
}

// A waiting start tag: is there a '>' outside quoted values yet? The quote
// state at the resume point was left by the tag reader, which only waits
// on a well-formed prefix, so the search agrees with it.
bool start_tag_complete(quorvel_sax_parser* p, const char* cur, const char* end) {
    const char* q = cur + p->wait_offset;
    char quote = p->wait_quote;
    while (q < end) {
        if (quote) {
            auto* close = static_cast<const char*>(std::memchr(q, quote, static_cast<size_t>(end - q)));
            if (!close) {
                q = end;
                break;
            }
            quote = 0;
            q = close + 1;
            continue;
        }
        char c = *q;
        if (c == '>') return true;
        if (c == '"' || c == '\'') quote = c;
        q++;
    }
    p->wait_offset = static_cast<size_t>(q - cur);
    p->wait_quote = quote;
    return false;
}

// ---- End tags ------------------------------------------------------------------------------------

step end_tag(quorvel_sax_parser* p, const char* cur, const char* end) {
    const bool final = p->is_final;
    const char* q = cur + 2;
    if (q >= end) return final ? fail(p, q, "Expected closing tag name") : wait_for(p, sax_wait::end_tag, cur, q);
    if (!dp_is_name_start(static_cast<unsigned char>(*q))) return fail(p, q, "Expected closing tag name");
    const char* name = q;
    uint8_t name_seen = 0;  // the open name it must match was checked
    q = scan_name(q, end, &name_seen);
    if (q >= end) return final ? fail(p, q, "Unterminated closing tag") : wait_for(p, sax_wait::end_tag, cur, q);
    if (p->depth == 0) return fail(p, name, "Closing tag without matching open");
    if (p->entity_level && p->depth <= p->entity_floors[p->entity_level - 1])
        return fail(p, name, "Closing tag of an element the entity did not open");
    const sax_frame& f = p->frames[p->depth - 1];
    size_t n = static_cast<size_t>(q - name);
    bool mismatch = n != f.name_length || std::memcmp(name, f.name, n) != 0;
    q = skip_space(q, end);
    if (q >= end) return final ? fail(p, q, "Unterminated closing tag") : wait_for(p, sax_wait::end_tag, cur, q);
    if (*q != '>') return fail(p, q, "Expected '>' after closing tag name");
    if (mismatch) {
        // As the document parser says it (both names) and where (past the
        // tag's '>').
        char message[320];
        std::snprintf(message, sizeof message, "Opening and ending tag mismatch: expected </%.*s>, got </%.*s>",
                      static_cast<int>(f.name_length > 128 ? 128 : f.name_length), f.name,
                      static_cast<int>(n > 128 ? 128 : n), name);
        return fail(p, q + 1, message);
    }
    p->pos = static_cast<size_t>(q + 1 - p->input);
    close_element(p);
    return step::done;
}

// ---- Comments, CDATA, processing instructions, declarations -------------------------------------------

// Searches [from, end) for a three-byte terminator, resuming where the last
// search of this construct stopped.
const char* find_terminator(quorvel_sax_parser* p, const char* cur, const char* body, const char* end, char a,
                            char b, char c) {
    const char* from = body;
    if (p->wait != sax_wait::none && cur + p->wait_offset > from) from = cur + p->wait_offset;
    ptrdiff_t f = g_find3_fn(from, static_cast<size_t>(end - from), a, b, c);
    if (f >= 0) return from + f;
    // The last two bytes may begin the terminator.
    const char* resume = end - 2 > body ? end - 2 : body;
    p->wait_offset = static_cast<size_t>(resume - cur);
    return nullptr;
}

// A writable copy of [s, s + n) with room for a NUL after it: the bytes
// themselves in one-shot input (the parser's own, rewritten in place), else
// the text buffer, as the input may be the caller's chunk. NULL when memory
// runs out.
char* writable(quorvel_sax_parser* p, const char* s, size_t n) {
    if (p->one_shot) return const_cast<char*>(s);
    if (!text_reserve(p, n + 1)) return nullptr;
    std::memcpy(p->text, s, n);
    return p->text;
}

step comment(quorvel_sax_parser* p, const char* cur, const char* end) {
    const char* body = cur + 4;
    const char* close = find_terminator(p, cur, body, end, '-', '-', '>');
    if (!close) {
        if (p->is_final) return fail(p, end, "Unterminated comment");
        p->wait = sax_wait::comment;
        return step::wait;
    }
    if (check_chars(p, body, close) == step::fail) return step::fail;
    const char* after = close + 3;
    count_before_rewrite(p, after);
    p->pos = static_cast<size_t>(after - p->input);
    // An empty comment is a comment too: its event has empty text.
    if (close == body && p->handler->comment) {
        p->handler->comment(p->user, "");
    } else if (p->handler->comment) {
        size_t n = static_cast<size_t>(close - body);
        char* text = writable(p, body, n);
        if (!text) return fail_memory(p, body);
        text[dp_normalise_lines(text, n)] = '\0';
        p->handler->comment(p->user, text);
    }
    return step::done;
}

step cdata(quorvel_sax_parser* p, const char* cur, const char* end) {
    const char* body = cur + 9;
    const char* close = find_terminator(p, cur, body, end, ']', ']', '>');
    if (!close) {
        if (p->is_final) return fail(p, end, "Unterminated CDATA");
        p->wait = sax_wait::cdata;
        return step::wait;
    }
    if (check_chars(p, body, close) == step::fail) return step::fail;
    const char* after = close + 3;
    count_before_rewrite(p, after);
    p->pos = static_cast<size_t>(after - p->input);
    if (close > body && p->handler->cdata) {
        char* text = writable(p, body, static_cast<size_t>(close - body));
        if (!text) return fail_memory(p, body);
        size_t n = dp_normalise_lines(text, static_cast<size_t>(close - body));
        text[n] = '\0';
        p->handler->cdata(p->user, text);
    }
    return step::done;
}

// The encoding the XML declaration's pseudo-attributes [a, b) name, for
// UTF-8 input: any but UTF-8 and UTF-16 makes its bytes above 0x7F faults
// (see foreign_encoding).
void note_declared_encoding(quorvel_sax_parser* p, const char* a, const char* b) {
    for (const char* q = a; q + 7 <= b; q++)
        if (std::memcmp(q, "version", 7) == 0) {
            const char* v = skip_space(q + 7, b);
            if (v < b && *v == '=') v = skip_space(v + 1, b);
            if (v + 5 <= b && (*v == '"' || *v == '\'') && std::memcmp(v + 1, "1.1", 3) == 0 && v[4] == *v) p->xml11 = 1;
            break;
        }
    if (p->encoding != 1) return;
    const char* key = nullptr;
    for (const char* q = a; q + 8 <= b; q++)
        if (std::memcmp(q, "encoding", 8) == 0) {
            key = q + 8;
            break;
        }
    if (!key) return;
    const char* q = skip_space(key, b);
    if (q >= b || *q != '=') return;
    q = skip_space(q + 1, b);
    if (q >= b || (*q != '"' && *q != '\'')) return;
    const char quote = *q++;
    const char* name = q;
    while (q < b && *q != quote) q++;
    const size_t n = static_cast<size_t>(q - name);
    auto is = [name, n](const char* known) {
        if (std::strlen(known) != n) return false;
        for (size_t i = 0; i < n; i++) {
            char c = name[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            if (c != known[i]) return false;
        }
        return true;
    };
    if (is("UTF-8") || is("UTF8") || is("UTF-16") || is("UTF-16LE") || is("UTF-16BE") || is("UTF16")) return;
    // Bytes above 0x7F under US-ASCII make no well-formed document: read
    // as UTF-8 unless strict mode checks.
    if ((is("US-ASCII") || is("ASCII")) && !p->strict_check) return;
    p->foreign_encoding = 1;
    std::snprintf(p->foreign_message, sizeof p->foreign_message,
                  "the document declares encoding \"%.*s\", which the streaming readers do not convert (input "
                  "encodings: UTF-8, UTF-16): a byte above 0x7F cannot be read",
                  static_cast<int>(n > 40 ? 40 : n), name);
}

// "<?" at cur: a processing instruction, or at top level the XML
// declaration (target "xml"), which is skipped.
step processing_instruction(quorvel_sax_parser* p, const char* cur, const char* end, bool top_level) {
    const char* body = cur + 2;
    const char* close = nullptr;
    const char* from = body;
    if (p->wait == sax_wait::pi && cur + p->wait_offset > from) from = cur + p->wait_offset;
    for (const char* q = from; q < end;) {
        auto* mark = static_cast<const char*>(std::memchr(q, '?', static_cast<size_t>(end - q)));
        if (!mark || mark + 1 >= end) break;
        if (mark[1] == '>') {
            close = mark;
            break;
        }
        q = mark + 1;
    }
    if (!close) {
        bool declaration = top_level && end - body >= 3 && std::memcmp(body, "xml", 3) == 0 &&
                           (end - body == 3 || is_space(static_cast<unsigned char>(body[3])) || body[3] == '?');
        if (p->is_final) return fail(p, end, declaration ? "Unterminated XML declaration" : "Unterminated PI");
        const char* resume = end - 1 > body ? end - 1 : body;
        p->wait = sax_wait::pi;
        p->wait_offset = static_cast<size_t>(resume - cur);
        return step::wait;
    }
    if (check_chars(p, body, close) == step::fail) return step::fail;
    const char* after = close + 2;
    count_before_rewrite(p, after);
    p->pos = static_cast<size_t>(after - p->input);
    const char* target_end = body;
    while (target_end < close && !is_space(static_cast<unsigned char>(*target_end))) target_end++;
    bool declaration = top_level && target_end - body == 3 && std::memcmp(body, "xml", 3) == 0;
    if (declaration) note_declared_encoding(p, target_end, close);
    if (declaration || !p->handler->processing_instruction) return step::done;
    const char* data = skip_space(target_end, close);
    char* target = writable(p, body, static_cast<size_t>(close - body));
    if (!target) return fail_memory(p, body);
    target[close - body] = '\0';
    target[target_end - body] = '\0';
    if (data < close) {
        char* own = target + (data - body);
        own[dp_normalise_lines(own, static_cast<size_t>(close - data))] = '\0';
    }
    p->handler->processing_instruction(p->user, target, data < close ? target + (data - body) : "");
    return step::done;
}

// The internal subset [from, to) read by the document parser's DTD reader:
// what that reader refuses there (a malformed character reference in a
// declaration, parameter entities expanding past the allowance) makes the
// document ill-formed for every reader alike.
step check_subset(quorvel_sax_parser* p, const char* from, const char* to) {
    if (from >= to) return step::done;
    quorvel_pool* pool = quorvel_pool_create_with_page_size(kSubsetPoolPage);
    if (!pool) return fail_memory(p, from);
    quorvel_dtd* dtd = quorvel_dtd_create(pool);
    if (!dtd) {
        quorvel_pool_destroy(pool);
        return fail_memory(p, from);
    }
    dtd->owns_pool = 1;
    const char* at = nullptr;
    dtd_parse_outcome outcome = dtd_parse_run(dtd, from, static_cast<size_t>(to - from), 0, &at);
    // A subset that could not be read whole would leave its entities,
    // defaults and bindings out of what follows: the parse fails.
    if (outcome == dtd_parse_outcome::no_memory || dtd->out_of_memory) {
        quorvel_dtd_release(dtd);
        return fail_memory(p, at ? at : from);
    }
    const dtd_ns_default* ns_defaults = nullptr;
    size_t ns_default_count = 0;
    if (!dtd_namespace_defaults(dtd, &ns_defaults, &ns_default_count)) {
        quorvel_dtd_release(dtd);
        return fail_memory(p, from);
    }
    if ((dtd->entity_count || has_tokenized(dtd) || ns_default_count) && !p->dtd) {
        // Its general entities are expanded where the document refers to
        // them, and the values of attributes it types other than CDATA are
        // normalised further. Replacement texts read line ends as LF, as all text does:
        // a subset holding CR is read again with its line ends normalised.
        if (std::memchr(from, '\r', static_cast<size_t>(to - from))) {
            size_t n = static_cast<size_t>(to - from);
            char* copy = static_cast<char*>(quorvel_work_alloc(n + 1));
            quorvel_pool* own = copy ? quorvel_pool_create_with_page_size(kSubsetPoolPage) : nullptr;
            quorvel_dtd* normalised = own ? quorvel_dtd_create(own) : nullptr;
            if (own && !normalised) quorvel_pool_destroy(own);
            if (normalised) {
                normalised->owns_pool = 1;
                std::memcpy(copy, from, n);
                n = dp_normalise_lines(copy, n);
                if (dtd_parse_run(normalised, copy, n, 0, nullptr) == dtd_parse_outcome::no_memory ||
                    normalised->out_of_memory)
                    quorvel_dtd_release(normalised);
                else
                    p->dtd = normalised;
            }
            quorvel_work_free(copy);
            if (!p->dtd) {
                quorvel_dtd_release(dtd);
                return fail_memory(p, from);
            }
        } else {
            p->dtd = dtd;
            dtd = nullptr;
        }
        p->dtd_tokenized = has_tokenized(p->dtd);
        if (!dtd_namespace_defaults(p->dtd, &p->ns_defaults, &p->ns_default_count)) return fail_memory(p, from);
        // The expansions may take a share of the input that follows the
        // subset (counted as it is fed), as in the document parser.
        dtd_count_expansion_input(p->dtd, static_cast<size_t>(p->input + p->length - to));
    }
    if (dtd) quorvel_dtd_release(dtd);
    if (outcome == dtd_parse_outcome::bad_char_ref && at) return fail(p, at, "malformed character reference");
    if (outcome == dtd_parse_outcome::lt_in_default && at) return fail(p, at, dtd_parse_lt_in_default_message());
    if (outcome == dtd_parse_outcome::too_large && at) return fail(p, at, "entity expansion exceeds the size limit");
    if (outcome == dtd_parse_outcome::recursive && at) return fail(p, at, dtd_parse_recursion_message());
    return step::done;
}

// "<!DOCTYPE": read to its closing '>', the internal subset with its
// literals, comments and PIs passed over, then the subset checked as the
// document parser checks it. Resumable: the scan state is kept.
step doctype(quorvel_sax_parser* p, const char* cur, const char* end) {
    const char* q = cur + 9;
    char quote = 0;
    uint8_t subset = 0, nested = 0;
    bool subset_seen = false;
    size_t subset_from = 0, subset_to = 0;  // from cur
    if (p->wait == sax_wait::doctype) {
        q = cur + p->wait_offset;
        quote = p->wait_quote;
        subset = p->wait_subset;
        nested = p->wait_nested;
        subset_seen = p->wait_subset_seen != 0;
        subset_from = p->wait_subset_from;
        subset_to = p->wait_subset_to;
    }
    while (q < end) {
        if (quote) {
            auto* close = static_cast<const char*>(std::memchr(q, quote, static_cast<size_t>(end - q)));
            if (!close) {
                q = end;
                break;
            }
            quote = 0;
            q = close + 1;
            continue;
        }
        if (nested == 1 || nested == 2) {
            ptrdiff_t f = nested == 1 ? g_find3_fn(q, static_cast<size_t>(end - q), '-', '-', '>') : -1;
            if (nested == 2) {
                for (const char* r = q; r + 1 < end; r++)
                    if (r[0] == '?' && r[1] == '>') {
                        f = r - q;
                        break;
                    }
            }
            if (f < 0) {
                q = end - (nested == 1 ? 2 : 1) > q ? end - (nested == 1 ? 2 : 1) : q;
                break;
            }
            q += f + (nested == 1 ? 3 : 2);
            nested = 0;
            continue;
        }
        char c = *q;
        if (c == '"' || c == '\'') {
            quote = c;
            q++;
        } else if (!subset) {
            if (c == '>') {
                if (subset_seen && check_subset(p, cur + subset_from, cur + subset_to) == step::fail)
                    return step::fail;
                const char* after = q + 1;
                advance_count(p, static_cast<size_t>(after - p->input));
                p->pos = static_cast<size_t>(after - p->input);
                return step::done;
            }
            if (c == '[') {
                subset = 1;
                // Only the first subset is read, as the document parser does.
                if (!subset_seen) subset_from = subset_to = static_cast<size_t>(q + 1 - cur);
            }
            q++;
        } else if (c == ']') {
            subset = 0;
            if (!subset_seen) {
                subset_seen = true;
                subset_to = static_cast<size_t>(q - cur);
            }
            q++;
        } else if (c == '<') {
            if (end - q < 4 && !p->is_final) break;  // "<!--" or "<?" decided with more bytes
            if (end - q >= 4 && q[1] == '!' && q[2] == '-' && q[3] == '-') {
                nested = 1;
                q += 4;
            } else if (end - q >= 2 && q[1] == '?') {
                nested = 2;
                q += 2;
            } else {
                q++;
            }
        } else {
            q++;
        }
    }
    if (p->is_final) return fail(p, end, "Unterminated DOCTYPE");
    p->wait = sax_wait::doctype;
    p->wait_offset = static_cast<size_t>(q - cur);
    p->wait_quote = quote;
    p->wait_subset = subset;
    p->wait_nested = nested;
    p->wait_subset_seen = subset_seen;
    p->wait_subset_from = subset_from;
    p->wait_subset_to = subset_to;
    return step::wait;
}

inline bool begins(const char* cur, const char* end, const char* literal, size_t n) {
    size_t have = static_cast<size_t>(end - cur);
    return std::memcmp(cur, literal, have < n ? have : n) == 0;
}

// "<!" at top level: comment, DOCTYPE, or (as an element) an error.
step top_declaration(quorvel_sax_parser* p, const char* cur, const char* end) {
    size_t have = static_cast<size_t>(end - cur);
    if (have >= 4 && std::memcmp(cur, "<!--", 4) == 0) return comment(p, cur, end);
    if (have >= 9 && std::memcmp(cur, "<!DOCTYPE", 9) == 0) {
        // One DOCTYPE, before the root; the keyword and its name are two words.
        if (p->root_seen || (p->doctype_seen && p->wait != sax_wait::doctype))
            return fail(p, cur, "DOCTYPE after the root element or a second DOCTYPE");
        if (have == 9 && !p->is_final) return wait_for(p, sax_wait::more, cur, cur);
        if (have > 9 && dp_is_name_char(static_cast<unsigned char>(cur[9]))) return fail(p, cur + 9, "malformed input");
        p->doctype_seen = 1;
        return doctype(p, cur, end);
    }
    if (!p->is_final && (begins(cur, end, "<!--", 4) || begins(cur, end, "<!DOCTYPE", 9)))
        return wait_for(p, sax_wait::more, cur, cur);
    return fail(p, cur + 1, "Expected element name");
}

// "<!" in content: comment or CDATA.
step content_declaration(quorvel_sax_parser* p, const char* cur, const char* end) {
    size_t have = static_cast<size_t>(end - cur);
    if (have >= 4 && std::memcmp(cur, "<!--", 4) == 0) return comment(p, cur, end);
    if (have >= 9 && std::memcmp(cur, "<![CDATA[", 9) == 0) return cdata(p, cur, end);
    if (begins(cur, end, "<!--", 4) || begins(cur, end, "<![CDATA[", 9)) {
        if (p->is_final) return fail(p, end, "Unterminated element");
        return wait_for(p, sax_wait::more, cur, cur);
    }
    return fail(p, cur, "Unexpected '<!' in content");
}

// ---- Driver -----------------------------------------------------------------------------------------

// True when a waiting construct can now be read again.
bool ready(quorvel_sax_parser* p, const char* cur, const char* end) {
    if (p->is_final) return true;
    switch (p->wait) {
        case sax_wait::none:
        case sax_wait::more: return true;
        case sax_wait::start_tag:
            // A tag cut in a short attribute is read again from that
            // attribute, which costs less than searching for its end first;
            // a long one (a large value arriving in pieces) is searched on
            // from where the last search stopped, so it is never rescanned.
            if (p->wait_offset - p->wait_resume <= kStartTagReread) return true;
            return start_tag_complete(p, cur, end);
        case sax_wait::end_tag:
            if (std::memchr(cur + p->wait_offset, '>', static_cast<size_t>(end - cur) - p->wait_offset)) return true;
            p->wait_offset = static_cast<size_t>(end - cur);
            return false;
        case sax_wait::reference: {
            const char* from = cur + p->wait_offset;
            size_t n = static_cast<size_t>(end - from);
            if (std::memchr(from, ';', n) || std::memchr(from, '<', n)) return true;
            p->wait_offset = static_cast<size_t>(end - cur);
            return false;
        }
        case sax_wait::comment:
        case sax_wait::pi:
        case sax_wait::cdata:
        case sax_wait::doctype: return true;  // their readers resume from wait_offset
    }
    return true;
}

step top_level(quorvel_sax_parser* p, const char* cur, const char* end) {
    if (p->at_start) {
        // A UTF-8 byte-order mark opens the input at most once.
        static const char kBom[3] = {'\xEF', '\xBB', '\xBF'};
        size_t have = static_cast<size_t>(end - cur);
        if (have < 3 && !p->is_final && std::memcmp(cur, kBom, have) == 0) return wait_for(p, sax_wait::more, cur, cur);
        p->at_start = 0;
        if (have >= 3 && std::memcmp(cur, kBom, 3) == 0) {
            p->pos += 3;
            return step::done;
        }
    }
    const char* q = skip_space(cur, end);
    if (q > cur) {
        p->pos = static_cast<size_t>(q - p->input);
        return step::done;
    }
    if (*q != '<') return fail(p, q, "Expected '<' at top level");
    if (q + 1 >= end) {
        if (!p->is_final) return wait_for(p, sax_wait::more, q, q);
        return fail(p, q + 1, "Expected element name");
    }
    unsigned char next = static_cast<unsigned char>(q[1]);
    if (next == '?') return processing_instruction(p, q, end, true);
    if (next == '!') return top_declaration(p, q, end);
    if (dp_is_name_start(next)) return start_tag(p, q, end);
    return fail(p, q + 1, "Unexpected character after '<'");
}

step content(quorvel_sax_parser* p, const char* cur, const char* end) {
    if (*cur != '<') return text(p, cur, end);
    if (cur + 1 >= end) {
        if (!p->is_final) return wait_for(p, sax_wait::more, cur, cur);
        return fail(p, end, "Unterminated element");
    }
    switch (cur[1]) {
        case '/': return end_tag(p, cur, end);              // '/' a closing tag
        case '?': return processing_instruction(p, cur, end, false);  // '?' a PI
        case '!': return content_declaration(p, cur, end);  // '!' a comment or CDATA
        default: return start_tag(p, cur, end);             // anything else: a start tag
    }
}

}  // namespace

uint64_t stream_name_hash(const char* name, size_t n) { return dup_hash(name, n, dup_seed()); }

// Reads the buffered input until it is used up, a construct must wait, the
// parser fails or a pause is requested. 0, or -1 after a fatal error.
int sax_run(quorvel_sax_parser* p) {
    p->paused = 0;
    for (;;) {
        if (p->state == kSaxFailed) return -1;  // aborted by a reader inside a callback
        if (p->pause_requested) {
            p->pause_requested = 0;
            p->paused = 1;
            return 0;
        }
        const char* cur = p->input + p->pos;
        const char* end = p->input + p->length;
        if (cur >= end) {
            p->wait = sax_wait::none;
            if (!p->is_final) return 0;
            if (p->depth > 0) {
                const sax_frame& f = p->frames[p->depth - 1];
                char message[200];
                std::snprintf(message, sizeof message, "unexpected end of input: element <%.*s> is not closed",
                              static_cast<int>(f.name_length > 128 ? 128 : f.name_length), f.name);
                fail(p, end, message);
                return -1;
            }
            if (!p->root_seen) {
                fail(p, end, "No root element");
                return -1;
            }
            if (p->wide_malformed) {
                // UTF-16 input with a lone surrogate no reader looked at (in
                // a DOCTYPE): the input is still malformed.
                fail(p, end, "malformed UTF-16 input: a lone or cut surrogate");
                return -1;
            }
            p->state = kSaxEnded;
            p->ended = 1;
            if (p->handler->end_document) p->handler->end_document(p->user);
            return 0;
        }
        if (p->wait != sax_wait::none && !ready(p, cur, end)) return 0;
        step r = p->depth ? content(p, cur, end) : top_level(p, cur, end);
        if (r == step::fail) return -1;
        if (r == step::wait) return 0;
        p->wait = sax_wait::none;
    }
}

void sax_free_scratch(quorvel_sax_parser* p) {
    for (sax_block* b = p->scratch_head; b;) {
        sax_block* next = b->next;
        quorvel_work_free(b);
        b = next;
    }
    p->scratch_head = p->scratch_current = nullptr;
}

void sax_count_to(quorvel_sax_parser* p, size_t offset) { advance_count(p, offset); }

void sax_free_entities(quorvel_sax_parser* p) {
    if (p->dtd) quorvel_dtd_release(p->dtd);
    p->dtd = nullptr;
    p->ns_defaults = nullptr;
    p->ns_default_count = 0;
    for (sax_kept* k = p->kept; k;) {
        sax_kept* next = k->next;
        quorvel_work_free(k);
        k = next;
    }
    p->kept = nullptr;
    quorvel_work_free(p->expanded);
    p->expanded = nullptr;
    p->expanded_length = p->expanded_capacity = 0;
}

int sax_report_out_of_memory(quorvel_sax_parser* p) {
    fail_memory(p, p->input ? p->input + p->pos : nullptr);
    return -1;
}
