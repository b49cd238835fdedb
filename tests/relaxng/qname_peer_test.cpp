// Values of the XML Schema datatypes QName and NOTATION name expanded
// names: an instance's value is read with the namespace bindings of its
// element, so a prefix bound nowhere there is no value of the type (in
// data, in a list's tokens, in an except), and a value pattern compares
// (namespace, local name) pairs, its own prefix read in the schema's
// bindings and no prefix taking the value's ns attribute. Verdicts are
// compared with Jing's (run as a process, one per grammar) and, where
// libxml2 reads these types as the language does, with libxml2's (linked);
// both missing Jing skips, or fails under CI=true.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/relaxng.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "quorvel.h"
#include "relaxng/libxml2_rng.h"
#include "support/peers.h"
#include "support/scratch_dir.h"

namespace {

const char kHead[] =
    "xmlns='http://relaxng.org/ns/structure/1.0' datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes'";

struct instance {
    const char* text;
    int verdict;          // as Jing judges it
    bool libxml2_agrees;  // libxml2 judges it the same
};

struct grammar_row {
    const char* what;
    std::string schema;
    std::vector<instance> instances;
};

std::string root(const std::string& attributes, const std::string& content) {
    return std::string("<element name='r' ") + kHead + " " + attributes + ">" + content + "</element>";
}

std::vector<grammar_row> rows() {
    return {
        {"data QName in an attribute",
         root("", "<attribute name='q'><data type='QName'/></attribute>"),
         {{"<r q='zz:p'/>", 0, true},
          {"<r xmlns:zz='urn:z' q='zz:p'/>", 1, true},
          {"<r q='p'/>", 1, true},
          {"<r q=' xml:lang '/>", 1, true}}},
        {"data QName bound on an ancestor",
         root("", "<element name='s'><attribute name='q'><data type='QName'/></attribute></element>"),
         {{"<r xmlns:zz='urn:z'><s q='zz:p'/></r>", 1, true}, {"<r><s q='zz:p'/></r>", 0, true}}},
        {"data QName as text",
         root("", "<data type='QName'/>"),
         {{"<r>zz:x</r>", 0, true}, {"<r xmlns:zz='urn:z'> zz:x </r>", 1, true}, {"<r>x</r>", 1, true}}},
        {"data NOTATION",
         root("", "<attribute name='q'><data type='NOTATION'/></attribute>"),
         {{"<r q='zz:x'/>", 0, true}, {"<r xmlns:zz='urn:z' q='zz:x'/>", 1, false}}},
        {"data QName with a pattern param",
         root("", "<attribute name='q'><data type='QName'><param name='pattern'>[a-z]+:[a-z]+</param></data></attribute>"),
         {{"<r q='zz:x'/>", 0, true}, {"<r xmlns:zz='urn:z' q='zz:x'/>", 1, true}}},
        {"list of QName tokens",
         root("", "<list><oneOrMore><data type='QName'/></oneOrMore></list>"),
         {{"<r xmlns:k='urn:a'>k:x k:y</r>", 1, true},
          {"<r xmlns:k='urn:a'>k:x zz:y</r>", 0, true},
          {"<r>x y</r>", 1, true}}},
        {"data QName except a QName value",
         root("", "<attribute name='q'><data type='QName'><except><value type='QName' ns='urn:a'>x</value></except>"
                  "</data></attribute>"),
         {{"<r q='zz:x'/>", 0, true},
          {"<r xmlns:zz='urn:a' q='zz:x'/>", 0, false},
          {"<r xmlns:zz='urn:a' q='zz:y'/>", 1, true},
          {"<r xmlns:zz='urn:b' q='zz:x'/>", 1, true}}},
        {"value with an ns attribute, unprefixed",
         root("", "<attribute name='q'><value type='QName' ns='urn:a'>x</value></attribute>"),
         {{"<r q='x'/>", 0, false},
          {"<r xmlns:k='urn:a' q='k:x'/>", 1, false},
          {"<r xmlns:k='urn:b' q='k:x'/>", 0, true},
          {"<r q='zz:x'/>", 0, true}}},
        {"value with a prefix bound in the schema",
         root("xmlns:p='urn:b'", "<attribute name='q'><value type='QName' ns='urn:a'>p:x</value></attribute>"),
         {{"<r xmlns:k='urn:b' q='k:x'/>", 1, true}, {"<r xmlns:p='urn:a' q='p:x'/>", 0, false}}},
        {"value as text, the ns in force",
         root("ns='urn:a'", "<value type='QName'>x</value>"),
         {{"<r xmlns='urn:a'>x</r>", 1, true},
          {"<k:r xmlns:k='urn:a'>x</k:r>", 0, false},
          {"<k:r xmlns:k='urn:a'>k:x</k:r>", 1, false}}},
        {"NOTATION value",
         root("", "<value type='NOTATION' ns='urn:a'>x</value>"),
         {{"<r>x</r>", 0, false}, {"<r xmlns:k='urn:a'>k:x</r>", 1, false}}},
        {"choice of QName values",
         root("ns='urn:c'", "<attribute name='q'><choice><value type='QName' ns='urn:a'>x</value>"
                            "<value type='QName' ns='urn:b'>y</value></choice></attribute>"),
         {{"<r xmlns='urn:c' xmlns:k='urn:a' q='k:x'/>", 1, false},
          {"<r xmlns='urn:c' xmlns:k='urn:b' q='k:y'/>", 1, false},
          {"<r xmlns='urn:c' q='y'/>", 0, false}}},
    };
}

int library_verdict(const std::string& schema, const std::string& text) {
    int status = 0;
    quorvel_rng* rng = quorvel_rng_parse(schema.data(), schema.size(), &status);
    EXPECT_NE(rng, nullptr) << schema << ": " << quorvel_last_error();
    if (!rng) return -1;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    EXPECT_NE(doc, nullptr) << text;
    int verdict = doc ? quorvel_rng_validate(rng, doc) : -1;
    quorvel_document_free(doc);
    quorvel_rng_free(rng);
    return verdict;
}

using rngtest::libxml2_verdict;

// Jing on a grammar and its instances in one run: the instances it names
// in an error line are invalid, the others valid. Empty when it could not
// run or refused the grammar.
std::vector<int> jing_verdicts(const scratch_dir& dir, size_t row, const grammar_row& g) {
    const std::string schema = dir.write("g" + std::to_string(row) + ".rng", g.schema);
    std::vector<std::string> paths;
    std::string command = "jing '" + schema + "'";
    for (size_t i = 0; i < g.instances.size(); i++) {
        paths.push_back(dir.write("g" + std::to_string(row) + "-" + std::to_string(i) + ".xml", g.instances[i].text));
        command += " '" + paths.back() + "'";
    }
    command += " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return {};
    std::set<std::string> faulty;
    char line[4096];
    while (std::fgets(line, sizeof line, out)) {
        std::string text = line;
        if (text.rfind(schema + ":", 0) == 0) faulty.insert(schema);
        for (const std::string& p : paths)
            if (text.rfind(p + ":", 0) == 0) faulty.insert(p);
    }
    int status = pclose(out);
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) > 1 || faulty.count(schema)) return {};
    std::vector<int> verdicts;
    for (const std::string& p : paths) verdicts.push_back(faulty.count(p) ? 0 : 1);
    return verdicts;
}

bool have_jing() { return std::system("jing >/dev/null 2>&1 </dev/null; test $? -ne 127") == 0; }

TEST(RelaxngQNameValues, VerdictsAsTheExpandedNamesSay) {
    for (const grammar_row& g : rows()) {
        SCOPED_TRACE(g.what);
        for (const instance& i : g.instances) {
            EXPECT_EQ(library_verdict(g.schema, i.text), i.verdict) << i.text;
            if (i.libxml2_agrees) {
                EXPECT_EQ(libxml2_verdict(g.schema, i.text), i.verdict) << "libxml2: " << i.text;
            }
        }
    }
}

TEST(RelaxngQNameValues, VerdictsAgreeWithJing) {
    if (!have_jing()) QUORVEL_SKIP_WITHOUT_PEER("jing (package jing) is not installed");
    scratch_dir dir("quorvel-qname");
    ASSERT_TRUE(dir.ok());
    const std::vector<grammar_row> all = rows();
    for (size_t r = 0; r < all.size(); r++) {
        const grammar_row& g = all[r];
        SCOPED_TRACE(g.what);
        const std::vector<int> jing = jing_verdicts(dir, r, g);
        ASSERT_EQ(jing.size(), g.instances.size()) << "jing did not judge " << g.schema;
        for (size_t i = 0; i < jing.size(); i++) {
            EXPECT_EQ(jing[i], g.instances[i].verdict) << "jing: " << g.instances[i].text;
            EXPECT_EQ(library_verdict(g.schema, g.instances[i].text), jing[i]) << g.instances[i].text;
        }
    }
}

}  // namespace
