// Strict parsing of plain documents: a quick look at the bytes decides
// whether the parse can stand in for the full well-formedness check, and a
// walk of the built tree covers what the parser lets pass. A text that is
// not plain, or a tree that shows a doubt, goes to the full check, which
// keeps the verdict and words any refusal.

#include "parser/strict_parse.h"

#include <cstring>

#include "dom/dom.h"
#include "parser/parser.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline bool xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// An XML declaration at text's start, "<?xml" and white space already seen
// at p: version "1.0", then optionally an encoding name and a standalone of
// yes or no, each after white space, in that order. Returns past its "?>",
// or NULL for anything else (which the full check then reads).
const char* plain_declaration(const char* p, const char* end) {
    const char* names[3] = {"version", "encoding", "standalone"};
    int next = 0;
    for (;;) {
        const char* s = p;
        while (p < end && xml_space(*p)) p++;
        if (end - p >= 2 && p[0] == '?' && p[1] == '>') return next > 0 ? p + 2 : nullptr;
        if (p == s || p >= end) return nullptr;
        int which = -1;
        for (int i = next; i < 3 && which < 0; i++) {
            size_t n = std::strlen(names[i]);
            if (static_cast<size_t>(end - p) > n && std::memcmp(p, names[i], n) == 0 && (p[n] == '=' || xml_space(p[n])))
                which = i;
        }
        if (which < 0 || (which > 0 && next == 0)) return nullptr;
        p += std::strlen(names[which]);
        while (p < end && xml_space(*p)) p++;
        if (p >= end || *p != '=') return nullptr;
        p++;
        while (p < end && xml_space(*p)) p++;
        if (p >= end || (*p != '"' && *p != '\'')) return nullptr;
        char quote = *p++;
        auto* close = static_cast<const char*>(std::memchr(p, quote, static_cast<size_t>(end - p)));
        if (!close) return nullptr;
        size_t n = static_cast<size_t>(close - p);
        bool good;
        if (which == 0) {
            good = n == 3 && std::memcmp(p, "1.0", 3) == 0;
        } else if (which == 1) {
            good = n > 0 && ((p[0] | 0x20) >= 'a' && (p[0] | 0x20) <= 'z');
            for (size_t i = 1; good && i < n; i++) {
                char c = p[i];
                good = ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
                       c == '-';
            }
        } else {
            good = (n == 3 && std::memcmp(p, "yes", 3) == 0) || (n == 2 && std::memcmp(p, "no", 2) == 0);
        }
        if (!good) return nullptr;
        next = which + 1;
        p = close + 1;
    }
}

// A byte no plain text holds by itself: C0 controls other than TAB, LF and
// CR, DEL and up, and '&'.
inline bool odd_byte(unsigned char c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c >= 0x7F || c == '&';
}

// A pair that starts what plain text leaves out: "<!", "<?", "]]".
inline bool odd_pair(const char* p, const char* end) {
    if (end - p < 2) return false;
    if (p[0] == '<') return p[1] == '!' || p[1] == '?';
    return p[0] == ']' && p[1] == ']';
}

// At p, a comment: "<!--", then text holding no "--", then "-->". Returns
// past it, or NULL for anything else. Its characters are looked at by the
// scan as any others (which may turn down a comment it need not).
const char* past_comment(const char* p, const char* end) {
    if (end - p < 7 || std::memcmp(p, "<!--", 4) != 0) return nullptr;
    const char* q = p + 4;
    for (;;) {
        auto* dash = static_cast<const char*>(std::memchr(q, '-', static_cast<size_t>(end - q)));
        if (!dash || end - dash < 3) return nullptr;
        if (dash[1] == '-') {
            if (dash[2] != '>') return nullptr;
            for (const char* c = p + 4; c < dash; c++)
                if (odd_byte(static_cast<unsigned char>(*c)) || (*c == ']' && c[1] == ']')) return nullptr;
            return dash + 3;
        }
        q = dash + 1;
    }
}

}  // namespace

bool strict_plain_text(const char* text, size_t length) {
    const char* p = text;
    const char* end = text + length;
    if (length >= 6 && std::memcmp(p, "<?xml", 5) == 0 && xml_space(p[5])) {
        p = plain_declaration(p + 5, end);
        if (!p) return false;
    }
#if defined(__SSE2__)
    const __m128i v_amp = _mm_set1_epi8('&');
    const __m128i v_space = _mm_set1_epi8(0x20);
    const __m128i v_del = _mm_set1_epi8(0x7F);
    const __m128i v_tab = _mm_set1_epi8('\t');
    const __m128i v_lf = _mm_set1_epi8('\n');
    const __m128i v_cr = _mm_set1_epi8('\r');
    const __m128i v_lt = _mm_set1_epi8('<');
    const __m128i v_bang = _mm_set1_epi8('!');
    const __m128i v_question = _mm_set1_epi8('?');
    const __m128i v_bracket = _mm_set1_epi8(']');
    while (end - p >= 17) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        // Signed: bytes from 0x80 are below 0x20 too.
        __m128i control = _mm_andnot_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, v_tab), _mm_or_si128(_mm_cmpeq_epi8(v, v_lf), _mm_cmpeq_epi8(v, v_cr))),
            _mm_cmplt_epi8(v, v_space));
        __m128i bad = _mm_or_si128(control, _mm_or_si128(_mm_cmpeq_epi8(v, v_del),
                                                         _mm_cmpeq_epi8(v, v_amp)));
        __m128i markup = _mm_and_si128(_mm_cmpeq_epi8(v, v_lt),
                                       _mm_or_si128(_mm_cmpeq_epi8(next, v_bang), _mm_cmpeq_epi8(next, v_question)));
        __m128i brackets = _mm_and_si128(_mm_cmpeq_epi8(v, v_bracket), _mm_cmpeq_epi8(next, v_bracket));
        bad = _mm_or_si128(bad, _mm_or_si128(markup, brackets));
        if (unsigned m_bad = static_cast<unsigned>(_mm_movemask_epi8(bad))) {
            // Only a comment passes: the scan goes on after it.
            p = past_comment(p + __builtin_ctz(m_bad), end);
            if (!p) return false;
            continue;
        }
        p += 16;
    }
#endif
    while (p < end) {
        if (odd_byte(static_cast<unsigned char>(*p)) || odd_pair(p, end)) {
            p = past_comment(p, end);
            if (!p) return false;
        } else {
            p++;
        }
    }
    return true;
}

namespace {

constexpr char kXmlUri[] = "http://www.w3.org/XML/1998/namespace";
constexpr char kXmlnsUri[] = "http://www.w3.org/2000/xmlns/";

inline bool same(const char* a, size_t n, const char* b) { return std::strlen(b) == n && std::memcmp(a, b, n) == 0; }

// A local part as a plain name: a letter or '_' first (the parser has read
// the rest as name bytes).
inline bool local_start(char c) { return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_'; }

// The namespace bindings in scope during the walk, innermost last: a fixed
// room, a text that needs more takes the full check.
struct scope {
    struct binding {
        const char* prefix;  // NULL for the default namespace
        size_t prefix_length;
        const char* uri;
        const quorvel_node* owner;
    };
    static constexpr size_t kRoom = 128;
    binding b[kRoom];
    size_t n = 0;

    // The URI bound to prefix[0, length), NULL when none is ("xml" always is).
    const char* lookup(const char* prefix, size_t length) const {
        for (size_t i = n; i-- > 0;)
            if (b[i].prefix && b[i].prefix_length == length && std::memcmp(b[i].prefix, prefix, length) == 0)
                return b[i].uri;
        return same(prefix, length, "xml") ? kXmlUri : nullptr;
    }
    void leave(const quorvel_node* owner) {
        while (n && b[n - 1].owner == owner) n--;
    }
};

// An element's namespace declarations as the well-formedness rules take
// them: each after white space as written, no '<' in the URI, no prefix
// declared twice, no empty URI for a prefix, "xml" only for its own URI and
// that URI for no other prefix, "xmlns" never declared and its URI never
// bound. Each joins the scope.
bool declarations_sound(const quorvel_element* e, const quorvel_ns_decl* first, scope* sc, const char* work,
                        const char* text, size_t length) {
    for (const quorvel_ns_decl* d = first; d; d = d->next) {
        const char* uri = d->uri;
        if (uri < work || static_cast<size_t>(uri - work) >= length) return false;
        size_t uri_length = std::strlen(uri);
        if (std::memchr(uri, '<', uri_length)) return false;
        size_t name_at;
        size_t prefix_length = 0;
        if (d->prefix) {
            if (d->prefix - 6 < work) return false;
            name_at = static_cast<size_t>(d->prefix - 6 - work);
            prefix_length = std::strlen(d->prefix);
            if (std::memchr(d->prefix, ':', prefix_length) || !local_start(d->prefix[0])) return false;
            if (uri_length == 0 || same(d->prefix, prefix_length, "xmlns")) return false;
            bool xml = same(d->prefix, prefix_length, "xml");
            if (xml != same(uri, uri_length, kXmlUri)) return false;
        } else {
            // Back from the value over the quote, '=' and white space to
            // "xmlns".
            size_t at = static_cast<size_t>(uri - work);
            if (at < 1) return false;
            at--;
            while (at > 0 && xml_space(text[at - 1])) at--;
            if (at < 1 || text[at - 1] != '=') return false;
            at--;
            while (at > 0 && xml_space(text[at - 1])) at--;
            if (at < 5 || std::memcmp(text + at - 5, "xmlns", 5) != 0) return false;
            name_at = at - 5;
            if (same(uri, uri_length, kXmlUri)) return false;
        }
        if (name_at == 0 || name_at >= length || !xml_space(text[name_at - 1])) return false;
        if (same(uri, uri_length, kXmlnsUri)) return false;
        for (const quorvel_ns_decl* o = first; o != d; o = o->next)
            if ((o->prefix == nullptr) == (d->prefix == nullptr) && (!d->prefix || std::strcmp(o->prefix, d->prefix) == 0))
                return false;
        if (sc->n == scope::kRoom) return false;
        sc->b[sc->n++] = scope::binding{d->prefix, prefix_length, uri, &e->head};
    }
    return true;
}

// A prefixed attribute's expanded name: its URI and local part.
struct expanded {
    const char* uri;
    const char* local;
    size_t local_length;
};

}  // namespace

bool strict_tree_sound(const quorvel_document* doc, const char* text, size_t length) {
    // Repeated attribute names, among others, come out as warnings.
    if (doc->diag_count != 0) return false;
    const char* work = doc->working_copy;
    const quorvel_element* root = doc->root;
    if (!work || !root) return false;
    scope sc;
    constexpr size_t kExpanded = 32;
    expanded prefixed[kExpanded];
    const quorvel_node* n = &root->head;
    for (;;) {
        if (n->kind == QUORVEL_NODE_ELEMENT) {
            const auto* e = reinterpret_cast<const quorvel_element*>(n);
            const char* name = quorvel_elem_name_raw(e);
            unsigned colon = 0;
            for (size_t i = 0; i < e->name_length; i++) colon |= name[i] == ':';
            if (colon || e->name_length == 255) return false;
            if (const quorvel_element_ext* x = quorvel_elem_ext(e)) [[unlikely]] {
                if (const quorvel_ns_decl* d = quorvel_ext_decls(x))
                    if (!declarations_sound(e, d, &sc, work, text, length)) return false;
                if (const char* prefix = quorvel_ext_prefix(x)) {
                    // The name as written is the prefix, a colon, the local part.
                    size_t pn = std::strlen(prefix);
                    if (std::memchr(prefix, ':', pn) || !local_start(name[0])) return false;
                    if (same(prefix, pn, "xmlns") || !sc.lookup(prefix, pn)) return false;
                }
            }
            size_t np = 0;
            for (const quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a)) {
                // White space before the name as written, no '<' in the
                // value (plain values are stored as written, but for line
                // ends, which keep any '<').
                if (a->name < work || static_cast<size_t>(a->name - work) >= length) return false;
                size_t at = static_cast<size_t>(a->name - work);
                if (at == 0 || !xml_space(text[at - 1])) return false;
                bool inline_value = (a->value_length & kAttrInlineValue) != 0;
                const char* v = inline_value ? a->inline_value : a->value;
                size_t vn = a->value_length & ~kAttrInlineValue;
                unsigned lt = 0;
                for (size_t i = 0; i < vn; i++) lt |= v[i] == '<';
                if (lt) return false;
                if (a->ns) [[unlikely]] {
                    // One colon, a plain local part, a bound prefix other
                    // than "xmlns", and no other attribute of the same URI
                    // and local part.
                    const char* colon = static_cast<const char*>(std::memchr(a->name, ':', a->name_length));
                    if (!colon) return false;
                    size_t pn = static_cast<size_t>(colon - a->name);
                    const char* local = colon + 1;
                    size_t ln = a->name_length - pn - 1;
                    if (std::memchr(local, ':', ln) || !local_start(local[0])) return false;
                    if (same(a->name, pn, "xmlns")) return false;
                    const char* uri = sc.lookup(a->name, pn);
                    if (!uri || np == kExpanded) return false;
                    for (size_t i = 0; i < np; i++)
                        if (prefixed[i].local_length == ln && std::memcmp(prefixed[i].local, local, ln) == 0 &&
                            std::strcmp(prefixed[i].uri, uri) == 0)
                            return false;
                    prefixed[np++] = expanded{uri, local, ln};
                }
            }
            if (const quorvel_node* child = quorvel_elem_first_child_raw(e)) {
                n = child;
                continue;
            }
        }
        // n is done: on to the next node in document order, a sibling
        // here or of an ancestor, leaving the scope of each element left.
        sc.leave(n);
        const quorvel_node* next = nullptr;
        while (n != &root->head) {
            if ((next = quorvel_node_next_raw(n))) break;
            n = quorvel_node_parent_raw(n);
            if (!n) return false;
            sc.leave(n);
        }
        if (!next) break;
        n = next;
    }
    return true;
}
