// What the XML Schema test suite's catalogue says of a case: the links of
// its entries, the validity it expects and the section it names. Shared by
// the schema-test and instance-test runners.
#pragma once

#include <libxml/tree.h>

#include <string>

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

}  // namespace xsd_catalogue
