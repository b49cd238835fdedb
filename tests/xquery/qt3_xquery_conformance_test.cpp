// The QT3 run of the XQuery processor: every case of the test sets below
// whose dependencies admit XQuery 3.1 is parsed with quorvel_xquery_parse
// and evaluated over its source document (external variables from the
// environment's parameters), and its first assertion is checked. Cases that
// fail are listed in qt3_xquery_known_failures.txt with a reason; an
// unlisted failure fails the test, and so does a listed case that passes.
#include <gtest/gtest.h>

#include <cmath>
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
#include "conformance/suite_lists.h"
#include "support/testdata.h"
#include "core/core.h"
#include "dom/dom.h"
#include "xpath/xpath.h"

namespace {

const char* const kSets[] = {
    "prod-ForClause",     "prod-LetClause",         "prod-WhereClause",       "prod-OrderByClause",
    "prod-GroupByClause", "prod-WindowClause",      "prod-CountClause",       "prod-ReturnClause",
    "prod-DirElemConstructor", "prod-DirAttributeList", "prod-DirElemContent", "prod-DirElemContent.whitespace",
    "prod-CompElemConstructor", "prod-VarDecl",     "prod-VarDecl.external",  "prod-FunctionDecl",
    "prod-VersionDecl",   "prod-StringConstructor", "prod-UnorderedExpr",     "prod-NamespaceDecl",
    "prod-DefaultNamespaceDecl", "prod-BaseURIDecl", "prod-DefaultCollationDecl", "prod-TryCatchExpr",
    "fn-static-base-uri",
};

// QUORVEL_QT3_LIST_FAILURES=1 prints every failing case in the format of the
// list (listed reasons kept, new ones guessed) instead of checking it.
bool listing_failures() {
    const char* v = std::getenv("QUORVEL_QT3_LIST_FAILURES");
    return v && !std::strcmp(v, "1");
}

std::string guessed_reason(const std::string& message, bool parsed, bool had_result, bool error_expected) {
    if (had_result && error_expected) return "gives a value where an error is expected";
    if (had_result) return "wrong result";
    if (!parsed) return "query not accepted: " + message.substr(0, 70);
    if (message.find("Unknown function") != std::string::npos) return "function not in the registry";
    if (message.empty()) return "fails without a message";
    return "fails: " + message.substr(0, 80);
}

bool admits_xquery31(const std::string& value) {
    if (value.empty()) return true;
    std::istringstream in(value);
    std::string token;
    while (in >> token)
        if (token == "XQ31" || token == "XQ31+" || token == "XQ30+" || token == "XQ10+") return true;
    return false;
}

// ---- The catalogue, read with the library's own document model --------------------------------

// The shared catalogue readers and assertion checks.
using namespace qt3;

struct environment {
    std::string source;
    std::vector<std::pair<std::string, std::string>> params;  // name, select
    std::vector<std::pair<std::string, std::string>> namespaces;  // prefix, uri
    std::string unsupported;
};

environment read_environment(element* env, const std::string& base) {
    environment out;
    for (element* c : children(env)) {
        std::string n = name_of(c);
        if (n == "source") {
            if (attr(c, "role") == ".") out.source = base + "/" + attr(c, "file");
            else out.unsupported = "environment with other sources";
        } else if (n == "param") {
            if (attr(c, "declared") != "true") out.unsupported = "environment with undeclared parameters";
            else out.params.emplace_back(attr(c, "name"), attr(c, "select"));
        } else if (n == "namespace") {
            out.namespaces.emplace_back(attr(c, "prefix"), attr(c, "uri"));
        } else if (n == "resource" || n == "collection" || n == "schema" ||
                   n == "decimal-format" || n == "static-base-uri" || n == "context-item" || n == "collation") {
            out.unsupported = "environment with " + n;
        }
    }
    return out;
}

std::string inapplicable(element* holder, std::string& versions) {
    for (element* d : children(holder, "dependency")) {
        if (attr(d, "satisfied") == "false") return "needs a feature to be absent";
        std::string type = attr(d, "type");
        if (type == "spec") versions = attr(d, "value");
        else if (type == "feature" && attr(d, "value") == "higherOrderFunctions") continue;
        else if (type != "spec") return "dependency " + type + " " + attr(d, "value");
    }
    return "";
}

// ---- Assertions ------------------------------------------------------------------------------------

// XML text written the library's way: wrapped, parsed and serialized again;
// empty when it does not parse.
std::string normalized_xml(const std::string& fragment) {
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

std::string result_xml(const quorvel_xpath_result* r) {
    if (quorvel_xpath_result_type(r) != 0) return string_value(r);
    std::string out;
    for (size_t i = 0; i < quorvel_xpath_result_count(r); i++) {
        if (quorvel_element* e = quorvel_xpath_result_get(r, i)) {
            char* s = quorvel_element_serialize(e, nullptr);
            out += s ? s : "";
            quorvel_free_string(s);
        } else {
            const char* v = quorvel_xpath_result_node_value(r, i);
            std::string value = v ? v : "";
            int kind = quorvel_xpath_result_node_kind(r, i);
            const char* name = quorvel_xpath_result_node_name(r, i);
            if (kind == QUORVEL_NODE_COMMENT) out += "<!--" + value + "-->";
            else if (kind == QUORVEL_NODE_PI) out += std::string("<?") + (name ? name : "") + " " + value + "?>";
            else out += value;
        }
    }
    return out;
}

// An assertion written as an expression over $result, evaluated as XPath
// with the result bound to $result; only xs:boolean true passes.
outcome check_by_expression(element* a, const quorvel_xpath_result* r, quorvel_document* doc) {
    const std::string n = name_of(a);
    const std::string body = trim(text_of(a));
    std::string test;
    if (n == "assert") test = "boolean((" + body + "\n))";  // its effective boolean value
    else if (n == "assert-deep-eq") test = "deep-equal($result, (" + body + "\n))";
    else if (n == "assert-type") test = "$result instance of " + body;
    else if (n == "assert-permutation")
        test = "let $e := (" + body + "\n) return count($result) eq count($e) and "
               "(every $x in $result satisfies count($result[deep-equal(., $x)]) eq count($e[deep-equal(., $x)]))";
    else return kUnknown;
    quorvel_xpath_variable_set* vars = xpath_variable_set_new();
    quorvel_xpath_variable_binding* b = xpath_variable_set_add(vars, "result", XPATH_BIND_NODESET);
    quorvel_xpath_node_set* items = xpath_value_items(r);
    if (items) items->is_sequence = 1;
    bool ok = false;
    if (b && items && xpath_variable_set_nodeset(b, items)) {
        quorvel_xpath_result* v = quorvel_xpath_eval_with_vars(doc, test.c_str(), vars);
        if (v && quorvel_xpath_result_type(v) == 1) ok = quorvel_xpath_result_boolean(v) != 0;
        quorvel_xpath_result_free(v);
    } else {
        xpath_nodeset_free(items);
    }
    xpath_variable_set_free(vars);
    return ok ? kPass : kFail;
}

// Checks result r against assertion a: assert-xml by comparing the
// serializations, the other kinds not checked in common by an expression.
outcome check_case(element* a, const quorvel_xpath_result* r, quorvel_document* doc) {
    return qt3::check(a, r, [&](element* other, const quorvel_xpath_result* result) {
        if (name_of(other) != "assert-xml") return check_by_expression(other, result, doc);
        if (!attr(other, "file").empty()) return kUnknown;
        std::string want = normalized_xml(text_of(other));
        std::string got = normalized_xml(result_xml(result));
        return !want.empty() && want == got ? kPass : kFail;
    });
}

// ---- The run ----------------------------------------------------------------------------------------

struct tally {
    size_t passed = 0, failed = 0;
    std::map<std::string, size_t> skipped;
};

TEST(XqueryQt3Conformance, QuerySuite) {
    QUORVEL_REQUIRE_CONFORMANCE_DATA(qt3_given, "qt3");
    const std::string qt3 = std::filesystem::absolute(qt3_given).lexically_normal().string();
    const std::filesystem::path saved_directory = std::filesystem::current_path();
    document_file catalog(qt3 + "/catalog.xml");
    ASSERT_NE(catalog.doc, nullptr);
    element* root = quorvel_document_root(catalog.doc);
    const std::map<std::string, environment> shared = environments(root, qt3, read_environment);
    const std::map<std::string, element*> set_files = test_sets(root);

    const std::map<std::string, std::string> known = suite_lists::read_tabbed_reasons(
        std::string(QUORVEL_TEST_SOURCE_DIR) + "/xquery/qt3_xquery_known_failures.txt");
    const bool listing = listing_failures();
    std::vector<std::string> failures;
    std::set<std::string> seen;
    std::map<std::string, tally> summary;
    for (const char* set_name : kSets) {
        tally& t = summary[set_name];
        auto it = set_files.find(set_name);
        if (it == set_files.end()) continue;
        const std::string set_path = qt3 + "/" + attr(it->second, "file");
        const std::string base = directory_of(set_path);
        document_file set(set_path);
        if (!set.doc) continue;
        std::filesystem::current_path(base);
        element* set_root = quorvel_document_root(set.doc);
        const std::map<std::string, environment> local = environments(set_root, base, read_environment);
        std::string set_versions;
        std::string set_reason = inapplicable(set_root, set_versions);
        for (element* tc : children(set_root, "test-case")) {
            if (!suite_lists::in_this_run(std::string(set_name) + "\t" + attr(tc, "name"))) {
                seen.insert(std::string(set_name) + "\t" + attr(tc, "name"));
                t.skipped["not in this build's slice"]++;
                continue;
            }
            std::string versions = set_versions;
            std::string reason = set_reason.empty() ? inapplicable(tc, versions) : set_reason;
            if (reason.empty() && !admits_xquery31(versions)) reason = "XPath only";
            environment env = case_environment(tc, base, local, shared, read_environment,
                                               [](environment& e) { e.unsupported = "unknown environment"; });
            if (reason.empty() && !env.unsupported.empty()) reason = env.unsupported;
            std::vector<element*> tests = children(tc, "test");
            std::vector<element*> results = children(tc, "result");
            if (reason.empty() && (tests.empty() || results.empty())) reason = "no test or result";
            std::vector<element*> assertions = results.empty() ? std::vector<element*>{} : children(results[0]);
            if (reason.empty() && assertions.empty()) reason = "no assertion";
            if (!reason.empty()) {
                t.skipped[reason]++;
                continue;
            }
            std::string text = attr(tests[0], "file").empty() ? text_of(tests[0])
                                                               : slurp(base + "/" + attr(tests[0], "file"));
            document_file source(env.source.empty() ? qt3 + "/docs/works-mod.xml" : env.source);
            if (!source.doc) {
                t.skipped["source document not parsed"]++;
                continue;
            }
            // The environment's namespaces are declared in the prolog, after
            // a version declaration.
            if (!env.namespaces.empty()) {
                std::string declarations;
                for (const auto& [prefix, uri] : env.namespaces)
                    if (!prefix.empty()) declarations += "declare namespace " + prefix + " = \"" + uri + "\"; ";
                size_t at = 0;
                size_t first = text.find_first_not_of(" \t\r\n");
                if (first != std::string::npos && text.compare(first, 7, "xquery ") == 0) {
                    size_t semi = text.find(';', first);
                    if (semi != std::string::npos) at = semi + 1;
                }
                text.insert(at, declarations);
            }
            std::vector<const char*> names, values;
            for (const auto& [name, select] : env.params) {
                names.push_back(name.c_str());
                values.push_back(select.c_str());
            }
            quorvel_set_last_error("");
            quorvel_xquery* q = quorvel_xquery_parse(text.data(), text.size());
            quorvel_xpath_result* r =
                q ? quorvel_xquery_eval_params(q, source.doc, nullptr, names.data(), values.data(), names.size())
                  : nullptr;
            std::string message = quorvel_last_error() ? quorvel_last_error() : "";
            outcome o = check_case(assertions[0], r, source.doc);
            bool had_result = r != nullptr;
            quorvel_xpath_result_free(r);
            quorvel_xquery_free(q);
            if (o == kUnknown) {
                t.skipped["assertion kind not checked by the runner"]++;
                continue;
            }
            const std::string id = std::string(set_name) + "\t" + attr(tc, "name");
            bool listed = known.count(id) != 0;
            if (listed) seen.insert(id);
            if (o == kPass) {
                t.passed++;
                if (!listing) {
                    EXPECT_FALSE(listed) << "listed as failing, but passes: " << id;
                }
            } else {
                t.failed++;
                if (listing) {
                    failures.push_back(id + "\t" +
                                       (listed ? known.at(id)
                                               : guessed_reason(message, q != nullptr, had_result,
                                                                name_of(assertions[0]) == "error")));
                } else {
                    EXPECT_TRUE(listed) << "fails: " << id << "\n" << text << "\n" << message;
                }
            }
        }
    }
    std::filesystem::current_path(saved_directory);
    if (listing) {
        for (const std::string& line : failures) std::printf("%s\n", line.c_str());
    } else {
        for (const auto& [id, reason] : known)
            EXPECT_TRUE(seen.count(id)) << "listed case not run: " << id << " (" << reason << ")";
    }
    size_t passed = 0, failed = 0;
    for (const auto& [name, t] : summary) {
        std::printf("%-36s passed %4zu  failed %4zu", name.c_str(), t.passed, t.failed);
        for (const auto& [why, n] : t.skipped) std::printf("  skipped %zu (%s)", n, why.c_str());
        std::printf("\n");
        passed += t.passed;
        failed += t.failed;
    }
    std::printf("QT3 XQuery: passed %zu, failed %zu (listed %zu)\n", passed, failed, known.size());
}

}  // namespace
