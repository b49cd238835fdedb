// Strict mode's looks from inside the document parser (see strict_parse.h).
// Each answers whether it can vouch for what it was shown; a false answer
// is no verdict, only a hand-over to the full check, so that everything
// here may turn down more than well-formedness does, never less.

#include "parser/strict_parse.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "parser/document_parser.h"
#include "parser/wf_check.h"

namespace quorvel_dp {

thread_local bool t_strict_watch = false;
thread_local bool t_strict_sound = false;
thread_local wf_checker* t_strict_subset = nullptr;
thread_local bool t_strict_undeclared = false;

}  // namespace quorvel_dp

using namespace quorvel_dp;

namespace {

constexpr char kXmlUri[] = "http://www.w3.org/XML/1998/namespace";
constexpr char kXmlnsUri[] = "http://www.w3.org/2000/xmlns/";

inline bool xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// a[0, n) is the literal b (its length known when compiled: no call).
template <size_t N>
inline bool same(const char* a, size_t n, const char (&b)[N]) {
    return n == N - 1 && std::memcmp(a, b, N - 1) == 0;
}

// ASCII name bytes (strict_name_classes); bytes from 0x80 are in no class:
// names beyond ASCII go to strict_wide_name and strict_wide_qname.
constexpr uint8_t kStart = kStrictNameStart, kChar = kStrictNameChar, kColon = kStrictNameColon;
constexpr const strict_name_classes& kNames = kStrictNames;
inline uint8_t name_class(char c) { return kNames.c[static_cast<unsigned char>(c)]; }
inline bool name_start(char c) { return name_class(c) & kStart; }
inline bool name_char(char c) { return name_class(c) & kChar; }

// Past the name at p, colons taken as name bytes; p when none begins
// there, and NULL when a byte from 0x80 that begins no name character ends
// it. A name beyond ASCII is read by strict_wide_name.
const char* ascii_name(const char* p, const char* end) {
    if (p < end && static_cast<unsigned char>(*p) >= 0x80) return strict_wide_name(p, end);
    if (p >= end || !(name_start(*p) || *p == ':')) return p;
    const char* q = p + 1;
    while (q < end && (name_char(*q) || *q == ':')) q++;
    if (q < end && static_cast<unsigned char>(*q) >= 0x80) return strict_wide_name(p, end);
    return q;
}

const char* skip_space(const char* p, const char* end) {
    while (p < end && xml_space(*p)) p++;
    return p;
}

// Every byte of [p, end) begins a character: no C0 control but TAB, LF and
// CR, no U+FFFE or U+FFFF (the parse itself refuses malformed UTF-8).
bool characters(const char* p, const char* end) {
    for (; p < end; p++) {
        auto c = static_cast<unsigned char>(*p);
        if (c < 0x20) {
            if (c != '\t' && c != '\n' && c != '\r') return false;
        } else if (c == 0xEF && end - p >= 3 && static_cast<unsigned char>(p[1]) == 0xBF &&
                   (static_cast<unsigned char>(p[2]) & 0xFE) == 0xBE) {
            return false;
        }
    }
    return true;
}

// Past the reference at p ('&'): a character reference to an XML
// character (hexadecimal with 'x'), or one of the five predefined
// entities; NULL for anything else.
const char* reference(const char* p, const char* end) {
    if (end - p >= 2 && p[1] == '#') {
        if (end - p >= 3 && p[2] == 'X') return nullptr;
        uint32_t code_point;
        const char* after = nullptr;
        if (quorvel_char_ref_parse(p + 2, end, &code_point, &after) != char_ref_result::complete) return nullptr;
        return after;
    }
    const char* n = p + 1;
    const char* q = n;
    while (q < end && name_char(*q)) q++;
    if (q >= end || *q != ';') return nullptr;
    size_t k = static_cast<size_t>(q - n);
    if (!same(n, k, "lt") && !same(n, k, "gt") && !same(n, k, "amp") && !same(n, k, "apos") && !same(n, k, "quot"))
        return nullptr;
    return q + 1;
}

// The first "ab" in [p, end), or NULL.
const char* find2(const char* p, const char* end, char a, char b) {
    while (end - p >= 2) {
        auto* q = static_cast<const char*>(std::memchr(p, a, static_cast<size_t>(end - p - 1)));
        if (!q) return nullptr;
        if (q[1] == b) return q;
        p = q + 1;
    }
    return nullptr;
}

// The pseudo-attributes of the XML declaration, [p, end) after "<?xml":
// version ("1." and digits), then optionally encoding and standalone, in
// that order, each after white space.
bool declaration(const char* p, const char* end) {
    static const char* const kPseudo[3] = {"version", "encoding", "standalone"};
    int next = 0;
    for (;;) {
        const char* before = p;
        p = skip_space(p, end);
        if (p >= end) break;
        if (p == before) return false;
        const char* ne = ascii_name(p, end);
        if (!ne) return false;
        int which = -1;
        for (int i = next; i < 3; i++)
            if (std::strlen(kPseudo[i]) == static_cast<size_t>(ne - p) && std::memcmp(p, kPseudo[i], ne - p) == 0) which = i;
        if (which < 0 || (which > 0 && next == 0)) return false;
        p = skip_space(ne, end);
        if (p >= end || *p != '=') return false;
        p = skip_space(p + 1, end);
        if (p >= end || (*p != '"' && *p != '\'')) return false;
        char quote = *p++;
        auto* close = static_cast<const char*>(std::memchr(p, quote, static_cast<size_t>(end - p)));
        if (!close) return false;
        size_t n = static_cast<size_t>(close - p);
        bool good;
        if (which == 0) {
            good = n >= 3 && p[0] == '1' && p[1] == '.';
            for (size_t i = 2; good && i < n; i++) good = p[i] >= '0' && p[i] <= '9';
        } else if (which == 1) {
            good = n > 0 && ((p[0] | 0x20) >= 'a' && (p[0] | 0x20) <= 'z');
            for (size_t i = 1; good && i < n; i++) {
                char c = p[i];
                good = ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
                       c == '-';
            }
        } else {
            good = same(p, n, "yes") || same(p, n, "no");
        }
        if (!good) return false;
        next = which + 1;
        p = close + 1;
    }
    return next > 0;
}

// A processing instruction at lt ("<?"), or the XML declaration where the
// document's characters begin.
const char* processing_instruction(const dp_state* s, const char* lt) {
    const char* end = s->end;
    const char* target = lt + 2;
    const char* te = ascii_name(target, end);
    if (!te || te == target) return nullptr;
    const char* close = find2(target, end, '?', '>');
    if (!close || te > close) return nullptr;
    size_t tn = static_cast<size_t>(te - target);
    if (tn == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l') {
        if (lt != s->watch->origin || std::memcmp(target, "xml", 3) != 0 || !declaration(te, close)) return nullptr;
        return close + 2;
    }
    if (std::memchr(target, ':', tn)) return nullptr;
    if (te < close && !xml_space(*te)) return nullptr;
    return characters(te, close) ? close + 2 : nullptr;
}

// Past the quoted literal at p, NULL when p holds no quote or it is not
// closed.
const char* literal(const char* p, const char* end) {
    if (p >= end || (*p != '"' && *p != '\'')) return nullptr;
    auto* close = static_cast<const char*>(std::memchr(p + 1, *p, static_cast<size_t>(end - p - 1)));
    return close ? close + 1 : nullptr;
}

inline bool public_char(unsigned char c) {
    return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || (c >= '0' && c <= '9') ||
           (c && std::strchr(" \r\n-'()+,./:=?;!*#@$_%", c) != nullptr);
}

// References to the internal subset's entities the full check let pass:
// the same name then passes wherever it stands again (its replacement text
// was checked once, or it needs none), so a document using a few entities
// many times asks the check once for each. Names of up to 16 ASCII bytes,
// in content (text) or in values apart; one entry per slot, the latest wins.
struct subset_seen {
    struct entry {
        uint64_t w[2];
        uint32_t length;  // 0: empty
        bool text;
    };
    entry e[16];
};
thread_local subset_seen t_subset_seen;

inline size_t seen_slot(const uint64_t* w, size_t n, bool text) {
    return static_cast<size_t>(((w[0] * 0x9E3779B97F4A7C15ull) >> 59) ^ n ^ (text ? 8 : 0)) & 15;
}

// Past the reference at p ('&'; no character reference, no predefined
// entity) when the internal subset's entities let it pass; NULL otherwise.
const char* subset_reference(const char* p, const char* end, bool text) {
    const char* n = p + 1;
    const char* q = n;
    uint64_t w[2] = {0, 0};
    size_t k = 0;
    // The name's bytes key the entry (from 0x80 too): only what the full
    // check let pass as written is kept.
    if (q < end && (name_start(*q) || static_cast<unsigned char>(*q) >= 0x80)) {
        while (q < end && (name_char(*q) || static_cast<unsigned char>(*q) >= 0x80)) q++;
        k = static_cast<size_t>(q - n);
        if (q < end && *q == ';' && k <= 16) {
            // The name's bytes, zero filled (the working copy's padding covers the load).
            std::memcpy(w, n, 16);
            if (k < 8) {
                w[0] &= (uint64_t(1) << (8 * k)) - 1;
                w[1] = 0;
            } else if (k < 16) {
                w[1] &= (uint64_t(1) << (8 * (k - 8))) - 1;
            }
            const subset_seen::entry& e = t_subset_seen.e[seen_slot(w, k, text)];
            if (e.length == k && e.text == text && e.w[0] == w[0] && e.w[1] == w[1]) return q + 1;
        } else {
            k = 0;
        }
    }
    const char* after = nullptr;
    if (!wf_prolog_reference(t_strict_subset, p, end, text, &after)) return nullptr;
    if (k && after == q + 1)
        t_subset_seen.e[seen_slot(w, k, text)] = subset_seen::entry{{w[0], w[1]}, static_cast<uint32_t>(k), text};
    return after;
}

// A DOCTYPE with an internal subset: the full check reads it (from the
// untouched input: the parser writes over what it has read) and keeps what
// the subset declared. The watch has read what came before, and the parser
// the XML declaration's standalone.
const char* doctype_with_subset(dp_state* s, const char* lt) {
    if (t_strict_subset || !s->retained || s->retained == s->start) return nullptr;
    const char* base = s->retained;  // the same offsets as the working copy
    const char* after = nullptr;
    wf_checker* c = wf_prolog_check(base + (lt - s->start), base + (s->end - s->start), s->standalone == 1, &after);
    if (!c) return nullptr;
    t_strict_subset = c;
    std::memset(static_cast<void*>(&t_subset_seen), 0, sizeof t_subset_seen);
    s->watch->doctype_seen = true;
    return lt + (after - (base + (lt - s->start)));
}

// A DOCTYPE at lt: a qualified name, then optionally SYSTEM and a literal
// or PUBLIC and two, and '>' (an internal subset goes to
// doctype_with_subset).
const char* doctype(dp_state* s, const char* lt) {
    strict_watch* w = s->watch;
    if (s->depth || s->root || w->doctype_seen) return nullptr;
    const char* end = s->end;
    const char* q = skip_space(lt + 9, end);
    if (q == lt + 9) return nullptr;
    const char* ne = ascii_name(q, end);
    const char* colon;
    if (!ne || ne == q || !strict_qname(q, ne, &colon)) return nullptr;
    q = skip_space(ne, end);
    bool external = q < end && *q != '>' && *q != '[';
    if (external) {
        if (q == ne) return nullptr;
        bool pub;
        if (end - q >= 6 && std::memcmp(q, "SYSTEM", 6) == 0)
            pub = false;
        else if (end - q >= 6 && std::memcmp(q, "PUBLIC", 6) == 0)
            pub = true;
        else
            return nullptr;
        const char* v = skip_space(q + 6, end);
        if (v == q + 6) return nullptr;
        const char* after = literal(v, end);
        if (!after) return nullptr;
        if (pub) {
            for (const char* c = v + 1; c < after - 1; c++)
                if (!public_char(static_cast<unsigned char>(*c))) return nullptr;
            v = skip_space(after, end);
            if (v == after) return nullptr;
            after = literal(v, end);
            if (!after) return nullptr;
        }
        if (!characters(v + 1, after - 1)) return nullptr;
        q = skip_space(after, end);
    }
    if (q < end && *q == '[') return doctype_with_subset(s, lt);
    if (q >= end || *q != '>') return nullptr;
    w->doctype_seen = true;
    // With an external subset and no standalone="yes", a reference to an
    // entity no one has seen declared is well-formed (the subset may
    // declare it; whether it does is a matter of validity).
    t_strict_undeclared = external && s->standalone != 1;
    return q + 1;
}

// The URI bound to prefix[0, n), NULL when none is ("xml" always is).
const char* lookup(const strict_watch* w, const char* prefix, size_t n, size_t* uri_length) {
    if (const strict_binding* b = strict_bound(w, prefix, n)) {
        *uri_length = b->uri_length;
        return b->uri;
    }
    if (same(prefix, n, "xml")) {
        *uri_length = sizeof kXmlUri - 1;
        return kXmlUri;
    }
    return nullptr;
}

// Past the reference at p ('&' in the padded working copy) when these
// looks vouch for it, else NULL: the common forms by the decoders' word
// compares ("&#X" is no reference here), the rest by the byte-wise reading,
// and another entity as the internal subset declared it.
[[gnu::always_inline]] inline const char* any_reference(const char* p, const char* end, bool text) {
    char decoded[4];
    size_t written, used;
    if (dp_read_reference<true>(p, end, decoded, &written, &used) == dp_reference::decoded && p[2] != 'X')
        [[likely]]
        return p + used;
    const char* after = reference(p, end);
    if (!after && t_strict_subset) after = subset_reference(p, end, text);
    if (!after && t_strict_undeclared) {
        // Any entity may be declared in the external subset: a name and ';'.
        const char* q = p + 1;
        if (q < end && name_start(*q)) {
            while (q < end && name_char(*q)) q++;
            if (q < end && *q == ';') after = q + 1;
        }
    }
    return after;
}

}  // namespace

namespace quorvel_dp {

const char* strict_reference(const char* p, const char* end, bool text) { return any_reference(p, end, text); }

bool strict_references(const char* p, const char* end, bool text) {
    // No reference holds another '&', so the next one is the window's next
    // bit whatever the one just read was; a reference running past the
    // window leaves no bit of its own in the next. A NUL stop (no run
    // looked at here holds one: its scan would have seen it) vouches for
    // nothing.
    for (const char* base = p; base < end; base += 64) {
        for (uint64_t m = dp_stops64(base, end); m; m &= m - 1) {
            const char* amp = base + __builtin_ctzll(m);
            if (*amp != '&' || !any_reference(amp, end, text)) return false;
        }
    }
    return true;
}

bool strict_look(const char* p, const char* end, bool text) {
    while (p < end) {
#if defined(__SSE2__)
        // Sixteen bytes a step to the next one looked at: a long run with a
        // single reference in it is mostly plain.
        const __m128i c1f = _mm_set1_epi8(0x1F);
        while (end - p >= 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, c1f), v);
            __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')),
                                          _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                                       _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
            __m128i odd = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('&')), _mm_cmpeq_epi8(v, _mm_set1_epi8(']'))),
                                       _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')),
                                                    _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xEF)))));
            unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_andnot_si128(breaks, low), odd)));
            if (m) {
                p += __builtin_ctz(m);
                break;
            }
            p += 16;
        }
        if (p >= end) break;
#endif
        auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '&' && c != ']' && c != '<' && c != 0xEF) {
            p++;
        } else if (c == '&') {
            const char* after = any_reference(p, end, text);
            if (!after) return false;
            p = after;
        } else if (c == ']') {
            if (text && end - p >= 3 && p[1] == ']' && p[2] == '>') return false;
            p++;
        } else if (c == 0xEF) {
            if (end - p >= 3 && static_cast<unsigned char>(p[1]) == 0xBF &&
                (static_cast<unsigned char>(p[2]) & 0xFE) == 0xBE)
                return false;
            p++;
        } else if (c == '\t' || c == '\n' || c == '\r') {
            p++;
        } else {
            return false;  // a C0 control, or '<' (no value holds one; text ends before it)
        }
    }
    return true;
}

bool strict_qname(const char* name, const char* end, const char** colon) {
    if (name >= end || !name_start(*name)) return strict_wide_qname(name, end, colon);
    const char* c = nullptr;
    for (const char* p = name + 1; p < end; p++) {
        uint8_t k = name_class(*p);
        if (k & kChar) [[likely]]
            continue;
        if (!(k & kColon) || c || end - p < 2 || !name_start(p[1])) return strict_wide_qname(name, end, colon);
        c = p;
    }
    *colon = c;
    return true;
}

const char* strict_markup(dp_state* s, const char* lt) {
    const char* end = s->end;
    if (lt[1] == '?') return processing_instruction(s, lt);
    if (end - lt >= 4 && lt[2] == '-' && lt[3] == '-') {
        const char* body = lt + 4;
        const char* dashes = find2(body, end, '-', '-');
        if (!dashes || end - dashes < 3 || dashes[2] != '>' || !characters(body, dashes)) return nullptr;
        return dashes + 3;
    }
    if (end - lt >= 9 && std::memcmp(lt + 2, "[CDATA[", 7) == 0) {
        if (!s->depth) return nullptr;
        const char* body = lt + 9;
        const char* close = body;
        for (;;) {
            close = find2(close, end, ']', ']');
            if (!close || end - close < 3) return nullptr;
            if (close[2] == '>') break;
            close++;
        }
        return characters(body, close) ? close + 3 : nullptr;
    }
    if (end - lt >= 9 && std::memcmp(lt + 2, "DOCTYPE", 7) == 0) return doctype(s, lt);
    return nullptr;
}

bool strict_declare_prefix(strict_watch* w, const void* owner, size_t depth, const char* prefix, size_t n,
                           const char* value, size_t value_length) {
    // The name is a qualified name (the tag's reader looked): the prefix
    // declared is a name without colon.
    bool xml_uri = same(value, value_length, kXmlUri);
    if (same(prefix, n, "xmlns") || same(prefix, n, "xml") != xml_uri || same(value, value_length, kXmlnsUri) ||
        value_length == 0)
        return false;
    if (w->n == strict_watch::kRoom) return false;
    uint64_t word = strict_prefix_word(prefix, n);  // the padding covers the load
    for (size_t i = w->n; i-- > 0 && w->b[i].owner == owner && w->b[i].depth == depth;)
        if (w->b[i].prefix_word == word && w->b[i].prefix_length == n &&
            (n <= 8 || std::memcmp(w->b[i].prefix, prefix, n) == 0))
            return false;
    unsigned slot = strict_slot(word);
    w->b[w->n] = strict_binding{prefix, n, word, value, value_length, owner, depth, static_cast<uint8_t>(slot),
                                w->newest[slot]};
    w->head_word[slot] = word;
    w->newest[slot] = static_cast<uint8_t>(++w->n);
    return true;
}

bool strict_declare_decoded(strict_watch* w, const void* owner, size_t depth, const char* name, size_t name_length,
                            const char* value, size_t value_length, const char* uri) {
    // The URI as the full check decodes it: references decoded, an
    // internal entity's text put in as it is.
    char made[256];
    size_t n = 0;
    for (size_t i = 0; i < value_length;) {
        const char* piece = value + i;
        size_t length = 1, used = 1;
        char decoded[4];
        if (value[i] == '&') {
            if (dp_read_reference_bytes(value + i, value + value_length, decoded, &length, &used) ==
                dp_reference::decoded) {
                piece = decoded;
            } else {
                const char* ne = static_cast<const char*>(std::memchr(value + i, ';', value_length - i));
                if (!ne || !t_strict_subset) return false;
                piece = wf_prolog_entity_text(t_strict_subset, value + i + 1, static_cast<size_t>(ne - value - i - 1),
                                              &length);
                if (!piece) return false;
                used = static_cast<size_t>(ne + 1 - (value + i));
            }
        }
        if (length > sizeof made - n) return false;
        std::memcpy(made + n, piece, length);
        n += length;
        i += used;
    }
    size_t uri_length = std::strlen(uri);
    if (uri_length != n || std::memcmp(made, uri, n) != 0) return false;
    return strict_declare(w, owner, depth, name, name_length, uri, uri_length, 0);
}

bool strict_same_namespace(const dp_state* s, const char* a, size_t an, const char* b, size_t bn) {
    size_t al = 0, bl = 0;
    const char* au = lookup(s->watch, a, an, &al);
    const char* bu = lookup(s->watch, b, bn, &bl);
    return au && bu && al == bl && std::memcmp(au, bu, al) == 0;
}

bool strict_expanded_clash(const dp_state* s, const char* const* name, const uint32_t* prefix,
                           const uint32_t* length, size_t count) {
    for (size_t i = 1; i < count; i++) {
        size_t n = prefix[i];
        if (!n) continue;
        // Namespaces are compared only for a pair with one local part.
        size_t local = length[i] - n;
        for (size_t j = 0; j < i; j++)
            if (prefix[j] && length[j] - prefix[j] == local &&
                std::memcmp(name[j] + prefix[j], name[i] + n, local) == 0 &&
                strict_same_namespace(s, name[j], prefix[j], name[i], n))
                return true;
    }
    return false;
}

bool strict_prefixed_attribute(const dp_state* s, const char* name, size_t length, const char* colon,
                               strict_expanded* seen, size_t* count) {
    size_t n = static_cast<size_t>(colon - name);
    size_t uri_length;
    const char* uri = lookup(s->watch, name, n, &uri_length);
    if (!uri) return false;
    const char* local = colon + 1;
    size_t local_length = length - n - 1;
    for (size_t i = 0; i < *count; i++)
        if (seen[i].local_length == local_length && std::memcmp(seen[i].local, local, local_length) == 0 &&
            seen[i].uri_length == uri_length && std::memcmp(seen[i].uri, uri, uri_length) == 0)
            return false;
    if (*count == kStrictExpanded) return false;
    seen[(*count)++] = strict_expanded{uri, uri_length, local, local_length};
    return true;
}

bool strict_built_tag(const dp_state* s, const quorvel_element* e, const char* name, const char* colon) {
    if (!strict_element_prefix(s, name, colon)) return false;
    strict_expanded seen[kStrictExpanded];
    size_t count = 0;
    for (const quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a)) {
        if (!a->ns) continue;
        auto* c = static_cast<const char*>(std::memchr(a->name, ':', a->name_length));
        if (!c || !strict_prefixed_attribute(s, a->name, a->name_length, c, seen, &count)) return false;
    }
    return true;
}

}  // namespace quorvel_dp
