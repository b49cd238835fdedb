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
    std::string text = buf.str();
    // Text in UTF-16 (a NUL among its bytes) is compiled as it is.
    if (text.find('\0') != std::string::npos) return quorvel_xsd_compile_file(path.c_str(), status);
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
