// The Schematron conformance cases of the schxslt2 suite: each case holds a
// schema, the documents (the first is the one validated, the others are
// there for it to reach) and what must come of it: "valid" (no failed
// assert, no successful report), "invalid" (at least one of them) or
// "error" (the schema is refused), and XPath assertions that must hold of
// the SVRL report. Cases the library does not pass on purpose are listed,
// with the rule that decides them, in schematron_known_failures.txt; a
// listed case that passes fails the run too, so the list stays exact. The
// cases are read with libxml2; schemas and documents are written to a
// temporary folder under their file names.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "conformance/catalogue_nodes.h"
#include "conformance/suite_lists.h"
#include "quorvel.h"
#include "support/testdata.h"

namespace {

namespace fs = std::filesystem;

using catalogue::attr;
using catalogue::named;

xmlNode* first_element(xmlNode* n) {
    for (xmlNode* c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) return c;
    return nullptr;
}

xmlNode* child(xmlNode* n, const char* name) {
    for (xmlNode* c = n->children; c; c = c->next)
        if (named(c, name)) return c;
    return nullptr;
}

// An element as a document of its own, the namespaces in scope declared.
std::string element_text(xmlNode* e) {
    if (!e) return "";
    xmlNode* copy = xmlDocCopyNode(e, e->doc, 1);
    xmlReconciliateNs(e->doc, copy);
    xmlBuffer* buffer = xmlBufferCreate();
    xmlNodeDump(buffer, e->doc, copy, 0, 0);
    std::string s(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    xmlFreeNode(copy);
    return s;
}

// Whether the report holds a failed assert or a successful report.
bool report_fired(quorvel_document* report) {
    quorvel_xpath_ns_pair svrl{"svrl", "http://purl.oclc.org/dsdl/svrl"};
    quorvel_xpath_ns_set* ns = quorvel_xpath_ns_set_new_from_pairs(&svrl, 1);
    quorvel_xpath_result* r =
        quorvel_xpath_eval_ns(report, nullptr, "boolean(//svrl:failed-assert | //svrl:successful-report)", ns);
    bool fired = r && quorvel_xpath_result_boolean(r);
    quorvel_xpath_result_free(r);
    quorvel_xpath_ns_set_free(ns);
    return fired;
}

// What went wrong with a case, or "" when it passed.
std::string run_case(const fs::path& file, const fs::path& folder) {
    xmlDoc* doc = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET);
    if (!doc) return "case file does not parse";
    xmlNode* tc = xmlDocGetRootElement(doc);
    std::string expect = attr(tc, "expect");
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string first_document;
    if (xmlNode* documents = child(tc, "documents"))
        for (xmlNode* d = documents->children; d; d = d->next) {
            if (!named(d, "document")) continue;
            std::string name = attr(d, "filename");
            std::ofstream(folder / name, std::ios::binary) << element_text(first_element(d));
            if (first_document.empty()) first_document = name;
        }
    xmlNode* schemas = child(tc, "schemas");
    fs::path schema_path = folder / "schema.sch";
    std::ofstream(schema_path, std::ios::binary) << element_text(first_element(schemas));
    std::vector<std::string> assertions;
    if (xmlNode* list = child(tc, "assertions"))
        for (xmlNode* a = list->children; a; a = a->next)
            if (named(a, "assertion")) assertions.push_back(attr(a, "assert"));
    xmlFreeDoc(doc);

    int status = 0;
    quorvel_schematron* schema = quorvel_schematron_parse_file(schema_path.c_str(), &status);
    if (expect == "error") {
        quorvel_schematron_free(schema);
        return schema ? "schema in error compiles" : "";
    }
    if (!schema) {
        const char* why = quorvel_last_error();
        return "schema refused: " + std::string(why ? why : "?");
    }
    quorvel_document* instance = quorvel_parse_file((folder / first_document).c_str(), &status);
    if (!instance) {
        quorvel_schematron_free(schema);
        return "document does not parse";
    }
    std::string problems;
    quorvel_document* report = quorvel_schematron_validate(schema, instance);
    if (!report) {
        problems = "no report";
    } else {
        bool fired = report_fired(report);
        if (expect == "valid" && fired) problems += "valid document reported invalid; ";
        if (expect == "invalid" && !fired) problems += "invalid document reported valid; ";
        quorvel_xpath_ns_pair svrl{"svrl", "http://purl.oclc.org/dsdl/svrl"};
        quorvel_xpath_ns_set* ns = quorvel_xpath_ns_set_new_from_pairs(&svrl, 1);
        for (const std::string& a : assertions) {
            quorvel_xpath_result* r = quorvel_xpath_eval_ns(report, nullptr, a.c_str(), ns);
            if (!r || !quorvel_xpath_result_boolean(r)) problems += "report assertion fails: " + a + "; ";
            quorvel_xpath_result_free(r);
        }
        quorvel_xpath_ns_set_free(ns);
        quorvel_document_free(report);
    }
    quorvel_document_free(instance);
    quorvel_schematron_free(schema);
    return problems;
}

TEST(SchematronConformance, SuiteCases) {
    QUORVEL_REQUIRE_CONFORMANCE_DATA(data, "schematron");
    std::vector<std::pair<std::string, std::string>> cases;
    {
        std::ifstream list(data + "/CASES.txt");
        std::string set, id;
        while (list >> set >> id) cases.emplace_back(set, id);
    }
    std::vector<std::string> ids;
    for (const auto& c : cases) ids.push_back(c.second);
    ASSERT_FALSE(ids.empty());
    const fs::path root = data + "/schxslt2/src/test/conformance/testcases";
    fs::path folder = fs::temp_directory_path() / ("quorvel-sch-" + std::to_string(getpid()));
    const auto known = suite_lists::read_reasons(QUORVEL_TEST_SOURCE_DIR "/conformance/schematron_known_failures.txt");
    const bool listing = std::getenv("QUORVEL_SCH_LIST_FAILURES") != nullptr;
    int passed = 0;
    for (const auto& [set, id] : cases) {
        std::string problem = run_case(root / set / (id + ".xml"), folder);
        if (problem.empty()) passed++;
        if (listing) {
            if (!problem.empty()) std::printf("%s %s\n", id.c_str(), problem.c_str());
            continue;
        }
        suite_lists::check_outcome(id, problem, known);
    }
    suite_lists::check_listed_cases_exist(known, ids);
    fs::remove_all(folder);
    RecordProperty("passed", passed);
    std::printf("Schematron test suite: %d of %zu cases passed in full\n", passed, cases.size());
}

}  // namespace
