// What the QT3 runners share: reading the suite's catalogue with the
// library's own document model, the language versions a case applies to, and
// checking a result against the assertions that need no expression of their
// own.
#pragma once

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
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

// Checks result r (NULL for an error) against assertion a. Errors, the
// all-of/any-of groups and the value assertions are checked here; every
// other kind goes to other(a, r), which r is never NULL for.
template <class Other>
outcome check(element* a, const quorvel_xpath_result* r, const Other& other) {
    std::string n = name_of(a);
    if (n == "error") return r ? kFail : kPass;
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
        if (end == expected.c_str() || *end) return kUnknown;
        double got = type == 2 ? quorvel_xpath_result_number(r) : std::strtod(string_value(r).c_str(), nullptr);
        return got == want || (std::isnan(got) && std::isnan(want)) ? kPass : kFail;
    }
    return other(a, r);
}

}  // namespace qt3
