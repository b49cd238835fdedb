// Values against the simple types of a compiled schema: restriction chains
// through named types, list items, union members and the captured facets.
//
// The value is white-space normalised by the type's whiteSpace facet (its
// own, else the nearest one up its restriction chain, else the built-in
// root's: preserve for xs:string, replace for xs:normalizedString, collapse
// for every other type and for lists) before any facet sees it. Patterns
// are compiled once per record, on first use, and shared by every thread
// that checks values against the schema.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "xsd/xsd.h"

namespace {

// How deep lists and unions may nest in one another (each level a call);
// restriction chains are walked in a loop, whatever their length.
constexpr int kMaxDepth = 32;

// Ends a walk up a chain of bases that runs in a circle (a schema the
// compile refuses, or names that find another record than meant): Brent's
// check, one comparison per step, no bound on a chain's length.
struct circle_guard {
    const void* mark = nullptr;
    size_t power = 1, length = 0;
    // False when p was met before on this walk.
    bool step(const void* p) {
        if (p == mark) return false;
        if (++length == power) {
            mark = p;
            power *= 2;
            length = 0;
        }
        return true;
    }
};

inline bool xml_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool builtin_name(const char* name) { return name && strncmp(name, "xs:", 3) == 0; }

// A member or item type name as the compiler stores type names: "xs:" plus
// the local part for the prefixes xs and xsd, the local part for any other
// prefix. Union member names may arrive as written; normalising here
// keeps "xsd:int" a built-in and "p:T" the schema's type T. The result is a
// view: into the name itself or into the caller's buffer.
const char* normal_name(const char* name, char* buffer, size_t size) {
    const char* colon = strchr(name, ':');
    if (!colon) return name;
    size_t prefix = static_cast<size_t>(colon - name);
    if (prefix == 2 && !strncmp(name, "xs", 2)) return name;
    if (prefix == 3 && !strncmp(name, "xsd", 3)) {
        size_t n = strlen(colon + 1);
        if (n + 4 > size) return colon + 1;
        memcpy(buffer, "xs:", 3);
        memcpy(buffer + 3, colon + 1, n + 1);
        return buffer;
    }
    return colon + 1;
}

enum class ws_mode { preserve, replace, collapse };

ws_mode mode_of(const char* facet) {
    if (!strcmp(facet, "collapse")) return ws_mode::collapse;
    if (!strcmp(facet, "replace")) return ws_mode::replace;
    return ws_mode::preserve;
}

ws_mode builtin_mode(const char* name) {
    if (!strcmp(name, "xs:string") || !strcmp(name, "xs:anySimpleType")) return ws_mode::preserve;
    if (!strcmp(name, "xs:normalizedString")) return ws_mode::replace;
    return ws_mode::collapse;
}

// The whiteSpace that governs an atomic type: its own facet, else the
// nearest up the chain, else the built-in root's. A chain that ends in an
// unresolved name or runs past the depth limit preserves.
ws_mode effective_mode(const xsd_simple_type* types, const xsd_simple_type* type) {
    for (circle_guard guard; type && guard.step(type);) {
        if (type->white_space) return mode_of(type->white_space);
        if (type->variety == XSD_VARIETY_LIST) return ws_mode::collapse;
        if (type->variety == XSD_VARIETY_UNION) return ws_mode::preserve;
        if (!type->base) return ws_mode::preserve;
        if (builtin_name(type->base)) return builtin_mode(type->base);
        type = xsd_simple_base(types, type);
    }
    return ws_mode::preserve;
}

// A NUL-terminated copy of a value: in the inline buffer when it fits,
// else in working memory.
struct scratch {
    char inline_buf[128];
    char* data = nullptr;
    bool heap = false;
    bool make(size_t n) {
        if (heap) quorvel_work_free(data);
        heap = false;
        if (n + 1 <= sizeof inline_buf) {
            data = inline_buf;
            return true;
        }
        data = static_cast<char*>(quorvel_work_alloc(n + 1));
        heap = data != nullptr;
        return data != nullptr;
    }
    ~scratch() {
        if (heap) quorvel_work_free(data);
    }
};

bool needs_work(const char* v, ws_mode mode) {
    if (mode == ws_mode::preserve) return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(v);
    if (mode == ws_mode::replace) {
        for (; *p; p++)
            if (*p == '\t' || *p == '\n' || *p == '\r') return true;
        return false;
    }
    if (xml_space(*p)) return true;
    for (; *p; p++) {
        if (*p == '\t' || *p == '\n' || *p == '\r') return true;
        if (*p == ' ' && (p[1] == ' ' || p[1] == '\0')) return true;
    }
    return false;
}

// The value normalised by mode: the value itself when nothing changes,
// else the scratch copy. NULL when memory runs out.
const char* normalise(const char* value, ws_mode mode, scratch& s) {
    if (!needs_work(value, mode)) return value;
    size_t n = strlen(value);
    if (!s.make(n)) return nullptr;
    char* out = s.data;
    if (mode == ws_mode::replace) {
        for (size_t i = 0; i <= n; i++) out[i] = value[i] == '\t' || value[i] == '\n' || value[i] == '\r' ? ' ' : value[i];
        return out;
    }
    size_t k = 0;
    bool pending = false;
    for (size_t i = 0; i < n; i++) {
        unsigned char c = static_cast<unsigned char>(value[i]);
        if (xml_space(c)) {
            pending = k > 0;
            continue;
        }
        if (pending) out[k++] = ' ';
        pending = false;
        out[k++] = static_cast<char>(c);
    }
    out[k] = '\0';
    return out;
}

// The record's compiled pattern, compiled now when it has none; NULL when
// the pattern is refused (or memory runs out): then nothing matches.
const rre_program* pattern_of(const xsd_simple_type* type) {
    rre_program** slot = const_cast<rre_program**>(&type->pattern_program);
    rre_program* program = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    if (program) return program;
    const size_t failures = quorvel_hooked_alloc_failures();
    rre_program* made = rre_compile(type->pattern);
    if (!made) {
        // A pattern the compile accepted fails here only for want of memory.
        if (quorvel_hooked_alloc_failures() != failures) xsd_lost_memory = true;
        return nullptr;
    }
    rre_program* expected = nullptr;
    if (__atomic_compare_exchange_n(slot, &expected, made, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) return made;
    rre_free(made);
    return expected;
}

bool pattern_matches(const xsd_simple_type* type, const char* value) {
    const rre_program* program = pattern_of(type);
    return program && rre_match(program, value, strlen(value)) == 1;
}

// The length unit of a restriction of a list type: items.
constexpr char kListUnit[] = "#items";

// The length of a value in the given unit: items of a (collapsed) list
// value, octets of binary values, else characters (UTF-8 lead bytes).
int64_t value_length(const char* value, const char* unit) {
    if (unit == kListUnit) {
        int64_t items = 0;
        for (const char* p = value; *p; p++)
            if (*p != ' ' && (p == value || p[-1] == ' ')) items++;
        return items;
    }
    size_t n = strlen(value);
    if (unit && !strcmp(unit, "xs:hexBinary")) return static_cast<int64_t>(n / 2);
    if (unit && !strcmp(unit, "xs:base64Binary")) {
        // White space between characters carries no octets.
        size_t chars = 0;
        for (size_t i = 0; i < n; i++)
            chars += value[i] != ' ' && value[i] != '\t' && value[i] != '\n' && value[i] != '\r' && value[i] != '=';
        int64_t octets = static_cast<int64_t>(chars / 4) * 3;
        if (chars % 4 == 2) octets += 1;
        if (chars % 4 == 3) octets += 2;
        return octets;
    }
    int64_t characters = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(value); *p; p++)
        characters += (*p & 0xC0) != 0x80;
    return characters;
}

bool read_number(const char* text, double* out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    *out = strtod(text, &end);
    return end && *end == '\0' && end != text;
}

// Whether the bound holds: the order the value must stand in to the bound
// (-1 below, 1 above), or 0 as well with an inclusive bound. Ordered
// built-ins compare values of their own; other values as numbers, and a
// value that is no number skips the bound.
bool bound_holds(const char* unit, const char* value, const char* bound, int side, bool inclusive) {
    int order = xsd_builtin_order(unit, value, bound);
    if (order == -2) {
        // A type whose bound orders (with itself) but not against the value:
        // a value too large to compare is refused, never let through.
        if (xsd_builtin_order(unit, bound, bound) == 0) return false;
        double v, b;
        if (!read_number(value, &v)) return true;
        if (!read_number(bound, &b) || v != v) return false;
        order = v < b ? -1 : v > b ? 1 : 0;
    }
    return order == side || (inclusive && order == 0);
}

bool bounds_hold(const xsd_simple_type* type, const char* value, const char* unit) {
    return (!type->min_inclusive || bound_holds(unit, value, type->min_inclusive, 1, true)) &&
           (!type->min_exclusive || bound_holds(unit, value, type->min_exclusive, 1, false)) &&
           (!type->max_inclusive || bound_holds(unit, value, type->max_inclusive, -1, true)) &&
           (!type->max_exclusive || bound_holds(unit, value, type->max_exclusive, -1, false));
}

// The digits of a decimal value: significant digits in all (leading zeros
// of the integer part and trailing zeros of the fraction do not count) and
// in the fraction. A value that is no decimal counts every digit, and
// those after the first point as its fraction.
void count_digits(const char* value, int64_t* total, int64_t* fraction) {
    const char* p = value;
    if (*p == '+' || *p == '-') p++;
    const char* whole = p;
    while (*p >= '0' && *p <= '9') p++;
    const char* whole_end = p;
    const char* point = *p == '.' ? p : nullptr;
    if (point)
        for (p++; *p >= '0' && *p <= '9';) p++;
    if (*p || (whole_end == whole && (!point || p == point + 1))) {
        *total = *fraction = 0;
        bool after_point = false;
        for (p = value; *p; p++) {
            if (*p == '.' && !after_point) {
                after_point = true;
            } else if (*p >= '0' && *p <= '9') {
                ++*total;
                if (after_point) ++*fraction;
            }
        }
        return;
    }
    while (whole < whole_end && *whole == '0') whole++;
    const char* fraction_end = p;
    if (point)
        while (fraction_end > point + 1 && fraction_end[-1] == '0') fraction_end--;
    *fraction = point ? fraction_end - (point + 1) : 0;
    *total = (whole_end - whole) + *fraction;
}

// The built-in list types, whose lengths count items as a list type's do.
bool builtin_list(const char* name) {
    return !strcmp(name, "xs:IDREFS") || !strcmp(name, "xs:NMTOKENS") || !strcmp(name, "xs:ENTITIES");
}

// Lengths place no constraint on QNames and NOTATIONs: their values are
// names in a namespace, not texts.
bool unmeasured(const char* unit) {
    return unit && (!strcmp(unit, "xs:QName") || !strcmp(unit, "xs:NOTATION"));
}

// Whether a date or time value writes a zone: "Z", or a sign, two digits,
// ":" and two digits at its end (a time's own hh:mm:ss has no sign there).
bool zoned(const char* value) {
    size_t n = strlen(value);
    if (n && value[n - 1] == 'Z') return true;
    return n >= 6 && value[n - 3] == ':' && (value[n - 6] == '+' || value[n - 6] == '-');
}

// The built-in at the root of the restriction chain, or NULL; items for a
// restriction of a list type.
const char* length_unit(const xsd_simple_type* types, const xsd_simple_type* type) {
    const xsd_simple_type* first = type;
    for (circle_guard guard; type && guard.step(type);) {
        if (type != first && type->variety == XSD_VARIETY_LIST) return kListUnit;
        if (!type->base) return nullptr;
        if (builtin_name(type->base)) return builtin_list(type->base) ? kListUnit : type->base;
        type = xsd_simple_base(types, type);
    }
    return nullptr;
}

// The built-in an item of a list type up the chain of `type` is read as:
// the item type's root built-in, or NULL (an item type that is a list or
// union, or none found).
const char* item_unit(const xsd_simple_type* types, const xsd_simple_type* type);

// The item type of a list, or the i-th named member of a union, by its
// expanded name when the namespace it was written in is known (a type of
// that local name in another namespace is another type), else the first
// of its local name.
const xsd_simple_type* named_member(const xsd_simple_type* types, const xsd_simple_type* owner, const char* local,
                                    int64_t member) {
    return xsd_simple_named(types, owner, local, member);
}

}  // namespace

const xsd_simple_type* xsd_simple_named(const xsd_simple_type* types, const xsd_simple_type* owner, const char* local,
                                        int64_t member) {
    if (!local) return nullptr;
    bool known = owner && owner->names_ns_known && (member < 0 || owner->member_ns);
    if (!known) return xsd_find_simple(types, local);
    const char* ns = member < 0 ? owner->item_ns : owner->member_ns[member];
    for (const xsd_simple_type* t = types; t; t = t->next)
        if (t->name && !strcmp(t->name, local) &&
            (!ns || !*ns ? !t->target_namespace || !*t->target_namespace
                         : t->target_namespace && !strcmp(t->target_namespace, ns)))
            return t;
    return nullptr;
}

namespace {

const char* item_unit(const xsd_simple_type* types, const xsd_simple_type* type) {
    for (circle_guard guard; type && type->variety != XSD_VARIETY_LIST && guard.step(type);)
        type = xsd_simple_base(types, type);
    if (!type || type->variety != XSD_VARIETY_LIST) return nullptr;
    const xsd_simple_type* item = type->item_inline;
    if (!item) {
        if (!type->item_type || builtin_name(type->item_type)) return type->item_type;
        char buffer[256];
        item = named_member(types, type, normal_name(type->item_type, buffer, sizeof buffer), -1);
    }
    if (!item || item->variety != XSD_VARIETY_ATOMIC) return nullptr;
    return length_unit(types, item);
}

// A restriction chain: the type, its base, that one's base, ... up to a
// type whose base is a built-in, none or not found (or that closes a
// circle), with the white-space mode of each. The first levels are held
// inline; longer chains grow a working-memory array.
struct chain_levels {
    static constexpr size_t kInline = 32;
    const xsd_simple_type* inline_types[kInline];
    ws_mode inline_modes[kInline];
    quorvel_grow_array<const xsd_simple_type*> more_types;
    quorvel_grow_array<ws_mode> more_modes;
    const char* inline_units[kInline];
    quorvel_grow_array<const char*> more_units;
    const xsd_simple_type* inline_unions[kInline];
    quorvel_grow_array<const xsd_simple_type*> more_unions;
    size_t count = 0;
    // What the last type's base gives: the built-in's white space, else
    // preserve.
    ws_mode top = ws_mode::preserve;

    chain_levels() = default;
    chain_levels(const chain_levels&) = delete;
    chain_levels& operator=(const chain_levels&) = delete;
    ~chain_levels() {
        more_types.release();
        more_modes.release();
        more_units.release();
        more_unions.release();
    }
    bool push(const xsd_simple_type* t) {
        if (count < kInline) {
            inline_types[count++] = t;
            return true;
        }
        if (!more_types.push(t) || !more_modes.push(ws_mode::preserve) || !more_units.push(nullptr) ||
            !more_unions.push(nullptr))
            return false;
        count++;
        return true;
    }
    const xsd_simple_type* at(size_t i) const { return i < kInline ? inline_types[i] : more_types.data[i - kInline]; }
    ws_mode& modes_at(size_t i) { return i < kInline ? inline_modes[i] : more_modes.data[i - kInline]; }
    const xsd_simple_type*& unions_at(size_t i) { return i < kInline ? inline_unions[i] : more_unions.data[i - kInline]; }
    const char*& units_at(size_t i) { return i < kInline ? inline_units[i] : more_units.data[i - kInline]; }
    ws_mode top_mode() const { return top; }
    // The length unit of the last type (its base a built-in, none or not
    // found).
    const char* last_unit(const xsd_simple_type* types) const { return length_unit(types, at(count - 1)); }
    // Set when the chain runs in a circle: a type defined through itself
    // admits no value.
    bool circular = false;
    // False when memory runs out.
    bool collect(const xsd_simple_type* types, const xsd_simple_type* type) {
        circle_guard guard;
        for (; type; type = xsd_simple_base(types, type)) {
            if (!guard.step(type)) {
                circular = true;
                break;
            }
            if (!push(type)) return false;
            if (type->base && builtin_name(type->base)) {
                top = builtin_mode(type->base);
                break;
            }
        }
        return true;
    }
};

// Whether two normalised values are the same value: of the built-in unit,
// or item by item for a list.
bool same_value(const xsd_simple_type* types, const xsd_simple_type* type, const char* unit, const char* a,
                const char* b) {
    if (unit != kListUnit) return xsd_builtin_equal(unit, a, b) == 1;
    const char* item = item_unit(types, type);
    char first[256], second[256];
    for (;;) {
        while (*a == ' ') a++;
        while (*b == ' ') b++;
        if (!*a || !*b) return !*a && !*b;
        size_t n = strcspn(a, " "), m = strcspn(b, " ");
        if (n >= sizeof first || m >= sizeof second) {
            if (n != m || memcmp(a, b, n)) return false;
        } else {
            memcpy(first, a, n);
            first[n] = '\0';
            memcpy(second, b, m);
            second[m] = '\0';
            if (xsd_builtin_equal(item, first, second) != 1) return false;
        }
        a += n;
        b += m;
    }
}

// Whether a QName value, its prefix resolved by resolver, names the same
// (namespace, local name) pair as an enumeration value resolved where the
// schema wrote it.
bool same_qname(const xsd_enum_value* e, const char* value, const xsd_ns_resolver* resolver) {
    const char* colon = strchr(value, ':');
    size_t prefix = colon ? static_cast<size_t>(colon - value) : 0;
    const char* ns = resolver->lookup(resolver->context, value, prefix);
    if (colon && !ns) return false;  // an unbound prefix names nothing
    const char* local = colon ? colon + 1 : value;
    const char* written = strchr(e->value, ':');
    const char* enum_local = written ? written + 1 : e->value;
    // The enumeration value is collapsed here; compare its local part without spaces.
    while (xml_space(static_cast<unsigned char>(*enum_local))) enum_local++;
    size_t n = strlen(local);
    if (strncmp(enum_local, local, n) != 0) return false;
    for (const char* q = enum_local + n; *q; q++)
        if (!xml_space(static_cast<unsigned char>(*q))) return false;
    return !strcmp(e->ns, ns ? ns : "");
}

bool enumerated(const xsd_simple_type* types, const xsd_simple_type* type, const char* value, const char* unit,
                ws_mode mode, const xsd_simple_type* of_union, const xsd_ns_resolver* resolver) {
    if (of_union) {
        // A restriction of a union: the value and each enumeration value are
        // read by the first member that takes them, each with that member's
        // white space, and compared as values of it.
        for (const xsd_enum_value* e = type->enumerations; e; e = e->next)
            if (e->value && xsd_simple_equal(types, of_union, e->value, value, 1) == 1) return true;
        return false;
    }
    if (resolver && unmeasured(unit)) {
        for (const xsd_enum_value* e = type->enumerations; e; e = e->next)
            if (e->value && e->ns && same_qname(e, value, resolver)) return true;
        return false;
    }
    for (const xsd_enum_value* e = type->enumerations; e; e = e->next) {
        if (!e->value) continue;
        scratch normal;
        const char* written = normalise(e->value, mode, normal);
        if (written && same_value(types, type, unit, written, value)) return true;
    }
    return false;
}

// The member of a union that reads a value: a named type or an inline one.
struct union_member {
    bool found;
    const char* name;
    const xsd_simple_type* inline_type;
};

union_member first_member(const xsd_simple_type* types, const xsd_simple_type* u, const char* value, int depth);
const char* member_builtin(const xsd_simple_type* types, const union_member& m, ws_mode* mode);

// A pattern of a restriction of a union u, matched against the value as the
// member type that reads it normalises it (a token member collapses its
// white space) when it does not match as written.
bool union_pattern_matches(const xsd_simple_type* types, const xsd_simple_type* type, const xsd_simple_type* u,
                           const char* value) {
    union_member m = first_member(types, u, value, 0);
    ws_mode mode = ws_mode::preserve;
    // A member that is a union itself hands the value to its own member; a
    // list member collapses.
    for (int depth = 0; m.found && !member_builtin(types, m, &mode); depth++) {
        const xsd_simple_type* t = m.inline_type;
        char buffer[256];
        if (m.name) t = xsd_find_simple(types, normal_name(m.name, buffer, sizeof buffer));
        const xsd_simple_type* root = t;
        for (circle_guard guard; root && guard.step(root) && root->variety == XSD_VARIETY_ATOMIC && root->base &&
                                 !builtin_name(root->base);)
            root = xsd_simple_base(types, root);
        if (!root || depth > kMaxDepth) return false;
        if (root->variety == XSD_VARIETY_LIST) {
            mode = ws_mode::collapse;
            break;
        }
        if (root->variety != XSD_VARIETY_UNION) return false;
        m = first_member(types, root, value, depth + 1);
    }
    if (!m.found || mode == ws_mode::preserve) return false;
    scratch normal;
    const char* v = normalise(value, mode, normal);
    return v && pattern_matches(type, v);
}

// The facets of one record on a value normalised by mode.
// unit: the type's length unit (length_unit); of_union: the union type the
// chain restricts, NULL when it restricts none.
int facets_valid(const xsd_simple_type* types, const xsd_simple_type* type, const char* value, ws_mode mode,
                 const char* unit, const xsd_simple_type* of_union, const xsd_ns_resolver* resolver) {
    if (!type || !value) return 0;
    if (builtin_name(type->base) && xsd_builtin_valid(type->base, value) == 0) return 0;
    if (type->pattern && !pattern_matches(type, value) && !(of_union && union_pattern_matches(types, type, of_union, value)))
        return 0;
    if (type->enumerations && !enumerated(types, type, value, unit, mode, of_union, resolver)) return 0;
    if ((type->length >= 0 || type->min_length >= 0 || type->max_length >= 0) && !unmeasured(unit)) {
        int64_t n = value_length(value, unit);
        if (type->length >= 0 && n != type->length) return 0;
        if (type->min_length >= 0 && n < type->min_length) return 0;
        if (type->max_length >= 0 && n > type->max_length) return 0;
    }
    if ((type->min_inclusive || type->min_exclusive || type->max_inclusive || type->max_exclusive) &&
        !bounds_hold(type, value, unit))
        return 0;
    if (type->explicit_timezone != XSD_TIMEZONE_OPTIONAL &&
        zoned(value) != (type->explicit_timezone == XSD_TIMEZONE_REQUIRED))
        return 0;
    if (type->total_digits >= 0 || type->fraction_digits >= 0) {
        int64_t total = 0, fraction = 0;
        count_digits(value, &total, &fraction);
        if (type->total_digits >= 0 && total > type->total_digits) return 0;
        if (type->fraction_digits >= 0 && fraction > type->fraction_digits) return 0;
    }
    return 1;
}

// A list item or union member given by name: a built-in (unsupported
// ones pass), a named type, or a name that resolves to nothing (passes).
int named_valid(const xsd_simple_type* types, const xsd_simple_type* owner, int64_t member, const char* name,
                const char* value, int depth, const xsd_ns_resolver* resolver) {
    char buffer[256];
    const char* n = normal_name(name, buffer, sizeof buffer);
    if (builtin_name(n)) return xsd_builtin_valid(n, value) != 0;
    const xsd_simple_type* t = named_member(types, owner, n, member);
    if (!t) return 1;
    return xsd_valid_chain_ns(types, t, value, depth, resolver);
}

int list_valid(const xsd_simple_type* types, const xsd_simple_type* type, const char* value, int depth,
               const xsd_ns_resolver* resolver) {
    // The value is collapsed: items are separated by single spaces.
    scratch copy;
    size_t n = strlen(value);
    if (!copy.make(n)) return 0;
    memcpy(copy.data, value, n + 1);
    int64_t items = 0;
    bool failed = false;
    char* save = nullptr;
    for (char* item = strtok_r(copy.data, " ", &save); item; item = strtok_r(nullptr, " ", &save)) {
        items++;
        if (failed) continue;
        int ok;
        if (type->item_inline)
            ok = xsd_valid_chain_ns(types, type->item_inline, item, depth + 1, resolver);
        else if (type->item_type)
            ok = named_valid(types, type, -1, type->item_type, item, depth + 1, resolver);
        else
            ok = 1;
        if (!ok) failed = true;
    }
    if (failed) return 0;
    if (type->length >= 0 && items != type->length) return 0;
    if (type->min_length >= 0 && items < type->min_length) return 0;
    if (type->max_length >= 0 && items > type->max_length) return 0;
    if (type->pattern && !pattern_matches(type, value)) return 0;
    return 1;
}

int union_valid(const xsd_simple_type* types, const xsd_simple_type* type, const char* value, int depth,
                const xsd_ns_resolver* resolver) {
    for (int64_t i = 0; i < type->member_count; i++) {
        const char* name = type->member_names ? type->member_names[i] : nullptr;
        if (!name) return 1;
        if (named_valid(types, type, i, name, value, depth + 1, resolver)) return 1;
    }
    for (int64_t i = 0; i < type->member_inline_count; i++) {
        const xsd_simple_type* member = type->member_inline ? type->member_inline[i] : nullptr;
        if (!member) return 1;
        if (xsd_valid_chain_ns(types, member, value, depth + 1, resolver)) return 1;
    }
    return 0;
}

}  // namespace

const xsd_simple_type* xsd_find_simple(const xsd_simple_type* types, const char* name) {
    if (!name) return nullptr;
    for (const xsd_simple_type* t = types; t; t = t->next)
        if (t->name && !strcmp(t->name, name)) return t;
    return nullptr;
}

const xsd_simple_type* xsd_simple_base(const xsd_simple_type* types, const xsd_simple_type* type) {
    if (!type || !type->base || builtin_name(type->base)) return nullptr;
    xsd_work_steps++;
    if (type->base_linked) return type->base_record;
    return xsd_find_simple(types, type->base);
}

void xsd_link_simple_bases(quorvel_xsd* xsd) {
    for (xsd_simple_type* t = xsd->simple_types; t; t = t->next) {
        if (!t->base || builtin_name(t->base)) continue;
        const void* const* records = nullptr;
        size_t count = 0;
        if (!xsd_named(xsd, XSD_NAMED_SIMPLE, t->base, &records, &count)) return;  // no index: looked up by name
        // The base of the expanded name its QName gives; where that is
        // not known, the base of the type's own namespace first (each
        // namespace a shared no-namespace document is taken into has its
        // own copies).
        const xsd_simple_type* b = nullptr;
        for (size_t i = 0; i < count && t->base_ns_known && !b; i++) {
            const auto* r = static_cast<const xsd_simple_type*>(records[i]);
            bool none = !t->base_ns || !*t->base_ns;
            if (none ? !r->target_namespace || !*r->target_namespace
                     : r->target_namespace && strcmp(r->target_namespace, t->base_ns) == 0)
                b = r;
        }
        if (!b && count) b = xsd_find_simple_type(xsd, t->base, t->target_namespace);
        t->base_record = b ? b : count ? static_cast<const xsd_simple_type*>(records[0]) : nullptr;
        t->base_linked = 1;
    }
}

void xsd_simple_release_cache(xsd_simple_type* type) {
    if (!type) return;
    rre_program* program = __atomic_exchange_n(&type->pattern_program, nullptr, __ATOMIC_ACQ_REL);
    rre_free(program);
}

int xsd_valid_chain(const xsd_simple_type* types, const xsd_simple_type* type, const char* value, int depth) {
    return xsd_valid_chain_ns(types, type, value, depth, nullptr);
}

int xsd_valid_chain_ns(const xsd_simple_type* types, const xsd_simple_type* type, const char* value, int depth,
                       const xsd_ns_resolver* resolver) {
    if (!type || !value || depth > kMaxDepth) return 0;
    // The restriction chain from this type up, in a loop: a chain of any
    // length costs one step per type here and in what follows.
    chain_levels chain;
    if (!chain.collect(types, type)) {
        xsd_lost_memory = true;
        return 0;
    }
    if (chain.circular) return 0;
    // The white space each type applies: its own facet, else its base's
    // (list and union types their own fixed rule), found from the top down.
    // And each type's length unit (length_unit), from the top down too.
    ws_mode inherited = chain.top_mode();
    for (size_t i = chain.count; i-- > 0;) {
        const xsd_simple_type* t = chain.at(i);
        if (i + 1 == chain.count) {
            chain.units_at(i) = chain.last_unit(types);
            chain.unions_at(i) = nullptr;
        } else {
            const xsd_simple_type* base = chain.at(i + 1);
            chain.units_at(i) = base->variety == XSD_VARIETY_LIST ? kListUnit : chain.units_at(i + 1);
            chain.unions_at(i) = base->variety == XSD_VARIETY_UNION   ? base
                                 : base->variety == XSD_VARIETY_ATOMIC ? chain.unions_at(i + 1)
                                                                      : nullptr;
        }
        if (t->white_space) inherited = mode_of(t->white_space);
        else if (t->variety == XSD_VARIETY_LIST) inherited = ws_mode::collapse;
        else if (t->variety == XSD_VARIETY_UNION) inherited = ws_mode::preserve;
        chain.modes_at(i) = t->variety == XSD_VARIETY_LIST    ? ws_mode::collapse
                            : t->variety == XSD_VARIETY_UNION ? ws_mode::preserve
                                                              : inherited;
    }
    // Each type checks the value as its white space leaves it, this type
    // first (a base's white space is no stricter, so the value stays
    // normalised on the way up).
    scratch buffers[2];
    int in_buffer = -1;  // the buffer that holds v; -1 neither
    const char* v = value;
    for (size_t i = 0; i < chain.count; i++) {
        const xsd_simple_type* t = chain.at(i);
        ws_mode mode = chain.modes_at(i);
        if (needs_work(v, mode)) {
            int use = in_buffer == 0 ? 1 : 0;
            v = normalise(v, mode, buffers[use]);
            if (!v) {
                xsd_lost_memory = true;
                return 0;
            }
            in_buffer = use;
        }
        int ok = t->variety == XSD_VARIETY_LIST    ? list_valid(types, t, v, depth, resolver)
                 : t->variety == XSD_VARIETY_UNION ? union_valid(types, t, v, depth, resolver)
                                                   : facets_valid(types, t, v, mode, chain.units_at(i), chain.unions_at(i), resolver);
        if (!ok) return 0;
    }
    return 1;
}

namespace {

// The first member of union u that reads value; found false for none.
union_member first_member(const xsd_simple_type* types, const xsd_simple_type* u, const char* value, int depth) {
    for (int64_t i = 0; u && i < u->member_count; i++) {
        const char* name = u->member_names ? u->member_names[i] : nullptr;
        if (!name) break;
        if (!named_valid(types, u, i, name, value, depth + 1, nullptr)) continue;
        // A named type stands as its record, found by its expanded name.
        char buffer[256];
        const char* n = normal_name(name, buffer, sizeof buffer);
        if (builtin_name(n)) return {true, name, nullptr};
        if (const xsd_simple_type* t = named_member(types, u, n, i)) return {true, nullptr, t};
        return {true, name, nullptr};
    }
    for (int64_t i = 0; u && i < u->member_inline_count; i++) {
        const xsd_simple_type* member = u->member_inline ? u->member_inline[i] : nullptr;
        if (!member) break;
        if (xsd_valid_chain(types, member, value, depth + 1)) return {true, nullptr, member};
    }
    return {false, nullptr, nullptr};
}

// The built-in at the root of an atomic member's restriction chain and its
// white space; NULL for a list, a union or a chain not followed.
const char* member_builtin(const xsd_simple_type* types, const union_member& m, ws_mode* mode) {
    const xsd_simple_type* t = m.inline_type;
    if (m.name) {
        char buffer[256];
        const char* n = normal_name(m.name, buffer, sizeof buffer);
        if (builtin_name(n)) {
            *mode = builtin_mode(n);
            return xsd_builtin_interned(n);
        }
        t = xsd_find_simple(types, n);
    }
    if (!t) return nullptr;
    *mode = effective_mode(types, t);
    for (circle_guard guard; t && guard.step(t);) {
        if (t->variety != XSD_VARIETY_ATOMIC || !t->base) return nullptr;
        if (builtin_name(t->base)) return xsd_builtin_interned(t->base);
        t = xsd_simple_base(types, t);
    }
    return nullptr;
}

// Values a and b read by two different members of a union: one value when
// both members are atomic types of one primitive and the values are equal
// in it (strings once each member's white space is applied).
int across_members(const xsd_simple_type* types, const union_member& ma, const union_member& mb, const char* a,
                   const char* b) {
    ws_mode wa = ws_mode::preserve, wb = ws_mode::preserve;
    const char* ra = member_builtin(types, ma, &wa);
    const char* rb = member_builtin(types, mb, &wb);
    const char* pa = ra ? xsd_builtin_primitive(ra) : nullptr;
    const char* pb = rb ? xsd_builtin_primitive(rb) : nullptr;
    if (!pa || !pb || strcmp(pa, pb) != 0) return 0;
    if (strcmp(pa, "xs:string") != 0) return xsd_builtin_equal(pa, a, b);
    scratch na, nb;
    const char* va = normalise(a, wa, na);
    const char* vb = normalise(b, wb, nb);
    return va && vb && strcmp(va, vb) == 0;
}

int named_equal(const xsd_simple_type* types, const char* name, const char* a, const char* b, int depth) {
    char buffer[256];
    const char* n = normal_name(name, buffer, sizeof buffer);
    if (builtin_name(n)) return xsd_builtin_equal(n, a, b);
    const xsd_simple_type* t = xsd_find_simple(types, n);
    return t ? xsd_simple_equal(types, t, a, b, depth + 1) : strcmp(a, b) == 0;
}

}  // namespace

int xsd_simple_equal(const xsd_simple_type* types, const xsd_simple_type* type, const char* a, const char* b,
                     int depth) {
    if (!a || !b) return 0;
    if (!type || depth > kMaxDepth) return strcmp(a, b) == 0;
    // Up the restriction chain to the variety that decides the value space.
    const xsd_simple_type* top = type;
    for (circle_guard guard; top->variety == XSD_VARIETY_ATOMIC && guard.step(top);) {
        const xsd_simple_type* base = xsd_simple_base(types, top);
        if (!base || base == top) break;
        top = base;
    }
    if (top->variety == XSD_VARIETY_UNION) {
        // Each value is read by the first member that accepts it. Read by
        // one member, they compare as its values; by two atomic members of
        // one primitive (a restriction of xs:int and xs:nonNegativeInteger),
        // as values of that primitive; else they differ.
        union_member ma = first_member(types, top, a, depth), mb = first_member(types, top, b, depth);
        if (!ma.found && !mb.found) return strcmp(a, b) == 0;
        if (!ma.found || !mb.found) return 0;
        if (ma.name && mb.name && !strcmp(ma.name, mb.name)) return named_equal(types, ma.name, a, b, depth);
        if (ma.inline_type && ma.inline_type == mb.inline_type)
            return xsd_simple_equal(types, ma.inline_type, a, b, depth + 1);
        return across_members(types, ma, mb, a, b);
    }
    scratch na, nb;
    ws_mode mode = top->variety == XSD_VARIETY_LIST ? ws_mode::collapse : effective_mode(types, type);
    const char* va = normalise(a, mode, na);
    const char* vb = normalise(b, mode, nb);
    if (!va || !vb) return 0;
    const char* unit = top->variety == XSD_VARIETY_LIST ? kListUnit : length_unit(types, type);
    if (!unit) return strcmp(va, vb) == 0;
    return same_value(types, top, unit, va, vb);
}

extern "C" QUORVEL_API int quorvel_xsd_simple_valid(quorvel_xsd* xsd, const char* type_name, const char* value) {
    if (!xsd || !type_name || !value) return 0;
    const xsd_simple_type* type = xsd_find_simple(xsd->simple_types, type_name);
    if (!type) return -1;
    xsd_year_scope years(xsd->is_1_1 != 0);
    return xsd_valid_chain(xsd->simple_types, type, value, 0);
}
