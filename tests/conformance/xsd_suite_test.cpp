// The W3C XML Schema test suite, schema tests: every schema the suite calls
// valid must compile, every one it calls invalid must be refused. Cases the
// library does not pass on purpose are listed, with the rule that decides
// them, in xsd_known_failures.txt ("test set<TAB>test group<TAB>reason"); a
// listed case that passes fails the run too, so the list stays exact. The
// catalogues are read with libxml2; the schemas are compiled from their
// files, so include, import and redefine are followed. With
// QUORVEL_XSD_LIST_FAILURES set, the failing cases are printed in the
// list's format instead, listed cases with their reasons as listed.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "conformance/catalogue_nodes.h"
#include "conformance/suite_lists.h"
#include "conformance/xsd_catalogue.h"
#include "quorvel.h"
#include "support/testdata.h"

namespace {

namespace fs = std::filesystem;

using catalogue::attr;
using catalogue::named;
using xsd_catalogue::expected_validity;
using xsd_catalogue::section_of;
using xsd_catalogue::xlink_href;

struct outcome {
    std::string problem;  // "" when the case passed
    std::string reason;   // for the list
};

outcome run_schema_test(xmlNode* set, xmlNode* group, xmlNode* test, const fs::path& set_dir) {
    outcome out;
    const bool v11 = xsd_catalogue::version_1_1_only(set, group) || xsd_catalogue::scored_by_version_1_1(test);
    std::string expected = expected_validity(test);
    if (expected != "valid" && expected != "invalid") return out;  // indeterminate: not scored
    std::vector<std::string> documents;
    for (xmlNode* c = test->children; c; c = c->next)
        if (named(c, "schemaDocument")) documents.push_back((set_dir / xlink_href(c)).lexically_normal().string());
    if (documents.empty()) return out;
    int status = 99;
    quorvel_xsd* x = xsd_catalogue::compile_schema_file(documents[0], v11, &status);
    const char* m = x ? quorvel_xsd_error(x) : nullptr;
    std::string message = m ? m : (x ? "" : "schema file not read");
    bool compiled = x && status == 0;
    quorvel_xsd_free(x);
    if (compiled == (expected == "valid")) return out;
    std::string section = section_of(group);
    if (expected == "valid") {
        out.problem = "valid schema refused: " + message;
        out.reason = documents.size() > 1
                         ? "schema made of several documents given side by side: compilation reads one document "
                           "and reaches others only through schemaLocation (" + message + ")"
                         : "valid schema refused: " + message;
    } else {
        out.problem = "invalid schema compiles";
        // A new entry's reason is a draft: the list says which check of
        // the compiler the case needs and why it is not made.
        if (section == "regexs")
            out.reason = "invalid schema compiles: pattern syntax is not checked when the schema is compiled: the "
                         "pattern is compiled when a value is first checked against it, and one the expression "
                         "engine does not accept matches no value";
        else
            out.reason = "invalid schema compiles: REVIEW: say which rule of schema documents this case breaks "
                         "and that the compiler does not check it";
    }
    return out;
}

TEST(XsdConformance, SchemaTests) {
    QUORVEL_REQUIRE_CONFORMANCE_DATA(data, "xsdtests");
    // The cases of this copy, as "set<TAB>group".
    std::vector<std::string> ids;
    std::set<std::string> in_copy;
    suite_lists::each_line(data + "/CASES.txt", [&](const std::string& line) {
        ids.push_back(line);
        in_copy.insert(line);
    });
    ASSERT_FALSE(ids.empty());
    xmlDoc* suite = xmlReadFile((data + "/suite.xml").c_str(), nullptr, XML_PARSE_NONET);
    ASSERT_NE(suite, nullptr);
    const auto known =
        suite_lists::read_tabbed_reasons(QUORVEL_TEST_SOURCE_DIR "/conformance/xsd_known_failures.txt");
    const bool listing = std::getenv("QUORVEL_XSD_LIST_FAILURES") != nullptr;
    int scored = 0, passed = 0;
    size_t seen = 0;
    for (xmlNode* ref = xmlDocGetRootElement(suite)->children; ref; ref = ref->next) {
        if (!named(ref, "testSetRef")) continue;
        fs::path set_path = fs::path(data) / xlink_href(ref);
        if (!fs::exists(set_path)) continue;
        xmlDoc* set_doc = xmlReadFile(set_path.c_str(), nullptr, XML_PARSE_NONET);
        if (!set_doc) {
            ADD_FAILURE() << "test set not read: " << set_path;
            continue;
        }
        xmlNode* set = xmlDocGetRootElement(set_doc);
        std::string set_name = attr(set, "name");
        for (xmlNode* group = set->children; group; group = group->next) {
            if (!named(group, "testGroup")) continue;
            std::string id = set_name + "\t" + attr(group, "name");
            if (!in_copy.count(id)) continue;
            seen++;
            if (!suite_lists::in_this_run(id)) continue;
            xmlNode* test = nullptr;
            for (xmlNode* c = group->children; c && !test; c = c->next)
                if (named(c, "schemaTest")) test = c;
            if (!test) continue;
            std::string expected = expected_validity(test);
            if (expected != "valid" && expected != "invalid") continue;
            scored++;
            outcome o = run_schema_test(set, group, test, set_path.parent_path());
            if (o.problem.empty()) passed++;
            if (listing) {
                // A listed case keeps its reviewed reason.
                auto listed = known.find(id);
                if (!o.problem.empty())
                    std::printf("%s\t%s\n", id.c_str(), listed != known.end() ? listed->second.c_str() : o.reason.c_str());
                continue;
            }
            suite_lists::check_outcome(id, o.problem, known);
        }
        xmlFreeDoc(set_doc);
    }
    xmlFreeDoc(suite);
    EXPECT_EQ(seen, ids.size()) << "CASES.txt and the catalogues disagree";
    if (!listing) suite_lists::check_listed_cases_exist(known, ids);
    RecordProperty("passed", passed);
    std::fprintf(stderr, "XML Schema test suite, schema tests: %d of %d scored cases passed\n", passed, scored);
}

}  // namespace
