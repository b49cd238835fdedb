// Typed values for identity constraints and ID/IDREF: the built-in type a
// simple value was checked against, the form of a value that makes equal
// values of one type equal bytes (so tuples can be hashed and compared as
// bytes), and the per-document tables the validator fills while it walks:
// the type of the nodes a field would read differently without it, the IDs
// seen, the IDREFs waiting for the end of the document. Called from validate.cpp only.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "xsd/xsd.h"

namespace {

bool is_ws(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }

bool starts_xs(const char* name) { return name && std::strncmp(name, "xs:", 3) == 0; }

bool one_of(const char* name, const char* const* list, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (std::strcmp(name, list[i]) == 0) return true;
    return false;
}

const char* const kDecimalFamily[] = {"decimal",       "integer",          "nonPositiveInteger", "negativeInteger",
                                      "long",          "int",              "short",              "byte",
                                      "nonNegativeInteger", "unsignedLong", "unsignedInt",       "unsignedShort",
                                      "unsignedByte",  "positiveInteger"};
const char* const kStringFamily[] = {"string", "normalizedString", "token", "language", "Name", "NCName", "ID",
                                     "IDREF",  "ENTITY",           "NMTOKEN", "IDREFS", "NMTOKENS", "ENTITIES"};

// Appends bytes; false when memory runs out.
bool put(quorvel_grow_array<char>& out, const char* p, size_t n) { return out.append(p, n); }

// The value with white space collapsed (runs to one space, none at the ends).
bool put_collapsed(quorvel_grow_array<char>& out, const char* v) {
    while (is_ws(*v)) v++;
    bool space = false;
    for (; *v; v++) {
        if (is_ws(*v)) {
            space = true;
            continue;
        }
        if (space && !out.push(' ')) return false;
        space = false;
        if (!out.push(*v)) return false;
    }
    return true;
}

// A decimal in its shortest form: no '+', no leading zeros, no trailing
// fraction zeros, no sign on zero. False when the text is no decimal.
bool put_decimal(quorvel_grow_array<char>& out, const char* v) {
    while (is_ws(*v)) v++;
    bool negative = false;
    if (*v == '+' || *v == '-') negative = *v++ == '-';
    const char* int_start = v;
    while (*v >= '0' && *v <= '9') v++;
    const char* int_end = v;
    const char* frac_start = v;
    const char* frac_end = v;
    if (*v == '.') {
        frac_start = ++v;
        while (*v >= '0' && *v <= '9') v++;
        frac_end = v;
    }
    while (is_ws(*v)) v++;
    if (*v || (int_start == int_end && frac_start == frac_end)) return false;
    while (int_start < int_end && *int_start == '0') int_start++;
    while (frac_end > frac_start && frac_end[-1] == '0') frac_end--;
    bool zero = int_start == int_end && frac_start == frac_end;
    if (negative && !zero && !out.push('-')) return false;
    if (int_start == int_end) {
        if (!out.push('0')) return false;
    } else if (!put(out, int_start, size_t(int_end - int_start))) {
        return false;
    }
    if (frac_end > frac_start && (!out.push('.') || !put(out, frac_start, size_t(frac_end - frac_start))))
        return false;
    return true;
}

// A float or double as the number it names, printed to round-trip.
bool put_floating(quorvel_grow_array<char>& out, const char* v, bool single) {
    while (is_ws(*v)) v++;
    char text[128];
    size_t n = 0;
    while (v[n] && !is_ws(v[n]) && n + 1 < sizeof text) {
        text[n] = v[n];
        n++;
    }
    text[n] = 0;
    double d;
    if (std::strcmp(text, "INF") == 0 || std::strcmp(text, "+INF") == 0)
        d = HUGE_VAL;
    else if (std::strcmp(text, "-INF") == 0)
        d = -HUGE_VAL;
    else if (std::strcmp(text, "NaN") == 0)
        d = NAN;
    else {
        char* end = nullptr;
        d = std::strtod(text, &end);
        if (n == 0 || !end || *end) return false;
    }
    char printed[64];
    if (std::isnan(d))
        std::snprintf(printed, sizeof printed, "NaN");
    else if (single)
        std::snprintf(printed, sizeof printed, "%.9g", double(float(d)) == 0 ? 0.0 : double(float(d)));
    else
        std::snprintf(printed, sizeof printed, "%.17g", d == 0 ? 0.0 : d);
    return put(out, printed, std::strlen(printed));
}

// Reads digits (with an optional fraction when allowed) into *out.
const char* read_number(const char* p, double* out, bool fraction) {
    const char* start = p;
    double v = 0;
    while (*p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
    if (fraction && *p == '.') {
        double scale = 0.1;
        for (p++; *p >= '0' && *p <= '9'; p++, scale /= 10) v += (*p - '0') * scale;
    }
    *out = v;
    return p == start ? nullptr : p;
}

// A duration as its months and seconds, the two parts that decide its value.
bool put_duration(quorvel_grow_array<char>& out, const char* v) {
    while (is_ws(*v)) v++;
    bool negative = *v == '-';
    if (negative) v++;
    if (*v++ != 'P') return false;
    double months = 0, seconds = 0;
    bool time = false, any = false;
    while (*v && !is_ws(*v)) {
        if (*v == 'T') {
            time = true;
            v++;
            continue;
        }
        double n;
        const char* end = read_number(v, &n, true);
        if (!end) return false;
        switch (*end) {
        case 'Y': months += 12 * n; break;
        case 'M': time ? seconds += 60 * n : months += n; break;
        case 'D': seconds += 86400 * n; break;
        case 'H': seconds += 3600 * n; break;
        case 'S': seconds += n; break;
        default: return false;
        }
        any = true;
        v = end + 1;
    }
    if (!any) return false;
    if (negative) {
        months = -months;
        seconds = -seconds;
    }
    char printed[80];
    std::snprintf(printed, sizeof printed, "%.17gM%.17gS", months == 0 ? 0.0 : months, seconds == 0 ? 0.0 : seconds);
    return put(out, printed, std::strlen(printed));
}

uint64_t hash_text(const char* p, size_t n) {
    uint64_t h = 0xcbf29ce484222325ull ^ quorvel_hash_seed();
    for (size_t i = 0; i < n; i++) {
        h ^= uint8_t(p[i]);
        h *= 0x100000001b3ull;
    }
    return h ^ (h >> 31);
}

// Every built-in name, so that a name read from a scratch buffer can be
// kept as a pointer that lives as long as the process.
const char* const kBuiltinNames[] = {
    "xs:anySimpleType", "xs:anyAtomicType", "xs:string", "xs:normalizedString", "xs:token", "xs:language",
    "xs:Name", "xs:NCName", "xs:ID", "xs:IDREF", "xs:IDREFS", "xs:ENTITY", "xs:ENTITIES", "xs:NMTOKEN",
    "xs:NMTOKENS", "xs:decimal", "xs:integer", "xs:nonPositiveInteger", "xs:negativeInteger", "xs:long", "xs:int",
    "xs:short", "xs:byte", "xs:nonNegativeInteger", "xs:unsignedLong", "xs:unsignedInt", "xs:unsignedShort",
    "xs:unsignedByte", "xs:positiveInteger", "xs:float", "xs:double", "xs:boolean", "xs:duration",
    "xs:dayTimeDuration", "xs:yearMonthDuration", "xs:dateTime", "xs:dateTimeStamp", "xs:time", "xs:date",
    "xs:gYearMonth", "xs:gYear", "xs:gMonthDay", "xs:gDay", "xs:gMonth", "xs:hexBinary", "xs:base64Binary",
    "xs:anyURI", "xs:QName", "xs:NOTATION"};

}  // namespace

const char* xsd_builtin_interned(const char* name) {
    if (!starts_xs(name)) return nullptr;
    for (const char* n : kBuiltinNames)
        if (std::strcmp(n, name) == 0) return n;
    return nullptr;
}

const char* xsd_builtin_root(const quorvel_xsd* schema, const xsd_simple_type* t, const char* value, bool* list,
                             const xsd_simple_type** list_type) {
    *list = false;
    if (list_type) *list_type = nullptr;
    // Up the chain in a loop, however long; a circle (refused by the
    // compile) ends it when a type comes round again (Brent's check).
    const xsd_simple_type* mark = nullptr;
    size_t power = 1, length = 0;
    while (t && t != mark) {
        if (++length == power) {
            mark = t;
            power *= 2;
            length = 0;
        }
        if (t->variety == XSD_VARIETY_UNION) {
            // The first member that accepts the value gives its type (a
            // list item is not split further).
            if (*list || !value) return nullptr;
            const xsd_simple_type* chosen = nullptr;
            for (int64_t i = 0; i < t->member_count && !chosen; i++) {
                const char* name = t->member_names ? t->member_names[i] : nullptr;
                const char* local = name ? xsd_local_name(name) : nullptr;
                if (!local) return nullptr;
                if (starts_xs(local)) {
                    if (xsd_builtin_valid(local, value) == 1) return xsd_builtin_interned(local);
                    continue;
                }
                const xsd_simple_type* m = xsd_simple_named(schema->simple_types, t, local, i);
                if (m && xsd_valid_chain(schema->simple_types, m, value, 0) == 1) chosen = m;
            }
            for (int64_t i = 0; i < t->member_inline_count && !chosen; i++) {
                const xsd_simple_type* m = t->member_inline ? t->member_inline[i] : nullptr;
                if (m && xsd_valid_chain(schema->simple_types, m, value, 0) == 1) chosen = m;
            }
            t = chosen;
            continue;
        }
        if (t->variety == XSD_VARIETY_LIST && !*list) {
            *list = true;
            if (list_type) *list_type = t;
            if (t->item_inline) {
                t = t->item_inline;
                continue;
            }
            const char* item = t->item_type ? xsd_local_name(t->item_type) : nullptr;
            if (!item) return nullptr;
            if (starts_xs(item)) return xsd_builtin_interned(item);
            const xsd_simple_type* list_type = t;
            t = xsd_simple_named(schema->simple_types, list_type, item, -1);
            if (!t && xsd_builtin_known(item)) {
                // A built-in named through the default namespace.
                char name[64];
                std::snprintf(name, sizeof name, "xs:%s", item);
                return xsd_builtin_interned(name);
            }
            continue;
        }
        if (!t->base) return nullptr;
        if (starts_xs(t->base)) return t->base;
        t = xsd_simple_base(schema->simple_types, t);
    }
    return nullptr;
}

bool xsd_put_typed_value(quorvel_grow_array<char>& out, const char* builtin, const char* value) {
    if (!value) value = "";
    const char* local = starts_xs(builtin) ? builtin + 3 : nullptr;
    if (!local || one_of(local, kStringFamily, sizeof kStringFamily / sizeof *kStringFamily)) {
        // Text, and values read without a type: as written, but with the
        // white space of the token types collapsed.
        if (!out.push('s')) return false;
        if (!local || std::strcmp(local, "string") == 0 || std::strcmp(local, "normalizedString") == 0)
            return put(out, value, std::strlen(value));
        return put_collapsed(out, value);
    }
    size_t mark = out.count;
    if (one_of(local, kDecimalFamily, sizeof kDecimalFamily / sizeof *kDecimalFamily)) {
        if (out.push('d') && put_decimal(out, value)) return true;
    } else if (std::strcmp(local, "float") == 0 || std::strcmp(local, "double") == 0) {
        // Tagged apart from the decimals ('d'): a double is never equal to
        // a decimal, however alike their printed forms.
        if (out.push(local[0] == 'f' ? 'f' : 'D') && put_floating(out, value, local[0] == 'f')) return true;
    } else if (std::strcmp(local, "duration") == 0 || std::strcmp(local, "dayTimeDuration") == 0 ||
               std::strcmp(local, "yearMonthDuration") == 0) {
        if (out.push('P') && put_duration(out, value)) return true;
    } else if (std::strncmp(local, "date", 4) == 0 || local[0] == 'g' || std::strcmp(local, "time") == 0) {
        // The date and time forms name an instant (its start, for a day, a
        // month or a year; a time's on one reference day): equal instants
        // are equal values whatever zones they name.
        const char* primitive = std::strcmp(local, "dateTimeStamp") == 0 ? "dateTime" : local;
        if (out.push('o') && put(out, primitive, std::strlen(primitive)) && out.push('\x01') &&
            xsd_put_moment_key(out, builtin, value))
            return true;
    } else if (std::strcmp(local, "boolean") == 0) {
        const char* v = value;
        while (is_ws(*v)) v++;
        size_t n = 0;
        while (v[n] && !is_ws(v[n])) n++;
        bool yes = (n == 4 && std::memcmp(v, "true", 4) == 0) || (n == 1 && v[0] == '1');
        bool no = (n == 5 && std::memcmp(v, "false", 5) == 0) || (n == 1 && v[0] == '0');
        if ((yes || no) && out.push('b') && out.push(yes ? '1' : '0')) return true;
    } else {
        // Other types: their primitive's name, then the collapsed text (hex
        // digits in one case).
        const char* primitive = local;
        if (std::strcmp(local, "dateTimeStamp") == 0) primitive = "dateTime";
        if (std::strcmp(local, "dayTimeDuration") == 0 || std::strcmp(local, "yearMonthDuration") == 0)
            primitive = "duration";
        if (out.push('o') && put(out, primitive, std::strlen(primitive)) && out.push('\x01')) {
            size_t start = out.count;
            if (put_collapsed(out, value)) {
                if (std::strcmp(local, "hexBinary") == 0)
                    for (size_t i = start; i < out.count; i++)
                        if (out.data[i] >= 'a' && out.data[i] <= 'f') out.data[i] = char(out.data[i] - 'a' + 'A');
                // Spaces between base64 characters carry no octets.
                if (std::strcmp(local, "base64Binary") == 0) {
                    size_t w = start;
                    for (size_t i = start; i < out.count; i++)
                        if (out.data[i] != ' ') out.data[w++] = out.data[i];
                    out.count = w;
                }
                return true;
            }
        }
    }
    // A value its type does not read (already reported as invalid): as text.
    out.count = mark;
    return out.push('x') && put(out, value, std::strlen(value));
}

bool xsd_put_list_value(quorvel_grow_array<char>& out, const quorvel_xsd* schema, const xsd_simple_type* list,
                        const char* value) {
    if (!value) value = "";
    // The item type: a built-in by name, else its record (a union's items
    // are each read by the member that takes them).
    const char* item_builtin = nullptr;
    const xsd_simple_type* item = list->item_inline;
    if (!item && list->item_type) {
        const char* name = xsd_local_name(list->item_type);
        if (name && starts_xs(name)) {
            item_builtin = xsd_builtin_interned(name);
        } else if (name) {
            item = xsd_simple_named(schema->simple_types, list, name, -1);
            if (!item && xsd_builtin_known(name)) {
                char full[64];
                std::snprintf(full, sizeof full, "xs:%s", name);
                item_builtin = xsd_builtin_interned(full);
            }
        }
    }
    size_t start = out.count;
    if (!out.push('L')) return false;
    quorvel_grow_array<char> token;
    bool ok = true;
    size_t items = 0;
    for (const char* p = value; *p && ok;) {
        while (is_ws(*p)) p++;
        if (!*p) break;
        const char* s = p;
        while (*p && !is_ws(*p)) p++;
        // The item as a string of its own: on the stack when it is short.
        size_t n = size_t(p - s);
        char small[128];
        const char* text = small;
        if (n < sizeof small) {
            std::memcpy(small, s, n);
            small[n] = 0;
        } else {
            token.count = 0;
            ok = put(token, s, n) && token.push('\0');
            if (!ok) break;
            text = token.data;
        }
        const char* builtin = item_builtin;
        if (!builtin && item) {
            bool inner = false;
            builtin = xsd_builtin_root(schema, item, text, &inner);
            if (inner) builtin = nullptr;
        }
        ok = out.push('\x02') && xsd_put_typed_value(out, builtin, text);
        items++;
    }
    token.release();
    // A list of one item is equal to that item as an atomic value.
    if (ok && items == 1) {
        std::memmove(out.data + start, out.data + start + 2, out.count - start - 2);
        out.count -= 2;
    }
    return ok;
}

// ---- node types ----------------------------------------------------------------

uint64_t xsd_node_types::hash(const quorvel_element* owner, const char* attr) {
    // Records are aligned, so the address's low bits say nothing: every bit
    // is mixed into every other before the table takes the low ones.
    uint64_t h = uint64_t(uintptr_t(owner));
    if (attr) h ^= hash_text(attr, std::strlen(attr));
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

bool xsd_node_types::put(quorvel_element* owner, const char* attr, const char* builtin, const char* fallback,
                         const xsd_simple_type* list) {
    if ((count + 1) * 4 > cap * 3) {
        size_t ncap = cap ? cap * 2 : 64;
        auto* fresh = static_cast<xsd_node_type*>(quorvel_work_calloc(ncap * sizeof(xsd_node_type)));
        if (!fresh) return false;
        for (size_t i = 0; i < cap; i++) {
            if (!slots[i].owner) continue;
            size_t s = hash(slots[i].owner, slots[i].attr) & (ncap - 1);
            while (fresh[s].owner) s = (s + 1) & (ncap - 1);
            fresh[s] = slots[i];
        }
        quorvel_work_free(slots);
        slots = fresh;
        cap = ncap;
    }
    size_t s = hash(owner, attr) & (cap - 1);
    while (slots[s].owner) {
        if (slots[s].owner == owner && (attr ? slots[s].attr && std::strcmp(slots[s].attr, attr) == 0 : !slots[s].attr)) {
            slots[s].builtin = builtin;
            slots[s].fallback = fallback;
            slots[s].list = list;
            return true;
        }
        s = (s + 1) & (cap - 1);
    }
    slots[s] = xsd_node_type{owner, attr, builtin, fallback, list};
    count++;
    return true;
}

const xsd_node_type* xsd_node_types::get(const quorvel_element* owner, const char* attr) const {
    if (!cap || !owner) return nullptr;
    size_t s = hash(owner, attr) & (cap - 1);
    while (slots[s].owner) {
        if (slots[s].owner == owner && (attr ? slots[s].attr && std::strcmp(slots[s].attr, attr) == 0 : !slots[s].attr))
            return &slots[s];
        s = (s + 1) & (cap - 1);
    }
    return nullptr;
}

void xsd_node_types::release() {
    quorvel_work_free(slots);
    slots = nullptr;
    cap = count = 0;
}

// ---- IDs -----------------------------------------------------------------------------

namespace {

// The length of a stored ID: up to the white space or NUL that ends it.
size_t token_length(const char* p) {
    size_t n = 0;
    while (p[n] && !is_ws(p[n])) n++;
    return n;
}

bool same_token(const char* stored, const char* value, size_t len) {
    return std::memcmp(stored, value, len) == 0 && (!stored[len] || is_ws(stored[len]));
}

}  // namespace

bool xsd_id_set::add(const char* value, size_t len, const quorvel_element* owner, bool* duplicate) {
    *duplicate = false;
    if ((count + 1) * 4 > cap * 3) {
        size_t ncap = cap ? cap * 2 : 64;
        auto* fresh = static_cast<xsd_id_entry*>(quorvel_work_calloc(ncap * sizeof(xsd_id_entry)));
        if (!fresh) return false;
        for (size_t i = 0; i < cap; i++) {
            const char* t = slots[i].text;
            if (!t) continue;
            size_t s = hash_text(t, token_length(t)) & (ncap - 1);
            while (fresh[s].text) s = (s + 1) & (ncap - 1);
            fresh[s] = slots[i];
        }
        quorvel_work_free(slots);
        slots = fresh;
        cap = ncap;
    }
    size_t s = hash_text(value, len) & (cap - 1);
    while (slots[s].text) {
        if (same_token(slots[s].text, value, len)) {
            *duplicate = slots[s].owner != owner;
            return true;
        }
        s = (s + 1) & (cap - 1);
    }
    slots[s] = xsd_id_entry{value, owner};
    count++;
    return true;
}

bool xsd_id_set::contains(const char* value, size_t len) const {
    if (!cap) return false;
    size_t s = hash_text(value, len) & (cap - 1);
    while (slots[s].text) {
        if (same_token(slots[s].text, value, len)) return true;
        s = (s + 1) & (cap - 1);
    }
    return false;
}

void xsd_id_set::release() {
    quorvel_work_free(slots);
    slots = nullptr;
    cap = count = 0;
}
