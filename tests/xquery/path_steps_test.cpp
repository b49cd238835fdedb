// Any primary expression as a step of a path: literals, parentheses,
// variables, calls, constructors, maps and arrays are evaluated once per
// node before them; nodes come out in document order without duplicates,
// other items as they came, and a mix of both is an error.
#include "xquery_test_support.h"

namespace {

// The answers as run_code shows them.
using step_case = xquery_test::row;
using xquery_test::check_codes;

TEST(XqueryPathSteps, AtomicLastStepsGiveOneValuePerNode) {
    static const step_case rows[] = {
        {"/r/item/\"x\"", "x x x"},
        {"/r/item/'x'", "x x x"},
        {"/r/item/1", "1 1 1"},
        {"/r/item/2.5", "2.5 2.5 2.5"},
        {"/r/item/(1 to 2)", "1 2 1 2 1 2"},
        {"/r/item/(@id)/string()", "1 2 3"},
        {"/r/item/(string(@id) || '!')", "1! 2! 3!"},
        {"for $i in /r/item[@id > 1] return $i/'y'", "y y"},
        {"string-join(//item//('t'), '')", "tttttt"},
        {"count(/r//('t'))", "7"},
        {"/r/item/function() { 4 }()", "4 4 4"},
        {"let $f := function($n) { $n/@price * 2 } return /r/item/$f(.)", "20 18 200"},
    };
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

TEST(XqueryPathSteps, NodeStepsComeOutInDocumentOrderOnce) {
    static const step_case rows[] = {
        {"count(/r/item/(.., ..))", "1"},
        {"count(/r/item/(/))", "1"},
        {"let $x := /r return count(/r/item/$x)", "1"},
        {"/r/item/(., ..)/name()", "r item item item"},
        {"/r/(item[@id = '3'], item[1])/@id/string()", "1 3"},
        {"/r/(item)[2]/string()", "pear"},
        {"count(/r/item/(@price, @id))", "6"},
        {"let $d := /r return $d/item/(@id)/string()", "1 2 3"},
        {"/r/(item[2] | item[1])/(@id)/string()", "1 2"},
    };
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

TEST(XqueryPathSteps, ConstructorsMapsAndArraysAsSteps) {
    static const step_case rows[] = {
        {"/r/item/<b>{string(@id)}</b>", "<b>1</b> <b>2</b> <b>3</b>"},
        {"count(/r/item/<b/>)", "3"},
        {"/r/item/<b/>/name()", "b b b"},
        {"/r/item/element c { string(@price) }/string()", "10 9 100"},
        {"/r/item/text { 't' }/string()", "t t t"},
        {"/r/item/map { 'k': string(.) }?k", "apple pear fig"},
        {"/r/item/map { 'k': string(.) } ! ?k", "apple pear fig"},
        {"/r/item/[string(@id)]?1", "1 2 3"},
        {"count(/r/item/[1, 2])", "3"},
        {"/r/item/array { @id/string(), 'z' }?2", "z z z"},
        {"(map { 'a': 1 } ! map { 'b': ?a })?b", "1"},
        // The same primaries lead a path: what they give must be nodes.
        {"[/r/item[1], /r/item[2]]?2/@id/string()", "2"},
        {"[/r]?1//item[3]/string()", "fig"},
        {"array { /r/item }?*/@price/string()", "10 9 100"},
        {"function($d) { $d/r }(/)/item[1]/string()", "apple"},
        {"map { 'k': /r/item[2] }?k/@id/string()", "2"},
    };
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

TEST(XqueryPathSteps, MixedOrNonNodeInputsAreTypeErrors) {
    static const step_case rows[] = {
        // The last step gives nodes for some nodes and values for others.
        {"/r/item/(if (@id = '2') then . else 0)", "ERROR XPTY0018"},
        {"/r/item/(@id, 'x')", "ERROR XPTY0018"},
        {"/r/(item, 1)", "ERROR XPTY0018"},
        {"let $f := function($n) { if ($n/@id = '2') then 1 else $n } return /r/item/$f(.)", "ERROR XPTY0018"},
        // A step before "/" gives a value that is no node.
        {"'abc'/string()", "ERROR XPTY0019"},
        {"(1, 2)/'x'", "ERROR XPTY0019"},
        {"/r/item/string()/'x'", "ERROR XPTY0019"},
        {"/r/item/[1]/'x'", "ERROR XPTY0019"},
        // ... and so does one before an axis step, whichever step or test
        // follows and however the path's value is asked for.
        {"(1, 2)/r", "ERROR XPTY0019"},
        {"[1]/r", "ERROR XPTY0019"},
        {"[/r]//item", "ERROR XPTY0019"},
        {"array { 1 }/r", "ERROR XPTY0019"},
        {"function() { /r }/item", "ERROR XPTY0019"},
        {"true#0/r", "ERROR XPTY0019"},
        {"declare function local:f() { /r }; local:f#0/item", "ERROR XPTY0019"},
        {"[1]/string()", "ERROR XPTY0019"},
        {"(/r/item, 1)/@id", "ERROR XPTY0019"},
        {"('abc', /r)/.", "ERROR XPTY0019"},
        {"let $x := (1, 2) return $x//item", "ERROR XPTY0019"},
        {"/r/item/string()/node()", "ERROR XPTY0019"},
        {"/r/item/string(@id)/../@id", "ERROR XPTY0019"},
        {"exists((1, 2)/r)", "ERROR XPTY0019"},
        {"count(map { 'a': 1 }/r)", "ERROR XPTY0019"},
        {"/r/item[(1, .)/@id]", "ERROR XPTY0019"},
        {"for $v in (/r, 1) return $v/item", "ERROR XPTY0019"},
        {"(1, 2)[. > 5]/r", ""},
        {"count(()/r)", "0"},
        // A step that gives nothing for some nodes is no mix.
        {"/r/item/(if (@id = '2') then 'two' else ())", "two"},
        {"/r/item/(if (@id = '2') then . else ())/string()", "pear"},
    };
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

}  // namespace
