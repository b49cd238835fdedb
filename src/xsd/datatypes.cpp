// Lexical checks of the built-in datatypes. Each check is one forward scan
// over the value with no allocation. Before it, the value is white-space
// normalised as the type's whiteSpace facet says: xs:string keeps it,
// xs:normalizedString replaces each tab, line feed and carriage return by a
// space, and every other type collapses (leading and trailing white space
// dropped, inner runs made one space). A collapsed value that still
// contains a space fails every type whose lexical form has none, so for
// those the collapse is a trim; only xs:token and xs:anyURI see inner runs.
#include <cctype>
#include <cstdint>
#include <cstring>

#include "quorvel.h"
#include "xsd/xsd.h"

namespace {

struct numeric_row {
    const char* name;
    int64_t min;
    int64_t max;
};

// The bounds of the integer types. xs:integer is kept to 64 bits, and the
// largest xs:unsignedLong to 2^63-1, as values are read as signed 64-bit.
const numeric_row k_numerics[] = {
    {"xs:integer", INT64_MIN, INT64_MAX},
    {"xs:nonNegativeInteger", 0, INT64_MAX},
    {"xs:positiveInteger", 1, INT64_MAX},
    {"xs:nonPositiveInteger", INT64_MIN, 0},
    {"xs:negativeInteger", INT64_MIN, -1},
    {"xs:long", INT64_MIN, INT64_MAX},
    {"xs:int", -2147483648LL, 2147483647},
    {"xs:short", -32768, 32767},
    {"xs:byte", -128, 127},
    {"xs:unsignedLong", 0, INT64_MAX},
    {"xs:unsignedInt", 0, 4294967295LL},
    {"xs:unsignedShort", 0, 65535},
    {"xs:unsignedByte", 0, 255},
    {nullptr, 0, 0},
};

inline bool xml_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
inline bool digit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool alpha(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
inline bool alnum(unsigned char c) { return alpha(c) || digit(c); }
inline bool xdigit(unsigned char c) { return digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

// A cursor over [p, end).
struct span {
    const unsigned char* p;
    const unsigned char* end;
    bool at_end() const { return p == end; }
    bool is(char c) const { return p < end && *p == static_cast<unsigned char>(c); }
    bool eat(char c) {
        if (!is(c)) return false;
        p++;
        return true;
    }
};

bool two_digits(span& s, int* out) {
    if (s.end - s.p < 2 || !digit(s.p[0]) || !digit(s.p[1])) return false;
    if (out) *out = (s.p[0] - '0') * 10 + (s.p[1] - '0');
    s.p += 2;
    return true;
}

// The days of a month; February has 29 in leap years of the proleptic
// Gregorian calendar (year 0 is a leap year, as 1 BCE).
int days_in_month(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : days[month - 1];
}

// Four year digits, "-", a month 01..12 and, with the day, "-" and a day
// that the month has.
bool ymd(span& s, bool with_day) {
    int year = 0;
    for (int i = 0; i < 4; i++) {
        if (s.at_end() || !digit(*s.p)) return false;
        year = year * 10 + (*s.p - '0');
        s.p++;
    }
    int month = 0, day = 0;
    if (!s.eat('-') || !two_digits(s, &month) || month < 1 || month > 12) return false;
    if (!with_day) return true;
    return s.eat('-') && two_digits(s, &day) && day >= 1 && day <= days_in_month(year, month);
}

// Nothing, "Z", or "+hh:mm" / "-hh:mm" up to 14:00, then the end.
bool tz_optional(span& s) {
    if (s.eat('Z')) return s.at_end();
    if (s.is('+') || s.is('-')) {
        s.p++;
        int hours = 0, minutes = 0;
        return two_digits(s, &hours) && s.eat(':') && two_digits(s, &minutes) && s.at_end() && minutes < 60 &&
               (hours < 14 || (hours == 14 && minutes == 0));
    }
    return s.at_end();
}

// hh:mm[:ss[.f+]] (hours 00 to 23, or 24:00:00 for the end of a day) then
// an optional timezone and the end.
bool time_tail(span& s) {
    int hours = 0, minutes = 0, seconds = 0;
    bool fraction_zero = true;
    if (!two_digits(s, &hours) || !s.eat(':') || !two_digits(s, &minutes)) return false;
    if (s.eat(':')) {
        if (!two_digits(s, &seconds)) return false;
        if (s.eat('.')) {
            if (s.at_end() || !digit(*s.p)) return false;
            for (; !s.at_end() && digit(*s.p); s.p++) fraction_zero &= *s.p == '0';
        }
    }
    if (minutes > 59 || seconds > 59) return false;
    if (hours > 24 || (hours == 24 && (minutes || seconds || !fraction_zero))) return false;
    return tz_optional(s);
}

bool ncname(const unsigned char* p, const unsigned char* end) {
    if (p == end) return false;
    if (!(alpha(*p) || *p == '_' || *p >= 0x80)) return false;
    for (p++; p < end; p++)
        if (!(alnum(*p) || *p == '_' || *p == '-' || *p == '.' || *p >= 0x80)) return false;
    return true;
}

bool name_char(unsigned char c) { return alnum(c) || c == '-' || c == '.' || c == ':' || c == '_' || c >= 0x80; }

bool check_token(const unsigned char*, const unsigned char*) {
    // After collapse every value is a token: no leading, trailing or
    // doubled space and no tab or line end remains.
    return true;
}

bool check_name(const unsigned char* p, const unsigned char* end) {
    if (p == end) return false;
    if (!(alpha(*p) || *p == '_' || *p == ':' || *p >= 0x80)) return false;
    for (p++; p < end; p++)
        if (!name_char(*p)) return false;
    return true;
}

bool check_nmtoken(const unsigned char* p, const unsigned char* end) {
    if (p == end) return false;
    for (; p < end; p++)
        if (!name_char(*p)) return false;
    return true;
}

bool check_language(const unsigned char* p, const unsigned char* end) {
    int n = 0;
    while (p < end && alpha(*p)) p++, n++;
    if (n < 1 || n > 8) return false;
    while (p < end) {
        if (*p != '-') return false;
        p++;
        n = 0;
        while (p < end && alnum(*p)) p++, n++;
        if (n < 1 || n > 8) return false;
    }
    return true;
}

bool check_any_uri(const unsigned char* p, const unsigned char* end) {
    // The value is trimmed already; inner tabs and line ends collapse to
    // spaces, which are allowed.
    for (const unsigned char* q = p; q < end; q++)
        if (*q >= 1 && *q <= 31 && !xml_space(*q)) return false;
    return true;
}

bool check_qname(const unsigned char* p, const unsigned char* end) {
    const unsigned char* colon = static_cast<const unsigned char*>(memchr(p, ':', static_cast<size_t>(end - p)));
    if (!colon) return ncname(p, end);
    // The prefix is tested in place; its length is bounded as names of
    // prefixes are elsewhere in the library.
    if (colon - p > 255) return false;
    return ncname(p, colon) && ncname(colon + 1, end);
}

bool equals(const unsigned char* p, const unsigned char* end, const char* word) {
    size_t n = strlen(word);
    return static_cast<size_t>(end - p) == n && memcmp(p, word, n) == 0;
}

bool check_boolean(const unsigned char* p, const unsigned char* end) {
    return equals(p, end, "true") || equals(p, end, "false") || equals(p, end, "0") || equals(p, end, "1");
}

bool check_decimal(const unsigned char* p, const unsigned char* end) {
    if (p < end && (*p == '+' || *p == '-')) p++;
    int digits = 0;
    while (p < end && digit(*p)) p++, digits++;
    if (p < end && *p == '.') {
        p++;
        while (p < end && digit(*p)) p++, digits++;
    }
    return digits > 0 && p == end;
}

bool check_integer(const unsigned char* p, const unsigned char* end, const numeric_row& row) {
    if (p == end) return false;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        p++;
        if (p == end) return false;
    }
    for (const unsigned char* q = p; q < end; q++)
        if (!digit(*q)) return false;
    while (end - p > 1 && *p == '0') p++;
    if (end - p > 19) return false;
    uint64_t magnitude = 0;
    for (; p < end; p++) magnitude = magnitude * 10 + static_cast<uint64_t>(*p - '0');
    // Read as a signed 64-bit value: beyond that range is out of every row.
    int64_t v;
    if (negative) {
        if (magnitude > static_cast<uint64_t>(INT64_MAX) + 1) return false;
        v = magnitude == static_cast<uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(magnitude);
    } else {
        if (magnitude > static_cast<uint64_t>(INT64_MAX)) return false;
        v = static_cast<int64_t>(magnitude);
    }
    return v >= row.min && v <= row.max;
}

bool check_float(const unsigned char* p, const unsigned char* end) {
    if (equals(p, end, "INF") || equals(p, end, "-INF") || equals(p, end, "NaN")) return true;
    if (p < end && (*p == '+' || *p == '-')) p++;
    int digits = 0;
    while (p < end && digit(*p)) p++, digits++;
    if (p < end && *p == '.') {
        p++;
        while (p < end && digit(*p)) p++, digits++;
    }
    if (digits == 0) return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        p++;
        if (p < end && (*p == '+' || *p == '-')) p++;
        int exp = 0;
        while (p < end && digit(*p)) p++, exp++;
        if (exp == 0) return false;
    }
    return p == end;
}

// -?P[nY][nM][nD][T[nH][nM][n[.n]S]]: the designators in that order, each
// once, at least one of them, and at least one after T; only seconds take
// a fraction (with digits after the point).
bool check_duration(const unsigned char* p, const unsigned char* end) {
    span s{p, end};
    s.eat('-');
    if (!s.eat('P')) return false;
    static const char kOrder[] = "YMDHMS";  // T stands between D and H
    int next = 0;                           // index in kOrder of the next allowed designator
    int numbers = 0, numbers_after_t = 0;
    bool in_time = false;
    while (!s.at_end()) {
        if (s.eat('T')) {
            if (in_time) return false;
            in_time = true;
            if (next < 3) next = 3;
            continue;
        }
        if (!digit(*s.p)) return false;
        while (!s.at_end() && digit(*s.p)) s.p++;
        bool fraction = false;
        if (s.eat('.')) {
            if (s.at_end() || !digit(*s.p)) return false;
            while (!s.at_end() && digit(*s.p)) s.p++;
            fraction = true;
        }
        if (s.at_end()) return false;
        unsigned char designator = *s.p++;
        int at = next;
        while (at < 6 && kOrder[at] != designator) at++;
        if (at == 6 || (at >= 3) != in_time || (fraction && designator != 'S')) return false;
        next = at + 1;
        numbers++;
        if (in_time) numbers_after_t++;
    }
    return numbers > 0 && (!in_time || numbers_after_t > 0);
}

bool check_hex(const unsigned char* p, const unsigned char* end) {
    if ((end - p) % 2) return false;
    for (; p < end; p++)
        if (!xdigit(*p)) return false;
    return true;
}

bool b64_char(unsigned char c) { return alnum(c) || c == '+' || c == '/'; }

bool check_base64(const unsigned char* p, const unsigned char* end) {
    size_t n = static_cast<size_t>(end - p);
    size_t full = n - n % 4;
    for (size_t i = 0; i < full; i += 4) {
        const unsigned char* g = p + i;
        if (!b64_char(g[0]) || !b64_char(g[1])) return false;
        if (g[2] == '=') {
            if (g[3] != '=') return false;
        } else {
            if (!b64_char(g[2])) return false;
            if (g[3] != '=' && !b64_char(g[3])) return false;
        }
    }
    for (size_t i = full; i < n; i++)
        if (!b64_char(p[i]) && p[i] != '=') return false;
    return true;
}

enum class kind : uint8_t {
    string, token, name, nmtoken, ncname, language, any_uri, qname, boolean, decimal, integer, floating,
    date, g_year_month, g_year, g_month_day, g_day, date_time, time, duration, hex, base64,
};

struct type_row {
    const char* local;  // after "xs:"
    kind k;
    int8_t numeric;  // row of k_numerics for integer types
};

// Sorted by local name (strcmp order) for a binary search.
const type_row k_types[] = {
    {"ENTITY", kind::ncname, -1},
    {"ID", kind::ncname, -1},
    {"IDREF", kind::ncname, -1},
    {"NCName", kind::ncname, -1},
    {"NMTOKEN", kind::nmtoken, -1},
    {"Name", kind::name, -1},
    {"QName", kind::qname, -1},
    {"anyURI", kind::any_uri, -1},
    {"base64Binary", kind::base64, -1},
    {"boolean", kind::boolean, -1},
    {"byte", kind::integer, 8},
    {"date", kind::date, -1},
    {"dateTime", kind::date_time, -1},
    {"dayTimeDuration", kind::duration, -1},
    {"decimal", kind::decimal, -1},
    {"double", kind::floating, -1},
    {"duration", kind::duration, -1},
    {"float", kind::floating, -1},
    {"gDay", kind::g_day, -1},
    {"gMonth", kind::g_day, -1},
    {"gMonthDay", kind::g_month_day, -1},
    {"gYear", kind::g_year, -1},
    {"gYearMonth", kind::g_year_month, -1},
    {"hexBinary", kind::hex, -1},
    {"int", kind::integer, 6},
    {"integer", kind::integer, 0},
    {"language", kind::language, -1},
    {"long", kind::integer, 5},
    {"negativeInteger", kind::integer, 4},
    {"nonNegativeInteger", kind::integer, 1},
    {"nonPositiveInteger", kind::integer, 3},
    {"normalizedString", kind::string, -1},
    {"positiveInteger", kind::integer, 2},
    {"short", kind::integer, 7},
    {"string", kind::string, -1},
    {"time", kind::time, -1},
    {"token", kind::token, -1},
    {"unsignedByte", kind::integer, 12},
    {"unsignedInt", kind::integer, 10},
    {"unsignedLong", kind::integer, 9},
    {"unsignedShort", kind::integer, 11},
    {"yearMonthDuration", kind::duration, -1},
};

const type_row* find_type(const char* type) {
    if (strncmp(type, "xs:", 3) != 0) return nullptr;
    const char* t = type + 3;
    size_t lo = 0, hi = sizeof k_types / sizeof k_types[0];
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        int c = strcmp(t, k_types[mid].local);
        if (c == 0) return &k_types[mid];
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return nullptr;
}

bool check_years(span& s) {
    for (int i = 0; i < 4; i++) {
        if (s.at_end() || !digit(*s.p)) return false;
        s.p++;
    }
    return true;
}

int check_kind(const type_row& row, const unsigned char* p, const unsigned char* end) {
    span s{p, end};
    switch (row.k) {
    case kind::string:
        return 1;
    case kind::token:
        return check_token(p, end);
    case kind::name:
        return check_name(p, end);
    case kind::nmtoken:
        return check_nmtoken(p, end);
    case kind::ncname:
        return ncname(p, end);
    case kind::language:
        return check_language(p, end);
    case kind::any_uri:
        return check_any_uri(p, end);
    case kind::qname:
        return check_qname(p, end);
    case kind::boolean:
        return check_boolean(p, end);
    case kind::decimal:
        return check_decimal(p, end);
    case kind::integer:
        return check_integer(p, end, k_numerics[row.numeric]);
    case kind::floating:
        return check_float(p, end);
    case kind::date:
        s.eat('-');
        return ymd(s, true) && tz_optional(s);
    case kind::g_year_month:
        s.eat('-');
        return ymd(s, false) && tz_optional(s);
    case kind::g_year:
        s.eat('-');
        return check_years(s) && tz_optional(s);
    case kind::g_month_day:
        if (!s.eat('-') || !s.eat('-') || !two_digits(s, nullptr)) return 0;
        if (s.at_end()) return 1;
        return s.eat('-') && two_digits(s, nullptr) && s.at_end();
    case kind::g_day:
        return s.eat('-') && s.eat('-') && two_digits(s, nullptr) && s.at_end();
    case kind::date_time:
        s.eat('-');
        if (!ymd(s, true)) return 0;
        if (!s.eat('T') && !s.eat(' ')) return 0;
        return time_tail(s);
    case kind::time:
        return time_tail(s);
    case kind::duration:
        return check_duration(p, end);
    case kind::hex:
        return check_hex(p, end);
    case kind::base64:
        return check_base64(p, end);
    }
    return -1;
}

}  // namespace

int xsd_is_ncname(const char* s) {
    if (!s) return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    return ncname(p, p + strlen(s));
}

int xsd_builtin_valid_n(const char* type_name, const char* value, size_t length) {
    if (!type_name || !value) return 0;
    const type_row* row = find_type(type_name);
    if (!row) return -1;
    if (row->k == kind::string) return 1;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(value);
    const unsigned char* end = p + length;
    // Collapse: the ends are dropped here; inner runs only matter to the
    // types that allow inner spaces, which accept any run.
    while (p < end && xml_space(*p)) p++;
    while (end > p && xml_space(end[-1])) end--;
    int r = check_kind(*row, p, end);
    // A NUL byte is no character of any type.
    if (r == 1 && memchr(p, 0, static_cast<size_t>(end - p))) return 0;
    return r;
}

int xsd_builtin_valid(const char* type_name, const char* value) {
    if (!type_name || !value) return 0;
    return xsd_builtin_valid_n(type_name, value, strlen(value));
}

extern "C" QUORVEL_API int quorvel_xsd_builtin_valid(const char* type_name, const char* value) {
    return xsd_builtin_valid(type_name, value);
}
