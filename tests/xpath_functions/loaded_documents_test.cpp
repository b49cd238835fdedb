// Documents that queries, stylesheets and schemas load get the attribute
// defaults their internal subset declares, as XML 1.0 asks of every
// processor: parse-xml, doc(), XSLT's document() and the stylesheet and
// schema texts themselves. The C parse functions keep their flag.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "quorvel.h"
#include "xpath/xpath_test_support.h"
#include "xslt/xslt_run_support.h"

namespace {

using xpath_test::expr_case;

// The internal subset gives g a default w of 50 and kind of a, and gives list a fixed v of 2,
// while h gets nothing. With defaults applied the three g read w as 50, 80, 50 and kind as a, a,
// b; without them only the second g has a w.
constexpr const char* kDefaulted =
    "<!DOCTYPE list [<!ATTLIST g w CDATA '50' kind (a|b) 'a'><!ATTLIST list v CDATA #FIXED '2'>]>"
    "<list><g p='x'/><g p='y' w='80'/><g p='z' kind='b'/><h/></list>";

// Writes the text under gtest's temporary directory and returns the path even when the open
// failed; each caller removes the file when done.
std::string write_file(const char* name, const char* text) {
    std::string path = testing::TempDir() + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    // EXPECT rather than ASSERT, since gtest's fatal assertions need a void function; a failed
    // open is recorded and the test goes on.
    EXPECT_NE(f, nullptr);
    if (f) {
        std::fputs(text, f);
        std::fclose(f);
    }
    return path;
}

TEST(XpathLoadedDocuments, ParseXmlAndDocApplyDefaults) {
    std::string path = write_file("quorvel_defaults_doc.xml", kDefaulted);
    // The path sits inside single quotes in the expression, so it must not itself hold a single
    // quote.
    std::string d = "doc('" + path + "')";
    const std::string exprs[][2] = {
        {"string(parse-xml('<!DOCTYPE a [<!ATTLIST a x CDATA \"1\">]><a/>')/a/@x)", "1"},
        {"string(parse-xml('<!DOCTYPE a [<!ATTLIST a x CDATA \"1\">]><a x=\"2\"/>')/a/@x)", "2"},
        {"count(parse-xml('<!DOCTYPE a [<!ATTLIST a x CDATA #IMPLIED>]><a/>')/a/@x)", "0"},
        {"count(" + d + "//g[@w])", "3"},
        {"string-join(" + d + "//g/@w, ',')", "50,80,50"},
        {"string-join(" + d + "//g/@kind, ',')", "a,a,b"},
        {"count(" + d + "//h/@*)", "0"},
        {"string(" + d + "/list/@v)", "2"},
    };
    // The context document is only a place to evaluate from: each expression reads its own
    // document through parse-xml or doc().
    xpath_test::doc_ptr ctx("<r/>");
    ASSERT_NE(ctx.doc, nullptr);
    for (const auto& e : exprs)
        EXPECT_EQ(xpath_test::eval_text(ctx.doc, e[0].c_str(), xpath_test::node_set_form::count), e[1]) << e[0];
    // XQuery's doc() reads the same way.
    EXPECT_EQ(xpath_test::xquery_string(ctx.doc, "count(" + d + "//g[@w = 50])"), "2");
    std::remove(path.c_str());
}

// doc_ptr parses without QUORVEL_PARSE_DTD_DEFAULTS, so the count is 1 (only the w written in the
// text); the flagged parse of the same text gives 3.
TEST(XpathLoadedDocuments, CParseFunctionsKeepTheirFlag) {
    xpath_test::doc_ptr plain(kDefaulted);
    ASSERT_NE(plain.doc, nullptr);
    EXPECT_EQ(xpath_test::eval_text(plain.doc, "count(//g[@w])", xpath_test::node_set_form::count), "1");
    int status = 0;
    quorvel_document* flagged =
        quorvel_parse_string_flags(kDefaulted, std::strlen(kDefaulted), QUORVEL_PARSE_DTD_DEFAULTS, &status);
    ASSERT_NE(flagged, nullptr);
    EXPECT_EQ(xpath_test::eval_text(flagged, "count(//g[@w])", xpath_test::node_set_form::count), "3");
    // The flagged document comes straight from the C API, so the test frees it itself.
    quorvel_document_free(flagged);
}

TEST(XpathLoadedDocuments, XsltDocumentAndStylesheetText) {
    using xslt_run_test::apply_string;
    using xslt_run_test::sheet;
    std::string path = write_file("quorvel_defaults_xslt.xml", kDefaulted);
    EXPECT_EQ(apply_string(sheet("<xsl:output method='text'/><xsl:template match='/'><xsl:value-of select=\"count(document('" +
                                 path + "')//g[@w])\"/></xsl:template>"),
                           "<r/>"),
              "3");
    // The stylesheet's own internal subset: a defaulted select.
    std::string defaulted_sheet =
        "<!DOCTYPE xsl:stylesheet [<!ATTLIST xsl:value-of select CDATA \"'from the DTD'\">]>" +
        sheet("<xsl:output method='text'/><xsl:template match='/'><xsl:value-of/></xsl:template>");
    // The value-of has no select in its text; the DTD supplies the literal 'from the DTD' as its
    // expression, whose value is the output expected here.
    EXPECT_EQ(apply_string(defaulted_sheet, "<r/>"), "from the DTD");
    std::remove(path.c_str());
}

TEST(XpathLoadedDocuments, SchematronSchemaText) {
    // The default makes every assert false: the instance is invalid.
    const std::string schema =
        "<!DOCTYPE schema [<!ATTLIST assert test CDATA 'false()'>]>"
        "<schema xmlns='http://purl.oclc.org/dsdl/schematron'><pattern><rule context='r'><assert>never</assert>"
        "</rule></pattern></schema>";
    // The assert in the schema text has no test attribute, so the result rests wholly on the DTD
    // default.
    EXPECT_EQ(xpath_test::schematron_valid(schema, "<r/>"), 0);
}

}  // namespace
