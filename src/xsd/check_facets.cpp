// Compile-time checks of simple-type facets, run on every schema document
// of the compilation before anything is captured: each facet's value has the form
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

// How deep lists and unions are followed into their item and member types
// (and substitution groups into their heads); past it a type counts as
// unknown. Restriction chains are followed whatever their length.
constexpr int kMaxChain = 32;

bool named(quorvel_element* e, const char* local) {
    const char* n = xsd_schema_local_name(e);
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
    any,       // anySimpleType, anyAtomicType: no facet
    content,   // a complex type whose content is elements or empty: holds no value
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
    {"anySimpleType", kind::any, false},
    {"anyAtomicType", kind::any, false},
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
    quorvel_element* variety = nullptr;      // the list or union element of a list or union type
    // The restrictions of the chain that give patterns: a value matches
    // one pattern of each. Past kMaxPatternSteps patterns are not checked.
    quorvel_element* patterns[8] = {};
    int pattern_steps = 0;
};
constexpr int kMaxPatternSteps = 8;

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

struct integer_bounds {
    const char* local;
    const char* min;  // NULL: none
    const char* max;
};
constexpr integer_bounds kIntegerBounds[] = {
    {"nonNegativeInteger", "0", nullptr},
    {"positiveInteger", "1", nullptr},
    {"nonPositiveInteger", nullptr, "0"},
    {"negativeInteger", nullptr, "-1"},
    {"long", "-9223372036854775808", "9223372036854775807"},
    {"int", "-2147483648", "2147483647"},
    {"short", "-32768", "32767"},
    {"byte", "-128", "127"},
    {"unsignedLong", "0", nullptr},
    {"unsignedInt", "0", "4294967295"},
    {"unsignedShort", "0", "65535"},
    {"unsignedByte", "0", "255"},
};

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
        // The bounds of the integer types, for the range checks of bounds
        // given on them (the lexical check already refuses values past them).
        for (const integer_bounds& r : kIntegerBounds)
            if (!std::strcmp(r.local, row.local)) {
                t->value[F_MIN_INCLUSIVE] = r.min;
                t->value[F_MAX_INCLUSIVE] = r.max;
            }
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

// Compiled patterns by the facet element that holds them, so a base
// pattern is compiled once for all enumeration values checked against it.
struct pattern_slot {
    quorvel_element* facet;
    rre_program* program;  // NULL: the pattern is not accepted (another check names it)
};

struct checker {
    quorvel_xsd* x;
    const xsd_decl_table* table;
    const char* tns;  // the main document's target namespace, NULL for none
    pattern_slot cache[16];
    unsigned next_slot;
    // Steps of type descriptions and value checks left for the whole
    // schema: unions of unions can branch at every level, and past the
    // budget a value is taken as fitting rather than checked on.
    int64_t budget;
    // The description of each type element already followed, so that every
    // type of a long chain is described once (see describe_walk).
    struct described* memo;
    size_t memo_cap, memo_count;
};

constexpr int64_t kStepBudget = 1 << 20;

bool spend(checker* c) { return c->budget-- > 0; }

// The compiled pattern of a pattern facet, valid until the next call.
const rre_program* pattern_for(checker* c, quorvel_element* facet) {
    for (const pattern_slot& slot : c->cache)
        if (slot.facet == facet) return slot.program;
    const char* v = attr(facet, "value");
    rre_program* p = v ? rre_compile(v) : nullptr;
    pattern_slot& slot = c->cache[c->next_slot++ % (sizeof c->cache / sizeof c->cache[0])];
    if (slot.program) rre_free(slot.program);
    slot = {facet, p};
    return p;
}

// Lays the facets written on restriction over those of its base in t.
void apply_facets(quorvel_element* restriction, type_info* t) {
    bool enumerated = false, patterned = false;
    for (quorvel_element* f = xsd_first_child_element(restriction); f; f = xsd_next_element(f)) {
        const char* l = xsd_schema_local_name(f);
        int id = l ? facet_of(l) : -1;
        if (id < 0 || id == F_ASSERTION) continue;
        if (id == F_ENUMERATION) {
            enumerated = true;
            continue;
        }
        if (id == F_PATTERN) {
            patterned = true;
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
    if (patterned) {
        if (t->pattern_steps < kMaxPatternSteps) t->patterns[t->pattern_steps] = restriction;
        t->pattern_steps++;
    }
}

bool mixed(quorvel_element* e) { return is_true(attr(e, "mixed")); }

// ---- Describing a type -----------------------------------------------------------------------

// A type element's description: 1 while its chain is being followed (met
// again, the chain is a circle, which another check names), 2 known, 3
// unknown.
struct described {
    quorvel_element* type;  // NULL for an empty slot
    int state;
    type_info info;
};

uint64_t memo_hash(const quorvel_element* e) {
    uint64_t h = uint64_t(uintptr_t(e));
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 33);
}

// The slot of a type element; with add, a new empty one (state 0) when it
// has none. NULL when it has none (or memory runs out: the walk then goes
// on without remembering).
described* memo_slot(checker* c, quorvel_element* type, bool add) {
    if (add && (c->memo_count + 1) * 4 > c->memo_cap * 3) {
        size_t cap = c->memo_cap ? c->memo_cap * 2 : 64;
        auto* fresh = static_cast<described*>(quorvel_work_calloc(cap * sizeof(described)));
        if (!fresh) return nullptr;
        for (size_t i = 0; i < c->memo_cap; i++) {
            if (!c->memo[i].type) continue;
            size_t j = memo_hash(c->memo[i].type) & (cap - 1);
            while (fresh[j].type) j = (j + 1) & (cap - 1);
            fresh[j] = c->memo[i];
        }
        quorvel_work_free(c->memo);
        c->memo = fresh;
        c->memo_cap = cap;
    }
    if (!c->memo_cap) return nullptr;
    size_t i = memo_hash(type) & (c->memo_cap - 1);
    for (; c->memo[i].type; i = (i + 1) & (c->memo_cap - 1))
        if (c->memo[i].type == type) return &c->memo[i];
    if (!add) return nullptr;
    c->memo[i].type = type;
    c->memo[i].state = 0;
    c->memo_count++;
    return &c->memo[i];
}

// The complex-content extension of a complex type that takes the content
// of a base of the schema as it is (xs:anyType's is not simple), or NULL.
quorvel_element* taking_extension(quorvel_element* type) {
    quorvel_element* d = xsd_content_taking_extension(type);
    const char* base = d ? attr(d, "base") : nullptr;
    const char* ns;
    const char* local;
    if (!base || !xsd_resolve_qname(d, base, &ns, &local) || !std::strcmp(ns, kXsdNamespace)) return nullptr;
    return d;
}

// Where a walk down a chain stands: a type named at an element, a simple
// type element, or a complex type element.
enum class at_kind : uint8_t { name, simple, complex };

// One type of the chain and the restriction whose facets it lays over its
// base's (NULL: none, as for an extension).
struct chain_step {
    quorvel_element* type;
    quorvel_element* restriction;
};

// Describes a type by walking down its bases, without recursion and
// whatever the chain's length, to a built-in, a list or union, element
// content or a type that cannot be followed; then lays the facets of each
// restriction from the deepest base up. Each type element met is
// described once for the whole check, so a chain of n types costs work
// linear in n however many of its types are checked.
bool describe_walk(checker* c, at_kind how, quorvel_element* at, const char* qname, bool complex_too, type_info* t) {
    quorvel_grow_array<chain_step> steps;
    bool known = false;
    for (bool done = false; !done;) {
        if (!spend(c)) break;
        if (how == at_kind::name) {
            if (!qname) break;
            const char* ns;
            const char* local;
            if (!xsd_resolve_qname(at, qname, &ns, &local)) {
                // xs and xsd name the schema namespace even when undeclared.
                const char* normal = xsd_local_name(qname);
                if (!normal || std::strncmp(normal, "xs:", 3) != 0) break;
                ns = kXsdNamespace;
                local = normal + 3;
            }
            if (!std::strcmp(ns, kXsdNamespace)) {
                const builtin_row* row = find_builtin(local);
                if (row) {
                    set_builtin(t, *row);
                    known = true;
                }
                break;
            }
            if (!c->table) break;
            const char* in = *ns ? ns : nullptr;
            // An unprefixed name in a document without a target namespace
            // that another includes names a type of the includer's namespace.
            const char* also = !*ns ? c->tns : nullptr;
            quorvel_element* d = xsd_decl_find(c->table, XSD_DECL_SIMPLE_TYPE, in, local);
            if (!d && also) d = xsd_decl_find(c->table, XSD_DECL_SIMPLE_TYPE, also, local);
            if (d) {
                how = at_kind::simple;
                at = d;
                continue;
            }
            if (!complex_too) break;
            d = xsd_decl_find(c->table, XSD_DECL_COMPLEX_TYPE, in, local);
            if (!d && also) d = xsd_decl_find(c->table, XSD_DECL_COMPLEX_TYPE, also, local);
            if (!d) break;
            how = at_kind::complex;
            at = d;
            continue;
        }
        described* m = memo_slot(c, at, true);
        if (m && m->state == 2) {
            *t = m->info;
            known = true;
            break;
        }
        if (m && m->state != 0) break;  // a circle, or a type already found unknown
        if (m) m->state = 1;
        if (!steps.push(chain_step{at, nullptr})) break;
        // The restriction (or extension) the type derives by, and its base.
        quorvel_element* derivation = nullptr;
        if (how == at_kind::simple) {
            for (quorvel_element* ch = xsd_first_child_element(at); ch && !derivation && !done; ch = xsd_next_element(ch)) {
                const char* l = xsd_schema_local_name(ch);
                if (!l) continue;
                if (!std::strcmp(l, "restriction")) {
                    derivation = ch;
                } else if (!std::strcmp(l, "list") || !std::strcmp(l, "union")) {
                    *t = type_info{};
                    t->k = l[0] == 'l' ? kind::list : kind::union_;
                    t->variety = ch;
                    if (t->k == kind::list) {
                        t->white_space = kCollapse;
                        t->fixed[F_WHITE_SPACE] = true;
                    }
                    known = done = true;
                }
            }
            if (done) break;
            if (!derivation) break;
            complex_too = false;
        } else {
            if (mixed(at)) break;
            bool content = true;  // element-only or empty, unless said otherwise below
            bool lost = false;
            for (quorvel_element* ch = xsd_first_child_element(at); ch; ch = xsd_next_element(ch)) {
                const char* l = xsd_schema_local_name(ch);
                if (!l || !std::strcmp(l, "annotation")) continue;
                if (!std::strcmp(l, "simpleContent")) {
                    content = false;
                    for (quorvel_element* d = xsd_first_child_element(ch); d && !derivation; d = xsd_next_element(d)) {
                        if (named(d, "extension")) {
                            how = at_kind::name;
                            qname = attr(d, "base");
                            at = d;
                            complex_too = true;
                            derivation = d;
                        } else if (named(d, "restriction")) {
                            derivation = d;
                            steps.data[steps.count - 1].restriction = d;
                        }
                    }
                    if (!derivation) lost = true;
                } else if (!std::strcmp(l, "complexContent") && mixed(ch)) {
                    content = false;
                    lost = true;
                } else if (quorvel_element* d = !std::strcmp(l, "complexContent") ? taking_extension(at) : nullptr) {
                    // An extension adding nothing has its base's content.
                    content = false;
                    how = at_kind::name;
                    qname = attr(d, "base");
                    at = d;
                    complex_too = true;
                    derivation = d;
                }
                // Any other content, without mixed, is elements or nothing.
                break;
            }
            if (lost) break;
            if (content) {
                *t = type_info{};
                t->k = kind::content;
                known = true;
                break;
            }
            if (how == at_kind::name) continue;  // an extension: its base, with no facets of its own
            complex_too = true;
        }
        // A restriction: its base attribute or its inline simpleType.
        if (how == at_kind::simple) steps.data[steps.count - 1].restriction = derivation;
        if (const char* base = attr(derivation, "base")) {
            how = at_kind::name;
            qname = base;
            at = derivation;
            continue;
        }
        quorvel_element* inline_type = nullptr;
        for (quorvel_element* k = xsd_first_child_element(derivation); k && !inline_type; k = xsd_next_element(k))
            if (named(k, "simpleType")) inline_type = k;
        if (!inline_type) break;
        how = at_kind::simple;
        at = inline_type;
    }
    // The facets from the deepest base up; each type's description is kept.
    for (size_t i = steps.count; i-- > 0;) {
        const chain_step& step = steps.data[i];
        if (known && step.restriction) apply_facets(step.restriction, t);
        if (described* m = memo_slot(c, step.type, false)) {
            m->state = known ? 2 : 3;
            if (known) m->info = *t;
        }
    }
    steps.release();
    return known;
}

// The type named by qname written at e: a built-in, a simple type of the
// compilation or (with complex_too) the simple content of a complex type.
// false when it cannot be followed. depth counts the lists and unions (and
// substitution heads) passed on the way.
bool describe_name(checker* c, quorvel_element* e, const char* qname, type_info* t, int depth, bool complex_too) {
    if (depth > kMaxChain) return false;
    return describe_walk(c, at_kind::name, e, qname, complex_too, t);
}

bool describe_type(checker* c, quorvel_element* simple_type, type_info* t, int depth) {
    if (depth > kMaxChain) return false;
    return describe_walk(c, at_kind::simple, simple_type, nullptr, false, t);
}

// A complex type as the holder of a value: its simple content, or the
// kind content when its content is elements or empty.
bool describe_complex(checker* c, quorvel_element* complex_type, type_info* t, int depth) {
    if (depth > kMaxChain) return false;
    return describe_walk(c, at_kind::complex, complex_type, nullptr, true, t);
}

// The base of a restriction: its base attribute or its inline simpleType.
bool describe_base(checker* c, quorvel_element* restriction, type_info* t, int depth, bool complex_too) {
    if (const char* base = attr(restriction, "base")) return describe_name(c, restriction, base, t, depth, complex_too);
    for (quorvel_element* k = xsd_first_child_element(restriction); k; k = xsd_next_element(k))
        if (named(k, "simpleType")) return describe_type(c, k, t, depth);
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
void decimal_digits(const char* v, int64_t* total, int64_t* fraction) {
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
}

// The value as the type's whiteSpace makes it, in fresh memory (NULL
// without memory).
char* normalised(const char* value, int white_space) {
    size_t n = std::strlen(value);
    auto* out = static_cast<char*>(quorvel_work_alloc(n + 1));
    if (!out) return nullptr;
    size_t o = 0;
    bool pending = false;
    for (size_t i = 0; i < n; i++) {
        unsigned char ch = static_cast<unsigned char>(value[i]);
        if (white_space >= kReplace && xml_space(ch)) ch = ' ';
        if (white_space == kCollapse && ch == ' ') {
            pending = o > 0;
            continue;
        }
        if (pending) out[o++] = ' ';
        pending = false;
        out[o++] = static_cast<char>(ch);
    }
    out[o] = '\0';
    return out;
}

// Whether value matches one pattern of each patterned step of t; true
// when a pattern cannot be judged.
bool patterns_match(checker* c, const type_info& t, const char* value) {
    if (!t.pattern_steps || t.pattern_steps > kMaxPatternSteps) return true;
    char* v = normalised(value, t.white_space < 0 ? kPreserve : t.white_space);
    if (!v) return true;
    bool ok = true;
    for (int i = 0; i < t.pattern_steps && ok; i++) {
        bool any = false, judged = true;
        for (quorvel_element* f = xsd_first_child_element(t.patterns[i]); f && !any; f = xsd_next_element(f)) {
            if (!named(f, "pattern")) continue;
            const rre_program* p = pattern_for(c, f);
            if (!p) judged = false;
            else if (rre_match(p, v, std::strlen(v))) any = true;
        }
        ok = any || !judged;
    }
    quorvel_work_free(v);
    return ok;
}

// A list value item by item (bad(item) says an item is no value of the
// item type; items too long to copy are passed over), then its item count
// against the type's length facets.
template <typename Bad>
const char* misfit_items(const type_info& t, const char* value, Bad&& bad) {
    int64_t items = 0;
    char buffer[256];
    for (const char* p = value; *p;) {
        while (xml_space(static_cast<unsigned char>(*p))) p++;
        if (!*p) break;
        const char* start = p;
        while (*p && !xml_space(static_cast<unsigned char>(*p))) p++;
        items++;
        size_t n = static_cast<size_t>(p - start);
        if (n >= sizeof buffer) continue;
        std::memcpy(buffer, start, n);
        buffer[n] = '\0';
        if (bad(buffer)) return "an item is not a value of the item type";
    }
    if (t.value[F_LENGTH] && items != t.count[F_LENGTH]) return "its item count differs from the length";
    if (t.value[F_MIN_LENGTH] && items < t.count[F_MIN_LENGTH]) return "it has fewer items than the minLength";
    if (t.value[F_MAX_LENGTH] && items > t.count[F_MAX_LENGTH]) return "it has more items than the maxLength";
    return nullptr;
}

const char* misfit(checker* c, const type_info& t, const char* value, quorvel_element* e, int depth);

// Whether two list values hold as many items, each pair one value of the
// item type (an atomic built-in item_builtin compares in its value space,
// others as written; "" for items not followed, compared as written).
bool same_items(const char* item_builtin, const char* a, const char* b) {
    char x[256], y[256];
    auto next = [](const char** p, size_t* n) {
        while (xml_space(static_cast<unsigned char>(**p))) (*p)++;
        const char* start = *p;
        while (**p && !xml_space(static_cast<unsigned char>(**p))) (*p)++;
        *n = static_cast<size_t>(*p - start);
        return start;
    };
    for (;;) {
        size_t na, nb;
        const char* ia = next(&a, &na);
        const char* ib = next(&b, &nb);
        if (!na || !nb) return na == nb;
        bool same;
        if (item_builtin[0] && na < sizeof x && nb < sizeof y) {
            std::memcpy(x, ia, na);
            x[na] = '\0';
            std::memcpy(y, ib, nb);
            y[nb] = '\0';
            same = xsd_builtin_equal(item_builtin, x, y) != 0;
        } else {
            same = na == nb && !std::memcmp(ia, ib, na);
        }
        if (!same) return false;
    }
}

// A list value against the enumeration of its type (when it has one):
// each enumeration value is a list, equal when its items are.
bool list_enumerated(const type_info& t, const char* item_builtin, const char* value) {
    if (!t.enumerations) return true;
    for (quorvel_element* f = xsd_first_child_element(t.enumerations); f; f = xsd_next_element(f))
        if (named(f, "enumeration") && attr(f, "value") && same_items(item_builtin, value, attr(f, "value")))
            return true;
    return false;
}

// The built-in an atomic item type compares its values in, "" for others.
const char* atomic_builtin(const type_info& item) {
    bool atomic = item.builtin[0] && item.k != kind::qname && item.k != kind::list && item.k != kind::union_;
    return atomic ? item.builtin : "";
}

// Visits the member types of a union element v in their order (those of
// memberTypes, then the inline ones): visit(m, known) with known false for
// a member that cannot be followed; stops at the first visit that says
// true and answers whether one did.
template <typename Visit>
bool each_member(checker* c, quorvel_element* v, int depth, Visit&& visit) {
    if (const char* members = attr(v, "memberTypes")) {
        char name[256];
        for (const char* p = members; *p;) {
            while (xml_space(static_cast<unsigned char>(*p))) p++;
            if (!*p) break;
            const char* start = p;
            while (*p && !xml_space(static_cast<unsigned char>(*p))) p++;
            size_t n = static_cast<size_t>(p - start);
            type_info m;
            if (n >= sizeof name) {
                if (visit(m, false)) return true;
                continue;
            }
            std::memcpy(name, start, n);
            name[n] = '\0';
            bool known = describe_name(c, v, name, &m, depth + 1, false);
            if (visit(m, known)) return true;
        }
    }
    for (quorvel_element* k = xsd_first_child_element(v); k; k = xsd_next_element(k)) {
        if (!named(k, "simpleType")) continue;
        type_info m;
        bool known = describe_type(c, k, &m, depth + 1);
        if (visit(m, known)) return true;
    }
    return false;
}

// A list or union value against the members of its variety element.
const char* misfit_variety(checker* c, const type_info& t, const char* value, quorvel_element* e, int depth) {
    quorvel_element* v = t.variety;
    if (t.k == kind::list) {
        type_info item;
        bool known = false;
        if (const char* item_type = attr(v, "itemType")) {
            known = describe_name(c, v, item_type, &item, depth + 1, false);
        } else {
            for (quorvel_element* k = xsd_first_child_element(v); k; k = xsd_next_element(k))
                if (named(k, "simpleType")) {
                    known = describe_type(c, k, &item, depth + 1);
                    break;
                }
        }
        if (!known) return nullptr;
        if (const char* why =
                misfit_items(t, value, [&](const char* v) { return misfit(c, item, v, e, depth + 1) != nullptr; }))
            return why;
        return list_enumerated(t, atomic_builtin(item), value) ? nullptr
                                                                : "it is not one of the type's enumeration values";
    }
    // A union: the value of one member.
    bool judged = true;
    auto member = [&](type_info& m, bool known) {
        if (!known) {
            judged = false;
            return false;
        }
        return misfit(c, m, value, e, depth + 1) == nullptr;
    };
    if (each_member(c, v, depth, member)) return nullptr;
    return judged ? "it is not a value of any member type" : nullptr;
}

bool same_value(const type_info& t, const char* a, const char* b);

// The built-in the items of list type t compare in, into out ("" when
// they are not atomic or not followed).
void list_item_builtin(checker* c, const type_info& t, int depth, char (&out)[sizeof type_info::item_builtin]) {
    std::memcpy(out, t.item_builtin, sizeof out);
    if (!t.variety) return;
    out[0] = '\0';
    type_info item;
    bool known = false;
    if (const char* item_type = attr(t.variety, "itemType")) {
        known = describe_name(c, t.variety, item_type, &item, depth + 1, false);
    } else {
        for (quorvel_element* k = xsd_first_child_element(t.variety); k; k = xsd_next_element(k))
            if (named(k, "simpleType")) {
                known = describe_type(c, k, &item, depth + 1);
                break;
            }
    }
    if (known) std::snprintf(out, sizeof out, "%s", atomic_builtin(item));
}

// Whether two values of the union type t (written at e) are one value:
// each is read by the first member type that takes it; read by one member
// they are equal when it compares them equal (01 and 1 for a member
// xs:int), read by two atomic members of one primitive when that primitive
// does; values of other members differ. 1 yes, 0 no, -1 when a member on
// the way cannot be followed.
int union_equal(checker* c, const type_info& t, const char* a, const char* b, quorvel_element* e, int depth) {
    if (depth > kMaxChain || !t.variety) return -1;
    bool unknown = false;
    int at = 0, found_a = -1, found_b = -1;
    type_info ma, mb;
    each_member(c, t.variety, depth, [&](type_info& m, bool known) {
        if (!known) {
            unknown = true;
            return true;
        }
        if (found_a < 0 && misfit(c, m, a, e, depth + 1) == nullptr) {
            found_a = at;
            ma = m;
        }
        if (found_b < 0 && misfit(c, m, b, e, depth + 1) == nullptr) {
            found_b = at;
            mb = m;
        }
        at++;
        return found_a >= 0 && found_b >= 0;
    });
    if (unknown) return -1;
    if (found_a < 0 || found_b < 0) return found_a == found_b && !std::strcmp(a, b);
    if (found_a == found_b) {
        if (ma.k == kind::union_) return union_equal(c, ma, a, b, e, depth + 1);
        if (ma.k == kind::list) {
            char item[sizeof ma.item_builtin];
            list_item_builtin(c, ma, depth, item);
            return same_items(item, a, b);
        }
        return same_value(ma, a, b);
    }
    // Two members: atomic ones of one primitive compare in it.
    bool atomic = ma.k != kind::union_ && ma.k != kind::list && mb.k != kind::union_ && mb.k != kind::list;
    const char* pa = atomic && ma.builtin[0] ? xsd_builtin_primitive(ma.builtin) : nullptr;
    const char* pb = atomic && mb.builtin[0] ? xsd_builtin_primitive(mb.builtin) : nullptr;
    if (!pa || !pb || std::strcmp(pa, pb) != 0) return 0;
    if (std::strcmp(pa, "xs:string") != 0) return xsd_builtin_equal(pa, a, b);
    auto white_space = [](const type_info& m) {
        if (m.white_space >= 0) return m.white_space;
        return !std::strcmp(m.builtin, "xs:string") ? kPreserve : !std::strcmp(m.builtin, "xs:normalizedString") ? kReplace : kCollapse;
    };
    char* x = normalised(a, white_space(ma));
    char* y = normalised(b, white_space(mb));
    bool same = !x || !y || !std::strcmp(x, y);
    quorvel_work_free(x);
    quorvel_work_free(y);
    return same;
}

// The white space the member of union t that reads value applies to it
// (a list collapses, a union asks its own member); -1 when no member reads
// it or one on the way cannot be followed.
int member_white_space(checker* c, const type_info& t, const char* value, quorvel_element* e, int depth) {
    if (depth > kMaxChain || !t.variety) return -1;
    int mode = -1;
    each_member(c, t.variety, depth, [&](type_info& m, bool known) {
        if (!known) return true;
        if (misfit(c, m, value, e, depth + 1) != nullptr) return false;
        if (m.k == kind::list)
            mode = kCollapse;
        else if (m.k == kind::union_)
            mode = member_white_space(c, m, value, e, depth + 1);
        else if (m.white_space >= 0)
            mode = m.white_space;
        else
            mode = !std::strcmp(m.builtin, "xs:string") ? kPreserve
                   : !std::strcmp(m.builtin, "xs:normalizedString") ? kReplace
                                                                   : kCollapse;
        return true;
    });
    return mode;
}

// A union value against the patterns of its type: as written, or as the
// member type that reads it normalises its white space (" true " is the
// boolean true, which a pattern [a-z]+ admits).
bool union_patterns_match(checker* c, const type_info& t, const char* value, quorvel_element* e, int depth) {
    if (patterns_match(c, t, value)) return true;
    int mode = member_white_space(c, t, value, e, depth);
    if (mode <= kPreserve) return false;
    char* v = normalised(value, mode);
    if (!v) return true;
    bool ok = patterns_match(c, t, v);
    quorvel_work_free(v);
    return ok;
}

// A union value against the enumeration of its type (when it has one),
// each compared as a value of the union (see union_equal).
bool union_enumerated(checker* c, const type_info& t, const char* value, quorvel_element* e, int depth) {
    if (!t.enumerations) return true;
    for (quorvel_element* f = xsd_first_child_element(t.enumerations); f; f = xsd_next_element(f)) {
        if (!named(f, "enumeration") || !attr(f, "value")) continue;
        if (union_equal(c, t, value, attr(f, "value"), e, depth) != 0) return true;
    }
    return false;
}

// Why value is not one of type t (written at e), or NULL when it is or
// when the check cannot tell.
const char* misfit(checker* c, const type_info& t, const char* value, quorvel_element* e, int depth) {
    if (depth > kMaxChain || !spend(c)) return nullptr;
    switch (t.k) {
        case kind::unknown:
        case kind::any:
            return nullptr;
        case kind::content:
            return "its type has element-only or empty content";
        case kind::list:
            if (!t.variety) break;  // a built-in list: its items below
            [[fallthrough]];
        case kind::union_:
            if (const char* why = misfit_variety(c, t, value, e, depth)) return why;
            if (t.k == kind::union_ && !union_enumerated(c, t, value, e, depth))
                return "it is not one of the type's enumeration values";
            if (t.k == kind::union_) return union_patterns_match(c, t, value, e, depth) ? nullptr : "it does not match the pattern";
            break;
        default:
            break;
    }
    if (t.k == kind::list && t.white_space < 0) {
        // A list's items are separated by collapsed white space: its
        // patterns see the value that way.
        type_info collapsed = t;
        collapsed.white_space = kCollapse;
        if (!patterns_match(c, collapsed, value)) return "it does not match the pattern";
    } else if (!patterns_match(c, t, value)) {
        return "it does not match the pattern";
    }
    if (t.k == kind::list) {
        if (t.variety) return nullptr;
        if (const char* why =
                misfit_items(t, value, [&](const char* v) { return xsd_builtin_valid(t.item_builtin, v) == 0; }))
            return why;
        return list_enumerated(t, t.item_builtin, value) ? nullptr : "it is not one of the type's enumeration values";
    }
    if (!t.builtin[0]) return nullptr;
    // NOTATION values are read as QNames naming a declared notation.
    bool notation = !std::strcmp(t.builtin, "xs:NOTATION");
    if (xsd_builtin_valid(notation ? "xs:QName" : t.builtin, value) == 0) return "it is not a value of the base type";
    if (t.k == kind::qname) {
        const char* ns;
        const char* local;
        char* v = normalised(value, kCollapse);
        if (!v) return nullptr;
        bool resolved = xsd_resolve_qname(e, v, &ns, &local);
        bool declared = !notation || !resolved || !c->table ||
                        xsd_decl_find(c->table, XSD_DECL_NOTATION, *ns ? ns : nullptr, local);
        quorvel_work_free(v);
        if (!resolved) return "its prefix is not declared";
        if (!declared) return "it names no declared notation";
    }
    if (t.k == kind::text || t.k == kind::binary) {
        // A string's length is that of the value its white-space facet makes.
        int64_t n = -1;
        if (t.k == kind::binary) {
            n = octets(t.builtin, value);
        } else if (char* v = normalised(value, t.white_space < 0 ? kPreserve : t.white_space)) {
            n = static_cast<int64_t>(characters(v));
            quorvel_work_free(v);
        }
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
        // The value the type's whiteSpace facet makes is the one compared
        // (" ab " is "ab" of a string type that collapses).
        char* v = normalised(value, t.white_space < 0 ? kPreserve : t.white_space);
        const char* compared = v ? v : value;
        bool found = false;
        for (quorvel_element* f = xsd_first_child_element(t.enumerations); f && !found; f = xsd_next_element(f))
            if (named(f, "enumeration") && attr(f, "value") && xsd_builtin_equal(t.builtin, compared, attr(f, "value")))
                found = true;
        quorvel_work_free(v);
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
        case kind::content:
            return true;
        case kind::any:
            return false;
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

// When a new bound (row: minInclusive, minExclusive, maxInclusive,
// maxExclusive) is wrong against a bound of the base (column, same order),
// by the order of the new value to the base's: '>' when above, 'g' when
// above or equal, '<' when below, 'l' when below or equal.
// A minExclusive may meet the base's maxInclusive (the range left is empty,
// which is allowed); a maxExclusive may not meet its minInclusive.
constexpr char kBoundRules[4][5] = {"<l>g", "<<>g", "<l>g", "ll>>"};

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
    // A bound is a value of the base type: one of its enumeration values,
    // matching its patterns and digits. The base's own bounds are compared
    // below, where meeting an exclusive bound of the base is allowed.
    if (b.enumerations || b.pattern_steps || b.value[F_TOTAL_DIGITS] || b.value[F_FRACTION_DIGITS]) {
        type_info unbounded = b;
        for (int id = F_MIN_INCLUSIVE; id <= F_MAX_EXCLUSIVE; id++) unbounded.value[id] = nullptr;
        for (int id = F_MIN_INCLUSIVE; id <= F_MAX_EXCLUSIVE; id++) {
            if (!v[id]) continue;
            if (const char* why = misfit(c, unbounded, v[id], own[id], 0)) {
                xsd_error_site(own[id]);
                return fail(c->x, "%s value '%.100s' is not a value of the base type: %s", kFacetNames[id], v[id], why);
            }
        }
    }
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
    // Each new bound against each bound of the base: a bound may narrow
    // the base's range but not leave it, and meeting a base bound is
    // allowed only where no value of the base would be left out.
    for (int id = F_MIN_INCLUSIVE; id <= F_MAX_EXCLUSIVE; id++) {
        if (!v[id]) continue;
        for (int base = F_MIN_INCLUSIVE; base <= F_MAX_EXCLUSIVE; base++) {
            if (!b.value[base]) continue;
            int o = order(b, v[id], b.value[base]);
            if (o < -1 || o > 1) continue;
            char rule = kBoundRules[id - F_MIN_INCLUSIVE][base - F_MIN_INCLUSIVE];
            bool bad = rule == '>' ? o > 0 : rule == 'g' ? o >= 0 : rule == '<' ? o < 0 : o <= 0;
            if (bad)
                return fail(c->x, "%s '%.100s' is outside the range of the base type (its %s is '%.100s')",
                            kFacetNames[id], v[id], kFacetNames[base], b.value[base]);
        }
    }
    return 0;
}

int check_restriction(checker* c, quorvel_element* restriction, bool simple_content) {
    quorvel_element* own[F_COUNT] = {};
    for (quorvel_element* f = xsd_first_child_element(restriction); f; f = xsd_next_element(f)) {
        const char* l = xsd_schema_local_name(f);
        int id = l ? facet_of(l) : -1;
        if (id < 0) continue;
        xsd_error_site(f);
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
    // What follows weighs the facets together: it stands at the restriction.
    xsd_error_site(restriction);
    // Within this restriction.
    int64_t n[F_COUNT] = {};
    for (int id = 0; id <= F_FRACTION_DIGITS; id++)
        if (own[id]) read_count(attr(own[id], "value"), &n[id]);
    type_info b;
    bool base_known = describe_base(c, restriction, &b, 0, simple_content) && b.k != kind::content;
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
                        b.k == kind::list ? "list" : b.k == kind::union_ ? "union" : b.k == kind::any ? "xs:anySimpleType" : b.builtin);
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
    // A zone the base requires or prohibits stays so; only an optional one
    // may be narrowed.
    if (own[F_EXPLICIT_TIMEZONE] && b.value[F_EXPLICIT_TIMEZONE]) {
        auto word = [](const char* v) {
            while (xml_space(static_cast<unsigned char>(*v))) v++;
            return v[0] == 'r' ? 'r' : v[0] == 'p' ? 'p' : 'o';
        };
        char base_zone = word(b.value[F_EXPLICIT_TIMEZONE]);
        const char* v = attr(own[F_EXPLICIT_TIMEZONE], "value");
        if (v && base_zone != 'o' && word(v) != base_zone)
            return xsd_check_fail(c->x, "explicitTimezone '%.20s' loosens the base type's '%.20s'", v,
                                  b.value[F_EXPLICIT_TIMEZONE]);
    }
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
        xsd_error_site(f);
        if (const char* why = misfit(c, b, v, f, 0))
            return fail(c->x, "enumeration value '%.100s' does not fit the base type: %s", v, why);
    }
    return 0;
}

// ---- Default and fixed values of declarations ------------------------------------------------

// The type of a declaration: its type attribute, its inline type, or for
// an element without either the type of its substitution group's head.
bool describe_declared(checker* c, quorvel_element* decl, type_info* t, int depth) {
    if (depth > kMaxChain) return false;
    if (const char* type = attr(decl, "type")) return describe_name(c, decl, type, t, depth, true);
    for (quorvel_element* k = xsd_first_child_element(decl); k; k = xsd_next_element(k)) {
        if (named(k, "simpleType")) return describe_type(c, k, t, depth + 1);
        if (named(k, "complexType")) return describe_complex(c, k, t, depth + 1);
    }
    const char* head = named(decl, "element") ? attr(decl, "substitutionGroup") : nullptr;
    if (!head || !c->table) return false;
    const char* ns;
    const char* local;
    if (!xsd_resolve_qname(decl, head, &ns, &local)) return false;
    quorvel_element* h = xsd_decl_find(c->table, XSD_DECL_ELEMENT, *ns ? ns : nullptr, local);
    return h && describe_declared(c, h, t, depth + 1);
}

// Two values of type t (each written at its own element) as one value.
bool same_value(const type_info& t, const char* a, const char* b) {
    bool atomic = t.builtin[0] && t.k != kind::qname && t.k != kind::list && t.k != kind::union_;
    if (atomic) return xsd_builtin_equal(t.builtin, a, b);
    char* x = normalised(a, t.white_space < 0 ? kPreserve : t.white_space);
    char* y = normalised(b, t.white_space < 0 ? kPreserve : t.white_space);
    bool same = !x || !y || !std::strcmp(x, y);
    quorvel_work_free(x);
    quorvel_work_free(y);
    return same;
}

int check_value_constraint(checker* c, quorvel_element* decl) {
    const char* which = "default";
    const char* v = attr(decl, "default");
    if (!v) {
        which = "fixed";
        v = attr(decl, "fixed");
    }
    if (!v) return 0;
    const char* name = attr(decl, "name");
    quorvel_element* target = decl;
    // A reference to a global attribute takes its type, and a value it
    // fixes stays fixed at the same value.
    if (const char* ref = named(decl, "attribute") ? attr(decl, "ref") : nullptr) {
        const char* ns;
        const char* local;
        if (!c->table || !xsd_resolve_qname(decl, ref, &ns, &local)) return 0;
        target = xsd_decl_find(c->table, XSD_DECL_ATTRIBUTE, *ns ? ns : nullptr, local);
        if (!target) return 0;
        name = ref;
        if (const char* fixed = attr(target, "fixed")) {
            if (which[0] == 'd')
                return fail(c->x, "attribute '%.100s' has a default although its declaration fixes its value", ref);
            // Without a type the values are of xs:anySimpleType and compare
            // as written; a type that cannot be followed leaves them alone.
            type_info t;
            bool typed = attr(target, "type") || xsd_find_child(target, "simpleType");
            bool known = describe_declared(c, target, &t, 0);
            bool same = known && t.k == kind::union_ ? union_equal(c, t, v, fixed, decl, 0) != 0 : same_value(t, v, fixed);
            if ((known || !typed) && !same)
                return fail(c->x, "fixed value '%.100s' of attribute '%.100s' differs from its declaration's '%.100s'",
                            v, ref, fixed);
        }
    }
    type_info t;
    if (!describe_declared(c, target, &t, 0)) return 0;
    if (named(decl, "attribute") && t.k == kind::content) return 0;
    // Version 1.0 gives no value constraint to an ID: an ID names one
    // element, and a default or fixed value would name every one.
    if (!c->x->is_1_1 && !std::strcmp(t.builtin, "xs:ID"))
        return fail(c->x, "%s: %s '%.100s' is of type ID (or derived from it) and may have no %s value",
                    named(decl, "attribute") ? "a-props-correct" : "e-props-correct", xsd_schema_local_name(decl),
                    name ? name : "", which);
    if (const char* why = misfit(c, t, v, decl, 0))
        return fail(c->x, "%s value '%.100s' of %s '%.100s' does not fit its type: %s", which, v, xsd_schema_local_name(decl),
                    name ? name : "", why);
    return 0;
}

// Whether qname written at e names xs:anySimpleType or xs:anyAtomicType,
// which no simple type may restrict, list or unite directly (only the
// built-in primitives derive from them).
bool names_any_simple(quorvel_element* e, const char* qname) {
    const char* ns;
    const char* local;
    if (!xsd_resolve_qname(e, qname, &ns, &local)) {
        const char* normal = xsd_local_name(qname);
        return normal && (!std::strcmp(normal, "xs:anySimpleType") || !std::strcmp(normal, "xs:anyAtomicType"));
    }
    return !std::strcmp(ns, kXsdNamespace) && (!std::strcmp(local, "anySimpleType") || !std::strcmp(local, "anyAtomicType"));
}

// How a message names the type names_any_simple found.
const char* any_simple_word(const char* qname) {
    const char* colon = std::strchr(qname, ':');
    return !std::strcmp(colon ? colon + 1 : qname, "anyAtomicType") ? "xs:anyAtomicType" : "xs:anySimpleType";
}

int check_variety(checker* c, quorvel_element* e, const char* l) {
    quorvel_element* parent = quorvel_element_parent(e);
    if (!parent || !named(parent, "simpleType")) return 0;
    if (!std::strcmp(l, "restriction")) {
        const char* base = attr(e, "base");
        if (base && names_any_simple(e, base))
            return fail(c->x, "a simple type cannot restrict %s directly", any_simple_word(base));
        return 0;
    }
    if (!std::strcmp(l, "list")) {
        const char* item_type = attr(e, "itemType");
        if (!item_type) return 0;
        if (names_any_simple(e, item_type)) return fail(c->x, "list item type cannot be %s", any_simple_word(item_type));
        type_info item;
        if (describe_name(c, e, item_type, &item, 0, false) && item.k == kind::list)
            return fail(c->x, "list item type '%.100s' is itself a list", item_type);
        return 0;
    }
    // A union: at least one member, none of them xs:anySimpleType.
    bool members = false;
    if (const char* names = attr(e, "memberTypes")) {
        char name[256];
        for (const char* p = names; *p;) {
            while (xml_space(static_cast<unsigned char>(*p))) p++;
            if (!*p) break;
            const char* start = p;
            while (*p && !xml_space(static_cast<unsigned char>(*p))) p++;
            members = true;
            size_t n = static_cast<size_t>(p - start);
            if (n >= sizeof name) continue;
            std::memcpy(name, start, n);
            name[n] = '\0';
            if (names_any_simple(e, name)) return fail(c->x, "union member type cannot be xs:anySimpleType");
        }
    }
    for (quorvel_element* k = xsd_first_child_element(e); k && !members; k = xsd_next_element(k))
        if (named(k, "simpleType")) members = true;
    if (!members) return fail(c->x, "union has no member types");
    return 0;
}

int walk(checker* c, quorvel_element* root);

// ---- The walk --------------------------------------------------------------------------------

// The schema elements the walk looks at, by local name: the namespace of
// an element is resolved only when its local name is one of these.
bool interesting(const char* local) {
    switch (local[0]) {
        case 'a':
            return !std::strcmp(local, "attribute") || !std::strcmp(local, "annotation");
        case 'e':
            return !std::strcmp(local, "element");
        case 'l':
            return !std::strcmp(local, "list");
        case 'o':
            return !std::strcmp(local, "override");
        case 'r':
            return !std::strcmp(local, "restriction");
        case 's':
            return !std::strcmp(local, "simpleType");
        case 'u':
            return !std::strcmp(local, "union");
        default:
            return false;
    }
}

// l is e's local name in the schema namespace.
int visit(checker* c, quorvel_element* e, const char* l) {
    if (!std::strcmp(l, "restriction") || !std::strcmp(l, "list") || !std::strcmp(l, "union"))
        if (check_variety(c, e, l)) return -1;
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
    if (!std::strcmp(l, "element") || !std::strcmp(l, "attribute")) return check_value_constraint(c, e);
    return 0;
}

}  // namespace

int xsd_check_facets(quorvel_xsd* xsd, quorvel_element* root) {
    checker c{xsd, xsd->decls, attr(root, "targetNamespace"), {}, 0, kStepBudget, nullptr, 0, 0};
    int result = walk(&c, root);
    // Every other document of the compilation alike: a default an included
    // or imported document gives is applied as one the main document gives.
    for (uint64_t i = 1; !result && xsd->docs && i < xsd->doc_count; i++) {
        const xsd_loaded_doc& d = xsd->docs[i];
        if (d.skip || !d.root || d.root == root) continue;
        const char* own = attr(d.root, "targetNamespace");
        c.tns = own ? own : d.target_namespace;
        result = walk(&c, d.root);
    }
    for (pattern_slot& slot : c.cache) rre_free(slot.program);
    quorvel_work_free(c.memo);
    return result;
}

int xsd_declared_values_equal(quorvel_xsd* xsd, quorvel_element* decl, const char* a, const char* b) {
    quorvel_element* root = decl;
    while (quorvel_element_parent(root)) root = quorvel_element_parent(root);
    checker c{xsd, xsd->decls, attr(root, "targetNamespace"), {}, 0, kStepBudget, nullptr, 0, 0};
    type_info t;
    int result = -1;
    if (describe_declared(&c, decl, &t, 0) && t.k != kind::content && t.k != kind::unknown) {
        if (t.k == kind::union_) {
            result = union_equal(&c, t, a, b, decl, 0);
        } else if (t.k == kind::list) {
            char item[sizeof t.item_builtin];
            list_item_builtin(&c, t, 0, item);
            result = same_items(item, a, b) ? 1 : 0;
        } else {
            result = same_value(t, a, b) ? 1 : 0;
        }
    }
    for (pattern_slot& slot : c.cache) rre_free(slot.program);
    quorvel_work_free(c.memo);
    return result;
}

namespace {

int walk(checker* c, quorvel_element* root) {
    // Depth first, without recursion: a schema document's depth is bounded
    // by nothing else. appinfo and documentation are not entered.
    quorvel_element* e = xsd_first_child_element(root);
    while (e) {
        const char* l = interesting(quorvel_element_name(e)) ? xsd_schema_local_name(e) : nullptr;
        xsd_error_site(e);
        if (l && visit(c, e, l)) return -1;
        // The components of an override are not in the declaration table:
        // their references could not be followed.
        bool skip = l && (!std::strcmp(l, "annotation") || !std::strcmp(l, "override"));
        quorvel_element* child = skip ? nullptr : xsd_first_child_element(e);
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

}  // namespace
