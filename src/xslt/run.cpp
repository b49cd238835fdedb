// The transform driver: one run from start to end (attach to the source
// document, whitespace stripping, passed parameters, globals, the first
// template), the handler table, the run's clean-up and the result handed to
// the caller. Every way out of a run, failed or not, detaches it from the
// source document and drops the registry cached there for it.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dom/dom.h"
#include "output/output.h"
#include "parser/parser.h"
#include "xpath/xpath.h"
#include "xslt/xslt.h"

// A link whitespace stripping rewrote to skip stripped text: the field (a
// sibling link, or the parent's first-child link) and what it held.
struct xslt_stripped_text {
    quorvel_element* parent;
    const void* holder;
    int32_t* field;
    quorvel_node* target;  // what the field pointed at
    int32_t raw;           // the field's value then
};
namespace {

int32_t op_unknown_xsl(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    if (instr->unsupported) {
        // An extension element's name holds its prefix; an XSLT one's does not.
        const char* name = instr->name ? instr->name : "?";
        xslt_fail(t, "%s%s is not supported", std::strchr(name, ':') ? "" : "xsl:", name);
        return -1;
    }
    return xslt_exec_instrs(t, instr->children, node);
}

void drop_registry(quorvel_document* doc) {
    quorvel_xpath_registry_drop(doc->function_registry);
    doc->function_registry = nullptr;
}

// Drops what the document caches about parent's last child.
void forget_last_child(quorvel_document* doc, const quorvel_element* parent) {
    quorvel_last_child_slot& slot = doc->last_child_cache[(reinterpret_cast<uintptr_t>(parent) >> 4) & 63];
    if (slot.parent == parent) slot = quorvel_last_child_slot{};
}

// Every change of a child list ends here.
void children_changed(quorvel_document* doc, quorvel_element* parent) {
    forget_last_child(doc, parent);
    parent->head.flags += kModStep;
    tree_structure_changed(parent, doc);
}

// Gives the stripped whitespace text back to the source document: each
// rewritten link gets its old value again, latest first. No memory is
// needed: a direct link is written back as it was; a link through an
// overflow entry rewrites the entry the field already has.
void restore_stripped(quorvel_xslt_transform* t) {
    for (size_t i = t->stripped_count; i-- > 0;) {
        xslt_stripped_text& s = t->stripped[i];
        if (s.raw != kLinkOverflow) *s.field = s.raw;
        else if (!quorvel_link_set(s.holder, s.field, s.target, t->source_doc)) *s.field = s.raw;
        children_changed(t->source_doc, s.parent);
    }
    quorvel_work_free(t->stripped);
    t->stripped = nullptr;
    t->stripped_count = t->stripped_capacity = 0;
}

// Puts the source document's running-transform pointer back, gives back
// the text whitespace stripping emptied and drops the registry that was
// built for this run. Safe to call more than once.
void detach(quorvel_xslt_transform* t) {
    if (!t->attached) return;
    restore_stripped(t);
    t->source_doc->running_transform = t->saved_running_transform;
    drop_registry(t->source_doc);
    t->attached = 0;
}

// ---- Whitespace stripping -------------------------------------------------------------------

// The default priority of an expanded strip/preserve name that matches e
// (a name 0, "prefix:*" or "*:local" -0.25, "*" -0.5, as a pattern's), or
// 1 when it does not match.
double space_entry_match(const char* entry, const char* local, const char* uri) {
    if (entry[0] != '{') return 1;
    const char* close = std::strchr(entry, '}');
    if (!close) return 1;
    const char* want = close + 1;
    size_t uri_length = static_cast<size_t>(close - entry - 1);
    bool any_uri = uri_length == 1 && entry[1] == '*';
    bool any_local = !std::strcmp(want, "*");
    if (!any_uri && (std::strlen(uri) != uri_length || std::memcmp(uri, entry + 1, uri_length) != 0)) return 1;
    if (!any_local && std::strcmp(want, local) != 0) return 1;
    return any_uri && any_local ? -0.5 : any_uri || any_local ? -0.25 : 0;
}

// Whether whitespace text children of e are stripped: among the matching
// names, the one of highest import precedence, then of highest priority,
// then the last decides (as xsltproc); then xml:space on e or its nearest
// ancestor.
bool strips(quorvel_xslt_transform* t, quorvel_element* e) {
    const quorvel_xslt_stylesheet* s = t->stylesheet;
    const char* local = quorvel_element_get_name(e);
    const char* uri = quorvel_element_get_namespace_uri(e);
    if (!local) local = "";
    if (!uri) uri = "";
    int decision = -1;
    int64_t best_rank = 0;
    double best_priority = 0;
    for (size_t i = 0; i < s->space_count; i++) {
        double priority = space_entry_match(s->space_names[i], local, uri);
        if (priority > 0) continue;
        // The principal module's names (negative) come above every import.
        int64_t rank = s->space_rank[i] < 0 ? INT64_MAX : s->space_rank[i];
        if (decision >= 0 && (rank < best_rank || (rank == best_rank && priority < best_priority))) continue;
        decision = s->space_preserve[i] ? 0 : 1;
        best_rank = rank;
        best_priority = priority;
    }
    if (decision != 1) return false;
    for (quorvel_node* n = &e->head; n && n->kind == QUORVEL_NODE_ELEMENT; n = quorvel_node_parent_raw(n)) {
        auto* a = reinterpret_cast<quorvel_element*>(n);
        quorvel_attribute* attr = quorvel_dom_attr_find(a, "xml:space", 9);
        if (!attr) continue;
        const char* v = quorvel_attribute_read_value(a, attr);
        if (v && !std::strcmp(v, "preserve")) return false;
        if (v && !std::strcmp(v, "default")) return true;
    }
    return true;
}

bool blank_text(const quorvel_text* text) {
    const char* s = quorvel_text_get_content(text);
    for (; *s; s++)
        if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r') return false;
    return true;
}

// Points field (in holder, a child of parent or parent itself) at target,
// past stripped text. In the source (record set) the old value is noted
// first, to be put back when the run detaches. False when memory ran out.
bool skip_to(quorvel_xslt_transform* t, quorvel_document* doc, bool record, quorvel_element* parent,
             const void* holder, int32_t* field, quorvel_node* target) {
    if (record) {
        if (t->stripped_count == t->stripped_capacity) {
            size_t grown = t->stripped_capacity ? t->stripped_capacity * 2 : 16;
            auto* fresh = static_cast<xslt_stripped_text*>(quorvel_work_realloc(
                t->stripped, t->stripped_count * sizeof(xslt_stripped_text), grown * sizeof(xslt_stripped_text)));
            if (!fresh) return false;
            t->stripped = fresh;
            t->stripped_capacity = grown;
        }
        t->stripped[t->stripped_count++] = {parent, holder, field, static_cast<quorvel_node*>(quorvel_link_get(holder, field)),
                                            *field};
    }
    if (!target) {
        quorvel_link_clear(field);
    } else if (!tree_link_write(holder, field, target, doc)) {
        if (record) t->stripped_count--;
        return false;
    }
    return true;
}

// Takes the whitespace text children of e out of its child list: the
// links of the nodes kept skip them (the stripped text keeps its own links,
// so that putting the old links back restores the list).
bool strip_children(quorvel_xslt_transform* t, quorvel_document* doc, bool record, quorvel_element* e) {
    const void* holder = e;
    int32_t* field = &e->first_child;
    bool skipped = false, changed = false, ok = true;
    for (quorvel_node* c = quorvel_elem_first_child_raw(e); c && ok;) {
        quorvel_node* next = quorvel_node_next_raw(c);
        auto* text = reinterpret_cast<quorvel_text*>(c);
        if (c->kind == QUORVEL_NODE_TEXT && blank_text(text)) {
            skipped = true;
        } else {
            if (skipped) ok = skip_to(t, doc, record, e, holder, field, c);
            changed = changed || skipped;
            skipped = false;
            holder = c;
            field = quorvel_node_sibling_field(c);
            if (!field) break;
        }
        c = next;
    }
    if (ok && skipped) {
        ok = skip_to(t, doc, record, e, holder, field, nullptr);
        changed = true;
    }
    if (changed) children_changed(doc, e);
    return ok;
}

// Takes away the whitespace text xsl:strip-space strips. In the source
// (record set) it is for this run only: each link changed is recorded first
// and put back when the run detaches. A document the run loaded itself is
// stripped for good. False when memory ran out (the run fails; what was
// changed is put back).
bool strip_space_in(quorvel_xslt_transform* t, quorvel_document* doc, bool record) {
    quorvel_element* root = doc->root;
    if (!root) return true;
    // Document order by links: down, across, up.
    quorvel_node* n = &root->head;
    while (n) {
        if (n->kind == QUORVEL_NODE_ELEMENT) {
            auto* e = reinterpret_cast<quorvel_element*>(n);
            if (strips(t, e) && !strip_children(t, doc, record, e)) return false;
            if (quorvel_node* child = quorvel_elem_first_child_raw(e)) {
                n = child;
                continue;
            }
        }
        while (n) {
            if (n == &root->head) {
                n = nullptr;
                break;
            }
            if (quorvel_node* next = quorvel_node_next_raw(n)) {
                n = next;
                break;
            }
            n = quorvel_node_parent_raw(n);
        }
    }
    return true;
}

}  // namespace

bool xslt_strip_loaded_document(void* transform, quorvel_document* doc) {
    auto* t = static_cast<quorvel_xslt_transform*>(transform);
    if (!t || !doc || !t->stylesheet || !t->stylesheet->space_count) return true;
    return strip_space_in(t, doc, false);
}

namespace {

// ---- Globals ----------------------------------------------------------------------------------

const quorvel_xslt_instr* global_at(const quorvel_xslt_stylesheet* s, size_t index) {
    const quorvel_xslt_instr* in = s->globals;
    for (size_t i = 0; in && i < index; i++) in = in->next;
    return in;
}

// Of globals with one name the last in compilation order stands: imported
// modules come before the module that imports them.
bool overridden(const quorvel_xslt_instr* in) {
    for (const quorvel_xslt_instr* later = in->next; later; later = later->next)
        if (later->kind == XSLT_OP_VARIABLE && later->name && !std::strcmp(later->name, in->name)) return true;
    return false;
}

bool is_passed(const quorvel_xslt_transform* t, const char* name) {
    for (size_t i = 0; i < t->param_count; i++)
        if (!std::strcmp(t->param_names[i], name)) return true;
    return false;
}

// Binds a global below every binding there is: all stacks end in the
// globals, so it is seen everywhere from now on.
bool bind_global(quorvel_xslt_transform* t, const char* name, quorvel_xpath_result* value) {
    quorvel_xslt_binding* b = xslt_binding_new(name, value);
    if (!b) return false;
    quorvel_xslt_binding* tail = t->bindings;
    while (tail->next) tail = tail->next;
    tail->next = b;
    t->vars_dirty = 1;
    t->globals_dirty = 1;
    return true;
}

// Evaluates global number index in the globals' own context: the document
// node, position 1 of 1, no template, globals only.
bool evaluate_global(quorvel_xslt_transform* t, size_t index) {
    const quorvel_xslt_instr* in = global_at(t->stylesheet, index);
    t->global_state[index] = XSLT_GLOBAL_BUSY;
    quorvel_xslt_binding* saved_bindings = t->bindings;
    quorvel_xslt_template* saved_rule = t->current_rule;
    quorvel_xpath_ns_set* saved_ns = t->ns_set;
    const quorvel_xslt_module* saved_module = t->module;
    quorvel_xslt_binding* saved_tunnels = t->tunnel_params;
    size_t saved_position = t->position, saved_size = t->size;
    // A global's focus is the source's document node, wherever it is first
    // needed (a template without a context item included).
    const int32_t saved_absent = t->context_absent;
    t->context_absent = 0;
    t->bindings = t->global_bindings;
    t->vars_dirty = 1;
    t->current_rule = nullptr;
    t->tunnel_params = nullptr;
    t->ns_set = in->ns_set;
    if (in->module) t->module = in->module;
    t->position = t->size = 1;
    quorvel_node* document_node = xslt_document_node(t->source_doc);
    quorvel_xpath_result* value = nullptr;
    const quorvel_xpath_compiled* expr = in->is_param && in->count_expr ? in->count_expr : in->select;
    value = xslt_bound_value(t, in, expr, document_node);
    t->bindings = saved_bindings;
    t->current_rule = saved_rule;
    t->tunnel_params = saved_tunnels;
    t->ns_set = saved_ns;
    t->module = saved_module;
    t->position = saved_position;
    t->size = saved_size;
    t->context_absent = saved_absent;
    t->vars_dirty = 1;
    t->global_state[index] = XSLT_GLOBAL_DONE;
    if (!bind_global(t, in->name, value)) {
        xslt_fail_memory(t, "out of memory binding $%s", in->name);
        return false;
    }
    return !t->failed;
}

// A value the caller passed for a parameter with a declared type is
// converted to that type, as a value passed to a template is. A plain
// string comes from outside the stylesheet as text: it is read as an
// untyped value, which casts to the declared type.
bool convert_passed(quorvel_xslt_transform* t, const quorvel_xslt_instr* param) {
    for (quorvel_xslt_binding* b = t->bindings; b; b = b->next) {
        if (!b->name || std::strcmp(b->name, param->name) != 0) continue;
        quorvel_xpath_result* value = b->value;
        b->value = nullptr;
        if (value && value->kind == XPATH_STRING && !value->type_name) value->type_name = "xs:untypedAtomic";
        quorvel_xpath_ns_set* saved_ns = t->ns_set;
        t->ns_set = param->ns_set;
        b->value = xslt_convert_to_type(t, param, value, true);
        t->ns_set = saved_ns;
        t->vars_dirty = 1;
        t->globals_dirty = 1;
        return !t->failed;
    }
    return true;
}

bool bind_globals(quorvel_xslt_transform* t) {
    size_t count = 0;
    for (const quorvel_xslt_instr* in = t->stylesheet->globals; in; in = in->next) count++;
    t->global_count = count;
    if (!count) return true;
    t->global_state = static_cast<int8_t*>(quorvel_work_calloc(count));
    if (!t->global_state) return false;
    size_t i = 0;
    for (const quorvel_xslt_instr* in = t->stylesheet->globals; in; in = in->next, i++) {
        if (in->kind == XSLT_OP_VARIABLE && in->is_param && in->required && in->name && !overridden(in) &&
            !is_passed(t, in->name)) {
            xslt_fail(t, "XTDE0050: the required stylesheet parameter $%s is not given", in->name);
            return false;
        }
        if (in->kind == XSLT_OP_VARIABLE && in->is_param && in->as && in->name && !overridden(in) &&
            is_passed(t, in->name) && !convert_passed(t, in))
            return false;
        if (in->kind != XSLT_OP_VARIABLE || !in->name || is_passed(t, in->name) || overridden(in)) {
            t->global_state[i] = XSLT_GLOBAL_DONE;
            continue;
        }
        if (t->global_state[i] == XSLT_GLOBAL_PENDING && !evaluate_global(t, i)) return false;
    }
    return true;
}

// ---- Passed parameters ------------------------------------------------------------------------

bool bind_params(quorvel_xslt_transform* t, const quorvel_xslt_param* params, size_t count) {
    if (!params) return false;
    t->param_names = static_cast<char**>(quorvel_work_calloc(count * sizeof(char*)));
    if (!t->param_names) return false;
    quorvel_node* document_node = xslt_document_node(t->source_doc);
    for (size_t i = 0; i < count; i++) {
        const quorvel_xslt_param& p = params[i];
        if (!p.name || !p.name[0] || !p.expression) {
            xslt_fail(t, "parameter %zu has no name or no expression", i + 1);
            return false;
        }
        // A prefixed name is read with the principal module's declarations,
        // as the stylesheet's own parameter names are: by expanded QName.
        quorvel_element* root = t->stylesheet && t->stylesheet->modules && t->stylesheet->modules->document
                                    ? quorvel_document_root(t->stylesheet->modules->document)
                                    : nullptr;
        t->param_names[i] = root ? xslt_binding_name(root, p.name) : xslt_strdup(p.name);
        if (!t->param_names[i]) return false;
        t->param_count = i + 1;
        quorvel_xpath_compiled* expr = quorvel_xpath_compile(p.expression);
        if (!expr) {
            xslt_fail(t, "parameter %s: the expression does not compile", p.name);
            return false;
        }
        quorvel_xpath_result* value = xslt_eval(t, expr, document_node);
        quorvel_xpath_compiled_free(expr);
        if (!value || !xslt_push_binding(t, t->param_names[i], value)) return false;
        t->global_bindings = t->bindings;
    }
    return true;
}

}  // namespace

namespace {

// Instructions that run their content with a focus of their own: inside
// them there is no current template rule for xsl:next-match and
// xsl:apply-imports to go on from.
template <xslt_op_handler Run>
int32_t without_rule(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    quorvel_xslt_template* saved = t->current_rule;
    if (Run != op_copy || instr->select) t->current_rule = nullptr;
    int32_t r = Run(t, instr, node);
    t->current_rule = saved;
    return r;
}

}  // namespace

// ORDER: quorvel_xslt_op.
const xslt_op_handler g_ops[] = {
    op_result_elem,      // literal result element
    op_text,             // xsl:text, literal text
    op_value_of,         // xsl:value-of
    op_sequence,         // xsl:sequence
    without_rule<op_for_each>, // xsl:for-each
    op_if,               // xsl:if
    op_choose,           // xsl:choose
    nullptr,             // xsl:when (run by xsl:choose)
    nullptr,             // xsl:otherwise (run by xsl:choose)
    nullptr,             // xsl:variable (the executor binds it itself)
    nullptr,             // xsl:with-param (read by the call)
    op_call_template,    // xsl:call-template
    op_apply_templates,  // xsl:apply-templates
    op_copy_of,          // xsl:copy-of
    without_rule<op_copy>, // xsl:copy
    op_element,          // xsl:element
    op_attribute,        // xsl:attribute
    op_comment,          // xsl:comment
    op_pi,               // xsl:processing-instruction
    op_message,          // xsl:message
    op_number,           // xsl:number
    nullptr,             // attribute-set reference
    op_apply_imports,    // xsl:apply-imports
    op_func_result,      // func:result
    without_rule<op_iterate>, // xsl:iterate
    op_next_iteration,   // xsl:next-iteration
    op_break,            // xsl:break
    without_rule<op_for_each_group>, // xsl:for-each-group
    op_evaluate,         // xsl:evaluate
    without_rule<op_analyze_string>, // xsl:analyze-string
    nullptr,             // xsl:matching-substring (run by xsl:analyze-string)
    nullptr,             // xsl:non-matching-substring (run by xsl:analyze-string)
    op_try,              // xsl:try
    op_nothing,          // xsl:catch (run by xsl:try)
    op_on_non_empty,     // xsl:on-non-empty
    op_where_populated,  // xsl:where-populated
    op_next_match,       // xsl:next-match
    op_pass_through,     // xsl:fork
    op_namespace,        // xsl:namespace
    op_pass_through,     // xsl:document
    op_nothing,          // xsl:on-completion (read by xsl:iterate)
    without_rule<op_merge>, // xsl:merge
    nullptr,             // xsl:merge-source (read by xsl:merge)
    nullptr,             // xsl:merge-key (read by xsl:merge)
    nullptr,             // xsl:merge-action (read by xsl:merge)
    op_map,              // xsl:map
    op_map_entry,        // xsl:map-entry
    op_result_document,  // xsl:result-document
    op_on_empty,         // xsl:on-empty (read by the element makers)
    op_unknown_xsl,      // unknown XSLT elements, xsl:fallback, xsl:sort in content
    op_assert,           // xsl:assert
};
static_assert(sizeof g_ops / sizeof g_ops[0] == kXsltOpCount);

bool xslt_require_global(quorvel_xslt_transform* t, const char* name) {
    if (!t->global_state) return false;
    size_t i = 0;
    for (const quorvel_xslt_instr* in = t->stylesheet->globals; in; in = in->next, i++) {
        if (in->kind != XSLT_OP_VARIABLE || !in->name || std::strcmp(in->name, name) != 0 || overridden(in)) continue;
        if (t->global_state[i] == XSLT_GLOBAL_BUSY) {
            xslt_fail(t, "circular definition of global variable $%s", name);
            return false;
        }
        if (t->global_state[i] == XSLT_GLOBAL_DONE) continue;
        return evaluate_global(t, i);
    }
    return false;
}

quorvel_xslt_transform* transform_doc_ex(quorvel_xslt_stylesheet* stylesheet, quorvel_document* stylesheet_doc,
                                         quorvel_document* source, int32_t direct_allowed,
                                         const quorvel_xslt_param* params, size_t count) {
    if (!stylesheet || !source) return nullptr;
    // A version 1 stylesheet keeps the XPath 1.0 order of two node sets, by
    // number, for every evaluation of the run.
    xpath_compare_scope rules(stylesheet->version < 2);
    auto* t = static_cast<quorvel_xslt_transform*>(xslt_calloc(1, sizeof(quorvel_xslt_transform)));
    if (!t) {
        quorvel_set_last_error_memory("out of memory starting the transform");
        return nullptr;
    }
    t->stylesheet = stylesheet;
    t->stylesheet_doc = stylesheet_doc;
    t->source_doc = source;
    t->position = t->size = 1;
    t->out.result_doc = quorvel_document_create();
    t->visit_count = stylesheet->template_count;
    t->visit_marks = static_cast<uint32_t*>(quorvel_work_calloc((t->visit_count ? t->visit_count : 1) * sizeof(uint32_t)));
    // Every binding stack ends in this nameless one: globals evaluated
    // late are linked in below it and reach every stack.
    if (!t->out.result_doc || !t->visit_marks || !xslt_push_binding(t, nullptr, nullptr)) {
        quorvel_set_last_error_memory("out of memory starting the transform");
        xslt_exec_free(t);
        return nullptr;
    }
    t->global_bindings = t->bindings;
    if (direct_allowed && stylesheet->direct_output) {
        auto* b = static_cast<ser_buffer*>(xslt_calloc(1, sizeof(ser_buffer)));
        if (b && ser_buffer_init(b)) {
            t->direct_buffer = b;
            t->direct_mode = 1;
        } else {
            xslt_free(b);
        }
    }
    drop_registry(source);
    t->saved_running_transform = source->running_transform;
    source->running_transform = t;
    t->attached = 1;
    // The source is read as the caller made it: attribute defaults of its
    // DTD are there only when it was parsed with them.
    if (stylesheet->space_count && !strip_space_in(t, source, true)) {
        quorvel_set_last_error_memory("out of memory stripping whitespace of the source");
        xslt_exec_free(t);
        return nullptr;
    }
    quorvel_node* document_node = xslt_document_node(source);
    if (!document_node) {
        xslt_exec_free(t);
        return nullptr;
    }
    if (count && !bind_params(t, params, count)) {
        if (!t->failed) quorvel_set_last_error_memory("out of memory binding the passed parameters");
        else xslt_report_failure(t);
        xslt_exec_free(t);
        return nullptr;
    }
    if (bind_globals(t)) {
        t->global_bindings = t->bindings;
        if (!t->terminated && !t->failed) {
            // The run starts at the document node in the principal module's
            // default mode (the unnamed mode unless default-mode names one).
            int32_t status;
            const char* mode = t->stylesheet->initial_mode;
            if (quorvel_xslt_template* tpl = xslt_select_template(t, document_node, mode, 0)) {
                t->current_mode = mode;
                status = xslt_invoke_template(t, tpl, document_node, nullptr);
                t->current_mode = nullptr;
            } else {
                quorvel_xslt_instr builtin{};
                builtin.kind = XSLT_OP_APPLY_TEMPLATES;
                builtin.name = t->stylesheet->initial_mode;
                status = op_apply_templates(t, &builtin, document_node);
            }
            // A run cut short always fails, with a message: one that stopped
            // without naming why ran out of something on the way.
            if (status && !t->failed && !t->terminated && !t->direct_abandoned)
                xslt_fail_memory(t, "out of memory: the transform stopped before its end");
            xslt_check_principal_claim(t);
        }
    } else if (!t->failed) {
        xslt_fail_memory(t, "out of memory binding the global variables");
    }
    detach(t);
    return t;
}

void xslt_exec_free(quorvel_xslt_transform* t) {
    if (!t) return;
    detach(t);
    xslt_principal_settings_free(t);
    if (t->direct_buffer) {
        ser_buffer_free(t->direct_buffer);
        xslt_free(t->direct_buffer);
    }
    for (quorvel_xslt_avt_entry* e = t->avt_cache; e;) {
        quorvel_xslt_avt_entry* next = e->next;
        quorvel_xpath_compiled_free(e->compiled);
        xslt_free(e);
        e = next;
    }
    if (t->func_result) quorvel_xpath_result_free(t->func_result);
    xslt_accumulators_free(t);
    xslt_regex_cache_free(t);
    xslt_functions_free(t);
    xslt_pop_bindings(t, nullptr);
    for (size_t i = 0; i < t->param_count; i++) xslt_free(t->param_names[i]);
    quorvel_work_free(t->param_names);
    while (quorvel_xslt_binding* b = t->tunnel_params) {
        t->tunnel_params = b->next;
        if (b->value) quorvel_xpath_result_free(b->value);
        quorvel_work_free(b);
    }
    for (quorvel_xpath_variable_set* set : {t->var_set, t->global_set}) {
        if (!set) continue;
        std::free(set->bindings);  // grown by the expression engine as well
        std::free(set->index);     // the expression engine's
        xslt_free(set);
    }
    while (xslt_kept_value* k = t->kept_values) {
        t->kept_values = k->next;
        quorvel_xpath_result_free(k->value);
        quorvel_work_free(k);
    }
    for (xslt_temp_doc* d = t->temp_docs; d;) {
        xslt_temp_doc* next = d->next;
        quorvel_document_free(d->document);
        quorvel_work_free(d);
        d = next;
    }
    if (t->out.result_doc) quorvel_document_free(t->out.result_doc);
    if (t->all_attributes) quorvel_xpath_compiled_free(t->all_attributes);
    if (t->all_children) quorvel_xpath_compiled_free(t->all_children);
    xslt_result_documents_free(t);
    quorvel_work_free(t->global_state);
    quorvel_work_free(t->visit_marks);
    xslt_free(t);
}

namespace {

quorvel_document* apply_run_once(quorvel_xslt* handle, quorvel_document* source, const quorvel_xslt_param* params,
                                 size_t count) {
    if (!handle || !source) return nullptr;
    quorvel_xslt_transform* t =
        transform_doc_ex(handle->stylesheet, handle->stylesheet_doc, source, 1, params, count);
    if (t && t->direct_mode && t->direct_abandoned) {
        // The direct text could not express the stylesheet: build a tree.
        xslt_exec_free(t);
        t = transform_doc_ex(handle->stylesheet, handle->stylesheet_doc, source, 0, params, count);
    }
    if (!t) return nullptr;
    if (t->failed) {
        xslt_report_failure(t);
        xslt_exec_free(t);
        return nullptr;
    }
    quorvel_document* result = nullptr;
    if (t->direct_mode && t->direct_buffer->out_of_memory) {
        quorvel_set_last_error_memory("out of memory writing the transform's output");
        xslt_exec_free(t);
        return nullptr;
    }
    if (t->direct_mode && t->direct_buffer->length) {
        result = quorvel_document_create();
        // The parsed nodes are placed by the output layer, working on the
        // new document for a moment; the run's own empty one is freed with it.
        quorvel_document* own = t->out.result_doc;
        int status = 0;
        quorvel_element* fragment =
            result ? quorvel_parse_fragment(t->direct_buffer->data, t->direct_buffer->length, result, &status) : nullptr;
        quorvel_node* n = fragment ? quorvel_elem_first_child_raw(fragment) : nullptr;
        bool ok = fragment != nullptr;
        while (ok && n) {
            quorvel_node* next = quorvel_node_next_raw(n);
            ok = tree_detach(n, false) == QUORVEL_OK;
            if (ok) {
                if (t->out.result_doc != result) {
                    t->out = xslt_output_context{};
                    t->out.result_doc = result;
                }
                if (n->kind == QUORVEL_NODE_ELEMENT) out_place_elem(t, reinterpret_cast<quorvel_element*>(n));
                else xslt_append_fragment_node(t, n);
            }
            n = next;
        }
        t->out = xslt_output_context{};
        t->out.result_doc = own;
        if (!ok || t->failed) {
            if (result) quorvel_document_free(result);
            result = nullptr;
            if (t->failed) xslt_report_failure(t);
            else quorvel_set_last_error_memory("out of memory reading the transform's output");
        }
    } else {
        result = t->out.result_doc;
        t->out.result_doc = nullptr;
        if (t->made_no_inherit) xslt_namespaces_as_written(result);
    }
    xslt_exec_free(t);
    return result;
}
}  // namespace

// A refused allocation anywhere in the run, even one a step got around,
// fails the run: its result could lack what the step would have made.
quorvel_document* xslt_apply_run(quorvel_xslt* handle, quorvel_document* source, const quorvel_xslt_param* params,
                                 size_t count) {
    const size_t failures = quorvel_hooked_alloc_failures();
    quorvel_document* result = apply_run_once(handle, source, params, count);
    if (quorvel_hooked_alloc_failures() != failures) {
        quorvel_document_free(result);
        xslt_report_lost_memory("during the transform");
        return nullptr;
    }
    return result;
}

void xslt_report_lost_memory(const char* what) {
    // A step that ran out of memory may have said where already.
    if (quorvel_last_error_is_memory()) return;
    char text[128];
    std::snprintf(text, sizeof text, "out of memory %s", what);
    quorvel_set_last_error_memory(text);
}
