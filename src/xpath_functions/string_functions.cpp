// The XPath 1.0 string functions and their 2.0 companions: string-length,
// translate, upper-case, lower-case, normalize-space, concat, starts-with,
// ends-with, contains, substring, substring-before, substring-after and
// string-join. Texts are UTF-8; characters are counted by their lead bytes.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "xpath_functions/functions.h"

namespace {

using ast = quorvel_xpath_ast_node;
using result = quorvel_xpath_result;

// Pointer values at or below kXpathLowestItem are not taken as nodes; context_or_argument and
// string-join test with this before reading node text.
bool is_item(const quorvel_node* n) { return reinterpret_cast<uintptr_t>(n) > kXpathLowestItem; }

// Records the message on the context and returns NULL, so an arity check can fail and return in
// one statement.
result* guard_fail(quorvel_xpath_context* c, const char* message) {
    xpath_context_fail(c, "%s", message);
    return nullptr;
}

// Bytes of the character that starts at p, never past the terminating NUL:
// a sequence cut short counts as one byte.
size_t char_length(const unsigned char* p) {
    unsigned char b = *p;
    // Lead bytes 0xC0–0xDF, 0xE0–0xEF and 0xF0–0xF7 announce 2, 3 and 4 bytes. A continuation byte
    // (0x80–0xBF) or 0xF8 and above counts as one, so every loop over a text still advances.
    // Example: 0xE2 followed by the NUL gives 1, not 3.
    size_t n = b < 0x80 ? 1 : b >= 0xC0 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF7 ? 4 : 1;
    for (size_t i = 1; i < n; i++)
        if (!p[i]) return 1;
    return n;
}

// Decodes the n bytes char_length found by masking the lead bits off the first byte and keeping
// six bits of each following byte; the continuation markers are not checked. Example: 0xCF 0x82
// gives 0x0F << 6 | 0x02 = 0x3C2. For n = 1 the byte itself is returned, so a stray byte of 0x80
// or more yields its own value.
uint32_t code_point(const unsigned char* p, size_t n) {
    switch (n) {
    case 2: return (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu);
    case 3: return (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
    case 4: return (p[0] & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
    default: return p[0];
    }
}

// The string of the context node, or of the one argument.
char* context_or_argument(quorvel_xpath_context* c, ast** args, size_t n) {
    // Every path returns a string the caller owns and frees with xpath_small_free, or NULL.
    if (n == 1) return fn_arg_string(c, args[0]);
    // Without a node as context the result is a freshly allocated empty string rather than a
    // literal, so the caller's free works the same on every path.
    if (!is_item(c->node)) {
        char* empty = static_cast<char*>(xpath_small_alloc(1));
        if (empty) *empty = '\0';
        else xpath_context_fail_memory(c);
        return empty;
    }
    char* t = get_node_text(c->node);
    if (!t) xpath_context_fail_memory(c);
    return t;
}

// ASCII whitespace only; no byte at or above 0x80 counts, so multibyte spaces survive
// normalize-space.
bool is_space(unsigned char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f'; }

// Folds only A–Z; bytes of multibyte characters are left alone, so the folded comparison changes
// nothing outside ASCII.
unsigned char fold(unsigned char ch) { return ch >= 'A' && ch <= 'Z' ? ch + 32 : ch; }

// Compares exactly n bytes of each; the callers only pass n no larger than either text.
bool equal_bytes(const char* a, const char* b, size_t n, bool folded) {
    if (!folded) return !std::memcmp(a, b, n);
    for (size_t i = 0; i < n; i++)
        if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

quorvel_xpath_result* xpath_func_string_length(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    if (!c) return nullptr;
    if (n > 1) return guard_fail(c, "string-length() requires 0 or 1 argument");
    char* s = context_or_argument(c, args, n);
    if (!s) return nullptr;
    size_t count = 0;
    // Each character counts once however many bytes it has, and a byte that char_length treats as
    // one counts as a character: "aé" (3 bytes) gives 2.
    for (const auto* p = reinterpret_cast<const unsigned char*>(s); *p; p += char_length(p)) count++;
    xpath_small_free(s);
    return fn_number_result(c, static_cast<double>(count));
}

quorvel_xpath_result* xpath_func_translate(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    if (!c) return nullptr;
    if (n != 3) return guard_fail(c, "translate() requires exactly 3 arguments");
    char* texts[3] = {nullptr, nullptr, nullptr};
    // The three strings are read in order; if one fails, those already read are freed and NULL is
    // returned.
    for (size_t i = 0; i < 3; i++) {
        texts[i] = fn_arg_string(c, args[i]);
        if (!texts[i]) {
            for (size_t j = 0; j < i; j++) xpath_small_free(texts[j]);
            return nullptr;
        }
    }
    const auto* s = reinterpret_cast<const unsigned char*>(texts[0]);
    const auto* from = reinterpret_cast<const unsigned char*>(texts[1]);
    const auto* to = reinterpret_cast<const unsigned char*>(texts[2]);
    // The mapping: code point of each distinct from-character, and the
    // to-character at its index (length 0 deletes).
    size_t from_bytes = std::strlen(texts[1]);
    struct mapping {
        uint32_t cp;
        const unsigned char* bytes;
        size_t length;
    };
    // Distinct from-characters can be no more than from's bytes, so from_bytes + 1 entries are
    // enough, and the +1 keeps the allocation nonzero for an empty from.
    auto* map = static_cast<mapping*>(xpath_small_alloc((from_bytes + 1) * sizeof(mapping)));
    // The from-characters found by code point in one probe or a few (long
    // maps, such as a table folding accented letters, are looked up per
    // character of every string): entry number + 1, 0 free.
    size_t slot_count = 16;
    while (slot_count < 2 * (from_bytes + 1)) slot_count *= 2;
    // slot_count is a power of two at least twice the entry bound, so at most half the slots fill
    // and a probe always reaches a free slot; the power of two lets & (slot_count - 1) stand for a
    // modulo. Example: a 20-byte from needs 42, so 16 doubles to 64.
    auto* slots = static_cast<uint32_t*>(xpath_small_alloc(slot_count * sizeof(uint32_t)));
    if (slots) std::memset(slots, 0, slot_count * sizeof(uint32_t));
    // Multiplies the code point by a fixed odd constant and keeps the bits from 7 upward, masked
    // to the table size, to spread nearby code points over different slots.
    auto slot_of = [&](uint32_t cp) { return static_cast<size_t>((cp * 0x9E3779B1u) >> 7) & (slot_count - 1); };
    // Linear probing: returns the slot holding cp, or the first free slot on its chain, which is
    // where an insert writes.
    auto find = [&](uint32_t cp) -> uint32_t* {
        size_t i = slot_of(cp);
        while (slots[i] && map[slots[i] - 1].cp != cp) i = (i + 1) & (slot_count - 1);
        return &slots[i];
    };
    size_t s_bytes = std::strlen(texts[0]);
    // Each character becomes at most four bytes.
    auto* out = static_cast<char*>(xpath_small_alloc(4 * (s_bytes + 1)));
    // find runs only after this check, so map and slots are never read when an allocation failed.
    if (!map || !out || !slots) {
        xpath_small_free(map);
        xpath_small_free(slots);
        xpath_small_free(out);
        for (char* t : texts) xpath_small_free(t);
        return xpath_no_memory(c);
    }
    size_t count = 0;
    const unsigned char* tp = to;
    for (const unsigned char* p = from; *p;) {
        size_t len = char_length(p);
        uint32_t cp = code_point(p, len);
        // A from-character past the end of to gets no target and length 0, so it is deleted; to's
        // surplus characters are never used.
        const unsigned char* target = *tp ? tp : nullptr;
        size_t target_len = target ? char_length(tp) : 0;
        if (target) tp += target_len;
        uint32_t* slot = find(cp);
        // Only the first occurrence of a from-character is entered; a later duplicate still
        // consumes its to-character, so translate("a", "aa", "xy") gives "x".
        if (!*slot) {
            map[count++] = {cp, target, target_len};
            *slot = static_cast<uint32_t>(count);
        }
        p += len;
    }
    size_t o = 0;
    // Example: translate("bar", "abc", "ABC") maps b to B and a to A, copies r unchanged, and
    // gives "BAr".
    for (const unsigned char* p = s; *p;) {
        size_t len = char_length(p);
        uint32_t cp = code_point(p, len);
        uint32_t slot = *find(cp);
        const mapping* m = slot ? &map[slot - 1] : nullptr;
        if (!m) {
            std::memcpy(out + o, p, len);
            o += len;
        } else if (m->length) {
            std::memcpy(out + o, m->bytes, m->length);
            o += m->length;
        }
        p += len;
    }
    out[o] = '\0';
    xpath_small_free(map);
    xpath_small_free(slots);
    for (char* t : texts) xpath_small_free(t);
    return fn_string_result_take(c, out);
}

namespace {

// Binary search for the first entry not below cp, so kXpathCaseMappings must be sorted by
// ascending code point; NULL when cp has no entry.
const xpath_case_mapping* case_mapping_of(uint32_t cp) {
    size_t lo = 0, hi = kXpathCaseMappingCount;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (kXpathCaseMappings[mid].code_point < cp) lo = mid + 1;
        else hi = mid;
    }
    return lo < kXpathCaseMappingCount && kXpathCaseMappings[lo].code_point == cp ? &kXpathCaseMappings[lo] : nullptr;
}

// The full mapping of a code point to several, NULL where the simple one holds.
const char* full_case_mapping_of(uint32_t cp, bool upper) {
    // The same lower-bound search, over the full-mapping table, which must likewise be sorted by
    // code point.
    size_t lo = 0, hi = kXpathFullCaseMappingCount;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (kXpathFullCaseMappings[mid].code_point < cp) lo = mid + 1;
        else hi = mid;
    }
    if (lo == kXpathFullCaseMappingCount || kXpathFullCaseMappings[lo].code_point != cp) return nullptr;
    return upper ? kXpathFullCaseMappings[lo].upper : kXpathFullCaseMappings[lo].lower;
}

// Writes cp as 1 to 4 UTF-8 bytes and returns the count; the caller leaves four bytes free.
// Example: 0x3C2 is below 0x800, so it becomes 0xCF 0x82.
size_t put_code_point(char* out, uint32_t cp) {
    auto* o = reinterpret_cast<unsigned char*>(out);
    if (cp < 0x80) {
        o[0] = static_cast<unsigned char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        o[0] = static_cast<unsigned char>(0xC0 | cp >> 6);
        o[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        o[0] = static_cast<unsigned char>(0xE0 | cp >> 12);
        o[1] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
        o[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        return 3;
    }
    o[0] = static_cast<unsigned char>(0xF0 | cp >> 18);
    o[1] = static_cast<unsigned char>(0x80 | (cp >> 12 & 0x3F));
    o[2] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
    o[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 4;
}

// Letters with case (Lu, Ll, Lt) and the marks, modifiers, format characters
// and word-inner punctuation a case context looks through.
bool is_cased(uint32_t cp) {
    // OR-ing 0x20 folds A–Z onto a–z, so one range test covers both cases. Other code points are
    // looked up in the category ranges, where an index of 2 or below counts as cased; a code point
    // outside every range is not cased.
    if (cp < 0x80) return (cp | 0x20) >= 'a' && (cp | 0x20) <= 'z';
    const xre_category_range* r = xre_category_range_of(cp);
    return r && r->category <= 2;
}

bool is_case_ignorable(uint32_t cp) {
    switch (cp) {
    // These listed punctuation code points count as case-ignorable whatever their category.
    case '\'': case '.': case ':': case 0xB7: case 0x387: case 0x5F4: case 0x2018: case 0x2019:
    case 0x2024: case 0x2027: case 0xFE13: case 0xFE52: case 0xFE55: case 0xFF07: case 0xFF0E: case 0xFF1A:
        return true;
    default: break;
    }
    // Of the remaining ASCII only '^' and '`' qualify; the category table is not consulted below
    // 0x80.
    if (cp < 0x80) return cp == '^' || cp == '`';
    const xre_category_range* r = xre_category_range_of(cp);
    if (!r) return false;
    // Judged by the category's two-letter name: nonspacing and enclosing marks (Mn, Me), format
    // characters (Cf), modifier letters (Lm) and modifier symbols (Sk).
    const char* name = kXreCategoryNames[r->category];
    return (name[0] == 'M' && (name[1] == 'n' || name[1] == 'e')) || (name[0] == 'C' && name[1] == 'f') ||
           (name[0] == 'L' && name[1] == 'm') || (name[0] == 'S' && name[1] == 'k');
}

// Capital sigma at the end of a word (a cased letter before it, none after
// it, looking through case-ignorable characters) lowers to final sigma.
bool ends_word(const unsigned char* begin, const unsigned char* at, const unsigned char* after) {
    bool before = false;
    // Steps back one character at a time, from at back over continuation bytes to a lead byte,
    // never before begin; ignorable characters are skipped and the first other one decides.
    for (const unsigned char* p = at; p > begin;) {
        do p--;
        while (p > begin && (*p & 0xC0) == 0x80);
        uint32_t cp = code_point(p, char_length(p));
        if (is_case_ignorable(cp)) continue;
        before = is_cased(cp);
        break;
    }
    // With no cased letter before it the sigma does not end a word, and change_case falls back to
    // its ordinary mapping.
    if (!before) return false;
    // Forward, the first non-ignorable character decides, and reaching the end of the text counts
    // as the word ending. Example: in "ΟΔΟΣ" the Σ has Ο before it and nothing after, so it lowers
    // to ς.
    for (const unsigned char* p = after; *p;) {
        size_t len = char_length(p);
        uint32_t cp = code_point(p, len);
        if (!is_case_ignorable(cp)) return !is_cased(cp);
        p += len;
    }
    return true;
}

// upper-case() and lower-case() by the Unicode case mappings: the full ones
// where a character maps to several (U+00DF to "SS"), the simple ones
// otherwise, and final sigma by its context. ASCII text changes in place.
result* change_case(quorvel_xpath_context* c, ast** args, size_t n, bool upper) {
    if (!c) return nullptr;
    if (n != 1) return guard_fail(c, upper ? "upper-case() requires exactly 1 argument" : "lower-case() requires exactly 1 argument");
    char* s = fn_arg_string(c, args[0]);
    if (!s) return nullptr;
    // The ASCII prefix is converted in place by adding or subtracting 32; the loop stops at the
    // first byte of 0x80 or more and leaves p there.
    char* p = s;
    for (; *p; p++) {
        if (static_cast<unsigned char>(*p) >= 0x80) break;
        if (upper && *p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
        else if (!upper && *p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + 32);
    }
    // An all-ASCII text is returned in its own buffer, with no copy.
    if (!*p) return fn_string_result_take(c, s);
    // A character becomes at most three times its bytes (U+0390 in upper case
    // is three two-byte characters).
    size_t done = static_cast<size_t>(p - s);
    size_t rest = std::strlen(p);
    auto* out = static_cast<char*>(xpath_small_alloc(done + 3 * rest + 1));
    if (!out) {
        xpath_small_free(s);
        return xpath_no_memory(c);
    }
    // The already converted prefix is copied unchanged, and begin stays at s so ends_word can look
    // back into that prefix.
    std::memcpy(out, s, done);
    size_t o = done;
    const auto* begin = reinterpret_cast<const unsigned char*>(s);
    for (const auto* q = reinterpret_cast<const unsigned char*>(p); *q;) {
        // ASCII after the first multibyte character is converted byte by byte, as in the fast
        // path.
        if (*q < 0x80) {
            unsigned char ch = *q++;
            if (upper && ch >= 'a' && ch <= 'z') ch = static_cast<unsigned char>(ch - 32);
            else if (!upper && ch >= 'A' && ch <= 'Z') ch = static_cast<unsigned char>(ch + 32);
            out[o++] = static_cast<char>(ch);
            continue;
        }
        size_t len = char_length(q);
        uint32_t cp = code_point(q, len);
        const unsigned char* at = q;
        q += len;
        if (len == 1) {  // a stray byte stays as it is
            out[o++] = static_cast<char>(*at);
            continue;
        }
        // The full mapping is checked first, so a character that has one never uses its simple
        // mapping; its bytes are copied as stored.
        if (const char* full = full_case_mapping_of(cp, upper)) {
            size_t f = std::strlen(full);
            std::memcpy(out + o, full, f);
            o += f;
            continue;
        }
        // Only lower-case looks at context: U+03A3 becomes U+03C2 when it ends a word, and
        // ends_word gets q, the byte just after the sigma.
        if (!upper && cp == 0x3A3 && ends_word(begin, at, q)) {
            o += put_code_point(out + o, 0x3C2);
            continue;
        }
        const xpath_case_mapping* m = case_mapping_of(cp);
        // Without a table entry the code point is re-encoded unchanged.
        o += put_code_point(out + o, m ? (upper ? m->upper : m->lower) : cp);
    }
    out[o] = '\0';
    xpath_small_free(s);
    return fn_string_result_take(c, out);
}

}  // namespace

quorvel_xpath_result* xpath_func_upper_case(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    return change_case(c, args, n, true);
}

quorvel_xpath_result* xpath_func_lower_case(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    return change_case(c, args, n, false);
}

quorvel_xpath_result* xpath_func_normalize_space(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    if (!c) return nullptr;
    if (n > 1) return guard_fail(c, "normalize-space() requires 0 or 1 argument");
    char* s = context_or_argument(c, args, n);
    if (!s) return nullptr;
    // In place: the text only shrinks.
    size_t o = 0;
    // pending is set only once something has been written, so leading whitespace is dropped; it is
    // written only before the next non-space, so trailing whitespace is dropped and each run
    // becomes one space. Example: "  a \t b  " gives "a b".
    bool pending = false;
    for (const char* p = s; *p; p++) {
        if (is_space(static_cast<unsigned char>(*p))) {
            pending = o != 0;
            continue;
        }
        if (pending) s[o++] = ' ';
        pending = false;
        s[o++] = *p;
    }
    s[o] = '\0';
    return fn_string_result_take(c, s);
}

quorvel_xpath_result* xpath_func_concat(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    if (!c) return nullptr;
    if (n < 2) return guard_fail(c, "concat() requires at least 2 arguments");
    fn_text out;
    for (size_t i = 0; i < n; i++) {
        char* part = fn_arg_string(c, args[i]);
        if (!part) return nullptr;
        out.append(part);
        xpath_small_free(part);
    }
    // A NULL from take() is reported as running out of memory.
    char* joined = out.take();
    if (!joined) return xpath_no_memory(c);
    return fn_string_result_take(c, joined);
}

namespace {

enum match_kind { kStartsWith, kEndsWith, kContains };

result* match_function(quorvel_xpath_context* c, ast** args, size_t n, match_kind kind, const char* name) {
    if (!c) return nullptr;
    if (n != 2 && n != 3) {
        xpath_context_fail(c, "%s() requires 2 or 3 arguments, got %zu", name, n);
        return nullptr;
    }
    char* s = fn_arg_string(c, args[0]);
    if (!s) return nullptr;
    char* t = fn_arg_string(c, args[1]);
    if (!t) {
        xpath_small_free(s);
        return nullptr;
    }
    bool folded = false;
    if (n == 3) {
        char* collation = fn_arg_string(c, args[2]);
        // If the collation argument cannot be read it is treated as unknown, but no collation
        // message is added.
        fn_collation named = collation ? fn_collation_named(c, collation) : FN_COLLATION_UNKNOWN;
        if (named == FN_COLLATION_UNKNOWN) {
            if (collation) fn_fail_collation(c, "unknown collation %s", collation);
            xpath_small_free(collation);
            xpath_small_free(s);
            xpath_small_free(t);
            return nullptr;
        }
        // Only the HTML ASCII collation folds case; any other known collation compares bytes
        // exactly.
        folded = named == FN_COLLATION_HTML_ASCII;
        xpath_small_free(collation);
    }
    size_t ns = std::strlen(s), nt = std::strlen(t);
    bool found = false;
    // An empty second string matches for all three kinds, even against an empty first string.
    if (nt == 0) {
        found = true;
    } else if (nt <= ns) {
        switch (kind) {
        case kStartsWith: found = equal_bytes(s, t, nt, folded); break;
        case kEndsWith: found = equal_bytes(s + ns - nt, t, nt, folded); break;
        case kContains:
            // Folded contains tries every byte offset in turn; offsets are bytes, not characters.
            if (!folded) found = std::strstr(s, t) != nullptr;
            else
                for (size_t i = 0; i + nt <= ns && !found; i++) found = equal_bytes(s + i, t, nt, true);
            break;
        }
    }
    xpath_small_free(s);
    xpath_small_free(t);
    return fn_boolean_result(c, found);
}

// Rounds half up, keeping zero and the infinities.
double round_position(double v) {
    // Example: 2.5 gives 3, -2.5 gives -2 (floor -3, difference 0.5) and -0.5 gives 0. A zero is
    // returned as it is, so a negative zero keeps its sign.
    if (v == 0 || std::isinf(v)) return v;
    double f = std::floor(v);
    return v - f >= 0.5 ? f + 1 : f;
}

}  // namespace

quorvel_xpath_result* xpath_func_starts_with(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    return match_function(c, args, n, kStartsWith, "starts-with");
}

quorvel_xpath_result* xpath_func_ends_with(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    return match_function(c, args, n, kEndsWith, "ends-with");
}

quorvel_xpath_result* xpath_func_contains(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    return match_function(c, args, n, kContains, "contains");
}

quorvel_xpath_result* xpath_func_substring(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    if (!c) return nullptr;
    if (n != 2 && n != 3) return guard_fail(c, "substring() requires 2 or 3 arguments");
    char* s = fn_arg_string(c, args[0]);
    if (!s) return nullptr;
    double start;
    if (!fn_arg_number(c, args[1], &start)) {
        xpath_small_free(s);
        return nullptr;
    }
    double length = INFINITY;
    // With a NaN start the length argument is never evaluated, since the result is empty either
    // way.
    if (!std::isnan(start) && n == 3 && !fn_arg_number(c, args[2], &length)) {
        xpath_small_free(s);
        return nullptr;
    }
    // A NaN start or length gives the empty string, in s's own buffer.
    if (std::isnan(start) || std::isnan(length)) {
        s[0] = '\0';
        return fn_string_result_take(c, s);
    }
    start = round_position(start);
    // end is exclusive. Example: substring("12345", 1.5, 2.6) rounds start to 2 and length to 3,
    // so end is 5 and positions 2, 3 and 4 give "234". A start of -INFINITY with length INFINITY
    // makes end NaN, so no position passes.
    double end = n == 3 ? start + round_position(length) : INFINITY;
    size_t o = 0;
    double position = 1;
    for (const auto* p = reinterpret_cast<const unsigned char*>(s); *p; position++) {
        size_t len = char_length(p);
        if (position >= start && position < end) {
            // Kept characters are compacted in place; o never passes the read offset, and memmove
            // allows the overlap.
            std::memmove(s + o, p, len);
            o += len;
        }
        p += len;
    }
    s[o] = '\0';
    return fn_string_result_take(c, s);
}

namespace {

result* before_or_after(quorvel_xpath_context* c, ast** args, size_t n, bool after) {
    if (!c) return nullptr;
    const char* name = after ? "substring-after" : "substring-before";
    if (n != 2 && n != 3) {
        xpath_context_fail(c, "%s() requires exactly 2 or 3 arguments", name);
        return nullptr;
    }
    // The collation is evaluated before either string argument; only a string or node-set result
    // is turned into text, and only an empty URI or the codepoint collation is accepted.
    if (n == 3) {
        if (!args[2]) return guard_fail(c, "NULL AST node");
        result* collation = evaluate_expr(c, args[2]);
        if (!collation) return nullptr;
        char* uri = collation->kind == XPATH_STRING || collation->kind == XPATH_NODESET ? xpath_to_string(collation)
                                                                                      : nullptr;
        bool accepted = uri && (!uri[0] || fn_collation_named(c, uri) == FN_COLLATION_CODEPOINT);
        xpath_result_free(collation);
        xpath_small_free(uri);
        if (!accepted) {
            char message[64];
            std::snprintf(message, sizeof message, "%s(): unsupported collation", name);
            fn_fail_collation(c, "%s", message);
            return nullptr;
        }
    }
    char* s = fn_arg_string(c, args[0]);
    if (!s) return nullptr;
    char* t = fn_arg_string(c, args[1]);
    if (!t) {
        xpath_small_free(s);
        return nullptr;
    }
    result* r;
    // An empty search string matches at the start: substring-before gives "" and substring-after
    // the whole first string, both in s's buffer.
    if (!t[0]) {
        if (!after) s[0] = '\0';
        r = fn_string_result_take(c, s);
    } else {
        // strstr finds the first occurrence: for "1999/04/01" and "/", substring-before gives
        // "1999" and substring-after "04/01".
        const char* hit = std::strstr(s, t);
        // Without a match both functions give the empty string.
        if (!hit) r = fn_string_result_copy(c, "", 0);
        else if (after) r = fn_string_result_copy(c, hit + std::strlen(t), std::strlen(hit + std::strlen(t)));
        else r = fn_string_result_copy(c, s, static_cast<size_t>(hit - s));
        xpath_small_free(s);
    }
    xpath_small_free(t);
    return r;
}

}  // namespace

quorvel_xpath_result* xpath_func_substring_before(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    return before_or_after(c, args, n, false);
}

quorvel_xpath_result* xpath_func_substring_after(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    return before_or_after(c, args, n, true);
}

quorvel_xpath_result* xpath_func_string_join(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    if (!c) return nullptr;
    if (n != 1 && n != 2) return guard_fail(c, "string-join() requires 1 or 2 arguments");
    if (!args[0]) return guard_fail(c, "NULL AST node");
    result* v = fn_atomized_items(c, evaluate_expr(c, args[0]));
    if (!v) return nullptr;
    char* separator = nullptr;
    if (n == 2) {
        separator = fn_arg_string(c, args[1]);
        if (!separator) {
            xpath_result_free(v);
            return nullptr;
        }
    }
    const char* sep = separator ? separator : "";
    size_t sep_length = std::strlen(sep);
    // Grows geometrically: a join of a million parts must not copy the
    // whole text once per part.
    fn_text out;
    bool ok = true;
    // A value that is not a node-set becomes one string with no separator; a node-set result with
    // no set joins to the empty string.
    if (v->kind != XPATH_NODESET || !v->value.nodeset) {
        char* t = v->kind == XPATH_NODESET ? nullptr : xpath_to_string(v);
        if (t) out.append(t);
        else if (v->kind != XPATH_NODESET) ok = false;
        xpath_small_free(t);
    } else {
        const quorvel_xpath_node_set* s = v->value.nodeset;
        bool first = true;
        for (size_t i = 0; ok && i < s->count; i++) {
            // Entries that are not nodes are skipped entirely, so no separator is written for
            // them.
            if (!is_item(s->items[i])) continue;
            char* t = get_node_text(s->items[i]);
            if (!t) {
                ok = false;
                break;
            }
            // The separator goes only between parts: nodes with texts a, b and c and separator ","
            // give "a,b,c".
            if (!first) out.append(sep, sep_length);
            first = false;
            out.append(t);
            xpath_small_free(t);
        }
    }
    xpath_result_free(v);
    xpath_small_free(separator);
    // A failed node text drops the partial text and is reported as running out of memory, as is a
    // NULL from take().
    char* joined = ok ? out.take() : nullptr;
    if (!joined) return xpath_no_memory(c);
    return fn_string_result_take(c, joined);
}
