// Derivation checks of complex and simple types, run on every schema
// document of a compilation once the global declarations of all of them
// are in the declaration table:
//
// - the kind of a derivation's base: simple content from a simple type or
//   a complex type with simple content, complex content from a complex
//   type, a simple type from a simple type;
// - circles: a type that derives from itself (through bases, list item
//   types or union members), an element in its own substitution group;
// - a substitution group member's type derived from its head's;
// - the attribute uses of each type and attribute group: each attribute
//   once, and a restriction's uses in agreement with its base's;
// - the content model of a complex-content restriction is a restriction of
//   its base's: both are read into small particle trees (group references
//   expanded, pointless groups removed) and compared particle by particle.
//
// Each walk visits a schema element once; the particle comparison is
// linear in the two trees but for the maps, which try each derived
// particle against the base particles still free, and it stops at a fixed
// number of comparisons per restriction. What cannot be decided here (a
// base in a redefined document, a chain through a type the table does not
// know, a model past the size, depth or comparison caps, and the shapes
// the particle map cannot follow, named where they are passed) is passed.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "quorvel.h"
#include "xsd/xsd.h"

namespace {

constexpr int kMaxDepth = 48;              // nesting of particles and group references
constexpr size_t kMaxNodes = size_t(1) << 16;  // particles of one model
constexpr int kMaxChain = 256;             // steps up a derivation chain
constexpr size_t kMaxSteps = size_t(1) << 18;  // particle comparisons for one restriction

const char* schema_local(quorvel_element* e) {
    const char* local = nullptr;
    const char* uri = nullptr;
    quorvel_element_expanded_name(e, &local, nullptr, &uri);
    if (!local || !uri || std::strcmp(uri, kXsdNamespace) != 0) return nullptr;
    return local;
}

bool is(quorvel_element* e, const char* local) {
    const char* l = e ? schema_local(e) : nullptr;
    return l && std::strcmp(l, local) == 0;
}

const char* attr(quorvel_element* e, const char* name) { return quorvel_element_attribute(e, name); }

bool means_true(const char* v) { return v && (!std::strcmp(v, "true") || !std::strcmp(v, "1")); }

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

int fail(ctx* c, const char* format, ...) __attribute__((format(printf, 2, 3)));
int fail(ctx* c, const char* format, ...) {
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
int doc_of(const ctx* c, quorvel_element* e) {
    quorvel_element* r = e;
    while (quorvel_element* p = quorvel_element_parent(r)) r = p;
    for (uint64_t i = 0; i < c->x->doc_count; i++)
        if (c->x->docs[i].root == r) return static_cast<int>(i);
    return 0;
}

// Namespace of the components of document d (NULL none).
const char* doc_tns(const ctx* c, int d) {
    return d >= 0 && static_cast<uint64_t>(d) < c->x->doc_count ? c->x->docs[d].target_namespace : nullptr;
}

// A QName written at e, resolved; an unprefixed name in a document that
// takes its includer's namespace resolves into that namespace when it is
// not found in none. Answers the declaration of that kind, or NULL.
quorvel_element* lookup(const ctx* c, quorvel_element* e, const char* qname, int32_t kind, int* doc_out) {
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
bool builtin_name(quorvel_element* e, const char* qname, const char** local) {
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

tref resolve_type(const ctx* c, quorvel_element* at, const char* qname) {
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
const char* parent_of_builtin(const char* name) {
    if (!std::strcmp(name, "anyType")) return "";
    for (const builtin_parent& b : kBuiltinParents)
        if (!std::strcmp(b.name, name)) return b.parent;
    return nullptr;
}

bool is_simple(const tref& t) {
    if (t.builtin) return std::strcmp(t.builtin, "anyType") != 0;
    return t.type && is(t.type, "simpleType");
}

// The derivation element of a complex type (the restriction or extension
// under its simpleContent or complexContent), or NULL.
quorvel_element* derivation_of(quorvel_element* type, bool* extension, quorvel_element** content) {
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
bool is_model_holder(quorvel_element* k) {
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
quorvel_element* content_step(const ctx* c, quorvel_element* t, bool* simple) {
    *simple = xsd_find_child(t, "simpleContent") != nullptr;
    if (*simple) return nullptr;
    quorvel_element* ext = xsd_content_taking_extension(t);
    const char* q = ext ? attr(ext, "base") : nullptr;
    const char* local;
    if (!q || !*q || builtin_name(ext, q, &local)) return nullptr;
    return lookup(c, ext, q, XSD_DECL_COMPLEX_TYPE, nullptr);
}

bool has_simple_content(const ctx* c, quorvel_element* type) {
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

tref base_of(const ctx* c, const tref& t, bool* extension, bool* unknown) {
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
bool find_in_list(const char* list, F visit) {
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
bool union_variety(const ctx* c, tref t) {
    for (int step = 0; step < kMaxChain && t.type && is(t.type, "simpleType"); step++) {
        if (xsd_find_child(t.type, "union")) return true;
        if (!xsd_find_child(t.type, "restriction")) return false;
        bool ext = false, unknown = false;
        t = base_of(c, t, &ext, &unknown);
        if (unknown) return false;
    }
    return false;
}

int derives_from(const ctx* c, tref derived, const tref& base, bool allow_extension, int depth = 0) {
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
const char* builtin_root(const ctx* c, tref t) {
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

// Whether two fixed values name one value of the type: compared as values
// of the built-in type it restricts. Lists, unions and types not followed
// here are not compared (taken as the same).
bool same_fixed(const ctx* c, const tref& type, const char* a, const char* b) {
    if (!std::strcmp(a, b)) return true;
    const char* root = builtin_root(c, type);
    if (!root) return true;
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
tref own_element_type(const ctx* c, quorvel_element* decl, quorvel_element** head, bool* unknown) {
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
tref element_type(const ctx* c, quorvel_element* decl, int) {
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
bool conditional(quorvel_element*) { return false; }

// ---- Particle trees ---------------------------------------------------------------------------

enum pkind : int32_t { P_ELEMENT, P_ANY, P_SEQUENCE, P_CHOICE, P_ALL };

struct pnode {
    int32_t kind;
    int64_t min;
    int64_t max;  // -1 unbounded
    pnode* first;
    pnode* next;
    size_t count;  // children
    quorvel_element* decl;  // element: the declaration (local or global); wildcard: the xs:any
    const char* ns;         // element: namespace ("" none); wildcard: its document's namespace
    const char* local;
    bool plain;  // a member or head standing as one branch of a head's choice: not expanded again
};

struct arena {
    quorvel_grow_array<pnode*> all;
    pnode* make(ctx* c) {
        if (c->nodes++ >= kMaxNodes) {
            c->gave_up = true;
            return nullptr;
        }
        auto* n = static_cast<pnode*>(quorvel_work_calloc(sizeof(pnode)));
        if (!n) {
            c->gave_up = true;
            return nullptr;
        }
        if (!all.push(n)) {
            quorvel_work_free(n);
            c->gave_up = true;
            return nullptr;
        }
        return n;
    }
    void release() {
        for (size_t i = 0; i < all.count; i++) quorvel_work_free(all.data[i]);
        all.release();
    }
};

bool read_bound(const char* v, int64_t dflt, int64_t* out) {
    if (!v) {
        *out = dflt;
        return true;
    }
    while (*v == ' ' || *v == '\t' || *v == '\n' || *v == '\r') v++;
    if (!std::strncmp(v, "unbounded", 9)) {
        *out = -1;
        return true;
    }
    int64_t n = 0;
    if (*v < '0' || *v > '9') return false;
    for (; *v >= '0' && *v <= '9'; v++) n = n < kXsdMaxOccurrence ? n * 10 + (*v - '0') : n;
    while (*v == ' ' || *v == '\t' || *v == '\n' || *v == '\r') v++;
    if (*v) return false;
    *out = n > kXsdMaxOccurrence ? kXsdMaxOccurrence : n;
    return true;
}

bool is_particle_name(const char* l) {
    return !std::strcmp(l, "element") || !std::strcmp(l, "any") || !std::strcmp(l, "sequence") ||
           !std::strcmp(l, "choice") || !std::strcmp(l, "all") || !std::strcmp(l, "group");
}

// The namespace of a declaration: its document's target namespace for a
// global one; for a local one its own targetNamespace, else by its form or
// the document's default of that kind ("" for none).
const char* declaration_ns(const ctx* c, quorvel_element* e, bool global, const char* form_default) {
    int d = doc_of(c, e);
    const char* t = doc_tns(c, d);
    if (!t) t = "";
    if (global) return t;
    const char* tns_attr = attr(e, "targetNamespace");
    if (tns_attr) return tns_attr;
    const char* form = attr(e, "form");
    if (!form) form = attr(c->x->docs[d].root, form_default);
    return form && !std::strcmp(form, "qualified") ? t : "";
}

const char* element_ns(const ctx* c, quorvel_element* e, bool global) {
    return declaration_ns(c, e, global, "elementFormDefault");
}

pnode* build(ctx* c, arena* a, quorvel_element* e, int depth);

// The children of a compositor into n, pointless groups spliced in.
void build_children(ctx* c, arena* a, quorvel_element* e, pnode* n, int depth) {
    pnode* last = nullptr;
    auto append = [&](pnode* k) {
        k->next = nullptr;
        if (last) last->next = k;
        else n->first = k;
        last = k;
        n->count++;
    };
    for (quorvel_element* k = xsd_first_child_element(e); k && !c->gave_up; k = xsd_next_element(k)) {
        const char* l = schema_local(k);
        if (!l || !is_particle_name(l)) continue;
        if (conditional(k)) {
            c->gave_up = true;  // alternatives of which one is kept: not compared
            return;
        }
        pnode* p = build(c, a, k, depth + 1);
        if (!p) continue;
        // A sequence in a sequence, or a choice in a choice, occurring once
        // adds nothing: its particles stand in its place.
        if (p->kind == n->kind && (p->kind == P_SEQUENCE || p->kind == P_CHOICE) && p->min == 1 && p->max == 1) {
            for (pnode* q = p->first; q;) {
                pnode* after = q->next;
                append(q);
                q = after;
            }
            continue;
        }
        append(p);
    }
}

// The particle tree of a schema particle element; NULL for a particle
// that stands for nothing (maxOccurs 0, an empty group) or when a cap is
// passed (then c->gave_up).
pnode* build(ctx* c, arena* a, quorvel_element* e, int depth) {
    if (depth > kMaxDepth) {
        c->gave_up = true;
        return nullptr;
    }
    const char* l = schema_local(e);
    if (!l) return nullptr;
    int64_t mn = 1, mx = 1;
    if (!read_bound(attr(e, "minOccurs"), 1, &mn) || !read_bound(attr(e, "maxOccurs"), 1, &mx)) {
        c->gave_up = true;
        return nullptr;
    }
    if (mx == 0) return nullptr;
    if (!std::strcmp(l, "group")) {
        const char* r = attr(e, "ref");
        quorvel_element* g = r && *r ? lookup(c, e, r, XSD_DECL_GROUP, nullptr) : nullptr;
        if (!g) {
            c->gave_up = true;
            return nullptr;
        }
        quorvel_element* comp = nullptr;
        for (quorvel_element* k = xsd_first_child_element(g); k && !comp; k = xsd_next_element(k))
            if (is(k, "sequence") || is(k, "choice") || is(k, "all")) comp = k;
        if (!comp) return nullptr;
        pnode* n = build(c, a, comp, depth + 1);
        if (!n) return nullptr;
        if (n->min == 1 && n->max == 1) {
            n->min = mn;
            n->max = mx;
        } else if (!(mn == 1 && mx == 1)) {
            pnode* w = a->make(c);
            if (!w) return nullptr;
            w->kind = P_SEQUENCE;
            w->min = mn;
            w->max = mx;
            w->first = n;
            w->count = 1;
            n->next = nullptr;
            return w;
        }
        return n;
    }
    pnode* n = a->make(c);
    if (!n) return nullptr;
    n->min = mn;
    n->max = mx;
    if (!std::strcmp(l, "element")) {
        n->kind = P_ELEMENT;
        const char* r = attr(e, "ref");
        if (r && *r) {
            quorvel_element* g = lookup(c, e, r, XSD_DECL_ELEMENT, nullptr);
            if (!g) {
                c->gave_up = true;
                return nullptr;
            }
            n->decl = g;
            n->ns = element_ns(c, g, true);
            n->local = attr(g, "name");
        } else {
            n->decl = e;
            n->ns = element_ns(c, e, false);
            n->local = attr(e, "name");
        }
        if (!n->local) c->gave_up = true;
        return c->gave_up ? nullptr : n;
    }
    if (!std::strcmp(l, "any")) {
        n->kind = P_ANY;
        n->decl = e;
        const char* t = doc_tns(c, doc_of(c, e));
        n->ns = t ? t : "";
        return n;
    }
    n->kind = !std::strcmp(l, "sequence") ? P_SEQUENCE : !std::strcmp(l, "choice") ? P_CHOICE : P_ALL;
    build_children(c, a, e, n, depth);
    if (c->gave_up || !n->first) return nullptr;
    // A group of one particle occurring once is that particle.
    if (n->count == 1 && n->min == 1 && n->max == 1) return n->first;
    return n;
}

bool emptiable(const pnode* p) {
    if (!p || p->min == 0) return true;
    if (p->kind == P_ELEMENT || p->kind == P_ANY) return false;
    bool choice = p->kind == P_CHOICE;
    for (const pnode* k = p->first; k; k = k->next) {
        bool e = emptiable(k);
        if (choice && e) return true;
        if (!choice && !e) return false;
    }
    return !choice;
}

bool particle_emptiable(ctx* c, quorvel_element* p) {
    arena a;
    size_t nodes = c->nodes;
    bool gave_up = c->gave_up;
    pnode* n = build(c, &a, p, 0);
    bool r = c->gave_up || emptiable(n);
    a.release();
    c->nodes = nodes;
    c->gave_up = gave_up;
    return r;
}

// ---- Particle restriction ---------------------------------------------------------------------

bool range_within(int64_t rmin, int64_t rmax, int64_t bmin, int64_t bmax) {
    if (rmin < bmin) return false;
    if (bmax == -1) return true;
    return rmax != -1 && rmax <= bmax;
}

int64_t mul(int64_t a, int64_t b) {
    if (a == -1 || b == -1) return (a == 0 || b == 0) ? 0 : -1;
    if (a && b > kXsdMaxOccurrence / a) return kXsdMaxOccurrence;
    return a * b;
}
int64_t add(int64_t a, int64_t b) {
    if (a == -1 || b == -1) return -1;
    return a + b > kXsdMaxOccurrence ? kXsdMaxOccurrence : a + b;
}

// The least and most elements and wildcard matches a particle stands for.
void total_range(const pnode* p, int64_t* mn, int64_t* mx) {
    if (p->kind == P_ELEMENT || p->kind == P_ANY) {
        *mn = p->min;
        *mx = p->max;
        return;
    }
    bool choice = p->kind == P_CHOICE;
    int64_t smin = choice ? -2 : 0, smax = 0;
    for (const pnode* k = p->first; k; k = k->next) {
        int64_t a, b;
        total_range(k, &a, &b);
        if (choice) {
            smin = smin == -2 || a < smin ? a : smin;
            smax = (smax == -1 || b == -1) ? -1 : (b > smax ? b : smax);
        } else {
            smin = add(smin, a);
            smax = add(smax, b);
        }
    }
    if (smin == -2) smin = 0;
    *mn = mul(p->min, smin);
    *mx = mul(p->max, smax);
}

// A namespace constraint: any namespace, all but some, or a set ("" for
// no namespace). Lists it cannot read (version 1.1 notNamespace) are
// NOT_KNOWN.
struct ns_constraint {
    enum { ANY, NOT, SET, NOT_KNOWN } kind;
    const char* list;  // SET: the list as written
    const char* tns;   // the wildcard's document namespace ("" none)
};

ns_constraint wildcard_ns(quorvel_element* w, const char* tns) {
    ns_constraint n{};
    n.tns = tns ? tns : "";
    if (attr(w, "notNamespace")) {
        n.kind = ns_constraint::NOT_KNOWN;
        return n;
    }
    const char* v = attr(w, "namespace");
    while (v && (*v == ' ' || *v == '\t' || *v == '\n' || *v == '\r')) v++;
    if (!v || !std::strncmp(v, "##any", 5)) {
        n.kind = ns_constraint::ANY;
        return n;
    }
    if (!std::strncmp(v, "##other", 7)) {
        n.kind = ns_constraint::NOT;
        return n;
    }
    n.kind = ns_constraint::SET;
    n.list = v;
    return n;
}

// Whether namespace ns ("" none) is admitted.
bool ns_admits(const ns_constraint& n, const char* ns) {
    switch (n.kind) {
        case ns_constraint::ANY:
        case ns_constraint::NOT_KNOWN:
            return true;
        case ns_constraint::NOT:
            return *ns && std::strcmp(ns, n.tns) != 0;
        case ns_constraint::SET:
            return xsd_upa_ns_covers(n.list, ns, n.tns) != 0;
    }
    return true;
}

// Calls visit(ns) for each namespace a set constraint lists, its keywords
// read as the namespaces they name; a member it cannot read (a keyword of
// a later version, a name too long) is visited as NULL. Stops as soon as
// visit returns true, and returns whether it did.
template <typename F>
bool find_in_listed_namespaces(const ns_constraint& n, F visit) {
    return find_in_list<1024>(n.list, [&](const char* item) {
        if (!item) return visit(static_cast<const char*>(nullptr));
        if (!std::strcmp(item, "##local")) return visit("");
        if (!std::strcmp(item, "##targetNamespace")) return visit(n.tns);
        if (item[0] == '#' && item[1] == '#') return visit(static_cast<const char*>(nullptr));
        return visit(static_cast<const char*>(item));
    });
}

// Whether every namespace r admits, b admits.
bool ns_subset(const ns_constraint& r, const ns_constraint& b) {
    if (b.kind == ns_constraint::ANY || b.kind == ns_constraint::NOT_KNOWN || r.kind == ns_constraint::NOT_KNOWN)
        return true;
    if (r.kind == ns_constraint::ANY) return false;
    if (r.kind == ns_constraint::NOT) return b.kind == ns_constraint::NOT && !std::strcmp(r.tns, b.tns);
    // Each member of r's set, as the namespace it names; one that is not
    // read (a keyword of a later version) is not judged.
    bool subset = true;
    find_in_listed_namespaces(r, [&](const char* ns) {
        subset = !ns || ns_admits(b, ns);
        return !ns || !subset;
    });
    return subset;
}

int process_strength(quorvel_element* w) {
    const char* v = attr(w, "processContents");
    if (!v || !std::strcmp(v, "strict")) return 2;
    if (!std::strcmp(v, "lax")) return 1;
    return 0;
}

void describe(const pnode* p, char* out, size_t size) {
    switch (p->kind) {
        case P_ELEMENT:
            snprintf(out, size, "element '%s'", p->local);
            break;
        case P_ANY:
            snprintf(out, size, "a wildcard");
            break;
        case P_SEQUENCE:
            snprintf(out, size, "a sequence");
            break;
        case P_CHOICE:
            snprintf(out, size, "a choice");
            break;
        default:
            snprintf(out, size, "an all group");
            break;
    }
}

void note(ctx* c, const char* format, ...) __attribute__((format(printf, 2, 3)));
void note(ctx* c, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    vsnprintf(c->detail, sizeof c->detail, format, ap);
    va_end(ap);
}

bool has_token(const char* list, const char* word) {
    if (!list) return false;
    size_t n = std::strlen(word);
    const char* p = list;
    while (*p) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') p++;
        const char* s = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') p++;
        size_t len = static_cast<size_t>(p - s);
        if ((len == n && !std::strncmp(s, word, n)) || (len == 4 && !std::strncmp(s, "#all", 4))) return true;
    }
    return false;
}

const char* block_of(const ctx* c, quorvel_element* decl) {
    const char* b = attr(decl, "block");
    if (b) return b;
    return attr(c->x->docs[doc_of(c, decl)].root, "blockDefault");
}

// An element particle restricting an element particle.
bool element_restricts(ctx* c, const pnode* r, const pnode* b) {
    if (std::strcmp(r->local, b->local) != 0 || std::strcmp(r->ns, b->ns) != 0) {
        note(c, "element '%.60s' does not match the base's element '%.60s'", r->local, b->local);
        return false;
    }
    if (!range_within(r->min, r->max, b->min, b->max)) {
        note(c, "element '%.60s' occurs outside the base's range for it", r->local);
        return false;
    }
    if (r->decl == b->decl) return true;
    if (means_true(attr(r->decl, "nillable")) && !means_true(attr(b->decl, "nillable"))) {
        note(c, "element '%.60s' is nillable but the base's is not", r->local);
        return false;
    }
    const char* bf = attr(b->decl, "fixed");
    if (bf) {
        const char* rf = attr(r->decl, "fixed");
        bool same = rf && same_fixed(c, element_type(c, b->decl, 0), rf, bf);
        if (!same) {
            note(c, "element '%.60s' does not keep the fixed value '%.40s' of the base's", r->local, bf);
            return false;
        }
    }
    static const char* const kBlocks[] = {"extension", "restriction", "substitution"};
    const char* bb = block_of(c, b->decl);
    const char* rb = block_of(c, r->decl);
    for (const char* w : kBlocks)
        if (has_token(bb, w) && !has_token(rb, w)) {
            note(c, "element '%.60s' does not block the %s its base's declaration blocks", r->local, w);
            return false;
        }
    tref rt = element_type(c, r->decl, 0);
    tref bt = element_type(c, b->decl, 0);
    if (derives_from(c, rt, bt, false) == 0) {
        note(c, "the type of element '%.60s' is not derived by restriction from the base's", r->local);
        return false;
    }
    return true;
}

bool restricts(ctx* c, const pnode* r, const pnode* b, int depth);

// Sequences (or all groups) in order: each derived particle restricts the
// next base particle it can; base particles passed over must be emptiable.
bool is_group(const pnode* p) { return p->kind != P_ELEMENT && p->kind != P_ANY; }

bool has_wildcard(const pnode* p) {
    if (p->kind == P_ANY) return true;
    for (const pnode* k = p->first; k; k = k->next)
        if (has_wildcard(k)) return true;
    return false;
}

bool recurse_ordered(ctx* c, const pnode* r, const pnode* b, bool lax, int depth) {
    bool flat = true;
    for (const pnode* k = r->first; k && flat; k = k->next) flat = !is_group(k);
    for (const pnode* k = b->first; k && flat; k = k->next) flat = !is_group(k);
    const pnode* bk = b->first;
    char kept[sizeof c->detail];
    for (const pnode* rk = r->first; rk; rk = rk->next) {
        bool matched = false;
        bool met_group = !flat;
        kept[0] = '\0';
        while (bk && !matched) {
            c->detail[0] = '\0';
            matched = restricts(c, rk, bk, depth + 1);
            if (c->gave_up) return true;
            // Why the element of the same name did not fit says most.
            if (!matched && !kept[0] && rk->kind == P_ELEMENT && bk->kind == P_ELEMENT &&
                !std::strcmp(rk->local, bk->local))
                std::memcpy(kept, c->detail, sizeof kept);
            if (!matched && !lax && !emptiable(bk)) {
                // A group on either side may spread its particles over
                // several of the other's: not judged.
                if (met_group) {
                    c->gave_up = true;
                    return true;
                }
                char d[80];
                describe(bk, d, sizeof d);
                if (!c->detail[0]) note(c, "%s of the base, which must occur, has no counterpart in the restriction", d);
                return false;
            }
            bk = bk->next;
        }
        if (!matched) {
            if (met_group) {
                c->gave_up = true;
                return true;
            }
            char d[80];
            describe(rk, d, sizeof d);
            if (kept[0]) std::memcpy(c->detail, kept, sizeof kept);
            else note(c, "%s of the restriction has no counterpart in the base", d);
            return false;
        }
    }
    for (; bk; bk = bk->next)
        if (!lax && !emptiable(bk)) {
            char d[80];
            describe(bk, d, sizeof d);
            note(c, "%s of the base, which must occur, has no counterpart in the restriction", d);
            return false;
        }
    return true;
}

// A sequence restricting an all group: each derived particle restricts a
// base particle of its own, in any order; the rest must be emptiable.
bool recurse_unordered(ctx* c, const pnode* r, const pnode* b, int depth) {
    size_t n = b->count;
    if (n > 4096) {
        c->gave_up = true;
        return true;
    }
    bool* taken = static_cast<bool*>(quorvel_work_calloc((n ? n : 1) * sizeof(bool)));
    if (!taken) {
        c->gave_up = true;
        return true;
    }
    bool ok = true;
    for (const pnode* rk = r->first; rk && ok; rk = rk->next) {
        size_t i = 0;
        bool matched = false;
        for (const pnode* bk = b->first; bk && !matched; bk = bk->next, i++)
            if (!taken[i] && restricts(c, rk, bk, depth + 1)) {
                taken[i] = true;
                matched = true;
            }
        if (!matched && rk->kind != P_ELEMENT) {
            c->gave_up = true;  // a wildcard or group may be covered by several of the base's
            break;
        }
        if (!matched) {
            char d[80];
            describe(rk, d, sizeof d);
            note(c, "%s of the restriction has no counterpart in the base's all group", d);
            ok = false;
        }
    }
    size_t i = 0;
    for (const pnode* bk = b->first; bk && ok; bk = bk->next, i++)
        if (!taken[i] && !emptiable(bk)) {
            char d[80];
            describe(bk, d, sizeof d);
            note(c, "%s of the base, which must occur, has no counterpart in the restriction", d);
            ok = false;
        }
    quorvel_work_free(taken);
    return ok;
}

bool group_range_ok(ctx* c, int64_t rmin, int64_t rmax, const pnode* b) {
    if (range_within(rmin, rmax, b->min, b->max)) return true;
    note(c, "a group of the restriction occurs outside the range of the base's");
    return false;
}

bool restricts_here(ctx* c, const pnode* r, const pnode* b, int depth);

// The choice a head with members stands for: one block holding the
// choice, then the head and each member once (free with
// quorvel_work_free). NULL when the head has no member, or memory runs
// out (then c->gave_up).
pnode* head_choice(ctx* c, const pnode* head) {
    size_t n = 0;
    const sg_member* lo = members_of(c, head->decl, &n);
    if (!n) return nullptr;
    auto* x = static_cast<pnode*>(quorvel_work_calloc((n + 2) * sizeof(pnode)));
    if (!x) {
        c->gave_up = true;
        return nullptr;
    }
    x[0].kind = P_CHOICE;
    x[0].min = head->min;
    x[0].max = head->max;
    x[0].first = &x[1];
    x[0].count = n + 1;
    x[1] = *head;
    for (size_t i = 0; i < n; i++) {
        pnode& m = x[i + 2];
        m.kind = P_ELEMENT;
        m.decl = lo[i].member;
        m.ns = element_ns(c, m.decl, true);
        m.local = attr(m.decl, "name");
        if (!m.local) m.local = "";
    }
    for (size_t i = 1; i <= n + 1; i++) {
        x[i].min = x[i].max = 1;
        x[i].plain = true;
        x[i].next = i <= n ? &x[i + 1] : nullptr;
    }
    return x;
}

bool is_head(const ctx* c, quorvel_element* decl) { return c->heads && c->heads->get(decl) != 0; }

// Whether r is a valid restriction of b. Particle by particle the
// comparison is exact for groups that occur at most once; under a
// repeated group of the base, a derived model may spread its particles
// over several repetitions, which a particle map cannot follow, so a
// mismatch there is not judged. A substitution group head in either model
// stands for its members, which are not compared here either.
bool restricts(ctx* c, const pnode* r, const pnode* b, int depth) {
    if (restricts_here(c, r, b, depth)) return true;
    if (b->kind != P_ELEMENT && b->kind != P_ANY && b->max != 1) c->gave_up = true;
    return c->gave_up;
}

bool restricts_here(ctx* c, const pnode* r, const pnode* b, int depth) {
    if (depth > kMaxDepth * 2 || ++c->steps > kMaxSteps) {
        c->gave_up = true;
        return true;
    }
    if (r->kind == P_ELEMENT && b->kind == P_ELEMENT && r->decl == b->decl) return element_restricts(c, r, b);
    bool b_head = b->kind == P_ELEMENT && !b->plain && is_head(c, b->decl);
    bool r_head = r->kind == P_ELEMENT && !r->plain && is_head(c, r->decl);
    if (b_head || r_head) {
        // An all group may spread a head's occurrences over its members,
        // which a particle map cannot follow.
        if (!c->members || c->in_all) {
            c->gave_up = true;
            return true;
        }
        // A head with members stands for the choice of itself and each of
        // them, with the head particle's range.
        pnode* x = head_choice(c, b_head ? b : r);
        if (!x) {
            if (c->gave_up) return true;
        } else {
            bool ok;
            if (b_head && r->kind == P_ELEMENT) {
                // An element restricting that choice stands as a choice
                // holding just it, once: one branch must take it whole.
                ok = range_within(1, 1, x->min, x->max);
                if (!ok) note(c, "element '%.60s' stands for a choice outside the range of the base's", r->local);
                for (const pnode* k = x->first; k && ok; k = k->next) {
                    if (element_restricts(c, r, k)) break;
                    if (!k->next) ok = false;
                }
                if (!ok && !c->detail[0])
                    note(c, "element '%.60s' matches no element of the base's substitution group", r->local);
            } else {
                ok = b_head ? restricts_here(c, r, x, depth + 1) : restricts_here(c, x, b, depth + 1);
            }
            quorvel_work_free(x);
            return ok;
        }
    }
    if (b->kind == P_ELEMENT) {
        if (r->kind == P_ELEMENT) return element_restricts(c, r, b);
        char d[80];
        describe(r, d, sizeof d);
        note(c, "%s of the restriction stands where the base has element '%.60s'", d, b->local);
        return false;
    }
    if (b->kind == P_ANY) {
        ns_constraint bn = wildcard_ns(b->decl, b->ns);
        if (r->kind == P_ELEMENT) {
            if (!ns_admits(bn, r->ns)) {
                note(c, "element '%.60s' is not in a namespace the base's wildcard admits", r->local);
                return false;
            }
            if (!range_within(r->min, r->max, b->min, b->max)) {
                note(c, "element '%.60s' occurs outside the range of the base's wildcard", r->local);
                return false;
            }
            return true;
        }
        if (r->kind == P_ANY) {
            if (!range_within(r->min, r->max, b->min, b->max)) {
                note(c, "a wildcard of the restriction occurs outside the range of the base's");
                return false;
            }
            if (!ns_subset(wildcard_ns(r->decl, r->ns), bn)) {
                note(c, "a wildcard of the restriction admits namespaces the base's wildcard does not");
                return false;
            }
            if (process_strength(r->decl) < process_strength(b->decl)) {
                note(c, "a wildcard of the restriction has a weaker processContents than the base's");
                return false;
            }
            return true;
        }
        // A group under a wildcard: each of its particles fits the
        // wildcard, and the group as a whole stays within its range.
        int64_t mn, mx;
        total_range(r, &mn, &mx);
        if (!range_within(mn, mx, b->min, b->max)) {
            note(c, "a group of the restriction occurs outside the range of the base's wildcard");
            return false;
        }
        pnode open = *b;
        open.min = 0;
        open.max = -1;
        for (const pnode* k = r->first; k; k = k->next)
            if (!restricts(c, k, &open, depth + 1)) return false;
        return true;
    }
    if (r->kind == P_ANY) {
        // A wildcard admits names without end; only wildcards of the base
        // can cover it, maybe several together: not judged then.
        if (has_wildcard(b)) {
            c->gave_up = true;
            return true;
        }
        note(c, "a wildcard of the restriction stands where the base has only elements");
        return false;
    }
    if (r->kind == P_ELEMENT) {
        // An element restricting a group stands as a group of the same
        // kind holding just that element.
        pnode wrap{};
        wrap.kind = b->kind;
        wrap.min = 1;
        wrap.max = 1;
        wrap.first = const_cast<pnode*>(r);
        wrap.count = 1;
        pnode only = *r;
        only.next = nullptr;
        wrap.first = &only;
        return restricts(c, &wrap, b, depth + 1);
    }
    if (b->kind == P_ALL) {
        if (r->kind == P_ALL) {
            c->in_all++;
            bool ok = group_range_ok(c, r->min, r->max, b) && recurse_unordered(c, r, b, depth);
            c->in_all--;
            return ok;
        }
        // A sequence or choice under an all group may take the all group's
        // particles in any order and split their occurrences: not compared
        // here.
        c->gave_up = true;
        return true;
    }
    if (b->kind == P_CHOICE) {
        // The restriction as a whole may restrict one branch.
        for (const pnode* bk = b->first; bk; bk = bk->next) {
            if (b->min == 1 && b->max == 1 && restricts_here(c, r, bk, depth + 1)) return true;
            if (c->gave_up) return true;
        }
        if (r->kind == P_CHOICE || r->kind == P_SEQUENCE) {
            // Each particle of the sequence restricts some branch.
            // The branches of a choice may come in any order.
            int64_t n = r->kind == P_CHOICE ? 1 : static_cast<int64_t>(r->count);
            if (!group_range_ok(c, mul(r->min, n), r->max == -1 ? -1 : mul(r->max, n), b)) return false;
            for (const pnode* rk = r->first; rk; rk = rk->next) {
                bool matched = false;
                for (const pnode* bk = b->first; bk && !matched; bk = bk->next) matched = restricts(c, rk, bk, depth + 1);
                if (!matched) {
                    char d[80];
                    describe(rk, d, sizeof d);
                    note(c, "%s of the restriction matches no branch of the base's choice", d);
                    return false;
                }
            }
            return true;
        }
        c->gave_up = true;  // an all group under a choice: not compared here
        return true;
    }
    // The base is a sequence.
    if (r->kind == P_SEQUENCE) return group_range_ok(c, r->min, r->max, b) && recurse_ordered(c, r, b, false, depth);
    char d[80];
    describe(r, d, sizeof d);
    note(c, "%s of the restriction stands where the base has a sequence", d);
    return false;
}

// The base whose content model t has unchanged: that of a complex-content
// extension with no particle of its own (NULL for any other type).
quorvel_element* same_content_base(ctx* c, quorvel_element* t) {
    if (!xsd_find_child(t, "complexContent")) return nullptr;
    bool ext = false;
    quorvel_element* d = derivation_of(t, &ext, nullptr);
    if (!d || !ext) return nullptr;
    for (quorvel_element* k = xsd_first_child_element(d); k; k = xsd_next_element(k))
        if (is_model_holder(k)) return nullptr;
    const char* q = attr(d, "base");
    const char* local;
    if (!q || !*q || builtin_name(d, q, &local)) return nullptr;
    int at = 0;
    quorvel_element* base = lookup(c, d, q, XSD_DECL_COMPLEX_TYPE, &at);
    return base && c->x->docs[at].how != 3 ? base : nullptr;
}

// The first type down from type's chain of such extensions that has a
// content model of its own, each chain walked once for all its types (a
// circle, refused elsewhere, ends where it meets its own walk).
quorvel_element* content_root(ctx* c, quorvel_element* type) {
    element_map<quorvel_element*>* memo = c->content_roots;
    if (!memo) return type;
    quorvel_element* root = type;
    quorvel_element* stop = nullptr;  // the first type already known
    bool ok = true;
    for (quorvel_element* t = type; t && ok; t = same_content_base(c, t)) {
        if (quorvel_element* known = memo->get(t)) {
            root = known;
            stop = t;
            break;
        }
        root = t;
        ok = memo->set(t, t);
    }
    for (quorvel_element* t = type; ok && t && t != stop && t != root; t = same_content_base(c, t))
        ok = memo->set(t, root);
    if (!ok) {
        memo->release();
        return type;
    }
    return root;
}

// The content model of a complex type as its instances see it: its own
// particle, after its base's for an extension. *simple is set for simple
// content; c->gave_up when the model cannot be followed here.
pnode* effective_content(ctx* c, arena* a, quorvel_element* type, bool* simple, int depth) {
    if (depth > kMaxDepth) {
        c->gave_up = true;
        return nullptr;
    }
    type = content_root(c, type);
    if (has_simple_content(c, type)) {
        *simple = true;
        return nullptr;
    }
    quorvel_element* holder = type;
    quorvel_element* base = nullptr;
    if (xsd_find_child(type, "complexContent")) {
        bool ext = false;
        holder = derivation_of(type, &ext, nullptr);
        if (!holder) return nullptr;
        const char* q = attr(holder, "base");
        if (ext && q && *q) {
            const char* local;
            if (!builtin_name(holder, q, &local)) {
                int d = 0;
                base = lookup(c, holder, q, XSD_DECL_COMPLEX_TYPE, &d);
                if (!base || c->x->docs[d].how == 3) {
                    c->gave_up = true;
                    return nullptr;
                }
            }
        }
    }
    pnode* own = nullptr;
    for (quorvel_element* k = xsd_first_child_element(holder); k; k = xsd_next_element(k))
        if (is_model_holder(k)) {
            own = build(c, a, k, 0);
            break;
        }
    if (!base || c->gave_up) return own;
    pnode* inherited = effective_content(c, a, base, simple, depth + 1);
    if (!inherited || c->gave_up) return own;
    if (!own) return inherited;
    pnode* s = a->make(c);
    if (!s) return nullptr;
    s->kind = P_SEQUENCE;
    s->min = s->max = 1;
    s->first = inherited;
    inherited->next = own;
    own->next = nullptr;
    s->count = 2;
    return s;
}

bool type_mixed(quorvel_element* type) {
    quorvel_element* cc = xsd_find_child(type, "complexContent");
    const char* m = cc ? attr(cc, "mixed") : nullptr;
    return means_true(m ? m : attr(type, "mixed"));
}

// The element particles of p named ns:local into out; *wild is set when a
// wildcard of p admits ns.
void same_named(ctx* c, const pnode* p, const char* ns, const char* local, quorvel_grow_array<const pnode*>* out,
                bool* wild) {
    if (++c->steps > kMaxSteps) return;
    if (p->kind == P_ANY) {
        if (ns_admits(wildcard_ns(p->decl, p->ns), ns)) *wild = true;
        return;
    }
    if (p->kind == P_ELEMENT) {
        if (!std::strcmp(p->local, local) && !std::strcmp(p->ns, ns) && !out->push(p)) c->steps = kMaxSteps + 1;
        return;
    }
    for (const pnode* k = p->first; k && c->steps <= kMaxSteps; k = k->next) same_named(c, k, ns, local, out, wild);
}

// Whatever particle of the base takes an element of the restriction, an
// element of the base of its name takes it where no wildcard could: the
// restriction's declaration must then have a type derived by restriction
// from that one's. This holds where the particle map gives up too (under a
// repeated or nested group, against an all group). Answers an element
// particle of r whose type derives from none of the base's declarations
// of its name, else NULL.
const pnode* retyped_element(ctx* c, const pnode* r, const pnode* b) {
    quorvel_grow_array<const pnode*> stack;
    quorvel_grow_array<const pnode*> named;
    const pnode* found = nullptr;
    c->steps = 0;
    if (!stack.push(r)) c->steps = kMaxSteps + 1;
    while (stack.count && !found && c->steps <= kMaxSteps) {
        const pnode* p = stack.data[--stack.count];
        if (p->kind != P_ELEMENT) {
            for (const pnode* k = p->first; k; k = k->next)
                if (!stack.push(k)) c->steps = kMaxSteps + 1;
            continue;
        }
        named.count = 0;
        bool wild = false;
        same_named(c, b, p->ns, p->local, &named, &wild);
        if (wild || !named.count || c->steps > kMaxSteps) continue;
        tref rt = element_type(c, p->decl, 0);
        bool derived = false;
        for (size_t i = 0; i < named.count && !derived; i++)
            derived = named.data[i]->decl == p->decl ||
                      derives_from(c, rt, element_type(c, named.data[i]->decl, 0), false) != 0;
        if (!derived) found = p;
    }
    stack.release();
    named.release();
    return c->steps > kMaxSteps ? nullptr : found;
}

// The content model derivation d writes (its first model group, NULL for
// none) and the content its base has (NULL for empty; simple set for
// simple content), built in a; the base's is not built once the first
// build gives up (c->gave_up).
void own_and_base_content(ctx* c, arena* a, quorvel_element* d, quorvel_element* base, pnode** own,
                          pnode** inherited, bool* simple) {
    for (quorvel_element* k = xsd_first_child_element(d); k; k = xsd_next_element(k))
        if (is_model_holder(k)) {
            *own = build(c, a, k, 0);
            break;
        }
    *inherited = c->gave_up ? nullptr : effective_content(c, a, base, simple, 0);
}

// A complex-content restriction against its base's content model.
// Whether a schema document gives a default open content, each document's
// children looked through once.
bool has_default_open_content(ctx* c, quorvel_element* root) {
    uint8_t known = c->default_open ? c->default_open->get(root) : 0;
    if (known) return known == 2;
    bool has = xsd_find_child(root, "defaultOpenContent") != nullptr;
    if (c->default_open && !c->default_open->set(root, has ? 2 : 1)) c->default_open->release();
    return has;
}

int check_content_restriction(ctx* c, quorvel_element* type) {
    quorvel_element* content = nullptr;
    bool ext = false;
    quorvel_element* d = derivation_of(type, &ext, &content);
    if (!d || ext || !is(content, "complexContent")) return 0;
    const char* q = attr(d, "base");
    const char* local;
    if (!q || !*q || builtin_name(d, q, &local)) return 0;
    int bd = 0;
    quorvel_element* base = lookup(c, d, q, XSD_DECL_COMPLEX_TYPE, &bd);
    if (!base || c->x->docs[bd].how == 3) return 0;
    // Open content widens what a model admits; not compared here.
    if (xsd_find_child(d, "openContent") || xsd_find_child(base, "openContent") ||
        has_default_open_content(c, c->x->docs[bd].root) ||
        has_default_open_content(c, c->x->docs[doc_of(c, type)].root))
        return 0;
    if (type_mixed(type) && !type_mixed(base) && !has_simple_content(c, base))
        return fail(c, "derivation-ok-restriction: complex type '%.200s' is mixed but its base '%.200s' is not",
                    type_label(type).text, q);
    arena a;
    c->nodes = 0;
    c->steps = 0;
    c->gave_up = false;
    c->detail[0] = '\0';
    pnode* r = nullptr;
    pnode* b = nullptr;
    bool simple = false;
    own_and_base_content(c, &a, d, base, &r, &b, &simple);
    int result = 0;
    if (!c->gave_up && !simple) {
        if (!r) {
            if (b && !emptiable(b))
                result = fail(c, "derivation-ok-restriction: complex type '%.200s' has empty content, but the content "
                                 "of its base '%.200s' cannot be empty", type_label(type).text, q);
        } else if (!b) {
            // Whatever particle is left admits some element.
            result = fail(c, "derivation-ok-restriction: complex type '%.200s' has element content, but its base "
                             "'%.200s' has empty content", type_label(type).text, q);
        } else if (!restricts(c, r, b, 0) && !c->gave_up) {
            result = fail(c, "derivation-ok-restriction: the content model of complex type '%.200s' is not a "
                             "restriction of its base '%.200s': %s", type_label(type).text, q, c->detail);
        } else if (const pnode* e = retyped_element(c, r, b)) {
            result = fail(c, "derivation-ok-restriction: the content model of complex type '%.200s' is not a "
                             "restriction of its base '%.200s': the type of element '%.60s' is not derived by "
                             "restriction from the type the base gives it", type_label(type).text, q, e->local);
        }
    }
    a.release();
    return result;
}

// An extension keeps its base's kind of content: mixed stays mixed and
// element-only stays element-only, unless the base has no content at all.
// An extension adding no particle takes its base's content, so it may
// only say mixed when the base is.
int check_extension_mixed(ctx* c, quorvel_element* type) {
    quorvel_element* content = nullptr;
    bool ext = false;
    quorvel_element* d = derivation_of(type, &ext, &content);
    if (!d || !ext || !is(content, "complexContent")) return 0;
    const char* q = attr(d, "base");
    const char* local;
    if (!q || !*q || builtin_name(d, q, &local)) return 0;
    int bd = 0;
    quorvel_element* base = lookup(c, d, q, XSD_DECL_COMPLEX_TYPE, &bd);
    if (!base || c->x->docs[bd].how == 3) return 0;
    // Simple content has no particle to add to nor text to mix with.
    if (has_simple_content(c, base)) {
        if (xsd_content_taking_extension(type)) return 0;
        return fail(c, "derivation-ok-extension: complex type '%.200s' extends '%.200s', which has simple content, "
                       "with %s content; an extension of simple content may add attributes only",
                    type_label(type).text, q, type_mixed(type) ? "mixed" : "element");
    }
    bool mixed = type_mixed(type);
    bool base_mixed = type_mixed(base);
    if (mixed == base_mixed) return 0;
    arena a;
    c->nodes = 0;
    c->gave_up = false;
    pnode* own = nullptr;
    pnode* inherited = nullptr;
    bool simple = false;
    own_and_base_content(c, &a, d, base, &own, &inherited, &simple);
    int result = 0;
    bool base_has_content = inherited || base_mixed;
    bool judged = !c->gave_up && !simple && base_has_content && (own || mixed);
    if (judged)
        result = fail(c, "derivation-ok-extension: complex type '%.200s' is %s but its base '%.200s' is %s; an "
                         "extension keeps the base's kind of content", type_label(type).text,
                      mixed ? "mixed" : "element-only", q, base_mixed ? "mixed" : "element-only");
    a.release();
    return result;
}

// A substitution group member's type is derived from its head's.
int check_substitution(ctx* c, quorvel_element* e) {
    const char* head = attr(e, "substitutionGroup");
    if (!head || !*head || std::strchr(head, ' ')) return 0;
    quorvel_element* h = lookup(c, e, head, XSD_DECL_ELEMENT, nullptr);
    if (!h) return 0;
    tref mt = element_type(c, e, 0);
    tref ht = element_type(c, h, 0);
    if (derives_from(c, mt, ht, true) == 0)
        return fail(c, "e-props-correct: the type of element '%.200s' is not derived from the type of its substitution "
                       "group head '%.200s'", attr(e, "name") ? attr(e, "name") : "", head);
    return 0;
}

// ---- Attribute uses -----------------------------------------------------------------------------

// One attribute use of a type or attribute group.
struct ause {
    const char* ns;     // "" none
    const char* local;
    quorvel_element* decl;  // the declaration (global for a reference)
    quorvel_element* use;   // the xs:attribute element written in the type
    bool required;
    bool prohibited;
};

const char* attribute_ns(const ctx* c, quorvel_element* e, bool global) {
    return declaration_ns(c, e, global, "attributeFormDefault");
}

tref attribute_type(const ctx* c, quorvel_element* decl) {
    tref t{};
    const char* q = attr(decl, "type");
    if (q && *q) return resolve_type(c, decl, q);
    t.type = xsd_find_child(decl, "simpleType");
    if (!t.type) t.builtin = "anySimpleType";
    return t;
}

// The attribute uses written in holder (a type, its derivation element or
// an attribute group), attribute group references followed (each group
// once). A use="prohibited" declaration is no use: it is kept (marked) only
// where it is written in a restriction itself, the one place it does
// something (it keeps the base's use of its name out of the type); in an
// extension, a type without a base or an attribute group it is left out.
// False when a cap is passed or memory runs out.
bool collect_uses(const ctx* c, quorvel_element* holder, quorvel_grow_array<ause>* out,
                  quorvel_grow_array<quorvel_element*>* seen, int depth) {
    if (depth > kMaxDepth) return false;
    bool keeps_prohibited = depth == 0 && is(holder, "restriction");
    for (quorvel_element* k = xsd_first_child_element(holder); k; k = xsd_next_element(k)) {
        if (conditional(k)) continue;
        if (is(k, "attribute")) {
            ause u{};
            u.use = k;
            const char* r = attr(k, "ref");
            if (r && *r) {
                const char* ns;
                const char* local;
                if (!xsd_resolve_qname(k, r, &ns, &local) || !*local) return false;
                u.decl = lookup(c, k, r, XSD_DECL_ATTRIBUTE, nullptr);
                u.ns = u.decl ? attribute_ns(c, u.decl, true) : ns;
                u.local = local;
                if (!u.decl && std::strcmp(ns, "http://www.w3.org/XML/1998/namespace") != 0) return false;
            } else {
                u.decl = k;
                u.ns = attribute_ns(c, k, false);
                u.local = attr(k, "name");
                if (!u.local) return false;
            }
            const char* use = attr(k, "use");
            u.required = use && !std::strcmp(use, "required");
            u.prohibited = use && !std::strcmp(use, "prohibited");
            if (u.prohibited && !keeps_prohibited) continue;
            if (!out->push(u)) return false;
        } else if (is(k, "attributeGroup")) {
            const char* r = attr(k, "ref");
            quorvel_element* g = r && *r ? lookup(c, k, r, XSD_DECL_ATTRIBUTE_GROUP, nullptr) : nullptr;
            if (!g) return false;
            bool again = false;
            for (size_t i = 0; i < seen->count && !again; i++) again = seen->data[i] == g;
            if (again) continue;
            if (!seen->push(g) || !collect_uses(c, g, out, seen, depth + 1)) return false;
        }
    }
    return true;
}

// The use of a name: one that is not prohibited when there is one (a
// restriction may prohibit a name and declare it too, in either order).
const ause* find_use(const quorvel_grow_array<ause>& uses, const char* ns, const char* local) {
    const ause* prohibited = nullptr;
    for (size_t i = 0; i < uses.count; i++)
        if (!std::strcmp(uses.data[i].local, local) && !std::strcmp(uses.data[i].ns, ns)) {
            if (!uses.data[i].prohibited) return &uses.data[i];
            if (!prohibited) prohibited = &uses.data[i];
        }
    return prohibited;
}

// The attribute uses a complex type has: its own, and those of its base it
// does not name (a derivation keeps them); prohibited ones included, so
// that a restriction can tell them. False when not followed here.
bool effective_uses_walk(const ctx* c, quorvel_element* type, quorvel_grow_array<ause>* out,
                         quorvel_element** wildcard, int depth) {
    if (depth > kMaxDepth) return false;
    bool ext = false;
    quorvel_element* d = derivation_of(type, &ext, nullptr);
    quorvel_element* holder = d ? d : type;
    quorvel_grow_array<quorvel_element*> seen;
    size_t own_start = out->count;
    bool ok = collect_uses(c, holder, out, &seen, 0);
    seen.release();
    if (!ok) return false;
    if (!*wildcard) *wildcard = xsd_find_any_attribute(holder);
    const char* q = d ? attr(d, "base") : nullptr;
    const char* local;
    if (!q || !*q || builtin_name(d, q, &local)) return true;
    int bd = 0;
    quorvel_element* base = lookup(c, d, q, XSD_DECL_COMPLEX_TYPE, &bd);
    if (!base) return !lookup(c, d, q, XSD_DECL_SIMPLE_TYPE, nullptr) ? false : true;
    if (c->x->docs[bd].how == 3) return false;
    quorvel_grow_array<ause> inherited;
    quorvel_element* base_wildcard = nullptr;
    ok = effective_uses_walk(c, base, &inherited, &base_wildcard, depth + 1);
    if (ext && !*wildcard) *wildcard = base_wildcard;
    size_t own_end = out->count;
    for (size_t i = 0; ok && i < inherited.count; i++) {
        bool named = false;
        for (size_t j = own_start; j < own_end && !named; j++)
            named = !std::strcmp(out->data[j].local, inherited.data[i].local) &&
                    !std::strcmp(out->data[j].ns, inherited.data[i].ns);
        if (!named && !out->push(inherited.data[i])) ok = false;
    }
    inherited.release();
    return ok;
}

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

// The complex type whose uses t inherits (NULL: none), and what becomes of
// t without it: *own_only when t has its own uses alone (no base, a simple
// or built-in one), else *followed false when the base is not followed.
quorvel_element* uses_base(const ctx* c, quorvel_element* t, bool* own_only, bool* followed) {
    *own_only = true;
    *followed = true;
    quorvel_element* d = derivation_of(t, nullptr, nullptr);
    const char* q = d ? attr(d, "base") : nullptr;
    const char* local;
    if (!q || !*q || builtin_name(d, q, &local)) return nullptr;
    int bd = 0;
    quorvel_element* base = lookup(c, d, q, XSD_DECL_COMPLEX_TYPE, &bd);
    if (!base) {
        *followed = lookup(c, d, q, XSD_DECL_SIMPLE_TYPE, nullptr) != nullptr;
        return nullptr;
    }
    *own_only = false;
    if (c->x->docs[bd].how == 3) {
        *followed = false;
        return nullptr;
    }
    return base;
}

bool has_own_uses(quorvel_element* holder) {
    for (quorvel_element* k = xsd_first_child_element(holder); k; k = xsd_next_element(k))
        if (!conditional(k) && (is(k, "attribute") || is(k, "attributeGroup"))) return true;
    return false;
}

// Keeps the entry of t, whose base's entry (be, NULL when none or not
// followed) is kept. False when memory runs out or the kept uses are full.
bool keep_uses(const ctx* c, uses_memo* m, quorvel_element* t, const uses_entry* be, bool own_only, bool followed) {
    bool ext = false;
    quorvel_element* d = derivation_of(t, &ext, nullptr);
    quorvel_element* holder = d ? d : t;
    uses_entry e{m->store.count, 0, xsd_find_any_attribute(holder), 1};
    bool ok = true;
    if (!own_only && (!followed || !be || be->state != 1)) {
        e.state = 2;
    } else if (!own_only && !has_own_uses(holder)) {
        e.start = be->start;
        e.count = be->count;
    } else {
        quorvel_grow_array<quorvel_element*> seen;
        quorvel_grow_array<ause> own;
        bool got = collect_uses(c, holder, &own, &seen, 0);
        seen.release();
        if (!got) e.state = 2;
        size_t base_count = got && !own_only ? be->count : 0;
        if (m->store.count + own.count + base_count > kUsesKept) ok = false;
        for (size_t i = 0; ok && got && i < own.count; i++) ok = m->store.push(own.data[i]);
        for (size_t i = 0; ok && i < base_count; i++) {
            const ause b = m->store.data[be->start + i];
            bool named = false;
            for (size_t j = 0; j < own.count && !named; j++)
                named = !std::strcmp(own.data[j].local, b.local) && !std::strcmp(own.data[j].ns, b.ns);
            if (!named) ok = m->store.push(b);
        }
        own.release();
        e.count = m->store.count - e.start;
        if (!followed) e.state = 2;
    }
    if (ok && ext && !e.wildcard && be) e.wildcard = be->wildcard;
    if (!ok) return false;
    uint32_t at = m->index.get(t);
    if (at) {
        m->entries.data[at - 1] = e;
        return true;
    }
    return m->entries.push(e) && m->index.set(t, static_cast<uint32_t>(m->entries.count));
}

// The entry of type, its chain of bases kept first (an explicit walk); NULL
// when memory runs out or the kept uses are full.
const uses_entry* kept_uses(const ctx* c, uses_memo* m, quorvel_element* type) {
    if (uint32_t at = m->index.get(type))
        if (m->entries.data[at - 1].state != 3) return &m->entries.data[at - 1];
    quorvel_grow_array<quorvel_element*> stack;
    bool ok = stack.push(type);
    while (ok && stack.count) {
        quorvel_element* t = stack.data[stack.count - 1];
        bool own_only, followed;
        quorvel_element* base = uses_base(c, t, &own_only, &followed);
        uint32_t bat = base ? m->index.get(base) : 0;
        if (base && !bat) {
            // The base first; t waits on the walk.
            uses_entry wait{0, 0, nullptr, 3};
            ok = m->entries.push(wait) && m->index.set(t, static_cast<uint32_t>(m->entries.count)) && stack.push(base);
            continue;
        }
        // A base on the walk under way is a circle (refused elsewhere).
        const uses_entry* be = bat && m->entries.data[bat - 1].state != 3 ? &m->entries.data[bat - 1] : nullptr;
        ok = keep_uses(c, m, t, be, own_only, followed);
        stack.count--;
    }
    stack.release();
    if (!ok) return nullptr;
    uint32_t at = m->index.get(type);
    return at ? &m->entries.data[at - 1] : nullptr;
}

bool effective_uses(const ctx* c, quorvel_element* type, quorvel_grow_array<ause>* out, quorvel_element** wildcard,
                    int depth) {
    uses_memo* m = c->uses;
    if (m && !m->full) {
        if (const uses_entry* e = kept_uses(c, m, type)) {
            for (size_t i = 0; i < e->count; i++)
                if (!out->push(m->store.data[e->start + i])) return false;
            if (!*wildcard) *wildcard = e->wildcard;
            return e->state == 1;
        }
        // Memory ran out or the kept uses are full: walked from here on.
        m->release();
        m->full = true;
    }
    return effective_uses_walk(c, type, out, wildcard, depth);
}

// Every use in own in agreement with the base's uses: no attribute the
// base neither declares nor admits by its wildcard, none made optional
// that the base requires, fixed values kept, types derived from the
// base's; the wildcard no wider than the base's. what names the holder in
// messages ("complex type", "attribute group").
int wild_strength(const xsd_attr_wild& w) {
    return w.process == XSD_PROCESS_STRICT ? 2 : w.process == XSD_PROCESS_LAX ? 1 : 0;
}

// Whether instances' descendants inherit the attribute: as the use says,
// else as its declaration says (not, when neither does).
bool inheritable(const ause& u) {
    const char* v = u.use ? attr(u.use, "inheritable") : nullptr;
    if (!v && u.decl && u.decl != u.use) v = attr(u.decl, "inheritable");
    return v && means_true(v);
}

int uses_restrict(ctx* c, quorvel_element* holder, const char* what, const quorvel_grow_array<ause>& own,
                  const quorvel_grow_array<ause>& inherited, const xsd_attr_wild& base_wildcard,
                  const xsd_attr_wild& w) {
    int result = 0;
    for (size_t i = 0; i < own.count && !result; i++) {
        const ause& u = own.data[i];
        const ause* b = find_use(inherited, u.ns, u.local);
        if (b && b->prohibited) b = nullptr;
        if (u.prohibited) {
            if (b && b->required && find_use(own, u.ns, u.local)->prohibited)
                result = fail(c, "derivation-ok-restriction: %s '%.150s' prohibits attribute '%.120s', "
                                 "which its base requires", what, type_label(holder).text, u.local);
            continue;
        }
        if (!b) {
            if (!base_wildcard.ns) {
                result = fail(c, "derivation-ok-restriction: attribute '%.120s' of %s '%.150s' is "
                                 "neither in its base nor admitted by a wildcard of the base", u.local, what,
                              type_label(holder).text);
            } else {
                if (!xsd_attr_wild_admits_ns(&base_wildcard, u.ns))
                    result = fail(c, "derivation-ok-restriction: attribute '%.120s' of %s '%.150s' is "
                                     "not in the base and its namespace is not admitted by the base's wildcard",
                                  u.local, what, type_label(holder).text);
            }
            continue;
        }
        if (b->required && !u.required) {
            result = fail(c, "derivation-ok-restriction: attribute '%.120s' is required in the base of %s "
                             "'%.150s' but not in the type", u.local, what, type_label(holder).text);
            continue;
        }
        if (inheritable(u) != inheritable(*b)) {
            result = fail(c, "derivation-ok-restriction: attribute '%.120s' of %s '%.150s' is %sinheritable where "
                             "its base's is %s", u.local, what, type_label(holder).text, inheritable(u) ? "" : "not ",
                          inheritable(u) ? "not" : "inheritable");
            continue;
        }
        if (!u.decl || !b->decl || u.decl == b->decl) continue;
        const char* bf = attr(b->decl, "fixed");
        if (!bf) bf = attr(b->use, "fixed");
        if (bf) {
            const char* rf = attr(u.decl, "fixed");
            if (!rf) rf = attr(u.use, "fixed");
            bool same = rf && same_fixed(c, attribute_type(c, b->decl), rf, bf);
            if (!same) {
                result = fail(c, "derivation-ok-restriction: attribute '%.120s' of %s '%.150s' does not "
                                 "keep the fixed value '%.60s' of the base's", u.local, what, type_label(holder).text, bf);
                continue;
            }
        }
        if (derives_from(c, attribute_type(c, u.decl), attribute_type(c, b->decl), false) == 0)
            result = fail(c, "derivation-ok-restriction: the type of attribute '%.120s' of %s '%.150s' "
                             "is not derived from the type the base gives it", u.local, what, type_label(holder).text);
    }
    if (!result && w.ns && base_wildcard.ns) {
        int subset = xsd_attr_wild_subset(&w, &base_wildcard);
        if (subset == 0 && !c->x->is_1_1 && xsd_attr_wild_subset_of_other_1_0(&w, &base_wildcard, doc_tns(c, doc_of(c, holder))))
            subset = 1;
        if (subset < 0)
            result = fail(c, "out of memory while checking the schema");
        else if (!subset)
            result = fail(c, "derivation-ok-restriction: the attribute wildcard of %s '%.150s' admits "
                             "namespaces the wildcard of its base does not", what, type_label(holder).text);
        else if (wild_strength(w) < wild_strength(base_wildcard))
            result = fail(c, "derivation-ok-restriction: the attribute wildcard of %s '%.150s' has a "
                             "weaker processContents than its base's", what, type_label(holder).text);
    }
    return result;
}

// Each attribute used once among the uses written in holder; for a
// restriction, every use in agreement with the base's.
int uses_agree(ctx* c, quorvel_element* holder, bool is_type) {
    quorvel_grow_array<ause> own;
    quorvel_grow_array<quorvel_element*> seen;
    bool extension = false;
    quorvel_element* d = is_type ? derivation_of(holder, &extension, nullptr) : nullptr;
    bool ok = (is_type || seen.push(holder)) && collect_uses(c, d ? d : holder, &own, &seen, 0);
    seen.release();
    // The label is written only for a message: most types pass.
    const char* what = is_type ? "complex type" : "attribute group";
    int result = 0;
    // The first use that repeats an earlier one: positions sorted by name
    // put repeats side by side, so many uses cost n log n, not n squared.
    // A prohibited declaration is no use, so it repeats none.
    auto* order = ok && own.count > 1 ? static_cast<size_t*>(quorvel_work_alloc(sizeof(size_t) * own.count)) : nullptr;
    if (order) {
        size_t n = 0;
        for (size_t i = 0; i < own.count; i++)
            if (!own.data[i].prohibited) order[n++] = i;
        const ause* uses = own.data;
        auto compare = [uses](size_t x, size_t y) {
            int o = std::strcmp(uses[x].local, uses[y].local);
            if (!o) o = std::strcmp(uses[x].ns, uses[y].ns);
            return o;
        };
        std::sort(order, order + n, [&](size_t x, size_t y) {
            int o = compare(x, y);
            return o ? o < 0 : x < y;
        });
        size_t first = own.count;
        for (size_t i = 1; i < n; i++)
            if (!compare(order[i - 1], order[i]) && order[i] < first) first = order[i];
        quorvel_work_free(order);
        if (first < own.count)
            result = fail(c, "ct-props-correct: %s '%.150s' uses attribute '%.150s' twice", what, type_label(holder).text,
                          own.data[first].local);
    }
    if (!ok || result || !d) {
        own.release();
        return result;
    }
    const char* q = attr(d, "base");
    const char* local;
    quorvel_element* base = q && *q && !builtin_name(d, q, &local) ? lookup(c, d, q, XSD_DECL_COMPLEX_TYPE, nullptr)
                                                                    : nullptr;
    quorvel_grow_array<ause> inherited;
    quorvel_element* first_wildcard = nullptr;
    if (extension) {
        // An extension adds attributes: one its base already has would be
        // a second use of that name, which no element can satisfy.
        if (base && base != holder && effective_uses(c, base, &inherited, &first_wildcard, 0)) {
            for (size_t i = 0; i < own.count && !result; i++) {
                const ause& u = own.data[i];
                const ause* b = u.prohibited ? nullptr : find_use(inherited, u.ns, u.local);
                if (b && !b->prohibited) {
                    xsd_error_site(u.use);
                    result = fail(c, "ct-props-correct: complex type '%.150s' declares again attribute '%.150s' of "
                                     "its base '%.150s'", type_label(holder).text, u.local, q);
                }
            }
        }
        inherited.release();
        own.release();
        return result;
    }
    // A restriction: against the base's uses.
    if (base && effective_uses(c, base, &inherited, &first_wildcard, 0)) {
        // The complete wildcards: the restriction's own, intersected over
        // its attribute groups, against the base's as its instances see it.
        xsd_attr_wild w{}, bw{};
        int r = xsd_complete_attr_wildcard(c->x, d, nullptr, &w);
        if (r == XSD_WILD_OK) r = xsd_type_attr_wildcard(c->x, base, &bw);
        if (r == XSD_WILD_NO_MEMORY)
            result = fail(c, "out of memory while checking the schema");
        else if (r == XSD_WILD_NOT_EXPRESSIBLE)
            result = fail(c, "the attribute wildcards of %s '%.150s' or of its base combine into one a version 1.0 "
                             "schema cannot express", what, type_label(holder).text);
        else if (w.ns && !bw.ns)
            // Said as the same check of top-level complex content words it.
            result = fail(c, "derivation-ok-restriction-4.1: the complex type definition has an attribute wildcard, "
                             "but the base complex type definition '%.150s' does not have one",
                          std::strchr(q, ':') ? std::strchr(q, ':') + 1 : q);
        else
            result = uses_restrict(c, holder, what, own, inherited, bw, w);
        xsd_attr_wild_clear(&w);
        xsd_attr_wild_clear(&bw);
    }
    inherited.release();
    own.release();
    return result;
}

// Version 1.0 lets a type or attribute group have one attribute of type
// ID (or derived from it) among all its uses, inherited ones included;
// 1.1 allows several.
int check_id_uses(ctx* c, quorvel_element* holder, bool is_type) {
    quorvel_grow_array<ause> uses;
    quorvel_element* wildcard = nullptr;
    bool ok;
    if (is_type) {
        ok = effective_uses(c, holder, &uses, &wildcard, 0);
    } else {
        quorvel_grow_array<quorvel_element*> seen;
        ok = seen.push(holder) && collect_uses(c, holder, &uses, &seen, 0);
        seen.release();
    }
    const char* first = nullptr;
    int result = 0;
    for (size_t i = 0; ok && i < uses.count && !result; i++) {
        const ause& u = uses.data[i];
        if (u.prohibited || !u.decl) continue;
        const char* root = builtin_root(c, attribute_type(c, u.decl));
        if (!root || std::strcmp(root, "ID") != 0) continue;
        if (!first) {
            first = u.local;
            continue;
        }
        xsd_error_site(holder);
        result = fail(c, "%s: %s '%.150s' has two attributes of type ID, '%.120s' and '%.120s' (version 1.0 "
                         "allows one)", is_type ? "ct-props-correct" : "ag-props-correct",
                      is_type ? "complex type" : "attribute group", type_label(holder).text, first, u.local);
    }
    uses.release();
    return result;
}

// Version 1.1: the attribute group a schema document names as its default
// joins each of its complex types that does not say
// defaultAttributesApply="false", as one more group the type uses. The type
// must not then have two uses of one attribute name: one of its own or of
// its extension's base, and one the default group gives (following the
// group's references from the group itself, whatever the type's references
// reached). A group the type itself refers to is taken once.
int default_group_agrees(ctx* c, quorvel_element* type) {
    const char* apply = attr(type, "defaultAttributesApply");
    if (apply && (!std::strcmp(apply, "false") || !std::strcmp(apply, "0"))) return 0;
    quorvel_element* root = quorvel_element_parent(type);
    while (root && !is(root, "schema")) root = quorvel_element_parent(root);
    const char* name = root ? attr(root, "defaultAttributes") : nullptr;
    // A name that resolves to no group is refused by the reference check.
    quorvel_element* group = name && *name ? lookup(c, root, name, XSD_DECL_ATTRIBUTE_GROUP, nullptr) : nullptr;
    if (!group) return 0;
    bool extension = false;
    quorvel_element* d = derivation_of(type, &extension, nullptr);
    quorvel_element* holder = d ? d : type;
    for (quorvel_element* k = xsd_first_child_element(holder); k; k = xsd_next_element(k)) {
        const char* r = is(k, "attributeGroup") ? attr(k, "ref") : nullptr;
        if (r && *r && lookup(c, k, r, XSD_DECL_ATTRIBUTE_GROUP, nullptr) == group) return 0;
    }
    quorvel_grow_array<ause> uses, given;
    quorvel_grow_array<quorvel_element*> seen;
    // Uses that cannot be followed (an unresolved reference) are reported
    // by the checks that resolve them.
    bool ok = collect_uses(c, holder, &uses, &seen, 0);
    size_t own_end = uses.count;
    const char* q = ok && extension ? attr(d, "base") : nullptr;
    const char* local;
    if (q && *q && !builtin_name(d, q, &local)) {
        quorvel_element* base = lookup(c, d, q, XSD_DECL_COMPLEX_TYPE, nullptr);
        quorvel_element* wildcard = nullptr;
        // A base not followed here gives nothing to compare with.
        if (base && base != type && !effective_uses(c, base, &uses, &wildcard, 0)) uses.count = own_end;
    }
    seen.count = 0;
    ok = ok && seen.push(group) && collect_uses(c, group, &given, &seen, 0);
    seen.release();
    int result = 0;
    for (size_t i = 0; ok && i < given.count && !result; i++) {
        const ause& g = given.data[i];
        if (g.prohibited) continue;
        for (size_t j = 0; j < uses.count && !result; j++) {
            const ause& u = uses.data[j];
            if (u.prohibited || std::strcmp(u.local, g.local) || std::strcmp(u.ns, g.ns)) continue;
            // An inherited use of the very declaration is the base's, which
            // the type has once.
            if (j >= own_end && u.decl == g.decl) continue;
            xsd_error_site(g.use);
            result = fail(c, "ct-props-correct: complex type '%.150s' uses attribute '%.150s' twice: the default "
                             "attribute group '%.150s' of its schema document gives it again", type_label(type).text,
                          g.local, name);
        }
    }
    given.release();
    uses.release();
    return result;
}

int check_attribute_uses(ctx* c, quorvel_element* holder, bool is_type) {
    if (uses_agree(c, holder, is_type)) return -1;
    if (is_type && c->x->is_1_1 && default_group_agrees(c, holder)) return -1;
    return c->x->is_1_1 ? 0 : check_id_uses(c, holder, is_type);
}

// A redefined attribute group that does not refer to itself replaces its
// original outright, so it must be a restriction of it: each attribute it
// has is one the original admits, and each attribute the original
// requires it requires too.
int check_attribute_group_redefinition(ctx* c, quorvel_element* g) {
    const char* name = attr(g, "name");
    if (!name || !*name) return 0;
    const char* tns = doc_tns(c, doc_of(c, g));
    quorvel_element* original =
        xsd_decl_find_in(c->decls, XSD_DECL_ATTRIBUTE_GROUP, tns && *tns ? tns : nullptr, name, nullptr);
    if (!original || original == g) return 0;
    for (quorvel_element* k = xsd_first_child_element(g); k; k = xsd_next_element(k)) {
        const char* r = is(k, "attributeGroup") ? attr(k, "ref") : nullptr;
        if (r && *r && lookup(c, k, r, XSD_DECL_ATTRIBUTE_GROUP, nullptr) == original) return 0;
    }
    quorvel_grow_array<ause> own, inherited;
    quorvel_grow_array<quorvel_element*> seen;
    bool ok = seen.push(g) && collect_uses(c, g, &own, &seen, 0);
    seen.count = 0;
    ok = ok && seen.push(original) && collect_uses(c, original, &inherited, &seen, 0);
    seen.release();
    int result = 0;
    if (ok) {
        xsd_attr_wild w{}, base_wildcard{};
        int r = xsd_complete_attr_wildcard(c->x, g, nullptr, &w);
        if (r == XSD_WILD_OK) r = xsd_complete_attr_wildcard(c->x, original, nullptr, &base_wildcard);
        if (r == XSD_WILD_NO_MEMORY)
            result = fail(c, "out of memory while checking the schema");
        else if (r == XSD_WILD_NOT_EXPRESSIBLE)
            result = fail(c, "the attribute wildcards of attribute group '%.150s' have an intersection a version "
                             "1.0 schema cannot express", name);
        else
            result = uses_restrict(c, g, "attribute group", own, inherited, base_wildcard, w);
        bool widens = w.ns && !base_wildcard.ns;
        xsd_attr_wild_clear(&w);
        xsd_attr_wild_clear(&base_wildcard);
        if (!result && widens)
            result = fail(c, "src-redefine: the redefinition of attribute group '%.150s' does not refer to it and "
                             "has an attribute wildcard the original does not have", name);
        for (size_t i = 0; i < inherited.count && !result; i++) {
            const ause& b = inherited.data[i];
            if (!b.required || b.prohibited) continue;
            const ause* u = find_use(own, b.ns, b.local);
            if (!u || u->prohibited)
                result = fail(c, "src-redefine: the redefinition of attribute group '%.150s' does not refer to it and "
                                 "leaves out attribute '%.120s', which the original requires", name, b.local);
        }
    }
    inherited.release();
    own.release();
    return result;
}

// A redefined model group that does not refer to the group it redefines
// replaces it, and must then be a restriction of it: its particle is
// compared with the original's as a complex-content restriction's is.
int check_group_redefinition(ctx* c, quorvel_element* g) {
    const char* name = attr(g, "name");
    if (!name || !*name) return 0;
    const char* tns = doc_tns(c, doc_of(c, g));
    quorvel_element* original = xsd_decl_find_in(c->decls, XSD_DECL_GROUP, tns && *tns ? tns : nullptr, name, nullptr);
    if (!original || original == g) return 0;
    quorvel_grow_array<quorvel_element*> stack;
    bool self = false;
    bool ok = stack.push(g);
    while (ok && stack.count && !self) {
        quorvel_element* e = stack.data[--stack.count];
        const char* r = e != g && is(e, "group") ? attr(e, "ref") : nullptr;
        if (r && *r && lookup(c, e, r, XSD_DECL_GROUP, nullptr) == original) self = true;
        for (quorvel_element* k = xsd_first_child_element(e); k && ok; k = xsd_next_element(k)) ok = stack.push(k);
    }
    stack.release();
    if (!ok) return fail(c, "out of memory while checking the schema");
    if (self) return 0;
    auto compositor = [](quorvel_element* group) -> quorvel_element* {
        for (quorvel_element* k = xsd_first_child_element(group); k; k = xsd_next_element(k))
            if (is(k, "sequence") || is(k, "choice") || is(k, "all")) return k;
        return nullptr;
    };
    quorvel_element* rc = compositor(g);
    quorvel_element* bc = compositor(original);
    arena a;
    c->nodes = 0;
    c->steps = 0;
    c->gave_up = false;
    c->detail[0] = '\0';
    pnode* r = rc ? build(c, &a, rc, 0) : nullptr;
    pnode* b = bc && !c->gave_up ? build(c, &a, bc, 0) : nullptr;
    int result = 0;
    if (!c->gave_up) {
        if (!r) {
            if (b && !emptiable(b))
                result = fail(c, "src-redefine: the redefinition of group '%.150s' does not refer to it and is empty, "
                                 "but the original's content cannot be empty", name);
        } else if (!b) {
            result = fail(c, "src-redefine: the redefinition of group '%.150s' does not refer to it and admits "
                             "elements, but the original is empty", name);
        } else if (!restricts(c, r, b, 0) && !c->gave_up) {
            result = fail(c, "src-redefine: the redefinition of group '%.150s' does not refer to it and is not a "
                             "restriction of the original: %s", name, c->detail);
        } else if (const pnode* e = retyped_element(c, r, b)) {
            result = fail(c, "src-redefine: the redefinition of group '%.150s' does not refer to it and is not a "
                             "restriction of the original: the type of element '%.60s' is not derived by "
                             "restriction from the type the original gives it", name, e->local);
        }
    }
    a.release();
    return result;
}

// ---- Base kinds -------------------------------------------------------------------------------




// Whether a complex type is mixed and its content can be empty.
bool mixed_and_emptiable(ctx* c, quorvel_element* type) {
    quorvel_element* cc = xsd_find_child(type, "complexContent");
    const char* m = cc ? attr(cc, "mixed") : nullptr;
    if (!means_true(m ? m : attr(type, "mixed"))) return false;
    quorvel_element* holder = type;
    if (cc) {
        bool ext = false;
        holder = derivation_of(type, &ext, nullptr);
        if (!holder || ext) return true;  // not followed: passed
    }
    for (quorvel_element* k = xsd_first_child_element(holder); k; k = xsd_next_element(k))
        if (is_model_holder(k))
            return particle_emptiable(c, k);
    return true;
}

// The simple type of the content of a complex type with simple content:
// the xs:simpleType its restriction gives, else its base's (a built-in or
// global simple type, or the content type of a complex base). Unknown (not
// known()) when it cannot be followed here.
tref content_simple_type(const ctx* c, quorvel_element* complex, int depth) {
    tref t{};
    for (; complex && depth <= kMaxChain; depth++) {
        bool ext = false;
        quorvel_element* d = derivation_of(complex, &ext, nullptr);
        if (!d) return t;
        if (quorvel_element* own = ext ? nullptr : xsd_find_child(d, "simpleType")) {
            t.type = own;
            return t;
        }
        const char* q = attr(d, "base");
        if (!q || !*q) return t;
        const char* local;
        if (builtin_name(d, q, &local)) {
            t.builtin = local;
            return t;
        }
        if (quorvel_element* simple = lookup(c, d, q, XSD_DECL_SIMPLE_TYPE, nullptr)) {
            t.type = simple;
            return t;
        }
        complex = lookup(c, d, q, XSD_DECL_COMPLEX_TYPE, nullptr);
        if (complex && !has_simple_content(c, complex)) return t;
    }
    return t;
}

int check_base_kind(ctx* c, quorvel_element* type) {
    if (is(type, "simpleType")) {
        quorvel_element* r = xsd_find_child(type, "restriction");
        const char* q = r ? attr(r, "base") : nullptr;
        if (!q || !*q) return 0;
        const char* local;
        if (builtin_name(r, q, &local)) {
            if (!std::strcmp(local, "anyType"))
                return fail(c, "st-props-correct: simple type '%.200s' has the complex type xs:anyType as its base",
                            type_label(type).text);
            return 0;
        }
        if (!lookup(c, r, q, XSD_DECL_SIMPLE_TYPE, nullptr) && lookup(c, r, q, XSD_DECL_COMPLEX_TYPE, nullptr))
            return fail(c, "st-props-correct: simple type '%.200s' has the complex type '%.200s' as its base",
                        type_label(type).text, q);
        return 0;
    }
    quorvel_element* content = nullptr;
    bool ext = false;
    quorvel_element* d = derivation_of(type, &ext, &content);
    const char* q = d ? attr(d, "base") : nullptr;
    if (!q || !*q) return 0;
    const char* local;
    bool simple_content = is(content, "simpleContent");
    if (builtin_name(d, q, &local)) {
        bool any_type = !std::strcmp(local, "anyType");
        if (!simple_content && !any_type)
            return fail(c, "ct-props-correct: complex type '%.200s' has complex content derived from the simple type "
                           "'%.200s'", type_label(type).text, q);
        if (simple_content && ext && any_type)
            return fail(c, "ct-props-correct: complex type '%.200s' extends xs:anyType with simple content, but "
                           "xs:anyType has no simple content", type_label(type).text);
        if (simple_content && !ext && !any_type)
            return fail(c, "ct-props-correct: complex type '%.200s' restricts '%.200s' with simple content, but a "
                           "simple-content restriction needs a complex base type", type_label(type).text, q);
        // xs:anyType has mixed content that can be empty: a simple-content
        // restriction of it names its simple type in a child.
        if (simple_content && !ext && any_type && !xsd_find_child(d, "simpleType"))
            return fail(c, "src-ct: complex type '%.200s' restricts xs:anyType with simple content but gives no "
                           "xs:simpleType child", type_label(type).text);
        return 0;
    }
    quorvel_element* simple = lookup(c, d, q, XSD_DECL_SIMPLE_TYPE, nullptr);
    quorvel_element* complex = lookup(c, d, q, XSD_DECL_COMPLEX_TYPE, nullptr);
    if (simple && complex) return 0;
    if (!simple_content) {
        if (simple)
            return fail(c, "ct-props-correct: complex type '%.200s' has complex content derived from the simple type "
                           "'%.200s'", type_label(type).text, q);
        // Simple content admits no restriction to empty, element or mixed
        // content: each would let in what the base refuses, or refuse
        // every value it takes.
        if (complex && !ext && complex != type && has_simple_content(c, complex))
            return fail(c, "derivation-ok-restriction: complex type '%.200s' restricts '%.200s', which has simple "
                           "content, with complex content", type_label(type).text, q);
        return 0;
    }
    if (simple && !ext)
        return fail(c, "ct-props-correct: complex type '%.200s' restricts the simple type '%.200s' with simple "
                       "content, but a simple-content restriction needs a complex base type", type_label(type).text, q);
    if (complex && !has_simple_content(c, complex) && (ext || !mixed_and_emptiable(c, complex)))
        return fail(c, "ct-props-correct: complex type '%.200s' derives simple content from the complex type "
                       "'%.200s', which has no simple content", type_label(type).text, q);
    if (complex && !has_simple_content(c, complex) && !ext && !xsd_find_child(d, "simpleType"))
        return fail(c, "src-ct: complex type '%.200s' restricts the mixed complex type '%.200s' with simple content "
                       "but gives no xs:simpleType child", type_label(type).text, q);
    // The simple type a simple-content restriction gives must derive from
    // the simple type of its base's content.
    quorvel_element* own = !ext && complex && has_simple_content(c, complex) ? xsd_find_child(d, "simpleType") : nullptr;
    if (own) {
        tref base_content = content_simple_type(c, complex, 0);
        tref mine{};
        mine.type = own;
        if (base_content.known() && derives_from(c, mine, base_content, false) == 0)
            return fail(c, "derivation-ok-restriction: the simple type that complex type '%.200s' gives its content "
                           "does not derive from the content type of its base '%.200s'",
                        type_label(type).text, q);
    }
    return 0;
}

// ---- Circles --------------------------------------------------------------------------------------

struct edge {
    quorvel_element* to;
};

// What a schema element is to the circle walk, told by its local name
// with one comparison at most: the walk meets every element of every type.
enum class edge_site { other, closed, group_ref, derivation, list, member_union };

edge_site edge_site_of(const char* l) {
    switch (l[0]) {
        case 'a':  // attribute, assert, alternative, annotation: not entered; attributeGroup
            if (!std::strcmp(l, "attributeGroup")) return edge_site::group_ref;
            return !std::strcmp(l, "attribute") || !std::strcmp(l, "assert") || !std::strcmp(l, "alternative") ||
                           !std::strcmp(l, "annotation")
                       ? edge_site::closed
                       : edge_site::other;
        case 'e':  // element: not entered; extension
            if (!std::strcmp(l, "element")) return edge_site::closed;
            return !std::strcmp(l, "extension") ? edge_site::derivation : edge_site::other;
        case 'r':  // restriction
            return !std::strcmp(l, "restriction") ? edge_site::derivation : edge_site::other;
        case 'l':  // list
            return !std::strcmp(l, "list") ? edge_site::list : edge_site::other;
        case 'u':  // union
            return !std::strcmp(l, "union") ? edge_site::member_union : edge_site::other;
        default:
            return edge_site::other;
    }
}

// The global declarations a declaration leads to for the circle walk.
// Types: their base, and the list item and union member types of the
// simple types they hold (anonymous ones included), not element types.
// Attribute groups: the attribute groups they reference. Elements: their
// substitution group heads.
bool collect_edges(const ctx* c, quorvel_element* decl, int32_t kind, quorvel_grow_array<edge>* out) {
    auto add_type = [&](quorvel_element* at, const char* q) {
        quorvel_element* t = lookup(c, at, q, XSD_DECL_SIMPLE_TYPE, nullptr);
        if (!t) t = lookup(c, at, q, XSD_DECL_COMPLEX_TYPE, nullptr);
        return !t || out->push({t});
    };
    if (kind == XSD_DECL_ELEMENT) {
        // A name too long to read leads nowhere.
        return !find_in_list<512>(attr(decl, "substitutionGroup"), [&](const char* name) {
            quorvel_element* h = name ? lookup(c, decl, name, XSD_DECL_ELEMENT, nullptr) : nullptr;
            return h && !out->push({h});
        });
    }
    // Walk the declaration's own schema elements, not entering element
    // declarations or attributes (their types may refer back freely).
    quorvel_grow_array<quorvel_element*> stack;
    bool ok = stack.push(decl);
    while (ok && stack.count) {
        quorvel_element* e = stack.data[--stack.count];
        const char* l = schema_local(e);
        if (!l) continue;
        edge_site site = edge_site_of(l);
        if (e != decl && site == edge_site::closed) continue;
        if (kind == XSD_DECL_ATTRIBUTE_GROUP) {
            const char* r = site == edge_site::group_ref && e != decl ? attr(e, "ref") : nullptr;
            if (r && *r) {
                quorvel_element* g = lookup(c, e, r, XSD_DECL_ATTRIBUTE_GROUP, nullptr);
                if (g && !out->push({g})) ok = false;
            }
        } else {
            const char* b = site == edge_site::derivation ? attr(e, "base") : nullptr;
            if (b && *b && !add_type(e, b)) ok = false;
            const char* it = site == edge_site::list ? attr(e, "itemType") : nullptr;
            if (it && *it && !add_type(e, it)) ok = false;
            const char* mt = site == edge_site::member_union ? attr(e, "memberTypes") : nullptr;
            if (mt) {
                if (find_in_list<512>(mt, [&](const char* name) { return name && !add_type(e, name); })) ok = false;
            }
        }
        for (quorvel_element* k = xsd_first_child_element(e); k && ok; k = xsd_next_element(k))
            if (!stack.push(k)) ok = false;
    }
    stack.release();
    return ok;
}

const char* kind_word(int32_t kind) {
    switch (kind) {
        case XSD_DECL_ELEMENT:
            return "element '%.200s' is in its own substitution group";
        case XSD_DECL_ATTRIBUTE_GROUP:
            return "attribute group '%.200s' contains a reference to itself";
        default:
            return "type '%.200s' derives from itself";
    }
}

// Depth-first over the declarations of the given kinds, with an explicit
// stack: a declaration met again while on the path closes a circle.
int check_circles(ctx* c, const int32_t* kinds, size_t nkinds, int32_t word_kind) {
    colour_map colours;
    struct frame {
        quorvel_element* decl;
        size_t edge_start;
        size_t edge_next;
    };
    quorvel_grow_array<frame> stack;
    quorvel_grow_array<edge> edges;
    int result = 0;
    const xsd_decl_table* t = c->decls;
    for (uint64_t i = 0; t && t->mask && i <= t->mask && !result; i++) {
        const xsd_decl_entry& entry = t->entries[i];
        bool wanted = false;
        for (size_t k = 0; k < nkinds; k++) wanted = wanted || (entry.local && entry.kind == kinds[k]);
        if (!wanted || colours.get(entry.element)) continue;
        if (!colours.set(entry.element, 1) || !stack.push({entry.element, 0, 0})) {
            result = fail(c, "out of memory while checking the schema");
            break;
        }
        stack.data[0].edge_start = edges.count;
        if (!collect_edges(c, entry.element, entry.kind, &edges)) result = fail(c, "out of memory while checking the schema");
        stack.data[0].edge_next = stack.data[0].edge_start;
        while (stack.count && !result) {
            frame& f = stack.data[stack.count - 1];
            if (f.edge_next == edges.count) {
                colours.set(f.decl, 2);
                edges.count = f.edge_start;
                stack.count--;
                continue;
            }
            edge next = edges.data[f.edge_next++];
            quorvel_element* to = next.to;
            uint8_t colour = colours.get(to);
            if (colour == 1) {
                const char* n = attr(to, "name");
                // The declaration whose reference closes the circle.
                xsd_error_site(f.decl);
                result = fail(c, kind_word(word_kind), n ? n : "");
                break;
            }
            if (colour == 2) continue;
            size_t start = edges.count;
            if (!colours.set(to, 1) || !stack.push({to, start, start}) ||
                !collect_edges(c, to, entry.kind, &edges)) {
                result = fail(c, "out of memory while checking the schema");
                break;
            }
        }
        stack.count = 0;
        edges.count = 0;
    }
    colours.release();
    stack.release();
    edges.release();
    return result;
}

// What the walk over every document does at a schema element, told by its
// local name with one comparison at most. Redefinitions, overrides and
// annotations are passed with all they hold.
enum class type_site { other, passed, simple_type, complex_type, attribute_group, element };

type_site type_site_of(const char* l) {
    switch (l[0]) {
        case 'r':  // redefine
            return !std::strcmp(l, "redefine") ? type_site::passed : type_site::other;
        case 'o':  // override
            return !std::strcmp(l, "override") ? type_site::passed : type_site::other;
        case 'a':  // annotation, attributeGroup
            if (!std::strcmp(l, "annotation")) return type_site::passed;
            return !std::strcmp(l, "attributeGroup") ? type_site::attribute_group : type_site::other;
        case 's':  // simpleType
            return !std::strcmp(l, "simpleType") ? type_site::simple_type : type_site::other;
        case 'c':  // complexType
            return !std::strcmp(l, "complexType") ? type_site::complex_type : type_site::other;
        case 'e':  // element
            return !std::strcmp(l, "element") ? type_site::element : type_site::other;
        default:
            return type_site::other;
    }
}

// ---- Deterministic content models ------------------------------------------------------------
//
// Each complex type's content model, as its instances see it (an
// extension's after its base's, group references expanded), must tell
// for every child which particle takes it from the children before it.
// The model is read into a position automaton: each element or wildcard
// particle is a position (repeated up to a few copies, which share their
// particle), and the automaton's start set and the positions that may
// follow each position are the places where the next child is decided.
// Two different particles in one such set that admit one name compete.
// An element that heads a substitution group admits its members too.
// Models past the size caps are passed.

constexpr size_t kMaxPositions = size_t(1) << 13;
constexpr size_t kMaxFollows = size_t(1) << 20;
constexpr int64_t kUnrolled = 3;  // copies kept of a counted repeat, above and below its minimum

struct positions {
    ctx* c;
    quorvel_grow_array<const pnode*> origin;  // the particle of each position
    quorvel_grow_array<uint64_t> follows;     // position << 32 | follower
    bool gave_up = false;
};

struct frag {
    quorvel_grow_array<uint32_t> first;
    quorvel_grow_array<uint32_t> last;
    bool nullable = false;
    void release() {
        first.release();
        last.release();
    }
};

bool append_all(quorvel_grow_array<uint32_t>* to, const quorvel_grow_array<uint32_t>& from) {
    for (size_t i = 0; i < from.count; i++)
        if (!to->push(from.data[i])) return false;
    return true;
}

bool link(positions* g, const quorvel_grow_array<uint32_t>& from, const quorvel_grow_array<uint32_t>& to) {
    for (size_t i = 0; i < from.count; i++)
        for (size_t j = 0; j < to.count; j++) {
            if (g->follows.count >= kMaxFollows ||
                !g->follows.push(uint64_t(from.data[i]) << 32 | to.data[j])) {
                g->gave_up = true;
                return false;
            }
        }
    return true;
}

// a then b, into a; b is released.
void then(positions* g, frag* a, frag* b) {
    if (!g->gave_up) link(g, a->last, b->first);
    if (!g->gave_up && a->nullable && !append_all(&a->first, b->first)) g->gave_up = true;
    if (!g->gave_up && !b->nullable) a->last.count = 0;
    if (!g->gave_up && !append_all(&a->last, b->last)) g->gave_up = true;
    a->nullable = a->nullable && b->nullable;
    b->release();
}

void positions_of(positions* g, const pnode* p, frag* out, int depth);

// One occurrence of p's term (its min and max read as 1).
void term_of(positions* g, const pnode* p, frag* out, int depth) {
    if (g->gave_up) return;
    if (depth > kMaxDepth * 2) {
        g->gave_up = true;
        return;
    }
    if (p->kind == P_ELEMENT || p->kind == P_ANY) {
        uint32_t at = static_cast<uint32_t>(g->origin.count);
        if (g->origin.count >= kMaxPositions || !g->origin.push(p) || !out->first.push(at) || !out->last.push(at))
            g->gave_up = true;
        return;
    }
    if (p->kind == P_SEQUENCE) {
        out->nullable = true;
        for (const pnode* k = p->first; k && !g->gave_up; k = k->next) {
            frag f;
            positions_of(g, k, &f, depth + 1);
            then(g, out, &f);
        }
        return;
    }
    // A choice, or an all group: its particles in any order, each once.
    bool all = p->kind == P_ALL;
    out->nullable = all;
    quorvel_grow_array<frag*> parts;
    for (const pnode* k = p->first; k && !g->gave_up; k = k->next) {
        auto* f = static_cast<frag*>(quorvel_work_calloc(sizeof(frag)));
        if (!f || !parts.push(f)) {
            quorvel_work_free(f);
            g->gave_up = true;
            break;
        }
        positions_of(g, k, f, depth + 1);
        if (!append_all(&out->first, f->first) || !append_all(&out->last, f->last)) g->gave_up = true;
        out->nullable = all ? out->nullable && f->nullable : out->nullable || f->nullable;
    }
    for (size_t i = 0; all && i < parts.count && !g->gave_up; i++)
        for (size_t j = 0; j < parts.count && !g->gave_up; j++)
            if (i != j) link(g, parts.data[i]->last, parts.data[j]->first);
    for (size_t i = 0; i < parts.count; i++) {
        parts.data[i]->release();
        quorvel_work_free(parts.data[i]);
    }
    parts.release();
}

// p with its occurrence range: the required copies in a row, then the
// optional ones each inside the one before, or a last copy that repeats.
void positions_of(positions* g, const pnode* p, frag* out, int depth) {
    int64_t lo = p->min < kUnrolled ? p->min : kUnrolled;
    int64_t extra = p->max == -1 ? -1 : (p->max - p->min < kUnrolled ? p->max - p->min : kUnrolled);
    out->nullable = true;
    for (int64_t i = 0; i < lo && !g->gave_up; i++) {
        frag f;
        term_of(g, p, &f, depth);
        if (extra == -1 && i + 1 == lo && !g->gave_up) link(g, f.last, f.first);
        then(g, out, &f);
    }
    if (extra == -1 && lo == 0 && !g->gave_up) {
        frag f;
        term_of(g, p, &f, depth);
        if (!g->gave_up) link(g, f.last, f.first);
        f.nullable = true;
        then(g, out, &f);
    }
    // (x (x (x)?)?)? for three optional copies.
    quorvel_grow_array<frag*> nest;
    for (int64_t i = 0; i < extra && !g->gave_up; i++) {
        auto* f = static_cast<frag*>(quorvel_work_calloc(sizeof(frag)));
        if (!f || !nest.push(f)) {
            quorvel_work_free(f);
            g->gave_up = true;
            break;
        }
        term_of(g, p, f, depth);
    }
    for (size_t i = nest.count; i-- > 1 && !g->gave_up;) {
        nest.data[i]->nullable = true;
        then(g, nest.data[i - 1], nest.data[i]);
    }
    if (nest.count && !g->gave_up) {
        nest.data[0]->nullable = true;
        then(g, out, nest.data[0]);
    }
    for (size_t i = 0; i < nest.count; i++) {
        nest.data[i]->release();
        quorvel_work_free(nest.data[i]);
    }
    nest.release();
}

// One name a position admits, with the particle it belongs to.
struct taken_name {
    const char* ns;
    const char* local;
    const pnode* origin;
    quorvel_element* member;  // the member of the origin's head it stands for, NULL for the origin itself
};

bool name_before(const taken_name& a, const taken_name& b) {
    int k = std::strcmp(a.ns, b.ns);
    if (k) return k < 0;
    k = std::strcmp(a.local, b.local);
    if (k) return k < 0;
    return a.origin < b.origin;
}

bool ns_overlap(const ns_constraint& a, const ns_constraint& b) {
    if (a.kind != ns_constraint::SET && b.kind != ns_constraint::SET) return true;
    const ns_constraint& s = a.kind == ns_constraint::SET ? a : b;
    const ns_constraint& o = a.kind == ns_constraint::SET ? b : a;
    // A member that is not read (a keyword of a later version) is not judged.
    return find_in_listed_namespaces(s, [&](const char* ns) { return ns && ns_admits(o, ns); });
}

// Whether the positions of one set compete; the names they admit go
// through names (scratch).
bool set_competes(ctx* c, positions* g, const uint32_t* set, size_t n, quorvel_grow_array<taken_name>* names) {
    names->count = 0;
    bool element_wins = c->x->is_1_1 != 0;
    for (size_t i = 0; i < n; i++) {
        const pnode* p = g->origin.data[set[i]];
        if (p->kind != P_ELEMENT) continue;
        if (!names->push({p->ns, p->local, p, nullptr})) return false;
        if (!is_head(c, p->decl)) continue;
        size_t member_count = 0;
        const sg_member* lo = members_of(c, p->decl, &member_count);
        for (const sg_member* end = lo + member_count; lo < end; lo++) {
            const char* l = attr(lo->member, "name");
            if (l && !names->push({element_ns(c, lo->member, true), l, p, lo->member})) return false;
        }
    }
    std::sort(names->data, names->data + names->count, name_before);
    for (size_t i = 1; i < names->count; i++) {
        const taken_name& a = names->data[i - 1];
        const taken_name& b = names->data[i];
        if (a.origin != b.origin && !std::strcmp(a.ns, b.ns) && !std::strcmp(a.local, b.local)) {
            note(c, "two particles can take element '%.80s'", a.local);
            return true;
        }
    }
    for (size_t i = 0; i < n; i++) {
        const pnode* w = g->origin.data[set[i]];
        if (w->kind != P_ANY) continue;
        ns_constraint wn = wildcard_ns(w->decl, w->ns);
        if (!element_wins)
            for (size_t k = 0; k < names->count; k++) {
                if (++c->steps > kMaxSteps) return false;
                if (ns_admits(wn, names->data[k].ns)) {
                    note(c, "a wildcard and the particle of element '%.80s' can both take it", names->data[k].local);
                    return true;
                }
            }
        for (size_t j = i + 1; j < n; j++) {
            const pnode* v = g->origin.data[set[j]];
            if (v->kind != P_ANY || v == w) continue;
            if (++c->steps > kMaxSteps) return false;
            if (ns_overlap(wn, wildcard_ns(v->decl, v->ns))) {
                note(c, "two wildcards admit a namespace in common");
                return true;
            }
        }
    }
    return false;
}

int check_deterministic(ctx* c, quorvel_element* type) {
    arena a;
    c->nodes = 0;
    c->steps = 0;
    c->gave_up = false;
    c->detail[0] = '\0';
    bool simple = false;
    pnode* model = effective_content(c, &a, type, &simple, 0);
    int result = 0;
    if (model && !simple && !c->gave_up) {
        positions g;
        g.c = c;
        frag root;
        positions_of(&g, model, &root, 0);
        quorvel_grow_array<taken_name> names;
        quorvel_grow_array<uint32_t> set;
        bool competes = false;
        if (!g.gave_up) competes = set_competes(c, &g, root.first.data, root.first.count, &names);
        if (!competes && !g.gave_up) {
            std::sort(g.follows.data, g.follows.data + g.follows.count);
            for (size_t i = 0; i < g.follows.count && !competes && c->steps <= kMaxSteps;) {
                size_t j = i;
                set.count = 0;
                for (; j < g.follows.count && g.follows.data[j] >> 32 == g.follows.data[i] >> 32; j++)
                    if (!set.push(static_cast<uint32_t>(g.follows.data[j]))) c->steps = kMaxSteps + 1;
                c->steps += j - i;
                if (c->steps <= kMaxSteps)
                    competes = set_competes(c, &g, set.data, set.count, &names);
                i = j;
            }
        }
        if (competes && c->steps <= kMaxSteps)
            result = fail(c, "upa: the content model of complex type '%.200s' is not deterministic: %s",
                          type_label(type).text, c->detail);
        // Elements of one name in the model have one type, the members a
        // head brings in among them.
        if (!result && !g.gave_up && c->steps <= kMaxSteps) {
            set.count = 0;
            for (size_t i = 0; i < g.origin.count; i++)
                if (!set.push(static_cast<uint32_t>(i))) c->steps = kMaxSteps + 1;
            if (c->steps <= kMaxSteps) set_competes(c, &g, set.data, set.count, &names);
            for (size_t i = 1; i < names.count && !result; i++) {
                const taken_name& x = names.data[i - 1];
                const taken_name& y = names.data[i];
                if (std::strcmp(x.ns, y.ns) != 0 || std::strcmp(x.local, y.local) != 0) continue;
                tref xt = element_type(c, x.member ? x.member : x.origin->decl, 0);
                tref yt = element_type(c, y.member ? y.member : y.origin->decl, 0);
                // Declarations of one name from an extension and its base's
                // content (or a head's members) meet only here.
                if (xt.known() && yt.known() && !xt.same(yt))
                    result = fail(c, "cos-element-consistent: two elements named '%.100s' in the content model of "
                                     "complex type '%.200s' have different types%s", x.local, type_label(type).text,
                                  x.member || y.member ? " (one as a member of a substitution group)" : "");
            }
        }
        names.release();
        set.release();
        root.release();
        g.origin.release();
        g.follows.release();
    }
    a.release();
    return result;
}

// Whether member may stand for head by the derivation of its type: no
// step from the member's type up to the head's uses a method that the
// head or a type on the way blocks. A chain not followed here counts as
// blocked, so that only substitutes known for sure compete.
// known: for one head, the answers found so far for the types met on the
// way up (1 reaches the head's type, 2 does not), so that the members of a
// long chain of types each cost the steps to the next type already judged.
bool substitutable_type(ctx* c, quorvel_element* member, quorvel_element* head, colour_map* known = nullptr) {
    tref target = element_type(c, head, 0);
    // A member that declares no type takes a head's.
    if (!attr(member, "type") && !xsd_find_child(member, "complexType") && !xsd_find_child(member, "simpleType"))
        return true;
    tref t = element_type(c, member, 0);
    const char* head_block = block_of(c, head);
    auto type_block = [&](const tref& at) -> const char* {
        if (!at.type || !is(at.type, "complexType")) return nullptr;
        const char* b = attr(at.type, "block");
        return b ? b : attr(c->x->docs[doc_of(c, at.type)].root, "blockDefault");
    };
    quorvel_grow_array<quorvel_element*> path;
    auto answer = [&](bool yes) {
        for (size_t i = 0; known && i < path.count; i++) known->set(path.data[i], yes ? 1 : 2);
        path.release();
        return yes;
    };
    // Up the member type's chain, of any length: a circle among types is
    // refused before this runs, and Brent's finder ends one all the same.
    tref mark{};
    size_t power = 1, steps = 0;
    for (bool first = true;; first = false) {
        xsd_work_steps++;
        if (!t.known()) return answer(false);
        if (t.same(target)) return answer(true);
        if (known && t.type)
            if (uint8_t k = known->get(t.type)) return answer(k == 1);
        if (!first && t.same(mark)) return answer(false);
        if (first || ++steps == power) {
            mark = t;
            power *= 2;
            steps = 0;
        }
        if (known && t.type && !path.push(t.type)) known = nullptr;  // no memory: answers are not kept
        bool ext = false, unknown = false;
        tref up = base_of(c, t, &ext, &unknown);
        if (unknown) return answer(false);
        const char* method = ext ? "extension" : "restriction";
        if (has_token(head_block, method) || has_token(type_block(target), method) || has_token(type_block(up), method))
            return answer(false);
        t = up;
    }
}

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

bool collect_direct(ctx* c, sg_index* out) {
    const xsd_decl_table* t = c->decls;
    quorvel_grow_array<edge> up;
    bool ok = true;
    for (uint64_t i = 0; ok && t && t->mask && i <= t->mask; i++) {
        const xsd_decl_entry& entry = t->entries[i];
        if (!entry.local || entry.kind != XSD_DECL_ELEMENT || !attr(entry.element, "substitutionGroup")) continue;
        up.count = 0;
        ok = collect_edges(c, entry.element, XSD_DECL_ELEMENT, &up);
        for (size_t k = 0; ok && k < up.count; k++)
            if (up.data[k].to != entry.element) ok = out->direct.push({up.data[k].to, entry.element});
    }
    up.release();
    if (ok)
        std::sort(out->direct.data, out->direct.data + out->direct.count,
                  [](const sg_member& a, const sg_member& b) { return a.head < b.head; });
    return ok;
}

// The direct members of a head: a run of index->direct.
const sg_member* direct_members(const sg_index* index, quorvel_element* head, size_t* n) {
    const sg_member* begin = index->direct.data;
    const sg_member* end = begin + index->direct.count;
    const sg_member* lo = std::lower_bound(begin, end, head,
                                           [](const sg_member& m, quorvel_element* h) { return m.head < h; });
    size_t k = 0;
    while (lo + k < end && lo[k].head == head) k++;
    *n = k;
    return lo;
}

// The members a head stands for (pairs (head, member)), gathered on first
// use; *n 0 when it has none. Without memory c->gave_up is set and the
// answer is empty.
const sg_member* members_of(ctx* c, quorvel_element* head, size_t* n) {
    *n = 0;
    sg_index* index = c->members;
    if (!index || index->failed) return nullptr;
    size_t at = index->run_of(head);
    if (!at) {
        // Below the head, every path: each member once.
        size_t first = index->gathered.count;
        colour_map seen, judged;
        quorvel_grow_array<quorvel_element*> todo;
        bool ok = seen.set(head, 1) && todo.push(head);
        bool blocked = has_token(block_of(c, head), "substitution");
        while (ok && todo.count) {
            quorvel_element* h = todo.data[--todo.count];
            size_t k = 0;
            const sg_member* run = direct_members(index, h, &k);
            for (size_t i = 0; ok && i < k; i++) {
                xsd_work_steps++;
                quorvel_element* m = run[i].member;
                if (seen.get(m)) continue;
                ok = seen.set(m, 1) && todo.push(m);
                if (ok && !blocked && !means_true(attr(m, "abstract")) && substitutable_type(c, m, head, &judged))
                    ok = index->gathered.push({head, m});
            }
        }
        seen.release();
        judged.release();
        todo.release();
        ok = ok && index->run_first.push(first) && index->run_count.push(index->gathered.count - first);
        if (ok) ok = index->set_run(head, index->run_first.count);
        if (!ok) {
            index->failed = true;
            c->gave_up = true;
            return nullptr;
        }
        at = index->run_first.count;
    }
    size_t r = size_t(at) - 1;
    *n = index->run_count.data[r];
    return index->gathered.data + index->run_first.data[r];
}

// Walks the elements of every document the compile reads, each before its
// children, calling visit(e, root of e's document): -1 stops the walk (the
// check failed), 1 passes over e's children, 0 goes on into them. The
// result: 0, or -1 when a visit or memory failed.
template <typename F>
int walk_documents(ctx* c, F visit) {
    quorvel_xsd* x = c->x;
    quorvel_grow_array<quorvel_element*> stack;
    int result = 0;
    for (uint64_t d = 0; d < x->doc_count && !result; d++) {
        if (x->docs[d].skip) continue;
        if (!stack.push(x->docs[d].root)) result = fail(c, "out of memory while checking the schema");
        while (stack.count && !result) {
            quorvel_element* e = stack.data[--stack.count];
            int v = visit(e, x->docs[d].root);
            if (v < 0) result = -1;
            if (v) continue;
            for (quorvel_element* k = xsd_first_child_element(e); k && !result; k = xsd_next_element(k))
                if (!stack.push(k)) result = fail(c, "out of memory while checking the schema");
        }
        stack.count = 0;
    }
    stack.release();
    return result;
}

}  // namespace

int xsd_wildcard_ns_subset(quorvel_element* derived, const char* derived_tns, quorvel_element* base,
                           const char* base_tns) {
    return ns_subset(wildcard_ns(derived, derived_tns), wildcard_ns(base, base_tns)) ? 1 : 0;
}

// ---- Entry ----------------------------------------------------------------------------------------

int xsd_check_derive(quorvel_xsd* x) {
    if (!x || !x->decls || !x->docs) return 0;
    ctx c{};
    c.x = x;
    c.decls = x->decls;
    const int32_t type_kinds[] = {XSD_DECL_SIMPLE_TYPE, XSD_DECL_COMPLEX_TYPE};
    const int32_t element_kinds[] = {XSD_DECL_ELEMENT};
    if (check_circles(&c, type_kinds, 2, XSD_DECL_SIMPLE_TYPE)) return -1;
    if (check_circles(&c, element_kinds, 1, XSD_DECL_ELEMENT)) return -1;
    // Version 1.0 refuses an attribute group that reaches itself; 1.1
    // takes the attributes of each group once.
    const int32_t group_kinds[] = {XSD_DECL_ATTRIBUTE_GROUP};
    if (!x->is_1_1 && check_circles(&c, group_kinds, 1, XSD_DECL_ATTRIBUTE_GROUP)) return -1;
    colour_map heads;
    c.heads = &heads;
    const xsd_decl_table* table = x->decls;
    for (uint64_t i = 0; table->mask && i <= table->mask; i++) {
        const xsd_decl_entry& entry = table->entries[i];
        if (!entry.local || entry.kind != XSD_DECL_ELEMENT) continue;
        quorvel_grow_array<edge> to;
        bool ok = collect_edges(&c, entry.element, XSD_DECL_ELEMENT, &to);
        for (size_t k = 0; ok && k < to.count; k++) ok = heads.set(to.data[k].to, 1);
        to.release();
        if (!ok) {
            heads.release();
            return fail(&c, "out of memory while checking the schema");
        }
    }
    // What each head stands for in a content-model restriction.
    sg_index members;
    type_memo types;
    c.types = &types;
    colour_map simple_content;
    c.simple_content = &simple_content;
    uses_memo uses;
    c.uses = &uses;
    colour_map default_open;
    c.default_open = &default_open;
    if (!collect_direct(&c, &members)) {
        members.release();
        heads.release();
        types.release();
        simple_content.release();
        uses.release();
        default_open.release();
        return fail(&c, "out of memory while checking the schema");
    }
    c.members = &members;
    // Every type of every document, global or anonymous, outside redefine.
    int result = walk_documents(&c, [&](quorvel_element* e, quorvel_element* root) {
        xsd_error_site(e);
        const char* l = schema_local(e);
        type_site site = l ? type_site_of(l) : type_site::passed;
        if (site == type_site::passed && l && !std::strcmp(l, "redefine") && !conditional(e)) {
            // The attributes of redefined types and attribute groups:
            // each once, and a group that drops its original restricts it.
            for (quorvel_element* k = xsd_first_child_element(e); k; k = xsd_next_element(k)) {
                if (conditional(k)) continue;
                if (is(k, "complexType") && check_attribute_uses(&c, k, true)) return -1;
                if (is(k, "attributeGroup") &&
                    (check_attribute_uses(&c, k, false) || check_attribute_group_redefinition(&c, k)))
                    return -1;
                if (is(k, "group") && check_group_redefinition(&c, k)) return -1;
            }
            return 1;
        }
        if (site == type_site::passed || conditional(e)) return 1;
        if (site == type_site::simple_type || site == type_site::complex_type) {
            bool complex = site == type_site::complex_type;
            if (check_base_kind(&c, e)) return -1;
            if (complex && check_content_restriction(&c, e)) return -1;
            if (complex && check_extension_mixed(&c, e)) return -1;
            if (complex && check_attribute_uses(&c, e, true)) return -1;
        } else if (site == type_site::attribute_group && quorvel_element_parent(e) == root) {
            if (check_attribute_uses(&c, e, false)) return -1;
        } else if (site == type_site::element && quorvel_element_parent(e) == root) {
            if (check_substitution(&c, e)) return -1;
        }
        return 0;
    });
    members.release();
    heads.release();
    types.release();
    simple_content.release();
    uses.release();
    default_open.release();
    return result;
}

int xsd_check_deterministic(quorvel_xsd* x) {
    if (!x || !x->decls || !x->docs) return 0;
    ctx c{};
    c.x = x;
    c.decls = x->decls;
    colour_map heads;
    c.heads = &heads;
    sg_index members;
    type_memo types;
    c.types = &types;
    colour_map simple_content;
    c.simple_content = &simple_content;
    element_map<quorvel_element*> content_roots;
    c.content_roots = &content_roots;
    bool ok = collect_direct(&c, &members);
    c.members = &members;
    // Every head with a direct member; one whose members are all blocked
    // stands for none of them.
    for (size_t i = 0; ok && i < members.direct.count; i++) ok = heads.set(members.direct.data[i].head, 1);
    int result = ok ? 0 : fail(&c, "out of memory while checking the schema");
    // Every complex type of every document, global or anonymous, outside
    // redefinitions (whose bases are not followed here).
    if (!result) result = walk_documents(&c, [&](quorvel_element* e, quorvel_element*) {
        const char* l = schema_local(e);
        type_site site = l ? type_site_of(l) : type_site::passed;
        if (site == type_site::passed || conditional(e)) return 1;
        xsd_error_site(e);
        return site == type_site::complex_type && check_deterministic(&c, e) ? -1 : 0;
    });
    members.release();
    heads.release();
    types.release();
    simple_content.release();
    content_roots.release();
    return result;
}
