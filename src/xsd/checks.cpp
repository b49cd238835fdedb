// Checks of a parsed schema document that run before anything is captured:
// its structure, the derivation of complex types, that every ref names a
// global declaration, unique particle attribution, and the target
// namespace of included documents. Each stops at its first violation,
// stores one message on the handle and answers -1; 0 when all is well.
//
// Nothing here keeps process-wide state: wildcard lists are read in
// place, and the first sets of the particle check live in working memory,
// not on the stack.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "core/core.h"
#include "dom/dom.h"
#include "quorvel.h"
#include "xsd/xsd.h"

namespace {

constexpr char kXmlNamespace[] = "http://www.w3.org/XML/1998/namespace";
constexpr char kXmlnsNamespace[] = "http://www.w3.org/2000/xmlns/";

bool named(quorvel_element* e, const char* local) {
    const char* n = xsd_schema_local_name(e);
    return n && !strcmp(n, local);
}

const char* attr(quorvel_element* e, const char* name) { return quorvel_element_attribute(e, name); }
bool non_empty(const char* v) { return v && *v; }


// Depth-first walk over the elements below top, in document order, with
// no recursion: the depth of a schema document is not bounded by anything
// else. visit(e, depth) answers whether to enter e's children (1), to pass
// them over (0), or to stop the walk with that answer (-1); depth is 0 for
// the children of top.
template <typename Visit>
int walk_below(quorvel_element* top, Visit&& visit) {
    quorvel_element* e = xsd_first_child_element(top);
    int d = 0;
    while (e) {
        xsd_error_site(e);
        int v = visit(e, d);
        if (v < 0) return -1;
        quorvel_element* child = v ? xsd_first_child_element(e) : nullptr;
        if (child) {
            e = child;
            d++;
            continue;
        }
        while (e) {
            quorvel_element* next = xsd_next_element(e);
            if (next) {
                e = next;
                break;
            }
            if (d == 0) return 0;
            e = quorvel_element_parent(e);
            d--;
        }
    }
    return 0;
}

// ---- Structure -------------------------------------------------------------------------------

// The unprefixed attributes a schema element may carry besides id, as
// " "-separated lists: for its global form (a child of the schema element
// or of a redefine or override) and for its local form. Elements that are
// not in the table, being unknown to the compiler, take any attribute.
struct attr_rule {
    const char* element;
    const char* global;
    const char* local;
};

constexpr char kFacet[] = "value fixed";
constexpr char kOccurs[] = "minOccurs maxOccurs";
constexpr char kXpath[] = "xpath xpathDefaultNamespace";
constexpr char kTest[] = "test xpathDefaultNamespace";

constexpr attr_rule kAttrRules[] = {
    {"schema", "attributeFormDefault blockDefault defaultAttributes elementFormDefault finalDefault targetNamespace "
               "version xpathDefaultNamespace", nullptr},
    {"annotation", "", nullptr},
    {"appinfo", "source", nullptr},
    {"documentation", "source", nullptr},
    {"include", "schemaLocation", nullptr},
    {"redefine", "schemaLocation", nullptr},
    {"override", "schemaLocation", nullptr},
    {"import", "namespace schemaLocation", nullptr},
    {"element", "abstract block default final fixed name nillable substitutionGroup type",
     "block default fixed form maxOccurs minOccurs name nillable ref targetNamespace type"},
    {"attribute", "default fixed inheritable name type",
     "default fixed form inheritable name ref targetNamespace type use"},
    {"complexType", "abstract block defaultAttributesApply final mixed name", "defaultAttributesApply mixed"},
    {"simpleType", "final name", ""},
    {"group", "name", "ref minOccurs maxOccurs"},
    {"attributeGroup", "name", "ref"},
    {"all", kOccurs, nullptr},
    {"choice", kOccurs, nullptr},
    {"sequence", kOccurs, nullptr},
    {"any", "minOccurs maxOccurs namespace notNamespace notQName processContents", nullptr},
    {"anyAttribute", "namespace notNamespace notQName processContents", nullptr},
    {"complexContent", "mixed", nullptr},
    {"simpleContent", "", nullptr},
    {"restriction", "base", nullptr},
    {"extension", "base", nullptr},
    {"list", "itemType", nullptr},
    {"union", "memberTypes", nullptr},
    {"minExclusive", kFacet, nullptr},
    {"minInclusive", kFacet, nullptr},
    {"maxExclusive", kFacet, nullptr},
    {"maxInclusive", kFacet, nullptr},
    {"totalDigits", kFacet, nullptr},
    {"fractionDigits", kFacet, nullptr},
    {"length", kFacet, nullptr},
    {"minLength", kFacet, nullptr},
    {"maxLength", kFacet, nullptr},
    {"whiteSpace", kFacet, nullptr},
    {"explicitTimezone", kFacet, nullptr},
    {"maxScale", kFacet, nullptr},
    {"minScale", kFacet, nullptr},
    {"enumeration", "value", nullptr},
    {"pattern", "value", nullptr},
    {"assertion", kTest, nullptr},
    {"assert", kTest, nullptr},
    {"alternative", "test type xpathDefaultNamespace", nullptr},
    {"unique", "name ref", nullptr},
    {"key", "name ref", nullptr},
    {"keyref", "name ref refer", nullptr},
    {"selector", kXpath, nullptr},
    {"field", kXpath, nullptr},
    {"notation", "name public system", nullptr},
    {"openContent", "mode", nullptr},
    {"defaultOpenContent", "appliesToEmpty mode", nullptr},
};

// Whether word is one of the " "-separated members of list.
bool in_list(const char* list, const char* word) {
    size_t n = strlen(word);
    for (const char* p = list; *p;) {
        while (*p == ' ') p++;
        const char* start = p;
        while (*p && *p != ' ') p++;
        if (static_cast<size_t>(p - start) == n && n && !memcmp(start, word, n)) return true;
    }
    return false;
}

// The list of attributes an element of that local name may carry in its
// form (top or local), NULL when it may carry any.
const char* allowed_attrs(const char* x, int top) {
    for (const attr_rule& r : kAttrRules)
        if (!strcmp(r.element, x)) return top || !r.local ? r.global : r.local;
    return nullptr;
}

bool allowed_in(const char* list, const char* name) { return !list || !strcmp(name, "id") || in_list(list, name); }

int attr_allowed(const char* x, int top, const char* name) {
    return allowed_in(allowed_attrs(x, top), name) ? 1 : 0;
}

// The attributes a reference may carry besides ref and id: the occurrence
// bounds of an element or group reference, the use and value constraint of
// an attribute reference. Whatever else it says belongs to the declaration
// it names.
const char* ref_companions(const char* x) {
    if (!strcmp(x, "element") || !strcmp(x, "group")) return kOccurs;
    if (!strcmp(x, "attribute")) return "default fixed inheritable use";
    return nullptr;
}

// The attribute a schema element cannot do without, "" when none: global
// components are named, local group and attribute group references name
// their definition, a keyref names its key, a selector or field its path,
// an include, redefine or override its document, and a facet its value.
const char* required_attr(const char* x, int top) {
    static const char* const kNamedGlobals[] = {"element", "attribute", "complexType", "simpleType",
                                                "group",   "attributeGroup", "notation"};
    if (top)
        for (const char* g : kNamedGlobals)
            if (!strcmp(x, g)) return "name";
    if (!strcmp(x, "group") || !strcmp(x, "attributeGroup")) return "ref";
    if (!strcmp(x, "selector") || !strcmp(x, "field")) return "xpath";
    for (const attr_rule& r : kAttrRules)
        if (!strcmp(r.element, x) && (r.global == kFacet || !strcmp(r.global, "value"))) return "value";
    if (!strcmp(x, "include") || !strcmp(x, "redefine") || !strcmp(x, "override")) return "schemaLocation";
    return "";
}

// minOccurs/maxOccurs as strtol reads them: explicit when digits were read
// and the value is not negative.
bool read_occurs(const char* v, long* out) {
    if (!non_empty(v)) return false;
    char* end = nullptr;
    long n = strtol(v, &end, 10);
    if (end == v || n < 0) return false;
    // strtol skips a sign and white space; digits must have been read.
    bool digits = false;
    for (const char* p = v; p < end; p++)
        if (*p >= '0' && *p <= '9') digits = true;
    if (!digits) return false;
    *out = n;
    return true;
}

// minOccurs is 1 unless it says otherwise, so a maxOccurs of 0 alone
// admits no count at all. Bounds past the range of long read as its
// largest value.
int check_occurs(quorvel_xsd* xsd, quorvel_element* e, const char* x) {
    long min = 1, max = 1;
    if (!read_occurs(attr(e, "minOccurs"), &min)) min = 1;
    const char* max_text = attr(e, "maxOccurs");
    if (!read_occurs(max_text, &max)) max = 1;
    bool unbounded = max_text && !strcmp(max_text, "unbounded");
    // Compared whole: a bound past 32 bits is large, not negative.
    if (!unbounded && max < min) return xsd_check_fail(xsd, "occurrence: xs:%s minOccurs (%ld) exceeds maxOccurs (%ld)", x, min, max);
    return 0;
}

// A type named by an attribute or written inline, never both: the rule
// per schema element, the attribute, the inline children it excludes and,
// where the rule holds only there, the schema element that must be the
// parent (a simpleContent restriction may name a complex base and restrict
// its simple content inline).
struct type_or_inline {
    const char* element;
    const char* attribute;
    const char* children;
    const char* parent;
    const char* code;
};

constexpr type_or_inline kTypeOrInline[] = {
    {"element", "type", "complexType simpleType", nullptr, "src-element.3"},
    {"attribute", "type", "simpleType", nullptr, "src-attribute.4"},
    {"restriction", "base", "simpleType", "simpleType", "src-simple-type.2"},
    {"list", "itemType", "simpleType", nullptr, "src-simple-type.3"},
};

int check_type_or_inline(quorvel_xsd* xsd, quorvel_element* e, const char* x) {
    for (const type_or_inline& r : kTypeOrInline) {
        if (strcmp(r.element, x) != 0 || !non_empty(attr(e, r.attribute))) continue;
        if (r.parent && !named(quorvel_element_parent(e), r.parent)) continue;
        for (quorvel_element* k = xsd_first_child_element(e); k; k = xsd_next_element(k)) {
            const char* kx = xsd_schema_local_name(k);
            if (kx && in_list(r.children, kx))
                return xsd_check_fail(xsd, "%s: xs:%s cannot carry both a '%s' attribute and an inline type child", r.code, x,
                            r.attribute);
        }
    }
    return 0;
}

int check_one(quorvel_xsd* xsd, quorvel_element* e, const char* x, int top) {
    const char* ref = attr(e, "ref");
    const char* companions = non_empty(ref) && !top ? ref_companions(x) : nullptr;
    // The element's rule is found once, not for each attribute.
    const char* allowed = allowed_attrs(x, top);
    for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a)) {
        const char* name = quorvel_attribute_get_name(a);
        if (!strncmp(name, "xmlns", 5)) continue;
        // Attributes of other namespaces (xml:lang, an application's own)
        // may stand on every schema element.
        const char* ns = quorvel_attribute_namespace_uri(a);
        if (ns && *ns && strcmp(ns, kXsdNamespace) != 0) continue;
        if (!allowed_in(allowed, name))
            return xsd_check_fail(xsd, "src-%s: The attribute '%s' is not allowed on xs:%s", x, name, x);
        // A reference carries no part of the declaration it names (a name
        // is told apart below, with its own message).
        if (companions && strcmp(name, "ref") != 0 && strcmp(name, "id") != 0 && strcmp(name, "name") != 0 &&
            !in_list(companions, name))
            return xsd_check_fail(xsd, "src-%s: xs:%s with 'ref' cannot carry '%s'", x, x, name);
    }
    bool is_element = !strcmp(x, "element");
    if (is_element || !strcmp(x, "attribute")) {
        const char* name = attr(e, "name");
        if (non_empty(name) && non_empty(ref)) return xsd_check_fail(xsd, "src-attribute.1: xs:%s cannot carry both 'name' and 'ref'", x);
        if (non_empty(name) && !is_element && !strcmp(name, "xmlns"))
            return xsd_check_fail(xsd, "scc-no-xmlns: an attribute declaration must not be named 'xmlns'");
        if (!non_empty(name) && !non_empty(ref)) return xsd_check_fail(xsd, "src-attribute.1: xs:%s requires 'name' or 'ref'", x);
        if (non_empty(attr(e, "default")) && non_empty(attr(e, "fixed")))
            return xsd_check_fail(xsd, "src-element.1: xs:%s cannot carry both 'default' and 'fixed'", x);
        // A default applies when the attribute is absent, which only an
        // optional attribute may be.
        const char* use = attr(e, "use");
        if (!is_element && attr(e, "default") && use && strcmp(use, "optional") != 0)
            return xsd_check_fail(xsd, "src-attribute.2: xs:attribute with a 'default' must have use 'optional', not '%s'", use);
        if (check_type_or_inline(xsd, e, x) < 0) return -1;
        return is_element ? check_occurs(xsd, e, x) : 0;
    }
    if (check_type_or_inline(xsd, e, x) < 0) return -1;
    const char* required = required_attr(x, top);
    if (*required && !attr(e, required)) return xsd_check_fail(xsd, "src-%s: xs:%s requires '%s'", x, x, required);
    if (!strcmp(x, "sequence") || !strcmp(x, "choice") || !strcmp(x, "all") || !strcmp(x, "group") ||
        !strcmp(x, "any"))
        return check_occurs(xsd, e, x);
    return 0;
}

}  // namespace

int xsd_check_structure(quorvel_xsd* xsd, quorvel_element* root, int depth) {
    (void)depth;
    // The schema element's own attributes first.
    const char* rx = xsd_schema_local_name(root);
    xsd_error_site(root);
    if (rx && check_one(xsd, root, rx, 1) < 0) return -1;
    return walk_below(root, [xsd](quorvel_element* e, int d) {
        const char* x = xsd_schema_local_name(e);
        if (!x) return 1;
        // The children of a redefine or override are global components
        // like those of the schema element.
        const char* parent = d == 1 ? xsd_schema_local_name(quorvel_element_parent(e)) : nullptr;
        int top = d == 0 || (parent && (!strcmp(parent, "redefine") || !strcmp(parent, "override")));
        if (check_one(xsd, e, x, top) < 0) return -1;
        // The content of appinfo and documentation belongs to applications
        // and readers: nothing in it is a schema component.
        return strcmp(x, "appinfo") != 0 && strcmp(x, "documentation") != 0 ? 1 : 0;
    });
}

bool xsd_declares_qualified_attribute(quorvel_element* root) {
    const char* default_form = attr(root, "attributeFormDefault");
    bool qualified_default = default_form && !strcmp(default_form, "qualified");
    return walk_below(root, [qualified_default](quorvel_element* e, int d) {
        const char* x = xsd_schema_local_name(e);
        if (!x) return 0;
        if (strcmp(x, "attribute") != 0 || !non_empty(attr(e, "name"))) return 1;
        const char* form = attr(e, "form");
        bool qualified = d == 0 || (form ? !strcmp(form, "qualified") : qualified_default);
        return qualified ? -1 : 1;
    }) < 0;
}

int xsd_attr_allowed(const char* local_name, int top, const char* attribute_name) {
    return attr_allowed(local_name, top, attribute_name);
}

// ---- QName resolution ------------------------------------------------------------------------

// Every reference of a schema is resolved here, from its element up to the
// root: each element's declarations are read in one pass.
thread_local uint64_t xsd_prefix_climb_steps = 0;
thread_local uint64_t xsd_upa_comparisons = 0;

namespace {

// What one compile remembers of its documents: the roots of those it keeps
// to its end, and which of their elements declare namespaces (in schemas,
// mostly the roots alone). A climb then reads the declarations of those
// elements only, and an element whose climb ends at a root not listed
// (a document read and dropped on the way, whose memory may be reused)
// climbs again the plain way.
struct prefix_memo {
    quorvel_grow_array<const quorvel_element*> roots;      // sorted
    quorvel_grow_array<const quorvel_element*> declaring;  // sorted

    static bool among(const quorvel_grow_array<const quorvel_element*>& set, const quorvel_element* e) {
        return std::binary_search(set.data, set.data + set.count, e, std::less<const quorvel_element*>());
    }
    bool declares(const quorvel_element* e) const {
        // Most schemas declare on a handful of elements: a scan beats a search.
        if (declaring.count <= 8) {
            for (size_t i = 0; i < declaring.count; i++)
                if (declaring.data[i] == e) return true;
            return false;
        }
        return among(declaring, e);
    }
    // Every element of the document below root, in document order; false
    // when memory runs out.
    bool gather(quorvel_element* root) {
        quorvel_element* e = root;
        for (;;) {
            if (quorvel_element_namespace_count(e) && !declaring.push(e)) return false;
            if (quorvel_element* k = xsd_first_child_element(e)) {
                e = k;
                continue;
            }
            while (e != root && !xsd_next_element(e)) e = quorvel_element_parent(e);
            if (e == root) return true;
            e = xsd_next_element(e);
        }
    }
    void release() {
        roots.release();
        declaring.release();
    }
};

thread_local prefix_memo* t_prefix_memo = nullptr;

}  // namespace

xsd_prefix_scope::xsd_prefix_scope(const quorvel_xsd* x) : state_(nullptr), previous_(t_prefix_memo) {
    t_prefix_memo = nullptr;
    if (!x || !x->doc_count) return;
    auto* m = static_cast<prefix_memo*>(quorvel_work_calloc(sizeof(prefix_memo)));
    if (!m) return;
    bool ok = true;
    for (size_t i = 0; i < x->doc_count && ok; i++)
        if (quorvel_element* root = x->docs[i].root) ok = m->roots.push(root) && m->gather(root);
    if (!ok) {
        m->release();
        quorvel_work_free(m);
        return;
    }
    std::sort(m->roots.data, m->roots.data + m->roots.count, std::less<const quorvel_element*>());
    std::sort(m->declaring.data, m->declaring.data + m->declaring.count, std::less<const quorvel_element*>());
    state_ = m;
    t_prefix_memo = m;
}

xsd_prefix_scope::~xsd_prefix_scope() {
    t_prefix_memo = static_cast<prefix_memo*>(previous_);
    if (auto* m = static_cast<prefix_memo*>(state_)) {
        m->release();
        quorvel_work_free(m);
    }
}

const char* xsd_ns_for_prefix(quorvel_element* e, const char* prefix, size_t prefix_len) {
    size_t length = prefix ? prefix_len : 0;
    if (const prefix_memo* memo = t_prefix_memo; memo && e) {
        uint64_t reads = 0;
        quorvel_element* top = e;
        for (quorvel_element* k = e; k; k = quorvel_element_parent(k)) {
            top = k;
            if (!memo->declares(k)) continue;
            reads++;
            if (const char* own = quorvel_element_own_namespace_n(k, prefix, length)) {
                xsd_prefix_climb_steps += reads;
                return own;
            }
        }
        xsd_prefix_climb_steps += reads;
        if (prefix_memo::among(memo->roots, top)) return "";
    }
    for (; e; e = quorvel_element_parent(e)) {
        xsd_prefix_climb_steps++;
        if (const char* uri = quorvel_element_own_namespace_n(e, prefix, length)) return uri;
    }
    return "";
}

bool xsd_resolve_qname(quorvel_element* e, const char* q, const char** ns, const char** local) {
    *ns = "";
    *local = "";
    if (!non_empty(q)) return false;
    const char* colon = strchr(q, ':');
    if (!colon) {
        *ns = xsd_ns_for_prefix(e, nullptr, 0);
        *local = q;
        return true;
    }
    size_t plen = static_cast<size_t>(colon - q);
    const char* uri = xsd_ns_for_prefix(e, q, plen);
    if (!*uri) {
        if (plen == 3 && !memcmp(q, "xml", 3)) {
            uri = kXmlNamespace;
        } else if (plen == 5 && !memcmp(q, "xmlns", 5)) {
            uri = kXmlnsNamespace;
        } else {
            return false;
        }
    }
    *ns = uri;
    *local = colon + 1;
    return true;
}

// ---- References ------------------------------------------------------------------------------

namespace {

// The kind of declaration a reference from a schema element of that name
// names, and the word for it in messages.
struct ref_kind {
    const char* element;
    int32_t kind;
    const char* word;
};

constexpr ref_kind kRefKinds[] = {{"element", XSD_DECL_ELEMENT, "element"},
                                  {"attribute", XSD_DECL_ATTRIBUTE, "attribute"},
                                  {"group", XSD_DECL_GROUP, "group"},
                                  {"attributeGroup", XSD_DECL_ATTRIBUTE_GROUP, "attribute group"}};

const ref_kind* ref_kind_of(const char* x) {
    for (const ref_kind& k : kRefKinds)
        if (!strcmp(k.element, x)) return &k;
    return nullptr;
}

// The declarations of one document when the compiler gave none (the
// checks run on their own): its direct children only.
bool collect_own(xsd_decl_table* table, quorvel_element* root) {
    const char* tns = attr(root, "targetNamespace");
    for (quorvel_element* k = xsd_first_child_element(root); k; k = xsd_next_element(k)) {
        const char* x = xsd_schema_local_name(k);
        if (!x) continue;
        const ref_kind* kind = ref_kind_of(x);
        const char* name = attr(k, "name");
        if (!kind || !non_empty(name)) continue;
        if (!xsd_decl_add(table, kind->kind, non_empty(tns) ? tns : nullptr, name, k, 0)) return false;
    }
    return true;
}

// chameleon: for a document without a target namespace of its own that
// takes the including one's, that namespace (its references without a
// namespace name its components); else NULL.
int refs_walk(quorvel_xsd* xsd, quorvel_element* top, const xsd_decl_table* table, const char* chameleon) {
    // The schema document's default attribute group (version 1.1) is a
    // reference as well: to an attribute group.
    const char* group = xsd->is_1_1 ? attr(top, "defaultAttributes") : nullptr;
    if (group) {
        const char* ns;
        const char* local;
        bool bound = xsd_resolve_qname(top, group, &ns, &local) && *local;
        bool found = bound && (xsd_decl_find(table, XSD_DECL_ATTRIBUTE_GROUP, *ns ? ns : nullptr, local) ||
                               (!*ns && chameleon && xsd_decl_find(table, XSD_DECL_ATTRIBUTE_GROUP, chameleon, local)));
        // An unbound prefix is refused before, by the check of attribute values.
        if (!found) {
            char message[512];
            if (bound)
                snprintf(message, sizeof message,
                         "src-resolve: the defaultAttributes value '{%.200s}%.200s' does not resolve to an attribute "
                         "group declaration", ns, local);
            else
                snprintf(message, sizeof message,
                         "src-resolve: the defaultAttributes value '%.200s' does not resolve to an attribute group "
                         "declaration", group);
            xsd_set_error(xsd, message);
            return -1;
        }
    }
    return walk_below(top, [xsd, table, chameleon](quorvel_element* e, int) {
        const char* x = xsd_schema_local_name(e);
        if (!x) return 0;
        const ref_kind* kind = ref_kind_of(x);
        const char* ref = kind ? attr(e, "ref") : nullptr;
        if (!non_empty(ref)) return 1;
        const char* ns;
        const char* local;
        bool bound = xsd_resolve_qname(e, ref, &ns, &local);
        bool xml_builtin = bound && !strcmp(ns, kXmlNamespace) &&
                           (!strcmp(local, "lang") || !strcmp(local, "space") || !strcmp(local, "base") ||
                            !strcmp(local, "id"));
        // The four attributes of the schema-instance namespace are
        // declared by XML Schema itself.
        xml_builtin = xml_builtin ||
                      (bound && !strcmp(ns, kXsiNamespace) &&
                       (!strcmp(local, "type") || !strcmp(local, "nil") || !strcmp(local, "schemaLocation") ||
                        !strcmp(local, "noNamespaceSchemaLocation")));
        // A reference names a declaration of its own kind: an element
        // reference is not answered by an attribute of that name.
        if (xml_builtin || (bound && *local && xsd_decl_find(table, kind->kind, *ns ? ns : nullptr, local))) return 1;
        if (bound && *local && !*ns && chameleon && xsd_decl_find(table, kind->kind, chameleon, local)) return 1;
        char message[512];
        snprintf(message, sizeof message, "src-element.2: The QName value '{%s}%s' does not resolve to a(n) %s declaration",
                 ns, local, kind->word);
        xsd_set_error(xsd, message);
        return -1;
    });
}

}  // namespace

int xsd_check_refs(quorvel_xsd* xsd, quorvel_element* root) {
    // The compiler's table holds the global declarations of every document
    // of the compilation, read in full before this check runs, so a
    // reference resolves whatever the order or the file of its target.
    if (xsd && xsd->decls) {
        // Every document of the compilation: a reference an imported or
        // included document cannot resolve refuses the schema as it refuses
        // that document alone.
        int r = refs_walk(xsd, root, xsd->decls, nullptr);
        for (uint64_t i = 1; !r && xsd->docs && i < xsd->doc_count; i++) {
            const xsd_loaded_doc& d = xsd->docs[i];
            if (d.skip || !d.root) continue;
            const char* own = attr(d.root, "targetNamespace");
            r = refs_walk(xsd, d.root, xsd->decls, !own && d.target_namespace ? d.target_namespace : nullptr);
        }
        return r;
    }
    auto* own = static_cast<xsd_decl_table*>(quorvel_work_calloc(sizeof(xsd_decl_table)));
    if (!own || !collect_own(own, root)) {
        xsd_decl_table_free(own);
        xsd_set_error(xsd, "out of memory");
        return -1;
    }
    int r = refs_walk(xsd, root, own, nullptr);
    xsd_decl_table_free(own);
    return r;
}

// ---- Derivation ------------------------------------------------------------------------------

quorvel_element* xsd_find_child(quorvel_element* e, const char* local) {
    for (quorvel_element* k = xsd_first_child_element(e); k; k = xsd_next_element(k))
        if (named(k, local)) return k;
    return nullptr;
}

quorvel_element* xsd_find_any_attribute(quorvel_element* top) {
    // Depth first, document order, entering schema elements only.
    quorvel_element* found = nullptr;
    walk_below(top, [&found](quorvel_element* e, int) {
        const char* x = xsd_schema_local_name(e);
        if (x && !strcmp(x, "anyAttribute")) {
            found = e;
            return -1;
        }
        return x ? 1 : 0;
    });
    return found;
}

namespace {

bool means_mixed(const char* v) { return v && (!strcmp(v, "true") || !strcmp(v, "1")); }

// Whether a complex type is mixed: the mixed attribute of its
// complexContent when that has one, else the type's own.
bool type_is_mixed(quorvel_element* type, quorvel_element* cc) {
    const char* m = cc ? attr(cc, "mixed") : nullptr;
    return means_mixed(m ? m : attr(type, "mixed"));
}

// The particle among the children of e (a group reference or a
// compositor), or NULL; an empty sequence or all, a choice or a group
// that can occur no times count as none.
quorvel_element* content_particle(quorvel_element* e) {
    for (quorvel_element* k = xsd_first_child_element(e); k; k = xsd_next_element(k)) {
        const char* x = xsd_schema_local_name(k);
        if (!x || (strcmp(x, "group") && strcmp(x, "sequence") && strcmp(x, "choice") && strcmp(x, "all"))) continue;
        const char* max = attr(k, "maxOccurs");
        if (max && !strcmp(max, "0")) return nullptr;
        if (!strcmp(x, "group")) return k;
        for (quorvel_element* q = xsd_first_child_element(k); q; q = xsd_next_element(q))
            if (xsd_schema_local_name(q) && !named(q, "annotation")) return k;
        return nullptr;
    }
    return nullptr;
}

// An extension keeps the kind of content of its base: mixed stays mixed
// and element-only stays element-only, and a base with simple content has
// no element content to extend. A derived type that adds no particle takes
// its base's content as it is, a base without content and not mixed takes
// whatever is added, and a base that is itself an extension adding
// nothing has the content of a type further up, which is not compared.
bool extension_keeps_content_type(quorvel_element* t, quorvel_element* cc, quorvel_element* ext,
                                  quorvel_element* b) {
    // Simple content is kept by an extension that adds nothing to it.
    if (xsd_find_child(b, "simpleContent")) return !content_particle(ext) && !type_is_mixed(t, cc);
    if (!content_particle(ext)) return true;
    quorvel_element* ccb = xsd_find_child(b, "complexContent");
    quorvel_element* db = ccb ? xsd_find_child(ccb, "extension") : nullptr;
    quorvel_element* pb = content_particle(ccb ? (db ? db : xsd_find_child(ccb, "restriction")) : b);
    bool b_mixed = type_is_mixed(b, ccb);
    if (!pb && !b_mixed) return true;
    return type_is_mixed(t, cc) == b_mixed;
}

// The named complex types at the top of one document, sorted by name (and
// document order among equal names), so that each derivation finds its
// base in log time: a long chain of derived types would otherwise scan the
// document once per type.
struct named_type {
    const char* name;
    size_t order;
    quorvel_element* type;
};

struct type_index {
    quorvel_grow_array<named_type> types;
    bool built = false;

    bool build(quorvel_element* root) {
        built = true;
        size_t order = 0;
        for (quorvel_element* k = xsd_first_child_element(root); k; k = xsd_next_element(k)) {
            const char* name = named(k, "complexType") ? attr(k, "name") : nullptr;
            if (name && !types.push(named_type{name, order++, k})) return false;
        }
        std::sort(types.data, types.data + types.count, [](const named_type& a, const named_type& b) {
            int c = strcmp(a.name, b.name);
            return c ? c < 0 : a.order < b.order;
        });
        return true;
    }
    // The first type of that name in document order, or NULL.
    quorvel_element* find(const char* local) const {
        size_t lo = 0, hi = types.count;
        while (lo < hi) {
            size_t mid = lo + (hi - lo) / 2;
            if (strcmp(types.data[mid].name, local) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo < types.count && !strcmp(types.data[lo].name, local) ? types.data[lo].type : nullptr;
    }
};

int check_derivation_indexed(quorvel_xsd* xsd, quorvel_element* root, type_index* index) {
    char message_buffer[512];
    const char* root_tns = attr(root, "targetNamespace");
    if (!root_tns) root_tns = "";
    for (quorvel_element* t = xsd_first_child_element(root); t; t = xsd_next_element(t)) {
        if (!named(t, "complexType")) continue;
        xsd_error_site(t);
        quorvel_element* cc = xsd_find_child(t, "complexContent");
        if (!cc) continue;
        quorvel_element* d = xsd_find_child(cc, "extension");
        bool extension = d != nullptr;
        if (!d) d = xsd_find_child(cc, "restriction");
        if (!d) continue;
        const char* base = attr(d, "base");
        if (!non_empty(base)) continue;
        const char* ns;
        const char* local;
        if (!xsd_resolve_qname(t, base, &ns, &local) || !*local || !strcmp(ns, kXsdNamespace)) continue;
        if (strcmp(root_tns, ns) != 0) continue;
        if (!index->built && !index->build(root)) {
            xsd_set_error(xsd, "out of memory while checking the schema");
            return -1;
        }
        quorvel_element* b = index->find(local);
        if (!b) continue;
        if (extension) {
            if (!extension_keeps_content_type(t, cc, d, b)) {
                xsd_set_error(xsd, "derivation-ok: the content type of both, the type and its base type, must either "
                                   "'mixed' or 'element-only'");
                return -1;
            }
            continue;
        }
        // The complete wildcards: a restriction's own, intersected over
        // its attribute groups; the base's as its instances see it.
        xsd_attr_wild w{}, wb{};
        int r = xsd_complete_attr_wildcard(xsd, d, nullptr, &w);
        if (r == XSD_WILD_OK && w.ns) r = xsd_type_attr_wildcard(xsd, b, &wb);
        int subset = r == XSD_WILD_OK && w.ns && wb.ns ? xsd_attr_wild_subset(&w, &wb, !xsd->is_1_1) : 1;
        if (subset == 0 && !xsd->is_1_1 && xsd_attr_wild_subset_of_other_1_0(&w, &wb, root_tns)) subset = 1;
        bool has_w = w.ns != nullptr, has_wb = wb.ns != nullptr;
        xsd_attr_wild_clear(&w);
        xsd_attr_wild_clear(&wb);
        if (r == XSD_WILD_NO_MEMORY || subset < 0) {
            xsd_set_error(xsd, "out of memory while checking the schema");
            return -1;
        }
        if (r == XSD_WILD_NOT_EXPRESSIBLE) {
            snprintf(message_buffer, sizeof message_buffer,
                     "the attribute wildcards of complex type '%s' or of its base '%s' combine into one a version 1.0 "
                     "schema cannot express",
                     attr(t, "name") ? attr(t, "name") : "(anonymous)", local);
            xsd_set_error(xsd, message_buffer);
            return -1;
        }
        if (!has_w) continue;
        char message[512];
        if (!has_wb) {
            snprintf(message, sizeof message,
                     "derivation-ok-restriction-4.1: the complex type definition has an attribute wildcard, but the "
                     "base complex type definition '%s' does not have one",
                     local);
            xsd_set_error(xsd, message);
            return -1;
        }
        if (!subset) {
            snprintf(message, sizeof message,
                     "derivation-ok-restriction-4.1: the attribute wildcard is not a valid subset of the wildcard in "
                     "the base complex type definition '%s'",
                     local);
            xsd_set_error(xsd, message);
            return -1;
        }
    }
    return 0;
}

}  // namespace

quorvel_element* xsd_content_taking_extension(quorvel_element* type) {
    quorvel_element* cc = xsd_find_child(type, "complexContent");
    quorvel_element* ext = cc ? xsd_find_child(cc, "extension") : nullptr;
    return ext && !content_particle(ext) && !type_is_mixed(type, cc) ? ext : nullptr;
}

int xsd_check_derivation(quorvel_xsd* xsd, quorvel_element* root) {
    type_index index;
    int result = check_derivation_indexed(xsd, root, &index);
    index.types.release();
    return result;
}

// ---- Target namespace of included documents --------------------------------------------------

namespace {

// base + "/" + location into out; false when it would be cut.
bool join_path(char* out, size_t size, const char* base, const char* location) {
    int n = snprintf(out, size, "%s/%s", base, location);
    return n >= 0 && static_cast<size_t>(n) < size;
}

}  // namespace

int xsd_check_include_tns_pass(quorvel_xsd* xsd, quorvel_element* root, const char* target_namespace,
                               const char* base_dir, int depth) {
    if (depth >= 9 || !base_dir) return 0;
    // The path and the directory of a followed document, off the stack:
    // the check nests once per document level.
    auto* buffers = static_cast<char*>(quorvel_work_alloc(2 * 4096));
    if (!buffers) {
        xsd_set_error(xsd, "out of memory");
        return -1;
    }
    char* path = buffers;
    char* dir = buffers + 4096;
    int result = 0;
    for (quorvel_element* k = xsd_first_child_element(root); k; k = xsd_next_element(k)) {
        const char* x = xsd_schema_local_name(k);
        if (!x || (strcmp(x, "include") && strcmp(x, "redefine") && strcmp(x, "override") && strcmp(x, "import")))
            continue;
        const char* location = attr(k, "schemaLocation");
        if (!location) continue;
        xsd_error_site(k);
        // The compiler has usually loaded the document this element names
        // already; only one it has not (a second include of a file it read
        // through another element) is read again here.
        quorvel_element* r = nullptr;
        const char* loaded_dir = nullptr;
        for (size_t i = 0; i < xsd->doc_count && !r; i++)
            if (xsd->docs[i].via == k) {
                r = xsd->docs[i].root;
                loaded_dir = xsd->docs[i].base_dir;
            }
        quorvel_document* doc = nullptr;
        if (!r) {
            // A path that would be cut names another file: it is not read.
            const char* folder;
            const char* rest;
            xsd_location_parts(base_dir, location, &folder, &rest);
            if (!join_path(path, 4096, folder, rest)) continue;
            size_t len = 0;
            int outcome = 0;
            char* text = xsd_read_schema_location(path, &len, &outcome);
            if (!text) continue;
            int status = 0;
            doc = len ? quorvel_parse_string(text, len, &status) : nullptr;
            free(text);
            if (!doc) continue;
            r = quorvel_document_root(doc);
            if (!r) {
                quorvel_document_free(doc);
                continue;
            }
        }
        const char* t2 = attr(r, "targetNamespace");
        // An override, like an include, takes a document of the same target
        // namespace or one of none (whose components then take the
        // overriding document's).
        if (!strcmp(x, "override") && non_empty(t2) &&
            (!non_empty(target_namespace) || strcmp(t2, target_namespace) != 0)) {
            char message[1024];
            if (!non_empty(target_namespace))
                snprintf(message, sizeof message,
                         "src-override: the target namespace '%.160s' of the overridden schema '%.160s' has to be "
                         "absent, since the overriding schema has no target namespace",
                         t2, location);
            else
                snprintf(message, sizeof message,
                         "src-override: the target namespace '%.160s' of the overridden schema '%.160s' differs "
                         "from '%.160s' of the overriding schema",
                         t2, location, target_namespace);
            xsd_error_site(k);
            xsd_set_error(xsd, message);
            if (doc) quorvel_document_free(doc);
            result = -1;
            break;
        }
        if (strcmp(x, "import") != 0 && strcmp(x, "override") != 0 && non_empty(t2)) {
            char message[512];
            bool fails = false;
            if (!non_empty(target_namespace)) {
                snprintf(message, sizeof message,
                         "src-include.1: the target namespace '%s' of the included/redefined schema '%s' has to be "
                         "absent, since the including schema has no target namespace",
                         t2, location);
                fails = true;
            } else if (strcmp(t2, target_namespace) != 0) {
                snprintf(message, sizeof message,
                         "src-include.1: the target namespace '%s' of the included/redefined schema '%s' differs "
                         "from '%s' of the including schema",
                         t2, location, target_namespace);
                fails = true;
            }
            if (fails) {
                xsd_error_site(k);
                xsd_set_error(xsd, message);
                if (doc) quorvel_document_free(doc);
                result = -1;
                break;
            }
        }
        // A document of no target namespace taken in by an include,
        // redefine or override has the including document's, and so do the
        // documents it takes in.
        const char* nested_tns = !strcmp(x, "import") || non_empty(t2) ? t2 : target_namespace;
        if (loaded_dir) {
            if (xsd_check_include_tns_pass(xsd, r, nested_tns, loaded_dir, depth + 1) < 0) {
                result = -1;
                break;
            }
            continue;
        }
        const char* slash = strrchr(path, '/');
        const char* back = strrchr(path, '\\');
        if (back && (!slash || back > slash)) slash = back;
        if (slash) {
            size_t n = static_cast<size_t>(slash - path);
            memcpy(dir, path, n);
            dir[n] = '\0';
            if (xsd_check_include_tns_pass(xsd, r, nested_tns, dir, depth + 1) < 0) {
                xsd_error_site(k);
                quorvel_document_free(doc);
                result = -1;
                break;
            }
        }
        // Nothing may stay pointing into the document read here.
        xsd_error_site(k);
        quorvel_document_free(doc);
    }
    quorvel_work_free(buffers);
    return result;
}

// ---- Unique particle attribution --------------------------------------------------------------

namespace {

constexpr int kUpaMaxDepth = 25;
constexpr int kUpaMaxEntries = 64;
constexpr int kUpaMaxParticles = 64;

// One member of a first set: an element name with its namespace, or a
// wildcard's namespace list. Views into the schema document.
struct upa_entry {
    const char* name;      // NULL for a wildcard
    const char* ns;        // element: "" or the target namespace
    const char* wildcard;  // wildcard: its list, "##any" when it has none
};

struct upa_set {
    upa_entry entries[kUpaMaxEntries];
    int count;
};

bool is_particle(quorvel_element* e) {
    const char* x = xsd_schema_local_name(e);
    return x && strcmp(x, "annotation") != 0;
}

const char* after_last_colon(const char* s) {
    const char* c = strrchr(s, ':');
    return c ? c + 1 : s;
}

bool ns_token_covers(const char* token, size_t len, const char* n, const char* t) {
    auto is = [&](const char* word) { return strlen(word) == len && !memcmp(token, word, len); };
    if (is("##any")) return true;
    if (is("##other")) return *n && (!t || !*t || strcmp(n, t) != 0);
    if (is("##targetNamespace")) return *n && t && !strcmp(n, t);
    if (is("##local")) return !*n;
    return *n && strlen(n) == len && !memcmp(token, n, len);
}

}  // namespace

int xsd_upa_ns_covers(const char* w, const char* n, const char* t) {
    // The list is split at white space and each member compared whole, so
    // a namespace that merely contains another is not covered by it.
    if (!n) n = "";
    const char* p = w;
    while (*p) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') p++;
        const char* start = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') p++;
        if (p > start && ns_token_covers(start, static_cast<size_t>(p - start), n, t)) return 1;
    }
    return 0;
}

namespace {

// A particle with maxOccurs 0 stands for nothing: it admits no element.
bool never_occurs(quorvel_element* p) {
    long max = 1;
    return read_occurs(attr(p, "maxOccurs"), &max) && max == 0;
}

}  // namespace

int xsd_upa_nullable(quorvel_element* p, int depth) {
    if (depth >= kUpaMaxDepth) return 0;
    const char* x = xsd_schema_local_name(p);
    if (!x) return 0;
    const char* min = attr(p, "minOccurs");
    if ((min && !strcmp(min, "0")) || never_occurs(p)) return 1;
    bool choice = !strcmp(x, "choice");
    if (!choice && strcmp(x, "sequence") != 0) return 0;
    for (quorvel_element* q = xsd_first_child_element(p); q; q = xsd_next_element(q)) {
        if (!is_particle(q)) continue;
        int n = xsd_upa_nullable(q, depth + 1);
        if (choice && n) return 1;
        if (!choice && !n) return 0;
    }
    return choice ? 0 : 1;
}

namespace {

void upa_add(upa_set* s, const upa_entry& e) {
    if (s->count < kUpaMaxEntries) s->entries[s->count++] = e;
}

// The namespace of a local element declaration in a content model: its
// own targetNamespace, else the target namespace t when its form, or
// without one its schema document's elementFormDefault, says qualified;
// else none ("").
const char* local_element_ns(quorvel_element* p, const char* t) {
    if (const char* own = attr(p, "targetNamespace")) return own;
    const char* form = attr(p, "form");
    if (!form) {
        quorvel_element* schema = quorvel_element_parent(p);
        while (schema) {
            const char* x = xsd_schema_local_name(schema);
            if (x && !strcmp(x, "schema")) break;
            schema = quorvel_element_parent(schema);
        }
        form = schema ? attr(schema, "elementFormDefault") : nullptr;
    }
    return form && !strcmp(form, "qualified") && t ? t : "";
}

void xsd_upa_first(quorvel_element* p, upa_set* s, const char* t, int depth) {
    const char* x = xsd_schema_local_name(p);
    if (!x || never_occurs(p)) return;
    if (!strcmp(x, "element")) {
        const char* ref = attr(p, "ref");
        if (non_empty(ref)) {
            // A reference names its declaration's namespace, which need
            // not be the target namespace (an imported element).
            const char* ns;
            const char* local;
            if (xsd_resolve_qname(p, ref, &ns, &local) && *local) upa_add(s, {local, ns, nullptr});
            return;
        }
        const char* name = attr(p, "name");
        if (!non_empty(name)) return;
        upa_add(s, {after_last_colon(name), local_element_ns(p, t), nullptr});
        return;
    }
    if (!strcmp(x, "any")) {
        const char* list = attr(p, "namespace");
        upa_add(s, {nullptr, "", list ? list : "##any"});
        return;
    }
    bool seq = !strcmp(x, "sequence") || !strcmp(x, "group");
    bool alt = !strcmp(x, "choice") || !strcmp(x, "all");
    if ((!seq && !alt) || depth >= kUpaMaxDepth - 1) return;
    for (quorvel_element* q = xsd_first_child_element(p); q && s->count < kUpaMaxEntries; q = xsd_next_element(q)) {
        if (!is_particle(q)) continue;
        xsd_upa_first(q, s, t, depth + 1);
        if (seq && !xsd_upa_nullable(q, depth + 1)) break;
    }
}

// Calls f(token, length) for each white-space separated member of list
// until f answers true; answers whether one did.
template <typename F>
bool any_token(const char* list, F&& f) {
    for (const char* p = list; *p;) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') p++;
        const char* start = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') p++;
        if (p > start && f(start, static_cast<size_t>(p - start))) return true;
    }
    return false;
}

bool token_is(const char* token, size_t len, const char* word) {
    return strlen(word) == len && !memcmp(token, word, len);
}

// Whether two wildcard namespace lists admit a namespace in common,
// compared by the namespaces they stand for, not by their text.
bool wildcards_overlap(const char* a, const char* b, const char* t) {
    auto open = [](const char* list, const char* word) {
        return any_token(list, [word](const char* k, size_t n) { return token_is(k, n, word); });
    };
    auto non_empty_list = [](const char* list) { return any_token(list, [](const char*, size_t) { return true; }); };
    if (open(a, "##any")) return non_empty_list(b);
    if (open(b, "##any")) return non_empty_list(a);
    if (open(a, "##other") && open(b, "##other")) return true;
    // One list names its namespaces: one of them admitted by the other.
    if (open(a, "##other")) {
        const char* swap = a;
        a = b;
        b = swap;
    }
    return any_token(a, [b, t, &open](const char* k, size_t n) {
        char uri[512];
        const char* ns;
        if (token_is(k, n, "##local")) {
            ns = "";
        } else if (token_is(k, n, "##targetNamespace")) {
            ns = t ? t : "";
        } else {
            if (n >= sizeof uri) return true;  // too long to compare: counted as shared
            memcpy(uri, k, n);
            uri[n] = '\0';
            ns = uri;
        }
        // ##targetNamespace of a schema without one stands for no namespace.
        return xsd_upa_ns_covers(b, ns, t) != 0 || (!*ns && (!t || !*t) && open(b, "##targetNamespace"));
    });
}

// Under version 1.1 an element and a wildcard that both admit a name do
// not compete: the element is chosen. Version 1.0 counts them as a
// conflict.
int xsd_upa_first_overlap(const upa_entry* a, const upa_entry* b, const char* t, bool element_wins) {
    xsd_upa_comparisons++;
    if (!a->name && !b->name) return wildcards_overlap(a->wildcard, b->wildcard, t);
    if (element_wins && (!a->name || !b->name)) return 0;
    if (!a->name) return xsd_upa_ns_covers(a->wildcard, b->ns, t);
    if (!b->name) return xsd_upa_ns_covers(b->wildcard, a->ns, t);
    // Names in no namespace ("": unqualified local elements, references to
    // no-namespace declarations) never compete with names in the target
    // namespace.
    return !strcmp(a->name, b->name) && !strcmp(a->ns, b->ns);
}

bool sets_overlap(const upa_set& a, const upa_set& b, const char* t, bool element_wins) {
    for (int i = 0; i < a.count; i++)
        for (int j = 0; j < b.count; j++)
            if (xsd_upa_first_overlap(&a.entries[i], &b.entries[j], t, element_wins)) return true;
    return false;
}

// Whether two branches of a choice overlap. Element names are sorted, so
// that a choice of many branches costs its names' sorting rather than a
// comparison of every pair; only wildcards are held against every entry
// of the other branches.
bool choice_overlaps(const upa_set* sets, int n, const char* t, bool element_wins) {
    struct named {
        const upa_entry* entry;
        int branch;
    };
    quorvel_grow_array<named> names;
    bool wildcards = false;
    for (int i = 0; i < n; i++)
        for (int k = 0; k < sets[i].count; k++) {
            if (!sets[i].entries[k].name) {
                wildcards = true;
            } else if (!names.push({&sets[i].entries[k], i})) {
                // Out of memory: every pair is compared instead.
                names.release();
                for (int a = 0; a < n; a++)
                    for (int b = a + 1; b < n; b++)
                        if (sets_overlap(sets[a], sets[b], t, element_wins)) return true;
                return false;
            }
        }
    std::sort(names.data, names.data + names.count, [](const named& a, const named& b) {
        int k = strcmp(a.entry->name, b.entry->name);
        if (!k) k = strcmp(a.entry->ns, b.entry->ns);
        return k ? k < 0 : a.branch < b.branch;
    });
    bool found = false;
    for (size_t i = 1; i < names.count && !found; i++) {
        // Within a run of one name, the first and last branches differ
        // when any two do (the run is sorted by branch).
        const named& a = names.data[i - 1];
        const named& b = names.data[i];
        found = a.branch != b.branch && xsd_upa_first_overlap(a.entry, b.entry, t, element_wins);
    }
    names.release();
    if (found || !wildcards) return found;
    for (int i = 0; i < n; i++)
        for (int k = 0; k < sets[i].count; k++) {
            const upa_entry* w = &sets[i].entries[k];
            if (w->name) continue;
            for (int j = 0; j < n; j++) {
                if (j == i) continue;
                for (int m = 0; m < sets[j].count; m++)
                    if (xsd_upa_first_overlap(w, &sets[j].entries[m], t, element_wins)) return true;
            }
        }
    return false;
}

// Whether a particle can end at more than one count (optional, or a range
// of repeats): only then can the next element be its own or a follower's.
// A fixed count such as minOccurs 2 with maxOccurs 2 leaves no choice.
bool optional_or_repeating(quorvel_element* p) {
    long min = 1, max = 1;
    if (!read_occurs(attr(p, "minOccurs"), &min)) min = 1;
    if (min == 0) return true;
    const char* max_text = attr(p, "maxOccurs");
    if (max_text && !strcmp(max_text, "unbounded")) return true;
    if (!read_occurs(max_text, &max)) max = 1;
    return max > min;
}

// The first sets of a compositor's particles, each computed once.
int compare_particles(quorvel_xsd* xsd, quorvel_element* const* particles, int n, bool sequence, const char* t,
                      int depth) {
    // Only the counts start at zero: a set's entries are written before
    // they are read, and clearing 64 of them per particle cost more than
    // the comparisons.
    auto* sets = static_cast<upa_set*>(quorvel_work_alloc(static_cast<size_t>(n) * sizeof(upa_set)));
    if (!sets) {
        xsd_set_error(xsd, "out of memory");
        return -1;
    }
    for (int i = 0; i < n; i++) sets[i].count = 0;
    if (depth + 1 < kUpaMaxDepth)
        for (int i = 0; i < n; i++) xsd_upa_first(particles[i], &sets[i], t, depth + 1);
    const char* message = nullptr;
    if (!sequence) {
        if (choice_overlaps(sets, n, t, xsd->is_1_1 != 0))
            message = "upa: the content model is not deterministic: ambiguous choice branches";
    } else {
        // An optional or repeating particle competes with the particles
        // that can follow it directly: those after it up to and including
        // the first that must occur.
        for (int k = 0; k + 1 < n && !message; k++) {
            if (!optional_or_repeating(particles[k])) continue;
            for (int j = k + 1; j < n && !message; j++) {
                if (sets_overlap(sets[k], sets[j], t, xsd->is_1_1 != 0))
                    message = "upa: the content model is not deterministic: an optional or repeating particle "
                              "overlaps a following particle";
                if (!xsd_upa_nullable(particles[j], depth + 1)) break;
            }
        }
    }
    quorvel_work_free(sets);
    if (message) {
        xsd_set_error(xsd, message);
        return -1;
    }
    return 0;
}

}  // namespace

int xsd_upa_check_node(quorvel_xsd* xsd, quorvel_element* e, const char* target_namespace, int depth) {
    if (depth >= kUpaMaxDepth) return 0;
    const char* x = xsd_schema_local_name(e);
    if (!x) return 0;
    quorvel_element* particles[kUpaMaxParticles];
    int n = 0;
    for (quorvel_element* k = xsd_first_child_element(e); k && n < kUpaMaxParticles; k = xsd_next_element(k))
        if (is_particle(k)) particles[n++] = k;
    bool alt = !strcmp(x, "choice") || !strcmp(x, "all");
    bool seq = !strcmp(x, "sequence");
    xsd_error_site(e);
    if ((alt || seq) && n >= 2 && compare_particles(xsd, particles, n, seq, target_namespace, depth) < 0) return -1;
    for (int i = 0; i < n; i++)
        if (xsd_upa_check_node(xsd, particles[i], target_namespace, depth + 1) < 0) return -1;
    return 0;
}

int xsd_check_fail(quorvel_xsd* xsd, const char* format, ...) {
    char message[160];
    va_list ap;
    va_start(ap, format);
    vsnprintf(message, sizeof message, format, ap);
    va_end(ap);
    xsd_set_error(xsd, message);
    return -1;
}
