// The context item a template declares (xsl:context-item), xsl:document as
// one item wherever it stands (xsl:where-populated included), the document
// unparsed-entity-uri reads, fn:path's names and kind tests with arguments
// in a stylesheet's expressions. Expected results are Saxon-HE's, or the
// error codes the standard gives where Saxon raises none.
#include <gtest/gtest.h>

#include <string>

#include "xslt/xslt_run_support.h"

namespace {

using xslt_run_test::row;

// Each row's result; an expected text starting "ERROR " names the code the
// failure must carry, "COMPILE " one the compilation must refuse with.
void check_coded_rows(const row* rows, size_t n) {
    // Rows run in array order and each is checked on its own, so one failing row neither stops the
    // loop nor hides the rows after it.
    for (size_t i = 0; i < n; i++) {
        // Puts the row's name into every failure message raised in this pass, so a failed
        // expectation points at its row rather than only at this shared loop.
        SCOPED_TRACE(rows[i].name);
        // Each row supplies a stylesheet body, an XSLT version and extra attribute text, which
        // sheet turns into a stylesheet; run applies that stylesheet to the row's source text and
        // returns the output or an error text as one string.
        std::string got = xslt_run_test::run(xslt_run_test::sheet(rows[i].body, rows[i].version, rows[i].extra),
                                             rows[i].source);
        std::string expected = rows[i].expected;
        // The expected text chooses among three checks: a run-time failure, a refused compilation,
        // or exact output.
        if (xslt_run_test::starts_with(expected, "ERROR ")) {
            // A compile failure's text begins "COMPILE ERROR: ", not "ERROR: ", so a stylesheet
            // that fails to compile cannot pass a row that expects a run-time error.
            EXPECT_TRUE(xslt_run_test::starts_with(got, "ERROR: ")) << got;
            // Six characters are cut off, the length of "ERROR ", so "ERROR XPDY0002" leaves
            // "XPDY0002"; the code only has to appear somewhere in the message, not at a fixed
            // place.
            EXPECT_NE(got.find(expected.substr(6)), std::string::npos) << got;
        } else if (xslt_run_test::starts_with(expected, "COMPILE ")) {
            // A run-time failure cannot satisfy this check, because its text lacks the "COMPILE "
            // prefix.
            EXPECT_TRUE(xslt_run_test::starts_with(got, "COMPILE ERROR: ")) << got;
            // Eight characters are cut off, the length of "COMPILE ", so "COMPILE XTSE0020" leaves
            // "XTSE0020".
            EXPECT_NE(got.find(expected.substr(8)), std::string::npos) << got;
        } else {
            // Any other expected text is the whole serialized output, compared exactly, so quoting
            // and spacing matter: an attribute must come out as at="1", in double quotes.
            EXPECT_EQ(got, expected);
        }
    }
}

// Binds the xs prefix that as= types such as xs:string and xs:integer need; excluding it keeps
// xmlns:xs off result elements like <out>, which the expected texts leave out. The leading space
// keeps it apart from attribute text it follows.
const char kXs[] = " xmlns:xs='http://www.w3.org/2001/XMLSchema' exclude-result-prefixes='xs'";

// A template that declares its context item absent runs without one: the
// caller's item is not its focus. use="required" and as= are checked when
// the template is invoked.
TEST(XsltFocusAndItems, DeclaredContextItem) {
    // Two a elements, so each caller built by call invokes template t twice, once per a, with that
    // a as the caller's context item.
    const char* source = "<doc><a>1</a><a>2</a></doc>";
    // Builds a stylesheet in which the root template calls t from inside an xsl:for-each over
    // doc/a; t's body is its context-item declaration followed by the given body.
    auto call = [](const char* declaration, const char* body) {
        // The static string is shared by every call of this lambda and is overwritten each time,
        // but the lambda returns it by value, so each constant below keeps its own copy.
        static std::string text;
        text = std::string("<xsl:template match='/'><out><xsl:for-each select='doc/a'><xsl:call-template name='t'/>"
                           "</xsl:for-each></out></xsl:template><xsl:template name='t'>") +
               declaration + body + "</xsl:template>";
        // The copies matter: the rows store c_str() pointers, and these must point into the named
        // strings below, which live until the rows are checked; pointers into the shared static
        // would all show the last text built.
        return text;
    };
    const std::string absent_path = call("<xsl:context-item use='absent'/>", "<r><xsl:value-of select='name(.)'/></r>");
    const std::string absent_copy = call("<xsl:context-item use='absent'/>", "<r><xsl:copy/></r>");
    // Nothing here reads the focus, so 1 + 1 runs once for each of the two calls and the expected
    // output is <out><r>2</r><r>2</r></out>.
    const std::string absent_free = call("<xsl:context-item use='absent'/>", "<r><xsl:value-of select='1 + 1'/></r>");
    const std::string absent_apply = call("<xsl:context-item use='absent'/>", "<r><xsl:apply-templates/></r>");
    const std::string absent_number = call("<xsl:context-item use='absent'/>", "<r><xsl:number/></r>");
    const std::string absent_copy_of = call("<xsl:context-item use='absent'/>", "<r><xsl:copy-of select='.'/></r>");
    // The default select of p is evaluated inside t, where the focus is absent, so string(.) fails
    // with XPDY0002; a row further down passes p from the caller instead and gets 1 and 2.
    const std::string absent_default = call("<xsl:context-item use='absent'/><xsl:param name='p' select='string(.)'/>",
                                            "<r><xsl:value-of select='$p'/></r>");
    // Each caller's item is an a element, so element(a) holds and the two calls write <r>1</r> and
    // <r>2</r>.
    const std::string required_right = call("<xsl:context-item as='element(a)' use='required'/>",
                                            "<r><xsl:value-of select='.'/></r>");
    // element(b) cannot match an a element, so the first call already fails with XTTE0590.
    const std::string required_wrong = call("<xsl:context-item as='element(b)' use='required'/>",
                                            "<r><xsl:value-of select='.'/></r>");
    // The a element is not atomized into its string value to meet xs:string, so the declaration
    // fails even though the string value would fit.
    const std::string no_atomizing = call("<xsl:context-item as='xs:string'/>", "<r><xsl:value-of select='.'/></r>");
    // Row fields, in order: name, XSLT version, stylesheet body, source document, expected text,
    // then optional extra attribute text, which only the as= rows here supply as kXs.
    const row rows[] = {
        {"absent: a path has no focus (XPDY0002)", "3.0", absent_path.c_str(), source, "ERROR XPDY0002"},
        {"absent: xsl:copy has nothing to copy (XTTE0945)", "3.0", absent_copy.c_str(), source, "ERROR XTTE0945"},
        {"absent: xsl:copy-of select='.' (XPDY0002)", "3.0", absent_copy_of.c_str(), source, "ERROR XPDY0002"},
        {"absent: an expression without the focus runs", "3.0", absent_free.c_str(), source,
         "<out><r>2</r><r>2</r></out>"},
        {"absent: xsl:apply-templates without select (XPDY0002)", "3.0", absent_apply.c_str(), source,
         "ERROR XPDY0002"},
        {"absent: xsl:number of the context node (XTTE0990)", "3.0", absent_number.c_str(), source, "ERROR XTTE0990"},
        {"absent: a parameter's default has no focus", "3.0", absent_default.c_str(), source, "ERROR XPDY0002"},
        {"absent: a parameter passed is evaluated with the caller's focus", "3.0",
         "<xsl:template match='/'><out><xsl:for-each select='doc/a'><xsl:call-template name='t'>"
         "<xsl:with-param name='p' select='string(.)'/></xsl:call-template></xsl:for-each></out></xsl:template>"
         "<xsl:template name='t'><xsl:context-item use='absent'/><xsl:param name='p'/>"
         "<r><xsl:value-of select='$p'/></r></xsl:template>",
         source, "<out><r>1</r><r>2</r></out>"},
        {"absent: a global first read there has the source as its focus", "3.0",
         "<xsl:variable name='g' select='count(//a)'/><xsl:template match='/'><out><xsl:call-template name='t'/></out>"
         "</xsl:template><xsl:template name='t'><xsl:context-item use='absent'/><xsl:value-of select='$g'/>"
         "</xsl:template>",
         source, "<out>2</out>"},
        {"absent: xsl:for-each gives the body a focus again", "3.0",
         "<xsl:template match='/'><out><xsl:for-each select='doc/a[1]'><xsl:call-template name='t'>"
         "<xsl:with-param name='n' select='../a'/></xsl:call-template></xsl:for-each></out></xsl:template>"
         "<xsl:template name='t'><xsl:context-item use='absent'/><xsl:param name='n'/>"
         "<xsl:for-each select='$n'><r><xsl:copy/></r></xsl:for-each></xsl:template>",
         source, "<out><r><a/></r><r><a/></r></out>"},
        {"absent: a template called from there has no focus either", "3.0",
         "<xsl:template match='/'><out><xsl:for-each select='doc/a'><xsl:call-template name='t'/></xsl:for-each>"
         "</out></xsl:template><xsl:template name='t'><xsl:context-item use='absent'/><xsl:call-template name='u'/>"
         "</xsl:template><xsl:template name='u'><r><xsl:value-of select='.'/></r></xsl:template>",
         source, "ERROR XPDY0002"},
        {"required after absent: no context item to give (XTTE3090)", "3.0",
         "<xsl:template match='/'><out><xsl:call-template name='t'/></out></xsl:template>"
         "<xsl:template name='t'><xsl:context-item use='absent'/><xsl:call-template name='u'/></xsl:template>"
         "<xsl:template name='u'><xsl:context-item use='required'/>x</xsl:template>",
         source, "ERROR XTTE3090"},
        {"absent via xsl:next-match", "3.0",
         "<xsl:template match='doc'><out><xsl:next-match/></out></xsl:template>"
         "<xsl:template match='doc' name='n' priority='-1'><xsl:context-item use='absent'/>"
         "<xsl:value-of select='name(.)'/></xsl:template>",
         source, "ERROR XPDY0002"},
        {"xsl:on-completion has no focus (XPDY0002)", "3.0",
         "<xsl:template match='/'><out><xsl:iterate select='doc/a'><xsl:on-completion><xsl:value-of select='name(.)'/>"
         "</xsl:on-completion></xsl:iterate></out></xsl:template>",
         source, "ERROR XPDY0002"},
        {"xsl:on-completion sees the parameters", "3.0",
         "<xsl:template match='/'><out><xsl:iterate select='doc/a'><xsl:param name='n' select='0'/>"
         "<xsl:on-completion><xsl:value-of select='$n'/></xsl:on-completion>"
         "<xsl:next-iteration><xsl:with-param name='n' select='$n + .'/></xsl:next-iteration></xsl:iterate></out>"
         "</xsl:template>",
         source, "<out>3</out>"},
        {"as= met", "3.0", required_right.c_str(), source, "<out><r>1</r><r>2</r></out>", kXs},
        {"as= not met (XTTE0590)", "3.0", required_wrong.c_str(), source, "ERROR XTTE0590", kXs},
        {"as= an atomic type: the node is not atomized (XTTE0590)", "3.0", no_atomizing.c_str(), source,
         "ERROR XTTE0590", kXs},
        {"as= an atomic type met by an atomic context item", "3.0",
         "<xsl:template match='/'><out><xsl:for-each select='1 to 2'><xsl:call-template name='t'/></xsl:for-each>"
         "</out></xsl:template><xsl:template name='t'><xsl:context-item as='xs:integer'/>"
         "<r><xsl:value-of select='. * 10'/></r></xsl:template>",
         source, "<out><r>10</r><r>20</r></out>", kXs},
        {"use= another word (XTSE0020)", "3.0", "<xsl:template name='t'><xsl:context-item use='never'/></xsl:template>",
         source, "COMPILE XTSE0020"},
        {"a template rule may only require one (XTSE0020)", "3.0",
         "<xsl:template match='a'><xsl:context-item use='absent'/></xsl:template>", source, "COMPILE XTSE0020"},
        {"use='absent' with as= (XTSE3088)", "3.0",
         "<xsl:template name='t'><xsl:context-item use='absent' as='node()'/></xsl:template>", source,
         "COMPILE XTSE3088"},
        {"an occurrence indicator in as= (XTSE0020)", "3.0",
         "<xsl:template name='t'><xsl:context-item as='node()*'/></xsl:template>", source, "COMPILE XTSE0020"},
        {"two xsl:context-item (XTSE0010)", "3.0",
         "<xsl:template name='t'><xsl:context-item/><xsl:context-item/></xsl:template>", source, "COMPILE XTSE0010"},
    };
    // The division yields the row count, 24 for this table, so adding or removing a row needs no
    // count kept by hand.
    check_coded_rows(rows, sizeof rows / sizeof rows[0]);
}

// xsl:document makes one document node wherever it stands: inside
// xsl:where-populated it is kept whole when it has children; in content
// its children are added, and atomic values inside it are not parted from
// those outside it. xsl:where-populated keeps the items of its content as
// they are (attributes, separate atomic values).
TEST(XsltFocusAndItems, DocumentNodesAndWherePopulated) {
    // The single empty b is used by the last row: selected on its own it is dropped by
    // xsl:where-populated, while the copy of doc that contains it is kept.
    const char* source = "<doc><b/></doc>";
    // Traced values: in the fourth row 1 and 4 stay outside the document node while 2 and 3 inside
    // it become the text "2 3", so the output is "12 34". In the sixth row the empty string is
    // dropped; kept, it would have given "1  2" with two spaces. In the seventh row only 1, 2 and
    // <f>1</f> remain, giving 3.
    const row rows[] = {
        {"a document node with an empty element child is kept", "3.0",
         "<xsl:template match='/'><o><xsl:where-populated><xsl:document><a/></xsl:document></xsl:where-populated></o>"
         "</xsl:template>",
         source, "<o><a/></o>"},
        {"its children go whole, empty ones too; an empty element beside it goes", "3.0",
         "<xsl:template match='/'><o><xsl:where-populated><xsl:document><a/><b>x</b></xsl:document><c/>"
         "</xsl:where-populated></o></xsl:template>",
         source, "<o><a/><b>x</b></o>"},
        {"an empty document node goes", "3.0",
         "<xsl:template match='/'><o><xsl:where-populated><xsl:document/><c>y</c><xsl:document>"
         "<xsl:value-of select=\"''\"/></xsl:document></xsl:where-populated></o></xsl:template>",
         source, "<o><c>y</c></o>"},
        {"atomic values inside and outside a document node are not parted", "3.0",
         "<xsl:template match='/'><o><xsl:sequence select='1'/><xsl:document><xsl:sequence select='2, 3'/></xsl:document>"
         "<xsl:sequence select='4'/></o></xsl:template>",
         source, "<o>12 34</o>"},
        {"an attribute inside xsl:where-populated reaches the element", "3.0",
         "<xsl:template match='/'><o><xsl:where-populated><xsl:attribute name='at'>1</xsl:attribute>"
         "<xsl:attribute name='e'/><e/></xsl:where-populated></o></xsl:template>",
         source, "<o at=\"1\"/>"},
        {"values left side by side are parted once", "3.0",
         "<xsl:template match='/'><o><xsl:where-populated><xsl:sequence select=\"1, '', 2\"/></xsl:where-populated></o>"
         "</xsl:template>",
         source, "<o>1 2</o>"},
        {"the items stay items in a sequence", "3.0",
         "<xsl:template match='/'><xsl:variable name='v' as='item()*'><xsl:where-populated>"
         "<xsl:sequence select=\"1, '', 2\"/><e/><f>1</f></xsl:where-populated></xsl:variable>"
         "<o><xsl:value-of select='count($v)'/></o></xsl:template>",
         source, "<o>3</o>"},
        {"document nodes in a sequence are items with children", "3.0",
         "<xsl:template match='/'><xsl:variable name='d' as='item()*'><xsl:document><a/></xsl:document><xsl:document/>"
         "</xsl:variable><o><xsl:value-of select='count($d), count($d/a)'/></o></xsl:template>",
         source, "<o>2 1</o>"},
        {"an attribute written into a document node (XTDE0420)", "3.0",
         "<xsl:template match='/'><o><xsl:document><xsl:attribute name='a'>1</xsl:attribute></xsl:document></o>"
         "</xsl:template>",
         source, "ERROR XTDE0420"},
        {"a copied node keeps its place among others", "3.0",
         "<xsl:template match='/'><o><xsl:where-populated><xsl:sequence select='doc/b'/><xsl:copy-of select='doc'/>"
         "</xsl:where-populated></o></xsl:template>",
         source, "<o><doc><b/></doc></o>"},
    };
    // Same checks as the other tables: each row is run and compared in turn.
    check_coded_rows(rows, sizeof rows / sizeof rows[0]);
}

// xsl:assert checks its test: when it does not hold, the run fails with
// the error code given (XTMM9001 by default), which xsl:try may catch.
TEST(XsltFocusAndItems, AssertionsAreChecked) {
    // my names the custom error code and err the variables xsl:catch binds; '#all' keeps both
    // prefixes off result elements.
    const char* ns = " xmlns:my='urn:my' xmlns:err='http://www.w3.org/2005/xqt-errors' exclude-result-prefixes='#all'";
    // The failing rows expect XTMM9001 even when select or an xsl:fallback child is given: neither
    // changes the code, and the fallback yields no output. Only error-code changes it, as in the
    // caught row, where $err:code is split into local name bad and namespace urn:my.
    const row rows[] = {
        {"a test that holds", "3.0", "<xsl:template match='/'><o><xsl:assert test='count(//a) = 2'/>x</o></xsl:template>",
         "<d><a/><a/></d>", "<o>x</o>", ns},
        {"a test that does not hold (XTMM9001)", "3.0",
         "<xsl:template match='/'><o><xsl:assert test='count(//a) = 3' select=\"'three'\">!</xsl:assert>x</o>"
         "</xsl:template>",
         "<d><a/><a/></d>", "ERROR XTMM9001", ns},
        {"its fallback is not run", "3.0",
         "<xsl:template match='/'><o><xsl:assert test='false()'><xsl:fallback>f</xsl:fallback></xsl:assert></o>"
         "</xsl:template>",
         "<d/>", "ERROR XTMM9001", ns},
        {"the error code given, caught", "3.0",
         "<xsl:template match='/'><o><xsl:try><xsl:assert test='false()' error-code='my:bad'>no</xsl:assert>"
         "<xsl:catch errors='my:bad'><xsl:value-of select='local-name-from-QName($err:code), "
         "namespace-uri-from-QName($err:code), contains($err:description, &quot;no&quot;)'/>"
         "</xsl:catch></xsl:try></o></xsl:template>",
         "<d/>", "<o>bad urn:my true</o>", ns},
        {"element-available", "3.0",
         "<xsl:template match='/'><o><xsl:value-of select=\"element-available('xsl:assert')\"/></o></xsl:template>",
         "<d/>", "<o>true</o>", ns},
    };
    // The count is taken from the array, as in the other tables.
    check_coded_rows(rows, sizeof rows / sizeof rows[0]);
}

// unparsed-entity-uri reads the document of the context node: through a
// function item, the one its focus held when it was made.
TEST(XsltFocusAndItems, UnparsedEntitiesOfTheContextDocument) {
    // The internal subset declares a notation, one unparsed entity with only a system identifier
    // (pic), one with both a public and a system identifier (pub), and one parsed entity with no
    // NDATA (parsed); rows below read each of them.
    const char* source =
        "<!DOCTYPE doc [<!NOTATION gif SYSTEM 'viewer'><!ENTITY pic SYSTEM 'http://example.org/pic.gif' NDATA gif>"
        "<!ENTITY pub PUBLIC '-//A//B' 'http://example.org/b.gif' NDATA gif><!ENTITY parsed SYSTEM 'p.xml'>]><doc/>";
    // Traced results: the temporary tree has no entities, so both the call with $x as the focus
    // and the call with $t as the second argument give an empty string, and only the call with /
    // gives pic's URI, hence "[]|" before it. In the last row parsed and pic's public identifier
    // are empty, giving "|-//A//B||-//A//B".
    const row rows[] = {
        {"through a function item, from an atomic focus", "3.0",
         "<xsl:template match='doc'><xsl:variable name='u' select='unparsed-entity-uri#1'/><o>"
         "<xsl:for-each select=\"'pic'\"><xsl:value-of select='$u(.)'/></xsl:for-each></o></xsl:template>",
         source, "<o>http://example.org/pic.gif</o>"},
        {"a direct call with an atomic focus (XTDE1370)", "3.0",
         "<xsl:template match='doc'><o><xsl:for-each select=\"'pic'\"><xsl:value-of select='unparsed-entity-uri(.)'/>"
         "</xsl:for-each></o></xsl:template>",
         source, "ERROR XTDE1370"},
        {"the context node in a temporary tree reads that tree", "3.0",
         "<xsl:template match='doc'><xsl:variable name='t'><x/></xsl:variable><o>"
         "<xsl:for-each select='$t/x'>[<xsl:value-of select=\"unparsed-entity-uri('pic')\"/>]</xsl:for-each>"
         "<xsl:value-of select=\"unparsed-entity-uri('pic', $t)\"/>|<xsl:value-of select=\"unparsed-entity-uri('pic', /)\"/>"
         "</o></xsl:template>",
         source, "<o>[]|http://example.org/pic.gif</o>"},
        {"a copy of the document node keeps the unparsed entities", "3.0",
         "<xsl:template match='/'><xsl:variable name='p' as='document-node()'><xsl:copy/></xsl:variable>"
         "<xsl:variable name='q'><xsl:copy><xsl:copy-of select='node()'/></xsl:copy></xsl:variable>"
         "<xsl:variable name='s' as='item()*'><xsl:copy/></xsl:variable>"
         "<o><xsl:value-of select=\"$p/unparsed-entity-uri('pic'), $q/unparsed-entity-public-id('pub'), "
         "$s/unparsed-entity-uri('pub'), count($q/doc)\"/></o></xsl:template>",
         source, "<o>http://example.org/pic.gif -//A//B http://example.org/b.gif 1</o>"},
        {"so does fn:snapshot's copy", "3.0",
         "<xsl:template match='/'><o><xsl:value-of select=\"snapshot(/)/unparsed-entity-public-id('pub')\"/></o>"
         "</xsl:template>",
         source, "<o>-//A//B</o>"},
        {"a parsed entity is no unparsed entity; the public identifier", "3.0",
         "<xsl:template match='doc'><o><xsl:value-of select=\"unparsed-entity-uri('parsed'), "
         "unparsed-entity-public-id('pub'), unparsed-entity-public-id('pic'), "
         "unparsed-entity-public-id#1('pub')\" separator='|'/></o></xsl:template>",
         source, "<o>|-//A//B||-//A//B</o>"},
    };
    // Same checks, one row at a time.
    check_coded_rows(rows, sizeof rows / sizeof rows[0]);
}

// fn:path writes every step in the standard's form, and root() for a tree
// whose top is no document node.
TEST(XsltFocusAndItems, PathNamesEveryStepByExpandedName) {
    // Elements are in the default namespace urn:d, so every element step carries Q{urn:d}; the
    // first a holds two text nodes, a comment, two PIs with the same target and a p:a child, so
    // positions such as text()[2] and processing-instruction(pi)[2] are needed.
    const char* source = "<doc xmlns='urn:d' xmlns:p='urn:p'><a x='1' p:y='2'>t<!--c--><?pi d?><?pi e?><p:a/>u</a>"
                         "<a/><p:a/></doc>";
    // The expected paths show the rules: a no-namespace attribute is written @x with no Q{}, an
    // element with no namespace as Q{}s, the default namespace node through a local-name()
    // predicate, and a tree whose top is an element or attribute starts with root(). $t has no
    // as=, so it is a document node and its path starts with /.
    const row rows[] = {
        {"element, attribute, text, comment and PI steps", "3.0",
         "<xsl:template match='/'><o><xsl:value-of select='/*/*[1]/(., @*, node())/path(.)' separator='&#10;'/>"
         "</o></xsl:template>",
         source,
         "<o>/Q{urn:d}doc[1]/Q{urn:d}a[1]\n/Q{urn:d}doc[1]/Q{urn:d}a[1]/@x\n/Q{urn:d}doc[1]/Q{urn:d}a[1]/@Q{urn:p}y\n"
         "/Q{urn:d}doc[1]/Q{urn:d}a[1]/text()[1]\n/Q{urn:d}doc[1]/Q{urn:d}a[1]/comment()[1]\n"
         "/Q{urn:d}doc[1]/Q{urn:d}a[1]/processing-instruction(pi)[1]\n"
         "/Q{urn:d}doc[1]/Q{urn:d}a[1]/processing-instruction(pi)[2]\n/Q{urn:d}doc[1]/Q{urn:d}a[1]/Q{urn:p}a[1]\n"
         "/Q{urn:d}doc[1]/Q{urn:d}a[1]/text()[2]</o>"},
        {"namespace nodes, the document node, other siblings", "3.0",
         "<xsl:template match='/'><o><xsl:value-of select=\"path(/*/namespace::p), path(/*/namespace::*[name() = '']), "
         "path(/), path(/*/*[3]), path(/*/*[2])\" separator='&#10;'/></o></xsl:template>",
         source,
         "<o>/Q{urn:d}doc[1]/namespace::p\n"
         "/Q{urn:d}doc[1]/namespace::*[Q{http://www.w3.org/2005/xpath-functions}local-name()=\"\"]\n/\n"
         "/Q{urn:d}doc[1]/Q{urn:p}a[1]\n/Q{urn:d}doc[1]/Q{urn:d}a[2]</o>"},
        {"trees without a document node at the top", "3.0",
         "<xsl:template match='/'><xsl:variable name='e' as='element()'><r><s/><s/></r></xsl:variable>"
         "<xsl:variable name='at' as='attribute()'><xsl:attribute name='z' select='1'/></xsl:variable>"
         "<xsl:variable name='t'><r><s/>x</r></xsl:variable>"
         "<o><xsl:value-of select='path($e), path($e/*[2]), path($at), path($t/*/text())' separator='&#10;'/></o>"
         "</xsl:template>",
         source,
         "<o>Q{http://www.w3.org/2005/xpath-functions}root()\nQ{http://www.w3.org/2005/xpath-functions}root()/Q{}s[2]\n"
         "Q{http://www.w3.org/2005/xpath-functions}root()\n/Q{}r[1]/text()[1]</o>"},
    };
    // Same checks, one row at a time.
    check_coded_rows(rows, sizeof rows / sizeof rows[0]);
}

// Kind tests with arguments compile and answer in expressions and
// patterns of a stylesheet.
TEST(XsltFocusAndItems, KindTestsWithArgumentsInStylesheets) {
    // doc's children are a, b and p:q, four elements counting doc, all untyped; a carries one
    // plain and one prefixed attribute.
    const char* source = "<doc xmlns:p='urn:p'><a x='1' p:y='2'>t</a><b/><p:q/></doc>";
    // p is needed by element(p:q) and attribute(p:y), xs by the type names in element(*,
    // xs:untyped) and element(a, xs:integer).
    const char* ns = " xmlns:p='urn:p' xmlns:xs='http://www.w3.org/2001/XMLSchema' exclude-result-prefixes='#all'";
    // Traced counts: element(*, xs:untyped) matches doc, a, b and p:q, giving 4, while element(a,
    // xs:integer) matches none of these untyped elements. doc has two namespace nodes, for p and
    // for the xml prefix that is always in scope. The patterns row applies templates to a, b, p:q,
    // then @x and @p:y, giving [a][e][q][@][y]. In the priorities row xsl:next-match goes from
    // /doc to element(*, xs:untyped) and then to element(), so <one/> comes before <two/>.
    const row rows[] = {
        {"steps after an explicit axis", "3.0",
         "<xsl:template match='/'><o><xsl:value-of select='count(doc/a/parent::element()), count(doc/child::element(a)), "
         "count(doc/a/attribute::attribute(x)), count(//self::element(p:q)), count(doc/a/attribute::attribute(p:y))'/>"
         "</o></xsl:template>",
         source, "<o>1 1 1 1 1</o>", ns},
        {"abbreviated steps and types", "3.0",
         "<xsl:template match='/'><o><xsl:value-of select='count(//element(a)), count(//attribute(p:y)), "
         "count(//element(*, xs:untyped)), count(//element(a, xs:integer)), count(/self::document-node(element(doc)))'/>"
         "</o></xsl:template>",
         source, "<o>1 1 4 0 1</o>", ns},
        {"namespace-node() as a step and a type", "3.0",
         "<xsl:template match='/'><o><xsl:value-of select='count(doc/namespace::namespace-node()), "
         "count(doc/namespace::node()[. instance of namespace-node()]), doc instance of namespace-node()'/>"
         "</o></xsl:template>",
         source, "<o>2 2 false</o>", ns},
        {"patterns with kind tests", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='doc/*, doc/a/@*'/></o></xsl:template>"
         "<xsl:template match='element(a, xs:untyped)'>[a]</xsl:template>"
         "<xsl:template match='element(p:q)'>[q]</xsl:template>"
         "<xsl:template match='attribute(p:y)'>[y]</xsl:template>"
         "<xsl:template match='element()' priority='-1'>[e]</xsl:template>"
         "<xsl:template match='attribute()' priority='-1'>[@]</xsl:template>",
         source, "<o>[a][e][q][@][y]</o>", ns},
        {"default priorities: element(*, T) 0, element() -0.5, below /doc", "3.0",
         "<xsl:template match='/doc'><out><xsl:next-match/></out></xsl:template>"
         "<xsl:template match='element()'><two/><xsl:next-match/></xsl:template>"
         "<xsl:template match='element(*, xs:untyped)'><one/><xsl:next-match/></xsl:template>"
         "<xsl:template match='text()'/>",
         "<doc/>", "<out><one/><two/></out>", ns},
        {"document-node(element(...)) matches the document node", "3.0",
         "<xsl:template match='document-node(element(x))'>[x]</xsl:template>"
         "<xsl:template match='document-node(element(doc))'>[doc]<xsl:apply-templates select='doc/b'/></xsl:template>"
         "<xsl:template match='document-node(element(*))' priority='-0.4'>[any]</xsl:template>"
         "<xsl:template match='b'>[b]</xsl:template>",
         source, "[doc][b]", ns},
    };
    // Last table, checked the same way as the others.
    check_coded_rows(rows, sizeof rows / sizeof rows[0]);
}

}  // namespace
