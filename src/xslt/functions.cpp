// The functions only a transformation has (current(), generate-id(),
// format-number() under the stylesheet's decimal formats, document(),
// error() ...) and the bridge that puts them, and the stylesheet's own
// func:function functions, into the registry of the source document while
// a run lasts, with the run as every entry's user data.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/files.h"
#include "core/resource_policy.h"
#include "core/small_stack.h"
#include "dom/dom.h"
#include "dom/location.h"
#include "dtd/dtd.h"
#include "parser/parser.h"
#include "xpath/xpath.h"
#include "xpath_functions/functions.h"
#include "xslt/xslt.h"

// Ids by node: open addressing on the node's identity.
struct xslt_id_entry {
    const void* node;  // NULL: empty slot
    char* prefix;      // namespace nodes: the prefix beside their element; else NULL
    size_t id;
};

struct xslt_id_table {
    xslt_id_entry* slots;
    size_t capacity;  // power of two
    size_t count;
};

struct xslt_doc_entry {
    char* path;  // as resolved, before the absolute URI of the file was made
    quorvel_document* document;
    xslt_doc_entry* next;
};

namespace {

quorvel_xslt_transform* transform_of(quorvel_xpath_context* context) {
    return context ? static_cast<quorvel_xslt_transform*>(context->function_user_data) : nullptr;
}

quorvel_xpath_result* out_of_memory(quorvel_xpath_context* context) {
    xpath_context_fail_memory(context);
    return nullptr;
}

quorvel_xpath_result* string_result(quorvel_xpath_context* context, const char* text) {
    return fn_string_result_copy(context, text, std::strlen(text));
}

quorvel_xpath_result* node_result(quorvel_xpath_context* context, quorvel_node* node) {
    quorvel_xpath_result* r = xpath_result_new(XPATH_NODESET);
    if (!r || !(r->value.nodeset = xpath_nodeset_new())) {
        if (r) xpath_result_free(r);
        return out_of_memory(context);
    }
    if (node && !xpath_nodeset_add_fast(r->value.nodeset, node)) {
        xpath_result_free(r);
        return out_of_memory(context);
    }
    return r;
}

// The string value of an argument; "" when it is not there. NULL when the
// evaluation failed.
char* arg_text(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments, size_t count, size_t index) {
    if (index >= count) {
        char* empty = static_cast<char*>(std::malloc(1));
        if (empty) empty[0] = '\0';
        return empty;
    }
    return fn_arg_string(context, arguments[index]);
}

// ---- generate-id ----

// The identity of an item: a tree node stands for itself, an attribute
// item for its attribute record, a namespace item for its element and
// prefix. False for atomic items.
bool identity_of(const quorvel_node* n, const void** key, const char** prefix) {
    *prefix = nullptr;
    if (n->kind == kXpathAttributeNode) {
        const auto* a = reinterpret_cast<const quorvel_xpath_attribute_node*>(n);
        if (!a->owner) return false;
        *key = a->owner;
        for (quorvel_attribute* real = quorvel_elem_first_attr(a->owner); real; real = quorvel_attr_next(real))
            if (a->name && !std::strcmp(real->name, a->name)) *key = real;
        if (*key == a->owner) *prefix = a->name ? a->name : "";  // an attribute the element does not list
        return true;
    }
    if (n->kind == kXpathNamespaceNode) {
        const auto* ns = reinterpret_cast<const quorvel_xpath_namespace_node*>(n);
        *key = ns->parent;
        *prefix = ns->prefix ? ns->prefix : "";
        return ns->parent != nullptr;
    }
    if (n->kind == kXpathCarrierNode) {
        quorvel_node* element = xpath_carrier_referenced_node(n);
        *key = element;
        return element != nullptr;
    }
    *key = n;
    return true;
}

// Node addresses share their low bits (alignment) and often their high
// ones: every bit is mixed into every other before the slot is taken.
uint64_t pointer_hash(const void* p, const char* prefix) {
    uint64_t h = reinterpret_cast<uintptr_t>(p);
    if (prefix) h ^= xslt_hash(prefix, std::strlen(prefix)) + 1;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

xslt_id_entry* id_probe(xslt_id_entry* slots, size_t capacity, const void* key, const char* prefix, uint64_t h) {
    size_t mask = capacity - 1;
    for (size_t i = xslt_hash_slot(h, capacity);; i = (i + 1) & mask) {
        xslt_id_entry* e = &slots[i];
        if (!e->node) return e;
        if (e->node == key && (!e->prefix) == (!prefix) && (!prefix || !std::strcmp(e->prefix, prefix))) return e;
    }
}

bool id_grow(xslt_id_table* table) {
    size_t capacity = table->capacity ? table->capacity * 2 : 64;
    auto* slots = static_cast<xslt_id_entry*>(quorvel_work_calloc(capacity * sizeof(xslt_id_entry)));
    if (!slots) return false;
    for (size_t i = 0; i < table->capacity; i++) {
        xslt_id_entry& e = table->slots[i];
        if (e.node) *id_probe(slots, capacity, e.node, e.prefix, pointer_hash(e.node, e.prefix)) = e;
    }
    quorvel_work_free(table->slots);
    table->slots = slots;
    table->capacity = capacity;
    return true;
}

// The node's id number: by first request, from 1; 0 when memory ran out.
size_t id_number(quorvel_xslt_transform* t, const void* key, const char* prefix) {
    if (!t->generated_ids) {
        t->generated_ids = static_cast<xslt_id_table*>(quorvel_work_calloc(sizeof(xslt_id_table)));
        if (!t->generated_ids) return 0;
    }
    xslt_id_table* table = t->generated_ids;
    if ((table->count + 1) * 4 > table->capacity * 3 && !id_grow(table)) return 0;
    uint64_t h = pointer_hash(key, prefix);
    xslt_id_entry* e = id_probe(table->slots, table->capacity, key, prefix, h);
    if (e->node) return e->id;
    char* copy = nullptr;
    if (prefix) {
        size_t n = std::strlen(prefix);
        if (!(copy = static_cast<char*>(quorvel_work_alloc(n + 1)))) return 0;
        std::memcpy(copy, prefix, n + 1);
    }
    *e = xslt_id_entry{key, copy, ++table->count};
    return e->id;
}

// ---- format-number ----

bool stylesheet_format(quorvel_xpath_context* context, const char* name, void* data,
                       quorvel_number_format_symbols* out) {
    auto* t = static_cast<quorvel_xslt_transform*>(data);
    const quorvel_xslt_decimal_format* chosen = t && t->stylesheet ? t->stylesheet->decimal_formats : nullptr;
    if (name && name[0]) {
        const char* colon = std::strchr(name, ':');
        const char* local = colon ? colon + 1 : name;
        const char* uri = "";
        if (colon && colon != name && context->namespaces) {
            const quorvel_xpath_ns_set* set = context->namespaces;
            size_t plen = static_cast<size_t>(colon - name);
            for (size_t i = 0; i < set->count; i++)
                if (std::strlen(set->prefixes[i]) == plen && !std::memcmp(set->prefixes[i], name, plen)) {
                    uri = set->uris[i] ? set->uris[i] : "";
                    break;
                }
        }
        const quorvel_xslt_decimal_format* named = nullptr;
        for (const quorvel_xslt_decimal_format* f = chosen; f; f = f->next) {
            if (!f->name) continue;
            if (!std::strcmp(f->name, name) ||
                (f->local_name && !std::strcmp(f->local_name, local) && f->ns_uri && f->ns_uri[0] &&
                 !std::strcmp(f->ns_uri, uri))) {
                named = f;
                break;
            }
        }
        // A name no xsl:decimal-format declares is an error, never the
        // default format.
        if (!named) return false;
        chosen = named;
    }
    if (!chosen) return true;  // the defaults are filled already
    out->decimal_separator = chosen->decimal_separator ? chosen->decimal_separator : ".";
    out->grouping_separator = chosen->grouping_separator ? chosen->grouping_separator : ",";
    out->nan_text = chosen->nan ? chosen->nan : "NaN";
    out->infinity_text = chosen->infinity ? chosen->infinity : "Infinity";
    out->zero_digit = chosen->zero_digit ? chosen->zero_digit : '0';
    out->wide_zero = chosen->wide_zero;
    out->minus_sign = chosen->minus_sign ? chosen->minus_sign : '-';
    out->percent = chosen->signs[0];
    out->per_mille = chosen->signs[1];
    out->digit = chosen->signs[2];
    out->pattern_separator = chosen->signs[3];
    out->exponent_separator = chosen->signs[4];
    out->minus = chosen->signs[5];
    return true;
}

// ---- element-available / function-available ----

constexpr const char* kAvailableElements[] = {
    "apply-imports", "apply-templates", "attribute", "call-template", "choose", "comment", "copy",
    "copy-of", "element", "fallback", "for-each", "if", "message", "number", "otherwise",
    "processing-instruction", "text", "value-of", "when",
};
// The instructions of versions 2.0 and 3.0 a run carries out
// (xsl:source-document is not among them).
constexpr const char* kAvailableElements2[] = {
    "analyze-string", "assert", "break", "document", "evaluate", "for-each-group", "fork", "iterate", "merge",
    "map", "map-entry", "namespace", "next-iteration", "next-match", "on-empty", "on-non-empty", "perform-sort", "result-document",
    "sequence", "try", "where-populated",
};


// ---- the registration table ----

struct bridge_row {
    const char* name;
    int32_t min_args;
    int32_t max_args;
    quorvel_xpath_function function;
};

// Registration order.
const bridge_row* bridge_rows(size_t* count) {
    static const bridge_row rows[] = {
        {"current", 0, 0, xslt_fn_current_real},
        {"current-group", 0, 0, xslt_fn_current_group},
        {"current-grouping-key", 0, 0, xslt_fn_current_grouping_key},
        {"current-merge-key", 0, 0, xslt_fn_current_merge_key},
        {"current-merge-group", 0, 1, xslt_fn_current_merge_group},
        {"regex-group", 1, 1, xslt_fn_regex_group},
        {"error", 0, 3, xslt_fn_error},
        {"generate-id", 0, 1, xslt_fn_generate_id},
        {"system-property", 1, 1, xslt_fn_system_property},
        {"key", 2, 3, xslt_fn_key},
        {"accumulator-before", 1, 1, xslt_fn_accumulator_before},
        {"accumulator-after", 1, 1, xslt_fn_accumulator_after},
        {"format-number", 2, 3, xslt_fn_format_number},
        {"document", 1, 2, xslt_fn_document},
        {"doc", 1, 1, xslt_fn_doc},
        {"Q{http://exslt.org/common}node-set", 1, 1, xslt_fn_node_set},
        {"node-set", 1, 1, xslt_fn_node_set},
        {"Q{http://exslt.org/regular-expressions}test", 2, 3, xslt_fn_regexp_test},
        {"Q{http://exslt.org/regular-expressions}match", 2, 3, xslt_fn_regexp_match_v1},
        {"Q{http://exslt.org/regular-expressions}replace", 4, 4, xslt_fn_regexp_replace_v1},
        {"Q{http://exslt.org/dates-and-times}date-time", 0, 0, xslt_fn_date_datetime},
        {"Q{http://exslt.org/dates-and-times}add", 2, 2, xslt_fn_date_add},
        {"unparsed-entity-uri", 1, 2, xslt_fn_unparsed_entity_uri},
        {"unparsed-entity-public-id", 1, 2, xslt_fn_unparsed_entity_public_id},
        {"element-available", 1, 1, xslt_fn_element_available},
        {"function-available", 1, 2, xslt_fn_function_available},
    };
    *count = sizeof rows / sizeof rows[0];
    return rows;
}

// The match state of the innermost xsl:analyze-string matching branch;
// false outside one.
bool regex_state(const quorvel_xslt_transform* t, const char** text, const int32_t** matches, int32_t* groups,
                 size_t* offset) {
    *text = t->regex_text;
    *matches = t->regex_matches;
    *groups = t->regex_group_count;
    *offset = t->regex_offset;
    return *text && *matches;
}

// Nested stylesheet-function calls on this thread (a run belongs to one thread).
thread_local int32_t t_function_depth = 0;

}  // namespace

// ---- the function bodies ----

quorvel_xpath_result* xslt_fn_current_real(quorvel_xpath_context* context, quorvel_xpath_ast_node**, size_t) {
    quorvel_xslt_transform* t = transform_of(context);
    return node_result(context, t ? t->current_item : nullptr);
}

namespace {

// The local part of a name the XSLT namespace holds, as a call's string
// argument gives it ("Q{...}local" or "prefix:local", the prefix bound where
// the call is; without declarations in scope the usual prefix is taken at
// its word), or NULL for a name in any other namespace or in none.
const char* xsl_local_name(quorvel_xpath_context* context, const char* name) {
    if (name[0] == 'Q' && name[1] == '{') {
        static const char kBraced[] = "Q{http://www.w3.org/1999/XSL/Transform}";
        return std::strncmp(name, kBraced, sizeof kBraced - 1) ? nullptr : name + sizeof kBraced - 1;
    }
    const char* colon = std::strchr(name, ':');
    if (!colon) return nullptr;
    const char* uri = xpath_expr_prefix_uri(context, name, static_cast<size_t>(colon - name));
    bool bound = uri ? !std::strcmp(uri, kXslNamespace)
                     : !context->namespaces && colon - name == 3 && !std::strncmp(name, "xsl", 3);
    return bound ? colon + 1 : nullptr;
}

}  // namespace

quorvel_xpath_result* xslt_fn_system_property(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                              size_t count) {
    char* name = arg_text(context, arguments, count, 0);
    if (!name) return nullptr;
    // The properties of the XSLT namespace, whatever prefix names it where
    // the call is.
    const char* local = xsl_local_name(context, name);
    // The XSLT version this processor implements for the stylesheet: a
    // version 1.0 stylesheet runs under the XSLT 1.0 rules (and
    // element-available() names the 1.0 instructions alone), a later one
    // under those of 3.0; a static expression (use-when, no run) is read
    // by a 3.0 processor.
    quorvel_xslt_transform* t = transform_of(context);
    const bool v1 = t && t->stylesheet && t->stylesheet->version < 2;
    const char* value = "";
    if (!local) value = "";
    else if (!std::strcmp(local, "version")) value = v1 ? "1.0" : "3.0";
    else if (!std::strcmp(local, "vendor")) value = "quorvel";
    else if (!std::strcmp(local, "vendor-url")) value = "https://quorvel.org/";
    else if (!v1) {
        // The properties a 2.0 or 3.0 processor answers, as this one is.
        static const char* const kProperties[][2] = {
            {"product-name", "quorvel"}, {"product-version", "1"}, {"is-schema-aware", "no"},
            {"supports-serialization", "yes"}, {"supports-backwards-compatibility", "yes"},
            {"supports-namespace-axis", "yes"}, {"supports-streaming", "no"},
            {"supports-dynamic-evaluation", "yes"}, {"supports-higher-order-functions", "yes"},
            {"xpath-version", "3.1"}, {"xsd-version", "1.1"},
        };
        for (const auto& property : kProperties)
            if (!std::strcmp(local, property[0])) value = property[1];
    }
    std::free(name);
    return string_result(context, value);
}

quorvel_xpath_result* xslt_fn_error(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                    size_t count) {
    quorvel_xslt_transform* t = transform_of(context);
    // The code, for xsl:catch: the QName of the first argument, else
    // err:FOER0000.
    if (t) {
        std::snprintf(t->error_code, sizeof t->error_code, "Q{http://www.w3.org/2005/xqt-errors}FOER0000");
        if (count) {
            quorvel_xpath_result* code = evaluate_expr(context, arguments[0]);
            if (!code) return nullptr;
            char* text = code->kind == XPATH_STRING ? code->value.string
                         : quorvel_xpath_result_count(code) ? quorvel_xpath_result_string(code) : nullptr;
            if (text) {
                size_t uri_length = xpath_qname_uri_length(text);
                const char* lexical = xpath_qname_lexical(text);
                const char* colon = std::strchr(lexical, ':');
                std::snprintf(t->error_code, sizeof t->error_code, "Q{%.*s}%s", static_cast<int>(uri_length), text,
                              colon ? colon + 1 : lexical);
            }
            if (text && text != code->value.string) quorvel_free_string(text);
            quorvel_xpath_result_free(code);
        }
    }
    // error(code?, description?, object?): the description when given,
    // else the one argument of the short form.
    char* message = count ? arg_text(context, arguments, count, count >= 2 ? 1 : 0) : nullptr;
    if (count && !message) return nullptr;  // the argument failed: its own message stands
    const char* text = message ? message : "error() called";
    if (t) xslt_fail(t, "%.191s", text);
    xpath_context_fail(context, "%.191s", text);
    std::free(message);
    return nullptr;
}

quorvel_xpath_result* xslt_fn_element_available(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                                size_t count) {
    char* name = arg_text(context, arguments, count, 0);
    if (!name) return nullptr;
    // Only the XSLT namespace holds instructions.
    const char* local = xsl_local_name(context, name);
    quorvel_xslt_transform* t = transform_of(context);
    bool later = !t || (t->stylesheet && t->stylesheet->version >= 2);
    bool found = false;
    for (const char* known : kAvailableElements) found = found || (local && !std::strcmp(known, local));
    for (const char* known : kAvailableElements2) found = found || (later && local && !std::strcmp(known, local));
    std::free(name);
    return fn_boolean_result(context, found);
}

namespace {

bool name_start_char(unsigned char ch) { return ch >= 0x80 || std::isalpha(ch) || ch == '_'; }
bool name_char(unsigned char ch) { return name_start_char(ch) || std::isdigit(ch) || ch == '-' || ch == '.'; }

// Whether text[0, n) is an NCName (non-ASCII characters are taken as name
// characters).
bool is_ncname(const char* text, size_t n) {
    if (!n || !name_start_char(static_cast<unsigned char>(text[0]))) return false;
    for (size_t i = 1; i < n; i++)
        if (!name_char(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

// Why a function name given to function-available() names no function at
// all: not a QName (nor Q{uri}local), or a prefix with no declaration in
// scope. NULL when it is a name.
const char* unusable_function_name(quorvel_xpath_context* context, const char* name) {
    size_t n = std::strlen(name);
    if (name[0] == 'Q' && name[1] == '{') {
        const char* close = std::strchr(name, '}');
        return close && is_ncname(close + 1, std::strlen(close + 1)) ? nullptr : "is not a QName";
    }
    const char* colon = std::strchr(name, ':');
    if (!colon) return is_ncname(name, n) ? nullptr : "is not a QName";
    size_t k = static_cast<size_t>(colon - name);
    if (!is_ncname(name, k) || !is_ncname(colon + 1, n - k - 1)) return "is not a QName";
    if (k == 3 && !std::strncmp(name, "xml", 3)) return nullptr;
    return xpath_expr_prefix_uri(context, name, k) ? nullptr : "has a prefix that is not declared";
}

// Whether the stylesheet declares an xsl:function of that name (a QName
// with its prefix bound where the call is, or Q{uri}local) taking arity
// arguments (any arity when negative).
bool declares_function(quorvel_xpath_context* context, const quorvel_xslt_stylesheet* s, const char* name,
                       double arity) {
    char expanded[400];
    const char* key = name;
    if (!(name[0] == 'Q' && name[1] == '{')) {
        const char* colon = std::strchr(name, ':');
        if (!colon) return false;  // an xsl:function is always in a namespace
        const char* uri = xpath_expr_prefix_uri(context, name, static_cast<size_t>(colon - name));
        if (!uri) return false;
        int n = std::snprintf(expanded, sizeof expanded, "Q{%s}%s", uri, colon + 1);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof expanded) return false;
        key = expanded;
    }
    for (size_t i = 0; i < s->declared_function_count; i++) {
        const char* entry = s->declared_functions[i];
        char* after = nullptr;
        unsigned long declared = std::strtoul(entry, &after, 10);
        if (!after || *after != ' ' || std::strcmp(after + 1, key)) continue;
        if (arity < 0 || arity == static_cast<double>(declared)) return true;
    }
    return false;
}

}  // namespace

quorvel_xpath_result* xslt_fn_function_available(quorvel_xpath_context* context,
                                                 quorvel_xpath_ast_node** arguments, size_t count) {
    char* name = arg_text(context, arguments, count, 0);
    if (!name) return nullptr;
    // Without a run the call is a static one (use-when), a 2.0 construct.
    quorvel_xslt_transform* t = transform_of(context);
    bool strict = !t || (t->stylesheet && t->stylesheet->version >= 2);
    if (const char* why = strict ? unusable_function_name(context, name) : nullptr) {
        xpath_context_fail_code(context, "XTDE1400", "XTDE1400: function-available(): '%.100s' %s", name, why);
        if (t) xslt_fail(t, "XTDE1400: function-available(): '%.100s' %s", name, why);
        std::free(name);
        return nullptr;
    }
    // With a second argument, only a function of that arity answers.
    double arity = -1;
    if (count >= 2 && !fn_arg_number(context, arguments[1], &arity)) {
        std::free(name);
        return nullptr;
    }
    auto takes = [&](long min_args, long max_args) {
        return arity < 0 || (arity >= static_cast<double>(min_args) &&
                             (max_args < 0 || arity <= static_cast<double>(max_args)));
    };
    const quorvel_xpath_registry_entry* entry = context->registry ? xpath_resolve_function(context, name) : nullptr;
    bool found = entry && takes(entry->min_args, entry->max_args);
    // An xsl:function the stylesheet declares is available by its
    // expanded name and arity.
    if (!found && t && t->stylesheet && t->stylesheet->declared_function_count)
        found = declares_function(context, t->stylesheet, name, arity);
    // The functions of a run are not registered where only the static
    // context is: they are known by expanded name.
    if (!t && !entry) {
        // Compared by expanded name: the prefix as bound where the call is.
        char expanded[400];
        const char* key = name;
        const char* colon = name[0] == 'Q' && name[1] == '{' ? nullptr : std::strchr(name, ':');
        if (colon) {
            const char* uri = xpath_expr_prefix_uri(context, name, static_cast<size_t>(colon - name));
            int n = std::snprintf(expanded, sizeof expanded, "Q{%s}%s", uri ? uri : "", colon + 1);
            key = n > 0 && static_cast<size_t>(n) < sizeof expanded ? expanded : "";
            if (uri && !std::strcmp(uri, "http://www.w3.org/2005/xpath-functions")) key = colon + 1;
        }
        size_t rows = 0;
        const bridge_row* row = bridge_rows(&rows);
        for (size_t i = 0; !found && i < rows; i++)
            found = !std::strcmp(row[i].name, key) && takes(row[i].min_args, row[i].max_args);
    }
    std::free(name);
    return fn_boolean_result(context, found);
}

quorvel_xpath_function_registry* xslt_static_registry() {
    auto* r = static_cast<quorvel_xpath_function_registry*>(
        quorvel_plain_calloc(1, sizeof(quorvel_xpath_function_registry)));
    if (!r) return nullptr;
    // Whole or not at all: a missing entry would make function-available()
    // answer no and a use-when take the other branch.
    bool ok = xpath_function_registry_init_standard(r) && quorvel_exslt_register(r) &&
              xpath_function_registry_put(r, "system-property", xslt_fn_system_property, 1, 1, nullptr) &&
              xpath_function_registry_put(r, "function-available", xslt_fn_function_available, 1, 2, nullptr) &&
              xpath_function_registry_put(r, "element-available", xslt_fn_element_available, 1, 1, nullptr);
    if (!ok) {
        quorvel_xpath_registry_drop(r);
        return nullptr;
    }
    return r;
}

quorvel_xpath_result* xslt_fn_generate_id(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                          size_t count) {
    quorvel_xslt_transform* t = transform_of(context);
    const quorvel_node* node = nullptr;
    quorvel_xpath_result* value = nullptr;
    if (count) {
        value = evaluate_expr(context, arguments[0]);
        if (!value) return nullptr;
        if (value->kind == XPATH_NODESET && value->value.nodeset && value->value.nodeset->count)
            node = value->value.nodeset->items[0];
    } else {
        // The context node of the call (inside a predicate, the node being
        // tested), not the instruction's current node.
        node = context->node;
    }
    const void* key = nullptr;
    const char* prefix = nullptr;
    char text[32] = "";
    if (t && node && reinterpret_cast<uintptr_t>(node) > kXpathLowestItem && identity_of(node, &key, &prefix) && key) {
        size_t id = id_number(t, key, prefix);
        if (!id) {
            // No number could be given: an id shared by other nodes would be wrong.
            if (value) xpath_result_free(value);
            xpath_context_fail_memory(context);
            return nullptr;
        }
        std::snprintf(text, sizeof text, "id%zu", id);
    }
    if (value) xpath_result_free(value);
    return string_result(context, text);
}

namespace {

// unparsed-entity-uri and unparsed-entity-public-id: the entity is one of
// the document that holds the context node (the focus a function item kept
// when it was made, for a call through one), or of the document node the
// second argument gives.
quorvel_xpath_result* unparsed_entity(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments, size_t count,
                                      bool public_id) {
    quorvel_xslt_transform* t = transform_of(context);
    const char* function = public_id ? "unparsed-entity-public-id" : "unparsed-entity-uri";
    const char* code = public_id ? "XTDE1380" : "XTDE1370";
    quorvel_document* doc = nullptr;
    if (count > 1) {
        quorvel_xpath_result* given = evaluate_expr(context, arguments[1]);
        if (!given) return nullptr;
        const quorvel_xpath_node_set* set = given->kind == XPATH_NODESET ? given->value.nodeset : nullptr;
        quorvel_node* n = set && set->count == 1 ? set->items[0] : nullptr;
        if (n && reinterpret_cast<uintptr_t>(n) > kXpathLowestItem && n->kind == kXpathCarrierNode)
            n = xpath_carrier_referenced_node(n);
        if (n && reinterpret_cast<uintptr_t>(n) > kXpathLowestItem && n->kind == QUORVEL_NODE_DOCUMENT)
            doc = xslt_node_document(n, nullptr);
        xpath_result_free(given);
        if (!doc) {
            xpath_context_fail(context, "%s: %s(): the second argument is not a document node", code, function);
            return nullptr;
        }
    } else {
        quorvel_node* n = context->node;
        if (n && reinterpret_cast<uintptr_t>(n) > kXpathLowestItem && n->kind == kXpathCarrierNode)
            n = xpath_carrier_referenced_node(n);
        // An atomic value or a function is no node: it holds no document.
        if (n && reinterpret_cast<uintptr_t>(n) > kXpathLowestItem &&
            (n->kind <= QUORVEL_NODE_ENTITY_REF || n->kind == kXpathAttributeNode))
            doc = xslt_node_document(n, nullptr);
        if (!doc) {
            xpath_context_fail(context, "%s: %s(): the context item is not a node", code, function);
            return nullptr;
        }
    }
    char* name = arg_text(context, arguments, count, 0);
    if (!name) return nullptr;
    const quorvel_dtd_entity* e = doc->dtd && name[0] ? ttdtd_lookup_entity(doc->dtd, name) : nullptr;
    std::free(name);
    if (!e || !e->is_external || !e->notation) e = nullptr;
    quorvel_xpath_result* r;
    if (public_id) {
        r = string_result(context, e && e->public_id ? e->public_id : "");
    } else {
        const char* uri = e && e->system_id ? e->system_id : "";
        // A relative system identifier is resolved against the document's
        // base URI: the answer is the entity's URI, wherever the document
        // was read from.
        char* resolved = uri[0] && doc->base_uri ? fn_uri_resolve_against(doc->base_uri, uri) : nullptr;
        r = string_result(context, resolved ? resolved : uri);
        std::free(resolved);
        // An xs:anyURI from version 2.0 on (a string under the 1.0 rules).
        if (r && t && t->stylesheet && t->stylesheet->version >= 2) r->type_name = "xs:anyURI";
    }
    return r;
}

}  // namespace

quorvel_xpath_result* xslt_fn_unparsed_entity_uri(quorvel_xpath_context* context,
                                                  quorvel_xpath_ast_node** arguments, size_t count) {
    return unparsed_entity(context, arguments, count, false);
}

quorvel_xpath_result* xslt_fn_unparsed_entity_public_id(quorvel_xpath_context* context,
                                                        quorvel_xpath_ast_node** arguments, size_t count) {
    return unparsed_entity(context, arguments, count, true);
}

quorvel_xpath_result* xslt_fn_regex_group(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                          size_t count) {
    quorvel_xslt_transform* t = transform_of(context);
    double n = 0;
    if (count && !fn_arg_number(context, arguments[0], &n)) return nullptr;
    const char* text = nullptr;
    const int32_t* matches = nullptr;
    int32_t groups = 0;
    size_t offset = 0;
    if (!t || !regex_state(t, &text, &matches, &groups, &offset) || !(n >= 0) || n >= groups ||
        n != static_cast<double>(static_cast<size_t>(n)))
        return string_result(context, "");
    size_t i = static_cast<size_t>(n);
    int32_t start = matches[2 * i], end = matches[2 * i + 1];
    if (start < 0 || end < start) return string_result(context, "");
    size_t available = std::strlen(text);
    size_t from = offset + static_cast<size_t>(start);
    if (from > available || static_cast<size_t>(end - start) > available - from) return string_result(context, "");
    return fn_string_result_copy(context, text + from, static_cast<size_t>(end - start));
}

quorvel_xpath_result* xslt_fn_format_number(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                            size_t count) {
    // A stylesheet's format-number turns a string (or a boolean) into a
    // number, NaN when it reads as none, as XSLT has always done.
    return fn_format_number_with(context, arguments, count, stylesheet_format, transform_of(context), true);
}

namespace {

// The document a path names, read once per run.
// NULL when it cannot be read: a missing or unreadable file or text that is
// not XML gives nothing (the empty node-set); a read the thread's resource
// policy refuses, a file that is not a regular one (a pipe or a device
// could block the run for ever) or one past the size cap fails the run with
// *reported set and the message in context. Memory running out sets
// *reported too.
quorvel_document* document_at(quorvel_xpath_context* context, quorvel_xslt_transform* t, const char* path,
                              bool* reported) {
    for (xslt_doc_entry* e = t->doc_cache; e; e = e->next)
        if (!std::strcmp(e->path, path)) return e->document;
    // A file: URI names the file at its path; another scheme names nothing
    // this reads.
    char* file = xslt_uri_has_scheme(path) ? quorvel_file_path_of_uri(path) : nullptr;
    if (xslt_uri_has_scheme(path) && !file) return nullptr;
    const char* readable = file ? file : path;
    // The file's absolute URI is the document's: the same file named
    // another way (relative to another folder, or as a URI) is the same
    // document.
    char* uri = quorvel_file_uri_of_path(readable);
    if (!uri) {
        std::free(file);
        xpath_context_fail_memory(context,
                                  "document(): cannot make the URI of '%.200s' (out of memory or no working directory)",
                                  path);
        *reported = true;
        return nullptr;
    }
    quorvel_document* known = nullptr;
    for (xslt_doc_entry* e = t->doc_cache; e && !known; e = e->next)
        if (const char* at = quorvel_document_location(e->document); at && !std::strcmp(at, uri)) known = e->document;
    // The source read from that file is that document.
    if (const char* at = quorvel_document_location(t->source_doc); !known && at && !std::strcmp(at, uri))
        known = t->source_doc;
    if (known) {
        std::free(file);
        std::free(uri);
        return known;
    }
    size_t size = 0;
    quorvel_resource_read outcome = kResourceRead;
    char* text = quorvel_resource_read_file(readable, kResourceMaxBytes, &size, &outcome);
    std::free(file);
    if (!text) {
        std::free(uri);
        const char* why = outcome == kResourceRefused      ? "refused by the resource policy"
                          : outcome == kResourceNotRegular ? "not a regular file"
                          : outcome == kResourceTooLarge   ? "larger than the size cap of resource reads"
                                                           : nullptr;
        if (outcome == kResourceNoMemory) {
            xpath_context_fail_memory(context, "document(): out of memory: cannot read '%.200s'", path);
            *reported = true;
        } else if (why) {
            xpath_context_fail(context, "document(): %s: cannot read '%.200s'", why, path);
            *reported = true;
        }
        return nullptr;
    }
    int status = 0;
    quorvel_document* loaded = quorvel_parse_string_well_formed(text, size, &status);
    std::free(text);
    if (!loaded) {
        std::free(uri);
        if (status == QUORVEL_ERR_MEMORY) {
            xpath_context_fail_memory(context, "document(): out of memory reading '%.200s'", path);
            *reported = true;
        }
        return nullptr;
    }
    bool located = quorvel_document_set_location(loaded, uri);
    std::free(uri);
    if (!located || !xslt_strip_loaded_document(t, loaded)) {
        quorvel_document_free(loaded);
        xpath_context_fail_memory(context, "document(): out of memory reading '%.200s'", path);
        *reported = true;
        return nullptr;
    }
    auto* e = static_cast<xslt_doc_entry*>(xslt_alloc(sizeof(xslt_doc_entry)));
    size_t length = std::strlen(path);
    char* copy = e ? static_cast<char*>(xslt_alloc(length + 1)) : nullptr;
    if (!copy) {
        xslt_free(e);
        quorvel_document_free(loaded);
        xpath_context_fail_memory(context);
        *reported = true;
        return nullptr;
    }
    std::memcpy(copy, path, length + 1);
    *e = xslt_doc_entry{copy, loaded, t->doc_cache};
    t->doc_cache = e;
    return loaded;
}

// The base a relative URI held in a node of doc resolves against: the file
// of a stylesheet module, else the URI of the file the document was read
// from (the source when read from a file, a document document() read);
// NULL (the working directory) for a source read from text. Any other
// document is a tree the stylesheet built (a result tree fragment: its text
// is a name the stylesheet wrote), so its names resolve as a string would,
// against the module of the call.
const char* document_base(const quorvel_xslt_transform* t, const quorvel_document* doc) {
    if (!doc) return nullptr;
    if (doc == t->source_doc) return quorvel_document_location(doc);
    for (const quorvel_xslt_module* m = t->stylesheet ? t->stylesheet->modules : nullptr; m; m = m->next)
        if (m->document == doc) return m->base;
    if (const char* at = quorvel_document_location(doc)) return at;
    return t->module ? t->module->base : nullptr;
}

// The base of item, an item of a node-set: that of its document, moved by
// the xml:base attributes of the node and its ancestors from version 2.0
// on; an atomic value resolves against the module of the call. *owned is
// set when the base is a new text the caller frees; false when memory ran
// out.
bool item_base(const quorvel_xslt_transform* t, quorvel_node* item, const char** base, char** owned) {
    *owned = nullptr;
    if (reinterpret_cast<uintptr_t>(item) <= kXpathLowestItem || item->kind == kXpathCarrierNode) {
        *base = t->module ? t->module->base : nullptr;
        return true;
    }
    *base = document_base(t, xslt_node_document(item, nullptr));
    if (!t->stylesheet || t->stylesheet->version < 2) return true;
    const quorvel_node* n = item;
    if (item->kind == kXpathAttributeNode)
        n = reinterpret_cast<const quorvel_node*>(reinterpret_cast<quorvel_xpath_attribute_node*>(item)->owner);
    else if (item->kind == kXpathNamespaceNode)
        n = reinterpret_cast<const quorvel_node*>(reinterpret_cast<quorvel_xpath_namespace_node*>(item)->parent);
    else if (item->kind != QUORVEL_NODE_ELEMENT && item->kind != QUORVEL_NODE_DOCUMENT)
        n = reinterpret_cast<const quorvel_node*>(quorvel_node_parent(item));
    // The xml:base values from the node up, applied from the top down.
    quorvel_small_stack<const char*, 16> bases;
    for (auto* e = n && n->kind == QUORVEL_NODE_ELEMENT ? reinterpret_cast<const quorvel_element*>(n) : nullptr; e;
         e = quorvel_element_parent(e))
        if (const char* b = quorvel_element_attribute_ns(const_cast<quorvel_element*>(e), kXmlNamespaceUri, "base"))
            if (!bases.push(b)) return false;
    while (!bases.empty()) {
        // A last segment "." or ".." names a folder.
        const char* written = bases.top();
        bases.pop();
        size_t n = std::strlen(written);
        if (!n) continue;  // the empty reference is the base itself
        bool folder = written[n - 1] == '.' &&
                      (n == 1 || written[n - 2] == '/' || (written[n - 2] == '.' && (n == 2 || written[n - 3] == '/')));
        char* reference = folder ? static_cast<char*>(xslt_alloc(n + 2)) : nullptr;
        if (folder && !reference) return false;
        if (reference) {
            std::memcpy(reference, written, n);
            std::memcpy(reference + n, "/", 2);
        }
        char* next = xslt_resolve_href(*base, reference ? reference : written);
        xslt_free(reference);
        xslt_free(*owned);
        if (!next) return false;
        *owned = next;
        *base = next;
    }
    return true;
}

// The document uri names relative to base; "" is the stylesheet module the
// call stands in. *failed: memory ran out; *reported: the run fails with
// the message already in context.
quorvel_document* document_for(quorvel_xpath_context* context, quorvel_xslt_transform* t, const char* uri,
                               const char* base, bool* failed, bool* reported) {
    // A fragment identifier picks a part of the document, not another
    // document: the document is the one the name before it gives.
    const char* hash = std::strchr(uri, '#');
    if (uri[0] == '#' || !uri[0]) {
        const quorvel_xslt_module* m = t->module;
        return m && m->document ? m->document : t->stylesheet_doc;
    }
    char* before = nullptr;
    if (hash) {
        size_t n = static_cast<size_t>(hash - uri);
        before = static_cast<char*>(xslt_alloc(n + 1));
        if (!before) {
            *failed = true;
            return nullptr;
        }
        std::memcpy(before, uri, n);
        before[n] = '\0';
        uri = before;
    }
    bool malformed = false;
    char* path = xslt_resolve_reference(base, uri, &malformed);
    xslt_free(before);
    if (!path) {
        // A malformed escape names no file.
        if (!malformed) *failed = true;
        return nullptr;
    }
    quorvel_document* doc = document_at(context, t, path, reported);
    xslt_free(path);
    return doc;
}

}  // namespace

// document(): the document each node of a node-set argument names (each
// once, relative to the base of the node's document), or the one a string
// names (relative to the module of the call). A second argument gives the
// base instead: that of its first node.
quorvel_xpath_result* xslt_fn_document(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                       size_t count) {
    quorvel_xslt_transform* t = transform_of(context);
    if (!t || !count) return node_result(context, nullptr);
    bool given_base = false;
    const char* fixed_base = nullptr;
    char* owned_fixed_base = nullptr;
    struct release {
        char*& text;
        ~release() { xslt_free(text); }
    } release_fixed_base{owned_fixed_base};
    if (count > 1) {
        quorvel_xpath_result* second = evaluate_expr(context, arguments[1]);
        if (!second) return nullptr;
        if (second->kind != XPATH_NODESET) {
            xpath_result_free(second);
            xpath_context_fail(context, "document(): the second argument is not a node-set");
            return nullptr;
        }
        const quorvel_xpath_node_set* nodes = second->value.nodeset;
        if (nodes && nodes->count) {
            given_base = true;
            if (!item_base(t, nodes->items[0], &fixed_base, &owned_fixed_base)) {
                xpath_result_free(second);
                return out_of_memory(context);
            }
        }
        // The base points into the stylesheet or the run's records, never
        // into the value itself.
        xpath_result_free(second);
    }
    quorvel_xpath_result* value = evaluate_expr(context, arguments[0]);
    if (!value) return nullptr;
    quorvel_xpath_result* r = node_result(context, nullptr);
    if (!r) {
        xpath_result_free(value);
        return nullptr;
    }
    const quorvel_xpath_node_set* set = value->kind == XPATH_NODESET ? value->value.nodeset : nullptr;
    size_t paths = value->kind == XPATH_NODESET ? (set ? set->count : 0) : 1;
    bool failed = false;
    for (size_t i = 0; i < paths && !failed; i++) {
        char* uri = set ? get_node_text(set->items[i]) : xpath_to_string(value);
        const char* base = given_base ? fixed_base : (t->module ? t->module->base : nullptr);
        char* owned_base = nullptr;
        if (!given_base && set && !item_base(t, set->items[i], &base, &owned_base)) {
            std::free(uri);
            uri = nullptr;
        }
        bool reported = false;
        quorvel_document* doc = uri ? document_for(context, t, uri, base, &failed, &reported) : nullptr;
        xslt_free(owned_base);
        std::free(uri);
        if (reported) {
            xpath_result_free(value);
            xpath_result_free(r);
            return nullptr;
        }
        failed = failed || !uri;
        quorvel_node* node = doc ? xslt_document_node(doc) : nullptr;
        if (doc && !node) failed = true;
        quorvel_xpath_node_set* out = r->value.nodeset;
        bool seen = false;
        for (size_t j = 0; node && j < out->count && !seen; j++) seen = out->items[j] == node;
        if (node && !seen && !xpath_nodeset_add_fast(out, node)) failed = true;
    }
    xpath_result_free(value);
    if (failed) {
        xpath_result_free(r);
        return out_of_memory(context);
    }
    return r;
}

// doc(): the document a URI names, relative to the module of the call, read
// once per run like those of document(): every call with one URI (in a
// pattern too) gives the same document node.
quorvel_xpath_result* xslt_fn_doc(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments, size_t count) {
    quorvel_xslt_transform* t = transform_of(context);
    if (!t || !count) return node_result(context, nullptr);
    quorvel_xpath_result* value = evaluate_expr(context, arguments[0]);
    if (!value) return nullptr;
    if (value->kind == XPATH_NODESET && (!value->value.nodeset || !value->value.nodeset->count)) {
        xpath_result_free(value);
        return node_result(context, nullptr);
    }
    if (value->kind == XPATH_NODESET && value->value.nodeset->count > 1) {
        xpath_result_free(value);
        xpath_context_fail_code(context, "XPTY0004", "XPTY0004: doc(): the argument is more than one item");
        return nullptr;
    }
    char* uri = xpath_to_string(value);
    xpath_result_free(value);
    if (!uri) return out_of_memory(context);
    bool failed = false, reported = false;
    quorvel_document* doc = document_for(context, t, uri, t->module ? t->module->base : nullptr, &failed, &reported);
    if (reported) {
        std::free(uri);
        return nullptr;
    }
    if (!doc) {
        if (failed) {
            std::free(uri);
            return out_of_memory(context);
        }
        xpath_context_fail_code(context, "FODC0002", "FODC0002: doc(): cannot read '%.200s'", uri);
        std::free(uri);
        return nullptr;
    }
    std::free(uri);
    quorvel_node* node = xslt_document_node(doc);
    quorvel_xpath_result* r = node ? node_result(context, nullptr) : nullptr;
    if (!r) return out_of_memory(context);
    if (!xpath_nodeset_add_fast(r->value.nodeset, node)) {
        xpath_result_free(r);
        return out_of_memory(context);
    }
    return r;
}

const char* xslt_static_base(const quorvel_xslt_transform* t) { return t->module ? t->module->base_uri : nullptr; }

quorvel_xpath_result* xslt_fn_user_func(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                        size_t count) {
    auto* record = context ? static_cast<quorvel_xslt_ufn_record*>(context->function_user_data) : nullptr;
    quorvel_xslt_transform* t = record ? record->transform : nullptr;
    if (!t || !record->function || !record->function->body) return string_result(context, "");
    if (t->failed || t->terminated) {
        xslt_pass_failure(context, t);
        return nullptr;
    }
    if (t_function_depth >= kXsltMaxFunctionDepth) {
        xslt_fail(t, "stylesheet function %s nested deeper than %d calls", record->function->name,
                  kXsltMaxFunctionDepth);
        xslt_pass_failure(context, t);
        return nullptr;
    }
    quorvel_node* node = context->node;
    quorvel_document* scratch = quorvel_document_create();
    if (!scratch) return out_of_memory(context);
    int32_t saved_done = t->func_result_done;
    quorvel_xpath_result* saved_result = t->func_result;
    quorvel_xslt_binding* saved_bindings = t->bindings;
    int32_t saved_direct = t->direct_mode;
    quorvel_xslt_template* saved_rule = t->current_rule;
    t->func_result = nullptr;
    t->func_result_done = 0;
    // The body sees the globals and its own parameters only; whatever it
    // writes goes into a document of its own, thrown away after the call.
    t->bindings = t->global_bindings;
    t->vars_dirty = 1;
    t->direct_mode = 0;
    t->current_rule = nullptr;  // no template rule to go on from in a function
    xslt_output_context saved_out;
    xslt_output_swap(t, scratch, &saved_out);
    bool ok = true;
    size_t next_argument = 0;
    for (const quorvel_xslt_instr* in = record->function->body; ok && in; in = in->next) {
        if (in->kind != XSLT_OP_VARIABLE || !in->is_param || !in->name) continue;
        quorvel_xpath_result* value = nullptr;
        if (next_argument < count) {
            // The arguments are the caller's: its context, its variables.
            value = evaluate_expr(context, arguments[next_argument++]);
            if (!value && context->error[0]) ok = false;
        }
        if (ok && !value && in->select) value = xslt_eval(t, in->select, node);
        if (ok && !xslt_push_binding(t, in->name, value)) ok = false;
        if (t->failed) ok = false;
    }
    if (ok) {
        ++t_function_depth;
        ++t->function_bodies;
        xslt_exec_instrs(t, record->function->body, node);
        --t->function_bodies;
        --t_function_depth;
    }
    quorvel_xpath_result* value = t->func_result;
    t->func_result = nullptr;
    t->func_result_done = saved_done;
    if (saved_result) quorvel_xpath_result_free(saved_result);
    xslt_pop_bindings(t, t->global_bindings);
    xslt_output_restore(t, &saved_out);
    t->bindings = saved_bindings;
    t->vars_dirty = 1;
    // The calling evaluation reads the view of the variables the body's
    // evaluations rebuilt in place: it shows the caller's again.
    (void)xslt_variables_in_scope(t);
    t->direct_mode = saved_direct;
    t->current_rule = saved_rule;
    quorvel_document_free(scratch);
    if (!ok || t->failed || t->terminated) {
        if (value) quorvel_xpath_result_free(value);
        if (t->failed) xslt_pass_failure(context, t);
        else xpath_context_fail_memory(context);
        return nullptr;
    }
    // A tree the result owns goes to the calling evaluation, which keeps it
    // while any of its results needs it: the caller may free this value
    // while it still walks the nodes taken from it (my:f()/e).
    if (value && value->documents) {
        quorvel_document* trees = value->documents;
        value->documents = nullptr;
        if (!xpath_context_keep_document(context, trees)) {
            quorvel_xpath_result_free(value);
            return out_of_memory(context);
        }
    }
    return value ? value : string_result(context, "");
}

// ---- the bridge ----

bool xslt_register_bridge_static(quorvel_xpath_function_registry* registry, void* transform) {
    size_t count = 0;
    const bridge_row* rows = bridge_rows(&count);
    for (size_t i = 0; i < count; i++) {
        const bridge_row& row = rows[i];
        if (!xpath_function_registry_put(registry, row.name, row.function, row.min_args, row.max_args, transform))
            return false;
    }
    return true;
}

bool xslt_register_ufn_handlers(quorvel_xpath_function_registry* registry, void* transform) {
    auto* t = static_cast<quorvel_xslt_transform*>(transform);
    if (!t || !t->stylesheet || !t->stylesheet->functions) return true;
    size_t n = 0;
    for (const quorvel_xslt_function_decl* f = t->stylesheet->functions; f; f = f->next) n++;
    if (!t->ufn_records) {
        t->ufn_records = static_cast<quorvel_xslt_ufn_record*>(xslt_calloc(n, sizeof(quorvel_xslt_ufn_record)));
        if (!t->ufn_records) return false;
        size_t i = 0;
        for (quorvel_xslt_function_decl* f = t->stylesheet->functions; f; f = f->next) t->ufn_records[i++] = {t, f};
    }
    for (size_t i = 0; i < n; i++) {
        const quorvel_xslt_function_decl* f = t->ufn_records[i].function;
        if (f->name && !xpath_function_registry_put(registry, f->name, xslt_fn_user_func, 0, 8, &t->ufn_records[i]))
            return false;
    }
    return true;
}

void xslt_functions_free(quorvel_xslt_transform* t) {
    xslt_key_tables_free(t);
    if (xslt_id_table* ids = t->generated_ids) {
        for (size_t i = 0; i < ids->capacity; i++) quorvel_work_free(ids->slots[i].prefix);
        quorvel_work_free(ids->slots);
        quorvel_work_free(ids);
        t->generated_ids = nullptr;
    }
    while (xslt_doc_entry* e = t->doc_cache) {
        t->doc_cache = e->next;
        quorvel_document_free(e->document);
        xslt_free(e->path);
        xslt_free(e);
    }
    xslt_free(t->ufn_records);
    t->ufn_records = nullptr;
}
