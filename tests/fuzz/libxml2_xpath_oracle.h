// libxml2's XPath 1.0 (a test oracle) against the library's XPath 1.0
// rules, for the XPath evaluation fuzz target. A translation unit of its
// own: libxml2's XPath header and the library's internal one name the same
// enumerators.
#pragma once

#include <cstddef>
#include <string>

namespace xpath_oracle {

// Evaluates text over the document source (a well-formed text) with the
// document node, or the context-th element in document order (from 1), as
// context, by the library under XPath 1.0 rules and by libxml2. Empty when
// the values agree or are not compared; else what differs. Not compared:
// expressions with variables or the prefix q (the 1.0 entry point binds
// neither), results holding namespace nodes (libxml2 gives each element a
// copy of its own), and either side failing (libxml2 knows functions of its
// own, the library more), and expressions with digits before an e (libxml2
// reads an exponent in a string it converts to a number, XPath 1.0 does
// not), expressions with a number of more than 15 significant digits
// (libxml2 reads it some units in the last place off, which a later mod
// makes any difference), and expressions whose bytes are not all UTF-8. Numbers, and numbers inside strings, agree to 12 significant
// digits (libxml2 reads a long literal a few units in the last place off).
// A text the library's 1.0 mode refuses as later syntax is a difference
// when libxml2 answers it. Inside strings numbers are compared as numbers:
// libxml2 writes 15 significant digits and takes an exponent outside 1e-5
// to 1e9, where XPath 1.0 asks the shortest digits that read back and
// never an exponent.
std::string libxml2_difference(const std::string& text, const char* source, size_t context);

}  // namespace xpath_oracle
