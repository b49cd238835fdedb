// Control flow: conditionals, xsl:for-each, xsl:sequence and xsl:perform-sort,
// xsl:message, xsl:try, xsl:evaluate, xsl:analyze-string, xsl:where-populated
// and the pass-through instructions that only run their content.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dom/dom.h"
#include "output/output.h"
#include "xpath/text_runs.h"
#include "xpath/xpath.h"
#include "xpath_functions/functions.h"
#include "xslt/xslt.h"

namespace {

// The items of a node sequence in an array of their own (the sort reorders
// it). Empty (items NULL, count 0) for a result that is no node sequence.
struct item_array {
    quorvel_node** items = nullptr;
    size_t count = 0;
    ~item_array() { quorvel_work_free(items); }
};

// False when the array cannot be allocated.
bool gather_items(const quorvel_xpath_result* r, item_array* out) {
    size_t n = quorvel_xpath_result_count(r);
    if (!n) return true;
    out->items = static_cast<quorvel_node**>(quorvel_work_alloc(n * sizeof(quorvel_node*)));
    if (!out->items) return false;
    size_t k = 0;
    for (size_t i = 0; i < n; i++)
        if (quorvel_node* item = quorvel_xpath_result_get_node(r, i)) out->items[k++] = item;
    out->count = k;
    return true;
}

// The items of r, sorted by the instruction's xsl:sort keys when it has
// them. False when memory ran out: r is freed and the run failed, the
// message naming `what` (or `sorting`, for the sort).
bool gather_sorted(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_xpath_result* r,
                   quorvel_node* node, item_array* a, const char* what, const char* sorting) {
    if (!gather_items(r, a)) {
        quorvel_xpath_result_free(r);
        xslt_fail_memory(t, "out of memory in %s", what);
        return false;
    }
    if (instr->sorts && a->count > 1 && !xslt_sort_items(t, instr, a->items, a->count, node)) {
        quorvel_xpath_result_free(r);
        xslt_fail_memory(t, "out of memory sorting in %s", sorting);
        return false;
    }
    return true;
}

// Places a node made in the result document where output goes now.
void place_node(quorvel_xslt_transform* t, quorvel_node* node) {
    if (quorvel_element* parent = t->out.output_parent) out_append_child(t, parent, node);
    else if (node->kind == QUORVEL_NODE_ELEMENT) out_place_elem(t, reinterpret_cast<quorvel_element*>(node));
    else xslt_append_fragment_node(t, node);
}

// Where the output stood before an instruction that may have to take back
// what it wrote: the last node under the output parent (or at the top level
// of the result document), or the length of the direct text.
struct output_mark {
    xslt_output_context out;
    quorvel_node* last;
    size_t direct_length;
    bool direct;
    // The output parent's attributes as they stood (records copied, values
    // still in the pool) and its namespace declarations in order (they
    // stay in the pool when removed), so what was added or changed later
    // goes back.
    quorvel_attribute* attrs;
    size_t attr_count;
    quorvel_ns_decl** decls;
    size_t decl_count;
    bool attrs_lost;
    ~output_mark() {
        quorvel_work_free(attrs);
        quorvel_work_free(decls);
    }
};

quorvel_node* top_level_last(quorvel_document* doc) {
    if (doc->last_top) return doc->last_top;
    return doc->root ? &doc->root->head : nullptr;
}

void mark_output(quorvel_xslt_transform* t, output_mark* m) {
    m->out = t->out;
    m->direct = t->direct_mode && !t->out.capturing;
    if (m->direct) m->direct_length = t->direct_buffer->length;
    else if (t->out.output_parent) m->last = quorvel_node_last_child(&t->out.output_parent->head);
    else m->last = top_level_last(t->out.result_doc);
    if (quorvel_element* parent = t->out.output_parent) {
        size_t n = 0;
        for (quorvel_attribute* a = quorvel_elem_first_attr(parent); a; a = quorvel_attr_next(a)) n++;
        if (n) {
            m->attrs = static_cast<quorvel_attribute*>(quorvel_work_alloc(n * sizeof(quorvel_attribute)));
            m->attrs_lost = !m->attrs;
            size_t k = 0;
            for (quorvel_attribute* a = quorvel_elem_first_attr(parent); a && m->attrs; a = quorvel_attr_next(a))
                std::memcpy(static_cast<void*>(&m->attrs[k++]), a, sizeof *a);
            if (m->attrs) m->attr_count = n;
        }
        quorvel_element_ext* ext = quorvel_elem_ext(parent);
        n = 0;
        for (quorvel_ns_decl* d = ext ? quorvel_ext_decls(ext) : nullptr; d; d = d->next) n++;
        if (n) {
            m->decls = static_cast<quorvel_ns_decl**>(quorvel_work_alloc(n * sizeof(quorvel_ns_decl*)));
            if (!m->decls) m->attrs_lost = true;
            size_t k = 0;
            for (quorvel_ns_decl* d = quorvel_ext_decls(ext); d && m->decls; d = d->next) m->decls[k++] = d;
            if (m->decls) m->decl_count = n;
        }
    }
}

// Relinks the output parent's namespace declarations as the mark saw them.
void rollback_declarations(const output_mark& m) {
    quorvel_element* parent = m.out.output_parent;
    quorvel_element_ext* ext = quorvel_elem_ext(parent);
    if (!ext) return;
    bool same = true;
    quorvel_ns_decl* d = quorvel_ext_decls(ext);
    for (size_t i = 0; i < m.decl_count && same; i++, d = d ? d->next : nullptr) same = d == m.decls[i];
    if (same && !d) return;
    quorvel_document* doc = quorvel_element_get_document(parent);
    tree_declarations_changing(parent, doc);
    for (size_t i = 0; i < m.decl_count; i++) m.decls[i]->next = i + 1 < m.decl_count ? m.decls[i + 1] : nullptr;
    // The first entry was linked from the record before: relinking it needs
    // no more than that did.
    bool relinked = quorvel_ext_set_decls(ext, m.decl_count ? m.decls[0] : nullptr, doc);
    (void)relinked;
    quorvel_namespace_cache_clear_subtree(parent);
}

// Puts the output parent's attributes and declarations back as the mark
// saw them. New
// attributes are appended to the chain, so those past the saved ones were
// added since and go; a saved one whose value changed gets its old value.
void rollback_attributes(const output_mark& m) {
    quorvel_element* parent = m.out.output_parent;
    if (!parent || m.attrs_lost) return;
    size_t i = 0;
    quorvel_attribute* a = quorvel_elem_first_attr(parent);
    for (; a && i < m.attr_count; a = quorvel_attr_next(a), i++) {
        const char* old = quorvel_attribute_stored_value(&m.attrs[i]);
        if (std::strcmp(quorvel_attribute_stored_value(a), old) != 0)
            (void)quorvel_element_set_attribute(parent, m.attrs[i].name, old);
    }
    while (a) {
        quorvel_attribute* next = quorvel_attr_next(a);
        if (quorvel_element_remove_attribute(parent, a->name) != QUORVEL_OK) break;
        a = next;
    }
    rollback_declarations(m);
}

// Takes back every node written after the mark and puts the output context
// back as it was. The nodes stay in the result document's pool, unlinked.
void rollback_output(quorvel_xslt_transform* t, const output_mark& m) {
    if (m.direct) {
        ser_buffer* b = t->direct_buffer;
        if (b->length > m.direct_length) {
            b->length = m.direct_length;
            if (b->data) b->data[b->length] = '\0';
            b->at_line_start = 0;
        }
        t->out = m.out;
        return;
    }
    quorvel_document* doc = m.out.result_doc;
    if (quorvel_element* parent = m.out.output_parent) {
        quorvel_node* n = m.last ? quorvel_node_next_raw(m.last) : quorvel_elem_first_child_raw(parent);
        bool changed = false;
        while (n) {
            quorvel_node* next = quorvel_node_next_raw(n);
            if (tree_detach(n, false) != QUORVEL_OK) break;
            changed = true;
            n = next;
        }
        if (changed) tree_structure_changed(parent, doc);
        rollback_attributes(m);
    } else {
        quorvel_node* n = m.last ? quorvel_node_next_raw(m.last)
                                 : (doc->first_top ? doc->first_top : (doc->root ? &doc->root->head : nullptr));
        while (n) {
            quorvel_node* next = doc->first_top ? quorvel_node_next_raw(n) : nullptr;
            if (tree_detach(n, false) != QUORVEL_OK) break;
            n = next;
        }
    }
    t->out = m.out;
}

quorvel_xpath_result* string_result(const char* text) {
    quorvel_xpath_result* r = xpath_result_new(XPATH_STRING);
    if (!r) return nullptr;
    r->value.string = strdup(text ? text : "");
    if (!r->value.string) {
        xpath_result_free(r);
        return nullptr;
    }
    return r;
}

// Runs content against a string item holding bytes [start, end) of text,
// the position-th substring of the analysis (matching or not).
int32_t run_on_substring(quorvel_xslt_transform* t, const quorvel_xslt_instr* content, const char* text,
                         size_t start, size_t end, size_t position, size_t size) {
    quorvel_node* item = xpath_synth_text(text + start, end - start);
    if (!item) {
        xslt_fail_memory(t, "out of memory in xsl:analyze-string");
        return -1;
    }
    const size_t saved_position = t->position, saved_size = t->size;
    t->position = position;
    t->size = size;
    int32_t r = xslt_exec_instrs(t, content, item);
    t->position = saved_position;
    t->size = saved_size;
    xpath_nodeset_dispose_node(item);
    return r;
}

// Length of the UTF-8 character at text[at] (1 for a byte that starts none).
size_t char_length(const char* text, size_t at, size_t length) {
    auto b = static_cast<unsigned char>(text[at]);
    size_t n = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF8 ? 4 : 1;
    for (size_t i = 1; i < n; i++)
        if (at + i >= length || (static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
    return n;
}

struct regex_state {
    const char* text;
    const int32_t* matches;
    int32_t group_count;
    size_t offset;
};

regex_state save_regex_state(const quorvel_xslt_transform* t) {
    return {t->regex_text, t->regex_matches, t->regex_group_count, t->regex_offset};
}

void put_regex_state(quorvel_xslt_transform* t, const regex_state& s) {
    t->regex_text = s.text;
    t->regex_matches = s.matches;
    t->regex_group_count = s.group_count;
    t->regex_offset = s.offset;
}

// xsl:sequence at the top level of a captured sequence: the items
// themselves (nodes keep their identity), sorted by perform-sort's keys.
int32_t add_to_sequence(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_xpath_result* r,
                        quorvel_node* node) {
    if (r->kind != XPATH_NODESET) {
        quorvel_xpath_node_set* items = xpath_value_sequence(r);
        quorvel_xpath_result_free(r);
        r = items ? xpath_result_new(XPATH_NODESET) : nullptr;
        if (!r) {
            if (items) xpath_nodeset_free(items);
            xslt_fail_memory(t, "out of memory in xsl:sequence");
            return -1;
        }
        r->value.nodeset = items;
    }
    item_array a;
    if (!gather_sorted(t, instr, r, node, &a, "xsl:sequence", "xsl:perform-sort")) return -1;
    xslt_sequence_add(t, nullptr, r);
    for (size_t i = 0; i < a.count && !t->failed; i++) xslt_sequence_add(t, a.items[i], nullptr);
    return t->failed ? -1 : 0;
}

}  // namespace

int32_t op_if(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    quorvel_xpath_result* r = xslt_eval(t, instr->test, node);
    if (!r) return 0;
    bool yes = quorvel_xpath_result_boolean(r) != 0;
    quorvel_xpath_result_free(r);
    return yes ? xslt_exec_instrs(t, instr->children, node) : 0;
}

int32_t op_choose(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    for (const quorvel_xslt_instr* c = instr->children; c; c = c->next) {
        if (c->kind == XSLT_OP_OTHERWISE) return xslt_exec_instrs(t, c->children, node);
        if (c->kind != XSLT_OP_WHEN || !c->test) continue;
        // The test sees the namespaces declared on the xsl:when itself.
        quorvel_xpath_ns_set* saved_ns = t->ns_set;
        if (c->ns_set) t->ns_set = c->ns_set;
        quorvel_xpath_result* r = xslt_eval(t, c->test, node);
        t->ns_set = saved_ns;
        if (!r) continue;
        bool yes = quorvel_xpath_result_boolean(r) != 0;
        quorvel_xpath_result_free(r);
        if (yes) return xslt_exec_instrs(t, c->children, node);
    }
    return 0;
}

int32_t op_pass_through(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    if (instr->kind == XSLT_OP_DOCUMENT) return xslt_run_document_content(t, instr->children, node);
    return xslt_run_content_with_on_empty(t, instr->children, node);
}

int32_t op_nothing(quorvel_xslt_transform*, const quorvel_xslt_instr*, quorvel_node*) { return 0; }

int32_t op_for_each(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    quorvel_xpath_result* r = xslt_eval(t, instr->select, node);
    if (!r) return 0;
    if (r->kind != XPATH_NODESET) {
        // One atomic value is a sequence of one item (from version 2.0 on;
        // XSLT 1.0 iterates over node-sets alone).
        if (t->stylesheet && t->stylesheet->version < 2) {
            quorvel_xpath_result_free(r);
            xslt_fail(t, "XTTE0520: the select of xsl:for-each is not a node-set");
            return -1;
        }
        quorvel_xpath_node_set* items = xpath_value_sequence(r);
        quorvel_xpath_result_free(r);
        r = items ? xpath_result_new(XPATH_NODESET) : nullptr;
        if (!r) {
            if (items) xpath_nodeset_free(items);
            xslt_fail_memory(t, "out of memory in xsl:for-each");
            return -1;
        }
        r->value.nodeset = items;
    }
    item_array a;
    if (!gather_sorted(t, instr, r, node, &a, "xsl:for-each", "xsl:for-each")) return -1;
    size_t saved_position = t->position, saved_size = t->size;
    t->size = a.count;
    int32_t result = 0;
    bool on_empty = holds_on_empty(instr->children);
    for (size_t i = 0; i < a.count && !result; i++) {
        t->position = i + 1;
        result = on_empty ? xslt_run_content_with_on_empty(t, instr->children, a.items[i])
                          : xslt_exec_instrs(t, instr->children, a.items[i]);
    }
    t->position = saved_position;
    t->size = saved_size;
    quorvel_xpath_result_free(r);
    return result;
}

int32_t xslt_run_select_and_content(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    int32_t r = instr->select ? op_sequence(t, instr, node) : 0;
    if (r == 0 && instr->children) r = xslt_exec_instrs(t, instr->children, node);
    return r;
}

// xsl:on-non-empty: its select and content, counted as written by it when
// it runs among the content of an element.
int32_t op_on_non_empty(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    xslt_non_empty_frame* frame = t->non_empty;
    quorvel_element* parent = t->out.output_parent;
    bool counted = instr->kind == XSLT_OP_ON_NON_EMPTY && frame && parent && frame->parent == parent;
    quorvel_node* before = counted ? quorvel_node_last_child(reinterpret_cast<quorvel_node*>(parent)) : nullptr;
    int32_t r = xslt_run_select_and_content(t, instr, node);
    if (counted)
        for (quorvel_node* n = before ? quorvel_node_next_raw(before) : quorvel_elem_first_child_raw(parent); n;
             n = quorvel_node_next_raw(n))
            frame->written++;
    return r;
}

namespace {
int32_t write_sequence(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_xpath_result* r,
                       quorvel_node* node);
}  // namespace

int32_t op_map(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    quorvel_xpath_result* r = xslt_build_map(t, instr, node);
    if (!r) return -1;
    return write_sequence(t, instr, r, node);
}

int32_t op_map_entry(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    quorvel_xpath_result* r = xslt_build_map_entry(t, instr, node);
    if (!r) return -1;
    return write_sequence(t, instr, r, node);
}

int32_t op_sequence(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    // Without select, the content is the sequence (for xsl:perform-sort,
    // the sequence to sort).
    // A template's declared result type (as=) makes its body such a
    // sequence, converted before it is written.
    if (!instr->select && !instr->as && !(instr->sorts && instr->children))
        return instr->children ? xslt_exec_instrs(t, instr->children, node) : 0;
    quorvel_xpath_result* r = instr->select ? xslt_eval(t, instr->select, node)
                                            : xslt_capture_sequence(t, instr->children, node);
    if (r && instr->as && !t->failed) r = xslt_convert_to_type(t, instr, r);
    else if (r && t->failed) {
        quorvel_xpath_result_free(r);
        r = nullptr;
    }
    if (!r) return t->failed ? -1 : 0;
    return write_sequence(t, instr, r, node);
}

namespace {

// Writes the items of r (taken over) where output goes, as xsl:sequence
// does: nodes copied, atomic values as text, attributes onto the element
// being made; items in a captured sequence stay items.
int32_t write_sequence(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_xpath_result* r,
                       quorvel_node* node) {
    quorvel_element* parent = t->out.output_parent;
    if (t->out.seq_items && !parent) return add_to_sequence(t, instr, r, node);
    if (r->kind != XPATH_NODESET) {
        char* s = quorvel_xpath_result_string(r);
        quorvel_xpath_result_free(r);
        if (!s) {
            xslt_fail_memory(t, "out of memory in xsl:sequence");
            return -1;
        }
        out_append_atomic(t, parent, s);
        quorvel_free_string(s);
        return 0;
    }
    item_array a;
    if (!gather_sorted(t, instr, r, node, &a, "xsl:sequence", "xsl:perform-sort")) return -1;
    quorvel_document* doc = t->out.result_doc;
    int32_t result = 0;
    for (size_t i = 0; i < a.count && !result; i++) {
        quorvel_node* item = a.items[i];
        if (item->kind == QUORVEL_NODE_ELEMENT) {
            // Under an element the copy declares what its namespaces need
            // there (an undeclared default namespace included); at the top
            // every binding in scope at the item, each once.
            if (parent) copy_node_deep(t, reinterpret_cast<quorvel_element*>(item), parent);
            else xslt_copy_element(t, reinterpret_cast<quorvel_element*>(item), nullptr);
            if (t->failed) result = -1;
        } else if ((item->kind == kXpathAttributeNode || item->kind == kXpathNamespaceNode) && parent) {
            // An attribute (or namespace) node goes onto the element being
            // made, before its children.
            if (quorvel_elem_first_child_raw(parent)) {
                xslt_fail(t, "XTDE0410: xsl:sequence adds an attribute to an element after its children");
                quorvel_xpath_result_free(r);
                return -1;
            }
            xslt_copy_node(t, item, parent);
        } else if (item->kind == QUORVEL_NODE_TEXT || xpath_text_run_follows(item)) {
            // With the rest of its run: adjacent text and CDATA are one text node.
            bool run = xpath_text_run_follows(item);
            for (quorvel_node* x = item; x && xpath_text_like(x); x = run ? quorvel_node_next_raw(x) : nullptr)
                if (const char* text = quorvel_text_node_get_content(x)) out_append_text(t, parent, text);
        } else if (item->kind == QUORVEL_NODE_COMMENT || item->kind == QUORVEL_NODE_CDATA ||
                   item->kind == QUORVEL_NODE_PI) {
            quorvel_node* copy = tree_copy_leaf(item, doc->pool, doc);
            if (copy) place_node(t, copy);
            else result = -1;
        } else if (item->kind == QUORVEL_NODE_DOCUMENT) {
            // A document node adds its children.
            xslt_copy_node(t, item, parent);
        } else if (xpath_item_is_function(item)) {
            // An array adds its members; a map or function has no place in
            // a tree (XTDE0450).
            xslt_copy_node(t, item, parent);
            if (t->failed) {
                quorvel_xpath_result_free(r);
                return -1;
            }
        } else {
            char* s = get_node_text(item);
            if (!s) {
                result = -1;
                break;
            }
            out_append_atomic(t, parent, s);
            std::free(s);
        }
    }
    quorvel_xpath_result_free(r);
    if (result) xslt_fail_memory(t, "out of memory in xsl:sequence");
    return result;
}

}  // namespace

namespace {

// Writes one message to stderr as one line "xslt:message: TEXT": line
// breaks, other control characters (C0, DEL, C1) and the backslash are
// written as escapes, so a message cannot forge further lines or drive
// the terminal.
void xslt_write_message(const char* text) {
    fn_text line;
    line.append("xslt:message: ", 14);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; p++) {
        unsigned c = *p;
        if (c == 0xC2 && p[1] >= 0x80 && p[1] <= 0x9F) c = *++p;  // C1 control in UTF-8
        else if (c >= 0x20 && c != 0x7F && c != '\\') {
            line.append(static_cast<char>(c));
            continue;
        }
        char escape[8];
        if (c == '\n') std::memcpy(escape, "\\n", 3);
        else if (c == '\r') std::memcpy(escape, "\\r", 3);
        else if (c == '\t') std::memcpy(escape, "\\t", 3);
        else if (c == '\\') std::memcpy(escape, "\\\\", 3);
        else std::snprintf(escape, sizeof escape, "\\x%02X", c);
        line.append(escape, std::strlen(escape));
    }
    line.append('\n');
    char* s = line.take();
    if (s) std::fputs(s, stderr);
    std::free(s);
}

}  // namespace

namespace {

// The text xsl:message and xsl:assert write: the select's value, or what
// the content makes, or both in that order when both are given. NULL when
// memory runs out.
char* select_then_content(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    char* s = xslt_instruction_text(t, instr, node);
    if (!s || !instr->select || !instr->children || t->failed) return s;
    char* more = xslt_own_text(xslt_capture_text(t, instr->children, node));
    size_t a = std::strlen(s), b = more ? std::strlen(more) : 0;
    auto* both = more ? static_cast<char*>(xslt_alloc(a + b + 1)) : nullptr;
    if (both) {
        std::memcpy(both, s, a);
        std::memcpy(both + a, more, b + 1);
    }
    xslt_free(s);
    xslt_free(more);
    return both;
}

// The text of xsl:assert: its select's value, then what its content makes.
// NULL with the run failed.
char* message_text(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    char* s = select_then_content(t, instr, node);
    if (t->failed) {
        xslt_free(s);
        return nullptr;
    }
    if (!s) xslt_fail_memory(t, "out of memory making a message");
    return s;
}

}  // namespace

int32_t op_assert(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    // Assertions are checked: a test that does not hold fails the run with
    // the error code given (XTMM9001 by default) and the text made.
    quorvel_xpath_result* r = instr->test ? xslt_eval(t, instr->test, node) : nullptr;
    if (!r) return -1;
    const bool holds = quorvel_xpath_result_boolean(r) != 0;
    quorvel_xpath_result_free(r);
    if (holds) return 0;
    char* s = message_text(t, instr, node);
    if (!s) return -1;
    char code[kXsltMessageSize];
    std::snprintf(code, sizeof code, "Q{http://www.w3.org/2005/xqt-errors}XTMM9001");
    const char* written = instr->name;
    while (written && (*written == ' ' || *written == '\t' || *written == '\n' || *written == '\r')) written++;
    if (written && *written) {
        const char* colon = std::strchr(written, ':');
        if (written[0] == 'Q' && written[1] == '{') {
            std::snprintf(code, sizeof code, "%s", written);
        } else if (colon) {
            // A prefix bound where the instruction stands.
            const char* uri = nullptr;
            const size_t n = static_cast<size_t>(colon - written);
            for (size_t i = 0; instr->ns_set && i < instr->ns_set->count && !uri; i++)
                if (std::strlen(instr->ns_set->prefixes[i]) == n && !std::strncmp(instr->ns_set->prefixes[i], written, n))
                    uri = instr->ns_set->uris[i];
            if (!uri) {
                xslt_free(s);
                xslt_fail(t, "XTDE0030: the prefix of the error-code %s of xsl:assert is not declared", written);
                return -1;
            }
            std::snprintf(code, sizeof code, "Q{%s}%s", uri, colon + 1);
        } else {
            std::snprintf(code, sizeof code, "Q{}%s", written);
        }
        // Blanks after the name are no part of it.
        for (char* end = code + std::strlen(code); end > code && (end[-1] == ' ' || end[-1] == '\t' ||
                                                                   end[-1] == '\n' || end[-1] == '\r');)
            *--end = '\0';
    }
    if (written && *written) xslt_fail(t, "%s: xsl:assert: the assertion does not hold: %s", written, s);
    else xslt_fail(t, "XTMM9001: xsl:assert: the assertion does not hold: %s", s);
    std::snprintf(t->error_code, sizeof t->error_code, "%s", code);
    xslt_free(s);
    return -1;
}

int32_t op_message(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    // A dynamic error while the message is made does not fail the run: the
    // message then says what went wrong. Memory running out and a
    // terminating message inside it still end the run.
    const int32_t saved_failed = t->failed, saved_memory = t->out_of_memory, saved_line = t->fail_line;
    const char* const saved_file = t->fail_file;
    char saved_message[kXsltMessageSize];
    std::memcpy(saved_message, t->message, sizeof saved_message);
    t->failed = 0;
    t->out_of_memory = 0;
    // The whole content runs (xsl:value-of, xsl:sequence, ...), or the select.
    char* s = select_then_content(t, instr, node);
    if (t->failed && !t->terminated && !t->out_of_memory) {
        xslt_free(s);
        static const char kLead[] = "error while making the message: ";
        const size_t lead = sizeof kLead - 1, n = std::strlen(t->message);
        s = static_cast<char*>(xslt_alloc(lead + n + 1));
        if (s) {
            std::memcpy(s, kLead, lead);
            std::memcpy(s + lead, t->message, n + 1);
        }
        t->failed = 0;
    }
    if (t->failed) {
        xslt_free(s);
        return -1;
    }
    t->failed = saved_failed;
    t->out_of_memory = saved_memory;
    t->fail_line = saved_line;
    t->fail_file = saved_file;
    std::memcpy(t->message, saved_message, sizeof saved_message);
    // A message is written whole or the run fails.
    if (!s) {
        if (!t->failed) xslt_fail_memory(t, "out of memory making a message");
        return -1;
    }
    xslt_write_message(s);
    if (instr->terminate) {
        // The run ends as a failure that carries the message: its partial
        // result is never handed out as if it were complete.
        xslt_fail(t, "xsl:message terminated the transform: %s", s ? s : "");
        t->terminated = 1;
    }
    xslt_free(s);
    return instr->terminate ? -1 : 0;
}

namespace {

constexpr char kErrorNamespace[] = "http://www.w3.org/2005/xqt-errors";

// The code of the run's failure as "Q{uri}local": the one fn:error raised,
// else the code the message begins with ("XTDE0540: ..."), else
// err:FOER0000. *description is the message without its code.
void failure_code(const quorvel_xslt_transform* t, const char* message, char* code, size_t size,
                  const char** description) {
    *description = message;
    if (t->error_code[0]) {
        std::snprintf(code, size, "%s", t->error_code);
        return;
    }
    // The first "ABCD1234:" that starts the message or a part of it (an
    // expression's failure is quoted in parentheses).
    for (const char* p = message; *p; p++) {
        if (p != message && p[-1] != '(' && p[-1] != ' ') continue;
        size_t n = 0;
        while (n < 4 && p[n] >= 'A' && p[n] <= 'Z') n++;
        size_t digits = 0;
        while (n == 4 && digits < 4 && p[n + digits] >= '0' && p[n + digits] <= '9') digits++;
        if (n != 4 || digits != 4 || p[8] != ':') continue;
        std::snprintf(code, size, "Q{%s}%.8s", kErrorNamespace, p);
        if (p == message) {
            *description = message + 9;
            while (**description == ' ') ++*description;
        }
        return;
    }
    std::snprintf(code, size, "Q{%s}FOER0000", kErrorNamespace);
}

// Whether a code ("Q{uri}local") is one of the errors of xsl:catch.
bool catch_takes(const quorvel_xslt_instr* catcher, const char* code) {
    if (!catcher->name) return true;
    const char* close = std::strchr(code, '}');
    const char* local = close ? close + 1 : code;
    const char* p = catcher->name;
    while (*p) {
        while (*p == ' ') ++p;
        const char* start = p;
        while (*p && *p != ' ') ++p;
        size_t n = static_cast<size_t>(p - start);
        if (!n) break;
        if (n == 1 && *start == '*') return true;
        if (n > 2 && start[0] == '*' && start[1] == ':') {
            if (std::strlen(local) == n - 2 && !std::memcmp(local, start + 2, n - 2)) return true;
        } else if (start[n - 1] == '*') {
            if (close && static_cast<size_t>(close + 1 - code) == n - 1 && !std::memcmp(code, start, n - 1)) return true;
        } else if (std::strlen(code) == n && !std::memcmp(code, start, n)) {
            return true;
        }
    }
    return false;
}

// The variables xsl:catch binds: each under its expanded name, and as
// written ("err:code") where the catch reads it so.
struct error_variable {
    const char* local;
    const char* expanded;
    const char* written;
};
constexpr error_variable kErrorVariables[] = {
    {"code", "Q{http://www.w3.org/2005/xqt-errors}code", "err:code"},
    {"description", "Q{http://www.w3.org/2005/xqt-errors}description", "err:description"},
    {"value", "Q{http://www.w3.org/2005/xqt-errors}value", "err:value"},
    {"module", "Q{http://www.w3.org/2005/xqt-errors}module", "err:module"},
    {"line-number", "Q{http://www.w3.org/2005/xqt-errors}line-number", "err:line-number"},
    {"column-number", "Q{http://www.w3.org/2005/xqt-errors}column-number", "err:column-number"},
};

// The value of one of them (made anew for each binding); NULL when memory
// runs out.
quorvel_xpath_result* error_value(const quorvel_xslt_transform* t, const char* local, const char* code,
                                  const char* description, int32_t line) {
    if (!std::strcmp(local, "code")) {
        // A code is "Q{uri}local" or a plain name; either is cut to the
        // message size, as it was when the error was raised.
        const char* close = code[0] == 'Q' && code[1] == '{' ? std::strchr(code, '}') : nullptr;
        size_t uri_length = close ? static_cast<size_t>(close - code - 2) : 0;
        char uri[kXsltMessageSize];
        std::snprintf(uri, sizeof uri, "%.*s", static_cast<int>(uri_length), close ? code + 2 : "");
        char lexical[kXsltMessageSize];
        const char* prefix = !std::strcmp(uri, kErrorNamespace) ? "err:" : "";
        std::snprintf(lexical, sizeof lexical, "%s%.*s", prefix, static_cast<int>(sizeof lexical - 5),
                      close ? close + 1 : code);
        char* text = xpath_qname_text(lexical, std::strlen(lexical), uri[0] ? uri : nullptr);
        quorvel_xpath_result* r = text ? xpath_result_new(XPATH_STRING) : nullptr;
        if (!r) {
            std::free(text);
            return nullptr;
        }
        r->value.string = text;
        r->type_name = "xs:QName";
        return r;
    }
    if (!std::strcmp(local, "description")) return string_result(description);
    if (!std::strcmp(local, "module") && t->module && t->module->base) return string_result(t->module->base);
    if (!std::strcmp(local, "line-number") && line > 0) {
        quorvel_xpath_result* r = xpath_result_new(XPATH_NUMBER);
        if (r) {
            r->value.number = line;
            r->type_name = "xs:integer";
        }
        return r;
    }
    return xslt_empty_sequence();
}

// What xsl:try or xsl:catch makes: its select expression's value, written
// as xsl:sequence writes one, else its content's.
int32_t try_value(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    if (!instr->select) return xslt_exec_instrs(t, instr->children, node);
    quorvel_xpath_result* r = xslt_eval(t, instr->select, node);
    if (r && t->failed) {
        quorvel_xpath_result_free(r);
        r = nullptr;
    }
    if (!r) return t->failed ? -1 : 0;
    return write_sequence(t, instr, r, node);
}

}  // namespace

int32_t op_try(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    const int32_t saved_failed = t->failed, saved_memory = t->out_of_memory;
    char saved_message[kXsltMessageSize];
    std::memcpy(saved_message, t->message, sizeof saved_message);
    t->failed = 0;
    t->out_of_memory = 0;
    t->error_code[0] = '\0';
    output_mark mark{};
    mark_output(t, &mark);
    if (mark.attrs_lost) {
        t->failed = saved_failed;
        t->out_of_memory = saved_memory;
        xslt_fail_memory(t, "out of memory in xsl:try");
        return -1;
    }
    // The value is the select expression's, else the content's: the
    // xsl:catch children do nothing where they stand, so the body is the
    // whole list.
    int32_t result = try_value(t, instr, node);
    if (!t->failed) {
        t->failed = saved_failed;
        t->out_of_memory = saved_memory;
        std::memcpy(t->message, saved_message, sizeof saved_message);
        return result;
    }
    // A terminating xsl:message is no error to recover from, and neither is
    // memory running out: the run fails whatever the catch would make.
    if (t->terminated || t->out_of_memory) return result;
    char code[kXsltMessageSize];
    const char* described = nullptr;
    failure_code(t, t->message, code, sizeof code, &described);
    // The first xsl:catch whose errors name the code.
    const quorvel_xslt_instr* catcher = nullptr;
    for (const quorvel_xslt_instr* c = instr->children; c && !catcher; c = c->next)
        if (c->kind == XSLT_OP_CATCH && catch_takes(c, code)) catcher = c;
    if (!catcher) return result;
    // What the body wrote before it failed is not part of the result.
    rollback_output(t, mark);
    char description[kXsltMessageSize];
    std::snprintf(description, sizeof description, "%s", described);
    const int32_t line = t->fail_line;
    t->failed = 0;
    t->message[0] = '\0';
    t->error_code[0] = '\0';
    t->fail_line = 0;
    t->fail_file = nullptr;
    quorvel_xslt_binding* bindings_mark = t->bindings;
    // err:code as an xs:QName, err:description as a string, err:value empty,
    // err:module and err:line-number where the failure was (empty when not
    // known), err:column-number empty.
    bool ok = true;
    for (const error_variable& v : kErrorVariables) {
        for (int pass = 0; pass < (catcher->required ? 2 : 1) && ok; pass++) {
            quorvel_xpath_result* value = error_value(t, v.local, code, description, line);
            ok = value && xslt_push_binding(t, pass ? v.written : v.expanded, value);
            if (!ok && value) quorvel_xpath_result_free(value);
        }
    }
    if (!ok) {
        xslt_pop_bindings(t, bindings_mark);
        xslt_fail_memory(t, "out of memory in xsl:catch");
        return -1;
    }
    result = try_value(t, catcher, node);
    xslt_pop_bindings(t, bindings_mark);
    return result;
}

namespace {

// Binds the entries of the map the with-params attribute of xsl:evaluate
// gives, each under its key's expanded name. False when the run failed.
bool bind_param_map(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node,
                    quorvel_grow_array<char*>* names) {
    quorvel_xpath_result* r = xslt_eval(t, instr->test, node);
    if (!r) return !t->failed;
    quorvel_xpath_map_value* map = nullptr;
    if (r->kind == XPATH_NODESET && r->value.nodeset && r->value.nodeset->count == 1)
        map = xpath_map_of_item(r->value.nodeset->items[0]);
    quorvel_xpath_result_free(r);
    if (!map || map->is_array) {
        if (map) xpath_map_value_release(map);
        xslt_fail(t, "XTTE3170: the with-params of xsl:evaluate is not a map");
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < map->count && ok; i++) {
        const quorvel_xpath_map_entry& e = map->entries[i];
        // A QName key's text: 0x03 "Z", its namespace, the mark, its local
        // name. Other keys name no parameter. A key in a namespace binds
        // Q{uri}local, the name $p:local finds where p is bound to uri.
        if (!e.key || e.key_length < 4 || e.key[0] != kXpathTagMark || e.key[1] != 'Z') continue;
        const char* uri = e.key + 2;
        const char* mark = static_cast<const char*>(std::memchr(uri, kXpathQNameUriMark, e.key_length - 2));
        if (!mark) continue;
        size_t uri_length = static_cast<size_t>(mark - uri);
        const char* local = mark + 1;
        size_t n = e.key_length - static_cast<size_t>(local - e.key);
        if (!n || std::memchr(local, kXpathQNameUriMark, n)) continue;
        size_t total = uri_length ? uri_length + 3 + n : n;
        quorvel_xpath_result* value = xslt_empty_sequence();
        // The names live until the bindings are popped.
        char* name = value ? static_cast<char*>(quorvel_work_alloc(total + 1)) : nullptr;
        if (name && !names->push(name)) {
            quorvel_work_free(name);
            name = nullptr;
        }
        if (name) {
            char* w = name;
            if (uri_length) {
                *w++ = 'Q';
                *w++ = '{';
                std::memcpy(w, uri, uri_length);
                w += uri_length;
                *w++ = '}';
            }
            std::memcpy(w, local, n);
            w[n] = '\0';
        }
        ok = name && value;
        if (ok) {
            quorvel_xpath_node_set* copy = xpath_nodeset_deep_copy(e.value);
            ok = copy != nullptr;
            if (ok) {
                xpath_nodeset_free(value->value.nodeset);
                value->value.nodeset = copy;
                copy->is_sequence = 1;
            }
        }
        ok = ok && xslt_push_binding(t, name, value);
        if (!ok) {
            if (value) quorvel_xpath_result_free(value);
            xslt_fail_memory(t, "out of memory in xsl:evaluate");
        }
    }
    xpath_map_value_release(map);
    return ok;
}

// The base URI given to xsl:evaluate resolved against the instruction's
// own (NULL when it has none): an absolute URI or path stands, a relative
// one replaces the last segment of the base. malloc'd; NULL when memory
// ran out.
char* evaluate_base(const char* own, const char* given) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (blank(*given)) given++;
    size_t n = std::strlen(given);
    while (n && blank(given[n - 1])) n--;
    char* trimmed = static_cast<char*>(std::malloc(n + 1));
    if (!trimmed) return nullptr;
    std::memcpy(trimmed, given, n);
    trimmed[n] = '\0';
    if (!own || given[0] == '/' || xslt_uri_has_scheme(trimmed)) return trimmed;
    if (char* resolved = fn_uri_resolve_against(own, trimmed)) {
        std::free(trimmed);
        return resolved;
    }
    const char* last = std::strrchr(own, '/');
    size_t keep = last ? static_cast<size_t>(last - own) + 1 : 0;
    char* joined = static_cast<char*>(std::malloc(keep + n + 1));
    if (joined) {
        std::memcpy(joined, own, keep);
        std::memcpy(joined + keep, trimmed, n + 1);
    }
    std::free(trimmed);
    return joined;
}

}  // namespace

int32_t op_evaluate(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    quorvel_xpath_result* text_result = xslt_eval(t, instr->select, node);
    if (!text_result) return t->failed ? -1 : 0;
    char* text = quorvel_xpath_result_string(text_result);
    quorvel_xpath_result_free(text_result);
    if (!text) {
        xslt_fail_memory(t, "out of memory in xsl:evaluate");
        return -1;
    }
    // namespace-context: the prefixes the expression uses are those in
    // scope at that element instead of at the instruction.
    quorvel_xpath_ns_set* own_ns = nullptr;
    char* context_default_ns = nullptr;  // owned
    if (instr->value) {
        quorvel_xpath_result* ns_result = xslt_eval(t, instr->value, node);
        quorvel_node* ns_node = ns_result && quorvel_xpath_result_count(ns_result) == 1
                                    ? quorvel_xpath_result_get_node(ns_result, 0)
                                    : nullptr;
        if (ns_node && ns_node->kind == QUORVEL_NODE_DOCUMENT) {
            quorvel_node* c = quorvel_node_first_child(ns_node);
            while (c && c->kind != QUORVEL_NODE_ELEMENT) c = quorvel_node_next_sibling(c);
            ns_node = c;
        }
        if (ns_node && ns_node->kind == QUORVEL_NODE_ELEMENT) {
            auto* ns_element = reinterpret_cast<quorvel_element*>(ns_node);
            own_ns = xslt_ns_set_in_scope(ns_element);
            // Its default namespace is the expression's default element namespace.
            const char* uri = quorvel_element_lookup_namespace(ns_element, nullptr);
            context_default_ns = xslt_strdup(uri ? uri : "");
            if (!context_default_ns) xslt_fail_memory(t, "out of memory in xsl:evaluate");
        }
        else if (!t->failed)
            xslt_fail(t, "XTTE3170: the namespace-context of xsl:evaluate is not one node");
        if (ns_result) quorvel_xpath_result_free(ns_result);
    }
    quorvel_xpath_compiled* compiled = nullptr;
    {
        xslt_xpath_ns_scope default_ns(context_default_ns ? context_default_ns : instr->xpath_default_ns,
                                       own_ns ? own_ns : t->ns_set);
        compiled = t->failed ? nullptr : quorvel_xpath_compile(text);
    }
    xslt_free(context_default_ns);
    if (!compiled && t->failed) {
        quorvel_free_string(text);
        if (own_ns) quorvel_xpath_ns_set_free(own_ns);
        return -1;
    }
    if (!compiled) {
        // An expression that does not compile fails the run, never
        // evaluates to nothing.
        const char* why = quorvel_last_error();
        xslt_fail(t, "XTDE3160: xsl:evaluate: \"%s\" does not compile: %s", xslt_quote(text).text,
                  why && *why ? why : "XPath syntax error");
        quorvel_free_string(text);
        if (own_ns) quorvel_xpath_ns_set_free(own_ns);
        return -1;
    }
    quorvel_free_string(text);
    quorvel_node* context = nullptr;
    quorvel_xpath_result* context_result = nullptr;
    if (instr->context_item) {
        context_result = xslt_eval(t, instr->context_item, node);
        size_t count = context_result ? quorvel_xpath_result_count(context_result) : 0;
        if (count > 1) {
            xslt_fail(t, "XTTE3210: the context-item of xsl:evaluate is a sequence of %zu items", count);
        } else if (count == 1) {
            context = quorvel_xpath_result_get_node(context_result, 0);
        }
    }
    // Without a context item the expression has none: a path or "." in it
    // fails (XPDY0002) rather than reading the source or an empty document.
    const bool absent = !context;
    // base-uri: the expression's static base URI, resolved against the
    // instruction's own. The module record stands in for one of the same
    // module with that base while the expression runs.
    char* base = nullptr;
    if (instr->ns && !t->failed) {
        char* given = eval_avt(t, instr->ns, node);
        if (given) {
            base = evaluate_base(xslt_static_base(t), given);
            std::free(given);
            if (!base) xslt_fail_memory(t, "out of memory in xsl:evaluate");
        }
    }
    quorvel_xslt_module based{};
    if (base) {
        if (t->module) based = *t->module;
        based.base = base;
        based.base_uri = base;
    }
    quorvel_xpath_result* r = nullptr;
    quorvel_grow_array<char*> names;
    if (!t->failed) {
        quorvel_xslt_binding* mark = t->bindings;
        for (const quorvel_xslt_instr* c = instr->children; c && !t->failed; c = c->next) {
            if (c->kind != XSLT_OP_WITH_PARAM || !c->name) continue;
            quorvel_xpath_result* value = xslt_bound_value(t, c, c->select, node);
            if (!t->failed) xslt_push_binding(t, c->name, value);
        }
        // The map's entries are bound last: a name both give takes the
        // map's value.
        if (instr->test && !t->failed) (void)bind_param_map(t, instr, node, &names);
        quorvel_xpath_ns_set* saved_ns = t->ns_set;
        if (instr->value) t->ns_set = own_ns;
        const int32_t saved_absent = t->context_absent;
        t->context_absent = absent;
        const quorvel_xslt_module* saved_module = t->module;
        if (base) t->module = &based;
        if (!t->failed) r = xslt_eval(t, compiled, context);
        t->module = saved_module;
        t->context_absent = saved_absent;
        t->ns_set = saved_ns;
        xslt_pop_bindings(t, mark);
    }
    std::free(base);
    for (size_t i = 0; i < names.count; i++) quorvel_work_free(names.data[i]);
    names.release();
    if (own_ns) quorvel_xpath_ns_set_free(own_ns);
    quorvel_xpath_compiled_free(compiled);
    if (context_result) quorvel_xpath_result_free(context_result);
    if (!r) return t->failed ? -1 : 0;
    if (instr->as) r = xslt_convert_to_type(t, instr, r);
    if (!r) return -1;
    return write_sequence(t, instr, r, node);
}

int32_t op_analyze_string(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    if (!instr->select || !instr->regex) return 0;
    // regex and flags are attribute value templates: a pattern that does
    // not vary is compiled once per run (the run's cache holds each pattern
    // and flags pair).
    xslt_owned_text regex_owned, flags_owned;
    const char* regex = xslt_avt_value(t, instr->regex, node, &regex_owned);
    const char* flags = regex ? xslt_avt_value(t, instr->regex_flags, node, &flags_owned) : nullptr;
    if (!regex || !flags) {
        if (!t->failed) xslt_fail_memory(t, "out of memory in xsl:analyze-string");
        return -1;
    }
    quorvel_xpath_result* r = xslt_eval(t, instr->select, node);
    if (!r) return 0;
    // The string to analyse is one string (or a node, or nothing): a number
    // or boolean is a type error, not its text.
    bool not_text = r->kind == XPATH_NUMBER || r->kind == XPATH_BOOLEAN;
    if (r->kind == XPATH_NODESET && r->value.nodeset && r->value.nodeset->count == 1 &&
        r->value.nodeset->items[0]->kind == kXpathCarrierNode) {
        // One typed item: a number (tags N, D, O, F but not a function's
        // FR or FN) or a boolean (B).
        const auto* c = reinterpret_cast<const quorvel_xpath_carrier*>(r->value.nodeset->items[0]);
        const char* text = c->text;
        not_text = c->ref_kind == 0 && text && c->length >= 2 && text[0] == kXpathTagMark &&
                   (std::strchr("NDOB", text[1]) ||
                    (text[1] == kXpathTagFloat && c->length >= 3 && text[2] != 'R' && text[2] != 'N'));
    }
    if (t->stylesheet && t->stylesheet->version >= 2 && not_text) {
        quorvel_xpath_result_free(r);
        xslt_fail(t, "XPTY0004: the select of xsl:analyze-string is a number or boolean, not a string");
        return -1;
    }
    char* text = value_of_string(t, r);
    quorvel_xpath_result_free(r);
    if (!text) {
        xslt_fail_memory(t, "out of memory in xsl:analyze-string");
        return -1;
    }
    const size_t length = std::strlen(text);
    if (length > INT32_MAX) {
        std::free(text);
        xslt_fail(t, "xsl:analyze-string: the string is too long to analyse");
        return -1;
    }
    // The same regular expressions as matches() and replace(); a pattern
    // or flags that do not compile analyse nothing.
    xslt_regex_entry local{};
    // A pattern or flags that vary with the context are compiled for this
    // execution alone: caching every value they take would grow the run's
    // cache (and its lookups) with the input.
    const bool varies = regex_owned.text || flags_owned.text;
    xslt_regex_entry* compiled = xslt_regex_for(varies ? nullptr : t, regex, flags, &local);
    if (!compiled || !compiled->program) {
        std::free(text);
        if (!compiled) {
            xslt_fail_memory(t, "out of memory compiling the regular expression of xsl:analyze-string");
            return -1;
        }
        return 0;
    }
    xre_status status = XRE_OK;
    xre_matcher* matcher = compiled->matcher;
    const quorvel_xslt_instr* matching = nullptr;
    const quorvel_xslt_instr* non_matching = nullptr;
    bool has_matching = false, has_non_matching = false;
    for (const quorvel_xslt_instr* c = instr->children; c; c = c->next) {
        if (c->kind == XSLT_OP_MATCHING_SUBSTRING) {
            matching = c->children;
            has_matching = true;
        } else if (c->kind == XSLT_OP_NON_MATCHING_SUBSTRING) {
            non_matching = c->children;
            has_non_matching = true;
        }
    }
    const int32_t pairs = xre_group_count(compiled->program) + 1;
    auto* offsets = static_cast<int64_t*>(quorvel_work_alloc(2 * static_cast<size_t>(pairs) * sizeof(int64_t)));
    auto* slots = static_cast<int32_t*>(quorvel_work_alloc(2 * static_cast<size_t>(pairs) * sizeof(int32_t)));
    int32_t result = 0;
    if (!matcher || !offsets || !slots) {
        // Without room for the match offsets nothing can be analysed.
        xslt_fail_memory(t, "out of memory for the match offsets of xsl:analyze-string");
        result = -1;
    }
    // First every match is found, so that last() in the branches is the
    // number of substrings: per match, where its search began and the
    // offsets of its groups.
    const size_t record = 1 + 2 * static_cast<size_t>(pairs);
    int64_t* found_matches = nullptr;
    size_t match_count = 0, match_capacity = 0;
    size_t substrings = 0;  // matching and non-matching ones
    size_t b = 0;
    bool done = result != 0 || length == 0;
    while (!done) {
        int found = xre_search(matcher, text, length, b, offsets, &status);
        if (found < 0) {
            if (status == XRE_NO_MEMORY) xslt_fail_memory(t, "out of memory matching in xsl:analyze-string");
            else xslt_fail(t, "xsl:analyze-string: the regular expression is too complex for its input: %.80s",
                           regex);
            result = -1;
            break;
        }
        if (!found) break;
        if (match_count == match_capacity) {
            size_t grown = match_capacity ? match_capacity * 2 : 16;
            void* p = grown <= SIZE_MAX / sizeof(int64_t) / record
                          ? quorvel_work_realloc(found_matches, match_count * record * sizeof(int64_t),
                                                 grown * record * sizeof(int64_t))
                          : nullptr;
            if (!p) {
                xslt_fail_memory(t, "out of memory matching in xsl:analyze-string");
                result = -1;
                break;
            }
            found_matches = static_cast<int64_t*>(p);
            match_capacity = grown;
        }
        int64_t* m = found_matches + match_count++ * record;
        m[0] = static_cast<int64_t>(b);
        std::memcpy(m + 1, offsets, 2 * static_cast<size_t>(pairs) * sizeof(int64_t));
        auto s = static_cast<size_t>(offsets[0]);
        auto e = static_cast<size_t>(offsets[1]);
        substrings += s > b ? 2 : 1;
        // An empty match gives the next character to no substring, so the
        // search moves on by one whole character.
        b = s == e ? s + char_length(text, s, length) : e;
        if (s == e && s >= length) b = length;
        if (b >= length) done = true;
    }
    const bool tail = !done && b < length;  // the text after the last match
    if (tail) substrings++;
    // Then the branches run, position() and last() counting the substrings;
    // regex-group() sees the match in xsl:matching-substring and no match
    // in xsl:non-matching-substring.
    const regex_state saved = save_regex_state(t);
    size_t position = 0;
    for (size_t i = 0; i < match_count && !result; i++) {
        const int64_t* m = found_matches + i * record;
        const auto from = static_cast<size_t>(m[0]);
        const auto s = static_cast<size_t>(m[1]);
        const auto e = static_cast<size_t>(m[2]);
        int32_t pending = 0;
        if (s > from) {
            ++position;
            if (has_non_matching) {
                put_regex_state(t, {nullptr, nullptr, 0, 0});
                pending = run_on_substring(t, non_matching, text, from, s, position, substrings);
                put_regex_state(t, saved);
                if (pending && has_matching) {
                    result = pending;
                    break;
                }
            }
        }
        ++position;
        if (has_matching) {
            for (int32_t g = 0; g < pairs; g++) {
                int64_t gs = m[1 + 2 * g], ge = m[2 + 2 * g];
                bool set = gs >= static_cast<int64_t>(from) && ge >= gs;
                slots[2 * g] = set ? static_cast<int32_t>(gs - static_cast<int64_t>(from)) : -1;
                slots[2 * g + 1] = set ? static_cast<int32_t>(ge - static_cast<int64_t>(from)) : -1;
            }
            put_regex_state(t, {text, slots, pairs, from});
            pending = run_on_substring(t, matching, text, s, e, position, substrings);
            put_regex_state(t, saved);
        }
        if (pending) result = pending;
    }
    if (!result && tail && has_non_matching) {
        put_regex_state(t, {nullptr, nullptr, 0, 0});
        result = run_on_substring(t, non_matching, text, b, length, substrings, substrings);
        put_regex_state(t, saved);
    }
    quorvel_work_free(found_matches);
    quorvel_work_free(slots);
    quorvel_work_free(offsets);
    xslt_regex_release(compiled, &local);
    std::free(text);
    return result;
}

namespace {

// True for an item xsl:where-populated leaves out, one deemed empty: a
// document or element node without children (attributes do not count),
// another node or an atomic value whose string value is empty. Maps,
// arrays and functions stay.
bool deemed_empty(quorvel_node* item, bool* failed) {
    if (reinterpret_cast<uintptr_t>(item) <= kXpathLowestItem) return false;
    if (item->kind == kXpathCarrierNode) {
        if (xpath_item_is_function(item)) return false;
        if (quorvel_node* referenced = xpath_carrier_referenced_node(item)) item = referenced;
    }
    if (item->kind == QUORVEL_NODE_DOCUMENT || item->kind == QUORVEL_NODE_ELEMENT)
        return !quorvel_node_first_child(item);
    char* text = get_node_text(item);
    if (!text) {
        *failed = true;
        return false;
    }
    const bool empty = !text[0];
    std::free(text);
    return empty;
}

}  // namespace

int32_t op_where_populated(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    if (!instr->children) return 0;
    if (t->direct_mode && !t->out.capturing) return xslt_abandon_direct(t);
    // The content is a sequence of items (a document node one item, however
    // many children it has); those deemed empty go, the others are written
    // as xsl:sequence writes them, so atomic values left side by side are
    // parted by a space and attributes reach the element being made.
    quorvel_xpath_result* r = xslt_capture_sequence(t, instr->children, node);
    if (!r) {
        if (!t->failed) xslt_fail_memory(t, "out of memory in xsl:where-populated");
        return -1;
    }
    if (t->failed) {
        quorvel_xpath_result_free(r);
        return -1;
    }
    quorvel_xpath_node_set* set = r->kind == XPATH_NODESET ? r->value.nodeset : nullptr;
    bool failed = false;
    size_t kept = 0;
    for (size_t i = 0; set && i < set->count; i++) {
        quorvel_node* item = set->items[i];
        if (!deemed_empty(item, &failed)) {
            set->items[kept++] = item;
        } else if (reinterpret_cast<uintptr_t>(item) > kXpathLowestItem &&
                   ((item->kind == kXpathAttributeNode && set->owns_attributes) ||
                    (item->kind == kXpathNamespaceNode && set->owns_namespaces) ||
                    (item->kind == kXpathCarrierNode && set->owns_carriers))) {
            xpath_nodeset_dispose_node(item);
        }
    }
    if (set) set->count = kept;
    if (failed) {
        quorvel_xpath_result_free(r);
        xslt_fail_memory(t, "out of memory in xsl:where-populated");
        return -1;
    }
    return write_sequence(t, instr, r, node);
}
