// The xs: constructor functions and the casts they share: lexical checks,
// canonical forms, conversions between types, their W3C errors, and the
// agreement of every constructor with `cast as` and `castable as`.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "quorvel.h"
#include "xpath/xpath_test_support.h"

namespace {

using xpath_test::doc_ptr;

constexpr const char* kDoc = "<r><d>2024-01-31</d><n> 12 </n><e/></r>";

// One expression and the exact text eval() should give for it: a quoted string such as
// "'2024-03-05'", a bare true or false, "[]" for the empty sequence, or an error prefix.
struct ctor_case {
    const char* expr;
    // The whole expected text is used as the prefix. So "ERR:FORG0001: Value 128 out of range for
    // xs:byte" also pins the message, while plain "ERR:FORG0001" checks only the code.
    const char* expected;  // "ERR:CODE" matches any message starting with CODE
};

// How test listings and failures show a case.
void PrintTo(const ctor_case& c, std::ostream* os) { *os << c.expr; }

// All results and errors in this file are compared as the text eval_sequence writes for the
// document; the std::string overload only saves each caller a c_str().
std::string eval(quorvel_document* doc, const std::string& expr) {
    return xpath_test::eval_sequence(doc, expr.c_str());
}

// rfind(x, 0) == 0 is a starts-with test. Expected "ERR:FORG0001" accepts "ERR:FORG0001: Value 128
// ..." but not "'128'". An expected value that is not an error must be equal, so "'1'" does not
// match "'12'".
bool matches(const std::string& actual, const std::string& expected) {
    if (expected.rfind("ERR:", 0) == 0) return actual.rfind(expected, 0) == 0;
    return actual == expected;
}

// Dates and times. Blanks around the text are dropped, and day numbers follow the leap rules
// (1900-02-29 fails, 2000-02-29 passes). 24:00:00 becomes the next day's midnight, so 2024-12-31
// gives 2025-01-01. +00:00 and -00:00 print as Z, and +14:00 is the widest offset. Bad text is
// FORG0001, a wrong source type is XPTY0004, and a year too large is FODT0001.
const ctor_case kDates[] = {
    {"xs:date('2024-03-05')", "'2024-03-05'"},
    {"xs:date(' 2024-03-05\n')", "'2024-03-05'"},
    {"xs:date('2024-02-29')", "'2024-02-29'"},
    {"xs:date('2023-02-29')", "ERR:FORG0001"},
    {"xs:date('2024-04-31')", "ERR:FORG0001"},
    {"xs:date('1900-02-29')", "ERR:FORG0001"},
    {"xs:date('2000-02-29')", "'2000-02-29'"},
    {"xs:date('2024-3-05')", "ERR:FORG0001"},
    {"xs:date('2024-03-05 ')", "'2024-03-05'"},
    {"xs:date('2024 -03-05')", "ERR:FORG0001"},
    {"xs:date('02024-01-01')", "ERR:FORG0001"},
    {"xs:date('12345-01-01')", "'12345-01-01'"},
    {"xs:date('-0044-03-15')", "'-0044-03-15'"},
    {"xs:date('2024-03-05+00:00')", "'2024-03-05Z'"},
    {"xs:date('2024-03-05-00:00')", "'2024-03-05Z'"},
    {"xs:date('2024-03-05+14:00')", "'2024-03-05+14:00'"},
    {"xs:date('2024-03-05+14:01')", "ERR:FORG0001"},
    {"xs:date('2024-03-05+05:60')", "ERR:FORG0001"},
    {"xs:date('2024-03-05T00:00:00')", "ERR:FORG0001"},
    {"xs:date('')", "ERR:FORG0001"},
    {"xs:date(xs:dateTime('2024-03-05T10:11:12-05:00'))", "'2024-03-05-05:00'"},
    {"xs:date(/r/d)", "'2024-01-31'"},
    {"xs:date(1)", "ERR:XPTY0004"},
    {"xs:date(xs:time('10:00:00'))", "ERR:XPTY0004"},
    {"xs:dateTime('2024-12-31T24:00:00')", "'2025-01-01T00:00:00'"},
    {"xs:dateTime('2024-02-28T24:00:00Z')", "'2024-02-29T00:00:00Z'"},
    {"xs:dateTime('2024-03-05T10:11:12.500')", "'2024-03-05T10:11:12.5'"},
    {"xs:dateTime('2024-03-05T10:11:12.000Z')", "'2024-03-05T10:11:12Z'"},
    {"xs:dateTime('2024-03-05T10:11:12.')", "ERR:FORG0001"},
    {"xs:dateTime('2024-03-05T24:00:01')", "ERR:FORG0001"},
    {"xs:dateTime('2024-03-05T10:60:00')", "ERR:FORG0001"},
    {"xs:dateTime('2024-03-05T10:00:60')", "ERR:FORG0001"},
    {"xs:dateTime('2024-03-05T1:00:00')", "ERR:FORG0001"},
    {"xs:dateTime('2024-03-05')", "ERR:FORG0001"},
    {"xs:dateTime(xs:date('2024-03-05Z'))", "'2024-03-05T00:00:00Z'"},
    {"xs:dateTime('1234567890123-01-01T00:00:00')", "ERR:FODT0001"},
    {"xs:time('24:00:00')", "'00:00:00'"},
    {"xs:time('24:00:00.000+01:00')", "'00:00:00+01:00'"},
    {"xs:time('24')", "ERR:FORG0001"},
    {"xs:time('24:30:00')", "ERR:FORG0001"},
    {"xs:time('23:59:59.999')", "'23:59:59.999'"},
    {"xs:time(xs:dateTime('2024-03-05T10:11:12Z'))", "'10:11:12Z'"},
    {"xs:time(xs:date('2024-03-05'))", "ERR:XPTY0004"},
    // The partial dates, from text and from the dates that hold them.
    {"xs:gYear('2024')", "'2024'"},
    {"xs:gYear('abc')", "ERR:FORG0001"},
    {"xs:gYear('24')", "ERR:FORG0001"},
    {"xs:gYear(xs:dateTime('2024-03-05T10:11:12+02:00'))", "'2024+02:00'"},
    {"xs:gYearMonth('2024-12')", "'2024-12'"},
    {"xs:gYearMonth('2024-13')", "ERR:FORG0001"},
    {"xs:gYearMonth(xs:date('2024-03-05'))", "'2024-03'"},
    {"xs:gMonthDay('--02-29')", "'--02-29'"},
    {"xs:gMonthDay('--02-30')", "ERR:FORG0001"},
    {"xs:gMonthDay('--04-31')", "ERR:FORG0001"},
    {"xs:gMonthDay(xs:date('2024-03-05Z'))", "'--03-05Z'"},
    {"xs:gDay('---31')", "'---31'"},
    {"xs:gDay('---32')", "ERR:FORG0001"},
    {"xs:gDay('--31')", "ERR:FORG0001"},
    {"xs:gDay(xs:date('2024-03-05'))", "'---05'"},
    {"xs:gMonth('--12')", "'--12'"},
    {"xs:gMonth('--12--')", "ERR:FORG0001"},
    {"xs:gMonth('--13')", "ERR:FORG0001"},
    {"xs:gMonth(xs:dateTime('2024-03-05T00:00:00'))", "'--03'"},
    {"xs:gDay(xs:gMonth('--01'))", "ERR:XPTY0004"},
    {"xs:gYear(xs:gYearMonth('2024-01'))", "ERR:XPTY0004"},
};

// Canonical durations carry overflow upward: P1Y13M becomes P2Y1M and PT90M becomes PT1H30M. Zero
// drops its sign and prints as PT0S, or as P0M for yearMonthDuration. Casting to a subtype keeps
// only that subtype's part, so -P1Y2M3D gives -P1Y2M or -P3D.
const ctor_case kDurations[] = {
    {"xs:duration('P1Y13M')", "'P2Y1M'"},
    {"xs:duration('PT90M')", "'PT1H30M'"},
    {"xs:duration('P0Y')", "'PT0S'"},
    {"xs:duration('-P0D')", "'PT0S'"},
    {"xs:duration('-P1Y2M3DT4H5M6.70S')", "'-P1Y2M3DT4H5M6.7S'"},
    {"xs:duration('PT1.5S')", "'PT1.5S'"},
    {"xs:duration('PT.5S')", "ERR:FORG0001"},
    {"xs:duration('PT1.S')", "ERR:FORG0001"},
    {"xs:duration('PT0.000S')", "'PT0S'"},
    {"xs:duration('P1DT')", "ERR:FORG0001"},
    {"xs:duration('P')", "ERR:FORG0001"},
    {"xs:duration('P1.5D')", "ERR:FORG0001"},
    {"xs:duration('P1M1Y')", "ERR:FORG0001"},
    {"xs:duration('P1Y1Y')", "ERR:FORG0001"},
    {"xs:duration('PT1D')", "ERR:FORG0001"},
    {"xs:duration('P-1Y')", "ERR:FORG0001"},
    {"xs:duration('1Y')", "ERR:FORG0001"},
    {"xs:duration('P99999999999999999999Y')", "ERR:FODT0002"},
    {"xs:duration(xs:dayTimeDuration('PT1H'))", "'PT1H'"},
    {"xs:yearMonthDuration('P1Y6M')", "'P1Y6M'"},
    {"xs:yearMonthDuration('P18M')", "'P1Y6M'"},
    {"xs:yearMonthDuration('-P0Y')", "'P0M'"},
    {"xs:yearMonthDuration('P1D')", "ERR:FORG0001"},
    {"xs:yearMonthDuration('P1Y1D')", "ERR:FORG0001"},
    {"xs:yearMonthDuration(xs:duration('-P1Y2M3D'))", "'-P1Y2M'"},
    {"xs:yearMonthDuration(xs:dayTimeDuration('P3D'))", "'P0M'"},
    {"xs:dayTimeDuration('PT36H')", "'P1DT12H'"},
    {"xs:dayTimeDuration('P1Y')", "ERR:FORG0001"},
    {"xs:dayTimeDuration(xs:duration('-P1Y2M3D'))", "'-P3D'"},
    {"xs:dayTimeDuration(xs:date('2024-01-01'))", "ERR:XPTY0004"},
    {"xs:duration(1)", "ERR:XPTY0004"},
};

// String-derived types trim or collapse blanks before checking the name or token rules. hexBinary
// prints upper case and needs an even number of digits. base64Binary rejects nonzero pad bits
// ('AQJ=') and rejects data after '='. The two binary types convert through their bytes: 'AQID' is
// 01 02 03, which prints as '010203'.
const ctor_case kStrings[] = {
    {"xs:string(12)", "'12'"},
    {"xs:string(xs:date('2024-03-05'))", "'2024-03-05'"},
    {"xs:untypedAtomic(1.5)", "'1.5'"},
    {"xs:anyURI(' http://example.com/a b ')", "'http://example.com/a b'"},
    {"xs:anyURI(1)", "ERR:XPTY0004"},
    {"xs:NCName(' abc ')", "'abc'"},
    {"xs:NCName('a:b')", "ERR:FORG0001"},
    {"xs:NCName('12')", "ERR:FORG0001"},
    {"xs:NCName(12)", "ERR:FORG0001"},
    {"xs:NCName('caf\xC3\xA9')", "'caf\xC3\xA9'"},
    {"xs:NCName('a b')", "ERR:FORG0001"},
    {"xs:NCName('')", "ERR:FORG0001"},
    {"xs:Name('a:b')", "'a:b'"},
    {"xs:Name('-a')", "ERR:FORG0001"},
    {"xs:ID('x1')", "'x1'"},
    {"xs:IDREF('1x')", "ERR:FORG0001"},
    {"xs:ENTITY('e.f-g')", "'e.f-g'"},
    {"xs:NMTOKEN('12')", "'12'"},
    {"xs:NMTOKEN('a b')", "ERR:FORG0001"},
    {"xs:token('  a \n\n b  ')", "'a b'"},
    {"xs:token('')", "''"},
    {"xs:normalizedString(concat(' a', codepoints-to-string(9), 'b '))", "' a b '"},
    {"xs:language('en-US')", "'en-US'"},
    {"xs:language('x-1234')", "'x-1234'"},
    {"xs:language('1en')", "ERR:FORG0001"},
    {"xs:language('english')", "'english'"},
    {"xs:language('english9')", "ERR:FORG0001"},
    {"xs:language('englishes')", "ERR:FORG0001"},
    {"xs:language('en-')", "ERR:FORG0001"},
    {"xs:hexBinary('0fA1')", "'0FA1'"},
    {"xs:hexBinary('')", "''"},
    {"xs:hexBinary('0')", "ERR:FORG0001"},
    {"xs:hexBinary('0g')", "ERR:FORG0001"},
    {"xs:base64Binary('AQID')", "'AQID'"},
    {"xs:base64Binary('AQI=')", "'AQI='"},
    {"xs:base64Binary('AQ==')", "'AQ=='"},
    {"xs:base64Binary('AQJ=')", "ERR:FORG0001"},
    {"xs:base64Binary('AR==')", "ERR:FORG0001"},
    {"xs:base64Binary('AQI')", "ERR:FORG0001"},
    {"xs:base64Binary('AQ==AQID')", "ERR:FORG0001"},
    {"xs:base64Binary(' AQ ID ')", "'AQID'"},
    {"xs:hexBinary(xs:base64Binary('AQID'))", "'010203'"},
    {"xs:base64Binary(xs:hexBinary('01020304'))", "'AQIDBA=='"},
    {"xs:hexBinary(1)", "ERR:XPTY0004"},
};

// Integer subtypes are checked at their exact bounds: unsignedLong takes 18446744073709551615 but
// not one more, and long takes -9223372036854775808 but not -9223372036854775809. Decimals
// truncate toward zero (4.7 gives 4, -2.7 gives -2). NaN and INF cannot become integers or
// decimals (FOCA0002).
const ctor_case kNumbers[] = {
    {"xs:integer(' 42 ')", "'42'"},
    {"xs:integer('+7')", "'7'"},
    {"xs:integer('4.0')", "ERR:FORG0001"},
    {"xs:integer(4.7)", "'4'"},
    {"xs:integer(-2.7)", "'-2'"},
    {"xs:integer(xs:double('NaN'))", "ERR:FOCA0002"},
    {"xs:integer(true())", "'1'"},
    {"xs:integer(/r/n)", "'12'"},
    {"xs:integer('99999999999999999999')", "'99999999999999999999'"},
    {"xs:byte('127')", "'127'"},
    {"xs:byte('128')", "ERR:FORG0001: Value 128 out of range for xs:byte"},
    {"xs:byte(-129)", "ERR:FORG0001"},
    {"xs:byte(' +1 ')", "'1'"},
    {"xs:short(1.9)", "'1'"},
    {"xs:unsignedByte('-0')", "'0'"},
    {"xs:unsignedByte(-1)", "ERR:FORG0001"},
    {"xs:unsignedInt('4294967295')", "'4294967295'"},
    {"xs:unsignedLong('18446744073709551615')", "'18446744073709551615'"},
    {"xs:unsignedLong('18446744073709551616')", "ERR:FORG0001"},
    {"xs:long('9223372036854775808')", "ERR:FORG0001"},
    {"xs:long('-9223372036854775808')", "'-9223372036854775808'"},
    {"xs:positiveInteger('0')", "ERR:FORG0001"},
    {"xs:negativeInteger('-1')", "'-1'"},
    {"xs:nonPositiveInteger('1')", "ERR:FORG0001"},
    {"xs:nonNegativeInteger('00')", "'0'"},
    // Texts of up to 18 digits are read in place; longer ones by their digits.
    {"xs:integer('-0')", "'0'"},
    {"xs:integer('0000000000000000000042')", "'42'"},
    {"xs:byte('-128')", "'-128'"},
    {"xs:byte(' -129')", "ERR:FORG0001: Value -129 out of range for xs:byte"},
    {"xs:long('-9223372036854775809')", "ERR:FORG0001"},
    {"xs:unsignedShort('+000065535')", "'65535'"},
    {"xs:decimal('1.50')", "'1.5'"},
    {"xs:decimal('-.5')", "'-0.5'"},
    {"xs:decimal('1e3')", "ERR:FORG0001"},
    {"xs:decimal(xs:double('INF'))", "ERR:FOCA0002"},
    {"xs:double('-INF')", "'-INF'"},
    {"xs:double('1e')", "ERR:FORG0001"},
    {"xs:double('inf')", "ERR:FORG0001"},
    {"xs:float('NaN')", "'NaN'"},
    {"xs:boolean('1')", "true"},
    {"xs:boolean(' false ')", "false"},
    {"xs:boolean('yes')", "ERR:FORG0001"},
    {"xs:boolean(0.0)", "false"},
    {"xs:boolean(xs:date('2024-01-01'))", "ERR:XPTY0004"},
};

// Arguments that are not one item.
const ctor_case kCardinality[] = {
    {"xs:date(())", "[]"},
    {"xs:NCName(/r/none)", "[]"},
    {"xs:date(('2024-01-01', '2024-01-02'))", "ERR:XPTY0004"},
    {"xs:integer((1, 2))", "ERR:XPTY0004"},
    {"xs:string(/r/*)", "ERR:XPTY0004"},
    {"xs:string(/r/e)", "''"},
};

// The fixture holds no state; each of the two tests below runs once for every row of every table
// instantiated further down.
class Constructors : public ::testing::TestWithParam<ctor_case> {};

TEST_P(Constructors, GivesValueOrError) {
    // Each case parses its own copy of kDoc, so no case can see a result of another. A null doc
    // stops the case before any evaluation.
    doc_ptr doc(kDoc);
    ASSERT_NE(doc.doc, nullptr);
    const ctor_case& c = GetParam();
    std::string actual = eval(doc.doc, c.expr);
    // On failure the message shows the expression, what came back and what was wanted, one per
    // line.
    EXPECT_TRUE(matches(actual, c.expected)) << c.expr << "\n  got:      " << actual << "\n  expected: " << c.expected;
}

// A constructor call xs:T(arg) and `arg cast as xs:T?` are one operation:
// same value or same error; `castable as` says whether it succeeds.
TEST_P(Constructors, AgreesWithCastAndCastable) {
    doc_ptr doc(kDoc);
    ASSERT_NE(doc.doc, nullptr);
    std::string expr = GetParam().expr;
    // The split is at the first '(', so "xs:date(1)" gives type "xs:date" and argument "(1)". The
    // argument keeps its parentheses, so "(('a', 'b'))" stays one operand of the cast.
    size_t open = expr.find('(');
    ASSERT_NE(open, std::string::npos);
    std::string type = expr.substr(0, open);
    std::string argument = expr.substr(open);
    std::string constructed = eval(doc.doc, expr);
    // The trailing '?' lets the cast take the empty sequence, so "(()) cast as xs:date?" gives []
    // just as xs:date(()) does.
    std::string cast = eval(doc.doc, argument + " cast as " + type + "?");
    std::string castable = eval(doc.doc, argument + " castable as " + type + "?");
    // Only rows whose constructor error starts with this exact prefix skip the checks. Any other
    // error, including other XPTY0004 texts, still has to agree with the cast.
    if (constructed.rfind("ERR:XPTY0004: xs:", 0) == 0) return;  // more than one item: no cast of the sequence
    // "ERR:FORG0001" is exactly 12 characters. For errors, only the code is compared, since the
    // constructor and the cast may word their messages differently. Values are compared in full
    // just below.
    EXPECT_EQ(constructed.substr(0, 12), cast.substr(0, 12)) << expr;
    if (constructed.rfind("ERR:", 0) != 0) {
        EXPECT_EQ(constructed, cast) << expr;
    }
    // castable must say "false" exactly when the constructor fails. xs:date('2023-02-29') fails,
    // so castable is "false". xs:date(()) gives [], and with the '?' castable is "true".
    EXPECT_EQ(castable, constructed.rfind("ERR:", 0) == 0 ? "false" : "true") << expr;
}

// Each table becomes one instantiation under its own prefix. The case names come from
// expr_case_name, and PrintTo above is how a parameter appears in listings.
INSTANTIATE_TEST_SUITE_P(Dates, Constructors, ::testing::ValuesIn(kDates),
                         xpath_test::expr_case_name<ctor_case>);
INSTANTIATE_TEST_SUITE_P(Durations, Constructors, ::testing::ValuesIn(kDurations),
                         xpath_test::expr_case_name<ctor_case>);
INSTANTIATE_TEST_SUITE_P(Strings, Constructors, ::testing::ValuesIn(kStrings),
                         xpath_test::expr_case_name<ctor_case>);
INSTANTIATE_TEST_SUITE_P(Numbers, Constructors, ::testing::ValuesIn(kNumbers),
                         xpath_test::expr_case_name<ctor_case>);
INSTANTIATE_TEST_SUITE_P(Cardinality, Constructors, ::testing::ValuesIn(kCardinality),
                         xpath_test::expr_case_name<ctor_case>);

// Constructed values keep their type: in instance tests, in sequences and
// through variables.
const ctor_case kTypes[] = {
    {"xs:date('2024-01-01') instance of xs:date", "true"},
    {"xs:yearMonthDuration('P1Y') instance of xs:duration", "true"},
    {"xs:dayTimeDuration('P1D') instance of xs:yearMonthDuration", "false"},
    {"xs:NCName('a') instance of xs:Name", "true"},
    {"xs:token('a') instance of xs:NCName", "false"},
    {"xs:byte(1) instance of xs:short", "true"},
    {"xs:unsignedLong('18446744073709551615') instance of xs:integer", "true"},
    {"let $d := xs:date('2024-02-28') return string($d + xs:dayTimeDuration('P1D'))", "'2024-02-29'"},
    {"(xs:time('24:00:00'), xs:gDay('---01'))", "[t00:00:00 Q---01]"},
    {"xs:anyURI('a') instance of xs:anyURI", "true"},
    {"'P1Y' castable as xs:dayTimeDuration", "false"},
    {"() castable as xs:date", "false"},
    {"() cast as xs:date", "ERR:XPTY0004"},
    {"'a' cast as xs:anyAtomicType", "ERR:XPST0080"},
    {"'a' castable as xs:NOTATION", "ERR:XPST0080"},
};

// These rows use one plain loop instead of the parameterised suite. Most are not a lone xs:T(arg),
// which the cast-agreement test takes apart at the first '('.
TEST(ConstructorTypes, ValuesKeepTheirType) {
    doc_ptr doc(kDoc);
    ASSERT_NE(doc.doc, nullptr);
    for (const ctor_case& c : kTypes) {
        std::string actual = eval(doc.doc, c.expr);
        EXPECT_TRUE(matches(actual, c.expected)) << c.expr << "\n  got:      " << actual << "\n  expected: " << c.expected;
    }
}

// A constructor function takes exactly one argument: any other number names
// no function (XPST0017), for every xs: type the engine constructs, in the
// evaluation and in XQuery's static check alike.
TEST(ConstructorTypes, OtherArgumentCountsAreXpst0017) {
    // The zero-initialised registry is filled with the standard functions. entries is untyped
    // storage and is read here as an array of registry entries.
    quorvel_xpath_function_registry registry{};
    ASSERT_TRUE(xpath_function_registry_init_standard(&registry));
    std::vector<std::string> names;
    const auto* entries = static_cast<const quorvel_xpath_registry_entry*>(registry.entries);
    for (size_t i = 0; i < registry.count; i++)
        if (!std::strncmp(entries[i].name, "xs:", 3)) names.push_back(entries[i].name);
    // The matching names are already copied into std::string, so the loop below does not touch the
    // registry after its two buffers are freed.
    std::free(registry.entries);
    std::free(registry.slots);
    // If the filter found nothing or only a few names, the loop below would pass without testing
    // anything. More than 40 names shows the constructors were really found.
    ASSERT_GT(names.size(), 40u);
    doc_ptr doc(kDoc);
    ASSERT_NE(doc.doc, nullptr);
    for (const std::string& name : names) {
        // Zero, two and three arguments are each tried, and every one must fail with XPST0017.
        for (const char* arguments : {"()", "('ncname', 'ncname')", "(1, 2, 3)"}) {
            const std::string call = name + arguments;
            // The second eval only builds the failure message; the check itself uses the first
            // result.
            EXPECT_EQ(eval(doc.doc, call).rfind("ERR:XPST0017", 0), 0u) << call << ": " << eval(doc.doc, call);
            // The prolog declaration makes the text an XQuery module, so the call also passes
            // through the query's static check, where the arity must be rejected in the same way.
            const std::string query = "declare variable $x external := 1; " + call;
            const std::string in_query = xpath_test::xquery_string(doc.doc, query);
            EXPECT_EQ(in_query.rfind("ERR:XPST0017", 0), 0u) << query << ": " << in_query;
        }
        // With one argument (the empty sequence) each name evaluates to [], which shows that the
        // errors above come from the argument count and not from an unknown name.
        EXPECT_EQ(eval(doc.doc, name + "(())"), "[]") << name;
    }
}

// QName values carry their namespace: the accessors read it from the value,
// equality ignores prefixes, and string values show the lexical form.
const ctor_case kQNames[] = {
    {"QName('urn:x', 'p:n')", "'p:n'"},
    {"namespace-uri-from-QName(QName('urn:x', 'p:n'))", "'urn:x'"},
    {"let $q := QName('urn:x', 'p:n') return (string($q), namespace-uri-from-QName($q))", "['p:n' 'urn:x']"},
    {"(QName('urn:a', 'n'), QName('urn:b', 'n')) ! namespace-uri-from-QName(.)", "['urn:a' 'urn:b']"},
    {"namespace-uri-from-QName(QName('', 'n'))", "''"},
    {"namespace-uri-from-QName(xs:QName('xs:int'))", "'http://www.w3.org/2001/XMLSchema'"},
    {"xs:QName('undeclared:int')", "ERR:FONS0004"},
    {"xs:QName('a b')", "ERR:FORG0001"},
    {"QName('urn:x', 'p:n') eq QName('urn:x', 'q:n')", "true"},
    // A constructor function takes one argument.
    {"xs:QName('urn:x', 'p:n')", "ERR:XPST0017: Function xs:QName expects 1-1 arguments"},
    {"QName('urn:x', 'p:n') eq QName('urn:y', 'p:n')", "false"},
    {"QName('', 'p:n')", "ERR:FOCA0002"},
    {"QName('urn:x', '1n')", "ERR:FOCA0002"},
    {"QName('urn:x', ())", "ERR:XPTY0004"},
    {"local-name-from-QName(QName('urn:x', 'p:n'))", "'n'"},
    {"local-name-from-QName(())", "[]"},
    {"local-name-from-QName('p:n')", "ERR:XPTY0004"},
    {"prefix-from-QName(QName('urn:x', 'p:n'))", "'p'"},
    {"prefix-from-QName(QName('urn:x', 'n'))", "[]"},
    {"local-name-from-QName(QName('urn:x', 'p:n')) instance of xs:NCName", "true"},
    {"escape-html-uri(concat('a b', codepoints-to-string(9), '\xC3\xA9~'))", "'a b%09%C3%A9~'"},
    {"escape-html-uri(())", "''"},
    {"escape-html-uri(12)", "ERR:XPTY0004"},
    {"format-number(12345.678, '#,##0.00')", "'12,345.68'"},
    {"format-number(0.5, '0%')", "'50%'"},
    {"format-number(-3, '0;(0)')", "'(3)'"},
    {"format-number((), '0')", "'NaN'"},
    {"format-number(7, '9')", "'7'"},
    {"format-number(1, '#0#')", "ERR:FODF1310"},
    {"format-number(1, '0.0.0')", "ERR:FODF1310"},
    {"format-number(1, '0;0;0')", "ERR:FODF1310"},
    {"format-number(1, '#,.0')", "ERR:FODF1310"},
    {"format-number(1, '0', 'named')", "ERR:FODF1280"},
    {"format-number(1, '0', ())", "'1'"},
    {"format-number('1', '0')", "ERR:XPTY0004"},
    {"format-number(0.2, '.#')", "'.2'"},
    {"format-number(0, '.#')", "'.0'"},
    {"format-number(12345, '9.9999e99')", "'1.2345e04'"},
    {"format-number(12345.678, '#99.99e99')", "'12.35e03'"},
    {"format-number(0.2, '000.0e0')", "'200.0e-3'"},
    {"format-number(1.2, '#.e0')", "'0.1e1'"},
    // The exponent is chosen before the mantissa is rounded.
    {"format-number(99999, '0.0e0')", "'10.0e4'"},
    {"format-number(-12345, '9.9999e99')", "'-1.2345e04'"},
    {"format-number(12345, 'x9.9e9y')", "'x1.2e4y'"},
    // An exponent wider than any number's digits, padded all the way.
    {"format-number(-1.5, '0.0e0000000000000000000000000000000000000000')",
     "'-1.5e0000000000000000000000000000000000000000'"},
    {"format-number(1, '0%e0')", "ERR:FODF1310"},
    {"format-number(1, '0e0.0')", "ERR:FODF1310"},
};

// The QName, escape-html-uri and format-number rows share kDoc and run in one loop. A failing row
// reports itself without stopping the rows after it.
TEST(QNameFunctions, Table) {
    doc_ptr doc(kDoc);
    ASSERT_NE(doc.doc, nullptr);
    for (const ctor_case& c : kQNames) {
        std::string actual = eval(doc.doc, c.expr);
        EXPECT_TRUE(matches(actual, c.expected)) << c.expr << "\n  got:      " << actual << "\n  expected: " << c.expected;
    }
}

}  // namespace
