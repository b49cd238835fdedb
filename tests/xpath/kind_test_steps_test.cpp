// Kind tests with arguments as the node test of a step: element(),
// attribute(), document-node(), namespace-node() and
// processing-instruction() with a name, after an explicit axis or without
// one (an attribute test then names the attribute axis). The expected
// counts are Saxon-HE's.
#include <gtest/gtest.h>

#include "xpath/xpath_test_support.h"

namespace {

using xpath_test::expr_case;

const char kDoc[] = "<doc xmlns:p='urn:p'><a x='1' p:y='2'>t<!--c--><?pi d?><p:a/></a><b/><p:q p:y='3'/></doc>";

TEST(XpathKindTestSteps, ElementTestsByNameNamespaceAndType) {
    const expr_case cases[] = {
        {"count(//element())", "5"},
        {"count(//element(*))", "5"},
        {"count(//element(a))", "1"},
        {"count(//element(Q{urn:p}a))", "1"},
        {"count(//element(Q{}a))", "1"},
        {"count(/doc/a/parent::element())", "1"},
        {"count(/doc/a/parent::element(doc))", "1"},
        {"count(/doc/a/parent::element(a))", "0"},
        {"count(/doc/child::element(a))", "1"},
        {"count(/doc/a/ancestor-or-self::element(doc))", "1"},
        {"count(/doc/a/self::element(a, xs:untyped))", "1"},
        {"count(/doc/a/self::element(a, xs:anyType?))", "1"},
        {"count(/doc/a/self::element(*, xs:integer))", "0"},
        {"count(/doc/a/element(text))", "0"},
        {"name(/doc/a/following-sibling::element()[1])", "b"},
        {"count(/doc/element(b)/following::element())", "1"},
        {"count(//element(a) | //attribute(x))", "2"},
    };
    xpath_test::check_cases(kDoc, cases, sizeof cases / sizeof cases[0], xpath_test::node_set_form::count);
}

TEST(XpathKindTestSteps, AttributeDocumentAndNamespaceTests) {
    const expr_case cases[] = {
        {"count(//attribute())", "3"},
        {"count(//attribute(x))", "1"},
        {"count(//attribute(Q{urn:p}y))", "2"},
        {"count(//@attribute(x))", "1"},
        {"count(/doc/a/attribute::attribute(*))", "2"},
        {"count(//attribute(x, xs:untypedAtomic))", "1"},
        {"count(//attribute(x, xs:string))", "0"},
        {"/doc/a/attribute(x) + 1", "2"},
        {"count(/self::document-node())", "1"},
        {"count(/self::document-node(element(doc)))", "1"},
        {"count(/self::document-node(element(a)))", "0"},
        {"count(//descendant-or-self::document-node())", "1"},
        {"count(/doc/namespace::namespace-node())", "2"},
        {"count(//namespace::namespace-node())", "10"},
        {"count(//processing-instruction(pi))", "1"},
        {"count(//processing-instruction(div))", "0"},
        {"count(/doc/a/child::processing-instruction('pi'))", "1"},
    };
    xpath_test::check_cases(kDoc, cases, sizeof cases / sizeof cases[0], xpath_test::node_set_form::count);
}

// Malformed kind tests and the schema tests (no schema is imported) are
// refused, never read as calls or other names.
TEST(XpathKindTestSteps, MalformedAndSchemaTestsAreRefused) {
    xpath_test::doc_ptr d(kDoc);
    ASSERT_NE(d.doc, nullptr);
    for (const char* expr : {"//element(a b)", "//element(*:a)", "//attribute(p:*)", "/self::document-node(text())",
                             "//schema-element(a)", "//schema-attribute(x)", "//element(a,)"}) {
        quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, expr);
        EXPECT_EQ(r, nullptr) << expr;
        quorvel_xpath_result_free(r);
    }
}

// data() gives the typed value of each item: a node of an untyped tree its
// string value as xs:untypedAtomic, an atomic value itself, an array its
// members.
TEST(XpathKindTestSteps, DataGivesTypedValues) {
    const expr_case cases[] = {
        {"data(/doc/a/@x) instance of xs:untypedAtomic", "true"},
        {"data(/doc/a/@x) + 1", "2"},
        {"/doc/a/@x/data() + 1", "2"},
        {"count(data((1, 'a', /doc/a/@x, [2, [3]])))", "5"},
        {"data(/doc/a) = 't'", "true"},
        {"count(data(()))", "0"},
        {"data(3) instance of xs:integer", "true"},
    };
    xpath_test::check_cases(kDoc, cases, sizeof cases / sizeof cases[0], xpath_test::node_set_form::count);
    xpath_test::doc_ptr d(kDoc);
    quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, "data(map{1: 2})");
    EXPECT_EQ(r, nullptr);
    quorvel_xpath_result_free(r);
}

}  // namespace
