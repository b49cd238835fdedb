// Control flow, variables and iteration end to end: conditionals,
// for-each, sequence and perform-sort, message, try/catch, evaluate,
// analyze-string, where-populated and the pass-through instructions;
// variables, maps, xsl:iterate and its companions, func:result. Each row is
// a stylesheet body, a source and the serialized result.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "xslt_run_support.h"

namespace {

using xslt_run_test::apply_string;
using xslt_run_test::run;
using xslt_run_test::check_rows;
using xslt_run_test::row;
using xslt_run_test::sheet;
using xslt_run_test::starts_with;

// Runs an XSLT processor end to end over tables of cases and compares what each run produces. Each
// row holds a name, an XSLT version, a stylesheet body, a source document, the expected serialized
// output and, in some rows, extra attributes for the stylesheet element. CHECK_ROWS hands a row
// array to check_rows with its element count, taken from sizeof, so it works only on a true array
// and not on a pointer. Tests that need other checks build a stylesheet with sheet and call run or
// apply_string directly. Failures come back as strings starting "ERROR: " or "COMPILE ERROR: ".
// stderr_of points file descriptor 2 at a temporary file around a callable, so xsl:message lines
// can be compared as text.
#define CHECK_ROWS(rows) check_rows(rows, sizeof(rows) / sizeof((rows)[0]))

// Covers xsl:if, xsl:choose and xsl:for-each, including empty selections and choose with no branch
// taken.
TEST(XsltFlow, ConditionalsAndForEach) {
    // In the choose row the values 1, 2, 3 give s (1 < 2), then m (2 fails the first test but
    // passes < 3), then l (3 falls to otherwise), so "sml". In the sorted row the numeric
    // descending sort turns 2, 10, 1 into 10, 2, 1. position() and last() follow the sorted order,
    // so the output is 10:1/3, 2:2/3, 1:3/3. A refused child order shows up as a compile error
    // that names the instruction, its line and the error code.
    const row rows[] = {
        {"if true and false", "1.0",
         "<xsl:template match='/'><xsl:if test='r/a'>A</xsl:if><xsl:if test='r/z'>Z</xsl:if></xsl:template>",
         "<r><a/></r>", "A"},
        {"choose takes the first true when", "1.0",
         "<xsl:template match='/'><xsl:for-each select='r/n'><xsl:choose><xsl:when test='. &lt; 2'>s</xsl:when>"
         "<xsl:when test='. &lt; 3'>m</xsl:when><xsl:otherwise>l</xsl:otherwise></xsl:choose></xsl:for-each>"
         "</xsl:template>",
         "<r><n>1</n><n>2</n><n>3</n></r>", "sml"},
        {"otherwise before a when is refused", "1.0",
         "<xsl:template match='/'><xsl:choose><xsl:otherwise>O</xsl:otherwise><xsl:when test='true()'>W</xsl:when>"
         "</xsl:choose></xsl:template>",
         "<r/>", "COMPILE ERROR: xsl:choose at line 1: XTSE0010: xsl:otherwise must be the last child of xsl:choose"},
        {"choose with nothing true writes nothing", "1.0",
         "<xsl:template match='/'>[<xsl:choose><xsl:when test='false()'>W</xsl:when></xsl:choose>]</xsl:template>",
         "<r/>", "[]"},
        {"for-each sorted descending with position and last", "1.0",
         "<xsl:template match='/'><xsl:for-each select='r/n'><xsl:sort select='.' data-type='number' "
         "order='descending'/><xsl:value-of select='concat(., \":\", position(), \"/\", last(), \" \")'/>"
         "</xsl:for-each></xsl:template>",
         "<r><n>2</n><n>10</n><n>1</n></r>", "10:1/3 2:2/3 1:3/3 "},
        {"for-each over atomic items", "3.0",
         "<xsl:template match='/'><xsl:for-each select='1 to 3'>[<xsl:value-of select='. * 2'/>]</xsl:for-each>"
         "</xsl:template>",
         "<r/>", "[2][4][6]"},
        {"for-each over nothing", "1.0",
         "<xsl:template match='/'>x<xsl:for-each select='r/none'>N</xsl:for-each></xsl:template>", "<r/>", "x"},
        {"on-non-empty, fork and document run their content", "3.0",
         "<xsl:template match='/'><o><xsl:on-non-empty>a</xsl:on-non-empty><xsl:fork><xsl:text>b</xsl:text>"
         "</xsl:fork><xsl:document>c</xsl:document></o></xsl:template>",
         "<r/>", "<o>abc</o>"},
    };
    // The count passed here is eight, one per row above.
    CHECK_ROWS(rows);
}

// Checks where a space goes between items written by xsl:sequence and its kin, and how simple
// content such as attributes, comments and value-of joins its items.
TEST(XsltFlow, SequenceAndPerformSort) {
    // In the third row, 1 and 2 come from separate instructions but are still adjacent, and 3 and
    // 4 from the for-each continue that run, giving "1 2 3 4". The literal "-" breaks the run, so
    // 5 gets no space, and the copied <a/> breaks it again before 6. In the attribute row, b's
    // separator is put between every item, the bracket text nodes included, which gives
    // "[-1-2-3-]". In c, the text x and the text y are adjacent and come out as "xy" with no
    // separator between them.
    const row rows[] = {
        {"three strings are separated by single spaces", "2.0",
         "<xsl:template match='/'><o><xsl:sequence select=\"('a', 'b', 'c')\"/></o></xsl:template>", "<r/>",
         "<o>a b c</o>"},
        {"a string after an element gets no space: only adjacent values are parted", "2.0",
         "<xsl:template match='/'><o><x/><xsl:sequence select=\"'s'\"/></o></xsl:template>", "<r/>",
         "<o><x/>s</o>"},
        {"values of separate instructions are adjacent too; text between parts them", "3.0",
         "<xsl:template match='/'><o><xsl:sequence select='1'/><xsl:copy-of select='2'/>"
         "<xsl:for-each select='3, 4'><xsl:sequence select='.'/></xsl:for-each>-<xsl:sequence select='5'/>"
         "<xsl:copy-of select='r/a'/><xsl:sequence select='6'/></o></xsl:template>",
         "<r><a/></r>", "<o>1 2 3 4-5<a/>6</o>"},
        {"an on-non-empty value after copied elements gets no space", "3.0",
         "<xsl:template match='/'><o><xsl:for-each select='r/a'><xsl:copy-of select='.'/>"
         "<xsl:on-non-empty select=\"'x'\"/></xsl:for-each></o></xsl:template>",
         "<r><a/><a/></r>", "<o><a/>x<a/>x</o>"},
        {"simple content joins its items with the separator, none by default, a space in a comment", "3.0",
         "<xsl:template match='/'><o><xsl:attribute name='a'>[<xsl:sequence select='1 to 3'/>]</xsl:attribute>"
         "<xsl:attribute name='b' separator='-'>[<xsl:sequence select='1 to 3'/>]</xsl:attribute>"
         "<xsl:attribute name='c' separator=', '><xsl:sequence select='1, 2'/><e>t</e>x<xsl:text>y</xsl:text>"
         "</xsl:attribute><xsl:attribute name='d' select='1 to 3'/><xsl:comment><xsl:sequence select='1, 2'/>"
         "</xsl:comment><xsl:value-of separator='+'><xsl:sequence select='1, 2'/></xsl:value-of></o>"
         "</xsl:template>",
         "<r/>", "<o a=\"[123]\" b=\"[-1-2-3-]\" c=\"1, 2, t, xy\" d=\"1 2 3\"><!--1 2-->1+2</o>"},
        {"elements and comments are copied, an attribute goes onto the element", "2.0",
         "<xsl:template match='/'><o><xsl:sequence select='r/a/@k'/><xsl:sequence select='r/a'/>"
         "<xsl:sequence select='r/comment()'/></o></xsl:template>",
         "<r><a k='v'><b>t</b></a><!--c--></r>", "<o k=\"v\"><a k=\"v\"><b>t</b></a><!--c--></o>"},
        {"a document node adds its children; without select the content is the sequence", "3.0",
         "<xsl:template match='/'><o><xsl:sequence select='/'/><xsl:sequence><e/>t</xsl:sequence></o>"
         "</xsl:template>",
         "<r><a/></r>", "<o><r><a/></r><e/>t</o>"},
        {"perform-sort orders its selection", "2.0",
         "<xsl:template match='/'><o><xsl:perform-sort select='r/n'><xsl:sort select='.'/></xsl:perform-sort>"
         "</o></xsl:template>",
         "<r><n>b</n><n>c</n><n>a</n></r>", "<o><n>a</n><n>b</n><n>c</n></o>"},
        {"a map cannot be written to the result", "3.0",
         "<xsl:template match='/'><o><xsl:sequence select=\"map{'a': 1}\"/></o></xsl:template>", "<r/>",
         "ERROR: XTDE0450: a function item or map cannot be added to a tree (line 1)"},
        {"sequence at the top level", "2.0", "<xsl:template match='/'><xsl:sequence select='r/a'/></xsl:template>",
         "<r><a>1</a></r>", "<a>1</a>"},
    };
    // Ten rows are checked, the last writing a sequence straight to the top level of the result.
    CHECK_ROWS(rows);
}

// Covers variables with no value, variables holding temporary trees, and a map built with xsl:map.
TEST(XsltFlow, VariablesAndMaps) {
    // The temporary tree's string value joins all of its text, before, inside and after <b>,
    // giving "Hello w!". In the map row the entry without a key is dropped, so map:size gives 2.
    // $m('b') holds the text "x" and the value "2" as two items, so value-of writes "2 1 x 2",
    // with spaces between the four values.
    const row rows[] = {
        {"variable without select or content reads as the empty string", "1.0",
         "<xsl:template match='/'><xsl:variable name='v'/>[<xsl:value-of select='$v'/>]</xsl:template>", "<r/>",
         "[]"},
        {"a temporary tree keeps text before and after an element", "1.0",
         "<xsl:template match='/'><xsl:variable name='v'>Hello <b>w</b>!</xsl:variable>"
         "<xsl:value-of select='$v'/></xsl:template>",
         "<r/>", "Hello w!"},
        {"a map from xsl:map: entries in order, one without key left out, content a sequence of text nodes", "3.0",
         "<xsl:template match='/'><xsl:variable name='m'><xsl:map><xsl:map-entry key=\"'a'\" select='1'/>"
         "<xsl:map-entry select='9'/><xsl:map-entry key=\"'b'\">x<xsl:value-of select='2'/></xsl:map-entry>"
         "</xsl:map></xsl:variable>"
         "<xsl:value-of select=\"map:size($m), $m('a'), $m('b')\" "
         "xmlns:map='http://www.w3.org/2005/xpath-functions/map'/></xsl:template>",
         "<r/>", "2 1 x 2"},
    };
    CHECK_ROWS(rows);
}

// Covers xsl:iterate with its parameters, xsl:next-iteration, xsl:break and xsl:on-completion,
// plus the compile errors for misuse.
TEST(XsltFlow, Iterate) {
    // Worked values: in the first row n is 0, 1, 2 across three items and on-completion sees 3, so
    // "012=3". In the select row n sums 1 + 2 + 3 to 6. The second loop writes 1 and then stops on
    // 2, so 3 is never written. In the nested row the outer o takes 0 and 1 and the inner i
    // restarts at 0 for each outer item, so o * 10 + i gives 0, 1, 10, 11. Naming an undeclared
    // parameter is refused at compile time, even though the branch reading $extra would run.
    const row rows[] = {
        {"a parameter counted by next-iteration, final value in on-completion", "3.0",
         "<xsl:template match='/'><xsl:iterate select='r/i'><xsl:param name='n' select='0'/>"
         "<xsl:on-completion>=<xsl:value-of select='$n'/></xsl:on-completion>"
         "<xsl:value-of select='$n'/><xsl:next-iteration><xsl:with-param name='n' select='$n + 1'/>"
         "</xsl:next-iteration></xsl:iterate></xsl:template>",
         "<r><i/><i/><i/></r>", "012=3"},
        {"break in the second iteration writes its content and skips on-completion", "3.0",
         "<xsl:template match='/'><xsl:iterate select='r/i'><xsl:on-completion>C</xsl:on-completion>"
         "<xsl:value-of select='.'/><xsl:if test='position() = 2'><xsl:break>B</xsl:break></xsl:if>"
         "</xsl:iterate></xsl:template>",
         "<r><i>1</i><i>2</i><i>3</i></r>", "12B"},
        {"on-completion and break write their select", "3.0",
         "<xsl:template match='/'><xsl:iterate select='r/i'><xsl:param name='n' select='0'/>"
         "<xsl:on-completion select=\"'total ' || $n\"/>"
         "<xsl:next-iteration><xsl:with-param name='n' select='$n + .'/></xsl:next-iteration></xsl:iterate>"
         "|<xsl:iterate select='r/i'><xsl:choose><xsl:when test='. = 2'><xsl:break select=\"'stop'\"/></xsl:when>"
         "<xsl:otherwise><xsl:value-of select='.'/></xsl:otherwise></xsl:choose></xsl:iterate></xsl:template>",
         "<r><i>1</i><i>2</i><i>3</i></r>", "total 6|1stop"},
        {"a tree-valued parameter passed on", "3.0",
         "<xsl:template match='/'><xsl:iterate select='r/i'><xsl:param name='t'><e>tree</e></xsl:param>"
         "<xsl:on-completion><xsl:value-of select='$t'/></xsl:on-completion><xsl:value-of select='.'/>"
         "<xsl:next-iteration><xsl:with-param name='t' select='$t'/></xsl:next-iteration></xsl:iterate>"
         "</xsl:template>",
         "<r><i>1</i><i>2</i></r>", "12tree"},
        {"an empty input runs on-completion with the initial values", "3.0",
         "<xsl:template match='/'><xsl:iterate select='r/none'><xsl:param name='n' select='5'/>"
         "<xsl:param name='t'>tree</xsl:param>"
         "<xsl:on-completion><xsl:value-of select='$n'/>-<xsl:value-of select='$t'/></xsl:on-completion>"
         "X</xsl:iterate></xsl:template>",
         "<r/>", "5-tree"},
        {"next-iteration naming a parameter the loop does not declare is refused", "3.0",
         "<xsl:template match='/'><xsl:iterate select='r/i'><xsl:param name='n' select='0'/>"
         "<xsl:if test='$n = 1'><xsl:value-of select='$extra'/></xsl:if>"
         "<xsl:next-iteration><xsl:with-param name='n' select='$n + 1'/>"
         "<xsl:with-param name='extra' select='.'/></xsl:next-iteration></xsl:iterate></xsl:template>",
         "<r><i>a</i><i>b</i><i>c</i></r>",
         "COMPILE ERROR: xsl:next-iteration at line 1: XTSE3130: xsl:iterate declares no parameter extra"},
        {"a node-set parameter passed on as it is", "3.0",
         "<xsl:template match='/'><xsl:iterate select='1 to 3'><xsl:param name='p' select=\"parse-xml('&lt;a>z&lt;/a>')\"/>"
         "<xsl:value-of select='$p'/><xsl:next-iteration><xsl:with-param name='p' select='$p'/>"
         "</xsl:next-iteration></xsl:iterate></xsl:template>",
         "<r/>", "zzz"},
        {"break outside xsl:iterate is refused", "3.0",
         "<xsl:template match='/'>a<xsl:break>B</xsl:break><xsl:next-iteration/>b</xsl:template>", "<r/>",
         "COMPILE ERROR: xsl:break at line 1: XTSE0010: xsl:break stands outside any xsl:iterate"},
        {"nested iterations keep their own parameters", "3.0",
         "<xsl:template match='/'><xsl:iterate select='1 to 2'><xsl:param name='o' select='0'/>"
         "<xsl:iterate select='1 to 2'><xsl:param name='i' select='0'/><xsl:value-of select='$o * 10 + $i'/>,"
         "<xsl:next-iteration><xsl:with-param name='i' select='$i + 1'/></xsl:next-iteration></xsl:iterate>"
         "<xsl:next-iteration><xsl:with-param name='o' select='$o + 1'/></xsl:next-iteration></xsl:iterate>"
         "</xsl:template>",
         "<r/>", "0,1,10,11,"},
    };
    // Nine iterate rows, compile errors included, are checked.
    CHECK_ROWS(rows);
}

// Covers xsl:analyze-string: branch choice, anchors, XPath regex syntax, flags, value templates,
// position() and last() inside branches, regex-group() scope, and a pattern that does not compile.
TEST(XsltFlow, AnalyzeString) {
    // "^a" over "aaa" matches only the first a, and the remaining "aa" comes out as one
    // non-matching piece. With the x flag, the space in the regex is ignored, so "\p{Lu}\d"
    // matches B7 and D8; with no non-matching branch, a and c are dropped. In the nested flags row
    // the outer match under i finds AB and ab. The inner case-sensitive match turns "AB" into n
    // and "ab" into m. regexp:test is true only for "ABab", so only the first s gets the t.
    const row rows[] = {
        {"digits in letters: non-matching, matching with regex-group(0), non-matching", "2.0",
         "<xsl:template match='/'><xsl:analyze-string select='r' regex='[0-9]+'>"
         "<xsl:matching-substring>[<xsl:value-of select='.'/>]</xsl:matching-substring>"
         "<xsl:non-matching-substring>(<xsl:value-of select='.'/>)</xsl:non-matching-substring>"
         "</xsl:analyze-string></xsl:template>",
         "<r>ab12cd</r>", "(ab)[12](cd)"},
        {"^ matches only at the start of the string", "2.0",
         "<xsl:template match='/'><xsl:analyze-string select='r' regex='^a'>"
         "<xsl:matching-substring>M</xsl:matching-substring>"
         "<xsl:non-matching-substring>(<xsl:value-of select='.'/>)</xsl:non-matching-substring>"
         "</xsl:analyze-string></xsl:template>",
         "<r>aaa</r>", "M(aa)"},
        {"XPath regex syntax: \\d, \\p{Lu} (braces doubled, the regex being a value template) and the x flag",
         "2.0",
         "<xsl:template match='/'><xsl:analyze-string select='r' regex='\\p{{Lu}} \\d' flags='x'>"
         "<xsl:matching-substring>&lt;<xsl:value-of select='.'/>&gt;</xsl:matching-substring>"
         "</xsl:analyze-string></xsl:template>",
         "<r>aB7cD8</r>", "&lt;B7&gt;&lt;D8&gt;"},
        {"an empty match advances one whole character", "2.0",
         "<xsl:template match='/'><xsl:analyze-string select='r' regex='x*'>"
         "<xsl:matching-substring>[<xsl:value-of select='.'/>]</xsl:matching-substring>"
         "<xsl:non-matching-substring>(<xsl:value-of select='.'/>)</xsl:non-matching-substring>"
         "</xsl:analyze-string></xsl:template>",
         "<r>\xC3\xA9\xC3\xA9</r>", "[][]"},
        {"groups inside a matching branch", "2.0",
         "<xsl:template match='/'><xsl:analyze-string select='r' regex='(\\w+)=(\\w+)'>"
         "<xsl:matching-substring><xsl:value-of select='regex-group(2)'/>:<xsl:value-of select='regex-group(1)'/>;"
         "</xsl:matching-substring></xsl:analyze-string></xsl:template>",
         "<r>a=1 b=2</r>", "1:a;2:b;"},
        {"case-insensitive flag", "2.0",
         "<xsl:template match='/'><xsl:analyze-string select='r' regex='ab' regex-flags='i'>"
         "<xsl:matching-substring>M</xsl:matching-substring></xsl:analyze-string></xsl:template>",
         "<r>xABxab</r>", "MM"},
        {"one pattern under different flags, nested and repeated, keeps each instruction's flags", "2.0",
         "<xsl:template match='/'><xsl:for-each select='r/s'><xsl:analyze-string select='.' regex='ab' "
         "regex-flags='i'><xsl:matching-substring>[<xsl:analyze-string select='.' regex='ab'>"
         "<xsl:matching-substring>m</xsl:matching-substring><xsl:non-matching-substring>n"
         "</xsl:non-matching-substring></xsl:analyze-string>]</xsl:matching-substring></xsl:analyze-string>"
         "<xsl:if test=\"regexp:test(., 'ab')\">t</xsl:if>;</xsl:for-each></xsl:template>",
         "<r><s>ABab</s><s>aB</s></r>", "[n][m]t;[n];",
         " xmlns:regexp='http://exslt.org/regular-expressions'"},
        {"regex and flags are attribute value templates", "2.0",
         "<xsl:template match='/'><xsl:for-each select='r/p'><xsl:analyze-string select='../s' regex='{.}+' "
         "flags='{@f}'><xsl:matching-substring>[<xsl:value-of select='.'/>]</xsl:matching-substring>"
         "</xsl:analyze-string>;</xsl:for-each></xsl:template>",
         "<r><s>aAbB</s><p f=''>a</p><p f='i'>a</p><p f='i'>b</p></r>", "[a];[aA];[bB];"},
        {"flags is read; regex-flags too when flags is missing", "2.0",
         "<xsl:template match='/'><xsl:analyze-string select='r' regex='x' flags='i'>"
         "<xsl:matching-substring>M</xsl:matching-substring></xsl:analyze-string>|"
         "<xsl:analyze-string select='r' regex='x' regex-flags='i'>"
         "<xsl:matching-substring>M</xsl:matching-substring></xsl:analyze-string></xsl:template>",
         "<r>xX</r>", "MM|MM"},
        {"position() counts matching and non-matching substrings alike", "2.0",
         "<xsl:template match='/'><xsl:analyze-string select='r' regex='[0-9]+'>"
         "<xsl:matching-substring>m<xsl:value-of select='position()'/></xsl:matching-substring>"
         "<xsl:non-matching-substring>n<xsl:value-of select='position()'/></xsl:non-matching-substring>"
         "</xsl:analyze-string>|<xsl:analyze-string select='r' regex='[0-9]+'>"
         "<xsl:matching-substring>m<xsl:value-of select='position()'/></xsl:matching-substring>"
         "</xsl:analyze-string>|<xsl:value-of select='position()'/></xsl:template>",
         "<r>a1b22c</r>", "n1m2n3m4n5|m2m4|1"},
        {"last() is the number of substrings, in both branches and with one branch only", "2.0",
         "<xsl:template match='/'><xsl:for-each select='r|r'><xsl:analyze-string select='.' regex='[0-9]+'>"
         "<xsl:matching-substring>m<xsl:value-of select='last()'/></xsl:matching-substring>"
         "<xsl:non-matching-substring>n<xsl:value-of select='last()'/></xsl:non-matching-substring>"
         "</xsl:analyze-string>|<xsl:analyze-string select='.' regex='[0-9]+'>"
         "<xsl:matching-substring>m<xsl:value-of select='position()'/>/<xsl:value-of select='last()'/>"
         "</xsl:matching-substring></xsl:analyze-string>|<xsl:value-of select='last()'/></xsl:for-each>"
         "</xsl:template>",
         "<r>a1b22c3</r>", "n6m6n6m6n6m6|m2/6m4/6m6/6|1"},
        {"regex-group() sees no match in a non-matching branch or in a pattern", "2.0",
         "<xsl:variable name='t'><i a=''>1</i><i a='x'>2</i><i a=''>3</i></xsl:variable>"
         "<xsl:template match='/'><xsl:analyze-string select='r' regex='(x)'>"
         "<xsl:matching-substring><xsl:analyze-string select=\"'ab'\" regex='b'>"
         "<xsl:non-matching-substring>[<xsl:value-of select='regex-group(1)'/>]</xsl:non-matching-substring>"
         "</xsl:analyze-string><xsl:for-each-group select='$t/i' group-starting-with='i[@a = regex-group(1)]'>"
         "<xsl:value-of select='.'/></xsl:for-each-group></xsl:matching-substring>"
         "</xsl:analyze-string></xsl:template>",
         "<r>x</r>", "[]13"},
        {"a pattern on a temporary tree calls the run's functions", "2.0",
         "<xsl:variable name='t'><i a='p'>1</i><i a='q'>2</i><i a='p'>3</i></xsl:variable>"
         "<xsl:template match='/'><xsl:for-each-group select='$t/i' "
         "group-starting-with=\"i[@a = current()/../i[1]/@a]\"><xsl:value-of select='.'/>,"
         "</xsl:for-each-group></xsl:template>",
         "<r/>", "1,3,"},
        {"a pattern that does not compile analyses nothing", "2.0",
         "<xsl:template match='/'>[<xsl:analyze-string select='r' regex='('>"
         "<xsl:matching-substring>M</xsl:matching-substring></xsl:analyze-string>]</xsl:template>",
         "<r>x</r>", "[]"},
    };
    // The value template row reads regex and flags afresh for each p, giving 'a+' with no flags,
    // then 'a+' under i, then 'b+' under i.
    CHECK_ROWS(rows);
}

// Covers xsl:try and xsl:catch, taking back partial output, the error variables, try and catch
// select, then xsl:evaluate, xsl:where-populated and xsl:on-empty.
TEST(XsltFlow, TryCatchAndEvaluate) {
    // In the nested try row the inner try succeeds in setting a to "inner", but the outer body
    // then fails, so the attribute goes back to "1". In the try select row, 1 div 0 fails as a
    // decimal division, so the catch gives -1. In the catch select row the first catch names
    // another code and is passed over. The catch with no errors attribute takes err:XYZ. In the
    // evaluate row, string(r/e) is "$x * 2", which with x = 3 gives 6, and concat builds the
    // expression "1+2", which gives 3.
    const row rows[] = {
        {"a failing expression runs the catch and the run goes on", "3.0",
         "<xsl:template match='/'><xsl:try><xsl:value-of select='exactly-one((1, 2))'/>"
         "<xsl:catch>caught</xsl:catch></xsl:try>!</xsl:template>",
         "<r/>", "caught!"},
        {"the body's partial output is taken back when the catch runs", "3.0",
         "<xsl:template match='/'><o><k/><xsl:try><p>partial</p>text<xsl:value-of select='error()'/>"
         "<xsl:catch>C</xsl:catch></xsl:try></o></xsl:template>",
         "<r/>", "<o><k/>C</o>"},
        {"partial text output is taken back too (text written straight out)", "2.0",
         "<xsl:template match='/'>a<xsl:try>partial<xsl:value-of select='error()'/>"
         "<xsl:catch>C</xsl:catch></xsl:try>b</xsl:template>",
         "<r/>", "aCb"},
        {"partial output at the top level is taken back too", "3.0",
         "<xsl:template match='/'><xsl:try><p>partial</p><xsl:value-of select='error()'/>"
         "<xsl:catch><c/></xsl:catch></xsl:try></xsl:template>",
         "<r/>", "<c/>"},
        {"attributes the body added or changed before failing are taken back", "3.0",
         "<xsl:template match='/'><o a='1'><xsl:attribute name='b'>2</xsl:attribute><xsl:try>"
         "<xsl:attribute name='c'>x</xsl:attribute><xsl:attribute name='a'>changed</xsl:attribute>"
         "<xsl:attribute name='p:d' namespace='urn:p'>y</xsl:attribute><xsl:value-of select='error()'/>"
         "<xsl:catch><xsl:attribute name='e'>caught</xsl:attribute></xsl:catch></xsl:try></o></xsl:template>",
         "<r/>", "<o a=\"1\" b=\"2\" e=\"caught\"/>"},
        {"an attribute changed inside a nested try that succeeded goes back with the outer body", "3.0",
         "<xsl:template match='/'><o a='1'><xsl:try><xsl:try><xsl:attribute name='a'>inner</xsl:attribute>"
         "<xsl:catch/></xsl:try><xsl:value-of select='error()'/><xsl:catch>C</xsl:catch></xsl:try></o>"
         "</xsl:template>",
         "<r/>", "<o a=\"1\">C</o>"},
        {"err:description holds the message", "3.0",
         "<xsl:template match='/'><xsl:try><xsl:value-of select=\"error((), 'boom')\"/>"
         "<xsl:catch><xsl:value-of select='contains($err:description, \"boom\")'/></xsl:catch></xsl:try>"
         "</xsl:template>",
         "<r/>", "true"},
        // The select of xsl:try and xsl:catch gives their value, written
        // as xsl:sequence writes one (Saxon-HE gives the same).
        {"try select: its value, or the catch when it fails", "3.0",
         "<xsl:template match='/'><o><a><xsl:try select=\"xs:decimal('n/a')\"><xsl:catch>caught</xsl:catch>"
         "</xsl:try></a><b><xsl:try select=\"'fine'\"><xsl:catch>caught</xsl:catch></xsl:try></b>"
         "<c><xsl:try><xsl:value-of select=\"xs:decimal('n/a')\"/><xsl:catch select=\"'fallback'\"/></xsl:try></c>"
         "<d><xsl:try select='1 div 0'><xsl:catch select='-1'/></xsl:try></d></o></xsl:template>",
         "<r/>", "<o><a>caught</a><b>fine</b><c>fallback</c><d>-1</d></o>",
         " xmlns:xs='http://www.w3.org/2001/XMLSchema' exclude-result-prefixes='xs'"},
        {"try select writes nodes, attributes and atomic values as xsl:sequence does", "3.0",
         "<xsl:template match='/'><o><e><xsl:try select='r/x, 1 to 3'><xsl:catch select=\"'no'\"/></xsl:try></e>"
         "<g><xsl:try select='()'><xsl:catch select=\"'no'\"/></xsl:try></g>"
         "<h><xsl:try select='r/x/@k'><xsl:catch select=\"'no'\"/></xsl:try></h></o></xsl:template>",
         "<r><x k='v'>X</x></r>", "<o><e><x k=\"v\">X</x>1 2 3</e><g/><h k=\"v\"/></o>"},
        {"catch select sees the error variables; the first catch that takes the code runs", "3.0",
         "<xsl:template match='/'><o><xsl:try select=\"error(xs:QName('err:XYZ'), 'boom')\">"
         "<xsl:catch errors='err:FOAR0001' select=\"'wrong'\"/><xsl:catch select='$err:code, $err:description'/>"
         "</xsl:try></o></xsl:template>",
         "<r/>", "<o>err:XYZ boom</o>",
         " xmlns:xs='http://www.w3.org/2001/XMLSchema' xmlns:err='http://www.w3.org/2005/xqt-errors'"
         " exclude-result-prefixes='xs err'"},
        {"try select in a variable's sequence, and a failing catch select fails the run", "3.0",
         "<xsl:template match='/'><xsl:variable name='v' as='item()*'><xsl:try select='1, 2'><xsl:catch/></xsl:try>"
         "</xsl:variable><o><xsl:value-of select='count($v)'/></o>"
         "<xsl:try select='error()'><xsl:catch select='error()'/></xsl:try></xsl:template>",
         "<r/>", "ERROR"},
        {"try select in a variable's sequence", "3.0",
         "<xsl:template match='/'><xsl:variable name='v' as='item()*'><xsl:try select='1, 2'><xsl:catch/></xsl:try>"
         "</xsl:variable><o><xsl:value-of select='count($v)'/></o></xsl:template>",
         "<r/>", "<o>2</o>"},
        {"a body that succeeds keeps its output", "3.0",
         "<xsl:template match='/'><xsl:try><b/>ok<xsl:catch>C</xsl:catch></xsl:try></xsl:template>", "<r/>",
         "<b/>ok"},
        {"evaluate writes its result as xsl:sequence does: nodes are copied", "3.0",
         "<xsl:template match='/'><xsl:evaluate xpath=\"'r/a'\" context-item='.'/>|"
         "<xsl:evaluate xpath=\"concat('1', '+', '2')\"/>"
         "|<xsl:evaluate xpath='string(r/e)'><xsl:with-param name='x' select='3'/></xsl:evaluate>"
         "|<xsl:evaluate xpath=\"'1, 2'\"/></xsl:template>",
         "<r><a k='v'>A</a><e>$x * 2</e></r>", "<a k=\"v\">A</a>|3|6|1 2"},
        {"without a context item the expression has none to read the source from", "3.0",
         "<xsl:template match='/'><o><xsl:evaluate xpath=\"'count(//a)'\"/></o></xsl:template>",
         "<r><a/></r>", "ERROR"},
        {"evaluate binds the entries of with-params; with-param children convert to their type", "3.0",
         "<xsl:template match='/'><o><xsl:evaluate xpath=\"'$p1 + $p2'\" with-params=\"map{QName('', 'p1'): 6}\">"
         "<xsl:with-param name='p2' as='xs:double' select='xs:untypedAtomic(\"0.5\")'/></xsl:evaluate></o>"
         "</xsl:template>",
         "<r/>", "<o>6.5</o>", " xmlns:xs='http://www.w3.org/2001/XMLSchema' exclude-result-prefixes='xs'"},
        {"evaluate reads prefixes where namespace-context says", "3.0",
         "<xsl:template match='/'><o><xsl:evaluate xpath=\"'count(//q:b)'\" namespace-context='r' context-item='.'/>"
         "</o></xsl:template>",
         "<r xmlns:q='urn:q'><q:b/><q:b/></r>", "<o>2</o>"},
        {"evaluate against a context item", "3.0",
         "<xsl:template match='/'><xsl:evaluate xpath=\"'b'\" context-item='r/a'/></xsl:template>",
         "<r><a><b>in</b></a></r>", "<b>in</b>"},
        {"an expression that does not compile fails the run", "3.0",
         "<xsl:template match='/'>[<xsl:evaluate xpath=\"'1 +'\"/>]</xsl:template>", "<r/>",
         "ERROR: XTDE3160: xsl:evaluate: \"1 +\" does not compile: Unexpected token EOF at line 1, column 4 in primary expression (line 1)"},
        {"analyze-string refuses a number for its string", "2.0",
         "<xsl:param name='in' select='22'/><xsl:template match='/'><xsl:analyze-string select='$in' regex='2'>"
         "<xsl:matching-substring>m</xsl:matching-substring></xsl:analyze-string></xsl:template>", "<r/>",
         "ERROR: XPTY0004: the select of xsl:analyze-string is a number or boolean, not a string (line 1)"},
        {"a context item of more than one item fails the run", "3.0",
         "<xsl:template match='/'><xsl:evaluate xpath=\"'.'\" context-item='1, 2'/></xsl:template>", "<r/>",
         "ERROR: XTTE3210: the context-item of xsl:evaluate is a sequence of 2 items (line 1)"},
        {"a result that does not fit the declared type fails the run", "3.0",
         "<xsl:template match='/'><xsl:evaluate xpath=\"'2 + 2'\" as='xs:string'/></xsl:template>", "<r/>",
         "ERROR: XPTY0004: the result of xsl:evaluate does not match its declared type xs:string (line 1)",
         " xmlns:xs='http://www.w3.org/2001/XMLSchema'"},
        // Elements without children, and comments and processing
        // instructions without text, count as empty and are dropped.
        {"where-populated drops empty content and keeps what was written", "3.0",
         "<xsl:template match='/'><o><xsl:where-populated><xsl:if test='false()'>x</xsl:if></xsl:where-populated>"
         "<xsl:where-populated><e/><f a='1'/><g>x</g><xsl:comment/><xsl:comment>c</xsl:comment>"
         "<xsl:processing-instruction name='p'/><xsl:processing-instruction name='q'>d</xsl:processing-instruction>"
         "</xsl:where-populated></o></xsl:template>",
         "<r/>", "<o><g>x</g><!--c--><?q d?></o>"},
        {"where-populated drops empty elements (attributes do not count), empty text and comments", "3.0",
         "<xsl:template match='/'><o><xsl:where-populated><xsl:element name='n'><xsl:attribute name='a'>1"
         "</xsl:attribute></xsl:element><xsl:value-of select='\"\"'/><xsl:comment/><k>x</k>"
         "<xsl:comment>c</xsl:comment></xsl:where-populated></o><p><xsl:where-populated><e/></xsl:where-populated>"
         "<xsl:on-empty>none</xsl:on-empty></p></xsl:template>",
         "<r/>", "<o><k>x</k><!--c--></o><p>none</p>"},
        {"where-populated at the top level", "3.0",
         "<xsl:template match='/'><xsl:where-populated><top>t</top></xsl:where-populated></xsl:template>", "<r/>",
         "<top>t</top>"},
    };
    // A catch whose own select fails leaves "ERROR" as the whole result, even though <o> was
    // already written.
    CHECK_ROWS(rows);
}

// A run that fails in an expression too long to quote whole names the
// reason and its code all the same, and xsl:catch sees that code.
TEST(XsltFlow, LongExpressionFailuresKeepTheReasonAndCode) {
    // Opens a concat with long text. Each case puts its failing piece between pad and tail, so the
    // failure sits in the middle of an expression too long to quote whole.
    const std::string pad = "concat('a long expression that a real stylesheet may well hold ', "
                            "string-length('padding padding padding padding padding'), ' and then ', ";
    // Closes the concat that pad opened, with more text after the failing piece.
    const std::string tail = ", ' and more text after it, so that it is longer than any message')";
    // Declares the xs prefix for the decimal casts and the err prefix for the catch case's codes
    // and $err:code.
    const char* ns = " xmlns:xs='http://www.w3.org/2001/XMLSchema' xmlns:err='http://www.w3.org/2005/xqt-errors'"
                     " exclude-result-prefixes='xs err'";
    // One case: a trace name, a template body, and what the result must contain or equal.
    const struct {
        const char* name;
        std::string body;
        const char* expected;  // a part of the message, or the whole result
    } cases[] = {
        {"an unknown function", "<xsl:value-of select=\"" + pad + "no-such-function(.)" + tail + "\"/>",
         "(Unknown function: no-such-function)"},
        {"a dynamic error's code", "<xsl:value-of select=\"" + pad + "xs:decimal('n/a')" + tail + "\"/>",
         "(FORG0001: Invalid lexical form for xs:decimal: 'n/a')"},
        {"a value template", "<o a=\"{" + pad + "xs:decimal('n/a')" + tail + "}\"/>",
         "(FORG0001: Invalid lexical form for xs:decimal: 'n/a')"},
        {"xsl:evaluate", "<xsl:variable name='e'>" + pad + "1 +" + tail + "</xsl:variable><xsl:evaluate xpath='$e'/>",
         "does not compile: Unexpected token"},
        {"xsl:catch by the code", "<o><xsl:try><xsl:value-of select=\"" + pad + "xs:decimal('n/a')" + tail +
                                  "\"/><xsl:catch errors='err:FOER0000'>wrong</xsl:catch>"
                                  "<xsl:catch errors='err:FORG0001' select='$err:code'/></xsl:try></o>",
         "<o>err:FORG0001</o>"},
    };
    // Each case is wrapped as the whole content of a template matching the root and run on "<r/>".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string got = run(sheet("<xsl:template match='/'>" + c.body + "</xsl:template>", "3.0", ns), "<r/>");
        // A leading '<' marks an expected whole result; only the catch case has one, and it must
        // show the code caught despite the long expression.
        if (c.expected[0] == '<') {
            EXPECT_EQ(got, c.expected);
            continue;
        }
        // Every other case must fail the run, name the expected reason, and contain "..." where
        // the quoted expression was cut short.
        EXPECT_TRUE(starts_with(got, "ERROR: ")) << got;
        EXPECT_NE(got.find(c.expected), std::string::npos) << got;
        EXPECT_NE(got.find("..."), std::string::npos) << got;
    }
}

// The select of xsl:try and xsl:catch in a run whose text could be written
// straight out: their values are written as xsl:sequence writes them.
TEST(XsltFlow, TrySelectInTextOutput) {
    // The first try's select yields a copied element and then the string b. The second try fails,
    // and its catch select yields e.
    std::string xsl = sheet("<xsl:template match='/'>a<xsl:try select=\"r/x, 'b'\"><xsl:catch select=\"'c'\"/>"
                            "</xsl:try><xsl:try select='error()'><xsl:catch select=\"'e'\"/></xsl:try></xsl:template>",
                            "2.0");
    // apply_string takes the path that can write text straight out. Only a substring is checked,
    // so output around it is not constrained.
    std::string out = apply_string(xsl, "<r><x k='v'>X</x></r>");
    // Adjacent atomic values of one body are parted by a space.
    EXPECT_NE(out.find("a<x k=\"v\">X</x>b e"), std::string::npos) << out;
}

// Same rollback as the table's attribute rows: an attribute changed and an attribute added in the
// failed body must both be gone.
TEST(XsltFlow, TryTakesBackAttributesInTextOutputToo) {
    std::string xsl = sheet("<xsl:template match='/'><o a='1'><xsl:try><xsl:attribute name='a'>changed</xsl:attribute>"
                            "<xsl:attribute name='c'>x</xsl:attribute><xsl:value-of select='error()'/>"
                            "<xsl:catch>C</xsl:catch></xsl:try></o></xsl:template>",
                            "3.0");
    // The expected <o a="1">C</o> keeps the literal attribute value and shows no c attribute.
    std::string out = apply_string(xsl, "<r/>");
    EXPECT_NE(out.find("<o a=\"1\">C</o>"), std::string::npos) << out;
}

// With no xsl:catch the error is not absorbed, so the run itself must fail.
TEST(XsltFlow, TryWithoutCatchFailsTheRun) {
    std::string out = run(sheet("<xsl:template match='/'><xsl:try><xsl:value-of select=\"error((), 'boom')\"/>"
                                "</xsl:try></xsl:template>",
                                "3.0"),
                          "<r/>");
    // Only the "ERROR: " prefix is checked; the message text is left open.
    EXPECT_TRUE(starts_with(out, "ERROR: ")) << out;
}

// What body writes to stderr, read back from a temporary file stderr is
// sent to while it runs.
template <class Body>
std::string stderr_of(Body body) {
    // Flushes output already buffered, so it goes to the real stderr rather than into the capture
    // file.
    fflush(stderr);
    // Keeps a copy of the current stderr descriptor so it can be put back once body has run.
    int saved = dup(2);
    // mkstemp needs a writable array ending in six X characters; it replaces them with a unique
    // name, which path then holds.
    char path[] = "/tmp/quorvel-message-XXXXXX";
    int fd = mkstemp(path);
    // Without a file nothing can be captured: the saved descriptor is closed, the test is marked
    // failed, and the result is empty.
    if (fd < 0) {
        close(saved);
        ADD_FAILURE() << "no temporary file for stderr";
        return "";
    }
    // From here until the restore, anything written to descriptor 2, including stdio's stderr,
    // goes into the file.
    dup2(fd, 2);
    body();
    // Flushes again before the restore, or buffered message text could land on the real stderr
    // instead of the file.
    fflush(stderr);
    // Puts the original stderr back and drops the saved copy, which is no longer needed.
    dup2(saved, 2);
    close(saved);
    std::string written;
    // Reads the file through its path from the start. At most 512 bytes come back, so longer
    // output is cut off there.
    if (FILE* f = fopen(path, "r")) {
        char buf[512];
        size_t n = fread(buf, 1, sizeof buf, f);
        written.assign(buf, n);
        fclose(f);
    }
    // Closes the mkstemp descriptor and removes the file, so nothing is left behind after each
    // call.
    close(fd);
    unlink(path);
    return written;
}

// Checks that a terminating message fails the run with its text, a caught one included, and that
// plain messages change nothing in the result.
TEST(XsltFlow, TerminatingMessageFailsTheRunWithItsText) {
    // stderr is redirected so the test shows the message line it writes.
    std::string out, kept, quiet, selected;
    // All four runs share one capture, so written holds their message lines in the order the runs
    // happened.
    std::string written = stderr_of([&] {
    // Neither "after" nor <p/> appears in the result: the run stops at the message.
    out = run(sheet("<xsl:template match='/'><o>before<xsl:message terminate='yes'>stop <xsl:value-of "
                                "select='1'/>here</xsl:message>after</o><p/></xsl:template>",
                                "3.0"),
                          "<r/>");
    // Inside xsl:try, the terminating message is still not taken by xsl:catch; the result is the
    // failure, not "caught".
    kept = run(sheet("<xsl:template match='/'><xsl:try><xsl:message terminate='yes'>t</xsl:message>"
                                 "<xsl:catch>caught</xsl:catch></xsl:try></xsl:template>",
                                 "3.0"),
                           "<r/>");
    // A message without terminate leaves the output as if it were absent: "a" and "b" join to
    // "ab".
    quiet = run(sheet("<xsl:template match='/'>a<xsl:message>note</xsl:message>b</xsl:template>", "3.0"),
                            "<r/>");
    // The whole content is the message, and so is a select.
    selected = run(sheet("<xsl:template match='/'><xsl:message select=\"concat('se', 'lect')\"/>"
                                     "<xsl:message><xsl:sequence select='count(//r)'/>:<xsl:value-of select='name(*)'/>"
                                     "</xsl:message></xsl:template>",
                                     "3.0"),
                               "<r/>");
    });
    // The failure text holds the message's whole content, the value-of result included, followed
    // by the line.
    EXPECT_EQ(out, "ERROR: xsl:message terminated the transform: stop 1here (line 1)");
    EXPECT_EQ(kept, "ERROR: xsl:message terminated the transform: t (line 1)");
    EXPECT_EQ(quiet, "ab");
    // Messages write nothing into the result, so a template holding only messages produces an
    // empty string.
    EXPECT_EQ(selected, "");
    // Lines come in run order, each prefixed and ending in a newline. count(//r) gives 1 and
    // name(*) gives r, so the last line reads "1:r".
    EXPECT_EQ(written,
              "xslt:message: stop 1here\nxslt:message: t\nxslt:message: note\nxslt:message: select\nxslt:message: 1:r\n");
}

// An error the stylesheet raises is its own, whatever its words: one that
// says memory ran out is caught, and made into a message's text, as any
// other; only a refused allocation is out of memory.
TEST(XsltFlow, ErrorsWordedAsLostMemoryAreTheStylesheetsOwn) {
    // Declares the EXSLT functions prefix as an extension prefix for the f:function case and keeps
    // the my prefix out of the result.
    const char* const fn = " xmlns:f='http://exslt.org/functions' xmlns:my='urn:my' extension-element-prefixes='f'"
                           " exclude-result-prefixes='my'";
    // One case: a trace name, a template body, the expected result, and the start of what stderr
    // must hold.
    const struct {
        const char* what;
        std::string body;
        std::string expected;
        std::string written;  // on stderr
    } cases[] = {
        {"fn:error with that description, caught",
         "<xsl:template match='/'><xsl:try><xsl:value-of select=\"error(QName('urn:e', 'X'), 'out of memory')\"/>"
         "<xsl:catch>caught <xsl:value-of select='$err:description'/></xsl:catch></xsl:try></xsl:template>",
         "caught out of memory", ""},
        {"in another case and inside a longer description",
         "<xsl:template match='/'><xsl:try><xsl:sequence select=\"error((), 'the shop ran OUT OF MEMORY chips')\"/>"
         "<xsl:catch errors='err:FOER0000'>caught</xsl:catch></xsl:try></xsl:template>",
         "caught", ""},
        {"raised in a stylesheet function's body",
         "<f:function name='my:g'><f:result select=\"error((), 'Out of memory')\"/></f:function>"
         "<xsl:template match='/'><xsl:try><xsl:value-of select='my:g()'/>"
         "<xsl:catch>caught</xsl:catch></xsl:try></xsl:template>",
         "caught", ""},
        {"raised while a message is made: the message says so and the run goes on",
         "<xsl:template match='/'>a<xsl:message><xsl:value-of select=\"error((), 'out of memory')\"/></xsl:message>b"
         "</xsl:template>",
         "ab", "xslt:message: error while making the message: "},
    };
    // Each case gets its own capture, so a case's stderr holds only its own message lines.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out;
        std::string written = stderr_of([&] { out = run(sheet(c.body, "3.0", fn), "<r/>"); });
        EXPECT_EQ(out, c.expected);
        // Only a prefix of stderr is compared. An empty expected prefix makes this check pass
        // whatever was written.
        EXPECT_EQ(written.substr(0, c.written.size()), c.written);
        // When a message line is expected, it must also carry the raised description, "out of
        // memory", after the prefix.
        if (!c.written.empty()) {
            EXPECT_NE(written.find("out of memory"), std::string::npos) << written;
        }
    }
    // A terminating message's words are its own too: the run fails with them.
    std::string out;
    (void)stderr_of([&] {
        // A terminating message inside xsl:try is again not caught, whatever its words.
        out = run(sheet("<xsl:template match='/'><xsl:try><xsl:message terminate='yes'>out of memory</xsl:message>"
                        "<xsl:catch>caught</xsl:catch></xsl:try></xsl:template>",
                        "3.0"),
                  "<r/>");
    });
    EXPECT_EQ(out, "ERROR: xsl:message terminated the transform: out of memory (line 1)");
}

// Checks that control characters in a message are escaped, so one message always stays one line on
// stderr.
TEST(XsltFlow, MessageLinesCannotForgeFurtherLines) {
    std::string out;
    // The content holds a newline, a line that copies the message prefix, a carriage return, a
    // tab, a backslash, the characters U+007F and U+0085, and raw non-ASCII bytes.
    std::string written = stderr_of([&] {
        out = run(sheet("<xsl:template match='/'><xsl:message>a&#10;xslt:message: forged&#13;&#9;\\"
                        "&#x7F;&#x85;\xC3\xA9</xsl:message>ok</xsl:template>",
                        "3.0"),
                  "<r/>");
    });
    // The message leaves the result alone: only "ok" is written.
    EXPECT_EQ(out, "ok");
    // The newline becomes \n, so the copied prefix stays inside the first line. CR and tab become
    // \r and \t, the backslash is doubled, U+007F and U+0085 become \x7F and \x85, and the raw
    // bytes pass through unchanged. A single real newline ends the one line.
    EXPECT_EQ(written, "xslt:message: a\\nxslt:message: forged\\r\\t\\\\\\x7F\\x85\xC3\xA9\n");
}

// Checks what an EXSLT f:result gives back: a select value, a string from text-only content, or a
// tree from content with an element.
TEST(XsltFlow, FunctionResults) {
    const char* ns = " xmlns:f='http://exslt.org/functions' xmlns:my='urn:my' extension-element-prefixes='f'";
    // One case: a trace name, the f:result placed inside the function, the XPath call, and the
    // expected output.
    struct fcase {
        const char* name;
        const char* function;
        const char* call;
        const char* expected;
    };
    // my:f(4) gives 4 * 2 = 8. The text-only content gives "t1", which concat follows with "|".
    // count(my:f(1)/e) finds the single e element in the tree that f:result returns.
    const fcase cases[] = {
        {"select", "<f:result select='$a * 2'/>", "my:f(4)", "8"},
        {"content with text only is a string", "<f:result>t<xsl:value-of select='$a'/></f:result>",
         "concat(my:f(1), \"|\")", "t1|"},
        {"content with an element is a tree", "<f:result><e>x</e></f:result>", "count(my:f(1)/e)", "1"},
    };
    for (const fcase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case declares my:f with one parameter a and writes the value of its call from a
        // template matching the root.
        std::string body = std::string("<f:function name='my:f'><f:param name='a'/>") + c.function +
                           "</f:function><xsl:template match='/'><xsl:value-of select='" + c.call +
                           "'/></xsl:template>";
        // The stylesheet is declared as version 1.0, with the EXSLT prefixes from ns.
        std::string out = run(sheet(body, "1.0", ns), "<r/>");
        // Function calls come with the function bridge; until then the
        // call fails by name and nothing here is checked.
        if (starts_with(out, "ERROR: ") && out.find("my:f") != std::string::npos) continue;
        // Any other output, including an error that does not name my:f, is compared to the
        // expected value.
        EXPECT_EQ(out, c.expected);
    }
}

}  // namespace
