// Rules a run must follow to the letter: attribute and namespace nodes in
// the content of an instruction that makes a string, the alternatives of a
// union pattern as rules of their own under xsl:next-match, the variables
// and base URI of xsl:evaluate, collations the library lacks,
// function-available() for declared functions, prefixed foreign elements in
// HTML5 output and the numbers of XPath 1.0.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "xslt_run_support.h"

namespace {

using xslt_run_test::row;

// As xslt_run_test::check_rows, with an expected "ERROR: CODE" (or
// "COMPILE ERROR: CODE") met by a failure whose message holds the code.
void check(const row* rows, size_t n, bool serialized = false) {
    // Each row runs on its own: a failed EXPECT only marks the test as failed and does not stop
    // the loop, so every row is reported.
    for (size_t i = 0; i < n; i++) {
        // Tags any failure below with the row's name, so the broken row can be told apart among
        // the many rows one test passes in.
        SCOPED_TRACE(rows[i].name);
        // Builds the whole stylesheet from the row's body and version. Rows whose body uses a
        // prefix pass its declaration as extra, and a literal result element then carries it into
        // the output, as the expected `<o xmlns:x="urn:x">` shows.
        const std::string xsl = xslt_run_test::sheet(rows[i].body, rows[i].version, rows[i].extra);
        // Only the HTML5 output test passes serialized as true, so only its rows go through
        // apply_string and have their xsl:output settings judged, DOCTYPE included.
        const std::string got = serialized ? xslt_run_test::apply_string(xsl, rows[i].source)
                                           : xslt_run_test::run(xsl, rows[i].source);
        const std::string expected = rows[i].expected;
        // "ERROR: " is tried before "COMPILE ERROR: ", and neither prefix starts the other. So an
        // expected "COMPILE ERROR: XTSE1210" fails the first test and is handled by the second.
        for (const char* failure : {"ERROR: ", "COMPILE ERROR: "}) {
            // rfind from position 0 finds only a match at the very start, so this skips any prefix
            // the expected text does not begin with.
            if (expected.rfind(failure, 0) != 0) continue;
            EXPECT_TRUE(xslt_run_test::starts_with(got, failure)) << got;
            // The code is what follows the prefix. For "ERROR: XTDE0420" that is substr(7),
            // "XTDE0420", and it may stand anywhere in the message.
            EXPECT_NE(got.find(expected.substr(std::string(failure).size())), std::string::npos) << got;
            // Leaves the loop over the prefixes and skips the exact comparison, so an error row is
            // judged only by its prefix and code, never by the full message.
            goto next;
        }
        // Reached only when the expected text begins with neither prefix, so a normal output must
        // match character for character.
        EXPECT_EQ(got, expected);
    // The empty statement is needed because a label must be followed by a statement before the
    // loop body closes.
    next:;
    }
}

// Each row puts attribute or namespace nodes in content that is turned into a string, and the node
// gives its string value. In the separator row the items are 1, 2, the text t and 3, joined by '-'
// into "1-2-t-3". The comment row has no separator and joins a and b by a space. Only an attribute
// placed directly in a document node's content stays an error.
TEST(XsltSimpleContent, AttributeAndNamespaceNodesCountByTheirStringValue) {
    // Each row gives a name, the XSLT version, the stylesheet body, the source document, the
    // expected result and, where needed, an extra string.
    const row rows[] = {
        {"xsl:attribute in xsl:attribute", "3.0",
         "<xsl:template match='/'><root><xsl:attribute name='a'><xsl:attribute name='b' select=\"'v'\"/>"
         "</xsl:attribute></root></xsl:template>",
         "<r/>", "<root a=\"v\"/>"},
        {"xsl:attribute in xsl:comment", "3.0",
         "<xsl:template match='/'><root><xsl:comment><xsl:attribute name='b'>c</xsl:attribute></xsl:comment>"
         "</root></xsl:template>",
         "<r/>", "<root><!--c--></root>"},
        {"xsl:attribute in xsl:processing-instruction", "3.0",
         "<xsl:template match='/'><root><xsl:processing-instruction name='pi'><xsl:attribute name='b' select=\"'p'\"/>"
         "</xsl:processing-instruction></root></xsl:template>",
         "<r/>", "<root><?pi p?></root>"},
        {"xsl:attribute in xsl:value-of", "3.0",
         "<xsl:template match='/'><root><xsl:value-of><xsl:attribute name='b' select=\"'t'\"/></xsl:value-of>"
         "</root></xsl:template>",
         "<r/>", "<root>t</root>"},
        {"xsl:attribute in xsl:namespace", "3.0",
         "<xsl:template match='/'><root><xsl:namespace name='p'><xsl:attribute name='b' select=\"'urn:p'\"/>"
         "</xsl:namespace></root></xsl:template>",
         "<r/>", "<root xmlns:p=\"urn:p\"/>"},
        {"an attribute node is an item of its own: the separator parts it", "3.0",
         "<xsl:template match='/'><root><xsl:attribute name='a' separator='-'><xsl:attribute name='x' select=\"'1'\"/>"
         "<xsl:attribute name='y' select=\"'2'\"/>t<xsl:attribute name='z' select=\"'3'\"/></xsl:attribute></root>"
         "</xsl:template>",
         "<r/>", "<root a=\"1-2-t-3\"/>"},
        {"a comment joins its items by a space", "2.0",
         "<xsl:template match='/'><root><xsl:comment><xsl:attribute name='x' select=\"'a'\"/>"
         "<xsl:attribute name='y' select=\"'b'\"/></xsl:comment></root></xsl:template>",
         "<r/>", "<root><!--a b--></root>"},
        {"an attribute of the source copied into the content", "3.0",
         "<xsl:template match='/'><root><xsl:attribute name='a'><xsl:copy-of select='r/@x'/></xsl:attribute>"
         "<xsl:attribute name='b'><xsl:sequence select='r/@x'/></xsl:attribute></root></xsl:template>",
         "<r x='s'/>", "<root a=\"s\" b=\"s\"/>"},
        {"a namespace node made in the content gives its URI", "3.0",
         "<xsl:template match='/'><root><xsl:attribute name='a'><xsl:namespace name='q' select=\"'urn:q'\"/>"
         "</xsl:attribute></root></xsl:template>",
         "<r/>", "<root a=\"urn:q\"/>"},
        {"an attribute of an element made in the content is no item", "3.0",
         "<xsl:template match='/'><root><xsl:attribute name='a'><e><xsl:attribute name='z'>no</xsl:attribute>yes</e>"
         "</xsl:attribute></root></xsl:template>",
         "<r/>", "<root a=\"yes\"/>"},
        {"a variable's content still makes a parentless attribute", "3.0",
         "<xsl:template match='/'><xsl:variable name='v' as='attribute()'><xsl:attribute name='b' select=\"'w'\"/>"
         "</xsl:variable><root><xsl:copy-of select='$v'/></root></xsl:template>",
         "<r/>", "<root b=\"w\"/>"},
        {"at the top of a document node it stays an error", "3.0",
         "<xsl:template match='/'><xsl:variable name='d'><xsl:document><xsl:attribute name='b'>v</xsl:attribute>"
         "</xsl:document></xsl:variable><root/></xsl:template>",
         "<r/>", "ERROR: XTDE0420"},
    };
    // sizeof rows / sizeof rows[0] counts the rows, so a new row is picked up without other
    // changes.
    check(rows, sizeof rows / sizeof rows[0]);
}

// Unless the template gives a priority, each alternative of a union takes its own default
// priority, so xsl:next-match can come back to the same template. For the second row and b: a/b at
// 0.5 gives 1, rule b at 0.25 gives 2, alternative b at 0 gives 1, * at -0.25 gives 3, node() at
// -0.5 gives 1. Then the built-in rule reaches the text t, which matches node() for a last 1
// before it is copied: "121311t".
TEST(XsltNextMatch, EachAlternativeOfAUnionIsARuleOfItsOwn) {
    // In the equal-priority rows the later rule wins first. 'e' at 0 in the second template comes
    // before the e alternative of 'e | *', giving "211". With an explicit priority the union is
    // one rule, so it is never entered twice.
    const row rows[] = {
        {"back to a lower alternative after another rule", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='r/e'/></o></xsl:template>"
         "<xsl:template match='e | node()'><first/><xsl:next-match/></xsl:template>"
         "<xsl:template match='e' priority='-0.25'><second/><xsl:next-match/></xsl:template>",
         "<r><e/></r>", "<o><first/><second/><first/></o>"},
        {"three alternatives between two other rules (the text child matches node() alone)", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='r/a/b'/></o></xsl:template>"
         "<xsl:template match='a/b | b | node()'>1<xsl:next-match/></xsl:template>"
         "<xsl:template match='b' priority='0.25'>2<xsl:next-match/></xsl:template>"
         "<xsl:template match='*' priority='-0.25'>3<xsl:next-match/></xsl:template>",
         "<r><a><b>t</b></a></r>", "<o>121311t</o>"},
        {"a union in parentheses splits too", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='r/e'/></o></xsl:template>"
         "<xsl:template match='(e | *)'>1<xsl:next-match/></xsl:template>"
         "<xsl:template match='e' priority='-0.25'>2<xsl:next-match/></xsl:template>",
         "<r><e/></r>", "<o>121</o>"},
        {"an equal priority earlier in the stylesheet comes next", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='r/e'/></o></xsl:template>"
         "<xsl:template match='e | *'>1<xsl:next-match/></xsl:template>"
         "<xsl:template match='e'>2<xsl:next-match/></xsl:template>",
         "<r><e/></r>", "<o>211</o>"},
        {"an equal priority later in the stylesheet does not", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='r/e'/></o></xsl:template>"
         "<xsl:template match='e' priority='0'>2<xsl:next-match/></xsl:template>"
         "<xsl:template match='x | e | *' priority='0'>1<xsl:next-match/></xsl:template>",
         "<r><e/></r>", "<o>12</o>"},
        {"attribute alternatives, then the built-in rule", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='r/@a'/></o></xsl:template>"
         "<xsl:template match='@a | @*'>1<xsl:next-match/></xsl:template>"
         "<xsl:template match='@a' priority='-0.25'>2<xsl:next-match/></xsl:template>",
         "<r a='v'/>", "<o>121v</o>"},
        {"a named mode", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='r/e' mode='m'/></o></xsl:template>"
         "<xsl:template match='e | node()' mode='m'>1<xsl:next-match/></xsl:template>"
         "<xsl:template match='e' mode='m' priority='-0.25'>2<xsl:next-match/></xsl:template>",
         "<r><e/></r>", "<o>121</o>"},
        {"with its priority given a union is one rule", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='r/e'/></o></xsl:template>"
         "<xsl:template match='e | *' priority='1'>1<xsl:next-match/></xsl:template>"
         "<xsl:template match='e'>2<xsl:next-match/></xsl:template>",
         "<r><e/></r>", "<o>12</o>"},
    };
    // Rows with no child to process end in the built-in rule, which adds nothing. The attribute
    // row ends with the built-in rule writing the attribute's value "v".
    check(rows, sizeof rows / sizeof rows[0]);
}

// When a name is bound both by with-params and by xsl:with-param, the map's value is used. Other
// names keep their own binding, so $a, $b, $c gives "ma pb mc". base-uri sets static-base-uri()
// only inside the evaluated expression, so the comparison that follows gives false.
TEST(XsltEvaluate, WithParamsMapAndBaseUri) {
    const row rows[] = {
        {"a name both bind takes the map's value", "3.0",
         "<xsl:template match='/'><o><xsl:evaluate xpath=\"'$p'\" with-params=\"map{QName('', 'p'): 'map'}\">"
         "<xsl:with-param name='p' select=\"'param'\"/></xsl:evaluate></o></xsl:template>",
         "<r/>", "<o>map</o>"},
        {"a prefixed name both bind", "3.0",
         "<xsl:template match='/'><o><xsl:evaluate xpath=\"'$x:p'\" with-params=\"map{QName('urn:x', 'p'): 2}\">"
         "<xsl:with-param name='x:p' select='1'/></xsl:evaluate></o></xsl:template>",
         "<r/>", "<o xmlns:x=\"urn:x\">2</o>", " xmlns:x='urn:x'"},
        {"other names keep each their own value", "3.0",
         "<xsl:template match='/'><o><xsl:evaluate xpath=\"'$a, $b, $c'\" "
         "with-params=\"map{QName('', 'a'): 'ma', QName('', 'c'): 'mc'}\">"
         "<xsl:with-param name='b' select=\"'pb'\"/><xsl:with-param name='c' select=\"'pc'\"/></xsl:evaluate></o>"
         "</xsl:template>",
         "<r/>", "<o>ma pb mc</o>"},
        {"with-param alone", "3.0",
         "<xsl:template match='/'><o><xsl:evaluate xpath=\"'$p'\"><xsl:with-param name='p' select=\"'param'\"/>"
         "</xsl:evaluate></o></xsl:template>",
         "<r/>", "<o>param</o>"},
        {"base-uri is the static base URI inside", "3.0",
         "<xsl:template match='/'><o><xsl:evaluate xpath=\"'static-base-uri()'\" base-uri='http://example.org/d/'/>"
         "</o></xsl:template>",
         "<r/>", "<o>http://example.org/d/</o>"},
        {"base-uri is a value template", "3.0",
         "<xsl:template match='/'><o><xsl:evaluate xpath=\"'static-base-uri()'\" "
         "base-uri=\"{r/@b}dir/\"/></o></xsl:template>",
         "<r b='http://example.com/'/>", "<o>http://example.com/dir/</o>"},
        {"the base goes back after the expression", "3.0",
         "<xsl:template match='/'><o><xsl:evaluate xpath=\"'1'\" base-uri='http://example.org/d/'/>|"
         "<xsl:value-of select=\"static-base-uri() = 'http://example.org/d/'\"/></o></xsl:template>",
         "<r/>", "<o>1|false</o>"},
    };
    // The prefixed row passes " xmlns:x='urn:x'" as extra, so both x:p in xsl:with-param and the
    // expected output element can use the prefix.
    check(rows, sizeof rows / sizeof rows[0]);
}

// Relative names of documents read inside the expression resolve against
// base-uri: a file beside that base is found, and not without it.
TEST(XsltEvaluate, RelativeNamesResolveAgainstBaseUri) {
    // mkdtemp replaces the trailing XXXXXX in place with a unique name and creates the directory.
    // ASSERT_NE ends the test at once if that fails.
    char dir[] = "/tmp/quorvel_evaluate_base_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/beside-the-base.xml";
    // The file is written before any row runs, so doc-available() can already see it.
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("<d>in the file</d>", f);
    std::fclose(f);
    // The trailing slash matters: under URI resolution a base without it would have its last
    // segment replaced, and the file would be looked up beside the directory instead of in it.
    const std::string base = std::string(dir) + "/";
    // Three expressions are joined by '|'. The two with base-uri find the file, giving true and
    // its text. The third, with no base-uri, resolves the same relative name elsewhere and gives
    // false. Inner double quotes are written as &quot; because the XPath sits in an attribute
    // value.
    const std::string body =
        "<xsl:template match='/'><o><xsl:evaluate xpath=\"'doc-available(&quot;beside-the-base.xml&quot;)'\" "
        "base-uri='" + base + "'/>|<xsl:evaluate xpath=\"'string(doc(&quot;beside-the-base.xml&quot;))'\" "
        "base-uri='" + base + "'/>|<xsl:evaluate xpath=\"'doc-available(&quot;beside-the-base.xml&quot;)'\"/>"
        "</o></xsl:template>";
    // rows holds body.c_str(), which stays valid because body lives until the end of the test.
    const row rows[] = {
        {"doc() and doc-available()", "3.0", body.c_str(), "<r/>", "<o>true|in the file|false</o>"},
    };
    check(rows, sizeof rows / sizeof rows[0]);
    // The file is removed first, because rmdir only deletes an empty directory.
    std::remove(file.c_str());
    rmdir(dir);
}

// A collation the library does not support is refused in each place one can be named. Grouping
// raises XTDE1110, xsl:merge-key raises FOCH0002, and xsl:key fails at compile time with XTSE1210
// even when the key is never used. Under code points a, A, a group into "a" (2) and "A" (1),
// giving "21".
TEST(XsltCollations, AnUnknownCollationIsRefused) {
    // In the merge row under code points "A" sorts before "a", so the groups are A (1) then a, a
    // (2), giving "12". The key row's collation has spaces around it and is still accepted;
    // key('k', 'a') finds one node because A differs.
    const row rows[] = {
        {"for-each-group group-by", "3.0",
         "<xsl:template match='/'><o><xsl:for-each-group select='r/i' group-by='.' "
         "collation='http://example.org/any-case'><xsl:value-of select='count(current-group())'/>"
         "</xsl:for-each-group></o></xsl:template>",
         "<r><i>a</i><i>A</i></r>", "ERROR: XTDE1110"},
        {"for-each-group group-adjacent", "2.0",
         "<xsl:template match='/'><o><xsl:for-each-group select='r/i' group-adjacent='.' "
         "collation='http://www.w3.org/2005/xpath-functions/collation/html-ascii-case-insensitive'>"
         "<xsl:value-of select='count(current-group())'/></xsl:for-each-group></o></xsl:template>",
         "<r><i>a</i><i>A</i></r>", "ERROR: XTDE1110"},
        {"a value template giving an unknown one", "3.0",
         "<xsl:template match='/'><o><xsl:for-each-group select='r/i' group-by='.' collation='{r/@c}'>"
         "<xsl:value-of select='count(current-group())'/></xsl:for-each-group></o></xsl:template>",
         "<r c='urn:nothing'><i>a</i></r>", "ERROR: XTDE1110"},
        {"the code point collation groups", "3.0",
         "<xsl:template match='/'><o><xsl:for-each-group select='r/i' group-by='.' "
         "collation='http://www.w3.org/2005/xpath-functions/collation/codepoint'>"
         "<xsl:value-of select='count(current-group())'/></xsl:for-each-group></o></xsl:template>",
         "<r><i>a</i><i>A</i><i>a</i></r>", "<o>21</o>"},
        {"the code point collation from a value template", "3.0",
         "<xsl:template match='/'><o><xsl:for-each-group select='r/i' group-by='.' "
         "collation=\"{'http://www.w3.org/2005/xpath-functions/collation/' || 'codepoint'}\">"
         "<xsl:value-of select='count(current-group())'/></xsl:for-each-group></o></xsl:template>",
         "<r><i>a</i><i>A</i><i>a</i></r>", "<o>21</o>"},
        {"xsl:merge-key", "3.0",
         "<xsl:template match='/'><o><xsl:merge><xsl:merge-source select='r/i'><xsl:merge-key select='.' "
         "collation='http://example.org/any-case'/></xsl:merge-source><xsl:merge-action>"
         "<xsl:value-of select='count(current-merge-group())'/></xsl:merge-action></xsl:merge></o></xsl:template>",
         "<r><i>A</i><i>a</i></r>", "ERROR: FOCH0002"},
        {"xsl:merge-key with the code point collation", "3.0",
         "<xsl:template match='/'><o><xsl:merge><xsl:merge-source select='r/i'><xsl:merge-key select='.' "
         "collation='http://www.w3.org/2005/xpath-functions/collation/codepoint'/></xsl:merge-source><xsl:merge-action>"
         "<xsl:value-of select='count(current-merge-group())'/></xsl:merge-action></xsl:merge></o></xsl:template>",
         "<r><i>A</i><i>a</i><i>a</i></r>", "<o>12</o>"},
        {"xsl:key", "3.0",
         "<xsl:key name='k' match='i' use='.' collation='http://example.org/any-case'/>"
         "<xsl:template match='/'><o><xsl:value-of select=\"count(key('k', 'a'))\"/></o></xsl:template>",
         "<r><i>a</i><i>A</i></r>", "COMPILE ERROR: XTSE1210"},
        {"xsl:key never used", "2.0",
         "<xsl:key name='k' match='i' use='.' collation='urn:unknown'/>"
         "<xsl:template match='/'><o/></xsl:template>",
         "<r/>", "COMPILE ERROR: XTSE1210"},
        {"xsl:key with the code point collation", "3.0",
         "<xsl:key name='k' match='i' use='.' collation=' http://www.w3.org/2005/xpath-functions/collation/codepoint '/>"
         "<xsl:template match='/'><o><xsl:value-of select=\"count(key('k', 'a'))\"/></o></xsl:template>",
         "<r><i>a</i><i>A</i></r>", "<o>1</o>"},
    };
    // The group-adjacent row runs under version 2.0 and its collation is refused with the same
    // code.
    check(rows, sizeof rows / sizeof rows[0]);
}

// The declarations give my:f two parameters and my:g none. my:h is dropped by use-when='false()',
// so it must count as undeclared.
TEST(XsltFunctionAvailable, DeclaredStylesheetFunctions) {
    const char* const kDeclared =
        "<xsl:function name='my:f'><xsl:param name='a'/><xsl:param name='b'/><xsl:sequence select='1'/></xsl:function>"
        "<xsl:function name='my:g'><xsl:sequence select='1'/></xsl:function>"
        "<xsl:function name='my:h' use-when='false()'><xsl:sequence select='1'/></xsl:function>";
    // Ten calls in one select give a sequence that xsl:value-of joins with spaces. Tracing them:
    // any arity of my:f, arity 2, arity 1 false, my:g with 0, the EQName form, other:f whose
    // prefix binds the same urn:my, wrong:f in another namespace false, my:h false, my:nothing
    // false, and unprefixed f false.
    const std::string body = std::string(kDeclared) +
                             "<xsl:template match='/'><o><xsl:value-of select=\"" +
                             "function-available('my:f'), function-available('my:f', 2), "
                             "function-available('my:f', 1), function-available('my:g', 0), "
                             "function-available('Q{urn:my}f'), function-available('other:f', 2), "
                             "function-available('wrong:f'), function-available('my:h'), "
                             "function-available('my:nothing'), function-available('f')\"/></o></xsl:template>";
    // extra binds the three prefixes on the stylesheet, and the literal o element copies them,
    // which is why they show in the expected output.
    const row rows[] = {
        {"by name, by arity, by namespace", "3.0", body.c_str(), "<r/>",
         "<o xmlns:my=\"urn:my\" xmlns:other=\"urn:my\" xmlns:wrong=\"urn:wrong\">"
         "true true false true true true false false false false</o>",
         " xmlns:my='urn:my' xmlns:other='urn:my' xmlns:wrong='urn:wrong'"},
    };
    check(rows, sizeof rows / sizeof rows[0]);
}

// With html-version 5, or "5.0", the xhtml method refuses an SVG or MathML element that has a
// prefix, whether it is literal or made by xsl:element, with SESU0013. Unprefixed SVG and a prefix
// of another namespace are written. Without html-version the prefix stays and no DOCTYPE is
// written. Empty elements come out with both start and end tags.
TEST(XsltOutputHtml5, PrefixedForeignElementsInXhtmlAreRefused) {
    const row rows[] = {
        {"SVG with a prefix", "3.0",
         "<xsl:output method='xhtml' html-version='5' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><html xmlns='http://www.w3.org/1999/xhtml'><body>"
         "<svg:svg xmlns:svg='http://www.w3.org/2000/svg'><svg:rect/></svg:svg></body></html></xsl:template>",
         "<r/>", "ERROR: SESU0013"},
        {"MathML with a prefix", "3.0",
         "<xsl:output method='xhtml' html-version='5.0' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><html xmlns='http://www.w3.org/1999/xhtml'><body>"
         "<m:math xmlns:m='http://www.w3.org/1998/Math/MathML'><m:mi>x</m:mi></m:math></body></html>"
         "</xsl:template>",
         "<r/>", "ERROR: SESU0013"},
        {"SVG made by xsl:element with a prefix", "3.0",
         "<xsl:output method='xhtml' html-version='5' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><html xmlns='http://www.w3.org/1999/xhtml'><body>"
         "<xsl:element name='s:svg' namespace='http://www.w3.org/2000/svg'/></body></html></xsl:template>",
         "<r/>", "ERROR: SESU0013"},
        {"SVG without a prefix is written", "3.0",
         "<xsl:output method='xhtml' html-version='5' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><html xmlns='http://www.w3.org/1999/xhtml'><body>"
         "<svg xmlns='http://www.w3.org/2000/svg'><rect/></svg></body></html></xsl:template>",
         "<r/>",
         "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><svg xmlns=\"http://www.w3.org/2000/svg\">"
         "<rect></rect></svg></body></html>"},
        {"a prefix of another namespace stays", "3.0",
         "<xsl:output method='xhtml' html-version='5' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><html xmlns='http://www.w3.org/1999/xhtml'><body>"
         "<x:e xmlns:x='urn:x'/></body></html></xsl:template>",
         "<r/>",
         "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><x:e xmlns:x=\"urn:x\"></x:e></body></html>"},
        {"XHTML 1.0 keeps the prefix", "3.0",
         "<xsl:output method='xhtml' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><html xmlns='http://www.w3.org/1999/xhtml'><body>"
         "<svg:svg xmlns:svg='http://www.w3.org/2000/svg'/></body></html></xsl:template>",
         "<r/>",
         "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\">"
         "</svg:svg></body></html>"},
    };
    // true makes check use apply_string, so xsl:output and its serialization errors take part.
    check(rows, sizeof rows / sizeof rows[0], true);
}

// Under version 1.0 every number is a double. 9007199254740993 is 2^53 + 1, which a double cannot
// hold, so it rounds to 2^53 = 9007199254740992. Its difference from 2^53 is then 0, it compares
// equal, mod 2 gives 0, and 2 times it gives 18014398509481984.
TEST(XsltXPath10Numbers, EveryNumberIsADouble) {
    // The sum of both n elements is 2^53 + 1, which as a double again rounds to 2^53, so sum(r/n)
    // = 9007199254740992 is true.
    const char* const kSource = "<r><n>9007199254740993</n><n>1</n></r>";
    // format-number and xsl:number see the rounded value, so the digits end in 992. Two nodes
    // counted with format 'i' give "ii".
    const row rows[] = {
        {"literals past the precision of a double", "1.0",
         "<xsl:template match='/'><o><xsl:value-of select='9007199254740993 - 9007199254740992'/>|"
         "<xsl:value-of select='9007199254740993 = 9007199254740992'/>|<xsl:value-of select='9007199254740993'/>|"
         "<xsl:value-of select='-9007199254740993 + 9007199254740992'/>|"
         "<xsl:value-of select='9007199254740993 mod 2'/>|<xsl:value-of select='9007199254740992 + 1'/></o>"
         "</xsl:template>",
         kSource, "<o>0|true|9007199254740992|0|0|9007199254740992</o>"},
        {"counts, positions and sums", "1.0",
         "<xsl:template match='/'><o><xsl:for-each select='r/n'><xsl:value-of select='position() * 2'/>,"
         "</xsl:for-each><xsl:value-of select='count(r/n) * 9007199254740993'/>|"
         "<xsl:value-of select='sum(r/n)'/>|<xsl:value-of select='sum(r/n) = 9007199254740992'/>|"
         "<xsl:value-of select='count(r/n) div 4'/>|<xsl:value-of select='string-length(\"abc\") * 1.5'/></o>"
         "</xsl:template>",
         kSource, "<o>2,4,18014398509481984|9007199254740992|true|0.5|4.5</o>"},
        {"format-number and xsl:number", "1.0",
         "<xsl:template match='/'><o><xsl:value-of select=\"format-number(9007199254740993, '#,###')\"/>|"
         "<xsl:value-of select=\"format-number(count(r/n), '0.00')\"/>|<xsl:number value='9007199254740993'/>|"
         "<xsl:number value='count(r/n)' format='i'/></o></xsl:template>",
         kSource, "<o>9,007,199,254,740,992|2.00|9007199254740992|ii</o>"},
        {"an element under version 1.0 in a later stylesheet", "3.0",
         "<xsl:template match='/'><o><a xsl:version='1.0'><xsl:value-of select='9007199254740993 - 9007199254740992'/>"
         "</a><b><xsl:value-of select='9007199254740993 - 9007199254740992'/></b></o></xsl:template>",
         kSource, "<o><a>0</a><b>1</b></o>"},
        {"a later stylesheet keeps integers exact", "2.0",
         "<xsl:template match='/'><o><xsl:value-of select='9007199254740993 - 9007199254740992'/>|"
         "<xsl:value-of select='9007199254740993 = 9007199254740992'/>|<xsl:value-of select='9007199254740993'/></o>"
         "</xsl:template>",
         kSource, "<o>1|false|9007199254740993</o>"},
    };
    // The last two rows show the contrast. Under 2.0 the same literals stay exact integers and
    // give 1, false and the 993 digits. A literal element with xsl:version='1.0' in a 3.0
    // stylesheet uses doubles only inside itself: 0 in a, 1 in b.
    check(rows, sizeof rows / sizeof rows[0]);
}

}  // namespace
