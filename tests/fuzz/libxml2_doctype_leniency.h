// Where libxml2 (a test oracle of strict mode) reads a DOCTYPE that the
// rules refuse, so that its verdict is not the rule's: it takes the name
// straight after "<!DOCTYPE" without the white space the rule requires
// ("<!DOCTYPEr [...]>"), and does not hold the name to the namespace rules
// ("<!DOCTYPE p: [...]>"). low is the text in lower case.
#pragma once

#include <string>

inline bool libxml2_doctype_leniency(const std::string& low) {
    size_t doctype = low.find("<!doctype");
    if (doctype == std::string::npos || doctype + 9 >= low.size()) return false;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    if (!blank(low[doctype + 9])) return true;
    size_t name = doctype + 9;
    while (name < low.size() && blank(low[name])) name++;
    for (size_t i = name; i < low.size() && !blank(low[i]) && low[i] != '[' && low[i] != '>'; i++)
        if (low[i] == ':') return true;
    return false;
}
