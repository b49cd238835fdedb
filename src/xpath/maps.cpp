// Maps and arrays: the shared value records, their text form, the builder
// that other subsystems fill, and the constructors and lookup operator.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/number_text.h"
#include "core/core.h"
#include "core/merge_sort.h"
#include "dom/dom.h"
#include "xpath/xpath.h"
#include "xpath_functions/functions.h"

namespace {

using ast = quorvel_xpath_ast_node;
using nodeset = quorvel_xpath_node_set;

// Each entry of a map text begins with kEntryMark and its key ends at kValueMark. kEscape begins a
// two-byte escape, so text nested inside a value never holds a raw mark that could be taken for a
// boundary of the outer map.
constexpr char kEntryMark = '\x02';
constexpr char kValueMark = '\x01';
constexpr char kEscape = '\x0E';
// Every map text begins with this head; starts_map_text tests for it, and map_entries_decode reads
// only what follows it.
constexpr char kMapHead[] = {'\x03', 'M', 'A', 'P'};
constexpr size_t kMapHeadLength = sizeof kMapHead;
// Map texts nest through escaping; deeper texts are read as plain values.
constexpr int kMaxDecodeDepth = 64;

// Values at or below kXpathLowestItem count as non-items. Every loop over a node set in this file
// skips them, and as_carrier tests this first, so such a value is never dereferenced.
bool is_item(const quorvel_node* n) { return reinterpret_cast<uintptr_t>(n) > kXpathLowestItem; }

// Synthetic nodes belong to the set that holds them, so add_copy duplicates them rather than
// sharing the pointer between two owning sets.
bool is_synthetic(const quorvel_node* n) {
    return n->kind == kXpathAttributeNode || n->kind == kXpathNamespaceNode || n->kind == kXpathCarrierNode;
}

// Returns null for non-items and for every other node kind, so callers can test the result rather
// than the kind.
const quorvel_xpath_carrier* as_carrier(const quorvel_node* n) {
    return is_item(n) && n->kind == kXpathCarrierNode ? reinterpret_cast<const quorvel_xpath_carrier*>(n) : nullptr;
}

// False for null text and for text shorter than the head, so the memcmp never reads past the end.
bool starts_map_text(const char* text, size_t length) {
    return text && length >= kMapHeadLength && !std::memcmp(text, kMapHead, kMapHeadLength);
}

// Sets every ownership flag, so freeing the sequence also disposes the synthetic nodes added to
// it; returns null when the set cannot be made.
nodeset* owning_sequence() {
    nodeset* s = xpath_nodeset_new();
    if (s) s->owns_attributes = s->owns_namespaces = s->owns_carriers = s->is_sequence = 1;
    return s;
}

// Takes over a fresh synthetic node (disposed when it cannot be added).
bool add_owned(nodeset* s, quorvel_node* n) {
    // A null node stands for an allocation that already failed, so callers can pass an allocator's
    // result straight in.
    if (!n) return false;
    // On failure the node is disposed here, so the caller never frees it, whatever the outcome.
    if (!xpath_nodeset_add_fast(s, n)) {
        xpath_nodeset_dispose_node(n);
        return false;
    }
    return true;
}

// Document nodes are shared by pointer. Synthetic nodes are duplicated because each owning set
// disposes of its own copies.
bool add_copy(nodeset* s, const quorvel_node* n) {
    if (is_synthetic(n)) return add_owned(s, xpath_synthetic_duplicate(n));
    return xpath_nodeset_add_fast(s, const_cast<quorvel_node*>(n)) != 0;
}

// ---- Growable text -------------------------------------------------------------------------------

struct text_out {
    char* data = nullptr;
    size_t length = 0;
    size_t capacity = 0;
    // Sticky: once set, every later put does nothing and take returns null, so callers check for
    // failure once at the end.
    bool failed = false;

    // Keeps one byte spare for the terminating NUL and doubles the capacity from 32. Example:
    // length 30 plus 5 more needs 36 bytes, so 32 becomes 64.
    bool reserve(size_t more) {
        if (failed) return false;
        if (length + more + 1 <= capacity) return true;
        size_t c = capacity ? capacity : 32;
        while (c < length + more + 1) c *= 2;
        // When realloc fails, the old block stays in data and take frees it.
        char* grown = static_cast<char*>(quorvel_plain_realloc(data, c));
        if (!grown) {
            failed = true;
            return false;
        }
        data = grown;
        capacity = c;
        return true;
    }
    // Terminates the text after each write, so data is always a C string; evaluate_lookup copies
    // length + 1 bytes on the strength of this.
    void put(const char* bytes, size_t n) {
        if (!reserve(n)) return;
        std::memcpy(data + length, bytes, n);
        length += n;
        data[length] = '\0';
    }
    void put(char b) { put(&b, 1); }
    // Each of the three marks becomes kEscape followed by 'a', 'b' or 'e'. Other bytes pass
    // unchanged, so one level of escaping adds exactly one byte per mark.
    void put_escaped(const char* bytes, size_t n) {
        for (size_t i = 0; i < n; i++) {
            char b = bytes[i];
            if (b == kValueMark) put("\x0E" "a", 2);
            else if (b == kEntryMark) put("\x0E" "b", 2);
            else if (b == kEscape) put("\x0E" "e", 2);
            else put(b);
        }
    }
    // Hands the buffer to the caller and clears data. It returns null after a failure, and a
    // one-byte empty string when nothing was ever written, so a successful take is never null.
    char* take() {
        if (failed) {
            std::free(data);
            data = nullptr;
        } else if (!data) {
            data = static_cast<char*>(quorvel_plain_malloc(1));
            if (data) data[0] = '\0';
        }
        char* out = data;
        data = nullptr;
        return out;
    }
};

// Undoes one level of escaping; NULL when memory runs out.
char* unescape(const char* bytes, size_t n, size_t* out_length) {
    // Each escape pair shrinks to one byte, so the output is never longer than the input and n + 1
    // bytes are enough.
    char* out = static_cast<char*>(quorvel_plain_malloc(n + 1));
    if (!out) return nullptr;
    size_t k = 0;
    for (size_t i = 0; i < n; i++) {
        char b = bytes[i];
        // kEscape at the end of the input, or followed by any letter but a, b or e, is copied
        // through as it stands.
        if (b == kEscape && i + 1 < n && (bytes[i + 1] == 'a' || bytes[i + 1] == 'b' || bytes[i + 1] == 'e')) {
            char code = bytes[++i];
            b = code == 'a' ? kValueMark : code == 'b' ? kEntryMark : kEscape;
        }
        out[k++] = b;
    }
    out[k] = '\0';
    if (out_length) *out_length = k;
    return out;
}

// ---- Value records ---------------------------------------------------------------------------------

quorvel_xpath_map_value* map_new(size_t count, bool is_array) {
    // The record is zeroed, so count starts at 0 and entries are filled in order. refs starts at
    // 1, and that reference belongs to the caller.
    auto* m = static_cast<quorvel_xpath_map_value*>(quorvel_plain_calloc(1, sizeof(quorvel_xpath_map_value)));
    if (!m) return nullptr;
    m->refs = 1;
    m->is_array = is_array ? 1 : 0;
    // A count of 0 leaves entries null; every loop over count then touches nothing.
    if (count) {
        m->entries = static_cast<quorvel_xpath_map_entry*>(quorvel_plain_calloc(count, sizeof(quorvel_xpath_map_entry)));
        if (!m->entries) {
            std::free(m);
            return nullptr;
        }
    }
    return m;
}

// Frees a map whose last reference went. Maps held by its values whose
// last reference goes with them join a list instead of being freed by
// recursion, so values nested to any depth (a fold can build a million
// levels) free in constant stack.
void map_free(quorvel_xpath_map_value* m) {
    // Pending is a singly linked stack threaded through next_free; each record taken from it has
    // its entries freed, and then the record itself.
    m->next_free = nullptr;
    quorvel_xpath_map_value* pending = m;
    while (pending) {
        quorvel_xpath_map_value* x = pending;
        pending = x->next_free;
        for (size_t i = 0; i < x->count; i++) {
            std::free(x->entries[i].key);
            std::free(x->entries[i].key_item);
            nodeset* v = x->entries[i].value;
            // Only value sets that own carriers are scanned for map references.
            for (size_t k = 0; v && v->owns_carriers && k < v->count; k++) {
                quorvel_node* n = v->items[k];
                if (!is_item(n) || n->kind != kXpathCarrierNode) continue;
                auto* c = reinterpret_cast<quorvel_xpath_carrier*>(n);
                if (c->ref_kind != XPATH_REF_MAP) continue;
                quorvel_xpath_map_value* inner = c->ref.map;
                c->ref_kind = XPATH_REF_NONE;  // the carrier no longer releases it
                // A map whose count reaches zero here is pushed onto pending for a later turn of
                // the outer loop instead of being freed by recursion. A map that still has other
                // holders is left alone.
                if (inner && __atomic_sub_fetch(&inner->refs, 1, __ATOMIC_ACQ_REL) == 0) {
                    inner->next_free = pending;
                    pending = inner;
                }
            }
            xpath_nodeset_free(v);
        }
        std::free(x->entries);
        std::free(x);
    }
}

// Compares bytes over the shorter length and, on a tie, puts the shorter key first: "ab" sorts
// before "abc", and "b" sorts after "abc".
bool key_less(const quorvel_xpath_map_entry& a, const quorvel_xpath_map_entry& b) {
    size_t n = a.key_length < b.key_length ? a.key_length : b.key_length;
    int d = std::memcmp(a.key, b.key, n);
    return d ? d < 0 : a.key_length < b.key_length;
}

// Compares length first, so keys that differ only after an embedded NUL are still told apart.
bool key_equal(const quorvel_xpath_map_entry& a, const char* key, size_t length) {
    return a.key_length == length && !std::memcmp(a.key, key, length);
}

// Stable sort by key. When the merge sort's scratch array cannot be made,
// an insertion sort gives the same order without memory, only slower.
bool stable_sort_entries(quorvel_xpath_map_entry* a, size_t n) {
    // When the merge sort fails, the insertion sort swaps only on a strict less-than. Equal keys
    // keep their input order, which is what xpath_map_value_seal's keep-first needs.
    if (quorvel_merge_sort(a, n, key_less)) return true;
    for (size_t i = 1; i < n; i++)
        for (size_t j = i; j > 0 && key_less(a[j], a[j - 1]); j--) std::swap(a[j], a[j - 1]);
    return true;
}

// Sorts a map's entries; false when two keys are equal.
bool map_sort(quorvel_xpath_map_value* m) {
    // Stability does not matter here: any two equal keys make the whole map fail.
    std::sort(m->entries, m->entries + m->count, key_less);
    for (size_t i = 1; i < m->count; i++)
        if (key_equal(m->entries[i - 1], m->entries[i].key, m->entries[i].key_length)) return false;
    return true;
}

// Arrays are searched by position. Maps are searched by binary search, so their entries must
// already be sorted by key_less, as seal and map_sort leave them.
const quorvel_xpath_map_entry* map_find(const quorvel_xpath_map_value* m, const char* key, size_t length) {
    if (m->is_array) {
        // Members are found by position: "1" to "n", digits only, as a
        // string or as the key text of an integer.
        if (length > 2 && key[0] == kXpathTagMark && key[1] == '#') {
            key += 2;
            length -= 2;
        }
        // An empty key, or one longer than 18 digits, is no position. The limit keeps the decimal
        // accumulation from growing without bound.
        if (!length || length > 18) return nullptr;
        size_t index = 0;
        for (size_t i = 0; i < length; i++) {
            // Leading zeros are accepted: "03" finds member 3, while "0" gives index 0 and so no
            // member.
            if (key[i] < '0' || key[i] > '9') return nullptr;
            index = index * 10 + static_cast<size_t>(key[i] - '0');
        }
        return index >= 1 && index <= m->count ? &m->entries[index - 1] : nullptr;
    }
    size_t lo = 0, hi = m->count;
    // Only key and key_length of the probe are read by key_less.
    quorvel_xpath_map_entry probe{const_cast<char*>(key), length, nullptr, nullptr, 0};
    // Lower-bound search: lo ends at the first entry not less than the key, and key_equal then
    // decides whether it matches.
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (key_less(m->entries[mid], probe)) lo = mid + 1;
        else hi = mid;
    }
    return lo < m->count && key_equal(m->entries[lo], key, length) ? &m->entries[lo] : nullptr;
}

// ---- Text form -----------------------------------------------------------------------------------------

void put_item_text(text_out& out, const quorvel_node* n);

// The text of a value: its one item's text, 0x03 "E" for none, the array
// text of its items for more.
void put_value_text(text_out& out, const nodeset* v) {
    // Counts only true items and remembers the last one, which is the one item when the count is
    // 1.
    size_t count = 0;
    const quorvel_node* only = nullptr;
    for (size_t i = 0; v && i < v->count; i++)
        if (is_item(v->items[i])) {
            count++;
            only = v->items[i];
        }
    // value_of_text reads this exact two-byte text back as an empty sequence.
    if (count == 0) {
        out.put("\x03" "E", 2);
        return;
    }
    if (count == 1) {
        put_item_text(out, only);
        return;
    }
    // Several items are written the way map_text writes an array: keys "1" to "n", each item text
    // escaped once.
    out.put(kMapHead, kMapHeadLength);
    size_t index = 0;
    for (size_t i = 0; i < v->count; i++) {
        if (!is_item(v->items[i])) continue;
        char key[24];
        int k = std::snprintf(key, sizeof key, "%zu", ++index);
        out.put(kEntryMark);
        out.put(key, static_cast<size_t>(k));
        out.put(kValueMark);
        text_out inner;
        put_item_text(inner, v->items[i]);
        // A failure at an inner level fails the outer text, so the caller's take returns null.
        if (inner.failed) out.failed = true;
        if (inner.data) out.put_escaped(inner.data, inner.length);
        std::free(inner.data);
    }
}

char* map_text(const quorvel_xpath_map_value* m, size_t* length);

// A map carrier writes its full map text, any other carrier writes its stored text, and a node
// writes its string value.
void put_item_text(text_out& out, const quorvel_node* n) {
    if (const quorvel_xpath_carrier* c = as_carrier(n)) {
        if (c->ref_kind == XPATH_REF_MAP) {
            size_t length = 0;
            char* text = map_text(c->ref.map, &length);
            if (!text) out.failed = true;
            else out.put(text, length);
            std::free(text);
            return;
        }
        // A carrier with null text writes nothing, the same as an empty text.
        out.put(c->text ? c->text : "", c->text ? c->length : 0);
        return;
    }
    char* t = get_node_text(n);
    if (!t) {
        out.failed = true;
        return;
    }
    out.put(t, std::strlen(t));
    std::free(t);
}

// Nested maps recurse through put_value_text and put_item_text back into map_text; each level
// escapes once more. Array keys are positions, typed keys their item text (so decoding can rebuild
// the type), and other keys their key text.
char* map_text(const quorvel_xpath_map_value* m, size_t* length) {
    text_out out;
    out.put(kMapHead, kMapHeadLength);
    for (size_t i = 0; i < m->count; i++) {
        out.put(kEntryMark);
        if (m->is_array) {
            char key[24];
            int k = std::snprintf(key, sizeof key, "%zu", i + 1);
            out.put(key, static_cast<size_t>(k));
        } else if (const char* item = m->entries[i].key_item) {
            out.put_escaped(item, std::strlen(item));
        } else {
            out.put_escaped(m->entries[i].key, m->entries[i].key_length);
        }
        out.put(kValueMark);
        text_out value;
        put_value_text(value, m->entries[i].value);
        if (value.failed) out.failed = true;
        if (value.data) out.put_escaped(value.data, value.length);
        std::free(value.data);
    }
    *length = out.length;
    return out.take();
}

// The carrier of a map holds only the head as its text: the whole text
// form is written when asked for (a map can hold whole documents).
quorvel_node* map_carrier(quorvel_xpath_map_value* m) {
    // The carrier takes over the caller's reference to m. On failure the caller still holds it, as
    // value_of_text shows by releasing it.
    quorvel_node* n = xpath_synth_text(kMapHead, kMapHeadLength);
    if (!n) return nullptr;
    auto* c = reinterpret_cast<quorvel_xpath_carrier*>(n);
    c->ref_kind = XPATH_REF_MAP;
    c->ref.map = m;
    return n;
}

quorvel_xpath_map_value* decode_map(const char* text, size_t length, int depth);

// The value an item text stands for: a nested map, nothing (0x03 "E"), or
// one carrier holding the text.
nodeset* value_of_text(const char* text, size_t length, int depth) {
    nodeset* s = owning_sequence();
    if (!s) return nullptr;
    // Only this exact two-byte text stands for the empty sequence; the empty string gives one
    // carrier with empty text.
    if (length == 2 && text[0] == '\x03' && text[1] == 'E') return s;
    // Past kMaxDecodeDepth a map text stays as plain carrier text. xpath_map_of_item can still
    // decode it later, starting again from depth 0.
    if (starts_map_text(text, length) && depth < kMaxDecodeDepth) {
        quorvel_xpath_map_value* inner = decode_map(text, length, depth + 1);
        quorvel_node* n = inner ? map_carrier(inner) : nullptr;
        // When the carrier cannot be made, the reference decode_map handed out is dropped here.
        if (!n && inner) xpath_map_value_release(inner);
        // add_owned reports false for a null node, which covers both decode failure and carrier
        // failure.
        if (!add_owned(s, n)) {
            xpath_nodeset_free(s);
            return nullptr;
        }
        return s;
    }
    if (!add_owned(s, xpath_synth_text(text, length))) {
        xpath_nodeset_free(s);
        return nullptr;
    }
    return s;
}

// A map decoded from its text; values that are map texts become nested
// maps, and of equal keys the first stays. NULL when memory runs out.
quorvel_xpath_map_value* decode_map(const char* text, size_t length, int depth) {
    quorvel_xpath_map_builder b{};
    // Text shorter than the head decodes as a map with no entries.
    map_entries_decode(&b, length >= kMapHeadLength ? text + kMapHeadLength : "");
    quorvel_xpath_map_value* m = map_new(b.count, false);
    bool ok = m != nullptr;
    for (size_t i = 0; ok && i < b.count; i++) {
        quorvel_xpath_map_entry& e = m->entries[i];
        // map_entries_decode has already undone one level of escaping; value_of_text decodes
        // nested map texts one level deeper.
        e.value = value_of_text(b.values[i], std::strlen(b.values[i]), depth);
        if (!e.value) {
            ok = false;
            break;
        }
        // Ownership of the key moves to the entry, and clearing the builder's slot keeps
        // map_entries_free from freeing it twice.
        e.key = b.keys[i];
        e.key_length = std::strlen(e.key);
        b.keys[i] = nullptr;
        // The count is raised before the typed-key conversion, so on a later failure map_free
        // frees this entry's value and key.
        m->count++;
        if (e.key[0] == kXpathTagMark) {
            // A typed key: its item text is what the text holds.
            e.key_item = e.key;
            e.key = xpath_map_key_of_item_text(e.key_item, e.key_length, &e.key_length);
            // On failure key_item still owns the text and e.key is null; map_free frees both.
            if (!e.key) {
                ok = false;
                break;
            }
        }
    }
    map_entries_free(&b);
    if (!ok) {
        if (m) map_free(m);
        return nullptr;
    }
    // Keep-first sealing sorts stably and drops later duplicates, so of equal keys the first in
    // the text stays.
    xpath_map_value_seal(m, true);
    return m;
}

const char* number_tag(const quorvel_xpath_result* r) {
    // An exact integer wins over any type name; an unknown type name gives the "O" tag.
    if (r->exact_integer_set) return "N";
    const char* t = r->type_name;
    if (t) {
        if (!std::strcmp(t, "xs:integer")) return "N";
        if (!std::strcmp(t, "xs:decimal")) return "D";
        if (!std::strcmp(t, "xs:float")) return "F";
        if (!std::strcmp(t, "xs:double")) return "O";
        return "O";
    }
    // An untyped whole number is an integer literal or count.
    double v = r->value.number;
    // Example: 3.0 gives "N", while 2.5 and 1e300 give "O". NaN fails every comparison and so
    // gives "O".
    return v > -9007199254740992.0 && v < 9007199254740992.0 && v == std::trunc(v) ? "N" : "O";
}

quorvel_xpath_result* fail_oom(quorvel_xpath_context* c) {
    // Records the memory error on the context and returns null, so callers can return it directly.
    xpath_context_fail_memory(c);
    return nullptr;
}

// ---- Key texts -------------------------------------------------------------------------------------------

// A decimal or integer text in one form for every way of writing its
// value: no leading zeros, no trailing fraction zeros, no sign on zero.
void put_decimal_key(text_out& out, const char* s) {
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r') s++;
    // Parsing stops at the first byte that is no digit; anything after is ignored. Example: "
    // +007.500" gives "7.5" and ".5" gives "0.5".
    bool negative = *s == '-';
    if (*s == '-' || *s == '+') s++;
    const char* whole = s;
    while (*s >= '0' && *s <= '9') s++;
    const char* whole_end = s;
    const char* fraction = whole_end;
    const char* fraction_end = whole_end;
    if (*s == '.') {
        fraction = ++s;
        while (*s >= '0' && *s <= '9') s++;
        fraction_end = s;
    }
    while (whole < whole_end && *whole == '0') whole++;
    while (fraction_end > fraction && fraction_end[-1] == '0') fraction_end--;
    // Zero in any form, such as "-0.000", loses its sign and is written "0".
    if (whole == whole_end && fraction == fraction_end) negative = false;
    if (negative) out.put('-');
    if (whole == whole_end) out.put('0');
    else out.put(whole, static_cast<size_t>(whole_end - whole));
    if (fraction != fraction_end) {
        out.put('.');
        out.put(fraction, static_cast<size_t>(fraction_end - fraction));
    }
}

// A number's key: its exact decimal value, so that a double and a decimal
// are one key only when they are the same number.
void put_number_key(text_out& out, double v) {
    // Shares its prefix with integer and decimal keys, so integer 3, double 3.0 and decimal "3.00"
    // all give one key.
    out.put("\x03#", 2);
    if (std::isnan(v)) {
        out.put("NaN", 3);
    } else if (std::isinf(v)) {
        if (v < 0) out.put("-INF", 4);
        else out.put("INF", 3);
    } else if (v == std::trunc(v) && std::fabs(v) < 9.2e18) {
        char digits[32];
        int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(v));
        out.put(digits, static_cast<size_t>(n));
    } else {
        // Every double is a finite decimal of at most 1,074 fraction digits.
        char digits[1500];
        // Prints the exact binary value. 0.5 becomes "0.5" after trimming, while double 0.1
        // expands to many more digits, so it is not the same key as decimal 0.1.
        std::snprintf(digits, sizeof digits, "%.1080f", v);
        put_decimal_key(out, digits);
    }
}

double read_double(const char* t, bool as_float) {
    while (*t == ' ' || *t == '\t' || *t == '\n' || *t == '\r') t++;
    double v;
    // Handles the NaN and INF spellings, which quorvel_read_double is not asked to read.
    if (!std::strncmp(t, "NaN", 3)) v = NAN;
    else if (!std::strncmp(t, "INF", 3) || !std::strncmp(t, "+INF", 4)) v = INFINITY;
    else if (!std::strncmp(t, "-INF", 4)) v = -INFINITY;
    else v = quorvel_read_double(t);
    // A float is rounded through float, so its key is the exact value of that float and not of the
    // nearest double.
    return as_float ? static_cast<double>(static_cast<float>(v)) : v;
}

// The key of a number written as text: a decimal is read exactly, a
// number in exponent form (or INF, NaN) as the double it stands for.
void put_numeric_text_key(text_out& out, const char* text) {
    if (std::strpbrk(text, "eEIN")) {
        put_number_key(out, read_double(text, false));
        return;
    }
    out.put("\x03#", 2);
    put_decimal_key(out, text);
}

void put_key_of_item_text(text_out& out, const char* t, size_t n) {
    // Text without the tag mark is a plain string, and its key is the text itself.
    if (n < 2 || t[0] != kXpathTagMark) {
        out.put(t, n);
        return;
    }
    char tag = t[1];
    const char* body = t + 2;
    switch (tag) {
    case 'U':  // untyped values are keys as strings are
        out.put(body, n - 2);
        return;
    case kXpathTagInteger:
    case kXpathTagDecimal:
        put_numeric_text_key(out, body);
        return;
    case kXpathTagFloat:
    case kXpathTagDouble:
        put_number_key(out, read_double(body, tag == kXpathTagFloat));
        return;
    case kXpathTagBoolean:
        out.put("\x03" "B", 2);
        // 't' or '1' gives true; anything else gives false.
        out.put(body[0] == 't' || body[0] == '1' ? 't' : 'f');
        return;
    case 'T':
    case 'E':
    case 't': {
        // The same point of time is one key among values with a zone, and
        // among values without; a value with a zone and one without are
        // never the same key.
        int year, month, day, hour, minute, has_zone = 0;
        double second;
        int64_t zone = 0, whole = 0;
        double fraction = 0;
        // When either parse fails, the switch breaks and the whole item text becomes the key.
        if (!h_dt_parse(body, &year, &month, &day, &hour, &minute, &second, &zone, &has_zone) ||
            !quorvel_dt_instant(body, &whole, &fraction))
            break;
        char form[64];
        // The key holds the tag, Z or L for whether a zone is present, whole seconds, and the
        // fraction to nine places.
        int k = std::snprintf(form, sizeof form, "\x03%c%c%lld:%.9f", tag, has_zone ? 'Z' : 'L',
                              static_cast<long long>(whole), fraction);
        out.put(form, static_cast<size_t>(k));
        return;
    }
    case 'd': {
        // Durations of every kind are one key when their totals agree.
        double months = 0, seconds = 0;
        // When the parse fails, the raw item text becomes the key.
        if (!dur_ms_parse(body, &months, &seconds)) break;
        char form[80];
        // Adding 0.0 turns negative zero into positive zero, so -0 and 0 print alike.
        int k = std::snprintf(form, sizeof form, "\x03" "d%.17g,%.17g", months + 0.0, seconds + 0.0);
        out.put(form, static_cast<size_t>(k));
        return;
    }
    case 'Z': {
        // A QName is its namespace and local part; the prefix plays no part.
        size_t uri = xpath_qname_uri_length(body);
        const char* lexical = xpath_qname_lexical(body);
        const char* colon = std::strchr(lexical, ':');
        out.put("\x03Z", 2);
        out.put(body, uri);
        out.put(kXpathQNameUriMark);
        out.put(colon ? colon + 1 : lexical, std::strlen(colon ? colon + 1 : lexical));
        return;
    }
    case 'X': {
        out.put("\x03X", 2);
        // Letters a to f are upper-cased, so text written in either case gives one key.
        for (size_t i = 2; i < n; i++) {
            char b = t[i];
            out.put(b >= 'a' && b <= 'f' ? static_cast<char>(b - 'a' + 'A') : b);
        }
        return;
    }
    default:
        break;
    }
    // Unknown tags and failed parses key on the whole item text.
    out.put(t, n);
}

}  // namespace

// key_length is set only on success; memory failure returns null.
char* xpath_map_key_of_item_text(const char* text, size_t length, size_t* key_length) {
    text_out out;
    put_key_of_item_text(out, text, length);
    if (!out.failed && key_length) *key_length = out.length;
    return out.take();
}

namespace {

// The key text and item text of a number result.
char* number_key(const quorvel_xpath_result* r, char** item, size_t* length) {
    // An integer with an exact value is keyed from that value, and a float or double from its
    // number. A decimal, or an integer without an exact value, is keyed from its text.
    char tag = number_tag(r)[0];
    text_out key;
    if (tag == kXpathTagInteger && r->exact_integer_set) {
        char digits[32];
        int n = std::snprintf(digits, sizeof digits, "\x03#%lld", static_cast<long long>(r->exact_integer));
        key.put(digits, static_cast<size_t>(n));
    } else if (tag == kXpathTagFloat || tag == kXpathTagDouble) {
        put_number_key(key, r->value.number);
    }
    char* digits = nullptr;
    // The text form is needed when the caller wants the item text, or when no key was made yet.
    if (item || !key.length) {
        // A cached string is used in place, and only a fresh conversion is freed at the end.
        digits = r->cached_string ? nullptr : xpath_to_string(r);
        const char* shown = r->cached_string ? r->cached_string : digits;
        if (!shown) {
            std::free(key.take());
            return nullptr;
        }
        // Example: a decimal shown as "1.50" gets the key of 1.5.
        if (!key.length) put_numeric_text_key(key, shown);
        if (item) {
            text_out t;
            // The item text is the tag mark, the tag letter and the shown digits.
            t.put(kXpathTagMark);
            t.put(tag);
            t.put(shown, std::strlen(shown));
            *item = t.take();
            if (!*item) {
                std::free(digits);
                std::free(key.take());
                return nullptr;
            }
        }
    }
    std::free(digits);
    *length = key.length;
    return key.take();
}

}  // namespace

// ---- Shared records ------------------------------------------------------------------------------------

quorvel_xpath_map_value* xpath_map_value_new(size_t capacity, int is_array) {
    // The capacity only sizes the entries array; count starts at 0.
    return map_new(capacity, is_array != 0);
}

// Arrays keep member order and are never sorted. Without keep_first, duplicates make the call
// fail. With keep_first, later duplicates are dropped and the call returns true: keys b, a, b sort
// to a, b, b, and the second b is freed.
bool xpath_map_value_seal(quorvel_xpath_map_value* m, bool keep_first) {
    if (m->is_array) return true;
    if (!keep_first) return map_sort(m);
    stable_sort_entries(m->entries, m->count);
    size_t kept = 0;
    for (size_t i = 0; i < m->count; i++) {
        // Each entry is compared with the last one kept, so a run of any length collapses to its
        // first entry.
        if (kept && key_equal(m->entries[kept - 1], m->entries[i].key, m->entries[i].key_length)) {
            std::free(m->entries[i].key);
            std::free(m->entries[i].key_item);
            xpath_nodeset_free(m->entries[i].value);
            continue;
        }
        m->entries[kept++] = m->entries[i];
    }
    m->count = kept;
    return true;
}

void xpath_map_value_retain(quorvel_xpath_map_value* m) {
    // A relaxed increment is enough because the caller already holds a reference. The release side
    // uses acquire-release, so the freeing thread sees every earlier write.
    if (m) __atomic_add_fetch(&m->refs, 1, __ATOMIC_RELAXED);
}

void xpath_map_value_release(quorvel_xpath_map_value* m) {
    if (!m || __atomic_sub_fetch(&m->refs, 1, __ATOMIC_ACQ_REL) != 0) return;
    map_free(m);
}

// The caller must release the map returned: either an existing map retained here, or a fresh map
// decoded from a text carrier. Carriers with any other reference give null.
quorvel_xpath_map_value* xpath_map_of_item(const quorvel_node* item) {
    const quorvel_xpath_carrier* c = as_carrier(item);
    if (!c) return nullptr;
    if (c->ref_kind == XPATH_REF_MAP) {
        xpath_map_value_retain(c->ref.map);
        return c->ref.map;
    }
    if (c->ref_kind != XPATH_REF_NONE || !starts_map_text(c->text, c->length)) return nullptr;
    // The text is decoded anew on each call; the result is not stored in the carrier.
    return decode_map(c->text, c->length, 0);
}

// Ownership of m passes to the result on every path: on failure it is released, or disposed with
// its carrier.
quorvel_xpath_result* xpath_map_result(quorvel_xpath_map_value* m) {
    if (!m) return nullptr;
    nodeset* s = owning_sequence();
    quorvel_node* n = s ? map_carrier(m) : nullptr;
    if (!n) {
        xpath_nodeset_free(s);
        xpath_map_value_release(m);
        return nullptr;
    }
    // add_owned disposes the carrier on failure, so m is not released a second time here.
    if (!add_owned(s, n)) {
        xpath_nodeset_free(s);
        return nullptr;
    }
    quorvel_xpath_result* r = xpath_result_new(XPATH_NODESET);
    if (!r) {
        xpath_nodeset_free(s);
        return nullptr;
    }
    r->value.nodeset = s;
    return r;
}

// A null result gives an empty sequence. Node-set items are copied, booleans, numbers and strings
// become tagged carrier texts, and other kinds give an empty sequence.
nodeset* xpath_value_items(const quorvel_xpath_result* v) {
    nodeset* s = owning_sequence();
    if (!s || !v) return s;
    switch (v->kind) {
    case XPATH_NODESET:
        if (const nodeset* in = v->value.nodeset)
            for (size_t i = 0; i < in->count; i++)
                if (is_item(in->items[i]) && !add_copy(s, in->items[i])) {
                    xpath_nodeset_free(s);
                    return nullptr;
                }
        return s;
    case XPATH_BOOLEAN:
        // Uses the same boolean text as key_text and fn_item_arg_string.
        if (add_owned(s, xpath_synth_text(v->value.boolean ? "\x03" "Bt" : "\x03" "Bf", 3))) return s;
        break;
    case XPATH_NUMBER: {
        char* digits = xpath_to_string(v);
        if (!digits) break;
        size_t n = std::strlen(digits);
        // Makes room for the two-byte prefix, the digits and the NUL. Example: untyped 2.5 gets
        // the "O" tag before its digits.
        char* text = static_cast<char*>(quorvel_plain_malloc(n + 3));
        if (text) {
            text[0] = '\x03';
            text[1] = number_tag(v)[0];
            std::memcpy(text + 2, digits, n + 1);
        }
        std::free(digits);
        quorvel_node* item = text ? xpath_synth_text(text, n + 2) : nullptr;
        std::free(text);
        // A type below the one the tag tells (xs:short, ...) stays with it.
        if (item && v->type_name && number_tag(v)[0] == kXpathTagInteger && std::strcmp(v->type_name, "xs:integer"))
            reinterpret_cast<quorvel_xpath_carrier*>(item)->type_label = xpath_type_label(v->type_name);
        // On a failed add the item is already disposed, so only the set is freed below.
        if (item && add_owned(s, item)) return s;
        break;
    }
    case XPATH_STRING: {
        // A typed value (a date, a duration, a QName...) keeps its type.
        if (v->type_name && std::strcmp(v->type_name, "xs:string")) {
            if (add_owned(s, xpath_value_to_item(v, 0))) return s;
            break;
        }
        // A null string gives an empty carrier.
        const char* t = v->value.string ? v->value.string : "";
        if (add_owned(s, xpath_synth_text(t, std::strlen(t)))) return s;
        break;
    }
    default:
        return s;
    }
    xpath_nodeset_free(s);
    return nullptr;
}

quorvel_xpath_node_set* xpath_value_of_item_text(const char* text) {
    // Null text is read as the empty string, which gives one carrier with empty text.
    if (!text) text = "";
    return value_of_text(text, std::strlen(text), 0);
}

// ---- Builder ---------------------------------------------------------------------------------------------

void map_entries_push(quorvel_xpath_map_builder* b, const char* key, size_t key_length, const char* value,
                      size_t value_length) {
    // When growth fails, the whole builder is emptied. When an entry's copy fails, that one entry
    // is dropped. Callers tell either case by an unchanged count.
    if (!b) return;
    if (b->count == b->capacity) {
        // Growth starts at 8 slots and then doubles the count.
        size_t capacity = b->capacity ? b->count * 2 : 8;
        char** keys = static_cast<char**>(quorvel_plain_realloc(b->keys, capacity * sizeof(char*)));
        // The new keys block is stored at once, so if values then fails, map_entries_free still
        // frees the right block.
        if (keys) b->keys = keys;
        char** values = keys ? static_cast<char**>(quorvel_plain_realloc(b->values, capacity * sizeof(char*))) : nullptr;
        if (values) b->values = values;
        if (!keys || !values) {
            map_entries_free(b);
            return;
        }
        b->capacity = capacity;
    }
    char* k = static_cast<char*>(quorvel_plain_malloc(key_length + 1));
    char* v = static_cast<char*>(quorvel_plain_malloc(value_length + 1));
    if (!k || !v) {
        std::free(k);
        std::free(v);
        return;
    }
    if (key_length) std::memcpy(k, key, key_length);
    if (value_length) std::memcpy(v, value, value_length);
    // Bytes are copied by length, so keys and values may hold any byte; the NUL only terminates
    // them.
    k[key_length] = v[value_length] = '\0';
    b->keys[b->count] = k;
    b->values[b->count] = v;
    b->count++;
}

void xpath_map_builder_add(quorvel_xpath_map_builder* b, const char* key, const char* value) {
    // A null key is ignored, and a null value is stored as the empty string.
    if (!b || !key) return;
    map_entries_push(b, key, std::strlen(key), value ? value : "", value ? std::strlen(value) : 0);
}

// Leaves the builder empty, and ready for reuse.
void map_entries_free(quorvel_xpath_map_builder* b) {
    if (!b) return;
    for (size_t i = 0; i < b->count; i++) {
        std::free(b->keys[i]);
        std::free(b->values[i]);
    }
    std::free(b->keys);
    std::free(b->values);
    b->keys = b->values = nullptr;
    b->count = b->capacity = 0;
}

void map_entries_decode(quorvel_xpath_map_builder* b, const char* text) {
    // Parses what follows the head. A key runs from an entry mark to the next value mark, and a
    // value runs to the next entry mark or the end; both are unescaped. Escaped nested texts hold
    // no raw marks, so they cannot cut an entry short.
    if (!b || !text) return;
    const char* p = text;
    while (*p == kEntryMark) {
        const char* key = p + 1;
        const char* mark = std::strchr(key, kValueMark);
        // An entry without a value mark ends the parse; entries already pushed stay.
        if (!mark) return;
        const char* value = mark + 1;
        const char* end = std::strchr(value, kEntryMark);
        if (!end) end = value + std::strlen(value);
        size_t key_length = 0, value_length = 0;
        char* k = unescape(key, static_cast<size_t>(mark - key), &key_length);
        char* v = k ? unescape(value, static_cast<size_t>(end - value), &value_length) : nullptr;
        size_t before = b->count;
        if (v) map_entries_push(b, k, key_length, v, value_length);
        std::free(k);
        std::free(v);
        // An unchanged count means that unescape or the push ran out of memory, so the parse stops
        // there.
        if (b->count == before) return;
        p = end;
    }
}

quorvel_xpath_result* xpath_map_value(const quorvel_xpath_map_builder* b) {
    // A view without capacity: b is only read and never changed or freed.
    quorvel_xpath_map_builder copy{};
    if (b) {
        copy.keys = b->keys;
        copy.values = b->values;
        copy.count = b->count;
    }
    // Written as text and read back: one place decides what a value text
    // stands for, and of equal keys the first stays.
    text_out out;
    out.put(kMapHead, kMapHeadLength);
    for (size_t i = 0; i < copy.count; i++) {
        out.put(kEntryMark);
        out.put_escaped(copy.keys[i], std::strlen(copy.keys[i]));
        out.put(kValueMark);
        out.put_escaped(copy.values[i], std::strlen(copy.values[i]));
    }
    size_t length = out.length;
    char* text = out.take();
    if (!text) return nullptr;
    // Value texts that are map texts become nested maps, and of equal keys the first stays.
    quorvel_xpath_map_value* m = decode_map(text, length, 0);
    std::free(text);
    return m ? xpath_map_result(m) : nullptr;
}

quorvel_xpath_result* xpath_map_builder_finish(quorvel_xpath_map_builder* b) {
    // Frees the builder record itself, so b must come from the plain allocator, and it is invalid
    // after this call.
    if (!b) return nullptr;
    quorvel_xpath_result* r = xpath_map_value(b);
    map_entries_free(b);
    std::free(b);
    return r;
}

// Looks in the map or array of the first item only, and compares key texts exactly. It returns the
// value's text form, where an empty value becomes "\x03" "E". Null means no such entry, no map, or
// no memory.
char* xpath_map_lookup_result(const quorvel_xpath_result* r, const char* key) {
    if (!r || !key || r->kind != XPATH_NODESET || !r->value.nodeset || !r->value.nodeset->count) return nullptr;
    quorvel_xpath_map_value* m = xpath_map_of_item(r->value.nodeset->items[0]);
    if (!m) return nullptr;
    const quorvel_xpath_map_entry* e = map_find(m, key, std::strlen(key));
    char* out = nullptr;
    if (e) {
        text_out t;
        put_value_text(t, e->value);
        out = t.take();
    }
    xpath_map_value_release(m);
    return out;
}

// A text is an array when its keys are exactly "1" to "n" in order. On success the caller owns
// both the values array and each string in it; on failure both outputs are cleared.
int xpath_array_members_of(const char* text, char*** members, size_t* count) {
    if (members) *members = nullptr;
    if (count) *count = 0;
    if (!text || !members || !count || !starts_map_text(text, std::strlen(text))) return 0;
    quorvel_xpath_map_builder b{};
    map_entries_decode(&b, text + kMapHeadLength);
    for (size_t i = 0; i < b.count; i++) {
        char expected[24];
        std::snprintf(expected, sizeof expected, "%zu", i + 1);
        // Example: keys "1" then "3" fail at the second entry.
        if (std::strcmp(b.keys[i], expected) != 0) {
            map_entries_free(&b);
            return 0;
        }
    }
    // A text that stops early (a malformed entry) is no array.
    size_t entries = 0;
    // Counts raw entry marks; escaping means marks inside nested texts are not counted.
    for (const char* p = text + kMapHeadLength; *p; p++)
        if (*p == kEntryMark) entries++;
    if (entries != b.count) {
        map_entries_free(&b);
        return 0;
    }
    // Only the keys are freed; the values array and its strings pass to the caller.
    for (size_t i = 0; i < b.count; i++) std::free(b.keys[i]);
    std::free(b.keys);
    *members = b.values;
    *count = b.count;
    return 1;
}

char* fn_item_arg_string(const quorvel_xpath_result* r) {
    // unescape serves as a copying allocator here, since these texts hold no escape byte.
    if (!r) return unescape("\x03" "E", 2, nullptr);
    switch (r->kind) {
    case XPATH_BOOLEAN:
        return unescape(r->value.boolean ? "\x03" "Bt" : "\x03" "Bf", 3, nullptr);
    case XPATH_NODESET: {
        text_out t;
        put_value_text(t, r->value.nodeset);
        return t.take();
    }
    default:
        return xpath_to_string(r);
    }
}

// ---- Operators -----------------------------------------------------------------------------------------

namespace {

// The key text of an item text, and the item text itself for a key that
// is no string (taken over: freed when not handed out).
char* typed_key(quorvel_xpath_context* c, char* text, char** item) {
    // Null text means an earlier allocation failed.
    if (!text) {
        fail_oom(c);
        return nullptr;
    }
    char* key = xpath_map_key_of_item_text(text, std::strlen(text), nullptr);
    if (!key) fail_oom(c);
    // The item text is handed out only for tagged text, which is no plain string; otherwise it is
    // freed here.
    if (item && key && text[0] == kXpathTagMark) *item = text;
    else std::free(text);
    return key;
}

char* key_of_item(quorvel_xpath_context* c, const quorvel_node* only, char** item);

// The key of a map entry: the key text of one atomic value (see
// quorvel_xpath_map_entry), its item text when it is no string, and the
// label of a type its text does not tell (when label is given).
char* key_text(quorvel_xpath_context* c, const quorvel_xpath_result* r, char** item, uint8_t* label = nullptr) {
    // For a non-node-set the label comes from its type name. For a node set it is the type_label
    // of the last carrier item.
    if (item) *item = nullptr;
    if (label) {
        *label = r->kind != XPATH_NODESET && r->type_name ? xpath_type_label(r->type_name) : 0;
        if (r->kind == XPATH_NODESET && r->value.nodeset)
            for (size_t i = 0; i < r->value.nodeset->count; i++)
                if (is_item(r->value.nodeset->items[i]))
                    if (const quorvel_xpath_carrier* k = as_carrier(r->value.nodeset->items[i])) *label = k->type_label;
    }
    if (r->kind == XPATH_NUMBER) {
        size_t length = 0;
        char* key = number_key(r, item, &length);
        if (!key) fail_oom(c);
        return key;
    }
    if (r->kind == XPATH_BOOLEAN) return typed_key(c, unescape(r->value.boolean ? "\x03" "Bt" : "\x03" "Bf", 3, nullptr), item);
    // The typed string is converted to an item, its text is copied, and the temporary node is
    // disposed.
    if (r->kind == XPATH_STRING && r->type_name && std::strcmp(r->type_name, "xs:string")) {
        // A typed value (a date, a QName...) is keyed by its item.
        quorvel_node* n = xpath_value_to_item(r, 0);
        const quorvel_xpath_carrier* k = n ? as_carrier(n) : nullptr;
        char* text = k ? static_cast<char*>(quorvel_plain_malloc(k->length + 1)) : nullptr;
        if (text) {
            std::memcpy(text, k->text, k->length);
            text[k->length] = '\0';
        }
        if (n) xpath_nodeset_dispose_node(n);
        return typed_key(c, text, item);
    }
    // Other kinds, such as a plain xs:string, are keyed by their string form and get no item text.
    if (r->kind != XPATH_NODESET) {
        char* t = xpath_to_string(r);
        if (!t) fail_oom(c);
        return t;
    }
    const nodeset* s = r->value.nodeset;
    const quorvel_node* only = nullptr;
    size_t count = 0;
    for (size_t i = 0; s && i < s->count; i++)
        if (is_item(s->items[i])) {
            only = s->items[i];
            count++;
        }
    // An empty sequence, or one with several items, raises XPTY0004.
    if (count != 1) {
        xpath_context_fail_code(c, "XPTY0004", "A map key must be a single atomic value, got %zu items", count);
        return nullptr;
    }
    return key_of_item(c, only, item);
}

// The key text (and item text) of one item.
char* key_of_item(quorvel_xpath_context* c, const quorvel_node* only, char** item) {
    if (item) *item = nullptr;
    // Functions, maps and arrays are rejected before any text is read.
    if (xpath_item_is_function(only)) {
        xpath_context_fail_code(c, "FOTY0013", "A map, array or function cannot be a map key");
        return nullptr;
    }
    const quorvel_xpath_carrier* k = as_carrier(only);
    // A tagged carrier text, except an attribute tag, is keyed by its own item text.
    if (k && k->ref_kind == XPATH_REF_NONE && k->length >= 2 && k->text[0] == kXpathTagMark &&
        k->text[1] != kXpathTagAttribute) {
        char* copy = static_cast<char*>(quorvel_plain_malloc(k->length + 1));
        if (copy) {
            std::memcpy(copy, k->text, k->length);
            copy[k->length] = '\0';
        }
        return typed_key(c, copy, item);
    }
    // A node (or a string) is keyed by its string value.
    char* t = get_node_text(only);
    if (!t) fail_oom(c);
    // Only real nodes, with no carrier, get a 'U' item text; an untagged carrier is a plain string
    // and gets none.
    if (t && item && !k) {
        // An atomized node is an untyped value.
        size_t n = std::strlen(t);
        *item = static_cast<char*>(quorvel_plain_malloc(n + 3));
        if (!*item) {
            std::free(t);
            fail_oom(c);
            return nullptr;
        }
        (*item)[0] = kXpathTagMark;
        (*item)[1] = 'U';
        std::memcpy(*item + 2, t, n + 1);
    }
    return t;
}

quorvel_xpath_result* evaluate_map(quorvel_xpath_context* c, const ast* e) {
    // Children alternate key and value; an odd child left over at the end is ignored.
    size_t pairs = e->count / 2;
    quorvel_xpath_map_value* m = map_new(pairs, false);
    if (!m) return fail_oom(c);
    for (size_t i = 0; i < pairs; i++) {
        quorvel_xpath_result* k = evaluate_expr(c, e->children[2 * i]);
        if (!k) {
            map_free(m);
            return nullptr;
        }
        char* item = nullptr;
        uint8_t label = 0;
        // The label is stored with the entry, together with the item text that key_text hands out.
        char* key = key_text(c, k, &item, &label);
        xpath_result_free(k);
        if (!key) {
            map_free(m);
            return nullptr;
        }
        quorvel_xpath_result* v = evaluate_expr(c, e->children[2 * i + 1]);
        nodeset* items = v ? xpath_value_items(v) : nullptr;
        if (v && !items) fail_oom(c);
        xpath_result_free(v);
        if (!items) {
            std::free(key);
            std::free(item);
            map_free(m);
            return nullptr;
        }
        // Entries are filled in order and count tracks them, so map_free on failure frees only
        // what was filled.
        m->entries[m->count++] = {key, std::strlen(key), items, item, label};
    }
    // Duplicates are found after sorting. Example: integer 1 and double 1.0 both have the key text
    // "\x03#1", so this raises XQDY0137.
    if (!map_sort(m)) {
        map_free(m);
        xpath_context_fail_code(c, "XQDY0137", "Duplicate key in map constructor");
        return nullptr;
    }
    quorvel_xpath_result* r = xpath_map_result(m);
    return r ? r : fail_oom(c);
}

quorvel_xpath_result* evaluate_array(quorvel_xpath_context* c, const ast* e, bool curly) {
    quorvel_xpath_result** values = nullptr;
    size_t members = 0;
    // A square array makes each child one member holding its whole sequence. A curly array makes
    // every item of every child its own member, so all children are evaluated first to size the
    // map.
    if (curly) {
        // Every item of every expression is one member.
        values = static_cast<quorvel_xpath_result**>(quorvel_plain_calloc(e->count ? e->count : 1, sizeof(void*)));
        if (!values) return fail_oom(c);
        for (size_t i = 0; i < e->count; i++) {
            values[i] = evaluate_expr(c, e->children[i]);
            if (!values[i]) {
                for (size_t j = 0; j < i; j++) xpath_result_free(values[j]);
                std::free(values);
                return nullptr;
            }
            // A result that is no node set counts as one member, and a node set counts as its
            // number of items.
            if (values[i]->kind != XPATH_NODESET) members++;
            else if (const nodeset* s = values[i]->value.nodeset)
                for (size_t k = 0; k < s->count; k++) members += is_item(s->items[k]) ? 1 : 0;
        }
    } else {
        members = e->count;
    }
    quorvel_xpath_map_value* m = map_new(members, true);
    bool ok = m != nullptr;
    if (!ok) fail_oom(c);
    for (size_t i = 0; ok && i < e->count; i++) {
        if (!curly) {
            quorvel_xpath_result* v = evaluate_expr(c, e->children[i]);
            nodeset* items = v ? xpath_value_items(v) : nullptr;
            if (v && !items) fail_oom(c);
            xpath_result_free(v);
            if (!items) ok = false;
            else m->entries[m->count++] = {nullptr, 0, items, nullptr, 0};
            continue;
        }
        nodeset* all = xpath_value_items(values[i]);
        if (!all) {
            fail_oom(c);
            ok = false;
            break;
        }
        for (size_t k = 0; ok && k < all->count; k++) {
            nodeset* one = owning_sequence();
            // Each member gets its own owning sequence; add_copy duplicates synthetic items
            // because `all` disposes of its own.
            if (!one || !add_copy(one, all->items[k])) {
                xpath_nodeset_free(one);
                fail_oom(c);
                ok = false;
                break;
            }
            m->entries[m->count++] = {nullptr, 0, one, nullptr, 0};
        }
        xpath_nodeset_free(all);
    }
    // The results are freed only after their members have been copied.
    if (values) {
        for (size_t i = 0; i < e->count; i++) xpath_result_free(values[i]);
        std::free(values);
    }
    if (!ok) {
        if (m) map_free(m);
        return nullptr;
    }
    quorvel_xpath_result* r = xpath_map_result(m);
    return r ? r : fail_oom(c);
}

// Adds the value of one entry of m, looked up by key text, to out; false
// with the error set when an array has no such position.
bool lookup_key(quorvel_xpath_context* c, const quorvel_xpath_map_value* m, const char* key, size_t key_length,
                nodeset* out) {
    // A map with no such key adds nothing and succeeds. An array with no such position is an
    // error.
    const quorvel_xpath_map_entry* found = map_find(m, key, key_length);
    if (m->is_array && !found) {
        // Strips the integer prefix and any minus sign. Example: with 2 members, key 5 or -3 gives
        // FOAY0001, and "x" gives XPTY0004.
        if (key_length > 2 && key[0] == kXpathTagMark && key[1] == '#') {
            // An integer position: out of bounds whatever its sign.
            key += 2;
            key_length -= 2;
            if (key[0] == '-') {
                key++;
                key_length--;
            }
        }
        bool digits = key_length > 0;
        for (size_t k = 0; k < key_length; k++) digits = digits && key[k] >= '0' && key[k] <= '9';
        if (digits)
            xpath_context_fail_code(c, "FOAY0001", "Array index %.*s out of bounds (1 to %zu)",
                                    static_cast<int>(key_length), key, m->count);
        else
            xpath_context_fail_code(c, "XPTY0004", "An array is looked up by integer position, not '%.*s'",
                                    static_cast<int>(key_length), key);
        return false;
    }
    if (found)
        for (size_t k = 0; k < found->value->count; k++)
            if (is_item(found->value->items[k]) && !add_copy(out, found->value->items[k])) {
                fail_oom(c);
                return false;
            }
    return true;
}

// Adds every entry's value: an array's members in order, a map's values.
bool lookup_all(quorvel_xpath_context* c, const quorvel_xpath_map_value* m, nodeset* out) {
    // Arrays yield their members in order; maps yield values in key order, since their entries are
    // sorted.
    for (size_t i = 0; i < m->count; i++) {
        const nodeset* v = m->entries[i].value;
        for (size_t k = 0; v && k < v->count; k++)
            if (is_item(v->items[k]) && !add_copy(out, v->items[k])) {
                fail_oom(c);
                return false;
            }
    }
    return true;
}

quorvel_xpath_result* evaluate_lookup(quorvel_xpath_context* c, const ast* e) {
    if (e->count < 1) {
        xpath_context_fail(c, "Malformed lookup");
        return nullptr;
    }
    // children[0] is the base. An optional children[1] gives the keys, e->text gives a literal
    // key, and with neither the lookup is a wildcard.
    quorvel_xpath_result* base = evaluate_expr(c, e->children[0]);
    if (!base) return nullptr;
    // "?(keys)": every atomic key in turn, as its text.
    quorvel_xpath_result* key_value = nullptr;
    nodeset* keys = nullptr;
    if (e->count > 1) {
        key_value = evaluate_expr(c, e->children[1]);
        keys = key_value ? xpath_value_items(key_value) : nullptr;
        if (!keys) {
            if (key_value) fail_oom(c);
            xpath_result_free(key_value);
            xpath_result_free(base);
            return nullptr;
        }
    }
    bool wildcard = !e->text && e->count == 1;
    const char* key = e->text ? e->text : "";
    size_t key_length = std::strlen(key);
    // "?name" looks up a string, "?5" an integer.
    char integer_key[48];
    // A literal that starts with a digit becomes an integer key text. Example: "?05" gives the
    // same key as integer 5.
    if (key[0] >= '0' && key[0] <= '9' && key_length < 40) {
        text_out t;
        t.put("\x03#", 2);
        put_decimal_key(t, key);
        if (!t.failed) {
            // The text is NUL-terminated and short enough for integer_key, so it is copied with
            // its terminator.
            std::memcpy(integer_key, t.data, t.length + 1);
            key = integer_key;
            key_length = t.length;
        }
        std::free(t.take());
    }
    nodeset* out = owning_sequence();
    bool ok = out != nullptr;
    if (!ok) fail_oom(c);
    // A base that is no node set fails; an empty node set yields an empty result.
    const nodeset* s = base->kind == XPATH_NODESET ? base->value.nodeset : nullptr;
    if (ok && base->kind != XPATH_NODESET) {
        xpath_context_fail_code(c, "XPTY0004", "The lookup operator needs a map or an array");
        ok = false;
    }
    for (size_t i = 0; ok && s && i < s->count; i++) {
        // Every base item must be a map or an array. The reference taken here is released at the
        // end of each turn.
        quorvel_xpath_map_value* m = is_item(s->items[i]) ? xpath_map_of_item(s->items[i]) : nullptr;
        if (!m) {
            xpath_context_fail_code(c, "XPTY0004", "The lookup operator needs a map or an array");
            ok = false;
            break;
        }
        if (wildcard) {
            ok = lookup_all(c, m, out);
        } else if (keys) {
            for (size_t k = 0; ok && k < keys->count; k++) {
                // An array position is an xs:integer: a decimal, float or
                // double is not one, even when whole.
                const quorvel_node* key_item = keys->items[k];
                if (m->is_array && is_item(key_item) && key_item->kind == kXpathCarrierNode) {
                    const char* t = reinterpret_cast<const quorvel_xpath_carrier*>(key_item)->text;
                    if (t && t[0] == kXpathTagMark &&
                        (t[1] == kXpathTagDecimal || t[1] == kXpathTagDouble || t[1] == kXpathTagFloat)) {
                        xpath_context_fail_code(c, "XPTY0004", "XPTY0004: An array is looked up by an xs:integer position");
                        ok = false;
                        break;
                    }
                }
                // Only the key text is needed, so no item text is asked for.
                char* text = key_of_item(c, keys->items[k], nullptr);
                if (!text) {
                    ok = false;
                    break;
                }
                ok = lookup_key(c, m, text, std::strlen(text), out);
                std::free(text);
            }
        } else {
            ok = lookup_key(c, m, key, key_length, out);
        }
        xpath_map_value_release(m);
    }
    // The base, keys and key result are freed on both the success and the failure path.
    xpath_result_free(base);
    xpath_nodeset_free(keys);
    xpath_result_free(key_value);
    if (!ok) {
        xpath_nodeset_free(out);
        return nullptr;
    }
    quorvel_xpath_result* r = xpath_result_new(XPATH_NODESET);
    if (!r) {
        xpath_nodeset_free(out);
        return fail_oom(c);
    }
    r->value.nodeset = out;
    return r;
}

}  // namespace

char* xpath_map_key_text(quorvel_xpath_context* c, const quorvel_xpath_result* key, char** item, uint8_t* label) {
    return key_text(c, key, item, label);
}

const quorvel_xpath_map_entry* xpath_map_find(const quorvel_xpath_map_value* m, const char* key, size_t length) {
    // A null map or key finds nothing.
    return m && key ? map_find(m, key, length) : nullptr;
}

quorvel_node* xpath_map_carrier(quorvel_xpath_map_value* m) { return m ? map_carrier(m) : nullptr; }

quorvel_xpath_result* xpath_evaluate_map_operator(quorvel_xpath_context* c, const quorvel_xpath_ast_node* e) {
    // Dispatches on e->number; any other value is treated as a lookup.
    switch (static_cast<int32_t>(e->number)) {
    case OP_MAP: return evaluate_map(c, e);
    case OP_ARRAY: return evaluate_array(c, e, false);
    case OP_CURLY_ARRAY: return evaluate_array(c, e, true);
    default: return evaluate_lookup(c, e);
    }
}
