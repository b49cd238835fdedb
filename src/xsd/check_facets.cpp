// Compile-time checks of simple-type facets, run on the main schema
// document before anything is captured: each facet's value has the form
// its facet takes, a type admits only the facets its variety and built-in
// base can take, the facets of one restriction agree with each other and
// with those their base fixes or bounds, and enumeration values and the
// default and fixed values of declarations are values of their type.
//
// The facets of a base are read from its schema element through the
// declaration table, one climb per restriction (chains are short); a base
// that cannot be followed (a complex type, a cycle, a type from a document
// that is not loaded) skips every check that needs it, so a valid schema
// is never refused for what the checks cannot see. Patterns of a base are
// not applied to values here: they are checked against instances.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "quorvel.h"
#include "xsd/xsd.h"

namespace {

// How far a restriction chain is climbed; past it the base counts as
// unknown (this also ends cycles, which another check names).
constexpr int kMaxChain = 32;

const char* schema_name(quorvel_element* e) {
    const char* local = nullptr;
    const char* uri = nullptr;
    quorvel_element_expanded_name(e, &local, nullptr, &uri);
    if (!local || !*local || !uri || std::strcmp(uri, kXsdNamespace) != 0) return nullptr;
    return local;
}

bool named(quorvel_element* e, const char* local) {
    const char* n = schema_name(e);
    return n && !std::strcmp(n, local);
}

const char* attr(quorvel_element* e, const char* name) { return quorvel_element_attribute(e, name); }

int fail(quorvel_xsd* xsd, const char* format, ...) __attribute__((format(printf, 2, 3)));
int fail(quorvel_xsd* xsd, const char* format, ...) {
    char message[320];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(message, sizeof message, format, ap);
    va_end(ap);
    xsd_set_error(xsd, message);
    return -1;
}

bool xml_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// ---- Built-in bases --------------------------------------------------------------------------

// What a built-in base admits and how its values are measured.
enum class kind : uint8_t {
    unknown,   // not followed: no check needs it
    text,      // strings and names: lengths in characters
    qname,     // QName and NOTATION: lengths place no constraint
    binary,    // hexBinary, base64Binary: lengths in octets
    boolean,   // pattern and whiteSpace only
    decimal,   // bounds and digits
    floating,  // float, double: bounds
    moment,    // dates and times: bounds and explicitTimezone
    duration,  // bounds
    list,      // IDREFS, NMTOKENS, ENTITIES and list types: lengths in items
    union_,    // pattern and enumeration only
};

struct builtin_row {
    const char* local;
    kind k;
    bool integer;  // fractionDigits fixed at 0
};

constexpr builtin_row kBuiltins[] = {
    {"string", kind::text, false},
    {"normalizedString", kind::text, false},
    {"token", kind::text, false},
    {"language", kind::text, false},
    {"Name", kind::text, false},
    {"NCName", kind::text, false},
    {"ID", kind::text, false},
    {"IDREF", kind::text, false},
    {"ENTITY", kind::text, false},
    {"NMTOKEN", kind::text, false},
    {"anyURI", kind::text, false},
    {"QName", kind::qname, false},
    {"NOTATION", kind::qname, false},
    {"hexBinary", kind::binary, false},
    {"base64Binary", kind::binary, false},
    {"boolean", kind::boolean, false},
    {"decimal", kind::decimal, false},
    {"integer", kind::decimal, true},
    {"long", kind::decimal, true},
    {"int", kind::decimal, true},
    {"short", kind::decimal, true},
    {"byte", kind::decimal, true},
    {"nonNegativeInteger", kind::decimal, true},
    {"positiveInteger", kind::decimal, true},
    {"nonPositiveInteger", kind::decimal, true},
    {"negativeInteger", kind::decimal, true},
    {"unsignedLong", kind::decimal, true},
    {"unsignedInt", kind::decimal, true},
    {"unsignedShort", kind::decimal, true},
    {"unsignedByte", kind::decimal, true},
    {"float", kind::floating, false},
    {"double", kind::floating, false},
    {"date", kind::moment, false},
    {"dateTime", kind::moment, false},
    {"dateTimeStamp", kind::moment, false},
    {"time", kind::moment, false},
    {"gYear", kind::moment, false},
    {"gYearMonth", kind::moment, false},
    {"gMonth", kind::moment, false},
    {"gMonthDay", kind::moment, false},
    {"gDay", kind::moment, false},
    {"duration", kind::duration, false},
    {"dayTimeDuration", kind::duration, false},
    {"yearMonthDuration", kind::duration, false},
    {"IDREFS", kind::list, false},
    {"NMTOKENS", kind::list, false},
    {"ENTITIES", kind::list, false},
};

const builtin_row* find_builtin(const char* local) {
    for (const builtin_row& row : kBuiltins)
        if (!std::strcmp(row.local, local)) return &row;
    return nullptr;
}

// ---- The facets in force on a type -----------------------------------------------------------

enum facet_id : uint8_t {
    F_LENGTH,
    F_MIN_LENGTH,
    F_MAX_LENGTH,
    F_TOTAL_DIGITS,
    F_FRACTION_DIGITS,
    F_MIN_INCLUSIVE,
    F_MIN_EXCLUSIVE,
    F_MAX_INCLUSIVE,
    F_MAX_EXCLUSIVE,
    F_WHITE_SPACE,
    F_EXPLICIT_TIMEZONE,
    F_PATTERN,
    F_ENUMERATION,
    F_ASSERTION,
    F_COUNT
};

// ORDER: facet_id
constexpr const char* kFacetNames[] = {"length",       "minLength",    "maxLength",    "totalDigits",
                                       "fractionDigits", "minInclusive", "minExclusive", "maxInclusive",
                                       "maxExclusive", "whiteSpace",   "explicitTimezone", "pattern",
                                       "enumeration",  "assertion"};
static_assert(sizeof kFacetNames / sizeof kFacetNames[0] == F_COUNT);

int facet_of(const char* local) {
    for (int i = 0; i < F_COUNT; i++)
        if (!std::strcmp(kFacetNames[i], local)) return i;
    return -1;
}

// The facets that repeat within one restriction, each adding to the others.
bool repeatable(int f) { return f == F_PATTERN || f == F_ENUMERATION || f == F_ASSERTION; }

constexpr int kPreserve = 0, kReplace = 1, kCollapse = 2;

struct type_info {
    kind k = kind::unknown;
    bool integer = false;
    char builtin[32] = {};     // "xs:local" of the nearest built-in, for atomic types
    char item_builtin[32] = {}; // lists: the item type's nearest built-in, "" when not followed
    const char* value[F_COUNT] = {};         // the value in force (into the document)
    quorvel_element* where[F_COUNT] = {};    // the facet element that gave it
    bool fixed[F_COUNT] = {};
    int64_t count[F_COUNT] = {};             // the numeric facets, read
    quorvel_element* enumerations = nullptr; // the restriction whose enumeration holds the values
    int white_space = -1;
};

// A non-negative decimal integer, surrounding white space allowed; values
// past 63 bits saturate (no length reaches them).
bool read_count(const char* v, int64_t* out) {
    if (!v) return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(v);
    while (xml_space(*p)) p++;
    if (*p == '+') p++;
    if (*p < '0' || *p > '9') return false;
    int64_t n = 0;
    for (; *p >= '0' && *p <= '9'; p++) n = n > (INT64_MAX - 9) / 10 ? INT64_MAX : n * 10 + (*p - '0');
    while (xml_space(*p)) p++;
    if (*p) return false;
    *out = n;
    return true;
}

int white_space_of(const char* v) {
    if (!v) return -1;
    size_t n = std::strlen(v);
    while (n && xml_space(static_cast<unsigned char>(v[n - 1]))) n--;
    while (n && xml_space(static_cast<unsigned char>(*v))) v++, n--;
    if (n == 8 && !std::strncmp(v, "preserve", 8)) return kPreserve;
    if (n == 7 && !std::strncmp(v, "replace", 7)) return kReplace;
    if (n == 8 && !std::strncmp(v, "collapse", 8)) return kCollapse;
    return -1;
}

bool is_true(const char* v) {
    if (!v) return false;
    while (xml_space(static_cast<unsigned char>(*v))) v++;
    return !std::strncmp(v, "true", 4) || *v == '1';
}

void set_builtin(type_info* t, const builtin_row& row) {
    t->k = row.k;
    t->integer = row.integer;
    std::snprintf(t->builtin, sizeof t->builtin, "xs:%s", row.local);
    t->white_space = !std::strcmp(row.local, "string") ? kPreserve
                     : !std::strcmp(row.local, "normalizedString") ? kReplace
                                                                   : kCollapse;
    // The whiteSpace of every type but the two string types is fixed.
    t->fixed[F_WHITE_SPACE] = t->white_space == kCollapse;
    if (row.integer) {
        t->value[F_FRACTION_DIGITS] = "0";
        t->count[F_FRACTION_DIGITS] = 0;
        t->fixed[F_FRACTION_DIGITS] = true;
    }
    if (row.k == kind::list) {
        const char* item = !std::strcmp(row.local, "IDREFS") ? "xs:IDREF"
                           : !std::strcmp(row.local, "NMTOKENS") ? "xs:NMTOKEN"
                                                                 : "xs:ENTITY";
        std::snprintf(t->item_builtin, sizeof t->item_builtin, "%s", item);
        t->builtin[0] = '\0';
        // These lists hold at least one item.
        t->value[F_MIN_LENGTH] = "1";
        t->count[F_MIN_LENGTH] = 1;
    }
}

struct checker {
    quorvel_xsd* x;
    const xsd_decl_table* table;
    const char* tns;  // the main document's target namespace, NULL for none
};

bool describe_type(checker* c, quorvel_element* simple_type, type_info* t, int depth);

// The type named by qname written at e: a built-in or a simple type of the
// compilation. false when it cannot be followed.
bool describe_name(checker* c, quorvel_element* e, const char* qname, type_info* t, int depth) {
    if (!qname || depth > kMaxChain) return false;
    const char* ns;
    const char* local;
    if (!xsd_resolve_qname(e, qname, &ns, &local)) {
        // xs and xsd name the schema namespace even when undeclared.
        const char* normal = xsd_local_name(qname);
        if (!normal || std::strncmp(normal, "xs:", 3) != 0) return false;
        ns = kXsdNamespace;
        local = normal + 3;
    }
    if (!std::strcmp(ns, kXsdNamespace)) {
        const builtin_row* row = find_builtin(local);
        if (!row) return false;
        set_builtin(t, *row);
        return true;
    }
    if (!c->table) return false;
    quorvel_element* d = xsd_decl_find(c->table, XSD_DECL_SIMPLE_TYPE, *ns ? ns : nullptr, local);
    // An unprefixed name in a document without a target namespace that
    // another includes names a type of the includer's namespace.
    if (!d && !*ns && c->tns) d = xsd_decl_find(c->table, XSD_DECL_SIMPLE_TYPE, c->tns, local);
    return d && describe_type(c, d, t, depth + 1);
}

// The base of a restriction: its base attribute or its inline simpleType.
bool describe_base(checker* c, quorvel_element* restriction, type_info* t, int depth) {
    const char* base = attr(restriction, "base");
    if (base) return describe_name(c, restriction, base, t, depth);
    for (quorvel_element* k = xsd_first_child_element(restriction); k; k = xsd_next_element(k))
        if (named(k, "simpleType")) return describe_type(c, k, t, depth + 1);
    return false;
}

// Lays the facets written on restriction over those of its base in t.
void apply_facets(quorvel_element* restriction, type_info* t) {
    bool enumerated = false;
    for (quorvel_element* f = xsd_first_child_element(restriction); f; f = xsd_next_element(f)) {
        const char* l = schema_name(f);
        int id = l ? facet_of(l) : -1;
        if (id < 0 || id == F_PATTERN || id == F_ASSERTION) continue;
        if (id == F_ENUMERATION) {
            enumerated = true;
            continue;
        }
        const char* v = attr(f, "value");
        if (!v) continue;
        t->value[id] = v;
        t->where[id] = f;
        t->fixed[id] = is_true(attr(f, "fixed"));
        if (id <= F_FRACTION_DIGITS) {
            int64_t n;
            if (read_count(v, &n)) t->count[id] = n;
            else t->value[id] = nullptr;
        }
        if (id == F_WHITE_SPACE) t->white_space = white_space_of(v);
        // A bound of one side replaces the other form of that side.
        if (id == F_MIN_INCLUSIVE) t->value[F_MIN_EXCLUSIVE] = nullptr;
        if (id == F_MIN_EXCLUSIVE) t->value[F_MIN_INCLUSIVE] = nullptr;
        if (id == F_MAX_INCLUSIVE) t->value[F_MAX_EXCLUSIVE] = nullptr;
        if (id == F_MAX_EXCLUSIVE) t->value[F_MAX_INCLUSIVE] = nullptr;
    }
    if (enumerated) t->enumerations = restriction;
}

bool describe_type(checker* c, quorvel_element* simple_type, type_info* t, int depth) {
    if (depth > kMaxChain) return false;
    for (quorvel_element* ch = xsd_first_child_element(simple_type); ch; ch = xsd_next_element(ch)) {
        const char* l = schema_name(ch);
        if (!l) continue;
        if (!std::strcmp(l, "restriction")) {
            if (!describe_base(c, ch, t, depth)) return false;
            apply_facets(ch, t);
            return true;
        }
        if (!std::strcmp(l, "list")) {
            *t = type_info{};
            t->k = kind::list;
            t->white_space = kCollapse;
            t->fixed[F_WHITE_SPACE] = true;
            type_info item;
            bool known = false;
            if (const char* item_type = attr(ch, "itemType")) {
                known = describe_name(c, ch, item_type, &item, depth);
            } else {
                for (quorvel_element* k = xsd_first_child_element(ch); k; k = xsd_next_element(k))
                    if (named(k, "simpleType")) {
                        known = describe_type(c, k, &item, depth + 1);
                        break;
                    }
            }
            // Items are checked only against a plain built-in: the facets
            // of a derived item type are left to the instance check.
            if (known && item.k != kind::list && item.k != kind::union_ && item.builtin[0] &&
                find_builtin(item.builtin + 3) && !item.enumerations) {
                bool plain = true;
                for (int i = 0; i < F_COUNT; i++)
                    if (item.where[i]) plain = false;
                if (plain) std::memcpy(t->item_builtin, item.builtin, sizeof t->item_builtin);
            }
            return true;
        }
        if (!std::strcmp(l, "union")) {
            *t = type_info{};
            t->k = kind::union_;
            return true;
        }
    }
    return false;
}

// ---- Values against a type -------------------------------------------------------------------

size_t characters(const char* v) {
    size_t n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(v); *p; p++)
        if ((*p & 0xC0) != 0x80) n++;
    return n;
}

// The octets of a binary value, or -1 when it does not read as one.
int64_t octets(const char* builtin, const char* v) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(v);
    size_t n = 0, pad = 0;
    for (; *p; p++) {
        if (xml_space(*p)) continue;
        if (*p == '=') pad++;
        n++;
    }
    if (!std::strcmp(builtin, "xs:hexBinary")) return static_cast<int64_t>(n / 2);
    if (n % 4) return -1;
    return static_cast<int64_t>(n / 4 * 3 - pad);
}

// Significant digits of a decimal value: all, and after the point.
bool decimal_digits(const char* v, int64_t* total, int64_t* fraction) {
    const char* p = v;
    while (xml_space(static_cast<unsigned char>(*p))) p++;
    if (*p == '+' || *p == '-') p++;
    while (*p == '0') p++;
    int64_t whole = 0;
    while (*p >= '0' && *p <= '9') p++, whole++;
    int64_t frac = 0, last = 0;
    if (*p == '.') {
        for (p++; *p >= '0' && *p <= '9'; p++) {
            frac++;
            if (*p != '0') last = frac;
        }
    }
    *fraction = last;
    *total = whole + last;
    if (*total == 0) *total = 1;
    return true;
}

// Why value is not one of type t (written at e), or NULL when it is or
// when the check cannot tell.
const char* misfit(const type_info& t, const char* value, quorvel_element* e) {
    if (t.k == kind::unknown || t.k == kind::union_) return nullptr;
    if (t.k == kind::list) {
        int64_t items = 0;
        const char* p = value;
        char item[256];
        while (*p) {
            while (xml_space(static_cast<unsigned char>(*p))) p++;
            if (!*p) break;
            const char* start = p;
            while (*p && !xml_space(static_cast<unsigned char>(*p))) p++;
            items++;
            size_t n = static_cast<size_t>(p - start);
            if (t.item_builtin[0] && n < sizeof item) {
                std::memcpy(item, start, n);
                item[n] = '\0';
                if (xsd_builtin_valid(t.item_builtin, item) == 0) return "an item is not a value of the item type";
            }
        }
        if (t.value[F_LENGTH] && items != t.count[F_LENGTH]) return "its item count differs from the length";
        if (t.value[F_MIN_LENGTH] && items < t.count[F_MIN_LENGTH]) return "it has fewer items than the minLength";
        if (t.value[F_MAX_LENGTH] && items > t.count[F_MAX_LENGTH]) return "it has more items than the maxLength";
        return nullptr;
    }
    if (!t.builtin[0]) return nullptr;
    if (xsd_builtin_valid(t.builtin, value) == 0) return "it is not a value of the base type";
    if (t.k == kind::qname) {
        const char* ns;
        const char* local;
        if (!xsd_resolve_qname(e, value, &ns, &local) && std::strchr(value, ':'))
            return "its prefix is not declared";
    }
    if (t.k == kind::text || t.k == kind::binary) {
        int64_t n = t.k == kind::text ? static_cast<int64_t>(characters(value)) : octets(t.builtin, value);
        if (n >= 0) {
            if (t.value[F_LENGTH] && n != t.count[F_LENGTH]) return "its length differs from the length facet";
            if (t.value[F_MIN_LENGTH] && n < t.count[F_MIN_LENGTH]) return "it is shorter than the minLength";
            if (t.value[F_MAX_LENGTH] && n > t.count[F_MAX_LENGTH]) return "it is longer than the maxLength";
        }
    }
    if (t.k == kind::decimal && (t.value[F_TOTAL_DIGITS] || t.value[F_FRACTION_DIGITS])) {
        int64_t total, fraction;
        decimal_digits(value, &total, &fraction);
        if (t.value[F_TOTAL_DIGITS] && total > t.count[F_TOTAL_DIGITS]) return "it has more digits than the totalDigits";
        if (t.value[F_FRACTION_DIGITS] && fraction > t.count[F_FRACTION_DIGITS])
            return "it has more fraction digits than the fractionDigits";
    }
    if (t.value[F_MIN_INCLUSIVE] && xsd_builtin_order(t.builtin, value, t.value[F_MIN_INCLUSIVE]) == -1)
        return "it is below the minInclusive";
    if (t.value[F_MIN_EXCLUSIVE]) {
        int o = xsd_builtin_order(t.builtin, value, t.value[F_MIN_EXCLUSIVE]);
        if (o == -1 || o == 0) return "it is not above the minExclusive";
    }
    if (t.value[F_MAX_INCLUSIVE] && xsd_builtin_order(t.builtin, value, t.value[F_MAX_INCLUSIVE]) == 1)
        return "it is above the maxInclusive";
    if (t.value[F_MAX_EXCLUSIVE]) {
        int o = xsd_builtin_order(t.builtin, value, t.value[F_MAX_EXCLUSIVE]);
        if (o == 1 || o == 0) return "it is not below the maxExclusive";
    }
    if (t.enumerations && t.k != kind::qname) {
        bool found = false;
        for (quorvel_element* f = xsd_first_child_element(t.enumerations); f && !found; f = xsd_next_element(f))
            if (named(f, "enumeration") && attr(f, "value") && xsd_builtin_equal(t.builtin, value, attr(f, "value")))
                found = true;
        if (!found) return "it is not one of the base type's enumeration values";
    }
    return nullptr;
}

// ---- One restriction of a simple type --------------------------------------------------------

// Which facets a base of kind k admits.
bool admits(const type_info& b, int id) {
    if (id == F_PATTERN || id == F_ASSERTION) return true;
    switch (b.k) {
        case kind::unknown:
            return true;
        case kind::union_:
            return id == F_ENUMERATION;
        case kind::list:
        case kind::text:
        case kind::qname:
        case kind::binary:
            return id == F_LENGTH || id == F_MIN_LENGTH || id == F_MAX_LENGTH || id == F_ENUMERATION ||
                   id == F_WHITE_SPACE;
        case kind::boolean:
            return id == F_WHITE_SPACE;
        case kind::decimal:
        case kind::floating:
        case kind::moment:
        case kind::duration:
            if (id == F_ENUMERATION || id == F_WHITE_SPACE) return true;
            if (id >= F_MIN_INCLUSIVE && id <= F_MAX_EXCLUSIVE) return true;
            if (id == F_TOTAL_DIGITS || id == F_FRACTION_DIGITS) return b.k == kind::decimal;
            return id == F_EXPLICIT_TIMEZONE && b.k == kind::moment;
    }
    return true;
}

// Order of two bound values of the base type; 2 or -2 when unordered.
int order(const type_info& b, const char* a, const char* v) { return xsd_builtin_order(b.builtin, a, v); }

int check_bounds(checker* c, const type_info& b, quorvel_element* const own[F_COUNT]) {
    const char* v[F_COUNT] = {};
    for (int id = F_MIN_INCLUSIVE; id <= F_MAX_EXCLUSIVE; id++) v[id] = own[id] ? attr(own[id], "value") : nullptr;
    if (v[F_MIN_INCLUSIVE] && v[F_MIN_EXCLUSIVE])
        return fail(c->x, "minInclusive and minExclusive are both given in one restriction");
    if (v[F_MAX_INCLUSIVE] && v[F_MAX_EXCLUSIVE])
        return fail(c->x, "maxInclusive and maxExclusive are both given in one restriction");
    if (!b.builtin[0]) return 0;
    for (int id = F_MIN_INCLUSIVE; id <= F_MAX_EXCLUSIVE; id++)
        if (v[id] && xsd_builtin_valid(b.builtin, v[id]) == 0)
            return fail(c->x, "%s value '%.100s' is not a value of the base type %s", kFacetNames[id], v[id],
                        b.builtin);
    // The bounds in force: this restriction's over the base's.
    const char* lo = v[F_MIN_INCLUSIVE] ? v[F_MIN_INCLUSIVE] : v[F_MIN_EXCLUSIVE];
    bool lo_open = !v[F_MIN_INCLUSIVE] && v[F_MIN_EXCLUSIVE];
    const char* hi = v[F_MAX_INCLUSIVE] ? v[F_MAX_INCLUSIVE] : v[F_MAX_EXCLUSIVE];
    bool hi_open = !v[F_MAX_INCLUSIVE] && v[F_MAX_EXCLUSIVE];
    const char* lo_name = kFacetNames[lo_open ? F_MIN_EXCLUSIVE : F_MIN_INCLUSIVE];
    const char* hi_name = kFacetNames[hi_open ? F_MAX_EXCLUSIVE : F_MAX_INCLUSIVE];
    if (lo && hi) {
        int o = order(b, lo, hi);
        // Inclusive on both sides may meet; an exclusive side may not.
        // Exclusive on both sides may meet too (the type is then empty, but
        // allowed).
        bool bad = o == 1 || (o == 0 && lo_open != hi_open);
        if (bad) return fail(c->x, "%s '%.100s' is above %s '%.100s'", lo_name, lo, hi_name, hi);
    }
    const char* b_lo = b.value[F_MIN_INCLUSIVE] ? b.value[F_MIN_INCLUSIVE] : b.value[F_MIN_EXCLUSIVE];
    bool b_lo_open = !b.value[F_MIN_INCLUSIVE] && b.value[F_MIN_EXCLUSIVE];
    const char* b_hi = b.value[F_MAX_INCLUSIVE] ? b.value[F_MAX_INCLUSIVE] : b.value[F_MAX_EXCLUSIVE];
    bool b_hi_open = !b.value[F_MAX_INCLUSIVE] && b.value[F_MAX_EXCLUSIVE];
    // Each new bound must lie within the base's range; a new bound equal
    // to a base bound of the same side needs the base's form or the closed
    // form over an open one of the other side.
    for (int side = 0; side < 2; side++) {
        const char* n = side ? hi : lo;
        bool open = side ? hi_open : lo_open;
        if (!n) continue;
        const char* name = side ? hi_name : lo_name;
        if (b_lo) {
            int o = order(b, n, b_lo);
            bool bad = o == -1 || (o == 0 && b_lo_open && (side == 1 || !open));
            if (bad) return fail(c->x, "%s '%.100s' is outside the base type's range (below '%.100s')", name, n, b_lo);
        }
        if (b_hi) {
            int o = order(b, n, b_hi);
            bool bad = o == 1 || (o == 0 && b_hi_open && (side == 0 || !open));
            if (bad) return fail(c->x, "%s '%.100s' is outside the base type's range (above '%.100s')", name, n, b_hi);
        }
    }
    return 0;
}

int check_restriction(checker* c, quorvel_element* restriction, bool simple_content) {
    quorvel_element* own[F_COUNT] = {};
    for (quorvel_element* f = xsd_first_child_element(restriction); f; f = xsd_next_element(f)) {
        const char* l = schema_name(f);
        int id = l ? facet_of(l) : -1;
        if (id < 0) continue;
        if (own[id] && !repeatable(id)) return fail(c->x, "facet %s is given twice in one restriction", l);
        if (!own[id]) own[id] = f;
        const char* v = attr(f, id == F_ASSERTION ? "test" : "value");
        if (id <= F_FRACTION_DIGITS) {
            int64_t n;
            if (!read_count(v, &n) || (id == F_TOTAL_DIGITS && n == 0))
                return fail(c->x, "%s value '%.100s' is not a %s integer", l, v ? v : "",
                            id == F_TOTAL_DIGITS ? "positive" : "non-negative");
        } else if (id == F_WHITE_SPACE && white_space_of(v) < 0) {
            return fail(c->x, "whiteSpace value '%.100s' is not preserve, replace or collapse", v ? v : "");
        } else if (id == F_EXPLICIT_TIMEZONE) {
            const char* z = v ? v : "";
            if (std::strcmp(z, "required") && std::strcmp(z, "prohibited") && std::strcmp(z, "optional"))
                return fail(c->x, "explicitTimezone value '%.100s' is not required, prohibited or optional", z);
        }
    }
    // Within this restriction.
    int64_t n[F_COUNT] = {};
    for (int id = 0; id <= F_FRACTION_DIGITS; id++)
        if (own[id]) read_count(attr(own[id], "value"), &n[id]);
    type_info b;
    bool base_known = !simple_content && describe_base(c, restriction, &b, 0);
    // length beside minLength or maxLength in one restriction only repeats
    // a bound of the same value that a base gives without a length.
    for (int id = F_MIN_LENGTH; id <= F_MAX_LENGTH; id++) {
        if (!own[F_LENGTH] || !own[id]) continue;
        bool repeated = base_known && !b.value[F_LENGTH] && b.value[id] && b.count[id] == n[id] &&
                        (id == F_MIN_LENGTH ? n[id] <= n[F_LENGTH] : n[id] >= n[F_LENGTH]);
        if (!repeated) return fail(c->x, "length is given beside %s in one restriction", kFacetNames[id]);
    }
    if (!base_known) return 0;
    for (int id = 0; id < F_COUNT; id++)
        if (own[id] && !admits(b, id))
            return fail(c->x, "facet %s does not apply to a %s base", kFacetNames[id],
                        b.k == kind::list ? "list" : b.k == kind::union_ ? "union" : b.builtin);
    // Fixed facets of the base keep their value.
    for (int id = 0; id <= F_EXPLICIT_TIMEZONE; id++) {
        if (!own[id] || !b.fixed[id] || (!b.value[id] && id != F_WHITE_SPACE)) continue;
        const char* v = attr(own[id], "value");
        bool same;
        if (id <= F_FRACTION_DIGITS) same = n[id] == b.count[id];
        else if (id == F_WHITE_SPACE) same = white_space_of(v) == b.white_space;
        else if (id == F_EXPLICIT_TIMEZONE) same = !std::strcmp(v, b.value[id]);
        else same = b.builtin[0] && xsd_builtin_order(b.builtin, v, b.value[id]) == 0;
        if (!same) return fail(c->x, "facet %s is fixed in the base type and cannot change", kFacetNames[id]);
    }
    // White space may only tighten: preserve, then replace, then collapse.
    if (own[F_WHITE_SPACE] && b.white_space >= 0 && white_space_of(attr(own[F_WHITE_SPACE], "value")) < b.white_space)
        return fail(c->x, "whiteSpace '%.20s' is weaker than the base type's", attr(own[F_WHITE_SPACE], "value"));
    // Lengths: within this restriction and against the base.
    int64_t min_len = own[F_MIN_LENGTH] ? n[F_MIN_LENGTH] : b.value[F_MIN_LENGTH] ? b.count[F_MIN_LENGTH] : -1;
    int64_t max_len = own[F_MAX_LENGTH] ? n[F_MAX_LENGTH] : b.value[F_MAX_LENGTH] ? b.count[F_MAX_LENGTH] : -1;
    int64_t len = own[F_LENGTH] ? n[F_LENGTH] : b.value[F_LENGTH] ? b.count[F_LENGTH] : -1;
    if (min_len >= 0 && max_len >= 0 && min_len > max_len)
        return fail(c->x, "minLength %lld is above maxLength %lld", static_cast<long long>(min_len),
                    static_cast<long long>(max_len));
    if (len >= 0 && ((min_len >= 0 && len < min_len) || (max_len >= 0 && len > max_len)))
        return fail(c->x, "length %lld lies outside minLength and maxLength", static_cast<long long>(len));
    if (own[F_LENGTH] && b.value[F_LENGTH] && n[F_LENGTH] != b.count[F_LENGTH])
        return fail(c->x, "length %lld differs from the base type's length", static_cast<long long>(n[F_LENGTH]));
    if (own[F_MIN_LENGTH] && b.value[F_MIN_LENGTH] && n[F_MIN_LENGTH] < b.count[F_MIN_LENGTH])
        return fail(c->x, "minLength %lld is below the base type's", static_cast<long long>(n[F_MIN_LENGTH]));
    if (own[F_MAX_LENGTH] && b.value[F_MAX_LENGTH] && n[F_MAX_LENGTH] > b.count[F_MAX_LENGTH])
        return fail(c->x, "maxLength %lld is above the base type's", static_cast<long long>(n[F_MAX_LENGTH]));
    // Digits.
    if (own[F_TOTAL_DIGITS] && b.value[F_TOTAL_DIGITS] && n[F_TOTAL_DIGITS] > b.count[F_TOTAL_DIGITS])
        return fail(c->x, "totalDigits %lld is above the base type's", static_cast<long long>(n[F_TOTAL_DIGITS]));
    if (own[F_FRACTION_DIGITS] && b.value[F_FRACTION_DIGITS] && n[F_FRACTION_DIGITS] > b.count[F_FRACTION_DIGITS])
        return fail(c->x, "fractionDigits %lld is above the base type's", static_cast<long long>(n[F_FRACTION_DIGITS]));
    int64_t total = own[F_TOTAL_DIGITS] ? n[F_TOTAL_DIGITS] : b.value[F_TOTAL_DIGITS] ? b.count[F_TOTAL_DIGITS] : -1;
    int64_t fraction =
        own[F_FRACTION_DIGITS] ? n[F_FRACTION_DIGITS] : b.value[F_FRACTION_DIGITS] ? b.count[F_FRACTION_DIGITS] : -1;
    if (total >= 0 && fraction > total)
        return fail(c->x, "fractionDigits %lld is above totalDigits %lld", static_cast<long long>(fraction),
                    static_cast<long long>(total));
    if (check_bounds(c, b, own)) return -1;
    // Enumeration values are values of the base type.
    for (quorvel_element* f = xsd_first_child_element(restriction); f; f = xsd_next_element(f)) {
        if (!named(f, "enumeration")) continue;
        const char* v = attr(f, "value");
        if (!v) continue;
        if (const char* why = misfit(b, v, f))
            return fail(c->x, "enumeration value '%.100s' does not fit the base type: %s", v, why);
    }
    return 0;
}

// ---- Default and fixed values of declarations ------------------------------------------------

int check_value_constraint(checker* c, quorvel_element* decl) {
    const char* which = "default";
    const char* v = attr(decl, "default");
    if (!v) {
        which = "fixed";
        v = attr(decl, "fixed");
    }
    if (!v) return 0;
    type_info t;
    bool known = false;
    if (const char* type = attr(decl, "type")) {
        known = describe_name(c, decl, type, &t, 0);
    } else {
        for (quorvel_element* k = xsd_first_child_element(decl); k; k = xsd_next_element(k))
            if (named(k, "simpleType")) {
                known = describe_type(c, k, &t, 0);
                break;
            }
    }
    if (!known) return 0;
    if (const char* why = misfit(t, v, decl))
        return fail(c->x, "%s value '%.100s' of %s '%.100s' does not fit its type: %s", which, v,
                    schema_name(decl), attr(decl, "name") ? attr(decl, "name") : "", why);
    return 0;
}

// ---- The walk --------------------------------------------------------------------------------

int visit(checker* c, quorvel_element* e) {
    const char* l = schema_name(e);
    if (!l) return 0;
    if (!std::strcmp(l, "restriction")) {
        quorvel_element* parent = quorvel_element_parent(e);
        if (parent && named(parent, "simpleType")) return check_restriction(c, e, false);
        if (parent && named(parent, "simpleContent")) return check_restriction(c, e, true);
        return 0;
    }
    if (!std::strcmp(l, "simpleType")) {
        bool variety = false;
        for (quorvel_element* k = xsd_first_child_element(e); k; k = xsd_next_element(k))
            if (named(k, "restriction") || named(k, "list") || named(k, "union")) variety = true;
        if (!variety)
            return fail(c->x, "simpleType '%.100s' has no restriction, list or union",
                        attr(e, "name") ? attr(e, "name") : "(anonymous)");
        return 0;
    }
    if (!std::strcmp(l, "list")) {
        type_info item;
        const char* item_type = attr(e, "itemType");
        if (item_type && describe_name(c, e, item_type, &item, 0) && item.k == kind::list)
            return fail(c->x, "list item type '%.100s' is itself a list", item_type);
        return 0;
    }
    if (!std::strcmp(l, "element") || !std::strcmp(l, "attribute")) return check_value_constraint(c, e);
    return 0;
}

}  // namespace

int xsd_check_facets(quorvel_xsd* xsd, quorvel_element* root) {
    checker c{xsd, xsd->decls, attr(root, "targetNamespace")};
    // Depth first, without recursion: a schema document's depth is bounded
    // by nothing else. appinfo and documentation are not entered.
    quorvel_element* e = xsd_first_child_element(root);
    while (e) {
        if (visit(&c, e)) return -1;
        quorvel_element* child = named(e, "annotation") ? nullptr : xsd_first_child_element(e);
        if (child) {
            e = child;
            continue;
        }
        while (e && e != root) {
            quorvel_element* next = xsd_next_element(e);
            if (next) {
                e = next;
                break;
            }
            e = quorvel_element_parent(e);
        }
        if (e == root) break;
    }
    return 0;
}
