// XPath 3.1 answers that hang on what a value is: the context item of a
// predicate over one atomic value, the type a function gives back, how a
// float prints, equality of dates under the implicit timezone, and the
// nodes and URIs the node functions see. Each row gives the expected text
// of the result (items joined by a space) or "ERR" for a failure.
#include <gtest/gtest.h>

#include <string>

#include "quorvel.h"
#include "xpath/xpath_test_support.h"

namespace {

using xpath_test::expr_case;

// Evaluates each row under XPath 3.1 against a parsed document and compares a flat text form of
// the result. check parses the XML once, and value_text turns each result into one string. A
// nonzero result type is read whole through the string accessor, and a type of zero is read item
// by item. kDoc nests a relative xml:base inside an absolute one, plus an xml:lang, so base-uri
// rows can check how the inner base resolves against its ancestor's.
constexpr const char* kDoc = "<r xml:base='http://example.org/a/b/'><s xml:base='../c/'><t xml:lang='en-GB'/></s></r>";

// A null result from evaluation becomes ERR, whatever status was set. In the item-by-item branch
// each item shows its value. An item with no value shows its name in angle brackets, and one with
// neither shows a question mark.
std::string value_text(quorvel_document* doc, const char* expr) {
    int status = 0;
    quorvel_xpath_result* r = quorvel_xpath_eval_versioned(doc, nullptr, expr, QUORVEL_XPATH_31, &status);
    if (!r) return "ERR";
    std::string out;
    if (quorvel_xpath_result_type(r) != 0) {
        out = xpath_test::take(quorvel_xpath_result_string(r));
    } else {
        for (size_t i = 0; i < quorvel_xpath_result_count(r); i++) {
            const char* v = quorvel_xpath_result_node_value(r, i);
            const char* name = quorvel_xpath_result_node_name(r, i);
            if (i) out += ' ';
            out += v ? v : (name ? std::string("<") + name + ">" : std::string("?"));
        }
    }
    quorvel_xpath_result_free(r);
    return out;
}

// Rows compare whole strings. Because value_text reduces every failure to ERR, an error row cannot
// name its code.
void check(const expr_case* cases, size_t n, const char* xml = kDoc) {
    xpath_test::doc_ptr d(xml);
    ASSERT_NE(d.doc, nullptr);
    for (size_t i = 0; i < n; i++) {
        SCOPED_TRACE(cases[i].expr);
        EXPECT_EQ(value_text(d.doc, cases[i].expr), cases[i].expected);
    }
}

TEST(XpathValueRules, APredicateOnOneAtomicValueSeesThatValue) {
    // The predicate's context item is the atomic value itself and its position is 1, so a trailing
    // [1] keeps the value and [2] drops it. In the last row a date plus an integer is a type
    // error, and that error is raised rather than read as a false predicate.
    const expr_case cases[] = {
        {"xs:date('2020-01-01')[. instance of xs:date]", "2020-01-01"},
        {"count(xs:date('2020-01-01')[. lt xs:date('2000-01-01')])", "0"},
        {"xs:time('10:00:00')[. gt xs:time('09:00:00')]", "10:00:00"},
        {"count(xs:dayTimeDuration('P1D')[. lt xs:dayTimeDuration('PT1H')])", "0"},
        {"xs:yearMonthDuration('P1Y')[. instance of xs:yearMonthDuration]", "P1Y"},
        {"5[. = 5]", "5"},
        {"count(5[. = 6])", "0"},
        {"'abc'[string-length(.) = 3][1]", "abc"},
        {"count(xs:date('2020-01-01')[. = xs:date('2020-01-01')][2])", "0"},
        // A failing predicate fails the whole expression.
        {"xs:date('2020-01-01')[. + 1]", "ERR"},
    };
    check(cases, std::size(cases));
}

TEST(XpathValueRules, FloatsPrintByTheFloatRules) {
    // A float prints plain from magnitude 0.000001 upward and in exponent form below it, the same
    // bound doubles use, so 0.0000009 prints 9.0E-7.
    const expr_case cases[] = {
        {"string(xs:float('0.000001'))", "0.000001"},
        {"string(xs:float('-0.000001'))", "-0.000001"},
        {"string(xs:float('0.0000009'))", "9.0E-7"},
        {"string(xs:double('0.000001'))", "0.000001"},
        {"string(xs:double('0.0000009'))", "9.0E-7"},
        {"xs:float('0.000001') cast as xs:string", "0.000001"},
    };
    check(cases, std::size(cases));
}

TEST(XpathValueRules, DerivedIntegerTypesOfResults) {
    // A single-item sum returns that item unchanged, so it keeps its derived type, but adding two
    // items gives plain xs:integer. abs and round-half-to-even likewise give xs:integer for
    // derived integer inputs, while a float stays a float.
    const expr_case cases[] = {
        {"sum(xs:unsignedShort('1')) instance of xs:unsignedShort", "true"},
        {"sum(xs:short('-4')) instance of xs:short", "true"},
        {"sum((xs:short('1'), xs:short('2'))) instance of xs:short", "false"},
        {"abs(xs:nonPositiveInteger('-3')) instance of xs:nonPositiveInteger", "false"},
        {"abs(xs:nonPositiveInteger('-3')) instance of xs:integer", "true"},
        {"abs(xs:byte('-3')) instance of xs:byte", "false"},
        {"abs(xs:float('-1.5')) instance of xs:float", "true"},
        {"round-half-to-even(xs:negativeInteger('-3')) instance of xs:negativeInteger", "false"},
    };
    check(cases, std::size(cases));
}

TEST(XpathValueRules, ValuesEqualUnderTheImplicitTimezoneAreOneValue) {
    // With UTC as the implicit zone, --10 equals --10Z, 2020-10 equals 2020-10+00:00, and
    // 10:00+01:00 equals 09:00 UTC. --10-01Z and --10-01+01:00 start an hour apart, so they stay
    // two values.
    const expr_case cases[] = {
        {"count(distinct-values((xs:gMonth('--10Z'), xs:gMonth('--10'))))", "1"},
        {"count(distinct-values((xs:gYearMonth('2020-10+00:00'), xs:gYearMonth('2020-10'))))", "1"},
        {"count(distinct-values((xs:gMonthDay('--10-01Z'), xs:gMonthDay('--10-01+01:00'))))", "2"},
        {"count(distinct-values((xs:time('10:00:00+01:00'), xs:time('09:00:00'))))", "1"},
        {"index-of((xs:gDay('---05Z'), xs:gDay('---06')), xs:gDay('---05'))", "1"},
    };
    check(cases, std::size(cases));
}

TEST(XpathValueRules, FormatIntegerWordsAndOrdinals) {
    // The picture Ww capitalises each word, W writes all capitals, and ;o asks for the ordinal
    // form. A negative number keeps its minus sign in front of the words or digits.
    const expr_case cases[] = {
        {"format-integer(21, 'Ww;o')", "Twenty-First"},
        {"format-integer(42, 'Ww')", "Forty-Two"},
        {"format-integer(-21, 'w;o')", "-twenty-first"},
        {"format-integer(-5, 'w')", "-five"},
        {"format-integer(-5, 'Ww;o')", "-Fifth"},
        {"format-integer(-3, 'Ww;o')", "-Third"},
        {"format-integer(-3, '1;o')", "-3rd"},
        {"format-integer(121, 'W;o')", "ONE HUNDRED TWENTY-FIRST"},
    };
    check(cases, std::size(cases));
}

TEST(XpathValueRules, NodesAndNamesOfParsedAndBasedTrees) {
    // A comment or processing instruction before or after the root is a node, but whitespace
    // between them is not; whitespace inside an element is a text node. s's relative base ../c/
    // climbs out of r's b/ segment to a/c/, and t inherits that base. resolve-QName takes its
    // prefix bindings from the element it is given. QName eq compares namespace and local name
    // only, so p:x equals q:x in urn:p.
    const expr_case cases[] = {
        // White space outside the root element is no node.
        {"count(parse-xml('<!--c-->\n<a/>')/node())", "2"},
        {"count(parse-xml('\n<a/>\n<?p x?>\n')/node())", "2"},
        {"count(parse-xml('<a> </a>')/a/node())", "1"},
        // ".." and "." segments of xml:base resolve away.
        {"base-uri(//t)", "http://example.org/a/c/"},
        {"base-uri(/r/s)", "http://example.org/a/c/"},
        {"base-uri(/r)", "http://example.org/a/b/"},
        // resolve-QName reads the namespaces of a parsed tree.
        {"namespace-uri-from-QName(resolve-QName('p:x', parse-xml('<a xmlns:p=\"urn:p\"/>')/*))", "urn:p"},
        {"namespace-uri-from-QName(resolve-QName('x', parse-xml('<a xmlns=\"urn:d\"/>')/*))", "urn:d"},
        {"local-name-from-QName(resolve-QName('p:x', parse-xml('<a xmlns:p=\"urn:p\"/>')/*))", "x"},
        {"resolve-QName('p:x', parse-xml('<a xmlns:p=\"urn:p\"/>')/*) eq QName('urn:p', 'q:x')", "true"},
    };
    check(cases, std::size(cases));
}

}  // namespace
