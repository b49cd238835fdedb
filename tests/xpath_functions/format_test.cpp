// The number formatters on their own: the decimal picture engine and
// format-integer's pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "xpath_functions/functions.h"

namespace {

// The formatter's text is released with std::free, and a null return shows as "NULL" so a refused
// picture fails visibly instead of crashing.
std::string picture(const char* pic, double value, const quorvel_number_format_symbols* symbols = nullptr) {
    char* text = quorvel_format_number_core(pic, symbols, value);
    if (!text) return "NULL";
    std::string out = text;
    std::free(text);
    return out;
}

// Grouping repeats the rightmost group width: "#,####" gives 123,4567. After a ';', the negative
// subpicture replaces the minus sign: ($1234). Without it, the minus comes before the prefix: -$5.
// An empty picture gives "12" for 12.5. The pairs 9.995 → 10.00 against 9.985 → 9.98, and 0.05 →
// 0.0 against 0.051 → 0.1, pin the rounding at each edge. A value below the last shown digit comes
// out as zero.
TEST(XpathNumberFormat, PicturesFormatTheirValues) {
    const struct {
        const char* picture;
        double value;
        const char* expected;
    } cases[] = {
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", -5, "-5.00"},
        {"#,##0.00", 0, "0.00"},
        {"0.###", 1.5, "1.5"},
        {"0.###", 2, "2"},
        {"00.00", 1.5, "01.50"},
        {"#", 0.4, "0"},
        {"#%", 0.25, "25%"},
        {"#\xE2\x80\xB0", 0.5, "500\xE2\x80\xB0"},
        {"$#,##0;($#)", -1234, "($1234)"},
        {"$#", -5, "-$5"},
        {"$#", INFINITY, "$Infinity"},
        {"$#", -INFINITY, "-$Infinity"},
        {"0", NAN, "NaN"},
        {"", 12.5, "12"},
        {"#,###", 1234567, "1,234,567"},
        {"#,####", 1234567, "123,4567"},
        // A double's negative zero keeps its sign (format-number decides
        // which zeros have one).
        {"0.00", -0.0, "-0.00"},
        {"0.0", 0.25, "0.2"},
        {"0.00", 9.995, "10.00"}, {"0.00", 9.985, "9.98"},
        {"0.00", 9.996, "10.00"},
        {"0", 99.5, "100"},
        {"0.0", 0.05, "0.0"},
        {"0.0", 0.051, "0.1"},
        {"0.000", 1.5e-7, "0.000"},
        {"0.#######", 1.5e-7, "0.0000002"},
    };
    // Picture and value are printed together on failure.
    for (const auto& c : cases) EXPECT_EQ(picture(c.picture, c.value), c.expected) << c.picture << " " << c.value;
}

TEST(XpathNumberFormat, NoDigitIsEverCutOff) {
    // All 201 digits of 1e200, and all digits a long picture asks for.
    std::string big = picture("0", 1e200);
    // All 201 digits of 1e200 come out, with no exponent form.
    EXPECT_EQ(big, "1" + std::string(200, '0'));
    // 201 digits make 67 groups of three, joined by 66 separators.
    EXPECT_EQ(picture("#,##0", 1e200).size(), 201u + 66u);
    std::string zeros(300, '0');
    // A 300-digit picture pads 7 with 299 leading zeros.
    EXPECT_EQ(picture(zeros.c_str(), 7), std::string(299, '0') + "7");
    std::string frac = "0." + std::string(400, '0');
    // The output is "0.5" followed by 399 zeros: 1 + 1 + 400 = 402 characters.
    EXPECT_EQ(picture(frac.c_str(), 0.5).size(), 402u);
    // The largest finite double has 309 integer digits, and every one is written.
    EXPECT_EQ(picture("0", 1.7976931348623157e308).size(), 309u);
}

TEST(XpathNumberFormat, SymbolsReplaceTheDefaults) {
    // Starting from the defaults keeps every symbol not overridden below. The minus sign is a
    // single character, while the other symbols are strings.
    quorvel_number_format_symbols s = kDefaultNumberFormatSymbols;
    s.decimal_separator = ",";
    s.grouping_separator = ".";
    s.nan_text = "nan";
    s.infinity_text = "inf";
    s.minus_sign = '~';
    // With the separators swapped, the picture itself uses ',' as the decimal point and '.' for
    // grouping.
    EXPECT_EQ(picture("#.##0,00", 1234.5, &s), "1.234,50");
    EXPECT_EQ(picture("0", -3, &s), "~3");
    EXPECT_EQ(picture("0", NAN, &s), "nan");
}

std::string integer(long long n, const char* pic) {
    char digits[32];
    // The magnitude is taken in unsigned arithmetic so that INT64_MIN, whose magnitude 2^63 has no
    // signed form, converts without overflow.
    unsigned long long m = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    // At most 20 digits, which fit the 32-byte buffer.
    std::snprintf(digits, sizeof digits, "%llu", m);
    bool invalid = false;
    // The sign travels separately from the digit string.
    char* text = format_integer_text(n < 0, digits, pic, &invalid);
    // The invalid flag is checked before the result pointer, so a refused picture reports
    // "invalid" whatever pointer comes back.
    if (invalid) return "invalid";
    if (!text) return "NULL";
    std::string out = text;
    std::free(text);
    return out;
}

// Word pictures follow the case of "w", "W" or "Ww", and ";o" makes ordinals such as third and
// forty-second. Roman numerals cover 1 to 3999; 4000 and 0 fall back to decimal, and a negative
// keeps its minus. Letters count bijectively: 26 is Z and 28 is "ab" (z, aa, ab), while 0 falls
// back to decimal. An unknown token "x" gives decimal. Irregular groups "#,##,##0" give 12,34,567.
// A mandatory digit between optional ones, doubled or leading separators, an empty picture and an
// unknown modifier are refused.
TEST(XpathNumberFormat, FormatIntegerPictures) {
    const struct {
        long long value;
        const char* picture;
        const char* expected;
    } cases[] = {
        {1234, "w", "one thousand two hundred thirty-four"},
        {-21, "W", "-TWENTY-ONE"},
        {1000000, "w", "one million"},
        {0, "w", "zero"},
        {115, "w", "one hundred fifteen"},
        {21, "Ww", "Twenty-One"},
        {3, "w;o", "third"},
        {42, "w;o", "forty-second"},
        {20, "w;o", "twentieth"},
        {7, "000", "007"},
        {-7, "00", "-07"},
        {1999, "I", "MCMXCIX"},
        {4, "i", "iv"},
        {3999, "I", "MMMCMXCIX"},
        {4000, "I", "4000"},
        {0, "I", "0"},
        {-5, "I", "-V"},
        {INT64_MAX, "I", "9223372036854775807"},
        {28, "a", "ab"},
        {26, "A", "Z"},
        {0, "a", "0"},
        {5, "x", "5"},
        {1234567, "#,##0", "1,234,567"},
        {1234567, "0,000,000,0", "0,123,456,7"},
        {12, "#,##0", "12"},
        {1234567, "# ### ### ##0", "1 234 567"},
        {1234567, "#,##,##0", "12,34,567"},
        {5, "\xD9\xA0\xD9\xA0", "\xD9\xA0\xD9\xA5"},
        {1, "1;o", "1st"},
        {12, "1;o", "12th"},
        {23, "1;o", "23rd"},
        {INT64_MIN, "1", "-9223372036854775808"},
        {1, "#0#", "invalid"},
        {1, "0,,0", "invalid"},
        {1, ",0", "invalid"},
        {1, "", "invalid"},
        {1, "0;x", "invalid"},
    };
    for (const auto& c : cases) EXPECT_EQ(integer(c.value, c.picture), c.expected) << c.value << " " << c.picture;
}

}  // namespace
