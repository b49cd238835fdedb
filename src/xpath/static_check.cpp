// The static checks of an expression tree (see static_check.h): one walk,
// in tree order, with the variables in scope kept in a hashed multiset.
#include "xpath/static_check.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using ast = quorvel_xpath_ast_node;

constexpr const char kFunctionsNamespace[] = "http://www.w3.org/2005/xpath-functions";
constexpr const char kSchemaNamespace[] = "http://www.w3.org/2001/XMLSchema";

// Functions of the language the library does not have: a call of one is
// no static error (it fails when it runs, and try/catch sees that), so long
// as its arity is one the language gives the function.
struct missing_function {
    const char* local;
    int min_args;
    int max_args;
};
constexpr missing_function kMissingStandard[] = {
    {"data", 0, 1},          {"error", 0, 3},         {"trace", 1, 2},
    {"root", 0, 1},          {"generate-id", 0, 1},   {"dateTime", 2, 2},
    {"normalize-unicode", 1, 2}, {"resolve-uri", 1, 2}, {"in-scope-prefixes", 1, 1},
    {"namespace-uri-for-prefix", 2, 2}, {"idref", 1, 2}, {"element-with-id", 1, 2},
    {"collation-key", 1, 2}, {"load-xquery-module", 1, 2}, {"transform", 1, 1},
    {"lang", 1, 2},          {"id", 1, 2},
};
constexpr missing_function kMissingConstructors[] = {
    {"NMTOKENS", 1, 1}, {"ENTITIES", 1, 1}, {"IDREFS", 1, 1}, {"numeric", 1, 1},
};

bool in_table(const missing_function* table, size_t count, const char* local, size_t length, size_t arity) {
    for (size_t i = 0; i < count; i++)
        if (std::strlen(table[i].local) == length && !std::memcmp(table[i].local, local, length))
            return static_cast<long long>(arity) >= table[i].min_args && static_cast<long long>(arity) <= table[i].max_args;
    return false;
}

uint64_t name_hash(const char* name, size_t length) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < length; i++) h = (h ^ static_cast<unsigned char>(name[i])) * 1099511628211ull;
    return h ^ (h >> 31);
}

bool name_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
bool name_char(char c) { return name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// The length of the prefix of a lexical QName at text ("p" of "p:local"),
// 0 when the text does not begin with a prefixed name.
size_t qname_prefix(const char* text, size_t length) {
    if (!length || !name_start(text[0])) return 0;
    size_t i = 1;
    while (i < length && name_char(text[i])) i++;
    if (i + 1 >= length || text[i] != ':' || !name_start(text[i + 1])) return 0;
    return i;
}

// Steps of the walks on this thread: nodes visited and hash probes.
thread_local uint64_t t_steps = 0;

}  // namespace

uint64_t xpath_static_check_steps() { return t_steps; }

// ---- Names in scope ------------------------------------------------------------------------

xpath_scope_names::~xpath_scope_names() {
    std::free(slots_);
    stack_.release();
}

size_t xpath_scope_names::find(const char* name, size_t length, uint64_t hash) const {
    if (!capacity_) return 0;
    for (size_t i = hash & (capacity_ - 1);; i = (i + 1) & (capacity_ - 1)) {
        t_steps++;
        const slot& s = slots_[i];
        if (!s.name) return capacity_;
        if (s.hash == hash && s.length == length && !std::memcmp(s.name, name, length)) return i;
    }
}

bool xpath_scope_names::grow() {
    size_t capacity = capacity_ ? capacity_ * 2 : 16;
    auto* fresh = static_cast<slot*>(quorvel_plain_calloc(capacity, sizeof(slot)));
    if (!fresh) return false;
    // Slot numbers change: the stack is renumbered through a map of old to new.
    auto* moved = static_cast<size_t*>(quorvel_plain_calloc(capacity_ ? capacity_ : 1, sizeof(size_t)));
    if (!moved) {
        std::free(fresh);
        return false;
    }
    for (size_t i = 0; i < capacity_; i++) {
        const slot& s = slots_[i];
        if (!s.name) continue;
        size_t k = s.hash & (capacity - 1);
        while (fresh[k].name) k = (k + 1) & (capacity - 1);
        fresh[k] = s;
        moved[i] = k;
    }
    for (size_t i = 0; i < stack_.count; i++) stack_.data[i] = moved[stack_.data[i]];
    std::free(moved);
    std::free(slots_);
    slots_ = fresh;
    capacity_ = capacity;
    return true;
}

bool xpath_scope_names::bind(const char* name, size_t length, const void* value) {
    uint64_t hash = name_hash(name, length);
    size_t i = find(name, length, hash);
    if (i == capacity_) {
        if ((used_ + 1) * 2 > capacity_ && !grow()) return false;
        i = hash & (capacity_ - 1);
        while (slots_[i].name) i = (i + 1) & (capacity_ - 1);
        slots_[i] = slot{name, length, hash, 0, nullptr};
        used_++;
    }
    if (!stack_.push(i)) return false;
    slots_[i].count++;
    if (value) slots_[i].value = value;
    return true;
}

const void* xpath_scope_names::value(const char* name, size_t length) const {
    size_t i = find(name, length, name_hash(name, length));
    return i < capacity_ ? slots_[i].value : nullptr;
}

void xpath_scope_names::unbind_to(size_t mark) {
    while (stack_.count > mark) slots_[stack_.data[--stack_.count]].count--;
}

size_t xpath_scope_names::count(const char* name, size_t length) const {
    size_t i = find(name, length, name_hash(name, length));
    return i < capacity_ ? slots_[i].count : 0;
}

// ---- The walk ----------------------------------------------------------------------------------------

bool xpath_static_checker::fail(const char* failure_code, const char* format, ...) {
    if (code[0] || message[0]) return false;  // the first failure stands
    std::snprintf(code, sizeof code, "%s", failure_code);
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(message, sizeof message, format, ap);
    va_end(ap);
    return false;
}

bool xpath_static_checker::check(const ast* root) { return walk(root); }

bool xpath_static_checker::prefix_bound(const char* name, size_t length) {
    depends_on_caller = true;
    if (caller_unknown) return true;
    if (prefixes_.has(name, length)) return true;
    return xpath_static_prefix_uri(context_, name, length) != nullptr;
}

// The prefix of a name written "p:local" must be bound; "Q{uri}local" and
// unprefixed names need nothing.
bool xpath_static_checker::check_qname_prefix(const char* name, size_t length) {
    if (length >= 2 && name[0] == 'Q' && name[1] == '{') return true;
    const char* colon = static_cast<const char*>(std::memchr(name, ':', length));
    if (!colon) return true;
    size_t plen = static_cast<size_t>(colon - name);
    if (prefix_bound(name, plen)) return true;
    return fail("XPST0081", "XPST0081: No namespace is bound to the prefix '%.*s'", static_cast<int>(plen < 100 ? plen : 100),
                name);
}

xpath_static_checker::~xpath_static_checker() {
    for (size_t i = 0; i < kept_.count; i++) std::free(kept_.data[i]);
    kept_.release();
    scopes_.release();
}

const char* xpath_static_checker::normalized(const char* name, size_t length, size_t* out_length) {
    *out_length = length;
    if (length && name[0] == '$') {
        name++;
        length--;
        *out_length = length;
    }
    const char* colon = static_cast<const char*>(std::memchr(name, ':', length));
    if (!colon || (length >= 2 && name[0] == 'Q' && name[1] == '{')) return name;
    size_t plen = static_cast<size_t>(colon - name);
    if (prefixes_.has(name, plen)) return name;
    const char* uri = xpath_static_prefix_uri(context_, name, plen);
    if (!uri) return name;
    size_t ulen = std::strlen(uri);
    size_t llen = length - plen - 1;
    char* out = static_cast<char*>(quorvel_plain_malloc(ulen + llen + 4));
    if (!out || !kept_.push(out)) {
        std::free(out);
        return nullptr;
    }
    std::memcpy(out, "Q{", 2);
    std::memcpy(out + 2, uri, ulen);
    out[2 + ulen] = '}';
    std::memcpy(out + 3 + ulen, colon + 1, llen);
    out[3 + ulen + llen] = '\0';
    *out_length = ulen + llen + 3;
    return out;
}

bool xpath_static_checker::bind_variable(const char* name, size_t length) {
    if (!check_qname_prefix(name, length)) return false;
    size_t n = 0;
    const char* key = normalized(name, length, &n);
    if (!key || !variables.bind(key, n)) return fail("", "Out of memory");
    return true;
}

bool xpath_static_checker::variable(const char* name, size_t length) {
    if (!check_qname_prefix(name, length)) return false;
    size_t n = 0;
    const char* key = normalized(name, length, &n);
    if (!key) return fail("", "Out of memory");
    if (variables.has(key, n)) return true;
    if (caller_unknown || (hooks.outer_variable && hooks.outer_variable(hooks.data, key, n))) {
        depends_on_caller = true;
        return true;
    }
    return fail("XPST0008", "Undefined variable: %.*s", static_cast<int>(length < 200 ? length : 200), name);
}

// A call of name with arity arguments, or a named function reference
// (name#arity), whose failure says so as evaluation says it.
bool xpath_static_checker::call(const char* name, size_t length, size_t arity, bool reference) {
    char buffer[256];
    if (length >= sizeof buffer) return fail("XPST0017", "Unknown function: %.200s", name);
    auto unknown = [&]() {
        if (reference) return fail("XPST0017", "XPST0017: No function %s#%zu", buffer, arity);
        return fail("XPST0017", "Unknown function: %s", buffer);
    };
    std::memcpy(buffer, name, length);
    buffer[length] = '\0';
    if (hooks.call) {
        int hooked = hooks.call(hooks.data, *this, buffer, length, arity, reference);
        if (hooked) return hooked > 0;
    }
    // A prefix, or a registry with more than the standard functions, makes
    // the answer the caller's.
    if (!xpath_registry_is_standard(context_->registry) || std::memchr(buffer, ':', length)) depends_on_caller = true;
    if (caller_unknown) {
        // A prefix is bound by the caller (math: may name EXSLT's math or a
        // namespace of the caller's own; Q{uri}local of a standard
        // namespace reads as its usual prefix), and a name in any
        // namespace may be the caller's (a processor adds functions to
        // fn:): only an unprefixed name is checked here.
        if (std::memchr(buffer, ':', length)) return true;
        // Unless a standard function answers, the caller's may.
        const quorvel_xpath_registry_entry* entry = xpath_resolve_function(context_, buffer);
        if (!entry || static_cast<long long>(arity) < entry->min_args ||
            (entry->max_args >= 0 && arity > static_cast<size_t>(entry->max_args)))
            depends_on_caller = true;
        return true;
    }
    if (const quorvel_xpath_registry_entry* entry = xpath_resolve_function(context_, buffer)) {
        if (static_cast<long long>(arity) >= entry->min_args && (entry->max_args < 0 || arity <= static_cast<size_t>(entry->max_args)))
            return true;
        if (reference) return unknown();
        if (entry->max_args < 0)
            return fail("XPST0017", "XPST0017: Function %s expects at least %d arguments, got %zu", buffer, entry->min_args, arity);
        return fail("XPST0017", "XPST0017: Function %s expects %d-%d arguments, got %zu", buffer, entry->min_args,
                    entry->max_args, arity);
    }
    // A function of the language the library lacks fails when it is called.
    const char* colon = std::strchr(buffer, ':');
    const char* uri = kFunctionsNamespace;
    const char* local = buffer;
    if (buffer[0] == 'Q' && buffer[1] == '{') {
        uri = nullptr;
    } else if (colon) {
        size_t plen = static_cast<size_t>(colon - buffer);
        uri = prefixes_.has(buffer, plen) ? nullptr : xpath_static_prefix_uri(context_, buffer, plen);
        depends_on_caller = true;
        if (!uri && !prefixes_.has(buffer, plen))
            return fail("XPST0081", "XPST0081: No namespace is bound to the prefix '%.*s'",
                        static_cast<int>(plen < 100 ? plen : 100), buffer);
        local = colon + 1;
    }
    size_t local_length = std::strlen(local);
    if (uri && !std::strcmp(uri, kFunctionsNamespace) &&
        in_table(kMissingStandard, sizeof kMissingStandard / sizeof kMissingStandard[0], local, local_length, arity))
        return true;
    if (uri && !std::strcmp(uri, kSchemaNamespace) &&
        in_table(kMissingConstructors, sizeof kMissingConstructors / sizeof kMissingConstructors[0], local,
                 local_length, arity))
        return true;
    if (!colon && defer_unprefixed_calls) {
        deferred = true;
        return true;
    }
    return unknown();
}

// The prefixes of the type names in a type text ("p:t?", "xs:integer",
// "element(p:a)" needs none here; members of a union apart by 0x03).
bool xpath_static_checker::type_prefixes(const char* text) {
    if (!text) return true;
    const char* p = text;
    while (*p) {
        while (*p == '\x01' || *p == '\x02' || *p == '\x03' || *p == ' ') p++;
        const char* end = p;
        while (*end && *end != '\x03') end++;
        size_t plen = qname_prefix(p, static_cast<size_t>(end - p));
        if (plen && !prefix_bound(p, plen))
            return fail("XPST0081", "XPST0081: No namespace is bound to the prefix '%.*s'",
                        static_cast<int>(plen < 100 ? plen : 100), p);
        p = end;
    }
    return true;
}

// The namespace URI the innermost enclosing constructor binds prefix to,
// when written as a literal; NULL otherwise.
const char* xpath_static_checker::constructor_prefix_uri(const char* prefix) const {
    for (size_t s = scopes_.count; s-- > 0;) {
        const ast* scope = scopes_.data[s];
        for (size_t i = 0; i + 1 < scope->count; i += 2) {
            const ast* bound = scope->children[i];
            if (!bound || bound->type != AST_STRING || !bound->text || std::strcmp(bound->text, prefix)) continue;
            const ast* uri = scope->children[i + 1];
            return uri && uri->type == AST_STRING ? uri->text : nullptr;
        }
    }
    return nullptr;
}

// element(N, T), attribute(N, T) with T kept by name: T must name a type.
bool xpath_static_checker::annotation(const ast* e) {
    // The caller's namespaces may decide it.
    depends_on_caller = true;
    if (caller_unknown) return true;
    const ast* name = e->children[0];
    const char* prefix = name->prefix;
    size_t plen = prefix ? std::strlen(prefix) : 0;
    const size_t llen = std::strlen(name->local_name);
    auto no_type = [&] {
        // Named as written: p:local, Q{uri}local or local.
        return fail("XPST0008", "XPST0008: %.100s%s%.100s names no type", plen ? name->prefix : "",
                    plen && name->prefix[plen - 1] != '}' ? ":" : "", name->local_name);
    };
    // A prefix a direct constructor binds names its namespace (one the
    // constructor computes is known only as the step runs).
    // A processor's place of writing binds its own (one it leaves unbound
    // is read as the evaluation calls read it).
    const char* uri = nullptr;
    if (plen && prefixes_.has(prefix, plen)) {
        uri = constructor_prefix_uri(prefix);
        if (!uri) return true;
    } else if (plen && prefix[plen - 1] != '}' && host.uri) {
        uri = host.uri(host.data, prefix);
    }
    char braced[256];
    if (uri) {
        if (!uri[0]) return fail("XPST0081", "XPST0081: No namespace is bound to the prefix '%.100s'", prefix);
        const int n = std::snprintf(braced, sizeof braced, "Q{%s}", uri);
        // No namespace that long holds the schema's types.
        if (n < 0 || static_cast<size_t>(n) >= sizeof braced) return no_type();
        prefix = braced;
    }
    switch (xpath_annotation_named(context_, prefix, prefix ? std::strlen(prefix) : 0, name->local_name, llen,
                                   !std::strcmp(e->text, "attribute"))) {
    case xpath_annotation::unbound:
        return fail("XPST0081", "XPST0081: No namespace is bound to the prefix '%.100s'", name->prefix);
    case xpath_annotation::unknown: return no_type();
    default: return true;
    }
}

bool xpath_static_checker::check_annotations(const ast* e) {
    if (e->type == AST_KIND_TEST && e->number == 2 && e->count && !annotation(e)) return false;
    for (size_t i = 0; i < e->count; i++)
        if (e->children[i] && !check_annotations(e->children[i])) return false;
    return true;
}

bool xpath_static_checker::walk_children(const ast* e, size_t from) {
    for (size_t i = from; i < e->count; i++)
        if (!walk(e->children[i])) return false;
    return true;
}

bool xpath_static_checker::walk(const ast* e) {
    if (!e) return true;
    t_steps++;
    if (xpath_stack_low()) return fail("", "%s", kXpathNestedTooDeeply);
    switch (e->type) {
    case AST_VARIABLE:
        return !e->text || variable(e->text, std::strlen(e->text));
    case AST_FUNCTION_CALL: {
        if (!e->text) return walk_children(e, 0);
        if (!call(e->text, std::strlen(e->text), e->count)) return false;
        if (!std::strcmp(e->text, kXpathNamespaceScopeCall) && e->count % 2 == 1) {
            // A direct constructor's namespace declarations bind their
            // prefixes for the expressions inside it.
            const size_t prefix_mark = prefixes_.mark();
            bool ok = true;
            for (size_t i = 0; ok && i + 1 < e->count; i += 2) {
                const ast* prefix = e->children[i];
                if (prefix && prefix->type == AST_STRING && prefix->text && prefix->text[0])
                    ok = prefixes_.bind(prefix->text, std::strlen(prefix->text));
            }
            if (!ok || !scopes_.push(e)) return fail("", "Out of memory");
            ok = walk_children(e, 0);
            scopes_.count--;
            prefixes_.unbind_to(prefix_mark);
            return ok;
        }
        return walk_children(e, 0);
    }
    case AST_NAME_TEST:
    case AST_WILDCARD:
    case AST_KIND_TEST:  // element(p:a), attribute(p:a)
        if (e->prefix && !(e->prefix[0] == '*' && !e->prefix[1]) && !(e->prefix[0] == 'Q' && e->prefix[1] == '{')) {
            size_t plen = std::strlen(e->prefix);
            if (xpath10_name_tests) {
                depends_on_caller = true;
            } else if (!prefix_bound(e->prefix, plen)) {
                return fail("XPST0081", "XPST0081: No namespace is bound to the prefix '%.*s'",
                            static_cast<int>(plen < 100 ? plen : 100), e->prefix);
            }
        }
        if (e->type == AST_KIND_TEST && e->number == 2 && e->count && !annotation(e)) return false;
        return walk_children(e, 0);
    case AST_OPERATOR:
        return walk_operator(e);
    default:
        return walk_children(e, 0);
    }
}

bool xpath_static_checker::walk_operator(const ast* e) {
    const size_t mark = variables.mark();
    const char* text = e->text ? e->text : "";
    switch (static_cast<int32_t>(e->number)) {
    case OP_FOR: {
        // var [0x01 posvar]: the sequence outside, the rest inside.
        if (e->count && !walk(e->children[0])) return false;
        const char* sep = std::strchr(text, '\x01');
        size_t first = sep ? static_cast<size_t>(sep - text) : std::strlen(text);
        bool ok = bind_variable(text, first) && (!sep || bind_variable(sep + 1, std::strlen(sep + 1))) && walk_children(e, 1);
        variables.unbind_to(mark);
        return ok;
    }
    case OP_LET: {
        // Names apart by blanks; each bound expression sees the names before it.
        const char* p = text;
        bool ok = true;
        for (size_t i = 0; ok && i + 1 < e->count; i++) {
            ok = walk(e->children[i]);
            const char* end = std::strchr(p, ' ');
            size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
            ok = ok && bind_variable(p, length);
            p = end ? end + 1 : p + length;
        }
        ok = ok && (!e->count || walk(e->children[e->count - 1]));
        variables.unbind_to(mark);
        return ok;
    }
    case OP_SOME:
    case OP_EVERY: {
        bool ok = true;
        for (size_t i = 0; ok && i < e->count; i++) {
            const ast* b = e->children[i];
            if (i + 1 < e->count && b && b->type == AST_OPERATOR && static_cast<int32_t>(b->number) == OP_BINDING) {
                ok = walk_children(b, 0) && (!b->text || bind_variable(b->text, std::strlen(b->text)));
            } else {
                ok = walk(b);
            }
        }
        variables.unbind_to(mark);
        return ok;
    }
    case OP_INLINE_FUNCTION: {
        // Parameters apart by 0x01; two of one name are refused.
        xpath_scope_names params;
        bool ok = true;
        for (const char* p = text; ok && *p;) {
            const char* end = std::strchr(p, '\x01');
            size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
            t_steps++;
            if (params.has(p, length))
                ok = fail("XQST0039", "XQST0039: two parameters of a function have one name ($%.*s)",
                          static_cast<int>(length < 100 ? length : 100), p);
            else if (!params.bind(p, length))
                ok = fail("", "Out of memory");
            ok = ok && bind_variable(p, length);
            p = end ? end + 1 : p + length;
        }
        ok = ok && walk_children(e, 0);
        variables.unbind_to(mark);
        return ok;
    }
    case OP_TRY: {
        if (e->count && !walk(e->children[0])) return false;
        // The prefixes of the catch clauses' name tests must be bound.
        for (const char* t = text; t && *t;) {
            size_t length = std::strcspn(t, "|\x01");
            if (!(length > 1 && t[0] == '*' && t[1] == ':') && !check_qname_prefix(t, length)) return false;
            t += length;
            if (*t) t++;
        }
        static const char* const kErrorVariables[] = {"err:code",        "err:description",   "err:value",
                                                      "err:module",      "err:line-number",   "err:column-number",
                                                      "err:additional"};
        for (size_t i = 1; i < e->count; i++) {
            bool ok = true;
            for (const char* v : kErrorVariables) ok = ok && bind_variable(v, std::strlen(v));
            ok = ok && walk(e->children[i]);
            variables.unbind_to(mark);
            if (!ok) return false;
        }
        return true;
    }
    case OP_TYPESWITCH: {
        // Clause texts apart by 0x01, one per return; a clause's variable
        // (if any) ends with 0x02 before its types.
        if (e->count && !walk(e->children[0])) return false;
        const char* p = text;
        for (size_t i = 1; i < e->count; i++) {
            const char* end = std::strchr(p, '\x01');
            size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
            const char* var_end = static_cast<const char*>(std::memchr(p, '\x02', length));
            bool ok = true;
            if (var_end) ok = bind_variable(p, static_cast<size_t>(var_end - p));
            const char* types = var_end ? var_end + 1 : p;
            size_t types_length = length - static_cast<size_t>(types - p);
            for (const char* t = types; ok && t < types + types_length;) {
                const char* member_end = static_cast<const char*>(std::memchr(t, '\x03', static_cast<size_t>(types + types_length - t)));
                if (!member_end) member_end = types + types_length;
                size_t plen = qname_prefix(t, static_cast<size_t>(member_end - t));
                if (plen && !prefix_bound(t, plen))
                    ok = fail("XPST0081", "XPST0081: No namespace is bound to the prefix '%.*s'",
                              static_cast<int>(plen < 100 ? plen : 100), t);
                t = member_end + 1;
            }
            ok = ok && walk(e->children[i]);
            variables.unbind_to(mark);
            if (!ok) return false;
            p = end ? end + 1 : p + length;
        }
        return true;
    }
    case OP_INSTANCE_OF:
    case OP_CASTABLE:
    case OP_CAST:
    case OP_TREAT:
        return type_prefixes(e->text) && walk_children(e, 0);
    case OP_FUNCTION_REF: {
        // name#arity
        const char* hash = std::strrchr(text, '#');
        if (!hash) return walk_children(e, 0);
        size_t arity = static_cast<size_t>(std::strtoul(hash + 1, nullptr, 10));
        if (!call(text, static_cast<size_t>(hash - text), arity, true)) return false;
        return walk_children(e, 0);
    }
    case OP_ATTRIBUTE:
        // A constructed attribute's prefix must be bound too (xmlns and
        // xmlns:p declare namespaces instead).
        if (e->text && !std::strchr(e->text, '{') && std::strncmp(e->text, "xmlns", 5) &&
            !check_qname_prefix(e->text, std::strlen(e->text)))
            return false;
        return walk_children(e, 0);
    case OP_ELEMENT: {
        // Namespace attributes of a direct constructor bind their prefixes
        // for the expressions inside it.
        const size_t prefix_mark = prefixes_.mark();
        bool ok = true;
        for (size_t i = 0; ok && i < e->count; i++) {
            const ast* c = e->children[i];
            const ast* const* list = &e->children[i];
            size_t n = 1;
            if (c && c->type == AST_OPERATOR && static_cast<int32_t>(c->number) == OP_SEQUENCE) {
                list = c->children;
                n = c->count;
            }
            for (size_t k = 0; ok && k < n; k++) {
                const ast* a = list[k];
                if (a && a->type == AST_OPERATOR && static_cast<int32_t>(a->number) == OP_ATTRIBUTE && a->text &&
                    !std::strncmp(a->text, "xmlns:", 6) && a->text[6])
                    ok = prefixes_.bind(a->text + 6, std::strlen(a->text + 6));
            }
        }
        if (!ok) return fail("", "Out of memory");
        // The prefix of a constructed element's name must be bound (here,
        // by an enclosing constructor or by the query).
        if (e->text && !std::strchr(e->text, '{') && !check_qname_prefix(e->text, std::strlen(e->text))) {
            prefixes_.unbind_to(prefix_mark);
            return false;
        }
        ok = walk_children(e, 0);
        prefixes_.unbind_to(prefix_mark);
        return ok;
    }
    default:
        return walk_children(e, 0);
    }
}

// ---- The public calls' check -------------------------------------------------------------------------

namespace {

// The caller's variable of a normalized name: under that spelling, or under
// a prefix the evaluation binds to its namespace (as evaluation finds it).
bool caller_variable(void* data, const char* name, size_t length) {
    const auto* c = static_cast<const quorvel_xpath_context*>(data);
    const quorvel_xpath_variable_set* vars = c->variables;
    if (!vars) return false;
    char buffer[512];
    if (length >= sizeof buffer) return false;
    std::memcpy(buffer, name, length);
    buffer[length] = '\0';
    if (xpath_variable_find(vars, buffer)) return true;
    if (length < 2 || name[0] != 'Q' || name[1] != '{') return false;
    const char* close = static_cast<const char*>(std::memchr(name, '}', length));
    if (!close) return false;
    size_t uri_length = static_cast<size_t>(close - name - 2);
    auto try_prefix = [&](const char* prefix, const char* uri) {
        if (!prefix || !uri || std::strlen(uri) != uri_length || std::memcmp(uri, name + 2, uri_length)) return false;
        int n = std::snprintf(buffer, sizeof buffer, "%s:%.*s", prefix, static_cast<int>(name + length - close - 1), close + 1);
        return n > 0 && static_cast<size_t>(n) < sizeof buffer && xpath_variable_find(vars, buffer);
    };
    if (const quorvel_xpath_ns_set* set = c->namespaces)
        for (size_t i = 0; i < set->count; i++)
            if (try_prefix(set->prefixes[i], set->uris[i])) return true;
    for (size_t i = 0; i < c->query_ns_count; i++)
        if (try_prefix(c->query_ns[i].prefix, c->query_ns[i].uri)) return true;
    static const char* const kKnown[][2] = {{"err", "http://www.w3.org/2005/xqt-errors"},
                                            {"fn", "http://www.w3.org/2005/xpath-functions"},
                                            {"xs", "http://www.w3.org/2001/XMLSchema"},
                                            {"local", "http://www.w3.org/2005/xquery-local-functions"}};
    for (const auto& k : kKnown)
        if (try_prefix(k[0], k[1])) return true;
    return false;
}

}  // namespace

bool xpath_check_tree_alone(quorvel_xpath_tree* tree, char* message, size_t message_size) {
    if (!tree || !tree->root) return true;
    if (__atomic_load_n(&tree->static_clean, __ATOMIC_ACQUIRE)) return true;
    quorvel_xpath_context context;
    if (!xpath_context_init(&context, nullptr, nullptr)) {
        xpath_context_cleanup(&context);
        if (message_size) std::snprintf(message, message_size, "Out of memory");
        return false;
    }
    xpath_static_checker checker(&context);
    checker.caller_unknown = true;
    bool ok = checker.check(tree->root);
    xpath_context_cleanup(&context);
    if (!ok && message_size) std::snprintf(message, message_size, "%s", checker.message);
    // Passed with nothing of a caller read: the checks with a caller would
    // pass too.
    if (ok && !checker.depends_on_caller) __atomic_store_n(&tree->static_clean, 1, __ATOMIC_RELEASE);
    return ok;
}

bool xpath_check_host_annotations(const quorvel_xpath_tree* tree, char* message, size_t message_size, bool* named) {
    const xpath_host_prefixes host = xpath_parse_host_prefixes({});
    xpath_parse_host_prefixes(host);
    if (named) *named = false;
    if (!host.uri || !tree || !tree->root) return true;
    // A tree found to read nothing of a caller holds no annotation kept by
    // name (each one reads the namespaces).
    if (__atomic_load_n(&tree->static_clean, __ATOMIC_ACQUIRE)) return true;
    xpath_static_checker checker(nullptr);
    checker.host = host;
    const bool ok = checker.check_annotations(tree->root);
    // Each annotation met reads the namespaces.
    if (named) *named = checker.depends_on_caller;
    if (!ok && message_size) std::snprintf(message, message_size, "%s", checker.message);
    return ok;
}

bool xpath_check_tree(quorvel_xpath_context* context, quorvel_xpath_tree* tree, bool strict_name_tests) {
    if (!tree || !tree->root || xpath_thread_in_host()) return true;
    if (__atomic_load_n(&tree->static_clean, __ATOMIC_ACQUIRE)) return true;
    xpath_static_checker checker(context);
    checker.xpath10_name_tests = !strict_name_tests || context->node_values_as_numbers != 0;
    checker.hooks.outer_variable = caller_variable;
    checker.hooks.data = context;
    if (!checker.check(tree->root)) {
        if (checker.code[0]) xpath_context_fail_code(context, checker.code, "%s", checker.message);
        else xpath_context_fail(context, "%s", checker.message);
        return false;
    }
    if (!checker.depends_on_caller) __atomic_store_n(&tree->static_clean, 1, __ATOMIC_RELEASE);
    return true;
}
