// Reading a schema document into a grammar: the pattern reader, grammar
// bodies (start, define, include, div), include overrides, externalRef
// resolution, and the checks and precomputations done once per load.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "core/resource_policy.h"
#include "core/utf8.h"
#include "dom/dom.h"
#include "relaxng/rng.h"
#include "xpath_functions/functions.h"

namespace {

constexpr const char kRngNs[] = "http://relaxng.org/ns/structure/1.0";
constexpr int kMaxNesting = 8;  // includes, and externalRef files, followed in a row

// Writes the one message of a failed step; longer texts are cut at 255
// bytes (nested include messages can run long).
__attribute__((format(printf, 2, 3))) void errf(char* err, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(err, kRngErrorSize, format, ap);
    va_end(ap);
}

// A datatype this library can check: the built-in library's string and
// token (the library of a pattern no datatypeLibrary is in force for), XML
// Schema's types (checked when read), the DTD compatibility library's ID,
// IDREF and IDREFS. Any other library's types would take any text, so a
// schema naming one is refused. Only XML Schema's types take parameters.
// False with a message in err.
bool library_usable(const quorvel_rng_pattern* p, char* err) {
    const char* library = p->datatype_library;
    const char* type = p->datatype ? p->datatype : "token";
    if (library && !std::strcmp(library, kRngXsdLibrary)) return true;
    if (p->kind == kRngData)
        for (const quorvel_rng_pattern* c = p->first_child; c; c = c->next)
            if (c->kind == kRngParam) {
                errf(err, "data: type \"%s\" of the %s datatype library takes no parameters", type,
                     !library || !*library ? "built-in" : "DTD compatibility");
                return false;
            }
    if (!library || !*library) {
        if (!std::strcmp(type, "string") || !std::strcmp(type, "token")) return true;
        errf(err, "%s: the built-in datatype library has no type \"%s\"", p->kind == kRngData ? "data" : "value", type);
        return false;
    }
    if (!std::strcmp(library, kRngCompatibilityLibrary)) {
        if (!std::strcmp(type, "ID") || !std::strcmp(type, "IDREF") || !std::strcmp(type, "IDREFS")) return true;
        errf(err, "%s: the DTD compatibility datatype library has no type \"%s\"", p->kind == kRngData ? "data" : "value",
             type);
        return false;
    }
    errf(err, "%s: datatype library \"%s\" is not supported (only XML Schema's and the DTD compatibility library)",
         p->kind == kRngData ? "data" : "value", library);
    return false;
}

struct loader {
    unsigned scope_counter;  // numbers the definition scopes of external and nested grammars
};

// Where patterns are being read: the grammar whose definitions a nested
// grammar's or an external grammar's join (under their scoped names), the
// folder references are read from, and how many files deep the reading is.
struct reader {
    loader& L;
    quorvel_rng_grammar* g;
    const char* base;
    int depth;
};

// ---- Small readers --------------------------------------------------------------------

bool is_rng_element(quorvel_element* e) {
    const char* uri = quorvel_element_get_namespace_uri(e);
    return uri && std::strcmp(uri, kRngNs) == 0;
}

bool is_rng(quorvel_element* e, const char* local) {
    if (!e || !is_rng_element(e)) return false;
    const char* name = quorvel_element_get_name(e);
    return name && std::strcmp(name, local) == 0;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A copy of the attribute, surrounding white space removed; NULL when the
// attribute is missing (or memory runs out).
char* dup_attr_trimmed(quorvel_element* e, const char* name) {
    const char* v = quorvel_element_attribute(e, name);
    if (!v) return nullptr;
    while (is_space(*v)) v++;
    size_t n = std::strlen(v);
    while (n && is_space(v[n - 1])) n--;
    auto* c = static_cast<char*>(quorvel_work_alloc(n + 1));
    if (!c) return nullptr;
    std::memcpy(c, v, n);
    c[n] = '\0';
    return c;
}

// The same for an attribute that may be absent: false only when it is
// there and its copy cannot be made (absent leaves *out NULL).
bool dup_optional_attr(quorvel_element* e, const char* name, char** out) {
    *out = dup_attr_trimmed(e, name);
    return *out || !quorvel_element_attribute(e, name);
}

// True for a reference that names its file from the root (or a drive).
bool absolute_reference(const char* r) { return r[0] == '/' || r[0] == '\\' || (r[0] && r[1] == ':'); }

// The trimmed href of e as the xml:base attributes of e and its ancestors
// place it: each base, innermost first, puts the reference in its own
// folder, until the reference names its file from the root; the file's own
// folder comes in later. NULL without an href or memory.
char* href_with_bases(quorvel_element* e) {
    char* ref = dup_attr_trimmed(e, "href");
    for (quorvel_element* at = e; ref && ref[0] && at && !absolute_reference(ref); at = quorvel_element_parent(at)) {
        const char* base = quorvel_element_attribute(at, "xml:base");
        if (!base) continue;
        while (is_space(*base)) base++;
        // A file URI on the local host is its path.
        if (!std::strncmp(base, "file://", 7)) base += 7;
        const char* slash = std::strrchr(base, '/');
        size_t folder = slash ? static_cast<size_t>(slash - base) + 1 : 0;
        size_t n = std::strlen(ref);
        auto* placed = static_cast<char*>(quorvel_work_alloc(folder + n + 1));
        if (placed) {
            std::memcpy(placed, base, folder);
            std::memcpy(placed + folder, ref, n + 1);
        }
        quorvel_work_free(ref);
        ref = placed;
    }
    return ref;
}

char* dup_text(quorvel_element* e) { return rng_strdup(quorvel_element_text(reinterpret_cast<quorvel_node*>(e))); }

quorvel_element* first_child_element(quorvel_element* e) { return rng_first_child_element(e); }
quorvel_element* next_element(quorvel_element* e) { return rng_next_element(e); }

// The namespace in force for e's unprefixed element names: the nearest
// `ns` attribute on e or an ancestor within the schema document.
char* inherited_ns(quorvel_element* e) {
    for (quorvel_element* a = e; a; a = quorvel_element_parent(a)) {
        if (!is_rng_element(a)) continue;
        const char* ns = quorvel_element_attribute(a, "ns");
        if (ns) return rng_strdup(ns);
    }
    return rng_strdup("");
}

// A value of the XML Schema datatypes QName or NOTATION stands for a
// (namespace, local name) pair: its prefix is read with the bindings in
// scope at the value element, no prefix with the ns in force there. p->ns
// gets that namespace; a text that is no QName there leaves p->ns NULL
// (compared as written). False when memory runs out.
bool resolve_qname_value(quorvel_element* e, quorvel_rng_pattern* p) {
    quorvel_work_free(p->ns);
    p->ns = nullptr;
    if (!p->datatype || (std::strcmp(p->datatype, "QName") != 0 && std::strcmp(p->datatype, "NOTATION") != 0))
        return true;
    if (!p->datatype_library || std::strcmp(p->datatype_library, kRngXsdLibrary) != 0) return true;
    if (xsd_builtin_valid("xs:QName", p->text) != 1) return true;
    const char* q = p->text;
    while (*q == ' ' || *q == '\t' || *q == '\n' || *q == '\r') q++;
    const char* colon = std::strchr(q, ':');
    if (!colon) {
        p->ns = inherited_ns(e);
        return p->ns != nullptr;
    }
    size_t n = static_cast<size_t>(colon - q);
    const char* uri = n == 3 && !std::strncmp(q, "xml", 3) ? kXmlNamespaceUri
                                                         : quorvel_element_lookup_namespace_n(e, q, n);
    if (!uri || !*uri) return true;
    p->ns = rng_strdup(uri);
    return p->ns != nullptr;
}

// Splits a (possibly prefixed) name into its namespace and local part.
// Element names take the inherited ns when unprefixed, attribute names
// no namespace unless their own `ns` says otherwise.
bool resolve_name(quorvel_element* e, quorvel_rng_pattern* p, bool is_element, char* err) {
    if (!rng_is_qname(p->name)) {
        errf(err, "%s: name \"%s\" is not a QName", is_element ? "element" : "attribute", p->name);
        return false;
    }
    const char* colon = std::strchr(p->name, ':');
    if (colon) {
        size_t prefix_length = static_cast<size_t>(colon - p->name);
        const char* uri = prefix_length == 3 && std::memcmp(p->name, "xml", 3) == 0
                              ? kXmlNamespaceUri
                              : quorvel_element_lookup_namespace_n(e, p->name, prefix_length);
        if (!uri) {
            errf(err, "%s: undeclared prefix in \"%s\"", is_element ? "element" : "attribute",
                          p->name);
            return false;
        }
        char* local = rng_strdup(colon + 1);
        char* ns = rng_strdup(uri);
        if (!local || !ns) {
            quorvel_work_free(local);
            quorvel_work_free(ns);
            errf(err, "out of memory");
            return false;
        }
        quorvel_work_free(p->name);
        p->name = local;
        p->ns = ns;
        return true;
    }
    const char* own = quorvel_element_attribute(e, "ns");
    if (own)
        p->ns = rng_strdup(own);
    else if (is_element)
        p->ns = inherited_ns(e);
    else
        p->ns = rng_strdup("");
    if (!p->ns) {
        errf(err, "out of memory");
        return false;
    }
    return true;
}

constexpr const char* kKnownParams[] = {"pattern",   "minInclusive", "maxInclusive", "minExclusive",
                                        "maxExclusive", "minLength", "maxLength",    "length",
                                        "totalDigits", "fractionDigits"};

// The datatypeLibrary in force at e: its own, else the nearest schema
// ancestor's; NULL when none says (malloc'd copy through *out; false when
// out of memory).
bool inherited_library(quorvel_element* e, char** out) {
    *out = nullptr;
    for (quorvel_element* a = e; a; a = quorvel_element_parent(a)) {
        if (!is_rng_element(a)) continue;
        if (quorvel_element_attribute(a, "datatypeLibrary")) return dup_optional_attr(a, "datatypeLibrary", out);
    }
    return true;
}

quorvel_rng_pattern* parse_pattern(reader& R, quorvel_element* e, char* err);
quorvel_rng_pattern* parse_nested_grammar(reader& R, quorvel_element* e, char* err);
int load_external(reader& R, quorvel_rng_pattern** slot, char* err);
int parse_grammar_body(loader& L, quorvel_rng_grammar* g, quorvel_element* e, const char* base, int depth, char* err);

// Reads e's pattern children, in order, onto the end of parent's child
// chain; stops at the first failure (message in err).
void parse_children_into(reader& R, quorvel_element* e, quorvel_rng_pattern* parent, char* err,
                         const quorvel_element* skip = nullptr) {
    quorvel_rng_pattern** tail = &parent->first_child;
    while (*tail) tail = &(*tail)->next;
    for (quorvel_element* c = first_child_element(e); c; c = next_element(c)) {
        if (!is_rng_element(c) || c == skip) continue;
        const char* local = quorvel_element_get_name(c);
        if (!local || !std::strcmp(local, "anyName") || !std::strcmp(local, "nsName") || !std::strcmp(local, "name"))
            continue;
        quorvel_rng_pattern* p = parse_pattern(R, c, err);
        if (!p) {
            if (!err[0]) errf(err, "out of memory");
            return;
        }
        *tail = p;
        tail = &p->next;
    }
}

// The name class of an element or attribute pattern without @name: its
// first child, when that is one of the name class elements.
quorvel_element* first_name_class(quorvel_element* e) {
    for (quorvel_element* c = first_child_element(e); c; c = next_element(c)) {
        if (!is_rng_element(c)) continue;
        const char* local = quorvel_element_get_name(c);
        if (!local) return nullptr;
        for (const char* k : {"name", "anyName", "nsName", "choice"})
            if (std::strcmp(k, local) == 0) return c;
        return nullptr;
    }
    return nullptr;
}

// ---- Name classes ---------------------------------------------------------------------

constexpr const char* kXmlnsUri = "http://www.w3.org/2000/xmlns";
// Name classes deeper than this are refused (the matcher recurses along
// their nesting).
constexpr int kMaxNameClassDepth = 200;

// What an except being read may not hold.
enum : int { kExceptOfAnyName = 1, kExceptOfNsName = 2 };

// The text of a name element, trimmed, split into namespace and local
// name: a prefix is looked up where the name is written, an unprefixed name
// takes the ns in force (its own, else the nearest ancestor's).
bool read_class_name(quorvel_element* e, rng_name_class* nc, char* err) {
    if (first_child_element(e)) {
        errf(err, "name: holds an element");
        return false;
    }
    char* text = dup_text(e);
    if (!text) return false;
    size_t start = 0, end = std::strlen(text);
    while (start < end && is_space(text[start])) start++;
    while (end > start && is_space(text[end - 1])) end--;
    text[end] = '\0';
    std::memmove(text, text + start, end - start + 1);
    nc->local = text;
    const char* colon = std::strchr(text, ':');
    if (!rng_is_qname(text)) {
        errf(err, "name: not a QName");
        return false;
    }
    if (!colon) {
        nc->ns = inherited_ns(e);
        return nc->ns != nullptr;
    }
    size_t prefix_length = static_cast<size_t>(colon - text);
    const char* uri = prefix_length == 3 && std::memcmp(text, "xml", 3) == 0
                          ? kXmlNamespaceUri
                          : quorvel_element_lookup_namespace_n(e, text, prefix_length);
    if (!uri) {
        errf(err, "name: undeclared prefix in \"%s\"", text);
        return false;
    }
    nc->ns = rng_strdup(uri);
    std::memmove(text, colon + 1, std::strlen(colon + 1) + 1);
    return nc->ns != nullptr;
}

rng_name_class* parse_name_class(quorvel_element* e, bool for_element, int inside, int depth, char* err);

// The name classes among e's children as one class (several form a
// choice). NULL with a message, or without one when memory runs out.
rng_name_class* parse_name_class_children(quorvel_element* e, bool for_element, int inside, int depth, char* err) {
    rng_name_class* head = nullptr;
    rng_name_class** tail = &head;
    int count = 0;
    for (quorvel_element* c = first_child_element(e); c; c = next_element(c)) {
        if (!is_rng_element(c)) continue;
        rng_name_class* nc = parse_name_class(c, for_element, inside, depth + 1, err);
        if (!nc) {
            rng_name_class_free(head);
            return nullptr;
        }
        *tail = nc;
        tail = &nc->next;
        count++;
    }
    if (count == 0) {
        errf(err, "%s: holds no name class", quorvel_element_get_name(e));
        return nullptr;
    }
    if (count == 1) return head;
    auto* choice = static_cast<rng_name_class*>(quorvel_work_calloc(sizeof(rng_name_class)));
    if (!choice) {
        rng_name_class_free(head);
        return nullptr;
    }
    choice->kind = kNcChoice;
    choice->first = head;
    return choice;
}

// Reads the name class e. `inside` says which except holds it.
rng_name_class* parse_name_class(quorvel_element* e, bool for_element, int inside, int depth, char* err) {
    if (depth > kMaxNameClassDepth) {
        errf(err, "name class nested too deeply");
        return nullptr;
    }
    const char* local = quorvel_element_get_name(e);
    if (!local) local = "";
    auto* nc = static_cast<rng_name_class*>(quorvel_work_calloc(sizeof(rng_name_class)));
    if (!nc) return nullptr;
    auto failed = [&](const char* message) -> rng_name_class* {
        if (message) errf(err, "%s", message);
        rng_name_class_free(nc);
        return nullptr;
    };
    if (std::strcmp(local, "name") == 0) {
        nc->kind = kNcName;
        if (!read_class_name(e, nc, err)) return failed(nullptr);
        if (!for_element && ((nc->ns[0] == '\0' && std::strcmp(nc->local, "xmlns") == 0) ||
                             std::strcmp(nc->ns, kXmlnsUri) == 0))
            return failed("attribute: a name class may not name a namespace declaration");
        return nc;
    }
    if (std::strcmp(local, "choice") == 0) {
        rng_name_class_free(nc);
        rng_name_class* alternatives = parse_name_class_children(e, for_element, inside, depth, err);
        return alternatives;
    }
    bool any = std::strcmp(local, "anyName") == 0;
    if (!any && std::strcmp(local, "nsName") != 0) {
        errf(err, "unknown name class element: %s", local);
        return failed(nullptr);
    }
    if (any && inside)
        return failed("anyName: not allowed inside the except of anyName or nsName");
    if (!any && (inside & kExceptOfNsName)) return failed("nsName: not allowed inside the except of nsName");
    nc->kind = any ? kNcAnyName : kNcNsName;
    if (!any) {
        nc->ns = quorvel_element_attribute(e, "ns") ? dup_attr_trimmed(e, "ns") : inherited_ns(e);
        if (!nc->ns) return failed(nullptr);
        if (!for_element && std::strcmp(nc->ns, kXmlnsUri) == 0)
            return failed("attribute: a name class may not name a namespace declaration");
    }
    quorvel_element* except = nullptr;
    for (quorvel_element* c = first_child_element(e); c; c = next_element(c)) {
        if (!is_rng_element(c)) continue;
        if (except || !is_rng(c, "except")) {
            errf(err, "%s: holds something other than one except", local);
            return failed(nullptr);
        }
        except = c;
    }
    if (except) {
        nc->except = parse_name_class_children(except, for_element, inside | (any ? kExceptOfAnyName : kExceptOfNsName),
                                               depth, err);
        if (!nc->except) return failed(nullptr);
    }
    return nc;
}

// Puts the name class on the element or attribute pattern p: one name,
// anyName and nsName without except in p's own fields, anything else as
// the class itself. Takes nc; false when memory runs out.
bool adopt_name_class(quorvel_rng_pattern* p, rng_name_class* nc) {
    if (nc->kind == kNcName) {
        p->name = nc->local;
        p->ns = nc->ns;
        nc->local = nc->ns = nullptr;
        rng_name_class_free(nc);
        return true;
    }
    p->any_name = 1;
    if (nc->kind == kNcAnyName && !nc->except) {
        rng_name_class_free(nc);
        return true;
    }
    if (nc->kind == kNcNsName && !nc->except) {
        p->ns = nc->ns;
        nc->ns = nullptr;
        rng_name_class_free(nc);
        return true;
    }
    p->name_class = nc;
    return true;
}

quorvel_rng_pattern* fail(quorvel_rng_pattern* p, char* err, const char* message) {
    if (message) errf(err, "%s", message);
    rng_pattern_free(p);
    return nullptr;
}

bool check_params(quorvel_rng_pattern* data, char* err) {
    for (quorvel_rng_pattern* c = data->first_child; c; c = c->next) {
        if (c->kind != kRngParam) continue;
        if (!c->name) {
            errf(err, "param: missing @name");
            return false;
        }
        bool known = false;
        for (const char* k : kKnownParams) known = known || std::strcmp(k, c->name) == 0;
        if (!known) {
            errf(err, "invalid parameter: %s", c->name);
            return false;
        }
        if (std::strcmp(c->name, "pattern") == 0) {
            // Compiled once here, used for every value.
            c->regex = rre_compile(c->text ? c->text : "");
            if (!c->regex) {
                errf(err, "pattern: unsupported construct in \"%s\"", c->text ? c->text : "");
                return false;
            }
        }
    }
    return true;
}

// A value must be one of its datatype's values: a value its type cannot
// hold would match nothing, or (compared as written) the wrong texts. A
// QName's prefix must be declared where the value stands.
bool value_usable(const quorvel_rng_pattern* p, char* err) {
    const char* library = p->datatype_library;
    if (!p->datatype || !library) return true;
    const bool xsd = !std::strcmp(library, kRngXsdLibrary);
    if (!xsd && std::strcmp(library, kRngCompatibilityLibrary) != 0) return true;
    if (xsd && !rng_datatype_known(library, p->datatype)) {
        errf(err, "value: unknown datatype \"%s\" of the XML Schema library", p->datatype);
        return false;
    }
    char name[128];
    int n = std::snprintf(name, sizeof name, "xs:%s", p->datatype);
    if (n < 0 || static_cast<size_t>(n) >= sizeof name) return true;
    const char* text = p->text ? p->text : "";
    int valid = xsd_builtin_valid(name, text);
    if (valid == 0) {
        errf(err, "value: \"%s\" is not a value of datatype \"%s\"", text, p->datatype);
        return false;
    }
    if (valid == 1 && xsd && !p->ns && (!std::strcmp(p->datatype, "QName") || !std::strcmp(p->datatype, "NOTATION"))) {
        errf(err, "value: the prefix of \"%s\" is not declared", text);
        return false;
    }
    return true;
}

quorvel_rng_pattern* parse_pattern(reader& R, quorvel_element* e, char* err) {
    const char* local = quorvel_element_get_name(e);
    if (!local) local = "";
    struct entry {
        const char* name;
        uint32_t kind;
    };
    static constexpr entry kTable[] = {
        {"element", kRngElement},   {"attribute", kRngAttribute}, {"choice", kRngChoice},
        {"interleave", kRngInterleave}, {"group", kRngGroup},     {"optional", kRngOptional},
        {"zeroOrMore", kRngZeroOrMore}, {"oneOrMore", kRngOneOrMore}, {"list", kRngList},
        {"mixed", kRngMixed},       {"data", kRngData},           {"value", kRngValue},
        {"param", kRngParam},       {"except", kRngExcept},       {"empty", kRngEmpty},
        {"notAllowed", kRngNotAllowed}, {"text", kRngText},       {"ref", kRngRef},
        {"externalRef", kRngExternalRef}, {"parentRef", kRngParentRef},
    };
    if (std::strcmp(local, "grammar") == 0) return parse_nested_grammar(R, e, err);
    const entry* found = nullptr;
    for (const entry& t : kTable)
        if (std::strcmp(t.name, local) == 0) found = &t;
    if (!found) {
        errf(err, "unknown pattern element: %s", local);
        return nullptr;
    }
    quorvel_rng_pattern* p = rng_pattern_new(found->kind);
    if (!p) return fail(nullptr, err, "out of memory");
    switch (found->kind) {
        case kRngElement:
        case kRngAttribute: {
            bool is_element = found->kind == kRngElement;
            p->name = dup_attr_trimmed(e, "name");
            quorvel_element* class_element = p->name ? nullptr : first_name_class(e);
            if (p->name) {
                if (!resolve_name(e, p, is_element, err)) return fail(p, err, nullptr);
                if (!is_element && ((!p->ns[0] && !std::strcmp(p->name, "xmlns")) || !std::strcmp(p->ns, kXmlnsUri)))
                    return fail(p, err, "attribute: a name class may not name a namespace declaration");
                parse_children_into(R, e, p, err);
            } else if (class_element) {
                // The first child is the name class, the rest the content.
                rng_name_class* nc = parse_name_class(class_element, is_element, 0, 0, err);
                if (!nc) return fail(p, err, err[0] ? nullptr : "out of memory");
                if (!adopt_name_class(p, nc)) return fail(p, err, "out of memory");
                parse_children_into(R, e, p, err, class_element);
            } else {
                return fail(p, err, is_element ? "element: missing @name" : "attribute: missing @name");
            }
            // An attribute's value is one pattern (text when none is given).
            if (!err[0] && !is_element && p->first_child && p->first_child->next)
                return fail(p, err, "attribute: holds more than one pattern");
            break;
        }
        case kRngOptional:
        case kRngZeroOrMore:
        case kRngOneOrMore:
        case kRngMixed: {
            parse_children_into(R, e, p, err);
            if (err[0]) break;
            // Several children form one group.
            bool failed = false;
            p->first_child = rng_group_of(p->first_child, &failed);
            if (failed) return fail(p, err, "out of memory");
            break;
        }
        case kRngData:
            if (!dup_optional_attr(e, "type", &p->datatype)) return fail(p, err, "out of memory");
            if (!p->datatype) p->datatype = rng_strdup("string");
            if (!p->datatype || !inherited_library(e, &p->datatype_library)) return fail(p, err, "out of memory");
            if (p->datatype_library && !std::strcmp(p->datatype_library, kRngXsdLibrary) &&
                !rng_datatype_known(p->datatype_library, p->datatype)) {
                errf(err, "data: unknown datatype \"%s\" of the XML Schema library", p->datatype);
                return fail(p, err, nullptr);
            }
            parse_children_into(R, e, p, err);
            if (!err[0] && !library_usable(p, err)) return fail(p, err, nullptr);
            if (!err[0] && !check_params(p, err)) return fail(p, err, nullptr);
            if (!err[0] && rng_check_xsd_params(p, err) != 1) return fail(p, err, nullptr);
            if (!rng_build_xsd_type(p)) return fail(p, err, "out of memory");
            break;
        case kRngValue:
            if (!dup_optional_attr(e, "type", &p->datatype) || !inherited_library(e, &p->datatype_library) ||
                !dup_optional_attr(e, "ns", &p->ns))
                return fail(p, err, "out of memory");
            p->text = dup_text(e);
            if (!p->text) return fail(p, err, "out of memory");
            if (p->datatype && !library_usable(p, err)) return fail(p, err, nullptr);
            if (!resolve_qname_value(e, p)) return fail(p, err, "out of memory");
            if (!value_usable(p, err)) return fail(p, err, nullptr);
            break;
        case kRngParam:
            p->name = dup_attr_trimmed(e, "name");
            p->text = dup_text(e);
            if (!p->text) return fail(p, err, "out of memory");
            break;
        case kRngEmpty:
        case kRngNotAllowed:
        case kRngText: break;
        case kRngRef:
        case kRngParentRef:
            p->name = dup_attr_trimmed(e, "name");
            if (!p->name) return fail(p, err, "ref: missing @name");
            break;
        case kRngExternalRef:
            p->name = href_with_bases(e);
            if (!p->name) return fail(p, err, "externalRef: missing @href");
            // The ns in force at the externalRef (its own, else the
            // nearest ancestor's) passes to the referenced pattern; kept in
            // the namespace field until resolution.
            if (!(p->ns = inherited_ns(e))) return fail(p, err, "out of memory");
            // Read where it stands: its refs and parentRefs then belong to
            // the grammars around it.
            if (!load_external(R, &p, err)) return fail(p, err, err[0] ? nullptr : "externalRef failed");
            break;
        default: parse_children_into(R, e, p, err); break;
    }
    if (err[0]) return fail(p, err, nullptr);
    return p;
}

// ---- Files and paths ------------------------------------------------------------------

char* slurp_file(const char* path, size_t* length) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return nullptr;
    char* buffer = nullptr;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    if (size >= 0 && std::fseek(f, 0, SEEK_SET) == 0) {
        buffer = static_cast<char*>(quorvel_work_alloc(static_cast<size_t>(size) + 1));
        if (buffer && std::fread(buffer, 1, static_cast<size_t>(size), f) != static_cast<size_t>(size)) {
            quorvel_work_free(buffer);
            buffer = nullptr;
        }
    }
    std::fclose(f);
    if (!buffer) return nullptr;
    buffer[size] = '\0';
    *length = static_cast<size_t>(size);
    return buffer;
}

// The folder of a path ("." when it names none, "/" for the root folder).
char* base_of(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* back = std::strrchr(path, '\\');
    const char* cut = slash > back ? slash : back;
    if (!cut) return rng_strdup(".");
    size_t n = static_cast<size_t>(cut - path);
    if (n == 0) return rng_strdup("/");
    auto* c = static_cast<char*>(quorvel_work_alloc(n + 1));
    if (!c) return nullptr;
    std::memcpy(c, path, n);
    c[n] = '\0';
    return c;
}

char* join_path(const char* base, const char* href, bool absolute) {
    if (absolute) return rng_strdup(href);
    size_t a = std::strlen(base), b = std::strlen(href);
    auto* c = static_cast<char*>(quorvel_work_alloc(a + b + 2));
    if (!c) return nullptr;
    std::memcpy(c, base, a);
    c[a] = '/';
    std::memcpy(c + a + 1, href, b + 1);
    return c;
}

// Reads and parses an included or referenced schema file, as the thread's
// resource policy allows; the reason of a failure in *what ("cannot open",
// "refused by the resource policy", "not a regular file" or "not
// well-formed XML").
quorvel_document* read_schema(const char* path, const char** what) {
    size_t length = 0;
    quorvel_resource_read outcome;
    char* text = quorvel_resource_read_file(path, kResourceMaxBytes, &length, &outcome);
    if (!text) {
        // Counted as a refused allocation: the load then answers that
        // memory ran out, not that the file cannot be read.
        if (outcome == kResourceNoMemory) quorvel_count_alloc_failure();
        *what = outcome == kResourceRefused      ? "refused by the resource policy"
                : outcome == kResourceNotRegular ? "not a regular file"
                                                 : "cannot open";
        return nullptr;
    }
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text, length, &status);
    std::free(text);
    if (!doc && status == QUORVEL_ERR_MEMORY) quorvel_count_alloc_failure();
    if (!doc) *what = "not well-formed XML";
    return doc;
}

// The ns in force at an include or externalRef (written on it or inherited
// from the schema elements around it) applies to the referenced file's root
// when that root names none of its own: the referenced patterns stand where
// the reference stands, so they inherit what it inherits.
bool transfer_ns(quorvel_element* root, const char* ns) {
    if (!ns || !*ns || quorvel_element_attribute(root, "ns")) return true;
    return quorvel_element_set_attribute(root, "ns", ns) == QUORVEL_OK;
}

// ---- Grammar bodies -------------------------------------------------------------------

int parse_grammar_body(loader& L, quorvel_rng_grammar* g, quorvel_element* e, const char* base, int depth, char* err);
int handle_include(loader& L, quorvel_rng_grammar* g, quorvel_element* inc, const char* base, int depth, char* err);

// Notes how a start (or the starts of an included grammar: combine as
// they said, bare when one went without) combines with those before: at
// most one goes without combine, and those with it agree. 0 with a message.
int note_start_combine(quorvel_rng_grammar* g, uint32_t combine, bool bare, char* err) {
    if (combine && g->start_combine && combine != g->start_combine) {
        errf(err, "start: combined both by choice and by interleave");
        return 0;
    }
    if (bare && g->start_bare) {
        errf(err, "start: more than one start without combine");
        return 0;
    }
    if (combine) g->start_combine = combine;
    if (bare) g->start_bare = 1;
    return 1;
}

// Reads the combine attribute of a start; 0 with a message when it is
// neither choice nor interleave.
int start_combine_of(quorvel_element* c, uint32_t* combine, char* err) {
    const char* value = quorvel_element_attribute(c, "combine");
    *combine = 0;
    if (!value) return 1;
    while (is_space(*value)) value++;
    size_t n = std::strlen(value);
    while (n && is_space(value[n - 1])) n--;
    if (n == 6 && !std::strncmp(value, "choice", 6)) *combine = kRngChoice;
    if (n == 10 && !std::strncmp(value, "interleave", 10)) *combine = kRngInterleave;
    if (*combine) return 1;
    errf(err, "start: combine \"%s\" is neither choice nor interleave", value);
    return 0;
}

void add_start(quorvel_rng_grammar* g, quorvel_rng_pattern* group, char* err) {
    if (!group->first_child) {
        rng_pattern_free(group);
        return;
    }
    if (!g->start) {
        g->start = group;
        return;
    }
    quorvel_rng_pattern* choice = rng_pattern_new(g->start_combine == kRngInterleave ? kRngInterleave : kRngChoice);
    if (!choice) {
        rng_pattern_free(group);
        errf(err, "out of memory");
        return;
    }
    choice->first_child = g->start;
    g->start->next = group->first_child;
    group->first_child = nullptr;
    rng_pattern_free(group);
    g->start = choice;
}

// The RELAX NG children of c as one group pattern; NULL with err set when
// they cannot be read.
quorvel_rng_pattern* parse_group_of(reader& R, quorvel_element* c, char* err) {
    quorvel_rng_pattern* group = rng_pattern_new(kRngGroup);
    if (!group) {
        errf(err, "out of memory");
        return nullptr;
    }
    parse_children_into(R, c, group, err);
    if (err[0]) {
        rng_pattern_free(group);
        return nullptr;
    }
    return group;
}

// The same children as a sibling chain, NULL for none: err tells a failure.
quorvel_rng_pattern* parse_chain_of(reader& R, quorvel_element* c, char* err) {
    quorvel_rng_pattern* group = parse_group_of(R, c, err);
    if (!group) return nullptr;
    quorvel_rng_pattern* chain = group->first_child;
    group->first_child = nullptr;
    rng_pattern_free(group);
    return chain;
}

int read_define(reader& R, quorvel_element* c, char* err) {
    quorvel_rng_grammar* g = R.g;
    char* name = dup_attr_trimmed(c, "name");
    if (!name) {
        errf(err, "define: missing @name");
        return 0;
    }
    char* combine = nullptr;
    if (!dup_optional_attr(c, "combine", &combine)) {
        quorvel_work_free(name);
        errf(err, "out of memory");
        return 0;
    }
    quorvel_rng_pattern* chain = parse_chain_of(R, c, err);
    if (err[0]) {
        quorvel_work_free(name);
        quorvel_work_free(combine);
        return 0;
    }
    return rng_add_define(g, name, combine, chain, err);
}

int parse_grammar_items(loader& L, quorvel_rng_grammar* g, quorvel_element* e, const char* base, int depth,
                        char* err) {
    reader R{L, g, base, depth};
    for (quorvel_element* c = first_child_element(e); c; c = next_element(c)) {
        if (!is_rng_element(c)) continue;
        if (is_rng(c, "start")) {
            uint32_t combine = 0;
            if (!start_combine_of(c, &combine, err) || !note_start_combine(g, combine, combine == 0, err)) return 0;
            quorvel_rng_pattern* group = parse_group_of(R, c, err);
            if (!group) return 0;
            add_start(g, group, err);
            if (err[0]) return 0;
        } else if (is_rng(c, "define")) {
            if (!read_define(R, c, err)) return 0;
        } else if (is_rng(c, "include")) {
            if (!handle_include(L, g, c, base, depth, err)) return 0;
        } else if (is_rng(c, "div")) {
            // A div only groups: its content belongs to the grammar.
            if (!parse_grammar_items(L, g, c, base, depth, err)) return 0;
        }
    }
    return 1;
}

int parse_grammar_body(loader& L, quorvel_rng_grammar* g, quorvel_element* e, const char* base, int depth,
                       char* err) {
    if (!g->ns) g->ns = dup_attr_trimmed(e, "ns");
    if (!g->datatype_library) g->datatype_library = dup_attr_trimmed(e, "datatypeLibrary");
    return parse_grammar_items(L, g, e, base, depth, err);
}

// Applies the override children of an include (div transparent).
int apply_overrides(reader& R, quorvel_rng_grammar* inc, quorvel_element* e, const char* href, char* err) {
    for (quorvel_element* c = first_child_element(e); c; c = next_element(c)) {
        if (!is_rng_element(c)) continue;
        const char* local = quorvel_element_get_name(c);
        if (is_rng(c, "div")) {
            if (!apply_overrides(R, inc, c, href, err)) return 0;
        } else if (is_rng(c, "start")) {
            if (!inc->start) {
                errf(err, "include %s: \"start\" does not override anything", href);
                return 0;
            }
            // The override's own combine governs the merge with the
            // including grammar.
            uint32_t combine = 0;
            if (!start_combine_of(c, &combine, err)) return 0;
            quorvel_rng_pattern* group = parse_group_of(R, c, err);
            if (!group) return 0;
            rng_pattern_free(inc->start);
            inc->start = group;
            inc->start_combine = combine;
            inc->start_bare = combine == 0;
        } else if (is_rng(c, "define")) {
            char* name = dup_attr_trimmed(c, "name");
            if (!name) {
                errf(err, "include %s: define missing @name", href);
                return 0;
            }
            quorvel_rng_define* d = rng_lookup(inc, name);
            if (!d) {
                errf(err, "include %s: define \"%s\" does not override anything", href, name);
                quorvel_work_free(name);
                return 0;
            }
            quorvel_rng_pattern* chain = parse_chain_of(R, c, err);
            if (err[0]) {
                quorvel_work_free(name);
                return 0;
            }
            // The override replaces the included definition; its own
            // combine then governs the merge with the including grammar.
            quorvel_work_free(name);
            bool failed = false;
            chain = rng_group_of(chain, &failed);
            if (failed) {
                errf(err, "out of memory");
                return 0;
            }
            rng_pattern_free(d->pattern);
            d->pattern = chain;
            quorvel_work_free(d->combine);
            if (!dup_optional_attr(c, "combine", &d->combine)) {
                errf(err, "out of memory");
                return 0;
            }
        } else {
            errf(err, "include %s: unexpected <%s>", href, local ? local : "");
            return 0;
        }
    }
    return 1;
}

int handle_include(loader& L, quorvel_rng_grammar* g, quorvel_element* e, const char* base, int depth, char* err) {
    char* href = href_with_bases(e);
    if (!href || !href[0]) {
        quorvel_work_free(href);
        errf(err, "include: missing @href");
        return 0;
    }
    int ok = 0;
    quorvel_rng_grammar* inc = nullptr;
    char* path = nullptr;
    char* inner_base = nullptr;
    quorvel_document* doc = nullptr;
    quorvel_element* root = nullptr;
    const char* what = nullptr;
    char inner[kRngErrorSize] = "";
    if (!base) {
        errf(err, "include %s: no base URI (use quorvel_rng_parse_file)", href);
        goto done;
    }
    if (depth >= kMaxNesting) {
        errf(err, "include %s: too deep (cycle?)", href);
        goto done;
    }
    path = join_path(base, href, absolute_reference(href));
    if (!path) {
        errf(err, "out of memory");
        goto done;
    }
    doc = read_schema(path, &what);
    if (!doc) {
        errf(err, "include %s: %s", href, what);
        goto done;
    }
    root = quorvel_document_root(doc);
    if (!root || !rng_check_syntax(root, true, inner)) {
        errf(err, "include %s: %s", href, inner[0] ? inner : "no root element");
        goto done;
    }
    {
        char* in_force = inherited_ns(e);
        bool transferred = in_force && transfer_ns(root, in_force);
        quorvel_work_free(in_force);
        if (!transferred) {
            errf(err, "out of memory");
            goto done;
        }
    }
    inc = static_cast<quorvel_rng_grammar*>(quorvel_work_calloc(sizeof(quorvel_rng_grammar)));
    inner_base = base_of(path);
    if (!inc || !inner_base) {
        errf(err, "out of memory");
        goto done;
    }
    if (!parse_grammar_body(L, inc, root, inner_base, depth + 1, inner)) {
        errf(err, "include %s: %s", href, inner[0] ? inner : "grammar parse failed");
        goto done;
    }
    {
        // Nested grammars of the overrides join the including grammar.
        reader R{L, g, base, depth};
        if (!apply_overrides(R, inc, e, href, err)) goto done;
    }
    // Merge: start, then every definition.
    if (inc->start) {
        if (!note_start_combine(g, inc->start_combine, inc->start_bare != 0, err)) goto done;
        if (!g->start) {
            g->start = inc->start;
        } else {
            quorvel_rng_pattern* choice =
                rng_pattern_new(g->start_combine == kRngInterleave ? kRngInterleave : kRngChoice);
            if (!choice) {
                errf(err, "out of memory");
                goto done;
            }
            choice->first_child = g->start;
            g->start->next = inc->start->first_child;
            inc->start->first_child = nullptr;
            rng_pattern_free(inc->start);
            g->start = choice;
        }
        inc->start = nullptr;
    }
    while (inc->defines) {
        quorvel_rng_define* d = inc->defines;
        inc->defines = d->next;
        char* name = d->name;
        char* combine = d->combine;
        quorvel_rng_pattern* chain = d->pattern;
        quorvel_work_free(d);
        if (!rng_add_define(g, name, combine, chain, err)) goto done;
    }
    if (!g->ns && inc->ns) {
        g->ns = inc->ns;
        inc->ns = nullptr;
    }
    if (!g->datatype_library && inc->datatype_library) {
        g->datatype_library = inc->datatype_library;
        inc->datatype_library = nullptr;
    }
    ok = 1;
done:
    rng_grammar_free(inc);
    if (doc) quorvel_document_free(doc);
    quorvel_work_free(path);
    quorvel_work_free(inner_base);
    quorvel_work_free(href);
    return ok;
}

// ---- externalRef and nested grammars ---------------------------------------------------

quorvel_rng* parse_doc(loader& L, quorvel_document* doc, const char* base, int depth);

// Gives every definition name and ref of a nested or external grammar its
// own prefix, so that its names never meet those of the grammars around
// it; its parentRefs become refs of the grammar it stands in (whose own
// scoping, when it has one, prefixes them later).
bool scope_chain(quorvel_rng_pattern* chain, const char* prefix, size_t n) {
    for (quorvel_rng_pattern* p = chain; p; p = p->next) {
        if (p->kind == kRngParentRef) {
            p->kind = kRngRef;
        } else if (p->kind == kRngRef && p->name) {
            size_t m = std::strlen(p->name);
            auto* c = static_cast<char*>(quorvel_work_alloc(n + m + 1));
            if (!c) return false;
            std::memcpy(c, prefix, n);
            std::memcpy(c + n, p->name, m + 1);
            quorvel_work_free(p->name);
            p->name = c;
        }
        if (p->first_child && !scope_chain(p->first_child, prefix, n)) return false;
    }
    return true;
}

bool scope_grammar(quorvel_rng_grammar* g, unsigned scope) {
    char prefix[24];
    int n = std::snprintf(prefix, sizeof prefix, "\x01%u\x01", scope);
    rng_index_drop(g);  // the names change
    if (!scope_chain(g->start, prefix, static_cast<size_t>(n))) return false;
    for (quorvel_rng_define* d = g->defines; d; d = d->next) {
        size_t m = std::strlen(d->name);
        auto* c = static_cast<char*>(quorvel_work_alloc(static_cast<size_t>(n) + m + 1));
        if (!c) return false;
        std::memcpy(c, prefix, static_cast<size_t>(n));
        std::memcpy(c + n, d->name, m + 1);
        quorvel_work_free(d->name);
        d->name = c;
        if (!scope_chain(d->pattern, prefix, static_cast<size_t>(n))) return false;
    }
    return true;
}

// Moves the definitions of x (scoped already, so that no name meets one
// of g's) onto g's list.
void adopt_defines(quorvel_rng_grammar* g, quorvel_rng_grammar* x) {
    if (!x->defines) return;
    quorvel_rng_define** tail = &g->defines;
    while (*tail) tail = &(*tail)->next;
    *tail = x->defines;
    x->defines = nullptr;
    rng_index_drop(g);  // the list changed behind the index
}

// A grammar inside a pattern: its definitions are its own (its refs find
// them, never those of the grammars around it), its parentRefs find those
// of the grammar it stands in, and its start is the pattern. Its
// definitions join that grammar's under scoped names.
quorvel_rng_pattern* parse_nested_grammar(reader& R, quorvel_element* e, char* err) {
    auto* ng = static_cast<quorvel_rng_grammar*>(quorvel_work_calloc(sizeof(quorvel_rng_grammar)));
    if (!ng) {
        errf(err, "out of memory");
        return nullptr;
    }
    quorvel_rng_pattern* start = nullptr;
    if (!parse_grammar_body(R.L, ng, e, R.base, R.depth, err)) {
        if (!err[0]) errf(err, "grammar parse failed");
    } else if (!ng->start) {
        errf(err, "grammar at line %d: no <start>", quorvel_node_line(reinterpret_cast<quorvel_node*>(e)));
    } else if (!scope_grammar(ng, ++R.L.scope_counter)) {
        errf(err, "out of memory");
    } else {
        adopt_defines(R.g, ng);
        bool failed = false;
        start = rng_group_of(ng->start, &failed);
        ng->start = nullptr;
        if (failed) errf(err, "out of memory");
    }
    rng_grammar_free(ng);
    return start;
}

// Replaces the externalRef at *slot by the referenced file's pattern. A
// file whose root is a grammar is a nested grammar there; a file whose
// root is another pattern stands as if written in place (its refs find the
// definitions of the grammar around the externalRef).
int load_external(reader& R, quorvel_rng_pattern** slot, char* err) {
    quorvel_rng_pattern* ref = *slot;
    const char* href = ref->name;
    if (!R.base) {
        errf(err, "externalRef %s: no base URI (use quorvel_rng_parse_file)", href);
        return 0;
    }
    if (R.depth >= kMaxNesting) {
        errf(err, "externalRef %s: too deep (cycle?)", href);
        return 0;
    }
    char* path = join_path(R.base, href, absolute_reference(href));
    if (!path) {
        errf(err, "out of memory");
        return 0;
    }
    const char* what = nullptr;
    quorvel_document* doc = read_schema(path, &what);
    if (!doc) {
        errf(err, "externalRef %s: %s", href, what);
        quorvel_work_free(path);
        return 0;
    }
    char* inner_base = base_of(path);
    quorvel_work_free(path);
    quorvel_element* root = quorvel_document_root(doc);
    bool grammar_root = is_rng(root, "grammar");
    quorvel_rng* h = inner_base && (!root || transfer_ns(root, ref->ns)) ? parse_doc(R.L, doc, inner_base, R.depth + 1)
                                                                        : nullptr;
    quorvel_work_free(inner_base);
    quorvel_document_free(doc);
    int ok = 0;
    if (!h) {
        errf(err, "externalRef %s: %s", href, "grammar parse failed");
    } else if (h->message) {
        errf(err, "externalRef %s: %s", href, h->message);
    } else if (!h->grammar->start) {
        errf(err, "externalRef %s: grammar has no start", href);
    } else if (grammar_root && !scope_grammar(h->grammar, ++R.L.scope_counter)) {
        errf(err, "out of memory");
    } else {
        quorvel_rng_grammar* x = h->grammar;
        adopt_defines(R.g, x);
        bool failed = false;
        quorvel_rng_pattern* start = rng_group_of(x->start, &failed);
        x->start = nullptr;
        if (failed) {
            errf(err, "out of memory");
        } else {
            start->next = ref->next;
            ref->next = nullptr;
            rng_pattern_free(ref);
            *slot = start;
            ok = 1;
        }
    }
    rng_handle_free(h);
    return ok;
}

// The first parentRef of the chain, NULL for none: one left when the whole
// schema is read has no grammar around its own grammar.
const quorvel_rng_pattern* find_parent_ref(const quorvel_rng_pattern* chain) {
    for (const quorvel_rng_pattern* p = chain; p; p = p->next) {
        if (p->kind == kRngParentRef) return p;
        if (const quorvel_rng_pattern* q = find_parent_ref(p->first_child)) return q;
    }
    return nullptr;
}

// ---- After loading --------------------------------------------------------------------

// Points every ref of chain at its definition; a ref whose name no
// definition has goes into *undefined (the first one met).
void link_refs(const quorvel_rng_grammar* g, quorvel_rng_pattern* chain, const quorvel_rng_pattern** undefined) {
    for (quorvel_rng_pattern* p = chain; p; p = p->next) {
        if (p->kind == kRngRef) {
            quorvel_rng_define* d = rng_lookup(g, p->name);
            p->target = d && d->pattern ? d : nullptr;
            if (!d && !*undefined) *undefined = p;
        }
        link_refs(g, p->first_child, undefined);
    }
}

// One ref of a definition: the definition it leads to, and whether it is
// reached without entering an element pattern first.
struct ref_edge {
    quorvel_rng_define* target;
    bool outside;
};

// The refs of a chain (recursion follows the nesting of patterns only).
bool collect_edges(const quorvel_rng_pattern* chain, bool inside, quorvel_grow_array<ref_edge>& out) {
    for (const quorvel_rng_pattern* p = chain; p; p = p->next) {
        if (p->kind == kRngRef) {
            if (p->target && !out.push(ref_edge{p->target, !inside})) return false;
            continue;
        }
        if (p->first_child && !collect_edges(p->first_child, inside || p->kind == kRngElement, out)) return false;
    }
    return true;
}

bool define_has_elements(quorvel_rng_define* d, int depth);
bool define_allows_text(quorvel_rng_define* d, int depth);

// The ref graph of the definitions, each walked once: which definitions
// the start reaches, and among those whether one reaches itself through
// refs outside any element, which would make every walker loop (such
// grammars are refused; definitions the start never reaches are not
// looked at). Definitions are finished children first, so their content
// flags are worked out without following long chains of refs again; the
// reached definitions go into `order` in the order they are finished.
// 0 with a message in err.
int check_ref_graph(quorvel_rng_grammar* g, quorvel_grow_array<quorvel_rng_define*>& order, char* err) {
    size_t count = 0;
    for (quorvel_rng_define* d = g->defines; d; d = d->next) d->mark = static_cast<int32_t>(count++);
    if (count == 0) return 1;
    if (count > (1u << 30)) {
        errf(err, "out of memory");
        return 0;
    }
    quorvel_grow_array<ref_edge> edges;
    quorvel_grow_array<ref_edge> roots;
    auto* first = static_cast<size_t*>(quorvel_work_alloc(sizeof(size_t) * (count + 1)));
    auto* defs = static_cast<quorvel_rng_define**>(quorvel_work_alloc(sizeof(void*) * count));
    auto* state = static_cast<uint8_t*>(quorvel_work_calloc(count));  // bit 1 reached, 2 open, 4 done
    auto* stack = static_cast<size_t*>(quorvel_work_alloc(sizeof(size_t) * 2 * count));
    int ok = 0;
    if (!first || !defs || !state || !stack || !collect_edges(g->start, false, roots)) goto out_of_memory;
    {
        size_t i = 0;
        for (quorvel_rng_define* d = g->defines; d; d = d->next, i++) {
            defs[i] = d;
            first[i] = edges.count;
            if (!collect_edges(d->pattern, false, edges)) goto out_of_memory;
        }
        first[count] = edges.count;
    }
    {
        // Reached from the start, through any ref.
        size_t top = 0;
        for (size_t r = 0; r < roots.count; r++) {
            size_t t = static_cast<size_t>(roots.data[r].target->mark);
            if (state[t] & 1) continue;
            state[t] |= 1;
            stack[top++] = t;
        }
        while (top) {
            size_t at = stack[--top];
            for (size_t k = first[at]; k < first[at + 1]; k++) {
                size_t t = static_cast<size_t>(edges.data[k].target->mark);
                if (state[t] & 1) continue;
                state[t] |= 1;
                stack[top++] = t;
            }
        }
    }
    // Depth first along the refs outside elements, in list order; the
    // stack holds (definition, next edge) pairs.
    for (size_t root = 0; root < count; root++) {
        if (!(state[root] & 1) || (state[root] & 6)) continue;
        size_t top = 0;
        stack[top++] = root;
        stack[top++] = first[root];
        state[root] |= 2;
        while (top) {
            size_t at = stack[top - 2];
            size_t& k = stack[top - 1];
            while (k < first[at + 1] && !edges.data[k].outside) k++;
            if (k == first[at + 1]) {
                state[at] = static_cast<uint8_t>((state[at] & ~2) | 4);
                quorvel_rng_define* d = defs[at];
                const quorvel_rng_pattern* only = d->pattern && !d->pattern->next ? d->pattern : nullptr;
                if (only && only->kind == kRngRef && only->target)
                    d->resolved = only->target->resolved ? only->target->resolved : only->target;
                else
                    d->resolved = d;
                define_has_elements(defs[at], 0);
                define_allows_text(defs[at], 0);
                if (!order.push(d)) goto out_of_memory;
                top -= 2;
                continue;
            }
            size_t t = static_cast<size_t>(edges.data[k++].target->mark);
            if (state[t] & 2) {
                errf(err, "define %s: refers to itself outside an element", rng_display_name(defs[t]->name));
                goto done;
            }
            if (state[t] & 4) continue;
            state[t] |= 2;
            stack[top++] = t;
            stack[top++] = first[t];
        }
    }
    ok = 1;
    goto done;
out_of_memory:
    errf(err, "out of memory");
done:
    edges.release();
    roots.release();
    quorvel_work_free(first);
    quorvel_work_free(defs);
    quorvel_work_free(state);
    quorvel_work_free(stack);
    for (quorvel_rng_define* d = g->defines; d; d = d->next) d->mark = 0;
    return ok;
}

bool chain_has_elements(const quorvel_rng_pattern* chain, int depth);
bool chain_allows_text(const quorvel_rng_pattern* chain, int depth);

bool define_has_elements(quorvel_rng_define* d, int depth) {
    if (!d->has_elements) d->has_elements = chain_has_elements(d->pattern, depth + 1) ? 2 : 1;
    return d->has_elements == 2;
}

bool chain_has_elements(const quorvel_rng_pattern* chain, int depth) {
    if (depth > 400) return true;
    for (const quorvel_rng_pattern* p = chain; p; p = p->next) {
        switch (p->kind) {
            case kRngElement: return true;
            case kRngAttribute:
            case kRngList:
            case kRngData:
            case kRngValue: break;
            case kRngRef:
                if (p->target && define_has_elements(p->target, depth)) return true;
                break;
            default:
                if (chain_has_elements(p->first_child, depth + 1)) return true;
                break;
        }
    }
    return false;
}

bool define_allows_text(quorvel_rng_define* d, int depth) {
    if (!d->allows_text) d->allows_text = chain_allows_text(d->pattern, depth + 1) ? 2 : 1;
    return d->allows_text == 2;
}

bool chain_allows_text(const quorvel_rng_pattern* chain, int depth) {
    if (depth > 400) return true;
    for (const quorvel_rng_pattern* p = chain; p; p = p->next) {
        switch (p->kind) {
            case kRngText:
            case kRngList:
            case kRngMixed:
            case kRngData:
            case kRngValue: return true;
            case kRngChoice:
            case kRngInterleave:
            case kRngGroup:
            case kRngOptional:
            case kRngZeroOrMore:
            case kRngOneOrMore:
                if (chain_allows_text(p->first_child, depth + 1)) return true;
                break;
            case kRngRef:
                if (p->target && define_allows_text(p->target, depth)) return true;
                break;
            default: break;
        }
    }
    return false;
}

void set_forms(quorvel_rng_pattern* chain) {
    for (quorvel_rng_pattern* p = chain; p; p = p->next) {
        if (p->kind == kRngElement) {
            if (p->name) p->name_hash = quorvel_name_hash16(p->name, std::strlen(p->name));
            p->form = chain_has_elements(p->first_child, 0) ? kFormElement : kFormText;
            p->allows_text = chain_allows_text(p->first_child, 0) ? 1 : 0;
        }
        if (p->kind == kRngInterleave && !p->branches) rng_branch_index_build(p);
        set_forms(p->first_child);
    }
}

// Refs linked, cycles refused, content forms worked out. 0 with a message.
int finish_grammar(quorvel_rng_grammar* g, char* err) {
    rng_index_build(g);
    // A reference to a pattern no definition gives is an error of the
    // schema, reported when it loads rather than against each instance.
    const quorvel_rng_pattern* undefined = nullptr;
    link_refs(g, g->start, &undefined);
    for (quorvel_rng_define* d = g->defines; d; d = d->next) link_refs(g, d->pattern, &undefined);
    if (undefined) {
        errf(err, "ref \"%s\": no definition of that name", rng_display_name(undefined->name));
        return 0;
    }
    quorvel_grow_array<quorvel_rng_define*> order;
    int checked = check_ref_graph(g, order, err);
    bool* reached = checked ? static_cast<bool*>(quorvel_work_alloc(order.count ? order.count : 1)) : nullptr;
    rng_not_allowed_view na;
    if (checked && (!reached || !na.build(order.data, order.count))) {
        errf(err, "out of memory");
        checked = 0;
    }
    checked = checked && rng_check_restrictions(g, order.data, order.count, na, reached, err) &&
              rng_check_placement(g, order.data, order.count, na, reached, err);
    na.release();
    quorvel_work_free(reached);
    order.release();
    if (!checked) return 0;
    if (!rng_collect_id_attributes(g)) {
        errf(err, "out of memory");
        return 0;
    }
    set_forms(g->start);
    for (quorvel_rng_define* d = g->defines; d; d = d->next) set_forms(d->pattern);
    return 1;
}

// A handle that carries the reason of a failed load; NULL (out of memory)
// when even the reason cannot be kept, so that no failed load passes for
// a loaded grammar.
quorvel_rng* refuse(quorvel_rng* h, const char* reason) {
    h->message = rng_strdup(reason);
    if (h->message) return h;
    rng_handle_free(h);
    return nullptr;
}

quorvel_rng* parse_doc(loader& L, quorvel_document* doc, const char* base, int depth) {
    quorvel_element* root = quorvel_document_root(doc);
    if (!root) return nullptr;
    auto* h = static_cast<quorvel_rng*>(quorvel_work_calloc(sizeof(quorvel_rng)));
    if (!h) return nullptr;
    h->grammar = static_cast<quorvel_rng_grammar*>(quorvel_work_calloc(sizeof(quorvel_rng_grammar)));
    if (!h->grammar) {
        quorvel_work_free(h);
        return nullptr;
    }
    quorvel_rng_grammar* g = h->grammar;
    char err[kRngErrorSize] = "";
    if (!rng_check_syntax(root, false, err)) return refuse(h, err);
    if (!is_rng(root, "grammar")) {
        // A schema whose root is a pattern: that pattern is the start.
        reader R{L, g, base, depth};
        quorvel_rng_pattern* p = parse_pattern(R, root, err);
        if (!p || err[0]) {
            rng_pattern_free(p);
            return refuse(h, err[0] ? err : "out of memory");
        }
        g->start = p;
    } else {
        if (!parse_grammar_body(L, g, root, base, depth, err)) {
            return refuse(h, err[0] ? err : "grammar parse failed");
        }
        if (!g->start) return refuse(h, "grammar: no <start>");
    }
    if (depth == 0) {
        const quorvel_rng_pattern* orphan = find_parent_ref(g->start);
        for (quorvel_rng_define* d = g->defines; d && !orphan; d = d->next) orphan = find_parent_ref(d->pattern);
        if (orphan) {
            errf(err, "parentRef \"%s\": no grammar around the grammar it stands in", orphan->name);
            return refuse(h, err);
        }
    }
    if (depth == 0 && !finish_grammar(g, err)) return refuse(h, err);
    return h;
}

}  // namespace

void rng_handle_free(quorvel_rng* h) {
    if (!h) return;
    quorvel_work_free(h->report);
    rng_deriv_free(h->deriv);
    rng_grammar_free(h->grammar);
    quorvel_work_free(h->message);
    for (int32_t i = 0; i < h->diag_count; i++) std::free(h->diags[i].element);
    std::free(h->diags);
    quorvel_work_free(h);
}

quorvel_rng* rng_parse_doc(quorvel_document* doc, const char* base) {
    loader L{0};
    return parse_doc(L, doc, base, 0);
}

quorvel_rng* rng_parse_file_path(const char* path) {
    size_t length = 0;
    char* text = slurp_file(path, &length);
    if (!text) {
        quorvel_set_last_errorf("cannot open schema file '%s'", path);
        return nullptr;
    }
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text, length, &status);
    quorvel_work_free(text);
    if (!doc) {
        // The parser's cause and place, then the file, as the document
        // parser reports a file.
        quorvel_last_error_in_file("schema file is not well-formed XML: ", path);
        return nullptr;
    }
    char* base = base_of(path);
    quorvel_rng* h = base ? rng_parse_doc(doc, base) : nullptr;
    quorvel_work_free(base);
    quorvel_document_free(doc);
    return h;
}
