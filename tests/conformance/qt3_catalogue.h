// What the QT3 runners share: reading the suite's catalogue with the
// library's own document model, the language versions a case applies to, and
// checking a result against the assertions that need no expression of their
// own (assert-xml among them, with libxml2 as the second reader where
// prefixes do not count).
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "quorvel.h"
#include "core/core.h"
#include "dom/dom.h"
#include "xpath/xpath.h"

namespace qt3 {

// ---- Reading the catalogue ------------------------------------------------------------------------

using element = quorvel_element;

inline std::string name_of(element* e) { return quorvel_element_name(e); }

// The element children of e, only those named name when one is given.
inline std::vector<element*> children(element* e, const char* name = nullptr) {
    std::vector<element*> out;
    for (quorvel_node* c = quorvel_node_first_child(reinterpret_cast<quorvel_node*>(e)); c;
         c = quorvel_node_next_sibling(c)) {
        element* x = quorvel_node_as_element(c);
        if (x && (!name || name_of(x) == name)) out.push_back(x);
    }
    return out;
}

inline std::string attr(element* e, const char* name) {
    const char* v = quorvel_element_attribute(e, name);
    return v ? v : "";
}

inline std::string text_of(element* e) {
    char* t = quorvel_element_get_text_content(reinterpret_cast<quorvel_node*>(e));
    std::string s = t ? t : "";
    std::free(t);
    return s;
}

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The folder holding a file ("." for a bare name).
inline std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// A document parsed from a file, freed with the holder; doc is NULL when the
// file does not parse.
struct document_file {
    quorvel_document* doc = nullptr;
    explicit document_file(const std::string& path) {
        int status = 0;
        doc = quorvel_parse_file(path.c_str(), &status);
    }
    ~document_file() { quorvel_document_free(doc); }
    document_file(const document_file&) = delete;
    document_file& operator=(const document_file&) = delete;
};

// The test sets a catalogue root lists, by name.
inline std::map<std::string, element*> test_sets(element* root) {
    std::map<std::string, element*> out;
    for (element* s : children(root, "test-set")) out[attr(s, "name")] = s;
    return out;
}

// The environments declared under holder, by name, each read by
// read(element, base).
template <class Read>
auto environments(element* holder, const std::string& base, Read read) {
    std::map<std::string, decltype(read(holder, base))> out;
    for (element* env : children(holder, "environment")) out[attr(env, "name")] = read(env, base);
    return out;
}

// The environment of test case tc: the one it declares (read by
// read(element, base)) or the one it names from its test set (local) or the
// catalogue (shared), a later one replacing an earlier; a name found in
// neither is passed to unknown(env).
template <class Env, class Read, class Unknown>
Env case_environment(element* tc, const std::string& base, const std::map<std::string, Env>& local,
                     const std::map<std::string, Env>& shared, Read read, Unknown unknown) {
    Env env;
    for (element* e : children(tc, "environment")) {
        std::string ref = attr(e, "ref");
        if (ref.empty()) env = read(e, base);
        else if (local.count(ref)) env = local.at(ref);
        else if (shared.count(ref)) env = shared.at(ref);
        else unknown(env);
    }
    return env;
}

// Whether a case's language-version dependency admits XPath 3.1; a case
// without one applies to every language and version.
inline bool admits_xpath31(const std::string& value) {
    if (value.empty()) return true;
    std::istringstream in(value);
    std::string token;
    while (in >> token)
        if (token == "XP31" || token == "XP31+" || token == "XP30+" || token == "XP20+" || token == "XP10+")
            return true;
    return false;
}

// ---- Assertions ------------------------------------------------------------------------------------

enum outcome { kPass, kFail, kUnknown };

inline std::string item_string(const quorvel_xpath_result* r, size_t i) {
    char* t = get_node_text(quorvel_xpath_result_get_node(r, i));
    std::string s = t ? t : "";
    std::free(t);
    return s;
}

// A result's string value: the items' string values joined by spaces.
inline std::string string_value(const quorvel_xpath_result* r) {
    if (quorvel_xpath_result_type(r) != 0) {
        char* t = quorvel_xpath_result_string(r);
        std::string s = t ? t : "";
        std::free(t);
        return s;
    }
    std::string out;
    for (size_t i = 0; i < quorvel_xpath_result_count(r); i++) {
        if (i) out += ' ';
        out += item_string(r, i);
    }
    return out;
}

inline std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// ---- assert-xml ---------------------------------------------------------------------------------

// XML text written the library's way: wrapped, parsed and serialized again;
// empty when it does not parse.
inline std::string normalized_xml(const std::string& fragment) {
    std::string wrapped = "<qt3-wrap>" + fragment + "</qt3-wrap>";
    int status = 0;
    quorvel_document* d = quorvel_parse_string(wrapped.data(), wrapped.size(), &status);
    if (!d) return "";
    char* s = quorvel_document_serialize(d, nullptr);
    std::string out = s ? s : "";
    quorvel_free_string(s);
    quorvel_document_free(d);
    return out;
}

// A node as XML text: an element serialized, a document node as its
// children, a comment or processing instruction as its markup, a text node
// as its text.
inline void write_node(const quorvel_node* n, std::string& out) {
    const int type = quorvel_node_get_type(n);
    if (type == QUORVEL_NODE_ELEMENT) {
        char* s = quorvel_element_serialize(quorvel_node_as_element(const_cast<quorvel_node*>(n)), nullptr);
        out += s ? s : "";
        quorvel_free_string(s);
        return;
    }
    if (type == QUORVEL_NODE_DOCUMENT) {
        for (const quorvel_node* c = quorvel_node_first_child(n); c; c = quorvel_node_next_sibling(c))
            if (quorvel_node_get_type(c) != QUORVEL_NODE_DOCTYPE) write_node(c, out);
        return;
    }
    char* t = get_node_text(n);
    const std::string value = t ? t : "";
    std::free(t);
    if (type == QUORVEL_NODE_COMMENT) out += "<!--" + value + "-->";
    else if (type == QUORVEL_NODE_PI) {
        const char* target = reinterpret_cast<const quorvel_pi*>(n)->target;
        out += std::string("<?") + (target ? target : "") + (value.empty() ? "" : " " + value) + "?>";
    } else out += value;
}

// A result as XML text: its nodes written as write_node writes them, atomic
// values as their string values.
inline std::string result_xml(const quorvel_xpath_result* r) {
    if (quorvel_xpath_result_type(r) != 0) return string_value(r);
    std::string out;
    for (size_t i = 0; i < quorvel_xpath_result_count(r); i++) {
        const quorvel_node* n = quorvel_xpath_result_get_node(r, i);
        if (n && n->kind != kXpathCarrierNode) {
            write_node(n, out);
        } else {
            const char* v = quorvel_xpath_result_node_value(r, i);
            out += v ? v : "";
        }
    }
    return out;
}

// Two trees read by libxml2 compared with names as namespace URI and local
// name, whatever the prefixes: attributes as a set, adjacent text and CDATA
// joined, comments and processing instructions in place, namespace
// declarations not compared (they only bind prefixes).
struct xml_without_prefixes {
    static std::string text(const xmlChar* t) { return t ? reinterpret_cast<const char*>(t) : ""; }
    static std::string uri(const xmlNs* ns) { return ns ? text(ns->href) : ""; }

    static std::map<std::pair<std::string, std::string>, std::string> attributes(xmlNode* e) {
        std::map<std::pair<std::string, std::string>, std::string> out;
        for (xmlAttr* a = e->properties; a; a = a->next) {
            xmlChar* v = xmlNodeListGetString(e->doc, a->children, 1);
            out[{uri(a->ns), text(a->name)}] = text(v);
            xmlFree(v);
        }
        return out;
    }

    // The children as a list: kind, text (names for elements and PIs), node.
    static std::vector<std::tuple<int, std::string, xmlNode*>> content(xmlNode* parent) {
        std::vector<std::tuple<int, std::string, xmlNode*>> out;
        for (xmlNode* c = parent->children; c; c = c->next) {
            if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
                if (!out.empty() && std::get<0>(out.back()) == XML_TEXT_NODE) std::get<1>(out.back()) += text(c->content);
                else out.emplace_back(XML_TEXT_NODE, text(c->content), c);
            } else if (c->type == XML_ELEMENT_NODE) {
                out.emplace_back(XML_ELEMENT_NODE, uri(c->ns) + "}" + text(c->name), c);
            } else if (c->type == XML_COMMENT_NODE) {
                out.emplace_back(XML_COMMENT_NODE, text(c->content), c);
            } else if (c->type == XML_PI_NODE) {
                out.emplace_back(XML_PI_NODE, text(c->name) + " " + text(c->content), c);
            }
        }
        return out;
    }

    static bool same(xmlNode* a, xmlNode* b) {
        if (attributes(a) != attributes(b)) return false;
        auto x = content(a), y = content(b);
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); i++) {
            if (std::get<0>(x[i]) != std::get<0>(y[i]) || std::get<1>(x[i]) != std::get<1>(y[i])) return false;
            if (std::get<0>(x[i]) == XML_ELEMENT_NODE && !same(std::get<2>(x[i]), std::get<2>(y[i]))) return false;
        }
        return true;
    }

    static xmlDoc* read(const std::string& fragment) {
        const std::string wrapped = "<qt3-wrap>" + fragment + "</qt3-wrap>";
        return xmlReadMemory(wrapped.data(), static_cast<int>(wrapped.size()), nullptr, nullptr,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    }

    static bool equal(const std::string& want, const std::string& got) {
        xmlDoc* a = read(want);
        xmlDoc* b = read(got);
        const bool ok = a && b && same(xmlDocGetRootElement(a), xmlDocGetRootElement(b));
        xmlFreeDoc(a);
        xmlFreeDoc(b);
        return ok;
    }
};

// assert-xml: the expected XML is the assertion's text or the file it names
// (relative to the test set, the working directory while a set runs), white
// space around the whole not counted. With
// ignore-prefixes="true" names compare by namespace and local name only;
// otherwise both are written the library's way and compared as text.
inline outcome check_xml(element* a, const quorvel_xpath_result* r) {
    const std::string file = attr(a, "file");
    if (!file.empty() && !std::ifstream(file, std::ios::binary)) return kFail;
    // White space around the whole is layout of the catalogue or the file.
    const std::string want = trim(file.empty() ? text_of(a) : slurp(file));
    const std::string got = trim(result_xml(r));
    if (attr(a, "ignore-prefixes") == "true") return xml_without_prefixes::equal(want, got) ? kPass : kFail;
    const std::string normal = normalized_xml(want);
    return !normal.empty() && normal == normalized_xml(got) ? kPass : kFail;
}

// Checks result r (NULL for an error) against assertion a. Errors, the
// all-of/any-of groups, not, assert-xml and the value assertions are
// checked here; every other kind goes to other(a, r), which r is never NULL
// for.
template <class Other>
outcome check(element* a, const quorvel_xpath_result* r, const Other& other) {
    std::string n = name_of(a);
    if (n == "error") return r ? kFail : kPass;
    if (n == "not") {
        // Holds when the one assertion inside fails.
        std::vector<element*> inner = children(a);
        if (inner.size() != 1) return kUnknown;
        const outcome o = check(inner[0], r, other);
        return o == kUnknown ? kUnknown : o == kPass ? kFail : kPass;
    }
    if (n == "all-of" || n == "any-of") {
        bool any = n == "any-of", unknown = false;
        for (element* c : children(a)) {
            outcome o = check(c, r, other);
            if (o == kUnknown) unknown = true;
            else if (any && o == kPass) return kPass;
            else if (!any && o == kFail) return kFail;
        }
        if (unknown) return kUnknown;
        return any ? kFail : kPass;
    }
    if (!r) return kFail;
    int type = quorvel_xpath_result_type(r);
    std::string expected = trim(text_of(a));
    if (n == "assert-true" || n == "assert-false") {
        // A boolean, or a sequence of one boolean item.
        if (type == 0 && quorvel_xpath_result_count(r) == 1) {
            const quorvel_node* item = quorvel_xpath_result_get_node(r, 0);
            if (!item || item->kind != kXpathCarrierNode) return kFail;
            auto* c = reinterpret_cast<const quorvel_xpath_carrier*>(item);
            std::string t(c->text, c->length);
            if (t.size() < 3 || t[0] != kXpathTagMark || t[1] != kXpathTagBoolean) return kFail;
            return (t[2] == 't') == (n == "assert-true") ? kPass : kFail;
        }
        return type == 1 && quorvel_xpath_result_boolean(r) == (n == "assert-true") ? kPass : kFail;
    }
    if (n == "assert-empty") return type == 0 && quorvel_xpath_result_count(r) == 0 ? kPass : kFail;
    if (n == "assert-count") {
        size_t count = type == 0 ? quorvel_xpath_result_count(r) : 1;
        return std::to_string(count) == expected ? kPass : kFail;
    }
    if (n == "assert-string-value") {
        std::string got = string_value(r);
        if (attr(a, "normalize-space") == "true") {
            std::string x, y;
            std::istringstream gs(got), es(expected);
            for (std::string w; gs >> w;) x += (x.empty() ? "" : " ") + w;
            for (std::string w; es >> w;) y += (y.empty() ? "" : " ") + w;
            return x == y ? kPass : kFail;
        }
        return got == text_of(a) ? kPass : kFail;
    }
    if (n == "assert-eq") {
        if (type == 0 && quorvel_xpath_result_count(r) != 1) return kFail;
        if (expected.size() >= 2 && (expected[0] == '"' || expected[0] == '\'')) {
            std::string lit = expected.substr(1, expected.size() - 2);
            return string_value(r) == lit ? kPass : kFail;
        }
        if (expected == "true()" || expected == "false()")
            return type == 1 && quorvel_xpath_result_boolean(r) == (expected == "true()") ? kPass : kFail;
        char* end = nullptr;
        double want = std::strtod(expected.c_str(), &end);
        // Any other value (xs:decimal('1.5'), a date, -INF...) is an
        // expression, compared by the suite (assertion_expression).
        if (end == expected.c_str() || *end) return other(a, r);
        double got = type == 2 ? quorvel_xpath_result_number(r) : std::strtod(string_value(r).c_str(), nullptr);
        return got == want || (std::isnan(got) && std::isnan(want)) ? kPass : kFail;
    }
    if (n == "assert-xml") return check_xml(a, r);
    return other(a, r);
}

}  // namespace qt3
