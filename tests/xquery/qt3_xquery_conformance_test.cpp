// The QT3 run of the XQuery processor: every case of the test sets below
// whose dependencies admit XQuery 3.1 is parsed with quorvel_xquery_parse and
// evaluated over its source document (external variables from the
// environment's parameters), and its first assertion is checked. The run
// itself (reading the catalogue, environments, the known-failure list in
// qt3_xquery_known_failures.txt, the summary) is the shared one of
// conformance/qt3_harness.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quorvel.h"
#include "conformance/qt3_harness.h"

namespace {

using namespace qt3;

const std::vector<const char*> kSets = {
    "prod-ForClause",     "prod-LetClause",         "prod-WhereClause",       "prod-OrderByClause",
    "prod-GroupByClause", "prod-WindowClause",      "prod-CountClause",       "prod-ReturnClause",
    "prod-DirElemConstructor", "prod-DirAttributeList", "prod-DirElemContent", "prod-DirElemContent.whitespace",
    "prod-CompElemConstructor", "prod-VarDecl",     "prod-VarDecl.external",  "prod-FunctionDecl",
    "prod-VersionDecl",   "prod-StringConstructor", "prod-UnorderedExpr",     "prod-NamespaceDecl",
    "prod-DefaultNamespaceDecl", "prod-BaseURIDecl", "prod-DefaultCollationDecl", "prod-TryCatchExpr",
    "fn-static-base-uri",
};

// Only function items may be asked for besides the language versions.
std::string refused_dependency(const std::string& type, const std::string& value) {
    if (type == "feature" && value == "higherOrderFunctions") return "";
    return "dependency " + type + " " + value;
}

// An assertion written as an expression over $result, evaluated as XPath
// with the result bound to $result; only xs:boolean true passes.
outcome check_by_expression(element* a, const quorvel_xpath_result* r, quorvel_document* doc) {
    const std::string test = assertion_expression(a);
    if (test.empty()) return kUnknown;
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

// The query with the environment's namespaces declared in its prolog, after
// a version declaration.
std::string with_namespaces(const std::string& query, const environment& env) {
    std::string text = query;
    if (env.namespaces.empty()) return text;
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
    return text;
}

// Parses and evaluates a case with its parameters and checks its assertion
// (the kinds not checked in common by an expression over the result).
evaluation evaluate(const test_case& c) {
    const std::string text = with_namespaces(c.text, c.env);
    std::vector<const char*> names, values;
    for (const auto& [name, select] : c.env.params) {
        names.push_back(name.c_str());
        values.push_back(select.c_str());
    }
    quorvel_xquery* q = quorvel_xquery_parse(text.data(), text.size());
    quorvel_xpath_result* r =
        q ? quorvel_xquery_eval_params(q, c.source, nullptr, names.data(), values.data(), names.size()) : nullptr;
    evaluation e;
    e.message = quorvel_last_error() ? quorvel_last_error() : "";
    e.result = check(c.assertion, r, [&](element* other, const quorvel_xpath_result* result) {
        return check_by_expression(other, result, c.source);
    });
    e.accepted = q != nullptr;
    e.had_result = r != nullptr;
    quorvel_xpath_result_free(r);
    quorvel_xquery_free(q);
    return e;
}

TEST(XqueryQt3Conformance, QuerySuite) {
    run(suite{"QT3 XQuery", kSets, std::string(QUORVEL_TEST_SOURCE_DIR) + "/xquery/qt3_xquery_known_failures.txt",
              admits_xquery31, "XPath only", true, refused_dependency, evaluate});
}

}  // namespace
