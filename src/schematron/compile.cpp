// The Schematron compiler: a parsed schema document in, a flat
// quorvel_schematron out. Abstract-pattern parameters are substituted as
// text into the XPath strings; lets stay variables, which the run binds.
// Elements and attributes are recognised by local name in any namespace.
//
// Every expression a run evaluates (rule contexts, tests, key match and
// use) and every let value is compiled here, so that a schema with a broken
// expression is refused with the rule and the expression named, rather
// than the break showing up in each run as an ordinary failed assert.
//
// Substitution is bounded: text a parameter adds to one expression, and to
// the whole schema, has a ceiling, so that values doubling each other cannot
// grow the compile without end. Running out of memory anywhere fails the
// compile; nothing is dropped on the way.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/utf8.h"

#include "core/core.h"
#include "schematron/schematron.h"
#include "xpath/xpath.h"

// A let's name must be one an expression can refer to ($name): a name of
// XML name characters, a prefix allowed.
static bool sch_variable_name(const char* name) {
    const auto* p = reinterpret_cast<const unsigned char*>(name);
    size_t n = std::strlen(name);
    if (!n || name[0] == ':' || name[n - 1] == ':') return false;
    for (size_t i = 0; i < n;) {
        size_t bad = 0;
        size_t len = quorvel_utf8_sequence(p + i, n - i, &bad);
        if (!len) return false;
        uint32_t c = quorvel_utf8_decode(p + i, len);
        if (c != ':' && !(i == 0 ? quorvel_xml_name_start(c) : quorvel_xml_name_char(c))) return false;
        i += len;
    }
    return true;
}

namespace {

// The most text substitution may insert into one expression, and into all
// the expressions and values of one schema together.
constexpr size_t kMaxExpansion = size_t{1} << 20;
constexpr size_t kMaxSchemaExpansion = size_t{64} << 20;

// Appends one zeroed slot to a malloc'd array; NULL when it cannot grow.
template <typename T>
T* grow_slot(T*& data, size_t& count, size_t& capacity) {
    if (count == capacity) {
        size_t grown = capacity ? capacity * 2 : 8;
        void* fresh = std::realloc(data, grown * sizeof(T));
        if (!fresh) return nullptr;
        data = static_cast<T*>(fresh);
        capacity = grown;
    }
    std::memset(&data[count], 0, sizeof(T));
    return &data[count++];
}

bool named(const quorvel_element* e, const char* local) { return std::strcmp(quorvel_element_name(e), local) == 0; }

// A variable environment: name/value pairs, first match wins. Parameters
// carry the text they are replaced by; lets carry "" (a let is bound by the
// run, never replaced), so the environment is also the list of the names an
// expression may refer to. Names and values are borrowed from the handle or
// from the schema document, except the substituted values made here, which
// the environment owns.
struct environment {
    sch_let* vars = nullptr;
    size_t count = 0;
    size_t capacity = 0;
    char** owned = nullptr;
    size_t owned_count = 0;
    size_t owned_capacity = 0;

    ~environment() {
        for (size_t i = 0; i < owned_count; i++) std::free(owned[i]);
        std::free(owned);
        std::free(vars);
    }
    environment() = default;
    environment(const environment&) = delete;
    environment& operator=(const environment&) = delete;

    bool copy_from(const sch_let* from, size_t n) {
        for (size_t i = 0; i < n; i++)
            if (!append(from[i].name, from[i].value)) return false;
        return true;
    }
    bool append(const char* name, const char* value) {
        sch_let* slot = grow_slot(vars, count, capacity);
        if (!slot) return false;
        slot->name = const_cast<char*>(name);
        slot->value = const_cast<char*>(value);
        slot->flag = 1;
        return true;
    }
    bool replace_or_append(const char* name, const char* value) {
        for (size_t i = 0; i < count; i++)
            if (!std::strcmp(vars[i].name, name)) {
                vars[i].value = const_cast<char*>(value);
                return true;
            }
        return append(name, value);
    }
    // Takes text over, to be freed with the environment; false (text
    // freed) when out of memory.
    bool own(char* text) {
        char** slot = grow_slot(owned, owned_count, owned_capacity);
        if (!slot) {
            std::free(text);
            return false;
        }
        *slot = text;
        return true;
    }
};

// Whether the tree calls only functions the engine knows, each with a
// number of arguments it takes; else the reason in why. key() is left to
// the run: a run with keys lends its own, and a document may register one.
bool calls_known_functions(quorvel_xpath_context* context, const quorvel_xpath_ast_node* node, char* why,
                           size_t why_size) {
    if (!node) return true;
    if (node->type == AST_FUNCTION_CALL && node->text) {
        const char* name = node->text;
        bool special = !std::strcmp(name, "key") ||
                       (node->count == 0 && (!std::strcmp(name, "position") || !std::strcmp(name, "last")));
        if (!special) {
            const quorvel_xpath_registry_entry* entry = xpath_resolve_function(context, name);
            if (!entry) {
                std::snprintf(why, why_size, "Unknown function: %s", name);
                return false;
            }
            if (static_cast<long long>(node->count) < entry->min_args ||
                (entry->max_args >= 0 && node->count > static_cast<size_t>(entry->max_args))) {
                std::snprintf(why, why_size, "Function %s expects %d-%d arguments, got %zu", name, entry->min_args,
                              entry->max_args, node->count);
                return false;
            }
        }
    }
    for (size_t i = 0; i < node->count; i++)
        if (!calls_known_functions(context, node->children[i], why, why_size)) return false;
    return true;
}

enum class compiled_as { ok, broken, no_memory };

// Parses text as the run will and resolves its function calls against the
// standard functions; a broken expression gets its reason in why.
compiled_as compile_expression(const char* text, char* why, size_t why_size) {
    why[0] = '\0';
    quorvel_xpath_ast_node* root = xpath_parse_text(text, std::strlen(text), why, why_size);
    if (!root) return why[0] ? compiled_as::broken : compiled_as::no_memory;
    quorvel_xpath_context context;
    if (!xpath_context_init(&context, nullptr, nullptr)) {
        xpath_context_cleanup(&context);
        ast_node_free(root);
        return compiled_as::no_memory;
    }
    bool known = calls_known_functions(&context, root, why, why_size);
    xpath_context_cleanup(&context);
    ast_node_free(root);
    return known ? compiled_as::ok : compiled_as::broken;
}

bool variable_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

// A "$" outside quotes followed by a name that no let or parameter in vars
// declares: a reference nothing will bind.
bool has_undefined_variable(const char* text, const sch_let* vars, size_t count) {
    for (const char* p = text; *p; p++) {
        if (*p == '\'' || *p == '"') {
            const char* close = std::strchr(p + 1, *p);
            if (!close) return false;
            p = close;
            continue;
        }
        if (*p != '$') continue;
        unsigned char c = static_cast<unsigned char>(p[1]);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')) continue;
        const char* start = p + 1;
        const char* end = start;
        while (*end && variable_name_char(*end)) end++;
        size_t n = static_cast<size_t>(end - start);
        bool declared = false;
        for (size_t k = 0; k < count && !declared; k++)
            declared = std::strlen(vars[k].name) == n && !std::memcmp(vars[k].name, start, n);
        if (!declared) return true;
        p = end - 1;
    }
    return false;
}

struct compiler {
    quorvel_schematron* h = nullptr;
    quorvel_element* root = nullptr;
    const char* phase = nullptr;  // in force; NULL for none
    char* failure = nullptr;      // malloc'd message once compilation failed
    size_t expansion_left = kMaxSchemaExpansion;
    bool saw_current = false;  // an expression of the rule being compiled calls current()

    bool fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char text[160];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        failure = sch_dup(text);
        return false;
    }

    bool out_of_memory() { return fail("out of memory"); }

    // Compiles text; a broken one fails the compile with the place (the
    // rest of the arguments, as for printf) and the engine's reason. The
    // message may be as long as the thread's last-error text.
    bool compiles(const char* text, const char* place_format, ...) __attribute__((format(printf, 3, 4))) {
        char why[256];
        compiled_as result = compile_expression(text, why, sizeof why);
        if (result == compiled_as::ok) return true;
        if (result == compiled_as::no_memory) return out_of_memory();
        char place[400];
        va_list args;
        va_start(args, place_format);
        std::vsnprintf(place, sizeof place, place_format, args);
        va_end(args);
        char message[sizeof place + sizeof why + 32];  // cut to the last-error size by the caller
        std::snprintf(message, sizeof message, "%s does not compile: %s", place, why);
        failure = sch_dup(message);
        return false;
    }

    // A malloc'd copy of text with the variables substituted, or NULL once
    // the compile has failed. Text growing past the bounds names a
    // variable: defining when text is that let's own value, else the
    // variable whose value went past.
    char* substitute(const char* text, const sch_let* vars, size_t count, const char* defining) {
        sch_expansion bound{kMaxExpansion < expansion_left ? kMaxExpansion : expansion_left, 0, 0, nullptr};
        char* s = sch_substitute_typed(text, vars, count, &bound);
        if (s) {
            expansion_left -= bound.inserted;
            return s;
        }
        if (!bound.over) {
            out_of_memory();
            return nullptr;
        }
        const char* name = defining ? defining : bound.over->name;
        if (bound.attempted > kMaxExpansion)
            fail("variable '%s' expands to more than %zu characters", name, kMaxExpansion);
        else
            fail("variable '%s' expands the schema to more than %zu characters", name, kMaxSchemaExpansion);
        return nullptr;
    }

    // As substitute, the text owned by env.
    const char* expand(environment& env, const char* text, const char* defining) {
        char* s = substitute(text, env.vars, env.count, defining);
        if (!s) return nullptr;
        s = replace_current(s);
        if (!s) {
            out_of_memory();
            return nullptr;
        }
        if (!env.own(s)) {
            out_of_memory();
            return nullptr;
        }
        return s;
    }

    // current() of the XSLT binding (the node the rule fires on) becomes
    // a variable the run binds to that node: text (taken over) with each
    // call outside string literals replaced, NULL when out of memory.
    char* replace_current(char* text) {
        static constexpr char kCall[] = "current()";
        static constexpr char kVariable[] = "$" SCH_CURRENT_VARIABLE;
        size_t calls = 0;
        for (const char* p = text; *p; p++) {
            if (*p == '\'' || *p == '"') {
                const char* close = std::strchr(p + 1, *p);
                if (!close) break;
                p = close;
                continue;
            }
            bool boundary = p == text || !(variable_name_char(p[-1]) || p[-1] == ':' || p[-1] == '$');
            if (boundary && !std::strncmp(p, kCall, sizeof kCall - 1)) calls++;
        }
        if (!calls) return text;
        saw_current = true;
        size_t n = std::strlen(text) + calls * (sizeof kVariable - sizeof kCall) + 1;
        char* out = static_cast<char*>(std::malloc(n));
        if (!out) {
            std::free(text);
            return nullptr;
        }
        char* w = out;
        for (const char* p = text; *p;) {
            if (*p == '\'' || *p == '"') {
                const char* close = std::strchr(p + 1, *p);
                size_t len = close ? static_cast<size_t>(close - p) + 1 : std::strlen(p);
                std::memcpy(w, p, len);
                w += len;
                p += len;
                continue;
            }
            bool boundary = p == text || !(variable_name_char(p[-1]) || p[-1] == ':' || p[-1] == '$');
            if (boundary && !std::strncmp(p, kCall, sizeof kCall - 1)) {
                std::memcpy(w, kVariable, sizeof kVariable - 1);
                w += sizeof kVariable - 1;
                p += sizeof kCall - 1;
                continue;
            }
            *w++ = *p++;
        }
        *w = '\0';
        std::free(text);
        return out;
    }

    // The first child phase of the root with that id.
    quorvel_element* phase_element(const char* id) {
        for (quorvel_element* c = quorvel_element_first_child_any(root); c; c = quorvel_element_next_sibling_any(c)) {
            const char* cid = named(c, "phase") ? sch_attr(c, "id") : nullptr;
            if (cid && !std::strcmp(cid, id)) return c;
        }
        return nullptr;
    }

    bool pattern_active(const char* ident) {
        if (!phase) return true;
        if (!ident) return false;
        for (quorvel_element* c = quorvel_element_first_child_any(root); c; c = quorvel_element_next_sibling_any(c)) {
            const char* cid = named(c, "phase") ? sch_attr(c, "id") : nullptr;
            if (!cid || std::strcmp(cid, phase)) continue;
            for (quorvel_element* a = quorvel_element_first_child_any(c); a; a = quorvel_element_next_sibling_any(a)) {
                const char* p = named(a, "active") ? sch_attr(a, "pattern") : nullptr;
                if (p && !std::strcmp(p, ident)) return true;
            }
        }
        return false;
    }

    // The let children of parent join env (as names the expressions after
    // them may use) and are appended to out, to be bound by the run; a name
    // given twice among them fails with scope's message. Values have the
    // parameters in env substituted and are compiled when check is set
    // (rule is the context of the rule they belong to, for the message). A
    // let without a value attribute stands for its text as a string. At
    // pattern scope (global_check) a let repeating a schema-wide variable's
    // name and text is refused.
    bool scoped_lets(quorvel_element* parent, environment& env, const char* scope, bool global_check, bool check,
                     const char* rule, sch_let*& out, size_t& out_count) {
        for (quorvel_element* c = quorvel_element_first_child_any(parent); c; c = quorvel_element_next_sibling_any(c)) {
            const char* name = named(c, "let") ? sch_attr(c, "name") : nullptr;
            if (!name) continue;
            if (!sch_variable_name(name)) return fail("let name '%s' is not a variable name", name);
            for (quorvel_element* d = quorvel_element_first_child_any(parent); d != c;
                 d = quorvel_element_next_sibling_any(d)) {
                const char* other = named(d, "let") ? sch_attr(d, "name") : nullptr;
                if (other && !std::strcmp(other, name)) return fail("variable '%s' multiply defined in %s", name, scope);
            }
            const char* raw = sch_attr(c, "value");
            char* literal = nullptr;
            if (!raw) {
                const char* text = quorvel_element_text(reinterpret_cast<quorvel_node*>(c));
                literal = sch_quote_literal(text ? text : "");
                if (!literal || !env.own(literal)) return out_of_memory();
                raw = literal;
            }
            if (global_check) {
                for (size_t i = 0; i < h->let_count; i++)
                    if (!std::strcmp(h->lets[i].name, name) && !std::strcmp(h->lets[i].value, raw))
                        return fail("variable '%s' multiply defined globally", name);
            }
            const char* value = *raw ? expand(env, raw, name) : "''";
            if (!value) return false;
            if (has_undefined_variable(value, env.vars, env.count))
                return fail("undefined variable in let '%s' value '%s'", name, value);
            if (check) {
                bool ok = rule ? compiles(value, "rule '%s': let '%s' value '%s'", rule, name, value)
                               : compiles(value, "let '%s' value '%s'", name, value);
                if (!ok) return false;
            }
            if (!env.replace_or_append(name, "")) return out_of_memory();
            if (!add_let(out, out_count, name, value)) return false;
        }
        return true;
    }

    bool add_let(sch_let*& lets, size_t& count, const char* name, const char* value) {
        char* n = sch_dup(name);
        char* v = sch_dup(value);
        sch_let* slot = n && v ? append_slot(lets, count) : nullptr;
        if (!slot) {
            std::free(n);
            std::free(v);
            return out_of_memory();
        }
        *slot = {n, v, 1};
        return true;
    }

    // The handle's schema-wide arrays (lets, let texts, keys) record no
    // capacity: they grow by one zeroed slot at a time.
    template <typename T>
    static T* append_slot(T*& data, size_t& count) {
        void* fresh = std::realloc(data, (count + 1) * sizeof(T));
        if (!fresh) return nullptr;
        data = static_cast<T*>(fresh);
        std::memset(&data[count], 0, sizeof(T));
        return &data[count++];
    }

    bool schema_lets() {
        for (quorvel_element* c = quorvel_element_first_child_any(root); c; c = quorvel_element_next_sibling_any(c)) {
            const char* name = named(c, "let") ? sch_attr(c, "name") : nullptr;
            if (!name) continue;
            if (!sch_variable_name(name)) return fail("let name '%s' is not a variable name", name);
            const char* value_attr = sch_attr(c, "value");
            char* value = nullptr;
            char* xml = nullptr;
            if (value_attr) {
                value = sch_dup(*value_attr ? value_attr : "''");
                if (!value) return out_of_memory();
            } else {
                const char* text = quorvel_element_text(reinterpret_cast<quorvel_node*>(c));
                value = sch_quote_literal(text ? text : "");
                if (!value) return out_of_memory();
            }
            for (size_t i = 0; i < h->let_count; i++)
                if (!std::strcmp(h->lets[i].name, name)) {
                    std::free(value);
                    return fail("variable '%s' multiply defined in schema scope", name);
                }
            if (has_undefined_variable(value, h->lets, h->let_count)) {
                fail("undefined variable in let '%s' value '%s'", name, value);
                std::free(value);
                return false;
            }
            if (value_attr && !compiles(value, "let '%s' value '%s'", name, value)) {
                std::free(value);
                return false;
            }
            if (!value_attr && !element_content_xml(c, &xml)) {
                std::free(value);
                return out_of_memory();
            }
            char* n = sch_dup(name);
            sch_let* slot = n ? append_slot(h->lets, h->let_count) : nullptr;
            char** xml_slot = slot ? append_slot(h->let_xml, h->let_xml_count) : nullptr;
            if (!slot || !xml_slot) {
                if (slot) h->let_count--;
                std::free(n);
                std::free(value);
                std::free(xml);
                return out_of_memory();
            }
            *slot = {n, value, 1};
            *xml_slot = xml;
        }
        return true;
    }

    // The element children of a let, serialized and joined into *out (NULL
    // for none); false when out of memory.
    static bool element_content_xml(quorvel_element* let, char** out) {
        char* joined = nullptr;
        size_t length = 0;
        for (quorvel_element* c = quorvel_element_first_child_any(let); c; c = quorvel_element_next_sibling_any(c)) {
            // A copy carries the namespace bindings the element inherits
            // from the schema, so its text parses on its own.
            quorvel_document* scratch = quorvel_document_create();
            quorvel_element* copy = scratch ? quorvel_element_copy(c, scratch) : nullptr;
            char* text = copy ? quorvel_element_serialize_ext_sized(copy, nullptr, nullptr, 0) : nullptr;
            quorvel_document_free(scratch);
            if (!text) {
                std::free(joined);
                return false;
            }
            size_t n = std::strlen(text);
            char* grown = static_cast<char*>(std::realloc(joined, length + n + 1));
            if (!grown) {
                quorvel_free_string(text);
                std::free(joined);
                return false;
            }
            std::memcpy(grown + length, text, n + 1);
            joined = grown;
            length += n;
            quorvel_free_string(text);
        }
        *out = joined;
        return true;
    }

    bool keys() {
        for (quorvel_element* c = quorvel_element_first_child_any(root); c; c = quorvel_element_next_sibling_any(c)) {
            if (!named(c, "key")) continue;
            const char* name = sch_attr(c, "name");
            const char* match = sch_attr(c, "match");
            if (!name || !match) continue;
            const char* use_attr = sch_attr(c, "use");
            char* use = nullptr;
            if (use_attr) {
                use = sch_dup(use_attr);
            } else {
                const char* text = quorvel_element_text(reinterpret_cast<quorvel_node*>(c));
                if (!text || !*text) continue;
                use = sch_quote_literal(text);
            }
            char* m = sch_match_path(match);
            char* n = sch_dup(name);
            sch_key* slot = use && m && n ? append_slot(h->keys, h->key_count) : nullptr;
            if (!slot) {
                std::free(use);
                std::free(m);
                std::free(n);
                return out_of_memory();
            }
            *slot = {n, m, use};
            if (!compiles(m, "key '%s': match '%s'", n, m) || !compiles(use, "key '%s': use '%s'", n, use)) return false;
        }
        return true;
    }

    // The pieces of a check's text into parts: text as it stands, value-of
    // selects and name paths (parameters substituted, compiled) to be
    // evaluated by the run; the text of other elements (emph, dir, span)
    // joins the text. literal gathers the text pieces alone.
    bool message_parts(quorvel_element* check, environment& env, const char* rule_context, sch_part*& parts,
                       size_t& count, char*& literal) {
        quorvel_grow_array<quorvel_node*> stack;
        size_t capacity = 0;
        size_t literal_length = 0;
        bool ok = true;
        auto push_children = [&](quorvel_node* n) {
            quorvel_grow_array<quorvel_node*> children;
            for (quorvel_node* c = quorvel_elem_first_child_raw(reinterpret_cast<quorvel_element*>(n)); c;
                 c = quorvel_node_next_raw(c))
                if (!children.push(c)) ok = out_of_memory();
            for (size_t i = children.count; ok && i-- > 0;)
                if (!stack.push(children.data[i])) ok = out_of_memory();
            children.release();
        };
        auto add = [&](int32_t kind, const char* text) {
            char* t = text ? sch_dup(text) : nullptr;
            sch_part* slot = (!text || t) ? grow_slot(parts, count, capacity) : nullptr;
            if (!slot) {
                std::free(t);
                return out_of_memory();
            }
            *slot = {kind, t};
            if (kind == SCH_PART_TEXT) {
                size_t n = std::strlen(text);
                char* grown = static_cast<char*>(std::realloc(literal, literal_length + n + 1));
                if (!grown) return out_of_memory();
                std::memcpy(grown + literal_length, text, n + 1);
                literal = grown;
                literal_length += n;
            }
            return true;
        };
        push_children(&check->head);
        while (ok && stack.count) {
            quorvel_node* n = stack.data[--stack.count];
            if (n->kind == QUORVEL_NODE_TEXT || n->kind == QUORVEL_NODE_CDATA) {
                const char* text = n->kind == QUORVEL_NODE_TEXT ? quorvel_text_node_get_content(n)
                                                                : quorvel_cdata_node_get_content(n);
                // Text that is all white space is layout of the schema, as
                // in a stylesheet, not part of the message.
                bool blank = true;
                for (const char* t = text; t && *t && blank; t++)
                    blank = *t == ' ' || *t == '\t' || *t == '\n' || *t == '\r';
                if (!blank) ok = add(SCH_PART_TEXT, text);
                continue;
            }
            if (n->kind != QUORVEL_NODE_ELEMENT) continue;
            auto* e = reinterpret_cast<quorvel_element*>(n);
            bool value_of = named(e, "value-of");
            if (!value_of && !named(e, "name")) {
                push_children(n);
                continue;
            }
            const char* raw = sch_attr(e, value_of ? "select" : "path");
            if (value_of && !raw) continue;
            const char* expr = raw ? expand(env, raw, nullptr) : nullptr;
            if (raw && !expr) ok = false;
            else if (expr && has_undefined_variable(expr, env.vars, env.count))
                ok = fail("undefined variable in %s '%s'", value_of ? "value-of/@select" : "name/@path", expr);
            else if (expr && !compiles(expr, "rule '%s': %s '%s'", rule_context, value_of ? "value-of" : "name", expr))
                ok = false;
            else ok = add(value_of ? SCH_PART_VALUE_OF : SCH_PART_NAME, expr);
        }
        stack.release();
        if (ok && !literal && !(literal = sch_dup(""))) ok = out_of_memory();
        return ok;
    }

    bool add_check(sch_rule* rule, size_t& capacity, quorvel_element* candidate, environment& env,
                   const char* rule_context) {
        bool report = named(candidate, "report");
        if (!report && !named(candidate, "assert")) return true;
        const char* test = sch_attr(candidate, "test");
        if (!test) return true;
        const char* substituted = expand(env, test, nullptr);
        if (!substituted) return false;
        if (has_undefined_variable(substituted, env.vars, env.count))
            return fail("undefined variable in %s '%s'", report ? "report" : "assert", substituted);
        if (!compiles(substituted, "rule '%s': %s '%s'", rule_context, report ? "report" : "assert", substituted))
            return false;
        sch_check check{report ? 1 : 0, sch_dup(substituted), nullptr, nullptr, 0};
        bool ok = check.test ? message_parts(candidate, env, rule_context, check.parts, check.part_count, check.message)
                             : out_of_memory();
        sch_check* slot = ok ? grow_slot(rule->checks, rule->check_count, capacity) : nullptr;
        if (!slot) {
            free_check(check);
            return ok ? out_of_memory() : false;
        }
        *slot = check;
        return true;
    }

    // The context as the run evaluates it (sch_match_path).
    bool context_compiles(const char* context) {
        char* prefixed = sch_match_path(context);
        if (!prefixed) return out_of_memory();
        bool ok = compiles(prefixed, "rule context '%s'", context);
        std::free(prefixed);
        return ok;
    }

    bool compile_rule(sch_pattern* pattern, size_t& rule_capacity, quorvel_element* rule, environment& pattern_env,
                      quorvel_element* source) {
        environment env;
        if (!env.copy_from(pattern_env.vars, pattern_env.count)) return out_of_memory();
        const char* context = sch_attr(rule, "context");
        // A rule without context never runs: nothing of it is compiled.
        if (!context) return true;
        if (sch_attr(rule, "visit-each")) return fail("rule '%s': visit-each is not supported", context);
        // The context is evaluated before the rule's lets are bound.
        const char* substituted = expand(env, context, nullptr);
        if (!substituted) return false;
        if (has_undefined_variable(substituted, env.vars, env.count))
            return fail("undefined variable in rule context '%s'", substituted);
        if (!context_compiles(substituted)) return false;
        char* ctx = sch_dup(substituted);
        sch_rule* slot = ctx ? grow_slot(pattern->rules, pattern->rule_count, rule_capacity) : nullptr;
        if (!slot) {
            std::free(ctx);
            return out_of_memory();
        }
        slot->context = ctx;
        // After the context, current() is the node the rule fires on.
        saw_current = false;
        if (!env.append(SCH_CURRENT_VARIABLE, "")) return out_of_memory();
        if (!scoped_lets(rule, env, "rule", false, true, context, slot->lets, slot->let_count)) return false;
        size_t capacity = 0;
        bool ok = inline_checks(slot, capacity, rule, env, context, source, 0);
        slot->uses_current = saw_current ? 1 : 0;
        return ok;
    }

    // The checks of rule into slot, the checks of the abstract rules it
    // extends inlined where the extends stands, and theirs in turn.
    bool inline_checks(sch_rule* slot, size_t& capacity, quorvel_element* rule, environment& env, const char* context,
                       quorvel_element* source, int depth) {
        if (depth > 32) return fail("rule '%s': extends nested too deep (a cycle?)", context);
        for (quorvel_element* c = quorvel_element_first_child_any(rule); c; c = quorvel_element_next_sibling_any(c)) {
            if (named(c, "include")) return fail("rule '%s': include is not supported", context);
            if (!named(c, "extends")) {
                if (!add_check(slot, capacity, c, env, context)) return false;
                continue;
            }
            if (sch_attr(c, "href")) return fail("rule '%s': extends with href is not supported", context);
            const char* target = sch_attr(c, "rule");
            if (!target) continue;
            quorvel_element* abstract = nullptr;
            for (quorvel_element* r = quorvel_element_first_child_any(source); r && !abstract;
                 r = quorvel_element_next_sibling_any(r)) {
                const char* is_abstract = named(r, "rule") ? sch_attr(r, "abstract") : nullptr;
                const char* id = is_abstract && !std::strcmp(is_abstract, "true") ? sch_attr(r, "id") : nullptr;
                if (id && !std::strcmp(id, target)) abstract = r;
            }
            if (!abstract) return fail("extends of unknown or foreign rule '%s'", target);
            if (!inline_checks(slot, capacity, abstract, env, context, source, depth + 1)) return false;
        }
        return true;
    }

    static bool is_abstract_pattern(quorvel_element* p) {
        const char* a = sch_attr(p, "is-abstract");
        const char* b = sch_attr(p, "abstract");
        return (a && !std::strcmp(a, "true")) || (b && !std::strcmp(b, "true"));
    }

    quorvel_element* abstract_pattern(const char* id) {
        for (quorvel_element* c = quorvel_element_first_child_any(root); c; c = quorvel_element_next_sibling_any(c)) {
            if (!named(c, "pattern") || !is_abstract_pattern(c)) continue;
            const char* cid = sch_attr(c, "id");
            if (cid && !std::strcmp(cid, id)) return c;
        }
        return nullptr;
    }

    bool compile_pattern(quorvel_element* pattern, size_t& pattern_capacity) {
        const char* is_a = sch_attr(pattern, "is-a");
        quorvel_element* source = pattern;
        environment params;
        if (is_a) {
            source = abstract_pattern(is_a);
            if (!source) return true;
            for (quorvel_element* owner : {source, pattern})
                for (quorvel_element* c = quorvel_element_first_child_any(owner); c;
                     c = quorvel_element_next_sibling_any(c)) {
                    const char* name = named(c, "param") ? sch_attr(c, "name") : nullptr;
                    const char* value = name ? sch_attr(c, "value") : nullptr;
                    if (value && !params.replace_or_append(name, value)) return out_of_memory();
                }
        }
        const char* id = sch_attr(pattern, "id");
        bool active = pattern_active(is_a ? is_a : id);

        // Rules over other documents are not evaluated: a schema that asks
        // for them is refused rather than run over the wrong document.
        if (sch_attr(source, "documents") || sch_attr(pattern, "documents"))
            return fail("pattern '%s': documents (rules over other documents) is not supported",
                        id ? id : is_a ? is_a : "");

        sch_pattern compiled{};
        compiled.id = sch_dup(id ? id : is_a ? is_a : "");
        compiled.active = active ? 1 : 0;
        if (!compiled.id) return out_of_memory();
        environment env;
        bool ok = true;
        for (size_t i = 0; ok && i < h->let_count; i++) ok = env.append(h->lets[i].name, "");
        for (size_t i = 0; ok && i < params.count; i++) ok = env.append(params.vars[i].name, params.vars[i].value);
        if (!ok) {
            free_pattern(compiled);
            return out_of_memory();
        }
        if (phase) {
            if (quorvel_element* ph = phase_element(phase))
                ok = scoped_lets(ph, env, "phase", false, true, nullptr, compiled.lets, compiled.let_count);
        }
        if (ok) ok = scoped_lets(source, env, "pattern", true, true, nullptr, compiled.lets, compiled.let_count);
        size_t rule_capacity = 0;
        for (quorvel_element* r = quorvel_element_first_child_any(source); ok && r; r = quorvel_element_next_sibling_any(r)) {
            if (named(r, "include")) {
                ok = fail("pattern '%s': include is not supported", compiled.id);
                break;
            }
            if (!named(r, "rule")) continue;
            const char* abstract = sch_attr(r, "abstract");
            if (abstract && !std::strcmp(abstract, "true")) continue;
            ok = compile_rule(&compiled, rule_capacity, r, env, source);
        }
        sch_pattern* slot = ok ? grow_slot(h->patterns, h->pattern_count, pattern_capacity) : nullptr;
        if (!slot) {
            free_pattern(compiled);
            return ok ? out_of_memory() : false;
        }
        *slot = compiled;
        return true;
    }

    static void free_lets(sch_let* lets, size_t count) {
        for (size_t i = 0; i < count; i++) {
            std::free(lets[i].name);
            std::free(lets[i].value);
        }
        std::free(lets);
    }

    static void free_check(sch_check& c) {
        std::free(c.test);
        std::free(c.message);
        for (size_t i = 0; i < c.part_count; i++) std::free(c.parts[i].text);
        std::free(c.parts);
    }

    static void free_pattern(sch_pattern& p) {
        for (size_t r = 0; r < p.rule_count; r++) {
            for (size_t c = 0; c < p.rules[r].check_count; c++) free_check(p.rules[r].checks[c]);
            std::free(p.rules[r].checks);
            std::free(p.rules[r].context);
            free_lets(p.rules[r].lets, p.rules[r].let_count);
        }
        std::free(p.rules);
        std::free(p.id);
        free_lets(p.lets, p.let_count);
    }

    // The prefixes the schema's ns elements bind, for every expression.
    bool namespaces() {
        for (quorvel_element* c = quorvel_element_first_child_any(root); c; c = quorvel_element_next_sibling_any(c)) {
            const char* prefix = named(c, "ns") ? sch_attr(c, "prefix") : nullptr;
            const char* uri = prefix ? sch_attr(c, "uri") : nullptr;
            if (!uri) continue;
            if (!*prefix || !*uri) return fail("ns with an empty prefix or uri");
            if (!h->ns && !(h->ns = quorvel_xpath_ns_set_new())) return out_of_memory();
            if (quorvel_xpath_ns_set_add(h->ns, prefix, uri) != 0) return out_of_memory();
        }
        return true;
    }

    bool run(quorvel_document* doc, const char* requested_phase) {
        root = quorvel_document_root(doc);
        if (!root || !named(root, "schema")) return fail("root element must be schema");
        h->xpath10 = 1;
        if (const char* binding = sch_attr(root, "queryBinding")) {
            if (std::strcmp(binding, "xslt") && std::strcmp(binding, "xslt2") && std::strcmp(binding, "xslt3")) {
                char text[128];
                std::snprintf(text, sizeof text, "unsupported queryBinding '%s' (xslt supported)", binding);
                return fail("%s", text);
            }
            h->xpath10 = !std::strcmp(binding, "xslt");
        }
        phase = requested_phase;
        if (!phase || !std::strcmp(phase, "#DEFAULT")) {
            const char* d = sch_attr(root, "defaultPhase");
            phase = d && *d ? d : nullptr;
        }
        // #ALL runs every pattern; a phase the schema does not declare is
        // an error, never a run of no pattern.
        if (phase && !std::strcmp(phase, "#ALL")) phase = nullptr;
        if (phase && !phase_element(phase)) return fail("phase '%s' is not declared in the schema", phase);
        // A phase that limits its patterns to part of the document is not
        // run over the whole of it instead.
        if (quorvel_element* ph = phase ? phase_element(phase) : nullptr)
            if (sch_attr(ph, "from")) return fail("phase '%s': from is not supported", phase);
        if (!namespaces() || !schema_lets() || !keys()) return false;
        size_t capacity = 0;
        for (quorvel_element* c = quorvel_element_first_child_any(root); c; c = quorvel_element_next_sibling_any(c)) {
            if (named(c, "include")) return fail("include is not supported");
            if (!named(c, "pattern") || is_abstract_pattern(c)) continue;
            if (!compile_pattern(c, capacity)) return false;
        }
        return true;
    }
};

}  // namespace

char* sch_dup(const char* text) { return text ? xsd_strdup(text) : nullptr; }

namespace {

// Appends the expression that selects what the pattern [p, end) matches
// (see sch_match_path); false when memory runs out.
bool append_match_path(quorvel_grow_array<char>& out, const char* p, const char* end, int depth) {
    while (p < end) {
        // One alternative of the union: up to a '|' outside brackets and
        // string literals.
        const char* branch = p;
        int nesting = 0;
        char quote = 0;
        for (; p < end; p++) {
            char c = *p;
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if (c == '(' || c == '[' || c == '{') {
                nesting++;
            } else if ((c == ')' || c == ']' || c == '}') && nesting > 0) {
                nesting--;
            } else if (c == '|' && nesting == 0) {
                break;
            }
        }
        const char* branch_end = p;
        while (branch < branch_end && (*branch == ' ' || *branch == '\t' || *branch == '\n' || *branch == '\r'))
            if (!out.push(*branch++)) return false;
        if (branch < branch_end && *branch == '(' && depth < 32) {
            // A parenthesized pattern: its alternatives each match anywhere,
            // what follows the parenthesis applies to all of them.
            const char* close = branch + 1;
            int inner = 1;
            char q = 0;
            for (; close < branch_end; close++) {
                char c = *close;
                if (q) {
                    if (c == q) q = 0;
                } else if (c == '\'' || c == '"') {
                    q = c;
                } else if (c == '(') {
                    inner++;
                } else if (c == ')' && --inner == 0) {
                    break;
                }
            }
            if (close < branch_end) {
                if (!out.push('(') || !append_match_path(out, branch + 1, close, depth + 1)) return false;
                branch = close;
            }
        } else if (branch < branch_end && *branch != '/') {
            if (!out.push('/') || !out.push('/')) return false;
        }
        for (; branch < branch_end; branch++)
            if (!out.push(*branch)) return false;
        if (p < end) {
            if (!out.push('|')) return false;
            p++;
        }
    }
    return true;
}

}  // namespace

char* sch_match_path(const char* pattern) {
    quorvel_grow_array<char> out;
    bool ok = append_match_path(out, pattern, pattern + std::strlen(pattern), 0) && out.push('\0');
    char* result = ok ? sch_dup(out.data) : nullptr;
    out.release();
    return result;
}

char* sch_quote_literal(const char* text) {
    size_t n = 2;
    for (const char* p = text; *p; p++) n += *p == '\'' ? 2 : 1;
    char* out = static_cast<char*>(std::malloc(n + 1));
    if (!out) return nullptr;
    char* w = out;
    *w++ = '\'';
    for (const char* p = text; *p; p++) {
        if (*p == '\'') *w++ = '\'';
        *w++ = *p;
    }
    *w++ = '\'';
    *w = '\0';
    return out;
}

const char* sch_attr(quorvel_element* element, const char* name) {
    if (!element || element->head.kind != QUORVEL_NODE_ELEMENT) return nullptr;
    for (quorvel_attribute* a = quorvel_element_first_attribute(element); a; a = quorvel_attribute_next(a)) {
        const char* full = quorvel_attribute_get_name(a);
        if (!full) continue;
        const char* colon = std::strchr(full, ':');
        if (!std::strcmp(colon ? colon + 1 : full, name)) return quorvel_attribute_get_value(element, a);
    }
    return nullptr;
}

char* sch_substitute_typed(const char* text, const sch_let* vars, size_t count, sch_expansion* bound) {
    if (!text) return nullptr;
    size_t length = std::strlen(text);
    size_t capacity = length + 64;
    char* out = static_cast<char*>(std::malloc(capacity));
    if (!out) return nullptr;
    size_t used = 0;
    size_t inserted = 0;
    auto put = [&](const char* s, size_t n) {
        if (used + n + 1 > capacity) {
            size_t grown = capacity;
            while (used + n + 1 > grown) grown *= 2;
            char* fresh = static_cast<char*>(std::realloc(out, grown));
            if (!fresh) return false;
            out = fresh;
            capacity = grown;
        }
        std::memcpy(out + used, s, n);
        used += n;
        return true;
    };
    auto name_char = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    };
    for (size_t i = 0; i < length;) {
        if (text[i] == '$') {
            size_t end = i + 1;
            while (end < length && name_char(text[end])) end++;
            size_t n = end - i - 1;
            const sch_let* found = nullptr;
            for (size_t k = 0; n && k < count && !found; k++)
                if (std::strlen(vars[k].name) == n && !std::memcmp(vars[k].name, text + i + 1, n)) found = &vars[k];
            if (found && found->value && found->value[0]) {
                size_t value_length = std::strlen(found->value);
                if (bound && value_length > bound->limit - inserted) {
                    bound->attempted = inserted + value_length;
                    bound->over = found;
                    std::free(out);
                    return nullptr;
                }
                if (!put(found->value, value_length)) {
                    std::free(out);
                    return nullptr;
                }
                inserted += value_length;
                i = end;
                continue;
            }
        }
        if (!put(text + i, 1)) {
            std::free(out);
            return nullptr;
        }
        i++;
    }
    out[used] = '\0';
    if (bound) bound->inserted = inserted;
    return out;
}

void sch_schematron_free(quorvel_schematron* h) {
    if (!h) return;
    for (size_t i = 0; i < h->pattern_count; i++) compiler::free_pattern(h->patterns[i]);
    std::free(h->patterns);
    for (size_t i = 0; i < h->let_count; i++) {
        std::free(h->lets[i].name);
        std::free(h->lets[i].value);
    }
    std::free(h->lets);
    for (size_t i = 0; i < h->let_xml_count; i++) std::free(h->let_xml[i]);
    std::free(h->let_xml);
    for (size_t i = 0; i < h->key_count; i++) {
        std::free(h->keys[i].name);
        std::free(h->keys[i].match);
        std::free(h->keys[i].use);
    }
    std::free(h->keys);
    std::free(h->message);
    quorvel_xpath_ns_set_free(h->ns);
    std::free(h);
}

quorvel_schematron* sch_parse_doc(quorvel_document* doc, const char* phase, char** message) {
    *message = nullptr;
    auto* h = static_cast<quorvel_schematron*>(std::calloc(1, sizeof(quorvel_schematron)));
    if (!h) {
        *message = sch_dup("out of memory");
        return nullptr;
    }
    compiler c;
    c.h = h;
    if (c.run(doc, phase)) return h;
    *message = c.failure;
    sch_schematron_free(h);
    return nullptr;
}
