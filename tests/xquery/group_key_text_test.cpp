// Grouping keys of one tuple after another are written into one buffer:
// a key that is a prefix of an earlier, longer one (or the other way
// round), keys of many sizes, several keys per tuple and keys of other
// types must each find their own group, in the order of their first tuple.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/failing_malloc.h"
#include "xquery/xquery.h"
#include "xquery_test_support.h"

namespace {

TEST(XqueryGroupKeyText, EachKeyFindsItsOwnGroup) {
    const std::string long_key(300, 'a');
    const xquery_test::row rows[] = {
        {"for $s in ('aaaa', 'a', 'aa', 'a', 'aaaa', 'aa') group by $k := $s return $k || '=' || count($s)",
         "aaaa=2 a=2 aa=2"},
        {"for $s in ('', 'x', '', 'x ') group by $k := $s return '[' || $k || ']' || count($s)", "[]2 [x]1 [x ]1"},
        {"for $n in (1 to 40) group by $k := string-join(for $i in (1 to $n mod 7) return 'key', '-') "
         "order by string-length($k) return count($n)",
         "5 6 6 6 6 6 5"},
        // Two keys: "ab" + "c" is not "a" + "bc".
        {"for $p in ('ab|c', 'a|bc', 'ab|c', 'a|bc', 'abc|') "
         "group by $x := substring-before($p, '|'), $y := substring-after($p, '|') "
         "return $x || '+' || $y || '=' || count($p)",
         "ab+c=2 a+bc=2 abc+=1"},
        // The number 1 and the string "1" stay apart; 1 and 1.0 meet.
        {"for $v in (1, '1', 1.0, xs:untypedAtomic('1'), 2) group by $k := $v return count($v)", "2 2 1"},
        // An empty key is a group of its own.
        {"for $e in (<e k='1'/>, <e/>, <e k='1'/>, <e/>) group by $k := $e/@k return count($e)", "2 2"},
        // A string made by a function meets the same text as an attribute
        // value, a string item and an untyped value, not the empty key;
        // the grouping variable keeps its first tuple's value and type.
        {"for $e in (<e k='x'/>, <e k=''/>, <e/>, <e k='x'/>) group by $k := string($e/@k) "
         "return '[' || $k || ']' || count($e) || ($k instance of xs:string)",
         "[x]2true []2true"},
        {"for $v in (<e k='x'/>/@k, 'x', xs:untypedAtomic('x'), <e k='y'/>/@k, concat('x', ''), ()) "
         "group by $k := if ($v instance of attribute()) then $v else if (exists($v)) then string($v) else () "
         "return count($v)",
         "4 1"},
        {"for $i in (1 to 9) group by $k := string($i mod 3), $n := $i mod 2 "
         "return $k || '/' || $n || '=' || count($i) || ($k instance of xs:string) || ($n instance of xs:integer)",
         "1/1=2truetrue 2/0=2truetrue 0/1=2truetrue 1/0=1truetrue 2/1=1truetrue 0/0=1truetrue"},
        // The date's text and the date group apart.
        {"for $v in (xs:date('2020-01-01'), '2020-01-01', xs:date('2020-01-01')) group by $k := "
         "if ($v instance of xs:string) then string($v) else $v return count($v)",
         "2 1"},
    };
    xquery_test::check_rows(rows, sizeof rows / sizeof rows[0]);
    // A long key, then keys that are its prefixes, then it again.
    std::string query = "for $s in ('" + long_key + "', 'a', '" + long_key.substr(0, 150) + "', '" + long_key +
                        "', 'a') group by $k := $s return string-length($k) || '=' || count($s)";
    EXPECT_EQ(xquery_test::run(query), "300=2 1=2 150=1");
}

// Number texts longer than the comparison's stack buffers (64 characters)
// are copied to be compared: equal ones and ones that differ in the last
// digit answer as eq does, and when the copy cannot be made there is no
// answer (-1, which fails the grouping as out of memory), never "unequal".
TEST(XqueryGroupKeyText, LongNumberTextsCompareOrFailForLackOfMemory) {
    auto tail = [](const std::string& digits) {
        std::string t(1, 'X');
        const double d = 12345678901234567890.5;
        t.append(reinterpret_cast<const char*>(&d), sizeof d);
        return t + digits + '\x02';
    };
    const std::string zeros(60, '0');
    const struct {
        std::string a, b;
        int equal;
    } rows[] = {
        {"12345678901234567890.5" + zeros, "12345678901234567890.50", 1},
        {"012345678901234567890.5" + zeros, "12345678901234567890.5" + zeros + "00", 1},
        {"12345678901234567890.5" + zeros + "1", "12345678901234567890.5" + zeros, 0},
        {"12345678901234567890.4" + zeros, "12345678901234567890.5" + zeros, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.a + " against " + row.b);
        const std::string a = tail(row.a), b = tail(row.b);
        EXPECT_EQ(xq_group_numbers_equal(a.data(), a.size(), b.data(), b.size()), row.equal);
        for (long nth : {1L, 2L}) {
            plain_malloc::fail_nth(nth);
            const int answer = xq_group_numbers_equal(a.data(), a.size(), b.data(), b.size());
            const bool failed = plain_malloc::failed();
            plain_malloc::fail_nth(0);
            if (nth == 1) {
                EXPECT_TRUE(failed) << "the long text was not copied";
            }
            EXPECT_EQ(answer, failed ? -1 : row.equal) << "allocation " << nth;
        }
    }
}

}  // namespace
