// The W3C XSLT 3.0 test suite, over the test sets of template rules and
// the declarations around them: each case's stylesheet is compiled from its
// file, applied to the case's source and the result checked against the
// case's assertions (assert-xml compares trees; assert and
// assert-string-value evaluate XPath over the result; assert-result-document
// checks a file the run wrote below its output base the same way; an
// expected error must make the compile or the run fail). Cases the library does not pass,
// each with the rule or missing feature that decides it, are listed in
// xslt30_known_failures.txt; a listed case that passes fails the run too.
// The suite is unpacked into the build folder (see tests/CMakeLists.txt);
// the catalogue is read with libxml2.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "conformance/catalogue_nodes.h"
#include "conformance/suite_lists.h"
#include "core/core.h"
#include "quorvel.h"
#include "support/testdata.h"
#include "xslt/xslt_output_check.h"

namespace {

namespace fs = std::filesystem;

using catalogue::attr;
using catalogue::named;

// The test sets this runner covers: template rules, modes, the
// instructions that invoke templates, sorting, imports and whitespace.
const char* const kTestSets[] = {
    "import",        "include",        "template",     "match",       "mode",
    "apply-templates", "call-template", "next-match",  "apply-imports", "sort",
    "built-in-templates", "whitespace", "strip-space", "embedded-stylesheet",
    // serialized output, result documents, numbering
    "output", "character-map", "result-document", "number",

    // literal result elements, attribute sets, node constructors, copying
    "lre", "avt", "attribute-set", "namespace-alias", "element", "attribute", "copy", "copy-of", "namespace",

    // control flow, variables, iteration
    "variable", "param", "iterate", "choose", "try", "analyze-string", "message", "evaluate", "where-populated",
    "on-non-empty", "on-empty", "sequence",

    // functions, keys
    "key", "document", "format-number", "function-available", "system-property", "current", "unparsed-entity-uri",

    // grouping, merging, accumulators, extension functions
    "for-each-group", "merge", "accumulator", "extension-functions",
};

std::string text_of(xmlNode* n) {
    xmlChar* content = xmlNodeGetContent(n);
    std::string s = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return s;
}

xmlNode* child(xmlNode* n, const char* name) {
    for (xmlNode* c = n ? n->children : nullptr; c; c = c->next)
        if (named(c, name)) return c;
    return nullptr;
}

std::vector<xmlNode*> children(xmlNode* n, const char* name) {
    std::vector<xmlNode*> out;
    for (xmlNode* c = n ? n->children : nullptr; c; c = c->next)
        if (named(c, name)) out.push_back(c);
    return out;
}

// ---- Comparing XML -----------------------------------------------------------------------------

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// Children that count: adjacent text merged, whitespace-only text dropped
// when loose.
std::vector<std::pair<xmlNode*, std::string>> significant(xmlNode* parent, bool loose) {
    std::vector<std::pair<xmlNode*, std::string>> out;
    for (xmlNode* c = parent->children; c; c = c->next) {
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
            std::string t = text_of(c);
            if (!out.empty() && out.back().first == nullptr)
                out.back().second += t;
            else
                out.emplace_back(nullptr, t);
        } else if (c->type == XML_ELEMENT_NODE || c->type == XML_COMMENT_NODE || c->type == XML_PI_NODE) {
            out.emplace_back(c, "");
        }
    }
    if (loose) {
        std::vector<std::pair<xmlNode*, std::string>> kept;
        for (auto& entry : out)
            if (entry.first || !blank(entry.second)) kept.push_back(entry);
        return kept;
    }
    return out;
}

std::string ns_of(xmlNode* n) { return n->ns && n->ns->href ? reinterpret_cast<const char*>(n->ns->href) : ""; }

std::map<std::string, std::string> attributes(xmlNode* e) {
    std::map<std::string, std::string> out;
    for (xmlAttr* a = e->properties; a; a = a->next) {
        std::string uri = a->ns && a->ns->href ? reinterpret_cast<const char*>(a->ns->href) : "";
        xmlChar* v = xmlNodeListGetString(e->doc, a->children, 1);
        out["{" + uri + "}" + reinterpret_cast<const char*>(a->name)] = v ? reinterpret_cast<const char*>(v) : "";
        xmlFree(v);
    }
    return out;
}

bool same_tree(xmlNode* a, xmlNode* b, bool loose) {
    auto ca = significant(a, loose);
    auto cb = significant(b, loose);
    if (ca.size() != cb.size()) return false;
    for (size_t i = 0; i < ca.size(); ++i) {
        xmlNode* x = ca[i].first;
        xmlNode* y = cb[i].first;
        if (!x || !y) {
            if (x || y || ca[i].second != cb[i].second) return false;
            continue;
        }
        if (x->type != y->type) return false;
        if (x->type == XML_COMMENT_NODE) {
            if (text_of(x) != text_of(y)) return false;
            continue;
        }
        if (x->type == XML_PI_NODE) {
            if (std::strcmp(reinterpret_cast<const char*>(x->name), reinterpret_cast<const char*>(y->name)) ||
                text_of(x) != text_of(y))
                return false;
            continue;
        }
        if (std::strcmp(reinterpret_cast<const char*>(x->name), reinterpret_cast<const char*>(y->name)) ||
            ns_of(x) != ns_of(y) || attributes(x) != attributes(y) || !same_tree(x, y, loose))
            return false;
    }
    return true;
}

xmlDoc* parse_wrapped(const std::string& fragment) {
    std::string text = "<quorvel-wrapper>" + fragment + "</quorvel-wrapper>";
    return xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET);
}

// The result as XML text without its declaration.
std::string result_text(quorvel_document* result) {
    char* text = quorvel_document_serialize(result, nullptr);
    std::string s = text ? text : "";
    quorvel_free_string(text);
    if (s.rfind("<?xml", 0) == 0) {
        size_t end = s.find("?>");
        s = end == std::string::npos ? "" : s.substr(end + 2);
    }
    return s;
}

// Whether the serialized result tree means what the tree does: the text
// parses back in strict mode, every element keeps its expanded name and the
// namespaces in scope on it. "" when so.
std::string output_problem(quorvel_document* result) {
    char* text = quorvel_document_serialize(result, nullptr);
    std::string s = text ? text : "";
    quorvel_free_string(text);
    return xslt_output_check::problem(s, result);
}

// ---- One case ----------------------------------------------------------------------------------

struct test_set {
    fs::path folder;
    std::map<std::string, xmlNode*> environments;
};

struct run_result {
    quorvel_document* doc = nullptr;  // NULL: compile or run failed
    std::string failure;              // why, when it failed
    // The serialized result (quorvel_xslt_apply_string), made when the
    // case asks about it.
    bool serialized_made = false;
    bool serialized_ok = false;
    std::string serialized;            // the text, or why there is none
    // The secondary results the run wrote (xsl:result-document), by their
    // path below the output base.
    std::map<std::string, std::string> secondary;
};

// The suite's regular expressions as std::regex reads them: flag "s" lets
// "." match line ends, "x" drops white space, "i" ignores case.
bool serialization_matches(const std::string& text, std::string pattern, const std::string& flags) {
    if (flags.find('x') != std::string::npos) {
        std::string kept;
        for (char c : pattern)
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') kept += c;
        pattern = kept;
    }
    if (flags.find('s') != std::string::npos) {
        std::string dotall;
        bool escaped = false, in_class = false;
        for (char c : pattern) {
            if (!escaped && !in_class && c == '.') dotall += "[\\s\\S]";
            else dotall += c;
            if (!escaped && c == '[') in_class = true;
            if (!escaped && c == ']') in_class = false;
            escaped = !escaped && c == '\\';
        }
        pattern = dotall;
    }
    auto options = std::regex::ECMAScript;
    if (flags.find('i') != std::string::npos) options |= std::regex::icase;
    try {
        return std::regex_search(text, std::regex(pattern, options));
    } catch (const std::regex_error&) {
        return false;
    }
}

// Serialized text with white space between markup (a line break after the
// declaration, indentation between tags) and at both ends left out: where
// serializers may differ without the result differing.
std::string without_layout(const std::string& s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        if (!space(s[i])) {
            out += s[i++];
            continue;
        }
        size_t j = i;
        while (j < s.size() && space(s[j])) j++;
        bool between_markup = (out.empty() || out.back() == '>') && (j == s.size() || s[j] == '<');
        if (!between_markup) out.append(s, i, j - i);
        i = j;
    }
    return out;
}

// Text as normalize-space() gives it: runs of white space become one space,
// none at either end.
std::string normalized(const std::string& s) {
    std::string out;
    bool space = false;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

bool has_serialization_assertion(xmlNode* n) {
    for (xmlNode* c = n ? n->children : nullptr; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (named(c, "serialization-matches") || named(c, "assert-serialization") ||
            named(c, "assert-serialization-error") || has_serialization_assertion(c))
            return true;
    }
    return false;
}

std::string check(xmlNode* assertion, const run_result& run, const fs::path& folder);

std::string check_all(xmlNode* holder, const run_result& run, const fs::path& folder, bool any) {
    std::string problems;
    for (xmlNode* c = holder->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        std::string p = check(c, run, folder);
        if (any && p.empty()) return "";
        if (!p.empty()) problems += (problems.empty() ? "" : "; ") + p;
    }
    return problems;
}

std::string check(xmlNode* a, const run_result& run, const fs::path& folder) {
    const std::string name = reinterpret_cast<const char*>(a->name);
    if (name == "all-of") return check_all(a, run, folder, false);
    if (name == "any-of") return check_all(a, run, folder, true);
    if (name == "not") {
        for (xmlNode* c = a->children; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE) return check(c, run, folder).empty() ? "a negated assertion holds" : "";
        return "";
    }
    if (name == "error") {
        if (run.doc) return "expected error " + attr(a, "code") + ", got a result";
        // A construct the library does not run yet stands for no error a
        // case expects.
        if (run.failure.find("is not supported") != std::string::npos)
            return "expected error " + attr(a, "code") + ", got: " + run.failure;
        return "";
    }
    if (name == "assert-serialization-error") {
        if (!run.doc || !run.serialized_ok) return "";
        return "expected serialization error " + attr(a, "code") + ", got " + run.serialized.substr(0, 200);
    }
    if (!run.doc) return run.failure;
    if (name == "serialization-matches" || name == "assert-serialization") {
        if (!run.serialized_ok) return "serialization fails: " + run.serialized;
        if (name == "serialization-matches") {
            if (serialization_matches(run.serialized, text_of(a), attr(a, "flags"))) return "";
            return "serialization " + run.serialized.substr(0, 300) + " does not match " + text_of(a);
        }
        std::string expected = text_of(a);
        if (!attr(a, "file").empty()) {
            char* content = quorvel_load_file((folder / attr(a, "file")).c_str(), nullptr);
            expected = content ? content : "";
            std::free(content);
        }
        // The expected files have CR LF line ends; XML reads both as LF.
        for (size_t at; (at = expected.find("\r\n")) != std::string::npos;) expected.erase(at, 1);
        if (run.serialized == expected || without_layout(run.serialized) == without_layout(expected)) return "";
        return "serialization " + run.serialized.substr(0, 300) + " is not " + expected.substr(0, 300);
    }
    if (name == "assert-result-document") {
        // The file's text is checked as a result of its own: as text, and
        // as a document when it reads as XML.
        auto found = run.secondary.find(attr(a, "uri"));
        if (found == run.secondary.end()) return "no secondary result " + attr(a, "uri");
        run_result file;
        file.serialized_made = file.serialized_ok = true;
        file.serialized = found->second;
        const std::string& text = found->second;
        file.doc = quorvel_parse_string(text.data(), text.size(), nullptr);
        if (!file.doc) file.doc = quorvel_parse_string("<not-xml/>", 10, nullptr);
        std::string problem = check_all(a, file, folder, false);
        quorvel_document_free(file.doc);
        return problem.empty() ? "" : "secondary result " + attr(a, "uri") + ": " + problem;
    }
    if (name == "assert-xml") {
        std::string expected = text_of(a);
        if (!attr(a, "file").empty()) {
            char* content = quorvel_load_file((folder / attr(a, "file")).c_str(), nullptr);
            expected = content ? content : "";
            std::free(content);
            if (expected.rfind("<?xml", 0) == 0) expected = expected.substr(expected.find("?>") + 2);
        }
        std::string got = result_text(run.doc);
        xmlDoc* want = parse_wrapped(expected);
        xmlDoc* have = parse_wrapped(got);
        bool same = want && have &&
                    (same_tree(xmlDocGetRootElement(want), xmlDocGetRootElement(have), false) ||
                     same_tree(xmlDocGetRootElement(want), xmlDocGetRootElement(have), true));
        if (want) xmlFreeDoc(want);
        if (have) xmlFreeDoc(have);
        return same ? "" : "result " + got.substr(0, 300) + " differs from " + expected.substr(0, 300);
    }
    if (name == "assert" || name == "assert-string-value") {
        std::string expression = name == "assert" ? text_of(a) : "string(/)";
        quorvel_xpath_result* r =
            quorvel_xpath_eval(run.doc, quorvel_document_node(run.doc), expression.c_str());
        if (!r) return "assertion " + expression + " does not evaluate";
        std::string problem;
        if (name == "assert") {
            if (!quorvel_xpath_result_boolean(r)) problem = "assertion " + expression + " is false";
        } else {
            char* s = quorvel_xpath_result_string(r);
            std::string got = s ? s : "";
            quorvel_free_string(s);
            std::string want = text_of(a);
            // Both sides are compared with white space normalized unless
            // the assertion says normalize-space="false".
            if (attr(a, "normalize-space") != "false" && attr(a, "normalize-space") != "0") {
                got = normalized(got);
                want = normalized(want);
            }
            if (got != want) problem = "string value '" + got.substr(0, 200) + "' is not '" + want + "'";
        }
        quorvel_xpath_result_free(r);
        return problem;
    }
    return "needs " + name + " (not checked by this runner)";
}

// Outcomes the runner gives without running the case: what it cannot set
// up (an initial template, mode or function, packages, a case without a
// stylesheet) or cannot check. Every other case is attempted.
bool attempted(const std::string& problem) {
    static const char* const kNotRun[] = {"needs an initial", "needs packages", "no principal stylesheet"};
    for (const char* prefix : kNotRun)
        if (problem.rfind(prefix, 0) == 0) return false;
    return !(problem.rfind("needs ", 0) == 0 && problem.find("(not checked by this runner)") != std::string::npos);
}

// The XSLT version a case is written for: its own spec dependency, else
// its test set's ("XSLT10+", "XSLT20+", "XSLT30+").
std::string spec_of(xmlNode* holder, const std::string& inherited) {
    xmlNode* dependencies = child(holder, "dependencies");
    if (xmlNode* spec = child(dependencies, "spec")) return attr(spec, "value");
    return inherited;
}

// What went wrong with a case, or "" when it passed.
std::string run_case(xmlNode* tc, const test_set& set) {
    xmlNode* test = child(tc, "test");
    xmlNode* result = child(tc, "result");
    if (!test || !result) return "case without test or result";
    for (xmlNode* t = test->children; t; t = t->next) {
        if (named(t, "initial-template"))
            return "needs an initial named template: a run always starts at the document node";
        if (named(t, "initial-mode")) return "needs an initial mode: a run always starts in the unnamed mode";
        if (named(t, "initial-function")) return "needs an initial function";
        if (named(t, "package")) return "needs packages (not supported)";
    }
    // Parameters of the test go to the stylesheet as global parameters.
    std::vector<std::string> param_names, param_values;
    for (xmlNode* p : children(test, "param")) {
        param_names.push_back(attr(p, "name"));
        param_values.push_back(attr(p, "select"));
    }
    std::vector<quorvel_xslt_param> params;
    for (size_t i = 0; i < param_names.size(); ++i)
        params.push_back({param_names[i].c_str(), param_values[i].c_str()});
    xmlNode* environment = child(tc, "environment");
    if (environment && !attr(environment, "ref").empty()) {
        auto found = set.environments.find(attr(environment, "ref"));
        environment = found == set.environments.end() ? nullptr : found->second;
    }
    std::string source_file, source_text, stylesheet;
    for (xmlNode* s : children(environment, "source")) {
        if (attr(s, "role") != ".") continue;
        source_file = attr(s, "file");
        if (xmlNode* content = child(s, "content")) source_text = text_of(content);
        // A source that names its own stylesheet (an xml-stylesheet
        // instruction pointing into it) is the stylesheet too.
        if (attr(s, "defines-stylesheet") == "true") stylesheet = source_file;
    }
    for (xmlNode* s : children(test, "stylesheet"))
        if (attr(s, "role") != "secondary") stylesheet = attr(s, "file");
    if (stylesheet.empty()) return "no principal stylesheet";
    // A case without a source document starts, by the suite's convention,
    // with a call of the template named xsl:initial-template when the
    // stylesheet has one: an entry point the API does not offer.
    // A template that also matches "/" is reached from the stand-in source.
    if (source_file.empty() && source_text.empty()) {
        for (xmlNode* s : children(test, "stylesheet")) {
            xmlDoc* module = xmlReadFile((set.folder / attr(s, "file")).c_str(), nullptr, XML_PARSE_NONET);
            if (!module) continue;
            bool needs_call = false;
            std::vector<xmlNode*> pending = {xmlDocGetRootElement(module)};
            while (!pending.empty()) {
                xmlNode* e = pending.back();
                pending.pop_back();
                if (!e) continue;
                if (named(e, "template") && attr(e, "name") == "xsl:initial-template" && attr(e, "match") != "/")
                    needs_call = true;
                for (xmlNode* c = e->children; c; c = c->next)
                    if (c->type == XML_ELEMENT_NODE) pending.push_back(c);
            }
            xmlFreeDoc(module);
            if (needs_call)
                return "needs an initial named template (xsl:initial-template, where a run without a source "
                       "starts): a run always starts at the document node of its source";
        }
    }

    run_result run;
    quorvel_set_last_error("");
    quorvel_xslt* xslt = quorvel_xslt_parse_file((set.folder / stylesheet).c_str());
    quorvel_document* source = nullptr;
    if (!xslt) {
        const char* why = quorvel_last_error();
        run.failure = "does not compile: " + std::string(why && *why ? why : "(no message)");
    } else {
        if (!source_file.empty()) {
            // Read as an XSLT processor reads its source: with the attribute
            // defaults of its DTD (a run itself adds none).
            size_t length = 0;
            char* text = quorvel_load_file((set.folder / source_file).c_str(), &length);
            const CParseOptions options{QUORVEL_PARSE_DTD_DEFAULTS, -1, 0, 0};
            source = text ? quorvel_parse_string_ex(text, length, &options, nullptr) : nullptr;
            std::free(text);
        }
        else
            source = quorvel_parse_string(source_text.empty() ? "<empty-source/>" : source_text.data(),
                                          source_text.empty() ? 15 : source_text.size(), nullptr);
        if (!source) {
            run.failure = "source does not parse";
        } else {
            // Secondary results go to a fresh folder of their own.
            std::error_code ignored;
            fs::path output_base = fs::temp_directory_path() / ("quorvel-xslt30-" + std::to_string(getpid()));
            fs::remove_all(output_base, ignored);
            fs::create_directories(output_base, ignored);
            quorvel_xslt_set_output_base(xslt, output_base.c_str());
            run.doc = params.empty() ? quorvel_xslt_apply(xslt, source)
                                     : quorvel_xslt_apply_params(xslt, source, params.data(), params.size());
            if (!run.doc) {
                const char* why = quorvel_last_error();
                run.failure = "run fails: " + std::string(why && *why ? why : "(no message)");
            } else if (has_serialization_assertion(result)) {
                fs::remove_all(output_base, ignored);
                fs::create_directories(output_base, ignored);
                char* text = params.empty()
                                 ? quorvel_xslt_apply_string(xslt, source)
                                 : quorvel_xslt_apply_string_params(xslt, source, params.data(), params.size());
                run.serialized_made = true;
                run.serialized_ok = text != nullptr;
                const char* why = quorvel_last_error();
                run.serialized = text ? text : std::string(why && *why ? why : "(no message)");
                quorvel_free_string(text);
            }
            for (const auto& entry : fs::recursive_directory_iterator(output_base, ignored)) {
                if (!entry.is_regular_file()) continue;
                char* content = quorvel_load_file(entry.path().c_str(), nullptr);
                run.secondary[entry.path().lexically_relative(output_base).string()] = content ? content : "";
                std::free(content);
            }
            fs::remove_all(output_base, ignored);
        }
    }
    std::string problem;
    for (xmlNode* a = result->children; a; a = a->next) {
        if (a->type != XML_ELEMENT_NODE) continue;
        problem = check(a, run, set.folder);
        break;
    }
    // Every result written must read back with the tree's meaning.
    if (problem.empty() && run.doc) problem = output_problem(run.doc);
    if (run.doc) quorvel_document_free(run.doc);
    if (source) quorvel_document_free(source);
    quorvel_xslt_free(xslt);
    return problem;
}

TEST(Xslt30Conformance, TemplateRuleTestSets) {
    if (std::string problem = quorvel_test::label_problem(); !problem.empty()) FAIL() << problem;
    // The suite ships packed; the build unpacks it when the archive is there.
    const std::string root = QUORVEL_XSLT30_DIR;
    if (!fs::is_regular_file(root + "/catalog.xml")) {
        std::string message = quorvel_test::missing_message(root) + " (unpacked from xslt30-test.tar.xz at build time)";
        if (quorvel_test::conformance_data_required()) FAIL() << message;
        GTEST_SKIP() << message;
    }
    std::set<std::string> in_scope(std::begin(kTestSets), std::end(kTestSets));
    std::vector<std::string> ids;
    {
        std::ifstream cases(root + "/CASES.txt");
        std::string set_name, id;
        while (cases >> set_name >> id)
            if (in_scope.count(set_name)) ids.push_back(id);
    }
    const auto known = suite_lists::read_reasons(QUORVEL_TEST_SOURCE_DIR "/conformance/xslt30_known_failures.txt");
    const bool listing = std::getenv("QUORVEL_XSLT30_LIST_FAILURES") != nullptr;
    // With the failures listed, QUORVEL_XSLT30_ALL_SETS runs every test set
    // of the catalog and reports the sets outside the tracked ones apart.
    const bool all_sets = listing && std::getenv("QUORVEL_XSLT30_ALL_SETS") != nullptr;

    xmlDoc* catalog = xmlReadFile((root + "/catalog.xml").c_str(), nullptr, XML_PARSE_NONET);
    ASSERT_NE(catalog, nullptr);
    int passed = 0, total = 0;
    // Attempted and passed cases by profile: [0] written for XSLT 1.0,
    // [1] for XSLT 2.0 or 3.0.
    int profile_attempted[2] = {0, 0}, profile_passed[2] = {0, 0};
    int outside_attempted[2] = {0, 0}, outside_passed[2] = {0, 0};
    for (xmlNode* n = xmlDocGetRootElement(catalog)->children; n; n = n->next) {
        if (!named(n, "test-set")) continue;
        const bool tracked = in_scope.count(attr(n, "name")) != 0;
        if (!tracked && !all_sets) continue;
        fs::path file = fs::path(root) / attr(n, "file");
        xmlDoc* set_doc = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET);
        if (!set_doc) {
            ADD_FAILURE() << "cannot read " << file;
            continue;
        }
        test_set set;
        set.folder = file.parent_path();
        xmlNode* set_root = xmlDocGetRootElement(set_doc);
        for (xmlNode* e : children(set_root, "environment")) set.environments[attr(e, "name")] = e;
        const std::string set_spec = spec_of(set_root, "");
        for (xmlNode* tc : children(set_root, "test-case")) {
            std::string id = attr(tc, "name");
            if (tracked) ++total;
            if (!suite_lists::in_this_run(id)) continue;
            // Relative names in documents the stylesheets read start at the
            // test set's folder.
            fs::path previous = fs::current_path();
            fs::current_path(set.folder);
            std::string problem = run_case(tc, set);
            fs::current_path(previous);
            if (problem.empty() && tracked) ++passed;
            if (attempted(problem)) {
                int profile = spec_of(tc, set_spec).rfind("XSLT10", 0) == 0 ? 0 : 1;
                ++(tracked ? profile_attempted : outside_attempted)[profile];
                if (problem.empty()) ++(tracked ? profile_passed : outside_passed)[profile];
            }
            if (listing) {
                if (!problem.empty()) std::printf("%s %s\n", id.c_str(), problem.c_str());
                continue;
            }
            suite_lists::check_outcome(id, problem, known);
        }
        xmlFreeDoc(set_doc);
    }
    xmlFreeDoc(catalog);
    EXPECT_EQ(static_cast<size_t>(total), ids.size()) << "CASES.txt and the test sets disagree";
    if (!listing) suite_lists::check_listed_cases_exist(known, ids);
    RecordProperty("passed", passed);
    std::printf("XSLT 3.0 test suite, template-rule sets: %d of %d cases passed\n", passed, total);
    for (int profile = 0; profile < 2; ++profile)
        std::printf("  written for XSLT %s: %d of %d attempted cases passed (%.1f%%)\n",
                    profile ? "2.0/3.0" : "1.0", profile_passed[profile], profile_attempted[profile],
                    profile_attempted[profile] ? 100.0 * profile_passed[profile] / profile_attempted[profile] : 0.0);
    if (all_sets)
        for (int profile = 0; profile < 2; ++profile)
            std::printf("  outside the tracked sets, written for XSLT %s: %d of %d attempted cases passed (%.1f%%)\n",
                        profile ? "2.0/3.0" : "1.0", outside_passed[profile], outside_attempted[profile],
                        outside_attempted[profile] ? 100.0 * outside_passed[profile] / outside_attempted[profile]
                                                   : 0.0);
}

}  // namespace
