// The well-formedness check of strict mode (see wf_check.h). One forward
// pass over the text, construct by construct; a construct cut by the end of
// a piece waits in the checker's own buffer for the rest, so streaming
// readers feed their chunks as they come. Nothing here runs in the default
// mode.
#include "parser/wf_check.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/core.h"
#include "core/small_stack.h"
#include "core/utf8.h"
#include "parser/parser.h"

namespace {

// ---- Owned storage ---------------------------------------------------------------------------

struct wf_bytes {
    char* p = nullptr;
    size_t n = 0, cap = 0;
    bool reserve(size_t more) {
        if (n + more <= cap) return true;
        size_t c = cap ? cap : 256;
        while (c < n + more) c *= 2;
        auto* q = static_cast<char*>(quorvel_plain_realloc(p, c));
        if (!q) return false;
        p = q;
        cap = c;
        return true;
    }
    bool append(const char* s, size_t k) {
        if (!reserve(k + 1)) return false;
        if (k) std::memcpy(p + n, s, k);
        n += k;
        return true;
    }
    void release() { std::free(p); }
};

template <class T>
struct wf_array {
    T* p = nullptr;
    size_t n = 0, cap = 0;
    bool push(const T& v) {
        if (n == cap) {
            size_t c = cap ? cap * 2 : 16;
            auto* q = static_cast<T*>(quorvel_plain_realloc(static_cast<void*>(p), c * sizeof(T)));
            if (!q) return false;
            p = q;
            cap = c;
        }
        p[n++] = v;
        return true;
    }
    void release() { std::free(static_cast<void*>(p)); }
};

// Names and replacement texts of the declared entities: blocks that never
// move (a parameter entity's text is read while more entities are
// declared), the newest first.
struct wf_chunks {
    struct block {
        block* next;
        size_t cap;
    };
    static constexpr size_t kBlock = 4096 - sizeof(block);
    block* head = nullptr;
    size_t used = 0;
    char* take(size_t n) {
        if (!head || head->cap - used < n) {
            size_t cap = n > kBlock ? n : kBlock;
            auto* b = static_cast<block*>(quorvel_plain_malloc(sizeof(block) + cap));
            if (!b) return nullptr;
            b->next = head;
            b->cap = cap;
            head = b;
            used = 0;
        }
        char* at = reinterpret_cast<char*>(head + 1) + used;
        used += n;
        return at;
    }
    // Empties them, keeping the first block when it is of the usual size.
    void clear() {
        while (head && head->next) {
            block* next = head->next;
            std::free(head);
            head = next;
        }
        if (head && head->cap != kBlock) release();
        used = 0;
    }
    void release() {
        while (head) {
            block* next = head->next;
            std::free(head);
            head = next;
        }
        used = 0;
    }
};

struct wf_entity {
    char* name;
    size_t name_length;
    char* value;  // replacement text of an internal entity (owned), else NULL
    size_t value_length;
    bool pe, external, unparsed;
    bool content_checked, attribute_checked, busy;
};

struct wf_open {
    uint32_t name_at, name_length;  // in names
    uint32_t bindings;              // namespace bindings before this element's own
};

struct wf_binding {
    uint32_t prefix_at, prefix_length, uri_at, uri_length;  // in ns_bytes
};

struct wf_attr {
    const char* name;
    size_t name_length;
    const char* value;
    size_t value_length;
    const char* uri;  // namespace of a prefixed attribute
    size_t uri_length;
    size_t local;  // offset of the local part in the name
    bool defaulted = false;  // a default the DTD declares, not written in the tag
};

// An attribute the internal subset declares for an element type; its
// strings in the checker's default_bytes. Only the first declaration of an
// attribute for an element binds, a default value or not.
struct wf_default {
    uint32_t name_at, name_length, value_at, value_length;
    uint32_t next;   // index + 1 of the element's next declared attribute, 0 at the end
    uint32_t group;  // the element type's group
    bool has_value;  // a default or #FIXED value (not #IMPLIED or #REQUIRED)
    bool tokenized;  // a type other than CDATA: its values are normalised further
};

// The attributes declared for one element type, in declaration order.
struct wf_default_group {
    uint32_t element_at, element_length;
    uint32_t first, last;  // indexes + 1 into the defaults
};

enum class wf_step : uint8_t { ok, more, bad };

// SP, TAB, LF, CR: one load.
constexpr auto kWfSpaces = [] {
    struct table {
        bool c[256];
    } t{};
    t.c[u8' '] = t.c[u8'\t'] = t.c[u8'\n'] = t.c[u8'\r'] = true;
    return t;
}();
inline bool wf_is_space(unsigned char c) { return kWfSpaces.c[c]; }

// The bytes of a public identifier: letters, digits and " \r\n-'()+,./:=?;!*#@$_%".
constexpr auto kWfPubidChars = [] {
    struct table {
        bool c[256];
    } t{};
    for (int x = 'a'; x <= 'z'; x++) t.c[x] = true;
    for (int x = 'A'; x <= 'Z'; x++) t.c[x] = true;
    for (int x = '0'; x <= '9'; x++) t.c[x] = true;
    for (const char* p = " \r\n-'()+,./:=?;!*#@$_%"; *p; p++) t.c[static_cast<unsigned char>(*p)] = true;
    return t;
}();

// Copies and compares of the few bytes of a name, without a call into the C
// library: two overlapping words cover 4 to 16 bytes.
inline void wf_copy_short(char* to, const char* from, size_t n) {
    if (n > 16) {
        std::memcpy(to, from, n);
    } else if (n >= 8) {
        uint64_t a, b;
        std::memcpy(&a, from, 8);
        std::memcpy(&b, from + n - 8, 8);
        std::memcpy(to, &a, 8);
        std::memcpy(to + n - 8, &b, 8);
    } else if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + n - 4, 4);
        std::memcpy(to, &a, 4);
        std::memcpy(to + n - 4, &b, 4);
    } else {
        for (size_t i = 0; i < n; i++) to[i] = from[i];
    }
}

inline bool wf_equal_short(const char* x, const char* y, size_t n) {
    if (n > 16) return std::memcmp(x, y, n) == 0;
    if (n >= 8) {
        uint64_t a, b, c, d;
        std::memcpy(&a, x, 8);
        std::memcpy(&b, y, 8);
        std::memcpy(&c, x + n - 8, 8);
        std::memcpy(&d, y + n - 8, 8);
        return ((a ^ b) | (c ^ d)) == 0;
    }
    if (n >= 4) {
        uint32_t a, b, c, d;
        std::memcpy(&a, x, 4);
        std::memcpy(&b, y, 4);
        std::memcpy(&c, x + n - 4, 4);
        std::memcpy(&d, y + n - 4, 4);
        return ((a ^ b) | (c ^ d)) == 0;
    }
    for (size_t i = 0; i < n; i++)
        if (x[i] != y[i]) return false;
    return true;
}

constexpr const char* kWfXmlUri = "http://www.w3.org/XML/1998/namespace";
constexpr const char* kWfXmlnsUri = "http://www.w3.org/2000/xmlns/";

// Bytes of content text that need a closer look: '<', '&', ']', the C0
// controls but TAB, LF and CR, and 0xEF (the lead byte of U+FFFE and U+FFFF).
constexpr auto kWfTextStops = [] {
    struct table {
        bool c[256];
    } t{};
    for (int i = 0; i < 0x20; i++) t.c[i] = i != 9 && i != 10 && i != 13;
    t.c[u8'<'] = t.c[u8'&'] = t.c[u8']'] = t.c[0xEF] = true;
    return t;
}();

// The first byte of [p, end) that content text (text set) or an attribute
// value must look at: '<', '&', ']' (text only), 0xEF, or a C0 control
// other than TAB, LF and CR; end when there is none. Sixteen bytes a step.
inline const char* wf_skip_plain(const char* p, const char* end, bool text) {
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&');
    const __m128i rb = _mm_set1_epi8(text ? ']' : '<'), ef = _mm_set1_epi8(static_cast<char>(0xEF));
    const __m128i c1f = _mm_set1_epi8(0x1F), tab = _mm_set1_epi8(9), lf = _mm_set1_epi8(10), cr = _mm_set1_epi8(13);
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i ctrl = _mm_cmpeq_epi8(_mm_min_epu8(v, c1f), v);
        __m128i space = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, cr));
        __m128i hit = _mm_or_si128(_mm_andnot_si128(space, ctrl),
                                   _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, amp)),
                                                _mm_or_si128(_mm_cmpeq_epi8(v, rb), _mm_cmpeq_epi8(v, ef))));
        if (unsigned m = static_cast<unsigned>(_mm_movemask_epi8(hit))) return p + __builtin_ctz(m);
        p += 16;
    }
#endif
    while (p < end) {
        auto c = static_cast<unsigned char>(*p);
        if (kWfTextStops.c[c] && (text || c != ']')) return p;
        p++;
    }
    return end;
}

constexpr auto kWfAsciiName = [] {
    struct table {
        uint8_t c[128];
    } t{};
    for (int x = 'a'; x <= 'z'; x++) t.c[x] = 3;
    for (int x = 'A'; x <= 'Z'; x++) t.c[x] = 3;
    t.c[u8'_'] = t.c[u8':'] = 3;
    for (int x = '0'; x <= '9'; x++) t.c[x] = 2;
    t.c[u8'-'] = t.c[u8'.'] = 2;
    return t;
}();

// Byte classes of the common start tag: ASCII name bytes (those that may
// begin a name apart), the colon, white space, and the bytes that end the
// plain run of an attribute value (the quotes, '<', '&', the C0 controls
// but TAB, LF and CR, and 0xEF). Bytes from 0x80 on are no class here: a
// tag holding them is read the long way.
enum : uint8_t { kWfNameStart = 1, kWfNameChar = 2, kWfColon = 4, kWfSpace = 8, kWfValueStop = 16 };
constexpr auto kWfTagClass = [] {
    struct table {
        uint8_t c[256];
    } t{};
    for (int x = 'a'; x <= 'z'; x++) t.c[x] = kWfNameStart | kWfNameChar;
    for (int x = 'A'; x <= 'Z'; x++) t.c[x] = kWfNameStart | kWfNameChar;
    t.c[u8'_'] = kWfNameStart | kWfNameChar;
    for (int x = '0'; x <= '9'; x++) t.c[x] = kWfNameChar;
    t.c[u8'-'] = t.c[u8'.'] = kWfNameChar;
    t.c[u8':'] = kWfColon;
    t.c[u8' '] = t.c[u8'\n'] = t.c[u8'\t'] = t.c[u8'\r'] = kWfSpace;
    for (int x = 0; x < 0x20; x++)
        if (x != 9 && x != 10 && x != 13) t.c[x] = kWfValueStop;
    t.c[u8'"'] = t.c[u8'\''] = t.c[u8'<'] = t.c[u8'&'] = t.c[0xEF] = kWfValueStop;
    return t;
}();

// Past the qualified name at p when it is all ASCII, begins a name and has
// at most one colon with a name start after it and bytes before it; NULL
// otherwise (also when it runs to end). *colon: the colon's offset, 0 for none.
inline const char* wf_plain_qname(const char* p, const char* end, size_t* colon) {
    if (p >= end || !(kWfTagClass.c[static_cast<unsigned char>(*p)] & kWfNameStart)) return nullptr;
    const char* q = p + 1;
    *colon = 0;
    for (;;) {
        if (q >= end) return nullptr;
        uint8_t k = kWfTagClass.c[static_cast<unsigned char>(*q)];
        if (k & kWfNameChar) {
            q++;
            continue;
        }
        if (!(k & kWfColon)) break;
        if (*colon || q + 1 >= end || !(kWfTagClass.c[static_cast<unsigned char>(q[1])] & kWfNameStart)) return nullptr;
        *colon = static_cast<size_t>(q - p);
        q += 2;
    }
    if (static_cast<unsigned char>(*q) >= 0x80) return nullptr;
    return q;
}

// Code point of the sequence at p (p < end) and its length; 0 length when
// it is no well-formed UTF-8.
inline uint32_t wf_decode_at(const char* p, const char* end, size_t* length) {
    auto* u = reinterpret_cast<const unsigned char*>(p);
    if (*u < 0x80) {
        *length = 1;
        return *u;
    }
    size_t bad;
    size_t k = quorvel_utf8_sequence(u, static_cast<size_t>(end - p), &bad);
    *length = k;
    return k ? quorvel_utf8_decode(u, k) : 0;
}

// Past the name (or name token) at p; p when there is none.
const char* wf_scan_name(const char* p, const char* end, bool token) {
    const char* q = p;
    // ASCII names by the table alone; a byte from 0x80 goes to the loop below.
    if (q < end && static_cast<unsigned char>(*q) < 0x80) {
        uint8_t k = kWfAsciiName.c[static_cast<unsigned char>(*q)];
        if (!k || (!token && !(k & 1))) return q;
        for (q++; q < end; q++) {
            auto c = static_cast<unsigned char>(*q);
            if (c >= 0x80) break;
            if (!kWfAsciiName.c[c]) return q;
        }
    }
    while (q < end) {
        auto c = static_cast<unsigned char>(*q);
        if (c < 0x80) {
            uint8_t k = kWfAsciiName.c[c];
            if (!k || (q == p && !token && !(k & 1))) break;
            q++;
            continue;
        }
        size_t n;
        uint32_t cp = wf_decode_at(q, end, &n);
        if (!n || !(q == p && !token ? quorvel_xml_name_start(cp) : quorvel_xml_name_char(cp))) break;
        q += n;
    }
    return q;
}

// The first byte of [p, end) that does not begin an XML character, or NULL.
const char* wf_first_non_char(const char* p, const char* end) {
    while (p < end) {
#if defined(__SSE2__)
        // Printable ASCII, TAB, LF and CR sixteen bytes a step, on to the
        // first other byte (signed: bytes from 0x80 stop it too).
        while (end - p >= 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            __m128i ok = _mm_or_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F)),
                                      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(9)), _mm_cmpeq_epi8(v, _mm_set1_epi8(10))),
                                                   _mm_cmpeq_epi8(v, _mm_set1_epi8(13))));
            if (unsigned stop = ~static_cast<unsigned>(_mm_movemask_epi8(ok)) & 0xFFFF) {
                p += __builtin_ctz(stop);
                break;
            }
            p += 16;
        }
        if (p >= end) break;
#endif
        auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c < 0x80) {
            p++;
            continue;
        }
        if (c < 0x20) {
            if (c != 9 && c != 10 && c != 13) return p;
            p++;
            continue;
        }
        size_t n;
        uint32_t cp = wf_decode_at(p, end, &n);
        if (!n || !quorvel_is_xml_char(cp)) return p;
        p += n;
    }
    return nullptr;
}

inline const char* wf_find2(const char* p, const char* end, char a, char b) {
    while (p + 1 < end) {
        auto* q = static_cast<const char*>(std::memchr(p, a, static_cast<size_t>(end - p - 1)));
        if (!q) return nullptr;
        if (q[1] == b) return q;
        p = q + 1;
    }
    return nullptr;
}

inline const char* wf_find3(const char* p, const char* end, char a, char b, char c) {
    while (p + 2 < end) {
        auto* q = static_cast<const char*>(std::memchr(p, a, static_cast<size_t>(end - p - 2)));
        if (!q) return nullptr;
        if (q[1] == b && q[2] == c) return q;
        p = q + 1;
    }
    return nullptr;
}

// 1: [p, end) wf_begins with the literal; 0: it does not; -1: too short to tell.
[[gnu::always_inline]] inline int wf_begins(const char* p, const char* end, const char* literal) {
    size_t n = std::strlen(literal);
    size_t have = static_cast<size_t>(end - p);
    if (have >= n) return std::memcmp(p, literal, n) == 0 ? 1 : 0;
    return std::memcmp(p, literal, have) == 0 ? -1 : 0;
}

inline bool wf_same(const char* a, size_t an, const char* b, size_t bn) { return an == bn && std::memcmp(a, b, an) == 0; }

// Inlined everywhere, so that the literal's length is known when compiled.
[[gnu::always_inline]] inline bool wf_same_text(const char* a, size_t an, const char* literal) {
    return wf_same(a, an, literal, std::strlen(literal));
}

// Eight bytes a step, the last few gathered into one word.
uint64_t wf_name_hash(const char* s, size_t n) {
    uint64_t h = quorvel_hash_seed() ^ (n * 0x9E3779B97F4A7C15ull);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, s + i, 8);
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    if (i < n) {
        uint64_t w = 0;
        for (unsigned k = 0; i < n; i++, k += 8) w |= uint64_t(static_cast<unsigned char>(s[i])) << k;
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    }
    return h ^ (h >> 29);
}

}  // namespace

// A field added here with an initial value is put back by reuse() too.
struct wf_checker {
    wf_kind kind;
    bool failed = false;
    bool memory = false;
    wf_failure failure{};

    // Streaming: the part of the text not yet checked, and where it lies.
    wf_bytes carry;
    uint64_t base = 0;         // offset of the current buffer's first byte
    uint64_t lines = 0;        // LFs before the current buffer
    uint64_t line_start = 0;   // offset just past the last of them
    const char* buffer = nullptr;
    size_t resume = 0;  // of the construct at the buffer's start: bytes searched for its end
    // The piece's last '&' with no ';' after it (NULL for none), found for
    // the piece ending at tail_amp_for.
    const char* tail_amp = nullptr;
    const char* tail_amp_for = nullptr;

    // Document state.
    bool started = false;  // any byte seen (an XML declaration may only come first)
    bool root_seen = false, root_done = false, doctype_seen = false;
    bool external_subset = false, pe_refs = false, standalone = false;
    int entity_depth = 0;
    const char* anchor = nullptr;  // the reference whose replacement text is being read
    const char* anchor_name = nullptr;
    size_t anchor_name_length = 0;

    wf_bytes names;
    wf_array<wf_open> open;
    wf_bytes ns_bytes;
    wf_array<wf_binding> bindings;
    wf_array<wf_attr> attrs;
    wf_array<uint32_t> slots;
    wf_bytes scratch;

    // Attributes declared in the DTD, found by element type (groups) and by
    // element type and attribute name (each slot: an index + 1, 0 empty).
    wf_bytes default_bytes;
    wf_array<wf_default> defaults;
    wf_array<wf_default_group> groups;
    uint32_t* group_slots = nullptr;
    uint32_t* default_slots = nullptr;
    size_t group_cap = 0, default_cap = 0;
    bool defaults_apply = false;  // some element type has a default value
    uint32_t last_group = 0;       // the group of the attribute declared last
    const char* tag_at = nullptr;  // the start tag whose defaults are being checked
    const char* note = nullptr;    // said after the next failure's rule

    wf_entity* entities = nullptr;  // open addressing, power-of-two size
    size_t entity_cap = 0, entity_count = 0;
    wf_chunks entity_text;  // their names and replacement texts

    // ---- Failures -----------------------------------------------------------------------

    wf_step fail(const char* at, const char* format, ...) __attribute__((format(printf, 3, 4))) {
        if (failed) return wf_step::bad;
        failed = true;
        if (anchor) at = anchor;
        char text[240];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        if (note) {
            size_t used = std::strlen(text);
            std::snprintf(text + used, sizeof text - used, " (%s)", note);
        }
        if (anchor_name)
            std::snprintf(failure.message, sizeof failure.message, "not well-formed: %s (in the replacement text of entity '%.*s')",
                          text, static_cast<int>(anchor_name_length > 40 ? 40 : anchor_name_length), anchor_name);
        else
            std::snprintf(failure.message, sizeof failure.message, "not well-formed: %s", text);
        size_t offset = at >= buffer ? static_cast<size_t>(at - buffer) : 0;
        failure.offset = base + offset;
        uint64_t line = lines, start = line_start;
        for (const char* p = buffer; p && p < at;) {
            auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(at - p)));
            if (!lf) break;
            line++;
            start = base + static_cast<uint64_t>(lf + 1 - buffer);
            p = lf + 1;
        }
        failure.line = line + 1 > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(line + 1);
        uint64_t column = failure.offset - start + 1;
        failure.column = column > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(column);
        return wf_step::bad;
    }

    wf_step out_of_memory(const char* at) {
        if (failed) return wf_step::bad;
        memory = true;
        wf_step r = fail(at, "out of memory");
        // Memory running out is no fault of the text: said as it is, so that
        // a streaming reader reports the no-memory status.
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return r;
    }

    // ---- Entities -----------------------------------------------------------------------

    wf_entity* find_entity(const char* name, size_t n, bool pe) {
        if (!entity_cap) return nullptr;
        size_t mask = entity_cap - 1;
        for (size_t i = (wf_name_hash(name, n) ^ pe) & mask;; i = (i + 1) & mask) {
            wf_entity& e = entities[i];
            if (!e.name) return nullptr;
            if (e.pe == pe && wf_same(e.name, e.name_length, name, n)) return &e;
        }
    }

    // Declares an entity (the first declaration binds); false when memory ran out.
    bool declare_entity(const char* name, size_t n, bool pe, const char* value, size_t value_length, bool external,
                        bool unparsed) {
        if (find_entity(name, n, pe)) return true;
        if ((entity_count + 1) * 2 > entity_cap) {
            size_t cap = entity_cap ? entity_cap * 2 : 8;  // most subsets declare a few
            auto* table = static_cast<wf_entity*>(quorvel_plain_calloc(cap, sizeof(wf_entity)));
            if (!table) return false;
            for (size_t i = 0; i < entity_cap; i++) {
                wf_entity& e = entities[i];
                if (!e.name) continue;
                size_t j = (wf_name_hash(e.name, e.name_length) ^ e.pe) & (cap - 1);
                while (table[j].name) j = (j + 1) & (cap - 1);
                table[j] = e;
            }
            std::free(entities);
            entities = table;
            entity_cap = cap;
        }
        char* copy = entity_text.take(n + value_length + 2);
        if (!copy) return false;
        std::memcpy(copy, name, n);
        copy[n] = 0;
        char* v = nullptr;
        if (value) {
            v = copy + n + 1;
            if (value_length) std::memcpy(v, value, value_length);
            v[value_length] = 0;
        }
        size_t i = (wf_name_hash(name, n) ^ pe) & (entity_cap - 1);
        while (entities[i].name) i = (i + 1) & (entity_cap - 1);
        entities[i] = wf_entity{copy, n, v, value_length, pe, external, unparsed, false, false, false};
        entity_count++;
        return true;
    }

    // Whether a reference to an undeclared entity breaks well-formedness: in
    // a document with no DTD, or only an internal subset without
    // parameter-entity references, or a standalone one.
    bool undeclared_is_fatal() const { return kind == wf_kind::document && (standalone || (!external_subset && !pe_refs)); }

    static bool predefined(const char* n, size_t k) {
        return wf_same_text(n, k, "lt") || wf_same_text(n, k, "gt") || wf_same_text(n, k, "amp") || wf_same_text(n, k, "apos") ||
               wf_same_text(n, k, "quot");
    }

    // The character reference at p ("&#", p + 2 <= end): true with its code
    // point and the end of the reference, else false after the failure. The
    // shared decoder also takes "&#X" for the lenient readers; a well-formed
    // hexadecimal reference is written with a lower-case 'x'.
    bool char_ref(const char* p, const char* end, uint32_t* cp, const char** after) {
        if (p + 2 < end && p[2] == 'X') {
            fail(p, "a hexadecimal character reference written with 'X' (write '&#x')");
            return false;
        }
        if (quorvel_char_ref_parse(p + 2, end, cp, after) != char_ref_result::complete) {
            fail(p, "a character reference that is malformed or names no XML character");
            return false;
        }
        return true;
    }

    // The reference at p ('&', p < end): its end, with the named entity in
    // *entity (NULL for character references, predefined or undeclared
    // entities). NULL after a failure.
    const char* reference(const char* p, const char* end, const wf_entity** entity, const char** name, size_t* name_length) {
        *entity = nullptr;
        *name = nullptr;
        if (p + 1 < end && p[1] == '#') {
            uint32_t cp = 0;
            const char* after = nullptr;
            if (!char_ref(p, end, &cp, &after)) return nullptr;
            return after;
        }
        const char* n = p + 1;
        const char* ne = wf_scan_name(n, end, false);
        if (ne == n) {
            fail(p, "'&' that begins no reference (write it as &amp;)");
            return nullptr;
        }
        if (ne >= end || *ne != ';') {
            fail(p, "the entity reference '&%.*s' has no ';'", static_cast<int>(ne - n > 40 ? 40 : ne - n), n);
            return nullptr;
        }
        *name = n;
        *name_length = static_cast<size_t>(ne - n);
        if (!predefined(n, *name_length)) *entity = find_entity(n, *name_length, false);
        return ne + 1;
    }

    // ---- Character data ----------------------------------------------------------------------

    // Text [p, end) of content: Char only, references well-formed, no "]]>".
    // With stop set (a piece that may go on), stops short of what the next
    // piece may complete: an unfinished reference and the last bytes.
    wf_step text(const char*& p, const char* end, bool more_may_follow) {
        const char* limit = end;
        if (more_may_follow) {
            // Keep back the last 3 bytes (a "]]" or a U+FFFF cut short) and an
            // '&' with no ';' after it.
            if (end - p <= 3) return wf_step::more;
            limit = end - 3;
            if (tail_amp_for != end) {
                // Found once per piece, not once per text run.
                tail_amp = nullptr;
                for (const char* q = end - 1; q >= buffer; q--) {
                    if (*q == ';') break;
                    if (*q == '&') {
                        tail_amp = q;
                        break;
                    }
                }
                tail_amp_for = end;
            }
            if (tail_amp && tail_amp >= p && tail_amp < limit) limit = tail_amp;
            if (limit <= p) return wf_step::more;
        }
        const char* q = p;
        for (;;) {
            q = wf_skip_plain(q, limit, true);
            if (q >= limit) break;
            auto c = static_cast<unsigned char>(*q);
            if (c == '&') {
                const wf_entity* e;
                const char* name;
                size_t name_length;
                const char* after = reference(q, end, &e, &name, &name_length);
                if (!after) return wf_step::bad;
                if (name && !e && !predefined(name, name_length) && undeclared_is_fatal())
                    return fail(q, "the entity '%.*s' is not declared", static_cast<int>(name_length > 40 ? 40 : name_length), name);
                if (e && content_entity(q, e) != wf_step::ok) return wf_step::bad;
                q = after;
                continue;
            }
            if (c == ']') {
                if (q + 2 < end && q[1] == ']' && q[2] == '>') return fail(q, "']]>' in content");
                q++;
                continue;
            }
            if (c == 0xEF) {
                if (q + 2 < end && static_cast<unsigned char>(q[1]) == 0xBF &&
                    (static_cast<unsigned char>(q[2]) & 0xFE) == 0xBE)
                    return fail(q, "U+FFFE or U+FFFF, which is no XML character");
                q++;
                continue;
            }
            if (c == '<') break;  // callers stop text at '<'
            return fail(q, "the character U+%04X, which is no XML character", c);
        }
        p = q < limit ? q : limit;
        return wf_step::ok;
    }

    // The replacement text of an internal general entity referenced in
    // content must be content itself; external ones are not read.
    wf_step content_entity(const char* at, const wf_entity* ce) {
        auto* e = const_cast<wf_entity*>(ce);
        if (e->unparsed) return fail(at, "a reference to the unparsed entity '%s'", e->name);
        if (!e->value || e->content_checked) return wf_step::ok;
        if (e->busy) return fail(at, "the entity '%s' refers to itself", e->name);
        if (entity_depth > 40) return fail(at, "entity references nest too deep");
        e->busy = true;
        const char* saved_anchor = anchor;
        const char* saved_name = anchor_name;
        size_t saved_length = anchor_name_length;
        if (!anchor) {
            anchor = at;
            anchor_name = e->name;
            anchor_name_length = e->name_length;
        }
        entity_depth++;
        const char* p = e->value;
        wf_step s = content(p, e->value + e->value_length, true, open.n, true);
        if (s == wf_step::ok && p < e->value + e->value_length) s = wf_step::bad;
        entity_depth--;
        anchor = saved_anchor;
        anchor_name = saved_name;
        anchor_name_length = saved_length;
        e->busy = false;
        if (s != wf_step::ok) return wf_step::bad;
        e->content_checked = true;
        return wf_step::ok;
    }

    // An entity referenced in an attribute value (or a default): internal,
    // parsed, and no '<' in its replacement text, nor in the entities it refers to.
    wf_step attribute_entity(const char* at, const wf_entity* ce) {
        auto* e = const_cast<wf_entity*>(ce);
        if (e->unparsed) return fail(at, "a reference to the unparsed entity '%s'", e->name);
        if (e->external) return fail(at, "a reference to the external entity '%s' in an attribute value", e->name);
        if (!e->value || e->attribute_checked) return wf_step::ok;
        if (e->busy) return fail(at, "the entity '%s' refers to itself", e->name);
        if (entity_depth > 40) return fail(at, "entity references nest too deep");
        e->busy = true;
        entity_depth++;
        const char* saved_anchor = anchor;
        if (!anchor) anchor = at;
        wf_step s = attribute_text(e->value, e->value + e->value_length, '\0');
        anchor = saved_anchor;
        entity_depth--;
        e->busy = false;
        if (s != wf_step::ok) return wf_step::bad;
        e->attribute_checked = true;
        return wf_step::ok;
    }

    // An attribute value [p, end) (without its quotes) or a replacement
    // text read in one: no '<', Char only, references well-formed.
    wf_step attribute_text(const char* p, const char* end, char quote) {
        (void)quote;
        for (const char* q = p; q < end;) {
            q = wf_skip_plain(q, end, false);
            if (q >= end) break;
            auto c = static_cast<unsigned char>(*q);
            if (c == '<') return fail(q, "'<' in an attribute value");
            if (c == '&') {
                const wf_entity* e;
                const char* name;
                size_t name_length;
                const char* after = reference(q, end, &e, &name, &name_length);
                if (!after) return wf_step::bad;
                if (name && !e && !predefined(name, name_length) && undeclared_is_fatal())
                    return fail(q, "the entity '%.*s' is not declared", static_cast<int>(name_length > 40 ? 40 : name_length), name);
                if (e && attribute_entity(q, e) != wf_step::ok) return wf_step::bad;
                q = after;
                continue;
            }
            if (c < 0x20) return fail(q, "the character U+%04X, which is no XML character", c);
            // 0xEF: U+FFFE and U+FFFF are no characters (the readers check
            // that the rest is well-formed UTF-8).
            if (q + 2 < end && static_cast<unsigned char>(q[1]) == 0xBF && (static_cast<unsigned char>(q[2]) & 0xFE) == 0xBE)
                return fail(q, "U+FFFE or U+FFFF, which is no XML character");
            q++;
        }
        return wf_step::ok;
    }

    // ---- Markup of content ------------------------------------------------------------

    // The end c c '>' of a section opened by open bytes at p: found from
    // where an earlier piece's search stopped (resume), else more wanted,
    // or unclosed at the end of the text.
    wf_step section_end(const char* p, const char* end, bool final, size_t open, char c, const char* unclosed,
                        const char*& close) {
        const char* from = p + open + (resume > open + 2 && buffer == p ? resume - (open + 2) : 0);
        close = wf_find3(from, end, c, c, '>');
        if (close) return wf_step::ok;
        if (!final) {
            if (buffer == p) resume = static_cast<size_t>(end - p);
            return wf_step::more;
        }
        return fail(p, "%s", unclosed);
    }

    wf_step comment(const char*& p, const char* end, bool final) {
        // p at "<!--"
        const char* close;
        wf_step found = section_end(p, end, final, 4, '-', "a comment without its end '-->'", close);
        if (found != wf_step::ok) return found;
        const char* body = p + 4;
        if (const char* dd = wf_find2(body, close, '-', '-')) return fail(dd, "'--' inside a comment");
        if (close > body && close[-1] == '-') return fail(close - 1, "a comment ending in '-' before '-->'");
        if (const char* bad = wf_first_non_char(body, close)) return fail(bad, "a character that is no XML character in a comment");
        p = close + 3;
        resume = 0;
        return wf_step::ok;
    }

    wf_step cdata(const char*& p, const char* end, bool final) {
        const char* close;
        wf_step found = section_end(p, end, final, 9, ']', "a CDATA section without its end ']]>'", close);
        if (found != wf_step::ok) return found;
        if (const char* bad = wf_first_non_char(p + 9, close)) return fail(bad, "a character that is no XML character in a CDATA section");
        p = close + 3;
        resume = 0;
        return wf_step::ok;
    }

    // A processing instruction, or the XML (or text) declaration when
    // declaration is set and the target is "xml".
    wf_step pi(const char*& p, const char* end, bool final, bool declaration_allowed, bool text_declaration) {
        const char* from = p + 2 + (resume > 4 && buffer == p ? resume - 4 : 0);
        const char* close = wf_find2(from, end, '?', '>');
        if (!close) {
            if (!final) {
                if (buffer == p) resume = static_cast<size_t>(end - p);
                return wf_step::more;
            }
            return fail(p, "a processing instruction without its end '?>'");
        }
        const char* target = p + 2;
        const char* te = wf_scan_name(target, close, false);
        if (te == target) return fail(target, "a processing instruction without a target name");
        size_t tn = static_cast<size_t>(te - target);
        bool xml = tn == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l';
        if (xml) {
            if (!declaration_allowed || !wf_same_text(target, 3, "xml"))
                return fail(p, "an XML declaration (or a PI target 'xml') that is not at the very start");
            if (declaration(te, close, text_declaration) != wf_step::ok) return wf_step::bad;
            p = close + 2;
            resume = 0;
            return wf_step::ok;
        }
        if (std::memchr(target, ':', tn)) return fail(target, "a processing-instruction target holding ':'");
        if (te < close && !wf_is_space(static_cast<unsigned char>(*te)))
            return fail(te, "no white space between a processing-instruction target and its data");
        if (const char* bad = wf_first_non_char(te, close)) return fail(bad, "a character that is no XML character in a processing instruction");
        p = close + 2;
        resume = 0;
        return wf_step::ok;
    }

    // The pseudo-attributes of an XML declaration [p, end) after "<?xml":
    // version, then encoding, then standalone (a text declaration: an
    // optional version, then the encoding it must have).
    wf_step declaration(const char* p, const char* end, bool text_declaration) {
        const char* names[3] = {"version", "encoding", "standalone"};
        int next = 0;
        bool any = false, encoding = false;
        for (;;) {
            const char* s = p;
            while (p < end && wf_is_space(static_cast<unsigned char>(*p))) p++;
            if (p >= end) break;
            if (p == s) return fail(p, "white space missing in the XML declaration");
            const char* ne = wf_scan_name(p, end, false);
            size_t nn = static_cast<size_t>(ne - p);
            int which = -1;
            for (int i = next; i < 3; i++)
                if (wf_same_text(p, nn, names[i])) which = i;
            if (which < 0 || (which > 0 && !any && !text_declaration) || (text_declaration && which == 2))
                return fail(p, "a pseudo-attribute of the XML declaration that is unknown, repeated or out of order");
            p = ne;
            while (p < end && wf_is_space(static_cast<unsigned char>(*p))) p++;
            if (p >= end || *p != '=') return fail(p, "'=' missing in the XML declaration");
            p++;
            while (p < end && wf_is_space(static_cast<unsigned char>(*p))) p++;
            if (p >= end || (*p != '"' && *p != '\'')) return fail(p, "a pseudo-attribute value without quotes");
            char quote = *p++;
            auto* close = static_cast<const char*>(std::memchr(p, quote, static_cast<size_t>(end - p)));
            if (!close) return fail(p, "a pseudo-attribute value without its closing quote");
            size_t vn = static_cast<size_t>(close - p);
            if (which == 0) {
                bool good = vn >= 3 && p[0] == '1' && p[1] == '.';
                for (size_t i = 2; good && i < vn; i++) good = p[i] >= '0' && p[i] <= '9';
                if (!good) return fail(p, "a version number that is not '1.' and digits");
            } else if (which == 1) {
                bool good = vn > 0 && ((p[0] | 0x20) >= 'a' && (p[0] | 0x20) <= 'z');
                for (size_t i = 1; good && i < vn; i++) {
                    char c = p[i];
                    good = ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
                           c == '-';
                }
                if (!good) return fail(p, "an encoding name that is no encoding name");
                encoding = true;
            } else {
                if (wf_same_text(p, vn, "yes"))
                    standalone = true;
                else if (!wf_same_text(p, vn, "no"))
                    return fail(p, "a standalone value other than 'yes' or 'no'");
            }
            any = true;
            next = which + 1;
            p = close + 1;
        }
        if (!text_declaration && (!any || next == 0)) return fail(p, "an XML declaration without its version");
        if (text_declaration && !encoding) return fail(p, "a text declaration without its encoding");
        return wf_step::ok;
    }

    // The namespace URI bound to a prefix in scope; NULL when none is.
    const char* lookup(const char* prefix, size_t n, size_t* uri_length) {
        if (wf_same_text(prefix, n, "xml")) {
            *uri_length = std::strlen(kWfXmlUri);
            return kWfXmlUri;
        }
        for (size_t i = bindings.n; i-- > 0;) {
            const wf_binding& b = bindings.p[i];
            if (wf_same(ns_bytes.p + b.prefix_at, b.prefix_length, prefix, n)) {
                if (!b.uri_length && n) return nullptr;  // an undeclaration (XML 1.1 only): unbound
                *uri_length = b.uri_length;
                return ns_bytes.p + b.uri_at;
            }
        }
        return nullptr;
    }

    // A QName: one colon at most, with a prefix and a local part.
    wf_step qname(const char* name, const char* name_end, size_t* colon_at) {
        *colon_at = 0;
        auto* c = static_cast<const char*>(std::memchr(name, ':', static_cast<size_t>(name_end - name)));
        if (!c) return wf_step::ok;
        if (c == name || c + 1 == name_end || std::memchr(c + 1, ':', static_cast<size_t>(name_end - c - 1)))
            return fail(name, "the name '%.*s' is no qualified name", static_cast<int>(name_end - name > 40 ? 40 : name_end - name), name);
        size_t n;
        uint32_t cp = wf_decode_at(c + 1, name_end, &n);
        if (!n || !quorvel_xml_name_start(cp)) return fail(name, "the local part of '%.*s' does not begin a name", static_cast<int>(name_end - name > 40 ? 40 : name_end - name), name);
        *colon_at = static_cast<size_t>(c - name);
        return wf_step::ok;
    }

    // A namespace URI as written in an attribute value: character
    // references and the predefined entities replaced, into scratch.
    bool decode_value(const char* v, size_t n) {
        scratch.n = 0;
        if (!scratch.reserve(n + 1)) return false;
        for (size_t i = 0; i < n;) {
            if (v[i] != '&') {
                char c = v[i++];
                scratch.p[scratch.n++] = wf_is_space(static_cast<unsigned char>(c)) ? ' ' : c;
                continue;
            }
            char out[4];
            size_t written = 0, used = 0;
            dp_reference r = dp_read_reference_bytes(v + i, v + n, out, &written, &used);
            if (r == dp_reference::decoded) {
                std::memcpy(scratch.p + scratch.n, out, written);
                scratch.n += written;
                i += used;
                continue;
            }
            // An internal entity's text (its own references as written).
            const char* name = v + i + 1;
            const char* ne = wf_scan_name(name, v + n, false);
            const wf_entity* e = ne > name && ne < v + n && *ne == ';'
                                     ? find_entity(name, static_cast<size_t>(ne - name), false)
                                     : nullptr;
            if (e && e->value) {
                if (!scratch.reserve(e->value_length + (n - i) + 1)) return false;
                std::memcpy(scratch.p + scratch.n, e->value, e->value_length);
                scratch.n += e->value_length;
                i = static_cast<size_t>(ne + 1 - v);
            } else {
                scratch.p[scratch.n++] = v[i++];
            }
        }
        return true;
    }

    // The common start tag in one forward pass: plain ASCII qualified
    // names, quoted values without references, '<', 0xEF or control bytes,
    // the whole tag before end. False for anything else, with nothing
    // changed: start_tag then reads the tag the long way and names the fault.
    bool plain_start_tag(const char*& p, const char* end, wf_step* result) {
        size_t element_colon;
        const char* ne = wf_plain_qname(p + 1, end, &element_colon);
        if (!ne) return false;
        attrs.n = 0;
        const char* q = ne;
        const char* gt;
        bool empty = false;
        for (;;) {
            bool spaced = false;
            while (q < end && (kWfTagClass.c[static_cast<unsigned char>(*q)] & kWfSpace)) {
                q++;
                spaced = true;
            }
            if (q >= end) return false;
            if (*q == '>') {
                gt = q;
                break;
            }
            if (*q == '/') {
                if (q + 1 >= end || q[1] != '>') return false;
                empty = true;
                gt = q + 1;
                break;
            }
            if (!spaced) return false;
            const char* an = q;
            size_t colon;
            const char* ae = wf_plain_qname(an, end, &colon);
            if (!ae) return false;
            q = ae;
            while (q < end && (kWfTagClass.c[static_cast<unsigned char>(*q)] & kWfSpace)) q++;
            if (q >= end || *q != '=') return false;
            q++;
            while (q < end && (kWfTagClass.c[static_cast<unsigned char>(*q)] & kWfSpace)) q++;
            if (q >= end || (*q != '"' && *q != '\'')) return false;
            char qc = *q++;
            const char* v = q;
            for (;;) {
                if (q >= end) return false;
                if (!(kWfTagClass.c[static_cast<unsigned char>(*q)] & kWfValueStop)) {
                    q++;
                    continue;
                }
                if (*q == qc) break;
                if (*q != '"' && *q != '\'') return false;
                q++;
            }
            if (!attrs.push(wf_attr{an, static_cast<size_t>(ae - an), v, static_cast<size_t>(q - v), nullptr, 0,
                                    colon ? colon + 1 : 0}))
                return false;
            q++;
        }
        *result = finish_tag(p, p + 1, ne, element_colon, gt, empty);
        return true;
    }

    wf_step start_tag(const char*& p, const char* end, bool final) {
        wf_step plain;
        if (plain_start_tag(p, end, &plain)) return plain;
        // One forward pass: a fault is named at the first byte that cannot
        // go on the tag, not at the next '<' (which may be many lines on when
        // a '>' was left out). Where the text ends first, a streamed text
        // asks for more; the whole text then has a tag without its '>'.
        // A byte from 0x80 near the end may begin a sequence cut short: it
        // asks for more too before it is judged.
        auto cut = [&](const char* at) {
            return !final && (at >= end || (static_cast<unsigned char>(*at) >= 0x80 && end - at < 4));
        };
        auto unclosed = [&]() { return fail(p, "a start tag without its '>'"); };
        const char* name = p + 1;
        const char* ne = wf_scan_name(name, end, false);
        if (cut(ne)) return wf_step::more;
        if (ne == name) return fail(name, "'<' that begins no tag (write it as &lt;)");
        if (ne == end) return unclosed();
        size_t element_colon;
        if (qname(name, ne, &element_colon) != wf_step::ok) return wf_step::bad;
        attrs.n = 0;
        const char* q = ne;
        const char* gt;
        bool empty = false;
        for (;;) {
            const char* s = q;
            while (q < end && wf_is_space(static_cast<unsigned char>(*q))) q++;
            if (q == end) return final ? unclosed() : wf_step::more;
            if (*q == '>') {
                gt = q;
                break;
            }
            if (*q == '/') {
                if (q + 1 == end) return final ? unclosed() : wf_step::more;
                if (q[1] != '>') return fail(q, "'/' inside a start tag");
                empty = true;
                gt = q + 1;
                break;
            }
            if (*q == '<') return fail(q, "'<' inside a tag");
            if (q == s) return fail(q, "white space missing before an attribute");
            const char* an = q;
            const char* ae = wf_scan_name(an, end, false);
            if (cut(ae)) return wf_step::more;
            if (ae == an) return fail(q, "a byte that begins no attribute name in a start tag");
            if (ae == end) return unclosed();
            size_t colon;
            if (qname(an, ae, &colon) != wf_step::ok) return wf_step::bad;
            q = ae;
            while (q < end && wf_is_space(static_cast<unsigned char>(*q))) q++;
            if (q == end) return final ? unclosed() : wf_step::more;
            if (*q != '=') {
                if (*q == '<') return fail(q, "'<' inside a tag");
                return fail(q, "'=' missing after the attribute name '%.*s'", static_cast<int>(ae - an > 40 ? 40 : ae - an), an);
            }
            q++;
            while (q < end && wf_is_space(static_cast<unsigned char>(*q))) q++;
            if (q == end) return final ? unclosed() : wf_step::more;
            if (*q != '"' && *q != '\'') {
                if (*q == '<') return fail(q, "'<' inside a tag");
                return fail(q, "an attribute value without quotes");
            }
            char qc = *q++;
            auto* close = static_cast<const char*>(std::memchr(q, qc, static_cast<size_t>(end - q)));
            if (!close) {
                // A '<' in the value is a fault whatever follows it (and
                // where the quote is never closed, the likeliest cause):
                // named as when the quote closes after it.
                if (auto* lt = static_cast<const char*>(std::memchr(q, '<', static_cast<size_t>(end - q))))
                    return fail(lt, "'<' in an attribute value");
                if (!final) return wf_step::more;
                return fail(q - 1, "an attribute value without its closing quote");
            }
            if (attribute_text(q, close, qc) != wf_step::ok) return wf_step::bad;
            if (!attrs.push(wf_attr{an, static_cast<size_t>(ae - an), q, static_cast<size_t>(close - q), nullptr, 0,
                                    colon ? colon + 1 : 0}))
                return out_of_memory(p);
            q = close + 1;
        }
        return finish_tag(p, name, ne, element_colon, gt, empty);
    }

    // The rest of a start tag whose attributes are in attrs: repeated names,
    // then the namespace declarations and the prefixes, then the element
    // joins the open ones (unless empty). p goes past gt.
    wf_step finish_tag(const char*& p, const char* name, const char* ne, size_t element_colon, const char* gt, bool empty) {
        uint32_t before = static_cast<uint32_t>(bindings.n);
        // A tag with no attribute and no prefix has nothing to bind nor to look up.
        if (!attrs.n && !element_colon && !defaults_apply) return enter(p, name, ne, gt, empty, before);
        if (duplicates(false) != wf_step::ok) return wf_step::bad;
        if (defaults_apply) {
            wf_step s = add_defaults(name, ne);
            if (s != wf_step::ok) return s;
        }
        for (size_t i = 0; i < attrs.n; i++) {
            wf_attr& a = attrs.p[i];
            if (a.name_length < 5 || a.name[0] != 'x') continue;
            bool default_ns = wf_same_text(a.name, a.name_length, "xmlns");
            bool prefixed = a.local == 6 && std::memcmp(a.name, "xmlns:", 6) == 0;
            if (!default_ns && !prefixed) continue;
            // Most values have nothing to replace and are the URI as written.
            const char* uri = a.value;
            size_t un = a.value_length;
            bool plain = true;
            for (size_t k = 0; k < un && plain; k++) plain = a.value[k] != '&' && !wf_is_space(static_cast<unsigned char>(a.value[k]));
            if (!plain) {
                if (!decode_value(a.value, a.value_length)) return out_of_memory(p);
                uri = scratch.p;
                un = scratch.n;
                // A type other than CDATA declared for the attribute drops
                // leading and trailing spaces and makes every run of them one:
                // the namespace name is the value so normalised.
                if (declared_tokenized(name, ne, a.name, a.name_length)) {
                    size_t o = 0;
                    for (size_t k = 0; k < un; k++) {
                        if (scratch.p[k] == ' ' && (o == 0 || scratch.p[o - 1] == ' ')) continue;
                        scratch.p[o++] = scratch.p[k];
                    }
                    if (o && scratch.p[o - 1] == ' ') o--;
                    un = scratch.n = o;
                }
            }
            const char* prefix = a.name + (prefixed ? 6 : 5);
            size_t pn = a.name_length - (prefixed ? 6 : 5);
            bool is_xml_uri = wf_same_text(uri, un, kWfXmlUri), is_xmlns_uri = wf_same_text(uri, un, kWfXmlnsUri);
            if (wf_same_text(prefix, pn, "xmlns")) return fail(blame(a), "a declaration of the prefix 'xmlns'");
            if (wf_same_text(prefix, pn, "xml")) {
                if (!is_xml_uri) return fail(blame(a), "the prefix 'xml' bound to another namespace");
            } else if (is_xml_uri || is_xmlns_uri) {
                return fail(blame(a), "the namespace '%s' bound to a prefix other than its own", is_xml_uri ? kWfXmlUri : kWfXmlnsUri);
            }
            if (prefixed && un == 0) return fail(blame(a), "the prefix '%.*s' bound to an empty namespace name", static_cast<int>(pn > 40 ? 40 : pn), prefix);
            if (!ns_bytes.reserve(pn + un + 2)) return out_of_memory(p);
            wf_binding b{static_cast<uint32_t>(ns_bytes.n), static_cast<uint32_t>(pn), 0, static_cast<uint32_t>(un)};
            ns_bytes.append(prefix, pn);
            b.uri_at = static_cast<uint32_t>(ns_bytes.n);
            ns_bytes.append(uri, un);
            if (!bindings.push(b)) return out_of_memory(p);
        }
        if (element_colon) {
            size_t un;
            if (wf_same_text(name, element_colon, "xmlns")) return fail(name, "an element name with the prefix 'xmlns'");
            if (!lookup(name, element_colon, &un))
                return fail(name, "the prefix '%.*s' is not bound to a namespace", static_cast<int>(element_colon > 40 ? 40 : element_colon), name);
        }
        bool prefixed_attrs = false;
        for (size_t i = 0; i < attrs.n; i++) {
            wf_attr& a = attrs.p[i];
            if (!a.local || (a.local == 6 && std::memcmp(a.name, "xmlns:", 6) == 0)) continue;
            a.uri = lookup(a.name, a.local - 1, &a.uri_length);
            if (!a.uri)
                return fail(blame(a), "the prefix '%.*s' is not bound to a namespace", static_cast<int>(a.local - 1 > 40 ? 40 : a.local - 1), a.name);
            prefixed_attrs = true;
        }
        if (prefixed_attrs && duplicates(true) != wf_step::ok) return wf_step::bad;
        return enter(p, name, ne, gt, empty, before);
    }

    // The element joins the open ones (an empty one drops the bindings its
    // tag made at once); p goes past gt.
    [[gnu::always_inline]] wf_step enter(const char*& p, const char* name, const char* ne, const char* gt, bool empty, uint32_t before) {
        if (empty) {
            if (bindings.n > before) {
                ns_bytes.n = bindings.p[before].prefix_at;
                bindings.n = before;
            }
        } else {
            size_t nn = static_cast<size_t>(ne - name);
            if (!open.push(wf_open{static_cast<uint32_t>(names.n), static_cast<uint32_t>(nn), before}) || !names.reserve(nn + 1))
                return out_of_memory(p);
            wf_copy_short(names.p + names.n, name, nn);
            names.n += nn;
        }
        // Strings of popped bindings are dropped with their element (end_tag).
        p = gt + 1;
        return wf_step::ok;
    }

    // Where a failure about the attribute a is reported: its name in the
    // tag, or the tag itself for a default the DTD declares (said in the
    // message).
    const char* blame(const wf_attr& a) {
        if (!a.defaulted) return a.name;
        note = "an attribute default the DTD declares";
        return tag_at;
    }

    // The group of attributes declared for the element type name[0, n), or NULL.
    wf_default_group* find_group(const char* name, size_t n) {
        if (!group_cap) return nullptr;
        size_t mask = group_cap - 1;
        for (size_t i = wf_name_hash(name, n) & mask;; i = (i + 1) & mask) {
            uint32_t at = group_slots[i];
            if (!at) return nullptr;
            wf_default_group& g = groups.p[at - 1];
            if (wf_same(default_bytes.p + g.element_at, g.element_length, name, n)) return &g;
        }
    }

    // Grows a slot table of indexes + 1 to hold one more entry, rehashing
    // with key(index); false when memory ran out.
    template <class Key>
    static bool grow_slots(uint32_t*& slots_of, size_t& cap, size_t count, Key key) {
        if ((count + 1) * 2 <= cap) return true;
        size_t c = cap ? cap * 2 : 8;
        auto* t = static_cast<uint32_t*>(quorvel_plain_calloc(c, sizeof(uint32_t)));
        if (!t) return false;
        for (size_t i = 0; i < count; i++) {
            size_t j = key(i) & (c - 1);
            while (t[j]) j = (j + 1) & (c - 1);
            t[j] = static_cast<uint32_t>(i + 1);
        }
        std::free(slots_of);
        slots_of = t;
        cap = c;
        return true;
    }

    // Records an attribute the DTD declares for an element type, with its
    // default value (value NULL: #IMPLIED or #REQUIRED). The first
    // declaration of an attribute binds; false when memory ran out.
    bool declare_default(const char* e, size_t en, const char* a, size_t an, const char* v, size_t vn, bool tokenized) {
        // Offsets are 32 bits: a DTD beyond that keeps its later defaults unapplied.
        if (default_bytes.n + en + an + vn >= 0x7FFFFFFF || defaults.n >= 0x7FFFFFFF) return true;
        // The attributes of one declaration come one after another: their
        // element's group is mostly the one the last attribute went to.
        wf_default_group* g = nullptr;
        if (last_group < groups.n) {
            wf_default_group& l = groups.p[last_group];
            if (wf_same(default_bytes.p + l.element_at, l.element_length, e, en)) g = &l;
        }
        if (!g) g = find_group(e, en);
        uint64_t key = wf_name_hash(a, an);
        if (g && default_cap) {
            uint32_t group = static_cast<uint32_t>(g - groups.p);
            for (size_t i = (key ^ group) & (default_cap - 1);; i = (i + 1) & (default_cap - 1)) {
                uint32_t at = default_slots[i];
                if (!at) break;
                const wf_default& d = defaults.p[at - 1];
                if (d.group == group && wf_same(default_bytes.p + d.name_at, d.name_length, a, an)) return true;
            }
        } else {
            if (!grow_slots(group_slots, group_cap, groups.n, [&](size_t i) {
                    return wf_name_hash(default_bytes.p + groups.p[i].element_at, groups.p[i].element_length);
                }))
                return false;
            uint32_t at = static_cast<uint32_t>(default_bytes.n);
            if (!default_bytes.append(e, en) || !groups.push(wf_default_group{at, static_cast<uint32_t>(en), 0, 0}))
                return false;
            size_t i = wf_name_hash(e, en) & (group_cap - 1);
            while (group_slots[i]) i = (i + 1) & (group_cap - 1);
            group_slots[i] = static_cast<uint32_t>(groups.n);
            g = &groups.p[groups.n - 1];
        }
        uint32_t group = static_cast<uint32_t>(g - groups.p);
        if (!grow_slots(default_slots, default_cap, defaults.n, [&](size_t i) {
                const wf_default& d = defaults.p[i];
                return wf_name_hash(default_bytes.p + d.name_at, d.name_length) ^ d.group;
            }))
            return false;
        wf_default d{static_cast<uint32_t>(default_bytes.n), static_cast<uint32_t>(an), 0, 0, 0, group, v != nullptr, tokenized};
        if (!default_bytes.append(a, an)) return false;
        d.value_at = static_cast<uint32_t>(default_bytes.n);
        d.value_length = static_cast<uint32_t>(vn);
        if (v && !default_bytes.append(v, vn)) return false;
        if (!defaults.push(d)) return false;
        uint32_t index = static_cast<uint32_t>(defaults.n);
        size_t i = (key ^ group) & (default_cap - 1);
        while (default_slots[i]) i = (i + 1) & (default_cap - 1);
        default_slots[i] = index;
        last_group = group;
        g = &groups.p[group];
        if (g->last)
            defaults.p[g->last - 1].next = index;
        else
            g->first = index;
        g->last = index;
        if (v) defaults_apply = true;
        return true;
    }

    // Whether the internal subset declares attribute a[0, an) of element
    // type name[0, ne) with a type other than CDATA.
    bool declared_tokenized(const char* name, const char* ne, const char* a, size_t an) {
        if (!groups.n) return false;
        wf_default_group* g = find_group(name, static_cast<size_t>(ne - name));
        if (!g) return false;
        for (uint32_t k = g->first; k; k = defaults.p[k - 1].next) {
            const wf_default& d = defaults.p[k - 1];
            if (wf_same(default_bytes.p + d.name_at, d.name_length, a, an)) return d.tokenized;
        }
        return false;
    }

    // Adds to attrs the defaults the DTD declares for the element
    // name[0, ne) that its tag does not give: each then counts as written in
    // the tag (a QName, its prefix bound, no other attribute with its
    // expanded name, a namespace declaration binding its prefix).
    wf_step add_defaults(const char* name, const char* ne) {
        wf_default_group* g = find_group(name, static_cast<size_t>(ne - name));
        if (!g) return wf_step::ok;
        size_t written = attrs.n;
        tag_at = name - 1;
        // Many written attributes are looked up through a probe set of their names.
        size_t cap = 0;
        if (written > 8) {
            cap = 64;
            while (cap < written * 2) cap *= 2;
            if (slots.cap < cap) {
                auto* q = static_cast<uint32_t*>(quorvel_plain_realloc(static_cast<void*>(slots.p), cap * sizeof(uint32_t)));
                if (!q) return out_of_memory(name);
                slots.p = q;
                slots.cap = cap;
            }
            std::memset(slots.p, 0, cap * sizeof(uint32_t));
            for (size_t i = 0; i < written; i++) {
                size_t h = wf_name_hash(attrs.p[i].name, attrs.p[i].name_length) & (cap - 1);
                while (slots.p[h]) h = (h + 1) & (cap - 1);
                slots.p[h] = static_cast<uint32_t>(i + 1);
            }
        }
        for (uint32_t k = g->first; k; k = defaults.p[k - 1].next) {
            const wf_default& d = defaults.p[k - 1];
            if (!d.has_value) continue;
            const char* an = default_bytes.p + d.name_at;
            size_t n = d.name_length;
            bool given = false;
            if (cap) {
                for (size_t h = wf_name_hash(an, n) & (cap - 1); slots.p[h] && !given; h = (h + 1) & (cap - 1)) {
                    const wf_attr& w = attrs.p[slots.p[h] - 1];
                    given = wf_same(w.name, w.name_length, an, n);
                }
            } else {
                for (size_t i = 0; i < written && !given; i++) given = wf_same(attrs.p[i].name, attrs.p[i].name_length, an, n);
            }
            if (given) continue;
            wf_attr a{an, n, default_bytes.p + d.value_at, d.value_length, nullptr, 0, 0, true};
            auto* c = static_cast<const char*>(std::memchr(an, ':', n));
            if (c) {
                if (c == an || c + 1 == an + n || std::memchr(c + 1, ':', static_cast<size_t>(an + n - c - 1)))
                    return fail(blame(a), "the name '%.*s' is no qualified name", static_cast<int>(n > 40 ? 40 : n), an);
                size_t k2;
                uint32_t cp = wf_decode_at(c + 1, an + n, &k2);
                if (!k2 || !quorvel_xml_name_start(cp))
                    return fail(blame(a), "the local part of '%.*s' does not begin a name", static_cast<int>(n > 40 ? 40 : n), an);
                a.local = static_cast<size_t>(c - an) + 1;
            }
            if (!attrs.push(a)) return out_of_memory(name);
        }
        return wf_step::ok;
    }

    // A repeated attribute name (expanded: namespace URI and local part).
    // Few names are compared pairwise, lengths and first bytes before the
    // rest; more go through a probe set hashed on the same key.
    wf_step duplicates(bool expanded) {
        size_t n = attrs.n;
        if (n < 2) return wf_step::ok;
        auto key = [&](const wf_attr& a, const char** s, size_t* k) {
            if (expanded && a.uri) {
                *s = a.name + a.local;
                *k = a.name_length - a.local;
            } else {
                *s = a.name;
                *k = a.name_length;
            }
        };
        auto same = [](const char* a, size_t an, const char* b, size_t bn) {
            return an == bn && (an == 0 || (a[0] == b[0] && a[an - 1] == b[an - 1] && std::memcmp(a, b, an) == 0));
        };
        auto equal = [&](const wf_attr& a, const wf_attr& b) {
            if (expanded) {
                if (!a.uri || !b.uri) return false;
                return same(a.name + a.local, a.name_length - a.local, b.name + b.local, b.name_length - b.local) &&
                       same(a.uri, a.uri_length, b.uri, b.uri_length);
            }
            return same(a.name, a.name_length, b.name, b.name_length);
        };
        auto repeated = [&](const wf_attr& a) {
            return fail(blame(a), "the attribute '%.*s' is repeated", static_cast<int>(a.name_length > 40 ? 40 : a.name_length), a.name);
        };
        if (n <= 8) {
            for (size_t i = 1; i < n; i++)
                for (size_t j = 0; j < i; j++)
                    if (equal(attrs.p[i], attrs.p[j])) return repeated(attrs.p[i]);
            return wf_step::ok;
        }
        size_t cap = 64;
        while (cap < n * 2) cap *= 2;
        if (slots.cap < cap) {
            auto* q = static_cast<uint32_t*>(quorvel_plain_realloc(static_cast<void*>(slots.p), cap * sizeof(uint32_t)));
            if (!q) return out_of_memory(attrs.p[0].name);
            slots.p = q;
            slots.cap = cap;
        }
        std::memset(slots.p, 0, cap * sizeof(uint32_t));
        for (size_t i = 0; i < n; i++) {
            const char* s;
            size_t k;
            key(attrs.p[i], &s, &k);
            for (size_t h = wf_name_hash(s, k) & (cap - 1);; h = (h + 1) & (cap - 1)) {
                uint32_t at = slots.p[h];
                if (!at) {
                    slots.p[h] = static_cast<uint32_t>(i + 1);
                    break;
                }
                if (equal(attrs.p[at - 1], attrs.p[i])) return repeated(attrs.p[i]);
            }
        }
        return wf_step::ok;
    }

    wf_step end_tag(const char*& p, const char* end, bool final, size_t floor) {
        // The common case first: the open element's name right after "</",
        // then '>'.
        if (open.n > floor) {
            const wf_open& top = open.p[open.n - 1];
            const char* name = p + 2;
            size_t k = top.name_length;
            if (static_cast<size_t>(end - name) > k && name[k] == '>' && wf_equal_short(name, names.p + top.name_at, k)) {
                pop_open();
                p = name + k + 1;
                return wf_step::ok;
            }
        }
        auto* gt = static_cast<const char*>(std::memchr(p, '>', static_cast<size_t>(end - p)));
        if (!gt) {
            if (!final) return wf_step::more;
            return fail(p, "an end tag without its '>'");
        }
        const char* name = p + 2;
        const char* ne = wf_scan_name(name, gt, false);
        if (ne == name) return fail(name, "an end tag without a name");
        const char* q = ne;
        while (q < gt && wf_is_space(static_cast<unsigned char>(*q))) q++;
        if (q != gt) return fail(q, "a byte after the name of an end tag");
        if (open.n <= floor) return fail(p, "an end tag with no open element to close");
        const wf_open& top = open.p[open.n - 1];
        if (!wf_same(names.p + top.name_at, top.name_length, name, static_cast<size_t>(ne - name)))
            return fail(p, "the end tag '%.*s' does not match the start tag '%.*s'", static_cast<int>(ne - name > 40 ? 40 : ne - name), name,
                        static_cast<int>(top.name_length > 40 ? 40 : top.name_length), names.p + top.name_at);
        pop_open();
        p = gt + 1;
        return wf_step::ok;
    }

    // Closes the innermost open element with the bindings it made.
    void pop_open() {
        const wf_open& top = open.p[open.n - 1];
        names.n = top.name_at;
        if (top.bindings < bindings.n) {
            ns_bytes.n = bindings.p[top.bindings].prefix_at;
            bindings.n = top.bindings;
        }
        open.n--;
    }

    // Content from p: text, elements, comments, PIs, CDATA. At the top level
    // of a document (no element open, not in an entity) the prolog and
    // epilog rules hold instead. Stops at end (more may follow unless
    // final); on wf_step::more p is where the next piece goes on.
    wf_step content(const char*& p, const char* end, bool final, size_t floor, bool in_entity) {
        while (p < end) {
            bool top = !in_entity && open.n == 0;
            if (*p != '<') {
                if (top) {
                    while (p < end && wf_is_space(static_cast<unsigned char>(*p))) p++;
                    started = true;
                    if (p < end && *p != '<')
                        return fail(p, root_done ? "text after the root element" : "text before the root element");
                    continue;
                }
                const char* q = p;
                wf_step s = text(q, end, !final);
                if (s == wf_step::bad) return s;
                if (s == wf_step::more) return s;
                p = q;
                if (p < end && *p != '<') return wf_step::more;  // a kept-back tail
                continue;
            }
            bool at_start = !started;
            if (p + 1 >= end) {
                if (!final) return wf_step::more;
                return fail(p, "'<' at the end of the input");
            }
            wf_step s;
            char c = p[1];
            if (c == '/') {
                if (top) return fail(p, "an end tag outside the root element");
                s = end_tag(p, end, final, floor);
            } else if (c == '?') {
                s = pi(p, end, final, at_start && !in_entity && kind == wf_kind::document, false);
            } else if (c == '!') {
                int b = wf_begins(p, end, "<!--");
                if (b < 0 && !final) return wf_step::more;
                if (b > 0) {
                    s = comment(p, end, final);
                } else if ((b = wf_begins(p, end, "<![CDATA[")) != 0) {
                    if (b < 0) {
                        if (!final) return wf_step::more;
                        return fail(p, "a CDATA section cut short");
                    }
                    if (top) return fail(p, "a CDATA section outside the root element");
                    s = cdata(p, end, final);
                } else if ((b = wf_begins(p, end, "<!DOCTYPE")) != 0) {
                    if (b < 0) {
                        if (!final) return wf_step::more;
                        return fail(p, "a declaration cut short");
                    }
                    if (!top || in_entity || root_seen || doctype_seen)
                        return fail(p, "a document type declaration that is not in the prolog, or a second one");
                    s = doctype(p, end, final);
                } else {
                    return fail(p, "'<!' that begins no comment, CDATA section or declaration allowed here");
                }
            } else {
                if (top && root_done) return fail(p, "a second root element");
                s = start_tag(p, end, final);
                if (s == wf_step::ok && top) {
                    root_seen = true;
                    if (open.n == 0) root_done = true;
                }
            }
            if (s != wf_step::ok) return s;
            started = true;
            if (!in_entity && open.n == 0 && root_seen) root_done = true;
        }
        if (in_entity && open.n != floor) return fail(end, "an element opened in an entity's replacement text is not closed in it");
        return wf_step::ok;
    }

    // ---- Document type declaration -------------------------------------------------------

    // Past a quoted literal at p (p at the quote), or NULL when its end is not in [p, end).
    static const char* skip_literal(const char* p, const char* end) {
        auto* close = static_cast<const char*>(std::memchr(p + 1, *p, static_cast<size_t>(end - p - 1)));
        return close ? close + 1 : nullptr;
    }

    // The end ('>') of the document type declaration at p, or NULL when it is
    // not complete in [p, end).
    static const char* doctype_end(const char* p, const char* end) {
        const char* q = p + 9;
        while (q < end) {
            char c = *q;
            if (c == '"' || c == '\'') {
                q = skip_literal(q, end);
                if (!q) return nullptr;
            } else if (c == '>') {
                return q;
            } else if (c == '[') {
                q++;
                // The internal subset: literals, comments and PIs may hold ']'.
                while (q < end && *q != ']') {
#if defined(__SSE2__)
                    // Declarations are mostly names and spaces: sixteen bytes a
                    // step to the next quote, '<' or ']'.
                    while (end - q >= 16) {
                        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
                        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\''))),
                                                   _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')), _mm_cmpeq_epi8(v, _mm_set1_epi8(']'))));
                        if (unsigned m = static_cast<unsigned>(_mm_movemask_epi8(hit))) {
                            q += __builtin_ctz(m);
                            break;
                        }
                        q += 16;
                    }
                    if (q >= end || *q == ']') break;
#endif
                    if (*q == '"' || *q == '\'') {
                        q = skip_literal(q, end);
                        if (!q) return nullptr;
                    } else if (*q == '<' && q + 3 < end && q[1] == '!' && q[2] == '-' && q[3] == '-') {
                        q = wf_find3(q + 4, end, '-', '-', '>');
                        if (!q) return nullptr;
                        q += 3;
                    } else if (*q == '<' && q + 1 < end && q[1] == '?') {
                        q = wf_find2(q + 2, end, '?', '>');
                        if (!q) return nullptr;
                        q += 2;
                    } else {
                        q++;
                    }
                }
                if (q >= end) return nullptr;
                auto* gt = static_cast<const char*>(std::memchr(q, '>', static_cast<size_t>(end - q)));
                return gt;
            } else {
                q++;
            }
        }
        return nullptr;
    }

    wf_step doctype(const char*& p, const char* end, bool final) {
        const char* gt = doctype_end(p, end);
        if (!gt) {
            if (!final) return wf_step::more;
            return fail(p, "a document type declaration without its end");
        }
        doctype_seen = true;
        const char* q = p + 9;
        const char* s = q;
        while (q < gt && wf_is_space(static_cast<unsigned char>(*q))) q++;
        if (q == s) return fail(q, "white space missing after '<!DOCTYPE'");
        const char* ne = wf_scan_name(q, gt, false);
        if (ne == q) return fail(q, "a document type declaration without the root element's name");
        size_t colon;
        if (qname(q, ne, &colon) != wf_step::ok) return wf_step::bad;
        q = ne;
        s = q;
        while (q < gt && wf_is_space(static_cast<unsigned char>(*q))) q++;
        if (q < gt && *q != '[') {
            if (q == s) return fail(q, "white space missing in the document type declaration");
            bool system_required;
            if (external_id(q, gt, true, &system_required) != wf_step::ok) return wf_step::bad;
            external_subset = true;
            while (q < gt && wf_is_space(static_cast<unsigned char>(*q))) q++;
        }
        if (q < gt && *q == '[') {
            // The subset's ']' is the last one before gt.
            const char* close = gt;
            while (close > q && *close != ']') close--;
            if (subset(q + 1, close, true, 0) != wf_step::ok) return wf_step::bad;
            q = close + 1;
            while (q < gt && wf_is_space(static_cast<unsigned char>(*q))) q++;
        }
        if (q != gt) return fail(q, "a byte out of place in the document type declaration");
        p = gt + 1;
        return wf_step::ok;
    }

    // SYSTEM literal, or PUBLIC literal literal (the system literal optional
    // when public_only_ok: a notation).
    wf_step external_id(const char*& q, const char* end, bool system_required, bool* had_system) {
        *had_system = false;
        bool pub;
        if (wf_begins(q, end, "SYSTEM") == 1)
            pub = false;
        else if (wf_begins(q, end, "PUBLIC") == 1)
            pub = true;
        else
            return fail(q, "an external identifier that is not SYSTEM or PUBLIC");
        q += 6;
        const char* s = q;
        while (q < end && wf_is_space(static_cast<unsigned char>(*q))) q++;
        if (q == s) return fail(q, "white space missing after SYSTEM or PUBLIC");
        if (q >= end || (*q != '"' && *q != '\'')) return fail(q, "a literal without quotes");
        const char* after = skip_literal(q, end);
        if (!after) return fail(q, "a literal without its closing quote");
        if (pub) {
            for (const char* c = q + 1; c < after - 1; c++) {
                if (!kWfPubidChars.c[static_cast<unsigned char>(*c)])
                    return fail(c, "a character that public identifiers may not hold");
            }
            q = after;
            s = q;
            while (q < end && wf_is_space(static_cast<unsigned char>(*q))) q++;
            if (q >= end || (*q != '"' && *q != '\'')) {
                if (system_required) return fail(q, "a public identifier without its system literal");
                q = s;
                return wf_step::ok;
            }
            if (q == s) return fail(q, "white space missing between the public and system literals");
            after = skip_literal(q, end);
            if (!after) return fail(q, "a literal without its closing quote");
        }
        if (const char* bad = wf_first_non_char(q + 1, after - 1)) return fail(bad, "a character that is no XML character in a system literal");
        *had_system = true;
        q = after;
        return wf_step::ok;
    }

    // White space (required when need is set), or a parameter-entity
    // reference where the external subset allows one: then *skip says the
    // rest of the declaration cannot be read without it.
    bool spaces(const char*& q, const char* end) {
        const char* s = q;
        while (q < end && wf_is_space(static_cast<unsigned char>(*q))) q++;
        return q != s;
    }

    // Declarations of a DTD [p, end): the internal subset (internal), the
    // replacement text of a parameter entity referenced between them, or
    // an external subset read on its own.
    wf_step subset(const char* p, const char* end, bool internal, int level) {
        const char* q = p;
        if (!internal && level == 0 && wf_begins(q, end, "<?xml") == 1 && q + 5 < end && wf_is_space(static_cast<unsigned char>(q[5]))) {
            const char* r = q;
            if (pi(r, end, true, true, true) != wf_step::ok) return wf_step::bad;
            q = r;
        }
        while (q < end) {
            if (wf_is_space(static_cast<unsigned char>(*q))) {
                q++;
                continue;
            }
            if (*q == '%') {
                const char* n = q + 1;
                const char* ne = wf_scan_name(n, end, false);
                if (ne == n || ne >= end || *ne != ';') return fail(q, "'%%' that begins no parameter-entity reference");
                pe_refs = true;
                wf_entity* e = find_entity(n, static_cast<size_t>(ne - n), true);
                if (e && e->value) {
                    if (e->busy) return fail(q, "the parameter entity '%s' refers to itself", e->name);
                    if (level > 40) return fail(q, "parameter-entity references nest too deep");
                    e->busy = true;
                    const char* saved = anchor;
                    if (!anchor) anchor = q;
                    wf_step s = subset(e->value, e->value + e->value_length, internal, level + 1);
                    anchor = saved;
                    e->busy = false;
                    if (s != wf_step::ok) return s;
                }
                q = ne + 1;
                continue;
            }
            if (*q != '<') return fail(q, "a byte out of place between declarations");
            if (wf_begins(q, end, "<!--") == 1) {
                const char* r = q;
                size_t saved = resume;
                resume = 0;
                if (comment(r, end, true) != wf_step::ok) return wf_step::bad;
                resume = saved;
                q = r;
                continue;
            }
            if (wf_begins(q, end, "<?") == 1) {
                const char* r = q;
                size_t saved = resume;
                resume = 0;
                if (pi(r, end, true, false, false) != wf_step::ok) return wf_step::bad;
                resume = saved;
                q = r;
                continue;
            }
            if (wf_begins(q, end, "<![") == 1) {
                if (internal && level == 0) return fail(q, "a conditional section in the internal subset");
                if (conditional(q, end, internal, level) != wf_step::ok) return wf_step::bad;
                continue;
            }
            wf_step s;
            if (wf_begins(q, end, "<!ELEMENT") == 1)
                s = element_decl(q, end, internal);
            else if (wf_begins(q, end, "<!ATTLIST") == 1)
                s = attlist_decl(q, end, internal);
            else if (wf_begins(q, end, "<!ENTITY") == 1)
                s = entity_decl(q, end, internal);
            else if (wf_begins(q, end, "<!NOTATION") == 1)
                s = notation_decl(q, end, internal);
            else
                return fail(q, "markup that is no declaration in the DTD");
            if (s != wf_step::ok) return s;
        }
        return wf_step::ok;
    }

    // A conditional section of the external subset (p at "<!["): INCLUDE
    // sections are read as declarations, IGNORE sections skipped with
    // their nesting.
    wf_step conditional(const char*& q, const char* end, bool internal, int level) {
        const char* r = q + 3;
        while (r < end && wf_is_space(static_cast<unsigned char>(*r))) r++;
        bool include;
        if (wf_begins(r, end, "INCLUDE") == 1) {
            include = true;
            r += 7;
        } else if (wf_begins(r, end, "IGNORE") == 1) {
            include = false;
            r += 6;
        } else if (r < end && *r == '%') {
            // Decided by a parameter entity: skipped with its nesting.
            include = false;
            const char* ne = wf_scan_name(r + 1, end, false);
            if (ne >= end || *ne != ';') return fail(r, "'%%' that begins no parameter-entity reference");
            r = ne + 1;
        } else {
            return fail(r, "a conditional section that is neither INCLUDE nor IGNORE");
        }
        while (r < end && wf_is_space(static_cast<unsigned char>(*r))) r++;
        if (r >= end || *r != '[') return fail(r, "'[' missing in a conditional section");
        r++;
        // Its end: the matching "]]>", counting nested "<![".
        int depth = 1;
        const char* body = r;
        const char* close = nullptr;
        while (r + 2 < end) {
            if (r[0] == '<' && r[1] == '!' && r[2] == '[') {
                depth++;
                r += 3;
            } else if (r[0] == ']' && r[1] == ']' && r[2] == '>') {
                if (--depth == 0) {
                    close = r;
                    break;
                }
                r += 3;
            } else {
                r++;
            }
        }
        if (!close) return fail(q, "a conditional section without its end ']]>'");
        if (include && subset(body, close, internal, level + 1) != wf_step::ok) return wf_step::bad;
        q = close + 3;
        return wf_step::ok;
    }

    // The end of a declaration whose text holds a parameter-entity
    // reference (the external subset): its '>' outside literals.
    const char* declaration_end(const char* q, const char* end) {
        while (q < end) {
            if (*q == '"' || *q == '\'') {
                q = skip_literal(q, end);
                if (!q) return nullptr;
            } else if (*q == '>') {
                return q;
            } else {
                q++;
            }
        }
        return nullptr;
    }

    // Inside a declaration: a '%' reference fails in the internal subset;
    // elsewhere the rest of the declaration is left unread (skip).
    wf_step pe_in_declaration(const char*& q, const char* end, bool internal) {
        if (internal) return fail(q, "a parameter-entity reference inside a declaration of the internal subset");
        const char* gt = declaration_end(q, end);
        if (!gt) return fail(q, "a declaration without its '>'");
        q = gt + 1;
        return wf_step::more;  // read no further
    }

#define WF_SPACE_OR_PE(required, what)                                     \
    do {                                                                   \
        bool had_ = spaces(q, end);                                        \
        if (q < end && *q == '%') {                                        \
            wf_step s_ = pe_in_declaration(q, end, internal);              \
            return s_ == wf_step::more ? wf_step::ok : s_;                 \
        }                                                                  \
        if ((required) && !had_) return fail(q, "white space missing %s", what); \
    } while (0)

    wf_step element_decl(const char*& q, const char* end, bool internal) {
        q += 9;
        WF_SPACE_OR_PE(true, "after '<!ELEMENT'");
        const char* ne = wf_scan_name(q, end, false);
        if (ne == q) return fail(q, "an element declaration without a name");
        q = ne;
        WF_SPACE_OR_PE(true, "after the name of an element declaration");
        if (wf_begins(q, end, "EMPTY") == 1) {
            q += 5;
        } else if (wf_begins(q, end, "ANY") == 1) {
            q += 3;
        } else if (q < end && *q == '(') {
            const char* r = q + 1;
            while (r < end && wf_is_space(static_cast<unsigned char>(*r))) r++;
            if (wf_begins(r, end, "#PCDATA") == 1) {
                q = r + 7;
                bool names = false;
                for (;;) {
                    WF_SPACE_OR_PE(false, "");
                    if (q < end && *q == ')') {
                        q++;
                        if (q < end && *q == '*')
                            q++;
                        else if (names)
                            return fail(q, "mixed content with names must end in ')*'");
                        break;
                    }
                    if (q >= end || *q != '|') return fail(q, "'|' or ')' expected in mixed content");
                    q++;
                    WF_SPACE_OR_PE(false, "");
                    const char* n = wf_scan_name(q, end, false);
                    if (n == q) return fail(q, "a name expected in mixed content");
                    q = n;
                    names = true;
                }
            } else {
                wf_step s = content_particle(q, end, internal);
                if (s != wf_step::ok) return s == wf_step::more ? wf_step::ok : s;
            }
        } else {
            return fail(q, "a content model that is not EMPTY, ANY, mixed or children");
        }
        WF_SPACE_OR_PE(false, "");
        if (q >= end || *q != '>') return fail(q, "'>' expected at the end of an element declaration");
        q++;
        return wf_step::ok;
    }

    // A choice or sequence group at '(' with its occurrence mark. more: the
    // rest of the declaration was skipped (a parameter entity in it). Groups
    // nest to any depth: each open group's separator is kept on a stack of
    // its own, not in a call frame.
    wf_step content_particle(const char*& q, const char* end, bool internal) {
        quorvel_small_stack<char, 64> separators;  // of the open groups, innermost last ('\0': none yet)
        bool open = true;  // q is at a '(' that opens a group
        for (;;) {
            if (open) {
                if (!separators.push('\0')) return out_of_memory(q);
                q++;  // '('
                spaces(q, end);
                if (q < end && *q == '%') return pe_in_declaration(q, end, internal);
                if (q < end && *q == '(') continue;
                const char* n = wf_scan_name(q, end, false);
                if (n == q) return fail(q, "a name or '(' expected in a content model");
                q = n;
                if (q < end && (*q == '?' || *q == '*' || *q == '+')) q++;
                open = false;
            }
            // After a particle of the innermost open group.
            spaces(q, end);
            if (q < end && *q == '%') return pe_in_declaration(q, end, internal);
            if (q >= end) return fail(q, "a content model without its ')'");
            if (*q == ')') {
                q++;
                if (q < end && (*q == '?' || *q == '*' || *q == '+')) q++;
                separators.pop();
                if (separators.empty()) return wf_step::ok;
                continue;
            }
            if (*q != '|' && *q != ',') return fail(q, "'|', ',' or ')' expected in a content model");
            char& separator = separators.top();
            if (separator && *q != separator) return fail(q, "'|' and ',' mixed in one group of a content model");
            separator = *q++;
            spaces(q, end);
            if (q < end && *q == '%') return pe_in_declaration(q, end, internal);
            if (q < end && *q == '(') {
                open = true;
                continue;
            }
            const char* n = wf_scan_name(q, end, false);
            if (n == q) return fail(q, "a name or '(' expected in a content model");
            q = n;
            if (q < end && (*q == '?' || *q == '*' || *q == '+')) q++;
        }
    }

    wf_step attlist_decl(const char*& q, const char* end, bool internal) {
        q += 9;
        WF_SPACE_OR_PE(true, "after '<!ATTLIST'");
        const char* ne = wf_scan_name(q, end, false);
        if (ne == q) return fail(q, "an attribute-list declaration without an element name");
        const char* element = q;
        size_t element_length = static_cast<size_t>(ne - q);
        q = ne;
        for (;;) {
            const char* s = q;
            WF_SPACE_OR_PE(false, "");
            if (q < end && *q == '>') {
                q++;
                return wf_step::ok;
            }
            if (q == s) return fail(q, "white space missing before an attribute definition");
            const char* an = wf_scan_name(q, end, false);
            if (an == q) return fail(q, "an attribute definition without a name");
            const char* attribute = q;
            size_t attribute_length = static_cast<size_t>(an - q);
            // A prefixed name is split where it is declared: its local part
            // must begin a name. The rest of the QName rule holds where the
            // attribute is given, or defaulted, on an element.
            if (auto* c = static_cast<const char*>(std::memchr(q, ':', attribute_length)); c && c != q && c + 1 < an) {
                size_t k;
                uint32_t cp = wf_decode_at(c + 1, an, &k);
                if (!k || (!quorvel_xml_name_start(cp) && cp != ':'))
                    return fail(q, "the local part of '%.*s' does not begin a name", static_cast<int>(attribute_length > 40 ? 40 : attribute_length), q);
            }
            q = an;
            WF_SPACE_OR_PE(true, "after an attribute name in a declaration");
            static constexpr struct {
                const char* name;
                size_t length;
            } kTypes[] = {{"CDATA", 5}, {"IDREFS", 6}, {"IDREF", 5}, {"ID", 2}, {"ENTITY", 6}, {"ENTITIES", 8}, {"NMTOKENS", 8}, {"NMTOKEN", 7}};
            bool typed = false;
            bool tokenized = true;  // every type but CDATA
            bool named_type = q < end && (*q == 'C' || *q == 'I' || *q == 'E' || *q == 'N');  // else '(' or NOTATION
            for (const auto& t : kTypes) {
                if (!named_type) break;
                if (static_cast<size_t>(end - q) >= t.length && *q == *t.name && std::memcmp(q, t.name, t.length) == 0) {
                    const char* after = q + t.length;
                    if (after < end && (wf_is_space(static_cast<unsigned char>(*after)) || *after == '%')) {
                        q = after;
                        typed = true;
                        tokenized = *t.name != 'C';
                        break;
                    }
                    if (after < end && (*after == '>' || *after == '"' || *after == '\'' || *after == '#'))
                        return fail(after, "white space and a default missing after an attribute type");
                }
            }
            if (!typed) {
                bool notation = false;
                if (wf_begins(q, end, "NOTATION") == 1) {
                    q += 8;
                    WF_SPACE_OR_PE(true, "after NOTATION");
                    notation = true;
                }
                if (q >= end || *q != '(') return fail(q, "an attribute type that is no type");
                q++;
                for (;;) {
                    WF_SPACE_OR_PE(false, "");
                    const char* n = wf_scan_name(q, end, !notation);
                    if (n == q) return fail(q, "a name expected in an enumeration");
                    q = n;
                    WF_SPACE_OR_PE(false, "");
                    if (q < end && *q == ')') {
                        q++;
                        break;
                    }
                    if (q >= end || *q != '|') return fail(q, "'|' or ')' expected in an enumeration");
                    q++;
                }
            }
            WF_SPACE_OR_PE(true, "after an attribute type");
            if (wf_begins(q, end, "#REQUIRED") == 1 || wf_begins(q, end, "#IMPLIED") == 1) {
                q += q[1] == 'R' ? 9 : 8;
                if (!declare_default(element, element_length, attribute, attribute_length, nullptr, 0, tokenized))
                    return out_of_memory(q);
            } else {
                if (wf_begins(q, end, "#FIXED") == 1) {
                    q += 6;
                    WF_SPACE_OR_PE(true, "after #FIXED");
                }
                if (q >= end || (*q != '"' && *q != '\'')) return fail(q, "an attribute default that is no quoted value");
                const char* after = skip_literal(q, end);
                if (!after) return fail(q, "an attribute default without its closing quote");
                if (attribute_text(q + 1, after - 1, *q) != wf_step::ok) return wf_step::bad;
                if (!declare_default(element, element_length, attribute, attribute_length, q + 1,
                                     static_cast<size_t>(after - q - 2), tokenized))
                    return out_of_memory(q);
                q = after;
            }
            if (q < end && !wf_is_space(static_cast<unsigned char>(*q)) && *q != '>' && *q != '%')
                return fail(q, "white space missing after an attribute default");
        }
    }

    // An entity value literal at q: Char only, no parameter-entity
    // reference in the internal subset, references well-formed; its
    // replacement text (character references replaced) into scratch.
    wf_step entity_value(const char*& q, const char* end, bool internal, bool* unknown) {
        *unknown = false;
        const char* after = skip_literal(q, end);
        if (!after) return fail(q, "an entity value without its closing quote");
        const char* v = q + 1;
        const char* ve = after - 1;
        scratch.n = 0;
        if (!scratch.reserve(static_cast<size_t>(ve - v) + 4)) return out_of_memory(q);
        // Printable ASCII but '%' and '&', TAB, LF and CR: copied as they are.
        auto plain = [](unsigned char x) { return (x >= 0x20 && x < 0x80 && x != '%' && x != '&') || wf_is_space(x); };
        for (const char* r = v; r < ve;) {
            auto c = static_cast<unsigned char>(*r);
            if (plain(c)) {
                const char* from = r;
                do r++;
                while (r < ve && plain(static_cast<unsigned char>(*r)));
                std::memcpy(scratch.p + scratch.n, from, static_cast<size_t>(r - from));
                scratch.n += static_cast<size_t>(r - from);
                continue;
            }
            if (c == '%') {
                if (internal) return fail(r, "a parameter-entity reference inside an entity value of the internal subset");
                *unknown = true;
                r++;
                continue;
            }
            if (c == '&') {
                if (r + 1 < ve && r[1] == '#') {
                    uint32_t cp = 0;
                    const char* ra = nullptr;
                    if (!char_ref(r, ve, &cp, &ra)) return wf_step::bad;
                    char out[4];
                    size_t k = 0;
                    if (cp < 0x80) {
                        out[k++] = static_cast<char>(cp);
                    } else if (cp < 0x800) {
                        out[k++] = static_cast<char>(0xC0 | (cp >> 6));
                        out[k++] = static_cast<char>(0x80 | (cp & 0x3F));
                    } else if (cp < 0x10000) {
                        out[k++] = static_cast<char>(0xE0 | (cp >> 12));
                        out[k++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                        out[k++] = static_cast<char>(0x80 | (cp & 0x3F));
                    } else {
                        out[k++] = static_cast<char>(0xF0 | (cp >> 18));
                        out[k++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                        out[k++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                        out[k++] = static_cast<char>(0x80 | (cp & 0x3F));
                    }
                    std::memcpy(scratch.p + scratch.n, out, k);
                    scratch.n += k;
                    r = ra;
                    continue;
                }
                const char* n = wf_scan_name(r + 1, ve, false);
                if (n == r + 1 || n >= ve || *n != ';') return fail(r, "'&' that begins no reference in an entity value");
                size_t k = static_cast<size_t>(n + 1 - r);
                std::memcpy(scratch.p + scratch.n, r, k);
                scratch.n += k;
                r = n + 1;
                continue;
            }
            size_t n = 1;
            if (c < 0x20 && c != 9 && c != 10 && c != 13) return fail(r, "the character U+%04X, which is no XML character", c);
            if (c >= 0x80) {
                uint32_t cp = wf_decode_at(r, ve, &n);
                if (!n || !quorvel_is_xml_char(cp)) return fail(r, "a character that is no XML character in an entity value");
            }
            std::memcpy(scratch.p + scratch.n, r, n);
            scratch.n += n;
            r += n;
        }
        q = after;
        return wf_step::ok;
    }

    wf_step entity_decl(const char*& q, const char* end, bool internal) {
        q += 8;
        if (!spaces(q, end)) return fail(q, "white space missing after '<!ENTITY'");
        bool pe = false;
        if (q + 1 < end && *q == '%' && wf_is_space(static_cast<unsigned char>(q[1]))) {
            q++;
            spaces(q, end);
            pe = true;
        }
        if (q < end && *q == '%') {
            wf_step s = pe_in_declaration(q, end, internal);
            return s == wf_step::more ? wf_step::ok : s;
        }
        const char* n = q;
        const char* ne = wf_scan_name(q, end, false);
        if (ne == q) return fail(q, "an entity declaration without a name");
        if (std::memchr(n, ':', static_cast<size_t>(ne - n))) return fail(n, "an entity name holding ':'");
        q = ne;
        WF_SPACE_OR_PE(true, "after the name of an entity declaration");
        bool stored;
        if (q < end && (*q == '"' || *q == '\'')) {
            bool unknown;
            if (entity_value(q, end, internal, &unknown) != wf_step::ok) return wf_step::bad;
            // A value whose text depends on a parameter entity not read is
            // taken as external: nothing is checked where it is used.
            stored = declare_entity(n, static_cast<size_t>(ne - n), pe, unknown ? nullptr : scratch.p,
                                    unknown ? 0 : scratch.n, false, false);
        } else {
            bool had_system;
            if (external_id(q, end, true, &had_system) != wf_step::ok) return wf_step::bad;
            bool unparsed = false;
            const char* s = q;
            bool space = spaces(q, end);
            if (wf_begins(q, end, "NDATA") == 1) {
                if (!space) return fail(q, "white space missing before NDATA");
                if (pe) return fail(q, "NDATA in a parameter-entity declaration");
                q += 5;
                WF_SPACE_OR_PE(true, "after NDATA");
                const char* nn = wf_scan_name(q, end, false);
                if (nn == q) return fail(q, "NDATA without a notation name");
                q = nn;
                unparsed = true;
            } else {
                q = s;
            }
            stored = declare_entity(n, static_cast<size_t>(ne - n), pe, nullptr, 0, true, unparsed);
        }
        if (!stored) return out_of_memory(n);
        WF_SPACE_OR_PE(false, "");
        if (q >= end || *q != '>') return fail(q, "'>' expected at the end of an entity declaration");
        q++;
        return wf_step::ok;
    }

    wf_step notation_decl(const char*& q, const char* end, bool internal) {
        q += 10;
        WF_SPACE_OR_PE(true, "after '<!NOTATION'");
        const char* ne = wf_scan_name(q, end, false);
        if (ne == q) return fail(q, "a notation declaration without a name");
        if (std::memchr(q, ':', static_cast<size_t>(ne - q))) return fail(q, "a notation name holding ':'");
        q = ne;
        WF_SPACE_OR_PE(true, "after the name of a notation declaration");
        bool had_system;
        if (external_id(q, end, false, &had_system) != wf_step::ok) return wf_step::bad;
        WF_SPACE_OR_PE(false, "");
        if (q >= end || *q != '>') return fail(q, "'>' expected at the end of a notation declaration");
        q++;
        return wf_step::ok;
    }

#undef WF_SPACE_OR_PE

    // ---- Driver ----------------------------------------------------------------------------

    // Checks [p, end) of the text; answers how many bytes were taken (the
    // rest waits for the next piece), or -1 on failure.
    long long run(const char* p, const char* end, bool final) {
        buffer = p;
        tail_amp_for = nullptr;
        const char* start = p;
        if (kind == wf_kind::subset) {
            if (!final) return 0;  // a DTD is read whole
            return subset(p, end, false, 0) == wf_step::ok ? static_cast<long long>(end - start) : -1;
        }
        if (!started && base == 0 && end - p >= 3 && static_cast<unsigned char>(p[0]) == 0xEF &&
            static_cast<unsigned char>(p[1]) == 0xBB && static_cast<unsigned char>(p[2]) == 0xBF)
            p += 3;
        else if (!started && base == 0 && !final && end - p < 3)
            return 0;
        wf_step s = content(p, end, final, 0, false);
        if (s == wf_step::bad) return -1;
        if (final) {
            if (s == wf_step::more) {
                fail(p, "the input ends inside markup");
                return -1;
            }
            if (!root_seen) {
                fail(end, "no root element");
                return -1;
            }
            if (open.n) {
                const wf_open& top = open.p[open.n - 1];
                fail(end, "the input ends before the end tag of '%.*s'", static_cast<int>(top.name_length > 40 ? 40 : top.name_length),
                     names.p + top.name_at);
                return -1;
            }
        }
        return static_cast<long long>(p - start);
    }

    void advance(const char* from, size_t n) {
        for (const char* p = from; p < from + n;) {
            auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(from + n - p)));
            if (!lf) break;
            lines++;
            line_start = base + static_cast<uint64_t>(lf + 1 - from);
            p = lf + 1;
        }
        base += n;
    }

    bool feed(const char* bytes, size_t length, bool final) {
        if (failed) return false;
        const char* p = bytes;
        size_t n = length;
        if (carry.n) {
            if (!carry.append(bytes, length)) {
                memory = true;
                failed = true;
                std::snprintf(failure.message, sizeof failure.message, "out of memory");
                return false;
            }
            p = carry.p;
            n = carry.n;
        }
        long long taken = run(p, p + n, final);
        if (taken < 0) return false;
        auto k = static_cast<size_t>(taken);
        if (final) return true;
        advance(p, k);
        if (k && resume) resume = resume > k ? resume - k : 0;
        if (carry.n) {
            std::memmove(carry.p, carry.p + k, n - k);
            carry.n = n - k;
        } else if (k < n && !carry.append(p + k, n - k)) {
            memory = true;
            failed = true;
            std::snprintf(failure.message, sizeof failure.message, "out of memory");
            return false;
        }
        return true;
    }

    // ---- Strict mode's watch ----------------------------------------------------------------

    // The DOCTYPE at p, with an internal subset: what the watch hands over
    // (it has read what comes before, the XML declaration among it).
    bool prolog(const char* p, const char* end, bool declared_standalone, const char** after) {
        buffer = p;
        started = true;
        standalone = declared_standalone;
        if (doctype(p, end, true) != wf_step::ok || failed) return false;
        // Defaults that may bind or use a prefix would need the watch's tags
        // to carry them; plain names add nothing any rule looks at, nor does
        // a default namespace other than the two reserved ones written
        // plainly (it binds no prefix).
        for (size_t i = 0; i < defaults.n; i++) {
            const wf_default& d = defaults.p[i];
            const char* n = default_bytes.p + d.name_at;
            // A namespace declaration of a type other than CDATA: its
            // namespace name is normalised further (the full check's).
            if (d.tokenized && d.name_length >= 5 && std::memcmp(n, "xmlns", 5) == 0 &&
                (d.name_length == 5 || n[5] == ':'))
                return false;
            if (!d.has_value) continue;
            if (std::memchr(n, ':', d.name_length)) return false;
            if (wf_same_text(n, d.name_length, "xmlns")) {
                const char* v = default_bytes.p + d.value_at;
                for (uint32_t k = 0; k < d.value_length; k++)
                    if (v[k] == '&' || wf_is_space(static_cast<unsigned char>(v[k]))) return false;
                if (wf_same_text(v, d.value_length, kWfXmlUri) || wf_same_text(v, d.value_length, kWfXmlnsUri)) return false;
            }
        }
        *after = p;
        return true;
    }

    // A named reference the watch met; see wf_prolog_reference.
    bool watched_reference(const char* amp, const char* end, bool in_text, const char** after) {
        if (failed) return false;
        buffer = amp;  // a failure is not worded: its place only has to be safe to find
        const wf_entity* e;
        const char* name;
        size_t name_length;
        const char* past = reference(amp, end, &e, &name, &name_length);
        if (!past || !name) return false;
        if (!e) {
            if (!predefined(name, name_length) && undeclared_is_fatal()) return false;
        } else if (in_text) {
            // Checked with no namespace in scope: text that holds there holds
            // under any bindings around the reference.
            if (open.n || bindings.n || content_entity(amp, e) != wf_step::ok) return false;
        } else if (attribute_entity(amp, e) != wf_step::ok) {
            return false;
        }
        *after = past;
        return true;
    }

    void release() {
        carry.release();
        names.release();
        open.release();
        ns_bytes.release();
        bindings.release();
        attrs.release();
        slots.release();
        scratch.release();
        default_bytes.release();
        defaults.release();
        groups.release();
        std::free(group_slots);
        std::free(default_slots);
        std::free(entities);
        entity_text.release();
    }

    // Back to a new checker's state, keeping the storage (what is of a
    // small document's size) for the next document.
    void reuse() {
        constexpr size_t kKeep = 16 * 1024;
        auto keep_bytes = [&](wf_bytes& b) {
            if (b.cap > kKeep) {
                b.release();
                b = wf_bytes{};
            }
            b.n = 0;
        };
        auto keep_array = [&](auto& a) {
            if (a.cap * sizeof(*a.p) > kKeep) {
                a.release();
                a.p = nullptr;
                a.cap = 0;
            }
            a.n = 0;
        };
        auto keep_slots = [&](uint32_t*& t, size_t& cap, size_t used) {
            if (cap * sizeof(uint32_t) > kKeep) {
                std::free(t);
                t = nullptr;
                cap = 0;
            } else if (used) {
                std::memset(t, 0, cap * sizeof(uint32_t));
            }
        };
        keep_bytes(carry);
        keep_bytes(names);
        keep_array(open);
        keep_bytes(ns_bytes);
        keep_array(bindings);
        keep_array(attrs);
        keep_array(slots);
        keep_bytes(scratch);
        keep_bytes(default_bytes);
        keep_slots(group_slots, group_cap, groups.n);
        keep_slots(default_slots, default_cap, defaults.n);
        keep_array(defaults);
        keep_array(groups);
        if (entity_cap * sizeof(wf_entity) > kKeep) {
            std::free(entities);
            entities = nullptr;
            entity_cap = 0;
        } else if (entity_count) {
            std::memset(static_cast<void*>(entities), 0, entity_cap * sizeof(wf_entity));
        }
        entity_text.clear();
        entity_count = 0;
        // The state, as a new checker has it (every field the struct
        // initializes but the storage above).
        failed = memory = false;
        base = lines = line_start = 0;
        buffer = nullptr;
        resume = 0;
        tail_amp = tail_amp_for = nullptr;
        started = root_seen = root_done = doctype_seen = false;
        external_subset = pe_refs = standalone = false;
        entity_depth = 0;
        anchor = anchor_name = nullptr;
        anchor_name_length = 0;
        defaults_apply = false;
        last_group = 0;
        tag_at = note = nullptr;
    }
};

wf_checker* wf_checker_new(wf_kind kind) {
    auto* c = static_cast<wf_checker*>(quorvel_plain_malloc(sizeof(wf_checker)));
    if (!c) return nullptr;
    new (c) wf_checker();
    c->kind = kind;
    return c;
}

void wf_checker_free(wf_checker* c) {
    if (!c) return;
    c->release();
    c->~wf_checker();
    std::free(c);
}

bool wf_checker_feed(wf_checker* c, const char* bytes, size_t length, bool final, wf_failure* failure) {
    bool ok = c->feed(bytes, length, final);
    if (!ok && failure) *failure = c->failure;
    return ok;
}

bool wf_check(wf_kind kind, const char* text, size_t length, wf_failure* failure) {
    wf_checker c;
    c.kind = kind;
    bool ok = c.feed(text, length, true);
    if (!ok && failure) *failure = c.failure;
    c.release();
    return ok;
}

namespace {

// The thread's prolog checker between parses, with the storage it grew: a
// stream of small documents with internal subsets asks the heap for
// nothing. Taken while a parse uses it; freed by the thread clean-up call
// and when the thread ends.
thread_local wf_checker* t_kept_prolog = nullptr;

void release_kept_prolog() {
    wf_checker_free(t_kept_prolog);
    t_kept_prolog = nullptr;
}

const quorvel_teardown_hooks kWfCheckTeardown = {nullptr, release_kept_prolog};
__attribute__((constructor)) void register_wf_check_teardown() { quorvel_teardown_register(&kWfCheckTeardown); }

}  // namespace

wf_checker* wf_prolog_check(const char* doctype, const char* end, bool standalone, const char** after) {
    wf_checker* c = t_kept_prolog;
    if (c)
        t_kept_prolog = nullptr;
    else if (!(c = wf_checker_new(wf_kind::document)))
        return nullptr;
    else
        quorvel_thread_register_exit();  // the thread keeps it when done
    if (!c->prolog(doctype, end, standalone, after)) {
        wf_prolog_done(c);
        return nullptr;
    }
    return c;
}

void wf_prolog_done(wf_checker* c) {
    if (!c) return;
    if (t_kept_prolog) {
        wf_checker_free(c);
        return;
    }
    c->reuse();
    t_kept_prolog = c;
}

bool wf_prolog_reference(wf_checker* c, const char* amp, const char* end, bool text, const char** after) {
    return c->watched_reference(amp, end, text, after);
}

const char* wf_prolog_entity_text(wf_checker* c, const char* name, size_t n, size_t* length) {
    const wf_entity* e = c->find_entity(name, n, false);
    if (!e || !e->value || e->external || e->unparsed) return nullptr;
    for (size_t i = 0; i < e->value_length; i++) {
        char b = e->value[i];
        if (b == '&' || b == '<' || b == '\t' || b == '\n' || b == '\r') return nullptr;
    }
    *length = e->value_length;
    return e->value;
}

bool wf_check_or_report(wf_kind kind, const char* text, size_t length) {
    wf_failure f;
    if (wf_check(kind, text, length, &f)) return true;
    char message[512];
    std::snprintf(message, sizeof message, "XML parse error at byte %llu: %.400s (line %d, column %d)",
                  static_cast<unsigned long long>(f.offset), f.message, f.line, f.column);
    quorvel_set_last_error(message);
    last_error_line = f.line;
    last_error_column = f.column;
    return false;
}
