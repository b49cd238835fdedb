// Instance validation against a compiled schema: declaration lookup, type
// alternatives, attributes, content models, simple values, assertions, and
// the identity constraints after the walk.
//
// The walk keeps its own stack of (parent, next child) frames, so a tree of
// any depth costs memory, not call frames. Each element's children are read
// twice: once through its content model's automaton (cached on the schema),
// then one by one for descent. Messages go to a fresh list that replaces the
// handle's previous one at the end.
#include <pthread.h>

#include <algorithm>
#include <functional>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "core/small_stack.h"
#include "dom/dom.h"
#include "dtd/dtd.h"
#include "xpath/xpath.h"
#include "xsd/xsd.h"

namespace {

pthread_mutex_t g_assert_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t g_list_lock = PTHREAD_MUTEX_INITIALIZER;

// Formats into a fixed buffer, cutting what does not fit.
__attribute__((format(printf, 3, 4))) void fmt(char* buf, size_t size, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, size, format, ap);
    va_end(ap);
}

bool str_eq(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }
bool empty(const char* s) { return !s || !*s; }
bool is_space(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }
bool starts_xs(const char* name) { return name && std::strncmp(name, "xs:", 3) == 0; }

// ---- optional model fields ---------------------------------------------------

template <typename T>
int32_t type_mixed(const T* ct) {
    if constexpr (requires { ct->mixed; })
        return ct->mixed ? 1 : 0;
    else
        return -1;  // not recorded
}

template <typename T>
int32_t decl_nillable(const T* d) {
    if constexpr (requires { d->nillable; })
        return d->nillable ? 1 : 0;
    else
        return -1;
}

// ---- messages -----------------------------------------------------------------

// The namespace bindings in scope at the element being checked, kept by
// the walk itself: every element's namespace is read from them, so nothing
// is resolved or remembered in the document (which would cost a record per
// element there).
struct ns_binding {
    const char* prefix;  // NULL for the default namespace
    const char* uri;     // "" for an undeclaration
};

struct ns_scope {
    quorvel_grow_array<ns_binding> b;

    // Pushes the declarations made on e; false when memory runs out.
    bool push_decls(quorvel_element* e) {
        size_t n = quorvel_element_namespace_count(e);
        for (size_t i = 0; i < n; i++) {
            const char* p = quorvel_element_namespace_decl_prefix(e, i);
            const char* u = quorvel_element_namespace_decl_uri(e, i);
            if (!b.push(ns_binding{p && *p ? p : nullptr, u ? u : ""})) return false;
        }
        return true;
    }
    // The URI bound to prefix (len bytes; none: the default namespace), NULL
    // for no namespace.
    const char* lookup(const char* prefix, size_t len) const {
        if (len == 3 && std::memcmp(prefix, "xml", 3) == 0) return "http://www.w3.org/XML/1998/namespace";
        for (size_t i = b.count; i-- > 0;) {
            const ns_binding& x = b.data[i];
            bool same = len == 0 ? !x.prefix : x.prefix && std::strlen(x.prefix) == len && std::memcmp(x.prefix, prefix, len) == 0;
            if (same) return *x.uri ? x.uri : nullptr;
        }
        return nullptr;
    }
};

// Type lookups walk the schema's lists; a validation meets the same few
// (name, namespace) pairs over and over (names are pointers into the
// schema or the document, so the pair of pointers is the key), and keeps
// their answers in a small direct-mapped table.
struct lookup_hit {
    const void* name;
    const void* ns;
    int kind;  // 0 empty, 1 complex type, 2 its attribute set, 3 simple type
    const void* found;
};
constexpr size_t kLookupSlots = 256;

// An IDREF value met in the walk, resolved against the IDs when the walk is
// done (an ID may come after the reference to it).
struct idref_use {
    const char* text;  // borrowed from the document, trimmed
    size_t len;
    quorvel_element* e;
};

// Consecutive children taken by one particle.
struct taken_run {
    const xsd_cm_node* particle;
    size_t count;
};

// The elements the walk met that a declaration with identity constraints
// governs, each with that declaration's constraints: the constraints hold
// for those elements only (another declaration of the same name carries
// its own, or none). Open addressing by element.
struct ic_owner_map {
    struct slot {
        const quorvel_element* e;  // NULL for an empty slot
        const xsd_ic_set* set;
    };
    slot* slots = nullptr;
    size_t cap = 0;
    size_t count = 0;
    static size_t hash(const quorvel_element* e) {
        uint64_t h = (uint64_t(uintptr_t(e)) >> 3) * 0x9E3779B97F4A7C15ull;
        return size_t(h ^ (h >> 29));
    }
    bool put(const quorvel_element* e, const xsd_ic_set* set) {
        if ((count + 1) * 4 > cap * 3) {
            size_t ncap = cap ? cap * 2 : 64;
            auto* fresh = static_cast<slot*>(quorvel_work_calloc(ncap * sizeof(slot)));
            if (!fresh) return false;
            for (size_t i = 0; i < cap; i++) {
                if (!slots[i].e) continue;
                size_t s = hash(slots[i].e) & (ncap - 1);
                while (fresh[s].e) s = (s + 1) & (ncap - 1);
                fresh[s] = slots[i];
            }
            quorvel_work_free(slots);
            slots = fresh;
            cap = ncap;
        }
        size_t s = hash(e) & (cap - 1);
        while (slots[s].e && slots[s].e != e) s = (s + 1) & (cap - 1);
        if (!slots[s].e) count++;
        slots[s] = slot{e, set};
        return true;
    }
    const xsd_ic_set* get(const quorvel_element* e) const {
        if (!count) return nullptr;
        size_t s = hash(e) & (cap - 1);
        while (slots[s].e) {
            if (slots[s].e == e) return slots[s].set;
            s = (s + 1) & (cap - 1);
        }
        return nullptr;
    }
    void release() {
        quorvel_work_free(slots);
        slots = nullptr;
        cap = count = 0;
    }
};

constexpr const char kComplexNode[] = "complex";
constexpr const char kNilledNode[] = "nilled";
constexpr const char kNillableNode[] = "nillable";

struct vctx {
    lookup_hit hits[kLookupSlots];
    // The type name of the element being checked when it lives in a scratch
    // buffer (from xsi:type or an alternative), which is never cached.
    const char* scratch_type;
    quorvel_xsd* schema;
    quorvel_document* doc;
    quorvel_xsd_error_list* list;
    xsd_cm_run run;
    ns_scope ns;
    bool oom;
    // The fixed and default values of the declaration of the element
    // validate_local checks next (set just before it, taken by it).
    const char* vc_fixed;
    const char* vc_default;
    // The particles that took the children of the elements on the walk's
    // path, in child order (NULL past a child the content model refused),
    // as runs of children taken by one particle: a long list of records
    // costs a few runs, not an entry per child. One region per element
    // whose children are being visited.
    quorvel_grow_array<taken_run> taken;
    // The built-in type of each simple value, kept only when the schema has
    // identity constraints (their fields compare typed values).
    bool track_types;
    // The names the constraints' selectors and fields mention: only nodes
    // of these names are kept (all when a path has a wildcard).
    quorvel_grow_array<const char*> ic_names;
    quorvel_grow_array<uint32_t> ic_name_lengths;
    bool ic_any_name;
    xsd_node_types types;
    // Whether a simple type of the schema has assertions (checked on every
    // value of it, its restrictions, unions and lists).
    bool simple_assertions;
    // Elements no declaration governs (inside content a skip wildcard
    // admits, or taken laxly with no declaration found): the identity
    // constraints select no such element.
    xsd_node_types unassessed;
    // Elements a field may read whose value it cannot take as it stands,
    // marked kComplexNode (of a complex type without simple content: a
    // field that selects one is in error), kNilledNode or kNillableNode (a
    // declaration with nillable="true" governs it, nilled or not: a key may
    // not read it, and a nilled one has no value for the others).
    xsd_node_types valueless;
    xsd_id_set ids;
    quorvel_grow_array<idref_use> idrefs;
    ic_owner_map ic_owners;
    // The element and attribute whose ID value was noted last: version 1.0
    // gives an element one attribute of type ID at most.
    quorvel_element* id_element;
    char id_attribute[128];
};

template <typename F>
const void* cached_lookup(vctx& c, int kind, const char* name, const char* ns, F&& find) {
    if (name == c.scratch_type) return find();
    uintptr_t h = (uintptr_t(name) >> 3) * 0x9E3779B97F4A7C15ull ^ (uintptr_t(ns) >> 3) ^ uintptr_t(kind);
    lookup_hit& slot = c.hits[(h ^ (h >> 29)) & (kLookupSlots - 1)];
    if (slot.kind == kind && slot.name == name && slot.ns == ns) return slot.found;
    const void* found = find();
    slot = lookup_hit{name, ns, kind, found};
    return found;
}

// Local name and namespace URI (NULL for none) of e, whose own
// declarations are already in c.ns.
void element_name(const vctx& c, quorvel_element* e, const char** local, const char** ns) {
    *local = quorvel_element_name(e);
    const char* prefix = quorvel_element_prefix(e);
    *ns = c.ns.lookup(prefix, prefix ? std::strlen(prefix) : 0);
}

// The same for a child whose declarations are not pushed yet; false when
// memory runs out.
bool child_name(vctx& c, quorvel_element* ch, const char** local, const char** ns) {
    size_t mark = c.ns.b.count;
    bool ok = c.ns.push_decls(ch);
    element_name(c, ch, local, ns);
    c.ns.b.count = mark;
    return ok;
}

void verrf(vctx& c, const char* kind, const char* item, const char* message) {
    char buf[256];
    fmt(buf, sizeof buf, "%s '%s': %s", kind, item ? item : "?", message);
    if (!xsd_error_list_append(c.list, buf)) c.oom = true;
}

void verrf_at(vctx& c, quorvel_element* e, const char* kind, const char* item, const char* message) {
    char buf[640];
    const char* local = nullptr;
    quorvel_element_expanded_name(e, &local, nullptr, nullptr);
    quorvel_source_position pos{};
    quorvel_node_source_position(quorvel_element_as_node(e), &pos);
    if (pos.line >= 1)
        fmt(buf, sizeof buf, "element '%s' @%d:%d: %s '%s': %s", local ? local : "?", pos.line, pos.column,
                      kind, item ? item : "?", message);
    else
        fmt(buf, sizeof buf, "element '%s': %s '%s': %s", local ? local : "?", kind, item ? item : "?",
                      message);
    if (!xsd_error_list_append(c.list, buf)) c.oom = true;
}

// ---- what a message shows ----------------------------------------------------

// Longest part of an instance value a message quotes.
constexpr size_t kShownValue = 80;

// A value as a message quotes it: cut after kShownValue bytes (never inside
// a UTF-8 sequence) with "..." after the cut; control characters, the
// quote and the backslash escaped, so that no value can end a message line
// or forge one.
void shown_value(const char* v, char* out, size_t size) {
    size_t n = 0;
    auto put = [&](char ch) {
        if (n + 1 < size) out[n++] = ch;
    };
    size_t taken = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(v ? v : "");
    for (; *p; p++, taken++) {
        if (taken >= kShownValue && (*p & 0xC0) != 0x80) break;
        unsigned char ch = *p;
        if (ch == '\\' || ch == '\'') {
            put('\\');
            put(char(ch));
        } else if (ch == '\n') {
            put('\\');
            put('n');
        } else if (ch == '\t') {
            put('\\');
            put('t');
        } else if (ch == '\r') {
            put('\\');
            put('r');
        } else if (ch < 0x20 || ch == 0x7F) {
            static const char kHex[] = "0123456789abcdef";
            put('\\');
            put('x');
            put(kHex[ch >> 4]);
            put(kHex[ch & 15]);
        } else {
            put(char(ch));
        }
    }
    if (*p) {
        put('.');
        put('.');
        put('.');
    }
    if (size) out[n < size ? n : size - 1] = 0;
}

// The same for n bytes at s.
void shown_span(const char* s, size_t n, char* out, size_t size) {
    char part[kShownValue * 2];
    size_t k = n < sizeof part - 1 ? n : sizeof part - 1;
    std::memcpy(part, s, k);
    part[k] = 0;
    shown_value(part, out, size);
}

// The name a message gives a simple type: its QName ("xs:int", "{ns}local"
// or "local"), or which declaration's anonymous type it is.
void shown_type(const char* name, const char* ns, char* out, size_t size) {
    if (!name) {
        fmt(out, size, "an unknown type");
        return;
    }
    if (std::strncmp(name, "complex:", 8) == 0) name += 8;
    // The simple type written in a simpleContent restriction is named for
    // its complex type, with a "#n" suffix that is no part of the name.
    int cut = -1;
    if (std::strncmp(name, "content:", 8) == 0) {
        name += 8;
        if (const char* hash = std::strrchr(name, '#')) cut = int(hash - name);
    }
    const char* anonymous_of = std::strncmp(name, "element:", 8) == 0     ? "element"
                               : std::strncmp(name, "attribute:", 10) == 0 ? "attribute"
                                                                           : nullptr;
    if (anonymous_of) {
        const char* own = std::strchr(name, ':') + 1;
        // Local attributes that share a name tell their types apart by a
        // "#n" suffix, which is no part of the name.
        const char* hash = std::strchr(own, '#');
        int len = int(hash ? size_t(hash - own) : std::strlen(own));
        fmt(out, size, "the anonymous type of %s '%.*s'", anonymous_of, len > 200 ? 200 : len, own);
    } else if (!empty(ns) && !starts_xs(name)) {
        fmt(out, size, "type '{%.200s}%.*s'", ns, cut >= 0 && cut < 200 ? cut : 200, name);
    } else {
        fmt(out, size, "type '%.*s'", cut >= 0 && cut < 200 ? cut : 200, name);
    }
}

// The message of a value its type refuses.
void value_error(vctx& c, quorvel_element* e, const char* kind, const char* item, const char* value,
                 const char* type, const char* type_ns) {
    char shown[kShownValue * 4 + 8];
    shown_value(value, shown, sizeof shown);
    char type_text[460];
    shown_type(type, type_ns, type_text, sizeof type_text);
    char text[sizeof shown + sizeof type_text + 80];
    fmt(text, sizeof text, "lexical value does not match its type: '%s' is not a value of %s", shown, type_text);
    verrf_at(c, e, kind, item, text);
}

// The message of a value that differs from the fixed one.
void fixed_error(vctx& c, quorvel_element* e, const char* kind, const char* item, const char* message,
                 const char* value, const char* fixed) {
    char shown[kShownValue * 4 + 8];
    shown_value(value, shown, sizeof shown);
    char shown_fixed[kShownValue * 4 + 8];
    shown_value(fixed, shown_fixed, sizeof shown_fixed);
    char text[sizeof shown * 2 + 80];
    fmt(text, sizeof text, "%s: '%s' is not the fixed value '%s'", message, shown, shown_fixed);
    verrf_at(c, e, kind, item, text);
}

// ---- lookups ------------------------------------------------------------------

// The record of a kind with exactly that name and namespace (NULL or "":
// none), when the schema has a name index; NULL otherwise.
template <typename T, typename NsOf>
T* exact_named(const quorvel_xsd* s, int32_t kind, const char* name, const char* ns, NsOf ns_of) {
    const void* const* records = nullptr;
    size_t count = 0;
    if (!xsd_named(s, kind, name, &records, &count)) return nullptr;
    for (size_t i = 0; i < count; i++) {
        T* r = static_cast<T*>(const_cast<void*>(records[i]));
        const char* rns = ns_of(r);
        if (empty(ns) ? empty(rns) : str_eq(rns, ns)) return r;
    }
    return nullptr;
}

// Complex types, attribute sets and simple types: by expanded name first
// (a type of that local name in another namespace is another type); then,
// where the namespace a name was written in is not known here, the
// two-step lookup and the first record of that name in any namespace.
xsd_cm_node* ladder_complex(const quorvel_xsd* s, const char* name, const char* ns) {
    if (!name) return nullptr;
    if (auto* t = exact_named<xsd_cm_node>(s, XSD_NAMED_COMPLEX, name, ns,
                                           [](const xsd_cm_node* r) { return r->target_namespace; }))
        return t;
    if (xsd_cm_node* t = xsd_find_complex_type(s, name, ns)) return t;
    const void* const* records = nullptr;
    size_t count = 0;
    if (xsd_named(s, XSD_NAMED_COMPLEX, name, &records, &count))
        return count ? static_cast<xsd_cm_node*>(const_cast<void*>(records[0])) : nullptr;
    for (xsd_cm_node* t = s->complex_types; t; t = t->next)
        if (str_eq(t->name, name)) return t;
    return nullptr;
}

xsd_type_attrs* ladder_attrs(const quorvel_xsd* s, const char* name, const char* ns) {
    if (!name) return nullptr;
    if (auto* t = exact_named<xsd_type_attrs>(s, XSD_NAMED_TYPE_ATTRS, name, ns,
                                              [](const xsd_type_attrs* r) { return r->target_namespace; }))
        return t;
    if (xsd_type_attrs* t = xsd_find_type_attrs(s, name, ns)) return t;
    const void* const* records = nullptr;
    size_t count = 0;
    if (xsd_named(s, XSD_NAMED_TYPE_ATTRS, name, &records, &count))
        return count ? static_cast<xsd_type_attrs*>(const_cast<void*>(records[0])) : nullptr;
    for (xsd_type_attrs* t = s->type_attrs; t; t = t->next)
        if (str_eq(t->type_name, name)) return t;
    return nullptr;
}

xsd_simple_type* ladder_simple(const quorvel_xsd* s, const char* name, const char* ns) {
    if (!name) return nullptr;
    if (auto* t = exact_named<xsd_simple_type>(s, XSD_NAMED_SIMPLE, name, ns,
                                               [](const xsd_simple_type* r) { return r->target_namespace; }))
        return t;
    if (xsd_simple_type* t = xsd_find_simple_type(s, name, ns)) return t;
    const void* const* records = nullptr;
    size_t count = 0;
    if (xsd_named(s, XSD_NAMED_SIMPLE, name, &records, &count))
        return count ? static_cast<xsd_simple_type*>(const_cast<void*>(records[0])) : nullptr;
    for (xsd_simple_type* t = s->simple_types; t; t = t->next)
        if (str_eq(t->name, name)) return t;
    return nullptr;
}

// Normalises a type QName into buf the way the compiler stores names: the
// xs and xsd prefixes give "xs:local", any other prefix the local part.
const char* normalise_type(const char* qname, char* buf, size_t size) {
    if (!qname) return nullptr;
    const char* colon = std::strchr(qname, ':');
    if (!colon) return qname;
    size_t plen = size_t(colon - qname);
    if ((plen == 2 && std::memcmp(qname, "xs", 2) == 0) || (plen == 3 && std::memcmp(qname, "xsd", 3) == 0)) {
        fmt(buf, size, "xs:%s", colon + 1);
        return buf;
    }
    return colon + 1;
}

// ---- simple values and assertions ----------------------------------------------

const char* const kNums[] = {"xs:integer",
                             "xs:decimal",
                             "xs:double",
                             "xs:float",
                             "xs:int",
                             "xs:long",
                             "xs:short",
                             "xs:byte",
                             "xs:nonNegativeInteger",
                             "xs:positiveInteger",
                             "xs:negativeInteger",
                             "xs:nonPositiveInteger",
                             "xs:unsignedLong",
                             "xs:unsignedInt",
                             "xs:unsignedShort",
                             "xs:unsignedByte"};

bool is_numeric_builtin(const char* name) {
    for (const char* n : kNums)
        if (str_eq(n, name)) return true;
    return false;
}

// Compiles a simple type's assertion once (under a lock: the schema may be
// shared by several validating threads).
const quorvel_xquery* simple_assertion_query(vctx& c, xsd_simple_type* t) {
    if (__atomic_load_n(&t->assertion_compiled, __ATOMIC_ACQUIRE)) return t->assertion_query;
    pthread_mutex_lock(&g_assert_lock);
    if (!t->assertion_compiled) {
        if (c.schema->is_1_1 && t->assertion_test) {
            static const char prefix[] = "declare variable $value external; ";
            size_t n = std::strlen(t->assertion_test);
            char* text = static_cast<char*>(quorvel_work_alloc(sizeof prefix + n));
            size_t failures = quorvel_hooked_alloc_failures();
            if (text) {
                std::memcpy(text, prefix, sizeof prefix - 1);
                std::memcpy(text + sizeof prefix - 1, t->assertion_test, n + 1);
                t->assertion_query = quorvel_xquery_parse(text, sizeof prefix - 1 + n);
                quorvel_work_free(text);
            }
            // A query lost to memory is not remembered as absent: this call
            // fails, and the next one tries again.
            if (!t->assertion_query && (!text || quorvel_hooked_alloc_failures() != failures)) {
                c.oom = true;
                pthread_mutex_unlock(&g_assert_lock);
                return nullptr;
            }
        }
        __atomic_store_n(&t->assertion_compiled, 1, __ATOMIC_RELEASE);
    }
    pthread_mutex_unlock(&g_assert_lock);
    return t->assertion_query;
}

// The list type a simple type is or restricts, NULL for none.
const xsd_simple_type* list_of(const quorvel_xsd* schema, const xsd_simple_type* t) {
    // However long the chain; a circle (refused by the compile) ends the
    // walk when a type comes round again (Brent's check).
    const xsd_simple_type* mark = nullptr;
    size_t power = 1, length = 0;
    while (t && t != mark) {
        if (++length == power) {
            mark = t;
            power *= 2;
            length = 0;
        }
        if (t->variety == XSD_VARIETY_LIST) return t;
        if (t->variety == XSD_VARIETY_UNION || !t->base || starts_xs(t->base)) return nullptr;
        t = xsd_simple_base(schema->simple_types, t);
    }
    return nullptr;
}

// The item type of a list type: a built-in by name (*builtin), else its
// record (*record); both NULL when it names nothing.
void list_item(const quorvel_xsd* schema, const xsd_simple_type* list, const xsd_simple_type** record,
               const char** builtin) {
    *record = list->item_inline;
    *builtin = nullptr;
    if (*record || !list->item_type) return;
    const char* name = xsd_local_name(list->item_type);
    if (starts_xs(name))
        *builtin = xsd_builtin_interned(name);
    else
        *record = xsd_simple_named(schema->simple_types, list, name, -1);
}

// Writes the expression of $value for a value of simple type t (of the
// built-in `builtin` when t is NULL) into text, NUL-terminated: the typed
// value, an atomic value of the built-in its type (or, for a union, the
// member that takes it) derives from; a list's value is the sequence of
// its items, each typed so. False when memory runs out.
bool value_expression(vctx& c, const xsd_simple_type* t, const char* builtin_type, const char* value,
                      quorvel_grow_array<char>& text) {
    const xsd_simple_type* list_type = t ? list_of(c.schema, t) : nullptr;
    bool ok = true;
    auto put = [&](const char* s, size_t n) {
        for (size_t i = 0; i < n && ok; i++) ok = text.push(s[i]);
    };
    // One atomic value, as a literal or a call of its type's constructor.
    auto put_atomic = [&](const char* builtin, const char* v, size_t n) {
        // Values of these built-ins reach the test as values of their type
        // (a date compares as a date, an xs:int is an instance of xs:int),
        // through the type's constructor.
        static const char* const kConstructed[] = {
            "xs:date", "xs:dateTime", "xs:time", "xs:duration", "xs:dayTimeDuration", "xs:yearMonthDuration",
            "xs:gYear", "xs:gYearMonth", "xs:gMonth", "xs:gMonthDay", "xs:gDay", "xs:boolean", "xs:anyURI",
            "xs:hexBinary", "xs:base64Binary", "xs:float", "xs:double", "xs:decimal", "xs:dateTimeStamp"};
        const char* constructor = builtin && is_numeric_builtin(builtin) ? builtin : nullptr;
        for (const char* k : kConstructed)
            if (builtin && str_eq(k, builtin)) constructor = k;
        if (constructor) {
            put(constructor, std::strlen(constructor));
            put("(", 1);
        }
        // A string literal with every apostrophe doubled, never cut.
        put("'", 1);
        for (size_t i = 0; i < n && ok; i++) {
            ok = text.push(v[i]);
            if (v[i] == '\'' && ok) ok = text.push('\'');
        }
        put("'", 1);
        if (constructor) put(")", 1);
    };
    if (list_type) {
        const xsd_simple_type* item = nullptr;
        const char* item_builtin = nullptr;
        list_item(c.schema, list_type, &item, &item_builtin);
        put("(", 1);
        size_t items = 0;
        for (const char* p = value; *p && ok;) {
            while (is_space(*p)) p++;
            if (!*p) break;
            const char* s = p;
            while (*p && !is_space(*p)) p++;
            size_t n = size_t(p - s);
            const char* builtin = item_builtin;
            if (!builtin && item) {
                char token[256];
                bool inner_list = false;
                if (n < sizeof token) {
                    std::memcpy(token, s, n);
                    token[n] = 0;
                    builtin = xsd_builtin_root(c.schema, item, token, &inner_list);
                }
            }
            if (items++) put(", ", 2);
            put_atomic(builtin, s, n);
        }
        put(")", 1);
    } else if (!t) {
        put_atomic(builtin_type, value, std::strlen(value));
    } else {
        bool list = false;
        const char* builtin = xsd_builtin_root(c.schema, t, value, &list);
        put_atomic(list ? nullptr : builtin, value, std::strlen(value));
    }
    return ok && text.push('\0');
}

// Whether t or a type written inside it (a list's item type, a union's
// member types, which the schema's list of types does not hold) has an
// assertion facet.
bool has_assertion(const xsd_simple_type* t, int depth) {
    if (!t || depth > 32) return false;
    if (t->assertion_test || has_assertion(t->item_inline, depth + 1)) return true;
    for (int64_t i = 0; i < t->member_inline_count; i++)
        if (t->member_inline && has_assertion(t->member_inline[i], depth + 1)) return true;
    return false;
}

// Whether the assertion facet of simple type t holds for value (evaluated
// with e as the context item).
bool simple_assertion_holds(vctx& c, xsd_simple_type* t, const char* value, quorvel_element* e) {
    const quorvel_xquery* q = simple_assertion_query(c, t);
    if (!q) return true;
    quorvel_grow_array<char> text;
    if (!value_expression(c, t, nullptr, value, text)) {
        text.release();
        c.oom = true;
        return true;
    }
    const char* names[1] = {"value"};
    const char* values[1] = {text.data};
    quorvel_xpath_result* r = quorvel_xquery_eval_params(q, c.doc, e, names, values, 1);
    bool holds = r && quorvel_xpath_result_boolean(r);
    quorvel_xpath_result_free(r);
    text.release();
    return holds;
}

// Whether every assertion a simple value answers to holds: those of its
// type and of each type the type restricts, those of a list's item type on
// each item, and for a union those of the first member type that takes the
// value with its assertions holding (a member whose assertions fail does
// not take it, and the next one is tried).
bool simple_assertions_hold(vctx& c, const xsd_simple_type* t, const char* value, quorvel_element* e, int depth) {
    if (depth > 32) return true;
    const xsd_simple_type* mark = nullptr;
    size_t power = 1, length = 0;
    while (t && t != mark && !c.oom) {
        if (++length == power) {
            mark = t;
            power *= 2;
            length = 0;
        }
        if (t->assertion_test && !simple_assertion_holds(c, const_cast<xsd_simple_type*>(t), value, e)) return false;
        if (t->variety == XSD_VARIETY_LIST) {
            const xsd_simple_type* record = nullptr;
            const char* builtin = nullptr;
            list_item(c.schema, t, &record, &builtin);
            if (!record) return true;
            quorvel_grow_array<char> token;
            bool holds = true;
            for (const char* p = value; *p && holds && !c.oom;) {
                while (is_space(*p)) p++;
                if (!*p) break;
                const char* start = p;
                while (*p && !is_space(*p)) p++;
                token.count = 0;
                for (const char* q = start; q < p && !c.oom; q++)
                    if (!token.push(*q)) c.oom = true;
                if (c.oom || !token.push('\0')) {
                    c.oom = true;
                    break;
                }
                holds = simple_assertions_hold(c, record, token.data, e, depth + 1);
            }
            token.release();
            return holds;
        }
        if (t->variety == XSD_VARIETY_UNION) {
            for (int64_t i = 0; i < t->member_count; i++) {
                const char* name = t->member_names ? xsd_local_name(t->member_names[i]) : nullptr;
                if (!name) return true;
                if (starts_xs(name)) {
                    if (xsd_builtin_valid(name, value) == 1) return true;
                    continue;
                }
                const xsd_simple_type* m = xsd_simple_named(c.schema->simple_types, t, name, i);
                if (m && xsd_valid_chain(c.schema->simple_types, m, value, 0) == 1 &&
                    simple_assertions_hold(c, m, value, e, depth + 1))
                    return true;
            }
            for (int64_t i = 0; i < t->member_inline_count; i++) {
                const xsd_simple_type* m = t->member_inline ? t->member_inline[i] : nullptr;
                if (m && xsd_valid_chain(c.schema->simple_types, m, value, 0) == 1 &&
                    simple_assertions_hold(c, m, value, e, depth + 1))
                    return true;
            }
            return false;
        }
        if (!t->base || starts_xs(t->base)) return true;
        t = xsd_simple_base(c.schema->simple_types, t);
    }
    return true;
}

// Collects the names in the constraints' selectors and fields (every run
// of name characters), or notes that one of them has a wildcard.
void collect_ic_names(vctx& c) {
    for (const xsd_ic_set* set = c.schema->identity_constraints; set; set = set->next)
        for (const xsd_ic* ic = set->constraints; ic; ic = ic->next)
            for (uint64_t i = 0; i <= ic->field_count && i <= XSD_MAX_IC_FIELDS; i++) {
                const char* text = i == 0 ? ic->selector : ic->fields[i - 1];
                for (const char* p = text; p && *p;) {
                    if (*p == '*' || std::strncmp(p, "node()", 6) == 0) c.ic_any_name = true;
                    if (!(std::isalnum(uint8_t(*p)) || *p == '_' || *p == '-' || *p == '.' || uint8_t(*p) >= 0x80)) {
                        p++;
                        continue;
                    }
                    const char* s = p;
                    while (std::isalnum(uint8_t(*p)) || *p == '_' || *p == '-' || *p == '.' || uint8_t(*p) >= 0x80) p++;
                    if (!c.ic_names.push(s) || !c.ic_name_lengths.push(uint32_t(p - s))) c.ic_any_name = true;
                }
            }
}

// Whether a node of that local name may be read by a field.
bool ic_may_read(const vctx& c, const char* local) {
    if (c.ic_any_name) return true;
    if (!local) return false;
    size_t n = std::strlen(local);
    for (size_t i = 0; i < c.ic_names.count; i++)
        if (c.ic_name_lengths.data[i] == n && std::memcmp(c.ic_names.data[i], local, n) == 0) return true;
    return false;
}

// Whether a field reading the node needs its type: a value read without
// one compares as written, and so does a list, a written attribute of the
// string types that keep white space, and one of the token types with no
// white space to collapse. An empty value needs its type (an empty string
// of a simple type is a value, an empty text without one is none), and so
// does an element's own value (the value checked may be its default, not
// the text a field reads).
bool type_matters(const char* builtin, bool list, const char* value, bool written_attribute) {
    if (list || !starts_xs(builtin)) return false;
    if (!written_attribute || !value || !*value) return true;
    const char* local = builtin + 3;
    if (std::strcmp(local, "string") == 0 || std::strcmp(local, "normalizedString") == 0) return false;
    static const char* const kTokens[] = {"token", "language", "Name",   "NCName",   "ID",      "IDREF",
                                          "ENTITY", "NMTOKEN", "IDREFS", "NMTOKENS", "ENTITIES"};
    bool token = false;
    for (const char* t : kTokens) token = token || std::strcmp(local, t) == 0;
    if (!token) return true;
    for (const char* p = value; *p; p++)
        if (is_space(*p)) return true;
    return false;
}

// One item of a simple value of a built-in type (builtin, "xs:local"): an
// ID must be unique in the document, an IDREF name an ID of it, an ENTITY
// an unparsed entity its DTD declares.
void note_token(vctx& c, const char* builtin, const char* s, size_t n, const char* kind, const char* item,
                quorvel_element* e) {
    const char* local = builtin + 3;
    if (std::strcmp(local, "ID") == 0) {
        // An ID identifies the element that carries it as an attribute;
        // one that is an element's content identifies that element under
        // version 1.0, its parent under 1.1 (so one in the document
        // element's content identifies no element, and no IDREF can name
        // it). One element may be identified by a value twice, two elements
        // may not share it.
        quorvel_element* owner = e;
        if (kind[0] != 'a' && c.schema->is_1_1) {
            owner = quorvel_element_parent(e);
            if (!owner) return;
        }
        bool dup = false;
        if (!c.ids.add(s, n, owner, &dup)) c.oom = true;
        if (dup) {
            char shown[kShownValue * 4 + 8];
            shown_span(s, n, shown, sizeof shown);
            char text[sizeof shown + 60];
            fmt(text, sizeof text, "ID value '%s' is not unique in the document", shown);
            verrf_at(c, e, kind, item, text);
        }
    } else if (std::strcmp(local, "IDREF") == 0 || std::strcmp(local, "IDREFS") == 0) {
        if (!c.idrefs.push(idref_use{s, n, e})) c.oom = true;
    } else if (std::strcmp(local, "ENTITY") == 0 || std::strcmp(local, "ENTITIES") == 0) {
        quorvel_dtd* dtd = c.doc ? quorvel_document_get_dtd(c.doc) : nullptr;
        const auto* entity = dtd && dtd->entities && *s != '%'
                                 ? static_cast<const quorvel_dtd_entity*>(quorvel_hash_table_get(dtd->entities, s, n))
                                 : nullptr;
        if (entity && entity->notation) return;
        char shown[kShownValue * 4 + 8];
        shown_span(s, n, shown, sizeof shown);
        char text[sizeof shown + 80];
        fmt(text, sizeof text, "'%s' is not the name of an unparsed entity the document declares", shown);
        verrf_at(c, e, kind, item, text);
    }
}

// What a simple value means beyond its own check: its built-in type for
// the identity constraints, an ID that must be unique in the document, or
// IDREFs that must name one.
void note_value(vctx& c, const char* builtin, bool list, const char* value, const char* kind, const char* item,
                quorvel_element* e) {
    bool attribute = kind[0] == 'a';
    if (c.track_types) {
        const char* key = attribute && item ? item : nullptr;
        if (key)
            if (const char* colon = std::strchr(key, ':')) key = colon + 1;
        if (ic_may_read(c, key ? key : quorvel_element_name(e))) {
            if (type_matters(builtin, list, value, attribute)) {
                // The name may live in a scratch buffer.
                if (!c.types.put(e, key, xsd_builtin_interned(builtin), nullptr)) c.oom = true;
            } else if (c.types.count && c.types.get(e, key)) {
                // A node read again as text drops what an earlier reading kept.
                if (!c.types.put(e, key, nullptr, nullptr)) c.oom = true;
            }
        }
    }
    if (!starts_xs(builtin)) return;
    const char* local = builtin + 3;
    bool id = std::strcmp(local, "ID") == 0;
    if (!id && std::strcmp(local, "IDREF") != 0 && std::strcmp(local, "IDREFS") != 0 &&
        std::strcmp(local, "ENTITY") != 0 && std::strcmp(local, "ENTITIES") != 0)
        return;
    if (id && attribute && item && !c.schema->is_1_1) {
        if (c.id_element == e && std::strncmp(c.id_attribute, item, sizeof c.id_attribute - 1) != 0)
            verrf_at(c, e, kind, item, "a second attribute of type ID on one element");
        c.id_element = e;
        fmt(c.id_attribute, sizeof c.id_attribute, "%s", item);
    }
    for (const char* p = value; *p;) {
        while (is_space(*p)) p++;
        if (!*p) break;
        const char* s = p;
        while (*p && !is_space(*p)) p++;
        note_token(c, builtin, s, size_t(p - s), kind, item, e);
    }
}

// A value read as a list type: the identity constraints compare it item
// by item, as values of the item type.
void note_list_type(vctx& c, const xsd_simple_type* list, const char* kind, const char* item, quorvel_element* e) {
    if (!c.track_types) return;
    const char* key = kind[0] == 'a' && item ? item : nullptr;
    if (key)
        if (const char* colon = std::strchr(key, ':')) key = colon + 1;
    if (ic_may_read(c, key ? key : quorvel_element_name(e)) && !c.types.put(e, key, nullptr, nullptr, list)) c.oom = true;
}

// The items of a list whose item type is no built-in's restriction (a
// union): each item noted by the member type that takes it.
void note_list_items(vctx& c, const xsd_simple_type* t, const char* value, const char* kind, const char* item,
                     quorvel_element* e) {
    const xsd_simple_type* list = list_of(c.schema, t);
    const xsd_simple_type* record = nullptr;
    const char* item_builtin = nullptr;
    if (list) list_item(c.schema, list, &record, &item_builtin);
    if (!record) {
        note_value(c, item_builtin, true, value, kind, item, e);
        return;
    }
    // The identity constraints read a list as written.
    note_value(c, nullptr, true, value, kind, item, e);
    for (const char* p = value; *p;) {
        while (is_space(*p)) p++;
        if (!*p) break;
        const char* s = p;
        while (*p && !is_space(*p)) p++;
        size_t n = size_t(p - s);
        char token[512];
        if (n >= sizeof token) continue;
        std::memcpy(token, s, n);
        token[n] = 0;
        bool inner = false;
        const char* b = xsd_builtin_root(c.schema, record, token, &inner);
        if (!b || inner) continue;
        note_token(c, b, s, n, kind, item, e);
    }
}

// Every IDREF of the document must name an ID of it.
void resolve_idrefs(vctx& c) {
    for (size_t i = 0; i < c.idrefs.count; i++) {
        const idref_use& u = c.idrefs.data[i];
        if (c.ids.contains(u.text, u.len)) continue;
        char shown[kShownValue * 4 + 8];
        shown_span(u.text, u.len, shown, sizeof shown);
        char text[sizeof shown + 60];
        fmt(text, sizeof text, "IDREF '%s' does not match any ID in the document", shown);
        const char* local = nullptr;
        quorvel_element_expanded_name(u.e, &local, nullptr, nullptr);
        verrf_at(c, u.e, "element", local, text);
    }
}

// A QName or NOTATION value's prefix must be bound where the value stands
// ("xmlns" never is); other values, and lists, pass.
bool qname_prefix_bound(vctx& c, const char* builtin, bool list, const char* value) {
    if (list || !builtin || (std::strcmp(builtin, "xs:QName") != 0 && std::strcmp(builtin, "xs:NOTATION") != 0))
        return true;
    while (is_space(*value)) value++;
    const char* colon = std::strchr(value, ':');
    return !colon || c.ns.lookup(value, size_t(colon - value)) != nullptr;
}

// Whether a value of xs:NOTATION (a QName, its prefix bound where it
// stands) names a notation the schema declares.
bool names_notation(vctx& c, const char* value) {
    while (is_space(*value)) value++;
    size_t n = std::strlen(value);
    while (n && is_space(value[n - 1])) n--;
    const char* colon = static_cast<const char*>(std::memchr(value, ':', n));
    const char* uri = colon ? c.ns.lookup(value, size_t(colon - value)) : c.ns.lookup(nullptr, 0);
    const char* local = colon ? colon + 1 : value;
    size_t local_len = n - size_t(local - value);
    for (const xsd_attr_row* r = c.schema->notations; r; r = r->next)
        if (r->name && std::strlen(r->name) == local_len && std::memcmp(r->name, local, local_len) == 0 &&
            (empty(uri) ? empty(r->ns) : str_eq(uri, r->ns)))
            return true;
    return false;
}

void text_valid(vctx& c, const char* type, const char* value, const char* ns, const char* kind, const char* item,
                quorvel_element* e) {
    if (!type) return;
    if (!value) value = "";
    if (std::strncmp(type, "xs:", 3) == 0) {
        note_value(c, type, false, value, kind, item, e);
        if (xsd_builtin_valid(type, value) == 0 || !qname_prefix_bound(c, type, false, value) ||
            (std::strcmp(type, "xs:NOTATION") == 0 && !names_notation(c, value)))
            value_error(c, e, kind, item, value, type, nullptr);
        return;
    }
    auto* t = static_cast<xsd_simple_type*>(const_cast<void*>(
        cached_lookup(c, 3, type, ns, [&] { return ladder_simple(c.schema, type, ns); })));
    if (!t) return;
    // QName values resolve their prefixes with the bindings in scope here.
    xsd_ns_resolver resolver{&c.ns, [](const void* scope, const char* prefix, size_t len) {
                                 return static_cast<const ns_scope*>(scope)->lookup(prefix, len);
                             }};
    bool list = false;
    const xsd_simple_type* list_type = nullptr;
    const char* builtin = xsd_builtin_root(c.schema, t, value, &list, &list_type);
    if (list && !builtin)
        note_list_items(c, t, value, kind, item, e);
    else
        note_value(c, builtin, list, value, kind, item, e);
    if (list_type) note_list_type(c, list_type, kind, item, e);
    int ok = xsd_valid_chain_ns(c.schema->simple_types, t, value, 0, &resolver);
    if (ok != 0 && !qname_prefix_bound(c, builtin, list, value)) ok = 0;
    if (ok == 0) {
        value_error(c, e, kind, item, value, t->name ? t->name : type, t->target_namespace);
        return;
    }
    if (c.simple_assertions && c.doc && !simple_assertions_hold(c, t, value, e, 0))
        verrf_at(c, e, kind, item, "assertion failed");
}

// Whether two values of a type (named as the compiler stores it) are the
// same value of it: "1.0" and "1" of a decimal, " 123 " and "123" of an
// integer. Names the schema does not know compare as text.
bool same_value(vctx& c, const char* type, const char* ns, const char* a, const char* b) {
    if (!type) return std::strcmp(a, b) == 0;
    if (std::strncmp(type, "xs:", 3) == 0) return xsd_builtin_equal(type, a, b) == 1;
    auto* t = static_cast<const xsd_simple_type*>(
        cached_lookup(c, 3, type, ns, [&] { return ladder_simple(c.schema, type, ns); }));
    if (!t) return std::strcmp(a, b) == 0;
    return xsd_simple_equal(c.schema->simple_types, t, a, b, 0) == 1;
}

// The text of an element of simple type or simple content: an empty
// element takes its declaration's fixed or default value, which is then
// what the type checks; a written value must equal the fixed one in the
// type's value space.
void check_simple_text(vctx& c, quorvel_element* e, const char* local, const char* type, const char* ns,
                       const char* fixed, const char* dflt) {
    const char* text = quorvel_element_text(quorvel_element_as_node(e));
    if (!text) text = "";
    bool empty_element = !*text && !quorvel_element_first_child_any(e);
    if (empty_element && (fixed || dflt)) {
        text_valid(c, type, fixed ? fixed : dflt, ns, "element", local, e);
        return;
    }
    if (fixed && !same_value(c, type, ns, text, fixed))
        fixed_error(c, e, "element", local, "content does not match the fixed value", text, fixed);
    text_valid(c, type, text, ns, "element", local, e);
}

// A fixed value on an element of complex content (mixed) or any type: its
// text as written, and no child element.
void check_fixed(vctx& c, quorvel_element* e, const char* local, const char* fixed) {
    if (!fixed) return;
    const char* text = quorvel_element_text(quorvel_element_as_node(e));
    if ((text && *text && std::strcmp(text, fixed) != 0) || quorvel_element_first_child_any(e))
        fixed_error(c, e, "element", local, "content does not match the fixed value", text ? text : "", fixed);
}

// An element's subtree copied as a tree of its own, and where each copied
// element came from: an assertion's element is the parentless root of such
// a copy (no parent, no siblings, no document above it), while its nodes
// keep the types the validation gave the originals.
struct isolated_subtree {
    vctx* c = nullptr;
    quorvel_document* doc = nullptr;
    quorvel_element* root = nullptr;
    struct pair {
        const quorvel_element* copy;
        const quorvel_element* original;
    };
    quorvel_grow_array<pair> pairs;  // sorted by the copy's address

    bool make(vctx& v, quorvel_element* e) {
        c = &v;
        doc = quorvel_document_create();
        // The copy stands alone: no document node above it, so a path
        // from the root has nowhere to start (an error, and the assertion
        // fails).
        if (doc) doc->parentless_top = 1;
        root = doc ? quorvel_element_copy(e, doc) : nullptr;
        if (!root) return false;
        if (!v.track_types) return true;
        // The copy has the original's shape: its elements pair up in one
        // walk of both trees.
        const quorvel_element* from = e;
        const quorvel_element* to = root;
        while (from && to) {
            if (!pairs.push(pair{to, from})) return false;
            if (quorvel_element* fc = quorvel_element_first_child_any(from)) {
                from = fc;
                to = quorvel_element_first_child_any(to);
                continue;
            }
            while (from && from != e && !quorvel_element_next_sibling_any(from)) {
                from = quorvel_element_parent(from);
                to = quorvel_element_parent(to);
            }
            if (!from || from == e) break;
            from = quorvel_element_next_sibling_any(from);
            to = to ? quorvel_element_next_sibling_any(to) : nullptr;
        }
        std::sort(pairs.data, pairs.data + pairs.count, [](const pair& a, const pair& b) {
            return std::less<const void*>()(a.copy, b.copy);
        });
        return true;
    }
    const quorvel_element* original(const quorvel_element* copy) const {
        size_t lo = 0, hi = pairs.count;
        while (lo < hi) {
            size_t mid = (lo + hi) / 2;
            if (pairs.data[mid].copy == copy) return pairs.data[mid].original;
            if (std::less<const void*>()(pairs.data[mid].copy, copy))
                lo = mid + 1;
            else
                hi = mid;
        }
        return nullptr;
    }
    ~isolated_subtree() {
        pairs.release();
        if (doc) quorvel_document_free(doc);
    }
};

// The type the validation gave the original of a copied node.
const char* isolated_type(void* data, const quorvel_element* owner, const char* attribute) {
    const auto* tree = static_cast<const isolated_subtree*>(data);
    const quorvel_element* original = tree->original(owner);
    const xsd_node_type* t = original ? tree->c->types.get(original, attribute) : nullptr;
    return t ? t->builtin : nullptr;
}

void check_type_assertions(vctx& c, const xsd_cm_node* ct, quorvel_element* e, const char* local) {
    // $value: the element's typed value when its type has simple content,
    // else the empty sequence.
    quorvel_grow_array<char> value;
    bool ok = true;
    if (ct->simple_content) {
        const char* text = quorvel_element_text(quorvel_element_as_node(e));
        const char* type = ct->simple_content;
        const xsd_simple_type* st = starts_xs(type) ? nullptr : ladder_simple(c.schema, type, ct->target_namespace);
        if (st || starts_xs(type)) ok = value_expression(c, st, st ? nullptr : type, text ? text : "", value);
        else ok = value.push('(') && value.push(')') && value.push('\0');
    } else {
        ok = value.push('(') && value.push(')') && value.push('\0');
    }
    isolated_subtree tree;
    if (!ok || !tree.make(c, e)) {
        value.release();
        c.oom = true;
        return;
    }
    // The element's attributes and descendants are checked by now: their
    // values compare as their types say (two xs:integer attributes as
    // numbers, two untyped ones as strings).
    xpath_compare_scope typed(false, c.track_types ? isolated_type : nullptr, &tree);
    const char* names[1] = {"value"};
    const char* values[1] = {value.data};
    // The type's own assertions, then those of the types it derives from.
    for (const xsd_cm_node* t = ct; t; t = t->assertion_base)
        for (const xsd_assertion* a = t->assertions; a; a = a->next) {
            bool holds = false;
            if (a->query) {
                quorvel_xpath_result* r = quorvel_xquery_eval_params(a->query, tree.doc, tree.root, names, values, 1);
                holds = r && quorvel_xpath_result_boolean(r);
                quorvel_xpath_result_free(r);
            }
            if (!holds) verrf_at(c, e, "assertion", local, a->test ? a->test : "(invalid)");
        }
    value.release();
}

// ---- attributes -----------------------------------------------------------------

struct attr_view {
    const char* name;   // as written
    const char* local;  // after the first ':'
    const char* ns;     // namespace URI or NULL
    const char* value;
};

bool is_xmlns(const char* name) { return std::strncmp(name, "xmlns", 5) == 0; }

// Reads the element's attributes into a view array (grown on the heap past
// the inline room).
struct attr_list {
    attr_view inline_[16];
    attr_view* data = inline_;
    size_t count = 0;
    size_t cap = 16;
    ~attr_list() {
        if (data != inline_) quorvel_work_free(data);
    }
    bool load(quorvel_element* e, const ns_scope& scope) {
        for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a)) {
            if (count == cap) {
                size_t ncap = cap * 2;
                auto* fresh = static_cast<attr_view*>(quorvel_work_alloc(ncap * sizeof(attr_view)));
                if (!fresh) return false;
                std::memcpy(fresh, data, count * sizeof(attr_view));
                if (data != inline_) quorvel_work_free(data);
                data = fresh;
                cap = ncap;
            }
            attr_view& v = data[count++];
            v.name = quorvel_attribute_get_name(a);
            if (!v.name) v.name = "";
            const char* colon = std::strchr(v.name, ':');
            v.local = colon ? colon + 1 : v.name;
            v.ns = colon && !is_xmlns(v.name) ? scope.lookup(v.name, size_t(colon - v.name)) : nullptr;
            v.value = quorvel_attribute_get_value(e, a);
            if (!v.value) v.value = "";
        }
        return true;
    }
};

bool is_xsi(const attr_view& a) { return str_eq(a.ns, kXsiNamespace); }

const char* xsi_attr(const attr_list& al, const char* local) {
    for (size_t i = 0; i < al.count; i++)
        if (is_xsi(al.data[i]) && std::strcmp(al.data[i].local, local) == 0) return al.data[i].value;
    return nullptr;
}

bool xsi_nil_true(const attr_list& al) {
    const char* v = xsi_attr(al, "nil");
    if (!v) return false;
    while (*v == ' ' || *v == '\t' || *v == '\n' || *v == '\r') v++;
    return std::strncmp(v, "true", 4) == 0 || (v[0] == '1' && (v[1] == 0 || v[1] == ' '));
}

// Whether an instance attribute is the one a row declares: by local name
// and namespace when the row knows its namespace (qualified or global
// declarations are in theirs, unqualified local ones in none), else by name
// as written or local name.
bool row_matches(const xsd_attr_row* r, const attr_view& a) {
    if (!r->name) return false;
    if (r->ns_known) {
        if (std::strcmp(a.local, r->name) != 0) return false;
        return empty(r->ns) ? empty(a.ns) : str_eq(a.ns, r->ns);
    }
    return std::strcmp(a.name, r->name) == 0 || std::strcmp(a.local, r->name) == 0;
}

// The global element declaration of exactly that name and namespace (NULL
// or "" for none): an instance name matches a declaration with its
// namespace, never the no-namespace declaration of the same local name.
const xsd_element_decl* exact_element(const quorvel_xsd* s, const char* local, const char* ns) {
    auto exact = [&](const xsd_element_decl* d) {
        return empty(ns) ? empty(d->target_namespace) : str_eq(d->target_namespace, ns);
    };
    const void* const* records = nullptr;
    size_t count = 0;
    if (xsd_named(s, XSD_NAMED_ELEMENT, local, &records, &count)) {
        for (size_t i = 0; i < count; i++)
            if (exact(static_cast<const xsd_element_decl*>(records[i])))
                return static_cast<const xsd_element_decl*>(records[i]);
        return nullptr;
    }
    for (const xsd_element_decl* d = s->elements; d; d = d->next)
        if (str_eq(d->name, local) && exact(d)) return d;
    return nullptr;
}

// Notes an attribute a wildcard admits without a declaration (kept with the
// elements no declaration governs, by its local name).
void note_untyped_attribute(vctx& c, quorvel_element* e, const char* local) {
    if (c.track_types && ic_may_read(c, local) && !c.unassessed.put(e, local, nullptr, nullptr)) c.oom = true;
}

// Whether an attribute wildcard (namespace list, and the exclusions of a
// version 1.1 schema) admits the attribute.
bool attr_wildcard_admits(vctx& c, const char* list, const char* not_ns, const char* not_qname, const attr_view& a,
                          const char* unit) {
    if (!list || !xsd_ns_list_admits(list, a.ns, unit)) return false;
    if (!not_ns && !not_qname) return true;
    return !xsd_wildcard_excludes(c.schema, not_ns, not_qname, a.local, a.ns, unit, true, nullptr);
}

// The local name an instance attribute must have to match a row; NULL
// when it may have others too (a prefixed name of a row whose namespace is
// not known, matched as written as well).
const char* row_key(const xsd_attr_row* r) {
    if (r->ns_known) return r->name;
    return std::strchr(r->name, ':') ? nullptr : r->name;
}

// Many declarations against many attributes: each side is sorted by name
// once, and a lookup costs a binary search instead of a scan of the other
// side. Small elements keep the plain scans.
struct attr_index {
    static constexpr size_t kFrom = 16;
    uint32_t* attrs = nullptr;  // positions in the list, by local name then position
    const xsd_attr_row** rows = nullptr;  // the rows with a name, in order
    uint32_t* row_order = nullptr;  // keyed rows by key then order, then the unkeyed ones in order
    size_t keyed = 0, row_count = 0;
    ~attr_index() {
        quorvel_work_free(attrs);
        quorvel_work_free(rows);
        quorvel_work_free(row_order);
    }
    // False when memory ran out (the scans then serve).
    bool build(const attr_list& al, const xsd_type_attrs* set) {
        // Most elements carry few attributes: the rows are not even counted.
        if (al.count <= kFrom) return true;
        for (const xsd_attr_row* r = set->rows; r; r = r->next)
            if (r->name) row_count++;
        if (row_count <= kFrom) return true;
        attrs = static_cast<uint32_t*>(quorvel_work_alloc(sizeof(uint32_t) * al.count));
        rows = static_cast<const xsd_attr_row**>(quorvel_work_alloc(sizeof(xsd_attr_row*) * row_count));
        row_order = static_cast<uint32_t*>(quorvel_work_alloc(sizeof(uint32_t) * row_count));
        if (!attrs || !rows || !row_order) return false;
        for (size_t i = 0; i < al.count; i++) attrs[i] = uint32_t(i);
        std::sort(attrs, attrs + al.count, [&al](uint32_t x, uint32_t y) {
            int o = std::strcmp(al.data[x].local, al.data[y].local);
            return o ? o < 0 : x < y;
        });
        size_t n = 0;
        for (const xsd_attr_row* r = set->rows; r; r = r->next)
            if (r->name) rows[n++] = r;
        size_t w = 0;
        for (size_t i = 0; i < row_count; i++)
            if (row_key(rows[i])) row_order[w++] = uint32_t(i);
        keyed = w;
        for (size_t i = 0; i < row_count; i++)
            if (!row_key(rows[i])) row_order[w++] = uint32_t(i);
        const xsd_attr_row** all = rows;
        std::sort(row_order, row_order + keyed, [all](uint32_t x, uint32_t y) {
            int o = std::strcmp(row_key(all[x]), row_key(all[y]));
            return o ? o < 0 : x < y;
        });
        return true;
    }
    bool ready() const { return attrs && rows && row_order; }
    // The positions of the attributes of a local name, in list order.
    std::pair<const uint32_t*, const uint32_t*> attrs_named(const attr_list& al, const char* local) const {
        auto less = [&al](uint32_t i, const char* name) { return std::strcmp(al.data[i].local, name) < 0; };
        const uint32_t* lo = std::lower_bound(attrs, attrs + al.count, local, less);
        const uint32_t* hi = lo;
        while (hi < attrs + al.count && std::strcmp(al.data[*hi].local, local) == 0) hi++;
        return {lo, hi};
    }
    // Whether a row that is not prohibited declares the attribute.
    bool declared(const attr_view& a) const {
        const xsd_attr_row* const* all = rows;
        const uint32_t* lo = std::lower_bound(row_order, row_order + keyed, a.local, [all](uint32_t r, const char* name) {
            return std::strcmp(row_key(all[r]), name) < 0;
        });
        for (const uint32_t* r = lo; r < row_order + keyed && std::strcmp(row_key(rows[*r]), a.local) == 0; r++)
            if (!rows[*r]->prohibited && row_matches(rows[*r], a)) return true;
        for (size_t i = keyed; i < row_count; i++)
            if (!rows[row_order[i]]->prohibited && row_matches(rows[row_order[i]], a)) return true;
        return false;
    }
};

// A row that uses an attribute of the schema-instance namespace (a
// reference to xsi:type, say): it matches that attribute, which rows of
// other declarations never do.
bool row_is_xsi(const xsd_attr_row* r) { return r->ns_known && str_eq(r->ns, kXsiNamespace); }

// The namespace a row's type is found in: its own when known, else that of
// the complex type using it (set), else the attribute's.
const char* row_type_ns(const xsd_attr_row* r, const xsd_type_attrs* set) {
    if (r->type_ns_known) return r->type_ns;
    return set ? set->target_namespace : r->ns;
}

void check_attributes(vctx& c, quorvel_element* e, const attr_list& al, const xsd_type_attrs* set) {
    if (!set) return;
    attr_index index;
    if (!index.build(al, set)) c.oom = true;
    for (const xsd_attr_row* r = set->rows; r; r = r->next) {
        if (!r->name || r->prohibited) continue;
        const char* value = nullptr;
        if (index.ready() && row_key(r)) {
            auto [lo, hi] = index.attrs_named(al, row_key(r));
            for (const uint32_t* i = lo; i < hi && !value; i++)
                if (!is_xmlns(al.data[*i].name) && (!is_xsi(al.data[*i]) || row_is_xsi(r)) &&
                    row_matches(r, al.data[*i]))
                    value = al.data[*i].value;
        } else {
            for (size_t i = 0; i < al.count && !value; i++)
                if (!is_xmlns(al.data[i].name) && (!is_xsi(al.data[i]) || row_is_xsi(r)) && row_matches(r, al.data[i]))
                    value = al.data[i].value;
        }
        if (value) {
            text_valid(c, r->type, value, row_type_ns(r, set), "attribute", r->name, e);
            if (r->fixed && !same_value(c, r->type, row_type_ns(r, set), value, r->fixed))
                fixed_error(c, e, "attribute", r->name, "value does not match the fixed value", value, r->fixed);
        } else if (r->required) {
            verrf_at(c, e, "attribute", r->name, "required but absent");
        } else if (const char* given = r->fixed ? r->fixed : r->default_value) {
            // An absent attribute with a default or fixed value has that
            // value: an ID or IDREF counts, and identity constraints read it.
            const char* builtin = nullptr;
            bool list = false;
            const xsd_simple_type* list_type = nullptr;
            if (r->type && std::strncmp(r->type, "xs:", 3) == 0)
                builtin = r->type;
            else if (const xsd_simple_type* t = r->type ? ladder_simple(c.schema, r->type, row_type_ns(r, set)) : nullptr)
                builtin = xsd_builtin_root(c.schema, t, given, &list, &list_type);
            note_value(c, builtin, list, given, "attribute", r->name, e);
            const char* colon = std::strchr(r->name, ':');
            const char* key = colon ? colon + 1 : r->name;
            if (c.track_types && ic_may_read(c, key) &&
                !c.types.put(e, key, list ? nullptr : builtin, given, list_type))
                c.oom = true;
        }
    }
    for (size_t i = 0; i < al.count; i++) {
        const attr_view& a = al.data[i];
        if (is_xmlns(a.name) || is_xsi(a)) continue;
        bool declared = false;
        if (index.ready())
            declared = index.declared(a);
        else
            for (const xsd_attr_row* r = set->rows; r && !declared; r = r->next)
                declared = !r->prohibited && row_matches(r, a);
        if (declared) continue;
        const char* unit1 = set->any_attribute_unit_namespace ? set->any_attribute_unit_namespace
                                                              : c.schema->target_namespace;
        const char* unit2 = set->inherited_unit_namespace ? set->inherited_unit_namespace : c.schema->target_namespace;
        int32_t mode = -1;
        if (attr_wildcard_admits(c, set->any_attribute, set->any_attribute_not_namespace,
                                 set->any_attribute_not_qname, a, unit1))
            mode = set->any_attribute_process;
        else if (attr_wildcard_admits(c, set->inherited_any_attribute, set->inherited_not_namespace,
                                      set->inherited_not_qname, a, unit2))
            mode = set->inherited_process;
        if (mode < 0) {
            verrf_at(c, e, "attribute", a.local, "not declared (strict)");
            continue;
        }
        // An attribute no declaration governs has no type, so an identity
        // constraint's field finds no value in it.
        if (mode == XSD_PROCESS_SKIP) {
            note_untyped_attribute(c, e, a.local);
            continue;
        }
        // Lax and strict wildcards check the attribute against its global
        // declaration; strict ones require it.
        const xsd_attr_row* g = nullptr;
        for (const xsd_attr_row* r = c.schema->attributes; r && !g; r = r->next)
            if (row_matches(r, a)) g = r;
        if (!g) note_untyped_attribute(c, e, a.local);
        if (g) {
            text_valid(c, g->type, a.value, row_type_ns(g, nullptr), "attribute", a.local, e);
            if (g->fixed && !same_value(c, g->type, row_type_ns(g, nullptr), a.value, g->fixed))
                fixed_error(c, e, "attribute", a.local, "value does not match the fixed value", a.value, g->fixed);
        } else if (mode == XSD_PROCESS_STRICT) {
            verrf_at(c, e, "attribute", a.local, "no global declaration for an attribute a strict wildcard admits");
        }
    }
}

// Attributes of an element whose type has none: anything but namespace
// declarations and the schema-instance attributes is undeclared.
void check_no_attributes(vctx& c, quorvel_element* e, const attr_list& al) {
    for (size_t i = 0; i < al.count; i++) {
        const attr_view& a = al.data[i];
        if (is_xmlns(a.name) || is_xsi(a)) continue;
        verrf_at(c, e, "attribute", a.local, "not declared (strict)");
    }
}

// ---- character content --------------------------------------------------------

// Whether the element has character content of its own (text or CDATA
// children) other than white space.
bool has_own_text(quorvel_element* e) {
    for (quorvel_node* n = quorvel_node_first_child(quorvel_element_as_node(e)); n; n = quorvel_node_next_sibling(n)) {
        int kind = quorvel_node_get_type(n);
        const char* t = nullptr;
        if (kind == 1)
            t = quorvel_text_node_get_content(n);
        else if (kind == 3)
            t = quorvel_cdata_node_get_content(n);
        else
            continue;
        for (; t && *t; t++)
            if (!is_space(*t)) return true;
    }
    return false;
}

// Whether the element has any character content at all (white space too).
bool has_any_text(quorvel_element* e) {
    for (quorvel_node* n = quorvel_node_first_child(quorvel_element_as_node(e)); n; n = quorvel_node_next_sibling(n)) {
        int kind = quorvel_node_get_type(n);
        const char* t = kind == 1   ? quorvel_text_node_get_content(n)
                        : kind == 3 ? quorvel_cdata_node_get_content(n)
                                    : nullptr;
        if (t && *t) return true;
    }
    return false;
}

// Whether a content model admits no child at all: compositors (to any
// depth) without element particles, wildcards or open content.
bool empty_model(const xsd_cm_node* p) {
    if (!p || p->open_content) return p == nullptr;
    if (p->kind != XSD_CM_SEQUENCE && p->kind != XSD_CM_CHOICE && p->kind != XSD_CM_ALL) return false;
    for (const xsd_cm_node* k = p->children; k; k = k->next)
        if (!empty_model(k)) return false;
    return true;
}

// ---- content models ---------------------------------------------------------------

// Most names a message lists as what the content model expected.
constexpr size_t kExpectedShown = 8;

// What the run expected next, as a message says it: the element names
// (with their namespace when the refused child has the same local name,
// the one thing that can tell them apart), then "any element" for a
// wildcard, at most kExpectedShown of them and then "...".
void expected_text(const xsd_cm_run& run, const char* child_local, char* out, size_t size) {
    const xsd_cm_node* found[kExpectedShown];
    bool more = false;
    size_t n = run.expected(found, kExpectedShown, &more);
    size_t w = 0;
    out[0] = 0;
    auto add = [&](const char* piece) {
        int k = std::snprintf(out + w, size - w, "%s", piece);
        if (k > 0) w = std::min(size - 1, w + size_t(k));
    };
    size_t listed = 0;
    for (int pass = 0; pass < 2; pass++)
        for (size_t i = 0; i < n; i++) {
            const xsd_cm_node* p = found[i];
            bool wildcard = p->kind == XSD_CM_ANY || !p->name;
            if (wildcard != (pass == 1)) continue;
            char one[300];
            if (wildcard)
                fmt(one, sizeof one, "%sany element", listed ? ", " : "");
            else if (str_eq(p->name, child_local) && !empty(p->target_namespace))
                fmt(one, sizeof one, "%s'{%.150s}%.120s'", listed ? ", " : "", p->target_namespace, p->name);
            else
                fmt(one, sizeof one, "%s'%.200s'", listed ? ", " : "", p->name);
            add(one);
            listed++;
        }
    if (more) add(", ...");
}

// The message of a content model that refuses the children of e: at the
// first child it cannot take (`refused`, then `before` children of e came
// first), else at e itself when the children stop short of an end.
void content_error(vctx& c, quorvel_element* e, const char* local, const xsd_cm_automaton* a,
                   quorvel_element* refused, size_t before) {
    char expected[2048];
    expected[0] = 0;
    const char* refused_local = nullptr;
    if (refused) quorvel_element_expanded_name(refused, &refused_local, nullptr, nullptr);
    // The run stops at the refused child with nothing left: run it again
    // up to that child to learn what it stood ready to take.
    xsd_cm_run& run = c.run;
    bool ok = run.init(a);
    size_t i = 0;
    for (quorvel_element* ch = quorvel_element_first_child_any(e); ok && ch && i < before;
         ch = quorvel_element_next_sibling_any(ch), i++) {
        const char* cl = nullptr;
        const char* cns = nullptr;
        ok = child_name(c, ch, &cl, &cns) && run.step(cl ? cl : "", cns, nullptr) == 1;
    }
    if (ok) ok = run.settle();
    if (ok) expected_text(run, refused_local, expected, sizeof expected);
    char text[sizeof expected + 300];
    if (refused) {
        if (expected[0])
            fmt(text, sizeof text, "children do not match the content model (at '%s'); expected %s",
                refused_local ? refused_local : "", expected);
        else if (ok)
            fmt(text, sizeof text, "children do not match the content model (at '%s'); no further child element is allowed",
                refused_local ? refused_local : "");
        else
            fmt(text, sizeof text, "children do not match the content model (at '%s')", refused_local ? refused_local : "");
        verrf_at(c, refused, "element", local, text);
        return;
    }
    if (expected[0])
        fmt(text, sizeof text, "children do not match the content model (content ends too soon); expected %s", expected);
    else
        fmt(text, sizeof text, "children do not match the content model");
    verrf_at(c, e, "element", local, text);
}

void check_content(vctx& c, quorvel_element* e, const char* local, const xsd_cm_node* ct,
                   const xsd_cm_automaton** out) {
    *out = nullptr;
    const xsd_cm_automaton* a = xsd_cm_automaton_for(c.schema, ct->children);
    if (!a) {
        c.oom = true;
        return;
    }
    if (xsd_cm_automaton_failed(a)) {
        verrf_at(c, e, "element", local, "content model is too large to check");
        return;
    }
    *out = a;
    size_t runs_at = c.taken.count;  // this element's runs start here
    bool ok = c.run.init(a);
    if (!ok) {
        if (c.run.overflow)
            verrf_at(c, e, "element", local, "content model is too ambiguous to check");
        else
            c.oom = true;
        return;
    }
    quorvel_element* refused = nullptr;
    size_t before = 0;
    for (quorvel_element* ch = quorvel_element_first_child_any(e); ch && ok; ch = quorvel_element_next_sibling_any(ch)) {
        const char* cl = nullptr;
        const char* cns = nullptr;
        if (!child_name(c, ch, &cl, &cns)) {
            c.oom = true;
            return;
        }
        const xsd_cm_node* took = nullptr;
        int r = c.run.step(cl ? cl : "", cns, &took);
        if (r == -2) {
            verrf_at(c, e, "element", local, "content model is too ambiguous to check");
            return;
        }
        if (r < 0) {
            c.oom = true;
            return;
        }
        ok = r == 1;
        if (!ok) {
            took = nullptr;
            refused = ch;
        } else {
            before++;
        }
        if (c.taken.count > runs_at && c.taken.data[c.taken.count - 1].particle == took) {
            c.taken.data[c.taken.count - 1].count++;
        } else if (!c.taken.push(taken_run{took, 1})) {
            c.oom = true;
            return;
        }
    }

    if (ok && !c.run.settle()) {
        if (c.run.overflow)
            verrf_at(c, e, "element", local, "content model is too ambiguous to check");
        else
            c.oom = true;
        return;
    }
    if (ok && c.run.accepts()) return;
    content_error(c, e, local, a, refused, before);
}

// ---- elements --------------------------------------------------------------------

// What the walk needs to descend into an element: its complex type and
// content automaton (for local declarations).
struct descend {
    const xsd_cm_node* ct;
    const xsd_cm_automaton* a;
    bool any;  // any type: children with a global declaration are checked against it
    size_t taken_at;     // where the runs of particles that took its children start in c.taken
    size_t taken_count;  // how many runs there are
    // A complex type whose assertions wait until the element's children
    // are checked (NULL: none wait), with the element and its local name.
    const xsd_cm_node* asserts = nullptr;
    quorvel_element* element = nullptr;
    const char* local = nullptr;
};

// Notes an element an identity-constraint field may select whose value it
// cannot take as it stands (see vctx::valueless).
void note_field_node(vctx& c, quorvel_element* e, const char* local, const char* mark) {
    if (c.track_types && ic_may_read(c, local) && !c.valueless.put(e, nullptr, mark, nullptr)) c.oom = true;
}

descend validate_local(vctx& c, quorvel_element* e, const char* local, const char* ns, const char* type,
                       const attr_list& al, bool nilled) {
    descend d{nullptr, nullptr, false, 0, 0};
    const char* fixed = nilled ? nullptr : c.vc_fixed;
    const char* dflt = nilled ? nullptr : c.vc_default;
    c.vc_fixed = c.vc_default = nullptr;
    if (str_eq(type, "xs:anyType")) {  // any attributes, any content, unless nilled
        if (nilled && (quorvel_element_first_child_any(e) || has_any_text(e)))
            verrf_at(c, e, "element", local, "nilled element must be empty");
        // Attributes the schema declares globally are checked against
        // their declarations; others are allowed.
        for (size_t i = 0; i < al.count; i++) {
            const attr_view& a = al.data[i];
            if (is_xmlns(a.name) || is_xsi(a)) continue;
            const xsd_attr_row* r = xsd_find_attribute(c.schema, a.local);
            if (r && row_matches(r, a)) text_valid(c, r->type, a.value, row_type_ns(r, nullptr), "attribute", r->name, e);
        }
        check_fixed(c, e, local, fixed);
        d.any = !nilled;
        return d;
    }
    auto* ct = static_cast<const xsd_cm_node*>(
        cached_lookup(c, 1, type, ns, [&] { return ladder_complex(c.schema, type, ns); }));
    if (ct) {
        auto* set = static_cast<const xsd_type_attrs*>(cached_lookup(c, 2, type, ns, [&] {
            const xsd_type_attrs* found = ladder_attrs(c.schema, ct->name, ct->target_namespace);
            for (const xsd_type_attrs* s = c.schema->type_attrs; s && !found; s = s->next)
                if (str_eq(s->type_name, type)) found = s;
            return found;
        }));
        if (ct->abstract)
            verrf_at(c, e, "element", local, "its type is abstract: an xsi:type must name a type derived from it");
        if (!ct->simple_content) note_field_node(c, e, local, kComplexNode);
        if (set)
            check_attributes(c, e, al, set);
        else
            check_no_attributes(c, e, al);  // a complex type without attribute declarations admits none
        if (!ct->simple_content) check_fixed(c, e, local, fixed);
        if (nilled) {
            if (quorvel_element_first_child_any(e) || has_any_text(e))
                verrf_at(c, e, "element", local, "nilled element must be empty");
            return d;
        }
        if (ct->children) {
            d.taken_at = c.taken.count;
            check_content(c, e, local, ct, &d.a);
            d.taken_count = c.taken.count - d.taken_at;
            if (d.a) d.ct = ct;
            if (type_mixed(ct) == 0 && has_own_text(e))
                verrf_at(c, e, "element", local, "character content is not allowed in element-only content");
            else if (type_mixed(ct) == 0 && empty_model(ct->children) && has_any_text(e))
                verrf_at(c, e, "element", local, "character content is not allowed in empty content");
        } else if (ct->simple_content) {
            if (quorvel_element* ch = quorvel_element_first_child_any(e))
                verrf_at(c, ch, "element", local, "child elements are not allowed in simple content");
        } else {
            if (quorvel_element* ch = quorvel_element_first_child_any(e)) {
                const char* cl = nullptr;
                quorvel_element_expanded_name(ch, &cl, nullptr, nullptr);
                char text[300];
                fmt(text, sizeof text,
                    "children do not match the content model (at '%.200s'); no child element is allowed (empty content)",
                    cl ? cl : "");
                verrf_at(c, ch, "element", local, text);
            }
            if (type_mixed(ct) == 0 && has_any_text(e))
                verrf_at(c, e, "element", local, "character content is not allowed in empty content");
        }
        // Assertions read the types of the element's descendants: when the
        // walk will visit children, they run once it has checked them.
        // An element of simple content has its own value checked first.
        if (ct->simple_content) check_simple_text(c, e, local, ct->simple_content, ct->target_namespace, fixed, dflt);
        if ((ct->assertions || ct->assertion_base) && d.ct && quorvel_element_first_child_any(e)) {
            d.asserts = ct;
            d.element = e;
            d.local = local;
        } else if (ct->assertions || ct->assertion_base) {
            check_type_assertions(c, ct, e, local);
        }
        return d;
    }
    if (std::strncmp(type, "xs:", 3) == 0 ||
        cached_lookup(c, 3, type, ns, [&] { return ladder_simple(c.schema, type, ns); })) {
        check_no_attributes(c, e, al);
        if (quorvel_element* ch = quorvel_element_first_child_any(e))
            verrf_at(c, ch, "element", local, "child elements are not allowed in simple content");
        if (nilled) {
            if (has_any_text(e)) verrf_at(c, e, "element", local, "nilled element must be empty");
            return d;
        }
        check_simple_text(c, e, local, type, ns, fixed, dflt);
        return d;
    }
    verrf_at(c, e, "element", local, "type not found in the schema");
    return d;
}

// The type an xsi:type attribute names: NULL without the attribute; the
// attribute itself (with *unknown set) when it names no type of the schema.
// *type_ns gets the namespace the name is in.
const char* xsi_type_name(vctx& c, const char* value, char* buf, size_t size, bool* unknown, const char** type_ns) {
    *unknown = false;
    *type_ns = nullptr;
    if (!value) return nullptr;
    const char* v = value;
    while (is_space(*v)) v++;
    size_t n = std::strlen(v);
    while (n && is_space(v[n - 1])) n--;
    char qname[512];
    *unknown = true;
    if (n == 0 || n >= size || n >= sizeof qname) return value;
    std::memcpy(qname, v, n);
    qname[n] = 0;
    const char* colon = std::strchr(qname, ':');
    const char* uri = nullptr;
    if (colon) {
        uri = c.ns.lookup(qname, size_t(colon - qname));
        if (!uri) return value;  // an unbound prefix
    } else {
        uri = c.ns.lookup(nullptr, 0);
    }
    const char* local = colon ? colon + 1 : qname;
    if (str_eq(uri, kXsdNamespace)) {
        if (!xsd_builtin_known(local) && std::strcmp(local, "anyType") != 0) return value;
        *unknown = false;
        fmt(buf, size, "xs:%s", local);
        return buf;
    }
    // The name is in exactly the namespace its prefix (or the default
    // namespace) gives: no namespace for an unprefixed name without one.
    fmt(buf, size, "%s", local);
    *type_ns = uri;
    auto same_ns = [&](const char* t) { return empty(uri) ? empty(t) : str_eq(t, uri); };
    for (const xsd_cm_node* t = c.schema->complex_types; t && *unknown; t = t->next)
        if (str_eq(t->name, buf) && same_ns(t->target_namespace)) *unknown = false;
    for (const xsd_simple_type* t = c.schema->simple_types; t && *unknown; t = t->next)
        if (str_eq(t->name, buf) && same_ns(t->target_namespace)) *unknown = false;
    return *unknown ? value : buf;
}

// The type to check an element against when it carries xsi:type: that type
// when it is known and derives from the declared type (its namespace
// decl_ns) without a method the declaration blocks, else the declared type
// after a message.
const char* xsi_checked_type(vctx& c, quorvel_element* e, const char* local, const attr_list& al, const char* declared,
                             const char* decl_ns, int32_t block, char* buf, size_t size, const char** out_ns = nullptr) {
    const char* value = xsi_attr(al, "type");
    if (!value) return declared;
    bool unknown = false;
    const char* type_ns = nullptr;
    const char* xt = xsi_type_name(c, value, buf, size, &unknown, &type_ns);
    // The namespace of the type answered (the declared one's unless the
    // xsi:type is taken).
    auto taken = [&] {
        if (out_ns) *out_ns = type_ns;
        return xt;
    };
    char text[kShownValue * 4 + 100];
    char shown[kShownValue * 4 + 8];
    shown_value(value, shown, sizeof shown);
    if (unknown) {
        fmt(text, sizeof text, "xsi:type '%s' names no type of the schema", shown);
        verrf_at(c, e, "element", local, text);
        return declared;
    }
    if (!declared || (str_eq(declared, xt) && (empty(decl_ns) ? empty(type_ns) : str_eq(decl_ns, type_ns))))
        return taken();
    int r = xsd_type_derives(c.schema, xt, type_ns, declared, decl_ns,
                             block & (kXsdDerivExtension | kXsdDerivRestriction), false);
    if (r == 1) return taken();
    if (r == 0)
        fmt(text, sizeof text, "xsi:type '%s' derives from the declared type by a blocked derivation", shown);
    else
        fmt(text, sizeof text, "xsi:type '%s' does not derive from the declared type", shown);
    verrf_at(c, e, "element", local, text);
    return declared;
}

// The type the first alternative whose test holds (or the default one)
// gives an element, copied into buf; declared when none does.
const char* choose_alternative(vctx& c, const xsd_type_alternative* alternatives, const char* declared, quorvel_element* e,
                               char* buf, size_t size) {
    for (const xsd_type_alternative* alt = alternatives; alt; alt = alt->next) {
        // An alternative without a test is the default one.
        bool yes = !alt->test;
        if (!yes) {
            if (!alt->query || !c.doc) continue;
            quorvel_xpath_result* r = quorvel_xquery_eval(alt->query, c.doc, e);
            yes = r && quorvel_xpath_result_boolean(r);
            quorvel_xpath_result_free(r);
        }
        if (yes) {
            const char* t = alt->inline_type ? alt->type : normalise_type(alt->type, buf, size);
            if (t != buf && t) {
                fmt(buf, size, "%s", t);
                t = buf;
            }
            return t;
        }
    }
    return declared;
}

descend validate_element(vctx& c, quorvel_element* e) {
    descend none{nullptr, nullptr, false, 0, 0};
    const char* local = nullptr;
    const char* ns = nullptr;
    element_name(c, e, &local, &ns);
    if (empty(local)) return none;
    const xsd_element_decl* d = exact_element(c.schema, local, ns);
    attr_list al;
    if (!al.load(e, c.ns)) {
        c.oom = true;
        return none;
    }
    char abuf[512], xbuf[512];
    if (!d) {
        // An undeclared element is checked against the type its xsi:type
        // names, when that is a type of the schema.
        bool unknown = false;
        const char* type_ns = nullptr;
        const char* xt = xsi_type_name(c, xsi_attr(al, "type"), xbuf, sizeof xbuf, &unknown, &type_ns);
        if (!xt || unknown) {
            verrf_at(c, e, "element", local, "not declared (strict)");
            return none;
        }
        c.scratch_type = xt;
        return validate_local(c, e, local, type_ns, xt, al, false);
    }
    if (d->abstract) verrf_at(c, e, "element", local, "the declaration is abstract: only its substitutes may appear");
    if (d->ics && !c.ic_owners.put(e, d->ics)) c.oom = true;
    // The type is found by its expanded name: the namespace its QName
    // names (an alternative's type, in the element's).
    const char* type = choose_alternative(c, d->alternatives, d->type, e, abuf, sizeof abuf);
    const char* type_ns = ns;
    if (!type) {
        type = xsd_decl_type(c.schema, d);
        type_ns = xsd_decl_type_ns(c.schema, d);
    } else if (type == d->type) {
        type_ns = d->type_namespace;
    }
    type = xsi_checked_type(c, e, local, al, type, type_ns, d->block, xbuf, sizeof xbuf, &type_ns);
    bool nil = xsi_nil_true(al);
    if (xsi_attr(al, "nil") && decl_nillable(d) == 0)
        verrf_at(c, e, "element", local, "xsi:nil is set but the element is not nillable");
    bool nilled = nil && decl_nillable(d) != 0;
    if (decl_nillable(d) == 1) note_field_node(c, e, local, nilled ? kNilledNode : kNillableNode);
    if (nilled && d->fixed)
        verrf_at(c, e, "element", local, "xsi:nil is set but the declaration has a fixed value");
    c.scratch_type = type == d->type ? nullptr : type;
    c.vc_fixed = d->fixed;
    c.vc_default = d->default_value;
    return validate_local(c, e, local, type_ns, type, al, nilled);
}

// A child taken by a local declaration p of the content model; `fixed_known`
// when p is known to be the particle that took it (else the child was
// matched by name, and a fixed value is checked only when every local
// declaration of the name fixes the same one).
descend validate_as_local(vctx& c, quorvel_element* ch, const char* local, const char* ns, const xsd_cm_node* p,
                          const descend& parent, bool fixed_known) {
    descend none{nullptr, nullptr, false, 0, 0};
    attr_list al;
    if (!al.load(ch, c.ns)) {
        c.oom = true;
        return none;
    }
    if (p->ics && !c.ic_owners.put(ch, p->ics)) c.oom = true;
    char xbuf[512], abuf[512];
    const char* declared = p->alternatives ? choose_alternative(c, p->alternatives, p->type, ch, abuf, sizeof abuf) : p->type;
    // The declared type is found in its own namespace (a document taken
    // into two namespaces declares the same local element with the type of
    // each; an alternative's type in the element's), an xsi:type in the one
    // its QName names.
    const char* type_ns = declared == p->type ? p->type_namespace : ns;
    const char* type = xsi_checked_type(c, ch, local, al, declared, type_ns, p->block, xbuf, sizeof xbuf, &type_ns);
    c.scratch_type = type == p->type ? nullptr : type;
    bool nil = xsi_nil_true(al);
    if (xsi_attr(al, "nil") && !p->nillable)
        verrf_at(c, ch, "element", local, "xsi:nil is set but the element is not nillable");
    if (nil && p->nillable && p->fixed)
        verrf_at(c, ch, "element", local, "xsi:nil is set but the declaration has a fixed value");
    if (p->nillable) note_field_node(c, ch, local, nil ? kNilledNode : kNillableNode);
    if (!(nil && p->nillable) && p->fixed) {
        bool one_value = true;
        size_t n = fixed_known ? 0 : xsd_cm_automaton_local_count(parent.a);
        for (size_t j = 0; j < n && one_value; j++) {
            const xsd_cm_node* q = xsd_cm_automaton_local_at(parent.a, j);
            if (xsd_particle_name_matches(q, local, ns, c.schema->target_namespace) && !str_eq(q->fixed, p->fixed))
                one_value = false;
        }
        if (one_value) c.vc_fixed = p->fixed;
    }
    c.vc_default = p->default_value;
    return validate_local(c, ch, local, type_ns, type, al, nil && p->nillable);
}

// Notes an element that no declaration governs, and with whole every
// element below it (content a skip wildcard admits is not looked into);
// only names a selector may pick are kept.
void note_unassessed(vctx& c, quorvel_element* e, bool whole) {
    if (!c.schema->identity_constraints) return;
    for (quorvel_element* n = e; n;) {
        if (ic_may_read(c, quorvel_element_name(n)) && !c.unassessed.put(n, nullptr, nullptr, nullptr)) {
            c.oom = true;
            return;
        }
        quorvel_element* next = whole ? xsd_first_child_element(n) : nullptr;
        while (!next && n != e) {
            next = xsd_next_element(n);
            if (!next) n = quorvel_element_parent(n);
        }
        if (!next) break;
        n = next;
    }
}

// A child inside a complex type: the particle that took it when the
// content model accepted it so far (`took`), else its local declaration in
// the content model by name, then a global declaration.
descend validate_child(vctx& c, quorvel_element* ch, const descend& parent, const xsd_cm_node* took) {
    descend none{nullptr, nullptr, false, 0, 0};
    const char* local = nullptr;
    const char* ns = nullptr;
    element_name(c, ch, &local, &ns);
    if (empty(local)) return none;
    if (took && took->kind == XSD_CM_ELEMENT && took->type)
        return validate_as_local(c, ch, local, ns, took, parent, true);
    // The content model's local declaration of the child's name checks it,
    // when there is one (a global declaration of another type is reported).
    descend found = none;
    auto by_local_declaration = [&]() {
        size_t n = xsd_cm_automaton_local_count(parent.a);
        for (size_t i = 0; i < n; i++) {
            const xsd_cm_node* p = xsd_cm_automaton_local_at(parent.a, i);
            if (!xsd_particle_name_matches(p, local, ns, c.schema->target_namespace)) continue;
            const xsd_element_decl* g = exact_element(c.schema, local, ns);
            if (g && g->type && !str_eq(g->type, p->type))
                verrf_at(c, ch, "element", local,
                         "the wildcard takes it with a type other than the content model's declaration of its name");
            found = validate_as_local(c, ch, local, ns, p, parent, false);
            return true;
        }
        return false;
    };
    if (!took && by_local_declaration()) return found;
    if (parent.any) {
        // Below any type only a declaration of exactly this name and
        // namespace applies.
        if (exact_element(c.schema, local, ns)) return validate_element(c, ch);
        // An undeclared element there is taken the same way, down its subtree.
        note_unassessed(c, ch, false);
        descend lax{nullptr, nullptr, true, 0, 0};
        return lax;
    }
    // No local declaration takes the child: unless a reference of the model
    // does, the first wildcard that admits it decides how it is checked.
    const xsd_cm_node* w = took && took->kind == XSD_CM_ANY ? took : nullptr;
    if (!took && !xsd_cm_automaton_has_reference(parent.a, c.schema, local, ns)) {
        size_t nw = xsd_cm_automaton_wildcard_count(parent.a);
        for (size_t i = 0; i < nw && !w; i++) {
            const xsd_cm_node* p = xsd_cm_automaton_wildcard_at(parent.a, i);
            const char* unit = p->unit_namespace ? p->unit_namespace : c.schema->target_namespace;
            if (!xsd_ns_list_admits(p->namespace_, ns, unit)) continue;
            if ((p->not_namespace || p->not_qname) &&
                xsd_wildcard_excludes(c.schema, p->not_namespace, p->not_qname, local, ns, unit, false, parent.a))
                continue;
            w = p;
        }
    }
    if (w && w->process_skip) {
        note_unassessed(c, ch, true);
        return none;
    }
    // Version 1.1: an element a wildcard takes must have the type of the
    // content model's declaration of the same name, when there is one.
    if (w && c.schema->is_1_1 && by_local_declaration()) return found;
    // A child a reference took is checked against the global declaration
    // of its name and namespace, and refused when there is none.
    if (exact_element(c.schema, local, ns) || (took && took->kind == XSD_CM_ELEMENT))
        return validate_element(c, ch);
    if (!w) return none;
    // Undeclared: an xsi:type the schema knows gives the type; else a
    // strict wildcard refuses a name of a namespace the schema declares
    // components in (those of other namespaces come from schema documents
    // that are not loaded), and a lax one takes the element as any type.
    attr_list al;
    if (!al.load(ch, c.ns)) {
        c.oom = true;
        return none;
    }
    char xbuf[512];
    bool unknown = false;
    const char* type_ns = nullptr;
    const char* xt = xsi_type_name(c, xsi_attr(al, "type"), xbuf, sizeof xbuf, &unknown, &type_ns);
    if (xt && !unknown) {
        c.scratch_type = xt;
        return validate_local(c, ch, local, ns, xt, al, false);
    }
    if (!w->process_lax)
        verrf_at(c, ch, "element", local, "no global declaration for an element a strict wildcard admits");
    else
        note_unassessed(c, ch, false);
    descend lax{nullptr, nullptr, true, 0, 0};
    return lax;
}

// ---- identity constraints ----------------------------------------------------------

// Tuple bytes of one validation: kept in large blocks that are released
// together at the end, so a tuple costs its bytes and no allocation of its
// own.
struct ic_arena {
    quorvel_grow_array<char*> blocks;
    char* cur = nullptr;
    size_t left = 0;
    const char* put(const char* bytes, size_t len) {
        if (len > left || !cur) {
            size_t size = len > 65536 ? len : 65536;
            char* block = static_cast<char*>(quorvel_work_alloc(size));
            if (!block) return nullptr;
            if (!blocks.push(block)) {
                quorvel_work_free(block);
                return nullptr;
            }
            cur = block;
            left = size;
        }
        char* out = cur;
        if (len) std::memcpy(out, bytes, len);
        cur += len;
        left -= len;
        return out;
    }
    void release() {
        for (size_t i = 0; i < blocks.count; i++) quorvel_work_free(blocks.data[i]);
        blocks.release();
        cur = nullptr;
        left = 0;
    }
};

// A tuple: the field values joined by NUL bytes (in the arena).
struct ic_tuple {
    const char* bytes;  // NULL for an empty slot
    uint32_t len;
    uint32_t hash;
};

struct ic_table {
    ic_tuple* slots;  // open addressing, at most three quarters full
    size_t cap;
    size_t count;
    bool grow() {
        size_t ncap = cap ? cap * 2 : 16;
        auto* fresh = static_cast<ic_tuple*>(quorvel_work_calloc(ncap * sizeof(ic_tuple)));
        if (!fresh) return false;
        for (size_t i = 0; i < cap; i++) {
            if (!slots[i].bytes) continue;
            size_t s = slots[i].hash & (ncap - 1);
            while (fresh[s].bytes) s = (s + 1) & (ncap - 1);
            fresh[s] = slots[i];
        }
        quorvel_work_free(slots);
        slots = fresh;
        cap = ncap;
        return true;
    }
    // Adds a tuple (false when memory runs out); *duplicate when it was
    // there already.
    bool add(ic_arena& arena, const char* bytes, size_t len, uint64_t h, bool* duplicate) {
        *duplicate = false;
        if (len > UINT32_MAX) return false;
        if ((count + 1) * 4 > cap * 3 && !grow()) return false;
        uint32_t h32 = uint32_t(h);
        size_t s = h32 & (cap - 1);
        while (slots[s].bytes) {
            if (slots[s].hash == h32 && slots[s].len == len && std::memcmp(slots[s].bytes, bytes, len) == 0) {
                *duplicate = true;
                return true;
            }
            s = (s + 1) & (cap - 1);
        }
        const char* copy = arena.put(bytes, len);
        if (!copy) return false;
        slots[s] = ic_tuple{copy, uint32_t(len), h32};
        count++;
        return true;
    }
    bool contains(const char* bytes, size_t len, uint64_t h) const {
        if (!cap || len > UINT32_MAX) return false;
        uint32_t h32 = uint32_t(h);
        size_t s = h32 & (cap - 1);
        while (slots[s].bytes) {
            if (slots[s].hash == h32 && slots[s].len == len && std::memcmp(slots[s].bytes, bytes, len) == 0) return true;
            s = (s + 1) & (cap - 1);
        }
        return false;
    }
    void release() {
        quorvel_work_free(slots);
        slots = nullptr;
        cap = count = 0;
    }
};

uint64_t hash_bytes(const char* p, size_t n) {
    uint64_t h = 0xcbf29ce484222325ull ^ quorvel_hash_seed();
    for (size_t i = 0; i < n; i++) {
        h ^= uint8_t(p[i]);
        h *= 0x100000001b3ull;
    }
    return h ^ (h >> 31);
}

// Compiled expressions of one constraint, made once per validation.
struct ic_compiled {
    const xsd_ic* ic;
    quorvel_xpath_compiled* selector;
    quorvel_xpath_compiled* fields[XSD_MAX_IC_FIELDS];
    quorvel_xpath_ns_set* ns;
    bool reported;  // an XPath error of this constraint was reported
    bool broken;    // an expression did not compile
    bool needs_all;  // a keyref of another element refers to it
    ic_table all;   // key and unique, when needs_all: every tuple of every scope
    // The common simple forms, read without the XPath engine: a selector of
    // one child step ("name" or "p:name") and fields of one unprefixed
    // attribute ("@name").
    const char* sel_local;  // NULL when the selector is not such a step
    const char* sel_ns;     // its namespace, NULL for none
    const char* field_attr[XSD_MAX_IC_FIELDS];
};

bool is_name_char(char ch) {
    return std::isalnum(uint8_t(ch)) || ch == '_' || ch == '-' || ch == '.' || uint8_t(ch) >= 0x80;
}

// The name part of an expression that is exactly one name (with optional
// white space around it): its start and length, or false.
bool single_name(const char* text, const char** start, size_t* len, bool allow_colon) {
    const char* p = text;
    while (is_space(*p)) p++;
    const char* s = p;
    size_t colons = 0;
    while (*p && (is_name_char(*p) || (allow_colon && *p == ':'))) colons += *p++ == ':';
    const char* e = p;
    while (is_space(*p)) p++;
    if (*p || e == s || colons > 1 || s[0] == ':' || e[-1] == ':' || std::isdigit(uint8_t(s[0])) || s[0] == '-' ||
        s[0] == '.')
        return false;
    *start = s;
    *len = size_t(e - s);
    return true;
}

// Finds the simple forms of a constraint's selector and fields (only when
// the name ends the expression, so it can be used as it stands).
void find_simple_forms(ic_compiled& k, const xsd_ic* ic) {
    const char* s;
    size_t n;
    if (ic->selector && single_name(ic->selector, &s, &n, true) && s[n] == 0) {
        const char* colon = static_cast<const char*>(std::memchr(s, ':', n));
        bool bound = !colon;
        if (!colon) k.sel_ns = ic->default_ns[0];
        for (uint64_t i = 0; i < ic->ns_count && !bound; i++)
            if (std::strlen(ic->ns_prefixes[i]) == size_t(colon - s) &&
                std::memcmp(ic->ns_prefixes[i], s, size_t(colon - s)) == 0) {
                k.sel_ns = ic->ns_uris[i];
                bound = true;
            }
        if (bound) k.sel_local = colon ? colon + 1 : s;
    }
    for (uint64_t i = 0; i < ic->field_count && i < XSD_MAX_IC_FIELDS; i++) {
        const char* f = ic->fields[i];
        if (!f) continue;
        while (is_space(*f)) f++;
        if (*f == '@' && single_name(f + 1, &s, &n, false) && s[n] == 0) k.field_attr[i] = s;
    }
}

// The children of scope that a simple selector picks, in document order.
bool simple_select(const ic_compiled& k, quorvel_element* scope, quorvel_grow_array<quorvel_element*>& out) {
    out.count = 0;
    for (quorvel_element* ch = quorvel_element_first_child_any(scope); ch; ch = quorvel_element_next_sibling_any(ch)) {
        const char* local = quorvel_element_name(ch);
        if (!local || std::strcmp(local, k.sel_local) != 0) continue;
        const char* ns = quorvel_element_namespace_for_prefix(ch, quorvel_element_prefix(ch));
        if (empty(ns) ? !empty(k.sel_ns) : !str_eq(ns, k.sel_ns)) continue;
        if (!out.push(ch)) return false;
    }
    return true;
}

// The prefixes bound where the constraint is written.
void bind_ic_namespaces(quorvel_xpath_ns_set* set, const xsd_ic* ic) {
    for (uint64_t i = 0; i < ic->ns_count; i++)
        if (ic->ns_prefixes[i] && ic->ns_uris[i]) quorvel_xpath_ns_set_add(set, ic->ns_prefixes[i], ic->ns_uris[i]);
}

const char* ic_kind_name(int32_t kind) { return kind == XSD_IC_KEY ? "key" : kind == XSD_IC_UNIQUE ? "unique" : "keyref"; }

void report_xpath_error(vctx& c, ic_compiled& k, const char* what) {
    if (k.reported) return;
    k.reported = true;
    const char* msg = quorvel_document_last_error(c.doc);
    if (empty(msg)) msg = quorvel_last_error();
    char text[256];
    fmt(text, sizeof text, "XPath error in %s: %s", what, empty(msg) ? "evaluation failed" : msg);
    verrf(c, ic_kind_name(k.ic->kind), k.ic->name, text);
}

// Builds the tuple of a selected element into buf, each field as the typed
// value of the node it reads (so 1.0 and 1 of a decimal are one value, and
// "1" of a string and of a decimal are two): 1 when complete, 0 when a
// field is missing (or an expression failed), -1 when a field is in error
// (reported here).
int make_tuple(vctx& c, ic_compiled& k, quorvel_element* sel, quorvel_grow_array<char>& buf) {
    buf.count = 0;
    for (uint64_t i = 0; i < k.ic->field_count && i < XSD_MAX_IC_FIELDS; i++) {
        const char* value = nullptr;
        const xsd_node_type* nt = nullptr;
        char* owned = nullptr;
        bool nil = false;
        quorvel_element* context = sel;  // where a QName value's prefix is bound
        if (k.field_attr[i]) {
            if (c.unassessed.count && c.unassessed.get(sel, k.field_attr[i])) return 0;
            value = quorvel_element_attribute(sel, k.field_attr[i]);
            nt = c.types.get(sel, k.field_attr[i]);
            if (!value && nt) value = nt->fallback;
        } else {
            if (!k.fields[i]) return 0;
            quorvel_xpath_result* r =
                quorvel_xpath_compiled_eval_ns(k.fields[i], c.doc, quorvel_element_as_node(sel), k.ns);
            if (!r) {
                report_xpath_error(c, k, "a field");
                return 0;
            }
            if (quorvel_xpath_result_type(r) == QUORVEL_XPATH_RESULT_SEQUENCE) {
                size_t n = quorvel_xpath_result_count(r);
                const char* problem = n > 1 ? "a field selects more than one node" : nullptr;
                if (n == 1) {
                    const quorvel_node* node = quorvel_xpath_result_get_node(r, 0);
                    int kind = quorvel_xpath_result_node_kind(r, 0);
                    if (kind == QUORVEL_XPATH_ITEM_ELEMENT) {
                        quorvel_element* fe = quorvel_xpath_result_get(r, 0);
                        if (fe && quorvel_element_first_child_any(fe))
                            problem = "a field selects an element with element content";
                        else if (const xsd_node_type* v = fe && c.valueless.count ? c.valueless.get(fe, nullptr)
                                                                                   : nullptr) {
                            if (v->builtin == kComplexNode) {
                                problem = "a field selects an element of a complex type without simple content";
                            } else if (k.ic->kind == XSD_IC_KEY) {
                                problem = "a key field selects an element whose declaration is nillable";
                            } else if (v->builtin == kNilledNode) {
                                // A nilled element has the nil value: equal
                                // to every other nil, to no other value.
                                nil = true;
                            }
                        }
                        else if (fe && c.unassessed.count && c.unassessed.get(fe, nullptr)) {
                            // An element no declaration governs has no type:
                            // the field has no value.
                            quorvel_xpath_result_free(r);
                            return 0;
                        }
                        nt = c.types.get(fe, nullptr);
                        context = fe;
                    } else if (kind == QUORVEL_XPATH_ITEM_ATTRIBUTE && node && node->kind == kXpathAttributeNode) {
                        const auto* an = reinterpret_cast<const quorvel_xpath_attribute_node*>(node);
                        const char* local = an->name ? std::strchr(an->name, ':') : nullptr;
                        local = local ? local + 1 : an->name;
                        if (c.unassessed.count && c.unassessed.get(an->owner, local)) {
                            // No value: the field is missing.
                            quorvel_xpath_result_free(r);
                            return 0;
                        }
                        nt = c.types.get(an->owner, local);
                        context = an->owner;
                    }
                    if (!problem) owned = quorvel_xpath_result_string(r);
                }
                if (problem) {
                    quorvel_xpath_result_free(r);
                    verrf_at(c, sel, ic_kind_name(k.ic->kind), k.ic->name, problem);
                    return -1;
                }
            } else {
                owned = quorvel_xpath_result_string(r);
            }
            quorvel_xpath_result_free(r);
            value = owned;
        }
        if (nil) {
            if (owned) quorvel_free_string(owned);
            if ((i && !buf.push('\0')) || !buf.push('\x03')) c.oom = true;
            continue;
        }
        // No node is a missing field; so is an empty text that no simple
        // type was read from (an empty string of a simple type is a value).
        if (!value || (!*value && !(nt && (nt->builtin || nt->list)))) {
            if (owned) quorvel_free_string(owned);
            return 0;
        }
        if (i && !buf.push('\0')) c.oom = true;
        const char* builtin = nt ? nt->builtin : nullptr;
        if (builtin && std::strcmp(builtin, "xs:QName") == 0 && context) {
            // A QName is its namespace and local name, whatever the prefix.
            const char* p = value;
            while (is_space(*p)) p++;
            size_t n = std::strlen(p);
            while (n && is_space(p[n - 1])) n--;
            const char* colon = static_cast<const char*>(std::memchr(p, ':', n));
            char prefix[128];
            size_t plen = colon ? size_t(colon - p) : 0;
            if (plen < sizeof prefix) {
                std::memcpy(prefix, p, plen);
                prefix[plen] = 0;
                const char* uri = quorvel_element_namespace_for_prefix(context, colon ? prefix : nullptr);
                bool ok = buf.push('q');
                for (const char* u = uri ? uri : ""; *u && ok; u++) ok = buf.push(*u);
                ok = ok && buf.push('\x01');
                for (const char* l = colon ? colon + 1 : p; l < p + n && ok; l++) ok = buf.push(*l);
                if (!ok) c.oom = true;
                if (owned) quorvel_free_string(owned);
                continue;
            }
        }
        bool put_ok = nt && nt->list ? xsd_put_list_value(buf, c.schema, nt->list, value)
                                     : xsd_put_typed_value(buf, builtin, value);
        if (!put_ok) c.oom = true;
        if (owned) quorvel_free_string(owned);
    }
    return 1;
}

// An element on the way from a table that holds a tuple up to the scope a
// keyref looks from (see table_has in run_identity_constraints).
struct ic_path_node {
    quorvel_element* element;
    quorvel_element* parent;  // NULL for the scope itself
    size_t depth;             // below the scope
    uint32_t carrying;        // children whose tables hold the tuple
    bool holder;              // its own selection gives the tuple
};

struct ic_state {
    ic_compiled* cs = nullptr;
    size_t n = 0;
};

ic_compiled* find_compiled(ic_state& st, const xsd_ic* ic) {
    for (size_t i = 0; i < st.n; i++)
        if (st.cs[i].ic == ic) return &st.cs[i];
    return nullptr;
}

// The key or unique constraint a keyref refers to: by the local part of its
// refer QName.
const xsd_ic* refer_target(const quorvel_xsd* s, const xsd_ic* kr, const xsd_ic_set** owner) {
    if (!kr->refer) return nullptr;
    const char* colon = std::strchr(kr->refer, ':');
    const char* local = colon ? colon + 1 : kr->refer;
    // By namespace and local name, where both are known.
    auto same_ns = [&](const xsd_ic* ic) {
        if (!kr->ns_known || !ic->ns_known) return true;
        return empty(kr->refer_ns) ? empty(ic->ns) : str_eq(kr->refer_ns, ic->ns);
    };
    for (const xsd_ic_set* set = s->identity_constraints; set; set = set->next)
        for (const xsd_ic* ic = set->constraints; ic; ic = ic->next)
            if (ic->kind != XSD_IC_KEYREF && str_eq(ic->name, local) && same_ns(ic)) {
                *owner = set;
                return ic;
            }
    return nullptr;
}

// Compiles a selector or field whose unprefixed element names are in
// default_ns (NULL or "": none). The compiler keeps a path read under a
// default namespace out of its shared cache, so another schema reading the
// same text without one never gets it.
quorvel_xpath_compiled* compile_path(const char* path, const char* default_ns) {
    const char* outer = xpath_parse_default_element_ns(empty(default_ns) ? nullptr : default_ns);
    quorvel_xpath_compiled* compiled = quorvel_xpath_compile(path);
    xpath_parse_default_element_ns(outer);
    return compiled;
}

void run_identity_constraints(vctx& c, quorvel_element* root) {
    if (!c.schema->identity_constraints || !c.doc) return;
    ic_state st;
    size_t total = 0;
    for (const xsd_ic_set* set = c.schema->identity_constraints; set; set = set->next)
        for (const xsd_ic* ic = set->constraints; ic; ic = ic->next) total++;
    st.cs = static_cast<ic_compiled*>(quorvel_work_calloc(sizeof(ic_compiled) * (total ? total : 1)));
    if (!st.cs) {
        c.oom = true;
        return;
    }
    for (const xsd_ic_set* set = c.schema->identity_constraints; set; set = set->next)
        for (const xsd_ic* ic = set->constraints; ic; ic = ic->next) {
            ic_compiled& k = st.cs[st.n++];
            k.ic = ic;
            k.ns = quorvel_xpath_ns_set_new();
            if (k.ns) bind_ic_namespaces(k.ns, ic);
            find_simple_forms(k, ic);
            // A path lost to memory is no syntax error: the validation
            // then answers that memory ran out.
            const size_t failures = quorvel_hooked_alloc_failures();
            // Unprefixed element names of each path are in the namespace
            // its xpathDefaultNamespace names (none without one).
            if (ic->selector) {
                k.selector = compile_path(ic->selector, ic->default_ns[0]);
                if (!k.selector && quorvel_hooked_alloc_failures() != failures) {
                    c.oom = true;
                    k.broken = true;
                    k.reported = true;
                } else if (!k.selector) {
                    k.broken = true;
                    char text[256];
                    const char* msg = quorvel_last_error();
                    fmt(text, sizeof text, "XPath error in the selector: %s", empty(msg) ? "syntax error" : msg);
                    verrf(c, ic_kind_name(ic->kind), ic->name, text);
                    k.reported = true;
                }
            }
            for (uint64_t i = 0; i < ic->field_count && i < XSD_MAX_IC_FIELDS; i++) {
                if (!ic->fields[i]) continue;
                k.fields[i] = compile_path(ic->fields[i], ic->default_ns[1 + i]);
                if (!k.fields[i] && quorvel_hooked_alloc_failures() != failures) {
                    c.oom = true;
                    k.broken = true;
                    k.reported = true;
                } else if (!k.fields[i] && !k.reported) {
                    k.broken = true;
                    char text[256];
                    const char* msg = quorvel_last_error();
                    fmt(text, sizeof text, "XPath error in a field: %s", empty(msg) ? "syntax error" : msg);
                    verrf(c, ic_kind_name(ic->kind), ic->name, text);
                    k.reported = true;
                }
            }
        }
    // A key needs its document-wide table only for keyrefs declared on
    // another element (the others look in the same scope's table).
    for (const xsd_ic_set* set = c.schema->identity_constraints; set; set = set->next)
        for (const xsd_ic* ic = set->constraints; ic; ic = ic->next) {
            if (ic->kind != XSD_IC_KEYREF) continue;
            const xsd_ic_set* owner = nullptr;
            const xsd_ic* key = refer_target(c.schema, ic, &owner);
            if (ic_compiled* kk = key ? find_compiled(st, key) : nullptr)
                if (owner != set) kk->needs_all = true;
        }
    ic_arena arena;
    quorvel_grow_array<quorvel_element*> picked;
    // Two walks: keys and uniques first (per scope element; their tuples
    // also go to the constraint's document-wide table), then keyrefs, each
    // checked against the referenced key's table of the same scope element
    // when the key is declared for it, else against every tuple of that key.
    quorvel_grow_array<char> buf;
    quorvel_grow_array<ic_table> scope_keys;       // per (scope element, key) of pass 1, kept for pass 2
    quorvel_grow_array<quorvel_element*> scope_of;  // parallel: its scope element
    quorvel_grow_array<const xsd_ic*> key_of;       // parallel: its constraint
    // Records a scope's table in the three parallel lists, all or none (the
    // table then stays the caller's to release).
    auto record_scope = [&](const ic_table& table, quorvel_element* e, const xsd_ic* ic) {
        if (!scope_keys.push(table)) return false;
        if (!scope_of.push(e)) {
            scope_keys.count--;
            return false;
        }
        if (!key_of.push(ic)) {
            scope_keys.count--;
            scope_of.count--;
            return false;
        }
        return true;
    };
    // Whether the key's table at scope holds the tuple. The tables pass up
    // the tree: an element's table holds what its own selection gives
    // (where it declares the key) and what its children's tables hold,
    // except a tuple that two or more children hold and its own selection
    // does not (two nodes below claim it, so it names neither). So the
    // tuple is in the table of each element that holds it itself, and of
    // each other element exactly one of whose children's tables holds it:
    // worked out from the holders up, deepest first, over the elements
    // between them and scope. The tables were recorded in document order,
    // so those of scope and its subtree follow one another from first on.
    quorvel_grow_array<ic_path_node> path;
    auto table_has = [&](quorvel_element* scope, size_t first, const xsd_ic* key, const char* bytes, size_t n, uint64_t h) {
        path.count = 0;
        for (size_t j = first; j < key_of.count; j++) {
            size_t depth = 0;
            quorvel_element* a = scope_of.data[j];
            while (a && a != scope) {
                a = quorvel_element_parent(a);
                depth++;
            }
            if (!a) break;  // past the subtree
            if (key_of.data[j] != key || !scope_keys.data[j].contains(bytes, n, h)) continue;
            bool holder = true;
            for (a = scope_of.data[j];; a = quorvel_element_parent(a)) {
                quorvel_element* up = a == scope ? nullptr : quorvel_element_parent(a);
                if (!path.push(ic_path_node{a, up, depth--, 0, holder})) {
                    c.oom = true;
                    return false;
                }
                holder = false;
                if (!up) break;
            }
        }
        if (!path.count) return false;
        // Deepest first; one entry per element, a holder where any path
        // started there.
        std::sort(path.data, path.data + path.count, [](const ic_path_node& x, const ic_path_node& y) {
            return x.depth != y.depth ? x.depth > y.depth : std::less<const void*>()(x.element, y.element);
        });
        size_t kept = 0;
        for (size_t i = 0; i < path.count; i++) {
            if (kept && path.data[kept - 1].element == path.data[i].element) {
                path.data[kept - 1].holder = path.data[kept - 1].holder || path.data[i].holder;
                continue;
            }
            path.data[kept++] = path.data[i];
        }
        path.count = kept;
        for (size_t i = 0; i < path.count; i++) {
            ic_path_node& x = path.data[i];
            bool has = x.holder || x.carrying == 1;
            if (!x.parent) return has;
            if (!has) continue;
            // Its parent is one level up, after every entry of this level.
            ic_path_node probe{x.parent, nullptr, x.depth - 1, 0, false};
            ic_path_node* up = std::lower_bound(path.data + i + 1, path.data + path.count, probe,
                                                [](const ic_path_node& p, const ic_path_node& q) {
                                                    return p.depth != q.depth ? p.depth > q.depth
                                                                              : std::less<const void*>()(p.element, q.element);
                                                });
            if (up != path.data + path.count && up->element == x.parent) up->carrying++;
        }
        return false;
    };
    for (int pass = 1; pass <= 2 && !c.oom; pass++) {
        // Depth first in document order: each stack entry is the next
        // sibling still to visit at its level.
        quorvel_small_stack<quorvel_element*, 64> stack;
        quorvel_element* walk = root;
        size_t scope_cursor = 0;  // pass 2 meets the scopes in the order pass 1 recorded them
        for (;;) {
            if (!walk) {
                if (stack.empty()) break;
                walk = stack.top();
                stack.pop();
                continue;
            }
            quorvel_element* e = walk;
            quorvel_element* after = e == root ? nullptr : quorvel_element_next_sibling_any(e);
            quorvel_element* first = quorvel_element_first_child_any(e);
            if (first) {
                if (after && !stack.push(after)) {
                    c.oom = true;
                    break;
                }
                after = first;
            }
            walk = after;
            const char* local = nullptr;
            quorvel_element_expanded_name(e, &local, nullptr, nullptr);
            if (empty(local)) continue;
            // The constraints of the declaration that governs the element.
            const xsd_ic_set* set = c.ic_owners.get(e);
            if (!set) continue;
            size_t my_first = scope_cursor;
            if (pass == 2)
                while (scope_cursor < scope_of.count && scope_of.data[scope_cursor] == e) scope_cursor++;
            for (const xsd_ic* ic = set->constraints; ic; ic = ic->next) {
                bool is_key = ic->kind != XSD_IC_KEYREF;
                if ((pass == 1) != is_key) continue;
                if (!ic->selector || !ic->name) continue;
                ic_compiled* k = find_compiled(st, ic);
                if (!k || k->broken || (!k->selector && !k->sel_local)) {
                    if (pass == 1) {
                        ic_table empty_table{};
                        if (!record_scope(empty_table, e, ic)) c.oom = true;
                    }
                    continue;
                }
                ic_table table{};
                const ic_table* target = nullptr;
                const xsd_ic* key = nullptr;
                if (pass == 2) {
                    const xsd_ic_set* owner = nullptr;
                    key = refer_target(c.schema, ic, &owner);
                    if (!key) continue;  // nothing to check against
                    if (owner == set) {
                        for (size_t j = my_first; j < scope_cursor; j++)
                            if (key_of.data[j] == key) target = &scope_keys.data[j];
                    }
                    // Its own table answers most keyrefs; else the key's
                    // tables of this element's subtree are looked at (those
                    // of elements around it are never in scope).
                }
                quorvel_xpath_result* r = nullptr;
                if (k->sel_local) {
                    if (!simple_select(*k, e, picked)) c.oom = true;
                } else {
                    r = quorvel_xpath_compiled_eval_ns(k->selector, c.doc, quorvel_element_as_node(e), k->ns);
                    if (!r) report_xpath_error(c, *k, "the selector");
                }
                if (k->sel_local || r) {
                    size_t n = r ? quorvel_xpath_result_count(r) : picked.count;
                    for (size_t i = 0; i < n; i++) {
                        quorvel_element* sel = r ? quorvel_xpath_result_get(r, i) : picked.data[i];
                        if (!sel || (c.unassessed.count && c.unassessed.get(sel, nullptr))) continue;
                        int complete = make_tuple(c, *k, sel, buf);
                        if (complete <= 0) {
                            if (complete == 0 && ic->kind == XSD_IC_KEY)
                                verrf_at(c, sel, "key", ic->name, "a selected node is missing a field value");
                            continue;
                        }
                        uint64_t h = hash_bytes(buf.data ? buf.data : "", buf.count);
                        const char* bytes = buf.data ? buf.data : "";
                        if (pass == 1) {
                            bool dup = false;
                            if (!table.add(arena, bytes, buf.count, h, &dup)) c.oom = true;
                            if (dup)
                                verrf_at(c, sel, ic->kind == XSD_IC_KEY ? "key" : "unique", ic->name,
                                         "duplicate key tuple");
                            bool dup2 = false;
                            if (k->needs_all && !k->all.add(arena, bytes, buf.count, h, &dup2)) c.oom = true;
                        } else if (!(target && target->contains(bytes, buf.count, h)) &&
                                   !table_has(e, my_first, key, bytes, buf.count, h)) {
                            verrf_at(c, sel, "keyref", ic->refer ? ic->refer : "?",
                                     "reference does not resolve to any key");
                        }
                    }
                    quorvel_xpath_result_free(r);
                }
                if (pass == 1) {
                    if (!record_scope(table, e, ic)) {
                        table.release();
                        c.oom = true;
                    }
                }
            }
        }
    }
    arena.release();
    picked.release();
    path.release();
    for (size_t i = 0; i < scope_keys.count; i++) scope_keys.data[i].release();
    scope_keys.release();
    scope_of.release();
    key_of.release();
    buf.release();
    for (size_t i = 0; i < st.n; i++) {
        ic_compiled& k = st.cs[i];
        quorvel_xpath_compiled_free(k.selector);
        for (quorvel_xpath_compiled* f : k.fields) quorvel_xpath_compiled_free(f);
        quorvel_xpath_ns_set_free(k.ns);
        k.all.release();
    }
    quorvel_work_free(st.cs);
}

struct frame {
    quorvel_element* next;  // the next child element to visit
    descend d;
    size_t ns_mark;     // bindings in scope above the parent's own
    size_t run;         // the run of c.taken that took `next` (past the parent's runs: none)
    size_t run_used;    // the children of that run already visited
    size_t taken_mark;  // c.taken above the parent's own runs
};

}  // namespace

extern "C" QUORVEL_API int quorvel_xsd_validate(quorvel_xsd* schema, quorvel_document* doc) {
    if (!schema || !doc) {
        quorvel_set_last_error(schema ? "NULL argument: doc" : "NULL argument: xsd");
        return -1;
    }
    auto* list = static_cast<quorvel_xsd_error_list*>(quorvel_work_calloc(sizeof(quorvel_xsd_error_list)));
    if (!list) {
        // The record says what happened, not what an earlier call found.
        pthread_mutex_lock(&g_list_lock);
        quorvel_xsd_error_list* old = schema->errors;
        schema->errors = xsd_error_list_no_memory();
        pthread_mutex_unlock(&g_list_lock);
        xsd_error_list_free(old);
        return -1;
    }
    list->schema = schema;
    list->document = doc;
    xsd_year_scope years(schema->is_1_1 != 0);
    vctx c{};
    c.schema = schema;
    c.doc = doc;
    c.list = list;
    c.run.schema = schema;
    c.run.unit = schema->target_namespace;
    c.run.lazy = true;
    // Any allocation that fails on the way fails the call: a phase cut
    // short by memory must never read as a valid document.
    const size_t failures = quorvel_hooked_alloc_failures();
    xsd_lost_memory = false;
    c.track_types = schema->identity_constraints != nullptr;
    if (c.track_types) collect_ic_names(c);
    // Assertions compare the values of any node by its type: every node's
    // type is kept.
    for (const xsd_cm_node* ct = schema->complex_types; ct && !c.ic_any_name; ct = ct->next)
        if (ct->assertions) c.track_types = c.ic_any_name = true;
    if (schema->is_1_1)
        for (const xsd_simple_type* t = schema->simple_types; t && !c.simple_assertions; t = t->next)
            c.simple_assertions = has_assertion(t, 0);
    quorvel_element* root = quorvel_document_root(doc);
    int result = -1;
    if (root) {
        quorvel_small_stack<frame, 64> stack;
        if (!c.ns.push_decls(root)) c.oom = true;
        descend d = validate_element(c, root);
        if ((d.ct || d.any) && quorvel_element_first_child_any(root)) {
            if (!stack.push(frame{quorvel_element_first_child_any(root), d, 0, d.taken_at, 0, 0})) c.oom = true;
        }
        while (!stack.empty()) {
            frame& f = stack.top();
            quorvel_element* ch = f.next;
            if (!ch) {
                if (f.d.asserts) check_type_assertions(c, f.d.asserts, f.d.element, f.d.local);
                c.ns.b.count = f.ns_mark;
                c.taken.count = f.taken_mark;
                stack.pop();
                continue;
            }
            f.next = quorvel_element_next_sibling_any(ch);
            const xsd_cm_node* took = nullptr;
            if (f.run < f.d.taken_at + f.d.taken_count) {
                took = c.taken.data[f.run].particle;
                if (++f.run_used == c.taken.data[f.run].count) {
                    f.run++;
                    f.run_used = 0;
                }
            }
            descend parent = f.d;
            size_t mark = c.ns.b.count;
            size_t taken_mark = c.taken.count;
            if (!c.ns.push_decls(ch)) c.oom = true;
            descend cd = validate_child(c, ch, parent, took);
            quorvel_element* first = cd.ct || cd.any ? quorvel_element_first_child_any(ch) : nullptr;
            if (first) {
                if (!stack.push(frame{first, cd, mark, cd.taken_at, 0, taken_mark})) c.oom = true;
            } else {
                c.ns.b.count = mark;
                c.taken.count = taken_mark;
            }
        }
        c.ns.b.count = 0;
        resolve_idrefs(c);
        // The IDs are done with: their table goes before the key tables come.
        c.ids.release();
        c.idrefs.release();
        if (!c.oom) run_identity_constraints(c, root);
        result = list->count == 0 ? 1 : 0;
    }
    if (c.oom || xsd_lost_memory || quorvel_hooked_alloc_failures() != failures) {
        // What was found before memory ran out may come of the lack itself
        // (a value or a model that could not be checked): the record says
        // only that memory ran out.
        result = -1;
        xsd_error_list_free(list);
        list = xsd_error_list_no_memory();
    }
    c.run.release();
    c.ns.b.release();
    c.taken.release();
    c.types.release();
    c.unassessed.release();
    c.valueless.release();
    c.ic_names.release();
    c.ic_name_lengths.release();
    c.ids.release();
    c.idrefs.release();
    c.ic_owners.release();
    pthread_mutex_lock(&g_list_lock);
    quorvel_xsd_error_list* old = schema->errors;
    schema->errors = list;
    pthread_mutex_unlock(&g_list_lock);
    xsd_error_list_free(old);
    return result;
}
