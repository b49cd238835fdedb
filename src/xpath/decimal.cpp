// Exact decimal arithmetic on a 128-bit coefficient and a decimal scale.
// Intermediate results (aligned sums, full products, scaled dividends) are
// held in 256 bits, then rounded back to 38 digits.

#include "core/number_text.h"
#include "xpath/decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dom/dom.h"
#include "xpath/xpath.h"

namespace {

using u128 = unsigned __int128;

// A 256-bit unsigned value in two 128-bit halves, hi holding the upper bits. Both start at zero,
// so a plain declaration is the value 0, which parse and divide rely on.
struct u256 {
    u128 hi = 0, lo = 0;
};

// 10^38: coefficients stay below it.
constexpr u128 pow10_u128(int n) {
    u128 v = 1;
    for (int i = 0; i < n; i++) v *= 10;
    return v;
}
// 10^38 is below 2^128 (about 3.4·10^38), so the limit fits in a u128. Any coefficient under it
// has at most 38 digits.
constexpr u128 kLimit = pow10_u128(38);

// Negates in unsigned arithmetic, so the most negative __int128 yields 2^127 rather than
// overflowing a signed negation.
u128 magnitude(__int128 v) { return v < 0 ? static_cast<u128>(0) - static_cast<u128>(v) : static_cast<u128>(v); }

bool is_zero(const u256& a) { return a.hi == 0 && a.lo == 0; }

// Orders by the high half first, then the low half, returning -1, 0 or 1.
int compare(const u256& a, const u256& b) {
    if (a.hi != b.hi) return a.hi < b.hi ? -1 : 1;
    if (a.lo != b.lo) return a.lo < b.lo ? -1 : 1;
    return 0;
}

// The low halves wrap when their sum is smaller than a.lo; for example a.lo at its maximum plus
// b.lo = 1 gives 0 with c = 1. *carry reports a wrap in either the high sum or the addition of c.
u256 add(const u256& a, const u256& b, bool* carry) {
    u256 r;
    r.lo = a.lo + b.lo;
    u128 c = r.lo < a.lo ? 1 : 0;
    u128 h = a.hi + b.hi;
    r.hi = h + c;
    *carry = h < a.hi || r.hi < h;
    return r;
}

// a - b for a >= b.
u256 sub(const u256& a, const u256& b) {
    u256 r;
    r.lo = a.lo - b.lo;
    r.hi = a.hi - b.hi - (a.lo < b.lo ? 1 : 0);
    return r;
}

// The full product of two 128-bit values.
u256 mul(u128 a, u128 b) {
    // Schoolbook multiplication on 64-bit halves. middle adds three values, each below 2^64, so it
    // stays under 3·2^64 and fits a u128. Its upper part carries into hi.
    uint64_t a0 = static_cast<uint64_t>(a), a1 = static_cast<uint64_t>(a >> 64);
    uint64_t b0 = static_cast<uint64_t>(b), b1 = static_cast<uint64_t>(b >> 64);
    u128 p00 = static_cast<u128>(a0) * b0;
    u128 p01 = static_cast<u128>(a0) * b1;
    u128 p10 = static_cast<u128>(a1) * b0;
    u128 p11 = static_cast<u128>(a1) * b1;
    u128 middle = (p00 >> 64) + static_cast<uint64_t>(p01) + static_cast<uint64_t>(p10);
    u256 r;
    r.lo = (middle << 64) | static_cast<uint64_t>(p00);
    r.hi = p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
    return r;
}

// a times a small factor; false when the product passes 256 bits.
bool mul_small(u256* a, uint64_t f) {
    // The high half times f must fit in 128 bits, and adding the low product's carry must not
    // wrap. On either failure *a is left as it was.
    u256 low = mul(a->lo, f);
    u256 high = mul(a->hi, f);
    if (high.hi != 0) return false;
    u128 hi = low.hi + high.lo;
    if (hi < low.hi) return false;
    a->lo = low.lo;
    a->hi = hi;
    return true;
}

// a /= d, the remainder returned (d a small divisor).
uint64_t div_small(u256* a, uint64_t d) {
    // Divides most significant limb first, carrying the remainder into the next limb. Because rem
    // < d < 2^64, (rem << 64) | limb fits 128 bits. For example 123 gives 12 in *a and returns 3.
    uint64_t limbs[4] = {static_cast<uint64_t>(a->hi >> 64), static_cast<uint64_t>(a->hi),
                         static_cast<uint64_t>(a->lo >> 64), static_cast<uint64_t>(a->lo)};
    u128 rem = 0;
    for (uint64_t& limb : limbs) {
        u128 cur = (rem << 64) | limb;
        limb = static_cast<uint64_t>(cur / d);
        rem = cur % d;
    }
    a->hi = (static_cast<u128>(limbs[0]) << 64) | limbs[1];
    a->lo = (static_cast<u128>(limbs[2]) << 64) | limbs[3];
    return static_cast<uint64_t>(rem);
}

// The top bit of lo moves into hi; the top bit of hi is dropped.
u256 shift_left1(const u256& a) {
    u256 r;
    r.hi = (a.hi << 1) | (a.lo >> 127);
    r.lo = a.lo << 1;
    return r;
}

// Long division: *q = a / b, the remainder returned (b not zero).
u256 divide(const u256& a, const u256& b, u256* q) {
    // Restoring binary long division. It brings down one dividend bit per step from bit 255 down,
    // and subtracts b whenever the running remainder reaches it, which sets that quotient bit. For
    // example 7 / 2 gives q = 3 and returns 1.
    u256 quotient, rem;
    for (int i = 255; i >= 0; i--) {
        rem = shift_left1(rem);
        u128 bit = i >= 128 ? (a.hi >> (i - 128)) & 1 : (a.lo >> i) & 1;
        rem.lo |= bit;
        quotient = shift_left1(quotient);
        if (compare(rem, b) >= 0) {
            rem = sub(rem, b);
            quotient.lo |= 1;
        }
    }
    *q = quotient;
    return rem;
}

// Multiplies by 10 `by` times and stops at the first overflow, leaving *a partly scaled. A `by` of
// zero or less changes nothing.
bool scale_up(u256* a, int by) {
    for (int i = 0; i < by; i++)
        if (!mul_small(a, 10)) return false;
    return true;
}

u256 widen(u128 v) {
    u256 r;
    r.lo = v;
    return r;
}

// Brings a signed magnitude at a scale back into a decimal: fraction
// digits are dropped (rounded half away from zero) until the coefficient
// has at most 38 digits and the scale at most the maximum.
xpath_decimal_status finish(bool negative, u256 m, int scale, xpath_decimal* out) {
    // Only the most recently dropped digit decides rounding. For a 39-digit m one digit is
    // dropped, and if it is 5 or more, 1 is added.
    int last = -1;  // the last digit dropped, -1 for none
    const u256 limit = widen(kLimit);
    for (;;) {
        while (scale > kXpathDecimalMaxScale || compare(m, limit) >= 0) {
            // With no fraction digits left, the integer part alone needs more than 38 digits, so
            // there is nothing left to round away.
            if (scale == 0) return XPATH_DECIMAL_OVERFLOW;
            last = static_cast<int>(div_small(&m, 10));
            scale--;
        }
        if (last >= 5) {
            bool carry = false;
            m = add(m, widen(1), &carry);
            last = -1;
            // The carry can reach 10^38, as with 38 nines plus one. The loop then drops the new
            // trailing zero, which is below 5, so no second round-up follows.
            if (compare(m, limit) >= 0) continue;
        }
        break;
    }
    // Trailing fraction zeros are dropped, so equal values look alike.
    while (scale > 0 && !is_zero(m)) {
        u256 t = m;
        if (div_small(&t, 10) != 0) break;
        m = t;
        scale--;
    }
    // Zero always ends with scale 0, whatever scale it arrived with.
    if (is_zero(m)) scale = 0;
    // m is below 10^38 here, so it lies wholly in lo and is a positive __int128.
    auto v = static_cast<__int128>(m.lo);
    out->coefficient = negative ? -v : v;
    out->scale = scale;
    return XPATH_DECIMAL_OK;
}

// Both magnitudes at the larger of the two scales.
bool align(const xpath_decimal& a, const xpath_decimal& b, u256* ma, u256* mb, int* scale) {
    *scale = a.scale > b.scale ? a.scale : b.scale;
    *ma = widen(magnitude(a.coefficient));
    *mb = widen(magnitude(b.coefficient));
    // For example 1.5 (15, scale 1) and 2.25 (225, scale 2) give scale 2, ma = 150 and mb = 225.
    // It returns false if either multiplication passes 256 bits.
    return scale_up(ma, *scale - a.scale) && scale_up(mb, *scale - b.scale);
}

// Signs come in separately so subtraction can flip b's sign without negating b. Unlike signs
// subtract the smaller magnitude from the larger and take the larger one's sign. For example 1.5 +
// -2.25 gives 225 - 150 = 75, negative, which is -0.75.
xpath_decimal_status add_signed(const xpath_decimal& a, bool a_neg, const xpath_decimal& b, bool b_neg,
                                xpath_decimal* out) {
    u256 ma, mb;
    int scale;
    if (!align(a, b, &ma, &mb, &scale)) return XPATH_DECIMAL_OVERFLOW;
    if (a_neg == b_neg) {
        bool carry = false;
        u256 s = add(ma, mb, &carry);
        if (carry) return XPATH_DECIMAL_OVERFLOW;
        return finish(a_neg, s, scale, out);
    }
    if (compare(ma, mb) >= 0) return finish(a_neg, sub(ma, mb), scale, out);
    return finish(b_neg, sub(mb, ma), scale, out);
}

// Only space, tab, newline and carriage return count as blank.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

xpath_decimal xpath_decimal_from_int64(int64_t value) {
    xpath_decimal d;
    d.coefficient = value;
    return d;
}

// Blanks are trimmed from both ends, then an optional sign is read, then digits with at most one
// point when allow_point is set. For example "0.050" skips the leading 0, reads 0, 5, 0 as 50 at
// scale 3, and finish turns that into 5 at scale 2.
xpath_decimal_status xpath_decimal_parse(const char* text, size_t length, bool allow_point, xpath_decimal* out) {
    const char* p = text;
    const char* end = text + length;
    while (p < end && blank(*p)) p++;
    while (end > p && blank(end[-1])) end--;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    u256 m;
    int scale = 0, digits = 0, last = -1;
    bool point = false, any = false;
    for (; p < end; p++) {
        // A second point, or any point when allow_point is false, falls through to the digit check
        // and gives SYNTAX.
        if (*p == '.' && allow_point && !point) {
            point = true;
            continue;
        }
        if (*p < '0' || *p > '9') return XPATH_DECIMAL_SYNTAX;
        any = true;
        int digit = *p - '0';
        // Digits past the precision (fraction digits past the last place
        // kept, or past 38 digits) round the value.
        if ((point && scale >= kXpathDecimalMaxScale) || digits >= 38) {
            // An integer digit past 38 cannot be rounded away, so only fraction digits are
            // absorbed here.
            if (!point) return XPATH_DECIMAL_OVERFLOW;
            // Only the first excess digit is kept for rounding; the digits after it are ignored.
            if (last < 0) last = digit;
            continue;
        }
        // Leading zeros do not count toward the 38 digits, but after the point each one still
        // raises the scale.
        if (digits == 0 && digit == 0) {
            if (point) scale++;
            continue;
        }
        mul_small(&m, 10);
        bool carry = false;
        m = add(m, widen(static_cast<u128>(digit)), &carry);
        digits++;
        if (point) scale++;
    }
    // Text with no digits, such as "", "+" or ".", is a syntax error.
    if (!any) return XPATH_DECIMAL_SYNTAX;
    if (last >= 5) {
        bool carry = false;
        m = add(m, widen(1), &carry);
    }
    return finish(negative, m, scale, out);
}

// Predicts from the text alone whether a value fits without rounding. It allows at most 38 integer
// digits, at most the maximum scale in fraction places once trailing zeros are removed, and at
// most 38 significant digits. Characters are not validated. For example "00123.4500" gives whole
// 3, places 2 and significant 5.
bool xpath_decimal_text_fits(const char* text, size_t length) {
    const char* p = text;
    const char* end = text + length;
    while (p < end && blank(*p)) p++;
    while (end > p && blank(end[-1])) end--;
    if (p < end && (*p == '+' || *p == '-')) p++;
    const char* point = static_cast<const char*>(std::memchr(p, '.', static_cast<size_t>(end - p)));
    const char* fraction_end = end;
    if (point)
        while (fraction_end > point + 1 && fraction_end[-1] == '0') fraction_end--;
    const char* first = p;
    while (first < end && (*first == '0' || *first == '.')) first++;
    const char* whole_end = point ? point : end;
    long whole = first < whole_end ? whole_end - first : 0;
    long places = point ? fraction_end - point - 1 : 0;
    long significant = 0;
    for (const char* q = first; q < (point ? fraction_end : end); q++)
        if (*q != '.') significant++;
    return whole <= 38 && places <= kXpathDecimalMaxScale && significant <= 38;
}

// Powers of ten that doubles hold exactly.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Non-finite input gives SYNTAX. Short values come from a direct search, large whole values from
// fixed notation, and everything else from scientific notation moved by its exponent.
xpath_decimal_status xpath_decimal_from_double(double value, xpath_decimal* out) {
    if (!std::isfinite(value)) return XPATH_DECIMAL_SYNTAX;
    // Most decimals have few digits: the fewest fraction digits k whose
    // nearest whole multiple m (below 10^15, so the decimal of at most 15
    // digits that reads back as value is unique) gives value back.
    if (std::fabs(value) < 1e15) {
        for (int k = 0; k <= 15; k++) {
            // For 0.1: with k = 0, m = 0 does not read back, but with k = 1, m = 1 and 1 / 10 ==
            // 0.1, which gives coefficient 1 at scale 1.
            double m = std::nearbyint(value * kPowersOfTen[k]);
            if (std::fabs(m) >= 1e15) break;
            if (m / kPowersOfTen[k] == value) {
                out->coefficient = static_cast<__int128>(static_cast<int64_t>(m));
                out->scale = k;
                return XPATH_DECIMAL_OK;
            }
        }
    }
    char buf[400];
    // %.0f writes every digit of a whole double. The parse reports OVERFLOW past 38 digits.
    if (std::fabs(value) >= kXpathExactDoubleLimit && value == std::trunc(value)) {
        int n = std::snprintf(buf, sizeof buf, "%.0f", value);
        return xpath_decimal_parse(buf, static_cast<size_t>(n), false, out);
    }
    // The shortest form that reads back as the same double.
    for (int precision = 15; precision <= 17; precision++) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
        if (precision == 17 || quorvel_read_double(buf) == value) break;
    }
    // buf is d.ddddde±x: the digits, then the exponent moves the point.
    char* e = std::strchr(buf, 'e');
    if (!e) return XPATH_DECIMAL_SYNTAX;
    // The exponent follows the 'e'. Cutting the text there leaves a mantissa with a point for the
    // parse.
    int exponent = std::atoi(e + 1);
    *e = '\0';
    xpath_decimal mantissa;
    xpath_decimal_status s = xpath_decimal_parse(buf, std::strlen(buf), true, &mantissa);
    if (s != XPATH_DECIMAL_OK) return s;
    u256 m = widen(magnitude(mantissa.coefficient));
    // The value is the mantissa times 10^exponent, so the scale falls by the exponent. For example
    // "1.5e40" gives 15 at scale -39, scaled up to 15·10^39 at scale 0, which finish rejects as
    // more than 38 digits.
    int scale = mantissa.scale - exponent;
    if (scale < 0) {
        if (!scale_up(&m, -scale)) return XPATH_DECIMAL_OVERFLOW;
        scale = 0;
    }
    // Beyond this scale the result is returned directly as zero, without passing through finish.
    if (scale > 2 * kXpathDecimalMaxScale + 40) {
        *out = xpath_decimal{};
        return XPATH_DECIMAL_OK;
    }
    return finish(mantissa.coefficient < 0, m, scale, out);
}

// Writes the coefficient's digits from the top, putting the point before the last `scale` digits.
// out must hold the sign, the digits, the point and any leading zeros. For example 12345 at scale
// 2 gives "123.45", and -5 at scale 3 gives "-0.005".
size_t xpath_decimal_to_text(const xpath_decimal& d, char* out) {
    char digits[48];
    int n = 0;
    u128 m = magnitude(d.coefficient);
    do {
        digits[n++] = static_cast<char>('0' + static_cast<int>(m % 10));
        m /= 10;
    } while (m);
    // digits holds the coefficient's digits, lowest first.
    char* p = out;
    if (d.coefficient < 0) *p++ = '-';
    int scale = d.scale;
    // A value below one in magnitude prints as "0." followed by scale - n zeros and then the
    // digits.
    if (n <= scale) {
        *p++ = '0';
        if (scale > 0) *p++ = '.';
        for (int i = 0; i < scale - n; i++) *p++ = '0';
        for (int i = n - 1; i >= 0; i--) *p++ = digits[i];
    } else {
        for (int i = n - 1; i >= 0; i--) {
            *p++ = digits[i];
            if (i == scale && scale > 0) *p++ = '.';
        }
    }
    // A value kept unnormalized still prints canonically.
    if (scale > 0) {
        while (p[-1] == '0') p--;
        if (p[-1] == '.') p--;
    }
    *p = '\0';
    if (out[0] == '-' && out[1] == '0' && out[2] == '\0') {
        out[0] = '0';
        out[1] = '\0';
        return 1;
    }
    return static_cast<size_t>(p - out);
}

// Goes through the decimal text, so the conversion to double follows the text reader's rounding.
double xpath_decimal_to_double(const xpath_decimal& d) {
    char buf[kXpathDecimalTextMax];
    xpath_decimal_to_text(d, buf);
    return quorvel_read_double(buf);
}

// Every digit below the point must be zero. For example 1500 at scale 2 is whole (15), and 1505 at
// scale 2 is not.
bool xpath_decimal_is_whole(const xpath_decimal& d) {
    u128 m = magnitude(d.coefficient);
    for (int i = 0; i < d.scale; i++) {
        if (m % 10) return false;
        m /= 10;
    }
    return true;
}

bool xpath_decimal_to_int64(const xpath_decimal& d, int64_t* out) {
    if (!xpath_decimal_is_whole(d)) return false;
    __int128 v = d.coefficient;
    // The division is exact because the value is whole; 1500 at scale 2 becomes 15.
    for (int i = 0; i < d.scale; i++) v /= 10;
    if (v > INT64_MAX || v < INT64_MIN) return false;
    *out = static_cast<int64_t>(v);
    return true;
}

int xpath_decimal_sign(const xpath_decimal& d) { return d.coefficient < 0 ? -1 : d.coefficient > 0 ? 1 : 0; }

// Counts significant digits, ignoring fraction zeros at the end. For example 1500 at scale 2
// counts 2, 1500 at scale 0 counts 4, and zero counts 0.
int xpath_decimal_digits(const xpath_decimal& d) {
    u128 m = magnitude(d.coefficient);
    int scale = d.scale;
    while (scale > 0 && m && m % 10 == 0) {
        m /= 10;
        scale--;
    }
    int n = 0;
    while (m) {
        n++;
        m /= 10;
    }
    return n;
}

// Signs decide first. For equal signs the aligned magnitudes are compared, and the order is
// reversed for negatives.
int xpath_decimal_compare(const xpath_decimal& a, const xpath_decimal& b) {
    int sa = xpath_decimal_sign(a), sb = xpath_decimal_sign(b);
    if (sa != sb) return sa < sb ? -1 : 1;
    if (sa == 0) return 0;
    u256 ma, mb;
    int scale;
    align(a, b, &ma, &mb, &scale);  // 38 + 38 digits always fit 256 bits
    int c = compare(ma, mb);
    return sa < 0 ? -c : c;
}

xpath_decimal_status xpath_decimal_add(const xpath_decimal& a, const xpath_decimal& b, xpath_decimal* out) {
    return add_signed(a, a.coefficient < 0, b, b.coefficient < 0, out);
}

xpath_decimal_status xpath_decimal_sub(const xpath_decimal& a, const xpath_decimal& b, xpath_decimal* out) {
    // Passing b.coefficient > 0 as b's sign flag turns a - b into a + (-b); a zero b counts as
    // non-negative.
    return add_signed(a, a.coefficient < 0, b, b.coefficient > 0, out);
}

xpath_decimal_status xpath_decimal_mul(const xpath_decimal& a, const xpath_decimal& b, xpath_decimal* out) {
    // The full 256-bit product of the magnitudes, with the scales adding. For example 1.5 × 0.25
    // gives 15 × 25 = 375 at scale 3, which is 0.375. Up to 76 digits may need rounding in finish.
    u256 m = mul(magnitude(a.coefficient), magnitude(b.coefficient));
    return finish((a.coefficient < 0) != (b.coefficient < 0), m, a.scale + b.scale, out);
}

// a / b at `target` fraction digits (fewer where the scaled dividend would
// pass 256 bits), rounded half away from zero; *exact tells whether no
// digit was dropped.
xpath_decimal_status divide_at(const xpath_decimal& a, const xpath_decimal& b, int target, xpath_decimal* out,
                               bool* exact) {
    // (ma / 10^sa) / (mb / 10^sb) at scale target + 1 (one more digit to
    // round by): ma * 10^(target + 1 - sa + sb) / mb.
    u256 numerator, denominator;
    // Tries the requested scale first and lowers it one place at a time until the scaled operand
    // fits 256 bits, giving OVERFLOW once scale 0 also fails. For example 1 / 3 at target 18
    // divides 10^19 by 3.
    for (;; target--) {
        numerator = widen(magnitude(a.coefficient));
        denominator = widen(magnitude(b.coefficient));
        int shift = target + 1 - a.scale + b.scale;
        if (shift >= 0 ? scale_up(&numerator, shift) : scale_up(&denominator, -shift)) break;
        if (target == 0) return XPATH_DECIMAL_OVERFLOW;
    }
    u256 q;
    u256 rem = divide(numerator, denominator, &q);
    // The extra digit is split off for rounding. The result counts as exact only if that digit and
    // the remainder are both zero.
    uint64_t digit = div_small(&q, 10);
    *exact = digit == 0 && is_zero(rem);
    if (digit >= 5) {
        bool carry = false;
        q = add(q, widen(1), &carry);
    }
    return finish((a.coefficient < 0) != (b.coefficient < 0), q, target, out);
}

xpath_decimal_status xpath_decimal_div(const xpath_decimal& a, const xpath_decimal& b, xpath_decimal* out) {
    if (b.coefficient == 0) return XPATH_DECIMAL_ZERO_DIVISOR;
    // The working scale is the largest of the division scale and the two operands' scales.
    int target = kXpathDecimalDivisionScale;
    if (a.scale > target) target = a.scale;
    if (b.scale > target) target = b.scale;
    bool exact = false;
    xpath_decimal q;  // out may be a or b
    xpath_decimal_status s = divide_at(a, b, target, &q, &exact);
    // A small quotient that does not end keeps 18 significant digits.
    int digits = s == XPATH_DECIMAL_OK ? xpath_decimal_digits(q) : 18;
    if (!exact && digits < 18 && target < kXpathDecimalMaxScale) {
        // For example a quotient with 3 significant digits at the working scale is computed again
        // with 15 more places, capped at the maximum scale.
        int more = target + 18 - digits;
        s = divide_at(a, b, more < kXpathDecimalMaxScale ? more : kXpathDecimalMaxScale, &q, &exact);
    }
    if (s == XPATH_DECIMAL_OK) *out = q;
    return s;
}

// Divides the aligned magnitudes, so the quotient is truncated toward zero. For example -7.5 idiv
// 2 gives 75 / 20 = 3, which is -3.
xpath_decimal_status xpath_decimal_idiv(const xpath_decimal& a, const xpath_decimal& b, xpath_decimal* out) {
    if (b.coefficient == 0) return XPATH_DECIMAL_ZERO_DIVISOR;
    u256 ma, mb, q;
    int scale;
    if (!align(a, b, &ma, &mb, &scale)) return XPATH_DECIMAL_OVERFLOW;
    divide(ma, mb, &q);
    return finish((a.coefficient < 0) != (b.coefficient < 0), q, 0, out);
}

// The remainder takes the dividend's sign at the common scale. For example -7.5 mod 2 gives 75 mod
// 20 = 15 at scale 1, which is -1.5.
xpath_decimal_status xpath_decimal_mod(const xpath_decimal& a, const xpath_decimal& b, xpath_decimal* out) {
    if (b.coefficient == 0) return XPATH_DECIMAL_ZERO_DIVISOR;
    u256 ma, mb, q;
    int scale;
    if (!align(a, b, &ma, &mb, &scale)) return XPATH_DECIMAL_OVERFLOW;
    u256 rem = divide(ma, mb, &q);
    return finish(a.coefficient < 0, rem, scale, out);
}

xpath_decimal xpath_decimal_negate(const xpath_decimal& a) {
    xpath_decimal r = a;
    r.coefficient = -a.coefficient;
    return r;
}

xpath_decimal_status xpath_decimal_round(const xpath_decimal& a, int precision, xpath_decimal_rounding mode,
                                         xpath_decimal* out) {
    // Asking for at least as many places as the value has returns it unchanged.
    if (precision >= a.scale) {
        *out = a;
        return XPATH_DECIMAL_OK;
    }
    // Drop (a.scale - precision) digits: the kept part q, the dropped part r
    // against half of the unit dropped.
    int drop = a.scale - precision;
    // 10^77 is the largest power of ten below 2^256, so a larger unit cannot be formed. Since the
    // magnitude is below 10^38, the kept part is zero, and this branch returns zero except for the
    // two overflow cases below.
    if (drop > 77) {
        *out = xpath_decimal{};
        if (mode == XPATH_ROUND_FLOOR && a.coefficient < 0) return XPATH_DECIMAL_OVERFLOW;
        if (mode == XPATH_ROUND_CEILING && a.coefficient > 0) return XPATH_DECIMAL_OVERFLOW;
        return XPATH_DECIMAL_OK;
    }
    u256 unit = widen(1);
    scale_up(&unit, drop);
    u256 m = widen(magnitude(a.coefficient));
    u256 q;
    // q is the kept part and r the dropped part. Comparing 2r with the unit tells below, at or
    // above half. For example 2.5 to precision 0 gives q = 2, r = 5 and unit 10, which is exactly
    // half. HALF_UP gives 3, HALF_EVEN keeps the even 2, and -2.5 under HALF_UP stays -2.
    u256 r = divide(m, unit, &q);
    bool negative = a.coefficient < 0;
    bool up = false;  // away from zero
    if (!is_zero(r)) {
        u256 twice = shift_left1(r);
        int half = compare(twice, unit);
        switch (mode) {
        case XPATH_ROUND_FLOOR: up = negative; break;
        case XPATH_ROUND_CEILING: up = !negative; break;
        case XPATH_ROUND_HALF_UP: up = half > 0 || (half == 0 && !negative); break;
        case XPATH_ROUND_HALF_EVEN: up = half > 0 || (half == 0 && (q.lo & 1)); break;
        }
    }
    if (up) {
        bool carry = false;
        q = add(q, widen(1), &carry);
    }
    // Back at the requested precision: a negative one multiplies again.
    int scale = precision;
    // For example 1234 at precision -2 gives q = 12, which is multiplied back to 1200 at scale 0.
    if (scale < 0) {
        if (!scale_up(&q, -scale)) return XPATH_DECIMAL_OVERFLOW;
        scale = 0;
    }
    xpath_decimal_status s = finish(negative, q, scale, out);
    return s;
}

// ---- Results ------------------------------------------------------------------------------------------

xpath_decimal_status xpath_result_decimal(const quorvel_xpath_result* r, xpath_decimal* out) {
    // Number results must be typed xs:integer or xs:decimal. Their text is preferred if cached,
    // then an exact integer, then the double.
    if (r->kind == XPATH_NUMBER) {
        const char* type = xpath_numeric_type(r);
        bool integer = !std::strcmp(type, "xs:integer");
        if (!integer && std::strcmp(type, "xs:decimal")) return XPATH_DECIMAL_SYNTAX;
        // Integer text is parsed without a point, so "1.0" cached for an integer gives SYNTAX.
        if (r->cached_string) return xpath_decimal_parse(r->cached_string, std::strlen(r->cached_string), !integer, out);
        if (r->exact_integer_set) {
            *out = xpath_decimal_from_int64(r->exact_integer);
            return XPATH_DECIMAL_OK;
        }
        double v = r->value.number;
        if (integer && std::fabs(v) < kXpathExactDoubleLimit) {
            *out = xpath_decimal_from_int64(static_cast<int64_t>(v));
            return XPATH_DECIMAL_OK;
        }
        return xpath_decimal_from_double(v, out);
    }
    if (r->kind != XPATH_NODESET || !r->value.nodeset) return XPATH_DECIMAL_SYNTAX;
    const quorvel_xpath_node_set* s = r->value.nodeset;
    const quorvel_node* item = nullptr;
    for (size_t i = 0; i < s->count; i++) {
        // Values at or below kXpathLowestItem are passed over. Exactly one remaining item is
        // allowed.
        if (reinterpret_cast<uintptr_t>(s->items[i]) <= kXpathLowestItem) continue;
        if (item) return XPATH_DECIMAL_SYNTAX;
        item = s->items[i];
    }
    if (!item || item->kind != kXpathCarrierNode) return XPATH_DECIMAL_SYNTAX;
    auto* c = reinterpret_cast<const quorvel_xpath_carrier*>(item);
    // The carrier text is a mark, a type tag, and then at least one character of number text,
    // which is parsed.
    if (c->ref_kind != XPATH_REF_NONE || c->length < 3 || c->text[0] != kXpathTagMark) return XPATH_DECIMAL_SYNTAX;
    if (c->text[1] != kXpathTagInteger && c->text[1] != kXpathTagDecimal) return XPATH_DECIMAL_SYNTAX;
    return xpath_decimal_parse(c->text + 2, c->length - 2, true, out);
}

quorvel_xpath_result* xpath_decimal_result(const xpath_decimal& d, bool integer) {
    // Returns a new result, or nullptr if allocation fails.
    quorvel_xpath_result* r = xpath_result_new(XPATH_NUMBER);
    if (!r) return nullptr;
    int64_t whole;
    // A whole integer within int64 is stored as a double, with the exact integer also kept once
    // the double may lose it.
    if (integer && xpath_decimal_to_int64(d, &whole)) {
        r->value.number = static_cast<double>(whole);
        if (std::fabs(r->value.number) >= kXpathExactDoubleLimit) {
            r->exact_integer_set = 1;
            r->exact_integer = whole;
        }
        return r;
    }
    r->type_name = integer ? "xs:integer" : "xs:decimal";
    // Up to 15 digits the double is the quotient of two exact doubles, and
    // gives the same text back.
    if (d.coefficient < static_cast<__int128>(1e15) && d.coefficient > -static_cast<__int128>(1e15) &&
        d.scale <= 22) {
        // For example 12345 at scale 2 gives 12345 / 100 = 123.45.
        r->value.number = static_cast<double>(static_cast<int64_t>(d.coefficient)) / kPowersOfTen[d.scale];
        if (r->value.number == 0) r->value.number = 0;  // no negative zero
        return r;
    }
    char text[kXpathDecimalTextMax];
    size_t n = xpath_decimal_to_text(d, text);
    r->value.number = quorvel_read_double(text);
    // Up to 15 significant digits a double gives the same text back; a
    // longer value keeps its own.
    if (xpath_decimal_digits(d) > 15 || std::fabs(r->value.number) >= kXpathExactDoubleLimit) {
        // n + 1 bytes include the terminating null. If allocation fails, the result is freed and
        // nullptr returned.
        r->cached_string = static_cast<char*>(quorvel_plain_malloc(n + 1));
        if (!r->cached_string) {
            xpath_result_free(r);
            return nullptr;
        }
        std::memcpy(r->cached_string, text, n + 1);
    }
    return r;
}
