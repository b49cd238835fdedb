// Node-making and copying instructions end to end: literal result elements
// (namespaces, aliases, attribute sets and their precedence), xsl:element,
// xsl:attribute, xsl:comment, xsl:processing-instruction, xsl:namespace,
// xsl:text, xsl:value-of, xsl:copy and xsl:copy-of. Each row is a
// stylesheet body, a source and the serialized result.
#include <gtest/gtest.h>

#include <string>

#include "xslt_run_support.h"

namespace {

using xslt_run_test::run;
using xslt_run_test::check_rows;
using xslt_run_test::row;
using xslt_run_test::sheet;
using xslt_run_test::starts_with;

// Literal result elements: value templates, expand-text scope and spelling, namespace fixup,
// aliases, excluded prefixes, and the xsl:on-empty and xsl:on-non-empty pair. The brace row shows
// where a template really ends. In a="x{('e', (: isn't }y{ (: nested :) :) 2)}z" the braces inside
// the nested comment do not count, so the sequence ('e', 2) is joined as "e 2" and gives "xe 2z".
// In b, map{'k': 1}?k gives 1 and $Q{urn:v}n gives 5, so b="15". The element text { (: } :) 3 }
// gives 3.
TEST(XsltNodesLiteral, NamespacesAliasesAndValueTemplates) {
    // Each entry holds, in order, a name for failure messages, the stylesheet version, the
    // stylesheet body, the source, the expected output and, optionally, extra stylesheet
    // attributes; entries with five values leave the sixth at its default. In the first row,
    // a='{r/@x}-{{lit}}' reads x='v' from the source and turns the doubled braces into single
    // ones, giving a="v-{lit}", while b='{1+1}' gives "2". The expected strings are serialized
    // output, so attributes appear in double quotes even though the stylesheets use single ones.
    const row rows[] = {
        {"value templates in literal attributes", "1.0",
         "<xsl:template match='/'><o a='{r/@x}-{{lit}}' b='{1+1}'/></xsl:template>", "<r x='v'/>",
         "<o a=\"v-{lit}\" b=\"2\"/>"},
        {"expand-text takes 1 and true as well as yes", "3.0",
         "<xsl:template match='/'><o>{1+1}</o></xsl:template>", "<r/>", "<o>2</o>", " expand-text='1'"},
        {"expand-text=' true ' with blanks", "3.0",
         "<xsl:template match='/'><o>{1+1}</o></xsl:template>", "<r/>", "<o>2</o>", " expand-text=' true '"},
        {"expand-text='no' leaves braces as text", "3.0",
         "<xsl:template match='/'><o>{1+1}</o></xsl:template>", "<r/>", "<o>{1+1}</o>", " expand-text='no'"},
        {"a value template ends at its own closing brace: not one in a comment, a map or a Q{} name", "3.0",
         "<xsl:variable name='Q{urn:v}n' select='5'/>"
         "<xsl:template match='/'><o a=\"x{('e', (: isn't }y{ (: nested :) :) 2)}z\" "
         "b=\"{map{'k': 1}?k}{$Q{urn:v}n}\">{ (: } :) 3 }</o></xsl:template>",
         "<r/>", "<o a=\"xe 2z\" b=\"15\">3</o>", " expand-text='yes'"},
        {"expand-text on xsl:text, on a template and on a literal element decides below it", "3.0",
         "<xsl:template match='/'><o><xsl:text expand-text='yes'>{1+1}</xsl:text>|{2}|"
         "<p xsl:expand-text='yes'>{3}<q xsl:expand-text='no'>{4}</q></p></o>"
         "<xsl:call-template name='t'/></xsl:template>"
         "<xsl:template name='t' expand-text='true'><t>{name(/*)}}}</t></xsl:template>",
         "<r/>", "<o>2|{2}|<p>3<q>{4}</q></p></o><t>r}</t>"},
        {"expand-text='no' on an instruction turns off the stylesheet's", "3.0",
         "<xsl:template match='/'><o>{1}<xsl:text expand-text='no'>{2}</xsl:text></o></xsl:template>", "<r/>",
         "<o>1{2}</o>", " expand-text='yes'"},
        {"expand-text is not read before version 3", "2.0",
         "<xsl:template match='/'><o><xsl:text expand-text='yes'>{1}</xsl:text></o></xsl:template>", "<r/>",
         "<o>{1}</o>"},
        {"a sequence in a value template is joined with spaces from version 2", "2.0",
         "<xsl:template match='/'><o a='{1 to 3}'/></xsl:template>", "<r/>", "<o a=\"1 2 3\"/>"},
        {"a no-namespace element under a default namespace undeclares it", "1.0",
         "<xsl:template match='/'><o xmlns='urn:d'><xsl:apply-templates/></o></xsl:template>"
         "<xsl:template match='r'><i xmlns=''/></xsl:template>",
         "<r/>", "<o xmlns=\"urn:d\"><i xmlns=\"\"/></o>"},
        {"a prefix the result already binds the same way is not declared again", "1.0",
         "<xsl:template match='/'><p:o xmlns:p='urn:p'><p:i/></p:o></xsl:template>", "<r/>",
         "<p:o xmlns:p=\"urn:p\"><p:i/></p:o>"},
        {"an alias writes the result namespace and prefix", "1.0",
         "<xsl:namespace-alias stylesheet-prefix='a' result-prefix='out'/>"
         "<xsl:template match='/'><a:x a:y='1'><a:z/></a:x></xsl:template>",
         "<r/>", "<out:x xmlns:out=\"urn:out\" out:y=\"1\"><out:z/></out:x>",
         " xmlns:a='urn:alias' xmlns:out='urn:out' exclude-result-prefixes='out'"},
        {"exclude-result-prefixes #all drops every namespace in scope on the stylesheet", "1.0",
         "<xsl:template match='/'><o><i/></o></xsl:template>", "<r/>", "<o><i/></o>",
         " xmlns:a='urn:a' xmlns:b='urn:b' exclude-result-prefixes='#all'"},
        {"xsl:exclude-result-prefixes #all on a literal element", "1.0",
         "<xsl:template match='/'><o xmlns:c='urn:c' xsl:exclude-result-prefixes='#all'><i/></o></xsl:template>",
         "<r/>", "<o><i/></o>", " xmlns:a='urn:a'"},
        {"exclude-result-prefixes #default drops the default namespace declaration where unused", "1.0",
         "<xsl:template match='/'><p:o xmlns:p='urn:p'/></xsl:template>", "<r/>", "<p:o xmlns:p=\"urn:p\"/>",
         " xmlns='urn:d' exclude-result-prefixes='#default'"},
        {"an alias to #default gives unprefixed names in the result namespace", "1.0",
         "<xsl:namespace-alias stylesheet-prefix='a' result-prefix='#default'/>"
         "<xsl:template match='/'><a:x/></xsl:template>",
         "<r/>", "<x xmlns=\"urn:res\"/>", " xmlns:a='urn:alias' xmlns='urn:res'"},
        {"a prefixed literal attribute gets its declaration", "1.0",
         "<xsl:template match='/'><o ext:size='big'/></xsl:template>", "<r/>",
         "<o xmlns:ext=\"urn:ext\" ext:size=\"big\"/>",
         " xmlns:ext='urn:ext' extension-element-prefixes='ext'"},
        {"xsl:on-empty runs only when the element got no children", "3.0",
         "<xsl:template match='/'><o a='1'><xsl:on-empty>none</xsl:on-empty></o>"
         "<o><xsl:value-of select='r'/><xsl:on-empty>none</xsl:on-empty></o></xsl:template>",
         "<r>x</r>", "<o a=\"1\">none</o><o>x</o>"},
        {"xsl:on-empty writes its select", "3.0",
         "<xsl:template match='/'><o><xsl:on-empty select='1 to 3'/></o></xsl:template>", "<r/>", "<o>1 2 3</o>"},
        {"xsl:on-empty in xsl:for-each runs for each item whose body placed nothing", "3.0",
         "<xsl:template match='/'><o><xsl:for-each select='r/i'><xsl:copy-of select='b'/>"
         "<xsl:on-empty><xsl:value-of select='@n'/></xsl:on-empty></xsl:for-each></o></xsl:template>",
         "<r><i n='1'/><i n='2'><b/></i><i n='3'/></r>", "<o>1<b/>3</o>"},
        {"xsl:on-empty in xsl:copy of the document node", "3.0",
         "<xsl:template match='/'><o><xsl:copy><xsl:sequence select='//none'/><xsl:on-empty><e/></xsl:on-empty>"
         "</xsl:copy><xsl:copy><x/><xsl:on-empty><e/></xsl:on-empty></xsl:copy><xsl:document><xsl:on-empty><d/>"
         "</xsl:on-empty></xsl:document></o></xsl:template>",
         "<r/>", "<o><e/><x/><d/></o>"},
        {"xsl:on-non-empty keeps its place beside other content", "3.0",
         "<xsl:template match='/'><o><xsl:on-non-empty>[</xsl:on-non-empty><xsl:copy-of select='r/*'/>"
         "<xsl:on-non-empty>]</xsl:on-non-empty><xsl:on-empty>E</xsl:on-empty></o></xsl:template>",
         "<r><a/></r>", "<o>[<a/>]</o>"},
        {"xsl:on-non-empty alone writes nothing, and xsl:on-empty then runs", "3.0",
         "<xsl:template match='/'><o><xsl:on-non-empty>[</xsl:on-non-empty><xsl:copy-of select='r/*'/>"
         "<xsl:on-non-empty select=\"']'\"/><xsl:on-empty>E</xsl:on-empty></o><p><xsl:on-non-empty>n</xsl:on-non-empty>"
         "</p></xsl:template>",
         "<r/>", "<o>E</o><p/>"},
    };
    // The row count comes from the array's own size, so adding or removing a row above needs no
    // other change.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// The precedence of attribute sets, one rule per row.
TEST(XsltNodesLiteral, AttributeSetPrecedence) {
    // In the rows below, use-attribute-sets='a b' has both sets write x, and the later one, b,
    // wins with x="b". When set a uses set b, a's own x is kept and only b's y is added. A literal
    // x='lit' beats set a, and the xsl:attribute in content overrides everything, giving
    // y="content". A set that names itself once still yields x="1". Twelve self-references must
    // fail with the exact message given, so that wording is part of the check.
    const row rows[] = {
        {"two declarations of one set: the later wins", "1.0",
         "<xsl:attribute-set name='s'><xsl:attribute name='x'>1</xsl:attribute></xsl:attribute-set>"
         "<xsl:attribute-set name='s'><xsl:attribute name='x'>2</xsl:attribute></xsl:attribute-set>"
         "<xsl:template match='/'><o xsl:use-attribute-sets='s'/></xsl:template>",
         "<r/>", "<o x=\"2\"/>"},
        {"a set and a set it uses: the using set's own value stays", "1.0",
         "<xsl:attribute-set name='a' use-attribute-sets='b'><xsl:attribute name='x'>a</xsl:attribute>"
         "</xsl:attribute-set><xsl:attribute-set name='b'><xsl:attribute name='x'>b</xsl:attribute>"
         "<xsl:attribute name='y'>b</xsl:attribute></xsl:attribute-set>"
         "<xsl:template match='/'><o xsl:use-attribute-sets='a'/></xsl:template>",
         "<r/>", "<o x=\"a\" y=\"b\"/>"},
        {"two references of one instruction: the later wins", "1.0",
         "<xsl:attribute-set name='a'><xsl:attribute name='x'>a</xsl:attribute></xsl:attribute-set>"
         "<xsl:attribute-set name='b'><xsl:attribute name='x'>b</xsl:attribute></xsl:attribute-set>"
         "<xsl:template match='/'><o xsl:use-attribute-sets='a b'/></xsl:template>",
         "<r/>", "<o x=\"b\"/>"},
        {"a literal attribute beats the sets; xsl:attribute in content beats all", "1.0",
         "<xsl:attribute-set name='a'><xsl:attribute name='x'>a</xsl:attribute>"
         "<xsl:attribute name='y'>a</xsl:attribute></xsl:attribute-set>"
         "<xsl:template match='/'><o x='lit' y='lit' xsl:use-attribute-sets='a'>"
         "<xsl:attribute name='y'>content</xsl:attribute></o></xsl:template>",
         "<r/>", "<o x=\"lit\" y=\"content\"/>"},
        {"member values are value templates", "1.0",
         "<xsl:attribute-set name='a'><xsl:attribute name='x'>{1+1}</xsl:attribute></xsl:attribute-set>"
         "<xsl:template match='/'><xsl:element name='e' use-attribute-sets='a'/></xsl:template>",
         "<r/>", "<e x=\"2\"/>"},
        {"a set that uses itself stops without error", "1.0",
         "<xsl:attribute-set name='s' use-attribute-sets='s'><xsl:attribute name='x'>1</xsl:attribute>"
         "</xsl:attribute-set><xsl:template match='/'><o xsl:use-attribute-sets='s'/></xsl:template>",
         "<r/>", "<o x=\"1\"/>"},
        {"members made by instructions see globals, not the user's locals", "2.0",
         "<xsl:variable name='v' select=\"'global'\"/>"
         "<xsl:attribute-set name='s'><xsl:attribute name='x'><xsl:value-of select='$v'/></xsl:attribute>"
         "<xsl:attribute name='y' select='1 to 2'/></xsl:attribute-set>"
         "<xsl:template match='/'><xsl:variable name='v' select=\"'local'\"/><o xsl:use-attribute-sets='s'/>"
         "</xsl:template>",
         "<r/>", "<o x=\"global\" y=\"1 2\"/>"},
        {"sets that use each other many times over fail instead of running on", "1.0",
         "<xsl:attribute-set name='s' use-attribute-sets='s s s s s s s s s s s s'><xsl:attribute name='x'>1"
         "</xsl:attribute></xsl:attribute-set><xsl:template match='/'><o xsl:use-attribute-sets='s'/></xsl:template>",
         "<r/>", "ERROR: attribute set s: its use-attribute-sets expand too many times (line 1)"},
        {"xsl:copy applies sets to its copy", "1.0",
         "<xsl:attribute-set name='s'><xsl:attribute name='x'>1</xsl:attribute></xsl:attribute-set>"
         "<xsl:template match='r'><xsl:copy use-attribute-sets='s'/></xsl:template>",
         "<r a='no'/>", "<r x=\"1\"/>"},
    };
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// xsl:element and xsl:attribute cover computed names, the namespace attribute, undeclaring a
// default namespace, generated prefixes and handling that depends on the version. In one row an
// attribute 'p:a' in urn:q is placed on p:o, where p already means urn:p. The attribute cannot
// keep p, so the expected output binds ns_1 to urn:q and writes ns_1:a.
TEST(XsltNodesConstructors, ElementAndAttribute) {
    // Attribute content shows the split between versions. Under 1.0, the element b made inside
    // xsl:attribute is dropped and a="xy". From 2.0 its text joins in and a="xinnery". Under 1.0,
    // an attribute written after a child element, or at the top level with no element to hold it,
    // leaves no trace in the output.
    const row rows[] = {
        {"computed name; prefix from the stylesheet", "1.0",
         "<xsl:template match='/'><xsl:element name='{name(*)}'/><xsl:element name='p:e'/></xsl:template>",
         "<r/>", "<r/><p:e xmlns:p=\"urn:p\"/>", " xmlns:p='urn:p'"},
        {"a namespace attribute with an unprefixed name declares the default", "1.0",
         "<xsl:template match='/'><xsl:element name='e' namespace='urn:n'><xsl:element name='f' "
         "namespace='urn:n'/></xsl:element></xsl:template>",
         "<r/>", "<e xmlns=\"urn:n\"><f/></e>"},
        {"no namespace under a default namespace undeclares it", "1.0",
         "<xsl:template match='/'><o xmlns='urn:d'><xsl:element name='e' namespace=''/></o></xsl:template>",
         "<r/>", "<o xmlns=\"urn:d\"><e xmlns=\"\"/></o>"},
        {"no namespace attribute, none in scope, under a result default namespace: undeclared", "1.0",
         "<xsl:template match='/'><o xmlns='urn:d'><xsl:apply-templates/></o></xsl:template>"
         "<xsl:template match='r'><xsl:element name='e'/></xsl:template>",
         "<r/>", "<o xmlns=\"urn:d\"><e xmlns=\"\"/></o>"},
        {"the default namespace in scope applies to an unprefixed name", "1.0",
         "<xsl:template match='/'><xsl:element name='e' xmlns='urn:d'/></xsl:template>", "<r/>",
         "<e xmlns=\"urn:d\"/>"},
        {"an undeclared prefix fails the run", "1.0",
         "<xsl:template match='/'><xsl:element name='q:e'/></xsl:template>", "<r/>", "ERROR"},
        {"an attribute in a namespace without prefix gets ns_1", "1.0",
         "<xsl:template match='/'><o><xsl:attribute name='a' namespace='urn:a'>v</xsl:attribute></o></xsl:template>",
         "<r/>", "<o xmlns:ns_1=\"urn:a\" ns_1:a=\"v\"/>"},
        {"the XML namespace gives xml:lang without a declaration", "1.0",
         "<xsl:template match='/'><o><xsl:attribute name='lang' namespace='http://www.w3.org/XML/1998/namespace'>"
         "en</xsl:attribute></o></xsl:template>",
         "<r/>", "<o xml:lang=\"en\"/>"},
        {"select with a separator", "2.0",
         "<xsl:template match='/'><o><xsl:attribute name='a' select='1 to 3' separator=','/></o></xsl:template>",
         "<r/>", "<o a=\"1,2,3\"/>"},
        {"the element's own prefix bound elsewhere gives way to ns_1", "1.0",
         "<xsl:template match='/'><p:o xmlns:p='urn:p'><xsl:attribute name='p:a' namespace='urn:q'>v"
         "</xsl:attribute></p:o></xsl:template>",
         "<r/>", "<p:o xmlns:p=\"urn:p\" xmlns:ns_1=\"urn:q\" ns_1:a=\"v\"/>"},
        {"a namespace node keeps its prefix: the attribute takes another", "2.0",
         "<xsl:template match='/'><o><xsl:namespace name='p'>urn:1</xsl:namespace>"
         "<xsl:attribute name='p:a' namespace='urn:2'>2</xsl:attribute></o></xsl:template>",
         "<r/>", "<o xmlns:p=\"urn:1\" xmlns:ns_1=\"urn:2\" ns_1:a=\"2\"/>"},
        {"elements made in attribute content never reach the result", "1.0",
         "<xsl:template match='/'><o><xsl:attribute name='a'>x<b>inner</b>y</xsl:attribute></o></xsl:template>",
         "<r/>", "<o a=\"xy\"/>"},
        {"from version 2 their text counts", "2.0",
         "<xsl:template match='/'><o><xsl:attribute name='a'>x<b>inner</b>y</xsl:attribute></o></xsl:template>",
         "<r/>", "<o a=\"xinnery\"/>"},
        {"an attribute at the top level makes nothing", "1.0",
         "<xsl:template match='/'><xsl:attribute name='a'>v</xsl:attribute><o/></xsl:template>", "<r/>",
         "<o/>"},
        {"an attribute after a child is ignored under 1.0", "1.0",
         "<xsl:template match='/'><o><c/><xsl:attribute name='a'>v</xsl:attribute></o></xsl:template>", "<r/>",
         "<o><c/></o>"},
    };
    // Rows are checked here rather than through check_rows. Expected text equal to ERROR accepts
    // any output beginning with "ERROR: ", so the message wording can change without breaking
    // these rows. Every other row must match exactly.
    for (const row& r : rows) {
        // All rows share one test, so SCOPED_TRACE attaches the row name to any failure reported
        // during this pass.
        SCOPED_TRACE(r.name);
        // sheet builds the stylesheet from the body, the version and the row's extra text. Rows
        // write that text with a leading space and fill it with stylesheet-level attributes such
        // as namespace declarations or expand-text. run applies the stylesheet to the source and
        // returns either the serialized result or a string starting with "ERROR: ".
        std::string got = run(sheet(r.body, r.version, r.extra), r.source);
        // Turning expected into a std::string makes == compare text rather than pointers. On a
        // failed check, the streamed got shows what the run actually produced.
        if (std::string(r.expected) == "ERROR") EXPECT_TRUE(starts_with(got, "ERROR: ")) << got;
        else EXPECT_EQ(got, r.expected);
    }
}

// Comment, processing-instruction, namespace, text and value-of. Content that XML cannot hold is
// split with a space. Comment text a--b- comes out as a- -b- so no double hyphen appears and the
// final hyphen does not run into the closing marker. PI data x?>y becomes x? >y. A computed PI
// target takes the root's name, r, and the leading blanks of '  d' are dropped.
TEST(XsltNodesConstructors, CommentPiNamespaceTextValueOf) {
    // value-of depends on the version. With two i children holding 1 and 2, version 1.0 writes
    // only the first, 1. Version 2.0 writes all items separated by a space, 1 2, or by the given
    // separator, 1+2. The ERROR rows, such as rebinding an element's own prefix with xsl:namespace
    // or making an element in the xmlns namespace, only require the run to fail.
    const row rows[] = {
        {"a double hyphen and a final hyphen are parted by a space", "1.0",
         "<xsl:template match='/'><o><xsl:comment>a--b-</xsl:comment></o></xsl:template>", "<r/>",
         "<o><!--a- -b- --></o>"},
        {"?> in instruction data is parted by a space", "1.0",
         "<xsl:template match='/'><o><xsl:processing-instruction name='t'>x?&gt;y</xsl:processing-instruction>"
         "</o></xsl:template>",
         "<r/>", "<o><?t x? >y?></o>"},
        {"computed target, leading blanks dropped from data", "1.0",
         "<xsl:template match='/'><o><xsl:processing-instruction name='{name(*)}'>  d</xsl:processing-instruction>"
         "</o></xsl:template>",
         "<r/>", "<o><?r d?></o>"},
        {"elements made in comment content never reach the result", "1.0",
         "<xsl:template match='/'><o><xsl:comment>c<e/></xsl:comment></o></xsl:template>", "<r/>",
         "<o><!--c--></o>"},
        {"a top-level comment", "1.0", "<xsl:template match='/'><xsl:comment>top</xsl:comment><o/></xsl:template>",
         "<r/>", "<!--top--><o/>"},
        {"xsl:namespace: a later binding of a prefix replaces the earlier", "2.0",
         "<xsl:template match='/'><o><xsl:namespace name='k'>urn:1</xsl:namespace>"
         "<xsl:namespace name='k' select=\"'urn:2'\"/></o></xsl:template>",
         "<r/>", "<o xmlns:k=\"urn:2\"/>"},
        {"xsl:namespace against the element's own prefix fails", "2.0",
         "<xsl:template match='/'><x:e xmlns:x='urn:x'><xsl:namespace name='x'>urn:y</xsl:namespace></x:e>"
         "</xsl:template>",
         "<r/>", "ERROR"},
        {"xsl:element in the xmlns namespace fails", "2.0",
         "<xsl:template match='/'><o><xsl:element name='a:e' namespace='http://www.w3.org/2000/xmlns/'/></o>"
         "</xsl:template>",
         "<r/>", "ERROR"},
        {"xsl:text with disable-output-escaping", "1.0",
         "<xsl:template match='/'><o><xsl:text disable-output-escaping='yes'>&lt;b/&gt;</xsl:text>"
         "<xsl:text>&lt;</xsl:text></o></xsl:template>",
         "<r/>", "<o><b/>&lt;</o>"},
        {"value-of: dot, attribute, first node in 1.0", "1.0",
         "<xsl:template match='/'><o><xsl:value-of select='r'/>|<xsl:value-of select='r/@a'/>|"
         "<xsl:value-of select='r/i'/></o></xsl:template>",
         "<r a='A'><i>1</i><i>2</i></r>", "<o>12|A|1</o>"},
        {"value-of: all items from 2.0, and a separator", "2.0",
         "<xsl:template match='/'><o><xsl:value-of select='r/i'/>|<xsl:value-of select='r/i' separator='+'/>"
         "</o></xsl:template>",
         "<r><i>1</i><i>2</i></r>", "<o>1 2|1+2</o>"},
    };
    // This uses the same rule as the element and attribute loop: a bare ERROR matches any output
    // starting with "ERROR: ", and anything else must match exactly.
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // One row sets disable-output-escaping, so its expected output holds a raw <b/> beside an
        // escaped &lt;. Only an exact string compare can tell the two apart.
        std::string got = run(sheet(r.body, r.version, r.extra), r.source);
        if (std::string(r.expected) == "ERROR") EXPECT_TRUE(starts_with(got, "ERROR: ")) << got;
        else EXPECT_EQ(got, r.expected);
    }
}

// xsl:copy and xsl:copy-of cover document nodes, temporary trees, atomic values, attributes, the
// namespaces that travel with a copy, and xsl:copy with select. In the prefix-clash row, element
// ns:e in urn:one receives a copied namespace node binding ns to urn:two. The namespace node keeps
// ns, so the element is written as ns_1:e with ns_1 bound to urn:one.
TEST(XsltNodesCopy, CopyAndCopyOf) {
    // copy-of of (1, 'a', true()) writes the atomic values as text separated by spaces: 1 a true.
    // Under 1.0, the string 's' and the boolean 1=1 give strue, and an empty node-set adds
    // nothing. In the typed-variable row, xsl:copy of the document node makes 1 document node,
    // xsl:document makes 1, and copy-of '/, /' makes 2. So count($d) is 4, and their children
    // appear in that order.
    const row rows[] = {
        {"copying a document node copies every top-level node", "1.0",
         "<xsl:template match='/'><xsl:copy-of select='/'/></xsl:template>",
         "<?p d?><!--c--><r/><!--e-->", "<?p d?><!--c--><r/><!--e-->"},
        {"a temporary tree with top-level text copies whole, escaped", "1.0",
         "<xsl:template match='/'><xsl:variable name='v'>a&lt;b<b/>c</xsl:variable><o><xsl:copy-of select='$v'/>"
         "</o><xsl:copy-of select='$v'/></xsl:template>",
         "<r/>", "<o>a&lt;b<b/>c</o>a&lt;b<b/>c"},
        {"atomic values become text parted by spaces", "2.0",
         "<xsl:template match='/'><o><xsl:copy-of select=\"(1, 'a', true())\"/></o></xsl:template>", "<r/>",
         "<o>1 a true</o>"},
        {"a string and a boolean value", "1.0",
         "<xsl:template match='/'><o><xsl:copy-of select=\"'s'\"/><xsl:copy-of select='1=1'/>"
         "<xsl:copy-of select='nothing'/></o></xsl:template>",
         "<r/>", "<o>strue</o>"},
        {"an attribute selected into an element; at the top nothing", "1.0",
         "<xsl:template match='/'><xsl:copy-of select='r/@a'/><o><xsl:copy-of select='r/@a'/></o></xsl:template>",
         "<r a='1'/>", "<o a=\"1\"/>"},
        {"namespaces in scope travel with a copy", "1.0",
         "<xsl:template match='/'><o><xsl:copy-of select='//i'/></o></xsl:template>",
         "<r xmlns:p='urn:p'><i p:a='1'/></r>", "<o><i xmlns:p=\"urn:p\" p:a=\"1\"/></o>"},
        {"a no-namespace copy under a default namespace undeclares it", "1.0",
         "<xsl:template match='/'><o xmlns='urn:d'><xsl:copy-of select='r'/></o></xsl:template>", "<r><i/></r>",
         "<o xmlns=\"urn:d\"><r xmlns=\"\"><i/></r></o>"},
        {"a copied namespace node that takes the element's own prefix moves the element to another prefix", "2.0",
         "<xsl:template match='/'><xsl:element name='ns:e' namespace='urn:one'><xsl:copy-of select='r/namespace::ns'/>"
         "</xsl:element></xsl:template>",
         "<r xmlns:ns='urn:two'/>", "<ns_1:e xmlns:ns_1=\"urn:one\" xmlns:ns=\"urn:two\"/>"},
        {"document nodes made in a sequence of a declared type stay apart", "2.0",
         "<xsl:template match='/'><xsl:variable name='d' as='document-node()*'><xsl:copy><a>1</a></xsl:copy>"
         "<xsl:document><a>2</a></xsl:document><xsl:copy-of select='/, /'/></xsl:variable>"
         "<o n='{count($d)}'><xsl:sequence select='$d'/></o></xsl:template>",
         "<r/>", "<o n=\"4\"><a>1</a><a>2</a><r/><r/></o>"},
        {"xsl:copy copies name and namespaces, not attributes", "1.0",
         "<xsl:template match='*'><xsl:copy><xsl:apply-templates/></xsl:copy></xsl:template>",
         "<p:r xmlns:p='urn:p' a='1'><i/></p:r>", "<p:r xmlns:p=\"urn:p\"><i/></p:r>"},
        {"xsl:copy with select copies the selection shallow and runs its content on it", "3.0",
         "<xsl:template match='/'><xsl:copy select='r'><xsl:copy select='@a'/>{name()}</xsl:copy></xsl:template>",
         "<r a='1'><i/></r>", "<r a=\"1\">r</r>", " expand-text='yes'"},
        {"xsl:copy with an empty select makes nothing", "3.0",
         "<xsl:template match='/'><o><xsl:copy select='none'>x</xsl:copy></o></xsl:template>", "<r/>", "<o/>"},
        {"xsl:copy with a select of two items fails", "3.0",
         "<xsl:template match='/'><o><xsl:copy select='r/i'/></o></xsl:template>", "<r><i/><i/></r>", "ERROR"},
        {"xsl:next-match inside xsl:copy with select has no current rule and fails", "3.0",
         "<xsl:template match='i' priority='2'><xsl:copy select='..'><xsl:next-match/></xsl:copy></xsl:template>"
         "<xsl:template match='i'><x/></xsl:template>",
         "<r><i/></r>", "ERROR"},
        {"an attribute copied into a document node made in place fails", "2.0",
         "<xsl:template match='/'><o><xsl:document><xsl:copy-of select='r/@a'/></xsl:document></o></xsl:template>",
         "<r a='1'/>", "ERROR"},
        {"a namespace made in the copy of a document node fails", "3.0",
         "<xsl:template match='/'><o><xsl:copy><xsl:namespace name='n'>urn:n</xsl:namespace></xsl:copy></o>"
         "</xsl:template>",
         "<r/>", "ERROR"},
        {"an attribute made at the top of a copied document node fails", "2.0",
         "<xsl:template match='/'><xsl:copy><xsl:attribute name='a'>1</xsl:attribute><o/></xsl:copy>"
         "</xsl:template>",
         "<r/>", "ERROR"},
        {"a typed variable in the copy of a document node still holds attributes", "2.0",
         "<xsl:template match='/'><xsl:copy><xsl:variable name='a' as='attribute()'><xsl:attribute name='a'>1"
         "</xsl:attribute></xsl:variable><o><xsl:sequence select='$a'/></o></xsl:copy></xsl:template>",
         "<r/>", "<o a=\"1\"/>"},
        {"XSLT 1.0 drops an attribute made at the top of a copied document node", "1.0",
         "<xsl:template match='/'><xsl:copy><xsl:attribute name='a'>1</xsl:attribute><o/></xsl:copy>"
         "</xsl:template>",
         "<r/>", "<o/>"},
        {"attributes still go on an element made inside a document node", "2.0",
         "<xsl:template match='/'><o><xsl:document><e><xsl:copy-of select='r/@a'/></e></xsl:document></o>"
         "</xsl:template>",
         "<r a='1'/>", "<o><e a=\"1\"/></o>"},
        {"more than 32 prefixes in scope all travel", "1.0",
         "<xsl:template match='/'><xsl:copy-of select='//i'/></xsl:template>",
         "<r xmlns:a0='u0' xmlns:a1='u1' xmlns:a2='u2' xmlns:a3='u3' xmlns:a4='u4' xmlns:a5='u5' xmlns:a6='u6' "
         "xmlns:a7='u7' xmlns:a8='u8' xmlns:a9='u9'><s xmlns:b0='v0' xmlns:b1='v1' xmlns:b2='v2' xmlns:b3='v3' "
         "xmlns:b4='v4' xmlns:b5='v5' xmlns:b6='v6' xmlns:b7='v7' xmlns:b8='v8' xmlns:b9='v9'><t xmlns:c0='w0' "
         "xmlns:c1='w1' xmlns:c2='w2' xmlns:c3='w3' xmlns:c4='w4' xmlns:c5='w5' xmlns:c6='w6' xmlns:c7='w7' "
         "xmlns:c8='w8' xmlns:c9='w9'><i xmlns:d0='x0' xmlns:d1='x1' xmlns:d2='x2' xmlns:d3='x3' xmlns:d4='x4' "
         "a0:x='' b0:x='' c0:x='' d0:x=''/></t></s></r>",
         "<i xmlns:d0=\"x0\" xmlns:d1=\"x1\" xmlns:d2=\"x2\" xmlns:d3=\"x3\" xmlns:d4=\"x4\" xmlns:c0=\"w0\" "
         "xmlns:c1=\"w1\" xmlns:c2=\"w2\" xmlns:c3=\"w3\" xmlns:c4=\"w4\" xmlns:c5=\"w5\" xmlns:c6=\"w6\" "
         "xmlns:c7=\"w7\" xmlns:c8=\"w8\" xmlns:c9=\"w9\" xmlns:b0=\"v0\" xmlns:b1=\"v1\" xmlns:b2=\"v2\" "
         "xmlns:b3=\"v3\" xmlns:b4=\"v4\" xmlns:b5=\"v5\" xmlns:b6=\"v6\" xmlns:b7=\"v7\" xmlns:b8=\"v8\" "
         "xmlns:b9=\"v9\" xmlns:a0=\"u0\" xmlns:a1=\"u1\" xmlns:a2=\"u2\" xmlns:a3=\"u3\" xmlns:a4=\"u4\" "
         "xmlns:a5=\"u5\" xmlns:a6=\"u6\" xmlns:a7=\"u7\" xmlns:a8=\"u8\" xmlns:a9=\"u9\" a0:x=\"\" b0:x=\"\" "
         "c0:x=\"\" d0:x=\"\"/>"},
    };
    // The prefix row in this table has 35 prefixes in scope on i: ten each on r, s and t, plus
    // five on i itself. That is more than 32, and the expected copy lists them innermost first: d,
    // then c, b and a.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// The identity transform gives back what it was given.
TEST(XsltNodesCopy, IdentityRoundTrip) {
    // The source has a PI and a comment before the root, prefixed and default namespaces, a CDATA
    // section after escaped text, an element that undeclares the default, a nested comment and PI,
    // and a comment after the root. Both copy styles below therefore meet every node kind.
    const char* source =
        "<?top data?><!--before--><a:doc xmlns:a=\"urn:a\" xmlns=\"urn:d\" id=\"1\"><a:p a:k=\"v\">text &amp; "
        "more<![CDATA[<raw & cdata>]]></a:p><plain xmlns=\"\" x=\"y\"><!--inner--><?pi in?></plain>"
        "<q/></a:doc><!--after-->";
    // The identity template matches every attribute and every other node. It copies each one
    // shallowly with xsl:copy and recurses into its attributes and children, rebuilding the tree
    // one node at a time.
    std::string body =
        "<xsl:template match='@*|node()'><xsl:copy><xsl:apply-templates select='@*|node()'/></xsl:copy>"
        "</xsl:template>";
    // Node by node the text and the CDATA section after it are one text
    // node (as xsltproc copies them); a deep copy keeps the section.
    std::string merged = source;
    // 25 is the length of the CDATA string searched for, so this swaps the whole section for its
    // escaped text. If the source stops containing that exact string, find returns npos and
    // replace throws std::out_of_range. The count must follow any change to the section's length.
    merged.replace(merged.find("<![CDATA[<raw & cdata>]]>"), 25, "&lt;raw &amp; cdata&gt;");
    // On this shallow-copy route, the namespaces, the undeclared default on plain, and the nodes
    // before and after the root must all come through unchanged.
    EXPECT_EQ(run(sheet(body), source), merged);
    // copy-of of the document node is a deep copy and must reproduce the source string exactly,
    // CDATA section included.
    EXPECT_EQ(run(sheet("<xsl:template match='/'><xsl:copy-of select='/'/></xsl:template>"), source), source);
}

// A source built through the API may be far deeper than anything parsed:
// the deep copy takes no stack per level.
TEST(XsltNodesCopy, DeepTreeCopies) {
    // Builds a chain of nested d elements under r directly through the C API, copies it with
    // xsl:copy-of, and counts the copies in the output. The tree's depth, not its size, is what
    // the run must withstand.
    quorvel_document* src = quorvel_document_create();
    quorvel_element* root = quorvel_element_create(src, "r");
    // ASSERT_EQ returns from the test on failure, so the later steps never run on a document
    // without a root.
    ASSERT_EQ(quorvel_document_set_root(src, root), QUORVEL_OK);
    // at always points at the deepest element so far. Each new d is appended to it and then takes
    // its place, adding one level per pass.
    quorvel_element* at = root;
    // depth must agree with the digits expected below, since every d made in the loop is copied
    // and counted.
    const int depth = 200000;
    for (int i = 0; i < depth; i++) {
        quorvel_element* c = quorvel_element_create(src, "d");
        ASSERT_EQ(quorvel_element_append_child(at, quorvel_element_as_node(c)), QUORVEL_OK);
        at = c;
    }
    // A text node at the bottom gives the innermost element content, so the copy must also reach a
    // leaf that is not an element.
    ASSERT_EQ(quorvel_element_append_child(at, quorvel_text_node_create(src, "leaf")), QUORVEL_OK);
    // The stylesheet wraps the copied r in o. Neither is named d, so the output's d elements are
    // exactly the copied ones.
    std::string xsl = sheet("<xsl:template match='/'><o><xsl:copy-of select='r'/></o></xsl:template>");
    quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
    ASSERT_NE(x, nullptr);
    quorvel_document* out = quorvel_xslt_apply(x, src);
    // If apply returns null, the library's last error text is streamed into the failure message.
    ASSERT_NE(out, nullptr) << quorvel_last_error();
    // count(//d) is evaluated on the output document, so the check covers the copy, not the
    // source.
    quorvel_xpath_result* r = quorvel_xpath_eval(out, nullptr, "count(//d)");
    ASSERT_NE(r, nullptr);
    // The XPath result is read as a string and compared with the digits of depth, 200000.
    char* s = quorvel_xpath_result_string(r);
    EXPECT_STREQ(s, "200000");
    // Each object made above is released through its own free function: the string, the XPath
    // result, the output document, the compiled stylesheet and the source.
    quorvel_free_string(s);
    quorvel_xpath_result_free(r);
    quorvel_document_free(out);
    quorvel_xslt_free(x);
    quorvel_document_free(src);
}

}  // namespace
