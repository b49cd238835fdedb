// The instruction executor: the list loop every handler runs content with,
// XPath evaluation with the run's variables, attribute value templates,
// the string value of xsl:value-of, content capture into temporary trees
// and variable binding. The engine reads the bindings through a variable
// set that borrows their values, rebuilt only after the stack changed.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <ctime>

#include "dom/dom.h"
#include "xpath/static_check.h"
#include "xpath/xpath.h"
#include "xpath_functions/functions.h"
#include "xslt/xslt.h"

namespace {

constexpr char kUndefinedVariable[] = "Undefined variable: ";

// The engine's view of a binding keeps a value's kind but not its type: a
// typed number (an xs:float, a decimal kept exactly, an xs:unsignedShort)
// would read back as a plain double. Such a value is turned, in place and
// once, into the one typed item it stands for, as the engine binds its own
// variables; a derived type name stays on the value for the view. Out of
// memory it stays a plain number.
//
// Under XPath 1.0 rules every number is a plain double, whatever type its
// expression gave it, and an item would read back through its text, where
// the infinities and NaN ("Infinity" is no number there) and negative zero
// would be lost: there it stays a plain double.
void keep_number_type(quorvel_xpath_result* r) {
    if (r->kind != XPATH_NUMBER || !(r->type_name || r->exact_integer_set || r->cached_string)) return;
    if (xpath_thread_xpath10()) return;
    quorvel_node* item = xpath_value_to_item(r, 0);
    quorvel_xpath_node_set* s = item ? xpath_nodeset_new() : nullptr;
    if (!s || !xpath_nodeset_add_fast(s, item)) {
        if (item) xpath_nodeset_dispose_node(item);
        xpath_nodeset_free(s);
        return;
    }
    s->owns_attributes = s->owns_namespaces = s->owns_carriers = s->is_sequence = 1;
    const char* type = r->type_name;
    bool primitive = !type || !std::strcmp(type, "xs:integer") || !std::strcmp(type, "xs:decimal") ||
                     !std::strcmp(type, "xs:double") || !std::strcmp(type, "xs:float");
    std::free(r->cached_string);
    r->cached_string = nullptr;
    r->kind = XPATH_NODESET;
    r->value.nodeset = s;
    r->type_name = primitive ? nullptr : type;
    r->typed_number = 0;
    r->exact_integer_set = 0;
}

void fill_view(quorvel_xslt_binding* b) {
    quorvel_xpath_variable_binding& v = b->view;
    v.name = const_cast<char*>(b->name);
    v.type_name = nullptr;
    if (b->value) keep_number_type(b->value);
    const quorvel_xpath_result* r = b->value;
    if (!r) {
        v.kind = XPATH_BIND_STRING;
        v.value.string = const_cast<char*>("");
        return;
    }
    switch (r->kind) {
    case XPATH_NODESET:
        v.kind = XPATH_BIND_NODESET;
        v.value.nodeset = r->value.nodeset;
        v.type_name = r->type_name;
        break;
    case XPATH_BOOLEAN:
        v.kind = XPATH_BIND_BOOLEAN;
        v.value.boolean = r->value.boolean;
        break;
    case XPATH_NUMBER:
        v.kind = XPATH_BIND_NUMBER;
        v.value.number = r->value.number;
        break;
    default:
        v.kind = XPATH_BIND_STRING;
        v.value.string = r->value.string ? r->value.string : const_cast<char*>("");
        // A typed text (xs:QName, xs:anyURI, xs:date ...) keeps its type:
        // without it a QName's inner form would be read as its string.
        if (r->kind == XPATH_STRING) v.type_name = r->type_name;
        break;
    }
}

bool view_append(quorvel_xpath_variable_set* set, quorvel_xslt_binding* b) {
    if (set->count == set->capacity) {
        size_t capacity = set->capacity ? set->capacity * 2 : 16;
        // The expression engine grows this array too (bindings it places while
        // it evaluates): it stays plain malloc memory.
        void* grown = std::realloc(set->bindings, capacity * sizeof(void*));
        if (!grown) return false;
        set->bindings = static_cast<quorvel_xpath_variable_binding**>(grown);
        set->capacity = capacity;
    }
    fill_view(b);
    set->bindings[set->count++] = &b->view;
    return true;
}

quorvel_xpath_variable_set* view_set(quorvel_xpath_variable_set** slot) {
    if (!*slot) *slot = static_cast<quorvel_xpath_variable_set*>(xslt_calloc(1, sizeof(quorvel_xpath_variable_set)));
    return *slot;
}

// Rebuilds the engine's view of the bindings, newest first: the engine
// takes the first binding of a name, so an inner one hides an outer one
// whatever their kinds. The bindings above the globals (a template's
// parameters and variables) are listed again after every change; the
// globals, hundreds in large stylesheets, sit in a hashed outer set built
// again only when one was added. False when an array cannot grow.
bool rebuild_view(quorvel_xslt_transform* t) {
    quorvel_xpath_variable_set* set = view_set(&t->var_set);
    quorvel_xpath_variable_set* globals = view_set(&t->global_set);
    if (!set || !globals) return false;
    if (t->globals_dirty || t->global_set_head != t->global_bindings) {
        globals->count = 0;
        for (quorvel_xslt_binding* b = t->global_bindings; b; b = b->next)
            if (b->name && !view_append(globals, b)) return false;
        // Without the hash lookups scan: slower, still right.
        (void)xpath_variable_set_index(globals);
        t->global_set_head = t->global_bindings;
        t->globals_dirty = 0;
    }
    set->count = 0;
    quorvel_xslt_binding* b = t->bindings;
    for (; b && b != t->global_bindings; b = b->next)
        if (b->name && !view_append(set, b)) return false;
    // A stack that does not end in the globals lists all it sees itself.
    set->outer = b && globals->count ? globals : nullptr;
    t->vars_dirty = 0;
    return true;
}

// One evaluation in a fresh context; the engine's message goes to error.
quorvel_xpath_result* run_expr(quorvel_xslt_transform* t, const quorvel_xpath_compiled* expr, quorvel_node* node,
                               char* error, size_t error_size, bool* out_of_memory) {
    error[0] = '\0';
    *out_of_memory = false;
    quorvel_document* doc = t->source_doc;
    // With the context item absent, no node stands in for it: a path or "."
    // fails (XPDY0002) instead of reading the source.
    const bool absent = !node && t->context_absent;
    if (!node && !absent) node = xslt_document_node(doc);
    if ((!node && !absent) || !expr->tree || !expr->tree->root) return nullptr;
    quorvel_xpath_context c;
    if (!xpath_context_init(&c, doc, node)) {
        std::snprintf(error, error_size, "%s", c.error);
        *out_of_memory = c.out_of_memory;
        xpath_context_cleanup(&c);
        return nullptr;
    }
    if (absent) c.document = nullptr;  // the functions stay those of the run
    c.namespaces = t->ns_set;
    // Relative names in doc() and the like resolve against the file of the
    // module the instruction stands in.
    c.static_base_uri = xslt_static_base(t);
    c.variables = t->var_set && (t->var_set->count || t->var_set->outer) ? t->var_set : nullptr;
    c.position = t->position ? t->position : 1;
    c.size = t->size ? t->size : 1;
    c.tree = expr->tree;
    // One moment for the whole run: current-dateTime() never changes in it.
    if (!t->run_instant_set) {
        t->run_instant = static_cast<int64_t>(std::time(nullptr));
        t->run_instant_set = 1;
    }
    c.instant = t->run_instant;
    c.instant_cached = 1;
    quorvel_xpath_result* r = xpath_vm_run(expr->tree, &c);
    if (!r) r = evaluate_expr(&c, expr->tree->root);
    if (r) {
        xpath_context_keep_for_result(&c, r);
    } else {
        std::snprintf(error, error_size, "%s", c.error);
        *out_of_memory = c.out_of_memory;
    }
    xpath_context_cleanup(&c);
    return r;
}

char* copy_of(const char* s) {
    size_t n = std::strlen(s);
    char* c = static_cast<char*>(std::malloc(n + 1));
    if (c) std::memcpy(c, s, n + 1);
    return c;
}

// The compiled expression of an attribute value template part, cached for
// the run by its exact text.
const quorvel_xpath_compiled* avt_expression(quorvel_xslt_transform* t, const char* text, size_t length) {
    // Under an xpath-default-namespace unprefixed element names name it:
    // one text is a different expression in each.
    // A type annotation's prefix is read in the instruction's namespaces:
    // an expression with one is checked again in others.
    const char* default_ns = t->xpath_default_ns;
    for (quorvel_xslt_avt_entry* e = t->avt_cache; e; e = e->next)
        if (!std::strncmp(e->text, text, length) && !e->text[length] &&
            (e->default_ns == default_ns || (e->default_ns && default_ns && !std::strcmp(e->default_ns, default_ns))) &&
            (!e->checked_in || e->checked_in == t->ns_set))
            return e->compiled;
    auto* e = static_cast<quorvel_xslt_avt_entry*>(xslt_alloc(sizeof(quorvel_xslt_avt_entry) + length));
    if (!e) return nullptr;
    std::memcpy(e->text, text, length);
    e->text[length] = '\0';
    e->default_ns = default_ns;
    xslt_xpath_ns_scope scope(default_ns, t->ns_set);
    e->compiled = quorvel_xpath_compile(e->text);
    if (!e->compiled) {
        xslt_free(e);
        return nullptr;
    }
    bool named = false;
    xpath_check_host_annotations(e->compiled->tree, nullptr, 0, &named);
    e->checked_in = named ? t->ns_set : nullptr;
    e->next = t->avt_cache;
    t->avt_cache = e;
    return e->compiled;
}

// Drops what the run built over doc and the documents it adopted.
void forget_documents(quorvel_xslt_transform* t, const quorvel_document* doc) {
    for (; doc; doc = doc->adopted_next) {
        xslt_key_tables_forget(t, doc);
        xslt_accumulators_forget(t, doc);
        if (doc->adopted_head) forget_documents(t, doc->adopted_head);
    }
}

// Joins each run of adjacent text children of parent into its first
// node: a tree is built with one text node between markup, so text() and
// node() over a temporary tree see the pieces the content wrote as one.
bool merge_text_run(quorvel_node* parent) {
    for (quorvel_node* n = quorvel_node_first_child(parent); n; n = quorvel_node_next_sibling(n)) {
        if (n->kind != QUORVEL_NODE_TEXT) continue;
        const uint32_t raw = n->flags & kTextNoEscape;
        quorvel_node* next = quorvel_node_next_sibling(n);
        if (!next || next->kind != QUORVEL_NODE_TEXT || (next->flags & kTextNoEscape) != raw) continue;
        fn_text joined;
        const char* first = quorvel_text_node_get_content(n);
        joined.append(first ? first : "", first ? std::strlen(first) : 0);
        while (next && next->kind == QUORVEL_NODE_TEXT && (next->flags & kTextNoEscape) == raw) {
            const char* more = quorvel_text_node_get_content(next);
            if (more) joined.append(more, std::strlen(more));
            quorvel_node* after = quorvel_node_next_sibling(next);
            if (quorvel_element_remove_child(parent, next) != QUORVEL_OK) break;
            next = after;
        }
        char* text = joined.take();
        bool kept = text && quorvel_text_node_set_content(n, text) == QUORVEL_OK;
        std::free(text);
        if (!kept) return false;
    }
    return true;
}

// False when memory ran out (text would be lost: the run fails).
bool merge_text_runs(quorvel_document* doc) {
    quorvel_node* top = xslt_document_node(doc);
    if (!top) return true;
    if (!merge_text_run(top)) return false;
    quorvel_node* n = quorvel_node_first_child(top);
    while (n) {
        if (n->kind == QUORVEL_NODE_ELEMENT) {
            if (!merge_text_run(n)) return false;
            if (quorvel_node* child = quorvel_node_first_child(n)) {
                n = child;
                continue;
            }
        }
        for (;;) {
            if (quorvel_node* sibling = quorvel_node_next_sibling(n)) {
                n = sibling;
                break;
            }
            quorvel_element* up = quorvel_node_parent(n);
            n = up ? &up->head : nullptr;
            if (!n) break;
        }
    }
    return true;
}

}  // namespace

char* xslt_strdup(const char* s) {
    if (!s) return nullptr;
    size_t n = std::strlen(s) + 1;
    auto* copy = static_cast<char*>(xslt_alloc(n));
    if (copy) std::memcpy(copy, s, n);
    return copy;
}

char* xslt_own_text(char* s) {
    char* copy = xslt_strdup(s);
    std::free(s);
    return copy;
}

const quorvel_xpath_variable_set* xslt_variables_in_scope(quorvel_xslt_transform* t) {
    if (t->vars_dirty && !rebuild_view(t)) return nullptr;
    return t->var_set;
}

namespace {

void record_failure(quorvel_xslt_transform* t, bool out_of_memory, const char* format, va_list args) {
    if (t->failed) return;
    t->failed = 1;
    t->out_of_memory = out_of_memory;
    std::vsnprintf(t->message, sizeof t->message, format, args);
}

}  // namespace

void xslt_fail(quorvel_xslt_transform* t, const char* format, ...) {
    va_list args;
    va_start(args, format);
    record_failure(t, false, format, args);
    va_end(args);
}

void xslt_fail_memory(quorvel_xslt_transform* t, const char* format, ...) {
    va_list args;
    va_start(args, format);
    record_failure(t, true, format, args);
    va_end(args);
}

void xslt_fail_as(quorvel_xslt_transform* t, bool out_of_memory, const char* format, ...) {
    va_list args;
    va_start(args, format);
    record_failure(t, out_of_memory, format, args);
    va_end(args);
}

xslt_quote::xslt_quote(const char* s, size_t length, size_t most) {
    if (!s) s = "";
    if (most > sizeof text - 1) most = sizeof text - 1;
    size_t n = 0;
    while (n < length && s[n] && n <= most) n++;
    if (n <= most) {
        std::memcpy(text, s, n);
        text[n] = '\0';
        return;
    }
    // Room for "..." after the part kept, which ends before a character
    // that does not start (a continuation byte).
    size_t keep = most >= 3 ? most - 3 : 0;
    while (keep && (static_cast<unsigned char>(s[keep]) & 0xC0) == 0x80) keep--;
    std::memcpy(text, s, keep);
    std::strcpy(text + keep, most >= 3 ? "..." : "");
}

void xslt_pass_failure(quorvel_xpath_context* context, const quorvel_xslt_transform* t) {
    if (t->failed && t->out_of_memory) xpath_context_fail_memory(context, "%s", t->message);
    else xpath_context_fail(context, "%s", t->message);
}

void xslt_report_failure(const quorvel_xslt_transform* t) {
    char text[kXsltMessageSize + 320];
    if (!t->fail_line)
        std::snprintf(text, sizeof text, "%s", t->message);
    else if (t->fail_file)
        std::snprintf(text, sizeof text, "%s (line %d of '%.256s')", t->message, static_cast<int>(t->fail_line),
                      t->fail_file);
    else
        std::snprintf(text, sizeof text, "%s (line %d)", t->message, static_cast<int>(t->fail_line));
    if (t->out_of_memory) quorvel_set_last_error_memory(text);
    else quorvel_set_last_error(text);
}

quorvel_xslt_binding* xslt_binding_new(const char* name, quorvel_xpath_result* value) {
    auto* b = static_cast<quorvel_xslt_binding*>(quorvel_work_calloc(sizeof(quorvel_xslt_binding)));
    if (!b) {
        if (value) quorvel_xpath_result_free(value);
        return nullptr;
    }
    b->name = name;
    b->value = value;
    return b;
}

bool xslt_push_binding(quorvel_xslt_transform* t, const char* name, quorvel_xpath_result* value) {
    quorvel_xslt_binding* b = xslt_binding_new(name, value);
    if (!b) return false;
    b->next = t->bindings;
    t->bindings = b;
    t->vars_dirty = 1;
    return true;
}

void xslt_binding_value_free(quorvel_xslt_transform* t, quorvel_xpath_result* value) {
    if (!value) return;
    if (value->documents) {
        if (t->func_result && t->func_result != value) {
            xpath_result_take_documents(t->func_result, value);
        } else if (t->key_tables || t->accumulator_state) {
            forget_documents(t, value->documents);
        }
    }
    quorvel_xpath_result_free(value);
}

void xslt_pop_bindings(quorvel_xslt_transform* t, quorvel_xslt_binding* mark) {
    // The trees of the values go last: a value popped earlier may hold
    // nodes of a tree another value owns (a global built over another
    // global's tree), and freeing its node set reads them.
    quorvel_document* trees = nullptr;
    while (t->bindings && t->bindings != mark) {
        quorvel_xslt_binding* b = t->bindings;
        t->bindings = b->next;
        quorvel_xpath_result* value = b->value;
        if (value && value->documents && !(t->func_result && t->func_result != value)) {
            if (t->key_tables || t->accumulator_state) forget_documents(t, value->documents);
            quorvel_document* d = value->documents;
            value->documents = nullptr;
            if (!trees) {
                trees = d;
            } else if (quorvel_document_adopt_child(trees, d) != QUORVEL_OK) {
                // Nothing to keep it with: it goes now, as it used to.
                quorvel_document_free(d);
            }
        }
        xslt_binding_value_free(t, value);
        quorvel_work_free(b);
        t->vars_dirty = 1;
    }
    if (trees) quorvel_document_free(trees);
}

quorvel_xpath_result* xslt_eval(quorvel_xslt_transform* t, const quorvel_xpath_compiled* expr, quorvel_node* node) {
    if (!t || !expr) return nullptr;
    quorvel_node* saved_item = t->current_item;
    t->current_item = node;
    char error[256];
    bool out_of_memory = false;
    quorvel_xpath_result* r = nullptr;
    for (;;) {
        if (t->vars_dirty && !rebuild_view(t)) {
            xslt_fail_memory(t, "out of memory binding variables");
            break;
        }
        r = run_expr(t, expr, node, error, sizeof error, &out_of_memory);
        if (r) break;
        // A global met before it was evaluated is evaluated now, then the
        // expression runs again: globals may refer to later ones.
        size_t prefix = sizeof kUndefinedVariable - 1;
        if (t->failed || std::strncmp(error, kUndefinedVariable, prefix) != 0) break;
        if (!xslt_require_global(t, error + prefix)) break;
    }
    if (!r && !t->failed) {
        // The expression is quoted in what room the reason leaves, the
        // reason (and the code it starts with) whole.
        static constexpr char kLead[] = "XPath evaluation returned no result: ";
        const size_t used = sizeof kLead + std::strlen(error) + 3;
        const size_t room = used < kXsltMessageSize ? kXsltMessageSize - used : 0;
        const char* text = room > 16 ? expr->text : nullptr;
        xslt_quote quoted(text, SIZE_MAX, room);
        xslt_fail_as(t, out_of_memory, "XPath evaluation returned no result%s%s%s%s%s", text ? ": " : "",
                     quoted.text, error[0] ? " (" : "", error, error[0] ? ")" : "");
    }
    t->current_item = saved_item;
    return r;
}

const char* xslt_avt_value(quorvel_xslt_transform* t, const char* written, quorvel_node* node,
                           xslt_owned_text* owned) {
    if (!written) return "";
    if (!std::strchr(written, '{') && !std::strchr(written, '}')) return written;
    owned->text = eval_avt(t, written, node);
    return owned->text;
}

namespace {

// An expression part holding only blanks and comments "(: ... :)": it
// gives nothing, as an empty part does.
bool blank_expression(const char* p, size_t n) {
    size_t comments = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i + 1 < n && p[i] == '(' && p[i + 1] == ':') {
            ++comments;
            ++i;
        } else if (comments && i + 1 < n && p[i] == ':' && p[i + 1] == ')') {
            --comments;
            ++i;
        } else if (!comments && p[i] != ' ' && p[i] != '\t' && p[i] != '\n' && p[i] != '\r') {
            return false;
        }
    }
    return true;
}

}  // namespace

char* eval_avt(quorvel_xslt_transform* t, const char* text, quorvel_node* node) {
    if (!text || (!std::strchr(text, '{') && !std::strchr(text, '}'))) {
        char* copy = copy_of(text ? text : "");
        if (!copy) xslt_fail_memory(t, "out of memory evaluating an attribute value template");
        return copy;
    }
    fn_text out;
    const char* p = text;
    while (*p && !out.failed) {
        if ((p[0] == '{' && p[1] == '{') || (p[0] == '}' && p[1] == '}')) {
            out.append(p, 1);
            p += 2;
            continue;
        }
        if (*p != '{') {
            out.append(p, 1);
            p++;
            continue;
        }
        // '{' starts an expression running to the first '}' outside quotes,
        // comments "(: ... :)" (which nest) and braces of its own (map{...}).
        const char* q = p + 1;
        char quote = 0;
        size_t comments = 0, braces = 0;
        for (; *q; q++) {
            if (quote) {
                if (*q == quote) quote = 0;
            } else if (q[0] == '(' && q[1] == ':') {
                ++comments;
                ++q;
            } else if (comments) {
                if (q[0] == ':' && q[1] == ')') {
                    --comments;
                    ++q;
                }
            } else if (*q == '\'' || *q == '"') {
                quote = *q;
            } else if (*q == '{') {
                ++braces;
            } else if (*q == '}') {
                if (!braces) break;
                --braces;
            }
        }
        if (*q != '}') {
            out.append(p, 1);
            p++;
            continue;
        }
        if (!blank_expression(p + 1, static_cast<size_t>(q - p - 1))) {
            // A part that cannot be compiled, evaluated or turned into text
            // fails the run: an empty part would be a wrong value.
            const quorvel_xpath_compiled* c = avt_expression(t, p + 1, static_cast<size_t>(q - p - 1));
            quorvel_xpath_result* r = c ? xslt_eval(t, c, node) : nullptr;
            if (!c && !t->failed) {
                const char* why = quorvel_last_error();
                xslt_fail(t, "attribute value template {%s} does not compile: %s",
                          xslt_quote(p + 1, static_cast<size_t>(q - p - 1)).text, why && *why ? why : "out of memory");
            }
            if (!r) return nullptr;
            // The value is atomized: an array gives its members, a map or a
            // function item has no text (FOTY0013).
            {
                quorvel_xpath_context ac;
                if (xpath_context_init(&ac, t->source_doc, node)) {
                    r = fn_atomized_items(&ac, r);
                } else {
                    xpath_result_free(r);
                    r = nullptr;
                }
                if (!r)
                    xslt_fail_as(t, ac.out_of_memory, "attribute value template {%s}: %s",
                                 xslt_quote(p + 1, static_cast<size_t>(q - p - 1)).text, ac.error);
                xpath_context_cleanup(&ac);
                if (!r) return nullptr;
            }
            // A sequence gives every item, parted by spaces, from version 2
            // on; a version 1 stylesheet, and an element under version 1.0
            // rules in a later one (backwards-compatible), takes the first.
            bool sequence = t->stylesheet && t->stylesheet->version >= 2 && !xpath_thread_xpath10();
            char* s = sequence ? value_of_string(t, r) : quorvel_xpath_result_string(r);
            quorvel_xpath_result_free(r);
            if (!s) {
                xslt_fail_memory(t, "out of memory evaluating an attribute value template");
                return nullptr;
            }
            out.append(s, std::strlen(s));
            if (sequence) std::free(s);
            else quorvel_free_string(s);
        }
        p = q + 1;
    }
    char* value = out.take();
    if (!value) xslt_fail_memory(t, "out of memory evaluating an attribute value template");
    return value;
}

char* value_of_string(quorvel_xslt_transform* t, const quorvel_xpath_result* r) {
    if (!r) return copy_of("");
    const quorvel_xpath_node_set* set = r->kind == XPATH_NODESET ? r->value.nodeset : nullptr;
    int version = t && t->stylesheet ? t->stylesheet->version : 1;
    if (!set || (!set->is_sequence && version < 2)) {
        char* s = quorvel_xpath_result_string(r);
        if (!s) return nullptr;
        char* c = copy_of(s);
        quorvel_free_string(s);
        return c;
    }
    fn_text out;
    bool first = true;
    for (size_t i = 0; i < set->count && !out.failed; i++) {
        if (reinterpret_cast<uintptr_t>(set->items[i]) <= kXpathLowestItem) continue;
        char* s = get_node_text(set->items[i]);
        if (!s) return nullptr;
        if (!first) out.append(" ", 1);
        out.append(s, std::strlen(s));
        std::free(s);
        first = false;
    }
    return out.take();
}

quorvel_xpath_result* xslt_capture_tree(quorvel_xslt_transform* t,
                                        void (*fill)(quorvel_xslt_transform*, quorvel_document*, const void*),
                                        const void* arg) {
    // A small tree of its own that the value owns: most captured trees are
    // a few nodes, and the value frees it when its variable goes.
    quorvel_document* doc = quorvel_document_new_sized(0, kXsltTempTreeArena);
    if (!doc) return nullptr;
    // Its base URI is that of the instruction making it (its xml:base
    // included), wherever the tree is read later.
    if (const char* base = xslt_static_base(t)) {
        doc->base_uri = quorvel_pool_strdup(doc->pool, base);
        if (!doc->base_uri) {
            quorvel_document_free(doc);
            return nullptr;
        }
    }
    quorvel_xpath_result* r = xpath_result_new(XPATH_NODESET);
    if (!r) {
        quorvel_document_free(doc);
        return nullptr;
    }
    r->documents = doc;
    r->value.nodeset = nullptr;
    // The whole output context is swapped: nothing made here reaches the
    // result being built outside, and top-level text and elements keep
    // their order in the temporary document.
    xslt_output_context saved;
    xslt_output_swap(t, doc, &saved);
    t->out.capturing = 1;
    fill(t, doc, arg);
    xslt_output_restore(t, &saved);
    r->value.nodeset = xpath_nodeset_new();
    quorvel_node* document_node = xslt_document_node(doc);
    if (!r->value.nodeset || !document_node || !xpath_nodeset_add(r->value.nodeset, document_node)) {
        xslt_binding_value_free(t, r);
        return nullptr;
    }
    return r;
}

quorvel_xpath_result* xslt_capture_content(quorvel_xslt_transform* t, const quorvel_xslt_instr* first,
                                           quorvel_node* node) {
    struct content {
        const quorvel_xslt_instr* first;
        quorvel_node* node;
    } c{first, node};
    return xslt_capture_tree(
        t,
        [](quorvel_xslt_transform* t, quorvel_document* doc, const void* arg) {
            auto* c = static_cast<const content*>(arg);
            xslt_exec_instrs(t, c->first, c->node);
            if (!t->failed && !merge_text_runs(doc))
                xslt_fail_memory(t, "out of memory joining text of a temporary tree");
        },
        &c);
}

quorvel_xpath_result* xslt_empty_sequence() {
    quorvel_xpath_result* r = xpath_result_new(XPATH_NODESET);
    if (!r) return nullptr;
    r->value.nodeset = xpath_nodeset_new();
    if (!r->value.nodeset) {
        xpath_result_free(r);
        return nullptr;
    }
    r->value.nodeset->is_sequence = 1;
    return r;
}

namespace {

// Runs content collecting the items it makes at its top level (see
// xslt_output_context::seq_items); nodes are made in a temporary document
// kept for the run.
}  // namespace

quorvel_xpath_result* xslt_capture_sequence(quorvel_xslt_transform* t, const quorvel_xslt_instr* first,
                                            quorvel_node* node) {
    quorvel_xpath_result* r = xslt_empty_sequence();
    if (!r) return nullptr;
    quorvel_document* doc = quorvel_document_create();
    // The nodes made at the top of a sequence stand alone: no parent, no
    // siblings, no document node above them.
    if (doc) doc->parentless_top = 1;
    auto* entry = doc ? static_cast<xslt_temp_doc*>(quorvel_work_alloc(sizeof(xslt_temp_doc))) : nullptr;
    if (!entry) {
        if (doc) quorvel_document_free(doc);
        xpath_result_free(r);
        return nullptr;
    }
    entry->document = doc;
    entry->next = t->temp_docs;
    t->temp_docs = entry;
    xslt_output_context saved;
    xslt_output_swap(t, doc, &saved);
    t->out.capturing = 1;
    t->out.seq_items = r->value.nodeset;
    xslt_exec_instrs(t, first, node);
    xslt_output_restore(t, &saved);
    return r;
}

namespace {

size_t item_count(const quorvel_xpath_result* r) {
    if (!r) return 0;
    if (r->kind != XPATH_NODESET) return 1;
    size_t n = 0;
    for (size_t i = 0; r->value.nodeset && i < r->value.nodeset->count; i++)
        n += reinterpret_cast<uintptr_t>(r->value.nodeset->items[i]) > kXpathLowestItem;
    return n;
}

constexpr char kTypeVariable[] = "quorvel-as";

// Evaluates expr with value bound to $quorvel-as; the value stays the
// caller's.
quorvel_xpath_result* eval_with_value(quorvel_xslt_transform* t, const quorvel_xpath_compiled* expr,
                                      quorvel_xpath_result* value, quorvel_node* node) {
    quorvel_xslt_binding* mark = t->bindings;
    if (!xslt_push_binding(t, kTypeVariable, value)) return nullptr;
    quorvel_xpath_result* r = xslt_eval(t, expr, node);
    t->bindings->value = nullptr;
    xslt_pop_bindings(t, mark);
    return r;
}

// Whether every item of value is an element (attribute) with the name a
// declared element(N) (attribute(N)) gives, compared as expanded names: the
// prefix of N is read where the declaration stands.
bool nodes_named(const quorvel_xslt_instr* decl, const quorvel_xslt_type* type, const quorvel_xpath_result* value) {
    if (value->kind != XPATH_NODESET) return false;
    const char* name = type->node_name;
    const char* colon = std::strchr(name, ':');
    const char* local = colon ? colon + 1 : name;
    const char* uri = "";
    if (colon) {
        uri = nullptr;
        const quorvel_xpath_ns_set* set = decl->ns_set;
        size_t length = static_cast<size_t>(colon - name);
        for (size_t i = 0; set && i < set->count; i++)
            if (std::strlen(set->prefixes[i]) == length && !std::strncmp(set->prefixes[i], name, length))
                uri = set->uris[i];
        if (!uri) return false;
    }
    const quorvel_xpath_node_set* set = value->value.nodeset;
    for (size_t i = 0; set && i < set->count; i++) {
        quorvel_node* item = set->items[i];
        if (reinterpret_cast<uintptr_t>(item) <= kXpathLowestItem) continue;
        if (item->kind == kXpathCarrierNode) item = xpath_carrier_referenced_node(item);
        if (!item) return false;
        const char* qname = nullptr;
        const char* item_uri = nullptr;
        if (type->node_attribute) {
            if (item->kind != kXpathAttributeNode) return false;
            auto* a = reinterpret_cast<const quorvel_xpath_attribute_node*>(item);
            qname = a->name;
            item_uri = a->namespace_uri;
        } else {
            if (item->kind != QUORVEL_NODE_ELEMENT) return false;
            auto* e = reinterpret_cast<quorvel_element*>(item);
            qname = quorvel_element_get_name(e);
            item_uri = quorvel_element_get_namespace_uri(e);
        }
        if (!qname) return false;
        const char* item_colon = std::strchr(qname, ':');
        if (std::strcmp(item_colon ? item_colon + 1 : qname, local) || std::strcmp(item_uri ? item_uri : "", uri))
            return false;
    }
    return true;
}

char* type_expression(const char* format, const char* type) {
    size_t n = std::strlen(format) + 4 * std::strlen(type) + 1;
    char* out = static_cast<char*>(xslt_alloc(n));
    if (out) std::snprintf(out, n, format, type, type, type, type);
    return out;
}

}  // namespace

bool xslt_as_is_sequence_type(quorvel_xslt_compiler* compiler, quorvel_element* element, const char* as) {
    char why[256];
    if (xpath_sequence_type_syntax(as, why, sizeof why)) return true;
    if (!compiler) return false;
    if (!why[0]) {
        compiler->failed = 1;  // out of memory
        return false;
    }
    const char* reason = !std::strncmp(why, "XPST0003: ", 10) ? why + 10 : why;
    xslt_compile_fail(compiler, element, "XPST0003: as=\"%s\" is no sequence type: %s", xslt_quote(as).text, reason);
    return false;
}

quorvel_xslt_type* xslt_compile_type(quorvel_xslt_compiler* compiler, quorvel_element* element) {
    const char* written = quorvel_element_attribute(element, "as");
    if (!written || !*written) return nullptr;
    // The grammar is the engine's; what the engine cannot check is bound
    // unconverted (below), but what no grammar reads is refused.
    if (!xslt_as_is_sequence_type(compiler, element, written)) return nullptr;
    auto* type = static_cast<quorvel_xslt_type*>(xslt_calloc(1, sizeof(quorvel_xslt_type)));
    char* item = type ? xslt_strdup(written) : nullptr;
    if (!item || !(type->text = xslt_strdup(written))) {
        xslt_free(item);
        xslt_free(type);
        if (compiler) compiler->failed = 1;
        return nullptr;
    }
    // Blanks are dropped: "xs:integer *" and "element( a )" read as written closely.
    size_t n = 0;
    for (const char* p = written; *p; p++)
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') item[n++] = *p;
    item[n] = '\0';
    type->occurrence = '1';
    if (n && (item[n - 1] == '?' || item[n - 1] == '*' || item[n - 1] == '+')) {
        type->occurrence = item[n - 1];
        item[--n] = '\0';
    }
    type->atomic = std::strncmp(item, "xs:", 3) == 0;
    type->document_node = std::strncmp(item, "document-node(", 14) == 0;
    type->empty = std::strcmp(item, "empty-sequence()") == 0;
    static const char* const kNumeric[] = {"xs:integer", "xs:decimal", "xs:double", "xs:float", "xs:int", "xs:long",
                                           "xs:short", "xs:byte", "xs:nonNegativeInteger", "xs:positiveInteger",
                                           "xs:nonPositiveInteger", "xs:negativeInteger", "xs:unsignedInt",
                                           "xs:unsignedLong", "xs:unsignedShort", "xs:unsignedByte"};
    for (const char* numeric : kNumeric)
        if (!std::strcmp(item, numeric)) type->family = 1;
    if (!std::strcmp(item, "xs:string")) type->family = 2;
    if (!std::strcmp(item, "xs:boolean")) type->family = 3;
    if (!std::strcmp(item, "xs:untypedAtomic")) type->family = 4;
    // Numbers widen to the declared numeric type, URIs to strings.
    const char* widening = "";
    if (!std::strcmp(item, "xs:double"))
        widening = " or $quorvel-i instance of xs:decimal or $quorvel-i instance of xs:float";
    else if (!std::strcmp(item, "xs:float"))
        widening = " or $quorvel-i instance of xs:decimal";
    else if (!std::strcmp(item, "xs:string"))
        widening = " or $quorvel-i instance of xs:anyURI";
    char* convert = nullptr;
    char* check = nullptr;
    // Nodes are atomized and their values cast, as are untyped values;
    // numbers widen to a wider numeric type, URIs to strings. Other atomic
    // values are taken as they are and must be of the type.
    if (type->atomic && std::strcmp(item, "xs:anyAtomicType")) {
        char format[512];
        std::snprintf(format, sizeof format,
                      "for $quorvel-i in $quorvel-as return if ($quorvel-i instance of node()) then "
                      "string($quorvel-i) cast as %%s "
                      "else if ($quorvel-i instance of xs:untypedAtomic%s) then $quorvel-i cast as %%s "
                      "else $quorvel-i",
                      widening);
        convert = type_expression(format, item);
    }
    type->widens_numbers = !std::strcmp(item, "xs:double") || !std::strcmp(item, "xs:float");
    // Converted atomic values are checked item by item against the types
    // whose items the expression engine tells apart in a sequence (derived
    // types such as xs:short or xs:NCName, and xs:anyURI, it does not).
    static const char* const kChecked[] = {
        "xs:string", "xs:boolean", "xs:decimal", "xs:integer", "xs:double", "xs:float", "xs:date",
        "xs:dateTime", "xs:time", "xs:duration", "xs:dayTimeDuration", "xs:yearMonthDuration", "xs:gYear",
        "xs:gYearMonth", "xs:gMonth", "xs:gMonthDay", "xs:gDay", "xs:hexBinary", "xs:base64Binary", "xs:QName",
        "xs:untypedAtomic"};
    for (const char* checked : kChecked)
        if (!std::strcmp(item, checked))
            check = type_expression("every $quorvel-i in $quorvel-as satisfies $quorvel-i instance of %s", item);
    // element(N) and attribute(N) with a plain name: the name is checked
    // here, the kind by the engine.
    for (const char* kind : {"element(", "attribute("}) {
        size_t k = std::strlen(kind);
        if (std::strncmp(item, kind, k) || n <= k + 1 || item[n - 1] != ')') continue;
        const char* name = item + k;
        size_t length = n - k - 1;
        if (std::memchr(name, ',', length) || std::memchr(name, '*', length)) break;
        type->node_name = static_cast<char*>(xslt_alloc(length + 1));
        if (!type->node_name) {
            if (compiler) compiler->failed = 1;
            break;
        }
        std::memcpy(type->node_name, name, length);
        type->node_name[length] = '\0';
        type->node_attribute = kind[0] == 'a';
        item[k] = ')';
        item[k + 1] = '\0';
        n = k + 1;
    }
    // Node kinds are checked item by item.
    if (!type->atomic && !type->empty && std::strcmp(item, "item()") && std::strncmp(item, "map(", 4) &&
        std::strncmp(item, "array(", 6) && std::strncmp(item, "function(", 9) && item[0] != '(')
        check = type_expression("every $quorvel-i in $quorvel-as satisfies $quorvel-i instance of %s", item);
    // A type the expression engine cannot read is bound unconverted rather
    // than refused: the stylesheet may be right where the engine is short.
    if (convert) type->convert = quorvel_xpath_compile(convert);
    if (check) type->check = quorvel_xpath_compile(check);
    xslt_free(convert);
    xslt_free(check);
    xslt_free(item);
    return type;
}

void xslt_type_free(quorvel_xslt_type* type) {
    if (!type) return;
    xslt_free(type->text);
    xslt_free(type->node_name);
    if (type->convert) quorvel_xpath_compiled_free(type->convert);
    if (type->check) quorvel_xpath_compiled_free(type->check);
    xslt_free(type);
}

void xslt_sequence_add(quorvel_xslt_transform* t, quorvel_node* item, quorvel_xpath_result* holder) {
    if (holder) {
        auto* kept = static_cast<xslt_kept_value*>(quorvel_work_alloc(sizeof(xslt_kept_value)));
        if (!kept) {
            quorvel_xpath_result_free(holder);
            xslt_fail_memory(t, "out of memory capturing a sequence");
            return;
        }
        kept->value = holder;
        kept->next = t->kept_values;
        t->kept_values = kept;
    }
    if (item && t->out.seq_items && !xpath_nodeset_add(t->out.seq_items, item))
        xslt_fail_memory(t, "out of memory capturing a sequence");
}

quorvel_xpath_result* xslt_convert_to_type(quorvel_xslt_transform* t, const quorvel_xslt_instr* decl,
                                           quorvel_xpath_result* value, bool supplied) {
    const quorvel_xslt_type* type = decl ? decl->as : nullptr;
    if (!type || t->failed) return value;
    if (!value && !(value = xslt_empty_sequence())) {
        xslt_fail_memory(t, "out of memory binding a variable");
        return nullptr;
    }
    quorvel_xpath_ns_set* saved_ns = t->ns_set;
    t->ns_set = decl->ns_set;
    // A value that is no sequence (a number, a string, a boolean) converts
    // only when it is untyped, or a number or URI the type widens it from;
    // else it keeps its own type, which is then checked.
    const char* own = value->kind == XPATH_STRING ? value->type_name : nullptr;
    bool converts = value->kind == XPATH_NODESET || (value->kind == XPATH_NUMBER && type->widens_numbers) ||
                    (own && ((!std::strcmp(own, "xs:untypedAtomic") && type->family != 4) ||
                             (type->family == 2 && !std::strcmp(own, "xs:anyURI"))));
    if (type->convert && converts) {
        quorvel_xpath_result* converted = eval_with_value(t, type->convert, value, nullptr);
        quorvel_xpath_result_free(value);
        value = converted;
    }
    bool ok = value != nullptr;
    // A number, string or boolean of another kind does not convert.
    if (ok && type->family && value->kind != XPATH_NODESET) {
        int32_t family = value->kind == XPATH_NUMBER    ? 1
                         : value->kind == XPATH_BOOLEAN ? 3
                         : value->kind == XPATH_STRING && !value->type_name ? 2
                                                                            : type->family;
        ok = family == type->family;
    }
    if (ok && type->check) {
        quorvel_xpath_result* r = eval_with_value(t, type->check, value, nullptr);
        ok = r && quorvel_xpath_result_boolean(r);
        if (r) quorvel_xpath_result_free(r);
    }
    if (ok && type->node_name) ok = nodes_named(decl, type, value);
    t->ns_set = saved_ns;
    size_t n = item_count(value);
    char occurrence = type->occurrence;
    if (ok) ok = type->empty ? n == 0 : occurrence == '1' ? n == 1 : occurrence == '?' ? n <= 1
                                                            : occurrence == '+' ? n >= 1 : true;
    if (!ok) {
        if (value) quorvel_xpath_result_free(value);
        // Memory running out is no mismatch of the type.
        if (t->failed && t->out_of_memory) return nullptr;
        // The conversion's own error (a cast that fails) is the one to report.
        t->failed = 0;
        t->message[0] = '\0';
        if (decl->kind == XSLT_OP_SEQUENCE)
            xslt_fail(t, "XTTE0505: the result of the template at line %d does not match its declared type %s",
                      static_cast<int>(decl->line), type->text);
        else if (decl->kind == XSLT_OP_EVALUATE)
            xslt_fail(t, "XPTY0004: the result of xsl:evaluate does not match its declared type %s", type->text);
        else if (supplied)
            xslt_fail(t, "XTTE0590: the value passed for $%s (declared at line %d) does not match its declared type %s",
                      decl->name ? decl->name : "", static_cast<int>(decl->line), type->text);
        else
            xslt_fail(t, "XTTE0570: the value of %s%s (declared at line %d) does not match its declared type %s",
                      decl->name ? "$" : "", decl->name ? decl->name : "a parameter", static_cast<int>(decl->line),
                      type->text);
        return nullptr;
    }
    return value;
}

quorvel_xpath_result* xslt_bound_value(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr,
                                       const quorvel_xpath_compiled* expr, quorvel_node* node) {
    quorvel_xpath_result* value = nullptr;
    const quorvel_xslt_type* type = instr->as;
    if (expr) {
        value = xslt_eval(t, expr, node);
        if (!value) return nullptr;
    } else if (instr->children && instr->children->kind == XSLT_OP_MAP && !instr->children->next) {
        value = xslt_build_map(t, instr->children, node);
    } else if (instr->children) {
        // One document node is the content's tree; a sequence of them is
        // made by the content, each document node an item of its own.
        bool sequence = type && (!type->document_node || type->occurrence == '*' || type->occurrence == '+');
        value = sequence ? xslt_capture_sequence(t, instr->children, node)
                         : xslt_capture_content(t, instr->children, node);
    }
    if (t->failed) {
        if (value) quorvel_xpath_result_free(value);
        return nullptr;
    }
    return type ? xslt_convert_to_type(t, instr, value) : value;
}

int32_t op_variable(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    if (!instr->name) return 0;
    quorvel_xpath_result* value = xslt_bound_value(t, instr, instr->select, node);
    if (t->failed) return -1;
    // A value that could not be made fails the run, never binds as empty.
    if (!value && (instr->select || instr->children)) {
        xslt_fail_memory(t, "out of memory making the value of $%s", instr->name);
        return -1;
    }
    if (!xslt_push_binding(t, instr->name, value)) {
        xslt_fail_memory(t, "out of memory binding $%s", instr->name);
        return -1;
    }
    return 0;
}

namespace {

// What exec_one gives for an instruction it has no handler for.
constexpr int32_t kNotRun = INT32_MIN;

int32_t exec_one(quorvel_xslt_transform* t, const quorvel_xslt_instr* in, quorvel_node* node) {
    if (in->kind == XSLT_OP_VARIABLE) return in->is_param ? 0 : op_variable(t, in, node);
    if (in->kind >= 0 && static_cast<size_t>(in->kind) < kXsltOpCount && g_ops[in->kind])
        return g_ops[in->kind](t, in, node);
    return in->kind == XSLT_OP_WITH_PARAM ? 0 : kNotRun;
}

}  // namespace

int32_t xslt_exec_instrs(quorvel_xslt_transform* t, const quorvel_xslt_instr* first, quorvel_node* node) {
    if (t->terminated || t->failed) return -1;
    quorvel_xslt_binding* mark = t->bindings;
    int32_t result = 0;
    for (const quorvel_xslt_instr* in = first; in; in = in->next) {
        if (t->func_result_done || t->iterate_control) break;
        if (t->failed || t->terminated) {
            result = -1;
            break;
        }
        quorvel_xpath_ns_set* saved_ns = t->ns_set;
        const quorvel_xslt_module* saved_module = t->module;
        const char* saved_default_ns = t->xpath_default_ns;
        t->ns_set = in->ns_set;
        t->xpath_default_ns = in->xpath_default_ns;
        if (in->module) t->module = in->module;
        // An element under version 1.0 rules in a later stylesheet (and an
        // element of the stylesheet's version reached from one) evaluates
        // and converts as its own version says, numbers included.
        const bool want_10 = in->xpath_rules == 1;
        if (in->xpath_rules && t->stylesheet->version >= 2 && want_10 != xpath_thread_xpath10()) {
            xpath_compare_scope rules(want_10);
            result = exec_one(t, in, node);
        } else {
            result = exec_one(t, in, node);
        }
        if (result == kNotRun) {
            // An instruction this library does not run yet fails the run by
            // name: passing over it would give a plausible, wrong result.
            const char* what = in->kind >= 0 && static_cast<size_t>(in->kind) < kXsltOpCount
                                   ? kXsltOpNames[in->kind] : "an unknown instruction";
            xslt_fail(t, "%s is not supported yet", what);
            result = -1;
        }
        // An instruction that stopped without saying why ran out of memory
        // on the way: the run fails here, so that a capture around it (an
        // attribute's value, a comment's text, a sort key) never passes a
        // part for the whole.
        if (result < 0 && !t->failed && !t->terminated && !t->direct_abandoned)
            xslt_fail_memory(t, "out of memory: %s stopped before its end",
                             in->kind >= 0 && static_cast<size_t>(in->kind) < kXsltOpCount ? kXsltOpNames[in->kind]
                                                                                          : "an instruction");
        // The innermost instruction that failed names the place (a handler
        // may record the failure and still answer 0); the ones around it
        // unwind without changing it.
        if (t->failed && !t->fail_line && in->line) {
            t->fail_line = in->line;
            t->fail_file = t->module ? t->module->base : nullptr;
        }
        t->ns_set = saved_ns;
        t->xpath_default_ns = saved_default_ns;
        t->module = saved_module;
        if (result) break;
    }
    xslt_pop_bindings(t, mark);
    return result;
}
