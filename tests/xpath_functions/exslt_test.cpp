// The EXSLT str:, set: and math: functions on plain XPath evaluations after
// quorvel_exslt_enable, and what the switch itself does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "quorvel.h"

namespace {

struct doc_holder {
    quorvel_document* doc;
    explicit doc_holder(const char* xml) : doc(quorvel_parse_string(xml, std::strlen(xml), nullptr)) {}
    ~doc_holder() { quorvel_document_free(doc); }
};

constexpr const char* kXml = "<r><n>1</n><n>abc</n><n>3</n><m>-5</m><m>x</m><e a='1' b='2'/><e a='1'/></r>";

std::string eval_string(quorvel_document* doc, const char* expr) {
    quorvel_xpath_result* r = quorvel_xpath_eval(doc, nullptr, expr);
    if (!r) return std::string("FAILED: ") + (quorvel_last_error() ? quorvel_last_error() : "");
    char* s = quorvel_xpath_result_string(r);
    std::string out = s ? s : "";
    quorvel_free_string(s);
    quorvel_xpath_result_free(r);
    return out;
}

// The items' string values, joined by "|".
std::string eval_items(quorvel_document* doc, const char* expr) {
    quorvel_xpath_result* r = quorvel_xpath_eval(doc, nullptr, expr);
    if (!r) return std::string("FAILED: ") + (quorvel_last_error() ? quorvel_last_error() : "");
    std::string out;
    size_t n = quorvel_xpath_result_count(r);
    for (size_t i = 0; i < n; i++) {
        const char* v = quorvel_xpath_result_node_kind(r, i) == QUORVEL_NODE_ELEMENT
                            ? quorvel_element_text(quorvel_xpath_result_get_node(r, i))
                            : quorvel_xpath_result_node_value(r, i);
        out += (i ? "|" : "") + std::string(v ? v : "");
    }
    quorvel_xpath_result_free(r);
    return "[" + std::to_string(n) + "]" + out;
}

TEST(Exslt, EnableSwitch) {
    EXPECT_EQ(quorvel_exslt_enable(nullptr), -4);
    doc_holder h(kXml);
    ASSERT_NE(h.doc, nullptr);
    // Before the switch the names are unknown; after it they are found,
    // and switching twice does no harm.
    EXPECT_EQ(eval_string(h.doc, "str:padding(2)").rfind("FAILED", 0), 0u);
    EXPECT_EQ(quorvel_exslt_enable(h.doc), 0);
    EXPECT_EQ(quorvel_exslt_enable(h.doc), 0);
    EXPECT_EQ(eval_items(h.doc, "str:tokenize('a,,b', ',')"), "[2]a|b");
    // The standard functions are still there beside them.
    EXPECT_EQ(eval_string(h.doc, "concat(str:padding(2), count(//n))"), "  3");
}

struct text_case {
    const char* expr;
    const char* expected;
};

TEST(Exslt, StringFunctions) {
    doc_holder h(kXml);
    ASSERT_EQ(quorvel_exslt_enable(h.doc), 0);
    const std::vector<text_case> strings = {
        {"str:replace('abcabc', 'b', 'XYZ')", "aXYZcaXYZc"},
        {"str:replace('aaa', 'aa', 'b')", "ba"},
        {"str:replace('aaaa', 'aa', 'xyz')", "xyzxyz"},
        {"str:replace('abc', '', 'x')", "abc"},
        {"str:replace('abc', 'b', '')", "ac"},
        {"str:concat(//n)", "1abc3"},
        {"str:concat('not nodes')", ""},
        {"str:padding(3)", "   "},
        {"str:padding(2, 'xyz')", "xy"},
        {"str:padding(-1)", ""},
        {"str:padding(number('x'))", ""},
        {"str:padding(2.9, '')", "  "},
        // The padding string repeats whole, by characters, not by bytes.
        {"str:padding(3, '\xC3\xA9')", "\xC3\xA9\xC3\xA9\xC3\xA9"},
        {"str:padding(5, 'ab\xC3\xA9')", "ab\xC3\xA9" "ab"},
        {"string-length(str:padding(1000000, 'a'))", "1000000"},
    };
    for (const text_case& c : strings) EXPECT_EQ(eval_string(h.doc, c.expr), c.expected) << c.expr;
    // Past the cap the call fails rather than give a shorter string.
    EXPECT_EQ(quorvel_xpath_eval(h.doc, nullptr, "string-length(str:padding(1000001, 'a'))"), nullptr);
    const char* why = quorvel_document_last_error(h.doc);
    EXPECT_NE(std::string(why ? why : "").find("str:padding: a length of more than 1000000 characters is refused"),
              std::string::npos)
        << (why ? why : "");
    const std::vector<text_case> items = {
        // No token is empty (xsltproc agrees).
        {"str:tokenize('a,,b', ',')", "[2]a|b"},
        {"str:tokenize('a,b,', ',')", "[2]a|b"},
        {"str:tokenize(',,', ',')", "[0]"},
        {"str:tokenize('', ',')", "[0]"},
        {"str:tokenize('a b;c', ' ;')", "[3]a|b|c"},
        // One argument: the blanks delimit.
        {"str:tokenize(' a \t b\n')", "[2]a|b"},
        // Delimiters are characters, never single bytes of one.
        {"str:tokenize('a\xE2\x86\x92" "b\xC3\xA9" "c\xE2\x86\x92\xE2\x86\x92', '\xE2\x86\x92')", "[2]a|b\xC3\xA9" "c"},
        {"str:tokenize('\xC3\xA9\xC3\xA8', '\xC3\xA8')", "[1]\xC3\xA9"},
        {"str:tokenize('x\xC3\xA9y\xC3\xA8z', '\xC3\xA8\xC3\xA9')", "[3]x|y|z"},
        // No delimiters: one item per character, multi-byte ones whole.
        {"str:tokenize('ab\xC3\xA9', '')", "[3]a|b|\xC3\xA9"},
        {"str:split('abc', '')", "[3]a|b|c"},
        {"str:split('a\xC3\xA9\xE2\x86\x92', '')", "[3]a|\xC3\xA9|\xE2\x86\x92"},
        {"str:split('a--b--', '--')", "[2]a|b"},
        {"str:split('--a----b', '--')", "[2]a|b"},
        {"str:split('\xC3\xA9 \xC3\xA8')", "[2]\xC3\xA9|\xC3\xA8"},
        {"str:split('', '')", "[0]"},
    };
    for (const text_case& c : items) EXPECT_EQ(eval_items(h.doc, c.expr), c.expected) << c.expr;
}

// str:tokenize and str:split give "token" elements, siblings of one
// another, each holding its token: a path steps from them as from any
// nodes (xsltproc gives the same answers).
TEST(Exslt, TokensAreSiblingElements) {
    doc_holder h(kXml);
    ASSERT_EQ(quorvel_exslt_enable(h.doc), 0);
    const std::vector<text_case> cases = {
        {"concat(count(str:split('a:b:c', ':')), ' ', name(str:split('a:b:c', ':')[1]), ' ', "
         "string(str:split('a:b:c', ':')[2]))",
         "3 token b"},
        {"count(str:tokenize('a b c')/preceding-sibling::*)", "2"},
        {"string(str:tokenize('a b c')[3]/preceding-sibling::*[1])", "b"},
        {"count(str:split('a:b:c', ':')[2]/following-sibling::token)", "1"},
        {"string(str:split('x--y--z', '--')[last()]/preceding-sibling::token[2])", "x"},
        // The pattern yelp-xsl's tables use over a list of spans.
        {"count(str:split('1 0 2 0 3')[. = '0'][2]/preceding-sibling::*[not(. = '0')])", "2"},
        {"string(str:tokenize('\xC3\xA9,f', ',')[2]/preceding-sibling::*)", "\xC3\xA9"},
        {"count(str:split('abc', '')[3]/preceding-sibling::*)", "2"},
        {"count(str:tokenize('ab', '')/self::token)", "2"},
        // Each call makes tokens of its own; empty results make none.
        {"count(str:tokenize('a b') | str:tokenize('a b'))", "4"},
        {"count(str:tokenize('a b')/..)", "1"},
        {"count(str:tokenize('a b')/ancestor::node())", "1"},
        {"count(str:tokenize('a b')/*)", "0"},
        {"count(str:tokenize('a b')/text())", "2"},
    };
    for (const text_case& c : cases) EXPECT_EQ(eval_string(h.doc, c.expr), c.expected) << c.expr;
    quorvel_xpath_result* r = quorvel_xpath_eval(h.doc, nullptr, "str:tokenize('p q')");
    ASSERT_NE(r, nullptr) << quorvel_last_error();
    ASSERT_EQ(quorvel_xpath_result_count(r), 2u);
    for (size_t i = 0; i < 2; i++) {
        ASSERT_EQ(quorvel_xpath_result_node_kind(r, i), QUORVEL_NODE_ELEMENT);
        EXPECT_STREQ(quorvel_element_name(quorvel_node_as_element(quorvel_xpath_result_get_node(r, i))), "token");
    }
    quorvel_xpath_result_free(r);
    // The context document gains nothing.
    EXPECT_EQ(eval_string(h.doc, "count(//token)"), "0");
}

TEST(Exslt, SetFunctions) {
    doc_holder h(kXml);
    ASSERT_EQ(quorvel_exslt_enable(h.doc), 0);
    const std::vector<text_case> items = {
        {"set:distinct(//n | //n[1])", "[3]1|abc|3"},
        {"set:distinct((//n[1], //n[1], //n[2]))", "[2]1|abc"},
        {"set:intersection(//n, //n[position() > 1])", "[2]abc|3"},
        {"set:difference(//n, //n[2])", "[2]1|3"},
        {"set:intersection('x', //n)", "[0]"},
        {"set:leading(//n, //n[3])", "[2]1|abc"},
        // An empty second set gives the first whole; a first node of the
        // second outside the first gives nothing.
        {"set:leading(//n, /r/m)", "[0]"},
        {"set:leading(//n, /r/zzz)", "[3]1|abc|3"},
        {"set:leading(//n, //n[3] | //n[2])", "[1]1"},
        {"set:trailing(//n, //n[2])", "[1]3"},
        {"set:trailing(//n, /r/m)", "[0]"},
        {"set:trailing(//n, /r/zzz)", "[3]1|abc|3"},
        // Distinct by string value: the first node of each value stays.
        {"set:distinct(//e/@*)", "[2]1|2"},
        {"set:distinct(//n | //m | //e)", "[6]1|abc|3|-5|x|"},
        {"set:distinct(/r/* [self::n or self::e])", "[4]1|abc|3|"},
        // Attribute records are made per evaluation: identity is the
        // attribute of its element, and the results own their copies.
        {"set:intersection(//e/@a, //e[1]/@*)", "[1]1"},
        {"set:difference(//e/@*, //e[2]/@a)", "[2]1|2"},
        {"set:distinct(//e/@a | //e[1]/@a)", "[1]1"},
    };
    for (const text_case& c : items) EXPECT_EQ(eval_items(h.doc, c.expr), c.expected) << c.expr;
    EXPECT_EQ(eval_string(h.doc, "count(set:distinct(//e/@a | //e/@a))"), "1");
}

TEST(Exslt, MathFunctions) {
    doc_holder h(kXml);
    ASSERT_EQ(quorvel_exslt_enable(h.doc), 0);
    const std::vector<text_case> numbers = {
        // A node that is no number makes the answer NaN (xsltproc agrees).
        {"math:max(//n)", "NaN"}, {"math:min(//n)", "NaN"},   {"math:max(//m)", "NaN"},
        {"math:min(//m)", "NaN"}, {"math:max(/r/zzz)", "NaN"}, {"math:abs(-2.5)", "2.5"},
        {"math:max(//n[1] | //n[3])", "3"}, {"math:min(//n[1] | //n[3] | //m[1])", "-5"},
        {"math:max(//e/@*)", "2"},
        {"math:sqrt(16)", "4"},   {"math:sqrt(-4)", "NaN"},    {"math:power(2, 10)", "1024"},
        {"math:max('3')", "NaN"},
    };
    for (const text_case& c : numbers) EXPECT_EQ(eval_string(h.doc, c.expr), c.expected) << c.expr;
}

}  // namespace
