// The XML 1.0 cases of the W3C conformance collections that need no
// external entities: every valid and invalid document must parse unless it
// is listed in xmlconf_deviations.txt as refused on purpose, every
// not-well-formed one must be rejected unless it is listed there with the
// leniency that accepts it. A listed case
// that starts failing, or an unlisted one that starts passing, fails the
// run until the list is updated. The catalog is read with libxml2.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/uri.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "quorvel.h"
#include "support/testdata.h"

namespace {

struct test_case {
    std::string id, type, path, sections, description;
};

std::string attr(xmlNode* n, const char* name) {
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
    std::string s = v ? reinterpret_cast<char*>(v) : "";
    xmlFree(v);
    return s;
}

void collect(xmlNode* node, std::vector<test_case>& out, bool with_entities = false) {
    for (xmlNode* n = node; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (xmlStrEqual(n->name, reinterpret_cast<const xmlChar*>("TEST"))) {
            std::string version = attr(n, "VERSION"), rec = attr(n, "RECOMMENDATION");
            if (!with_entities && attr(n, "ENTITIES") != "none" && !attr(n, "ENTITIES").empty()) continue;
            if (version.find("1.1") != std::string::npos || rec == "XML1.1" || rec == "NS1.1") continue;
            std::string type = attr(n, "TYPE");
            if (type != "valid" && type != "invalid" && type != "not-wf") continue;
            xmlChar* base = xmlNodeGetBase(n->doc, n);
            xmlChar* uri = xmlBuildURI(reinterpret_cast<const xmlChar*>(attr(n, "URI").c_str()), base);
            xmlChar* text = xmlNodeGetContent(n);
            std::string description = text ? reinterpret_cast<char*>(text) : "";
            xmlFree(text);
            for (char& ch : description)
                if (ch == '\n' || ch == '\t') ch = ' ';
            out.push_back({attr(n, "ID"), type, reinterpret_cast<char*>(uri), attr(n, "SECTIONS"), description});
            xmlFree(uri);
            xmlFree(base);
            continue;
        }
        collect(n->children, out, with_entities);
    }
}

std::map<std::string, std::string> load_deviations(const char* file = QUORVEL_TEST_SOURCE_DIR "/parser/xmlconf_deviations.txt") {
    std::map<std::string, std::string> list;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string id, reason;
        fields >> id;
        std::getline(fields >> std::ws, reason);
        list[id] = reason;
    }
    return list;
}

TEST(XmlConformance, ParsesWhatItMustAndListsWhatItTolerates) {
    QUORVEL_REQUIRE_CONFORMANCE_DATA(data, "xmlconf");
    std::string catalog = data + "/xmlconf.xml";
    xmlDoc* cat = xmlReadFile(catalog.c_str(), nullptr, XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_NONET);
    ASSERT_NE(cat, nullptr) << "conformance data missing: " << catalog;
    std::vector<test_case> cases;
    collect(xmlDocGetRootElement(cat), cases);
    xmlFreeDoc(cat);
    ASSERT_GT(cases.size(), 300u);

    std::map<std::string, std::string> deviations = load_deviations();
    const char* dump_path = std::getenv("QUORVEL_XMLCONF_DUMP");
    FILE* dump = dump_path ? std::fopen(dump_path, "w") : nullptr;
    std::set<std::string> seen;
    int valid = 0, rejected = 0, tolerated = 0;
    for (const test_case& c : cases) {
        SCOPED_TRACE(c.id + " " + c.path);
        seen.insert(c.id);
        int status = 0;
        quorvel_document* doc = quorvel_parse_file(c.path.c_str(), &status);
        bool parsed = doc != nullptr;
        quorvel_document_free(doc);
        bool listed = deviations.count(c.id) != 0;
        if (c.type == "not-wf") {
            if (parsed && !listed) ADD_FAILURE() << "accepts a not-well-formed document (not on the deviation list)";
            if (!parsed && listed) ADD_FAILURE() << "now rejected: remove it from the deviation list";
            parsed ? tolerated++ : rejected++;
            // QUORVEL_XMLCONF_DUMP names a file that receives every tolerated
            // case with its sections and description, for maintaining the list.
            if (parsed && dump) std::fprintf(dump, "%s\t%s\t%s\n", c.id.c_str(), c.sections.c_str(), c.description.c_str());
        } else if (listed) {
            // A listed valid document is one the parser refuses on purpose.
            EXPECT_EQ(deviations[c.id].find("refused:"), 0u) << "a valid document listed without \"refused:\"";
            EXPECT_FALSE(parsed) << "now parsed: remove it from the deviation list";
        } else {
            EXPECT_TRUE(parsed) << c.type << " document rejected: " << (quorvel_last_error() ? quorvel_last_error() : "");
            valid += parsed;
        }
    }
    if (dump) std::fclose(dump);
    for (const auto& [id, reason] : deviations)
        EXPECT_TRUE(seen.count(id)) << "deviation list names an unknown case: " << id;
    std::printf("xmlconf: %zu cases; %d valid/invalid parsed, %d not-wf rejected, %d not-wf tolerated\n",
                cases.size(), valid, rejected, tolerated);
}

// Strict mode checks well-formedness: every not-well-formed case is refused
// and every other one read, those with external entities included (which
// are not read), but for the cases xmlconf_strict_deviations.txt lists with
// the rule that keeps the verdict apart.
TEST(XmlConformance, StrictModeRefusesEveryNotWellFormedDocument) {
    QUORVEL_REQUIRE_CONFORMANCE_DATA(data, "xmlconf");
    std::string catalog = data + "/xmlconf.xml";
    xmlDoc* cat = xmlReadFile(catalog.c_str(), nullptr, XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_NONET);
    ASSERT_NE(cat, nullptr) << "conformance data missing: " << catalog;
    std::vector<test_case> cases;
    collect(xmlDocGetRootElement(cat), cases, true);
    xmlFreeDoc(cat);
    std::map<std::string, std::string> deviations =
        load_deviations(QUORVEL_TEST_SOURCE_DIR "/parser/xmlconf_strict_deviations.txt");
    const char* dump_path = std::getenv("QUORVEL_XMLCONF_STRICT_DUMP");
    FILE* dump = dump_path ? std::fopen(dump_path, "w") : nullptr;
    std::set<std::string> seen;
    quorvel_set_strict_mode(1);
    for (const test_case& c : cases) {
        SCOPED_TRACE(c.id + " " + c.path);
        seen.insert(c.id);
        int status = 0;
        quorvel_document* doc = quorvel_parse_file(c.path.c_str(), &status);
        bool parsed = doc != nullptr;
        quorvel_document_free(doc);
        bool listed = deviations.count(c.id) != 0;
        bool expected = c.type != "not-wf";
        if (parsed != expected && !listed) {
            ADD_FAILURE() << c.type << (parsed ? " document read" : " document refused: ")
                          << (parsed ? "" : quorvel_last_error());
            if (dump)
                std::fprintf(dump, "%s\t%s\t%s\t%s\t%s\n", c.id.c_str(), c.type.c_str(), c.sections.c_str(),
                             c.description.c_str(), parsed ? "" : quorvel_last_error());
        }
        if (parsed == expected && listed) ADD_FAILURE() << "now right: remove it from the strict deviation list";
    }
    quorvel_set_strict_mode(0);
    if (dump) std::fclose(dump);
    for (const auto& [id, reason] : deviations)
        EXPECT_TRUE(seen.count(id)) << "strict deviation list names an unknown case: " << id;
}

}  // namespace
