// The verdicts of the streaming readers on one text, for tests that hold
// every reader to the same rule: the first error each reports, "" when none.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "quorvel.h"

namespace strict_readers {

inline std::string message_of(const char* text) { return text ? text : ""; }

struct sax_log {
    std::string error;
    int line = 0, column = 0;
};

inline void on_sax_error(void* user, const char* message, int line, int column) {
    auto* log = static_cast<sax_log*>(user);
    if (!log->error.empty()) return;
    log->error = message;
    log->line = line;
    log->column = column;
}

// The SAX verdict: the whole text in one call, or fed a byte at a time.
inline int sax_run(const std::string& text, bool bytewise, sax_log* log) {
    quorvel_sax_handler handler{};
    handler.error = on_sax_error;
    if (!bytewise) return quorvel_sax_parse(text.data(), text.size(), &handler, log);
    quorvel_sax_parser* p = quorvel_sax_parser_create(&handler, log);
    int result = 0;
    for (size_t i = 0; i < text.size() && result == 0; i++)
        result = quorvel_sax_parser_feed(p, text.data() + i, 1, i + 1 == text.size());
    quorvel_sax_parser_free(p);
    return result;
}

// The pull verdict: the first error event's text.
inline std::string pull_error(const std::string& text) {
    quorvel_pull* pull = quorvel_pull_new(text.data(), text.size());
    std::string error;
    for (int i = 0; i < 100000; i++) {
        quorvel_pull_event* e = quorvel_pull_next(pull);
        if (!e || e->kind == QUORVEL_PULL_END_DOCUMENT) break;
        if (e->kind == QUORVEL_PULL_ERROR) {
            error = message_of(e->text);
            break;
        }
    }
    quorvel_pull_free(pull);
    return error;
}

// The iterparse verdict; mode names the elements whose ends are reported
// (0: the default reader's).
inline std::string iterparse_error(const std::string& text, int mode = 0) {
    quorvel_iterparse* it = quorvel_iterparse_new_ex(text.data(), text.size(), mode);
    while (quorvel_iterparse_next(it)) {
    }
    std::string error = message_of(quorvel_iterparse_error(it));
    quorvel_iterparse_free(it);
    return error;
}

// Every reader reads text: the document parser, SAX whole and a byte at a
// time, pull and iterparse (mode as iterparse_error takes it).
inline void expect_every_reader_reads(const std::string& text, int mode = 0) {
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    EXPECT_NE(doc, nullptr) << message_of(quorvel_last_error());
    quorvel_document_free(doc);
    for (bool bytewise : {false, true}) {
        sax_log log;
        EXPECT_EQ(sax_run(text, bytewise, &log), 0) << log.error << " bytewise " << bytewise;
    }
    EXPECT_EQ(pull_error(text), "");
    EXPECT_EQ(iterparse_error(text, mode), "");
}

}  // namespace strict_readers
