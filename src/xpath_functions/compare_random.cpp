// compare and codepoint-equal (code point order: UTF-8 byte order is code
// point order), random-number-generator and resolve-QName.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/core.h"
#include "dom/dom.h"
#include "xpath_functions/functions.h"

namespace {

using result = quorvel_xpath_result;

// Entries not above kXpathLowestItem are not items and are skipped.
bool is_item(const quorvel_node* n) { return reinterpret_cast<uintptr_t>(n) > kXpathLowestItem; }

// Records the memory error and returns null.
result* oom(quorvel_xpath_context* c) {
    xpath_context_fail_memory(c);
    return nullptr;
}

// A string argument of compare and codepoint-equal: xs:string? (untyped
// values count as strings). True with *out malloc'd, NULL for ().
bool string_argument(quorvel_xpath_context* c, const quorvel_xpath_ast_node* argument, const char* function,
                     char** out) {
    *out = nullptr;
    result* r = fn_atomized_items(c, fn_evaluate(c, argument));
    if (!r) return false;
    // Atomic numbers and booleans are never accepted as strings.
    bool typed_wrong = r->kind == XPATH_NUMBER || r->kind == XPATH_BOOLEAN;
    size_t n = 0;
    const quorvel_node* item = nullptr;
    if (r->kind == XPATH_NODESET && r->value.nodeset) {
        for (size_t i = 0; i < r->value.nodeset->count; i++) {
            const quorvel_node* x = r->value.nodeset->items[i];
            if (!is_item(x)) continue;
            if (!n) item = x;
            n++;
        }
        // Only the first item's type is inspected. Map and function carriers, and tagged carrier
        // texts whose tag letter is not 'U', are treated as wrong types.
        if (item && item->kind == kXpathCarrierNode) {
            auto* carrier = reinterpret_cast<const quorvel_xpath_carrier*>(item);
            if (carrier->ref_kind == XPATH_REF_MAP || carrier->ref_kind == XPATH_REF_FUNCTION)
                typed_wrong = true;
            else if (carrier->ref_kind == XPATH_REF_NONE && carrier->length >= 2 && carrier->text[0] == kXpathTagMark &&
                     carrier->text[1] != 'U')
                typed_wrong = true;  // numbers, booleans, dates and other typed values
        }
    }
    if (typed_wrong || n > 1) {
        xpath_result_free(r);
        xpath_context_fail_code(c, "XPTY0004", "%s() takes strings", function);
        return false;
    }
    if (r->kind == XPATH_NODESET) {
        // A node set with no items is (): the function returns true with *out left null.
        if (!item) {
            xpath_result_free(r);
            return true;
        }
        *out = get_node_text(item);
    } else {
        *out = xpath_to_string(r);
    }
    xpath_result_free(r);
    // oom always returns null, so this records the memory error and returns false.
    if (!*out) return oom(c) != nullptr;
    return true;
}

// Stores the exact int64 beside the double so the integer value is kept without going through
// double precision.
result* integer_result(quorvel_xpath_context* c, int64_t value) {
    result* r = fn_number_result(c, static_cast<double>(value));
    if (r) {
        r->exact_integer_set = 1;
        r->exact_integer = value;
    }
    return r;
}

// ---- Random numbers ----------------------------------------------------------------------------------

// The seed's hash (64-bit FNV-style over its string value).
uint64_t seed_hash(const char* text) {
    uint64_t h = 0x14650FB0739D0383ULL;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++)
        h = (h ^ *p) * 0x100000001B3ULL;
    return h;
}

uint64_t xorshift(uint64_t h) {
    uint64_t t = h ^ (h >> 12);
    t ^= t << 25;
    t ^= t >> 27;
    return t;
}

double unit_number(uint64_t h) {
    // Scrambles the state, keeps the top 53 of its 64 bits (>> 11) and scales them by the
    // reciprocal of 2^53, giving a number in [0, 1).
    return static_cast<double>((xorshift(h) * 0x2545F4914F6CDD1DULL) >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace

// Both strings are read before the collation is checked, and an empty string argument yields ()
// instead of a number.
result* fn_compare(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    if (count < 2 || count > 3) return nullptr;
    char *a = nullptr, *b = nullptr;
    if (!string_argument(c, args[0], "compare", &a)) return nullptr;
    if (!string_argument(c, args[1], "compare", &b)) {
        std::free(a);
        return nullptr;
    }
    if (count == 3 && !fn_check_collation(c, args[2])) {
        std::free(a);
        std::free(b);
        return nullptr;
    }
    result* r;
    if (!a || !b) {
        r = fn_sequence_of(c, nullptr);
    } else {
        // strcmp may return any magnitude, so only its sign is kept. For example, compare("ab",
        // "b") is -1.
        int order = std::strcmp(a, b);
        r = integer_result(c, order < 0 ? -1 : order > 0 ? 1 : 0);
    }
    std::free(a);
    std::free(b);
    return r;
}

result* fn_codepoint_equal(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    if (count != 2) return nullptr;
    char *a = nullptr, *b = nullptr;
    if (!string_argument(c, args[0], "codepoint-equal", &a)) return nullptr;
    if (!string_argument(c, args[1], "codepoint-equal", &b)) {
        std::free(a);
        return nullptr;
    }
    // () when either argument is empty; otherwise byte equality, which for UTF-8 is code point
    // equality.
    result* r = !a || !b ? fn_sequence_of(c, nullptr) : fn_boolean_result(c, std::strcmp(a, b) == 0);
    std::free(a);
    std::free(b);
    return r;
}

// The generator is a map of three entries: the number, a function giving
// the next generator, and a function permuting a sequence. Everything
// follows from the seed, so a seed always gives the same numbers and
// permutations. The map is written as an expression and evaluated: its
// function items then keep their bodies alive like any inline function.
result* fn_random_number_generator(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    // A seed argument may be any single item; its string value is hashed.
    if (count > 1) return nullptr;
    uint64_t h;
    bool seeded = false;
    if (count == 1) {
        if (!args[0]) {
            xpath_context_fail(c, "NULL AST node");
            return nullptr;
        }
        result* v = evaluate_expr(c, args[0]);
        if (!v) return nullptr;
        char* seed = nullptr;
        if (v->kind != XPATH_NODESET) {
            seed = xpath_to_string(v);
        } else if (v->value.nodeset) {
            size_t n = 0;
            for (size_t i = 0; i < v->value.nodeset->count; i++) {
                const quorvel_node* x = v->value.nodeset->items[i];
                if (!is_item(x)) continue;
                // Only the first item's text is kept, but counting continues so that a second item
                // can be reported.
                if (!n++) seed = get_node_text(x);
            }
            if (n > 1) {
                std::free(seed);
                xpath_result_free(v);
                xpath_context_fail_code(c, "XPTY0004", "random-number-generator() takes at most one seed");
                return nullptr;
            }
        }
        xpath_result_free(v);
        // A seed that is () leaves seeded false and falls through to the time-based state.
        if (seed) {
            h = seed_hash(seed);
            seeded = true;
            std::free(seed);
        }
    }
    if (!seeded) {
        // No seed: the evaluation's instant, the one its clock functions
        // read, so every unseeded call of one evaluation gives the same
        // generator, as a function without side effects must.
        if (!c->instant_cached) {
            c->instant = static_cast<int64_t>(std::time(nullptr));
            c->instant_cached = 1;
        }
        h = (static_cast<uint64_t>(c->instant) * 0x5851F42D4C957F2DULL) ^ 0x14650FB0739D0383ULL;
    }
    const double number = unit_number(h);
    // The next generator is this function called with "#" and the 16 hex digits of this value.
    // Hashing that text gives the following state, so a chain from one seed always repeats.
    const uint64_t next = xorshift(h) * 0x2545F4914F6CDD1DULL;
    // The permutation rotates left by rotate mod count. With 5 items and rotate 7, k is 2 and
    // (1,2,3,4,5) becomes (3,4,5,1,2).
    const unsigned long long rotate = (h >> 17) % 1000000007ULL;
    char text[768];
    // "%.17e" prints enough digits for the double to read back to the same value.
    int n = std::snprintf(text, sizeof text,
                          "map{'number': %.17e, "
                          "'next': function() as map(xs:string, item()) { random-number-generator('#%016llx') }, "
                          "'permute': function($s as item()*) as item()* { let $n := count($s) return if ($n le 1) then $s else "
                          "let $k := %llu mod $n return (subsequence($s, $k + 1), subsequence($s, 1, $k)) }}",
                          number, static_cast<unsigned long long>(next), rotate);
    // A negative or truncated snprintf result is reported instead of parsing a partial expression.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof text) {
        xpath_context_fail(c, "random-number-generator(): internal text too long");
        return nullptr;
    }
    char message[256];
    quorvel_xpath_ast_node* root = xpath_parse_text(text, static_cast<size_t>(n), message, sizeof message);
    quorvel_xpath_tree* tree = root ? xpath_tree_new(root) : nullptr;
    if (!tree) return oom(c);
    // The generated tree is made current while its expression is evaluated. The caller's tree is
    // restored before this tree's reference is released.
    quorvel_xpath_tree* saved = c->tree;
    c->tree = tree;
    result* r = evaluate_expr(c, tree->root);
    c->tree = saved;
    xpath_tree_release(tree);
    return r;
}

result* fn_resolve_qname(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    if (count != 2) return nullptr;
    char* lexical = nullptr;
    // The lexical argument may be (), which leaves lexical null.
    if (!fn_optional_string(c, args[0], &lexical)) return nullptr;
    if (!args[1]) {
        std::free(lexical);
        xpath_context_fail(c, "NULL AST node");
        return nullptr;
    }
    result* e = evaluate_expr(c, args[1]);
    if (!e) {
        std::free(lexical);
        return nullptr;
    }
    quorvel_element* element = nullptr;
    size_t items = 0;
    if (e->kind == XPATH_NODESET && e->value.nodeset)
        for (size_t i = 0; i < e->value.nodeset->count; i++) {
            quorvel_node* x = e->value.nodeset->items[i];
            if (!is_item(x)) continue;
            if (x->kind == kXpathCarrierNode) x = xpath_carrier_referenced_node(x);
            // Carriers are followed to the node they reference. All items are counted, but an
            // element is taken only when it is the first item.
            if (!items++ && x && x->kind == QUORVEL_NODE_ELEMENT) element = reinterpret_cast<quorvel_element*>(x);
        }
    xpath_result_free(e);
    if (!element || items != 1) {
        std::free(lexical);
        xpath_context_fail_code(c, "XPTY0004", "resolve-QName() needs one element");
        return nullptr;
    }
    // () yields () only after the element argument has passed its check.
    if (!lexical) return fn_sequence_of(c, nullptr);
    // The lexical form: NCName or NCName:NCName, blanks around allowed.
    char* start = lexical;
    while (*start == ' ' || *start == '\t' || *start == '\n' || *start == '\r') start++;
    char* end = start + std::strlen(start);
    while (end > start && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r')) end--;
    *end = '\0';
    // Accepts ASCII letters, with (ch | 0x20) folding case, '_' and any byte of 0x80 or above,
    // which is not decoded further.
    auto name_start = [](unsigned char ch) { return ch >= 0x80 || ch == '_' || ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'z'); };
    auto name_char = [&](unsigned char ch) {
        return name_start(ch) || ch == '-' || ch == '.' || (ch >= '0' && ch <= '9');
    };
    // Only the first colon is a separator. A second colon fails name_char, so "a:b:c" is invalid,
    // as are "a:" and ":a".
    char* colon = std::strchr(start, ':');
    bool valid = *start && name_start(static_cast<unsigned char>(*start));
    for (char* p = start; valid && *p; p++) {
        if (p == colon) valid = p[1] && name_start(static_cast<unsigned char>(p[1]));
        else valid = name_char(static_cast<unsigned char>(*p));
    }
    if (!valid) {
        xpath_context_fail_code(c, "FOCA0002", "resolve-QName(): not a lexical QName: %.100s", start);
        std::free(lexical);
        return nullptr;
    }
    // The QName keeps the namespace its prefix (or, unprefixed, the
    // default namespace) has in scope on the element.
    const char* uri = nullptr;
    if (colon) {
        *colon = '\0';
        // The "xml" prefix is always bound without looking at the element.
        bool bound = !std::strcmp(start, "xml");
        if (bound) {
            uri = "http://www.w3.org/XML/1998/namespace";
        } else {
            uri = quorvel_element_namespace_for_prefix(element, start);
            bound = uri && uri[0];
        }
        *colon = ':';
        if (!bound) {
            xpath_context_fail_code(c, "FONS0004", "resolve-QName(): no namespace is bound to the prefix of %.100s",
                                    start);
            std::free(lexical);
            return nullptr;
        }
    }
    if (!colon) {
        // An unprefixed name takes the element's default namespace, and an empty URI there means
        // no namespace.
        uri = quorvel_element_namespace_for_prefix(element, nullptr);
        if (uri && !uri[0]) uri = nullptr;
    }
    char* qname = xpath_qname_text(start, std::strlen(start), uri);
    std::free(lexical);
    size_t n = qname ? std::strlen(qname) : 0;
    char* text = qname ? static_cast<char*>(quorvel_plain_malloc(n + 3)) : nullptr;
    if (!text) {
        std::free(qname);
        return oom(c);
    }
    // The item text is the tag mark, then 'Z', then the QName text; its length is n + 2 without
    // the terminator.
    text[0] = kXpathTagMark;
    text[1] = 'Z';
    std::memcpy(text + 2, qname, n + 1);
    std::free(qname);
    quorvel_node* item = xpath_synth_text(text, n + 2);
    std::free(text);
    // fn_sequence_of with null creates an empty sequence, and the item is then added to it.
    result* r = item ? fn_sequence_of(c, nullptr) : nullptr;
    if (!r || !xpath_nodeset_add_fast(r->value.nodeset, item)) {
        // The synthesized node is disposed of here because it never joined the set.
        if (item) xpath_nodeset_dispose_node(item);
        xpath_result_free(r);
        return oom(c);
    }
    return r;
}
