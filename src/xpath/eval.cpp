// The tree-walking evaluator: expressions over a context, location paths as
// running node sets, every axis over every node kind, node tests and
// predicates. Document walks use explicit loops, never recursion; the
// evaluator's own recursion follows the expression tree, whose height the
// parser bounds, and a depth guard covers re-entry through functions.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/number_text.h"
#include "core/core.h"
#include "dom/dom.h"
#include "dom/parentless_holder.h"
#include "xpath/text_runs.h"
#include "xpath/decimal.h"
#include "xpath/xpath.h"
#include "xpath_functions/functions.h"

namespace {

using ast = quorvel_xpath_ast_node;
using nodeset = quorvel_xpath_node_set;

bool is_item(const quorvel_node* n) { return reinterpret_cast<uintptr_t>(n) > kXpathLowestItem; }

bool is_synthetic(const quorvel_node* n) {
    return n->kind == kXpathAttributeNode || n->kind == kXpathNamespaceNode || n->kind == kXpathCarrierNode;
}

quorvel_xpath_result* oom(quorvel_xpath_context* c) {
    xpath_context_fail_memory(c);
    return nullptr;
}

// A set that owns every synthetic node it holds.
nodeset* owning_set() {
    nodeset* s = xpath_nodeset_new();
    if (s) s->owns_attributes = s->owns_namespaces = s->owns_carriers = 1;
    return s;
}

// Takes over a fresh synthetic node (disposed when it cannot be added).
bool add_owned(nodeset* s, quorvel_node* n) {
    if (!n) return false;
    if (!xpath_nodeset_add_fast(s, n)) {
        xpath_nodeset_dispose_node(n);
        return false;
    }
    return true;
}

// Adds a node, copying it when it is synthetic.
bool add_node(nodeset* s, quorvel_node* n) {
    if (is_synthetic(n)) return add_owned(s, xpath_synthetic_duplicate(n));
    return xpath_nodeset_add_fast(s, n) != 0;
}

quorvel_xpath_result* nodeset_result(quorvel_xpath_context* c, nodeset* s) {
    quorvel_xpath_result* r = xpath_result_new(XPATH_NODESET);
    if (!r) {
        xpath_nodeset_free(s);
        return oom(c);
    }
    r->value.nodeset = s;
    return r;
}

quorvel_xpath_result* boolean_result(quorvel_xpath_context* c, bool v) {
    quorvel_xpath_result* r = xpath_result_new(XPATH_BOOLEAN);
    if (!r) return oom(c);
    r->value.boolean = v ? 1 : 0;
    return r;
}

quorvel_xpath_result* number_result(quorvel_xpath_context* c, double v) {
    quorvel_xpath_result* r = xpath_result_new(XPATH_NUMBER);
    if (!r) return oom(c);
    r->value.number = v;
    return r;
}

quorvel_xpath_result* string_result(quorvel_xpath_context* c, const char* text) {
    size_t n = std::strlen(text);
    char* copy = static_cast<char*>(xpath_small_alloc(n + 1));
    quorvel_xpath_result* r = copy ? xpath_result_new(XPATH_STRING) : nullptr;
    if (!r) {
        xpath_small_free(copy);
        return oom(c);
    }
    std::memcpy(copy, text, n + 1);
    r->value.string = copy;
    return r;
}

// ---- Tree navigation over every node kind ------------------------------------------------------------

quorvel_document* document_of(const quorvel_node* n) {
    switch (n->kind) {
    case kXpathAttributeNode:
        n = reinterpret_cast<const quorvel_node*>(reinterpret_cast<const quorvel_xpath_attribute_node*>(n)->owner);
        break;
    case kXpathNamespaceNode:
        n = reinterpret_cast<const quorvel_node*>(reinterpret_cast<const quorvel_xpath_namespace_node*>(n)->parent);
        break;
    case kXpathCarrierNode:
        return nullptr;
    default:
        break;
    }
    return n ? node_public_document(n) : nullptr;
}

// The document node when n stands in its document's top-level list.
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

// Parent in the XPath sense: the element, the document node for top-level
// nodes, the owner of attributes and namespace nodes.
quorvel_node* parent_of(const quorvel_node* n) {
    switch (n->kind) {
    case kXpathAttributeNode:
        return quorvel_owner_as_parent(reinterpret_cast<const quorvel_xpath_attribute_node*>(n)->owner);
    case kXpathNamespaceNode:
        return quorvel_owner_as_parent(reinterpret_cast<const quorvel_xpath_namespace_node*>(n)->parent);
    case kXpathCarrierNode:
    case QUORVEL_NODE_DOCUMENT:
    case QUORVEL_NODE_DOCTYPE:
        return nullptr;
    default:
        if (quorvel_element* p = quorvel_node_parent(n)) return reinterpret_cast<quorvel_node*>(p);
        return top_level_parent(n);
    }
}

bool has_children(const quorvel_node* n) {
    return n->kind == QUORVEL_NODE_ELEMENT || n->kind == QUORVEL_NODE_DOCUMENT;
}

quorvel_node* first_child(const quorvel_node* n) {
    return has_children(n) ? quorvel_node_first_child(n) : nullptr;
}

// Next node in document order inside the subtree of top, or NULL.
// A top-level node of a document whose top-level nodes stand alone.
bool stands_alone(const quorvel_node* n) {
    if (n->kind == QUORVEL_NODE_DOCUMENT || quorvel_node_parent_raw(n)) return false;
    quorvel_document* doc = node_public_document(n);
    return doc && doc->parentless_top;
}

quorvel_node* next_in_subtree(quorvel_node* n, const quorvel_node* top) {
    if (quorvel_node* down = n->kind == QUORVEL_NODE_ELEMENT ? quorvel_node_first_child(n) : nullptr) return down;
    while (n && n != top) {
        // Past the end of a tree standing alone there is nothing.
        if (!top && stands_alone(n)) return nullptr;
        if (quorvel_node* next = quorvel_node_next_sibling(n)) return next;
        n = parent_of(n);
    }
    return nullptr;
}

// Next node in document order after the subtree of n, or NULL.
quorvel_node* next_after_subtree(quorvel_node* n) {
    while (n) {
        // A node standing alone has nothing after its subtree.
        if (stands_alone(n)) return nullptr;
        if (n->kind != QUORVEL_NODE_DOCUMENT)
            if (quorvel_node* next = quorvel_node_next_sibling(n)) return next;
        n = parent_of(n);
    }
    return nullptr;
}

// ---- Node tests ------------------------------------------------------------------------------------

struct node_test {
    const ast* test;
    const char* uri;      // resolved namespace of a prefixed test
    bool prefix_unresolved;
    bool namespaces_in_use;  // else no element has a namespace to compare
    const char* inner_uri;   // document-node(element(p:a)): the resolved namespace of p
    // element(N, p:T) and attribute(N, p:T), also inside document-node():
    // the type p:T names is one no node of an untyped tree has.
    bool type_refused = false;
    bool inner_type_refused = false;
};

const char* element_uri(quorvel_element* e) {
    const char* uri = quorvel_element_namespace(e);
    return uri && uri[0] ? uri : nullptr;
}

bool uri_equal(const char* a, const char* b) {
    if (!a || !a[0]) return !b || !b[0];
    return b && !std::strcmp(a, b);
}

// "*:local" is kept as a name test whose prefix is "*".
// Nodes and namespace declarations the axis steps have met (see
// xpath_axis_node_counter).

// Calls visit(prefix, uri) for each namespace declaration of e, in the
// order of its declaration index (its own list, then its xmlns
// attributes), until visit gives false; false then. A walk, not a lookup
// by index: reading every declaration costs their count.
template <class Visit>
bool each_declaration(const quorvel_element* e, Visit&& visit) {
    if (const quorvel_element_ext* ext = quorvel_elem_ext(e))
        for (const quorvel_ns_decl* d = quorvel_ext_decls(ext); d; d = d->next)
            if (!visit(d->prefix, d->uri)) return false;
    for (const quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a)) {
        const char* n = a->name;
        size_t length = a->name_length;
        if (!n || length < 5 || std::memcmp(n, "xmlns", 5) != 0) continue;
        const char* prefix;
        if (length == 5) prefix = nullptr;
        else if (length > 6 && n[5] == ':') prefix = n + 6;
        else continue;
        if (!visit(prefix, quorvel_attribute_stored_value(a))) return false;
    }
    return true;
}

// Whether an element from e up to (not including) top, or one of its
// attributes, is named with prefix p ("": an unprefixed element in a
// namespace, named through the default namespace).
bool prefix_used_below(const quorvel_element* e, const quorvel_element* top, const char* p) {
    size_t n = std::strlen(p);
    for (const quorvel_element* x = e; x && x != top;
         x = quorvel_node_parent(reinterpret_cast<const quorvel_node*>(x))) {
        const char* own = quorvel_element_prefix(x);
        if (own && own[0]) {
            if (!std::strcmp(own, p)) return true;
        } else if (!n) {
            const char* uri = quorvel_element_get_namespace_uri(const_cast<quorvel_element*>(x));
            if (uri && uri[0]) return true;
        }
        if (!n) continue;
        for (const quorvel_attribute* a = quorvel_elem_first_attr(x); a; a = quorvel_attr_next(a)) {
            const char* name = a->name;
            if (name && a->name_length > n && name[n] == ':' && !std::memcmp(name, p, n)) return true;
        }
    }
    return false;
}

// The prefixes met while walking namespace declarations outward: a few
// are compared in a row, more through a hash, so each declaration costs
// about the same however many there are.
class prefix_set {
public:
    prefix_set() = default;
    prefix_set(const prefix_set&) = delete;
    prefix_set& operator=(const prefix_set&) = delete;
    ~prefix_set() { std::free(slots_); }

    // 1 when p was not in the set (it is now), 0 when it was, -1 when
    // memory ran out.
    int add(const char* p) {
        xpath_tls().axis_nodes++;
        if (!slots_) {
            for (size_t i = 0; i < few_count_; i++, xpath_tls().axis_nodes++)
                if (!std::strcmp(few_[i], p)) return 0;
            if (few_count_ < kFew) {
                few_[few_count_++] = p;
                return 1;
            }
            if (!grow()) return -1;
        }
        if ((used_ + 1) * 2 > mask_ + 1 && !grow()) return -1;
        return put(p) ? 1 : 0;
    }

private:
    static constexpr size_t kFew = 8;
    static size_t hash(const char* p) {
        size_t h = 1469598103934665603ull;
        for (; *p; p++) h = (h ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
        return h;
    }
    bool put(const char* p) {
        for (size_t i = hash(p) & mask_;; i = (i + 1) & mask_, xpath_tls().axis_nodes++) {
            if (!slots_[i]) {
                slots_[i] = p;
                used_++;
                return true;
            }
            if (!std::strcmp(slots_[i], p)) return false;
        }
    }
    bool grow() {
        size_t size = slots_ ? (mask_ + 1) * 2 : 64;
        const char** old = slots_;
        size_t old_size = slots_ ? mask_ + 1 : 0;
        slots_ = static_cast<const char**>(quorvel_plain_calloc(size, sizeof *slots_));
        if (!slots_) {
            slots_ = old;
            return false;
        }
        mask_ = size - 1;
        used_ = 0;
        for (size_t i = 0; i < old_size; i++)
            if (old[i]) put(old[i]);
        std::free(old);
        if (old_size == 0)
            for (size_t i = 0; i < few_count_; i++) put(few_[i]);
        return true;
    }

    const char* few_[kFew] = {};
    size_t few_count_ = 0;
    const char** slots_ = nullptr;
    size_t mask_ = 0;
    size_t used_ = 0;
};

bool any_namespace(const ast* test) { return test->prefix && test->prefix[0] == '*' && !test->prefix[1]; }

// A name or wildcard test against an attribute's qualified name and URI.
bool attribute_name_matches(const node_test& t, const char* name, const char* uri) {
    const ast* test = t.test;
    // An unprefixed name test (the usual @name): a local name holds no
    // colon, so a name equal to it has none either.
    if (test->type != AST_WILDCARD && !test->prefix) return !std::strcmp(name, test->local_name);
    const char* colon = std::strchr(name, ':');
    const char* local = colon ? colon + 1 : name;
    if (test->type == AST_WILDCARD) {
        if (!test->prefix) return true;
        if (t.uri) return uri_equal(t.uri, uri);
        return colon && static_cast<size_t>(colon - name) == std::strlen(test->prefix) &&
               !std::memcmp(name, test->prefix, static_cast<size_t>(colon - name));
    }
    if (any_namespace(test)) return !std::strcmp(local, test->local_name);
    if (t.uri) return !std::strcmp(local, test->local_name) && uri_equal(t.uri, uri);
    return !std::strcmp(name, test->text);
}

// Principal kind of the axis: attributes on the attribute axis, namespace
// nodes on the namespace axis, elements elsewhere.
bool test_matches(const node_test& t, quorvel_node* n, int32_t axis) {
    const ast* test = t.test;
    if (test->type == AST_KIND_TEST) {
        const char* k = test->text;
        if (!std::strcmp(k, "node")) return true;
        if (!std::strcmp(k, "text")) return n->kind == QUORVEL_NODE_TEXT || n->kind == QUORVEL_NODE_CDATA;
        if (!std::strcmp(k, "comment")) return n->kind == QUORVEL_NODE_COMMENT;
        if (!std::strcmp(k, "processing-instruction")) {
            if (n->kind != QUORVEL_NODE_PI) return false;
            if (!test->local_name) return true;
            const char* target = quorvel_pi_node_get_target(n);
            return target && !std::strcmp(target, test->local_name);
        }
        if (!std::strcmp(k, "document-node")) {
            if (n->kind != QUORVEL_NODE_DOCUMENT) return false;
            if (!test->count) return true;
            // document-node(element(...)): one element child that passes,
            // beside comments and processing instructions only.
            quorvel_node* only = nullptr;
            for (quorvel_node* x = first_child(n); x; x = quorvel_node_next_sibling(x)) {
                if (x->kind == QUORVEL_NODE_COMMENT || x->kind == QUORVEL_NODE_PI) continue;
                if (x->kind != QUORVEL_NODE_ELEMENT || only) return false;
                only = x;
            }
            node_test inner{test->children[0], t.inner_uri, false, t.namespaces_in_use, nullptr, t.inner_type_refused};
            return only && test_matches(inner, only, AXIS_CHILD);
        }
        if (!std::strcmp(k, "namespace-node")) return n->kind == kXpathNamespaceNode;
        if (!std::strcmp(k, "element")) {
            if (n->kind != QUORVEL_NODE_ELEMENT) return false;
            // A type no node of an untyped tree has (element(a, xs:integer)).
            if (test->number == 1 || t.type_refused) return false;
            if (!test->local_name || !std::strcmp(test->local_name, "*")) return true;
            auto* e = reinterpret_cast<quorvel_element*>(n);
            if (std::strcmp(quorvel_element_name(e), test->local_name) != 0) return false;
            if (test->prefix) {
                if (t.uri) return uri_equal(t.uri, element_uri(e));
                const char* p = quorvel_element_prefix(e);
                return p && !std::strcmp(p, test->prefix);
            }
            return !t.namespaces_in_use || element_uri(e) == nullptr;
        }
        if (!std::strcmp(k, "attribute")) {
            if (n->kind != kXpathAttributeNode) return false;
            if (test->number == 1 || t.type_refused) return false;
            if (!test->local_name || !std::strcmp(test->local_name, "*")) return true;
            auto* a = reinterpret_cast<quorvel_xpath_attribute_node*>(n);
            const char* colon = std::strchr(a->name, ':');
            if (std::strcmp(colon ? colon + 1 : a->name, test->local_name) != 0) return false;
            if (!test->prefix) return !a->namespace_uri || !a->namespace_uri[0];
            if (t.uri) return uri_equal(t.uri, a->namespace_uri);
            return colon && static_cast<size_t>(colon - a->name) == std::strlen(test->prefix) &&
                   !std::memcmp(a->name, test->prefix, static_cast<size_t>(colon - a->name));
        }
        return false;
    }
    int32_t principal = axis == AXIS_ATTRIBUTE   ? kXpathAttributeNode
                        : axis == AXIS_NAMESPACE ? kXpathNamespaceNode
                                                 : QUORVEL_NODE_ELEMENT;
    if (n->kind != principal) return false;
    if (principal == kXpathNamespaceNode) {
        // A namespace node is named by its prefix, in no namespace (Q{}p,
        // Q{}*); the default namespace's node has no name.
        const char* p = reinterpret_cast<quorvel_xpath_namespace_node*>(n)->prefix;
        bool no_namespace = test->prefix && !std::strcmp(test->prefix, "Q{");
        if (test->type == AST_WILDCARD) return !test->prefix || (no_namespace && p && p[0]);
        if (test->prefix && !any_namespace(test) && !no_namespace) return false;
        return !std::strcmp(p ? p : "", test->local_name);
    }
    if (principal == kXpathAttributeNode) {
        auto* a = reinterpret_cast<quorvel_xpath_attribute_node*>(n);
        return attribute_name_matches(t, a->name, a->namespace_uri);
    }
    auto* e = reinterpret_cast<quorvel_element*>(n);
    if (test->type == AST_WILDCARD) {
        if (!test->prefix) return true;
        if (t.uri) return uri_equal(t.uri, element_uri(e));
        const char* p = quorvel_element_prefix(e);
        return p && !std::strcmp(p, test->prefix);
    }
    if (std::strcmp(quorvel_element_name(e), test->local_name) != 0) return false;
    if (any_namespace(test)) return true;
    if (test->prefix) {
        if (t.uri) return uri_equal(t.uri, element_uri(e));
        const char* p = quorvel_element_prefix(e);
        return p && !std::strcmp(p, test->prefix);
    }
    if (!t.namespaces_in_use) return true;
    return element_uri(e) == nullptr;
}

// ---- Synthetic nodes -------------------------------------------------------------------------------

char* dup_text(const char* s) {
    if (!s) s = "";
    size_t n = std::strlen(s);
    char* c = static_cast<char*>(xpath_small_alloc(n + 1));
    if (c) std::memcpy(c, s, n + 1);
    return c;
}

quorvel_node* make_attribute(quorvel_element* owner, quorvel_attribute* a) {
    return xpath_attribute_node_new(owner, quorvel_attribute_get_name(a), quorvel_attribute_get_value(owner, a),
                                    quorvel_attribute_namespace_uri(a));
}

quorvel_node* make_namespace(quorvel_element* parent, const char* prefix, const char* uri) {
    auto* s = static_cast<quorvel_xpath_namespace_node*>(quorvel_plain_calloc(1, sizeof(quorvel_xpath_namespace_node)));
    if (!s) return nullptr;
    s->kind = kXpathNamespaceNode;
    s->parent = parent;
    s->prefix = dup_text(prefix);
    s->uri = dup_text(uri);
    if (!s->prefix || !s->uri) {
        xpath_nodeset_dispose_node(reinterpret_cast<quorvel_node*>(s));
        return nullptr;
    }
    return reinterpret_cast<quorvel_node*>(s);
}

bool is_namespace_declaration(const char* name) {
    return name[0] == 'x' && !std::strncmp(name, "xmlns", 5) && (name[5] == '\0' || name[5] == ':');
}

// ---- Axes ----------------------------------------------------------------------------------------

bool reverse_axis(int32_t axis) {
    return axis == AXIS_ANCESTOR || axis == AXIS_ANCESTOR_OR_SELF || axis == AXIS_PARENT ||
           axis == AXIS_PRECEDING || axis == AXIS_PRECEDING_SIBLING;
}

// Where target stands among the elements of doc's index: *pos is the
// number of elements that start before it, ancestors[] the positions of its
// ancestors from the root element down (at most kIndexMaxDepth + 1 of them).
// NULL when the index cannot place it (none yet, or target is not inside
// the indexed tree).
constexpr size_t kIndexMaxDepth = 256;

const quorvel_element_index* place_in_index(quorvel_document* doc, quorvel_node* target, uint32_t* pos_out,
                                            uint32_t* ancestors, size_t* ancestor_count_out) {
    if (!doc || !doc->root || is_synthetic(target)) return nullptr;
    auto* root = reinterpret_cast<quorvel_node*>(doc->root);
    // target and its ancestors below the root element, nearest first.
    constexpr size_t kMaxDepth = kIndexMaxDepth;
    quorvel_node* chain[kMaxDepth];
    size_t depth = 0;
    quorvel_node* p = target;
    for (; p && p != root; p = parent_of(p)) {
        if (depth == kMaxDepth || (depth && p->kind != QUORVEL_NODE_ELEMENT)) return nullptr;
        chain[depth++] = p;
    }
    if (!p) return nullptr;
    const quorvel_element_index* index = xpath_element_index_for(doc);
    if (!index || !index->element_count || index->elements[0] != doc->root) return nullptr;
    // Down from the root: each level's position is its parent's plus one
    // plus the elements of the siblings before it, skipped by their
    // subtrees' ends.
    size_t ancestor_count = 0;
    uint32_t pos = 0;
    ancestors[ancestor_count++] = 0;
    for (size_t level = depth; level-- > 0;) {
        quorvel_node* x = chain[level];
        quorvel_node* parent = level + 1 < depth ? chain[level + 1] : root;
        uint32_t at = pos + 1;
        for (quorvel_node* sib = quorvel_node_first_child(parent); sib && sib != x; sib = quorvel_node_next_sibling(sib)) {
            if (sib->kind != QUORVEL_NODE_ELEMENT) continue;
            if (at >= index->element_count || reinterpret_cast<quorvel_node*>(index->elements[at]) != sib) return nullptr;
            at = index->subtree_ends[at] + 1;
        }
        if (x->kind == QUORVEL_NODE_ELEMENT &&
            (at >= index->element_count || reinterpret_cast<quorvel_node*>(index->elements[at]) != x))
            return nullptr;
        pos = at;
        if (level) ancestors[ancestor_count++] = at;
    }
    *pos_out = pos;
    *ancestor_count_out = ancestor_count;
    return index;
}

// The number of members of entry that start before pos.
size_t members_before(const quorvel_element_index_name* entry, uint32_t pos) {
    size_t lo = 0, hi = entry->count;
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (entry->positions[mid] < pos) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// "preceding::X//Y" (or preceding::X/descendant::Y) from target through
// the element index: the Y elements inside the X elements that precede
// target, in document order, read from the two names' position lists
// instead of walking the subtree of every preceding X (stylesheets number
// footnotes outside tables so, once per footnote). False when the index
// cannot answer; *ok is false when memory ran out.
bool preceding_descendants_by_index(const node_test& outer, const node_test& inner, quorvel_node* target,
                                    nodeset* out, bool* ok) {
    if (outer.test->type != AST_NAME_TEST || !outer.test->local_name || inner.test->type != AST_NAME_TEST ||
        !inner.test->local_name)
        return false;
    uint32_t ancestors[kIndexMaxDepth + 1];
    size_t ancestor_count = 0;
    uint32_t pos = 0;
    const quorvel_element_index* index =
        place_in_index(node_public_document(target), target, &pos, ancestors, &ancestor_count);
    if (!index) return false;
    const quorvel_element_index_name* xs =
        quorvel_element_index_find_name(index, outer.test->local_name, std::strlen(outer.test->local_name));
    const quorvel_element_index_name* ys =
        quorvel_element_index_find_name(index, inner.test->local_name, std::strlen(inner.test->local_name));
    if (!xs || !ys) return true;
    size_t x_end = members_before(xs, pos), y_end = members_before(ys, pos);
    // The preceding X elements in document order, each with the end of its
    // subtree; an X inside an earlier one adds nothing. Ancestors of target
    // are not preceding.
    size_t x = 0, a = 0;
    uint32_t inside_until = 0;  // end of the subtree of the last X taken
    bool any = false;
    auto next_x = [&]() {
        for (; x < x_end; x++) {
            uint32_t at = xs->positions[x];
            if (any && at <= inside_until) continue;
            while (a < ancestor_count && ancestors[a] < at) a++;
            if (a < ancestor_count && ancestors[a] == at) continue;
            if (!test_matches(outer, reinterpret_cast<quorvel_node*>(xs->elements[x]), AXIS_PRECEDING)) continue;
            inside_until = index->subtree_ends[at];
            any = true;
            return at;
        }
        return UINT32_MAX;
    };
    uint32_t from = next_x();
    for (size_t y = 0; y < y_end && from != UINT32_MAX; y++) {
        uint32_t at = ys->positions[y];
        while (from != UINT32_MAX && at > inside_until) from = next_x();
        if (from == UINT32_MAX || at <= from) continue;
        auto* node = reinterpret_cast<quorvel_node*>(ys->elements[y]);
        if (test_matches(inner, node, AXIS_DESCENDANT) && !add_node(out, node)) {
            *ok = false;
            return true;
        }
    }
    return true;
}

// preceding::name through the document's element index: the elements of
// that name that start before target and are not its ancestors, nearest
// first, without walking everything before target (stylesheets count the
// preceding footnotes or tables of every one). False when the index cannot
// answer (none yet, or target is not inside the indexed tree): the caller
// walks. *ok is false when memory ran out.
bool preceding_by_index(const node_test& t, quorvel_node* target, nodeset* out, bool* ok) {
    const ast* test = t.test;
    if (test->type != AST_NAME_TEST || !test->local_name) return false;
    if (quorvel_document* doc = node_public_document(target); doc && doc->parentless_top) return false;
    uint32_t ancestors[kIndexMaxDepth + 1];
    size_t ancestor_count = 0;
    uint32_t pos = 0;
    const quorvel_element_index* index =
        place_in_index(node_public_document(target), target, &pos, ancestors, &ancestor_count);
    if (!index) return false;
    const quorvel_element_index_name* entry =
        quorvel_element_index_find_name(index, test->local_name, std::strlen(test->local_name));
    if (!entry) return true;
    // The members are in document order: those before pos, nearest first,
    // less the ancestors.
    size_t lo = members_before(entry, pos);
    size_t a = ancestor_count;
    for (size_t i = lo; i-- > 0;) {
        uint32_t at = entry->positions[i];
        while (a && ancestors[a - 1] > at) a--;
        if (a && ancestors[a - 1] == at) continue;
        auto* x = reinterpret_cast<quorvel_node*>(entry->elements[i]);
        if (test_matches(t, x, AXIS_PRECEDING) && !add_node(out, x)) {
            *ok = false;
            return true;
        }
    }
    return true;
}

// Appends to out, in axis order, the nodes of the axis from n that pass the
// test. False when memory runs out.

bool collect_axis(const node_test& t, int32_t axis, quorvel_node* n, nodeset* out) {
    // The node met before on a forward walk: text that continues its run is
    // no node of the data model.
    quorvel_node* before = nullptr;
    auto take = [&](quorvel_node* x) {
        xpath_tls().axis_nodes++;
        bool continues = xpath_text_continues(before, x);
        before = x;
        return continues || !test_matches(t, x, axis) || add_node(out, x);
    };
    switch (axis) {
    case AXIS_SELF:
        return take(n);
    case AXIS_CHILD:
        for (quorvel_node* c = first_child(n); c; c = quorvel_node_next_sibling(c))
            if (!take(c)) return false;
        return true;
    case AXIS_DESCENDANT_OR_SELF:
        if (!take(n)) return false;
        [[fallthrough]];
    case AXIS_DESCENDANT:
        for (quorvel_node* c = first_child(n); c; c = next_in_subtree(c, n))
            if (!take(c)) return false;
        return true;
    case AXIS_PARENT:
        if (quorvel_node* p = parent_of(n)) return take(p);
        return true;
    case AXIS_ANCESTOR_OR_SELF:
        if (!take(n)) return false;
        [[fallthrough]];
    case AXIS_ANCESTOR:
        for (quorvel_node* p = parent_of(n); p; p = parent_of(p))
            if (!take(p)) return false;
        return true;
    case AXIS_FOLLOWING_SIBLING:
        if (is_synthetic(n) || n->kind == QUORVEL_NODE_DOCUMENT || !parent_of(n)) return true;
        before = n;
        for (quorvel_node* s = quorvel_node_next_sibling(n); s; s = quorvel_node_next_sibling(s))
            if (!take(s)) return false;
        return true;
    case AXIS_PRECEDING_SIBLING: {
        if (is_synthetic(n) || n->kind == QUORVEL_NODE_DOCUMENT) return true;
        quorvel_node* p = parent_of(n);
        if (!p) return true;
        size_t start = out->count;
        for (quorvel_node* s = first_child(p); s && s != n; s = quorvel_node_next_sibling(s))
            if (!take(s)) return false;
        for (size_t i = start, j = out->count; i + 1 < j; i++, j--) {
            quorvel_node* x = out->items[i];
            out->items[i] = out->items[j - 1];
            out->items[j - 1] = x;
        }
        return true;
    }
    case AXIS_FOLLOWING: {
        if (n->kind == kXpathCarrierNode || n->kind == QUORVEL_NODE_DOCUMENT) return true;
        quorvel_node* from = n;
        if (n->kind == kXpathAttributeNode || n->kind == kXpathNamespaceNode) {
            // Everything after the owner's start: its descendants first.
            from = parent_of(n);
            if (!from) return true;
            for (quorvel_node* c = first_child(from); c; c = next_in_subtree(c, from))
                if (!take(c)) return false;
        }
        before = from;
        for (quorvel_node* x = next_after_subtree(from); x; x = next_in_subtree(x, nullptr))
            if (!take(x)) return false;
        return true;
    }
    case AXIS_PRECEDING: {
        if (n->kind == kXpathCarrierNode || n->kind == QUORVEL_NODE_DOCUMENT) return true;
        quorvel_node* target = n;
        if (n->kind == kXpathAttributeNode || n->kind == kXpathNamespaceNode) target = parent_of(n);
        if (!target) return true;
        bool ok = true;
        if (preceding_by_index(t, target, out, &ok)) return ok;
        // Ancestors-or-self from the top down; the nodes before each one
        // among its siblings, with their subtrees, are the axis in document
        // order. The run is then turned around: nearest first.
        size_t depth = 0;
        for (quorvel_node* p = target; p; p = parent_of(p)) depth++;
        auto** chain = static_cast<quorvel_node**>(quorvel_plain_malloc(depth * sizeof(quorvel_node*)));
        if (!chain) return false;
        size_t k = depth;
        for (quorvel_node* p = target; p; p = parent_of(p)) chain[--k] = p;
        size_t start = out->count;
        for (size_t level = 1; ok && level < depth; level++) {
            quorvel_node* stop = chain[level];
            for (quorvel_node* s = first_child(chain[level - 1]); ok && s && s != stop; s = quorvel_node_next_sibling(s)) {
                ok = take(s);
                for (quorvel_node* x = first_child(s); ok && x; x = next_in_subtree(x, s)) ok = take(x);
            }
        }
        std::free(chain);
        if (!ok) return false;
        for (size_t i = start, j = out->count; i + 1 < j; i++, j--) {
            quorvel_node* x = out->items[i];
            out->items[i] = out->items[j - 1];
            out->items[j - 1] = x;
        }
        return true;
    }
    case AXIS_ATTRIBUTE: {
        if (n->kind != QUORVEL_NODE_ELEMENT) return true;
        auto* e = reinterpret_cast<quorvel_element*>(n);
        for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a)) {
            const char* name = quorvel_attribute_get_name(a);
            if (is_namespace_declaration(name)) continue;
            // Name tests are decided on the record itself: only attributes
            // that may pass are copied out.
            if (t.test->type != AST_KIND_TEST) {
                const char* uri = t.uri ? quorvel_attribute_namespace_uri(a) : nullptr;
                if (!attribute_name_matches(t, name, uri)) continue;
            }
            quorvel_node* s = make_attribute(e, a);
            if (!s) return false;
            // A name test has been decided above, on the same name and URI.
            if (t.test->type == AST_KIND_TEST && !test_matches(t, s, axis)) {
                xpath_nodeset_dispose_node(s);
                continue;
            }
            if (!add_owned(out, s)) return false;
        }
        return true;
    }
    case AXIS_NAMESPACE: {
        if (n->kind != QUORVEL_NODE_ELEMENT) return true;
        auto* e = reinterpret_cast<quorvel_element*>(n);
        size_t start = out->count;
        quorvel_node* xml = make_namespace(e, "xml", "http://www.w3.org/XML/1998/namespace");
        if (!xml) return false;
        if (!test_matches(t, xml, axis)) xpath_nodeset_dispose_node(xml);
        else if (!add_owned(out, xml)) return false;
        // Nearest declaration of each prefix wins; undeclarations hide.
        // An ancestor made with inherit-namespaces="no" passes down none of
        // the namespaces in scope at it: from there up only those the names
        // below it use (the elements from e up to it and their attributes)
        // are in scope at e.
        const quorvel_element* cut = nullptr;
        for (quorvel_element* x = quorvel_node_parent(reinterpret_cast<quorvel_node*>(e)); x && !cut;
             x = quorvel_node_parent(reinterpret_cast<quorvel_node*>(x)))
            if (x->eflags & kElemNoNamespaceInherit) cut = x;
        bool above_cut = false;
        prefix_set seen;
        for (quorvel_element* x = e; x; x = quorvel_node_parent(reinterpret_cast<quorvel_node*>(x))) {
            above_cut = above_cut || x == cut;
            bool ok = each_declaration(x, [&](const char* prefix, const char* uri) {
                const char* p = prefix ? prefix : "";
                if (!std::strcmp(p, "xml")) return true;
                if (above_cut && !prefix_used_below(e, cut, p)) return true;
                int fresh = seen.add(p);
                if (fresh < 0) return false;
                if (!fresh || !uri || !uri[0]) return true;
                quorvel_node* s = make_namespace(e, p, uri);
                if (!s) return false;
                if (!test_matches(t, s, axis)) {
                    xpath_nodeset_dispose_node(s);
                    return true;
                }
                return add_owned(out, s);
            });
            if (!ok) return false;
        }
        (void)start;
        return true;
    }
    default:
        return true;
    }
}

// The k-th following sibling of n that passes the test, appended to out
// when there is one (none for a k that is not a whole number from 1).
// False when memory runs out.
bool nth_following_sibling(const node_test& t, quorvel_node* n, double k, nodeset* out) {
    if (!(k >= 1) || k != std::floor(k) || is_synthetic(n) || n->kind == QUORVEL_NODE_DOCUMENT || !parent_of(n))
        return true;
    double seen = 0;
    for (quorvel_node *s = quorvel_node_next_sibling(n), *before = n; s; before = s, s = quorvel_node_next_sibling(s)) {
        xpath_tls().axis_nodes++;
        if (!xpath_text_continues(before, s) && test_matches(t, s, AXIS_FOLLOWING_SIBLING) && ++seen == k)
            return add_node(out, s);
    }
    return true;
}

// ---- Predicates ----------------------------------------------------------------------------------

// A predicate value that selects by position: a number, or a sequence of
// one numeric item.
bool predicate_number(const quorvel_xpath_result* r, double* n) {
    if (r->kind == XPATH_NUMBER) {
        *n = r->value.number;
        return true;
    }
    const quorvel_xpath_node_set* s = r->kind == XPATH_NODESET ? r->value.nodeset : nullptr;
    if (!s || s->count != 1 || !is_item(s->items[0]) || s->items[0]->kind != kXpathCarrierNode) return false;
    auto* c = reinterpret_cast<const quorvel_xpath_carrier*>(s->items[0]);
    if (!c->text || c->length < 3 || c->text[0] != kXpathTagMark) return false;
    char tag = c->text[1];
    bool numeric = tag == kXpathTagInteger || tag == kXpathTagDecimal || tag == kXpathTagDouble ||
                   (tag == kXpathTagFloat && c->text[2] != 'R' && !(c->text[2] == 'N' && c->text[3] == '\x02'));
    if (numeric) *n = quorvel_read_double(c->text + 2);
    return numeric;
}

// A predicate "@name" or "not(@name)" (an unprefixed name, the standard
// not()): its name, and whether not() wraps it; NULL for any other shape.
const char* attribute_presence(quorvel_xpath_context* c, const ast* p, bool* negated) {
    *negated = false;
    if (p->type == AST_FUNCTION_CALL && p->text && !std::strcmp(p->text, "not") && p->count == 1) {
        const quorvel_xpath_registry_entry* entry = xpath_resolve_function(c, "not");
        if (!entry || entry->function != xpath_func_not) return nullptr;
        *negated = true;
        p = p->children[0];
    }
    if (p->type == AST_RELATIVE_PATH && p->count == 1) p = p->children[0];
    if (p->type != AST_STEP || p->axis != AXIS_ATTRIBUTE || p->count != 1) return nullptr;
    const ast* test = p->children[0];
    if (test->type != AST_NAME_TEST || test->prefix || !test->local_name) return nullptr;
    return test->local_name;
}

// Whether element e has an attribute of this unprefixed name (not a
// namespace declaration), read from its records.
bool has_plain_attribute(quorvel_element* e, const char* name) {
    if (is_namespace_declaration(name)) return false;
    for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a))
        if (!std::strcmp(quorvel_attribute_get_name(a), name)) return true;
    return false;
}

int path_truth(quorvel_xpath_context* c, const ast* e);
int existence_call_truth(quorvel_xpath_context* c, const ast* e);

// Keeps the items of s from index begin on (in their current order, which
// gives the positions) that pass every predicate; the items before begin
// stay as they are. False on failure.
bool apply_predicates(quorvel_xpath_context* c, nodeset* s, const ast* const* predicates, size_t count,
                      size_t begin = 0) {
    quorvel_node* saved_node = c->node;
    size_t saved_position = c->position, saved_size = c->size;
    bool ok = true;
    quorvel_node** items = s->items + begin;
    for (size_t p = 0; ok && p < count && s->count > begin; p++) {
        size_t size = s->count - begin, out = 0;
        if (predicates[p]->type == AST_NUMBER) {
            // A literal position ([1], [3]) is the same for every item:
            // keep that one item without evaluating the predicate per item.
            double want = predicates[p]->number;
            for (size_t i = 0; i < size; i++) {
                quorvel_node* n = items[i];
                if (want == static_cast<double>(i + 1)) items[out++] = n;
                else if (is_synthetic(n)) xpath_nodeset_dispose_node(n);
            }
            s->count = begin + out;
            continue;
        }
        // A boolean predicate followed by [1] keeps the first item that
        // passes: the items after it need no evaluation ("key(...)[test][1]"
        // per node of a grouping).
        bool first_only = p + 1 < count && predicates[p + 1]->type == AST_NUMBER && predicates[p + 1]->number == 1 &&
                          xpath_boolean_predicate(predicates[p]);
        // "[not(@label)]" over elements is answered from their attribute
        // records, without an attribute node and a result per item.
        bool negated = false;
        const char* attribute = attribute_presence(c, predicates[p], &negated);
        for (size_t i = 0; i < size; i++) {
            quorvel_node* n = items[i];
            bool keep = false;
            if (ok && attribute && is_item(n) && !is_synthetic(n) && n->kind == QUORVEL_NODE_ELEMENT) {
                if (!(first_only && out))
                    keep = has_plain_attribute(reinterpret_cast<quorvel_element*>(n), attribute) != negated;
            } else if (ok && !(first_only && out)) {
                c->node = n;
                c->position = i + 1;
                c->size = size;
                // A path asks whether it has a node: its first one tells.
                int found = path_truth(c, predicates[p]);
                quorvel_xpath_result* r = found == -2 ? evaluate_expr(c, predicates[p]) : nullptr;
                if (found != -2) {
                    ok = found >= 0;
                    keep = found > 0;
                } else if (!r) {
                    ok = false;
                } else {
                    double n;
                    int truth = predicate_number(r, &n) ? n == static_cast<double>(i + 1)
                                                        : xpath_effective_boolean(c, r);
                    if (truth < 0) ok = false;
                    keep = truth > 0;
                    xpath_result_free(r);
                }
            }
            if (keep) items[out++] = n;
            else if (is_synthetic(n)) xpath_nodeset_dispose_node(n);
        }
        s->count = begin + out;
    }
    c->node = saved_node;
    c->position = saved_position;
    c->size = saved_size;
    return ok;
}

// How many nodes of an axis a step needs from one node when its first
// predicate is a literal position: the k-th decides, and nothing after it
// can (SIZE_MAX for any other first predicate; 0 where no node stands at
// that position).
size_t nodes_needed(const ast* const* predicates, size_t count) {
    if (!count || predicates[0]->type != AST_NUMBER) return SIZE_MAX;
    double k = predicates[0]->number;
    if (!(k >= 1)) return 0;
    if (k >= 1e15) return SIZE_MAX;
    return static_cast<double>(static_cast<size_t>(k)) == k ? static_cast<size_t>(k) : 0;
}

// Appends to out the first `needed` children of n that pass the test.
// False when memory runs out.
bool collect_children(const node_test& t, quorvel_node* n, size_t needed, nodeset* out) {
    size_t begin = out->count;
    quorvel_node* before = nullptr;
    for (quorvel_node* x = first_child(n); x && out->count - begin < needed; before = x, x = quorvel_node_next_sibling(x)) {
        xpath_tls().axis_nodes++;
        if (!xpath_text_continues(before, x) && test_matches(t, x, AXIS_CHILD) && !add_node(out, x)) return false;
    }
    return true;
}

// ---- Steps and paths ---------------------------------------------------------------------------------

// Whether the type annotation of an element or attribute test kept by name
// (its child, number 2), resolved where the step runs, is one no node of an
// untyped tree has: any but the schema's types that do (the static check
// refuses a prefix bound to no namespace and a name that is no type).
bool annotation_refused(quorvel_xpath_context* c, const ast* test) {
    const ast* name = test->children[0];
    return xpath_annotation_named(c, name->prefix, name->prefix ? std::strlen(name->prefix) : 0, name->local_name,
                                  std::strlen(name->local_name),
                                  !std::strcmp(test->text, "attribute")) != xpath_annotation::untyped_tree;
}

bool resolve_test(quorvel_xpath_context* c, const ast* test, node_test* t) {
    t->test = test;
    t->uri = nullptr;
    t->prefix_unresolved = false;
    // A query's constructed nodes lie in documents of their own, which may
    // use namespaces though the context document does not.
    t->namespaces_in_use = !c->document || c->document->namespaces_in_use || c->xquery_mode;
    t->inner_uri = nullptr;
    if ((test->type == AST_NAME_TEST || test->type == AST_WILDCARD || test->type == AST_KIND_TEST) && test->prefix &&
        !any_namespace(test)) {
        t->uri = xpath_expr_prefix_uri(c, test->prefix, std::strlen(test->prefix));
        t->prefix_unresolved = !t->uri;
    }
    t->type_refused = t->inner_type_refused = false;
    if (test->type != AST_KIND_TEST || !test->count) return true;
    if (test->number == 2) {
        t->type_refused = annotation_refused(c, test);
        return true;
    }
    const ast* inner = test->children[0];
    if (inner->prefix) t->inner_uri = xpath_expr_prefix_uri(c, inner->prefix, std::strlen(inner->prefix));
    t->inner_type_refused = inner->number == 2 && annotation_refused(c, inner);
    return true;
}

// The tree-walker's side of the walk that hands a child step's groups out
// in document order (see xpath_group_walk).
struct group_tree {
    quorvel_xpath_context* c;
    const node_test& t;
    const ast* const* predicates;
    size_t npred;
    nodeset* out;
    bool no_memory = false;

    static quorvel_node* first_child(const quorvel_node* n) { return ::first_child(n); }
    static quorvel_node* next_sibling(const quorvel_node* n) { return quorvel_node_next_sibling(n); }
    // The document node above the last top-level node met: walks up from
    // every input reach the top.
    const quorvel_node* top = nullptr;
    quorvel_node* above_top = nullptr;
    quorvel_node* parent(const quorvel_node* n) {
        if (n == top) return above_top;
        quorvel_node* p = parent_of(n);
        if (p && p->kind == QUORVEL_NODE_DOCUMENT) {
            top = n;
            above_top = p;
        }
        return p;
    }
    bool emit(quorvel_node* x) { return xpath_nodeset_add_fast(out, x) != 0 || !(no_memory = true); }
    bool group(quorvel_node* parent, nodeset* kept) {
        // Built in place at the end of the kept list.
        size_t begin = kept->count;
        if (!collect_children(t, parent, nodes_needed(predicates, npred), kept)) return !(no_memory = true);
        return apply_predicates(c, kept, predicates, npred, begin);
    }
};

bool tree_nodes_only(const nodeset* s) {
    for (size_t i = 0; i < s->count; i++)
        if (!is_item(s->items[i]) || is_synthetic(s->items[i])) return false;
    return true;
}

// A child step over a set of tree nodes in document order, in document
// order without a sort: from the nodes themselves, which may lie below one
// another, or (below) from every node of their subtrees, none of them below
// another. Consumes input.
nodeset* child_step_in_order(quorvel_xpath_context* c, const ast* step, nodeset* input, bool below) {
    node_test t;
    resolve_test(c, step->children[0], &t);
    nodeset* out = owning_set();
    bool ok = out != nullptr;
    group_tree tree{c, t, step->children + 1, step->count - 1, out};
    {
        xpath_group_walk<group_tree> walk(tree);
        for (size_t i = 0; ok && i < input->count; i++)
            ok = below ? walk.below(input->items[i]) : walk.from(input->items[i]);
        ok = ok && walk.finish();
        if (!ok && !out) tree.no_memory = true;
    }
    xpath_nodeset_free(input);
    if (!ok) {
        if (tree.no_memory) oom(c);
        if (out) xpath_nodeset_free(out);
        return nullptr;
    }
    return out;
}

// One step over every node of input; the result in document order, each
// node once. Consumes input.
// ordered: input is in document order (and no node is twice in it).
nodeset* evaluate_step(quorvel_xpath_context* c, const ast* step, nodeset* input, bool flat, bool ordered) {
    if (step->count == 0) {
        xpath_nodeset_free(input);
        xpath_context_fail(c, "Step without node test");
        return nullptr;
    }
    if (step->axis == AXIS_CHILD && !flat && ordered && input->count > 1 && tree_nodes_only(input))
        return child_step_in_order(c, step, input, false);
    node_test t;
    resolve_test(c, step->children[0], &t);
    nodeset* out = owning_set();
    if (!out) {
        xpath_nodeset_free(input);
        oom(c);
        return nullptr;
    }
    int32_t axis = step->axis;
    const ast* const* predicates = step->children + 1;
    size_t npred = step->count - 1;
    bool ok = true;
    // Each node's axis is built in place at the end of the step's set,
    // filtered there in axis order and turned into document order.
    for (size_t i = 0; ok && i < input->count; i++) {
        quorvel_node* n = input->items[i];
        if (!is_item(n)) continue;
        size_t before = out->count;
        size_t counted = 0;  // leading predicates answered while collecting
        if (npred && axis == AXIS_FOLLOWING_SIBLING && predicates[0]->type == AST_NUMBER) {
            // "following-sibling::x[k]": the walk stops at the k-th node
            // that passes the test, not at the last sibling.
            counted = 1;
            ok = nth_following_sibling(t, n, predicates[0]->number, out);
        } else if (axis == AXIS_CHILD) {
            // "x[k]": likewise at the k-th child.
            ok = collect_children(t, n, nodes_needed(predicates, npred), out);
        } else {
            ok = collect_axis(t, axis, n, out);
        }
        if (!ok) {
            oom(c);
            break;
        }
        if (npred > counted && !apply_predicates(c, out, predicates + counted, npred - counted, before)) {
            ok = false;
            break;
        }
        if (reverse_axis(axis)) {
            for (size_t a = before, b = out->count; a + 1 < b; a++, b--) {
                quorvel_node* x = out->items[a];
                out->items[a] = out->items[b - 1];
                out->items[b - 1] = x;
            }
        }
    }
    size_t inputs = input->count;
    xpath_nodeset_free(input);
    // Over a set in document order where no node is below another, the
    // downward axes give their nodes in document order, each once; over
    // any set in document order, so do the axes that stay at each node
    // (a node's attributes and namespaces come before its children).
    bool in_order = (flat && (axis == AXIS_CHILD || axis == AXIS_DESCENDANT || axis == AXIS_DESCENDANT_OR_SELF)) ||
                    (ordered && (axis == AXIS_ATTRIBUTE || axis == AXIS_SELF || axis == AXIS_NAMESPACE));
    if (ok && !in_order && inputs > 1 && out->count > 1 && !xpath_nodeset_sort_doc_order(c, out)) ok = false;
    if (!ok) {
        xpath_nodeset_free(out);
        oom(c);
        return nullptr;
    }
    return out;
}

bool is_plain_descendant_step(const ast* s) {
    return s->type == AST_STEP && s->axis == AXIS_DESCENDANT_OR_SELF && s->count == 1 &&
           s->children[0]->type == AST_KIND_TEST && !std::strcmp(s->children[0]->text, "node");
}

// Runs the steps over a running set. "descendant-or-self::node()/child::T"
// without predicates becomes one descendant step: the same nodes, without
// the intermediate set.
// Whether the nodes an axis gives from a set where no node is below
// another are again such a set.
bool keeps_flat(int32_t axis) {
    return axis == AXIS_CHILD || axis == AXIS_ATTRIBUTE || axis == AXIS_SELF || axis == AXIS_NAMESPACE;
}

// A child step that selects the same nodes below every node as
// descendant:: would from their ancestor: no predicate that counts.
bool child_step_without_positions(const ast* s) {
    if (s->type != AST_STEP || s->axis != AXIS_CHILD) return false;
    for (size_t i = 1; i < s->count; i++)
        if (!xpath_boolean_predicate(s->children[i])) return false;
    return true;
}

// The step after steps[i], looking into a relative path that follows.
const ast* next_step(const ast* const* steps, size_t count, size_t i, bool* nested) {
    *nested = false;
    if (i + 1 >= count) return nullptr;
    const ast* n = steps[i + 1];
    if (n->type == AST_RELATIVE_PATH && n->count) {
        *nested = true;
        return n->children[0];
    }
    return n;
}

// After a preceding::X step, the steps that ask for the descendants of X
// named Y without predicates: "//Y" (two steps) or "/descendant::Y" (one).
// The number of steps, 0 for any other shape.
size_t descendant_name_steps(const ast* const* steps, size_t count, size_t i) {
    auto name_step = [](const ast* s, int32_t axis) {
        return s->type == AST_STEP && s->axis == axis && s->count == 1 && s->children[0]->type == AST_NAME_TEST;
    };
    if (i + 2 < count && is_plain_descendant_step(steps[i + 1]) && name_step(steps[i + 2], AXIS_CHILD)) return 2;
    if (i + 1 < count && name_step(steps[i + 1], AXIS_DESCENDANT)) return 1;
    return 0;
}

// preceding::X//Y from the one node of input through the element index
// (see preceding_descendants_by_index). NULL with *declined set when the
// index cannot answer; NULL alone when memory ran out.
[[gnu::noinline]] nodeset* preceding_descendants(quorvel_xpath_context* c, const ast* outer, const ast* inner, nodeset* input,
                               bool* declined) {
    *declined = true;
    quorvel_node* target = input->items[0];
    if (!is_item(target) || (target->kind != QUORVEL_NODE_ELEMENT && target->kind != QUORVEL_NODE_TEXT &&
                             target->kind != QUORVEL_NODE_CDATA && target->kind != QUORVEL_NODE_COMMENT &&
                             target->kind != QUORVEL_NODE_PI))
        return nullptr;
    node_test x, y;
    resolve_test(c, outer->children[0], &x);
    resolve_test(c, inner->children[0], &y);
    nodeset* out = owning_set();
    if (!out) {
        *declined = false;
        oom(c);
        return nullptr;
    }
    bool ok = true;
    if (!preceding_descendants_by_index(x, y, target, out, &ok)) {
        xpath_nodeset_free(out);
        return nullptr;
    }
    *declined = false;
    if (!ok) {
        xpath_nodeset_free(out);
        oom(c);
        return nullptr;
    }
    return out;
}

// flat: the set is in document order and no node of it is below another;
// ordered: it is in document order (every step leaves it so).
// ---- The last node of a path, found from the end -------------------------------------------------

// A growable array (plain malloc: false when memory runs out).
template <typename T>
struct grow_array {
    T* items = nullptr;
    size_t count = 0, capacity = 0;
    grow_array() = default;
    grow_array(const grow_array&) = delete;
    grow_array& operator=(const grow_array&) = delete;
    ~grow_array() { std::free(items); }
    bool push(const T& v) {
        if (count == capacity) {
            size_t want = capacity ? capacity * 2 : 64;
            void* p = quorvel_plain_realloc(items, want * sizeof(T));
            if (!p) return false;
            items = static_cast<T*>(p);
            capacity = want;
        }
        items[count++] = v;
        return true;
    }
};

// The last child of n in document order that passes the test, or NULL.
// The tree links children forward only: one pass keeps the last match.
quorvel_node* last_child_passing(const node_test& t, quorvel_node* n) {
    quorvel_node* found = nullptr;
    quorvel_node* before = nullptr;
    for (quorvel_node* x = first_child(n); x; before = x, x = quorvel_node_next_sibling(x)) {
        xpath_tls().axis_nodes++;
        if (!xpath_text_continues(before, x) && test_matches(t, x, AXIS_CHILD)) found = x;
    }
    return found;
}

bool is_last_call(const ast* p) {
    return p->type == AST_FUNCTION_CALL && p->count == 0 && p->text && !std::strcmp(p->text, "last");
}

// The steps of a path in one array, relative paths inside opened: false
// when there are more than room or something other than a step.
bool flat_steps(const ast* e, const ast** out, size_t room, size_t* count) {
    if (e->type == AST_STEP) {
        if (*count == room) return false;
        out[(*count)++] = e;
        return true;
    }
    if (e->type != AST_RELATIVE_PATH && e->type != AST_ABSOLUTE_PATH) return false;
    for (size_t i = 0; i < e->count; i++) {
        const ast* x = e->children[i];
        if (x->type == AST_ABSOLUTE_PATH || !flat_steps(x, out, room, count)) return false;
    }
    return true;
}

constexpr size_t kMostFlatSteps = 32;

// A path of child, self and attribute steps where a child step keeps each
// parent's last child alone ("/a/b[last()]/@id"): the tree-walker reads
// each parent's children once for it (see run_steps), without the set of
// them the machine would gather.
bool child_last_path(const ast* e) {
    const ast* steps[kMostFlatSteps];
    size_t count = 0;
    if (!flat_steps(e, steps, kMostFlatSteps, &count)) return false;
    bool any = false;
    for (size_t i = 0; i < count; i++) {
        const ast* s = steps[i];
        if (s->type != AST_STEP) return false;
        if (s->axis == AXIS_CHILD && s->count == 2 && is_last_call(s->children[1])) any = true;
        else if (s->axis != AXIS_CHILD && s->axis != AXIS_SELF && s->axis != AXIS_ATTRIBUTE) return false;
    }
    return any;
}

nodeset* run_steps(quorvel_xpath_context* c, nodeset* current, const ast* const* steps, size_t count, bool& flat,
                   bool ordered = true);

// The less common forms of a step stay out of line: run_steps() recurses
// through the predicates of every step, and their locals inlined there
// would take room in each of its frames.

// "child::N[last()]" over nodes side by side in document order: each one's
// last child that passes, in one pass over its children, without the set
// of them; still side by side. Sets *declined for a test whose prefix is
// unbound (the general step reports that).
[[gnu::noinline]] nodeset* last_children(quorvel_xpath_context* c, const ast* s, nodeset* current, bool* declined) {
    node_test t;
    resolve_test(c, s->children[0], &t);
    *declined = t.prefix_unresolved;
    if (*declined) return current;
    nodeset* out = owning_set();
    bool ok = out != nullptr;
    for (size_t k = 0; ok && k < current->count; k++)
        if (quorvel_node* last = last_child_passing(t, current->items[k])) ok = add_node(out, last);
    xpath_nodeset_free(current);
    if (!ok) {
        if (out) xpath_nodeset_free(out);
        oom(c);
        return nullptr;
    }
    return out;
}

// A plain "//" step and the child step after it taken as one descendant step.
[[gnu::noinline]] nodeset* descendant_shortcut(quorvel_xpath_context* c, const ast* following, nodeset* current,
                                               bool flat, bool ordered) {
    ast shortcut = *following;
    shortcut.axis = AXIS_DESCENDANT;
    return evaluate_step(c, &shortcut, current, flat, ordered);
}

// Any other expression as a step: evaluated once per node, node sets
// joined in document order.
[[gnu::noinline]] nodeset* expression_step(quorvel_xpath_context* c, const ast* s, nodeset* current) {
    nodeset* out = owning_set();
    if (!out) {
        xpath_nodeset_free(current);
        oom(c);
        return nullptr;
    }
    quorvel_node* saved = c->node;
    size_t saved_position = c->position, saved_size = c->size;
    bool ok = true;
    for (size_t k = 0; ok && k < current->count; k++) {
        c->node = current->items[k];
        c->position = k + 1;
        c->size = current->count;
        quorvel_xpath_result* r = evaluate_expr(c, s);
        if (!r) {
            ok = false;
            break;
        }
        if (r->kind != XPATH_NODESET) {
            xpath_result_free(r);
            xpath_context_fail(c, "Path step must give nodes");
            ok = false;
            break;
        }
        if (nodeset* items = r->value.nodeset)
            for (size_t m = 0; ok && m < items->count; m++)
                if (is_item(items->items[m]) && !add_node(out, items->items[m])) ok = !oom(c);
        xpath_result_free(r);
    }
    c->node = saved;
    c->position = saved_position;
    c->size = saved_size;
    size_t inputs = current->count;
    xpath_nodeset_free(current);
    // Nodes come out in document order; atomic values (a last step
    // such as string()) keep the order of the nodes that made them.
    bool atomic = false;
    for (size_t m = 0; m < out->count && !atomic; m++) atomic = out->items[m]->kind == kXpathCarrierNode;
    if (ok && inputs > 1 && !atomic && !xpath_nodeset_sort_doc_order(c, out)) ok = !oom(c);
    if (!ok) {
        xpath_nodeset_free(out);
        return nullptr;
    }
    return out;
}

nodeset* run_steps(quorvel_xpath_context* c, nodeset* current, const ast* const* steps, size_t count, bool& flat,
                   bool ordered) {
    for (size_t i = 0; current && i < count; i++, ordered = true) {
        const ast* s = steps[i];
        if (s->type == AST_RELATIVE_PATH) {
            current = run_steps(c, current, s->children, s->count, flat, ordered);
            continue;
        }
        if (s->type == AST_STEP) {
            if (s->axis == AXIS_PRECEDING && s->count == 1 && current->count == 1) {
                if (size_t taken = descendant_name_steps(steps, count, i)) {
                    bool declined = false;
                    nodeset* found = preceding_descendants(c, s, steps[i + taken], current, &declined);
                    if (!declined) {
                        xpath_nodeset_free(current);
                        current = found;
                        flat = false;
                        i += taken;
                        continue;
                    }
                }
            }
            if (s->axis == AXIS_CHILD && s->count == 2 && is_last_call(s->children[1]) && flat && ordered &&
                tree_nodes_only(current)) {
                bool declined = false;
                current = last_children(c, s, current, &declined);
                if (!declined) continue;
            }
            bool nested = false;
            const ast* following = next_step(steps, count, i, &nested);
            if (is_plain_descendant_step(s) && following && child_step_without_positions(following)) {
                current = descendant_shortcut(c, following, current, flat, ordered);
                flat = false;
                i++;
                if (nested && current) current = run_steps(c, current, steps[i]->children + 1, steps[i]->count - 1, flat);
                continue;
            }
            if (is_plain_descendant_step(s) && following && following->type == AST_STEP &&
                following->axis == AXIS_CHILD && following->count && flat && tree_nodes_only(current)) {
                // Predicates that count: each node's children filtered in
                // turn, from a walk of the subtrees rather than a set of
                // every node in them.
                current = child_step_in_order(c, following, current, true);
                flat = false;
                i++;
                if (nested && current) current = run_steps(c, current, steps[i]->children + 1, steps[i]->count - 1, flat);
                continue;
            }
            current = evaluate_step(c, s, current, flat, ordered);
            flat = flat && keeps_flat(s->axis);
            continue;
        }
        flat = false;
        current = expression_step(c, s, current);
    }
    return current;
}

nodeset* single(quorvel_xpath_context* c, quorvel_node* n) {
    nodeset* s = owning_set();
    if (!s || (n && !add_node(s, n))) {
        if (s) xpath_nodeset_free(s);
        oom(c);
        return nullptr;
    }
    return s;
}

quorvel_xpath_result* evaluate_absolute(quorvel_xpath_context* c, const ast* e) {
    quorvel_node* root = xpath_context_root(c);
    if (!root) {
        if (c->node && is_item(c->node) && c->node->kind != kXpathCarrierNode)
            xpath_context_fail_code(c, "XPDY0050", "XPDY0050: The root of the context node's tree is not a document node");
        else
            xpath_context_fail_code(c, "XPDY0002", "XPDY0002: No document node for an absolute path (no context item)");
        return nullptr;
    }
    nodeset* s = single(c, root);
    if (!s) return nullptr;
    bool flat = true;
    s = run_steps(c, s, e->children, e->count, flat);
    return s ? nodeset_result(c, s) : nullptr;
}

quorvel_xpath_result* evaluate_relative(quorvel_xpath_context* c, const ast* const* steps, size_t count,
                                        nodeset* start, bool flat, bool ordered = true) {
    nodeset* s = run_steps(c, start, steps, count, flat, ordered);
    return s ? nodeset_result(c, s) : nullptr;
}

// ---- Operators ----------------------------------------------------------------------------------------

quorvel_xpath_result* evaluate_union(quorvel_xpath_context* c, quorvel_xpath_result* a, quorvel_xpath_result* b) {
    // Atomic values and function items travel in node sets as carrier
    // records: they are no more welcome than a number.
    bool nodes = a->kind == XPATH_NODESET && b->kind == XPATH_NODESET;
    for (const quorvel_xpath_result* r : {a, b})
        for (size_t i = 0; nodes && r->value.nodeset && i < r->value.nodeset->count; i++)
            if (is_item(r->value.nodeset->items[i]) && r->value.nodeset->items[i]->kind == kXpathCarrierNode)
                nodes = false;
    if (!nodes) {
        xpath_context_fail_code(c, "XPTY0004", "Union operands must be node sets");
        return nullptr;
    }
    nodeset* out = owning_set();
    if (!out) return oom(c);
    for (const quorvel_xpath_result* r : {a, b})
        if (const nodeset* s = r->value.nodeset)
            for (size_t i = 0; i < s->count; i++)
                if (is_item(s->items[i]) && !add_node(out, s->items[i])) {
                    xpath_nodeset_free(out);
                    return oom(c);
                }
    if (!xpath_nodeset_sort_doc_order(c, out)) {
        xpath_nodeset_free(out);
        return oom(c);
    }
    return nodeset_result(c, out);
}

quorvel_xpath_result* evaluate_operator(quorvel_xpath_context* c, const ast* e) {
    auto op = static_cast<int32_t>(e->number);
    quorvel_xpath_result* handled = nullptr;
    if (xpath_eval_sequence_op(c, e, op, &handled) || xpath_eval_type_op(c, e, op, &handled)) return handled;
    if (xpath_is_core_operator(op)) return xpath_evaluate_core_operator(c, e);
    if (xpath_is_construct_operator(op)) return evaluate_construct(c, e);
    if (op > OP_UNION && op != OP_IDIV) {
        xpath_context_fail(c, "Unsupported expression");
        return nullptr;
    }
    if (e->count != 2) {
        xpath_context_fail(c, "Malformed expression");
        return nullptr;
    }
    quorvel_xpath_result* a = evaluate_expr(c, e->children[0]);
    if (!a) return nullptr;
    quorvel_xpath_result* b = evaluate_expr(c, e->children[1]);
    if (!b) {
        xpath_result_free(a);
        return nullptr;
    }
    quorvel_xpath_result* r = evaluate_union(c, a, b);
    xpath_result_free(a);
    xpath_result_free(b);
    return r;
}

// ---- Primaries ----------------------------------------------------------------------------------------

// A variable written p:v under its other spelling Q{uri}v, or the other
// way round: both name one variable. NULL when neither is bound.
const quorvel_xpath_variable_binding* variable_by_uri(quorvel_xpath_context* c, const char* name) {
    char other[512];
    int n = -1;
    if (name[0] == 'Q' && name[1] == '{') {
        const char* close = std::strchr(name, '}');
        if (!close) return nullptr;
        size_t uri_length = static_cast<size_t>(close - name - 2);
        auto same = [&](const char* uri) { return uri && std::strlen(uri) == uri_length && !std::memcmp(uri, name + 2, uri_length); };
        const quorvel_xpath_variable_binding* b = nullptr;
        if (const quorvel_xpath_ns_set* set = c->namespaces)
            for (size_t i = 0; !b && i < set->count; i++)
                if (same(set->uris[i]) && (n = std::snprintf(other, sizeof other, "%s:%s", set->prefixes[i], close + 1)) > 0 &&
                    static_cast<size_t>(n) < sizeof other)
                    b = xpath_variable_find(c->variables, other);
        for (size_t i = 0; !b && i < c->query_ns_count; i++)
            if (c->query_ns[i].prefix && same(c->query_ns[i].uri) &&
                (n = std::snprintf(other, sizeof other, "%s:%s", c->query_ns[i].prefix, close + 1)) > 0 &&
                static_cast<size_t>(n) < sizeof other)
                b = xpath_variable_find(c->variables, other);
        return b;
    }
    const char* colon = std::strchr(name, ':');
    const char* uri = colon ? xpath_expr_prefix_uri(c, name, static_cast<size_t>(colon - name)) : nullptr;
    if (!uri) return nullptr;
    n = std::snprintf(other, sizeof other, "Q{%s}%s", uri, colon + 1);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof other) return nullptr;
    const quorvel_xpath_variable_binding* b = xpath_variable_find(c->variables, other);
    // Bound under another prefix of the same namespace.
    return b ? b : variable_by_uri(c, other);
}

quorvel_xpath_result* evaluate_variable(quorvel_xpath_context* c, const ast* e) {
    const char* name = e->text ? e->text : "";
    if (name[0] == '$') name++;
    const quorvel_xpath_variable_binding* b = xpath_variable_find(c->variables, name);
    if (!b && (std::strchr(name, ':') || (name[0] == 'Q' && name[1] == '{'))) b = variable_by_uri(c, name);
    if (!b) {
        xpath_context_fail(c, "Undefined variable: %s", name);
        return nullptr;
    }
    switch (b->kind) {
    case XPATH_BIND_BOOLEAN: return boolean_result(c, b->value.boolean != 0);
    case XPATH_BIND_NUMBER: return number_result(c, b->value.number);
    case XPATH_BIND_STRING: {
        quorvel_xpath_result* r = string_result(c, b->value.string ? b->value.string : "");
        if (r) r->type_name = b->type_name;
        return r;
    }
    default: {
        if (b->type_name && b->value.nodeset && b->value.nodeset->count == 1) {
            // A number bound with its derived type: that number, so typed.
            // The view borrows the binding's one item and is never freed.
            quorvel_xpath_result view{};
            view.kind = XPATH_NODESET;
            view.value.nodeset = b->value.nodeset;
            int64_t exact = 0;
            bool integer = xpath_exact_integer(&view, &exact);
            quorvel_xpath_result* r = number_result(c, xpath_to_number(&view));
            if (r) {
                r->type_name = b->type_name;
                if (integer) {
                    r->exact_integer_set = 1;
                    r->exact_integer = exact;
                }
            }
            return r;
        }
        nodeset* s = owning_set();
        if (!s) return oom(c);
        if (b->value.nodeset) s->is_sequence = b->value.nodeset->is_sequence;  // a sequence stays one
        if (const nodeset* v = b->value.nodeset)
            for (size_t i = 0; i < v->count; i++)
                if (is_item(v->items[i]) && !add_node(s, v->items[i])) {
                    xpath_nodeset_free(s);
                    return oom(c);
                }
        return nodeset_result(c, s);
    }
    }
}

}  // namespace

quorvel_xpath_node_set* xpath_variable_shared(quorvel_xpath_context* c, const quorvel_xpath_ast_node* e, bool whole) {
    if (!c->xquery_mode || !e || e->type != AST_VARIABLE || !e->text) return nullptr;
    const char* name = e->text[0] == '$' ? e->text + 1 : e->text;
    // A name not bound as written (another spelling of its namespace, or
    // none) is left to the evaluation, which finds it or fails.
    const quorvel_xpath_variable_binding* b = xpath_variable_find(c->variables, name);
    if (!b || b->kind != XPATH_BIND_NODESET || b->type_name || !b->value.nodeset) return nullptr;
    nodeset* s = b->value.nodeset;
    if (!s->is_sequence || (whole && !(s->owns_attributes && s->owns_namespaces && s->owns_carriers))) return nullptr;
    return xpath_nodeset_share(s);
}

const char* xpath_whole_tree_name_search(const quorvel_xpath_ast_node* path) {
    if (path->type != AST_ABSOLUTE_PATH || path->count != 2) return nullptr;
    const ast* first = path->children[0];
    if (first->type != AST_STEP || first->axis != AXIS_DESCENDANT_OR_SELF || first->count != 1 ||
        first->children[0]->type != AST_KIND_TEST || std::strcmp(first->children[0]->text, "node"))
        return nullptr;
    const ast* step = path->children[1];
    if (step->type == AST_RELATIVE_PATH && step->count == 1) step = step->children[0];
    if (step->type != AST_STEP || step->axis != AXIS_CHILD || step->count != 1) return nullptr;
    const ast* test = step->children[0];
    if (test->type != AST_NAME_TEST || test->prefix || !test->local_name) return nullptr;
    return test->local_name;
}

namespace {

// The name test of a whole-tree search of one name, predicates on none of
// its steps: "//N", "//p:N", "/descendant::N" or "/descendant-or-self::N";
// NULL for any other expression or a test of several names.
const ast* whole_tree_name_test(const ast* path) {
    if (path->type != AST_ABSOLUTE_PATH || path->count < 1 || path->count > 2) return nullptr;
    const ast* step = path->children[path->count - 1];
    if (step->type == AST_RELATIVE_PATH && step->count == 1) step = step->children[0];
    if (step->type != AST_STEP || step->count != 1) return nullptr;
    if (path->count == 2) {
        const ast* first = path->children[0];
        if (first->type != AST_STEP || first->axis != AXIS_DESCENDANT_OR_SELF || first->count != 1 ||
            first->children[0]->type != AST_KIND_TEST || !first->children[0]->text ||
            std::strcmp(first->children[0]->text, "node") || first->children[0]->local_name || step->axis != AXIS_CHILD)
            return nullptr;
    } else if (step->axis != AXIS_DESCENDANT && step->axis != AXIS_DESCENDANT_OR_SELF) {
        return nullptr;
    }
    const ast* test = step->children[0];
    if (test->type != AST_NAME_TEST || !test->local_name || !test->local_name[0] || std::strchr(test->local_name, '*') ||
        (test->prefix && std::strchr(test->prefix, '*')))
        return nullptr;
    return test;
}

// "(//N)[k]" and "(//N)[last()]" (any form of whole_tree_name_test) over
// the context document: the element at that place among the elements of
// the name, read from the name's kept list (or the document's element
// index) without gathering the others. k is 0 for last(). 1 with *out set
// (NULL for none), 0 when neither can answer.
int named_element_at(quorvel_xpath_context* c, const ast* head, size_t k, quorvel_node** out) {
    const ast* test = whole_tree_name_test(head);
    if (!test || !c->document || !is_item(c->node) || is_synthetic(c->node)) return 0;
    if (!test->prefix && c->default_element_ns) return 0;
    const char* name = test->local_name;
    // The namespace the test names: none, or its prefix's (an unbound
    // prefix is the evaluation's error, met on the common way).
    const char* uri = nullptr;
    if (test->prefix) {
        uri = xpath_expr_prefix_uri(c, test->prefix, std::strlen(test->prefix));
        if (!uri) return 0;
        if (!uri[0]) uri = nullptr;
    }
    quorvel_node* top = c->node;
    while (quorvel_node* up = parent_of(top)) top = up;
    if (top != xpath_document_node(c->document)) return 0;
    bool namespaces = c->document->namespaces_in_use;
    quorvel_element* const* members = nullptr;
    size_t count = 0;
    // Where the members in the namespace are all the members: the place is
    // read at once; else the members are read in turn.
    bool all_match = !namespaces && !uri;
    *out = nullptr;
    if (!namespaces && uri) return 1;  // no element is in a namespace
    if (const quorvel_element_name_list* list = xpath_element_name_list_for(c->document, name)) {
        // The name's elements, gathered by earlier searches, filed by
        // namespace.
        members = list->elements;
        count = list->count;
        if (namespaces && list->namespace_count) {
            const quorvel_element_name_list_namespace* in = nullptr;
            for (size_t i = 0; i < list->namespace_count && !in; i++)
                if (uri_equal(uri, list->namespaces[i].uri)) in = &list->namespaces[i];
            if (!in) return 1;
            if (!k) {
                *out = reinterpret_cast<quorvel_node*>(members[in->last]);
                return 1;
            }
            all_match = in->count == count;
        }
    } else if (const quorvel_element_index* index = xpath_element_index_for(c->document)) {
        if (const quorvel_element_index_name* entry = quorvel_element_index_find_name(index, name, std::strlen(name))) {
            members = entry->elements;
            count = entry->count;
        }
    } else {
        return 0;
    }
    if (all_match) {
        size_t at = k ? k : count;
        if (at <= count && at) *out = reinterpret_cast<quorvel_node*>(members[at - 1]);
        return 1;
    }
    // Entries are filed by local name: the members in the namespace.
    auto in_namespace = [&](quorvel_element* e) {
        return !std::strcmp(quorvel_element_name(e), name) && (!namespaces ? !uri : uri_equal(uri, element_uri(e)));
    };
    if (!k) {
        for (size_t i = count; i-- > 0;)
            if (in_namespace(members[i])) {
                *out = reinterpret_cast<quorvel_node*>(members[i]);
                break;
            }
        return 1;
    }
    for (size_t i = 0; i < count; i++)
        if (in_namespace(members[i]) && --k == 0) {
            *out = reinterpret_cast<quorvel_node*>(members[i]);
            break;
        }
    return 1;
}

// "(//N)[last()]" and "(//N)[k]" for a literal k answered from the name's
// kept list or the element index: true with *out (NULL when memory ran
// out), false when neither can answer.
bool named_by_position(quorvel_xpath_context* c, const ast* e, quorvel_xpath_result** out) {
    if (e->count != 2) return false;
    const ast* p = e->children[1];
    size_t k = 0;
    bool none = false;  // a place no element stands at
    if (p->type == AST_NUMBER) {
        if (!(p->number >= 1) || p->number != std::floor(p->number)) none = true;
        else if (p->number < 1e15) k = static_cast<size_t>(p->number);
        else return false;
    } else if (p->type != AST_FUNCTION_CALL || p->count != 0 || !p->text || std::strcmp(p->text, "last")) {
        return false;
    }
    // A place no element stands at still needs the search to be one the
    // list answers (else it fails or finds on the common way).
    quorvel_node* found = nullptr;
    if (!named_element_at(c, e->children[0], none ? 1 : k, &found)) return false;
    if (none) found = nullptr;
    nodeset* s = xpath_nodeset_new();
    if (!s || (found && !xpath_nodeset_add_fast(s, found))) {
        xpath_nodeset_free(s);
        *out = oom(c);
        return true;
    }
    *out = nodeset_result(c, s);
    return true;
}

// The last descendant of top (or top itself, with self) in document order
// that passes the test, or NULL; *no_memory set when memory ran out. The
// walk goes in reverse document order, so it stops at the first match:
// each node's children are read forward once into a stack and taken from
// the end, a node's subtree before the node itself. Only the subtrees
// after the match are entered.
quorvel_node* last_descendant_passing(const node_test& t, quorvel_node* top, bool self, bool* no_memory) {
    // A test only elements pass: only elements need be kept, as matches
    // and as the nodes other matches lie below.
    const ast* test = t.test;
    bool elements_only = test->type == AST_NAME_TEST || test->type == AST_WILDCARD ||
                         (test->type == AST_KIND_TEST && test->text && !std::strcmp(test->text, "element"));
    struct frame {
        quorvel_node* node;
        size_t begin, at;  // its children are kids[begin, at) still to take
    };
    grow_array<quorvel_node*> kids;
    grow_array<frame> frames;
    auto open = [&](quorvel_node* n) {
        size_t begin = kids.count;
        for (quorvel_node* x = first_child(n); x; x = quorvel_node_next_sibling(x)) {
            xpath_tls().axis_nodes++;
            if ((!elements_only || x->kind == QUORVEL_NODE_ELEMENT) && !kids.push(x)) return false;
        }
        return frames.push(frame{n, begin, kids.count});
    };
    if (!open(top)) {
        *no_memory = true;
        return nullptr;
    }
    while (frames.count) {
        frame& f = frames.items[frames.count - 1];
        if (f.at == f.begin) {
            // Every node of its subtree came after it, and none passed.
            quorvel_node* n = f.node;
            kids.count = f.begin;
            frames.count--;
            if ((frames.count || self) && test_matches(t, n, AXIS_DESCENDANT)) return n;
            continue;
        }
        size_t i = --f.at;
        quorvel_node* x = kids.items[i];
        // Text continuing a run is no node: the run's first stands for it.
        if (i > f.begin && xpath_text_continues(kids.items[i - 1], x)) continue;
        if (x->kind == QUORVEL_NODE_ELEMENT && quorvel_node_first_child(x)) {
            if (!open(x)) {
                *no_memory = true;
                return nullptr;
            }
            continue;
        }
        if (test_matches(t, x, AXIS_DESCENDANT)) return x;
    }
    return nullptr;
}

bool is_any_node_step(const ast* s) {
    return s->type == AST_STEP && s->axis == AXIS_DESCENDANT_OR_SELF && s->count == 1 &&
           s->children[0]->type == AST_KIND_TEST && s->children[0]->text && !std::strcmp(s->children[0]->text, "node") &&
           !s->children[0]->local_name;
}

// "(P/s)[last()]" where P is made of child and self steps (any predicates)
// from one node, and s is a child, descendant or descendant-or-self step
// without predicates ("//N" counting as a descendant step): P's nodes lie
// side by side in document order, so their subtrees do too, and the last
// node of the path is the last that passes s's test under the last of P's
// nodes that has one. Read from the end, without the set of every node of
// the path. True with *out (NULL on an error, which the context holds),
// false for other shapes. Out of line: its array of steps would otherwise
// sit in every frame of evaluate_expr(), which recurses once per level of
// nesting (the caller asks for a last() filter first).
[[gnu::noinline]] bool last_from_end(quorvel_xpath_context* c, const ast* e, quorvel_xpath_result** out) {
    const ast* head = e->children[0];
    const ast* steps[kMostFlatSteps];
    size_t n = 0;
    if (!c->node || !is_item(c->node) || is_synthetic(c->node) || xpath_atomic_focus(c)) return false;
    if (!flat_steps(head, steps, kMostFlatSteps, &n)) return false;
    quorvel_node* start = head->type == AST_ABSOLUTE_PATH ? xpath_context_root(c) : c->node;
    if (!n || !start || (start->kind != QUORVEL_NODE_ELEMENT && start->kind != QUORVEL_NODE_DOCUMENT)) return false;
    const ast* s = steps[n - 1];
    if (s->type != AST_STEP || s->count != 1) return false;
    int32_t axis = s->axis;
    size_t prefix = n - 1;
    if (axis == AXIS_CHILD && prefix && is_any_node_step(steps[prefix - 1])) {
        axis = AXIS_DESCENDANT;
        prefix--;
    }
    if (axis != AXIS_CHILD && axis != AXIS_DESCENDANT && axis != AXIS_DESCENDANT_OR_SELF) return false;
    for (size_t i = 0; i < prefix; i++)
        if (steps[i]->type != AST_STEP || (steps[i]->axis != AXIS_CHILD && steps[i]->axis != AXIS_SELF)) return false;
    const ast* test = s->children[0];
    if (test->type != AST_NAME_TEST && test->type != AST_WILDCARD && test->type != AST_KIND_TEST) return false;
    // Names the default element namespace qualifies, and unbound prefixes
    // (an error), go the common way.
    if (test->type == AST_NAME_TEST && !test->prefix && c->default_element_ns) return false;
    node_test t;
    resolve_test(c, test, &t);
    if (t.prefix_unresolved) return false;
    // A whole-tree search of a name keeps the lists' course: its first
    // search is this walk, the second gathers the name's list, and later
    // ones read one member of it.
    if (head->type == AST_ABSOLUTE_PATH && c->document && whole_tree_name_test(head)) {
        bool marked = false;
        if (xpath_element_name_list_search(c->document, test->local_name, &marked))
            return named_by_position(c, e, out);
        if (!marked) return false;
    }
    nodeset* from = single(c, start);
    if (!from) {
        *out = nullptr;
        return true;
    }
    bool flat = true;
    from = run_steps(c, from, steps, prefix, flat);
    if (!from) {
        *out = nullptr;
        return true;
    }
    if (!flat || !tree_nodes_only(from)) {
        xpath_nodeset_free(from);
        return false;
    }
    quorvel_node* found = nullptr;
    bool no_memory = false;
    for (size_t i = from->count; i-- > 0 && !found && !no_memory;) {
        quorvel_node* x = from->items[i];
        found = axis == AXIS_CHILD ? last_child_passing(t, x)
                                   : last_descendant_passing(t, x, axis == AXIS_DESCENDANT_OR_SELF, &no_memory);
    }
    xpath_nodeset_free(from);
    nodeset* r = no_memory ? nullptr : xpath_nodeset_new();
    if (!r || (found && !xpath_nodeset_add_fast(r, found))) {
        if (r) xpath_nodeset_free(r);
        *out = oom(c);
        return true;
    }
    *out = nodeset_result(c, r);
    return true;
}

quorvel_xpath_result* evaluate_filter(quorvel_xpath_context* c, const ast* e) {
    if (e->count < 2) {
        xpath_context_fail(c, "Malformed filter");
        return nullptr;
    }
    // "f(...)[1]": f may stop at its first item (see first_item_call).
    quorvel_xpath_ast_node* const* saved_first = c->first_item_call;
    const ast* head = e->children[0];
    const ast* p = e->children[1];
    // "(...)[test][1]" is parsed as two filters: the inner one's items are
    // filtered here with both predicates, so that the test stops at the
    // first item that passes (see apply_predicates).
    if (e->count == 2 && p->type == AST_NUMBER && p->number == 1 && head->type == AST_FILTER && head->count == 2 &&
        xpath_boolean_predicate(head->children[1])) {
        quorvel_xpath_result* v = evaluate_expr(c, head->children[0]);
        if (!v) return nullptr;
        if (v->kind == XPATH_NODESET && v->value.nodeset) {
            const ast* both[2] = {head->children[1], p};
            if (!apply_predicates(c, v->value.nodeset, both, 2)) {
                xpath_result_free(v);
                return nullptr;
            }
            return v;
        }
        xpath_result_free(v);
    }
    if (e->count == 2 && head->type == AST_FUNCTION_CALL && head->count && p->type == AST_NUMBER && p->number == 1)
        c->first_item_call = head->children;
    quorvel_xpath_result* v = evaluate_expr(c, head);
    c->first_item_call = saved_first;
    if (!v) return nullptr;
    if (v->kind == XPATH_NODESET) {
        nodeset* s = v->value.nodeset;
        if (!s) return v;
        if (!apply_predicates(c, s, e->children + 1, e->count - 1)) {
            xpath_result_free(v);
            return nullptr;
        }
        return v;
    }
    // A single value filtered: it is item 1 of 1 and the context item.
    quorvel_node* item = xpath_value_to_item(v, c->xquery_mode);
    if (!item) {
        xpath_result_free(v);
        return oom(c);
    }
    quorvel_node* saved_node = c->node;
    size_t saved_position = c->position, saved_size = c->size;
    c->node = item;
    c->position = c->size = 1;
    bool keep = true, failed = false;
    for (size_t p = 1; keep && p < e->count; p++) {
        quorvel_xpath_result* r = evaluate_expr(c, e->children[p]);
        if (!r) {
            failed = true;
            break;
        }
        double n;
        int truth = predicate_number(r, &n) ? n == 1.0 : xpath_effective_boolean(c, r);
        xpath_result_free(r);
        if (truth < 0) {
            failed = true;
            break;
        }
        keep = truth > 0;
    }
    c->node = saved_node;
    c->position = saved_position;
    c->size = saved_size;
    xpath_nodeset_dispose_node(item);
    if (failed) {
        xpath_result_free(v);
        return nullptr;
    }
    if (keep) return v;
    xpath_result_free(v);
    nodeset* empty = owning_set();
    return empty ? nodeset_result(c, empty) : oom(c);
}

// "$v/@name" (an unprefixed name, no predicate) where $v holds one element:
// the attribute read from the element's records, the variable's value
// neither copied nor walked by the step machinery, as a call's argument or
// a let's value reads it once per item. NULL with *taken false for any
// other shape or binding (the general path then decides).
quorvel_xpath_result* variable_attribute(quorvel_xpath_context* c, const ast* e, bool* taken) {
    *taken = false;
    if (e->count != 2 || e->children[0]->type != AST_VARIABLE || !e->children[0]->text) return nullptr;
    const ast* step = e->children[1];
    if (step->type == AST_RELATIVE_PATH && step->count == 1) step = step->children[0];
    if (step->type != AST_STEP || step->axis != AXIS_ATTRIBUTE || step->count != 1) return nullptr;
    const ast* test = step->children[0];
    if (test->type != AST_NAME_TEST || test->prefix || !test->local_name || is_namespace_declaration(test->local_name))
        return nullptr;
    const char* name = e->children[0]->text;
    if (name[0] == '$') name++;
    const quorvel_xpath_variable_binding* b = xpath_variable_find(c->variables, name);
    if (!b || b->kind != XPATH_BIND_NODESET || b->type_name || !b->value.nodeset || b->value.nodeset->count != 1)
        return nullptr;
    quorvel_node* item = b->value.nodeset->items[0];
    if (!is_item(item) || item->kind != QUORVEL_NODE_ELEMENT) return nullptr;
    *taken = true;
    nodeset* out = owning_set();
    if (!out) return oom(c);
    auto* owner = reinterpret_cast<quorvel_element*>(item);
    for (quorvel_attribute* a = quorvel_element_first_attribute(owner); a; a = quorvel_attribute_next(a))
        if (!std::strcmp(quorvel_attribute_get_name(a), test->local_name) && !add_owned(out, make_attribute(owner, a))) {
            xpath_nodeset_free(out);
            return oom(c);
        }
    return nodeset_result(c, out);
}

quorvel_xpath_result* evaluate_filter_path(quorvel_xpath_context* c, const ast* e) {
    bool taken;
    if (quorvel_xpath_result* r = variable_attribute(c, e, &taken); r || taken) return r;
    quorvel_xpath_result* head = evaluate_expr(c, e->children[0]);
    if (!head) return nullptr;
    // Every item before a step is a node: a step never passes over an
    // atomic value or a function as if it had no children.
    bool nodes = head->kind == XPATH_NODESET;
    for (size_t i = 0; nodes && head->value.nodeset && i < head->value.nodeset->count; i++) {
        const quorvel_node* item = head->value.nodeset->items[i];
        if (is_item(item) && !xpath_item_is_node(item)) nodes = false;
    }
    if (!nodes) {
        xpath_result_free(head);
        xpath_context_fail_code(c, "XPTY0019", "XPTY0019: A path step before '/' gave an item that is not a node");
        return nullptr;
    }
    nodeset* s = head->value.nodeset;
    head->value.nodeset = nullptr;
    xpath_result_free(head);
    if (!s) s = owning_set();
    if (!s) return oom(c);
    // The head's nodes may come in any order.
    return evaluate_relative(c, e->children + 1, e->count - 1, s, s->count < 2, s->count < 2);
}

// ---- Whether a path has a node --------------------------------------------------------------------

// A path whose value is the nodes its steps reach (a truth value asks only
// whether there is one): steps from the context node, from the root, or
// from the items of a head expression.
constexpr size_t kMostExistenceSteps = 16;

struct existence_path {
    const ast* head = nullptr;  // the head expression of a filter path
    bool absolute = false;
    const ast* steps[kMostExistenceSteps];
    size_t count = 0;
    // Bit i: "//" and the child step steps[i], whose predicates ask nothing
    // of positions, taken as one descendant step (the same nodes).
    uint32_t descendant = 0;
};

// Whether a predicate keeps a node by its truth alone: it never selects by
// position and reads neither position() nor last().
bool truth_only_predicate(const ast* p);

// These helpers and the questions about a predicate stay out of line: the
// walk below recurses through reaches() and path_truth() once per nested
// path, and inlined there their arrays of steps and the position scan's
// stack would take room in every one of those frames.
[[gnu::noinline]] bool existence_shape(const ast* e, existence_path* out) {
    const ast* steps[kMostExistenceSteps];
    size_t count = 0;
    switch (e->type) {
    case AST_STEP:
    case AST_RELATIVE_PATH:
        if (!flat_steps(e, steps, kMostExistenceSteps, &count)) return false;
        break;
    case AST_ABSOLUTE_PATH:
        out->absolute = true;
        if (!flat_steps(e, steps, kMostExistenceSteps, &count)) return false;
        break;
    case AST_FILTER_PATH:
        if (e->count < 1) return false;
        out->head = e->children[0];
        for (size_t i = 1; i < e->count; i++)
            if (!flat_steps(e->children[i], steps, kMostExistenceSteps, &count)) return false;
        break;
    default:
        return false;
    }
    for (size_t i = 0; i < count; i++) {
        const ast* s = steps[i];
        if (s->type != AST_STEP || s->count == 0) return false;
        if (is_plain_descendant_step(s) && i + 1 < count && child_step_without_positions(steps[i + 1])) {
            out->descendant |= 1u << out->count;
            out->steps[out->count++] = steps[i + 1];
            i++;
            continue;
        }
        out->steps[out->count++] = s;
    }
    return true;
}

bool path_or_union_of_paths(const ast* e);

// A union whose operands are all such paths (or unions of them).
[[gnu::noinline]] bool union_of_paths(const ast* e) {
    if (e->type != AST_OPERATOR || static_cast<int32_t>(e->number) != OP_UNION || e->count != 2) return false;
    return path_or_union_of_paths(e->children[0]) && path_or_union_of_paths(e->children[1]);
}

// Whether e is such a path or a union of them (its shape is not kept).
[[gnu::noinline]] bool path_or_union_of_paths(const ast* e) {
    existence_path shape;
    return existence_shape(e, &shape) || union_of_paths(e);
}

[[gnu::noinline]] bool truth_only_predicate(const ast* p) {
    if (xpath_boolean_predicate(p)) return true;
    return path_or_union_of_paths(p) && !xpath_mentions_position(p);
}

// Calls visit(x) for the nodes of the axis from n that pass the test until
// it answers false: in axis order, but for preceding-sibling and preceding,
// whose nodes come in document order. A whether-there-is-one question needs
// no order, and stops the walk at the first node it keeps.
template <typename Visit>
void each_on_axis(const node_test& t, int32_t axis, quorvel_node* n, Visit&& visit) {
    quorvel_node* before = nullptr;
    bool going = true;
    auto take = [&](quorvel_node* x) {
        xpath_tls().axis_nodes++;
        bool continues = xpath_text_continues(before, x);
        before = x;
        if (!continues && test_matches(t, x, axis)) going = visit(x);
        return going;
    };
    switch (axis) {
    case AXIS_SELF:
        take(n);
        return;
    case AXIS_CHILD:
        for (quorvel_node* c = first_child(n); c && take(c); c = quorvel_node_next_sibling(c)) {
        }
        return;
    case AXIS_DESCENDANT_OR_SELF:
        if (!take(n)) return;
        [[fallthrough]];
    case AXIS_DESCENDANT:
        for (quorvel_node* c = first_child(n); c && take(c); c = next_in_subtree(c, n)) {
        }
        return;
    case AXIS_PARENT:
        if (quorvel_node* p = parent_of(n)) take(p);
        return;
    case AXIS_ANCESTOR_OR_SELF:
        if (!take(n)) return;
        [[fallthrough]];
    case AXIS_ANCESTOR:
        for (quorvel_node* p = parent_of(n); p && take(p); p = parent_of(p)) {
        }
        return;
    case AXIS_FOLLOWING_SIBLING:
        if (is_synthetic(n) || n->kind == QUORVEL_NODE_DOCUMENT || !parent_of(n)) return;
        before = n;
        for (quorvel_node* s = quorvel_node_next_sibling(n); s && take(s); s = quorvel_node_next_sibling(s)) {
        }
        return;
    case AXIS_PRECEDING_SIBLING: {
        if (is_synthetic(n) || n->kind == QUORVEL_NODE_DOCUMENT) return;
        quorvel_node* p = parent_of(n);
        if (!p) return;
        for (quorvel_node* s = first_child(p); s && s != n && take(s); s = quorvel_node_next_sibling(s)) {
        }
        return;
    }
    case AXIS_FOLLOWING: {
        if (n->kind == kXpathCarrierNode || n->kind == QUORVEL_NODE_DOCUMENT) return;
        quorvel_node* from = n;
        if (n->kind == kXpathAttributeNode || n->kind == kXpathNamespaceNode) {
            from = parent_of(n);
            if (!from) return;
            for (quorvel_node* c = first_child(from); c; c = next_in_subtree(c, from))
                if (!take(c)) return;
        }
        before = from;
        for (quorvel_node* x = next_after_subtree(from); x && take(x); x = next_in_subtree(x, nullptr)) {
        }
        return;
    }
    case AXIS_PRECEDING: {
        if (n->kind == kXpathCarrierNode || n->kind == QUORVEL_NODE_DOCUMENT) return;
        quorvel_node* target = n;
        if (n->kind == kXpathAttributeNode || n->kind == kXpathNamespaceNode) target = parent_of(n);
        if (!target) return;
        // From the top down, the nodes before each ancestor-or-self among
        // its siblings, with their subtrees: document order.
        size_t depth = 0;
        for (quorvel_node* p = target; p; p = parent_of(p)) depth++;
        auto** chain = static_cast<quorvel_node**>(quorvel_plain_malloc(depth * sizeof(quorvel_node*)));
        if (!chain) {
            visit(nullptr);  // tells of the failure
            return;
        }
        size_t k = depth;
        for (quorvel_node* p = target; p; p = parent_of(p)) chain[--k] = p;
        for (size_t level = 1; going && level < depth; level++) {
            quorvel_node* stop = chain[level];
            for (quorvel_node* s = first_child(chain[level - 1]); going && s && s != stop; s = quorvel_node_next_sibling(s))
                if (take(s))
                    for (quorvel_node* x = first_child(s); x && take(x); x = next_in_subtree(x, s)) {
                    }
        }
        std::free(chain);
        return;
    }
    default:
        return;
    }
}

int path_truth(quorvel_xpath_context* c, const ast* e);

// 1 when the steps reach a node from n, 0 when they reach none, -1 when
// an evaluation failed (the context holds the error).
int reaches(quorvel_xpath_context* c, quorvel_node* n, const ast* const* steps, size_t count, uint32_t descendant) {
    if (!count) return 1;
    if (c->depth >= kXpathMaxEvalDepth || xpath_stack_low()) {
        xpath_context_fail(c, "Expression nested too deeply");
        return -1;
    }
    const ast* s = steps[0];
    // A merged "//" and child step walks the descendants; its predicates
    // ask nothing of positions.
    const int32_t axis = descendant & 1 ? AXIS_DESCENDANT : s->axis;
    bool lazy = axis != AXIS_ATTRIBUTE && axis != AXIS_NAMESPACE;
    for (size_t i = 1; lazy && i < s->count; i++) lazy = truth_only_predicate(s->children[i]);
    int result = 0;
    c->depth++;
    if (!lazy) {
        // Predicates that count positions (or attribute and namespace
        // nodes, which are made to be tested): the step's nodes from n.
        nodeset* input = single(c, n);
        nodeset* set = input ? evaluate_step(c, s, input, true, true) : nullptr;
        if (!set) result = -1;
        for (size_t k = 0; set && k < set->count && !result; k++)
            if (is_item(set->items[k])) result = reaches(c, set->items[k], steps + 1, count - 1, descendant >> 1);
        xpath_nodeset_free(set);
        c->depth--;
        return result;
    }
    node_test t;
    resolve_test(c, s->children[0], &t);
    quorvel_node* saved_node = c->node;
    size_t saved_position = c->position, saved_size = c->size;
    size_t position = 0;
    each_on_axis(t, axis, n, [&](quorvel_node* x) {
        if (!x) {
            result = -1;
            oom(c);
            return false;
        }
        position++;
        for (size_t i = 1; i < s->count; i++) {
            c->node = x;
            c->position = c->size = position;
            int truth = path_truth(c, s->children[i]);
            if (truth == -2) {
                quorvel_xpath_result* r = evaluate_expr(c, s->children[i]);
                truth = r ? xpath_effective_boolean(c, r) : -1;
                xpath_result_free(r);
            }
            c->node = saved_node;
            c->position = saved_position;
            c->size = saved_size;
            if (truth < 0) {
                result = -1;
                return false;
            }
            if (!truth) return true;
        }
        result = reaches(c, x, steps + 1, count - 1, descendant >> 1);
        return result == 0;
    });
    c->depth--;
    return result;
}

// Whether a path reaches a node, stopping at the first one: 1 or 0, -1
// when an evaluation failed, -2 when e is no such path (nothing was
// evaluated then).
int path_truth(quorvel_xpath_context* c, const ast* e) {
    if (union_of_paths(e)) {
        int left = path_truth(c, e->children[0]);
        if (left != 0) return left;
        return path_truth(c, e->children[1]);
    }
    existence_path shape;
    if (!existence_shape(e, &shape)) return -2;
    if (shape.head) {
        quorvel_xpath_result* head = evaluate_expr(c, shape.head);
        if (!head) return -1;
        nodeset* s = head->kind == XPATH_NODESET ? head->value.nodeset : nullptr;
        bool nodes = head->kind == XPATH_NODESET;
        for (size_t i = 0; nodes && s && i < s->count; i++)
            if (is_item(s->items[i]) && s->items[i]->kind == kXpathCarrierNode) nodes = false;
        int result = 0;
        if (nodes) {
            quorvel_node* saved = c->node;
            for (size_t i = 0; s && i < s->count && !result; i++)
                if (is_item(s->items[i])) result = reaches(c, s->items[i], shape.steps, shape.count, shape.descendant);
            c->node = saved;
            xpath_result_free(head);
            return result;
        }
        // Atomic items or another value at the head: the path as a whole
        // says what they give (or which error).
        xpath_result_free(head);
        quorvel_xpath_result* r = evaluate_expr(c, e);
        result = r ? xpath_effective_boolean(c, r) : -1;
        xpath_result_free(r);
        return result;
    }
    quorvel_node* start;
    if (shape.absolute) {
        if (xpath_atomic_focus(c) || !(start = xpath_context_root(c))) return -2;
    } else {
        start = c->node;
        if (!start || !is_item(start) || xpath_atomic_focus(c)) return -2;
    }
    return reaches(c, start, shape.steps, shape.count, shape.descendant);
}

// A call of the standard exists(), empty(), boolean() or not() whose
// argument is such a path: its answer from whether the path has a node.
// -2 for any other expression.
int existence_call_truth(quorvel_xpath_context* c, const ast* e) {
    if (e->type != AST_FUNCTION_CALL || e->count != 1 || !e->text) return -2;
    const char* colon = std::strrchr(e->text, ':');
    const char* brace = std::strrchr(e->text, '}');
    const char* local = brace ? brace + 1 : colon ? colon + 1 : e->text;
    // Every call of one argument comes here: most name none of the four.
    if (local[0] != 'e' && local[0] != 'n' && local[0] != 'b') return -2;
    bool negated = !std::strcmp(local, "empty") || !std::strcmp(local, "not");
    if (!negated && std::strcmp(local, "exists") != 0 && std::strcmp(local, "boolean") != 0) return -2;
    const ast* argument = e->children[0];
    if (!path_or_union_of_paths(argument)) return -2;
    const quorvel_xpath_registry_entry* entry = xpath_resolve_function(c, e->text);
    if (!entry || !xpath_entry_is_standard(entry) || !entry->name || std::strcmp(entry->name, local) != 0) return -2;
    int truth = path_truth(c, argument);
    return truth < 0 ? truth : truth != negated;
}

}  // namespace

// Whether a predicate can only give a boolean (so never selects by
// position): a comparison or logical operator with no position() or last()
// inside.
bool xpath_boolean_predicate(const quorvel_xpath_ast_node* p) {
    if (p->type != AST_OPERATOR) return false;
    auto op = static_cast<int32_t>(p->number);
    if (op < OP_OR || op > OP_GE) return false;
    return !xpath_mentions_position(p);
}

int xpath_path_truth(quorvel_xpath_context* c, const quorvel_xpath_ast_node* e) { return path_truth(c, e); }

int xpath_truth_of(quorvel_xpath_context* c, const quorvel_xpath_ast_node* e) {
    int truth = path_truth(c, e);
    if (truth == -2) truth = existence_call_truth(c, e);
    if (truth != -2) return truth;
    quorvel_xpath_result* r = evaluate_expr(c, e);
    if (!r) return -1;
    truth = xpath_effective_boolean(c, r);
    xpath_result_free(r);
    return truth;
}

// Out of line: its stack of nodes would otherwise sit in the frames of the
// recursive walk that asks it.
[[gnu::noinline]] bool xpath_mentions_position(const quorvel_xpath_ast_node* p) {
    const quorvel_xpath_ast_node* stack[64];
    size_t n = 0;
    stack[n++] = p;
    while (n) {
        const quorvel_xpath_ast_node* x = stack[--n];
        if (x->type == AST_FUNCTION_CALL && x->text && (!std::strcmp(x->text, "position") || !std::strcmp(x->text, "last")))
            return true;
        // fn:position(), Q{...}last() and the references position#0 and
        // last#0 read the focus too.
        if ((x->type == AST_FUNCTION_CALL ||
             (x->type == AST_OPERATOR && static_cast<int32_t>(x->number) == OP_FUNCTION_REF)) &&
            x->text) {
            const char* local = x->text;
            for (const char* c = x->text; *c && *c != '#'; c++)
                if (*c == ':' || *c == '}') local = c + 1;
            size_t n = std::strcspn(local, "#");
            if ((n == 8 && !std::strncmp(local, "position", 8)) || (n == 4 && !std::strncmp(local, "last", 4))) return true;
        }
        for (size_t i = 0; i < x->count; i++) {
            if (n == 64) return true;
            stack[n++] = x->children[i];
        }
    }
    return false;
}

quorvel_node* xpath_context_root(quorvel_xpath_context* c) {
    quorvel_node* root = nullptr;
    if (c->node && is_item(c->node)) {
        quorvel_node* top = c->node;
        while (quorvel_node* p = parent_of(top)) top = p;
        root = top->kind == QUORVEL_NODE_DOCUMENT ? top : nullptr;
        if (!root) {
            quorvel_document* doc = document_of(c->node);
            // A node standing alone is the root of its tree, which is no
            // document: a path from the root has none to start at.
            if (doc && doc->parentless_top) return nullptr;
            if (doc && top == reinterpret_cast<quorvel_node*>(doc->root)) root = xpath_document_node(doc);
        }
        if (!root && top->kind != kXpathCarrierNode) root = top;
    }
    // In a query, no context item is an absent focus (a function's body):
    // a path from the root has no tree to start from then.
    if (!root && c->document && !(c->xquery_mode && !c->node)) root = xpath_document_node(c->document);
    return root;
}

namespace {

// Whether a path ends in a step whose last predicate is an equality: one
// the join tables may answer.
bool ends_in_equality(const ast* e) {
    if (!e->count) return false;
    const ast* step = e->children[e->count - 1];
    while (step->type == AST_RELATIVE_PATH && step->count) step = step->children[step->count - 1];
    if (step->type != AST_STEP || step->count < 2) return false;
    const ast* p = step->children[step->count - 1];
    return p->type == AST_OPERATOR && static_cast<int32_t>(p->number) == OP_EQ && p->count == 2;
}
}  // namespace

uint64_t xpath_evaluation_counter() { return xpath_tls().evaluations; }

uint64_t xpath_axis_node_counter() { return xpath_tls().axis_nodes; }

// Whether the context item is an atomic value, map or function item
// (outside XPath 1.0 rules, where only nodes are ever the focus).
bool xpath_atomic_focus(const quorvel_xpath_context* c) {
    if (!c->node || !is_item(c->node) || c->node->kind != kXpathCarrierNode || c->node_values_as_numbers) return false;
    auto* k = reinterpret_cast<const quorvel_xpath_carrier*>(c->node);
    const char* t = k->text ? k->text : "";
    return !(k->ref_kind == XPATH_REF_NODE ||
             (t[0] == kXpathTagMark && (t[1] == kXpathTagNodeRef || t[1] == kXpathTagAttribute)));
}

// An argument of a call whose declared argument types are checked: its
// value, or NULL when it fails or does not match its type. Out of line, so
// that a nested call's argument takes a small frame between the two
// evaluate_expr() frames rather than a second copy of that one.
[[gnu::noinline]] static quorvel_xpath_result* evaluate_checked_argument(quorvel_xpath_context* c,
                                                                         const quorvel_xpath_ast_node* e,
                                                                         size_t position) {
    quorvel_xpath_ast_node* const* arguments = c->checked_arguments;
    size_t count = c->checked_count;
    const char* types = c->checked_types;
    const char* function = c->checked_function;
    c->checked_arguments = nullptr;
    c->checked_count = 0;
    quorvel_xpath_result* r = evaluate_expr(c, e);
    c->checked_arguments = arguments;
    c->checked_count = count;
    size_t known = std::strlen(types);
    char type = position < known ? types[position] : '-';
    if (r && !xpath_check_argument_type(c, r, type, function, position)) {
        xpath_result_free(r);
        return nullptr;
    }
    return r;
}

quorvel_xpath_result* evaluate_expr(quorvel_xpath_context* c, const quorvel_xpath_ast_node* e) {
    if (!c) return nullptr;
    quorvel_xpath_tls& tls = xpath_tls();
    tls.evaluations++;
    const uint64_t lost_before = tls.lost_conversions;
    if (!e) {
        xpath_context_fail(c, "NULL AST node");
        return nullptr;
    }
    // The tree's height bounds this recursion for one expression; calls of
    // function items re-enter it, and the stack check stops them (or a
    // caller's small stack) before the stack runs out.
    if (c->depth >= kXpathMaxEvalDepth || xpath_stack_low()) {
        xpath_context_fail(c, "Expression nested too deeply");
        return nullptr;
    }
    if (c->checked_arguments) [[unlikely]] {
        for (size_t i = 0; i < c->checked_count; i++)
            if (c->checked_arguments[i] == e) return evaluate_checked_argument(c, e, i);
    }
    c->depth++;
    quorvel_xpath_result* r = nullptr;
    switch (e->type) {
    case AST_NUMBER:
        // A literal's type: xs:double with an exponent, xs:decimal with a point, else xs:integer.
        r = number_result(c, e->number);
        if (!r) break;
        if (e->text && std::strchr(e->text, '.')) {
            // A decimal: up to 15 digits its double gives it back exactly;
            // a longer one keeps its digits.
            r->type_name = "xs:decimal";
            if (std::strlen(e->text) > 16 && !xpath_thread_xpath10()) {
                xpath_result_free(r);
                xpath_decimal d;
                if (!xpath_decimal_text_fits(e->text, std::strlen(e->text)) ||
                    xpath_decimal_parse(e->text, std::strlen(e->text), true, &d) != XPATH_DECIMAL_OK) {
                    xpath_context_fail(c, "FOAR0002: The decimal literal %s is past the 38 digits a decimal holds",
                                       e->text);
                    r = nullptr;
                    break;
                }
                r = xpath_decimal_result(d, false);
                if (!r) r = oom(c);
            }
            break;
        }
        if (e->text && e->text[0] >= '0' && e->text[0] <= '9') {
            r->type_name = "xs:integer";
            // Under XPath 1.0 rules every number is a double: the literal
            // is its double alone, digits past its precision dropped.
            if (xpath_thread_xpath10()) break;
            int64_t exact;
            if (xpath_integer_text(e->text, &exact)) {
                r->exact_integer_set = 1;
                r->exact_integer = exact;
            } else {
                // Past 64 bits the literal's own digits are its text, up
                // to the 38 digits integer arithmetic holds.
                const char* digits = e->text;
                while (digits[0] == '0' && digits[1]) digits++;
                size_t n = std::strlen(digits);
                if (n > 38 && !xpath_thread_xpath10()) {
                    xpath_result_free(r);
                    xpath_context_fail(c, "FOAR0002: The integer literal %s is past the 38 digits an integer holds",
                                       digits);
                    r = nullptr;
                    break;
                }
                r->cached_string = static_cast<char*>(quorvel_plain_malloc(n + 1));
                if (!r->cached_string) {
                    xpath_result_free(r);
                    r = oom(c);
                    break;
                }
                std::memcpy(r->cached_string, digits, n + 1);
            }
            break;
        }
        r->type_name = !e->text ? "xs:integer" : !std::strcmp(e->text, "xs:double") ? "xs:double" : "xs:decimal";
        break;
    case AST_STRING:
        r = string_result(c, e->text ? e->text : "");
        break;
    case AST_VARIABLE:
        r = evaluate_variable(c, e);
        break;
    case AST_FUNCTION_CALL:
        if (e->count == 1) {
            // exists(path) and its kin stop at the path's first node.
            int truth = existence_call_truth(c, e);
            if (truth != -2) {
                r = truth < 0 ? nullptr : boolean_result(c, truth > 0);
                break;
            }
        }
        if (e->count == 1 && ((r = xpath_vm_run_path(c, e)) || xpath_vm_failed(c))) break;
        r = evaluate_function_call_impl(c, e);
        break;
    case AST_OPERATOR:
        if (static_cast<int32_t>(e->number) == OP_UNION && ((r = xpath_vm_run_path(c, e)) || xpath_vm_failed(c))) break;
        r = evaluate_operator(c, e);
        break;
    case AST_FILTER:
        // "(//N)[last()]" and "(//N)[k]": read from the name's kept list or
        // the element index; "(P/s)[last()]" where P's nodes lie side by
        // side: read from the end; other "(path)[last()]": the machine keeps
        // the path's last node alone.
        if (named_by_position(c, e, &r)) break;
        if (e->count == 2 && is_last_call(e->children[1]) && last_from_end(c, e, &r)) break;
        if ((r = xpath_vm_run_path(c, e)) || xpath_vm_failed(c)) break;
        r = evaluate_filter(c, e);
        break;
    case AST_ABSOLUTE_PATH:
        if (xpath_atomic_focus(c)) {
            // A path from the root starts at the context node's root: an
            // atomic value, map or function item as the focus has none.
            xpath_context_fail_code(c, "XPTY0020", "XPTY0020: The context item of a path from the root is not a node");
            break;
        }
        if (ends_in_equality(e)) {
            bool declined = false;
            r = xpath_join_path(c, e, &declined);
            if (!declined) break;
        }
        // A path the bytecode machine runs gives its answer from there.
        if (!child_last_path(e) && ((r = xpath_vm_run_path(c, e)) || xpath_vm_failed(c))) break;
        r = evaluate_absolute(c, e);
        break;
    case AST_FILTER_PATH:
        r = e->count ? evaluate_filter_path(c, e) : nullptr;
        break;
    case AST_RELATIVE_PATH:
    case AST_STEP: {
        if (!c->node || !is_item(c->node)) {
            xpath_context_fail_code(c, "XPDY0002", "XPDY0002: No context node for a path (no context item)");
            break;
        }
        if (!(e->type == AST_STEP && e->axis == AXIS_SELF) && xpath_atomic_focus(c)) {
            // An axis step needs a node: an atomic value, map or function
            // item as the context item is a type error.
            xpath_context_fail_code(c, "XPTY0020", "XPTY0020: The context item of an axis step is not a node");
            break;
        }
        if (!child_last_path(e) && ((r = xpath_vm_run_path(c, e)) || xpath_vm_failed(c))) break;
        nodeset* s = single(c, c->node);
        if (!s) break;
        if (e->type == AST_STEP) r = evaluate_relative(c, &e, 1, s, true);
        else r = evaluate_relative(c, e->children, e->count, s, true);
        break;
    }
    default:
        xpath_context_fail(c, "Unsupported AST node type: %d", e->type);
        break;
    }
    c->depth--;
    // A conversion below that lost its text gave a value no input has.
    if (tls.lost_conversions != lost_before) [[unlikely]] {
        xpath_result_free(r);
        return oom(c);
    }
    return r;
}

quorvel_node* xpath_document_node(quorvel_document* document) {
    return document ? quorvel_document_node(document) : nullptr;
}
