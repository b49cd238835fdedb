// The static checks of a parsed query: every expression of the prolog, the
// clauses and the nested FLWOR expressions is walked once with the
// variables its place has in scope, in time proportional to the query.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "xpath/static_check.h"
#include "xquery/xquery.h"

namespace {

struct text_name {
    const char* name;
    size_t length;
};

struct query_check {
    const quorvel_xquery* root = nullptr;
    xpath_static_checker* checker = nullptr;
    // The prolog's variables and declared functions by name.
    xpath_scope_names globals;
    xpath_scope_names functions;
    // The variable whose value is walked (not in scope there), normalized,
    // and how many declarations have that name.
    const char* declaring = nullptr;
    size_t declaring_length = 0;
    size_t declaring_count = 0;
    char* nested_seen = nullptr;      // a nested FLWOR is walked where it is called, once
    // Per function declaration, the one of the same expanded name declared
    // before it (NULL: none): the declarations of a name, latest first.
    const quorvel_xquery_decl** earlier_of_name = nullptr;
};

bool walk_tree(query_check& q, const quorvel_xpath_tree* tree) { return !tree || q.checker->check(tree->root); }

bool bind(query_check& q, const char* name) { return !name || q.checker->bind_variable(name, std::strlen(name)); }

// A FLWOR query's clauses, grouping, conditions, keys and return, each with
// the variables bound before it.
bool walk_flwor(query_check& q, const quorvel_xquery* f) {
    xpath_static_checker& c = *q.checker;
    const size_t mark = c.variables.mark();
    bool ok = true;
    const size_t group_at = f->group_count ? f->group_clause : f->clause_count;
    for (size_t i = 0; ok && i <= f->clause_count; i++) {
        if (i == group_at) {
            // The where clause read before any group by, then the grouping.
            ok = walk_tree(q, f->where);
            for (size_t g = 0; ok && g < f->group_count; g++) ok = walk_tree(q, f->group_keys[g]);
            for (size_t g = 0; ok && g < f->group_count; g++) ok = bind(q, f->group_vars[g]);
        }
        if (!ok || i == f->clause_count) break;
        const quorvel_xquery_clause& k = f->clauses[i];
        switch (k.kind) {
        case XQ_CLAUSE_FOR:
        case XQ_CLAUSE_LET:
            ok = walk_tree(q, k.expr) && bind(q, k.var) && bind(q, k.pos_var);
            break;
        case XQ_CLAUSE_WINDOW:
            // The start condition sees the start variables, the end
            // condition those and its own; the window's after the clause.
            ok = walk_tree(q, k.window_expr) && bind(q, k.start_var) && bind(q, k.start_pos_var) &&
                 walk_tree(q, k.start_when) && bind(q, k.end_var) && bind(q, k.end_pos_var) &&
                 walk_tree(q, k.end_when) && bind(q, k.window_var);
            break;
        default:
            break;
        }
    }
    ok = ok && walk_tree(q, f->group_where);
    for (size_t i = 0; ok && i < f->order_count; i++) ok = walk_tree(q, f->order_specs[i].key);
    // A later stage sees every variable of this one; the return is its.
    ok = ok && (f->after ? walk_flwor(q, f->after) : walk_tree(q, f->body));
    c.variables.unbind_to(mark);
    return ok;
}

bool global_variable(void* data, const char* name, size_t length) {
    const query_check& q = *static_cast<const query_check*>(data);
    if (!q.globals.has(name, length)) return false;
    // A variable's own value cannot read it; a name declared twice is the
    // other declaration's.
    if (!q.declaring || q.declaring_length != length || std::memcmp(q.declaring, name, length)) return true;
    return q.declaring_count > 1;
}

// The declaration of a function of that expanded name and arity (the
// parse named every call of a declared function by its expanded name);
// *any tells whether the name has a declaration at all.
const quorvel_xquery_decl* declared_function(const query_check& q, const char* name, size_t arity, bool* any) {
    const size_t length = std::strlen(name);
    const size_t declarations = q.functions.count(name, length);
    *any = declarations > 0;
    if (declarations <= 1) {
        auto* d = static_cast<const quorvel_xquery_decl*>(q.functions.value(name, length));
        return d && d->param_count == static_cast<int64_t>(arity) ? d : nullptr;
    }
    // The first declaration of that arity.
    const quorvel_xquery_decl* found = nullptr;
    for (auto* d = static_cast<const quorvel_xquery_decl*>(q.functions.value(name, length)); d;
         d = q.earlier_of_name[d - q.root->decls])
        if (d->param_count == static_cast<int64_t>(arity)) found = d;
    return found;
}

int host_call(void* data, xpath_static_checker& c, const char* name, size_t length, size_t arity, bool reference) {
    query_check& q = *static_cast<query_check*>(data);
    const size_t prefix_length = sizeof kXqNestedPrefix - 1;
    if (!reference && length > prefix_length && !std::strncmp(name, kXqNestedPrefix, prefix_length)) {
        char* end = nullptr;
        unsigned long index = std::strtoul(name + prefix_length, &end, 10);
        if (end == name + prefix_length || *end || index >= q.root->nested_count) return 0;
        if (q.nested_seen[index]) return 1;
        q.nested_seen[index] = 1;
        return walk_flwor(q, q.root->nested[index]) ? 1 : -1;
    }
    // The namespace scope a direct constructor's declarations make.
    if (!reference && length == std::strlen(kXqNamespaceScopeCall) && !std::memcmp(name, kXqNamespaceScopeCall, length))
        return 1;
    if (name[0] != 'Q' || name[1] != '{') return 0;
    bool any = false;
    if (declared_function(q, name, arity, &any)) return 1;
    if (!any) return 0;
    // Named as the declaration writes it.
    auto* any_decl = static_cast<const quorvel_xquery_decl*>(q.functions.value(name, length));
    const char* written = any_decl && any_decl->name ? any_decl->name : name;
    if (reference) c.fail("XPST0017", "XPST0017: No function %s#%zu", written, arity);
    else if (q.functions.count(name, length) == 1)
        c.fail("XPST0017", "XPST0017: Function %s expects %lld-%lld arguments, got %zu", written,
               static_cast<long long>(any_decl->param_count), static_cast<long long>(any_decl->param_count), arity);
    else c.fail("XPST0017", "XPST0017: no declared function %s takes %zu arguments", written, arity);
    return -1;
}

bool run(const quorvel_xquery* root, quorvel_xpath_context* context, xpath_static_checker& checker) {
    query_check q;
    q.root = root;
    q.checker = &checker;
    q.nested_seen = static_cast<char*>(quorvel_plain_calloc(root->nested_count ? root->nested_count : 1, 1));
    q.earlier_of_name = static_cast<const quorvel_xquery_decl**>(
        quorvel_plain_calloc(root->decl_count ? root->decl_count : 1, sizeof(quorvel_xquery_decl*)));
    if (!q.nested_seen || !q.earlier_of_name) {
        std::free(q.nested_seen);
        std::free(q.earlier_of_name);
        return checker.fail("", "Out of memory");
    }
    bool ok = true;
    for (size_t i = 0; ok && i < root->decl_count; i++) {
        const quorvel_xquery_decl& d = root->decls[i];
        if (d.kind == XQ_DECL_NAMESPACE && d.name) ok = xq_add_query_namespace(context, d.name, d.uri);
        else if (d.kind == XQ_DECL_FUNCTION && d.uri) {
            const size_t length = std::strlen(d.uri);
            q.earlier_of_name[i] = static_cast<const quorvel_xquery_decl*>(q.functions.value(d.uri, length));
            ok = q.functions.bind(d.uri, length, &d);
        }
        if (!ok) checker.fail("", "Out of memory");
    }
    // Prolog variables by their normalized names (the namespaces are known
    // now); each declaration's name is checked where it is declared.
    quorvel_grow_array<text_name> names;
    for (size_t i = 0; ok && i < root->decl_count; i++) {
        const quorvel_xquery_decl& d = root->decls[i];
        text_name n{nullptr, 0};
        if (d.kind == XQ_DECL_VARIABLE && d.name) {
            ok = checker.check_binding_name(d.name, std::strlen(d.name));
            n.name = ok ? checker.normalized(d.name, std::strlen(d.name), &n.length) : nullptr;
            ok = ok && n.name && q.globals.bind(n.name, n.length);
            if (!ok && !checker.code[0] && !checker.message[0]) checker.fail("", "Out of memory");
        }
        if (ok && !names.push(n)) ok = checker.fail("", "Out of memory");
    }
    // A query runs with the document's functions (the application's among
    // them) besides its own, declared ones: before the document is known,
    // an unprefixed call no standard or declared function answers waits
    // for it.
    if (!context->document) checker.defer_unprefixed_calls = true;
    checker.hooks.call = host_call;
    checker.hooks.outer_variable = global_variable;
    checker.hooks.data = &q;
    for (size_t i = 0; ok && i < root->decl_count; i++) {
        const quorvel_xquery_decl& d = root->decls[i];
        if (d.kind == XQ_DECL_VARIABLE) {
            q.declaring = names.data[i].name;
            q.declaring_length = names.data[i].length;
            q.declaring_count = q.declaring ? q.globals.count(q.declaring, q.declaring_length) : 0;
            ok = walk_tree(q, d.expr);
            q.declaring = nullptr;
        } else if (d.kind == XQ_DECL_FUNCTION) {
            // The body sees its parameters and the prolog's variables.
            const size_t mark = checker.variables.mark();
            const char* p = d.params ? d.params : "";
            while (ok && *p) {
                const char* e = std::strchr(p, '\x01');
                size_t length = e ? static_cast<size_t>(e - p) : std::strlen(p);
                ok = checker.bind_variable(p, length);
                p = e ? e + 1 : p + length;
            }
            ok = ok && walk_tree(q, d.expr);
            checker.variables.unbind_to(mark);
        }
    }
    names.release();
    if (ok) ok = root->clause_count ? walk_flwor(q, root) : walk_tree(q, root->body);
    std::free(q.nested_seen);
    std::free(q.earlier_of_name);
    return ok;
}

}  // namespace

bool xq_static_check(const quorvel_xquery* query, quorvel_document* doc, bool* deferred) {
    if (deferred) *deferred = false;
    if (!query) return true;
    quorvel_xpath_context context;
    if (!xpath_context_init(&context, doc, nullptr)) {
        xpath_context_cleanup(&context);
        quorvel_set_last_error("out of memory checking the query");
        return false;
    }
    context.xquery_mode = 1;
    xpath_static_checker checker(&context);
    bool ok = run(query, &context, checker);
    if (deferred) *deferred = checker.deferred;
    xpath_context_cleanup(&context);
    if (ok) return true;
    // The code leads the message, as the other refusals of a query say it.
    if (checker.code[0] && std::strncmp(checker.message, checker.code, std::strlen(checker.code)))
        quorvel_set_last_errorf("%s: %s", checker.code, checker.message);
    else
        quorvel_set_last_error(checker.message[0] ? checker.message : "XQuery static check failed");
    return false;
}
