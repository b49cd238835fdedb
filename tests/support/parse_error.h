// The document parser's message without the position it ends with:
// "XML parse error at byte N: CAUSE" of "... (line L, column C)". Tests that
// compare the cause exactly read it through this; the position has tests
// of its own.
#pragma once

#include <string>

#include "quorvel.h"

inline std::string parse_error_head() {
    std::string text = quorvel_last_error() ? quorvel_last_error() : "";
    size_t at = text.rfind(" (line ");
    return at == std::string::npos ? text : text.substr(0, at);
}
