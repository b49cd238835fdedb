// The XPath 1.0 functions through the public API: one table per family over
// one small document, with the argument-count and unknown-function messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "quorvel.h"
#include "xpath/xpath_test_support.h"

namespace {

constexpr const char* kDoc =
    "<!DOCTYPE r [<!ATTLIST q key ID #IMPLIED>]>"
    "<r xmlns:p=\"urn:p\"><a id=\"1\">x</a><a id=\"2\">y<b/></a><c/><n> 12 </n><n>12a</n><n/>"
    "<v>1</v><v></v><v>2</v><f>1.5</f><f>2</f><g>9223372036854775807</g><g>1</g><m>P1M</m><m>P2M</m><h>PT1H</h><h>PT30M</h>"
    "<p xml:lang=\"en-GB\"><s/></p><u lang=\"en\"/><e xml:lang=\"\"/><w xml:lang=\"english\"/>"
    "<p:k p:at=\"v\"/><q key=\"k1\"/><?pi data?></r>";

using xpath_test::doc_ptr;
using xpath_test::expr_case;

// Node sets are written by their node names: "[a b]".
void run(const expr_case* cases, size_t n) {
    xpath_test::check_cases(kDoc, cases, n, xpath_test::node_set_form::names);
}

TEST(XpathCoreFunctions, NodeBooleanAndNumber) {
    const expr_case cases[] = {
        {"count(//a)", "2"},
        {"count(5)", "1"},
        {"count('')", "1"},
        {"count(//zz)", "0"},
        {"count(//a[last()])", "1"},
        {"string(//a[position() = 2]/@id)", "2"},
        {"boolean(//a)", "true"},
        {"boolean(0)", "false"},
        {"boolean('')", "false"},
        {"not(//zz)", "true"},
        {"not(1 to 2)", "ERR:FORG0006: The value has no effective boolean value"},
        {"not((//a, 1))", "false"},
        {"true() and not(false())", "true"},
        {"number(//n[1])", "12"},
        {"number(//n[2])", "NaN"},
        {"number(//n[3])", "NaN"},
        {"number('1e3')", "1000"},
        {"number(true())", "1"},
        {"floor(2.7)", "2"},
        {"floor(-2.5)", "-3"},
        {"ceiling(-0.5)", "0"},
        {"ceiling(2.1)", "3"},
        {"floor(0 div 0e0)", "NaN"},
        {"round(2.5)", "3"},
        {"round(-2.5)", "-2"},
        {"round(-0.2)", "0"},
        {"round(0.49999999999999994)", "0"},
        {"round(3.14159, 2)", "3.14"},
        {"round(1234, -2)", "1200"},
        {"round(1, 101)", "1"},
        {"round(15, -1)", "20"},
        {"round(1 div 0e0)", "INF"},
        {"sum(//v)", "ERR:FORG0001: Cannot convert '' to xs:double"},  // an empty element has no number
        {"sum(//v[. != ''])", "3"},
        {"sum(//a/@id)", "3"},
        {"sum(//zz)", "0"},
        {"sum(//f)", "3.5"},
        {"sum(//g) > 9e18", "true"},
        {"sum(//n)", "ERR:FORG0001: Cannot convert '12a' to xs:double"},
        // Untyped values are cast to xs:double, never read as durations.
        {"sum(//m)", "ERR:FORG0001: Cannot convert 'P1M' to xs:double"},
        {"sum(//h)", "ERR:FORG0001: Cannot convert 'PT1H' to xs:double"},
        {"sum(//m | //h)", "ERR:FORG0001: Cannot convert 'P1M' to xs:double"},
        {"sum('5')", "ERR:FORG0006: sum() cannot add a string"},
        {"sum(xs:untypedAtomic('5'))", "5"},
        {"sum(//zz, 0)", "0"},
        // Texts read in place (text nodes, lone text children, blanks
        // around a number) and copied (mixed content); outside XPath 1.0
        // rules a text that is no number fails.
        {"sum(//v/text())", "3"},
        {"sum(//n[1] | //v)", "ERR:FORG0001: Cannot convert '' to xs:double"},
        {"sum(//n[1] | //v[. != ''])", "15"},
        {"sum(//f | //a/@id)", "6.5"},
        {"sum(//m/text())", "ERR:FORG0001: Cannot convert 'P1M' to xs:double"},
        {"sum(//h | //v[2])", "ERR:FORG0001: Cannot convert '' to xs:double"},
        {"sum(//p | //v)", "ERR:FORG0001: Cannot convert '' to xs:double"},
        {"sum(//a)", "ERR:FORG0001: Cannot convert 'x' to xs:double"},
    };
    run(cases, std::size(cases));
}

// A double rounded at a precision is rounded half toward positive infinity
// on its exact value, and the rounded digits read back as the nearest
// double (decimals keep rounding on their own digits).
TEST(XpathCoreFunctions, RoundAtPrecisionOnTheExactDouble) {
    const expr_case cases[] = {
        // -13.65 as a double is -13.65000000000000035...: past the half.
        {"string(round(-1.365e1, 1))", "-13.7"},
        {"string(round(1.365e1, 1))", "13.7"},
        {"string(round(9.9e-99, 99))", "1.0E-98"},
        {"string(round(-9.9e-99, 99))", "-1.0E-98"},
        // 0.35 as a double is 0.34999999999999997...: below the half.
        {"string(round(0.35e0, 1))", "0.3"},
        {"string(round(-0.35e0, 1))", "-0.3"},
        // Exact halves go toward positive infinity.
        {"string(round(1.25e0, 1))", "1.3"},
        {"string(round(-1.25e0, 1))", "-1.2"},
        {"string(round(-2.5e0, 0))", "-2"},
        {"string(round(1234.5e0, -1))", "1230"},
        {"string(round(1235e0, -1))", "1240"},
        {"string(round(-1235e0, -1))", "-1230"},
        {"string(round(-1236e0, -1))", "-1240"},
        {"string(round(4.9e0, -1))", "0"},
        {"string(round(5e0, -1))", "10"},
        {"string(round(-5e0, -1))", "-0"},
        {"string(round(1.0e300, 2))", "1.0E300"},
        {"string(round(1.7976931348623157e308, -308))", "INF"},
        {"round(5e-324, 400) = 5e-324", "true"},
        {"string(round(5e-324, 300))", "0"},
        {"round(5e-324, 1100) = 5e-324", "true"},
        {"string(round(xs:float(1.45), 1))", "1.5"},
        {"string(round(3.14159e0, 2))", "3.14"},
        // Decimals are rounded on their own digits.
        {"string(round(35.425, 2))", "35.43"},
        {"string(round(-1.365, 1))", "-1.4"},
        {"string(round(-13.65, 1))", "-13.6"},
    };
    run(cases, std::size(cases));
}

TEST(XpathCoreFunctions, NamesLanguageAndIds) {
    const expr_case cases[] = {
        {"name(/r/*[1])", "a"},
        {"name(//p:k)", "p:k"},
        {"local-name(//p:k)", "k"},
        {"namespace-uri(//p:k)", "urn:p"},
        {"name(//p:k/@p:at)", "p:at"},
        {"local-name(//p:k/@p:at)", "at"},
        {"namespace-uri(//p:k/@p:at)", "urn:p"},
        {"name(//processing-instruction())", "pi"},
        {"name((//text())[1])", ""},
        {"name(//zz)", ""},
        {"name()", ""},
        {"name(/r/namespace::p)", "p"},
        // A namespace node's name is in no namespace; the URI is its value.
        {"namespace-uri(/r/namespace::p)", ""},
        {"string(/r/namespace::p)", "urn:p"},
        {"concat(name(/r/*[1]), '-', string-length('h\xc3\xa9llo'))", "a-5"},
        {"count(//*[lang('en')])", "2"},
        {"count(//s[lang('en')])", "1"},
        {"count(//p[lang('EN')])", "1"},
        {"count(//p[lang('en-GB')])", "1"},
        {"count(//p[lang('en-US')])", "0"},
        {"count(//w[lang('en')])", "0"},
        {"count(//e[lang('en')])", "0"},
        // The a elements' id attributes are declared nowhere: no IDs.
        {"id('2')", "[]"},
        {"id('2 1')", "[]"},
        {"count(id('1 1'))", "0"},
        {"id(//a/@id)", "[]"},
        {"id('k1')", "[q]"},
        {"id('nope')", "[]"},
        {"string(/r/n[1])", " 12 "},
    };
    run(cases, std::size(cases));
    // An ID is its value without the blanks around it (xml:id normalizes).
    const expr_case spaced[] = {
        {"id('t1')", "[t]"},
        {"id(' t1 u1')", "[t]"},
        {"count(id(' '))", "0"},
    };
    xpath_test::check_cases("<r><t xml:id=' t1 '/><u xml:id=' '/></r>", spaced, std::size(spaced),
                            xpath_test::node_set_form::names);
}

// An attribute is an ID by its type, not its name: xml:id, or one the
// document's DTD declares ID for that element (prefix as written). A plain
// "id" is no ID without a declaration, as in xsltproc and Saxon-HE.
TEST(XpathCoreFunctions, IdFindsTypedIdsOnly) {
    struct row {
        const char* xml;
        const char* expr;
        const char* expected;
    };
    const row rows[] = {
        {"<r><a id='x'/><b xml:id='y'/></r>", "id('x y')", "[b]"},
        {"<r><a id='x'/></r>", "count(id('x'))", "0"},
        {"<!DOCTYPE r [<!ATTLIST a id ID #IMPLIED>]><r><a id='x'/><d id='x2'/></r>", "id('x x2')", "[a]"},
        {"<!DOCTYPE r [<!ATTLIST c key ID #IMPLIED>]><r><c key='k' id='i'/></r>", "id('k i')", "[c]"},
        {"<!DOCTYPE r [<!ATTLIST a id CDATA #IMPLIED>]><r><a id='x'/></r>", "count(id('x'))", "0"},
        {"<!DOCTYPE r [<!ATTLIST e id ID #IMPLIED>]><r><a id='x'/></r>", "count(id('x'))", "0"},
        {"<!DOCTYPE r SYSTEM 'r.dtd'><r><a id='x'/></r>", "count(id('x'))", "0"},
        {"<!DOCTYPE r [<!ATTLIST p:e ident ID #IMPLIED>]><r xmlns:p='u' xmlns:q='u'><p:e ident='v'/><q:e ident='v'/>"
         "<e ident='v'/></r>",
         "string-join(id('v')/name(), ',')", "p:e"},
        {"<!DOCTYPE r [<!ATTLIST s id ID #IMPLIED>]><r><s id='a'/><s xml:id='b'/><t xml:id='c'/></r>",
         "id('c b a')", "[s s t]"},
        {"<!DOCTYPE r [<!ATTLIST a id ID #IMPLIED>]><r><a id=' x '/></r>", "id('x')", "[a]"},
        // A value that is no name without a colon, blanks taken off,
        // identifies nothing (Saxon-HE alike), whichever made it an ID.
        {"<stuff><thing xml:id='789x'>thrice</thing></stuff>", "count(id('789x'))", "0"},
        {"<r><a xml:id='x:y'/><b xml:id='-q'/><c xml:id='.q'/></r>", "count(id('x:y -q .q'))", "0"},
        {"<r><a xml:id=' a123 '/><b xml:id='q.1-_'/><c xml:id='\xc3\xa9" "1'/></r>", "id('a123 q.1-_ \xc3\xa9" "1')",
         "[a b c]"},
        {"<r><a xml:id='x y'/><b xml:id='x'/></r>", "id('x y')", "[b]"},
        {"<!DOCTYPE r [<!ATTLIST a id ID #IMPLIED>]><r><a id='1x'/><a id='x:y'/><a id=' ok '/><b/></r>",
         "count(id('1x x:y ok'))", "1"},
        {"<!DOCTYPE r [<!ATTLIST a id ID #IMPLIED>]><r><a id='1x'/><a id='x:y'/></r>", "count(id('1x x:y'))",
         "0"},
    };
    for (const row& r : rows) {
        const expr_case one[] = {{r.expr, r.expected}};
        SCOPED_TRACE(r.xml);
        xpath_test::check_cases(r.xml, one, 1, xpath_test::node_set_form::names);
    }
}

// id() searches the tree of its context node: a document parse-xml()
// made, or one the evaluation built, not the document handed to the
// evaluation; that tree's own DTD tells its IDs. A tree whose root is no
// document node has none to search (FODC0001).
TEST(XpathCoreFunctions, IdSearchesTheContextNodesTree) {
    doc_ptr d("<r><a xml:id='a1'>ctx</a><b xml:id='b1'>ctx-b</b></r>");
    ASSERT_NE(d.doc, nullptr);
    const expr_case rows[] = {
        {"string(parse-xml(\"<d><a xml:id='a1'>other</a></d>\")/id('a1'))", "other"},
        {"count(parse-xml('<d/>')/id('a1'))", "0"},
        {"count(parse-xml(\"<d><c xml:id='c1'/></d>\")/id('a1 b1 c1'))", "1"},
        {"string((parse-xml(\"<d><a xml:id='x'>p</a><a/></d>\")//a)[2]/id('x'))", "p"},
        {"string(parse-xml(\"<d><a xml:id='a1'>at</a></d>\")//@*/id('a1'))", "at"},
        {"string(parse-xml(\"<!DOCTYPE d [<!ATTLIST a k ID #IMPLIED>]><d><a k='a1'>dtd</a></d>\")/id('a1'))", "dtd"},
        {"string(parse-xml(\"<!DOCTYPE d [<!ATTLIST a k ID #IMPLIED>]><d><a k='a1'>dtd</a></d>\")//a/id('b1'))", ""},
        {"count(parse-xml(\"<d><a xml:id='a1'/></d>\")/id('a1') | /r/a)", "2"},
        {"string(parse-xml-fragment(\"<a xml:id='a1'>f</a>\")/id('a1'))", "f"},
        {"string(id('a1'))", "ctx"},
        {"string(/r/b/id('a1'))", "ctx"},
        {"string-join(for $d in (parse-xml(\"<d><a xml:id='b1'>one</a></d>\"), /) return $d/id('b1'), ',')",
         "one,ctx-b"},
    };
    for (const expr_case& row : rows) {
        SCOPED_TRACE(row.expr);
        EXPECT_EQ(xpath_test::eval_text(d.doc, row.expr, xpath_test::node_set_form::names), row.expected);
    }
    // Constructed trees in a query: a document node roots one; an element
    // standing alone has no document to search.
    const char* queries[][2] = {
        {"string(document { <d><a xml:id='k'>c</a></d> }/id('k'))", "c"},
        {"string(document { <d><a xml:id='a1'>c</a></d> }/d/id('a1'))", "c"},
        {"<d><a xml:id='k'/></d>/id('k')", "ERROR"},
        {"count(document { <stuff><thing xml:id=\"789x\">thrice</thing></stuff> }/id('789x'))", "0"},
        {"string(document { <d><a xml:id=' k1 '>s</a><b xml:id='1k'/></d> }/id('k1 1k'))", "s"},
    };
    for (const auto& q : queries) {
        SCOPED_TRACE(q[0]);
        quorvel_xquery* query = quorvel_xquery_parse(q[0], std::strlen(q[0]));
        ASSERT_NE(query, nullptr);
        quorvel_xpath_result* r = quorvel_xquery_eval(query, d.doc, nullptr);
        std::string got = r ? xpath_test::take(quorvel_xpath_result_string(r)) : "ERROR";
        EXPECT_EQ(got, q[1]);
        quorvel_xpath_result_free(r);
        quorvel_xquery_free(query);
    }
}

// What the document keeps counts: declarations a caller adds to its DTD
// after the parse (an external subset read by the caller) make IDs too.
TEST(XpathCoreFunctions, IdReadsDeclarationsAddedToTheDocument) {
    doc_ptr d("<!DOCTYPE r SYSTEM 'r.dtd'><r><a id='x'/><b id='y'/></r>");
    ASSERT_NE(d.doc, nullptr);
    EXPECT_EQ(xpath_test::eval_text(d.doc, "id('x y')", xpath_test::node_set_form::names), "[]");
    const char decl[] = "<!ATTLIST b id ID #IMPLIED>";
    ASSERT_EQ(quorvel_dtd_parse_external_subset(quorvel_document_get_dtd(d.doc), decl, sizeof decl - 1), 1);
    EXPECT_EQ(xpath_test::eval_text(d.doc, "id('x y')", xpath_test::node_set_form::names), "[b]");
}

// An XSLT 1.0 stylesheet's id() over a source whose DTD declares the ID,
// as DocBook's stylesheets use it, and over one that declares none.
TEST(XpathCoreFunctions, IdInXslt) {
    const char xsl[] =
        "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
        "<xsl:output method='text'/><xsl:template match='/'><xsl:for-each select=\"id('s2 s1')\">"
        "<xsl:value-of select='@id'/>,</xsl:for-each></xsl:template></xsl:stylesheet>";
    struct row {
        const char* xml;
        const char* expected;
    };
    const row rows[] = {
        {"<!DOCTYPE book [<!ATTLIST section id ID #IMPLIED>]><book><section id='s1'/><section id='s2'/></book>",
         "s1,s2,"},
        {"<book><section id='s1'/><section id='s2'/></book>", ""},
    };
    quorvel_xslt* x = quorvel_xslt_parse(xsl, sizeof xsl - 1);
    ASSERT_NE(x, nullptr) << quorvel_last_error();
    for (const row& r : rows) {
        doc_ptr d(r.xml);
        ASSERT_NE(d.doc, nullptr);
        EXPECT_EQ(xpath_test::take(quorvel_xslt_apply_string(x, d.doc)), r.expected) << r.xml;
    }
    quorvel_xslt_free(x);
}

// name(), local-name() and namespace-uri() take node()?: several items, or
// an item that is not a node, are XPTY0004; XPath 1.0 rules read a node set
// as its first node in document order.
TEST(XpathCoreFunctions, NameFunctionsTakeOneNode) {
    const char* xml = "<r xmlns:p='urn:p' x='1' y='2'><p:b/><a/><a/></r>";
    struct row {
        const char* expr;
        const char* v31;  // "XPTY0004": that error
        const char* v10;
    };
    const row rows[] = {
        {"name(/r/*)", "XPTY0004", "p:b"},
        {"local-name(/r/*)", "XPTY0004", "b"},
        {"namespace-uri(/r/*)", "XPTY0004", "urn:p"},
        {"namespace-uri(//a | /r/*[1])", "XPTY0004", "urn:p"},
        {"name(//a)", "XPTY0004", "a"},
        {"local-name(/r/@*)", "XPTY0004", "x"},
        {"name(/r/*[2] | /r/*[3])", "XPTY0004", "a"},
        {"name(/r/*[1])", "p:b", "p:b"},
        {"local-name(/r/*[2])", "a", "a"},
        {"namespace-uri(/r/*[2])", "", ""},
        {"name(//zz)", "", ""},
        {"name(/r/@y)", "y", "y"},
        {"string-length(name(/r/*[last()]))", "1", "1"},
    };
    doc_ptr d(xml);
    ASSERT_NE(d.doc, nullptr);
    for (const row& r : rows) {
        for (int version : {QUORVEL_XPATH_31, QUORVEL_XPATH_10}) {
            const char* expected = version == QUORVEL_XPATH_31 ? r.v31 : r.v10;
            int status = 0;
            quorvel_xpath_result* res = quorvel_xpath_eval_versioned(d.doc, nullptr, r.expr, version, &status);
            std::string got = res ? xpath_test::take(quorvel_xpath_result_string(res))
                                  : std::string("ERR:") + quorvel_document_last_error(d.doc);
            quorvel_xpath_result_free(res);
            if (!std::strcmp(expected, "XPTY0004"))
                EXPECT_NE(got.find("ERR:XPTY0004"), std::string::npos) << r.expr << " version " << version << ": " << got;
            else
                EXPECT_EQ(got, expected) << r.expr << " version " << version;
        }
    }
    // Forms only the later languages have: sequences, atomic values, an
    // atomic context item.
    const char* const errors[] = {
        "name((/r/*[1], /r/*[2]))", "name((/r/*[3], /r/*[1]))", "local-name(1)", "namespace-uri('a')",
        "(1 to 3)[local-name()]", "(1, 2)[namespace-uri() = '']", "'x' ! name()",
    };
    for (const char* e : errors) {
        std::string got = xpath_test::eval_text(d.doc, e, xpath_test::node_set_form::names);
        EXPECT_NE(got.find("ERR:XPTY0004"), std::string::npos) << e << ": " << got;
    }
    const expr_case fine[] = {
        {"name(())", ""},
        {"string-join(/r/* ! name(), ',')", "p:b,a,a"},
        {"string-join(for $n in /r/* return local-name($n), ',')", "b,a,a"},
        {"name(/r/*[1] treat as node())", "p:b"},
    };
    xpath_test::check_cases(xml, fine, std::size(fine), xpath_test::node_set_form::names);
    EXPECT_NE(xpath_test::xquery_string(d.doc, "name(/r/*)").find("XPTY0004"), std::string::npos);
    EXPECT_EQ(xpath_test::xquery_string(d.doc, "name(/r/*[1])"), "p:b");
}

// XSLT: a 1.0 stylesheet reads the first node; later versions refuse.
TEST(XpathCoreFunctions, NameFunctionsInXslt) {
    const char* xml = "<r><b/><a/></r>";
    struct row {
        const char* version;
        const char* expected;  // NULL: the transformation fails with XPTY0004
    };
    const row rows[] = {{"1.0", "b:b:"}, {"2.0", nullptr}, {"3.0", nullptr}};
    for (const row& r : rows) {
        std::string xsl = std::string("<xsl:stylesheet version='") + r.version +
                          "' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'><xsl:output method='text'/>"
                          "<xsl:template match='/'><xsl:value-of select='name(/r/*)'/>:<xsl:value-of "
                          "select='local-name(/r/*)'/>:<xsl:value-of select='namespace-uri(/r/*)'/></xsl:template>"
                          "</xsl:stylesheet>";
        quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
        ASSERT_NE(x, nullptr) << quorvel_last_error();
        doc_ptr d(xml);
        char* out = quorvel_xslt_apply_string(x, d.doc);
        if (r.expected) {
            EXPECT_EQ(xpath_test::take(out), r.expected) << r.version;
        } else {
            EXPECT_EQ(out, nullptr) << r.version << ": " << (out ? out : "");
            if (out) quorvel_free_string(out);
            const char* err = quorvel_last_error();
            EXPECT_NE(std::string(err ? err : "").find("XPTY0004"), std::string::npos) << r.version;
        }
        quorvel_xslt_free(x);
    }
}

// A long map, as stylesheets fold accented letters with: every character
// of the map found, the ones after the to-string deleted.
TEST(XpathCoreFunctions, TranslateWithLongMap) {
    std::string from, to, text, want;
    for (unsigned cp = 0xC0; cp < 0x180; cp++) {
        char ch[3] = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0};
        from += ch;
        if (cp < 0x140) to += static_cast<char>('a' + cp % 26);
        if (cp % 7 == 0) {
            text += ch;
            if (cp < 0x140) want += static_cast<char>('a' + cp % 26);
        }
    }
    text += "z!";
    want += "z!";
    doc_ptr d("<r/>");
    std::string expr = "translate('" + text + "', '" + from + "', '" + to + "')";
    quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, expr.c_str());
    ASSERT_NE(r, nullptr);
    char* s = quorvel_xpath_result_string(r);
    EXPECT_EQ(std::string(s ? s : ""), want);
    quorvel_free_string(s);
    quorvel_xpath_result_free(r);
}

TEST(XpathCoreFunctions, Strings) {
    const expr_case cases[] = {
        {"string(2147483647)", "2147483647"},
        {"string(1e10)", "1.0E10"},
        {"string(10000000000)", "10000000000"},
        {"string((//a)[1])", "x"},
        {"string(//a)", "ERR:XPTY0004: Argument 1 of string() must be one item, not several items"},
        {"string(true())", "true"},
        {"string-length('h\xc3\xa9\xe2\x82\xac')", "3"},
        {"string-length(//zz)", "0"},
        {"string-length('\xe2\x82')", "2"},
        {"translate('bar','abc','ABC')", "BAr"},
        {"translate('aaa','aa','xy')", "xxx"},
        {"translate('abc','abc','A')", "A"},
        {"translate('h\xc3\xa9llo','\xc3\xa9','e')", "hello"},
        {"translate(1, '-', 'x')", "ERR:XPTY0004: Argument 1 of translate() must be xs:string, not a number"},
        {"translate(string(1), '-', 'x')", "1"},
        // A repeated from-character keeps its first mapping, multi-byte ones too.
        {"translate('a\xc3\x80x\xc3\x80', '\xc3\x80\xc3\xa0x\xc3\x80', 'AaY')", "aAYA"},
        {"translate('abcb', 'abcb', 'xy')", "xyy"},
        {"upper-case('h\xc3\xa9llo')", "H\xc3\x89LLO"},
        {"lower-case('ABC')", "abc"},
        {"normalize-space('  a \t\n b  ')", "a b"},
        {"normalize-space(//n[1])", "12"},
        {"concat('a', 1.0, true())", "a1true"},
        {"concat('a', //zz)", "a"},
        {"starts-with('abc', 'ab')", "true"},
        {"starts-with('abc', '')", "true"},
        {"ends-with('a', 'abc')", "false"},
        {"ends-with('abc', 'bc')", "true"},
        {"contains('abc', '')", "true"},
        {"contains('abc', 'd')", "false"},
        {"starts-with('abc', 'ABC', 'http://www.w3.org/2005/xpath-functions/collation/html-ascii-case-insensitive')",
         "true"},
        {"contains('xABCy', 'bc', 'http://www.w3.org/2005/xpath-functions/collation/html-ascii-case-insensitive')",
         "true"},
        {"starts-with('abc', 'ABC', 'http://www.w3.org/2005/xpath-functions/collation/codepoint')", "false"},
        {"starts-with('a', 'b', 'urn:x')", "ERR:unknown collation urn:x"},
        {"substring('12345', 1.5, 2.6)", "234"},
        {"substring('12345', 0, 3)", "12"},
        {"substring('12345', 2)", "2345"},
        {"substring('12345', -42, 1 div 0e0)", "12345"},
        {"substring('12345', -1 div 0e0, 1 div 0e0)", ""},
        {"substring('12345', 0 div 0e0)", ""},
        {"substring('a\xc3\xa9z', 2, 1)", "\xc3\xa9"},
        {"substring-before('1999/04/01', '/')", "1999"},
        {"substring-after('1999/04/01', '/')", "04/01"},
        {"substring-after('abc', '')", "abc"},
        {"substring-before('abc', '')", ""},
        {"substring-before('abc', 'z')", ""},
        {"substring-after('abc', 'b', '')", "c"},
        {"substring-after('abc', 'b', 'urn:x')", "ERR:substring-after(): unsupported collation"},
        {"string-join(//v, '-')", "1--2"},
        {"string-join(//a, '+')", "x+y"},
        {"string-join(//zz, '-')", ""},
        {"string-join('one')", "one"},
        {"string-join(1 to 3)", "123"},
    };
    run(cases, std::size(cases));
}

TEST(XpathCoreFunctions, CallMessages) {
    const expr_case cases[] = {
        {"concat('a')", "ERR:XPST0017: Function concat expects at least 2 arguments, got 1"},
        {"foo()", "ERR:Unknown function: foo"},
        {"count()", "ERR:XPST0017: Function count expects 1-1 arguments, got 0"},
        {"substring('a', 1, 2, 3)", "ERR:XPST0017: Function substring expects 2-3 arguments, got 4"},
        {"fn:string-length('ab')", "2"},
        {"fn:nope(1)", "ERR:Unknown function: fn:nope"},
        {"count(1, $undefined)", "ERR:XPST0017: Function count expects 1-1 arguments, got 2"},
        {"concat('a', $undefined)", "ERR:Undefined variable: undefined"},
        {"doc('/nonexistent-dir/x.xml')", "ERR:doc(): cannot read /nonexistent-dir/x.xml: No such file or directory"},
    };
    run(cases, std::size(cases));
}

}  // namespace
