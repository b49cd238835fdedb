// The EXSLT string, set and math functions (str:*, set:*, math:*), their
// registration, and the switch that makes them available on a document's
// plain XPath evaluations. Every function evaluates its own arguments;
// unusable arguments give empty strings, empty node sets or NaN. Node-set
// results own what they hold: items an argument's result owned (attribute
// records, atomic carriers) are copied, and documents the argument kept
// alive move to the result.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dom/dom.h"
#include "xpath/xpath.h"
#include "xpath_functions/functions.h"

namespace {

// The longest string str:padding makes, in characters.
constexpr size_t kExsltPaddingMax = 1000000;

quorvel_xpath_result* oom(quorvel_xpath_context* c) {
    xpath_context_fail_memory(c);
    return nullptr;
}

// The XPath string value of an argument ("" when it is missing); NULL when
// its evaluation failed (the evaluator's message stands) or memory ran out.
// An argument that fails is the call's failure, as for every built-in.
char* arg_text(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count, size_t index) {
    if (index < count && args[index]) {
        quorvel_xpath_result* r = evaluate_expr(c, args[index]);
        if (!r) return nullptr;
        char* s = xpath_to_string(r);
        xpath_result_free(r);
        return s;
    }
    return xpath_plain_strdup("");
}

// The number of an argument, NaN when it is missing; false when its
// evaluation failed.
bool arg_number(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count, size_t index, double* out) {
    *out = NAN;
    if (index >= count || !args[index]) return true;
    quorvel_xpath_result* r = evaluate_expr(c, args[index]);
    if (!r) return false;
    *out = xpath_to_number(r);
    xpath_result_free(r);
    return true;
}

// The argument's result when it is a node set, else NULL (freed); *failed
// when its evaluation failed.
quorvel_xpath_result* arg_nodeset(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count,
                                  size_t index, bool* failed) {
    if (index >= count || !args[index]) return nullptr;
    quorvel_xpath_result* r = evaluate_expr(c, args[index]);
    if (!r) {
        *failed = true;
        return nullptr;
    }
    if (r->kind != XPATH_NODESET) {
        xpath_result_free(r);
        return nullptr;
    }
    return r;
}

const quorvel_xpath_node_set* items_of(const quorvel_xpath_result* r) {
    return r && r->kind == XPATH_NODESET ? r->value.nodeset : nullptr;
}

bool is_item(const quorvel_node* n) { return reinterpret_cast<uintptr_t>(n) > kXpathLowestItem; }

// Node identity: the same record, or the same attribute of the same element
// (attribute records are made per evaluation).
bool same_node(const quorvel_node* a, const quorvel_node* b) {
    if (a == b) return true;
    if (a->kind != kXpathAttributeNode || b->kind != kXpathAttributeNode) return false;
    auto* x = reinterpret_cast<const quorvel_xpath_attribute_node*>(a);
    auto* y = reinterpret_cast<const quorvel_xpath_attribute_node*>(b);
    return x->owner == y->owner && x->name && y->name && !std::strcmp(x->name, y->name) &&
           !std::strcmp(x->namespace_uri ? x->namespace_uri : "", y->namespace_uri ? y->namespace_uri : "");
}

// Nodes by identity (an attribute item by its owner and name, as
// same_node compares them): membership in constant time, so the set
// functions stay linear in their arguments. Its room is fixed when made.
struct node_index {
    const quorvel_node** slots = nullptr;
    size_t mask = 0;

    explicit node_index(size_t most) {
        size_t capacity = 16;
        while (capacity < most * 2) capacity <<= 1;
        slots = static_cast<const quorvel_node**>(quorvel_plain_calloc(capacity, sizeof *slots));
        mask = capacity - 1;
    }
    ~node_index() { std::free(slots); }
    node_index(const node_index&) = delete;
    node_index& operator=(const node_index&) = delete;

    bool ok() const { return slots != nullptr; }

    static uint64_t hash(const quorvel_node* n) {
        uint64_t h = reinterpret_cast<uintptr_t>(n);
        if (n->kind == kXpathAttributeNode) {
            auto* a = reinterpret_cast<const quorvel_xpath_attribute_node*>(n);
            h = reinterpret_cast<uintptr_t>(a->owner);
            for (const char* p = a->name ? a->name : ""; *p; p++)
                h = (h ^ static_cast<unsigned char>(*p)) * 0x100000001b3ull;
        }
        h ^= h >> 31;
        h *= 0xbf58476d1ce4e5b9ull;
        return h ^ (h >> 29);
    }
    // The slot holding n, or the empty one where it would go.
    size_t find(const quorvel_node* n) const {
        size_t i = hash(n) & mask;
        while (slots[i] && !same_node(slots[i], n)) i = (i + 1) & mask;
        return i;
    }
    bool contains(const quorvel_node* n) const { return slots[find(n)] != nullptr; }
    // Adds n; false when it was there already.
    bool add(const quorvel_node* n) {
        size_t i = find(n);
        if (slots[i]) return false;
        slots[i] = n;
        return true;
    }
};

// Distinct strings, taken over as they are added: membership in constant
// time. Its room is fixed when made.
struct text_index {
    char** slots = nullptr;
    size_t mask = 0;

    explicit text_index(size_t most) {
        size_t capacity = 16;
        while (capacity < most * 2) capacity <<= 1;
        slots = static_cast<char**>(quorvel_plain_calloc(capacity, sizeof *slots));
        mask = capacity - 1;
    }
    ~text_index() {
        for (size_t i = 0; slots && i <= mask; i++) std::free(slots[i]);
        std::free(slots);
    }
    text_index(const text_index&) = delete;
    text_index& operator=(const text_index&) = delete;

    bool ok() const { return slots != nullptr; }

    // Adds text (taken over): 1 when new, 0 when there already (freed).
    int add(char* text) {
        uint64_t h = 1469598103934665603ull;
        for (const char* p = text; *p; p++) h = (h ^ static_cast<unsigned char>(*p)) * 0x100000001b3ull;
        size_t i = static_cast<size_t>(h ^ (h >> 29)) & mask;
        while (slots[i]) {
            if (!std::strcmp(slots[i], text)) {
                std::free(text);
                return 0;
            }
            i = (i + 1) & mask;
        }
        slots[i] = text;
        return 1;
    }
};

// A node-set result that owns its items; the documents of the argument
// results move to it. Takes over set.
quorvel_xpath_result* owning_result(quorvel_xpath_context* c, quorvel_xpath_node_set* set, quorvel_xpath_result* a,
                                    quorvel_xpath_result* b) {
    if (!set) return oom(c);
    set->is_sequence = 0;
    quorvel_xpath_result* r = xpath_result_new(XPATH_NODESET);
    if (!r) {
        xpath_nodeset_free(set);
        return oom(c);
    }
    r->value.nodeset = set;
    xpath_result_take_documents(r, a);
    xpath_result_take_documents(r, b);
    return r;
}

// A string result taking over text (NULL: out of memory).
quorvel_xpath_result* text_result(quorvel_xpath_context* c, char* text) {
    if (!text) return oom(c);
    return fn_string_result_take(c, text);
}

// The tokens str:tokenize and str:split make: one "token" element per
// token, holding it as its text, each the next sibling of the one before at
// the top of a new document the evaluation keeps (made with the first
// token), so a path can step from one token to its neighbours.
struct token_list {
    quorvel_document* doc = nullptr;
    quorvel_xpath_node_set* set = fn_owning_set(0);
    bool ok = set != nullptr;

    token_list() = default;
    token_list(const token_list&) = delete;
    token_list& operator=(const token_list&) = delete;
    ~token_list() {
        xpath_nodeset_free(set);
        quorvel_document_free(doc);
    }

    // Adds the token of bytes [p, p + n), n > 0.
    void add(const char* p, size_t n) {
        if (!ok) return;
        if (!doc && !(doc = quorvel_document_create())) {
            ok = false;
            return;
        }
        char small[128];
        char* text = n < sizeof small ? small : static_cast<char*>(quorvel_plain_malloc(n + 1));
        if (!text) {
            ok = false;
            return;
        }
        std::memcpy(text, p, n);
        text[n] = '\0';
        quorvel_element* token = quorvel_element_create(doc, "token");
        quorvel_node* t = token ? quorvel_text_node_create(doc, text) : nullptr;
        if (text != small) std::free(text);
        ok = t && quorvel_element_append_child(token, t) == QUORVEL_OK &&
             tree_append_top(doc, reinterpret_cast<quorvel_node*>(token)) &&
             xpath_nodeset_add_fast(set, reinterpret_cast<quorvel_node*>(token));
    }

    // The node set of the tokens, in document order; the document goes to
    // the evaluation's keeping. NULL when memory ran out (the context says
    // so).
    quorvel_xpath_result* finish(quorvel_xpath_context* c) {
        if (!ok) return oom(c);
        quorvel_document* made = doc;
        doc = nullptr;
        if (made && !fn_keep_document(c, made)) return oom(c);
        quorvel_xpath_node_set* tokens = set;
        set = nullptr;
        return owning_result(c, tokens, nullptr, nullptr);
    }
};

size_t utf8_length(const char* s) {
    unsigned char c = static_cast<unsigned char>(*s);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    for (size_t i = 1; i < n; i++)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return i;
    return n;
}

}  // namespace

quorvel_xpath_result* exslt_str_replace(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    char* s = arg_text(c, args, count, 0);
    char* search = arg_text(c, args, count, 1);
    char* with = arg_text(c, args, count, 2);
    if (!s || !search || !with) {
        std::free(s);
        std::free(search);
        std::free(with);
        return oom(c);
    }
    size_t sl = std::strlen(s), fl = std::strlen(search), wl = std::strlen(with);
    if (!sl || !fl) {
        std::free(search);
        std::free(with);
        return text_result(c, s);
    }
    // One count of non-overlapping matches sizes the buffer, and the
    // replacement pass below finds exactly the same matches.
    size_t matches = 0;
    for (const char* p = std::strstr(s, search); p; p = std::strstr(p + fl, search)) matches++;
    size_t size = sl + 1;
    if (wl > fl) {
        size_t extra = wl - fl;
        if (matches > (SIZE_MAX - size) / extra) {
            std::free(s);
            std::free(search);
            std::free(with);
            return oom(c);
        }
        size += extra * matches;
    }
    char* out = static_cast<char*>(quorvel_plain_malloc(size));
    if (out) {
        char* o = out;
        const char* p = s;
        for (const char* m = std::strstr(p, search); m; m = std::strstr(p, search)) {
            std::memcpy(o, p, static_cast<size_t>(m - p));
            o += m - p;
            std::memcpy(o, with, wl);
            o += wl;
            p = m + fl;
        }
        size_t rest = std::strlen(p);
        std::memcpy(o, p, rest + 1);
    }
    std::free(s);
    std::free(search);
    std::free(with);
    return text_result(c, out);
}

namespace {

// Whether the character at p (n bytes) is one of the characters of set.
bool one_of(const char* set, const char* p, size_t n) {
    for (const char* q = set; *q;) {
        size_t k = utf8_length(q);
        if (k == n && !std::memcmp(q, p, n)) return true;
        q += k;
    }
    return false;
}

}  // namespace

quorvel_xpath_result* exslt_str_tokenize(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    char* s = arg_text(c, args, count, 0);
    // Without a second argument the delimiters are the blanks.
    char* delimiters = count >= 2 ? arg_text(c, args, count, 1) : xpath_plain_strdup(" \t\r\n");
    token_list tokens;
    bool ok = s && delimiters;
    if (ok && s[0]) {
        if (!delimiters[0]) {
            // No delimiters: one item per character, as str:split does for
            // an empty pattern (a character is whole, not split in bytes).
            for (const char* p = s; *p && tokens.ok;) {
                size_t n = utf8_length(p);
                tokens.add(p, n);
                p += n;
            }
        } else {
            // Delimiters are whole characters; no token is empty.
            const char* start = s;
            for (const char* p = s; *p && tokens.ok;) {
                size_t n = utf8_length(p);
                if (one_of(delimiters, p, n)) {
                    if (p > start) tokens.add(start, static_cast<size_t>(p - start));
                    start = p + n;
                }
                p += n;
            }
            if (ok && *start) tokens.add(start, std::strlen(start));
        }
    }
    std::free(s);
    std::free(delimiters);
    if (!ok) return oom(c);
    return tokens.finish(c);
}

quorvel_xpath_result* exslt_str_split(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    char* s = arg_text(c, args, count, 0);
    // Without a second argument the pattern is one space.
    char* pattern = count >= 2 ? arg_text(c, args, count, 1) : xpath_plain_strdup(" ");
    token_list tokens;
    bool ok = s && pattern;
    if (ok && pattern[0]) {
        size_t pl = std::strlen(pattern);
        const char* cut = s;
        // No token is empty (two patterns in a row, or one at either end).
        for (const char* p = s; *p && tokens.ok;) {
            if (!std::strncmp(p, pattern, pl)) {
                if (p > cut) tokens.add(cut, static_cast<size_t>(p - cut));
                p += pl;
                cut = p;
            } else {
                p++;
            }
        }
        if (ok && *cut) tokens.add(cut, std::strlen(cut));
    } else if (ok && s[0]) {
        // An empty pattern cuts the string into its characters.
        for (const char* p = s; *p && tokens.ok;) {
            size_t n = utf8_length(p);
            tokens.add(p, n);
            p += n;
        }
    }
    std::free(s);
    std::free(pattern);
    if (!ok) return oom(c);
    return tokens.finish(c);
}

quorvel_xpath_result* exslt_str_concat(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    bool failed = false;
    quorvel_xpath_result* r = arg_nodeset(c, args, count, 0, &failed);
    if (failed) return nullptr;
    fn_text out;
    const quorvel_xpath_node_set* set = items_of(r);
    for (size_t i = 0; set && i < set->count && !out.failed; i++) {
        if (!is_item(set->items[i])) continue;
        char* text = get_node_text(set->items[i]);
        if (!text) {
            out.failed = true;
            break;
        }
        out.append(text);
        std::free(text);
    }
    if (r) xpath_result_free(r);
    return text_result(c, out.take());
}

quorvel_xpath_result* exslt_str_padding(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    double d = 0;
    if (count >= 1 && !arg_number(c, args, count, 0, &d)) return nullptr;
    size_t length = 0;
    if (d == d && d > 0) {
        if (d > static_cast<double>(kExsltPaddingMax)) {
            xpath_context_fail(c, "str:padding: a length of more than %zu characters is refused",
                               static_cast<size_t>(kExsltPaddingMax));
            return nullptr;
        }
        length = static_cast<size_t>(d);
    }
    char* chars = nullptr;
    if (count >= 2) {
        chars = arg_text(c, args, count, 1);
        if (!chars) return oom(c);
    }
    // The padding string is repeated whole, character by character, and cut
    // after length characters; an empty one pads with spaces.
    const char* fill = chars && chars[0] ? chars : " ";
    size_t fill_bytes = std::strlen(fill);
    char* out = static_cast<char*>(quorvel_plain_malloc(length * (fill_bytes < 4 ? fill_bytes : 4) + 1));
    if (!out) {
        std::free(chars);
        return oom(c);
    }
    size_t used = 0;
    const char* p = fill;
    for (size_t i = 0; i < length; i++) {
        if (!*p) p = fill;
        size_t n = utf8_length(p);
        std::memcpy(out + used, p, n);
        used += n;
        p += n;
    }
    out[used] = '\0';
    std::free(chars);
    return text_result(c, out);
}

quorvel_xpath_result* exslt_set_distinct(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    bool failed = false;
    quorvel_xpath_result* a = arg_nodeset(c, args, count, 0, &failed);
    if (failed) return nullptr;
    const quorvel_xpath_node_set* in = items_of(a);
    quorvel_xpath_node_set* out = fn_owning_set(in ? in->count : 0);
    text_index seen(in ? in->count : 0);
    if (!seen.ok() && out) {
        xpath_nodeset_free(out);
        out = nullptr;
    }
    // Nodes are the same when their string values are: the first node of
    // each value stays.
    for (size_t i = 0; out && in && i < in->count; i++) {
        const quorvel_node* n = in->items[i];
        if (!is_item(n)) continue;
        char* text = get_node_text(n);
        int added = text ? seen.add(text) : -1;
        if (added == 0) continue;
        if (added < 0 || !fn_set_add_copy(out, n)) {
            xpath_nodeset_free(out);
            out = nullptr;
        }
    }
    quorvel_xpath_result* r = owning_result(c, out, a, nullptr);
    if (a) xpath_result_free(a);
    return r;
}

namespace {

quorvel_xpath_result* set_filter(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count,
                                 bool keep_common) {
    bool failed = false;
    quorvel_xpath_result* a = arg_nodeset(c, args, count, 0, &failed);
    quorvel_xpath_result* b = failed ? nullptr : arg_nodeset(c, args, count, 1, &failed);
    if (failed) {
        if (a) xpath_result_free(a);
        return nullptr;
    }
    quorvel_xpath_node_set* out = fn_owning_set(0);
    if (a && b) {
        const quorvel_xpath_node_set* x = items_of(a);
        const quorvel_xpath_node_set* y = items_of(b);
        node_index in_y(y ? y->count : 0);
        if (!in_y.ok() && out) {
            xpath_nodeset_free(out);
            out = nullptr;
        }
        for (size_t i = 0; out && y && i < y->count; i++)
            if (is_item(y->items[i])) in_y.add(y->items[i]);
        for (size_t i = 0; out && x && i < x->count; i++) {
            const quorvel_node* n = x->items[i];
            if (!is_item(n) || in_y.contains(n) != keep_common) continue;
            if (!fn_set_add_copy(out, n)) {
                xpath_nodeset_free(out);
                out = nullptr;
            }
        }
    }
    quorvel_xpath_result* r = owning_result(c, out, a, b);
    if (a) xpath_result_free(a);
    if (b) xpath_result_free(b);
    return r;
}

quorvel_xpath_result* set_cut(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count, bool leading) {
    bool failed = false;
    quorvel_xpath_result* a = arg_nodeset(c, args, count, 0, &failed);
    quorvel_xpath_result* b = failed ? nullptr : arg_nodeset(c, args, count, 1, &failed);
    if (failed) {
        if (a) xpath_result_free(a);
        return nullptr;
    }
    quorvel_xpath_node_set* out = fn_owning_set(0);
    const quorvel_xpath_node_set* x = items_of(a);
    const quorvel_xpath_node_set* y = items_of(b);
    const quorvel_node* marker = nullptr;
    for (size_t i = 0; y && i < y->count && !marker; i++)
        if (is_item(y->items[i])) marker = y->items[i];
    // An empty second set gives the first whole; a first node of the second
    // that the first set does not hold gives nothing.
    if (a && x) {
        size_t at = x->count;
        for (size_t i = 0; marker && i < x->count; i++)
            if (is_item(x->items[i]) && same_node(x->items[i], marker)) {
                at = i;
                break;
            }
        size_t from = 0, to = x->count;
        if (marker && at == x->count) to = 0;
        else if (marker && leading) to = at;
        else if (marker) from = at;
        for (size_t i = from; out && i < to; i++) {
            const quorvel_node* n = x->items[i];
            if (!is_item(n) || same_node(n, marker)) continue;
            if (!fn_set_add_copy(out, n)) {
                xpath_nodeset_free(out);
                out = nullptr;
            }
        }
    }
    quorvel_xpath_result* r = owning_result(c, out, a, b);
    if (a) xpath_result_free(a);
    if (b) xpath_result_free(b);
    return r;
}

quorvel_xpath_result* math_extreme(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count, bool max) {
    bool failed = false;
    quorvel_xpath_result* a = arg_nodeset(c, args, count, 0, &failed);
    if (failed) return nullptr;
    const quorvel_xpath_node_set* set = items_of(a);
    double best = NAN;
    bool memory = true;
    for (size_t i = 0; set && i < set->count; i++) {
        if (!is_item(set->items[i])) continue;
        char* text = get_node_text(set->items[i]);
        if (!text) {
            memory = false;
            break;
        }
        // A value that is no number makes the answer NaN.
        double v = xpath_string_to_number(text);
        std::free(text);
        if (v != v) {
            best = NAN;
            break;
        }
        if (best != best) best = v;
        else if (max ? v > best : v < best) best = v;
    }
    if (a) xpath_result_free(a);
    if (!memory) return oom(c);
    return fn_number_result(c, best);
}

}  // namespace

quorvel_xpath_result* exslt_set_intersection(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    return set_filter(c, args, count, true);
}
quorvel_xpath_result* exslt_set_difference(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    return set_filter(c, args, count, false);
}
quorvel_xpath_result* exslt_set_leading(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    return set_cut(c, args, count, true);
}
quorvel_xpath_result* exslt_set_trailing(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    return set_cut(c, args, count, false);
}
quorvel_xpath_result* exslt_math_max(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    return math_extreme(c, args, count, true);
}
quorvel_xpath_result* exslt_math_min(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    return math_extreme(c, args, count, false);
}
quorvel_xpath_result* exslt_math_abs(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    double d;
    if (!arg_number(c, args, count, 0, &d)) return nullptr;
    return fn_number_result(c, std::fabs(d));
}
quorvel_xpath_result* exslt_math_sqrt(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    double d;
    if (!arg_number(c, args, count, 0, &d)) return nullptr;
    return fn_number_result(c, d < 0 ? NAN : std::sqrt(d));
}
quorvel_xpath_result* exslt_math_power(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    double base, power;
    if (!arg_number(c, args, count, 0, &base) || !arg_number(c, args, count, 1, &power)) return nullptr;
    return fn_number_result(c, std::pow(base, power));
}

bool quorvel_exslt_register(quorvel_xpath_function_registry* registry) {
    if (!registry) return false;
    // Registered by expanded name: a call finds them through the namespace
    // its prefix is bound to, whatever the prefix.
#define QUORVEL_EXSLT_STR(local) "Q{http://exslt.org/strings}" local
#define QUORVEL_EXSLT_SET(local) "Q{http://exslt.org/sets}" local
#define QUORVEL_EXSLT_MATH(local) "Q{http://exslt.org/math}" local
    static const struct {
        const char* name;
        quorvel_xpath_function function;
        int min_args, max_args;
    } functions[] = {
        {QUORVEL_EXSLT_STR("replace"), exslt_str_replace, 3, 3},
        {QUORVEL_EXSLT_STR("tokenize"), exslt_str_tokenize, 1, 2},
        {QUORVEL_EXSLT_STR("split"), exslt_str_split, 1, 2},
        {QUORVEL_EXSLT_STR("concat"), exslt_str_concat, 1, 1},
        {QUORVEL_EXSLT_STR("padding"), exslt_str_padding, 1, 2},
        {QUORVEL_EXSLT_SET("distinct"), exslt_set_distinct, 1, 1},
        {QUORVEL_EXSLT_SET("intersection"), exslt_set_intersection, 2, 2},
        {QUORVEL_EXSLT_SET("difference"), exslt_set_difference, 2, 2},
        {QUORVEL_EXSLT_SET("leading"), exslt_set_leading, 2, 2},
        {QUORVEL_EXSLT_SET("trailing"), exslt_set_trailing, 2, 2},
        {QUORVEL_EXSLT_MATH("max"), exslt_math_max, 1, 1},
        {QUORVEL_EXSLT_MATH("min"), exslt_math_min, 1, 1},
        {QUORVEL_EXSLT_MATH("abs"), exslt_math_abs, 1, 1},
        {QUORVEL_EXSLT_MATH("sqrt"), exslt_math_sqrt, 1, 1},
        {QUORVEL_EXSLT_MATH("power"), exslt_math_power, 2, 2},
    };
#undef QUORVEL_EXSLT_STR
#undef QUORVEL_EXSLT_SET
#undef QUORVEL_EXSLT_MATH
    // A table missing an entry is no table: the caller fails as out of memory.
    for (const auto& f : functions)
        if (!xpath_function_registry_register(registry, f.name, f.function, f.min_args, f.max_args)) return false;
    return true;
}

QUORVEL_API int quorvel_exslt_enable(quorvel_document* doc) {
    if (!doc) return -4;
    doc->exslt_enabled = 1;
    quorvel_xpath_registry_drop(doc->function_registry);
    doc->function_registry = nullptr;
    return 0;
}
