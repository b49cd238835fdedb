// Fuzz target for the datatype checker: a built-in type name and a value go
// through the lexical check, and the same value through a simple type made
// from the input (pattern, length, bounds, digits, white space) and through
// a list of it. The answers stay in range, normalisation of the ends never
// changes a built-in's answer, and a one-item list agrees with its item.
// The value and the bound, when both are valid, compare alike both ways
// round (equality symmetric, order antisymmetric, a strict order never
// with equal values), and a value equals itself. A bound facet alone
// admits the value exactly when the order says it should (inclusive bounds
// admit an equal value, exclusive ones do not), and a length facet alone
// admits a string, token or hexBinary value exactly when it holds the
// value's length, counted here in characters (octets for hexBinary).
//
// Input: one type byte (or, past the table, a type name segment), one
// option byte, the pattern and a bound as length-prefixed segments, then
// the value.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "xsd/xsd.h"

namespace {

const char* const kTypes[] = {
    "xs:string", "xs:normalizedString", "xs:token", "xs:Name", "xs:NMTOKEN", "xs:NCName", "xs:ID",
    "xs:IDREF", "xs:ENTITY", "xs:language", "xs:anyURI", "xs:QName", "xs:boolean", "xs:decimal",
    "xs:integer", "xs:nonNegativeInteger", "xs:positiveInteger", "xs:nonPositiveInteger",
    "xs:negativeInteger", "xs:long", "xs:int", "xs:short", "xs:byte", "xs:unsignedLong",
    "xs:unsignedInt", "xs:unsignedShort", "xs:unsignedByte", "xs:float", "xs:double", "xs:date",
    "xs:gYearMonth", "xs:gYear", "xs:gMonthDay", "xs:gDay", "xs:gMonth", "xs:dateTime", "xs:time",
    "xs:duration", "xs:dayTimeDuration", "xs:yearMonthDuration", "xs:hexBinary", "xs:base64Binary",
    "xs:anySimpleType",
};
constexpr size_t kTypeCount = sizeof kTypes / sizeof kTypes[0];

bool preserves(const std::string& type) { return type == "xs:string" || type == "xs:normalizedString"; }

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

xsd_simple_type restriction_of(const std::string& type) {
    xsd_simple_type t;
    memset(&t, 0, sizeof t);
    t.name = const_cast<char*>("T");
    t.base = const_cast<char*>(type.c_str());
    t.length = t.min_length = t.max_length = t.total_digits = t.fraction_digits = -1;
    return t;
}

// Whether the restriction of type with one facet, set by set, admits value.
template <typename Set>
int admits(const std::string& type, const std::string& value, Set&& set) {
    xsd_simple_type t = restriction_of(type);
    set(t);
    int answer = xsd_valid_chain(&t, &t, value.c_str(), 0);
    xsd_simple_release_cache(&t);
    return answer;
}

// The length a length facet measures for a value of type, or -1 where this
// check does not count it: characters of a string (white space collapsed
// for a token), octets of hexBinary.
int64_t facet_length(const std::string& type, const std::string& value) {
    std::string v = value;
    if (type == "xs:token" || type == "xs:hexBinary") {
        std::string collapsed;
        for (char c : value) {
            bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
            if (space) {
                if (!collapsed.empty() && collapsed.back() != ' ') collapsed += ' ';
            } else {
                collapsed += c;
            }
        }
        if (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
        v = collapsed;
    } else if (type != "xs:string" && type != "xs:normalizedString") {
        return -1;
    }
    if (type == "xs:hexBinary") return static_cast<int64_t>(v.size() / 2);
    int64_t characters = 0;
    for (unsigned char c : v) characters += (c & 0xC0) != 0x80;
    return characters;
}

void check_bounds_alone(const std::string& type, const std::string& value, const std::string& bound, int order) {
    const char* b = bound.c_str();
    if (order >= -1 && order <= 1) {
        struct {
            const char* name;
            bool admitted;
            char* xsd_simple_type::*facet;
        } const bounds[] = {
            {"minInclusive", order >= 0, &xsd_simple_type::min_inclusive},
            {"minExclusive", order > 0, &xsd_simple_type::min_exclusive},
            {"maxInclusive", order <= 0, &xsd_simple_type::max_inclusive},
            {"maxExclusive", order < 0, &xsd_simple_type::max_exclusive},
        };
        for (const auto& f : bounds) {
            int answer = admits(type, value, [&](xsd_simple_type& t) { t.*f.facet = const_cast<char*>(b); });
            if (answer != (f.admitted ? 1 : 0))
                fuzz::fail("%s %s of %s: %s answers %d, the order %d", f.name, b, type.c_str(), value.c_str(), answer,
                           order);
        }
    }
}

void check_lengths_alone(const std::string& type, const std::string& value) {
    int64_t n = facet_length(type, value);
    if (n < 0 || n > 1000) return;
    struct {
        const char* name;
        int64_t limit;
        bool admitted;
        int64_t xsd_simple_type::*facet;
    } const lengths[] = {
        {"length", n, true, &xsd_simple_type::length},
        {"length", n + 1, false, &xsd_simple_type::length},
        {"maxLength", n, true, &xsd_simple_type::max_length},
        {"maxLength", n - 1, false, &xsd_simple_type::max_length},
        {"minLength", n, true, &xsd_simple_type::min_length},
        {"minLength", n + 1, false, &xsd_simple_type::min_length},
    };
    for (const auto& f : lengths) {
        if (f.limit < 0) continue;
        int answer = admits(type, value, [&](xsd_simple_type& t) { t.*f.facet = f.limit; });
        if (answer != (f.admitted ? 1 : 0))
            fuzz::fail("%s %lld of %s: %s answers %d", f.name, static_cast<long long>(f.limit), type.c_str(),
                       value.c_str(), answer);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::warm_thread();
    fuzz::input in(data, size);
    uint8_t pick = in.byte();
    std::string type = pick < kTypeCount ? std::string(kTypes[pick]) : in.segment();
    uint8_t options = in.byte();
    std::string pattern = in.segment();
    std::string bound = in.segment();
    std::string value = in.rest();
    if (value.size() > 8192) return 0;
    for (std::string* s : {&type, &pattern, &bound, &value})
        for (char& c : *s)
            if (c == '\0') c = 'x';

    int r = quorvel_xsd_builtin_valid(type.c_str(), value.c_str());
    if (r < -1 || r > 1) fuzz::fail("builtin answer %d", r);
    if (r != xsd_builtin_valid_n(type.c_str(), value.data(), value.size())) fuzz::fail("counted form differs");
    if (!preserves(type)) {
        std::string padded = " \t" + value + "\r\n ";
        if (quorvel_xsd_builtin_valid(type.c_str(), padded.c_str()) != r)
            fuzz::fail("white space around the value changed the answer for %s", type.c_str());
    }

    if (r == 1 && quorvel_xsd_builtin_valid(type.c_str(), bound.c_str()) == 1) {
        const char* a = value.c_str();
        const char* b = bound.c_str();
        int equal = xsd_builtin_equal(type.c_str(), a, b);
        if (equal != xsd_builtin_equal(type.c_str(), b, a)) fuzz::fail("equality not symmetric for %s", type.c_str());
        int order = xsd_builtin_order(type.c_str(), a, b);
        int back = xsd_builtin_order(type.c_str(), b, a);
        if (order < -2 || order > 2) fuzz::fail("order answer %d", order);
        bool strict = order == -1 || order == 1;
        if ((strict && back != -order) || (!strict && back != order))
            fuzz::fail("order not antisymmetric for %s: %d and %d", type.c_str(), order, back);
        if (strict && equal) fuzz::fail("equal values in a strict order for %s", type.c_str());
        if (order == 0 && !equal) fuzz::fail("values of order 0 not equal for %s", type.c_str());
        if (xsd_builtin_equal(type.c_str(), a, a) != 1) fuzz::fail("a value differs from itself for %s", type.c_str());
        // Values as written, no white space to strip first.
        if (value == trimmed(value) && bound == trimmed(bound)) check_bounds_alone(type, value, bound, order);
    }
    if (r == 1 && value == trimmed(value)) check_lengths_alone(type, value);

    // A restriction of the type with facets from the input.
    xsd_simple_type t;
    memset(&t, 0, sizeof t);
    t.name = const_cast<char*>("T");
    t.base = const_cast<char*>(type.c_str());
    t.length = t.min_length = t.max_length = t.total_digits = t.fraction_digits = -1;
    if (options & 1) t.pattern = const_cast<char*>(pattern.c_str());
    if (options & 2) t.max_length = options >> 4;
    if (options & 4) t.min_inclusive = const_cast<char*>(bound.c_str());
    if (options & 8) t.total_digits = options >> 5;
    // The bound as the one enumeration value: a restriction whose value
    // passes is equal to it.
    xsd_enum_value only{const_cast<char*>(bound.c_str()), nullptr, nullptr};
    if ((options & 0xC0) == 0xC0) {
        t.enumerations = &only;
        t.enumeration_count = 1;
    }
    static char collapse[] = "collapse", replace[] = "replace";
    if (options & 16) t.white_space = (options & 32) ? collapse : replace;
    int direct = xsd_valid_chain(&t, &t, value.c_str(), 0);
    if (direct != 0 && direct != 1) fuzz::fail("chain answer %d", direct);
    if (direct == 1 && r == 0) fuzz::fail("restriction accepts what its base refuses");

    // A list of it: one item without white space agrees with the item.
    xsd_simple_type list;
    memset(&list, 0, sizeof list);
    list.name = const_cast<char*>("L");
    list.variety = XSD_VARIETY_LIST;
    list.item_type = const_cast<char*>("T");
    list.length = list.min_length = list.max_length = list.total_digits = list.fraction_digits = -1;
    t.next = &list;
    int listed = xsd_valid_chain(&t, &list, value.c_str(), 0);
    if (listed != 0 && listed != 1) fuzz::fail("list answer %d", listed);
    bool one_item = !value.empty() && value.find_first_of(" \t\r\n") == std::string::npos;
    if (one_item && listed != xsd_valid_chain(&t, &t, value.c_str(), 0)) fuzz::fail("one-item list differs");
    xsd_simple_release_cache(&t);
    return 0;
}
