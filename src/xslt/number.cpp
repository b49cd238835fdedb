// xsl:number: the number (or list of numbers) of the current node or of a
// value, formatted by the format string's tokens (decimal with a width,
// letters, roman numerals, digits of other scripts), grouped, and written
// as text. Prefixes, separators and formatted numbers are written whole;
// the format is read with bounds, so a cut UTF-8 sequence at its end ends
// the reading there.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "dom/dom.h"
#include "dom/parentless_holder.h"
#include "output/output.h"
#include "xpath/xpath.h"
#include "xpath/xpath_services.h"
#include "xpath_functions/functions.h"
#include "xslt/xslt.h"

namespace {

constexpr int kMaxNumbers = 64;
constexpr int kMaxTokens = 32;
// Room for the decimal digits of the largest double.
constexpr size_t kMaxDigits = 320;

// The grouping of one evaluation: the separator (one character, as UTF-8)
// and the group size; no grouping when either is missing.
struct number_grouping {
    const char* separator;
    size_t separator_length;
    int32_t size;
};

// ---- Which nodes count ----------------------------------------------------------------------

bool is_attribute_node(const quorvel_node* n) { return n && n->kind == kXpathAttributeNode; }
bool is_namespace_node(const quorvel_node* n) { return n && n->kind == kXpathNamespaceNode; }

quorvel_node* parent_of(const quorvel_node* n) {
    if (is_attribute_node(n))
        return quorvel_owner_as_parent(reinterpret_cast<const quorvel_xpath_attribute_node*>(n)->owner);
    if (is_namespace_node(n))
        return quorvel_owner_as_parent(reinterpret_cast<const quorvel_xpath_namespace_node*>(n)->parent);
    if (n->kind == QUORVEL_NODE_DOCUMENT) return nullptr;
    return quorvel_node_parent_raw(n);
}

int kind_class(const quorvel_node* n) {
    // Text and CDATA are both text nodes.
    return n->kind == QUORVEL_NODE_CDATA ? QUORVEL_NODE_TEXT : n->kind;
}

bool same_element_name(quorvel_element* a, quorvel_element* b) {
    const char* la = quorvel_element_get_name(a);
    const char* lb = quorvel_element_get_name(b);
    if (!la || !lb || std::strcmp(la, lb) != 0) return false;
    quorvel_element_ext* ea = quorvel_elem_ext(a);
    quorvel_element_ext* eb = quorvel_elem_ext(b);
    const char* pa = ea && quorvel_ext_prefix(ea) ? quorvel_ext_prefix(ea) : "";
    const char* pb = eb && quorvel_ext_prefix(eb) ? quorvel_ext_prefix(eb) : "";
    return !std::strcmp(pa, pb);
}

struct number_context {
    quorvel_xslt_transform* t;
    const quorvel_xslt_instr* instr;
    quorvel_xslt_pattern count;  // only `compiled` set; unused without a count pattern
    quorvel_xslt_pattern from;
    quorvel_document* doc;
};

bool matches(number_context& c, quorvel_xslt_pattern& p, quorvel_node* n) {
    return xslt_pattern_matches_ex(&p, n, c.doc, c.instr->ns_set, c.t) != 0;
}

bool count_matches(number_context& c, quorvel_node* candidate, quorvel_node* numbered) {
    if (c.count.compiled) return matches(c, c.count, candidate);
    if (kind_class(candidate) != kind_class(numbered)) return false;
    if (candidate->kind == QUORVEL_NODE_ELEMENT)
        return same_element_name(reinterpret_cast<quorvel_element*>(candidate),
                                 reinterpret_cast<quorvel_element*>(numbered));
    if (is_attribute_node(candidate)) {
        const char* a = reinterpret_cast<const quorvel_xpath_attribute_node*>(candidate)->name;
        const char* b = reinterpret_cast<const quorvel_xpath_attribute_node*>(numbered)->name;
        return a && b && !std::strcmp(a, b);
    }
    if (candidate->kind == QUORVEL_NODE_PI) {
        const char* a = quorvel_pi_node_get_target(candidate);
        const char* b = quorvel_pi_node_get_target(numbered);
        return a && b && !std::strcmp(a, b);
    }
    return true;
}

bool from_matches(number_context& c, quorvel_node* n) { return c.from.compiled && matches(c, c.from, n); }

// 1 plus the matching siblings before n.
uint64_t sibling_number(number_context& c, quorvel_node* n) {
    // Attributes and namespace nodes have no siblings.
    if (is_attribute_node(n) || is_namespace_node(n)) return 1;
    uint64_t number = 1;
    quorvel_node* parent = quorvel_node_parent_raw(n);
    if (!parent || parent->kind != QUORVEL_NODE_ELEMENT) return 1;
    for (quorvel_node* s = quorvel_elem_first_child_raw(reinterpret_cast<quorvel_element*>(parent)); s && s != n;
         s = quorvel_node_next_raw(s))
        if ((c.count.compiled || kind_class(s) == kind_class(n)) && count_matches(c, s, n)) number++;
    return number;
}

// ---- level="any" ------------------------------------------------------------------------

quorvel_node* first_in_document(quorvel_document* doc) {
    if (doc->first_top) return doc->first_top;
    return doc->root ? &doc->root->head : nullptr;
}

quorvel_node* next_in_document(quorvel_node* n) {
    if (n->kind == QUORVEL_NODE_ELEMENT)
        if (quorvel_node* child = quorvel_elem_first_child_raw(reinterpret_cast<quorvel_element*>(n))) return child;
    while (n) {
        if (quorvel_node* next = quorvel_node_next_raw(n)) return next;
        n = quorvel_node_parent_raw(n);
        if (n && n->kind != QUORVEL_NODE_ELEMENT) return nullptr;
    }
    return nullptr;
}

// The number of node: the nodes the count matches among those before it
// in document order (its ancestors included) and node itself, counted
// from the last node matching from; false when the walk never meets it.
// 0 when none counts.
// numbered (when given) is the node whose number this is, when node is the
// element holding it: an attribute or namespace node counts what its
// element counts, by its own kind.
bool number_any(number_context& c, quorvel_node* node, uint64_t* number, quorvel_node* numbered = nullptr) {
    quorvel_xslt_transform* t = c.t;
    bool cacheable = c.doc == t->source_doc && !numbered;
    if (!numbered) numbered = node;
    quorvel_node* n = nullptr;
    uint64_t count = 0;
    quorvel_xslt_transform::xslt_number_any_walk* walk = nullptr;
    if (cacheable) {
        for (auto& w : t->number_any)
            if (w.instr == c.instr) walk = &w;
        if (!walk) {
            walk = &t->number_any[t->number_any_next++ % kXsltNumberAnyWalks];
            walk->instr = c.instr;
            walk->node = nullptr;
        }
        // Without count the walk counted nodes named as the one it stopped
        // at: a node of another name starts again.
        if (walk->node && !c.count.compiled && !count_matches(c, walk->node, numbered)) walk->node = nullptr;
    }
    // Resume where the last walk of this instruction stopped: numbering in
    // document order walks the document once. A node before it restarts.
    if (walk && walk->node) {
        n = walk->node;
        count = walk->count;
        if (n == node) {
            *number = (from_matches(c, node) ? 0 : count) + (count_matches(c, node, numbered) ? 1 : 0);
            return true;
        }
        bool ok = true;
        if (from_matches(c, n)) count = 0;
        if (count_matches(c, n, numbered)) count++;
        n = next_in_document(n);
        for (; n && n != node; n = next_in_document(n)) {
            if (from_matches(c, n)) count = 0;
            if (count_matches(c, n, numbered)) count++;
        }
        if (!n) ok = false;
        if (ok) {
            walk->node = node;
            // Whether node counts itself is decided anew for the next one.
            walk->count = count;
            if (from_matches(c, node)) count = 0;
            *number = count + (count_matches(c, node, numbered) ? 1 : 0);
            return true;
        }
        count = 0;
    }
    // The document node comes first in document order.
    quorvel_node* document_node = xslt_document_node(c.doc);
    if (document_node && document_node != node) {
        if (from_matches(c, document_node)) count = 0;
        if (count_matches(c, document_node, numbered)) count++;
    }
    for (n = first_in_document(c.doc); n && n != node; n = next_in_document(n)) {
        if (from_matches(c, n)) count = 0;
        if (count_matches(c, n, numbered)) count++;
    }
    if (!n) return false;
    if (from_matches(c, node)) count = 0;
    if (walk) {
        walk->node = node;
        walk->count = count;
    }
    *number = count + (count_matches(c, node, numbered) ? 1 : 0);
    return true;
}

// ---- The format ------------------------------------------------------------------------------

// One code point from [*p, end): a cut or ill-formed sequence is one byte.
uint32_t utf8_next(const char** p, const char* end) {
    auto* s = reinterpret_cast<const unsigned char*>(*p);
    size_t left = static_cast<size_t>(end - *p);
    unsigned char c = s[0];
    size_t need = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (need <= 1 || need > left) {
        *p += 1;
        return c;
    }
    uint32_t cp = c & (0xFF >> (need + 1));
    for (size_t i = 1; i < need; i++) {
        if ((s[i] & 0xC0) != 0x80) {
            *p += 1;
            return c;
        }
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    *p += need;
    return cp;
}

// The zero of the decimal-digit block holding cp, or 0 when it is none of
// the other scripts' digits.
uint32_t script_zero(uint32_t cp) {
    static const uint32_t kZeros[] = {
        0x0660,  0x06F0,  0x07C0,  0x0966,  0x09E6,  0x0A66,  0x0AE6,  0x0B66,  0x0BE6,  0x0C66,  0x0CE6,
        0x0D66,  0x0DE6,  0x0E50,  0x0ED0,  0x0F20,  0x1040,  0x1090,  0x17E0,  0x1810,  0x1946,  0x19D0,
        0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,  0xA900,  0xA9D0,  0xA9F0,
        0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066, 0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450,
        0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0, 0x11C50, 0x11D50, 0x11DA0, 0x16A60, 0x16B50, 0x1D7CE,
        0x1D7D8, 0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E950, 0x1FBF0};
    for (uint32_t z : kZeros)
        if (cp >= z && cp <= z + 9) return z;
    return 0;
}

// Numbering sequences that start at a character for one and are no
// decimal digits (circled, parenthesised, with a full stop, the numbers of
// some scripts): the numbers each run of characters stands for, and the
// character for zero (0 for none: a plain 0 is written). Numbers past the
// last run are written in decimal digits.
struct sequence_run {
    uint32_t from, to, first;
};
struct numbering_sequence {
    uint32_t zero;
    sequence_run runs[3];
};
constexpr numbering_sequence kSequences[] = {
    {0x24EA, {{1, 20, 0x2460}, {21, 35, 0x3251}, {36, 50, 0x32B1}}},  // circled digits
    {0, {{1, 20, 0x2474}}},                                             // parenthesized digits
    {0x1F100, {{1, 20, 0x2488}}},                                       // digits with a full stop
    {0x1F101, {{1, 9, 0x1F102}}},                                       // digits with a comma
    {0x24FF, {{1, 10, 0x2776}, {11, 20, 0x24EB}}},                      // dingbat negative circled
    {0x1F10B, {{1, 10, 0x2780}}},                                       // dingbat circled sans-serif
    {0x1F10C, {{1, 10, 0x278A}}},                                       // dingbat negative circled sans-serif
    {0, {{1, 10, 0x24F5}}},                                             // double circled digits
    {0, {{1, 10, 0x3220}}},                                             // parenthesized ideographs
    {0, {{1, 10, 0x3280}}},                                             // circled ideographs
    {0, {{1, 10, 0x111E1}}},                                            // Sinhala archaic numbers
    {0, {{1, 10, 0x10E60}}},                                            // Rumi numbers
    {0, {{1, 10, 0x102E1}}},                                            // Coptic epact numbers
    {0, {{1, 10, 0x11052}}},                                            // Brahmi numbers
    {0, {{1, 10, 0x10107}}},                                            // Aegean numbers
    {0, {{1, 9, 0x1E8C7}}},                                             // Mende Kikakui digits
    {0, {{1, 9, 0x1D360}}},                                             // counting rod units
};

// The sequence whose character for one is cp: its index plus 1, or 0.
uint32_t sequence_of(uint32_t cp) {
    for (size_t i = 0; i < sizeof kSequences / sizeof *kSequences; i++)
        if (kSequences[i].runs[0].first == cp) return static_cast<uint32_t>(i + 1);
    return 0;
}

struct format_token {
    char kind;           // '1', 'A', 'a', 'I', 'i', 'D' for another script's digits, 'S' for a sequence
    uint32_t zero;       // D: the zero digit; S: the sequence's index plus 1
    size_t width;        // '1' and D: digits written at least
    const char* sep;     // the text after the token up to the next one
    size_t sep_length;
};

struct number_format {
    const char* prefix;
    size_t prefix_length;
    format_token tokens[kMaxTokens];
    int count;
};

// Whether a character belongs to a format token: letters and numbers of
// any script (the characters that start a numbering sequence among them).
bool token_char(uint32_t cp) {
    if (cp < 0x80) return (cp >= '0' && cp <= '9') || ((cp | 0x20) >= 'a' && (cp | 0x20) <= 'z');
    if (script_zero(cp) || sequence_of(cp)) return true;
    const xre_category_range* r = xre_category_range_of(cp);
    // Lu, Ll, Lt, Lm, Lo, Nd, Nl, No.
    return r && (r->category <= 4 || (r->category >= 8 && r->category <= 10));
}

// A byte of a cut or ill-formed sequence is punctuation.
bool token_char_at(const char* p, const char* end) {
    const char* q = p;
    const uint32_t cp = utf8_next(&q, end);
    return (cp < 0x80 || q - p > 1) && token_char(cp);
}

// The kind of the token [p, end): one of the numberings this library has,
// else decimal ('1'), as for a numbering sequence it does not have (Greek,
// Cyrillic or kana letters, Roman numeral characters, any other word).
void classify_token(const char* p, const char* end, format_token* tk) {
    tk->kind = '1';
    tk->zero = 0;
    tk->width = 1;
    const size_t length = static_cast<size_t>(end - p);
    if (length == 1 && (*p == 'A' || *p == 'a' || *p == 'I' || *p == 'i' || *p == 'w' || *p == 'W')) {
        tk->kind = *p;
        return;
    }
    if (length == 2 && p[0] == 'W' && p[1] == 'w') {
        tk->kind = 'T';
        return;
    }
    // Digits of one family: decimal, at least as many digits as written.
    const char* q = p;
    uint32_t first = utf8_next(&q, end);
    const uint32_t zero = first >= '0' && first <= '9' ? '0' : script_zero(first);
    if (zero) {
        size_t digits = 1;
        while (q < end) {
            uint32_t cp = utf8_next(&q, end);
            const uint32_t z = cp >= '0' && cp <= '9' ? '0' : script_zero(cp);
            if (z != zero) return;
            digits++;
        }
        tk->kind = zero == '0' ? '1' : 'D';
        tk->zero = zero == '0' ? 0 : zero;
        tk->width = digits;
        return;
    }
    if (q == end)
        if (uint32_t sequence = sequence_of(first)) {
            tk->kind = 'S';
            tk->zero = sequence;
        }
}

void skip_char(const char** p, const char* end) { utf8_next(p, end); }

// Splits a format into its prefix, its tokens (each a run of letters and
// numbers) with the separator after each.
void parse_format(const char* text, size_t n, number_format* f) {
    const char* p = text;
    const char* end = text + n;
    f->count = 0;
    f->prefix = text;
    while (p < end && !token_char_at(p, end)) skip_char(&p, end);
    f->prefix_length = static_cast<size_t>(p - text);
    while (p < end && f->count < kMaxTokens) {
        format_token& tk = f->tokens[f->count++];
        const char* start = p;
        while (p < end && token_char_at(p, end)) skip_char(&p, end);
        classify_token(start, p, &tk);
        tk.sep = p;
        while (p < end && !token_char_at(p, end)) skip_char(&p, end);
        tk.sep_length = static_cast<size_t>(p - tk.sep);
    }
    if (!f->count) {
        f->prefix_length = n;
        format_token& tk = f->tokens[f->count++];
        tk.kind = '1';
        tk.zero = 0;
        tk.width = 1;
        tk.sep = end;
        tk.sep_length = 0;
    }
}

// ---- Formatting one number -----------------------------------------------------------------

size_t decimal_digits(uint64_t n, char* out) {
    char tmp[24];
    size_t k = 0;
    do tmp[k++] = static_cast<char>('0' + n % 10), n /= 10;
    while (n);
    for (size_t i = 0; i < k; i++) out[i] = tmp[k - 1 - i];
    return k;
}

size_t letters(uint64_t n, char base, char* out) {
    char tmp[24];
    size_t k = 0;
    while (n) {
        n--;
        tmp[k++] = static_cast<char>(base + n % 26);
        n /= 26;
    }
    for (size_t i = 0; i < k; i++) out[i] = tmp[k - 1 - i];
    return k;
}

size_t roman(uint64_t n, bool upper, char* out) {
    static const struct {
        unsigned value;
        const char* piece;
    } kPairs[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                  {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    size_t k = 0;
    for (const auto& pair : kPairs)
        while (n >= pair.value) {
            for (const char* q = pair.piece; *q; q++) out[k++] = upper ? static_cast<char>(*q - 32) : *q;
            n -= pair.value;
        }
    return k;
}

void append_code_point(ser_buffer* b, uint32_t cp) {
    char s[4];
    size_t k;
    if (cp < 0x80) s[0] = static_cast<char>(cp), k = 1;
    else if (cp < 0x800) {
        s[0] = static_cast<char>(0xC0 | (cp >> 6));
        s[1] = static_cast<char>(0x80 | (cp & 0x3F));
        k = 2;
    } else if (cp < 0x10000) {
        s[0] = static_cast<char>(0xE0 | (cp >> 12));
        s[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s[2] = static_cast<char>(0x80 | (cp & 0x3F));
        k = 3;
    } else {
        s[0] = static_cast<char>(0xF0 | (cp >> 18));
        s[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s[3] = static_cast<char>(0x80 | (cp & 0x3F));
        k = 4;
    }
    buffer_append_len(b, s, k);
}

// The English words of n, lower case ("one thousand two hundred and
// thirty four", as Saxon writes them), appended to out.
void english_words(uint64_t n, std::string_view* parts, size_t* count, size_t most) {
    static const char* const kUnits[] = {"zero",    "one",     "two",       "three",    "four",
                                         "five",    "six",     "seven",     "eight",    "nine",
                                         "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                         "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static const char* const kTens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty",
                                        "ninety"};
    static const struct {
        uint64_t size;
        const char* name;
    } kScales[] = {{1000000000000000000ull, "quintillion"}, {1000000000000000ull, "quadrillion"},
                   {1000000000000ull, "trillion"},           {1000000000ull, "billion"},
                   {1000000ull, "million"},                   {1000ull, "thousand"}};
    auto add = [&](const char* word) {
        if (*count < most) parts[(*count)++] = word;
    };
    for (const auto& scale : kScales) {
        if (n < scale.size) continue;
        english_words(n / scale.size, parts, count, most);
        add(scale.name);
        uint64_t rest = n % scale.size;
        if (!rest) return;
        if (rest < 100) add("and");
        english_words(rest, parts, count, most);
        return;
    }
    if (n >= 100) {
        english_words(n / 100, parts, count, most);
        add("hundred");
        if (n % 100) {
            add("and");
            english_words(n % 100, parts, count, most);
        }
        return;
    }
    if (n < 20) {
        add(kUnits[n]);
        return;
    }
    add(kTens[n / 10]);
    if (n % 10) add(kUnits[n % 10]);
}

// n in words for the token w (lower case), W (upper case) or Ww (each word
// capitalized but "and").
void append_words(ser_buffer* b, uint64_t n, char kind) {
    std::string_view parts[64];
    size_t count = 0;
    english_words(n, parts, &count, 64);
    for (size_t i = 0; i < count; i++) {
        if (i) buffer_append_char(b, ' ');
        std::string_view word = parts[i];
        for (size_t k = 0; k < word.size(); k++) {
            char c = word[k];
            bool upper = kind == 'W' || (kind == 'T' && k == 0 && word != "and");
            buffer_append_char(b, upper ? static_cast<char>(c - 'a' + 'A') : c);
        }
    }
}

// big, when not NULL, holds the decimal digits of a number too large for
// n: it is written in decimal digits whatever the token (letters and
// numerals of such size have no use), padded and grouped as digits are.
void format_number(ser_buffer* b, uint64_t n, const char* big, const format_token& tk,
                   const number_grouping& grouping) {
    if (tk.kind == 'S' && !big) {
        const numbering_sequence& sequence = kSequences[tk.zero - 1];
        if (n == 0) {
            if (sequence.zero) append_code_point(b, sequence.zero);
            else buffer_append_char(b, '0');
            return;
        }
        for (const sequence_run& run : sequence.runs)
            if (run.first && n >= run.from && n <= run.to) {
                append_code_point(b, run.first + static_cast<uint32_t>(n - run.from));
                return;
            }
        char digits[24];
        buffer_append_len(b, digits, decimal_digits(n, digits));
        return;
    }
    if (tk.kind == 'D') {
        char small[24];
        const char* digits = big ? big : small;
        size_t k = big ? std::strlen(big) : decimal_digits(n, small);
        for (size_t i = k; i < tk.width; i++) append_code_point(b, tk.zero);
        for (size_t i = 0; i < k; i++) append_code_point(b, tk.zero + static_cast<uint32_t>(digits[i] - '0'));
        return;
    }
    if ((tk.kind == 'w' || tk.kind == 'W' || tk.kind == 'T') && !big) {
        append_words(b, n, tk.kind);
        return;
    }
    if (n == 0 && !big && tk.kind != '1') {
        buffer_append_char(b, '0');
        return;
    }
    char core[kMaxDigits];
    size_t k;
    size_t pad = 0;
    switch (big ? '1' : tk.kind) {
        case 'a': case 'A': k = letters(n, tk.kind, core); break;
        case 'i': case 'I':
            k = n <= 3999 ? roman(n, tk.kind == 'I', core) : decimal_digits(n, core);
            break;
        default:
            if (big) {
                k = std::strlen(big);
                std::memcpy(core, big, k);
            } else {
                k = decimal_digits(n, core);
            }
            if (tk.width > k) pad = tk.width - k;
            break;
    }
    size_t total = pad + k;
    size_t g = grouping.size > 0 ? static_cast<size_t>(grouping.size) : 0;
    if (!g || !grouping.separator_length || total <= g) {
        for (size_t i = 0; i < pad; i++) buffer_append_char(b, '0');
        buffer_append_len(b, core, k);
        return;
    }
    for (size_t i = 0; i < total; i++) {
        if (i && (total - i) % g == 0) buffer_append_len(b, grouping.separator, grouping.separator_length);
        buffer_append_char(b, i < pad ? '0' : core[i - pad]);
    }
}

void format_list(ser_buffer* b, const number_format& f, const uint64_t* numbers, const char* const* big,
                 const bool* negative, int count, const number_grouping& grouping) {
    buffer_append_len(b, f.prefix, f.prefix_length);
    for (int i = 0; i < count; i++) {
        if (i) {
            const format_token* sep_token = nullptr;
            if (f.count == 1) buffer_append_char(b, '.');
            else if (i < f.count) sep_token = &f.tokens[i - 1];
            else sep_token = &f.tokens[f.count - 2];
            if (sep_token) buffer_append_len(b, sep_token->sep, sep_token->sep_length);
        }
        if (negative && negative[i]) {
            // A number start-at took below zero has no letters, numerals
            // or padding of its own: a minus sign and its decimal digits.
            char digits[24];
            int n = std::snprintf(digits, sizeof digits, "-%llu", static_cast<unsigned long long>(numbers[i]));
            buffer_append_len(b, digits, static_cast<size_t>(n));
            continue;
        }
        format_number(b, numbers[i], big ? big[i] : nullptr, f.tokens[i < f.count ? i : f.count - 1], grouping);
    }
    // The suffix closes the list however many numbers it holds, none
    // included.
    const format_token& last = f.tokens[f.count - 1];
    buffer_append_len(b, last.sep, last.sep_length);
}

char* format_text(const char* format, const uint64_t* numbers, const char* const* big, const bool* negative,
                  int count, const number_grouping& grouping) {
    number_format f;
    parse_format(format, std::strlen(format), &f);
    ser_buffer b;
    if (!ser_buffer_init(&b)) return nullptr;
    format_list(&b, f, numbers, big, negative, count, grouping);
    return ser_buffer_take(&b);
}

// n shifted so that 1 becomes start_at (which may be zero or negative): the
// magnitude, with *negative set when the result is below zero.
uint64_t with_start(uint64_t n, int64_t start_at, bool* negative) {
    *negative = false;
    if (start_at == 1) return n;
    if (start_at > 1) {
        uint64_t add = static_cast<uint64_t>(start_at - 1);
        return n > UINT64_MAX - add ? UINT64_MAX : n + add;
    }
    uint64_t sub = static_cast<uint64_t>(-(start_at + 1)) + 2;  // 1 - start_at
    if (n >= sub) return n - sub;
    *negative = true;
    return sub - n;
}

// The numbers of node by level, count and from: 1 with them in numbers
// (none when nothing counts: an empty list), 0 when there is nothing to
// number, -1 when the run failed.
int32_t number_node(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node,
                    uint64_t* numbers, int* count) {
    if (!node) return 0;
    number_context c{};
    c.t = t;
    c.instr = instr;
    c.count.compiled = instr->count_expr;
    c.from.compiled = instr->from;
    c.doc = xslt_node_document(node, t->source_doc);
    if (instr->level == 2) {
        // The nodes the count matches among node, its ancestors and the
        // nodes before it (the preceding axis: no attributes), from the
        // last one from matches.
        uint64_t number = 0;
        if (node->kind == QUORVEL_NODE_DOCUMENT) {
            number = count_matches(c, node, node) ? 1 : 0;
        } else if (is_attribute_node(node) || is_namespace_node(node)) {
            // What its element counts (the element included), then itself.
            quorvel_node* owner = parent_of(node);
            const bool self = count_matches(c, node, node);
            if (t->failed) return -1;
            if (from_matches(c, node)) {
                number = self ? 1 : 0;
            } else {
                if (owner && !number_any(c, owner, &number, node)) return t->failed ? -1 : 1;
                number += self ? 1 : 0;
            }
        } else if (!number_any(c, node, &number)) {
            return t->failed ? -1 : 1;
        }
        if (t->failed) return -1;
        if (number) numbers[(*count)++] = number;
    } else if (instr->level == 1) {
        for (quorvel_node* n = node; n && *count < kMaxNumbers; n = parent_of(n)) {
            if (n->kind == QUORVEL_NODE_DOCUMENT) break;
            if (count_matches(c, n, node)) numbers[(*count)++] = sibling_number(c, n);
            if (from_matches(c, n)) break;
        }
        for (int i = 0; i < *count / 2; i++) {
            uint64_t x = numbers[i];
            numbers[i] = numbers[*count - 1 - i];
            numbers[*count - 1 - i] = x;
        }
    } else {
        quorvel_node* found = nullptr;
        for (quorvel_node* n = node; n; n = parent_of(n)) {
            if (n->kind == QUORVEL_NODE_DOCUMENT) break;
            if (count_matches(c, n, node)) {
                found = n;
                break;
            }
            if (from_matches(c, n)) break;
        }
        if (!found) return 1;
        numbers[(*count)++] = sibling_number(c, found);
    }
    return t->failed ? -1 : 1;
}

void write_text(quorvel_xslt_transform* t, const char* text) { out_append_text(t, t->out.output_parent, text); }

// Texts of numbers too large for 64 bits, freed with the evaluation.
struct big_numbers {
    char* texts[kMaxNumbers] = {};
    bool any = false;
    big_numbers() = default;
    big_numbers(const big_numbers&) = delete;
    big_numbers& operator=(const big_numbers&) = delete;
    ~big_numbers() {
        for (char* p : texts) xslt_free(p);
    }
};

// The first character of text (a whole UTF-8 sequence, never past the end).
size_t first_char_length(const char* text) {
    size_t n = std::strlen(text);
    if (!n) return 0;
    unsigned char lead = static_cast<unsigned char>(text[0]);
    size_t k = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return k < n ? k : n;
}

}  // namespace

int32_t op_number(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    uint64_t numbers[kMaxNumbers];
    bool negative[kMaxNumbers] = {};
    big_numbers big;
    int count = 0;
    // The number given to the first item: 1 unless start-at says otherwise.
    // A list gives one per number, its last for the numbers past its end.
    int64_t starts[kMaxNumbers];
    int start_count = 1;
    starts[0] = instr->start_at;
    if (instr->start_at_avt) {
        char* start = eval_avt(t, instr->start_at_avt, node);
        if (!start) return -1;
        start_count = 0;
        bool bad = false;
        for (char* p = start;;) {
            while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') p++;
            if (!*p) break;
            char* end = nullptr;
            long long v = std::strtoll(p, &end, 10);
            if (end == p || (*end && *end != ' ' && *end != '\t' && *end != '\r' && *end != '\n')) {
                bad = true;
                break;
            }
            if (start_count < kMaxNumbers) starts[start_count++] = v;
            p = end;
        }
        std::free(start);
        if (bad || !start_count) {
            xslt_fail(t, "XTDE0030: xsl:number start-at is not a list of integers");
            return -1;
        }
    }
    auto start_for = [&](int i) { return starts[i < start_count ? i : start_count - 1]; };
    if (instr->value) {
        quorvel_xpath_result* r = xslt_eval(t, instr->value, node);
        if (!r && t->failed) return -1;
        // A sequence gives one number per item; a single value (or the
        // first node of a node set under version 1.0 rules) gives one.
        const quorvel_xpath_node_set* set = r && r->kind == XPATH_NODESET ? r->value.nodeset : nullptr;
        bool each = set && (!instr->number_v1 || (set->is_sequence && set->count));
        size_t items = each ? set->count : 1;
        for (size_t i = 0; i < items && count < kMaxNumbers; i++) {
            double v;
            if (!r) {
                v = 1;
            } else if (each) {
                quorvel_node* item = set->items[i];
                if (reinterpret_cast<uintptr_t>(item) <= kXpathLowestItem) continue;
                char* text = get_node_text(item);
                if (!text) {
                    quorvel_xpath_result_free(r);
                    xslt_fail_memory(t, "out of memory in xsl:number");
                    return -1;
                }
                v = xpath_string_to_number(text);
                std::free(text);
            } else {
                // A node's text that could not be read gives NaN: the run
                // fails rather than number it so.
                const uint64_t lost = xpath_tls().lost_conversions;
                v = xpath_to_number(r);
                if (xpath_tls().lost_conversions != lost) {
                    quorvel_xpath_result_free(r);
                    xslt_fail_memory(t, "out of memory in xsl:number");
                    return -1;
                }
            }
            // Rounded as round() does: -0.5 and above give 0.
            if (std::isnan(v) || std::isinf(v) || v < -0.5) {
                if (r) quorvel_xpath_result_free(r);
                if (!instr->number_v1) {
                    xslt_fail(t, "XTDE0980: xsl:number value %s is not a non-negative integer",
                              std::isnan(v) ? "NaN" : std::isinf(v) ? (v < 0 ? "-INF" : "INF") : "below zero");
                    return -1;
                }
                // Version 1.0 rules write such a value as its string.
                write_text(t, std::isnan(v) ? "NaN" : v < 0 ? "0" : "Infinity");
                return 0;
            }
            v = std::floor(v + 0.5);
            if (v >= 18446744073709551616.0) {
                char text[kMaxDigits];
                std::snprintf(text, sizeof text, "%.0f", v);
                big.texts[count] = xslt_strdup(text);
                if (!big.texts[count]) {
                    if (r) quorvel_xpath_result_free(r);
                    xslt_fail_memory(t, "out of memory in xsl:number");
                    return -1;
                }
                big.any = true;
                numbers[count++] = UINT64_MAX;
                continue;
            }
            numbers[count] = with_start(v > 0 ? static_cast<uint64_t>(v) : 0, start_for(count), &negative[count]);
            count++;
        }
        if (r) quorvel_xpath_result_free(r);
    } else {
        // select names the node to number in place of the context node.
        quorvel_xpath_result* selected = nullptr;
        if (instr->select) {
            selected = xslt_eval(t, instr->select, node);
            if (!selected) return -1;
            const quorvel_xpath_node_set* set =
                selected->kind == XPATH_NODESET ? selected->value.nodeset : nullptr;
            node = nullptr;
            for (size_t i = 0; set && i < set->count && !node; i++)
                if (reinterpret_cast<uintptr_t>(set->items[i]) > kXpathLowestItem &&
                    set->items[i]->kind != kXpathCarrierNode)
                    node = set->items[i];
            if (!node) {
                quorvel_xpath_result_free(selected);
                xslt_fail(t, "XTTE1000: the select of xsl:number is not a node");
                return -1;
            }
        } else if (!node && t->context_absent) {
            xslt_fail(t, "XTTE0990: xsl:number without value or select has no context node to number");
            return -1;
        }
        int32_t numbered = number_node(t, instr, node, numbers, &count);
        if (selected) quorvel_xpath_result_free(selected);
        if (numbered <= 0) return numbered;
        for (int i = 0; i < count; i++) numbers[i] = with_start(numbers[i], start_for(i), &negative[i]);
    }

    const char* format = instr->format ? instr->format : "1";
    char* evaluated = nullptr;
    if (std::strchr(format, '{')) {
        evaluated = eval_avt(t, format, node);
        if (evaluated) format = evaluated;
        else if (t->failed) return -1;
    }
    char* rewritten = nullptr;
    if (instr->letter_value && !std::strcmp(instr->letter_value, "alphabetic") && std::strchr(format, 'i')) {
        rewritten = xslt_strdup(format);
        if (!rewritten) {
            std::free(evaluated);
            xslt_fail_memory(t, "out of memory in xsl:number");
            return -1;
        }
        for (char* p = rewritten; *p; p++) {
            if (*p == 'i') *p = 'a';
            else if (*p == 'I') *p = 'A';
        }
        format = rewritten;
    }
    number_grouping grouping{&instr->grouping_separator, instr->grouping_separator ? 1u : 0u, instr->grouping_size};
    char* separator = nullptr;
    if (instr->grouping_separator_text) {
        const char* written = instr->grouping_separator_text;
        if (std::strchr(written, '{')) {
            separator = eval_avt(t, written, node);
            if (!separator && t->failed) {
                std::free(evaluated);
                xslt_free(rewritten);
                return -1;
            }
            if (separator) written = separator;
        }
        grouping.separator = written;
        grouping.separator_length = first_char_length(written);
    }
    if (instr->grouping_size_avt) {
        char* size = eval_avt(t, instr->grouping_size_avt, node);
        if (!size && t->failed) {
            std::free(separator);
            std::free(evaluated);
            xslt_free(rewritten);
            return -1;
        }
        grouping.size = size ? static_cast<int32_t>(std::strtol(size, nullptr, 10)) : 0;
        std::free(size);
    }
    char* text = format_text(format, numbers, big.any ? big.texts : nullptr, negative, count, grouping);
    std::free(separator);
    std::free(evaluated);
    xslt_free(rewritten);
    if (!text) {
        xslt_fail_memory(t, "out of memory in xsl:number");
        return -1;
    }
    write_text(t, text);
    std::free(text);
    return 0;
}

char* xslt_format_number_list(const quorvel_xslt_instr* instr, const char* format, const uint64_t* numbers,
                              int count) {
    number_grouping grouping{&instr->grouping_separator, instr->grouping_separator ? 1u : 0u, instr->grouping_size};
    return format_text(format, numbers, nullptr, nullptr, count, grouping);
}
