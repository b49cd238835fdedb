// number() casts its argument as a cast to xs:double does; sum() refuses
// durations without an order; format-number() writes integers and decimals
// from their digits and follows the picture rules of exponents, fraction
// grouping and infinity.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel.h"
#include "xpath/xpath_test_support.h"

namespace {

using xpath_test::expr_case;

constexpr const char* kDoc = "<r><a>12</a><b> 7 </b><e/></r>";

void run(const expr_case* cases, size_t n) {
    xpath_test::check_cases(kDoc, cases, n, xpath_test::node_set_form::count);
}

// Failures compare by their error code alone.
void run_codes(const expr_case* cases, size_t n) {
    xpath_test::doc_ptr d(kDoc);
    ASSERT_NE(d.doc, nullptr);
    for (size_t i = 0; i < n; i++) {
        std::string got = xpath_test::eval_text(d.doc, cases[i].expr, xpath_test::node_set_form::count);
        if (!std::strncmp(cases[i].expected, "ERR:", 4))
            EXPECT_NE(got.find(cases[i].expected + 4), std::string::npos) << cases[i].expr << " gave " << got;
        else
            EXPECT_EQ(got, cases[i].expected) << cases[i].expr;
    }
}

TEST(XpathNumberRules, NumberReadsWhatCastsToADouble) {
    const expr_case cases[] = {
        {"number(xs:anyURI('12'))", "NaN"},
        {"number(xs:hexBinary('12'))", "NaN"},
        {"number(xs:date('2020-01-01'))", "NaN"},
        {"number(xs:dayTimeDuration('PT1S'))", "NaN"},
        {"number(xs:untypedAtomic('12'))", "12"},
        {"number(xs:token(' 12 '))", "12"},
        {"number('12')", "12"},
        {"number(' 1e3 ')", "1000"},
        {"number('INF')", "INF"},
        {"number('-INF')", "-INF"},
        {"number('.5')", "0.5"},
        {"number('5.')", "5"},
        {"number(true())", "1"},
        {"number(/r/a)", "12"},
        {"number(/r/b)", "7"},
        {"number(())", "NaN"},
        // Only a number's lexical form reads as one.
        {"number('0x10')", "NaN"},
        {"number('inf')", "NaN"},
        {"number('infinity')", "NaN"},
        {"number('1e')", "NaN"},
        {"number('1 2')", "NaN"},
        // Arithmetic casts an untyped value to a double: one that is no
        // number is an error, not NaN.
        {"xs:untypedAtomic('0x10') + 1", "ERR:FORG0001: The untyped value '0x10' is not a number"},
    };
    run(cases, std::size(cases));
}

TEST(XpathNumberRules, XPath10NumbersAreDigitsAndAPoint) {
    xpath_test::doc_ptr d(kDoc);
    ASSERT_NE(d.doc, nullptr);
    const expr_case cases[] = {
        {"number('12')", "12"},   {"number(' -.5 ')", "-0.5"}, {"number('1e3')", "NaN"},
        {"number('INF')", "NaN"}, {"number('+1')", "NaN"},     {"number('0x10')", "NaN"},
        {"number(/r/b)", "7"},
        // A sum reads each node as number() does: an empty one is NaN.
        {"sum(/r/a | /r/b)", "19"}, {"sum(/r/*)", "NaN"},
    };
    for (const expr_case& c : cases) {
        int status = 0;
        quorvel_xpath_result* r = quorvel_xpath_eval_versioned(d.doc, nullptr, c.expr, QUORVEL_XPATH_10, &status);
        ASSERT_NE(r, nullptr) << c.expr;
        EXPECT_EQ(xpath_test::take(quorvel_xpath_result_string(r)), c.expected) << c.expr;
        quorvel_xpath_result_free(r);
    }
}

TEST(XpathNumberRules, SumsOfDurationsNeedOneOrderedKind) {
    const expr_case cases[] = {
        {"sum((xs:duration('P1D'), xs:duration('P1D')))", "ERR:FORG0006"},
        {"sum((xs:duration('P1M'), xs:duration('P2M')))", "ERR:FORG0006"},
        {"sum((xs:yearMonthDuration('P1M'), xs:dayTimeDuration('P1D')))", "ERR:FORG0006"},
        {"sum((xs:dayTimeDuration('P1D'), xs:yearMonthDuration('P1M')))", "ERR:FORG0006"},
        {"sum((xs:dayTimeDuration('P1D'), 1))", "ERR:FORG0006"},
        {"avg((xs:duration('P1D'), xs:duration('P1D')))", "ERR:FORG0006"},
        {"sum((xs:dayTimeDuration('P1D'), xs:dayTimeDuration('PT1H')))", "P1DT1H"},
        {"sum((xs:yearMonthDuration('P1M'), xs:yearMonthDuration('P1Y')))", "P1Y1M"},
        {"avg((xs:dayTimeDuration('P1D'), xs:dayTimeDuration('P2D')))", "P1DT12H"},
    };
    run_codes(cases, std::size(cases));
}

TEST(XpathNumberRules, FormatNumberFollowsTheValueAndThePicture) {
    const expr_case cases[] = {
        // Integers and decimals keep every digit.
        {"format-number(12345678901234567890.12, '#,##0.00')", "12,345,678,901,234,567,890.12"},
        {"format-number(123456789012345678, '#')", "123456789012345678"},
        {"format-number(9223372036854775807, '#,###')", "9,223,372,036,854,775,807"},
        {"format-number(0.1 + 0.2, '0.00000000000000000000')", "0.30000000000000000000"},
        {"format-number(xs:decimal('0.125'), '0.00')", "0.12"},
        {"format-number(xs:decimal('0.135'), '0.00')", "0.14"},
        {"format-number(12345678901234567890, '0.0e0')", "1.2e19"},
        {"format-number(-12345678901234567891, '0.000000000000000000e0')", "-1.234567890123456789e19"},
        {"format-number(0.07, '#%')", "7%"},
        // The exponent is chosen before the mantissa is rounded.
        {"format-number(0.99999999, '#.#e9')", "1e0"},
        {"format-number(0.99999999, '0.0e0')", "10.0e-1"},
        {"format-number(12, '#.#e9')", "0.1e2"},
        {"format-number(1234.5, '00.0e0')", "12.3e2"},
        {"format-number(0.2, '#e0')", "0.2e0"},
        {"format-number(1.2, '.#e0')", ".1e1"},
        // A picture without integer digit signs writes a mantissa that
        // rounding carried up to 1 with one fraction digit.
        {"format-number(0.99999999, '.#e0')", "1.0e0"},
        {"format-number(0.99999999, '.##e0')", "1.0e0"},
        {"format-number(0.99999999, '.0e0')", "1.0e0"},
        {"format-number(9.99, '.#e0')", "1.0e1"},
        {"format-number(-0.97, '.#e0')", "-1.0e0"},
        {"format-number(0.99999999, '.#e00')", "1.0e00"},
        {"format-number(0.5, '.#e0')", ".5e0"},
        {"format-number(0.04, '.#e0')", ".4e-1"},
        {"format-number(0.002, '.0e0')", ".2e-2"},
        {"format-number(0.99999999, '#e0')", "1.0e0"},
        // Grouping separators of the fraction.
        {"format-number(1.23456789, '0.000,000')", "1.234,568"},
        {"format-number(1234.5678, '#,##0.00,00')", "1,234.56,78"},
        {"format-number(1.5, '0.00,00')", "1.50,00"},
        {"format-number(1.5, '0.0,0#')", "1.5,0"},
        // Infinity, as given or after scaling, keeps prefix and suffix.
        {"format-number(1e308, '#%')", "Infinity%"},
        {"format-number(-1e308, '#%')", "-Infinity%"},
        {"format-number(xs:double('INF'), '$#%')", "$Infinity%"},
        {"format-number(xs:double('-INF'), '$#%')", "-$Infinity%"},
        {"format-number(xs:double('-INF'), '#;(#)')", "(Infinity)"},
        {"format-number(xs:double('NaN'), '$#')", "NaN"},
    };
    run(cases, std::size(cases));
}

}  // namespace
