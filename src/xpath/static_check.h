// The checks an expression must pass before any of it runs: every variable
// reference has a binding in scope, every function call names a function of
// that arity, every prefix written in a name test, a function, type or
// variable name is bound, and no inline function names two parameters
// alike. They look at the whole tree, branches that would never run
// included, in time proportional to its size, and their failures are not
// dynamic errors: no try/catch sees them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/core.h"
#include "xpath/xpath.h"

// A multiset of names (pointer and length into texts that outlive it) with
// stack order: bind pushes one, unbind_to drops those bound after a mark.
// Lookups are by hash, so a walk pays constant time per name.
class xpath_scope_names {
public:
    xpath_scope_names() = default;
    ~xpath_scope_names();
    xpath_scope_names(const xpath_scope_names&) = delete;
    xpath_scope_names& operator=(const xpath_scope_names&) = delete;

    // False when memory runs out. value (when not NULL) is kept with the
    // name, the last one given standing.
    bool bind(const char* name, size_t length, const void* value = nullptr);
    // The value last given with the name, NULL for none.
    const void* value(const char* name, size_t length) const;
    size_t mark() const { return stack_.count; }
    void unbind_to(size_t mark);
    bool has(const char* name, size_t length) const { return count(name, length) > 0; }
    // Bindings of the name in force.
    size_t count(const char* name, size_t length) const;

private:
    struct slot {
        const char* name;
        size_t length;
        uint64_t hash;
        size_t count;  // bindings in force; 0 keeps the slot for its name
        const void* value;
    };
    size_t find(const char* name, size_t length, uint64_t hash) const;  // slot index or capacity
    bool grow();
    slot* slots_ = nullptr;
    size_t capacity_ = 0;  // a power of two, or 0
    size_t used_ = 0;
    quorvel_grow_array<size_t> stack_;  // slot of each binding in force
};

class xpath_static_checker;

// What the host of an expression knows that the tree does not.
struct xpath_static_hooks {
    // A call of name with arity arguments (or a reference name#arity) the
    // host answers for (its own functions): 1 known, 0 not the host's
    // (resolved as usual), -1 refused with the checker's failure set.
    int (*call)(void* data, xpath_static_checker& checker, const char* name, size_t length, size_t arity,
                bool reference) = nullptr;
    // Whether a variable no binding in the expression holds is the host's
    // (the name as normalized gives it).
    bool (*outer_variable)(void* data, const char* name, size_t length) = nullptr;
    void* data = nullptr;
};

class xpath_static_checker {
public:
    // context resolves function names (its registry) and prefixes (its
    // namespaces and query declarations); it is only read.
    explicit xpath_static_checker(quorvel_xpath_context* context) : context_(context) {}
    ~xpath_static_checker();
    xpath_static_checker(const xpath_static_checker&) = delete;
    xpath_static_checker& operator=(const xpath_static_checker&) = delete;

    // A name test with a prefix no namespace binds is compared as written
    // instead of refused (the default calls, XPath 1.0 rules).
    bool xpath10_name_tests = false;
    // A call of an unprefixed name the registry lacks is left for later (the
    // functions an application registers on a document are known only when
    // the document is): deferred is set instead of a failure.
    bool defer_unprefixed_calls = false;
    bool deferred = false;
    // Before any caller is known: variables and prefixes the caller may
    // bind pass, and only calls in the namespaces no caller adds to (xs,
    // math, map, array) are looked up.
    bool caller_unknown = false;
    // Set by a walk when its answer depends on more than the tree: a
    // variable of the caller, a prefix, a function of a registry other than
    // the standard one.
    bool depends_on_caller = false;
    xpath_static_hooks hooks;
    // Variables in scope; a host binds its own around its trees.
    xpath_scope_names variables;

    // The namespaces where a processor wrote the tree, for its element
    // and attribute tests' type annotations (see xpath_parse_host_prefixes).
    xpath_host_prefixes host;

    // Walks a tree; false with code and message set at the first failure.
    bool check(const quorvel_xpath_ast_node* root);
    // Checks only the type annotations of the tree's element and attribute
    // tests (the processor's expressions, exempt from the rest).
    bool check_annotations(const quorvel_xpath_ast_node* root);
    // Checks the prefix of a variable name written at a binding.
    bool check_binding_name(const char* name, size_t length) { return check_qname_prefix(name, length); }
    // Checks a variable name written at a binding (its prefix) and binds
    // it; false with the failure set.
    bool bind_variable(const char* name, size_t length);
    // A variable name as one spelling of its expanded name: "p:v" with a
    // bound prefix becomes "Q{uri}v" (kept by the checker), so that both
    // spellings name one variable. *out_length gets its length; NULL when
    // memory runs out.
    const char* normalized(const char* name, size_t length, size_t* out_length);
    bool fail(const char* code, const char* format, ...) __attribute__((format(printf, 3, 4)));

    char code[16] = "";
    char message[256] = "";

private:
    bool walk(const quorvel_xpath_ast_node* e);
    bool walk_children(const quorvel_xpath_ast_node* e, size_t from);
    bool walk_operator(const quorvel_xpath_ast_node* e);
    bool variable(const char* name, size_t length);
    bool call(const char* name, size_t length, size_t arity, bool reference = false);
    bool prefix_bound(const char* name, size_t length);
    bool check_qname_prefix(const char* name, size_t length);
    bool type_prefixes(const char* text);
    bool annotation(const quorvel_xpath_ast_node* e);
    quorvel_xpath_context* context_;
    quorvel_grow_array<char*> kept_;  // normalized names
    // Prefixes that namespace attributes of enclosing constructors declare,
    // and those constructors' scope calls, innermost last.
    xpath_scope_names prefixes_;
    quorvel_grow_array<const quorvel_xpath_ast_node*> scopes_;
    const char* constructor_prefix_uri(const char* prefix) const;
};

// The checks of a tree the public evaluation calls run, with the
// evaluation's context (its namespaces, variables and functions). A tree
// that passed without needing anything of its caller is remembered as such
// and not walked again. True while a processor (a transformation, a
// Schematron or schema validation) runs on the thread: it brings its own
// static rules. strict_name_tests: a name test's unbound prefix is refused
// too (else compared as written, as the default calls and XPath 1.0 rules
// do). False with the message (and code) in the context.
bool xpath_check_tree(quorvel_xpath_context* context, quorvel_xpath_tree* tree, bool strict_name_tests);
// The checks a tree can pass before any caller is known (when it is
// compiled): two parameters of one name, and calls in the namespaces no
// caller adds to (xs, math, map, array) of a function or arity there is
// none of. False with the
// message in message.
bool xpath_check_tree_alone(quorvel_xpath_tree* tree, char* message, size_t message_size);
// The type annotations of a tree's element and attribute tests, checked
// against the namespaces of this thread's processor (see
// xpath_parse_host_prefixes): true when none is set. False with the message
// (XPST0008, XPST0081) in message. *named (when given) tells whether the
// tree has such an annotation, one whose answer the namespaces decide.
bool xpath_check_host_annotations(const quorvel_xpath_tree* tree, char* message, size_t message_size,
                                  bool* named = nullptr);
// Steps the checks of this thread took so far (nodes visited, names looked
// up): the measure of their cost in tests.
uint64_t xpath_static_check_steps();
// Names this thread's variable lookups (xpath_variable_find) compared.
uint64_t xpath_variable_probe_counter();
// Binding records this thread's variable sets made (xpath_variable_set_add
// of a name not bound yet).
uint64_t xpath_variable_binding_counter();

// The prefixes every query has bound without declaring them, xml first:
// that one is bound by definition, so no declaration is ever made for it.
extern const char* const kXpathPredeclaredPrefixes[9][2];
