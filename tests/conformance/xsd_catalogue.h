// What the XML Schema test suite's catalogue says of a case: the links of
// its entries, the validity it expects and the section it names. Shared by
// the schema-test and instance-test runners.
#pragma once

#include <libxml/tree.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "quorvel.h"
#include "xsd/xsd.h"

#include "conformance/catalogue_nodes.h"

namespace xsd_catalogue {

inline std::string xlink_href(xmlNode* n) {
    xmlChar* v = xmlGetNsProp(n, reinterpret_cast<const xmlChar*>("href"),
                              reinterpret_cast<const xmlChar*>("http://www.w3.org/1999/xlink"));
    std::string s = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return s;
}

// The expected validity of a test: the entry without version, else the one
// for XML Schema 1.1, else the first; "" when there is none.
inline std::string expected_validity(xmlNode* test) {
    std::string plain, v11, first;
    for (xmlNode* c = test->children; c; c = c->next) {
        if (!catalogue::named(c, "expected")) continue;
        std::string validity = catalogue::attr(c, "validity"), version = catalogue::attr(c, "version");
        if (first.empty()) first = validity;
        if (version.empty() && plain.empty()) plain = validity;
        if (version.find("1.1") != std::string::npos && v11.empty()) v11 = validity;
    }
    return !plain.empty() ? plain : !v11.empty() ? v11 : first;
}

// Whether the verdict a test is scored by is the one for version 1.1 (it
// has no entry without version, and one for 1.1): its schema is then read
// by the 1.1 rules, whatever its group and set say.
inline bool scored_by_version_1_1(xmlNode* test) {
    bool plain = false, v11 = false;
    for (xmlNode* c = test->children; c; c = c->next) {
        if (!catalogue::named(c, "expected")) continue;
        std::string version = catalogue::attr(c, "version");
        plain = plain || version.empty();
        v11 = v11 || version.find("1.1") != std::string::npos;
    }
    return v11 && !plain;
}

// Schema text in UTF-16 (marked by a byte order mark, else found by the
// NUL byte beside its first '<') as UTF-8, its encoding declaration saying
// so; other text as it is. Unpaired surrogates become U+FFFD.
inline std::string as_utf8(const std::string& text) {
    if (text.size() < 2) return text;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    bool le, bom = false;
    if (byte(0) == 0xFF && byte(1) == 0xFE) le = bom = true;
    else if (byte(0) == 0xFE && byte(1) == 0xFF) le = false, bom = true;
    else if (byte(0) == '<' && byte(1) == 0) le = true;
    else if (byte(0) == 0 && byte(1) == '<') le = false;
    else return text;
    std::string out;
    const auto unit = [&](size_t i) { return le ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1); };
    for (size_t i = bom ? 2 : 0; i + 1 < text.size(); i += 2) {
        unsigned long cp = unit(i);
        if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < text.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | cp >> 18);
            out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    // The declaration's encoding name, if it has one, now says UTF-8.
    if (out.compare(0, 5, "<?xml") == 0) {
        size_t end = out.find("?>");
        size_t at = out.find("encoding", 0);
        if (end != std::string::npos && at != std::string::npos && at < end) {
            size_t open = out.find_first_of("\"'", at);
            size_t close = open == std::string::npos ? open : out.find(out[open], open + 1);
            if (close != std::string::npos && close < end) out.replace(open + 1, close - open - 1, "UTF-8");
        }
    }
    return out;
}

// The section a case names through its documentation reference.
inline std::string section_of(xmlNode* group) {
    for (xmlNode* c = group->children; c; c = c->next)
        if (catalogue::named(c, "documentationReference")) {
            std::string href = xlink_href(c);
            size_t hash = href.find('#');
            if (hash != std::string::npos && hash + 1 < href.size()) return href.substr(hash + 1);
        }
    return "";
}

// Whether a case belongs to version 1.1 alone: its group (else its set)
// names version 1.1 and not 1.0.
inline bool version_1_1_only(xmlNode* set, xmlNode* group) {
    std::string v = catalogue::attr(group, "version");
    if (v.empty()) v = catalogue::attr(set, "version");
    std::istringstream in(v);
    bool v11 = false, v10 = false;
    for (std::string t; in >> t;) {
        v11 = v11 || t == "1.1";
        v10 = v10 || t == "1.0";
    }
    return v11 && !v10;
}

// Compiles a schema file. For a case of version 1.1 the schema is read as
// a caller turns version 1.1 on: version="1.1" on the main document's
// xs:schema (added to its text when it names no version), its locations
// resolving against its own folder.
inline quorvel_xsd* compile_schema_file(const std::string& path, bool v11, int* status) {
    if (!v11) return quorvel_xsd_compile_file(path.c_str(), status);
    std::ifstream in(path, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    std::string text = as_utf8(buf.str());
    // The root start tag: the first '<' followed by a name character.
    size_t at = 0;
    for (;;) {
        at = text.find('<', at);
        if (at == std::string::npos || at + 1 >= text.size()) return quorvel_xsd_compile_file(path.c_str(), status);
        char c = text[at + 1];
        if (c != '?' && c != '!') break;
        at++;
    }
    size_t end = text.find('>', at);
    size_t name_end = text.find_first_of(" \t\r\n/>", at);
    if (end == std::string::npos || name_end == std::string::npos) return quorvel_xsd_compile_file(path.c_str(), status);
    std::string tag = text.substr(at, end - at);
    if (tag.find(" version=") == std::string::npos && tag.find("\tversion=") == std::string::npos &&
        tag.find("\nversion=") == std::string::npos)
        text.insert(name_end, " version=\"1.1\"");
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    return xsd_compile_impl(text.data(), text.size(), dir.c_str(), status);
}

}  // namespace xsd_catalogue
