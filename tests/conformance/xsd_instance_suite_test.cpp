// The W3C XML Schema test suite, instance tests: for every schema that
// compiles, each instance the suite calls valid must validate and each one
// it calls invalid must be refused. Cases the library does not pass on
// purpose are listed in xsd_instance_known_failures.txt
// ("test set<TAB>test group/instance test<TAB>reason"); a listed case that
// passes fails the run too. Instances of schemas that do not compile are
// not scored (the schema tests score the compilation). With
// QUORVEL_XSD_LIST_FAILURES set, the failing cases are printed in the list's
// format instead.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "conformance/catalogue_nodes.h"
#include "conformance/suite_lists.h"
#include "conformance/xsd_catalogue.h"
#include "quorvel.h"
#include "support/file_text.h"
#include "support/testdata.h"

namespace {

namespace fs = std::filesystem;

using catalogue::attr;
using catalogue::named;
using xsd_catalogue::expected_validity;
using xsd_catalogue::section_of;
using xsd_catalogue::xlink_href;

using test_support::read_file;

// The rule behind a message: what the validator checks differently.
std::string rule_of(const std::string& message) {
    // The tests are tried in order and the first match decides, so a message holding both "not
    // declared (strict)" and "assertion" gets the undeclared reason. A new pattern placed above
    // another takes that one's messages away. Whether the attribute or the element text is chosen
    // depends only on the message quoting "attribute '".
    if (message.find("not declared (strict)") != std::string::npos)
        return message.find("attribute '") != std::string::npos
                   ? "an attribute the schema allows (through a reference, group, default or wildcard the compiled "
                     "attribute set does not hold) is reported as undeclared"
                   : "an element the schema declares (through a reference, a wildcard's processContents or a "
                     "namespace the declaration lookup does not try) is reported as undeclared";
    if (message.find("lexical value does not match its type") != std::string::npos)
        return "the simple-type check refuses a value of its type (a datatype, facet, list or union rule applied "
               "differently from the schema's)";
    if (message.find("children do not match the content model") != std::string::npos)
        return "the compiled content model is narrower than the schema's (derivation, group, substitution or "
               "wildcard captured differently)";
    if (message.find("type not found in the schema") != std::string::npos)
        return "the element's type is not among the compiled types (an anonymous, derived or xsi:type type the "
               "compiler does not record under that name)";
    // Any of these four phrases marks an identity-constraint message. Because this test comes
    // before the "assertion" one, a message naming both is classed here.
    if (message.find("duplicate key tuple") != std::string::npos || message.find("missing a field") != std::string::npos ||
        message.find("does not resolve") != std::string::npos || message.find("XPath error") != std::string::npos)
        return "identity constraints compare field values as strings after a selector over the whole scope, not as "
               "typed values";
    if (message.find("assertion") != std::string::npos)
        return "an assertion or assertion facet evaluates differently (the value is handed over as a literal, not "
               "as a typed value)";
    if (message.find("character content") != std::string::npos || message.find("simple content") != std::string::npos ||
        message.find("nilled") != std::string::npos)
        return "the content type (mixed, simple or nilled) is recorded differently by the compiler";
    if (message.find("fixed value") != std::string::npos || message.find("required but absent") != std::string::npos)
        return "value constraints (fixed, default, required) are compared as written, without the type's value space";
    // This is the fallback for messages no pattern above matches, including an empty message when
    // the validator recorded no error.
    return "the validator reports a constraint the schema does not impose";
}

// The target namespace a schema document declares ("" for none).
std::string target_namespace_of(const std::string& path) {
    // Parser errors and warnings are silenced. A document that does not parse counts as having no
    // target namespace, so the joining schema imports it without a namespace attribute.
    xmlDoc* d = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!d) return "";
    xmlNode* root = xmlDocGetRootElement(d);
    std::string tns = root ? attr(root, "targetNamespace") : "";
    xmlFreeDoc(d);
    return tns;
}

// Compiles the schema a case gives as one or more documents side by side.
// Several are joined by a schema file of the test's own (in the temporary
// folder) that includes those of the first one's target namespace and
// imports the others, so that each is read with its own location.
quorvel_xsd* compile_documents(const std::vector<std::string>& paths, bool v11, int* status) {
    // A single document goes through compile_schema_file, which adds version 1.1 to that
    // document's own xs:schema. With several documents, only the joining file below carries
    // version='1.1'.
    if (paths.size() == 1) return xsd_catalogue::compile_schema_file(paths[0], v11, status);
    // Locations are written relative to the joining file's folder.
    const fs::path folder = fs::temp_directory_path();
    // The first document's namespace becomes the joining schema's own. For example, a.xsd
    // ("urn:a"), b.xsd ("urn:a") and c.xsd ("") give includes of a and b and an import of c with
    // no namespace attribute.
    std::string first = target_namespace_of(paths[0]);
    std::string text = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'";
    if (v11) text += " version='1.1'";
    if (!first.empty()) text += " targetNamespace='" + first + "'";
    text += ">";
    for (const std::string& path : paths) {
        std::string tns = target_namespace_of(path);
        // The joining file is written in the temporary folder, and its schemaLocations resolve
        // against that file's location. So each path is made relative to that folder.
        std::string p = fs::relative(path, folder).string();
        if (tns == first)
            text += "<xs:include schemaLocation='" + p + "'/>";
        else
            text += "<xs:import" + (tns.empty() ? std::string() : " namespace='" + tns + "'") + " schemaLocation='" + p +
                    "'/>";
    }
    text += "</xs:schema>";
    // The name carries the process id, so runs in separate processes write separate files. Within
    // one run the file is rewritten for each group and removed right after compiling.
    fs::path joined = folder / ("quorvel-xsd-suite-" + std::to_string(getpid()) + ".xsd");
    {
        // The stream closes at the end of this block, which flushes the text before the compiler
        // reads the file.
        std::ofstream out(joined, std::ios::binary);
        out << text;
    }
    quorvel_xsd* x = quorvel_xsd_compile_file(joined.c_str(), status);
    fs::remove(joined);
    return x;
}

// This is the outcome of one instance: an empty problem means it passed. The reason is what a
// listing run prints as the list entry's third field.
struct result {
    std::string problem;
    std::string reason;
};

result run_instance(quorvel_xsd* x, xmlNode* group, xmlNode* test, const fs::path& set_dir) {
    result r;
    std::string expected = expected_validity(test);
    std::string path;
    // If a test holds several instanceDocument entries, the last one wins. Its link resolves
    // against the test set file's folder.
    for (xmlNode* c = test->children; c; c = c->next)
        if (named(c, "instanceDocument")) path = (set_dir / xlink_href(c)).lexically_normal().string();
    std::string text = read_file(path);
    int status = 0;
    // A missing or empty file yields empty text and is treated as unparsed without calling the
    // parser.
    quorvel_document* doc = text.empty() ? nullptr : quorvel_parse_string(text.data(), text.size(), &status);
    if (!doc) {
        // An instance the parser cannot read counts as refused, which is a pass when the suite
        // expects "invalid".
        if (expected == "invalid") return r;
        r.problem = "instance not parsed";
        r.reason = "the instance document is not read by the parser (encoding or DTD feature it lacks)";
        return r;
    }
    int v = quorvel_xsd_validate(x, doc);
    // Only the first recorded error is kept. It makes up the problem text and is what rule_of
    // classifies.
    std::string first = quorvel_xsd_error_count(x) ? quorvel_xsd_error_at(x, 0) : "";
    quorvel_document_free(doc);
    // Only a return of 1 counts as acceptance; any other value is refusal. The case passes when
    // acceptance coincides with an expected "valid".
    if ((v == 1) == (expected == "valid")) return r;
    if (expected == "valid") {
        r.problem = "valid instance refused: " + first;
        r.reason = rule_of(first);
    } else {
        std::string section = section_of(group);
        r.problem = "invalid instance accepted";
        // For example, a documentationReference href ending in "#cvc-complex-type" gives "the
        // constraint of section cvc-complex-type that this instance breaks is not checked by the
        // validator".
        r.reason = "the constraint of " + (section.empty() ? std::string("the validation rules") : "section " + section) +
                   " that this instance breaks is not checked by the validator";
    }
    return r;
}

TEST(XsdConformance, InstanceTests) {
    QUORVEL_REQUIRE_CONFORMANCE_DATA(data, "xsdtests");
    std::set<std::string> in_copy;
    // Each CASES.txt line is compared whole with the "set<TAB>group" key built below. Its two
    // fields must therefore be separated by exactly one tab.
    suite_lists::each_line(data + "/CASES.txt", [&](const std::string& line) { in_copy.insert(line); });
    ASSERT_FALSE(in_copy.empty());
    xmlDoc* suite = xmlReadFile((data + "/suite.xml").c_str(), nullptr, XML_PARSE_NONET);
    ASSERT_NE(suite, nullptr);
    const auto known =
        suite_lists::read_tabbed_reasons(QUORVEL_TEST_SOURCE_DIR "/conformance/xsd_instance_known_failures.txt");
    const bool listing = std::getenv("QUORVEL_XSD_LIST_FAILURES") != nullptr;
    std::vector<std::string> ids;
    int scored = 0, passed = 0;
    for (xmlNode* ref = xmlDocGetRootElement(suite)->children; ref; ref = ref->next) {
        if (!named(ref, "testSetRef")) continue;
        fs::path set_path = fs::path(data) / xlink_href(ref);
        if (!fs::exists(set_path)) continue;
        xmlDoc* set_doc = xmlReadFile(set_path.c_str(), nullptr, XML_PARSE_NONET);
        if (!set_doc) continue;
        xmlNode* set = xmlDocGetRootElement(set_doc);
        std::string set_name = attr(set, "name");
        for (xmlNode* group = set->children; group; group = group->next) {
            if (!named(group, "testGroup")) continue;
            std::string gid = set_name + "\t" + attr(group, "name");
            // Groups absent from this copy, or left out of an instrumented run by the hash in
            // in_this_run, are skipped before any schema is compiled.
            if (!in_copy.count(gid) || !suite_lists::in_this_run(gid)) continue;
            quorvel_xsd* x = nullptr;
            bool tried = false;
            for (xmlNode* test = group->children; test; test = test->next) {
                if (!named(test, "instanceTest")) continue;
                const bool v11 = xsd_catalogue::version_1_1_only(set, group);
                std::string expected = expected_validity(test);
                // Tests whose expected validity is neither value, such as "" when the test has no
                // expected entry, are skipped silently and never scored.
                if (expected != "valid" && expected != "invalid") continue;
                // The schema is compiled once per group, on the group's first scorable instance
                // test. A group with no scorable instances compiles nothing.
                if (!tried) {
                    tried = true;
                    std::vector<std::string> documents;
                    // The documents.empty() condition stops the walk at the first schemaTest that
                    // holds schema documents. Later schemaTests in the group are not compiled.
                    for (xmlNode* c = group->children; c && documents.empty(); c = c->next)
                        if (named(c, "schemaTest"))
                            for (xmlNode* d = c->children; d; d = d->next)
                                if (named(d, "schemaDocument"))
                                    documents.push_back(
                                        (set_path.parent_path() / xlink_href(d)).lexically_normal().string());
                    if (!documents.empty()) {
                        int status = 0;
                        x = compile_documents(documents, v11, &status);
                        // A schema returned with a nonzero status is dropped, so the whole group
                        // goes unscored.
                        if (x && status != 0) {
                            quorvel_xsd_free(x);
                            x = nullptr;
                        }
                    }
                }
                // Breaking out leaves the rest of the group unscored and out of ids. A listed case
                // in such a group is then reported as not in the suite.
                if (!x) break;  // no schema that compiles: not scored
                // The id has the form "set<TAB>group/test", the same key read_tabbed_reasons
                // builds from a list line's first two fields.
                std::string id = gid + "/" + attr(test, "name");
                ids.push_back(id);
                scored++;
                result r = run_instance(x, group, test, set_path.parent_path());
                if (r.problem.empty()) passed++;
                if (listing) {
                    // Output uses the list file's own tab-separated format, so failing lines can
                    // be copied into xsd_instance_known_failures.txt.
                    if (!r.problem.empty()) std::printf("%s\t%s\n", id.c_str(), r.reason.c_str());
                    continue;
                }
                suite_lists::check_outcome(id, r.problem, known);
            }
            // x is still null here when the group never compiled a schema.
            quorvel_xsd_free(x);
        }
        xmlFreeDoc(set_doc);
    }
    xmlFreeDoc(suite);
    // Listing runs skip this check because their outcomes were not held to the list.
    if (!listing) {
        // Listed cases of groups this build runs must be among those scored.
        std::map<std::string, std::string> ran;
        for (const auto& entry : known)
            if (suite_lists::in_this_run(entry.first.substr(0, entry.first.find('/')))) ran.insert(entry);
        suite_lists::check_listed_cases_exist(ran, ids);
    }
    RecordProperty("passed", passed);
    // scored counts only instances whose group schema compiled, so groups left unscored do not
    // appear in either number.
    std::fprintf(stderr, "XML Schema test suite, instance tests: %d of %d scored cases passed\n", passed, scored);
}

}  // namespace
