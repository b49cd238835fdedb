// XPath 3.1 answers that depend on the types of values: how numbers print,
// duration and date comparisons, empty operands, aggregates over arrays and
// untyped values, node identity and order, and lexical forms refused by
// casts. Each row gives the typed result (as show_sequence writes it) or the
// error code the expression must fail with.
#include <gtest/gtest.h>

#include <string>

#include "quorvel.h"
#include "xpath/xpath_test_support.h"

namespace {

using xpath_test::expr_case;

constexpr const char* kDoc = "<r a=\"1\" b=\"2\"><x>1</x><y>2</y></r>";

// Rows whose expected text starts with "ERR:" compare the error code only.
void check(const expr_case* cases, size_t n, const char* xml = kDoc) {
    xpath_test::doc_ptr d(xml);
    // ASSERT_NE leaves check at once if the XML does not parse, so no row is evaluated against a
    // null document.
    ASSERT_NE(d.doc, nullptr);
    for (size_t i = 0; i < n; i++) {
        // Every row runs in the same loop, so the trace puts the failing expression into the
        // failure message.
        SCOPED_TRACE(cases[i].expr);
        std::string got = xpath_test::eval_sequence(d.doc, cases[i].expr);
        std::string want = cases[i].expected;
        // An expected error is matched as a prefix. With want "ERR:XPTY0004", got is cut to twelve
        // characters, so any message text after the code is ignored. A got shorter than want is
        // left whole and still fails the comparison.
        if (want.rfind("ERR:", 0) == 0) got = got.substr(0, want.size());
        EXPECT_EQ(got, want);
    }
}

// A double prints in plain decimal form when its magnitude lies in [1e-6, 1e6) and in exponent
// form otherwise, so 0.000001 stays plain while 1234567.5 becomes 1.2345675E6. Its digits are the
// shortest that read back to the same double, which is why 0.1e0 + 0.2e0 shows
// 0.30000000000000004. An xs:float prints with its own shortest digits, giving 1.0E-7 rather than
// the longer double expansion.
TEST(XpathTypedRules, NumbersPrintAsXPathWritesThem) {
    const expr_case cases[] = {
        {"string(1 div 0e0)", "'INF'"},
        {"string(-1 div 0e0)", "'-INF'"},
        {"(0e0 div 0e0, 1 div 0e0)", "[ONaN OINF]"},
        {"string(-0e0)", "'-0'"},
        {"string(0.1e0 + 0.2e0)", "'0.30000000000000004'"},
        {"string(math:exp(1))", "'2.718281828459045'"},
        {"string(1e21)", "'1.0E21'"},
        {"string(1234567.5e0)", "'1.2345675E6'"},
        {"string(0.000001e0)", "'0.000001'"},
        {"string(1.5e-7)", "'1.5E-7'"},
        {"string(xs:float(1e-7))", "'1.0E-7'"},
        {"(1e21, 1)", "[O1.0E21 N1]"},
        // Integers and decimals never take the exponent form.
        {"string(12345678901234567890)", "'12345678901234567890'"},
        {"string(xs:decimal('0.0000001'))", "'0.0000001'"},
        {"string(xs:decimal(1e20))", "'100000000000000000000'"},
    };
    check(cases, std::size(cases));
}

// Equality reads every duration as a month count and a second count. P1Y is 12 months, and P1DT1H
// is 86400 + 3600 = 90000 seconds, the same as PT25H. P1M and P30D differ in both parts and so are
// not equal. Two zero durations of different kinds are equal because both of their parts are zero.
TEST(XpathTypedRules, DurationsCompareByTheirParts) {
    const expr_case cases[] = {
        {"xs:dayTimeDuration('PT0S') eq xs:yearMonthDuration('P0M')", "true"},
        {"xs:yearMonthDuration('P0Y') eq xs:dayTimeDuration('P0D')", "true"},
        {"xs:duration('P1Y') eq xs:yearMonthDuration('P12M')", "true"},
        {"xs:duration('P1DT1H') eq xs:dayTimeDuration('PT25H')", "true"},
        {"xs:duration('P1M') ne xs:dayTimeDuration('P30D')", "true"},
        {"xs:yearMonthDuration('P1Y') lt xs:yearMonthDuration('P13M')", "true"},
        {"xs:dayTimeDuration('P1D') gt xs:dayTimeDuration('PT23H')", "true"},
        // Only the two ordered kinds, each among itself, have an order.
        {"xs:duration('P1Y') lt xs:duration('P2Y')", "ERR:XPTY0004"},
        {"xs:yearMonthDuration('P1Y') lt xs:dayTimeDuration('P2D')", "ERR:XPTY0004"},
        {"xs:dayTimeDuration('P3D') ge xs:duration('P1Y3D')", "ERR:XPTY0004"},
    };
    check(cases, std::size(cases));
}

// The last row keeps the valid pairing, a time plus a dayTimeDuration, and checks that it still
// gives an xs:time.
TEST(XpathTypedRules, DurationArithmeticWithATextThatIsNoDateIsATypeError) {
    // A text that starts like a time but is none must not fall through to
    // numeric arithmetic (NaN) with the type error left behind.
    const expr_case cases[] = {
        {"\"9:\" + xs:dayTimeDuration('PT5S')", "ERR:XPTY0004"},
        {"\"2000-13\" - xs:yearMonthDuration('P1M')", "ERR:XPTY0004"},
        {"xs:dayTimeDuration('PT5S') + \"9:\"", "ERR:XPTY0004"},
        {"(xs:time('10:00:00') + xs:dayTimeDuration('PT5S')) instance of xs:time", "true"},
    };
    check(cases, std::size(cases));
}

// Times compare as if placed on one reference date. So 14:00:00-12:00 becomes 02:00 UTC on the
// next day and is not equal to a zoneless 02:00:00, and 23:00:00-01:00 is midnight UTC of the next
// day, not before 01:00. --12-25 at -14:00 and --12-26 at +10:00 both begin at 14:00 UTC on 12-25.
// In the distinct-values row the three dateTimes are one value and the date another, hence 2.
TEST(XpathTypedRules, DatesAndTimesWithoutAZoneTakeTheImplicitOne) {
    // The implicit zone is UTC.
    const expr_case cases[] = {
        {"xs:time('02:00:00') eq xs:time('14:00:00-12:00')", "false"},
        {"xs:time('14:00:00-12:00') ne xs:time('02:00:00')", "true"},
        {"xs:time('23:00:00-01:00') lt xs:time('01:00:00')", "false"},
        {"xs:date('2004-12-25Z') lt xs:date('2004-12-25-05:00')", "true"},
        {"xs:date('2008-01-31+09:00') lt xs:date('2008-01-31')", "true"},
        {"xs:date('2008-01-31') le xs:date('2008-01-31+09:00')", "false"},
        {"xs:dateTime('2008-01-31T00:01:00') gt xs:dateTime('2008-01-31T00:01:00+09:00')", "true"},
        {"xs:dateTime('2000-01-01T12:00:00Z') eq xs:dateTime('2000-01-01T12:00:00')", "true"},
        {"xs:gMonthDay('--12-25-14:00') eq xs:gMonthDay('--12-26+10:00')", "true"},
        {"xs:gDay('---01Z') eq xs:gDay('---01')", "true"},
        {"xs:gDay('---01-01:00') eq xs:gDay('---01')", "false"},
        {"xs:gYear('2000+01:00') eq xs:gYear('2000')", "false"},
        {"xs:gMonth('--12') eq xs:gMonth('--12Z')", "true"},
        // distinct-values, index-of and deep-equal compare as eq does.
        {"count(distinct-values((xs:dateTime('2000-01-01T00:00:00'), xs:dateTime('2000-01-01T00:00:00Z'),"
         " xs:dateTime('2000-01-01T01:00:00+01:00'), xs:date('2000-01-01'))))", "'2'"},
        {"string-join(index-of((xs:date('2000-01-01Z'), xs:date('2000-01-01')), xs:date('2000-01-01')), ',')",
         "'1,2'"},
        {"deep-equal(xs:dateTime('2000-01-01T00:00:00'), xs:dateTime('2000-01-01T00:00:00Z'))", "true"},
        {"deep-equal(xs:time('12:00:00'), xs:time('13:00:00+01:00'))", "true"},
        {"deep-equal(xs:date('2000-01-01'), xs:dateTime('2000-01-01T00:00:00'))", "false"},
    };
    check(cases, std::size(cases));
}

// A function is found by its expanded name, so Q{…}size and a function-lookup with the array
// namespace and arity 1 both reach array:size. function-lookup with a name that has no function at
// that arity gives the empty sequence, which empty() turns into true. fn:round(2.5) gives 3
// because halves round upward.
TEST(XpathTypedRules, MapArrayAndMathFunctionsAreFoundOnlyUnderTheirOwnNamespace) {
    const expr_case cases[] = {
        {"Q{http://www.w3.org/2005/xpath-functions/array}size([1, 2])", "'2'"},
        {"function-lookup(QName('http://www.w3.org/2005/xpath-functions/array', 'size'), 1)([1, 2, 3])", "'3'"},
        {"fn:round(2.5)", "'3'"},
        // fn:for-each-pair and array:for-each-pair exist; math has none.
        {"array:for-each-pair([1, 2], [3, 4], function($a, $b) { $a + $b })?2", "[N6]"},
        {"math:for-each-pair((1, 2), (3, 4), function($a, $b) { $a + $b })",
         "ERR:Unknown function: math:for-each-pair"},
        {"empty(function-lookup(QName('http://www.w3.org/2005/xpath-functions/array', 'for-each-pair'), 3))", "false"},
        {"empty(function-lookup(QName('http://www.w3.org/2005/xpath-functions/math', 'for-each-pair'), 3))", "true"},
    };
    check(cases, std::size(cases));
}

// Arithmetic, unary minus, value comparisons and node comparisons each give () when an operand is
// (). A general comparison is true only if some pair of items satisfies it, and an empty side
// offers no pair, so it yields false instead.
TEST(XpathTypedRules, EmptyOperandsGiveTheEmptySequence) {
    const expr_case cases[] = {
        {"empty(xs:double(3) div ())", "true"},
        {"1 + ()", "[]"},
        {"() * 2", "[]"},
        {"empty(-())", "true"},
        {"\"abc\" eq ()", "[]"},
        {"() eq ()", "[]"},
        {"/r/@missing lt 3", "[]"},
        {"count(() is ())", "'0'"},
        {"empty(/r << ())", "true"},
        {"empty(() >> /r)", "true"},
        // The general comparisons stay false.
        {"() = 1", "false"},
        {"/r/@missing != 3", "false"},
    };
    check(cases, std::size(cases));
}

// sum first atomizes its argument, and an array atomizes to its flattened members. So [[1], [2,
// [3]]] yields 1, 2, 3 and sums to 6, and ([1, 2], [3.5]) sums to 1 + 2 + 3.5 = 6.5. Untyped items
// are cast to xs:double before adding, so one untyped item makes the total a double. The second
// argument is returned only when atomization leaves nothing, as in sum([], 7). A map cannot be
// atomized (FOTY0013), and an integer cannot be added to a string (FORG0006).
TEST(XpathTypedRules, SumAtomizesArraysAndReadsUntypedAsDouble) {
    const expr_case cases[] = {
        {"sum([1, 2, 3, 4, 5])", "'15'"},
        {"sum(([1, 2], [3.5]))", "'6.5'"},
        {"sum([[1], [2, [3]]])", "'6'"},
        {"sum([1, 2]) instance of xs:integer", "true"},
        {"sum((1, 2, xs:untypedAtomic('3'))) instance of xs:double", "true"},
        {"sum(xs:untypedAtomic('3')) instance of xs:double", "true"},
        {"sum((xs:float(1), [2])) instance of xs:float", "true"},
        {"sum([], 7)", "'7'"},
        {"sum(map{1: 2})", "ERR:FOTY0013"},
        {"sum(([1], 'a'))", "ERR:FORG0006"},
    };
    check(cases, std::size(cases));
}

// Within one tree a node precedes its attributes, attributes precede child elements, and a
// document node precedes everything in it. A union returns document order, so ($e//d | $e/b | $e)
// comes back as a, b, d. Separately constructed nodes are never identical. Two separate trees are
// ordered one way or the other, consistently, so exactly one of the two << tests holds and ne
// gives true.
TEST(XpathTypedRules, NodeIdentityAndOrderAcrossTrees) {
    const expr_case cases[] = {
        {"let $e := element a {element b {}} return ($e << $e/b, $e/b >> $e, $e/b is $e/b)", "[Btrue Btrue Btrue]"},
        {"let $e := element a {attribute x {1}, element b {}} return ($e/@x << $e/b, $e << $e/@x)",
         "[Btrue Btrue]"},
        {"let $e := element a {attribute x {1}, attribute y {2}} return ($e/@x << $e/@y, $e/@x is $e/@x)",
         "[Btrue Btrue]"},
        {"let $d := document {element a {element b {}}} return ($d << $d/a, $d/a/b >> $d)", "[Btrue Btrue]"},
        {"let $e := element a {element b {}, element c {element d {}}} return ($e//d | $e/b | $e) ! name()",
         "['a' 'b' 'd']"},
        {"element a {} is element a {}", "false"},
        // Two trees: one precedes the other, whichever it is.
        {"let $e := element a {}, $f := element b {} return ($e << $f) ne ($f << $e)", "true"},
        {"let $e := element a {} return (/r << $e) ne ($e << /r)", "true"},
        {"/r/@a << /r/x", "true"},
        {"/r/@a is /r/@a", "true"},
        {"/r << /r/@b", "true"},
    };
    check(cases, std::size(cases));
}

// A comparison atomizes an array into its flattened members, so [[3, 4], 5] < [4, [5, 6]] compares
// 3, 4, 5 with 4, 5, 6 and finds 3 < 4. A value comparison takes at most one item per side. [] eq
// 3 therefore gives (), while [3, 4] eq 3, with two items, is a type error, as is a two-item
// sequence. The untyped attribute value 1 meets the member 1 once it is cast to a number.
TEST(XpathTypedRules, ComparisonsAtomizeArrays) {
    const expr_case cases[] = {
        {"[[3, 4], 5] < [4, [5, 6]]", "true"},
        {"[3] eq 3", "true"},
        {"[] eq 3", "[]"},
        {"[3, 4, 5] = 4", "true"},
        {"[3, 4] eq 3", "ERR:XPTY0004"},
        {"(1, 2) eq 1", "ERR:XPTY0004"},
        {"/r/@a = [0, [1]]", "true"},
    };
    check(cases, std::size(cases));
}

// The fractional seconds part needs at least one digit after the point, so 30. and .5 are refused
// with FORG0001 while 30.5 is accepted. Printing drops trailing zeros, which turns PT0.50S into
// PT0.5S.
TEST(XpathTypedRules, CastsRefuseLexicalFormsTheTypeLacks) {
    const expr_case cases[] = {
        {"xs:duration('PT30.S')", "ERR:FORG0001"},
        {"xs:dayTimeDuration('PT10M30.S')", "ERR:FORG0001"},
        {"'P1DT.5S' cast as xs:duration", "ERR:FORG0001"},
        {"string(xs:duration('PT30.5S'))", "'PT30.5S'"},
        {"string(xs:dayTimeDuration('PT0.50S'))", "'PT0.5S'"},
    };
    check(cases, std::size(cases));
}

// The rows follow one rule. Separators repeat leftward only when every separator position, counted
// from the right, is a multiple of the smallest one, and the picture has no more digit signs left
// of its leftmost separator than that interval. In '##,##' the interval is 2 with two signs to its
// left, so 642120 prints 64,21,20. In '###,##' three signs sit to its left, so only the stated
// separator is used, giving 6421,20.
TEST(XpathTypedRules, FormatNumberGroupsOnlyRegularPicturesRepeatedly) {
    const expr_case cases[] = {
        {"format-number(123456789, '###,##,00')", "'12345,67,89'"},
        {"format-number(123456789, '####,###,##,0')", "'123,456,78,9'"},
        {"format-number(642120, '###,##')", "'6421,20'"},
        {"format-number(642120, '##,#,#')", "'6421,2,0'"},
        {"format-number(987654321, '###,##0,00.00')", "'9876,543,21.00'"},
        {"format-number(3000000, ',##0')", "'3,000,000'"},
        {"format-number(1234567.891, '#,##0.00')", "'1,234,567.89'"},
        {"format-number(642120, '##,##')", "'64,21,20'"},
        {"format-number(642120, '#,#,#')", "'6,4,2,1,2,0'"},
    };
    check(cases, std::size(cases));
}

// round takes halves toward positive infinity, so 35.425 goes to 35.43 while -35.425 goes to
// -35.42, and 9.995 to two places becomes 10.00, printed as 10. A negative double or float that
// rounds to zero keeps its sign and prints -0. The decimal -0.5 has no negative zero, so it prints
// 0. A negative precision rounds left of the point: 1234 at -2 gives 1200.
TEST(XpathTypedRules, RoundEdges) {
    const expr_case cases[] = {
        {"string(round(xs:double('-0.50')))", "'-0'"},
        {"string(round(xs:float('-0.50')))", "'-0'"},
        {"string(round(-0.2e0))", "'-0'"},
        {"string(round(-0.5))", "'0'"},
        {"round(35.425, 2)", "'35.43'"},
        {"round(35.425, 2) instance of xs:decimal", "true"},
        {"round(-35.425, 2)", "'-35.42'"},
        {"round(9.995, 2)", "'10'"},
        {"round(3.14159, 2)", "'3.14'"},
        {"round(1234, -2)", "'1200'"},
    };
    check(cases, std::size(cases));
}

// Two untyped values compare as strings, character by character, so 10000 is less than 9 because 1
// sorts before 9, and 10 differs from 10.0. The current time cast to untyped starts with a digit,
// which sorts before the letter n, so the ge test is false. Node text atomizes to untyped values,
// so the same holds for /w/a.
TEST(XpathTypedRules, UntypedAtomicValuesCompareAsStrings) {
    const char* xml = "<w id=\"13\"><a>10000</a><b>9</b><c>10.0</c></w>";
    const expr_case cases[] = {
        {"xs:untypedAtomic('10000') gt xs:untypedAtomic('9')", "false"},
        {"xs:untypedAtomic('10000') > xs:untypedAtomic('9')", "false"},
        {"xs:untypedAtomic('10') = xs:untypedAtomic('10.0')", "false"},
        {"/w/a > xs:untypedAtomic('9')", "false"},
        {"xs:untypedAtomic('9') >= /w/a", "true"},
        {"not(xs:untypedAtomic(current-time()) ge xs:untypedAtomic('now'))", "true"},
        {"/w/a gt xs:untypedAtomic('9')", "false"},
        // Against a number a value comparison reads it as a string (a type
        // error), a general comparison as a number.
        {"/w/b lt 10", "ERR:XPTY0004"},
        {"/w/a > 9", "true"},
        // Two node values are untyped values too.
        {"/w/a > /w/b", "false"},
        {"/w/a gt /w/b", "false"},
    };
    check(cases, std::size(cases), xml);
}

// Untyped content against untyped content orders as text; the XPath 1.0
// mode keeps ordering two node sets by number. Equality compares text in
// both.
TEST(XpathTypedRules, TwoNodeValuesOrderAsTextExceptInXPath10Mode) {
    // The last two rows work out as follows. Against b's text 9, under 3.1 only d's abc sorts
    // after it as a string, giving 1; under 1.0, a's 10 and c's 10.0 are numbers above 9, giving
    // 2. Against @x = 10, under 3.1 w (whose text starts with 10910), b, c and d are greater as
    // strings, giving 4. Under 1.0 no value exceeds 10 as a number, and the non-numeric values are
    // NaN, giving 0.
    const char* xml = "<w><a>10</a><b>9</b><c>10.0</c><d>abc</d><e x=\"10\" y=\"9\"/></w>";
    // Each row carries one expected text per mode. These are compared with result_string output,
    // so they appear unquoted, unlike the rows that check compares.
    struct {
        const char* expr;
        const char* xpath31;
        const char* xpath10;
    } cases[] = {
        {"/w/a > /w/b", "false", "true"},
        {"/w/a < /w/b", "true", "false"},
        {"/w/b >= /w/a", "true", "false"},
        {"/w/e/@x > /w/e/@y", "false", "true"},
        {"/w/a <= /w/c", "true", "true"},
        {"/w/c > /w/a", "true", "false"},
        {"/w/d > /w/a", "true", "false"},
        {"/w/a = /w/c", "false", "false"},
        {"count(/w/*[. > ../b])", "1", "2"},
        {"count(//*[. > /w/e/@x])", "4", "0"},
    };
    xpath_test::doc_ptr d(xml);
    ASSERT_NE(d.doc, nullptr);
    // Runs one expression under the given version and returns its string form, or ERR when no
    // result comes back.
    auto eval = [&](const char* expr, int version) {
        int status = 0;
        quorvel_xpath_result* r = quorvel_xpath_eval_versioned(d.doc, nullptr, expr, version, &status);
        std::string text = r ? xpath_test::take(quorvel_xpath_result_string(r)) : "ERR";
        quorvel_xpath_result_free(r);
        return text;
    };
    // Each expression is evaluated twice against the same parsed document, once per version, so a
    // row fails if either mode gives a different answer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(eval(c.expr, QUORVEL_XPATH_31), c.xpath31);
        EXPECT_EQ(eval(c.expr, QUORVEL_XPATH_10), c.xpath10);
    }
}

// The word eq, ne, lt, le, gt or ge must be read as an operator even when a path, an attribute
// step or a square array follows it. /works/n ge @missing gives () because @missing selects
// nothing.
TEST(XpathTypedRules, ValueComparisonWordBeforeAPathOrSquareArray) {
    const char* xml = "<works id=\"13\"><n>13</n></works>";
    const expr_case cases[] = {
        {"'13' eq /works/@id", "true"},
        {"'13' ne //n", "false"},
        {"'12' lt /works/n", "true"},
        {"[3] le [3]", "true"},
        {"[3] gt [2]", "true"},
        {"/works/n ge @missing", "[]"},
    };
    check(cases, std::size(cases), xml);
}

// After ?, the next NCName is a key even when it spells an operator, so ?div reads the key div.
// The word after that is an operator again: ?or yields true(), and the second or joins it with 2 =
// 3, giving true. [4]?1 div 2 is 4 div 2.
TEST(XpathTypedRules, OperatorWordsAreLookupKeys) {
    const expr_case cases[] = {
        {"let $x := map{'div': 18} return $x?div", "[N18]"},
        {"map{'or': true(), 'but': false()} ? or or 2 = 3", "true"},
        {"map{'mod': 1, 'and': 2}?mod + map{'and': 2}?and", "'3'"},
        {"[4]?1 div 2", "'2'"},
    };
    check(cases, std::size(cases));
}

// A function call may be a path step. /count(r) is evaluated once with the document node as
// context. //count(x) runs for each of six nodes (document, r, x, its text, y, its text), and only
// r has an x child. The call .(1) fails because the context item is a node, not a function. After
// =>, the left value becomes the first argument, so '$' => concat(?) is a one-argument function
// that prepends $.
TEST(XpathTypedRules, CallsTheGrammarAllowsAfterASlashADotOrAnArrow) {
    const expr_case cases[] = {
        {"/count(r)", "[N1]"},
        {"//count(x)", "[N0 N1 N0 N0 N0 N0]"},
        {"/name(r)", "['r']"},
        {"(upper-case#1, lower-case#1) ! .('Ab')", "['AB' 'ab']"},
        {"map{'f': floor#1}?* ! .(1.5)", "[D1]"},
        {".(1)", "ERR:Not a function item"},
        {"let $usd := '$' => concat(?) return $usd(3)", "'$3'"},
        {"(1, 2, 3) => (sum#2(?, 0))()", "'6'"},
        {"let $f := concat#3 return $f(?, 'x', ?)('a', 'b')", "'axb'"},
        {"let $n := 10, $f := function($a, $b) { $a - $b } return $f($n, ?)(3)", "'7'"},
    };
    check(cases, std::size(cases));
}

TEST(XpathTypedRules, ResultsCarryTheTypeTheirFunctionGives) {
    // In the bracketed form each item's leading letter follows its type, as the rows show: O for
    // xs:double, N for xs:integer, F for xs:float and D for xs:decimal. The math functions give
    // xs:double even for integer input, so math:sqrt(4) shows as O2. sum promotes to the widest
    // type among its operands: integers stay xs:integer, a decimal makes xs:decimal and a float
    // makes xs:float. A cast to xs:numeric turns a string into xs:double but leaves an integer as
    // it is.
    const expr_case cases[] = {
        {"math:tan(1.0) instance of xs:double", "true"},
        {"math:sqrt(2) instance of xs:double", "true"},
        {"(math:sqrt(4), 1)", "[O2 N1]"},
        {"math:sqrt(xs:float(4)) instance of xs:double", "true"},
        {"(math:pow(2, 3), 1)", "[O8 N1]"},
        {"math:pi() instance of xs:double", "true"},
        {"math:atan2(1, 1) instance of xs:double", "true"},
        {"math:exp(())", "[]"},
        {"sum((1e0, 2e0)) instance of xs:double", "true"},
        {"(sum((1e0, 2e0)), 1)", "[O3 N1]"},
        {"(sum((xs:float(1.5), 2)), 1)", "[F3.5 N1]"},
        {"(sum((1, 2.5)), 1)", "[D3.5 N1]"},
        {"sum((1, 2.0)) instance of xs:decimal", "true"},
        {"sum((1, 2)) instance of xs:integer", "true"},
        {"sum((xs:unsignedShort(1), xs:byte(2))) instance of xs:integer", "true"},
        // Untyped node values add up as xs:double.
        {"sum(//x) instance of xs:double", "true"},
        {"sum((//x, //y)) instance of xs:integer", "false"},
        // A binding keeps the derived type a cast or constructor gives.
        {"let $v := 7 cast as xs:unsignedShort return $v instance of xs:unsignedShort", "true"},
        {"let $v := xs:long(120) cast as xs:short return $v instance of xs:short", "true"},
        {"let $v := xs:byte(-3) return ($v instance of xs:int, $v instance of xs:unsignedByte)", "[Btrue Bfalse]"},
        {"let $v := xs:unsignedShort(5) return $v + 1", "'6'"},
        {"let $v := xs:short('12') return ($v instance of xs:short, $v instance of xs:byte)", "[Btrue Bfalse]"},
        {"xs:integer('123456789012345678') + 1", "'123456789012345679'"},
        {"'7' cast as xs:numeric instance of xs:double", "true"},
        {"xs:integer('7') cast as xs:numeric instance of xs:integer", "true"},
        {"let $v := 5 return $v instance of xs:int", "false"},
        {"let $v := 'abc' cast as xs:ENTITY return $v instance of xs:ENTITY", "true"},
        {"let $v := xs:token('a') return ($v instance of xs:string, $v instance of xs:NCName)", "[Btrue Bfalse]"},
    };
    check(cases, std::size(cases));
}

TEST(XpathTypedRules, RoundingAnEmptySequenceGivesTheEmptySequence) {
    // Each rounding function maps () to (), with or without a precision argument. This holds
    // whether the empty operand is written () or comes from a path that selects nothing.
    const expr_case cases[] = {
        {"floor(())", "[]"},
        {"ceiling(())", "[]"},
        {"round(())", "[]"},
        {"round((), 2)", "[]"},
        {"abs(())", "[]"},
        {"round-half-to-even(())", "[]"},
        {"let $e := /r/missing return floor(($e, ()))", "[]"},
        {"count(ceiling(()))", "'0'"},
        // An empty node set of a plain path too (NaN only under XPath 1.0 rules).
        {"floor(/r/missing)", "[]"},
        {"abs(/r/missing/@n)", "[]"},
    };
    check(cases, std::size(cases));
}

TEST(XpathTypedRules, ExponentPicturesShowAnIntegerDigit) {
    // Without a mandatory integer digit the mantissa is scaled below 1 and shown with a leading 0.
    // For example, 45.234 becomes 0.45234e2; rounded to one fraction digit it is 0.5, and e99 pads
    // the exponent to two digits, giving 0.5e02. With mandatory integer digits the mantissa keeps
    // that many, so 12345.678 under '00.0e0' is 12.3e3.
    const expr_case cases[] = {
        {"format-number(0045.234, '#.#e99')", "'0.5e02'"},
        {"format-number(12345.678, '#.99e99')", "'0.12e05'"},
        {"format-number(0.2, '#.#e0')", "'0.2e0'"},
        {"format-number(1.2, '#.0e0')", "'0.1e1'"},
        {"format-number(-0.2, '#.#e0')", "'-0.2e0'"},
        {"format-number(0.2, '[#.#e0]')", "'[0.2e0]'"},
        // A mandatory integer digit scales as before.
        {"format-number(12345.678, '0.00e0')", "'1.23e4'"},
        {"format-number(12345.678, '00.0e0')", "'12.3e3'"},
    };
    check(cases, std::size(cases));
}

}  // namespace
