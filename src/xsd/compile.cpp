// Schema compilation: reading the schema documents (the main one and every
// document its include, import and redefine elements reach), the table of
// global declarations, the schema-document checks, the capture of every
// component into the model, and the passes that run once everything is
// read: attribute references, extension bases and circular groups.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "core/resource_policy.h"
#include "core/files.h"
#include "core/thread_stack.h"
#include "dom/dom.h"
#include "quorvel.h"
#include "xsd/xsd.h"

namespace {

// Longest path a schemaLocation may make; a longer one is refused rather
// than cut, since a cut path names another file.
constexpr size_t kXsdMaxPath = 4096;
// Nesting of components inside one another (local elements with inline
// types, compositors) that capture follows; past it, or when the thread's
// stack runs low, compilation stops with a message.
constexpr int kXsdMaxNesting = 1024;

constexpr const char* kCountedNames[] = {"element",  "attribute", "simpleType",         "complexType",
                                         "group",    "attributeGroup", "notation",       "include",
                                         "defaultOpenContent", "import", "redefine"};

struct compiler {
    quorvel_xsd* x;
    char* main_path;  // normalised path of the main document, when read from a file
    bool failed;  // a capture error is stored on the handle
    int depth;
    uintptr_t stack_floor;
    quorvel_grow_array<xsd_loaded_doc> docs;
    // The blockDefault and finalDefault of the document being captured,
    // read once per document (every derivation flag kept).
    int32_t block_default;
    int32_t final_default;
    // Numbers the anonymous types of local declarations: each has a name of
    // its own, so that two local declarations of one name (in different
    // content models, or beside a global one) keep their own types.
    uint64_t anonymous_count;
    // While the children of an xs:override are captured: the schema element
    // of the document they override. They stand in that document's place,
    // so its defaults (forms, block and final, default attributes, default
    // open content) are theirs, not those of the document holding them.
    quorvel_element* context_root;
};

// ---- Small helpers -------------------------------------------------------------------

char* dup(const char* s) { return xsd_dup(s); }

// prefix + s in fresh memory (no length limit).
char* join(const char* prefix, const char* s) {
    if (!s) s = "";
    size_t a = std::strlen(prefix), b = std::strlen(s);
    auto* out = static_cast<char*>(quorvel_work_alloc(a + b + 1));
    if (!out) return nullptr;
    std::memcpy(out, prefix, a);
    std::memcpy(out + a, s, b + 1);
    return out;
}

const char* attr(quorvel_element* e, const char* name) { return quorvel_element_attribute(e, name); }

char* dup_attr(quorvel_element* e, const char* name) { return dup(attr(e, name)); }

// A QName attribute in the normalised form; a name whose prefix (or the
// default namespace) is bound to the schema namespace names a built-in type,
// "xs:local", whatever the prefix.
char* dup_normalised(quorvel_element* e, const char* name) {
    const char* v = attr(e, name);
    const char* ns = nullptr;
    const char* local = nullptr;
    if (v && xsd_resolve_qname(e, v, &ns, &local) && std::strcmp(ns, kXsdNamespace) == 0) return join("xs:", local);
    return dup(xsd_local_name(v));
}

const char* local_of(quorvel_element* e) { return quorvel_element_get_name(e); }

bool local_is(quorvel_element* e, const char* name) {
    const char* l = local_of(e);
    return l && std::strcmp(l, name) == 0;
}

// In the schema namespace or in none.
bool schema_or_none(quorvel_element* e) { return xsd_is_schema_element(e, nullptr, true); }
// In the schema namespace.
bool in_schema_ns(quorvel_element* e) { return xsd_is_schema_element(e, nullptr, false); }

// Whether a local element or attribute declaration is qualified: its own
// form, else the default its schema element gives for that kind
// (elementFormDefault or attributeFormDefault; unqualified when absent).
bool form_qualified(quorvel_element* e, const char* default_name, quorvel_element* context_root = nullptr) {
    const char* f = attr(e, "form");
    if (!f && context_root) f = attr(context_root, default_name);
    for (quorvel_element* a = quorvel_element_parent(e); !f && !context_root && a; a = quorvel_element_parent(a))
        if (xsd_is_schema_element(a, "schema", true)) {
            f = attr(a, default_name);
            break;
        }
    if (!f) return false;
    while (*f == ' ' || *f == '\t' || *f == '\n' || *f == '\r') f++;
    return std::strncmp(f, "qualified", 9) == 0 &&
           (f[9] == 0 || f[9] == ' ' || f[9] == '\t' || f[9] == '\n' || f[9] == '\r');
}

bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void fail(compiler* c, const char* format, ...) __attribute__((format(printf, 2, 3)));
void fail(compiler* c, const char* format, ...) {
    if (c->failed) return;
    c->failed = true;
    va_list ap;
    va_start(ap, format);
    char buffer[512];
    std::vsnprintf(buffer, sizeof buffer, format, ap);
    va_end(ap);
    xsd_set_error(c->x, buffer);
}

// Enters one level of component nesting; false (with the message stored)
// when it is too deep.
bool enter(compiler* c) {
    if (c->failed) return false;
    if (c->depth >= kXsdMaxNesting ||
        (c->stack_floor && reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < c->stack_floor)) {
        fail(c, "schema components are nested too deeply to compile");
        return false;
    }
    c->depth++;
    return true;
}
void leave(compiler* c) { c->depth--; }

uintptr_t stack_floor() {
    uintptr_t low = 0, high = 0;
    if (!quorvel_thread_stack(&low, &high) || high - low < 64 * 1024) return 0;
    return low + 32 * 1024;
}

// An occurrence bound: a non-negative integer (white space around it
// allowed), or "unbounded" when unbounded_ok. Values past the largest
// bound are kept at it. False for anything else.
bool parse_occurs(const char* v, bool unbounded_ok, int32_t* out) {
    while (is_ws(*v)) v++;
    size_t n = std::strlen(v);
    while (n && is_ws(v[n - 1])) n--;
    if (unbounded_ok && n == 9 && std::memcmp(v, "unbounded", 9) == 0) {
        *out = -1;
        return true;
    }
    size_t i = 0;
    if (i < n && v[i] == '+') i++;
    if (i == n) return false;
    int64_t value = 0;
    for (; i < n; i++) {
        if (v[i] < '0' || v[i] > '9') return false;
        if (value < kXsdMaxOccurrence) value = value * 10 + (v[i] - '0');
    }
    *out = value > kXsdMaxOccurrence ? kXsdMaxOccurrence : static_cast<int32_t>(value);
    return true;
}

void read_occurs(compiler* c, quorvel_element* e, xsd_cm_node* n) {
    n->min_occurs = 1;
    n->max_occurs = 1;
    if (const char* v = attr(e, "minOccurs")) {
        if (!parse_occurs(v, false, &n->min_occurs)) {
            xsd_error_site(e);
            fail(c, "minOccurs must be a non-negative integer, not '%.200s'", v);
        }
    }
    if (const char* v = attr(e, "maxOccurs")) {
        if (!parse_occurs(v, true, &n->max_occurs)) {
            xsd_error_site(e);
            fail(c, "maxOccurs must be a non-negative integer or 'unbounded', not '%.200s'", v);
        }
    }
}

xsd_cm_node* new_cm(int32_t kind) {
    auto* n = static_cast<xsd_cm_node*>(quorvel_work_calloc(sizeof(xsd_cm_node)));
    if (!n) return nullptr;
    n->kind = kind;
    n->min_occurs = 1;
    n->max_occurs = 1;
    return n;
}

bool is_lax(quorvel_element* e) {
    const char* pc = attr(e, "processContents");
    return pc && (std::strcmp(pc, "skip") == 0 || std::strcmp(pc, "lax") == 0);
}

// ---- Simple types and attributes -----------------------------------------------------

xsd_simple_type* new_simple() {
    auto* t = static_cast<xsd_simple_type*>(quorvel_work_calloc(sizeof(xsd_simple_type)));
    if (!t) return nullptr;
    t->length = t->min_length = t->max_length = t->total_digits = t->fraction_digits = -1;
    return t;
}

int64_t facet_number(quorvel_element* f) {
    const char* v = attr(f, "value");
    if (!v) return -1;
    return std::strtol(v, nullptr, 10);
}

void replace(char** slot, char* value) {
    quorvel_work_free(*slot);
    *slot = value;
}

// The facets written as children of a restriction (or of a simpleContent
// derivation) into t. A pattern the matcher does not accept fails the
// schema here: left for later it would make every value of the type invalid.
void read_facets(compiler* c, xsd_simple_type* t, quorvel_element* restriction) {
    bool had_pattern = false;
    for (quorvel_element* f = xsd_first_child_element(restriction); f; f = xsd_next_element(f)) {
        if (!schema_or_none(f)) continue;
        const char* l = local_of(f);
        if (!l) continue;
        if (std::strcmp(l, "pattern") == 0) {
            char* pattern = dup_attr(f, "value");
            if (!pattern) continue;
            if (!rre_accepts(pattern)) {
                xsd_error_site(f);
                fail(c, "pattern facet '%.200s' is not a valid pattern", pattern);
            }
            if (had_pattern && t->pattern) {
                // The patterns of one restriction are alternatives: a value
                // matching any of them passes.
                size_t a = std::strlen(t->pattern), b = std::strlen(pattern);
                auto* both = static_cast<char*>(quorvel_work_alloc(a + b + 6));
                if (both) std::snprintf(both, a + b + 6, "(%s)|(%s)", t->pattern, pattern);
                quorvel_work_free(pattern);
                if (!both) {
                    fail(c, "out of memory while compiling the schema");
                    continue;
                }
                pattern = both;
            }
            replace(&t->pattern, pattern);
            had_pattern = true;
        } else if (std::strcmp(l, "enumeration") == 0) {
            auto* v = static_cast<xsd_enum_value*>(quorvel_work_calloc(sizeof(xsd_enum_value)));
            if (!v) continue;
            v->value = dup_attr(f, "value");
            // A value that reads as a QName keeps the namespace of its
            // prefix here: QName enumerations compare namespaces, not prefixes.
            if (v->value && xsd_builtin_valid("xs:QName", v->value) == 1) {
                const char* q = v->value;
                while (*q == ' ' || *q == '\t' || *q == '\n' || *q == '\r') q++;
                const char* colon = std::strchr(q, ':');
                v->ns = dup(colon ? xsd_ns_for_prefix(f, q, static_cast<size_t>(colon - q)) : xsd_ns_for_prefix(f, nullptr, 0));
            }
            v->next = t->enumerations;
            t->enumerations = v;
            t->enumeration_count++;
        } else if (std::strcmp(l, "minInclusive") == 0) {
            replace(&t->min_inclusive, dup_attr(f, "value"));
        } else if (std::strcmp(l, "minExclusive") == 0) {
            replace(&t->min_exclusive, dup_attr(f, "value"));
        } else if (std::strcmp(l, "maxInclusive") == 0) {
            replace(&t->max_inclusive, dup_attr(f, "value"));
        } else if (std::strcmp(l, "maxExclusive") == 0) {
            replace(&t->max_exclusive, dup_attr(f, "value"));
        } else if (std::strcmp(l, "length") == 0) {
            t->length = facet_number(f);
        } else if (std::strcmp(l, "minLength") == 0) {
            t->min_length = facet_number(f);
        } else if (std::strcmp(l, "maxLength") == 0) {
            t->max_length = facet_number(f);
        } else if (std::strcmp(l, "totalDigits") == 0) {
            t->total_digits = facet_number(f);
        } else if (std::strcmp(l, "fractionDigits") == 0) {
            t->fraction_digits = facet_number(f);
        } else if (std::strcmp(l, "explicitTimezone") == 0) {
            const char* v = attr(f, "value");
            t->explicit_timezone = !v                                ? XSD_TIMEZONE_OPTIONAL
                                   : std::strcmp(v, "required") == 0   ? XSD_TIMEZONE_REQUIRED
                                   : std::strcmp(v, "prohibited") == 0 ? XSD_TIMEZONE_PROHIBITED
                                                                       : XSD_TIMEZONE_OPTIONAL;
        } else if (std::strcmp(l, "whiteSpace") == 0) {
            replace(&t->white_space, dup_attr(f, "value"));
        } else if (std::strcmp(l, "assertion") == 0) {
            // Every assertion of a restriction must hold: several are
            // kept as one test that is true when each of theirs is.
            char* test = dup_attr(f, "test");
            if (test && t->assertion_test) {
                char* both = join("(", t->assertion_test);
                char* left = both ? join(both, ") and (") : nullptr;
                quorvel_work_free(both);
                char* all = left ? join(left, test) : nullptr;
                quorvel_work_free(left);
                char* closed = all ? join(all, ")") : nullptr;
                quorvel_work_free(all);
                quorvel_work_free(test);
                test = closed;
                if (!test) fail(c, "out of memory while compiling the schema");
            }
            replace(&t->assertion_test, test);
        }
    }
}

// Whether a type name written at e names a simple type: a built-in of the
// schema namespace, or a simple type declared in a document of the
// compilation. Components of a document without a target namespace that
// another includes take the includer's namespace, so an unprefixed name
// there is looked up in that namespace too. The prefixes xs and xsd name
// the schema namespace even when undeclared, as everywhere in the compiler.
bool names_simple_type(compiler* c, quorvel_element* e, const char* qname) {
    const char* ns;
    const char* local;
    if (!xsd_resolve_qname(e, qname, &ns, &local)) {
        const char* builtin = xsd_local_name(qname);
        return builtin && !std::strncmp(builtin, "xs:", 3) && xsd_builtin_known(builtin + 3);
    }
    if (!*local) return false;
    if (!std::strcmp(ns, kXsdNamespace)) return xsd_builtin_known(local);
    const xsd_decl_table* table = c->x->decls;
    if (!table || xsd_decl_find(table, XSD_DECL_SIMPLE_TYPE, ns, local)) return true;
    if (*ns || !c->x->target_namespace) return false;
    quorvel_element* root = e;
    while (quorvel_element* up = quorvel_element_parent(root)) root = up;
    return !attr(root, "targetNamespace") && xsd_decl_find(table, XSD_DECL_SIMPLE_TYPE, c->x->target_namespace, local);
}

void push_simple(quorvel_xsd* x, xsd_simple_type* t);
char* anonymous_name(compiler* c, const char* prefix, const char* name);

char* qname_ns(compiler* c, quorvel_element* decl, const char* attribute);

// Under version 1.0, xs:NOTATION itself is the type of no element or
// attribute (only a restriction of it that enumerates notations is):
// refuses the schema.
void refuse_bare_notation(compiler* c, quorvel_element* decl, const char* type) {
    if (c->x->is_1_1 || !type || std::strcmp(type, "xs:NOTATION") != 0) return;
    xsd_error_site(decl);
    fail(c, "%s '%.100s': xs:NOTATION cannot be used as a type directly; restrict it with enumeration facets",
         local_of(decl) ? local_of(decl) : "declaration", attr(decl, "name") ? attr(decl, "name") : "");
}

xsd_simple_type* capture_simple(compiler* c, quorvel_element* e) {
    if (!enter(c)) return nullptr;
    xsd_simple_type* t = new_simple();
    if (!t) {
        leave(c);
        return nullptr;
    }
    t->name = dup_attr(e, "name");
    for (quorvel_element* ch = xsd_first_child_element(e); ch; ch = xsd_next_element(ch)) {
        if (!schema_or_none(ch)) continue;
        const char* l = local_of(ch);
        if (!l) continue;
        if (std::strcmp(l, "list") == 0) {
            t->variety = XSD_VARIETY_LIST;
            const char* item = xsd_local_name(attr(ch, "itemType"));
            if (item && *item && !names_simple_type(c, ch, attr(ch, "itemType"))) {
                xsd_error_site(ch);
                fail(c, "list item type '%s' does not resolve to a simple type", attr(ch, "itemType"));
            }
            if (item && *item) {
                replace(&t->item_type, dup(item));
                replace(&t->item_ns, qname_ns(c, ch, "itemType"));
                t->names_ns_known = 1;
            } else {
                for (quorvel_element* k = xsd_first_child_element(ch); k && !t->item_inline; k = xsd_next_element(k))
                    if (local_is(k, "simpleType")) t->item_inline = capture_simple(c, k);
            }
        } else if (std::strcmp(l, "union") == 0) {
            t->variety = XSD_VARIETY_UNION;
            const char* members = attr(ch, "memberTypes");
            if (members && *members) {
                // A later union replaces the names of an earlier one.
                for (int64_t i = 0; i < t->member_count; i++) {
                    quorvel_work_free(t->member_names[i]);
                    if (t->member_ns) quorvel_work_free(t->member_ns[i]);
                }
                quorvel_work_free(t->member_names);
                quorvel_work_free(t->member_ns);
                t->member_names = nullptr;
                t->member_ns = nullptr;
                t->member_count = 0;
                int64_t tokens = 0;
                for (const char* p = members; *p;) {
                    while (*p && is_ws(*p)) p++;
                    if (!*p) break;
                    tokens++;
                    while (*p && !is_ws(*p)) p++;
                }
                if (tokens) {
                    t->member_names =
                        static_cast<char**>(quorvel_work_calloc(static_cast<size_t>(tokens) * sizeof(char*)));
                    t->member_ns = static_cast<char**>(quorvel_work_calloc(static_cast<size_t>(tokens) * sizeof(char*)));
                    t->names_ns_known = t->member_ns ? 1 : 0;
                }
                for (const char* p = members; t->member_names && *p;) {
                    while (*p && is_ws(*p)) p++;
                    if (!*p) break;
                    const char* start = p;
                    while (*p && !is_ws(*p)) p++;
                    size_t n = static_cast<size_t>(p - start);
                    auto* name = static_cast<char*>(quorvel_work_alloc(n + 1));
                    if (!name) break;
                    std::memcpy(name, start, n);
                    name[n] = '\0';
                    if (t->member_ns) {
                        const char* mns = nullptr;
                        const char* mlocal = nullptr;
                        if (xsd_resolve_qname(ch, name, &mns, &mlocal) && std::strcmp(mns, kXsdNamespace) != 0) {
                            if (*mns)
                                t->member_ns[t->member_count] = dup(mns);
                            else if (!attr(quorvel_element_root(ch), "targetNamespace") && c->x->target_namespace &&
                                     *c->x->target_namespace)
                                t->member_ns[t->member_count] = dup(c->x->target_namespace);
                        }
                    }
                    t->member_names[t->member_count++] = name;
                    // A member that names no type would accept every value.
                    if (!names_simple_type(c, ch, name)) {
                        xsd_error_site(ch);
                        fail(c, "union member type '%s' does not resolve to a simple type", name);
                    }
                }
            }
            for (quorvel_element* k = xsd_first_child_element(ch); k; k = xsd_next_element(k)) {
                if (!local_is(k, "simpleType")) continue;
                xsd_simple_type* m = capture_simple(c, k);
                if (!m) continue;
                auto* grown = static_cast<xsd_simple_type**>(
                    quorvel_work_realloc(t->member_inline, sizeof(xsd_simple_type*) * size_t(t->member_inline_count),
                                         sizeof(xsd_simple_type*) * size_t(t->member_inline_count + 1)));
                if (!grown) {
                    xsd_free_simple_one(m);
                    break;
                }
                t->member_inline = grown;
                t->member_inline[t->member_inline_count++] = m;
            }
        } else if (std::strcmp(l, "restriction") == 0) {
            replace(&t->base, dup_normalised(ch, "base"));
            replace(&t->base_ns, t->base ? qname_ns(c, ch, "base") : nullptr);
            t->base_ns_known = t->base ? 1 : 0;
            if (!t->base) {
                // A base written inline: a type of its own under a name no
                // QName can write, which the chain then follows as any
                // named base (its items, members, facets and white space).
                for (quorvel_element* k = xsd_first_child_element(ch); k; k = xsd_next_element(k)) {
                    if (!local_is(k, "simpleType") || !schema_or_none(k)) continue;
                    xsd_simple_type* base = capture_simple(c, k);
                    if (!base) break;
                    replace(&base->name, anonymous_name(c, "base:", t->name ? t->name : ""));
                    base->target_namespace = dup(c->x->target_namespace);
                    if (!base->name) {
                        xsd_free_simple_one(base);
                        fail(c, "out of memory while compiling the schema");
                        break;
                    }
                    replace(&t->base, dup(base->name));
                    replace(&t->base_ns, dup(c->x->target_namespace));
                    t->base_ns_known = 1;
                    push_simple(c->x, base);
                    break;
                }
            }
            read_facets(c, t, ch);
        }
    }
    leave(c);
    return t;
}

void push_simple(quorvel_xsd* x, xsd_simple_type* t) {
    t->next = x->simple_types;
    x->simple_types = t;
}

// The name of the anonymous type of a local declaration: prefix, the
// declaration's name, then "#n" with a number no other anonymous type of the
// compilation has (messages show the part before the '#'). NULL without
// memory.
char* anonymous_name(compiler* c, const char* prefix, const char* name) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "#%llu", static_cast<unsigned long long>(++c->anonymous_count));
    char* head = join(prefix, name);
    char* out = head ? join(head, suffix) : nullptr;
    quorvel_work_free(head);
    return out;
}

// Registers the anonymous simple type of an attribute declaration under
// "attribute:NAME"; answers that name (owned by the record) or NULL.
const char* inline_attr_type(compiler* c, quorvel_element* a, const char* name) {
    quorvel_element* st = nullptr;
    for (quorvel_element* k = xsd_first_child_element(a); k && !st; k = xsd_next_element(k))
        if (local_is(k, "simpleType")) st = k;
    if (!st) return nullptr;
    xsd_simple_type* t = capture_simple(c, st);
    if (!t) return nullptr;
    // Local attributes of one name may each have a type of their own: each
    // takes a name of its own, so that each use is checked against its own
    // declaration's type.
    replace(&t->name, anonymous_name(c, "attribute:", name));
    push_simple(c->x, t);
    return t->name;
}

// The namespace of a local element or attribute declaration, NULL for none:
// the one it names with targetNamespace, else the schema's target namespace
// when it is qualified.
char* local_decl_ns(compiler* c, quorvel_element* decl, const char* default_name) {
    const char* own = attr(decl, "targetNamespace");
    if (own) return *own ? dup(own) : nullptr;
    if (!form_qualified(decl, default_name, c->context_root) || !c->x->target_namespace || !*c->x->target_namespace) return nullptr;
    return dup(c->x->target_namespace);
}

xsd_attr_row* new_row() { return static_cast<xsd_attr_row*>(quorvel_work_calloc(sizeof(xsd_attr_row))); }

int32_t str_is(const char* v, const char* text) { return v && std::strcmp(v, text) == 0 ? 1 : 0; }

bool use_required(quorvel_element* e) {
    const char* use = attr(e, "use");
    return use && std::strcmp(use, "required") == 0;
}

// The attribute declarations and references of a complex type, derivation
// or attribute group, in document order. References become pending rows,
// resolved once every declaration of every document is read.
// The local name of the schema-instance attribute a reference names
// (type, nil, schemaLocation or noNamespaceSchemaLocation), else NULL.
const char* xsi_attribute(quorvel_element* ref_element) {
    const char* ns = nullptr;
    const char* local = nullptr;
    if (!xsd_resolve_qname(ref_element, attr(ref_element, "ref"), &ns, &local) || std::strcmp(ns, kXsiNamespace) != 0)
        return nullptr;
    static const char* const kNames[] = {"type", "nil", "schemaLocation", "noNamespaceSchemaLocation"};
    for (const char* n : kNames)
        if (!std::strcmp(local, n)) return n;
    return nullptr;
}

bool empty_str(const char* s) { return !s || !*s; }

// The attribute group a reference row names: the one of that namespace and
// local name when the reference knows its namespace, else the first of
// that local name.
xsd_attr_group* referenced_attr_group(quorvel_xsd* x, const xsd_attr_row* r) {
    if (!r->pending_ns_known) return xsd_find_attr_group(x, r->pending_ref);
    for (xsd_attr_group* g = x->attribute_groups; g; g = g->next)
        if (g->name && std::strcmp(g->name, r->pending_ref) == 0 &&
            (empty_str(r->pending_ns) ? empty_str(g->target_namespace)
                                      : g->target_namespace && std::strcmp(g->target_namespace, r->pending_ns) == 0))
            return g;
    return nullptr;
}

xsd_attr_row* capture_attr_rows(compiler* c, quorvel_element* e) {
    xsd_attr_row* head = nullptr;
    xsd_attr_row** tail = &head;
    for (quorvel_element* ch = xsd_first_child_element(e); ch; ch = xsd_next_element(ch)) {
        if (!schema_or_none(ch)) continue;
        xsd_attr_row* row = nullptr;
        if (local_is(ch, "attribute")) {
            const char* name = attr(ch, "name");
            if (name) {
                if (!(row = new_row())) continue;
                row->name = dup(name);
                if (attr(ch, "type")) {
                    row->type = dup_normalised(ch, "type");
                    refuse_bare_notation(c, ch, row->type);
                    row->type_ns = qname_ns(c, ch, "type");
                } else if ((row->type = dup(inline_attr_type(c, ch, name)))) {
                    row->type_ns = dup(c->x->target_namespace);
                }
                row->type_ns_known = 1;
                row->fixed = dup_attr(ch, "fixed");
                row->default_value = dup_attr(ch, "default");
                row->required = use_required(ch) ? 1 : 0;
                row->prohibited = str_is(attr(ch, "use"), "prohibited");
                row->ns_known = 1;
                row->ns = local_decl_ns(c, ch, "attributeFormDefault");
            } else if (const char* xsi = xsi_attribute(ch)) {
                // The attributes of the schema-instance namespace are
                // declared by XML Schema itself: a reference to one is a
                // use of it (required, say), never a reference to resolve.
                if (!(row = new_row())) continue;
                row->name = dup(xsi);
                row->type = dup(!std::strcmp(xsi, "type")  ? "xs:QName"
                                : !std::strcmp(xsi, "nil") ? "xs:boolean"
                                                           : "xs:anySimpleType");
                row->fixed = dup_attr(ch, "fixed");
                row->default_value = dup_attr(ch, "default");
                row->required = use_required(ch) ? 1 : 0;
                row->prohibited = str_is(attr(ch, "use"), "prohibited");
                row->ns = dup(kXsiNamespace);
                row->ns_known = 1;
            } else {
                const char* ref = xsd_local_name(attr(ch, "ref"));
                if (!ref) continue;
                if (!(row = new_row())) continue;
                row->pending_ref = dup(ref);
                row->pending_ns = qname_ns(c, ch, "ref");
                row->pending_ns_known = 1;
                row->pending_kind = 1;
                row->default_value = dup_attr(ch, "default");
                const char* use = attr(ch, "use");
                row->pending_use = !use                                   ? -1
                                   : std::strcmp(use, "required") == 0   ? 1
                                   : std::strcmp(use, "prohibited") == 0 ? 2
                                                                         : 0;
                // A fixed value written on the reference replaces the
                // declaration's.
                row->fixed = dup_attr(ch, "fixed");
            }
        } else if (local_is(ch, "attributeGroup")) {
            const char* ref = xsd_local_name(attr(ch, "ref"));
            if (!ref) continue;
            if (!(row = new_row())) continue;
            row->pending_ref = dup(ref);
            row->pending_ns = qname_ns(c, ch, "ref");
            row->pending_ns_known = 1;
            row->pending_kind = 2;
            row->pending_use = -1;
        }
        if (row) {
            *tail = row;
            tail = &row->next;
        }
    }
    return head;
}

// ---- Identity constraints, assertions, alternatives ----------------------------------

char* selector_xpath(quorvel_element* ic) {
    for (quorvel_element* k = xsd_first_child_element(ic); k; k = xsd_next_element(k))
        if (xsd_is_schema_element(k, "selector", false)) return dup_attr(k, "xpath");
    return nullptr;
}

// The prefixes in scope at a constraint, nearest binding first (an
// undeclared prefix is left out). When memory runs out the list ends
// there: a selector using a missing prefix then fails with an unbound
// prefix, which the validator reports.
void capture_ic_bindings(quorvel_element* k, xsd_ic* ic) {
    quorvel_grow_array<char*> prefixes, uris;
    bool ok = true;
    for (quorvel_element* a = k; a && ok; a = quorvel_element_parent(a)) {
        size_t n = quorvel_element_namespace_count(a);
        for (size_t i = 0; i < n && ok; i++) {
            const char* p = quorvel_element_namespace_decl_prefix(a, i);
            const char* u = quorvel_element_namespace_decl_uri(a, i);
            if (!p || !*p || !u) continue;  // the default namespace is not used by selectors
            bool seen = false;
            for (size_t j = 0; j < prefixes.count && !seen; j++) seen = std::strcmp(prefixes.data[j], p) == 0;
            if (seen) continue;
            char* pc = dup(p);
            char* uc = dup(u);
            if (!pc || !uc || !prefixes.push(pc)) {
                quorvel_work_free(pc);
                quorvel_work_free(uc);
                ok = false;
            } else if (!uris.push(uc)) {
                quorvel_work_free(uc);
                prefixes.count--;
                quorvel_work_free(pc);
                ok = false;
            }
        }
    }
    // Undeclarations ("") were recorded to hide outer bindings; drop them.
    size_t w = 0;
    for (size_t i = 0; i < prefixes.count; i++) {
        if (!*uris.data[i]) {
            quorvel_work_free(prefixes.data[i]);
            quorvel_work_free(uris.data[i]);
            continue;
        }
        prefixes.data[w] = prefixes.data[i];
        uris.data[w] = uris.data[i];
        w++;
    }
    if (w == 0) {
        prefixes.release();
        uris.release();
        return;
    }
    ic->ns_prefixes = static_cast<char**>(quorvel_work_alloc(w * sizeof(char*)));
    ic->ns_uris = static_cast<char**>(quorvel_work_alloc(w * sizeof(char*)));
    if (!ic->ns_prefixes || !ic->ns_uris) {
        for (size_t i = 0; i < w; i++) {
            quorvel_work_free(prefixes.data[i]);
            quorvel_work_free(uris.data[i]);
        }
        quorvel_work_free(ic->ns_prefixes);
        quorvel_work_free(ic->ns_uris);
        ic->ns_prefixes = ic->ns_uris = nullptr;
        w = 0;
    } else {
        std::memcpy(ic->ns_prefixes, prefixes.data, w * sizeof(char*));
        std::memcpy(ic->ns_uris, uris.data, w * sizeof(char*));
    }
    ic->ns_count = w;
    prefixes.release();
    uris.release();
}

const char* xpath_default_ns(quorvel_element* at, quorvel_element* context_root = nullptr);

char* qname_ns(compiler* c, quorvel_element* decl, const char* attribute);

void capture_one_ic(compiler* c, quorvel_element* k, xsd_ic*** tail, bool v11) {
    int32_t kind;
    if (local_is(k, "key"))
        kind = XSD_IC_KEY;
    else if (local_is(k, "unique"))
        kind = XSD_IC_UNIQUE;
    else if (local_is(k, "keyref"))
        kind = XSD_IC_KEYREF;
    else
        return;
    auto* ic = static_cast<xsd_ic*>(quorvel_work_calloc(sizeof(xsd_ic)));
    if (!ic) return;
    ic->kind = kind;
    ic->name = dup_attr(k, "name");
    ic->selector = selector_xpath(k);
    ic->refer = dup_attr(k, "refer");
    // A constraint's name is in its document's namespace; refer names one
    // by namespace and local name.
    ic->ns = c->x->target_namespace && *c->x->target_namespace ? dup(c->x->target_namespace) : nullptr;
    if (ic->refer) ic->refer_ns = qname_ns(c, k, "refer");
    ic->ns_known = 1;
    capture_ic_bindings(k, ic);
    // Unprefixed element names of each path are in the namespace its
    // xpathDefaultNamespace (or the schema element's) names.
    auto default_ns = [&](quorvel_element* at) -> char* {
        const char* ns = v11 ? xpath_default_ns(at, c->context_root) : nullptr;
        return ns && *ns ? dup(ns) : nullptr;
    };
    for (quorvel_element* f = xsd_first_child_element(k); f; f = xsd_next_element(f))
        if (xsd_is_schema_element(f, "selector", false)) {
            ic->default_ns[0] = default_ns(f);
            break;
        }
    for (quorvel_element* f = xsd_first_child_element(k); f && ic->field_count < XSD_MAX_IC_FIELDS;
         f = xsd_next_element(f))
        if (xsd_is_schema_element(f, "field", false)) {
            ic->default_ns[1 + ic->field_count] = default_ns(f);
            ic->fields[ic->field_count++] = dup_attr(f, "xpath");
        }
    **tail = ic;
    *tail = &ic->next;
}

// An identity constraint with more fields than the validator keeps refuses
// the schema, naming the limit.
bool ics_within_limits(compiler* c, quorvel_element* decl) {
    auto check = [&](quorvel_element* k) {
        if (!local_is(k, "key") && !local_is(k, "unique") && !local_is(k, "keyref")) return true;
        int fields = 0;
        for (quorvel_element* f = xsd_first_child_element(k); f; f = xsd_next_element(f)) {
            bool field = xsd_is_schema_element(f, "field", false);
            if (!field && !xsd_is_schema_element(f, "selector", false)) continue;
            fields += field;
        }
        if (fields > XSD_MAX_IC_FIELDS) {
            xsd_error_site(k);
            fail(c, "identity constraint '%.100s' has %d fields; the library checks at most %d (a limit)",
                 attr(k, "name") ? attr(k, "name") : "", fields, XSD_MAX_IC_FIELDS);
            return false;
        }
        return true;
    };
    for (quorvel_element* k = xsd_first_child_element(decl); k; k = xsd_next_element(k)) {
        if (!in_schema_ns(k)) continue;
        if (local_is(k, "complexType")) {
            for (quorvel_element* g = xsd_first_child_element(k); g; g = xsd_next_element(g))
                if (in_schema_ns(g) && !check(g)) return false;
        } else if (!check(k)) {
            return false;
        }
    }
    return true;
}

// The identity constraints of a declaration, as one set of the schema's
// list (NULL for none, or when memory runs out).
const xsd_ic_set* capture_ics(compiler* c, quorvel_element* decl, const char* name) {
    quorvel_xsd* x = c->x;
    if (!ics_within_limits(c, decl)) return nullptr;
    xsd_ic* head = nullptr;
    xsd_ic** tail = &head;
    for (quorvel_element* k = xsd_first_child_element(decl); k; k = xsd_next_element(k)) {
        if (!in_schema_ns(k)) continue;
        if (local_is(k, "complexType")) {
            for (quorvel_element* g = xsd_first_child_element(k); g; g = xsd_next_element(g))
                if (in_schema_ns(g)) capture_one_ic(c, g, &tail, x->is_1_1);
        } else {
            capture_one_ic(c, k, &tail, x->is_1_1);
        }
    }
    if (!head) return nullptr;
    auto* set = static_cast<xsd_ic_set*>(quorvel_work_calloc(sizeof(xsd_ic_set)));
    if (!set) {
        // Without the set the constraints have no owner: release them.
        for (xsd_ic* ic = head; ic;) {
            xsd_ic* next = ic->next;
            quorvel_work_free(ic->name);
            quorvel_work_free(ic->selector);
            quorvel_work_free(ic->refer);
            for (int i = 0; i < XSD_MAX_IC_FIELDS; i++) quorvel_work_free(ic->fields[i]);
            for (char* d : ic->default_ns) quorvel_work_free(d);
            quorvel_work_free(ic->ns);
            quorvel_work_free(ic->refer_ns);
            for (uint64_t i = 0; i < ic->ns_count; i++) {
                quorvel_work_free(ic->ns_prefixes[i]);
                quorvel_work_free(ic->ns_uris[i]);
            }
            quorvel_work_free(ic->ns_prefixes);
            quorvel_work_free(ic->ns_uris);
            quorvel_work_free(ic);
            ic = next;
        }
        fail(c, "out of memory while compiling the schema");
        return nullptr;
    }
    set->element_name = dup(name);
    set->constraints = head;
    set->next = x->identity_constraints;
    x->identity_constraints = set;
    return set;
}

// The namespace of unprefixed element names in the XPath expression an
// element holds: the one its xpathDefaultNamespace, else its schema
// element's, names; NULL or "" for none.
// context_root, when given, is the schema element whose defaults hold (an
// override child's are its overridden document's).
const char* xpath_default_ns(quorvel_element* at, quorvel_element* context_root) {
    quorvel_element* schema = context_root ? context_root : at;
    while (schema && !(local_is(schema, "schema") && in_schema_ns(schema))) schema = quorvel_element_parent(schema);
    const char* xdn = attr(at, "xpathDefaultNamespace");
    if (!xdn && schema) xdn = attr(schema, "xpathDefaultNamespace");
    const char* element_ns = nullptr;
    if (!xdn || std::strcmp(xdn, "##local") == 0) {
        element_ns = nullptr;
    } else if (std::strcmp(xdn, "##targetNamespace") == 0) {
        element_ns = schema ? attr(schema, "targetNamespace") : nullptr;
    } else if (std::strcmp(xdn, "##defaultNamespace") == 0) {
        for (quorvel_element* a = at; a && !element_ns; a = quorvel_element_parent(a))
            for (size_t i = 0, n = quorvel_element_namespace_count(a); i < n && !element_ns; i++) {
                const char* p = quorvel_element_namespace_decl_prefix(a, i);
                if (!p || !*p) element_ns = quorvel_element_namespace_decl_uri(a, i);
            }
    } else {
        element_ns = xdn;
    }
    return element_ns;
}

// An assertion or alternative test, compiled with the prefixes in scope at
// the element that holds it (m:book means what the schema document binds m
// to); unprefixed element names are in the namespace xpathDefaultNamespace
// gives (none without it). NULL when the test does not compile or memory
// runs out (the compile's failure count says which).
quorvel_xquery* parse_in_scope(quorvel_element* at, const char* test, quorvel_element* context_root,
                               bool value_variable = false) {
    quorvel_grow_array<const char*> seen;
    quorvel_grow_array<char> text;
    bool ok = true;
    auto append = [&](const char* s) {
        for (; *s && ok; s++) ok = text.push(*s);
    };
    auto append_uri = [&](const char* u) {
        append("\"");
        for (const char* c = u; *c && ok; c++) {
            if (*c == '"') append("&quot;");
            else if (*c == '&') append("&amp;");
            else ok = text.push(*c);
        }
        append("\"");
    };
    // Unprefixed element names are in the namespace xpathDefaultNamespace
    // gives, as the prolog declares it.
    const char* element_ns = xpath_default_ns(at, context_root);
    if (element_ns && *element_ns) {
        append("declare default element namespace ");
        append_uri(element_ns);
        append("; ");
    }
    for (quorvel_element* a = at; a && ok; a = quorvel_element_parent(a)) {
        size_t n = quorvel_element_namespace_count(a);
        for (size_t i = 0; i < n && ok; i++) {
            const char* p = quorvel_element_namespace_decl_prefix(a, i);
            const char* u = quorvel_element_namespace_decl_uri(a, i);
            if (!p || !*p || !u || std::strcmp(p, "xml") == 0 || std::strcmp(p, "xmlns") == 0) continue;
            bool hidden = false;
            for (size_t j = 0; j < seen.count && !hidden; j++) hidden = std::strcmp(seen.data[j], p) == 0;
            if (hidden || !(ok = seen.push(p)) || !*u) continue;  // "" undeclares outer bindings
            append("declare namespace ");
            append(p);
            append(" = ");
            append_uri(u);
            append("; ");
        }
    }
    // An assertion of a complex type reads the element's typed value (the
    // empty sequence without simple content) as $value.
    if (value_variable) append("declare variable $value external; ");
    append(test);
    quorvel_xquery* q = nullptr;
    if (ok && text.push('\0')) q = quorvel_xquery_parse(text.data, text.count - 1);
    text.release();
    seen.release();
    return q;
}

void capture_assert_children(compiler* c, quorvel_element* e, xsd_cm_node* type) {
    quorvel_xsd* x = c->x;
    xsd_assertion** tail = &type->assertions;
    while (*tail) tail = &(*tail)->next;
    for (quorvel_element* k = xsd_first_child_element(e); k; k = xsd_next_element(k)) {
        if (!local_is(k, "assert")) continue;
        const char* test = attr(k, "test");
        if (!test || !*test) continue;
        auto* a = static_cast<xsd_assertion*>(quorvel_work_calloc(sizeof(xsd_assertion)));
        if (!a) continue;
        a->test = dup(test);
        if (x->is_1_1) a->query = parse_in_scope(k, test, c->context_root, true);
        *tail = a;
        tail = &a->next;
    }
}


// The type alternatives of an element declaration, global or local, into
// *list.
int capture_inline(compiler* c, quorvel_element* decl, const char* synthetic);

// Whether the schema document of e declares an inheritable attribute.
bool declares_inheritable(quorvel_element* e) {
    quorvel_element* root = quorvel_element_root(e);
    for (quorvel_element* k = root; k;) {
        const char* v = local_is(k, "attribute") ? attr(k, "inheritable") : nullptr;
        while (v && is_ws(*v)) v++;
        if (v && (!std::strncmp(v, "true", 4) || *v == '1')) return true;
        quorvel_element* next = xsd_first_child_element(k);
        while (!next && k && k != root) {
            next = xsd_next_element(k);
            if (!next) k = quorvel_element_parent(k);
        }
        if (!next) break;
        k = next;
    }
    return false;
}

void capture_alternatives(compiler* c, quorvel_element* decl, xsd_type_alternative** list) {
    // The tests read the element's own attributes only: inherited ones
    // are not put beside them, so a schema that could hand some down is
    // refused rather than judged without them.
    bool tested = false;
    for (quorvel_element* k = xsd_first_child_element(decl); k && !tested; k = xsd_next_element(k))
        tested = local_is(k, "alternative") && attr(k, "test");
    if (tested && declares_inheritable(decl)) {
        xsd_error_site(decl);
        fail(c, "element '%.100s': type alternatives in a schema with inheritable attributes are not supported (a "
                "limit of the library: their tests do not see inherited attributes)",
             attr(decl, "name") ? attr(decl, "name") : "");
        return;
    }
    xsd_type_alternative** tail = list;
    for (quorvel_element* k = xsd_first_child_element(decl); k; k = xsd_next_element(k)) {
        if (!local_is(k, "alternative")) continue;
        const char* test = attr(k, "test");
        const char* type = attr(k, "type");
        // An inline type is captured under a name of its own.
        char* synthetic = nullptr;
        if (!type) {
            synthetic = anonymous_name(c, "alternative:", attr(decl, "name") ? attr(decl, "name") : "");
            if (!synthetic || !capture_inline(c, k, synthetic)) {
                quorvel_work_free(synthetic);
                continue;
            }
        }
        auto* a = static_cast<xsd_type_alternative*>(quorvel_work_calloc(sizeof(xsd_type_alternative)));
        if (!a) {
            quorvel_work_free(synthetic);
            continue;
        }
        a->inline_type = synthetic ? 1 : 0;
        // Without a test, the default alternative: the type when no test
        // before it holds.
        a->test = test ? dup(test) : nullptr;
        a->query = test ? parse_in_scope(k, test, c->context_root) : nullptr;
        a->type = synthetic ? synthetic : dup(type);
        *tail = a;
        tail = &a->next;
    }
}

// ---- Content models and complex types ------------------------------------------------

char* unit_tns(quorvel_element* e) {
    for (quorvel_element* a = quorvel_element_parent(e); a; a = quorvel_element_parent(a))
        if (local_is(a, "schema")) return dup_attr(a, "targetNamespace");
    return nullptr;
}

// notQName resolved against the bindings in scope at the wildcard:
// "{uri}local" entries (an unbound prefix keeps an entry no name matches),
// the keywords as written, separated by spaces.
char* resolve_not_qname(quorvel_element* e, const char* list) {
    if (!list) return nullptr;
    quorvel_grow_array<char> out;
    const char* p = list;
    bool ok = true;
    while (*p && ok) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') p++;
        const char* s = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') p++;
        if (p == s) break;
        size_t n = size_t(p - s);
        char token[512];
        if (n >= sizeof token) continue;
        std::memcpy(token, s, n);
        token[n] = 0;
        if (out.count) ok = out.push(' ');
        if (token[0] == '#') {
            for (size_t i = 0; i < n && ok; i++) ok = out.push(token[i]);
            continue;
        }
        const char* ns = nullptr;
        const char* local = nullptr;
        if (!xsd_resolve_qname(e, token, &ns, &local)) {
            ns = "#unbound";
            const char* colon = std::strchr(token, ':');
            local = colon ? colon + 1 : token;
        }
        ok = out.push('{');
        for (const char* q = ns; *q && ok; q++) ok = out.push(*q);
        if (ok) ok = out.push('}');
        for (const char* q = local; *q && ok; q++) ok = out.push(*q);
    }
    char* r = ok ? static_cast<char*>(quorvel_work_alloc(out.count + 1)) : nullptr;
    if (r) {
        if (out.count) std::memcpy(r, out.data, out.count);
        r[out.count] = 0;
    }
    out.release();
    return r;
}

int32_t process_mode(quorvel_element* e) {
    const char* pc = attr(e, "processContents");
    if (pc && std::strcmp(pc, "skip") == 0) return XSD_PROCESS_SKIP;
    if (pc && std::strcmp(pc, "lax") == 0) return XSD_PROCESS_LAX;
    return XSD_PROCESS_STRICT;
}

using attr_wild = xsd_attr_wild;

// The complete attribute wildcard of e (a complex type, its derivation or
// an attribute group): its anyAttribute intersected with those of the
// attribute groups it uses and of extra (the default attribute group);
// false without one. A failure fails the compile.
bool any_attr_wild(compiler* c, quorvel_element* e, attr_wild* out, quorvel_element* extra = nullptr) {
    int r = xsd_complete_attr_wildcard(c->x, e, extra, out);
    if (r == XSD_WILD_NO_MEMORY) {
        fail(c, "out of memory while compiling the schema");
    } else if (r == XSD_WILD_NOT_EXPRESSIBLE) {
        xsd_error_site(e);
        fail(c, "the attribute wildcards of the attribute groups and the anyAttribute of this %s have an "
                "intersection a version 1.0 schema cannot express",
             xsd_schema_local_name(e) ? xsd_schema_local_name(e) : "component");
    }
    return out->ns != nullptr;
}

// The wildcard a type's attribute record holds, and storing one there.
attr_wild wildcard_of(const xsd_type_attrs* s) {
    return {s->any_attribute, s->any_attribute_not_namespace, s->any_attribute_not_qname, s->any_attribute_process};
}
void store_wildcard(xsd_type_attrs* s, const attr_wild& w) {
    s->any_attribute = w.ns;
    s->any_attribute_not_namespace = w.not_ns;
    s->any_attribute_not_qname = w.not_qname;
    s->any_attribute_process = w.process;
}

// An extension's wildcard united with its base's into *own; a failure
// fails the compile.
void unite_base_wildcard(compiler* c, attr_wild* own, const attr_wild* base, const char* type_name) {
    int r = xsd_attr_wild_unite(c->x, own, base);
    if (r == XSD_WILD_NO_MEMORY)
        fail(c, "out of memory while compiling the schema");
    else if (r == XSD_WILD_NOT_EXPRESSIBLE)
        fail(c, "the attribute wildcard of complex type '%.120s' and that of its base have a union a version 1.0 "
                "schema cannot express",
             type_name ? type_name : "(anonymous)");
}

void read_wildcard(compiler* c, quorvel_element* e, xsd_cm_node* n) {
    n->namespace_ = dup_attr(e, "namespace");
    n->unit_namespace = unit_tns(e);
    n->process_lax = is_lax(e) ? 1 : 0;
    n->process_skip = process_mode(e) == XSD_PROCESS_SKIP ? 1 : 0;
    if (c->x->is_1_1) {
        n->not_namespace = dup_attr(e, "notNamespace");
        n->not_qname = resolve_not_qname(e, attr(e, "notQName"));
    }
}

xsd_cm_node* capture_any(compiler* c, quorvel_element* e) {
    xsd_cm_node* n = new_cm(XSD_CM_ANY);
    if (!n) return nullptr;
    read_wildcard(c, e, n);
    n->min_occurs = 0;
    n->max_occurs = -1;
    return n;
}

constexpr int32_t kAllDerivations =
    kXsdDerivExtension | kXsdDerivRestriction | kXsdDerivSubstitution | kXsdDerivList | kXsdDerivUnion;

void read_defaults(compiler* c, quorvel_element* root) {
    c->block_default = xsd_derivation_flags(quorvel_element_attribute(root, "blockDefault"), kAllDerivations);
    c->final_default = xsd_derivation_flags(quorvel_element_attribute(root, "finalDefault"), kAllDerivations);
    // The document's own default open content (version 1.1), captured the
    // first time the document is entered; a document without one has none.
    quorvel_xsd* x = c->x;
    x->default_open_content = nullptr;
    if (!x->is_1_1) return;
    quorvel_element* doc = nullptr;
    for (quorvel_element* e = xsd_first_child_element(root); e && !doc; e = xsd_next_element(e))
        if (local_is(e, "defaultOpenContent") && in_schema_ns(e)) doc = e;
    if (!doc) return;
    quorvel_element* any = nullptr;
    for (quorvel_element* a = xsd_first_child_element(doc); a && !any; a = xsd_next_element(a))
        if (local_is(a, "any")) any = a;
    if (!any) return;
    for (xsd_cm_node* n = x->default_open_contents; n && !x->default_open_content; n = n->next)
        if (n->cache == static_cast<void*>(any)) x->default_open_content = n;
    if (!x->default_open_content) {
        xsd_cm_node* n = capture_any(c, any);
        if (!n) return;
        // The wildcard's cache slot names the element it was read from
        // until the compile ends (a wildcard has no automaton of its own).
        n->cache = any;
        n->next = x->default_open_contents;
        x->default_open_contents = n;
        x->default_open_content = n;
    }
    const char* ate = attr(doc, "appliesToEmpty");
    x->default_open_content_applies_to_empty = ate && std::strcmp(ate, "true") == 0 ? 1 : 0;
    const char* mode = attr(doc, "mode");
    x->default_open_content_mode = mode && std::strcmp(mode, "suffix") == 0 ? XSD_OPEN_SUFFIX : XSD_OPEN_INTERLEAVE;
}

// The block (or final) flags of a declaration or type: its own attribute,
// else its document's default, kept to the allowed ones.
int32_t block_flags(compiler* c, quorvel_element* e, int32_t allowed) {
    const char* v = quorvel_element_attribute(e, "block");
    return v ? xsd_derivation_flags(v, allowed) : c->block_default & allowed;
}
int32_t final_flags(compiler* c, quorvel_element* e, int32_t allowed) {
    const char* v = quorvel_element_attribute(e, "final");
    return v ? xsd_derivation_flags(v, allowed) : c->final_default & allowed;
}

// "true" or "1" (the boolean attributes read for the validator).
int32_t is_true(const char* v) { return v && (std::strcmp(v, "true") == 0 || std::strcmp(v, "1") == 0) ? 1 : 0; }

// The namespace of the component a QName attribute (type, ref) of e names:
// the one its prefix (or the default namespace) binds, and for an
// unprefixed name in a document without a target namespace of its own,
// the namespace that document is taken into; NULL for none and for a
// built-in.
char* qname_ns(compiler* c, quorvel_element* decl, const char* attribute) {
    const char* ns = nullptr;
    const char* local = nullptr;
    if (!xsd_resolve_qname(decl, attr(decl, attribute), &ns, &local) || !std::strcmp(ns, kXsdNamespace)) return nullptr;
    if (*ns) return dup(ns);
    const char* own = attr(quorvel_element_root(decl), "targetNamespace");
    return !own && c->x->target_namespace && *c->x->target_namespace ? dup(c->x->target_namespace) : nullptr;
}

xsd_cm_node* cm_parse(compiler* c, quorvel_element* e);
int capture_inline(compiler* c, quorvel_element* decl, const char* synthetic);

xsd_cm_node* cm_parse(compiler* c, quorvel_element* e) {
    if (!enter(c)) return nullptr;
    xsd_cm_node* head = nullptr;
    xsd_cm_node** tail = &head;
    for (quorvel_element* ch = xsd_first_child_element(e); ch && !c->failed; ch = xsd_next_element(ch)) {
        if (!schema_or_none(ch)) continue;
        const char* l = local_of(ch);
        if (!l) continue;
        xsd_cm_node* n = nullptr;
        if (std::strcmp(l, "sequence") == 0 || std::strcmp(l, "choice") == 0 || std::strcmp(l, "all") == 0) {
            n = new_cm(l[0] == 's' ? XSD_CM_SEQUENCE : l[0] == 'c' ? XSD_CM_CHOICE : XSD_CM_ALL);
            if (n) n->children = cm_parse(c, ch);
        } else if (std::strcmp(l, "element") == 0) {
            if (!(n = new_cm(XSD_CM_ELEMENT))) continue;
            const char* name = attr(ch, "name");
            n->name = name ? dup(name) : dup_normalised(ch, "ref");
            n->nillable = is_true(attr(ch, "nillable"));
            if (name) {
                n->block = block_flags(c, ch, kXsdDerivExtension | kXsdDerivRestriction | kXsdDerivSubstitution);
                n->fixed = dup_attr(ch, "fixed");
                n->default_value = dup_attr(ch, "default");
                n->target_namespace = local_decl_ns(c, ch, "elementFormDefault");
                n->form = n->target_namespace ? 1 : 2;
                if (c->x->is_1_1) capture_alternatives(c, ch, &n->alternatives);
                // Identity constraints of a local declaration hold for the
                // elements it governs.
                n->ics = capture_ics(c, ch, name);
            } else {
                // A reference names its declaration's namespace through the
                // prefix it is written with.
                const char* ns = nullptr;
                const char* local = nullptr;
                if (xsd_resolve_qname(ch, attr(ch, "ref"), &ns, &local)) {
                    if (*ns)
                        n->target_namespace = dup(ns);
                    else if (const char* own = attr(quorvel_element_root(ch), "targetNamespace"); own && *own)
                        // A document with a namespace of its own (not one
                        // taken in by a chameleon include) names a
                        // no-namespace declaration.
                        n->ref_no_namespace = 1;
                    else if (c->x->target_namespace && *c->x->target_namespace)
                        // A document without one names a declaration of
                        // the namespace it is taken into.
                        n->target_namespace = dup(c->x->target_namespace);
                    else
                        n->ref_no_namespace = 1;
                }
            }
            if (attr(ch, "type")) {
                n->type = dup_normalised(ch, "type");
                refuse_bare_notation(c, ch, n->type);
                if (name) n->type_namespace = qname_ns(c, ch, "type");
            } else if (name) {
                char* synthetic = anonymous_name(c, "element:", name);
                if (synthetic && capture_inline(c, ch, synthetic)) {
                    n->type = synthetic;
                    n->type_namespace = dup(c->x->target_namespace);
                } else {
                    // A local declaration without a type is of any type.
                    quorvel_work_free(synthetic);
                    n->type = dup("xs:anyType");
                }
            }
        } else if (std::strcmp(l, "group") == 0) {
            if (!(n = new_cm(XSD_CM_GROUP_REF))) continue;
            n->name = dup_normalised(ch, "ref");
            n->target_namespace = qname_ns(c, ch, "ref");
        } else if (std::strcmp(l, "any") == 0) {
            if (!(n = new_cm(XSD_CM_ANY))) continue;
            read_wildcard(c, ch, n);
        } else {
            continue;
        }
        if (!n) continue;
        read_occurs(c, ch, n);
        *tail = n;
        tail = &n->next;
    }
    leave(c);
    return head;
}

// The content an extension inherits: a sequence standing for the base's
// content (NULL for a base without content), its nodes shared with the
// base, not copied. False when memory runs out.
bool inherit_content(const xsd_cm_node* base_children, xsd_cm_node** out) {
    *out = nullptr;
    if (!base_children) return true;
    xsd_cm_node* shared = new_cm(XSD_CM_SEQUENCE);
    if (!shared) return false;
    // A base whose content is one plain sequence lends that sequence's
    // children: a chain of extensions then nests no deeper than copies did.
    const xsd_cm_node* root = base_children;
    if (!root->next && root->kind == XSD_CM_SEQUENCE && root->min_occurs == 1 && root->max_occurs == 1 &&
        root->children && !root->open_content && !root->assertions)
        base_children = root->children;
    shared->children = const_cast<xsd_cm_node*>(base_children);
    shared->borrows_children = 1;
    *out = shared;
    return true;
}

void append_list(xsd_cm_node** list, xsd_cm_node* more);

// An extension that adds an all group to a base whose content is one: the
// two are one all group of the base's particles and then the extension's,
// occurring as the extension's group does (version 1.1; version 1.0
// allows neither). *own (the extension's content) becomes that group;
// false, with nothing changed, for other content.
bool join_all_groups(compiler* c, const xsd_cm_node* base_children, xsd_cm_node** own) {
    auto all_with_particles = [](const xsd_cm_node* n) {
        return n && !n->next && n->kind == XSD_CM_ALL && n->children && n->max_occurs != 0;
    };
    if (!all_with_particles(base_children) || !all_with_particles(*own)) return false;
    xsd_cm_node* base_particles = xsd_cm_copy_list(base_children->children);
    if (!base_particles) {
        fail(c, "out of memory while compiling the schema");
        return false;
    }
    append_list(&base_particles, (*own)->children);
    (*own)->children = base_particles;
    // Open content the extension does not state is the base's (borrowed:
    // the base's group keeps it).
    if (!(*own)->open_content && base_children->open_content) {
        (*own)->open_content = base_children->open_content;
        (*own)->open_content_mode = base_children->open_content_mode;
        (*own)->owns_open_content = 0;
    }
    return true;
}

void append_list(xsd_cm_node** list, xsd_cm_node* more) {
    while (*list) list = &(*list)->next;
    *list = more;
}

void append_rows(xsd_attr_row** list, xsd_attr_row* more) {
    while (*list) list = &(*list)->next;
    *list = more;
}

struct ct_work {
    xsd_cm_node* model;
    bool has_model;  // the content model was decided (possibly empty)
    xsd_attr_row* rows;
    bool has_rows;
    attr_wild any;
    attr_wild inherited;
    quorvel_element* holder;  // where the type's attributes are written
    char* unit_ns;
    char* inherited_unit;
};

void derive_complex(compiler* c, quorvel_element* d, xsd_cm_node* rec, ct_work* w) {
    quorvel_xsd* x = c->x;
    const char* b = xsd_local_name(attr(d, "base"));
    bool extension = local_is(d, "extension");
    xsd_cm_node* base = nullptr;
    if (b && std::strncmp(b, "xs:", 3) != 0) {
        // The base is found in the namespace its QName names, which may be
        // an imported one.
        const char* base_ns = nullptr;
        const char* base_local = nullptr;
        if (!xsd_resolve_qname(d, attr(d, "base"), &base_ns, &base_local) || !*base_ns) base_ns = x->target_namespace;
        base = xsd_find_complex_type(x, b, base_ns);
        if (base && base->base) base = nullptr;
    }
    xsd_cm_node* own = cm_parse(c, d);
    xsd_attr_row* own_rows = capture_attr_rows(c, d);
    if (extension && base && join_all_groups(c, base->children, &own)) {
        w->model = own;
    } else if (extension && base) {
        xsd_cm_node* copy = nullptr;
        if (!inherit_content(base->children, &copy)) fail(c, "out of memory while compiling the schema");
        append_list(&copy, own);
        w->model = copy;
    } else {
        // A restriction states its whole content and inherits nothing,
        // whether its base is read before or after it. An extension of a
        // base not read yet is completed once everything is read.
        if (extension && b && std::strncmp(b, "xs:", 3) != 0) replace(&rec->base, dup(b));
        w->model = own;
    }
    // The base's attribute uses join once every type is read
    // (inherit_attributes).
    w->rows = own_rows;
    w->has_model = true;
    w->has_rows = true;
    if (x->is_1_1) capture_assert_children(c, d, rec);
    if (!w->any.ns && !w->unit_ns) w->unit_ns = unit_tns(d);
    if (!w->any.ns) any_attr_wild(c, d, &w->any);
    w->holder = d;
}

// The base a complex type names and how it derives from it.
void record_derivation(quorvel_element* content, xsd_cm_node* rec) {
    for (quorvel_element* d = xsd_first_child_element(content); d; d = xsd_next_element(d)) {
        if (!local_is(d, "extension") && !local_is(d, "restriction")) continue;
        const char* ns = nullptr;
        const char* local = nullptr;
        const char* b = attr(d, "base");
        if (!b || !xsd_resolve_qname(d, b, &ns, &local) || !*local) continue;
        bool builtin = std::strcmp(ns, kXsdNamespace) == 0;
        replace(&rec->derived_from, builtin ? join("xs:", local) : dup(xsd_local_name(b)));
        replace(&rec->derived_from_ns, *ns && !builtin ? dup(ns) : nullptr);
        rec->derivation = local_is(d, "extension") ? kXsdDerivExtension : kXsdDerivRestriction;
        return;
    }
}

// Version 1.1: the attribute group that the schema document's
// defaultAttributes names joins every complex type of the document that
// does not say defaultAttributesApply="false" (its attributes as a group
// reference resolved with the others, its wildcard when the type has none).
void apply_default_attributes(compiler* c, quorvel_element* ct, ct_work* w) {
    const char* apply = attr(ct, "defaultAttributesApply");
    if (apply && (std::strcmp(apply, "false") == 0 || std::strcmp(apply, "0") == 0)) return;
    quorvel_element* root = c->context_root ? c->context_root : ct;
    while (root && !local_is(root, "schema")) root = quorvel_element_parent(root);
    const char* name = root ? attr(root, "defaultAttributes") : nullptr;
    if (!name) return;
    const char* ref = xsd_local_name(name);
    if (!ref) return;
    xsd_attr_row* row = new_row();
    if (!row) return;
    row->pending_ref = dup(ref);
    row->pending_ns = qname_ns(c, root, "defaultAttributes");
    row->pending_ns_known = 1;
    row->pending_kind = 2;
    row->pending_use = -1;
    append_rows(&w->rows, row);
    const char* ns = nullptr;
    const char* local = nullptr;
    if (!c->x->decls || !xsd_resolve_qname(root, name, &ns, &local)) return;
    quorvel_element* g = xsd_decl_find(c->x->decls, XSD_DECL_ATTRIBUTE_GROUP, *ns ? ns : nullptr, local);
    // The default group counts as one more group the type uses.
    if (!g) return;
    xsd_attr_wild_clear(&w->any);
    if (any_attr_wild(c, w->holder ? w->holder : ct, &w->any, g) && !w->unit_ns) w->unit_ns = unit_tns(g);
}

// Whether a content model holds a particle (an element, a wildcard or a
// group reference): one that does not is empty content.
bool has_particles(const xsd_cm_node* n) {
    for (; n; n = n->next) {
        if (n->kind == XSD_CM_ELEMENT || n->kind == XSD_CM_ANY || n->kind == XSD_CM_GROUP_REF) return true;
        if (n->max_occurs != 0 && has_particles(n->children)) return true;
    }
    return false;
}

xsd_cm_node* capture_complex_model(compiler* c, quorvel_element* ct, const char* type_name) {
    quorvel_xsd* x = c->x;
    // Version 1.1: mixed on a type and on its complexContent must agree.
    if (x->is_1_1)
        if (quorvel_element* cc = xsd_find_child(ct, "complexContent")) {
            const char* own = attr(ct, "mixed");
            const char* inner = attr(cc, "mixed");
            if (own && inner && is_true(own) != is_true(inner)) {
                xsd_error_site(cc);
                fail(c, "complex type '%.100s': its mixed and its complexContent's mixed disagree",
                     attr(ct, "name") ? attr(ct, "name") : "(anonymous)");
                return nullptr;
            }
        }
    if (!enter(c)) return nullptr;
    xsd_cm_node* rec = new_cm(XSD_CM_SEQUENCE);
    if (!rec) {
        leave(c);
        return nullptr;
    }
    ct_work w{};
    rec->mixed = is_true(attr(ct, "mixed"));
    rec->abstract = is_true(attr(ct, "abstract"));
    rec->block = block_flags(c, ct, kXsdDerivExtension | kXsdDerivRestriction);
    for (quorvel_element* ch = xsd_first_child_element(ct); ch; ch = xsd_next_element(ch)) {
        if (!in_schema_ns(ch)) continue;
        if (local_is(ch, "complexContent") && attr(ch, "mixed")) rec->mixed = is_true(attr(ch, "mixed"));
        if (local_is(ch, "complexContent") || local_is(ch, "simpleContent")) record_derivation(ch, rec);
        if (local_is(ch, "simpleContent")) {
            for (quorvel_element* d = xsd_first_child_element(ch); d; d = xsd_next_element(d)) {
                if (!local_is(d, "extension") && !local_is(d, "restriction")) continue;
                const char* b = xsd_local_name(attr(d, "base"));
                if (b) {
                    // Only a restriction with facets needs a type of its own.
                    bool has_content = false;
                    for (quorvel_element* k = xsd_first_child_element(d); k && !has_content && local_is(d, "restriction");
                         k = xsd_next_element(k))
                        has_content = !local_is(k, "simpleType") && !local_is(k, "annotation") &&
                                      !local_is(k, "attribute") && !local_is(k, "attributeGroup") &&
                                      !local_is(k, "anyAttribute");
                    // A simple type written in the restriction is what the
                    // text is read as (the restriction's facets on top),
                    // whatever the base's own content: a type of its own
                    // under a name no QName can write.
                    char* own = nullptr;
                    for (quorvel_element* k = local_is(d, "restriction") ? xsd_first_child_element(d) : nullptr; k && !own;
                         k = xsd_next_element(k)) {
                        if (!local_is(k, "simpleType") || !in_schema_ns(k)) continue;
                        xsd_simple_type* st = capture_simple(c, k);
                        if (!st) break;
                        replace(&st->name, anonymous_name(c, "content:", type_name ? type_name : ""));
                        st->target_namespace = dup(x->target_namespace);
                        if (!st->name) {
                            xsd_free_simple_one(st);
                            fail(c, "out of memory while compiling the schema");
                            break;
                        }
                        push_simple(x, st);
                        own = st->name;
                    }
                    if (own && !has_content) {
                        replace(&rec->simple_content, dup(own));
                    } else if (own) {
                        xsd_simple_type* t = new_simple();
                        if (t) {
                            t->name = join("complex:", type_name);
                            t->target_namespace = dup(x->target_namespace);
                            t->base = dup(own);
                            t->base_ns = dup(x->target_namespace);
                            t->base_ns_known = 1;
                            read_facets(c, t, d);
                            push_simple(x, t);
                            replace(&rec->simple_content, dup(t->name));
                        } else {
                            replace(&rec->simple_content, dup(own));
                        }
                    } else if (std::strncmp(b, "xs:", 3) == 0 || !has_content) {
                        replace(&rec->simple_content, dup(b));
                    } else {
                        // The text is checked against a type of its own that
                        // carries the base and the restriction's facets.
                        xsd_simple_type* t = new_simple();
                        if (t) {
                            t->name = join("complex:", type_name);
                            t->target_namespace = dup(x->target_namespace);
                            t->base = dup(b);
                            if (local_is(d, "restriction")) read_facets(c, t, d);
                            push_simple(x, t);
                            replace(&rec->simple_content, dup(t->name));
                        } else {
                            replace(&rec->simple_content, dup(b));
                        }
                    }
                }
                xsd_attr_rows_free(w.rows);
                w.rows = capture_attr_rows(c, d);
                w.has_rows = true;
                // The base's attributes (and, for an extension, its
                // wildcard) join once every type is read (a simple base has
                // none to give).
                if (b && local_is(d, "extension") && std::strncmp(b, "xs:", 3) != 0) replace(&rec->base, dup(b));
                if (x->is_1_1) capture_assert_children(c, d, rec);
                if (!w.any.ns && any_attr_wild(c, d, &w.any) && !w.unit_ns) w.unit_ns = unit_tns(d);
                w.holder = d;
            }
        } else if (local_is(ch, "complexContent")) {
            for (quorvel_element* d = xsd_first_child_element(ch); d; d = xsd_next_element(d)) {
                if (!local_is(d, "extension") && !local_is(d, "restriction")) continue;
                if (w.has_model) {
                    xsd_cm_free(w.model);
                    xsd_attr_rows_free(w.rows);
                    w.model = nullptr;
                    w.rows = nullptr;
                }
                derive_complex(c, d, rec, &w);
            }
            rec->takes_base_content = xsd_content_taking_extension(ct) ? 1 : 0;
        }
    }
    if (!w.model && !rec->simple_content && !w.has_model) {
        w.model = cm_parse(c, ct);
        if (!w.rows) w.rows = capture_attr_rows(c, ct);
        if (!w.unit_ns) w.unit_ns = unit_tns(ct);
        if (!w.any.ns) any_attr_wild(c, ct, &w.any);
        w.holder = ct;
    }
    if (x->is_1_1) apply_default_attributes(c, ct, &w);
    if (x->is_1_1) {
        // The open content of the type: a child of the type, or of the
        // extension or restriction of its complexContent.
        quorvel_element* holder = ct;
        if (quorvel_element* cc = xsd_find_child(ct, "complexContent"))
            for (quorvel_element* d = xsd_first_child_element(cc); d; d = xsd_next_element(d))
                if (local_is(d, "extension") || local_is(d, "restriction")) holder = d;
        for (quorvel_element* oc = xsd_first_child_element(holder); oc; oc = xsd_next_element(oc)) {
            if (!local_is(oc, "openContent")) continue;
            for (quorvel_element* a = xsd_first_child_element(oc); a && !rec->open_content; a = xsd_next_element(a))
                if (local_is(a, "any")) {
                    rec->open_content = capture_any(c, a);
                    rec->owns_open_content = rec->open_content ? 1 : 0;
                }
            const char* mode = attr(oc, "mode");
            // The mode is interleave unless it says otherwise.
            rec->open_content_mode = mode && std::strcmp(mode, "suffix") == 0 ? XSD_OPEN_SUFFIX
                                     : mode && std::strcmp(mode, "none") == 0 ? XSD_OPEN_NONE
                                                                              : XSD_OPEN_INTERLEAVE;
        }
        if (rec->open_content_mode == XSD_OPEN_NONE && x->default_open_content) {
            if (has_particles(w.model) || x->default_open_content_applies_to_empty) {
                rec->open_content_mode = x->default_open_content_mode;
                if (!rec->open_content) rec->open_content = x->default_open_content;
            }
        } else if (rec->open_content_mode == XSD_OPEN_INTERLEAVE && !rec->open_content && x->default_open_content) {
            rec->open_content = x->default_open_content;
        }
        capture_assert_children(c, ct, rec);
    }
    if (w.model && w.model->next) {
        xsd_cm_node* seq = new_cm(XSD_CM_SEQUENCE);
        if (seq) {
            seq->children = w.model;
            w.model = seq;
        }
    }
    rec->children = w.model;
    if (w.model && !rec->open_content && rec->open_content_mode == XSD_OPEN_NONE && w.model->open_content) {
        // An all group joined to its base's keeps the base's open content.
    } else if (w.model) {
        w.model->open_content = rec->open_content;
        w.model->open_content_mode = rec->open_content_mode;
        w.model->owns_open_content = rec->owns_open_content;
        rec->open_content = nullptr;
        rec->open_content_mode = XSD_OPEN_NONE;
        rec->owns_open_content = 0;
    } else if (rec->owns_open_content) {
        xsd_cm_free(rec->open_content);
        rec->open_content = nullptr;
        rec->owns_open_content = 0;
    }
    rec->name = dup(type_name);
    rec->target_namespace = dup(x->target_namespace);
    rec->next = x->complex_types;
    x->complex_types = rec;
    // An extension admits what its own wildcard or its base's admits.
    if (w.inherited.ns) {
        unite_base_wildcard(c, &w.any, &w.inherited, type_name);
        xsd_attr_wild_clear(&w.inherited);
    }
    auto* set = (w.rows || w.any.ns || w.inherited.ns)
                    ? static_cast<xsd_type_attrs*>(quorvel_work_calloc(sizeof(xsd_type_attrs)))
                    : nullptr;
    if (set) {
        set->type_name = dup(type_name);
        set->target_namespace = dup(rec->target_namespace);
        set->any_attribute = w.any.ns;
        set->any_attribute_process = w.any.process;
        set->any_attribute_not_namespace = w.any.not_ns;
        set->any_attribute_not_qname = w.any.not_qname;
        set->inherited_any_attribute = w.inherited.ns;
        set->inherited_process = w.inherited.process;
        set->inherited_not_namespace = w.inherited.not_ns;
        set->inherited_not_qname = w.inherited.not_qname;
        set->any_attribute_unit_namespace = w.unit_ns;
        set->inherited_unit_namespace = w.inherited_unit;
        set->rows = w.rows;
        set->next = x->type_attrs;
        x->type_attrs = set;
        rec->attrs = set;
    } else {
        quorvel_work_free(w.any.ns);
        quorvel_work_free(w.any.not_ns);
        quorvel_work_free(w.any.not_qname);
        quorvel_work_free(w.inherited.ns);
        quorvel_work_free(w.inherited.not_ns);
        quorvel_work_free(w.inherited.not_qname);
        quorvel_work_free(w.unit_ns);
        quorvel_work_free(w.inherited_unit);
        xsd_attr_rows_free(w.rows);
    }
    leave(c);
    return rec;
}

int capture_inline(compiler* c, quorvel_element* decl, const char* synthetic) {
    for (quorvel_element* k = xsd_first_child_element(decl); k; k = xsd_next_element(k)) {
        if (!in_schema_ns(k)) continue;
        if (local_is(k, "complexType")) return capture_complex_model(c, k, synthetic) ? 1 : 0;
        if (local_is(k, "simpleType")) {
            xsd_simple_type* t = capture_simple(c, k);
            if (!t) return 0;
            replace(&t->name, dup(synthetic));
            t->target_namespace = dup(c->x->target_namespace);
            push_simple(c->x, t);
            return 1;
        }
    }
    return 0;
}

// ---- Top-level components ------------------------------------------------------------

// The local names of a substitutionGroup list, separated by one space.
char* head_names(const char* list) {
    size_t n = std::strlen(list);
    auto* out = static_cast<char*>(quorvel_work_alloc(n + 1));
    if (!out) return nullptr;
    size_t len = 0;
    const char* p = list;
    while (*p) {
        while (is_ws(*p)) p++;
        const char* start = p;
        while (*p && !is_ws(*p)) p++;
        if (p == start) break;
        const char* colon = static_cast<const char*>(std::memchr(start, ':', size_t(p - start)));
        if (colon) start = colon + 1;
        if (len) out[len++] = ' ';
        std::memcpy(out + len, start, size_t(p - start));
        len += size_t(p - start);
    }
    out[len] = 0;
    if (len == 0) {
        quorvel_work_free(out);
        return nullptr;
    }
    return out;
}

void capture_element_decl(compiler* c, quorvel_element* e) {
    quorvel_xsd* x = c->x;
    const char* name = attr(e, "name");
    if (!name) return;
    const xsd_ic_set* ics = capture_ics(c, e, name);
    // The type: named, else an inline definition, else none (NULL: the
    // validator takes the substitution group head's type or any type).
    char* type = nullptr;
    char* type_ns = nullptr;
    if (attr(e, "type")) {
        type = dup_normalised(e, "type");
        if (!type) return;
        refuse_bare_notation(c, e, type);
        type_ns = qname_ns(c, e, "type");
    } else {
        char* synthetic = join("element:", name);
        if (!synthetic) return;
        if (capture_inline(c, e, synthetic)) {
            type = synthetic;
            type_ns = dup(x->target_namespace);
        } else {
            quorvel_work_free(synthetic);
        }
    }
    auto* d = static_cast<xsd_element_decl*>(quorvel_work_calloc(sizeof(xsd_element_decl)));
    if (!d) {
        quorvel_work_free(type);
        quorvel_work_free(type_ns);
        return;
    }
    d->type_namespace = type_ns;
    d->name = dup(name);
    d->target_namespace = dup(x->target_namespace);
    d->type = type;
    if (x->is_1_1) capture_alternatives(c, e, &d->alternatives);
    d->fixed = dup_attr(e, "fixed");
    d->default_value = dup_attr(e, "default");
    d->nillable = is_true(attr(e, "nillable"));
    d->block = block_flags(c, e, kXsdDerivExtension | kXsdDerivRestriction | kXsdDerivSubstitution);
    d->final_ = final_flags(c, e, kXsdDerivExtension | kXsdDerivRestriction);
    d->abstract = is_true(attr(e, "abstract"));
    d->ics = ics;
    if (const char* sg = attr(e, "substitutionGroup")) {
        d->substitution_group = head_names(sg);
        // The namespace of each head, as its QName names it.
        int32_t count = 0;
        for (const char* p = d->substitution_group; p && *p; p++) count += *p == ' ';
        if (d->substitution_group) count++;
        if (count) d->head_ns = static_cast<char**>(quorvel_work_calloc(size_t(count) * sizeof(char*)));
        if (d->head_ns) {
            d->head_ns_count = count;
            int32_t i = 0;
            for (const char* p = sg; *p && i < count;) {
                while (is_ws(*p)) p++;
                const char* start = p;
                while (*p && !is_ws(*p)) p++;
                if (p == start) break;
                char qname[512];
                size_t n = size_t(p - start);
                const char* hns = nullptr;
                const char* hlocal = nullptr;
                if (n < sizeof qname) {
                    std::memcpy(qname, start, n);
                    qname[n] = 0;
                    if (xsd_resolve_qname(e, qname, &hns, &hlocal) && *hns)
                        d->head_ns[i] = dup(hns);
                    else if (!attr(quorvel_element_root(e), "targetNamespace") && x->target_namespace &&
                             *x->target_namespace)
                        d->head_ns[i] = dup(x->target_namespace);
                }
                i++;
            }
        }
    }
    d->next = x->elements;
    x->elements = d;
}

void capture_component(compiler* c, quorvel_element* e, const char* l) {
    quorvel_xsd* x = c->x;
    if (std::strcmp(l, "element") == 0) {
        capture_element_decl(c, e);
    } else if (std::strcmp(l, "attribute") == 0) {
        const char* name = attr(e, "name");
        if (!name) return;
        xsd_attr_row* r = new_row();
        if (!r) return;
        r->name = dup(name);
        // The type a QName names, else the declaration's own simple type.
        if (attr(e, "type")) {
            r->type = dup_normalised(e, "type");
            refuse_bare_notation(c, e, r->type);
            r->type_ns = qname_ns(c, e, "type");
        } else if ((r->type = dup(inline_attr_type(c, e, name)))) {
            r->type_ns = dup(x->target_namespace);
        }
        r->type_ns_known = 1;
        r->fixed = dup_attr(e, "fixed");
        r->default_value = dup_attr(e, "default");
        r->required = use_required(e) ? 1 : 0;
        r->ns_known = 1;
        r->ns = dup(x->target_namespace);
        r->next = x->attributes;
        x->attributes = r;
    } else if (std::strcmp(l, "attributeGroup") == 0) {
        const char* name = attr(e, "name");
        if (!name) return;
        auto* g = static_cast<xsd_attr_group*>(quorvel_work_calloc(sizeof(xsd_attr_group)));
        if (!g) return;
        g->name = dup(name);
        g->target_namespace = x->target_namespace && *x->target_namespace ? dup(x->target_namespace) : nullptr;
        g->rows = capture_attr_rows(c, e);
        g->next = x->attribute_groups;
        x->attribute_groups = g;
    } else if (std::strcmp(l, "group") == 0) {
        const char* name = attr(e, "name");
        if (!name) return;
        auto* g = static_cast<xsd_model_group*>(quorvel_work_calloc(sizeof(xsd_model_group)));
        if (!g) return;
        g->name = dup(name);
        g->target_namespace = dup(x->target_namespace);
        g->particles = cm_parse(c, e);
        g->next = x->groups;
        x->groups = g;
    } else if (std::strcmp(l, "complexType") == 0) {
        if (const char* name = attr(e, "name")) capture_complex_model(c, e, name);
    } else if (std::strcmp(l, "notation") == 0) {
        const char* name = attr(e, "name");
        if (!name) return;
        xsd_attr_row* r = new_row();
        if (!r) return;
        r->name = dup(name);
        r->ns = dup(x->target_namespace);
        r->ns_known = 1;
        r->next = x->notations;
        x->notations = r;
    } else if (std::strcmp(l, "simpleType") == 0) {
        xsd_simple_type* t = capture_simple(c, e);
        if (!t) return;
        t->target_namespace = dup(x->target_namespace);
        push_simple(x, t);
    }
}

bool counted(const char* l) {
    for (const char* n : kCountedNames)
        if (std::strcmp(n, l) == 0) return true;
    return false;
}

bool is_load(const char* l) {
    return std::strcmp(l, "include") == 0 || std::strcmp(l, "import") == 0 || std::strcmp(l, "redefine") == 0 ||
           std::strcmp(l, "override") == 0;
}

// ---- Reading the documents -----------------------------------------------------------

// Joins base and location and normalises the result: empty and "."
// segments dropped, ".." removes the segment before it.
char* normalise_path(const char* combined) {
    size_t n = std::strlen(combined);
    auto* out = static_cast<char*>(quorvel_work_alloc(n + 2));
    if (!out) return nullptr;
    bool absolute = combined[0] == '/';
    // Starts of retained segments in out, to undo on "..".
    quorvel_grow_array<size_t> starts;
    size_t len = 0;
    const char* p = combined;
    while (*p) {
        while (*p == '/') p++;
        const char* s = p;
        while (*p && *p != '/') p++;
        size_t sl = static_cast<size_t>(p - s);
        if (sl == 0 || (sl == 1 && s[0] == '.')) continue;
        if (sl == 2 && s[0] == '.' && s[1] == '.') {
            if (starts.count) len = starts.data[--starts.count];
            continue;
        }
        if (!starts.push(len)) {
            starts.release();
            quorvel_work_free(out);
            return nullptr;
        }
        if (len || absolute) out[len++] = '/';
        std::memcpy(out + len, s, sl);
        len += sl;
    }
    starts.release();
    if (len == 0) out[len++] = absolute ? '/' : '.';
    // A relative path whose first segment was removed keeps no leading '/'.
    if (!absolute && out[0] == '/') {
        std::memmove(out, out + 1, len - 1);
        len--;
    }
    out[len] = '\0';
    return out;
}

bool path_loaded(quorvel_xsd* x, const char* path) {
    for (uint64_t i = 0; i < x->loaded_count; i++)
        if (std::strcmp(x->loaded_paths[i], path) == 0) return true;
    return false;
}

void record_path(quorvel_xsd* x, char* path) {
    if (x->loaded_count == x->loaded_capacity) {
        uint64_t cap = x->loaded_capacity ? x->loaded_capacity * 2 : 8;
        auto* grown = static_cast<char**>(
            quorvel_work_realloc(x->loaded_paths, sizeof(char*) * x->loaded_count, sizeof(char*) * cap));
        if (!grown) {
            quorvel_work_free(path);
            return;
        }
        x->loaded_paths = grown;
        x->loaded_capacity = cap;
    }
    x->loaded_paths[x->loaded_count++] = path;
}

void free_docs(compiler* c) {
    for (size_t i = 0; i < c->docs.count; i++) {
        xsd_loaded_doc& d = c->docs.data[i];
        if (i) quorvel_document_free(d.document);
        quorvel_work_free(d.path);
        quorvel_work_free(d.base_dir);
        quorvel_work_free(d.target_namespace);
    }
    c->docs.release();
    c->x->docs = nullptr;
    c->x->doc_count = 0;
}

// Whether a document read already (at path) is to be read once more: one
// without a target namespace of its own takes the namespace of each
// document that includes, redefines or overrides it, so every namespace it
// is taken into gets its own copy of its components; an import takes it
// into no namespace.
bool needs_chameleon_copy(const compiler* c, const char* path, bool import, const char* current) {
    const char* into = import ? nullptr : current;
    bool found = false;
    for (size_t k = 0; k < c->docs.count; k++) {
        const xsd_loaded_doc& d = c->docs.data[k];
        const char* p = k ? d.path : c->main_path;
        if (!p || std::strcmp(p, path) != 0) continue;
        if (attr(d.root, "targetNamespace")) return false;
        if (into ? d.target_namespace && std::strcmp(d.target_namespace, into) == 0 : !d.target_namespace)
            return false;
        found = true;
    }
    return found;
}

// Whether a redefine element holds redefinitions (more than annotations).
bool has_redefinitions(quorvel_element* redefine) {
    for (quorvel_element* k = xsd_first_child_element(redefine); k; k = xsd_next_element(k))
        if (!local_is(k, "annotation")) return true;
    return false;
}

// Reads every document the main one reaches, each once. A location that
// names no readable file is skipped (unless a redefine needs it); a file
// that is not well-formed or not a schema document, and a path too long to
// name a file, are errors. Documents of a foreign target namespace are
// skipped.
bool load_closure(compiler* c) {
    quorvel_xsd* x = c->x;
    for (size_t i = 0; i < c->docs.count && !c->failed; i++) {
        if (c->docs.data[i].skip || !c->docs.data[i].base_dir) continue;
        quorvel_element* root = c->docs.data[i].root;
        for (quorvel_element* ch = xsd_first_child_element(root); ch; ch = xsd_next_element(ch)) {
            if (!schema_or_none(ch)) continue;
            const char* l = local_of(ch);
            if (!l || !is_load(l)) continue;
            const char* location = attr(ch, "schemaLocation");
            if (!location) continue;
            // docs may move when it grows: read what is needed first.
            const char* base = c->docs.data[i].base_dir;
            const char* rel = location;
            xsd_location_parts(base, location, &base, &rel);
            size_t need = std::strlen(base) + 1 + std::strlen(rel) + 1;
            if (need > kXsdMaxPath) {
                xsd_error_site(ch);
                fail(c, "schemaLocation '%.64s...' makes a path longer than %zu bytes", location, kXsdMaxPath - 1);
                return false;
            }
            auto* combined = static_cast<char*>(quorvel_work_alloc(need));
            if (!combined) {
                fail(c, "out of memory while compiling the schema");
                return false;
            }
            size_t bl = std::strlen(base);
            std::memcpy(combined, base, bl);
            combined[bl] = '/';
            std::memcpy(combined + bl + 1, rel, need - bl - 1);
            char* path = normalise_path(combined);
            if (!path) {
                quorvel_work_free(combined);
                fail(c, "out of memory while compiling the schema");
                return false;
            }
            bool seen = path_loaded(x, path) || (c->main_path && std::strcmp(c->main_path, path) == 0);
            if (seen && !needs_chameleon_copy(c, path, l[0] == 'i' && l[1] == 'm', c->docs.data[i].target_namespace)) {
                // Redefining a document that (through its own loads) leads
                // back here is a circle: the components it redefines would
                // redefine themselves. Other documents reached twice are
                // read once.
                bool circle = false;
                if (l[0] == 'r' && has_redefinitions(ch)) {
                    for (uint64_t k = i + 1; k && !circle;) {
                        const xsd_loaded_doc& a = c->docs.data[k - 1];
                        circle = a.path ? std::strcmp(a.path, path) == 0
                                        : c->main_path && std::strcmp(c->main_path, path) == 0;
                        k = a.loaded_by;
                    }
                }
                quorvel_work_free(path);
                quorvel_work_free(combined);
                if (circle) {
                    xsd_error_site(ch);
                    fail(c, "src-redefine: the document '%.200s' named by redefine leads back to the document that "
                            "redefines it (a circle of redefinitions)", location);
                    return false;
                }
                continue;
            }
            char* recorded = seen ? nullptr : dup(path);
            if (recorded) record_path(x, recorded);
            size_t len = 0;
            int outcome = kResourceRead;
            char* text = xsd_read_schema_location(combined, &len, &outcome);
            quorvel_work_free(combined);
            quorvel_document* doc = text && len ? quorvel_parse_string(text, len, nullptr) : nullptr;
            quorvel_element* lroot = doc ? quorvel_document_root(doc) : nullptr;
            // A location that names no readable file is a hint left
            // unused, but a file that is there must be a schema document;
            // a redefine of a document that cannot be read has nothing to
            // redefine. A location the resource policy refuses is an error
            // that says only that (whether such a file exists stays
            // unknown), as are files that are not plain files or too large.
            const char* problem = nullptr;
            if (!text && outcome == kResourceRefused)
                problem = "cannot be read: refused by the resource policy";
            else if (!text && outcome == kResourceNotRegular)
                problem = "cannot be read: not a regular file";
            else if (!text && outcome == kResourceTooLarge)
                problem = "cannot be read: larger than the limit of 1 GiB";
            else if (!text && outcome == kResourceNoMemory)
                problem = "cannot be read: out of memory";
            else if (!text)
                problem = l[0] == 'r' && has_redefinitions(ch) ? "cannot be read" : nullptr;
            else if (!lroot)
                problem = "is not well-formed XML";
            else if (!local_is(lroot, "schema") || !in_schema_ns(lroot))
                problem = "is not a schema document";
            std::free(text);
            if (!problem && xsd_apply_conditions(x, lroot, x->is_1_1 != 0)) {
                c->failed = true;
                if (doc) quorvel_document_free(doc);
                quorvel_work_free(path);
                return false;
            }
            if (problem) {
                xsd_error_site(ch);
                fail(c, "src-%s: the document '%.200s' named by %s %s", l, location, l, problem);
                if (doc) quorvel_document_free(doc);
                quorvel_work_free(path);
                return false;
            }
            if (!lroot) {
                if (doc) quorvel_document_free(doc);
                quorvel_work_free(path);
                continue;
            }
            xsd_loaded_doc d{};
            d.document = doc;
            d.root = lroot;
            d.path = path;
            d.via = ch;
            d.depth = c->docs.data[i].depth + 1;
            d.loaded_by = i + 1;
            d.how = l[0] == 'o' ? 4 : l[1] == 'n' ? 1 : l[1] == 'm' ? 2 : 3;
            if (const char* slash = std::strrchr(path, '/')) {
                size_t n = static_cast<size_t>(slash - path);
                d.base_dir = static_cast<char*>(quorvel_work_alloc(n + 1));
                if (d.base_dir) {
                    std::memcpy(d.base_dir, path, n);
                    d.base_dir[n] = '\0';
                }
            }
            if (!d.base_dir) d.base_dir = dup(c->docs.data[i].base_dir);
            const char* own_tns = attr(lroot, "targetNamespace");
            const char* current = c->docs.data[i].target_namespace;
            // A document without a target namespace takes the including
            // one's, but an imported one keeps none: its components are in
            // no namespace.
            if (!own_tns)
                d.target_namespace = d.how == 2 ? nullptr : dup(current);
            else if (!current || d.how == 2 || std::strcmp(own_tns, current) == 0)
                d.target_namespace = dup(own_tns);
            else
                d.skip = 1;
            if (!c->docs.push(d)) {
                quorvel_document_free(doc);
                quorvel_work_free(d.path);
                quorvel_work_free(d.base_dir);
                quorvel_work_free(d.target_namespace);
            }
        }
    }
    x->docs = c->docs.data;
    x->doc_count = c->docs.count;
    return !c->failed;
}

// The symbol space of a component's local name: types share one; 0 for a
// name that is no component.
int space_of(const char* l) {
    if (!l) return 0;
    if (!std::strcmp(l, "simpleType") || !std::strcmp(l, "complexType")) return 1;
    if (!std::strcmp(l, "element")) return 2;
    if (!std::strcmp(l, "attribute")) return 3;
    if (!std::strcmp(l, "group")) return 4;
    if (!std::strcmp(l, "attributeGroup")) return 5;
    if (!std::strcmp(l, "notation")) return 6;
    return 0;
}

// The normalised path a load element of document doc names (NULL when it
// names none, the document has no folder, or memory runs out).
char* load_path(const compiler* c, size_t doc, quorvel_element* load) {
    const char* location = attr(load, "schemaLocation");
    const char* base = c->docs.data[doc].base_dir;
    if (!location || !base) return nullptr;
    xsd_location_parts(base, location, &base, &location);
    size_t bl = std::strlen(base);
    size_t need = bl + 1 + std::strlen(location) + 1;
    if (need > kXsdMaxPath) return nullptr;
    auto* combined = static_cast<char*>(quorvel_work_alloc(need));
    if (!combined) return nullptr;
    std::memcpy(combined, base, bl);
    combined[bl] = '/';
    std::memcpy(combined + bl + 1, location, need - bl - 1);
    char* path = normalise_path(combined);
    quorvel_work_free(combined);
    return path;
}

// Whether a document the override element names (or one that document
// includes or overrides in turn) declares a component of the kind and name
// of e: an override child that replaces nothing is not part of the schema.
// Documents are followed by the paths their loads name, so one read once
// for an earlier load is reached from every load that names it.
bool overrides_something(const compiler* c, quorvel_element* over, quorvel_element* e) {
    const int space = space_of(local_of(e));
    const char* name = attr(e, "name");
    if (!space || !name) return false;
    quorvel_element* holder = quorvel_element_parent(over);
    size_t from = c->docs.count;
    for (size_t i = 0; i < c->docs.count && from == c->docs.count; i++)
        if (c->docs.data[i].root == holder) from = i;
    if (from == c->docs.count) return false;
    quorvel_grow_array<char*> paths;  // reached, in the order found
    quorvel_grow_array<uint8_t> seen;  // per document: 1 once its components are looked at
    bool found = false;
    bool ok = seen.push(0);
    for (size_t i = 1; ok && i < c->docs.count; i++) ok = seen.push(0);
    char* first = ok ? load_path(c, from, over) : nullptr;
    if (!ok) {
        found = true;  // without memory the child is kept
    } else if (first && !paths.push(first)) {
        quorvel_work_free(first);
        found = true;
    }
    for (size_t p = 0; p < paths.count && !found; p++) {
        for (size_t i = 0; i < c->docs.count && !found; i++) {
            const xsd_loaded_doc& d = c->docs.data[i];
            const char* dp = i ? d.path : c->main_path;
            if (seen.data[i] || d.skip || !dp || std::strcmp(dp, paths.data[p]) != 0) continue;
            seen.data[i] = 1;
            for (quorvel_element* k = xsd_first_child_element(d.root); k && !found; k = xsd_next_element(k)) {
                if (!in_schema_ns(k)) continue;
                const char* l = local_of(k);
                if (!l) continue;
                if (!std::strcmp(l, "include") || !std::strcmp(l, "override")) {
                    char* next = load_path(c, i, k);
                    bool known = !next;
                    for (size_t q = 0; q < paths.count && !known; q++) known = !std::strcmp(paths.data[q], next);
                    if (known) {
                        quorvel_work_free(next);
                    } else if (!paths.push(next)) {
                        quorvel_work_free(next);
                        found = true;  // without memory the child is kept
                    }
                    continue;
                }
                const char* n = attr(k, "name");
                found = n && space_of(l) == space && !std::strcmp(n, name);
            }
        }
    }
    for (size_t p = 0; p < paths.count; p++) quorvel_work_free(paths.data[p]);
    paths.release();
    seen.release();
    return found;
}

bool build_decl_table(compiler* c) {
    auto* table = static_cast<xsd_decl_table*>(quorvel_work_calloc(sizeof(xsd_decl_table)));
    if (!table) return false;
    c->x->decls = table;
    static const struct {
        const char* local;
        int32_t kind;
    } kKinds[] = {{"element", XSD_DECL_ELEMENT},       {"attribute", XSD_DECL_ATTRIBUTE},
                  {"simpleType", XSD_DECL_SIMPLE_TYPE}, {"complexType", XSD_DECL_COMPLEX_TYPE},
                  {"group", XSD_DECL_GROUP},             {"attributeGroup", XSD_DECL_ATTRIBUTE_GROUP},
                  {"notation", XSD_DECL_NOTATION}};
    for (size_t i = 0; i < c->docs.count; i++) {
        const xsd_loaded_doc& d = c->docs.data[i];
        if (d.skip) continue;
        // The children of an override come before the document it names
        // (read later), so the first declaration of a name is the one that
        // overrides it.
        quorvel_element* over = nullptr;
        for (quorvel_element* ch = xsd_first_child_element(d.root); ch;) {
            quorvel_element* next = xsd_next_element(ch);
            if (in_schema_ns(ch) && local_is(ch, "override") && !over) {
                over = ch;
                next = xsd_first_child_element(ch);
            }
            if (!next && over) {
                next = xsd_next_element(over);
                over = nullptr;
            }
            const char* l = in_schema_ns(ch) ? local_of(ch) : nullptr;
            const char* name = l ? attr(ch, "name") : nullptr;
            // An override child that replaces nothing is no component.
            if (name && quorvel_element_parent(ch) != d.root && !overrides_something(c, quorvel_element_parent(ch), ch))
                name = nullptr;
            if (name)
                for (const auto& k : kKinds)
                    if (std::strcmp(k.local, l) == 0) {
                        if (!xsd_decl_add(table, k.kind, d.target_namespace, name, ch, static_cast<int32_t>(i)))
                            return false;
                        break;
                    }
            ch = next;
        }
    }
    return true;
}

// ---- Capture walk --------------------------------------------------------------------

void set_context(quorvel_xsd* x, const xsd_loaded_doc& d) {
    x->target_namespace = d.target_namespace;
    x->base_dir = d.base_dir;
    x->include_depth = d.depth;
}

// ---- Redefinitions ---------------------------------------------------------------------

// The name an original definition keeps once a redefinition takes its own
// name: the colon keeps it apart from every name a schema can declare.
char* redefined_name(const char* name) { return join("redefined:", name); }

// Group references named `from` inside a particle list now name `to`.
void rename_group_refs(xsd_cm_node* list, const char* from, const char* to) {
    quorvel_grow_array<xsd_cm_node*> work;
    for (xsd_cm_node* n = list; n; n = n->next)
        if (!work.push(n)) break;
    while (work.count) {
        xsd_cm_node* n = work.data[--work.count];
        if (n->kind == XSD_CM_GROUP_REF && n->name && std::strcmp(n->name, from) == 0) replace(&n->name, dup(to));
        for (xsd_cm_node* k = n->children; k; k = k->next)
            if (!work.push(k)) break;
    }
    work.release();
}

// Captures the children of a redefine element after the document it names:
// each replaces the component of its kind and name, and inside it that name
// means the original (kept under redefined_name). A complex type finds its
// original base at capture, before the new record is listed.
void capture_redefinitions(compiler* c, quorvel_element* redefine) {
    quorvel_xsd* x = c->x;
    for (quorvel_element* e = xsd_first_child_element(redefine); e && !c->failed; e = xsd_next_element(e)) {
        if (!in_schema_ns(e)) continue;
        const char* l = local_of(e);
        const char* name = attr(e, "name");
        if (!l || !name) continue;
        if (std::strcmp(l, "simpleType") == 0) {
            xsd_simple_type* t = capture_simple(c, e);
            if (!t) continue;
            t->target_namespace = dup(x->target_namespace);
            xsd_simple_type* original = xsd_find_simple_type(x, name, x->target_namespace);
            if (original && original->name && std::strcmp(original->name, name) == 0) {
                replace(&original->name, redefined_name(name));
                if (t->base && std::strcmp(t->base, name) == 0) {
                    replace(&t->base, dup(original->name));
                    t->base_ns_known = 0;
                }
            }
            push_simple(x, t);
        } else if (std::strcmp(l, "complexType") == 0) {
            capture_component(c, e, l);
        } else if (std::strcmp(l, "group") == 0) {
            xsd_model_group* before = x->groups;
            capture_component(c, e, l);
            xsd_model_group* g = x->groups;
            if (g == before) continue;
            xsd_model_group* original = nullptr;
            // The original of this namespace (a document taken into several
            // has one in each).
            for (xsd_model_group* o = g->next; o && !original; o = o->next)
                if (o->name && std::strcmp(o->name, name) == 0 &&
                    (o->target_namespace && g->target_namespace ? !std::strcmp(o->target_namespace, g->target_namespace)
                                                                : o->target_namespace == g->target_namespace))
                    original = o;
            if (!original) continue;
            char* old_name = redefined_name(name);
            if (!old_name) continue;
            rename_group_refs(g->particles, name, old_name);
            replace(&original->name, old_name);
        } else if (std::strcmp(l, "attributeGroup") == 0) {
            xsd_attr_group* before = x->attribute_groups;
            capture_component(c, e, l);
            xsd_attr_group* g = x->attribute_groups;
            if (g == before) continue;
            xsd_attr_group* original = nullptr;
            for (xsd_attr_group* o = g->next; o && !original; o = o->next)
                if (o->name && std::strcmp(o->name, name) == 0) original = o;
            if (!original) continue;
            char* old_name = redefined_name(name);
            if (!old_name) continue;
            for (xsd_attr_row* r = g->rows; r; r = r->next)
                if (r->pending_kind == 2 && r->pending_ref && std::strcmp(r->pending_ref, name) == 0)
                    replace(&r->pending_ref, dup(old_name));
            replace(&original->name, old_name);
        }
    }
}

int compare_pointers(const void* a, const void* b) {
    uintptr_t x = uintptr_t(*static_cast<quorvel_element* const*>(a));
    uintptr_t y = uintptr_t(*static_cast<quorvel_element* const*>(b));
    return x < y ? -1 : x > y ? 1 : 0;
}

// Captures, ahead of the rest of a redefined document, the components its
// redefine element redefines (found through the declaration table), then
// the redefinitions themselves; `early` gets the captured ones, sorted.
// Only when the document declares them all at its top level; otherwise
// (false) the redefinitions wait for the end of the document and of what
// it reads in turn.
bool capture_redefined_first(compiler* c, const xsd_loaded_doc& d, quorvel_element* redefine,
                             quorvel_grow_array<quorvel_element*>* early) {
    static const struct {
        const char* local;
        int32_t kind;
    } kKinds[] = {{"simpleType", XSD_DECL_SIMPLE_TYPE},
                  {"complexType", XSD_DECL_COMPLEX_TYPE},
                  {"group", XSD_DECL_GROUP},
                  {"attributeGroup", XSD_DECL_ATTRIBUTE_GROUP}};
    size_t mark = early->count;
    for (quorvel_element* e = xsd_first_child_element(redefine); e; e = xsd_next_element(e)) {
        const char* l = in_schema_ns(e) ? local_of(e) : nullptr;
        const char* name = l ? attr(e, "name") : nullptr;
        if (!name) continue;
        quorvel_element* original = nullptr;
        for (const auto& k : kKinds)
            if (std::strcmp(k.local, l) == 0) original = xsd_decl_find(c->x->decls, k.kind, d.target_namespace, name);
        if (!original || quorvel_node_parent(quorvel_element_as_node(original)) != d.root || !early->push(original)) {
            early->count = mark;
            return false;
        }
    }
    for (size_t k = mark; k < early->count && !c->failed; k++)
        capture_component(c, early->data[k], local_of(early->data[k]));
    capture_redefinitions(c, redefine);
    if (early->count > 1) std::qsort(early->data, early->count, sizeof(quorvel_element*), compare_pointers);
    return true;
}

void capture_override_children(compiler* c, quorvel_element* override);

// Captures the children of an override element after the document it
// names (and the documents that one reaches): being read last, each is the
// one every lookup of its kind and name finds.
// A child that replaces nothing in the documents the override reads is
// left out; two children of one kind and name replace one component twice
// and refuse the schema.
void capture_overrides(compiler* c, quorvel_element* override) {
    // The overridden document's defaults hold for the children; the
    // overriding document's come back after them.
    quorvel_element* overridden = nullptr;
    for (size_t i = 1; i < c->docs.count && !overridden; i++)
        if (c->docs.data[i].via == override && !c->docs.data[i].skip) overridden = c->docs.data[i].root;
    quorvel_element* own_root = override;
    while (own_root && !(local_is(own_root, "schema") && in_schema_ns(own_root))) own_root = quorvel_element_parent(own_root);
    if (overridden && own_root) {
        c->context_root = overridden;
        read_defaults(c, overridden);
    }
    capture_override_children(c, override);
    if (overridden && own_root) {
        c->context_root = nullptr;
        read_defaults(c, own_root);
    }
}

void capture_override_children(compiler* c, quorvel_element* override) {
    for (quorvel_element* e = xsd_first_child_element(override); e && !c->failed; e = xsd_next_element(e)) {
        if (!in_schema_ns(e)) continue;
        const char* l = local_of(e);
        if (!l || std::strcmp(l, "defaultOpenContent") == 0 || !counted(l) || is_load(l)) continue;
        const char* name = attr(e, "name");
        for (quorvel_element* k = xsd_first_child_element(override); k != e && name; k = xsd_next_element(k)) {
            const char* kn = in_schema_ns(k) ? attr(k, "name") : nullptr;
            if (kn && !std::strcmp(kn, name) && space_of(local_of(k)) == space_of(l) && space_of(l)) {
                xsd_error_site(e);
                fail(c, "src-override: the override element replaces the %s '%.200s' twice", l, name);
                return;
            }
        }
        if (!overrides_something(c, override, e)) continue;
        // An earlier override element of the same document that replaces
        // the same component would have it replaced in two ways.
        for (quorvel_element* o = xsd_first_child_element(quorvel_element_parent(override)); o && o != override && name;
             o = xsd_next_element(o)) {
            if (!in_schema_ns(o) || !local_is(o, "override")) continue;
            for (quorvel_element* k = xsd_first_child_element(o); k; k = xsd_next_element(k)) {
                const char* kn = in_schema_ns(k) ? attr(k, "name") : nullptr;
                if (!kn || std::strcmp(kn, name) != 0 || space_of(local_of(k)) != space_of(l) || !space_of(l)) continue;
                if (!overrides_something(c, o, k)) continue;
                xsd_error_site(e);
                fail(c, "src-override: two override elements of one document replace the %s '%.200s'", l, name);
                return;
            }
        }
        capture_component(c, e, l);
    }
}

// Captures the main document and, at the place of each include, import,
// redefine or override element, the document it loaded. An explicit stack stands for
// the nesting of loads, however deep.
void capture_all(compiler* c) {
    quorvel_xsd* x = c->x;
    char* own_tns = x->target_namespace;
    char* own_base = x->base_dir;
    struct frame {
        size_t doc;
        quorvel_element* child;
    };
    quorvel_grow_array<frame> stack;
    // Components of a redefined document captured ahead of it: the ones
    // redefined, so that their redefinitions come next and the rest of the
    // document (types derived from a redefined one, say) sees those.
    quorvel_grow_array<quorvel_element*> early;
    quorvel_grow_array<size_t> late;  // redefined documents whose redefinitions come after them
    c->docs.data[0].captured = 1;
    read_defaults(c, c->docs.data[0].root);
    if (stack.push({0, xsd_first_child_element(c->docs.data[0].root)})) {
        while (stack.count && !c->failed) {
            frame& f = stack.data[stack.count - 1];
            quorvel_element* e = f.child;
            if (!e) {
                const xsd_loaded_doc& done = c->docs.data[f.doc];
                stack.count--;
                if (stack.count) {
                    set_context(x, c->docs.data[stack.data[stack.count - 1].doc]);
                    read_defaults(c, c->docs.data[stack.data[stack.count - 1].doc].root);
                }
                if (done.how == 3 && done.via)
                    for (size_t k = 0; k < late.count; k++)
                        if (&c->docs.data[late.data[k]] == &done) capture_redefinitions(c, done.via);
                if (done.how == 4 && done.via) capture_overrides(c, done.via);
                continue;
            }
            f.child = xsd_next_element(e);
            const char* uri = quorvel_element_get_namespace_uri(e);
            if (uri && *uri && std::strcmp(uri, kXsdNamespace) != 0) continue;
            const char* l = local_of(e);
            if (!l) continue;
            bool override = std::strcmp(l, "override") == 0;
            if (!override && !counted(l)) continue;
            if (!override) x->declaration_count++;
            if (is_load(l)) {
                bool pushed = false;
                for (size_t i = 1; i < c->docs.count; i++) {
                    xsd_loaded_doc& d = c->docs.data[i];
                    if (d.via != e || d.captured) continue;
                    d.captured = 1;
                    if (d.skip) break;
                    set_context(x, d);
                    read_defaults(c, d.root);
                    if (d.how == 3 && !capture_redefined_first(c, d, e, &early) && !late.push(i))
                        fail(c, "out of memory while compiling the schema");
                    pushed = stack.push({i, xsd_first_child_element(d.root)});
                    break;
                }
                // Redefinitions of a document read elsewhere (or not at
                // all) take effect here.
                if (!pushed && l[0] == 'r' && uri && *uri) capture_redefinitions(c, e);
                if (!pushed && override && uri && *uri) capture_overrides(c, e);
                continue;
            }
            if (!uri || !*uri) continue;
            bool done = early.count &&
                        std::bsearch(&e, early.data, early.count, sizeof(quorvel_element*), compare_pointers);
            if (!done) capture_component(c, e, l);
        }
    } else {
        fail(c, "out of memory while compiling the schema");
    }
    early.release();
    late.release();
    stack.release();
    x->target_namespace = own_tns;
    x->base_dir = own_base;
    x->include_depth = 0;
}

// ---- Passes after capture ------------------------------------------------------------

// Replaces the pending rows of a list: a global attribute reference by a
// row of the declaration, a group reference by a copy of the group's
// (already resolved) rows. Unknown references give no row.
xsd_attr_row* resolve_rows(compiler* c, xsd_attr_row* rows, xsd_attr_group* self = nullptr) {
    xsd_attr_row* head = nullptr;
    xsd_attr_row** tail = &head;
    while (rows) {
        xsd_attr_row* r = rows;
        rows = r->next;
        r->next = nullptr;
        if (!r->pending_ref) {
            *tail = r;
            tail = &r->next;
            continue;
        }
        if (r->pending_kind == 1) {
            // The declaration of the expanded name the reference gives
            // (where that is not known, the first of its local name).
            xsd_attr_row* decl = nullptr;
            if (!r->pending_ns_known) decl = xsd_find_attribute(c->x, r->pending_ref);
            for (xsd_attr_row* g = c->x->attributes; g && r->pending_ns_known && !decl; g = g->next)
                if (g->name && std::strcmp(g->name, r->pending_ref) == 0 &&
                    (empty_str(r->pending_ns) ? empty_str(g->ns) : g->ns && std::strcmp(g->ns, r->pending_ns) == 0))
                    decl = g;
            if (decl) {
                r->name = dup(decl->name);
                r->type = dup(decl->type);
                r->type_ns = dup(decl->type_ns);
                r->type_ns_known = decl->type_ns_known;
                if (!r->fixed) r->fixed = dup(decl->fixed);
                if (!r->default_value) r->default_value = dup(decl->default_value);
                r->required = r->pending_use == -1 ? decl->required : r->pending_use == 1 ? 1 : 0;
                r->prohibited = r->pending_use == 2 ? 1 : 0;
                r->ns = dup(decl->ns);
                r->ns_known = decl->ns_known;
                replace(&r->pending_ref, nullptr);
                r->pending_kind = 0;
                *tail = r;
                tail = &r->next;
                continue;
            }
        } else {
            xsd_attr_group* g = referenced_attr_group(c->x, r);
            if (g && g != self && g->mark != 1 && g->rows) {
                // A prohibited use inside an attribute group takes nothing
                // out of the types that refer to the group.
                xsd_attr_row* copy = xsd_copy_attr_rows(g->rows);
                while (copy) {
                    xsd_attr_row* next = copy->next;
                    copy->next = nullptr;
                    if (copy->prohibited) {
                        xsd_attr_rows_free(copy);
                    } else {
                        *tail = copy;
                        tail = &copy->next;
                    }
                    copy = next;
                }
            }
        }
        xsd_attr_rows_free(r);
    }
    return head;
}

// The rows of each attribute group of a circle of references (which
// version 1.1 allows): its own, then at each group reference those of the
// group it names and of every group that one reaches, each group taken
// once. own[i] are the rows of the i-th group as captured, and each
// group's mark is its index. false when memory runs out.
bool resolve_circles(compiler* c, xsd_attr_row** own, size_t n) {
    quorvel_xsd* x = c->x;
    auto* seen = static_cast<size_t*>(quorvel_work_calloc((n ? n : 1) * sizeof(size_t)));
    auto* out = static_cast<xsd_attr_row**>(quorvel_work_calloc((n ? n : 1) * sizeof(xsd_attr_row*)));
    struct frame {
        const xsd_attr_row* next;
        bool root;
    };
    quorvel_grow_array<frame> stack;
    bool ok = seen && out;
    size_t i = 0;
    for (xsd_attr_group* g = x->attribute_groups; ok && g; g = g->next, i++) {
        xsd_attr_row** tail = &out[i];
        seen[i] = i + 1;
        stack.count = 0;
        ok = stack.push({own[i], true});
        while (ok && stack.count) {
            frame& f = stack.data[stack.count - 1];
            const xsd_attr_row* r = f.next;
            if (!r) {
                stack.count--;
                continue;
            }
            f.next = r->next;
            bool root = f.root;
            if (r->pending_ref && r->pending_kind == 2) {
                xsd_attr_group* t = referenced_attr_group(x, r);
                if (!t || t->mark < 0 || static_cast<size_t>(t->mark) >= n || seen[t->mark] == i + 1) continue;
                seen[t->mark] = i + 1;
                ok = stack.push({own[t->mark], false});
                continue;
            }
            // A prohibited use inside a group referred to takes nothing
            // out of the groups that refer to it.
            if (r->prohibited && !root) continue;
            // One row, copied alone (a reference to a global attribute
            // then resolved: one that names nothing gives no row).
            xsd_attr_row one = *r;
            one.next = nullptr;
            xsd_attr_row* row = xsd_copy_attr_rows(&one);
            if (!row) {
                ok = false;
                break;
            }
            if (row->pending_ref) row = resolve_rows(c, row);
            if (!row) continue;
            *tail = row;
            while (*tail) tail = &(*tail)->next;
        }
    }
    stack.release();
    i = 0;
    for (xsd_attr_group* g = x->attribute_groups; g; g = g->next, i++) {
        if (ok) {
            xsd_attr_rows_free(g->rows);
            g->rows = out[i];
        } else if (out) {
            xsd_attr_rows_free(out[i]);
        }
        g->mark = 2;
    }
    quorvel_work_free(seen);
    quorvel_work_free(out);
    return ok;
}

// Attribute groups first, each after the groups it refers to (an explicit
// depth-first walk, which also ends circles of references).
void resolve_attribute_refs(compiler* c) {
    quorvel_xsd* x = c->x;
    for (xsd_attr_group* g = x->attribute_groups; g; g = g->next) g->mark = 0;
    // A circle of groups is found on the way; the rows as captured are kept
    // for it (only version 1.1 lets one through the checks).
    size_t groups = 0;
    for (xsd_attr_group* g = x->attribute_groups; g; g = g->next) groups++;
    xsd_attr_row** own = nullptr;
    if (x->is_1_1 && groups) {
        own = static_cast<xsd_attr_row**>(quorvel_work_calloc(groups * sizeof(xsd_attr_row*)));
        if (!own) {
            fail(c, "out of memory while compiling the schema");
            return;
        }
        size_t i = 0;
        for (xsd_attr_group* g = x->attribute_groups; g; g = g->next) own[i++] = xsd_copy_attr_rows(g->rows);
    }
    bool circle = false;
    struct frame {
        xsd_attr_group* g;
        xsd_attr_row* next_row;
    };
    quorvel_grow_array<frame> stack;
    for (xsd_attr_group* root = x->attribute_groups; root && !c->failed; root = root->next) {
        if (root->mark) continue;
        root->mark = 1;
        if (!stack.push({root, root->rows})) break;
        while (stack.count && !c->failed) {
            frame& f = stack.data[stack.count - 1];
            xsd_attr_row* r = f.next_row;
            if (!r) {
                xsd_attr_group* done = f.g;
                stack.count--;
                done->rows = resolve_rows(c, done->rows, done);
                done->mark = 2;
                continue;
            }
            f.next_row = r->next;
            if (r->pending_kind != 2 || !r->pending_ref) continue;
            xsd_attr_group* target = referenced_attr_group(x, r);
            if (!target || target->mark == 2) continue;
            // A reference back into the groups being resolved: a circle
            // of groups (version 1.1 allows one), whose rows are made again
            // from the captured ones once the walk is done.
            if (target->mark == 1) {
                circle = true;
                continue;
            }
            target->mark = 1;
            if (!stack.push({target, target->rows})) break;
        }
    }
    stack.release();
    if (own) {
        if (circle && !c->failed) {
            int32_t i = 0;
            for (xsd_attr_group* g = x->attribute_groups; g; g = g->next) g->mark = i++;
            if (!resolve_circles(c, own, groups)) fail(c, "out of memory while compiling the schema");
        }
        for (size_t i = 0; i < groups; i++) xsd_attr_rows_free(own[i]);
        quorvel_work_free(own);
    }
    if (c->failed) return;
    for (xsd_type_attrs* s = x->type_attrs; s; s = s->next) s->rows = resolve_rows(c, s->rows);
}

// Extensions of bases read after them, in as many passes as it takes.
void derivation_fixup(compiler* c) {
    quorvel_xsd* x = c->x;
    bool changed = true;
    while (changed) {
        changed = false;
        for (xsd_cm_node* t = x->complex_types; t; t = t->next) {
            if (!t->base) continue;
            const char* base_ns = t->derived_from_ns ? t->derived_from_ns : t->target_namespace;
            xsd_cm_node* base = xsd_find_complex_type(x, t->base, base_ns);
            if (t->simple_content) {
                // Simple content has no content model to inherit (a base
                // that is a complex-content extension of simple content
                // may hold an empty group).
                replace(&t->base, nullptr);
                changed = true;
                continue;
            }
            if (!base || base->base) continue;
            xsd_cm_node* copy = nullptr;
            if (join_all_groups(c, base->children, &t->children)) {
                replace(&t->base, nullptr);
                changed = true;
                continue;
            }
            if (!inherit_content(base->children, &copy)) fail(c, "out of memory while compiling the schema");
            if (copy) {
                xsd_cm_node* own = t->children;
                // The type's open content stays on the root particle.
                xsd_cm_node* oc = own ? own->open_content : nullptr;
                int32_t mode = own ? own->open_content_mode : 0, owns = own ? own->owns_open_content : 0;
                if (own) {
                    own->open_content = nullptr;
                    own->open_content_mode = 0;
                    own->owns_open_content = 0;
                }
                append_list(&copy, own);
                if (copy->next) {
                    xsd_cm_node* seq = new_cm(XSD_CM_SEQUENCE);
                    if (seq) {
                        seq->children = copy;
                        copy = seq;
                    }
                }
                copy->open_content = oc;
                copy->open_content_mode = mode;
                copy->owns_open_content = owns;
                t->children = copy;
            }
            replace(&t->base, nullptr);
            changed = true;
        }
    }
}

// A derived type's assertions include those of every type it derives from,
// by extension or by restriction: each type is linked to the nearest type up
// its chain with assertions of its own.
void link_assertion_bases(compiler* c) {
    quorvel_xsd* x = c->x;
    bool any = false;
    for (const xsd_cm_node* t = x->complex_types; t && !any; t = t->next) any = t->assertions != nullptr;
    if (!any) return;
    for (xsd_cm_node* t = x->complex_types; t; t = t->next) {
        if (!t->derived_from || std::strncmp(t->derived_from, "xs:", 3) == 0) continue;
        const xsd_cm_node* b = xsd_find_complex_type(x, t->derived_from, t->derived_from_ns);
        // A base of no namespace in an included document without one is in
        // the including document's namespace.
        if (!b && !t->derived_from_ns) b = xsd_find_complex_type(x, t->derived_from, t->target_namespace);
        t->base_type = b != t ? b : nullptr;
    }
    uint64_t count = 0;
    for (const xsd_cm_node* t = x->complex_types; t; t = t->next) count++;
    for (xsd_cm_node* t = x->complex_types; t; t = t->next) {
        // A circle of derivations is refused by the derivation checks; the
        // count only keeps this walk finite.
        const xsd_cm_node* p = t->base_type;
        for (uint64_t n = 0; p && !p->assertions && n < count; n++) p = p->base_type;
        t->assertion_base = p && p->assertions ? p : nullptr;
    }
}

// The complex type t derives from (NULL: a built-in or simple base, or
// none). A redefinition that derives from its own name derives from the
// original, the record of that name listed after it.
xsd_cm_node* attribute_base(quorvel_xsd* x, xsd_cm_node* t) {
    if (!t->derivation || !t->derived_from || std::strncmp(t->derived_from, "xs:", 3) == 0) return nullptr;
    const char* ns = t->derived_from_ns ? t->derived_from_ns : t->target_namespace;
    xsd_cm_node* b = xsd_find_complex_type(x, t->derived_from, ns);
    if (b != t) return b;
    for (b = t->next; b; b = b->next)
        if (b->name && std::strcmp(b->name, t->derived_from) == 0 &&
            (ns ? b->target_namespace && std::strcmp(b->target_namespace, ns) == 0 : !b->target_namespace))
            return b;
    return nullptr;
}

// Gives t, whose base b has its complete attribute uses, the base's: an
// extension adds its own uses to all of the base's and unites the two
// wildcards; a restriction keeps the base's uses it does not write again
// (its own use="prohibited" row takes one out) and only its own wildcard.
bool take_base_attributes(compiler* c, xsd_cm_node* t, const xsd_cm_node* b) {
    quorvel_xsd* x = c->x;
    const xsd_type_attrs* bs = b->attrs;
    bool extension = t->derivation == kXsdDerivExtension;
    if (!bs || (!bs->rows && (!extension || !bs->any_attribute))) return true;
    xsd_type_attrs* own = t->attrs;
    if (!own) {
        own = static_cast<xsd_type_attrs*>(quorvel_work_calloc(sizeof(xsd_type_attrs)));
        if (!own) return false;
        own->type_name = dup(t->name);
        own->target_namespace = dup(t->target_namespace);
        own->next = x->type_attrs;
        x->type_attrs = own;
        t->attrs = own;
    }
    if (extension) {
        xsd_attr_row* rows = xsd_copy_attr_rows(bs->rows);
        if (bs->rows && !rows) return false;
        append_rows(&rows, own->rows);
        own->rows = rows;
        if (bs->any_attribute) {
            if (!own->any_attribute && !own->any_attribute_unit_namespace && bs->any_attribute_unit_namespace)
                own->any_attribute_unit_namespace = dup(bs->any_attribute_unit_namespace);
            attr_wild mine = wildcard_of(own), base_wild = wildcard_of(bs);
            unite_base_wildcard(c, &mine, &base_wild, t->name);
            store_wildcard(own, mine);
        }
        return true;
    }
    // The base's prohibited rows are no uses of it; the type's own rows
    // (prohibited ones included) are those written before the copies.
    xsd_attr_row** tail = &own->rows;
    while (*tail) tail = &(*tail)->next;
    xsd_attr_row* const* own_end = tail;
    for (const xsd_attr_row* r = bs->rows; r; r = r->next) {
        if (!r->name || r->prohibited) continue;
        bool written = false;
        for (xsd_attr_row* const* o = &own->rows; o != own_end && !written; o = &(*o)->next)
            written = (*o)->name && std::strcmp((*o)->name, r->name) == 0;
        if (written) continue;
        xsd_attr_row* copy = new_row();
        if (!copy) return false;
        copy->name = dup(r->name);
        copy->type = dup(r->type);
        copy->type_ns = dup(r->type_ns);
        copy->type_ns_known = r->type_ns_known;
        copy->fixed = dup(r->fixed);
        copy->default_value = dup(r->default_value);
        copy->required = r->required;
        copy->prohibited = r->prohibited;
        copy->ns = dup(r->ns);
        copy->ns_known = r->ns_known;
        *tail = copy;
        tail = &copy->next;
    }
    return true;
}

// Every complex type derived from another has its base's attribute uses
// (see take_base_attributes), the base's own taken from its base in turn,
// however long the chain and in whatever order the types were read: each
// type is completed after its base, by an explicit walk up the chain, once.
// Run once every type is read and every attribute reference resolved.
void inherit_attributes(compiler* c) {
    quorvel_xsd* x = c->x;
    // Lookups by name for the walk; the lists change after, so the index
    // is built again when the compile is done.
    bool indexed = xsd_name_index_build(x);
    for (xsd_cm_node* t = x->complex_types; t; t = t->next) t->attrs_mark = 0;
    quorvel_grow_array<xsd_cm_node*> chain;
    for (xsd_cm_node* t = x->complex_types; t && !c->failed; t = t->next) {
        if (t->attrs_mark) continue;
        // Up the chain to the first type that is done or has no base; a
        // circle (refused by the derivation checks) ends the climb.
        chain.count = 0;
        for (xsd_cm_node* p = t; p && !p->attrs_mark; p = attribute_base(x, p)) {
            p->attrs_mark = 1;
            if (!chain.push(p)) {
                fail(c, "out of memory while compiling the schema");
                break;
            }
        }
        if (c->failed) break;
        // chain[i]'s base is chain[i + 1]; the last one's base is done (or
        // none, or on the circle).
        for (size_t i = chain.count; i-- > 0 && !c->failed;) {
            xsd_cm_node* p = chain.data[i];
            xsd_cm_node* b = i + 1 < chain.count ? chain.data[i + 1] : attribute_base(x, p);
            if (b && b->attrs_mark == 2 && !take_base_attributes(c, p, b))
                fail(c, "out of memory while compiling the schema");
            p->attrs_mark = 2;
        }
    }
    chain.release();
    if (indexed) xsd_name_index_free(x);
}

// A complex-content extension that adds nothing to a base with simple
// content has that simple content: named by its base, as a simpleContent
// extension names it, and resolved with those. Each type is climbed from
// once, so a chain of such extensions costs work linear in its length.
void take_base_simple_contents(compiler* c) {
    quorvel_xsd* x = c->x;
    bool any = false;
    for (const xsd_cm_node* t = x->complex_types; t && !any; t = t->next) any = t->takes_base_content != 0;
    if (!any) return;
    bool indexed = xsd_name_index_build(x);
    quorvel_grow_array<xsd_cm_node*> chain;
    for (xsd_cm_node* t = x->complex_types; t && !c->failed; t = t->next) {
        chain.count = 0;
        // The flag goes as each type is passed, which also ends a circle.
        xsd_cm_node* p = t;
        for (; p && p->takes_base_content && !p->simple_content; p = attribute_base(x, p)) {
            p->takes_base_content = 0;
            if (!chain.push(p)) fail(c, "out of memory while compiling the schema");
        }
        if (!p || !p->simple_content) continue;
        for (size_t i = 0; i < chain.count && !c->failed; i++) {
            xsd_cm_node* q = chain.data[i];
            replace(&q->simple_content, dup(q->derived_from));
            if (!q->simple_content) fail(c, "out of memory while compiling the schema");
            // An empty group written in the extension is no content model.
            if (xsd_cm_node* empty = q->children) {
                q->children = nullptr;
                if (!q->borrows_children) xsd_cm_free(empty);
            }
        }
    }
    chain.release();
    if (indexed) xsd_name_index_free(x);
}

// A simple content whose base is a complex type with simple content of
// its own: the name that leads to a simple type (or a built-in), followed
// through as many such complex types as there are; NULL when there is none.
const char* simple_content_type(quorvel_xsd* x, const char* name, const char* ns) {
    size_t limit = 0;
    for (const xsd_cm_node* t = x->complex_types; t; t = t->next) limit++;
    for (size_t step = 0; name && step <= limit; step++) {
        if (std::strncmp(name, "xs:", 3) == 0 || xsd_find_simple_type(x, name, ns)) return name;
        const xsd_cm_node* ct = xsd_find_complex_type(x, name, ns);
        if (!ct || !ct->simple_content || std::strcmp(ct->simple_content, name) == 0) return nullptr;
        name = ct->simple_content;
    }
    return nullptr;
}

// Points simple contents, and the types made for simpleContent
// restrictions, at the simple type their complex base stands for,
// whatever order the types were read in.
// Every complex type on the way to it is pointed there too, so that each
// chain is walked once whatever order its types are listed in.
void resolve_simple_contents(compiler* c) {
    quorvel_xsd* x = c->x;
    bool indexed = xsd_name_index_build(x);
    quorvel_grow_array<xsd_cm_node*> way;
    for (xsd_cm_node* t = x->complex_types; t && !c->failed; t = t->next) {
        if (!t->simple_content || std::strncmp(t->simple_content, "xs:", 3) == 0 ||
            xsd_find_simple_type(x, t->simple_content, t->target_namespace))
            continue;
        const char* to = simple_content_type(x, t->simple_content, t->target_namespace);
        if (!to) continue;
        char* target = dup(to);
        way.count = 0;
        bool ok = target && way.push(t);
        for (const char* name = t->simple_content; ok && name && std::strcmp(name, target) != 0;) {
            xsd_cm_node* ct = xsd_find_complex_type(x, name, t->target_namespace);
            if (!ct || !ct->simple_content || ct == t || 
                (ct->target_namespace ? !t->target_namespace || std::strcmp(ct->target_namespace, t->target_namespace)
                                      : t->target_namespace != nullptr))
                break;
            ok = way.push(ct);
            name = ct->simple_content;
        }
        for (size_t i = 0; ok && i < way.count; i++) {
            char* copy = dup(target);
            if (!copy) ok = false;
            else replace(&way.data[i]->simple_content, copy);
        }
        quorvel_work_free(target);
        if (!ok) fail(c, "out of memory while compiling the schema");
    }
    way.release();
    if (indexed) xsd_name_index_free(x);
    for (xsd_simple_type* s = x->simple_types; s; s = s->next) {
        if (!s->name || std::strncmp(s->name, "complex:", 8) != 0 || !s->base) continue;
        if (std::strncmp(s->base, "xs:", 3) == 0 || xsd_find_simple_type(x, s->base, s->target_namespace)) continue;
        const char* to = simple_content_type(x, s->base, s->target_namespace);
        if (to) {
            replace(&s->base, dup(to));
            s->base_ns_known = 0;
        }
    }
}

// The group references inside a particle list, by an explicit walk.
template <typename F>
void each_group_ref(const xsd_cm_node* list, quorvel_grow_array<const xsd_cm_node*>* work, F f) {
    work->count = 0;
    for (const xsd_cm_node* n = list; n; n = n->next) work->push(n);
    while (work->count) {
        const xsd_cm_node* n = work->data[--work->count];
        if (n->kind == XSD_CM_GROUP_REF && n->name) f(n->name);
        for (const xsd_cm_node* k = n->children; k; k = k->next) work->push(k);
    }
}

// A model group that contains a reference to itself, directly or through
// other groups, has no finite content model: refused.
void check_group_cycles(compiler* c) {
    quorvel_xsd* x = c->x;
    size_t count = 0;
    for (xsd_model_group* g = x->groups; g; g = g->next) count++;
    if (!count) return;
    // Groups numbered in list order; the edges of each found once.
    auto* groups = static_cast<xsd_model_group**>(quorvel_work_calloc(count * sizeof(xsd_model_group*)));
    auto* state = static_cast<uint8_t*>(quorvel_work_calloc(count));
    auto* first = static_cast<size_t*>(quorvel_work_calloc((count + 1) * sizeof(size_t)));
    quorvel_grow_array<size_t> edges;
    quorvel_grow_array<const xsd_cm_node*> work;
    struct frame {
        size_t g;
        size_t edge;
    };
    quorvel_grow_array<frame> stack;
    if (!groups || !state || !first) {
        fail(c, "out of memory while compiling the schema");
    } else {
        size_t i = 0;
        for (xsd_model_group* g = x->groups; g; g = g->next) groups[i++] = g;
        // Names to the first group of that name (what a reference finds),
        // by open addressing, so that many groups cost linear time.
        size_t cap = 16;
        while (cap < count * 2) cap *= 2;
        auto* slots = static_cast<size_t*>(quorvel_work_alloc(cap * sizeof(size_t)));
        auto hash = [](const char* n) {
            uint64_t h = 1469598103934665603ull;
            for (; *n; n++) h = (h ^ static_cast<unsigned char>(*n)) * 1099511628211ull;
            return static_cast<size_t>(h ^ (h >> 31));
        };
        if (slots) {
            for (size_t k = 0; k < cap; k++) slots[k] = count;
            for (size_t k = 0; k < count; k++) {
                if (!groups[k]->name) continue;
                size_t j = hash(groups[k]->name) & (cap - 1);
                while (slots[j] != count && std::strcmp(groups[slots[j]]->name, groups[k]->name) != 0)
                    j = (j + 1) & (cap - 1);
                if (slots[j] == count) slots[j] = k;
            }
        }
        auto index_of = [&](const char* name) -> size_t {
            if (!slots) {
                xsd_model_group* target = xsd_find_group(x, name);
                for (size_t k = 0; target && k < count; k++)
                    if (groups[k] == target) return k;
                return count;
            }
            size_t j = hash(name) & (cap - 1);
            while (slots[j] != count) {
                if (std::strcmp(groups[slots[j]]->name, name) == 0) return slots[j];
                j = (j + 1) & (cap - 1);
            }
            return count;
        };
        for (i = 0; i < count; i++) {
            first[i] = edges.count;
            each_group_ref(groups[i]->particles, &work, [&](const char* name) {
                size_t t = index_of(name);
                if (t < count) edges.push(t);
            });
        }
        first[count] = edges.count;
        for (size_t r = 0; r < count && !c->failed; r++) {
            if (state[r]) continue;
            state[r] = 1;
            stack.count = 0;
            stack.push({r, first[r]});
            while (stack.count && !c->failed) {
                frame& f = stack.data[stack.count - 1];
                if (f.edge == first[f.g + 1]) {
                    state[f.g] = 2;
                    stack.count--;
                    continue;
                }
                size_t t = edges.data[f.edge++];
                if (state[t] == 1) {
                    xsd_error_site_of(c->x, XSD_DECL_GROUP, c->x->target_namespace, groups[t]->name);
                    fail(c, "circular group reference: group '%.200s' contains a reference to itself",
                         groups[t]->name ? groups[t]->name : "");
                } else if (!state[t]) {
                    state[t] = 1;
                    stack.push({t, first[t]});
                }
            }
        }
        quorvel_work_free(slots);
    }
    quorvel_work_free(groups);
    quorvel_work_free(state);
    quorvel_work_free(first);
    edges.release();
    work.release();
    stack.release();
}

bool run_checks(compiler* c, quorvel_element* root) {
    quorvel_xsd* x = c->x;
    // Each check starts from no place: a message it gives carries the place
    // of the schema element it stood at, never one an earlier check left.
    auto check = [](auto&& run) {
        xsd_error_site(nullptr);
        return run() == 0;
    };
    if (!check([&] { return xsd_check_structure(x, root, 0); })) return false;
    if (!check([&] { return xsd_check_children(x, root); })) return false;
    if (!check([&] { return xsd_check_attribute_values(x, root); })) return false;
    if (!check([&] { return xsd_check_derivation(x, root); })) return false;
    if (!check([&] { return xsd_check_refs(x, root); })) return false;
    if (!check([&] { return xsd_check_facets(x, root); })) return false;
    if (!check([&] { return xsd_check_derive(x); })) return false;
    if (!check([&] { return xsd_check_components(x); })) return false;
    xsd_error_site(nullptr);
    for (quorvel_element* ch = xsd_first_child_element(root); ch; ch = xsd_next_element(ch))
        if (xsd_upa_check_node(x, ch, x->target_namespace, 0)) return false;
    if (!check([&] { return xsd_check_deterministic(x); })) return false;
    xsd_error_site(root);
    // The schema-instance namespace may hold elements and unqualified
    // attributes of a schema, but no attribute of its own.
    if (x->target_namespace && std::strcmp(x->target_namespace, kXsiNamespace) == 0 &&
        xsd_declares_qualified_attribute(root)) {
        xsd_set_errorf(x, "scc-no-xsi: the target namespace must not be '%s'", kXsiNamespace);
        return false;
    }
    if (!check([&] { return xsd_check_include_tns_pass(x, root, x->target_namespace, x->base_dir, 0); }))
        return false;
    if (!check([&] { return xsd_check_redefinitions(x); })) return false;
    // Last, so that a construct that breaks a rule of its own is reported
    // by that rule.
    if (!check([&] { return xsd_check_version_constructs(x); })) return false;
    xsd_error_site(nullptr);
    return true;
}

}  // namespace

char* xsd_normalised_path(const char* combined) { return normalise_path(combined); }

char* xsd_resolve_not_qname(quorvel_element* e, const char* list) { return resolve_not_qname(e, list); }

namespace {

quorvel_xsd* compile_document(const char* text, size_t len, const char* base_dir, const char* main_path,
                              int* status) {
    if (status) *status = 0;
    // The values the compile reads (facets, defaults) by the schema's version.
    xsd_year_scope years(false);
    if (!text || len == 0) {
        if (status) *status = QUORVEL_ERR_PARSE;
        quorvel_set_last_error("XML Schema: no schema text");
        return nullptr;
    }
    auto* x = static_cast<quorvel_xsd*>(quorvel_work_calloc(sizeof(quorvel_xsd)));
    if (!x) {
        quorvel_set_last_error("XML Schema: out of memory while compiling the schema");
        if (status) *status = QUORVEL_ERR_MEMORY;
        return nullptr;
    }
    // Any allocation that fails on the way fails the compile: a component
    // dropped for want of memory must never leave a schema that works.
    const size_t failures = quorvel_hooked_alloc_failures();
    x->base_dir = dup(base_dir);
    compiler c{};
    c.x = x;
    c.stack_floor = stack_floor();
    c.main_path = main_path ? normalise_path(main_path) : nullptr;
    quorvel_document* doc = quorvel_parse_string(text, len, nullptr);
    bool ok = false;
    xsd_error_scope(x);
    if (!doc) {
        int line = 0;
        int column = 0;
        quorvel_last_error_position(&line, &column);
        // The parser's cause, without its own prefix and place (given here
        // in the schema's form), and the file when there is one.
        char cause[512];
        const char* said = quorvel_last_error();
        const char* colon = said ? std::strstr(said, ": ") : nullptr;
        std::snprintf(cause, sizeof cause, "%s", colon ? colon + 2 : "");
        if (char* place = std::strstr(cause, " (line ")) *place = '\0';
        char file[480] = "";
        if (main_path) std::snprintf(file, sizeof file, " in file '%.400s'", main_path);
        if (line >= 1)
            xsd_set_errorf(x, "line %d, column %d: schema document is not well-formed XML: %s%s", line, column, cause,
                           file);
        else
            xsd_set_errorf(x, "schema document is not well-formed XML: %s%s", cause, file);
    } else {
        quorvel_element* root = quorvel_document_root(doc);
        if (!root) {
            xsd_set_error(x, "schema document has no root element");
        } else {
            x->target_namespace = dup_attr(root, "targetNamespace");
            const char* version = attr(root, "version");
            x->is_1_1 = version && std::strcmp(version, "1.1") == 0 ? 1 : 0;
            years.set(x->is_1_1 != 0);
            if (!local_is(root, "schema") || !schema_or_none(root)) {
                xsd_error_site(root);
                xsd_set_error(x, "root element is not xs:schema");
                xsd_error_site(nullptr);
            } else {
                xsd_loaded_doc main{};
                main.document = doc;
                main.root = root;
                main.base_dir = dup(x->base_dir);
                main.target_namespace = dup(x->target_namespace);
                if (xsd_apply_conditions(x, root, x->is_1_1 != 0)) {
                    quorvel_work_free(main.base_dir);
                    quorvel_work_free(main.target_namespace);
                } else if (c.docs.push(main)) {
                    x->docs = c.docs.data;
                    x->doc_count = c.docs.count;
                    const bool loaded = load_closure(&c);
                    // Ends with this block, before the documents are freed.
                    xsd_prefix_scope prefixes(loaded ? x : nullptr);
                    if (loaded && build_decl_table(&c) && run_checks(&c, root)) {
                        capture_all(&c);
                        for (xsd_cm_node* n = x->default_open_contents; n; n = n->next) n->cache = nullptr;
                        x->default_open_content = nullptr;
                        if (!c.failed) resolve_attribute_refs(&c);
                        if (!c.failed) derivation_fixup(&c);
                        if (!c.failed) inherit_attributes(&c);
                        if (!c.failed) take_base_simple_contents(&c);
                        if (!c.failed) resolve_simple_contents(&c);
                        if (!c.failed) link_assertion_bases(&c);
                        // The lists are complete: later lookups go by name.
                        if (!c.failed && !xsd_name_index_build(x)) fail(&c, "out of memory while compiling the schema");
                        if (!c.failed) xsd_link_simple_bases(x);
                        if (!c.failed) xsd_resolve_head_types(x);
                        if (!c.failed) check_group_cycles(&c);
                        if (!c.failed && xsd_check_restriction_languages(x)) c.failed = true;
                        if (!c.failed && xsd_check_final(x)) c.failed = true;
                        ok = !c.failed;
                        if (!ok) xsd_free_components(x);
                    } else if (!x->compile_message) {
                        xsd_set_error(x, "out of memory while compiling the schema");
                    }
                } else {
                    quorvel_work_free(main.base_dir);
                    quorvel_work_free(main.target_namespace);
                    xsd_set_error(x, "out of memory while compiling the schema");
                }
                // Nothing may point into the documents once they go.
                xsd_error_scope(nullptr);
                free_docs(&c);
            }
        }
        xsd_error_scope(nullptr);
        xsd_decl_table_free(x->decls);
        x->decls = nullptr;
        quorvel_document_free(doc);
    }
    quorvel_work_free(c.main_path);
    if (quorvel_hooked_alloc_failures() != failures || (base_dir && !x->base_dir)) {
        if (ok) xsd_free_components(x);
        ok = false;
        xsd_set_error(x, "out of memory while compiling the schema");
    }
    if (!ok) {
        if (status) *status = QUORVEL_ERR_PARSE;
        // -2 also means "XML parse error": the thread's text says which
        // subsystem refused.
        quorvel_set_last_errorf("XML Schema: %s", quorvel_xsd_error(x));
    }
    return x;
}

}  // namespace

quorvel_xsd* xsd_compile_impl(const char* text, size_t len, const char* base_dir, int* status) {
    return compile_document(text, len, base_dir, nullptr, status);
}

extern "C" QUORVEL_API quorvel_xsd* quorvel_xsd_compile(const char* text, size_t len, int* status) {
    return xsd_compile_impl(text, len, nullptr, status);
}

extern "C" QUORVEL_API quorvel_xsd* quorvel_xsd_compile_file(const char* path, int* status) {
    if (status) *status = 0;
    if (!path || !*path) {
        quorvel_set_last_error(path ? "empty argument: path" : "NULL argument: path");
        if (status) *status = QUORVEL_ERR_PARSE;
        return nullptr;
    }
    // A file that cannot be read has no handle to carry its message: the
    // reason goes to the thread's last error, as for RELAX NG grammars.
    if (const char* why = quorvel_file_unreadable(path)) {
        quorvel_set_last_errorf("cannot open schema file '%s': %s", path, why);
        if (status) *status = QUORVEL_ERR_PARSE;
        return nullptr;
    }
    size_t len = 0;
    int outcome = kResourceUnreadable;
    char* text = xsd_read_file(path, &len, &outcome);
    if (!text) {
        if (outcome == kResourceNoMemory) {
            quorvel_set_last_errorf("XML Schema: out of memory reading schema file '%.400s'", path);
            if (status) *status = QUORVEL_ERR_MEMORY;
        } else {
            quorvel_set_last_errorf("cannot read schema file '%s' (or it is empty)", path);
            if (status) *status = QUORVEL_ERR_PARSE;
        }
        return nullptr;
    }
    if (len == 0) {
        std::free(text);
        quorvel_set_last_errorf("XML Schema: schema document is not well-formed XML: empty input in file '%.400s'", path);
        if (status) *status = QUORVEL_ERR_PARSE;
        return nullptr;
    }
    const char* slash = std::strrchr(path, '/');
    const char* back = std::strrchr(path, '\\');
    if (back && (!slash || back > slash)) slash = back;
    char* base = nullptr;
    if (!slash) {
        base = dup(".");
    } else {
        size_t n = slash == path ? 1 : static_cast<size_t>(slash - path);
        base = static_cast<char*>(quorvel_work_alloc(n + 1));
        if (base) {
            std::memcpy(base, path, n);
            base[n] = '\0';
        }
    }
    if (!base) {
        // Without its folder the compile would skip every include.
        std::free(text);
        quorvel_set_last_error("XML Schema: out of memory while compiling the schema");
        if (status) *status = QUORVEL_ERR_MEMORY;
        return nullptr;
    }
    quorvel_xsd* x = compile_document(text, len, base, path, status);
    std::free(text);
    quorvel_work_free(base);
    return x;
}
