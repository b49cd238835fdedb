// The standard registry and the result builders every built-in shares.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>

#include "core/number_text.h"
#include "xpath_functions/functions.h"

namespace {

// One row of the standard function table: the name it is registered under, its entry point and the
// inclusive range of argument counts, all handed unchanged to xpath_function_registry_register.
struct standard_row {
    const char* name;
    quorvel_xpath_function function;
    int min_args;
    int max_args;
};

// Each entry of QUORVEL_XPATH_STANDARD_ROWS becomes one brace initializer, so the table follows
// that list's order exactly.
#define QUORVEL_XPATH_ROW(name, function, min, max) {name, function, min, max},
constexpr standard_row kStandardRows[] = {QUORVEL_XPATH_STANDARD_ROWS(QUORVEL_XPATH_ROW)};
#undef QUORVEL_XPATH_ROW
// xpath_standard_registry_ready compares registry->count with kXpathStandardRowCount, so an entry
// added to the list without changing the constant stops the build here.
static_assert(sizeof kStandardRows / sizeof kStandardRows[0] == kXpathStandardRowCount);

// Set to 1 only after a complete build. The acquire load in xpath_standard_registry_ready pairs
// with the release store, so a caller that sees 1 also sees what the build wrote under
// g_standard_mutex.
std::atomic<int> g_standard_ready{0};
pthread_mutex_t g_standard_mutex = PTHREAD_MUTEX_INITIALIZER;

// Returns a NUL-terminated copy from xpath_small_alloc, or null on allocation failure, which the
// caller reports. A length of 0 yields "" without calling memcpy.
char* copy_text(const char* text, size_t length) {
    char* c = static_cast<char*>(xpath_small_alloc(length + 1));
    if (!c) return nullptr;
    if (length) std::memcpy(c, text, length);
    c[length] = '\0';
    return c;
}

}  // namespace

// The declared types of the standard functions' arguments that the
// function conversion rules check outside XPath 1.0 rules (one letter per
// argument, see xpath_check_argument_type): 'S' xs:string? and 'T'
// xs:string (an untyped value or xs:anyURI passes, a number or boolean does
// not), 'N' a number or none and 'M' a number (an untyped value passes when
// it reads as one), 'I' an xs:integer, 'O' at most one item, '-' not
// checked here.
struct argument_types_row {
    const char* name;
    const char* types;
};
// Each letter checks the argument at that position; for example, replace's "STTT" lets the input
// be empty but requires the pattern, replacement and flags as single strings.
constexpr argument_types_row kArgumentTypes[] = {
    {"string", "O"}, {"string-length", "S"}, {"normalize-space", "S"}, {"upper-case", "S"}, {"lower-case", "S"},
    {"translate", "STT"}, {"contains", "SST"}, {"starts-with", "SST"}, {"ends-with", "SST"},
    {"substring-before", "SST"}, {"substring-after", "SST"}, {"substring", "SMM"}, {"string-join", "-T"},
    {"tokenize", "STT"}, {"matches", "STT"}, {"replace", "STTT"}, {"analyze-string", "STT"},
    {"encode-for-uri", "S"}, {"iri-to-uri", "S"}, {"escape-html-uri", "S"}, {"string-to-codepoints", "S"},
    {"codepoints-to-string", "N"}, {"compare", "SST"}, {"codepoint-equal", "SS"}, {"contains-token", "STT"},
    {"lang", "S"}, {"doc", "S"}, {"doc-available", "S"}, {"parse-xml", "S"}, {"parse-xml-fragment", "S"},
    {"unparsed-text", "ST"}, {"unparsed-text-lines", "ST"}, {"unparsed-text-available", "ST"},
    {"json-doc", "S"}, {"parse-json", "S"}, {"json-to-xml", "S"}, {"QName", "ST"}, {"resolve-QName", "S"},
    {"environment-variable", "T"}, {"id", "S"}, {"index-of", "--T"}, {"distinct-values", "-T"},
    {"deep-equal", "--T"}, {"format-number", "NTS"}, {"format-integer", "NTS"}, {"format-dateTime", "-TSSS"},
    {"format-date", "-TSSS"}, {"format-time", "-TSSS"}, {"floor", "N"}, {"ceiling", "N"}, {"abs", "N"},
    {"round", "NI"}, {"round-half-to-even", "NI"}, {"subsequence", "-MM"}, {"remove", "-I"},
    {"insert-before", "-I"}, {"math:sqrt", "N"}, {"math:exp", "N"}, {"math:exp10", "N"}, {"math:log", "N"},
    {"math:log10", "N"}, {"math:sin", "N"}, {"math:cos", "N"}, {"math:tan", "N"}, {"math:asin", "N"},
    {"math:acos", "N"}, {"math:atan", "N"}, {"math:atan2", "MM"}, {"math:pow", "NM"}, {"function-lookup", "-I"},
};

bool xpath_function_registry_init_standard(quorvel_xpath_function_registry* registry) {
    if (!registry) return false;
    // Every row is tried, so that a registry filled again after a failure
    // (rows already there are replaced in place) ends up whole.
    bool whole = true;
    for (const standard_row& row : kStandardRows)
        whole = xpath_function_registry_register(registry, row.name, row.function, row.min_args, row.max_args) && whole;
    // set_types results are ignored; type strings do not affect whether the registry counts as
    // whole.
    for (const argument_types_row& row : kArgumentTypes)
        xpath_function_registry_set_types(registry, row.name, row.types);
    return whole;
}

bool xpath_standard_registry_ready(quorvel_xpath_function_registry* registry) {
    // The flag is process-wide, not per registry: once it is set, any registry passed in gets true
    // without being filled.
    if (g_standard_ready.load(std::memory_order_acquire)) return true;
    pthread_mutex_lock(&g_standard_mutex);
    // A relaxed load is enough because the mutex already orders this read after the build that set
    // the flag.
    bool ready = g_standard_ready.load(std::memory_order_relaxed) != 0;
    if (!ready) {
        // A build that ran out of memory is tried again by the next caller.
        ready = xpath_function_registry_init_standard(registry) && registry->count == kXpathStandardRowCount;
        if (ready) g_standard_ready.store(1, std::memory_order_release);
    }
    pthread_mutex_unlock(&g_standard_mutex);
    return ready;
}

// Builds an empty sequence whose items belong to the set and are freed with it. On failure it
// frees what was made and returns null without reporting anything.
quorvel_xpath_result* seq_new() {
    quorvel_xpath_result* r = xpath_result_new(XPATH_NODESET);
    if (!r) return nullptr;
    quorvel_xpath_node_set* s = xpath_nodeset_new();
    if (!s) {
        xpath_result_free(r);
        return nullptr;
    }
    s->owns_carriers = 1;
    s->is_sequence = 1;
    r->value.nodeset = s;
    return r;
}

// A null text pushes an empty string item. If adding fails, the item is disposed here, so the
// caller never frees it.
bool seq_push_str(quorvel_xpath_result* sequence, const char* text) {
    if (!sequence || sequence->kind != XPATH_NODESET || !sequence->value.nodeset) return false;
    if (!text) text = "";
    quorvel_node* item = xpath_synth_text(text, std::strlen(text));
    if (!item) return false;
    if (!xpath_nodeset_add_fast(sequence->value.nodeset, item)) {
        xpath_nodeset_dispose_node(item);
        return false;
    }
    return true;
}

// Returns a new string for a number, string or boolean. It returns null for any other kind, such
// as a node set, and also when allocation fails.
char* scalar_str(const quorvel_xpath_result* r) {
    if (!r) return nullptr;
    switch (r->kind) {
    case XPATH_NUMBER: {
        // When an exact integer is recorded, it is printed instead of the double, so the digits
        // come from exact_integer.
        if (r->exact_integer_set) {
            char buf[32];
            int n = quorvel_write_whole(static_cast<long long>(r->exact_integer), buf);
            return copy_text(buf, static_cast<size_t>(n));
        }
        const char* type = r->type_name ? r->type_name : "";
        // Only xs:double and xs:float use the typed formatter, and the second argument picks float
        // formatting. Every other number goes through xpath_number_to_string.
        bool typed_double = !std::strcmp(type, "xs:double") || !std::strcmp(type, "xs:float");
        char* t = typed_double ? xpath_number_to_string_xq_typed(nullptr, !std::strcmp(type, "xs:float"), r->value.number)
                               : xpath_number_to_string(r->value.number);
        // A formatter that returns null falls back to a copied "", which can itself be null if
        // memory runs out.
        return t ? t : copy_text("", 0);
    }
    case XPATH_STRING: {
        const char* s = r->value.string ? r->value.string : "";
        return copy_text(s, std::strlen(s));
    }
    case XPATH_BOOLEAN:
        // The lengths 4 and 5 match the literals, so no strlen is needed.
        return r->value.boolean ? copy_text("true", 4) : copy_text("false", 5);
    default:
        return nullptr;
    }
}

quorvel_xpath_result* fn_boolean_result(quorvel_xpath_context* context, bool value) {
    quorvel_xpath_result* r = xpath_result_new(XPATH_BOOLEAN);
    if (!r) {
        xpath_context_fail_memory(context);
        return nullptr;
    }
    r->value.boolean = value ? 1 : 0;
    return r;
}

quorvel_xpath_result* fn_number_result(quorvel_xpath_context* context, double value) {
    quorvel_xpath_result* r = xpath_result_new(XPATH_NUMBER);
    if (!r) {
        xpath_context_fail_memory(context);
        return nullptr;
    }
    r->value.number = value;
    return r;
}

// Takes ownership of text in every case. A null text, or a result that cannot be allocated, ends
// with the text freed and a memory failure reported on the context.
quorvel_xpath_result* fn_string_result_take(quorvel_xpath_context* context, char* text) {
    quorvel_xpath_result* r = text ? xpath_result_new(XPATH_STRING) : nullptr;
    if (!r) {
        xpath_small_free(text);
        xpath_context_fail_memory(context);
        return nullptr;
    }
    r->value.string = text;
    return r;
}

quorvel_xpath_result* fn_string_result_copy(quorvel_xpath_context* context, const char* text, size_t length) {
    // A null text becomes an empty string, and the length is then ignored.
    return fn_string_result_take(context, copy_text(text ? text : "", text ? length : 0));
}

char* fn_arg_string(quorvel_xpath_context* context, const quorvel_xpath_ast_node* argument) {
    if (!argument) {
        xpath_context_fail(context, "NULL AST node");
        return nullptr;
    }
    quorvel_xpath_result* v = fn_atomized_single(context, evaluate_expr(context, argument), "a function argument");
    if (!v) return nullptr;
    char* text;
    // A plain string result is stolen, and an xs:QName-typed string goes through xpath_to_string
    // like any other kind.
    if (v->kind == XPATH_STRING && v->value.string && !(v->type_name && !std::strcmp(v->type_name, "xs:QName"))) {
        // A string value is the text: taken over, not copied.
        text = v->value.string;
        v->value.string = nullptr;
    } else {
        text = xpath_to_string(v);
    }
    xpath_result_free(v);
    // A null return always has a failure reported, either by atomization above or by this memory
    // report.
    if (!text) xpath_context_fail_memory(context);
    return text;
}

namespace {

// Returns whether any item is a function item (maps count as such) and sets *array when one of
// them is a map flagged as an array. Items at or below kXpathLowestItem are skipped before any
// carrier is read.
bool holds_map_or_function(const quorvel_xpath_result* v, bool* array) {
    *array = false;
    if (!v || v->kind != XPATH_NODESET || !v->value.nodeset) return false;
    bool any = false;
    const quorvel_xpath_node_set* s = v->value.nodeset;
    for (size_t i = 0; i < s->count; i++) {
        const quorvel_node* n = s->items[i];
        if (reinterpret_cast<uintptr_t>(n) <= kXpathLowestItem || !xpath_item_is_function(n)) continue;
        any = true;
        auto* carrier = reinterpret_cast<const quorvel_xpath_carrier*>(n);
        if (carrier->ref_kind == XPATH_REF_MAP && carrier->ref.map && carrier->ref.map->is_array) *array = true;
    }
    return any;
}

}  // namespace

// Consumes value and returns it or its flattened replacement. Arrays are flattened first, then the
// check runs again, so a map or function still present, even one taken out of an array, fails with
// FOTY0013 after value is freed.
quorvel_xpath_result* fn_atomized_items(quorvel_xpath_context* context, quorvel_xpath_result* value) {
    if (!value) return nullptr;
    bool array = false;
    if (holds_map_or_function(value, &array)) {
        if (array && !(value = fn_flatten_arrays(context, value))) return nullptr;
        if (holds_map_or_function(value, &array)) {
            xpath_result_free(value);
            fn_fail_code(context, "FOTY0013", "FOTY0013: A map or function item cannot be atomized");
            return nullptr;
        }
    }
    return value;
}

quorvel_xpath_result* fn_atomized_single(quorvel_xpath_context* context, quorvel_xpath_result* value,
                                         const char* what) {
    if (!(value = fn_atomized_items(context, value))) return nullptr;
    // XPath 1.0 rules read a node set as its first node; the later
    // languages take one item where one is required.
    if (context->node_values_as_numbers || value->kind != XPATH_NODESET || !value->value.nodeset) return value;
    const quorvel_node* only = nullptr;
    // An empty or single-item sequence passes. More than one item fails with XPTY0004, and what
    // names the slot in the message, for example "a function argument".
    if (fn_item_count(value->value.nodeset, &only) > 1) {
        xpath_result_free(value);
        fn_fail_code(context, "XPTY0004", "XPTY0004: A sequence of more than one item is not allowed as %s", what);
        return nullptr;
    }
    return value;
}

// Returns false only when evaluation or atomization fails, and out is then left untouched. Once a
// value exists, the conversion always writes out.
bool fn_arg_number(quorvel_xpath_context* context, const quorvel_xpath_ast_node* argument, double* out) {
    if (!argument) {
        xpath_context_fail(context, "NULL AST node");
        return false;
    }
    quorvel_xpath_result* v = fn_atomized_single(context, evaluate_expr(context, argument), "a function argument");
    if (!v) return false;
    *out = xpath_to_number(v);
    xpath_result_free(v);
    return true;
}
