// Adjacent text and CDATA siblings are one text node of the XPath data
// model: in XPath (tree-walker and VM), XSLT, XQuery and Schematron alike,
// while the tree keeps the pieces. Expected values as xsltproc and
// Saxon-HE give them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel.h"
#include "xpath/xpath_test_support.h"
#include "xslt/xslt_run_support.h"

namespace {

using xpath_test::expr_case;

// Each run of adjacent text and CDATA sits between elements or comments. In a, "t", the &amp;
// reference and the CDATA make one run, "t&cd". In b, two CDATA sections make "xy", and after the
// first i, "m", a CDATA and "o" make "mno". In c, the comment splits "p" from "q". d holds a
// single CDATA. That gives 1 + 2 + 2 + 1 = 6 runs for //text().
constexpr const char* kDoc =
    "<r>"
    "<a>t&amp;<![CDATA[cd]]></a>"
    "<b><![CDATA[x]]><![CDATA[y]]><i/>m<![CDATA[n]]>o<i/></b>"
    "<c>p<!--k--><![CDATA[q]]></c>"
    "<d><![CDATA[only]]></d>"
    "</r>";

TEST(XpathTextRuns, OneTextNodePerRun) {
    // Worked counts: b has four child nodes (xy, i, mno, i), so node()[3] is "mno". The second i
    // has five preceding nodes: a, a's one run, xy, the first i and mno.
    const expr_case cases[] = {
        {"string(/r/a/text()[1])", "t&cd"},
        {"count(/r/a/text())", "1"},
        {"count(/r/a/node())", "1"},
        {"count(//text())", "6"},
        {"count(/r/b/text())", "2"},
        {"string(/r/b/text()[1])", "xy"},
        {"string(/r/b/text()[2])", "mno"},
        {"string(/r/b/text()[last()])", "mno"},
        {"count(/r/b/node())", "4"},
        {"string(/r/b/node()[3])", "mno"},
        {"string-join(/r/b/text(), '|')", "xy|mno"},
        {"string(/r/b/i[1]/following-sibling::node()[1])", "mno"},
        {"name(/r/b/i[1]/following-sibling::node()[2])", "i"},
        {"count(/r/b/text()[2]/following-sibling::node())", "1"},
        {"string(/r/b/text()[1]/following::text()[1])", "mno"},
        {"count(/r/b/i[2]/preceding-sibling::text())", "2"},
        {"string(/r/b/i[2]/preceding::text()[1])", "mno"},
        {"count(/r/b/i[2]/preceding::node())", "5"},
        // A comment between text and CDATA keeps them two text nodes.
        {"count(/r/c/text())", "2"},
        {"string(/r/d/text())", "only"},
        {"string-length(/r/a/text())", "4"},
        {"/r/a/text() = 't&cd'", "true"},
        {"contains(/r/a/text()[1], '&c')", "true"},
        {"count(//a[contains(text()[1], 'cd')])", "1"},
        {"count(//*[text()[1] = 'xy'])", "1"},
        {"deep-equal(/r/b, parse-xml('<b>xy<i/>mno<i/></b>')/b)", "true"},
        {"deep-equal(/r/c, parse-xml('<c>p<!--z-->q</c>')/c)", "true"},
        {"deep-equal(/r/b, parse-xml('<b>x<i/>mno<i/></b>')/b)", "false"},
        {"path(/r/b/text()[2])", "/Q{}r[1]/Q{}b[1]/text()[2]"},
        {"/r/b/i[1]/following-sibling::text()[1] is /r/b/text()[2]", "true"},
        {"count(/r/b/text()[1] | /r/b/node()[1])", "1"},
    };
    // The case count is taken from the array's size in bytes over one element's size.
    xpath_test::check_cases(kDoc, cases, sizeof cases / sizeof *cases, xpath_test::node_set_form::count);
}

TEST(XpathTextRuns, ResultReadersGiveTheWholeRun) {
    xpath_test::doc_ptr d(kDoc);
    ASSERT_NE(d.doc, nullptr);
    // The path selects b's two runs, not its five text and CDATA pieces.
    quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, "/r/b/text()");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(quorvel_xpath_result_count(r), 2u);
    // Each node's value is the whole run, so the CDATA pieces come back joined.
    EXPECT_STREQ(quorvel_xpath_result_node_value(r, 0), "xy");
    EXPECT_STREQ(quorvel_xpath_result_node_value(r, 1), "mno");
    // The result's string is the first node's run only, as XPath's string() of a node-set gives.
    EXPECT_EQ(xpath_test::take(quorvel_xpath_result_string(r)), "xy");
    quorvel_xpath_result_free(r);
    // The tree keeps the pieces.
    quorvel_element* b = quorvel_element_first_child(quorvel_document_root(d.doc), "b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(quorvel_node_get_type(quorvel_node_first_child(reinterpret_cast<quorvel_node*>(b))), QUORVEL_NODE_CDATA);
}

TEST(XpathTextRuns, Xslt) {
    using xslt_run_test::apply_string;
    using xslt_run_test::sheet;
    const char* out = "<xsl:output method='text'/>";
    // The text output gives a's first run, then the count of runs over the whole document.
    EXPECT_EQ(apply_string(sheet(std::string(out) + "<xsl:template match='/'><xsl:value-of select='r/a/text()[1]'/>,"
                                                    "<xsl:value-of select='count(//text())'/></xsl:template>"),
                           kDoc),
              "t&cd,6");
    // Built-in rules and a text rule see one node per run.
    EXPECT_EQ(apply_string(sheet(std::string(out) + "<xsl:template match='text()'>[<xsl:value-of select='.'/>]</xsl:template>"),
                           kDoc),
              "[t&cd][xy][mno][p][q][only]");
    // apply-templates over b's children numbers all four nodes. The i elements take positions 2
    // and 4 but match an empty rule, so only "1:xy;3:mno;" is written.
    EXPECT_EQ(apply_string(sheet(std::string(out) +
                                 "<xsl:template match='b'><xsl:apply-templates/></xsl:template>"
                                 "<xsl:template match='text()'><xsl:value-of select='position()'/>:<xsl:value-of select='.'/>;</xsl:template>"
                                 "<xsl:template match='/'><xsl:apply-templates select='r/b'/></xsl:template>"
                                 "<xsl:template match='i'/>"),
                           kDoc),
              "1:xy;3:mno;");
    // Copying the whole run out as XML output escapes its & as &amp;, and b still counts four
    // child nodes.
    EXPECT_EQ(apply_string(sheet("<xsl:template match='/'><o><xsl:copy-of select='r/a/text()[1]'/>|"
                                 "<xsl:value-of select='count(r/b/node())'/></o></xsl:template>"),
                           kDoc),
              "<?xml version=\"1.0\"?>\n<o>t&amp;cd|4</o>");
    // This case passes "2.0" to sheet and returns b's second run through xsl:sequence.
    EXPECT_EQ(apply_string(sheet("<xsl:template match='/'><o><xsl:sequence select='r/b/text()[2]'/></o></xsl:template>",
                                 "2.0"),
                           kDoc),
              "<?xml version=\"1.0\"?>\n<o>mno</o>");
}

TEST(XpathTextRuns, XQuery) {
    xpath_test::doc_ptr d(kDoc);
    ASSERT_NE(d.doc, nullptr);
    // Both of b's runs copied into the constructed y lie next to each other, so they become one
    // text node. The '|' join therefore gives "xymno" with no separator.
    EXPECT_EQ(xpath_test::xquery_string(d.doc, "string-join((string(/r/a/text()[1]), string(count(//text())), "
                                               "string(<x>{/r/b/text()[2]}</x>), "
                                               "string-join(<y>{/r/b/text()}</y>/node() ! string(), '|')), ',')"),
              "t&cd,6,mno,xymno");
}

TEST(XpathTextRuns, Schematron) {
    // a's rule asserts one text node with the whole value, and b's rule asserts four child nodes;
    // schematron_valid is expected to give 1.
    const std::string schema =
        "<schema xmlns='http://purl.oclc.org/dsdl/schematron'><pattern><rule context='a'>"
        "<assert test='count(text()) = 1'>one</assert><assert test=\"text()[1] = 't&amp;cd'\">whole</assert>"
        "</rule><rule context='b'><assert test='count(node()) = 4'>four</assert></rule></pattern></schema>";
    EXPECT_EQ(xpath_test::schematron_valid(schema, kDoc), 1);
}

}  // namespace
