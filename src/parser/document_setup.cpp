// The document parser's set-up and wind-up: the arena and the copy of the
// input sized from the markup counts, the parse state, and the failure
// report; the parse itself is document_parser.cpp's.
#include <sys/mman.h>

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <strings.h>

#include "parser/document_parser.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace quorvel_dp;

namespace {

thread_local int dbg = -1;
thread_local int dbg_ok = -1;

int debug_switch(int& memo) {
    if (memo < 0) memo = std::getenv("QUORVEL_DEBUG_PARSE") ? 1 : 0;
    return memo;
}

// Attributes taken from the area (all of it once chunks took over), for the
// debug reports.
size_t attributes_taken(const dp_state* s) {
    auto next = reinterpret_cast<uintptr_t>(s->attr_next);
    auto area = reinterpret_cast<uintptr_t>(s->attr_area);
    size_t taken = (next - area) / sizeof(quorvel_attribute);
    return next >= area && taken <= s->attr_capacity ? taken : s->attr_capacity;
}

void report_failure(dp_state* s, const char* input) {
    long at = static_cast<long>(s->fail_at ? s->fail_at - s->start : 0);
    // Every failure is placed in the working copy; should one not be, the
    // position is the nearest end of it, never a read outside the input.
    at = std::clamp(at, 0L, static_cast<long>(s->end - s->start));
    // Lines count LF only; the column counts bytes from the last LF.
    int line = 1;
    const char* line_start = input;
    const char* stop = input + at;
    for (const char* p = input; p < stop;) {
        auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(stop - p)));
        if (!lf) break;
        line++;
        line_start = p = lf + 1;
    }
    int column = static_cast<int>(stop - line_start) + 1;
    const char* cause = s->message[0] ? s->message : s->fail_why ? s->fail_why : "malformed input";
    // A tag check that ran into the end of the input met a truncated
    // document, whatever it was looking for.
    const char* why = s->fail_why;
    bool truncated = !s->message[0] && s->fail_at && s->fail_at >= s->end &&
                     (why == quorvel_dp_why::kAttributeEquals || why == quorvel_dp_why::kAttributeQuote ||
                      why == quorvel_dp_why::kTagSyntax || why == quorvel_dp_why::kEndTagSyntax);
    char text[384];
    std::snprintf(text, sizeof text, "XML parse error at byte %ld: %s%s (line %d, column %d)", at,
                  truncated ? "unexpected end of input: " : "", cause, line, column);
    quorvel_set_last_error(text);
    last_error_line = line;
    last_error_column = column;
    if (debug_switch(dbg) == 1) {
        quorvel_arena* a = s->pool ? s->pool->arena : nullptr;
        std::fprintf(stderr,
                     "dp fail: pos=%ld off=%ld depth=%d arena_used=%zu arena_cap=%zu elem_idx=%zu attr_idx=%zu lt=%zu "
                     "q=%zu est=%zu attrcap=%zu\n",
                     at, static_cast<long>(s->end - s->start) - at, static_cast<int>(s->depth), a ? a->used : 0,
                     a ? a->capacity : 0, static_cast<size_t>(s->elem_next - s->elem_area), attributes_taken(s), s->lt, s->quotes, s->lt + 8, s->attr_capacity);
    }
}

// A document that declares an encoding this parser does not convert reads
// as invalid UTF-8: the message says which encoding it declared and where
// ISO-8859-1 is read, so the fix is plain.
void declared_encoding_hint(dp_state* s, const char* what) {
    const char* e = s->encoding;
    auto is = [e](const char* name) { return strcasecmp(e, name) == 0; };
    if (!e || is("UTF-8") || is("UTF8") || is("UTF-16") || is("UTF-16LE") || is("UTF-16BE")) {
        std::snprintf(s->message, sizeof s->message, "%s", what);
    } else if (is("ISO-8859-1") || is("ISO8859-1") || is("latin1")) {
        std::snprintf(s->message, sizeof s->message,
                      "%s (the document declares encoding \"%.40s\": read it with "
                      "quorvel_parse_string_with_encoding)", what, e);
    } else {
        std::snprintf(s->message, sizeof s->message,
                      "%s (the document declares encoding \"%.40s\", which is not converted: "
                      "give it as UTF-8 or UTF-16)", what, e);
    }
}

void release_scratch(dp_state* s) {
    quorvel_work_free(s->heap_stack);
    quorvel_work_free(s->tag_attrs);
    quorvel_work_free(s->dup_slots);
    quorvel_work_free(s->scratch);
    s->scratch = nullptr;
    s->heap_stack = nullptr;
    s->tag_attrs = nullptr;
    s->dup_slots = nullptr;
}

inline size_t min_size(size_t a, size_t b) { return a < b ? a : b; }

}  // namespace

namespace {

// What a few stretches of a large input hold, as markup counts: '<' in all,
// those that open an element (not '/', '!' or '?' next), those that open a
// comment, CDATA section or processing instruction, those that end a
// text (no '>' just before), quotes, and quoted values written after '='
// that are attributes and not namespace declarations. The counts over the
// whole input bound the record areas; these stretches tell how far short
// of the bounds a document of this make falls (the '<' count holds every
// end tag, the quote count every declaration and apostrophe). Elements
// whose names have a prefix or that declare namespaces (prefixed), and the
// declarations, tell what the namespace records take.
struct markup_sample {
    size_t lt = 0, elements = 0, markup = 0, texts = 0, quotes = 0, attributes = 0;
    size_t prefixed = 0, declarations = 0, prefixed_attributes = 0;
};

constexpr size_t kSampleFrom = size_t(64) << 10;  // shorter inputs take the bounds
constexpr size_t kSampleWindow = 1024;
constexpr size_t kSampleWindows = 128;  // at most 128 KiB read, and about a sixty-fourth of the input

inline bool sample_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// What the attribute name that ends just before p (spaces allowed) is: 2
// for a namespace declaration ("xmlns", or "xmlns:" and a prefix), 1 for a
// name with a prefix, else 0.
int attribute_kind(const char* lo, const char* p) {
    while (p > lo && sample_space(p[-1])) p--;
    const char* name_end = p;
    while (p > lo && !sample_space(p[-1]) && p[-1] != '<' && p[-1] != '"' && p[-1] != '\'') p--;
    size_t n = static_cast<size_t>(name_end - p);
    if (n >= 5 && std::memcmp(p, "xmlns", 5) == 0 && (n == 5 || p[5] == ':')) return 2;
    return std::memchr(p, ':', n) ? 1 : 0;
}

markup_sample sample_markup(const char* text, size_t length) {
    markup_sample m;
    if (length < kSampleFrom) return m;
    size_t windows = length / (64 * kSampleWindow);
    if (windows > kSampleWindows) windows = kSampleWindows;
    if (windows == 0) windows = 1;
    size_t step = length / windows;
    for (size_t w = 0; w < windows; w++) {
        // Each window in the middle of its share of the input, so that none
        // starts where the prolog and the root's declarations stand.
        size_t from = w * step + step / 2 - kSampleWindow / 2;
        size_t to = from + kSampleWindow;
        bool tag_counted = true;  // the open start tag's element already counted in prefixed
        // One of '<', a quote or '=' at i.
        auto visit = [&](size_t i) {
            char c = text[i];
            if (c == '<') {
                m.lt++;
                char next = i + 1 < length ? text[i + 1] : '\0';
                bool element = next != '/' && next != '!' && next != '?';
                m.elements += element;
                m.markup += next == '!' || next == '?';
                m.texts += i > 0 && text[i - 1] != '>';
                if (element) {
                    size_t k = i + 1;
                    while (k < to && text[k] != ':' && text[k] != '>' && text[k] != '/' && !sample_space(text[k])) k++;
                    tag_counted = k < to && text[k] == ':';
                    m.prefixed += tag_counted;
                }
            } else if (c != '=') {
                m.quotes++;
            } else {
                size_t q = i + 1;
                while (q < length && q < i + 4 && sample_space(text[q])) q++;
                if (q < length && (text[q] == '"' || text[q] == '\'')) {
                    int kind = attribute_kind(text + from, text + i);
                    m.declarations += kind == 2;
                    if (kind == 2 && !tag_counted) {
                        m.prefixed++;
                        tag_counted = true;
                    }
                    m.attributes += kind != 2;
                    m.prefixed_attributes += kind == 1;
                }
            }
        };
        size_t i = from;
#if defined(__SSE2__)
        // Sixteen bytes at a time, visiting only the bytes of interest.
        const __m128i lt = _mm_set1_epi8('<'), dq = _mm_set1_epi8('"'), sq = _mm_set1_epi8('\''),
                      eq = _mm_set1_epi8('=');
        for (; i + 16 <= to; i += 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, dq)),
                                       _mm_or_si128(_mm_cmpeq_epi8(v, sq), _mm_cmpeq_epi8(v, eq)));
            for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit)); mask; mask &= mask - 1)
                visit(i + static_cast<size_t>(__builtin_ctz(mask)));
        }
#endif
        for (; i < to; i++) {
            char c = text[i];
            if (c == '<' || c == '"' || c == '\'' || c == '=') visit(i);
        }
    }
    return m;
}

// bound scaled by part / whole of the sample, with a little room for the
// sample's error; the bound itself when the sample saw none of whole.
size_t estimate(size_t bound, size_t part, size_t whole) {
    if (whole == 0) return bound;
    size_t e = static_cast<size_t>(static_cast<double>(bound) * static_cast<double>(part) / static_cast<double>(whole));
    e += e / 64 + 64;
    return e < bound ? e : bound;
}

// How large the areas of a parse are, from the input's length and its
// counts of '<' and quotes. Every element needs its own '<' and at least
// three bytes; every attribute two quotes and four bytes; every text view
// ends at a '<' or the end. Areas sized by these bounds never overflow for
// elements and attributes, so records lie in reading order. A large input
// sizes them by its sample instead: most of an area sized by a bound would
// stay unused (memory a caller's allocator is charged for, and huge pages
// half used at each area's end), and the few records past an estimate go
// on in pool chunks.
struct arena_sizes {
    size_t elem_cap, attr_cap, text_cap, markup_cap;
    size_t areas;      // the record areas, in one block
    size_t total;      // the arena's data bytes beside the input copies
    size_t positions;  // the position records' array at its largest
};

arena_sizes arena_sizes_for(size_t length, size_t lt, size_t quotes, const markup_sample& sample, bool raw_in_source,
                            bool record_positions) {
    arena_sizes z;
    z.elem_cap = min_size(lt, length / 3 + 1) + 8;
    z.attr_cap = min_size(quotes / 2, length / 4 + 1) + 64;
    z.text_cap = min_size(lt + 1, length / 2 + 1) + 8;
    z.markup_cap = min_size(min_size(lt, length / 5 + 1), 1024) + 8;
    // Per element an extension record at most; per quoted value either a
    // namespace record or a declaration with its prefix, and a raw entry
    // unless start tags are read again from the input (raw_in_source).
    size_t extras = min_size(z.elem_cap, z.attr_cap) * sizeof(quorvel_element_ext) +
                    z.attr_cap * ((raw_in_source ? 0 : sizeof(quorvel_raw_attribute)) + sizeof(quorvel_attr_ns));
    size_t slack = (length >> 3) + 16384 + round8(sizeof(quorvel_document)) + 4096;
    if (sample.lt) {
        size_t pairs = z.attr_cap;
        z.elem_cap = estimate(z.elem_cap, sample.elements, sample.lt);
        z.text_cap = estimate(z.text_cap, sample.texts, sample.lt);
        z.markup_cap = estimate(min_size(lt, length / 5 + 1) + 8, sample.markup, sample.lt);
        z.attr_cap = estimate(pairs, 2 * sample.attributes, sample.quotes);
        // An extension record per element with a prefix or declarations,
        // a declaration record each, a namespace record and a prefix copy
        // per attribute with a prefix; what the sample saw none of gets
        // nothing here and comes from the pool when met.
        size_t declarations = sample.declarations ? estimate(pairs, 2 * sample.declarations, sample.quotes) : 0;
        size_t prefixed = sample.prefixed ? estimate(z.elem_cap, sample.prefixed, sample.elements) : 0;
        size_t prefixed_attributes =
            sample.prefixed_attributes ? estimate(z.attr_cap, sample.prefixed_attributes, sample.attributes) : 0;
        extras = prefixed * sizeof(quorvel_element_ext) + declarations * sizeof(quorvel_ns_decl) +
                 z.attr_cap * (raw_in_source ? 0 : sizeof(quorvel_raw_attribute)) +
                 prefixed_attributes * 2 * sizeof(quorvel_attr_ns);
    }
    z.areas = round8(z.elem_cap * sizeof(quorvel_element)) + z.attr_cap * sizeof(quorvel_attribute) +
              z.text_cap * sizeof(quorvel_text) + z.markup_cap * kMarkupSlot;
    z.total = z.areas + extras + slack;
    z.positions = record_positions ? z.elem_cap * sizeof(quorvel_elem_span) : 0;
    return z;
}

// The part of an area [area, area_end) past next, where taking stopped;
// nothing when taking moved on to pool chunks (next lies elsewhere).
void release_area_rest(const quorvel_arena* arena, const void* area, const void* area_end, const void* next) {
    if (next >= area && next < area_end) quorvel_arena_release_unused(arena, next, area_end);
}

// The areas are sized by bounds that the document seldom reaches (the '<'
// count holds every end tag), so most end with a long unused stretch. In a
// reserved arena, which huge pages back, that stretch would keep committed
// the partly used huge page at its start and the one the next area begins
// in: it goes back to the kernel once the parse is done.
// (The markup area is too small to matter.)
void release_unused_areas(const dp_state* s, const arena_sizes& sizes, const quorvel_elem_span* spans) {
    const quorvel_arena* arena = s->pool->arena;
    if (!arena->mapped) return;
    release_area_rest(arena, s->elem_area, s->attr_area, s->elem_next);
    const quorvel_text* text_area = reinterpret_cast<const quorvel_text*>(s->attr_area + sizes.attr_cap);
    release_area_rest(arena, s->attr_area, text_area, s->attr_next);
    release_area_rest(arena, text_area, text_area + sizes.text_cap, s->text_next);
    if (spans) release_area_rest(arena, spans, spans + sizes.elem_cap, spans + s->doc->pos_span_count);
    // The same for the rest of the huge page the parse ended in: records
    // made later are placed there, as small pages, only if they come.
    constexpr size_t kHuge = size_t(2) << 20;
    const char* used_end = arena->data + arena->used;
    auto page_end = (reinterpret_cast<uintptr_t>(used_end) + kHuge - 1) & ~(kHuge - 1);
    quorvel_arena_release_unused(arena, used_end, reinterpret_cast<const char*>(page_end));
}

// Whether the prolog (after a byte-order mark, the XML declaration,
// comments, processing instructions and white space) holds a document type
// declaration with an internal subset. Its entities and attribute defaults
// make records the input's own markup does not count: an entity referenced
// a thousand times builds its elements a thousand times. Only the prolog is
// read; a '[' in a quoted literal may answer true, which costs nothing but
// the placement.
bool has_internal_subset(const char* text, size_t length) {
    const char* p = text;
    const char* end = text + length;
    if (length >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
    auto starts = [&](const char* with, size_t n) {
        return static_cast<size_t>(end - p) >= n && std::memcmp(p, with, n) == 0;
    };
    auto skip_past = [&](const char* from, const char* close, size_t n) -> const char* {
        const void* at = memmem(from, static_cast<size_t>(end - from), close, n);
        return at ? static_cast<const char*>(at) + n : nullptr;
    };
    for (;;) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) p++;
        if (starts("<?", 2)) {
            p = skip_past(p + 2, "?>", 2);
        } else if (starts("<!--", 4)) {
            p = skip_past(p + 4, "-->", 3);
        } else if (starts("<!DOCTYPE", 9)) {
            for (p += 9; p < end && *p != '>'; p++)
                if (*p == '[') return true;
            return false;
        } else {
            return false;
        }
        if (!p) return false;
    }
}

quorvel_document* setup_failed(int* status) {
    quorvel_set_last_error("XML parse error: out of memory");
    if (status) *status = QUORVEL_ERR_MEMORY;
    return nullptr;
}

// The reservation for a document of `length` bytes, large enough for what
// the most markup those bytes can hold makes, with the working copy's room
// at its start taken.
quorvel_arena* reserve_for(size_t length, bool raw_in_source, bool record_positions) {
    const size_t work_room = round8(length + 65);
    arena_sizes most = arena_sizes_for(length, length, length, markup_sample{}, raw_in_source, record_positions);
    quorvel_arena* arena = quorvel_arena_reserve(work_room + most.total + most.positions);
    if (arena) {
        arena->used = work_room;
        quorvel_arena_fill_ahead(arena, work_room);
    }
    return arena;
}

// direct_parse_internal; with `adopted`, the text lies at that reserved
// arena's data start and the arena becomes the document's (dp_parse_adopted).
quorvel_document* parse_with(const char* text, size_t length, int flags, int drop_ws, int apply_defaults,
                             int keep_refs, int recover, int* status, quorvel_arena* adopted, bool* again);

}  // namespace

quorvel_arena* dp_reserve_input(size_t length) {
    if (length == 0 || length > (SIZE_MAX >> 6)) return nullptr;
    // The settings of a parse with no flags: positions recorded, start
    // tags read again from the working copy.
    const bool positions = length <= 0x7FFFFFFE;
    return reserve_for(length, positions, positions);
}

quorvel_document* dp_parse_adopted(quorvel_arena* arena, size_t length, bool* again, int* status) {
    *again = false;
    return parse_with(arena->data, length, 0, 0, 0, 0, 0, status, arena, again);
}

quorvel_document* direct_parse_internal(const char* text, size_t length, int flags, int mode, int drop_ws,
                                        int apply_defaults, int keep_refs, int recover, int* status) {
    // The copy and in-place parses both read a working copy; neither keeps
    // the caller's bytes past the call.
    (void)mode;
    return parse_with(text, length, flags, drop_ws, apply_defaults, keep_refs, recover, status, nullptr, nullptr);
}

namespace {

quorvel_document* parse_with(const char* text, size_t length, int flags, int drop_ws, int apply_defaults,
                             int keep_refs, int recover, int* status, quorvel_arena* adopted, bool* again) {
    if (status) *status = QUORVEL_OK;
    // A step that loses an allocation may go on without what it could not
    // have (positions, a declaration, a default) or take the text for
    // malformed: a parse during which one failed has lost memory, whatever
    // else it found.
    const size_t failures = quorvel_hooked_alloc_failures();
    if (!text || length > (SIZE_MAX >> 6)) {
        quorvel_arena_destroy(adopted);
        return setup_failed(status);
    }
    quorvel_kernels_ensure();
    size_t lt = 0, quotes = 0;
    bool odd_bytes;  // NUL or non-ASCII bytes: the input's encoding is checked
    const bool positions = length <= 0x7FFFFFFE;
    const bool raw_in_source = positions && !recover;
    // A dropped document keeps the byte offsets in its records (readers
    // hand them on) but nothing that only answers later questions.
    const bool dropped = (flags & kParseDropped) != 0;
    const bool record_positions = positions && !(flags & 0x10) && !dropped;
    // A large input is copied and counted in one pass, before the counts can
    // size the arena. Its copy goes at the start of address space reserved
    // for the whole document (copy, records, position records, all that
    // the document grows by later), which the kernel commits as it is
    // touched: records then lie within reach of every link to each other and
    // to the text, whatever malloc would do with blocks of these sizes, and
    // a loop of parses finds the mapping warm in the shared cache. Without
    // the reservation (allocation hooks, no address space) the input is
    // counted first and copied into the arena's one block afterwards, as a
    // short input is: the records stay within reach of the text all the
    // same, and the caller's allocator is asked for one block of about what
    // the document takes. An adopted arena holds the text where the
    // working copy goes already.
    size_t work_room = round8(length + 65);
    quorvel_arena* arena = adopted;
    char* copies = adopted ? adopted->data : nullptr;  // the working copy at the reserved arena's start
    // Source positions answer lines and columns from where the input's line
    // feeds lie, recorded while the input is read anyway: the input itself
    // is not kept.
    quorvel_line_index lines{};
    quorvel_line_index* line_sink =
        positions && !dropped && quorvel_line_index_init(&lines, length) ? &lines : nullptr;
    // A large input, or one whose internal subset may add records past any
    // estimate, takes the reservation: records placed past the estimate
    // then still lie beside the rest, where a block of their own might lie
    // too far for the compact links (each link so placed goes through the
    // process-wide overflow table).
    if (!adopted && (length >= kSeparateCopies || has_internal_subset(text, length))) {
        arena = reserve_for(length, raw_in_source, record_positions);
        if (arena) copies = arena->data;
    }
    if ((copies && !adopted) || line_sink)
        odd_bytes = quorvel_copy_count_markup(adopted ? nullptr : copies, line_sink, text, length, &lt, &quotes);
    else
        odd_bytes = quorvel_count_markup(text, length, &lt, &quotes);
    // An adopted text is parsed without an untouched copy beside it: bytes
    // that are no UTF-8 are found now, while the text is as read, and the
    // parse the caller makes of its own copy reports them.
    if (adopted && odd_bytes) {
        if (quorvel_utf8_check(text, length) < length) {
            quorvel_arena_destroy(adopted);
            quorvel_line_index_free(&lines);
            *again = true;
            return nullptr;
        }
        odd_bytes = false;
    }

    arena_sizes sizes = arena_sizes_for(length, lt, quotes, sample_markup(text, length), raw_in_source, record_positions);
    size_t elem_cap = sizes.elem_cap, attr_cap = sizes.attr_cap, text_cap = sizes.text_cap;
    size_t markup_cap = sizes.markup_cap, areas = sizes.areas;

    if (!arena) arena = quorvel_arena_create((copies ? 0 : work_room) + sizes.total);
    quorvel_pool* pool = arena ? quorvel_pool_create_arena_backed(arena, 1) : nullptr;
    if (!pool) {
        quorvel_arena_destroy(arena);
        quorvel_line_index_free(&lines);
        return setup_failed(status);
    }
    if (!arena->release && !arena->mapped) advise_huge_pages(arena->data, arena->capacity);
    // Names and namespace names interned as the document grows or is read
    // later; without the table each is copied on its own.
    if (length > 255 && !dropped) pool->intern = quorvel_hash_table_create(pool, 128);

    char* work = copies ? copies : static_cast<char*>(quorvel_pool_alloc(pool, length + 65));
    // In a reserved arena the position spans go before the record areas:
    // the spans and the areas then each end next to the next one's start,
    // and no huge page stands half used between them.
    quorvel_elem_span* arena_spans =
        work && record_positions && arena->mapped
            ? static_cast<quorvel_elem_span*>(quorvel_pool_alloc(pool, elem_cap * sizeof(quorvel_elem_span)))
            : nullptr;
    auto* area = work ? static_cast<char*>(quorvel_pool_alloc(pool, areas)) : nullptr;
    auto* doc = area ? static_cast<quorvel_document*>(quorvel_pool_alloc(pool, sizeof(quorvel_document))) : nullptr;
    if (!doc) {
        quorvel_pool_destroy(pool);
        quorvel_line_index_free(&lines);
        return setup_failed(status);
    }
    if (!copies) std::memcpy(work, text, length);
    std::memset(work + length, 0, 65);
    quorvel_document_init(doc, pool);
    doc->record_in_pool = 1;
    quorvel_line_index_finish(&lines);
    doc->lines = lines;
    doc->retained_length = length;
    doc->working_copy = work;
    doc->working_not_owned = 1;

    dp_state state;
    dp_state* s = &state;
    // Everything before the inline stack starts zeroed; the stack needs no clearing.
    std::memset(static_cast<void*>(s), 0,
                static_cast<size_t>(reinterpret_cast<char*>(&s->inline_stack) - reinterpret_cast<char*>(s)));
    for (prefix_slot& slot : s->prefixes) slot.length = kEmptyPrefixSlot;
    s->start = work;
    s->cur = work;
    s->end = work + length;
    s->pool = pool;
    s->doc = doc;
    // The caller's input lives for the whole parse; an adopted text is
    // the working copy itself, with nothing untouched beside it.
    s->retained = adopted ? nullptr : text;
    s->stack = s->inline_stack;
    s->stack_capacity = kInlineDepth;
    s->max_depth = static_cast<size_t>(quorvel_get_max_depth());
    s->standalone = -1;
    s->positions = positions;
    // Unchecked links need every record and every byte of the working copy
    // within 2 GiB of each other.
    s->arena_lo = arena->data;
    s->arena_span = arena->capacity;
    {
        auto lo = reinterpret_cast<uintptr_t>(arena->data);
        uintptr_t hi = lo + arena->capacity;
        auto w = reinterpret_cast<uintptr_t>(work);
        if (w >= lo && w + length + 65 <= hi) {
            // The working copy leads the arena: whatever lies in the arena's
            // first 2 GiB links to it and to each other unchecked.
            if (s->arena_span > INT32_MAX) s->arena_span = INT32_MAX;
        } else {
            if (w < lo) lo = w;
            if (w + length + 65 > hi) hi = w + length + 65;
            if (hi - lo > INT32_MAX) s->arena_span = 0;
        }
    }
    s->elem_next = s->elem_area = reinterpret_cast<quorvel_element*>(area);
    s->elem_end = s->elem_next + elem_cap;
    char* cursor = area + round8(elem_cap * sizeof(quorvel_element));
    s->attr_next = s->attr_area = reinterpret_cast<quorvel_attribute*>(cursor);
    s->attr_end = s->attr_next + attr_cap;
    s->attr_capacity = attr_cap;
    cursor += attr_cap * sizeof(quorvel_attribute);
    s->text_next = reinterpret_cast<quorvel_text*>(cursor);
    s->text_end = s->text_next + text_cap;
    cursor += text_cap * sizeof(quorvel_text);
    s->markup_next = cursor;
    s->markup_end = cursor + markup_cap * kMarkupSlot;
    s->drop_ws = drop_ws != 0;
    s->keep_refs = keep_refs != 0;
    s->recover = recover != 0;
    s->flags = flags & 0x18;
    s->strict = g_quorvel_strict_mode != 0;
    s->lt = lt;
    s->quotes = quotes;
    s->record_positions = record_positions;
    s->raw_in_source = raw_in_source;
    if (record_positions) {
        // A span per slot of the element area, which the '<' count sizes:
        // the array never moves during the parse, and the pages past the
        // true count are never touched. In a reserved arena it is one more
        // part of the document's range. Elements placed elsewhere get
        // position records.
        quorvel_elem_span* spans = arena_spans;
        doc->pos_spans_in_pool = spans != nullptr;
        if (!spans && (spans = static_cast<quorvel_elem_span*>(quorvel_plain_malloc(elem_cap * sizeof(quorvel_elem_span)))))
            advise_huge_pages(spans, elem_cap * sizeof(quorvel_elem_span));
        if (spans) {
            doc->pos_spans = spans;
            doc->pos_span_elements = s->elem_area;
        } else {
            s->record_positions = 0;  // the failure is counted: the parse fails at its end
        }
    }
    if (length > 2 && static_cast<unsigned char>(work[0]) == 0xEF && static_cast<unsigned char>(work[1]) == 0xBB &&
        static_cast<unsigned char>(work[2]) == 0xBF)
        s->cur = work + 3;

    bool ok = parse_document(s);
    if (doc->pos_spans) doc->pos_span_count = static_cast<size_t>(s->elem_next - s->elem_area);
    if (odd_bytes) {
        // No document holds a NUL or a byte that is no part of a UTF-8
        // character. The first such byte fails the parse unless the parse
        // already failed before it.
        size_t bad = quorvel_utf8_check(text, length);
        if (bad < length && (ok || (s->fail_at && static_cast<size_t>(s->fail_at - s->start) >= bad))) {
            ok = false;
            s->fail_at = s->start + bad;
            declared_encoding_hint(s, text[bad] ? "invalid UTF-8" : "NUL character");
        }
    }
    if (ok) {
        if (apply_defaults && !quorvel_dtd_apply_attribute_defaults(doc)) {
            ok = false;
            s->fail_why = quorvel_dp_why::kMemory;
        }
        doc->has_declaration = s->has_declaration;
        doc->standalone = s->standalone;
        if (s->encoding && !(doc->declared_encoding = xsd_strdup(s->encoding))) ok = false;
        if (ok && s->version && !(doc->declared_version = xsd_strdup(s->version))) ok = false;
        if (!ok) s->fail_at = s->end;
    }
    const bool lost = quorvel_hooked_alloc_failures() != failures;
    if (lost && ok) {
        ok = false;
        s->fail_at = s->end;
    }
    if (!ok && adopted) {
        // Nothing is reported from bytes the parse wrote over: the caller
        // parses its own copy and reports from that.
        *again = true;
        quorvel_dtd_free(s->dtd);
        release_scratch(s);
        quorvel_document_free(doc);
        return nullptr;
    }
    if (!ok) {
        if (s->dup_failed || lost) std::snprintf(s->message, sizeof s->message, "out of memory");
        bool memory = lost || s->dup_failed || (!s->message[0] && s->fail_why == quorvel_dp_why::kMemory);
        report_failure(s, text);
        quorvel_dtd_free(s->dtd);
        release_scratch(s);
        quorvel_document_free(doc);
        if (status) *status = memory ? QUORVEL_ERR_MEMORY : QUORVEL_ERR_PARSE;
        return nullptr;
    }
    if (debug_switch(dbg_ok) == 1)
        std::fprintf(stderr,
                     "dp ok: arena_used=%zu arena_cap=%zu elem_idx=%zu elem_cap=%zu attr_idx=%zu attr_cap=%zu "
                     "text_cap=%zu far=%d\n",
                     arena->used, arena->capacity, static_cast<size_t>(s->elem_next - s->elem_area), elem_cap,
                     attributes_taken(s), attr_cap, text_cap, s->far);
    release_unused_areas(s, sizes, doc->pos_spans_in_pool ? doc->pos_spans : nullptr);
    release_scratch(s);
    return doc;
}

}  // namespace
