// Strict parsing without a separate well-formedness pass for plain
// documents (strict_parse.cpp).
#pragma once

#include <cstddef>

#include "quorvel.h"

// True when the text is plain enough that the parse itself, with the checks
// of strict_tree_sound on the tree it builds, decides well-formedness:
// ASCII characters only (no other C0 controls, no DEL), at most an exact
// XML declaration at the very start, comments, no other "<?" or "<!", no
// '&', no "]]". Anything else takes the full check.
bool strict_plain_text(const char* text, size_t length);

// After the parse of a plain text: true when nothing the parser lets pass
// but well-formedness refuses can be in it: no warning was raised, every
// attribute follows white space and its value holds no '<', names are
// qualified names with bound prefixes, declarations bind no reserved name
// or URI wrongly, and no two attributes share an expanded name.
bool strict_tree_sound(const quorvel_document* doc, const char* text, size_t length);
