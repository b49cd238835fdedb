// Items of answers share blocks with their neighbours (made one after
// another, by one query or several): each answer still owns its items
// alone. Freed in any order, on any thread, after the thread that made
// them has ended or cleaned up, the others keep their values intact.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "xquery_test_support.h"

namespace {

// Items of one record per element <r>, numbered from 0.
std::string numbered(size_t n) {
    std::string s = "<rs>";
    for (size_t i = 0; i < n; i++) s += "<r n='" + std::to_string(i) + "'>v" + std::to_string(i) + "</r>";
    return s + "</rs>";
}

quorvel_xpath_result* evaluate(const char* query, quorvel_document* doc) {
    quorvel_xquery* q = quorvel_xquery_parse(query, std::char_traits<char>::length(query));
    quorvel_xpath_result* r = q ? quorvel_xquery_eval(q, doc, nullptr) : nullptr;
    quorvel_xquery_free(q);
    return r;
}

// The item values of an answer, borrowed from it and copied out.
std::vector<std::string> values_of(quorvel_xpath_result* r) {
    std::vector<std::string> out;
    for (size_t i = 0, n = quorvel_xpath_result_count(r); i < n; i++) {
        const char* v = quorvel_xpath_result_node_value(r, i);
        out.push_back(v ? v : "(null)");
    }
    return out;
}

std::vector<std::string> expected(const char* prefix, size_t n, size_t step) {
    std::vector<std::string> out;
    for (size_t i = 0; i < n; i += step) out.push_back(prefix + std::to_string(i));
    return out;
}

struct interleaved_case {
    const char* name;
    const char* first;   // answers "a" and the record numbers
    const char* second;  // answers "b" and every other record number
};

const interleaved_case kInterleaved[] = {
    {"strings", "for $r in //r return concat('a', $r/@n)", "for $r in //r where $r/@n mod 2 = 0 return 'b' || $r/@n"},
    {"tokenized_parts", "for $r in //r return tokenize(concat('a', $r/@n, ' x'), ' ')[1]",
     "//r[@n mod 2 = 0]/string-join(('b', @n))"},
    // The second answer's items are made while the first one's live and
    // between scratch items each tuple drops.
    {"scratch_between", "for $r in //r let $t := tokenize('p q r', ' ') return concat('a', $r/@n, $t[4])",
     "for $r in //r let $u := upper-case($r) where $r/@n mod 2 = 0 and $u != '' return 'b' || $r/@n"},
};

// Listings and failures show a case by its name, not its bytes.
void PrintTo(const interleaved_case& c, std::ostream* os) { *os << c.name; }

class XqueryAnswerItems : public testing::TestWithParam<interleaved_case> {};

std::string interleaved_name(const testing::TestParamInfo<interleaved_case>& info) { return info.param.name; }

// Two answers made in turn on one thread, freed first-made first and
// last-made first, and freed after the thread cleaned up.
TEST_P(XqueryAnswerItems, AnswersFreedInAnyOrderKeepTheOthers) {
    const interleaved_case& c = GetParam();
    constexpr size_t kRecords = 700;
    std::string text = numbered(kRecords);
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    ASSERT_NE(doc, nullptr);
    for (int order = 0; order < 3; order++) {
        quorvel_xpath_result* a = evaluate(c.first, doc);
        quorvel_xpath_result* b = evaluate(c.second, doc);
        ASSERT_NE(a, nullptr) << quorvel_last_error();
        ASSERT_NE(b, nullptr) << quorvel_last_error();
        if (order == 2) quorvel_thread_cleanup();
        if (order == 0) {
            quorvel_xpath_result_free(a);
            quorvel_xpath_result* again = evaluate(c.first, doc);  // reuses what a held
            EXPECT_EQ(values_of(b), expected("b", kRecords, 2));
            EXPECT_EQ(values_of(again), expected("a", kRecords, 1));
            quorvel_xpath_result_free(again);
            quorvel_xpath_result_free(b);
        } else {
            quorvel_xpath_result_free(b);
            EXPECT_EQ(values_of(a), expected("a", kRecords, 1));
            quorvel_xpath_result_free(a);
        }
    }
    quorvel_document_free(doc);
}

// An answer made on a thread that has ended is read and freed on another;
// answers of one thread are freed on several others at once.
TEST_P(XqueryAnswerItems, AnswersOutliveTheThreadThatMadeThem) {
    const interleaved_case& c = GetParam();
    constexpr size_t kRecords = 500;
    std::string text = numbered(kRecords);
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    ASSERT_NE(doc, nullptr);
    std::vector<quorvel_xpath_result*> made(8, nullptr);
    std::thread maker([&] {
        for (size_t i = 0; i < made.size(); i++) made[i] = evaluate(i % 2 ? c.second : c.first, doc);
    });
    maker.join();
    std::vector<std::vector<std::string>> seen(made.size());
    std::vector<std::thread> readers;
    for (size_t i = 0; i < made.size(); i++)
        readers.emplace_back([&, i] {
            if (!made[i]) return;
            seen[i] = values_of(made[i]);
            quorvel_xpath_result_free(made[i]);
            quorvel_thread_cleanup();
        });
    for (std::thread& t : readers) t.join();
    for (size_t i = 0; i < made.size(); i++) {
        ASSERT_NE(made[i], nullptr) << i;
        EXPECT_EQ(seen[i], i % 2 ? expected("b", kRecords, 2) : expected("a", kRecords, 1)) << i;
    }
    quorvel_document_free(doc);
}

INSTANTIATE_TEST_SUITE_P(Answers, XqueryAnswerItems, testing::ValuesIn(kInterleaved), interleaved_name);

}  // namespace
