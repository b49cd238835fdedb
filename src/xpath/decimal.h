// Exact xs:decimal and wide xs:integer values: a 128-bit coefficient and a
// decimal scale (value = coefficient / 10^scale). Up to 38 significant
// digits and 38 fraction digits; past that a fraction is rounded (the
// precision of decimal results is the implementation's to choose) and a
// whole part that does not fit is an overflow the caller reports.
#pragma once

#include <cstddef>
#include <cstdint>

struct quorvel_xpath_result;

struct xpath_decimal {
    __int128 coefficient = 0;
    int32_t scale = 0;
};

enum xpath_decimal_status : int32_t {
    XPATH_DECIMAL_OK = 0,
    XPATH_DECIMAL_OVERFLOW = 1,  // the whole part needs more than 38 digits
    XPATH_DECIMAL_SYNTAX = 2,    // not a decimal (or integer) lexical form
    XPATH_DECIMAL_ZERO_DIVISOR = 3,
};

constexpr int32_t kXpathDecimalMaxScale = 38;
// Fraction digits a quotient keeps at least.
constexpr int32_t kXpathDecimalDivisionScale = 18;

// Reads an optional sign, digits and an optional point and fraction digits,
// blanks around them allowed (allow_point false: digits only, as an
// integer). A fraction past the precision is rounded half away from zero.
xpath_decimal_status xpath_decimal_parse(const char* text, size_t length, bool allow_point, xpath_decimal* out);
// Whether a decimal (or integer) lexical form is held exactly: at most 38
// significant digits, 38 before the point and 38 after it.
bool xpath_decimal_text_fits(const char* text, size_t length);
// The exact value of a finite double that stands for a decimal: its
// shortest form below 2^53, its exact binary value above.
xpath_decimal_status xpath_decimal_from_double(double value, xpath_decimal* out);
xpath_decimal xpath_decimal_from_int64(int64_t value);

// The canonical form: no exponent, no trailing fraction zeros, no point for
// a whole value. out needs kXpathDecimalTextMax bytes; returns the length.
constexpr size_t kXpathDecimalTextMax = 96;
size_t xpath_decimal_to_text(const xpath_decimal& d, char* out);
double xpath_decimal_to_double(const xpath_decimal& d);
// Whether the value is whole and fits 64 bits (then *out holds it).
bool xpath_decimal_to_int64(const xpath_decimal& d, int64_t* out);
bool xpath_decimal_is_whole(const xpath_decimal& d);
int xpath_decimal_sign(const xpath_decimal& d);
// The number of significant digits of the coefficient, trailing fraction
// zeros removed.
int xpath_decimal_digits(const xpath_decimal& d);

int xpath_decimal_compare(const xpath_decimal& a, const xpath_decimal& b);
xpath_decimal_status xpath_decimal_add(const xpath_decimal& a, const xpath_decimal& b, xpath_decimal* out);
xpath_decimal_status xpath_decimal_sub(const xpath_decimal& a, const xpath_decimal& b, xpath_decimal* out);
xpath_decimal_status xpath_decimal_mul(const xpath_decimal& a, const xpath_decimal& b, xpath_decimal* out);
// a div b with at least kXpathDecimalDivisionScale fraction digits (more
// when an operand has more), rounded half away from zero.
xpath_decimal_status xpath_decimal_div(const xpath_decimal& a, const xpath_decimal& b, xpath_decimal* out);
// a mod b: the remainder of truncating division, with the dividend's sign.
xpath_decimal_status xpath_decimal_mod(const xpath_decimal& a, const xpath_decimal& b, xpath_decimal* out);
// a idiv b: the quotient truncated toward zero (a whole value).
xpath_decimal_status xpath_decimal_idiv(const xpath_decimal& a, const xpath_decimal& b, xpath_decimal* out);
xpath_decimal xpath_decimal_negate(const xpath_decimal& a);

enum xpath_decimal_rounding : int32_t {
    XPATH_ROUND_FLOOR = 0,
    XPATH_ROUND_CEILING = 1,
    XPATH_ROUND_HALF_UP = 2,    // fn:round: a half goes toward positive infinity
    XPATH_ROUND_HALF_EVEN = 3,  // fn:round-half-to-even
};
// Rounds to `precision` fraction digits (negative: to tens, hundreds, ...).
xpath_decimal_status xpath_decimal_round(const xpath_decimal& a, int precision, xpath_decimal_rounding mode,
                                         xpath_decimal* out);

// The exact decimal value of an xs:decimal or xs:integer value: a number
// kept exactly beside its double, a whole number, or a single typed
// integer or decimal item. Returns XPATH_DECIMAL_SYNTAX for anything else
// (doubles, floats, text, nodes), XPATH_DECIMAL_OVERFLOW for a value past
// the precision.
xpath_decimal_status xpath_result_decimal(const quorvel_xpath_result* r, xpath_decimal* out);
// A new number result holding d exactly: an xs:integer (integer true) or
// xs:decimal; NULL when memory runs out.
quorvel_xpath_result* xpath_decimal_result(const xpath_decimal& d, bool integer);
