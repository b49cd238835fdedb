// A step of a path is a postfix expression: any primary there (a function
// call, a variable, a literal, the context item, a parenthesised
// expression, a constructor, an inline function) takes predicates, lookups
// and argument lists, which apply to what the step gives for each node
// before it. Expected answers are Saxon-HE's (or, for the function items
// that Saxon-HE leaves out, worked by hand).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel.h"
#include "xpath/vm_compare.h"
#include "xpath/xpath_test_support.h"
#include "xquery/xquery_test_support.h"

namespace {

constexpr const char* kDocument =
    "<d><p id='x y'><s>one</s><s>two</s></p><p id=''><s>three</s></p><p id='y'><s>y</s></p>"
    "<price>10</price><price>60</price><price>70.5</price></d>";

struct step_case {
    const char* expression;
    const char* expected;
};

const step_case kCases[] = {
    {"string-join(/d/p/string(@id)[. != ''], '|')", "x y|y"},
    {"string-join(/d/p/s/string()[1], '|')", "one|two|three|y"},
    {"string-join(//p/tokenize(@id, ' ')[1], '|')", "x|y"},
    {"string-join(/d/p/upper-case(.)[. = 'Y'], '|')", "Y"},
    {"sum(//price/number()[. gt 50])", "130.5"},
    {"string-join(/d/p/@id/string()[.], '|')", "x y|y"},
    {"string-join(/d/p/s/string(.)[position() = 1], '|')", "one|two|three|y"},
    {"string-join(/d/p/s/string()[last()], '|')", "one|two|three|y"},
    {"string-join(/d/p/count(s)[. > 1] ! string(), '|')", "2"},
    {"string-join(/d/p/s/concat(., '!')[ends-with(., 'e!')], '|')", "one!|three!"},
    {"string-join(//s/data()[. = 'y'], '|')", "y"},
    {"count(/d/p/s/node-name()[1])", "4"},
    {"string-join(/d/p/string-to-codepoints(string(@id))[1] ! string(), '|')", "120|121"},
    {"string-join(/d/p/string(@id)[.][1], '|')", "x y|y"},
    // After "//", and a call step followed by another step or call.
    {"string-join(/d//string(@id)[.], '|')", "x y|y"},
    {"string-join(/d/p/s/string()[. = 'two'] ! upper-case(.), '|')", "TWO"},
    // A step after a call step needs nodes from it (XPTY0019).
    {"string-join(/d/p/s/string()[. = 'two']/upper-case(.), '|')", "ERR:"},
    // Other primaries as steps, already taking predicates, stay as they were.
    {"count(/d/p/(s)[1])", "3"},
    {"string-join(/d/p/'lit'[1], '|')", "lit|lit|lit"},
    {"string-join(/d/p/.[@id = 'y']/s, '|')", "y"},
    {"string-join(/d/p/(let $v := string(@id) return $v)[.], '|')", "x y|y"},
    {"string-join(/d/p/map { 'k': string(@id) }?k[.], '|')", "x y|y"},
    {"string-join(/d/p/[string(@id)]?1[.], '|')", "x y|y"},
    {"string-join(/d/p/array { string(@id), 'z' }?*[.], '|')", "x y|z|z|y|z"},
    // Function items: a call, a variable and a reference as steps.
    {"let $f := function($x) { upper-case($x) } return string-join(/d/p/s/$f(.)[. = 'TWO'], '|')", "TWO"},
    {"let $f := function($x) { upper-case($x) } return string-join(/d/p/s/$f[1](.), '|')", "ONE|TWO|THREE|Y"},
    {"string-join(/d/p/function($x) { $x }(string(@id))[.], '|')", "x y|y"},
    {"string-join(/d/p/sum#1((1, 2))[. = 3] ! string(), '|')", "3|3|3"},
    {"string-join(/d/p/upper-case#1(string(@id))[.], '|')", "X Y|Y"},
    {"let $m := map { 'a': (1, 2) } return string-join(/d/p/$m?a[1] ! string(), '|')", "1|1|1"},
    // A lookup after a call step: the call gives a map.
    {"string-join(/d/p/map:entry('k', string(@id))?k[.], '|')", "x y|y"},
    // A call step whose result then takes a dynamic call.
    {"string-join(/d/p/s/concat#2('<', .)(), '|')", "ERR:"},
};

TEST(XpathPrimaryStepPostfix, CallStepsTakePredicatesInBothEvaluators) {
    quorvel_document* doc = quorvel_parse_string(kDocument, std::strlen(kDocument), nullptr);
    ASSERT_NE(doc, nullptr);
    vm_compare::vm_switch restore;
    for (int vm = 0; vm <= 1; vm++) {
        xpath_vm_set_enabled(vm);
        for (const step_case& c : kCases) {
            SCOPED_TRACE(std::string(c.expression) + (vm ? " (machine)" : " (tree-walker)"));
            xpath_test::expect_outcome(xpath_test::string_answer(doc, c.expression), c.expected);
        }
    }
    quorvel_document_free(doc);
}

TEST(XpathPrimaryStepPostfix, CallStepsTakePredicatesInXquery) {
    for (const step_case& c : kCases) {
        SCOPED_TRACE(c.expression);
        std::string got = xquery_test::run(c.expression, kDocument);
        EXPECT_EQ(got, std::strcmp(c.expected, "ERR:") ? c.expected : "ERROR");
    }
    EXPECT_EQ(xquery_test::run("string-join(<x><i>a</i><i/><i>b</i></x>/i/string()[.], '+')"), "a+b");
}

// The predicate belongs to the step, not to the path: "a/f()[1]" keeps the
// first item f gives for each a, "(a/f())[1]" the first of them all.
TEST(XpathPrimaryStepPostfix, PredicateFiltersEachStepsItems) {
    using xpath_test::parse;
    EXPECT_EQ(parse("a/f()[1]"), "op20:/(step:child:3(name:a),filter(call:f,num:1))");
    EXPECT_EQ(parse("a//f()[1]"),
              "op20:/(rel(step:child:3(name:a),step:descendant-or-self:5(kind:node)),filter(call:f,num:1))");
    EXPECT_EQ(parse("$v/f()?k"), "op20:/($v,op30:k(call:f))");
    EXPECT_EQ(parse("a/f()(1)"), "op20:/(step:child:3(name:a),op33(call:f,num:1))");
    EXPECT_EQ(parse("a/.?k"), "op20:/(step:child:3(name:a),op30:k(step:self:12(kind:node)))");
    EXPECT_EQ(parse("a/.[1]?k"), "op20:/(step:child:3(name:a),op30:k(step:self:12(kind:node,num:1)))");
    EXPECT_EQ(parse("a/.[1]"), "rel(step:child:3(name:a),step:self:12(kind:node,num:1))");
    quorvel_document* doc = quorvel_parse_string(kDocument, std::strlen(kDocument), nullptr);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(xpath_test::string_answer(doc, "string-join(/d/p/s/string()[1], '|')"), "one|two|three|y");
    EXPECT_EQ(xpath_test::string_answer(doc, "string-join((/d/p/s/string())[1], '|')"), "one");
    EXPECT_EQ(xpath_test::string_answer(doc, "string-join(/d/p/tokenize(@id, ' ')[last()], '|')"), "y|y");
    // A lookup or call on a node is a type error, not a syntax error.
    xpath_test::expect_outcome(xpath_test::string_answer(doc, "/d/p/.?k"), "ERR:");
    quorvel_document_free(doc);
}

// XPath 1.0 has no call steps: the 1.0 mode refuses them with or without a
// predicate, and the XSLT pattern grammar, whose steps are axis steps,
// refuses them too.
TEST(XpathPrimaryStepPostfix, OlderGrammarsStillRefuse) {
    quorvel_document* doc = quorvel_parse_string(kDocument, std::strlen(kDocument), nullptr);
    ASSERT_NE(doc, nullptr);
    for (const char* e : {"/d/p/string(@id)[1]", "count(/d/p/.(1))"}) {
        SCOPED_TRACE(e);
        int status = 0;
        quorvel_xpath_result* r = quorvel_xpath_eval_versioned(doc, nullptr, e, QUORVEL_XPATH_10, &status);
        EXPECT_EQ(r, nullptr);
        EXPECT_NE(status, 0);
        quorvel_xpath_result_free(r);
    }
    quorvel_document_free(doc);

    for (const char* pattern : {"p/string()[1]", "p/s/upper-case(.)[. = 'A']"}) {
        SCOPED_TRACE(pattern);
        std::string xsl = std::string("<xsl:stylesheet version='3.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                                      "<xsl:template match=\"") +
                          pattern + "\">hit</xsl:template></xsl:stylesheet>";
        quorvel_xslt* compiled = quorvel_xslt_parse(xsl.data(), xsl.size());
        EXPECT_EQ(compiled, nullptr);
        quorvel_xslt_free(compiled);
    }
}

}  // namespace
