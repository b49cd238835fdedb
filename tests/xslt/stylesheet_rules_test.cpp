// Rules real stylesheets (DocBook XSL among them) lean on: the context of
// with-params, namespaces declared on an instruction, attribute-set member
// names as value templates, document() bases and external entities.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "xslt_run_support.h"

using namespace xslt_run_test;

namespace {

// Each with-param here is evaluated once, at the apply-templates call. Every selected node
// therefore receives the same value, computed from the caller's context node, position and size.
TEST(XsltStylesheetRules, WithParamsSeeTheCallersContext) {
    // In "position and size" the for-each visits two c elements and, for each, applies templates
    // to both d siblings. The parameter is computed in the for-each's context, so both d's of the
    // first pass see 1/2 and both of the second see 2/2, giving [1/2][1/2][2/2][2/2].
    const row rows[] = {
        // The parameter's select is evaluated where the call stands, not on
        // each selected node (DocBook's table cells lean on this).
        {"current node", "1.0",
         "<xsl:template match='/r'><xsl:apply-templates select='c'>"
         "<xsl:with-param name='p' select='name(.)'/></xsl:apply-templates></xsl:template>"
         "<xsl:template match='c'><xsl:param name='p'/>[<xsl:value-of select='$p'/>]</xsl:template>",
         "<r><c/><c/></r>", "[r][r]"},
        {"position and size", "1.0",
         "<xsl:template match='/'><xsl:for-each select='r/c'><xsl:apply-templates select='../d'>"
         "<xsl:with-param name='p' select='concat(position(), \"/\", last())'/></xsl:apply-templates>"
         "</xsl:for-each></xsl:template>"
         "<xsl:template match='d'><xsl:param name='p'/>[<xsl:value-of select='$p'/>]</xsl:template>",
         "<r><c/><c/><d/><d/></r>", "[1/2][1/2][2/2][2/2]"},
        {"content of a with-param", "1.0",
         "<xsl:template match='/r'><xsl:apply-templates select='c'>"
         "<xsl:with-param name='p'><xsl:value-of select='count(c)'/></xsl:with-param>"
         "</xsl:apply-templates></xsl:template>"
         "<xsl:template match='c'><xsl:param name='p'/>[<xsl:value-of select='$p'/>]</xsl:template>",
         "<r><c/><c/><c/></r>", "[3][3][3]"},
        {"apply-templates without select passes its parameters", "1.0",
         "<xsl:template match='/r'><xsl:apply-templates>"
         "<xsl:with-param name='p' select='\"x\"'/></xsl:apply-templates></xsl:template>"
         "<xsl:template match='c'><xsl:param name='p'/>[<xsl:value-of select='$p'/>]</xsl:template>",
         "<r><c/><c/></r>", "[x][x]"},
        {"apply-templates without select counts the children the built-in rule processes", "1.0",
         "<xsl:strip-space elements='*'/><xsl:template match='/r'><xsl:apply-templates>"
         "<xsl:with-param name='p' select='\"x\"'/></xsl:apply-templates></xsl:template>"
         "<xsl:template match='c'><xsl:param name='p'/>[<xsl:value-of select='concat($p, position(), last())'/>]"
         "</xsl:template>",
         "<r>\n  <c/>\n  <c/>\n</r>", "[x12][x22]"},
        {"apply-templates without select sorts", "1.0",
         "<xsl:template match='/r'><xsl:apply-templates><xsl:sort select='@k'/></xsl:apply-templates>"
         "</xsl:template><xsl:template match='c'><xsl:value-of select='@k'/></xsl:template>",
         "<r><c k='b'/><c k='a'/></r>", "ab"},
    };
    // std::size takes the row count from the array, so adding a row needs no other change.
    check_rows(rows, std::size(rows));
}

// The prefix d is bound only on the instruction or its template, and the test expression must see
// that binding. The source's default namespace urn:d lets e match d:e only when d resolves to
// urn:d.
TEST(XsltStylesheetRules, NamespacesDeclaredOnTheInstructionItself) {
    // In the third row the template binds d to urn:other. The result "yes" shows the nearer
    // binding on xsl:when is used; with the outer binding d:e would match nothing and the output
    // would be "no".
    const row rows[] = {
        {"xsl:when", "1.0",
         "<xsl:template match='/'><xsl:choose>"
         "<xsl:when xmlns:d='urn:d' test='d:e'>yes</xsl:when><xsl:otherwise>no</xsl:otherwise>"
         "</xsl:choose></xsl:template>",
         "<e xmlns='urn:d'/>", "yes"},
        {"xsl:if", "1.0",
         "<xsl:template match='/'><xsl:if xmlns:d='urn:d' test='d:e'>yes</xsl:if></xsl:template>",
         "<e xmlns='urn:d'/>", "yes"},
        {"an inner declaration hides an outer one", "1.0",
         "<xsl:template match='/' xmlns:d='urn:other'><xsl:choose>"
         "<xsl:when xmlns:d='urn:d' test='d:e'>yes</xsl:when><xsl:otherwise>no</xsl:otherwise>"
         "</xsl:choose></xsl:template>",
         "<e xmlns='urn:d'/>", "yes"},
    };
    check_rows(rows, std::size(rows));
}

// The names of attribute-set members are worked out when the set is used, with stylesheet
// variables, the context node and a computed namespace all available.
TEST(XsltStylesheetRules, AttributeSetMemberNamesAreValueTemplates) {
    // In "name from the context node" the template matches the root, so name(*) is the document
    // element's name, r, giving r="v". In the last row both members end up named x, and the later
    // one, value 2, replaces the first.
    const row rows[] = {
        {"name from a variable", "1.0",
         "<xsl:variable name='side' select='\"left\"'/>"
         "<xsl:attribute-set name='a'><xsl:attribute name='margin-{$side}'>1</xsl:attribute></xsl:attribute-set>"
         "<xsl:template match='/'><o xsl:use-attribute-sets='a'/></xsl:template>",
         "<r/>", "<o margin-left=\"1\"/>"},
        {"name from the context node", "1.0",
         "<xsl:attribute-set name='a'><xsl:attribute name='{name(*)}'>v</xsl:attribute></xsl:attribute-set>"
         "<xsl:template match='/'><xsl:element name='o' use-attribute-sets='a'/></xsl:template>",
         "<r/>", "<o r=\"v\"/>"},
        {"namespace attribute", "1.0",
         "<xsl:attribute-set name='a'><xsl:attribute name='p:x' namespace='{\"urn:p\"}'>v</xsl:attribute>"
         "</xsl:attribute-set><xsl:template match='/'><o xsl:use-attribute-sets='a'/></xsl:template>",
         "<r/>", "<o xmlns:p=\"urn:p\" p:x=\"v\"/>"},
        {"a later member of the computed name wins", "1.0",
         "<xsl:attribute-set name='a'><xsl:attribute name='{\"x\"}'>1</xsl:attribute>"
         "<xsl:attribute name='x'>2</xsl:attribute></xsl:attribute-set>"
         "<xsl:template match='/'><o xsl:use-attribute-sets='a'/></xsl:template>",
         "<r/>", "<o x=\"2\"/>"},
    };
    check_rows(rows, std::size(rows));
}

// A computed name that is not a legal XML name must end the run with an error instead of producing
// output.
TEST(XsltStylesheetRules, AttributeSetMemberWithAnUnusableNameFailsTheRun) {
    // "1x" begins with a digit, which an XML name may not do.
    std::string out = run(sheet("<xsl:attribute-set name='a'><xsl:attribute name='{\"1x\"}'>v</xsl:attribute>"
                                "</xsl:attribute-set><xsl:template match='/'><o xsl:use-attribute-sets='a'/>"
                                "</xsl:template>"),
                          "<r/>");
    // The streamed text makes a failure show what the run actually returned.
    EXPECT_TRUE(starts_with(out, "ERROR: ")) << out;
}

TEST(XsltStylesheetRules, WhitespaceTextInAVariablesContent) {
    // In the first row the space between the first two value-ofs is whitespace-only stylesheet
    // text and is dropped, while the xsl:text space stays, so v is "12 3". In "only an xsl:text"
    // the newlines and indentation go but the single space survives, so string-length is 1.
    const row rows[] = {
        // Whitespace text of the stylesheet goes, but xsl:text and
        // xml:space="preserve" keep theirs, also at the top level of a
        // variable's content.
        {"xsl:text between value-ofs", "1.0",
         "<xsl:template match='/'><xsl:variable name='v'><xsl:value-of select='1'/> <xsl:value-of select='2'/>"
         "<xsl:text> </xsl:text><xsl:value-of select='3'/></xsl:variable>[<xsl:value-of select='$v'/>]"
         "</xsl:template>",
         "<r/>", "[12 3]"},
        {"only an xsl:text", "1.0",
         "<xsl:template match='/'><xsl:variable name='v'>\n  <xsl:text> </xsl:text>\n</xsl:variable>"
         "<o>[<xsl:value-of select='$v'/>]<xsl:value-of select='string-length($v)'/></o></xsl:template>",
         "<r/>", "<o>[ ]1</o>"},
        {"xml:space preserve", "1.0",
         "<xsl:template match='/'><xsl:variable name='v' xml:space='preserve'> <xsl:value-of select='1'/> "
         "</xsl:variable>[<xsl:value-of select='$v'/>]</xsl:template>",
         "<r/>", "[ 1 ]"},
        {"text beside an element", "1.0",
         "<xsl:template match='/'><xsl:variable name='v'><xsl:text> </xsl:text><b>w</b></xsl:variable>"
         "[<xsl:value-of select='$v'/>]</xsl:template>",
         "<r/>", "[ w]"},
        {"a with-param's content", "1.0",
         "<xsl:template match='/'><xsl:call-template name='t'><xsl:with-param name='p'><xsl:text> </xsl:text>"
         "</xsl:with-param></xsl:call-template></xsl:template>"
         "<xsl:template name='t'><xsl:param name='p'/><o>[<xsl:value-of select='$p'/>]</o></xsl:template>",
         "<r/>", "<o>[ ]</o>"},
    };
    check_rows(rows, std::size(rows));
}

TEST(XsltStylesheetRules, SpaceNamesWithoutAPrefixTakeTheDefaultXPathNamespace) {
    // From version 2.0 on an unprefixed name in xsl:strip-space or
    // xsl:preserve-space means the xpath-default-namespace in force there;
    // under version 1.0 rules it means no namespace.
    const char* in_d = "<a xmlns='urn:d'> <b> </b> <c> </c> </a>";
    // show_all reports how many text nodes remain anywhere in the source after whitespace
    // stripping.
    const char* show_all = "<xsl:template match='/'><o><xsl:value-of select='count(//text())'/></o></xsl:template>";
    // strip_a is a named string declared before rows, so the pointers taken with c_str() stay
    // valid while the rows are checked.
    const std::string strip_a = std::string("<xsl:strip-space elements='a b'/>") + show_all;
    // in_d has five whitespace text nodes: three children of a, plus one each inside b and c.
    // Stripping a and b in urn:d removes four and leaves 1. When the names match nothing, all 5
    // remain. Preserve-space for b and c under strip-space * keeps exactly their 2.
    const row rows[] = {
        {"on the stylesheet element", "2.0", strip_a.c_str(), in_d, "<o>1</o>", " xpath-default-namespace='urn:d'"},
        {"3.0", "3.0", strip_a.c_str(), in_d, "<o>1</o>", " xpath-default-namespace='urn:d'"},
        {"on the declaration itself", "2.0",
         "<xsl:strip-space elements='*' /><xsl:preserve-space elements='c' xpath-default-namespace='urn:d'/>"
         "<xsl:template match='/'><o><xsl:value-of select='count(//text())'/></o></xsl:template>",
         in_d, "<o>1</o>"},
        {"preserve-space over strip-space *", "2.0",
         "<xsl:strip-space elements='*'/><xsl:preserve-space elements='b c'/>"
         "<xsl:template match='/'><o><xsl:value-of select='count(//text())'/></o></xsl:template>",
         in_d, "<o>2</o>", " xpath-default-namespace='urn:d'"},
        {"no-namespace elements no longer named", "2.0", strip_a.c_str(), "<a> <b> </b> <c> </c> </a>", "<o>5</o>",
         " xpath-default-namespace='urn:d'"},
        {"a prefixed name keeps its prefix's namespace", "2.0",
         "<xsl:strip-space elements='p:a p:b'/><xsl:template match='/'><o><xsl:value-of select='count(//text())'/></o>"
         "</xsl:template>",
         in_d, "<o>1</o>", " xmlns:p='urn:d' exclude-result-prefixes='p' xpath-default-namespace='urn:other'"},
        {"version 1.0 reads no default", "1.0", strip_a.c_str(), in_d, "<o>5</o>",
         " xpath-default-namespace='urn:d'"},
        {"an empty default is no namespace", "2.0", strip_a.c_str(), "<a> <b> </b> <c> </c> </a>", "<o>1</o>",
         " xpath-default-namespace=''"},
    };
    // In "an empty default is no namespace", xpath-default-namespace='' lets a and b match the
    // no-namespace source, so four nodes go and 1 remains.
    check_rows(rows, std::size(rows));
}

TEST(XsltStylesheetRules, PreservedWhitespaceBeforeParamsAndSortsGoes) {
    // The expected outputs hold no newline or indentation, so the dropped text was not written
    // either. In the sort row the values 2 and 1 come out as 12, showing the sort stayed the
    // loop's first child and took effect.
    const row rows[] = {
        // Whitespace text in front of xsl:param and xsl:sort goes even under
        // xml:space="preserve" (else the parameter would not open the
        // template or the sort would not open the loop).
        {"before a template parameter", "1.0",
         "<xsl:template match='/'><o><xsl:call-template name='t'><xsl:with-param name='p' select='5'/>"
         "</xsl:call-template></o></xsl:template>"
         "<xsl:template name='t' xml:space='preserve'>\n  <xsl:param name='p'/>[<xsl:value-of select='$p'/>]"
         "</xsl:template>",
         "<r/>", "<o>[5]</o>"},
        {"before a sort", "1.0",
         "<xsl:template match='/'><o xml:space='preserve'><xsl:for-each select='r/i'>\n <xsl:sort select='.'/>"
         "<xsl:value-of select='.'/></xsl:for-each></o></xsl:template>",
         "<r><i>2</i><i>1</i></r>", "<o xml:space=\"preserve\">12</o>"},
    };
    check_rows(rows, std::size(rows));
}

TEST(XsltStylesheetRules, AdjacentTextInATemporaryTreeIsOneNode) {
    // In the top-level row a literal a, a value-of giving b and an xsl:text c are three pieces. A
    // count of 1 and the string abc show they merged into one text node. In the element row the
    // for-each visits a single child, so one bracketed [a1b] appears.
    const row rows[] = {
        // The pieces of a variable's content make one text node, inside
        // elements and at the top level (DocBook's man pages count on it).
        {"top level", "1.0",
         "<xsl:template match='/'><xsl:variable name='v'>a<xsl:value-of select='\"b\"'/><xsl:text>c</xsl:text>"
         "</xsl:variable><o><xsl:value-of select='count(exsl:node-set($v)/node())'/>:"
         "<xsl:value-of select='exsl:node-set($v)/text()'/></o></xsl:template>",
         "<r/>", "<o>1:abc</o>", " xmlns:exsl='http://exslt.org/common' exclude-result-prefixes='exsl'"},
        {"inside an element", "1.0",
         "<xsl:template match='/'><xsl:variable name='v'><e>a<xsl:value-of select='1'/>b</e></xsl:variable>"
         "<o><xsl:for-each select='exsl:node-set($v)/e/node()'>[<xsl:value-of select='.'/>]</xsl:for-each></o>"
         "</xsl:template>",
         "<r/>", "<o>[a1b]</o>", " xmlns:exsl='http://exslt.org/common' exclude-result-prefixes='exsl'"},
    };
    check_rows(rows, std::size(rows));
}

// A folder of files for one test, removed afterwards.
class XsltFiles : public ::testing::Test {
protected:
    // Each test gets a fresh folder before its body runs.
    void SetUp() override {
        // The folder name joins the process id and the current test's name, so separate tests and
        // concurrent test processes do not share files.
        dir_ = std::filesystem::temp_directory_path() /
               ("quorvel-xslt-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // create_directories also makes dir_ itself. Tests write into sub/, and std::ofstream does
        // not create missing folders.
        std::filesystem::create_directories(dir_ / "sub");
    }
    // remove_all deletes the folder and every file written, including after a failed test.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before a later call reads it. Binary mode writes the text byte for byte. A
        // failure to open is not reported.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    // Gives the full file name inside the test folder. It is used both to load stylesheets and to
    // build xml:base values in sources.
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // The result of the stylesheet file over source, or "COMPILE ERROR: ...".
    std::string run_file(const std::string& name, const std::string& source) {
        // Loading by file name makes the stylesheet's own location the base for includes and
        // relative document names.
        quorvel_xslt* x = quorvel_xslt_parse_file(path(name).c_str());
        // On a compile failure nothing else has been allocated yet, so returning here leaves
        // nothing to free.
        if (!x) return std::string("COMPILE ERROR: ") + quorvel_last_error();
        quorvel_document* src = quorvel_parse_string(source.data(), source.size(), nullptr);
        // If the source fails to parse, the transform is skipped and out stays null. The next line
        // then reports that failure with the same ERROR: prefix as a failed transform.
        quorvel_document* out = src ? quorvel_xslt_apply(x, src) : nullptr;
        // ERROR: marks source or run failures, as distinct from COMPILE ERROR:. The text is
        // captured before anything is freed.
        std::string shown = out ? show(out) : std::string("ERROR: ") + quorvel_last_error();
        // The result, the source and the stylesheet are released in that order before the captured
        // text is returned.
        quorvel_document_free(out);
        quorvel_document_free(src);
        quorvel_xslt_free(x);
        return shown;
    }
    // Set in SetUp and removed with its contents in TearDown.
    std::filesystem::path dir_;
};

// Traced: main's document('') is main.xsl, giving main. The inner template's document('') is
// mod.xsl, giving module. list.xml is found in sub/, and its href data.xml resolves against
// list.xml's folder, giving found. Main's own document('sub/data.xml') gives the last found.
TEST_F(XsltFiles, DocumentResolvesAgainstTheModuleAndTheNodesDocument) {
    // The included module sits in sub/ with the data files: its document('')
    // is itself, its relative names are taken from its own folder, and a
    // name held in a loaded file is taken from that file's folder.
    write("sub/list.xml", "<list><item href='data.xml'/></list>");
    write("sub/data.xml", "<data>found</data>");
    write("sub/mod.xsl",
          "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' xmlns:m='urn:m'>"
          "<m:own>module</m:own>"
          "<xsl:template name='inner'>"
          "<xsl:value-of select=\"document('')/*/m:own\"/>,"
          "<xsl:value-of select=\"document(document('list.xml')/list/item/@href)/data\"/>"
          "</xsl:template></xsl:stylesheet>");
    write("main.xsl",
          "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' xmlns:m='urn:m' "
          "exclude-result-prefixes='m'><xsl:include href='sub/mod.xsl'/><m:own>main</m:own>"
          "<xsl:template match='/'><o><xsl:value-of select=\"document('')/*/m:own\"/>,"
          "<xsl:call-template name='inner'/>,"
          "<xsl:value-of select=\"document('sub/data.xml')/data\"/></o></xsl:template></xsl:stylesheet>");
    EXPECT_EQ(run_file("main.xsl", "<r/>"), "<o>main,module,found,found</o>");
}

TEST_F(XsltFiles, DocumentInAGlobalOfAnIncludedModule) {
    // Only sub/data.xml exists. The global d therefore yields g only if document('data.xml')
    // resolves against the included module's folder, even though d is read from main.xsl's
    // template.
    write("sub/data.xml", "<data>g</data>");
    write("sub/mod.xsl",
          "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
          "<xsl:variable name='d' select=\"document('data.xml')\"/></xsl:stylesheet>");
    write("main.xsl",
          "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
          "<xsl:include href='sub/mod.xsl'/>"
          "<xsl:template match='/'><o><xsl:value-of select='$d/data'/></o></xsl:template></xsl:stylesheet>");
    EXPECT_EQ(run_file("main.xsl", "<r/>"), "<o>g</o>");
}

TEST_F(XsltFiles, DocAndFragmentsResolveAgainstTheModuleFile) {
    // doc('') is the module's own file and doc() names are taken from its
    // folder, in an included module too; a fragment identifier in
    // document() names a part of a document, not another one.
    write("sub/data.xml", "<data>d</data>");
    // Under version 2.0, value-of over the two-item sequence joins module and d with a space,
    // giving "module d".
    write("sub/mod.xsl",
          "<xsl:stylesheet version='2.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' xmlns:m='urn:m'>"
          "<m:own>module</m:own>"
          "<xsl:template name='inner'>"
          "<xsl:value-of select=\"doc('')/*/m:own, doc('data.xml')/data\"/>,"
          "<xsl:value-of select=\"count(document('data.xml#a') | document('data.xml#b') | document('data.xml'))\"/>"
          "</xsl:template></xsl:stylesheet>");
    // The three document() calls name data.xml with fragment #a, fragment #b and no fragment. A
    // union count of 1 shows all three gave the same document node.
    write("main.xsl",
          "<xsl:stylesheet version='2.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' xmlns:m='urn:m' "
          "exclude-result-prefixes='m'><xsl:include href='sub/mod.xsl'/><m:own>main</m:own>"
          "<xsl:template match='/'><o><xsl:value-of select=\"doc('')/*/m:own\"/>,"
          "<xsl:call-template name='inner'/></o></xsl:template></xsl:stylesheet>");
    EXPECT_EQ(run_file("main.xsl", "<r/>"), "<o>main,module d,1</o>");
}

TEST_F(XsltFiles, DocumentFollowsXmlBaseInTheSourceFromVersion2) {
    // From version 2.0 on a name held in a source node resolves against the
    // node's base URI, its xml:base and its ancestors' included; a loaded
    // document's base URI is the file it was read from.
    write("sub/x.xml", "<x>sub</x>");
    write("x.xml", "<x>top</x>");
    // The source is parsed from memory, so only xml:base gives its nodes a file location. e's base
    // is the sub folder. f's '..' is taken relative to e's base, leading back to the test folder,
    // so f's x.xml is the top file.
    const std::string source = "<r><e xml:base='" + path("sub") + "/'><d href='x.xml'/><f xml:base='..'><d href='x.xml'/></f></e></r>";
    // Each case gives a stylesheet version, an XPath select and the text expected inside o.
    struct {
        const char* version;
        const char* select;
        const char* expected;
    } cases[] = {
        {"2.0", "document(//e/d/@href)", "sub"},
        {"3.0", "document(//e/d/@href)", "sub"},
        {"2.0", "document(//f/d/@href)", "top"},
        {"2.0", "document('x.xml', //e/d)", "sub"},
        {"2.0", "every $d in document(//e/d/@href) satisfies base-uri($d) = base-uri($d/*)", "true"},
        {"2.0", "ends-with(base-uri(document(//e/d/@href)/*), '/sub/x.xml')", "true"},
        {"2.0", "base-uri(document(//e/d/@href)) instance of xs:anyURI", "true"},
        // Version 1.0 reads names in the source against the working folder.
        {"1.0", "count(document(//e/d/@href))", "0"},
    };
    // In "document('x.xml', //e/d)" the second argument supplies the base, so the name, although
    // written in the stylesheet, resolves to sub/x.xml.
    for (const auto& t : cases) {
        // Any failure is labelled with the case's version and expression.
        SCOPED_TRACE(std::string(t.version) + " " + t.select);
        // main.xsl is rewritten for each case. The select is placed inside a double-quoted
        // attribute, so a select may use only single quotes.
        write("main.xsl", std::string("<xsl:stylesheet version='") + t.version +
                              "' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'><xsl:template match='/'><o>"
                              "<xsl:value-of select=\"" + t.select + "\"/></o></xsl:template></xsl:stylesheet>");
        EXPECT_EQ(run_file("main.xsl", source), std::string("<o>") + t.expected + "</o>");
    }
}

TEST_F(XsltFiles, StripSpaceReachesLoadedDocuments) {
    // Whitespace text in a document that doc() or document() reads is
    // stripped as in the source, preserve-space and xml:space kept.
    write("data.xml", "<d>\n <a> </a>\n <keep> </keep>\n <a xml:space='preserve'> </a>\n</d>");
    // Both functions must strip a loaded document the same way.
    const char* const calls[] = {"doc('data.xml')", "document('data.xml')"};
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        write("main.xsl",
              std::string("<xsl:stylesheet version='2.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                          "<xsl:strip-space elements='*'/><xsl:preserve-space elements='keep'/>"
                          "<xsl:template match='/'><xsl:copy-of select=\"") +
                  call + "\"/></xsl:template></xsl:stylesheet>");
        EXPECT_EQ(run_file("main.xsl", "<r/>"), "<d><a/><keep> </keep><a xml:space=\"preserve\"> </a></d>");
    }
}

// xml:base='sub/' on the root makes the include of mod.xsl and doc('data.xml') resolve inside
// sub/, giving inc and sub. The i element's '..' is taken relative to sub/, so top.xml is read
// from the test folder. The literal xml:base attribute is also copied to the output.
TEST_F(XsltFiles, XmlBaseInTheStylesheetMovesRelativeNames) {
    // xml:base on the root moves doc() names and include hrefs; on a
    // literal result element, the names of what stands inside it; "..",
    // with no slash after it, names a folder.
    write("sub/data.xml", "<data>sub</data>");
    write("top.xml", "<data>top</data>");
    write("sub/mod.xsl",
          "<xsl:stylesheet version='2.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
          "<xsl:template name='inc'>inc</xsl:template></xsl:stylesheet>");
    write("main.xsl",
          "<xsl:stylesheet version='2.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' xml:base='sub/'>"
          "<xsl:include href='mod.xsl'/>"
          "<xsl:template match='/'><o><xsl:value-of select=\"doc('data.xml')\"/>,"
          "<i xml:base='..'><xsl:value-of select=\"document('top.xml')\"/></i>,"
          "<xsl:call-template name='inc'/></o></xsl:template></xsl:stylesheet>");
    EXPECT_EQ(run_file("main.xsl", "<r/>"), "<o>sub,<i xml:base=\"..\">top</i>,inc</o>");
}

TEST_F(XsltFiles, ExternalParameterEntitiesFailTheCompileByName) {
    // The entity file declares a general entity whose replacement text is a quoted string, used as
    // translate's third argument.
    write("sub/ents.ent", "<!ENTITY lowercase \"'abc'\">");
    const std::string body =
        "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
        "<xsl:template match='/'><o><xsl:value-of select='translate(\"ABC\", \"ABC\", &lowercase;)'/></o>"
        "</xsl:template></xsl:stylesheet>";
    // The reference %ents; in the internal subset would pull in the file. The compile must refuse
    // it and name the entity.
    write("main.xsl", "<!DOCTYPE xsl:stylesheet [\n<!ENTITY % ents SYSTEM \"sub/ents.ent\">\n%ents;\n]>" + body);
    std::string out = run_file("main.xsl", "<r/>");
    // find is used instead of equality, so only these pieces of the message are fixed.
    EXPECT_NE(out.find("COMPILE ERROR: "), std::string::npos) << out;
    EXPECT_NE(out.find("%ents"), std::string::npos) << out;
    EXPECT_NE(out.find("external entities are not read"), std::string::npos) << out;

    // The same in an included module names that module.
    write("sub/mod.xsl", "<!DOCTYPE xsl:stylesheet [\n<!ENTITY % ents SYSTEM \"ents.ent\">\n%ents;\n]>" + body);
    // inc.xsl has no DOCTYPE of its own. The error must name the included module where the
    // external entity is declared.
    write("inc.xsl",
          "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
          "<xsl:include href='sub/mod.xsl'/></xsl:stylesheet>");
    out = run_file("inc.xsl", "<r/>");
    EXPECT_NE(out.find("mod.xsl"), std::string::npos) << out;
    EXPECT_NE(out.find("external entities are not read"), std::string::npos) << out;

    // Declared but never used, or internal: nothing to refuse.
    write("unused.xsl", "<!DOCTYPE xsl:stylesheet [\n<!ENTITY % ents SYSTEM \"sub/ents.ent\">\n"
                        "<!ENTITY lowercase \"'abc'\">\n]>" + body);
    // Here %ents is declared but never referenced, and lowercase is declared internally. translate
    // therefore receives 'abc', and the run succeeds with abc.
    EXPECT_EQ(run_file("unused.xsl", "<r/>"), "<o>abc</o>");
}

}  // namespace
