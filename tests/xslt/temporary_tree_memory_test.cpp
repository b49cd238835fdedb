// Memory of the temporary trees a run builds (variables and parameters with
// content, result tree fragments read through exsl:node-set), counted by
// the library's allocation hooks: a tree goes when its variable goes, so a
// run over a larger source holds no more of them at once, and a run whose
// output grows with the source grows in proportion, not faster.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "quorvel.h"
#include "support/peak_memory.h"
#include "xslt_run_support.h"

namespace {

// Shaped like DocBook's stylesheets: many global parameters, and for every
// section several variables with content, a parameter with content passed
// to a named template, and a fragment read as a node-set. ITEM is what each
// section writes to the result.
std::string docbook_like_sheet(const std::string& item) {
    std::string params;
    for (int i = 0; i < 150; i++)
        params += "<xsl:param name='param." + std::to_string(i) + "' select=\"'v" + std::to_string(i) + "'\"/>";
    return xslt_run_test::sheet(
        params +
            "<xsl:template match='/'><out n='{count(//section)}'><xsl:apply-templates select='//section'/></out>"
            "</xsl:template>"
            "<xsl:template name='gentext'><xsl:param name='key'/><xsl:param name='text'/>"
            "<xsl:variable name='lookup'><entry key='{$key}'><xsl:copy-of select='$text'/></entry></xsl:variable>"
            "<xsl:value-of select=\"exsl:node-set($lookup)/entry[@key = $key]\"/></xsl:template>"
            "<xsl:template match='section'>"
            "<xsl:variable name='title'><b><xsl:value-of select='title'/></b><xsl:value-of select='$param.7'/></xsl:variable>"
            "<xsl:variable name='paras'><xsl:for-each select='para'><p n='{position()}'><xsl:value-of select='.'/></p>"
            "</xsl:for-each></xsl:variable>"
            "<xsl:variable name='ps' select='exsl:node-set($paras)/p'/>"
            "<xsl:variable name='label'><xsl:call-template name='gentext'><xsl:with-param name='key' select=\"'section'\"/>"
            "<xsl:with-param name='text'><i><xsl:value-of select='$title'/></i></xsl:with-param></xsl:call-template>"
            "</xsl:variable>"
            "<xsl:if test='count($ps) != count(para) or string($label) != string($title)'><wrong/></xsl:if>" +
            item + "</xsl:template>",
        "1.0", " xmlns:exsl='http://exslt.org/common' extension-element-prefixes='exsl'");
}

std::string article(int sections) {
    std::string xml = "<article>";
    for (int i = 0; i < sections; i++) {
        xml += "<section><title>Section " + std::to_string(i) + "</title>";
        for (int p = 0; p < 4; p++) xml += "<para>Paragraph " + std::to_string(p) + " of the section text.</para>";
        xml += "</section>";
    }
    return xml + "</article>";
}

struct run_figures {
    int64_t peak = -1;     // most bytes the hooks held at once during the run
    std::string result;    // the serialized result, or the error
};

// Compiles and parses first, then counts what the run itself asks of the
// hooks until its result is freed.
run_figures measure(const std::string& xsl, int sections) {
    run_figures f;
    std::string xml = article(sections);
    quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
    quorvel_document* src = quorvel_parse_string(xml.data(), xml.size(), nullptr);
    if (x && src) {
        peak_memory::start();
        quorvel_document* out = quorvel_xslt_apply(x, src);
        f.result = out ? xslt_run_test::show(out) : std::string("ERROR: ") + quorvel_last_error();
        quorvel_document_free(out);
        peak_memory::stop();
        f.peak = peak_memory::peak;
    }
    quorvel_document_free(src);
    quorvel_xslt_free(x);
    return f;
}

TEST(XsltTemporaryTreeMemory, TreesGoWithTheirVariables) {
    // The result is one element whatever the source: what the run holds at
    // its highest is the trees of one section, not of all sections so far.
    std::string xsl = docbook_like_sheet("");
    run_figures small = measure(xsl, 100);
    run_figures large = measure(xsl, 800);
    ASSERT_EQ(small.result, "<out n=\"100\"/>");
    ASSERT_EQ(large.result, "<out n=\"800\"/>");
    ASSERT_GT(small.peak, 0);
    EXPECT_LE(large.peak, small.peak + small.peak / 2)
        << "peak bytes: " << small.peak << " for 100 sections, " << large.peak << " for 800";
}

TEST(XsltTemporaryTreeMemory, GrowsInProportionWithTheSource) {
    // Each section writes its title and paragraphs: twice the article, at
    // most 2.5 times the memory.
    std::string xsl = docbook_like_sheet("<s><xsl:copy-of select='$title'/><xsl:copy-of select='$ps'/></s>");
    for (int sections : {200, 400}) {
        run_figures once = measure(xsl, sections);
        run_figures twice = measure(xsl, sections * 2);
        ASSERT_EQ(once.result.rfind("<out n=\"" + std::to_string(sections) + "\"><s><b>Section 0</b>v7<p n=\"1\">", 0),
                  0u)
            << once.result.substr(0, 200);
        ASSERT_EQ(twice.result.find("<wrong/>"), std::string::npos);
        ASSERT_GT(once.peak, 0);
        EXPECT_LE(twice.peak * 2, once.peak * 5)
            << "peak bytes: " << once.peak << " for " << sections << " sections, " << twice.peak << " for twice";
    }
}

TEST(XsltTemporaryTreeMemory, KeysAndNumbersSeeEachTreeAfresh) {
    // Every section's fragment is freed before the next is made, often at
    // the same address: the key index and the numbering of one tree must
    // not answer for the next.
    std::string xsl = xslt_run_test::sheet(
        "<xsl:key name='k' match='v' use='@n'/>"
        "<xsl:template match='/'><out><xsl:apply-templates select='//section'/></out></xsl:template>"
        "<xsl:template match='section'>"
        "<xsl:variable name='rtf'><v n='x' t='{title}'/><v n='y'/></xsl:variable>"
        "<xsl:for-each select='exsl:node-set($rtf)'><xsl:value-of select=\"key('k', 'x')/@t\"/>:"
        "<xsl:for-each select='*'><xsl:number level='any'/></xsl:for-each>;</xsl:for-each></xsl:template>",
        "1.0", " xmlns:exsl='http://exslt.org/common' extension-element-prefixes='exsl'");
    run_figures f = measure(xsl, 3);
    EXPECT_EQ(f.result, "<out>Section 0:12;Section 1:12;Section 2:12;</out>");
}

}  // namespace
