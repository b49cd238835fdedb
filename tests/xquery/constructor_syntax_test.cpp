// What the grammar of direct constructors, prolog namespaces and
// annotations refuses, and the valid forms next to each refusal still read
// with the standard's answer.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "quorvel.h"
#include "xquery_test_support.h"

namespace {

using xquery_test::check_codes;
using xquery_test::row;

TEST(XqueryConstructorSyntax, ContentAndAttributeValuesHoldNoLoneMarkup) {
    const row rows[] = {
        {"<a>1 < 2</a>", "ERROR XPST0003"},
        {"<a>x <</a>", "ERROR XPST0003"},
        {"<a>a & b</a>", "ERROR XPST0003"},
        {"<a>&nbsp;</a>", "ERROR XPST0003"},
        {"<a>&#X41;</a>", "ERROR XPST0003"},
        {"<a>&#;</a>", "ERROR XPST0003"},
        {"<a>}</a>", "ERROR XPST0003"},
        {"<a>x}y{1}</a>", "ERROR XPST0003"},
        {"<a><b>{1}}</b></a>", "ERROR XPST0003"},
        {"<a x='<'/>", "ERROR XPST0003"},
        {"<a x='}'/>", "ERROR XPST0003"},
        {"<a x='a & b'/>", "ERROR XPST0003"},
        {"<a x='&bogus;'/>", "ERROR XPST0003"},
        {"<a x='<!--c-->'/>", "ERROR XPST0003"},
        {"<a><![cdata[x]]></a>", "ERROR XPST0003"},
        {"<a><!-- a -- b --></a>", "ERROR XPST0003"},
        {"<a><!-- a ---></a>", "ERROR XPST0003"},
        {"<a><?xml x?></a>", "ERROR XPST0003"},
        {"<a><?XmL x?></a>", "ERROR XPST0003"},
        {"<a><?pi'x'?></a>", "ERROR XPST0003"},
        {"<a>&#0;</a>", "ERROR XQST0090"},
        // The escapes and the well-formed forms beside each refusal.
        {"<a>{{x}}</a>", "<a>{x}</a>"},
        {"<a x='{{1}}'/>", "<a x=\"{1}\"/>"},
        {"<a>&lt;&gt;&amp;&quot;&apos;&#x41;&#66;</a>", "<a>&lt;&gt;&amp;\"'AB</a>"},
        {"<a x='&lt;&#x41;'/>", "<a x=\"&lt;A\"/>"},
        {"<a><![CDATA[x<y&]]></a>", "<a>x&lt;y&amp;</a>"},
        {"<a><!----><!-- a - b --></a>", "<a><!----><!-- a - b --></a>"},
        {"<a><?pi x?><?xml-stylesheet x?></a>", "<a><?pi x?><?xml-stylesheet x?></a>"},
        {"<a>1 > 2</a>", "<a>1 &gt; 2</a>"},
        // Words in content are text, "text {" and "document {" included.
        {"<a>text {1}</a>", "<a>text 1</a>"},
        {"<a>document { 'x' }</a>", "<a>document x</a>"},
        // An enclosed expression's comments and literals hide their braces.
        {"<a>{1 (: } :) }</a>", "<a>1</a>"},
        {"<a>{ (: { :) 2 }</a>", "<a>2</a>"},
        {"<a>{ '}' }</a>", "<a>}</a>"},
        {"<a x='{1 (: } :)}'/>", "<a x=\"1\"/>"},
    };
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

TEST(XqueryConstructorSyntax, TagsHoldNamesAttributesAndBlanksOnly) {
    const row rows[] = {
        {"<a x='1'y='2'/>", "ERROR XPST0003"},
        {"<a x=\"1\"y='2'></a>", "ERROR XPST0003"},
        {"<a (:c:) x='1'/>", "ERROR XPST0003"},
        {"<a x='1' (:c:)/>", "ERROR XPST0003"},
        {"<a x/>", "ERROR XPST0003"},
        {"<a x=1/>", "ERROR XPST0003"},
        {"<a p:='1'/>", "ERROR XPST0003"},
        {"<prefix: foo/>", "ERROR XPST0003"},
        {"<a></a (:c:)>", "ERROR XPST0003"},
        {"<a></a x>", "ERROR XPST0003"},
        {"<a></b>", "ERROR XQST0118"},
        {"<a><b></a></b>", "ERROR XQST0118"},
        {"<a x='1'\ny = \"2\"\t></a >", "<a x=\"1\" y=\"2\"/>"},
        {"<a\tx='1'/>", "<a x=\"1\"/>"},
    };
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

TEST(XqueryConstructorSyntax, NamespaceDeclarationsAreUriLiterals) {
    const row rows[] = {
        {"<a xmlns:p='{1}'/>", "ERROR XQST0022"},
        {"<a xmlns='urn:{\"x\"}'/>", "ERROR XQST0022"},
        {"<a xmlns:xml='urn:x'/>", "ERROR XQST0070"},
        {"<a xmlns:xmlns='urn:x'/>", "ERROR XQST0070"},
        {"<a xmlns:p='http://www.w3.org/XML/1998/namespace'/>", "ERROR XQST0070"},
        {"<a xmlns='http://www.w3.org/XML/1998/namespace'/>", "ERROR XQST0070"},
        {"<a xmlns:p='http://www.w3.org/2000/xmlns/'/>", "ERROR XQST0070"},
        {"<a xmlns:p='urn:x' xmlns:p='urn:y'/>", "ERROR XQST0071"},
        {"<a xmlns='urn:x' xmlns='urn:x'/>", "ERROR XQST0071"},
        {"<a xmlns:p=''/>", "ERROR XQST0085"},
        // The XML namespace may be declared for its own prefix; a URI may
        // hold escapes, references and quotes, and names what it holds.
        {"<a xmlns:xml='http://www.w3.org/XML/1998/namespace'/>", "<a/>"},
        {"<a xmlns:p='urn:a&amp;{{b}}&apos;c&quot;'><p:b/></a>/*/namespace-uri()", "urn:a&{b}'c\""},
        {"<a xmlns:p=' urn:x '><p:b/></a>/*/namespace-uri()", "urn:x"},
        {"<a xmlns='urn:d'><b/></a>/*/namespace-uri()", "urn:d"},
    };
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

TEST(XqueryConstructorSyntax, AttributesAreToldApartByExpandedName) {
    const row rows[] = {
        {"<a x='1' x='2'/>", "ERROR XQST0040"},
        {"<a xmlns:p='urn:x' xmlns:q='urn:x' p:x='1' q:x='2'/>", "ERROR XQST0040"},
        {"<a p:x='1' xmlns:p='urn:x' xmlns:q='urn:x' q:x='2'/>", "ERROR XQST0040"},
        {"<o xmlns:p='urn:x'><a xmlns:q='urn:x' p:x='1' q:x='2'/></o>", "ERROR XQST0040"},
        {"declare namespace p = 'urn:x'; <a xmlns:q='urn:x' p:x='1' q:x='2'/>", "ERROR XQST0040"},
        {"<a xml:lang='en' xml:lang='de'/>", "ERROR XQST0040"},
        // One local name in two namespaces, or in one and in none.
        {"<a xmlns:p='urn:x' xmlns:q='urn:y' p:x='1' q:x='2'/>",
         "<a xmlns:p=\"urn:x\" xmlns:q=\"urn:y\" p:x=\"1\" q:x=\"2\"/>"},
        {"<a xmlns:p='urn:x' p:x='1' x='2'/>", "<a xmlns:p=\"urn:x\" p:x=\"1\" x=\"2\"/>"},
        {"<a x='1' y='2' z='3'/>", "<a x=\"1\" y=\"2\" z=\"3\"/>"},
    };
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

// A type's constructor function takes exactly one argument: any other
// count names no function (XPST0017), whatever prefix (or none) names the
// type. A query imports no schema, so a name in another namespace is no
// type's constructor at any count.
TEST(XqueryConstructorSyntax, TypeConstructorsTakeOneArgument) {
    const row rows[] = {
        {"import schema namespace my = 'urn:my' at 'my.xsd'; my:t('x')", "ERROR XQST0009"},
        {"declare namespace my = 'urn:my'; my:t()", "ERROR XPST0017"},
        {"declare namespace my = 'urn:my'; my:t('x')", "ERROR XPST0017"},
        {"declare namespace my = 'urn:my'; my:t('x', 'y')", "ERROR XPST0017"},
        {"xs:QName('a', 'b')", "ERROR XPST0017"},
        {"xs:string()", "ERROR XPST0017"},
        {"declare namespace x = 'http://www.w3.org/2001/XMLSchema'; x:QName('a', 'b')", "ERROR XPST0017"},
        {"declare namespace x = 'http://www.w3.org/2001/XMLSchema'; x:integer()", "ERROR XPST0017"},
        {"Q{http://www.w3.org/2001/XMLSchema}string('a', 'b')", "ERROR XPST0017"},
        {"Q{http://www.w3.org/2001/XMLSchema}date()", "ERROR XPST0017"},
        {"xs:integer#2", "ERROR XPST0017"},
        {"declare namespace x = 'http://www.w3.org/2001/XMLSchema'; x:integer('4') + 1", "5"},
        {"Q{http://www.w3.org/2001/XMLSchema}string(7)", "7"},
    };
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

TEST(XqueryConstructorSyntax, PrologPrefixesNameWhatTheyBind) {
    const row rows[] = {
        // A predeclared prefix given another namespace names that one.
        {"declare namespace xs = 'urn:x'; xs:integer('1')", "ERROR XPST0017"},
        {"declare namespace xs = 'urn:x'; '1' cast as xs:integer", "ERROR XPST0051"},
        {"declare namespace xs = 'urn:x'; <xs:a/>/namespace-uri()", "urn:x"},
        {"declare namespace xs = 'urn:x'; element xs:a { }/namespace-uri()", "urn:x"},
        {"declare namespace fn = 'urn:f'; fn:count((1, 2))", "ERROR XPST0017"},
        {"declare namespace xs = 'http://www.w3.org/2001/XMLSchema'; xs:integer('3') + 1", "4"},
        {"declare namespace xs = 'urn:x'; (: xs:bogus :) count((1, 2))", "2"},
        {"declare namespace xs = 'urn:x'; <a xs:b='1'/>/@*/namespace-uri()", "urn:x"},
        {"declare namespace local = 'urn:l'; declare function local:f() { 1 }; local:f()", "1"},
        {"declare namespace err = 'urn:e'; try { error() } catch err:FOER0000 { 1 }", "ERROR FOER0000"},
        {"declare namespace math = 'urn:m'; declare variable $math:v := 3; $math:v", "3"},
        {"declare namespace xs = 'http://e.org/x?q=1#f'; <xs:a/>/namespace-uri()", "http://e.org/x?q=1#f"},
        // A namespace that would open or close something in the rewritten
        // text is refused for such a prefix, never read as other text.
        {"declare namespace xs = 'for $x in 1 return 1'; xs:a", "ERROR ?"},
        {"declare namespace xs = 'urn:{x}'; <xs:a/>", "ERROR ?"},
        {"declare namespace xs = 'urn:x'; 'xs:integer'", "xs:integer"},
        {"declare namespace p = 'http://www.w3.org/2000/xmlns/'; 1", "ERROR XQST0070"},
        // A declaration to no namespace unbinds the prefix.
        {"declare namespace xs = ''; xs:untypedAtomic('s')", "ERROR XPST0081"},
        {"declare namespace local = ''; local:f()", "ERROR XPST0081"},
        {"declare namespace t = ''; <t:a/>", "ERROR XPST0081"},
        {"declare namespace t = ''; <a t:x='1'/>", "ERROR XPST0081"},
        {"declare namespace t = ''; <t:a xmlns:t='urn:t'/>/namespace-uri()", "urn:t"},
        // The prefixes of annotations must be bound.
        {"declare %a:b function local:f() { 1 }; local:f()", "ERROR XPST0081"},
        {"declare %a:b variable $v := 1; $v", "ERROR XPST0081"},
        {"let $f := %a:b function() { 1 } return $f()", "ERROR XPST0081"},
        {"declare namespace a = 'urn:a'; declare %a:b function local:f() { 1 }; local:f()", "1"},
        {"declare namespace a = 'urn:a'; let $f := %a:b('x', 2) function() { 1 } return $f()", "1"},
        {"let $f := %Q{urn:a}b function() { 1 } return $f()", "1"},
    };
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

TEST(XqueryConstructorSyntax, PrologVariablesReadVariablesDeclaredAfterThem) {
    const row rows[] = {
        {"declare variable $a := $b + 1; declare variable $b := 1; $a", "2"},
        {"declare variable $a := local:f(); declare function local:f() { $b * 2 }; declare variable $b := 2; $a", "4"},
        {"declare variable $a := local:f(); declare function local:f() { local:g() }; "
         "declare function local:g() { $b }; declare variable $b := 'g'; $a",
         "g"},
    };
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

// A direct constructor is an operand like any other: after one, "*" and
// "|" are operators, and a direct constructor after the operator is the
// other operand (it once read "*" as a wildcard and the "<" after it as a
// comparison).
TEST(XqueryConstructorSyntax, OperatorsAfterADirectConstructor) {
    const row rows[] = {
        {"<a>2</a> * <b>3</b>", "6"},
        {"<a>2</a>*<b>3</b>", "6"},
        {"<a>2</a> * <b>3</b> * <c>4</c>", "24"},
        {"<a/> * <b/>", "ERROR FORG0001"},
        {"<a>2</a> * 3", "6"},
        {"2 * <b>3</b>", "6"},
        // Read as products: a processing instruction's or comment's value
        // is a string, which multiplies nothing.
        {"<?p 2?> * <b>3</b>", "ERROR XPTY0004"},
        {"<!--2--> * <b>3</b>", "ERROR XPTY0004"},
        {"let $x := <a>2</a> * <b>3</b> return $x + 1", "7"},
        {"for $i in 1 to 2 return <a>{$i}</a> * <b>10</b>", "10 20"},
        {"<a>6</a> div <b>3</b>", "2"},
        {"<a>7</a> mod <b>3</b>", "1"},
        {"<a>7</a> idiv <b>2</b>", "3"},
        {"<a>1</a> + <b>2</b>", "3"},
        {"<a>1</a> - <b>2</b>", "-1"},
        {"<a>1</a> to <b>3</b>", "1 2 3"},
        {"count(<a/> | <b/>)", "2"},
        {"count(<a/>|<b/>)", "2"},
        {"count(<a/> union <b/>)", "2"},
        {"count(<a/> intersect <b/>)", "0"},
        {"count(<a/> except <b/>)", "1"},
        {"<a>1</a> = <b>1</b>", "true"},
        {"<a>1</a> != <b>1</b>", "false"},
        {"<a>1</a> < <b>2</b>", "true"},
        {"<a>1</a> <= <b>0</b>", "false"},
        {"<a>1</a> > <b>2</b>", "false"},
        {"<a>1</a> >= <b>0</b>", "true"},
        {"<a>1</a> eq <b>1</b>", "true"},
        {"<a>1</a> lt <b>2</b>", "true"},
        {"<a/> is <a/>", "false"},
        {"<a/> << <b/>", "true"},
        {"<a>x</a> || <b>y</b>", "xy"},
        {"<a>1</a> and <b/>", "true"},
        {"<a/> instance of element()", "true"},
        {"count(<a><c/></a>/* )", "1"},
        {"count(<a><c/><d/></a>/*)", "2"},
    };
    check_codes(rows, std::size(rows));
}

// Attributes copied into an element keep their namespaces: one whose
// prefix the element already binds to another namespace (its own name's,
// its start tag's, an earlier attribute's) takes another prefix, p_1,
// p_2, ..., instead of moving into that namespace or moving the element.
TEST(XqueryConstructorSyntax, CopiedAttributesKeepTheirNamespaces) {
    const char* docs =
        "let $a := parse-xml('<a xmlns:p=\"urn:a\" p:x=\"1\"/>'), "
        "$b := parse-xml('<a xmlns:p=\"urn:b\" p:y=\"2\"/>') return ";
    const row rows[] = {
        {"<e>{$a/*/@*, $b/*/@*}</e>", "<e xmlns:p=\"urn:a\" xmlns:p_1=\"urn:b\" p:x=\"1\" p_1:y=\"2\"/>"},
        {"string-join(<e>{$a/*/@*, $b/*/@*}</e>/@*!(name() || '=' || namespace-uri()), ' ')",
         "p:x=urn:a p_1:y=urn:b"},
        {"string-join(element e {$a/*/@*, $b/*/@*}/@*!namespace-uri(), ' ')", "urn:a urn:b"},
        {"<p:e xmlns:p='urn:a'>{$b/*/@*}</p:e>", "<p:e xmlns:p=\"urn:a\" xmlns:p_1=\"urn:b\" p_1:y=\"2\"/>"},
        {"<p:e xmlns:p='urn:a'>{$b/*/@*}</p:e>/(namespace-uri(), @*!namespace-uri())", "urn:a urn:b"},
        {"<e xmlns:p='urn:a'>{$b/*/@*}</e>", "<e xmlns:p=\"urn:a\" xmlns:p_1=\"urn:b\" p_1:y=\"2\"/>"},
        {"<e xmlns:p_1='urn:c' xmlns:p='urn:a'>{$b/*/@*}</e>/@*!(name() || '=' || namespace-uri())", "p_2:y=urn:b"},
        {"<e p:z='1' xmlns:p='urn:a'>{$b/*/@*}</e>/@*!(name() || '=' || namespace-uri())", "p:z=urn:a p_1:y=urn:b"},
        {"<e xmlns:p='urn:b'>{$b/*/@*}</e>", "<e xmlns:p=\"urn:b\" p:y=\"2\"/>"},
        {"<o xmlns:p='urn:a'><e>{$b/*/@*}</e></o>", "<o xmlns:p=\"urn:a\"><e xmlns:p=\"urn:b\" p:y=\"2\"/></o>"},
        {"<e>{$a/*/@*, $a/*/@*}</e>", "ERROR XQDY0025"},
        {"<e>{$a/*/@*, attribute Q{urn:a}x {3}}</e>", "ERROR XQDY0025"},
        {"element e {attribute Q{urn:a}x {1}, attribute Q{urn:b}x {2}}/@*!(name() || '=' || namespace-uri())",
         "ns0:x=urn:a ns0_1:x=urn:b"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.query);
        EXPECT_EQ(xquery_test::run_code(std::string(docs) + r.query), r.expected);
    }
    // A prolog binding of the prefix stays with the names that use it.
    EXPECT_EQ(xquery_test::run_code(
                  std::string("declare namespace p = 'urn:a'; ") + docs + "element p:e {attribute p:x {1}, $b/*/@*}"),
              "<p:e xmlns:p=\"urn:a\" xmlns:p_1=\"urn:b\" p:x=\"1\" p_1:y=\"2\"/>");
}

}  // namespace
