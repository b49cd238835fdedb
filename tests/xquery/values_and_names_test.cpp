// Rules of values and names: binary values order by their octets, the
// typed value of a comment, processing instruction or namespace node is a
// string, a parentless attribute is one node however often it is passed
// on, a constructor function takes one argument, a type annotation names a
// known type, and a FLWOR nested anywhere refuses a collation it does not
// know as the outermost one does.
#include <gtest/gtest.h>

#include <string>

#include "xquery_test_support.h"

namespace {

TEST(XqueryValuesAndNames, BinaryValuesOrderByTheirOctets) {
    const xquery_test::row rows[] = {
        // "/w==" is the octet FF, "AQID" the octets 01 02 03: the text
        // order ('/' before 'A') is the reverse of the octets'.
        {"xs:base64Binary('AQID') lt xs:base64Binary('/w==')", "true"},
        {"xs:base64Binary('/w==') gt xs:base64Binary('AQID')", "true"},
        {"xs:base64Binary('AQ==') lt xs:base64Binary('AQI=')", "true"},
        {"xs:base64Binary('AQID') eq xs:base64Binary('AQ ID')", "true"},
        {"xs:base64Binary('AQID') ge xs:base64Binary('AQID')", "true"},
        {"xs:hexBinary('0aff') lt xs:hexBinary('0B')", "true"},
        {"xs:hexBinary('ff') eq xs:hexBinary('FF')", "true"},
        {"xs:base64Binary('/w==') > xs:untypedAtomic('AQID')", "true"},
        {"sort((xs:base64Binary('/w=='), xs:base64Binary('AQID'), xs:base64Binary('AA=='))) ! string()",
         "AA== AQID /w=="},
        {"for $b in (xs:base64Binary('/w=='), xs:base64Binary('AQID')) order by $b return string($b)", "AQID /w=="},
    };
    xquery_test::check_rows(rows, sizeof rows / sizeof rows[0]);
    EXPECT_EQ(xquery_test::run_code("xs:base64Binary('AQID') lt xs:hexBinary('ff')"), "ERROR XPTY0004");
}

TEST(XqueryValuesAndNames, CommentsAndInstructionsHaveStringValues) {
    const xquery_test::row rows[] = {
        {"data(<a><!--c--></a>/comment()) instance of xs:string", "true"},
        {"data(<?pi x?>) instance of xs:string", "true"},
        {"data(<a xmlns:p='u'/>/namespace::p) instance of xs:string", "true"},
        {"data((<!--c-->, <?p v?>, <a>t</a>, attribute b {'u'})) ! (. instance of xs:untypedAtomic)",
         "false false true true"},
        {"data(<?pi x?>)", "x"},
    };
    xquery_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// The string a comment or processing instruction atomizes to is one
// wherever it is atomized: arithmetic, comparisons and the aggregates treat
// it as an xs:string, never as an untyped value cast to a number.
TEST(XqueryValuesAndNames, CommentsAndInstructionsAtomizeToStringsEverywhere) {
    const xquery_test::row rows[] = {
        {"<!--5--> + 1", "ERROR XPTY0004"},
        {"<a><?p 5?></a>/processing-instruction() * 2", "ERROR XPTY0004"},
        {"<!--5--> = 5", "ERROR XPTY0004"},
        {"<a><!--5--></a>/comment() < 6", "ERROR XPTY0004"},
        {"abs(<!--5-->)", "ERROR XPTY0004"},
        {"sum(<a><!--5--></a>/comment())", "ERROR FORG0006"},
        {"avg(<?p 5?>)", "ERROR FORG0006"},
        {"max((<!--5-->, 'a'))", "a"},
        {"<!--5--> = '5'", "true"},
        // Elements and attributes stay untyped, cast to the other side's type.
        {"<a>5</a> + 1", "6"},
        {"sum((<a>5</a>, <b x='2'/>/@x))", "7"},
    };
    xquery_test::check_codes(rows, sizeof rows / sizeof rows[0]);
}

// A processing-instruction test names its target as an NCName or as a
// literal, whose surrounding blanks are taken off; in a sequence type as in
// a path step.
TEST(XqueryValuesAndNames, InstructionTestsNameTheirTarget) {
    const xquery_test::row rows[] = {
        {"<?p x?> instance of processing-instruction('p')", "true"},
        {"<?p x?> instance of processing-instruction(\" p \")", "true"},
        {"<?p x?> instance of processing-instruction(p)", "true"},
        {"<?q x?> instance of processing-instruction(p)", "false"},
        {"(<?p x?>, <?q x?>) instance of processing-instruction('p')+", "false"},
        {"(<?p x?>, <?p y?>) instance of processing-instruction('p')+", "true"},
        {"<a/> instance of processing-instruction('a')", "false"},
        {"declare function local:f($i as processing-instruction('p')) { string($i) }; local:f(<?p x?>)", "x"},
        {"declare function local:f($i as processing-instruction('p')) { 1 }; local:f(<?q x?>)", "ERROR XPTY0004"},
        {"count(<a><?p x?><?q y?><?p z?></a>/processing-instruction('  p '))", "2"},
        {"<a><?p x?></a>/processing-instruction('a b')", "ERROR XPTY0004"},
        {"<?p x?> instance of processing-instruction('1')", "ERROR XPTY0004"},
    };
    xquery_test::check_codes(rows, sizeof rows / sizeof rows[0]);
}

// A type name is the expanded name its prefix resolves to, wherever a type
// is named: another prefix bound to the schema namespace names its types,
// and so does no prefix under a default element namespace that is the
// schema's, in kind test annotations of steps and sequence types, the
// types of map, array and function tests, casts and signatures.
TEST(XqueryValuesAndNames, TypeNamesResolveByNamespace) {
    const char* xsd = "declare namespace xsd = 'http://www.w3.org/2001/XMLSchema'; ";
    const char* dflt = "declare default element namespace 'http://www.w3.org/2001/XMLSchema'; ";
    struct {
        const char* prolog;
        const char* query;
        const char* expected;
    } cases[] = {
        {xsd, "<a/> instance of element(*, xsd:untyped)", "true"},
        {xsd, "<a/> instance of element(a, xsd:anyType)", "true"},
        {xsd, "<a/> instance of element(*, xsd:integer)", "false"},
        {xsd, "attribute a {1} instance of attribute(*, xsd:untypedAtomic)", "true"},
        {xsd, "document {<a/>} instance of document-node(element(*, xsd:untyped))", "true"},
        {xsd, "document {<a/>} instance of document-node(element(*, xsd:string))", "false"},
        {xsd, "map {1: <a/>} instance of map(xsd:integer, element(*, xsd:untyped))", "true"},
        {xsd, "[<a/>] instance of array(element(*, xsd:untyped))", "true"},
        {xsd, "function ($a as element(*, xsd:untyped)) as xsd:integer {1} instance of "
              "function(element(*, xs:untyped)) as xs:integer",
         "true"},
        {xsd, "count(<r><a b='1'/></r>/element(*, xsd:untyped))", "1"},
        {xsd, "count(<r><a b='1'/></r>/a/attribute(*, xsd:untypedAtomic))", "1"},
        {xsd, "count(<r><a/></r>/element(*, xsd:integer))", "0"},
        {xsd, "count(document {<a/>}/self::document-node(element(*, xsd:untyped)))", "1"},
        {xsd, "count(<r><a/></r>/element(*, xsd:nope))", "ERROR XPST0008"},
        {"declare namespace xsd = 'urn:x'; ", "count(<r><a/></r>/element(*, xsd:untyped))", "ERROR XPST0008"},
        {xsd, "name(<a/> treat as element(*, xsd:untyped))", "a"},
        {xsd, "declare function local:f($e as element(*, xsd:untyped)) as xsd:string { name($e) }; local:f(<a/>)",
         "a"},
        {dflt, "<a xmlns=''/> instance of element(*, untyped)", "true"},
        {dflt, "<a xmlns=''/> instance of element(*, integer)", "false"},
        {dflt, "count(<r xmlns=''><a/></r>/element(*, untyped))", "1"},
        {dflt, "map {1: 2} instance of map(integer, integer)", "true"},
        // An annotation that names no type is refused wherever a sequence
        // type holds it, not matched by no node.
        {"declare namespace p = 'urn:x'; ", "<a/> instance of element(*, p:untyped)", "ERROR XPST0008"},
        {"declare namespace p = 'urn:x'; ", "attribute a {1} instance of attribute(a, p:t)?", "ERROR XPST0008"},
        {xsd, "<a/> instance of element(*, xsd:nope)", "ERROR XPST0008"},
        {"", "<a/> instance of element(*, q:untyped)", "ERROR XPST0081"},
        {"declare namespace p = 'urn:x'; ", "name(<a/> treat as element(*, p:t))", "ERROR XPST0008"},
        {"declare namespace p = 'urn:x'; ",
         "typeswitch (<a/>) case element(*, p:t) return 1 default return 2", "ERROR XPST0008"},
        {"declare namespace p = 'urn:x'; ",
         "declare function local:f($e as element(*, p:t)) { 1 }; local:f(<a/>)", "ERROR XPST0008"},
        {"declare namespace p = 'urn:x'; ", "[<a/>] instance of array(element(*, p:t))", "ERROR XPST0008"},
        {"", "<a/> instance of element(*, Q{urn:x}t)", "ERROR XPST0008"},
        {"", "<a/> instance of element(*, Q{http://www.w3.org/2001/XMLSchema}untyped)", "true"},
        {"", "<a/> instance of element(xs:a, xs:untyped)", "false"},
        // Element and attribute names compare as expanded names.
        {"declare namespace p = 'urn:p'; ", "<a/> instance of element(p:a)", "false"},
        {"declare namespace p = 'urn:p'; ", "<p:a/> instance of element(a)", "false"},
        {"declare namespace p = 'urn:p'; ", "<p:a/> instance of element(p:a)", "true"},
        {"declare namespace q = 'urn:p'; ", "<p:a xmlns:p='urn:p'/> instance of element(q:a, xs:untyped)", "true"},
        {"declare default element namespace 'urn:d'; ", "<a/> instance of element(a)", "true"},
        {"declare default element namespace 'urn:d'; ", "<a xmlns=''/> instance of element(a)", "false"},
        {"", "<a xmlns='urn:d'/> instance of element(Q{urn:d}a)", "true"},
        {"", "document {<a xmlns='urn:d'/>} instance of document-node(element(a))", "false"},
        {"declare namespace p = 'urn:p'; ", "<r p:x='1'/>/@p:x instance of attribute(p:x)", "true"},
        {"declare namespace p = 'urn:p'; ", "<r p:x='1'/>/@p:x instance of attribute(x)", "false"},
        {"declare default element namespace 'urn:d'; ", "<r x='1'/>/@x instance of attribute(x)", "true"},
        {"declare namespace p = 'urn:p'; ",
         "declare function local:f($e as element(p:a)) { 1 }; local:f(<a/>)", "ERROR XPTY0004"},
        {"declare namespace p = 'urn:p'; ",
         "typeswitch (<p:a/>) case element(a) return 1 case element(p:a) return 2 default return 3", "2"},
    };
    for (const auto& c : cases) {
        const std::string query = std::string(c.prolog) + c.query;
        const xquery_test::row row{query.c_str(), c.expected};
        xquery_test::check_codes(&row, 1);
    }
}

TEST(XqueryValuesAndNames, ParentlessAttributeIsItself) {
    const xquery_test::row rows[] = {
        {"let $a := attribute a {1} return $a is $a", "true"},
        {"let $a := attribute a {1} return ($a << $a, $a >> $a)", "false false"},
        {"attribute a {1} is attribute a {1}", "false"},
        {"let $a := attribute a {1} let $b := attribute a {1} return ($a is $b, count(($a, $b, $a) | $a))",
         "false 2"},
        {"let $a := attribute a {1} return count(($a, $a, attribute a {1}) except $a)", "1"},
        {"let $f := function($x) { $x } let $a := attribute b {2} return $f($a) is $a", "true"},
        {"let $a := attribute a {1} return <e>{$a}</e>/@a is $a", "false"},
        {"let $e := <e a='1'/> return $e/@a is $e/@a", "true"},
    };
    xquery_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

TEST(XqueryValuesAndNames, StaticErrorsOfNamesAndCollations) {
    const xquery_test::row rows[] = {
        {"xs:QName('a', 'b')", "ERROR XPST0017"},
        {"xs:QName('xs:a') instance of xs:QName", "true"},
        {"for $x in <e a='1'/> return $x/attribute(*, xs:doesNotExistExampleCom)", "ERROR XPST0008"},
        {"<e/> instance of element(*, xs:doesNotExistExampleCom)", "ERROR XPST0008"},
        {"1 instance of attribute(a, xs:nope)", "ERROR XPST0008"},
        {"1 instance of xs:nope", "ERROR XPST0051"},
        {"<e a='1'/>/attribute(*, xs:anySimpleType) ! string()", "1"},
        // A name without a prefix is a type in no namespace; no schema is
        // imported for the schema tests to name a declaration of.
        {"<e/> instance of element(e, nope)", "ERROR XPST0008"},
        {"<e a='1'/>/attribute(a, untypedAtomic)", "ERROR XPST0008"},
        {"<e/> instance of schema-element(e)", "ERROR XPST0008"},
        {"<e a='1'/>/@a instance of schema-attribute(a)", "ERROR XPST0008"},
        {"declare function local:f($a as element(*, xs:nope)) { 1 }; 2", "ERROR XPST0008"},
        // An untyped attribute's annotation derives from these; an
        // element's is no simple type.
        {"<e a='1'/>/@a instance of attribute(*, xs:anySimpleType)", "true"},
        {"<e a='1'/>/@a instance of attribute(a, xs:anyType)", "true"},
        {"<e/> instance of element(*, xs:anySimpleType)", "false"},
        {"for $a in 1 return (let $y := 1 for $z in ('b', 'a') order by $z collation 'http://unknown.example' "
         "return $z)",
         "ERROR XQST0076"},
        {"for $a in 1 return (let $y := 1 for $z in ('b', 'a') group by $z collation 'http://unknown.example' "
         "return $z)",
         "ERROR XQST0076"},
        {"count((1, let $y := 1 for $z in ('b', 'a') stable order by $z collation 'http://x.example' return $z))",
         "ERROR XQST0076"},
        {"for $a in 1 return (let $y := 1 for $z in ('b', 'a') order by $z collation "
         "'http://www.w3.org/2005/xpath-functions/collation/codepoint' return $z)",
         "a b"},
    };
    xquery_test::check_codes(rows, sizeof rows / sizeof rows[0]);
}

}  // namespace
