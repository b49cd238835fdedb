// The type rules of XPath 2.0 and later, outside XPath 1.0 rules: operands
// and arguments of unrelated types are type errors (never NaN or false),
// untyped values are cast to the type the operation needs, functions read
// the focus only where it is a node, and serialize refuses the parameters
// it does not apply. XPath 1.0 rules (QUORVEL_XPATH_10, XSLT 1.0
// stylesheets) keep their conversions. Each row gives the expected text of
// the result (items joined by a space) or "ERR:" and the error code the
// message must name.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "quorvel.h"
#include "xpath/xpath_test_support.h"
#include "xslt/xslt_run_support.h"

namespace {

using xpath_test::expr_case;

constexpr const char* kTypesDoc = "<r id='r1'><a>1</a><a>x</a><b n='5'>abc</b><c>true</c><d>1e3</d></r>";

void check_rows(const expr_case* cases, size_t n, int version = QUORVEL_XPATH_31, const char* xml = kTypesDoc) {
    xpath_test::doc_ptr d(xml);
    ASSERT_NE(d.doc, nullptr);
    for (size_t i = 0; i < n; i++) {
        SCOPED_TRACE(cases[i].expr);
        xpath_test::expect_outcome(xpath_test::outcome_text(d.doc, cases[i].expr, version), cases[i].expected);
    }
}

TEST(XpathTypeRules, ArithmeticOfUnrelatedTypesIsATypeError) {
    const expr_case cases[] = {
        {"'x' + 1", "ERR:XPTY0004"},
        {"1 - '1'", "ERR:XPTY0004"},
        {"'2' * 3", "ERR:XPTY0004"},
        {"true() + 1", "ERR:XPTY0004"},
        {"1 div false()", "ERR:XPTY0004"},
        {"-'a'", "ERR:XPTY0004"},
        {"xs:date('2000-01-01') + 1", "ERR:XPTY0004"},
        {"QName('', 'a') + 1", "ERR:XPTY0004"},
        {"'2000-01-01' - xs:dayTimeDuration('P1D')", "ERR:XPTY0004"},
        // Untyped values are cast to xs:double, in every lexical form.
        {"/r/a[1] + 1", "2"},
        {"/r/d + 1", "1001"},
        {"/r/b/@n * 2", "10"},
        {"xs:untypedAtomic('3') * 2", "6"},
        {"(/r/a[1] + 1) instance of xs:double", "true"},
        {"-/r/a[1]", "-1"},
        {"xs:untypedAtomic(' 1.5 ') * 2", "3"},
        {"/r/a[2] + 1", "ERR:FORG0001"},
        {"/r/b + 1", "ERR:FORG0001"},
        // Numbers among themselves, durations and dates keep their rules.
        {"1 + 2.5", "3.5"},
        {"xs:date('2000-01-02') - xs:date('2000-01-01')", "P1D"},
        {"xs:dayTimeDuration('P1D') * 2", "P2D"},
        {"() + 'x'", ""},
    };
    check_rows(cases, std::size(cases));
}

TEST(XpathTypeRules, ComparisonsOfUnrelatedTypesAreTypeErrors) {
    const expr_case cases[] = {
        {"1 = 'a'", "ERR:XPTY0004"},
        {"'1' = 1", "ERR:XPTY0004"},
        {"1 eq 'a'", "ERR:XPTY0004"},
        {"1 lt '2'", "ERR:XPTY0004"},
        {"true() = 'true'", "ERR:XPTY0004"},
        {"true() = 1", "ERR:XPTY0004"},
        {"xs:date('2000-01-01') = '2000-01-01'", "ERR:XPTY0004"},
        {"xs:date('2000-01-01') = xs:dateTime('2000-01-01T00:00:00')", "ERR:XPTY0004"},
        {"xs:date('2000-01-01') != 'x'", "ERR:XPTY0004"},
        {"(1, 2, 3, 4, 5) = ('a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i')", "ERR:XPTY0004"},
        // A value comparison reads an untyped value as a string.
        {"/r/a[1] eq 1", "ERR:XPTY0004"},
        {"/r/a[1] eq '1'", "true"},
        {"xs:untypedAtomic('10') lt xs:untypedAtomic('9')", "true"},
        // A general comparison casts it to the other side's type.
        {"/r/a[1] = 1", "true"},
        {"/r/d = 1000", "true"},
        {"/r/a[1] = '1'", "true"},
        {"/r/c = true()", "true"},
        {"/r/a[1] = true()", "true"},
        {"/r/b = true()", "ERR:FORG0001"},
        // One that is no number fails the cast (FORG0001) with every
        // operator, on either side, unless a pair met before it has made
        // the comparison true.
        {"/r/a = 2", "ERR:FORG0001"},
        {"/r/a[2] < 3", "ERR:FORG0001"},
        {"/r/a[2] != 3", "ERR:FORG0001"},
        {"2 = /r/a", "ERR:FORG0001"},
        {"/r/a = 1", "true"},
        {"/r/a != 2", "true"},
        {"3 != xs:untypedAtomic('three')", "ERR:FORG0001"},
        {"xs:untypedAtomic('2000-01-01') = xs:date('2000-01-01')", "true"},
        {"1 = 1.0", "true"},
        {"xs:float(1.5) = 1.5e0", "true"},
        {"'a' = ('b', 'a')", "true"},
        {"() = 1", "false"},
    };
    check_rows(cases, std::size(cases));
}

// A node's value beside a number is cast to xs:double wherever the
// comparison is computed: in a predicate (which the bytecode machine runs
// for @x = literal), a quantifier, a condition, and between two sequences
// (long ones meet through a table of texts). A value that is no number
// fails; "NaN", "INF" and exponents are numbers.
TEST(XpathTypeRules, NodeValuesThatAreNoNumberFailBesideANumber) {
    constexpr const char* kDoc =
        "<r><a x='abc'/><a x='1'/><a x='NaN'/><a x=' 1e3 '/><a x='INF'/><a x='-INF'/><a x=''/>"
        "<b x='2'/><b x='1.0'/><c>1</c><c>two</c></r>";
    const expr_case cases[] = {
        {"count(//a[@x = 1])", "ERR:FORG0001"},
        {"count(/r/a[@x = 1])", "ERR:FORG0001"},
        {"count(//a[@x != 1])", "ERR:FORG0001"},
        {"count(//a[@x > 0])", "ERR:FORG0001"},
        {"count(//a[1 = @x])", "ERR:FORG0001"},
        {"count(//a[@x = 1e0])", "ERR:FORG0001"},
        {"count(//c[. = 1])", "ERR:FORG0001"},
        {"//a[position() = 2 to 6]/@x = 1000", "true"},
        {"count(//a[position() = 2 to 6][@x = 1000])", "1"},
        {"count(//a[position() = 2 to 6][@x > 1])", "2"},
        {"count(//a[position() = 2 to 6][@x != 1])", "4"},
        {"count(//b[@x = 1])", "1"},
        {"count(//b[@x = 2.0])", "1"},
        {"count(//b[@x != 1])", "1"},
        {"count(//c[. = 'two'])", "1"},
        {"//a[1]/@x < 3", "ERR:FORG0001"},
        {"//a[1]/@x >= 3", "ERR:FORG0001"},
        {"//a[7]/@x = 0", "ERR:FORG0001"},
        {"//a[3]/@x = //a[3]/@x + 0", "false"},
        {"some $a in //a satisfies $a/@x = 1", "ERR:FORG0001"},
        {"every $a in //a satisfies $a/@x > -1", "ERR:FORG0001"},
        {"some $b in //b satisfies $b/@x = 2", "true"},
        {"if (//c = 3) then 1 else 0", "ERR:FORG0001"},
        {"if (//c = 1) then 1 else 0", "1"},
        // Texts against texts stay strings.
        {"//a[1]/@x = 'abc'", "true"},
        {"//a[1]/@x = xs:untypedAtomic('abc')", "true"},
        {"//a/@x = //b/@x", "false"},
        // Long sequences, either way round.
        {"//a/@x = (1, 2, 3, 4, 5, 6, 7, 8, 9)", "ERR:FORG0001"},
        {"(1, 2, 3, 4, 5, 6, 7, 8, 9) = //a/@x", "ERR:FORG0001"},
        {"(//b/@x, //b/@x, //b/@x, //b/@x) = (1, 2, 3, 4, 5, 6, 7, 8, 9)", "true"},
        {"(//b/@x, //b/@x, //b/@x, //b/@x) = (3, 4, 5, 6, 7, 8, 9, 10, 11)", "false"},
    };
    check_rows(cases, std::size(cases), QUORVEL_XPATH_31, kDoc);
    // XPath 1.0 rules read such a value as NaN, which equals nothing.
    const expr_case xpath10[] = {
        {"count(//a[@x = 1])", "1"},
        {"count(//a[@x != 1])", "6"},
        {"count(//c[. = 1])", "1"},
        {"//a/@x < 3", "true"},
        {"//a[1]/@x = 1", "false"},
    };
    check_rows(xpath10, std::size(xpath10), QUORVEL_XPATH_10, kDoc);
}

TEST(XpathTypeRules, XPathOneRulesKeepTheirConversions) {
    const expr_case cases[] = {
        {"'x' + 1", "NaN"},
        {"'2' * 3", "6"},
        {"true() + 1", "2"},
        {"1 = '1'", "true"},
        {"1 = 'a'", "false"},
        {"/r/a = 1", "true"},
        {"/r/b + 1", "NaN"},
        {"/r/a = true()", "true"},
        {"string-length(12)", "2"},
        {"substring('abc', '2')", "bc"},
        {"floor('2.5')", "2"},
        // Strings are equal when their texts are; < and > compare numbers.
        {"'10' < '9'", "false"},
        {"'abc' < 'abd'", "false"},
        {"'P1D' = 'PT24H'", "false"},
        {"/r/b = 'abc'", "true"},
        // An XPath 1.0 number has no exponent: '1e3' reads as NaN.
        {"/r/d > '999'", "false"},
        {"/r/a[1] < '999'", "true"},
    };
    check_rows(cases, std::size(cases), QUORVEL_XPATH_10);
}

TEST(XpathTypeRules, FunctionArgumentsFollowTheConversionRules) {
    const expr_case cases[] = {
        {"string-length(12)", "ERR:XPTY0004"},
        {"string-length(true())", "ERR:XPTY0004"},
        {"upper-case(1)", "ERR:XPTY0004"},
        {"contains('abc', 1)", "ERR:XPTY0004"},
        {"starts-with(xs:date('2000-01-01'), '2')", "ERR:XPTY0004"},
        {"substring('abc', '2')", "ERR:XPTY0004"},
        {"translate(1, '1', '2')", "ERR:XPTY0004"},
        {"tokenize(123, '2')", "ERR:XPTY0004"},
        {"abs('1')", "ERR:XPTY0004"},
        {"floor(true())", "ERR:XPTY0004"},
        {"round('2.5')", "ERR:XPTY0004"},
        {"math:sqrt('4')", "ERR:XPTY0004"},
        {"string-join(('a', 'b'), 1)", "ERR:XPTY0004"},
        {"string-length#1(12)", "ERR:XPTY0004"},
        {"for-each((1, 2), string-length#1)", "ERR:XPTY0004"},
        {"let $n := 12 return normalize-space($n)", "ERR:XPTY0004"},
        {"round(/r/b)", "ERR:FORG0001"},
        // Untyped values, strings, xs:anyURI, subtypes and promotion pass.
        {"string-length(/r/b)", "3"},
        {"string-length(xs:untypedAtomic('abcd'))", "4"},
        {"contains(xs:anyURI('http://x/'), 'x')", "true"},
        {"string-length(xs:token('ab'))", "2"},
        {"upper-case(/r/b/@n)", "5"},
        {"string-length(())", "0"},
        {"abs(/r/a[1])", "1"},
        {"floor(/r/d)", "1000"},
        {"substring('abcd', 2.5)", "cd"},
        {"substring('abcd', xs:float(2))", "bcd"},
        {"round(xs:untypedAtomic('2.5'))", "3"},
        {"string-length(string(12))", "2"},
        {"concat(1, true())", "1true"},
        {"string(12)", "12"},
        {"string-join((1, 2), '-')", "1-2"},
        // Required arguments, integers and single items.
        {"translate('abc', (), 'x')", "ERR:XPTY0004"},
        {"matches('abc', ())", "ERR:XPTY0004"},
        {"string-join(('a', 'b'), ())", "ERR:XPTY0004"},
        {"substring('abc', ())", "ERR:XPTY0004"},
        {"remove((1, 2), 1.0)", "ERR:XPTY0004"},
        {"insert-before((), (), 'a')", "ERR:XPTY0004"},
        {"round(2.5, 1e0)", "ERR:XPTY0004"},
        {"string((1, 2))", "ERR:XPTY0004"},
        {"remove((1, 2), xs:short(1))", "2"},
        {"round(2.55, 1)", "2.6"},
        {"string(())", ""},
        {"string-join(('a', 'b'))", "ab"},
    };
    check_rows(cases, std::size(cases));
}

TEST(XpathTypeRules, RangesNodeComparisonsAndTypeNames) {
    const expr_case cases[] = {
        {"1.5 to 3", "ERR:XPTY0004"},
        {"1 to '3'", "ERR:XPTY0004"},
        {"(1, 2) to 3", "ERR:XPTY0004"},
        {"/r/b/@n to 6", "5 6"},
        {"/r/b to 6", "ERR:FORG0001"},
        {"xs:short(2) to 3", "2 3"},
        {"() to 3", ""},
        {"1 is 1", "ERR:XPTY0004"},
        {"/r << 'a'", "ERR:XPTY0004"},
        {"/r/a is /r/a[1]", "ERR:XPTY0004"},
        {"/r is /r", "true"},
        // A namespace node is of its own kind.
        {"(/r/namespace::*)[1] instance of namespace-node()", "true"},
        {"(/r/namespace::*)[1] instance of node()", "true"},
        {"/r instance of namespace-node()", "false"},
        {"(/r/namespace::*)[1] instance of element()", "false"},
        {"() is /r", ""},
        // Comparisons do not chain; parentheses make them operands.
        {"1 = 1 = 1", "ERR:XPST0003"},
        {"1 < 2 = true()", "ERR:XPST0003"},
        {"1 eq 1 eq true()", "ERR:XPST0003"},
        {"(1 = 1) = true()", "true"},
        {"true() = (1 < 2)", "true"},
        // A type name the schema namespace lacks.
        {"1 instance of xs:foo", "ERR:XPST0051"},
        {"1 instance of xs:anyType", "ERR:XPST0051"},
        {"1 instance of xs:anyAtomicType", "true"},
        {"1 instance of xs:numeric", "true"},
        {"xs:short(1) instance of xs:integer", "true"},
        // Strings order by code points, whatever they look like.
        {"3 instance of none", "ERR:XPST0051"},
        // Maps and function items have no atomic value to compare.
        {"abs#1 = abs#1", "ERR:FOTY0013"},
        {"map{} = 1", "ERR:FOTY0013"},
        {"[1] = 1", "true"},
        // An array position is an xs:integer.
        {"[10, 20]?(1.0)", "ERR:XPTY0004"},
        {"[10, 20]?(2)", "20"},
        {"map{1: 'a'}?(1.0)", "a"},
        // Only the caller's own functions are in no namespace.
        {"count(function-lookup(QName('', 'round'), 1))", "0"},
        {"count(function-lookup(QName('http://www.w3.org/2005/xpath-functions', 'round'), 1))", "1"},
        {"function-lookup(QName('http://www.w3.org/2005/xpath-functions', 'round'), ())", "ERR:XPTY0004"},
        {"'10:00:00' < '9:00:00'", "true"},
        {"'P1D' = 'PT24H'", "false"},
        {"'2000-01-10' < '2000-01-9'", "true"},
    };
    check_rows(cases, std::size(cases));
    const expr_case xpath10[] = {{"1 = 1 = 1", "true"}, {"1 < 2 = 1", "true"}};
    check_rows(xpath10, std::size(xpath10), QUORVEL_XPATH_10);
}

TEST(XpathTypeRules, InlineFunctionSignaturesAreChecked) {
    const expr_case cases[] = {
        {"(function($a as xs:integer) { $a })('x')", "ERR:XPTY0004"},
        {"(function($a as xs:integer) { $a })(1.5)", "ERR:XPTY0004"},
        {"(function($a as xs:string, $b as xs:string) { $a || $b })('a', 1)", "ERR:XPTY0004"},
        {"(function($a as node()) { 1 })(2)", "ERR:XPTY0004"},
        {"(function($a as element()) { 1 })(/r/b/@n)", "ERR:XPTY0004"},
        {"(function($a as map(*)) { 1 })([1])", "ERR:XPTY0004"},
        {"(function($a as xs:integer) { $a })((1, 2))", "ERR:XPTY0004"},
        {"(function() as node() { 1 })()", "ERR:XPTY0004"},
        {"for-each(('a', 'b'), function($s as xs:integer) { $s })", "ERR:XPTY0004"},
        // Conversions: untyped values cast, numbers promoted, URIs to strings.
        {"(function($a as xs:integer) { $a + 1 })(/r/a[1])", "2"},
        {"(function($a as xs:double) { $a })(1) instance of xs:double", "true"},
        {"(function($a as xs:string) { $a })(xs:anyURI('u'))", "u"},
        {"(function($a as xs:integer*) { count($a) })((1, 2, 3))", "3"},
        {"(function($a as xs:string?) { string-length($a) })(())", "0"},
        {"(function($a as node(), $b) { name($a) || $b })(/r/b, 1)", "b1"},
        {"(function($a as map(*)) { map:size($a) })(map{1: 2})", "1"},
        {"(function($f as function(*)) { $f(-2) })(abs#1)", "2"},
        {"(function($a as item()*) { count($a) })((1, 'a', /r))", "3"},
    };
    check_rows(cases, std::size(cases));
}

// An item type takes only the arguments its grammar allows: an element or
// attribute test one name or "*", then at most a type ("?" after it for an
// element only); the wildcards of name tests ("p:*", "*:a") belong to
// steps. Each form is refused as a syntax error wherever a sequence type is
// read: expressions, a query's declarations and clauses, a stylesheet's as=
// attributes. The steps keep their wildcards.
TEST(XpathTypeRules, ItemTypesTakeOnlyWhatTheirGrammarAllows) {
    const char* const forms[] = {
        "element(xs:*)",   "element(*:a)",   "element(a b)", "attribute(*:a)",       "attribute(xs:*)",
        "element(Q{u}*)", "schema-element(*)", "element(a, xs:*)", "attribute(a, xs:untypedAtomic?)",
        "document-node(element(*:a))", "text(a)", "function(element(*:a)) as item()", "function(xs:integer)",
    };
    enum language { xpath, xquery, xslt };
    const struct {
        language in;
        const char* text;  // %s: the form
    } positions[] = {
        {xpath, "() instance of %s"},
        {xpath, "() treat as %s?"},
        {xpath, "(function($a as %s?) { 1 })(())"},
        {xpath, "(function() as %s* { () })()"},
        {xquery, "declare function local:f($a as %s*) { 1 }; local:f(())"},
        {xquery, "declare function local:f() as %s? { () }; local:f()"},
        {xquery, "let $x as %s? := () return 1"},
        {xquery, "declare variable $v as %s? := (); 1"},
        {xquery, "typeswitch (()) case %s return 1 default return 2"},
        {xslt, "<xsl:template match='/'><xsl:variable name='v' as='%s?' select='()'/><o/></xsl:template>"},
        {xslt, "<xsl:template match='/'><xsl:call-template name='t'/></xsl:template>"
               "<xsl:template name='t'><xsl:param name='p' as='%s*' select='()'/><o/></xsl:template>"},
        {xslt, "<xsl:template match='/' as='%s*'/>"},
        {xslt, "<xsl:template match='/'><xsl:call-template name='t'/></xsl:template>"
               "<xsl:template name='t'><xsl:context-item as='%s' use='optional'/><o/></xsl:template>"},
    };
    xpath_test::doc_ptr d("<r><a/></r>");
    ASSERT_NE(d.doc, nullptr);
    for (const auto& at : positions)
        for (const char* form : forms) {
            char text[512];
            std::snprintf(text, sizeof text, at.text, form);
            SCOPED_TRACE(text);
            std::string got = at.in == xpath    ? xpath_test::outcome_text(d.doc, text, QUORVEL_XPATH_31)
                              : at.in == xquery ? xpath_test::xquery_string(d.doc, text)
                                                : xslt_run_test::run(xslt_run_test::sheet(text, "3.0"), "<r/>");
            EXPECT_NE(got.find("ERR"), std::string::npos) << got;
            EXPECT_NE(got.find("XPST0003"), std::string::npos) << got;
        }
    // The forms the grammar allows, and the steps' wildcards.
    const expr_case allowed[] = {
        {"/r instance of element(*)", "true"},
        {"/r instance of element(r, xs:untyped?)", "true"},
        {"/r instance of element( r , xs:anyType )", "true"},
        {"/r instance of document-node(element(r))", "false"},
        {"(/) instance of document-node(element(r))", "true"},
        {"(function($f as function(xs:integer) as item()) { 1 })(abs#1)", "1"},
        {"count(/r/child::*:a | /*:r/xs:*)", "2"},
        {"() instance of processing-instruction('a')", "false"},
        {"() instance of map(xs:string, element(a))", "false"},
    };
    check_rows(allowed, std::size(allowed));
}

TEST(XpathTypeRules, StylesheetsFollowTheirVersion) {
    using xslt_run_test::run;
    using xslt_run_test::sheet;
    const std::string body = "<xsl:template match='/'><o><xsl:value-of select='string-length(12)'/></o></xsl:template>";
    EXPECT_EQ(run(sheet(body, "1.0"), "<r/>"), "<o>2</o>");
    std::string later = run(sheet(body, "2.0"), "<r/>");
    EXPECT_EQ(later.rfind("ERROR", 0), 0u) << later;
    EXPECT_NE(later.find("XPTY0004"), std::string::npos) << later;
    const std::string sum = "<xsl:template match='/'><o><xsl:value-of select=\"'x' + 1\"/></o></xsl:template>";
    EXPECT_EQ(run(sheet(sum, "1.0"), "<r/>"), "<o>NaN</o>");
    EXPECT_EQ(run(sheet(sum, "3.0"), "<r/>").rfind("ERROR", 0), 0u);
    // A node's value that is no number beside a number: NaN under 1.0,
    // FORG0001 from 2.0 on, in a test, a predicate and a key's use.
    const char* doc = "<r><a x='abc'/><a x='1'/></r>";
    const std::string test =
        "<xsl:template match='/'><o><xsl:for-each select='r/a'><xsl:if test='@x = 1'>"
        "<xsl:value-of select='@x'/></xsl:if></xsl:for-each></o></xsl:template>";
    const std::string predicate = "<xsl:template match='/'><o><xsl:value-of select='count(//a[@x > 0])'/></o></xsl:template>";
    EXPECT_EQ(run(sheet(test, "1.0"), doc), "<o>1</o>");
    EXPECT_EQ(run(sheet(predicate, "1.0"), doc), "<o>1</o>");
    for (const char* version : {"2.0", "3.0"})
        for (const std::string* body : {&test, &predicate}) {
            std::string got = run(sheet(*body, version), doc);
            EXPECT_NE(got.find("FORG0001"), std::string::npos) << version << " " << got;
        }
}

TEST(XpathTypeRules, FunctionsReadTheFocusOnlyWhereItIsANode) {
    const expr_case cases[] = {
        {"'a' ! id('r1')", "ERR:XPTY0004"},
        {"1 ! id('r1')", "ERR:XPTY0004"},
        {"'a' ! count(//a)", "ERR:XPTY0020"},
        {"'a' ! /", "ERR:XPTY0020"},
        {"(1, 2)[@x]", "ERR:XPTY0020"},
        {"'a' ! b", "ERR:XPTY0020"},
        {"1[lang('en')]", "ERR:XPTY0004"},
        // A filter on atomic values takes them as its focus.
        {"(1, 2, 3)[. > 1]", "2 3"},
        {"('a', 'b')[position() = 2]", "b"},
        {"'a' ! (.[. = 'a'])", "a"},
        {"/r ! id('r1') ! name()", "r"},
    };
    check_rows(cases, std::size(cases), QUORVEL_XPATH_31,
               "<!DOCTYPE r [<!ATTLIST r id ID #IMPLIED>]><r id='r1'><a>1</a><b/></r>");
    // With an ID attribute declared, id() finds the element.
    const expr_case found[] = {{"id('r1') ! name()", "r"}};
    check_rows(found, std::size(found), QUORVEL_XPATH_31,
               "<!DOCTYPE r [<!ATTLIST r id ID #IMPLIED>]><r id='r1'><a>1</a><b/></r>");
}

TEST(XpathTypeRules, TheDocumentNodeHoldsNoTextBetweenTopLevelNodes) {
    const char* xml = "<?xml version='1.0'?>\n<!DOCTYPE r>\n<?pi x?>\n<!--c-->\n<r><a/></r>\n<!--d-->\n";
    const expr_case cases[] = {
        {"count(/node())", "4"},
        {"count(/text())", "0"},
        {"count(/r/preceding-sibling::node())", "2"},
        {"count(/r/following-sibling::node())", "1"},
        {"string(/)", ""},
        {"count(/r/preceding::node())", "2"},
        {"/node() ! name()", "pi  r "},
        {"count(parse-xml('<?a?>' || codepoints-to-string(10) || '<r/>' || codepoints-to-string(10) || '<!--c-->')/node())",
         "3"},
    };
    check_rows(cases, std::size(cases), QUORVEL_XPATH_31, xml);
    check_rows(cases, std::size(cases) - 2, QUORVEL_XPATH_10, xml);
}

TEST(XpathTypeRules, SerializeRefusesParametersItDoesNotApply) {
    const expr_case cases[] = {
        {"serialize(<a>x</a>, map{'cdata-section-elements': xs:QName('a')})", "ERR:cdata-section-elements"},
        {"serialize(<a>x</a>, map{'use-character-maps': map{'x': 'y'}})", "ERR:use-character-maps"},
        {"serialize(<a>x</a>, map{'doctype-system': 'a.dtd'})", "ERR:doctype-system"},
        {"serialize(<a>x</a>, map{'standalone': true(), 'omit-xml-declaration': false()})", "ERR:standalone"},
        {"serialize(<a>&#xE9;</a>, map{'encoding': 'US-ASCII'})", "ERR:US-ASCII"},
        {"serialize(<a>x</a>, map{'encoding': 'EBCDIC-XY'})", "ERR:SESU0007"},
        // Values that change nothing are taken.
        {"serialize(<a>x</a>, map{'cdata-section-elements': ()})", "<a>x</a>"},
        {"serialize(<a>x</a>, map{'use-character-maps': map{}})", "<a>x</a>"},
        {"serialize(<a>x</a>, map{'encoding': 'US-ASCII'})", "<a>x</a>"},
        {"serialize(<a>&#xE9;</a>, map{'encoding': 'ISO-8859-1'})", "<a>\xC3\xA9</a>"},
        {"serialize(<a>x</a>, map{'encoding': 'utf-8', 'omit-xml-declaration': false()})",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>x</a>"},
        {"serialize(<a>x</a>, map{'version': '1.0', 'normalization-form': 'none'})", "<a>x</a>"},
        {"serialize(<a>x</a>, map{'no-such-parameter': 'y'})", "<a>x</a>"},
        // suppress-indentation: the indenter leaves content with text alone.
        {"serialize(<d><p>x <i>c</i></p></d>, map{'indent': true(), 'suppress-indentation': QName('', 'p')})",
         "<d>\n  <p>x <i>c</i></p>\n</d>"},
        {"serialize(<d><p><i/></p></d>, map{'indent': true(), 'suppress-indentation': QName('', 'p')})",
         "ERR:suppress-indentation"},
        {"serialize(<d><p><i/></p></d>, map{'suppress-indentation': QName('', 'p')})", "<d><p><i/></p></d>"},
        // Map keys keep their types: 1 and '1' are two keys.
        {"map:size(map{1: 'a', '1': 'b'})", "2"},
        {"string-join(map:keys(map{1: 'a', '1': 'b'}) ! string(. instance of xs:integer), ',')", "true,false"},
        {"map{1: 'a', '1': 'b'}?1", "a"},
    };
    xpath_test::doc_ptr d("<r/>");
    ASSERT_NE(d.doc, nullptr);
    for (const expr_case& row : cases) {
        SCOPED_TRACE(row.expr);
        std::string query = row.expr;
        quorvel_xquery* q = quorvel_xquery_parse(query.data(), query.size());
        ASSERT_NE(q, nullptr) << quorvel_last_error();
        quorvel_xpath_result* r = quorvel_xquery_eval(q, d.doc, nullptr);
        std::string got = r ? xpath_test::take(quorvel_xpath_result_string(r))
                            : std::string("ERR:") + (quorvel_last_error() ? quorvel_last_error() : "");
        quorvel_xpath_result_free(r);
        quorvel_xquery_free(q);
        xpath_test::expect_outcome(got, row.expected);
    }
}

}  // namespace

namespace {

// A step takes nodes only: an atomic value or a function before "/" and an
// axis step is a type error in every language version (in XPath 1.0 only a
// node set may stand there), never passed over as a value without children.
TEST(XpathTypeRules, StepsFromValuesThatAreNoNodesAreTypeErrors) {
    const expr_case cases[] = {
        {"(1, 2)/a", "ERR:XPTY0019"},
        {"(/r/a, 1)/text()", "ERR:XPTY0019"},
        {"('x', /r)/.", "ERR:XPTY0019"},
        {"(1, 2)//a", "ERR:XPTY0019"},
        {"(1, 2)/@n", "ERR:XPTY0019"},
        {"(/r/b, 'x')/@n", "ERR:XPTY0019"},
        {"/r/a/string()/..", "ERR:XPTY0019"},
        {"boolean((1, 2)/a)", "ERR:XPTY0019"},
        {"count(/r/*[(1, .)/text()])", "ERR:XPTY0019"},
        {"for $v in (/r, 1) return $v/a", "ERR:XPTY0019"},
        {"map { 'k': 1 }/a", "ERR:XPTY0019"},
        // Every primary may stand before "/" or "//": arrays, functions and
        // lookups as well, each giving no node there.
        {"[1]/a", "ERR:XPTY0019"},
        {"[/r/b] / @n", "ERR:XPTY0019"},
        {"[]//a", "ERR:XPTY0019"},
        {"array { /r }/a", "ERR:XPTY0019"},
        {"function() { /r }/a", "ERR:XPTY0019"},
        {"function($x) { $x }//a", "ERR:XPTY0019"},
        {"true#0/a", "ERR:XPTY0019"},
        {"fn:name#1//@n", "ERR:XPTY0019"},
        {"Q{http://www.w3.org/2005/xpath-functions}name#1/a", "ERR:XPTY0019"},
        {"[1]/string()", "ERR:XPTY0019"},
        {"count([1]/a)", "ERR:XPTY0019"},
        {"[/r/b]?1/@n/string()", "5"},
        {"[/r/b]?*//@n/string()", "5"},
        {"array { /r/b }(1)/@n/string()", "5"},
        {"function($d) { $d/r/b }(/)/@n/string()", "5"},
        {"map { 'k': /r/b } ! ?k/@n/string()", "5"},
        {"[1] instance of array(*)", "true"},
        {"/r/a/(., 1)", "ERR:XPTY0018"},
        {"/r/*/(if (self::b) then 1 else .)", "ERR:XPTY0018"},
        {"(/r/b, /r/a[1])/@n/string()", "5"},
        {"(1, 2)[. > 5]/a", ""},
        {"/r/a/1", "1 1"},
    };
    check_rows(cases, std::size(cases));
    const expr_case xpath10[] = {{"'x'/a", "ERR:XPTY0019"}, {"(1)/a", "ERR:XPTY0019"}, {"count((//b)/@n)", "1"}};
    check_rows(xpath10, std::size(xpath10), QUORVEL_XPATH_10);
    using xslt_run_test::run;
    using xslt_run_test::sheet;
    const std::string body = "<xsl:template match='/'><o><xsl:value-of select='count((1, 2)/r)'/></o></xsl:template>";
    for (const char* version : {"2.0", "3.0"}) {
        std::string got = run(sheet(body, version), "<r/>");
        EXPECT_NE(got.find("XPTY0019"), std::string::npos) << version << " " << got;
    }
}

}  // namespace
