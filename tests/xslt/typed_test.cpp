// Declared types (as=), use-when, and the xsl:number, xsl:sort and
// parameter-passing rules that XSLT 2.0 and 3.0 stylesheets rely on; the
// compile-time checks of XSLT elements' attributes and of where their
// children stand.
#include <gtest/gtest.h>

#include <string>

#include "xslt_run_support.h"

namespace {

using xslt_run_test::check_rows;
using xslt_run_test::row;
using xslt_run_test::run;
using xslt_run_test::sheet;
using xslt_run_test::starts_with;

// Extra namespace declarations handed to sheet by the rows that write xs: types. It binds the
// prefix xs to the XML Schema namespace and lists it in exclude-result-prefixes, so the expected
// outputs carry no xmlns:xs declaration.
constexpr const char* kXs = " xmlns:xs='http://www.w3.org/2001/XMLSchema' exclude-result-prefixes='xs'";

// Checks that a variable with an as type holds the sequence its content makes rather than a
// temporary tree. In the first row two xsl:sequence instructions give the integers 1, 2 and 3, so
// count is 3 and sum is 1 + 2 + 3 = 6. Text nodes would have joined into one node with count 1.
TEST(XsltTyped, DeclaredTypesBindTheSequenceMade) {
    // Each row gives a name, the stylesheet version, the template body, the source document and
    // the expected output, in that order. A sixth field, when present, adds declarations to the
    // stylesheet element.
    const row rows[] = {
        {"integers made by xsl:sequence stay numbers", "3.0",
         "<xsl:template match='/'><xsl:variable name='n' as='xs:integer*'><xsl:sequence select='1, 2'/>"
         "<xsl:sequence select='3'/></xsl:variable><o c='{count($n)}' s='{sum($n)}'/></xsl:template>",
         "<r/>", "<o c=\"3\" s=\"6\"/>", kXs},
        {"attributes made in a variable stay attributes", "3.0",
         "<xsl:template match='/'><xsl:variable name='a' as='attribute()*'><xsl:attribute name='x'>1</xsl:attribute>"
         "<xsl:attribute name='y' select='2'/></xsl:variable><o><xsl:sequence select='$a'/></o></xsl:template>",
         "<r/>", "<o x=\"1\" y=\"2\"/>"},
        {"an element variable is the element: applying templates to it does not start at /", "3.0",
         "<xsl:template match='/'><xsl:variable name='e' as='element()'><e>t</e></xsl:variable>"
         "<o><xsl:apply-templates select='$e'/></o></xsl:template><xsl:template match='e'>[<xsl:value-of select='.'/>]"
         "</xsl:template>",
         "<r/>", "<o>[t]</o>"},
        {"text content converts to the declared atomic type", "3.0",
         "<xsl:template match='/'><xsl:variable name='n' as='xs:integer'><xsl:value-of select='40'/></xsl:variable>"
         "<o><xsl:value-of select='$n + 2'/></o></xsl:template>",
         "<r/>", "<o>42</o>", kXs},
        {"a template parameter converts what the caller passed", "3.0",
         "<xsl:template match='/'><xsl:call-template name='t'><xsl:with-param name='p'>7</xsl:with-param>"
         "</xsl:call-template></xsl:template><xsl:template name='t'><xsl:param name='p' as='xs:double'/>"
         "<o><xsl:value-of select='$p * 2'/></o></xsl:template>",
         "<r/>", "<o>14</o>", kXs},
        {"source nodes bound by xsl:sequence keep their identity", "3.0",
         "<xsl:template match='/'><xsl:variable name='s' as='element()*'><xsl:sequence select='r/a'/></xsl:variable>"
         "<o><xsl:value-of select='$s[1] is r/a[1]'/></o></xsl:template>",
         "<r><a/><a/></r>", "<o>true</o>"},
    };
    // The element count of the row array is sizeof the whole array divided by the size of one row;
    // check_rows runs every row and compares each output.
    check_rows(rows, sizeof rows / sizeof *rows);
}

// A variable holds the value with its type: an xs:float reads back as a
// float (not widened to a double's digits), an exact decimal or large
// integer keeps its digits, a derived integer type stays that type.
TEST(XsltTyped, VariablesKeepTheTypeOfTheirValue) {
    // The float written as 0.009 must print as 0.009 both in a global variable with as and in a
    // local one without. If it were widened to a double, more digits would show. The integer
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so its exact digits, and
    // 9007199254740995 after adding 2, prove that integers are not stored as doubles.
    const row rows[] = {
        {"an xs:float keeps single precision", "3.0",
         "<xsl:variable name='f' select='xs:float(0.009)' as='xs:float'/><xsl:template match='/'>"
         "<xsl:variable name='g' select='xs:float(0.009)'/><o><xsl:value-of select='$f, $g, $f instance of xs:float'/>"
         "</o></xsl:template>",
         "<r/>", "<o>0.009 0.009 true</o>", kXs},
        {"a decimal keeps its digits", "3.0",
         "<xsl:template match='/'><xsl:variable name='d' select='xs:decimal(\"12345678901234567.25\")'/>"
         "<o><xsl:value-of select='$d'/></o></xsl:template>",
         "<r/>", "<o>12345678901234567.25</o>", kXs},
        {"a large integer keeps its digits", "3.0",
         "<xsl:template match='/'><xsl:variable name='i' select='9007199254740993'/>"
         "<o><xsl:value-of select='$i, $i + 2'/></o></xsl:template>",
         "<r/>", "<o>9007199254740993 9007199254740995</o>"},
        {"a derived integer type stays that type", "3.0",
         "<xsl:template match='/'><xsl:param name='s' select='xs:unsignedShort(7)'/>"
         "<o><xsl:value-of select='$s instance of xs:unsignedShort, $s instance of xs:byte'/></o></xsl:template>",
         "<r/>", "<o>true false</o>", kXs},
    };
    // The row count comes from sizeof in the same way as in the tests above.
    check_rows(rows, sizeof rows / sizeof *rows);
}

// Two node values order by number in a version 1.0 stylesheet, as XPath 1.0
// orders node sets; from version 2.0 on they are untyped values and order
// as strings.
TEST(XsltTyped, TypedTextKeepsItsTypeInAVariable) {
    // The QName row declares the prefix my itself, so xsl:element can build an element in urn:my.
    // The output element gets an xmlns:my declaration because that prefix is not excluded. Adding
    // a one-day duration to the last day of a month must roll over to the next month, which only a
    // value still typed as xs:date does.
    const row rows[] = {
        {"a QName is written as its lexical form", "2.0",
         "<xsl:template match='/'><xsl:variable name='q' select=\"xs:QName('my:v')\"/>"
         "<o><xsl:value-of select='$q, string($q), namespace-uri-from-QName($q)'/>"
         "<xsl:element name='{$q}'/></o></xsl:template>",
         "<r/>", "<o xmlns:my=\"urn:my\">my:v my:v urn:my<my:v/></o>",
         " xmlns:xs='http://www.w3.org/2001/XMLSchema' xmlns:my='urn:my' exclude-result-prefixes='xs'"},
        {"a date stays a date", "2.0",
         "<xsl:template match='/'><xsl:variable name='d' select=\"xs:date('2020-01-31')\"/>"
         "<o><xsl:value-of select=\"$d instance of xs:date, $d + xs:dayTimeDuration('P1D')\"/></o></xsl:template>",
         "<r/>", "<o>true 2020-02-01</o>", kXs},
    };
    // std::size gives the same row count as the sizeof division used elsewhere.
    check_rows(rows, std::size(rows));
}

// Under numeric comparison a = 10 is greater than b = 9, and no child is below 9, which gives true
// and 0. Under string comparison "10" sorts before "9", so a > b is false. Then "10" and "100"
// compare less than "9" while "9" does not, which gives 2.
TEST(XsltTyped, NodeValuesOrderByStylesheetVersion) {
    // One body serves all three rows, so only the version attribute of the stylesheet differs
    // between them.
    const char* body = "<xsl:template match='/r'><o><xsl:value-of select='a &gt; b'/>"
                       "<xsl:value-of select='count(*[. &lt; ../b])'/></o></xsl:template>";
    // The values are chosen so that numeric and string order disagree: 10 against 9, and 100,
    // whose first digit also sorts below 9.
    const char* source = "<r><a>10</a><b>9</b><c>100</c></r>";
    const row rows[] = {
        {"version 1.0 compares numbers", "1.0", body, source, "<o>true0</o>"},
        {"version 2.0 compares strings", "2.0", body, source, "<o>false2</o>"},
        {"version 3.0 compares strings", "3.0", body, source, "<o>false2</o>"},
    };
    check_rows(rows, sizeof rows / sizeof *rows);
}

// Every body binds a value that does not match the variable's declared type, and each one must
// stop the run with XTTE0570. The cases are: a boolean for an integer; two elements for exactly
// one; text that does not cast to an integer; an element for an attribute; integers for strings,
// with no promotion; 1.5 for an integer; a string literal for a date, since only untyped values
// cast; a double for a decimal; a wrong element name; an r among a's; and an attribute of the
// wrong name.
TEST(XsltTyped, ValuesThatDoNotFitTheTypeFailTheRun) {
    // The bodies become the content of a single template matching /, so they may use xsl:variable
    // followed by output.
    const char* const bodies[] = {
        "<xsl:variable name='v' as='xs:integer' select='true()'/><o><xsl:value-of select='$v'/></o>",
        "<xsl:variable name='v' as='element()'><a/><b/></xsl:variable><o><xsl:copy-of select='$v'/></o>",
        "<xsl:variable name='v' as='xs:integer'>abc</xsl:variable><o><xsl:value-of select='$v'/></o>",
        "<xsl:variable name='v' as='attribute()'><e/></xsl:variable><o><xsl:copy-of select='$v'/></o>",
        "<xsl:variable name='v' as='xs:string*'><xsl:sequence select='1, 2'/></xsl:variable><o>{$v}</o>",
        "<xsl:variable name='v' as='xs:string*' select=\"'a', 2\"/><o>{$v}</o>",
        "<xsl:variable name='v' as='xs:integer' select='1.5'/><o>{$v}</o>",
        "<xsl:variable name='v' as='xs:date' select=\"'2001-01-01'\"/><o>{$v}</o>",
        "<xsl:variable name='v' as='xs:decimal' select='1e0'/><o>{$v}</o>",
        "<xsl:variable name='v' as='element(b)'><a/></xsl:variable><o>{$v}</o>",
        "<xsl:variable name='v' as='element(a)+' select='r, r/a'/><o>{$v}</o>",
        "<xsl:variable name='v' as='attribute(j)' select='r/a/@k'/><o>{$v}</o>",
    };
    // One stylesheet is built and run per body, so each failure is reported on its own.
    for (const char* body : bodies) {
        // SCOPED_TRACE attaches the body to any failed expectation inside this loop iteration, so
        // the failing case can be found.
        SCOPED_TRACE(body);
        // expand-text='yes' is added so that the {$v} text value templates in the bodies are
        // evaluated. The source gives r/a a k attribute, so the attribute() cases have a real node
        // to test.
        std::string out = run(sheet(std::string("<xsl:template match='/'>") + body + "</xsl:template>", "3.0",
                                    std::string(kXs) + " expand-text='yes'"),
                              "<r><a k='1'/></r>");
        // Only the start of the output is checked: the error code after the ERROR: prefix, not the
        // rest of the message.
        EXPECT_TRUE(starts_with(out, "ERROR: XTTE0570")) << out;
    }
    // A value a caller passes that does not fit the parameter's type.
    std::string out = run(sheet("<xsl:template match='/'><xsl:call-template name='t'><xsl:with-param name='p' "
                                "select='3'/></xsl:call-template></xsl:template><xsl:template name='t'>"
                                "<xsl:param name='p' as='xs:date'/><o><xsl:value-of select='$p'/></o></xsl:template>",
                                "3.0", kXs),
                          "<r/>");
    // When the mismatch is a value passed by xsl:with-param into a typed xsl:param, the code must
    // be XTTE0590, not the variable code XTTE0570.
    EXPECT_TRUE(starts_with(out, "ERROR: XTTE0590")) << out;
}

// A value the caller passes for a typed stylesheet parameter is converted
// to the type (a string as untyped text), or fails the run.
TEST(XsltTyped, PassedParametersConvertToTheDeclaredType) {
    // Both stylesheet parameters have defaults of 0, so a run without overrides still compiles.
    // The select tests the dynamic type of each value and adds 1 to $n.
    const std::string xsl = sheet("<xsl:param name='d' as='xs:double' select='0'/><xsl:param name='n' as='xs:integer'"
                                  " select='0'/><xsl:template match='/'><o><xsl:value-of select="
                                  "'$d instance of xs:double, $n instance of xs:integer, $n + 1'/></o></xsl:template>",
                                  "3.0", kXs);
    // The values passed in are XPath expressions. "1" is an integer that promotes to xs:double.
    // "'41'" is a string, which is converted as untyped text to the integer 41, and 41 + 1 gives
    // 42.
    EXPECT_EQ(run(xsl, "<r/>", {{"d", "1"}, {"n", "'41'"}}), "<o>true true 42</o>");
    // A boolean has no conversion to xs:double, so passing true() must fail with the parameter
    // code.
    EXPECT_TRUE(starts_with(run(xsl, "<r/>", {{"d", "true()"}}), "ERROR: XTTE0590"));
    // The string 'x' does not cast to xs:integer, so it fails in the same way.
    EXPECT_TRUE(starts_with(run(xsl, "<r/>", {{"n", "'x'"}}), "ERROR: XTTE0590"));
}

// Values that fit after conversion: untyped values cast, numbers promoted
// to xs:double, URIs to xs:string; values already of the type kept.
TEST(XsltTyped, ValuesConvertToTheDeclaredType) {
    // An integer, a decimal and an xs:float must all become xs:double. An xs:anyURI becomes an
    // xs:string, so its instance of xs:anyURI test is false. An xs:untypedAtomic '7' casts to the
    // integer 7, and 7 + 1 gives 8. Element tests compare expanded names: the source's p:b and the
    // stylesheet's q:b share the namespace urn:q, so both b elements match.
    const row rows[] = {
        {"numbers promote to xs:double", "3.0",
         "<xsl:template match='/'><xsl:variable name='v' as='xs:double*' select='1, 2.5, xs:float(0.5)'/>"
         "<o><xsl:value-of select='for $i in $v return $i instance of xs:double'/></o></xsl:template>",
         "<r/>", "<o>true true true</o>", kXs},
        {"a URI promotes to xs:string, an untyped value casts", "3.0",
         "<xsl:template match='/'><xsl:variable name='u' as='xs:string' select=\"xs:anyURI('http://a/')\"/>"
         "<xsl:variable name='n' as='xs:integer' select=\"xs:untypedAtomic('7')\"/>"
         "<o><xsl:value-of select='$u instance of xs:anyURI, $u, $n + 1'/></o></xsl:template>",
         "<r/>", "<o>false http://a/ 8</o>", kXs},
        {"named element and attribute types compare expanded names", "3.0",
         "<xsl:template match='/'><xsl:variable name='e' as='element(q:b)+' select='//p:b'/>"
         "<xsl:variable name='a' as='attribute(k)' select='//@k'/><xsl:variable name='m' as='element(m)*'>"
         "<m/><m/></xsl:variable><o><xsl:value-of select='count($e), string($a), count($m)'/></o></xsl:template>",
         "<r xmlns:p='urn:q'><p:b k='v'/><p:b/></r>", "<o>2 v 2</o>", " xmlns:q='urn:q' exclude-result-prefixes='q'"},
        {"dates, strings and derived types are kept", "3.0",
         "<xsl:template match='/'><xsl:variable name='d' as='xs:date*' select=\"xs:date('2001-02-03')\"/>"
         "<xsl:variable name='s' as='xs:string*' select=\"'a', xs:NCName('b')\"/>"
         "<xsl:variable name='n' as='xs:integer' select='xs:short(4)'/>"
         "<o><xsl:value-of select='$d, $s, $n'/></o></xsl:template>",
         "<r/>", "<o>2001-02-03 a b 4</o>", kXs},
    };
    // The row count is again the array size divided by one row's size.
    check_rows(rows, sizeof rows / sizeof *rows);
}

// Copying the element a into o first, then its attribute k, adds an attribute after a child node,
// which must fail at run time with XTDE0410.
TEST(XsltTyped, AnAttributeAfterChildrenIsAnError) {
    // The source element a carries the attribute k, so the second xsl:sequence really yields an
    // attribute node.
    std::string out = run(sheet("<xsl:template match='/'><o><xsl:sequence select='r/a'/><xsl:sequence select='r/a/@k'/>"
                                "</o></xsl:template>",
                                "3.0"),
                          "<r><a k='v'/></r>");
    // Only the prefix and the code are checked here; the full message is checked in a later test.
    EXPECT_TRUE(starts_with(out, "ERROR: XTDE0410")) << out;
}

// use-when is evaluated when the stylesheet compiles. Left-out elements never run, and a left-out
// xsl:include never loads its file, so the missing file raises no error. On a literal result
// element the attribute must be in the XSLT namespace, as xsl:use-when. A static parameter whose
// value is false() chooses the skip text.
TEST(XsltTyped, UseWhenLeavesPartsOutAtCompileTime) {
    // The third row's second template also matches /, and it wins only because the first one is
    // removed at compile time.
    const row rows[] = {
        {"an instruction and a literal result element left out", "3.0",
         "<xsl:template match='/'><o><xsl:value-of select='1' use-when='false()'/><xsl:value-of select='2'/>"
         "<x xsl:use-when='1 = 2'/><y xsl:use-when='true()'/></o></xsl:template>",
         "<r/>", "<o>2<y/></o>"},
        {"a static parameter decides", "3.0",
         "<xsl:param name='RUN' select='false()' static='yes'/><xsl:template match='/'><o>"
         "<xsl:text use-when='$RUN'>run</xsl:text><xsl:text use-when='not($RUN)'>skip</xsl:text></o></xsl:template>",
         "<r/>", "<o>skip</o>"},
        {"an excluded include of a missing file and an excluded template", "3.0",
         "<xsl:include href='no-such-module.xsl' use-when='false()'/><xsl:template match='/' use-when='false()'>"
         "<bad/></xsl:template><xsl:template match='/'><o/></xsl:template>",
         "<r/>", "<o/>"},
    };
    // The rows run first; the checks below cover use-when spelled without the XSLT namespace and a
    // use-when that does not parse.
    check_rows(rows, sizeof rows / sizeof *rows);
    // The value is not valid XPath, but without the xsl: prefix on a literal result element it is
    // an ordinary attribute, so it is copied to the output unchanged.
    std::string out = run(sheet("<xsl:template match='/'><o use-when='not///valid'/></xsl:template>", "3.0"), "<r/>");
    // The expected output shows the attribute copied as written.
    EXPECT_EQ(out, "<o use-when=\"not///valid\"/>") << "use-when without the XSLT namespace is a plain attribute";
    // '((' does not parse. A use-when that does not parse is a compile error, and it names the
    // element and the attribute.
    out = run(sheet("<xsl:template match='/'><xsl:text use-when='(('>t</xsl:text></xsl:template>", "3.0"), "<r/>");
    // The prefix check requires the message to start with the element name, its line and the
    // attribute name use-when.
    EXPECT_TRUE(starts_with(out, "COMPILE ERROR: xsl:text at line 1: use-when")) << out;
}

// An element test's type annotation that names no type is refused wherever a
// stylesheet of version 2.0 or later writes one: when it compiles, naming the
// code and the expression, or, where the expression is read as the run meets
// it (value templates, xsl:evaluate), as the run fails; a name that is a type
// is read in the namespaces in scope. XPath 1.0 rules have no such tests:
// a version 1.0 stylesheet's keep matching no node.
TEST(XsltTyped, TypeAnnotationsThatNameNoTypeAreRefused) {
    // Two prefixes reach the XML Schema namespace: xs and z. The prefix p reaches urn:p, where no
    // types are defined. All three are excluded from the output.
    constexpr const char* kDecl =
        " xmlns:xs='http://www.w3.org/2001/XMLSchema' xmlns:p='urn:p' xmlns:z='http://www.w3.org/2001/XMLSchema'"
        " exclude-result-prefixes='xs p z'";
    // Each place with %T standing for the test element(*, A); what it gives
    // when A is xs:untyped (every element) and when no element has A.
    const struct {
        // The label shown in the trace for this place.
        const char* name;
        // A stylesheet fragment in which %T marks where the element test goes.
        const char* body;
        bool later_only;  // a version 2.0 or later instruction or attribute
        bool at_run;      // read as the run meets it
        // The expected output when the test matches both elements of <r><c/></r>, as xs:untyped
        // does. For example, count gives 2; the descending sort of count(self::%T[self::c]) puts
        // c, with a key of 1, before r, with 0; and the level-any number of c counts r and c,
        // giving 2.
        const char* every;
        // The expected output when no element matches. The sort keys are then all 0, which leaves
        // document order r then c; xsl:number writes nothing; and group-starting-with makes a
        // single group.
        const char* none;
    } places[] = {
        {"select", "<xsl:template match='/'><o><xsl:value-of select='count(//%T)'/></o></xsl:template>", false, false,
         "<o>2</o>", "<o>0</o>"},
        {"test", "<xsl:template match='/'><o><xsl:if test='//%T'>y</xsl:if></o></xsl:template>", false, false,
         "<o>y</o>", "<o/>"},
        {"match pattern",
         "<xsl:template match='/'><o><xsl:apply-templates select='//c'/></o></xsl:template>"
         "<xsl:template match='%T'>y</xsl:template>",
         false, false, "<o>y</o>", "<o/>"},
        {"attribute value template", "<xsl:template match='/'><o n='{count(//%T)}'/></xsl:template>", false, true,
         "<o n=\"2\"/>", "<o n=\"0\"/>"},
        {"xsl:sort select",
         "<xsl:template match='/'><o><xsl:for-each select='//*'><xsl:sort select='count(self::%T[self::c])' "
         "data-type='number' order='descending'/><xsl:value-of select='name()'/></xsl:for-each></o></xsl:template>",
         false, false, "<o>cr</o>", "<o>rc</o>"},
        {"xsl:key use",
         "<xsl:key name='k' match='c' use='count(//%T)'/>"
         "<xsl:template match='/'><o><xsl:value-of select='count(key(\"k\", 2))'/></o></xsl:template>",
         false, false, "<o>1</o>", "<o>0</o>"},
        {"xsl:key match pattern",
         "<xsl:key name='k' match='%T' use='name()'/>"
         "<xsl:template match='/'><o><xsl:value-of select='count(key(\"k\", \"c\"))'/></o></xsl:template>",
         false, false, "<o>1</o>", "<o>0</o>"},
        {"xsl:number count pattern",
         "<xsl:template match='/'><o><xsl:for-each select='//c'><xsl:number count='%T' level='any'/>"
         "</xsl:for-each></o></xsl:template>",
         false, false, "<o>2</o>", "<o/>"},
        {"group-starting-with pattern",
         "<xsl:template match='/'><o><xsl:for-each-group select='//*' group-starting-with='%T'>"
         "<g/></xsl:for-each-group></o></xsl:template>",
         true, false, "<o><g/><g/></o>", "<o><g/></o>"},
        {"use-when", "<xsl:template match='/'><o><xsl:text use-when='exists(//%T)'>y</xsl:text></o></xsl:template>",
         true, false, "<o>y</o>", "<o/>"},
        {"text value template",
         "<xsl:template match='/'><o xsl:expand-text='yes'>{count(//%T)}</o></xsl:template>", true, true,
         "<o>2</o>", "<o>0</o>"},
        {"xsl:evaluate", "<xsl:template match='/'><o><xsl:evaluate xpath='\"count(//%T)\"' context-item='.'/></o>"
         "</xsl:template>",
         true, true, "<o>2</o>", "<o>0</o>"},
    };
    // Each annotation tried inside element(*, ...), with the error code expected when it names no
    // type.
    const struct {
        const char* annotation;
        // xs:foo, p:T, Q{urn:p}T, untyped without a prefix and z:nope name no type and give
        // XPST0008. nope:T uses an undeclared prefix and gives XPST0081.
        const char* code;  // NULL: a type
        // True when the type matches every element of the source. z:untyped is xs:untyped under
        // another prefix, and anyType is written as an expanded name. xs:integer is a type, but no
        // element carries it, so it matches none.
        bool every;
    } annotations[] = {
        {"xs:foo", "XPST0008", false},       {"p:T", "XPST0008", false},
        {"Q{urn:p}T", "XPST0008", false},    {"untyped", "XPST0008", false},
        {"nope:T", "XPST0081", false},       {"z:nope", "XPST0008", false},
        {"xs:untyped", nullptr, true},       {"z:untyped", nullptr, true},
        {"Q{http://www.w3.org/2001/XMLSchema}anyType", nullptr, true},
        {"xs:integer", nullptr, false},
    };
    // Replaces every occurrence of from in text and returns the result.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        // The search resumes just after each inserted text. Otherwise a replacement that contains
        // from, as "<xsl:template version='1.0' " contains "<xsl:template ", would be found again
        // and expanded without end.
        for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
        return text;
    };
    // Every place is crossed with every annotation, which gives 12 × 10 runs against the source
    // <r><c/></r>.
    for (const auto& place : places) {
        for (const auto& a : annotations) {
            // For example, the annotation xs:foo gives element(*, xs:foo), which replaces %T.
            const std::string test = std::string("element(*, ") + a.annotation + ")";
            const std::string body = replaced(place.body, "%T", test);
            SCOPED_TRACE(std::string(place.name) + ": " + body);
            // Every run uses version 3.0 with kDecl, so the xs, p and z bindings are in scope at
            // every place.
            const std::string got = run(sheet(body, "3.0", kDecl), "<r><c/></r>");
            // A null code means the annotation is a type, so the run must succeed with the every
            // or none output.
            if (!a.code) {
                EXPECT_EQ(got, a.every ? place.every : place.none);
            } else if (place.at_run) {
                EXPECT_TRUE(starts_with(got, "ERROR: ")) << got;
                EXPECT_NE(got.find(a.code), std::string::npos) << got;
            } else {
                // Every other place fails at compile time, and the message must name both the code
                // and the whole element test as it was written.
                EXPECT_TRUE(starts_with(got, "COMPILE ERROR: ")) << got;
                EXPECT_NE(got.find(a.code), std::string::npos) << got;
                EXPECT_NE(got.find(test), std::string::npos) << got;
            }
            // Under XPath 1.0 rules: the whole stylesheet's, or one
            // element's in a later one.
            if (place.later_only || !a.code) continue;
            // This check is reached only for annotations that name no type, and only where the
            // construct also exists in 1.0. A 1.0 stylesheet must then compile and behave as if
            // nothing matched.
            EXPECT_EQ(run(sheet(body, "1.0", kDecl), "<r><c/></r>"), place.none);
            // Adds version='1.0' to every xsl:template and xsl:key of the body, so that only those
            // elements use 1.0 rules inside a 3.0 stylesheet.
            const std::string old_rules =
                replaced(replaced(body, "<xsl:template ", "<xsl:template version='1.0' "), "<xsl:key ",
                         "<xsl:key version='1.0' ");
            // Each element under the 1.0 rule must likewise give the no-match output rather than
            // an error.
            EXPECT_EQ(run(sheet(old_rules, "3.0", kDecl), "<r><c/></r>"), place.none);
        }
    }
    // One value template's text under two bindings of its prefix: each
    // place reads its own.
    const std::string twice = run(sheet("<xsl:template match='/'><a n='{count(//element(*, z:untyped))}'/>"
                                        "<b xmlns:z='urn:p' n='{count(//element(*, z:untyped))}'/></xsl:template>",
                                        "3.0", kDecl),
                                  "<r><c/></r>");
    // The first value template reads z as the XML Schema namespace and would succeed. The second
    // element rebinds z to urn:p, so its template names no type and the run must fail.
    EXPECT_TRUE(starts_with(twice, "ERROR: ")) << twice;
    // The message must cite z:untyped, which shows that the second template was read with its own
    // binding and not the first template's.
    EXPECT_NE(twice.find("XPST0008: z:untyped names no type"), std::string::npos) << twice;
}

// A prefix in a type test is read in the namespaces in scope at the
// element that holds the expression or type, its own declarations included
// (not only those of its parent). t is bound on that element alone, and to
// another namespace on the stylesheet, where no type of that name is.
TEST(XsltTyped, TypePrefixesAreReadWhereTheInstructionDeclaresThem) {
    // At stylesheet level t is bound to a namespace that holds no types, so any t:untyped read
    // there would be refused.
    constexpr const char* kDecl = " xmlns:t='urn:not-types' exclude-result-prefixes='t'";
    // This declaration goes onto the element that holds the expression, and it binds t to the XML
    // Schema namespace at that element only.
    constexpr const char* kT = " xmlns:t='http://www.w3.org/2001/XMLSchema'";
    const struct {
        const char* name;
        // The body contains %D once, on the element whose attribute uses t:.
        const char* body;  // %D: the declaration of t
        // The expected output when t resolves to the schema namespace. For example, t:integer(4.0)
        // + 1 gives 5, and the sort key puts c, with a key of 1, before r, with 0.
        const char* expected;
    } places[] = {
        {"instance of in a select", "<xsl:template match='/'><o><xsl:value-of%D select='r instance of element(*, t:untyped)'/>"
         "</o></xsl:template>", "<o>true</o>"},
        {"a path's kind test in a test", "<xsl:template match='/'><o><xsl:if%D test='r/element(*, t:untyped)'>y</xsl:if></o>"
         "</xsl:template>", "<o>y</o>"},
        {"a variable's as", "<xsl:template match='/'><xsl:variable%D name='v' as='element(*, t:untyped)' select='r'/>"
         "<o><xsl:value-of select='name($v)'/></o></xsl:template>", "<o>r</o>"},
        {"an atomic type in as", "<xsl:template match='/'><xsl:variable%D name='v' as='t:integer' select='t:integer(4.0)'/>"
         "<o><xsl:value-of select='$v + 1'/></o></xsl:template>", "<o>5</o>"},
        {"a parameter's as", "<xsl:template match='/'><o><xsl:call-template name='n'><xsl:with-param name='p' select='r'/>"
         "</xsl:call-template></o></xsl:template><xsl:template name='n'><xsl:param%D name='p' as='element(*, t:untyped)'/>"
         "<xsl:value-of select='name($p)'/></xsl:template>", "<o>r</o>"},
        {"a match pattern", "<xsl:template match='/'><o><xsl:apply-templates select='r/c'/></o></xsl:template>"
         "<xsl:template%D match='element(*, t:untyped)'>y</xsl:template>", "<o>y</o>"},
        {"a template's as", "<xsl:template match='/'><o><xsl:call-template name='n'/></o></xsl:template>"
         "<xsl:template%D name='n' as='element(*, t:untyped)'><xsl:sequence select='/r/c'/></xsl:template>", "<o><c/></o>"},
        {"xsl:sort select", "<xsl:template match='/'><o><xsl:for-each select='r, r/c'><xsl:sort%D "
         "select='count(self::element(*, t:untyped)[self::c])' data-type='number' order='descending'/>"
         "<xsl:value-of select='name()'/></xsl:for-each></o></xsl:template>", "<o>cr</o>"},
        {"xsl:number count", "<xsl:template match='/'><o><xsl:for-each select='//c'><xsl:number%D "
         "count='element(*, t:untyped)' level='any'/></xsl:for-each></o></xsl:template>", "<o>2</o>"},
        {"xsl:for-each-group sort", "<xsl:template match='/'><o><xsl:for-each-group select='r, r/c' group-by='name()'>"
         "<xsl:sort%D select='count(self::element(*, t:untyped)[self::c])' data-type='number' order='descending'/>"
         "<xsl:value-of select='name()'/></xsl:for-each-group></o></xsl:template>", "<o>cr</o>"},
        {"xsl:when test", "<xsl:template match='/'><o><xsl:choose><xsl:when%D test='r instance of element(*, t:untyped)'>"
         "y</xsl:when></xsl:choose></o></xsl:template>", "<o>y</o>"},
        {"xsl:with-param as", "<xsl:template match='/'><o><xsl:call-template name='n'><xsl:with-param%D name='p' "
         "as='element(*, t:untyped)' select='r'/></xsl:call-template></o></xsl:template><xsl:template name='n'>"
         "<xsl:param name='p'/><xsl:value-of select='name($p)'/></xsl:template>", "<o>r</o>"},
    };
    // Every place is run once, with the declaration put in for %D.
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        std::string body = place.body;
        // Only the first %D is replaced, which is enough because each body has exactly one.
        body.replace(body.find("%D"), 2, kT);
        // The result matches only if the prefix is resolved at the element itself, including the
        // declaration it carries.
        EXPECT_EQ(run(sheet(body, "3.0", kDecl), "<r><c/></r>"), place.expected);
    }
}

// format='(1.a)' with the single value 3 uses only the first token: prefix "(", then 3, then the
// final suffix ")", giving (3). Values 1, 22 and 333 are joined by the default separator "."
// inside [ ]. The circled-digit format has its own zero, uses a second run of symbols up to 50 for
// 21, and falls back to decimal for 51.
TEST(XsltTyped, NumberFormatsEveryNumberWithSuffix) {
    // Rows for xsl:number. The last two give the node to number with select instead of using the
    // context node.
    const row rows[] = {
        {"suffix kept with fewer numbers than tokens", "3.0",
         "<xsl:template match='/'><o><xsl:number value='3' format='(1.a)'/></o></xsl:template>", "<r/>",
         "<o>(3)</o>"},
        {"a sequence of values is numbered whole", "3.0",
         "<xsl:template match='/'><o><xsl:number value='1, 22, 333' format='[1]'/></o></xsl:template>", "<r/>",
         "<o>[1.22.333]</o>"},
        {"an empty list gives prefix and suffix", "3.0",
         "<xsl:template match='/'><o><xsl:number value='()' format='[1]'/></o></xsl:template>", "<r/>",
         "<o>[]</o>"},
        {"circled digits: a zero of their own, a second run past 20, decimal past 50", "3.0",
         "<xsl:template match='/'><o><xsl:number value='0, 1, 21, 51' format='①'/></o></xsl:template>", "<r/>",
         "<o>⓪.①.㉑.51</o>"},
        {"digits of a script outside the basic plane", "3.0",
         "<xsl:template match='/'><o><xsl:number value='12' format='𝟏'/></o></xsl:template>", "<r/>",
         "<o>𝟏𝟐</o>"},
        {"level any counts the document node first", "3.0",
         "<xsl:template match='/'><o><xsl:number select='r/b[2]' level='any' count='/ | b'/></o></xsl:template>",
         "<r><b/><b/></r>", "<o>3</o>"},
        {"select names the node to number", "3.0",
         "<xsl:template match='/'><o><xsl:number select='r/b[2]'/></o></xsl:template>", "<r><b/><b/></r>",
         "<o>2</o>"},
    };
    // With level='any' and count='/ | b', numbering the second b counts the document node, the
    // first b and itself, which gives 3.
    check_rows(rows, sizeof rows / sizeof *rows);
}

// order and data-type may be value templates that the run evaluates. A number key that is not
// wholly numeric becomes NaN, which sorts before every number, so the order is the hyphenated
// value, then 5, then 700.
TEST(XsltTyped, SortAttributesAsValueTemplatesAndNaNKeys) {
    // In the first row the parameters give descending and number, so 10, 9 and 2 sort by value,
    // not as the strings 9, 2, 10.
    const row rows[] = {
        {"order and data-type from value templates", "3.0",
         "<xsl:param name='o' select=\"'descending'\"/><xsl:param name='d' select=\"'number'\"/>"
         "<xsl:template match='/'><o><xsl:for-each select='r/i'><xsl:sort select='.' order='{$o}' "
         "data-type='{$d}'/><xsl:value-of select='.'/>,</xsl:for-each></o></xsl:template>",
         "<r><i>9</i><i>10</i><i>2</i></r>", "<o>10,9,2,</o>"},
        {"a key that is not wholly a number sorts first, as NaN", "1.0",
         "<xsl:template match='/'><o><xsl:for-each select='r/i'><xsl:sort select='.' data-type='number'/>"
         "<xsl:value-of select='.'/>,</xsl:for-each></o></xsl:template>",
         "<r><i>700</i><i>617-939-5938</i><i>5</i></r>", "<o>617-939-5938,5,700,</o>"},
        {"xsl:perform-sort sorts its content", "3.0",
         "<xsl:template match='/'><o><xsl:perform-sort><xsl:sort select='.'/><xsl:sequence select='r/i'/>"
         "</xsl:perform-sort></o></xsl:template>",
         "<r><i>b</i><i>a</i></r>", "<o><i>a</i><i>b</i></o>"},
    };
    // The row count comes from sizeof, as in the earlier tests.
    check_rows(rows, sizeof rows / sizeof *rows);
}

// The source's three i elements are b = 10, an element with no k holding 9, and a = 100. Keys made
// by the content of xsl:sort sort by @k, with the missing key first: 9, 100, 10. Typed numbers
// compare as numbers in 2.0, giving 9, 10, 100, but as text in 1.0 or with data-type text, giving
// 10, 100, 9.
TEST(XsltTyped, SortKeysFromContentAndTypedNumbers) {
    // Builds a template that loops over r/i with the given xsl:sort and writes each value followed
    // by a comma.
    auto each = [](const char* sort) {
        return std::string("<xsl:template match='/'><o><xsl:for-each select='r/i'>") + sort +
               "<xsl:value-of select='.'/>,</xsl:for-each></o></xsl:template>";
    };
    // The key is the text of @k. For the i that has no k this is empty, which sorts first.
    const std::string content = each("<xsl:sort><xsl:value-of select='@k'/></xsl:sort>");
    // The content yields numbers, so the keys compare as numbers, and descending gives 100, 10, 9.
    const std::string content_numbers = each("<xsl:sort order='descending'><xsl:sequence select='number(.)'/></xsl:sort>");
    const std::string numbers = each("<xsl:sort select='number(.)'/>");
    const std::string numbers_as_text = each("<xsl:sort select='number(.)' data-type='text'/>");
    // The groups are sorted by a key made from the content. In the row's source, x sums 5 + -4 = 1
    // and y sums 3, so x comes before y.
    const std::string grouped =
        "<xsl:template match='/'><o><xsl:for-each-group select='r/i' group-by='@k'><xsl:sort>"
        "<xsl:value-of select='sum(current-group())'/></xsl:sort><xsl:value-of select='@k'/>,"
        "</xsl:for-each-group></o></xsl:template>";
    // The same grouping with a select key: x = 10 and y = 9 compare as numbers, so y comes first.
    const std::string grouped_by_sum =
        "<xsl:template match='/'><o><xsl:for-each-group select='r/i' group-by='@k'>"
        "<xsl:sort select='sum(current-group())'/><xsl:value-of select='@k'/>,"
        "</xsl:for-each-group></o></xsl:template>";
    // One source serves the first five rows; the group rows bring their own.
    const char* source = "<r><i k='b'>10</i><i>9</i><i k='a'>100</i></r>";
    // The .c_str() pointers stay valid because the strings they point into live until the end of
    // the test.
    const row rows[] = {
        {"a key made by the content of xsl:sort, empty for an item", "2.0", content.c_str(), source,
         "<o>9,100,10,</o>"},
        {"numbers the content makes compare as numbers", "2.0", content_numbers.c_str(), source, "<o>100,10,9,</o>"},
        {"typed numbers without data-type compare as numbers", "2.0", numbers.c_str(), source, "<o>9,10,100,</o>"},
        {"in version 1.0 they compare as text", "1.0", numbers.c_str(), source, "<o>10,100,9,</o>"},
        {"data-type text compares them as text", "2.0", numbers_as_text.c_str(), source, "<o>10,100,9,</o>"},
        {"groups sorted by a key made by content", "2.0", grouped.c_str(),
         "<r><i k='x'>5</i><i k='y'>3</i><i k='x'>-4</i></r>", "<o>x,y,</o>"},
        {"groups sorted by typed numbers", "2.0", grouped_by_sum.c_str(), "<r><i k='x'>10</i><i k='y'>9</i></r>",
         "<o>y,x,</o>"},
    };
    // The row count comes from sizeof, as in the earlier tests.
    check_rows(rows, sizeof rows / sizeof *rows);
}

// Values that xsl:sort does not allow are refused at compile time when written plainly, with
// XTSE0020, and fail the run when a value template produces them, with XTDE0030. lang="'de'" keeps
// its quotes, so the value is not a language code. An unprefixed data-type other than text or
// number is refused.
TEST(XsltTyped, SortAttributeValuesNotAllowedAreRefused) {
    struct refused {
        const char* name;
        // The complete xsl:sort element that is put before the xsl:value-of in the loop.
        const char* sort;     // the xsl:sort element
        // Either "ERROR: " for a refusal found at run time or "COMPILE ERROR: " for one found when
        // compiling.
        const char* outcome;  // how the refusal starts
        const char* code;
    };
    const refused cases[] = {
        {"order from a value template", "<xsl:sort select='.' order=\"{'up'}\"/>", "ERROR: ", "XTDE0030"},
        {"data-type from a value template", "<xsl:sort select='.' data-type=\"{'numeric'}\"/>", "ERROR: ", "XTDE0030"},
        {"case-order from a value template", "<xsl:sort select='.' case-order=\"{'upper'}\"/>", "ERROR: ", "XTDE0030"},
        {"lang from a value template", "<xsl:sort select='.' lang=\"'{'de'}'\"/>", "ERROR: ", "XTDE0030"},
        {"lang written plainly", "<xsl:sort select='.' lang=\"'de'\"/>", "COMPILE ERROR: ", "XTSE0020"},
        {"order written plainly", "<xsl:sort select='.' order='Descending'/>", "COMPILE ERROR: ", "XTSE0020"},
        {"data-type that is a name without prefix", "<xsl:sort select='.' data-type='integer'/>",
         "COMPILE ERROR: ", "XTSE0020"},
    };
    // Each case is compiled as a 2.0 stylesheet over the items b and a.
    for (const refused& c : cases) {
        std::string result = run(sheet(std::string("<xsl:template match='/'><o><xsl:for-each select='r/i'>") + c.sort +
                                           "<xsl:value-of select='.'/></xsl:for-each></o></xsl:template>",
                                       "2.0"),
                                 "<r><i>b</i><i>a</i></r>");
        // The output must start with the expected prefix and also contain the code; the failure
        // message names the case.
        EXPECT_TRUE(starts_with(result, c.outcome) && result.find(c.code) != std::string::npos)
            << c.name << ": " << result;
    }
    // Values that are allowed, from value templates and written plainly.
    EXPECT_EQ(run(sheet("<xsl:template match='/'><o><xsl:for-each select='r/i'><xsl:sort select='.' lang='{\"en-GB\"}' "
                        "case-order=\"{'lower-first'}\"/><xsl:sort select='.' lang='de' data-type='my:type' "
                        "xmlns:my='urn:t'/><xsl:value-of select='.'/></xsl:for-each></o></xsl:template>",
                        "2.0"),
                  "<r><i>b</i><i>a</i></r>"),
              "<o>ab</o>");
}

// xsl:value-of without select writes the string of its content. A tunnel parameter passes through
// the template for b, which does not declare it, and reaches d, so 17 replaces the default 23. The
// built-in rule that xsl:next-match reaches for r applies templates to x and passes the parameter
// on, so d gets 'abc', not '123'.
TEST(XsltTyped, ContentAndParametersReachTheirTarget) {
    // In the next-match row, the template with priority 2 runs first and hands 5 to the
    // lower-priority template for r.
    const row rows[] = {
        {"xsl:value-of without select writes its content", "3.0",
         "<xsl:template match='/'><o><xsl:value-of>a<xsl:sequence select='1'/></xsl:value-of></o></xsl:template>",
         "<r/>", "<o>a1</o>"},
        {"apply-templates without select passes tunnel parameters down through other templates", "2.0",
         "<xsl:template match='/'><xsl:apply-templates><xsl:with-param name='t' select='17' tunnel='yes'/>"
         "</xsl:apply-templates></xsl:template><xsl:template match='b'><b><xsl:apply-templates/></b></xsl:template>"
         "<xsl:template match='d'><xsl:param name='t' tunnel='yes' select='23'/><d><xsl:value-of select='$t'/></d>"
         "</xsl:template>",
         "<a><b><d/></b></a>", "<b><d>17</d></b>"},
        {"apply-templates without select passes its parameters to the children", "2.0",
         "<xsl:template match='/'><xsl:apply-templates><xsl:with-param name='p' select='5'/></xsl:apply-templates>"
         "</xsl:template><xsl:template match='a'><xsl:param name='p' select='0'/><o><xsl:value-of select='$p'/></o>"
         "</xsl:template>",
         "<a/>", "<o>5</o>"},
        {"a built-in rule passes the parameters on to the templates it applies", "2.0",
         "<xsl:template match='r'><o><xsl:next-match><xsl:with-param name='p' select=\"'abc'\"/></xsl:next-match>"
         "</o></xsl:template><xsl:template match='d'><xsl:param name='p' select=\"'123'\"/>"
         "<xsl:value-of select='$p'/></xsl:template>",
         "<r><x><d/></x></r>", "<o>abc</o>"},
        {"xsl:next-match passes its parameters", "3.0",
         "<xsl:template match='r' priority='2'><xsl:next-match><xsl:with-param name='p' select='5'/>"
         "</xsl:next-match></xsl:template><xsl:template match='r'><xsl:param name='p' select='0'/>"
         "<o><xsl:value-of select='$p'/></o></xsl:template>",
         "<r/>", "<o>5</o>"},
    };
    // The row count comes from sizeof, as in the earlier tests.
    check_rows(rows, sizeof rows / sizeof *rows);
}

// $x//b matches only b elements below the nodes of $x, that is /r/a. The first b, inside a/c,
// gives [in]; the b that is a child of r falls through to the plain b template and gives [out].
// (/)[r/@k] matches the document node only when r has a k attribute.
TEST(XsltTyped, PatternsWithVariablesAndDocumentNodes) {
    const row rows[] = {
        {"a pattern below a variable's nodes", "3.0",
         "<xsl:variable name='x' select='/r/a'/><xsl:template match='/'><o><xsl:apply-templates select='//b'/></o>"
         "</xsl:template><xsl:template match='$x//b'>[in]</xsl:template><xsl:template match='b'>[out]</xsl:template>",
         "<r><a><c><b/></c></a><b/></r>", "<o>[in][out]</o>"},
        {"a document node with a predicate", "3.0",
         "<xsl:template match='(/)[r/@k]'><o>keyed</o></xsl:template><xsl:template match='/'><o>plain</o>"
         "</xsl:template>",
         "<r k='1'/>", "<o>keyed</o>"},
    };
    // The row count comes from sizeof, as in the earlier tests.
    check_rows(rows, sizeof rows / sizeof *rows);
}

// A version 1.0 stylesheet passes over an attribute an XSLT element does
// not take, as xsltproc does (GNOME's help stylesheets write
// <xsl:otherwise test="...">); from version 2.0 on it is refused.
TEST(XsltTyped, Version1PassesOverAttributesAnElementDoesNotTake) {
    // xsl:otherwise does not take a test attribute. The xsl:when is false, so the otherwise branch
    // is the one whose output shows whether the stylesheet compiled.
    const char* body =
        "<xsl:template match='/'><o><xsl:choose><xsl:when test='false()'>w</xsl:when>"
        "<xsl:otherwise test='false()'>x</xsl:otherwise></xsl:choose></o></xsl:template>";
    // Version 1.0 passes over the attribute, and the otherwise branch writes x.
    EXPECT_EQ(run(sheet(body, "1.0"), "<r/>"), "<o>x</o>");
    // rfind(prefix, 0) == 0 checks that the output starts with the prefix. Here the prefix is the
    // compile error XTSE0090 for the same element.
    EXPECT_EQ(run(sheet(body, "2.0"), "<r/>").rfind("COMPILE ERROR: xsl:otherwise at line 1: XTSE0090", 0), 0u);
    // The XSLT namespace's own attributes stay refused.
    EXPECT_EQ(run(sheet("<xsl:template match='/' xsl:priority='1'/>", "1.0"), "<r/>").rfind("COMPILE ERROR", 0), 0u);
}

// Every case must give exactly this message: element name, line, code and text. Among them are a
// missing required attribute, an attribute the element does not take, values outside their allowed
// forms, a template name in the XSLT namespace, and an xsl: attribute that literal result elements
// do not take.
TEST(XsltTyped, BadAttributesAreRefusedWhenCompiling) {
    struct bad {
        // A stylesheet fragment compiled as version 3.0.
        const char* body;
        // The complete output expected, which is compared for equality, not by prefix.
        const char* message;
    } const cases[] = {
        {"<xsl:template match='/'><xsl:variable select='1'/></xsl:template>",
         "COMPILE ERROR: xsl:variable at line 1: XTSE0010: the required attribute name is missing"},
        {"<xsl:template match='/'><xsl:apply-imports select='.'/></xsl:template>",
         "COMPILE ERROR: xsl:apply-imports at line 1: XTSE0090: attribute select is not allowed on xsl:apply-imports"},
        {"<xsl:template match='/'><xsl:call-template name='x/y'/></xsl:template>",
         "COMPILE ERROR: xsl:call-template at line 1: XTSE0020: attribute name=\"x/y\" is not a name"},
        {"<xsl:template match='/'><xsl:message terminate='maybe'/></xsl:template>",
         "COMPILE ERROR: xsl:message at line 1: XTSE0020: attribute terminate=\"maybe\" must be yes or no"},
        {"<xsl:template match='/' nmae='t'/>",
         "COMPILE ERROR: xsl:template at line 1: XTSE0090: attribute nmae is not allowed on xsl:template"},
        {"<xsl:template match='/' xsl:priority='1'/>",
         "COMPILE ERROR: xsl:template at line 1: XTSE0090: attribute xsl:priority is not allowed on xsl:template"},
        {"<xsl:output indent='TRUE'/><xsl:template match='/'/>",
         "COMPILE ERROR: xsl:output at line 1: XTSE0020: attribute indent=\"TRUE\" is not a value it may take"},
        {"<xsl:output standalone='maybe'/><xsl:template match='/'/>",
         "COMPILE ERROR: xsl:output at line 1: XTSE0020: attribute standalone=\"maybe\" is not a value it may take"},
        {"<xsl:output method='html' html-version='five'/><xsl:template match='/'/>",
         "COMPILE ERROR: xsl:output at line 1: XTSE0020: attribute html-version=\"five\" is not a value it may take"},
        {"<xsl:output doctype-public='a[b' doctype-system='x.dtd'/><xsl:template match='/'/>",
         "COMPILE ERROR: xsl:output at line 1: XTSE0020: attribute doctype-public=\"a[b\" is not a value it may "
         "take"},
        {"<xsl:template match='/'><xsl:result-document omit-xml-declaration='Yes'/></xsl:template>",
         "COMPILE ERROR: xsl:result-document at line 1: XTSE0020: attribute omit-xml-declaration=\"Yes\" is not a "
         "value it may take"},
        {"<xsl:template match='/'><o xsl:inherit-namespaces=' '/></xsl:template>",
         "COMPILE ERROR: o at line 1: XTSE0020: attribute xsl:inherit-namespaces must be yes or no"},
        {"<xsl:template name='xsl:t'/><xsl:template match='/'/>",
         "COMPILE ERROR: xsl:template at line 1: XTSE0080: the name xsl:t is in the XSLT namespace"},
        {"<xsl:character-map name='m'><xsl:output-character char='a' string='b'/></xsl:character-map>"
         "<xsl:template match='/'/>",
         "COMPILE ERROR: xsl:output-character at line 1: XTSE0090: attribute char is not allowed on "
         "xsl:output-character"},
        {"<xsl:character-map name='m'><xsl:output-character character='a'/></xsl:character-map>"
         "<xsl:template match='/'/>",
         "COMPILE ERROR: xsl:output-character at line 1: XTSE0010: the required attribute string is missing"},
        {"<xsl:template match='/'><o xsl:if='1'/></xsl:template>",
         "COMPILE ERROR: o at line 1: XTSE0805: attribute xsl:if is not an XSLT attribute of a literal result "
         "element"},
    };
    // The whole output must equal the message, so any change to its wording fails these cases.
    for (const bad& c : cases) EXPECT_EQ(run(sheet(c.body, "3.0"), "<r/>"), c.message);
    // The names the language itself gives templates may be used.
    EXPECT_EQ(run(sheet("<xsl:template match='/'><xsl:call-template name='xsl:initial-template'/></xsl:template>"
                        "<xsl:template name='xsl:initial-template'><o/></xsl:template>",
                        "3.0"),
                  "<r/>"),
              "<o/>");
    // Standard attributes, attributes in other namespaces and a later version's attributes pass.
    EXPECT_EQ(run(sheet("<xsl:template match='/' expand-text='no' q:x='1' xmlns:q='urn:q'><o/></xsl:template>", "3.0"),
                  "<r/>"),
              "<o xmlns:q=\"urn:q\"/>");
    // A version 4.0 stylesheet passes over an unknown attribute and runs normally.
    EXPECT_EQ(run(sheet("<xsl:template match='/' new-attribute='1'><o/></xsl:template>", "4.0"), "<r/>"), "<o/>");
    // Serialization values in their allowed forms compile.
    EXPECT_EQ(run(sheet("<xsl:output indent=' yes ' standalone='omit' html-version='5.0' omit-xml-declaration='1' "
                        "doctype-public=\"-//W3C//DTD XHTML 1.0 Strict//EN\" doctype-system='x.dtd'/>"
                        "<xsl:template match='/'><o/></xsl:template>",
                        "3.0"),
                  "<r/>"),
              "<o/>");
}

// The 2.0 and 3.0 rows must fail with the full message, which names the element o and the line,
// whether the late attribute comes from xsl:attribute, xsl:copy-of or xsl:copy. In the 1.0 row
// each late attribute is dropped while the rest of the output stays. In the last o, x = 1 comes
// before c and is kept, and x = 2 comes after it and is lost.
TEST(XsltTyped, AnAttributeAfterTheChildrenOfItsElementFailsTheRun) {
    // The fourth row shows that attributes added before any child, both copied ones and made ones,
    // are placed on o in order.
    const row rows[] = {
        {"xsl:attribute after a child element", "2.0",
         "<xsl:template match='/'><o><c/><xsl:attribute name='a'>1</xsl:attribute></o></xsl:template>", "<r/>",
         "ERROR: XTDE0410: an attribute is added to the element o after its children (line 1)"},
        {"a copied attribute after text", "3.0",
         "<xsl:template match='/'><o>t<xsl:copy-of select='r/@a'/></o></xsl:template>", "<r a='1'/>",
         "ERROR: XTDE0410: an attribute is added to the element o after its children (line 1)"},
        {"xsl:copy of an attribute after a child element", "2.0",
         "<xsl:template match='/'><o><c/><xsl:apply-templates select='r/@a'/></o></xsl:template>"
         "<xsl:template match='@a'><xsl:copy/></xsl:template>",
         "<r a='1'/>", "ERROR: XTDE0410: an attribute is added to the element o after its children (line 1)"},
        {"attributes before the children are fine", "2.0",
         "<xsl:template match='/'><o><xsl:copy-of select='r/@a'/><xsl:attribute name='b'>2</xsl:attribute><c/>"
         "</o></xsl:template>",
         "<r a='1'/>", "<o a=\"1\" b=\"2\"><c/></o>"},
        {"an XSLT 1.0 stylesheet ignores a late xsl:attribute, a late copy and a late xsl:copy", "1.0",
         "<xsl:template match='/'><r><o><c/><xsl:attribute name='a'>1</xsl:attribute></o>"
         "<o>t<xsl:copy-of select='r/@a'/></o><o><c/><xsl:apply-templates select='r/@a'/></o>"
         "<o><xsl:attribute name='x'>1</xsl:attribute><c/><xsl:attribute name='x'>2</xsl:attribute></o></r>"
         "</xsl:template><xsl:template match='@a'><xsl:copy/></xsl:template>",
         "<r a='1'/>", "<r><o><c/></o><o>t</o><o><c/></o><o x=\"1\"><c/></o></r>"},
    };
    // The row count comes from sizeof, as in the earlier tests.
    check_rows(rows, sizeof rows / sizeof *rows);
}

// Versions 2.0 and later refuse a missing required parameter, a parameter the template does not
// declare, and a call to a template that does not exist. Version 1.0 passes over the last two. The
// version that applies is the nearest one in scope: xsl:version on a literal result element, or
// version on the instruction itself. Tunnel parameters need no declaration.
TEST(XsltTyped, CalledTemplatesAndTheirParameters) {
    // A required stylesheet parameter left unset fails with XTDE0050 before any template output is
    // written.
    const row rows[] = {
        {"a required stylesheet parameter the caller does not give", "2.0",
         "<xsl:param name='p' required='yes'/><xsl:template match='/'><o/></xsl:template>", "<r/>",
         "ERROR: XTDE0050: the required stylesheet parameter $p is not given"},
        {"a required template parameter the call does not give", "3.0",
         "<xsl:template match='/'><o><xsl:call-template name='t'/></o></xsl:template>"
         "<xsl:template name='t'><xsl:param name='p' required='yes'/><xsl:value-of select='$p'/></xsl:template>",
         "<r/>", "ERROR: XTDE0700: the required parameter $p is not given (line 1)"},
        {"a required template parameter given", "3.0",
         "<xsl:template match='/'><o><xsl:call-template name='t'><xsl:with-param name='p' select='4'/>"
         "</xsl:call-template></o></xsl:template>"
         "<xsl:template name='t'><xsl:param name='p' required='yes'/><xsl:value-of select='$p'/></xsl:template>",
         "<r/>", "<o>4</o>"},
        {"a call passing a parameter the template does not declare", "2.0",
         "<xsl:template match='/'><o><xsl:call-template name='t'><xsl:with-param name='q' select='1'/>"
         "</xsl:call-template></o></xsl:template><xsl:template name='t'/>",
         "<r/>", "ERROR: XTSE0680: the template t declares no parameter q (line 1)"},
        {"a call of a template no one declares", "2.0",
         "<xsl:template match='/'><o><xsl:call-template name='none'/></o></xsl:template>", "<r/>",
         "ERROR: XTSE0650: no template is named none (line 1)"},
        {"XSLT 1.0 passes both over", "1.0",
         "<xsl:template match='/'><o><xsl:call-template name='none'/><xsl:call-template name='t'>"
         "<xsl:with-param name='q' select='1'/></xsl:call-template></o></xsl:template><xsl:template name='t'>t"
         "</xsl:template>",
         "<r/>", "<o>t</o>"},
        {"a call under xsl:version='1.0' in a later stylesheet keeps the 1.0 rule for parameters", "3.0",
         "<xsl:template match='/'><o xsl:version='1.0'><xsl:call-template name='t'><xsl:with-param name='q' select='1'/>"
         "</xsl:call-template></o></xsl:template><xsl:template name='t'>t</xsl:template>",
         "<r/>", "<o>t</o>"},
        {"a call under version='2.0' in a 1.0 stylesheet follows the 2.0 rule", "1.0",
         "<xsl:template match='/'><o><xsl:call-template name='t' version='2.0'><xsl:with-param name='q' select='1'/>"
         "</xsl:call-template></o></xsl:template><xsl:template name='t'>t</xsl:template>",
         "<r/>", "ERROR: XTSE0680: the template t declares no parameter q (line 1)"},
        {"a tunnel parameter needs no declaration", "2.0",
         "<xsl:template match='/'><o><xsl:call-template name='t'><xsl:with-param name='q' select='1' tunnel='yes'/>"
         "</xsl:call-template></o></xsl:template><xsl:template name='t'>t</xsl:template>",
         "<r/>", "<o>t</o>"},
        {"required='no' takes the default", "3.0",
         "<xsl:template match='/'><o><xsl:call-template name='t'/></o></xsl:template>"
         "<xsl:template name='t'><xsl:param name='p' required='no' select='5'/><xsl:value-of select='$p'/>"
         "</xsl:template>",
         "<r/>", "<o>5</o>"},
    };
    // The row count comes from sizeof, as in the earlier tests.
    check_rows(rows, sizeof rows / sizeof *rows);
    // A name and value pair passed to run. The value is an XPath expression, so 'x' keeps its
    // quotes to be read as a string.
    const quorvel_xslt_param given[] = {{"p", "'x'"}};
    // With p given, the required stylesheet parameter is satisfied and its value is written.
    EXPECT_EQ(run(sheet("<xsl:param name='p' required='yes'/><xsl:template match='/'><o><xsl:value-of select='$p'/>"
                        "</o></xsl:template>",
                        "2.0"),
                  "<r/>", {given[0]}),
              "<o>x</o>");
}

// Every name in use-character-maps must name a declared xsl:character-map. A cycle such as a to b,
// b to c, c to a is refused, and it is reported at the first map, a. A chain that ends compiles,
// and the output still shows x because the test does not apply the map to the serialized text.
TEST(XsltTyped, CharacterMapReferencesMustResolve) {
    // The error rows here fail at compile time and give no element or line before the code.
    const row rows[] = {
        {"xsl:output names a map no one declares", "2.0",
         "<xsl:output use-character-maps='none'/><xsl:template match='/'><o/></xsl:template>", "<r/>",
         "COMPILE ERROR: XTSE1590: no xsl:character-map is named none"},
        {"a map uses a map no one declares", "2.0",
         "<xsl:character-map name='a' use-character-maps='b'/><xsl:template match='/'><o/></xsl:template>", "<r/>",
         "COMPILE ERROR: XTSE1590: no xsl:character-map is named b"},
        {"two maps use each other", "2.0",
         "<xsl:character-map name='a' use-character-maps='b'/><xsl:character-map name='b' use-character-maps='c'/>"
         "<xsl:character-map name='c' use-character-maps='a'/><xsl:template match='/'><o/></xsl:template>",
         "<r/>", "COMPILE ERROR: XTSE1600: the character map a uses itself"},
        {"a chain of maps that ends", "2.0",
         "<xsl:output use-character-maps='a'/><xsl:character-map name='a' use-character-maps='b c'/>"
         "<xsl:character-map name='b' use-character-maps='c'/>"
         "<xsl:character-map name='c'><xsl:output-character character='x' string='y'/></xsl:character-map>"
         "<xsl:template match='/'><o>x</o></xsl:template>",
         "<r/>", "<o>x</o>"},
    };
    // The row count comes from sizeof, as in the earlier tests.
    check_rows(rows, sizeof rows / sizeof *rows);
}

// Each body is placed inside a template matching / in a 3.0 stylesheet, and it must produce
// exactly the expected compile error. The cases cover child order, required children, instructions
// outside their parents, xsl:break and xsl:next-iteration that are not in tail position, duplicate
// parameter names, and select together with content.
TEST(XsltTyped, MisplacedChildrenAreRefusedWhenCompiling) {
    struct bad {
        // The instructions that go inside the template.
        const char* body;
        // The message without the leading "COMPILE ERROR: ", which the loop adds.
        const char* message;
    } const cases[] = {
        {"<xsl:choose><xsl:otherwise/><xsl:when test='1'/></xsl:choose>",
         "xsl:choose at line 1: XTSE0010: xsl:otherwise must be the last child of xsl:choose"},
        {"<xsl:choose><xsl:otherwise/></xsl:choose>",
         "xsl:choose at line 1: XTSE0010: xsl:choose needs at least one xsl:when"},
        {"<xsl:choose><xsl:when test='1'/>text</xsl:choose>",
         "xsl:choose at line 1: XTSE0010: xsl:choose holds only xsl:when and xsl:otherwise"},
        {"<xsl:when test='1'>x</xsl:when>",
         "xsl:when at line 1: XTSE0010: xsl:when stands only directly inside xsl:choose"},
        {"<xsl:for-each select='*'><o/><xsl:sort select='.'/></xsl:for-each>",
         "xsl:for-each at line 1: XTSE0010: xsl:sort comes before the other content"},
        {"<xsl:perform-sort select='*'>x<xsl:sort/></xsl:perform-sort>",
         "xsl:perform-sort at line 1: XTSE0010: xsl:sort comes before the other content"},
        {"<o><xsl:on-empty>none</xsl:on-empty><xsl:sequence select='()'/></o>",
         "xsl:on-empty at line 1: XTSE0010: xsl:on-empty must come last in its sequence constructor"},
        {"<xsl:next-iteration/>",
         "xsl:next-iteration at line 1: XTSE0010: xsl:next-iteration stands outside any xsl:iterate"},
        {"<xsl:for-each select='*'><xsl:break/></xsl:for-each>",
         "xsl:break at line 1: XTSE0010: xsl:break stands outside any xsl:iterate"},
        {"<xsl:iterate select='*'><o/><xsl:param name='p' select='0'/></xsl:iterate>",
         "xsl:iterate at line 1: XTSE0010: the xsl:param children of xsl:iterate come first"},
        {"<xsl:iterate select='*'><o/><xsl:on-completion/></xsl:iterate>",
         "xsl:iterate at line 1: XTSE0010: xsl:on-completion follows only the xsl:param children of xsl:iterate"},
        {"<xsl:iterate select='*'><xsl:if test='1'><xsl:on-completion/></xsl:if></xsl:iterate>",
         "xsl:on-completion at line 1: XTSE0010: xsl:on-completion stands only directly inside xsl:iterate"},
        {"<xsl:merge><xsl:merge-action/></xsl:merge>",
         "xsl:merge at line 1: XTSE0010: xsl:merge needs an xsl:merge-source and an xsl:merge-action"},
        {"<xsl:merge><xsl:merge-source select='*'><xsl:merge-key select='.'/></xsl:merge-source>"
         "<xsl:merge-action/><xsl:merge-action/></xsl:merge>",
         "xsl:merge at line 1: XTSE0010: xsl:merge has one xsl:merge-action"},
        {"<xsl:merge><xsl:fallback/><xsl:merge-source select='*'><xsl:merge-key select='.'/></xsl:merge-source>"
         "<xsl:merge-action/></xsl:merge>",
         "xsl:merge at line 1: XTSE0010: xsl:merge holds xsl:merge-source elements, one xsl:merge-action and then "
         "xsl:fallback"},
        {"<xsl:iterate select='*'><xsl:param name='p' select='0'/><xsl:param name='p' select='1'/></xsl:iterate>",
         "xsl:iterate at line 1: XTSE0580: two xsl:param children are named p"},
        {"<xsl:call-template name='t'><xsl:with-param name='w' select='1'/><xsl:with-param name='w' select='2'/>"
         "</xsl:call-template>",
         "xsl:call-template at line 1: XTSE0670: two xsl:with-param children are named w"},
        {"<xsl:variable name='v' select='1'>x</xsl:variable>",
         "xsl:variable at line 1: XTSE0620: xsl:variable has both a select attribute and content"},
        {"<xsl:value-of select='1'><o/></xsl:value-of>",
         "xsl:value-of at line 1: XTSE0870: xsl:value-of has both a select attribute and content"},
        {"<xsl:sequence select='1'><o/></xsl:sequence>",
         "xsl:sequence at line 1: XTSE3185: xsl:sequence has both a select attribute and content"},
        {"<xsl:iterate select='*'><xsl:break select='1'>x</xsl:break></xsl:iterate>",
         "xsl:break at line 1: XTSE3125: xsl:break has both a select attribute and content"},
        {"<xsl:iterate select='*'><xsl:if test='1'><xsl:break/></xsl:if><o/></xsl:iterate>",
         "xsl:break at line 1: XTSE3120: xsl:break is not the last instruction of its round"},
        {"<xsl:iterate select='*'><xsl:for-each select='.'><xsl:next-iteration/></xsl:for-each></xsl:iterate>",
         "xsl:next-iteration at line 1: XTSE3120: xsl:next-iteration stands inside xsl:for-each, not in tail "
         "position"},
        {"<xsl:analyze-string select='.' regex='a'><xsl:fallback/></xsl:analyze-string>",
         "xsl:analyze-string at line 1: XTSE1130: xsl:analyze-string needs xsl:matching-substring or "
         "xsl:non-matching-substring"},
    };
    // Builds, runs and compares each case, and names the body when one fails.
    for (const bad& c : cases)
        EXPECT_EQ(run(sheet(std::string("<xsl:template match='/'>") + c.body + "</xsl:template>", "3.0"), "<r/>"),
                  std::string("COMPILE ERROR: ") + c.message)
            << c.body;
    // Duplicate xsl:param names directly in a template are refused with the same code as in
    // xsl:iterate, XTSE0580.
    EXPECT_EQ(run(sheet("<xsl:template match='/'><xsl:param name='p'/><xsl:param name='p'/></xsl:template>", "3.0"),
                  "<r/>"),
              "COMPILE ERROR: xsl:template at line 1: XTSE0580: two xsl:param children are named p");
    // xsl:key may not have both a use attribute and content.
    EXPECT_EQ(run(sheet("<xsl:key name='k' match='r' use='.'><xsl:sequence select='1'/></xsl:key>"
                        "<xsl:template match='/'><o/></xsl:template>",
                        "3.0"),
                  "<r/>"),
              "COMPILE ERROR: xsl:key at line 1: XTSE1205: xsl:key has both a use attribute and content");
    // The same children in their places compile and run; white space,
    // comments and a later version's order are no content.
    struct good {
        // The instructions inside a template matching /, run against a source of two i elements
        // holding 1 and 2.
        const char* body;
        // The stylesheet version. The 4.0 case lets xsl:otherwise come before xsl:when.
        const char* version;
        // The output expected. For example, the iterate sum is 0 + 1 + 2 = 3, and the descending
        // sort gives "21".
        const char* out;
    } const accepted[] = {
        {"<xsl:choose> <!-- c --> <xsl:when test='0'>a</xsl:when> <xsl:otherwise>b</xsl:otherwise> </xsl:choose>",
         "3.0", "b"},
        {"<xsl:for-each select='r/*'> <xsl:sort select='.' order='descending'/> <xsl:value-of select='.'/>"
         "</xsl:for-each>",
         "3.0", "21"},
        {"<o><xsl:sequence select='()'/><xsl:on-empty>none</xsl:on-empty></o>", "3.0", "<o>none</o>"},
        {"<xsl:iterate select='r/*'><xsl:param name='n' select='0'/><xsl:on-completion select='$n'/>"
         "<xsl:next-iteration><xsl:with-param name='n' select='$n + .'/></xsl:next-iteration></xsl:iterate>",
         "3.0", "3"},
        {"<xsl:choose><xsl:otherwise>b</xsl:otherwise><xsl:when test='1'>a</xsl:when></xsl:choose>", "4.0", "b"},
        {"<xsl:variable name='v' select='2'> <xsl:fallback/> </xsl:variable><xsl:value-of select='$v'/>", "3.0", "2"},
        {"<xsl:iterate select='r/*'><xsl:choose><xsl:when test='. = 2'><xsl:try><xsl:break select='string(.)'/>"
         "<xsl:catch/></xsl:try></xsl:when><xsl:otherwise>[<xsl:next-iteration/></xsl:otherwise></xsl:choose>"
         "</xsl:iterate>",
         "3.0", "[2"},
    };
    // In the last case, item 1 writes "[" and moves on to the next round. Item 2 reaches xsl:break
    // inside xsl:try inside xsl:when; that counts as tail position, and it returns "2", which
    // gives "[2".
    for (const good& c : accepted)
        EXPECT_EQ(run(sheet(std::string("<xsl:template match='/'>") + c.body + "</xsl:template>", c.version),
                      "<r><i>1</i><i>2</i></r>"),
                  c.out)
            << c.body;
}

}  // namespace
