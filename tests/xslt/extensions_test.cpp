// The extension functions of a transformation: node-set, regexp:*,
// date:add and date:date-time, and the EXSLT functions inside a stylesheet.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "quorvel.h"
#include "xslt_run_support.h"

namespace {

using xslt_run_test::run;
using xslt_run_test::sheet;

// Binds the six prefixes the value_of cases call through to their EXSLT namespaces and lists them
// in exclude-result-prefixes, so the o element is written without namespace declarations and
// value_of can cut its text out by fixed offsets.
constexpr const char* kNamespaces =
    " xmlns:exslt='http://exslt.org/common' xmlns:regexp='http://exslt.org/regular-expressions'"
    " xmlns:date='http://exslt.org/dates-and-times' xmlns:str='http://exslt.org/strings'"
    " xmlns:set='http://exslt.org/sets' xmlns:math='http://exslt.org/math'"
    " exclude-result-prefixes='exslt regexp date str set math'";

// Evaluates one expression as the string of an xsl:value-of inside an o element, run over a
// document of two a elements (what //a counts in the node-set and set:distinct cases), and returns
// the text between the tags.
std::string value_of(const std::string& expr) {
    std::string xsl = sheet("<xsl:template match='/'><o><xsl:value-of select=\"" + expr + "\"/></o></xsl:template>",
                            "1.0", kNamespaces);
    std::string out = run(xsl, "<r><a>x</a><a>y</a></r>");
    // Strips the three characters of "<o>" and the four of "</o>": "<o>abc</o>" has size 10, so
    // substr(3, 3) is "abc"; the size check keeps the length from going below zero.
    if (out.rfind("<o>", 0) == 0 && out.size() >= 7) return out.substr(3, out.size() - 7);
    // An empty value is written as a self-closed element and read as the empty string.
    if (out == "<o/>") return "";
    // Any other output, such as an error text, comes back whole, so the failed expectation shows
    // it.
    return out;
}

// One expression and the exact string its value must print as.
struct text_case {
    const char* expr;
    const char* expected;
};

TEST(XsltExtensions, RegexpAndDateFunctions) {
    // Worked numbers: date:add('2023-01-31', 'P1M') reaches the 31st of a 28-day February and runs
    // 3 days on to 2023-03-03; P1Y2M3W from 2020-12-15 is 2022-02-15 plus 21 days, 2022-03-08;
    // '$10' is group 1, which does not exist here and so is empty, then a literal 0; x* matches
    // empty at all three places of 'ab'; a regex that does not compile gives the empty string,
    // false or no nodes.
    const std::vector<text_case> cases = {
        // regexp:replace(string, regex, flags, replacement)
        {"regexp:replace('abcdef', 'c', '', 'X')", "abXdef"},
        {"regexp:replace('abcd', '(b)c', '', '$1$1')", "abbd"},
        {"regexp:replace('abcd', '(x)?b', '', '[$1]')", "a[]cd"},
        {"regexp:replace('abc', 'b', '', '$10')", "a0c"},
        {"regexp:replace('abc', 'z', '', 'X')", "abc"},
        {"regexp:replace('abc', '(', '', 'X')", ""},
        // XPath regular expressions, as fn:matches reads them.
        {"regexp:replace('a1b22', '\\d+', '', '#')", "a#b22"},
        {"regexp:replace('a1b22', '\\d+', 'g', '#')", "a#b#"},
        {"regexp:replace('aBAb', 'b', 'gi', '-')", "a-A-"},
        {"regexp:replace('ab', 'x*', 'g', '-')", "-a-b-"},
        {"regexp:test('hello', 'l+')", "true"},
        {"regexp:test('hello', 'z')", "false"},
        {"regexp:test('hello', '(')", "false"},
        {"regexp:test('HELLO', 'l+', 'i')", "true"},
        {"regexp:test('HELLO', 'l+', '')", "false"},
        {"count(regexp:match('a1b2c3', '[0-9]'))", "1"},
        {"count(regexp:match('a1b2c3', '[0-9]', 'g'))", "3"},
        {"regexp:match('a1b2c3', '[0-9]', 'g')[3]", "3"},
        {"regexp:match('a1b2c3', '[a-z][0-9]')", "a1"},
        // Without 'g': the whole match, then each group.
        {"regexp:match('key=value', '(\\w+)=(\\w+)')[3]", "value"},
        {"count(regexp:match('abc', '('))", "0"},
        {"date:add('2023-01-31', 'P1M')", "2023-03-03"},
        {"date:add('2020-02-28', 'P1D')", "2020-02-29"},
        {"date:add('2020-01', 'P1M')", "2020-02"},
        {"date:add('2020', 'P1D')", "2020-01-02"},
        {"date:add('2020-12-15', 'P1Y2M3W')", "2022-03-08"},
        {"date:add('2020-03-01', 'P-1D')", "2020-02-29"},
        {"date:add('2020-01-01', '-P1D')", ""},
        {"date:add('2020-01-01', 'PT5H')", "2020-01-01"},
        {"count(exslt:node-set('text'))", "0"},
        {"count(exslt:node-set(//a))", "2"},
        // No token is empty (xsltproc agrees).
        {"str:tokenize('a,,b', ',')[2]", "b"},
        {"count(set:distinct(//a | //a))", "2"},
    };
    // The failure message names the expression.
    for (const text_case& c : cases) EXPECT_EQ(value_of(c.expr), c.expected) << c.expr;
    // The clock's value can't be fixed, so only its form is checked: whole seconds and a Z zone.
    std::string now = value_of("date:date-time()");
    EXPECT_TRUE(std::regex_match(now, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z"))) << now;
}

// EXSLT functions are found through the namespace their prefix is bound
// to, and function-available answers as a call would.
TEST(XsltExtensions, FoundByNamespaceNotByPrefix) {
    // One call, the namespace declarations put on the stylesheet for it, and the expected text, or
    // ERROR when the run must fail.
    struct ns_case {
        const char* expr;
        const char* declarations;
        const char* expected;
    };
    // The prefix counts for nothing: s, re, d and m work when bound to EXSLT namespaces, str and
    // regexp bound to another namespace or left unbound fail, and function-available gives false
    // for the names a call here fails on.
    const ns_case cases[] = {
        {"s:padding(2, 'ab')", " xmlns:s='http://exslt.org/strings'", "ab"},
        {"re:test('abc', 'B', 'i')", " xmlns:re='http://exslt.org/regular-expressions'", "true"},
        {"d:add('2020-01-01', 'P1D')", " xmlns:d='http://exslt.org/dates-and-times'", "2020-01-02"},
        {"m:abs(-2)", " xmlns:m='http://exslt.org/math'", "2"},
        {"str:padding(2)", " xmlns:str='urn:other'", "ERROR"},
        {"str:padding(2)", "", "ERROR"},
        {"regexp:test('a', 'a')", " xmlns:regexp='urn:other'", "ERROR"},
        {"date:date-time()", "", "ERROR"},
        {"function-available('date:date-time')", "", "false"},
        {"function-available('str:padding')", " xmlns:str='urn:other'", "false"},
        {"function-available('d:date-time')", " xmlns:d='http://exslt.org/dates-and-times'", "true"},
        {"function-available('s:padding')", " xmlns:s='http://exslt.org/strings'", "true"},
    };
    for (const ns_case& c : cases) {
        // Only the case's own declarations are passed, not kNamespaces, so an unbound prefix stays
        // unbound.
        std::string xsl = sheet("<xsl:template match='/'><o><xsl:value-of select=\"" + std::string(c.expr) +
                                    "\"/></o></xsl:template>",
                                "1.0", c.declarations);
        std::string out = run(xsl, "<r><a>x</a></r>");
        // A case expecting ERROR must produce output starting with it; the others check only that
        // the output starts with "<o" and ends with ">" + expected + "</o>", since without
        // exclude-result-prefixes o may carry namespace declarations. That suffix is the expected
        // length plus 5 characters, and the size test keeps its start from going before the first
        // character.
        if (!std::strcmp(c.expected, "ERROR"))
            EXPECT_EQ(out.rfind("ERROR", 0), 0u) << c.expr << c.declarations << ": " << out;
        else
            EXPECT_TRUE(out.rfind("<o", 0) == 0 && out.size() > std::strlen(c.expected) + 4 &&
                        out.compare(out.size() - std::strlen(c.expected) - 5, std::string::npos,
                                    ">" + std::string(c.expected) + "</o>") == 0)
                << c.expr << c.declarations << ": " << out;
    }
}

// The EXSLT modules under their usual prefixes, math: included, and a
// namespace of the stylesheet's own under the prefixes of the standard
// function namespaces: found by expanded name (xsltproc: 7|1024|3).
TEST(XsltExtensions, UsualPrefixesNameTheNamespaceTheyAreBoundTo) {
    // Three n values, so the maximum is 7 and the minimum 1.
    const char* source = "<r><n>3</n><n>7</n><n>1</n></r>";
    const char* exslt = " xmlns:math='http://exslt.org/math' xmlns:str='http://exslt.org/strings'"
                        " xmlns:set='http://exslt.org/sets' exclude-result-prefixes='math str set'";
    // A trace label, the stylesheet version, the declarations for the stylesheet element, the body
    // written inside o, and the exact content expected in o, or ERROR.
    struct ns_case {
        const char* name;
        const char* version;
        const char* extra;
        const char* body;
        const char* expected;
    };
    // In the urn:mine cases a func:function max, built below, lives in the stylesheet's own
    // namespace; the call finds it by expanded name ("own 2") even under math:, the prefix that
    // elsewhere names the EXSLT module. The guards case expects math:random reported absent and
    // math:nothing never called.
    const ns_case cases[] = {
        {"math:max, math:power, math:abs", "1.0", exslt,
         "<xsl:value-of select=\"concat(math:max(//n), '|', math:power(2, 10), '|', math:abs(-3), '|', math:min(//n))\"/>",
         "7|1024|3|1"},
        {"math: in a 3.0 stylesheet", "3.0", exslt,
         "<xsl:value-of select='math:max(//n), math:sqrt(16)'/>", "7 4"},
        {"the standard math namespace beside it", "3.0",
         " xmlns:math='http://www.w3.org/2005/xpath-functions/math' xmlns:em='http://exslt.org/math'"
         " exclude-result-prefixes='math em'",
         "<xsl:value-of select='math:pi() > 3, em:max(//n), count(math:sqrt(()))'/>", "true 7 0"},
        {"function-available guards", "1.0", exslt,
         "<xsl:choose><xsl:when test=\"function-available('math:random')\"><xsl:value-of "
         "select='math:random() &lt; 1'/></xsl:when><xsl:otherwise>none</xsl:otherwise></xsl:choose>|"
         "<xsl:if test=\"function-available('math:max') and not(function-available('math:nothing'))\">max</xsl:if>|"
         "<xsl:if test=\"function-available('math:nothing')\"><xsl:value-of select='math:nothing()'/></xsl:if>",
         "none|max|"},
        // Tokens are "token" elements, siblings of one another (xsltproc
        // gives the same).
        {"str:split and str:tokenize give sibling token elements", "1.0", exslt,
         "<xsl:variable name='s' select=\"str:split('a:b:c', ':')\"/>"
         "<xsl:value-of select=\"concat('count=', count($s), ' name1=', name($s[1]), ' str2=', string($s[2]))\"/>"
         "<xsl:for-each select='$s'><xsl:value-of select=\"concat(' [', name(), '|', ., '|', "
         "count(preceding-sibling::*), ']')\"/></xsl:for-each>"
         "<xsl:value-of select=\"concat(' tok=', count(str:tokenize('a b c')/preceding-sibling::*))\"/>"
         "<xsl:value-of select=\"concat(' spans=', count(str:split('1 0 2 0 3')[. = '0'][2]"
         "/preceding-sibling::*[not(. = '0')]))\"/>",
         "count=3 name1=token str2=b [token|a|0] [token|b|1] [token|c|2] tok=2 spans=2"},
        {"token elements in a 3.0 stylesheet", "3.0", exslt,
         "<xsl:variable name='s' select=\"str:tokenize('p q r')\"/>"
         "<xsl:value-of select=\"$s[3]/preceding-sibling::token ! string(), $s[1] instance of element(token)\"/>",
         "p q true"},
        {"one-argument str:tokenize", "1.0", exslt,
         "<xsl:for-each select=\"str:tokenize(' a b\tc ')\">[<xsl:value-of select='.'/>]</xsl:for-each>"
         "<xsl:value-of select=\"count(str:split('x y'))\"/>",
         "[a][b][c]2"},
        {"a stylesheet function under math:", "1.0",
         " xmlns:math='urn:mine' xmlns:func='http://exslt.org/functions' extension-element-prefixes='func'"
         " exclude-result-prefixes='math'",
         "<xsl:value-of select='math:max(2)'/>", "own 2"},
        {"the same function under another prefix", "1.0",
         " xmlns:math='urn:mine' xmlns:m='urn:mine' xmlns:func='http://exslt.org/functions'"
         " extension-element-prefixes='func' exclude-result-prefixes='math m'",
         "<xsl:value-of select='m:max(2)'/>", "own 2"},
        {"a stylesheet function under xs:, map: and array:", "1.0",
         " xmlns:xs='urn:mine' xmlns:map='urn:mine' xmlns:array='urn:mine' xmlns:func='http://exslt.org/functions'"
         " extension-element-prefixes='func' exclude-result-prefixes='xs map array'",
         "<xsl:value-of select='xs:max(1)'/>|<xsl:value-of select='map:max(2)'/>|<xsl:value-of select='array:max(3)'/>",
         "own 1|own 2|own 3"},
        {"math: bound to a namespace with no such function", "1.0",
         " xmlns:math='urn:other' exclude-result-prefixes='math'",
         "<xsl:value-of select='math:max(//n)'/>", "ERROR"},
    };
    // A stylesheet function answering "own " followed by its argument, so its output can't be
    // confused with the EXSLT maximum.
    const char* own = "<func:function name='math:max'><xsl:param name='v'/><func:result select=\"concat('own ', $v)\"/>"
                      "</func:function>";
    for (const ns_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string functions;
        // Only cases binding some prefix to urn:mine get functions.
        if (std::strstr(c.extra, "urn:mine")) {
            std::string prefixes[] = {"math", "xs", "map", "array"};
            for (const std::string& p : prefixes)
                if (std::strstr(c.extra, ("xmlns:" + p + "='urn:mine'").c_str())) {
                    std::string f = own;
                    // "math:max" is 8 characters; for p = math the replacement writes the same
                    // text.
                    f.replace(f.find("math:max"), 8, p + ":max");
                    functions += f;
                }
        }
        // The functions come before the root template among the top-level elements.
        std::string xsl = sheet(functions + "<xsl:template match='/'><o>" + c.body + "</o></xsl:template>", c.version,
                                c.extra);
        std::string out = run(xsl, source);
        // Other cases compare the whole output, which holds because each case's declarations
        // exclude its prefixes from the result.
        if (!std::strcmp(c.expected, "ERROR")) EXPECT_EQ(out.rfind("ERROR", 0), 0u) << out;
        else EXPECT_EQ(out, "<o>" + std::string(c.expected) + "</o>");
    }
}

// The same through the XPath API with the prefixes bound by the caller.
TEST(XsltExtensions, XPathCallsFindFunctionsByExpandedName) {
    // 23 is the length of the document text, counted character by character.
    quorvel_document* doc = quorvel_parse_string("<r><n>3</n><n>7</n></r>", 23, nullptr);
    ASSERT_NE(doc, nullptr);
    // EXSLT functions are switched on for this document before any evaluation; the assertion
    // expects 0.
    ASSERT_EQ(quorvel_exslt_enable(doc), 0);
    // Each call builds a fresh namespace set binding prefixes[i] to uris[i], frees it after
    // evaluation, and returns ERROR for a null result or the empty string for a null result
    // string.
    auto eval = [&](const char* expr, const char* const* prefixes, const char* const* uris, size_t count) {
        quorvel_xpath_ns_set* ns = quorvel_xpath_ns_set_new();
        for (size_t i = 0; i < count; i++) quorvel_xpath_ns_set_add(ns, prefixes[i], uris[i]);
        quorvel_xpath_result* r = quorvel_xpath_eval_ns(doc, nullptr, expr, ns);
        quorvel_xpath_ns_set_free(ns);
        if (!r) return std::string("ERROR");
        char* s = quorvel_xpath_result_string(r);
        std::string out = s ? s : "";
        quorvel_free_string(s);
        quorvel_xpath_result_free(r);
        return out;
    };
    const char* exslt_math[] = {"http://exslt.org/math"};
    const char* standard_math[] = {"http://www.w3.org/2005/xpath-functions/math"};
    const char* other[] = {"urn:other"};
    const char* math[] = {"math"};
    const char* m[] = {"m"};
    // EXSLT math has max and power under any prefix but no pi; the standard math namespace has
    // sqrt and pi but no max, and urn:other has neither.
    EXPECT_EQ(eval("math:max(//n)", math, exslt_math, 1), "7");
    EXPECT_EQ(eval("m:power(2, 10)", m, exslt_math, 1), "1024");
    EXPECT_EQ(eval("math:max(//n)", math, standard_math, 1), "ERROR");
    EXPECT_EQ(eval("math:sqrt(16)", math, standard_math, 1), "4");
    EXPECT_EQ(eval("m:sqrt(16)", m, standard_math, 1), "4");
    EXPECT_EQ(eval("math:sqrt(16)", math, other, 1), "ERROR");
    EXPECT_EQ(eval("math:pi()", math, exslt_math, 1), "ERROR");
    quorvel_document_free(doc);
}

TEST(XsltExtensions, PatternsFromTheDataEachAnswerForThemselves) {
    // Every item brings its own pattern: more patterns than a run keeps
    // compiled, each used twice, so kept and one-off patterns both answer.
    std::string doc = "<r>";
    std::string expected = "<o>";
    // Item i holds text i and v='x<i>y', so both patterns built from it match and each item adds
    // "tt": 150 different patterns, each applied twice.
    for (int i = 0; i < 150; i++) {
        doc += "<p v='x" + std::to_string(i) + "y'>" + std::to_string(i) + "</p>";
        expected += "tt";
    }
    doc += "</r>";
    expected += "</o>";
    std::string xsl = sheet(
        "<xsl:template match='/'><o><xsl:for-each select='r/p'>"
        "<xsl:if test=\"regexp:test(@v, concat('^x', ., 'y$'))\">t</xsl:if>"
        "<xsl:if test=\"regexp:test(@v, concat('x', ., 'y'))\">t</xsl:if>"
        "</xsl:for-each></o></xsl:template>",
        "1.0", kNamespaces);
    EXPECT_EQ(run(xsl, doc), expected);
}

TEST(XsltExtensions, RegexpMatchNodesOutliveTheirCall) {
    // The matched text node is bound to a variable and read again after
    // other output was made: it lives as long as the run.
    std::string xsl = sheet(
        "<xsl:template match='/'><xsl:variable name='m' select=\"regexp:match('key=value', '[a-z]+$')\"/>"
        "<o><a><xsl:value-of select='$m'/></a><b><xsl:value-of select='$m'/></b></o></xsl:template>",
        "1.0", kNamespaces);
    EXPECT_EQ(run(xsl, "<r/>"), "<o><a>value</a><b>value</b></o>");
}

TEST(XsltExtensions, PatternCompiledOncePerRunServesManyCalls) {
    // The same pattern against many strings in one run, several patterns
    // side by side.
    std::string xml = "<r>";
    // Values item0 to item499.
    for (int i = 0; i < 500; i++) xml += "<v>item" + std::to_string(i) + "</v>";
    xml += "</r>";
    std::string xsl = sheet(
        "<xsl:template match='/'><o><xsl:value-of select=\"count(r/v[regexp:test(., '7$')])\"/>,"
        "<xsl:value-of select=\"count(r/v[regexp:test(., '^item1')])\"/></o></xsl:template>",
        "1.0", kNamespaces);
    // Ending in 7: item7, item17 up to item497, 50 values; starting with item1: item1, item10 to
    // item19 and item100 to item199, 1 + 10 + 100 = 111.
    EXPECT_EQ(run(xsl, xml), "<o>50,111</o>");
}

}  // namespace

namespace {

// An extension element this library does not provide is refused by the
// name it is written with, never as an XSLT element of the same local
// name; xsl:fallback inside it runs instead.
TEST(XsltExtensions, UnsupportedExtensionElementsAreNamedAsWritten) {
    // The extension-namespace declarations, the element written inside o, and the start the output
    // must have: the error naming the element as written, or the fallback's result.
    struct {
        const char* declarations;
        const char* element;
        const char* expected;
    } cases[] = {
        {" xmlns:exsl='http://exslt.org/common' extension-element-prefixes='exsl'",
         "<exsl:document href='x.txt' method='text'>hi</exsl:document>", "ERROR: exsl:document is not supported"},
        {" xmlns:c='http://exslt.org/common' extension-element-prefixes='c'", "<c:document href='x.txt'>hi</c:document>",
         "ERROR: c:document is not supported"},
        {" xmlns:s='urn:some-vendor' extension-element-prefixes='s'", "<s:template/>",
         "ERROR: s:template is not supported"},
        {" xmlns:exsl='http://exslt.org/common' extension-element-prefixes='exsl'",
         "<exsl:document href='x.txt'><xsl:fallback>instead</xsl:fallback></exsl:document>", "<o>instead</o>"},
    };
    for (const auto& c : cases) {
        std::string xsl = sheet(std::string("<xsl:template match='/'><o>") + c.element + "</o></xsl:template>", "1.0",
                                c.declarations);
        std::string out = run(xsl, "<r/>");
        // Only the start is compared, so text after the error message is free.
        EXPECT_EQ(out.substr(0, std::strlen(c.expected)), c.expected) << c.element;
        // Neither the output nor its error may name the element with the xsl prefix.
        EXPECT_EQ(out.find(" xsl:document"), std::string::npos) << out;
        EXPECT_EQ(out.find("ERROR: xsl:"), std::string::npos) << out;
    }
    // An XSLT element is still named with the xsl prefix.
    std::string out = run(sheet("<xsl:template match='/'><xsl:document/></xsl:template>", "2.0"), "<r/>");
    // The reverse: the output for an xsl:document in a 2.0 stylesheet must not mention exsl:.
    EXPECT_EQ(out.find("exsl:"), std::string::npos) << out;
}

}  // namespace

namespace {

// An element whose namespace an enclosing element (not only the
// stylesheet's root) names in extension-element-prefixes is an extension
// element: without an implementation it fails the run, never goes out as
// a literal element.
TEST(XsltExtensions, ExtensionPrefixesDeclaredOnEnclosingElements) {
    const struct {
        const char* body;
        const char* expected;
    } cases[] = {
        {"<xsl:template match='/'><o xsl:extension-element-prefixes='e'><e:document href='x'/></o></xsl:template>",
         "ERROR"},
        {"<xsl:template match='/'><o xsl:extension-element-prefixes='e'><e:document href='x'><xsl:fallback>f"
         "</xsl:fallback></e:document></o></xsl:template>",
         "<o>f</o>"},
        {"<xsl:template match='/'><o><e:document href='x'/></o></xsl:template>",
         "<o xmlns:e=\"http://exslt.org/common\"><e:document href=\"x\"/></o>"},
    };
    for (const auto& c : cases) {
        // Every case binds e to the EXSLT common namespace on the stylesheet; only the first two
        // name it in xsl:extension-element-prefixes, on o, and the third, without that, expects
        // e:document copied out as a literal element with its namespace declaration.
        std::string got = run(sheet(c.body, "1.0", " xmlns:e='http://exslt.org/common'"), "<r/>");
        // The error must name e:document as not supported.
        if (!std::strcmp(c.expected, "ERROR")) EXPECT_NE(got.find("e:document is not supported"), std::string::npos) << got;
        else EXPECT_EQ(got, c.expected);
    }
}

// Kind tests as pattern steps are the name tests they are, and shadow
// attributes stand for their attributes with static values (Saxon-HE:
// AIEQCt|1|M).
TEST(XsltExtensions, KindTestPatternsAndShadowAttributes) {
    // The static parameter sel is 'b', so the shadow attribute _select becomes count(//b), which
    // is 1, and _mode becomes mode m, where b matches M.
    std::string xsl = sheet(
        "<xsl:param name='sel' static='yes' select=\"'b'\"/>"
        "<xsl:template match='/'><o><xsl:apply-templates select='r/node() | r/*/@*'/>|"
        "<xsl:value-of _select='count(//{$sel})'/>|<xsl:apply-templates select='r/b' _mode=\"{'m'}\"/></o>"
        "</xsl:template>"
        "<xsl:template match='element(a)'>A</xsl:template><xsl:template match='element()'>E</xsl:template>"
        "<xsl:template match='attribute(id)'>I</xsl:template><xsl:template match='attribute()'>T</xsl:template>"
        "<xsl:template match='r/child::element(c)'>C</xsl:template>"
        "<xsl:template match='b/attribute::attribute(*)' priority='3'>Q</xsl:template>"
        "<xsl:template match='b' mode='m'>M</xsl:template>",
        "3.0");
    // Traced in document order, each element's attributes right after it: a matches element(a)
    // (A), its id attribute(id) (I), b only element() (E), its x both attribute() and
    // b/attribute::attribute(*), where priority 3 wins (Q), c r/child::element(c) (C), and the
    // text t goes out by the built-in rule.
    EXPECT_EQ(run(xsl, "<r><a id='1'/><b x='2'/><c/>t</r>"), "<o>AIEQCt|1|M</o>");
    // A shadow attribute whose expression fails refuses the stylesheet.
    EXPECT_EQ(run(sheet("<xsl:template match='/'><o><xsl:value-of _select='{$nothing}'/></o></xsl:template>", "3.0"),
                  "<r/>")
                  .rfind("COMPILE ERROR", 0),
              0u);
}

}  // namespace
