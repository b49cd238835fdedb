// Operators of logic, comparison and arithmetic, evaluated through the
// public API over one small document.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <cstring>
#include <string>

#include "quorvel.h"
#include "xpath/xpath_test_support.h"

namespace {

constexpr const char* kDoc =
    "<r><a id=\"1\">x</a><a id=\"2\">y<b/></a><c/><n>10</n><n>9</n><d>2024-01-31</d><t>PT1H</t>"
    "<p xml:lang=\"en-GB\"/></r>";

using xpath_test::expr_case;

// Results as text: booleans, numbers and strings by their string value,
// node sets as "[count]", failures as "ERR:" and the message.
void run(const expr_case* cases, size_t n) {
    xpath_test::check_cases(kDoc, cases, n, xpath_test::node_set_form::count);
}

TEST(XpathOperators, Arithmetic) {
    const expr_case cases[] = {
        {"7 idiv 2", "3"},
        {"-7 idiv 2", "-3"},
        {"7 idiv -2", "-3"},
        {"7 idiv 0.5", "14"},
        {"-1 idiv 2", "0"},
        {"7 mod -2", "1"},
        {"-7 mod 2", "-1"},
        {"7.5 mod 2", "1.5"},
        {"1 div 0e0", "INF"},
        {"-1 div 0e0", "-INF"},
        {"0 div 0e0", "NaN"},
        {"5 idiv (1 div 0e0)", "0"},
        {"1 + 2 * 3 - 4 div 2", "5"},
        {"-(3)", "-3"},
        {"--3", "3"},
        // A string operand is a type error; an untyped one is cast.
        {"'3' + 1", "ERR:XPTY0004: Operator + is not defined for these operand types"},
        {"'abc' + 1", "ERR:XPTY0004: Operator + is not defined for these operand types"},
        {"//n[2] + 1", "10"},
        {"//n[1] * 2", "20"},
        {"sum(//n) - 19", "0"},
        {"(1 to 3)[2] + 1", "3"},
        // Integer division never runs a C division on operands it cannot take.
        {"1 idiv 0", "ERR:FOAR0001: Division by zero"},
        {"0 idiv 0", "ERR:FOAR0001: Division by zero"},
        {"(0 div 0e0) idiv 2", "ERR:FOAR0002: Numeric operation overflow/underflow"},
        {"(1 div 0e0) idiv -1", "ERR:FOAR0002: Numeric operation overflow/underflow"},
        {"-9223372036854775808 idiv -1", "ERR:FOAR0002: Numeric operation overflow/underflow"},
        {"1e300 idiv 1e-300", "ERR:FOAR0002: Numeric operation overflow/underflow"},
    };
    run(cases, std::size(cases));
}

TEST(XpathOperators, Comparisons) {
    const expr_case cases[] = {
        // Numbers and strings do not compare.
        {"1 = 1.0", "true"},
        {"1 = '1.0'", "ERR:XPTY0004: Values of these types cannot be compared"},
        {"'abc' < 1", "ERR:XPTY0004: Values of these types cannot be compared"},
        {"'12abc' = 12", "ERR:XPTY0004: Values of these types cannot be compared"},
        {"'abc' != 1", "ERR:XPTY0004: Values of these types cannot be compared"},
        {"0 div 0e0 = 0 div 0e0", "false"},
        {"0 div 0e0 != 0 div 0e0", "true"},
        {"'10' < '9'", "true"},  // two strings order as strings
        {"'a' lt 'b'", "true"},
        {"1 eq 1", "true"},
        {"2 ge 3", "false"},
        // Booleans.
        {"true() = 2", "ERR:XPTY0004: Values of these types cannot be compared"},
        {"true() = 'x'", "ERR:XPTY0004: Values of these types cannot be compared"},
        {"false() = ''", "ERR:XPTY0004: Values of these types cannot be compared"},
        {"true() > false()", "true"},
        // Node sets against values: each node's value in the other's type.
        {"//n = 10", "true"},
        {"//n = 9.0", "true"},
        {"//n > 9", "true"},
        {"//n < 9", "false"},
        {"//n = '10'", "true"},
        {"//n = '10.0'", "false"},
        {"//n != 10", "true"},
        {"//zz = //zz", "false"},
        {"//zz != 1", "false"},
        // A node's value beside a boolean is cast to one.
        {"//a = true()", "ERR:FORG0001: The untyped value 'x' cannot be cast for the comparison"},
        {"//zz = false()", "false"},
        {"//zz < true()", "false"},
        {"//n[1] > //n[2]", "false"},  // two node values order as strings
        {"//a = //a[2]", "true"},
        {"count(//a[@id = (1 to 3)])", "2"},
        {"count(//a[@id = (2 to 2)])", "1"},
        {"(1 to 2) = 2", "true"},
        {"(1 to 2) != 2", "true"},
        {"(1 to 2) = (3 to 4)", "false"},
        {"(2 to 3) < (0 to 2)", "false"},
        // Durations, times and dates compare as values of their types;
        // strings that look like them compare as strings.
        {"xs:dayTimeDuration('PT1H') = xs:dayTimeDuration('PT60M')", "true"},
        {"xs:duration('P1Y') = xs:duration('P12M')", "true"},
        {"xs:duration('PT0S') = xs:duration('P0M')", "true"},
        {"xs:duration('P1M') = xs:duration('PT1H')", "false"},
        {"xs:duration('P1M') != xs:duration('PT1H')", "true"},
        {"xs:dayTimeDuration('PT1H') < xs:dayTimeDuration('PT61M')", "true"},
        {"xs:yearMonthDuration('P1Y') > xs:yearMonthDuration('P11M')", "true"},
        {"xs:time('24:00:00') = xs:time('00:00:00')", "true"},
        {"xs:time('10:00:00+01:00') = xs:time('09:00:00Z')", "true"},
        {"'PT1H' = 'PT60M'", "false"},
        {"'24:00:00' = '00:00:00'", "false"},
        {"'2024-01-02' > '2024-01-01'", "true"},
        {"//t = 'PT1H'", "true"},
        {"//t = xs:dayTimeDuration('PT60M')", "true"},
    };
    run(cases, std::size(cases));
}

TEST(XpathOperators, LogicNodesRangesAndConcatenation) {
    const expr_case cases[] = {
        {"1 = 1 and 2 = 3", "false"},
        {"1 = 2 or 2 = 2", "true"},
        // The right operand is not evaluated when the left decides.
        // The right operand is not evaluated when the left decides: its
        // dynamic error never happens. A static one refuses the whole.
        {"1 = 1 or xs:integer('x') = 1", "true"},
        {"1 = 2 and xs:integer('x') = 1", "false"},
        {"1 = 1 or $undefined", "ERR:Undefined variable: undefined"},
        {"1 = 1 and $undefined", "ERR:Undefined variable: undefined"},
        {"//a[1] is //a[1]", "true"},
        {"//a[1] is //a[2]", "false"},
        {"//a[1]/@id is //a[1]/@id", "true"},
        {"//a[1] << //a[2]", "true"},
        {"//a[1] >> //a[2]", "false"},
        {"//a[2] >> //a[1]", "true"},
        {"//a[1] << //a[1]", "false"},
        {"//a[1]/@id << //a[1]/text()", "true"},
        {"//zz is //a", "[0]"},
        {"count(1 to 3)", "3"},
        {"count(3 to 1)", "0"},
        {"count(1 to 0)", "0"},
        {"count(-2 to 2)", "5"},
        {"count(1 to 1500000)", "1500000"},
        {"(1 to 3)[3]", "[1]"},
        {"string((5 to 9)[last()])", "9"},
        {"count((0 div 0e0) to 3)", "ERR:XPTY0004: The operands of 'to' must be integers"},
        {"count(1 to 5000000)", "ERR:Range 1 to 5000000 holds more items than a sequence can (4000000)"},
        {"'a' || 'b' || 1", "ab1"},
        {"//a[1] || //zz || true()", "xtrue"},
    };
    run(cases, std::size(cases));
}

TEST(XpathOperators, DurationAndDateArithmetic) {
    const expr_case cases[] = {
        {"xs:dayTimeDuration('PT1H') * 2", "PT2H"},
        {"2 * xs:dayTimeDuration('PT1H')", "PT2H"},
        {"xs:dayTimeDuration('PT1H') div 2", "PT30M"},
        {"xs:dayTimeDuration('PT1H') + xs:dayTimeDuration('PT30M')", "PT1H30M"},
        {"xs:dayTimeDuration('PT1H') - xs:dayTimeDuration('PT90M')", "-PT30M"},
        {"xs:dayTimeDuration('PT1H') - xs:dayTimeDuration('PT1H')", "PT0S"},
        {"xs:dayTimeDuration('PT1H') div xs:dayTimeDuration('PT30M')", "2"},
        {"xs:yearMonthDuration('P1Y') div 2", "P6M"},
        {"xs:yearMonthDuration('P1Y') * 1.5", "P1Y6M"},
        {"xs:yearMonthDuration('P1Y2M') div xs:yearMonthDuration('P1M')", "14"},
        {"xs:yearMonthDuration('P1Y') + xs:yearMonthDuration('P2M')", "P1Y2M"},
        {"xs:dayTimeDuration('PT1H') + 1", "ERR:XPTY0004: Operator + is not defined for these operand types"},
        {"'PT1H' * 2", "ERR:XPTY0004: Operator * is not defined for these operand types"},
        {"xs:date('2024-01-31') + xs:yearMonthDuration('P1M')", "2024-02-29"},
        {"xs:yearMonthDuration('P1M') + xs:date('2024-01-31')", "2024-02-29"},
        {"xs:date('2024-03-31') - xs:yearMonthDuration('P1M')", "2024-02-29"},
        {"xs:date('2024-12-31') + xs:dayTimeDuration('P1D')", "2025-01-01"},
        {"xs:dateTime('2024-01-01T23:30:00Z') + xs:dayTimeDuration('PT1H')", "2024-01-02T00:30:00Z"},
        {"xs:time('23:30:00') + xs:dayTimeDuration('PT1H')", "00:30:00"},
        {"//d + xs:yearMonthDuration('P1M')", "ERR:XPTY0004: Operator + is not defined for these operand types"},
        // Non-finite factors and divisors are errors, not garbage durations.
        {"xs:yearMonthDuration('P1Y') div 0", "ERR:FODT0002: Duration value out of range"},
        {"xs:yearMonthDuration('P1Y') * (1 div 0e0)", "ERR:FODT0002: Duration value out of range"},
        {"xs:yearMonthDuration('P1Y') * (0 div 0e0)", "ERR:FOCA0005: NaN supplied as float/double value"},
        {"xs:dayTimeDuration('PT1H') div 0", "ERR:FODT0002: Duration value out of range"},
        {"xs:dayTimeDuration('PT1H') * (0 div 0e0)", "ERR:FOCA0005: NaN supplied as float/double value"},
        {"xs:dayTimeDuration('PT1H') * 1e300", "ERR:FODT0002: Duration value out of range"},
        {"xs:dayTimeDuration('PT1H') div xs:dayTimeDuration('PT0S')", "ERR:FOAR0001: Division by zero"},
        {"xs:yearMonthDuration('P1Y') * 1e300", "ERR:FODT0002: Duration value out of range"},
    };
    run(cases, std::size(cases));
}

// A row's answer as a string under XPath 1.0 rules and under 3.1 rules.
struct by_version {
    const char* expr;
    const char* xpath10;
    const char* xpath31;  // "ERR" for a failure
};

// Evaluates every row under each version in turn, in the order given.
template <size_t N>
void expect_by_version(quorvel_document* doc, const by_version (&rows)[N], std::initializer_list<int> versions) {
    for (int version : versions) {
        for (const by_version& row : rows) {
            SCOPED_TRACE(std::string(row.expr) + (version == QUORVEL_XPATH_10 ? " (1.0)" : " (3.1)"));
            int status = 0;
            quorvel_xpath_result* r = quorvel_xpath_eval_versioned(doc, nullptr, row.expr, version, &status);
            EXPECT_EQ(r ? xpath_test::take(quorvel_xpath_result_string(r)) : std::string("ERR"),
                      version == QUORVEL_XPATH_10 ? row.xpath10 : row.xpath31);
            quorvel_xpath_result_free(r);
        }
    }
}

// Under XPath 1.0 rules (the 1.0 mode, XSLT 1.0 stylesheets, Schematron's
// xslt binding) an arithmetic operand is converted as number() converts it:
// an empty node set is NaN, so the operation is NaN, never empty. Later
// rules give the empty sequence.
TEST(XpathOperators, EmptyOperandsAreNaNUnderXpath10Rules) {
    xpath_test::doc_ptr d("<r><price>2.5</price><qty/></r>");
    ASSERT_NE(d.doc, nullptr);
    const by_version rows[] = {
        {"missing + 1", "NaN", ""},
        {"1 - missing", "NaN", ""},
        {"r/price * r/count", "NaN", ""},
        {"missing div 2", "NaN", ""},
        {"missing mod 2", "NaN", ""},
        {"-missing", "NaN", ""},
        {"- - missing", "NaN", ""},
        {"-(r/price)", "-2.5", "-2.5"},
        {"missing * 1 != missing * 1", "true", "false"},
        {"missing + 1 = missing + 1", "false", "false"},
        {"count(r[price * missing = price * missing])", "0", "0"},
        {"count(r[not(price - missing > 0)])", "1", "1"},
        {"string(-missing)", "NaN", ""},
        {"r/price + 1", "3.5", "3.5"},
        {"number(missing) + 1", "NaN", "NaN"},
        {"boolean(missing + 0)", "false", "false"},
        {"count(//*[missing + 1 != missing + 1])", "3", "0"},
    };
    expect_by_version(d.doc, rows, {QUORVEL_XPATH_10, QUORVEL_XPATH_31});
    // A stylesheet's version decides; a Schematron check in the xslt
    // binding keeps its verdict on a missing value.
    const struct {
        const char* version;
        const char* expected;
    } sheets[] = {{"1.0", "NaN|true|NaN"}, {"2.0", "|false|"}};
    for (const auto& sheet : sheets) {
        std::string xsl = std::string("<xsl:stylesheet version='") + sheet.version +
                          "' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'><xsl:output method='text'/>"
                          "<xsl:template match='/'><xsl:value-of select='r/price * r/count'/>|"
                          "<xsl:value-of select='r/price * r/count != r/price * r/count'/>|"
                          "<xsl:value-of select='-missing'/></xsl:template></xsl:stylesheet>";
        quorvel_xslt* x = quorvel_xslt_parse(xsl.c_str(), xsl.size());
        ASSERT_NE(x, nullptr) << sheet.version;
        EXPECT_EQ(xpath_test::take(quorvel_xslt_apply_string(x, d.doc)), sheet.expected) << sheet.version;
        quorvel_xslt_free(x);
    }
    const char sch[] =
        "<schema xmlns='http://purl.oclc.org/dsdl/schematron' queryBinding='xslt'><pattern><rule context='r'>"
        "<assert test=\"string(price * count) != 'NaN'\">a total</assert></rule></pattern></schema>";
    int status = 0;
    quorvel_schematron* schema = quorvel_schematron_parse(sch, sizeof sch - 1, &status);
    ASSERT_NE(schema, nullptr);
    // The total of a missing count is NaN: the assert fails.
    EXPECT_EQ(quorvel_schematron_valid(schema, d.doc), 0);
    quorvel_schematron_free(schema);
}

// A string or a node's text shaped like a duration, a date or a time is
// never one in arithmetic: XPath 1.0 rules read it as a number (NaN), later
// rules refuse it. Typed values keep their arithmetic under both.
TEST(XpathOperators, TextsShapedLikeDurationsAreNoDurations) {
    xpath_test::doc_ptr d("<r><d>2000-01-01</d><t>PT1H</t><t>PT2H</t><y>P1Y</y></r>");
    ASSERT_NE(d.doc, nullptr);
    const by_version rows[] = {
        {"'PT1H' * 2", "NaN", "ERR"},
        {"'PT1H21H' * 2", "NaN", "ERR"},
        {"'PT1H' + 'PT1H'", "NaN", "ERR"},
        {"'PT1H' div 2", "NaN", "ERR"},
        {"'2000-01-01' - 'P1D'", "NaN", "ERR"},
        {"r/d - 'P1D'", "NaN", "ERR"},
        {"r/t[1] * 2", "NaN", "ERR"},
        {"r/y + r/y", "NaN", "ERR"},
        {"sum(r/t)", "NaN", "ERR"},
        {"r/t[1] + 1 = r/t[1] + 1", "false", "ERR"},
        {"xs:dayTimeDuration('PT1H') * 2", "PT2H", "PT2H"},
        {"xs:dayTimeDuration(r/t[1]) + xs:dayTimeDuration(r/t[2])", "PT3H", "PT3H"},
        {"xs:date(r/d) - xs:dayTimeDuration('P1D')", "1999-12-31", "1999-12-31"},
    };
    expect_by_version(d.doc, rows, {QUORVEL_XPATH_10, QUORVEL_XPATH_31});
}

// XPath 1.0 negates a whole union: "-a | b" is "-(a | b)", the number of
// the union's first node in document order. Later versions bind the sign
// tighter than "|", so there the union meets a number and fails. One text
// read under both rules in turn keeps each reading.
TEST(XpathOperators, SignsBindByLanguageVersion) {
    xpath_test::doc_ptr d("<r><a>1</a><b>2</b><c>x</c></r>");
    ASSERT_NE(d.doc, nullptr);
    const by_version rows[] = {
        {"-r/a | r/b", "-1", "ERR"},
        {"-r/b | r/a", "-1", "ERR"},
        {"-r/missing | r/b", "-2", "2"},
        {"- - r/b | r/a", "1", "ERR"},
        {"+r/b | r/a", "ERR", "ERR"},  // XPath 1.0 has no unary plus
        {"2 * -r/b | r/a", "-2", "ERR"},
        {"r/b - -r/b | r/a", "3", "ERR"},
        {"-r/b | r/a + 10", "9", "ERR"},
        {"-r/b | r/a = -1", "true", "ERR"},
        {"-r/c | r/b", "-2", "ERR"},
        {"-r/c | r/missing", "NaN", "ERR"},
        {"-(r/b | r/a)", "-1", "ERR"},
        {"-(r/b | r/missing)", "-2", "-2"},
        {"(-r/b) | r/a", "ERR", "ERR"},
        {"-r/b", "-2", "-2"},
        {"-r/b - r/a", "-3", "-3"},
        {"-r/b * r/b", "-4", "-4"},
        {"r/a | r/b = 2", "true", "true"},
    };
    expect_by_version(d.doc, rows, {QUORVEL_XPATH_10, QUORVEL_XPATH_31, QUORVEL_XPATH_10});
    // Schematron's xslt binding compiles its tests under XPath 1.0 rules.
    const char sch[] =
        "<schema xmlns='http://purl.oclc.org/dsdl/schematron' queryBinding='xslt'><pattern><rule context='r'>"
        "<assert test='-b | a = -1'>the first value negated</assert></rule></pattern></schema>";
    int status = 0;
    quorvel_schematron* schema = quorvel_schematron_parse(sch, sizeof sch - 1, &status);
    ASSERT_NE(schema, nullptr);
    EXPECT_EQ(quorvel_schematron_valid(schema, d.doc), 1);
    quorvel_schematron_free(schema);
}

}  // namespace
