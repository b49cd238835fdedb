// The shared part of the derivation checks (check_derive.cpp, check_particles.cpp,
// check_attribute_uses.cpp): the context of one run, the declaration lookups, types
// and their derivation, element types, and the records the files pass between them.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "quorvel.h"
#include "xsd/xsd.h"

namespace xsd_derive {

constexpr int kMaxDepth = 48;              // nesting of particles and group references
constexpr size_t kMaxNodes = size_t(1) << 16;  // particles of one model
constexpr int kMaxChain = 256;             // steps up a derivation chain
constexpr size_t kMaxSteps = size_t(1) << 18;  // particle comparisons for one restriction

inline const char* schema_local(quorvel_element* e) {
    const char* local = nullptr;
    const char* uri = nullptr;
    quorvel_element_expanded_name(e, &local, nullptr, &uri);
    if (!local || !uri || std::strcmp(uri, kXsdNamespace) != 0) return nullptr;
    return local;
}

inline bool is(quorvel_element* e, const char* local) {
    const char* l = e ? schema_local(e) : nullptr;
    return l && std::strcmp(l, local) == 0;
}

inline const char* attr(quorvel_element* e, const char* name) { return quorvel_element_attribute(e, name); }

inline bool means_true(const char* v) { return v && (!std::strcmp(v, "true") || !std::strcmp(v, "1")); }

// Open-addressing map from schema elements to a value (0: absent).
template <typename V>
struct element_map {
    quorvel_element** keys = nullptr;
    V* values = nullptr;
    size_t mask = 0;
    size_t count = 0;

    size_t slot(quorvel_element* e) const {
        uint64_t h = reinterpret_cast<uintptr_t>(e) * 0x9E3779B97F4A7C15ull;
        size_t i = static_cast<size_t>(h >> 20) & mask;
        while (keys[i] && keys[i] != e) i = (i + 1) & mask;
        return i;
    }
    bool grow() {
        size_t cap = mask ? (mask + 1) * 2 : 64;
        auto* k = static_cast<quorvel_element**>(quorvel_work_calloc(cap * sizeof(quorvel_element*)));
        auto* v = static_cast<V*>(quorvel_work_calloc(cap * sizeof(V)));
        if (!k || !v) {
            quorvel_work_free(k);
            quorvel_work_free(v);
            return false;
        }
        quorvel_element** old_k = keys;
        V* old_v = values;
        size_t old_cap = mask ? mask + 1 : 0;
        keys = k;
        values = v;
        mask = cap - 1;
        for (size_t i = 0; i < old_cap; i++)
            if (old_k[i]) {
                size_t j = slot(old_k[i]);
                keys[j] = old_k[i];
                values[j] = old_v[i];
            }
        quorvel_work_free(old_k);
        quorvel_work_free(old_v);
        return true;
    }
    V get(quorvel_element* e) const {
        if (!mask) return 0;
        size_t i = slot(e);
        return keys[i] ? values[i] : 0;
    }
    const V* find(quorvel_element* e) const {
        if (!mask) return nullptr;
        size_t i = slot(e);
        return keys[i] ? &values[i] : nullptr;
    }
    bool set(quorvel_element* e, V value) {
        if ((count + 1) * 2 > (mask ? mask + 1 : 0) && !grow()) return false;
        size_t i = slot(e);
        if (!keys[i]) {
            keys[i] = e;
            count++;
        }
        values[i] = value;
        return true;
    }
    void release() {
        quorvel_work_free(keys);
        quorvel_work_free(values);
        keys = nullptr;
        values = nullptr;
        mask = count = 0;
    }
};

// Schema elements with a colour each (1 on the path, 2 done).
using colour_map = element_map<uint8_t>;

// A head of a substitution group and one element that may stand for it.
struct sg_member {
    quorvel_element* head;
    quorvel_element* member;
};

struct sg_index;
struct type_memo;
struct uses_memo;

struct ctx {
    colour_map* heads;  // global elements that head a substitution group
    // The members of each head, gathered when a head is first asked for;
    // NULL when not gathered.
    sg_index* members;
    // The type of each element declaration asked for, found once.
    type_memo* types;
    // Per complex type, found once: whether it has simple content (1 no,
    // 2 yes, 3 on the walk under way), and the type whose content it has
    // (itself, or the first base down a chain of extensions adding no
    // particle). NULL: not kept.
    colour_map* simple_content;
    element_map<quorvel_element*>* content_roots;
    // The attribute uses of each complex type, found once (see uses_memo).
    uses_memo* uses;
    // Per schema document root: whether it gives a default open content
    // (1 no, 2 yes). NULL: not kept.
    colour_map* default_open;
    int in_all;  // all groups the comparison under way stands in
    quorvel_xsd* x;
    const xsd_decl_table* decls;
    size_t nodes;
    size_t steps;  // particle comparisons made for the restriction under way
    bool gave_up;  // a cap was passed: the comparison under way is not judged
    char detail[200];
};

// The members a head stands for, as (head, member) pairs (see sg_index).
const sg_member* members_of(ctx* c, quorvel_element* head, size_t* n);

inline int fail(ctx* c, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline int fail(ctx* c, const char* format, ...) {
    char message[512];
    va_list ap;
    va_start(ap, format);
    vsnprintf(message, sizeof message, format, ap);
    va_end(ap);
    xsd_set_error(c->x, message);
    return -1;
}

// The loaded document an element of a schema belongs to: its index in the
// document list, found through the root.
inline int doc_of(const ctx* c, quorvel_element* e) {
    quorvel_element* r = e;
    while (quorvel_element* p = quorvel_element_parent(r)) r = p;
    for (uint64_t i = 0; i < c->x->doc_count; i++)
        if (c->x->docs[i].root == r) return static_cast<int>(i);
    return 0;
}

// Namespace of the components of document d (NULL none).
inline const char* doc_tns(const ctx* c, int d) {
    return d >= 0 && static_cast<uint64_t>(d) < c->x->doc_count ? c->x->docs[d].target_namespace : nullptr;
}

// A QName written at e, resolved; an unprefixed name in a document that
// takes its includer's namespace resolves into that namespace when it is
// not found in none. Answers the declaration of that kind, or NULL.
inline quorvel_element* lookup(const ctx* c, quorvel_element* e, const char* qname, int32_t kind, int* doc_out) {
    xsd_work_steps++;
    const char* ns;
    const char* local;
    if (!xsd_resolve_qname(e, qname, &ns, &local) || !*local) return nullptr;
    int32_t d = 0;
    quorvel_element* found = xsd_decl_find_in(c->decls, kind, *ns ? ns : nullptr, local, &d);
    if (!found && !*ns) {
        const char* t = doc_tns(c, doc_of(c, e));
        if (t && *t) found = xsd_decl_find_in(c->decls, kind, t, local, &d);
    }
    if (found && doc_out) *doc_out = d;
    return found;
}

// Whether a QName written at e names a type of the schema namespace; local
// gets its local name.
inline bool builtin_name(quorvel_element* e, const char* qname, const char** local) {
    const char* ns;
    if (!xsd_resolve_qname(e, qname, &ns, local) || !**local) return false;
    return std::strcmp(ns, kXsdNamespace) == 0;
}

// How a type is named in messages: its name, or for an anonymous type
// the element or attribute that holds it.
struct type_label {
    char text[160];
    explicit type_label(quorvel_element* type) {
        const char* n = attr(type, "name");
        quorvel_element* p = quorvel_element_parent(type);
        const char* pn = p ? attr(p, "name") : nullptr;
        if (n && *n)
            snprintf(text, sizeof text, "%.150s", n);
        else if (pn && *pn)
            snprintf(text, sizeof text, "(anonymous type of '%.120s')", pn);
        else
            snprintf(text, sizeof text, "(anonymous)");
    }
};

// ---- Type references and derivation ---------------------------------------------------------

// A type: a built-in one by local name, or a schema element (a global or
// anonymous simpleType or complexType). Both NULL: not known here.
struct tref {
    const char* builtin;
    quorvel_element* type;
    bool known() const { return builtin || type; }
    bool same(const tref& o) const {
        if (type || o.type) return type == o.type;
        return builtin && o.builtin && !std::strcmp(builtin, o.builtin);
    }
};

inline tref resolve_type(const ctx* c, quorvel_element* at, const char* qname) {
    tref t{};
    const char* local;
    if (builtin_name(at, qname, &local)) {
        t.builtin = local;
        return t;
    }
    t.type = lookup(c, at, qname, XSD_DECL_COMPLEX_TYPE, nullptr);
    if (!t.type) t.type = lookup(c, at, qname, XSD_DECL_SIMPLE_TYPE, nullptr);
    return t;
}

// The parent of each built-in type in the derivation hierarchy.
struct builtin_parent {
    const char* name;
    const char* parent;
};
constexpr builtin_parent kBuiltinParents[] = {
    {"anySimpleType", "anyType"},
    {"anyAtomicType", "anySimpleType"},
    {"string", "anySimpleType"},
    {"normalizedString", "string"},
    {"token", "normalizedString"},
    {"language", "token"},
    {"NMTOKEN", "token"},
    {"Name", "token"},
    {"NCName", "Name"},
    {"ID", "NCName"},
    {"IDREF", "NCName"},
    {"ENTITY", "NCName"},
    {"NMTOKENS", "anySimpleType"},
    {"IDREFS", "anySimpleType"},
    {"ENTITIES", "anySimpleType"},
    {"boolean", "anySimpleType"},
    {"float", "anySimpleType"},
    {"double", "anySimpleType"},
    {"decimal", "anySimpleType"},
    {"integer", "decimal"},
    {"nonPositiveInteger", "integer"},
    {"negativeInteger", "nonPositiveInteger"},
    {"long", "integer"},
    {"int", "long"},
    {"short", "int"},
    {"byte", "short"},
    {"nonNegativeInteger", "integer"},
    {"unsignedLong", "nonNegativeInteger"},
    {"unsignedInt", "unsignedLong"},
    {"unsignedShort", "unsignedInt"},
    {"unsignedByte", "unsignedShort"},
    {"positiveInteger", "nonNegativeInteger"},
    {"duration", "anySimpleType"},
    {"dayTimeDuration", "duration"},
    {"yearMonthDuration", "duration"},
    {"dateTime", "anySimpleType"},
    {"dateTimeStamp", "dateTime"},
    {"time", "anySimpleType"},
    {"date", "anySimpleType"},
    {"gYearMonth", "anySimpleType"},
    {"gYear", "anySimpleType"},
    {"gMonthDay", "anySimpleType"},
    {"gDay", "anySimpleType"},
    {"gMonth", "anySimpleType"},
    {"hexBinary", "anySimpleType"},
    {"base64Binary", "anySimpleType"},
    {"anyURI", "anySimpleType"},
    {"QName", "anySimpleType"},
    {"NOTATION", "anySimpleType"},
};

// The built-in parent, "" for xs:anyType, NULL for a name not in the table.
inline const char* parent_of_builtin(const char* name) {
    if (!std::strcmp(name, "anyType")) return "";
    for (const builtin_parent& b : kBuiltinParents)
        if (!std::strcmp(b.name, name)) return b.parent;
    return nullptr;
}

inline bool is_simple(const tref& t) {
    if (t.builtin) return std::strcmp(t.builtin, "anyType") != 0;
    return t.type && is(t.type, "simpleType");
}

// The derivation element of a complex type (the restriction or extension
// under its simpleContent or complexContent), or NULL.
inline quorvel_element* derivation_of(quorvel_element* type, bool* extension, quorvel_element** content) {
    for (quorvel_element* k = xsd_first_child_element(type); k; k = xsd_next_element(k)) {
        const char* l = schema_local(k);
        if (!l || (std::strcmp(l, "simpleContent") != 0 && std::strcmp(l, "complexContent") != 0)) continue;
        if (content) *content = k;
        for (quorvel_element* d = xsd_first_child_element(k); d; d = xsd_next_element(d)) {
            const char* dl = schema_local(d);
            bool ext = dl && !std::strcmp(dl, "extension");
            if (ext || (dl && !std::strcmp(dl, "restriction"))) {
                if (extension) *extension = ext;
                return d;
            }
        }
        return nullptr;
    }
    return nullptr;
}

// Whether a child of a complex type or derivation holds its content model:
// a model group or a group reference.
inline bool is_model_holder(quorvel_element* k) {
    const char* l = schema_local(k);
    return l && (!std::strcmp(l, "sequence") || !std::strcmp(l, "choice") || !std::strcmp(l, "all") ||
                 !std::strcmp(l, "group"));
}

// One step up: the base of t. Sets *extension when the step is an
// extension; answers a type that is not known when t is the top or its
// base cannot be found, with *unknown set for the latter.
// Whether a complex type element has simple content: a simpleContent
// derivation, or complex-content extensions that add nothing up to one.
// A chain that cannot be followed here has none.
// One step of that chain: the base t takes its content from (NULL when it
// has simple content itself or takes none), *simple set for the former.
inline quorvel_element* content_step(const ctx* c, quorvel_element* t, bool* simple) {
    *simple = xsd_find_child(t, "simpleContent") != nullptr;
    if (*simple) return nullptr;
    quorvel_element* ext = xsd_content_taking_extension(t);
    const char* q = ext ? attr(ext, "base") : nullptr;
    const char* local;
    if (!q || !*q || builtin_name(ext, q, &local)) return nullptr;
    return lookup(c, ext, q, XSD_DECL_COMPLEX_TYPE, nullptr);
}

inline bool has_simple_content(const ctx* c, quorvel_element* type) {
    bool simple = false;
    colour_map* memo = c->simple_content;
    if (memo && type) {
        // Down the chain to a type already answered (a circle, refused
        // elsewhere, meets its own walk and has none), then the answer
        // given to every type on the way: each type is stepped over once.
        uint8_t known = 0;
        bool ok = true;
        for (quorvel_element* t = type; t && ok && !known; t = content_step(c, t, &simple)) {
            known = memo->get(t);
            if (!known) ok = memo->set(t, 3);
        }
        bool answer = known == 2 || (!known && simple);
        for (quorvel_element* t = type; ok && t && memo->get(t) == 3; t = content_step(c, t, &simple))
            ok = memo->set(t, answer ? 2 : 1);
        if (ok) return answer;
        // Out of memory: answered without the memo from here on.
        memo->release();
    }
    for (int step = 0; type && step <= kMaxChain; step++) type = content_step(c, type, &simple);
    return simple;
}

inline tref base_of(const ctx* c, const tref& t, bool* extension, bool* unknown) {
    tref b{};
    *extension = false;
    *unknown = false;
    if (t.builtin) {
        const char* p = parent_of_builtin(t.builtin);
        if (!p) *unknown = true;
        else if (*p) b.builtin = p;
        return b;
    }
    if (!t.type) {
        *unknown = true;
        return b;
    }
    if (is(t.type, "simpleType")) {
        quorvel_element* r = xsd_find_child(t.type, "restriction");
        if (!r) {
            b.builtin = "anySimpleType";  // a list or a union
            return b;
        }
        const char* q = attr(r, "base");
        if (q && *q) {
            b = resolve_type(c, r, q);
        } else {
            b.type = xsd_find_child(r, "simpleType");
        }
        if (!b.known()) *unknown = true;
        return b;
    }
    quorvel_element* d = derivation_of(t.type, extension, nullptr);
    if (!d) {
        b.builtin = "anyType";
        return b;
    }
    const char* q = attr(d, "base");
    if (q && *q) b = resolve_type(c, d, q);
    if (!b.known()) *unknown = true;
    return b;
}

// Calls visit(item) for each item of a white-space separated list, copied
// NUL-terminated into a buffer of Size bytes; an item too long for it is
// visited as NULL. Stops as soon as visit returns true, and returns whether
// it did.
template <size_t Size, typename F>
inline bool find_in_list(const char* list, F visit) {
    char item[Size];
    for (const char* p = list ? list : ""; *p;) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') p++;
        const char* s = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') p++;
        size_t n = static_cast<size_t>(p - s);
        if (!n) continue;
        const char* read = nullptr;
        if (n < Size) {
            std::memcpy(item, s, n);
            item[n] = '\0';
            read = item;
        }
        if (visit(read)) return true;
    }
    return false;
}

// 1 when derived is base or derives from it (through extensions too when
// allowed), 0 when it plainly does not, -1 when the chain passes a type
// not known here. A type derived from a member of a union counts as
// derived from the union.
// Whether a simple type has variety union: a union, or a restriction of one.
inline bool union_variety(const ctx* c, tref t) {
    for (int step = 0; step < kMaxChain && t.type && is(t.type, "simpleType"); step++) {
        if (xsd_find_child(t.type, "union")) return true;
        if (!xsd_find_child(t.type, "restriction")) return false;
        bool ext = false, unknown = false;
        t = base_of(c, t, &ext, &unknown);
        if (unknown) return false;
    }
    return false;
}

inline int derives_from(const ctx* c, tref derived, const tref& base, bool allow_extension, int depth = 0) {
    if (!base.known() || !derived.known() || depth > 16) return -1;
    if (base.builtin && !std::strcmp(base.builtin, "anyType")) return 1;
    bool extended = false;
    int answer = 0;
    tref d = derived;
    // Version 1.0 flattens a union's members: a member of union variety
    // stands for its own members, never for itself, so only they can take
    // a derived type (1.1 counts every union on the way).
    bool flattened = depth > 0 && !c->x->is_1_1 && union_variety(c, base);
    for (int step = 0; !flattened; step++) {
        if (step == kMaxChain) return -1;
        if (d.same(base)) return extended && !allow_extension ? 0 : 1;
        if (base.builtin && !std::strcmp(base.builtin, "anySimpleType") && is_simple(d)) return 1;
        bool ext = false;
        bool unknown = false;
        d = base_of(c, d, &ext, &unknown);
        if (unknown) {
            answer = -1;
            break;
        }
        if (!d.known()) break;
        extended = extended || ext;
    }
    quorvel_element* u = base.type && is(base.type, "simpleType") ? xsd_find_child(base.type, "union") : nullptr;
    // A restriction of a union without facets has that union's members. One
    // with facets does not pass them on: its facets may leave out values of
    // a type derived from a member (version 1.1 says so; 1.0's text does
    // not, which would let a restriction admit values its base refuses).
    tref t = base;
    for (int step = 0; !u && step < kMaxChain && t.type && is(t.type, "simpleType"); step++) {
        quorvel_element* r = xsd_find_child(t.type, "restriction");
        if (!r) break;
        for (quorvel_element* k = xsd_first_child_element(r); k; k = xsd_next_element(k))
            if (!is(k, "annotation") && !is(k, "simpleType")) return answer;
        bool ext = false, unknown = false;
        t = base_of(c, t, &ext, &unknown);
        if (unknown) return -1;
        if (t.type && is(t.type, "simpleType")) u = xsd_find_child(t.type, "union");
    }
    if (!u) return answer;
    // The members: named ones, then anonymous ones.
    int found = 0;  // 1: derived from a named member; -1: a name too long to read
    if (find_in_list<512>(attr(u, "memberTypes"), [&](const char* name) {
            if (!name) {
                found = -1;
                return true;
            }
            int r = derives_from(c, derived, resolve_type(c, u, name), false, depth + 1);
            if (r == 1) found = 1;
            if (r < 0) answer = -1;
            return r == 1;
        }))
        return found;
    for (quorvel_element* k = xsd_first_child_element(u); k; k = xsd_next_element(k)) {
        if (!is(k, "simpleType")) continue;
        tref m{};
        m.type = k;
        int r = derives_from(c, derived, m, false, depth + 1);
        if (r == 1) return 1;
        if (r < 0) answer = -1;
    }
    return answer;
}

// The built-in type a simple type restricts, or NULL (a list, a union, a
// chain not followed here).
inline const char* builtin_root(const ctx* c, tref t) {
    for (int step = 0; step < kMaxChain && t.known(); step++) {
        if (t.builtin) return std::strcmp(t.builtin, "anyType") && std::strcmp(t.builtin, "anySimpleType") ? t.builtin
                                                                                                              : nullptr;
        bool simple_restriction = is(t.type, "simpleType") && xsd_find_child(t.type, "restriction");
        if (!simple_restriction && !(is(t.type, "complexType") && has_simple_content(c, t.type)))
            return nullptr;
        bool ext = false, unknown = false;
        t = base_of(c, t, &ext, &unknown);
        if (unknown) return nullptr;
    }
    return nullptr;
}

// Whether two fixed values name one value of the type the declaration
// decl gives: compared as values of the built-in type it restricts, or,
// for a list or a union, item by item and by the member that reads each.
// Types not followed are not compared (taken as the same).
inline bool same_fixed(const ctx* c, quorvel_element* decl, const tref& type, const char* a, const char* b) {
    if (!std::strcmp(a, b)) return true;
    const char* root = builtin_root(c, type);
    if (!root) return xsd_declared_values_equal(c->x, decl, a, b) != 0;
    char name[96];
    snprintf(name, sizeof name, "xs:%s", root);
    return xsd_builtin_equal(name, a, b) != 0;
}

// The type of an element declaration: its type attribute, its anonymous
// type, its substitution group head's type, else xs:anyType.
// Element declarations and the types they stand for, by address (open
// addressing), so that a chain of substitution group heads is climbed once.
struct type_memo : element_map<tref> {};

// The type a declaration gives itself (its type attribute or anonymous
// type); with *head set to the declaration of its single substitution group
// head when it gives none (NULL: xs:anyType, or a head not found: unknown).
inline tref own_element_type(const ctx* c, quorvel_element* decl, quorvel_element** head, bool* unknown) {
    tref t{};
    *head = nullptr;
    *unknown = false;
    const char* q = attr(decl, "type");
    if (q && *q) return resolve_type(c, decl, q);
    for (quorvel_element* k = xsd_first_child_element(decl); k; k = xsd_next_element(k))
        if (is(k, "complexType") || is(k, "simpleType")) {
            t.type = k;
            return t;
        }
    const char* h = attr(decl, "substitutionGroup");
    if (h && *h && !std::strchr(h, ' ')) {
        *head = lookup(c, decl, h, XSD_DECL_ELEMENT, nullptr);
        *unknown = true;
        return t;
    }
    t.builtin = "anyType";
    return t;
}

// The type of an element declaration: its type attribute, its anonymous
// type, its substitution group head's type (up a chain of any length),
// else xs:anyType.
inline tref element_type(const ctx* c, quorvel_element* decl, int) {
    if (c->types)
        if (const tref* known = c->types->find(decl)) return *known;
    // Climb to the first declaration that gives a type (or is known), then
    // give that type to every declaration on the way. A circle (refused
    // elsewhere) ends at its first repeat with no type.
    quorvel_grow_array<quorvel_element*> path;
    tref t{};
    quorvel_element* d = decl;
    quorvel_element* mark = nullptr;
    size_t power = 1, steps = 0;
    while (d) {
        xsd_work_steps++;
        if (c->types)
            if (const tref* known = c->types->find(d)) {
                t = *known;
                break;
            }
        if (d == mark) break;
        if (!mark || ++steps == power) {
            mark = d;
            power *= 2;
            steps = 0;
        }
        quorvel_element* head = nullptr;
        bool unknown = false;
        tref own = own_element_type(c, d, &head, &unknown);
        if (!unknown) {
            t = own;
            if (!path.push(d)) break;
            break;
        }
        if (!path.push(d)) break;
        d = head;
    }
    if (c->types)
        for (size_t i = 0; i < path.count; i++) c->types->set(path.data[i], t);  // without memory the memo keeps what it has
    path.release();
    return t;
}

// Whether a schema element is kept or dropped by conditions not decided
// here: none is, as the conditions of the versioning namespace are applied
// before the checks run (xsd_apply_conditions).
inline bool conditional(quorvel_element*) { return false; }

// One attribute use of a type or attribute group.
struct ause {
    const char* ns;     // "" none
    const char* local;
    quorvel_element* decl;  // the declaration (global for a reference)
    quorvel_element* use;   // the xs:attribute element written in the type
    bool required;
    bool prohibited;
};

// The attribute uses of each complex type as effective_uses_walk finds
// them, each type's found once from its base's, so that a chain of any
// length costs its length (and is followed to its end). A type with no
// attribute children of its own shares its base's uses. Once the kept
// uses would pass kUsesKept (long chains that each add attributes), the
// types not yet kept are walked as before.
constexpr size_t kUsesKept = size_t(1) << 20;

struct uses_entry {
    size_t start, count;  // in uses_memo::store
    quorvel_element* wildcard;
    uint8_t state;  // 1 followed, 2 not followed, 3 on the walk under way
};

struct uses_memo {
    element_map<uint32_t> index;  // a type -> its entry + 1
    quorvel_grow_array<uses_entry> entries;
    quorvel_grow_array<ause> store;
    bool full = false;
    void release() {
        index.release();
        entries.release();
        store.release();
    }
};

// Every element that may stand for a head: members reached through the
// heads of heads, unless the head blocks substitution or the derivation of
// the member's type; abstract members stand for none. The direct members
// of each head are indexed once (linear in the declarations); the members
// of one head are gathered when it is first asked for and kept, so a chain
// of heads of any length costs what the content models ask of it.
struct sg_index {
    // Direct edges (head, member), sorted by head.
    quorvel_grow_array<sg_member> direct;
    // Gathered members of the heads asked for: run r is gathered[run_first[r]
    // .. + run_count[r]), and runs maps each head asked for to r + 1.
    quorvel_grow_array<sg_member> gathered;
    quorvel_grow_array<size_t> run_first;
    quorvel_grow_array<size_t> run_count;
    element_map<size_t> runs;
    bool failed = false;
    size_t run_of(quorvel_element* head) const { return runs.get(head); }
    bool set_run(quorvel_element* head, size_t r) { return runs.set(head, r); }
    void release() {
        direct.release();
        gathered.release();
        run_first.release();
        run_count.release();
        runs.release();
    }
};

// Defined in check_particles.cpp.
const char* declaration_ns(const ctx* c, quorvel_element* e, bool global, const char* form_default);
bool particle_emptiable(ctx* c, quorvel_element* p);
bool has_token(const char* list, const char* word);
const char* block_of(const ctx* c, quorvel_element* decl);
int check_content_restriction(ctx* c, quorvel_element* type);
int check_extension_mixed(ctx* c, quorvel_element* type);
int check_substitution(ctx* c, quorvel_element* e);
int check_group_redefinition(ctx* c, quorvel_element* g);
int check_deterministic(ctx* c, quorvel_element* type);

// Defined in check_attribute_uses.cpp.
int check_attribute_uses(ctx* c, quorvel_element* holder, bool is_type);
int check_attribute_group_redefinition(ctx* c, quorvel_element* g);

}  // namespace xsd_derive
