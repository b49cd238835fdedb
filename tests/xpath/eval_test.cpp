// Evaluation: location paths over every axis and node kind, predicates,
// document order and node identity, operators, variables, namespaces,
// application functions, the public entry points and the result readers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "quorvel.h"
#include "xpath_test_support.h"

namespace {

using xpath_test::doc_ptr;
using xpath_test::take;

// A compact text of a result: node sets list their items (elements by
// name, @name=value, t:text, c:comment, pi:target, ns:prefix=uri, #doc).
std::string show(const quorvel_xpath_result* r) { return r ? xpath_test::show_sequence(r) : "NULL"; }

// Runs one expression with an optional context node and renders the outcome as one string, so a
// table row can expect either a value or an "ERR:" line. A null result is read as a failure and
// reported with the document's last error text. The result is freed only after it has been
// rendered.
std::string eval(quorvel_document* doc, const char* expr, quorvel_node* node = nullptr) {
    quorvel_xpath_result* r = quorvel_xpath_eval(doc, node, expr);
    std::string s = r ? show(r) : std::string("ERR:") + quorvel_document_last_error(doc);
    quorvel_xpath_result_free(r);
    return s;
}

// One table row: the XML text to parse, the expression, and the expected rendering in show()'s
// notation or as "ERR:" plus the error text.
struct eval_case {
    const char* xml;
    const char* expr;
    const char* expected;
};

// Two a elements (id 1 with text x, id 2 with text y and an empty b), then an empty c, all under
// r.
constexpr const char* kD1 = "<r><a id=\"1\">x</a><a id=\"2\">y<b/></a><c/></r>";
// A comment before the root and a processing instruction after it give the document node three
// children. Inside r the order is a, the text hello, b, a comment and the instruction p.
constexpr const char* kMixed = "<!--top--><r><a/>hello<b/><!--c--><?p d?></r><?after x?>";
// Two s elements, each with an a, then a d, so a path can reach nodes through several parents at
// once.
constexpr const char* kNested = "<r><s><a/><b/></s><s><a/><c/></s><d/></r>";

// Expected node sets are in document order with each node once. For example, //b/preceding::node()
// leaves out b's ancestors (the second a and r), so it keeps the first a, its text x and the text
// y of the second a: [a t:x t:y].
const eval_case kPathCases[] = {
    // Child and positional steps.
    {kD1, "/r/a[2]/b", "[b]"},
    {kD1, "/r/a[last()]", "[a]"},
    {kD1, "/r/a[1]/text()", "[t:x]"},
    {kD1, "/r/*", "[a a c]"},
    {kD1, "r/c", "[c]"},
    {kD1, "/r/a[position() = 2]/@id", "[@id=2]"},
    {kD1, "//a/@id", "[@id=1 @id=2]"},
    {kD1, "//@*", "[@id=1 @id=2]"},
    {kD1, "/", "[#doc]"},
    {kD1, "/r/..", "[#doc]"},
    {kD1, "//b/ancestor::node()", "[#doc r a]"},
    {kD1, "//b/ancestor::*[1]", "[a]"},
    {kD1, "//b/ancestor-or-self::*", "[r a b]"},
    {kD1, "//node()", "[r a t:x a t:y b c]"},
    {kD1, "//a[@id = '2']", "[a]"},
    {kD1, "//a[@id = 2]/text()", "[t:y]"},
    {kD1, "//a[b]", "[a]"},
    {kD1, "/r/a/@id/..", "[a a]"},
    {kD1, "//c/preceding-sibling::*", "[a a]"},
    {kD1, "//c/preceding-sibling::*[1]/@id", "[@id=2]"},
    {kD1, "//a[1]/following-sibling::*", "[a c]"},
    {kD1, "//b/preceding::node()", "[a t:x t:y]"},
    {kD1, "//b/preceding::*[1]", "[a]"},
    {kD1, "//a[1]/following::*", "[a b c]"},
    {kD1, "/r/self::r", "[r]"},
    {kD1, "/r/self::a", "[]"},
    {kD1, "//a[1]/@id/following::node()", "[t:x a t:y b c]"},
    {kD1, "//a[1]/@id/ancestor::*", "[r a]"},
    {kD1, "(//a)[2]/@id", "[@id=2]"},
    {kD1, "//a[2]//text()", "[t:y]"},
    // Every node kind on the sibling and document axes, top level included.
    {kMixed, "//a/following::text()", "[t:hello]"},
    {kMixed, "//text()/following::*", "[b]"},
    {kMixed, "//a/following-sibling::node()", "[t:hello b c:c pi:p]"},
    {kMixed, "//text()/preceding-sibling::node()", "[a]"},
    {kMixed, "/r/following::node()", "[pi:after]"},
    {kMixed, "/r/preceding::node()", "[c:top]"},
    {kMixed, "/r/following-sibling::node()", "[pi:after]"},
    {kMixed, "/r/preceding-sibling::comment()", "[c:top]"},
    {kMixed, "/node()", "[c:top r pi:after]"},
    {kMixed, "//comment()", "[c:top c:c]"},
    {kMixed, "//processing-instruction('p')", "[pi:p]"},
    {kMixed, "//processing-instruction()", "[pi:p pi:after]"},
    {kMixed, "//comment()/..", "[#doc r]"},
    {kMixed, "/descendant::text()/parent::*", "[r]"},
    // Document order across several context nodes; positions per parent.
    {kNested, "//s/*", "[a b a c]"},
    {kNested, "//a/..", "[s s]"},
    {kNested, "//*[1]", "[r s a a]"},
    {kNested, "(//*)[1]", "[r]"},
    {kNested, "//s/*[last()]", "[b c]"},
    {kNested, "//a/following::*", "[b s a c d]"},
    {kNested, "//a/preceding::*", "[s a b]"},
    {kNested, "//c/preceding::*", "[s a b a]"},
    {kNested, "//c | //a | //c", "[a a c]"},
    {kNested, "//s[2]/* | //s[1]/*", "[a b a c]"},
    {kNested, "//d/preceding-sibling::*[1]/*", "[a c]"},
    {kNested, "//s/ancestor::*", "[r]"},
};

// Each case parses its own document. The ASSERT stops the whole test at the first document that
// fails to parse, because eval() needs a document.
TEST(XpathEval, Paths) {
    for (const eval_case& c : kPathCases) {
        doc_ptr d(c.xml);
        ASSERT_NE(d.doc, nullptr) << c.xml;
        EXPECT_EQ(eval(d.doc, c.expr), c.expected) << c.expr << " on " << c.xml;
    }
}

const eval_case kValueCases[] = {
    {kD1, "1 + 2 * 3", "'7'"},
    {kD1, "string(2147483647)", "'2147483647'"},
    {kD1, "2147483647", "'2147483647'"},
    {kD1, "1e10", "'1.0E10'"},
    {kD1, "10000000000", "'10000000000'"},
    {kD1, "0.1", "'0.1'"},
    {kD1, "7 div 2", "'3.5'"},
    {kD1, "7 mod 3", "'1'"},
    {kD1, "7 idiv 0.5", "'14'"},
    {kD1, "1 idiv 0", "ERR:FOAR0001: Division by zero"},
    {kD1, "-(3)", "'-3'"},
    {kD1, "'abc'", "'abc'"},
    {kD1, "//a = 'y'", "true"},
    {kD1, "//a != 'y'", "true"},
    {kD1, "//a = 'z'", "false"},
    {kD1, "//@id > 1", "true"},
    {kD1, "//@id > 2", "false"},
    {kD1, "//a = //a[2]", "true"},
    {kD1, "//zz = //zz", "false"},
    {kD1, "//a = true()", "ERR:FORG0001: The untyped value 'x' cannot be cast for the comparison"},
    {kD1, "'abc' < 1", "ERR:XPTY0004: Values of these types cannot be compared"},
    {kD1, "'12abc' = 12", "ERR:XPTY0004: Values of these types cannot be compared"},
    {kD1, "1 = 1 and 2 = 3", "false"},
    {kD1, "1 = 2 or 2 = 2", "true"},
    {kD1, "1[1]", "'1'"},
    {kD1, "1[2]", "[]"},
    {kD1, "position()", "'1'"},
    {kD1, "//a[last()]/@id = 2", "true"},
    {kD1, "/r/a[$nope]", "ERR:Undefined variable: nope"},
    {kD1, "//a[nope()]", "ERR:Unknown function: nope"},
    {kD1, "fn:concat('a')", "ERR:XPST0017: Function fn:concat expects at least 2 arguments, got 1"},
    {kD1, "1 | 2", "ERR:Union operands must be node sets"},
    {kD1, "(1, 2) union (1, 2)", "ERR:Union operands must be node sets"},
    {kD1, "/r | ('a', /r)", "ERR:Union operands must be node sets"},
};

// Every row uses kD1, so no parse check is made here.
TEST(XpathEval, ValuesAndOperators) {
    for (const eval_case& c : kValueCases) {
        doc_ptr d(c.xml);
        EXPECT_EQ(eval(d.doc, c.expr), c.expected) << c.expr;
    }
}

// Number literals are read whole, however long: the digits past the first
// hundred and more still count, for integers, decimals and doubles alike.
TEST(XpathEval, LongNumberLiterals) {
    // Runs of 200, 300 and 400 zeros build literals far past a hundred digits. In z200 + "5 + 1"
    // the leading zeros add nothing, so the literal is 5 and the sum is 6. In "1" + z300 every
    // digit is significant, so the value exceeds 38 digits and must fail.
    const std::string z200(200, '0'), z300(300, '0'), z400(400, '0');
    const struct {
        std::string expr;
        const char* expected;
    } rows[] = {
        {"1" + z200 + ".0e0 = 1e200", "true"},
        {z200 + "5 + 1", "'6'"},
        {z200 + "5.5" + z200 + " * 2", "'11'"},
        {"1" + z200 + ".0e0 instance of xs:double", "true"},
        // Integers and decimals hold 38 digits: a literal past them is
        // refused, never read as a double or rounded away.
        {"1" + z300 + " = 1e300", "ERR:FOAR0002"},
        {"1" + z400 + " = 1" + z300, "ERR:FOAR0002"},
        {"0." + z200 + "1 = 1e-201", "ERR:FOAR0002"},
        {"1" + z200 + " instance of xs:integer", "ERR:FOAR0002"},
    };
    // One document serves every row, since the expressions never touch it.
    doc_ptr d("<r/>");
    for (const auto& r : rows) {
        std::string got = eval(d.doc, r.expr.c_str());
        // Error rows match by prefix: rfind(expected, 0) returns 0 only when the result starts
        // with the expected code, so the message after the code may vary. Failure output is cut to
        // a few characters because the expressions are hundreds of characters long.
        if (!std::strncmp(r.expected, "ERR:", 4)) EXPECT_EQ(got.rfind(r.expected, 0), 0u) << got.substr(0, 40);
        else EXPECT_EQ(got, r.expected) << r.expr.substr(0, 12);
    }
}

// Forms the parser once refused: "*:local" name tests, a lone "/" before
// an operator, a filter on ".", an arrow to a dynamic function, inline
// function bodies that are empty or hold a comma list, and the type
// operators binding tighter than comparisons.
constexpr const char* kNs = "<r xmlns:p=\"urn:p\"><p:a p:k=\"1\" k=\"2\"/><a/><b/></r>";
const eval_case kSyntaxCases[] = {
    {kNs, "count(//*:a)", "'2'"},
    {kNs, "//*:a/@*:k", "[@p:k=1 @k=2]"},
    {kNs, "/*:r/*:b", "[b]"},
    {kNs, "count(//*:nope)", "'0'"},
    {kNs, "2 *:a", "ERR:Unexpected token UNKNOWN at line 1, column 4 in primary expression"},
    {kNs, "count(/ | /)", "'1'"},
    {kNs, "/ = /", "true"},
    {kNs, "count((/, 1))", "'2'"},
    {kNs, "count(.[/ = .])", "'1'"},
    {kNs, "string-join((1, 2, 3) ! .[. > 1])", "'23'"},
    {kNs, "/r/*/.[2]", "[]"},
    {kNs, "/r/b/..[1]", "[r]"},
    {kNs, "let $f := abs#1 return -1 => $f()", "'1'"},
    {kNs, "let $f:= tokenize#1 return 'a b c' => $f() => count()", "'3'"},
    {kNs, "string(2 => (map{1: 'one', 2: 'two'})())", "'two'"},
    {kNs, "4.5 => ((ceiling#1, floor#1) => head())()", "'5'"},
    {kNs, "'x' => (concat#3)('y', 'z')", "'xyz'"},
    {kNs, "count(function() {}())", "'0'"},
    {kNs, "string-join(function($x) { $x, $x }(7))", "'77'"},
    {kNs, "'1' cast as xs:integer eq 1", "true"},
    {kNs, "1 to 3 = 2", "true"},
};

// Each row parses kNs again, so no row can see state left by another.
TEST(XpathEval, SyntaxForms) {
    for (const eval_case& c : kSyntaxCases) {
        doc_ptr d(c.xml);
        EXPECT_EQ(eval(d.doc, c.expr), c.expected) << c.expr;
    }
}

// The second a, taken from a first evaluation, becomes the context for relative paths. Absolute
// paths such as /r/c ignore it. The result that holds it is freed only after the last call that
// uses a2.
TEST(XpathEval, ContextNodeAndRelativePaths) {
    doc_ptr d(kD1);
    quorvel_xpath_result* second = quorvel_xpath_eval(d.doc, nullptr, "/r/a[2]");
    ASSERT_EQ(quorvel_xpath_result_count(second), 1u);
    quorvel_node* a2 = quorvel_xpath_result_get_node(second, 0);
    EXPECT_EQ(eval(d.doc, "b", a2), "[b]");
    EXPECT_EQ(eval(d.doc, ".", a2), "[a]");
    EXPECT_EQ(eval(d.doc, "@id", a2), "[@id=2]");
    EXPECT_EQ(eval(d.doc, "../c", a2), "[c]");
    EXPECT_EQ(eval(d.doc, "/r/c", a2), "[c]");
    EXPECT_EQ(eval(d.doc, "preceding-sibling::a/text()", a2), "[t:x]");
    quorvel_xpath_result_free(second);
}

// A union of the same attribute or namespace node reached by two paths must give one item, so
// identity has to come from the node and not from the path that found it. The last check shows
// that xmlns:p on r is not listed as an attribute.
TEST(XpathEval, AttributeAndNamespaceNodesHaveOneIdentity) {
    doc_ptr d("<r xmlns:p=\"urn:p\"><e a=\"1\" b=\"2\"/></r>");
    EXPECT_EQ(eval(d.doc, "//@a | //@a"), "[@a=1]");
    EXPECT_EQ(eval(d.doc, "//e/@b | //@*"), "[@a=1 @b=2]");
    EXPECT_EQ(eval(d.doc, "//e/@a/.. | //e"), "[e]");
    EXPECT_EQ(eval(d.doc, "//e/namespace::p | //e/namespace::p"), "[ns:p=urn:p]");
    EXPECT_EQ(eval(d.doc, "//e/@*/self::node()"), "[@a=1 @b=2]");
    // Attributes are never namespace declarations.
    EXPECT_EQ(eval(d.doc, "/r/@*"), "[]");
}

// The prefix q is bound in the set to the same URI that the document writes as p. Names are
// matched by URI, not by prefix: /q:r/q:a finds p:a. /r finds nothing, because the root is in
// urn:x.
TEST(XpathEval, NamespacesThroughASet) {
    doc_ptr d("<p:r xmlns:p=\"urn:x\"><p:a/><a/></p:r>");
    quorvel_xpath_ns_set* ns = quorvel_xpath_ns_set_new();
    ASSERT_EQ(quorvel_xpath_ns_set_add(ns, "q", "urn:x"), 0);
    quorvel_xpath_result* r = quorvel_xpath_eval_ns(d.doc, nullptr, "/q:r/q:a", ns);
    EXPECT_EQ(show(r), "[a]");
    quorvel_xpath_result_free(r);
    r = quorvel_xpath_eval_ns(d.doc, nullptr, "/q:r/a", ns);
    EXPECT_EQ(show(r), "[a]") << "an unprefixed test matches no-namespace elements only";
    quorvel_xpath_result_free(r);
    r = quorvel_xpath_eval_ns(d.doc, nullptr, "/q:r/q:*", ns);
    EXPECT_EQ(quorvel_xpath_result_count(r), 1u);
    quorvel_xpath_result_free(r);
    r = quorvel_xpath_eval_ns(d.doc, nullptr, "/r", ns);
    EXPECT_EQ(show(r), "[]");
    quorvel_xpath_result_free(r);
    quorvel_xpath_ns_set_free(ns);

    // The pair lists test creation from an array. A pair with an empty URI, or a count of zero,
    // makes creation return null. Rebinding an existing prefix returns 0. An empty prefix or a
    // null set returns -4.
    const quorvel_xpath_ns_pair good[] = {{"a", "urn:a"}, {"b", "urn:b"}};
    const quorvel_xpath_ns_pair bad[] = {{"a", "urn:a"}, {"b", ""}};
    quorvel_xpath_ns_set* set = quorvel_xpath_ns_set_new_from_pairs(good, 2);
    EXPECT_NE(set, nullptr);
    EXPECT_EQ(quorvel_xpath_ns_set_add(set, "a", "urn:other"), 0);
    EXPECT_EQ(quorvel_xpath_ns_set_add(set, "", "urn:x"), -4);
    EXPECT_EQ(quorvel_xpath_ns_set_add(nullptr, "x", "urn:x"), -4);
    quorvel_xpath_ns_set_free(set);
    EXPECT_EQ(quorvel_xpath_ns_set_new_from_pairs(bad, 2), nullptr);
    EXPECT_EQ(quorvel_xpath_ns_set_new_from_pairs(good, 0), nullptr);
}

// Names written Q{uri}local need no prefix binding; Q{} is no namespace.
TEST(XpathEval, NamesWithTheirUri) {
    // The document binds p to urn:x. Q{urn:x}a therefore matches p:a, and Q{}a matches only the
    // unprefixed a. The attribute row is empty because p:a has no attributes. Function and type
    // names resolve through the same braced form.
    doc_ptr d("<p:r xmlns:p=\"urn:x\"><p:a/><a/></p:r>");
    const struct {
        const char* expression;
        const char* expected;
    } rows[] = {
        {"/Q{urn:x}r/Q{urn:x}a", "[a]"},
        {"/Q{urn:x}r/Q{}a", "[a]"},
        {"/Q{urn:y}r", "[]"},
        {"/Q{urn:x}r/@Q{urn:x}a", "[]"},
        {"Q{http://www.w3.org/2005/xpath-functions}string-length('abc') (: a comment :)", "'3'"},
        {"Q{http://www.w3.org/2005/xpath-functions/math}pi() > 3", "true"},
        {"xs:integer('4') instance of Q{http://www.w3.org/2001/XMLSchema}integer", "true"},
    };
    for (const auto& row : rows) {
        quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, row.expression);
        EXPECT_EQ(show(r), row.expected) << row.expression;
        quorvel_xpath_result_free(r);
    }
}

// Q{uri}* is a wildcard over one namespace (Q{}* over none), on every axis
// and inside predicates and unions, with the URI's blanks collapsed.
TEST(XpathEval, WildcardsWithTheirUri) {
    // The URI urn:x is reached both through p and through x on x:c. So Q{urn:x}* counts r, p:a and
    // x:c (3), Q{}* counts only a, and Q{urn:y}* counts only q:b. Among r's children in urn:x, p:a
    // is first and x:c second, so [2] picks x:c, and name() keeps its own prefix x.
    doc_ptr d("<p:r xmlns:p=\"urn:x\" xmlns:q=\"urn:y\" p:k=\"1\" k=\"2\"><p:a/><a/><q:b/><x:c xmlns:x=\"urn:x\"/></p:r>");
    const struct {
        const char* expression;
        const char* expected;
    } rows[] = {
        {"count(//Q{urn:x}*)", "'3'"},
        {"count(//Q{ urn:x }*)", "'3'"},
        {"count(//Q{urn:y}*)", "'1'"},
        {"count(//Q{}*)", "'1'"},
        {"count(//Q{urn:z}*)", "'0'"},
        {"count(/Q{urn:x}*/@Q{urn:x}*)", "'1'"},
        {"count(/Q{urn:x}*/@Q{}*)", "'1'"},
        {"count(//*[self::Q{urn:y}*])", "'1'"},
        {"count(//Q{}* | //Q{urn:y}*)", "'2'"},
        {"count(/*/Q{urn:x}*[2])", "'1'"},
        {"name(/*/Q{urn:x}*[2])", "'x:c'"},
    };
    for (const auto& row : rows) {
        quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, row.expression);
        // When the result is null, the failure text comes from the thread's last error, not the
        // document's.
        EXPECT_EQ(show(r), row.expected) << row.expression << ": " << (r ? "" : quorvel_last_error());
        quorvel_xpath_result_free(r);
    }
    // A brace left open, or a brace inside the URI, is still refused.
    for (const char* bad : {"//Q{urn:x*", "//Q{urn:{x}*"}) {
        // Each malformed braced name must make evaluation return null.
        quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, bad);
        EXPECT_EQ(r, nullptr) << bad;
        quorvel_xpath_result_free(r);
    }
}

// The set-returning calls report status codes. Setting a number returns 0. Setting a string for
// the name n, already a number, returns -5. A null string value is accepted and reads as ''. The
// boolean 5 reads as true. A null set or a null name gives -4, and an empty name gives -1.
TEST(XpathEval, Variables) {
    doc_ptr d(kD1);
    quorvel_xpath_variable_set* vs = quorvel_xpath_variable_set_new();
    ASSERT_NE(vs, nullptr);
    EXPECT_EQ(quorvel_xpath_variable_set_number(vs, "n", 2), 0);
    EXPECT_EQ(quorvel_xpath_variable_set_string(vs, "n", "x"), -5);
    EXPECT_EQ(quorvel_xpath_variable_set_string(vs, "s", nullptr), 0);
    EXPECT_EQ(quorvel_xpath_variable_set_boolean(vs, "b", 5), 0);
    EXPECT_EQ(quorvel_xpath_variable_set_number(nullptr, "n", 1), -4);
    EXPECT_EQ(quorvel_xpath_variable_set_number(vs, nullptr, 1), -4);
    EXPECT_EQ(quorvel_xpath_variable_set_number(vs, "", 1), -1);

    // This entry point takes no context node. $n holds 2, so /r/a[$n] acts as a position and
    // selects the second a.
    quorvel_xpath_result* r = quorvel_xpath_eval_with_vars(d.doc, "$n", vs);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(quorvel_xpath_result_number(r), 2);
    quorvel_xpath_result_free(r);

    r = quorvel_xpath_eval_with_vars(d.doc, "/r/a[$n]/@id", vs);
    EXPECT_EQ(show(r), "[@id=2]");
    quorvel_xpath_result_free(r);
    r = quorvel_xpath_eval_with_vars(d.doc, "$s", vs);
    EXPECT_EQ(show(r), "''");
    quorvel_xpath_result_free(r);
    r = quorvel_xpath_eval_with_vars(d.doc, "$b", vs);
    EXPECT_EQ(show(r), "true");
    quorvel_xpath_result_free(r);

    // An unknown variable makes the call return null and leaves its name in the document's error
    // text.
    EXPECT_EQ(quorvel_xpath_eval_with_vars(d.doc, "$m", vs), nullptr);
    EXPECT_STREQ(quorvel_document_last_error(d.doc), "Undefined variable: m");

    // The context form evaluates b[$b] from the second a. $b is true, so b is kept.
    quorvel_xpath_result* second = quorvel_xpath_eval(d.doc, nullptr, "/r/a[2]");
    r = quorvel_xpath_eval_with_vars_context(d.doc, quorvel_xpath_result_get_node(second, 0), "b[$b]", vs);
    EXPECT_EQ(show(r), "[b]");
    quorvel_xpath_result_free(r);
    quorvel_xpath_result_free(second);
    quorvel_xpath_variable_set_free(vs);
}

// Builds the call's answer from the registration's user pointer followed by "|" and each argument
// string. For example, user "first" with the arguments 'x', "2" and "2" gives first|x|2|2. The
// text is returned in a strdup copy.
char* greet(const char** args, int count, void* user) {
    std::string s = static_cast<const char*>(user);
    for (int i = 0; i < count; i++) s += std::string("|") + args[i];
    return strdup(s.c_str());
}

// Always answers null, which the test expects to fail the whole evaluation.
char* refuse(const char**, int, void*) { return nullptr; }

// Registrations belong to one document, so other.doc does not know hello. hello is registered
// twice; both calls return 0, but the first user data ("first") still answers. Arguments arrive as
// strings: //a[2]/@id gives "2" and 1 + 1 gives "2". A null document, name or callback gives -4.
TEST(XpathEval, ApplicationFunctions) {
    doc_ptr d(kD1);
    doc_ptr other(kD1);
    EXPECT_EQ(quorvel_xpath_register_function(d.doc, "hello", greet, const_cast<char*>("first")), 0);
    EXPECT_EQ(quorvel_xpath_register_function(d.doc, "hello", greet, const_cast<char*>("second")), 0);
    EXPECT_EQ(quorvel_xpath_register_function(d.doc, "fails", refuse, nullptr), 0);
    EXPECT_EQ(quorvel_xpath_register_function(nullptr, "x", greet, nullptr), -4);
    EXPECT_EQ(quorvel_xpath_register_function(d.doc, nullptr, greet, nullptr), -4);
    EXPECT_EQ(quorvel_xpath_register_function(d.doc, "x", nullptr, nullptr), -4);

    EXPECT_EQ(eval(d.doc, "hello('x', //a[2]/@id, 1 + 1)"), "'first|x|2|2'");
    EXPECT_EQ(eval(d.doc, "//a[hello() = 'first']/@id"), "[@id=1 @id=2]");
    EXPECT_EQ(eval(other.doc, "hello()"), "ERR:Unknown function: hello");
    EXPECT_EQ(quorvel_xpath_eval(d.doc, nullptr, "fails()"), nullptr);
    // A failing argument fails the call.
    EXPECT_EQ(eval(d.doc, "hello($undefined)"), "ERR:Undefined variable: undefined");

    // The built-in list answers per name: translate is known, matches is not, and a null name
    // gives 0. The array of names ends with a null entry, which the loop counts up to. Its first
    // entry is "last" and its final entry is "name".
    EXPECT_EQ(quorvel_xpath_function_supported("translate"), 1);
    EXPECT_EQ(quorvel_xpath_function_supported("matches"), 0);
    EXPECT_EQ(quorvel_xpath_function_supported(nullptr), 0);
    const char* const* names = quorvel_xpath_supported_functions();
    size_t n = 0;
    while (names[n]) n++;
    EXPECT_STREQ(names[0], "last");
    EXPECT_STREQ(names[n - 1], "name");
}

// Names are found through the registry's index, which grows as functions
// are registered: every name stays callable, the first registration of a
// name stays the one called, and the built-in functions stay reachable.
TEST(XpathEval, ManyApplicationFunctions) {
    // 600 names force the registry's index to grow several times. Every index divisible by 3 gets
    // a bare name and the rest get "-x": f0, f1-x, f2-x, f3, and so on. Each tag string lives in
    // the vector, whose storage stays in place while the functions are called.
    doc_ptr d(kD1);
    std::vector<std::string> names, tags;
    for (int i = 0; i < 600; i++) {
        names.push_back("f" + std::to_string(i) + (i % 3 ? "-x" : ""));
        tags.push_back("t" + std::to_string(i));
    }
    for (int i = 0; i < 600; i++)
        ASSERT_EQ(quorvel_xpath_register_function(d.doc, names[i].c_str(), greet, tags[i].data()), 0);
    // Registered again after the index has grown: the first one still answers.
    ASSERT_EQ(quorvel_xpath_register_function(d.doc, names[7].c_str(), greet, const_cast<char*>("late")), 0);
    // A stride of 37 samples 17 names spread across the whole range.
    for (int i = 0; i < 600; i += 37) EXPECT_EQ(eval(d.doc, (names[i] + "()").c_str()), "'" + tags[i] + "'") << names[i];
    // names[7] is f7-x. The later registration with "late" did not replace it, so it still answers
    // t7.
    EXPECT_EQ(eval(d.doc, (names[7] + "()").c_str()), "'t7'");
    EXPECT_EQ(eval(d.doc, "concat(f0(), '/', f599-x(), '/', string-length('abc'))"), "'t0/t599/3'");
    // f600 was never made. f5 fails because index 5 got the name f5-x.
    EXPECT_EQ(eval(d.doc, "f600()"), "ERR:Unknown function: f600");
    EXPECT_EQ(eval(d.doc, "f5()"), "ERR:Unknown function: f5");
}

// Each expression fails through an undefined $x or the unknown nope(). The failures sit in
// predicates, a filter, a union operand, unary minus, and both operands of or and and. Plain
// evaluation returns null. The versioned entry point with version 3 also returns null and sets
// status -3.
TEST(XpathEval, FailuresPropagate) {
    doc_ptr d(kD1);
    const char* failing[] = {
        "//a[$x]", "//a[1][nope()]", "(//a)[$x]", "1[$x]", "//a[@id = $x] | //c", "-$x", "$x or 1", "1 and $x",
    };
    for (const char* e : failing) {
        EXPECT_EQ(quorvel_xpath_eval(d.doc, nullptr, e), nullptr) << e;
        int status = 0;
        EXPECT_EQ(quorvel_xpath_eval_versioned(d.doc, nullptr, e, 3, &status), nullptr) << e;
        EXPECT_EQ(status, -3) << e;
    }
}

// Version 1 still accepts names such as let, map, array and function, and 1 != 2, and "!" inside a
// string. Real 3.x syntax gives -5 and a thread error text. Version 2 gives -5 even for "1".
// status starts at 99, so a call that never writes it fails the check.
TEST(XpathEval, VersionedEvaluation) {
    doc_ptr d(kD1);
    struct {
        const char* expr;
        int version;
        int status;
        bool result;
    } cases[] = {
        {"1 != 2", 1, 0, true},
        {"'a!b'", 1, 0, true},
        {"@let = 1", 1, 0, true},
        {"/r/map | /r/array", 1, 0, true},
        {"//function", 1, 0, true},
        {"1 ! 2", 1, -5, false},
        {"1 => f()", 1, -5, false},
        {"let $x := 1 return $x", 1, -5, false},
        {"map { 'a': 1 }", 1, -5, false},
        {"array { 1 }", 1, -5, false},
        {"function($x) { $x }", 1, -5, false},
        {"1", 2, -5, false},
        {"1", 3, 0, true},
        {"$nope", 1, -3, false},
    };
    for (const auto& c : cases) {
        int status = 99;
        quorvel_xpath_result* r = quorvel_xpath_eval_versioned(d.doc, nullptr, c.expr, c.version, &status);
        EXPECT_EQ(status, c.status) << c.expr;
        EXPECT_EQ(r != nullptr, c.result) << c.expr;
        if (c.status == -5 && c.version == 1) {
            EXPECT_STREQ(quorvel_last_error(), "XPath 3.x syntax rejected in QUORVEL_XPATH_10 mode");
        }
        quorvel_xpath_result_free(r);
    }
    int status = 0;
    // A null document gives status -4.
    EXPECT_EQ(quorvel_xpath_eval_versioned(nullptr, nullptr, "1", 3, &status), nullptr);
    EXPECT_EQ(status, -4);
}

// A syntax error stores its column in the document's error text: "1 +" fails at column 4.
TEST(XpathEval, ErrorTexts) {
    doc_ptr d(kD1);
    EXPECT_EQ(quorvel_xpath_eval(d.doc, nullptr, "1 +"), nullptr);
    std::string syntax = quorvel_document_last_error(d.doc);
    EXPECT_NE(syntax.find("column 4"), std::string::npos) << syntax;
    // Success leaves the old message.
    quorvel_xpath_result_free(quorvel_xpath_eval(d.doc, nullptr, "1"));
    EXPECT_EQ(quorvel_document_last_error(d.doc), syntax);
    // Compiling entry points report syntax errors to the thread only.
    EXPECT_EQ(quorvel_xpath_eval_ns(d.doc, nullptr, "1 *", nullptr), nullptr);
    EXPECT_EQ(quorvel_document_last_error(d.doc), syntax);
    EXPECT_EQ(quorvel_xpath_eval(nullptr, nullptr, "1"), nullptr);
    EXPECT_EQ(quorvel_xpath_eval(d.doc, nullptr, nullptr), nullptr);
}

// The handle is compiled without a document and needs $n at evaluation. For n = 1 and then 2,
// a[@id = $n] picks the first or the second a, giving text x or y.
TEST(XpathEval, CompiledHandles) {
    doc_ptr d(kD1);
    quorvel_xpath_compiled* c = quorvel_xpath_compile("a[@id = $n]/text()");
    ASSERT_NE(c, nullptr);
    quorvel_xpath_result* root = quorvel_xpath_eval(d.doc, nullptr, "/r");
    quorvel_node* r = quorvel_xpath_result_get_node(root, 0);
    quorvel_xpath_variable_set* vs = quorvel_xpath_variable_set_new();
    for (int n = 1; n <= 2; n++) {
        ASSERT_EQ(quorvel_xpath_variable_set_number(vs, "n", n), 0);
        quorvel_xpath_result* res = quorvel_xpath_compiled_eval_vars(c, d.doc, r, vs);
        EXPECT_EQ(show(res), n == 1 ? "[t:x]" : "[t:y]");
        quorvel_xpath_result_free(res);
        res = quorvel_xpath_compiled_eval_ns_vars(c, d.doc, r, nullptr, vs);
        EXPECT_EQ(quorvel_xpath_result_count(res), 1u);
        quorvel_xpath_result_free(res);
    }
    // Without variables, $n is undefined, so evaluation fails and the document's error names n.
    EXPECT_EQ(quorvel_xpath_compiled_eval(c, d.doc, r), nullptr);
    EXPECT_STREQ(quorvel_document_last_error(d.doc), "Undefined variable: n");
    EXPECT_EQ(quorvel_xpath_compiled_eval(nullptr, d.doc, r), nullptr);
    EXPECT_EQ(quorvel_xpath_compiled_eval(c, nullptr, r), nullptr);
    // Many other texts through the cache: the handle still evaluates.
    for (int i = 0; i < 40; i++) {
        std::string e = "/r/a[" + std::to_string(i) + "]";
        quorvel_xpath_result_free(quorvel_xpath_eval(d.doc, nullptr, e.c_str()));
    }
    quorvel_xpath_result* res = quorvel_xpath_compiled_eval_vars(c, d.doc, r, vs);
    EXPECT_EQ(show(res), "[t:y]");
    quorvel_xpath_result_free(res);
    quorvel_xpath_compiled* ns = quorvel_xpath_compile("//a");
    // A null context and null namespaces still evaluate //a from the document.
    res = quorvel_xpath_compiled_eval_ns(ns, d.doc, nullptr, nullptr);
    EXPECT_EQ(show(res), "[a a]");
    quorvel_xpath_result_free(res);
    quorvel_xpath_compiled_free(ns);
    quorvel_xpath_variable_set_free(vs);
    quorvel_xpath_result_free(root);
    quorvel_xpath_compiled_free(c);
}

TEST(XpathEval, GatherOverSeveralContextNodes) {
    doc_ptr d(kNested);
    quorvel_xpath_result* all = quorvel_xpath_eval(d.doc, nullptr, "//*");
    ASSERT_EQ(quorvel_xpath_result_count(all), 8u);
    // d, then r (whose results overlap d's), then NULL: each node once, in order.
    const quorvel_node* nodes[] = {quorvel_xpath_result_get_node(all, 7), nullptr,
                                   quorvel_xpath_result_get_node(all, 0)};
    quorvel_xpath_result* r = quorvel_xpath_eval_nodeset(d.doc, nodes, 3, "preceding-sibling::* | .//a | @*");
    EXPECT_EQ(show(r), "[s a s a]");
    quorvel_xpath_result_free(r);
    // A first NULL entry still sorts.
    const quorvel_node* later[] = {nullptr, quorvel_xpath_result_get_node(all, 7),
                                   quorvel_xpath_result_get_node(all, 1)};
    // From d, self and parent give d and r. From the first s they give s and r. After sorting and
    // merging the shared r, the result is [r s d].
    r = quorvel_xpath_eval_nodeset(d.doc, later, 3, "self::* | ..");
    EXPECT_EQ(show(r), "[r s d]");
    quorvel_xpath_result_free(r);
    doc_ptr attrs("<r><e a='1'/><e a='2'/></r>");
    quorvel_xpath_result* es = quorvel_xpath_eval(attrs.doc, nullptr, "//e");
    const quorvel_node* both[] = {quorvel_xpath_result_get_node(es, 1), quorvel_xpath_result_get_node(es, 0),
                                  quorvel_xpath_result_get_node(es, 1)};
    // The second e is listed twice and before the first, yet each attribute appears once, in
    // document order.
    r = quorvel_xpath_eval_nodeset(attrs.doc, both, 3, "@a");
    EXPECT_EQ(show(r), "[@a=1 @a=2]");
    quorvel_xpath_result_free(r);
    quorvel_xpath_result_free(es);
    // An empty list of context nodes returns null.
    EXPECT_EQ(quorvel_xpath_eval_nodeset(d.doc, nodes, 0, "."), nullptr);
    quorvel_xpath_result_free(all);
}

TEST(XpathEval, ResultReaders) {
    // The text " 12 " and the text 12 differ only in blanks, to test how strings are read as
    // numbers.
    doc_ptr d("<r><a id=\"1\">x</a><a id=\"2\">y<b/></a><c/><n> 12 </n><m>12</m></r>");
    // In document order the union holds @id=1, t:x, @id=2, t:y and c, so index 0 is an attribute,
    // index 1 is text and index 4 is the element.
    quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, "//a/@id | //a/text() | //c");
    ASSERT_EQ(quorvel_xpath_result_count(r), 5u);
    EXPECT_EQ(quorvel_xpath_result_type(r), 0);
    // Kinds read as 1 for the attribute, 2 for the text and 0 for the element. Index 5, one past
    // the end, gives 3.
    EXPECT_EQ(quorvel_xpath_result_node_kind(r, 0), 1);
    EXPECT_EQ(quorvel_xpath_result_node_kind(r, 1), 2);
    EXPECT_EQ(quorvel_xpath_result_node_kind(r, 4), 0);
    EXPECT_EQ(quorvel_xpath_result_node_kind(r, 5), 3);
    // get returns only elements, so it is null for the text at index 1. get_node returns any node,
    // but null past the end.
    EXPECT_EQ(quorvel_xpath_result_get(r, 1), nullptr);
    EXPECT_NE(quorvel_xpath_result_get_node(r, 1), nullptr);
    EXPECT_NE(quorvel_xpath_result_get(r, 4), nullptr);
    EXPECT_EQ(quorvel_xpath_result_get_node(r, 9), nullptr);
    EXPECT_STREQ(quorvel_xpath_result_node_name(r, 0), "id");
    EXPECT_STREQ(quorvel_xpath_result_node_value(r, 0), "1");
    EXPECT_STREQ(quorvel_xpath_result_node_value(r, 1), "x");
    EXPECT_EQ(quorvel_xpath_result_node_value(r, 4), nullptr);
    EXPECT_EQ(quorvel_xpath_result_node_name(r, 1), nullptr);
    // With null arrays and a cap of 2 the answer is 2. With room for 8 all 5 nodes are copied, and
    // kinds[2] is the second attribute.
    EXPECT_EQ(quorvel_xpath_result_get_nodes_ex(r, nullptr, nullptr, 2), 2u);
    quorvel_node* nodes[8];
    int kinds[8];
    EXPECT_EQ(quorvel_xpath_result_get_nodes_ex(r, nodes, kinds, 8), 5u);
    EXPECT_EQ(kinds[2], 1);
    quorvel_element* elements[8];
    // The element-only copy finds just c.
    EXPECT_EQ(quorvel_xpath_result_get_nodes(r, elements, 8), 1u);
    // As a string and a number the set reads its first item, @id=1. A non-empty set is true.
    EXPECT_EQ(take(quorvel_xpath_result_string(r)), "1");
    EXPECT_EQ(quorvel_xpath_result_number(r), 1);
    EXPECT_EQ(quorvel_xpath_result_boolean(r), 1);
    quorvel_xpath_result_free(r);

    r = quorvel_xpath_eval(d.doc, nullptr, "/");
    EXPECT_EQ(quorvel_xpath_result_node_kind(r, 0), 3);
    EXPECT_EQ(quorvel_node_get_type(quorvel_xpath_result_get_node(r, 0)), QUORVEL_NODE_DOCUMENT);
    // The document's string value joins every text node in order: x, y, " 12 " and 12 give "xy 12
    // 12".
    EXPECT_EQ(take(quorvel_xpath_result_string(r)), "xy 12 12");
    quorvel_xpath_result_free(r);

    r = quorvel_xpath_eval(d.doc, nullptr, "//n");
    EXPECT_TRUE(std::isnan(quorvel_xpath_result_number(r))) << "the reader allows no trailing blanks";
    quorvel_xpath_result_free(r);
    r = quorvel_xpath_eval(d.doc, nullptr, "//m");
    EXPECT_EQ(quorvel_xpath_result_number(r), 12);
    quorvel_xpath_result_free(r);
    r = quorvel_xpath_eval(d.doc, nullptr, "//zz");
    EXPECT_EQ(take(quorvel_xpath_result_string(r)), "");
    EXPECT_EQ(quorvel_xpath_result_boolean(r), 0);
    EXPECT_TRUE(std::isnan(quorvel_xpath_result_number(r)));
    quorvel_xpath_result_free(r);
    // A null result reads as type 3, count 0, an empty string and NaN.
    EXPECT_EQ(quorvel_xpath_result_type(nullptr), 3);
    EXPECT_EQ(quorvel_xpath_result_count(nullptr), 0u);
    EXPECT_EQ(take(quorvel_xpath_result_string(nullptr)), "");
    EXPECT_TRUE(std::isnan(quorvel_xpath_result_number(nullptr)));
}

// A chain of depth elements built through the API.
quorvel_document* deep_document(size_t depth) {
    // Starts from a one-element document, "<d/>" with length 4, and nests depth new d elements,
    // each inside the previous one. The innermost gets the text "end". Any failed creation or
    // append frees the document and returns null.
    int status = 0;
    quorvel_document* doc = quorvel_parse_string("<d/>", 4, &status);
    quorvel_element* e = quorvel_document_root(doc);
    for (size_t i = 0; i < depth; i++) {
        quorvel_element* child = quorvel_element_new_with_attributes(doc, "d", nullptr, nullptr, 0);
        if (!child || quorvel_element_append_child(e, reinterpret_cast<quorvel_node*>(child)) != 0) {
            quorvel_document_free(doc);
            return nullptr;
        }
        e = child;
    }
    quorvel_node* text = quorvel_text_node_create(doc, "end");
    if (quorvel_element_append_child(e, text) != 0) {
        quorvel_document_free(doc);
        return nullptr;
    }
    return doc;
}

TEST(XpathEval, DeepDocuments) {
    // 100000 nested elements plus the root make 100001 d elements.
    quorvel_document* doc = deep_document(100000);
    ASSERT_NE(doc, nullptr);
    struct {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"count-free: //text()", "[t:end]"},
        {"//text()/ancestor::d[last()]/@x", "[]"},
        {"(//d)[last()]/text()", "[t:end]"},
        {"//text()/preceding::node()", "[]"},
        {"/d/following::text()", "[]"},
        {"//d[text()]/text()", "[t:end]"},
        {"//text()/ancestor::node()[last()]", "[#doc]"},
    };
    for (const auto& c : cases) {
        // The "count-free: " marker, 12 characters, is cut off before evaluation.
        const char* e = std::strncmp(c.expr, "count-free: ", 12) ? c.expr : c.expr + 12;
        // ancestor::d[last()] is the outermost d, since positions on a reverse axis count outward,
        // and it has no @x. The text has no preceding nodes, because every d is its ancestor. The
        // text is inside /d, so following::text() is empty.
        EXPECT_EQ(eval(doc, e), c.expected) << e;
    }
    quorvel_xpath_result* r = quorvel_xpath_eval(doc, nullptr, "//d/..");
    // Each of the 100000 inner d elements has a d parent, and the root d has the document, giving
    // 100001 distinct parents.
    EXPECT_EQ(quorvel_xpath_result_count(r), 100001u);
    quorvel_xpath_result_free(r);
    quorvel_document_free(doc);
}

}  // namespace

namespace {

TEST(XpathEval, MillionElements) {
    std::string xml = "<r>";
    // 250000 groups of one g and three e elements, together with r, give 1000001 elements.
    for (int i = 0; i < 1000000 / 4; i++) xml += "<g><e/><e/><e/></g>";
    xml += "</r>";
    doc_ptr d(xml.c_str());
    ASSERT_NE(d.doc, nullptr);
    struct {
        const char* expr;
        size_t count;
    } cases[] = {{"//*", 1000001}, {"//e", 750000}, {"/r/g/e[2]", 250000}, {"//g[last()]/e", 3}, {"//e/..", 250000}};
    for (const auto& c : cases) {
        quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, c.expr);
        EXPECT_EQ(quorvel_xpath_result_count(r), c.count) << c.expr;
        quorvel_xpath_result_free(r);
    }
}

}  // namespace

namespace {

// "//x" runs as one descendant step where that selects the same nodes; a
// predicate that counts keeps the per-parent positions.
// [@name] and [not(@name)] are read from the attribute records of
// elements: a prefixed attribute or a namespace declaration does not
// count, other items (text, attributes) take the general evaluation, and
// an application function named not() is the one called.
TEST(XpathEval, AttributePresencePredicates) {
    // The a with i=3 is in the default namespace urn:d, so //a skips it. k='' is present though
    // empty. x:k is prefixed, and the fifth a has a child k but no attribute k.
    const char* xml = "<r xmlns:x='urn:x'><a i='1' k=''/><a i='2' x:k='v'/><a i='3' xmlns='urn:d'/>t"
                      "<b i='4' k='z'/><a i='5'><k/></a></r>";
    doc_ptr d(xml);
    // Example: /r/node()[not(@k)] keeps a2, a3, the text t and a5, which is 4. //@*[not(@k)] keeps
    // all 8 attributes, since attributes have no attributes. //a[not(@k)] on no-namespace a
    // elements leaves i=2 and i=5, so [1] is i=2 and [last()] is i=5.
    const eval_case cases[] = {
        {nullptr, "//*[@k]/@i", "[@i=1 @i=4]"},
        {nullptr, "//*[not(@k)]/@i", "[@i=2 @i=3 @i=5]"},
        {nullptr, "//a[not(@k)][1]/@i", "[@i=2]"},
        {nullptr, "count(//*[@xmlns])", "'0'"},
        {nullptr, "count(/r/node()[not(@k)])", "'4'"},
        {nullptr, "count(//@*[not(@k)])", "'8'"},
        {nullptr, "//a[not(@k)][last()]/@i", "[@i=5]"},
    };
    for (const eval_case& c : cases) EXPECT_EQ(eval(d.doc, c.expr), c.expected) << c.expr;
    doc_ptr own(xml);
    // greet joins "own" with its argument and returns a non-empty string, which reads as true. So
    // the registered not() keeps all three no-namespace a elements.
    ASSERT_EQ(quorvel_xpath_register_function(own.doc, "not", greet, const_cast<char*>("own")), 0);
    EXPECT_EQ(eval(own.doc, "count(//a[not(@k)])"), "'3'");
}

TEST(XpathEval, DescendantShortcutKeepsPositions) {
    // a1 and a2 share one s, a3 is alone in the other s, a4 is a child of r, and a5 is nested in
    // a4.
    doc_ptr d("<r><s><a i='1'/><a i='2'/></s><s><a i='3'/></s><a i='4'><a i='5'/></a></r>");
    // Positions count per parent. [1] keeps a1, a3, a4 and a5. [last()] keeps a2, a3, a4 and a5.
    // [2] keeps only a2. With @i > 1 and position() = 1, a1 fails the attribute test, leaving 3, 4
    // and 5.
    const eval_case cases[] = {
        {nullptr, "//a[1]/@i", "[@i=1 @i=3 @i=4 @i=5]"},
        {nullptr, "//a[last()]/@i", "[@i=2 @i=3 @i=4 @i=5]"},
        {nullptr, "//a[2]/@i", "[@i=2]"},
        {nullptr, "//a[@i > 2]/@i", "[@i=3 @i=4 @i=5]"},
        {nullptr, "//a[@i > 1 and position() = 1]/@i", "[@i=3 @i=4 @i=5]"},
        {nullptr, "//s//a/@i", "[@i=1 @i=2 @i=3]"},
        {nullptr, "/r//a[@i = 5]/../@i", "[@i=4]"},
        {nullptr, "//a//a/@i", "[@i=5]"},
        {nullptr, "//s/a[1]/@i", "[@i=1 @i=3]"},
    };
    for (const eval_case& c : cases) EXPECT_EQ(eval(d.doc, c.expr), c.expected) << c.expr;
}

}  // namespace

// A path whose head is a variable, a parenthesised expression or a call,
// and whose last step gives values: E/a/f() is (E/a)/f(), so the values
// follow the document order of E/a (and position() counts in it), never
// the order in which a per-node evaluation of a/f() would give them. Each
// shape is compared with the same path from "/r", or with a "!" over it.
TEST(XpathEval, LastStepValuesFollowDocumentOrderAfterAnyHead) {
    // Element names repeat (two d) and ids follow document order, so joined names show the order
    // in which values were produced.
    doc_ptr d("<r id='0'><q id='1'><a id='2'>t</a><d id='3'/></q><z id='4'><e id='5'/><y id='6'><d id='7'>u</d></y></z></r>");
    ASSERT_NE(d.doc, nullptr);
    // Each head yields r alone. The two-item head reaches r through .. as one parent. reverse()
    // reorders, and self::r then keeps only r. The result must not depend on how the head reached
    // r.
    const char* kHeads[] = {"$v", "(/r)", "exactly-one(/r)", "(/r/z, /r/q)/..", "reverse((/r/z, /r, /r/q))/self::r"};
    // A tail to append to each head, paired with a reference that selects the same nodes from /r
    // and then applies the last step with "!".
    struct shape {
        const char* tail;       // after the head
        const char* reference;  // the same nodes from /r, then "!" for the last step
    };
    // The shapes cover named steps, parenthesised steps, position() and last() as last steps, map
    // and array lookups, constants, and a (.) step in the middle of a path.
    const shape kShapes[] = {
        {"//*/name()", "/r//* ! name()"},
        {"//*/name(.)", "/r//* ! name(.)"},
        {"//*/(name())", "/r//* ! name()"},
        {"//node()/name()", "/r//node() ! name()"},
        {"//*/self::*/name()", "/r//* ! name()"},
        {"/descendant::*/string(@id)", "/r/descendant::* ! string(@id)"},
        {"/*/*/@id/string()", "/r/*/*/@id ! string()"},
        {"//*[1]/name()", "/r//*[1] ! name()"},
        {"/descendant::*[2]/name()", "/r/descendant::*[2] ! name()"},
        {"//d/ancestor::*/name()", "(/r//d/ancestor::*) ! name()"},
        {"//*/position()", "(/r//*) ! position()"},
        {"//*/last()", "(/r//*) ! last()"},
        {"//*/map{'k': name()}?k", "/r//* ! name()"},
        {"//*/[name()]?1", "/r//* ! name()"},
        {"//*/(1)", "/r//* ! 1"},
        {"/(.)//*/name()", "/r//* ! name()"},
        {"/(.)/*/*/string(@id)", "/r/*/* ! string(@id)"},
        {"//*/(.)/*/name()", "/r//*/* ! name()"},
    };
    for (const char* head : kHeads)
        for (const shape& s : kShapes) {
            // $v is bound only in the tested path. Both texts join each value's string with single
            // spaces.
            std::string path = std::string("let $v := /r return string-join((") + head + s.tail + ") ! string(), ' ')";
            std::string reference = std::string("string-join((") + s.reference + ") ! string(), ' ')";
            EXPECT_EQ(eval(d.doc, path.c_str()), eval(d.doc, reference.c_str())) << path;
        }
    // Heads over nested nodes: E/(.)/a/f() joins each node once.
    EXPECT_EQ(eval(d.doc, "let $v := //* return string-join($v/(.)//*/name(), ' ')"), "'q a d z e y d'");
    // $v holds every element, nested in one another. Their children and descendants overlap, yet
    // each element appears once, in document order. r is left out, since it is no element's child.
    EXPECT_EQ(eval(d.doc, "let $v := //* return string-join($v/(.)/*/name(), ' ')"), "'q a d z e y d'");
    EXPECT_EQ(eval(d.doc, "string-join((/r)//*/name(), ' ')"), "'q a d z e y d'");
}
