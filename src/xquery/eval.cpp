// quorvel_xquery_eval and quorvel_xquery_eval_params: one XPath context per
// call, the prolog (namespaces, default element namespace, variables with
// external values, declared functions) and the plain body or FLWOR. Every
// variable of a query is a sequence binding: the prolog's in one set, the
// clauses' and each call's parameters in sets of their own in front of it.
// Failures return NULL with the message in the thread's last-error text.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "dom/dom.h"
#include "xpath_functions/functions.h"
#include "xquery/xquery.h"

namespace {

// Deepest nesting of calls of declared functions: past it the evaluation
// fails instead of running out of stack.
constexpr int kMaxCallDepth = 400;

struct eval_state {
    int call_depth;
    // The prolog's variables: a declared function's body sees them and its
    // parameters, never its caller's variables.
    quorvel_xpath_variable_set* globals;
};

// What a declared function's (or nested FLWOR's) registry entry carries.
// The most parameters a declared function without declared types is
// described with to typed function tests.
constexpr long kMaxUntypedArity = 64;

struct declared_function {
    const quorvel_xquery_decl* decl;
    declared_function* other_arity;  // the next declaration of that expanded name
    eval_state* state;
    const quorvel_xquery* nested;  // a nested FLWOR, for its entry
    char nested_name[40];          // its name: the registry keeps the pointer
};

bool is_item(const quorvel_node* n) { return reinterpret_cast<uintptr_t>(n) > kXpathLowestItem; }

// ---- Scoped parameter bindings -----------------------------------------------------------------

struct saved_binding {
    quorvel_xpath_variable_binding* own = nullptr;
    quorvel_xpath_variable_binding* displaced = nullptr;
};

void binding_drop(quorvel_xpath_variable_binding* b) {
    if (!b) return;
    if (b->kind == XPATH_BIND_STRING) std::free(b->value.string);
    if (b->kind == XPATH_BIND_NODESET) xpath_nodeset_free(b->value.nodeset);
    std::free(b->name);
    std::free(b);
}

// Binds name to set (taken over) for the length of a call, setting aside
// any binding the name had.
bool bind_scoped(quorvel_xpath_variable_set* vars, const char* name, size_t length, quorvel_xpath_node_set* set,
                 saved_binding& out) {
    auto* b = static_cast<quorvel_xpath_variable_binding*>(quorvel_plain_calloc(1, sizeof(quorvel_xpath_variable_binding)));
    char* copy = b ? static_cast<char*>(quorvel_plain_malloc(length + 1)) : nullptr;
    if (!copy) {
        std::free(b);
        xpath_nodeset_free(set);
        return false;
    }
    std::memcpy(copy, name, length);
    copy[length] = '\0';
    b->name = copy;
    b->kind = XPATH_BIND_NODESET;
    b->value.nodeset = set;
    for (size_t i = 0; i < vars->count; i++)
        if (!std::strcmp(vars->bindings[i]->name, copy)) {
            out.displaced = vars->bindings[i];
            vars->bindings[i] = b;
            out.own = b;
            return true;
        }
    if (vars->count == vars->capacity) {
        size_t capacity = vars->capacity ? vars->capacity * 2 : 8;
        void* grown = quorvel_plain_realloc(vars->bindings, capacity * sizeof(void*));
        if (!grown) {
            binding_drop(b);
            return false;
        }
        vars->bindings = static_cast<quorvel_xpath_variable_binding**>(grown);
        vars->capacity = capacity;
    }
    vars->bindings[vars->count++] = b;
    out.own = b;
    return true;
}

void unbind_scoped(quorvel_xpath_variable_set* vars, saved_binding& s) {
    if (!s.own) return;
    for (size_t i = 0; i < vars->count; i++) {
        if (vars->bindings[i] != s.own) continue;
        if (s.displaced) {
            vars->bindings[i] = s.displaced;
        } else {
            std::memmove(vars->bindings + i, vars->bindings + i + 1, (vars->count - i - 1) * sizeof(void*));
            vars->count--;
        }
        break;
    }
    binding_drop(s.own);
    s.own = s.displaced = nullptr;
}

// ---- Declared functions --------------------------------------------------------------------------

// The built-in atomic type a declared type names ("xs:integer?" gives
// xs:integer), written into name; false for any other type (kind tests,
// function tests, unknown names) and for the types nothing converts to.
bool atomic_type_name(const char* type, size_t length, char* name, size_t size) {
    if (length && (type[length - 1] == '?' || type[length - 1] == '*' || type[length - 1] == '+')) length--;
    if (length < 4 || length >= size || std::memcmp(type, "xs:", 3) != 0) return false;
    std::memcpy(name, type, length);
    name[length] = '\0';
    if (!std::strcmp(name, "xs:anyAtomicType") || !std::strcmp(name, "xs:untypedAtomic")) return false;
    const char* known = xpath_common_supertype(name, name);
    return known && !std::strcmp(known, name);
}

// Whether an item is to be converted to the atomic type target as a
// function's argument or result is: untyped values (nodes too) are cast,
// integers and decimals promoted to float and double, floats to double,
// URIs to string.
bool needs_conversion(const quorvel_node* n, const char* target) {
    // Comments and processing instructions atomize to strings, not to
    // untyped values: nothing casts them to another type.
    if (n->kind == QUORVEL_NODE_COMMENT || n->kind == QUORVEL_NODE_PI) return !std::strcmp(target, "xs:string");
    if (n->kind != kXpathCarrierNode) return n->kind != kXpathNamespaceNode;
    auto* car = reinterpret_cast<const quorvel_xpath_carrier*>(n);
    const char* t = car->text ? car->text : "";
    if (car->ref_kind != XPATH_REF_NONE) return false;
    if (t[0] != kXpathTagMark) {
        const char* label = car->type_label ? xpath_type_label_name(car->type_label) : nullptr;
        return label && !std::strcmp(label, "xs:anyURI") && !std::strcmp(target, "xs:string");
    }
    char tag = t[1];
    if (tag == 'U') return true;
    if (!std::strcmp(target, "xs:double"))
        return tag == kXpathTagInteger || tag == kXpathTagDecimal || (tag == kXpathTagFloat && t[2] != 'R' && t[2] != 'N');
    if (!std::strcmp(target, "xs:float")) return tag == kXpathTagInteger || tag == kXpathTagDecimal;
    return false;
}

// Converts the items of set to the atomic type a declared type names, as
// function calls do with their arguments and results (set is consumed;
// the converted set, or NULL with the failure in the context). A type that
// names no atomic type leaves the set as it is.
quorvel_xpath_node_set* convert_to_declared(quorvel_xpath_context* c, quorvel_xpath_node_set* set, const char* type,
                                            size_t length) {
    char target[64];
    if (!set) return set;
    size_t bare = length && (type[length - 1] == '?' || type[length - 1] == '*' || type[length - 1] == '+') ? length - 1
                                                                                                        : length;
    auto is = [&](const char* name) { return bare == std::strlen(name) && !std::memcmp(type, name, bare); };
    // xs:anyAtomicType and xs:untypedAtomic atomize nodes and take the
    // atomic values as they are; xs:numeric casts untyped values to
    // xs:double and takes numbers as they are.
    bool atomize_only = false, numeric = false;
    if (!atomic_type_name(type, length, target, sizeof target)) {
        numeric = is("xs:numeric");
        if (!numeric && !is("xs:anyAtomicType") && !is("xs:untypedAtomic")) return set;
        std::snprintf(target, sizeof target, numeric ? "xs:double" : "xs:untypedAtomic");
        atomize_only = !numeric;
    }
    // An atomic type atomizes arrays into their members; a map or a
    // function item has no atomic value (FOTY0013).
    bool unatomized = false;
    for (size_t i = 0; i < set->count && !unatomized; i++) {
        const quorvel_node* n = set->items[i];
        if (!is_item(n) || n->kind != kXpathCarrierNode) continue;
        auto* car = reinterpret_cast<const quorvel_xpath_carrier*>(n);
        unatomized = car->ref_kind == XPATH_REF_MAP || xpath_item_is_function(n) ||
                     (car->text && car->length >= 4 && !std::memcmp(car->text, "\x03MAP", 4));
    }
    if (unatomized) {
        quorvel_xpath_result* value = xpath_result_new(XPATH_NODESET);
        if (!value) {
            xpath_nodeset_free(set);
            xpath_context_fail_memory(c);
            return nullptr;
        }
        value->value.nodeset = set;
        if (!(value = fn_atomized_items(c, value))) return nullptr;
        set = xq_items_take(value);
        if (!set) {
            xpath_context_fail_memory(c);
            return nullptr;
        }
    }
    // An untyped value is never cast to a QName or NOTATION (XPTY0117).
    if (is("xs:QName") || is("xs:NOTATION"))
        for (size_t i = 0; i < set->count; i++) {
            const quorvel_node* n = set->items[i];
            if (!is_item(n) || n->kind == kXpathNamespaceNode || n->kind == QUORVEL_NODE_COMMENT ||
                n->kind == QUORVEL_NODE_PI)
                continue;
            auto* car = n->kind == kXpathCarrierNode ? reinterpret_cast<const quorvel_xpath_carrier*>(n) : nullptr;
            bool untyped = !car || (car->ref_kind == XPATH_REF_NONE && car->text && car->length >= 2 &&
                                    car->text[0] == kXpathTagMark && car->text[1] == 'U') ||
                           car->ref_kind == XPATH_REF_NODE;
            if (untyped) {
                xpath_nodeset_free(set);
                xpath_context_fail_code(c, "XPTY0117", "XPTY0117: an untyped value cannot be cast to %.*s",
                                        static_cast<int>(bare), type);
                return nullptr;
            }
        }
    auto needs = [&](const quorvel_node* n) {
        if (numeric) {
            // Nodes and xs:untypedAtomic values; comments and processing
            // instructions atomize to strings, which no cast converts.
            if (n->kind == QUORVEL_NODE_COMMENT || n->kind == QUORVEL_NODE_PI) return false;
            if (n->kind != kXpathCarrierNode) return n->kind != kXpathNamespaceNode;
            auto* car = reinterpret_cast<const quorvel_xpath_carrier*>(n);
            return car->ref_kind == XPATH_REF_NONE && car->text && car->length >= 2 && car->text[0] == kXpathTagMark &&
                   car->text[1] == 'U';
        }
        if (!atomize_only) return needs_conversion(n, target);
        return n->kind != kXpathCarrierNode && n->kind != kXpathNamespaceNode;
    };
    bool any = false;
    for (size_t i = 0; i < set->count && !any; i++) any = is_item(set->items[i]) && needs(set->items[i]);
    if (!any) return set;
    quorvel_xpath_node_set* out = xpath_nodeset_new_with_capacity(set->count);
    if (out) out->owns_attributes = out->owns_namespaces = out->owns_carriers = out->is_sequence = 1;
    for (size_t i = 0; out && i < set->count; i++) {
        quorvel_node* n = set->items[i];
        if (!is_item(n)) continue;
        quorvel_node* item = nullptr;
        if (needs(n)) {
            quorvel_xpath_node_set one{};
            quorvel_node* only[1] = {n};
            one.items = only;
            one.count = one.capacity = 1;
            one.is_sequence = 1;
            quorvel_xpath_result value{};
            value.kind = XPATH_NODESET;
            value.value.nodeset = &one;
            // Comments and processing instructions atomize to strings.
            const bool text_node = n->kind == QUORVEL_NODE_COMMENT || n->kind == QUORVEL_NODE_PI;
            quorvel_xpath_result* cast = xpath_cast_value(c, &value, atomize_only && text_node ? "xs:string" : target);
            if (!cast) {
                xpath_nodeset_free(out);
                xpath_nodeset_free(set);
                return nullptr;
            }
            item = xpath_value_to_item(cast, 1);
            xpath_result_free(cast);
        } else {
            item = n->kind == kXpathCarrierNode || n->kind == kXpathAttributeNode ? xpath_synthetic_duplicate(n) : n;
        }
        if (!item || !xpath_nodeset_add_fast(out, item)) {
            if (item && item != n) xpath_nodeset_dispose_node(item);
            xpath_nodeset_free(out);
            out = nullptr;
        }
    }
    xpath_nodeset_free(set);
    if (!out) xpath_context_fail_memory(c);
    return out;
}

// The declared type of parameter i (or, i = SIZE_MAX, of the result) in a
// declaration's type list: its text and length (0 for none).
const char* declared_type(const quorvel_xquery_decl* d, size_t i, size_t* length) {
    const char* t = d->types ? d->types : "";
    const char* result = std::strchr(t, '\x02');
    const char* end = result ? result : t + std::strlen(t);
    if (i == SIZE_MAX) {
        *length = result ? std::strlen(result + 1) : 0;
        return result ? result + 1 : t;
    }
    for (size_t k = 0; k < i && t < end; k++) {
        const char* sep = static_cast<const char*>(std::memchr(t, '\x01', static_cast<size_t>(end - t)));
        t = sep ? sep + 1 : end;
    }
    const char* sep = static_cast<const char*>(std::memchr(t, '\x01', static_cast<size_t>(end - t)));
    *length = static_cast<size_t>((sep ? sep : end) - t);
    return t;
}

bool declared_type_mismatch(quorvel_xpath_context* c, const quorvel_xquery_decl* d, size_t i);

// A value that fails a declared atomic type because it holds a map or a
// function item fails as atomizing it does (FOTY0013), not as a mere type
// mismatch: true with that error set.
bool refused_atomization(quorvel_xpath_context* c, const quorvel_xpath_node_set* set, const quorvel_xquery_decl* d,
                         size_t i) {
    size_t length = 0;
    const char* type = declared_type(d, i, &length);
    if (length < 3 || std::memcmp(type, "xs:", 3)) return false;
    for (size_t k = 0; set && k < set->count; k++) {
        const quorvel_node* n = set->items[k];
        if (!is_item(n) || n->kind != kXpathCarrierNode) continue;
        auto* carrier = reinterpret_cast<const quorvel_xpath_carrier*>(n);
        bool array = carrier->ref_kind == XPATH_REF_MAP && carrier->ref.map && carrier->ref.map->is_array;
        if (!array && xpath_item_is_function(n)) {
            xpath_context_fail_code(c, "FOTY0013", "FOTY0013: a map or function item given as %s of %s cannot be atomized",
                                    i == SIZE_MAX ? "the result" : "an argument", d->name);
            return true;
        }
    }
    return false;
}

// Whether the items of set match a declared type, as its check (see
// type_checks) finds with them bound to $quorvel-as; false with XPTY0004
// in the context when they do not, or with the failure of the check.
bool matches_declared(quorvel_xpath_context* c, quorvel_xpath_tree* check, const quorvel_xpath_node_set* set,
                      const quorvel_xquery_decl* d, size_t i) {
    if (!check) return true;
    // The check is "$quorvel-as instance of T": T is asked of the items at once.
    const quorvel_xpath_ast_node* root = check->root;
    if (root && root->type == AST_OPERATOR && static_cast<int32_t>(root->number) == OP_INSTANCE_OF && root->text) {
        quorvel_xpath_node_set none{};
        none.is_sequence = 1;
        if (xpath_sequence_instance_of(c, const_cast<quorvel_xpath_node_set*>(set ? set : &none), root->text))
            return true;
        if (refused_atomization(c, set, d, i)) return false;
        return declared_type_mismatch(c, d, i);
    }
    // A view of the items: the binding does not own them.
    quorvel_xpath_node_set* view = xpath_nodeset_new_with_capacity(set ? set->count : 0);
    if (!view) {
        xpath_context_fail_memory(c);
        return false;
    }
    view->is_sequence = 1;
    for (size_t k = 0; set && k < set->count; k++)
        if (is_item(set->items[k]) && !xpath_nodeset_add_fast(view, set->items[k])) {
            xpath_nodeset_free(view);
            xpath_context_fail_memory(c);
            return false;
        }
    static constexpr char kName[] = "quorvel-as";
    saved_binding saved;
    if (!bind_scoped(c->variables, kName, sizeof kName - 1, view, saved)) {
        xpath_context_fail_memory(c);
        return false;
    }
    // The check reads no focus.
    quorvel_node* saved_node = c->node;
    c->node = nullptr;
    quorvel_xpath_result* r = xq_eval_tree(c, check);
    c->node = saved_node;
    unbind_scoped(c->variables, saved);
    if (!r) return false;
    bool matched = xpath_to_boolean(r) != 0;
    xpath_result_free(r);
    if (matched) return true;
    if (refused_atomization(c, set, d, i)) return false;
    return declared_type_mismatch(c, d, i);
}

// XPTY0004 for argument i (SIZE_MAX: the result) of a declared function.
bool declared_type_mismatch(quorvel_xpath_context* c, const quorvel_xquery_decl* d, size_t i) {
    size_t length = 0;
    const char* type = declared_type(d, i, &length);
    if (i == SIZE_MAX)
        xpath_context_fail_code(c, "XPTY0004", "XPTY0004: the result of %s does not match its declared type %.*s", d->name,
                                static_cast<int>(length > 100 ? 100 : length), type);
    else
        xpath_context_fail_code(c, "XPTY0004", "XPTY0004: argument %zu of %s does not match its declared type %.*s", i + 1,
                                d->name, static_cast<int>(length > 100 ? 100 : length), type);
    return false;
}

quorvel_xpath_result* xq_fn_thunk(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n);

// The declared types of a declared function of that arity, as a registry
// entry's signature gives them; NULL when it has no such arity.
const char* declared_signature(const quorvel_xpath_registry_entry* entry, long arity) {
    if (!entry || entry->function != xq_fn_thunk) return nullptr;
    auto* f = static_cast<const declared_function*>(entry->user_data);
    while (f && f->decl && f->decl->param_count != arity) f = f->other_arity;
    if (!f || !f->decl) return nullptr;
    const char* types = f->decl->types;
    if (types && std::strchr(types, '\x02')) return types;
    // No declared type at all: item()* for every parameter and the result.
    static thread_local char untyped[kMaxUntypedArity + 2];
    if (arity > kMaxUntypedArity) return nullptr;
    size_t n = arity > 1 ? static_cast<size_t>(arity - 1) : 0;
    std::memset(untyped, '\x01', n);
    untyped[n] = '\x02';
    untyped[n + 1] = '\0';
    return untyped;
}

// A function item given where a typed function test is declared is coerced
// to it (see xpath_coerce_functions); the set is taken, the coerced one
// given back (NULL with the error set).
quorvel_xpath_node_set* coerce_declared(quorvel_xpath_context* c, quorvel_xpath_node_set* set, const char* type,
                                        size_t length, const char* what) {
    if (!set) return set;
    char text[256];
    if (length >= sizeof text) length = sizeof text - 1;
    std::memcpy(text, type, length);
    text[length] = '\0';
    if (!xpath_typed_function_test(text)) return set;
    quorvel_xpath_result* v = xpath_result_new(XPATH_NODESET);
    if (!v) {
        xpath_nodeset_free(set);
        xpath_context_fail_memory(c);
        return nullptr;
    }
    v->value.nodeset = set;
    quorvel_xpath_result* r = xpath_coerce_functions(c, v, text, what);
    if (!r) return nullptr;
    quorvel_xpath_node_set* out = r->value.nodeset;
    r->value.nodeset = nullptr;
    xpath_result_free(r);
    return out;
}

// The registry function behind every declared function. Arguments are
// evaluated in the caller's context and bound to the parameter names while
// the body runs; besides them the body sees the prolog's variables only.
quorvel_xpath_result* xq_fn_thunk(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    auto* f = static_cast<declared_function*>(c->function_user_data);
    // The declaration of the call's arity among those of the name.
    while (f && f->decl && f->decl->param_count != static_cast<int64_t>(n)) f = f->other_arity;
    if (!f) {
        xpath_context_fail_code(c, "XPST0017", "XPST0017: no declared function of that name takes %zu arguments", n);
        return nullptr;
    }
    if (!f->decl || !f->decl->expr) {
        xpath_context_fail(c, "Function has no body");
        return nullptr;
    }
    if (f->state->call_depth >= kMaxCallDepth) {
        xpath_context_fail(c, "Function calls nested more than %d deep: %s", kMaxCallDepth, f->decl->name);
        return nullptr;
    }
    saved_binding* saved = static_cast<saved_binding*>(quorvel_plain_calloc(n ? n : 1, sizeof(saved_binding)));
    if (!saved) {
        xpath_context_fail_memory(c);
        return nullptr;
    }
    // Evaluate every argument before binding any: an argument must not see
    // the parameters of the call it belongs to.
    auto** sets = static_cast<quorvel_xpath_node_set**>(quorvel_plain_calloc(n ? n : 1, sizeof(void*)));
    bool ok = sets != nullptr;
    if (!ok) xpath_context_fail_memory(c);
    for (size_t i = 0; ok && i < n; i++) {
        // A variable's value is passed as the set its binding holds, shared
        // for the call (a function handing its parameter on, a global
        // sequence passed per item, cost no copy); any other argument's
        // value is taken over from the result that holds it.
        if (!(sets[i] = xpath_variable_shared(c, args[i], false))) {
            quorvel_xpath_result* v = evaluate_expr(c, args[i]);
            if (!v) {
                ok = false;
                break;
            }
            sets[i] = xq_items_take(v);
        }
        if (!sets[i]) {
            xpath_context_fail_memory(c);
            ok = false;
        } else {
            // The parameter's declared atomic type converts the argument
            // (into a set of its own when any item changes).
            size_t type_length = 0;
            const char* type = declared_type(f->decl, i, &type_length);
            if (type_length && !(sets[i] = convert_to_declared(c, sets[i], type, type_length))) ok = false;
            if (ok && type_length && !(sets[i] = coerce_declared(c, sets[i], type, type_length, "an argument")))
                ok = false;
        }
    }
    // The parameters are bound in a set of their own in front of the
    // prolog's variables: nothing of the caller's is in scope in the body.
    quorvel_xpath_variable_set* vars_before = c->variables;
    quorvel_xpath_variable_set* own = ok ? xpath_variable_set_new() : nullptr;
    if (own) {
        own->outer = f->state->globals;
        c->variables = own;
    } else if (ok) {
        xpath_context_fail_memory(c);
        ok = false;
    }
    size_t bound = 0;
    const char* p = f->decl->params ? f->decl->params : "";
    for (size_t i = 0; ok && i < n; i++) {
        const char* e = std::strchr(p, '\x01');
        size_t len = e ? static_cast<size_t>(e - p) : std::strlen(p);
        quorvel_xpath_node_set* set = sets[i];
        sets[i] = nullptr;
        // The converted argument must be of the parameter's declared type.
        if (f->decl->type_checks && !matches_declared(c, f->decl->type_checks[i], set, f->decl, i)) {
            xpath_nodeset_free(set);
            ok = false;
            break;
        }
        if (!bind_scoped(c->variables, p, len, set, saved[i])) {
            xpath_context_fail_memory(c);
            ok = false;
            break;
        }
        bound++;
        p = e ? e + 1 : p + len;
    }
    quorvel_xpath_result* r = nullptr;
    if (ok) {
        // The body has no focus: "." there is XPDY0002, not the caller's item.
        quorvel_node* saved_node = c->node;
        size_t saved_position = c->position, saved_size = c->size;
        c->node = nullptr;
        c->position = c->size = 0;
        f->state->call_depth++;
        r = xq_eval_tree(c, f->decl->expr);
        f->state->call_depth--;
        c->node = saved_node;
        c->position = saved_position;
        c->size = saved_size;
        // The declared atomic result type converts the result.
        size_t type_length = 0;
        const char* type = declared_type(f->decl, SIZE_MAX, &type_length);
        char target[64];
        // Values that are not sequences need it only to become a float or
        // a double.
        // xs:numeric takes untyped values as doubles, and a QName none.
        bool numeric = type_length >= 10 && !std::memcmp(type, "xs:numeric", 10) &&
                       (type_length == 10 || (type_length == 11 && std::strchr("?*+", type[10])));
        if (numeric) std::snprintf(target, sizeof target, "xs:numeric");
        if (r && type_length && (numeric || atomic_type_name(type, type_length, target, sizeof target)) &&
            (r->kind == XPATH_NODESET || (r->type_name && !std::strcmp(r->type_name, "xs:untypedAtomic")) ||
             (r->kind == XPATH_NUMBER && (!std::strcmp(target, "xs:double") || !std::strcmp(target, "xs:float"))))) {
            quorvel_xpath_node_set* items = xq_items_of(r);
            xpath_result_free(r);
            r = nullptr;
            if (!items) xpath_context_fail_memory(c);
            if (items) items->is_sequence = 1;
            if ((items = convert_to_declared(c, items, type, type_length))) {
                r = xpath_result_new(XPATH_NODESET);
                if (r) r->value.nodeset = items;
                else {
                    xpath_nodeset_free(items);
                    xpath_context_fail_memory(c);
                }
            }
        }
        // A function item given where a typed function test is declared is
        // coerced to it.
        if (r && type_length) {
            char text[256];
            size_t length = type_length < sizeof text ? type_length : sizeof text - 1;
            std::memcpy(text, type, length);
            text[length] = '\0';
            if (xpath_typed_function_test(text)) r = xpath_coerce_functions(c, r, text, "the result");
        }
        // The converted result must be of the declared result type.
        quorvel_xpath_tree* check = f->decl->type_checks ? f->decl->type_checks[n] : nullptr;
        if (r && check) {
            quorvel_xpath_node_set* items = r->kind == XPATH_NODESET ? nullptr : xq_items_of(r);
            const quorvel_xpath_node_set* value = r->kind == XPATH_NODESET ? r->value.nodeset : items;
            bool matched = (value || r->kind == XPATH_NODESET) && matches_declared(c, check, value, f->decl, SIZE_MAX);
            if (!value && r->kind != XPATH_NODESET) xpath_context_fail_memory(c);
            xpath_nodeset_free(items);
            if (!matched) {
                xpath_result_free(r);
                r = nullptr;
            }
        }
    }
    for (size_t i = bound; i-- > 0;) unbind_scoped(own, saved[i]);
    if (own) {
        xpath_variable_set_free(own);
        c->variables = vars_before;
    }
    for (size_t i = 0; sets && i < n; i++) xpath_nodeset_free(sets[i]);
    std::free(sets);
    std::free(saved);
    return r;
}

// The registry function behind every nested FLWOR: it runs with the
// variables in scope where it stands, its own bindings in a scope of their
// own that goes when it is done.
quorvel_xpath_result* xq_nested_thunk(quorvel_xpath_context* c, quorvel_xpath_ast_node**, size_t) {
    auto* f = static_cast<declared_function*>(c->function_user_data);
    if (!f || !f->nested) {
        xpath_context_fail(c, "Nested FLWOR expression missing");
        return nullptr;
    }
    if (f->state->call_depth >= kMaxCallDepth) {
        xpath_context_fail(c, "Function calls nested more than %d deep", kMaxCallDepth);
        return nullptr;
    }
    quorvel_xpath_variable_set* scope = xpath_variable_set_new();
    if (!scope) {
        xpath_context_fail_memory(c);
        return nullptr;
    }
    quorvel_xpath_variable_set* outer = c->variables;
    scope->outer = outer;
    c->variables = scope;
    f->state->call_depth++;
    quorvel_xpath_result* r = xq_run_flwor(f->nested, c);
    f->state->call_depth--;
    c->variables = outer;
    xpath_variable_set_free(scope);
    return r;
}

// A registry of the context's functions (the standard ones, and those the
// document adds: the application's, EXSLT, a running validation's or
// transformation's), the declared ones and the nested FLWOR expressions,
// which replaces the context's registry for the call. False when memory
// runs out.
bool register_functions(const quorvel_xquery* q, quorvel_xpath_context* c, eval_state* state,
                        declared_function** records) {
    size_t count = q->nested_count;
    for (size_t i = 0; i < q->decl_count; i++) count += q->decls[i].kind == XQ_DECL_FUNCTION;
    if (!count) return true;
    *records = static_cast<declared_function*>(quorvel_plain_calloc(count, sizeof(declared_function)));
    auto* r = static_cast<quorvel_xpath_function_registry*>(quorvel_plain_calloc(1, sizeof(quorvel_xpath_function_registry)));
    if (!*records || !r) {
        std::free(r);
        return false;
    }
    if (!xpath_function_registry_copy(r, c->registry)) {
        xpath_function_registry_free(r);
        return false;
    }
    size_t k = 0;
    for (size_t i = 0; i < q->decl_count; i++) {
        const quorvel_xquery_decl& d = q->decls[i];
        if (d.kind != XQ_DECL_FUNCTION || !d.name) continue;
        declared_function* f = &(*records)[k++];
        f->decl = &d;
        f->state = state;
        int arity = d.param_count > 1000000 ? 1000000 : static_cast<int>(d.param_count);
        // One entry per expanded name (Q{uri}local, as the parse named
        // every call of it), for the arities of all its declarations.
        const char* key = d.uri ? d.uri : d.name;
        declared_function* first = nullptr;
        int low = arity, high = arity;
        if (const quorvel_xpath_registry_entry* e = xpath_function_registry_find(r, key);
            e && e->function == xq_fn_thunk) {
            first = static_cast<declared_function*>(e->user_data);
            low = std::min(low, e->min_args);
            high = std::max(high, e->max_args);
        }
        if (first) {
            f->other_arity = first->other_arity;
            first->other_arity = f;
        }
        if (!xpath_function_registry_put(r, key, xq_fn_thunk, low, high, first ? first : f)) {
            xpath_function_registry_free(r);
            return false;
        }
        xpath_function_registry_set_signature(r, key, declared_signature);
    }
    for (size_t i = 0; i < q->nested_count; i++) {
        declared_function* f = &(*records)[k++];
        f->state = state;
        f->nested = q->nested[i];
        std::snprintf(f->nested_name, sizeof f->nested_name, "%s%zu", kXqNestedPrefix, i);
        if (!xpath_function_registry_put(r, f->nested_name, xq_nested_thunk, 0, 0, f)) {
            xpath_function_registry_free(r);
            return false;
        }
    }
    c->registry = r;
    c->registry_borrowed = 0;
    return true;
}

quorvel_xpath_result* fail(const char* message) {
    quorvel_set_last_error(message && message[0] ? message : "XQuery evaluation failed");
    return nullptr;
}

// The prolog's variable and function declarations by name: (hash,
// declaration) pairs in hash order, made once an evaluation, so that a
// reference finds its declaration at once instead of reading every
// declaration after it (which made a long prolog cost its square).
struct decl_key {
    uint64_t hash;
    size_t index;
};

thread_local uint64_t t_prolog_steps = 0;

uint64_t decl_hash(const char* name) {
    uint64_t h = 1469598103934665603ull;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++) h = (h ^ *p) * 1099511628211ull;
    return h;
}

struct prolog_lookup {
    const quorvel_xquery* q = nullptr;
    const char* const* names = nullptr;  // the external values given
    const char* const* values = nullptr;
    size_t n = 0;
    char* order = nullptr;
    decl_key* variables = nullptr;
    size_t variable_count = 0;
    decl_key* functions = nullptr;  // by expanded name, all arities
    size_t function_count = 0;
    decl_key* given = nullptr;  // the external values' names, each with its index
    size_t given_count = 0;
    // Per declaration, the search (see bind_forward_references) that
    // walked its function body last.
    uint32_t* walked = nullptr;
    uint32_t searches = 0;
    // Set when a value's references to later declarations went unread for
    // the depth limit: a failure is then told as that limit.
    bool too_deep = false;

    prolog_lookup() = default;
    prolog_lookup(const prolog_lookup&) = delete;
    prolog_lookup& operator=(const prolog_lookup&) = delete;
    ~prolog_lookup() {
        std::free(variables);
        std::free(functions);
        std::free(given);
        std::free(walked);
    }

    bool build() {
        size_t count = q->decl_count ? q->decl_count : 1;
        variables = static_cast<decl_key*>(quorvel_plain_malloc(count * sizeof(decl_key)));
        functions = static_cast<decl_key*>(quorvel_plain_malloc(count * sizeof(decl_key)));
        walked = static_cast<uint32_t*>(quorvel_plain_calloc(count, sizeof(uint32_t)));
        if (!variables || !functions || !walked) return false;
        for (size_t j = 0; j < q->decl_count; j++) {
            const quorvel_xquery_decl& d = q->decls[j];
            if (d.kind == XQ_DECL_VARIABLE && d.name) variables[variable_count++] = {decl_hash(d.name), j};
            else if (d.kind == XQ_DECL_FUNCTION && d.uri && d.expr && d.expr->root)
                functions[function_count++] = {decl_hash(d.uri), j};
        }
        auto by_hash = [](const decl_key& a, const decl_key& b) {
            return a.hash != b.hash ? a.hash < b.hash : a.index < b.index;
        };
        std::sort(variables, variables + variable_count, by_hash);
        std::sort(functions, functions + function_count, by_hash);
        if (n) {
            given = static_cast<decl_key*>(quorvel_plain_malloc(n * sizeof(decl_key)));
            if (!given) return false;
            for (size_t k = 0; k < n; k++)
                if (names && names[k]) given[given_count++] = {decl_hash(names[k]), k};
            std::sort(given, given + given_count, by_hash);
        }
        return true;
    }

    // The index of the first external value given for name; n for none.
    size_t given_value(const char* name) const {
        size_t first, last;
        range(given, given_count, name, &first, &last);
        for (size_t k = first; k < last; k++) {
            t_prolog_steps++;
            if (!std::strcmp(names[given[k].index], name)) return given[k].index;  // in order of index
        }
        return n;
    }

    // The entries of keys whose hash is that of name: [*first, *last).
    static void range(const decl_key* keys, size_t count, const char* name, size_t* first, size_t* last) {
        uint64_t h = decl_hash(name);
        const decl_key* lo = std::lower_bound(keys, keys + count, h, [](const decl_key& k, uint64_t v) { return k.hash < v; });
        const decl_key* hi = lo;
        while (hi < keys + count && hi->hash == h) hi++;
        *first = static_cast<size_t>(lo - keys);
        *last = static_cast<size_t>(hi - keys);
    }
};

bool bind_declared_variable(prolog_lookup& look, quorvel_xpath_context* c, size_t i, int depth);

// How many prolog variables deep a chain of references to declarations
// after them is followed.
constexpr int kForwardDepth = 64;

// Binds first the variables declared after declaration i that its value
// names, where it can. The name may be one a clause of the value binds, or
// the variable may need one whose binding is under way: one that fails
// here is marked 3 and bound in its turn instead, where a failure stands.
void bind_forward_references(prolog_lookup& look, quorvel_xpath_context* c, size_t i, int depth) {
    const quorvel_xquery* q = look.q;
    char* order = look.order;
    quorvel_grow_array<const quorvel_xpath_ast_node*> stack;
    // The declared functions the value calls (directly or through each
    // other) read the prolog's variables too: their bodies are walked once.
    const uint32_t search = ++look.searches;
    bool walk = stack.push(q->decls[i].expr->root);
    while (walk && stack.count) {
        const quorvel_xpath_ast_node* e = stack.data[--stack.count];
        if (e->type == AST_FUNCTION_CALL && e->text && e->text[0] == 'Q' && e->text[1] == '{') {
            size_t first, last;
            prolog_lookup::range(look.functions, look.function_count, e->text, &first, &last);
            for (size_t k = first; walk && k < last; k++) {
                size_t j = look.functions[k].index;
                t_prolog_steps++;
                const quorvel_xquery_decl& f = q->decls[j];
                if (look.walked[j] == search || std::strcmp(f.uri, e->text)) continue;
                look.walked[j] = search;
                walk = stack.push(f.expr->root);
            }
        }
        if (e->type == AST_VARIABLE && e->text) {
            size_t first, last;
            prolog_lookup::range(look.variables, look.variable_count, e->text, &first, &last);
            for (size_t k = first; k < last; k++) {
                size_t j = look.variables[k].index;
                t_prolog_steps++;
                const quorvel_xquery_decl& later = q->decls[j];
                if (j <= i || order[j] || std::strcmp(later.name, e->text)) continue;
                if (!bind_declared_variable(look, c, j, depth + 1)) {
                    order[j] = 3;
                    xpath_context_clear_error(c);
                }
            }
        }
        for (size_t k = 0; walk && k < e->count; k++)
            if (e->children[k]) walk = stack.push(e->children[k]);
    }
    stack.release();
}

// Binds the prolog variable of declaration i. A value may name variables
// declared after it: those are bound first (order[j]: 1 under way, 2 bound,
// 3 to be bound in its turn), to a bounded depth; a circle, or a chain past
// that depth, leaves the reference to fail as undefined.
bool bind_declared_variable(prolog_lookup& look, quorvel_xpath_context* c, size_t i, int depth) {
    const quorvel_xquery* q = look.q;
    const char* const* values = look.values;
    const size_t n = look.n;
    char* order = look.order;
    const quorvel_xquery_decl& d = q->decls[i];
    if (order[i] == 1 || order[i] == 2) return true;
    order[i] = 1;
    if (d.expr && d.expr->root && depth < kForwardDepth) bind_forward_references(look, c, i, depth);
    else if (d.expr && d.expr->root) look.too_deep = true;
    quorvel_xpath_result* v = nullptr;
    const char* supplied = nullptr;
    bool found = false;
    if (d.external && d.name && n) {
        const size_t k = look.given_value(d.name);
        found = k < n;
        if (found) supplied = values[k];
    }
    if (found) {
        if (!supplied) {
            xpath_context_fail(c, "no value given for external variable $%s", d.name);
            return false;
        }
        // A declared type checks the value given, as it checks the default.
        char* typed = d.types ? xq_typed_text(supplied, std::strlen(supplied), d.types, std::strlen(d.types), d.name, 'v')
                              : nullptr;
        if (d.types && !typed) {
            xpath_context_fail_memory(c);
            return false;
        }
        quorvel_xpath_tree* t = typed ? parse_expr_span(typed, typed + std::strlen(typed))
                                      : parse_expr_span(supplied, supplied + std::strlen(supplied));
        std::free(typed);
        if (!t) {
            xpath_context_fail(c, "value of external variable $%s does not parse: %s", d.name,
                               quorvel_last_error());
            return false;
        }
        v = xq_eval_tree(c, t);
        xpath_tree_release(t);
    } else if (d.expr) {
        v = xq_eval_tree(c, d.expr);
    } else {
        xpath_context_fail(c, "unbound external variable $%s", d.name);
        return false;
    }
    if (!v) return false;
    bool bound = xq_bind(c, d.name, v);
    xpath_result_free(v);
    if (!bound) {
        xpath_context_fail(c, "Cannot bind variable $%s", d.name);
        return false;
    }
    order[i] = 2;
    return true;
}

// base_uri receives the base URI a declaration sets (malloc'd; the caller
// frees it once the context is done with).
quorvel_xpath_result* run_prolog_and_body(const quorvel_xquery* q, quorvel_xpath_context* c,
                                          const char* const* names, const char* const* values, size_t n,
                                          char** base_uri) {
    bool had_base_uri = false, had_collation = false;
    // Which variable declarations are bound, or under way.
    struct marks {
        char* data;
        ~marks() { std::free(data); }
    } bound{static_cast<char*>(quorvel_plain_calloc(q->decl_count ? q->decl_count : 1, 1))};
    if (!bound.data) {
        xpath_context_fail_memory(c);
        return nullptr;
    }
    // The base URI holds over the whole prolog, the declarations before
    // its own too (a relative collation URI resolves against it).
    for (size_t i = 0; i < q->decl_count; i++) {
        const quorvel_xquery_decl& d = q->decls[i];
        if (d.kind != XQ_DECL_BASE_URI) continue;
        if (had_base_uri) {
            xpath_context_fail_code(c, "XQST0032", "XQST0032: more than one base URI declaration");
            return nullptr;
        }
        had_base_uri = true;
        // A relative base URI is taken against the one the query had.
        char* base = fn_uri_resolve(c, d.uri ? d.uri : "");
        if (!base) {
            xpath_context_fail_memory(c);
            return nullptr;
        }
        std::free(*base_uri);
        *base_uri = base;
        c->static_base_uri = base;
    }
    prolog_lookup look;
    look.q = q;
    look.names = names;
    look.values = values;
    look.n = n;
    look.order = bound.data;
    bool has_variables = false;
    for (size_t i = 0; i < q->decl_count && !has_variables; i++) has_variables = q->decls[i].kind == XQ_DECL_VARIABLE;
    if (has_variables && !look.build()) {
        xpath_context_fail_memory(c);
        return nullptr;
    }
    for (size_t i = 0; i < q->decl_count; i++) {
        const quorvel_xquery_decl& d = q->decls[i];
        switch (d.kind) {
        case XQ_DECL_DEFAULT_COLLATION:
            // Only the codepoint collation exists, so it is the only default
            // a query can name.
            if (had_collation) {
                xpath_context_fail_code(c, "XQST0038", "XQST0038: more than one default collation declaration");
                return nullptr;
            }
            had_collation = true;
            if (fn_collation_named(c, d.uri) != FN_COLLATION_CODEPOINT) {
                xpath_context_fail_code(c, "XQST0038", "XQST0038: unknown default collation %.200s",
                                        d.uri ? d.uri : "");
                return nullptr;
            }
            break;
        case XQ_DECL_NAMESPACE:
            if (!xq_add_query_namespace(c, d.name, d.uri)) {
                xpath_context_fail_memory(c);
                return nullptr;
            }
            break;
        case XQ_DECL_DEFAULT_ELEMENT_NS:
            c->default_element_ns = d.uri;
            break;
        case XQ_DECL_VARIABLE:
            if (!bind_declared_variable(look, c, i, 0)) {
                if (look.too_deep && !std::strncmp(c->error, "Undefined variable", 18)) {
                    char was[sizeof c->error];
                    std::snprintf(was, sizeof was, "%s", c->error);
                    xpath_context_clear_error(c);
                    xpath_context_fail_code(c, "XPST0008",
                                            "XPST0008: %s: prolog variables name variables declared after them through "
                                            "more than %d declarations (the limit of such chains)",
                                            was, kForwardDepth);
                }
                return nullptr;
            }
            break;
        default:
            break;
        }
    }
    if (!q->clause_count) return xq_eval_tree(c, q->body);
    // The clauses bind in a scope of their own in front of the prolog's
    // variables: a clause variable named as a prolog variable shadows it
    // (the functions, which read the prolog's, still see that one).
    quorvel_xpath_variable_set* scope = xpath_variable_set_new();
    if (!scope) {
        xpath_context_fail_memory(c);
        return nullptr;
    }
    quorvel_xpath_variable_set* globals = c->variables;
    scope->outer = globals;
    c->variables = scope;
    quorvel_xpath_result* r = xq_run_flwor(q, c);
    c->variables = globals;
    xpath_variable_set_free(scope);
    return r;
}

quorvel_xpath_result* eval_impl(const quorvel_xquery* q, quorvel_document* doc, quorvel_element* context_element,
                                const char* const* names, const char* const* values, size_t n) {
    if (!q || !doc || !q->body) return fail("XQuery evaluation needs a query and a document");
    if (!context_element) context_element = quorvel_document_root(doc);
    if (!context_element) return fail("Document has no root element");
    // Calls the parse left for the document's own functions are checked
    // against them before anything runs.
    if (q->calls_deferred && !xq_static_check(q, doc, nullptr)) return nullptr;
    // An evaluation that lost an allocation may have gone on without what
    // it could not have (a function left unregistered, an error value a
    // try expression then catches): it answers that memory ran out.
    const size_t failures = quorvel_hooked_alloc_failures();
    quorvel_xpath_context c;
    const bool ready = xpath_context_init(&c, doc, reinterpret_cast<quorvel_node*>(context_element));
    eval_state state{0, nullptr};
    declared_function* records = nullptr;
    char* base_uri = nullptr;
    quorvel_xpath_result* r = nullptr;
    if (!ready) {
        // The context's error text says memory ran out.
    } else if (!register_functions(q, &c, &state, &records)) {
        xpath_context_fail_memory(&c);
    } else if (!(c.variables = xpath_variable_set_new())) {
        xpath_context_fail_memory(&c);
    } else {
        state.globals = c.variables;
        c.xquery_mode = 1;
        r = run_prolog_and_body(q, &c, names, values, n, &base_uri);
    }
    if (quorvel_hooked_alloc_failures() != failures) {
        xpath_result_free(r);
        r = nullptr;
        xpath_context_clear_error(&c);
        xpath_context_fail_memory(&c, "out of memory evaluating the query");
    }
    if (r && r->kind == XPATH_NUMBER && !r->exact_integer_set) {
        r->typed_number = 1;
    }
    if (r) xpath_context_keep_for_result(&c, r);
    char message[sizeof c.error];
    std::memcpy(message, c.error, sizeof message);
    xpath_variable_set_free(c.variables);
    c.variables = nullptr;
    xpath_context_cleanup(&c);
    std::free(records);
    std::free(base_uri);
    if (!r) return fail(message);
    return r;
}

}  // namespace

bool xq_add_query_namespace(quorvel_xpath_context* c, const char* prefix, const char* uri) {
    if (c->query_ns_count == c->query_ns_capacity) {
        size_t capacity = c->query_ns_capacity ? c->query_ns_capacity * 2 : 8;
        void* grown = quorvel_plain_realloc(c->query_ns, capacity * sizeof(quorvel_xpath_query_ns));
        if (!grown) return false;
        c->query_ns = static_cast<quorvel_xpath_query_ns*>(grown);
        c->query_ns_capacity = capacity;
    }
    // A refusal is counted, so that a caller that reads the count (a schema
    // validation running an assertion) knows the failure for lack of
    // memory, not for the query's own fault.
    char* p = xpath_plain_strdup(prefix ? prefix : "");
    char* u = xpath_plain_strdup(uri ? uri : "");
    if (!p || !u) {
        std::free(p);
        std::free(u);
        return false;
    }
    c->query_ns[c->query_ns_count++] = {p, u};
    c->query_ns_generation++;
    c->query_ns_present = 1;
    return true;
}

// ---- Values and bindings ------------------------------------------------------------------------

namespace {
// Values are made and dropped once per binding of a clause variable: the
// holders of the last ones dropped are kept on the thread for the next, so
// a stream of tuples does not ask the heap for each. The cache is small and
// bounded; what it holds goes back to the heap on the thread clean-up call
// and when the thread ends.
struct value_cache {
    static constexpr int kKept = 64;
    xq_value* kept[kKept];
    int count;
};
thread_local constinit value_cache t_values{};

void release_value_cache() {
    value_cache& cache = t_values;
    while (cache.count) std::free(cache.kept[--cache.count]);
}

const quorvel_teardown_hooks kXqueryTeardown = {nullptr, release_value_cache};
__attribute__((constructor)) void register_xquery_teardown() { quorvel_teardown_register(&kXqueryTeardown); }
}  // namespace

xq_value* xq_value_new(quorvel_xpath_node_set* set) {
    if (!set) return nullptr;
    value_cache& cache = t_values;
    auto* v = cache.count ? cache.kept[--cache.count] : static_cast<xq_value*>(quorvel_plain_malloc(sizeof(xq_value)));
    if (!v) {
        xpath_nodeset_free(set);
        return nullptr;
    }
    set->is_sequence = 1;
    v->refs = 1;
    v->set = set;
    v->parent = nullptr;
    return v;
}

void xq_value_release(xq_value* v) {
    if (!v || --v->refs > 0) return;
    xpath_nodeset_free(v->set);
    xq_value* parent = v->parent;
    value_cache& cache = t_values;
    if (cache.count < value_cache::kKept) {
        // The thread's exit frees what is kept.
        if (!cache.count) quorvel_thread_register_exit();
        cache.kept[cache.count++] = v;
    } else {
        std::free(v);
    }
    xq_value_release(parent);
}

quorvel_xpath_node_set* xq_items_of(const quorvel_xpath_result* r) { return xpath_value_sequence(r); }

xq_value* xq_value_of(const quorvel_xpath_result* r) { return xq_value_new(xq_items_of(r)); }

quorvel_xpath_node_set* xq_items_take(quorvel_xpath_result* r) {
    if (!r) return nullptr;
    // A node set that owns every synthetic item it holds (and holds only
    // items) is the value as it stands: it is taken over, not copied.
    // Documents the result made keep the copy, as the result goes.
    quorvel_xpath_node_set* s = r->kind == XPATH_NODESET && !r->documents ? r->value.nodeset : nullptr;
    bool whole = s != nullptr;
    for (size_t i = 0; whole && i < s->count; i++) {
        const quorvel_node* n = s->items[i];
        whole = is_item(n) && (n->kind == kXpathAttributeNode   ? s->owns_attributes
                               : n->kind == kXpathNamespaceNode ? s->owns_namespaces
                               : n->kind == kXpathCarrierNode   ? s->owns_carriers
                                                                : true);
    }
    if (whole) {
        r->value.nodeset = nullptr;
        xpath_result_free(r);
        // It owns whatever it holds: said of every kind, so that a binding
        // of it may be shared as a value of its own (xpath_variable_shared).
        s->owns_attributes = s->owns_namespaces = s->owns_carriers = s->is_sequence = 1;
        return s;
    }
    s = xq_items_of(r);
    xpath_result_free(r);
    return s;
}

xq_value* xq_value_take(quorvel_xpath_result* r) { return r ? xq_value_new(xq_items_take(r)) : nullptr; }

namespace {
bool bind_set(quorvel_xpath_context* c, const char* name, quorvel_xpath_node_set* set) {
    quorvel_xpath_variable_binding* b = xpath_variable_set_add(c->variables, name, XPATH_BIND_NODESET);
    if (!b) {
        xpath_nodeset_free(set);
        return false;
    }
    // Bound again to the shared set it holds: the hold passed in is one too many.
    if (b->value.nodeset == set) {
        xpath_nodeset_free(set);
        return true;
    }
    return xpath_variable_set_nodeset(b, set) != 0;
}
}  // namespace

bool xq_bind_value(quorvel_xpath_context* c, const char* name, const xq_value* value) {
    // The binding holds the value's set itself, shared (a value never
    // changes, and holds only items): binding a long sequence copies
    // nothing. Items the value borrows from its parent are read while the
    // value is bound, as before.
    return bind_set(c, name, xpath_nodeset_share(value->set));
}

bool xq_bind(quorvel_xpath_context* c, const char* name, const quorvel_xpath_result* value) {
    quorvel_xpath_node_set* s = xq_items_of(value);
    if (!s) return false;
    s->is_sequence = 1;
    return bind_set(c, name, s);
}

quorvel_xpath_result* xq_eval_tree(quorvel_xpath_context* c, quorvel_xpath_tree* tree) {
    if (!tree || !tree->root) {
        xpath_context_fail(c, "NULL AST node");
        return nullptr;
    }
    quorvel_xpath_tree* saved = c->tree;
    c->tree = tree;
    // Location paths run on the bytecode machine when it takes them; it
    // leaves the context as it found it when it declines, and a failure
    // inside an enclosing run of it stands.
    quorvel_xpath_result* r = xpath_vm_run(tree, c);
    if (!r && !xpath_vm_failed(c)) r = evaluate_expr(c, tree->root);
    c->tree = saved;
    return r;
}

uint64_t xq_prolog_steps() { return t_prolog_steps; }

// ---- Exports ------------------------------------------------------------------------------------------

QUORVEL_API quorvel_xpath_result* quorvel_xquery_eval(const quorvel_xquery* query, quorvel_document* doc,
                                                      quorvel_element* context) {
    return eval_impl(query, doc, context, nullptr, nullptr, 0);
}

QUORVEL_API quorvel_xpath_result* quorvel_xquery_eval_params(const quorvel_xquery* query, quorvel_document* doc,
                                                             quorvel_element* context, const char* const* names,
                                                             const char* const* values, size_t n) {
    if (n && (!names || !values)) return fail("External variable names and values are missing");
    return eval_impl(query, doc, context, names, values, n);
}
