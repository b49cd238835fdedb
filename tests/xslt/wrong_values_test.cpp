// Values a stylesheet must get right across versions: start-at lists,
// parameters after xsl:context-item, backwards-compatible xsl:value-of and
// boolean attributes in every form they may take.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "xslt_run_support.h"

namespace {

using xslt_run_test::row;

TEST(XsltWrongValues, NumberStartAtListGivesOneStartPerLevel) {
    const row rows[] = {
        {"level multiple", "2.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='//c'/></o></xsl:template>"
         "<xsl:template match='c'><xsl:number level='multiple' count='a|b|c' start-at='3 2 1'/>,</xsl:template>",
         "<a><b><c/></b><b><c/><c/></b></a>", "<o>3.2.1,3.3.1,3.3.2,</o>"},
        {"fewer starts than numbers: the last one goes on", "3.0",
         "<xsl:template match='/'><o><xsl:number value='1, 2, 3' start-at='3 0'/></o></xsl:template>",
         "<a/>", "<o>3.1.2</o>"},
        {"a template giving a list", "3.0",
         "<xsl:template match='/'><o><xsl:number value='1, 1' start-at='{\"5 \"} {7}'/></o></xsl:template>",
         "<a/>", "<o>5.7</o>"},
        {"blanks around one number", "3.0",
         "<xsl:template match='/'><o><xsl:number value='2' start-at=' 10 '/></o></xsl:template>", "<a/>",
         "<o>11</o>"},
        {"not a list of integers", "3.0",
         "<xsl:template match='/'><o><xsl:number value='2' start-at='1 x'/></o></xsl:template>", "<a/>", "ERROR"},
    };
    // sizeof rows / sizeof rows[0] is the element count of the array, five here, so the count
    // follows the table when rows are added or removed. The rows trace start-at this way: a value
    // n at a level whose start is s is written as n + s - 1. In the first row, the first c counts
    // a = 1, b = 1 and c = 1, which gives 3.2.1. For value '1, 2, 3' with start-at '3 0', the
    // third level reuses the last start, 0, so 3 is written as 2.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Each row places xsl:param after xsl:context-item, and the row's expected output is reached only
// if those parameters are still bound. In the second row, p is not passed, so it takes its default
// 1. The tunnel parameter t comes from the caller's with-param. The two values are written as '1
// 2'.
TEST(XsltWrongValues, ParametersAfterContextItemAreBound) {
    const row rows[] = {
        {"named template", "3.0",
         "<xsl:template match='/'><o><xsl:call-template name='n'><xsl:with-param name='p' select='5'/></xsl:call-template></o></xsl:template>"
         "<xsl:template name='n'><xsl:context-item use='absent'/><xsl:param name='p'/><xsl:value-of select='$p'/></xsl:template>",
         "<a/>", "<o>5</o>"},
        {"template rule with a default and a tunnel parameter", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='a'><xsl:with-param name='t' select='2' tunnel='yes'/></xsl:apply-templates></o></xsl:template>"
         "<xsl:template match='a'><xsl:context-item as='element()' use='required'/><xsl:param name='p' select='1'/>"
         "<xsl:param name='t' tunnel='yes'/><xsl:value-of select='$p, $t'/></xsl:template>",
         "<a/>", "<o>1 2</o>"},
    };
    // Both rows have one expected string each, so the shared check_rows helper receives them with
    // the same element count idiom as the other tables.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Under backwards-compatible rules, xsl:value-of keeps only the first item of the selected
// sequence. The reverse(//c) case shows that this is the first item in sequence order, not in
// document order, so it writes 2. The sibling <b> runs under the stylesheet's own 3.0 rules and
// writes every item, '3 4'.
TEST(XsltWrongValues, BackwardsCompatibleValueOfWritesTheFirstItem) {
    const row rows[] = {
        {"xsl:version on a literal element", "3.0",
         "<xsl:template match='/'><o><a xsl:version='1.0'><xsl:value-of select='(3, 4)'/>|<xsl:value-of select='//c'/>|"
         "<xsl:value-of select='reverse(//c)'/></a><b><xsl:value-of select='(3, 4)'/></b></o></xsl:template>",
         "<r><c>1</c><c>2</c></r>", "<o><a>3|1|2</a><b>3 4</b></o>"},
        {"version on xsl:value-of itself", "2.0",
         "<xsl:template match='/'><o><xsl:value-of version='1.0' select='//c'/>|<xsl:value-of select='//c'/></o></xsl:template>",
         "<r><c>1</c><c>2</c></r>", "<o>1|1 2</o>"},
        {"a separator still joins every item", "3.0",
         "<xsl:template match='/'><o xsl:version='1.0'><xsl:value-of select='//c' separator=','/></o></xsl:template>",
         "<r><c>1</c><c>2</c></r>", "<o>1,2</o>"},
    };
    // The third row checks that an explicit separator still wins in backwards-compatible mode:
    // both c values are joined by ',' instead of being cut down to the first one.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Under XPath 1.0 rules a variable holds a plain double, whatever the
// expression that made it: the infinities, NaN and negative zero read back
// as they were bound, in comparisons and arithmetic too. A later version's
// typed double keeps its type, and 1.0 rules read its value (INF) as the
// number it is.
TEST(XsltWrongValues, VariablesKeepInfinitiesAndNegativeZero) {
    // Each binding yields a special double: (3 div 0) div 4 is Infinity, -1 div 0 * 2 is -Infinity
    // and 0 div 0 + 1 is NaN. round(-0.2) and 0 * -1 both give negative zero, which only shows
    // through the -Infinity of 1 div $z and 1 div $nz.
    const std::string bound =
        "<xsl:variable name='inf' select='(3 div 0) div 4'/><xsl:variable name='ninf' select='-1 div 0 * 2'/>"
        "<xsl:variable name='nan' select='0 div 0 + 1'/><xsl:variable name='z' select='round(-0.2)'/>"
        "<xsl:variable name='nz' select='0 * -1'/>";
    // Ten value-of reads, one for each entry of want, in the same order. NaN = NaN is false,
    // -$ninf flips back to Infinity, and $z itself prints as 0 even though it is negative zero.
    const std::string uses =
        "<xsl:value-of select='$inf > 1'/>,<xsl:value-of select='$inf = 1 div 0'/>,<xsl:value-of select='$inf + 0'/>,"
        "<xsl:value-of select='$ninf &lt; -1'/>,<xsl:value-of select='-$ninf'/>,<xsl:value-of select='$nan = $nan'/>,"
        "<xsl:value-of select='$nan'/>,<xsl:value-of select='1 div $z'/>,<xsl:value-of select='1 div $nz'/>,"
        "<xsl:value-of select='$z'/>";
    // The expected values line up one-to-one with the ten reads in uses. Editing either string
    // means editing the other in step.
    const std::string want = "true,true,Infinity,true,Infinity,false,NaN,-Infinity,-Infinity,0";
    // The same bindings and reads are placed three ways: as local variables inside the root
    // template, as top-level variables before it, and inside a literal element carrying
    // xsl:version='1.0' in a later stylesheet.
    const std::string in_template = "<xsl:template match='/'><o>" + bound + uses + "</o></xsl:template>";
    // The bound variables come before the template here, so they are global declarations while the
    // reads stay inside the root template.
    const std::string global = bound + "<xsl:template match='/'><o>" + uses + "</o></xsl:template>";
    // Wrapping in <a xsl:version='1.0'> switches on 1.0 rules for just that element, so the
    // expected output gains the extra <a> wrapper.
    const std::string in_element = "<xsl:template match='/'><o><a xsl:version='1.0'>" + bound + uses + "</a></o></xsl:template>";
    // Two expected documents are built because in_element adds an <a> around the values while the
    // other two layouts write them directly into <o>.
    const std::string want_o = "<o>" + want + "</o>", want_a = "<o><a>" + want + "</a></o>";
    // The row arrays hold const char* pointers into the std::string locals above. Those strings
    // must outlive the array, which they do because all of them live to the end of the test. The
    // typed rows pass the xs namespace as a trailing attribute string, and the last row, run under
    // 3.0 rules, writes negative infinity as -INF rather than -Infinity.
    const row rows[] = {
        {"local variables", "1.0", in_template.c_str(), "<a/>", want_o.c_str()},
        {"global variables", "1.0", global.c_str(), "<a/>", want_o.c_str()},
        {"an element under 1.0 rules in a later stylesheet", "3.0", in_element.c_str(), "<a/>", want_a.c_str()},
        {"a later version's typed numbers read under 1.0 rules", "3.0",
         "<xsl:template match='/'><o><xsl:variable name='d' select='xs:double(\"INF\")'/>"
         "<xsl:variable name='f' select='xs:float(\"-INF\")'/><xsl:variable name='z' select='xs:double(\"-0\")'/>"
         "<a xsl:version='1.0'><xsl:value-of select='$d > 1'/>,<xsl:value-of select='$d + 0'/>,<xsl:value-of select='-$d'/>,"
         "<xsl:value-of select='number($d)'/>,<xsl:value-of select='$f &lt; -1'/>,<xsl:value-of select='floor($f)'/>,"
         "<xsl:value-of select='1 div $z'/></a></o></xsl:template>",
         "<a/>", "<o><a>true,Infinity,-Infinity,Infinity,true,-Infinity,-Infinity</a></o>",
         " xmlns:xs='http://www.w3.org/2001/XMLSchema' exclude-result-prefixes='xs'"},
        {"a later version's typed doubles", "3.0",
         "<xsl:template match='/'><o><xsl:variable name='d' select='xs:double(\"INF\")'/>"
         "<xsl:variable name='f' select='xs:float(\"-0\")'/>"
         "<xsl:value-of select='$d instance of xs:double, $d > 1, $f instance of xs:float, 1 div $f'/></o></xsl:template>",
         "<a/>", "<o>true true true -INF</o>", " xmlns:xs='http://www.w3.org/2001/XMLSchema' exclude-result-prefixes='xs'"},
    };
    // Three layouts of the same ten reads plus two typed-number rows are checked together here.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Each boolean attribute is given in a form other than yes/no: true, ' 1 ' with blanks, ' 1', '
// true ' and '1'. The expected results only come out if every form is read as true.
TEST(XsltWrongValues, BooleanAttributesInEveryForm) {
    const row rows[] = {
        {"tunnel true and 1", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='a'><xsl:with-param name='t' select='7' tunnel='true'/>"
         "</xsl:apply-templates></o></xsl:template><xsl:template match='a'><xsl:apply-templates select='b'/></xsl:template>"
         "<xsl:template match='b'><xsl:param name='t' tunnel=' 1 '/><xsl:value-of select='$t'/></xsl:template>",
         "<a><b/></a>", "<o>7</o>"},
        {"disable-output-escaping true", "3.0",
         "<xsl:template match='/'><o><xsl:text disable-output-escaping='true'>&lt;b/></xsl:text>"
         "<xsl:value-of select=\"'&lt;c/>'\" disable-output-escaping=' 1'/></o></xsl:template>",
         "<a/>", "<o><b/><c/></o>"},
        {"terminate true", "3.0",
         "<xsl:template match='/'><o><xsl:message terminate=' true '>t</xsl:message></o></xsl:template>", "<a/>",
         "ERROR"},
        {"required 1", "3.0",
         "<xsl:template match='/'><o><xsl:call-template name='n'/></o></xsl:template>"
         "<xsl:template name='n'><xsl:param name='p' required='1'/></xsl:template>",
         "<a/>", "COMPILE ERROR"},
    };
    // A loop of its own is used here because one row expects a compile failure. "ERROR" requires
    // the output to start with "ERROR: ". "COMPILE ERROR" accepts either the "COMPILE ERROR: " or
    // the "ERROR: " prefix. Any other expected value must match the output exactly.
    for (const row& r : rows) {
        // SCOPED_TRACE tags any failure in this iteration with the row's name, so a failing row
        // can be told apart from the others in the loop.
        SCOPED_TRACE(r.name);
        // sheet wraps the row's body under its version, and run applies the result to the row's
        // source, returning either the output or an error text.
        std::string got = xslt_run_test::run(xslt_run_test::sheet(r.body, r.version), r.source);
        if (std::string(r.expected) == "ERROR") EXPECT_TRUE(xslt_run_test::starts_with(got, "ERROR: ")) << got;
        else if (std::string(r.expected) == "COMPILE ERROR") EXPECT_TRUE(xslt_run_test::starts_with(got, "COMPILE ERROR: ") || xslt_run_test::starts_with(got, "ERROR: ")) << got;
        else EXPECT_EQ(got, r.expected);
    }
}

// The rows vary only the xsl:output line. indent=' 1 ' must give two-space indented output ending
// in a newline, and omit-xml-declaration='0' must keep the declaration.
TEST(XsltWrongValues, OutputBooleansInEveryForm) {
    // This is an anonymous local row type, because these cases need only the output declaration
    // and the expected serialization, not a version, body or source.
    const struct {
        const char* output;
        const char* expected;
    } rows[] = {
        {"<xsl:output omit-xml-declaration=' yes ' indent=' 1 '/>", "<o>\n  <p/>\n</o>\n"},
        {"<xsl:output omit-xml-declaration='true' indent='false'/>", "<o><p/></o>"},
        {"<xsl:output omit-xml-declaration='0' indent='no'/>", "<?xml version=\"1.0\"?>\n<o><p/></o>"},
    };
    // Every row uses the same one-template stylesheet under version 3.0 and the source <a/>, so
    // only the output declaration changes.
    for (const auto& r : rows) {
        // The trace shows the output declaration itself, since these rows have no name field.
        SCOPED_TRACE(r.output);
        // apply_string is used here rather than run. The results depend on how the output is
        // serialized, so the expected strings include the declaration and newlines.
        std::string got = xslt_run_test::apply_string(
            xslt_run_test::sheet(std::string(r.output) + "<xsl:template match='/'><o><p/></o></xsl:template>", "3.0"),
            "<a/>");
        while (!got.empty() && got.back() == '\n' && std::string(r.expected).back() != '\n') got.pop_back();
        // Trailing newlines are trimmed from the result only when the expected text has none, so
        // the indented row is still compared with its final newline. For example, "<o><p/></o>\n"
        // becomes "<o><p/></o>" before the comparison.
        EXPECT_EQ(got, r.expected);
    }
}

// Each row applies templates to atomic values, not nodes. The built-in rule writes them as
// adjacent text with no separator ('1a2000-01-01'), while a 'node()' pattern never matches them.
TEST(XsltWrongValues, AtomicValuesAreProcessedByTemplateRules) {
    const row rows[] = {
        {"built-in rule writes them as text", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select=\"(1, 'a', xs:date('2000-01-01'))\"/></o></xsl:template>",
         "<a/>", "<o>1a2000-01-01</o>"},
        {"match dot in a mode", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select=\"(1, 'a')\" mode='m'/></o></xsl:template>"
         "<xsl:template match='.' mode='m'>(<xsl:value-of select='.'/>)</xsl:template>",
         "<a/>", "<o>(1)(a)</o>"},
        {"an item pattern with a predicate", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select=\"(1, 'a', 2.5)\"/></o></xsl:template>"
         "<xsl:template match='.[. instance of xs:integer]'>[int]</xsl:template>",
         "<a/>", "<o>[int]a2.5</o>"},
        {"node patterns do not match them", "2.0",
         "<xsl:template match='/'><o><xsl:apply-templates select=\"(1, 'b')\"/></o></xsl:template>"
         "<xsl:template match='node()'>N</xsl:template>",
         "<a/>", "<o>1b</o>"},
        {"shallow-skip drops them", "3.0",
         "<xsl:mode on-no-match='shallow-skip'/><xsl:template match='/'><o><xsl:apply-templates select=\"(1, 'b')\"/></o></xsl:template>",
         "<a/>", "<o/>"},
        {"group-starting-with over atomic values", "3.0",
         "<xsl:template match='/'><o><xsl:for-each-group select=\"('a', 1, 2, 'b', 3)\" "
         "group-starting-with='.[. instance of xs:string]'>[<xsl:value-of select='current-group()'/>]</xsl:for-each-group></o></xsl:template>",
         "<a/>", "<o>[a 1 2][b 3]</o>"},
    };
    // These rows carry no trailing namespace string; instead the xs namespace is passed to sheet
    // for every row, because several bodies use xs:date or xs:integer.
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(xslt_run_test::run(xslt_run_test::sheet(r.body, r.version, " xmlns:xs='http://www.w3.org/2001/XMLSchema' exclude-result-prefixes='xs'"),
                                     r.source),
                  r.expected);
    }
}

// document-node()/doc/x matches only an x that is a child of a doc element that is a child of the
// document node, so the x inside y gives nothing and the output is "X1". With document-node( )//x,
// the inner blank is allowed and both x match. In the last row, the blanks and tab before :: are
// accepted: 2 attributes plus 1 doc child gives 3.
TEST(XsltWrongValues, DocumentNodePatternsAndBlanksBeforeAxes) {
    const row rows[] = {
        {"document-node()/doc/x", "3.0",
         "<xsl:template match='document-node()/doc/x'>X<xsl:value-of select='@n'/></xsl:template>",
         "<doc><x n='1'/><y><x n='2'/></y></doc>", "X1"},
        {"document-node()//x", "2.0",
         "<xsl:template match='document-node( )//x'>X<xsl:value-of select='@n'/></xsl:template>",
         "<doc><x n='1'/><y><x n='2'/></y></doc>", "X1X2"},
        {"in a temporary tree", "3.0",
         "<xsl:template match='/'><xsl:variable name='e'><doc><x n='3'/></doc></xsl:variable>"
         "<o><xsl:apply-templates select='$e//x'/></o></xsl:template>"
         "<xsl:template match='document-node()/doc/x'>X<xsl:value-of select='@n'/></xsl:template>",
         "<a/>", "<o>X3</o>"},
        {"blanks before ::", "1.0",
         "<xsl:template match='/'><o><xsl:value-of select='count(//x/attribute :: n) + count(child :: doc)'/>"
         "<xsl:apply-templates select='doc/descendant\t::x'/></o></xsl:template>"
         "<xsl:template match='x'>[<xsl:value-of select='@n'/>]</xsl:template>",
         "<doc><x n='1'/><y><x n='2'/></y></doc>", "<o>3[1][2]</o>"},
    };
    // The temporary-tree row shows that a variable without an as attribute has a document node at
    // its root, so the document-node() pattern matches there too.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Each collation URI the processor does not know, whether written directly, built by a value
// template ('{"urn:"}x') or used for sorting groups, must fail the run. The code-point collation
// written with surrounding blanks is accepted and sorts '2','1' into '12'.
TEST(XsltWrongValues, UnknownCollationsFail) {
    const row rows[] = {
        {"xsl:sort with an unknown collation", "2.0",
         "<xsl:template match='/'><o><xsl:for-each select='//c'><xsl:sort select='.' collation='http://example.com/c'/>"
         "<xsl:value-of select='.'/></xsl:for-each></o></xsl:template>",
         "<r><c>2</c><c>1</c></r>", "ERROR"},
        {"xsl:sort with one from a value template", "3.0",
         "<xsl:template match='/'><o><xsl:perform-sort select='//c'><xsl:sort select='.' collation='{\"urn:\"}x'/>"
         "</xsl:perform-sort></o></xsl:template>",
         "<r><c>2</c><c>1</c></r>", "ERROR"},
        {"xsl:sort of groups", "2.0",
         "<xsl:template match='/'><o><xsl:for-each-group select='//c' group-by='.'><xsl:sort select='.' collation='urn:y'/>"
         "<xsl:value-of select='.'/></xsl:for-each-group></o></xsl:template>",
         "<r><c>2</c><c>1</c></r>", "ERROR"},
        {"the code point collation sorts", "2.0",
         "<xsl:template match='/'><o><xsl:for-each select='//c'>"
         "<xsl:sort select='.' collation=' http://www.w3.org/2005/xpath-functions/collation/codepoint '/>"
         "<xsl:value-of select='.'/></xsl:for-each></o></xsl:template>",
         "<r><c>2</c><c>1</c></r>", "<o>12</o>"},
    };
    // The runtime collation rows are checked first; the loop below covers default-collation, which
    // is decided when the stylesheet compiles.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
    // This is the code-point collation URI, used to build default-collation lists that contain at
    // least one known collation.
    const char* cp = "http://www.w3.org/2005/xpath-functions/collation/codepoint";
    // compiles says whether the stylesheet must build. A default-collation list compiles only when
    // some URI in it is known. For example, 'urn:x' followed by the code-point URI compiles, while
    // 'urn:x' alone fails. The same rule applies on a literal element (xsl:default-collation) and
    // on an XSLT instruction (default-collation).
    const struct {
        std::string extra;
        std::string body;
        bool compiles;
    } defaults[] = {
        {" default-collation='urn:x'", "<xsl:template match='/'><o/></xsl:template>", false},
        {std::string(" default-collation='urn:x ") + cp + "'", "<xsl:template match='/'><o/></xsl:template>", true},
        {"", "<xsl:template match='/'><o xsl:default-collation='urn:z'/></xsl:template>", false},
        {"", "<xsl:template match='/'><xsl:for-each select='.' default-collation='urn:z'/></xsl:template>", false},
        {"", std::string("<xsl:template match='/'><o xsl:default-collation='") + cp + "'/></xsl:template>", true},
    };
    // Every case runs under version 2.0 against <a/>, with extra going onto the stylesheet element
    // and body going inside it.
    for (const auto& d : defaults) {
        // The trace joins extra and body, because either one can hold the default-collation under
        // test.
        SCOPED_TRACE(d.extra + d.body);
        // run is used here only to see whether a compile failure is reported.
        std::string got = xslt_run_test::run(xslt_run_test::sheet(d.body, "2.0", d.extra), "<a/>");
        // Only the "COMPILE ERROR: " prefix is checked. An output that starts with "ERROR: " or
        // holds a normal result both count as compiled.
        EXPECT_EQ(xslt_run_test::starts_with(got, "COMPILE ERROR: "), !d.compiles) << got;
    }
}

}  // namespace

namespace {

// This attribute text, added to the stylesheet element, binds the xs prefix and keeps it out of
// the result elements.
const char* const kXsNamespace = " xmlns:xs='http://www.w3.org/2001/XMLSchema' exclude-result-prefixes='xs'";

// Every row gets the same extra stylesheet attributes. An expected value of "ERROR" requires the
// output to start with "ERROR: ", and every other value must match the output exactly. No "COMPILE
// ERROR" form is handled here.
void check_rows_with(const row* rows, size_t n, const char* extra) {
    // n is the array's element count as computed by each caller; rows is read from index 0 to n -
    // 1.
    for (size_t i = 0; i < n; i++) {
        SCOPED_TRACE(rows[i].name);
        // extra is the same for all rows, unlike the per-row namespace strings used with
        // check_rows.
        std::string got = xslt_run_test::run(xslt_run_test::sheet(rows[i].body, rows[i].version, extra), rows[i].source);
        if (std::string(rows[i].expected) == "ERROR") EXPECT_TRUE(xslt_run_test::starts_with(got, "ERROR: ")) << got;
        else EXPECT_EQ(got, rows[i].expected);
    }
}

}  // namespace

// One atomic value is a sequence of one item: processed as each item of a
// longer one (Saxon-HE agrees).
TEST(XsltWrongValues, OneAtomicValueIsProcessedAsTwoAre) {
    // A single atomic item, whether a literal, a variable, a string() result, a count() result or
    // true(), must be processed as a sequence of one. In the boolean row this means position() and
    // last() are both 1 and the with-param still reaches p, giving 'true 2 1 1'.
    const row rows[] = {
        {"a literal, built-in rule", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select=\"'a'\"/></o></xsl:template>", "<a/>", "<o>a</o>"},
        {"a literal, match dot", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select=\"'a'\" mode='m'/></o></xsl:template>"
         "<xsl:template match='.' mode='m'>[<xsl:value-of select='.'/>]</xsl:template>",
         "<a/>", "<o>[a]</o>"},
        {"a variable", "3.0",
         "<xsl:template match='/'><o><xsl:variable name='v' select=\"'b'\"/><xsl:apply-templates select='$v' mode='m'/></o>"
         "</xsl:template><xsl:template match='.' mode='m'>[<xsl:value-of select='.'/>]</xsl:template>",
         "<a/>", "<o>[b]</o>"},
        {"string() of a node", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='string(/a/b)' mode='m'/></o></xsl:template>"
         "<xsl:template match='.' mode='m'>[<xsl:value-of select='.'/>]</xsl:template>",
         "<a><b>x</b></a>", "<o>[x]</o>"},
        {"a number keeps its type", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='count(/a)'/></o></xsl:template>"
         "<xsl:template match='.[. instance of xs:integer]'>[int <xsl:value-of select='.'/>]</xsl:template>",
         "<a/>", "<o>[int 1]</o>"},
        {"a boolean, with a parameter", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='true()' mode='m'><xsl:with-param name='p' select='2'/>"
         "</xsl:apply-templates></o></xsl:template>"
         "<xsl:template match='.' mode='m'><xsl:param name='p'/>[<xsl:value-of select='., $p, position(), last()'/>]</xsl:template>",
         "<a/>", "<o>[true 2 1 1]</o>"},
    };
    // kXsNamespace is passed because the "a number keeps its type" row uses xs:integer in a
    // pattern.
    check_rows_with(rows, sizeof rows / sizeof rows[0], kXsNamespace);
}

// A pattern starting document-node()/ matches from the root of a tree that
// is a document node wherever patterns are used.
TEST(XsltWrongValues, DocumentNodePatternsEverywhere) {
    // Child order of r is a(x), b, a(y), c, b, a(x). Worked through: key 'x' finds 2 a elements.
    // Grouping starting at each b gives [a][b a c][b a], which is 1, 3 and 2. Ending groups at c
    // or b gives [a b][a c][b][a], which is 2, 2, 1 and 1.
    const char* source = "<r><a id='x'>1</a><b/><a id='y'>2</a><c/><b/><a id='x'>3</a></r>";
    // In the "level any, from" row, each a counts only the a nodes since the most recent b, or
    // since the start if no b comes before it, so all three are numbered 1.
    const row rows[] = {
        {"xsl:key", "3.0",
         "<xsl:key name='k' match='document-node()/r/a' use='@id'/>"
         "<xsl:template match='/'><o><xsl:value-of select=\"count(key('k', 'x'))\"/></o></xsl:template>",
         source, "<o>2</o>"},
        {"xsl:key with //", "3.0",
         "<xsl:key name='k' match='document-node()//a | c' use='@id'/>"
         "<xsl:template match='/'><o><xsl:value-of select=\"count(key('k', 'y'))\"/></o></xsl:template>",
         source, "<o>1</o>"},
        {"xsl:number count", "3.0",
         "<xsl:template match='/'><o><xsl:for-each select='r/a'><xsl:number count='document-node()/r/a'/>,</xsl:for-each></o>"
         "</xsl:template>",
         source, "<o>1,2,3,</o>"},
        {"xsl:number level any, from", "3.0",
         "<xsl:template match='/'><o><xsl:for-each select='r/a'><xsl:number level='any' count='a' from='document-node()/r/b'/>,"
         "</xsl:for-each></o></xsl:template>",
         source, "<o>1,1,1,</o>"},
        {"group-starting-with", "3.0",
         "<xsl:template match='/'><o><xsl:for-each-group select='r/*' group-starting-with='document-node()/r/b'>"
         "[<xsl:value-of select='count(current-group())'/>]</xsl:for-each-group></o></xsl:template>",
         source, "<o>[1][3][2]</o>"},
        {"group-ending-with, an alternative in parentheses", "3.0",
         "<xsl:template match='/'><o><xsl:for-each-group select='r/*' group-ending-with='(c | document-node()/r/b)'>"
         "[<xsl:value-of select='count(current-group())'/>]</xsl:for-each-group></o></xsl:template>",
         source, "<o>[2][2][1][1]</o>"},
        {"with a predicate", "3.0",
         "<xsl:key name='k' match=\"document-node()/r/a[@id = 'x'] | document-node()/r/b\" use='@id'/>"
         "<xsl:template match='/'><o><xsl:value-of select=\"count(key('k', 'x'))\"/></o></xsl:template>",
         source, "<o>2</o>"},
        {"accumulator rule", "3.0",
         "<xsl:mode use-accumulators='#all'/><xsl:accumulator name='n' initial-value='0'><xsl:accumulator-rule match='document-node()/r/a' select='$value + 1'/>"
         "</xsl:accumulator><xsl:template match='/'><o><xsl:value-of select=\"accumulator-after('n')\"/></o></xsl:template>",
         source, "<o>3</o>"},
    };
    // No extra stylesheet attributes are needed, since none of these rows uses a prefixed name in
    // its patterns.
    check_rows_with(rows, sizeof rows / sizeof rows[0], "");
}

// A collation orders the texts itself: case-order has no say then.
TEST(XsltWrongValues, CollationDecidesOverCaseOrder) {
    // Under the code-point collation, 'A' (65) and 'B' (66) sort before 'a' (97) and 'b' (98). So
    // every row that names it must give ABab, whatever case-order says.
    const char* cp = "http://www.w3.org/2005/xpath-functions/collation/codepoint";
    // The lambda takes the xsl:sort element and puts it as the first child of an xsl:for-each over
    // ('b', 'A', 'a', 'B'), so the rows differ only in their sort.
    auto body = [&](const char* sort) {
        return std::string("<xsl:template match='/'><o><xsl:for-each select=\"('b', 'A', 'a', 'B')\">") + sort +
               "<xsl:value-of select='.'/></xsl:for-each></o></xsl:template>";
    };
    // The returned std::string is kept in a named local, because the row array below stores only
    // c_str() pointers into it.
    const std::string lower = body((std::string("<xsl:sort select='.' collation='") + cp + "' case-order='lower-first'/>").c_str());
    const std::string upper = body((std::string("<xsl:sort select='.' collation='") + cp + "' case-order='upper-first'/>").c_str());
    // case-order is given as a value template here, which is still overruled by the collation.
    const std::string avt = body((std::string("<xsl:sort select='.' collation='") + cp + "' case-order=\"{'lower-first'}\"/>").c_str());
    // This variant has no collation, so the default collation applies and case-order='lower-first'
    // puts each lowercase letter before its uppercase one: aAbB.
    const std::string plain = body("<xsl:sort select='.' case-order='lower-first'/>");
    // An xsl:sort under xsl:for-each-group sorts the groups. Each of the four strings forms its
    // own group with group-by='.', so the same ABab order is expected.
    const std::string groups =
        std::string("<xsl:template match='/'><o><xsl:for-each-group select=\"('b', 'A', 'a', 'B')\" group-by='.'>"
                    "<xsl:sort select='.' collation='") + cp + "' case-order='lower-first'/><xsl:value-of select='.'/>"
                    "</xsl:for-each-group></o></xsl:template>";
    const row rows[] = {
        {"lower-first", "2.0", lower.c_str(), "<a/>", "<o>ABab</o>"},
        {"upper-first", "3.0", upper.c_str(), "<a/>", "<o>ABab</o>"},
        {"case-order from a value template", "3.0", avt.c_str(), "<a/>", "<o>ABab</o>"},
        {"groups", "3.0", groups.c_str(), "<a/>", "<o>ABab</o>"},
        {"without a collation case-order still counts", "3.0", plain.c_str(), "<a/>", "<o>aAbB</o>"},
    };
    // None of these rows needs extra stylesheet attributes.
    check_rows_with(rows, sizeof rows / sizeof rows[0], "");
}

// In backwards-compatible mode an attribute value template writes the first
// item of each part; elsewhere in a later stylesheet every item.
TEST(XsltWrongValues, BackwardsCompatibleValueTemplateWritesTheFirstItem) {
    // The source has two c elements, so an expression like {//c} gives 1 under
    // backwards-compatible rules and '1 2' otherwise.
    const char* source = "<r><c>1</c><c>2</c></r>";
    // In the first row, {1 to 3} writes only 1 and [{//c}] writes [1]. The template-level
    // version='1.0' also applies to xsl:element's name, so 'e{//c}' gives e1. An inner element
    // that sets xsl:version='3.0' returns to writing every item.
    const row rows[] = {
        {"xsl:version on a literal element", "3.0",
         "<xsl:template match='/'><o xsl:version='1.0' x='{1 to 3}' y='[{//c}]'/></xsl:template>", source,
         "<o x=\"1\" y=\"[1]\"/>"},
        {"version on the template", "2.0",
         "<xsl:template match='/' version='1.0'><o x='{//c}'><xsl:element name='e{//c}'/></o></xsl:template>",
         source, "<o x=\"1\"><e1/></o>"},
        {"a stylesheet of version 1.0", "1.0",
         "<xsl:template match='/'><o x='{//c}'/></xsl:template>", source, "<o x=\"1\"/>"},
        {"not in backwards-compatible mode", "3.0",
         "<xsl:template match='/'><o x='{1 to 3}' y='{//c}'/></xsl:template>", source, "<o x=\"1 2 3\" y=\"1 2\"/>"},
        {"a version 3.0 element inside a 1.0 one", "3.0",
         "<xsl:template match='/'><o xsl:version='1.0'><p xsl:version='3.0' x='{//c}'/></o></xsl:template>", source,
         "<o><p x=\"1 2\"/></o>"},
    };
    // The rows cover three ways of turning on 1.0 rules: xsl:version on a literal element, version
    // on the template, and a 1.0 stylesheet. The other rows check that every item is written
    // outside those.
    check_rows_with(rows, sizeof rows / sizeof rows[0], "");
}

// on-no-match copies atomic values as the values they are: adjacent ones
// are parted by a space, as in text made from a sequence.
TEST(XsltWrongValues, CopyingRulesPartAdjacentAtomicValues) {
    // Only adjacent atomic values get a space between them. In the "a node between them" row, the
    // element's text B breaks the run, so 1B2 3 has no space around B but one between 2 and 3.
    // With no on-no-match, the default text-only-copy writes 123.
    const row rows[] = {
        {"shallow-copy", "3.0",
         "<xsl:mode on-no-match='shallow-copy'/><xsl:template match='/'><o><xsl:apply-templates select='(1, 2, 3)'/></o>"
         "</xsl:template>",
         "<a/>", "<o>1 2 3</o>"},
        {"deep-copy in a named mode", "3.0",
         "<xsl:mode name='m' on-no-match='deep-copy'/><xsl:template match='/'><o><xsl:apply-templates select=\"('a', 'b')\" "
         "mode='m'/></o></xsl:template>",
         "<a/>", "<o>a b</o>"},
        {"a node between them", "3.0",
         "<xsl:mode on-no-match='shallow-copy'/><xsl:template match='/'><o><xsl:apply-templates select='(1, /a/b, 2, 3)'/></o>"
         "</xsl:template><xsl:template match='b'>B</xsl:template>",
         "<a><b/></a>", "<o>1B2 3</o>"},
        {"text-only-copy joins them", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='(1, 2, 3)'/></o></xsl:template>", "<a/>",
         "<o>123</o>"},
    };
    // The rows are checked with no extra stylesheet attributes.
    check_rows_with(rows, sizeof rows / sizeof rows[0], "");
}

// start-at shifts the numbering, below zero too: a number below zero is a
// minus sign and its digits whatever the format (Saxon-HE agrees).
TEST(XsltWrongValues, NumberStartAtBelowZero) {
    // With start-at s, a value n is written as n + s - 1. For s = -2, the values 1 to 5 become -2
    // to 2, and 0 becomes -3. A negative result is written as '-' and decimal digits even for the
    // formats 'a', 'i' and '01', while value 4 gives 1, which the 'i' format writes as i. For the
    // list, 1 with start -5 gives -5 and 2 with start -1 gives 0, hence -5.0.
    const row rows[] = {
        {"values", "3.0",
         "<xsl:template match='/'><o><xsl:for-each select='1 to 5'><xsl:number value='.' start-at='-2'/>,</xsl:for-each>"
         "<xsl:number value='0' start-at='-2'/></o></xsl:template>",
         "<a/>", "<o>-2,-1,0,1,2,-3</o>"},
        {"counted nodes", "3.0",
         "<xsl:template match='/'><o><xsl:for-each select='r/a'><xsl:number start-at='-2'/>,</xsl:for-each></o></xsl:template>",
         "<r><a/><a/><a/><a/></r>", "<o>-2,-1,0,1,</o>"},
        {"letters and numerals", "3.0",
         "<xsl:template match='/'><o><xsl:number value='1' start-at='-2' format='a'/>,<xsl:number value='1' start-at='-2' "
         "format='i'/>,<xsl:number value='1' start-at='-2' format='01'/>,<xsl:number value='4' start-at='-2' format='i'/></o>"
         "</xsl:template>",
         "<a/>", "<o>-2,-2,-2,i</o>"},
        {"a list", "3.0",
         "<xsl:template match='/'><o><xsl:number value='1, 2' start-at='-5 -1'/></o></xsl:template>", "<a/>",
         "<o>-5.0</o>"},
        {"zero", "3.0", "<xsl:template match='/'><o><xsl:number value='1' start-at='0'/></o></xsl:template>", "<a/>",
         "<o>0</o>"},
    };
    // All rows run under 3.0 with no extra stylesheet attributes.
    check_rows_with(rows, sizeof rows / sizeof rows[0], "");
}

// Named templates are named by expanded QName: another prefix bound to the
// same namespace, or Q{uri}local, calls the same template.
TEST(XsltWrongValues, TemplateNamesAreExpandedNames) {
    // p and q are bound to the same URI, urn:t, and r is bound to urn:other. Names are therefore
    // expected to match by URI and local name, whatever prefix is written.
    const char* decls = " xmlns:p='urn:t' xmlns:q='urn:t' xmlns:r='urn:other' exclude-result-prefixes='p q r'";
    // The last row calls r:t, which has the same local name but a different namespace, so no
    // template is found and the run must fail.
    const row rows[] = {
        {"another prefix", "2.0",
         "<xsl:template name='p:t'>T</xsl:template><xsl:template match='/'><o><xsl:call-template name='q:t'/></o>"
         "</xsl:template>",
         "<a/>", "<o>T</o>"},
        {"Q{uri}local", "3.0",
         "<xsl:template name='p:t'>T</xsl:template><xsl:template match='/'><o><xsl:call-template name='Q{urn:t}t'/>"
         "</o></xsl:template>",
         "<a/>", "<o>T</o>"},
        {"declared as Q{uri}local", "3.0",
         "<xsl:template name='Q{urn:t}t'>T</xsl:template><xsl:template match='/'><o><xsl:call-template name='p:t'/>"
         "</o></xsl:template>",
         "<a/>", "<o>T</o>"},
        {"the same local name in another namespace is another template", "2.0",
         "<xsl:template name='p:t'>T</xsl:template><xsl:template match='/'><o><xsl:call-template name='r:t'/></o>"
         "</xsl:template>",
         "<a/>", "ERROR"},
    };
    // decls goes onto every stylesheet, so the prefixes p, q and r are bound and kept out of the
    // output.
    check_rows_with(rows, sizeof rows / sizeof rows[0], decls);
}

// The word formats w, W and Ww write English words as Saxon-HE writes
// them; a word that only starts with W stays punctuation.
TEST(XsltWrongValues, NumberWordFormats) {
    // Each value is written in English words: numbers over a hundred join the remainder with
    // 'and', so 101 is 'one hundred and one' and 1001 is 'one thousand and one'. W writes capitals
    // and Ww capitalizes each word except 'and'. In 'w.W (Ww)', each format token applies to its
    // own value and the text between tokens is copied.
    const row rows[] = {
        {"w", "3.0",
         "<xsl:template match='/'><o><xsl:for-each select='(0, 13, 21, 101, 1001, 1234567)'><xsl:number value='.' "
         "format='w'/>|</xsl:for-each></o></xsl:template>",
         "<a/>",
         "<o>zero|thirteen|twenty one|one hundred and one|one thousand and one|one million two hundred and thirty "
         "four thousand five hundred and sixty seven|</o>"},
        {"W and Ww", "2.0",
         "<xsl:template match='/'><o><xsl:number value='115' format='W'/>|<xsl:number value='115' format='Ww'/></o>"
         "</xsl:template>",
         "<a/>", "<o>ONE HUNDRED AND FIFTEEN|One Hundred and Fifteen</o>"},
        {"in a list with punctuation", "3.0",
         "<xsl:template match='/'><o><xsl:number value='3, 21, 2' format='w.W (Ww)'/></o></xsl:template>", "<a/>",
         "<o>three.TWENTY ONE (Two)</o>"},
        {"counted nodes", "3.0",
         "<xsl:template match='/'><o><xsl:for-each select='r/a'><xsl:number format='Ww'/>,</xsl:for-each></o>"
         "</xsl:template>",
         "<r><a/><a/></r>", "<o>One,Two,</o>"},
    };
    // The "counted nodes" row shows that word formats also apply to numbers counted from the
    // source, not only to explicit values.
    check_rows_with(rows, sizeof rows / sizeof rows[0], "");
}

// An empty atomic value is an item too: the values around it are parted
// from it by spaces (Saxon-HE agrees).
// A dynamic error while a message is made is written as the message and
// the run goes on; a terminating message still ends it. A mode with
// on-multiple-match="fail" refuses a node two rules of one rank match.
TEST(XsltWrongValues, MessageErrorsAndRuleConflicts) {
    // The first two rows must still produce their 'x' and 'y' text after the message fails. Under
    // on-multiple-match='fail', 'a' at priority 0 outranks both '*' and the -0.5 rule, so one rule
    // wins and 1 is written. 'b|a' splits into alternatives that each have priority 0, which ties
    // with 'a' and fails. Without fail, the later rule runs and writes 2.
    const row rows[] = {
        {"error in a message's content", "2.0",
         "<xsl:param name='zero' select='0'/><xsl:template match='/'><o><xsl:message><m>"
         "<xsl:value-of select='100 idiv $zero'/></m></xsl:message>x</o></xsl:template>",
         "<a/>", "<o>x</o>"},
        {"error in a message's select", "3.0",
         "<xsl:template match='/'><o><xsl:message select='1 idiv 0'/>y</o></xsl:template>", "<a/>",
         "<o>y</o>"},
        {"a terminating message still ends the run", "3.0",
         "<xsl:template match='/'><o><xsl:message terminate='yes' select='error()'/></o></xsl:template>", "<a/>",
         "ERROR"},
        {"two rules of one rank under fail", "3.0",
         "<xsl:mode on-multiple-match='fail'/><xsl:template match='/'><o><xsl:apply-templates select='a'/></o>"
         "</xsl:template><xsl:template match='a'>1</xsl:template><xsl:template match='*'>2</xsl:template>"
         "<xsl:template match='a' priority='-0.5'>3</xsl:template>",
         "<a/>", "<o>1</o>"},
        {"same priority under fail", "3.0",
         "<xsl:mode on-multiple-match='fail'/><xsl:template match='/'><o><xsl:apply-templates select='a'/></o>"
         "</xsl:template><xsl:template match='a'>1</xsl:template><xsl:template match='b|a'>2</xsl:template>",
         "<a/>", "ERROR"},
        {"a named mode under fail", "3.0",
         "<xsl:mode name='m' on-multiple-match='fail'/><xsl:template match='/'><o><xsl:apply-templates select='a' "
         "mode='m'/><xsl:apply-templates select='a'/></o></xsl:template><xsl:template match='a' mode='m'>1</xsl:template>"
         "<xsl:template match='a' mode='m'>2</xsl:template>",
         "<a/>", "ERROR"},
        {"without fail the last rule runs", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='a'/></o></xsl:template>"
         "<xsl:template match='a'>1</xsl:template><xsl:template match='b|a'>2</xsl:template>",
         "<a/>", "<o>2</o>"},
    };
    // The terminating row and the two failing conflict rows expect ERROR; the others expect exact
    // output.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// An empty string is still an item, so spaces go on both sides of it: 'a', '', 'b' becomes 'a', '
// ', '', ' ', 'b', that is 'a  b'. An element between values breaks adjacency, so no space is
// added. In the temporary tree, '' and 'z' make the text ' z', whose length is 2.
TEST(XsltWrongValues, EmptyAtomicValuesArePartedToo) {
    const row rows[] = {
        {"between two", "3.0", "<xsl:template match='/'><o><xsl:sequence select=\"'a', '', 'b'\"/></o></xsl:template>",
         "<a/>", "<o>a  b</o>"},
        {"first", "3.0", "<xsl:template match='/'><o><xsl:sequence select=\"'', 'b'\"/></o></xsl:template>", "<a/>",
         "<o> b</o>"},
        {"last, text after", "3.0", "<xsl:template match='/'><o><xsl:sequence select=\"'a', ''\"/>x</o></xsl:template>",
         "<a/>", "<o>a x</o>"},
        {"from separate instructions", "3.0",
         "<xsl:template match='/'><o><xsl:sequence select=\"''\"/><xsl:sequence select=\"''\"/>"
         "<xsl:sequence select=\"'c'\"/></o></xsl:template>",
         "<a/>", "<o>  c</o>"},
        {"an element between", "3.0",
         "<xsl:template match='/'><o><xsl:sequence select=\"''\"/><e/><xsl:sequence select=\"'d'\"/></o></xsl:template>",
         "<a/>", "<o><e/>d</o>"},
        {"in a temporary tree", "3.0",
         "<xsl:template match='/'><xsl:variable name='v'><xsl:sequence select=\"'', 'z'\"/></xsl:variable>"
         "<o><xsl:value-of select='string-length($v)'/></o></xsl:template>",
         "<a/>", "<o>2</o>"},
    };
    // No extra stylesheet attributes are needed for these rows.
    check_rows_with(rows, sizeof rows / sizeof rows[0], "");
}

namespace {

using xslt_run_test::row;

TEST(XsltWrongValues, CopyNamespacesNoCopiesOnlyTheNamespacesInUse) {
    // u and v are declared on r and w on b. Only v is used by a name, through the attribute v:k.
    const char* source = "<r xmlns:u='urn:u' xmlns:v='urn:v'><a v:k='1'><b xmlns:w='urn:w'>t</b></a></r>";
    // With copy-namespaces='no', a copied element keeps only the namespaces its own name or
    // attributes use, so a keeps v for v:k and drops u, while b keeps none. With the default,
    // xsl:copy of b carries w together with u and v from its ancestors.
    const row rows[] = {
        {"xsl:copy-of keeps every namespace in scope by default", "3.0",
         "<xsl:template match='/'><o><xsl:copy-of select='//a'/></o></xsl:template>", source,
         "<o><a xmlns:u=\"urn:u\" xmlns:v=\"urn:v\" v:k=\"1\"><b xmlns:w=\"urn:w\">t</b></a></o>"},
        {"xsl:copy-of copy-namespaces='no': those of names and attributes only", "3.0",
         "<xsl:template match='/'><o><xsl:copy-of select='//a' copy-namespaces='no'/></o></xsl:template>", source,
         "<o><a xmlns:v=\"urn:v\" v:k=\"1\"><b>t</b></a></o>"},
        {"an element in a namespace keeps its own", "3.0",
         "<xsl:template match='/'><o><xsl:copy-of select='//*:c' copy-namespaces='no'/></o></xsl:template>",
         "<r xmlns:u='urn:u'><c xmlns='urn:d'><d/></c></r>", "<o><c xmlns=\"urn:d\"><d/></c></o>"},
        {"xsl:copy copy-namespaces='no'", "3.0",
         "<xsl:template match='/'><o><xsl:for-each select='//a'><xsl:copy copy-namespaces='no'>"
         "<xsl:copy-of select='@*'/></xsl:copy></xsl:for-each></o></xsl:template>",
         source, "<o><a xmlns:v=\"urn:v\" v:k=\"1\"/></o>"},
        {"xsl:copy with the default", "3.0",
         "<xsl:template match='/'><o><xsl:for-each select='//b'><xsl:copy/></xsl:for-each></o></xsl:template>",
         source, "<o><b xmlns:w=\"urn:w\" xmlns:u=\"urn:u\" xmlns:v=\"urn:v\"/></o>"},
    };
    // The rows need no extra attributes, because every expected namespace comes from the source.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// With inherit-namespaces='no', a namespace added to a parent is not passed down to its children.
// A child copied out on its own therefore shows only the namespaces it has itself. The k:a
// attribute still forces k onto q, while q's child d stays without it.
TEST(XsltWrongValues, InheritNamespacesNoKeepsTheParentsNamespacesFromItsChildren) {
    // A child copied out of the tree shows the namespaces it has.
    const char* ns = " xmlns:k='urn:k' exclude-result-prefixes='#all'";
    // In the first row, both p elements get k through xsl:namespace, but only the second passes it
    // down to its c. So one copied c has no declaration and the other has xmlns:k.
    const row rows[] = {
        {"literal result element", "3.0",
         "<xsl:template match='/'><xsl:variable name='v'><p xsl:inherit-namespaces='no'><xsl:namespace name='k' select=\"'urn:k'\"/>"
         "<c><e/></c></p><p><xsl:namespace name='k' select=\"'urn:k'\"/><c/></p></xsl:variable>"
         "<o><xsl:copy-of select='$v/*/*'/>|<xsl:copy-of select='$v/*[1]/c/e'/></o></xsl:template>",
         "<a/>", "<o><c><e/></c><c xmlns:k=\"urn:k\"/>|<e/></o>", ns},
        {"xsl:element, an attribute's namespace kept on its own element", "3.0",
         "<xsl:template match='/'><xsl:variable name='v'><xsl:element name='q' inherit-namespaces='no'>"
         "<xsl:attribute name='k:a'>1</xsl:attribute><d/></xsl:element></xsl:variable>"
         "<o><xsl:copy-of select='$v/q/d'/><xsl:copy-of select='$v/q'/></o></xsl:template>",
         "<a/>", "<o><d/><q xmlns:k=\"urn:k\" k:a=\"1\"><d/></q></o>", ns},
        {"xsl:copy", "3.0",
         "<xsl:template match='/'><xsl:variable name='v'><xsl:for-each select='a'><xsl:copy inherit-namespaces='no'><d/></xsl:copy>"
         "</xsl:for-each></xsl:variable><o><xsl:copy-of select='$v/a/d'/></o></xsl:template>",
         "<a xmlns:u='urn:u'/>", "<o><d/></o>", ns},
        {"the default: children take them", "3.0",
         "<xsl:template match='/'><xsl:variable name='v'><xsl:for-each select='a'><xsl:copy><d/></xsl:copy>"
         "</xsl:for-each></xsl:variable><o><xsl:copy-of select='$v/a/d'/></o></xsl:template>",
         "<a xmlns:u='urn:u'/>", "<o><d xmlns:u=\"urn:u\"/></o>", ns},
    };
    // ns binds k for the xsl:attribute name 'k:a' and excludes every prefix from the result.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// p and q share urn:p while r is separate. A variable or parameter is found by URI and local name,
// so Q{urn:p}x, p:x and q:x all name one binding, and r:n reaches no p:n parameter, which then
// keeps its default 0.
TEST(XsltWrongValues, ParametersAndVariablesAreNamedByExpandedQName) {
    const char* ns = " xmlns:p='urn:p' xmlns:q='urn:p' xmlns:r='urn:r' exclude-result-prefixes='#all'";
    // In the fifth row, the inner variable rebinds the prefix p to urn:other. The reference $p:w
    // outside it uses the outer p, so it reads 'outer'.
    const row rows[] = {
        {"with-param Q{uri}x reaches param p:x, q:y reaches Q{uri}y", "3.0",
         "<xsl:template match='/'><o><xsl:call-template name='t'><xsl:with-param name='Q{urn:p}x' select='1'/>"
         "<xsl:with-param name='q:y' select='2'/></xsl:call-template></o></xsl:template>"
         "<xsl:template name='t'><xsl:param name='p:x'/><xsl:param name='Q{urn:p}y'/><xsl:value-of select='$q:x, $p:y'/></xsl:template>",
         "<a/>", "<o>1 2</o>", ns},
        {"a template rule's parameter under another prefix", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='a'><xsl:with-param name='q:n' select='7'/></xsl:apply-templates></o></xsl:template>"
         "<xsl:template match='a'><xsl:param name='p:n' select='0'/><xsl:value-of select='$p:n'/></xsl:template>",
         "<a/>", "<o>7</o>", ns},
        {"a parameter in another namespace is another parameter", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='a'><xsl:with-param name='r:n' select='7'/></xsl:apply-templates></o></xsl:template>"
         "<xsl:template match='a'><xsl:param name='p:n' select='0'/><xsl:value-of select='$p:n'/></xsl:template>",
         "<a/>", "<o>0</o>", ns},
        {"Q{}x is x", "3.0",
         "<xsl:template match='/'><o><xsl:variable name='Q{}x' select='3'/><xsl:value-of select='$x'/></o></xsl:template>",
         "<a/>", "<o>3</o>"},
        {"a reference finds the binding of its own namespace, not one written alike", "3.0",
         "<xsl:template match='/'><o><xsl:variable name='p:w' select=\"'outer'\"/><xsl:for-each select='a'>"
         "<xsl:variable name='p:w' select=\"'inner'\" xmlns:p='urn:other'/><xsl:value-of select='$p:w'/></xsl:for-each></o></xsl:template>",
         "<a/>", "<o>outer</o>", ns},
        {"a global parameter read under another prefix", "3.0",
         "<xsl:param name='p:g' select=\"'G'\"/><xsl:template match='/'><o><xsl:value-of select='$q:g, $Q{urn:p}g'/></o></xsl:template>",
         "<a/>", "<o>G G</o>", ns},
    };
    // The rows without a trailing namespace string rely only on names written without a prefix or
    // in Q{} form.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Every element of the source is in the default namespace urn:d, so an unprefixed name finds
// nothing unless xpath-default-namespace supplies urn:d.
TEST(XsltWrongValues, XpathDefaultNamespaceNamesUnprefixedElements) {
    const char* source = "<doc xmlns='urn:d'><a>1</a><a>2</a><c/></doc>";
    const char* ns = " xpath-default-namespace='urn:d'";
    const row rows[] = {
        {"expressions", "3.0",
         "<xsl:template match='/'><o><xsl:value-of select='count(//a), count(//*:a), count(/doc/c)'/></o></xsl:template>",
         source, "<o>2 2 1</o>", ns},
        {"patterns", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='//c'/></o></xsl:template>"
         "<xsl:template match='c'>[c]</xsl:template><xsl:template match='*'>[other]</xsl:template>",
         source, "<o>[c]</o>", ns},
        {"keys", "3.0",
         "<xsl:key name='k' match='a' use='.'/><xsl:template match='/'><o><xsl:value-of select=\"count(key('k', '2'))\"/></o></xsl:template>",
         source, "<o>1</o>", ns},
        {"value templates", "3.0",
         "<xsl:template match='/'><o n='{count(//a)}'/></xsl:template>", source, "<o n=\"2\"/>", ns},
        {"xsl:evaluate takes the instruction's", "3.0",
         "<xsl:template match='/'><o><xsl:evaluate xpath=\"'count(//a)'\" context-item='.'/></o></xsl:template>",
         source, "<o>2</o>", ns},
        {"xsl:evaluate with a namespace context takes that element's default namespace", "3.0",
         "<xsl:template match='/'><o><xsl:evaluate xpath=\"'count(//a)'\" context-item='.' namespace-context='/*'/></o></xsl:template>",
         source, "<o>2</o>"},
        {"an inner declaration undoes it", "3.0",
         "<xsl:template match='/'><o><xsl:value-of select='count(//a)' xpath-default-namespace=''/>"
         "<x xsl:xpath-default-namespace=''><xsl:value-of select='count(//a)'/></x></o></xsl:template>",
         source, "<o>0<x>0</x></o>", ns},
        {"attribute names stay in no namespace", "3.0",
         "<xsl:template match='/'><o><xsl:value-of select='count(//@n)'/></o></xsl:template>",
         "<doc xmlns='urn:d' n='1'/>", "<o>1</o>", ns},
        {"without it a name is in no namespace", "3.0",
         "<xsl:template match='/'><o><xsl:value-of select='count(//a)'/></o></xsl:template>", source, "<o>0</o>"},
    };
    // Rows that pass ns declare the default namespace on the stylesheet; the last row leaves it
    // out and expects 0.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// A 2.0 stylesheet also reports xsl:version 3.0, while a 1.0 stylesheet reports 1.0 and
// element-available('xsl:iterate') returns false. The use-when row keeps only the element whose
// test matches 3.0.
TEST(XsltWrongValues, SystemPropertyGivesTheVersionImplemented) {
    const row rows[] = {
        {"a 3.0 stylesheet runs under XSLT 3.0", "3.0",
         "<xsl:template match='/'><o><xsl:value-of select=\"system-property('xsl:version'), "
         "element-available('xsl:iterate'), function-available('accumulator-before')\"/></o></xsl:template>",
         "<a/>", "<o>3.0 true true</o>"},
        {"so does a 2.0 one", "2.0",
         "<xsl:template match='/'><o><xsl:value-of select=\"system-property('xsl:version')\"/></o></xsl:template>",
         "<a/>", "<o>3.0</o>"},
        {"a 1.0 one under XSLT 1.0, as element-available says", "1.0",
         "<xsl:template match='/'><o><xsl:value-of select=\"system-property('xsl:version')\"/>"
         "<xsl:value-of select=\"element-available('xsl:iterate')\"/></o></xsl:template>",
         "<a/>", "<o>1.0false</o>"},
        {"use-when reads it", "3.0",
         "<xsl:template match='/'><o><a xsl:use-when=\"system-property('xsl:version') = '3.0'\"/>"
         "<b xsl:use-when=\"system-property('xsl:version') = '1.0'\"/></o></xsl:template>",
         "<a/>", "<o><a/></o>"},
        {"unparsed-entity-uri() gives an xs:anyURI", "3.0",
         "<xsl:template match='/'><o><xsl:value-of select=\"unparsed-entity-uri('e') instance of xs:anyURI\" "
         "xmlns:xs='http://www.w3.org/2001/XMLSchema'/></o></xsl:template>",
         "<a/>", "<o>true</o>"},
        {"the properties of a 3.0 processor", "3.0",
         "<xsl:template match='/'><o><xsl:value-of select=\"for $p in ('is-schema-aware', 'supports-serialization', "
         "'supports-backwards-compatibility', 'supports-streaming') return system-property('xsl:' || $p)\"/></o></xsl:template>",
         "<a/>", "<o>no yes yes no</o>"},
    };
    // The last row expects the four properties, in their listed order, as 'no yes yes no'.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Under 2.0 and 3.0 rules, for-each over a single atomic value makes it the context item, so 7 + 1
// gives 8. Under 1.0 rules, a select that is not a node-set must fail the run.
TEST(XsltWrongValues, ForEachOverAtomicValues) {
    const row rows[] = {
        {"one number", "3.0",
         "<xsl:template match='/'><o><xsl:for-each select='7'>[<xsl:value-of select='. + 1'/>]</xsl:for-each></o></xsl:template>",
         "<a/>", "<o>[8]</o>"},
        {"one string", "2.0",
         "<xsl:template match='/'><o><xsl:for-each select=\"'s'\">[<xsl:value-of select='.'/>]</xsl:for-each></o></xsl:template>",
         "<a/>", "<o>[s]</o>"},
        {"XSLT 1.0 iterates over node-sets alone", "1.0",
         "<xsl:template match='/'><o><xsl:for-each select='7'>x</xsl:for-each></o></xsl:template>", "<a/>", "ERROR"},
    };
    // The rows pass no extra stylesheet attributes.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// with-params keys are QNames, so $p:m in the evaluated text must resolve through the stylesheet's
// p binding to urn:p. The values keep their types: 41 + 1 is 42, and an integer and a date pass
// instance of. A node value stays a node, so $n/b counts its two b children.
TEST(XsltWrongValues, EvaluateBindsMapEntriesByExpandedName) {
    const row rows[] = {
        {"typed values, a key in a namespace", "3.0",
         "<xsl:template match='/'><o><xsl:evaluate xpath=\"'$p:m + 1, $n instance of xs:integer, $d instance of xs:date'\" "
         "with-params=\"map{QName('urn:p', 'm'): 41, QName('', 'n'): 2, QName('', 'd'): xs:date('2020-01-01')}\"/></o></xsl:template>",
         "<a/>", "<o>42 true true</o>", " xmlns:p='urn:p' xmlns:xs='http://www.w3.org/2001/XMLSchema' exclude-result-prefixes='#all'"},
        {"nodes stay nodes", "3.0",
         "<xsl:template match='/'><o><xsl:evaluate xpath=\"'count($n/b)'\" with-params=\"map{QName('', 'n'): /a}\"/></o></xsl:template>",
         "<a><b/><b/></a>", "<o>2</o>"},
    };
    // Only the first row needs the p and xs bindings, which it carries in its own trailing string.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// ns binds err to the standard error namespace so that $err:code and $err:description can be read,
// and binds my for user error codes.
TEST(XsltWrongValues, CatchChoosesByCodeAndBindsTheErrorVariables) {
    const char* ns = " xmlns:err='http://www.w3.org/2005/xqt-errors' xmlns:my='urn:my' xmlns:xs='http://www.w3.org/2001/XMLSchema'"
                     " exclude-result-prefixes='#all'";
    // Each try picks the first catch whose errors list matches the raised code. For example,
    // 'my:*' catches my:e1 after 'err:FOER0000' fails to match. A code that no catch names goes to
    // the enclosing try, or fails the run if there is none.
    const row rows[] = {
        {"err:code, err:description of fn:error; the first catch that names the code", "3.0",
         "<xsl:template match='/'><o><xsl:try><xsl:value-of select=\"error(xs:QName('my:e1'), 'boom')\"/>"
         "<xsl:catch errors='err:FOER0000'>wrong</xsl:catch><xsl:catch errors='my:*'>"
         "<xsl:value-of select='local-name-from-QName($err:code), namespace-uri-from-QName($err:code), $err:description'/>"
         "</xsl:catch></xsl:try></o></xsl:template>",
         "<a/>", "<o>e1 urn:my boom</o>", ns},
        {"a processor error's code", "3.0",
         "<xsl:template match='/'><o><xsl:try><xsl:value-of select='xs:integer(\"x\")'/>"
         "<xsl:catch errors='*:FOAR0001'>wrong</xsl:catch><xsl:catch errors='err:FORG0001 err:XPTY0004'>"
         "<xsl:value-of select='$err:code'/></xsl:catch></xsl:try></o></xsl:template>",
         "<a/>", "<o>err:FORG0001</o>", ns},
        {"fn:error() raises err:FOER0000", "3.0",
         "<xsl:template match='/'><o><xsl:try><xsl:value-of select='error()'/><xsl:catch>"
         "<xsl:value-of select=\"$err:code eq xs:QName('err:FOER0000')\"/></xsl:catch></xsl:try></o></xsl:template>",
         "<a/>", "<o>true</o>", ns},
        {"a code no catch names goes on to the outer try", "3.0",
         "<xsl:template match='/'><o><xsl:try><xsl:try><xsl:value-of select=\"error(xs:QName('my:x'))\"/>"
         "<xsl:catch errors='err:*'>inner</xsl:catch></xsl:try><xsl:catch errors='my:x'>outer</xsl:catch></xsl:try></o></xsl:template>",
         "<a/>", "<o>outer</o>", ns},
        {"no catch names it: the run fails", "3.0",
         "<xsl:template match='/'><o><xsl:try><xsl:value-of select=\"error(xs:QName('my:x'))\"/>"
         "<xsl:catch errors='err:FOER0000'>caught</xsl:catch></xsl:try></o></xsl:template>",
         "<a/>", "ERROR", ns},
    };
    // The last row expects ERROR because no catch names my:x.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// The accumulator counts b elements, so on the source <a><b/><b/></a> the second b's value after
// the rule is 2.
TEST(XsltWrongValues, AccumulatorValuesOfCopiesAreRefusedNotInvented) {
    // The mode declares use-accumulators='#all', which makes the accumulator usable on nodes
    // processed in the default mode.
    const char* accumulator =
        "<xsl:mode use-accumulators='#all'/><xsl:accumulator name='n' initial-value='0'>"
        "<xsl:accumulator-rule match='b' select='$value + 1'/></xsl:accumulator>";
    // The root template reads accumulator-after on the second b of the source itself, which must
    // give 2.
    const std::string source_body =
        std::string(accumulator) +
        "<xsl:template match='/'><o><xsl:value-of select=\"//b[2]/accumulator-after('n')\"/></o></xsl:template>";
    const row rows[] = {
        {"the source's values", "3.0", source_body.c_str(), "<a><b/><b/></a>", "<o>2</o>"},
    };
    // Only this source-tree row goes through check_rows; the copy case is checked separately,
    // because only part of its output is fixed.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
    // copy-accumulators="yes" would carry the original's values (2), a
    // fresh fold of the copy gives 1: refused, naming the limit.
    std::string body = std::string(accumulator) +
                       "<xsl:template match='/'><xsl:variable name='v'><xsl:copy-of select='//b[2]' copy-accumulators='yes'/>"
                       "</xsl:variable><o><xsl:value-of select=\"$v/b/accumulator-after('n')\"/></o></xsl:template>";
    // The result is only required to mention copy-accumulators somewhere, so any form of output or
    // error text that names it passes.
    std::string got = xslt_run_test::run(xslt_run_test::sheet(body, "3.0"), "<a><b/><b/></a>");
    EXPECT_NE(got.find("copy-accumulators"), std::string::npos) << got;
}

// namespace-node() in a match pattern is a step on the namespace axis. 'b/namespace-node()[...]'
// matches only the p namespace node of b. The p node of a, which comes first in document order,
// falls to the general rule as [other]. Inside a predicate, namespace-node() is a child-axis test
// and finds nothing.
TEST(XsltWrongValues, PatternsMatchNamespaceNodesAndDocumentsOfDoc) {
    const row rows[] = {
        {"namespace-node() is a step of the namespace axis", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='a/namespace::*[name() = \"p\"]'/></o></xsl:template>"
         "<xsl:template match='namespace-node()'>[<xsl:value-of select='name(), string(.)'/>]</xsl:template>",
         "<a xmlns:p='urn:p'/>", "<o>[p urn:p]</o>"},
        {"with a parent step and a predicate", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='//namespace::*[name() = \"p\"]'/></o></xsl:template>"
         "<xsl:template match='b/namespace-node()[. = \"urn:p\"]'>[b]</xsl:template>"
         "<xsl:template match='namespace-node()'>[other]</xsl:template>",
         "<a xmlns:p='urn:p'><b/></a>", "<o>[other][b]</o>"},
        {"in a predicate it stays an expression", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='a'/></o></xsl:template>"
         "<xsl:template match='a[namespace-node()]'>wrong</xsl:template><xsl:template match='a'>right</xsl:template>",
         "<a xmlns:p='urn:p'/>", "<o>right</o>"},
    };
    // The rows pass no extra stylesheet attributes.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

TEST(XsltWrongValues, DocGivesOneDocumentPerUriInPatternsToo) {
    // mkdtemp replaces the trailing XXXXXX in place, so folder must be a writable array rather
    // than a string literal.
    char folder[] = "/tmp/quorvel_xdocpat_XXXXXX";
    // ASSERT_NE ends the test when the directory cannot be made, so no file name is built from a
    // failed path.
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string file = std::string(folder) + "/d.xml";
    // A small document with one c element is written to the temporary file and closed before the
    // stylesheet reads it.
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("<d><c/></d>", f);
    std::fclose(f);
    // The file path is pasted into doc() both in a select and in a match pattern. The [doc] rule
    // must outrank the plain 'c' rule for the c read from the file, and doc() of the same URI must
    // return the identical node, so `is` gives true.
    std::string body =
        "<xsl:template match='/'><o><xsl:apply-templates select=\"doc('" + file + "')//c\"/>"
        "<xsl:value-of select=\"doc('" + file + "') is doc('" + file + "')\"/></o></xsl:template>"
        "<xsl:template match=\"doc('" + file + "')//c\">[doc]</xsl:template><xsl:template match='c'>[other]</xsl:template>";
    // The source's own c is never selected, so [other] must not appear in the output.
    EXPECT_EQ(xslt_run_test::run(xslt_run_test::sheet(body, "3.0"), "<a><c/></a>"), "<o>[doc]true</o>");
    // A name that reads nothing fails (FODC0002), never gives an empty sequence.
    std::string missing = "<xsl:template match='/'><o><xsl:value-of select=\"count(doc('" + file + ".none'))\"/></o></xsl:template>";
    // rfind with a start position of 0 can only match at index 0, so the result must begin with
    // "ERROR: ".
    EXPECT_EQ(xslt_run_test::run(xslt_run_test::sheet(missing, "3.0"), "<a/>").rfind("ERROR: ", 0), 0u);
    // The file and then the directory are removed. rmdir succeeds only on an empty directory, so
    // the file has to go first. A failed EXPECT does not return, so this cleanup still runs.
    std::remove(file.c_str());
    rmdir(folder);
}

// Errors the standard requires, each with its code; a run that passed
// over them gave a result where there is none.
TEST(XsltWrongValues, DynamicErrorsAreRaised) {
    // Each case is a name, a stylesheet body and the standard error code that the output must
    // contain.
    struct {
        const char* name;
        const char* body;
        const char* code;
    } cases[] = {
        {"a map added to a tree (XTDE0450)", "<xsl:template match='/'><o><xsl:sequence select=\"map{'k': 1}\"/></o></xsl:template>",
         "XTDE0450"},
        {"a function copied into a tree (XTDE0450)",
         "<xsl:template match='/'><o><xsl:copy-of select='function($x) {$x}'/></o></xsl:template>", "XTDE0450"},
        {"sort keys of types that do not compare (XTDE1030)",
         "<xsl:template match='/'><o><xsl:for-each select=\"(1, 'a', 2)\"><xsl:sort select='.'/>"
         "<xsl:value-of select='.'/></xsl:for-each></o></xsl:template>",
         "XTDE1030"},
        {"current-merge-group() naming no source (XTDE3490)",
         "<xsl:template match='/'><o><xsl:merge><xsl:merge-source name='s' select='//b'><xsl:merge-key select='.'/>"
         "</xsl:merge-source><xsl:merge-action><xsl:value-of select=\"count(current-merge-group('t'))\"/></xsl:merge-action>"
         "</xsl:merge></o></xsl:template>",
         "XTDE3490"},
        {"an accumulator value of another type (XTTE3165)",
         "<xsl:mode use-accumulators='#all'/><xsl:accumulator name='a' initial-value='0' as='xs:integer'>"
         "<xsl:accumulator-rule match='b' select=\"'x'\"/></xsl:accumulator>"
         "<xsl:template match='/'><o><xsl:value-of select=\"//b/accumulator-after('a')\"/></o></xsl:template>",
         "XTTE3165"},
        {"a merge source name that is no NCName (XTSE0020)",
         "<xsl:template match='/'><o><xsl:merge><xsl:merge-source name='p:s' select='//b' xmlns:p='urn:p'>"
         "<xsl:merge-key select='.'/></xsl:merge-source><xsl:merge-action>x</xsl:merge-action></xsl:merge></o></xsl:template>",
         "XTSE0020"},
    };
    // Every body runs under 3.0 with the xs prefix bound, against a source with two b elements.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The source <a><b>1</b><b>2</b></a> gives the merge and accumulator cases something to
        // match.
        std::string got = xslt_run_test::run(
            xslt_run_test::sheet(c.body, "3.0", " xmlns:xs='http://www.w3.org/2001/XMLSchema'"), "<a><b>1</b><b>2</b></a>");
        // The code only has to appear somewhere in the output, whether it comes as a compile
        // failure or a run failure.
        EXPECT_NE(got.find(c.code), std::string::npos) << got;
    }
    // Arrays are no error: their members are added.
    EXPECT_EQ(xslt_run_test::run(xslt_run_test::sheet("<xsl:template match='/'><o><xsl:sequence select='[1, (2, 3), [4]]'/>|"
                                                      "<xsl:copy-of select=\"['x']\"/></o></xsl:template>",
                                                      "3.0"),
                                 "<a/>"),
              "<o>1 2 3 4|x</o>");
    // Numbers sort as numbers, strings as strings, an empty key beside either.
    EXPECT_EQ(xslt_run_test::run(xslt_run_test::sheet("<xsl:template match='/'><o><xsl:for-each select='(10, 9, 1e0)'>"
                                                      "<xsl:sort select='.'/><xsl:value-of select='.'/>,</xsl:for-each>"
                                                      "<xsl:for-each select='a/b'><xsl:sort select='@n'/><xsl:value-of select='.'/></xsl:for-each></o></xsl:template>",
                                                      "3.0"),
                                 "<a><b n='2'>x</b><b>y</b><b n='1'>z</b></a>"),
              "<o>1,9,10,yzx</o>");
}

// xsl:number numbers attributes and the document node as the standard
// says (xsltproc agrees on every row).
TEST(XsltWrongValues, NumberCountsAttributesAndTheDocumentNode) {
    // Level any counts matching nodes on the preceding and ancestor axes, which leave out
    // attributes. So the attribute x of the first c counts r, a, b, c and itself, giving 5, and
    // not the x of a, while the x of the second c gets 7. In the last row, a plain xsl:number on
    // an attribute gives 1, since attributes have no siblings.
    const char* source = "<r y='0'><a x='1' z='2'><b/><c x='3'/></a><b><c x='4'/></b><c/></r>";
    // The document-node row numbers '/' itself as 1 when the count pattern matches it.
    const row rows[] = {
        {"level any: an attribute counts what its element counts, then itself", "1.0",
         "<xsl:template match='/'><o><xsl:for-each select='//@*'><xsl:number level='any' count='*|@x'/>,</xsl:for-each></o></xsl:template>",
         source, "<o>1,3,2,5,7,</o>"},
        {"level any over every node", "1.0",
         "<xsl:template match='/'><o><xsl:for-each select='//c/@x'><xsl:number level='any' count='node()|@*'/>,</xsl:for-each></o></xsl:template>",
         source, "<o>5,7,</o>"},
        {"level any numbers the document node", "1.0",
         "<xsl:template match='/'><o><xsl:number level='any' count='/'/>,<xsl:number level='any' count='/|c'/></o></xsl:template>",
         source, "<o>1,1</o>"},
        {"attributes have no siblings: single and multiple", "1.0",
         "<xsl:template match='/'><o><xsl:for-each select='//@*'><xsl:number/>,<xsl:number level='multiple' count='*|@*'/>;</xsl:for-each></o></xsl:template>",
         source, "<o>1,1.1;1,1.1.1;1,1.1.1;1,1.1.2.1;1,1.2.1.1;</o>"},
    };
    // The rows are checked as 1.0 stylesheets with no extra attributes.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// ns binds xs and err; the first row also binds map locally on its xsl:value-of for map:size.
TEST(XsltWrongValues, MapsKeepTheTypesOfTheirKeysAndValues) {
    const char* ns = " xmlns:xs='http://www.w3.org/2001/XMLSchema' xmlns:err='http://www.w3.org/2005/xqt-errors'"
                     " exclude-result-prefixes='#all'";
    // Keys and values keep their types: $m?a + 1 is 2, $m(2) is the pair 3 4, and map:size is 2.
    // An entry built from content holds the two e nodes as a sequence. The keys 1 and 1.0 are
    // equal, so making both raises XTDE3365, which the catch writes.
    const row rows[] = {
        {"typed keys and values", "3.0",
         "<xsl:template match='/'><o><xsl:variable name='m' as='map(*)'><xsl:map><xsl:map-entry key=\"'a'\" select='1'/>"
         "<xsl:map-entry key='2' select='(3, 4)'/></xsl:map></xsl:variable>"
         "<xsl:value-of select=\"$m?a + 1, $m(2), $m?a instance of xs:integer, map:size($m)\" "
         "xmlns:map='http://www.w3.org/2005/xpath-functions/map'/></o></xsl:template>",
         "<a/>", "<o>2 3 4 true 2</o>", ns},
        {"an entry's content is a sequence of nodes", "3.0",
         "<xsl:template match='/'><o><xsl:variable name='m' as='map(*)'><xsl:map><xsl:map-entry key=\"'n'\"><e>1</e><e>2</e>"
         "</xsl:map-entry></xsl:map></xsl:variable><xsl:value-of select='count($m?n), $m?n[2]'/><xsl:copy-of select='$m?n[1]'/></o></xsl:template>",
         "<a/>", "<o>2 2<e>1</e></o>", ns},
        {"xsl:map among other instructions; one key twice fails (XTDE3365)", "3.0",
         "<xsl:template match='/'><o><xsl:value-of select=\"element-available('xsl:map')\"/>|<xsl:try>"
         "<xsl:map><xsl:map-entry key='1' select='1'/><xsl:map-entry key='1.0' select='2'/></xsl:map>"
         "<xsl:catch><xsl:value-of select='$err:code'/></xsl:catch></xsl:try></o></xsl:template>",
         "<a/>", "<o>true|err:XTDE3365</o>", ns},
    };
    // Every row carries ns, so the err and xs prefixes resolve.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// The content of xsl:map is a sequence constructor: the maps it makes, by
// xsl:map-entry inside any instruction, by templates or by xsl:sequence,
// are merged; a key made twice and an item that is no map fail the run.
// xsl:map-entry on its own makes a map of one entry. Saxon-HE gives the
// same results.
TEST(XsltWrongValues, MapContentIsASequenceOfMapsMerged) {
    // ns binds map for map:size and map:keys, and err for reading the caught code.
    const char* ns = " xmlns:map='http://www.w3.org/2005/xpath-functions/map'"
                     " xmlns:err='http://www.w3.org/2005/xqt-errors' exclude-result-prefixes='#all'";
    // The three items give the keys A, B and C, and two groups, p with two items and q with one.
    const char* items = "<items><item sku='A' g='p'>a</item><item sku='B' g='q'>b</item><item sku='C' g='p'>c</item></items>";
    // The lambda wraps the content in xsl:map inside xsl:try, so a failing row writes its error
    // code into <o> in place of a map.
    auto caught = [](const std::string& content) {
        return "<xsl:template match='/'><o><xsl:try><xsl:map>" + content +
               "</xsl:map><xsl:catch><xsl:value-of select='$err:code'/></xsl:catch></xsl:try></o></xsl:template>";
    };
    // The entry key 1 and the map{1:2} from xsl:sequence make the same key twice.
    const std::string key_twice = caught("<xsl:map-entry key='1' select='1'/><xsl:sequence select='map{1:2}'/>");
    // The integer 2 from xsl:sequence is an item that is not a map.
    const std::string not_a_map = caught("<xsl:map-entry key='1' select='1'/><xsl:sequence select='2'/>");
    // An array is not a map either, so it raises the same error as a plain number.
    const std::string an_array = caught("<xsl:sequence select='[1]'/>");
    // In the second row, the merged map holds 1, x, y, tA, tB, tC, p and q, which is 8 entries.
    // $m?p is 2 because group p has two items.
    const row rows[] = {
        {"entries made in xsl:for-each", "3.0",
         "<xsl:template match='/'><o><xsl:variable name='m' as='map(*)'><xsl:map><xsl:for-each select='//item'>"
         "<xsl:map-entry key='string(@sku)' select='string(.)'/></xsl:for-each></xsl:map></xsl:variable>"
         "<xsl:value-of select='map:size($m), sort(map:keys($m)) ! ($m(.))'/></o></xsl:template>",
         items, "<o>3 a b c</o>", ns},
        {"entries from xsl:if, xsl:sequence, templates and xsl:for-each-group", "3.0",
         "<xsl:template match='item' mode='e'><xsl:map-entry key=\"'t' || @sku\" select='string(.)'/></xsl:template>"
         "<xsl:template match='/'><o><xsl:variable name='m' as='map(*)'><xsl:map>"
         "<xsl:if test='true()'><xsl:map-entry key='1' select=\"'one'\"/></xsl:if>"
         "<xsl:sequence select=\"map{'x': 1, 'y': 2}\"/><xsl:apply-templates select='//item' mode='e'/>"
         "<xsl:for-each-group select='//item' group-by='@g'>"
         "<xsl:map-entry key='current-grouping-key()' select='count(current-group())'/></xsl:for-each-group>"
         "</xsl:map></xsl:variable><xsl:value-of select='map:size($m), $m(1), $m?x, $m?tA, $m?p, $m?q'/></o>"
         "</xsl:template>",
         items, "<o>8 one 1 a 2 1</o>", ns},
        {"entry values made of nodes in xsl:for-each", "3.0",
         "<xsl:template match='/'><o><xsl:variable name='m' as='map(*)'><xsl:map><xsl:for-each select='//item'>"
         "<xsl:map-entry key='position()'><v><xsl:value-of select='.'/></v></xsl:map-entry></xsl:for-each></xsl:map>"
         "</xsl:variable><xsl:copy-of select='$m(2)'/><xsl:value-of select='map:size($m), $m(3)/string()'/></o>"
         "</xsl:template>",
         items, "<o><v>b</v>3 c</o>", ns},
        {"xsl:map-entry on its own is a map of one entry", "3.0",
         "<xsl:template match='/'><o><xsl:variable name='m' as='map(*)'><xsl:map-entry key=\"'solo'\" select='42'/>"
         "</xsl:variable><xsl:value-of select='map:size($m), $m?solo'/></o></xsl:template>",
         items, "<o>1 42</o>", ns},
        {"a key made twice: XTDE3365", "3.0", key_twice.c_str(), items, "<o>err:XTDE3365</o>", ns},
        {"an item that is no map: XTTE3375", "3.0", not_a_map.c_str(), items, "<o>err:XTTE3375</o>", ns},
        {"an array is no map: XTTE3375", "3.0", an_array.c_str(), items, "<o>err:XTTE3375</o>", ns},
    };
    // Each row passes ns, which every body needs for map: or err: names.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Namespace nodes made at the top of a node()* variable are two separate items named q and r.
// Copying them into e declares both prefixes, and only the q node matches 'namespace::q'. The
// prefix 'xmlns' cannot be bound, so making it must fail the run.
TEST(XsltWrongValues, NamespaceNodesMadeInASequenceAreItems) {
    const row rows[] = {
        {"xsl:namespace at the top of a node()* sequence", "3.0",
         "<xsl:template match='/'><xsl:variable name='s' as='node()*'><xsl:namespace name='q' select=\"'urn:q'\"/>"
         "<xsl:namespace name='r'>urn:r</xsl:namespace></xsl:variable>"
         "<o><xsl:value-of select='count($s), name($s[1]), name($s[2]), string($s[2])'/>"
         "<e><xsl:copy-of select='$s'/></e><xsl:apply-templates select='$s'/></o></xsl:template>"
         "<xsl:template match='namespace::q'>[q]</xsl:template><xsl:template match='namespace-node()'>[other]</xsl:template>",
         "<a/>", "<o>2 q r urn:r<e xmlns:q=\"urn:q\" xmlns:r=\"urn:r\"/>[q][other]</o>"},
        {"an unusable prefix still fails", "3.0",
         "<xsl:template match='/'><xsl:variable name='s' as='node()*'><xsl:namespace name='xmlns' select=\"'urn:q'\"/>"
         "</xsl:variable><o><xsl:value-of select='count($s)'/></o></xsl:template>",
         "<a/>", "ERROR"},
    };
    // The rows pass no extra stylesheet attributes.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// The nodes of a sequence constructor with a declared type stand alone:
// no parent, no siblings, no document node above them.
TEST(XsltWrongValues, NodesOfATypedSequenceStandAlone) {
    // ns binds err so that XPDY0050 can be read from $err:code.
    const char* ns = " xmlns:err='http://www.w3.org/2005/xqt-errors' exclude-result-prefixes='#all'";
    // $e and $s have declared types, so their nodes stand alone. $t has no as attribute, so it
    // gets a document node above its a.
    const char* vars =
        "<xsl:variable name='e' as='element()'><a><b/></a></xsl:variable>"
        "<xsl:variable name='s' as='node()*'><x/><y/>text<z/></xsl:variable>"
        "<xsl:variable name='t'><a><b/></a></xsl:variable>";
    // The ten counts give 0 1 0 0 0 0 0 4 0 1. b still has a as its parent, and $s holds x, y, the
    // text node and z, which is 4. $t/a has its document node as its parent.
    const std::string axes = std::string("<xsl:template match='/'>") + vars +
                             "<o><xsl:value-of select='count($e/..), count($e/b/..), count($e/ancestor::node()), "
                             "count($s[1]/following-sibling::node()), count($s[2]/preceding-sibling::*), "
                             "count($s[1]/following::node()), count($s[4]/preceding::node()), count($s), "
                             "count($e/b/following::node()), count($t/a/..)'/></o></xsl:template>";
    // '/' from a node whose root is not a document node raises XPDY0050. $e//b is relative to $e,
    // so it still finds the one b.
    const std::string root = std::string("<xsl:template match='/'>") + vars +
                             "<o><xsl:try><xsl:value-of select='count($e/(/))'/><xsl:catch>"
                             "<xsl:value-of select='$err:code'/></xsl:catch></xsl:try>|<xsl:value-of select='count($e//b)'/></o>"
                             "</xsl:template>";
    const std::string patterns = std::string("<xsl:template match='/'>") + vars +
                                 "<o><xsl:apply-templates select='$e, $s[1], $t/a'/></o></xsl:template>"
                                 "<xsl:template match='/a'>[root a]</xsl:template><xsl:template match='a'>[a]</xsl:template>"
                                 "<xsl:template match='/*/x' priority='5'>[child x]</xsl:template><xsl:template match='x'>[x]</xsl:template>";
    const row rows[] = {
        {"no parent, siblings or nodes before and after", "3.0", axes.c_str(), "<r/>", "<o>0 1 0 0 0 0 0 4 0 1</o>", ns},
        {"no document node at the root (XPDY0050)", "3.0", root.c_str(), "<r/>", "<o>err:XPDY0050|1</o>", ns},
        {"patterns from the root do not match", "3.0", patterns.c_str(), "<r/>", "<o>[a][x][root a]</o>", ns},
    };
    // All three rows use the same source <r/> and pass ns.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// An attribute or namespace node made at the top of a sequence with a
// declared type belongs to no element: it has no parent and is the root of
// its own tree.
TEST(XsltWrongValues, AttributesAndNamespacesOfATypedSequenceHaveNoParent) {
    // ns binds err so that the XPDY0050 code can be written.
    const char* ns = " xmlns:err='http://www.w3.org/2005/xqt-errors' exclude-result-prefixes='#all'";
    // The variable holds, in order, an attribute x, a namespace node q and an attribute y, at the
    // top of a node()* sequence.
    const char* vars =
        "<xsl:variable name='s' as='node()*'><xsl:attribute name='x'>1</xsl:attribute>"
        "<xsl:namespace name='q'>urn:q</xsl:namespace><xsl:attribute name='y'>2</xsl:attribute></xsl:variable>";
    // The expected values are 0 0 0 1 0 0 true true, then an empty name for the missing parent,
    // which leaves the double space, then true false 0 y. Each node is the root of its own tree,
    // so ancestor-or-self holds only the node itself.
    const std::string axes = std::string("<xsl:template match='/'>") + vars +
                             "<o><xsl:value-of select='count($s[1]/..), count($s[2]/..), count($s[1]/ancestor::*), "
                             "count($s[2]/ancestor-or-self::node()), count($s[1]/../*), count($s[3]/../@*), "
                             "$s[1]/ancestor-or-self::node()[last()] is $s[1], $s[2]/ancestor-or-self::node()[1] is $s[2], "
                             "name(($s[1]/..)[1]), "
                             "generate-id($s[1]) = generate-id($s[1]), generate-id($s[1]) = generate-id($s[3]), "
                             "count($s[1]/parent::*), string-join($s[3]/ancestor-or-self::node()/name(), \",\")'/>"
                             "</o></xsl:template>";
    // Both '/' and '//node()' need a document node at the root, so each raises XPDY0050.
    const std::string root = std::string("<xsl:template match='/'>") + vars +
                             "<o><xsl:try><xsl:value-of select='count($s[1]/(/))'/><xsl:catch>"
                             "<xsl:value-of select='$err:code'/></xsl:catch></xsl:try>|<xsl:try>"
                             "<xsl:value-of select='count($s[2]/(//node()))'/><xsl:catch>"
                             "<xsl:value-of select='$err:code'/></xsl:catch></xsl:try></o></xsl:template>";
    // Copied into e, the three nodes become e's two attributes and one namespace. In f, y becomes
    // an attribute and the value of x becomes text.
    const std::string copies = std::string("<xsl:template match='/'>") + vars +
                               "<o><e><xsl:copy-of select='$s'/></e><f><xsl:sequence select='$s[3]'/>"
                               "<xsl:value-of select='$s[1]'/></f></o></xsl:template>";
    // A pattern with a step above the node needs a parent; the holder kept
    // behind the node is none, whatever its name.
    const std::string patterns = std::string("<xsl:template match='/'>") + vars +
                                 "<o><xsl:apply-templates select='$s'/></o></xsl:template>"
                                 "<xsl:template match='*/@x | attribute/@x' priority='5'>[owned x]</xsl:template>"
                                 "<xsl:template match='@x'>[x]</xsl:template>"
                                 "<xsl:template match='namespace/namespace::q | */namespace::q' priority='5'>[owned q]</xsl:template>"
                                 "<xsl:template match='namespace-node()'>[q]</xsl:template>"
                                 "<xsl:template match='@*'>[other]</xsl:template>";
    // level multiple with count '*' finds no element above x, so it writes nothing. level any over
    // @y counts y itself, which gives 1.
    const std::string numbered = std::string("<xsl:template match='/'>") + vars +
                                 "<o><xsl:number select='$s[1]' level='multiple' count='*'/>|"
                                 "<xsl:number select='$s[3]' level='any' count='@y'/></o></xsl:template>";
    // Every row runs against <r/> and passes ns.
    const row rows[] = {
        {"no parent, no ancestors, the root of its own tree", "3.0", axes.c_str(), "<r/>",
         "<o>0 0 0 1 0 0 true true  true false 0 y</o>", ns},
        {"no document node at the root (XPDY0050)", "3.0", root.c_str(), "<r/>", "<o>err:XPDY0050|err:XPDY0050</o>", ns},
        {"copied into an element they become its attributes and namespaces", "3.0", copies.c_str(), "<r/>",
         "<o><e xmlns:q=\"urn:q\" x=\"1\" y=\"2\"/><f y=\"2\">1</f></o>", ns},
        {"patterns with a parent step do not match", "3.0", patterns.c_str(), "<r/>", "<o>[x][q][other]</o>", ns},
        {"xsl:number sees no element above the node", "3.0", numbered.c_str(), "<r/>", "<o>|1</o>", ns},
    };
    // The attribute rows expect XPDY0050 where a root is needed and no match where a parent step
    // is needed.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// A key whose pattern matches namespace nodes indexes them, each under the
// values its use expression gives with the namespace node as the context.
TEST(XsltWrongValues, KeysIndexNamespaceNodes) {
    // Namespace nodes: r has a (urn:a) and xml. s and t each have a, b (urn:b) and xml. u has a
    // rebound to urn:z, plus xml. The attribute n on r also holds urn:b.
    const char* source = "<r xmlns:a='urn:a' n='urn:b'><s xmlns:b='urn:b'><t/></s><u xmlns:a='urn:z'/></r>";
    // The key indexes each namespace node under its URI, so 'urn:a' finds r, s and t, 3 nodes, and
    // the xml namespace is found once per element, 4 times.
    const char* by_uri = "<xsl:key name='k' match='namespace-node()' use='string(.)'/>";
    // Limiting the search to //s finds only the urn:b nodes of s and t, which is 2. Limiting it to
    // //u finds 0, since u's a is bound to urn:z.
    const std::string uris = std::string(by_uri) +
                             "<xsl:template match='/'><o><xsl:value-of select=\"count(key('k', 'urn:a')), "
                             "string-join(key('k', 'urn:b')/../name(), ','), string-join(key('k', 'urn:z')/name(), ','), "
                             "count(key('k', 'http://www.w3.org/XML/1998/namespace')), count(key('k', 'urn:b', //s)), "
                             "count(key('k', 'urn:a', //u))\"/></o></xsl:template>";
    // The results come back in document order, grouped by owning element, which gives the expected
    // sequence r, s, s, t, t, u.
    const std::string by_prefix = "<xsl:key name='p' match='*/namespace::*' use='local-name()'/>"
                                  "<xsl:template match='/'><o><xsl:for-each select=\"key('p', ('a', 'b'))\">"
                                  "<xsl:value-of select='name(..), string(.)'/>;</xsl:for-each></o></xsl:template>";
    // One key mixes the attribute @n with b namespace nodes, so 'urn:b' returns an attribute of r
    // and namespace nodes of s and t.
    const std::string mixed = "<xsl:key name='m' match='@n | namespace::b' use='string(.)'/>"
                              "<xsl:template match='/'><o><xsl:value-of select=\"for $n in key('m', 'urn:b') return "
                              "(if ($n instance of attribute()) then 'attribute' else 'namespace') || ':' || name($n/..)\"/>"
                              "</o></xsl:template>";
    // The namespace nodes found by the key are passed to apply-templates, and each must match
    // 'namespace-node()' with its parent still reachable.
    const std::string matched = std::string(by_uri) +
                                "<xsl:template match='/'><o><xsl:apply-templates select=\"key('k', 'urn:b')\"/></o></xsl:template>"
                                "<xsl:template match='namespace-node()'>[<xsl:value-of select='name(), name(..)'/>]</xsl:template>";
    // Under 1.0 rules the key uses '.' as its value, which is the namespace URI, so the a nodes of
    // r, s and t match urn:a and u's a does not.
    const std::string old = "<xsl:key name='k' match='namespace::a' use='.'/>"
                            "<xsl:template match='/'><o><xsl:for-each select=\"key('k', 'urn:a')\">"
                            "<xsl:value-of select='name(..)'/>;</xsl:for-each></o></xsl:template>";
    // Patterns that may match any kind of node: from a variable, or a
    // predicate on the context item.
    const std::string any_kind = "<xsl:variable name='nss' select='//s/namespace::b | //@n'/>"
                                 "<xsl:key name='v' match='$nss' use='name(..)'/>"
                                 "<xsl:key name='d' match=\".[name() = ('a', 'n')]\" use='string(.)'/>"
                                 "<xsl:template match='/'><o><xsl:value-of select=\"name(key('v', 's')), name(key('v', 'r')), "
                                 "count(key('d', 'urn:a')), name(key('d', 'urn:b'))\"/></o></xsl:template>";
    // In the first row, key v gives b for 's' and n for 'r', while key d counts the three
    // namespace nodes named a with urn:a and then names n for urn:b.
    const row rows[] = {
        {"patterns from a variable or on the context item", "3.0", any_kind.c_str(), source, "<o>b n 3 n</o>"},
        {"namespace-node() by its URI, within a subtree too", "3.0", uris.c_str(), source, "<o>3 s,t a 4 2 0</o>"},
        {"namespace nodes by prefix, in document order", "3.0", by_prefix.c_str(), source,
         "<o>r urn:a;s urn:a;s urn:b;t urn:a;t urn:b;u urn:z;</o>"},
        {"one key over attributes and namespace nodes", "3.0", mixed.c_str(), source,
         "<o>attribute:r namespace:s namespace:t</o>"},
        {"found namespace nodes match templates", "3.0", matched.c_str(), source, "<o>[b s][b t]</o>"},
        {"an XSLT 1.0 key over a namespace axis", "1.0", old.c_str(), source, "<o>r;s;t;</o>"},
    };
    // The rows pass no extra stylesheet attributes.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// A processing-instruction pattern names the target as an NCName or a
// literal, the literal's surrounding blanks taken off.
TEST(XsltWrongValues, InstructionPatternsNameTheirTarget) {
    // ' p ' with blanks around it still names the target p, and 'a/processing-instruction( p )'
    // uses the bare name with blanks inside the parentheses. Every other node falls to '-'.
    const char* rules =
        "<xsl:template match='/'><o><xsl:apply-templates select='r/node()'/></o></xsl:template>"
        "<xsl:template match=\"processing-instruction(' p ')\">P</xsl:template>"
        "<xsl:template match='processing-instruction(\"q\")'>Q</xsl:template>"
        "<xsl:template match='a/processing-instruction( p )'>A</xsl:template>"
        "<xsl:template match='node()'>-</xsl:template>";
    // The first row gives PQ-- for p, q, z and the element a. In the second, only the p inside a
    // gives A. The last expects the full compile message, which quotes the pattern and the reason
    // it fails: 'a b' is not an NCName.
    const row rows[] = {
        {"literal with blanks, literal, name in a path", "3.0", rules, "<r><?p x?><?q y?><?z?><a/></r>",
         "<o>PQ--</o>"},
        {"a step below", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='//processing-instruction()'/></o></xsl:template>"
         "<xsl:template match=\"a/processing-instruction(' p')\">A</xsl:template>"
         "<xsl:template match='node()'>-</xsl:template>",
         "<r><a><?p?><?q?></a><?p?></r>", "<o>A--</o>"},
        {"a literal that is no name", "3.0",
         "<xsl:template match=\"processing-instruction('a b')\"/>", "<r/>",
         "COMPILE ERROR: xsl:template at line 1: match \"processing-instruction('a b')\" does not compile: XPTY0004: "
         "processing-instruction('a b') names no target: not an NCName"},
    };
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

}  // namespace
