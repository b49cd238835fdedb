// Template selection and pattern matching. Selection narrows the candidates
// through the mode's name and attribute tables, tests each candidate once
// (visit marks kept in the run, so the compiled stylesheet stays read-only)
// and picks by import depth, priority and stylesheet order. The bucket hash
// must stay bit-identical to the one the compiler files templates with.
#include <cstdlib>
#include <cstring>

#include "dom/dom.h"
#include "dom/parentless_holder.h"
#include "xpath/xpath.h"
#include "xslt/xslt.h"

namespace {

const quorvel_xslt_bucket* bucket_find(const quorvel_xslt_bucket* buckets, size_t capacity, const char* key,
                                       size_t length) {
    if (!buckets || !capacity) return nullptr;
    size_t slot = xslt_hash_slot(xslt_hash(key, length), capacity);
    for (size_t probes = 0; probes < capacity; probes++) {
        const quorvel_xslt_bucket& b = buckets[slot];
        if (!b.key) return nullptr;
        if (std::strlen(b.key) == length && !std::memcmp(b.key, key, length)) return &b;
        slot = (slot + 1) & (capacity - 1);
    }
    return nullptr;
}

bool is_attribute(const quorvel_node* n) { return n && n->kind == kXpathAttributeNode; }
bool is_element(const quorvel_node* n) { return n && n->kind == QUORVEL_NODE_ELEMENT; }

quorvel_element* owner_of(const quorvel_node* n) {
    return reinterpret_cast<const quorvel_xpath_attribute_node*>(n)->owner;
}

// The node a pattern's earlier step must match: the parent: the owner of an attribute, the parent
// element of anything else; NULL at the top of a tree (the document node is
// not returned).
quorvel_node* step_parent(const quorvel_node* n) {
    if (is_attribute(n)) return quorvel_owner_as_parent(owner_of(n));
    if (n->kind == kXpathNamespaceNode)
        return quorvel_owner_as_parent(reinterpret_cast<const quorvel_xpath_namespace_node*>(n)->parent);
    if (n->kind == QUORVEL_NODE_DOCUMENT) return nullptr;
    return quorvel_node_parent_raw(n);
}

bool same_item(const quorvel_node* item, const quorvel_node* target) {
    if (item == target) return true;
    if (item->kind == kXpathNamespaceNode && target->kind == kXpathNamespaceNode) {
        // Namespace nodes are made for each evaluation: one element's
        // binding of one prefix is one node.
        auto* a = reinterpret_cast<const quorvel_xpath_namespace_node*>(item);
        auto* b = reinterpret_cast<const quorvel_xpath_namespace_node*>(target);
        return a->parent == b->parent && !std::strcmp(a->prefix ? a->prefix : "", b->prefix ? b->prefix : "");
    }
    if (!is_attribute(item) || !is_attribute(target)) return false;
    auto* a = reinterpret_cast<const quorvel_xpath_attribute_node*>(item);
    auto* b = reinterpret_cast<const quorvel_xpath_attribute_node*>(target);
    return a->owner == b->owner && a->name && b->name && !std::strcmp(a->name, b->name);
}

// The variables in scope of the matching going on in this thread (the
// run's bindings, for patterns that refer to variables); NULL outside one.
thread_local const quorvel_xpath_variable_set* t_pattern_variables = nullptr;
// The run's source document, whose function registry holds the XSLT
// functions: a pattern tested on a node of a temporary tree evaluates its
// predicates with it, as every other expression of the run does.
thread_local quorvel_document* t_pattern_run_doc = nullptr;

struct pattern_variables_scope {
    const quorvel_xpath_variable_set* saved;
    quorvel_document* saved_doc;
    explicit pattern_variables_scope(quorvel_xslt_transform* t)
        : saved(t_pattern_variables), saved_doc(t_pattern_run_doc) {
        if (t) {
            t_pattern_variables = xslt_variables_in_scope(t);
            t_pattern_run_doc = t->source_doc;
        }
    }
    ~pattern_variables_scope() {
        t_pattern_variables = saved;
        t_pattern_run_doc = saved_doc;
    }

    pattern_variables_scope(const pattern_variables_scope&) = delete;
    pattern_variables_scope& operator=(const pattern_variables_scope&) = delete;
};

// The document a pattern's expressions are evaluated with: the node's
// own, unless it is a temporary tree without the run's functions.
quorvel_document* functions_doc(quorvel_document* doc) {
    return t_pattern_run_doc && doc && !doc->running_transform ? t_pattern_run_doc : doc;
}

// Evaluates part of a pattern against context with the variables in scope.
quorvel_xpath_result* eval_in_pattern(const quorvel_xpath_compiled* expr, quorvel_document* doc,
                                      quorvel_node* context, const quorvel_xpath_ns_set* ns) {
    doc = functions_doc(doc);
    const quorvel_xpath_variable_set* vars = t_pattern_variables;
    if (!vars || (!vars->count && !vars->outer))
        return ns ? quorvel_xpath_compiled_eval_ns(expr, doc, context, ns) : quorvel_xpath_compiled_eval(expr, doc, context);
    if (!expr->tree || !expr->tree->root) return nullptr;
    quorvel_xpath_context c;
    if (!xpath_context_init(&c, doc, context)) {
        // Memory ran out: the run's count of refused allocations fails it.
        xpath_context_cleanup(&c);
        return nullptr;
    }
    c.namespaces = const_cast<quorvel_xpath_ns_set*>(ns);
    c.variables = const_cast<quorvel_xpath_variable_set*>(vars);
    c.tree = expr->tree;
    quorvel_xpath_result* r = xpath_vm_run(expr->tree, &c);
    if (!r) r = evaluate_expr(&c, expr->tree->root);
    if (r) xpath_context_keep_for_result(&c, r);
    xpath_context_cleanup(&c);
    return r;
}

// Whether evaluating expr against context yields target.
bool selects_from(const quorvel_xpath_compiled* expr, quorvel_document* doc, quorvel_node* context,
                  const quorvel_node* target, const quorvel_xpath_ns_set* ns) {
    quorvel_xpath_result* r = eval_in_pattern(expr, doc, context, ns);
    if (!r) return false;
    bool found = false;
    if (r->kind == XPATH_NODESET && r->value.nodeset) {
        const quorvel_xpath_node_set* set = r->value.nodeset;
        for (size_t i = 0; i < set->count && !found; i++) found = same_item(set->items[i], target);
    }
    quorvel_xpath_result_free(r);
    return found;
}

bool only_slash(const char* text) {
    if (!text) return false;
    bool slash = false;
    for (const char* p = text; *p; p++) {
        if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') continue;
        if (*p != '/' || slash) return false;
        slash = true;
    }
    return slash;
}

// Whether text is the kind test "document-node()" with nothing inside the
// parentheses: like "/", it matches document nodes and nothing else. The
// engine has no such kind test, so it is decided here.
bool only_document_node(const char* text) {
    if (!text) return false;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') text++;
    if (std::strncmp(text, "document-node", 13) != 0) return false;
    text += 13;
    for (char expected : {'(', ')'}) {
        while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') text++;
        if (*text++ != expected) return false;
    }
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') text++;
    return *text == '\0';
}

// Step form of one alternative: 1 match, 0 no match, -1 undecided (the
// general test must settle it).
int step_form_matches(const quorvel_xslt_pattern* p, quorvel_node* node, quorvel_document* doc,
                      const quorvel_xpath_ns_set* ns) {
    const quorvel_xslt_pattern_step* last = &p->steps[p->step_count - 1];
    if (!step_node_matches(last, node)) return 0;
    if (last->predicate) {
        quorvel_xpath_result* r = eval_in_pattern(last->predicate, doc, node, ns);
        if (!r) return 0;
        int verdict = r->kind == XPATH_NUMBER ? -1 : xpath_to_boolean(r) ? 1 : 0;
        quorvel_xpath_result_free(r);
        if (verdict != 1) return verdict;
    }
    quorvel_node* matched = node;
    for (int32_t i = p->step_count - 2; i >= 0; i--) {
        quorvel_node* parent = step_parent(matched);
        if (!parent) return -1;
        if (!step_node_matches(&p->steps[i], parent)) return 0;
        matched = parent;
    }
    if (p->absolute && step_parent(matched)) return 0;
    return 1;
}

// ---- Reverse matching over the pattern's syntax tree -------------------------------------------
// Patterns the step form does not cover (predicates on earlier steps, "//",
// prefixed names) are matched from the node upwards, step by step, the way
// a pattern reads: a predicate is evaluated only on the node a step
// stands for. Evaluating the pattern from each ancestor instead would cost
// a whole selection per node, quadratic over a document. Shapes this does
// not know (other axes, positional predicates) answer "undecided".

constexpr int kUndecided = -1;

struct reverse_match {
    quorvel_document* doc;
    const quorvel_xpath_ns_set* ns;
    quorvel_xpath_tree* tree;
    const quorvel_xpath_ast_node* steps[32];
    int count = 0;
    bool absolute = false;
};

bool collect_steps(reverse_match& m, const quorvel_xpath_ast_node* e) {
    if (e->type == AST_STEP) {
        if (m.count == 32) return false;
        m.steps[m.count++] = e;
        return true;
    }
    if (e->type != AST_RELATIVE_PATH && e->type != AST_ABSOLUTE_PATH) return false;
    for (size_t i = 0; i < e->count; i++)
        if (!collect_steps(m, e->children[i])) return false;
    return true;
}

// The "//" between steps: descendant-or-self::node() without predicates.
bool is_any_depth(const quorvel_xpath_ast_node* step) {
    return step->axis == AXIS_DESCENDANT_OR_SELF && step->count == 1 && step->children[0]->type == AST_KIND_TEST &&
           step->children[0]->text && !std::strcmp(step->children[0]->text, "node");
}

const char* prefix_uri(const quorvel_xpath_ns_set* ns, const char* prefix) {
    if (!std::strcmp(prefix, "xml")) return kXmlNamespaceUri;
    for (size_t i = 0; ns && i < ns->count; i++)
        if (!std::strcmp(ns->prefixes[i], prefix)) return ns->uris[i];
    return nullptr;
}

// Whether a node passes a step's node test: 1, 0, or undecided.
int test_matches(const reverse_match& m, const quorvel_xpath_ast_node* test, quorvel_node* node, bool attribute) {
    const char* local = nullptr;
    const char* uri = nullptr;
    if (attribute) {
        if (!is_attribute(node)) return 0;
        auto* a = reinterpret_cast<quorvel_xpath_attribute_node*>(node);
        const char* colon = a->name ? std::strchr(a->name, ':') : nullptr;
        local = colon ? colon + 1 : a->name;
        uri = a->namespace_uri;
    } else {
        if (is_attribute(node) || node->kind == QUORVEL_NODE_DOCUMENT) return 0;
        if (test->type == AST_KIND_TEST) {
            const char* kind = test->text ? test->text : "";
            if (!std::strcmp(kind, "node")) return 1;
            if (test->local_name && test->local_name[0]) {
                // processing-instruction('target'): a PI of that target.
                if (std::strcmp(kind, "processing-instruction") != 0) return kUndecided;
                if (node->kind != QUORVEL_NODE_PI) return 0;
                const char* target = quorvel_pi_node_get_target(node);
                return target && !std::strcmp(target, test->local_name);
            }
            if (!std::strcmp(kind, "text")) return node->kind == QUORVEL_NODE_TEXT || node->kind == QUORVEL_NODE_CDATA;
            if (!std::strcmp(kind, "comment")) return node->kind == QUORVEL_NODE_COMMENT;
            if (!std::strcmp(kind, "processing-instruction")) return node->kind == QUORVEL_NODE_PI;
            return kUndecided;
        }
        if (!is_element(node)) return 0;
        auto* e = reinterpret_cast<quorvel_element*>(node);
        local = quorvel_element_get_name(e);
        // In a document without namespaces nothing is to be looked up (the
        // lookup would climb to the document for every node matched).
        uri = m.doc && !m.doc->namespaces_in_use ? nullptr : quorvel_element_get_namespace_uri(e);
    }
    if (!local) return 0;
    if (uri && !uri[0]) uri = nullptr;
    if (test->type == AST_KIND_TEST) return test->text && !std::strcmp(test->text, "node") ? 1 : kUndecided;
    if (test->type == AST_WILDCARD) {
        if (!test->prefix) return 1;
        const char* want = prefix_uri(m.ns, test->prefix);
        if (!want) return kUndecided;
        return uri && !std::strcmp(uri, want);
    }
    if (test->type != AST_NAME_TEST || !test->local_name) return kUndecided;
    if (std::strcmp(test->local_name, local) != 0) return 0;
    if (!test->prefix) return !uri;
    if (!std::strcmp(test->prefix, "*")) return 1;
    const char* want = prefix_uri(m.ns, test->prefix);
    if (!want || !want[0]) return kUndecided;
    return uri && !std::strcmp(uri, want);
}

// A call of a standard function that always gives a boolean ("not(@label)"),
// with no position() or last() inside: it never selects by position.
bool boolean_call(const quorvel_xpath_ast_node* p) {
    static const char* const kBooleanFunctions[] = {"not", "boolean", "true", "false", "contains", "starts-with",
                                                    "lang"};
    if (p->type != AST_FUNCTION_CALL || !p->text) return false;
    bool known = false;
    for (const char* name : kBooleanFunctions) known = known || !std::strcmp(p->text, name);
    return known && !xpath_mentions_position(p);
}

// A predicate that filters without counting positions: a comparison or
// logical operator, a boolean call, or a path (true when it selects
// something).
bool positionless(const quorvel_xpath_ast_node* p) {
    if (p->type == AST_RELATIVE_PATH || p->type == AST_ABSOLUTE_PATH || p->type == AST_STEP) return true;
    return xpath_boolean_predicate(p) || boolean_call(p);
}

int predicate_holds(const reverse_match& m, const quorvel_xpath_ast_node* predicate, quorvel_node* node) {
    quorvel_xpath_context c;
    const bool ready = xpath_context_init(&c, functions_doc(m.doc), node);
    c.namespaces = const_cast<quorvel_xpath_ns_set*>(m.ns);
    c.variables = const_cast<quorvel_xpath_variable_set*>(
        t_pattern_variables && (t_pattern_variables->count || t_pattern_variables->outer) ? t_pattern_variables
                                                                                          : nullptr);
    c.tree = m.tree;
    // Memory ran out when not ready: the run's count of refused
    // allocations fails it.
    quorvel_xpath_result* r = ready ? evaluate_expr(&c, predicate) : nullptr;
    int holds = r && xpath_to_boolean(r);
    if (r) xpath_result_free(r);
    xpath_context_cleanup(&c);
    return holds;
}

// A first predicate [1] on a child step: no earlier sibling passes the
// node test.
bool is_first_position(const quorvel_xpath_ast_node* p) {
    return p->type == AST_NUMBER && p->number == 1.0;
}

int step_matches(const reverse_match& m, const quorvel_xpath_ast_node* step, quorvel_node* node) {
    if (step->axis != AXIS_CHILD && step->axis != AXIS_ATTRIBUTE) return kUndecided;
    if (!step->count) return kUndecided;
    int verdict = test_matches(m, step->children[0], node, step->axis == AXIS_ATTRIBUTE);
    if (verdict != 1) return verdict;
    size_t first = 1;
    if (step->count > 1 && step->axis == AXIS_CHILD && is_first_position(step->children[1])) first = 2;
    for (size_t i = first; i < step->count; i++)
        if (!positionless(step->children[i])) return kUndecided;
    if (first == 2) {
        for (quorvel_node* s = quorvel_node_previous_sibling(node); s; s = quorvel_node_previous_sibling(s)) {
            int earlier = test_matches(m, step->children[0], s, false);
            if (earlier != 0) return earlier == 1 ? 0 : kUndecided;
        }
    }
    for (size_t i = first; i < step->count; i++)
        if (!predicate_holds(m, step->children[i], node)) return 0;
    return 1;
}

// Whether steps[0..i] match with step i on node.
int match_from(const reverse_match& m, int i, quorvel_node* node) {
    int verdict = step_matches(m, m.steps[i], node);
    if (verdict != 1) return verdict;
    if (i == 0) return m.absolute ? step_parent(node) == nullptr && !is_attribute(node) : 1;
    if (!is_any_depth(m.steps[i - 1])) {
        quorvel_node* parent = step_parent(node);
        return parent ? match_from(m, i - 1, parent) : 0;
    }
    if (i - 1 == 0) return 1;  // "//step": any depth below the root
    for (quorvel_node* a = step_parent(node); a; a = step_parent(a)) {
        int v = match_from(m, i - 2, a);
        if (v != 0) return v;
    }
    return 0;
}

int reverse_matches_expr(const quorvel_xpath_tree* tree, const quorvel_xpath_ast_node* root, quorvel_node* node,
                         quorvel_document* doc, const quorvel_xpath_ns_set* ns, int depth = 0) {
    // A union matches where one of its sides does (a pattern kept whole,
    // as xsl:number's count and from are). Past a few hundred alternatives
    // the general test decides.
    if (root->type == AST_OPERATOR && static_cast<int32_t>(root->number) == OP_UNION && root->count == 2) {
        if (depth >= 256) return kUndecided;
        int left = reverse_matches_expr(tree, root->children[0], node, doc, ns, depth + 1);
        if (left == 1) return 1;
        int right = reverse_matches_expr(tree, root->children[1], node, doc, ns, depth + 1);
        if (right == 1) return 1;
        return left == kUndecided || right == kUndecided ? kUndecided : 0;
    }
    reverse_match m;
    m.doc = doc;
    m.ns = ns;
    m.tree = const_cast<quorvel_xpath_tree*>(tree);
    m.absolute = root->type == AST_ABSOLUTE_PATH;
    if (!collect_steps(m, root) || !m.count) return kUndecided;
    // "//" may stand first or between steps, never last; no other axis
    // but child and attribute.
    for (int i = 0; i < m.count; i++) {
        const quorvel_xpath_ast_node* s = m.steps[i];
        if (is_any_depth(s) ? i == m.count - 1 || (i == 0 && !m.absolute) : s->axis != AXIS_CHILD && s->axis != AXIS_ATTRIBUTE)
            return kUndecided;
    }
    if (is_any_depth(m.steps[0]) && m.count == 2) m.absolute = false;
    return match_from(m, m.count - 1, node);
}

int reverse_matches(const quorvel_xslt_pattern* p, quorvel_node* node, quorvel_document* doc,
                    const quorvel_xpath_ns_set* ns) {
    const quorvel_xpath_tree* tree = p->compiled->tree;
    if (!tree || !tree->root) return kUndecided;
    return reverse_matches_expr(tree, tree->root, node, doc, ns);
}

bool alternative_matches(const quorvel_xslt_pattern* p, quorvel_node* node, quorvel_document* doc,
                         const quorvel_xpath_ns_set* ns) {
    if (!p->compiled) return false;
    const char* text = p->compiled->text;
    if (only_slash(text) || only_document_node(text)) return node->kind == QUORVEL_NODE_DOCUMENT;
    if (node->kind == kXpathCarrierNode && !xpath_carrier_referenced_node(node)) {
        // An atomic value (or function) is matched only by a pattern over
        // any item, "." or ".[...]": when it gives the item back.
        const char* q = text;
        while (*q == ' ' || *q == '\t' || *q == '\n' || *q == '\r') q++;
        if (q[0] != '.' || q[1] == '.' || (q[1] >= '0' && q[1] <= '9')) return false;
        quorvel_xpath_result* r = eval_in_pattern(p->compiled, doc, node, ns);
        bool found = r && r->kind == XPATH_NODESET && r->value.nodeset && r->value.nodeset->count > 0;
        if (r) quorvel_xpath_result_free(r);
        return found;
    }
    // A document node is matched by patterns that select it from itself:
    // "(/)[...]", "document-node()", "$doc" and the like.
    if (node->kind == QUORVEL_NODE_DOCUMENT) return selects_from(p->compiled, doc, node, node, ns);
    if (doc->parentless_top) {
        // A node of a tree standing alone is below no document node: a
        // pattern from the root never matches it.
        const char* q = text;
        while (*q == ' ' || *q == '\t' || *q == '\n' || *q == '\r') q++;
        if (*q == '/') return false;
    }
    if (p->name_key_set && is_element(node) && reinterpret_cast<quorvel_element*>(node) == doc->root)
        return xslt_name_key_matches(p->name_key, reinterpret_cast<quorvel_element*>(node)) != 0;
    if (p->steps_usable && p->step_count > 0 && p->steps) {
        int verdict = step_form_matches(p, node, doc, ns);
        if (verdict >= 0) return verdict == 1;
    }
    if (node->kind == kXpathNamespaceNode) {
        // One step of the namespace axis without predicates matches by the
        // node alone, a namespace node made on its own included.
        const quorvel_xpath_ast_node* root = p->compiled->tree ? p->compiled->tree->root : nullptr;
        if (root && root->type == AST_STEP && root->axis == AXIS_NAMESPACE && root->count == 1) {
            const quorvel_xpath_ast_node* test = root->children[0];
            const char* prefix = reinterpret_cast<const quorvel_xpath_namespace_node*>(node)->prefix;
            if (test->type == AST_KIND_TEST && test->text &&
                (!std::strcmp(test->text, "node") || !std::strcmp(test->text, "namespace-node")))
                return true;
            if (test->type == AST_WILDCARD && !test->prefix) return true;
            if (test->type == AST_NAME_TEST && !test->prefix) {
                const char* name = test->local_name ? test->local_name : test->text;
                return !name || !std::strcmp(name, "*") || !std::strcmp(name, prefix ? prefix : "");
            }
        }
    }
    int verdict = reverse_matches(p, node, doc, ns);
    if (verdict != kUndecided) return verdict == 1;
    for (quorvel_node* context = node; context; context = step_parent(context))
        if (selects_from(p->compiled, doc, context, node, ns)) return true;
    quorvel_node* document_node = xslt_document_node(doc);
    return document_node && selects_from(p->compiled, doc, document_node, node, ns);
}

// The alternatives xsl:next-match may come to in another template rule of
// the same precedence: those of a lower priority than the current rule's,
// and of the same one when that template comes earlier (at_ceiling). Not
// set: every alternative.
struct priority_ceiling {
    bool set = false;
    double priority = 0;
    bool at_ceiling = false;
    bool admits(double p) const { return !set || p < priority || (p == priority && at_ceiling); }
};

// Whether tpl matches node, and with which priority; *chosen (when given)
// is the alternative that gave it: of equal ones the last, each alternative
// of a union being a rule of its own. With below set (an alternative of
// tpl), only the alternatives that rank after it are tried. doc is node's
// document, found on the first test that needs it and kept by the caller
// for the other candidates of the same node. With a ceiling, only the
// alternatives it admits are tried.
bool template_matches(quorvel_xslt_transform* t, const quorvel_xslt_template* tpl, quorvel_node* node,
                      double* priority, quorvel_document*& doc, const quorvel_xslt_pattern** chosen = nullptr,
                      const quorvel_xslt_pattern* below = nullptr, priority_ceiling ceiling = {}) {
    if (tpl->simple_key) {
        // A name or "*" matches elements only, by name alone.
        if (below || !ceiling.admits(tpl->simple_priority) || !is_element(node) ||
            !xslt_name_key_matches(tpl->simple_key, reinterpret_cast<quorvel_element*>(node)))
            return false;
        *priority = tpl->simple_priority;
        if (chosen) *chosen = tpl->patterns;
        return true;
    }
    size_t below_index = 0;
    for (const quorvel_xslt_pattern* p = tpl->patterns; below && p && p != below; p = p->next) ++below_index;
    bool any = false;
    if (!doc) doc = xslt_node_document(node, t->source_doc);
    // Inside a pattern current() is the node being matched.
    quorvel_node* saved_item = t->current_item;
    t->current_item = node;
    pattern_variables_scope variables(t);
    size_t index = 0;
    for (const quorvel_xslt_pattern* p = tpl->patterns; p; p = p->next, ++index) {
        if (below && (p == below || p->priority > below->priority ||
                      (p->priority == below->priority && index > below_index)))
            continue;
        if (!ceiling.admits(p->priority)) continue;
        if (!alternative_matches(p, node, doc, tpl->ns_set)) continue;
        if (!any || p->priority >= *priority) {
            *priority = p->priority;
            if (chosen) *chosen = p;
        }
        any = true;
    }
    t->current_item = saved_item;
    return any;
}

// Takes a fresh stamp for one selection.
uint32_t next_stamp(quorvel_xslt_transform* t) {
    if (++t->visit_stamp == 0) {
        std::memset(t->visit_marks, 0, t->visit_count * sizeof(uint32_t));
        t->visit_stamp = 1;
    }
    return t->visit_stamp;
}

// Visits each candidate of one mode index for node once: the name bucket,
// the generic list, then the attribute buckets of the node's attributes.
template <typename Visit>
void each_candidate_in(quorvel_xslt_transform* t, const quorvel_xslt_mode* mode, quorvel_node* node, uint32_t stamp,
                       Visit&& visit) {
    auto offer = [&](quorvel_xslt_template* const* list, size_t count) {
        for (size_t i = 0; i < count; i++) {
            quorvel_xslt_template* tpl = list[i];
            if (tpl->order < t->visit_count) {
                if (t->visit_marks[tpl->order] == stamp) continue;
                t->visit_marks[tpl->order] = stamp;
            }
            visit(tpl);
        }
    };
    quorvel_element* element = is_element(node) ? reinterpret_cast<quorvel_element*>(node) : nullptr;
    const char* local = element ? quorvel_element_get_name(element) : nullptr;
    if (local && mode->name_buckets)
        if (const quorvel_xslt_bucket* b =
                bucket_find(mode->name_buckets, mode->name_bucket_capacity, local, std::strlen(local)))
            offer(b->templates, b->count);
    offer(mode->generic, mode->generic_count);
    if (!local || !mode->attr_buckets) return;
    quorvel_document* doc = quorvel_element_get_document(element);
    char key[216];
    size_t local_length = std::strlen(local);
    for (quorvel_attribute* a = quorvel_elem_first_attr(element); a; a = quorvel_attr_next(a)) {
        size_t value_length = 0;
        const char* value = quorvel_attribute_decode_in(doc, a, &value_length);
        size_t length = local_length + 1 + a->name_length + 1 + value_length;
        if (length > 215) continue;
        char* w = key;
        std::memcpy(w, local, local_length);
        w += local_length;
        *w++ = '\x1F';
        std::memcpy(w, a->name, a->name_length);
        w += a->name_length;
        *w++ = '\x1F';
        std::memcpy(w, value, value_length);
        if (const quorvel_xslt_bucket* b = bucket_find(mode->attr_buckets, mode->attr_bucket_capacity, key, length))
            offer(b->templates, b->count);
    }
}

// Visits each candidate of a mode once: the mode's own rules and the
// mode="#all" rules (either index may be missing).
template <typename Visit>
void each_candidate(quorvel_xslt_transform* t, const quorvel_xslt_mode* mode, quorvel_node* node, Visit&& visit) {
    uint32_t stamp = next_stamp(t);
    if (mode) each_candidate_in(t, mode, node, stamp, visit);
    if (t->stylesheet->all_modes) each_candidate_in(t, t->stylesheet->all_modes, node, stamp, visit);
}

// Whether candidate (depth, priority, order) beats the best so far.
bool better(const quorvel_xslt_template* best, double best_priority, const quorvel_xslt_template* c,
            double priority) {
    if (!best) return true;
    if (c->import_depth != best->import_depth) return c->import_depth < best->import_depth;
    if (priority != best_priority) return priority > best_priority;
    return c->order >= best->order;
}

}  // namespace

quorvel_node* xslt_document_node(quorvel_document* doc) { return doc ? xpath_document_node(doc) : nullptr; }

quorvel_document* xslt_node_document(const quorvel_node* node, quorvel_document* fallback) {
    if (!node) return fallback;
    if (node->kind == QUORVEL_NODE_DOCUMENT)
        return reinterpret_cast<const quorvel_document_node_record*>(node)->document;
    if (is_attribute(node)) node = reinterpret_cast<const quorvel_node*>(owner_of(node));
    if (!node || node->kind > QUORVEL_NODE_ENTITY_REF) return fallback;
    quorvel_document* doc = tree_node_document(node);
    return doc ? doc : fallback;
}

quorvel_xslt_mode* xslt_find_mode(const quorvel_xslt_stylesheet* s, const char* name) {
    if (!s || !s->modes) return nullptr;
    for (size_t i = 0; i < s->mode_count; i++) {
        quorvel_xslt_mode* m = &s->modes[i];
        if (name && name[0] ? m->name && m->name[0] == name[0] && !std::strcmp(m->name, name) : !m->name) return m;
    }
    return nullptr;
}

double xslt_template_priority(const quorvel_xslt_template* tpl) {
    bool any = false;
    double best = 0;
    for (const quorvel_xslt_pattern* p = tpl->patterns; p; p = p->next) {
        if (!any || p->priority > best) best = p->priority;
        any = true;
    }
    return any ? best : tpl->simple_priority;
}

int32_t xslt_pattern_matches_ex(const quorvel_xslt_pattern* pattern, quorvel_node* node, quorvel_document* doc,
                                const quorvel_xpath_ns_set* ns, quorvel_xslt_transform* t) {
    if (!pattern || !node || !doc) return 0;
    return xslt_pattern_matches_in(pattern, node, xslt_node_document(node, doc), ns, t);
}

int32_t xslt_pattern_matches_in(const quorvel_xslt_pattern* pattern, quorvel_node* node, quorvel_document* doc,
                                const quorvel_xpath_ns_set* ns, quorvel_xslt_transform* t) {
    if (!pattern || !node || !doc) return 0;
    // Inside a pattern current() is the node being matched.
    quorvel_node* saved_item = t ? t->current_item : nullptr;
    if (t) t->current_item = node;
    pattern_variables_scope variables(t);
    int32_t matched = 0;
    for (const quorvel_xslt_pattern* p = pattern; p && !matched; p = p->next)
        if (alternative_matches(p, node, doc, ns)) matched = 1;
    if (t) t->current_item = saved_item;
    return matched;
}

quorvel_xslt_template* xslt_select_template(quorvel_xslt_transform* t, quorvel_node* node, const char* mode_name,
                                            int32_t min_import_depth, const quorvel_xslt_template* imported_by) {
    const quorvel_xslt_mode* mode = xslt_find_mode(t->stylesheet, mode_name);
    if ((!mode && !t->stylesheet->all_modes) || !node) return nullptr;
    quorvel_xslt_template* best = nullptr;
    const quorvel_xslt_pattern* best_alternative = nullptr;
    double best_priority = 0;
    quorvel_document* doc = nullptr;
    // Whether another template ties with the best one: the mode may make
    // that an error instead of taking the last in stylesheet order.
    bool tied = false;
    each_candidate(t, mode, node, [&](quorvel_xslt_template* tpl) {
        if (tpl->import_depth < min_import_depth) return;
        if (imported_by && (tpl->module_instance <= imported_by->import_root ||
                            tpl->module_instance > imported_by->imports_end))
            return;
        // A candidate that cannot win is not tested.
        if (best && tpl->import_depth > best->import_depth) return;
        double priority = 0;
        const quorvel_xslt_pattern* alternative = nullptr;
        if (!template_matches(t, tpl, node, &priority, doc, &alternative)) return;
        bool tie = best && tpl != best && tpl->import_depth == best->import_depth && priority == best_priority;
        if (better(best, best_priority, tpl, priority)) {
            tied = tie;
            best = tpl;
            best_priority = priority;
            best_alternative = alternative;
        } else if (tie) {
            tied = true;
        }
    });
    if (tied && xslt_fails_on_multiple_match(t, mode_name)) {
        xslt_fail(t, "XTDE0540: several template rules of the same precedence and priority match the node");
        return nullptr;
    }
    t->selected_alternative = best_alternative;
    return best;
}

quorvel_xslt_template* xslt_select_next_match(quorvel_xslt_transform* t, const quorvel_xslt_template* rule,
                                              quorvel_node* node) {
    const quorvel_xslt_mode* mode = xslt_find_mode(t->stylesheet, t->current_mode);
    if ((!mode && !t->stylesheet->all_modes) || !node) return nullptr;
    // The alternative the rule runs for, when known: the rule's other
    // alternatives that rank after it come next, before lower templates.
    const quorvel_xslt_pattern* current = nullptr;
    for (const quorvel_xslt_pattern* p = rule->patterns; p && !current; p = p->next)
        if (p == t->current_alternative) current = p;
    double rule_priority = current ? current->priority : xslt_template_priority(rule);
    quorvel_xslt_template* best = nullptr;
    const quorvel_xslt_pattern* best_alternative = nullptr;
    double best_priority = 0;
    quorvel_document* doc = nullptr;
    each_candidate(t, mode, node, [&](quorvel_xslt_template* tpl) {
        // With its priority given, a union pattern is one rule: its other
        // alternatives do not come next.
        if (tpl == rule && (!current || rule->explicit_priority)) return;
        if (tpl->import_depth < rule->import_depth) return;
        // Each alternative of a union is a rule of its own: another
        // template of the same precedence offers those that rank after
        // the current rule, though a higher one of it may have run before.
        priority_ceiling ceiling;
        if (tpl != rule && tpl->import_depth == rule->import_depth) {
            ceiling.set = true;
            ceiling.priority = rule_priority;
            ceiling.at_ceiling = tpl->order < rule->order;
        }
        double priority = 0;
        const quorvel_xslt_pattern* alternative = nullptr;
        if (!template_matches(t, tpl, node, &priority, doc, &alternative, tpl == rule ? current : nullptr, ceiling))
            return;
        if (better(best, best_priority, tpl, priority)) {
            best = tpl;
            best_priority = priority;
            best_alternative = alternative;
        }
    });
    t->selected_alternative = best_alternative;
    return best;
}
