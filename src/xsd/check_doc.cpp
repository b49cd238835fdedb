// The children of each schema element: which elements it may hold, how
// many and in what order, and that it holds no text. Each element kind has
// a content model written as one or more alternative runs of slots (a set
// of child names with a minimum and a maximum count); the children are
// matched against every alternative at once, each child either staying in
// its slot or moving the alternative on to a later one. The models are
// written so that this greedy matching decides them exactly.
//
// One pass over the document: every schema element's children are read
// once against its model, and the walk then enters its schema children
// (never the content of appinfo and documentation, which belongs to
// applications and readers). Beside the models: facets given twice in one
// restriction, and where an all group may stand, which needs the groups
// and base types that references name (found in the compiler's
// declaration table; a name it does not hold leaves the rule unjudged).
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "quorvel.h"
#include "xsd/xsd.h"

namespace {

// The schema elements the compiler knows, in the order of kNames.
enum kid : uint8_t {
    K_all,
    K_alternative,
    K_annotation,
    K_any,
    K_anyAttribute,
    K_appinfo,
    K_assert,
    K_assertion,
    K_attribute,
    K_attributeGroup,
    K_choice,
    K_complexContent,
    K_complexType,
    K_defaultOpenContent,
    K_documentation,
    K_element,
    K_enumeration,
    K_explicitTimezone,
    K_extension,
    K_field,
    K_fractionDigits,
    K_group,
    K_import,
    K_include,
    K_key,
    K_keyref,
    K_length,
    K_list,
    K_maxExclusive,
    K_maxInclusive,
    K_maxLength,
    K_minExclusive,
    K_minInclusive,
    K_minLength,
    K_notation,
    K_openContent,
    K_override,
    K_pattern,
    K_redefine,
    K_restriction,
    K_schema,
    K_selector,
    K_sequence,
    K_simpleContent,
    K_simpleType,
    K_totalDigits,
    K_union,
    K_unique,
    K_whiteSpace,
    K_count,
    K_unknown = K_count,
};

// Sorted by strcmp, so a name is found by binary search.
constexpr const char* kNames[K_count] = {
    "all",          "alternative",   "annotation",    "any",           "anyAttribute",
    "appinfo",      "assert",        "assertion",     "attribute",     "attributeGroup",
    "choice",       "complexContent", "complexType",  "defaultOpenContent", "documentation",
    "element",      "enumeration",   "explicitTimezone", "extension",  "field",
    "fractionDigits", "group",       "import",        "include",       "key",
    "keyref",       "length",        "list",          "maxExclusive",  "maxInclusive",
    "maxLength",    "minExclusive",  "minInclusive",  "minLength",     "notation",
    "openContent",  "override",      "pattern",       "redefine",      "restriction",
    "schema",       "selector",      "sequence",      "simpleContent", "simpleType",
    "totalDigits",  "union",         "unique",        "whiteSpace",
};

kid kid_of(const char* local) {
    size_t lo = 0, hi = K_count;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        int c = std::strcmp(local, kNames[mid]);
        if (c == 0) return static_cast<kid>(mid);
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return K_unknown;
}

using name_set = uint64_t;
static_assert(K_count < 63, "every schema element kind has its bit, and one is left for other facets");
constexpr name_set bit(kid k) { return name_set(1) << k; }

constexpr name_set kAnnotation = bit(K_annotation);
constexpr name_set kParticle = bit(K_group) | bit(K_all) | bit(K_choice) | bit(K_sequence);
constexpr name_set kAttributes = bit(K_attribute) | bit(K_attributeGroup);
constexpr name_set kRedefinable = bit(K_simpleType) | bit(K_complexType) | bit(K_group) | bit(K_attributeGroup);
constexpr name_set kDeclarations = kRedefinable | bit(K_element) | bit(K_attribute) | bit(K_notation);
// An element of another namespace in a restriction's facets: version 1.1
// leaves room there for facets an implementation defines.
constexpr name_set kOtherFacet = name_set(1) << 63;
constexpr name_set kFacets = kOtherFacet | bit(K_minExclusive) | bit(K_minInclusive) | bit(K_maxExclusive) | bit(K_maxInclusive) |
                             bit(K_totalDigits) | bit(K_fractionDigits) | bit(K_length) | bit(K_minLength) |
                             bit(K_maxLength) | bit(K_enumeration) | bit(K_whiteSpace) | bit(K_pattern) |
                             bit(K_assertion) | bit(K_explicitTimezone);
constexpr name_set kIdentity = bit(K_unique) | bit(K_key) | bit(K_keyref);
constexpr name_set kNested = bit(K_element) | bit(K_group) | bit(K_choice) | bit(K_sequence) | bit(K_any);

constexpr uint8_t kMany = 0xFF;

struct slot {
    name_set names;
    uint8_t min;
    uint8_t max;  // kMany: no upper bound
};

struct run {
    const slot* slots;
    uint8_t count;
};

// A content model: one to three alternative runs.
struct model {
    run alternatives[3];
    uint8_t count;
};

template <size_t N>
constexpr run R(const slot (&s)[N]) {
    return run{s, static_cast<uint8_t>(N)};
}

constexpr slot kOnlyAnnotation[] = {{kAnnotation, 0, 1}};
constexpr slot kSchema[] = {{bit(K_include) | bit(K_import) | bit(K_redefine) | bit(K_override) | kAnnotation, 0, kMany},
                            {bit(K_defaultOpenContent), 0, 1},
                            {kAnnotation, 0, kMany},
                            {kDeclarations | kAnnotation, 0, kMany}};
constexpr slot kAnnotationContent[] = {{bit(K_appinfo) | bit(K_documentation), 0, kMany}};
constexpr slot kRedefine[] = {{kRedefinable | kAnnotation, 0, kMany}};
constexpr slot kOverride[] = {{kDeclarations | kAnnotation, 0, kMany}};
constexpr slot kDefaultOpenContent[] = {{kAnnotation, 0, 1}, {bit(K_any), 1, 1}};
constexpr slot kOpenContent[] = {{kAnnotation, 0, 1}, {bit(K_any), 0, 1}};
constexpr slot kElement[] = {{kAnnotation, 0, 1},
                             {bit(K_simpleType) | bit(K_complexType), 0, 1},
                             {bit(K_alternative), 0, kMany},
                             {kIdentity, 0, kMany}};
constexpr slot kAttribute[] = {{kAnnotation, 0, 1}, {bit(K_simpleType), 0, 1}};
constexpr slot kAlternative[] = {{kAnnotation, 0, 1}, {bit(K_simpleType) | bit(K_complexType), 0, 1}};
constexpr slot kSimpleContentType[] = {{kAnnotation, 0, 1}, {bit(K_simpleContent), 1, 1}};
constexpr slot kComplexContentType[] = {{kAnnotation, 0, 1}, {bit(K_complexContent), 1, 1}};
constexpr slot kComplexModel[] = {{kAnnotation, 0, 1},         {bit(K_openContent), 0, 1},
                                  {kParticle, 0, 1},           {kAttributes, 0, kMany},
                                  {bit(K_anyAttribute), 0, 1}, {bit(K_assert), 0, kMany}};
constexpr slot kDerivation[] = {{kAnnotation, 0, 1}, {bit(K_restriction) | bit(K_extension), 1, 1}};
constexpr slot kSimpleType[] = {{kAnnotation, 0, 1}, {bit(K_restriction) | bit(K_list) | bit(K_union), 1, 1}};
constexpr slot kSimpleRestriction[] = {{kAnnotation, 0, 1}, {bit(K_simpleType), 0, 1}, {kFacets, 0, kMany}};
constexpr slot kSimpleContentRestriction[] = {{kAnnotation, 0, 1},   {bit(K_simpleType), 0, 1},
                                              {kFacets, 0, kMany},   {kAttributes, 0, kMany},
                                              {bit(K_anyAttribute), 0, 1}, {bit(K_assert), 0, kMany}};
constexpr slot kSimpleContentExtension[] = {{kAnnotation, 0, 1},
                                            {kAttributes, 0, kMany},
                                            {bit(K_anyAttribute), 0, 1},
                                            {bit(K_assert), 0, kMany}};
constexpr slot kList[] = {{kAnnotation, 0, 1}, {bit(K_simpleType), 0, 1}};
constexpr slot kUnion[] = {{kAnnotation, 0, 1}, {bit(K_simpleType), 0, kMany}};
constexpr slot kNamedGroup[] = {{kAnnotation, 0, 1}, {bit(K_all) | bit(K_choice) | bit(K_sequence), 1, 1}};
constexpr slot kNamedAttributeGroup[] = {{kAnnotation, 0, 1}, {kAttributes, 0, kMany}, {bit(K_anyAttribute), 0, 1}};
constexpr slot kAll[] = {{kAnnotation, 0, 1}, {bit(K_element) | bit(K_any) | bit(K_group), 0, kMany}};
constexpr slot kGroupContent[] = {{kAnnotation, 0, 1}, {kNested, 0, kMany}};
constexpr slot kIdentityConstraint[] = {{kAnnotation, 0, 1}, {bit(K_selector), 1, 1}, {bit(K_field), 1, kMany}};

constexpr model one(run r) { return model{{r, {}, {}}, 1}; }

constexpr model kOnlyAnnotationModel = one(R(kOnlyAnnotation));
constexpr model kComplexTypeModel{{R(kSimpleContentType), R(kComplexContentType), R(kComplexModel)}, 3};

// The model of a schema element's children: by its kind, whether it is a
// global component (top), the kind of its parent and whether it refers to
// another component, and for open content whether its mode is none.
// NULL for appinfo and documentation, whose content is
// not read.
const model* model_for(kid k, bool top, kid parent, bool has_ref, bool open_none) {
    static constexpr model kSchemaModel = one(R(kSchema));
    static constexpr model kAnnotationModel = one(R(kAnnotationContent));
    static constexpr model kRedefineModel = one(R(kRedefine));
    static constexpr model kOverrideModel = one(R(kOverride));
    static constexpr model kDefaultOpenContentModel = one(R(kDefaultOpenContent));
    static constexpr model kOpenContentModel = one(R(kOpenContent));
    static constexpr model kElementModel = one(R(kElement));
    static constexpr model kAttributeModel = one(R(kAttribute));
    static constexpr model kAlternativeModel = one(R(kAlternative));
    static constexpr model kDerivationModel = one(R(kDerivation));
    static constexpr model kSimpleTypeModel = one(R(kSimpleType));
    static constexpr model kSimpleRestrictionModel = one(R(kSimpleRestriction));
    static constexpr model kSimpleContentRestrictionModel = one(R(kSimpleContentRestriction));
    static constexpr model kSimpleContentExtensionModel = one(R(kSimpleContentExtension));
    static constexpr model kComplexDerivationModel = one(R(kComplexModel));
    static constexpr model kListModel = one(R(kList));
    static constexpr model kUnionModel = one(R(kUnion));
    static constexpr model kNamedGroupModel = one(R(kNamedGroup));
    static constexpr model kNamedAttributeGroupModel = one(R(kNamedAttributeGroup));
    static constexpr model kAllModel = one(R(kAll));
    static constexpr model kGroupContentModel = one(R(kGroupContent));
    static constexpr model kIdentityModel = one(R(kIdentityConstraint));
    switch (k) {
        case K_schema: return &kSchemaModel;
        case K_annotation: return &kAnnotationModel;
        case K_appinfo:
        case K_documentation: return nullptr;
        case K_redefine: return &kRedefineModel;
        case K_override: return &kOverrideModel;
        case K_defaultOpenContent: return &kDefaultOpenContentModel;
        // Open content other than mode none names its wildcard.
        case K_openContent: return open_none ? &kOpenContentModel : &kDefaultOpenContentModel;
        // A reference takes everything but its annotation from the
        // declaration it names.
        case K_element: return has_ref && !top ? &kOnlyAnnotationModel : &kElementModel;
        case K_attribute: return has_ref && !top ? &kOnlyAnnotationModel : &kAttributeModel;
        case K_alternative: return &kAlternativeModel;
        case K_complexType: return &kComplexTypeModel;
        case K_simpleContent:
        case K_complexContent: return &kDerivationModel;
        case K_simpleType: return &kSimpleTypeModel;
        case K_restriction:
            if (parent == K_simpleContent) return &kSimpleContentRestrictionModel;
            if (parent == K_complexContent) return &kComplexDerivationModel;
            return &kSimpleRestrictionModel;
        case K_extension:
            return parent == K_simpleContent ? &kSimpleContentExtensionModel : &kComplexDerivationModel;
        case K_list: return &kListModel;
        case K_union: return &kUnionModel;
        case K_group: return top ? &kNamedGroupModel : &kOnlyAnnotationModel;
        case K_attributeGroup: return top ? &kNamedAttributeGroupModel : &kOnlyAnnotationModel;
        case K_all: return &kAllModel;
        case K_choice:
        case K_sequence: return &kGroupContentModel;
        case K_unique:
        case K_key:
        case K_keyref: return has_ref ? &kOnlyAnnotationModel : &kIdentityModel;
        default: return &kOnlyAnnotationModel;
    }
}

// The names of a set as "xs:a, xs:b or xs:c" in out.
void describe(name_set s, char* out, size_t size) {
    size_t used = 0;
    out[0] = '\0';
    int total = 0;
    for (int i = 0; i < K_count; i++)
        if (s & bit(static_cast<kid>(i))) total++;
    int seen = 0;
    for (int i = 0; i < K_count && used < size; i++) {
        if (!(s & bit(static_cast<kid>(i)))) continue;
        const char* sep = seen == 0 ? "" : seen + 1 == total ? " or " : ", ";
        int n = snprintf(out + used, size - used, "%sxs:%s", sep, kNames[i]);
        if (n < 0) break;
        used += static_cast<size_t>(n);
        seen++;
    }
}

// What the walk knows of a schema document: whether its elements are read
// in no namespace (the compiler takes a schema element in no namespace for
// one written without a namespace).
struct doc_view {
    quorvel_element* root;
    bool no_namespace;
    // The groups the document redefines or overrides, by local name; NULL
    // when there are none.
    xsd_decl_table* redefined;
};

// Whether e's place is left unjudged for its version conditions: none is,
// as they are applied before the checks run (xsd_apply_conditions).
bool conditional(quorvel_element*) { return false; }

// The kind of e as a schema element: K_unknown for a schema element the
// compiler does not know, K_count + 1 for an element of another namespace.
constexpr int kForeign = K_count + 1;
int kind_of(const doc_view& v, quorvel_element* e, const char** local, const char** uri) {
    *local = nullptr;
    *uri = nullptr;
    quorvel_element_expanded_name(e, local, nullptr, uri);
    if (!*local || !**local) return kForeign;
    bool schema_ns = *uri && std::strcmp(*uri, kXsdNamespace) == 0;
    if (!schema_ns && !(v.no_namespace && (!*uri || !**uri))) return kForeign;
    return kid_of(*local);
}

bool blank(const char* s) {
    for (; s && *s; s++)
        if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r') return false;
    return true;
}

// Minimum and maximum occurrence of a particle as written; a bound that is
// absent reads as 1, "unbounded" as -1, anything else that is not a
// number as -2 (refused elsewhere).
long read_bound(quorvel_element* e, const char* name) {
    const char* v = quorvel_element_attribute(e, name);
    if (!v) return 1;
    while (*v == ' ' || *v == '\t' || *v == '\n' || *v == '\r') v++;
    if (!std::strncmp(v, "unbounded", 9)) return -1;
    long n = 0;
    bool digits = false;
    if (*v == '+') v++;
    for (; *v >= '0' && *v <= '9'; v++) {
        digits = true;
        if (n < 1000000) n = n * 10 + (*v - '0');
    }
    return digits ? n : -2;
}

// The compositor of the named group that the group reference e names,
// K_unknown when it names none (the reference check reports that).
kid referenced_compositor(quorvel_xsd* xsd, const doc_view& v, quorvel_element* e) {
    const char* ref = quorvel_element_attribute(e, "ref");
    if (!ref || !*ref || !xsd->decls) return K_unknown;
    const char* ns = nullptr;
    const char* local = nullptr;
    if (!xsd_resolve_qname(e, ref, &ns, &local) || !*local) return K_unknown;
    quorvel_element* g = xsd_decl_find(xsd->decls, XSD_DECL_GROUP, *ns ? ns : nullptr, local);
    if (!g) return K_unknown;
    const char* l = nullptr;
    const char* u = nullptr;
    // A group the document redefines or overrides is read in its new form.
    if (v.redefined)
        if (quorvel_element* d = xsd_decl_find(v.redefined, XSD_DECL_GROUP, nullptr, local)) g = d;
    for (quorvel_element* c = xsd_first_child_element(g); c; c = xsd_next_element(c)) {
        int ck = kind_of(v, c, &l, &u);
        if (ck == K_all || ck == K_choice || ck == K_sequence) return static_cast<kid>(ck);
    }
    return K_unknown;
}

// The global complex type a derivation's base names, NULL when none (a
// built-in or simple base, or a name the reference check reports).
quorvel_element* base_type(quorvel_xsd* xsd, quorvel_element* derivation) {
    const char* ref = quorvel_element_attribute(derivation, "base");
    if (!ref || !*ref || !xsd->decls) return nullptr;
    const char* ns = nullptr;
    const char* local = nullptr;
    if (!xsd_resolve_qname(derivation, ref, &ns, &local) || !*local) return nullptr;
    return xsd_decl_find(xsd->decls, XSD_DECL_COMPLEX_TYPE, *ns ? ns : nullptr, local);
}

// Whether the compositor p holds any particle.
bool own_particle_or_member(const doc_view& v, quorvel_element* p) {
    const char* l = nullptr;
    const char* u = nullptr;
    for (quorvel_element* c = xsd_first_child_element(p); c; c = xsd_next_element(c)) {
        int ck = kind_of(v, c, &l, &u);
        if (ck == K_element || ck == K_any || ck == K_group || ck == K_all || ck == K_choice || ck == K_sequence)
            return true;
    }
    return false;
}

// The shape of a type's content particle, as far as where an all group may
// stand is concerned: none (or one that admits nothing), an all group (its
// element kept for its minOccurs), or any other particle.
struct content_shape {
    enum kind_t { empty, all, other, unknown } kind;
    quorvel_element* all_group;
};

// The particle a complex type or a complex content derivation writes
// itself (group, all, choice or sequence), NULL when none.
quorvel_element* own_particle(const doc_view& v, quorvel_element* e) {
    const char* l = nullptr;
    const char* u = nullptr;
    for (quorvel_element* c = xsd_first_child_element(e); c; c = xsd_next_element(c)) {
        int ck = kind_of(v, c, &l, &u);
        if (ck == K_group || ck == K_all || ck == K_choice || ck == K_sequence) return c;
    }
    return nullptr;
}

content_shape shape_of_particle(quorvel_xsd* xsd, const doc_view& v, quorvel_element* p) {
    if (!p || read_bound(p, "maxOccurs") == 0) return {content_shape::empty, nullptr};
    const char* l = nullptr;
    const char* u = nullptr;
    int pk = kind_of(v, p, &l, &u);
    if (pk == K_group) {
        kid target = referenced_compositor(xsd, v, p);
        if (target == K_unknown) return {content_shape::unknown, nullptr};
        return {target == K_all ? content_shape::all : content_shape::other, target == K_all ? p : nullptr};
    }
    // An all group or sequence without particles, or an optional empty
    // choice, admits nothing.
    if (!own_particle_or_member(v, p) && (pk != K_choice || read_bound(p, "minOccurs") == 0))
        return {content_shape::empty, nullptr};
    return {pk == K_all ? content_shape::all : content_shape::other, pk == K_all ? p : nullptr};
}

// The content of the complex type t as its derivation chain makes it
// (followed through complex content for at most depth more steps).
content_shape shape_of_type(quorvel_xsd* xsd, const doc_view& v, quorvel_element* t, int depth) {
    const char* l = nullptr;
    const char* u = nullptr;
    for (quorvel_element* c = xsd_first_child_element(t); c; c = xsd_next_element(c)) {
        int ck = kind_of(v, c, &l, &u);
        if (ck == K_simpleContent) return {content_shape::empty, nullptr};
        if (ck != K_complexContent) continue;
        for (quorvel_element* d = xsd_first_child_element(c); d; d = xsd_next_element(d)) {
            int dk = kind_of(v, d, &l, &u);
            if (dk == K_restriction) return shape_of_particle(xsd, v, own_particle(v, d));
            if (dk != K_extension) continue;
            content_shape own = shape_of_particle(xsd, v, own_particle(v, d));
            // A base that is not a global complex type here (a built-in,
            // or a chain that does not end) leaves the shape unknown.
            quorvel_element* base = depth > 0 ? base_type(xsd, d) : nullptr;
            content_shape inherited =
                base ? shape_of_type(xsd, v, base, depth - 1) : content_shape{content_shape::unknown, nullptr};
            if (inherited.kind == content_shape::unknown || own.kind == content_shape::unknown) return {content_shape::unknown, nullptr};
            if (own.kind == content_shape::empty) return inherited;
            if (inherited.kind == content_shape::empty) return own;
            return own.kind == content_shape::all && inherited.kind == content_shape::all ? own
                                                                                          : content_shape{content_shape::other, nullptr};
        }
        return {content_shape::empty, nullptr};
    }
    return shape_of_particle(xsd, v, own_particle(v, t));
}

// An extension adds its particle after its base's: an all group may only
// join a base without content or with an all group of the same minOccurs,
// and a base whose content is an all group takes only another all group.
int check_extension(quorvel_xsd* xsd, const doc_view& v, quorvel_element* ext) {
    content_shape own = shape_of_particle(xsd, v, own_particle(v, ext));
    if (own.kind == content_shape::empty || own.kind == content_shape::unknown) return 0;
    quorvel_element* base = base_type(xsd, ext);
    // A redefinition names the type it replaces by its own name, which
    // here finds the redefining type itself: its base is not read.
    for (quorvel_element* up = ext; up && base; up = quorvel_element_parent(up))
        if (up == base) base = nullptr;
    if (!base) return 0;
    content_shape inherited = shape_of_type(xsd, v, base, 32);
    if (inherited.kind == content_shape::empty || inherited.kind == content_shape::unknown) return 0;
    const char* name = quorvel_element_attribute(ext, "base");
    if (own.kind == content_shape::all && inherited.kind == content_shape::all) {
        long a = read_bound(own.all_group, "minOccurs"), b = read_bound(inherited.all_group, "minOccurs");
        if (a != b && a != -2 && b != -2)
            return xsd_check_fail(xsd, "cos-all-limited: the all group of an extension of '%s' must have the minOccurs of its base's",
                        name);
        return 0;
    }
    if (own.kind == content_shape::all || inherited.kind == content_shape::all)
        return xsd_check_fail(xsd, "cos-all-limited: an extension of '%s' cannot join an all group to other content", name);
    return 0;
}

// Rules of context beyond the content models: an all group stands alone as
// the content of a complex type or of a named group (once, possibly
// optional), or in another all group through a reference that it takes
// exactly once; the compositor of a named group carries no bounds.
int check_context(quorvel_xsd* xsd, const doc_view& v, quorvel_element* e, kid k, kid parent, bool parent_top) {
    if (k == K_group && parent != K_schema && parent != K_redefine && parent != K_override) {
        kid target = referenced_compositor(xsd, v, e);
        long min = read_bound(e, "minOccurs"), max = read_bound(e, "maxOccurs");
        if (parent == K_all) {
            if (target != K_all && target != K_unknown)
                return xsd_check_fail(xsd, "cos-all-limited: a group referenced in xs:all must be an xs:all group, not xs:%s",
                            kNames[target]);
            if ((min != 1 && min != -2) || (max != 1 && max != -2))
                return xsd_check_fail(xsd, "cos-all-limited: a group referenced in xs:all must have minOccurs and maxOccurs 1");
            return 0;
        }
        if (target != K_all) return 0;
        if (parent == K_sequence || parent == K_choice)
            return xsd_check_fail(xsd, "cos-all-limited: the all group '%s' cannot stand inside xs:%s",
                        quorvel_element_attribute(e, "ref"), kNames[parent]);
        if ((min != 0 && min != 1 && min != -2) || (max != 0 && max != 1 && max != -2))
            return xsd_check_fail(xsd, "cos-all-limited: a reference to the all group '%s' must have minOccurs 0 or 1 and "
                             "maxOccurs 0 or 1",
                        quorvel_element_attribute(e, "ref"));
        return 0;
    }
    bool compositor = k == K_all || k == K_choice || k == K_sequence;
    if (compositor && parent == K_group && parent_top) {
        if (quorvel_element_attribute(e, "minOccurs") || quorvel_element_attribute(e, "maxOccurs"))
            return xsd_check_fail(xsd, "s4s-att-not-allowed: xs:%s directly in a named xs:group cannot carry minOccurs or maxOccurs",
                        kNames[k]);
        return 0;
    }
    if (k == K_extension && parent == K_complexContent && check_extension(xsd, v, e) < 0) return -1;
    if (k == K_all) {
        long min = read_bound(e, "minOccurs"), max = read_bound(e, "maxOccurs");
        // A bound that is not a number has its own message elsewhere.
        if ((min != 0 && min != 1 && min != -2) || (max != 0 && max != 1 && max != -2))
            return xsd_check_fail(xsd, "cos-all-limited: xs:all must have minOccurs 0 or 1 and maxOccurs 0 or 1");
    }
    return 0;
}

// Reads the children of e (a schema element of kind k) against its model.
int check_children(quorvel_xsd* xsd, const doc_view& v, quorvel_element* e, kid k, const model* m) {
    struct state {
        uint8_t slot;
        uint8_t used;
        bool live;
    } st[3];
    for (uint8_t a = 0; a < m->count; a++) st[a] = state{0, 0, true};
    // Facets of a restriction seen so far: each is given once, but for
    // the repeatable enumeration, pattern and assertion.
    name_set facets_seen = 0;
    constexpr name_set kRepeatable = bit(K_enumeration) | bit(K_pattern) | bit(K_assertion);
    for (quorvel_node* n = quorvel_node_first_child(quorvel_element_as_node(e)); n; n = quorvel_node_next_sibling(n)) {
        int type = quorvel_node_get_type(n);
        if (type == QUORVEL_NODE_TEXT || type == QUORVEL_NODE_CDATA) {
            const char* text = quorvel_text_node_get_content(n);
            if (!blank(text)) {
                xsd_error_site(e);
                return xsd_check_fail(xsd, "s4s-elt-character: xs:%s cannot hold text ('%.24s')", kNames[k], text);
            }
            continue;
        }
        if (type != QUORVEL_NODE_ELEMENT) continue;
        quorvel_element* c = quorvel_node_as_element(n);
        if (conditional(c)) continue;
        xsd_error_site(c);
        const char* local = nullptr;
        const char* uri = nullptr;
        int ck = kind_of(v, c, &local, &uri);
        name_set b = ck < K_count ? bit(static_cast<kid>(ck)) : 0;
        if (ck == kForeign && k == K_restriction && uri && *uri) b = kOtherFacet;
        if (!b && ck == kForeign)
            return xsd_check_fail(xsd, "s4s-elt-invalid-content: xs:%s cannot hold the element '%s'%s%s%s", kNames[k],
                        local ? local : "", uri && *uri ? " of namespace '" : "", uri && *uri ? uri : "",
                        uri && *uri ? "'" : "");
        if (ck == K_unknown) return xsd_check_fail(xsd, "s4s-elt-invalid: xs:%s is not an element of schema documents", local);
        if ((b & kFacets & ~kRepeatable & ~kOtherFacet) && k == K_restriction) {
            if (facets_seen & b)
                return xsd_check_fail(xsd, "src-single-facet-value: xs:%s is given more than once in one xs:restriction", local);
            facets_seen |= b;
        }
        bool any = false;
        for (uint8_t a = 0; a < m->count; a++) {
            if (!st[a].live) continue;
            const run& r = m->alternatives[a];
            state& s = st[a];
            // Stay in the slot while it takes the child, else move on past
            // slots whose minimum is met.
            while (s.slot < r.count) {
                const slot& sl = r.slots[s.slot];
                if ((sl.names & b) && (sl.max == kMany || s.used < sl.max)) break;
                if (s.used < sl.min) {
                    s.slot = r.count;
                    break;
                }
                s.slot++;
                s.used = 0;
            }
            if (s.slot >= r.count) {
                s.live = false;
                continue;
            }
            if (s.used < 0xFE) s.used++;
            any = true;
        }
        if (!any && b == kOtherFacet)
            return xsd_check_fail(xsd, "s4s-elt-invalid-content: xs:%s cannot hold the element '%s' of namespace '%s' here",
                        kNames[k], local, uri);
        if (!any) return xsd_check_fail(xsd, "s4s-elt-invalid-content: xs:%s cannot hold xs:%s here", kNames[k], local);
    }
    // Some alternative must have every remaining slot's minimum met.
    name_set missing = 0;
    for (uint8_t a = 0; a < m->count; a++) {
        if (!st[a].live) continue;
        const run& r = m->alternatives[a];
        bool ok = true;
        for (uint8_t i = st[a].slot; i < r.count; i++) {
            uint8_t used = i == st[a].slot ? st[a].used : 0;
            if (used < r.slots[i].min) {
                missing |= r.slots[i].names;
                ok = false;
                break;
            }
        }
        if (ok) return 0;
    }
    char names[120];
    describe(missing, names, sizeof names);
    xsd_error_site(e);
    return xsd_check_fail(xsd, "s4s-elt-must-match: xs:%s must contain %s", kNames[k], names);
}

// Files the groups that the document's redefines and overrides define.
// -1 when memory runs out.
int collect_redefined(quorvel_xsd* xsd, doc_view* v) {
    const char* l = nullptr;
    const char* u = nullptr;
    for (quorvel_element* r = xsd_first_child_element(v->root); r; r = xsd_next_element(r)) {
        int rk = kind_of(*v, r, &l, &u);
        if (rk != K_redefine && rk != K_override) continue;
        for (quorvel_element* d = xsd_first_child_element(r); d; d = xsd_next_element(d)) {
            const char* name = quorvel_element_attribute(d, "name");
            if (kind_of(*v, d, &l, &u) != K_group || !name || !*name) continue;
            if (!v->redefined) v->redefined = static_cast<xsd_decl_table*>(quorvel_work_calloc(sizeof(xsd_decl_table)));
            if (!v->redefined || !xsd_decl_add(v->redefined, XSD_DECL_GROUP, nullptr, name, d, 0))
                return xsd_check_fail(xsd, "out of memory while checking the schema");
        }
    }
    return 0;
}

// Reads the children of the schema element and of every schema element
// below it, depth first without recursion; `top` marks the global
// components (children of the schema element, a redefine or an override).
int walk(quorvel_xsd* xsd, const doc_view& v) {
    quorvel_element* root = v.root;
    const char* local = nullptr;
    const char* uri = nullptr;
    if (check_children(xsd, v, root, K_schema, model_for(K_schema, true, K_unknown, false, false)) < 0) return -1;
    quorvel_element* e = xsd_first_child_element(root);
    while (e) {
        xsd_error_site(e);
        quorvel_element* parent = quorvel_element_parent(e);
        const char* pl = nullptr;
        const char* pu = nullptr;
        int pk = kind_of(v, parent, &pl, &pu);
        quorvel_element* grand = parent == root ? nullptr : quorvel_element_parent(parent);
        bool top = pk == K_schema || pk == K_redefine || pk == K_override;
        int gk = grand ? kind_of(v, grand, &pl, &pu) : kForeign;
        bool parent_top = gk == K_schema || gk == K_redefine || gk == K_override;
        int k = kind_of(v, e, &local, &uri);
        // Every child was read against its parent's model already, so this
        // is a known schema element (or one left to conditional inclusion).
        kid ek = static_cast<kid>(k);
        bool judged = k < K_count && !conditional(e);
        if (judged && check_context(xsd, v, e, ek, static_cast<kid>(pk), parent_top) < 0) return -1;
        const char* mode = ek == K_openContent ? quorvel_element_attribute(e, "mode") : nullptr;
        const model* m = judged ? model_for(ek, top, static_cast<kid>(pk), quorvel_element_attribute(e, "ref") != nullptr,
                                            mode && !std::strcmp(mode, "none"))
                                : nullptr;
        quorvel_element* child = nullptr;
        if (m) {
            if (check_children(xsd, v, e, ek, m) < 0) return -1;
            child = xsd_first_child_element(e);
        }
        if (child) {
            e = child;
            continue;
        }
        while (e) {
            quorvel_element* next = xsd_next_element(e);
            if (next) {
                e = next;
                break;
            }
            e = quorvel_element_parent(e);
            if (e == root) return 0;
        }
    }
    return 0;
}

}  // namespace

int xsd_check_children(quorvel_xsd* xsd, quorvel_element* root) {
    doc_view v{};
    const char* local = nullptr;
    const char* uri = nullptr;
    quorvel_element_expanded_name(root, &local, nullptr, &uri);
    v.root = root;
    v.no_namespace = !uri || !*uri;
    int rk = kind_of(v, root, &local, &uri);
    if (rk != K_schema) return 0;
    int r = collect_redefined(xsd, &v);
    if (r == 0) r = walk(xsd, v);
    xsd_decl_table_free(v.redefined);
    return r;
}
