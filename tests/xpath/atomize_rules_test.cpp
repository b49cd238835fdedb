// How values reach the functions and operators that need atomic values:
// arrays give their members, several items where one is required and
// values without a truth value are errors (outside XPath 1.0 rules), the
// schema namespace is found by its URI whatever the prefix, big integers and
// floats order exactly, and doubles print as the language version writes
// them. Each row gives the expected text of the result (items joined by a
// space) or "ERR:" and the error code the message must name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel.h"
#include "xpath/xpath_test_support.h"
#include "xslt/xslt_run_support.h"

namespace {

using xpath_test::expr_case;

// The two a elements make //a a sequence of two nodes, which is what the several-item rows rely
// on. The attribute x='5' gives an untyped value that can take part in arithmetic.
constexpr const char* kAtomizeDoc = "<r><a>1</a><a>2</a><b x='5'>abc</b></r>";

// Rows whose expectation starts with "ERR:" pass on a failure whose message
// holds the rest (an error code); other rows compare the result text.
void check_rows(const expr_case* cases, size_t n, int version = QUORVEL_XPATH_31,
                const quorvel_xpath_ns_set* ns = nullptr) {
    // The document is parsed once per call and shared by every row. If the parse fails, ASSERT_NE
    // returns from this helper only, not from the calling test.
    xpath_test::doc_ptr d(kAtomizeDoc);
    ASSERT_NE(d.doc, nullptr);
    for (size_t i = 0; i < n; i++) {
        // On a failure the expression is named, because the rows have no other label.
        SCOPED_TRACE(cases[i].expr);
        xpath_test::expect_outcome(xpath_test::outcome_text(d.doc, cases[i].expr, version, ns), cases[i].expected);
    }
}

// Atomizing an array flattens nested arrays in order. For example, ([1, [2, 3]], 4) becomes 1, 2,
// 3, 4 before string-join sees it. An array argument counts as one item only when it flattens to
// at most one member.
TEST(XpathAtomizeRules, ArraysGiveTheirMembersToStringFunctions) {
    const expr_case cases[] = {
        {"string-join([1, 2], ',')", "1,2"},
        {"string-join(([1, [2, 3]], 4), '-')", "1-2-3-4"},
        {"string-join([], ',')", ""},
        {"upper-case(['a'])", "A"},
        {"lower-case([['XY']])", "xy"},
        {"contains(['abc'], 'b')", "true"},
        {"contains('abc', ['c'])", "true"},
        {"starts-with(['abc'], 'a')", "true"},
        {"ends-with(['abc'], ['bc'])", "true"},
        {"concat('a', ['b'], [['c']])", "abc"},
        {"substring(['hello'], [2], [3])", "ell"},
        {"substring-before(['a-b'], '-')", "a"},
        {"substring-after(['a-b'], ['-'])", "b"},
        {"string-length(['four'])", "4"},
        {"normalize-space(['  a  b '])", "a b"},
        {"translate(['abc'], 'b', 'B')", "aBc"},
        {"matches(['abc'], 'b')", "true"},
        {"replace(['abc'], 'b', 'x')", "axc"},
        {"tokenize(['a b'], ' ')", "a b"},
        {"string-to-codepoints(['AB'])", "65 66"},
        {"compare(['a'], ['b'])", "-1"},
        {"[2] + 1", "3"},
        {"-[5]", "-5"},
        {"[2] * [3]", "6"},
        // An array of several members is several items.
        {"upper-case(['a', 'b'])", "ERR:XPTY0004"},
        {"[1, 2] + 1", "ERR:XPTY0004"},
        // Maps and functions have no atomic value.
        {"upper-case(map{'a': 1})", "ERR:FOTY0013"},
        {"string-join((1, abs#1), ',')", "ERR:FOTY0013"},
        {"contains(map{}, 'a')", "ERR:FOTY0013"},
    };
    check_rows(cases, std::size(cases));
}

// The operators, casts and functions that atomize without a string
// argument of their own read arrays as their members too.
TEST(XpathAtomizeRules, ArraysGiveTheirMembersToOperatorsAndCasts) {
    // An empty nested array atomizes to nothing, so 'a' || [[]] || ['b'] gives "ab". castable as
    // answers false for a two-member array, where cast as raises XPTY0004.
    const expr_case cases[] = {
        {"\"n=\" || parse-json('{\"n\": [3]}')?n", "n=3"},
        {"['a'] || 'c'", "ac"},
        {"'a' || [[]] || ['b']", "ab"},
        {"[1, 2] || 'c'", "ERR:XPTY0004"},
        {"map{} || 'c'", "ERR:FOTY0013"},
        {"xs:string(['a'])", "a"},
        {"xs:integer([' 7 '])", "7"},
        {"xs:string([])", ""},
        {"[3] cast as xs:integer", "3"},
        {"['x'] cast as xs:integer", "ERR:FORG0001"},
        {"[3] castable as xs:integer", "true"},
        {"[1, 2] castable as xs:integer", "false"},
        {"[1, 2] cast as xs:integer", "ERR:XPTY0004"},
        {"map{} cast as xs:string", "ERR:FOTY0013"},
        {"count(analyze-string(['abc'], 'b')/*)", "3"},
        {"format-number([3.5], '0.0')", "3.5"},
        {"format-number([[1234]], '#,##0')", "1,234"},
    };
    check_rows(cases, std::size(cases));
}

// Attribute value templates of XSLT and XQuery's direct constructors.
TEST(XpathAtomizeRules, AttributeValueTemplatesAtomizeArrays) {
    using xslt_run_test::run;
    using xslt_run_test::sheet;
    // Inside an attribute value template, the flattened members "x" and "y" are joined by one
    // space.
    EXPECT_EQ(run(sheet("<xsl:template match='/'><o a=\"{['x', ['y']]}\" b=\"n={parse-json('[3]')}\"/></xsl:template>",
                        "3.0"),
                  "<r/>"),
              "<o a=\"x y\" b=\"n=3\"/>");
    // rfind at position 0 only checks that the output begins with "ERROR: ", which marks a failed
    // transformation for a map in a template.
    EXPECT_EQ(run(sheet("<xsl:template match='/'><o a='{map{}}'/></xsl:template>", "3.0"), "<r/>").rfind("ERROR: ", 0),
              0u);
    xpath_test::doc_ptr d("<r/>");
    ASSERT_NE(d.doc, nullptr);
    // An XQuery direct attribute constructor flattens arrays the same way: "x y" from the first
    // enclosed expression, then "-", then 1.
    EXPECT_EQ(xpath_test::xquery_string(d.doc, "string(<o a=\"{['x', ['y']]}-{[1]}\"/>/@a)"), "x y-1");
}

// Under the 3.1 rules, the operand of an operator or a single-string argument must be at most one
// item after atomization. An empty operand gives an empty result, and an empty switch operand
// takes the default branch.
TEST(XpathAtomizeRules, SeveralItemsWhereOneIsRequiredAreErrors) {
    const expr_case cases[] = {
        {"let $x := (1, 2, 3) return $x + 1", "ERR:XPTY0004"},
        {"(1, 2) * 2", "ERR:XPTY0004"},
        {"1 - (1, 2)", "ERR:XPTY0004"},
        {"-(1, 2)", "ERR:XPTY0004"},
        {"(1, 2) idiv 1", "ERR:XPTY0004"},
        {"upper-case(('a', 'b'))", "ERR:XPTY0004"},
        {"contains(('a', 'b'), 'a')", "ERR:XPTY0004"},
        {"substring('abc', (1, 2))", "ERR:XPTY0004"},
        {"matches(('a', 'b'), 'a')", "ERR:XPTY0004"},
        {"(1, 2) cast as xs:string", "ERR:XPTY0004"},
        {"switch (1 to 2) case 1 return 'a' default return 'b'", "ERR:XPTY0004"},
        {"switch ([2]) case 2 return 'a' default return 'b'", "a"},
        {"switch (()) case 1 return 'a' default return 'b'", "b"},
        // One item, or none, is fine.
        {"let $x := (1) return $x + 1", "2"},
        {"() + 1", ""},
        {"upper-case(())", ""},
        {"upper-case(('a'))", "A"},
        // A node set a path selects too: only XPath 1.0 rules read its first node.
        {"//a + 1", "ERR:XPTY0004"},
        {"contains(//a, '1')", "ERR:XPTY0004"},
        {"string-length(//a)", "ERR:XPTY0004"},
        {"//a || 'x'", "ERR:XPTY0004"},
        {"count(//r[contains(a, '1')])", "ERR:XPTY0004"},
        {"//b/@x + 1", "6"},
        {"count(//r[contains(b, 'b')])", "1"},
    };
    check_rows(cases, std::size(cases));
}

// Version 1.0 rules silently take the first node, so //a + 1 is 1 + 1 = 2. sum still adds every
// node, giving 1 + 2 = 3.
TEST(XpathAtomizeRules, XPathOneTakesTheFirstNode) {
    const expr_case cases[] = {
        {"//a + 1", "2"},
        {"concat(//a, 'x')", "1x"},
        {"string(//a)", "1"},
        {"sum(//a) + 0", "3"},
    };
    check_rows(cases, std::size(cases), QUORVEL_XPATH_10);
}

// An effective boolean value exists only for an empty sequence, a sequence starting with a node,
// or one item of a boolean, string, untypedAtomic, anyURI or numeric type. sum needs numeric
// items, so 'a' is an error. The second argument of sum is used only for an empty input.
TEST(XpathAtomizeRules, ValuesWithoutTruthValueAreErrors) {
    const expr_case cases[] = {
        {"boolean(xs:duration('P1Y'))", "ERR:FORG0006"},
        {"boolean(xs:dayTimeDuration('PT1S'))", "ERR:FORG0006"},
        {"not(xs:date('2020-01-01'))", "ERR:FORG0006"},
        {"if ([1, 2]) then 1 else 2", "ERR:FORG0006"},
        {"if (map{}) then 1 else 2", "ERR:FORG0006"},
        {"if (abs#1) then 1 else 2", "ERR:FORG0006"},
        {"boolean((1, 2))", "ERR:FORG0006"},
        {"('a', 'b') and true()", "ERR:FORG0006"},
        {"true() and xs:QName('a')", "ERR:FORG0006"},
        {"(1, 2, 3)[xs:hexBinary('AB')]", "ERR:FORG0006"},
        {"some $x in (1, 2) satisfies ($x, $x)", "ERR:FORG0006"},
        {"sum('a')", "ERR:FORG0006"},
        {"sum((1, 'a'))", "ERR:FORG0006"},
        // These have one.
        {"boolean((//a, 1))", "true"},
        {"boolean(xs:untypedAtomic('x'))", "true"},
        {"boolean(xs:anyURI(''))", "false"},
        {"if ((1)) then 'y' else 'n'", "y"},
        {"(1, 2, 3)[. > 1]", "2 3"},
        {"sum((1, 2))", "3"},
        {"sum(//a)", "3"},
        {"sum(//a, 'z')", "3"},
    };
    check_rows(cases, std::size(cases));
}

// "ERR:" with no code after it accepts any error. The names are case-sensitive, so xs:name fails
// where xs:Name succeeds.
TEST(XpathAtomizeRules, StaticErrorsAreRaised) {
    const expr_case cases[] = {
        {"xs:name('input')", "ERR:"},
        {"xs:nosuchtype('1')", "ERR:"},
        {"10mod 3", "ERR:XPST0003"},
        {"1div 2", "ERR:XPST0003"},
        {"'s' cast as xs:string*", "ERR:XPST0003"},
        {"'s' castable as xs:string+", "ERR:XPST0003"},
        {"1 treat as empty-sequence()", "ERR:XPDY0050"},
        {"'a' treat as xs:integer", "ERR:XPDY0050"},
        {"(1, 2) treat as xs:integer", "ERR:XPDY0050"},
        // Their valid neighbours.
        {"10 mod 3", "1"},
        {"'s' cast as xs:string?", "s"},
        {"() cast as xs:string?", ""},
        {"1 treat as xs:integer", "1"},
        {"(1, 2) treat as xs:integer+", "1 2"},
        {"() treat as empty-sequence()", ""},
        {"xs:Name('input')", "input"},
    };
    check_rows(cases, std::size(cases));
}

// Both "xsd" and "s" are bound to the schema namespace URI, so either prefix names the built-in
// types. "o" is bound to another URI and names none of them.
TEST(XpathAtomizeRules, SchemaNamespaceIsFoundByUri) {
    quorvel_xpath_ns_set* ns = quorvel_xpath_ns_set_new();
    ASSERT_NE(ns, nullptr);
    quorvel_xpath_ns_set_add(ns, "xsd", "http://www.w3.org/2001/XMLSchema");
    quorvel_xpath_ns_set_add(ns, "s", "http://www.w3.org/2001/XMLSchema");
    quorvel_xpath_ns_set_add(ns, "o", "urn:other");
    const expr_case cases[] = {
        {"xsd:integer('5') + 1", "6"},
        {"s:date('2020-01-02')", "2020-01-02"},
        {"xsd:string(12)", "12"},
        {"xsd:short('3') instance of xs:short", "true"},
        {"xs:short('3') instance of xsd:short", "true"},
        {"'5' cast as xsd:integer", "5"},
        {"'5' castable as s:integer", "true"},
        {"'x' castable as s:integer", "false"},
        {"5 instance of xsd:integer", "true"},
        {"5 instance of s:string", "false"},
        {"(5 treat as xsd:integer) + 1", "6"},
        // A name of that namespace the engine does not know is unknown,
        // and another namespace names no schema type.
        {"xsd:name('input')", "ERR:"},
        {"o:integer('5')", "ERR:"},
    };
    // The set is passed to every row and freed only after all rows have run.
    check_rows(cases, std::size(cases), QUORVEL_XPATH_31, ns);
    quorvel_xpath_ns_set_free(ns);
}

// A float 1.1 widened to double is slightly above the double 1.1, so eq is false and gt is true.
// The decimal 1.1 is instead converted to float, so that comparison is equal. 0.5 is exact in both
// types. 9007199254740993 is 2^53 + 1, which has no double form, so max and min must compare
// integers as integers. When all items share a derived type such as short, the result keeps that
// type. Mixing in a plain integer loses it. max and min refuse plain durations and a mix of the
// two duration subtypes.
TEST(XpathAtomizeRules, NumbersOrderExactly) {
    const expr_case cases[] = {
        {"xs:float('1.1') eq 1.1e0", "false"},
        {"xs:float('1.1') gt 1.1e0", "true"},
        {"1.1e0 lt xs:float('1.1')", "true"},
        {"xs:float('1.1') = 1.1e0", "false"},
        {"xs:float('1.1') eq xs:float('1.1')", "true"},
        {"xs:float('1.1') eq 1.1", "true"},
        {"xs:float('0.5') eq 0.5e0", "true"},
        {"max((9007199254740993, 9007199254740992))", "9007199254740993"},
        {"min((9007199254740993, 9007199254740992))", "9007199254740992"},
        {"max((9223372036854775807, 9223372036854775806))", "9223372036854775807"},
        {"min((-9223372036854775807, -9223372036854775806))", "-9223372036854775807"},
        {"max((xs:short(1), xs:short(2))) instance of xs:short", "true"},
        {"min((xs:unsignedByte(4), xs:unsignedByte(2))) instance of xs:unsignedByte", "true"},
        {"max((xs:short(1), 2)) instance of xs:short", "false"},
        {"max((xs:float('1.5'), xs:float('2.5'))) instance of xs:float", "true"},
        {"max((xs:dayTimeDuration('P1D'), xs:yearMonthDuration('P1Y')))", "ERR:FORG0006"},
        {"max((xs:duration('P1D'), xs:duration('P2D')))", "ERR:FORG0006"},
        {"min((xs:dayTimeDuration('P1D'), xs:dayTimeDuration('PT1H')))", "PT1H"},
    };
    check_rows(cases, std::size(cases));
}

// Values above 2^53 and up to 2^63 - 1 must sort and compare without passing through double. A
// float 1.1 and a double 1.1 stay distinct values and sort as the float being the larger, while 1,
// 1.0 and 1e0 are one value. A range may go past 2^63, but one spanning about 10^21 items raises
// FOAR0002. A negative precision in round rounds to a power of ten, with halves going toward
// positive infinity: -250 becomes -200. format-integer puts a minus sign before the words of a
// negative number.
TEST(XpathAtomizeRules, BigIntegersAndFloatsSortExactly) {
    const expr_case cases[] = {
        {"sort((9007199254740993, 9007199254740992))", "9007199254740992 9007199254740993"},
        {"sort((9223372036854775807, 9223372036854775806, 9223372036854775805))",
         "9223372036854775805 9223372036854775806 9223372036854775807"},
        {"sort((-9007199254740993, -9007199254740992))", "-9007199254740993 -9007199254740992"},
        {"reverse(sort((9007199254740995, 9007199254740993, 9007199254740994)))",
         "9007199254740995 9007199254740994 9007199254740993"},
        {"sort((1.1e0, xs:float('1.1'))) ! (. instance of xs:float)", "false true"},
        {"sort((xs:float('1.1'), 1.1)) ! (. instance of xs:float)", "true false"},
        {"count(distinct-values((9007199254740993, 9007199254740992)))", "2"},
        {"count(distinct-values((9007199254740993, 9007199254740993)))", "1"},
        {"count(distinct-values((9223372036854775807, 9223372036854775806)))", "2"},
        {"count(distinct-values((xs:float('1.1'), 1.1e0)))", "2"},
        {"count(distinct-values((1, 1.0, 1e0)))", "1"},
        // Ranges: exact bounds past 2^53 and past 2^63; a range too long
        // for a sequence is refused.
        {"9223372036854775806 to 9223372036854775807", "9223372036854775806 9223372036854775807"},
        {"count(9007199254740993 to 9007199254740995)", "3"},
        {"1000000000000000000000 to 1000000000000000000003",
         "1000000000000000000000 1000000000000000000001 1000000000000000000002 1000000000000000000003"},
        {"9223372036854775807 to 9223372036854775808", "9223372036854775807 9223372036854775808"},
        {"-1000000000000000000000 to 1", "ERR:FOAR0002"},
        // Rounding to tens and beyond.
        {"round(1234567, -2)", "1234600"},
        {"round(-250, -2)", "-200"},
        {"round(9007199254740993, -1)", "9007199254740990"},
        {"round(1e15, -2)", "1.0E15"},
        {"round(4.5e101, -101)", "5.0E101"},
        {"round(12345, -101)", "0"},
        {"format-integer(-5, 'w')", "-five"},
        {"format-integer(-5, 'Ww;o')", "-Fifth"},
        {"format-integer(-21, 'W')", "-TWENTY-ONE"},
        {"xs:duration('P1D') instance of xs:dayTimeDuration", "false"},
        {"xs:duration('P1D') instance of xs:duration", "true"},
        {"xs:dayTimeDuration('P1D') instance of xs:dayTimeDuration", "true"},
    };
    check_rows(cases, std::size(cases));
}

// An inline function body runs without a context item, so ., axis steps and position() raise
// XPDY0002. A declared result type converts the result: a node's text or an untyped attribute
// becomes the declared atomic type, and an integer is promoted to double. A value that cannot be
// converted, or too many items, raises XPTY0004.
TEST(XpathAtomizeRules, InlineFunctionsKeepTheirOwnRules) {
    const expr_case cases[] = {
        // The body sees no focus of its caller.
        {"(function() { . })()", "ERR:XPDY0002"},
        {"(function() { @x })()", "ERR:XPDY0002"},
        {"(function() { position() })()", "ERR:XPDY0002"},
        {"(function($x) { $x + 1 })(1)", "2"},
        {"for-each(//a, function($a) { $a * 10 })", "10 20"},
        // The declared result type converts and checks.
        {"(function($x) as xs:integer { $x })('a')", "ERR:XPTY0004"},
        {"(function($x) as xs:integer { $x })((1, 2))", "ERR:XPTY0004"},
        {"(function($x) as xs:integer* { $x })((1, 2))", "1 2"},
        {"(function($x) as xs:integer? { $x })(())", ""},
        {"(function($x) as xs:double { $x })(1) instance of xs:double", "true"},
        {"(function() as xs:string { /r/b })()", "abc"},
        {"(function() as xs:integer { /r/b/@x })() + 1", "6"},
        {"(function() as xs:string { 1 })()", "ERR:XPTY0004"},
        // An axis step needs a node.
        {"(1, /r)[..]", "ERR:XPTY0020"},
        {"(1, 2)[@x]", "ERR:XPTY0020"},
        {"(/r/b, /r)[..] ! name()", "b r"},
        {"(1, 2)[. = 2]", "2"},
        // A parsed document's base URI is the static base URI.
        {"base-uri(parse-xml('<a/>')) = static-base-uri()", "true"},
        {"base-uri(parse-xml('<a><b/></a>')//b) = static-base-uri()", "true"},
        {"ends-with(base-uri(parse-xml('<a xml:base=\"sub/\"><b/></a>')//b), '/sub/')", "true"},
    };
    check_rows(cases, std::size(cases));
}

// Under 3.1 rules, a double whose absolute value is 1e6 or more, or below 1e-6, prints in exponent
// form with at least one fractional digit: 999999 stays plain, while 1e6 becomes "1.0E6". A float
// prints only the digits that float holds, so 123456789 gives "1.2345679E8".
TEST(XpathAtomizeRules, DoublesPrintByLanguageVersion) {
    const expr_case later[] = {
        {"string(1e11)", "1.0E11"},
        {"string(1e6)", "1.0E6"},
        {"string(-2.5e7)", "-2.5E7"},
        {"string(999999e0)", "999999"},
        {"string(1e-7)", "1.0E-7"},
        {"string(0.5e0)", "0.5"},
        {"string(xs:float('123456789'))", "1.2345679E8"},
        {"string(xs:float('1000000'))", "1.0E6"},
        {"string(xs:float('0.1'))", "0.1"},
        {"string(xs:double('100'))", "100"},
        {"1e11", "1.0E11"},
        {"(1e11, 2)", "1.0E11 2"},
        // Integers and decimals never take an exponent.
        {"string(100000000000)", "100000000000"},
        {"string(1000000.5)", "1000000.5"},
        {"count((1 to 1000000))", "1000000"},
    };
    check_rows(later, std::size(later));
    // Version 1.0 rules never use an exponent, so 1e11 prints all twelve digits.
    const expr_case first[] = {
        {"string(1e11)", "100000000000"},
        {"1e11", "100000000000"},
        {"100000 * 100000", "10000000000"},
        {"string(1 div 4)", "0.25"},
    };
    check_rows(first, std::size(first), QUORVEL_XPATH_10);
}

}  // namespace
