// The effective boolean value of a zero-length string (or untyped value, or
// URI) is false wherever it is asked, the focus itself included: "[.]",
// boolean(.), not(.), and/or, if and the simple map over atomic items, in
// the tree-walker, the bytecode machine and XQuery alike. Expected answers
// are Saxon-HE's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel.h"
#include "xpath/vm_compare.h"
#include "xpath/xpath_test_support.h"
#include "xquery/xquery_test_support.h"

namespace {

constexpr const char* kDocument = "<r><a></a><a>x</a><b id=''/><b id='y'/></r>";

struct truth_case {
    const char* expression;
    const char* expected;
};

const truth_case kCases[] = {
    // The empty string as the focus of a predicate.
    {"count(('', 'a')[.])", "1"},
    {"string-join(tokenize('a1b22c333', '[^0-9]+')[.], '+')", "1+22+333"},
    {"count(tokenize('a,,b', ',')[.])", "2"},
    {"count(('', 'a')[.][.])", "1"},
    {"count(('', ' ')[.])", "1"},
    {"count(('', 'a')[(.)])", "1"},
    {"count(('', 'a')[.] ! .)", "1"},
    {"let $s := ('', 'a') return count($s[.])", "1"},
    {"count(for $x in ('', 'a') return $x[.])", "1"},
    // boolean(.), not(.), and, or, if.
    {"count(('', 'a')[boolean(.)])", "1"},
    {"count(('', 'a')[. and true()])", "1"},
    {"count(('', 'a')[. or false()])", "1"},
    {"string-join(('', 'a')[. or .], ',')", "a"},
    {"count(('', 'a')[not(.)])", "1"},
    {"string-join(('', 'a', 'b')[not(not(.))], ',')", "a,b"},
    {"count(('', 'a', '')[position() and .])", "1"},
    {"count(('', 'a')[if (.) then true() else false()])", "1"},
    // The simple map with an atomic focus.
    {"string-join(('', 'a') ! string(boolean(.)), ',')", "false,true"},
    {"string-join(('', 'a') ! string(not(.)), ',')", "true,false"},
    {"string-join(('', 'a') ! string(. and .), ',')", "false,true"},
    {"string-join(('', 'a') ! (if (.) then 'T' else 'F'), '')", "FT"},
    // Untyped values and URIs.
    {"count((xs:untypedAtomic(''), xs:untypedAtomic('x'))[.])", "1"},
    {"count((xs:untypedAtomic(''), xs:untypedAtomic('x'))[boolean(.)])", "1"},
    {"string-join((xs:untypedAtomic(''), xs:untypedAtomic('x')) ! string(boolean(.)), ',')", "false,true"},
    {"count((xs:anyURI(''), xs:anyURI('x'))[.])", "1"},
    {"string-join((xs:anyURI(''), xs:anyURI('x')) ! string(not(.)), ',')", "true,false"},
    // Strings made from nodes; the nodes themselves are always true.
    {"count(//b ! string(@id)[.])", "1"},
    {"count(//a ! string()[.])", "1"},
    {"string-join(//b/@id ! string(.) ! string(boolean(.)), ',')", "false,true"},
    {"count(//@id[.])", "2"},
    {"count(//a[.])", "2"},
    // What was right stays so: a string from a call or a variable, numbers.
    {"count(('', 'a')[xs:string(.)])", "1"},
    {"string(boolean(xs:untypedAtomic('')))", "false"},
    {"string-join(for $s in ('', 'a') return if ($s) then 'T' else 'F', '')", "FT"},
    {"count((0, 1, 2)[boolean(.)])", "2"},
    {"string-join((0, 1, 2) ! string(boolean(.)), ',')", "false,true,true"},
};

TEST(XpathStringTruth, EmptyStringFocusIsFalseInBothEvaluators) {
    quorvel_document* doc = quorvel_parse_string(kDocument, std::strlen(kDocument), nullptr);
    ASSERT_NE(doc, nullptr);
    vm_compare::vm_switch restore;
    for (int vm = 0; vm <= 1; vm++) {
        xpath_vm_set_enabled(vm);
        for (const truth_case& c : kCases) {
            SCOPED_TRACE(std::string(c.expression) + (vm ? " (machine)" : " (tree-walker)"));
            EXPECT_EQ(xpath_test::string_answer(doc, c.expression), c.expected);
        }
    }
    quorvel_document_free(doc);
}

TEST(XpathStringTruth, EmptyStringFocusIsFalseInXquery) {
    for (const truth_case& c : kCases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(xquery_test::run(c.expression, kDocument), c.expected);
    }
    // XQuery's own clauses over the same focus.
    EXPECT_EQ(xquery_test::run("count(for $x in ('', 'a') where $x[.] return $x)", kDocument), "1");
    EXPECT_EQ(xquery_test::run("string-join(('', 'b') ! (typeswitch (.) case xs:string return "
                               "string(boolean(.)) default return 'none'), ',')",
                               kDocument),
              "false,true");
}

// Strings that functions, arrays and maps hand back are items like any
// other: an empty one is false as the focus too.
TEST(XpathStringTruth, SequenceFunctionsKeepEmptyStringsFalse) {
    quorvel_document* doc = quorvel_parse_string(kDocument, std::strlen(kDocument), nullptr);
    ASSERT_NE(doc, nullptr);
    const truth_case cases[] = {
        {"count(filter(('', 'a', ''), function($s) { boolean($s) }))", "1"},
        {"count(filter(('', 'a', ''), boolean#1))", "1"},
        {"count(('', 'a') ! .[.])", "1"},
        {"count(head(('', 'a'))[.])", "0"},
        {"count(reverse(('', 'a'))[.])", "1"},
        {"count(subsequence(('', 'a', ''), 1, 3)[.])", "1"},
        {"count(distinct-values(('', 'a'))[.])", "1"},
        {"count([('', 'a')]?*[.])", "1"},
        {"count(map { 'k': ('', 'a') }?k[.])", "1"},
    };
    vm_compare::vm_switch restore;
    for (int vm = 0; vm <= 1; vm++) {
        xpath_vm_set_enabled(vm);
        for (const truth_case& c : cases) {
            SCOPED_TRACE(std::string(c.expression) + (vm ? " (machine)" : " (tree-walker)"));
            EXPECT_EQ(xpath_test::string_answer(doc, c.expression), c.expected);
        }
    }
    quorvel_document_free(doc);
}

}  // namespace
