// Type and variable names are matched by their namespace, not by the
// prefix they were written with.
#include "xquery_test_support.h"

namespace {

// One row of a table test: a query and the text its evaluation must show. All three tests below
// build arrays of these rows.
struct name_case {
    // The whole query, prolog included, so each row declares the namespace prefixes it needs.
    const char* query;
    // A failed evaluation shows as "ERROR " followed by its code, for example "ERROR XPST0008";
    // otherwise the items are joined by spaces, as in "10 20".
    const char* expected;  // as run_code shows it
};

// Every row asks about one schema type under a different spelling. In the urn:not-schema row,
// s:integer names a type outside the schema namespace. The integer 1 does not match it, so the
// typeswitch falls through to its default and shows "d".
TEST(XqueryExpandedNames, SchemaTypesUnderAnyPrefix) {
    // A static const table is built once; the loop below only reads it.
    static const name_case rows[] = {
        {"declare namespace s = 'http://www.w3.org/2001/XMLSchema'; 1 instance of s:integer", "true"},
        {"declare namespace s = 'http://www.w3.org/2001/XMLSchema'; 'a' instance of s:integer", "false"},
        {"declare namespace s = 'http://www.w3.org/2001/XMLSchema'; "
         "typeswitch (1) case s:integer return 'i' default return 'd'",
         "i"},
        {"declare namespace t = 'http://www.w3.org/2001/XMLSchema'; "
         "typeswitch ('x') case t:integer return 'i' case t:string return 's' default return 'd'",
         "s"},
        {"declare namespace s = 'http://www.w3.org/2001/XMLSchema'; "
         "typeswitch ('x') case s:integer | s:string return 'is' default return 'd'",
         "is"},
        {"declare namespace s = 'http://www.w3.org/2001/XMLSchema'; "
         "typeswitch (2.5) case $v as s:decimal return $v * 2 default return 0",
         "5"},
        {"declare namespace s = 'urn:not-schema'; typeswitch (1) case s:integer return 'i' default return 'd'", "d"},
        {"typeswitch (1) case Q{http://www.w3.org/2001/XMLSchema}integer return 'i' default return 'd'", "i"},
        {"declare namespace s = 'http://www.w3.org/2001/XMLSchema'; 1 cast as s:string", "1"},
    };
    // Each row is checked with EXPECT rather than ASSERT, so a failing row is reported and the
    // remaining rows still run.
    for (const name_case& c : rows) {
        // Attaches the query text to any failure raised in this iteration. Without it, failures
        // from the single EXPECT line could not be told apart.
        SCOPED_TRACE(c.query);
        // Compares the shown text as a whole string, so both the items and their order must match.
        EXPECT_EQ(xquery_test::run_code(c.query), c.expected);
    }
}

// Variables are bound and looked up by expanded name. $p:v, $q:v and $Q{urn:x}v are one variable
// when p and q are both bound to urn:x. A different namespace, or no namespace, is an unbound
// reference and fails with XPST0008.
TEST(XqueryExpandedNames, VariablesUnderEverySpelling) {
    // The rows cover each binding form: a global declaration, let, for, a function parameter and a
    // quantifier. In each, the binding and the reference use different spellings.
    static const name_case rows[] = {
        {"declare namespace p = 'urn:x'; declare variable $p:v := 5; $Q{urn:x}v", "5"},
        {"declare namespace p = 'urn:x'; declare variable $Q{urn:x}v := 6; $p:v", "6"},
        {"declare namespace p = 'urn:x'; let $Q{urn:x}v := 3 return $p:v", "3"},
        {"declare namespace p = 'urn:x'; declare namespace q = 'urn:x'; let $p:v := 3 return $q:v", "3"},
        {"declare namespace p = 'urn:x'; for $p:i in (1, 2) return $Q{urn:x}i * 10", "10 20"},
        {"declare namespace p = 'urn:x'; declare function local:f($Q{urn:x}a) { $p:a + 1 }; local:f(1)", "2"},
        {"declare namespace p = 'urn:x'; some $p:s in (1, 2) satisfies $Q{urn:x}s = 2", "true"},
        // Another namespace, or none, is another variable.
        {"declare namespace p = 'urn:x'; let $p:v := 3 return $Q{urn:y}v", "ERROR XPST0008"},
        {"declare namespace p = 'urn:x'; let $v := 1 return $p:v", "ERROR XPST0008"},
        {"declare namespace p = 'urn:x'; let $p:v := 1 return $v", "ERROR XPST0008"},
    };
    for (const name_case& c : rows) {
        SCOPED_TRACE(c.query);
        // The three error rows expect the failure code, not an empty sequence.
        EXPECT_EQ(xquery_test::run_code(c.query), c.expected);
    }
}

// Types in signatures and bindings are named by namespace too: another
// prefix of the schema namespace, the Q{uri}local form and an unprefixed
// name under a default element namespace that is the schema namespace all
// name the one type xs: names.
TEST(XqueryExpandedNames, SignatureTypesByNamespace) {
    // The rows show that a declared result converts as well as checks. In the first, the body
    // gives the integer 1 and the q:double result turns it into a double. Under urn:not-schema,
    // q:double is not the schema type, so no such conversion happens and the instance-of test
    // gives "false". The two XPTY0004 rows give a value that cannot be converted to the declared
    // result.
    static const name_case rows[] = {
        // A declared result converts and checks under every spelling.
        {"declare namespace q = 'http://www.w3.org/2001/XMLSchema'; "
         "let $f := function() as q:double { 1 } return $f() instance of xs:double",
         "true"},
        {"declare namespace s = 'http://www.w3.org/2001/XMLSchema'; "
         "let $f := function($a as s:integer) as s:decimal* { ($a, $a) } return $f(2) instance of xs:decimal+",
         "true"},
        {"let $f := function() as Q{http://www.w3.org/2001/XMLSchema}float { 1 } return $f() instance of xs:float",
         "true"},
        {"declare default element namespace 'http://www.w3.org/2001/XMLSchema'; "
         "let $f := function() as double? { 1 } return $f() instance of xs:double",
         "true"},
        {"declare namespace q = 'http://www.w3.org/2001/XMLSchema'; "
         "let $f := function() as q:integer { 'a' } return $f()",
         "ERROR XPTY0004"},
        {"declare namespace q = 'http://www.w3.org/2001/XMLSchema'; "
         "let $f := function($a) as q:string { $a } return $f(1)",
         "ERROR XPTY0004"},
        // A prefix of another namespace names no schema type.
        {"declare namespace q = 'urn:not-schema'; let $f := function() as q:double { 1 } return $f() instance of "
         "xs:double",
         "false"},
        // Declared functions and typed bindings read every spelling.
        {"declare function local:f($a as Q{http://www.w3.org/2001/XMLSchema}integer) as "
         "Q{http://www.w3.org/2001/XMLSchema}integer { $a + 1 }; local:f(1)",
         "2"},
        {"declare namespace q = 'http://www.w3.org/2001/XMLSchema'; "
         "declare function local:f($a as q:integer) as q:string { string($a) }; local:f(4)",
         "4"},
        {"let $v as Q{http://www.w3.org/2001/XMLSchema}integer := 7 return $v", "7"},
        {"declare namespace q = 'http://www.w3.org/2001/XMLSchema'; "
         "let $g as function(q:integer) as q:string := function($x) as xs:string { string($x) } return $g(5)",
         "5"},
        {"declare namespace q = 'http://www.w3.org/2001/XMLSchema'; "
         "(function($x as xs:decimal) as q:string { '' } instance of function(q:integer) as xs:string, "
         "upper-case#1 instance of function(q:string) as Q{http://www.w3.org/2001/XMLSchema}string, "
         "upper-case#1 instance of function(q:string) as q:integer)",
         "true true false"},
        {"declare variable $v as Q{http://www.w3.org/2001/XMLSchema}integer := 8; $v", "8"},
        // Unprefixed type names under a default element namespace.
        {"declare default element namespace 'http://www.w3.org/2001/XMLSchema'; 3 instance of integer", "true"},
        {"declare default element namespace 'http://www.w3.org/2001/XMLSchema'; ('3' cast as integer) + 1", "4"},
        {"declare default element namespace 'http://www.w3.org/2001/XMLSchema'; '3' castable as date", "false"},
        {"declare default element namespace 'http://www.w3.org/2001/XMLSchema'; (3 treat as decimal) * 2", "6"},
        {"declare default element namespace 'http://www.w3.org/2001/XMLSchema'; "
         "typeswitch ('x') case integer return 'i' case string return 's' default return 'd'",
         "s"},
        {"declare default element namespace 'urn:not-schema'; 3 instance of integer", "ERROR XPST0051"},
    };
    // The same per-row check as the tests above. The last row expects XPST0051 because unprefixed
    // integer, under a default element namespace that is not the schema one, names no known type.
    for (const name_case& c : rows) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(xquery_test::run_code(c.query), c.expected);
    }
}

}  // namespace
