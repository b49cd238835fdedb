// The bytecode machine switched on and off over every XPath text of the
// project's own XPath tests (each string literal of their sources that
// parses) on every document those sources write, and over the expressions
// of the QT3 cases the conformance runner runs: every answer is the same,
// on the first and on later evaluations.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "quorvel.h"
#include "conformance/qt3_catalogue.h"
#include "dom/dom.h"
#include "support/sanitizers.h"
#include "support/testdata.h"
#include "xpath/xpath.h"
#include "vm_compare.h"

namespace {

using qt3::slurp;
using vm_compare::compare;

// The string literals of a C++ source (raw strings and character literals
// skipped), escapes decoded.
std::vector<std::string> literals(const std::string& src) {
    // Scans the source once, character by character. Only plain string literals are collected,
    // each with its escapes decoded.
    std::vector<std::string> out;
    for (size_t i = 0; i < src.size(); i++) {
        char ch = src[i];
        // A line comment is skipped to its end, so quotes inside it start no literal.
        if (ch == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            while (i < src.size() && src[i] != '\n') i++;
            continue;
        }
        // A character literal is skipped, stepping two past a backslash so that '\'' does not end
        // early.
        if (ch == '\'') {
            i++;
            while (i < src.size() && src[i] != '\'') i += src[i] == '\\' ? 2 : 1;
            continue;
        }
        if (ch != '"') continue;
        // A quote after R starts a raw string, which is skipped up to the first )" after it.
        if (i > 0 && src[i - 1] == 'R') {
            size_t end = src.find(")\"", i);
            if (end == std::string::npos) break;
            i = end + 1;
            continue;
        }
        std::string s;
        for (i++; i < src.size() && src[i] != '"'; i++) {
            if (src[i] != '\\') {
                s += src[i];
                continue;
            }
            char e = src[++i];
            switch (e) {
            case 'n': s += '\n'; break;
            case 't': s += '\t'; break;
            case 'r': s += '\r'; break;
            case '0': s += '\0'; break;
            // Reads at most two hex digits, so \x0a gives byte 10 and a following letter stays
            // text.
            case 'x': {
                int v = 0, k = 0;
                while (k < 2 && std::isxdigit(static_cast<unsigned char>(src[i + 1]))) {
                    v = v * 16 + std::stoi(std::string(1, src[++i]), nullptr, 16);
                    k++;
                }
                s += static_cast<char>(v);
                break;
            }
            default: s += e; break;
            }
        }
        out.push_back(s);
    }
    return out;
}

// Texts that are empty, longer than 300 bytes or contain a NUL are rejected before parsing. A NUL
// would cut the text when it is later passed on as a C string.
bool machine_runs(const std::string& text) {
    if (text.empty() || text.size() > 300 || std::memchr(text.data(), '\0', text.size())) return false;
    char message[256];
    quorvel_xpath_ast_node* tree = xpath_parse_text(text.data(), text.size(), message, sizeof message);
    if (!tree) return false;
    // Only what the machine runs (the whole text, or a path inside it) is
    // worth comparing: for the rest both answers come from the tree-walker.
    size_t paths = xpath_vm_path_count(tree);
    // The parsed tree is freed on both outcomes; only the path count is kept.
    ast_node_free(tree);
    return paths > 0;
}

TEST(XpathVmDifferential, ProjectTestExpressions) {
    std::set<std::string> exprs, docs;
    const std::string dir = std::string(QUORVEL_TEST_SOURCE_DIR) + "/xpath";
    // Each .cpp in the directory is scanned. Literals starting with '<' are taken as documents,
    // and the rest as expressions if the machine runs some part of them.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".cpp") continue;
        // The nesting tests' expressions recurse to the depth limit on
        // purpose: each costs seconds and compares nothing the machine runs.
        if (entry.path().filename() == "nesting_test.cpp") continue;
        for (const std::string& s : literals(slurp(entry.path().string()))) {
            if (!s.empty() && s[0] == '<') docs.insert(s);
            else if (machine_runs(s)) exprs.insert(s);
        }
    }
    // The count guards the scan itself: too few expressions means the sources were not found or
    // not read.
    ASSERT_GT(exprs.size(), 100u);
    // A sanitizer's run compares every expression on every third document.
    const size_t stride = sanitizers::any() ? 3 : 1;
    size_t documents = 0, compared = 0, index = 0;
    for (const std::string& xml : docs) {
        // With a stride of 3, documents 0, 3, 6 and so on are compared; with 1, every document is.
        if (index++ % stride != 0) continue;
        int status = 0;
        quorvel_document* doc = quorvel_parse_string(xml.data(), xml.size(), &status);
        if (!doc) continue;
        documents++;
        quorvel_node* root = reinterpret_cast<quorvel_node*>(quorvel_document_root(doc));
        for (const std::string& e : exprs) {
            // Each expression is compared from the document node, with a null context, and from
            // the root element when there is one.
            EXPECT_EQ(compare(doc, nullptr, e.c_str(), nullptr), "") << "on " << xml;
            if (root) {
                EXPECT_EQ(compare(doc, root, e.c_str(), nullptr), "") << "at the root of " << xml;
            }
            compared++;
        }
        quorvel_document_free(doc);
    }
    EXPECT_GT(documents, 3u);
    std::printf("compared %zu expressions on %zu documents (%zu pairs)\n", exprs.size(), documents, compared);
}

// ---- The QT3 cases ------------------------------------------------------------------------------

const char* const kSets[] = {
    "prod-AxisStep", "prod-AxisStep.abbr", "prod-AxisStep.ancestor", "prod-AxisStep.ancestor-or-self",
    "prod-AxisStep.following", "prod-AxisStep.following-sibling", "prod-AxisStep.preceding",
    "prod-AxisStep.preceding-sibling", "prod-AxisStep.static-typing", "prod-AxisStep.unabbr", "prod-PathExpr",
    "prod-StepExpr", "prod-Predicate", "prod-NameTest", "prod-NodeTest", "prod-ContextItemExpr", "prod-Literal",
    "prod-ParenthesizedExpr", "fn-position", "fn-last", "op-union", "fn-sum", "fn-contains",
};

using qt3::attr;
using qt3::case_environment;
using qt3::children;
using qt3::element;
using qt3::environments;
using qt3::test_sets;
using qt3::text_of;

// The context document's path and the prefix bindings a QT3 environment declares.
struct environment {
    std::string source;
    std::vector<std::pair<std::string, std::string>> namespaces;
};

// Only a source whose role is "." becomes the context document. Each namespace element adds one
// prefix-uri pair.
environment read_environment(element* env, const std::string& base) {
    environment out;
    for (element* c : children(env)) {
        std::string n = quorvel_element_name(c);
        if (n == "source" && attr(c, "role") == ".") out.source = base + "/" + attr(c, "file");
        if (n == "namespace") out.namespaces.emplace_back(attr(c, "prefix"), attr(c, "uri"));
    }
    return out;
}

using parsed = qt3::document_file;

TEST(XpathVmDifferentialConformance, Qt3Cases) {
    QUORVEL_REQUIRE_CONFORMANCE_DATA(qt3, "qt3");
    parsed catalog(qt3 + "/catalog.xml");
    ASSERT_NE(catalog.doc, nullptr);
    element* root = quorvel_document_root(catalog.doc);
    const std::map<std::string, environment> shared = environments(root, qt3, read_environment);
    const std::map<std::string, element*> set_files = test_sets(root);
    // Each source file is parsed once and shared by every case that names it; all are deleted
    // after the loop.
    std::map<std::string, parsed*> sources;  // one parse per source file
    size_t compared = 0;
    for (const char* set_name : kSets) {
        auto it = set_files.find(set_name);
        if (it == set_files.end()) continue;
        const std::string path = qt3 + "/" + attr(it->second, "file");
        const std::string base = path.substr(0, path.rfind('/'));
        parsed set(path);
        if (!set.doc) continue;
        element* set_root = quorvel_document_root(set.doc);
        const std::map<std::string, environment> local = environments(set_root, base, read_environment);
        for (element* tc : children(set_root, "test-case")) {
            // Resolves the case's environment from this set's environments and the catalogue's
            // shared ones; the trailing lambda leaves it unchanged.
            environment env = case_environment(tc, base, local, shared, read_environment, [](environment&) {});
            std::vector<element*> tests = children(tc, "test");
            if (tests.empty()) continue;
            std::string text;
            // The test text is inline unless the test element names a file, which is then read
            // relative to the set's directory.
            if (attr(tests[0], "file").empty()) {
                text = text_of(tests[0]);
            } else {
                text = slurp(base + "/" + attr(tests[0], "file"));
            }
            // A case with no source document is run against works-mod.xml.
            std::string source = env.source.empty() ? qt3 + "/docs/works-mod.xml" : env.source;
            // A reference into the map, so a new parse is stored once. A failed parse stays stored
            // too, and its cases are skipped without parsing again.
            parsed*& doc = sources[source];
            if (!doc) doc = new parsed(source);
            if (!doc->doc) continue;
            quorvel_xpath_ns_set* ns = quorvel_xpath_ns_set_new();
            // Bindings with an empty prefix or uri are left out of the set.
            for (const auto& [prefix, uri] : env.namespaces)
                if (!prefix.empty() && !uri.empty()) quorvel_xpath_ns_set_add(ns, prefix.c_str(), uri.c_str());
            // Every case is compared from the document node, with the case's namespaces bound.
            EXPECT_EQ(compare(doc->doc, nullptr, text.c_str(), ns), "") << set_name << " " << attr(tc, "name");
            quorvel_xpath_ns_set_free(ns);
            compared++;
        }
    }
    for (auto& [path, doc] : sources) delete doc;
    EXPECT_GT(compared, 500u);
    std::printf("compared %zu QT3 expressions with the machine on and off\n", compared);
}

}  // namespace
