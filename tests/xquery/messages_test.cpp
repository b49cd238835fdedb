// What a refused query is told: the place (line and column) and what was
// expected there, a mismatched end tag at its place, and modules that are
// not read.
#include <gtest/gtest.h>

#include <string>

#include "quorvel.h"
#include "xquery_test_support.h"

namespace {

TEST(XqueryMessages, UnfinishedClausesSayWhatWasExpectedWhere) {
    const struct {
        const char* query;
        const char* message;
    } rows[] = {
        {"for $x in", "XPST0003: expected an expression at the end of the query (line 1, column 10)"},
        {"for $x in //a return",
         "XPST0003: expected an expression after 'return' at the end of the query (line 1, column 21)"},
        {"let $a := 1\nfor $x in //a\nreturn (: nothing :)",
         "Unexpected token EOF at line 3, column 21 in primary expression"},
        {"let $x := 1 where return $x", "Unexpected token after expression: DOLLAR at line 1, column 26"},
        {"let $x 1 return $x", "XPST0003: expected ':=' after the variable of a let clause at line 1, column 8"},
        {"for $x at $p //a return 1", "XPST0003: expected 'in' after the variable of a for clause at line 1, column 14"},
        {"declare variable $v := 1;\nfor $x in $v", "XPST0003: expected a clause or 'return' at the end of the query (line 2, column 13)"},
        {"for $x in (1, 2) let $y := $x\n  grop by $y return $y", "Unexpected token after expression: NCNAME at line 2, column 3"},
    };
    // SCOPED_TRACE attaches each row's query to any failure, so a mismatching row can be told
    // apart from the others.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.query);
        EXPECT_EQ(xquery_test::parse_refusal(r.query), r.message);
    }
}

TEST(XqueryMessages, MismatchedEndTagsAreToldAtTheirPlace) {
    const struct {
        const char* query;
        const char* message;
    } rows[] = {
        {"<out>{//a}</ou>", "XQST0118: the end tag </ou> does not match its start tag at line 1, column 11"},
        {"let $x := 1 return\n  <a><b>{$x}</c></a>",
         "XQST0118: the end tag </c> does not match its start tag at line 2, column 13"},
        {"for $i in (1, 2) return <row n='{$i}'>{$i}</rows>",
         "XQST0118: the end tag </rows> does not match its start tag at line 1, column 43"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.query);
        EXPECT_EQ(xquery_test::parse_refusal(r.query), r.message);
    }
}

// Both module imports get the same message, with or without a version declaration and namespace
// declarations before them and with or without an 'at' location. A schema import is refused with
// its own code.
TEST(XqueryMessages, ImportsSayModulesAndSchemasAreNotRead) {
    EXPECT_EQ(xquery_test::parse_refusal("import module namespace m = 'urn:m' at 'm.xq'; m:f()"),
              "XQST0059: modules are not read: a query is one main module, and 'import module' cannot be served");
    EXPECT_EQ(xquery_test::parse_refusal("xquery version '3.1';\ndeclare namespace p = 'urn:p';\nimport module 'urn:m'; 1"),
              "XQST0059: modules are not read: a query is one main module, and 'import module' cannot be served");
    EXPECT_EQ(xquery_test::parse_refusal("import schema namespace s = 'urn:s'; 1"),
              "XQST0009: schemas are not imported: a query knows the built-in types only");
}

// Static errors that were answered with values: each kind refused with its
// code, the well-formed forms beside them still read.
TEST(XqueryMessages, StaticErrorsAreRefused) {
    // The numeric character references &#x0;, &#1; and &#xFFFE; name code points that are not XML
    // characters and are refused. &#x9; and &#65; are XML characters and still parse.
    const struct {
        const char* query;
        const char* message;  // the start of the message; "PARSED" for a query that parses
    } rows[] = {
        {"declare function local:f($a, $a) { 1 }; 1", "XQST0039"},
        {"declare function local:f($a, $b, $Q{}a) { 1 }; 1", "XQST0039"},
        {"declare function local:f($a, $ab) { $a }; local:f(1, 2)", "PARSED"},
        {"\"&\"", "XPST0003: a string literal holds a malformed reference: &"},
        {"'a &lte; b'", "XPST0003: a string literal holds a malformed reference: &lte;"},
        {"concat('x', \"&#;\")", "XPST0003: a string literal holds a malformed reference: &#;"},
        {"'&#xG1;'", "XPST0003"},
        {"declare variable $v := 'R&D'; $v", "XPST0003"},
        {"'&amp; &lt; &gt; &quot; &apos; &#65; &#x41;'", "PARSED"},
        {"'it''s'", "PARSED"},
        {"(: & :) 'a'", "PARSED"},
        {"<a>&#x0;</a>", "XQST0090"},
        {"<a b='&#1;'/>", "XQST0090"},
        {"<a>{1}&#xFFFE;</a>", "XQST0090"},
        {"<a>&#x9;&#65;&amp;</a>", "PARSED"},
    };
    // Only a prefix is checked: rfind with position 0 returns 0 only when the refusal begins with
    // the row's text. So a bare code such as "XQST0039" matches any message carrying that code.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.query);
        // parse_refusal runs a second time here only so that a failed check prints the full
        // message.
        EXPECT_EQ(xquery_test::parse_refusal(r.query).rfind(r.message, 0), 0u) << xquery_test::parse_refusal(r.query);
    }
}

}  // namespace
