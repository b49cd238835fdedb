// Lexical checks of the built-in datatypes through the exported checker:
// the edges of each lexical form, the integer ranges, and white-space
// normalisation before the check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quorvel.h"
#include "xsd/xsd.h"
#include "xsd/xsd_support.h"

namespace {

// One row of a lexical check: the type name as given, the value, and what
// quorvel_xsd_builtin_valid must return. The rows use 1 for valid, 0 for invalid, and -1 for a
// type name outside the supported set. The value is a std::string so rows can build long values,
// such as the 255- and 256-byte QName prefixes.
struct builtin_case {
    const char* type;
    std::string value;
    int expected;
};

// Each value is passed by c_str, so the checker sees it up to its first NUL. The failure message
// repeats the type and the quoted value, so a failing row in a long table can be found.
void run_cases(const std::vector<builtin_case>& cases) {
    for (const builtin_case& c : cases)
        EXPECT_EQ(quorvel_xsd_builtin_valid(c.type, c.value.c_str()), c.expected)
            << c.type << " \"" << c.value << "\"";
}

// The supported names carry the xs: prefix. An xsd: prefix or no prefix gives -1 for a type that
// would otherwise be known, and xs:anySimpleType and xs:NOTATION are outside the set as well.
TEST(XsdBuiltin, NamesOutsideTheSupportedSet) {
    run_cases({
        {"xs:anySimpleType", "anything", -1},
        {"xsd:int", "5", -1},
        {"int", "5", -1},
        {"xs:NOTATION", "x", -1},
    });
    // A null type or a null value gives 0, not -1: a missing name is not reported as an
    // unsupported one.
    EXPECT_EQ(quorvel_xsd_builtin_valid(nullptr, "5"), 0);
    EXPECT_EQ(quorvel_xsd_builtin_valid("xs:int", nullptr), 0);
}

// The built-in lists: one or more names of the item type, separated by
// white space.
TEST(XsdBuiltin, NameLists) {
    // List items follow their item type. IDREFS and ENTITIES items must be NCNames, so "a:b", "1b"
    // and "-e2" are refused. NMTOKENS items may begin with a digit or a hyphen and may hold a
    // colon. A list needs at least one item, so an empty or all-white-space value is refused,
    // while white space around the items is allowed.
    run_cases({
        {"xs:IDREFS", "a b", 1},
        {"xs:IDREFS", " a\t b\n", 1},
        {"xs:IDREFS", "a 1b", 0},
        {"xs:IDREFS", "", 0},
        {"xs:IDREFS", "a:b", 0},
        {"xs:ENTITIES", "e1 e2", 1},
        {"xs:ENTITIES", "e1 -e2", 0},
        {"xs:NMTOKENS", "1a -b c:d", 1},
        {"xs:NMTOKENS", "a ! b", 0},
        {"xs:NMTOKENS", "  ", 0},
    });
}

// xs:string and xs:token accept the empty value, but Name, NMTOKEN and language do not. A language
// subtag holds at most eight characters: "toolonglang" (11) and "123456789" (9) are refused. A
// QName prefix of 255 bytes passes and one of 256 is refused. Booleans are lower-case only.
TEST(XsdBuiltin, StringsNamesAndTokens) {
    // The non-ASCII cases are UTF-8 byte sequences. A literal is split, as in "\xc2\x85" "DEF",
    // because a hex escape would otherwise swallow the following hex letters.
    run_cases({
        {"xs:string", "a\tb\n", 1},
        {"xs:string", "", 1},
        {"xs:normalizedString", " a\r\nb ", 1},
        {"xs:token", "a b", 1},
        {"xs:token", "", 1},
        {"xs:Name", ":a", 1},
        {"xs:Name", "a:b", 1},
        {"xs:Name", "\xc3\xa9t\xc3\xa9", 1},
        {"xs:Name", "1a", 0},
        {"xs:Name", "", 0},
        {"xs:Name", "a b", 0},
        {"xs:NMTOKEN", "1-a.b:c_", 1},
        {"xs:NMTOKEN", "", 0},
        {"xs:NMTOKEN", "a/b", 0},
        // Characters beyond ASCII are name characters only where XML says so.
        {"xs:NMTOKEN", "ABC\xc2\x85" "DEF", 0},     // U+0085, a control
        {"xs:NMTOKEN", "a\xe2\x80\xa8" "b", 0},      // U+2028, a line separator
        {"xs:NCName", "\xc3\x97", 0},               // U+00D7, the multiplication sign
        {"xs:NMTOKEN", "\xcc\x80" "a\xc2\xb7", 1},  // a combining grave and a middle dot
        {"xs:NCName", "\xcc\x80" "a", 0},           // which cannot begin a name
        {"xs:Name", "a\xff", 0},                    // a byte no UTF-8 text holds
        {"xs:NCName", "\xf0\x90\x80\x80", 1},      // U+10000
        {"xs:NCName", "a:b", 0},
        {"xs:NCName", "_x.1-", 1},
        {"xs:NCName", "-x", 0},
        {"xs:ID", "id1", 1},
        {"xs:IDREF", "1id", 0},
        {"xs:ENTITY", "ent", 1},
        {"xs:language", "en", 1},
        {"xs:language", "en-US", 1},
        {"xs:language", "x-klingon1", 1},
        {"xs:language", "toolonglang", 0},
        {"xs:language", "en-", 0},
        {"xs:language", "en-123456789", 0},
        {"xs:language", "", 0},
        {"xs:anyURI", "", 1},
        {"xs:anyURI", "http://example.com/a b", 1},
        {"xs:anyURI", "a\x01", 0},
        {"xs:anyURI", "\x02" "a", 0},
        {"xs:QName", "p:local", 1},
        {"xs:QName", "local", 1},
        {"xs:QName", "p:1x", 0},
        {"xs:QName", "a:b:c", 0},
        {"xs:QName", ":a", 0},
        {"xs:QName", std::string(255, 'p') + ":a", 1},
        {"xs:QName", std::string(256, 'p') + ":a", 0},
        {"xs:boolean", "true", 1},
        {"xs:boolean", "0", 1},
        {"xs:boolean", "TRUE", 0},
        {"xs:boolean", "yes", 0},
    });
}

// A decimal needs a digit on at least one side of its point, so "1." and ".5" pass but "." does
// not. Ranges are tested one past each edge: int takes 2147483647 but not 2147483648. Leading
// zeros do not count toward the range. xs:integer has no bound, even at 30 digits. unsignedLong
// takes 18446744073709551615 but not the next value. "-0" is zero, so it is nonNegative but not
// negative. A double takes "+INF" but not "+NaN".
TEST(XsdBuiltin, NumbersAndIntegerRanges) {
    run_cases({
        {"xs:decimal", "1.", 1},
        {"xs:decimal", ".5", 1},
        {"xs:decimal", "-0", 1},
        {"xs:decimal", "+12.50", 1},
        {"xs:decimal", "", 0},
        {"xs:decimal", ".", 0},
        {"xs:decimal", "+", 0},
        {"xs:decimal", "1e3", 0},
        {"xs:int", "+5", 1},
        {"xs:int", "+", 0},
        {"xs:int", "-", 0},
        {"xs:int", "", 0},
        {"xs:int", "5.0", 0},
        {"xs:int", "2147483647", 1},
        {"xs:int", "2147483648", 0},
        {"xs:int", "-2147483648", 1},
        {"xs:int", "-2147483649", 0},
        {"xs:int", "00000000000000000000001", 1},
        {"xs:integer", "12345678901234567890", 1},
        {"xs:integer", "-9223372036854775808", 1},
        {"xs:integer", "-9223372036854775809", 1},
        {"xs:integer", "-123456789012345678901234567890", 1},
        {"xs:long", "-9223372036854775809", 0},
        {"xs:long", "9223372036854775807", 1},
        {"xs:long", "9999999999999999999", 0},
        {"xs:byte", "127", 1},
        {"xs:byte", "128", 0},
        {"xs:byte", "-128", 1},
        {"xs:byte", "-129", 0},
        {"xs:short", "-32769", 0},
        {"xs:positiveInteger", "0", 0},
        {"xs:positiveInteger", "1", 1},
        {"xs:nonNegativeInteger", "-0", 1},
        {"xs:nonNegativeInteger", "-1", 0},
        {"xs:nonPositiveInteger", "1", 0},
        {"xs:nonPositiveInteger", "0", 1},
        {"xs:negativeInteger", "-1", 1},
        {"xs:negativeInteger", "-0", 0},
        {"xs:negativeInteger", "0", 0},
        {"xs:unsignedLong", "9223372036854775807", 1},
        {"xs:unsignedLong", "9223372036854775808", 1},
        {"xs:unsignedLong", "18446744073709551615", 1},
        {"xs:unsignedLong", "18446744073709551616", 0},
        {"xs:unsignedLong", "-1", 0},
        {"xs:unsignedInt", "4294967295", 1},
        {"xs:unsignedInt", "4294967296", 0},
        {"xs:unsignedShort", "65535", 1},
        {"xs:unsignedShort", "65536", 0},
        {"xs:unsignedByte", "255", 1},
        {"xs:unsignedByte", "256", 0},
        {"xs:double", "1e5", 1},
        {"xs:double", ".5E-3", 1},
        {"xs:double", "-0.", 1},
        {"xs:double", "INF", 1},
        {"xs:double", "-INF", 1},
        {"xs:float", "NaN", 1},
        {"xs:double", "1e", 0},
        {"xs:double", "e5", 0},
        {"xs:double", ".", 0},
        {"xs:double", "+INF", 1},
        {"xs:float", "+INF", 1},
        {"xs:double", "+NaN", 0},
        {"xs:float", "+-INF", 0},
        {"xs:float", "1.5e+10x", 0},
    });
}

// Leap years follow the century rule: 2024 and 2000 have a 29 February, 2023 and 1900 do not. A
// zone runs to +14:00 exactly, with minutes up to 59. A year may have more than four digits
// ("20240"), but not a leading zero past four. Time 24:00:00 passes only with zero minutes,
// seconds and fraction. A duration names at least one component, in fixed order and without
// repeats. A fraction appears only on seconds, with digits after the point. M before T is months
// and after it minutes, so "P1MT1M" passes.
TEST(XsdBuiltin, DatesTimesAndDurations) {
    run_cases({
        {"xs:date", "2024-02-31", 0},
        {"xs:date", "2024-02-29", 1},
        {"xs:date", "2023-02-29", 0},
        {"xs:date", "2000-02-29", 1},
        {"xs:date", "1900-02-29", 0},
        {"xs:date", "2024-04-31", 0},
        {"xs:date", "2024-01-01+14:00", 1},
        {"xs:date", "2024-01-01+14:01", 0},
        {"xs:date", "2024-01-01-05:60", 0},
        {"xs:date", "2024-13-01", 0},
        {"xs:date", "2024-00-10", 0},
        {"xs:date", "2024-01-32", 0},
        {"xs:date", "2024-01-00", 0},
        {"xs:date", "2024-01-01Z", 1},
        {"xs:date", "2024-01-01+05:30", 1},
        {"xs:date", "2024-01-01Zx", 0},
        {"xs:date", "2024-01-01+05", 0},
        {"xs:date", "2024-01-01x", 0},
        {"xs:date", "-0044-03-15", 1},
        {"xs:date", "20240-01-01", 1},
        {"xs:date", "02024-01-01", 0},
        {"xs:date", "202", 0},
        {"xs:dateTime", "2024-01-01T10:00:00", 1},
        {"xs:dateTime", "2024-01-01T10:00:00.25Z", 1},
        {"xs:dateTime", "2024-01-01T10:00:00.", 0},
        {"xs:dateTime", "2024-01-01", 0},
        {"xs:dateTime", "2024-01-01T", 0},
        {"xs:time", "10:30:00.5Z", 1},
        {"xs:time", "10:30", 0},
        {"xs:time", "25:99", 0},
        {"xs:time", "24:00:00", 1},
        {"xs:time", "24:00:00.000", 1},
        {"xs:time", "24:00:01", 0},
        {"xs:time", "23:60:00", 0},
        {"xs:time", "23:59:60", 0},
        {"xs:time", "10:3", 0},
        {"xs:time", "10:30:", 0},
        {"xs:duration", "P1Y", 1},
        {"xs:duration", "-P1DT2H", 1},
        {"xs:duration", "PT1.5S", 1},
        {"xs:duration", "P1Y2M3DT4H5M6.5S", 1},
        {"xs:duration", "P", 0},
        {"xs:duration", "PT", 0},
        {"xs:duration", "-P", 0},
        {"xs:duration", "P1", 0},
        {"xs:duration", "P1H", 0},
        {"xs:duration", "PT1Y", 0},
        {"xs:duration", "P1DTT1H", 0},
        {"xs:duration", "P1X", 0},
        {"xs:duration", "P1YT", 0},
        {"xs:duration", "P1M1Y", 0},
        {"xs:duration", "P1Y1Y", 0},
        {"xs:duration", "PT1M1H", 0},
        {"xs:duration", "P1.5Y", 0},
        {"xs:duration", "PT1.S", 0},
        {"xs:duration", "+P1D", 0},
        {"xs:duration", "P1MT1M", 1},
        {"xs:dayTimeDuration", "P1D", 1},
        {"xs:yearMonthDuration", "P", 0},
    });
}

// Every form of the date and time family: the year has four digits or
// more (no leading zero past four), the forms without a year write "--"
// or "---" in its place, days exist in their month (a year-less
// --02-29 is allowed), and each form takes the same optional zone suffix.
TEST(XsdBuiltin, DateFamilyForms) {
    // The zone rules of xs:date hold in every form. gYearMonth "2024-02+14:30" fails on its zone,
    // not its month. "10:30:00Z " passes because white space collapses before the check, while a
    // lower-case "z" is refused.
    run_cases({
        {"xs:gDay", "---05", 1},
        {"xs:gDay", "---31Z", 1},
        {"xs:gDay", "---05+14:00", 1},
        {"xs:gDay", "---05-05:30", 1},
        {"xs:gDay", "--05", 0},
        {"xs:gDay", "---32", 0},
        {"xs:gDay", "---00", 0},
        {"xs:gDay", "---5", 0},
        {"xs:gDay", "---05+15:00", 0},
        {"xs:gDay", "---05+05", 0},
        {"xs:gMonth", "--05", 1},
        {"xs:gMonth", "--12Z", 1},
        {"xs:gMonth", "--01-01:00", 1},
        {"xs:gMonth", "---05", 0},
        {"xs:gMonth", "--13", 0},
        {"xs:gMonth", "--00", 0},
        {"xs:gMonth", "--5", 0},
        {"xs:gMonth", "--05-", 0},
        {"xs:gMonthDay", "--12-25", 1},
        {"xs:gMonthDay", "--12-25Z", 1},
        {"xs:gMonthDay", "--02-29", 1},
        {"xs:gMonthDay", "--01-31+01:00", 1},
        {"xs:gMonthDay", "--12", 0},
        {"xs:gMonthDay", "--02-30", 0},
        {"xs:gMonthDay", "--04-31", 0},
        {"xs:gMonthDay", "--13-01", 0},
        {"xs:gMonthDay", "---12-25", 0},
        {"xs:gYear", "2024", 1},
        {"xs:gYear", "2024Z", 1},
        {"xs:gYear", "24", 0},
        {"xs:gYear", "-0044", 1},
        {"xs:gYear", "12024", 1},
        {"xs:gYear", "2024-14:00", 1},
        {"xs:gYear", "02024", 0},
        {"xs:gYear", "+2024", 0},
        {"xs:gYear", "2024Z+01:00", 0},
        {"xs:gYearMonth", "2024-02", 1},
        {"xs:gYearMonth", "2024-12-01", 0},
        {"xs:gYearMonth", "12024-02Z", 1},
        {"xs:gYearMonth", "2024-2", 0},
        {"xs:gYearMonth", "2024-13", 0},
        {"xs:gYearMonth", "2024-02+14:30", 0},
        {"xs:date", "12024-02-29", 1},
        {"xs:date", "2024-02-29-12:59", 1},
        {"xs:date", "2024-02-29-12:60", 0},
        {"xs:dateTime", "2024-02-29T24:00:00Z", 1},
        {"xs:dateTime", "2024-02-29T10:00", 0},
        {"xs:dateTime", "2024-02-29 10:00:00", 0},
        {"xs:dateTime", "2024-02-29T10:00:00+1:00", 0},
        // xs:dateTimeStamp is a dateTime whose zone must be written.
        {"xs:dateTimeStamp", "2024-02-29T10:00:00Z", 1},
        {"xs:dateTimeStamp", "2024-02-29T10:00:00.5-05:00", 1},
        {"xs:dateTimeStamp", "2024-02-29T10:00:00", 0},
        {"xs:dateTimeStamp", "2024-02-30T10:00:00Z", 0},
        {"xs:dateTimeStamp", "2024-02-29Z", 0},
        {"xs:time", "00:00:00-14:00", 1},
        {"xs:time", "10:30:00Z ", 1},
        {"xs:time", "10:30:00z", 0},
    });
}

// The value space decides which values are equal and how they are
// ordered: numbers by value, dates by the instant they name, durations by
// months and seconds, binary values by their octets.
TEST(XsdBuiltin, ValuesCompareInTheirValueSpace) {
    // The expected equal value is what xsd_builtin_equal returns (1 or 0). The expected order is
    // what xsd_builtin_order returns: -1, 0 or 1 for less, equal or greater, and 2 where the
    // values are not ordered. It is -2 for the types the rows treat as unordered (boolean, binary,
    // strings, QName) and for an invalid operand such as gDay "---5". NaN is equal to itself yet
    // unordered.
    struct pair_case {
        const char* type;
        const char* a;
        const char* b;
        int equal;
        int order;
    };
    // Worked instants: 01:00:00+01:00 is 00:00:00Z, so the first dateTime pair is equal. An
    // unzoned value is compared against a zone range of 14 hours each way. Equal clocks are
    // therefore unordered (2), while 2024-01-02T00:00 unzoned lies 24 hours past 2024-01-01T00:00Z
    // and is greater. A month lasts 28 to 31 days, so P1M is greater than P27D but unordered
    // against P30D.
    const pair_case cases[] = {
        {"xs:decimal", "1.0", "1", 1, 0},
        {"xs:decimal", "-0.0", "+0", 1, 0},
        {"xs:decimal", "001.50", "1.5", 1, 0},
        {"xs:decimal", "1.05", "1.5", 0, -1},
        {"xs:decimal", "-2", "-10", 0, 1},
        {"xs:decimal", "99999999999999999999999.1", "99999999999999999999999.01", 0, 1},
        {"xs:int", "+05", "5", 1, 0},
        {"xs:double", "1e1", "10", 1, 0},
        {"xs:double", "NaN", "NaN", 1, 2},
        {"xs:double", "-INF", "0", 0, -1},
        {"xs:boolean", "true", "1", 1, -2},
        {"xs:boolean", "0", "true", 0, -2},
        {"xs:dateTime", "2024-01-01T00:00:00Z", "2024-01-01T01:00:00+01:00", 1, 0},
        {"xs:dateTime", "2024-01-01T00:00:00.50Z", "2024-01-01T00:00:00.5Z", 1, 0},
        {"xs:dateTime", "2024-01-01T24:00:00", "2024-01-02T00:00:00", 1, 0},
        {"xs:dateTime", "2024-01-01T00:00:00", "2024-01-01T00:00:00Z", 0, 2},
        {"xs:dateTime", "2024-01-02T00:00:00", "2024-01-01T00:00:00Z", 0, 1},
        {"xs:date", "2024-01-01+01:00", "2023-12-31Z", 0, 1},
        {"xs:gDay", "---05", "---5", 0, -2},
        {"xs:gDay", "---04", "---15", 0, -1},
        {"xs:gMonthDay", "--02-29", "--03-01", 0, -1},
        {"xs:time", "13:00:00+01:00", "12:00:00Z", 1, 0},
        // On one reference day: 23:00 at UTC-1 is the next day's midnight.
        {"xs:time", "23:00:00-01:00", "00:00:00Z", 0, 1},
        {"xs:duration", "P1D", "PT24H", 1, 0},
        {"xs:duration", "P1Y", "P12M", 1, 0},
        {"xs:duration", "-P0D", "PT0S", 1, 0},
        {"xs:duration", "P1M", "P30D", 0, 2},
        {"xs:duration", "P1M", "P27D", 0, 1},
        {"xs:duration", "-P1D", "PT1S", 0, -1},
        {"xs:hexBinary", "0aFF", "0AfF", 1, -2},
        {"xs:base64Binary", "QUJD", "QUJD", 1, -2},
        {"xs:base64Binary", "QUJD", "QUJE", 0, -2},
        {"xs:token", "a b", "a b", 1, -2},
        {"xs:string", " a", "a", 0, -2},
        {"xs:QName", "p:a", "p:a", 1, -2},
    };
    // Both functions are checked on each pair, and each message marks which relation failed.
    for (const pair_case& c : cases) {
        EXPECT_EQ(xsd_builtin_equal(c.type, c.a, c.b), c.equal) << c.type << " " << c.a << " = " << c.b;
        EXPECT_EQ(xsd_builtin_order(c.type, c.a, c.b), c.order) << c.type << " " << c.a << " <=> " << c.b;
    }
}

// hexBinary takes case-insensitive pairs of hex digits, so the odd-length "abc" and the non-digit
// "0g" are refused. base64Binary takes groups of four characters, and the empty value passes in
// both types.
TEST(XsdBuiltin, BinaryForms) {
    run_cases({
        {"xs:hexBinary", "0aFF", 1},
        {"xs:hexBinary", "", 1},
        {"xs:hexBinary", "abc", 0},
        {"xs:hexBinary", "0g", 0},
        {"xs:base64Binary", "", 1},
        {"xs:base64Binary", "QUJD", 1},
        {"xs:base64Binary", "QUI=", 1},
        {"xs:base64Binary", "QQ==", 1},
        // Only the last group may be padded, and every group is complete.
        {"xs:base64Binary", "QQ==QUJD", 0},
        {"xs:base64Binary", "QQ=A", 0},
        {"xs:base64Binary", "Q===", 0},
        {"xs:base64Binary", "QUJDR", 0},
        {"xs:base64Binary", "abcde", 0},
        {"xs:base64Binary", "QUJDRA", 0},
        // The character before the padding has no bits the value drops.
        {"xs:base64Binary", "QR==", 0},
        {"xs:base64Binary", "QUJ=", 0},
        {"xs:base64Binary", "QUJDRA==", 1},
        // White space may stand between any two characters (wrapped text,
        // once collapsed, has single spaces there).
        {"xs:base64Binary", "QU JD", 1},
        {"xs:base64Binary", "Q U J D", 1},
        {"xs:base64Binary", "QUI =", 1},
        {"xs:base64Binary", "QQ= =", 1},
        {"xs:base64Binary", "QUJD\r\nQUJD\r\n", 1},
        {"xs:base64Binary", "QUJD\tQQ==", 1},
        {"xs:base64Binary", "QQ== QUJD", 0},
        {"xs:base64Binary", "QUJD QU", 0},
        {"xs:base64Binary", "QU!D", 0},
    });
}

// Base64 as signatures, certificates and mail write it: wrapped at 64 or 76
// characters with CR LF or LF line ends, indented or not, is valid in
// elements and attributes, its length facets count octets, and two
// wrappings of one value are one value.
TEST(XsdBuiltin, WrappedBase64) {
    // 150 octets: 200 characters.
    std::string plain;
    // Fifty groups of "QUJD" make 200 characters; each group is three octets, so the value is 150
    // octets.
    for (int i = 0; i < 50; i++) plain += "QUJD";
    // Each wrapping is a line width, the line end written after every line, and the indent written
    // before it.
    struct wrap {
        size_t width;
        const char* line_end;
        const char* indent;
    };
    // The widths 64 and 76 are each tested with CR LF unindented and with LF indented.
    const wrap wraps[] = {{64, "\r\n", ""}, {76, "\r\n", ""}, {64, "\n", "  "}, {76, "\n", "    "}};
    // The lambda cuts plain into width-sized lines: 200 characters at 64 give lines of 64, 64, 64
    // and 8, and at 76 give 76, 76 and 48. Every line, the last included, gets the line end, so
    // the text always ends in white space.
    auto wrapped = [&](const wrap& w) {
        std::string out;
        for (size_t i = 0; i < plain.size(); i += w.width) out += w.indent + plain.substr(i, w.width) + w.line_end;
        return out;
    };
    // Each wrapping must be valid, must equal the unwrapped text as a value, and must become
    // invalid after either of two changes.
    for (const wrap& w : wraps) {
        SCOPED_TRACE(std::to_string(w.width) + (w.line_end[0] == '\r' ? " CR LF" : " LF"));
        const std::string text = wrapped(w);
        EXPECT_EQ(xsd_builtin_valid("xs:base64Binary", text.c_str()), 1);
        EXPECT_EQ(xsd_builtin_equal("xs:base64Binary", text.c_str(), plain.c_str()), 1);
        std::string broken = text;
        // A '!' anywhere is no base64 character, even where it replaces white space.
        broken[broken.size() / 2] = '!';
        EXPECT_EQ(xsd_builtin_valid("xs:base64Binary", broken.c_str()), 0);
        std::string short_by_one = text;
        // Removing the first 'Q' leaves 199 base64 characters, which cannot form complete groups
        // of four.
        short_by_one.erase(short_by_one.find('Q'), 1);
        EXPECT_EQ(xsd_builtin_valid("xs:base64Binary", short_by_one.c_str()), 0);
    }
    // v is plain base64Binary, n must hold exactly 150 octets, and the key over v|n compares their
    // values, so equal octets in v and n collide however each is wrapped.
    const std::string schema = xsdtest::schema(
        "<xs:simpleType name='b150'><xs:restriction base='xs:base64Binary'><xs:length value='150'/>"
        "</xs:restriction></xs:simpleType>"
        "<xs:element name='r'><xs:complexType><xs:sequence>"
        "<xs:element name='v' type='xs:base64Binary'/><xs:element name='n' type='b150'/></xs:sequence>"
        "<xs:attribute name='a' type='xs:base64Binary'/></xs:complexType>"
        "<xs:key name='k'><xs:selector xpath='v|n'/><xs:field xpath='.'/></xs:key></xs:element>");
    // status starts nonzero, so the assertion passes only when compile writes 0.
    int status = 99;
    xsdtest::handle x = xsdtest::compile(schema, &status);
    ASSERT_EQ(status, 0) << xsdtest::error_text(x.get());
    // The instance is parsed with its length and validated, and the document is freed before the
    // verdict is returned: 1 for valid, 0 for invalid in these rows.
    auto validate = [&](const std::string& instance) {
        quorvel_document* doc = quorvel_parse_string(instance.data(), instance.size(), nullptr);
        EXPECT_NE(doc, nullptr) << instance;
        int v = quorvel_xsd_validate(x.get(), doc);
        quorvel_document_free(doc);
        return v;
    };
    // Each wrapping is used in an element text and in an attribute value.
    for (const wrap& w : wraps) {
        SCOPED_TRACE(std::to_string(w.width));
        const std::string text = wrapped(w);
        // v and n hold one value: the key refuses it.
        EXPECT_EQ(validate("<r a='" + text + "'><v>" + text + "</v><n>" + text + "</n></r>"), 0);
        // v holds three octets that differ from n's value, so the key holds, and attribute a
        // accepts the wrapped text with its line ends.
        EXPECT_EQ(validate("<r a='" + text + "'><v>QUJD</v><n>" + text + "</n></r>"), 1);
        // Appending "QUJD" after the trailing white space gives n 204 characters, that is 153
        // octets, so its length facet of 150 refuses it.
        EXPECT_EQ(validate("<r><v>QUJD</v><n>" + text + "QUJD</n></r>"), 0);
    }
}

// The value is normalised before its lexical check: collapse for every
// type but xs:string (preserve) and xs:normalizedString (replace). So text
// of a pretty-printed document, with line ends and indentation around the
// number, is valid.
TEST(XsdBuiltin, WhiteSpaceCollapsesBeforeTheCheck) {
    // Collapse trims the ends and folds inner runs of white space to one space. So "4 2" keeps its
    // inner space and fails, "   " becomes empty and fails, and a dateTime with two spaces still
    // fails as one. Vertical tab and form feed are not XML white space, so they stay and make the
    // int invalid.
    run_cases({
        {"xs:int", " 5 ", 1},
        {"xs:int", "\n\t  42\r\n", 1},
        {"xs:int", "4 2", 0},
        {"xs:int", "   ", 0},
        {"xs:boolean", " true\n", 1},
        {"xs:decimal", "\t-1.5 ", 1},
        {"xs:double", " INF ", 1},
        {"xs:date", " 2024-01-01Z ", 1},
        {"xs:dateTime", " 2024-01-01T10:00:00 ", 1},
        {"xs:dateTime", "2024-01-01  10:00:00", 0},
        {"xs:duration", " P1D ", 1},
        {"xs:NCName", "  abc\n", 1},
        {"xs:QName", " p:a ", 1},
        {"xs:language", " en-GB ", 1},
        {"xs:hexBinary", " 0aff ", 1},
        {"xs:base64Binary", "\nQUJD\n", 1},
        {"xs:anyURI", " http://x/\ty ", 1},
        // A token is whatever collapse makes of the value.
        {"xs:token", " a", 1},
        {"xs:token", "a  b", 1},
        {"xs:token", "a\tb\n", 1},
        // Only XML white space is dropped.
        {"xs:int", "\v5", 0},
        {"xs:int", "5\f", 0},
    });
}

// Null and empty text are not NCNames, and a colon makes a name no NCName.
TEST(XsdBuiltin, NcNameHelper) {
    EXPECT_EQ(xsd_is_ncname(nullptr), 0);
    EXPECT_EQ(xsd_is_ncname(""), 0);
    EXPECT_EQ(xsd_is_ncname("a.b-c_d"), 1);
    EXPECT_EQ(xsd_is_ncname("a:b"), 0);
    // A NUL byte inside a counted value is no character of any type.
    EXPECT_EQ(xsd_builtin_valid_n("xs:int", "5\0" "5", 3), 0);
    EXPECT_EQ(xsd_builtin_valid_n("xs:string", "5\0" "5", 3), 1);
}

}  // namespace
