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
// CR, DEL and up, '&' and ':'.
inline bool odd_byte(unsigned char c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c >= 0x7F || c == '&' || c == ':';
}

// A pair that starts what plain text leaves out: "<!", "<?", "]]", and the
// 'x' of "xmlns".
inline bool odd_pair(const char* p, const char* end) {
    if (end - p < 2) return false;
    if (p[0] == '<') return p[1] == '!' || p[1] == '?';
    if (p[0] == ']') return p[1] == ']';
    return p[0] == 'x' && end - p >= 5 && std::memcmp(p, "xmlns", 5) == 0;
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
    const __m128i v_colon = _mm_set1_epi8(':');
    const __m128i v_space = _mm_set1_epi8(0x20);
    const __m128i v_del = _mm_set1_epi8(0x7F);
    const __m128i v_tab = _mm_set1_epi8('\t');
    const __m128i v_lf = _mm_set1_epi8('\n');
    const __m128i v_cr = _mm_set1_epi8('\r');
    const __m128i v_lt = _mm_set1_epi8('<');
    const __m128i v_bang = _mm_set1_epi8('!');
    const __m128i v_question = _mm_set1_epi8('?');
    const __m128i v_bracket = _mm_set1_epi8(']');
    const __m128i v_x = _mm_set1_epi8('x');
    const __m128i v_m = _mm_set1_epi8('m');
    while (end - p >= 17) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        // Signed: bytes from 0x80 are below 0x20 too.
        __m128i control = _mm_andnot_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, v_tab), _mm_or_si128(_mm_cmpeq_epi8(v, v_lf), _mm_cmpeq_epi8(v, v_cr))),
            _mm_cmplt_epi8(v, v_space));
        __m128i bad = _mm_or_si128(control, _mm_or_si128(_mm_cmpeq_epi8(v, v_del),
                                                         _mm_or_si128(_mm_cmpeq_epi8(v, v_amp), _mm_cmpeq_epi8(v, v_colon))));
        __m128i markup = _mm_and_si128(_mm_cmpeq_epi8(v, v_lt),
                                       _mm_or_si128(_mm_cmpeq_epi8(next, v_bang), _mm_cmpeq_epi8(next, v_question)));
        __m128i brackets = _mm_and_si128(_mm_cmpeq_epi8(v, v_bracket), _mm_cmpeq_epi8(next, v_bracket));
        bad = _mm_or_si128(bad, _mm_or_si128(markup, brackets));
        unsigned m_xm = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(v, v_x), _mm_cmpeq_epi8(next, v_m))));
        for (; m_xm; m_xm &= m_xm - 1)
            if (odd_pair(p + __builtin_ctz(m_xm), end)) return false;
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

bool strict_tree_sound(const quorvel_document* doc, const char* text, size_t length) {
    // Repeated attribute names, among others, come out as warnings.
    if (doc->diag_count != 0) return false;
    const char* work = doc->working_copy;
    const quorvel_element* root = doc->root;
    if (!work || !root) return false;
    const char* end = text + length;
    const quorvel_node* n = &root->head;
    while (n) {
        if (n->kind == QUORVEL_NODE_ELEMENT) {
            const auto* e = reinterpret_cast<const quorvel_element*>(n);
            for (const quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a)) {
                // The attribute as written: white space before its name,
                // no '<' in its value.
                if (a->name < work || static_cast<size_t>(a->name - work) >= length) return false;
                const char* p = text + (a->name - work);
                if (p == text || !xml_space(p[-1])) return false;
                p += a->name_length;
                while (p < end && xml_space(*p)) p++;
                if (p >= end || *p != '=') return false;
                p++;
                while (p < end && xml_space(*p)) p++;
                if (p >= end || (*p != '"' && *p != '\'')) return false;
                char quote = *p++;
                auto* close = static_cast<const char*>(std::memchr(p, quote, static_cast<size_t>(end - p)));
                if (!close || std::memchr(p, '<', static_cast<size_t>(close - p))) return false;
            }
            if (const quorvel_node* child = quorvel_elem_first_child_raw(e)) {
                n = child;
                continue;
            }
        }
        // The next node in document order: a sibling here or of an ancestor.
        while (n && n != &root->head) {
            if (const quorvel_node* sibling = quorvel_node_next_raw(n)) {
                n = sibling;
                break;
            }
            n = quorvel_node_parent_raw(n);
        }
        if (n == &root->head) break;
    }
    return true;
}
