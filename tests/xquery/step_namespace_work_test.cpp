// A step's name test in XQuery, where nodes of several documents meet: an
// element is in no namespace when its document declares none and it has
// no prefix or URI of its own, which the step learns once from the nodes
// it starts at instead of looking each element's document up (a climb to
// the top of its tree per element). A step from many nodes (the names of
// every record) looks up the elements it reaches, as it did. The answers stay those of the
// namespaces each tree declares.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dom/dom.h"
#include "xquery_test_support.h"

namespace {

// n records, `depth` wrappers down.
std::string nested_records(size_t n, int depth) {
    std::string s;
    for (int i = 0; i < depth; i++) s += "<w>";
    s += "<records>";
    for (size_t i = 0; i < n; i++) s += "<record id='" + std::to_string(i) + "'><name>n</name></record>";
    s += "</records>";
    for (int i = 0; i < depth; i++) s += "</w>";
    return s;
}

struct climbed {
    uint64_t steps = 0;
    std::string answer;
};

climbed run_climbing(const std::string& text, const char* query) {
    climbed out;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    quorvel_xquery* q = quorvel_xquery_parse(query, std::char_traits<char>::length(query));
    if (doc && q) {
        quorvel_xpath_result_free(quorvel_xquery_eval(q, doc, nullptr));  // warm
        uint64_t before = dom_climb_steps;
        out.answer = xquery_test::show(quorvel_xquery_eval(q, doc, nullptr));
        out.steps = dom_climb_steps - before;
    }
    quorvel_xquery_free(q);
    quorvel_document_free(doc);
    return out;
}

TEST(XqueryStepNamespaces, ElementsOfAPlainDocumentCostNoClimb) {
    const char* const queries[] = {
        "count(for $r in //records/record return $r)",
        "count(for $r in /w/w/w/w/w/w/w/w/records/record group by $k := string($r/@id) return $k)",
    };
    for (const char* query : queries) {
        climbed small = run_climbing(nested_records(200, 8), query);
        climbed large = run_climbing(nested_records(400, 8), query);
        EXPECT_EQ(small.answer, "200") << query;
        EXPECT_EQ(large.answer, "400") << query;
        // Ten steps to the top for each record would be 2,000 more.
        EXPECT_LE(large.steps, small.steps + 50) << query << ": " << small.steps << " then " << large.steps;
    }
}

TEST(XqueryStepNamespaces, EachTreeKeepsItsOwnNamespaces) {
    const char* const cases[][2] = {
        // Constructed trees beside the plain document: a default namespace
        // puts the unprefixed children in it, a prefixed one does not.
        {"count(/records/record), count(<a xmlns='urn:u'><record/></a>/record)", "3 0"},
        {"count(<x:a xmlns:x='urn:u'><record/></x:a>/record)", "1"},
        {"count((/records, <records><record/></records>)/record)", "4"},
        {"count((/records, <records xmlns='urn:u'><record/></records>)/record)", "3"},
        {"declare namespace u = 'urn:u'; count(<records xmlns='urn:u'><record/></records>/u:record)", "1"},
        // A prefixed element of the plain document is in the XML namespace.
        {"count(/records/*:note), count(/records/note)", "1 0"},
    };
    const std::string plain = "<records><record/><record/><record/><xml:note/></records>";
    for (const auto& c : cases) {
        quorvel_document* doc = quorvel_parse_string(plain.data(), plain.size(), nullptr);
        quorvel_xquery* q = quorvel_xquery_parse(c[0], std::char_traits<char>::length(c[0]));
        EXPECT_EQ(doc && q ? xquery_test::show(quorvel_xquery_eval(q, doc, nullptr)) : "PARSE ERROR", c[1]) << c[0];
        quorvel_xquery_free(q);
        quorvel_document_free(doc);
    }
}

}  // namespace
