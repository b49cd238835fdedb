// Conditional inclusion: the attributes of the versioning namespace
// (vc:minVersion, vc:maxVersion, vc:typeAvailable, vc:typeUnavailable,
// vc:facetAvailable, vc:facetUnavailable) keep or drop each element of a
// schema document before anything else reads it. The version is the one the
// schema is read by: 1.1 when the main document says version="1.1", else
// 1.0. A dropped element is taken out of the document with everything
// inside it, so no later check or capture sees it; a kept one is read like
// any other element. A condition that is not well written refuses a schema
// read by 1.1; the 1.0 rules do not judge it, and the element stays.
#include <cstdio>
#include <cstring>

#include "quorvel.h"
#include "xsd/xsd.h"

namespace {

constexpr char kVersioning[] = "http://www.w3.org/2007/XMLSchema-versioning";

bool is_space(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }

// A version number as a decimal (xs:decimal's lexical form), compared with
// the version the schema is read by: -1, 0 or 1 for below, equal or above;
// 2 when the text is not a decimal.
int against(const char* text, bool v11) {
    const char* p = text;
    while (is_space(*p)) p++;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // Whole part and first nine digits of the fraction; versions are short.
    uint64_t whole = 0, fraction = 0;
    int whole_digits = 0, fraction_digits = 0;
    bool more_fraction = false;
    while (*p >= '0' && *p <= '9') {
        if (whole < 1000000000ull) whole = whole * 10 + uint64_t(*p - '0');
        whole_digits++;
        p++;
    }
    if (*p == '.') {
        p++;
        while (*p >= '0' && *p <= '9') {
            if (fraction_digits < 9)
                fraction = fraction * 10 + uint64_t(*p - '0'), fraction_digits++;
            else if (*p != '0')
                more_fraction = true;
            p++;
        }
    }
    while (is_space(*p)) p++;
    if (*p || whole_digits + fraction_digits == 0) return 2;
    for (int i = fraction_digits; i < 9; i++) fraction *= 10;
    const uint64_t own_whole = 1, own_fraction = v11 ? 100000000ull : 0;
    if (negative && (whole || fraction || more_fraction)) return -1;
    if (whole != own_whole) return whole < own_whole ? -1 : 1;
    if (fraction != own_fraction) return fraction < own_fraction ? -1 : 1;
    return more_fraction ? 1 : 0;
}

// Built-in types and facets that only version 1.1 knows.
bool only_1_1_type(const char* local) {
    static const char* const kNames[] = {"anyAtomicType", "dateTimeStamp", "dayTimeDuration", "yearMonthDuration",
                                         "error"};
    for (const char* n : kNames)
        if (!std::strcmp(local, n)) return true;
    return false;
}

bool type_available(const char* ns, const char* local, bool v11) {
    if (std::strcmp(ns, kXsdNamespace) != 0) return false;
    if (!std::strcmp(local, "anyType")) return true;
    if (only_1_1_type(local)) return v11;
    return xsd_builtin_known(local);
}

bool facet_available(const char* ns, const char* local, bool v11) {
    if (std::strcmp(ns, kXsdNamespace) != 0) return false;
    static const char* const kFacets[] = {"length",       "minLength",    "maxLength",    "pattern",
                                          "enumeration",  "whiteSpace",   "maxInclusive", "maxExclusive",
                                          "minInclusive", "minExclusive", "totalDigits",  "fractionDigits"};
    for (const char* f : kFacets)
        if (!std::strcmp(local, f)) return true;
    return v11 && (!std::strcmp(local, "assertion") || !std::strcmp(local, "explicitTimezone"));
}

struct verdict {
    bool keep = true;
    const char* fault = nullptr;  // the condition's own fault, with the attribute's name
    char name[64] = {};
};

// How many names of a QName list are available (as types, or as facets),
// and how many it names; false with the fault set for a name that is no
// QName with a bound prefix.
bool count_available(quorvel_element* e, const char* list, bool facets, bool v11, int* available, int* total) {
    *available = *total = 0;
    for (const char* p = list; *p;) {
        while (is_space(*p)) p++;
        const char* start = p;
        while (*p && !is_space(*p)) p++;
        size_t n = size_t(p - start);
        if (!n) break;
        char qname[512];
        if (n >= sizeof qname) return false;
        std::memcpy(qname, start, n);
        qname[n] = 0;
        const char* ns = nullptr;
        const char* local = nullptr;
        if (!xsd_resolve_qname(e, qname, &ns, &local) || !*local) return false;
        (*total)++;
        if (facets ? facet_available(ns, local, v11) : type_available(ns, local, v11)) (*available)++;
    }
    return true;
}

// Whether e is kept: every condition it carries must hold.
void judge(quorvel_element* e, bool v11, verdict* out) {
    for (quorvel_attribute* a = quorvel_element_first_attribute(e); a && out->keep; a = quorvel_attribute_next(a)) {
        const char* uri = quorvel_attribute_namespace_uri(a);
        if (!uri || std::strcmp(uri, kVersioning) != 0) continue;
        const char* local = quorvel_attribute_get_name(a);
        if (const char* colon = std::strchr(local, ':')) local = colon + 1;
        const char* value = quorvel_attribute_get_value(e, a);
        if (!value) value = "";
        std::snprintf(out->name, sizeof out->name, "vc:%s", local);
        if (!std::strcmp(local, "minVersion") || !std::strcmp(local, "maxVersion")) {
            int cmp = against(value, v11);
            if (cmp == 2) {
                out->fault = "is not a decimal number";
                return;
            }
            // minVersion: kept from that version on; maxVersion: below it.
            out->keep = local[1] == 'i' ? cmp <= 0 : cmp > 0;
        } else if (!std::strcmp(local, "typeAvailable") || !std::strcmp(local, "typeUnavailable") ||
                   !std::strcmp(local, "facetAvailable") || !std::strcmp(local, "facetUnavailable")) {
            int available = 0, total = 0;
            if (!count_available(e, value, local[0] == 'f', v11, &available, &total)) {
                out->fault = "names something that is not a QName with a bound prefix";
                return;
            }
            // Available: every name is; unavailable: some name is not.
            bool wants_available = std::strstr(local, "Unavailable") == nullptr;
            out->keep = wants_available ? available == total : available < total;
        }
    }
}

}  // namespace

int xsd_apply_conditions(quorvel_xsd* x, quorvel_element* root, bool v11) {
    if (!root) return 0;
    quorvel_grow_array<quorvel_element*> stack;
    quorvel_grow_array<quorvel_element*> dropped;
    int result = 0;
    if (!stack.push(root)) result = xsd_check_fail(x, "out of memory while reading the schema");
    while (stack.count && !result) {
        quorvel_element* e = stack.data[--stack.count];
        verdict v;
        judge(e, v11, &v);
        if (v.fault && v11) {
            xsd_error_site(e);
            result = xsd_check_fail(x, "the %s attribute %s", v.name, v.fault);
            break;
        }
        // A schema read by the 1.0 rules does not judge how a condition is
        // written: one it cannot read leaves the element in.
        if (!v.keep) {
            if (!dropped.push(e)) result = xsd_check_fail(x, "out of memory while reading the schema");
            continue;
        }
        for (quorvel_element* k = xsd_first_child_element(e); k && !result;
             k = xsd_next_element(k))
            if (!stack.push(k)) result = xsd_check_fail(x, "out of memory while reading the schema");
    }
    // Taken out once the walk is done; a dropped schema element keeps no
    // component (its children go, the element stays as the document's root).
    for (size_t i = 0; i < dropped.count && !result; i++) {
        quorvel_element* e = dropped.data[i];
        quorvel_status s = e == root ? quorvel_element_remove_children(quorvel_element_as_node(e))
                                     : quorvel_node_unlink(quorvel_element_as_node(e));
        if (s != 0) result = xsd_check_fail(x, "out of memory while reading the schema");
    }
    stack.release();
    dropped.release();
    return result;
}
