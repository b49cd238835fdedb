// Instructions that make single result nodes (xsl:element, xsl:attribute,
// xsl:comment, xsl:processing-instruction, xsl:namespace), the copying
// instructions (xsl:copy, xsl:copy-of) with the deep copy they share with
// the built-in rules, and the expansion of use-attribute-sets.
//
// Content that becomes a string (attribute values, comment text, ...) is run
// into a scratch document of its own: whatever else it makes, elements
// included, never reaches the result. Deep copies walk the source by links,
// so a tree of any depth costs no stack.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dom/dom.h"
#include "dom/parentless_holder.h"
#include "output/output.h"
#include "xpath/text_runs.h"
#include "xpath/xpath.h"
#include "xpath_functions/functions.h"
#include "xslt/xslt.h"

namespace {

constexpr const char* kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

char* copy_text(const char* s, size_t n) {
    char* c = static_cast<char*>(std::malloc(n + 1));
    if (!c) return nullptr;
    if (n) std::memcpy(c, s, n);
    c[n] = '\0';
    return c;
}
char* copy_text(const char* s) { return copy_text(s ? s : "", s ? std::strlen(s) : 0); }

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Drops leading and trailing blanks in place.
void trim(char* s) {
    size_t n = std::strlen(s);
    while (n && is_space(s[n - 1])) s[--n] = '\0';
    size_t lead = 0;
    while (lead < n && is_space(s[lead])) lead++;
    if (lead) std::memmove(s, s + lead, n - lead + 1);
}

// A lexical QName: non-empty, no blanks or markup bytes, at most one colon
// and not at either end. Names failing this would make output no parser
// reads back.
bool plausible_qname(const char* s) {
    if (!s || !s[0] || s[0] == ':' || (s[0] >= '0' && s[0] <= '9') || s[0] == '-' || s[0] == '.') return false;
    int colons = 0;
    size_t n = 0;
    for (const char* p = s; *p; p++, n++) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c <= ' ' || std::strchr("<>&\"'=/{}()[],;!?#$%*+@\\^`|~", c)) return false;
        if (c == ':') colons++;
    }
    return colons <= 1 && s[n - 1] != ':';
}

// Where an instruction stands, for messages.
void fail_at(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, const char* what, const char* detail) {
    const char* name = kXsltOpNames[instr->kind];
    xslt_fail(t, "%s: %s \"%s\"", name, what, detail ? detail : "");
}

// An attribute or namespace node written straight into the content of a
// document node has no element to go on. XSLT 1.0 let the processor drop
// it; later versions make it an error, which fails the run (true).
bool no_element_made(quorvel_xslt_transform* t, quorvel_element* parent, const char* what) {
    // A sequence being captured takes attributes and namespaces as items.
    if (!t->in_document_content || parent != t->document_content_parent || (!parent && t->out.seq_items) ||
        !t->stylesheet || t->stylesheet->version < 2)
        return false;
    xslt_fail(t, "XTDE0420: %s is written into a document node, where no element is being made", what);
    return true;
}

// Whether a node made here is an item of simple content being captured
// (the value of an attribute, the text of a comment, ...): from version 2
// on an attribute or namespace node there counts by its string value, as
// an item of its own.
bool in_simple_content(const quorvel_xslt_transform* t, const quorvel_element* parent) {
    return !parent && t->out.capturing && t->out.atomic_marks && !t->out.seq_items && t->stylesheet &&
           t->stylesheet->version >= 2;
}

// An attribute comes before the children of its element: a late one is
// never added (true). XSLT 1.0 lets the processor ignore it, which a 1.0
// stylesheet does; later versions make it an error, which fails the run.
bool attribute_too_late(quorvel_xslt_transform* t, quorvel_element* parent) {
    if (no_element_made(t, parent, "an attribute")) return true;
    if (!parent || !quorvel_node_first_child(reinterpret_cast<quorvel_node*>(parent))) return false;
    if (!t->stylesheet || t->stylesheet->version < 2) return true;
    xslt_fail(t, "XTDE0410: an attribute is added to the element %s after its children",
              quorvel_element_name(parent));
    return true;
}

// The URI the stylesheet binds prefix (prefix_length bytes) to where the
// instruction stands; "xml" is always bound. NULL when unbound.
const char* stylesheet_prefix_uri(const quorvel_xslt_instr* instr, const char* prefix, size_t prefix_length) {
    if (prefix_length == 3 && !std::strncmp(prefix, "xml", 3)) return kXmlNamespaceUri;
    const quorvel_xpath_ns_set* set = instr->ns_set;
    for (size_t i = 0; set && i < set->count; i++)
        if (std::strlen(set->prefixes[i]) == prefix_length && !std::strncmp(set->prefixes[i], prefix, prefix_length))
            return set->uris[i];
    return nullptr;
}

}  // namespace

// Binds prefix ("" the default namespace) to uri on e, keeping one
// declaration per prefix on e: a later binding replaces an earlier one.
void xslt_declare_prefix(quorvel_element* e, const char* prefix, const char* uri) {
    const char* p = prefix && prefix[0] ? prefix : nullptr;
    const char* dp = nullptr;
    const char* du = nullptr;
    for (size_t i = 0; element_namespace_decl_at(e, i, &dp, &du); i++) {
        bool same = dp && dp[0] ? p && !std::strcmp(dp, p) : !p;
        if (!same) continue;
        if (du && !std::strcmp(du, uri)) return;
        (void)quorvel_element_remove_namespace_definition(e, p);
        break;
    }
    // A binding is declared unless e receives it from its ancestors in the
    // result; an undeclaration only where the written result has a default
    // namespace to undo.
    const char* bound = uri[0] ? result_namespace_in_scope(e, p) : quorvel_element_lookup_namespace(e, p);
    if (bound && !std::strcmp(bound, uri)) return;
    if ((!bound || !bound[0]) && !uri[0]) return;
    (void)quorvel_element_add_namespace_definition(e, p, uri);
}

// Makes the namespace of e as the serializer will see it right: its prefix
// (or the default namespace) bound to uri, or the default namespace
// undeclared for an unprefixed element in no namespace.
void xslt_fix_own_namespace(quorvel_element* e, const char* prefix, const char* uri) {
    if (prefix && prefix[0]) {
        if (!uri || !uri[0] || !std::strcmp(prefix, "xml")) return;
        const char* bound = quorvel_element_lookup_namespace(e, prefix);
        if (!bound || std::strcmp(bound, uri) != 0) xslt_declare_prefix(e, prefix, uri);
        return;
    }
    const char* bound = quorvel_element_lookup_namespace(e, nullptr);
    if (uri && uri[0]) {
        if (!bound || std::strcmp(bound, uri) != 0) xslt_declare_prefix(e, "", uri);
    } else if (bound && bound[0]) {
        xslt_declare_prefix(e, "", "");
    }
}

namespace {

// ns_N not yet bound on e (or bound to uri already).
void invent_prefix(quorvel_element* e, const char* uri, char* out, size_t size) {
    for (int i = 1; i < 1000000; i++) {
        std::snprintf(out, size, "ns_%d", i);
        const char* bound = quorvel_element_lookup_namespace(e, out);
        if (!bound || !std::strcmp(bound, uri)) return;
    }
}

}  // namespace

// Sets attribute qname (in uri, NULL or "" for none) on e, declaring its
// prefix. A prefix that e has in scope for another namespace is replaced
// by an invented one.
bool xslt_set_attribute_ns(quorvel_element* e, const char* qname, const char* uri, const char* value) {
    const char* colon = std::strchr(qname, ':');
    if (!uri || !uri[0]) {
        return quorvel_element_set_attribute(e, colon ? colon + 1 : qname, value) == QUORVEL_OK;
    }
    if (!std::strcmp(uri, kXmlNamespaceUri)) {
        fn_text name;
        name.append("xml:", 4);
        const char* local = colon ? colon + 1 : qname;
        name.append(local, std::strlen(local));
        char* full = name.take();
        bool set = full && quorvel_element_set_attribute(e, full, value) == QUORVEL_OK;
        std::free(full);
        return set;
    }
    char prefix[128];
    const char* local = qname;
    if (colon && static_cast<size_t>(colon - qname) < sizeof prefix) {
        std::memcpy(prefix, qname, static_cast<size_t>(colon - qname));
        prefix[colon - qname] = '\0';
        local = colon + 1;
        // A prefix in scope for another namespace is one of e's namespace
        // nodes even when no name uses it (a QName in content may): it
        // keeps its binding and the attribute takes another prefix.
        const char* bound = quorvel_element_lookup_namespace(e, prefix);
        if (bound && std::strcmp(bound, uri) != 0) invent_prefix(e, uri, prefix, sizeof prefix);
    } else {
        if (colon) local = colon + 1;
        invent_prefix(e, uri, prefix, sizeof prefix);
    }
    xslt_declare_prefix(e, prefix, uri);
    fn_text name;
    name.append(prefix, std::strlen(prefix));
    name.append(":", 1);
    name.append(local, std::strlen(local));
    char* full = name.take();
    bool set = full && quorvel_element_set_attribute(e, full, value) == QUORVEL_OK;
    std::free(full);
    return set;
}

namespace {

// Items of an XPath result joined by sep: each item's string value.
char* join_items(quorvel_xslt_transform* t, const quorvel_xpath_result* r, const char* sep) {
    const quorvel_xpath_node_set* set = r->kind == XPATH_NODESET ? r->value.nodeset : nullptr;
    if (!set) {
        char* s = quorvel_xpath_result_string(r);
        char* c = s ? copy_text(s) : nullptr;
        quorvel_free_string(s);
        return c;
    }
    (void)t;
    fn_text out;
    bool first = true;
    size_t sep_length = std::strlen(sep);
    for (size_t i = 0; i < set->count && !out.failed; i++) {
        if (reinterpret_cast<uintptr_t>(set->items[i]) <= kXpathLowestItem) continue;
        char* s = get_node_text(set->items[i]);
        if (!s) return nullptr;
        if (!first) out.append(sep, sep_length);
        out.append(s, std::strlen(s));
        std::free(s);
        first = false;
    }
    if (first) return copy_text("");
    return out.take();
}

char* instruction_text_made(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);

// The string an instruction with select or content stands for: the select's
// items joined by the separator (a space unless given; a version 1
// stylesheet without separator takes the first node), else the content's
// text. NULL on failure (the run has failed then, or memory ran out). In
// the run's own memory (free with xslt_free): the content of a comment, a
// processing instruction, an attribute or a message is then lost only
// with an allocation the hooks refused, which fails the run.
char* instruction_text(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    return xslt_own_text(instruction_text_made(t, instr, node));
}

char* instruction_text_made(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    if (instr->select) {
        quorvel_xpath_result* r = xslt_eval(t, instr->select, node);
        if (!r) return nullptr;
        char* s;
        if (instr->separator) {
            char* sep = eval_avt(t, instr->separator, node);
            s = sep ? join_items(t, r, sep) : nullptr;
            std::free(sep);
        } else if (t->stylesheet && t->stylesheet->version >= 2) {
            s = join_items(t, r, " ");
        } else {
            s = value_of_string(t, r);
        }
        quorvel_xpath_result_free(r);
        return s;
    }
    // Content's items are joined without a separator unless one is given;
    // a comment, processing instruction or namespace node of version 2 on
    // always joins them by a space (runs of text stay one item).
    if (!instr->separator) {
        const bool spaced = (instr->kind == XSLT_OP_COMMENT || instr->kind == XSLT_OP_PI ||
                             instr->kind == XSLT_OP_NAMESPACE) &&
                            t->stylesheet && t->stylesheet->version >= 2;
        return spaced ? xslt_capture_text_joined(t, instr->children, node, " ")
                      : xslt_capture_text(t, instr->children, node);
    }
    char* sep = eval_avt(t, instr->separator, node);
    char* s = sep ? xslt_capture_text_joined(t, instr->children, node, sep) : nullptr;
    std::free(sep);
    return s;
}

// The element a result item refers to when it is a node of any kind
// (a node-reference carrier gives its element); NULL for atomic values.
quorvel_node* item_node(quorvel_node* item) {
    if (item->kind == kXpathCarrierNode) return xpath_carrier_referenced_node(item);
    return item;
}


// ---- Copying --------------------------------------------------------------------------------

// Places a leaf node made in the result document under parent or at the top.
void place_leaf(quorvel_xslt_transform* t, quorvel_element* parent, quorvel_node* n) {
    if (!n) {
        xslt_fail_memory(t, "out of memory building the result");
        return;
    }
    if (parent) out_append_child(t, parent, n);
    else xslt_append_fragment_node(t, n);
}

// A copy of a text, comment, CDATA or processing-instruction node.
void copy_leaf(quorvel_xslt_transform* t, quorvel_element* parent, const quorvel_node* src) {
    quorvel_document* doc = t->out.result_doc;
    switch (src->kind) {
        case QUORVEL_NODE_TEXT: {
            const char* text = quorvel_text_node_get_content(src);
            if (!text || !text[0]) return;
            if (!(src->flags & kTextNoEscape) || (t->direct_mode && !t->out.capturing)) {
                out_append_text(t, parent, text);
                return;
            }
            quorvel_text* n = quorvel_text_create(text, std::strlen(text), doc->pool, doc);
            if (!n) {
                xslt_fail_memory(t, "out of memory building the result");
                return;
            }
            n->head.flags |= kTextNoEscape;
            t->made_no_escape = 1;
            place_leaf(t, parent, &n->head);
            return;
        }
        case QUORVEL_NODE_COMMENT: {
            const char* text = quorvel_comment_node_get_content(src);
            if (!text) text = "";
            place_leaf(t, parent, reinterpret_cast<quorvel_node*>(quorvel_comment_create(text, std::strlen(text), doc->pool)));
            return;
        }
        case QUORVEL_NODE_CDATA: {
            const char* text = quorvel_cdata_node_get_content(src);
            if (!text) text = "";
            place_leaf(t, parent, reinterpret_cast<quorvel_node*>(quorvel_cdata_create(text, std::strlen(text), doc->pool)));
            return;
        }
        case QUORVEL_NODE_PI: {
            const char* target = quorvel_pi_node_get_target(src);
            const char* data = quorvel_pi_node_get_data(src);
            if (!target || !target[0]) return;
            place_leaf(t, parent,
                       reinterpret_cast<quorvel_node*>(quorvel_pi_create(target, std::strlen(target), data,
                                                                         data ? std::strlen(data) : 0, doc->pool)));
            return;
        }
        default:
            return;
    }
}

// The declaration (p, u) found on an ancestor-or-self of src is the one in
// scope at src when the nearest binding of p is u.
bool in_scope_at(const quorvel_element* src, const char* p, const char* u) {
    const char* bound = quorvel_element_lookup_namespace(src, p && p[0] ? p : nullptr);
    return bound && !std::strcmp(bound, u);
}

// Gives copy every namespace declaration in scope at src that the result
// does not already bind the same way. Nothing is remembered between
// levels: each declaration met is checked against src's nearest binding.
void copy_namespaces(quorvel_element* src, quorvel_element* copy) {
    for (quorvel_node* n = &src->head; n && n->kind == QUORVEL_NODE_ELEMENT; n = quorvel_node_parent_raw(n)) {
        auto* a = reinterpret_cast<quorvel_element*>(n);
        // A parent made with inherit-namespaces="no" passes none of its
        // namespaces down (nor do the elements above it).
        if (a != src && (a->eflags & kElemNoNamespaceInherit)) break;
        const char* p = nullptr;
        const char* u = nullptr;
        for (size_t i = 0; element_namespace_decl_at(a, i, &p, &u); i++) {
            if (!u || !u[0]) continue;
            if (p && !std::strcmp(p, "xml")) continue;
            if (!in_scope_at(src, p, u)) continue;
            const char* have = result_namespace_in_scope(copy, p);
            if (have && !std::strcmp(have, u)) continue;
            (void)quorvel_element_add_namespace_definition(copy, p && p[0] ? p : nullptr, u);
        }
    }
}

// Whether the written result gives e a default namespace (other than none).
bool written_default_namespace(const quorvel_element* e) {
    const char* outer = quorvel_element_lookup_namespace(e, nullptr);
    return outer && outer[0];
}

bool is_namespace_attribute(const char* name) {
    return !std::strcmp(name, "xmlns") || !std::strncmp(name, "xmlns:", 6);
}

// A shallow copy of src under parent: name, namespaces in scope, and with
// attributes the attributes too. NULL when it cannot be made.
// Inside a deep copy (`nested`) the copy's ancestors mirror the source's,
// so only src's own declarations are wanted, and its own namespace needs a
// look only where it differs from its parent's: no climb per element.
// src_doc, when given, is src's document (see out_copy_elem).
// The attributes of src set on its copy; NULL (the run failed) when memory
// runs out.
quorvel_element* copy_attributes(quorvel_xslt_transform* t, quorvel_element* src, quorvel_element* copy) {
    size_t count = quorvel_element_attribute_count(src);
    for (size_t i = 0; i < count; i++) {
        const char* name = quorvel_element_attribute_name_at(src, i);
        const char* value = quorvel_element_attribute_value_at(src, i);
        if (!name || !value || is_namespace_attribute(name)) continue;
        if (quorvel_element_set_attribute(copy, name, value) != QUORVEL_OK) {
            xslt_fail_memory(t, "out of memory copying attributes");
            return nullptr;
        }
    }
    return copy;
}

// Declares on copy the prefixes of src's attributes that the result does
// not have in scope there.
void declare_attribute_prefixes(quorvel_element* src, quorvel_element* copy) {
    size_t count = quorvel_element_attribute_count(src);
    for (size_t i = 0; i < count; i++) {
        const char* name = quorvel_element_attribute_name_at(src, i);
        const char* colon = name ? std::strchr(name, ':') : nullptr;
        if (!colon || is_namespace_attribute(name)) continue;
        char attribute_prefix[128];
        size_t k = static_cast<size_t>(colon - name);
        if (k >= sizeof attribute_prefix) continue;
        std::memcpy(attribute_prefix, name, k);
        attribute_prefix[k] = '\0';
        if (!std::strcmp(attribute_prefix, "xml")) continue;
        const char* bound = quorvel_element_namespace_for_prefix(src, attribute_prefix);
        if (bound && bound[0] && !result_ns_in_scope(copy, attribute_prefix, bound))
            xslt_declare_prefix(copy, attribute_prefix, bound);
    }
}

quorvel_element* copy_shell(quorvel_xslt_transform* t, quorvel_element* parent, quorvel_element* src,
                            bool attributes, bool nested = false, const quorvel_document* src_doc = nullptr) {
    quorvel_element* copy = out_copy_elem(t, parent, src, src_doc);
    if (!copy) return nullptr;
    const bool no_namespaces = src_doc && !src_doc->namespaces_in_use;
    const char* prefix = quorvel_element_prefix(src);
    const char* uri = no_namespaces ? nullptr : quorvel_element_get_namespace_uri(src);
    if (t->no_copy_namespaces) {
        // copy-namespaces="no": the namespaces the name and the attributes
        // use, nothing else in scope at the source.
        if (!nested || !result_ns_in_scope(copy, prefix ? prefix : "", uri ? uri : ""))
            xslt_fix_own_namespace(copy, prefix, uri);
        if (!attributes) return copy;
        if (!no_namespaces) declare_attribute_prefixes(src, copy);
        return copy_attributes(t, src, copy);
    }
    if (src->eflags & kElemNoNamespaceInherit) {
        copy->eflags |= kElemNoNamespaceInherit;
        t->made_no_inherit = 1;
    }
    if (!nested) {
        copy_namespaces(src, copy);
        xslt_fix_own_namespace(copy, prefix, uri);
        // Those of a parent made with inherit-namespaces="no" are not in
        // scope at src, but its attributes still name them.
        if (attributes && !no_namespaces) declare_attribute_prefixes(src, copy);
    } else {
        const char* p = nullptr;
        const char* u = nullptr;
        for (size_t i = 0; element_namespace_decl_at(src, i, &p, &u); i++) {
            if (!u || (p && !std::strcmp(p, "xml")) || (p && p[0] && !u[0])) continue;
            // One the copy's new ancestors already give it is not repeated:
            // a tree made apart (a temporary tree) and copied in declares
            // again only what the place it lands in does not bind so; an
            // undeclaration of the default namespace stays only where the
            // written result has one to undo.
            if (u[0] ? result_ns_in_scope(copy, p, u) : !written_default_namespace(copy)) continue;
            (void)quorvel_element_add_namespace_definition(copy, p && p[0] ? p : nullptr, u);
        }
        quorvel_node* up = quorvel_node_parent_raw(&src->head);
        auto* source_parent = up && up->kind == QUORVEL_NODE_ELEMENT ? reinterpret_cast<quorvel_element*>(up) : nullptr;
        const char* parent_prefix = source_parent ? quorvel_element_prefix(source_parent) : nullptr;
        const char* parent_uri =
            source_parent && !no_namespaces ? quorvel_element_get_namespace_uri(source_parent) : nullptr;
        bool same_prefix = !std::strcmp(prefix ? prefix : "", parent_prefix ? parent_prefix : "");
        bool same_uri = !std::strcmp(uri ? uri : "", parent_uri ? parent_uri : "");
        if (!same_prefix || !same_uri) xslt_fix_own_namespace(copy, prefix, uri);
    }
    if (!attributes) return copy;
    return copy_attributes(t, src, copy);
}

// A namespace node copied onto an element whose own name uses the prefix
// for another namespace: the element moves to an invented prefix, so that
// it stays in its namespace and the copied binding can be declared. False
// when the run failed.
bool give_up_own_prefix(quorvel_xslt_transform* t, quorvel_element* e, const char* prefix) {
    const char* own = quorvel_element_prefix(e);
    if (!own || std::strcmp(own, prefix) != 0) return true;
    const char* uri = quorvel_element_get_namespace_uri(e);
    if (!uri || !uri[0]) return true;
    char fresh[128];
    invent_prefix(e, uri, fresh, sizeof fresh);
    fn_text name;
    name.append(fresh, std::strlen(fresh));
    name.append(":", 1);
    const char* local = quorvel_element_name(e);
    name.append(local, std::strlen(local));
    char* full = name.take();
    // The declaration may move the text uri points into: a copy is declared.
    char* keep = strdup(uri);
    bool ok = full && keep;
    if (ok) xslt_declare_prefix(e, fresh, keep);
    ok = ok && quorvel_element_set_name(e, full) == QUORVEL_OK;
    std::free(keep);
    std::free(full);
    if (!ok) xslt_fail_memory(t, "out of memory renaming an element");
    return ok;
}

// A document node copied into a sequence being captured (no element being
// made) stays one item: a copy of its own, kept for the run.
void copy_document_as_item(quorvel_xslt_transform* t, quorvel_node* source) {
    quorvel_xpath_result* tree = xslt_capture_tree(
        t,
        [](quorvel_xslt_transform* t, quorvel_document*, const void* arg) {
            xslt_copy_node(t, static_cast<quorvel_node*>(const_cast<void*>(arg)), nullptr);
        },
        source);
    if (!tree) {
        xslt_fail_memory(t, "out of memory copying a document node");
        return;
    }
    xslt_sequence_add(t, tree->value.nodeset->items[0], tree);
}

// One item of a sequence being copied (adjacent atomic values are parted
// by a space).
void add_parentless_attribute(quorvel_xslt_transform* t, const char* name, const char* uri, char* value);
void add_parentless_namespace(quorvel_xslt_transform* t, const char* prefix, const char* uri);

void copy_item(quorvel_xslt_transform* t, quorvel_element* parent, quorvel_node* item) {
    if (item->kind == kXpathCarrierNode && !xpath_carrier_referenced_node(item)) {
        if (!xpath_item_is_function(item)) {
            char* s = get_node_text(item);
            if (s) {
                out_append_atomic(t, parent, s);
                std::free(s);
            }
            return;
        }
        if (quorvel_xpath_map_value* map = xpath_map_of_item(item)) {
            // An array adds its members, flattened.
            if (map->is_array) {
                for (size_t i = 0; i < map->count && !t->failed; i++)
                    if (const quorvel_xpath_node_set* members = map->entries[i].value)
                        for (size_t k = 0; k < members->count && !t->failed; k++)
                            if (reinterpret_cast<uintptr_t>(members->items[k]) > kXpathLowestItem)
                                copy_item(t, parent, members->items[k]);
                xpath_map_value_release(map);
                return;
            }
            xpath_map_value_release(map);
        }
        if (!parent && t->out.seq_items) {
            // A sequence being captured keeps the item itself.
            quorvel_node* copy = xpath_synthetic_duplicate(item);
            quorvel_xpath_result* holder = copy ? xpath_result_new(XPATH_NODESET) : nullptr;
            if (holder) holder->value.nodeset = xpath_nodeset_new();
            if (!holder || !holder->value.nodeset || !xpath_nodeset_add_fast(holder->value.nodeset, copy)) {
                if (holder) quorvel_xpath_result_free(holder);
                if (copy) xpath_nodeset_dispose_node(copy);
                xslt_fail_memory(t, "out of memory copying an item");
                return;
            }
            holder->value.nodeset->owns_carriers = 1;
            xslt_sequence_add(t, nullptr, holder);
            xslt_sequence_add(t, copy, nullptr);
            return;
        }
        xslt_fail(t, "XTDE0450: a function item or map cannot be added to a tree");
        return;
    }
    quorvel_node* n = item_node(item);
    if (!n) return;
    if (n->kind == kXpathAttributeNode) {
        auto* a = reinterpret_cast<quorvel_xpath_attribute_node*>(n);
        if (!parent && t->out.seq_items) {
            // At the top of a sequence being captured the copy is an
            // attribute node of its own.
            if (!a->name) return;
            char* value = copy_text(a->value ? a->value : "");
            if (value) add_parentless_attribute(t, a->name, a->namespace_uri, value);
            else xslt_fail_memory(t, "out of memory copying an attribute");
            return;
        }
        if (in_simple_content(t, parent)) {
            out_append_atomic(t, nullptr, a->value ? a->value : "");
            return;
        }
        if (!parent) {
            no_element_made(t, parent, "an attribute");
            return;
        }
        if (a->name && !attribute_too_late(t, parent) &&
            !xslt_set_attribute_ns(parent, a->name, a->namespace_uri, a->value ? a->value : ""))
            xslt_fail_memory(t, "out of memory copying an attribute");
        return;
    }
    if (n->kind == kXpathNamespaceNode) {
        auto* ns = reinterpret_cast<quorvel_xpath_namespace_node*>(n);
        if (!parent && t->out.seq_items) {
            if (ns->prefix && ns->uri) add_parentless_namespace(t, ns->prefix, ns->uri);
            return;
        }
        if (in_simple_content(t, parent)) {
            out_append_atomic(t, nullptr, ns->uri ? ns->uri : "");
            return;
        }
        if (no_element_made(t, parent, "a namespace node")) return;
        if (!parent || !ns->prefix || !ns->prefix[0] || !ns->uri) return;
        if (!std::strcmp(ns->prefix, "xml")) return;
        const char* bound = quorvel_element_namespace_for_prefix(parent, ns->prefix);
        if (bound && !std::strcmp(bound, ns->uri)) return;
        if (!give_up_own_prefix(t, parent, ns->prefix)) return;
        xslt_declare_prefix(parent, ns->prefix, ns->uri);
        return;
    }
    if (n->kind == QUORVEL_NODE_DOCUMENT && !parent && t->out.seq_items) {
        copy_document_as_item(t, n);
        return;
    }
    xslt_copy_node(t, n, parent);
}

}  // namespace

// ---- Shared helpers -----------------------------------------------------------------------------

char* xslt_capture_text(quorvel_xslt_transform* t, const quorvel_xslt_instr* first, quorvel_node* node) {
    return xslt_capture_text_joined(t, first, node, "");
}

char* xslt_capture_text_joined(quorvel_xslt_transform* t, const quorvel_xslt_instr* first, quorvel_node* node,
                               const char* separator) {
    if (!first) return copy_text("");
    // Plain literal text needs no scratch document.
    if (!first->next && first->kind == XSLT_OP_TEXT && !first->expand_text) return copy_text(first->text);
    // So does one xsl:value-of, the usual content of an attribute.
    if (!first->next && first->kind == XSLT_OP_VALUE_OF && first->select && !first->separator) {
        quorvel_xpath_ns_set* saved_ns = t->ns_set;
        t->ns_set = first->ns_set;
        quorvel_xpath_result* r = xslt_eval(t, first->select, node);
        t->ns_set = saved_ns;
        if (!r) return nullptr;
        char* s = value_of_string(t, r);
        quorvel_xpath_result_free(r);
        return s;
    }
    quorvel_document* doc = quorvel_document_create();
    quorvel_xpath_node_set* marks = doc ? xpath_nodeset_new() : nullptr;
    if (!marks) {
        if (doc) quorvel_document_free(doc);
        return nullptr;
    }
    xslt_output_context saved;
    xslt_output_swap(t, doc, &saved);
    t->out.capturing = 1;
    t->out.atomic_marks = marks;
    (void)xslt_exec_instrs(t, first, node);
    xslt_output_restore(t, &saved);
    // The items made at the top are joined by the separator: each atomic
    // value, each run of adjacent text nodes as one, and from version 2 on
    // each element, comment and processing instruction as its string value
    // (a version 1 processor drops them with their content).
    bool deep = t->stylesheet && t->stylesheet->version >= 2;
    size_t separator_length = std::strlen(separator);
    fn_text out;
    out.append("", 0);
    quorvel_node* document_node = xslt_document_node(doc);
    size_t next_mark = 0;
    bool any = false, in_text = false;
    for (quorvel_node* n = document_node ? quorvel_node_first_child(document_node) : nullptr; n;
         n = quorvel_node_next_sibling(n)) {
        bool atomic = next_mark < marks->count && marks->items[next_mark] == n;
        if (atomic) next_mark++;
        bool text = n->kind == QUORVEL_NODE_TEXT || n->kind == QUORVEL_NODE_CDATA;
        bool leaf = n->kind == QUORVEL_NODE_COMMENT || n->kind == QUORVEL_NODE_PI;
        if (!text && !((n->kind == QUORVEL_NODE_ELEMENT || leaf) && deep)) continue;
        if (out.failed) break;
        const char* s = text ? quorvel_text_node_get_content(n) : nullptr;
        if (text && (!s || !s[0])) continue;
        if (any && !(text && !atomic && in_text)) out.append(separator, separator_length);
        any = true;
        in_text = text && !atomic;
        if (text) {
            out.append(s, std::strlen(s));
        } else if (leaf) {
            char* value = get_node_text(n);
            if (value) out.append(value, std::strlen(value));
            std::free(value);
        } else {
            char* value = string_value_deep(n);
            if (value) out.append(value, std::strlen(value));
            else out.failed = true;
            std::free(value);
        }
    }
    xpath_nodeset_free(marks);
    quorvel_document_free(doc);
    // Text that could not be joined whole is no text: the caller fails.
    return out.failed ? nullptr : out.take();
}

void copy_node_deep(quorvel_xslt_transform* t, quorvel_element* src, quorvel_element* parent) {
    if (!src || src->head.kind != QUORVEL_NODE_ELEMENT || !quorvel_element_get_name(src)) return;
    // The document is found once for the whole subtree.
    const quorvel_document* src_doc = quorvel_element_get_document(src);
    quorvel_element* top = copy_shell(t, parent, src, true, false, src_doc);
    if (!top) return;
    // Down to first children, across to siblings, up to parents: `at` is
    // the copy of the parent of n.
    quorvel_element* at = top;
    quorvel_node* n = quorvel_elem_first_child_raw(src);
    while (n) {
        if (n->kind == QUORVEL_NODE_ELEMENT) {
            auto* e = reinterpret_cast<quorvel_element*>(n);
            quorvel_element* c = quorvel_element_get_name(e) ? copy_shell(t, at, e, true, true, src_doc) : nullptr;
            if (quorvel_node* child = c ? quorvel_elem_first_child_raw(e) : nullptr) {
                at = c;
                n = child;
                continue;
            }
        } else {
            copy_leaf(t, at, n);
        }
        while (n) {
            if (quorvel_node* next = quorvel_node_next_raw(n)) {
                n = next;
                break;
            }
            quorvel_node* up = quorvel_node_parent_raw(n);
            if (!up || up == &src->head) {
                n = nullptr;
                break;
            }
            n = up;
            quorvel_node* at_up = quorvel_node_parent_raw(&at->head);
            at = at_up && at_up->kind == QUORVEL_NODE_ELEMENT ? reinterpret_cast<quorvel_element*>(at_up) : top;
        }
    }
}

namespace {

// Drops the declarations of the copy top (just placed in the result) and
// of the elements below it that their ancestors in the result give them
// already, undeclarations of a default namespace where none is written
// above among them.
void drop_repeated_declarations(quorvel_xslt_transform* t, quorvel_element* top) {
    quorvel_document* doc = t->out.result_doc;
    for (quorvel_node* n = &top->head; n;) {
        if (n->kind == QUORVEL_NODE_ELEMENT) {
            auto* e = reinterpret_cast<quorvel_element*>(n);
            quorvel_element_ext* ext = quorvel_elem_ext(e);
            // Without memory for entries of its own, e keeps its list whole.
            if (ext && tree_own_declarations(e, doc)) {
                quorvel_ns_decl* before = nullptr;
                for (quorvel_ns_decl* d = quorvel_ext_decls(ext); d;) {
                    quorvel_ns_decl* next = d->next;
                    const char* u = d->uri ? d->uri : "";
                    quorvel_node* up = quorvel_node_parent_raw(n);
                    bool repeated = u[0] ? result_ns_in_scope(e, d->prefix, u)
                                         : !(up && up->kind == QUORVEL_NODE_ELEMENT &&
                                             written_default_namespace(reinterpret_cast<quorvel_element*>(up)));
                    // Every prefix resolves as before: no cached namespace
                    // changes (the entry stays in the pool).
                    if (repeated && before) before->next = next;
                    else if (!repeated || !quorvel_ext_set_decls(ext, next, doc)) before = d;
                    d = next;
                }
            }
            if (quorvel_node* down = quorvel_elem_first_child_raw(e)) {
                n = down;
                continue;
            }
        }
        while (n != &top->head && !quorvel_node_next_raw(n)) n = quorvel_node_parent_raw(n);
        n = n == &top->head ? nullptr : quorvel_node_next_raw(n);
    }
}

}  // namespace

void xslt_copy_element(quorvel_xslt_transform* t, quorvel_element* src, quorvel_element* parent) {
    // The tree layer's copy carries no inherit-namespaces="no" marks, nor
    // text written without escaping: such runs copy as xsl:copy-of does.
    if (t->made_no_inherit || t->made_no_escape) {
        copy_node_deep(t, src, parent);
        return;
    }
    quorvel_document* doc = t->out.result_doc;
    // Every binding in scope at src is declared on the copy's top.
    quorvel_element* copy = copy_subtree_detached(src, nullptr, doc->pool, doc);
    if (!copy) {
        xslt_fail_memory(t, "out of memory copying an element");
        return;
    }
    if (!parent) {
        // Settled before it is placed: at the top it is taken as it is.
        drop_repeated_declarations(t, copy);
        out_place_elem(t, copy);
        return;
    }
    out_append_child(t, parent, &copy->head);
    // An element of src in no namespace stays in none below a default
    // namespace of the place it lands in.
    const char* own_default = quorvel_element_lookup_namespace(src, nullptr);
    if ((!own_default || !own_default[0]) && written_default_namespace(parent) &&
        !quorvel_element_own_namespace_n(copy, nullptr, 0))
        (void)quorvel_element_add_namespace_definition(copy, nullptr, "");
    drop_repeated_declarations(t, copy);
}

void xslt_copy_node(quorvel_xslt_transform* t, quorvel_node* node, quorvel_element* parent) {
    if (!node) return;
    if (node->kind == QUORVEL_NODE_ELEMENT) {
        copy_node_deep(t, reinterpret_cast<quorvel_element*>(node), parent);
    } else if (node->kind == QUORVEL_NODE_DOCUMENT) {
        // At the top of a temporary tree the copy is that tree's document:
        // it has the unparsed entities of the original.
        if (t->out.capturing && !parent && !t->out.seq_items &&
            !fn_copy_unparsed_entities(t->out.result_doc, xslt_node_document(node, nullptr))) {
            xslt_fail_memory(t, "out of memory copying unparsed entities");
            return;
        }
        // Every top-level node in order: comments and processing
        // instructions before the root element too.
        for (quorvel_node* c = quorvel_node_first_child(node); c; c = quorvel_node_next_sibling(c)) {
            if (c->kind == QUORVEL_NODE_ELEMENT) copy_node_deep(t, reinterpret_cast<quorvel_element*>(c), parent);
            else copy_leaf(t, parent, c);
        }
    } else if (node->kind == kXpathAttributeNode || node->kind == kXpathNamespaceNode ||
               node->kind == kXpathCarrierNode) {
        copy_item(t, parent, node);
    } else if (xpath_text_run_follows(node)) {
        // Adjacent text and CDATA are one text node: its copy is their text.
        for (quorvel_node* x = node; x && xpath_text_like(x); x = quorvel_node_next_sibling(x))
            if (const char* text = quorvel_text_node_get_content(x)) out_append_text(t, parent, text);
    } else {
        copy_leaf(t, parent, node);
    }
}

void xslt_copy_item(quorvel_xslt_transform* t, quorvel_node* item) { copy_item(t, t->out.output_parent, item); }

void xslt_copy_result(quorvel_xslt_transform* t, const quorvel_xpath_result* r, quorvel_element* parent) {
    const quorvel_xpath_node_set* set = r->kind == XPATH_NODESET ? r->value.nodeset : nullptr;
    if (!set) {
        char* s = quorvel_xpath_result_string(r);
        if (s) out_append_atomic(t, parent, s);
        quorvel_free_string(s);
        return;
    }
    for (size_t i = 0; i < set->count && !t->failed; i++) {
        quorvel_node* item = set->items[i];
        if (reinterpret_cast<uintptr_t>(item) <= kXpathLowestItem) continue;
        copy_item(t, parent, item);
    }
}

// ---- Handlers -----------------------------------------------------------------------------------

int32_t op_copy_of(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    if (!instr->select) return 0;
    quorvel_xpath_result* r = xslt_eval(t, instr->select, node);
    if (!r) return 0;
    if (instr->copy_accumulators && !xslt_accumulators_note_copy(t, t->out.result_doc)) {
        quorvel_xpath_result_free(r);
        return -1;
    }
    const int32_t saved = t->no_copy_namespaces;
    t->no_copy_namespaces = instr->no_copy_namespaces;
    xslt_copy_result(t, r, t->out.output_parent);
    t->no_copy_namespaces = saved;
    quorvel_xpath_result_free(r);
    return 0;
}

namespace {

int32_t copy_one(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);

}  // namespace

int32_t op_copy(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    if (!instr->select) return copy_one(t, instr, node);
    // The selected item is copied as the context item would be, and the
    // content runs with it as the context item.
    quorvel_xpath_result* r = xslt_eval(t, instr->select, node);
    if (!r) return t->failed ? -1 : 0;
    int32_t result = 0;
    const quorvel_xpath_node_set* set = r->kind == XPATH_NODESET ? r->value.nodeset : nullptr;
    size_t count = set ? set->count : 1;
    if (count > 1) {
        xslt_fail(t, "XTTE3180: the select of xsl:copy gives more than one item");
        result = -1;
    } else if (count == 1) {
        quorvel_node* item = set ? set->items[0] : nullptr;
        if (!item || reinterpret_cast<uintptr_t>(item) <= kXpathLowestItem) {
            xslt_copy_result(t, r, t->out.output_parent);
        } else {
            // Like xsl:for-each, the content leaves the current template rule.
            quorvel_xslt_template* saved_rule = t->current_rule;
            t->current_rule = nullptr;
            result = copy_one(t, instr, item);
            t->current_rule = saved_rule;
        }
    }
    quorvel_xpath_result_free(r);
    return t->failed ? -1 : result;
}

namespace {

int32_t copy_one(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    quorvel_element* parent = t->out.output_parent;
    if (!node && t->context_absent) {
        xslt_fail(t, "XTTE0945: xsl:copy without select has no context item to copy");
        return -1;
    }
    if (!node) return 0;
    if (node->kind == QUORVEL_NODE_DOCUMENT) {
        // The result's document node is made implicitly: only the content
        // runs, with its xsl:on-empty.
        return xslt_run_document_content(t, instr->children, node, xslt_node_document(node, nullptr));
    }
    if (node->kind == QUORVEL_NODE_ELEMENT) {
        auto* src = reinterpret_cast<quorvel_element*>(node);
        if (!quorvel_element_get_name(src)) return 0;
        const int32_t saved = t->no_copy_namespaces;
        t->no_copy_namespaces = instr->no_copy_namespaces;
        quorvel_element* copy = copy_shell(t, parent, src, false);
        t->no_copy_namespaces = saved;
        if (!copy) return -1;
        if (instr->no_inherit_namespaces) {
            copy->eflags |= kElemNoNamespaceInherit;
            t->made_no_inherit = 1;
        }
        if (t->stylesheet && instr->attr_set_count) xslt_apply_attr_sets(t, instr, copy, node);
        return xslt_run_element_content(t, instr, copy, node);
    }
    if (node->kind == kXpathNamespaceNode) {
        auto* ns = reinterpret_cast<quorvel_xpath_namespace_node*>(node);
        if (no_element_made(t, parent, "a namespace node")) return -1;
        if (!parent || !ns->uri || (ns->prefix && !std::strcmp(ns->prefix, "xml"))) return 0;
        xslt_declare_prefix(parent, ns->prefix ? ns->prefix : "", ns->uri);
        return 0;
    }
    xslt_copy_node(t, node, parent);
    return 0;
}

}  // namespace

namespace {

// The name of an element or attribute being made, and its namespace (NULL
// for none).
struct made_name {
    char* name = nullptr;
    char* uri = nullptr;
    made_name() = default;
    made_name(const made_name&) = delete;
    made_name& operator=(const made_name&) = delete;
    ~made_name() {
        std::free(name);
        std::free(uri);
    }
};

// Evaluates the name and namespace of xsl:element or xsl:attribute: the
// namespace attribute when there is one, else the stylesheet's binding of
// the prefix, else (elements only) the default namespace in scope. 1 when
// both are ready; 0 when the name came to nothing without a failure; -1
// when the run failed (an unusable name, an undeclared prefix, the reserved
// namespace on an attribute).
int32_t evaluate_made_name(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node,
                           bool attribute, made_name* out) {
    out->name = eval_avt(t, instr->name, node);
    if (!out->name) return t->failed ? -1 : 0;
    char* name = out->name;
    trim(name);
    // The prefix xmlns is never bound: only a namespace given beside the
    // name makes one usable, and then another prefix stands for it.
    bool xmlns_prefix = !std::strncmp(name, "xmlns:", 6);
    if (!plausible_qname(name) || (attribute && !std::strcmp(name, "xmlns")) || (xmlns_prefix && !instr->ns)) {
        fail_at(t, instr, attribute ? "the name is not an attribute name:" : "the name is not a QName:", name);
        return -1;
    }
    const char* colon = std::strchr(name, ':');
    if (instr->ns) {
        out->uri = eval_avt(t, instr->ns, node);
        if (!out->uri) return -1;
        trim(out->uri);
        // The prefix xml belongs to its own namespace: for any other the
        // name goes without it and a prefix is chosen.
        bool xml_prefix = colon && colon - name == 3 && !std::strncmp(name, "xml", 3) &&
                          std::strcmp(out->uri, kXmlNamespaceUri) != 0;
        if (colon && (!out->uri[0] || xmlns_prefix || xml_prefix))
            std::memmove(name, colon + 1, std::strlen(colon + 1) + 1);
    } else if (colon) {
        const char* bound = stylesheet_prefix_uri(instr, name, static_cast<size_t>(colon - name));
        if (!bound || !bound[0]) {
            fail_at(t, instr, "the prefix of the name is not declared:", name);
            return -1;
        }
        out->uri = copy_text(bound);
    } else if (instr->copy_default_ns) {
        out->uri = copy_text(instr->copy_default_ns);
    }
    if (out->uri && !out->uri[0]) {
        std::free(out->uri);
        out->uri = nullptr;
    }
    if (out->uri && !std::strcmp(out->uri, kXmlnsNamespace)) {
        fail_at(t, instr, "the namespace is reserved:", out->uri);
        return -1;
    }
    return 1;
}

}  // namespace

int32_t op_element(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    if (!instr->name) return 0;
    made_name made;
    int32_t ready = evaluate_made_name(t, instr, node, false, &made);
    if (ready <= 0) return ready;
    quorvel_element* e = out_append_elem(t, t->out.output_parent, made.name, made.uri);
    if (!e) return -1;
    if (instr->no_inherit_namespaces) {
        e->eflags |= kElemNoNamespaceInherit;
        t->made_no_inherit = 1;
    }
    xslt_fix_own_namespace(e, quorvel_element_prefix(e), made.uri);
    quorvel_element* saved_movable = t->prefix_movable;
    t->prefix_movable = e;
    if (t->stylesheet && instr->attr_set_count) xslt_apply_attr_sets(t, instr, e, node);
    int32_t r = xslt_run_element_content(t, instr, e, node);
    t->prefix_movable = saved_movable;
    return r;
}

char* xslt_instruction_text(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    return instruction_text(t, instr, node);
}

namespace {

// A node-set result to hold a node made at the top level of a captured
// sequence; NULL when memory ran out.
quorvel_xpath_result* parentless_holder() {
    quorvel_xpath_result* holder = xpath_result_new(XPATH_NODESET);
    if (holder && !(holder->value.nodeset = xpath_nodeset_new())) {
        quorvel_xpath_result_free(holder);
        return nullptr;
    }
    return holder;
}

// Puts node, made at the top level of a captured sequence, into the sequence
// with holder (which owns it) kept beside it for the run; made tells whether
// every part of node could be made. Otherwise node goes and the run fails,
// naming what it was making.
void keep_parentless(quorvel_xslt_transform* t, quorvel_xpath_result* holder, quorvel_node* node, bool made,
                     const char* what) {
    if (!made || !xpath_nodeset_add_fast(holder->value.nodeset, node)) {
        xpath_nodeset_dispose_node(node);
        quorvel_xpath_result_free(holder);
        xslt_fail_memory(t, "out of memory making %s", what);
        return;
    }
    xslt_sequence_add(t, nullptr, holder);
    xslt_sequence_add(t, node, nullptr);
}

// An attribute made at the top level of a captured sequence: a node of its
// own, held by an element of the capture's document that it does not
// belong to (marked so that it is no parent), and kept for the run.
void add_parentless_attribute(quorvel_xslt_transform* t, const char* name, const char* uri, char* value) {
    auto* a = static_cast<quorvel_xpath_attribute_node*>(std::calloc(1, sizeof(quorvel_xpath_attribute_node)));
    quorvel_xpath_result* holder = a ? parentless_holder() : nullptr;
    if (!holder) {
        std::free(a);
        std::free(value);
        xslt_fail_memory(t, "out of memory making an attribute");
        return;
    }
    a->kind = kXpathAttributeNode;
    a->name = copy_text(name);
    a->value = value;
    a->namespace_uri = uri && uri[0] ? copy_text(uri) : nullptr;
    a->owner = quorvel_element_create(t->out.result_doc, "attribute");
    if (a->owner) a->owner->eflags |= kElemParentlessHolder;
    holder->value.nodeset->owns_attributes = 1;
    keep_parentless(t, holder, reinterpret_cast<quorvel_node*>(a), a->name && a->value && a->owner, "an attribute");
}

// A namespace node made at the top level of a captured sequence, held as
// add_parentless_attribute holds an attribute.
void add_parentless_namespace(quorvel_xslt_transform* t, const char* prefix, const char* uri) {
    auto* ns = static_cast<quorvel_xpath_namespace_node*>(std::calloc(1, sizeof(quorvel_xpath_namespace_node)));
    quorvel_xpath_result* holder = ns ? parentless_holder() : nullptr;
    if (!holder) {
        std::free(ns);
        xslt_fail_memory(t, "out of memory making a namespace node");
        return;
    }
    ns->kind = kXpathNamespaceNode;
    ns->prefix = copy_text(prefix);
    ns->uri = copy_text(uri);
    ns->parent = quorvel_element_create(t->out.result_doc, "namespace");
    if (ns->parent) ns->parent->eflags |= kElemParentlessHolder;
    holder->value.nodeset->owns_namespaces = 1;
    keep_parentless(t, holder, reinterpret_cast<quorvel_node*>(ns), ns->prefix && ns->uri && ns->parent,
                    "a namespace node");
}

}  // namespace

int32_t op_attribute(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    quorvel_element* parent = t->out.output_parent;
    bool parentless = !parent && t->out.seq_items;
    const bool simple_item = in_simple_content(t, parent);
    if (!simple_item && no_element_made(t, parent, "an attribute")) return -1;
    if (!instr->name || (!parent && !parentless && !simple_item)) return 0;
    made_name made;
    int32_t ready = evaluate_made_name(t, instr, node, true, &made);
    if (ready <= 0) return ready;
    char* value = instruction_text(t, instr, node);
    // Content that could not be made whole fails the run: an attribute
    // with part of its value, or none, would pass for a result.
    if (!value) {
        if (!t->failed) xslt_fail_memory(t, "out of memory making an attribute's value");
        return -1;
    }
    if (simple_item) {
        if (!t->failed) out_append_atomic(t, nullptr, value);
        xslt_free(value);
        return t->failed ? -1 : 0;
    }
    if (parentless) {
        // The node keeps its value in malloc memory, as the XPath layer
        // that frees it expects.
        char* kept = t->failed ? nullptr : copy_text(value);
        xslt_free(value);
        if (kept) add_parentless_attribute(t, made.name, made.uri, kept);
        else if (!t->failed) xslt_fail_memory(t, "out of memory making an attribute");
        return t->failed ? -1 : 0;
    }
    // The content may have moved the output on; the attribute goes on the
    // element it was made for.
    if (!t->failed && !attribute_too_late(t, parent) && !xslt_set_attribute_ns(parent, made.name, made.uri, value))
        xslt_fail_memory(t, "out of memory setting an attribute");
    xslt_free(value);
    return t->failed ? -1 : 0;
}

namespace {

// text with a space put after each `mark` that `next` follows (or, with
// at_end, that ends the text): "--" in a comment and "?>" in a processing
// instruction would end it early. Leading blanks are dropped on request.
// In the run's own memory (free with xslt_free); NULL when memory ran out.
char* spaced_text(const char* text, char mark, char next, bool at_end, bool skip_leading_blanks) {
    const char* p = text;
    if (skip_leading_blanks)
        while (is_space(*p)) p++;
    size_t extra = 0, n = 0;
    for (const char* q = p; *q; q++, n++)
        if (*q == mark && (q[1] == next || (at_end && !q[1]))) extra++;
    auto* out = static_cast<char*>(xslt_alloc(n + extra + 1));
    if (!out) return nullptr;
    char* w = out;
    for (; *p; p++) {
        *w++ = *p;
        if (*p == mark && (p[1] == next || (at_end && !p[1]))) *w++ = ' ';
    }
    *w = '\0';
    return out;
}

// Writes a comment (target NULL) or a processing instruction where output
// goes now: markup in the direct text, or a node under the output parent.
void write_comment_or_pi(quorvel_xslt_transform* t, const char* target, const char* data) {
    if (t->direct_mode && !t->out.capturing) {
        buffer_append(t->direct_buffer, target ? "<?" : "<!--");
        if (target) {
            buffer_append(t->direct_buffer, target);
            if (data[0]) buffer_append(t->direct_buffer, " ");
        }
        buffer_append(t->direct_buffer, data);
        buffer_append(t->direct_buffer, target ? "?>" : "-->");
        return;
    }
    quorvel_pool* pool = t->out.result_doc->pool;
    const size_t length = std::strlen(data);
    quorvel_node* made =
        target ? reinterpret_cast<quorvel_node*>(quorvel_pi_create(target, std::strlen(target), data, length, pool))
               : reinterpret_cast<quorvel_node*>(quorvel_comment_create(data, length, pool));
    place_leaf(t, t->out.output_parent, made);
}

}  // namespace

int32_t op_comment(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    char* text = instruction_text(t, instr, node);
    char* body = text ? spaced_text(text, '-', '-', true, false) : nullptr;
    xslt_free(text);
    // A comment is written whole or the run fails.
    if (!body) {
        if (!t->failed) xslt_fail_memory(t, "out of memory making a comment");
        return -1;
    }
    write_comment_or_pi(t, nullptr, body);
    xslt_free(body);
    return 0;
}

int32_t op_pi(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    if (!instr->name) return 0;
    char* target = eval_avt(t, instr->name, node);
    if (!target) return t->failed ? -1 : 0;
    trim(target);
    // "xml" in any case is no target: <?xml ...?> is the declaration.
    bool reserved = (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l' &&
                    !target[3];
    if (!plausible_qname(target) || std::strchr(target, ':') || reserved) {
        fail_at(t, instr, "XTDE0890: the target is not an NCName other than xml:", target);
        std::free(target);
        return -1;
    }
    char* text = instruction_text(t, instr, node);
    char* data = text ? spaced_text(text, '?', '>', false, true) : nullptr;
    xslt_free(text);
    if (data && !t->failed) write_comment_or_pi(t, target, data);
    else if (!t->failed) xslt_fail_memory(t, "out of memory making a processing instruction");
    xslt_free(data);
    std::free(target);
    return t->failed ? -1 : 0;
}

namespace {

// Moves e, and its attributes, off prefix ("" the default namespace) onto
// an invented one bound to e's own namespace, so that the prefix may be
// bound to another; false when that cannot be done.
bool give_up_prefix(quorvel_element* e, const char* prefix) {
    char* uri = copy_text(quorvel_element_get_namespace_uri(e));
    char* local = copy_text(quorvel_element_name(e));
    char fresh[128];
    bool ok = uri && local;
    if (ok) {
        invent_prefix(e, uri, fresh, sizeof fresh);
        xslt_declare_prefix(e, fresh, uri);
        fn_text name;
        name.append(fresh, std::strlen(fresh));
        name.append(":", 1);
        name.append(local, std::strlen(local));
        char* full = name.take();
        ok = full && quorvel_element_set_name(e, full) == QUORVEL_OK;
        std::free(full);
    }
    // An attribute has no default namespace: only a prefixed one moves.
    size_t n = std::strlen(prefix);
    for (size_t i = 0; ok && n && i < quorvel_element_attribute_count(e);) {
        const char* name = quorvel_element_attribute_name_at(e, i);
        if (!name || std::strncmp(name, prefix, n) != 0 || name[n] != ':') {
            ++i;
            continue;
        }
        fn_text moved;
        moved.append(fresh, std::strlen(fresh));
        moved.append(name + n, std::strlen(name + n));
        char* full = moved.take();
        char* value = copy_text(quorvel_element_attribute(e, name));
        ok = full && value && quorvel_element_remove_attribute(e, name) == QUORVEL_OK &&
             quorvel_element_set_attribute(e, full, value) == QUORVEL_OK;
        std::free(full);
        std::free(value);
        i = 0;  // the order changed: look again from the start
    }
    std::free(uri);
    std::free(local);
    return ok;
}

}  // namespace

int32_t op_namespace(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    quorvel_element* parent = t->out.output_parent;
    // At the top of a captured sequence the node is an item of its own.
    const bool parentless = !parent && t->out.seq_items;
    const bool simple_item = in_simple_content(t, parent);
    if (!parentless && !simple_item && no_element_made(t, parent, "a namespace node")) return -1;
    if (!instr->name || (!parent && !parentless && !simple_item)) return 0;
    char* prefix = eval_avt(t, instr->name, node);
    if (!prefix) return t->failed ? -1 : 0;
    trim(prefix);
    char* uri = instruction_text_made(t, instr, node);
    int32_t r = 0;
    if (uri && (parentless || simple_item)) {
        trim(uri);
        if ((prefix[0] && (!plausible_qname(prefix) || std::strchr(prefix, ':'))) || !std::strcmp(prefix, "xmlns")) {
            fail_at(t, instr, "the name is not a namespace prefix:", prefix);
            r = -1;
        } else if (!uri[0] || !std::strcmp(uri, kXmlnsNamespace) ||
                   (!std::strcmp(prefix, "xml") != !std::strcmp(uri, kXmlNamespaceUri))) {
            fail_at(t, instr, "the namespace cannot be bound here:", uri);
            r = -1;
        } else {
            // In simple content the node stands for its namespace URI.
            if (simple_item) out_append_atomic(t, nullptr, uri);
            else add_parentless_namespace(t, prefix, uri);
            r = t->failed ? -1 : 0;
        }
    } else if (!uri) {
        r = t->failed ? -1 : 0;
    } else {
        trim(uri);
        const char* own_prefix = quorvel_element_prefix(parent);
        const char* own_uri = quorvel_element_get_namespace_uri(parent);
        bool same_as_own = !std::strcmp(own_prefix ? own_prefix : "", prefix);
        if ((prefix[0] && (!plausible_qname(prefix) || std::strchr(prefix, ':'))) || !std::strcmp(prefix, "xmlns")) {
            fail_at(t, instr, "the name is not a namespace prefix:", prefix);
            r = -1;
        } else if (!uri[0] || !std::strcmp(uri, kXmlnsNamespace) ||
                   (!std::strcmp(prefix, "xml") != !std::strcmp(uri, kXmlNamespaceUri))) {
            fail_at(t, instr, "the namespace cannot be bound here:", uri);
            r = -1;
        } else if (!std::strcmp(prefix, "xml")) {
            // Bound without a declaration.
        } else if (same_as_own && std::strcmp(own_uri ? own_uri : "", uri) != 0) {
            // A literal or copied element holds its prefix as a namespace
            // node: a second one for the prefix conflicts (XTDE0430).
            if (!own_uri || !own_uri[0] || parent != t->prefix_movable || !give_up_prefix(parent, prefix)) {
                fail_at(t, instr, "XTDE0430: the prefix is the element's own, bound to another namespace:", prefix);
                r = -1;
            } else {
                xslt_declare_prefix(parent, prefix, uri);
            }
        } else {
            xslt_declare_prefix(parent, prefix, uri);
        }
    }
    std::free(prefix);
    std::free(uri);
    return r;
}

int32_t op_on_empty(quorvel_xslt_transform*, const quorvel_xslt_instr*, quorvel_node*) { return 0; }

// Runs an element maker's content with the element as output parent, then
// its first xsl:on-empty child (its select, then its content) when the
// content made no child node.
int32_t xslt_run_element_content(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_element* e,
                                 quorvel_node* node) {
    quorvel_element* saved = t->out.output_parent;
    t->out.output_parent = e;
    xslt_non_empty_frame* saved_frame = t->non_empty;
    xslt_non_empty_frame frame{e, 0};
    t->non_empty = &frame;
    int32_t r = instr->children ? xslt_exec_instrs(t, instr->children, node) : 0;
    t->non_empty = saved_frame;
    if (r == 0 && frame.written) {
        // xsl:on-non-empty output stays only beside something else.
        size_t children = 0;
        for (quorvel_node* n = quorvel_elem_first_child_raw(e); n; n = quorvel_node_next_raw(n)) children++;
        if (children == frame.written &&
            quorvel_element_remove_children(reinterpret_cast<quorvel_node*>(e)) != QUORVEL_OK)
            r = -1;
    }
    if (r == 0 && !quorvel_elem_first_child_raw(e))
        for (const quorvel_xslt_instr* c = instr->children; c; c = c->next)
            if (c->kind == XSLT_OP_ON_EMPTY) {
                r = xslt_run_select_and_content(t, c, node);
                break;
            }
    t->out.output_parent = saved;
    return r;
}

namespace {

// The next atomic value written starts afresh: it follows no other.
void forget_atomic(quorvel_xslt_transform* t) {
    t->out.atomic_text = nullptr;
    t->out.atomic_end = 0;
    t->out.empty_atomic = false;
}

}  // namespace

int32_t xslt_run_document_content(quorvel_xslt_transform* t, const quorvel_xslt_instr* list, quorvel_node* node,
                                  quorvel_document* copied_from) {
    int32_t saved_in = t->in_document_content;
    quorvel_element* saved_parent = t->document_content_parent;
    t->in_document_content = 1;
    t->document_content_parent = t->out.output_parent;
    int32_t r = 0;
    if (t->out.seq_items && !t->out.output_parent) {
        // Items of a sequence being captured stay apart: the document node
        // is a temporary tree of its own, one item.
        t->document_content_parent = nullptr;
        quorvel_xpath_result* tree = xslt_capture_content(t, list, node);
        if (!tree) {
            if (!t->failed) xslt_fail_memory(t, "out of memory making a document node");
        } else {
            quorvel_node* document_node = tree->value.nodeset->items[0];
            if (!fn_copy_unparsed_entities(tree->documents, copied_from))
                xslt_fail_memory(t, "out of memory copying unparsed entities");
            xslt_sequence_add(t, document_node, tree);
        }
        r = t->failed ? -1 : 0;
    } else {
        // Elsewhere the document node is written as its children. It is
        // one item among those around it: an atomic value inside it is not
        // beside one outside it, so no space parts them.
        forget_atomic(t);
        // At the top of a temporary tree the copy is that tree's document.
        if (copied_from && t->out.capturing && !t->out.output_parent && !t->out.seq_items &&
            !fn_copy_unparsed_entities(t->out.result_doc, copied_from)) {
            xslt_fail_memory(t, "out of memory copying unparsed entities");
            r = -1;
        } else {
            r = xslt_run_content_with_on_empty(t, list, node);
        }
        forget_atomic(t);
    }
    t->in_document_content = saved_in;
    t->document_content_parent = saved_parent;
    return r;
}

bool holds_on_empty(const quorvel_xslt_instr* list) {
    for (const quorvel_xslt_instr* c = list; c; c = c->next)
        if (c->kind == XSLT_OP_ON_EMPTY) return true;
    return false;
}

// Runs a sequence constructor in place, after what the output already
// holds, then its xsl:on-empty when the constructor added nothing there.
// Zero-length text is never placed, so any node placed counts.
int32_t xslt_run_content_with_on_empty(quorvel_xslt_transform* t, const quorvel_xslt_instr* list,
                                       quorvel_node* node) {
    const quorvel_xslt_instr* on_empty = nullptr;
    for (const quorvel_xslt_instr* c = list; c && !on_empty; c = c->next)
        if (c->kind == XSLT_OP_ON_EMPTY) on_empty = c;
    if (!on_empty) return list ? xslt_exec_instrs(t, list, node) : 0;
    quorvel_element* parent = t->out.output_parent;
    auto mark = [&]() -> const void* {
        return parent ? static_cast<const void*>(quorvel_node_last_child(reinterpret_cast<quorvel_node*>(parent)))
                      : static_cast<const void*>(t->out.last_top_node);
    };
    const void* before = mark();
    size_t items_before = t->out.seq_items ? t->out.seq_items->count : 0;
    int32_t r = xslt_exec_instrs(t, list, node);
    if (r != 0 || t->failed) return r;
    if (t->out.output_parent != parent || mark() != before ||
        (t->out.seq_items ? t->out.seq_items->count : 0) != items_before)
        return 0;
    return xslt_run_select_and_content(t, on_empty, node);
}

// ---- Attribute sets -----------------------------------------------------------------------------

namespace {

struct attr_vector {
    char** names = nullptr;   // owned: a member's name is a value template
    char** uris = nullptr;    // owned, NULL for no namespace
    char** values = nullptr;  // owned
    size_t count = 0;
    size_t capacity = 0;
    attr_vector() = default;
    attr_vector(const attr_vector&) = delete;
    attr_vector& operator=(const attr_vector&) = delete;
    ~attr_vector() {
        for (size_t i = 0; i < count; i++) {
            std::free(names[i]);
            std::free(uris[i]);
            std::free(values[i]);
        }
        xslt_free(names);
        xslt_free(uris);
        xslt_free(values);
    }
};

struct name_list {
    char** items = nullptr;  // owned copies
    size_t count = 0;
    size_t capacity = 0;
    name_list() = default;
    name_list(const name_list&) = delete;
    name_list& operator=(const name_list&) = delete;
    ~name_list() {
        for (size_t i = 0; i < count; i++) xslt_free(items[i]);
        xslt_free(items);
    }
    bool has(const char* name) const {
        for (size_t i = 0; i < count; i++)
            if (!std::strcmp(items[i], name)) return true;
        return false;
    }
    void add(const char* name) {
        if (has(name)) return;
        if (count == capacity) {
            size_t grown = capacity ? capacity * 2 : 8;
            auto* fresh = static_cast<char**>(xslt_realloc(items, count * sizeof(char*), grown * sizeof(char*)));
            if (!fresh) return;
            items = fresh;
            capacity = grown;
        }
        char* copy = xslt_strdup(name);
        if (copy) items[count++] = copy;
    }
};

// Takes name, uri and value (each owned); a later member of the same name
// replaces an earlier one.
void attrvec_set(attr_vector* v, char* name, char* uri, char* value) {
    for (size_t i = 0; i < v->count; i++)
        if (!std::strcmp(v->names[i], name)) {
            std::free(v->values[i]);
            std::free(v->uris[i]);
            std::free(name);
            v->values[i] = value;
            v->uris[i] = uri;
            return;
        }
    if (v->count == v->capacity) {
        size_t grown = v->capacity ? v->capacity * 2 : 8;
        auto* names = static_cast<char**>(xslt_realloc(v->names, v->count * sizeof(char*), grown * sizeof(char*)));
        if (names) v->names = names;
        auto* uris = static_cast<char**>(xslt_realloc(v->uris, v->count * sizeof(char*), grown * sizeof(char*)));
        if (uris) v->uris = uris;
        auto* values = static_cast<char**>(xslt_realloc(v->values, v->count * sizeof(char*), grown * sizeof(char*)));
        if (values) v->values = values;
        if (!names || !uris || !values) {
            std::free(name);
            std::free(uri);
            std::free(value);
            return;
        }
        v->capacity = grown;
    }
    v->names[v->count] = name;
    v->uris[v->count] = uri;
    v->values[v->count++] = value;
}

const char* local_part(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

// ref_local is local_part(ref). Every form needs the local parts equal:
// they are compared first, and most sets are ruled out there.
bool set_name_matches(const quorvel_xslt_attribute_set* decl, const char* ref, const char* ref_local,
                      const char* ref_uri) {
    if (!decl->name || !ref) return false;
    if (decl->local[0] != ref_local[0] || std::strcmp(decl->local, ref_local) != 0) return false;
    bool decl_prefixed = decl->local != decl->name;
    bool ref_prefixed = ref_local != ref;
    if (decl_prefixed && !ref_prefixed) return !decl->ns_uri && !std::strcmp(local_part(decl->name), ref);
    if (decl_prefixed && ref_prefixed) {
        if (std::strcmp(local_part(decl->name), local_part(ref)) != 0) return false;
        if (!decl->ns_uri || !ref_uri) return !decl->ns_uri && !ref_uri;
        return !std::strcmp(decl->ns_uri, ref_uri);
    }
    if (!decl_prefixed && !ref_prefixed) return !std::strcmp(decl->name, ref);
    return !ref_uri && !std::strcmp(decl->name, local_part(ref));
}

struct matched_decl {
    const quorvel_xslt_attribute_set* decl;
    int32_t import_depth;
    size_t position;
};

// Import depth ascending; within a depth, declaration order (the list
// holds the last declared first, so a higher position is earlier).
int attrset_decl_cmp(const void* a, const void* b) {
    auto* x = static_cast<const matched_decl*>(a);
    auto* y = static_cast<const matched_decl*>(b);
    if (x->import_depth != y->import_depth) return x->import_depth < y->import_depth ? -1 : 1;
    if (x->position != y->position) return x->position > y->position ? -1 : 1;
    return 0;
}

constexpr int32_t kMaxAttrSetDepth = 8;

// A member's value: plain text is read as a value template; a select or
// instructions are run against the context node.
char* member_value(quorvel_xslt_transform* t, const quorvel_xslt_attr_item* it, quorvel_node* node) {
    const quorvel_xslt_instr* in = it->instr;
    bool plain = !in || (!in->select && (!in->children || (!in->children->next && in->children->kind == XSLT_OP_TEXT)));
    // The member's own namespaces, module (its xml:base and that of its
    // attribute set) and xpath-default-namespace.
    quorvel_xpath_ns_set* saved = t->ns_set;
    const quorvel_xslt_module* saved_module = t->module;
    const char* saved_default_ns = t->xpath_default_ns;
    if (in) {
        t->ns_set = in->ns_set;
        if (in->module) t->module = in->module;
        t->xpath_default_ns = in->xpath_default_ns;
    }
    char* value = plain ? eval_avt(t, it->value, node) : instruction_text_made(t, in, node);
    t->ns_set = saved;
    t->module = saved_module;
    t->xpath_default_ns = saved_default_ns;
    return value;
}

// References expanded for one element at most: sets that use each other
// many times over could otherwise multiply to no end within the depth limit.
constexpr size_t kMaxAttrSetExpansions = 100000;

void apply_named_set(quorvel_xslt_transform* t, const char* name, const char* uri, attr_vector* v,
                     quorvel_node* node, int32_t depth, const name_list* protect, name_list* set_so_far,
                     size_t* budget) {
    if (depth > kMaxAttrSetDepth || !t->stylesheet || !t->stylesheet->attribute_sets || t->failed) return;
    if (++*budget > kMaxAttrSetExpansions) {
        xslt_fail(t, "attribute set %s: its use-attribute-sets expand too many times", name);
        return;
    }
    size_t found = 0;
    const char* local = local_part(name);
    for (const quorvel_xslt_attribute_set* d = t->stylesheet->attribute_sets; d; d = d->next)
        if (set_name_matches(d, name, local, uri)) found++;
    if (!found) return;
    auto* matched = static_cast<matched_decl*>(quorvel_work_alloc(found * sizeof(matched_decl)));
    if (!matched) {
        xslt_fail_memory(t, "out of memory applying attribute set %s", name);
        return;
    }
    size_t k = 0, position = 0;
    for (const quorvel_xslt_attribute_set* d = t->stylesheet->attribute_sets; d; d = d->next, position++)
        if (set_name_matches(d, name, local, uri)) matched[k++] = {d, d->import_depth, position};
    std::qsort(matched, found, sizeof(matched_decl), attrset_decl_cmp);
    name_list p;
    for (size_t i = 0; protect && i < protect->count; i++) p.add(protect->items[i]);
    int32_t current = matched[0].import_depth;
    for (size_t m = 0; m < found && !t->failed; m++) {
        const quorvel_xslt_attribute_set* d = matched[m].decl;
        if (d->import_depth != current) {
            for (size_t i = 0; i < set_so_far->count; i++) p.add(set_so_far->items[i]);
            current = d->import_depth;
        }
        name_list own;
        // Members are held last child first: walk them in document order.
        size_t members = 0;
        for (const quorvel_xslt_attr_item* it = d->items; it; it = it->next) members++;
        for (size_t idx = members; idx-- > 0;) {
            const quorvel_xslt_attr_item* it = d->items;
            for (size_t j = 0; j < idx; j++) it = it->next;
            if (!it->name) continue;
            // The name (and namespace) are value templates like those of
            // xsl:attribute anywhere else.
            made_name made;
            if (it->instr) {
                quorvel_xpath_ns_set* saved = t->ns_set;
                t->ns_set = it->instr->ns_set;
                int32_t ready = evaluate_made_name(t, it->instr, node, true, &made);
                t->ns_set = saved;
                if (ready <= 0) continue;
            } else if (!(made.name = copy_text(it->name))) {
                continue;
            }
            own.add(made.name);
            if (p.has(made.name)) continue;
            char* value = member_value(t, it, node);
            set_so_far->add(made.name);
            if (value) {
                attrvec_set(v, made.name, made.uri, value);
                made.name = made.uri = nullptr;
            }
        }
        for (size_t u = 0; u < d->used_count; u++) {
            if (!d->used_names[u]) continue;
            apply_named_set(t, d->used_names[u], d->used_uris ? d->used_uris[u] : nullptr, v, node, depth + 1, &own,
                            set_so_far, budget);
        }
    }
    quorvel_work_free(matched);
}

}  // namespace

void xslt_apply_attr_sets(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_element* element,
                          quorvel_node* node) {
    attr_vector v;
    name_list s;
    // A set is a declaration: it sees the global variables only, not the
    // local ones where it is used.
    quorvel_xslt_binding* saved = t->bindings;
    t->bindings = t->global_bindings;
    t->vars_dirty = 1;
    size_t budget = 0;
    for (size_t i = 0; i < instr->attr_set_count; i++) {
        if (!instr->attr_set_names[i]) continue;
        apply_named_set(t, instr->attr_set_names[i], instr->attr_set_uris ? instr->attr_set_uris[i] : nullptr, &v,
                        node, 1, nullptr, &s, &budget);
    }
    t->bindings = saved;
    t->vars_dirty = 1;
    for (size_t i = 0; i < v.count; i++)
        if (!quorvel_element_attribute(element, v.names[i]))
            xslt_set_attribute_ns(element, v.names[i], v.uris[i], v.values[i]);
}
