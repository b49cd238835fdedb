// Strict parses for the strict-mode tests: the outcome of a parse, whether
// the parse's own watch vouched for the text (no full check ran), the full
// check's message for a text, and a parsed tree written back.
#pragma once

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

}  // namespace stricttest
