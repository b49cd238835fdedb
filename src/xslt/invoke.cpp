// Running templates: parameter binding and the body of a template
// (xslt_invoke_template), xsl:call-template, xsl:apply-templates with its
// built-in rules and on-no-match settings, xsl:apply-imports and
// xsl:next-match. Every invocation counts towards the run's nesting limit
// and checks the thread's stack, so runaway recursion fails the run.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dom/dom.h"
#include "xpath/text_runs.h"
#include "xpath/xpath.h"
#include "xpath_functions/functions.h"
#include "xslt/xslt.h"

namespace {

struct passed_param {
    const char* name;
    quorvel_xpath_result* value;
    int32_t tunnel;
};

// The parameters a call passes, all of them, in order.
struct passed_list {
    passed_param inline_items[16];
    passed_param* items = inline_items;
    size_t count = 0;
    size_t capacity = 16;
    passed_list() = default;
    passed_list(const passed_list&) = delete;
    passed_list& operator=(const passed_list&) = delete;
    ~passed_list() {
        for (size_t i = 0; i < count; i++)
            if (items[i].value) quorvel_xpath_result_free(items[i].value);
        if (items != inline_items) quorvel_work_free(items);
    }
    bool add(const char* name, quorvel_xpath_result* value, int32_t tunnel) {
        if (count == capacity) {
            size_t grown_capacity = capacity * 2;
            auto* grown = static_cast<passed_param*>(quorvel_work_alloc(grown_capacity * sizeof(passed_param)));
            if (!grown) {
                if (value) quorvel_xpath_result_free(value);
                return false;
            }
            std::memcpy(grown, items, count * sizeof(passed_param));
            if (items != inline_items) quorvel_work_free(items);
            items = grown;
            capacity = grown_capacity;
        }
        items[count++] = {name, value, tunnel};
        return true;
    }
};

bool declares_param(const quorvel_xslt_template* tpl, const char* name) {
    for (const quorvel_xslt_instr* in = tpl->body; in && in->kind == XSLT_OP_VARIABLE && in->is_param; in = in->next)
        if (in->name && !in->tunnel && !std::strcmp(in->name, name)) return true;
    return false;
}

// The value of a with-param or a parameter default: select, else content.
quorvel_xpath_result* param_value(quorvel_xslt_transform* t, const quorvel_xslt_instr* in,
                                  const quorvel_xpath_compiled* expr, quorvel_node* node) {
    quorvel_xpath_ns_set* saved_ns = t->ns_set;
    t->ns_set = in->ns_set;
    quorvel_xpath_result* value = xslt_bound_value(t, in, expr, node);
    t->ns_set = saved_ns;
    return value;
}

// Evaluates the with-params of a call in the caller's context. Tunnel ones
// always count; others only when the template declares them (tpl NULL:
// tunnel ones only, or every one with all, for a built-in rule to pass on).
bool collect_params(quorvel_xslt_transform* t, const quorvel_xslt_template* tpl, const quorvel_xslt_instr* list,
                    quorvel_node* node, const xslt_param_context* caller, passed_list& out, bool all = false) {
    if (!list) return true;
    size_t saved_position = t->position, saved_size = t->size;
    if (caller) {
        node = caller->node;
        t->position = caller->position;
        t->size = caller->size;
    }
    bool ok = true;
    for (const quorvel_xslt_instr* in = list; in && ok; in = in->next) {
        if (in->kind != XSLT_OP_WITH_PARAM || !in->name) continue;
        if (!in->tunnel && !all && (!tpl || !declares_param(tpl, in->name))) continue;
        ok = out.add(in->name, param_value(t, in, in->select, node), in->tunnel) && !t->failed;
    }
    t->position = saved_position;
    t->size = saved_size;
    return ok;
}

// A copy of a value for a second binding; NULL stands for no value.
quorvel_xpath_result* copy_value(const quorvel_xpath_result* r, bool* ok) {
    *ok = true;
    if (!r) return nullptr;
    quorvel_xpath_result* c = xpath_result_new(r->kind);
    if (!c) {
        *ok = false;
        return nullptr;
    }
    switch (r->kind) {
    case XPATH_NODESET:
        if (r->value.nodeset && !(c->value.nodeset = xpath_nodeset_deep_copy(r->value.nodeset))) *ok = false;
        break;
    case XPATH_BOOLEAN: c->value.boolean = r->value.boolean; break;
    case XPATH_NUMBER: c->value.number = r->value.number; break;
    default:
        if (r->value.string && !(c->value.string = strdup(r->value.string))) *ok = false;
        break;
    }
    if (!*ok) {
        xpath_result_free(c);
        return nullptr;
    }
    return c;
}

// Makes the call's tunnel parameters the newest of the run's tunnel list;
// the caller puts the list head back when the call returns.
bool push_tunnels(quorvel_xslt_transform* t, passed_list& params) {
    for (size_t i = 0; i < params.count; i++) {
        if (!params.items[i].tunnel) continue;
        auto* b = static_cast<quorvel_xslt_binding*>(quorvel_work_calloc(sizeof(quorvel_xslt_binding)));
        if (!b) return false;
        b->name = params.items[i].name;
        b->value = params.items[i].value;
        params.items[i].value = nullptr;
        b->next = t->tunnel_params;
        t->tunnel_params = b;
    }
    return true;
}

void pop_tunnels(quorvel_xslt_transform* t, quorvel_xslt_binding* mark) {
    while (t->tunnel_params && t->tunnel_params != mark) {
        quorvel_xslt_binding* b = t->tunnel_params;
        t->tunnel_params = b->next;
        xslt_binding_value_free(t, b->value);
        quorvel_work_free(b);
    }
}

const quorvel_xslt_binding* find_tunnel(const quorvel_xslt_transform* t, const char* name) {
    for (const quorvel_xslt_binding* b = t->tunnel_params; b; b = b->next)
        if (b->name && !std::strcmp(b->name, name)) return b;
    return nullptr;
}

// Local variables and parameters the running template holds (the
// bindings above the globals): they stay alive under every invocation it
// makes.
int64_t held_locals(const quorvel_xslt_transform* t) {
    int64_t n = 0;
    for (const quorvel_xslt_binding* b = t->bindings; b && b != t->global_bindings; b = b->next) n++;
    return n;
}

// Counts one more nested invocation, holding the caller's local variables
// (*held, given back to leave); false (the run failed) past either limit
// or when the thread's stack runs low. A recursion that holds many
// variables per level (a table walked row by row) stops at the second
// limit, as it does in xsltproc, long before the first.
bool enter(quorvel_xslt_transform* t, const quorvel_xslt_template* tpl, int64_t* held) {
    *held = held_locals(t);
    const bool too_many = t->held_variables + *held > kXsltMaxHeldVariables;
    if (t->template_depth < kXsltMaxTemplateDepth && !too_many && !xpath_stack_low()) {
        t->template_depth++;
        t->held_variables += *held;
        return true;
    }
    char where[48] = "";
    if (tpl && tpl->line) std::snprintf(where, sizeof where, " (template at line %d)", static_cast<int>(tpl->line));
    if (too_many)
        xslt_fail(t, "template recursion too deep: %d nested template invocations hold more than %d variables%s",
                  static_cast<int>(t->template_depth), static_cast<int>(kXsltMaxHeldVariables), where);
    else if (t->template_depth < kXsltMaxTemplateDepth)
        xslt_fail(t, "template recursion too deep: the thread's stack runs low after %d nested template invocations%s",
                  static_cast<int>(t->template_depth), where);
    else
        xslt_fail(t, "template recursion too deep: more than %d nested template invocations%s",
                  static_cast<int>(kXsltMaxTemplateDepth), where);
    return false;
}

void leave(quorvel_xslt_transform* t, int64_t held) {
    t->template_depth--;
    t->held_variables -= held;
}

// The parameters a built-in rule running in this thread passes on to the
// templates it applies (the ones its caller passed); NULL outside one.
thread_local const passed_list* t_builtin_params = nullptr;

int32_t invoke_with(quorvel_xslt_transform* t, quorvel_xslt_template* tpl, quorvel_node* node,
                    const quorvel_xslt_instr* with_params, const passed_list* inherited,
                    const xslt_param_context* caller = nullptr, bool as_rule = true);

// Runs a built-in rule for n with the call's parameters passed on: tunnel
// ones as tunnels, the others to the templates it applies.
int32_t builtin_with_params(quorvel_xslt_transform* t, const char* mode, quorvel_node* n,
                            const quorvel_xslt_instr* params,
                            int32_t (*rule)(quorvel_xslt_transform*, const char*, quorvel_node*),
                            const xslt_param_context* caller = nullptr) {
    passed_list passed;
    quorvel_xslt_binding* tunnel_mark = t->tunnel_params;
    const passed_list* saved = t_builtin_params;
    int32_t r = -1;
    if (!params || (collect_params(t, nullptr, params, n, caller, passed, true) && push_tunnels(t, passed))) {
        if (params) t_builtin_params = &passed;
        r = rule(t, mode, n);
        t_builtin_params = saved;
    }
    pop_tunnels(t, tunnel_mark);
    return r;
}

bool is_text(const quorvel_node* n) { return n->kind == QUORVEL_NODE_TEXT || n->kind == QUORVEL_NODE_CDATA; }

const char* text_of(const quorvel_node* n) {
    if (n->kind == QUORVEL_NODE_TEXT) return quorvel_text_get_content(reinterpret_cast<const quorvel_text*>(n));
    const char* s = reinterpret_cast<const quorvel_comment*>(n)->content;
    return s ? s : "";
}

bool blank(const char* s) {
    for (; *s; s++)
        if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r') return false;
    return true;
}

// The built-in rule for text: the text goes out as it is, with the rest of
// its run (adjacent text and CDATA are one text node).
void write_text(quorvel_xslt_transform* t, quorvel_node* n) {
    out_append_text(t, t->out.output_parent, text_of(n));
    if (!xpath_text_run_follows(n)) return;
    for (quorvel_node* x = quorvel_node_next_raw(n); x && is_text(x); x = quorvel_node_next_raw(x))
        out_append_text(t, t->out.output_parent, text_of(x));
}

int32_t builtin_apply(quorvel_xslt_transform* t, const char* mode, quorvel_node* node);

// A template rule selected in mode: it runs with mode as the current mode.
int32_t invoke_rule(quorvel_xslt_transform* t, quorvel_xslt_template* tpl, const char* mode, quorvel_node* n,
                    const quorvel_xslt_instr* params, const passed_list* inherited,
                    const xslt_param_context* caller = nullptr) {
    const char* saved_mode = t->current_mode;
    t->current_mode = mode;
    int32_t r = invoke_with(t, tpl, n, params, inherited, caller);
    t->current_mode = saved_mode;
    return r;
}

// A node without a template of its own: on-no-match decides, else the
// built-in rule (children of elements and document nodes processed, text
// and attribute values written).
int32_t process_unmatched(quorvel_xslt_transform* t, const char* mode, quorvel_node* n) {
    int32_t r = builtin_no_match(t, mode, n);
    if (r != -1) return r;
    if (n->kind == QUORVEL_NODE_ELEMENT || n->kind == QUORVEL_NODE_DOCUMENT) return builtin_apply(t, mode, n);
    if (is_text(n)) write_text(t, n);
    else if (n->kind == kXpathCarrierNode && !xpath_carrier_referenced_node(n) && !xpath_item_is_function(n)) {
        // An atomic value goes out as text, as the text of a node would;
        // the copying rules copy the value itself, so next to another
        // atomic value it is parted from it by a space.
        char* s = get_node_text(n);
        if (!s) {
            xslt_fail_memory(t, "out of memory writing an atomic value");
            return -1;
        }
        int32_t rule = xslt_no_match_rule(t, mode);
        if (rule == XSLT_NO_MATCH_SHALLOW_COPY || rule == XSLT_NO_MATCH_DEEP_COPY)
            out_append_atomic(t, t->out.output_parent, s);
        else
            out_append_text(t, t->out.output_parent, s);
        std::free(s);
    } else if (n->kind == kXpathAttributeNode)
        out_append_text(t, t->out.output_parent, reinterpret_cast<quorvel_xpath_attribute_node*>(n)->value);
    return 0;
}

// One node of apply-templates: its template, else the built-in rule, which
// the call's tunnel parameters reach and nothing else.
int32_t apply_one(quorvel_xslt_transform* t, const char* mode, quorvel_node* n, const quorvel_xslt_instr* params,
                  const xslt_param_context* caller = nullptr) {
    if (quorvel_xslt_template* tpl = xslt_select_template(t, n, mode, 0))
        return invoke_rule(t, tpl, mode, n, params, nullptr, caller);
    if (t->failed) return -1;
    int64_t held = 0;
    if (!enter(t, nullptr, &held)) return -1;
    int32_t r = builtin_with_params(t, mode, n, params, process_unmatched, caller);
    leave(t, held);
    return r;
}

// Whether white space text at the top of doc is markup layout rather than
// content: so between the top-level nodes of a parsed document, while every
// text of a tree the stylesheet built (a temporary tree, a result tree
// fragment) is content, white space included.
bool top_blanks_are_layout(const quorvel_document* doc) { return doc && doc->retained_length; }

// Children of a node under a built-in rule; position and size count the
// children that are not emptied whitespace text. top_layout: first is the
// top of a parsed document, whose blank text is no child.
int32_t apply_children(quorvel_xslt_transform* t, const char* mode, quorvel_node* first, bool top_layout) {
    auto counts = [&](const quorvel_node* n) {
        if (!is_text(n)) return true;
        const char* s = text_of(n);
        return s[0] && !(top_layout && blank(s));
    };
    // Text that continues the run of the node before it is part of that
    // text node.
    size_t size = 0;
    for (quorvel_node *n = first, *before = nullptr; n; before = n, n = quorvel_node_next_raw(n))
        size += !xpath_text_continues(before, n) && counts(n);
    size_t saved_position = t->position, saved_size = t->size;
    t->size = size;
    size_t position = 0;
    int32_t result = 0;
    for (quorvel_node *n = first, *before = nullptr; n && !result; before = n, n = quorvel_node_next_raw(n)) {
        if (xpath_text_continues(before, n) || !counts(n)) continue;
        t->position = ++position;
        switch (n->kind) {
        case QUORVEL_NODE_ELEMENT:
        case QUORVEL_NODE_TEXT:
        case QUORVEL_NODE_CDATA:
        case QUORVEL_NODE_COMMENT:
        case QUORVEL_NODE_PI:
            if (quorvel_xslt_template* tpl = xslt_select_template(t, n, mode, 0))
                result = invoke_rule(t, tpl, mode, n, nullptr, t_builtin_params);
            else if (t->failed)
                result = -1;
            else if (n->kind == QUORVEL_NODE_COMMENT || n->kind == QUORVEL_NODE_PI)
                result = process_unmatched(t, mode, n);
            else {
                // The built-in rule recurses into the children: it counts as a
                // nested invocation like a template does.
                int64_t held = 0;
                if (!enter(t, nullptr, &held)) {
                    result = -1;
                    break;
                }
                result = process_unmatched(t, mode, n);
                leave(t, held);
            }
            break;
        default: break;
        }
    }
    t->position = saved_position;
    t->size = saved_size;
    return result;
}

int32_t builtin_apply(quorvel_xslt_transform* t, const char* mode, quorvel_node* node) {
    if (!node) return 0;
    if (is_text(node)) {
        write_text(t, node);
        return 0;
    }
    if (node->kind == QUORVEL_NODE_DOCUMENT) {
        quorvel_document* doc = xslt_node_document(node, nullptr);
        if (!doc) return 0;
        quorvel_node* first = doc->first_top ? doc->first_top
                                             : reinterpret_cast<quorvel_node*>(doc->root ? doc->root : doc->secondary_root);
        return apply_children(t, mode, first, top_blanks_are_layout(doc));
    }
    if (node->kind != QUORVEL_NODE_ELEMENT) return 0;
    return apply_children(t, mode, quorvel_elem_first_child_raw(reinterpret_cast<quorvel_element*>(node)), false);
}

// Templates of mode for each attribute of element; attributes without one
// are copied onto target when there is one.
int32_t apply_to_attributes(quorvel_xslt_transform* t, const char* mode, quorvel_node* element,
                            quorvel_element* target) {
    if (!t->all_attributes && !(t->all_attributes = quorvel_xpath_compile("@*"))) return -1;
    quorvel_xpath_result* r = xslt_eval(t, t->all_attributes, element);
    if (!r) return -1;
    int32_t result = 0;
    const quorvel_xpath_node_set* set = r->kind == XPATH_NODESET ? r->value.nodeset : nullptr;
    // The attributes are applied as one selection, the parameters the
    // built-in rule was given passed on.
    size_t saved_position = t->position, saved_size = t->size;
    t->size = set ? set->count : 0;
    for (size_t i = 0; set && i < set->count && !result; i++) {
        quorvel_node* a = set->items[i];
        if (reinterpret_cast<uintptr_t>(a) <= kXpathLowestItem || a->kind != kXpathAttributeNode) continue;
        t->position = i + 1;
        if (quorvel_xslt_template* tpl = xslt_select_template(t, a, mode, 0)) {
            result = invoke_rule(t, tpl, mode, a, nullptr, t_builtin_params);
        } else if (t->failed) {
            result = -1;
        } else if (target) {
            auto* attr = reinterpret_cast<quorvel_xpath_attribute_node*>(a);
            if (quorvel_element_set_attribute(target, attr->name, attr->value ? attr->value : "") != QUORVEL_OK)
                result = -1;
        }
    }
    t->position = saved_position;
    t->size = saved_size;
    quorvel_xpath_result_free(r);
    return result;
}

// The namespace declarations in scope at source, declared on copy unless
// the result already has them in scope there.
void copy_namespaces(quorvel_element* source, quorvel_element* copy) {
    const char* seen[64];
    size_t seen_count = 0;
    for (quorvel_node* n = &source->head; n && n->kind == QUORVEL_NODE_ELEMENT; n = quorvel_node_parent_raw(n)) {
        auto* e = reinterpret_cast<quorvel_element*>(n);
        // A parent made with inherit-namespaces="no" passes none of its
        // namespaces down (nor do the elements above it).
        if (e != source && (e->eflags & kElemNoNamespaceInherit)) break;
        const char* prefix = nullptr;
        const char* uri = nullptr;
        for (size_t i = 0; element_namespace_decl_at(e, i, &prefix, &uri); i++) {
            const char* p = prefix ? prefix : "";
            bool shadowed = false;
            for (size_t k = 0; k < seen_count && !shadowed; k++) shadowed = !std::strcmp(seen[k], p);
            if (shadowed || !std::strcmp(p, "xml")) continue;
            if (seen_count < 64) seen[seen_count++] = p;
            if (!uri || (!uri[0] && p[0])) continue;
            if (result_ns_in_scope(copy, p, uri)) continue;
            if (!uri[0]) {
                // An undeclaration is needed only under a default namespace.
                quorvel_node* parent = quorvel_node_parent_raw(&copy->head);
                const char* outer = parent && parent->kind == QUORVEL_NODE_ELEMENT
                                        ? quorvel_element_lookup_namespace(reinterpret_cast<quorvel_element*>(parent), nullptr)
                                        : nullptr;
                if (!outer || !outer[0]) continue;
            }
            (void)quorvel_element_add_namespace_definition(copy, p[0] ? p : nullptr, uri);
        }
    }
}

int32_t shallow_copy(quorvel_xslt_transform* t, const char* mode, quorvel_node* node) {
    if (t->direct_mode && !t->out.capturing) return xslt_abandon_direct(t);
    auto* source = reinterpret_cast<quorvel_element*>(node);
    quorvel_element* copy = out_copy_elem(t, t->out.output_parent, source);
    if (!copy) return -1;
    copy_namespaces(source, copy);
    quorvel_element* saved = t->out.output_parent;
    t->out.output_parent = copy;
    int32_t r = apply_to_attributes(t, mode, node, copy);
    if (!r) r = builtin_apply(t, mode, node);
    t->out.output_parent = saved;
    return r;
}

int32_t deep_copy(quorvel_xslt_transform* t, quorvel_node* node) {
    if (t->direct_mode && !t->out.capturing) return xslt_abandon_direct(t);
    xslt_copy_element(t, reinterpret_cast<quorvel_element*>(node), t->out.output_parent);
    return t->failed ? -1 : 0;
}

// The copying rules for a node that is no element: the node copied as
// xsl:copy-of copies it (an attribute or namespace onto the element being
// made, a comment or processing instruction where output goes, a document
// node with its children).
int32_t copy_unmatched(quorvel_xslt_transform* t, quorvel_node* node) {
    if (t->direct_mode && !t->out.capturing) return xslt_abandon_direct(t);
    xslt_copy_item(t, node);
    return t->failed ? -1 : 0;
}

// Shallow copy of a document node: in a sequence being captured it is a
// new document node of its own holding what its children make; elsewhere
// its children are processed in place (-1: the built-in apply does it).
int32_t shallow_copy_document(quorvel_xslt_transform* t, const char* mode, quorvel_node* node) {
    if (!t->out.seq_items || t->out.output_parent) return -1;
    struct content {
        const char* mode;
        quorvel_node* node;
        int32_t result;
    } c{mode, node, 0};
    quorvel_xpath_result* tree = xslt_capture_tree(
        t,
        [](quorvel_xslt_transform* t, quorvel_document*, const void* arg) {
            auto* c = static_cast<content*>(const_cast<void*>(arg));
            c->result = builtin_apply(t, c->mode, c->node);
        },
        &c);
    if (!tree) {
        if (!t->failed) xslt_fail_memory(t, "out of memory copying a document node");
        return -1;
    }
    if (!fn_copy_unparsed_entities(tree->documents, xslt_node_document(node, nullptr)))
        xslt_fail_memory(t, "out of memory copying unparsed entities");
    xslt_sequence_add(t, tree->value.nodeset->items[0], tree);
    return t->failed ? -1 : c.result;
}

int32_t shallow_skip(quorvel_xslt_transform* t, const char* mode, quorvel_node* node) {
    // Every child is offered to the templates: a text() rule sees the text;
    // unmatched text, comments and instructions then write nothing.
    int32_t r = apply_to_attributes(t, mode, node, nullptr);
    for (quorvel_node* n = quorvel_elem_first_child_raw(reinterpret_cast<quorvel_element*>(node)); n && !r;
         n = quorvel_node_next_raw(n))
        r = apply_one(t, mode, n, nullptr);
    return r;
}

// No further template for xsl:apply-imports or xsl:next-match: the mode's
// built-in rule for the node itself.
int32_t builtin_for_node(quorvel_xslt_transform* t, const char* mode, quorvel_node* node,
                         const quorvel_xslt_instr* params) {
    int64_t held = 0;
    if (t->failed || !enter(t, nullptr, &held)) return -1;
    int32_t r = builtin_with_params(t, mode, node, params, process_unmatched);
    leave(t, held);
    return r;
}

}  // namespace

int32_t xslt_no_match_rule(const quorvel_xslt_transform* t, const char* mode) {
    int32_t rule = t->stylesheet->on_no_match;
    if (mode && mode[0]) {
        // A named mode has the on-no-match of its xsl:mode, text-only-copy
        // when it has none.
        rule = XSLT_NO_MATCH_NOT_GIVEN;
        for (const quorvel_xslt_mode_decl* d = t->stylesheet->mode_decls; d; d = d->next)
            if (!std::strcmp(d->name, mode)) {
                rule = d->on_no_match;
                break;
            }
    }
    return rule;
}

bool xslt_fails_on_multiple_match(const quorvel_xslt_transform* t, const char* mode) {
    if (!mode || !mode[0]) return t->stylesheet->fail_on_multiple != 0;
    for (const quorvel_xslt_mode_decl* d = t->stylesheet->mode_decls; d; d = d->next)
        if (!std::strcmp(d->name, mode)) return d->fail_on_multiple != 0;
    return false;
}

int32_t builtin_no_match(quorvel_xslt_transform* t, const char* mode, quorvel_node* node) {
    if (!node) return -1;
    const bool element = node->kind == QUORVEL_NODE_ELEMENT;
    const bool document = node->kind == QUORVEL_NODE_DOCUMENT;
    // Atomic values keep the rule process_unmatched gives them; a map or
    // function item is copied like any other item.
    const bool atomic =
        node->kind == kXpathCarrierNode && !xpath_carrier_referenced_node(node) && !xpath_item_is_function(node);
    switch (xslt_no_match_rule(t, mode)) {
    case XSLT_NO_MATCH_DEEP_COPY:
        if (element) return deep_copy(t, node);
        return atomic || is_text(node) ? -1 : copy_unmatched(t, node);
    case XSLT_NO_MATCH_SHALLOW_COPY:
        if (element) return shallow_copy(t, mode, node);
        if (document) return shallow_copy_document(t, mode, node);
        return atomic || is_text(node) ? -1 : copy_unmatched(t, node);
    case XSLT_NO_MATCH_SHALLOW_SKIP:
        if (element) return shallow_skip(t, mode, node);
        return document ? -1 : 0;
    case XSLT_NO_MATCH_DEEP_SKIP:
        // A document node still has its children processed.
        return document ? -1 : 0;
    case XSLT_NO_MATCH_FAIL: {
        const char* name = element ? quorvel_element_get_name(reinterpret_cast<quorvel_element*>(node)) : nullptr;
        const char* what = name ? name : document ? "a document node" : "node";
        if (mode && mode[0])
            xslt_fail(t, "XTDE0555: no template rule matches %s in mode %s (on-no-match=fail)", what, mode);
        else
            xslt_fail(t, "XTDE0555: no template rule matches %s in the unnamed mode (on-no-match=fail)", what);
        return 1;
    }
    default: return -1;
    }
}

int32_t xslt_invoke_template(quorvel_xslt_transform* t, quorvel_xslt_template* tpl, quorvel_node* node,
                             const quorvel_xslt_instr* with_params, const xslt_param_context* caller, bool as_rule) {
    return invoke_with(t, tpl, node, with_params, nullptr, caller, as_rule);
}

namespace {

// Whether the context item the template is invoked with is one its
// xsl:context-item allows: present when it is required (XTTE3090), of its
// declared type when one is given (XTTE0590, the item taken as it is, not
// atomized). False with the run failed.
bool context_item_fits(quorvel_xslt_transform* t, const quorvel_xslt_template* tpl, quorvel_node* node) {
    const bool absent = !node && t->context_absent;
    if (absent && tpl->context_required) {
        xslt_fail(t, "XTTE3090: the template %s requires a context item and is called without one",
                  tpl->name ? tpl->name : "");
        return false;
    }
    if (absent || tpl->context_absent || !tpl->context_check) return true;
    quorvel_xpath_ns_set* saved_ns = t->ns_set;
    t->ns_set = tpl->context_ns_set;
    quorvel_xpath_result* r = xslt_eval(t, tpl->context_check, node);
    t->ns_set = saved_ns;
    const bool fits = r && quorvel_xpath_result_boolean(r);
    if (r) quorvel_xpath_result_free(r);
    if (t->failed) return false;
    if (!fits) {
        xslt_fail(t, "XTTE0590: the context item does not match the type the xsl:context-item of template %s declares",
                  tpl->name ? tpl->name : "(a template rule)");
        return false;
    }
    return true;
}

// A template invocation; inherited holds what a built-in rule passes on
// (values taken for the template's declared parameters not passed here);
// caller, when given, is the context the with-params are evaluated in. A
// template run as a rule becomes the current template rule; a named one
// called leaves the caller's in place for xsl:next-match and
// xsl:apply-imports inside it.
int32_t invoke_with(quorvel_xslt_transform* t, quorvel_xslt_template* tpl, quorvel_node* node,
                    const quorvel_xslt_instr* with_params, const passed_list* inherited,
                    const xslt_param_context* caller, bool as_rule) {
    // The alternative the selection chose is read before the parameters
    // are evaluated: they may select templates of their own.
    const quorvel_xslt_pattern* alternative = as_rule ? t->selected_alternative : t->current_alternative;
    t->selected_alternative = nullptr;
    int64_t held = 0;
    if (!enter(t, tpl, &held)) return -1;
    const passed_list* saved_builtin = t_builtin_params;
    t_builtin_params = nullptr;
    passed_list passed;
    quorvel_xslt_binding* tunnel_mark = t->tunnel_params;
    int32_t result = -1;
    quorvel_xslt_template* saved_rule = t->current_rule;
    const quorvel_xslt_pattern* saved_alternative = t->current_alternative;
    quorvel_xslt_binding* saved_bindings = t->bindings;
    const int32_t saved_absent = t->context_absent;
    if (!collect_params(t, tpl, with_params, node, caller, passed) || !push_tunnels(t, passed)) goto done;
    // The parameters passed were evaluated with the caller's focus; the
    // template's own defaults and body see the context item it declares.
    if (!context_item_fits(t, tpl, node)) goto done;
    if (tpl->context_absent) {
        node = nullptr;
        t->context_absent = 1;
    }
    for (size_t i = 0; inherited && i < inherited->count; i++) {
        const passed_param& p = inherited->items[i];
        if (p.tunnel || !declares_param(tpl, p.name)) continue;
        bool ok;
        quorvel_xpath_result* copy = copy_value(p.value, &ok);
        if (!ok || !passed.add(p.name, copy, 0)) goto done;
    }
    // The body sees the globals and its own parameters only.
    if (as_rule) t->current_rule = tpl;
    t->current_alternative = alternative;
    t->bindings = t->global_bindings;
    t->vars_dirty = 1;
    for (const quorvel_xslt_instr* decl = tpl->body; decl && decl->kind == XSLT_OP_VARIABLE && decl->is_param;
         decl = decl->next) {
        if (!decl->name) continue;
        quorvel_xpath_result* value = nullptr;
        bool given = false;
        if (decl->tunnel) {
            if (const quorvel_xslt_binding* b = find_tunnel(t, decl->name)) {
                bool ok;
                value = copy_value(b->value, &ok);
                if (!ok) goto unwind;
                given = true;
            }
        } else {
            // Only a parameter this call passed stands for the declaration: a
            // global of the same name does not.
            for (size_t i = passed.count; i-- > 0 && !given;) {
                passed_param& p = passed.items[i];
                if (p.tunnel || !p.value || std::strcmp(p.name, decl->name) != 0) continue;
                value = p.value;
                p.value = nullptr;
                given = true;
            }
            if (!given)
                for (size_t i = 0; i < passed.count && !given; i++)
                    given = !passed.items[i].tunnel && !std::strcmp(passed.items[i].name, decl->name);
        }
        if (!given && decl->required) {
            xslt_fail(t, "XTDE0700: the required parameter $%s is not given", decl->name);
            goto unwind;
        }
        if (!given) value = param_value(t, decl, decl->count_expr ? decl->count_expr : decl->select, node);
        else if (decl->as) value = xslt_convert_to_type(t, decl, value, true);
        if (!xslt_push_binding(t, decl->name, value) || t->failed) goto unwind;
    }
    {
        // A called template is outside the merge action that called it:
        // current-merge-group() and current-merge-key() are errors there.
        const char* saved_merge_key = t->current_merge_key;
        xslt_merge_group* saved_merge_group = t->current_merge_group;
        size_t saved_merge_count = t->current_merge_group_count;
        t->current_merge_key = nullptr;
        t->current_merge_group = nullptr;
        t->current_merge_group_count = 0;
        result = xslt_exec_instrs(t, tpl->body, node);
        t->current_merge_key = saved_merge_key;
        t->current_merge_group = saved_merge_group;
        t->current_merge_group_count = saved_merge_count;
    }
unwind:
    xslt_pop_bindings(t, t->global_bindings);
    t->bindings = saved_bindings;
    t->vars_dirty = 1;
    t->current_rule = saved_rule;
    t->current_alternative = saved_alternative;
done:
    t->context_absent = saved_absent;
    pop_tunnels(t, tunnel_mark);
    leave(t, held);
    t_builtin_params = saved_builtin;
    if (t->failed && !result) result = -1;
    return result;
}

}  // namespace

int32_t op_call_template(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    if (!instr->name) return 0;
    quorvel_xslt_template* tpl = xslt_named_template(t->stylesheet, instr->name);
    // From XSLT 2.0 on the template must exist and declare every
    // non-tunnel parameter the call passes; 1.0 passed both over.
    bool strict = t->stylesheet && t->stylesheet->version >= 2;
    if (!tpl) {
        if (!strict) return 0;
        xslt_fail(t, "XTSE0650: no template is named %s", instr->name);
        return -1;
    }
    // Parameters follow the version in effect where the call stands (its
    // nearest version attribute): under 1.0 (a 1.0 module imported by a
    // later stylesheet, an xsl:version="1.0" ancestor) one the template
    // does not declare is ignored.
    const bool strict_params = instr->xpath_rules ? instr->xpath_rules == 2 : strict;
    for (const quorvel_xslt_instr* w = instr->children; strict_params && w; w = w->next)
        if (w->kind == XSLT_OP_WITH_PARAM && w->name && !w->tunnel && !declares_param(tpl, w->name)) {
            xslt_fail(t, "XTSE0680: the template %s declares no parameter %s", instr->name, w->name);
            return -1;
        }
    // A template that declares it takes no context item runs with no
    // current template rule either.
    quorvel_xslt_template* saved_rule = t->current_rule;
    if (tpl->context_absent) t->current_rule = nullptr;
    int32_t r = xslt_invoke_template(t, tpl, node, instr->children, nullptr, false);
    t->current_rule = saved_rule;
    return r;
}

int32_t op_apply_templates(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    const char* mode = instr->name;
    if (mode && !std::strcmp(mode, "#current")) mode = t->current_mode;
    // Without select the children are processed: as by the built-in rule
    // when nothing is passed or sorted, else as a selection of child::node()
    // so that parameters and sort keys reach them.
    bool passes = false;
    for (const quorvel_xslt_instr* in = instr->children; in && !passes; in = in->next)
        passes = in->kind == XSLT_OP_WITH_PARAM;
    if (!instr->select && !node && t->context_absent) {
        // Without select the children of the context item are processed:
        // there is none.
        xslt_fail(t, "XPDY0002: xsl:apply-templates without select has no context item");
        return -1;
    }
    if (!instr->select && !passes && !instr->sorts) {
        int64_t held = 0;
        if (!enter(t, nullptr, &held)) return -1;
        int32_t r = builtin_apply(t, mode, node);
        leave(t, held);
        return r;
    }
    quorvel_xpath_result* selected = nullptr;
    const quorvel_xpath_node_set* set = nullptr;
    size_t found = 0;
    quorvel_node* first_child = nullptr;
    if (instr->select) {
        selected = xslt_eval(t, instr->select, node);
        if (!selected) return 0;
        if (selected->kind != XPATH_NODESET) {
            // One atomic value is a sequence of one item, processed as each
            // item of a longer sequence is.
            quorvel_xpath_node_set* one = xpath_value_sequence(selected);
            quorvel_xpath_result* wrapped = one ? xpath_result_new(XPATH_NODESET) : nullptr;
            quorvel_xpath_result_free(selected);
            if (!wrapped) {
                if (one) xpath_nodeset_free(one);
                xslt_fail_memory(t, "out of memory in xsl:apply-templates");
                return -1;
            }
            wrapped->value.nodeset = one;
            selected = wrapped;
        }
        set = selected->kind == XPATH_NODESET ? selected->value.nodeset : nullptr;
        found = set ? set->count : 0;
    } else if (node && node->kind == QUORVEL_NODE_ELEMENT) {
        // Without select, parameters and sort keys go with the children the
        // built-in rule would process (stripped whitespace text is none).
        first_child = quorvel_elem_first_child_raw(reinterpret_cast<quorvel_element*>(node));
        for (quorvel_node* n = first_child; n; n = quorvel_node_next_raw(n)) found++;
    } else if (node && node->kind == QUORVEL_NODE_DOCUMENT) {
        quorvel_document* doc = xslt_node_document(node, nullptr);
        first_child = !doc ? nullptr
                      : doc->first_top ? doc->first_top
                                       : reinterpret_cast<quorvel_node*>(doc->root ? doc->root : doc->secondary_root);
        for (quorvel_node* n = first_child; n; n = quorvel_node_next_raw(n)) found++;
    }
    if (!found) {
        if (selected) quorvel_xpath_result_free(selected);
        return 0;
    }
    auto* items = static_cast<quorvel_node**>(quorvel_work_alloc(found * sizeof(quorvel_node*)));
    if (!items) {
        if (selected) quorvel_xpath_result_free(selected);
        xslt_fail_memory(t, "out of memory in xsl:apply-templates");
        return -1;
    }
    size_t count = 0;
    if (set) {
        for (size_t i = 0; i < set->count; i++)
            if (reinterpret_cast<uintptr_t>(set->items[i]) > kXpathLowestItem) items[count++] = set->items[i];
    } else {
        bool top_layout =
            node->kind == QUORVEL_NODE_DOCUMENT && top_blanks_are_layout(xslt_node_document(node, nullptr));
        for (quorvel_node *n = first_child, *before = nullptr; n; before = n, n = quorvel_node_next_raw(n)) {
            if (xpath_text_continues(before, n)) continue;  // part of the text node before it
            if (is_text(n)) {
                const char* s = text_of(n);
                if (!s[0] || (top_layout && blank(s))) continue;
            } else if (n->kind != QUORVEL_NODE_ELEMENT && n->kind != QUORVEL_NODE_COMMENT &&
                       n->kind != QUORVEL_NODE_PI) {
                continue;
            }
            items[count++] = n;
        }
    }
    if (instr->sorts && count > 1 && !xslt_sort_items(t, instr, items, count, node)) {
        if (!t->failed) xslt_fail_memory(t, "out of memory sorting xsl:apply-templates");
    }
    size_t saved_position = t->position, saved_size = t->size;
    const xslt_param_context caller = {node, saved_position, saved_size};
    t->size = count;
    int32_t result = t->failed ? -1 : 0;
    for (size_t i = 0; i < count && !result; i++) {
        t->position = i + 1;
        result = apply_one(t, mode, items[i], instr->children, &caller);
    }
    t->position = saved_position;
    t->size = saved_size;
    quorvel_work_free(items);
    if (selected) quorvel_xpath_result_free(selected);
    return result;
}

// xsl:apply-imports and xsl:next-match go on from the current template
// rule: with none (in a global variable, under xsl:for-each) there is
// nothing to go on from.
static bool has_current_rule(quorvel_xslt_transform* t, const char* instruction) {
    if (t->current_rule) return true;
    xslt_fail(t, "XTDE0560: %s with no current template rule", instruction);
    return false;
}

int32_t op_apply_imports(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    if (!has_current_rule(t, "xsl:apply-imports")) return -1;
    const quorvel_xslt_template* rule = t->current_rule;
    const char* mode = t->current_mode;
    int32_t min_depth = rule->import_depth + 1;
    // Only the modules the rule's module imports: not those another module
    // of the same level imports.
    if (quorvel_xslt_template* tpl = xslt_select_template(t, node, mode, min_depth, rule))
        return xslt_invoke_template(t, tpl, node, instr->children);
    return builtin_for_node(t, mode, node, instr->children);
}

int32_t op_next_match(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    if (!has_current_rule(t, "xsl:next-match")) return -1;
    const quorvel_xslt_template* rule = t->current_rule;
    const char* mode = t->current_mode;
    if (quorvel_xslt_template* tpl = xslt_select_next_match(t, rule, node))
        return xslt_invoke_template(t, tpl, node, instr->children);
    return builtin_for_node(t, mode, node, instr->children);
}
