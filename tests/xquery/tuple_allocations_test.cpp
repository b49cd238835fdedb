// What a warm FLWOR evaluation asks of the C allocator: the where and
// return expressions of a tuple take their scratch (texts, attribute nodes,
// comparison operands, variable records) from blocks the thread reuses, so
// a stream of twice the tuples asks for no more blocks, bar a few for
// containers that double; an equality join over twice the input asks for
// about twice the blocks (the result items and tables grow with it). Also:
// the answers are those of the same query written without a FLWOR.
//
// The counts come from the C library's allocator, which the test program
// wraps (support/failing_malloc.h), counted on the calling thread while a
// test asks; runs under a sanitizer, whose allocator keeps blocks of its
// own, skip the counted tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <ostream>
#include <string>
#include <utility>

#include "support/failing_malloc.h"
#include "support/sanitizers.h"
#include "xquery_test_support.h"

namespace {

// n records: an id, one of seven kinds, a score, a name and a value
// element, and 0 to 2 tags.
std::string records(size_t n) {
    std::string s = "<records>";
    for (size_t i = 0; i < n; i++) {
        std::string id = std::to_string(i);
        s += "<record id='r" + id + "' kind='k" + std::to_string(i % 7) + "' score='" + std::to_string(i * 37 % 100) +
             "'><name>Name " + id + "</name><value unit='ms'>" + std::to_string(i * 11 % 50) + "</value>";
        for (size_t t = 0; t < i % 3; t++) s += "<tag>t" + std::to_string(t) + "</tag>";
        s += "</record>";
    }
    return s + "</records>";
}

// n customers, and three orders per customer naming customers, some of
// them missing.
std::string shop(size_t n) {
    std::string s = "<shop><customers>";
    for (size_t i = 0; i < n; i++) s += "<customer id='c" + std::to_string(i) + "'/>";
    s += "</customers><orders>";
    for (size_t j = 0; j < 3 * n; j++)
        s += "<order id='o" + std::to_string(j) + "' customer='c" + std::to_string(j * 7 % (n + n / 4)) + "'/>";
    return s + "</orders></shop>";
}

struct counted_run {
    long calls = 0;
    std::string answer;
};

// The query's answer on text, and the allocations of its second (warm)
// evaluation.
counted_run run_counted(const std::string& text, const char* query) {
    counted_run out;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    quorvel_xquery* q = quorvel_xquery_parse(query, std::char_traits<char>::length(query));
    if (!doc || !q) {
        out.answer = "PARSE ERROR";
    } else {
        out.answer = xquery_test::show(quorvel_xquery_eval(q, doc, nullptr));
        plain_malloc::fail_nth(std::numeric_limits<long>::max());  // counts, fails none
        quorvel_xpath_result* r = quorvel_xquery_eval(q, doc, nullptr);
        quorvel_xpath_result_free(r);
        out.calls = plain_malloc::calls();
        plain_malloc::fail_nth(0);
    }
    quorvel_xquery_free(q);
    quorvel_document_free(doc);
    return out;
}

std::string answer_of(const std::string& text, const char* query) {
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    quorvel_xquery* q = quorvel_xquery_parse(query, std::char_traits<char>::length(query));
    std::string out = doc && q ? xquery_test::show(quorvel_xquery_eval(q, doc, nullptr)) : "PARSE ERROR";
    quorvel_xquery_free(q);
    quorvel_document_free(doc);
    return out;
}

struct tuple_case {
    const char* name;
    const char* query;
    const char* same_as;  // the answer written another way, on the same document
    long per_item = 0;    // blocks a kept tuple or an item of the answer may take
};

// Listings and failures show a case by its name, not its bytes.
void PrintTo(const tuple_case& c, std::ostream* os) { *os << c.name; }

std::string case_name(const testing::TestParamInfo<tuple_case>& info) { return info.param.name; }

constexpr size_t kRecords = 300;

// The case's query, warm, on the documents make gives for N and 2N items,
// each answer checked against the path that says the same.
template <class Make>
std::pair<counted_run, counted_run> run_twice(Make make, const tuple_case& c) {
    std::pair<counted_run, counted_run> runs{run_counted(make(kRecords), c.query), run_counted(make(2 * kRecords), c.query)};
    EXPECT_EQ(runs.first.answer, answer_of(make(kRecords), c.same_as));
    EXPECT_EQ(runs.second.answer, answer_of(make(2 * kRecords), c.same_as));
    return runs;
}

// The thread keeps a few hundred freed blocks for reuse, which a run that
// makes items draws on (the smaller one as much as the larger, whatever
// earlier work left there): that many are allowed where items are made.
constexpr long kReusedBlocks = 400;

// Where clauses and returns over the records that make nothing new per
// tuple: node results, counts, and conditions on attributes, element
// texts, strings and numbers; let values, which no tuple keeps once its
// return is evaluated.
const tuple_case kPerTupleCases[] = {
    {"attribute_equals_string", "for $r in /records/record where $r/@kind = 'k3' return $r",
     "/records/record[@kind = 'k3']"},
    {"attribute_greater_than_number", "for $v in //record where $v/@score > 60 return $v",
     "//record[@score > 60]"},
    {"attribute_general_less_than_string", "for $r in //record where $r/@kind < 'k2' return $r/name",
     "//record[@kind < 'k2']/name"},
    {"element_text_equals_number", "for $r in //record where $r/value = 7 return $r", "//record[value = 7]"},
    {"element_text_value_comparison", "for $r in //record where $r/name eq 'Name 12' return $r",
     "//record[name = 'Name 12']"},
    {"string_of_attribute", "for $r in //record where string($r/@kind) = 'k1' return $r", "//record[@kind = 'k1']"},
    {"number_of_attribute", "for $r in //record where number($r/@score) lt 20 return $r",
     "//record[number(@score) < 20]"},
    {"concatenation_operator", "for $r in //record where $r/@kind || '-' || $r/value = 'k4-44' return $r",
     "//record[concat(@kind, '-', value) = 'k4-44']"},
    {"count_of_children", "count(for $r in //record where count($r/tag) = 2 return $r)", "count(//record[count(tag) = 2])"},
    {"missing_attribute_and_boolean", "for $r in //record where not($r/@missing) and $r/@score = 1 return $r",
     "//record[@score = 1]"},
    {"let_of_attribute_compared", "for $r in //record let $k := $r/@kind where $k = 'k6' return $r",
     "//record[@kind = 'k6']"},
    {"lets_kept_by_every_tuple",
     "for $r in //record let $k := $r/@kind, $t := string($r/name) where $k != '-' and $t != '' return $r/value",
     "//record/value"},
    {"positional_variable", "for $r at $i in //record where $i mod 50 = 0 return $r", "//record[position() mod 50 = 0]"},
    {"nested_path_in_where", "for $r in //record where $r/value/@unit = 'ms' and $r/@score = 2 return $r/@id",
     "//record[@score = 2]/@id"},
};

class XqueryTupleAllocations : public testing::TestWithParam<tuple_case> {};

// The answer is the path's, and twice the tuples take no more blocks bar a
// constant (containers of the result and the tuple stream doubling).
TEST_P(XqueryTupleAllocations, TwiceTheTuplesAskNoMoreBlocks) {
    const tuple_case& c = GetParam();
    auto [small, large] = run_twice(records, c);
    EXPECT_NE(small.answer, "");
    if (sanitizers::any()) GTEST_SKIP() << "allocations are not counted under a sanitizer";
    EXPECT_GT(small.calls, 0) << "the wrapped allocator counted nothing";
    EXPECT_LE(large.calls, small.calls + 12) << "N tuples: " << small.calls << ", 2N: " << large.calls;
}

INSTANTIATE_TEST_SUITE_P(WhereAndReturn, XqueryTupleAllocations, testing::ValuesIn(kPerTupleCases), case_name);

// The function library's string functions in a where clause: their
// results, and the texts they read or build on the way, go back to the
// thread's blocks once the tuple is done with them.
const tuple_case kFunctionCases[] = {
    {"concat", "for $r in //record where concat($r/@kind, '-', $r/value) = 'k4-44' return $r",
     "//record[@kind = 'k4'][value = 44]"},
    {"concat_of_many", "for $r in //record where concat('[', $r/name, '|', $r/@id, '|', $r/@score, ']') = '[Name 3|r3|11]' return $r",
     "//record[@id = 'r3']"},
    {"substring", "for $r in //record where substring($r/name, 6) = '12' return $r", "//record[@id = 'r12']"},
    {"substring_with_length", "for $r in //record where substring($r/@id, 2, 2) = '12' return $r/@id",
     "//record[starts-with(@id, 'r12')][string-length(@id) >= 3]/@id"},
    {"substring_before", "for $r in //record where substring-before($r/name, ' ') = 'Name' and $r/@score = 1 return $r",
     "//record[@score = 1]"},
    {"substring_after", "for $r in //record where substring-after($r/name, 'Name ') = '21' return $r", "//record[@id = 'r21']"},
    {"upper_case", "for $r in //record where upper-case($r/@kind) = 'K3' return $r", "//record[@kind = 'k3']"},
    {"lower_case", "for $r in //record where lower-case($r/name) = 'name 5' return $r", "//record[@id = 'r5']"},
    {"normalize_space", "for $r in //record where normalize-space(concat(' ', $r/name, '  ')) = 'Name 7' return $r",
     "//record[@id = 'r7']"},
    {"translate", "for $r in //record where translate($r/@kind, 'k', 'K') = 'K2' return $r", "//record[@kind = 'k2']"},
    {"string_join", "for $r in //record where string-join($r/tag, ',') = 't0,t1' return $r", "//record[count(tag) = 2]"},
    {"string_join_of_attributes", "for $r in //record where string-join(($r/@kind, $r/@score), '/') = 'k1/37' return $r",
     "//record[@kind = 'k1'][@score = 37]"},
    {"replace", "for $r in //record where replace($r/@kind, 'k', 'kind ') = 'kind 6' return $r", "//record[@kind = 'k6']"},
    {"tokenize", "for $r in //record where tokenize($r/name, ' ')[2] = '40' return $r", "//record[@id = 'r40']"},
    {"format_number", "for $r in //record where format-number($r/@score, '000') = '009' return $r", "//record[@score = 9]"},
    {"string_of_element", "for $r in //record where string($r/name) = 'Name 30' return $r", "//record[@id = 'r30']"},
    {"let_of_concat", "for $r in //record let $s := concat($r/@kind, $r/@score) where $s = 'k137' return $r",
     "//record[@kind = 'k1'][@score = 37]"},
};

INSTANTIATE_TEST_SUITE_P(StringFunctions, XqueryTupleAllocations, testing::ValuesIn(kFunctionCases), case_name);

// Returns that make one item per tuple (a string, a number, an element of
// three nodes) take a block per item or node; whatever the where clause
// reads costs nothing.
const tuple_case kItemCases[] = {
    {"string_of_attribute", "for $r in //record where $r/@score > 50 return string($r/@id)",
     "//record[@score > 50]/string(@id)", 1},
    {"number_of_attribute", "for $r in //record return number($r/@score) + 1", "//record/(number(@score) + 1)", 1},
    {"element_constructor", "for $r in //record where $r/@kind = 'k2' return <x id='{$r/@id}'>{string($r/name)}</x>",
     "//record[@kind = 'k2']/element x { attribute id { @id }, string(name) }", 3},
};

class XqueryItemAllocations : public testing::TestWithParam<tuple_case> {};

TEST_P(XqueryItemAllocations, BlocksFollowTheItemsKept) {
    const tuple_case& c = GetParam();
    auto [small, large] = run_twice(records, c);
    if (sanitizers::any()) GTEST_SKIP() << "allocations are not counted under a sanitizer";
    // Items in the larger answer beyond the smaller one's.
    long extra_items = static_cast<long>(std::count(large.answer.begin(), large.answer.end(), ' ') -
                                         std::count(small.answer.begin(), small.answer.end(), ' '));
    EXPECT_LE(large.calls - small.calls, c.per_item * extra_items + kReusedBlocks)
        << "N tuples: " << small.calls << ", 2N: " << large.calls << ", items added: " << extra_items;
}

INSTANTIATE_TEST_SUITE_P(Returns, XqueryItemAllocations, testing::ValuesIn(kItemCases), case_name);

// Answers of many items: the items are carved from slabs, so twice the
// items ask for far fewer blocks than the items added, whatever makes them
// (strings, numbers, booleans, tokenized parts, a path's texts).
const tuple_case kAnswerCases[] = {
    {"strings_of_attributes", "for $r in //record return string($r/@id)", "//record/string(@id)"},
    {"concatenated_strings", "for $r in //record return concat($r/@kind, ':', $r/@id)",
     "//record/concat(@kind, ':', @id)"},
    {"numbers", "for $r in //record return number($r/@score) * 2", "//record/(number(@score) * 2)"},
    {"booleans", "for $r in //record return $r/@score > 50", "//record/(@score > 50)"},
    {"tokenized_names", "for $r in //record return tokenize($r/name, ' ')", "//record/name/tokenize(., ' ')"},
    {"strings_of_a_path", "//record/value/string()", "for $v in //value return string($v)"},
    {"sequence_of_two_per_tuple", "for $r in //record return ($r/@kind || '', upper-case($r/@id))",
     "//record/(string(@kind), upper-case(@id))"},
};

class XqueryAnswerAllocations : public testing::TestWithParam<tuple_case> {};

TEST_P(XqueryAnswerAllocations, ItemsShareBlocks) {
    const tuple_case& c = GetParam();
    auto [small, large] = run_twice(records, c);
    if (sanitizers::any()) GTEST_SKIP() << "allocations are not counted under a sanitizer";
    long extra_items = static_cast<long>(std::count(large.answer.begin(), large.answer.end(), ' ') -
                                         std::count(small.answer.begin(), small.answer.end(), ' '));
    EXPECT_GE(extra_items, static_cast<long>(kRecords)) << "the case must answer an item per record at least";
    EXPECT_LE(large.calls - small.calls, extra_items / 8 + 12)
        << "N tuples: " << small.calls << ", 2N: " << large.calls << ", items added: " << extra_items;
}

INSTANTIATE_TEST_SUITE_P(Answers, XqueryAnswerAllocations, testing::ValuesIn(kAnswerCases), case_name);

// Equality joins: twice the customers and orders take at most about twice
// the blocks, and answer as the predicate does.

// A sequence handed to a declared function: from parameter to parameter
// down a recursion, through a let in the body, from a global variable or a
// let at every call, 100 calls each. The call holds the set the caller's
// variable holds, so four times the items ask for fewer than two blocks
// more a call (the thread's reused blocks serve a run more or less,
// whatever ran before); a copy of the items per call takes at least four
// more (each copy grows its array twice more).
const tuple_case kArgumentCases[] = {
    {"parameter_handed_down",
     "declare function local:walk($s, $n) { if ($n = 0) then count($s) else local:walk($s, $n - 1) }; "
     "local:walk(//record, 100)",
     "count(//record)"},
    {"parameter_through_a_let",
     "declare function local:pass($s, $n) { if ($n = 0) then count($s) else let $t := $s return local:pass($t, $n - 1) }; "
     "local:pass(//record, 100)",
     "count(//record)"},
    {"global_at_every_call",
     "declare variable $all := //record; declare function local:at($s, $i) { $i }; "
     "sum(for $i in 1 to 100 return local:at($all, $i))",
     "5050"},
    {"let_at_every_call",
     "declare function local:at($s, $i) { $i }; let $all := //record return sum(for $i in 1 to 100 return local:at($all, $i))",
     "5050"},
};

class XqueryArgumentAllocations : public testing::TestWithParam<tuple_case> {};

TEST_P(XqueryArgumentAllocations, FourTimesTheItemsAskNoMoreBlocks) {
    const tuple_case& c = GetParam();
    counted_run small = run_counted(records(kRecords), c.query), large = run_counted(records(4 * kRecords), c.query);
    EXPECT_EQ(small.answer, answer_of(records(kRecords), c.same_as));
    EXPECT_EQ(large.answer, answer_of(records(4 * kRecords), c.same_as));
    if (sanitizers::any()) GTEST_SKIP() << "allocations are not counted under a sanitizer";
    EXPECT_LE(large.calls, small.calls + 2 * 100) << "N items: " << small.calls << ", 4N: " << large.calls;
}

INSTANTIATE_TEST_SUITE_P(Arguments, XqueryArgumentAllocations, testing::ValuesIn(kArgumentCases), case_name);

// Grouping integers walked from a range, bound by let clauses, keyed by
// arithmetic on them, the groups counted and summed. An integer a tuple
// holds, its arithmetic and the sums of its group ask the allocator for
// nothing, so twice the tuples ask for no more blocks bar a constant; a
// set and holder per tuple would ask for hundreds more.
const tuple_case kAtomicGroupCases[] = {
    {"range_grouped_by_remainder",
     "let $n := count(//record) return for $x in 1 to $n group by $k := $x mod 10 return count($x)",
     "for $k in (1 to 9, 0) return count((1 to count(//record))[. mod 10 = $k])"},
    {"range_grouped_by_arithmetic",
     "let $n := count(//record) return for $x in 1 to $n group by $k := ($x * 3 + 1) idiv 7 mod 5 "
     "return $k * 1000000 + count($x)",
     "for $k in (0 to 4) return $k * 1000000 + count((1 to count(//record))[(. * 3 + 1) idiv 7 mod 5 = $k])"},
    {"range_mapped_grouped_by_the_item",
     "let $n := count(//record) return for $x in 1 to $n let $y := $x - 1 group by $k := $y mod 4 "
     "order by $k descending return $k * 1000000 + sum($x)",
     "for $k in reverse(0 to 3) return $k * 1000000 + sum((1 to count(//record))[(. - 1) mod 4 = $k])"},
};

INSTANTIATE_TEST_SUITE_P(AtomicGroups, XqueryTupleAllocations, testing::ValuesIn(kAtomicGroupCases), case_name);

// Strings a for clause walks or a let clause binds, grouped: the tuples
// borrow a for clause's from its sequence, which the evaluation keeps
// while they do, and hold a let clause's as its item alone. Making the
// strings takes a few blocks (they are carved from slabs); a value of its
// own per tuple (a set and a holder) asked for two blocks more per tuple.
const tuple_case kLentItemCases[] = {
    {"mapped_strings",
     "let $n := count(//record) return for $x in (1 to $n) ! ('k' || . mod 7) group by $k := $x "
     "order by $k return $k || ':' || count($x)",
     "for $k in 0 to 6 return 'k' || $k || ':' || count((1 to count(//record))[. mod 7 = $k])"},
    {"strings_of_attributes",
     "for $s in //record/string(@kind) group by $k := $s order by $k descending return $k || ':' || count($s)",
     "for $k in reverse(0 to 6) return 'k' || $k || ':' || count(//record[@kind = 'k' || $k])"},
    {"let_strings",
     "let $n := count(//record) return for $x in 1 to $n let $s := 'k' || $x mod 7 group by $s "
     "order by $s return $s || ':' || sum($x)",
     "for $k in 0 to 6 return 'k' || $k || ':' || sum((1 to count(//record))[. mod 7 = $k])"},
    {"let_of_a_string_function",
     "for $r in //record let $s := substring-after($r/@kind, 'k') group by $s order by $s descending "
     "return $s || ':' || count($r)",
     "for $k in reverse(0 to 6) return $k || ':' || count(//record[@kind = 'k' || $k])"},
    {"let_strings_ordered",
     "let $n := count(//record) return (for $x in 1 to $n let $s := 'k' || $x mod 7 order by $s descending "
     "return $s)[last()]",
     "'k0'"},
};

class XqueryLentItemAllocations : public testing::TestWithParam<tuple_case> {};

TEST_P(XqueryLentItemAllocations, FewBlocksPerTupleAdded) {
    const tuple_case& c = GetParam();
    auto [small, large] = run_twice(records, c);
    if (sanitizers::any()) GTEST_SKIP() << "allocations are not counted under a sanitizer";
    EXPECT_LE(large.calls - small.calls, static_cast<long>(kRecords / 10))
        << "N tuples: " << small.calls << ", 2N: " << large.calls;
}

INSTANTIATE_TEST_SUITE_P(LentItems, XqueryLentItemAllocations, testing::ValuesIn(kLentItemCases), case_name);

const tuple_case kJoinCases[] = {
    {"where_attributes_equal",
     "for $c in /shop/customers/customer, $o in /shop/orders/order where $c/@id = $o/@customer return $o",
     "for $c in /shop/customers/customer return /shop/orders/order[@customer = $c/@id]"},
    {"where_sides_swapped_returning_strings",
     "for $c in //customer, $o in //order where $o/@customer = $c/@id return string($o/@id)",
     "for $c in //customer return //order[@customer = $c/@id]/string(@id)"},
    {"key_and_another_condition",
     "for $c in //customer, $o in //order where $c/@id = $o/@customer and $o/@id != 'o3' return $o",
     "for $c in //customer return //order[@customer = $c/@id][@id != 'o3']"},
    {"count_per_customer", "for $c in //customer let $n := count(for $o in //order where $o/@customer = $c/@id return $o) "
                           "where $n > 1 return $c",
     "for $c in //customer where count(//order[@customer = $c/@id]) > 1 return $c"},
};

class XqueryJoinAllocations : public testing::TestWithParam<tuple_case> {};

TEST_P(XqueryJoinAllocations, TwiceTheInputAboutTwiceTheBlocks) {
    const tuple_case& c = GetParam();
    auto [small, large] = run_twice(shop, c);
    EXPECT_NE(small.answer, "");
    if (sanitizers::any()) GTEST_SKIP() << "allocations are not counted under a sanitizer";
    EXPECT_LE(large.calls, 2 * small.calls + kReusedBlocks) << "N: " << small.calls << ", 2N: " << large.calls;
}

INSTANTIATE_TEST_SUITE_P(Joins, XqueryJoinAllocations, testing::ValuesIn(kJoinCases), case_name);

}  // namespace
