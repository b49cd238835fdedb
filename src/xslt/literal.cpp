// The three instructions most templates are made of: literal text
// (xsl:text), xsl:value-of and literal result elements (tree mode, literal
// attributes as value templates, the namespace declarations the compiler
// chose, namespace aliases, attribute sets and xsl:on-empty). The direct
// text form of a literal element is not made here: a direct run that meets
// a literal element gives direct output up and is run again as a tree.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dom/dom.h"
#include "output/output.h"
#include "xpath/xpath.h"
#include "xpath_functions/functions.h"
#include "xslt/xslt.h"

namespace {

// Text written as it is: disable-output-escaping.
void write_raw(quorvel_xslt_transform* t, const char* text) {
    if (!text || !text[0]) return;
    if (t->direct_mode && !t->out.capturing) {
        buffer_append(t->direct_buffer, text);
        return;
    }
    quorvel_document* doc = t->out.result_doc;
    quorvel_text* node = quorvel_text_create(text, std::strlen(text), doc->pool, doc);
    if (!node) return;
    node->head.flags |= kTextNoEscape;
    t->made_no_escape = 1;
    if (t->out.output_parent) out_append_child(t, t->out.output_parent, &node->head);
    else xslt_append_fragment_node(t, &node->head);
}

void write(quorvel_xslt_transform* t, const char* text, int32_t raw) {
    if (raw) write_raw(t, text);
    else out_append_text(t, t->out.output_parent, text);
}

// Every item's string value, sep between them.
char* join_with(const quorvel_xpath_result* r, const char* sep) {
    const quorvel_xpath_node_set* set = r->kind == XPATH_NODESET ? r->value.nodeset : nullptr;
    fn_text out;
    out.append("", 0);
    if (!set) {
        char* s = quorvel_xpath_result_string(r);
        if (!s) return nullptr;
        out.append(s, std::strlen(s));
        quorvel_free_string(s);
        return out.take();
    }
    bool first = true;
    for (size_t i = 0; i < set->count && !out.failed; i++) {
        if (reinterpret_cast<uintptr_t>(set->items[i]) <= kXpathLowestItem) continue;
        char* s = get_node_text(set->items[i]);
        if (!s) return nullptr;
        if (!first) out.append(sep, std::strlen(sep));
        out.append(s, std::strlen(s));
        std::free(s);
        first = false;
    }
    return out.take();
}

}  // namespace

int32_t op_text(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    if (!instr->expand_text) {
        write(t, instr->text, instr->disable_output_escaping);
        return 0;
    }
    char* text = eval_avt(t, instr->text, node);
    if (!text) return -1;
    write(t, text, instr->disable_output_escaping);
    std::free(text);
    return 0;
}

int32_t op_value_of(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    char* text = nullptr;
    if (instr->select_is_dot && node && node->kind != QUORVEL_NODE_DOCUMENT) {
        text = get_node_text(node);
    } else if (instr->select_attr_name && node && node->kind == QUORVEL_NODE_ELEMENT) {
        auto* e = reinterpret_cast<quorvel_element*>(node);
        quorvel_attribute* a = quorvel_dom_attr_find(e, instr->select_attr_name, std::strlen(instr->select_attr_name));
        text = strdup(a ? quorvel_attribute_decode_in(quorvel_element_get_document(e), a, nullptr) : "");
    } else if (instr->select) {
        quorvel_xpath_result* r = xslt_eval(t, instr->select, node);
        if (!r) return 0;
        if (instr->separator) {
            // An explicit separator joins every item, whatever the version.
            char* sep = eval_avt(t, instr->separator, node);
            if (sep) text = join_with(r, sep);
            std::free(sep);
        } else if (instr->number_v1 && t->stylesheet && t->stylesheet->version >= 2 && r->kind == XPATH_NODESET &&
                   r->value.nodeset && !r->value.nodeset->is_sequence) {
            // Backwards-compatible mode: the first node alone.
            char* s = quorvel_xpath_result_string(r);
            text = s ? strdup(s) : nullptr;
            quorvel_free_string(s);
            if (!text) {
                quorvel_xpath_result_free(r);
                return -1;
            }
        } else if (instr->number_v1 && t->stylesheet && t->stylesheet->version >= 2 && r->kind == XPATH_NODESET &&
                   r->value.nodeset) {
            // Backwards-compatible mode: the first item alone.
            text = nullptr;
            const quorvel_xpath_node_set* set = r->value.nodeset;
            for (size_t i = 0; i < set->count && !text; i++)
                if (reinterpret_cast<uintptr_t>(set->items[i]) > kXpathLowestItem) {
                    text = get_node_text(set->items[i]);
                    if (!text) {
                        quorvel_xpath_result_free(r);
                        return -1;
                    }
                }
            if (!text) text = strdup("");
        } else {
            text = value_of_string(t, r);
        }
        quorvel_xpath_result_free(r);
    } else if (instr->children && instr->separator) {
        char* sep = eval_avt(t, instr->separator, node);
        if (sep) text = xslt_capture_text_joined(t, instr->children, node, sep);
        std::free(sep);
    } else if (instr->children) {
        text = xslt_capture_text(t, instr->children, node);
    } else {
        return 0;
    }
    if (!text) return -1;
    write(t, text, instr->disable_output_escaping);
    std::free(text);
    return 0;
}

namespace {

// The alias whose stylesheet namespace is uri ("" for none), or NULL.
const quorvel_xslt_namespace_alias* alias_for(const quorvel_xslt_stylesheet* s, const char* uri) {
    if (!s) return nullptr;
    for (const quorvel_xslt_namespace_alias* a = s->namespace_aliases; a; a = a->next)
        if (a->stylesheet_uri && !std::strcmp(a->stylesheet_uri, uri ? uri : "")) return a;
    return nullptr;
}

// prefix:local, or local alone without a prefix, into out.
void qualified(fn_text* out, const char* prefix, const char* local) {
    if (prefix) {
        out->append(prefix, std::strlen(prefix));
        out->append(":", 1);
    }
    out->append(local, std::strlen(local));
    out->append("", 0);
}

// The URI the stylesheet binds a prefix to where the instruction stands.
const char* stylesheet_uri(const quorvel_xslt_instr* instr, const char* prefix, size_t length) {
    const quorvel_xpath_ns_set* set = instr->ns_set;
    for (size_t i = 0; set && i < set->count; i++)
        if (std::strlen(set->prefixes[i]) == length && !std::strncmp(set->prefixes[i], prefix, length))
            return set->uris[i];
    return nullptr;
}

// Adds one namespace declaration the stylesheet gives a literal element,
// unless the element already receives that binding from its ancestors in
// the result or it is the element's own prefix (which the element's
// namespace decides). Below a parent made with inherit-namespaces="no" the
// element receives none, so it holds its own; the written result drops
// those again (xslt_namespaces_as_written). An undeclaration of the
// default namespace is wanted only where the written result has one.
void copy_declaration(quorvel_xslt_transform* t, quorvel_element* e, const char* own_prefix, const char* prefix,
                      const char* uri) {
    if (!uri) return;
    const char* p = prefix ? prefix : "";
    if (!std::strcmp(p, own_prefix)) return;
    // A namespace that is aliased away does not reach the result.
    if (uri[0] && alias_for(t->stylesheet, uri)) return;
    const char* bound =
        uri[0] ? result_namespace_in_scope(e, p) : quorvel_element_lookup_namespace(e, p[0] ? p : nullptr);
    if (bound ? !std::strcmp(bound, uri) : !uri[0]) return;
    (void)quorvel_element_add_namespace_definition(e, p[0] ? p : nullptr, uri);
}

}  // namespace

int32_t op_result_elem(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    if (t->direct_mode && !t->out.capturing) return xslt_abandon_direct(t);
    if (!instr->name) return 0;
    quorvel_element* parent = t->out.output_parent;
    const char* name = instr->name;
    const char* uri = instr->ns && instr->ns[0] ? instr->ns : nullptr;
    fn_text aliased;
    if (const quorvel_xslt_namespace_alias* a = alias_for(t->stylesheet, uri)) {
        // The element comes out in the result namespace, under its prefix.
        const char* colon = std::strchr(name, ':');
        const char* local = colon ? colon + 1 : name;
        qualified(&aliased, a->result_prefix, local);
        if (aliased.failed) return -1;
        name = aliased.data;
        uri = a->result_uri && a->result_uri[0] ? a->result_uri : nullptr;
    }
    quorvel_element* e = out_append_elem(t, parent, name, uri);
    if (!e) return -1;
    if (instr->no_inherit_namespaces) {
        e->eflags |= kElemNoNamespaceInherit;
        t->made_no_inherit = 1;
    }
    const char* own_prefix = quorvel_element_prefix(e);
    if (!own_prefix) own_prefix = "";
    // The stylesheet's declarations, the default one at its place among them.
    size_t default_at = instr->copy_default_index >= 0 && static_cast<size_t>(instr->copy_default_index) < instr->copy_ns_count
                            ? static_cast<size_t>(instr->copy_default_index) : instr->copy_ns_count;
    for (size_t i = 0; i <= instr->copy_ns_count; i++) {
        if (i == default_at && instr->copy_default_ns) copy_declaration(t, e, own_prefix, "", instr->copy_default_ns);
        if (i < instr->copy_ns_count)
            copy_declaration(t, e, own_prefix, instr->copy_ns_prefixes[i], instr->copy_ns_uris[i]);
    }
    xslt_fix_own_namespace(e, own_prefix, uri);
    for (const quorvel_xslt_attr_item* a = instr->attrs; a; a = a->next) {
        if (!a->name) continue;
        char* value = eval_avt(t, a->value, node);
        if (!value) return -1;
        const char* colon = std::strchr(a->name, ':');
        const char* attr_uri = colon && std::strncmp(a->name, "xml:", 4) != 0
                                   ? stylesheet_uri(instr, a->name, static_cast<size_t>(colon - a->name)) : nullptr;
        if (attr_uri) {
            // A prefixed attribute carries its namespace (aliased like
            // element names) and the declaration of its prefix.
            fn_text renamed;
            const char* qname = a->name;
            if (const quorvel_xslt_namespace_alias* al = alias_for(t->stylesheet, attr_uri)) {
                qualified(&renamed, al->result_prefix, colon + 1);
                if (renamed.failed) {
                    std::free(value);
                    return -1;
                }
                qname = renamed.data;
                attr_uri = al->result_uri;
            }
            bool set = xslt_set_attribute_ns(e, qname, attr_uri, value);
            std::free(value);
            if (!set) return -1;
            continue;
        }
        quorvel_status st = quorvel_element_set_attribute(e, a->name, value);
        std::free(value);
        if (st != QUORVEL_OK) return -1;
    }
    if (t->stylesheet && instr->attr_set_count) xslt_apply_attr_sets(t, instr, e, node);
    if (!instr->children) return 0;
    return xslt_run_element_content(t, instr, e, node);
}
