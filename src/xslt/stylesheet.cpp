// The stylesheet compiler: the root element's attributes, every top-level
// declaration of the main module and of the modules it imports or includes,
// then the run-time aids (named-template hash, per-mode indexes, whether the
// run may write text directly). A compilation that fails anywhere frees what
// it built and leaves the first failure, with its line, in the thread's
// last-error text.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

#include "core/core.h"
#include "core/files.h"
#include "core/resource_policy.h"
#include "parser/parser.h"
#include "xpath/xpath.h"
#include "xpath_functions/functions.h"
#include "xslt/xslt.h"

namespace {

// Modules nested deeper than this are refused: an import chain that long is
// a generated loop, not a stylesheet.
constexpr size_t kMaxModuleDepth = 64;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool nonempty(const char* s) { return s && *s; }

char* dup_range(const char* s, size_t n) {
    char* out = static_cast<char*>(xslt_alloc(n + 1));
    if (!out) return nullptr;
    std::memcpy(out, s, n);
    out[n] = '\0';
    return out;
}

const char* attr(quorvel_element* e, const char* name) { return quorvel_element_attribute(e, name); }

void replace(char** field, const char* value) {
    xslt_free(*field);
    *field = xslt_strdup(value);
}

// Appends to a growable array whose capacity is the next power of two of
// its count (so no separate capacity field is needed).
template <typename T>
bool append(T** array, size_t* count, T value) {
    size_t n = *count;
    if ((n & (n - 1)) == 0) {
        size_t grown = n ? n * 2 : 1;
        auto* fresh = static_cast<T*>(xslt_realloc(*array, n * sizeof(T), grown * sizeof(T)));
        if (!fresh) return false;
        *array = fresh;
    }
    (*array)[n] = value;
    *count = n + 1;
    return true;
}

bool append_string(char*** array, size_t* count, const char* value) {
    char* copy = xslt_strdup(value);
    if (!copy) return false;
    if (!append(array, count, copy)) {
        xslt_free(copy);
        return false;
    }
    return true;
}

// Calls f(token) for each run of characters outside `delimiters`.
template <typename F>
void each_token(const char* text, const char* delimiters, F&& f) {
    if (!text) return;
    const char* p = text;
    char token[512];
    while (*p) {
        while (*p && std::strchr(delimiters, *p)) ++p;
        const char* start = p;
        while (*p && !std::strchr(delimiters, *p)) ++p;
        size_t n = static_cast<size_t>(p - start);
        if (n == 0) continue;
        if (n >= sizeof token) n = sizeof token - 1;
        std::memcpy(token, start, n);
        token[n] = '\0';
        f(token);
    }
}

constexpr const char* kListDelimiters = " \t\n\r,";
constexpr const char* kSpaceDelimiters = " \t\n\r";

// The prefix of qname bound at element, as a private copy; NULL when the
// name has no prefix or the prefix is not declared.
char* resolve_set_uri(quorvel_element* element, const char* qname) {
    const char* colon = std::strchr(qname, ':');
    if (!colon || colon == qname) return nullptr;
    char prefix[128];
    size_t n = static_cast<size_t>(colon - qname);
    if (n >= sizeof prefix) return nullptr;
    std::memcpy(prefix, qname, n);
    prefix[n] = '\0';
    return xslt_strdup(quorvel_element_namespace_for_prefix(element, prefix));
}

bool chain_push(quorvel_xslt_compiler* c, const char* href) {
    char* copy = xslt_strdup(href);
    if (!copy) return false;
    if (c->chain_count == c->chain_capacity) {
        size_t grown = c->chain_capacity ? c->chain_capacity * 2 : 8;
        auto* fresh = static_cast<char**>(xslt_realloc(c->chain, c->chain_count * sizeof(char*), grown * sizeof(char*)));
        if (!fresh) {
            xslt_free(copy);
            return false;
        }
        c->chain = fresh;
        c->chain_capacity = grown;
    }
    c->chain[c->chain_count++] = copy;
    return true;
}

void chain_pop(quorvel_xslt_compiler* c) {
    if (c->chain_count) xslt_free(c->chain[--c->chain_count]);
}

// href as a path: relative ones are taken from the folder of the module that
// names them (the working directory for a stylesheet given as text).
char* resolve_href(const char* base, const char* href) {
    if (std::strncmp(href, "file://", 7) == 0) href += 7;
    // Against a base URI with a scheme (other than a file's, which is read
    // as a path) a reference resolves as URIs do: "/x" keeps the base's
    // scheme and authority, "." and ".." segments go.
    if (base && xslt_uri_has_scheme(base) && !xslt_uri_has_scheme(href)) {
        char* resolved = fn_uri_resolve_against(base, href);
        char* out = resolved ? xslt_strdup(resolved) : nullptr;
        std::free(resolved);
        return out;
    }
    // An absolute URI (with its scheme) replaces the base.
    if (href[0] == '/' || !base || xslt_uri_has_scheme(href)) return xslt_strdup(href);
    const char* slash = std::strrchr(base, '/');
    if (!slash) return xslt_strdup(href);
    size_t folder = static_cast<size_t>(slash - base) + 1;
    size_t n = std::strlen(href);
    char* out = static_cast<char*>(xslt_alloc(folder + n + 1));
    if (!out) return nullptr;
    std::memcpy(out, base, folder);
    std::memcpy(out + folder, href, n + 1);
    return out;
}

// Evaluates a static expression (use-when, a static variable's select):
// the static variables declared so far are in scope, the context is the
// stylesheet's document node. NULL with the compilation failed.
// With unknown set, a call of a function the static context does not have
// (system-property() and the other XSLT functions live in a run) sets it
// instead of failing.
quorvel_xpath_result* static_eval(quorvel_xslt_compiler* c, quorvel_element* element, const char* what,
                                  const char* text, bool* unknown = nullptr) {
    // A type annotation's prefix is read in the namespaces in scope, where
    // the rules have such tests.
    const xpath_host_prefixes saved = xpath_parse_host_prefixes(
        xslt_under_version_1(element) ? xpath_host_prefixes{} : xpath_host_prefixes{xslt_element_prefix_uri, element});
    quorvel_xpath_compiled* compiled = quorvel_xpath_compile(text);
    xpath_parse_host_prefixes(saved);
    if (!compiled) {
        const char* why = quorvel_last_error();
        xslt_compile_fail(c, element, "%s \"%s\" does not compile: %s", what, xslt_quote(text).text,
                          why && *why ? why : "XPath syntax error");
        return nullptr;
    }
    quorvel_xpath_ns_set* ns = xslt_ns_set_in_scope(element);
    quorvel_xpath_context context;
    bool ready = xpath_context_init(&context, c->document, xslt_document_node(c->document));
    if (ready && !c->static_functions) c->static_functions = xslt_static_registry();
    // Without its own functions the static context would find fewer (a
    // function-available() answering no, a call read as unknown).
    if (ready && !c->static_functions) {
        ready = false;
        xpath_context_fail_memory(&context);
    }
    context.namespaces = ns;
    if (ready) {
        context.registry = c->static_functions;
        context.registry_borrowed = 1;
    }
    context.variables = c->statics && c->statics->count ? c->statics : nullptr;
    context.tree = compiled->tree;
    quorvel_xpath_result* r = nullptr;
    if (ready && compiled->tree && compiled->tree->root) {
        r = xpath_vm_run(compiled->tree, &context);
        if (!r) r = evaluate_expr(&context, compiled->tree->root);
    }
    if (r) xpath_context_keep_for_result(&context, r);
    else if (!ready)
        xslt_compile_fail_memory(c, element, "out of memory evaluating %s \"%s\"", what, xslt_quote(text).text);
    else if (unknown && std::strstr(context.error, "Unknown function"))
        *unknown = true;
    else if (context.out_of_memory)
        xslt_compile_fail_memory(c, element, "%s \"%s\" cannot be evaluated: %s", what, xslt_quote(text).text,
                                 context.error);
    else
        xslt_compile_fail(c, element, "%s \"%s\" cannot be evaluated: %s", what, xslt_quote(text).text,
                          context.error[0] ? context.error : "no result");
    xpath_context_cleanup(&context);
    if (ns) quorvel_xpath_ns_set_free(ns);
    quorvel_xpath_compiled_free(compiled);
    return r;
}

bool yes_value(const char* v) { return xslt_boolean_says(v, true); }

// A static variable or parameter: its value, computed now, joins the
// variables use-when sees (it is bound again as a global when a run starts).
void declare_static(quorvel_xslt_compiler* c, quorvel_element* element) {
    const char* name = attr(element, "name");
    if (!nonempty(name)) return;
    const char* select = attr(element, "select");
    quorvel_xpath_result* r = nonempty(select) ? static_eval(c, element, "select", select) : nullptr;
    if (nonempty(select) && !r) return;
    if (!c->statics && !(c->statics = xpath_variable_set_new())) {
        if (r) quorvel_xpath_result_free(r);
        c->failed = 1;
        return;
    }
    xpath_variable_set_remove(c->statics, name);
    bool ok;
    if (!r) {
        quorvel_xpath_variable_binding* b = xpath_variable_set_add(c->statics, name, XPATH_BIND_STRING);
        ok = b && xpath_variable_set_string(b, "");
    } else if (r->kind == XPATH_BOOLEAN) {
        quorvel_xpath_variable_binding* b = xpath_variable_set_add(c->statics, name, XPATH_BIND_BOOLEAN);
        ok = b && xpath_variable_set_boolean(b, r->value.boolean);
    } else if (r->kind == XPATH_NUMBER) {
        quorvel_xpath_variable_binding* b = xpath_variable_set_add(c->statics, name, XPATH_BIND_NUMBER);
        ok = b && xpath_variable_set_number(b, r->value.number);
    } else if (r->kind == XPATH_NODESET) {
        quorvel_xpath_node_set* items = xpath_value_sequence(r);
        quorvel_xpath_variable_binding* b = items ? xpath_variable_set_add(c->statics, name, XPATH_BIND_NODESET) : nullptr;
        ok = b && xpath_variable_set_nodeset(b, items);
        if (!ok && items) xpath_nodeset_free(items);
    } else {
        char* text = quorvel_xpath_result_string(r);
        quorvel_xpath_variable_binding* b = text ? xpath_variable_set_add(c->statics, name, XPATH_BIND_STRING) : nullptr;
        ok = b && xpath_variable_set_string(b, text);
        if (text) quorvel_free_string(text);
    }
    if (r) quorvel_xpath_result_free(r);
    if (!ok) c->failed = 1;
}

// Records a module of the stylesheet; takes doc when owned. NULL when
// memory ran out (doc is then freed when owned).
quorvel_xslt_module* add_module(quorvel_xslt_stylesheet* s, const char* base, quorvel_document* doc, bool owned) {
    auto* m = static_cast<quorvel_xslt_module*>(xslt_calloc(1, sizeof(quorvel_xslt_module)));
    if (m && base) {
        // The base as static-base-uri() gives it: a path becomes the
        // absolute file: URI of that file (a relative one taken from the
        // working directory now, as the module was read from there).
        char* made = xslt_uri_has_scheme(base) ? nullptr : quorvel_file_uri_of_path(base);
        m->base = xslt_strdup(base);
        m->base_uri = xslt_strdup(made ? made : base);
        std::free(made);
        if (!m->base || !m->base_uri) {
            xslt_free(m->base);
            xslt_free(m->base_uri);
            xslt_free(m);
            m = nullptr;
        }
    }
    if (!m) {
        if (owned) quorvel_document_free(doc);
        return nullptr;
    }
    m->document = doc;
    m->owned = owned;
    quorvel_xslt_module** tail = &s->modules;
    while (*tail) tail = &(*tail)->next;
    *tail = m;
    return m;
}

}  // namespace

const quorvel_xslt_module* xslt_based_module(quorvel_xslt_compiler* c, quorvel_element* e) {
    const quorvel_xslt_module* m = c->module;
    const char* written = m ? attr(e, "xml:base") : nullptr;
    if (!written) return m;
    if (std::strncmp(written, "file://", 7) == 0) written += 7;
    // A reference whose last segment is "." or ".." names a folder.
    size_t n = std::strlen(written);
    bool folder = !n || (n >= 1 && written[n - 1] == '.' &&
                         (n == 1 || written[n - 2] == '/' || (written[n - 2] == '.' && (n == 2 || written[n - 3] == '/'))));
    char* reference = static_cast<char*>(xslt_alloc(n + 2));
    if (!reference) {
        xslt_compile_fail_memory(c, e, "out of memory");
        return m;
    }
    std::memcpy(reference, written, n);
    if (folder && n) reference[n++] = '/';
    reference[n] = '\0';
    // The empty reference is the base itself.
    char* base = n ? resolve_href(m->base, reference) : (m->base ? xslt_strdup(m->base) : nullptr);
    xslt_free(reference);
    if (!base && m->base) {
        xslt_compile_fail_memory(c, e, "out of memory");
        return m;
    }
    const quorvel_xslt_module* based = add_module(c->stylesheet, base, m->document, false);
    xslt_free(base);
    if (!based) xslt_compile_fail_memory(c, e, "out of memory");
    return based ? based : m;
}

namespace {

// The root of a module: xsl:stylesheet or xsl:transform in the XSLT
// namespace itself (an undeclared xsl: prefix does not make one).
bool is_stylesheet_root(quorvel_element* root) {
    if (!root || !(node_is_xsl(root, "stylesheet") || node_is_xsl(root, "transform"))) return false;
    const char* uri = quorvel_element_get_namespace_uri(root);
    return uri && std::strcmp(uri, kXslNamespace) == 0;
}

// The first external parameter entity the DOCTYPE's internal subset both
// declares and refers to, into name; false when there is none. Such a
// module leans on a file this library never reads: the entities it
// declares would be missing and the stylesheet would fail later, far from
// the cause.
bool used_external_parameter_entity(const quorvel_document* doc, char* name, size_t size) {
    const quorvel_doctype* doctype = doc ? doc->doctype : nullptr;
    const char* subset = doctype ? doctype->internal_subset : nullptr;
    if (!subset) return false;
    auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; };
    auto name_char = [&](char ch) { return ch && !blank(ch) && ch != ';' && ch != '%' && ch != '"' && ch != '\'' && ch != '>'; };
    for (const char* p = std::strstr(subset, "<!ENTITY"); p; p = std::strstr(p + 1, "<!ENTITY")) {
        const char* q = p + 8;
        while (blank(*q)) q++;
        if (*q != '%') continue;
        q++;
        while (blank(*q)) q++;
        const char* start = q;
        while (name_char(*q)) q++;
        size_t length = static_cast<size_t>(q - start);
        while (blank(*q)) q++;
        if (!length || (std::strncmp(q, "SYSTEM", 6) != 0 && std::strncmp(q, "PUBLIC", 6) != 0)) continue;
        for (const char* r = std::strchr(subset, '%'); r; r = std::strchr(r + 1, '%')) {
            if (std::strncmp(r + 1, start, length) != 0 || r[1 + length] != ';') continue;
            std::snprintf(name, size, "%.*s", static_cast<int>(length < 200 ? length : 200), start);
            return true;
        }
    }
    return false;
}

// Refuses a module whose DOCTYPE uses an external parameter entity.
bool refuse_external_entities(quorvel_xslt_compiler* c, const quorvel_document* doc, const char* module) {
    char name[208];
    if (!used_external_parameter_entity(doc, name, sizeof name)) return false;
    c->failed = 1;
    // A long module path may cut the message; the length is read so the
    // cut is expected.
    int written = 0;
    if (!c->message[0])
        written = std::snprintf(c->message, sizeof c->message,
                      "%s%sthe DOCTYPE uses the external parameter entity %%%s; external entities are not read: "
                      "give the stylesheet with its entities expanded (for example by xmllint --noent --dropdtd)",
                      module ? module : "", module ? ": " : "", name);
    if (written < 0) c->message[0] = '\0';
    return true;
}

// The module compile of the current precedence group is complete: its
// character maps take the next import precedence.
void set_precedence(quorvel_xslt_compiler* c) {
    quorvel_xslt_stylesheet* s = c->stylesheet;
    const int32_t precedence = ++c->precedences;
    for (size_t m = 0; m < s->character_map_count; m++)
        if (!s->character_maps[m].precedence && s->character_maps[m].precedence_group == c->precedence_group)
            s->character_maps[m].precedence = precedence;
    const int64_t group = -static_cast<int64_t>(c->precedence_group) - 1;
    for (size_t i = 0; i < s->space_count; i++)
        if (s->space_rank[i] == group) s->space_rank[i] = precedence;
    // Template rules and attribute sets of the module (and of the modules it
    // includes) take it too.
    for (quorvel_xslt_template* t = s->templates; t; t = t->next)
        if (!t->precedence && t->import_root == c->precedence_group) t->precedence = precedence;
    for (quorvel_xslt_attribute_set* a = s->attribute_sets; a; a = a->next)
        if (!a->precedence && a->precedence_group == c->precedence_group) a->precedence = precedence;
}

// Once every module is compiled: import precedence as the rank run-time
// selection compares, 0 for the principal module. Precedence follows the
// import tree (a module imported later, and whatever it imports, wins over
// one imported earlier), which the depth of a module alone does not tell.
void rank_by_precedence(quorvel_xslt_compiler* c) {
    quorvel_xslt_stylesheet* s = c->stylesheet;
    for (quorvel_xslt_template* t = s->templates; t; t = t->next) t->import_depth = c->precedences - t->precedence;
    for (quorvel_xslt_attribute_set* a = s->attribute_sets; a; a = a->next)
        a->import_depth = c->precedences - a->precedence;
}

// Reads, checks and compiles one module; path is the file, module what the
// chain records (path, with "#id" when the href names an embedded one).
void compile_module(quorvel_xslt_compiler* c, quorvel_element* element, bool is_import, const char* href,
                    const char* fragment, const char* path, const char* module) {
    for (size_t i = 0; i < c->chain_count; ++i) {
        if (std::strcmp(c->chain[i], module) == 0) {
            xslt_compile_fail(c, element, "'%s' is a module being compiled: a module may not %s itself", href,
                              is_import ? "import" : "include");
            return;
        }
    }
    if (c->chain_count >= kMaxModuleDepth) {
        xslt_compile_fail(c, element, "modules nested more than %zu deep", kMaxModuleDepth);
        return;
    }
    // Many import paths may lead to one module. Precedence here is the
    // import depth: a module compiled at a depth already, from another
    // module, adds copies that change nothing, and is not compiled again.
    // Repeated imports within one module still each count (next-match and
    // apply-imports run through every copy).
    const int32_t depth = c->import_depth + (is_import ? 1 : 0);
    for (size_t i = 0; i < c->compiled_count; ++i)
        if (c->compiled_depths[i] == depth && c->compiled_parents[i] != c->module_instance &&
            !std::strcmp(c->compiled_modules[i], module))
            return;
    char* copy = xslt_strdup(module);
    const size_t grown = c->compiled_count + 1;
    auto* names = copy ? static_cast<char**>(xslt_realloc(c->compiled_modules, c->compiled_count * sizeof(char*), grown * sizeof(char*))) : nullptr;
    if (names) c->compiled_modules = names;
    auto* depths = names ? static_cast<int32_t*>(xslt_realloc(c->compiled_depths, c->compiled_count * sizeof(int32_t), grown * sizeof(int32_t))) : nullptr;
    if (depths) c->compiled_depths = depths;
    auto* parents = depths ? static_cast<size_t*>(xslt_realloc(c->compiled_parents, c->compiled_count * sizeof(size_t), grown * sizeof(size_t))) : nullptr;
    if (parents) c->compiled_parents = parents;
    if (!parents) {
        xslt_free(copy);
        xslt_compile_fail_memory(c, element, "out of memory compiling '%s'", href);
        return;
    }
    c->compiled_modules[c->compiled_count] = copy;
    c->compiled_depths[c->compiled_count] = depth;
    c->compiled_parents[c->compiled_count] = c->module_instance;
    c->compiled_count++;
    size_t length = 0;
    quorvel_resource_read outcome;
    char* text = quorvel_resource_read_file(path, kResourceMaxBytes, &length, &outcome);
    if (!text) {
        if (outcome == kResourceNoMemory)
            xslt_compile_fail_memory(c, element, "cannot read '%s': out of memory", href);
        else
            xslt_compile_fail(c, element, "cannot read '%s': %s", href,
                              outcome == kResourceRefused      ? "refused by the resource policy"
                              : outcome == kResourceNotRegular ? "not a regular file"
                              : outcome == kResourceTooLarge   ? "larger than the size cap of resource reads"
                                                               : "cannot open");
        return;
    }
    int status = 0;
    quorvel_document* doc = quorvel_parse_string_with_defaults(text, length, &status);
    std::free(text);
    if (!doc) {
        if (status == QUORVEL_ERR_MEMORY) xslt_compile_fail_memory(c, element, "out of memory reading '%s'", href);
        else {
            char cause[400];
            std::snprintf(cause, sizeof cause, "%s", quorvel_last_error());
            xslt_compile_fail(c, element, "'%s' is not well-formed XML in file '%s': %s", href, path, cause);
        }
        return;
    }
    quorvel_element* root = quorvel_document_root(doc);
    if (fragment && root) root = xslt_element_with_id(root, fragment);
    if (refuse_external_entities(c, doc, module)) {
        quorvel_document_free(doc);
        return;
    }
    if (!is_stylesheet_root(root)) {
        xslt_compile_fail(c, element, "'%s' is not a stylesheet module", href);
    } else if (chain_push(c, module)) {
        // The module's document stays for document('') in its expressions.
        const quorvel_xslt_module* saved = c->module;
        const quorvel_xslt_module* m = add_module(c->stylesheet, path, doc, true);
        if (!m) {
            xslt_compile_fail_memory(c, element, "out of memory compiling '%s'", href);
            chain_pop(c);
            return;
        }
        c->module = m;
        if (is_import) ++c->import_depth;
        const size_t parent_instance = c->module_instance;
        const size_t parent_group = c->precedence_group;
        quorvel_xslt_template** first = c->template_tail ? c->template_tail : &c->stylesheet->templates;
        c->module_instance = ++c->module_instances;
        if (is_import) c->precedence_group = c->module_instance;
        parse_top_level(c, root);
        if (is_import) {
            // Every module read while this one was compiled is imported by it.
            for (quorvel_xslt_template* t = *first; t; t = t->next)
                if (t->import_root == c->precedence_group) t->imports_end = c->module_instances;
            set_precedence(c);
        }
        c->precedence_group = parent_group;
        c->module_instance = parent_instance;
        if (is_import) --c->import_depth;
        c->module = saved;
        chain_pop(c);
        return;
    } else {
        c->failed = 1;
    }
    quorvel_document_free(doc);
}

void import_module(quorvel_xslt_compiler* c, quorvel_element* element, bool is_import) {
    const char* href = attr(element, "href");
    if (!nonempty(href)) {
        xslt_compile_fail(c, element, "the href attribute is missing");
        return;
    }
    // A module under xml:base takes its hrefs from there.
    const char* base = c->module && c->module->base ? c->module->base
                       : c->chain_count                ? c->chain[c->chain_count - 1]
                                                       : nullptr;
    // "file#id" names a stylesheet embedded in that file by its id.
    const char* hash = std::strchr(href, '#');
    if (hash == href) {
        xslt_compile_fail(c, element, "'%s' names a part of the module itself", href);
        return;
    }
    char* file = hash ? dup_range(href, static_cast<size_t>(hash - href)) : xslt_strdup(href);
    // The href is a URI: its escapes stand for bytes of the file's name, and
    // a file: URI (written, or made by a base with that scheme) is read at
    // the path it names.
    bool malformed = false;
    char* path = file ? xslt_resolve_reference(base, file, &malformed) : nullptr;
    if (path && xslt_uri_has_scheme(path)) {
        char* local = quorvel_file_path_of_uri(path);
        if (local) {
            char* kept = xslt_strdup(local);
            std::free(local);
            xslt_free(path);
            path = kept;
        }
    }
    if (!path && malformed) {
        xslt_compile_fail(c, element, "'%s' is not a URI: a %% must begin an escape of two hexadecimal digits", href);
        xslt_free(file);
        return;
    }
    size_t n = path ? std::strlen(path) + (hash ? std::strlen(hash) : 0) + 1 : 0;
    char* module = path ? static_cast<char*>(xslt_alloc(n)) : nullptr;
    if (module)
        std::snprintf(module, n, "%s%s", path, hash ? hash : "");
    else
        c->failed = 1;
    if (module) compile_module(c, element, is_import, href, hash ? hash + 1 : nullptr, path, module);
    xslt_free(module);
    xslt_free(path);
    xslt_free(file);
}

// The end of the parenthesized group that opens at open (the ")" that closes
// it), or NULL when it is not closed before end.
const char* closing_paren(const char* open, const char* end) {
    int depth = 0;
    char quote = 0;
    for (const char* p = open; p < end; ++p) {
        if (quote) {
            if (*p == quote) quote = 0;
        } else if (*p == '\'' || *p == '"') {
            quote = *p;
        } else if (*p == '(' || *p == '[') {
            ++depth;
        } else if (*p == ')' || *p == ']') {
            if (--depth == 0) return *p == ')' ? p : nullptr;
        }
    }
    return nullptr;
}

// Calls visit(start, end) for each alternative of a match: the parts
// between vertical bars outside brackets, parentheses and quotes, blanks
// trimmed. An alternative wholly in parentheses, "(a|b)", is split again:
// its parts are alternatives with their own priorities. Returns false as
// soon as visit does.
template <class Visit>
bool for_each_alternative(const char* p, const char* limit, Visit&& visit, int nesting = 0) {
    while (p < limit) {
        const char* start = p;
        int depth = 0;
        char quote = 0;
        for (; p < limit; ++p) {
            if (quote) {
                if (*p == quote) quote = 0;
            } else if (*p == '\'' || *p == '"') {
                quote = *p;
            } else if (*p == '(' || *p == '[') {
                ++depth;
            } else if (*p == ')' || *p == ']') {
                --depth;
            } else if (*p == '|' && depth <= 0) {
                break;
            }
        }
        const char* end = p;
        if (p < limit) ++p;
        while (start < end && is_blank(*start)) ++start;
        while (end > start && is_blank(end[-1])) --end;
        if (start == end) continue;
        // Deeper groups stay whole: the XPath parser bounds their nesting.
        if (*start == '(' && nesting < 32 && closing_paren(start, end) == end - 1) {
            if (!for_each_alternative(start + 1, end - 1, visit, nesting + 1)) return false;
            continue;
        }
        if (!visit(start, end)) return false;
    }
    return true;
}

// Splits a match into its alternatives and compiles each one.
void compile_match(quorvel_xslt_compiler* c, quorvel_element* element, quorvel_xslt_template* t, const char* match,
                   int32_t has_priority, double priority) {
    const char* limit = match + std::strlen(match);
    // ".[...]" (a pattern over any item) must be the whole pattern.
    size_t alternatives = 0;
    bool item_pattern = false;
    for_each_alternative(match, limit, [&](const char* start, const char*) {
        ++alternatives;
        item_pattern = item_pattern || (start[0] == '.' && start[1] != '.' && !(start[1] >= '0' && start[1] <= '9'));
        return true;
    });
    if (item_pattern && alternatives > 1) {
        xslt_compile_fail(c, element, "XTSE0340: match \"%s\" is no pattern: \".\" stands only alone",
                          xslt_quote(match).text);
        return;
    }
    quorvel_xslt_pattern** tail = &t->patterns;
    // Unprefixed element names name the xpath-default-namespace: the
    // compiled form decides, never the step form or a name key (they read
    // names in no namespace).
    xslt_xpath_ns_scope default_ns(element);
    for_each_alternative(match, limit, [&](const char* start, const char* end) {
        // "document-node()/a" and "document-node()//a" start at the root of
        // a tree whose root is a document node: as "/a" and "//a" do.
        if (end - start > 15 && !std::strncmp(start, "document-node", 13)) {
            const char* r = start + 13;
            while (r < end && is_blank(*r)) ++r;
            if (r < end && *r == '(') {
                ++r;
                while (r < end && is_blank(*r)) ++r;
                if (r < end && *r == ')') {
                    ++r;
                    while (r < end && is_blank(*r)) ++r;
                    if (r < end && *r == '/') start = r;
                }
            }
        }
        char* written = dup_range(start, static_cast<size_t>(end - start));
        // Kind tests as steps (element(a), attribute()) in their name-test form.
        char* text = written ? xslt_pattern_root_form(written) : nullptr;
        xslt_free(written);
        if (!text) {
            c->failed = 1;
            return false;
        }
        quorvel_xpath_compiled* compiled = quorvel_xpath_compile(text);
        if (!compiled) {
            const char* why = quorvel_last_error();
            xslt_compile_fail(c, element, "match \"%s\" does not compile: %s", xslt_quote(text).text,
                              why && *why ? why : "XPath syntax error");
            xslt_free(text);
            return true;
        }
        if (!compiled->tree || !xslt_pattern_form_ok(compiled->tree->root)) {
            xslt_compile_fail(c, element, "XTSE0340: match \"%s\" is an expression no pattern may take",
                              xslt_quote(text).text);
            quorvel_xpath_compiled_free(compiled);
            xslt_free(text);
            return true;
        }
        auto* pattern = static_cast<quorvel_xslt_pattern*>(xslt_calloc(1, sizeof(quorvel_xslt_pattern)));
        if (!pattern) {
            quorvel_xpath_compiled_free(compiled);
            xslt_free(text);
            c->failed = 1;
            return false;
        }
        pattern->compiled = compiled;
        if (!default_ns.active()) xslt_pattern_compile_steps(pattern, text);
        xslt_pattern_derive_keys(pattern, text, has_priority, priority);
        if (default_ns.active()) pattern->name_key_set = pattern->element_key_set = pattern->attr_key_set = 0;
        xslt_free(text);
        *tail = pattern;
        tail = &pattern->next;
        return true;
    });
}

// The default-mode in force at element: on the element or its nearest
// ancestor (xsl:default-mode on elements outside the XSLT namespace), with
// the element that carries it; NULL when none says.
const char* default_mode_at(quorvel_element* element, quorvel_element** holder) {
    for (quorvel_element* e = element; e; e = quorvel_element_parent(e)) {
        const char* text = nullptr;
        if (node_is_xsl(e, nullptr))
            text = attr(e, "default-mode");
        else if (quorvel_attribute* a = find_attr_expanded_len(e, kXslNamespace, "default-mode", 12))
            text = quorvel_attribute_read_value(e, a);
        if (text) {
            *holder = e;
            return text;
        }
    }
    return nullptr;
}

// xsl:context-item, the first child of a template: whether the template
// takes the caller's context item (use="required", the default "optional"),
// or runs without one (use="absent"), and the item type the context item
// must have (as=, one item type, no occurrence indicator), checked when the
// template is invoked.
void compile_context_item(quorvel_xslt_compiler* c, quorvel_element* element, quorvel_xslt_template* t) {
    quorvel_element* found = nullptr;
    for (quorvel_element* e = quorvel_element_first_child_any(element); e; e = quorvel_element_next_sibling_any(e)) {
        if (!node_is_xsl(e, "context-item")) continue;
        if (found) {
            xslt_compile_fail(c, e, "XTSE0010: a template has one xsl:context-item at most");
            return;
        }
        found = e;
    }
    if (!found) return;
    const char* use = attr(found, "use");
    if (use) {
        while (*use == ' ' || *use == '\t' || *use == '\n' || *use == '\r') use++;
        size_t n = std::strlen(use);
        while (n && (use[n - 1] == ' ' || use[n - 1] == '\t' || use[n - 1] == '\n' || use[n - 1] == '\r')) n--;
        auto is = [&](const char* word) { return std::strlen(word) == n && !std::strncmp(use, word, n); };
        if (is("absent")) t->context_absent = 1;
        else if (is("required")) t->context_required = 1;
        else if (!is("optional")) {
            xslt_compile_fail(c, found, "XTSE0020: xsl:context-item use=\"%s\" is not required, optional or absent", use);
            return;
        }
        // A template rule always has a context item.
        if (!t->context_required && !attr(element, "name")) {
            xslt_compile_fail(c, found, "XTSE0020: the xsl:context-item of a template without a name may only be "
                                        "use=\"required\"");
            return;
        }
    }
    const char* as = attr(found, "as");
    if (!as) return;
    if (t->context_absent) {
        xslt_compile_fail(c, found, "XTSE3088: xsl:context-item use=\"absent\" takes no as attribute");
        return;
    }
    if (!xslt_as_is_sequence_type(c, found, as)) return;
    // One item type: an occurrence indicator at the end (after blanks and
    // comments are set aside by the parse below) is no part of it.
    const char* end = as + std::strlen(as);
    while (end > as && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r')) end--;
    if (end > as && (end[-1] == '?' || end[-1] == '*' || end[-1] == '+')) {
        xslt_compile_fail(c, found, "XTSE0020: xsl:context-item as=\"%s\" is an item type with no occurrence indicator",
                          as);
        return;
    }
    static const char kLead[] = ". instance of ";
    const size_t n = std::strlen(as);
    char* check = static_cast<char*>(xslt_alloc(sizeof kLead + n));
    if (!check) {
        c->failed = 1;
        return;
    }
    std::memcpy(check, kLead, sizeof kLead - 1);
    std::memcpy(check + sizeof kLead - 1, as, n + 1);
    {
        xslt_xpath_ns_scope scope(found);
        t->context_check = quorvel_xpath_compile(check);
    }
    xslt_free(check);
    if (!t->context_check) {
        xslt_compile_fail(c, found, "XTSE0020: xsl:context-item as=\"%s\" is no item type", as);
        return;
    }
    t->context_ns_set = xslt_ns_set_in_scope(found);
}

void compile_template(quorvel_xslt_compiler* c, quorvel_element* element) {
    quorvel_xslt_stylesheet* s = c->stylesheet;
    const char* match = attr(element, "match");
    const char* name = attr(element, "name");
    const char* mode = attr(element, "mode");
    if (!match && !name) {
        xslt_compile_fail(c, element, "a template needs a match or a name attribute");
        return;
    }
    if (match && !*match) {
        xslt_compile_fail(c, element, "match=\"\" is empty");
        return;
    }
    auto* t = static_cast<quorvel_xslt_template*>(xslt_calloc(1, sizeof(quorvel_xslt_template)));
    if (!t) return;
    t->name = xslt_expanded_name(element, name);
    // A rule of each mode the list names; without the attribute, of the
    // default mode in force.
    bool modes_ok = true;
    auto add_mode = [&](const char* token) {
        if (!modes_ok) return;
        if (std::strcmp(token, "#all") == 0) {
            t->all_modes = 1;
            return;
        }
        char* m = nullptr;
        if (!xslt_mode_token(element, token, &m)) {
            modes_ok = false;
            return;
        }
        for (size_t i = 0; i < t->mode_list_count; ++i)
            if ((!m && !t->modes[i]) || (m && t->modes[i] && std::strcmp(m, t->modes[i]) == 0)) {
                xslt_free(m);
                return;
            }
        if (!append(&t->modes, &t->mode_list_count, m)) {
            xslt_free(m);
            modes_ok = false;
        }
    };
    if (mode)
        each_token(mode, kSpaceDelimiters, add_mode);
    else
        add_mode("#default");
    if (!modes_ok) {
        xslt_free(t->name);
        for (size_t i = 0; i < t->mode_list_count; ++i) xslt_free(t->modes[i]);
        xslt_free(t->modes);
        xslt_free(t);
        c->failed = 1;
        return;
    }
    t->import_depth = c->import_depth;
    t->module_instance = c->module_instance;
    t->import_root = c->precedence_group;
    t->imports_end = static_cast<size_t>(-1);  // the principal module imports every other
    t->line = quorvel_node_line(reinterpret_cast<quorvel_node*>(element));
    t->ns_set = xslt_ns_set_in_scope(element);
    t->body = parse_content_ws(c, element);
    compile_context_item(c, element, t);
    // A declared result type: the body after the parameters runs as one
    // sequence constructor whose result is converted to the type.
    if (quorvel_xslt_type* as = xslt_compile_type(c, element)) {
        auto* wrap = static_cast<quorvel_xslt_instr*>(xslt_calloc(1, sizeof(quorvel_xslt_instr)));
        if (!wrap) {
            xslt_type_free(as);
            c->failed = 1;
        } else {
            wrap->kind = XSLT_OP_SEQUENCE;
            wrap->as = as;
            wrap->line = t->line;
            wrap->ns_set = xslt_shared_ns_set(c, element);
            quorvel_xslt_instr** link = &t->body;
            while (*link && (*link)->kind == XSLT_OP_VARIABLE && (*link)->is_param) link = &(*link)->next;
            wrap->children = *link;
            *link = wrap;
        }
    }
    const char* priority_text = attr(element, "priority");
    int32_t has_priority = 0;
    double priority = 0;
    if (nonempty(priority_text)) {
        char* end = nullptr;
        priority = std::strtod(priority_text, &end);
        has_priority = end != priority_text;
    }
    if (match) compile_match(c, element, t, match, has_priority, priority);
    t->explicit_priority = has_priority;
    t->order = s->template_count;
    if (!c->template_tail) c->template_tail = &s->templates;
    *c->template_tail = t;
    c->template_tail = &t->next;
    ++s->template_count;
}

void compile_key(quorvel_xslt_compiler* c, quorvel_element* element) {
    auto* key = static_cast<quorvel_xslt_key_decl*>(xslt_calloc(1, sizeof(quorvel_xslt_key_decl)));
    if (!key) return;
    // A prefixed name is kept as {uri}local, the form key() looks it up by,
    // so two prefixes of one namespace name one key.
    const char* name = attr(element, "name");
    const char* colon = name ? std::strchr(name, ':') : nullptr;
    const char* uri = nullptr;
    char prefix[128];
    if (colon && static_cast<size_t>(colon - name) < sizeof prefix) {
        std::memcpy(prefix, name, static_cast<size_t>(colon - name));
        prefix[colon - name] = '\0';
        uri = quorvel_element_namespace_for_prefix(element, prefix);
    }
    if (uri && *uri) {
        size_t length = std::strlen(uri) + std::strlen(colon + 1) + 3;
        key->name = static_cast<char*>(xslt_alloc(length));
        if (key->name) std::snprintf(key->name, length, "{%s}%s", uri, colon + 1);
    } else {
        key->name = xslt_strdup(name && name[0] == 'Q' && name[1] == '{' ? name + 1 : name);
    }
    const char* match = attr(element, "match");
    if (nonempty(match)) {
        key->match.compiled = compile_pattern_attr(c, element, "match");
        // The step form reads names in no namespace alone.
        const char* uri = xslt_xpath_default_ns(element);
        if (key->match.compiled && !(uri && uri[0]))
            xslt_pattern_compile_steps(&key->match, key->match.compiled->text);
    }
    key->use = compile_attr_sp(c, element, "use");
    key->composite = yes_value(attr(element, "composite"));
    // Key values are compared by code point: another collation is refused.
    if (const char* collation = attr(element, "collation"); collation && !xslt_collation_known(collation))
        xslt_compile_fail(c, element, "XTSE1210: xsl:key collation \"%.200s\" is not supported", collation);
    // Without use, the key's content gives its values.
    key->body = parse_content_ws(c, element);
    if (key->body && attr(element, "use"))
        xslt_compile_fail(c, element, "XTSE1205: xsl:key has a use attribute and content: one of them gives the values");
    key->ns_set = xslt_ns_set_in_scope(element);
    quorvel_xslt_key_decl** tail = &c->stylesheet->keys;
    while (*tail) tail = &(*tail)->next;
    *tail = key;
}

void compile_accumulator(quorvel_xslt_compiler* c, quorvel_element* element) {
    const char* name = attr(element, "name");
    if (!nonempty(name)) return;
    auto* acc = static_cast<quorvel_xslt_accumulator_decl*>(xslt_calloc(1, sizeof(quorvel_xslt_accumulator_decl)));
    if (!acc) return;
    acc->name = xslt_strdup(name);
    acc->initial = compile_attr_sp(c, element, "initial-value");
    if (quorvel_xslt_type* type = xslt_compile_type(c, element)) {
        acc->type = static_cast<quorvel_xslt_instr*>(xslt_calloc(1, sizeof(quorvel_xslt_instr)));
        if (!acc->type) {
            c->failed = 1;
            xslt_type_free(type);
        } else {
            acc->type->kind = XSLT_OP_VARIABLE;
            acc->type->copy_default_index = -1;
            acc->type->name = xslt_strdup(name);
            acc->type->line = quorvel_node_line(reinterpret_cast<quorvel_node*>(element));
            acc->type->as = type;
            acc->type->ns_set = xslt_shared_ns_set(c, element);
        }
    }
    quorvel_xslt_accumulator_rule** rule_tail = &acc->rules;
    for (quorvel_element* r = quorvel_element_first_child_any(element); r; r = quorvel_element_next_sibling_any(r)) {
        if (!node_is_xsl(r, "accumulator-rule")) continue;
        auto* rule = static_cast<quorvel_xslt_accumulator_rule*>(xslt_calloc(1, sizeof(quorvel_xslt_accumulator_rule)));
        if (!rule) break;
        rule->match = compile_pattern_attr(c, r, "match");
        rule->select = compile_attr_sp(c, r, "select");
        if (!rule->select) rule->content = parse_content_ws(c, r);
        const char* phase = attr(r, "phase");
        rule->end_phase = phase && std::strcmp(phase, "end") == 0;
        *rule_tail = rule;
        rule_tail = &rule->next;
    }
    quorvel_xslt_accumulator_decl** tail = &c->stylesheet->accumulators;
    while (*tail) tail = &(*tail)->next;
    *tail = acc;
}

void compile_mode(quorvel_xslt_compiler* c, quorvel_element* element) {
    static const struct { const char* text; int32_t value; } kinds[] = {
        {"deep-copy", XSLT_NO_MATCH_DEEP_COPY},       {"shallow-copy", XSLT_NO_MATCH_SHALLOW_COPY},
        {"shallow-skip", XSLT_NO_MATCH_SHALLOW_SKIP}, {"deep-skip", XSLT_NO_MATCH_DEEP_SKIP},
        {"text-only-copy", XSLT_NO_MATCH_TEXT_ONLY_COPY}, {"fail", XSLT_NO_MATCH_FAIL}};
    const char* on_no_match = attr(element, "on-no-match");
    int32_t rule = XSLT_NO_MATCH_NOT_GIVEN;
    for (const auto& k : kinds)
        if (on_no_match && std::strcmp(on_no_match, k.text) == 0) rule = k.value;
    const char* multiple = attr(element, "on-multiple-match");
    const int32_t fail_on_multiple = multiple && std::strcmp(multiple, "fail") == 0;
    const char* name = attr(element, "name");
    quorvel_xslt_stylesheet* s = c->stylesheet;
    if (nonempty(name)) {
        // A named mode keeps its own on-no-match; its accumulators are those
        // of the unnamed mode.
        char* key = nullptr;
        if (!xslt_mode_token(element, name, &key)) {
            c->failed = 1;
            return;
        }
        if (!key) {
            // name="#unnamed" is not a mode name; nothing to record.
            return;
        }
        auto* d = static_cast<quorvel_xslt_mode_decl*>(xslt_calloc(1, sizeof(quorvel_xslt_mode_decl)));
        if (!d) {
            xslt_free(key);
            c->failed = 1;
            return;
        }
        d->name = key;
        d->on_no_match = rule;
        d->fail_on_multiple = fail_on_multiple;
        d->next = s->mode_decls;
        s->mode_decls = d;
        return;
    }
    const char* use = attr(element, "use-accumulators");
    if (use && std::strcmp(use, "#all") == 0)
        s->use_all_accumulators = 1;
    else
        each_token(use, kListDelimiters,
                   [&](const char* token) { append_string(&s->use_accumulators, &s->use_accumulator_count, token); });
    if (rule != XSLT_NO_MATCH_NOT_GIVEN) s->on_no_match = rule;
    if (fail_on_multiple) s->fail_on_multiple = 1;
}

// A NULL-terminated copy of the tokens; NULL only when memory runs out.
char** terminated_tokens(const char* text, const char* delimiters) {
    char** array = nullptr;
    size_t count = 0;
    bool ok = true;
    each_token(text, delimiters, [&](const char* token) { ok = ok && append_string(&array, &count, token); });
    if (ok) ok = append(&array, &count, static_cast<char*>(nullptr));
    if (!ok) {
        for (size_t i = 0; i < count; ++i) xslt_free(array[i]);
        xslt_free(array);
        return nullptr;
    }
    return array;
}

// A character map's name as it is compared: "{uri}local" when prefixed
// (two prefixes for one namespace name the same map), else as written.
char* character_map_name(quorvel_element* e, const char* qname) {
    // Written as Q{uri}local already: {uri}local, or the local name alone
    // in no namespace, as an unprefixed name is kept.
    if (qname[0] == 'Q' && qname[1] == '{') {
        const char* close = std::strchr(qname, '}');
        if (close && close == qname + 2) return xslt_strdup(close + 1);
        if (close) return xslt_strdup(qname + 1);
    }
    const char* colon = std::strchr(qname, ':');
    if (!colon) return xslt_strdup(qname);
    char* prefix = xslt_strdup(qname);
    if (!prefix) return nullptr;
    prefix[colon - qname] = '\0';
    const char* uri = quorvel_element_namespace_for_prefix(e, prefix);
    xslt_free(prefix);
    if (!uri) uri = "";
    const size_t size = std::strlen(uri) + std::strlen(colon + 1) + 3;
    auto* name = static_cast<char*>(xslt_alloc(size));
    if (name) std::snprintf(name, size, "{%s}%s", uri, colon + 1);
    return name;
}

// The output settings of one xsl:output into s: the stylesheet's own, or
// the record of a named definition.
// Declarations of one definition merge: each sets what it writes and
// leaves the rest as the earlier ones set it.
// Each name of a list by its expanded name, Q{uri}local, appended to
// names: an unprefixed one is in the default namespace in scope at e.
void append_expanded_names(quorvel_element* e, const char* list, char*** names, size_t* count) {
    each_token(list, kListDelimiters, [&](const char* token) {
        if (!std::strncmp(token, "Q{", 2)) {
            append_string(names, count, token);
            return;
        }
        const char* colon = std::strchr(token, ':');
        const char* uri = colon ? quorvel_element_lookup_namespace_n(e, token, static_cast<size_t>(colon - token))
                                : quorvel_element_lookup_namespace(e, nullptr);
        const char* local = colon ? colon + 1 : token;
        const size_t size = std::strlen(uri ? uri : "") + std::strlen(local) + 4;
        auto* name = static_cast<char*>(xslt_alloc(size));
        if (!name) return;
        std::snprintf(name, size, "Q{%s}%s", uri ? uri : "", local);
        if (!append(names, count, name)) xslt_free(name);
    });
}

void read_output(quorvel_xslt_stylesheet* s, quorvel_element* e) {
    if (const char* method = attr(e, "method")) {
        const xslt_method_kind kind = xslt_method_named(method);
        s->method_text = kind == XSLT_METHOD_TEXT;
        s->method_html = kind == XSLT_METHOD_HTML;
        s->method_xhtml = kind == XSLT_METHOD_XHTML;
        s->method_given = kind != XSLT_METHOD_NONE;
        // json, adaptive and extension methods are not written by this
        // library: kept to refuse the output by name.
        replace(&s->method_other, kind == XSLT_METHOD_OTHER ? method : nullptr);
    }
    if (const char* indent = attr(e, "indent"))
        s->indent = xslt_boolean_says(indent, true) ? 1 : 0;
    if (const char* cdata = attr(e, "cdata-section-elements")) {
        // Each name by its expanded name, Q{uri}local: an unprefixed one is
        // in the default namespace in scope.
        append_expanded_names(e, cdata, &s->cdata_elements, &s->cdata_count);
        if (char** list = terminated_tokens(cdata, kListDelimiters)) {
            for (char** p = s->cdata_list; p && *p; ++p) xslt_free(*p);
            xslt_free(s->cdata_list);
            s->cdata_list = list;
        }
    }
    if (const char* suppress = attr(e, "suppress-indentation"))
        append_expanded_names(e, suppress, &s->suppress_elements, &s->suppress_count);
    if (const char* bom = attr(e, "byte-order-mark")) s->byte_order_mark = xslt_boolean_says(bom, true);
    if (const char* undeclare = attr(e, "undeclare-prefixes"))
        s->undeclare_prefixes = xslt_boolean_says(undeclare, true);
    // "#absent" stands for no separator, undoing one an earlier declaration gave.
    if (const char* separator = attr(e, "item-separator"))
        replace(&s->item_separator, std::strcmp(separator, "#absent") != 0 ? separator : nullptr);
    if (const char* form = attr(e, "normalization-form")) replace(&s->normalization_form, form);
    if (const char* document = attr(e, "parameter-document")) replace(&s->parameter_document, document);
    if (const char* omit = attr(e, "omit-xml-declaration"))
        s->omit_xml_declaration = xslt_boolean_says(omit, true);
    if (attr(e, "encoding")) replace(&s->encoding, attr(e, "encoding"));
    if (attr(e, "version")) replace(&s->output_version, attr(e, "version"));
    if (attr(e, "html-version")) replace(&s->html_version, attr(e, "html-version"));
    if (const char* escape = attr(e, "escape-uri-attributes")) {
        while (*escape == ' ' || *escape == '\t' || *escape == '\n' || *escape == '\r') ++escape;
        s->uri_attributes_as_is = !std::strncmp(escape, "no", 2) || !std::strncmp(escape, "false", 5) ||
                                  !std::strncmp(escape, "0", 1);
    }
    if (const char* include = attr(e, "include-content-type"))
        s->omit_content_type = xslt_boolean_says(include, false);
    const char* standalone = attr(e, "standalone");
    if (nonempty(standalone)) {
        while (*standalone == ' ' || *standalone == '\t' || *standalone == '\n' || *standalone == '\r') ++standalone;
        s->standalone = !std::strncmp(standalone, "omit", 4)                                                   ? -1
                        : !std::strncmp(standalone, "yes", 3) || !std::strncmp(standalone, "true", 4) ||
                                  !std::strncmp(standalone, "1", 1)
                            ? 1
                            : 0;
    }
    if (nonempty(attr(e, "media-type"))) replace(&s->media_type, attr(e, "media-type"));
    if (attr(e, "doctype-system")) replace(&s->doctype_system, attr(e, "doctype-system"));
    if (attr(e, "doctype-public")) replace(&s->doctype_public, attr(e, "doctype-public"));
    each_token(attr(e, "use-character-maps"), kListDelimiters, [&](const char* token) {
        char* name = character_map_name(e, token);
        if (name && !append(&s->use_character_maps, &s->use_character_map_count, name)) xslt_free(name);
    });
}

// An unnamed xsl:output sets the principal output; a named one is a
// definition of its own that xsl:result-document format= picks, leaving
// the principal output as it is.
void compile_output(quorvel_xslt_compiler* c, quorvel_element* e) {
    const char* written = attr(e, "name");
    if (!nonempty(written)) {
        read_output(c->stylesheet, e);
        return;
    }
    // Kept as {uri}local: format= names it by expanded name.
    char* expanded = character_map_name(e, written);
    if (!expanded) {
        c->failed = 1;
        return;
    }
    const char* name = expanded;
    quorvel_xslt_output_format* f = c->stylesheet->formats;
    while (f && std::strcmp(f->name, name) != 0) f = f->next;
    if (!f) {
        f = static_cast<quorvel_xslt_output_format*>(xslt_calloc(1, sizeof(quorvel_xslt_output_format)));
        auto* settings = f ? static_cast<quorvel_xslt_stylesheet*>(xslt_calloc(1, sizeof(quorvel_xslt_stylesheet)))
                           : nullptr;
        if (!settings) {
            xslt_free(f);
            xslt_free(expanded);
            c->failed = 1;
            return;
        }
        settings->standalone = -1;
        settings->indent = -1;
        settings->version = c->stylesheet->version;
        f->name = expanded;
        expanded = nullptr;
        f->settings = settings;
        f->next = c->stylesheet->formats;
        c->stylesheet->formats = f;
    }
    xslt_free(expanded);
    read_output(f->settings, e);
}

void free_character_map(quorvel_xslt_character_map* map) {
    for (size_t i = 0; i < map->count; ++i) {
        xslt_free(map->characters[i]);
        xslt_free(map->strings[i]);
    }
    xslt_free(map->characters);
    xslt_free(map->strings);
    xslt_free(map->name);
    for (size_t i = 0; i < map->use_count; ++i) xslt_free(map->uses[i]);
    xslt_free(map->uses);
}

// Of the character maps of one name, only those of the highest import
// precedence count: the others are dropped. Two of them at that precedence
// fail the compilation (XTSE1580).
bool drop_superseded_character_maps(quorvel_xslt_compiler* c) {
    quorvel_xslt_stylesheet* s = c->stylesheet;
    const size_t n = s->character_map_count;
    // superseded(m): another map of its name has a higher precedence;
    // twin(m): another one has the same.
    auto compare = [s, n](size_t m, bool* twin) {
        bool superseded = false;
        *twin = false;
        for (size_t k = 0; k < n && !superseded; k++) {
            const quorvel_xslt_character_map& other = s->character_maps[k];
            if (k == m || std::strcmp(other.name, s->character_maps[m].name) != 0) continue;
            superseded = other.precedence > s->character_maps[m].precedence;
            *twin = *twin || other.precedence == s->character_maps[m].precedence;
        }
        return superseded;
    };
    for (size_t m = 0; m < n; m++) {
        bool twin;
        if (!compare(m, &twin) && twin) {
            xslt_compile_fail(c, nullptr,
                              "XTSE1580: two xsl:character-map declarations named %s have one import precedence",
                              s->character_maps[m].name);
            return false;
        }
    }
    // Decided for every map before any is dropped.
    bool* drop = static_cast<bool*>(xslt_calloc(n ? n : 1, sizeof(bool)));
    if (!drop) {
        xslt_compile_fail_memory(c, nullptr, "out of memory reading the character maps");
        return false;
    }
    for (size_t m = 0; m < n; m++) {
        bool twin;
        drop[m] = compare(m, &twin);
    }
    size_t kept = 0;
    for (size_t m = 0; m < n; m++) {
        if (drop[m]) free_character_map(&s->character_maps[m]);
        else s->character_maps[kept++] = s->character_maps[m];
    }
    xslt_free(drop);
    s->character_map_count = kept;
    return true;
}

void compile_character_map(quorvel_xslt_compiler* c, quorvel_element* e) {
    const char* name = attr(e, "name");
    if (!nonempty(name)) return;
    for (quorvel_element* o = quorvel_element_first_child_any(e); o; o = quorvel_element_next_sibling_any(o))
        if (node_is_xsl(o, "output-character") && !xslt_check_attributes(c, o)) return;
    quorvel_xslt_stylesheet* s = c->stylesheet;
    quorvel_xslt_character_map map{};
    map.precedence_group = c->precedence_group;
    map.name = character_map_name(e, name);
    if (!map.name) return;
    each_token(attr(e, "use-character-maps"), kListDelimiters, [&](const char* token) {
        char* used = character_map_name(e, token);
        if (used && !append(&map.uses, &map.use_count, used)) xslt_free(used);
    });
    size_t strings = 0;
    for (quorvel_element* o = quorvel_element_first_child_any(e); o; o = quorvel_element_next_sibling_any(o)) {
        if (!node_is_xsl(o, "output-character")) continue;
        const char* character = attr(o, "character");
        if (!nonempty(character)) continue;
        const char* string = attr(o, "string");
        size_t before = map.count;
        if (!append_string(&map.characters, &map.count, character)) break;
        if (!append_string(&map.strings, &strings, string ? string : "")) {
            xslt_free(map.characters[--map.count]);
            break;
        }
        (void)before;
    }
    if (!append(&s->character_maps, &s->character_map_count, map)) {
        for (size_t i = 0; i < map.count; ++i) {
            xslt_free(map.characters[i]);
            xslt_free(map.strings[i]);
        }
        xslt_free(map.characters);
        xslt_free(map.strings);
        xslt_free(map.name);
        for (size_t i = 0; i < map.use_count; ++i) xslt_free(map.uses[i]);
        xslt_free(map.uses);
    }
}

// Every character map a stylesheet names exists, and no map uses itself
// through others. False with the compilation failed (XTSE1590, XTSE1600).
bool character_map_names_resolve(quorvel_xslt_compiler* c) {
    const quorvel_xslt_stylesheet* s = c->stylesheet;
    const size_t n = s->character_map_count;
    auto find = [&](const char* name) {
        for (size_t k = 0; k < n; k++)
            if (!std::strcmp(s->character_maps[k].name, name)) return k;
        return n;
    };
    for (size_t u = 0; u < s->use_character_map_count; u++)
        if (find(s->use_character_maps[u]) == n) {
            xslt_compile_fail(c, nullptr, "XTSE1590: no xsl:character-map is named %s", s->use_character_maps[u]);
            return false;
        }
    for (size_t m = 0; m < n; m++)
        for (size_t u = 0; u < s->character_maps[m].use_count; u++)
            if (find(s->character_maps[m].uses[u]) == n) {
                xslt_compile_fail(c, nullptr, "XTSE1590: no xsl:character-map is named %s",
                                  s->character_maps[m].uses[u]);
                return false;
            }
    // A walk from each map over the maps it uses, each map once; meeting
    // the first map again is a cycle.
    if (!n) return true;
    auto* pending = static_cast<size_t*>(xslt_alloc(n * sizeof(size_t)));
    auto* seen = static_cast<bool*>(xslt_alloc(n * sizeof(bool)));
    bool ok = pending && seen;
    if (!ok) xslt_compile_fail_memory(c, nullptr, "out of memory reading the character maps");
    for (size_t m = 0; ok && m < n; m++) {
        for (size_t k = 0; k < n; k++) seen[k] = false;
        size_t top = 0;
        pending[top++] = m;
        while (ok && top) {
            size_t at = pending[--top];
            for (size_t u = 0; ok && u < s->character_maps[at].use_count; u++) {
                size_t k = find(s->character_maps[at].uses[u]);
                if (k == m) {
                    xslt_compile_fail(c, nullptr, "XTSE1600: the character map %s uses itself",
                                      s->character_maps[m].name);
                    ok = false;
                } else if (k < n && !seen[k]) {
                    // Each map is pushed once, so the stack never holds more than n.
                    seen[k] = true;
                    pending[top++] = k;
                }
            }
        }
    }
    xslt_free(pending);
    xslt_free(seen);
    return ok;
}

// Gives every character map the entries of the maps it uses (and of
// theirs, each map once) before its own, in the order the maps are named,
// so that output looks in one list where the last entry for a character
// wins. False when memory ran out.
bool flatten_character_maps(quorvel_xslt_stylesheet* s) {
    const size_t n = s->character_map_count;
    bool any_uses = false;
    for (size_t m = 0; m < n; m++) any_uses = any_uses || s->character_maps[m].use_count;
    if (!any_uses) return true;
    struct frame {
        size_t map;
        size_t next_use;
    };
    struct entries {
        char** characters;
        char** strings;
        size_t count;
    };
    auto* seen = static_cast<size_t*>(xslt_alloc(n * sizeof(size_t)));
    auto* stack = static_cast<frame*>(xslt_alloc(n * sizeof(frame)));
    auto* made = static_cast<entries*>(xslt_calloc(n, sizeof(entries)));
    bool ok = seen && stack && made;
    for (size_t m = 0; ok && m < n; m++) seen[m] = SIZE_MAX;
    for (size_t m = 0; ok && m < n; m++) {
        size_t strings = 0, top = 0;
        seen[m] = m;
        stack[top++] = frame{m, 0};
        while (ok && top) {
            frame& f = stack[top - 1];
            const quorvel_xslt_character_map& map = s->character_maps[f.map];
            if (f.next_use < map.use_count) {
                const char* name = map.uses[f.next_use++];
                for (size_t k = 0; k < n; k++) {
                    if (seen[k] == m || std::strcmp(s->character_maps[k].name, name) != 0) continue;
                    seen[k] = m;
                    stack[top++] = frame{k, 0};
                    break;
                }
                continue;
            }
            // Every map this one uses is in: its own entries follow.
            for (size_t e = 0; ok && e < map.count; e++) {
                ok = append_string(&made[m].characters, &made[m].count, map.characters[e]);
                if (ok && !append_string(&made[m].strings, &strings, map.strings[e])) {
                    xslt_free(made[m].characters[--made[m].count]);
                    ok = false;
                }
            }
            top--;
        }
    }
    for (size_t m = 0; made && m < n; m++) {
        quorvel_xslt_character_map& map = s->character_maps[m];
        if (ok) {
            std::swap(map.characters, made[m].characters);
            std::swap(map.strings, made[m].strings);
            std::swap(map.count, made[m].count);
        }
        for (size_t e = 0; e < made[m].count; e++) {
            xslt_free(made[m].characters[e]);
            xslt_free(made[m].strings[e]);
        }
        xslt_free(made[m].characters);
        xslt_free(made[m].strings);
    }
    xslt_free(seen);
    xslt_free(stack);
    xslt_free(made);
    return ok;
}

// The namespace an unprefixed element name read at e stands for: the
// nearest xpath-default-namespace (xsl:xpath-default-namespace on another
// element) when the nearest version is 2.0 or later; none ("") under
// version 1.0 rules.
const char* default_element_namespace(quorvel_element* e) {
    const char* uri = nullptr;
    for (; e; e = quorvel_element_parent(e)) {
        bool xsl = node_is_xsl(e, nullptr);
        if (!uri)
            uri = xsl ? attr(e, "xpath-default-namespace")
                      : quorvel_element_attribute_ns(e, kXslNamespace, "xpath-default-namespace");
        const char* version = xsl ? attr(e, "version") : quorvel_element_attribute_ns(e, kXslNamespace, "version");
        if (version) return std::strtod(version, nullptr) < 2.0 || !uri ? "" : uri;
        if (xsl && (node_is_xsl(e, "stylesheet") || node_is_xsl(e, "transform"))) break;
    }
    return "";
}

// The expanded form of a name test of xsl:strip-space or xsl:preserve-space
// read at e: "{uri}local", with "*" for a wildcard part ("*" alone stays
// "*"); the name as written when its prefix is not declared. NULL when
// memory runs out.
char* space_key(quorvel_element* e, const char* token) {
    if (!std::strcmp(token, "*")) return xslt_strdup("{*}*");
    const char* uri = "";
    const char* local = token;
    char* bound = nullptr;
    if (token[0] == 'Q' && token[1] == '{') {
        const char* close = std::strchr(token, '}');
        if (!close) return xslt_strdup(token);
        size_t n = static_cast<size_t>(close - token - 2);
        char* key = static_cast<char*>(xslt_alloc(n + std::strlen(close) + 2));
        if (!key) return nullptr;
        key[0] = '{';
        std::memcpy(key + 1, token + 2, n);
        std::strcpy(key + 1 + n, close);
        return key;
    }
    if (const char* colon = std::strchr(token, ':')) {
        local = colon + 1;
        if (colon == token + 1 && token[0] == '*') {
            uri = "*";
        } else {
            bound = resolve_set_uri(e, token);
            if (!bound || !bound[0]) {
                xslt_free(bound);
                return xslt_strdup(token);
            }
            uri = bound;
        }
    } else {
        uri = default_element_namespace(e);
    }
    size_t n = std::strlen(uri), m = std::strlen(local);
    char* key = static_cast<char*>(xslt_alloc(n + m + 3));
    if (key) {
        key[0] = '{';
        std::memcpy(key + 1, uri, n);
        key[n + 1] = '}';
        std::memcpy(key + n + 2, local, m + 1);
    }
    xslt_free(bound);
    return key;
}

// Records a name test of xsl:strip-space (or xsl:preserve-space) at the
// module's precedence; fails the compilation (XTSE0270) when the other
// declaration names the same test at the same precedence. False when the
// compilation failed.
bool note_space_name(quorvel_xslt_compiler* c, quorvel_element* e, const char* token, bool preserve) {
    char* expanded = space_key(e, token);
    size_t n = expanded ? std::strlen(expanded) : 0;
    char* key = expanded ? static_cast<char*>(xslt_alloc(n + 2)) : nullptr;
    if (key) {
        key[0] = preserve ? 'p' : 's';
        std::memcpy(key + 1, expanded, n + 1);
    }
    xslt_free(expanded);
    if (!key) {
        xslt_compile_fail_memory(c, e, "out of memory");
        return false;
    }
    for (size_t i = 0; i < c->space_key_count; i++) {
        const char* other = c->space_keys[i];
        if (c->space_key_precedences[i] == c->precedence_group && other[0] != key[0] && !std::strcmp(other + 1, key + 1)) {
            xslt_compile_fail(c, e, "XTSE0270: \"%s\" is named by both xsl:strip-space and xsl:preserve-space",
                              token);
            xslt_free(key);
            return false;
        }
    }
    size_t count = c->space_key_count;
    if (!append(&c->space_keys, &count, key)) {
        xslt_free(key);
        xslt_compile_fail_memory(c, e, "out of memory");
        return false;
    }
    size_t precedences = c->space_key_count;
    if (!append(&c->space_key_precedences, &precedences, c->precedence_group)) {
        // Keep the two arrays the same length: the key goes again.
        xslt_free(key);
        xslt_compile_fail_memory(c, e, "out of memory");
        return false;
    }
    c->space_key_count = count;
    return true;
}

void compile_space(quorvel_xslt_compiler* c, quorvel_element* e, bool preserve) {
    const char* elements = attr(e, "elements");
    if (!nonempty(elements)) return;
    quorvel_xslt_stylesheet* s = c->stylesheet;
    char** names = nullptr;
    size_t count = 0;
    bool ok = true;
    each_token(elements, kSpaceDelimiters, [&](const char* token) {
        if (!ok) return;
        // A name in both declarations at one precedence is an error from
        // version 2.0 on; version 1.0 lets the later declaration win.
        if (s->version >= 2 && !note_space_name(c, e, token, preserve)) {
            ok = false;
            return;
        }
        // The name is expanded here, in the scope of the declaration that
        // holds it: each module may bind its prefixes differently.
        char* copy = space_key(e, token);
        size_t space_count = s->space_count;
        size_t flags = s->space_count;
        size_t ranks = s->space_count;
        if (!copy || !append(&names, &count, copy)) {
            xslt_free(copy);
            ok = false;
            return;
        }
        // space_names shares the string; space_preserve and space_rank grow
        // beside it. The rank is the module's precedence group until that
        // module is compiled whole (set_precedence).
        if (!append(&s->space_names, &space_count, copy) ||
            !append(&s->space_preserve, &flags, static_cast<char>(preserve ? 1 : 0)) ||
            !append(&s->space_rank, &ranks, -static_cast<int64_t>(c->precedence_group) - 1)) {
            --count;
            xslt_free(copy);
            ok = false;
            return;
        }
        s->space_count = space_count;
    });
    if (!append(&names, &count, static_cast<char*>(nullptr))) {
        xslt_free(names);
        return;
    }
    // The names stay owned by space_names; the old array is only a view.
    char*** field = preserve ? &s->preserve_space : &s->strip_space;
    xslt_free(*field);
    *field = names;
}

void compile_namespace_alias(quorvel_xslt_compiler* c, quorvel_element* e) {
    auto* alias = static_cast<quorvel_xslt_namespace_alias*>(xslt_calloc(1, sizeof(quorvel_xslt_namespace_alias)));
    if (!alias) return;
    const char* from = attr(e, "stylesheet-prefix");
    const char* to = attr(e, "result-prefix");
    alias->stylesheet_prefix = from && std::strcmp(from, "#default") != 0 ? xslt_strdup(from) : nullptr;
    alias->result_prefix = to && std::strcmp(to, "#default") != 0 ? xslt_strdup(to) : nullptr;
    // The namespaces are those the prefixes have here; an undeclared default
    // namespace is no namespace.
    auto bound = [e](const char* prefix) -> const char* {
        if (prefix && !std::strcmp(prefix, "xml")) return kXmlNamespaceUri;
        return quorvel_element_namespace_for_prefix(e, prefix);
    };
    const char* from_uri = bound(alias->stylesheet_prefix);
    const char* to_uri = bound(alias->result_prefix);
    if ((from && !alias->stylesheet_prefix) || alias->stylesheet_prefix)
        alias->stylesheet_uri = xslt_strdup(from_uri ? from_uri : "");
    if ((to && !alias->result_prefix) || alias->result_prefix)
        alias->result_uri = xslt_strdup(to_uri ? to_uri : "");
    alias->next = c->stylesheet->namespace_aliases;
    c->stylesheet->namespace_aliases = alias;
}

quorvel_xslt_decimal_format* new_decimal_format() {
    auto* f = static_cast<quorvel_xslt_decimal_format*>(xslt_calloc(1, sizeof(quorvel_xslt_decimal_format)));
    if (!f) return nullptr;
    f->decimal_separator = xslt_strdup(".");
    f->grouping_separator = xslt_strdup(",");
    f->infinity = xslt_strdup("Infinity");
    f->nan = xslt_strdup("NaN");
    f->minus_sign = '-';
    f->percent = '%';
    f->per_mille = '%';
    f->zero_digit = '0';
    if (!f->decimal_separator || !f->grouping_separator || !f->infinity || !f->nan) {
        xslt_free(f->decimal_separator);
        xslt_free(f->grouping_separator);
        xslt_free(f->infinity);
        xslt_free(f->nan);
        xslt_free(f);
        return nullptr;
    }
    return f;
}

void compile_decimal_format(quorvel_xslt_compiler* c, quorvel_element* e) {
    quorvel_xslt_stylesheet* s = c->stylesheet;
    const char* name = attr(e, "name");
    char* uri = nullptr;
    const char* local = name;
    if (name) {
        if (const char* colon = std::strchr(name, ':')) {
            local = colon + 1;
            uri = resolve_set_uri(e, name);
        }
    }
    quorvel_xslt_decimal_format* found = nullptr;
    for (quorvel_xslt_decimal_format* f = s->decimal_formats; f && !found; f = f->next) {
        if (!name) {
            if (!f->name) found = f;
        } else if (f->name && std::strcmp(f->name, name) == 0 &&
                   std::strcmp(f->ns_uri ? f->ns_uri : "", uri ? uri : "") == 0) {
            found = f;
        }
    }
    if (!found) {
        found = new_decimal_format();
        if (!found) {
            xslt_free(uri);
            return;
        }
        found->name = xslt_strdup(name);
        found->ns_uri = uri;
        uri = nullptr;
        found->local_name = xslt_strdup(local);
        quorvel_xslt_decimal_format** tail = &s->decimal_formats;
        while (*tail) tail = &(*tail)->next;
        *tail = found;
    }
    xslt_free(uri);
    auto set_string = [&](char** field, const char* attribute) {
        const char* v = attr(e, attribute);
        if (nonempty(v)) replace(field, v);
    };
    auto set_byte = [&](char* field, const char* attribute) {
        const char* v = attr(e, attribute);
        if (nonempty(v)) *field = v[0];
    };
    set_string(&found->decimal_separator, "decimal-separator");
    set_string(&found->grouping_separator, "grouping-separator");
    set_string(&found->infinity, "infinity");
    set_string(&found->nan, "NaN");
    set_byte(&found->minus_sign, "minus-sign");
    set_byte(&found->percent, "percent");
    set_byte(&found->per_mille, "per-mille");
    set_byte(&found->zero_digit, "zero-digit");
    static const char* const kSignAttributes[] = {"percent", "per-mille", "digit", "pattern-separator",
                                                  "exponent-separator", "minus-sign"};
    for (size_t k = 0; k < std::size(kSignAttributes); k++) set_string(&found->signs[k], kSignAttributes[k]);
    // A zero digit beyond ASCII is kept whole: its first byte alone would
    // write broken UTF-8.
    const char* zero = attr(e, "zero-digit");
    if (nonempty(zero) && static_cast<unsigned char>(zero[0]) >= 0x80) {
        const auto* z = reinterpret_cast<const unsigned char*>(zero);
        uint32_t cp = 0;
        if (z[0] >= 0xF0 && z[1] && z[2] && z[3])
            cp = ((z[0] & 0x07u) << 18) | ((z[1] & 0x3Fu) << 12) | ((z[2] & 0x3Fu) << 6) | (z[3] & 0x3Fu);
        else if (z[0] >= 0xE0 && z[0] < 0xF0 && z[1] && z[2])
            cp = ((z[0] & 0x0Fu) << 12) | ((z[1] & 0x3Fu) << 6) | (z[2] & 0x3Fu);
        else if (z[0] >= 0xC0 && z[0] < 0xE0 && z[1])
            cp = ((z[0] & 0x1Fu) << 6) | (z[1] & 0x3Fu);
        found->zero_digit = '0';
        found->wide_zero = cp;
    } else if (nonempty(zero)) {
        found->wide_zero = 0;
    }
}

// Checks the prefixes of the root's extension-element-prefixes: each must
// be bound (XTSE1430), and not to a namespace the language reserves, whose
// elements are never extensions (XTSE0800). False with the compilation
// failed.
bool check_extension_prefixes(quorvel_xslt_compiler* c, quorvel_element* root) {
    static const char* const kReserved[] = {
        kXslNamespace,
        "http://www.w3.org/2001/XMLSchema",
        "http://www.w3.org/2001/XMLSchema-instance",
        "http://www.w3.org/2005/xpath-functions",
        "http://www.w3.org/2005/xqt-errors",
        "http://www.w3.org/XML/1998/namespace",
        "http://www.w3.org/2000/xmlns/",
    };
    const quorvel_xslt_stylesheet* s = c->stylesheet;
    for (size_t i = 0; i < s->extension_count; i++) {
        const char* prefix = s->extension_prefixes[i];
        const char* uri = std::strcmp(prefix, "#default") ? quorvel_element_namespace_for_prefix(root, prefix)
                                                           : quorvel_element_namespace_for_prefix(root, nullptr);
        if (!uri || !uri[0]) {
            xslt_compile_fail(c, root, "XTSE1430: the extension element prefix \"%s\" is not declared", prefix);
            return false;
        }
        for (const char* reserved : kReserved) {
            size_t n = std::strlen(reserved);
            // The function namespace reserves those below it (math, map, array) too.
            if (!std::strncmp(uri, reserved, n) && (!uri[n] || (uri[n] == '/' && reserved[n - 1] != '/'))) {
                xslt_compile_fail(c, root, "XTSE0800: the extension element prefix \"%s\" names the reserved "
                                  "namespace %s", prefix, uri);
                return false;
            }
        }
    }
    return true;
}

// Checks that the characters of each decimal format, as declarations of all
// modules leave it, play one part each: a format whose decimal separator,
// grouping separator, percent sign or digit (from its zero digit on) share
// a character cannot be read back (XTSE1300). Version 1.0 stylesheets keep
// the older leniency (a decimal comma declared alone stays usable). False
// with the compilation failed.
bool check_decimal_formats(quorvel_xslt_compiler* c) {
    if (c->stylesheet->version < 2) return true;
    for (const quorvel_xslt_decimal_format* f = c->stylesheet->decimal_formats; f; f = f->next) {
        const char* clash = nullptr;
        const char* decimal = f->decimal_separator ? f->decimal_separator : ".";
        const char* grouping = f->grouping_separator ? f->grouping_separator : ",";
        auto is_digit = [f](const char* text) {
            unsigned char zero = static_cast<unsigned char>(f->zero_digit ? f->zero_digit : '0');
            unsigned char ch = static_cast<unsigned char>(text[0]);
            return zero < 0x80 && text[0] && !text[1] && ch >= zero && ch <= zero + 9;
        };
        auto is_char = [](const char* text, char ch) { return ch && text[0] == ch && !text[1]; };
        if (!std::strcmp(decimal, grouping)) clash = "decimal-separator and grouping-separator";
        else if (is_char(decimal, f->percent)) clash = "decimal-separator and percent";
        else if (is_char(grouping, f->percent)) clash = "grouping-separator and percent";
        else if (is_digit(decimal)) clash = "decimal-separator and a digit";
        else if (is_digit(grouping)) clash = "grouping-separator and a digit";
        if (clash) {
            xslt_compile_fail(c, nullptr, "XTSE1300: xsl:decimal-format%s%s uses one character as %s",
                              f->name ? " " : "", f->name ? f->name : "", clash);
            return false;
        }
    }
    return true;
}

void compile_attribute_set(quorvel_xslt_compiler* c, quorvel_element* e) {
    const char* name = attr(e, "name");
    if (!nonempty(name)) return;
    auto* set = static_cast<quorvel_xslt_attribute_set*>(xslt_calloc(1, sizeof(quorvel_xslt_attribute_set)));
    if (!set) return;
    set->name = xslt_strdup(name);
    if (set->name) {
        const char* colon = std::strchr(set->name, ':');
        set->local = colon ? colon + 1 : set->name;
    }
    set->ns_uri = resolve_set_uri(e, name);
    set->import_depth = c->import_depth;
    set->precedence_group = c->precedence_group;
    for (quorvel_element* a = quorvel_element_first_child_any(e); a; a = quorvel_element_next_sibling_any(a)) {
        if (!node_is_xsl(a, "attribute")) continue;
        auto* item = static_cast<quorvel_xslt_attr_item*>(xslt_calloc(1, sizeof(quorvel_xslt_attr_item)));
        if (!item) break;
        item->name = xslt_strdup(attr(a, "name"));
        const char* value = nullptr;
        for (quorvel_node* n = quorvel_node_first_child(reinterpret_cast<quorvel_node*>(a)); n;
             n = quorvel_node_first_child(n)) {
            if (n->kind == QUORVEL_NODE_TEXT || n->kind == QUORVEL_NODE_CDATA) {
                value = quorvel_text_node_get_content(n);
                break;
            }
            if (n->kind != QUORVEL_NODE_ELEMENT) break;
        }
        item->value = xslt_strdup(value ? value : "");
        item->instr = parse_instruction(c, a);
        item->next = set->items;
        set->items = item;
    }
    size_t uri_count = 0;
    each_token(attr(e, "use-attribute-sets"), kListDelimiters, [&](const char* token) {
        char* uri = resolve_set_uri(e, token);
        if (!append_string(&set->used_names, &set->used_count, token)) {
            xslt_free(uri);
            return;
        }
        if (!append(&set->used_uris, &uri_count, uri)) {
            xslt_free(uri);
            xslt_free(set->used_names[--set->used_count]);
        }
    });
    set->next = c->stylesheet->attribute_sets;
    c->stylesheet->attribute_sets = set;
}

void compile_function(quorvel_xslt_compiler* c, quorvel_element* e) {
    const char* name = attr(e, "name");
    if (!nonempty(name)) return;
    auto* f = static_cast<quorvel_xslt_function_decl*>(xslt_calloc(1, sizeof(quorvel_xslt_function_decl)));
    if (!f) return;
    // Known by its expanded name, as calls find functions.
    const char* colon = std::strchr(name, ':');
    const char* uri = nullptr;
    if (colon && colon != name) {
        char* prefix = dup_range(name, static_cast<size_t>(colon - name));
        if (prefix) uri = quorvel_element_namespace_for_prefix(e, prefix);
        xslt_free(prefix);
    }
    if (uri && uri[0]) {
        size_t length = std::strlen(uri) + std::strlen(colon + 1) + 4;
        f->name = static_cast<char*>(xslt_alloc(length));
        if (f->name) std::snprintf(f->name, length, "Q{%s}%s", uri, colon + 1);
    } else {
        f->name = xslt_strdup(name);
    }
    f->body = parse_content_ws(c, e);
    quorvel_xslt_function_decl** tail = &c->stylesheet->functions;
    while (*tail) tail = &(*tail)->next;
    *tail = f;
}

void append_global(quorvel_xslt_compiler* c, quorvel_xslt_instr* instr) {
    quorvel_xslt_instr** tail = &c->stylesheet->globals;
    while (*tail) tail = &(*tail)->next;
    *tail = instr;
}

// Top-level XSLT elements this library reads nothing from, and those whose
// meaning it does not implement (refused rather than ignored, since ignoring
// them would change what the stylesheet computes).
constexpr const char* kSkippedDeclarations[] = {"global-context-item", "fallback", "expose", "accept"};
constexpr const char* kRefusedDeclarations[] = {"import-schema", "use-package", "override", "package"};

bool listed(const char* local, const char* const* list, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(list[i], local) == 0) return true;
    return false;
}

// ---- Run-time aids --------------------------------------------------------------------------

void build_named_hash(quorvel_xslt_stylesheet* s) {
    size_t capacity = 8;
    while (capacity < s->template_count * 2) capacity *= 2;
    s->named_templates = static_cast<quorvel_xslt_template**>(xslt_calloc(capacity, sizeof(quorvel_xslt_template*)));
    if (!s->named_templates) return;
    s->named_capacity = capacity;
    for (quorvel_xslt_template* t = s->templates; t; t = t->next) {
        if (!t->name) continue;
        size_t slot = xslt_hash_slot(xslt_hash(t->name, std::strlen(t->name)), capacity);
        while (s->named_templates[slot] && std::strcmp(s->named_templates[slot]->name, t->name) != 0)
            slot = (slot + 1) & (capacity - 1);
        // Of two templates with one name the later one stands.
        s->named_templates[slot] = t;
    }
}

quorvel_xslt_mode* find_or_add_mode(quorvel_xslt_stylesheet* s, const char* name) {
    for (size_t i = 0; i < s->mode_count; ++i) {
        const char* m = s->modes[i].name;
        if ((!m && !name) || (m && name && std::strcmp(m, name) == 0)) return &s->modes[i];
    }
    quorvel_xslt_mode mode{};
    mode.name = name;
    if (!append(&s->modes, &s->mode_count, mode)) return nullptr;
    return &s->modes[s->mode_count - 1];
}

bool bucket_add(quorvel_xslt_bucket* bucket, quorvel_xslt_template* t) {
    return append(&bucket->templates, &bucket->count, t);
}

// The slot for key in a table; NULL when the key is new and the table may
// take no more keys.
quorvel_xslt_bucket* bucket_slot(quorvel_xslt_bucket* table, size_t capacity, size_t* used, size_t max_used,
                                 const char* key, bool owned_key) {
    size_t slot = xslt_hash_slot(xslt_hash(key, std::strlen(key)), capacity);
    while (table[slot].key && std::strcmp(table[slot].key, key) != 0) slot = (slot + 1) & (capacity - 1);
    if (table[slot].key) return &table[slot];
    if (*used >= max_used) return nullptr;
    table[slot].key = owned_key ? xslt_strdup(key) : const_cast<char*>(key);
    if (!table[slot].key) return nullptr;
    ++*used;
    return &table[slot];
}

// Doubles a mode's name table. When memory runs out the table stays as it
// was (and further names go to the generic list).
void grow_name_buckets(quorvel_xslt_mode* mode) {
    size_t capacity = mode->name_bucket_capacity * 2;
    auto* table = static_cast<quorvel_xslt_bucket*>(xslt_calloc(capacity, sizeof(quorvel_xslt_bucket)));
    if (!table) return;
    for (size_t i = 0; i < mode->name_bucket_capacity; ++i) {
        const quorvel_xslt_bucket& b = mode->name_buckets[i];
        if (!b.key) continue;
        size_t slot = xslt_hash_slot(xslt_hash(b.key, std::strlen(b.key)), capacity);
        while (table[slot].key) slot = (slot + 1) & (capacity - 1);
        table[slot] = b;
    }
    xslt_free(mode->name_buckets);
    mode->name_buckets = table;
    mode->name_bucket_capacity = capacity;
}

// Files every matching template into its mode's buckets. Memory that runs
// out only sends templates to the generic list, which is always correct.
// Files a template's alternatives into one mode's buckets.
void index_template(quorvel_xslt_mode* mode, quorvel_xslt_template* t, size_t attr_capacity) {
    append(&mode->templates, &mode->template_count, t);
    bool generic = false;
    for (quorvel_xslt_pattern* p = t->patterns; p; p = p->next) {
        if (!p->element_key_set) {
            generic = true;
            continue;
        }
        quorvel_xslt_bucket* bucket = nullptr;
        if (!p->attr_key_set) {
            if (!mode->name_buckets) {
                mode->name_buckets = static_cast<quorvel_xslt_bucket*>(
                    xslt_calloc(kXsltNameBucketCapacity, sizeof(quorvel_xslt_bucket)));
                if (mode->name_buckets) mode->name_bucket_capacity = kXsltNameBucketCapacity;
            }
            // A table that fills up grows: a name that found no slot would
            // send its templates to the generic list, tested against every node.
            size_t capacity = mode->name_bucket_capacity;
            if (mode->name_buckets && mode->name_bucket_used >= capacity - capacity / 4) grow_name_buckets(mode);
            capacity = mode->name_bucket_capacity;
            if (mode->name_buckets)
                bucket = bucket_slot(mode->name_buckets, capacity, &mode->name_bucket_used, capacity - capacity / 4,
                                     p->element_key, false);
        } else {
            char key[kXsltAttrKeyMax + 1];
            int n = std::snprintf(key, sizeof key, "%s\x1F%s\x1F%s", p->element_key, p->attr_name, p->attr_value);
            if (n > 0 && static_cast<size_t>(n) <= kXsltAttrKeyMax) {
                if (!mode->attr_buckets) {
                    mode->attr_buckets =
                        static_cast<quorvel_xslt_bucket*>(xslt_calloc(attr_capacity, sizeof(quorvel_xslt_bucket)));
                    if (mode->attr_buckets) mode->attr_bucket_capacity = attr_capacity;
                }
                if (mode->attr_buckets)
                    bucket = bucket_slot(mode->attr_buckets, attr_capacity, &mode->attr_bucket_used,
                                         attr_capacity - attr_capacity / 4, key, true);
            }
        }
        if (!bucket || !bucket_add(bucket, t)) generic = true;
    }
    if (generic) append(&mode->generic, &mode->generic_count, t);
}

// Files every matching template into the buckets of each of its modes
// (mode="#all" rules into an index of their own that every mode consults).
// Memory that runs out only sends templates to the generic list, which is
// always correct.
void build_mode_indexes(quorvel_xslt_stylesheet* s) {
    size_t attr_keys = 0;
    for (quorvel_xslt_template* t = s->templates; t; t = t->next)
        for (quorvel_xslt_pattern* p = t->patterns; p; p = p->next) attr_keys += p->attr_key_set ? 1 : 0;
    size_t attr_capacity = 16;
    while (attr_capacity < attr_keys * 2) attr_capacity *= 2;
    for (quorvel_xslt_template* t = s->templates; t; t = t->next) {
        if (!t->patterns) continue;
        if (!t->patterns->next && t->patterns->name_key_set) {
            t->simple_key = t->patterns->name_key;
            t->simple_priority = t->patterns->priority;
        }
        for (size_t i = 0; i < t->mode_list_count; ++i)
            if (quorvel_xslt_mode* mode = find_or_add_mode(s, t->modes[i])) index_template(mode, t, attr_capacity);
        if (t->all_modes) {
            if (!s->all_modes)
                s->all_modes = static_cast<quorvel_xslt_mode*>(xslt_calloc(1, sizeof(quorvel_xslt_mode)));
            if (s->all_modes) index_template(s->all_modes, t, attr_capacity);
        }
    }
}

// Whether a run may write serialized text directly: nothing in the output
// settings asks for the serializer, and no body anywhere (templates with a
// match or only a name, stylesheet functions, globals) makes something the
// direct text cannot express.
int32_t decide_direct_output(const quorvel_xslt_stylesheet* s) {
    if (s->encoding || s->method_text || s->method_html || s->method_xhtml || s->indent == 1 || s->cdata_count ||
        s->character_map_count || s->standalone != -1 || s->doctype_system || s->doctype_public || s->version > 2)
        return 0;
    if (s->on_no_match != XSLT_NO_MATCH_NOT_GIVEN && s->on_no_match != XSLT_NO_MATCH_TEXT_ONLY_COPY) return 0;
    if (!stream_instrs_ok(s->globals)) return 0;
    for (const quorvel_xslt_template* t = s->templates; t; t = t->next)
        if (!stream_instrs_ok(t->body)) return 0;
    for (const quorvel_xslt_function_decl* f = s->functions; f; f = f->next)
        if (!stream_instrs_ok(f->body)) return 0;
    return 1;
}

}  // namespace

namespace {

// The element after e in document order, passing over e's content, within
// top; NULL at the end.
quorvel_element* after_content(quorvel_element* e, quorvel_element* top) {
    for (; e && e != top; e = quorvel_element_parent(e))
        if (quorvel_element* next = quorvel_element_next_sibling_any(e)) return next;
    return nullptr;
}

// Takes every element under top whose use-when is false out of the tree,
// before anything else reads it: what is left over is compiled and
// checked as if the excluded elements had never been written.
void drop_excluded(quorvel_xslt_compiler* c, quorvel_element* top) {
    quorvel_element* e = quorvel_element_first_child_any(top);
    while (e && !c->failed) {
        int32_t kept = xslt_use_when(c, e);
        if (kept < 0) return;
        if (kept) {
            quorvel_element* child = quorvel_element_first_child_any(e);
            e = child ? child : after_content(e, top);
            continue;
        }
        quorvel_element* next = after_content(e, top);
        (void)quorvel_node_unlink(reinterpret_cast<quorvel_node*>(e));
        e = next;
    }
}

}  // namespace

namespace {

// Whether text calls or refers to a function of that local name through a
// prefix or a URI: ":local(" or "}local#", blanks allowed before the
// bracket or the hash.
bool mentions_function(const char* text, const char* local) {
    const size_t n = std::strlen(local);
    if (!n) return false;
    for (const char* at = std::strstr(text, local); at; at = std::strstr(at + 1, local)) {
        if (at == text || (at[-1] != ':' && at[-1] != '}')) continue;
        const char* after = at + n;
        while (is_blank(*after)) ++after;
        if (*after == '(' || *after == '#') return true;
    }
    return false;
}

// The first skipped xsl:function that text refers to, or NULL.
quorvel_element* function_mentioned(quorvel_xslt_compiler* c, const char* text) {
    for (size_t i = 0; text && i < c->skipped_function_count; ++i) {
        const char* name = attr(c->skipped_functions[i], "name");
        if (!name) continue;
        const char* local = std::strrchr(name, '}');
        if (!local) local = std::strrchr(name, ':');
        if (mentions_function(text, local ? local + 1 : name)) return c->skipped_functions[i];
    }
    return nullptr;
}

// Fails the compile when a module calls an xsl:function (outside the
// declarations themselves), naming the function.
void refuse_called_functions(quorvel_xslt_compiler* c) {
    for (const quorvel_xslt_module* m = c->stylesheet->modules; m; m = m->next) {
        bool seen = false;
        for (const quorvel_xslt_module* k = c->stylesheet->modules; k != m && !seen; k = k->next)
            seen = k->document == m->document;
        quorvel_element* top = seen || !m->document ? nullptr : quorvel_document_root(m->document);
        for (quorvel_element* e = top; e;) {
            if (node_is_xsl(e, "function")) {
                e = after_content(e, top);
                continue;
            }
            quorvel_element* called = nullptr;
            for (size_t i = 0, n = quorvel_element_attribute_count(e); i < n && !called; ++i) {
                const char* name = quorvel_element_attribute_name_at(e, i);
                called = name ? function_mentioned(c, quorvel_element_attribute(e, name)) : nullptr;
            }
            for (quorvel_node* n = quorvel_node_first_child(reinterpret_cast<quorvel_node*>(e)); n && !called;
                 n = quorvel_node_next_sibling(n))
                if (n->kind == QUORVEL_NODE_TEXT || n->kind == QUORVEL_NODE_CDATA)
                    called = function_mentioned(c, quorvel_text_node_get_content(n));
            if (called) {
                const char* name = attr(called, "name");
                xslt_compile_fail(c, called, "xsl:function is not supported (the function %.200s is called)",
                                  name ? name : "");
                return;
            }
            quorvel_element* child = quorvel_element_first_child_any(e);
            e = child ? child : after_content(e, top);
        }
    }
}

// Records an xsl:function by expanded name and arity (its xsl:param
// children), so that function-available() knows it is declared.
void note_declared_function(quorvel_xslt_compiler* c, quorvel_element* e) {
    const char* name = attr(e, "name");
    if (!name) return;
    const char* uri = "";
    const char* local = name;
    size_t uri_length = 0;
    if (name[0] == 'Q' && name[1] == '{') {
        const char* close = std::strchr(name, '}');
        if (!close) return;
        uri = name + 2;
        uri_length = static_cast<size_t>(close - uri);
        local = close + 1;
    } else if (const char* colon = std::strchr(name, ':')) {
        char prefix[128];
        size_t n = static_cast<size_t>(colon - name);
        if (n >= sizeof prefix) return;
        std::memcpy(prefix, name, n);
        prefix[n] = '\0';
        const char* bound = quorvel_element_namespace_for_prefix(e, prefix);
        if (!bound) return;
        uri = bound;
        uri_length = std::strlen(bound);
        local = colon + 1;
    }
    size_t arity = 0;
    for (quorvel_element* p = quorvel_element_first_child_any(e); p; p = quorvel_element_next_sibling_any(p))
        if (node_is_xsl(p, "param")) arity++;
    char key[512];
    int n = std::snprintf(key, sizeof key, "%zu Q{%.*s}%s", arity, static_cast<int>(uri_length), uri, local);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof key) return;
    if (!append_string(&c->stylesheet->declared_functions, &c->stylesheet->declared_function_count, key))
        c->failed = 1;
}

}  // namespace

void parse_top_level(quorvel_xslt_compiler* c, quorvel_element* root) {
    xslt_module_scope scope(c, root);
    parse_declarations(c, root);
}

void parse_declarations(quorvel_xslt_compiler* c, quorvel_element* root) {
    quorvel_xslt_stylesheet* s = c->stylesheet;
    for (quorvel_element* e = quorvel_element_first_child_any(root); e; e = quorvel_element_next_sibling_any(e)) {
        if (!node_is_exslt_func(e, "function")) continue;
        const char* name = attr(e, "name");
        const char* colon = name ? std::strchr(name, ':') : nullptr;
        if (colon && colon != name) {
            char* prefix = dup_range(name, static_cast<size_t>(colon - name));
            if (prefix && !append(&s->excluded_prefixes, &s->excluded_count, prefix)) xslt_free(prefix);
        }
    }
    for (quorvel_element* e = quorvel_element_first_child_any(root); e; e = quorvel_element_next_sibling_any(e)) {
        if (xslt_use_when(c, e) <= 0) continue;
        drop_excluded(c, e);
        if (c->failed) continue;
        xslt_module_scope scope(c, e);
        if (node_is_exslt_func(e, "function")) {
            compile_function(c, e);
            continue;
        }
        if (!node_is_xsl(e, nullptr)) continue;
        const char* local = quorvel_element_name(e);
        if (std::strcmp(local, "variable") != 0 && std::strcmp(local, "param") != 0 &&
            (!xslt_check_attributes(c, e) || !xslt_check_children(c, e)))
            continue;
        if ((std::strcmp(local, "variable") == 0 || std::strcmp(local, "param") == 0) &&
            yes_value(attr(e, "static")))
            declare_static(c, e);
        if (std::strcmp(local, "import") == 0) {
            import_module(c, e, true);
        } else if (std::strcmp(local, "include") == 0) {
            import_module(c, e, false);
        } else if (std::strcmp(local, "template") == 0) {
            compile_template(c, e);
        } else if (std::strcmp(local, "variable") == 0 || std::strcmp(local, "param") == 0) {
            if (quorvel_xslt_instr* instr = parse_instruction(c, e)) append_global(c, instr);
        } else if (std::strcmp(local, "key") == 0) {
            compile_key(c, e);
        } else if (std::strcmp(local, "accumulator") == 0) {
            compile_accumulator(c, e);
        } else if (std::strcmp(local, "mode") == 0) {
            compile_mode(c, e);
        } else if (std::strcmp(local, "output") == 0) {
            compile_output(c, e);
        } else if (std::strcmp(local, "character-map") == 0) {
            compile_character_map(c, e);
        } else if (std::strcmp(local, "strip-space") == 0) {
            compile_space(c, e, false);
        } else if (std::strcmp(local, "preserve-space") == 0) {
            compile_space(c, e, true);
        } else if (std::strcmp(local, "namespace-alias") == 0) {
            compile_namespace_alias(c, e);
        } else if (std::strcmp(local, "decimal-format") == 0) {
            compile_decimal_format(c, e);
        } else if (std::strcmp(local, "attribute-set") == 0) {
            compile_attribute_set(c, e);
        } else if (std::strcmp(local, "function") == 0) {
            // Not supported: a call would fail only when a run reaches it,
            // as a call of an unknown function. Once every module is read,
            // a stylesheet that calls it is refused, naming it.
            if (!append(&c->skipped_functions, &c->skipped_function_count, e)) c->failed = 1;
            else note_declared_function(c, e);
        } else if (listed(local, kRefusedDeclarations, sizeof kRefusedDeclarations / sizeof *kRefusedDeclarations)) {
            xslt_compile_fail(c, e, "not supported");
        } else if (!listed(local, kSkippedDeclarations, sizeof kSkippedDeclarations / sizeof *kSkippedDeclarations) &&
                   s->version <= 3) {
            // A later XSLT version may declare what this one does not know.
            xslt_compile_fail(c, e, "unknown XSLT declaration");
        }
    }
}

quorvel_xslt_stylesheet* xslt_stylesheet_parse_root(quorvel_document* doc, quorvel_element* root, const char* path) {
    if (!root) return nullptr;
    if (!is_stylesheet_root(root)) {
        char name[160];
        const char* prefix = quorvel_element_prefix(root);
        std::snprintf(name, sizeof name, "%s%s%s", prefix ? prefix : "", prefix ? ":" : "", quorvel_element_name(root));
        const char* uri = quorvel_element_get_namespace_uri(root);
        const char* local = quorvel_element_name(root);
        bool named_as_root = local && (!std::strcmp(local, "stylesheet") || !std::strcmp(local, "transform"));
        if ((node_is_xsl(root, nullptr) || (named_as_root && prefix && !std::strcmp(prefix, "xsl"))) &&
            (!uri || std::strcmp(uri, kXslNamespace) != 0))
            quorvel_set_last_errorf("%s at line %d: the stylesheet root is not in the XSLT namespace (%s)", name,
                                    quorvel_node_line(reinterpret_cast<quorvel_node*>(root)), kXslNamespace);
        else if (node_is_xsl(root, nullptr))
            quorvel_set_last_errorf("%s at line %d: not a stylesheet root (xsl:stylesheet or xsl:transform)", name,
                                    quorvel_node_line(reinterpret_cast<quorvel_node*>(root)));
        else
            quorvel_set_last_errorf(
                "%s at line %d: a literal result element as the stylesheet root is not supported; wrap it in "
                "xsl:stylesheet with a template matching \"/\"",
                name, quorvel_node_line(reinterpret_cast<quorvel_node*>(root)));
        return nullptr;
    }
    auto* s = static_cast<quorvel_xslt_stylesheet*>(xslt_calloc(1, sizeof(quorvel_xslt_stylesheet)));
    if (!s) return nullptr;
    s->standalone = -1;
    s->indent = -1;
    s->version = 1;
    if (const char* version = attr(root, "version")) {
        s->version_not_1_0 = std::strcmp(version, "1.0") != 0;
        long major = 0;
        const char* p = version;
        while (*p >= '0' && *p <= '9' && major < 1000000) major = major * 10 + (*p++ - '0');
        if (major > 0) s->version = static_cast<int32_t>(major);
    }
    const char* expand = attr(root, "expand-text");
    // A boolean attribute: yes, true or 1 (surrounding blanks allowed).
    bool expand_on = false;
    if (expand) {
        while (*expand == ' ' || *expand == '\t' || *expand == '\n' || *expand == '\r') expand++;
        size_t n = std::strlen(expand);
        while (n && (expand[n - 1] == ' ' || expand[n - 1] == '\t' || expand[n - 1] == '\n' || expand[n - 1] == '\r')) n--;
        for (const char* v : {"yes", "true", "1"})
            if (std::strlen(v) == n && !std::strncmp(expand, v, n)) expand_on = true;
    }
    s->expand_text = expand_on && s->version > 2;
    // A run starts in the default mode of the principal module.
    if (const char* initial = attr(root, "default-mode")) {
        char* key = nullptr;
        if (!xslt_mode_token(root, initial, &key)) {
            xslt_free(s);
            return nullptr;
        }
        s->initial_mode = key;
    }
    if (const char* collations = attr(root, "default-collation"); collations && !xslt_default_collation_ok(collations)) {
        quorvel_set_last_errorf("XTSE0125: default-collation=\"%.200s\" names no supported collation", collations);
        xslt_free(s->initial_mode);
        xslt_free(s);
        return nullptr;
    }
    if (quorvel_element_namespace_count(root) > 0) {
        const char* first = quorvel_element_namespace_decl_prefix(root, 0);
        s->root_ns_prefixed = first && *first;
    }
    each_token(attr(root, "exclude-result-prefixes"), kListDelimiters, [&](const char* token) {
        if (std::strcmp(token, "#all") != 0) {
            append_string(&s->excluded_prefixes, &s->excluded_count, token);
            return;
        }
        // Every namespace in scope on the stylesheet element, the default one included.
        for (quorvel_element* e = root; e; e = quorvel_element_parent(e))
            for (size_t i = 0, n = quorvel_element_namespace_count(e); i < n; ++i) {
                const char* prefix = quorvel_element_namespace_decl_prefix(e, i);
                append_string(&s->excluded_prefixes, &s->excluded_count, prefix && *prefix ? prefix : "#default");
            }
    });
    each_token(attr(root, "extension-element-prefixes"), kListDelimiters, [&](const char* token) {
        if (std::strcmp(token, "#all") == 0) return;
        append_string(&s->excluded_prefixes, &s->excluded_count, token);
        append_string(&s->extension_prefixes, &s->extension_count, token);
    });
    s->decimal_formats = new_decimal_format();
    quorvel_xslt_compiler compiler{};
    compiler.document = doc;
    compiler.stylesheet = s;
    // A stylesheet read from a file is the first module of the chain, so
    // that a module importing it back is seen as the cycle it is.
    if (path && !chain_push(&compiler, path)) compiler.failed = 1;
    if (!s->decimal_formats) compiler.failed = 1;
    if (!compiler.failed) refuse_external_entities(&compiler, doc, path);
    if (!compiler.failed && !(compiler.module = add_module(s, path, doc, false))) compiler.failed = 1;
    if (!compiler.failed) (void)check_extension_prefixes(&compiler, root);
    if (!compiler.failed) parse_top_level(&compiler, root);
    if (!compiler.failed && compiler.skipped_function_count) refuse_called_functions(&compiler);
    if (!compiler.failed) set_precedence(&compiler);
    if (!compiler.failed) rank_by_precedence(&compiler);
    if (!compiler.failed) (void)drop_superseded_character_maps(&compiler);
    if (!compiler.failed) (void)check_decimal_formats(&compiler);
    if (!compiler.failed && s->version >= 2 && s->version <= 3) (void)character_map_names_resolve(&compiler);
    if (!compiler.failed && !flatten_character_maps(s)) {
        xslt_compile_fail_memory(&compiler, nullptr, "out of memory reading the character maps");
    }
    while (compiler.chain_count) chain_pop(&compiler);
    xslt_free(compiler.chain);
    for (size_t i = 0; i < compiler.compiled_count; ++i) xslt_free(compiler.compiled_modules[i]);
    xslt_free(compiler.compiled_modules);
    xslt_free(compiler.compiled_depths);
    xslt_free(compiler.compiled_parents);
    for (size_t i = 0; i < compiler.space_key_count; ++i) xslt_free(compiler.space_keys[i]);
    xslt_free(compiler.space_keys);
    xslt_free(compiler.space_key_precedences);
    xslt_free(compiler.ns_scope_owners);
    xslt_free(compiler.skipped_functions);
    quorvel_xpath_registry_drop(compiler.static_functions);
    if (compiler.statics) xpath_variable_set_free(compiler.statics);
    if (compiler.failed) {
        if (compiler.message[0] && compiler.out_of_memory) quorvel_set_last_error_memory(compiler.message);
        else if (compiler.message[0]) quorvel_set_last_error(compiler.message);
        xslt_stylesheet_free(s);
        return nullptr;
    }
    if (s->template_count) build_named_hash(s);
    build_mode_indexes(s);
    s->direct_output = decide_direct_output(s);
    return s;
}

char* xslt_resolve_href(const char* base, const char* href) { return resolve_href(base, href); }

char* xslt_resolve_reference(const char* base, const char* uri, bool* malformed) {
    *malformed = false;
    // The reference is a URI, its escapes standing for bytes of the file's
    // name, as doc() reads it. Resolved against a base with a scheme it
    // stays a URI, decoded when the file is opened; taken as a path (no
    // base, or the folder of a module read from a path) it is decoded
    // first.
    const char* bare = std::strncmp(uri, "file://", 7) == 0 ? uri + 7 : uri;
    char* decoded = nullptr;
    if (!xslt_uri_has_scheme(bare) && !(base && xslt_uri_has_scheme(base))) {
        decoded = quorvel_percent_decode(bare, malformed);
        if (!decoded) return nullptr;
        // A decoded ":" must not read as the end of a scheme.
        if (decoded[0] != '/' && xslt_uri_has_scheme(decoded)) {
            size_t n = std::strlen(decoded);
            char* dotted = static_cast<char*>(quorvel_plain_malloc(n + 3));
            if (dotted) {
                std::memcpy(dotted, "./", 2);
                std::memcpy(dotted + 2, decoded, n + 1);
            }
            std::free(decoded);
            decoded = dotted;
            if (!decoded) return nullptr;
        }
    }
    char* path = resolve_href(base, decoded ? decoded : uri);
    std::free(decoded);
    return path;
}

bool xslt_uri_has_scheme(const char* uri) {
    // A letter, then letters, digits, "+", "-" or "." up to the colon.
    const auto letter = [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); };
    if (!letter(uri[0])) return false;
    const char* p = uri + 1;
    while (letter(*p) || (*p >= '0' && *p <= '9') || *p == '+' || *p == '-' || *p == '.') ++p;
    return *p == ':';
}

namespace {

// Text without the blanks around it, in buffer when it fits, else in a new
// block the caller frees (NULL when memory runs out).
char* trimmed_copy(const char* text, char* buffer, size_t capacity) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
    size_t n = std::strlen(text);
    while (n && std::strchr(" \t\n\r", text[n - 1])) --n;
    char* out = n < capacity ? buffer : static_cast<char*>(xslt_alloc(n + 1));
    if (!out) return nullptr;
    std::memcpy(out, text, n);
    out[n] = '\0';
    return out;
}

// A mode name without blanks around it as the run compares it.
bool mode_key(quorvel_element* element, const char* token, char** out) {
    *out = nullptr;
    if (std::strcmp(token, "#unnamed") == 0) return true;
    if (!token[0] || std::strcmp(token, "#default") == 0) {
        // The default mode in force, read where it is declared.
        quorvel_element* holder = nullptr;
        const char* fallback = default_mode_at(element, &holder);
        if (!fallback) return true;
        char buffer[256];
        char* name = trimmed_copy(fallback, buffer, sizeof buffer);
        if (!name) return false;
        bool ok = true;
        if (name[0] && std::strcmp(name, "#default") != 0) ok = mode_key(holder, name, out);
        if (name != buffer) xslt_free(name);
        return ok;
    }
    if (token[0] == '#') {
        *out = xslt_strdup(token);
        return *out != nullptr;
    }
    const char* local = token;
    const char* uri = nullptr;
    size_t uri_length = 0;
    char prefix[128];
    if (token[0] == 'Q' && token[1] == '{') {
        const char* close = std::strchr(token + 2, '}');
        if (close) {
            uri = token + 2;
            uri_length = static_cast<size_t>(close - uri);
            local = close + 1;
        }
    } else if (const char* colon = std::strchr(token, ':')) {
        size_t n = static_cast<size_t>(colon - token);
        if (n && n < sizeof prefix) {
            std::memcpy(prefix, token, n);
            prefix[n] = '\0';
            if (const char* bound = quorvel_element_namespace_for_prefix(element, prefix)) {
                uri = bound;
                uri_length = std::strlen(bound);
                local = colon + 1;
            }
        }
    }
    if (!uri || !uri_length) {
        *out = xslt_strdup(local);
        return *out != nullptr;
    }
    size_t n = std::strlen(local);
    char* key = static_cast<char*>(xslt_alloc(uri_length + n + 3));
    if (!key) return false;
    key[0] = '{';
    std::memcpy(key + 1, uri, uri_length);
    key[uri_length + 1] = '}';
    std::memcpy(key + uri_length + 2, local, n + 1);
    *out = key;
    return true;
}

}  // namespace

bool xslt_mode_token(quorvel_element* element, const char* written, char** out) {
    *out = nullptr;
    char buffer[256];
    char* token = trimmed_copy(written, buffer, sizeof buffer);
    if (!token) return false;
    bool ok = mode_key(element, token, out);
    if (token != buffer) xslt_free(token);
    return ok;
}

namespace {

// The value of a static value template (a shadow attribute's): its
// expressions evaluated as use-when is, each giving its items' strings
// parted by spaces. NULL with the compilation failed.
char* static_value_template(quorvel_xslt_compiler* c, quorvel_element* element, const char* what, const char* text) {
    fn_text out;
    for (const char* p = text; *p && !out.failed;) {
        if ((p[0] == '{' && p[1] == '{') || (p[0] == '}' && p[1] == '}')) {
            out.append(p, 1);
            p += 2;
            continue;
        }
        if (*p != '{') {
            out.append(p++, 1);
            continue;
        }
        const char* q = p + 1;
        char quote = 0;
        for (; *q && (quote || *q != '}'); ++q)
            if (quote ? *q == quote : (*q == '\'' || *q == '"')) quote = quote ? 0 : *q;
        if (*q != '}') {
            xslt_compile_fail(c, element, "XTSE0350: %s=\"%s\" has a { without its }", what, xslt_quote(text).text);
            return nullptr;
        }
        char* expression = dup_range(p + 1, static_cast<size_t>(q - p - 1));
        if (!expression) {
            c->failed = 1;
            return nullptr;
        }
        quorvel_xpath_result* r = static_eval(c, element, what, expression);
        xslt_free(expression);
        if (!r) return nullptr;
        const quorvel_xpath_node_set* set = r->kind == XPATH_NODESET ? r->value.nodeset : nullptr;
        if (!set) {
            char* s = quorvel_xpath_result_string(r);
            if (s) out.append(s, std::strlen(s));
            else out.failed = true;
            quorvel_free_string(s);
        }
        bool first = true;
        for (size_t i = 0; set && i < set->count && !out.failed; i++) {
            if (reinterpret_cast<uintptr_t>(set->items[i]) <= kXpathLowestItem) continue;
            char* s = get_node_text(set->items[i]);
            if (!s) {
                out.failed = true;
                break;
            }
            if (!first) out.append(" ", 1);
            out.append(s, std::strlen(s));
            std::free(s);
            first = false;
        }
        quorvel_xpath_result_free(r);
        p = q + 1;
    }
    char* value = out.take();
    if (!value) c->failed = 1;
    return value;
}

// Replaces the shadow attributes of an XSLT element (_select="{$p}", from
// version 3.0 on) by the attributes they stand for, their value templates
// evaluated as static expressions. False with the compilation failed.
bool expand_shadow_attributes(quorvel_xslt_compiler* c, quorvel_element* element) {
    if (c->stylesheet->version < 3 || !node_is_xsl(element, nullptr)) return true;
    for (int guard = 0; guard < 256; guard++) {
        quorvel_attribute* found = nullptr;
        for (quorvel_attribute* a = quorvel_element_first_attribute(element); a && !found;
             a = quorvel_attribute_next(a)) {
            const char* qname = quorvel_attribute_get_name(a);
            if (qname[0] == '_' && qname[1] && !std::strchr(qname, ':')) found = a;
        }
        // streamable asks for streaming, which changes no result here: its
        // shadow is dropped unread (a static parameter the caller cannot
        // set at compile time often gives it).
        if (found && !std::strcmp(quorvel_attribute_get_name(found), "_streamable")) {
            if (quorvel_element_remove_attribute(element, "_streamable") != QUORVEL_OK) {
                c->failed = 1;
                return false;
            }
            continue;
        }
        if (!found) return true;
        char* shadow = xslt_strdup(quorvel_attribute_get_name(found));
        char* value = shadow ? static_value_template(c, element, shadow, quorvel_attribute_get_value(element, found))
                             : nullptr;
        bool ok = value && quorvel_element_remove_attribute(element, shadow) == QUORVEL_OK &&
                  quorvel_element_set_attribute(element, shadow + 1, value) == QUORVEL_OK;
        if (!ok && !c->failed) c->failed = 1;
        std::free(value);
        xslt_free(shadow);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

int32_t xslt_use_when(quorvel_xslt_compiler* c, quorvel_element* element) {
    if (!expand_shadow_attributes(c, element)) return -1;
    const char* text = nullptr;
    if (node_is_xsl(element, nullptr)) {
        text = attr(element, "use-when");
    } else if (quorvel_attribute* a = find_attr_expanded_len(element, kXslNamespace, "use-when", 8)) {
        text = quorvel_attribute_read_value(element, a);
    }
    if (!text) return 1;
    // A condition on a function only a run has keeps the element, as this
    // library did before it read use-when.
    bool unknown = false;
    quorvel_xpath_result* r = static_eval(c, element, "use-when", text, &unknown);
    if (!r) return unknown ? 1 : -1;
    int32_t kept = quorvel_xpath_result_boolean(r) ? 1 : 0;
    quorvel_xpath_result_free(r);
    return kept;
}

quorvel_element* xslt_element_with_id(quorvel_element* root, const char* id) {
    quorvel_element* e = root;
    while (e) {
        const char* value = attr(e, "id");
        if (!value) value = attr(e, "xml:id");
        if (value && std::strcmp(value, id) == 0) return e;
        quorvel_element* next = quorvel_element_first_child_any(e);
        while (!next && e != root) {
            next = quorvel_element_next_sibling_any(e);
            if (!next) e = quorvel_element_parent(e);
        }
        e = next;
    }
    return nullptr;
}

quorvel_xslt_template* xslt_named_template(const quorvel_xslt_stylesheet* stylesheet, const char* name) {
    if (!stylesheet || !name || !stylesheet->named_templates) return nullptr;
    size_t capacity = stylesheet->named_capacity;
    size_t slot = xslt_hash_slot(xslt_hash(name, std::strlen(name)), capacity);
    for (size_t probes = 0; probes < capacity; ++probes) {
        quorvel_xslt_template* t = stylesheet->named_templates[slot];
        if (!t) return nullptr;
        if (std::strcmp(t->name, name) == 0) return t;
        slot = (slot + 1) & (capacity - 1);
    }
    return nullptr;
}
