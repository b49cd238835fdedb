// The functions a transformation adds to XPath: key(), generate-id(),
// format-number() with declared decimal formats, document(), error(),
// current(), the availability and property queries, and stylesheet
// functions (func:function).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "support/scratch_dir.h"
#include "xslt_run_support.h"

namespace {

using xslt_run_test::apply_string;
using xslt_run_test::run;
using xslt_run_test::sheet;
using xslt_run_test::starts_with;
using xslt_run_test::show;

// Ten items in four groups, two of whose names hold a space.
const char kCities[] =
    "<r><p c='New York' n='1'/><p c='Oslo' n='2'/><p c='New York' n='3'/><p c='San Jose' n='4'/>"
    "<p c='New' n='5'/><p c='Oslo' n='6'/><p c='San Jose' n='7'/><p c='New York' n='8'/>"
    "<p c='York' n='9'/><p c='Oslo' n='10'/></r>";

// Five groups come out in the document order of each group's first member: New York first seen at
// n=1, Oslo at 2, San Jose at 4, New at 5, York at 9, with counts 3, 3, 2, 1 and 1. If values were
// split on spaces, "New" and "York" would each also collect the three New York items, and their
// counts would no longer be 1.
TEST(XsltFunctionsKeys, MuenchianGroupingKeepsValuesWithSpacesWhole) {
    // The predicate keeps a p only when its generated id equals that of the first node key()
    // returns for its own @c. So exactly one p per distinct @c value reaches the second template,
    // which then counts the whole group.
    std::string xsl = sheet(
        "<xsl:key name='k' match='p' use='@c'/>"
        "<xsl:template match='/r'><out>"
        "<xsl:apply-templates select=\"p[generate-id() = generate-id(key('k', @c)[1])]\"/></out></xsl:template>"
        "<xsl:template match='p'><g c='{@c}' n='{count(key(\"k\", @c))}'/></xsl:template>");
    EXPECT_EQ(run(xsl, kCities),
              "<out><g c=\"New York\" n=\"3\"/><g c=\"Oslo\" n=\"3\"/><g c=\"San Jose\" n=\"2\"/>"
              "<g c=\"New\" n=\"1\"/><g c=\"York\" n=\"1\"/></out>");
}

// Each row gives the xsl:key attributes, an XPath select and the text expected inside o. Every row
// builds its own 2.0 stylesheet and runs it on kCities.
TEST(XsltFunctionsKeys, LookupTable) {
    struct {
        const char* key;  // xsl:key attributes
        // The expression goes inside a double-quoted select attribute, so rows use only single
        // quotes within it.
        const char* select;
        // Every row expects some text, because the check wraps it in <o> and </o>, while an empty
        // o would be shown as <o/>.
        const char* expected;
    } cases[] = {
        // The whole value is looked up: neither word alone finds "New York".
        {"match='p' use='@c'", "string-join(key('k', 'New York')/@n, ',')", "1,3,8"},
        {"match='p' use='@c'", "string-join(key('k', 'New')/@n, ',')", "5"},
        // Several lookup values: one document-ordered set without repeats.
        {"match='p' use='@c'", "string-join(key('k', ('Oslo', 'New York', 'Oslo'))/@n, ',')", "1,2,3,6,8,10"},
        // A use value of several items files the node under each item.
        {"match='p' use='(@c, @n)'", "string-join(key('k', '7')/@c, ',')", "San Jose"},
        // A pattern on attributes indexes attributes.
        {"match='@c' use='.'", "string-join(key('k', 'San Jose')/../@n, ',')", "4,7"},
        // [1] on key(): the first node in document order over every value
        // looked up, not the first of the first value's group.
        {"match='p' use='@c'", "key('k', 'Oslo')[1]/@n", "2"},
        {"match='p' use='@c'", "key('k', ('Oslo', 'New York'))[1]/@n", "1"},
        {"match='p' use='@c'", "key('k', ('San Jose', 'Oslo', 'Paris'))[1]/@n", "2"},
        {"match='@c' use='.'", "key('k', 'San Jose')[1]/../@n", "4"},
        {"match='p' use='@c'", "key('k', 'Oslo')[2]/@n", "6"},
        {"match='p' use='@c'", "key('k', 'Oslo')[last()]/@n", "10"},
        // The call filtered is reverse(), not the key() inside it.
        {"match='p' use='@c'", "reverse(key('k', 'Oslo'))[1]/@n", "10"},
        {"match='p' use='@c'", "string-join(key('k', key('k', 'San Jose')[1]/@c)/@n, ',')", "4,7"},
        {"match='p' use='@c'", "count(key('k', 'Paris'))", "0"},
    };
    // Worked rows: ('Oslo', 'New York', 'Oslo') unions Oslo's 2, 6, 10 with New York's 1, 3, 8
    // into 1,2,3,6,8,10, and the second 'Oslo' adds nothing. ('San Jose', 'Oslo', 'Paris')[1] is
    // 2, because Oslo's n=2 precedes San Jose's n=4 and Paris finds nothing.
    for (const auto& c : cases) {
        std::string xsl = sheet(std::string("<xsl:key name='k' ") + c.key +
                                    "/><xsl:template match='/'><o><xsl:value-of select=\"" + c.select +
                                    "\"/></o></xsl:template>",
                                "2.0");
        // Streaming the key attributes and the select into the failure message names the failing
        // row, since all rows share one EXPECT_EQ.
        EXPECT_EQ(run(xsl, kCities), std::string("<o>") + c.expected + "</o>") << c.key << " " << c.select;
    }
    // A name no xsl:key declares fails the run from XSLT 2.0 on; XSLT 1.0
    // stylesheets keep the empty answer.
    for (const char* name : {"nokey", ""}) {
        // The call text is kept so the expected message can quote it exactly as the error repeats
        // it.
        std::string call = std::string("count(key('") + name + "', 'Oslo'))";
        std::string body = "<xsl:key name='k' match='p' use='@c'/><xsl:template match='/'><o><xsl:value-of select=\"" +
                           call + "\"/></o></xsl:template>";
        // Under 2.0 the whole output is the error line: the evaluation message, the quoted call,
        // the XTDE1260 code with the missing name, and the reported stylesheet line, here 1.
        EXPECT_EQ(run(sheet(body, "2.0"), kCities),
                  "ERROR: XPath evaluation returned no result: " + call + " (XTDE1260: key(): no xsl:key is named '" +
                      name + "') (line 1)");
        // Same body and source, only the version differs, so the different outcome comes from the
        // version alone.
        EXPECT_EQ(run(sheet(body, "1.0"), kCities), "<o>0</o>");
    }
}

// From XSLT 2.0 on a typed key value is a value of its type: numbers match
// numbers of any numeric type (not their text), dates match by instant,
// NaN matches nothing. XSLT 1.0 compares the texts.
TEST(XsltFunctionsKeys, TypedValuesMatchByTypeAndValue) {
    // Worked instants: a is 03:00Z on 6 October; b's 23:00-04:00 on the 5th is that same instant;
    // c's 03:00+01:00 and d's 02:00Z are both an hour earlier. The v values are 4, 4.0, NaN and x,
    // so number(@v) gives 4 for a and b only.
    const char source[] =
        "<r><i id='a' v='4' t='2002-10-06T03:00:00Z'/><i id='b' v='4.0' t='2002-10-05T23:00:00-04:00'/>"
        "<i id='c' v='NaN' t='2002-10-06T03:00:00+01:00'/><i id='d' v='x' t='2002-10-06T02:00:00Z'/></r>";
    // Each row holds the version passed to sheet(), the use expression, the XPath placed as
    // key()'s second argument, and the expected ids joined by commas in document order.
    struct {
        const char* version;
        const char* use;
        const char* lookup;
        const char* expected;
    } cases[] = {
        {"2.0", "number(@v)", "4", "a,b"},
        {"2.0", "number(@v)", "4.0e0", "a,b"},
        {"2.0", "number(@v)", "'4'", ""},
        {"2.0", "number(@v)", "number('NaN')", ""},
        {"2.0", "@v", "'4'", "a"},
        {"2.0", "@v", "4", ""},
        {"2.0", "xs:dateTime(@t)", "xs:dateTime('2002-10-05T22:00:00-05:00')", "a,b"},
        {"2.0", "xs:dateTime(@t)", "'2002-10-06T03:00:00Z'", ""},
        {"2.0", "string-length(@v)", "(1, 3)", "a,b,c,d"},
        {"1.0", "number(@v)", "'4'", "a,b"},
        {"1.0", "@v", "4", "a"},
    };
    // Worked lookups: 22:00-05:00 on the 5th is 03:00Z on the 6th, so a and b. string-length gives
    // a=1, b=3, c=3, d=1, so (1, 3) finds all four. Under 1.0, number(@v) compares as the text '4'
    // for both a and b.
    for (const auto& c : cases) {
        // SCOPED_TRACE labels every failure inside the loop body with the version, use and lookup
        // of its row.
        SCOPED_TRACE(std::string(c.version) + " " + c.use + " " + c.lookup);
        // The use expression sits in double quotes, so rows use only single quotes inside it. The
        // xs namespace is declared for xs:dateTime and excluded, so it does not appear on o.
        std::string xsl = sheet(std::string("<xsl:key name='k' match='i' use=\"") + c.use +
                                    "\"/><xsl:template match='/'><o><xsl:for-each select=\"key('k', " + c.lookup +
                                    ")\"><xsl:if test='position() &gt; 1'>,</xsl:if><xsl:value-of select='@id'/>"
                                    "</xsl:for-each></o></xsl:template>",
                                c.version, " xmlns:xs='http://www.w3.org/2001/XMLSchema' exclude-result-prefixes='xs'");
        // An empty o element is shown self-closed, so an empty expectation becomes "<o/>" rather
        // than "<o></o>".
        std::string expected = *c.expected ? std::string("<o>") + c.expected + "</o>" : "<o/>";
        EXPECT_EQ(run(xsl, source), expected);
    }
}

// Numbers of different types are one key value when eq finds them equal
// after promotion (a decimal met with a float is a float, with a double a
// double), and two integers or decimals only when exactly equal: by single
// and composite keys, also when one lookup value meets several.
TEST(XsltFunctionsKeys, NumbersMeetAsEqComparesThemAfterPromotion) {
    // The values sit at precision edges. a and b differ as decimals but become the same double and
    // the same float. c and d differ as integers but share one double. e, 16777217, rounds to
    // 16777216 as a float.
    const char source[] =
        "<r><i id='a' v='0.1'/><i id='b' v='0.10000000000000001'/><i id='c' v='12345678901234567'/>"
        "<i id='d' v='12345678901234568'/><i id='e' v='16777217'/></r>";
    // Each row runs twice, once as a plain key and once as a composite key; its expected ids must
    // hold for both.
    struct {
        const char* use;
        const char* lookup;
        const char* expected;
    } cases[] = {
        {"xs:decimal(@v)", "xs:float(0.1)", "a,b"},
        {"xs:decimal(@v)", "0.1", "a"},
        {"xs:decimal(@v)", "xs:double(0.1)", "a,b"},
        {"xs:decimal(@v)", "12345678901234567", "c"},
        {"xs:decimal(@v)", "xs:double(12345678901234567)", "c,d"},
        {"xs:integer(xs:decimal(@v))", "xs:float(16777216)", "e"},
        {"xs:integer(xs:decimal(@v))", "16777216", ""},
        {"xs:float(@v)", "0.1", "a,b"},
        {"xs:float(@v)", "xs:double(0.1)", ""},
        {"xs:double(@v)", "xs:float(0.1)", ""},
        {"xs:double(@v)", "0.1", "a,b"},
        {"xs:double(@v)", "12345678901234568", "c,d"},
        {"(xs:decimal(@v), xs:float(@v))", "xs:float(0.1)", "a,b"},
        {"xs:decimal(@v)", "(0.1, xs:float(0.1))", "a,b"},
    };
    // Worked rows: against a decimal key, xs:float(0.1) turns each decimal into a float, and both
    // 0.1 and 0.10000000000000001 round to float 0.1, giving a,b. The decimal 0.1 equals only a
    // exactly. Against xs:float(@v), xs:double(0.1) finds nothing, because float 0.1 widened to a
    // double is not the double 0.1.
    for (const auto& c : cases) {
        // The composite pass repeats each row with a string 'k' added after the number on both
        // sides.
        for (bool composite : {false, true}) {
            SCOPED_TRACE(std::string(c.use) + " " + c.lookup + (composite ? " composite" : ""));
            // A composite key of the same value beside a string meets as the value does.
            const std::string use = composite ? std::string("(") + c.use + ")[1], 'k'" : c.use;
            // [1] keeps one number in front, so the key becomes a two-item composite whose second
            // member, 'k', matches in every case.
            const std::string lookup = composite ? std::string("(") + c.lookup + ")[1], 'k'" : c.lookup;
            // A comma in a row's use or lookup means several items, and [1] would keep only the
            // first, so the expected ids need not hold. For example, the lookup (0.1,
            // xs:float(0.1)) cut to 0.1 finds only a.
            if (composite && (std::strchr(c.lookup, ',') || std::strchr(c.use, ','))) continue;
            // The sheet declares version 3.0, the XSLT version that defines the composite
            // attribute.
            std::string xsl = sheet(std::string("<xsl:key name='k' match='i' use=\"") + use + "\"" +
                                        (composite ? " composite='yes'" : "") +
                                        "/><xsl:template match='/'><o><xsl:for-each select=\"key('k', (" + lookup +
                                        "))\"><xsl:if test='position() &gt; 1'>,</xsl:if><xsl:value-of select='@id'/>"
                                        "</xsl:for-each></o></xsl:template>",
                                    "3.0", " xmlns:xs='http://www.w3.org/2001/XMLSchema' exclude-result-prefixes='xs'");
            std::string expected = *c.expected ? std::string("<o>") + c.expected + "</o>" : "<o/>";
            EXPECT_EQ(run(xsl, source), expected);
        }
    }
    // Two numbers in one composite key meet pair by pair.
    const struct {
        const char* lookup;
        const char* expected;
    } pairs[] = {{"0.1, xs:float(0.1)", "<o>a</o>"},
                 {"xs:float(0.1), xs:double(xs:float(0.1))", "<o>a,b</o>"},
                 {"xs:double(0.1), xs:float(0.1)", "<o>a,b</o>"},
                 {"xs:double(xs:float(0.1)), xs:float(0.1)", "<o/>"}};
    // Worked pairs against (decimal, float): "0.1, xs:float(0.1)" needs the decimal 0.1 exactly in
    // first place, so only a matches. "xs:double(xs:float(0.1)), xs:float(0.1)" fails in first
    // place, where each decimal becomes the double 0.1, which differs from float 0.1 widened.
    for (const auto& c : pairs) {
        SCOPED_TRACE(c.lookup);
        // Here the key is always composite, with the decimal value first and the float second.
        std::string xsl = sheet(std::string("<xsl:key name='k' match='i' use='xs:decimal(@v), xs:float(@v)' "
                                            "composite='yes'/><xsl:template match='/'><o><xsl:for-each select=\"key('k', (") +
                                    c.lookup +
                                    "))\"><xsl:if test='position() &gt; 1'>,</xsl:if><xsl:value-of select='@id'/>"
                                    "</xsl:for-each></o></xsl:template>",
                                "3.0", " xmlns:xs='http://www.w3.org/2001/XMLSchema' exclude-result-prefixes='xs'");
        EXPECT_EQ(run(xsl, source), c.expected);
    }
}

// An xsl:key without use takes its values from its content, run with the
// matched node as context; its variables do not outlive it. A key with both
// is refused.
TEST(XsltFunctionsKeys, ContentGivesTheValuesWithoutUse) {
    // Lengths are John 4, Mary 4, Ann 3 and Phil 4. The first key content files each b under its
    // length and its lower-cased initial, so 4 finds John, Mary and Phil, and 'a' finds Ann.
    const char source[] = "<r><b>John</b><b>Mary</b><b>Ann</b><b>Phil</b></r>";
    // The shared template prints the members for 4, a bar, then the value for 'a'. A content that
    // yields only lengths therefore leaves the part after the bar empty.
    const char* lookup =
        "<xsl:template match='/'><o><xsl:for-each select='key(\"k\", 4)'><xsl:value-of select='.'/></xsl:for-each>"
        "|<xsl:value-of select='key(\"k\", \"a\")'/></o></xsl:template>";
    // The content binds n and returns two items, so each b is filed under two values.
    EXPECT_EQ(run(sheet(std::string("<xsl:key name='k' match='b'><xsl:variable name='n' select='string-length(.)'/>"
                                    "<xsl:sequence select='$n, lower-case(substring(., 1, 1))'/></xsl:key>") +
                            lookup,
                        "2.0"),
                  source),
              "<o>JohnMaryPhil|Ann</o>");
    // Through a template rule of another mode.
    EXPECT_EQ(run(sheet(std::string("<xsl:key name='k' match='b'><xsl:apply-templates select='.' mode='v'/></xsl:key>"
                                    "<xsl:template match='b' mode='v'><xsl:sequence select='string-length(.)'/>"
                                    "</xsl:template>") +
                            lookup,
                        "2.0"),
                  source),
              "<o>JohnMaryPhil|</o>");
    // A key with both use and content must be rejected; only the code XTSE1205 is looked for in
    // whatever run() returns.
    std::string both = run(sheet(std::string("<xsl:key name='k' match='b' use='.'><xsl:sequence select='1'/></xsl:key>") +
                                     lookup,
                                 "2.0"),
                           source);
    EXPECT_NE(both.find("XTSE1205"), std::string::npos) << both;
}

// A prefixed key name is its namespace and local name: any prefix bound to
// the namespace finds the key, the same prefix bound elsewhere does not.
TEST(XsltFunctionsKeys, PrefixedNamesCompareByNamespace) {
    // The key is declared as a:k with a bound to u. b is bound to the same u, c to v, and Q{u}k
    // names the namespace directly.
    struct {
        const char* call;
        const char* expected;
    } cases[] = {
        {"count(key('b:k', 'Oslo'))", "<o>3</o>"},
        {"count(key('a:k', 'Oslo'))", "<o>3</o>"},
        {"count(key('Q{u}k', 'Oslo'))", "<o>3</o>"},
        {"count(key('c:k', 'Oslo'))", "ERROR"},
        {"count(key('k', 'Oslo'))", "ERROR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        std::string xsl = sheet(std::string("<xsl:key name='a:k' match='p' use='@c'/>"
                                            "<xsl:template match='/'><o><xsl:value-of select=\"") +
                                    c.call + "\"/></o></xsl:template>",
                                "2.0", " xmlns:a='u' xmlns:b='u' xmlns:c='v' exclude-result-prefixes='a b c'");
        // Oslo has 3 members, so the successful rows expect 3.
        std::string got = run(xsl, kCities);
        // Error rows are checked for the code XTDE1260 only, not the full message.
        if (std::string(c.expected) == "ERROR")
            EXPECT_NE(got.find("XTDE1260"), std::string::npos) << got;
        else
            EXPECT_EQ(got, c.expected);
    }
}

// composite="yes": the whole use sequence is one key value, looked up by a
// whole sequence of the same values in the same order.
TEST(XsltFunctionsKeys, CompositeKeysMatchWholeSequences) {
    // p and t both hold (x, 1), q holds (x, 2), and s holds the same two strings in the other
    // order, (1, x).
    const char source[] = "<r><i a='x' b='1' id='p'/><i a='x' b='2' id='q'/><i a='1' b='x' id='s'/>"
                          "<i a='x' b='1' id='t'/></r>";
    struct {
        const char* lookup;
        const char* expected;
    } cases[] = {
        {"('x', '1')", "pt"},
        {"('1', 'x')", "s"},
        {"'x'", ""},
        {"('x', '1', 'x')", ""},
        {"('x', 2)", ""},
    };
    // Worked: ('x', '1') finds p and t, while ('1', 'x') finds only s, since order counts. A lone
    // 'x' or three items differ in length. ('x', 2) fails because string(@b) is a string and 2 is
    // a number.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lookup);
        // separator='' joins the ids with nothing between them, so p then t reads "pt".
        std::string xsl = sheet(std::string("<xsl:key name='k' match='i' use='@a, string(@b)' composite='yes'/>"
                                            "<xsl:template match='/'><o><xsl:value-of select=\"key('k', ") +
                                    c.lookup + ")/@id\" separator=''/></o></xsl:template>",
                                "3.0");
        std::string expected = *c.expected ? std::string("<o>") + c.expected + "</o>" : "<o/>";
        EXPECT_EQ(run(xsl, source), expected);
    }
}

// key() with a third argument answers from that node's document, and only
// with nodes inside its subtree.
TEST(XsltFunctionsKeys, ThirdArgumentBoundsTheAnswer) {
    // Section a holds x at n=1 and y at n=2; section b holds x at n=3 and n=4.
    const char source[] =
        "<r><s id='a'><t c='x' n='1'/><t c='y' n='2'/></s><s id='b'><t c='x' n='3'/><t c='x' n='4'/></s></r>";
    struct {
        const char* select;
        const char* expected;
    } cases[] = {
        {"string-join(key('k', 'x', /r/s[@id='b'])/@n, ',')", "3,4"},
        // The first node of the whole group (n=1) lies outside: [1] is n=3.
        {"key('k', 'x', /r/s[@id='b'])[1]/@n", "3"},
        {"string-join(key('k', 'x', /)/@n, ',')", "1,3,4"},
        {"count(key('k', 'y', /r/s[@id='b']))", "0"},
        // A temporary tree has its own index.
        {"string-join(key('k', 'x', $tree/r/s[2])/@n, ',')", "7"},
        {"string-join($tree/r/s[1]/key('k', 'x')/@n, ',')", "6,7"},
    };
    // The temporary tree has its own sections, with x at 6 and 7. The last row passes no third
    // argument, so key() searches the whole temporary tree of its context node and finds both.
    for (const auto& c : cases) {
        std::string xsl = sheet(std::string("<xsl:key name='k' match='t' use='@c'/><xsl:template match='/'>"
                                            "<xsl:variable name='tree'><r><s><t c='x' n='6'/></s><s><t c='x' n='7'/>"
                                            "</s></r></xsl:variable><o><xsl:value-of select=\"") +
                                    c.select + "\"/></o></xsl:template>",
                                "2.0");
        EXPECT_EQ(run(xsl, source), std::string("<o>") + c.expected + "</o>") << c.select;
    }
    // A third argument of two sections fails the run; only the "ERROR: " prefix is checked.
    std::string two_nodes = sheet(
        "<xsl:key name='k' match='t' use='@c'/><xsl:template match='/'><o>"
        "<xsl:value-of select=\"count(key('k', 'x', /r/s))\"/></o></xsl:template>",
        "2.0");
    EXPECT_NE(run(two_nodes, source).find("ERROR: "), std::string::npos);
    // An attribute is a record its set owns, read while the set lives; it
    // has no descendants, so nothing is inside it.
    std::string attribute = sheet(
        "<xsl:key name='k' match='t' use='@c'/><xsl:template match='/'><o>"
        "<xsl:value-of select=\"count(key('k', 'x', /r/s[1]/@id))\"/></o></xsl:template>",
        "2.0");
    EXPECT_EQ(run(attribute, source), "<o>0</o>");
}

// Oslo under @c gives n=2, 6 and 10. '2' under @n gives n=2, already present, so the union counts
// 3. With only the @n declaration the count would be 1.
TEST(XsltFunctionsKeys, TwoDeclarationsOfOneNameShareAnIndex) {
    std::string xsl = sheet(
        "<xsl:key name='k' match='p' use='@c'/><xsl:key name='k' match='p' use='@n'/>"
        "<xsl:template match='/'><o><xsl:value-of select=\"count(key('k', ('Oslo', '2')))\"/></o></xsl:template>");
    EXPECT_EQ(run(xsl, kCities), "<o>3</o>");
}

// A temporary file holding text; removed with the object.
struct temp_file {
    // The file's name, which mkstemp fills in from the template.
    std::string path;
    explicit temp_file(const std::string& text) {
        // mkstemp needs a writable array ending in six X characters and replaces them in place, so
        // this must be a local array, not a string literal.
        char name[] = "/tmp/quorvel_xfn_XXXXXX";
        int fd = mkstemp(name);
        path = name;
        // If mkstemp fails, fd is negative, nothing is written, and path keeps the template text.
        if (fd >= 0) {
            // The count of bytes written is not checked.
            ssize_t written = write(fd, text.data(), text.size());
            (void)written;
            close(fd);
        }
    }
    // Removal on destruction ties each file's life to the scope of the test that made it.
    ~temp_file() { std::remove(path.c_str()); }
};

// The main document's Oslo group is 2, 6 and 10. In the other document only x1 is Oslo and one p
// is Lima, so "x1/1" shows that key() answered from the document holding the context node d.
TEST(XsltFunctionsKeys, KeyAnswersFromTheDocumentOfTheContextNode) {
    // The file is made before the sheet, because its path is written into the document() call.
    temp_file other("<d><p c='Oslo' n='x1'/><p c='Lima' n='x2'/></d>");
    std::string xsl = sheet(
        "<xsl:key name='k' match='p' use='@c'/>"
        "<xsl:template match='/'><o>"
        "<a><xsl:value-of select=\"string-join(key('k', 'Oslo')/@n, ',')\"/></a>"
        "<xsl:apply-templates select=\"document('" + other.path + "')/d\" mode='other'/></o></xsl:template>"
        "<xsl:template match='d' mode='other'><b><xsl:value-of select=\"string-join(key('k', 'Oslo')/@n, ',')\"/>"
        "/<xsl:value-of select=\"count(key('k', 'Lima'))\"/></b></xsl:template>",
        "2.0");
    EXPECT_EQ(run(xsl, kCities), "<o><a>2,6,10</a><b>x1/1</b></o>");
}

// Reading one path twice yields the same node, so 'is' answers true. A missing file yields an
// empty set, and document('') returns the stylesheet itself, whose root element is xsl:stylesheet.
TEST(XsltFunctionsDocument, SameDocumentForTheSamePathAndEmptyForMissingFiles) {
    temp_file other("<d><e/></d>");
    std::string xsl = sheet(
        "<xsl:template match='/'><o>"
        "<a><xsl:value-of select=\"document('" + other.path + "')/d/e is document('" + other.path + "')/d/e\"/></a>"
        "<b><xsl:value-of select=\"count(document('/nonexistent/quorvel.xml'))\"/></b>"
        "<d><xsl:value-of select=\"name(document('')/*)\"/></d></o></xsl:template>",
        "2.0");
    EXPECT_EQ(run(xsl, "<r/>"), "<o><a>true</a><b>0</b><d>xsl:stylesheet</d></o>");
    // A device is no document: the run fails and says so.
    std::string device = run(sheet("<xsl:template match='/'><xsl:value-of select=\"count(document('/dev/zero'))\"/>"
                                   "</xsl:template>"),
                             "<r/>");
    // Only the message fragment is checked, not the whole error line.
    EXPECT_NE(device.find("document(): not a regular file"), std::string::npos) << device;
}

// A node-set argument names one document per node: all are read, each
// once however many nodes name it, and names of unreadable files add none.
TEST(XsltFunctionsDocument, EveryNodeOfANodeSetNamesADocument) {
    // one holds a single e with n=1; two holds e elements with n=2 and n=3.
    temp_file one("<d><e n='1'/></d>");
    temp_file two("<d><e n='2'/><e n='3'/></d>");
    // Four names: one, two, one again and a missing file. That makes two documents, and the sum
    // 1+2+3 is 6 because one's node is counted once.
    std::string source = "<r><a>" + one.path + "</a><a>" + two.path + "</a><a>" + one.path +
                         "</a><a>/nonexistent/quorvel.xml</a></r>";
    std::string xsl = sheet(
        "<xsl:template match='/'><o>"
        "<a><xsl:value-of select=\"count(document(r/a))\"/></a>"
        "<b><xsl:value-of select=\"sum(document(r/a)/d/e/@n)\"/></b>"
        "<c><xsl:value-of select=\"count(document(r/none))\"/></c></o></xsl:template>",
        "2.0");
    EXPECT_EQ(run(xsl, source), "<o><a>2</a><b>6</b><c>0</c></o>");
}

// Relative names resolve against the module of the call (a string, or a
// result tree fragment, which is its string), against the document of each
// node of a node-set, or against the first node of a second argument. The
// layout: main.xsl imports sub/lib.xsl; a data.xml beside each tells which
// was read. xsltproc gives the same answers.
TEST(XsltFunctionsDocument, RelativeNamesResolveAgainstTheRightBase) {
    // The scratch directory holds the module layout; ok() must hold before any file is written.
    scratch_dir dir("quorvel_xdoc");
    ASSERT_TRUE(dir.ok());
    // Each write must return a non-empty value, which the assertion takes as success.
    auto put = [&](const std::string& name, const std::string& text) { ASSERT_NE(dir.write(name, text), ""); };
    // Each data.xml holds the name of its own directory, so the text read tells which base was
    // used. other/ref.xml holds the relative name data.xml as node content.
    put("data.xml", "<d>top</d>");
    put("sub/data.xml", "<d>sub</d>");
    put("other/data.xml", "<d>other</d>");
    put("other/ref.xml", "<r>data.xml</r>");
    // An empty expected value in a module's column leaves the row out of that module.
    struct {
        const char* expr;
        const char* main;  // the value in main.xsl
        const char* lib;   // in sub/lib.xsl
    } cases[] = {
        {"document($v)/d", "top", "sub"},
        {"document(string($v))/d", "top", "sub"},
        {"document(concat('', $v))/d", "top", "sub"},
        {"document('data.xml', document('other/ref.xml')/r)/d", "other", ""},
        {"document('data.xml', document('../other/ref.xml'))/d", "", "other"},
        {"document(document('../other/ref.xml')/r)/d", "", "other"},
        {"document('data.xml', document('../main.xsl'))/d", "", "top"},
        {"document('data.xml', document(''))/d", "top", "sub"},
        {"document(document('../other/ref.xml')/r, document(''))/d", "", "sub"},
        {"document($v, document('sub/lib.xsl'))/d", "sub", ""},
    };
    // Bodies and expected strings are built from the same rows with tags c0, c1 and so on, so each
    // answer lines up with its row by tag.
    std::string main_body, lib_body;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        std::string tag = "c" + std::to_string(i);
        std::string test = std::string("<") + tag + "><xsl:value-of select=\"" + cases[i].expr + "\"/></" + tag + ">";
        if (cases[i].main[0]) main_body += test;
        if (cases[i].lib[0]) lib_body += test;
    }
    // The variable is a result tree fragment whose string is data.xml. It is declared in each
    // module, so $v resolves against the module where the call stands: top in main, sub in lib.
    const char* var = "<xsl:variable name='v'>data.xml</xsl:variable>";
    // main.xsl imports sub/lib.xsl and writes its own answers in m before calling the lib
    // template, whose answers go in l.
    put("main.xsl", sheet(std::string("<xsl:import href='sub/lib.xsl'/><xsl:template match='/'><o>") + var + "<m>" +
                          main_body + "</m><xsl:call-template name='lib'/></o></xsl:template>"));
    put("sub/lib.xsl", sheet(std::string("<xsl:template name='lib'>") + var + "<l>" + lib_body + "</l></xsl:template>"));
    std::string want_main, want_lib;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        std::string tag = "c" + std::to_string(i);
        if (cases[i].main[0]) want_main += "<" + tag + ">" + cases[i].main + "</" + tag + ">";
        if (cases[i].lib[0]) want_lib += "<" + tag + ">" + cases[i].lib + "</" + tag + ">";
    }
    // Parsing from the file gives the stylesheet its location, which relative names resolve
    // against; the last error is printed if parsing fails.
    quorvel_xslt* x = quorvel_xslt_parse_file(dir.at("main.xsl").c_str());
    ASSERT_NE(x, nullptr) << quorvel_last_error();
    // The source is a 4-byte one-element document; none of the expressions reads it.
    quorvel_document* src = quorvel_parse_string("<x/>", 4, nullptr);
    quorvel_document* out = quorvel_xslt_apply(x, src);
    // On a failed apply the error message replaces the output, so the mismatch shows the cause.
    EXPECT_EQ(out ? show(out) : std::string("ERROR: ") + quorvel_last_error(),
              "<o><m>" + want_main + "</m><l>" + want_lib + "</l></o>");
    quorvel_document_free(out);
    quorvel_document_free(src);
    quorvel_xslt_free(x);
}

// Ids come out in the order first asked for: p[3] is asked first and gets id1, p[1] next gets id2.
// The same node gives its id again, two attributes of one element differ, and an empty argument
// gives an empty string, shown as <f/>.
TEST(XsltFunctionsGenerateId, StablePerNodeInOrderOfFirstRequest) {
    std::string xsl = sheet(
        "<xsl:template match='/'><o>"
        "<a><xsl:value-of select=\"generate-id(/r/p[3])\"/></a>"
        "<b><xsl:value-of select=\"generate-id(/r/p[1])\"/></b>"
        "<c><xsl:value-of select=\"generate-id(/r/p[3]) = generate-id(/r/p[3])\"/></c>"
        "<d><xsl:value-of select=\"generate-id(/r/p[1]/@c) = generate-id(/r/p[1]/@c)\"/></d>"
        "<e><xsl:value-of select=\"generate-id(/r/p[1]/@c) = generate-id(/r/p[1]/@n)\"/></e>"
        "<f><xsl:value-of select=\"generate-id(/r/none)\"/></f></o></xsl:template>");
    EXPECT_EQ(run(xsl, kCities), "<o><a>id1</a><b>id2</b><c>true</c><d>true</d><e>false</e><f/></o>");
}

// The classic grouping idiom over many items: each generate-id() is one
// hash probe, so the run grows linearly with the items.
TEST(XsltFunctionsGenerateId, MuenchianGroupingOverManyItemsIsLinear) {
    // 100000 items over 1000 names, g0 to g999, from i % 1000, so each group has 100 members.
    constexpr int kItems = 100000;
    std::string xml = "<r>";
    for (int i = 0; i < kItems; i++) xml += "<p c='g" + std::to_string(i % 1000) + "'/>";
    xml += "</r>";
    std::string xsl = sheet(
        "<xsl:key name='k' match='p' use='@c'/>"
        "<xsl:template match='/r'><out><xsl:value-of "
        "select=\"count(p[generate-id() = generate-id(key('k', @c)[1])])\"/></out></xsl:template>");
    // Only the group count, 1000, is checked; nothing here measures time.
    EXPECT_EQ(run(xsl, xml), "<out>1000</out>");
}

TEST(XsltFunctionsFormatNumber, DecimalFormats) {
    const std::string formats =
        "<xsl:decimal-format name='eu' decimal-separator=',' grouping-separator='.'/>"
        "<xsl:decimal-format name='odd' NaN='nix' infinity='endless' minus-sign='~'/>"
        // Zero digits beyond ASCII: Arabic-Indic (two bytes), Osmanya (four).
        "<xsl:decimal-format name='ar' zero-digit='\xD9\xA0'/>"
        "<xsl:decimal-format name='os' zero-digit='\xF0\x90\x92\xA0'/>";
    struct {
        const char* call;
        const char* expected;
    } cases[] = {
        {"format-number(1234.5, '#,##0.00')", "1,234.50"},
        {"format-number(1234.5, '#.##0,00', 'eu')", "1.234,50"},
        {"format-number(-1234567.891, '#.##0,0', 'eu')", "-1.234.567,9"},
        {"format-number(number('x'), '0', 'odd')", "nix"},
        {"format-number(-1 div 0, '0', 'odd')", "~endless"},
        {"format-number(-5, '0', 'odd')", "~5"},
        {"format-number(0.256, '0.0%')", "25.6%"},
        {"format-number(1234.5, '#,##\xD9\xA0.\xD9\xA0\xD9\xA0', 'ar')",
         "\xD9\xA1,\xD9\xA2\xD9\xA3\xD9\xA4.\xD9\xA5\xD9\xA0"},
        {"format-number(7, '\xF0\x90\x92\xA0\xF0\x90\x92\xA0', 'os')", "\xF0\x90\x92\xA0\xF0\x90\x92\xA7"},
    };
    // Worked: -1234567.891 with '#.##0,0' under eu rounds to one fraction digit, giving
    // -1.234.567,9. 0.256 with a percent picture is multiplied by 100, giving 25.6%. -5 under odd
    // uses its minus sign ~, giving ~5.
    for (const auto& c : cases) {
        // Each case gets a fresh stylesheet that declares all four formats.
        std::string xsl = sheet(formats + "<xsl:template match='/'><o><xsl:value-of select=\"" + c.call +
                                "\"/></o></xsl:template>");
        EXPECT_EQ(run(xsl, "<r/>"), std::string("<o>") + c.expected + "</o>") << c.call;
    }
    // A name no xsl:decimal-format declares fails the call, never gives the
    // default format's answer; so does one without any declaration.
    for (const std::string& declared : {formats, std::string()}) {
        // The call names the undeclared format 'none', once beside the four declarations and once
        // with no declaration at all.
        std::string got = run(sheet(declared + "<xsl:template match='/'><o><xsl:value-of "
                                               "select=\"format-number(1234.5, '#,##0.0', 'none')\"/></o></xsl:template>"),
                              "<r/>");
        // Only the code FODF1280 is checked.
        EXPECT_NE(got.find("FODF1280"), std::string::npos) << got;
    }
}

// An unnamed declaration replaces the default format. 1234567.5 with '# ##0,00' is grouped by
// spaces and separated by a comma, giving 1 234 567,50.
TEST(XsltFunctionsFormatNumber, DefaultFormatDeclaredByTheStylesheet) {
    std::string xsl = sheet(
        "<xsl:decimal-format decimal-separator=',' grouping-separator=' '/>"
        "<xsl:template match='/'><o><xsl:value-of select=\"format-number(1234567.5, '# ##0,00')\"/></o>"
        "</xsl:template>");
    EXPECT_EQ(run(xsl, "<r/>"), "<o>1 234 567,50</o>");
}

// Each call must fail the run: the output starts with "ERROR: " and contains the message. With no
// arguments the message is the fixed text "error() called".
TEST(XsltFunctionsError, FailsTheRunWithTheMessage) {
    struct {
        const char* call;
        const char* message;
    } cases[] = {
        {"error()", "error() called"},
        {"error('the price is missing')", "the price is missing"},
        {"error(QName('http://example.com/e', 'e:bad'), 'bad input seen')", "bad input seen"},
    };
    for (const auto& c : cases) {
        std::string xsl = sheet(std::string("<xsl:template match='/'><o><xsl:value-of select=\"") + c.call +
                                    "\"/></o></xsl:template>",
                                "2.0");
        std::string result = run(xsl, "<r/>");
        // rfind starting at position 0 can match only at index 0, so a result of 0 means the
        // prefix is present.
        EXPECT_EQ(result.rfind("ERROR: ", 0), 0u) << c.call << " gave " << result;
        EXPECT_NE(result.find(c.message), std::string::npos) << c.call << " gave " << result;
    }
}

// The template matches /r, so current() is r. Its second p has c Oslo, and Oslo occurs 3 times.
TEST(XsltFunctionsLibrary, PropertiesAvailabilityAndCurrent) {
    struct {
        const char* select;
        const char* expected;
    } cases[] = {
        {"system-property('xsl:version')", "1.0"},
        {"system-property('xsl:vendor')", "quorvel"},
        {"system-property('xs:version')", ""},
        {"element-available('xsl:for-each')", "true"},
        // Names are expanded QNames: an unprefixed one is in no namespace
        // (xsltproc agrees).
        {"element-available('value-of')", "false"},
        {"element-available('x:for-each')", "true"},
        {"system-property('x:version')", "1.0"},
        {"system-property('y:version')", ""},
        {"element-available('xsl:for-each-group')", "false"},
        {"function-available('key')", "true"},
        {"function-available('generate-id')", "true"},
        {"function-available('concat')", "true"},
        {"function-available('no-such-function')", "false"},
        {"count(//p[@c = current()/p[2]/@c])", "3"},
        {"regex-group(1)", ""},
    };
    // x is bound to the XSLT namespace and y to another one, so x:version and x:for-each answer as
    // xsl: names while y:version gives nothing.
    for (const auto& c : cases) {
        std::string xsl = sheet(std::string("<xsl:template match='/r'><o><xsl:value-of select=\"") + c.select +
                                    "\"/></o></xsl:template>",
                                "1.0",
                                " xmlns:x='http://www.w3.org/1999/XSL/Transform' xmlns:y='urn:y'"
                                " exclude-result-prefixes='x y'");
        std::string expected = c.expected[0] ? std::string("<o>") + c.expected + "</o>" : "<o/>";
        EXPECT_EQ(run(xsl, kCities), expected) << c.select;
    }
}

// function-available() takes a QName: from version 2.0 on, text that is
// none, or a prefix with no declaration, fails (version 1.0 answers
// false); in use-when it answers when compiling.
TEST(XsltFunctionsLibrary, FunctionAvailableTakesAQName) {
    // A row's expected text either starts with "<" and must match exactly, or names the kind of
    // failure.
    struct {
        const char* version;
        const char* body;
        const char* expected;
    } cases[] = {
        {"2.0", "<o><xsl:value-of select=\"function-available('concat'), function-available('Q{urn:x}f')\"/></o>",
         "<o>true false</o>"},
        {"2.0", "<o><xsl:value-of select=\"function-available('f?')\"/></o>", "ERROR: XTDE1400"},
        {"2.0", "<o><xsl:value-of select=\"function-available('p:f')\"/></o>", "ERROR: XTDE1400"},
        {"1.0", "<o><xsl:value-of select=\"function-available('p:f')\"/></o>", "<o>false</o>"},
        {"2.0",
         "<o><a xsl:use-when=\"function-available('concat')\"/><b xsl:use-when=\"function-available('nope')\"/>"
         "<c xsl:use-when=\"function-available('key')\"/></o>",
         "<o><a/><c/></o>"},
        {"2.0", "<o><a xsl:use-when=\"function-available('p:nope')\"/></o>", "COMPILE ERROR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Each body becomes the single template, run on <r/>.
        std::string out = run(sheet(std::string("<xsl:template match='/'>") + c.body + "</xsl:template>", c.version),
                              "<r/>");
        if (starts_with(c.expected, "<")) {
            EXPECT_EQ(out, c.expected);
        } else {
            // An expected text starting with 'C' means compiling must fail, anything else means
            // the run must fail; both must cite XTDE1400.
            EXPECT_TRUE(starts_with(out, c.expected[0] == 'C' ? "COMPILE ERROR" : "ERROR")) << out;
            EXPECT_NE(out.find("XTDE1400"), std::string::npos) << out;
        }
    }
}

// Inside a pattern, current() is the candidate node itself, so name() equals name(current()) for
// any element. Both children therefore give <m/>, and the plain '*' rule, with its lower default
// priority, is never chosen.
TEST(XsltFunctionsLibrary, CurrentInAPatternIsTheNodeBeingMatched) {
    // Priority 2 keeps r from going to the current() rule, which also matches r and would
    // otherwise tie with '/r' at the default priority.
    std::string xsl = sheet(
        "<xsl:template match='/r' priority='2'><o><xsl:apply-templates select='*'/></o></xsl:template>"
        "<xsl:template match='*[name() = name(current())]'><m/></xsl:template>"
        "<xsl:template match='*'><n/></xsl:template>",
        "2.0");
    EXPECT_EQ(run(xsl, "<r><p/><q/></r>"), "<o><m/><m/></o>");
}

// Only pic is declared with NDATA, so only it is unparsed and has a URI, pic.png. The internal
// entity txt and the undeclared name none both give empty strings.
TEST(XsltFunctionsLibrary, UnparsedEntityUri) {
    const char xml[] =
        "<!DOCTYPE r [<!NOTATION png SYSTEM 'image/png'><!ENTITY pic SYSTEM 'pic.png' NDATA png>"
        "<!ENTITY txt 'inline'>]><r/>";
    std::string xsl = sheet(
        "<xsl:template match='/'><o><xsl:value-of select=\"unparsed-entity-uri('pic')\"/>|"
        "<xsl:value-of select=\"unparsed-entity-uri('txt')\"/>|"
        "<xsl:value-of select=\"unparsed-entity-uri('none')\"/></o></xsl:template>");
    EXPECT_EQ(run(xsl, xml), "<o>pic.png||</o>");
}

// Worked: my:add(1, 2) is 1+2+100 = 103, and my:add(1) takes the default b=10, giving 111. The
// template's $a of 1000 is not seen, since $a in the body is the parameter. my:add(1, 2, 3) also
// gives 103. my:nothing has no func:result, so its out element is written nowhere and it yields
// nothing. my:fact(10) is 3628800.
TEST(XsltFunctionsStylesheetFunctions, ParametersResultsAndScope) {
    // Declaring func as an extension element prefix makes func:function, func:param and
    // func:result instructions rather than literal result elements.
    const std::string ns = " xmlns:func='http://exslt.org/functions' xmlns:my='urn:my' extension-element-prefixes='func'";
    std::string xsl = sheet(
        "<xsl:variable name='g' select='100'/>"
        "<func:function name='my:add'><func:param name='a'/><func:param name='b' select='10'/>"
        "<func:result select='$a + $b + $g'/></func:function>"
        "<func:function name='my:nothing'><out>written nowhere</out></func:function>"
        "<func:function name='my:fact'><func:param name='n'/>"
        "<func:result select='if ($n le 1) then 1 else $n * my:fact($n - 1)'/></func:function>"
        "<xsl:template match='/'><xsl:variable name='a' select='1000'/><o>"
        "<xsl:value-of select='my:add(1, 2)'/>|<xsl:value-of select='my:add(1)'/>|"
        "<xsl:value-of select='my:add(1, 2, 3)'/>|[<xsl:value-of select='my:nothing()'/>]|"
        "<xsl:value-of select='my:fact(10)'/></o></xsl:template>",
        "2.0", ns);
    std::string result = run(xsl, "<r/>");
    EXPECT_EQ(result, "<o>103|111|103|[]|3628800</o>");
}

// Every run's registry starts from one copy shared by all transformations:
// two stylesheets applied in turn to one document each see their own keys,
// decimal formats and stylesheet functions, a stylesheet function may take
// an EXSLT name for its run only, and the document's own functions come
// back when no run is on it.
TEST(XsltFunctionsStylesheetFunctions, EachRunSeesItsOwnFunctions) {
    // Both sheets use these namespaces. str is the EXSLT strings namespace, in which each sheet
    // defines its own str:concat.
    const std::string ns = " xmlns:func='http://exslt.org/functions' xmlns:my='urn:my' xmlns:str='http://exslt.org/strings'"
                           " extension-element-prefixes='func'";
    // The two sheets differ only in the key's use attribute, my:f's result and the decimal
    // separator. In both, str:concat answers 'own'.
    auto stylesheet = [&](const char* use, const char* result, const char* separator) {
        return sheet(std::string("<xsl:key name='k' match='p' use='") + use + "'/>" +
                         "<xsl:decimal-format name='d' decimal-separator='" + separator + "'/>"
                         "<func:function name='my:f'><func:result select=\"" + result + "\"/></func:function>"
                         "<func:function name='str:concat'><func:param name='x'/><func:result select=\"'own'\"/>"
                         "</func:function><xsl:template match='/'><o><xsl:value-of select=\"string-join(("
                         "my:f(), string(key('k', 'x')/@n), format-number(1.5, '0" + separator + "0', 'd'), str:concat(r/p)), '|')\"/>"
                         "</o></xsl:template>",
                     "1.0", ns);
    };
    // one keys on @a, so 'x' finds the p with n=1, and uses ','; two keys on @b, finding n=2, and
    // uses '~'.
    std::string one = stylesheet("@a", "'one'", ",");
    std::string two = stylesheet("@b", "'two'", "~");
    quorvel_xslt* x1 = quorvel_xslt_parse(one.data(), one.size());
    quorvel_xslt* x2 = quorvel_xslt_parse(two.data(), two.size());
    ASSERT_TRUE(x1 && x2) << quorvel_last_error();
    const char source[] = "<r><p a='x' n='1'/><p b='x' n='2'/></r>";
    quorvel_document* src = quorvel_parse_string(source, std::strlen(source), nullptr);
    ASSERT_NE(src, nullptr);
    // Two rounds alternate the stylesheets on one source, so a key, format or function left over
    // from one run would show in the next.
    for (int round = 0; round < 2; round++) {
        quorvel_document* out1 = quorvel_xslt_apply(x1, src);
        quorvel_document* out2 = quorvel_xslt_apply(x2, src);
        // On failure the last error message is compared instead, so it appears in the mismatch.
        EXPECT_EQ(out1 ? show(out1) : quorvel_last_error(), "<o>one|1|1,5|own</o>");
        EXPECT_EQ(out2 ? show(out2) : quorvel_last_error(), "<o>two|2|1~5|own</o>");
        quorvel_document_free(out1);
        quorvel_document_free(out2);
    }
    // Outside a run, EXSLT switched on: str:concat is the EXSLT function.
    ASSERT_EQ(quorvel_exslt_enable(src), 0);
    // With no run on the document, str:concat joins the n attributes 1 and 2 into "12", so neither
    // sheet's 'own' definition is in effect.
    quorvel_xpath_result* r = quorvel_xpath_eval(src, nullptr, "str:concat(/r/p/@n)");
    char* text = r ? quorvel_xpath_result_string(r) : nullptr;
    EXPECT_STREQ(text ? text : quorvel_last_error(), "12");
    quorvel_free_string(text);
    quorvel_xpath_result_free(r);
    quorvel_document_free(src);
    quorvel_xslt_free(x1);
    quorvel_xslt_free(x2);
}

// my:loop's result is always another call to itself, one level deeper each time.
TEST(XsltFunctionsStylesheetFunctions, EndlessRecursionFailsTheRun) {
    const std::string ns = " xmlns:func='http://exslt.org/functions' xmlns:my='urn:my' extension-element-prefixes='func'";
    std::string xsl = sheet(
        "<func:function name='my:loop'><func:param name='n'/><func:result select='my:loop($n + 1)'/></func:function>"
        "<xsl:template match='/'><o><xsl:value-of select='my:loop(1)'/></o></xsl:template>",
        "1.0", ns);
    std::string result = run(xsl, "<r/>");
    // The function-call limit, or under a sanitizer's larger frames the
    // expression-nesting guard that keeps the stack safe: either names its
    // depth limit and fails the run.
    EXPECT_TRUE(result.find("nested deeper than") != std::string::npos ||
                result.find("nested too deeply") != std::string::npos)
        << result;
}

// One body places func:result directly in a template, the other inside a for-each.
TEST(XsltFunctionsStylesheetFunctions, ResultOutsideAFunctionFailsTheRun) {
    // Before, the run stopped where func:result stood and handed out the
    // output so far as the whole result.
    const std::string ns = " xmlns:func='http://exslt.org/functions' extension-element-prefixes='func'";
    const char* bodies[] = {
        "<xsl:template match='/'><o>before<func:result select='1'/>after</o></xsl:template>",
        "<xsl:template match='/'><o><xsl:for-each select='r/a'><func:result>x</func:result></xsl:for-each></o>"
        "<p/></xsl:template>",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        std::string xsl = sheet(body, "1.0", ns);
        // The same sheet goes through both run() and apply_string(), and each must report the
        // error rather than output.
        for (const std::string& out : {run(xsl, "<r><a/></r>"), apply_string(xsl, "<r><a/></r>")}) {
            EXPECT_TRUE(starts_with(out, "ERROR: ")) << out;
            EXPECT_NE(out.find("func:result is used outside a func:function"), std::string::npos) << out;
        }
    }
}

// No stylesheet is applied to this document, so only plain XPath evaluation is involved.
TEST(XsltFunctionsBridge, PlainXPathKeepsTheStandardFunctions) {
    // Outside a run format-number knows no named formats and key() is not
    // there at all.
    const char xml[] = "<r/>";
    // sizeof xml - 1 leaves the terminating NUL out of the length.
    quorvel_document* doc = quorvel_parse_string(xml, sizeof xml - 1, nullptr);
    ASSERT_NE(doc, nullptr);
    quorvel_xpath_result* r = quorvel_xpath_eval(doc, nullptr, "format-number(1234.5, '#,##0.00')");
    ASSERT_NE(r, nullptr);
    char* text = quorvel_xpath_result_string(r);
    EXPECT_STREQ(text, "1,234.50");
    quorvel_free_string(text);
    quorvel_xpath_result_free(r);
    // Evaluating key() outside a run gives a null result, not a value.
    EXPECT_EQ(quorvel_xpath_eval(doc, nullptr, "key('k', 'v')"), nullptr);
    quorvel_document_free(doc);
}

}  // namespace

// A func:function call rebuilds the variable view for its body: the caller's
// variables are visible again for the rest of the calling expression.
TEST(XsltFunctionsStylesheetFunctions, CallerVariablesStayVisibleAfterACall) {
    // concat evaluates my:id(1), giving 1, then $v, giving 7. "17" shows $v is still found after
    // the call returns.
    const std::string ns = " xmlns:func='http://exslt.org/functions' xmlns:my='urn:my' extension-element-prefixes='func'";
    std::string xsl = sheet(
        "<func:function name='my:id'><func:param name='x'/><func:result select='$x'/></func:function>"
        "<xsl:template match='/'><xsl:variable name='v' select='7'/>"
        "<o><xsl:value-of select='concat(my:id(1), $v)'/></o></xsl:template>",
        "1.0", ns);
    EXPECT_EQ(run(xsl, "<r/>"), "<o>17</o>");
}

// snapshot() copies a node together with its ancestors (their names,
// attributes and namespaces, not their other children), so the copy's
// parent, ancestors and root answer as the original's did, while the copy
// is a node of its own.
TEST(XsltFunctionsSnapshot, CopyKeepsItsAncestors) {
    // item sits in the first sec between x and y, holds the text t and an element b, and carries
    // p:k and m. doc also holds a comment and a second sec.
    const char* source =
        "<doc xmlns:p='urn:p' id='d'><!--c--><sec n='1'><x/><item p:k='v' m='2'>t<b/></item><y/></sec>"
        "<sec n='2'/></doc>";
    struct {
        const char* name;
        const char* version;
        const char* select;
        const char* expected;
    } cases[] = {
        {"parent name", "3.0", "name(snapshot(//item)/..)", "sec"},
        {"parent attribute", "3.0", "snapshot(//item)/../@n", "1"},
        {"ancestor names", "3.0", "string-join(snapshot(//item)/ancestor::*/name(), ',')", "doc,sec"},
        {"grandparent attribute", "3.0", "snapshot(//item)/ancestor::doc/@id", "d"},
        {"other children gone", "3.0", "count(snapshot(//item)/../*)", "1"},
        {"siblings gone", "3.0", "count(snapshot(//item)/preceding-sibling::node())", "0"},
        {"top children gone", "3.0", "count(snapshot(//item)/ancestor::doc/node())", "1"},
        {"root is a document", "3.0", "(snapshot(//item)/ancestor::node())[1] instance of document-node()", "true"},
        {"top element under the root", "3.0", "name((snapshot(//item)/ancestor::node())[1]/*)", "doc"},
        {"content is deep", "3.0", "count(snapshot(//item)//node())", "2"},
        {"content string", "3.0", "string(snapshot(//sec[1]))", "t"},
        {"not the same node", "3.0", "snapshot(//item) is //item", "false"},
        {"not in the source tree", "3.0", "(snapshot(//item)/ancestor::node())[1] is /", "false"},
        {"namespaces in scope", "3.0", "string(snapshot(//item)/../namespace::*[name() = 'p'])", "urn:p"},
        {"attribute keeps its element", "3.0", "name(snapshot(//item/@m)/..)", "item"},
        {"attribute value", "3.0", "string(snapshot(//item/@m))", "2"},
        {"attribute in a namespace", "3.0", "namespace-uri(snapshot(//item/@*[local-name()='k']))", "urn:p"},
        {"attribute's element is shallow", "3.0", "count(snapshot(//item/@m)/../node())", "0"},
        {"attribute's element keeps attributes", "3.0", "count(snapshot(//item/@m)/../@*)", "2"},
        {"attribute ancestors", "3.0", "string-join(snapshot(//item/@m)/ancestor::*/name(), ',')",
         "doc,sec,item"},
        {"text node parent", "3.0", "name(snapshot(//item/text())/..)", "item"},
        {"text node root", "3.0", "name((snapshot(//item/text())/ancestor::node())[1]/*)", "doc"},
        {"comment at top of element", "3.0", "name(snapshot(/doc/comment())/..)", "doc"},
        {"top element", "3.0", "snapshot(/doc)/.. instance of document-node()", "true"},
        {"several nodes, separate trees", "3.0", "(snapshot(//sec)[1]/ancestor::node())[1] is (snapshot(//sec)[2]/ancestor::node())[1]",
         "false"},
        {"several nodes in order", "3.0", "string-join(for $s in snapshot(//sec) return string($s/@n), ',')", "1,2"},
        {"document node", "3.0", "count(snapshot(/)/doc/sec)", "2"},
        {"document node copy", "3.0", "snapshot(/) is /", "false"},
        {"document node with comment", "3.0", "count(snapshot(/)//comment())", "1"},
        {"empty", "3.0", "count(snapshot(()))", "0"},
        {"2.0 stylesheet", "2.0", "name(snapshot(//item)/..)", "sec"},
    };
    // Each select goes in its own template at the row's version. p is declared for the namespace
    // rows and excluded from the output.
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        std::string xsl = sheet(std::string("<xsl:template match='/'><o><xsl:value-of select=\"") + t.select +
                                    "\"/></o></xsl:template>",
                                t.version, " xmlns:p='urn:p' exclude-result-prefixes='p'");
        EXPECT_EQ(run(xsl, source), std::string("<o>") + t.expected + "</o>");
    }
}

// Nodes of temporary trees and of trees made without a document node keep
// their ancestors the same way, and copying a snapshot writes only the node.
TEST(XsltFunctionsSnapshot, TemporaryTreesAndCopies) {
    // Worked: snapshot of c in $v keeps a and b as ancestors. The copy's root then holds a, b and
    // c but not d, so it counts 3 elements.
    struct {
        const char* name;
        const char* body;
        const char* expected;
    } cases[] = {
        {"temporary tree",
         "<xsl:variable name='v'><a k='1'><b><c/></b><d/></a></xsl:variable>"
         "<o><xsl:value-of select=\"string-join(snapshot($v//c)/ancestor::*/name(), ','), count((snapshot($v//c)/ancestor::node())[1]//*)\"/></o>",
         "<o>a,b 3</o>"},
        {"element without document node",
         "<xsl:variable name='v' as='element()'><a k='1'><b><c/></b><d/></a></xsl:variable>"
         "<o><xsl:value-of select=\"string-join(snapshot($v//c)/ancestor::node()/name(), ',') = "
         "string-join($v//c/ancestor::node()/name(), ','), string-join(snapshot($v//c)/ancestor::*/name(), ',')\"/></o>",
         "<o>true a,b</o>"},
        {"top-level text of a temporary tree",
         "<xsl:variable name='v'>x<a/></xsl:variable>"
         "<o><xsl:value-of select=\"snapshot($v/text())/.. instance of document-node()\"/></o>",
         "<o>true</o>"},
        {"copy-of writes the node alone",
         "<o><xsl:copy-of select='snapshot(//item)'/></o>", "<o><item m=\"2\">t</item></o>"},
        {"xsl:copy of the copy", "<o><xsl:for-each select='snapshot(//item)'><xsl:copy/></xsl:for-each></o>",
         "<o><item/></o>"},
        {"xsl:element from the copy's parent",
         "<o><xsl:for-each select='snapshot(//item)'><xsl:element name='{name(..)}'/></xsl:for-each></o>",
         "<o><sec/></o>"},
        {"copy-of an attribute's element",
         "<o><xsl:copy-of select='snapshot(//item/@m)/..'/></o>", "<o><item m=\"2\"/></o>"},
    };
    // All rows share one 3.0 template and one source, in which item holds only its text, so
    // copy-of writes the item with just t.
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        std::string xsl = sheet(std::string("<xsl:template match='/'>") + t.body + "</xsl:template>", "3.0");
        EXPECT_EQ(run(xsl, "<doc><sec n='1'><item m='2'>t</item></sec></doc>"), t.expected);
    }
}
