// Rules of instructions and their values that hold whatever form a
// stylesheet writes them in: use-when taking elements out before any check,
// format-number over strings, value template parts with nothing in them,
// names with reserved prefixes, simple content from every kind of node,
// prefixes an element gives up, processing-instruction targets, xsl:evaluate
// without a context item, calls of declarations that are not supported, and
// the base URI of temporary trees.
#include <gtest/gtest.h>

#include <string>

#include "xslt_run_support.h"

using namespace xslt_run_test;

namespace {

// As check_rows, where an expected "ERROR~text" or "COMPILE~text" stands
// for a failed run or compile whose message holds text.
void check_table(const row* rows, size_t n) {
    // Each row is one case: its body, version and extra attributes build the stylesheet through
    // sheet, and the result of running that stylesheet on the row's source is checked against the
    // row's expected text.
    for (size_t i = 0; i < n; i++) {
        // The row's name goes into any failure message from this pass, so a failing case is found
        // by name rather than by index.
        SCOPED_TRACE(rows[i].name);
        std::string got = run(sheet(rows[i].body, rows[i].version, rows[i].extra), rows[i].source);
        std::string expected = rows[i].expected;
        // rfind with start 0 can only match at position 0, so this is a starts-with test;
        // "ERROR~XPTY0004" takes this branch and substr(6) leaves "XPTY0004" to look for.
        if (expected.rfind("ERROR~", 0) == 0) {
            // A run failure must come back as a string starting with "ERROR: ", not as a result.
            EXPECT_TRUE(starts_with(got, "ERROR: ")) << got;
            // The text need only appear somewhere in the message, so an error code or a fragment
            // of wording is enough.
            EXPECT_NE(got.find(expected.substr(6)), std::string::npos) << got;
        } else if (expected.rfind("COMPILE~", 0) == 0) {
            // "COMPILE~" is eight characters, so substr(8) below keeps only the text after it; the
            // result must start with "COMPILE ERROR: " rather than the run-error prefix.
            EXPECT_TRUE(starts_with(got, "COMPILE ERROR: ")) << got;
            EXPECT_NE(got.find(expected.substr(8)), std::string::npos) << got;
        } else {
            // Any other expected value is the whole serialized result, compared exactly.
            EXPECT_EQ(got, expected);
        }
    }
}

TEST(XsltInstructionRules, UseWhenTakesTheElementOutBeforeAnyCheck) {
    // use-when removes an element before duplicate, content or evaluation checks. The dropped sort
    // leaves document order 2 1 3. The first of two params named p is gone, so p is 2. The 1 div 0
    // inside a dropped literal element is never evaluated. A kept xsl:text beside select still
    // fails with XTSE0620, while a dropped one lets $v be 1.
    static const row rows[] = {
        // Kept: the element counts where it stands.
        {"when kept", "3.0",
         "<xsl:template match='/'><o><xsl:choose><xsl:when test='true()' use-when='true()'>A</xsl:when>"
         "<xsl:otherwise>B</xsl:otherwise></xsl:choose></o></xsl:template>",
         "<r/>", "<o>A</o>"},
        {"otherwise dropped", "3.0",
         "<xsl:template match='/'><o><xsl:choose><xsl:when test='false()'>A</xsl:when>"
         "<xsl:otherwise use-when='false()'>B</xsl:otherwise></xsl:choose></o></xsl:template>",
         "<r/>", "<o/>"},
        {"sort dropped", "3.0",
         "<xsl:template match='/'><o><xsl:for-each select='r/v'><xsl:sort select='.' use-when='false()'/>"
         "<xsl:value-of select='.'/></xsl:for-each></o></xsl:template>",
         "<r><v>2</v><v>1</v><v>3</v></r>", "<o>213</o>"},
        {"sort under a static parameter", "3.0",
         "<xsl:param name='sorted' static='yes' select='true()'/>"
         "<xsl:template match='/'><o><xsl:for-each select='r/v'>"
         "<xsl:sort select='.' order='descending' use-when='$sorted'/>"
         "<xsl:value-of select='.'/></xsl:for-each></o></xsl:template>",
         "<r><v>2</v><v>1</v><v>3</v></r>", "<o>321</o>"},
        {"duplicate param dropped", "3.0",
         "<xsl:template match='/'><o><xsl:call-template name='t'/></o></xsl:template>"
         "<xsl:template name='t'><xsl:param name='p' select='1' use-when='false()'/>"
         "<xsl:param name='p' select='2'/><xsl:value-of select='$p'/></xsl:template>",
         "<r/>", "<o>2</o>"},
        {"matching-substring dropped", "3.0",
         "<xsl:template match='/'><o><xsl:analyze-string select='\"a1b\"' regex='[0-9]'>"
         "<xsl:matching-substring use-when='false()'>#</xsl:matching-substring>"
         "<xsl:non-matching-substring><xsl:value-of select='.'/></xsl:non-matching-substring>"
         "</xsl:analyze-string></o></xsl:template>",
         "<r/>", "<o>ab</o>"},
        {"literal element and its content dropped", "3.0",
         "<xsl:template match='/'><o><x xsl:use-when='false()'><xsl:value-of select='1 div 0'/></x><y/></o>"
         "</xsl:template>",
         "<r/>", "<o><y/></o>"},
        // A kept element is checked like any other.
        {"kept content beside select", "3.0",
         "<xsl:template match='/'><xsl:variable name='v' select='1'><xsl:text use-when='true()'>x</xsl:text>"
         "</xsl:variable><o/></xsl:template>",
         "<r/>", "COMPILE~XTSE0620"},
        {"dropped content beside select", "3.0",
         "<xsl:template match='/'><xsl:variable name='v' select='1'><xsl:text use-when='false()'>x</xsl:text>"
         "</xsl:variable><o><xsl:value-of select='$v'/></o></xsl:template>",
         "<r/>", "<o>1</o>"},
    };
    // The count comes from the array itself, so adding a row needs no other change.
    check_table(rows, sizeof rows / sizeof *rows);
}

TEST(XsltInstructionRules, FormatNumberTurnsAStringIntoANumber) {
    // format-number takes a string through number(). 'foo' is NaN, and '12.5' with '#.00' gives
    // 12.50. true() is 1 and prints as 1.0 under '0.0'. A decimal-format's NaN text replaces
    // "NaN". A sequence of two strings is not one value and raises XPTY0004.
    static const row rows[] = {
        {"not a number", "3.0", "<xsl:template match='/'><o><xsl:value-of select=\"format-number('foo', '#')\"/></o></xsl:template>",
         "<r/>", "<o>NaN</o>"},
        {"a number written as a string", "2.0",
         "<xsl:template match='/'><o><xsl:value-of select=\"format-number('12.5', '#.00')\"/></o></xsl:template>",
         "<r/>", "<o>12.50</o>"},
        {"the format's own NaN", "1.0",
         "<xsl:decimal-format NaN='none'/><xsl:template match='/'><o><xsl:value-of "
         "select=\"format-number(string(r), '#')\"/></o></xsl:template>",
         "<r>x</r>", "<o>none</o>"},
        {"a boolean", "3.0", "<xsl:template match='/'><o><xsl:value-of select=\"format-number(true(), '0.0')\"/></o></xsl:template>",
         "<r/>", "<o>1.0</o>"},
        {"two strings are no one value", "3.0",
         "<xsl:template match='/'><o><xsl:value-of select=\"format-number(('1', '2'), '#')\"/></o></xsl:template>",
         "<r/>", "ERROR~XPTY0004"},
    };
    check_table(rows, sizeof rows / sizeof *rows);
}

TEST(XsltInstructionRules, AValueTemplatePartWithNothingInItGivesNothing) {
    // A value template part that holds only blanks or XPath comments, nested ones included, adds
    // nothing. 'x{ }y' gives "xy", the element name 'e{...}' gives just "e", and in a text value
    // template {\t} vanishes while {.} adds "c".
    static const row rows[] = {
        {"blank part", "3.0", "<xsl:template match='/'><o a='x{ }y'/></xsl:template>", "<r/>", "<o a=\"xy\"/>"},
        {"comment part", "2.0", "<xsl:template match='/'><o a='{(: none :)}z{1+1}'/></xsl:template>", "<r/>",
         "<o a=\"z2\"/>"},
        {"nested comments and blanks", "3.0",
         "<xsl:template match='/'><xsl:element name='e{ (: a (: b :) :)\n}'/></xsl:template>", "<r/>", "<e/>"},
        {"text value template", "3.0", "<xsl:template match='/'><o xsl:expand-text='yes'>a{\t}b{.}</o></xsl:template>",
         "<r>c</r>", "<o>abc</o>"},
    };
    check_table(rows, sizeof rows / sizeof *rows);
}

TEST(XsltInstructionRules, HtmlVersionIsADecimalWithItsSignAndBlanks) {
    // One html-version as written, and what the serializer must do with it.
    struct version_case {
        const char* written;
        const char* expected;  // the start of the serialized result, or "COMPILE"
    };
    // The value is read as a decimal with an optional leading sign and surrounding blanks. "+5.0",
    // " 5 ", "05.00" and "+5." all mean 5 and give the HTML5 doctype. 4.01 writes no doctype
    // before html. A lone sign, two dots, or a blank after the sign fail the compile.
    static const version_case cases[] = {
        {"+5.0", "<!DOCTYPE html>"}, {" 5 ", "<!DOCTYPE html>"}, {"05.00", "<!DOCTYPE html>"},
        {"+5.", "<!DOCTYPE html>"},  {"4.01", "<html>"},          {"+", "COMPILE"},
        {"5.0.1", "COMPILE"},        {"- 5", "COMPILE"},
    };
    for (const version_case& c : cases) {
        // Failures name the written value, so a case whose blanks matter can still be told apart.
        SCOPED_TRACE(c.written);
        std::string xsl = sheet(std::string("<xsl:output method='html' html-version='") + c.written +
                                    "'/><xsl:template match='/'><html/></xsl:template>",
                                "3.0");
        quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
        // A bad version must be caught when the stylesheet is compiled, not when it runs.
        if (std::string(c.expected) == "COMPILE") {
            EXPECT_EQ(x, nullptr);
            // Frees a stylesheet that compiled against the expectation, so the failed check does
            // not also leak it.
            if (x) quorvel_xslt_free(x);
            continue;
        }
        // ASSERT ends the test here, so a null pointer is never freed or applied.
        ASSERT_NE(x, nullptr) << quorvel_last_error();
        // This handle only proves the compile; apply_string below works from the text again.
        quorvel_xslt_free(x);
        // The second apply_string is streamed only when the expectation fails, to show the whole
        // output.
        EXPECT_TRUE(starts_with(apply_string(xsl, "<r/>"), c.expected)) << apply_string(xsl, "<r/>");
    }
}

TEST(XsltInstructionRules, AReservedPrefixGivesWayToTheNamespaceGiven) {
    // The attribute's name, namespace and prefix, read back from a
    // temporary tree; the serialized result must parse again.
    const char* show =
        "<o><xsl:for-each select='$e/*/@*'><xsl:value-of select='local-name(), namespace-uri(), "
        "prefix-from-QName(node-name(.)) = (\"xmlns\", \"xml\")'/>;</xsl:for-each></o>";
    // Builds a template that makes the attribute inside element e of a temporary tree. It then
    // prints each attribute's local name and namespace, and whether its prefix is still xmlns or
    // xml.
    auto body = [&](const char* made) {
        return std::string("<xsl:template match='/'><xsl:variable name='e'><e>") + made + "</e></xsl:variable>" +
               show + "</xsl:template>";
    };
    // The name asks for prefix xmlns in urn:x; the expected "xsl urn:x false" shows the local name
    // and namespace kept but the prefix replaced.
    const std::string xmlns_xsl = body("<xsl:attribute name='xmlns:xsl' namespace='urn:x'>v</xsl:attribute>");
    // Name and namespace come from value templates, "xmlns:a" and "urn:" || "y", and are treated
    // the same as literal ones.
    const std::string xmlns_avt =
        body("<xsl:attribute name='{\"xmlns:a\"}' namespace='{\"urn:\" || \"y\"}'>v</xsl:attribute>");
    // The xml prefix belongs only to the XML namespace, so xml:lang in urn:z keeps its local name
    // and namespace under another prefix.
    const std::string xml_other = body("<xsl:attribute name='xml:lang' namespace='urn:z'>v</xsl:attribute>");
    // Both the element and its attribute ask for prefix xmlns in urn:w; this stylesheet is run on
    // its own below and its output parsed again.
    const std::string element =
        "<xsl:template match='/'><xsl:element name='xmlns:e' namespace='urn:w'><xsl:attribute name='xmlns:b' "
        "namespace='urn:w'>v</xsl:attribute></xsl:element></xsl:template>";
    // Not static: the bodies point into the local strings above, which live only for this test.
    // The name xmlns itself, or an xmlns prefix with no namespace given, fails the run.
    const row rows[] = {
        {"xmlns:xsl", "3.0", xmlns_xsl.c_str(), "<r/>", "<o>xsl urn:x false;</o>"},
        {"xmlns prefix from value templates", "3.0", xmlns_avt.c_str(), "<r/>", "<o>a urn:y false;</o>"},
        {"xml prefix for another namespace", "3.0", xml_other.c_str(), "<r/>", "<o>lang urn:z false;</o>"},
        {"the name xmlns", "3.0",
         "<xsl:template match='/'><o><xsl:attribute name='xmlns' namespace='urn:x'>v</xsl:attribute></o></xsl:template>",
         "<r/>", "ERROR~not an attribute name"},
        {"xmlns prefix without a namespace", "3.0",
         "<xsl:template match='/'><o><xsl:attribute name='xmlns:a'>v</xsl:attribute></o></xsl:template>", "<r/>",
         "ERROR~not an attribute name"},
    };
    check_table(rows, sizeof rows / sizeof *rows);
    // An element and an attribute both named with the prefix come out as
    // well-formed XML in their namespace.
    std::string text = apply_string(sheet(element, "3.0"), "<r/>");
    // Had the prefix been kept, an element written as xmlns:e would not parse as
    // namespace-well-formed XML, so a successful parse shows that another prefix was chosen.
    quorvel_document* again = quorvel_parse_string(text.data(), text.size(), nullptr);
    ASSERT_NE(again, nullptr) << text;
    quorvel_element* root = quorvel_document_root(again);
    // The root must be the local name e in urn:w, whatever prefix it was given.
    EXPECT_STREQ(quorvel_element_namespace(root), "urn:w");
    EXPECT_STREQ(quorvel_element_name(root), "e");
    // Neither reserved prefix reaches the text: there is no element named xmlns:e, and no
    // attribute written as xmlns:b=, which a parser would read as a namespace declaration.
    EXPECT_EQ(text.find("xmlns:e"), std::string::npos) << text;
    EXPECT_EQ(text.find("xmlns:b="), std::string::npos) << text;
    quorvel_document_free(again);
}

TEST(XsltInstructionRules, SimpleContentTakesTheValueOfEveryKindOfNode) {
    // Simple content is built from each item's string value whatever its kind. A comment gives its
    // text, a processing instruction its data, and an empty comment the empty string, so the
    // separator still follows "2" in "d, 2, ". Inside xsl:attribute the parts join with no
    // separator, giving "cxy".
    static const row rows[] = {
        {"comment and string", "3.0",
         "<xsl:template match='/'><o><xsl:value-of separator='|'><xsl:comment>c</xsl:comment>"
         "<xsl:sequence select='\"s\"'/></xsl:value-of></o></xsl:template>",
         "<r/>", "<o>c|s</o>"},
        {"processing instruction and number", "2.0",
         "<xsl:template match='/'><o><xsl:value-of separator=', '><xsl:processing-instruction name='p'>d"
         "</xsl:processing-instruction><xsl:sequence select='1 + 1'/><xsl:comment/></xsl:value-of></o></xsl:template>",
         "<r/>", "<o>d, 2, </o>"},
        {"attribute content", "3.0",
         "<xsl:template match='/'><o><xsl:attribute name='a'><xsl:comment>c</xsl:comment>x"
         "<xsl:processing-instruction name='p'>y</xsl:processing-instruction></xsl:attribute></o></xsl:template>",
         "<r/>", "<o a=\"cxy\"/>"},
        {"source comments in a select", "3.0",
         "<xsl:template match='/'><o><xsl:value-of select='r/comment(), r/v' separator='+'/></o></xsl:template>",
         "<r><!--k--><v>1</v></r>", "<o>k+1</o>"},
    };
    check_table(rows, sizeof rows / sizeof *rows);
}

TEST(XsltInstructionRules, AComputedElementGivesUpItsPrefixToANamespaceInstruction) {
    // The element's namespace, what the prefix names, and the attributes'
    // namespaces, read back.
    auto body = [](const char* made, const char* prefix) {
        // Prints, in order, the element's namespace, the value of the namespace node named by the
        // given prefix ("" selects the default namespace node), and the namespace of each
        // attribute.
        return std::string("<xsl:template match='/'><xsl:variable name='e'>") + made +
               "</xsl:variable><o><xsl:value-of select=\"namespace-uri($e/*), string($e/*/namespace::*[name() = '" +
               prefix + "']), $e/*/@*/namespace-uri()\"/></o></xsl:template>";
    };
    // The element asks for p in urn:a, and xsl:namespace then binds p to urn:b. The element stays
    // in urn:a under some other prefix, and p names urn:b.
    const std::string prefixed = body(
        "<xsl:element name='p:e' namespace='urn:a'><xsl:namespace name='p'>urn:b</xsl:namespace></xsl:element>", "p");
    // The attribute is also in urn:a under prefix q, so it too must move when q is bound to urn:c:
    // expected "urn:a urn:c urn:a".
    const std::string with_attribute =
        body("<xsl:element name='q:e' namespace='urn:a'><xsl:attribute name='q:at' namespace='urn:a'>1</xsl:attribute>"
             "<xsl:namespace name='q' select=\"'urn:c'\"/></xsl:element>",
             "q");
    // With no prefix the element in urn:a would take the default namespace; binding the default to
    // urn:d must still leave the element in urn:a.
    const std::string by_default = body(
        "<xsl:element name='e' namespace='urn:a'><xsl:namespace name=''>urn:d</xsl:namespace></xsl:element>", "");
    // Name and prefix come from value templates, and xmlns:s on the instruction also binds s to
    // urn:a; the literal in element is copied inside.
    const std::string by_avt =
        body("<xsl:element name='{\"s:e\"}' namespace='urn:a' xmlns:s='urn:a'><xsl:namespace name='{\"s\"}'>urn:e"
             "</xsl:namespace><in/></xsl:element>",
             "s");
    // Also not static, for the same reason as above. A literal element's prefix is fixed, so
    // rebinding p on p:o fails with XTDE0430. An element in no namespace has nothing to move off
    // the default namespace, and the run fails naming xsl:namespace.
    const row rows[] = {
        {"prefixed", "3.0", prefixed.c_str(), "<r/>", "<o>urn:a urn:b</o>"},
        {"prefixed with an attribute", "3.0", with_attribute.c_str(), "<r/>", "<o>urn:a urn:c urn:a</o>"},
        {"default namespace", "3.0", by_default.c_str(), "<r/>", "<o>urn:a urn:d</o>"},
        {"names from value templates", "2.0", by_avt.c_str(), "<r/>", "<o>urn:a urn:e</o>"},
        // A literal element holds its prefix as a namespace node.
        {"literal element", "3.0",
         "<xsl:template match='/'><p:o xmlns:p='urn:a'><xsl:namespace name='p'>urn:b</xsl:namespace></p:o>"
         "</xsl:template>",
         "<r/>", "ERROR~XTDE0430"},
        {"no namespace to move", "3.0",
         "<xsl:template match='/'><xsl:element name='o'><xsl:namespace name=''>urn:d</xsl:namespace></xsl:element>"
         "</xsl:template>",
         "<r/>", "ERROR~xsl:namespace"},
    };
    check_table(rows, sizeof rows / sizeof *rows);
}

TEST(XsltInstructionRules, AProcessingInstructionIsNeverNamedXml) {
    // The target xml is refused in any case mix and after blanks are taken off, so the value
    // template reading " XmL " from r fails like the literal name. Names that only begin with xml,
    // such as xmlx, are allowed.
    static const row rows[] = {
        {"xml", "3.0",
         "<xsl:template match='/'><o><xsl:processing-instruction name='xml'>v</xsl:processing-instruction></o>"
         "</xsl:template>",
         "<r/>", "ERROR~XTDE0890"},
        {"XmL from a value template", "1.0",
         "<xsl:template match='/'><o><xsl:processing-instruction name='{r}'/></o></xsl:template>", "<r> XmL </r>",
         "ERROR~XTDE0890"},
        {"names that begin with xml", "3.0",
         "<xsl:template match='/'><o><xsl:processing-instruction name='xml-stylesheet'>a</xsl:processing-instruction>"
         "<xsl:processing-instruction name='xmlx'/></o></xsl:template>",
         "<r/>", "<o><?xml-stylesheet a?><?xmlx?></o>"},
    };
    check_table(rows, sizeof rows / sizeof *rows);
}

TEST(XsltInstructionRules, EvaluateWithoutAContextItemHasNone) {
    // Wraps the given attributes in one xsl:evaluate inside o.
    auto body = [](const char* attributes) {
        return std::string("<xsl:template match='/'><o><xsl:evaluate ") + attributes + "/></o></xsl:template>";
    };
    // With no context-item attribute the evaluated expression has no context item. So '//e' and
    // name(.) raise XPDY0002 even though the template matched the document node, and an empty
    // context-item does the same.
    const std::string descendants = body("xpath=\"'//e'\"");
    const std::string dot = body("xpath=\"'name(.)'\"");
    const std::string child = body("xpath=\"'count(e)'\" context-item='()'");
    // Needs no context: sum((1, 2)) is 3, and the parameter p, passed by with-params keyed by
    // QName, adds "x", giving "3x".
    const std::string free_of_context = body("xpath=\"'sum((1, 2)) || $p'\" with-params=\"map{QName('', 'p'): 'x'}\"");
    // With context-item='r' the context is the r element, and count(//e) over its document finds
    // the two e elements.
    const std::string given = body("xpath=\"'count(//e)'\" context-item='r'");
    const row rows[] = {
        {"descendants", "3.0", descendants.c_str(), "<r><e/></r>", "ERROR~XPDY0002"},
        {"the context item itself", "3.0", dot.c_str(), "<r><e/></r>", "ERROR~XPDY0002"},
        {"an empty context-item", "3.0", child.c_str(), "<r><e/></r>", "ERROR~XPDY0002"},
        {"no context needed", "3.0", free_of_context.c_str(), "<r/>", "<o>3x</o>"},
        {"a context item given", "3.0", given.c_str(), "<r><e/><e/></r>", "<o>2</o>"},
    };
    check_table(rows, sizeof rows / sizeof *rows);
}

TEST(XsltInstructionRules, ACallOfAnUnsupportedFunctionFailsTheCompileByName) {
    // A call of an xsl:function fails the compile, and the message names the function as its
    // declaration does. The pattern calls other:is, bound to the same namespace as my, yet the
    // message says my:is. A function reference in EQName form counts as a call. A declared but
    // uncalled function, even one calling itself, compiles, and o carries the stylesheet's
    // xmlns:f. When use-when drops the declaration, the failure comes at run time instead and
    // names f:g.
    static const row rows[] = {
        {"called in an expression", "3.0",
         "<xsl:function name='f:twice'><xsl:param name='x'/><xsl:sequence select='2 * $x'/></xsl:function>"
         "<xsl:template match='/'><o><xsl:value-of select='f:twice(2)'/></o></xsl:template>",
         "<r/>", "COMPILE~xsl:function is not supported (the function f:twice is called)", " xmlns:f='urn:f'"},
        {"called in a pattern through another prefix", "2.0",
         "<xsl:template match='*[other:is (.)]'/><xsl:function name='my:is' as='xs:boolean'>"
         "<xsl:param name='x'/><xsl:sequence select='true()'/></xsl:function>",
         "<r/>", "COMPILE~the function my:is",
         " xmlns:my='urn:my' xmlns:other='urn:my' xmlns:xs='http://www.w3.org/2001/XMLSchema'"},
        {"named as a function item in a value template", "3.0",
         "<xsl:function name='Q{urn:q}g'><xsl:sequence select='1'/></xsl:function>"
         "<xsl:template match='/'><o a='{Q{urn:q}g#0()}'/></xsl:template>",
         "<r/>", "COMPILE~Q{urn:q}g"},
        {"never called", "3.0",
         "<xsl:function name='f:unused'><xsl:sequence select='f:unused()'/></xsl:function>"
         "<xsl:template match='/'><o/></xsl:template>",
         "<r/>", "<o xmlns:f=\"urn:f\"/>", " xmlns:f='urn:f'"},
        {"left out by use-when", "3.0",
         "<xsl:function name='f:g' use-when='false()'/><xsl:template match='/'><o a='{f:g()}'/></xsl:template>",
         "<r/>", "ERROR~f:g", " xmlns:f='urn:f'"},
    };
    check_table(rows, sizeof rows / sizeof *rows);
}

TEST(XsltInstructionRules, TemporaryTreesTakeTheBaseUriOfTheirMaker) {
    static const row rows[] = {
        // The source document, read from a text, has no base URI: the
        // stylesheet's is not its.
        {"an absolute xml:base on the stylesheet", "3.0",
         "<xsl:template match='/'><xsl:variable name='t'><a/></xsl:variable><o><xsl:value-of "
         "select='base-uri($t), base-uri($t/a), count(base-uri(/)), static-base-uri()' separator='|'/></o></xsl:template>",
         "<r/>", "<o>http://example.org/t/|http://example.org/t/|0|http://example.org/t/</o>",
         " xml:base='http://example.org/t/'"},
        {"xml:base on the variable", "3.0",
         "<xsl:template match='/'><xsl:variable name='t' xml:base='urn:v/'><a/></xsl:variable>"
         "<o><xsl:value-of select='base-uri($t), base-uri($t/a)'/></o></xsl:template>",
         "<r/>", "<o>urn:v/ urn:v/</o>"},
        {"relative xml:base on the variable under an absolute one", "3.0",
         "<xsl:template match='/'><xsl:variable name='t' xml:base='sub/'><a xml:base='deeper/'/></xsl:variable>"
         "<o><xsl:value-of select='base-uri($t), base-uri($t/a)'/></o></xsl:template>",
         "<r/>", "<o>http://example.org/t/sub/ http://example.org/t/sub/deeper/</o>",
         " xml:base='http://example.org/t/'"},
        {"an absolute xml:base on a template replaces the stylesheet's", "3.0",
         "<xsl:template match='/' xml:base='http://example.com/other/'><xsl:variable name='t'><a/></xsl:variable>"
         "<o><xsl:value-of select='base-uri($t)'/></o></xsl:template>",
         "<r/>", "<o>http://example.com/other/</o>", " xml:base='http://example.org/t/'"},
        {"a path xml:base on the variable keeps the stylesheet's scheme and host", "3.0",
         "<xsl:template match='/'><xsl:variable name='t' xml:base='/main/'><a/></xsl:variable>"
         "<o><xsl:value-of select='base-uri($t)'/>|<xsl:value-of select='static-base-uri()' xml:base='../y/'/>"
         "</o></xsl:template>",
         "<r/>", "<o>http://example.org/main/|http://example.org/y/</o>", " xml:base='http://example.org/t/s.xsl'"},
        {"a path xml:base on a literal element of the tree", "2.0",
         "<xsl:template match='/'><xsl:variable name='t'><a xml:base='/main/'><b xml:base='q/'/></a></xsl:variable>"
         "<o><xsl:value-of select='base-uri($t/a), base-uri($t//b)' separator='|'/></o></xsl:template>",
         "<r/>", "<o>http://example.org/main/|http://example.org/main/q/</o>", " xml:base='http://example.org/t/'"},
        {"a tree read in another template", "3.0",
         "<xsl:variable name='g' xml:base='http://example.net/g/'><a/></xsl:variable>"
         "<xsl:template match='/'><o><xsl:value-of select='base-uri($g/a)'/></o></xsl:template>",
         "<r/>", "<o>http://example.net/g/</o>"},
    };
    check_table(rows, sizeof rows / sizeof *rows);
}

TEST(XsltInstructionRules, BaseUrisOfSourceNodes) {
    // A source node's base URI comes from the xml:base attributes of the
    // node and its ancestors, each resolved against the one above; the
    // stylesheet's base never stands in for the document's. The value is
    // an xs:anyURI.
    const char* source =
        "<a xml:base='http://h.example/a/'><b xml:base='/main/'><c xml:base='z/' k='1'>t</c></b>"
        "<d xml:base='../up/'/><e/></a>";
    static const struct {
        const char* name;
        const char* select;
        const char* expected;
    } cases[] = {
        {"absolute on the top element", "base-uri(/a)", "http://h.example/a/"},
        {"below it, unchanged", "base-uri(//e)", "http://h.example/a/"},
        {"a path replaces the base's path", "base-uri(//b)", "http://h.example/main/"},
        {"a relative one under a path", "base-uri(//c)", "http://h.example/main/z/"},
        {"dot segments go", "base-uri(//d)", "http://h.example/up/"},
        {"an attribute takes its element's", "base-uri(//c/@k)", "http://h.example/main/z/"},
        {"a text node takes its element's", "base-uri(//c/text())", "http://h.example/main/z/"},
        {"the document node has none", "count(base-uri(/))", "0"},
        {"nor has a snapshot of it", "count(base-uri(snapshot(/)))", "0"},
        {"a snapshot keeps the xml:base values", "base-uri(snapshot(//c))", "http://h.example/main/z/"},
        {"a snapshot of an element without xml:base", "count(base-uri(snapshot(/a/e)/../..))", "0"},
        {"typed xs:anyURI", "base-uri(//c) instance of xs:anyURI", "true"},
        {"not a plain string", "base-uri(//c) instance of xs:string", "false"},
        {"static-base-uri typed xs:anyURI", "static-base-uri() instance of xs:anyURI", "true"},
    };
    // Each case runs under both versions, with a stylesheet base unlike every expected value, so a
    // result taken from the stylesheet would show.
    for (const char* version : {"2.0", "3.0"})
        for (const auto& t : cases) {
            SCOPED_TRACE(std::string(version) + " " + t.name);
            std::string xsl = sheet(std::string("<xsl:template match='/'><o><xsl:value-of select=\"") + t.select +
                                        "\"/></o></xsl:template>",
                                    version, " xml:base='http://example.org/t/'");
            // The expected text is wrapped in the o that the template writes.
            EXPECT_EQ(run(xsl, source), std::string("<o>") + t.expected + "</o>");
        }
}

TEST(XsltInstructionRules, ExcludedNamespacesReachEveryElementInside) {
    // exclude-result-prefixes (xsl:exclude-result-prefixes on a literal
    // element) excludes the namespace its prefix names there from every
    // literal element inside, whichever element above declares it.
    static const row rows[] = {
        {"a stylesheet namespace excluded on the literal element", "1.0",
         "<xsl:template match='/'><o xsl:exclude-result-prefixes='a'><i/></o></xsl:template>", "<r/>",
         "<o xmlns:b=\"urn:b\"><i/></o>", " xmlns:a='urn:a' xmlns:b='urn:b'"},
        {"a template namespace excluded on the literal element", "2.0",
         "<xsl:template match='/' xmlns:t='urn:t'><o xsl:exclude-result-prefixes='t'><i/></o></xsl:template>",
         "<r/>", "<o><i/></o>"},
        {"excluded on an outer literal element, reaching an inner one", "3.0",
         "<xsl:template match='/'><o xsl:exclude-result-prefixes='a'><i xmlns:c='urn:c'/></o></xsl:template>",
         "<r/>", "<o><i xmlns:c=\"urn:c\"/></o>", " xmlns:a='urn:a'"},
        {"excluded on the template", "2.0",
         "<xsl:template match='/' exclude-result-prefixes='a'><o/></xsl:template>", "<r/>", "<o/>",
         " xmlns:a='urn:a'"},
        {"the default namespace of the stylesheet", "1.0",
         "<xsl:template match='/'><p:o xmlns:p='urn:p' xsl:exclude-result-prefixes='#default'/></xsl:template>",
         "<r/>", "<p:o xmlns:p=\"urn:p\"/>", " xmlns='urn:d'"},
        {"by namespace, whatever prefix declares it", "1.0",
         "<xsl:template match='/'><o xmlns:z='urn:a' xsl:exclude-result-prefixes='a'/></xsl:template>", "<r/>",
         "<o/>", " xmlns:a='urn:a'"},
        {"an extension namespace on a literal element", "1.0",
         "<xsl:template match='/'><o xsl:extension-element-prefixes='a'/></xsl:template>", "<r/>", "<o/>",
         " xmlns:a='urn:a'"},
        {"a namespace the element's name uses stays", "1.0",
         "<xsl:template match='/'><a:o xsl:exclude-result-prefixes='a'/></xsl:template>", "<r/>",
         "<a:o xmlns:a=\"urn:a\"/>", " xmlns:a='urn:a'"},
        {"outside the excluding element the namespace stays", "1.0",
         "<xsl:template match='/'><w><o xsl:exclude-result-prefixes='a'/></w></xsl:template>", "<r/>",
         "<w xmlns:a=\"urn:a\"><o/></w>", " xmlns:a='urn:a'"},
    };
    // Traced: on the first row, urn:b is not excluded and stays on o. #default names the
    // stylesheet's default namespace, urn:d. urn:a is excluded even though o declares it as z. An
    // extension prefix is excluded too. A namespace the element's own name uses is kept. w,
    // outside the excluding o, still declares urn:a.
    check_table(rows, sizeof rows / sizeof *rows);
}

TEST(XsltInstructionRules, BackwardsCompatibleElementsWriteNumbersAsVersion1Did) {
    // Inside an element under version 1.0 rules a number is written without
    // an exponent, however large or small, and xsl:value-of takes the first
    // item; outside it, in the same run, the stylesheet's own rules hold.
    static const row rows[] = {
        {"xsl:version on a literal element", "2.0",
         "<xsl:template match='/'><o xsl:version='1.0'><xsl:value-of select='1e6 * 1'/>|"
         "<xsl:value-of select='1e8 * 1'/>|<xsl:value-of select='12345678.5e0'/>|<i a='{12345678e1 * 1}'/></o>"
         "<p><xsl:value-of select='1e6 * 1'/>|<xsl:value-of select='1e8 * 1'/>|<i a='{12345678e1 * 1}'/></p>"
         "</xsl:template>",
         "<r/>", "<o>1000000|100000000|12345678.5|<i a=\"123456780\"/></o><p>1.0E6|1.0E8|<i a=\"1.2345678E8\"/></p>"},
        {"version on the instruction", "3.0",
         "<xsl:template match='/'><o><xsl:value-of select='1e8 * 1' version='1.0'/>|<xsl:value-of select='1e8 * 1'/>"
         "</o></xsl:template>",
         "<r/>", "<o>100000000|1.0E8</o>"},
        {"version on the template", "2.0",
         "<xsl:template match='/' version='1.0'><o><xsl:value-of select='string(1e9 * 1)'/></o></xsl:template>",
         "<r/>", "<o>1000000000</o>"},
        {"xsl:element and xsl:copy inside", "2.0",
         "<xsl:template match='/'><o xsl:version='1.0'><xsl:element name='e'><xsl:value-of select='2e6 * 1'/>"
         "</xsl:element><xsl:for-each select='r'><xsl:copy><xsl:value-of select='3e6 * 1'/></xsl:copy></xsl:for-each>"
         "</o></xsl:template>",
         "<r/>", "<o><e>2000000</e><r>3000000</r></o>"},
        {"a template called from inside keeps its own rules", "2.0",
         "<xsl:template match='/'><o xsl:version='1.0'><xsl:value-of select='1e7 * 1'/>|"
         "<xsl:call-template name='t'/>|<xsl:value-of select='1e7 * 1'/></o></xsl:template>"
         "<xsl:template name='t'><xsl:value-of select='1e7 * 1'/></xsl:template>",
         "<r/>", "<o>10000000|1.0E7|10000000</o>"},
        {"an inner element back at version 2.0", "2.0",
         "<xsl:template match='/'><o xsl:version='1.0'><i xsl:version='2.0'><xsl:value-of select='1e7 * 1'/></i>"
         "</o></xsl:template>",
         "<r/>", "<o><i>1.0E7</i></o>"},
        {"value-of takes the first item inside, all outside", "2.0",
         "<xsl:template match='/'><o xsl:version='1.0'><xsl:value-of select='r/x'/>|"
         "<xsl:value-of select='(1e7 * 1, 2)'/></o><p><xsl:value-of select='r/x'/></p></xsl:template>",
         "<r><x>1</x><x>2</x></r>", "<o>1|10000000</o><p>1 2</p>"},
    };
    // Traced: 1e6 * 1 prints as 1000000 under 1.0 rules and as 1.0E6 outside, and 12345678e1 gives
    // 123456780 against 1.2345678E8. Template t, called from the 1.0 element, prints 1.0E7 by its
    // own rules. value-of over two x elements gives "1" inside and "1 2" outside.
    check_table(rows, sizeof rows / sizeof *rows);
}

TEST(XsltInstructionRules, ElementsUnderVersion1ReadASignBeforeAUnionAsVersion1Does) {
    // The 1.0 grammar negates a whole union ("-a | b" is "-(a | b)", the
    // first node's number); later versions bind the sign to "a" alone and
    // the union then meets a number, an error. Each element reads its
    // expressions by its own version, patterns' predicates included.
    static const row rows[] = {
        {"a version 1.0 stylesheet", "1.0",
         "<xsl:template match='/'><o><xsl:value-of select='-r/a | r/b'/>|<xsl:value-of select='2 * -r/b | r/a'/>|"
         "<xsl:value-of select='-r/c | r/b'/>|<i n='{-r/b | r/a}'/></o></xsl:template>",
         "<r><a>1</a><b>2</b><c>x</c></r>", "<o>-1|-2|-2|<i n=\"-1\"/></o>"},
        {"a 1.0 template's predicate in its pattern", "1.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='r/*'/></o></xsl:template>"
         "<xsl:template match='*[-(b | a) = -1]'>y</xsl:template><xsl:template match='*[-b | a = -1]'>z</xsl:template>"
         "<xsl:template match='*'>n</xsl:template>",
         "<r><s><a>1</a><b>2</b></s><s><b>1</b></s></r>", "<o>zz</o>"},
        {"version 1.0 elements inside a 2.0 stylesheet", "2.0",
         "<xsl:template match='/'><o xsl:version='1.0'><xsl:value-of select='-r/b | r/a'/></o>"
         "<xsl:for-each select='r' version='1.0'><p><xsl:value-of select='-b | a'/>|"
         "<xsl:value-of select='if (true()) then -(a) else 0' version='2.0'/></p></xsl:for-each></xsl:template>",
         "<r><a>1</a><b>2</b></r>", "<o>-1</o><p>-1|-1</p>"},
    };
    // Traced for the first row: -r/a | r/b is -(a | b), whose first node a holds 1, giving -1; 2 *
    // -r/b | r/a is 2 * -1, giving -2. -r/c | r/b takes b, which comes before c in the document,
    // giving -2. In the pattern row both predicates hold for each s, and each s prints z from the
    // later template. The if expression needs version 2.0, set on the instruction inside the 1.0
    // for-each.
    check_table(rows, sizeof rows / sizeof *rows);
}

}  // namespace
