// Named references to functions that read the focus (name#0, position#0,
// lang#1, ...) keep the focus of the place they were made in, wherever and
// however they are called later.
#include <gtest/gtest.h>

#include <string>

#include "xquery/xquery_test_support.h"

namespace {

using xquery_test::row;

TEST(XqueryFocusReferences, ReferenceKeepsTheFocusItWasMadeIn) {
    static const row rows[] = {
        {R"(let $f := (<a xml:lang="en"/>)/fn:lang#1 return (<b xml:lang="de"/>)/$f("en"))", "true"},
        {R"(let $f := (<a xml:lang="en"/>)/lang#1 return (<b xml:lang="de"/>)/$f("de"))", "false"},
        {R"(let $f := <a xml:lang="en-GB"><i/></a>/i/lang#1 return <b/>/$f("en"))", "true"},
        {R"(let $f := <x>1</x>/name#0 return <y/>/$f())", "x"},
        {R"(let $f := <p:x xmlns:p="urn:p"/>/local-name#0 return <y/>/$f())", "x"},
        {R"(let $f := <p:x xmlns:p="urn:p"/>/name#0 return <y/>/$f())", "p:x"},
        {R"(let $f := <p:x xmlns:p="urn:p"/>/node-name#0 return <y/>/string($f()))", "p:x"},
        {R"(let $f := <x>abc</x>/string#0 return <y>zz</y>/$f())", "abc"},
        {R"(let $f := <x> a  b </x>/normalize-space#0 return <y>q</y>/$f())", "a b"},
        {R"(let $f := <x>abcd</x>/string-length#0 return <y>q</y>/$f())", "4"},
        {R"(let $f := <x>12</x>/number#0 return <y>3</y>/$f())", "12"},
        {R"(let $f := <x><k/></x>/has-children#0 return <y/>/$f())", "true"},
        {R"(let $f := <x><k/></x>/k/fn:name#0 return $f())", "k"},
        // An atomic or attribute context item is kept too (a copy of it).
        {R"(let $f := 'hello' ! string-length#0 return $f())", "5"},
        {R"(let $f := <a id="7"/>/@id ! name#0 return <b/>/$f())", "id"},
        {R"(let $f := (<a id="7"/>/@id) ! string#0 return $f())", "7"},
        // Position and size are those of the place it was made in.
        {R"(for-each((5, 6, 7) ! position#0, function($f) { $f() }))", "1 2 3"},
        {R"(for-each((5, 6, 7) ! last#0, function($f) { $f() }))", "3 3 3"},
        {R"(let $f := (<a/>, <b/>)[2]/position#0 return (1 to 4) ! $f())", "1 1 1 1"},
        // Through higher-order functions, maps and arrays.
        {R"(count(filter((<b/>, <c/>, <c/>) ! name#0, function($f) { $f() eq 'c' })))", "2"},
        {R"(fold-left((<a/>, <bb/>) ! name#0, '', function($acc, $f) { $acc || $f() }))", "abb"},
        {R"(let $m := map { 'k': <q/>/name#0 } return <z/>/$m?k())", "q"},
        {R"(let $a := [<q/>/name#0, <w/>/name#0] return <z/>/$a(2)())", "w"},
        {R"(let $f := <w/>/function-lookup(xs:QName('fn:name'), 0) return <v/>/$f())", "w"},
        {R"(let $f := <w xml:lang="fr"/>/function-lookup(xs:QName('fn:lang'), 1) return <v/>/$f('fr'))", "true"},
        // The name and arity stay those of the function.
        {R"(string(function-name(<a/>/fn:lang#1)))", "fn:lang"},
        {R"(function-arity(<a/>/fn:lang#1))", "1"},
        {R"(string(function-name(<a/>/name#0)))", "fn:name"},
        // Functions that read no focus are unchanged.
        {R"(let $f := <a/>/concat#2 return <b/>/$f('x', 'y'))", "xy"},
        {R"(let $f := <a/>/upper-case#1 return $f('q'))", "Q"},
    };
    xquery_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

TEST(XqueryFocusReferences, FunctionStepsFollowOneAnother) {
    static const row rows[] = {
        // A step before "/" must give nodes: the string of b is none.
        {"<a><b>xy</b></a>/b/string()/string-length()", "ERROR"},
        {"<a><b>xy</b></a>/b/name()/upper-case(.)", "ERROR"},
        {"<a><b>xy</b></a>/b/string() ! string-length()", "2"},
        {"<a><b>xy</b></a>/b/name() ! upper-case(.)", "B"},
        {"let $v := 3 return <a/>/$v", "3"},
        {"let $f := function($x) { $x * 2 } return <a/>/$f(4)", "8"},
    };
    xquery_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

}  // namespace
