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

bool is_ncname(view v) { return v.n && xsd_builtin_valid_n("xs:NCName", v.p, v.n) == 1; }
bool is_uri(view v) { return xsd_builtin_valid_n("xs:anyURI", v.p, v.n) == 1; }

// A QName whose prefix, when it has one, is bound at e.
bool bound_qname(quorvel_element* e, view v) {
    if (!v.n || xsd_builtin_valid_n("xs:QName", v.p, v.n) != 1) return false;
    const char* colon = static_cast<const char*>(memchr(v.p, ':', v.n));
    if (!colon) return true;
    size_t plen = static_cast<size_t>(colon - v.p);
    if (*xsd_ns_for_prefix(e, v.p, plen)) return true;
    return plen == 3 && !memcmp(v.p, "xml", 3);
}

// A URI in a wildcard's list: the words that start with "##" are keywords,
// and a keyword of another list is no URI.
bool uri_or_keyword(view w, const char* keywords) {
    if (w.n >= 2 && w.p[0] == '#' && w.p[1] == '#') return among(keywords, w);
    return is_uri(w);
}

bool value_ok(quorvel_element* e, const value_rule& r, const char* v) {
    view t = trimmed(v);
    switch (r.kind) {
    case value_kind::name:
        return is_ncname(t);
    case value_kind::qname:
        return bound_qname(e, t);
    case value_kind::qname_list:
        return each_word(v, [e](view w) { return bound_qname(e, w); });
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
        return each_word(v, [e, &r](view w) {
            return w.n >= 2 && w.p[0] == '#' && w.p[1] == '#' ? among(r.words, w) : bound_qname(e, w);
        });
    case value_kind::xpath_namespace:
        return t.n >= 2 && t.p[0] == '#' && t.p[1] == '#' ? among(r.words, t) : is_uri(t);
    }
    return true;
}

const value_rule* rule_for(const char* element, const char* attribute) {
    for (const value_rule& r : kValueRules) {
        if (strcmp(r.attribute, attribute) != 0) continue;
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

int fail(quorvel_xsd* xsd, const char* format, ...) __attribute__((format(printf, 2, 3)));
int fail(quorvel_xsd* xsd, const char* format, ...) {
    char message[160];
    va_list ap;
    va_start(ap, format);
    vsnprintf(message, sizeof message, format, ap);
    va_end(ap);
    xsd_set_error(xsd, message);
    return -1;
}

// Local name of a schema element (in the XML Schema namespace), else NULL.
const char* schema_name(quorvel_element* e) {
    const char* local = nullptr;
    const char* uri = nullptr;
    quorvel_element_expanded_name(e, &local, nullptr, &uri);
    if (!local || !*local || !uri || strcmp(uri, kXsdNamespace) != 0) return nullptr;
    return local;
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

// xml:lang is a language tag, or empty for none.
bool language_ok(const char* v) { return !*v || xsd_builtin_valid_n("xs:language", v, strlen(v)) == 1; }

int check_element(quorvel_xsd* xsd, quorvel_element* e, const char* x, quorvel_grow_array<id_entry>* ids) {
    for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a)) {
        const char* name = quorvel_attribute_get_name(a);
        const char* v = quorvel_attribute_get_value(e, a);
        if (!v) v = "";
        const char* ns = quorvel_attribute_namespace_uri(a);
        if (ns && *ns) {
            const char* colon = strchr(name, ':');
            if (!strcmp(ns, kXmlNamespace) && colon && !strcmp(colon + 1, "lang") && !language_ok(v))
                return fail(xsd, "xs:%s: the value '%.60s' of '%s' is not a language tag", x, v, name);
            continue;
        }
        if (!strcmp(name, "id")) {
            view t = trimmed(v);
            if (!is_ncname(t)) return fail(xsd, "xs:%s: the id '%.60s' is not a name", x, v);
            if (!ids->push({t.p, t.n, ids->count, x})) return fail(xsd, "out of memory while compiling the schema");
            continue;
        }
        const value_rule* r = rule_for(x, name);
        if (r && !value_ok(e, *r, v)) {
            if (r->kind == value_kind::qname || r->kind == value_kind::qname_list)
                return fail(xsd, "xs:%s: the value '%.60s' of '%s' is not a QName with a declared prefix", x, v, name);
            return fail(xsd, "xs:%s: '%.60s' is not a valid value of '%s'", x, v, name);
        }
    }
    return 0;
}

// Depth-first over the schema elements below root, not entering the
// content of appinfo and documentation, which belongs to applications.
int check_document(quorvel_xsd* xsd, quorvel_element* root, quorvel_grow_array<id_entry>* ids) {
    ids->count = 0;
    quorvel_element* e = root;
    while (e) {
        const char* x = schema_name(e);
        if (x && check_element(xsd, e, x, ids) < 0) return -1;
        quorvel_element* child =
            x && strcmp(x, "appinfo") != 0 && strcmp(x, "documentation") != 0 ? xsd_first_child_element(e) : nullptr;
        if (child) {
            e = child;
            continue;
        }
        while (e && e != root) {
            quorvel_element* next = xsd_next_element(e);
            if (next) break;
            e = quorvel_element_parent(e);
        }
        e = e && e != root ? xsd_next_element(e) : nullptr;
    }
    std::sort(ids->data, ids->data + ids->count, id_before);
    for (size_t i = 1; i < ids->count; i++) {
        const id_entry& a = ids->data[i - 1];
        const id_entry& b = ids->data[i];
        if (a.n == b.n && !memcmp(a.p, b.p, a.n))
            return fail(xsd, "xs:%s: the id '%.*s' is used twice in one schema document", b.element,
                        static_cast<int>(std::min<size_t>(b.n, 60)), b.p);
    }
    return 0;
}

}  // namespace

int xsd_check_attribute_values(quorvel_xsd* xsd, quorvel_element* root) {
    quorvel_grow_array<id_entry> ids;
    int r = 0;
    if (xsd && xsd->docs && xsd->doc_count) {
        for (uint64_t i = 0; i < xsd->doc_count && r == 0; i++) r = check_document(xsd, xsd->docs[i].root, &ids);
    } else {
        r = check_document(xsd, root, &ids);
    }
    ids.release();
    return r;
}
