// Strict parses for the strict-mode tests: the outcome of a parse, whether
// the parse's own watch vouched for the text (no full check ran), the full
// check's message for a text, and a parsed tree written back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "parser/strict_parse.h"
#include "parser/wf_check.h"
#include "quorvel.h"

namespace stricttest {

struct watched_outcome {
    quorvel_document* doc;
    std::string error;
    bool vouched;  // the parse's watch vouched for the text: no full check ran
};

// A strict parse of text; flags < 0: quorvel_parse_string, else
// quorvel_parse_string_flags with those flags.
inline watched_outcome watched_parse(const std::string& text, int flags = -1) {
    int saved = quorvel_get_strict_mode();
    quorvel_set_strict_mode(1);
    int status = 0;
    quorvel_document* doc = flags < 0 ? quorvel_parse_string(text.data(), text.size(), &status)
                                      : quorvel_parse_string_flags(text.data(), text.size(), flags, &status);
    bool vouched = quorvel_dp::t_strict_sound;
    quorvel_set_strict_mode(saved);
    return {doc, doc ? "" : quorvel_last_error(), vouched};
}

// The full check's message for text, "" when it finds none.
inline std::string full_check_message(const std::string& text) {
    return wf_check_or_report(wf_kind::document, text.data(), text.size()) ? "" : quorvel_last_error();
}

inline std::string serialized(quorvel_document* doc) {
    char* s = quorvel_serialize_document(doc);
    std::string out = s ? s : "";
    quorvel_free_string(s);
    return out;
}

// A well-formed text: the full check finds nothing, and through both entry
// points the watch vouches for it with the tree the default parse builds.
inline void expect_vouched(const std::string& text) {
    SCOPED_TRACE(text);
    ASSERT_EQ(full_check_message(text), "");
    for (int flags : {-1, 0x05}) {
        watched_outcome got = watched_parse(text, flags);
        ASSERT_NE(got.doc, nullptr) << got.error;
        EXPECT_TRUE(got.vouched);
        int status = 0;
        quorvel_document* plain = flags < 0 ? quorvel_parse_string(text.data(), text.size(), &status)
                                            : quorvel_parse_string_flags(text.data(), text.size(), flags, &status);
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(serialized(got.doc), serialized(plain));
        quorvel_document_free(plain);
        quorvel_document_free(got.doc);
    }
}

// A text that is not well-formed: refused through both entry points with
// the full check's own message, nothing vouched for.
inline void expect_refused_with_full_check_message(const std::string& text) {
    SCOPED_TRACE(text);
    std::string expected = full_check_message(text);
    ASSERT_FALSE(expected.empty());
    for (int flags : {-1, 0x05}) {
        watched_outcome got = watched_parse(text, flags);
        EXPECT_EQ(got.doc, nullptr);
        EXPECT_FALSE(got.vouched);
        EXPECT_EQ(got.error, expected);
        quorvel_document_free(got.doc);
    }
}

// A text the watch cannot vouch for: the full check decides, and its
// verdict (well_formed or not) and message are the parse's.
inline void expect_left_to_full_check(const std::string& text, bool well_formed) {
    SCOPED_TRACE(text);
    std::string expected = full_check_message(text);
    EXPECT_EQ(expected.empty(), well_formed);
    watched_outcome got = watched_parse(text);
    EXPECT_FALSE(got.vouched);
    if (well_formed) {
        EXPECT_NE(got.doc, nullptr) << got.error;
    } else {
        EXPECT_EQ(got.doc, nullptr);
        EXPECT_EQ(got.error, expected);
    }
    quorvel_document_free(got.doc);
}

}  // namespace stricttest
