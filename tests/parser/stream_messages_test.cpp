// The streaming readers (pull, iterparse, SAX push) report a malformed
// document as the document parser does: the cause with the names involved,
// the line and column, and the file's name when they read a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "quorvel.h"

namespace {

// A malformed document with what every reader must report for it. Columns point just past the
// offending construct: in the first case, "    <b>x</c>" puts the '>' of </c> at column 12, so 13
// is reported.
struct malformed {
    const char* text;
    const char* cause;  // as the document parser words it
    int line;
    int column;
};

const malformed kMalformed[] = {
    {"<?xml version='1.0'?>\n<doc>\n  <a>\n    <b>x</c>\n  </a>\n</doc>\n",
     "Opening and ending tag mismatch: expected </b>, got </c>", 4, 13},
    {"<p:doc xmlns:p='urn:p'>\n\n<p:item>text</p:items></p:doc>",
     "Opening and ending tag mismatch: expected </p:item>, got </p:items>", 3, 23},
    {"<doc>\n <open>\n  text", "unexpected end of input: element <open> is not closed", 3, 7},
};

// The document parser's message for the same text: the reference.
std::string document_message(const std::string& text) {
    // Only the thread's last error is compared; status is not checked.
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    quorvel_document_free(doc);
    return quorvel_last_error() ? quorvel_last_error() : "";
}

std::string position(const malformed& m) {
    return "(line " + std::to_string(m.line) + ", column " + std::to_string(m.column) + ")";
}

// mkstemp rewrites the XXXXXX in place, so path holds the created name. Write failures are only
// recorded, and the path is returned either way. Callers unlink it.
std::string temp_file(const std::string& text) {
    char path[] = "/tmp/quorvel-stream-message-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    return path;
}

// The last error event of a pull reader.
std::string pull_error(quorvel_pull* p) {
    // Drains the reader until next returns null and keeps only the text of the last error event.
    // The reader is freed here, so callers pass a fresh one and must not reuse it.
    std::string error;
    while (quorvel_pull_event* e = quorvel_pull_next(p))
        if (e->kind == QUORVEL_PULL_ERROR) error = e->text ? e->text : "";
    quorvel_pull_free(p);
    return error;
}

// The empty loop runs the reader to its end. The error is copied before free, since it is read
// from the reader.
std::string iterparse_error(quorvel_iterparse* it) {
    while (quorvel_iterparse_next(it)) {
    }
    std::string error = quorvel_iterparse_error(it) ? quorvel_iterparse_error(it) : "";
    quorvel_iterparse_free(it);
    return error;
}

TEST(StreamMessages, DocumentParserAgrees) {
    // The table's causes and positions are the document parser's.
    for (const malformed& m : kMalformed) {
        SCOPED_TRACE(m.text);
        std::string message = document_message(m.text);
        // Matched with find, not equality, so the message may carry text around cause and
        // position, such as a prefix.
        EXPECT_NE(message.find(std::string(m.cause) + " " + position(m)), std::string::npos) << message;
    }
}

TEST(StreamMessages, PullNamesCausePositionAndFile) {
    for (const malformed& m : kMalformed) {
        SCOPED_TRACE(m.text);
        std::string text = m.text;
        std::string expected = std::string(m.cause) + " " + position(m);
        // Here the match is exact. The file variant below must add only " in file '<path>'".
        EXPECT_EQ(pull_error(quorvel_pull_new(text.data(), text.size())), expected);
        // The fatal error is the thread's last error too.
        EXPECT_EQ(std::string(quorvel_last_error()), "XML parse error: " + expected);
        int line = 0, column = 0;
        // The position is kept apart from the message text and must agree with the table.
        quorvel_last_error_position(&line, &column);
        EXPECT_EQ(line, m.line);
        EXPECT_EQ(column, m.column);
        std::string path = temp_file(text);
        EXPECT_EQ(pull_error(quorvel_pull_new_file(path.c_str())), expected + " in file '" + path + "'");
        unlink(path.c_str());
    }
}

TEST(StreamMessages, IterparseNamesCausePositionAndFile) {
    for (const malformed& m : kMalformed) {
        SCOPED_TRACE(m.text);
        std::string text = m.text;
        std::string expected = std::string(m.cause) + " " + position(m);
        // Both modes of the _ex constructors must give the same message, for text and for file.
        for (int mode = 0; mode < 2; mode++) {
            EXPECT_EQ(iterparse_error(quorvel_iterparse_new_ex(text.data(), text.size(), mode)), expected);
            std::string path = temp_file(text);
            EXPECT_EQ(iterparse_error(quorvel_iterparse_new_file_ex(path.c_str(), mode)),
                      expected + " in file '" + path + "'");
            unlink(path.c_str());
        }
    }
}

// Keeps the first error callback's arguments; count holds how many callbacks arrived.
struct sax_error {
    std::string message;
    int line = 0;
    int column = 0;
    int count = 0;
};

void on_sax_error(void* user, const char* message, int line, int column) {
    auto* e = static_cast<sax_error*>(user);
    // The post-increment sees 0 only on the first call. Later calls just raise count.
    if (e->count++) return;  // the first one
    e->message = message;
    e->line = line;
    e->column = column;
}

TEST(StreamMessages, SaxPushNamesCauseAndPositionWhereverChunksEnd) {
    quorvel_sax_handler handler{};
    handler.error = on_sax_error;
    for (const malformed& m : kMalformed) {
        SCOPED_TRACE(m.text);
        std::string text = m.text;
        // A chunk of 1 puts a boundary after every byte; text.size() feeds the whole document at
        // once.
        for (size_t chunk : {size_t(1), size_t(5), text.size()}) {
            SCOPED_TRACE(chunk);
            sax_error e;
            quorvel_sax_parser* p = quorvel_sax_parser_create(&handler, &e);
            int result = 0;
            // Feeding stops at the first nonzero result. The final flag is set on the feed that
            // reaches the end, e.g. 10 bytes in chunks of 5 feed [0,5) then [5,10) with the flag.
            for (size_t at = 0; at < text.size() && result == 0; at += chunk) {
                size_t n = std::min(chunk, text.size() - at);
                result = quorvel_sax_parser_feed(p, text.data() + at, n, at + n == text.size());
            }
            quorvel_sax_parser_free(p);
            EXPECT_EQ(result, -2);
            // The SAX error callback gets the bare cause, with no position suffix; line and column
            // arrive as separate arguments.
            EXPECT_EQ(e.message, m.cause);
            EXPECT_EQ(e.line, m.line);
            EXPECT_EQ(e.column, m.column);
        }
    }
}

}  // namespace
