// The values of the attributes schema elements carry, read as their types
// read them (white space collapsed): names, QNames with bound prefixes,
// URIs, booleans and the word sets of block, final, form, use,
// processContents and wildcard namespace lists; and the ids, which are
// names and unique within one schema document. One walk per document, run
// by the compile driver before capture; the first fault stores its message.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "quorvel.h"
#include "xsd/xsd.h"

namespace {

constexpr char kXmlNamespace[] = "http://www.w3.org/XML/1998/namespace";

// How an attribute's value is read.
enum class value_kind : uint8_t {
    name,             // an NCName
    qname,            // a QName whose prefix is bound where it is written
    qname_list,       // white-space separated QNames, each bound
    uri,              // an anyURI
    boolean,          // true, false, 1 or 0
    one_word,         // exactly one of the words
    word_list,        // "#all" alone, or a list of the words (possibly empty)
    namespace_list,   // ##any, ##other, or a list of URIs, ##targetNamespace and ##local
    excluded_uris,    // a list of URIs, ##targetNamespace and ##local
    excluded_qnames,  // a list of QNames and the words
    xpath_namespace,  // a URI or one of the words
};

// One attribute of one schema element (element NULL: of every schema
// element that carries it). The first row that matches decides.
struct value_rule {
    const char* element;
    const char* attribute;
    value_kind kind;
    const char* words;
};

constexpr char kFacets[] =
    " minExclusive minInclusive maxExclusive maxInclusive totalDigits fractionDigits length minLength maxLength "
    "whiteSpace explicitTimezone maxScale minScale ";

constexpr value_rule kValueRules[] = {
    {nullptr, "name", value_kind::name, nullptr},
    {nullptr, "ref", value_kind::qname, nullptr},
    {nullptr, "type", value_kind::qname, nullptr},
    {nullptr, "base", value_kind::qname, nullptr},
    {nullptr, "itemType", value_kind::qname, nullptr},
    {nullptr, "refer", value_kind::qname, nullptr},
    {nullptr, "defaultAttributes", value_kind::qname, nullptr},
    {nullptr, "memberTypes", value_kind::qname_list, nullptr},
    // A list since elements may head several groups; a single QName is a
    // list of one.
    {nullptr, "substitutionGroup", value_kind::qname_list, nullptr},
    {nullptr, "targetNamespace", value_kind::uri, nullptr},
    {nullptr, "schemaLocation", value_kind::uri, nullptr},
    {nullptr, "source", value_kind::uri, nullptr},
    {nullptr, "system", value_kind::uri, nullptr},
    {"import", "namespace", value_kind::uri, nullptr},
    {"any", "namespace", value_kind::namespace_list, nullptr},
    {"anyAttribute", "namespace", value_kind::namespace_list, nullptr},
    {nullptr, "notNamespace", value_kind::excluded_uris, nullptr},
    {"any", "notQName", value_kind::excluded_qnames, "##defined ##definedSibling"},
    {"anyAttribute", "notQName", value_kind::excluded_qnames, "##defined"},
    {nullptr, "xpathDefaultNamespace", value_kind::xpath_namespace, "##defaultNamespace ##targetNamespace ##local"},
    {nullptr, "abstract", value_kind::boolean, nullptr},
    {nullptr, "nillable", value_kind::boolean, nullptr},
    {nullptr, "mixed", value_kind::boolean, nullptr},
    {nullptr, "inheritable", value_kind::boolean, nullptr},
    {nullptr, "defaultAttributesApply", value_kind::boolean, nullptr},
    {nullptr, "appliesToEmpty", value_kind::boolean, nullptr},
    {kFacets, "fixed", value_kind::boolean, nullptr},
    {nullptr, "form", value_kind::one_word, "qualified unqualified"},
    {nullptr, "elementFormDefault", value_kind::one_word, "qualified unqualified"},
    {nullptr, "attributeFormDefault", value_kind::one_word, "qualified unqualified"},
    {nullptr, "use", value_kind::one_word, "optional prohibited required"},
    {nullptr, "processContents", value_kind::one_word, "skip lax strict"},
    {"openContent", "mode", value_kind::one_word, "none interleave suffix"},
    {"defaultOpenContent", "mode", value_kind::one_word, "interleave suffix"},
    {"element", "block", value_kind::word_list, "extension restriction substitution"},
    {"element", "final", value_kind::word_list, "extension restriction"},
    {"complexType", "block", value_kind::word_list, "extension restriction"},
    {"complexType", "final", value_kind::word_list, "extension restriction"},
    {"simpleType", "final", value_kind::word_list, "list union restriction extension"},
    {"schema", "blockDefault", value_kind::word_list, "extension restriction substitution"},
    {"schema", "finalDefault", value_kind::word_list, "extension restriction list union"},
};

bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A view of text; the values of the document are NUL-terminated, the
// views into them are not.
struct view {
    const char* p;
    size_t n;
    bool is(const char* word) const { return strlen(word) == n && memcmp(p, word, n) == 0; }
};

view trimmed(const char* v) {
    while (space(*v)) v++;
    size_t n = strlen(v);
    while (n && space(v[n - 1])) n--;
    return {v, n};
}

// Calls item for each white-space separated word of v, in order, until it
// answers false; answers whether every call answered true.
template <typename Item>
bool each_word(const char* v, Item&& item) {
    for (const char* p = v;;) {
        while (space(*p)) p++;
        if (!*p) return true;
        const char* start = p;
        while (*p && !space(*p)) p++;
        if (!item(view{start, static_cast<size_t>(p - start)})) return false;
    }
}

// Whether word is one of the " "-separated members of words.
bool among(const char* words, view word) {
    bool found = false;
    each_word(words, [&](view w) {
        found = w.n == word.n && memcmp(w.p, word.p, w.n) == 0;
        return !found;
    });
    return found;
}

bool is_ncname(view v) { return xsd_is_ncname_n(v.p, v.n) == 1; }
bool is_uri(view v) { return xsd_builtin_valid_n("xs:anyURI", v.p, v.n) == 1; }

struct walk_state;
const char* prefix_uri(walk_state* w, quorvel_element* e, const char* prefix, size_t n);

// A QName whose prefix, when it has one, is bound at e.
bool bound_qname(walk_state* w, quorvel_element* e, view v) {
    const char* colon = static_cast<const char*>(memchr(v.p, ':', v.n));
    if (!colon) return is_ncname(v);
    size_t plen = static_cast<size_t>(colon - v.p);
    if (!is_ncname({v.p, plen}) || !is_ncname({colon + 1, v.n - plen - 1})) return false;
    if (*prefix_uri(w, e, v.p, plen)) return true;
    return plen == 3 && !memcmp(v.p, "xml", 3);
}

// A URI in a wildcard's list: the words that start with "##" are keywords,
// and a keyword of another list is no URI.
bool uri_or_keyword(view w, const char* keywords) {
    if (w.n >= 2 && w.p[0] == '#' && w.p[1] == '#') return among(keywords, w);
    return is_uri(w);
}

bool value_ok(walk_state* w, quorvel_element* e, const value_rule& r, const char* v) {
    view t = trimmed(v);
    switch (r.kind) {
    case value_kind::name:
        return is_ncname(t);
    case value_kind::qname:
        return bound_qname(w, e, t);
    case value_kind::qname_list:
        return each_word(v, [w, e](view q) { return bound_qname(w, e, q); });
    case value_kind::uri:
        return is_uri(t);
    case value_kind::boolean:
        return t.is("true") || t.is("false") || t.is("1") || t.is("0");
    case value_kind::one_word:
        return among(r.words, t);
    case value_kind::word_list:
        if (t.is("#all")) return true;
        return each_word(v, [&r](view w) { return among(r.words, w); });
    case value_kind::namespace_list:
        if (t.is("##any") || t.is("##other")) return true;
        return each_word(v, [](view w) { return uri_or_keyword(w, "##targetNamespace ##local"); });
    case value_kind::excluded_uris:
        return each_word(v, [](view w) { return uri_or_keyword(w, "##targetNamespace ##local"); });
    case value_kind::excluded_qnames:
        return each_word(v, [w, e, &r](view q) {
            return q.n >= 2 && q.p[0] == '#' && q.p[1] == '#' ? among(r.words, q) : bound_qname(w, e, q);
        });
    case value_kind::xpath_namespace:
        return t.n >= 2 && t.p[0] == '#' && t.p[1] == '#' ? among(r.words, t) : is_uri(t);
    }
    return true;
}

const value_rule* rule_for(const char* element, const char* attribute) {
    for (const value_rule& r : kValueRules) {
        if (r.attribute[0] != attribute[0] || strcmp(r.attribute, attribute) != 0) continue;
        if (!r.element) return &r;
        if (r.element == kFacets) {
            size_t n = strlen(element);
            for (const char* p = strstr(kFacets, element); p; p = strstr(p + 1, element))
                if (p[-1] == ' ' && p[n] == ' ') return &r;
            continue;
        }
        if (!strcmp(r.element, element)) return &r;
    }
    return nullptr;
}

// An id of the document: its collapsed text and the element that carries it.
struct id_entry {
    const char* p;
    size_t n;
    size_t order;
    const char* element;
};

bool id_before(const id_entry& a, const id_entry& b) {
    int c = memcmp(a.p, b.p, std::min(a.n, b.n));
    if (c != 0) return c < 0;
    if (a.n != b.n) return a.n < b.n;
    return a.order < b.order;
}

// A unique, key or keyref of the compilation: named ones, and references
// to be resolved once every document has been read.
struct constraint_entry {
    const char* ns;  // "" for none
    const char* local;
    size_t local_n;
    const char* kind;  // unique, key or keyref
    const char* text;  // the ref as written (references only)
};

bool constraint_before(const constraint_entry& a, const constraint_entry& b) {
    int c = strcmp(a.ns, b.ns);
    if (c != 0) return c < 0;
    c = memcmp(a.local, b.local, std::min(a.local_n, b.local_n));
    if (c != 0) return c < 0;
    return a.local_n < b.local_n;
}

// What the walk keeps across the documents of one compilation.
struct walk_state {
    quorvel_xsd* xsd;
    quorvel_element* root;       // the schema element of the document walked
    const char* document_ns;     // its targetNamespace attribute, "" when none
    const char* components_ns;   // the namespace its components take, "" when none
    quorvel_grow_array<id_entry> ids;
    quorvel_grow_array<constraint_entry> constraints;
    quorvel_grow_array<constraint_entry> constraint_refs;
    // Elements on the path from below the root to the one checked that
    // declare namespaces; while there are none, a prefix means what it
    // means at the root, and the root's answers are kept.
    size_t path_declarations;
    quorvel_grow_array<uint8_t> path;  // per level below the root: 1 when it declares
    struct binding {
        const char* prefix;
        size_t n;
        const char* uri;
    };
    binding root_bindings[8];
    size_t root_binding_count;
    const char* schema_uri;  // the document's copy of the schema namespace, once met
};

// schema_name with the document's copy of the schema namespace remembered:
// a document keeps one copy of each namespace URI, so most elements
// compare by address.
const char* walk_schema_name(walk_state* w, quorvel_element* e) {
    const char* local = nullptr;
    const char* uri = nullptr;
    quorvel_element_expanded_name(e, &local, nullptr, &uri);
    if (!local || !*local || !uri) return nullptr;
    if (uri != w->schema_uri) {
        if (strcmp(uri, kXsdNamespace) != 0) return nullptr;
        w->schema_uri = uri;
    }
    return local;
}

const char* prefix_uri(walk_state* w, quorvel_element* e, const char* prefix, size_t n) {
    if (w->path_declarations) return xsd_ns_for_prefix(e, prefix, n);
    for (size_t i = 0; i < w->root_binding_count; i++) {
        const walk_state::binding& b = w->root_bindings[i];
        if (b.n == n && !memcmp(b.prefix, prefix, n)) return b.uri;
    }
    const char* uri = xsd_ns_for_prefix(w->root, prefix, n);
    if (w->root_binding_count < sizeof w->root_bindings / sizeof *w->root_bindings)
        w->root_bindings[w->root_binding_count++] = {prefix, n, uri};
    return uri;
}

// The attributes the placement rules read, taken in the one pass over an
// element's attributes (NULL when absent).
enum placed : uint8_t {
    kTargetNamespace,
    kForm,
    kName,
    kRef,
    kRefer,
    kMinOccurs,
    kMaxOccurs,
    kNamespace,
    kNotNamespace,
    kNotQName,
    kPublic,
    kSystem,
    kPlacedCount
};
constexpr const char* kPlacedNames[] = {"targetNamespace", "form",      "name",      "ref",
                                        "refer",           "minOccurs", "maxOccurs", "namespace",
                                        "notNamespace",    "notQName",  "public",    "system"};
static_assert(sizeof kPlacedNames / sizeof *kPlacedNames == kPlacedCount, "ORDER: placed");

int placed_index(const char* name) {
    for (int i = 0; i < kPlacedCount; i++)
        if (kPlacedNames[i][0] == name[0] && !strcmp(kPlacedNames[i], name)) return i;
    return -1;
}

// xml:lang is a language tag, or empty for none.
bool language_ok(const char* v) { return !*v || xsd_builtin_valid_n("xs:language", v, strlen(v)) == 1; }

int check_placement(walk_state* w, quorvel_element* e, const char* x, const char* const* at);
int check_constraint_refs(walk_state* w);

int check_element(walk_state* w, quorvel_element* e, const char* x) {
    quorvel_xsd* xsd = w->xsd;
    quorvel_grow_array<id_entry>* ids = &w->ids;
    const char* at[kPlacedCount] = {};
    for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a)) {
        const char* name = quorvel_attribute_get_name(a);
        const char* v = quorvel_attribute_get_value(e, a);
        if (!v) v = "";
        const char* ns = quorvel_attribute_namespace_uri(a);
        if (ns && *ns) {
            const char* colon = strchr(name, ':');
            if (!strcmp(ns, kXmlNamespace) && colon && !strcmp(colon + 1, "lang") && !language_ok(v))
                return xsd_check_fail(xsd, "xs:%s: the value '%.60s' of '%s' is not a language tag", x, v, name);
            continue;
        }
        if (name[0] == 'i' && name[1] == 'd' && !name[2]) {
            view t = trimmed(v);
            if (!is_ncname(t)) return xsd_check_fail(xsd, "xs:%s: the id '%.60s' is not a name", x, v);
            if (!ids->push({t.p, t.n, ids->count, x})) return xsd_check_fail(xsd, "out of memory while compiling the schema");
            continue;
        }
        int i = placed_index(name);
        if (i >= 0) at[i] = v;
        const value_rule* r = rule_for(x, name);
        if (r && !value_ok(w, e, *r, v)) {
            if (r->kind == value_kind::qname || r->kind == value_kind::qname_list)
                return xsd_check_fail(xsd, "xs:%s: the value '%.60s' of '%s' is not a QName with a declared prefix", x, v, name);
            return xsd_check_fail(xsd, "xs:%s: '%.60s' is not a valid value of '%s'", x, v, name);
        }
    }
    return check_placement(w, e, x, at);
}

// Depth-first over the schema elements below root, not entering the
// content of appinfo and documentation, which belongs to applications.
int check_document(walk_state* w, quorvel_element* root) {
    quorvel_xsd* xsd = w->xsd;
    quorvel_grow_array<id_entry>* ids = &w->ids;
    ids->count = 0;
    w->root = root;
    w->path_declarations = 0;
    w->path.count = 0;
    w->root_binding_count = 0;
    w->schema_uri = nullptr;
    const char* rx = walk_schema_name(w, root);
    xsd_error_site(root);
    if (rx && check_element(w, root, rx) < 0) return -1;
    quorvel_element* e = rx ? xsd_first_child_element(root) : nullptr;
    while (e) {
        uint8_t declares = quorvel_element_namespace_count(e) ? 1 : 0;
        w->path_declarations += declares;
        const char* x = walk_schema_name(w, e);
        xsd_error_site(e);
        if (x && check_element(w, e, x) < 0) return -1;
        quorvel_element* child =
            x && !((x[0] == 'a' && !strcmp(x, "appinfo")) || (x[0] == 'd' && !strcmp(x, "documentation")))
                ? xsd_first_child_element(e)
                : nullptr;
        if (child) {
            if (!w->path.push(declares)) return xsd_check_fail(xsd, "out of memory while compiling the schema");
            e = child;
            continue;
        }
        w->path_declarations -= declares;
        // Up to the nearest level with a next sibling, leaving each level.
        for (;;) {
            quorvel_element* next = xsd_next_element(e);
            if (next) {
                e = next;
                break;
            }
            e = quorvel_element_parent(e);
            if (!e || e == root || !w->path.count) {
                e = nullptr;
                break;
            }
            w->path_declarations -= w->path.data[--w->path.count];
        }
    }
    std::sort(ids->data, ids->data + ids->count, id_before);
    for (size_t i = 1; i < ids->count; i++) {
        const id_entry& a = ids->data[i - 1];
        const id_entry& b = ids->data[i];
        if (a.n == b.n && !memcmp(a.p, b.p, a.n))
            return xsd_check_fail(xsd, "xs:%s: the id '%.*s' is used twice in one schema document", b.element,
                        static_cast<int>(std::min<size_t>(b.n, 60)), b.p);
    }
    return 0;
}

// Whether namespace n ("" none) is admitted by a wildcard's namespace
// list; t is the target namespace of its document ("" none).
bool list_names(view token, const char* n, const char* t) {
    if (token.is("##targetNamespace")) return !strcmp(n, t);
    if (token.is("##local")) return !*n;
    return *n && strlen(n) == token.n && !memcmp(token.p, n, token.n);
}

bool wildcard_admits(const char* const* at, const char* n, const char* t) {
    const char* not_ns = at[kNotNamespace];
    if (not_ns) return each_word(not_ns, [n, t](view w) { return !list_names(w, n, t); });
    const char* ns = at[kNamespace];
    view all = trimmed(ns ? ns : "##any");
    if (all.is("##any")) return true;
    if (all.is("##other")) return *n && strcmp(n, t) != 0;
    return !each_word(ns, [n, t](view w) { return !list_names(w, n, t); });
}

bool occurs_is(const char* v, const char* words) { return among(words, trimmed(v)); }

// The base of a restriction names xs:anyType.
bool names_any_type(quorvel_element* restriction) {
    const char* base = quorvel_element_attribute(restriction, "base");
    const char* ns;
    const char* local;
    return base && xsd_resolve_qname(restriction, trimmed(base).p, &ns, &local) && !strcmp(ns, kXsdNamespace) &&
           !strncmp(local, "anyType", 7) && trimmed(local).n == 7;
}

// A local declaration in another namespace than its document's stands in
// the restriction of a complex type whose base is not xs:anyType, where it
// restricts a declaration of that namespace.
bool in_restriction(quorvel_element* e) {
    for (quorvel_element* p = quorvel_element_parent(e); p; p = quorvel_element_parent(p)) {
        const char* px = xsd_schema_local_name(p);
        if (!px || strcmp(px, "restriction") != 0) continue;
        quorvel_element* content = quorvel_element_parent(p);
        const char* cx = content ? xsd_schema_local_name(content) : nullptr;
        quorvel_element* type = content ? quorvel_element_parent(content) : nullptr;
        const char* tx = type ? xsd_schema_local_name(type) : nullptr;
        if (cx && (!strcmp(cx, "complexContent") || !strcmp(cx, "simpleContent")) && tx &&
            !strcmp(tx, "complexType") && !names_any_type(p))
            return true;
    }
    return false;
}

// The rules that tie an attribute to its element's place or to the other
// attributes beside it.
// The schema elements the placement rules concern, found by their first
// two letters before any whole comparison: the check runs on every element.
enum class placed_on : uint8_t { none, schema, notation, compositor, all, declaration, wildcard, constraint };

struct placed_rule {
    const char* element;
    placed_on kind;
};

constexpr placed_rule kPlacedOn[] = {
    {"schema", placed_on::schema},          {"notation", placed_on::notation},
    {"sequence", placed_on::compositor},    {"choice", placed_on::compositor},
    {"all", placed_on::all},                {"element", placed_on::declaration},
    {"attribute", placed_on::declaration},  {"any", placed_on::wildcard},
    {"anyAttribute", placed_on::wildcard},  {"unique", placed_on::constraint},
    {"key", placed_on::constraint},         {"keyref", placed_on::constraint},
};

placed_on placed_kind(const char* x) {
    for (const placed_rule& r : kPlacedOn)
        if (r.element[0] == x[0] && r.element[1] == x[1] && !strcmp(r.element, x)) return r.kind;
    return placed_on::none;
}

int check_placement(walk_state* w, quorvel_element* e, const char* x, const char* const* at) {
    quorvel_xsd* xsd = w->xsd;
    placed_on kind = placed_kind(x);
    if (kind == placed_on::none) return 0;
    if (kind == placed_on::schema) {
        const char* tns = at[kTargetNamespace];
        if (tns && !*tns) return xsd_check_fail(xsd, "xs:schema: the targetNamespace must not be empty; leave it out for none");
        return 0;
    }
    if (kind == placed_on::notation) {
        if (!at[kPublic] && !at[kSystem])
            return xsd_check_fail(xsd, "xs:notation: '%.60s' needs a 'public' or a 'system' identifier",
                        at[kName] ? at[kName] : "");
        return 0;
    }
    if (kind == placed_on::compositor || kind == placed_on::all) {
        // The compositor of a named group stands once in it: the group's
        // references say how often it occurs.
        const char* bound = at[kMinOccurs] ? "minOccurs" : at[kMaxOccurs] ? "maxOccurs" : nullptr;
        quorvel_element* group = bound ? quorvel_element_parent(e) : nullptr;
        // The local name first: it is read in place, the namespace is not.
        const char* gx = group && !strcmp(quorvel_element_name(group), "group") ? xsd_schema_local_name(group) : nullptr;
        quorvel_element* top = gx && !strcmp(gx, "group") ? quorvel_element_parent(group) : nullptr;
        const char* tx = top ? xsd_schema_local_name(top) : nullptr;
        if (tx && (!strcmp(tx, "schema") || !strcmp(tx, "redefine") || !strcmp(tx, "override")))
            return xsd_check_fail(xsd, "xs:%s: the compositor of a named group cannot carry '%s'", x, bound);
    }
    if (kind == placed_on::all) {
        // An all group stands once or not at all (a maximum of 0 is an
        // all group that never stands).
        const char* min = at[kMinOccurs];
        const char* max = at[kMaxOccurs];
        if (min && !occurs_is(min, "0 1")) return xsd_check_fail(xsd, "xs:all: minOccurs must be 0 or 1, not '%.60s'", min);
        if (max && !occurs_is(max, "0 1")) return xsd_check_fail(xsd, "xs:all: maxOccurs must be 0 or 1, not '%.60s'", max);
        return 0;
    }
    if (kind == placed_on::declaration) {
        const char* tns = at[kTargetNamespace];
        if (!tns) return 0;
        if (!at[kName]) return xsd_check_fail(xsd, "xs:%s: 'targetNamespace' needs a 'name'", x);
        if (at[kForm]) return xsd_check_fail(xsd, "xs:%s: 'form' and 'targetNamespace' cannot stand together", x);
        view t = trimmed(tns);
        bool same = strlen(w->document_ns) == t.n && !memcmp(w->document_ns, t.p, t.n);
        if (!same && !in_restriction(e))
            return xsd_check_fail(xsd,
                        "xs:%s: a declaration in namespace '%.60s' needs a complex type restriction around it",
                        x, tns);
        return 0;
    }
    if (kind == placed_on::wildcard) {
        if (at[kNamespace] && at[kNotNamespace])
            return xsd_check_fail(xsd, "xs:%s: 'namespace' and 'notNamespace' cannot stand together", x);
        const char* not_qname = at[kNotQName];
        if (!not_qname) return 0;
        const char* tns = w->components_ns;
        bool ok = each_word(not_qname, [e, at, tns](view q) {
            if (q.n >= 2 && q.p[0] == '#' && q.p[1] == '#') return true;
            const char* colon = static_cast<const char*>(memchr(q.p, ':', q.n));
            const char* n = colon ? xsd_ns_for_prefix(e, q.p, static_cast<size_t>(colon - q.p))
                                  : xsd_ns_for_prefix(e, nullptr, 0);
            if (colon && !*n && colon - q.p == 3 && !memcmp(q.p, "xml", 3)) n = kXmlNamespace;
            return wildcard_admits(at, n, tns);
        });
        if (!ok)
            return xsd_check_fail(xsd, "xs:%s: a name of notQName '%.60s' is in a namespace the wildcard does not admit", x,
                        not_qname);
        return 0;
    }
    if (kind == placed_on::constraint) {
        const char* name = at[kName];
        const char* ref = at[kRef];
        if (!name == !ref) return xsd_check_fail(xsd, "xs:%s: needs either a 'name' or a 'ref', and not both", x);
        if (name) {
            view n = trimmed(name);
            if (!w->constraints.push({w->components_ns, n.p, n.n, x, nullptr}))
                return xsd_check_fail(xsd, "out of memory while compiling the schema");
        } else {
            // A reference takes everything from the constraint it names.
            if (at[kRefer]) return xsd_check_fail(xsd, "xs:%s: 'ref' and 'refer' cannot stand together", x);
            for (quorvel_element* k = xsd_first_child_element(e); k; k = xsd_next_element(k)) {
                const char* kx = xsd_schema_local_name(k);
                if (kx && (!strcmp(kx, "selector") || !strcmp(kx, "field")))
                    return xsd_check_fail(xsd, "xs:%s: a constraint with 'ref' has no xs:%s", x, kx);
            }
            const char* ns;
            const char* local;
            view r = trimmed(ref);
            // The value was read above: a QName with a bound prefix.
            if (!xsd_resolve_qname(e, r.p, &ns, &local)) return 0;
            if (!w->constraint_refs.push({ns, local, trimmed(local).n, x, ref}))
                return xsd_check_fail(xsd, "out of memory while compiling the schema");
        }
    }
    return 0;
}

// Each identity-constraint reference names a constraint of its own kind
// declared in some document of the compilation.
int check_constraint_refs(walk_state* w) {
    if (!w->constraint_refs.count) return 0;
    constraint_entry* first = w->constraints.data;
    constraint_entry* last = first + w->constraints.count;
    std::sort(first, last, constraint_before);
    for (size_t i = 0; i < w->constraint_refs.count; i++) {
        const constraint_entry& r = w->constraint_refs.data[i];
        const constraint_entry* hit = std::lower_bound(first, last, r, constraint_before);
        bool found = false;
        for (; hit < last && !constraint_before(r, *hit); hit++)
            if (!strcmp(hit->kind, r.kind)) found = true;
        if (!found) return xsd_check_fail(w->xsd, "xs:%s: ref '%.60s' names no %s declared in the schema", r.kind, r.text, r.kind);
    }
    return 0;
}

}  // namespace

int xsd_check_attribute_values(quorvel_xsd* xsd, quorvel_element* root) {
    walk_state w{};
    w.xsd = xsd;
    int r = 0;
    auto own_ns = [](quorvel_element* e) {
        const char* t = quorvel_element_attribute(e, "targetNamespace");
        return t ? t : "";
    };
    if (xsd->docs && xsd->doc_count) {
        for (uint64_t i = 0; i < xsd->doc_count && r == 0; i++) {
            const xsd_loaded_doc& d = xsd->docs[i];
            w.document_ns = own_ns(d.root);
            w.components_ns = d.target_namespace ? d.target_namespace : "";
            r = check_document(&w, d.root);
        }
    } else {
        w.document_ns = w.components_ns = own_ns(root);
        r = check_document(&w, root);
    }
    if (r == 0) r = check_constraint_refs(&w);
    w.ids.release();
    w.constraints.release();
    w.constraint_refs.release();
    w.path.release();
    return r;
}
