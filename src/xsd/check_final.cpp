// Block, final and abstract: reading the block and final attributes (and
// their document defaults), the derivation test on the compiled schema that
// xsi:type and substitution groups rest on, and the compile-time check that
// no derivation, list, union or substitution group goes against a final.
#include <cstdio>
#include <cstring>

#include "dom/dom.h"
#include "quorvel.h"
#include "xsd/xsd.h"

namespace {

bool str_eq(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }
bool empty(const char* s) { return !s || !*s; }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Built-in types and the type each is a restriction of.
struct builtin_base {
    const char* name;
    const char* base;
};
constexpr builtin_base kBuiltinBases[] = {
    {"xs:anySimpleType", "xs:anyType"},
    {"xs:anyAtomicType", "xs:anySimpleType"},
    {"xs:string", "xs:anyAtomicType"},
    {"xs:boolean", "xs:anyAtomicType"},
    {"xs:float", "xs:anyAtomicType"},
    {"xs:double", "xs:anyAtomicType"},
    {"xs:decimal", "xs:anyAtomicType"},
    {"xs:duration", "xs:anyAtomicType"},
    {"xs:dateTime", "xs:anyAtomicType"},
    {"xs:time", "xs:anyAtomicType"},
    {"xs:date", "xs:anyAtomicType"},
    {"xs:gYearMonth", "xs:anyAtomicType"},
    {"xs:gYear", "xs:anyAtomicType"},
    {"xs:gMonthDay", "xs:anyAtomicType"},
    {"xs:gDay", "xs:anyAtomicType"},
    {"xs:gMonth", "xs:anyAtomicType"},
    {"xs:hexBinary", "xs:anyAtomicType"},
    {"xs:base64Binary", "xs:anyAtomicType"},
    {"xs:anyURI", "xs:anyAtomicType"},
    {"xs:QName", "xs:anyAtomicType"},
    {"xs:NOTATION", "xs:anyAtomicType"},
    {"xs:normalizedString", "xs:string"},
    {"xs:token", "xs:normalizedString"},
    {"xs:language", "xs:token"},
    {"xs:NMTOKEN", "xs:token"},
    {"xs:Name", "xs:token"},
    {"xs:NCName", "xs:Name"},
    {"xs:ID", "xs:NCName"},
    {"xs:IDREF", "xs:NCName"},
    {"xs:ENTITY", "xs:NCName"},
    {"xs:NMTOKENS", "xs:anySimpleType"},
    {"xs:IDREFS", "xs:anySimpleType"},
    {"xs:ENTITIES", "xs:anySimpleType"},
    {"xs:integer", "xs:decimal"},
    {"xs:nonPositiveInteger", "xs:integer"},
    {"xs:negativeInteger", "xs:nonPositiveInteger"},
    {"xs:long", "xs:integer"},
    {"xs:int", "xs:long"},
    {"xs:short", "xs:int"},
    {"xs:byte", "xs:short"},
    {"xs:nonNegativeInteger", "xs:integer"},
    {"xs:unsignedLong", "xs:nonNegativeInteger"},
    {"xs:unsignedInt", "xs:unsignedLong"},
    {"xs:unsignedShort", "xs:unsignedInt"},
    {"xs:unsignedByte", "xs:unsignedShort"},
    {"xs:positiveInteger", "xs:nonNegativeInteger"},
    {"xs:dateTimeStamp", "xs:dateTime"},
    {"xs:yearMonthDuration", "xs:duration"},
    {"xs:dayTimeDuration", "xs:duration"},
};

const char* builtin_parent(const char* name) {
    for (const builtin_base& b : kBuiltinBases)
        if (std::strcmp(b.name, name) == 0) return b.base;
    return nullptr;
}

bool ns_is(const char* record_ns, const char* ns) {
    return empty(ns) ? empty(record_ns) : str_eq(record_ns, ns);
}

// A type of the compiled schema: a built-in (name "xs:..."), a complex type
// record or a simple type record. Lookups: that namespace, else no
// namespace, else any namespace.
struct type_ref {
    const char* name;
    const xsd_cm_node* complex;
    const xsd_simple_type* simple;
    bool found() const { return complex || simple || (name && std::strncmp(name, "xs:", 3) == 0); }
    bool same(const type_ref& o) const {
        if (complex || simple) return complex == o.complex && simple == o.simple;
        return !o.complex && !o.simple && str_eq(name, o.name);
    }
};

template <typename T>
const T* find_in(const quorvel_xsd* s, int32_t kind, const T* list, const char* name, const char* ns) {
    const T* none = nullptr;
    const T* any = nullptr;
    const void* const* records = nullptr;
    size_t count = 0;
    if (xsd_named(s, kind, name, &records, &count)) {
        for (size_t i = 0; i < count; i++) {
            const T* t = static_cast<const T*>(records[i]);
            if (ns_is(t->target_namespace, ns)) return t;
            if (!none && empty(t->target_namespace)) none = t;
            if (!any) any = t;
        }
        return none ? none : any;
    }
    for (const T* t = list; t; t = t->next) {
        if (!str_eq(t->name, name)) continue;
        if (ns_is(t->target_namespace, ns)) return t;
        if (!none && empty(t->target_namespace)) none = t;
        if (!any) any = t;
    }
    return none ? none : any;
}

type_ref find_type(const quorvel_xsd* s, const char* name, const char* ns) {
    type_ref r{name, nullptr, nullptr};
    if (!name || std::strncmp(name, "xs:", 3) == 0) return r;
    r.complex = find_in(s, XSD_NAMED_COMPLEX, s->complex_types, name, ns);
    if (!r.complex) r.simple = find_in(s, XSD_NAMED_SIMPLE, s->simple_types, name, ns);
    return r;
}

// One step up the derivation: the base, how it was derived and what the
// type itself blocks. False at the top (xs:anyType) or for a type not found.
bool parent_of(const quorvel_xsd* s, const type_ref& t, type_ref* base, int32_t* method, int32_t* block) {
    *block = 0;
    *method = kXsdDerivRestriction;
    if (t.complex) {
        *block = t.complex->block;
        if (t.complex->derivation) *method = t.complex->derivation;
        const char* b = t.complex->derived_from ? t.complex->derived_from : "xs:anyType";
        *base = find_type(s, b, t.complex->derived_from ? t.complex->derived_from_ns : nullptr);
        return base->found();
    }
    if (t.simple) {
        const char* b = t.simple->base ? t.simple->base : "xs:anySimpleType";
        *base = find_type(s, b, t.simple->target_namespace);
        return base->found();
    }
    if (!t.name) return false;
    const char* p = builtin_parent(t.name);
    if (!p) return false;
    *base = type_ref{p, nullptr, nullptr};
    return true;
}

// Brent's cycle finder over a walk up the derivation chain: a chain of
// any length is followed to its end, and one that leads back into itself
// (refused when the schema is compiled, and never followed forever) is
// found after at most twice its length in steps.
struct cycle_guard {
    type_ref mark{};
    size_t power = 1, steps = 0;
    bool has_mark = false;
    // False when t was seen before on this walk.
    bool step(const type_ref& t) {
        if (has_mark && t.same(mark)) return false;
        if (!has_mark || ++steps == power) {
            mark = t;
            has_mark = true;
            power *= 2;
            steps = 0;
        }
        return true;
    }
};

// Derivation methods taken from d up to b, and the blocks of the types in
// between (d included, b not): true when b is reached.
bool walk_up(const quorvel_xsd* s, type_ref d, const type_ref& b, int32_t* methods, int32_t* between) {
    *methods = 0;
    *between = 0;
    cycle_guard guard;
    for (size_t i = 0;; i++, xsd_work_steps++) {
        if (d.same(b)) return true;
        if (!guard.step(d)) return false;
        type_ref up{};
        int32_t method = 0, block = 0;
        if (!parent_of(s, d, &up, &method, &block)) return false;
        // The derived type's own block limits how types derived from it may
        // stand in for it, not how it stands in for its base.
        if (i > 0) *between |= block & (kXsdDerivExtension | kXsdDerivRestriction);
        *methods |= method;
        d = up;
    }
    return false;
}

// Whether the derivation chain of t is known all the way to xs:anyType.
bool reaches_top(const quorvel_xsd* s, type_ref t) {
    cycle_guard guard;
    for (;; xsd_work_steps++) {
        if (!t.complex && !t.simple && str_eq(t.name, "xs:anyType")) return true;
        if (!guard.step(t)) return false;
        type_ref up{};
        int32_t method = 0, block = 0;
        if (!parent_of(s, t, &up, &method, &block)) return false;
        t = up;
    }
    return false;
}

bool has_facets(const xsd_simple_type* t) {
    return t->pattern || t->enumeration_count || t->min_inclusive || t->min_exclusive || t->max_inclusive ||
           t->max_exclusive || t->length >= 0 || t->min_length >= 0 || t->max_length >= 0 || t->total_digits >= 0 ||
           t->fraction_digits >= 0 || t->white_space || t->explicit_timezone || t->assertion_test;
}

// The union whose members a simple type of variety union stands for: the
// type itself or the union a chain of restrictions leads to, NULL when a
// restriction on the way has facets (they may leave out values of a type
// derived from a member). *is_union tells whether t has variety union.
const xsd_simple_type* members_union(const quorvel_xsd* s, type_ref t, bool* is_union) {
    *is_union = false;
    bool faceted = false;
    cycle_guard guard;
    while (t.simple && guard.step(t)) {
        if (t.simple->variety == XSD_VARIETY_UNION) {
            *is_union = true;
            return faceted ? nullptr : t.simple;
        }
        faceted = faceted || has_facets(t.simple);
        type_ref up{};
        int32_t method = 0, block = 0;
        if (!parent_of(s, t, &up, &method, &block)) return nullptr;
        t = up;
    }
    return nullptr;
}

int derives(const quorvel_xsd* s, const type_ref& d, const type_ref& b, int32_t blocked, bool between_too,
            int depth) {
    int32_t methods = 0, between = 0;
    bool is_union = false;
    const xsd_simple_type* u = members_union(s, b, &is_union);
    // Version 1.0 flattens a union's members: a member of union variety
    // stands for its own members, never for itself (1.1 counts every union
    // on the way).
    bool flattened = depth > 0 && !s->is_1_1 && is_union;
    if (!flattened && walk_up(s, d, b, &methods, &between))
        return (methods & (blocked | (between_too ? between : 0))) ? 0 : 1;
    // A union takes each member type, and whatever derives from one.
    int best = -1;
    if (u && depth < 8) {
        for (int64_t i = 0; i < u->member_count && best < 1; i++) {
            // The normalised name lives in a ring the recursion reuses.
            const char* m = xsd_local_name(u->member_names[i]);
            char name[512];
            size_t n = m ? std::strlen(m) : sizeof name;
            if (n >= sizeof name) continue;
            std::memcpy(name, m, n + 1);
            type_ref mt = find_type(s, name, u->target_namespace);
            if (!mt.found()) continue;
            int r = derives(s, d, mt, blocked, between_too, depth + 1);
            if (r > best) best = r;
        }
    }
    return best;
}

}  // namespace

int32_t xsd_derivation_flags(const char* value, int32_t allowed) {
    if (!value) return 0;
    int32_t flags = 0;
    const char* p = value;
    while (*p) {
        while (is_space(*p)) p++;
        const char* start = p;
        while (*p && !is_space(*p)) p++;
        size_t n = size_t(p - start);
        auto is = [&](const char* word) { return std::strlen(word) == n && std::memcmp(start, word, n) == 0; };
        if (is("#all"))
            flags |= allowed;
        else if (is("extension"))
            flags |= kXsdDerivExtension;
        else if (is("restriction"))
            flags |= kXsdDerivRestriction;
        else if (is("substitution"))
            flags |= kXsdDerivSubstitution;
        else if (is("list"))
            flags |= kXsdDerivList;
        else if (is("union"))
            flags |= kXsdDerivUnion;
    }
    return flags & allowed;
}

int32_t xsd_derivation_attr(quorvel_element* e, const char* attribute, const char* default_attribute,
                            int32_t allowed) {
    if (!e) return 0;
    if (const char* v = quorvel_element_attribute(e, attribute)) return xsd_derivation_flags(v, allowed);
    quorvel_element* root = quorvel_element_root(e);
    return root ? xsd_derivation_flags(quorvel_element_attribute(root, default_attribute), allowed) : 0;
}

int xsd_type_derives(const quorvel_xsd* schema, const char* derived, const char* derived_ns, const char* base,
                     const char* base_ns, int32_t blocked, bool between_too) {
    if (!schema || !derived || !base) return -1;
    type_ref d = find_type(schema, derived, derived_ns);
    type_ref b = find_type(schema, base, base_ns);
    if (!d.found() || !b.found()) return -1;
    if (b.complex) blocked |= b.complex->block;
    return derives(schema, d, b, blocked, between_too, 0);
}

const xsd_element_decl* xsd_find_global_element(const quorvel_xsd* schema, const char* name, const char* ns) {
    const void* const* records = nullptr;
    size_t count = 0;
    if (xsd_named(schema, XSD_NAMED_ELEMENT, name, &records, &count)) {
        for (size_t i = 0; i < count; i++) {
            const auto* e = static_cast<const xsd_element_decl*>(records[i]);
            if (empty(ns) ? empty(e->target_namespace) : str_eq(e->target_namespace, ns)) return e;
        }
        return nullptr;
    }
    for (const xsd_element_decl* e = schema->elements; e; e = e->next)
        if (str_eq(e->name, name) && (empty(ns) ? empty(e->target_namespace) : str_eq(e->target_namespace, ns)))
            return e;
    return nullptr;
}

namespace {

// The first head named in a substitution group list: the first global
// declaration of that name other than d itself.
const xsd_element_decl* first_head(const quorvel_xsd* s, const xsd_element_decl* d) {
    const char* list = d->substitution_group;
    if (!list) return nullptr;
    size_t n = 0;
    while (list[n] && list[n] != ' ') n++;
    if (n == 0) return nullptr;
    return xsd_head_declaration(s, d, 0, list, n);
}

}  // namespace

const xsd_element_decl* xsd_head_declaration(const quorvel_xsd* s, const xsd_element_decl* d, size_t i,
                                             const char* name, size_t n) {
    char buf[512];
    if (n == 0 || n >= sizeof buf) return nullptr;
    std::memcpy(buf, name, n);
    buf[n] = 0;
    bool known = d->head_ns && i < size_t(d->head_ns_count);
    const char* ns = known ? d->head_ns[i] : nullptr;
    auto fits = [&](const xsd_element_decl* h) {
        if (h == d || !str_eq(h->name, buf)) return false;
        return !known || (empty(ns) ? empty(h->target_namespace) : str_eq(h->target_namespace, ns));
    };
    const void* const* records = nullptr;
    size_t count = 0;
    if (xsd_named(s, XSD_NAMED_ELEMENT, buf, &records, &count)) {
        for (size_t k = 0; k < count; k++)
            if (fits(static_cast<const xsd_element_decl*>(records[k])))
                return static_cast<const xsd_element_decl*>(records[k]);
        return nullptr;
    }
    for (const xsd_element_decl* h = s->elements; h; h = h->next, xsd_work_steps++)
        if (fits(h)) return h;
    return nullptr;
}

namespace {

// The type a declaration stands for, up its chain of first heads; marks
// guards a circle (refused by the compile) with Brent's finder.
const char* walk_head_type(const quorvel_xsd* schema, const xsd_element_decl* d, const char** ns) {
    const xsd_element_decl* mark = nullptr;
    size_t power = 1, steps = 0;
    *ns = nullptr;
    while (d) {
        if (d->type) {
            *ns = d->type_namespace;
            return d->type;
        }
        if (d->head_type_known) {
            *ns = d->head_type_ns;
            return d->head_type;
        }
        if (d == mark) return nullptr;
        if (!mark || ++steps == power) {
            mark = d;
            power *= 2;
            steps = 0;
        }
        d = first_head(schema, d);
    }
    return nullptr;
}

}  // namespace

void xsd_resolve_head_types(quorvel_xsd* schema) {
    quorvel_grow_array<xsd_element_decl*> path;
    for (xsd_element_decl* d = schema->elements; d; d = d->next) {
        if (d->type || d->head_type_known) continue;
        // The declarations without a type from d up to the first that has
        // one (or whose head type is known) all stand for that type.
        path.count = 0;
        const char* found = nullptr;
        const char* found_ns = nullptr;
        bool whole = true;
        for (xsd_element_decl* k = d; k;) {
            if (k->type) {
                found = k->type;
                found_ns = k->type_namespace;
                break;
            }
            if (k->head_type_known) {
                found = k->head_type;
                found_ns = k->head_type_ns;
                break;
            }
            if (!path.push(k)) {
                whole = false;
                break;
            }
            // On this walk: a circle (refused by the compile) ends it at the
            // first repeat, with no type found.
            k->head_type_known = 2;
            k = const_cast<xsd_element_decl*>(first_head(schema, k));
        }
        if (!whole) {
            for (size_t i = 0; i < path.count; i++) path.data[i]->head_type_known = 0;
            d->head_type = walk_head_type(schema, d, &d->head_type_ns);
            d->head_type_known = 1;
            continue;
        }
        for (size_t i = 0; i < path.count; i++) {
            path.data[i]->head_type = found;
            path.data[i]->head_type_ns = found_ns;
            path.data[i]->head_type_known = 1;
        }
    }
    path.release();
}

const char* xsd_decl_type(const quorvel_xsd* schema, const xsd_element_decl* d) {
    if (!d) return "xs:anyType";
    if (d->type) return d->type;
    const char* ns = nullptr;
    const char* t = d->head_type_known == 1 ? d->head_type : walk_head_type(schema, d, &ns);
    return t ? t : "xs:anyType";
}

const char* xsd_decl_type_ns(const quorvel_xsd* schema, const xsd_element_decl* d) {
    if (!d) return nullptr;
    if (d->type) return d->type_namespace;
    if (d->head_type_known == 1) return d->head_type_ns;
    const char* ns = nullptr;
    walk_head_type(schema, d, &ns);
    return ns;
}

// ---- Compile-time check ----------------------------------------------------------------

namespace {

constexpr int32_t kTypeFinal = kXsdDerivExtension | kXsdDerivRestriction | kXsdDerivList | kXsdDerivUnion;

const char* method_word(int32_t method) {
    switch (method) {
        case kXsdDerivExtension: return "extension";
        case kXsdDerivRestriction: return "restriction";
        case kXsdDerivList: return "list";
        default: return "union";
    }
}

bool is_schema(quorvel_element* e, const char* local) { return xsd_is_schema_element(e, local, false); }

// The global type that a QName written at e names (complex or simple), or
// NULL for a built-in or a name the table does not hold.
quorvel_element* global_type(const quorvel_xsd* x, quorvel_element* e, const char* qname) {
    const char* ns = nullptr;
    const char* local = nullptr;
    if (!qname || !xsd_resolve_qname(e, qname, &ns, &local) || !*local) return nullptr;
    if (std::strcmp(ns, kXsdNamespace) == 0) return nullptr;
    const char* n = *ns ? ns : nullptr;
    if (quorvel_element* t = xsd_decl_find(x->decls, XSD_DECL_COMPLEX_TYPE, n, local)) return t;
    return xsd_decl_find(x->decls, XSD_DECL_SIMPLE_TYPE, n, local);
}

int refuse(quorvel_xsd* x, quorvel_element* at, const char* what, const char* base, int32_t method) {
    const char* name = quorvel_element_attribute(at, "name");
    xsd_set_errorf(x, "%s%s%s%s cannot derive from '%s' by %s: '%s' is final for %s", what, name ? " '" : "",
                   name ? name : "", name ? "'" : "", base, method_word(method), base, method_word(method));
    return -1;
}

// The type holding a derivation element (restriction, extension, list or
// union), for the message.
quorvel_element* owner_type(quorvel_element* d) {
    for (quorvel_element* p = quorvel_element_parent(d); p; p = quorvel_element_parent(p))
        if (is_schema(p, "simpleType") || is_schema(p, "complexType")) return p;
    return d;
}

int check_base(quorvel_xsd* x, quorvel_element* d, const char* qname, int32_t method) {
    quorvel_element* b = global_type(x, d, qname);
    if (!b) return 0;
    if (!(xsd_derivation_attr(b, "final", "finalDefault", kTypeFinal) & method)) return 0;
    quorvel_element* t = owner_type(d);
    return refuse(x, t, is_schema(t, "complexType") ? "complex type" : "simple type", qname, method);
}

// One derivation element of a schema document (local name l).
int check_derivation_element(quorvel_xsd* x, quorvel_element* e, const char* l) {
    if (std::strcmp(l, "restriction") == 0 || std::strcmp(l, "extension") == 0) {
        int32_t m = l[0] == 'e' ? kXsdDerivExtension : kXsdDerivRestriction;
        return check_base(x, e, quorvel_element_attribute(e, "base"), m);
    }
    if (std::strcmp(l, "list") == 0) return check_base(x, e, quorvel_element_attribute(e, "itemType"), kXsdDerivList);
    if (std::strcmp(l, "union") == 0) {
        const char* v = quorvel_element_attribute(e, "memberTypes");
        if (!v) return 0;
        char name[512];
        const char* p = v;
        while (*p) {
            while (is_space(*p)) p++;
            const char* start = p;
            while (*p && !is_space(*p)) p++;
            size_t n = size_t(p - start);
            if (n == 0 || n >= sizeof name) continue;
            std::memcpy(name, start, n);
            name[n] = 0;
            if (check_base(x, e, name, kXsdDerivUnion)) return -1;
        }
    }
    return 0;
}

// Every derivation element of one schema document, in document order,
// without recursion. Only schema elements are entered (annotations and
// foreign elements hold none).
int check_document(quorvel_xsd* x, quorvel_element* root) {
    quorvel_element* e = xsd_first_child_element(root);
    while (e) {
        const char* uri = quorvel_element_get_namespace_uri(e);
        const char* l = quorvel_element_get_name(e);
        bool schema = uri && l && std::strcmp(uri, kXsdNamespace) == 0;
        xsd_error_site(e);
        if (schema && check_derivation_element(x, e, l)) return -1;
        quorvel_element* down =
            schema && std::strcmp(l, "annotation") != 0 ? xsd_first_child_element(e) : nullptr;
        if (down) {
            e = down;
            continue;
        }
        while (e && e != root) {
            quorvel_element* n = xsd_next_element(e);
            if (n) {
                e = n;
                break;
            }
            e = quorvel_element_parent(e);
        }
        if (e == root) break;
    }
    return 0;
}

// Substitution group members against the final of each head they name.
int check_substitution_groups(quorvel_xsd* x) {
    for (const xsd_element_decl* m = x->elements; m; m = m->next) {
        const char* list = m->substitution_group;
        if (!list) continue;
        const char* p = list;
        size_t index = 0;
        while (*p) {
            const char* start = p;
            while (*p && *p != ' ') p++;
            size_t n = size_t(p - start);
            if (*p) p++;
            const xsd_element_decl* h = xsd_head_declaration(x, m, index++, start, n);
            if (!h) continue;
            type_ref mt = find_type(x, xsd_decl_type(x, m), m->target_namespace);
            type_ref ht = find_type(x, xsd_decl_type(x, h), h->target_namespace);
            if (!mt.found() || !ht.found()) continue;
            int r = derives(x, mt, ht, h->final_, false, 0);
            if (r == 1) continue;
            xsd_error_site_of(x, XSD_DECL_ELEMENT, m->target_namespace, m->name);
            if (r < 0) {
                // Refused only when the member's chain is known up to
                // xs:anyType (a base the schema does not hold proves nothing).
                if (!reaches_top(x, mt)) continue;
                xsd_set_errorf(x,
                               "e-props-correct: element '%s' cannot be in the substitution group of '%s': its type "
                               "does not derive from the type of '%s'",
                               m->name, h->name, h->name);
                return -1;
            }
            int32_t methods = 0, between = 0;
            walk_up(x, mt, ht, &methods, &between);
            int32_t method = methods & h->final_ & kXsdDerivExtension ? kXsdDerivExtension : kXsdDerivRestriction;
            xsd_set_errorf(x,
                           "e-props-correct: element '%s' cannot be in the substitution group of '%s': its type "
                           "derives by %s and '%s' is final for %s",
                           m->name, h->name, method_word(method), h->name, method_word(method));
            return -1;
        }
    }
    return 0;
}

}  // namespace

namespace {

// Whether any type of the compilation is final for something: a
// finalDefault on a schema document or a final on a global type (only
// global types can be named as a base, item or member type).
bool any_final_type(const quorvel_xsd* x) {
    for (uint64_t i = 0; i < x->doc_count; i++) {
        const xsd_loaded_doc& d = x->docs[i];
        if (d.skip || !d.root) continue;
        const char* fd = quorvel_element_attribute(d.root, "finalDefault");
        if (fd && *fd) return true;
        for (quorvel_element* t = xsd_first_child_element(d.root); t; t = xsd_next_element(t)) {
            // Types a redefine replaces stand one level down.
            bool redefine = is_schema(t, "redefine");
            for (quorvel_element* k = redefine ? xsd_first_child_element(t) : t; k;
                 k = redefine ? xsd_next_element(k) : nullptr) {
                const char* f = quorvel_element_attribute(k, "final");
                if (f && *f && (is_schema(k, "simpleType") || is_schema(k, "complexType"))) return true;
            }
        }
    }
    return false;
}

}  // namespace

int xsd_check_final(quorvel_xsd* xsd) {
    if (!xsd) return 0;
    if (xsd->decls && any_final_type(xsd)) {
        for (uint64_t i = 0; i < xsd->doc_count; i++) {
            const xsd_loaded_doc& d = xsd->docs[i];
            if (d.skip || !d.root) continue;
            if (check_document(xsd, d.root)) return -1;
        }
    }
    return check_substitution_groups(xsd);
}
