// The virtual machine: runs a tree's program over a running node set, with
// the same answer as the tree-walker or none at all. Steps walk the tree
// without making records for the nodes they pass; attribute tests read the
// attribute records in place; a descendant search from the document node
// reads the document's element index once a document has been searched
// twice. Whatever could differ from the tree-walker (synthetic context
// nodes, a failing predicate, memory running out) makes the machine decline
// and leave the context as it found it.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "core/small_stack.h"
#include "dom/dom.h"
#include "xpath/text_runs.h"
#include "xpath/xpath.h"

namespace {

using nodeset = quorvel_xpath_node_set;

int g_vm_enabled = 1;

// The programs of a tree: one for every path in it that the machine runs
// (the whole tree, function arguments, operands, predicates), sorted by
// the address of the path's node.
struct program_entry {
    const quorvel_xpath_ast_node* path;
    quorvel_xpath_program* program;
};

struct program_table {
    program_entry* entries;
    size_t count;
};

void table_free(program_table* t) {
    if (!t) return;
    for (size_t i = 0; i < t->count; i++) xpath_vm_program_free(t->entries[i].program);
    std::free(t->entries);
    std::free(t);
}

void free_table(void* p) { table_free(static_cast<program_table*>(p)); }

int entry_order(const void* a, const void* b) {
    auto x = reinterpret_cast<uintptr_t>(static_cast<const program_entry*>(a)->path);
    auto y = reinterpret_cast<uintptr_t>(static_cast<const program_entry*>(b)->path);
    return x < y ? -1 : x > y ? 1 : 0;
}

bool is_path(const quorvel_xpath_ast_node* e) {
    return e->type == AST_ABSOLUTE_PATH || e->type == AST_RELATIVE_PATH || e->type == AST_STEP;
}

// Paths, unions, calls of sum(), exists() and empty(), and
// filters ("(path)[last()]") may have programs.
bool may_have_program(const quorvel_xpath_ast_node* e) {
    if (is_path(e)) return true;
    if (e->type == AST_OPERATOR) return static_cast<int32_t>(e->number) == OP_UNION;
    if (e->type == AST_FILTER) return e->count == 2;
    return e->type == AST_FUNCTION_CALL && e->count == 1 && e->text &&
           (!std::strcmp(e->text, "sum") || !std::strcmp(e->text, "exists") || !std::strcmp(e->text, "empty") ||
            !std::strcmp(e->text, "count") || !std::strcmp(e->text, "boolean") || !std::strcmp(e->text, "not"));
}

// Compiles every path of the tree that the machine runs. The steps of a
// path (and the nested paths the tree-walker runs inline as steps) get no
// program of their own, but the paths inside their predicates do. NULL only
// when memory ran out.
program_table* table_build(const quorvel_xpath_ast_node* root) {
    auto* t = static_cast<program_table*>(quorvel_plain_calloc(1, sizeof(program_table)));
    if (!t) return nullptr;
    struct item {
        const quorvel_xpath_ast_node* node;
        bool inside;  // a step or inline path of an enclosing path
    };
    item* stack = nullptr;
    size_t depth = 0, stack_capacity = 0, capacity = 0;
    bool ok = true;
    auto push = [&](const quorvel_xpath_ast_node* n, bool inside) {
        if (!n) return;
        if (depth == stack_capacity) {
            size_t fresh = stack_capacity ? stack_capacity * 2 : 64;
            auto* grown = static_cast<item*>(quorvel_plain_realloc(stack, fresh * sizeof(item)));
            if (!grown) {
                ok = false;
                return;
            }
            stack = grown;
            stack_capacity = fresh;
        }
        stack[depth++] = {n, inside};
    };
    push(root, false);
    while (ok && depth) {
        item it = stack[--depth];
        const quorvel_xpath_ast_node* e = it.node;
        if (!it.inside && may_have_program(e)) {
            if (quorvel_xpath_program* p = xpath_vm_compile(e)) {
                if (t->count == capacity) {
                    size_t fresh = capacity ? capacity * 2 : 8;
                    auto* grown = static_cast<program_entry*>(quorvel_plain_realloc(t->entries, fresh * sizeof(program_entry)));
                    if (!grown) {
                        xpath_vm_program_free(p);
                        ok = false;
                        break;
                    }
                    t->entries = grown;
                    capacity = fresh;
                }
                t->entries[t->count++] = {e, p};
            }
        }
        bool path = is_path(e) || e->type == AST_FILTER_PATH;
        for (size_t i = 0; i < e->count; i++) {
            const quorvel_xpath_ast_node* child = e->children[i];
            // A step's first child is its node test; the rest are predicates.
            bool inside = (path && i > 0 && e->type == AST_FILTER_PATH) ||
                          (path && e->type != AST_STEP && e->type != AST_FILTER_PATH && child &&
                           (child->type == AST_STEP || child->type == AST_RELATIVE_PATH));
            push(child, inside);
        }
    }
    std::free(stack);
    if (!ok) {
        table_free(t);
        return nullptr;
    }
    if (t->count > 1) std::qsort(t->entries, t->count, sizeof(program_entry), entry_order);
    return t;
}

const quorvel_xpath_program* table_find(const program_table* t, const quorvel_xpath_ast_node* path) {
    size_t lo = 0, hi = t->count;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        const quorvel_xpath_ast_node* at = t->entries[mid].path;
        if (at == path) return t->entries[mid].program;
        if (reinterpret_cast<uintptr_t>(at) < reinterpret_cast<uintptr_t>(path)) lo = mid + 1;
        else hi = mid;
    }
    return nullptr;
}

// The tree's programs: compiled by the first evaluation, published with
// one compare-and-swap so that every thread runs the same programs and none
// is ever replaced while another thread may run it. NULL when memory ran out.
const program_table* table_of(quorvel_xpath_tree* tree) {
    void* p = __atomic_load_n(&tree->program, __ATOMIC_ACQUIRE);
    if (p) return static_cast<const program_table*>(p);
    program_table* fresh = table_build(tree->root);
    if (!fresh) return nullptr;
    void (*release)(void*) = free_table;
    __atomic_store_n(&tree->program_free, release, __ATOMIC_RELEASE);
    void* expected = nullptr;
    if (__atomic_compare_exchange_n(&tree->program, &expected, static_cast<void*>(fresh), false, __ATOMIC_ACQ_REL,
                                    __ATOMIC_ACQUIRE))
        return fresh;
    table_free(fresh);
    return static_cast<const program_table*>(expected);
}

bool is_item(const quorvel_node* n) { return reinterpret_cast<uintptr_t>(n) > kXpathLowestItem; }

bool is_synthetic(const quorvel_node* n) {
    return n->kind == kXpathAttributeNode || n->kind == kXpathNamespaceNode || n->kind == kXpathCarrierNode;
}

nodeset* owning_set() {
    nodeset* s = xpath_nodeset_new();
    if (s) s->owns_attributes = s->owns_namespaces = s->owns_carriers = 1;
    return s;
}

// ---- Navigation, as the tree-walker sees the tree --------------------------------------------------

quorvel_node* top_level_parent(const quorvel_node* n) {
    quorvel_document* doc = node_public_document(n);
    if (!doc || doc->parentless_top) return nullptr;
    quorvel_node* docnode = xpath_document_node(doc);
    if (!docnode) return nullptr;
    if (n->kind == QUORVEL_NODE_ELEMENT && reinterpret_cast<const quorvel_element*>(n) == doc->root) return docnode;
    for (quorvel_node* t = quorvel_node_first_child(docnode); t; t = quorvel_node_next_sibling(t))
        if (t == n) return docnode;
    return nullptr;
}

// Parent of a tree node (never a synthetic one): the element, or the
// document node for top-level nodes.
quorvel_node* parent_of(const quorvel_node* n) {
    if (n->kind == QUORVEL_NODE_DOCUMENT || n->kind == QUORVEL_NODE_DOCTYPE) return nullptr;
    if (quorvel_node* p = quorvel_node_parent_raw(n)) return p;
    return top_level_parent(n);
}

bool has_children(const quorvel_node* n) {
    return n->kind == QUORVEL_NODE_ELEMENT || n->kind == QUORVEL_NODE_DOCUMENT;
}

quorvel_node* first_child(const quorvel_node* n) {
    if (n->kind == QUORVEL_NODE_ELEMENT) return quorvel_elem_first_child_raw(reinterpret_cast<const quorvel_element*>(n));
    return n->kind == QUORVEL_NODE_DOCUMENT ? quorvel_node_first_child(n) : nullptr;
}

quorvel_node* next_sibling(const quorvel_node* n) { return quorvel_node_next_raw(n); }

// Next node in document order inside the subtree of top, or NULL; depth
// follows the moves (one down, or up as many levels as climbed). In line in
// the descendant walks, which call it once per node: the parent link is
// read directly, and only a top-level node asks for its document node.
inline __attribute__((always_inline)) quorvel_node* next_in_subtree(quorvel_node* n, const quorvel_node* top,
                                                                    long& depth) {
    if (n->kind == QUORVEL_NODE_ELEMENT)
        if (quorvel_node* down = quorvel_elem_first_child_raw(reinterpret_cast<const quorvel_element*>(n))) {
            depth++;
            return down;
        }
    while (n && n != top) {
        if (quorvel_node* next = next_sibling(n)) return next;
        quorvel_node* up = quorvel_node_parent_raw(n);
        n = up ? up : parent_of(n);
        depth--;
    }
    return nullptr;
}

// ---- Tests and attribute predicates -------------------------------------------------------------------

struct test {
    uint8_t kind;
    const char* name;
    bool namespaces_in_use;
    // The stored 16-bit hash of the name: most other elements differ there.
    uint16_t hash = 0;
    // The stored name last found equal: a document keeps one copy of each
    // name, so most matches compare one pointer.
    mutable const char* equal = nullptr;
    // A prefixed test: its prefix, its whole name and the namespace the
    // prefix is bound to (NULL when unbound: the prefix is then compared).
    const char* prefix = nullptr;
    const char* qualified = nullptr;
    const char* uri = nullptr;
    // Every node the step starts from lies in a document that declares no
    // namespace: an element of such a document without a record of its own
    // (no prefix, no URI remembered) is in no namespace, and its document
    // need not be looked up.
    bool plain_documents = false;
};

bool uri_equal(const char* a, const char* b) {
    if (!a || !a[0]) return !b || !b[0];
    return b && !std::strcmp(a, b);
}

inline __attribute__((always_inline)) bool test_matches(const test& t, const quorvel_node* n) {
    switch (t.kind) {
    case VM_TEST_NAME: {
        if (n->kind != QUORVEL_NODE_ELEMENT) return false;
        auto* e = reinterpret_cast<quorvel_element*>(const_cast<quorvel_node*>(n));
        if (e->name_hash != t.hash) return false;
        const char* name = quorvel_elem_name_raw(e);
        if (!name) name = "";
        if (name != t.equal) {
            // Names are short: compared in line, byte by byte.
            const char* a = name;
            const char* b = t.name;
            while (*a && *a == *b) a++, b++;
            if (*a != *b) return false;
            t.equal = name;
        }
        if (!t.namespaces_in_use || (t.plain_documents && !quorvel_elem_ext(e))) return true;
        const char* uri = quorvel_element_namespace(e);
        return !uri || !uri[0];
    }
    case VM_TEST_QNAME: {
        if (n->kind != QUORVEL_NODE_ELEMENT) return false;
        auto* e = reinterpret_cast<quorvel_element*>(const_cast<quorvel_node*>(n));
        if (std::strcmp(quorvel_element_name(e), t.name) != 0) return false;
        if (t.uri) return uri_equal(t.uri, quorvel_element_namespace(e));
        const char* p = quorvel_element_prefix(e);
        return p && !std::strcmp(p, t.prefix);
    }
    case VM_TEST_ANY_ELEMENT: return n->kind == QUORVEL_NODE_ELEMENT;
    case VM_TEST_NODE: return true;
    case VM_TEST_TEXT: return n->kind == QUORVEL_NODE_TEXT || n->kind == QUORVEL_NODE_CDATA;
    default: return n->kind == QUORVEL_NODE_COMMENT;
    }
}

// A decoded predicate. Variables are resolved when the step starts: a
// string or number binding becomes the matching comparison, any other the
// predicate's own tree.
struct predicate {
    uint8_t op;
    const char* attribute;
    const char* text;
    double number;
    const quorvel_xpath_ast_node* tree;
    // contains(): where the text comes from (0 a child element, found by
    // child, 1 an attribute, 2 the node itself, 3 its first text child);
    // failed is set when a text could not be made.
    uint8_t source = 0;
    test child{VM_TEST_NAME, nullptr, false};
    bool* failed = nullptr;
    // Outside XPath 1.0 rules a child source of several nodes is a type
    // error: the predicate is left to the tree-walker, which raises it.
    bool single_source = false;
    // VM_PRED_ATTR_EQ_NUMBER outside XPath 1.0 rules: a value that is no
    // number fails the comparison (failed is then set).
    bool cast_fails = false;
};

bool simple(const predicate& p) {
    return p.op == VM_PRED_HAS_ATTR || p.op == VM_PRED_ATTR_EQ_STRING || p.op == VM_PRED_ATTR_EQ_NUMBER ||
           p.op == VM_PRED_CONTAINS;
}

// The string value of an element, as the tree-walker makes it: the text of
// a lone text child in place (*owned NULL), else a new copy in *owned. NULL
// when memory ran out.
const char* element_text(const quorvel_node* e, char** owned) {
    *owned = nullptr;
    quorvel_node* first = quorvel_elem_first_child_raw(reinterpret_cast<const quorvel_element*>(e));
    if (!first) return "";
    if (first->kind == QUORVEL_NODE_TEXT && !next_sibling(first)) {
        const char* text = quorvel_text_node_get_content(first);
        return text ? text : "";
    }
    *owned = quorvel_element_get_text_content(e);
    return *owned;
}

// contains(source, text) at n: the first source node's string value ("" for
// none) holds the text.
bool contains_passes(const predicate& p, const quorvel_node* n) {
    if (!p.text[0] && !(p.single_source && p.source == 0)) return true;
    if (p.source == 2 || p.source == 3) {
        const quorvel_node* from = n;
        if (p.source == 3) {
            from = nullptr;
            if (has_children(n))
                for (quorvel_node* x = first_child(n); x && !from; x = next_sibling(x))
                    if (x->kind == QUORVEL_NODE_TEXT || x->kind == QUORVEL_NODE_CDATA) from = x;
            if (!from) return false;
        }
        if ((from->kind == QUORVEL_NODE_TEXT || from->kind == QUORVEL_NODE_CDATA) && !xpath_text_run_follows(from)) {
            const char* text = quorvel_text_node_get_content(from);
            return text && std::strstr(text, p.text);
        }
        char* owned = nullptr;
        const char* text = from->kind == QUORVEL_NODE_ELEMENT ? element_text(from, &owned) : (owned = get_node_text(from));
        if (!text) {
            *p.failed = true;
            return false;
        }
        bool found = std::strstr(text, p.text) != nullptr;
        std::free(owned);
        return found;
    }
    if (p.source == 1) {
        if (n->kind != QUORVEL_NODE_ELEMENT) return false;
        auto* e = reinterpret_cast<quorvel_element*>(const_cast<quorvel_node*>(n));
        for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a)) {
            const char* name = quorvel_attribute_get_name(a);
            if (!name || std::strcmp(name, p.attribute) != 0) continue;
            const char* value = quorvel_attribute_get_value(e, a);
            return value && std::strstr(value, p.text);
        }
        return false;
    }
    if (!has_children(n)) return !p.text[0];
    for (quorvel_node* x = first_child(n); x; x = next_sibling(x)) {
        if (!test_matches(p.child, x)) continue;
        if (p.single_source) {
            for (quorvel_node* y = next_sibling(x); y; y = next_sibling(y))
                if (test_matches(p.child, y)) {
                    *p.failed = true;
                    return false;
                }
        }
        if (!p.text[0]) return true;
        char* owned;
        const char* text = element_text(x, &owned);
        if (!text) {
            *p.failed = true;
            return false;
        }
        bool found = std::strstr(text, p.text) != nullptr;
        std::free(owned);
        return found;
    }
    return !p.text[0];
}

// Whether an element's attribute named p.attribute exists (and equals the
// value). Values read as the tree-walker's attribute nodes hold them:
// references decoded, a missing value empty.
bool attribute_passes(const predicate& p, const quorvel_node* n) {
    if (p.op == VM_PRED_CONTAINS) return contains_passes(p, n);
    if (n->kind != QUORVEL_NODE_ELEMENT) return false;
    auto* e = reinterpret_cast<quorvel_element*>(const_cast<quorvel_node*>(n));
    for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a)) {
        const char* name = quorvel_attribute_get_name(a);
        if (!name || std::strcmp(name, p.attribute) != 0) continue;
        if (p.op == VM_PRED_HAS_ATTR) return true;
        const char* value = quorvel_attribute_get_value(e, a);
        if (!value) value = "";
        if (p.op == VM_PRED_ATTR_EQ_STRING) {
            if (!std::strcmp(value, p.text)) return true;
            continue;
        }
        double v;
        if (p.cast_fails) {
            // Outside XPath 1.0 rules the value is cast to xs:double, and a
            // text that is no number fails: the tree-walker raises it.
            if (!xpath_untyped_double(value, &v)) {
                *p.failed = true;
                return false;
            }
        } else {
            v = xpath_string_to_number(value);
        }
        if (v == p.number) return true;
    }
    return false;
}

bool all_pass(const predicate* preds, size_t count, const quorvel_node* n) {
    for (size_t i = 0; i < count; i++)
        if (!attribute_passes(preds[i], n)) return false;
    return true;
}

// ---- Keys from variables ---------------------------------------------------------------------------------

// Whether comparing text with an untyped or string value is plain code
// point equality whatever the other value is: not shaped like a duration,
// a time, a date or a number with a sign (those compare by value when the
// other side is shaped the same way).
bool plain_key_text(const char* t) {
    if (!t[0]) return true;
    if (std::strchr(t, ':')) return false;
    char first = t[0];
    if (first == 'P' || first == '-' || first == '+' || first == ' ' || first == '\t' || first == '\n' || first == '\r')
        return false;
    if (first < '0' || first > '9') return true;
    for (const char* c = t; *c; c++)
        if (*c < '0' || *c > '9') return false;
    return true;
}

// The text of a key that is one item (a node, or a string or untyped
// value) compared by its plain text; NULL (with *no_memory false) when the
// key is anything else, and the predicate's tree must decide.
char* plain_key(const nodeset* s, bool* no_memory) {
    *no_memory = false;
    const quorvel_node* item = nullptr;
    for (size_t i = 0; s && i < s->count; i++) {
        if (!is_item(s->items[i])) continue;
        if (item) return nullptr;
        item = s->items[i];
    }
    if (!item) return nullptr;
    char* text = nullptr;
    if (item->kind == kXpathCarrierNode) {
        auto* car = reinterpret_cast<const quorvel_xpath_carrier*>(item);
        if (car->ref_kind != XPATH_REF_NONE || !car->text) return nullptr;
        const char* t = car->text;
        if (t[0] == kXpathTagMark) {
            if (t[1] != 'U') return nullptr;
            t += 2;
        }
        if (std::strlen(t) != car->length - static_cast<size_t>(t - car->text)) return nullptr;  // holds a NUL
        text = xpath_plain_strdup(t);
    } else if (item->kind == kXpathAttributeNode || item->kind == QUORVEL_NODE_ELEMENT ||
               item->kind == QUORVEL_NODE_TEXT || item->kind == QUORVEL_NODE_CDATA) {
        text = get_node_text(item);
    } else {
        return nullptr;
    }
    if (!text) {
        *no_memory = true;
        return nullptr;
    }
    if (!plain_key_text(text)) {
        std::free(text);
        return nullptr;
    }
    return text;
}

// ---- The machine ----------------------------------------------------------------------------------------

struct machine {
    quorvel_xpath_context* c;
    const quorvel_xpath_program* program;
    const uint8_t* ip;
    bool namespaces_in_use;
    bool failed = false;  // a predicate could not be decided: decline
    uint64_t visited = 0;  // nodes the steps' walks and index searches met
    // Inside sum(): attribute steps add their values here instead of
    // making nodes (summing stays true while every value is a plain integer).
    bool summing = false;
    int64_t sum_total = 0;
    // The same values added as numbers in document order, which is the
    // total once a value has a fraction (sum_inexact).
    double sum_number = 0;
    bool sum_inexact = false;
    size_t sum_items = 0;
    // Inside count(), exists(), empty() or "(path)[last()]": the aggregate
    // (VM_END when none). While sinking, the running step hands its nodes
    // here instead of to its set: they come in document order, each once,
    // and only their number and the last one are kept. stop_at_first ends
    // the step at its first node (stopped tells so), where nothing later
    // could fail.
    uint8_t aggregate = VM_END;
    bool sinking = false;
    bool sank = false;
    bool stop_at_first = false;
    bool stopped = false;
    size_t sunk = 0;
    quorvel_node* sunk_last = nullptr;

    // Adds x to the step's set, or to the aggregate while sinking; false when
    // memory ran out or the step is to stop.
    bool put(nodeset* out, quorvel_node* x) {
        if (!sinking) return xpath_nodeset_add_fast(out, x) != 0;
        sunk++;
        sunk_last = x;
        if (!stop_at_first) return true;
        stopped = true;
        return false;
    }

    uint8_t u8() { return *ip++; }
    size_t u16() {
        size_t v = static_cast<size_t>(ip[0]) << 8 | ip[1];
        ip += 2;
        return v;
    }
    const quorvel_xpath_vm_constant* constant(size_t index) {
        return index < program->constant_count ? &program->constants[index] : nullptr;
    }
};

// Keeps the items[0..*size) (their order gives the positions) that pass
// the predicate, moved to the front; *size becomes their number. False when
// evaluation failed.
bool filter(machine& m, quorvel_node** items, size_t* kept, const predicate& p) {
    size_t size = *kept, out = 0;
    quorvel_xpath_context* c = m.c;
    for (size_t i = 0; i < size; i++) {
        quorvel_node* n = items[i];
        bool keep;
        if (p.op == VM_PRED_POSITION) {
            keep = p.number == static_cast<double>(i + 1);
        } else if (simple(p)) {
            keep = attribute_passes(p, n);
        } else {
            c->node = n;
            c->position = i + 1;
            c->size = size;
            // A path asks whether it has a node: its first one tells.
            int found = xpath_path_truth(c, p.tree);
            if (found != -2) {
                if (found < 0) return false;
                if (found) items[out++] = n;
                continue;
            }
            quorvel_xpath_result* r = evaluate_expr(c, p.tree);
            if (!r) return false;
            // A sequence that begins with an atomic item may select by
            // position or have no truth value: the tree-walker's part.
            if ((r->kind == XPATH_STRING && r->type_name) ||
                (r->kind == XPATH_NODESET && r->value.nodeset && r->value.nodeset->count >= 1 &&
                 is_item(r->value.nodeset->items[0]) && r->value.nodeset->items[0]->kind == kXpathCarrierNode)) {
                xpath_result_free(r);
                return false;
            }
            keep = r->kind == XPATH_NUMBER ? r->value.number == static_cast<double>(i + 1) : xpath_to_boolean(r) != 0;
            xpath_result_free(r);
        }
        if (keep) items[out++] = n;
    }
    *kept = out;
    return true;
}

// How many nodes of one input's axis a step needs when its first predicate
// selects by position: the k-th decides, and nothing after it can (SIZE_MAX
// when the first predicate is no position; 0 when no node stands at it).
size_t nodes_needed(const predicate* preds, size_t count) {
    if (!count || preds[0].op != VM_PRED_POSITION) return SIZE_MAX;
    double k = preds[0].number;
    if (!(k >= 1)) return 0;
    if (k >= 1e15) return SIZE_MAX;
    return static_cast<double>(static_cast<size_t>(k)) == k ? static_cast<size_t>(k) : 0;
}

// Filters the nodes an input's axis gave, items[begin..) of s in axis
// order, in place through every predicate; false when one failed.
bool filter_tail(machine& m, nodeset* s, size_t begin, const predicate* preds, size_t count) {
    size_t n = s->count - begin;
    for (size_t p = 0; p < count && n; p++)
        if (!filter(m, s->items + begin, &n, preds[p])) return false;
    s->count = begin + n;
    return true;
}

// Calls take(node) for the nodes of the axis from n that pass the test, in
// axis order: take answers 1 when it kept the node, 0 when not, -1 to stop
// (then false). *nested (when given) is set when a node kept on a
// descendant axis lies below another one kept.
template <typename F>
bool each_on_axis(int32_t axis, const test& t, quorvel_node* n, F&& take, bool* nested = nullptr) {
    auto offer = [&](quorvel_node* x) { return !test_matches(t, x) || take(x) >= 0; };
    // Text that continues the run of the node met before it is no node of
    // the data model; only text and node tests can meet it.
    bool texts = t.kind == VM_TEST_TEXT || t.kind == VM_TEST_NODE;
    switch (axis) {
    case AXIS_SELF:
        return offer(n);
    case AXIS_PARENT:
        if (quorvel_node* p = parent_of(n)) return offer(p);
        return true;
    case AXIS_CHILD:
        if (texts) {
            quorvel_node* before = nullptr;
            for (quorvel_node* x = first_child(n); x; before = x, x = next_sibling(x))
                if (!xpath_text_continues(before, x) && !offer(x)) return false;
            return true;
        }
        for (quorvel_node* x = first_child(n); x; x = next_sibling(x))
            if (!offer(x)) return false;
        return true;
    default: {
        // A node is below the last one kept while every node walked since
        // is deeper than that one.
        long depth = 0, kept_depth = 0, lowest = LONG_MAX;
        bool any = false;
        quorvel_node* before = nullptr;
        auto visit = [&](quorvel_node* x) __attribute__((always_inline)) {
            if (depth < lowest) lowest = depth;
            if (texts) {
                bool continues = xpath_text_continues(before, x);
                before = x;
                if (continues) return true;
            }
            if (!test_matches(t, x)) return true;
            int r = take(x);
            if (r < 0) return false;
            if (r > 0 && nested) {
                if (any && lowest > kept_depth) *nested = true;
                any = true;
                kept_depth = depth;
                lowest = LONG_MAX;
            }
            return true;
        };
        if (axis == AXIS_DESCENDANT_OR_SELF && !visit(n)) return false;
        depth = 1;
        for (quorvel_node* x = first_child(n); x; x = next_in_subtree(x, n, depth))
            if (!visit(x)) return false;
        return true;
    }
    }
}

// ---- Child steps in document order ---------------------------------------------------------------

// The machine's side of the walk that hands a child step's groups out in
// document order.
struct group_tree {
    machine& m;
    const test& t;
    const predicate* preds;
    size_t count;
    bool all_simple;
    nodeset* out;

    static quorvel_node* first_child(const quorvel_node* n) { return ::first_child(n); }
    static quorvel_node* next_sibling(const quorvel_node* n) { return ::next_sibling(n); }
    // The document node above the last top-level node met: walks up from
    // every input reach the top.
    const quorvel_node* top = nullptr;
    quorvel_node* above_top = nullptr;
    quorvel_node* parent(const quorvel_node* n) {
        if (quorvel_node* p = quorvel_node_parent_raw(n)) return p;
        if (n == top) return above_top;
        if (n->kind == QUORVEL_NODE_DOCUMENT) return nullptr;
        top = n;
        return above_top = parent_of(n);
    }
    bool emit(quorvel_node* x) { return m.put(out, x); }
    bool group(quorvel_node* parent, nodeset* kept) {
        quorvel_node* before = nullptr;
        if (all_simple) {
            for (quorvel_node* x = first_child(parent); x; before = x, x = next_sibling(x)) {
                m.visited++;
                if (!xpath_text_continues(before, x) && test_matches(t, x) && all_pass(preds, count, x) &&
                    !xpath_nodeset_add_fast(kept, x))
                    return false;
            }
            return !m.failed;
        }
        // The group is built in place at the end of the kept list; a
        // leading position ends the walk of the children at that position.
        size_t begin = kept->count, needed = nodes_needed(preds, count);
        for (quorvel_node* x = first_child(parent); x && kept->count - begin < needed; before = x, x = next_sibling(x)) {
            m.visited++;
            if (!xpath_text_continues(before, x) && test_matches(t, x) && !xpath_nodeset_add_fast(kept, x)) return false;
        }
        return filter_tail(m, kept, begin, preds, count) && !m.failed;
    }
};

// The document's element index when a descendant search from its document
// node may read it: the index is built once a run of searches of the
// document shows it will be used (kXpathIndexAfterScans), and read only
// when the document's one top-level element is the root the index was made
// from.
// Whether the document's one top-level element is its root, from which
// the index and the name lists are made.
bool indexable(quorvel_document* doc) {
    if (!doc || !doc->root) return false;
    quorvel_node* docnode = xpath_document_node(doc);
    if (!docnode) return false;
    size_t elements = 0;
    for (quorvel_node* t = quorvel_node_first_child(docnode); t; t = quorvel_node_next_sibling(t)) {
        if (t->kind != QUORVEL_NODE_ELEMENT) continue;
        if (reinterpret_cast<quorvel_element*>(t) != doc->root || ++elements > 1) return false;
    }
    return elements == 1;
}

const quorvel_element_index* index_for(quorvel_document* doc) {
    if (!indexable(doc)) return nullptr;
    auto* index = __atomic_load_n(&doc->element_index, __ATOMIC_ACQUIRE);
    if (index) return index;
    if (__atomic_add_fetch(&doc->descendant_scans, 1, __ATOMIC_RELAXED) <= kXpathIndexAfterScans) return nullptr;
    quorvel_element_index* fresh = quorvel_element_index_build(doc);
    if (!fresh) return nullptr;
    quorvel_element_index* expected = nullptr;
    if (__atomic_compare_exchange_n(&doc->element_index, &expected, fresh, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return fresh;
    quorvel_element_index_free(fresh);
    return expected;
}

// A descendant name search from the document node through the index: the
// members of the narrowest entry, in document order. False when the index
// cannot answer (the caller walks).
bool search_index(machine& m, const quorvel_element_index* index, const test& t, const predicate* preds,
                  size_t count, nodeset* out, bool* ok, bool* nested) {
    // Any element (*): only an attribute predicate can narrow the search.
    // A prefixed name is looked up by its local name, its namespace tested
    // on each member.
    bool any_element = t.kind == VM_TEST_ANY_ELEMENT;
    const quorvel_element_index_name* entry =
        any_element ? nullptr : quorvel_element_index_find_name(index, t.name, std::strlen(t.name));
    if (!entry && !any_element) return true;  // no element has the name
    quorvel_element* const* members = entry ? entry->elements : nullptr;
    const uint32_t* positions = entry ? entry->positions : nullptr;
    size_t member_count = entry ? entry->count : SIZE_MAX;
    // An attribute entry narrows the search further; an empty value is not
    // grouped, so that one search walks its name entry instead.
    for (size_t p = 0; p < count; p++) {
        const predicate& pr = preds[p];
        if (pr.op == VM_PRED_ATTR_EQ_NUMBER || pr.op == VM_PRED_CONTAINS || (pr.op == VM_PRED_ATTR_EQ_STRING && !pr.text[0]))
            continue;
        const quorvel_element_index_attribute* attribute =
            quorvel_element_index_find_attribute(index, pr.attribute, std::strlen(pr.attribute));
        if (!attribute) return true;  // no element has the attribute
        if (pr.op == VM_PRED_HAS_ATTR) {
            if (attribute->count < member_count) {
                members = attribute->elements;
                positions = attribute->positions;
                member_count = attribute->count;
            }
            continue;
        }
        const quorvel_element_index_value* v = nullptr;
        if (!quorvel_element_index_find_value(attribute, pr.text, std::strlen(pr.text), &v)) return false;
        if (!v) return true;
        members = v->elements;
        positions = v->positions;
        member_count = v->count;
        break;
    }
    if (!members) return false;  // nothing narrowed a search of every element: the caller walks
    quorvel_element* last = nullptr;
    bool any = false;
    uint32_t kept_end = 0;  // the last element of the last kept one's subtree
    for (size_t i = 0; i < member_count; i++) {
        quorvel_element* e = members[i];
        if (e == last) continue;  // an element listed once per attribute of the name
        last = e;
        auto* n = reinterpret_cast<quorvel_node*>(e);
        m.visited++;
        if (!test_matches(t, n) || !all_pass(preds, count, n)) continue;
        uint32_t position = positions[i];
        if (position >= index->element_count) {
            *nested = true;
        } else {
            if (any && position <= kept_end) *nested = true;
            any = true;
            kept_end = index->subtree_ends[position];
        }
        if (!m.put(out, n)) {
            *ok = false;
            return true;
        }
    }
    return true;
}

// Before the document has an index, a whole-tree search of a local name
// reads the elements of that name that an earlier search gathered. The
// first search of a name walks the tree as it must anyway; the second
// gathers the list (build: the search takes the whole axis; at_once: on the
// first search already), so that searching the name again walks nothing.
// The walk's elements count as visited.
const quorvel_element_name_list* name_list_for(machine& m, quorvel_document* doc, const char* name, bool build,
                                               bool at_once = false) {
    if (!name || !indexable(doc)) return nullptr;
    return quorvel_element_name_list_get(doc, name, std::strlen(name), build, &m.visited, at_once);
}

// The search of search_index through a name list.
void search_list(machine& m, const quorvel_element_name_list* list, const test& t, const predicate* preds,
                 size_t count, nodeset* out, bool* ok, bool* nested) {
    if (list->nested) *nested = true;
    for (size_t i = 0; i < list->count; i++) {
        auto* n = reinterpret_cast<quorvel_node*>(list->elements[i]);
        m.visited++;
        if (!test_matches(t, n) || !all_pass(preds, count, n)) continue;
        if (!m.put(out, n)) {
            *ok = false;
            return;
        }
    }
}

// How many members of a kept name list pass a name test that has no
// predicates, and the last of them, read from the list's filing by
// namespace without visiting a member. False when the test's namespace is
// not known (an unbound prefix): the caller reads the members.
bool list_tally(const quorvel_element_name_list* list, const test& t, size_t* count, quorvel_node** last) {
    *count = 0;
    *last = nullptr;
    if (t.kind != VM_TEST_NAME && (t.kind != VM_TEST_QNAME || !t.uri)) return false;
    if (!t.namespaces_in_use && t.kind == VM_TEST_NAME) {
        *count = list->count;
    } else {
        if (!list->namespace_count && list->count) return false;  // filed before namespaces came in use
        const char* uri = t.kind == VM_TEST_QNAME ? t.uri : nullptr;
        for (size_t k = 0; k < list->namespace_count; k++) {
            const quorvel_element_name_list_namespace& ns = list->namespaces[k];
            if (!uri_equal(uri, ns.uri)) continue;
            *count = ns.count;
            *last = reinterpret_cast<quorvel_node*>(list->elements[ns.last]);
            return true;
        }
        return true;
    }
    if (*count) *last = reinterpret_cast<quorvel_node*>(list->elements[*count - 1]);
    return true;
}

// Whether a step's nodes from a set where no node is below another, in
// document order, are again such a set (descendants: when none of them is
// below another).
bool keeps_flat(int32_t axis) { return axis == AXIS_CHILD || axis == AXIS_SELF; }

// Whether the function names the machine reads (sum, contains) are the
// standard functions: an application function may take their names.
bool standard_functions(const quorvel_xpath_context* c) {
    return !c->registry_borrowed && !(c->document && c->document->user_functions);
}

bool is_namespace_declaration(const char* name) {
    return !std::strncmp(name, "xmlns", 5) && (name[5] == '\0' || name[5] == ':');
}

// Whether an attribute passes the test of an attribute step.
bool attribute_matches(const test& t, const char* name, const quorvel_attribute* a) {
    if (is_namespace_declaration(name)) return false;
    switch (t.kind) {
    case VM_TEST_NAME: return !std::strchr(name, ':') && !std::strcmp(name, t.name);
    case VM_TEST_QNAME: {
        if (!t.uri) return !std::strcmp(name, t.qualified);
        const char* colon = std::strchr(name, ':');
        return !std::strcmp(colon ? colon + 1 : name, t.name) &&
               uri_equal(t.uri, quorvel_attribute_namespace_uri(const_cast<quorvel_attribute*>(a)));
    }
    case VM_TEST_ANY_ELEMENT:
    case VM_TEST_NODE: return true;
    default: return false;
    }
}

// The attribute node record the tree-walker makes for a, in one block: the
// record, then its name, value and namespace texts (which the record's
// disposal knows to leave). NULL when memory ran out.
quorvel_node* attribute_node(quorvel_element* owner, quorvel_attribute* a) {
    return xpath_attribute_node_new(owner, quorvel_attribute_get_name(a), quorvel_attribute_get_value(owner, a),
                                    quorvel_attribute_namespace_uri(a));
}

// Calls take(element, attribute, name) for the attributes of the elements of
// input that pass the test, in document order (input being so ordered);
// false when take returned false.
template <typename F>
bool each_attribute(const nodeset* input, const test& t, F&& take) {
    for (size_t i = 0; i < input->count; i++) {
        quorvel_node* n = input->items[i];
        if (n->kind != QUORVEL_NODE_ELEMENT) continue;
        auto* e = reinterpret_cast<quorvel_element*>(n);
        for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a)) {
            const char* name = quorvel_attribute_get_name(a);
            if (!name) name = "";
            if (attribute_matches(t, name, a) && !take(e, a)) return false;
        }
    }
    return true;
}

bool add_integer_text(const char* s, int64_t* total);
bool add_number_text(machine& m, const char* s);

// A closing attribute step: the attribute nodes of the input's elements, in
// a set that owns them (inside sum(), their values added up instead).
// Consumes input; NULL when memory ran out or a value is not a plain integer.
nodeset* attribute_step(machine& m, nodeset* input, const test& t, bool to_aggregate) {
    nodeset* out = owning_set();
    bool ok = out != nullptr;
    if (ok && to_aggregate) {
        // The input is in document order, each node once: so are the
        // attributes, and only the last one needs a record.
        quorvel_element* last_owner = nullptr;
        quorvel_attribute* last = nullptr;
        ok = each_attribute(input, t, [&](quorvel_element* e, quorvel_attribute* a) {
            m.sunk++;
            last_owner = e;
            last = a;
            if (m.stop_at_first) m.stopped = true;
            return !m.stopped;
        });
        if (ok && last && m.aggregate == VM_LAST) ok = (m.sunk_last = attribute_node(last_owner, last)) != nullptr;
        m.sank = ok;
    } else if (ok && m.summing)
        ok = each_attribute(input, t, [&](quorvel_element* e, quorvel_attribute* a) {
            m.sum_items++;
            const char* value = quorvel_attribute_get_value(e, a);
            return add_number_text(m, value ? value : "");
        });
    else if (ok)
        ok = each_attribute(input, t, [&](quorvel_element* e, quorvel_attribute* a) {
            quorvel_node* s = attribute_node(e, a);
            if (s && xpath_nodeset_add_fast(out, s)) return true;
            if (s) xpath_nodeset_dispose_node(s);
            return false;
        });
    xpath_nodeset_free(input);
    if (!ok) {
        xpath_nodeset_free(out);
        return nullptr;
    }
    return out;
}

// The most starting nodes whose documents a name test looks up before it
// runs (see test::plain_documents).
constexpr size_t kPlainDocumentsLookups = 8;

// Runs one step (its operands at m.ip) over input, which it consumes. NULL
// when the machine declines.
nodeset* run_step(machine& m, nodeset* input, bool& flat) {
    auto axis = static_cast<int32_t>(m.u8());
    test t{m.u8(), nullptr, m.namespaces_in_use};
    size_t name = m.u16();
    uint8_t flags = m.u8();
    size_t count = m.u8();
    if (t.kind == VM_TEST_NAME) {
        const quorvel_xpath_vm_constant* k = m.constant(name);
        if (!k || !k->text) return nullptr;
        t.name = k->text;
        t.hash = quorvel_name_hash16(t.name, std::strlen(t.name));
    } else if (t.kind == VM_TEST_QNAME) {
        const quorvel_xpath_vm_constant* k = m.constant(name);
        if (!k || !k->tree || !k->tree->prefix || !k->tree->local_name || !k->tree->text) return nullptr;
        t.name = k->tree->local_name;
        t.prefix = k->tree->prefix;
        t.qualified = k->tree->text;
        t.uri = xpath_expr_prefix_uri(m.c, t.prefix, std::strlen(t.prefix));
    }
    if (axis == AXIS_ATTRIBUTE) {
        if (count) {
            xpath_nodeset_free(input);
            return nullptr;
        }
        return attribute_step(m, input, t, (flags & kXpathVmToAggregate) && m.aggregate != VM_END);
    }
    if (t.kind == VM_TEST_NAME && t.namespaces_in_use && input->count <= kPlainDocumentsLookups) {
        // The axes keep to the tree they start in, so the documents of the
        // starting nodes are those of every node reached. Each one is looked
        // up: a step from many nodes looks up the elements it reaches instead.
        bool plain = input->count > 0;
        for (size_t i = 0; plain && i < input->count; i++) {
            const quorvel_node* n = input->items[i];
            if (!is_item(n) || is_synthetic(n)) {
                plain = false;
                break;
            }
            const quorvel_document* doc = node_public_document(n);
            plain = doc && !doc->namespaces_in_use;
        }
        t.plain_documents = plain;
    }
    // Predicates evaluated by the tree-walker may bring the machine back in
    // below this frame, so it stays small: a step's few predicates sit here,
    // a long list on the heap.
    predicate inline_preds[4];
    struct heap_list {
        predicate* items = nullptr;
        ~heap_list() { std::free(items); }
    } heap_preds;
    // Key texts read from variables, kept while the step runs.
    struct key_texts {
        char* inline_items[4];
        char** items = inline_items;
        size_t count = 0, capacity = 4;
        ~key_texts() {
            for (size_t i = 0; i < count; i++) std::free(items[i]);
            if (items != inline_items) std::free(items);
        }
        bool add(char* text) {
            if (count == capacity) {
                auto** grown = static_cast<char**>(quorvel_plain_malloc(capacity * 2 * sizeof(char*)));
                if (!grown) {
                    std::free(text);
                    return false;
                }
                std::memcpy(grown, items, count * sizeof(char*));
                if (items != inline_items) std::free(items);
                items = grown;
                capacity *= 2;
            }
            items[count++] = text;
            return true;
        }
    } keys;
    predicate* preds = inline_preds;
    if (count > sizeof inline_preds / sizeof inline_preds[0]) {
        // Every entry is assigned below before it is read.
        heap_preds.items = static_cast<predicate*>(quorvel_plain_malloc(count * sizeof(predicate)));
        if (!heap_preds.items) {
            xpath_nodeset_free(input);
            return nullptr;
        }
        preds = heap_preds.items;
    }
    bool all_simple = true;
    for (size_t i = 0; i < count; i++) {
        predicate& p = preds[i];
        p = predicate{m.u8(), nullptr, nullptr, 0, nullptr};
        const quorvel_xpath_vm_constant* a = nullptr;
        const quorvel_xpath_vm_constant* b = nullptr;
        switch (p.op) {
        case VM_PRED_POSITION:
            if (!(a = m.constant(m.u16()))) return nullptr;
            p.number = a->number;
            break;
        case VM_PRED_HAS_ATTR:
            if (!(a = m.constant(m.u16())) || !a->text) return nullptr;
            p.attribute = a->text;
            break;
        case VM_PRED_ATTR_EQ_STRING:
        case VM_PRED_ATTR_EQ_NUMBER:
            a = m.constant(m.u16());
            b = m.constant(m.u16());
            if (!a || !b || !a->text) return nullptr;
            p.attribute = a->text;
            p.text = b->text;
            p.number = b->number;
            if (p.op == VM_PRED_ATTR_EQ_STRING && !p.text) return nullptr;
            break;
        case VM_PRED_ATTR_EQ_VAR: {
            a = m.constant(m.u16());
            b = m.constant(m.u16());
            const quorvel_xpath_vm_constant* tree = m.constant(m.u16());
            if (!a || !b || !tree || !a->text || !b->text || !tree->tree) return nullptr;
            p.attribute = a->text;
            const quorvel_xpath_variable_binding* v = xpath_variable_find(m.c->variables, b->text);
            if (v && v->kind == XPATH_BIND_STRING) {
                p.op = VM_PRED_ATTR_EQ_STRING;
                p.text = v->value.string ? v->value.string : "";
            } else if (v && v->kind == XPATH_BIND_NUMBER) {
                p.op = VM_PRED_ATTR_EQ_NUMBER;
                p.number = v->value.number;
            } else {
                // One node or untyped value compares as its text, which
                // the element index can look up; anything else goes to
                // the tree-walker.
                bool no_memory = false;
                char* text = v && v->kind == XPATH_BIND_NODESET ? plain_key(v->value.nodeset, &no_memory) : nullptr;
                if (no_memory || (text && !keys.add(text))) {
                    xpath_nodeset_free(input);
                    return nullptr;
                }
                p.op = text ? VM_PRED_ATTR_EQ_STRING : VM_PRED_TREE;
                p.text = text;
                p.tree = tree->tree;
            }
            break;
        }
        case VM_PRED_ATTR_EQ_KEY: {
            // @name = $var/path: the key is read once for the whole step,
            // as the tree-walker would read it once per node.
            a = m.constant(m.u16());
            b = m.constant(m.u16());
            const quorvel_xpath_vm_constant* tree = m.constant(m.u16());
            if (!a || !b || !tree || !a->text || !b->tree || !tree->tree) return nullptr;
            p.attribute = a->text;
            p.op = VM_PRED_TREE;
            p.tree = tree->tree;
            quorvel_xpath_context* c = m.c;
            quorvel_node* focus = c->node;
            size_t position = c->position, size = c->size;
            quorvel_xpath_result* r = evaluate_expr(c, b->tree);
            c->node = focus;
            c->position = position;
            c->size = size;
            if (!r) {
                // The machine declines; the tree-walker meets the failure
                // again where it reads the key.
                xpath_nodeset_free(input);
                return nullptr;
            }
            bool no_memory = false;
            char* text = nullptr;
            if (r->kind == XPATH_NODESET) {
                text = plain_key(r->value.nodeset, &no_memory);
            } else if (r->kind == XPATH_STRING && r->value.string &&
                       (!r->type_name || !std::strcmp(r->type_name, "xs:string") ||
                        !std::strcmp(r->type_name, "xs:untypedAtomic"))) {
                if (plain_key_text(r->value.string) && !(text = xpath_plain_strdup(r->value.string))) no_memory = true;
            }
            xpath_result_free(r);
            if (no_memory || (text && !keys.add(text))) {
                xpath_nodeset_free(input);
                return nullptr;
            }
            if (text) {
                p.op = VM_PRED_ATTR_EQ_STRING;
                p.text = text;
            }
            break;
        }
        case VM_PRED_TREE:
            if (!(a = m.constant(m.u16())) || !a->tree) return nullptr;
            p.tree = a->tree;
            break;
        case VM_PRED_CONTAINS: {
            p.source = m.u8();
            a = m.constant(m.u16());
            b = m.constant(m.u16());
            const quorvel_xpath_vm_constant* tree = m.constant(m.u16());
            if (!a || !b || !tree || !a->text || !b->text || !tree->tree) return nullptr;
            if (!standard_functions(m.c)) {
                p.op = VM_PRED_TREE;
                p.tree = tree->tree;
                break;
            }
            p.attribute = a->text;
            p.text = b->text;
            p.child = test{VM_TEST_NAME, a->text, m.namespaces_in_use};
            p.child.hash = quorvel_name_hash16(a->text, std::strlen(a->text));
            p.failed = &m.failed;
            p.single_source = !m.c->node_values_as_numbers;
            break;
        }
        default:
            return nullptr;
        }
        if (p.op == VM_PRED_ATTR_EQ_NUMBER) {
            p.failed = &m.failed;
            p.cast_fails = !m.c->node_values_as_numbers;
        }
        if (!simple(p)) all_simple = false;
    }
    // The last step of a path under an aggregate hands its nodes over where
    // they come in document order, each once (as they do where no sort
    // follows, below); exists() and empty() stop at the first one where no
    // predicate could fail on a later node.
    bool to_aggregate = (flags & kXpathVmToAggregate) && m.aggregate != VM_END;
    bool descends = axis == AXIS_DESCENDANT || axis == AXIS_DESCENDANT_OR_SELF;
    bool may_sort = !(!(flags & kXpathVmFromDescendants) && flat && (keeps_flat(axis) || descends)) &&
                    (input->count > 1 || (flags & kXpathVmFromDescendants));
    if (to_aggregate) {
        bool cannot_fail = true;
        for (size_t i = 0; i < count; i++)
            if (preds[i].op != VM_PRED_HAS_ATTR && preds[i].op != VM_PRED_ATTR_EQ_STRING) cannot_fail = false;
        m.stop_at_first = cannot_fail && (m.aggregate == VM_EXISTS || m.aggregate == VM_EMPTY);
    }
    // The machine's sets hold tree nodes only: nothing in them to dispose
    // of. A child step usually gives about one node per input.
    nodeset* out = axis == AXIS_CHILD && input->count > 16 ? xpath_nodeset_new_with_capacity(input->count)
                                                           : xpath_nodeset_new();
    if (!out) return nullptr;
    bool ok = true;
    quorvel_xpath_context* c = m.c;
    quorvel_node* saved_node = c->node;
    size_t saved_position = c->position, saved_size = c->size;

    // A descendant name search from the document node: the index, when the
    // document has one to read.
    bool searched = false;
    bool nested = false;  // some node kept below another one kept
    // With predicates the machine cannot decide on a node alone, the
    // index still gives the step's nodes, in document order (the axis
    // order, so positions count the same): only they are filtered.
    quorvel_element* const* candidates = nullptr;
    size_t candidate_count = 0;
    bool from_index = false;
    // A name search from the document node that only counts (or takes the
    // last one): the name's kept list tells, member by member never read.
    bool from_document = input->count == 1 && !(flags & kXpathVmFromDescendants) && descends && c->document &&
                         input->items[0] == xpath_document_node(c->document);
    // Whether there is one stops at the first node met when the name has
    // no list (below, a search that met none keeps the name's empty list).
    bool tallied = from_document && to_aggregate && !count && (t.kind == VM_TEST_NAME || t.kind == VM_TEST_QNAME);
    // A step asks for the name's list once: asked twice, the first search
    // of the name would gather it.
    bool asked = tallied;
    if (tallied)
        if (const quorvel_element_name_list* list = name_list_for(m, c->document, t.name, !m.stop_at_first)) {
            size_t tally = 0;
            quorvel_node* last = nullptr;
            if (list_tally(list, t, &tally, &last)) {
                searched = true;
                m.sinking = true;
                m.sunk += tally;
                if (last) m.sunk_last = last;
            }
        }
    // Every element (*) is searched through the index only when an
    // attribute predicate narrows it, as in //*[@id = $v/@ref]; a prefixed
    // name through its local name's entry.
    if (!searched && input->count == 1 &&
        (t.kind == VM_TEST_NAME || (t.kind == VM_TEST_QNAME && t.name) ||
         (t.kind == VM_TEST_ANY_ELEMENT && all_simple && count)) &&
        !(flags & kXpathVmFromDescendants) && (axis == AXIS_DESCENDANT || axis == AXIS_DESCENDANT_OR_SELF) &&
        c->document && input->items[0] == xpath_document_node(c->document)) {
        const quorvel_element_index* index = index_for(c->document);
        const quorvel_element_name_list* list =
            index || t.kind == VM_TEST_ANY_ELEMENT
                ? nullptr
                : name_list_for(m, c->document, t.name,
                                !asked && (all_simple ? !(to_aggregate && m.stop_at_first)
                                                      : nodes_needed(preds, count) == SIZE_MAX));
        if (all_simple) {
            m.sinking = to_aggregate;  // one input, in document order
            if (index) {
                searched = search_index(m, index, t, preds, count, out, &ok, &nested);
            } else if (list) {
                search_list(m, list, t, preds, count, out, &ok, &nested);
                searched = true;
            }
        } else if (index) {
            from_index = true;
            if (const quorvel_element_index_name* entry = quorvel_element_index_find_name(index, t.name, std::strlen(t.name))) {
                candidates = entry->elements;
                candidate_count = entry->count;
            }
        } else if (list) {
            from_index = true;
            candidates = list->elements;
            candidate_count = list->count;
        }
    }

    // A count (or whether there is a node) needs no document order: the
    // children of distinct nodes are distinct, so each input's group is
    // counted as it comes, with no list of it kept to be handed out in
    // order. From every node below the inputs, only when none of them lies
    // below another (else the nodes below would be met twice).
    bool unordered = to_aggregate && m.aggregate != VM_LAST && axis == AXIS_CHILD &&
                     (!(flags & kXpathVmFromDescendants) || flat);
    // "//name[k]", the k-th child passing the test of every node below a
    // set where none lies below another: one walk of each input's subtree
    // in document order, with a count of the passing children for each
    // parent on the way down, hands the k-th out as it passes it. No group
    // is gathered first to be handed out in order after.
    bool in_order = false;
    if (!searched && axis == AXIS_CHILD && (flags & kXpathVmFromDescendants) && flat && count == 1 &&
        preds[0].op == VM_PRED_POSITION) {
        searched = in_order = true;
        m.sinking = to_aggregate;
        size_t k = nodes_needed(preds, count);
        quorvel_small_stack<size_t, 64> passed;  // children passing the test, per parent on the path
        for (size_t i = 0; ok && k && i < input->count; i++) {
            quorvel_node* top = input->items[i];
            quorvel_node* x = has_children(top) ? first_child(top) : nullptr;
            if (x && !passed.push(0)) ok = false;
            quorvel_node* before = nullptr;  // text continuing its run is no node of the data model
            while (ok && x) {
                size_t& seen = passed.top();
                bool continues = xpath_text_continues(before, x);
                before = x;
                if (seen < k && !continues) {
                    m.visited++;
                    if (test_matches(t, x) && ++seen == k && !m.put(out, x)) {
                        ok = false;
                        break;
                    }
                }
                if (quorvel_node* down =
                        x->kind == QUORVEL_NODE_ELEMENT ? quorvel_elem_first_child_raw(reinterpret_cast<quorvel_element*>(x)) : nullptr) {
                    ok = passed.push(0);
                    x = down;
                    continue;
                }
                // The next sibling of x or of its nearest ancestor below top.
                for (;;) {
                    if (quorvel_node* next = next_sibling(x)) {
                        x = next;
                        break;
                    }
                    passed.pop();
                    quorvel_node* up = quorvel_node_parent_raw(x);
                    x = up ? up : parent_of(x);
                    if (!x || x == top) {
                        x = nullptr;
                        break;
                    }
                }
            }
            while (!passed.empty()) passed.pop();
        }
    }
    // A child step from every node below a set where none is below another,
    // or from a set whose nodes nest: groups handed out in document order.
    if (!searched && !unordered && axis == AXIS_CHILD && ((flags & kXpathVmFromDescendants) ? flat : !flat)) {
        searched = in_order = true;
        m.sinking = to_aggregate;  // groups in document order
        group_tree tree{m, t, preds, count, all_simple, out};
        xpath_group_walk<group_tree> walk(tree);
        for (size_t i = 0; ok && i < input->count; i++)
            ok = (flags & kXpathVmFromDescendants) ? walk.below(input->items[i]) : walk.from(input->items[i]);
        ok = ok && walk.finish();
    }

    if (!searched) m.sinking = to_aggregate && (!may_sort || unordered);
    // Child elements by name without predicates, the commonest step: one
    // tight loop over the sibling links.
    if (!searched && !count && axis == AXIS_CHILD && !(flags & kXpathVmFromDescendants) &&
        (t.kind == VM_TEST_NAME || t.kind == VM_TEST_ANY_ELEMENT)) {
        searched = true;
        for (size_t i = 0; ok && i < input->count; i++) {
            quorvel_node* n = input->items[i];
            if (n->kind != QUORVEL_NODE_ELEMENT && n->kind != QUORVEL_NODE_DOCUMENT) continue;
            for (quorvel_node* x = first_child(n); x; x = next_sibling(x)) {
                if (x->kind != QUORVEL_NODE_ELEMENT) continue;
                if (t.kind == VM_TEST_NAME && !test_matches(t, x)) continue;
                if (!m.put(out, x)) {
                    ok = false;
                    break;
                }
            }
        }
    }

    size_t needed = nodes_needed(preds, count);
    for (size_t i = 0; ok && !searched && i < input->count; i++) {
        quorvel_node* n = input->items[i];
        if (all_simple) {
            auto take = [&](quorvel_node* x) {
                m.visited++;
                if (!all_pass(preds, count, x)) return 0;
                return (ok = m.put(out, x)) ? 1 : -1;
            };
            if (flags & kXpathVmFromDescendants) {
                auto from = [&](quorvel_node* x) { return !has_children(x) || each_on_axis(axis, t, x, take) ? 0 : -1; };
                each_on_axis(AXIS_DESCENDANT_OR_SELF, test{VM_TEST_NODE, nullptr, false}, n, from);
            } else {
                each_on_axis(axis, t, n, take, &nested);
            }
            continue;
        }
        // Predicates that count positions or need the tree-walker: the
        // step's nodes from each input in axis order, filtered in turn at
        // the end of the step's set (where an aggregate takes them, they
        // leave it again); a leading position ends the walk there.
        nested = true;  // not followed through the predicates
        auto one = [&](quorvel_node* x) {
            size_t begin = out->count;
            if (from_index) {
                for (size_t k = 0; ok && k < candidate_count && out->count - begin < needed; k++) {
                    auto* y = reinterpret_cast<quorvel_node*>(candidates[k]);
                    if (test_matches(t, y)) ok = xpath_nodeset_add_fast(out, y) != 0;
                }
            } else if (needed) {
                each_on_axis(axis, t, x, [&](quorvel_node* y) {
                    if (!(ok = xpath_nodeset_add_fast(out, y) != 0)) return -1;
                    return out->count - begin < needed ? 1 : -1;
                });
            }
            m.visited += out->count - begin;
            ok = ok && filter_tail(m, out, begin, preds, count);
            if (ok && m.sinking) {
                for (size_t k = begin; ok && k < out->count; k++) ok = m.put(out, out->items[k]);
                out->count = begin;
            }
            return ok;
        };
        if (flags & kXpathVmFromDescendants)
            each_on_axis(AXIS_DESCENDANT_OR_SELF, test{VM_TEST_NODE, nullptr, false}, n,
                         [&](quorvel_node* x) { return !has_children(x) || one(x) ? 0 : -1; });
        else
            one(n);
    }
    c->node = saved_node;
    c->position = saved_position;
    c->size = saved_size;
    if (m.failed) ok = false;
    // Whether there is one, asked of a name the whole tree does not hold:
    // the walk met every element, and the name's (empty) list answers the
    // question next time without one.
    if (tallied && ok && !m.stopped && !m.sunk && m.stop_at_first &&
        !__atomic_load_n(&c->document->element_index, __ATOMIC_ACQUIRE))
        name_list_for(m, c->document, t.name, true, true);
    size_t inputs = input->count;
    xpath_nodeset_free(input);
    if (m.sinking) {
        m.sinking = false;
        m.sank = ok;
    }
    bool ordered = in_order || (!(flags & kXpathVmFromDescendants) && flat && (keeps_flat(axis) || descends));
    if (ok && out->count > 1 && (!ordered && (inputs > 1 || (flags & kXpathVmFromDescendants))))
        ok = xpath_nodeset_sort_doc_order(c, out);
    if (!ok) {
        xpath_nodeset_free(out);
        return nullptr;
    }
    // Children of nodes none of which is below another are again such
    // nodes; so are descendants when none kept lies below another.
    flat = flat && !(flags & kXpathVmFromDescendants) && (keeps_flat(axis) || (descends && !nested));
    return out;
}

// The root of the context node's tree, as an absolute path starts from it.
quorvel_node* root_of(quorvel_xpath_context* c) {
    quorvel_node* top = c->node;
    while (quorvel_node* p = parent_of(top)) top = p;
    if (top->kind == QUORVEL_NODE_DOCUMENT) return top;
    quorvel_document* doc = node_public_document(top);
    // A node standing alone: the tree-walker answers (XPDY0050).
    if (doc && doc->parentless_top) return nullptr;
    if (doc && top == reinterpret_cast<quorvel_node*>(doc->root))
        if (quorvel_node* d = xpath_document_node(doc)) return d;
    return top;
}

// Runs one path (its start instruction at m.ip) to its VM_END: a set that
// owns whatever synthetic nodes it holds, or NULL when the machine declines.
nodeset* run_path(machine& m) {
    quorvel_xpath_context* c = m.c;
    nodeset* current = owning_set();
    if (!current) return nullptr;
    uint8_t start_op = m.u8();
    if (start_op != VM_ROOT && start_op != VM_CONTEXT) {
        xpath_nodeset_free(current);
        return nullptr;
    }
    quorvel_node* start = start_op == VM_ROOT ? root_of(c) : c->node;
    if (!start || !xpath_nodeset_add_fast(current, start)) {
        xpath_nodeset_free(current);
        return nullptr;
    }
    bool flat = true;
    while (current) {
        uint8_t op = m.u8();
        if (op == VM_END) break;
        if (op != VM_STEP) {
            xpath_nodeset_free(current);
            return nullptr;
        }
        current = run_step(m, current, flat);
    }
    // Only a closing attribute step gives a set that owns its nodes: the
    // others hold tree nodes, which freeing the set need not visit.
    return current;
}

// Adds a text that is a plain integer ("-" and up to 18 digits) to the
// total: the one case where sum() of untyped values is an exact integer
// that the machine reaches without the function library. False for any
// other text (or an overflow): the machine then declines.
bool add_integer_text(const char* s, int64_t* total) {
    bool negative = *s == '-';
    if (negative) s++;
    if (!*s) return false;
    int64_t v = 0;
    for (size_t digits = 0; *s; s++) {
        if (*s < '0' || *s > '9' || ++digits > 18) return false;
        v = v * 10 + (*s - '0');
    }
    return !__builtin_add_overflow(*total, negative ? -v : v, total);
}

// Adds a plain integer, or a plain decimal ("-", digits, "." and digits),
// to the machine's totals: the number reading the function library gives
// such a text is its value as a double, added in document order, so a
// decimal sum is answered here too rather than walked again. False for any
// other text (blank, signed with "+", exponent, duration, overflow).
bool add_number_text(machine& m, const char* s) {
    if (!m.sum_inexact && add_integer_text(s, &m.sum_total)) {
        m.sum_number += xpath_string_to_number(s);
        return true;
    }
    const char* p = s + (*s == '-');
    const char* digits = p;
    while (*p >= '0' && *p <= '9') p++;
    if (p == digits || *p != '.') {
        // An integer too long for the exact total, or not a number at all.
        if (p == digits || *p) return false;
    } else {
        const char* fraction = ++p;
        while (*p >= '0' && *p <= '9') p++;
        if (p == fraction || *p) return false;
    }
    m.sum_inexact = true;
    m.sum_number += xpath_string_to_number(s);
    return true;
}

// sum() of a path whose nodes are attributes or elements holding plain
// integers; NULL (decline) for anything else.
quorvel_xpath_result* run_sum(machine& m) {
    if (!standard_functions(m.c)) return nullptr;
    m.summing = true;
    nodeset* s = run_path(m);
    if (!s) return nullptr;
    bool ok = true;
    for (size_t i = 0; ok && i < s->count; i++) {
        quorvel_node* n = s->items[i];
        if (n->kind == kXpathAttributeNode) {
            ok = add_number_text(m, reinterpret_cast<quorvel_xpath_attribute_node*>(n)->value);
        } else if (n->kind == QUORVEL_NODE_ELEMENT) {
            quorvel_node* text = quorvel_elem_first_child_raw(reinterpret_cast<const quorvel_element*>(n));
            ok = text && text->kind == QUORVEL_NODE_TEXT && !next_sibling(text);
            const char* content = ok ? quorvel_text_node_get_content(text) : nullptr;
            ok = content && add_number_text(m, content);
        } else {
            ok = false;
        }
    }
    int64_t total = m.sum_total;
    size_t items = s->count + m.sum_items;
    xpath_nodeset_free(s);
    if (!ok) return nullptr;
    quorvel_xpath_result* r = xpath_result_new(XPATH_NUMBER);
    if (!r) return nullptr;
    if (items && !m.c->node_values_as_numbers && !m.c->node_type) {
        // Outside XPath 1.0 rules untyped node values add up as xs:double.
        r->value.number = (m.sum_inexact ? m.sum_number : static_cast<double>(total)) + 0.0;
        r->type_name = "xs:double";
        return r;
    }
    // Under XPath 1.0 rules the sum is one of doubles, as the values are.
    if (m.sum_inexact || m.c->node_values_as_numbers) {
        r->value.number = m.sum_number + 0.0;
        return r;
    }
    r->value.number = static_cast<double>(total);
    if (items) {
        r->exact_integer_set = 1;
        r->exact_integer = total;
    }
    return r;
}

// The deepest node whose subtree holds every node of the sets (an attribute
// counts as its owner), or fallback when there is none: a union of steps
// from one context node then walks that node's subtree, not the whole
// document, which an XSLT identity rule evaluates once per node. The first
// and last node of each set are enough, a subtree being one stretch of
// document order.
quorvel_node* union_top(nodeset** sets, size_t count, quorvel_node* fallback) {
    auto depth_of = [](const quorvel_node* n) {
        size_t d = 0;
        while ((n = parent_of(n))) d++;
        return d;
    };
    quorvel_node* top = nullptr;
    for (size_t i = 0; i < count; i++) {
        if (!sets[i]->count) continue;
        quorvel_node* ends[2] = {sets[i]->items[0], sets[i]->items[sets[i]->count - 1]};
        for (quorvel_node* n : ends) {
            if (n->kind == kXpathAttributeNode)
                n = reinterpret_cast<quorvel_node*>(reinterpret_cast<quorvel_xpath_attribute_node*>(n)->owner);
            else if (n->kind == kXpathNamespaceNode || n->kind == kXpathCarrierNode)
                return fallback;
            if (!n) return fallback;
            if (!top) {
                top = n;
                continue;
            }
            quorvel_node* a = top;
            size_t da = depth_of(a), db = depth_of(n);
            for (; da > db; da--) a = parent_of(a);
            for (; db > da; db--) n = parent_of(n);
            while (a != n) {
                a = parent_of(a);
                n = parent_of(n);
                if (!a || !n) return fallback;
            }
            top = a;
        }
    }
    return top ? top : fallback;
}

// Merges sets each in document order into out, in document order, each node
// once: one walk of the tree from top, taking at every node the heads of the
// sets that stand there (attributes after their owner, in the owner's order).
// Consumes the sets' items; false when memory ran out or a node was not met.
// Out of line, as is run_union(): inlined, the table of heads (2 KB) would
// sit in the frame of run_program(), which every nested path the machine
// runs pays for.
[[gnu::noinline]] bool merge_in_order(nodeset** sets, size_t count, quorvel_node* top, nodeset* out) {
    size_t heads[255];
    size_t left = 0;
    for (size_t i = 0; i < count; i++) {
        heads[i] = 0;
        left += sets[i]->count;
    }
    // No tree to walk: the root of a node standing alone is no document,
    // and empty sets have no node to start from.
    if (!top) return left == 0;
    auto take = [&](size_t i, bool keep) {
        quorvel_node* n = sets[i]->items[heads[i]];
        sets[i]->items[heads[i]++] = nullptr;
        left--;
        if (keep) return xpath_nodeset_add_fast(out, n) != 0 || (xpath_nodeset_dispose_node(n), false);
        xpath_nodeset_dispose_node(n);
        return true;
    };
    long depth = 1;
    auto visit = [&](quorvel_node* x) {
        bool kept = false;
        for (size_t i = 0; i < count; i++)
            if (heads[i] < sets[i]->count && sets[i]->items[heads[i]] == x) {
                if (!take(i, !kept)) return false;
                kept = true;
            }
        if (x->kind != QUORVEL_NODE_ELEMENT) return true;
        auto* e = reinterpret_cast<quorvel_element*>(x);
        for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a)) {
            const char* name = quorvel_attribute_get_name(a);
            bool taken = false;
            for (size_t i = 0; i < count; i++) {
                if (heads[i] >= sets[i]->count) continue;
                quorvel_node* h = sets[i]->items[heads[i]];
                if (h->kind != kXpathAttributeNode) continue;
                auto* an = reinterpret_cast<quorvel_xpath_attribute_node*>(h);
                if (an->owner != e || !name || std::strcmp(an->name, name) != 0) continue;
                if (!take(i, !taken)) return false;
                taken = true;
            }
        }
        return true;
    };
    if (!visit(top)) return false;
    for (quorvel_node* x = first_child(top); x && left; x = next_in_subtree(x, top, depth))
        if (!visit(x)) return false;
    return left == 0;
}

// A union of paths: their nodes in document order, each once.
[[gnu::noinline]] quorvel_xpath_result* run_union(machine& m) {
    size_t count = m.u8();
    // The paths run below this frame and may bring the machine back in at
    // every level of nesting: a few sets sit here, more on the heap.
    struct set_list {
        nodeset* inline_items[4];
        nodeset** items = inline_items;
        ~set_list() {
            if (items != inline_items) std::free(items);
        }
    } list;
    if (count > sizeof list.inline_items / sizeof list.inline_items[0] &&
        !(list.items = static_cast<nodeset**>(quorvel_plain_malloc(count * sizeof(nodeset*)))))
        return nullptr;
    nodeset** sets = list.items;
    size_t made = 0;
    bool ok = true;
    for (; ok && made < count; made++)
        if (!(sets[made] = run_path(m))) ok = false;
    if (!ok) made--;
    nodeset* out = ok ? owning_set() : nullptr;
    if (out) ok = merge_in_order(sets, made, union_top(sets, made, root_of(m.c)), out);
    for (size_t i = 0; i < made; i++) {
        // Items merged were taken out (NULL); the rest are disposed of.
        nodeset* s = sets[i];
        size_t k = 0;
        for (size_t j = 0; j < s->count; j++)
            if (s->items[j]) s->items[k++] = s->items[j];
        s->count = k;
        s->owns_attributes = 1;
        xpath_nodeset_free(s);
    }
    if (!out || !ok) {
        xpath_nodeset_free(out);
        return nullptr;
    }
    quorvel_xpath_result* r = xpath_result_new(XPATH_NODESET);
    if (!r) {
        xpath_nodeset_free(out);
        return nullptr;
    }
    r->value.nodeset = out;
    return r;
}

// count(), exists() or empty() of a path, or its last node: from the nodes
// its last step handed over, or from its set where that step made one.
// NULL (decline) where the tree-walker would not call the standard function.
quorvel_xpath_result* run_aggregate(machine& m, uint8_t op) {
    if (op != VM_LAST) {
        const char* name = op == VM_COUNT    ? "count"
                           : op == VM_EXISTS  ? "exists"
                           : op == VM_BOOLEAN ? "boolean"
                           : op == VM_NOT     ? "not"
                                              : "empty";
        // A path's truth value: whether it has a node.
        if (op == VM_BOOLEAN) op = VM_EXISTS;
        if (op == VM_NOT) op = VM_EMPTY;
        const quorvel_xpath_registry_entry* entry = standard_functions(m.c) ? xpath_resolve_function(m.c, name) : nullptr;
        if (!entry || entry->min_args > 1 || (entry->max_args >= 0 && entry->max_args < 1)) return nullptr;
    }
    m.aggregate = op;
    nodeset* s = run_path(m);
    if (!s && !m.stopped) return nullptr;
    size_t count = 0;
    quorvel_node* last = nullptr;
    if (m.stopped) {
        count = 1;
    } else if (m.sank) {
        count = m.sunk;
        last = m.sunk_last;  // an attribute's record is owned from here
    } else {
        count = s->count;
        // The set owns what it holds: the last node is taken out of it.
        if (count) last = s->items[--s->count];
    }
    xpath_nodeset_free(s);
    quorvel_xpath_result* r = nullptr;
    if (op == VM_LAST) {
        nodeset* out = owning_set();
        r = out ? xpath_result_new(XPATH_NODESET) : nullptr;
        if (r && last && !xpath_nodeset_add_fast(out, last)) {
            xpath_result_free(r);
            r = nullptr;
        }
        if (!r) {
            if (last) xpath_nodeset_dispose_node(last);
            xpath_nodeset_free(out);
            return nullptr;
        }
        r->value.nodeset = out;
        return r;
    }
    if (op == VM_COUNT) {
        if ((r = xpath_result_new(XPATH_NUMBER))) r->value.number = static_cast<double>(count);
    } else if ((r = xpath_result_new(XPATH_BOOLEAN))) {
        r->value.boolean = (count > 0) == (op == VM_EXISTS) ? 1 : 0;
    }
    return r;
}

quorvel_xpath_result* run(machine& m) {
    if ((*m.ip >= VM_COUNT && *m.ip <= VM_LAST) || *m.ip == VM_BOOLEAN || *m.ip == VM_NOT)
        return run_aggregate(m, *m.ip++);
    if (*m.ip == VM_SUM) {
        m.ip++;
        return run_sum(m);
    }
    if (*m.ip == VM_UNION) {
        m.ip++;
        return run_union(m);
    }
    nodeset* current = run_path(m);
    if (!current) return nullptr;
    quorvel_xpath_result* r = xpath_result_new(XPATH_NODESET);
    if (!r) {
        xpath_nodeset_free(current);
        return nullptr;
    }
    r->value.nodeset = current;
    return r;
}

}  // namespace

const quorvel_element_index* xpath_element_index_for(quorvel_document* document) { return index_for(document); }

const quorvel_element_name_list* xpath_element_name_list_for(quorvel_document* document, const char* name) {
    if (!name || !indexable(document)) return nullptr;
    return quorvel_element_name_list_get(document, name, std::strlen(name), false, &xpath_vm_nodes_visited);
}

const quorvel_element_name_list* xpath_element_name_list_search(quorvel_document* document, const char* name,
                                                                bool* marked) {
    *marked = false;
    if (!name || !indexable(document)) return nullptr;
    *marked = true;
    return quorvel_element_name_list_get(document, name, std::strlen(name), true, &xpath_vm_nodes_visited);
}

thread_local uint64_t xpath_vm_nodes_visited = 0;

void xpath_vm_set_enabled(int enabled) { __atomic_store_n(&g_vm_enabled, enabled ? 1 : 0, __ATOMIC_RELAXED); }

int xpath_vm_enabled() { return __atomic_load_n(&g_vm_enabled, __ATOMIC_RELAXED); }

namespace {

// Runs one program; on a decline the context is left as it was found.
quorvel_xpath_result* run_program(const quorvel_xpath_program* program, quorvel_xpath_context* c) {
    // Synthetic context nodes keep their own identities in the tree-walker.
    if (!c->node || !is_item(c->node) || is_synthetic(c->node)) return nullptr;
    machine m{c, program, program->code, !c->document || c->document->namespaces_in_use != 0 || c->xquery_mode};
    int32_t depth = c->depth;
    char error[sizeof c->error], code[sizeof c->error_code];
    std::memcpy(error, c->error, sizeof error);
    std::memcpy(code, c->error_code, sizeof code);
    const int32_t out_of_memory = c->out_of_memory;
    xpath_context_clear_error(c);
    c->vm_runs++;
    quorvel_xpath_result* r = run(m);
    c->vm_runs--;
    xpath_vm_nodes_visited += m.visited;
    if (!r) {
        c->depth = depth;
        // An evaluation inside failed: the tree-walker will meet the same
        // failure, and need not meet it once more for every enclosing path.
        if (c->error[0]) {
            c->vm_declined = 1;
            // Inside another run the failure stands: that run fails in turn
            // and the outermost one alone evaluates its path again. Retrying
            // at every level made a failure deep in nested paths cost the
            // square of their depth.
            if (c->vm_runs > 0) {
                c->vm_failed = 1;
                return nullptr;
            }
        }
        std::memcpy(c->error, error, sizeof error);
        std::memcpy(c->error_code, code, sizeof code);
        c->out_of_memory = out_of_memory;
    }
    return r;
}

}  // namespace

quorvel_xpath_result* xpath_vm_run(quorvel_xpath_tree* tree, quorvel_xpath_context* c) {
    if (!tree || !c || !tree->root || !xpath_vm_enabled() || c->vm_declined) return nullptr;
    const program_table* t = table_of(tree);
    const quorvel_xpath_program* program = t ? table_find(t, tree->root) : nullptr;
    if (!program || !program->length) return nullptr;
    return run_program(program, c);
}

quorvel_xpath_result* xpath_vm_run_path(quorvel_xpath_context* c, const quorvel_xpath_ast_node* path) {
    quorvel_xpath_tree* tree = c->tree;
    if (!tree || c->vm_declined || !xpath_vm_enabled()) return nullptr;
    // The public calls have offered the whole tree to the machine already.
    if (path == tree->root && c->depth <= 1) return nullptr;
    const program_table* t = table_of(tree);
    const quorvel_xpath_program* program = t ? table_find(t, path) : nullptr;
    if (!program || !program->length) return nullptr;
    quorvel_xpath_result* r = run_program(program, c);
    // The tree-walker's operators may add synthetic nodes to a set they are
    // handed: the set owns whatever joins it.
    if (r && r->kind == XPATH_NODESET && r->value.nodeset) {
        nodeset* s = r->value.nodeset;
        s->owns_attributes = s->owns_namespaces = s->owns_carriers = 1;
    }
    return r;
}

size_t xpath_vm_path_count(const quorvel_xpath_ast_node* root) {
    program_table* t = root ? table_build(root) : nullptr;
    size_t n = t ? t->count : 0;
    table_free(t);
    return n;
}
