// Numbers of different types meet as eq compares them after promotion (an
// integer or decimal met with a double is a double, met with a float a
// float), in group by, distinct-values and index-of alike: an integer past
// 2^53 or a decimal of seventeen digits meets the double it promotes to,
// while two integers or decimals stay apart unless their digits are equal.
// A property test over random sequences checks the rule itself: every
// member of a group equals its group's key, and no group's key equals an
// earlier group's.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "xquery_test_support.h"

namespace {

TEST(XqueryNumericKeys, MeetAsEqAfterPromotion) {
    const xquery_test::row rows[] = {
        // An integer past 2^53 and the double it promotes to.
        {"for $v in (9007199254740993, 9007199254740993e0) group by $k := $v return count($v)", "2"},
        {"for $v in (9007199254740993, 9007199254740993e0) group by $v return $v", "9007199254740993"},
        {"for $v in (-9007199254740993, -9007199254740992e0) group by $k := $v return count($v)", "2"},
        {"for $v in (9223372036854775807, 9223372036854775807e0) group by $k := $v return count($v)", "2"},
        // Two integers one double holds stay apart.
        {"for $v in (9007199254740993, 9007199254740992) group by $k := $v return count($v)", "1 1"},
        // A seventeen-digit decimal and its double; another decimal of the
        // same double stays apart from the first.
        {"for $v in (0.10000000000000001, 0.1e0) group by $k := $v return count($v)", "2"},
        {"for $v in (0.10000000000000001, 0.1, 0.100000000000000010) group by $k := $v return count($v)", "2 1"},
        {"for $v in (12345678901234567890.5, 12345678901234567891.5, 1.2345678901234567e19) group by $k := $v "
         "return count($v)",
         "2 1"},
        // A decimal met with a float is a float.
        {"for $v in (1.1, xs:float('1.1')) group by $k := $v return count($v)", "2"},
        {"for $v in (16777217, xs:float('16777216')) group by $k := $v return count($v)", "2"},
        {"for $v in (xs:float('1.1'), 1.1e0) group by $k := $v return count($v)", "1 1"},
        // The keys read from the tuples answer the same.
        {"for $d at $p in (9007199254740993, 9007199254740992, 9007199254740993e0) group by $d return count($p)",
         "2 1"},
        {"count(distinct-values((9007199254740993, 9007199254740993e0)))", "1"},
        {"count(distinct-values((9007199254740993, 9007199254740992, 9007199254740994)))", "3"},
        {"count(distinct-values((0.10000000000000001, 0.1e0)))", "1"},
        {"count(distinct-values((0.10000000000000001, 0.1)))", "2"},
        {"index-of((9007199254740993, 1, 9007199254740992), 9007199254740992e0)", "1 3"},
        {"index-of((9007199254740993, 9007199254740992e0), 9007199254740992)", "2"},
        {"index-of((0.10000000000000001, 0.1, 0.1e0), 0.1e0)", "1 2 3"},
        {"deep-equal((9007199254740993, 0.10000000000000001), (9007199254740992e0, 0.1e0))", "true"},
        {"deep-equal(9007199254740993, 9007199254740992)", "false"},
    };
    xquery_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// A small generator of its own, so every run draws the same sequences.
struct draws {
    uint64_t state;
    uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
};

// One number near one of a few values where the types part: 2^53, 0.1,
// 1.1, 2^24, zero; written as an integer, a decimal, a double or a float.
std::string number(draws& d) {
    static const char* const kIntegers[] = {"9007199254740991", "9007199254740992", "9007199254740993",
                                            "9007199254740994", "16777216", "16777217", "0", "1"};
    static const char* const kDecimals[] = {"0.1", "0.10000000000000001", "0.1000000000000000055511151231257827",
                                            "1.1", "1.10000002384185791015625", "16777217.0", "9007199254740993.0",
                                            "0.0"};
    switch (d.next() % 5) {
    case 0: return kIntegers[d.next() % 8];
    case 1: return kDecimals[d.next() % 8];
    case 2: return std::string("xs:double('") + kDecimals[d.next() % 8] + "')";
    case 3: return std::string("xs:float('") + kDecimals[d.next() % 8] + "')";
    default: return std::string("xs:double('") + kIntegers[d.next() % 8] + "')";
    }
}

TEST(XqueryNumericKeys, GroupsAndDistinctValuesKeepTheRuleOnRandomSequences) {
    draws d{0x9e3779b97f4a7c15ull};
    for (int round = 0; round < 60; round++) {
        std::string sequence;
        size_t n = 2 + d.next() % 9;
        for (size_t i = 0; i < n; i++) sequence += (i ? ", " : "") + number(d);
        SCOPED_TRACE(sequence);
        // Each group as an array of its key and members, in the order the
        // groups open.
        std::string groups = "let $g := for $v in (" + sequence + ") group by $k := $v return [$k, $v] ";
        EXPECT_EQ(xquery_test::run(groups +
                                   "return (every $x in $g satisfies (every $m in $x?2 satisfies $m eq $x?1)) and "
                                   "(every $j in 2 to count($g) satisfies "
                                   "(every $i in 1 to $j - 1 satisfies not($g[$j]?1 eq $g[$i]?1))) and "
                                   "sum($g ! count(?2)) eq " +
                                   std::to_string(n)),
                  "true");
        // distinct-values keeps no value equal to one it kept before, and
        // every value meets one it kept.
        EXPECT_EQ(xquery_test::run("let $s := (" + sequence +
                                   ") let $d := distinct-values($s) return "
                                   "(every $j in 2 to count($d) satisfies "
                                   "(every $i in 1 to $j - 1 satisfies not($d[$j] eq $d[$i]))) and "
                                   "(every $x in $s satisfies (some $y in $d satisfies $x eq $y)) and "
                                   "(every $x in $s satisfies deep-equal(index-of($s, $x), "
                                   "(for $i in 1 to count($s) return $i[$s[$i] eq $x])))"),
                  "true");
    }
}

}  // namespace
