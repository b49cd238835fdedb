// Integers and decimals are exact: arithmetic, comparisons, rounding,
// sums and casts work on their digits (38 of them), a value past that is
// an error, never a double. XPath 1.0 rules keep every number a double.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "quorvel.h"
#include "xpath/decimal.h"
#include "xpath/xpath_test_support.h"

namespace {

using xpath_test::expr_case;

// The two n elements hold 1.1 and 2.2: //n[1] is an untyped value that promotes arithmetic to a
// double, and sum(/r/n) under XPath 1.0 rules gives 3.3000000000000003 rather than 3.3.
constexpr const char* kDoc = "<r><n>1.1</n><n>2.2</n><big>12345678901234567890.5</big></r>";

// Hands every case to check_cases against kDoc, asking for node-set results in count form, so each
// case compares the whole result text with the expected string.
void run(const expr_case* cases, size_t n) {
    xpath_test::check_cases(kDoc, cases, n, xpath_test::node_set_form::count);
}

// The result of an expression under XPath 1.0 rules, or "ERR".
std::string eval10(quorvel_document* doc, const char* expr) {
    // The status is written but not inspected here; only a null result is turned into "ERR",
    // whatever the error was.
    int status = 0;
    quorvel_xpath_result* r = quorvel_xpath_eval_versioned(doc, nullptr, expr, QUORVEL_XPATH_10, &status);
    if (!r) return "ERR";
    // The string is read while r is still alive, and r is freed only after that.
    std::string out = xpath_test::take(quorvel_xpath_result_string(r));
    quorvel_xpath_result_free(r);
    return out;
}

// Quotients show 18 fractional digits with the last one rounded, so 2 div 3 ends in 7 and -2 div 3
// mirrors it. A quotient below 1 with leading zeros keeps 18 significant digits (0.001 div 3).
// Because the rounded quotient is reused, 1 div 3 * 3 gives 0.999999999999999999, not 1. The sign
// of mod follows the dividend, as in -5.5 mod 2 giving -1.5.
TEST(XpathExactNumbers, DecimalArithmeticIsExact) {
    const expr_case cases[] = {
        {"0.1 + 0.2", "0.3"},
        {"0.1 + 0.2 eq 0.3", "true"},
        {"4.95 + 6.58", "11.53"},
        {"1.1 * 3", "3.3"},
        {"0.3 - 0.1", "0.2"},
        {"12345678901234567890.5 * 1", "12345678901234567890.5"},
        {"12345678901234567890.123 * 2", "24691357802469135780.246"},
        {"-(12345678901234567890.5)", "-12345678901234567890.5"},
        {"1.50 * 2", "3"},
        {"1 div 3", "0.333333333333333333"},
        {"0.001 div 3", "0.000333333333333333333"},
        {"1 div 4", "0.25"},
        {"2 div 3", "0.666666666666666667"},
        {"-2 div 3", "-0.666666666666666667"},
        {"1.5 div 0.0007", "2142.857142857142857143"},
        {"100000000000000000000 div 3", "33333333333333333333.333333333333333333"},
        {"1 div 3 * 3", "0.999999999999999999"},
        {"5.5 mod 2", "1.5"},
        {"-5.5 mod 2", "-1.5"},
        {"5.5 idiv 2", "2"},
        {"12345678901234567890.5 idiv 0.5", "24691357802469135781"},
        {"xs:decimal('1.23456789012345678901234567') + 1", "2.23456789012345678901234567"},
        {"(1.5, 2.5)[1] + 1.25", "2.75"},
        {"let $x := 12345678901234567890.1 return $x + $x", "24691357802469135780.2"},
        // Untyped values and doubles promote the operation to a double.
        {"0.1 + 0.2e0", "0.30000000000000004"},
        {"(//n[1] + 0.2) instance of xs:double", "true"},
        {"1.0 div 0", "ERR:FOAR0001: Division by zero"},
        {"1.5 mod 0.0", "ERR:FOAR0001: Division by zero"},
        {"3 idiv 0.0", "ERR:FOAR0001: Division by zero"},
    };
    // Cases with an "ERR:" prefix must match the error code and message exactly.
    run(cases, std::size(cases));
}

// The limit is 38 digits. 9223372036854775807 squared is 85070591730234615847396907784232501249,
// which has 38 digits and still fits. Multiplying it by 4 needs 39 digits and raises FOAR0002, as
// does adding 1 to 38 nines.
TEST(XpathExactNumbers, IntegersPast64BitsStayExactOrOverflow) {
    const expr_case cases[] = {
        {"9223372036854775807 + 1", "9223372036854775808"},
        // Literals of 18, 19 and more digits (the quick reader takes 18).
        {"999999999999999999 + 1", "1000000000000000000"},
        {"9999999999999999999 - 1", "9999999999999999998"},
        {"-9999999999999999999 + 1", "-9999999999999999998"},
        {"let $i := 99999999999999999999 return $i - 1", "99999999999999999998"},
        {"-9223372036854775808 - 1", "-9223372036854775809"},
        {"9223372036854775807 * 9223372036854775807", "85070591730234615847396907784232501249"},
        {"18446744073709551615 idiv 2", "9223372036854775807"},
        {"(9223372036854775807 + 1) instance of xs:integer", "true"},
        {"abs(-9223372036854775808)", "9223372036854775808"},
        {"99999999999999999999999999999999999999 + 1", "ERR:FOAR0002: Numeric operation overflow/underflow"},
        {"9223372036854775807 * 9223372036854775807 * 4", "ERR:FOAR0002: Numeric operation overflow/underflow"},
        {"123456789012345678901234567890123456789012", "ERR"},
        {"xs:integer('123456789012345678901234567890123456789012345')", "ERR"},
        {"xs:decimal('123456789012345678901234567890123456789012345')", "ERR"},
        {"sum((99999999999999999999999999999999999999, 1))", "ERR"},
        // Items of 19 digits and more, read back for arithmetic.
        {"(9223372036854775807, 0)[1] + 1", "9223372036854775808"},
        {"((9223372036854775807, 0)[1] + 1, 0)[1] - 2", "9223372036854775806"},
        {"(1234567890123456789, 0)[1] - 1", "1234567890123456788"},
        {"(-9999999999999999999, 0)[1] + 1", "-9999999999999999998"},
        {"(123456789012345678, 0)[1] + 1", "123456789012345679"},
    };
    // Each case gets its own freshly built document rather than one shared across the loop.
    for (const expr_case& c : cases) {
        xpath_test::doc_ptr d(kDoc);
        std::string got = xpath_test::eval_text(d.doc, c.expr, xpath_test::node_set_form::count);
        // An expected "ERR" accepts any text that starts with ERR (rfind at position 0). This lets
        // the over-long literal and cast cases pass whatever error code they raise.
        if (!std::strcmp(c.expected, "ERR")) EXPECT_EQ(got.rfind("ERR", 0), 0u) << c.expr << " gave " << got;
        else EXPECT_EQ(got, c.expected) << c.expr;
    }
}

// Rounding ties go toward positive infinity, so round(-2.5) is -2 and round(-1250, -2) is -1200.
// round-half-to-even instead picks the even neighbour, giving 2 for 2.5 and 4 for 3.5. max keeps
// 0.1000000000000000001 apart from 0.1, and index-of tells 27 nines from 26. Both show that
// comparisons read every digit and do not go through a double.
TEST(XpathExactNumbers, ComparisonsAndFunctionsUseTheDigits) {
    const expr_case cases[] = {
        {"12345678901234567890.1 lt 12345678901234567890.2", "true"},
        {"12345678901234567890.1 = 12345678901234567890.2", "false"},
        {"(12345678901234567890.1, 12345678901234567890.2) = 12345678901234567890.2", "true"},
        {"9223372036854775808 gt 9223372036854775807", "true"},
        {"round(12345678901234567890.55, 1)", "12345678901234567890.6"},
        {"round(2.5)", "3"},
        {"round(-2.5)", "-2"},
        {"round(xs:decimal('35.425'), 2)", "35.43"},
        {"round(1250, -2)", "1300"},
        {"round(-1250, -2)", "-1200"},
        {"floor(-12345678901234567890.5)", "-12345678901234567891"},
        {"ceiling(12345678901234567890.5)", "12345678901234567891"},
        {"floor(1.5) instance of xs:decimal", "true"},
        {"abs(-12345678901234567890.5)", "12345678901234567890.5"},
        {"round-half-to-even(2.5)", "2"},
        {"round-half-to-even(3.5)", "4"},
        {"round-half-to-even(12345678901234567890.125, 2)", "12345678901234567890.12"},
        {"sum((1.1, 2.2))", "3.3"},
        {"sum((12345678901234567890.1, 1))", "12345678901234567891.1"},
        {"sum((9223372036854775807, 1))", "9223372036854775808"},
        {"sum(12345678901234567890.5)", "12345678901234567890.5"},
        {"avg((1, 2, 2))", "1.666666666666666667"},
        {"max((12345678901234567890.1, 12345678901234567890.2))", "12345678901234567890.2"},
        {"min((12345678901234567890.1, 12345678901234567890.2, 3))", "3"},
        {"max((0.1000000000000000001, 0.1))", "0.1000000000000000001"},
        {"avg((1.0, 2))", "1.5"},
        {"string(xs:decimal('12345678901234567890.5') - 0.5)", "12345678901234567890"},
        {"xs:double(12345678901234567890.5) instance of xs:double", "true"},
        {"xs:integer(12345678901234567890.9)", "12345678901234567890"},
        // Sequence equality tells long values apart and promotes a decimal
        // met with a float to a float.
        {"count(index-of((xs:decimal('9.99999999999999999999999999')), xs:decimal('9.9999999999999999999999999')))",
         "0"},
        {"count(distinct-values((12345678901234567890.1, 12345678901234567890.2, 12345678901234567890.10)))", "2"},
        {"deep-equal(12345678901234567890.1, 12345678901234567890.2)", "false"},
        {"count(distinct-values((xs:decimal('1.2'), xs:float('1.2'))))", "1"},
        {"count(distinct-values((xs:float('1.1'), 1.1e0)))", "2"},
        {"deep-equal(xs:float(1.01), xs:double(1.01))", "false"},
        {"deep-equal(xs:float('1.2'), 1.2)", "true"},
        {"string-join(for $x at $p in (12345678901234567890.2, 12345678901234567890.1) order by $x return string($p), ' ')",
         "2 1"},
        // Durations divide into an exact decimal.
        {"xs:dayTimeDuration('P2DT53M11S') div xs:dayTimeDuration('P1DT10H')", "1.437834967320261438"},
        {"xs:yearMonthDuration('P3Y') div xs:yearMonthDuration('P7M')", "5.142857142857142857"},
        // Ranges count on the digits past 64 bits.
        {"count(1000000000000000000000 to 1000000000000000000003)", "4"},
        {"string((9223372036854775807 to 9223372036854775808)[2])", "9223372036854775808"},
        {"string-join((-10000000000000000001 to -9999999999999999999) ! string(.), ' ')",
         "-10000000000000000001 -10000000000000000000 -9999999999999999999"},
        {"string-join((99999999999999999999 to 100000000000000000001) ! string(.), ' ')",
         "99999999999999999999 100000000000000000000 100000000000000000001"},
        {"count(9223372036854775807 to 9223372036857745809)", "2970003"},
    };
    // The duration case divides seconds. P2DT53M11S is 175991 s and P1DT10H is 122400 s, so the
    // quotient is 1.437834967320261438. P3Y div P7M is 36/7 months. The last range counts
    // 9223372036857745809 - 9223372036854775807 + 1 = 2970003 items.
    run(cases, std::size(cases));
}

// 9007199254740993 is 2^53 + 1, which a double cannot hold, so it reads as 9007199254740992. With
// count(/r/n) = 2, 2 * 4503599627370497 is 9007199254740994. Adding 1 lands midway between 994 and
// 996 and rounds to the even 996.
TEST(XpathExactNumbers, XPath10RulesKeepDoubles) {
    xpath_test::doc_ptr d(kDoc);
    // All cases below share this one document, so it must exist before any of them run.
    ASSERT_NE(d.doc, nullptr);
    const expr_case cases[] = {
        {"4.95 + 6.58", "11.530000000000001"},
        {"1 div 3", "0.3333333333333333"},
        {"string(1 div 0)", "Infinity"},
        {"string(-1 div 0)", "-Infinity"},
        {"string(100000000000000000000 * 100000000000000000000)", "10000000000000000000000000000000000000000"},
        {"0.1 + 0.2", "0.30000000000000004"},
        {"sum(/r/n)", "3.3000000000000003"},
        // Literals are doubles too: digits past the precision are lost.
        {"9007199254740993 - 9007199254740992", "0"},
        {"9007199254740993 = 9007199254740992", "true"},
        {"string(9007199254740993)", "9007199254740992"},
        {"9007199254740992 + 1", "9007199254740992"},
        {"-9007199254740993 + 9007199254740992", "0"},
        {"count(/r/n) * 4503599627370497 + 1", "9007199254740996"},
        {"count(/r/n) * 2 + 1", "5"},
    };
    // Goes through eval10, so each expression is evaluated under XPath 1.0 rules rather than the
    // rules check_cases uses.
    for (const expr_case& c : cases) EXPECT_EQ(eval10(d.doc, c.expr), c.expected) << c.expr;
}

TEST(XpathExactNumbers, DecimalCoreOperations) {
    // Parses with the third argument true and records a failed parse as a test failure, but still
    // returns d for the checks that follow.
    auto parse = [](const char* t) {
        xpath_decimal d;
        EXPECT_EQ(xpath_decimal_parse(t, std::strlen(t), true, &d), XPATH_DECIMAL_OK) << t;
        return d;
    };
    auto text = [](const xpath_decimal& d) {
        // kXpathDecimalTextMax sizes the buffer that xpath_decimal_to_text writes into.
        char buf[kXpathDecimalTextMax];
        xpath_decimal_to_text(d, buf);
        return std::string(buf);
    };
    xpath_decimal r;
    // 1e-21 times 1000 is 1e-18, which is printed as plain digits with no exponent.
    ASSERT_EQ(xpath_decimal_mul(parse("0.000000000000000000001"), parse("1000"), &r), XPATH_DECIMAL_OK);
    EXPECT_EQ(text(r), "0.000000000000000001");
    ASSERT_EQ(xpath_decimal_sub(parse("-0.5"), parse("-0.5"), &r), XPATH_DECIMAL_OK);
    EXPECT_EQ(text(r), "0");
    // 38 nines leave no room for a fraction, so adding 0.4 returns the 38 nines unchanged and
    // reports no overflow. Adding 1 needs a 39th digit and gives XPATH_DECIMAL_OVERFLOW.
    ASSERT_EQ(xpath_decimal_add(parse("99999999999999999999999999999999999999"), parse("0.4"), &r), XPATH_DECIMAL_OK);
    EXPECT_EQ(text(r), "99999999999999999999999999999999999999");
    EXPECT_EQ(xpath_decimal_add(parse("99999999999999999999999999999999999999"), parse("1"), &r),
              XPATH_DECIMAL_OVERFLOW);
    EXPECT_EQ(xpath_decimal_div(parse("1"), parse("0"), &r), XPATH_DECIMAL_ZERO_DIVISOR);
    // -7.25 is -3 * 2 - 1.25, so the remainder keeps the dividend's negative sign.
    ASSERT_EQ(xpath_decimal_mod(parse("-7.25"), parse("2"), &r), XPATH_DECIMAL_OK);
    EXPECT_EQ(text(r), "-1.25");
    // Trailing zeros do not change the value, and compare returns -1, 0 or 1.
    EXPECT_EQ(xpath_decimal_compare(parse("1.10"), parse("1.1")), 0);
    EXPECT_EQ(xpath_decimal_compare(parse("-2"), parse("1")), -1);
    xpath_decimal big;
    // A 40-digit integer is past the 38-digit limit, so the parse reports overflow rather than
    // losing digits.
    EXPECT_EQ(xpath_decimal_parse("1234567890123456789012345678901234567890", 40, false, &big), XPATH_DECIMAL_OVERFLOW);
    // An exponent is not decimal syntax, so "1e5" is rejected with XPATH_DECIMAL_SYNTAX.
    EXPECT_EQ(xpath_decimal_parse("1e5", 3, true, &big), XPATH_DECIMAL_SYNTAX);
    // 0.1 converts to the short text "0.1". 1e30 instead converts to the exact value of the
    // nearest double, 1000000000000000019884624838656.
    ASSERT_EQ(xpath_decimal_from_double(0.1, &r), XPATH_DECIMAL_OK);
    EXPECT_EQ(text(r), "0.1");
    ASSERT_EQ(xpath_decimal_from_double(1e30, &r), XPATH_DECIMAL_OK);
    EXPECT_EQ(text(r), "1000000000000000019884624838656");
}

}  // namespace
