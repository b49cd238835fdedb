// Pointer selection: the parts of a pointer (element(), xmlns(),
// xpointer() and shorthand names) evaluated in turn until one selects an
// element of the included document.
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "core/small_stack.h"
#include "dom/dom.h"
#include "dtd/dtd.h"
#include "xinclude/xinclude.h"
#include "xpath/xpath.h"
#include "xpath/xpath_services.h"

namespace xinclude {

thread_local const id_source_map* id_sources = nullptr;

namespace {

size_t id_slot(const void* p, size_t mask) { return (reinterpret_cast<uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & mask; }

// The DTD recorded for e, or NULL.
quorvel_dtd* id_source_of(const quorvel_element* e) {
    const id_source_map* m = id_sources;
    if (!m || !m->count) return nullptr;
    for (size_t k = id_slot(e, m->mask); m->keys[k]; k = (k + 1) & m->mask)
        if (m->keys[k] == e) return m->dtds[k];
    return nullptr;
}

constexpr size_t kMaxParts = 8;

struct part {
    const char* name;
    size_t name_length;
    const char* body;
    size_t body_length;
    bool parens;
};

bool blank(char c) { return c == ' ' || c == '\t'; }

bool equals(const char* s, size_t n, const char* word) { return std::strlen(word) == n && !std::memcmp(s, word, n); }

// Reads the parts; false when the pointer is malformed (a part without a
// name, parentheses that do not close). Parts after the first kMaxParts are
// read past.
bool read_parts(const char* p, size_t n, part* parts, size_t* count) {
    *count = 0;
    size_t i = 0;
    for (;;) {
        while (i < n && blank(p[i])) i++;
        if (i >= n) return true;
        size_t start = i;
        while (i < n && !blank(p[i]) && p[i] != '(') i++;
        part x{p + start, i - start, nullptr, 0, false};
        if (i < n && p[i] == '(') {
            if (x.name_length == 0) return false;
            size_t depth = 1;
            size_t body = ++i;
            while (i < n && depth) {
                if (p[i] == '(') depth++;
                else if (p[i] == ')') depth--;
                i++;
            }
            if (depth) return false;
            x.body = p + body;
            x.body_length = i - 1 - body;
            x.parens = true;
        }
        if (*count < kMaxParts) parts[*count] = x;
        (*count)++;
    }
}

// Function names the pointer expressions may not call: those that read
// documents, resources or the environment.
constexpr const char* kRefused[] = {
    "doc", "doc-available", "document", "collection", "uri-collection", "unparsed-text",
    "unparsed-text-lines", "unparsed-text-available", "unparsed-entity-uri", "unparsed-entity-public-id",
    "environment-variable", "available-environment-variables", "json-doc", "transform", "load-xquery-module",
    "system-property", "static-base-uri", "base-uri", "document-uri",
};

bool refused_function(const char* name) {
    if (!name) return true;
    const char* local = name;
    for (const char* p = name; *p; p++)
        if (*p == ':' || *p == '}') local = p + 1;
    for (const char* r : kRefused)
        if (!std::strcmp(local, r)) return true;
    return false;
}

// A copy of the context's registry without the refused functions; NULL when
// memory runs out.
quorvel_xpath_function_registry* confined_registry(const quorvel_xpath_function_registry* from) {
    auto* r = static_cast<quorvel_xpath_function_registry*>(std::calloc(1, sizeof(quorvel_xpath_function_registry)));
    if (!r) return nullptr;
    size_t count = from ? from->count : 0;
    if (count) {
        r->entries = std::malloc(count * sizeof(quorvel_xpath_registry_entry));
        if (!r->entries) {
            std::free(r);
            return nullptr;
        }
        r->capacity = count;
        auto* in = static_cast<const quorvel_xpath_registry_entry*>(from->entries);
        auto* out = static_cast<quorvel_xpath_registry_entry*>(r->entries);
        for (size_t i = 0; i < count; i++)
            if (!refused_function(in[i].name)) out[r->count++] = in[i];
    }
    return r;
}

// How a confined evaluation went.
enum class confined_run { kNothing, kNoMemory, kEvaluated };

// Evaluates expression on doc (the document node as context) with the
// functions a pointer may not call taken out of the registry, and hands the
// result to use, which must not keep it. kNothing when the expression does
// not compile or there is nothing to evaluate it on; kNoMemory when memory
// ran out, in the compile or the evaluation (neither is a pointer that
// selects nothing).
template <typename Use>
confined_run evaluate_confined(quorvel_document* doc, const char* expression, size_t length, quorvel_xpath_ns_set* ns,
                               Use&& use) {
    char* text = static_cast<char*>(quorvel_work_alloc(length + 1));
    if (!text) return confined_run::kNoMemory;
    std::memcpy(text, expression, length);
    text[length] = '\0';
    // The compile tells lost memory from a syntax error by the thread's
    // count of refused allocations; so does this.
    const size_t failures = quorvel_hooked_alloc_failures();
    quorvel_xpath_compiled* compiled = quorvel_xpath_compile(text);
    quorvel_work_free(text);
    if (!compiled)
        return quorvel_hooked_alloc_failures() != failures ? confined_run::kNoMemory : confined_run::kNothing;
    confined_run outcome = confined_run::kNothing;
    quorvel_node* start = xpath_document_node(doc);
    if (start && compiled->tree && compiled->tree->root) {
        quorvel_xpath_context context;
        const bool ready = xpath_context_init(&context, doc, start);
        quorvel_xpath_function_registry* confined = ready ? confined_registry(context.registry) : nullptr;
        if (confined) {
            if (!context.registry_borrowed) xpath_function_registry_free(context.registry);
            context.registry = confined;
            context.registry_borrowed = 0;
            context.namespaces = ns;
            quorvel_xpath_result* result = evaluate_expr(&context, compiled->tree->root);
            if (!result && context.out_of_memory) {
                outcome = confined_run::kNoMemory;
            } else {
                use(result);
                outcome = confined_run::kEvaluated;
            }
            quorvel_xpath_result_free(result);
        } else {
            outcome = confined_run::kNoMemory;
        }
        xpath_context_cleanup(&context);
    }
    quorvel_xpath_compiled_free(compiled);
    return outcome;
}

// Evaluates expression on doc and answers its item when that is one element
// of doc. *beyond is set when it selects what a pointer here cannot include:
// more than one item, or one that is no element of doc (a text, comment or
// attribute node, a value).
quorvel_element* evaluate(quorvel_document* doc, const char* expression, size_t length, quorvel_xpath_ns_set* ns,
                          bool* beyond, bool* no_memory) {
    quorvel_element* selected = nullptr;
    confined_run run = evaluate_confined(doc, expression, length, ns, [&](quorvel_xpath_result* result) {
        size_t count = quorvel_xpath_result_count(result);
        quorvel_element* first = quorvel_xpath_result_get(result, 0);
        // Only an element of the included document itself: anything an
        // expression made or found elsewhere goes with the evaluation.
        if (first && quorvel_element_get_document(first) == doc) selected = first;
        if (count > 1 || (count == 1 && !selected)) {
            selected = nullptr;
            *beyond = true;
        }
    });
    if (run == confined_run::kNoMemory) *no_memory = true;
    return selected;
}

bool declares_id(quorvel_dtd* dtd, quorvel_element* element, const char* name) {
    return dtd && dtd->attribute_decl_count &&
           ttdtd_declares_id(dtd, quorvel_element_prefix(element), quorvel_element_name(element), name) == 1;
}

// dtd: the DTD of the document element came from (an element an include
// placed keeps the ID attributes its own document declared).
bool is_id_attribute(quorvel_dtd* dtd, quorvel_element* element, quorvel_attribute* attribute) {
    const char* name = quorvel_attribute_get_name(attribute);
    if (!std::strcmp(name, "xml:id")) return true;
    return declares_id(dtd, element, name);
}

// True when value, less surrounding white space, is name.
bool id_value_is(const char* value, const char* name, size_t length) {
    while (*value == ' ' || *value == '\t' || *value == '\n' || *value == '\r') value++;
    size_t n = std::strlen(value);
    while (n && (value[n - 1] == ' ' || value[n - 1] == '\t' || value[n - 1] == '\n' || value[n - 1] == '\r')) n--;
    return n == length && !std::memcmp(value, name, length);
}

// n-th (from 1) child element, NULL when there is none.
quorvel_element* nth_child(quorvel_element* e, unsigned long n) {
    for (quorvel_element* c = quorvel_element_first_child_any(e); c; c = quorvel_element_next_sibling_any(c))
        if (--n == 0) return c;
    return nullptr;
}

quorvel_element* element_scheme(quorvel_document* doc, const char* body, size_t length) {
    const char* slash = static_cast<const char*>(std::memchr(body, '/', length));
    size_t name_length = slash ? static_cast<size_t>(slash - body) : length;
    quorvel_element* at;
    if (name_length) {
        at = find_by_id(doc, body, name_length);
    } else {
        // A child sequence from the top must start at the root element.
        if (length < 2 || body[1] != '1' || (length > 2 && body[2] != '/')) return nullptr;
        at = quorvel_document_root(doc);
        name_length = 2;
    }
    size_t i = name_length;
    while (at && i < length) {
        if (body[i] != '/') return nullptr;
        i++;
        unsigned long n = 0;
        size_t digits = 0;
        while (i < length && body[i] >= '0' && body[i] <= '9') {
            if (n > 100000000UL) return nullptr;
            n = n * 10 + static_cast<unsigned long>(body[i] - '0');
            i++;
            digits++;
        }
        if (!digits || n == 0) return nullptr;
        at = nth_child(at, n);
    }
    return at;
}

bool needs_xpath(const char* name, size_t length) {
    for (size_t i = 0; i < length; i++)
        if (std::strchr(" \"'()*./:=@[]", name[i])) return true;
    return false;
}

char* trimmed_copy(const char* s, size_t n) {
    while (n && blank(*s)) s++, n--;
    while (n && blank(s[n - 1])) n--;
    auto* out = static_cast<char*>(quorvel_work_alloc(n + 1));
    if (!out) return nullptr;
    std::memcpy(out, s, n);
    out[n] = '\0';
    return out;
}

}  // namespace

quorvel_element* find_by_id(quorvel_document* doc, const char* name, size_t length) {
    // A name holding an apostrophe or white space is no ID.
    if (!length) return nullptr;
    for (size_t i = 0; i < length; i++)
        if (name[i] == '\'' || name[i] == '"' || blank(name[i]) || name[i] == '\n' || name[i] == '\r' || !name[i])
            return nullptr;
    quorvel_element* root = quorvel_document_root(doc);
    // The DTD that types each element's attributes: the document's, or that
    // of the document the nearest placed ancestor-or-self came from.
    struct scope {
        quorvel_element* element;
        quorvel_dtd* dtd;
    };
    quorvel_small_stack<scope, 16> scopes;
    quorvel_dtd* dtd = doc->dtd;
    auto enter = [&](quorvel_element* e) {
        if (quorvel_dtd* own = id_source_of(e)) {
            if (!scopes.push(scope{e, dtd})) return false;
            dtd = own;
        }
        return true;
    };
    auto leave = [&](quorvel_element* e) {
        if (!scopes.empty() && scopes.top().element == e) {
            dtd = scopes.top().dtd;
            scopes.pop();
        }
    };
    for (quorvel_element* e = root; e;) {
        if (!enter(e)) return nullptr;
        for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a)) {
            if (is_id_attribute(dtd, e, a) && id_value_is(quorvel_attribute_get_value(e, a), name, length)) return e;
        }
        if (quorvel_element* c = quorvel_element_first_child_any(e)) {
            e = c;
            continue;
        }
        while (e && e != root) {
            leave(e);
            if (quorvel_element* s = quorvel_element_next_sibling_any(e)) {
                e = s;
                break;
            }
            e = quorvel_element_parent(e);
        }
        if (e == root) break;
    }
    return nullptr;
}

bool id_source_add(id_source_map* map, const void* element, quorvel_dtd* dtd) {
    if (2 * (map->count + 1) > map->mask + 1) {
        size_t capacity = map->mask ? 2 * (map->mask + 1) : 64;
        auto* keys = static_cast<const void**>(quorvel_work_calloc(capacity * sizeof(void*)));
        auto* dtds = static_cast<quorvel_dtd**>(quorvel_work_calloc(capacity * sizeof(quorvel_dtd*)));
        if (!keys || !dtds) {
            quorvel_work_free(keys);
            quorvel_work_free(dtds);
            return false;
        }
        for (size_t i = 0; map->keys && i <= map->mask; i++) {
            if (!map->keys[i]) continue;
            size_t k = id_slot(map->keys[i], capacity - 1);
            while (keys[k]) k = (k + 1) & (capacity - 1);
            keys[k] = map->keys[i];
            dtds[k] = map->dtds[i];
        }
        quorvel_work_free(map->keys);
        quorvel_work_free(map->dtds);
        map->keys = keys;
        map->dtds = dtds;
        map->mask = capacity - 1;
    }
    size_t k = id_slot(element, map->mask);
    while (map->keys[k] && map->keys[k] != element) k = (k + 1) & map->mask;
    if (!map->keys[k]) map->count++;
    map->keys[k] = element;
    map->dtds[k] = dtd;
    return true;
}

void id_source_free(id_source_map* map) {
    quorvel_work_free(map->keys);
    quorvel_work_free(map->dtds);
    *map = id_source_map{};
}

namespace {

// Whether n is a node of doc: an element of its tree, or a child of one, or
// one of its top-level nodes.
bool node_of(quorvel_document* doc, quorvel_node* n) {
    if (quorvel_element* e = quorvel_node_as_element(n)) return quorvel_element_get_document(e) == doc;
    if (quorvel_element* parent = quorvel_node_parent(n)) return quorvel_element_get_document(parent) == doc;
    for (quorvel_node* t = quorvel_document_first_child(doc); t; t = quorvel_node_next_sibling(t))
        if (t == n) return true;
    return false;
}

// Adds the binding an xmlns(prefix=uri) part names to *ns (made on first
// use); a part without '=' or a prefix binds nothing. False when memory ran
// out (a binding lost would leave the next part's prefix unbound).
bool bind_prefix(const part& x, quorvel_xpath_ns_set** ns) {
    char* binding = trimmed_copy(x.body, x.body_length);
    if (!binding) return false;
    bool ok = true;
    if (char* eq = std::strchr(binding, '=')) {
        *eq = '\0';
        char* prefix = trimmed_copy(binding, std::strlen(binding));
        char* uri = trimmed_copy(eq + 1, std::strlen(eq + 1));
        ok = prefix && uri;
        if (ok && prefix[0]) {
            if (!*ns) *ns = quorvel_xpath_ns_set_new();
            ok = *ns && quorvel_xpath_ns_set_add(*ns, prefix, uri) != QUORVEL_ERR_MEMORY;
        }
        quorvel_work_free(prefix);
        quorvel_work_free(uri);
    }
    quorvel_work_free(binding);
    return ok;
}

// The nodes expression selects in doc (see xpointer_select_nodes); false
// with *why when it cannot be included.
bool evaluate_nodes(quorvel_document* doc, const char* expression, size_t length, quorvel_xpath_ns_set* ns,
                    quorvel_node*** nodes, size_t* count, const char** why) {
    *nodes = nullptr;
    *count = 0;
    bool ok = true;
    confined_run run = evaluate_confined(doc, expression, length, ns, [&](quorvel_xpath_result* result) {
        size_t n = quorvel_xpath_result_count(result);
        if (n) *nodes = static_cast<quorvel_node**>(quorvel_work_alloc(n * sizeof(quorvel_node*)));
        if (n && !*nodes) {
            ok = false;
            *why = "out of memory";
        }
        for (size_t i = 0; ok && i < n; i++) {
            int kind = quorvel_xpath_result_node_kind(result, i);
            quorvel_node* node = kind == QUORVEL_XPATH_ITEM_ATTRIBUTE ? nullptr : quorvel_xpath_result_get_node(result, i);
            int type = node ? quorvel_node_get_type(node) : -1;
            bool includable = type == QUORVEL_NODE_ELEMENT || type == QUORVEL_NODE_TEXT ||
                              type == QUORVEL_NODE_CDATA || type == QUORVEL_NODE_COMMENT || type == QUORVEL_NODE_PI;
            if (!includable || !node_of(doc, node)) {
                ok = false;
                *why = kind == QUORVEL_XPATH_ITEM_ATTRIBUTE ? "an attribute" : "a node that no include can place";
                break;
            }
            (*nodes)[(*count)++] = node;
        }
        if (!ok) {
            quorvel_work_free(*nodes);
            *nodes = nullptr;
            *count = 0;
        }
    });
    // A pointer that does not compile selects nothing: the next part decides.
    if (run == confined_run::kNoMemory) return *why = "out of memory", false;
    return ok;
}

}  // namespace

bool xpointer_select_nodes(quorvel_document* doc, const char* pointer, size_t length, quorvel_node*** nodes,
                           size_t* count, const char** why) {
    *nodes = nullptr;
    *count = 0;
    *why = nullptr;
    part parts[kMaxParts];
    size_t n = 0;
    if (!read_parts(pointer, length, parts, &n)) return true;
    if (n > kMaxParts) n = kMaxParts;
    quorvel_xpath_ns_set* ns = nullptr;
    bool ok = true;
    // The parts in turn, as xpointer_select reads them, up to the first
    // that selects something.
    for (size_t i = 0; i < n && ok && !*count; i++) {
        const part& x = parts[i];
        if (!x.parens) {
            if (needs_xpath(x.name, x.name_length)) {
                ok = evaluate_nodes(doc, x.name, x.name_length, ns, nodes, count, why);
            } else if (quorvel_element* e = find_by_id(doc, x.name, x.name_length)) {
                if ((*nodes = static_cast<quorvel_node**>(quorvel_work_alloc(sizeof(quorvel_node*)))))
                    (*nodes)[(*count)++] = quorvel_element_as_node(e);
                else
                    ok = false, *why = "out of memory";
            }
        } else if (equals(x.name, x.name_length, "xmlns")) {
            if (!bind_prefix(x, &ns)) ok = false, *why = "out of memory";
        } else if (equals(x.name, x.name_length, "xpointer")) {
            ok = evaluate_nodes(doc, x.body, x.body_length, ns, nodes, count, why);
        } else if (equals(x.name, x.name_length, "element")) {
            if (quorvel_element* e = element_scheme(doc, x.body, x.body_length)) {
                if ((*nodes = static_cast<quorvel_node**>(quorvel_work_alloc(sizeof(quorvel_node*)))))
                    (*nodes)[(*count)++] = quorvel_element_as_node(e);
                else
                    ok = false, *why = "out of memory";
            }
        }
    }
    quorvel_xpath_ns_set_free(ns);
    return ok;
}

quorvel_element* xpointer_select(quorvel_document* doc, const char* pointer, size_t length, bool* beyond,
                                 bool* no_memory) {
    bool unused = false, unused_memory = false;
    if (!beyond) beyond = &unused;
    if (!no_memory) no_memory = &unused_memory;
    *beyond = false;
    *no_memory = false;
    if (!doc || !pointer) return nullptr;
    part parts[kMaxParts];
    size_t count = 0;
    if (!read_parts(pointer, length, parts, &count)) return nullptr;
    if (count > kMaxParts) count = kMaxParts;
    quorvel_xpath_ns_set* ns = nullptr;
    quorvel_element* selected = nullptr;
    for (size_t i = 0; i < count && !selected && !*beyond && !*no_memory; i++) {
        const part& x = parts[i];
        if (!x.parens) {
            selected = needs_xpath(x.name, x.name_length) ? evaluate(doc, x.name, x.name_length, ns, beyond, no_memory)
                                                          : find_by_id(doc, x.name, x.name_length);
        } else if (equals(x.name, x.name_length, "xmlns")) {
            if (!bind_prefix(x, &ns)) *no_memory = true;
        } else if (equals(x.name, x.name_length, "xpointer")) {
            selected = evaluate(doc, x.body, x.body_length, ns, beyond, no_memory);
        } else if (equals(x.name, x.name_length, "element")) {
            selected = element_scheme(doc, x.body, x.body_length);
        }
    }
    quorvel_xpath_ns_set_free(ns);
    return *no_memory ? nullptr : selected;
}

}  // namespace xinclude
