// matches, replace, tokenize, format-integer, the math functions, abs,
// round-half-to-even and the numeric and boolean constructors through the
// public evaluation call.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "quorvel.h"
#include "xpath/xpath_test_support.h"
#include "xpath_functions/functions.h"

namespace {

using eval_case = xpath_test::expr_case;

// A scalar as its string value; a sequence as [v1|v2|...]; a failure as
// "ERR:" and the message.
void run(const char* xml, const eval_case* cases, size_t n) {
    // node_set_form::values selects the bracketed item list described above, so an empty sequence
    // compares as "[]" (math:sqrt(/e/none), abs(/e/none)) and a scalar as its string value.
    xpath_test::check_cases(xml, cases, n, xpath_test::node_set_form::values);
}

// These cases share the document <r><a>xxx</a></r>, which is why matches(/r/a, '^x+$') is true.
// The i flag folds inside classes too: 'q' fails [^Q] because Q folds to q. In replace, '$10' with
// one group reads $1 and then a literal 0, giving "ab0c", while '$5' beyond the groups inserts
// nothing. The q flag takes the pattern and the replacement literally, so '$1' stays as text.
const eval_case kRegexCases[] = {
    {"matches('abc', 'B', 'i')", "true"},
    {"matches('abc', 'B')", "false"},
    {"matches('abc', '')", "true"},
    {"matches('abc', '^a.c$')", "true"},
    {"matches('a\u00e9c', '^a.c$')", "true"},
    {"matches('abc', 'B', 'k')", "ERR:Invalid regular expression flags: k"},
    {"matches('abc', '(')", "ERR:Invalid regular expression: ("},
    {"matches('abc', '\\p{IsBasic}')", "ERR:Invalid regular expression: \\p{IsBasic}"},
    {"matches('aBc', '\\p{Lu}')", "true"},
    {"matches(/r/a, '^x+$')", "true"},
    {"matches('q', '[^Q]', 'i')", "false"},
    {"matches('Q', '[q-r]', 'i')", "true"},
    {"matches('m', '\\p{Lu}', 'i')", "false"},
    {"matches('m', '[\\p{Lu}]', 'i')", "false"},
    {"matches('M', '\\P{Ll}', 'i')", "true"},
    {"matches('333a334', '^(\\d*){2,}a\\1$')", "false"},
    {"matches('333a333', '^(\\d*){2,}a\\1$')", "true"},
    {"replace('abcd', '(b)(c)', '[$2$1]')", "a[cb]d"},
    {"replace('abcd', '(?:b)(c)', '[$1]')", "a[c]d"},
    {"replace('aXbXc', 'X.*?X', '-')", "a-c"},
    {"replace('aXbXcXd', 'X.*X', '-')", "a-d"},
    {"replace('aaa', 'a*', 'x')", "ERR:Pattern matches zero-length string: a*"},
    {"replace('abc', 'x|', 'y')", "ERR:Pattern matches zero-length string: x|"},
    {"replace('a$b', '\\$', '\\$')", "a$b"},
    {"replace('abc', 'b', '$')", "ERR:Trailing '$' in replacement"},
    {"replace('abc', 'x', '$')", "ERR:Trailing '$' in replacement"},
    {"replace('abc', 'b', '$x')", "ERR:Invalid '$' reference in replacement"},
    {"replace('abc', 'b', '\\x')", "ERR:Invalid '\\' escape in replacement"},
    {"replace('abc', 'b', '[$5]')", "a[]c"},
    {"replace('abc', '(b)', '$10')", "ab0c"},
    {"replace('abc', '(b)', '$0$1')", "abbc"},
    {"replace('abc', 'B', 'x', 'i')", "axc"},
    {"replace('a.b.c', '.', '-', 'q')", "a-b-c"},
    {"replace('abc', 'b', '$1', 'q')", "a$1c"},
    {"replace('hello world', '(\\w+) (\\w+)', '$2 $1')", "world hello"},
    {"replace('aaa', '^a', 'b')", "baa"},
    {"tokenize(' a  b ')", "[a|b]"},
    {"tokenize('a,b,', ',')", "[a|b|]"},
    {"tokenize(',a', ',')", "[|a]"},
    {"tokenize('', ',')", "[]"},
    {"tokenize('a1b22c', '\\d+')", "[a|b|c]"},
    {"tokenize('aXbxc', 'x', 'i')", "[a|b|c]"},
    {"tokenize('abc', 'x*')", "ERR:Pattern matches zero-length string: x*"},
};

TEST(XpathRegexFunctions, MatchReplaceAndTokenize) {
    // The element a is the only child of r, so every case sees the same three-letter text node.
    run("<r><a>xxx</a></r>", kRegexCases, sizeof kRegexCases / sizeof *kRegexCases);
}

// Compiled patterns are kept between calls: each call still answers by its
// own pattern and flags, with more patterns in turn than are kept, the same
// pattern under other flags, and a pattern first met where an empty match
// is allowed, then where it is refused (and the other way round).
const eval_case kKeptPatternCases[] = {
    {"string-join(for $i in 1 to 24 return replace('a1b2c3', string($i mod 12), '-'), ',')",
     "a-b2c3,a1b-c3,a1b2c-,a1b2c3,a1b2c3,a1b2c3,a1b2c3,a1b2c3,a1b2c3,a1b2c3,a1b2c3,a1b2c3,"
     "a-b2c3,a1b-c3,a1b2c-,a1b2c3,a1b2c3,a1b2c3,a1b2c3,a1b2c3,a1b2c3,a1b2c3,a1b2c3,a1b2c3"},
    {"for $f in ('', 'i', '', 'q', 'i') return matches('AB.C', 'b.', $f)", "[false|true|false|false|true]"},
    {"for $f in ('q', '', 'q') return replace('a.b.c', '.', '+', $f)", "[a+b+c|+++++|a+b+c]"},
    {"(matches('a', 'x*'), matches('', 'x*'))", "[true|true]"},
    {"(matches('a', 'y*'), replace('a', 'y*', 'z'))", "ERR:Pattern matches zero-length string: y*"},
    {"(tokenize('a,b', 'w*'), matches('a', 'w*'))", "ERR:Pattern matches zero-length string: w*"},
    {"for $p in ('(', 'a') return matches('a', $p)", "ERR:Invalid regular expression: ("},
    {"for $s in ('a b', 'c  d', 'e') return string-join(tokenize($s, '\\s+'), '/')", "[a/b|c/d|e]"},
};

// In the first case $i mod 12 runs 1..11, 0 twice over, giving 12 distinct patterns cycled twice.
// For $i=1 the pattern '1' gives a-b2c3, and for $i=12 the pattern '0' finds nothing and leaves
// a1b2c3. In the q case '.' is literal and gives a+b+c; without q every one of the five characters
// becomes '+'.
TEST(XpathRegexFunctions, KeptPatternsAnswerForTheirOwnCall) {
    // On this pass every pattern is met for the first time. The repeat below must answer
    // identically from patterns already kept.
    run("<r/>", kKeptPatternCases, sizeof kKeptPatternCases / sizeof *kKeptPatternCases);
    // The same again, once every pattern is kept.
    run("<r/>", kKeptPatternCases, sizeof kKeptPatternCases / sizeof *kKeptPatternCases);
}

// A back-referencing pattern's step budget is each call's own: a kept
// pattern whose calls each take a good part of it answers every time, and
// matches() answers (or is refused) exactly where a direct search of the
// matcher does.
TEST(XpathRegexFunctions, BackReferenceBudgetIsEachCallsOwn) {
    // 330 letters a and no x: each of the eight matches() calls is a full failing search and must
    // return false, not an error. That only holds if the budget of one call is not drawn down by
    // the calls before it.
    const std::string eight = "string-join(for $i in 1 to 8 return string(matches(string-join(for $k in 1 to 330 "
                              "return 'a', ''), '(a*?)\\1x')), ' ')";
    const eval_case repeated[] = {{eight.c_str(), "false false false false false false false false"}};
    run("<r/>", repeated, 1);
    // The second run reuses the pattern kept by the first, so a budget left spent by earlier calls
    // would turn these answers into errors.
    run("<r/>", repeated, 1);

    // The longest run of a that a search answers for, with its own matcher.
    xre_status status;
    // 8 is the byte length of the pattern: ( a * ? ) backslash 1 x. There are no flags.
    xre_program* prog = xre_compile("(a*?)\\1x", 8, "", &status);
    ASSERT_NE(prog, nullptr);
    // One matcher serves every probe. xre_begin_call starts a fresh call before each search, as
    // the functions do for each call.
    xre_matcher* m = xre_matcher_new(prog);
    // The whole match and the one group take a start and an end slot each: 2 * (1 + 1) = 4.
    int64_t groups[4];
    // The input holds no x, so a search never matches. A result of 0 or more means the search
    // answered; a negative result means it was refused.
    auto answers = [&](size_t n) {
        std::string input(n, 'a');
        xre_begin_call(m);
        return xre_search(m, input.data(), n, 0, groups, &status) >= 0;
    };
    // The bisection keeps answers(longest) true and answers(refused) false, starting from 300 and
    // 5000.
    size_t longest = 300, refused = 5000;
    ASSERT_TRUE(answers(longest));
    ASSERT_FALSE(answers(refused));
    // The gap halves each round. From 300 and 5000, mid is 2650, and whichever side it falls on
    // moves to 2650. The loop stops when refused equals longest + 1.
    while (refused - longest > 1) {
        size_t mid = (longest + refused) / 2;
        (answers(mid) ? longest : refused) = mid;
    }
    // The matcher is freed before the program it was made from.
    xre_matcher_free(m);
    xre_free(prog);
    ASSERT_GT(longest, 300u);
    // Both rounds, the second with the pattern already kept, must agree with the direct matcher.
    // The input of longest letters answers false, and one letter more is refused as too complex.
    // If longest were 1000, the cases would be 1000 and 1001.
    for (int round = 0; round < 2; round++) {
        for (size_t n : {longest, longest + 1}) {
            // string-join of n single-letter strings builds the run of n letters a inside the
            // expression itself.
            const std::string call = "matches(string-join(for $k in 1 to " + std::to_string(n) +
                                     " return 'a', ''), '(a*?)\\1x')";
            const eval_case c[] = {{call.c_str(), n == longest ? "false"
                                                                : "ERR:Regular expression too complex for "
                                                                  "its input: (a*?)\\1x"}};
            run("<r/>", c, 1);
        }
    }
}

// These cases run on <e f="false" t=" 1 " n="-3"/>. abs(/e/@n) reads the untyped "-3" as a number,
// and xs:boolean trims " 1 " to true. /e/@* holds three attributes, hence "not 3", and /e/none is
// empty. format-integer(28, 'a') gives "ab": after z at 26 come aa and ab. round-half-to-even(125,
// -1) rounds 12.5 tens to the even 12, giving 120; 135 gives 13.5, which rounds to 14, giving 140.
const eval_case kNumericCases[] = {
    {"format-integer(1999, 'I')", "MCMXCIX"},
    {"format-integer(1234, 'w')", "one thousand two hundred thirty-four"},
    {"format-integer(7, '000')", "007"},
    {"format-integer(4000, 'I')", "4000"},
    {"format-integer(28, 'a')", "ab"},
    {"format-integer(1234567, '#,##0')", "1,234,567"},
    {"format-integer(1234, '#,\U000104A0\U000104A0\U000104A0')", "\U000104A1,\U000104A2\U000104A3\U000104A4"},
    {"format-integer(/e/none, 'I')", ""},
    {"format-integer(1, '#0#')", "ERR:Invalid picture for format-integer: #0#"},
    {"math:sqrt(16)", "4"},
    {"math:sqrt(-1)", "NaN"},
    {"math:pow(2, 10)", "1024"},
    {"math:pow('x', 2)", "ERR:XPTY0004: Argument 1 of math:pow() must be a number, not a string"},
    {"abs('-1')", "ERR:XPTY0004: Argument 1 of abs() must be a number, not a string"},
    {"abs(xs:boolean('1'))", "ERR:XPTY0004: Argument 1 of abs() must be a number, not a boolean"},
    {"abs(/e/@n)", "3"},
    {"math:exp10(2)", "100"},
    {"math:log(0)", "-INF"},
    {"math:pi()", "3.141592653589793"},
    {"math:atan2(1, 0) = math:pi() div 2", "true"},
    {"math:sqrt(/e/none)", "[]"},
    {"abs(-5)", "5"},
    {"abs(5)", "5"},
    {"abs(/e/none)", "[]"},
    {"round-half-to-even(2.5)", "2"},
    {"round-half-to-even(3.5)", "4"},
    {"round-half-to-even(-2.5)", "-2"},
    {"round-half-to-even(1.25, 1)", "1.2"},
    {"round-half-to-even(125, -1)", "120"},
    {"round-half-to-even(135, -1)", "140"},
    {"round-half-to-even(1.5, 400)", "1.5"},
    {"round-half-to-even(1e300, 20)", "1.0E300"},
    {"xs:byte('128')", "ERR:FORG0001: Value 128 out of range for xs:byte"},
    {"xs:byte(' -12 ')", "-12"},
    {"xs:byte(127)", "127"},
    {"xs:unsignedByte(-1)", "ERR:FORG0001: Value -1 out of range for xs:unsignedByte"},
    {"xs:int('1e3')", "ERR:FORG0001: Invalid lexical form for xs:int: '1e3'"},
    {"xs:unsignedLong('9223372036854775808')", "9223372036854775808"},
    {"xs:positiveInteger(0)", "ERR:FORG0001: Value 0 out of range for xs:positiveInteger"},
    {"xs:long('-9223372036854775808')", "-9223372036854775808"},
    {"xs:decimal('-007.500')", "-7.5"},
    {"xs:decimal('12')", "12"},
    {"xs:decimal('1e3')", "ERR:FORG0001: Invalid lexical form for xs:decimal: '1e3'"},
    {"xs:integer(' 42 ')", "42"},
    {"xs:integer('4.2')", "ERR:FORG0001: Invalid lexical form for xs:integer: '4.2'"},
    {"xs:integer(4.7)", "4"},
    {"xs:integer(-4.7)", "-4"},
    {"xs:integer(xs:double('NaN'))", "ERR:FOCA0002: Cannot cast NaN to xs:integer"},
    {"xs:double('INF')", "INF"},
    {"xs:double('-1.5E2')", "-150"},
    {"xs:double('inf')", "ERR:FORG0001: Invalid lexical form for xs:double: 'inf'"},
    {"xs:double('0x10')", "ERR:FORG0001: Invalid lexical form for xs:double: '0x10'"},
    {"xs:double(xs:float('0.1')) = 0.1e0", "false"},
    {"xs:float('0.5') = 0.5", "true"},
    {"xs:boolean(/e/@f)", "false"},
    {"xs:boolean(/e/@t)", "true"},
    {"xs:boolean(/e/@*)", "ERR:XPTY0004: xs:boolean expects at most one item, not 3"},
    {"xs:boolean(' true ')", "true"},
    {"xs:boolean('TRUE')", "ERR:FORG0001: Invalid lexical form for xs:boolean: 'TRUE'"},
    {"xs:boolean(0.0)", "false"},
    {"xs:boolean(xs:double('NaN'))", "false"},
    {"xs:boolean(2)", "true"},
};

TEST(XpathNumericFunctions, FormattingMathAndConstructors) {
    // The element e is the document element, so the paths /e/@n and /e/none start from it.
    run("<e f=\"false\" t=\" 1 \" n=\"-3\"/>", kNumericCases, sizeof kNumericCases / sizeof *kNumericCases);
}

}  // namespace
