// Where libxml2 (a test oracle of strict mode) reads a DOCTYPE that the
// rules refuse, so that its verdict is not the rule's: it takes the name
// straight after "<!DOCTYPE" without the white space the rule requires
// ("<!DOCTYPEr [...]>"), does not hold the name to the namespace rules
// ("<!DOCTYPE p: [...]>"), and reads a "[" straight after a closed DOCTYPE
// as its internal subset. low is the text in lower case.
#pragma once

#include <cstring>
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
    // A DOCTYPE closed without an internal subset and followed straight by
    // "[": libxml2 reads what follows as the internal subset
    // ("<!DOCTYPE r>[<!ENTITY ...>]>").
    char quote = 0;
    for (size_t i = name; i < low.size(); i++) {
        if (quote) {
            if (low[i] == quote) quote = 0;
        } else if (low[i] == '"' || low[i] == '\'') {
            quote = low[i];
        } else if (low[i] == '[') {
            break;
        } else if (low[i] == '>') {
            return i + 1 < low.size() && low[i + 1] == '[';
        }
    }
    return false;
}

// Whether low (a text in lower case) leans on something outside it that
// neither reads (no loading, no network): a DOCTYPE with an external
// subset, or a reference to an external parsed entity (general or
// parameter) that the text declares. Without these the internal subset is
// the whole DTD, parameter entities, SYSTEM and PUBLIC in notations and
// unparsed entities included, and both verdicts rest on the text alone.
inline bool refers_to_external(const std::string& low) {
    size_t doctype = low.find("<!doctype");
    if (doctype == std::string::npos) return false;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    auto name_end = [&](size_t i) {
        while (i < low.size() && !blank(low[i]) && !std::strchr("[>'\"%;", low[i])) i++;
        return i;
    };
    auto skip_blanks = [&](size_t i) {
        while (i < low.size() && blank(low[i])) i++;
        return i;
    };
    auto external_id_at = [&](size_t i) { return low.compare(i, 6, "system") == 0 || low.compare(i, 6, "public") == 0; };
    size_t after_name = name_end(skip_blanks(doctype + 9));
    if (external_id_at(skip_blanks(after_name))) return true;
    // Every entity declaration, those inside another entity's text too.
    for (size_t at = low.find("<!entity"); at != std::string::npos; at = low.find("<!entity", at + 1)) {
        size_t i = skip_blanks(at + 8);
        bool parameter = i < low.size() && low[i] == '%';
        if (parameter) i = skip_blanks(i + 1);
        size_t name = i;
        i = name_end(i);
        if (i == name) continue;
        std::string reference = (parameter ? "%" : "&") + low.substr(name, i - name) + ";";
        i = skip_blanks(i);
        if (!external_id_at(i)) continue;
        size_t close = low.find('>', i);
        // An unparsed entity (NDATA) is never read as text.
        if (!parameter && low.substr(i, close == std::string::npos ? std::string::npos : close - i).find("ndata") != std::string::npos)
            continue;
        if (low.find(reference) != std::string::npos) return true;
    }
    return false;
}

// Whether the XML declaration at the start of low (lower case) names an
// encoding other than UTF-8 itself: libxml2 refuses a name it does not
// know ("utf-8e"), where the library reads the text as UTF-8 whatever the
// declaration names.
inline bool declares_other_encoding(const std::string& low) {
    if (low.rfind("<?xml", 0) != 0) return false;
    size_t end = low.find("?>");
    std::string decl = low.substr(0, end == std::string::npos ? low.size() : end);
    size_t enc = decl.find("encoding");
    if (enc == std::string::npos) return false;
    size_t quote = decl.find_first_of("\"'", enc);
    if (quote == std::string::npos) return true;
    size_t close = decl.find(decl[quote], quote + 1);
    if (close == std::string::npos) return true;
    return decl.substr(quote + 1, close - quote - 1) != "utf-8";
}

// The text with its ASCII letters in lower case.
inline std::string ascii_lower(const std::string& text) {
    std::string low = text;
    for (char& c : low) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return low;
}

// Whether the XML declaration at the start of low (lower case) takes the
// text out of a comparison with libxml2: version 1.1, whose rules the two
// read differently, a version number "1." without the digits the rule
// requires after the dot (libxml2 reads it), or an encoding other than
// UTF-8 (above).
inline bool declaration_out_of_comparison(const std::string& low) {
    if (low.rfind("<?xml", 0) == 0) {
        size_t end = low.find("?>");
        std::string decl = low.substr(0, end == std::string::npos ? low.size() : end);
        if (decl.find("1.1") != std::string::npos) return true;
        if (decl.find("\"1.\"") != std::string::npos || decl.find("'1.'") != std::string::npos) return true;
    }
    return declares_other_encoding(low);
}

// Whether the library's refusal (error is its message) is of a namespace
// rule inside the replacement text of an entity: a name that is no
// qualified name ("a:", ":a", "a:b:c", a local part that begins no name;
// an element's or an attribute's) or a prefix no declaration binds. libxml2 parses that text apart from the
// document, reports such a name there, and yet keeps the document
// namespace-well-formed, so it reads what the namespace rules refuse.
inline bool libxml2_entity_namespace_leniency(const std::string& error) {
    return error.find("is no qualified name (in the replacement text of entity") != std::string::npos ||
           error.find("does not begin a name (in the replacement text of entity") != std::string::npos ||
           error.find("is not bound to a namespace (in the replacement text of entity") != std::string::npos;
}

// Whether the library's refusal (error is its message; text the document)
// is of an attribute default the DTD declares, which the library checks on
// each element it applies to as if the start tag gave it, where libxml2
// checks only that its prefix is bound and its expanded name unique among
// the element's attributes: libxml2 reads a default whose name is no
// qualified name once its prefix is bound (":a", "a:b:c", "xmlns:"), a
// default namespace declaration of the prefix "xml" or "xmlns", of a
// reserved namespace name, or binding a prefix to "", and compares
// namespace names a default writes with an entity reference as written.
inline bool libxml2_attribute_default_leniency(const std::string& error, const std::string& text) {
    if (error.find("(an attribute default the DTD declares)") == std::string::npos) return false;
    // In an entity's replacement text, as libxml2_entity_namespace_leniency.
    if (error.find("(in the replacement text of entity") != std::string::npos) return true;
    if (error.find("is not bound to a namespace") != std::string::npos) return false;
    if (error.find("is repeated") != std::string::npos) {
        for (size_t i = text.find('&'); i != std::string::npos; i = text.find('&', i + 1))
            if (i + 1 < text.size() && text[i + 1] != '#') return true;
        return false;
    }
    return true;
}
