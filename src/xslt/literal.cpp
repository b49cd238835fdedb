// The plain forms of the three instructions most templates are made of:
// literal text (xsl:text), xsl:value-of and literal result elements (tree
// mode, literal attributes as value templates, the namespace declarations
// the compiler chose). Attribute sets, namespace aliases and the direct
// text form of a literal element are not handled here: a direct run that
// meets a literal element gives direct output up and is run again as a tree.
#include <cstdlib>
#include <cstring>

#include "dom/dom.h"
#include "output/output.h"
#include "xpath/xpath.h"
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
    if (t->out.output_parent) out_append_child(t, t->out.output_parent, &node->head);
    else xslt_append_fragment_node(t, &node->head);
}

void write(quorvel_xslt_transform* t, const char* text, int32_t raw) {
    if (raw) write_raw(t, text);
    else out_append_text(t, t->out.output_parent, text);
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
        text = value_of_string(t, r);
        quorvel_xpath_result_free(r);
    } else {
        return 0;
    }
    if (!text) return -1;
    write(t, text, instr->disable_output_escaping);
    std::free(text);
    return 0;
}

int32_t op_result_elem(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    if (t->direct_mode && !t->out.capturing) return xslt_abandon_direct(t);
    if (!instr->name) return 0;
    quorvel_element* parent = t->out.output_parent;
    quorvel_element* e = out_append_elem(t, parent, instr->name, instr->ns);
    if (!e) return -1;
    for (size_t i = 0; i < instr->copy_ns_count; i++)
        if (!result_ns_in_scope(e, instr->copy_ns_prefixes[i], instr->copy_ns_uris[i]))
            (void)quorvel_element_add_namespace_definition(e, instr->copy_ns_prefixes[i], instr->copy_ns_uris[i]);
    const char* default_ns = instr->copy_default_ns;
    if (!default_ns && !std::strchr(instr->name, ':') && (!instr->ns || !instr->ns[0]) && parent) {
        // An unprefixed element in no namespace under a default namespace
        // undeclares it.
        const char* outer = quorvel_element_lookup_namespace(parent, nullptr);
        if (outer && outer[0]) default_ns = "";
    }
    if (default_ns && !result_ns_in_scope(e, nullptr, default_ns))
        (void)quorvel_element_add_namespace_definition(e, nullptr, default_ns);
    for (const quorvel_xslt_attr_item* a = instr->attrs; a; a = a->next) {
        if (!a->name) continue;
        char* value = eval_avt(t, a->value, node);
        if (!value) return -1;
        quorvel_status st = quorvel_element_set_attribute(e, a->name, value);
        std::free(value);
        if (st != QUORVEL_OK) return -1;
    }
    if (!instr->children) return 0;
    t->out.output_parent = e;
    int32_t r = xslt_exec_instrs(t, instr->children, node);
    t->out.output_parent = parent;
    return r;
}
