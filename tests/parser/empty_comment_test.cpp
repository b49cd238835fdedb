// An empty comment (<!---->) is a comment like any other: the SAX parser,
// the recorder and the pull parser report it with empty text, in every
// feeding and in strict mode, in its place among the other events.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "quorvel.h"
#include "sax_event_log.h"

namespace {

struct comment_case {
    const char* input;
    const char* comments;  // the comments' texts in order, each in []
};

const comment_case kCases[] = {
    {"<r><!----></r>", "[]"},
    {"<!----><r/><!---->", "[][]"},
    {"<r>a<!---->b</r>", "[]"},
    {"<r><!----><!-- x --><!----></r>", "[][ x ][]"},
    {"<?xml version=\"1.0\"?><!DOCTYPE r [<!---->]><!----><r/>", "[]"},
    {"<r><a><!----></a><!--\n--></r>", "[][\n]"},
};

// Rebuilds the comment texts from the SAX event log: each "comment[" is cut up to the next "]\n"
// and the brackets are kept. For "comment[]\n" at 0, end is 8 and substr(7, 2) gives "[]". A "\n"
// inside a comment gives "comment[\n]\n", cut as "[\n]".
std::string sax_comments(const std::string& events) {
    std::string out;
    for (size_t at = events.find("comment["); at != std::string::npos; at = events.find("comment[", at + 1)) {
        size_t end = events.find("]\n", at);
        out += events.substr(at + 7, end - at - 6);
    }
    return out;
}

// Sets strict mode for one scope and sets it back to 0 on destruction, so a failed ASSERT or the
// end of a loop pass leaves later tests non-strict.
struct strict_scope {
    explicit strict_scope(int on) { quorvel_set_strict_mode(on); }
    ~strict_scope() { quorvel_set_strict_mode(0); }
};

TEST(EmptyComment, SaxReportsIt) {
    for (int strict : {0, 1}) {
        strict_scope scope(strict);
        for (const comment_case& c : kCases)
            for (size_t chunk : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(5), size_t(1000)}) {
                SCOPED_TRACE(std::string(c.input) + " chunk " + std::to_string(chunk) + " strict " +
                             std::to_string(strict));
                // Every input is checked in every chunk size and both modes. Strict or not, the
                // expected comments are the same.
                sax_test::parse_result r = sax_test::parse_in_chunks(c.input, chunk);
                EXPECT_EQ(r.status, 0) << r.events;
                EXPECT_EQ(sax_comments(r.events), c.comments) << r.events;
            }
    }
    // The event stands where the comment stands.
    sax_test::parse_result r = sax_test::parse_in_chunks("<r>a<!---->b</r>", 0);
    // This runs after the scope has closed, so it is non-strict. The exact log shows the comment
    // event between the two character runs.
    EXPECT_EQ(r.events, "start_document\nstart r\nchars[a]\ncomment[]\nchars[b]\nend r\nend_document\n");
}

TEST(EmptyComment, RecorderKeepsIt) {
    for (const comment_case& c : kCases) {
        quorvel_sax_recorder* r = quorvel_sax_recorder_new();
        ASSERT_NE(r, nullptr);
        // The whole input is given in one feed.
        ASSERT_EQ(quorvel_sax_recorder_feed(r, c.input, std::strlen(c.input), 1), 0) << c.input;
        sax_test::event_log log;
        // Replays the recorded events into a fresh log. A null result is expected.
        EXPECT_EQ(sax_test::replay_records(r, log), nullptr);
        EXPECT_EQ(sax_comments(log.str()), c.comments) << c.input;
        quorvel_sax_recorder_free(r);
    }
}

// Reads until the end-document event or a null event. An error event returns its message so the
// mismatch shows in the expectation. A null comment text is reported apart from an empty one. The
// text is taken by text_length, so empty text gives "[]".
std::string pull_comments(quorvel_pull* p) {
    std::string out;
    for (quorvel_pull_event* e; (e = quorvel_pull_next(p)) && e->kind != QUORVEL_PULL_END_DOCUMENT;) {
        if (e->kind == QUORVEL_PULL_ERROR) return "error: " + std::string(e->text ? e->text : "");
        if (e->kind == QUORVEL_PULL_COMMENT) {
            if (!e->text) return "NULL text";
            out += "[" + std::string(e->text, e->text_length) + "]";
        }
    }
    return out;
}

TEST(EmptyComment, PullReportsIt) {
    for (int strict : {0, 1}) {
        strict_scope scope(strict);
        for (const comment_case& c : kCases) {
            SCOPED_TRACE(std::string(c.input) + " strict " + std::to_string(strict));
            quorvel_pull* p = quorvel_pull_new(c.input, std::strlen(c.input));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(pull_comments(p), c.comments);
            quorvel_pull_free(p);

            std::string path = testing::TempDir() + "empty_comment.xml";
            // The temporary stream is destroyed at the end of this statement, which writes and
            // closes the file before it is reopened.
            std::ofstream(path, std::ios::binary) << c.input;
            p = quorvel_pull_new_file(path.c_str());
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(pull_comments(p), c.comments);
            quorvel_pull_free(p);
            std::remove(path.c_str());

            p = quorvel_pull_new(c.input, std::strlen(c.input));
            quorvel_pull_batch_item items[64];
            // One call of up to 64 items. These inputs yield far fewer events.
            size_t n = quorvel_pull_next_batch(p, items, 64);
            std::string batch;
            for (size_t i = 0; i < n; i++)
                if (items[i].kind == QUORVEL_PULL_COMMENT)
                    batch += "[" + std::string(items[i].text ? items[i].text : "", items[i].text_length) + "]";
            EXPECT_EQ(batch, c.comments);
            quorvel_pull_free(p);
        }
    }
}

// The document parser and the readers agree: the tree holds the comment.
TEST(EmptyComment, TreeHoldsIt) {
    // 14 is the byte length of "<r><!----></r>": 3 + 7 + 4.
    quorvel_document* doc = quorvel_parse_string("<r><!----></r>", 14, nullptr);
    ASSERT_NE(doc, nullptr);
    // The comment is the root's only child, so it must be the first one.
    quorvel_node* n = quorvel_node_first_child(quorvel_element_as_node(quorvel_document_root(doc)));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(quorvel_node_get_type(n), QUORVEL_NODE_COMMENT);
    quorvel_document_free(doc);
}

}  // namespace
