// Transforms end to end: template selection (priority, import precedence,
// modes), built-in rules and on-no-match, sorted apply-templates,
// whitespace stripping, parameters of every kind, globals, content
// capture, the output context, top-level text and runaway recursion. Each
// row is a stylesheet, a source and the serialized result.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/failing_alloc.h"
#include "support/scratch_dir.h"
#include "xslt_run_support.h"

namespace {

using xslt_run_test::run;
using xslt_run_test::check_rows;
using xslt_run_test::row;
using xslt_run_test::sheet;
using xslt_run_test::starts_with;
using xslt_run_test::show;

// Each row's expected text traces a choice between rules that match the same node. In "XII", the
// item with type='x' matches item[@type='x'], whose priority 0.5 beats 0 for item, and the other
// two fall to item. In "p2p", para[2] answers only for the second para. In "next-match takes the
// next lower priority", the -0.5 rule writes 1 and hands over to -0.75, which writes 2 and stops,
// so the -1 rule never runs.
TEST(XsltRunSelection, PriorityOrderAndPatterns) {
    // In the union row, b k='1' matches both alternatives at 0.5, so the chosen one writes 1 and
    // next-match reaches the other (1), then the 0.25 rule (2), then node() (3): "1123". b k='2'
    // matches only b[@k] and gives "123", so the total is "1123123". In the accumulator row, the
    // document node adds 10 and r adds 1, giving "10,11".
    const row rows[] = {
        {"equal priority: the later template wins", "1.0",
         "<xsl:template match='item'>A</xsl:template><xsl:template match='item'>B</xsl:template>", "<r><item/></r>",
         "B"},
        {"a priority attribute beats order", "1.0",
         "<xsl:template match='item' priority='2'>A</xsl:template><xsl:template match='item'>B</xsl:template>",
         "<r><item/></r>", "A"},
        {"a step pattern outranks a name", "1.0",
         "<xsl:template match='r/item'>A</xsl:template><xsl:template match='item'>B</xsl:template>",
         "<r><item/></r>", "A"},
        {"an attribute predicate outranks a name", "1.0",
         "<xsl:template match=\"item[@type='x']\">X</xsl:template><xsl:template match='item'>I</xsl:template>",
         "<r><item type='x'/><item type='y'/><item/></r>", "XII"},
        {"spaces before [ and = still select", "1.0",
         "<xsl:template match=\"item [@type='x']\">X</xsl:template>"
         "<xsl:template match=\"item[@type ='y']\">Y</xsl:template><xsl:template match='item'>I</xsl:template>",
         "<r><item type='x'/><item type='y'/></r>", "XY"},
        {"a name pattern needs no namespace; * takes any", "1.0",
         "<xsl:template match='item'>I</xsl:template><xsl:template match='*'><xsl:apply-templates/></xsl:template>"
         "<xsl:template match='text()'/>",
         "<r xmlns:x='urn:x'><item/><x:item/><item/></r>", "II"},
        {"a step pattern tests namespaces as the engine does", "1.0",
         "<xsl:template match='chapter/para'>P</xsl:template><xsl:template match='text()'/>",
         "<book xmlns:x='urn:x'><chapter><para/><x:para/></chapter><para/></book>", "P"},
        {"chapter/para does not match a grandchild", "1.0",
         "<xsl:template match='chapter/para'>P</xsl:template><xsl:template match='text()'/>",
         "<chapter><sec><para/></sec><para/></chapter>", "P"},
        {"a numeric predicate is decided by position", "1.0",
         "<xsl:template match='para[2]'>2</xsl:template><xsl:template match='para'>p</xsl:template>",
         "<r><para/><para/><para/></r>", "p2p"},
        {"[1] after a step: the first child of that name, other children between", "1.0",
         "<xsl:template match='note/para[1]'>1</xsl:template><xsl:template match='para'>p</xsl:template>"
         "<xsl:template match='text()'/>",
         "<r><para/><note><x/><para/>t<para/></note><note><para/></note></r>", "p1p1"},
        {"processing-instruction('name') matches that target alone, also after a step", "1.0",
         "<xsl:template match=\"processing-instruction('a')\">A</xsl:template>"
         "<xsl:template match=\"s/processing-instruction('b')\">B</xsl:template>"
         "<xsl:template match='processing-instruction()'>P</xsl:template>",
         "<r><?a x?><?b x?><s><?b?><?c?></s></r>", "APBP"},
        {"/ matches the document node only; node() does not", "1.0",
         "<xsl:template match='node()'>N</xsl:template><xsl:template match='/'>D<xsl:apply-templates/></xsl:template>",
         "<r/>", "DN"},
        {"document-node() matches the document node only, ranked with /", "3.0",
         "<xsl:template match='node()'>N</xsl:template>"
         "<xsl:template match='document-node()'>D<xsl:apply-templates/></xsl:template>"
         "<xsl:template match='/' priority='-0.6'>wrong</xsl:template>",
         "<r/>", "DN"},
        {"document-node() beside a later / of the same priority", "3.0",
         "<xsl:template match='document-node( )'>wrong</xsl:template><xsl:template match='/'>D</xsl:template>",
         "<r/>", "D"},
        {"accumulator rules over document-node()", "3.0",
         "<xsl:accumulator name='a' initial-value='0'>"
         "<xsl:accumulator-rule match='document-node()' select='$value + 10'/>"
         "<xsl:accumulator-rule match='*' select='$value + 1'/></xsl:accumulator>"
         "<xsl:mode use-accumulators='a'/>"
         "<xsl:template match='/'><xsl:value-of select=\"accumulator-before('a')\"/>"
         "<xsl:apply-templates/></xsl:template>"
         "<xsl:template match='*'>,<xsl:value-of select=\"accumulator-before('a')\"/></xsl:template>",
         "<r/>", "10,11"},
        {"next-match in a called named template goes on from the caller's rule", "2.0",
         "<xsl:template match='b' priority='1'>x</xsl:template>"
         "<xsl:template match='b' priority='2'>[<xsl:call-template name='n'/>]</xsl:template>"
         "<xsl:template name='n'>(<xsl:next-match/>)</xsl:template>",
         "<a><b/></a>", "[(x)]"},
        {"next-match under xsl:for-each has no rule to go on from", "2.0",
         "<xsl:template match='b' priority='2'><xsl:for-each select='.'><xsl:next-match/></xsl:for-each>"
         "</xsl:template><xsl:template match='b'>x</xsl:template>",
         "<a><b/></a>", "ERROR: XTDE0560: xsl:next-match with no current template rule (line 1)"},
        {"apply-imports in a global variable has no rule to go on from", "2.0",
         "<xsl:variable name='v'><xsl:apply-imports/></xsl:variable>"
         "<xsl:template match='/'><xsl:value-of select='$v'/></xsl:template>",
         "<a/>", "ERROR: XTDE0560: xsl:apply-imports with no current template rule (line 1)"},
        {"a named template that takes no context item has no rule either", "3.0",
         "<xsl:template match='b' priority='2'><xsl:call-template name='n'/></xsl:template>"
         "<xsl:template match='b'>x</xsl:template>"
         "<xsl:template name='n'><xsl:context-item use='absent'/><xsl:next-match/></xsl:template>",
         "<a><b/></a>", "ERROR: XTDE0560: xsl:next-match with no current template rule (line 1)"},
        {"each alternative of a union is a rule of its own for next-match", "2.0",
         "<xsl:template match=\"b[@k] | b[@k = '1']\">1<xsl:next-match/></xsl:template>"
         "<xsl:template match='b' priority='0.25'>2<xsl:next-match/></xsl:template>"
         "<xsl:template match='node()'>3</xsl:template><xsl:template match='a'><xsl:apply-templates/></xsl:template>",
         "<a><b k='1'/><b k='2'/></a>", "1123123"},
        {"modes keep their templates apart", "1.0",
         "<xsl:template match='/'><xsl:apply-templates select='r/i' mode='m'/><xsl:apply-templates select='r/i'/>"
         "</xsl:template><xsl:template match='i' mode='m'>M</xsl:template><xsl:template match='i'>U</xsl:template>",
         "<r><i/><i/></r>", "MMUU"},
        {"a mode without its own template uses the built-in rule", "1.0",
         "<xsl:template match='/'><xsl:apply-templates mode='other'/></xsl:template>"
         "<xsl:template match='i'>U</xsl:template>",
         "<r><i>t</i></r>", "t"},
        {"next-match takes the next lower priority, never itself", "1.0",
         "<xsl:template match='b' priority='-0.5'>1<xsl:next-match/></xsl:template>"
         "<xsl:template match='b' priority='-0.75'>2</xsl:template><xsl:template match='b' priority='-1'>3</xsl:template>",
         "<a><b/></a>", "12"},
    };
    // The row count comes from the array's size, so adding or removing a row needs no other edit.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// The stylesheet element declares a default namespace before the h prefix; the h:b pattern must
// still resolve through h alone.
TEST(XsltRunSelection, DefaultNamespaceDeclaredFirstOnTheRoot) {
    // The source's b elements are in urn:h only through the source's own default namespace, while
    // the stylesheet's unprefixed default is urn:other.
    std::string xsl =
        "<xsl:stylesheet version='1.0' xmlns='urn:other' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
        "xmlns:h='urn:h'><xsl:template match='/'><xsl:apply-templates select='//h:b'/></xsl:template>"
        "<xsl:template match='h:b'>B</xsl:template></xsl:stylesheet>";
    // Both b elements reached by //h:b match the h:b rule, one B each, so any namespace mix-up
    // shows as a missing B.
    EXPECT_EQ(run(xsl, "<a xmlns='urn:h'><b/><b/></a>"), "BB");
}

// Import precedence: a module's own templates beat imported ones whatever
// their priorities; apply-imports reaches the imported template, and falls
// back to the built-in rule of the node itself when none is left.
class XsltRunImports : public ::testing::Test {
protected:
    // A failed scratch folder stops each test here, before any write or parse depends on it.
    void SetUp() override { ASSERT_TRUE(dir_.ok()); }
    // The returned string is the written file's full path, used both as an href and inside
    // expected error messages.
    std::string write(const char* name, const std::string& text) { return dir_.write(name, text); }
    // One scratch folder per test object; files written under the same name replace the earlier
    // text.
    scratch_dir dir_{"xslt_run"};
};

TEST_F(XsltRunImports, RunErrorsNameTheModuleFile) {
    // Only the included module has a rule for r, so the run reaches error() there.
    std::string included = write("included.xsl", sheet("<xsl:template match='r'>\n<xsl:value-of select='error()'/>"
                                                       "</xsl:template>"));
    std::string main_path = write("main.xsl", sheet("<xsl:include href='included.xsl'/>"));
    // Parsing from a file gives each module a path to report.
    quorvel_xslt* x = quorvel_xslt_parse_file(main_path.c_str());
    ASSERT_NE(x, nullptr) << quorvel_last_error();
    quorvel_document* src = quorvel_parse_string("<r/>", 4, nullptr);
    ASSERT_NE(src, nullptr);
    // A failing run gives back no document; the reason is read from quorvel_last_error right
    // after.
    EXPECT_EQ(quorvel_xslt_apply(x, src), nullptr);
    std::string message = quorvel_last_error();
    std::string place = "(line 2 of '" + included + "')";
    // std::min keeps the start index in range when the message is shorter than the expected tail,
    // so the comparison fails instead of substr throwing.
    EXPECT_EQ(message.substr(message.size() - std::min(message.size(), place.size())), place) << message;
    quorvel_document_free(src);
    quorvel_xslt_free(x);
}

// item: main's priority -1 rule beats the imported priority 10 rule by precedence, writes M, and
// apply-imports reaches I. other: only the imported rule, O. b: apply-imports finds no imported b
// rule, so b's own shallow-copy built-in copies it with its attribute and text. r has no rule at
// all and is shallow-copied around everything.
TEST_F(XsltRunImports, PrecedenceBeatsPriorityAndApplyImportsFallsBack) {
    // The imported module is written as 3.0, like the main one, so both share one version of the
    // rules.
    std::string imported = write("imported.xsl", sheet("<xsl:template match='item' priority='10'>I</xsl:template>"
                                                       "<xsl:template match='other' priority='10'>O</xsl:template>",
                                                       "3.0"));
    // The href is the full path returned by write, so the import does not depend on the current
    // folder.
    std::string main_text = sheet("<xsl:import href='" + imported +
                                      "'/><xsl:mode on-no-match='shallow-copy'/>"
                                      "<xsl:template match='item' priority='-1'>M<xsl:apply-imports/></xsl:template>"
                                      "<xsl:template match='b'>[<xsl:apply-imports/>]</xsl:template>",
                                  "3.0");
    // "[<b c=\"1\">x</b>]": the brackets come from main's b rule, the copy from the built-in rule
    // apply-imports falls back to.
    EXPECT_EQ(run(main_text, "<r><item/><other/><b c='1'>x</b></r>"), "<r>MIO[<b c=\"1\">x</b>]</r>");
}

// A call in a module follows the version of that module: a 1.0 module
// imported by a 3.0 stylesheet passes over a parameter the template does
// not declare (as DocBook XSL's modules do under a 2.0 customization
// layer), a 2.0 module imported by a 1.0 stylesheet refuses it.
TEST_F(XsltRunImports, CallTemplateParametersFollowTheModulesVersion) {
    // The call passes q, which the callee does not declare, as well as p, which it does; whether q
    // is dropped or refused depends on the calling module's version.
    const std::string call = "<xsl:template match='/'><o><xsl:call-template name='t'><xsl:with-param name='q' "
                             "select='1'/><xsl:with-param name='p' select='2'/></xsl:call-template></o>"
                             "</xsl:template>";
    // The callee lives in the principal stylesheet, so only the call's module changes from case to
    // case.
    const std::string callee = "<xsl:template name='t'><xsl:param name='p'/>t<xsl:value-of select='$p'/></xsl:template>";
    // Each case pairs the calling module's version with the principal's and gives the expected
    // output or the start of the expected error.
    const struct {
        const char* module_version;
        const char* principal_version;
        const char* expected;
    } cases[] = {
        {"1.0", "3.0", "<o>t2</o>"},
        {"1.0", "2.0", "<o>t2</o>"},
        {"2.0", "1.0", "ERROR: XTSE0680: the template t declares no parameter q"},
        {"3.0", "3.0", "ERROR: XTSE0680: the template t declares no parameter q"},
    };
    // calls.xsl is written over in each pass, so every case imports the text built for it alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.module_version) + " under " + c.principal_version);
        std::string module = write("calls.xsl", sheet(call, c.module_version));
        std::string got = run(sheet("<xsl:import href='" + module + "'/>" + callee, c.principal_version), "<r/>");
        // Only the expected text's length of the output is compared, so an error message may go on
        // with a place after the code and text.
        EXPECT_EQ(got.substr(0, std::strlen(c.expected)), c.expected) << got;
    }
}

// apply-imports in a module looks at what that module imports: not at a
// module a sibling import brings in, however deep, nor at its includes.
TEST_F(XsltRunImports, ApplyImportsStaysWithinTheModulesImports) {
    // deep's rule has priority 5 and is imported by first; second's apply-imports must never reach
    // it.
    std::string deep = write("deep.xsl", sheet("<xsl:template match='item' priority='5'>deep</xsl:template>"));
    std::string first = write("first.xsl", sheet("<xsl:import href='deep.xsl'/>"
                                                 "<xsl:template match='item'>first</xsl:template>"));
    // own is reached only through part, which second includes, so own counts as imported by
    // second.
    std::string own = write("own.xsl", sheet("<xsl:template match='item'>own</xsl:template>"));
    // part holds no rule of its own, only the import of own.
    std::string part = write("part.xsl", sheet("<xsl:import href='own.xsl'/>"));
    // second imports nothing directly: its apply-imports reaches own only through the include of
    // part.
    std::string second = write("second.xsl", sheet("<xsl:include href='part.xsl'/>"
                                                   "<xsl:template match='item' mode='m'>(<xsl:apply-imports/>)"
                                                   "</xsl:template>"
                                                   "<xsl:template match='item'>[<xsl:apply-imports/>]</xsl:template>"));
    // second is imported after first, so it has the higher precedence. In the unnamed mode,
    // second's rule writes [ and apply-imports finds own's rule: "[own]". In mode m, own has no
    // rule, so the built-in rule writes the text t: "(t)".
    std::string main_text = sheet("<xsl:import href='" + first + "'/><xsl:import href='" + second +
                                  "'/><xsl:template match='/'><xsl:apply-templates select='r/item'/>"
                                  "<xsl:apply-templates select='r/item' mode='m'/></xsl:template>");
    // second's rule imports own.xsl (through its include), never deep.xsl;
    // in mode m nothing is left but the built-in rule.
    EXPECT_EQ(run(main_text, "<r><item>t</item></r>"), "[own](t)");
}

// In the 3.0 row without on-no-match, the empty rule for c drops y while b's text x comes through:
// "x". In the shallow-skip text row, a is skipped and its text x dropped; b's rule wraps
// next-match, whose skip of b offers t to the text rule ([T]) and drops the comment and y; the
// last t gives [T] again.
TEST(XsltRunBuiltins, RulesAndOnNoMatch) {
    const row rows[] = {
        {"1.0: children processed and text copied", "1.0", "", "<a><b>x</b><c>y</c></a>", "xy"},
        {"3.0 without on-no-match: text only, as in 1.0", "3.0", "<xsl:template match='c'/>",
         "<a><b>x</b><c>y</c></a>", "x"},
        {"shallow-copy keeps attributes and namespaces", "3.0", "<xsl:mode on-no-match='shallow-copy'/>",
         "<p:a xmlns:p='urn:p' xmlns='urn:d' k='v'><b p:c='d'>x</b></p:a>",
         "<p:a xmlns:p=\"urn:p\" xmlns=\"urn:d\" k=\"v\"><b p:c=\"d\">x</b></p:a>"},
        {"shallow-copy runs attribute templates", "3.0",
         "<xsl:mode on-no-match='shallow-copy'/><xsl:template match='@drop'/>", "<a drop='1' keep='2'>t</a>",
         "<a keep=\"2\">t</a>"},
        {"deep-copy", "3.0", "<xsl:mode on-no-match='deep-copy'/><xsl:template match='c'>C</xsl:template>",
         "<a><c/></a>", "<a><c/></a>"},
        {"shallow-skip drops elements, keeps going down", "3.0",
         "<xsl:mode on-no-match='shallow-skip'/><xsl:template match='c'>C</xsl:template>",
         "<a><b><c/></b><c/></a>", "CC"},
        {"shallow-skip offers text to the templates and drops text no template matches", "3.0",
         "<xsl:mode on-no-match='shallow-skip'/><xsl:template match='text()[. = \"t\"]'>[T]</xsl:template>"
         "<xsl:template match='b'><B><xsl:next-match/></B></xsl:template>",
         "<a>x<b>t<!--c-->y</b>t</a>", "<B>[T]</B>[T]"},
        {"deep-skip drops everything unmatched", "3.0",
         "<xsl:mode on-no-match='deep-skip'/><xsl:template match='c'>C</xsl:template>",
         "<a><b><c/></b><c/>text</a>", ""},
        {"text-only-copy is the classic rule", "3.0", "<xsl:mode on-no-match='text-only-copy'/>",
         "<a><b>x</b>y</a>", "xy"},
        {"fail names the element", "3.0", "<xsl:mode on-no-match='fail'/>", "<x/>",
         "ERROR: XTDE0555: no template rule matches x in the unnamed mode (on-no-match=fail)"},
        {"next-match with no further template: the built-in rule of the node itself", "3.0",
         "<xsl:mode on-no-match='shallow-copy'/><xsl:template match='b' priority='2'><xsl:next-match/></xsl:template>", "<a><b>x</b><c>y</c></a>",
         "<a><b>x</b><c>y</c></a>"},
        {"apply-imports with no imported template: the built-in rule of the node", "3.0",
         "<xsl:mode on-no-match='shallow-copy'/><xsl:template match='b'><xsl:apply-imports/></xsl:template>", "<a><b k='1'>x</b></a>",
         "<a><b k=\"1\">x</b></a>"},
        // A named mode that no xsl:mode declares copies text only, whatever
        // the unnamed mode or another named one says (Saxon-HE agrees).
        {"a named mode without xsl:mode: text-only-copy, not the unnamed mode's rule", "3.0",
         "<xsl:mode on-no-match='shallow-copy'/><xsl:template match='/'><o><xsl:apply-templates select='r' mode='n'/>"
         "</o></xsl:template>",
         "<r xmlns:q='urn:q'><q:x k='v'>X</q:x>t</r>", "<o>Xt</o>"},
        {"an undeclared default mode, beside a declared unnamed and another named mode", "3.0",
         "<xsl:mode on-no-match='deep-copy'/><xsl:mode name='other' on-no-match='shallow-copy'/>"
         "<xsl:template match='/'><o><xsl:apply-templates select='r'/>|<xsl:apply-templates select='r' mode='p'/>|"
         "<xsl:apply-templates select='r' mode='#unnamed'/></o></xsl:template>",
         "<r><x k='v'>X</x>t</r>", "<o>Xt|Xt|<r><x k=\"v\">X</x>t</r></o>", " default-mode='n'"},
        {"an undeclared named mode under an unnamed mode that fails", "3.0",
         "<xsl:mode on-no-match='fail'/><xsl:template match='/'><o><xsl:apply-templates select='r' mode='n'/></o>"
         "</xsl:template>",
         "<r><x>X</x>t</r>", "<o>Xt</o>"},
        {"built-in rule for attributes writes their value", "1.0",
         "<xsl:template match='/'><xsl:apply-templates select='a/@k'/></xsl:template>", "<a k='v'/>", "v"},
        {"call-template of a missing name does nothing", "1.0",
         "<xsl:template match='/'>a<xsl:call-template name='none'/>b</xsl:template>", "<r/>", "ab"},
    };
    // Row count from the array's size, as above.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// The built-in rule of each on-no-match value for every kind of node
// applied to: the copying rules copy attributes (onto the element being
// made), namespaces, comments, processing instructions and document nodes
// (one document node in a sequence); the skipping rules drop them, a
// document node's children still processed; text-only-copy writes text and
// attribute values. Saxon-HE gives the same results.
TEST(XsltRunBuiltins, OnNoMatchForEveryKindOfNode) {
    // Every section applies mode m to one kind of node. seq collects the results for the document
    // node, @k, the comments and the namespace p, and writes D for a document node or else name(),
    // joined by spaces. In the copying modes the comments' names are empty, so D, k, "", "", p
    // gives "D k   p".
    const std::string kinds =
        "<xsl:template match='/'><r><doc><xsl:apply-templates select='/' mode='m'/></doc><attr><xsl:apply-templates select='//@*' mode='m'/></attr><ns><xsl:apply-templates select='a/namespace::p' mode='m'/></ns><com><xsl:apply-templates select='//comment()' mode='m'/></com><pi><xsl:apply-templates select='//processing-instruction()' mode='m'/></pi><txt><xsl:apply-templates select='//text()' mode='m'/></txt><seq><xsl:variable name='v' as='item()*'><xsl:apply-templates select='/, //@k, //comment(), a/namespace::p' mode='m'/></xsl:variable><xsl:value-of select=\"$v ! (if (. instance of document-node()) then 'D' else name())\"/></seq></r></xsl:template>";
    // The source has a comment and a processing instruction both above the root element and inside
    // it, an attribute in a namespace (p:x), and text at two levels, so every kind reaches the
    // mode.
    const char* source = "<?pi-top x?><!--top--><a xmlns:p='urn:p' k='v'><!--c--><?pi d?>t<b p:x='1'>u</b></a>";
    // Copied attributes land on the attr element being made, and the namespace node adds xmlns:p
    // to ns; the doc section holds the whole source once.
    const char* copied =
        "<r><doc><?pi-top x?><!--top--><a xmlns:p=\"urn:p\" k=\"v\"><!--c--><?pi d?>t<b p:x=\"1\">u</b></a></doc>"
        "<attr xmlns:p=\"urn:p\" k=\"v\" p:x=\"1\"/><ns xmlns:p=\"urn:p\"/><com><!--top--><!--c--></com>"
        "<pi><?pi-top x?><?pi d?></pi><txt>tu</txt><seq>D k   p</seq></r>";
    // The skipping modes give every section empty, while the document node's children are still
    // processed and find no rule either.
    const char* skipped = "<r><doc/><attr/><ns/><com/><pi/><txt/><seq/></r>";
    // One expected result per on-no-match value; the copying modes share one text and the skipping
    // modes another.
    const struct {
        const char* mode;
        const char* expected;
    } cases[] = {
        {"shallow-copy", copied},
        {"deep-copy", copied},
        {"shallow-skip", skipped},
        {"deep-skip", skipped},
        {"text-only-copy", "<r><doc>tu</doc><attr>v1</attr><ns/><com/><pi/><txt>tu</txt><seq>  </seq></r>"},
    };
    // SCOPED_TRACE names the on-no-match value in any failure from this pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The mode is declared as m with the case's on-no-match value, ahead of the same template
        // in every case.
        EXPECT_EQ(run(sheet(std::string("<xsl:mode name='m' on-no-match='") + c.mode + "'/>" + kinds, "3.0"), source),
                  c.expected);
    }
}

// In the parameter row, shallow-copy of a applies to its attributes with p: j is position 1, k
// position 2 of 2, so k becomes "P22"; b's only attribute k is position 1 of 1, "P11"; the comment
// gets p and becomes <!--P-->.
TEST(XsltRunBuiltins, OnNoMatchWithTemplateRules) {
    const row rows[] = {
        {"the identity with tweaks: attributes applied to are copied, by the rule or by next-match", "3.0",
         "<xsl:mode on-no-match='shallow-copy'/>"
         "<xsl:template match='item[3]'><xsl:copy><xsl:apply-templates select='@*, node()'/></xsl:copy></xsl:template>"
         "<xsl:template match='item[1]/@sku'><xsl:attribute name='n'>1</xsl:attribute><xsl:next-match/></xsl:template>"
         "<xsl:template match='/'><r><xsl:apply-templates/><direct><xsl:apply-templates select='//item[2]/@sku'/>"
         "</direct></r></xsl:template>",
         "<items><item sku='A'>a</item><item sku='B'>b</item><item sku='C'>c</item></items>",
         "<r><items><item n=\"1\" sku=\"A\">a</item><item sku=\"B\">b</item><item sku=\"C\">c</item></items>"
         "<direct sku=\"B\"/></r>"},
        {"deep-copy copies an attribute applied to before the element's text", "3.0",
         "<xsl:mode on-no-match='deep-copy'/><xsl:template match='/'><xsl:apply-templates select='a'/></xsl:template>"
         "<xsl:template match='a'><xsl:copy><xsl:apply-templates select='@*'/>text</xsl:copy></xsl:template>",
         "<a x='1' y='2'/>", "<a x=\"1\" y=\"2\">text</a>"},
        {"shallow-copy passes its parameters to attribute and comment rules, position counting the attributes",
         "3.0",
         "<xsl:mode on-no-match='shallow-copy'/>"
         "<xsl:template match='/'><xsl:apply-templates><xsl:with-param name='p' select=\"'P'\"/></xsl:apply-templates>"
         "</xsl:template>"
         "<xsl:template match='@k'><xsl:param name='p' select=\"'none'\"/>"
         "<xsl:attribute name='k' select='$p || position() || last()'/></xsl:template>"
         "<xsl:template match='comment()'><xsl:param name='p' select=\"'none'\"/><xsl:comment select='$p'/></xsl:template>",
         "<a j='1' k='2'><b k='3'/><!--c--></a>", "<a j=\"1\" k=\"P22\"><b k=\"P11\"/><!--P--></a>"},
        {"deep-skip still processes a document node's children", "3.0",
         "<xsl:mode name='m' on-no-match='deep-skip'/>"
         "<xsl:template match='/'><r><xsl:apply-templates select='/' mode='m'/></r></xsl:template>"
         "<xsl:template match='a' mode='m'><xsl:apply-templates mode='m'/></xsl:template>"
         "<xsl:template match='b' mode='m'>[B]</xsl:template>",
         "<a><b/><c><b/></c>t</a>", "<r>[B]</r>"},
        {"fail: a comment no rule matches fails the run", "3.0",
         "<xsl:mode name='m' on-no-match='fail'/>"
         "<xsl:template match='/'><xsl:apply-templates select='a' mode='m'/></xsl:template>"
         "<xsl:template match='a|text()' mode='m'><xsl:apply-templates mode='m'/></xsl:template>",
         "<a>t<!--c--></a>",
         "ERROR: XTDE0555: no template rule matches node in mode m (on-no-match=fail) (line 1)"},
        {"fail: a document node no rule matches fails the run", "3.0",
         "<xsl:mode name='m' on-no-match='fail'/>"
         "<xsl:template match='/'><xsl:apply-templates select='/' mode='m'/></xsl:template>",
         "<a/>",
         "ERROR: XTDE0555: no template rule matches a document node in mode m (on-no-match=fail) (line 1)"},
    };
    // Row count from the array's size, as above.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// In the #all row, mode m gives * for a, and B for b because the b rule's priority 0 beats * at
// -0.5; mode other has only the #all rule, so ** follows: "*B**".
TEST(XsltRunModes, ModeListsDefaultModesAndCurrent) {
    const row rows[] = {
        {"a rule of a list of modes answers in each", "3.0",
         "<xsl:template match='/'><xsl:apply-templates select='r/a' mode='m'/><xsl:apply-templates select='r/a' "
         "mode='n'/><xsl:apply-templates select='r/a'/></xsl:template>"
         "<xsl:template match='a' mode='m n'>[<xsl:value-of select='.'/>]</xsl:template>",
         "<r><a>x</a></r>", "[x][x]x"},
        {"#default in a list is the unnamed mode", "3.0",
         "<xsl:template match='/'><xsl:apply-templates select='r/a'/><xsl:apply-templates select='r/a' "
         "mode='m'/></xsl:template><xsl:template match='a' mode='#default m'>A</xsl:template>",
         "<r><a>x</a></r>", "AA"},
        {"#all rules answer in every mode and compete by priority", "3.0",
         "<xsl:template match='/'><xsl:apply-templates select='r/*' mode='m'/><xsl:apply-templates "
         "select='r/*' mode='other'/></xsl:template>"
         "<xsl:template match='*' mode='#all'>*</xsl:template>"
         "<xsl:template match='b' mode='m'>B</xsl:template>",
         "<r><a/><b/></r>", "*B**"},
        {"#current keeps the mode through a named template", "3.0",
         "<xsl:template match='/'><xsl:apply-templates select='r/a' mode='m'/><xsl:apply-templates "
         "select='r/a' mode='n'/></xsl:template>"
         "<xsl:template match='a' mode='m n'><xsl:call-template name='c'/></xsl:template>"
         "<xsl:template name='c'><xsl:apply-templates select='b' mode='#current'/></xsl:template>"
         "<xsl:template match='b' mode='m'>M</xsl:template><xsl:template match='b' mode='n'>N</xsl:template>",
         "<r><a><b/></a></r>", "MN"},
        {"#unnamed names the unnamed mode", "3.0",
         "<xsl:template match='/'><xsl:apply-templates select='r/a' mode='#unnamed'/></xsl:template>"
         "<xsl:template match='a'>U</xsl:template><xsl:template match='a' mode='m'>M</xsl:template>",
         "<r><a/></r>", "U"},
        {"next-match stays in the mode the rule was applied in", "3.0",
         "<xsl:template match='/'><xsl:apply-templates select='r/a' mode='n'/></xsl:template>"
         "<xsl:template match='a' mode='m n' priority='2'>1<xsl:next-match/></xsl:template>"
         "<xsl:template match='a' mode='n'>2</xsl:template><xsl:template match='a' mode='m'>wrong</xsl:template>",
         "<r><a/></r>", "12"},
        {"default-mode on the stylesheet: the run starts in it, rules and apply-templates take it", "3.0",
         "<xsl:template match='/'><xsl:apply-templates select='r/a'/></xsl:template>"
         "<xsl:template match='a'>D</xsl:template>"
         "<xsl:template match='/' mode='#unnamed'>wrong</xsl:template>",
         "<r><a/></r>", "D", " default-mode='d'"},
        {"default-mode on an instruction's ancestor, xsl:default-mode on a literal element", "3.0",
         "<xsl:template match='/'><o xsl:default-mode='m'><xsl:apply-templates select='r/a'/></o>"
         "<xsl:for-each select='r' default-mode='n'><xsl:apply-templates select='a'/></xsl:for-each>"
         "</xsl:template>"
         "<xsl:template match='a' mode='m'>M</xsl:template><xsl:template match='a' mode='n'>N</xsl:template>",
         "<r><a/></r>", "<o>M</o>N"},
        {"prefixed modes compare by namespace, not by prefix", "3.0",
         "<xsl:template match='/'><xsl:apply-templates select='r/a' mode='p:m' xmlns:p='urn:m'/></xsl:template>"
         "<xsl:template match='a' mode='q:m' xmlns:q='urn:m'>Q</xsl:template>",
         "<r><a/></r>", "Q"},
        {"a named xsl:mode has its own on-no-match", "3.0",
         "<xsl:mode name='c' on-no-match='shallow-copy'/>"
         "<xsl:template match='/'><xsl:apply-templates select='r' mode='c'/>|<xsl:apply-templates "
         "select='r'/></xsl:template><xsl:template match='b' mode='c'>B</xsl:template>",
         "<r k='1'><a>t</a><b/></r>", "<r k=\"1\"><a>t</a>B</r>|t"},
        {"on-no-match=fail of a named mode names the mode", "3.0",
         "<xsl:mode name='f' on-no-match='fail'/>"
         "<xsl:template match='/'><xsl:apply-templates select='r' mode='f'/></xsl:template>",
         "<r/>", "ERROR: XTDE0555: no template rule matches r in mode f (on-no-match=fail) (line 1)"},
    };
    // Row count from the array's size, as above.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// In the first row, each a's text plus one is converted to xs:integer, and the two integers
// written into o come out as "2 3".
TEST(XsltRunModes, TemplateResultTypes) {
    const row rows[] = {
        {"the result is converted to the declared type", "3.0",
         "<xsl:template match='/'><o><xsl:apply-templates select='r/a'/></o></xsl:template>"
         "<xsl:template match='a' as='xs:integer' xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
         "<xsl:value-of select='. + 1'/></xsl:template>",
         "<r><a>1</a><a>2</a></r>", "<o>2 3</o>"},
        {"parameters stay parameters in front of the typed body", "3.0",
         "<xsl:template match='/'><o><xsl:call-template name='t'><xsl:with-param name='p' select='4'/>"
         "</xsl:call-template></o></xsl:template>"
         "<xsl:template name='t' as='element()'><xsl:param name='p'/><e v='{$p}'/></xsl:template>",
         "<r/>", "<o><e v=\"4\"/></o>"},
        {"a result that does not match fails the run", "3.0",
         "<xsl:template match='/'><xsl:apply-templates select='r'/></xsl:template>"
         "<xsl:template match='r' as='xs:boolean' xmlns:xs='http://www.w3.org/2001/XMLSchema'/>",
         "<r/>", "ERROR: XTTE0505: the result of the template at line 1 does not match its declared type xs:boolean (line 1)"},
    };
    // Row count from the array's size, as above.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Each sort case runs over the same item rule, which writes each item's text and a comma.
TEST(XsltRunSort, ApplyTemplatesSorted) {
    // Shared by the text, numeric and case-order sorts; two_keys writes @n instead.
    const char* item_text = "<xsl:template match='i'><xsl:value-of select='.'/>,</xsl:template>";
    std::string by_text = std::string(item_text) +
                          "<xsl:template match='/'><xsl:apply-templates select='r/i'><xsl:sort select='.'/>"
                          "</xsl:apply-templates></xsl:template>";
    std::string numeric = std::string(item_text) +
                          "<xsl:template match='/'><xsl:apply-templates select='r/i'><xsl:sort select='.' "
                          "data-type='number'/></xsl:apply-templates>|<xsl:apply-templates select='r/i'><xsl:sort "
                          "select='.' data-type='number' order='descending'/></xsl:apply-templates></xsl:template>";
    std::string lower_first = std::string(item_text) +
                              "<xsl:template match='/'><xsl:apply-templates select='r/i'><xsl:sort select='.' "
                              "case-order='lower-first'/></xsl:apply-templates></xsl:template>";
    std::string two_keys = "<xsl:template match='i'><xsl:value-of select='@n'/></xsl:template>"
                           "<xsl:template match='/'><xsl:apply-templates select='r/i'><xsl:sort select='@k'/>"
                           "<xsl:sort select='@m' data-type='number' order='descending'/></xsl:apply-templates>"
                           "</xsl:template>";
    // The same text sort run as 3.0 and (on the next line) without a version argument.
    EXPECT_EQ(run(sheet(by_text, "3.0"), "<r><i>c</i><i>a</i><i>b</i></r>"), "a,b,c,");
    // Upper case sorts ahead of lower case here: "A,B,a,b,".
    EXPECT_EQ(run(sheet(by_text), "<r><i>b</i><i>B</i><i>a</i><i>A</i></r>"), "A,B,a,b,");
    // case-order='lower-first' puts a ahead of A.
    EXPECT_EQ(run(sheet(lower_first), "<r><i>A</i><i>a</i></r>"), "a,A,");
    // x and the empty item have no numeric value and come first ascending and last descending,
    // keeping their document order: "x,,9,10,|10,9,x,,".
    EXPECT_EQ(run(sheet(numeric), "<r><i>10</i><i>9</i><i>x</i><i></i></r>"), "x,,9,10,|10,9,x,,");
    // Sorted by k, then by m numerically descending: the two a items tie on both keys and keep
    // document order (n=2 then 4); the b items order by m, 2 before 1 (n=3 then 1), giving "2431".
    EXPECT_EQ(run(sheet(two_keys), "<r><i k='b' m='1' n='1'/><i k='a' m='1' n='2'/><i k='b' m='2' n='3'/>"
                                   "<i k='a' m='1' n='4'/></r>"),
              "2431");
    // The shallow-copy acceptance case: sorted children under the copied root.
    EXPECT_EQ(run(sheet("<xsl:mode on-no-match='shallow-copy'/>"
                        "<xsl:template match='a'><xsl:apply-templates select='i'><xsl:sort select='.'/>"
                        "</xsl:apply-templates></xsl:template>",
                        "3.0"),
                  "<r><a><i>c</i><i>a</i><i>b</i></a></r>"),
              "<r><i>a</i><i>b</i><i>c</i></r>");
}

// Every output entry "k:n," is parsed back and checked against the one before it.
TEST(XsltRunSort, LargeSelectionIsSortedAndStable) {
    // 20,000 items with 100 distinct keys: equal keys keep document order.
    std::string xml = "<r>";
    // 7919 leaves 19 modulo 100, which shares no factor with 100, so i=0,1,2 give keys 0,19,38 and
    // each of the 100 keys comes up 200 times, spread through the document.
    for (int i = 0; i < 20000; i++)
        xml += "<i k='" + std::to_string((i * 7919) % 100) + "' n='" + std::to_string(i) + "'/>";
    xml += "</r>";
    std::string xsl = sheet("<xsl:template match='i'><xsl:value-of select='@k'/>:<xsl:value-of select='@n'/>,"
                            "</xsl:template><xsl:template match='/'><xsl:apply-templates select='r/i'>"
                            "<xsl:sort select='@k' data-type='number'/></xsl:apply-templates></xsl:template>");
    std::string out = run(xsl, xml);
    // -1 lies below every key and index, so the first entry always passes.
    int last_key = -1, last_n = -1, count = 0;
    // pos walks from one comma to the next; the loop ends once the last comma has been consumed.
    for (size_t pos = 0; pos < out.size();) {
        size_t colon = out.find(':', pos), comma = out.find(',', pos);
        // A missing comma means truncated output and stops the test before stoi reads past it.
        ASSERT_NE(comma, std::string::npos);
        int k = std::stoi(out.substr(pos, colon - pos)), n = std::stoi(out.substr(colon + 1, comma - colon - 1));
        // Keys must rise, and within one key the document index n must rise, which is what
        // stability means here.
        ASSERT_TRUE(k > last_key || (k == last_key && n > last_n)) << "at item " << count;
        last_key = k;
        last_n = n;
        count++;
        pos = comma + 1;
    }
    // All 20,000 items must come out, none lost or repeated.
    EXPECT_EQ(count, 20000);
}

// position() in the last row counts only the two b elements once the blanks between them are
// stripped: "12".
TEST(XsltRunWhitespace, StripAndPreserveSpace) {
    const row rows[] = {
        {"strip-space removes whitespace text", "3.0", "<xsl:mode on-no-match='shallow-copy'/><xsl:strip-space elements='*'/>", "<a> <b>x</b> </a>",
         "<a><b>x</b></a>"},
        {"without it the blanks stay", "3.0", "<xsl:mode on-no-match='shallow-copy'/>", "<a> <b>x</b> </a>", "<a> <b>x</b> </a>"},
        {"preserve-space after strip-space wins for pre", "3.0",
         "<xsl:mode on-no-match='shallow-copy'/><xsl:strip-space elements='*'/><xsl:preserve-space elements='pre'/>", "<a> <pre> </pre> </a>",
         "<a><pre> </pre></a>"},
        {"a name wins over * declared after it", "3.0",
         "<xsl:mode on-no-match='shallow-copy'/><xsl:preserve-space elements='pre'/><xsl:strip-space elements='*'/>", "<a> <pre> </pre> </a>",
         "<a><pre> </pre></a>"},
        {"xml:space on an ancestor keeps whitespace", "3.0", "<xsl:mode on-no-match='shallow-copy'/><xsl:strip-space elements='*'/>",
         "<a xml:space='preserve'> <b> </b> </a>", "<a xml:space=\"preserve\"> <b> </b> </a>"},
        {"position() skips stripped text", "1.0",
         "<xsl:strip-space elements='*'/><xsl:template match='b'><xsl:value-of select='position()'/></xsl:template>",
         "<a> <b/> <b/> </a>", "12"},
    };
    // Row count from the array's size, as above.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Stripped whitespace is gone from the tree the stylesheet sees (counts,
// positions, siblings, string values), and each strip/preserve name is
// expanded where it is declared: an imported or included module binds its
// own prefixes, whatever the importing module declares. The importing
// module's declarations win over the imported one's; in one module a name
// wins over "prefix:*", which wins over "*". xsltproc gives the same.
TEST(XsltRunWhitespace, StrippingPerModuleAndTheTreeAfterIt) {
    // Writes name:count(node()) for each element in document order, so a stripped blank shows as a
    // smaller count.
    const char* show_counts =
        "<xsl:output method='text'/><xsl:template match='/'><xsl:for-each select='//*'>"
        "<xsl:value-of select='name()'/>:<xsl:value-of select='count(node())'/>;</xsl:for-each></xsl:template>";
    // Each case gives the main module's body and namespace declarations, optional imported and
    // included modules, a source and the expected text.
    struct {
        const char* name;
        std::string main;
        const char* main_ns;
        const char* imported;  // body, NULL for none
        const char* imported_ns;
        const char* included;
        const char* included_ns;
        const char* source;
        const char* expected;
    } cases[] = {
        {"node counts", std::string("<xsl:strip-space elements='*'/>") + show_counts, "", nullptr, "", nullptr, "",
         "<a> <b/> <!--c--> <b> </b> <c>x</c> </a>", "a:4;b:0;b:0;c:1;"},
        {"positions, siblings and string values",
         "<xsl:strip-space elements='*'/><xsl:output method='text'/><xsl:template match='/'>"
         "<xsl:for-each select='a/node()'><xsl:value-of select='position()'/>=<xsl:value-of select='name()'/>/"
         "<xsl:value-of select='name(preceding-sibling::node()[1])'/>/"
         "<xsl:value-of select='count(following-sibling::node())'/>;</xsl:for-each>"
         "<xsl:value-of select='count(a/b[2]/preceding-sibling::node())'/>|[<xsl:value-of select='a'/>]"
         "<xsl:apply-templates select='a/node()'/></xsl:template>"
         "<xsl:template match='node()'>(<xsl:value-of select='position()'/>/<xsl:value-of select='last()'/>)"
         "</xsl:template>",
         "", nullptr, "", nullptr, "", "<a>\n  <b>1</b>\n  <?p d?>\n  <b>2</b>\n</a>",
         "1=b//2;2=p/b/1;3=b/p/0;2|[12](1/3)(2/3)(3/3)"},
        {"an imported module's own prefix", std::string("<xsl:import href='imported.xsl'/>") + show_counts, "",
         "<xsl:strip-space elements='d:a'/>", " xmlns:d='urn:two'", nullptr, "",
         "<r><x:a xmlns:x='urn:two'> <b/> </x:a><y:a xmlns:y='urn:one'> <b/> </y:a><a> <b/> </a></r>",
         "r:3;x:a:1;b:0;y:a:3;b:0;a:3;b:0;"},
        {"one prefix bound differently in each module",
         std::string("<xsl:import href='imported.xsl'/><xsl:strip-space elements='d:a'/>") + show_counts,
         " xmlns:d='urn:one'", "<xsl:strip-space elements='d:*'/>", " xmlns:d='urn:two'", nullptr, "",
         "<r><x:a xmlns:x='urn:two'> <b/> </x:a><y:a xmlns:y='urn:one'> <b/> </y:a><y:c xmlns:y='urn:one'> <b/> "
         "</y:c><x:c xmlns:x='urn:two'> <b/> </x:c></r>",
         "r:4;x:a:1;b:0;y:a:1;b:0;y:c:3;b:0;x:c:1;b:0;"},
        {"an included module's own prefix", std::string("<xsl:include href='included.xsl'/>") + show_counts, "",
         nullptr, "", "<xsl:strip-space elements='q:a'/>", " xmlns:q='urn:two'",
         "<r><x:a xmlns:x='urn:two'> <b/> </x:a><a> <b/> </a></r>", "r:2;x:a:1;b:0;a:3;b:0;"},
        {"the importing module wins",
         std::string("<xsl:import href='imported.xsl'/><xsl:preserve-space elements='*'/>") + show_counts, "",
         "<xsl:strip-space elements='a'/>", "", nullptr, "", "<r> <a> <b/> </a> </r>", "r:3;a:3;b:0;"},
        {"a name wins over a wildcard declared after it",
         std::string("<xsl:preserve-space elements='pre'/><xsl:strip-space elements='*'/>") + show_counts, "",
         nullptr, "", nullptr, "", "<r> <pre> </pre> <p> </p> </r>", "r:2;pre:1;p:0;"},
        {"prefix:* wins over *", std::string("<xsl:strip-space elements='*'/><xsl:preserve-space elements='v:*'/>") +
         show_counts, " xmlns:v='urn:v'", nullptr, "", nullptr, "",
         "<r> <v:p xmlns:v='urn:v'> <b/> </v:p> <p> <b/> </p> </r>", "r:2;v:p:3;b:0;p:1;b:0;"},
        {"an unprefixed name is in no namespace", std::string("<xsl:import href='imported.xsl'/>") + show_counts, "",
         "<xsl:strip-space elements='a'/>", " xmlns='urn:two'", nullptr, "",
         "<r><a> <b/> </a><a xmlns='urn:two'> <b/> </a></r>", "r:2;a:1;b:0;a:3;b:0;"},
    };
    // All cases share one scratch folder, written over case by case.
    scratch_dir scratch("quorvel_xspace");
    ASSERT_TRUE(scratch.ok());
    const std::string dir = scratch.path;
    // Wraps a body in a 1.0 stylesheet element, putting the case's namespace declarations on it,
    // so each module binds its own prefixes.
    auto put = [&](const char* name, const std::string& body, const char* ns) {
        std::ofstream(dir + "/" + name) << "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/"
                                           "Transform'" << ns << ">" << body << "</xsl:stylesheet>";
    };
    // In "one prefix bound differently", main strips d:a with d as urn:one and the import strips
    // d:* with d as urn:two: x:a and y:a drop to 1 node, y:c keeps 3, x:c drops to 1, and r holds
    // 4 elements with no text.
    for (const auto& c : cases) {
        put("main.xsl", c.main, c.main_ns);
        // imported.xsl and included.xsl are written only when the case has them; an older file
        // stays but is read only through main's import or include.
        if (c.imported) put("imported.xsl", c.imported, c.imported_ns);
        if (c.included) put("included.xsl", c.included, c.included_ns);
        quorvel_xslt* x = quorvel_xslt_parse_file((dir + "/main.xsl").c_str());
        ASSERT_NE(x, nullptr) << c.name << ": " << quorvel_last_error();
        quorvel_document* src = quorvel_parse_string(c.source, std::strlen(c.source), nullptr);
        ASSERT_NE(src, nullptr) << c.name;
        // The source's serialized form before any run, compared after each one.
        const std::string before = show(src);
        // Twice: the second run strips the source the first gave back.
        for (int pass = 0; pass < 2; pass++) {
            char* out = quorvel_xslt_apply_string(x, src);
            EXPECT_EQ(out ? std::string(out) : std::string("ERROR: ") + quorvel_last_error(), c.expected)
                << c.name << ", run " << pass + 1;
            quorvel_free_string(out);
            // The caller's document must serialize the same after a run as before it.
            EXPECT_EQ(show(src), before) << c.name;
        }
        quorvel_document_free(src);
        quorvel_xslt_free(x);
    }
}

// A run sees its stripping and the source's attributes as parsed; the
// caller's document is left as it was for what comes after the run.
TEST(XsltRunWhitespace, TheSourceIsLeftAsItWas) {
    // The DTD gives b a default attribute d; the blanks around b are whitespace text.
    const char* xml = "<!DOCTYPE a [<!ATTLIST b d CDATA 'dflt'>]><a> <b>x</b> </a>";
    quorvel_document* src = quorvel_parse_string(xml, std::strlen(xml), nullptr);
    ASSERT_NE(src, nullptr);
    std::string before = show(src);
    // n counts a's non-empty text children as the run sees them and d reads b's d attribute; the
    // expected output shows 0 and an empty d.
    std::string strip = sheet("<xsl:strip-space elements='*'/><xsl:template match='/'>"
                              "<o n='{count(a/text()[string-length() > 0])}' d='{a/b/@d}'/></xsl:template>");
    quorvel_xslt* x = quorvel_xslt_parse(strip.data(), strip.size());
    ASSERT_NE(x, nullptr);
    // Two runs, so a source changed by the first would show in the second.
    for (int run_number = 0; run_number < 2; run_number++) {
        quorvel_document* out = quorvel_xslt_apply(x, src);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(show(out), "<o n=\"0\" d=\"\"/>");
        quorvel_document_free(out);
        EXPECT_EQ(show(src), before);
        // Evaluated on the caller's document itself, the two blank text children are still there:
        // stripping stayed inside the run.
        quorvel_xpath_result* r = quorvel_xpath_eval(src, nullptr, "count(/a/text()[string-length() > 0])");
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(quorvel_xpath_result_number(r), 2);
        quorvel_xpath_result_free(r);
    }
    // A stylesheet without strip-space sees the whitespace.
    std::string keep = sheet("<xsl:template match='/'><o n='{count(a/text()[string-length() > 0])}'/></xsl:template>");
    quorvel_xslt* y = quorvel_xslt_parse(keep.data(), keep.size());
    ASSERT_NE(y, nullptr);
    quorvel_document* out = quorvel_xslt_apply(y, src);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(show(out), "<o n=\"2\"/>");
    quorvel_document_free(out);
    quorvel_xslt_free(y);
    quorvel_xslt_free(x);
    quorvel_document_free(src);
}

// p defaults to 1 and v is p times 10, so the default run gives "1/10".
TEST(XsltRunParams, PassedAndGlobalParameters) {
    std::string xsl = sheet("<xsl:param name='p' select='1'/><xsl:variable name='v' select='$p * 10'/>"
                            "<xsl:template match='/'><xsl:value-of select='$p'/>/<xsl:value-of select='$v'/>"
                            "</xsl:template>");
    EXPECT_EQ(run(xsl, "<r/>"), "1/10");
    // A passed value is an XPath expression: "4" sets p to 4, and v follows as 40.
    EXPECT_EQ(run(xsl, "<r/>", {{"p", "4"}}), "4/40");
    // A passed parameter named like a global variable replaces it.
    EXPECT_EQ(run(xsl, "<r/>", {{"v", "'given'"}}), "1/given");
    // A later parameter may use an earlier one; not the other way round.
    EXPECT_EQ(run(xsl, "<r/>", {{"first", "2"}, {"p", "$first + 1"}}), "3/30");
    // later comes after p in the list, so $later has nothing yet and the run fails.
    EXPECT_TRUE(starts_with(run(xsl, "<r/>", {{"p", "$later"}, {"later", "1"}}), "ERROR"));
    // A parameter with an empty name fails the run.
    EXPECT_TRUE(starts_with(run(xsl, "<r/>", {{"", "1"}}), "ERROR"));
}

// In the tunnel row, b gets T through a's rule, which passes nothing on, while c, applied outside
// that call, falls back to its default: "T,none,".
TEST(XsltRunParams, TemplateParameters) {
    const row rows[] = {
        {"a template parameter named like a global takes its own default", "1.0",
         "<xsl:variable name='x' select=\"'global'\"/><xsl:template match='/'><xsl:call-template name='t'/>"
         "</xsl:template><xsl:template name='t'><xsl:param name='x' select=\"'default'\"/>"
         "<xsl:value-of select='$x'/></xsl:template>",
         "<r/>", "default"},
        {"a passed parameter beats the default; an undeclared one is dropped", "1.0",
         "<xsl:template match='/'><xsl:call-template name='t'><xsl:with-param name='a' select='1'/>"
         "<xsl:with-param name='zz' select='9'/></xsl:call-template></xsl:template>"
         "<xsl:template name='t'><xsl:param name='a' select='0'/><xsl:param name='b' select='2'/>"
         "<xsl:value-of select='$a'/><xsl:value-of select='$b'/></xsl:template>",
         "<r/>", "12"},
        {"with-param content is a temporary tree", "1.0",
         "<xsl:template match='/'><xsl:apply-templates select='r'><xsl:with-param name='a'>t<b>u</b></xsl:with-param>"
         "</xsl:apply-templates></xsl:template><xsl:template match='r'><xsl:param name='a'/>"
         "<xsl:value-of select='$a'/></xsl:template>",
         "<r/>", "tu"},
        {"tunnel parameters reach templates below the call only", "2.0",
         "<xsl:template match='/'><xsl:apply-templates select='r/a'><xsl:with-param name='t' tunnel='yes' "
         "select=\"'T'\"/></xsl:apply-templates><xsl:apply-templates select='r/c'/></xsl:template>"
         "<xsl:template match='a'><xsl:apply-templates/></xsl:template>"
         "<xsl:template match='b|c'><xsl:param name='t' tunnel='yes' select=\"'none'\"/>"
         "<xsl:value-of select='$t'/>,</xsl:template>",
         "<r><a><b/></a><c/></r>", "T,none,"},
        {"tunnel parameters pass through built-in rules", "2.0",
         "<xsl:template match='/'><xsl:apply-templates select='r'><xsl:with-param name='t' tunnel='yes' "
         "select=\"'T'\"/></xsl:apply-templates></xsl:template>"
         "<xsl:template match='b'><xsl:param name='t' tunnel='yes'/><xsl:value-of select='$t'/></xsl:template>",
         "<r><a><b/></a></r>", "T"},
    };
    // Row count from the array's size, as above.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Twenty with-param/param pairs, p1 to p20, each passed its own number against a declared default
// of 0, so any lost parameter shows as a 0 in its place.
TEST(XsltRunParams, MoreThanSixteenWithParamsAllArrive) {
    std::string call, declare, show_all;
    for (int i = 1; i <= 20; i++) {
        std::string n = "p" + std::to_string(i);
        call += "<xsl:with-param name='" + n + "' select='" + std::to_string(i) + "'/>";
        declare += "<xsl:param name='" + n + "' select='0'/>";
        show_all += "<xsl:value-of select='$" + n + "'/>,";
    }
    std::string xsl = sheet("<xsl:template match='/'><xsl:call-template name='t'>" + call +
                            "</xsl:call-template></xsl:template><xsl:template name='t'>" + declare + show_all +
                            "</xsl:template>");
    // The values come out in declaration order, each equal to its index.
    EXPECT_EQ(run(xsl, "<r/>"), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,");
}

// a is b plus 1, b is c times 2, c is 5, each declared before the one it uses: 5*2+1 gives "11".
TEST(XsltRunGlobals, ForwardReferencesAndCycles) {
    EXPECT_EQ(run(sheet("<xsl:variable name='a' select='$b + 1'/><xsl:variable name='b' select='$c * 2'/>"
                        "<xsl:variable name='c' select='5'/><xsl:template match='/'><xsl:value-of select='$a'/>"
                        "</xsl:template>"),
                  "<r/>"),
              "11");
    // A global first needed inside a template body, through a named template.
    EXPECT_EQ(run(sheet("<xsl:variable name='a'><xsl:call-template name='t'/></xsl:variable>"
                        "<xsl:template name='t'><xsl:value-of select='$b'/></xsl:template>"
                        "<xsl:variable name='b' select=\"'late'\"/>"
                        "<xsl:template match='/'><xsl:value-of select='$a'/></xsl:template>"),
                  "<r/>"),
              "late");
    // a needs b and b needs a, so the run must fail with the circular-definition message instead
    // of recursing.
    std::string cycle = run(sheet("<xsl:variable name='a' select='$b'/><xsl:variable name='b' select='$a'/>"
                                  "<xsl:template match='/'><xsl:value-of select='$a'/></xsl:template>"),
                            "<r/>");
    EXPECT_TRUE(starts_with(cycle, "ERROR: circular definition of global variable $")) << cycle;
}

// In the second row, the variable holds b, the text b, c and the text d, four nodes, and its
// string value keeps that order: "abcd|4".
TEST(XsltRunCapture, MixedContentKeepsItsOrder) {
    const row rows[] = {
        {"text before an element keeps its place", "1.0",
         "<xsl:template match='/'><xsl:variable name='v'>Hello <b>w</b></xsl:variable>"
         "<xsl:value-of select='$v'/></xsl:template>",
         "<r/>", "Hello w"},
        {"text after an element too", "1.0",
         "<xsl:template match='/'><xsl:variable name='v'><b>a</b>b<c>c</c>d</xsl:variable>"
         "<xsl:value-of select='$v'/>|<xsl:value-of select='count($v/node())'/></xsl:template>",
         "<r/>", "abcd|4"},
        {"nothing made in a variable reaches the result", "1.0",
         "<xsl:template match='/'><xsl:variable name='v'>t<x/><y/></xsl:variable>"
         "<out><xsl:value-of select='count($v/*)'/></out></xsl:template>",
         "<r/>", "<out>2</out>"},
        {"apply-templates over a captured tree", "3.0",
         "<xsl:template match='/'><xsl:variable name='v'>Hello <b>w</b></xsl:variable><out>"
         "<xsl:apply-templates select='$v' mode='copy'/></out></xsl:template>"
         "<xsl:template match='b' mode='copy'><b><xsl:apply-templates mode='copy'/></b></xsl:template>",
         "<r/>", "<out>Hello <b>w</b></out>"},
    };
    // Row count from the array's size, as above.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// The first top-level node's text and the serialized result of a run.
struct top_level_result {
    // Empty unless the result's first child is a text node.
    std::string first_text;
    // The whole result as show serializes it, empty when the run failed.
    std::string shown;
};

// Runs a stylesheet over the one-element source <s/> and reports the result's first text node and
// its serialized form.
top_level_result run_top_level(const std::string& xsl) {
    top_level_result r;
    quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
    quorvel_document* src = quorvel_parse_string("<s/>", 4, nullptr);
    // A failed parse of either the stylesheet or the source gives no result, and both fields stay
    // empty.
    quorvel_document* out = x && src ? quorvel_xslt_apply(x, src) : nullptr;
    // Only the first top-level child is looked at; it is read as text only when its node type is
    // text.
    quorvel_node* first = out ? quorvel_document_first_child(out) : nullptr;
    if (first && quorvel_node_get_type(first) == QUORVEL_NODE_TEXT) r.first_text = quorvel_text_node_get_content(first);
    if (out) r.shown = show(out);
    quorvel_document_free(out);
    quorvel_document_free(src);
    quorvel_xslt_free(x);
    return r;
}

// The first text holds the characters themselves, "a<b&c", while show writes them escaped, around
// the r element and the escaped > after it.
TEST(XsltRunOutput, TopLevelTextIsStoredRawAndEscapedWhenWritten) {
    top_level_result r = run_top_level(sheet("<xsl:template match='/'><xsl:value-of select=\"'a&lt;b&amp;c'\"/><r/>"
                                             "<xsl:value-of select=\"'&gt;'\"/></xsl:template>"));
    EXPECT_EQ(r.first_text, "a<b&c");
    EXPECT_EQ(r.shown, "a&lt;b&amp;c<r/>&gt;");
}

// No element follows this text, so the whole result is text.
TEST(XsltRunOutput, TextOnlyResultsHoldRawText) {
    // Text alone may be written as serialized text while the run goes on
    // and parsed back: the tree holds the same raw text either way.
    top_level_result r = run_top_level(sheet("<xsl:template match='/'><xsl:value-of select=\"'x&lt;y&amp;'\"/>"
                                             "</xsl:template>"));
    EXPECT_EQ(r.first_text, "x<y&");
    EXPECT_EQ(r.shown, "x&lt;y&amp;");
}

// Two elements and a text at the top level serialize side by side, with no wrapper added.
TEST(XsltRunOutput, SeveralTopLevelElementsMakeAFragment) {
    EXPECT_EQ(run(sheet("<xsl:template match='/'><a/>t<b/></xsl:template>"), "<r/>"), "<a/>t<b/>");
}

// x and y come from the match rule on either side of the named template's element, so the element
// must come out whole between them.
TEST(XsltRunOutput, NamedTemplatesThatBuildElementsComeOutWhole) {
    // The match templates write text only; the named one makes elements.
    std::string xsl = sheet("<xsl:template match='/'>x<xsl:call-template name='t'/>y</xsl:template>"
                            "<xsl:template name='t'><e a='{1+1}'>in</e></xsl:template>");
    EXPECT_EQ(run(xsl, "<r/>"), "x<e a=\"2\">in</e>y");
}

// A failed run leaves the source document as it found it: usable by XPath
// (under ASan this reads no freed memory) and giving the same output again.
TEST(XsltRunFailure, FailedRunsDetachFromTheSource) {
    // p defaults to 0 and the source holds two b elements, so a good run gives "02".
    std::string xsl = sheet("<xsl:param name='p' select='0'/><xsl:template match='/'><xsl:value-of select='$p'/>"
                            "<xsl:value-of select='count(//b)'/></xsl:template>");
    quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
    ASSERT_NE(x, nullptr);
    const char* xml = "<a><b/><b/></a>";
    quorvel_document* src = quorvel_parse_string(xml, std::strlen(xml), nullptr);
    quorvel_document* first = quorvel_xslt_apply(x, src);
    ASSERT_NE(first, nullptr);
    std::string first_text = show(first);
    // "1 +" does not parse as an expression, so the run fails before any output.
    const quorvel_xslt_param bad[] = {{"p", "1 +"}};
    EXPECT_EQ(quorvel_xslt_apply_params(x, src, bad, 1), nullptr);
    // $nowhere parses but names no variable, so this run fails while being evaluated.
    const quorvel_xslt_param failing[] = {{"p", "$nowhere"}};
    EXPECT_EQ(quorvel_xslt_apply_params(x, src, failing, 1), nullptr);
    // After both failures the source still answers XPath and still holds its two b elements.
    quorvel_xpath_result* r = quorvel_xpath_eval(src, nullptr, "count(//b)");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(quorvel_xpath_result_number(r), 2);
    quorvel_xpath_result_free(r);
    // A third run with default parameters must match the first exactly.
    quorvel_document* again = quorvel_xslt_apply(x, src);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(show(again), first_text);
    EXPECT_EQ(first_text, "02");
    quorvel_document_free(again);
    quorvel_document_free(first);
    quorvel_document_free(src);
    quorvel_xslt_free(x);
}

// An undefined variable makes the run fail, and the message starts with its expression.
TEST(XsltRunFailure, RunErrorsGiveNullAndAMessage) {
    std::string bad_xpath = run(sheet("<xsl:template match='/'><xsl:value-of select='$undefined'/></xsl:template>"),
                                "<r/>");
    EXPECT_TRUE(starts_with(bad_xpath, "ERROR: XPath evaluation returned no result: $undefined")) << bad_xpath;
}

// A map made where a tree is being built (by xsl:map or a lone
// xsl:map-entry) fails the run by name instead of being passed over.
TEST(XsltRunFailure, MapsWrittenIntoATreeFailByName) {
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"<xsl:template match='/'><out><xsl:map/></out></xsl:template>",
         "ERROR: XTDE0450: a function item or map cannot be added to a tree (line 1)"},
        {"<xsl:template match='/'>\n<xsl:map-entry key='1'/></xsl:template>",
         "ERROR: XTDE0450: a function item or map cannot be added to a tree (line 2)"},
    };
    for (const auto& c : cases) {
        std::string out = run(sheet(c.body), "<r/>");
        EXPECT_TRUE(starts_with(out, c.message)) << c.body << "\n" << out;
    }
}

// A run-time error names the line of the innermost instruction that failed
// and, for a stylesheet read from a file, the file of its module.
TEST(XsltRunFailure, RunErrorsNameTheFailingInstruction) {
    // Each case pairs a body with the tail its error message must end in.
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        // The failing value-of on line 3, inside a literal element on line 2.
        {"<xsl:template match='/'>\n<out>\n<xsl:value-of select='xs:integer(\"ten\")'/></out></xsl:template>",
         "(line 3)"},
        // In a named template: the instruction in the callee, not the call.
        {"<xsl:template match='/'><xsl:call-template name='t'/></xsl:template>\n"
         "<xsl:template name='t'>\n\n<xsl:sequence select='error()'/></xsl:template>",
         "(line 4)"},
        // A recovered error leaves no place behind: the later failure names its own.
        {"<xsl:template match='/'><xsl:try><xsl:value-of select='error()'/><xsl:catch>c</xsl:catch></xsl:try>\n"
         "<xsl:value-of select='xs:date(\"x\")'/></xsl:template>",
         "(line 2)"},
    };
    for (const auto& c : cases) {
        // The third argument of sheet adds the xs prefix the bodies use.
        std::string out = run(sheet(c.body, "3.0", " xmlns:xs='http://www.w3.org/2001/XMLSchema'"), "<r/>");
        ASSERT_TRUE(starts_with(out, "ERROR: ")) << c.body << "\n" << out;
        // The message's last characters must be exactly the expected "(line N)".
        EXPECT_EQ(out.substr(out.size() - std::strlen(c.message)), c.message) << c.body << "\n" << out;
    }
}

// The root in mode again applies templates to itself in the same mode, so the recursion has no end
// of its own.
const char* kRecursion =
    "<xsl:template match='/'><xsl:apply-templates select='.' mode='again'/></xsl:template>"
    "<xsl:template match='/' mode='again'><xsl:apply-templates select='.' mode='again'/></xsl:template>";

// The same message is expected from match and named templates alike.
TEST(XsltRunFailure, RunawayRecursionFails) {
    std::string out = run(sheet(kRecursion), "<r/>");
    EXPECT_TRUE(starts_with(out, "ERROR: template recursion too deep")) << out;
    // Named templates that call themselves too.
    out = run(sheet("<xsl:template match='/'><xsl:call-template name='t'/></xsl:template>"
                    "<xsl:template name='t'><xsl:call-template name='t'/></xsl:template>"),
              "<r/>");
    EXPECT_TRUE(starts_with(out, "ERROR: template recursion too deep")) << out;
}

// The thread writes its result into the std::string passed as its argument; the test reads it only
// after the join.
void* recursion_on_small_stack(void* result) {
    *static_cast<std::string*>(result) = run(sheet(kRecursion), "<r/>");
    return nullptr;
}

// A 256 KiB thread stack runs out long before the recursion count limit, so the stack check must
// stop the run first.
TEST(XsltRunFailure, RunawayRecursionFailsWithinASmallStack) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    std::string out;
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, recursion_on_small_stack, &out), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_TRUE(starts_with(out, "ERROR: template recursion too deep")) << out;
    // Far below the count limit: the message says the stack stopped it.
    EXPECT_NE(out.find("the thread's stack runs low after"), std::string::npos) << out;
}

// The stylesheet and source go into the thread together, and the output comes back through the
// same object.
struct deep_source_run {
    std::string xsl, xml, out;
};

// The depth limit is set inside the thread, before run parses the 20,000-level source there.
void* deep_source_on_small_stack(void* arg) {
    auto* r = static_cast<deep_source_run*>(arg);
    quorvel_set_max_depth(100000);
    r->out = run(r->xsl, r->xml);
    return nullptr;
}

// The built-in rules recurse once per level of the source: deep sources
// stop at the same depth limit and stack check as templates do.
TEST(XsltRunFailure, BuiltInRulesOverADeepSourceStopCleanly) {
    // 20,000 nested e elements around one text x; the built-in rules recurse once per level.
    const int kLevels = 20000;
    std::string xml;
    for (int i = 0; i < kLevels; i++) xml += "<e>";
    xml += "x";
    for (int i = 0; i < kLevels; i++) xml += "</e>";
    // No xsl:mode (the text-only built-in rule), shallow-copy and shallow-skip: each built-in rule
    // descends through every level.
    const char* modes[] = {"", "<xsl:mode on-no-match='shallow-copy'/>", "<xsl:mode on-no-match='shallow-skip'/>"};
    for (const char* mode : modes) {
        SCOPED_TRACE(mode);
        deep_source_run r{sheet(mode, "3.0"), xml, ""};
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        // A 512 KiB thread stack, so the limit or stack check has to stop the descent before the
        // stack runs out.
        pthread_attr_setstacksize(&attr, 512 * 1024);
        pthread_t thread;
        ASSERT_EQ(pthread_create(&thread, &attr, deep_source_on_small_stack, &r), 0);
        pthread_join(thread, nullptr);
        pthread_attr_destroy(&attr);
        EXPECT_TRUE(starts_with(r.out, "ERROR: template recursion too deep")) << r.out.substr(0, 200);
    }
    // A 3.0 stylesheet without on-no-match writes the text only, like 1.0.
    EXPECT_EQ(run(sheet("", "3.0"), "<a><b>x</b>y</a>"), "xy");
}

// Recursion once per sibling over many siblings, each level holding
// several variables (as DocBook walks a table's rows): the run stops when
// the levels hold too many variables, as xsltproc does, having done about
// the work of a run of 2,000 levels that succeeds, never several times
// more. Counted in allocations, each level making a temporary tree.
TEST(XsltRunFailure, RecursionPastTheLimitStopsEarly) {
    // Each i applies to its next sibling only, so the nesting depth equals the item count; each
    // level makes a temporary tree in v and writes o with @n and the element name, so the
    // 2,000-item run ends with <o n="1999i"/>.
    const std::string xsl = sheet(
        "<xsl:template match='/'><out><xsl:apply-templates select='r/i[1]'/></out></xsl:template>"
        "<xsl:template match='i'><xsl:param name='p' select='0'/>"
        "<xsl:variable name='v'><x><xsl:value-of select='@n'/></x></xsl:variable>"
        "<xsl:variable name='a' select='$p + 1'/><xsl:variable name='b' select='$a * 2'/>"
        "<xsl:variable name='c' select='string($v)'/><xsl:variable name='d' select='name()'/>"
        "<o n='{$c}{$d}'/><xsl:apply-templates select='following-sibling::i[1]'>"
        "<xsl:with-param name='p' select='$b'/></xsl:apply-templates></xsl:template>");
    // The counting hooks are installed only around the apply call, so parsing and freeing stay out
    // of the count, and the hooks' call count is read before anything else is freed.
    auto counted = [&](int items, std::string* out) {
        std::string xml = "<r>";
        for (int i = 0; i < items; i++) xml += "<i n='" + std::to_string(i) + "'/>";
        xml += "</r>";
        quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
        quorvel_document* src = quorvel_parse_string(xml.data(), xml.size(), nullptr);
        if (!x || !src) {
            *out = "SETUP FAILED";
            // A failed setup returns 0, which the comparisons below then show.
            return 0L;
        }
        hooks::fail_nth(0);
        quorvel_set_memory_management_functions(hooks::failing_nth, hooks::counted_free);
        char* text = quorvel_xslt_apply_string(x, src);
        quorvel_set_memory_management_functions(nullptr, nullptr);
        const long calls = hooks::calls;
        *out = text ? std::string(text) : std::string("ERROR: ") + quorvel_last_error();
        quorvel_free_string(text);
        quorvel_document_free(src);
        quorvel_xslt_free(x);
        return calls;
    };
    std::string fine, failed;
    // 2,000 levels stay under the limit and complete, giving the allocation count a full run
    // takes.
    const long depth_2000 = counted(2000, &fine);
    EXPECT_NE(fine.find("<o n=\"1999i\"/></out>"), std::string::npos) << fine.substr(0, 200);
    // 40,000 levels go past the limit, and the run must fail.
    const long past_limit = counted(40000, &failed);
    EXPECT_TRUE(starts_with(failed, "ERROR: template recursion too deep")) << failed.substr(0, 200);
    // The failing run may cost under twice the allocations of the 2,000-level success, so the
    // limit has to stop it well before it walks all 40,000 siblings.
    EXPECT_LT(past_limit, 2 * depth_2000) << "allocations: " << past_limit << " against " << depth_2000;
}

// t with n applies mode down to the root only while n > 0, and down calls t with n - 1 already
// passed, so n=2000 gives 2,001 calls of t and 2,000 of down, nested, ending when the predicate
// empties the selection at n=0.
TEST(XsltRunFailure, DeepButFiniteRecursionRuns) {
    // 2,000 nested calls stay well inside the limit.
    std::string xsl = sheet("<xsl:template match='/'><xsl:call-template name='t'><xsl:with-param name='n' "
                            "select='2000'/></xsl:call-template></xsl:template><xsl:template name='t'>"
                            "<xsl:param name='n'/>"
                            "<xsl:apply-templates select='self::node()[$n > 0]' mode='down'>"
                            "<xsl:with-param name='n' select='$n - 1'/></xsl:apply-templates></xsl:template>"
                            "<xsl:template match='/' mode='down'><xsl:param name='n'/><xsl:call-template name='t'>"
                            "<xsl:with-param name='n' select='$n'/></xsl:call-template></xsl:template>");
    std::string out = run(xsl, "<r/>");
    EXPECT_FALSE(starts_with(out, "ERROR")) << out;
}

}  // namespace
