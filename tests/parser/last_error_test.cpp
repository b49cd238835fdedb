// The thread's last error after a failing parse entry point: every failure
// writes its own message, and its own position or none (0, 0), so that
// nothing of an earlier failure is read back as the answer to a later call.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "quorvel.h"

namespace {

// Pairs a printable label with a call that drives one entry point into failure.
struct entry_case {
    const char* name;
    std::function<bool()> fails;  // calls the entry point; true when it reported failure
};

// A non-null handler with every member zeroed, so the empty-input SAX case differs from the
// NULL-handler case only in its input.
const quorvel_sax_handler kNoCallbacks{};

// Runs a document entry point (given the status pointer): true when it
// gave no document and the expected status.
template <typename Call>
bool doc_fails(Call call, int expected) {
    int status = 0;
    quorvel_document* doc = call(&status);
    // A document returned by mistake is freed before the verdict, so an unexpected success does
    // not leak.
    if (doc) quorvel_document_free(doc);
    return doc == nullptr && status == expected;
}

// The expected code depends on the entry point: parse_string with a NULL text expects
// QUORVEL_ERR_PARSE, while parse_file, parse_fragment and the HTML parsers expect
// QUORVEL_ERR_NULL_ARGUMENT for NULL input.
const entry_case kCases[] = {
    {"parse_string empty", [] { return doc_fails([](int* st) { return quorvel_parse_string("", 0, st); }, QUORVEL_ERR_PARSE); }},
    {"parse_string NULL", [] { return doc_fails([](int* st) { return quorvel_parse_string(nullptr, 4, st); }, QUORVEL_ERR_PARSE); }},
    {"parse_string_flags empty",
     [] { return doc_fails([](int* st) { return quorvel_parse_string_flags("", 0, 0, st); }, QUORVEL_ERR_PARSE); }},
    {"parse_string_ex empty", [] {
         return doc_fails(
             [](int* st) {
                 CParseOptions options{0, -1, 0, 0};
                 return quorvel_parse_string_ex("", 0, &options, st);
             },
             QUORVEL_ERR_PARSE);
     }},
    {"parse_string_inplace NULL",
     [] { return doc_fails([](int* st) { return quorvel_parse_string_inplace(nullptr, 3, st); }, QUORVEL_ERR_PARSE); }},
    {"parse_string_with_encoding empty",
     [] { return doc_fails([](int* st) { return quorvel_parse_string_with_encoding("", 0, st); }, QUORVEL_ERR_PARSE); }},
    {"parse_file NULL", [] { return doc_fails([](int* st) { return quorvel_parse_file(nullptr, st); }, QUORVEL_ERR_NULL_ARGUMENT); }},
    {"parse_file missing", [] {
         return doc_fails([](int* st) { return quorvel_parse_file("/nonexistent/quorvel-last-error.xml", st); },
                          QUORVEL_ERR_NOT_FOUND);
     }},
    {"parse_fragment empty", [] {
         quorvel_document* target = quorvel_document_create();
         int st = 0;
         quorvel_element* e = quorvel_parse_fragment("", 0, target, &st);
         quorvel_document_free(target);
         // After the target is freed, only the pointer e is compared, never dereferenced.
         return e == nullptr && st == QUORVEL_ERR_NULL_ARGUMENT;
     }},
    {"parse_fragment NULL target", [] {
         int st = 0;
         return quorvel_parse_fragment("<a/>", 4, nullptr, &st) == nullptr && st == QUORVEL_ERR_NULL_ARGUMENT;
     }},
    {"sax_parse empty", [] { return quorvel_sax_parse("", 0, &kNoCallbacks, nullptr) == -1; }},
    {"sax_parse NULL handler", [] { return quorvel_sax_parse("<a/>", 4, nullptr, nullptr) == -1; }},
    {"sax_parser_create NULL", [] { return quorvel_sax_parser_create(nullptr, nullptr) == nullptr; }},
    {"sax_parser_feed NULL", [] { return quorvel_sax_parser_feed(nullptr, "<a/>", 4, 1) == -1; }},
    {"pull_new empty", [] { return quorvel_pull_new("", 0) == nullptr; }},
    {"pull_new_file missing", [] { return quorvel_pull_new_file("/nonexistent/quorvel-last-error.xml") == nullptr; }},
    {"iterparse_new NULL", [] { return quorvel_iterparse_new(nullptr, 3) == nullptr; }},
    {"iterparse_new_file empty path", [] { return quorvel_iterparse_new_file("") == nullptr; }},
    {"sax_records_parse bad flags", [] {
         quorvel_sax_records* out = nullptr;
         // The case needs both the returned code and out left null; a failure that still handed
         // back records would not count.
         return quorvel_sax_records_parse("<a/>", 4, 0x1, &out) == QUORVEL_ERR_INVALID_ARGUMENT && !out;
     }},
    {"sax_records_parse NULL text", [] {
         quorvel_sax_records* out = nullptr;
         return quorvel_sax_records_parse(nullptr, 4, 0, &out) == QUORVEL_ERR_NULL_ARGUMENT && !out;
     }},
    {"parse_html_string NULL",
     [] { return doc_fails([](int* st) { return quorvel_parse_html_string(nullptr, 1, st); }, QUORVEL_ERR_NULL_ARGUMENT); }},
    {"parse_html4_string NULL",
     [] { return doc_fails([](int* st) { return quorvel_parse_html4_string(nullptr, 1, st); }, QUORVEL_ERR_NULL_ARGUMENT); }},
};

class LastError : public ::testing::TestWithParam<entry_case> {};

TEST_P(LastError, FailureWritesItsOwnMessageAndNoStalePosition) {
    // A failure with a message and a position on the second line.
    const char bad[] = "<r>\n  <a></b></r>";
    int st = 0;
    ASSERT_EQ(quorvel_parse_string(bad, sizeof bad - 1, &st), nullptr);
    ASSERT_NE(quorvel_last_error(), nullptr);
    const std::string before = quorvel_last_error();
    int line = 0, column = 0;
    quorvel_last_error_position(&line, &column);
    ASSERT_EQ(line, 2);
    ASSERT_GT(column, 0);

    ASSERT_TRUE(GetParam().fails());
    const char* after = quorvel_last_error();
    ASSERT_NE(after, nullptr);
    EXPECT_STRNE(after, "");
    // This compares the std::string's contents with the new text, so it checks that the message
    // changed, not that the pointer moved.
    EXPECT_NE(before, after);
    quorvel_last_error_position(&line, &column);
    // Every case must reset the position to (0, 0), including calls that have no input to point
    // into.
    EXPECT_EQ(line, 0);
    EXPECT_EQ(column, 0);
}

// Listings and failures show a case by its name, not its bytes.
void PrintTo(const entry_case& c, std::ostream* os) { *os << c.name; }

// Test names come from the case labels, with each non-alphanumeric character turned into '_'. For
// example, "parse_string NULL" becomes "parse_string_NULL".
INSTANTIATE_TEST_SUITE_P(EntryPoints, LastError, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<entry_case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; p++)
                                 name += (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
                             return name;
                         });

TEST(LastErrorText, EmptyInputNamesItself) {
    int st = 0;
    ASSERT_EQ(quorvel_parse_string("", 0, &st), nullptr);
    EXPECT_EQ(st, QUORVEL_ERR_PARSE);
    ASSERT_NE(quorvel_last_error(), nullptr);
    // On failure, the message that was actually set is printed after the check.
    EXPECT_NE(std::strstr(quorvel_last_error(), "empty input"), nullptr) << quorvel_last_error();
}

}  // namespace
