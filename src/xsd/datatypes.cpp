// Lexical checks of the built-in datatypes. Each check is one forward scan
// over the value with no allocation. Before it, the value is white-space
// normalised as the type's whiteSpace facet says: xs:string keeps it,
// xs:normalizedString replaces each tab, line feed and carriage return by a
// space, and every other type collapses (leading and trailing white space
// dropped, inner runs made one space). A collapsed value that still
// contains a space fails every type whose lexical form has none, so for
// those the collapse is a trim; only xs:token and xs:anyURI see inner runs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/utf8.h"
#include "quorvel.h"
#include "xsd/xsd.h"

namespace {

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
int days_in_month(int64_t year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : days[month - 1];
}

// Digits after a point with the trailing zeros dropped: the same fraction
// has one such form.
struct digits_view {
    const unsigned char* p = nullptr;
    size_t n = 0;
    bool operator==(const digits_view& o) const { return n == o.n && (n == 0 || memcmp(p, o.p, n) == 0); }
};

digits_view significant_fraction(const unsigned char* p, const unsigned char* end) {
    while (end > p && end[-1] == '0') end--;
    return {p, static_cast<size_t>(end - p)};
}

// ---- Dates and times ------------------------------------------------------------

// The fields a date or time form writes.
enum : uint8_t { kYear = 1, kMonth = 2, kDay = 4, kTime = 8 };

// A date or time as read. Fields the form does not write keep a reference
// value (year 1972, a leap year, so that --02-29 is a day), so every form
// maps to one instant that values of the same type can be compared by.
struct moment {
    int64_t year = 1972;
    int month = 1, day = 1, hour = 0, minute = 0, second = 0;
    digits_view fraction;
    bool zoned = false;
    int zone = 0;           // minutes east of UTC
    bool big_year = false;  // too many year digits for arithmetic: year holds the last four
    bool year_negative = false;
    digits_view year_digits;  // the year as written, sign apart
};

}  // namespace

thread_local bool xsd_year_zero = false;

namespace {

// -?YYYY, with more digits only when the first is not zero; 0000 (1 BCE)
// only under version 1.1.
bool read_year(span& s, moment& m) {
    bool negative = s.eat('-');
    const unsigned char* start = s.p;
    while (!s.at_end() && digit(*s.p)) s.p++;
    size_t n = static_cast<size_t>(s.p - start);
    if (n < 4 || (n > 4 && *start == '0')) return false;
    // Version 1.0 has no year zero (0001 follows -0001); 1.1 numbers the
    // years as astronomers do, 0000 being 1 BCE.
    if (n == 4 && std::memcmp(start, "0000", 4) == 0 && !xsd_year_zero) return false;
    // Leap years repeat every 400 years, so the last four digits decide
    // the calendar of a year too long to hold.
    m.big_year = n > 18;
    m.year_negative = negative;
    m.year_digits = {start, n};
    int64_t year = 0;
    for (const unsigned char* d = m.big_year ? s.p - 4 : start; d < s.p; d++) year = year * 10 + (*d - '0');
    m.year = negative ? -year : year;
    return true;
}

// Nothing, "Z", or +hh:mm / -hh:mm up to 14:00; then the end.
bool read_zone(span& s, moment& m) {
    if (s.eat('Z')) {
        m.zoned = true;
        return s.at_end();
    }
    if (s.is('+') || s.is('-')) {
        int sign = *s.p++ == '-' ? -1 : 1;
        int hours = 0, minutes = 0;
        if (!two_digits(s, &hours) || !s.eat(':') || !two_digits(s, &minutes) || !s.at_end()) return false;
        if (minutes > 59 || hours > 14 || (hours == 14 && minutes)) return false;
        m.zoned = true;
        m.zone = sign * (hours * 60 + minutes);
        return true;
    }
    return s.at_end();
}

// hh:mm:ss[.f+], hours 00 to 23, or 24:00:00 for the end of a day.
bool read_time(span& s, moment& m) {
    if (!two_digits(s, &m.hour) || !s.eat(':') || !two_digits(s, &m.minute) || !s.eat(':') ||
        !two_digits(s, &m.second))
        return false;
    if (s.eat('.')) {
        const unsigned char* f = s.p;
        while (!s.at_end() && digit(*s.p)) s.p++;
        if (s.p == f) return false;
        m.fraction = significant_fraction(f, s.p);
    }
    if (m.minute > 59 || m.second > 59) return false;
    return m.hour < 24 || (m.hour == 24 && !m.minute && !m.second && !m.fraction.n);
}

// One date or time form: the year (when written) leads; a form that
// starts at the month writes "--" in its place, one that starts at the
// day "---". The day must be one its month has.
bool read_moment(span s, uint8_t fields, moment& m) {
    if (fields & kYear) {
        if (!read_year(s, m)) return false;
    } else if (fields & (kMonth | kDay)) {
        if (!s.eat('-') || !s.eat('-') || (!(fields & kMonth) && !s.eat('-'))) return false;
    }
    if (fields & kMonth) {
        if ((fields & kYear) && !s.eat('-')) return false;
        if (!two_digits(s, &m.month) || m.month < 1 || m.month > 12) return false;
    }
    if (fields & kDay) {
        if ((fields & kMonth) && !s.eat('-')) return false;
        if (!two_digits(s, &m.day) || m.day < 1 || m.day > days_in_month(m.year, m.month)) return false;
    }
    if (fields & kTime) {
        if ((fields & kDay) && !s.eat('T')) return false;
        if (!read_time(s, m)) return false;
    }
    return read_zone(s, m);
}

// Days from 1970-01-01 in the proleptic Gregorian calendar.
// Wide enough for every year of up to 18 digits.
__int128 days_from_civil(int64_t y, int month, int day) {
    y -= month <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<__int128>(era) * 146097 + doe - 719468;
}

__int128 instant_seconds(const moment& m) {
    return days_from_civil(m.year, m.month, m.day) * 86400 + m.hour * 3600 + m.minute * 60 + m.second -
           static_cast<int64_t>(m.zone) * 60;
}

// The written year of x less that of y, exactly, clamped to -2 .. 2 (only
// a gap of a year or less needs the rest of the moments to decide).
int year_gap(const moment& x, const moment& y) {
    auto sign_of_year = [](const moment& m) {
        for (size_t i = 0; i < m.year_digits.n; i++)
            if (m.year_digits.p[i] != '0') return m.year_negative ? -1 : 1;
        return 0;
    };
    int sx = sign_of_year(x), sy = sign_of_year(y);
    if (!x.big_year && !y.big_year) {
        int64_t d = x.year - y.year;
        return d < -2 ? -2 : d > 2 ? 2 : static_cast<int>(d);
    }
    // One year has 19 digits or more: a gap across zero is wide.
    if (sx != sy) return sx < sy ? -2 : 2;
    const digits_view& a = x.year_digits;
    const digits_view& b = y.year_digits;
    int magnitude = a.n != b.n ? (a.n < b.n ? -1 : 1) : memcmp(a.p, b.p, a.n) < 0 ? -1 : memcmp(a.p, b.p, a.n) > 0 ? 1 : 0;
    if (magnitude == 0) return 0;
    if (a.n != b.n) return 2 * magnitude * sx;
    // Same length: the larger less the smaller, digit by digit from the
    // right; the gap is small only when every digit of it but the last is 0.
    const digits_view& big = magnitude > 0 ? a : b;
    const digits_view& small = magnitude > 0 ? b : a;
    int borrow = 0;
    bool wide = false;
    int last = 0;
    for (size_t i = big.n; i-- > 0;) {
        int d = (big.p[i] - '0') - (small.p[i] - '0') - borrow;
        borrow = d < 0;
        if (d < 0) d += 10;
        if (i == big.n - 1)
            last = d;
        else if (d)
            wide = true;
    }
    int gap = wide || last > 1 ? 2 : last;
    return gap * magnitude * sx;
}

// Whether [p, end) is an XML name: the first character a name start (or
// any name character when !first_start), the rest name characters, a
// colon anywhere only when colons is set. Characters are read as code
// points; ill-formed UTF-8 is no name.
bool xml_name(const unsigned char* p, const unsigned char* end, bool colons, bool first_start) {
    if (p == end) return false;
    bool first = true;
    while (p < end) {
        uint32_t c = *p;
        size_t len = 1;
        if (c >= 0x80) {
            size_t bad;
            len = quorvel_utf8_sequence(p, static_cast<size_t>(end - p), &bad);
            if (!len) return false;
            c = quorvel_utf8_decode(p, len);
        }
        bool ok = c == ':' ? colons : first && first_start ? quorvel_xml_name_start(c) : quorvel_xml_name_char(c);
        if (!ok) return false;
        first = false;
        p += len;
    }
    return true;
}

bool ncname(const unsigned char* p, const unsigned char* end) { return xml_name(p, end, false, true); }

bool check_token(const unsigned char*, const unsigned char*) {
    // After collapse every value is a token: no leading, trailing or
    // doubled space and no tab or line end remains.
    return true;
}

bool check_name(const unsigned char* p, const unsigned char* end) { return xml_name(p, end, true, true); }

bool check_nmtoken(const unsigned char* p, const unsigned char* end) { return xml_name(p, end, true, false); }

// IDREFS, NMTOKENS, ENTITIES: one or more items separated by white space
// (the value is collapsed), each a name of the item type.
template <bool (*Item)(const unsigned char*, const unsigned char*)>
bool check_name_list(const unsigned char* p, const unsigned char* end) {
    if (p == end) return false;
    while (p < end) {
        const unsigned char* start = p;
        while (p < end && !xml_space(*p)) p++;
        if (!Item(start, p)) return false;
        while (p < end && xml_space(*p)) p++;
    }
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
    // A colon before any '/', '?' or '#' ends a scheme, which is a letter
    // followed by letters, digits, '+', '-' and '.': ":a" is no URI
    // reference (an empty scheme), nor is "1a:b".
    const unsigned char* q = p;
    while (q < end && *q != ':' && *q != '/' && *q != '?' && *q != '#') q++;
    if (q < end && *q == ':') {
        auto alpha = [](unsigned char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); };
        if (q == p || !alpha(*p)) return false;
        for (const unsigned char* r = p + 1; r < q; r++)
            if (!alpha(*r) && !(*r >= '0' && *r <= '9') && *r != '+' && *r != '-' && *r != '.') return false;
    }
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

bool check_float(const unsigned char* p, const unsigned char* end) {
    if (equals(p, end, "INF") || equals(p, end, "+INF") || equals(p, end, "-INF") || equals(p, end, "NaN"))
        return true;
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

// A duration as read: months and seconds, the fraction of the seconds,
// and the sign (a zero duration has none).
struct duration_value {
    bool negative = false;
    __int128 months = 0;
    __int128 seconds = 0;
    digits_view fraction;
    bool big = false;  // a number past kDurationMax: compared as text, never ordered
};

// The largest count of months or seconds a duration is ordered with: wide
// enough that the month arithmetic of duration_order stays exact.
constexpr __int128 kDurationMax = static_cast<__int128>(1000000000000000ll) * 1000000000000000ll;

// -?P[nY][nM][nD][T[nH][nM][n[.n]S]]: the designators in that order, each
// once, at least one of them, and at least one after T; only seconds take
// a fraction (with digits after the point).
bool read_duration(const unsigned char* p, const unsigned char* end, duration_value& d) {
    span s{p, end};
    d.negative = s.eat('-');
    if (!s.eat('P')) return false;
    static const char kOrder[] = "YMDHMS";  // T stands between D and H
    static const int64_t kUnit[] = {12, 1, 86400, 3600, 60, 1};
    int next = 0;  // index in kOrder of the next allowed designator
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
        __int128 number = 0;
        for (; !s.at_end() && digit(*s.p); s.p++) {
            if (number > kDurationMax) {
                d.big = true;
                continue;
            }
            number = number * 10 + (*s.p - '0');
        }
        digits_view fraction;
        bool has_fraction = false;
        if (s.eat('.')) {
            const unsigned char* f = s.p;
            while (!s.at_end() && digit(*s.p)) s.p++;
            if (s.p == f) return false;
            fraction = significant_fraction(f, s.p);
            has_fraction = true;
        }
        if (s.at_end()) return false;
        unsigned char designator = *s.p++;
        int at = next;
        while (at < 6 && kOrder[at] != designator) at++;
        if (at == 6 || (at >= 3) != in_time || (has_fraction && designator != 'S')) return false;
        __int128* total = at < 2 ? &d.months : &d.seconds;
        if (number > kDurationMax) d.big = true;
        if (!d.big) *total += number * kUnit[at];
        if (*total > kDurationMax) d.big = true;
        if (has_fraction) d.fraction = fraction;
        next = at + 1;
        numbers++;
        if (in_time) numbers_after_t++;
    }
    if (!d.months && !d.seconds && !d.fraction.n) d.negative = false;
    return numbers > 0 && (!in_time || numbers_after_t > 0);
}

bool check_hex(const unsigned char* p, const unsigned char* end) {
    if ((end - p) % 2) return false;
    for (; p < end; p++)
        if (!xdigit(*p)) return false;
    return true;
}

bool b64_char(unsigned char c) { return alnum(c) || c == '+' || c == '/'; }

// Groups of four characters, the last one complete too; only the last may
// be padded. The character before the padding carries bits the value does
// not use, which must be zero: before "==" one of AQgw, before "=" one of
// AEIMQUYcgkosw048. White space may stand between any two characters (the
// value is collapsed first: line breaks of wrapped text become single
// spaces), never inside the padding's run of characters alone.
bool check_base64(const unsigned char* p, const unsigned char* end) {
    // The characters without the white space between them, four at a time.
    unsigned char g[4];
    size_t k = 0;
    bool padded = false;  // a group with padding was read: nothing may follow
    for (; p < end; p++) {
        if (xml_space(*p)) continue;
        if (padded) return false;
        g[k++] = *p;
        if (k < 4) continue;
        k = 0;
        if (!b64_char(g[0]) || !b64_char(g[1])) return false;
        if (g[2] == '=') {
            if (g[3] != '=' || !strchr("AQgw", g[1])) return false;
            padded = true;
        } else if (!b64_char(g[2])) {
            return false;
        } else if (g[3] == '=') {
            if (!strchr("AEIMQUYcgkosw048", g[2])) return false;
            padded = true;
        } else if (!b64_char(g[3])) {
            return false;
        }
    }
    return k == 0;
}

// ---- Numbers as values -----------------------------------------------------------

// A decimal as read: sign, integer digits without leading zeros and
// fraction digits without trailing zeros. Zero has no sign.
struct decimal_value {
    bool negative = false;
    digits_view whole;
    digits_view fraction;
    bool operator==(const decimal_value& o) const {
        return negative == o.negative && whole == o.whole && fraction == o.fraction;
    }
};

bool read_decimal(const unsigned char* p, const unsigned char* end, decimal_value& v) {
    if (p < end && (*p == '+' || *p == '-')) v.negative = *p++ == '-';
    const unsigned char* whole = p;
    while (p < end && digit(*p)) p++;
    const unsigned char* whole_end = p;
    const unsigned char* fraction = p;
    if (p < end && *p == '.') {
        fraction = ++p;
        while (p < end && digit(*p)) p++;
    }
    if (p != end || (whole_end == whole && p == fraction)) return false;
    while (whole < whole_end && *whole == '0') whole++;
    v.whole = {whole, static_cast<size_t>(whole_end - whole)};
    v.fraction = significant_fraction(fraction, p);
    if (!v.whole.n && !v.fraction.n) v.negative = false;
    return true;
}

// ---- The built-in types ------------------------------------------------------------

// What the values of a type are compared as.
enum class family : uint8_t { text, boolean, decimal, floating, moment, duration, hex, base64 };

struct type_row;
// The lexical check of one type on the trimmed value.
using checker = bool (*)(const unsigned char* p, const unsigned char* end, const type_row& row);

struct type_row {
    const char* local;  // after "xs:"
    checker check;
    family values;
    uint8_t fields;    // dates and times: the fields their form writes
    int64_t min, max;  // integer types: the bounds
};

template <bool (*F)(const unsigned char*, const unsigned char*)>
bool lexical(const unsigned char* p, const unsigned char* end, const type_row&) {
    return F(p, end);
}

// xs:string and xs:normalizedString: any text, checked without trimming.
bool any_text(const unsigned char*, const unsigned char*, const type_row&) { return true; }

// Optional sign and digits, in the row's bounds. Leading zeros are
// skipped. xs:integer and the types bounded on one side only take values
// of any size on the unbounded side (their values compare as decimals);
// xs:unsignedLong reaches 2^64-1.
bool check_integer(const unsigned char* p, const unsigned char* end, const type_row& row) {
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
    if (end - p >= 19) {
        // Past what 64 bits hold (or near it): by the row's open sides.
        auto is = [&](const char* name) { return std::strcmp(row.local, name) == 0; };
        bool open_high = is("integer") || is("nonNegativeInteger") || is("positiveInteger");
        bool open_low = is("integer") || is("negativeInteger") || is("nonPositiveInteger");
        if (!negative && open_high) return true;
        if (negative && open_low) return true;
        if (!negative && is("unsignedLong")) {
            static const char kMax[] = "18446744073709551615";
            size_t n = static_cast<size_t>(end - p);
            return n < 20 || (n == 20 && std::memcmp(p, kMax, 20) <= 0);
        }
    }
    if (end - p > 19) return false;
    uint64_t magnitude = 0;
    for (; p < end; p++) magnitude = magnitude * 10 + static_cast<uint64_t>(*p - '0');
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

bool check_moment(const unsigned char* p, const unsigned char* end, const type_row& row) {
    moment m;
    return read_moment(span{p, end}, row.fields, m);
}

// xs:dateTimeStamp: a dateTime whose zone is written.
bool check_stamp(const unsigned char* p, const unsigned char* end, const type_row& row) {
    moment m;
    return read_moment(span{p, end}, row.fields, m) && m.zoned;
}

bool check_duration(const unsigned char* p, const unsigned char* end, const type_row&) {
    duration_value d;
    return read_duration(p, end, d);
}

constexpr type_row text(const char* local, checker check) { return {local, check, family::text, 0, 0, 0}; }
constexpr type_row integer(const char* local, int64_t min, int64_t max) {
    return {local, check_integer, family::decimal, 0, min, max};
}
constexpr type_row dated(const char* local, uint8_t fields) {
    return {local, check_moment, family::moment, fields, 0, 0};
}

// Sorted by local name (strcmp order) for a binary search.
const type_row k_types[] = {
    text("ENTITIES", lexical<check_name_list<ncname>>),
    text("ENTITY", lexical<ncname>),
    text("ID", lexical<ncname>),
    text("IDREF", lexical<ncname>),
    text("IDREFS", lexical<check_name_list<ncname>>),
    text("NCName", lexical<ncname>),
    text("NMTOKEN", lexical<check_nmtoken>),
    text("NMTOKENS", lexical<check_name_list<check_nmtoken>>),
    text("Name", lexical<check_name>),
    text("QName", lexical<check_qname>),
    text("anyURI", lexical<check_any_uri>),
    {"base64Binary", lexical<check_base64>, family::base64, 0, 0, 0},
    {"boolean", lexical<check_boolean>, family::boolean, 0, 0, 0},
    integer("byte", -128, 127),
    dated("date", kYear | kMonth | kDay),
    dated("dateTime", kYear | kMonth | kDay | kTime),
    {"dateTimeStamp", check_stamp, family::moment, kYear | kMonth | kDay | kTime, 0, 0},
    {"dayTimeDuration", check_duration, family::duration, 0, 0, 0},
    {"decimal", lexical<check_decimal>, family::decimal, 0, 0, 0},
    {"double", lexical<check_float>, family::floating, 0, 0, 0},
    {"duration", check_duration, family::duration, 0, 0, 0},
    {"float", lexical<check_float>, family::floating, 0, 0, 0},
    dated("gDay", kDay),
    dated("gMonth", kMonth),
    dated("gMonthDay", kMonth | kDay),
    dated("gYear", kYear),
    dated("gYearMonth", kYear | kMonth),
    {"hexBinary", lexical<check_hex>, family::hex, 0, 0, 0},
    integer("int", -2147483648LL, 2147483647),
    integer("integer", INT64_MIN, INT64_MAX),
    text("language", lexical<check_language>),
    integer("long", INT64_MIN, INT64_MAX),
    integer("negativeInteger", INT64_MIN, -1),
    integer("nonNegativeInteger", 0, INT64_MAX),
    integer("nonPositiveInteger", INT64_MIN, 0),
    text("normalizedString", any_text),
    integer("positiveInteger", 1, INT64_MAX),
    integer("short", -32768, 32767),
    text("string", any_text),
    dated("time", kTime),
    text("token", lexical<check_token>),
    integer("unsignedByte", 0, 255),
    integer("unsignedInt", 0, 4294967295LL),
    integer("unsignedLong", 0, INT64_MAX),
    integer("unsignedShort", 0, 65535),
    {"yearMonthDuration", check_duration, family::duration, 0, 0, 0},
};

// The row of a built-in type by its local name, NULL when none.
const type_row* find_local(const char* t) {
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

const type_row* find_type(const char* type) {
    if (strncmp(type, "xs:", 3) != 0) return nullptr;
    return find_local(type + 3);
}

// A value with the collapse of the ends applied: inner runs only matter to
// the types that allow inner spaces, which accept any run.
span trimmed(const char* value) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(value);
    const unsigned char* end = p + strlen(value);
    while (p < end && xml_space(*p)) p++;
    while (end > p && xml_space(end[-1])) end--;
    return {p, end};
}

bool same_text(span a, span b) {
    return a.end - a.p == b.end - b.p && memcmp(a.p, b.p, static_cast<size_t>(a.end - a.p)) == 0;
}

// The same text once white space is collapsed: runs of spaces, tabs and
// line ends count as one space (both are trimmed already).
bool same_collapsed(span a, span b) {
    auto space = [](unsigned char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; };
    while (a.p < a.end && b.p < b.end) {
        if (space(*a.p) && space(*b.p)) {
            while (a.p < a.end && space(*a.p)) a.p++;
            while (b.p < b.end && space(*b.p)) b.p++;
            continue;
        }
        if (*a.p != *b.p) return false;
        a.p++;
        b.p++;
    }
    return a.p == a.end && b.p == b.end;
}

bool truth(span s) { return same_text(s, trimmed("true")) || same_text(s, trimmed("1")); }

// A float or double read whole; false when the text is too long to copy.
bool read_floating(span s, double* out) {
    char buffer[128];
    size_t n = static_cast<size_t>(s.end - s.p);
    if (n >= sizeof buffer) return false;
    memcpy(buffer, s.p, n);
    buffer[n] = '\0';
    *out = strtod(buffer, nullptr);
    return true;
}

// Orders digit strings of integer parts (no leading zeros) or fractions
// (no trailing zeros): -1, 0 or 1.
int digits_order(const digits_view& x, const digits_view& y, bool fraction) {
    if (!fraction && x.n != y.n) return x.n < y.n ? -1 : 1;
    size_t n = x.n < y.n ? x.n : y.n;
    int c = n ? memcmp(x.p, y.p, n) : 0;
    if (c) return c < 0 ? -1 : 1;
    return x.n == y.n ? 0 : (x.n < y.n ? -1 : 1);
}

int decimal_order(const decimal_value& x, const decimal_value& y) {
    if (x.negative != y.negative) return x.negative ? -1 : 1;
    int c = digits_order(x.whole, y.whole, false);
    if (!c) c = digits_order(x.fraction, y.fraction, true);
    return x.negative ? -c : c;
}

double fraction_of(const digits_view& f) {
    double v = 0, scale = 0.1;
    for (size_t i = 0; i < f.n && i < 18; i++, scale /= 10) v += (f.p[i] - '0') * scale;
    return v;
}

constexpr int kIndeterminate = 2;

// Two instants: when only one has a zone, the other may lie anywhere
// within 14 hours of UTC, and the order holds only beyond that.
int moment_order(const moment& x0, const moment& y0) {
    // Years too long for arithmetic: a gap of two years or more decides;
    // a smaller one is compared on years brought near zero with their
    // calendar kept (it repeats every 400 years, and the year field then
    // holds the written year modulo 10000).
    moment x = x0, y = y0;
    if (x.big_year || y.big_year) {
        int gap = year_gap(x, y);
        if (gap <= -2) return -1;
        if (gap >= 2) return 1;
        int64_t base = x.big_year ? x.year : y.year;
        if (x.big_year) {
            x.year = base;
            y.year = base - gap;
        } else {
            y.year = base;
            x.year = base + gap;
        }
    }
    __int128 a = instant_seconds(x), b = instant_seconds(y);
    if (x.zoned == y.zoned) {
        if (a != b) return a < b ? -1 : 1;
        return digits_order(x.fraction, y.fraction, true);
    }
    // Far apart, the zones cannot change the order; near, the difference
    // fits a 64-bit integer (a 128-bit one would need libgcc to convert).
    __int128 apart = a - b;
    if (apart > 2 * 14 * 3600) return 1;
    if (apart < -2 * 14 * 3600) return -1;
    double d = static_cast<double>(static_cast<int64_t>(apart)) + fraction_of(x.fraction) - fraction_of(y.fraction);
    if (d > 14 * 3600) return 1;
    if (d < -14 * 3600) return -1;
    return kIndeterminate;
}

// The seconds of two durations with their signs, exactly: -1, 0 or 1.
int seconds_order(const duration_value& x, const duration_value& y) {
    int sx = x.seconds || x.fraction.n ? (x.negative ? -1 : 1) : 0;
    int sy = y.seconds || y.fraction.n ? (y.negative ? -1 : 1) : 0;
    if (sx != sy) return sx < sy ? -1 : 1;
    int magnitude = x.seconds != y.seconds ? (x.seconds < y.seconds ? -1 : 1) : digits_order(x.fraction, y.fraction, true);
    return sx * magnitude;
}

// Months and seconds order alike when both agree; a month is 28 to 31
// days, so 1 month and 30 days stand in no order.
int duration_order(const duration_value& x, const duration_value& y) {
    __int128 xm = x.negative ? -x.months : x.months, ym = y.negative ? -y.months : y.months;
    int seconds = seconds_order(x, y);
    if (xm == ym) return seconds;
    int months = xm < ym ? -1 : 1;
    if (seconds == 0 || seconds == months) return months;
    // The shortest and longest the month difference can be, in seconds,
    // exactly: whole seconds, then the fractions (less than one second
    // apart) when the whole seconds cancel.
    __int128 xs = x.negative ? -x.seconds : x.seconds, ys = y.negative ? -y.seconds : y.seconds;
    __int128 months_apart = xm - ym;
    int fraction_sign;
    int fx = x.fraction.n ? (x.negative ? -1 : 1) : 0, fy = y.fraction.n ? (y.negative ? -1 : 1) : 0;
    if (fx == fy)
        fraction_sign = fx * digits_order(x.fraction, y.fraction, true);
    else
        fraction_sign = fx ? fx : -fy;
    auto sign_at = [&](int days_a_month) {
        __int128 whole = months_apart * days_a_month * 86400 + (xs - ys);
        return whole > 0 ? 1 : whole < 0 ? -1 : fraction_sign;
    };
    int low = sign_at(xm > ym ? 28 : 31), high = sign_at(xm > ym ? 31 : 28);
    if (low == high && low != 0) return low;
    return kIndeterminate;
}

// The order of two values of an ordered type: -1, 0, 1, kIndeterminate,
// or -2 when the type has no order here or a value does not read.
int value_order(const type_row& row, span a, span b) {
    switch (row.values) {
    case family::decimal: {
        decimal_value x, y;
        if (!read_decimal(a.p, a.end, x) || !read_decimal(b.p, b.end, y)) return -2;
        return decimal_order(x, y);
    }
    case family::floating: {
        double x, y;
        if (!row.check(a.p, a.end, row) || !row.check(b.p, b.end, row) || !read_floating(a, &x) ||
            !read_floating(b, &y))
            return -2;
        if (x != x || y != y) return kIndeterminate;
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case family::moment: {
        moment x, y;
        if (!read_moment(a, row.fields, x) || !read_moment(b, row.fields, y)) return -2;
        return moment_order(x, y);
    }
    case family::duration: {
        duration_value x, y;
        if (!read_duration(a.p, a.end, x) || !read_duration(b.p, b.end, y) || x.big || y.big) return -2;
        return duration_order(x, y);
    }
    default:
        return -2;
    }
}

bool same_value(const type_row& row, span a, span b) {
    switch (row.values) {
    case family::text:
        break;
    case family::boolean:
        return truth(a) == truth(b);
    case family::decimal: {
        decimal_value x, y;
        if (!read_decimal(a.p, a.end, x) || !read_decimal(b.p, b.end, y)) break;
        return x == y;
    }
    case family::floating: {
        double x, y;
        if (!read_floating(a, &x) || !read_floating(b, &y)) break;
        return x == y || (x != x && y != y);
    }
    case family::moment: {
        moment x, y;
        if (!read_moment(a, row.fields, x) || !read_moment(b, row.fields, y)) break;
        return x.zoned == y.zoned && moment_order(x, y) == 0;
    }
    case family::duration: {
        duration_value x, y;
        if (!read_duration(a.p, a.end, x) || !read_duration(b.p, b.end, y) || x.big || y.big) break;
        return x.negative == y.negative && x.months == y.months && x.seconds == y.seconds &&
               x.fraction == y.fraction;
    }
    case family::hex:
        if (a.end - a.p != b.end - b.p) return false;
        for (; a.p < a.end; a.p++, b.p++)
            if ((*a.p | 0x20) != (*b.p | 0x20)) return false;
        return true;
    case family::base64:
        // White space between the characters does not change the octets.
        for (;; a.p++, b.p++) {
            while (a.p < a.end && xml_space(*a.p)) a.p++;
            while (b.p < b.end && xml_space(*b.p)) b.p++;
            if (a.p == a.end || b.p == b.end) return a.p == a.end && b.p == b.end;
            if (*a.p != *b.p) return false;
        }
    }
    // Every text type but string and normalizedString (compared as written
    // before this) collapses white space: "a  b" is the value "a b".
    return same_collapsed(a, b);
}

}  // namespace

int xsd_is_ncname(const char* s) {
    if (!s) return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    return ncname(p, p + strlen(s));
}

int xsd_is_ncname_n(const char* s, size_t n) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    return s && ncname(p, p + n);
}

bool xsd_builtin_known(const char* local) {
    static const char* const kUnchecked[] = {"anySimpleType", "anyAtomicType", "NOTATION"};
    if (!local) return false;
    for (const char* name : kUnchecked)
        if (!strcmp(local, name)) return true;
    return find_local(local) != nullptr;
}

int xsd_builtin_valid_n(const char* type_name, const char* value, size_t length) {
    if (!type_name || !value) return 0;
    const type_row* row = find_type(type_name);
    if (!row) return -1;
    if (row->check == any_text) return 1;
    span s{reinterpret_cast<const unsigned char*>(value), reinterpret_cast<const unsigned char*>(value) + length};
    // Collapse: the ends are dropped here; inner runs only matter to the
    // types that allow inner spaces, which accept any run.
    while (s.p < s.end && xml_space(*s.p)) s.p++;
    while (s.end > s.p && xml_space(s.end[-1])) s.end--;
    if (!row->check(s.p, s.end, *row)) return 0;
    // A NUL byte is no character of any type.
    return memchr(s.p, 0, static_cast<size_t>(s.end - s.p)) ? 0 : 1;
}

int xsd_builtin_valid(const char* type_name, const char* value) {
    if (!type_name || !value) return 0;
    return xsd_builtin_valid_n(type_name, value, strlen(value));
}

int xsd_builtin_equal(const char* type_name, const char* a, const char* b) {
    if (!a || !b) return 0;
    const type_row* row = type_name ? find_type(type_name) : nullptr;
    if (!row || row->check == any_text) return strcmp(a, b) == 0;
    return same_value(*row, trimmed(a), trimmed(b));
}

bool xsd_put_moment_key(quorvel_grow_array<char>& out, const char* type_name, const char* value) {
    const type_row* row = type_name && value ? find_type(type_name) : nullptr;
    moment m;
    if (!row || row->values != family::moment || !read_moment(trimmed(value), row->fields, m)) return false;
    // A time's 24:00:00 is the midnight that starts its day (a dateTime's
    // ends it).
    if (row->fields == kTime && m.hour == 24) m.hour = 0;
    // The instant in UTC (the moment's own clock without a zone), from the
    // start of its year: a zone or 24:00:00 may move it into the next or
    // the previous day, and so year. A year too long for arithmetic holds
    // its last four digits here, which keep its calendar; the written
    // digits then move by that one year. Small integers throughout: a
    // year of 18 digits has more seconds than 64 bits hold.
    int64_t clock = int64_t(m.hour) * 3600 + m.minute * 60 + m.second - int64_t(m.zone) * 60;
    int shift = clock < 0 ? -1 : clock >= 86400 ? 1 : 0;
    clock -= shift * int64_t(86400);
    int64_t year = m.year;
    auto days_in_year = [](int64_t y) { return 337 + days_in_month(y, 2); };
    int64_t day_of_year = m.day - 1 + shift;
    for (int month = 1; month < m.month; month++) day_of_year += days_in_month(year, month);
    if (day_of_year < 0) {
        year--;
        day_of_year += days_in_year(year);
    } else if (day_of_year >= days_in_year(year)) {
        day_of_year -= days_in_year(year);
        year++;
    }
    int64_t into_year = day_of_year * 86400 + clock;
    int moved = static_cast<int>(year - m.year);
    char printed[96];
    if (!out.push(m.zoned ? 'Z' : 'L')) return false;
    if (!m.big_year) {
        std::snprintf(printed, sizeof printed, "%lld", static_cast<long long>(year));
        if (!out.append(printed, std::strlen(printed))) return false;
    } else {
        // At least 19 digits, so one year up or down keeps the sign.
        size_t start = out.count;
        if ((m.year_negative && !out.push('-')) || !out.append(reinterpret_cast<const char*>(m.year_digits.p), m.year_digits.n))
            return false;
        int step = m.year_negative ? -moved : moved;
        char* digits = out.data + start + (m.year_negative ? 1 : 0);
        size_t n = out.count - start - (m.year_negative ? 1 : 0);
        if (step > 0) {
            size_t i = n;
            while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
            if (i > 0) {
                digits[i - 1]++;
            } else {
                if (!out.push('0')) return false;
                digits = out.data + start + (m.year_negative ? 1 : 0);
                digits[0] = '1';
            }
        } else if (step < 0) {
            size_t i = n;
            while (i > 0 && digits[i - 1] == '0') digits[--i] = '9';
            digits[i - 1]--;
            if (digits[0] == '0') {
                std::memmove(digits, digits + 1, n - 1);
                out.count--;
            }
        }
    }
    std::snprintf(printed, sizeof printed, "@%lld.", static_cast<long long>(into_year));
    return out.append(printed, std::strlen(printed)) &&
           out.append(reinterpret_cast<const char*>(m.fraction.p), m.fraction.n);
}

const char* xsd_builtin_primitive(const char* type_name) {
    if (!type_name || std::strncmp(type_name, "xs:", 3) != 0) return nullptr;
    const char* local = type_name + 3;
    static const char* const kDecimal[] = {"decimal", "integer", "long", "int", "short", "byte",
                                           "nonNegativeInteger", "positiveInteger", "unsignedLong", "unsignedInt",
                                           "unsignedShort", "unsignedByte", "nonPositiveInteger", "negativeInteger"};
    static const char* const kString[] = {"string", "normalizedString", "token", "language", "NMTOKEN",
                                          "Name", "NCName", "ID", "IDREF", "ENTITY"};
    for (const char* n : kDecimal)
        if (!std::strcmp(local, n)) return "xs:decimal";
    for (const char* n : kString)
        if (!std::strcmp(local, n)) return "xs:string";
    if (!std::strcmp(local, "dayTimeDuration") || !std::strcmp(local, "yearMonthDuration")) return "xs:duration";
    if (!std::strcmp(local, "dateTimeStamp")) return "xs:dateTime";
    return find_type(type_name) ? type_name : nullptr;
}

int xsd_builtin_order(const char* type_name, const char* a, const char* b) {
    const type_row* row = type_name && a && b ? find_type(type_name) : nullptr;
    return row ? value_order(*row, trimmed(a), trimmed(b)) : -2;
}

extern "C" QUORVEL_API int quorvel_xsd_builtin_valid(const char* type_name, const char* value) {
    return xsd_builtin_valid(type_name, value);
}
