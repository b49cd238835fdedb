// Durations, times and date shifting, and atomic item equality.
#include <gtest/gtest.h>
#include <cmath>
#include <string>

#include "quorvel.h"
#include "xpath/xpath_test_support.h"
#include "xpath_functions/functions.h"

namespace {

// Sentinel reported by the reading helpers when a reader refuses its text; no case expects it as a
// real result, so it stands apart from every true value, including 0 and negative durations.
constexpr double kRefused = -12345;

// Gives the month count, or kRefused when quorvel_dur_try_months returns zero. For example,
// "P1Y2M" reads as 12 + 2 = 14, and "-P1Y" reads as -12.
double months(const char* t) {
    // Seeding the output with kRefused means a reader that reports success without writing still
    // shows up as a refusal.
    double v = kRefused;
    return quorvel_dur_try_months(t, &v) ? v : kRefused;
}
// Gives the length in seconds, or kRefused on refusal. For example, "P1DT2H3M4.5S" reads as 86400
// + 7200 + 180 + 4.5 = 93784.5.
double seconds(const char* t) {
    double v = kRefused;
    return quorvel_dur_try_seconds(t, &v) ? v : kRefused;
}

// Every text goes through both readers. A text with only a year-month part reads as months and is
// refused as seconds, and the reverse holds for day-time parts. A nonzero part of the other kind
// makes both readers refuse: "P1Y1D", "P0Y1D" and "P1YT1H" are all refused, while "P1Y0D" and
// "P1YT0H0S" still give 12 months. Bare "P", "PT", "P1YT", weeks, inf, nan, hex and the empty text
// are refused; "P1DT" is accepted as 86400.
TEST(XpathDurations, ReadingDurations) {
    struct {
        const char* text;
        double months, seconds;
    } cases[] = {
        {"P1Y2M", 14, kRefused},      {"-P1Y", -12, kRefused},        {"P1Y0D", 12, kRefused},
        {"P1Y1D", kRefused, kRefused}, {"P1D", kRefused, 86400},       {"P", kRefused, kRefused},
        {"PT0S", kRefused, 0},         {"P1YT0H0S", 12, kRefused},     {"P1YT1H", kRefused, kRefused},
        {"P1YT", kRefused, kRefused},  {"P1DT2H3M4.5S", kRefused, 93784.5}, {"-PT1M", kRefused, -60},
        {"P1DT", kRefused, 86400},     {"PT", kRefused, kRefused},     {"P1M", 1, kRefused},
        {"P0Y1D", kRefused, kRefused}, {"P1W", kRefused, kRefused},    {"PinfY", kRefused, kRefused},
        {"PTnanS", kRefused, kRefused}, {"P0x10D", kRefused, kRefused}, {"", kRefused, kRefused},
        {"PT1H30M", kRefused, 5400},
    };
    // The text rides along with each assertion so a failing row names itself.
    for (const auto& c : cases) {
        EXPECT_EQ(months(c.text), c.months) << c.text;
        EXPECT_EQ(seconds(c.text), c.seconds) << c.text;
    }
    // Null text together with a null output pointer gives zero from both readers rather than a
    // value.
    EXPECT_EQ(quorvel_dur_try_months(nullptr, nullptr), 0);
    EXPECT_EQ(quorvel_dur_try_seconds(nullptr, nullptr), 0);
}

// The first output is the time of day in UTC, wrapped into one day. The second is the same sum
// before wrapping. For "01:00:00+02:00", the raw value is 3600 - 7200 = -3600, and wrapping adds
// 86400 to give 82800. "24:00:00" counts as 0. A leap second "23:59:60" gives a raw 86400 that
// wraps to 0. An offset of +15:00, minute 60, a bare trailing dot, leading or trailing junk and an
// overlong hour all return 0.
TEST(XpathDurations, TimesOfDay) {
    struct {
        const char* text;
        int ok;
        double seconds, raw;
    } cases[] = {
        {"10:00:00+02:00", 1, 28800, 28800}, {"01:00:00+02:00", 1, 82800, -3600}, {"24:00:00", 1, 0, 0},
        {"23:59:60", 1, 0, 86400},           {"10:00:00+15:00", 0, 0, 0},         {"10:60:00", 0, 0, 0},
        {"10:00:00.25Z", 1, 36000.25, 36000.25}, {"10:00:00.", 0, 0, 0},          {"x10:00:00", 0, 0, 0},
        {"10:00:00Zx", 0, 0, 0},              {"99999999999999999999:00:00", 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The outputs start at -1 and are compared only when the call succeeds, since a failed
        // call's outputs are not part of the contract tested here.
        double s = -1, r = -1;
        EXPECT_EQ(quorvel_time_norm_seconds(c.text, &s, &r), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(s, c.seconds) << c.text;
            EXPECT_EQ(r, c.raw) << c.text;
        }
    }
}

// The formatter receives the buffer and its size. A fractional or NaN month count comes out as
// "P0M".
std::string months_text(double m) {
    char buf[40];
    quorvel_dur_format_months(buf, sizeof buf, m);
    return buf;
}
// This formatter takes no buffer size, so 64 bytes is the room these calls rely on.
std::string seconds_text(double s) {
    char buf[64];
    quorvel_dur_format(buf, s);
    return buf;
}

// Months split into years and a remainder, so 14 gives P1Y2M, -14 gives -P1Y2M, and a zero part is
// left out, so 12 gives "P1Y". Seconds split into days, hours, minutes and seconds: 86400 + 3600 +
// 60 + 1.5 gives P1DT1H1M1.5S. Negative zero keeps its sign. 1.0000000001 rounds to PT1S. NaN and
// 1e23 both fall back to PT0S, while 8e22 is still written out in full.
TEST(XpathDurations, WritingDurations) {
    EXPECT_EQ(months_text(14), "P1Y2M");
    EXPECT_EQ(months_text(-14), "-P1Y2M");
    EXPECT_EQ(months_text(12), "P1Y");
    EXPECT_EQ(months_text(5), "P5M");
    EXPECT_EQ(months_text(0.5), "P0M");
    EXPECT_EQ(months_text(NAN), "P0M");
    EXPECT_EQ(months_text(1e300).substr(0, 2), "P7");
    EXPECT_EQ(seconds_text(0), "PT0S");
    EXPECT_EQ(seconds_text(-0.0), "-PT0S");
    EXPECT_EQ(seconds_text(86400 + 3600 + 60 + 1.5), "P1DT1H1M1.5S");
    EXPECT_EQ(seconds_text(86400), "P1D");
    EXPECT_EQ(seconds_text(-3600), "-PT1H");
    EXPECT_EQ(seconds_text(60), "PT1M");
    EXPECT_EQ(seconds_text(1.0000000001), "PT1S");
    EXPECT_EQ(seconds_text(NAN), "PT0S");
    EXPECT_EQ(seconds_text(1e23), "PT0S");
    EXPECT_EQ(seconds_text(8e22).substr(0, 2), "P9");
}

// "refused" for a text that does not parse, "range" for a result outside
// the supported years.
std::string shown(int status, const char* out) { return status > 0 ? out : status < 0 ? "range" : "refused"; }
// Shifts by a number of seconds.
std::string shift(const char* text, double s) {
    char out[64];
    int status = quorvel_dt_shift(text, out, s);
    return shown(status, out);
}
// Shifts by a number of months.
std::string shift_months(const char* text, double m) {
    char out[64];
    int status = quorvel_dt_shift_months(text, out, m);
    return shown(status, out);
}

TEST(XpathDurations, ShiftingDates) {
    struct {
        const char* text;
        double months;
        const char* expected;
    } by_months[] = {
        {"2020-01-31", 1, "2020-02-29"},  // clamped to the month's last day
        {"2019-01-31", 1, "2019-02-28"},
        {"2020-03-31", -1, "2020-02-29"},
        {"2020-03-15", -3, "2019-12-15"},
        {"2020-01-01", 1.9, "2020-02-01"},
        {"0001-01-01", -12, "0000-01-01"},
        {"-0001-01-01", 0, "-0001-01-01"},
        {"0001-01-01Z", -247, "-0020-06-01Z"},
        {"2020-05-31T10:20:30.250+05:30", 1, "2020-06-30T10:20:30.25+05:30"},
        {"1969-12-31T23:59:59.5", 0, "1969-12-31T23:59:59.5"},
        {"10:00:00", 1, "refused"},
        {"2020-01-01", INFINITY, "range"},
        {"2020-01-01", NAN, "range"},
        {"2020-01-01", 1e300, "range"},
        {"2020-01-01", 12e9, "range"},
        {"999999999-12-01", 1, "range"},
    };
    // Both the text and the count are printed with a failure because the same text appears with
    // several counts.
    for (const auto& c : by_months) EXPECT_EQ(shift_months(c.text, c.months), c.expected) << c.text << " " << c.months;
    // Times wrap around midnight. For example, 00:00:00 - 3 × 86400.5 = -259201.5; adding three
    // days gives -1.5, which is 23:59:58.5. A date shifts from its midnight and stays a date. A
    // fraction carries across a whole second: .5 + .7 gives 01.2. 59.9999999999 rounds up into the
    // next minute. Text that is not a date or time is refused, and NaN, 8e22 or a year past the
    // supported bound reports range.
    struct {
        const char* text;
        double seconds;
        const char* expected;
    } by_seconds[] = {
        {"23:30:00Z", 3600, "00:30:00Z"},
        {"00:10:00", -1200, "23:50:00"},
        {"10:00:00.5", 0, "10:00:00.5"},
        {"10:00:00.5", -0.75, "09:59:59.75"},
        {"00:00:00", -86400.5 * 3, "23:59:58.5"},
        {"2020-12-31", 86400, "2021-01-01"},
        {"2020-12-31", -1, "2020-12-30"},  // a date counts as its midnight
        {"2020-02-28T23:59:59Z", 1, "2020-02-29T00:00:00Z"},
        {"2020-01-01T00:00:00.5", 0.7, "2020-01-01T00:00:01.2"},
        {"2020-01-01T00:00:00-05:00", 60, "2020-01-01T00:01:00-05:00"},
        // Values before 1970 with fractions stay where they are.
        {"1969-12-31T23:59:59.5", 0, "1969-12-31T23:59:59.5"},
        {"1969-12-31T23:59:59.5", 0.5, "1970-01-01T00:00:00"},
        {"1900-06-15T12:00:00.125", -0.25, "1900-06-15T11:59:59.875"},
        {"0001-01-01T11:11:11Z", -(11 * 86400 + 2 * 3600 + 2 * 60), "0000-12-21T09:09:11Z"},
        {"2020-01-01T00:00:59.9999999999", 0, "2020-01-01T00:01:00"},
        {"nonsense", 1, "refused"},
        {"2020-01-01", NAN, "range"},
        {"2020-01-01", 8e22, "range"},
        {"2020-01-01", 1e16, "316889405-01-25"},
        {"999999999-12-31T23:59:59", 1, "range"},
        {"99999999999-01-01", 0, "range"},
    };
    // Each row is evaluated through the seconds shifter with its text and count echoed on failure.
    for (const auto& c : by_seconds) EXPECT_EQ(shift(c.text, c.seconds), c.expected) << c.text << " " << c.seconds;
}

// The whole part counts seconds from 1970-01-01T00:00:00 with any offset removed, and the fraction
// holds what is left. "1969-12-31T23:59:59.25" therefore floors to -1 with fraction 0.25. A date
// counts from its midnight: "1970-01-02-10:00" gives 86400 + 36000. A lone time falls on
// 1972-12-31, 94608000 seconds in, and its offset is subtracted there: 94608000 - 3600 for +02:00.
TEST(XpathDurations, Instants) {
    struct {
        const char* text;
        int ok;
        int64_t whole;
        double fraction;
    } cases[] = {
        {"1970-01-01T00:00:00Z", 1, 0, 0},
        {"1970-01-01T01:00:00+01:00", 1, 0, 0},
        {"1969-12-31T23:59:59.25", 1, -1, 0.25},
        {"1970-01-02", 1, 86400, 0},
        {"1970-01-02-10:00", 1, 86400 + 36000, 0},
        {"00:00:01Z", 1, 94608001, 0},  // on 1972-12-31
        {"01:00:00+02:00", 1, 94608000 - 3600, 0},
        {"garbage", 0, 0, 0},
    };
    for (const auto& c : cases) {
        // These values are deliberately implausible so that an output written on a failed parse
        // would stand out. They are checked only on success.
        int64_t whole = -7;
        double fraction = -7;
        EXPECT_EQ(quorvel_dt_instant(c.text, &whole, &fraction), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(whole, c.whole) << c.text;
        EXPECT_EQ(fraction, c.fraction) << c.text;
    }
}

// Date and duration arithmetic through the operators: typed results, the
// W3C rounding and range rules, and type errors for operand pairs no rule
// admits. Results are wrapped in a sequence so the type tag shows.
TEST(XpathDurations, Arithmetic) {
    // The document exists only to give the evaluator a context; //zz matches nothing in it, which
    // yields the empty operand.
    xpath_test::doc_ptr d("<r/>");
    ASSERT_NE(d.doc, nullptr);
    // The leading letter of each result shows its type. In these rows E marks dates, T dateTimes,
    // t times and d durations. For example, 2000-10-30 minus 1999-11-28 is 337 days, and with
    // +05:00 against Z it is 337 days less 5 hours: P336DT19H. The times 11:00-05:00 and
    // 21:30+05:30 are both 16:00 UTC, so their difference is PT0S. Scaling -3.5, -0.5, 0.5 and 2.5
    // months rounds to -3, 0, 1 and 3, and P5M div 2 = 2.5 rounds to P3M.
    struct {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"xs:date('2020-01-31') + xs:yearMonthDuration('P1M')", "[E2020-02-29]"},
        {"xs:yearMonthDuration('P1M') + xs:date('2020-01-31')", "[E2020-02-29]"},
        {"xs:date('2020-03-31') - xs:yearMonthDuration('P1M')", "[E2020-02-29]"},
        {"xs:dateTime('1969-12-31T23:59:59.5') + xs:dayTimeDuration('PT0S')", "[T1969-12-31T23:59:59.5]"},
        {"xs:dateTime('1969-12-31T23:59:59.5') - xs:dayTimeDuration('PT0.75S')", "[T1969-12-31T23:59:58.75]"},
        {"xs:time('23:30:00.5Z') + xs:dayTimeDuration('PT1H')", "[t00:30:00.5Z]"},
        {"xs:date('2000-10-30') - xs:date('1999-11-28')", "[dP337D]"},
        {"xs:date('2000-10-30+05:00') - xs:date('1999-11-28Z')", "[dP336DT19H]"},
        {"xs:dateTime('1969-12-31T23:59:59.5Z') - xs:dateTime('1970-01-01T00:00:00Z')", "[d-PT0.5S]"},
        {"xs:time('11:00:00-05:00') - xs:time('21:30:00+05:30')", "[dPT0S]"},
        {"xs:dayTimeDuration('PT1H') + xs:dayTimeDuration('PT30M')", "[dPT1H30M]"},
        {"xs:yearMonthDuration('P1Y') - xs:yearMonthDuration('P13M')", "[d-P1M]"},
        {"xs:yearMonthDuration('P1Y') div xs:yearMonthDuration('P6M')", "[D2]"},
        {"xs:dayTimeDuration('P1D') div xs:dayTimeDuration('PT12H')", "[D2]"},
        // Months round to the nearest, halves up.
        {"(-3.5, -0.5, 0.5, 2.5) ! (xs:yearMonthDuration('P1M') * .)", "[d-P3M dP0M dP1M dP3M]"},
        {"xs:yearMonthDuration('P5M') div 2", "[dP3M]"},
        {"xs:dayTimeDuration('P3D') div xs:double('INF')", "[dPT0S]"},
        {"xs:dayTimeDuration('PT1S') * 1.5", "[dPT1.5S]"},
        {"() + xs:dayTimeDuration('P1D')", "[]"},
        {"xs:date('2020-01-01') - //zz", "[]"},
        // Errors.
        {"xs:dayTimeDuration('P1D') * xs:double('NaN')", "ERR:FOCA0005: NaN supplied as float/double value"},
        {"xs:yearMonthDuration('P1M') * xs:double('INF')", "ERR:FODT0002: Duration value out of range"},
        {"xs:dayTimeDuration('P1D') div 0", "ERR:FODT0002: Duration value out of range"},
        {"xs:date('2020-01-01') + xs:yearMonthDuration('P999999999Y')",
         "ERR:FODT0001: Overflow/underflow in date/time operation"},
        {"xs:dateTime('2020-01-01T00:00:00') + xs:dayTimeDuration('P9999999999999D')",
         "ERR:FODT0001: Overflow/underflow in date/time operation"},
        {"xs:time('10:00:00') + xs:yearMonthDuration('P1Y')",
         "ERR:XPTY0004: Operator + is not defined for these operand types"},
        {"xs:date('2020-01-01') + xs:date('2020-01-01')",
         "ERR:XPTY0004: Operator + is not defined for these operand types"},
        {"xs:date('2020-01-01') - xs:dateTime('2020-01-01T00:00:00')",
         "ERR:XPTY0004: Operator - is not defined for these operand types"},
        {"xs:yearMonthDuration('P1Y') - xs:date('2020-01-01')",
         "ERR:XPTY0004: Operator - is not defined for these operand types"},
        {"xs:yearMonthDuration('P1Y') + xs:dayTimeDuration('P1D')",
         "ERR:XPTY0004: Operator + is not defined for these operand types"},
        {"3 div xs:dayTimeDuration('P3D')", "ERR:XPTY0004: Operator div is not defined for these operand types"},
        {"xs:duration('P1Y3M') * 3", "ERR:XPTY0004: Operator * is not defined for these operand types"},
        {"xs:dayTimeDuration('P1D') mod 2", "ERR:XPTY0004: Operator mod is not defined for these operand types"},
    };
    for (const auto& c : cases) {
        // Wrapping in "(expr, ())" makes every result a sequence, so its items print with their
        // type letters and an empty result prints as "[]".
        std::string wrapped = std::string("(") + c.expr + ", ())";
        EXPECT_EQ(xpath_test::eval_sequence(d.doc, wrapped.c_str()), c.expected) << c.expr;
    }
}

// The leading byte and letter mark a typed atomic value. Text without that prefix is a plain
// string, and a plain string never equals the same text tagged 'U' or 'A'.
std::string tagged(char tag, const char* text) { return std::string("\x03") + tag + text; }

// The third argument decides whether NaN equals NaN; it defaults to 0 here.
TEST(XpathEquality, AtomicItems) {
    auto eq = [](const std::string& a, const std::string& b, int nan_equal = 0) {
        return quorvel_atom_seq_eq_n(a.c_str(), b.c_str(), nan_equal);
    };
    EXPECT_EQ(eq("10:00:00+01:00", "09:00:00Z"), 1);
    EXPECT_EQ(eq(tagged('N', "1"), tagged('D', "1.0")), 1);
    EXPECT_EQ(eq(tagged('D', "1.0"), tagged('D', "1")), 1);
    // Integers and decimals compare exactly, also where one double holds
    // both; met with a float, an integer is a float.
    EXPECT_EQ(eq(tagged('N', "9007199254740993"), tagged('N', "9007199254740992")), 0);
    EXPECT_EQ(eq(tagged('D', "12345678901234567.0"), tagged('N', "12345678901234568")), 0);
    EXPECT_EQ(eq(tagged('N', "9007199254740993"), tagged('O', "9007199254740992")), 1);
    // 16777217 is 2^24 + 1, which rounds to 2^24 in single precision, so it matches the float
    // 16777216.
    EXPECT_EQ(eq(tagged('N', "16777217"), tagged('F', "16777216")), 1);
    // 0.1 in single precision differs from 0.1 as a double, so the two compare unequal. Against
    // the decimal 0.1, however, the float compares equal.
    EXPECT_EQ(eq(tagged('F', "0.1"), tagged('O', "0.1")), 0);
    EXPECT_EQ(eq(tagged('F', "0.1"), tagged('D', "0.1")), 1);
    // Both values overflow single precision to infinity, so they compare equal.
    EXPECT_EQ(eq(tagged('F', "1e300"), tagged('F', "1e301")), 1);  // both beyond single precision
    EXPECT_EQ(eq(tagged('N', "NaN"), tagged('N', "NaN"), 1), 1);
    EXPECT_EQ(eq(tagged('N', "NaN"), tagged('N', "NaN"), 0), 0);
    EXPECT_EQ(eq(tagged('B', "t"), tagged('N', "1")), 0);
    EXPECT_EQ(eq(tagged('B', "true"), tagged('B', "t")), 1);
    EXPECT_EQ(eq("abc", tagged('U', "abc")), 0);
    EXPECT_EQ(eq(tagged('d', "P1Y"), tagged('d', "P12M")), 1);
    EXPECT_EQ(eq(tagged('d', "PT1H"), tagged('d', "PT60M")), 1);
    EXPECT_EQ(eq(tagged('t', "10:00:00+01:00"), tagged('t', "09:00:00Z")), 1);
    EXPECT_EQ(eq(tagged('E', "2020-01-01"), tagged('E', "2020-01-01Z")), 0);
    EXPECT_EQ(eq(tagged('A', "x"), "x"), 0);
    EXPECT_EQ(eq("x", "x"), 1);
    // A null first sequence counts as equal to an empty one.
    EXPECT_EQ(quorvel_atom_seq_eq_n(nullptr, "", 0), 1);
}

}  // namespace
