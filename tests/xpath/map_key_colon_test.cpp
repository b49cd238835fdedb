// The colon of a map constructor: a key that ends in a name ("name",
// "$m?a", "$d/@id", "c/@*:id") ends at a colon written after it, whatever
// follows the colon (a blank, a digit, a quote, "$", "(", "*"); only
// "a:b", with no blank on either side, reads as one QName. Expected answers
// are Saxon-HE's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel.h"
#include "xpath/xpath_test_support.h"
#include "xquery/xquery_test_support.h"

namespace {

constexpr const char* kDocument = "<r><a>ka</a><b>vb</b><name>kn</name><c id='ci'/></r>";

struct key_case {
    const char* expression;
    const char* expected;
};

const key_case kCases[] = {
    {"string-join(map:keys(/r/map { name: 1 }), ',')", "kn"},
    {"/r/map { name:'s' }?kn", "s"},
    {"let $m := map { 'a': 'k' } return map { $m?a: 1 }?k", "1"},
    {"let $m := map { 'a': 'k' } return map { $m?*: 1 }?k", "1"},
    // A lookup's key is a name without a colon, so the colon after it
    // ends the map's key even with no blank around it.
    {"let $m := map { 'a': 1 } return map:size(map { $m?a:true() })", "1"},
    {"let $m := map { 'a': 'k' } return map { $m?a:'v' }?k", "v"},
    {"let $m := map { 'a': 'k' } return /r/map { $m?a:b }?k => string()", "vb"},
    {"let $d := /r/c return map { $d/@id: 1 }?ci", "1"},
    {"/r/map { c/@id: 1 }?ci", "1"},
    {"/r/map { c/@*:id: 1 }?ci", "1"},
    {"string(/r/map { a: b }?ka)", "vb"},
    {"string(/r/map { a :b }?ka)", "vb"},
    {"string(/r/map { a : b }?ka)", "vb"},
    {"/r/map { a:1 }?ka", "1"},
    {"/r/map { a:-1 }?ka", "-1"},
    {"/r/map { a:'s' }?ka", "s"},
    {"let $v := 5 return /r/map { a:$v }?ka", "5"},
    {"/r/map { a:(1) }?ka", "1"},
    {"/r/map { (a): 1 }?ka", "1"},
    {"count(/r/map { a: * }?ka)", "4"},
    {"count(/r/map { a: c/@* }?ka)", "1"},
    {"string(/r/map { a: b, name: c/@id }?kn)", "ci"},
    {"/r/map { a:'s', b:'t' }?vb", "t"},
    {"/r/map { 'x': map { name: 2 } }?x?kn", "2"},
    {"/r/map { map { name: 'k' }?kn: 3 }?k", "3"},
    // The variable form read right before stays right.
    {"let $k := 1 return map { $k: 2 }?1", "2"},
    {"let $k := 1 return map { $k:2 }?1", "2"},
};

TEST(XpathMapKeyColon, KeyEndingInANameEndsAtTheColon) {
    quorvel_document* doc = quorvel_parse_string(kDocument, std::strlen(kDocument), nullptr);
    ASSERT_NE(doc, nullptr);
    for (const key_case& c : kCases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(xpath_test::string_answer(doc, c.expression), c.expected);
    }
    quorvel_document_free(doc);
    for (const key_case& c : kCases) {
        SCOPED_TRACE(std::string("XQuery: ") + c.expression);
        EXPECT_EQ(xquery_test::run(c.expression, kDocument), c.expected);
    }
}

// "a:b" with no blank is a QName, in a map as anywhere: a key of its own
// that needs a colon after it, and a prefix that must be bound.
TEST(XpathMapKeyColon, NameColonNameIsOneQName) {
    using xpath_test::parse;
    EXPECT_EQ(parse("map{a:b : 1}"), "op28(step:child:3(name:a:b{a|b}),num:1)");
    EXPECT_EQ(parse("map{a :b}"), "op28(step:child:3(name:a),step:child:3(name:b))");
    EXPECT_EQ(parse("map{a: b}"), "op28(step:child:3(name:a),step:child:3(name:b))");
    EXPECT_EQ(parse("map{a:1}"), "op28(step:child:3(name:a),num:1)");
    EXPECT_NE(parse("map{a:b}").find("Expected ':' after a map key"), std::string::npos) << parse("map{a:b}");
    const char* query =
        "declare namespace a = 'urn:a'; "
        "let $x := <x xmlns:a='urn:a'><a:b>k</a:b><b>v</b></x> return $x/map { a:b : 1, b: 2 }?k";
    EXPECT_EQ(xquery_test::run(query), "1");
    EXPECT_EQ(xquery_test::run("declare namespace a = 'urn:a'; <x/>/map { a:b }"), "PARSE ERROR");
    // Outside a map a blank still may not stand inside the wildcard "p:*".
    for (const char* e : {"p: *", "a/p:\t*", "child::p: *", "map { 'k': p: * }"}) {
        SCOPED_TRACE(e);
        EXPECT_NE(parse(e).find("no blank may stand"), std::string::npos) << parse(e);
    }
    EXPECT_EQ(parse("map{p:* : 1}"), "op28(step:child:3(p:*),num:1)");
}

// Outside a map constructor's key, a lookup whose key is no key (a QName,
// a wildcard, a decimal, a signed number, a string, a variable, nothing) is
// a syntax error that says what a key may be and quotes the text it met;
// a blank before the key is allowed. Saxon-HE refuses the same keys.
TEST(XpathMapKeyColon, LookupKeyThatIsNoKeyIsRefusedNamingIt) {
    const key_case refused[] = {
        {"let $m := map { 'k': 1 } return $m?p:k", "\"p:k\""},
        {"let $m := map { 'k': 1 } return $m? p:k", "\"p:k\""},
        {"let $m := map { 'k': 1 } return $m?k:*", "\"k:*\""},
        {"let $m := map { 'k': 1 } return $m?*:k", "\"*:k\""},
        {"let $m := map { 'k': 1 } return $m?p:k:m", "\"p:k:m\""},
        {"let $m := map { 'k': 1 } return $m?p:k[1]", "\"p:k\""},
        {"let $m := map { 'k': 1 } return ($m)?p:k", "\"p:k\""},
        {"let $m := map { 'k': 1 } return $m!?p:k", "\"p:k\""},
        {"let $m := map { 1: 1 } return $m?1.5", "\"1.5\""},
        {"let $m := map { 1: 1 } return $m?1e0", "\"1e0\""},
        {"let $m := map { 1: 1 } return $m?-1", "\"-\""},
        {"let $m := map { 'k': 1 } return $m?'k'", "\"'k'\""},
        {"let $m := map { 'k': 1 } return $m?$m", "\"$\""},
        {"let $m := map { 'k': 1 } return $m?", "ends after '?'"},
    };
    xpath_test::doc_ptr d(kDocument);
    ASSERT_NE(d.doc, nullptr);
    for (const key_case& c : refused) {
        SCOPED_TRACE(c.expression);
        const std::string got = xpath_test::string_answer(d.doc, c.expression);
        EXPECT_NE(got.find("XPST0003: a lookup key must be an NCName, an integer, '*' or a parenthesized expression"),
                  std::string::npos)
            << got;
        EXPECT_NE(got.find(c.expected), std::string::npos) << got;
        EXPECT_NE(got.find("column"), std::string::npos) << got;
    }
    const key_case accepted[] = {
        {"let $m := map { 'k': 1 } return $m? k", "1"},
        {"let $m := map { 'k': 1 } return $m?k", "1"},
        {"let $m := map { 7: 1 } return $m?7", "1"},
        {"let $m := map { 'k': 1 } return map { $m?k:2 }?1", "2"},
        {"let $m := map { 'k': 'ka' } return string(/r/map { $m?k:b }?ka)", "vb"},
    };
    for (const key_case& c : accepted) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(xpath_test::string_answer(d.doc, c.expression), c.expected);
    }
}

}  // namespace
