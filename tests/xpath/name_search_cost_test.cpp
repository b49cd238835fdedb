// Whole-tree searches of one name ("//x", "(//x)[last()]", "count(//x)",
// "(//x)[k]"): a second search of the name on the same document walks
// nothing, the work of the first grows with the document and no faster,
// and the answers stay those of a walk across names, namespaces, nesting,
// predicates and tree edits. Work is counted with the engine's counters.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dom/dom.h"
#include "quorvel.h"
#include "xpath/xpath.h"
#include "xpath/xpath_test_support.h"

namespace {

uint64_t search_work() { return xpath_axis_node_counter() + xpath_vm_nodes_visited; }

// n groups, each a record with a nested name and a sibling, then a last
// record: every element name but "db" occurs n times or more.
std::string search_records(size_t n) {
    std::string xml = "<db>";
    for (size_t i = 0; i < n; i++)
        xml += "<group><record id='" + std::to_string(i) + "'><name>n" + std::to_string(i) +
               "</name></record><other/></group>";
    xml += "<record id='last'/></db>";
    return xml;
}

struct evaluation {
    std::string answer;
    uint64_t work;
};

evaluation evaluate_once(quorvel_document* doc, const char* expr) {
    uint64_t before = search_work();
    quorvel_xpath_result* r = quorvel_xpath_eval(doc, nullptr, expr);
    evaluation e{"", search_work() - before};
    EXPECT_NE(r, nullptr) << expr << ": " << quorvel_document_last_error(doc);
    e.answer = xpath_test::take(quorvel_xpath_result_string(r));
    quorvel_xpath_result_free(r);
    return e;
}

const struct name_search_row {
    const char* expr;
    const char* small_answer;  // on 2,000 groups
    const char* large_answer;  // on 4,000 groups
} kNameSearchRows[] = {
    {"string((//record)[last()]/@id)", "last", "last"},
    {"string((//record)[last()-1]/@id)", "1999", "3999"},
    {"string((//name)[last()])", "n1999", "n3999"},
    {"string((//record)[3]/@id)", "2", "2"},
    {"count(//other)", "2000", "4000"},
    {"count(//record[@id])", "2001", "4001"},
    {"string((//other)[last()]/..//@id)", "1999", "3999"},
    {"count((//missing)[last()])", "0", "0"},
};

// The first search of a name walks the tree and keeps nothing; the second
// gathers the name's list with its walk; later ones read the list.
TEST(XpathNameSearchCost, SecondSearchOfANameGathersItsListAndLaterOnesWalkNothing) {
    for (const auto& row : kNameSearchRows) {
        SCOPED_TRACE(row.expr);
        xpath_test::doc_ptr small(search_records(2000).c_str());
        xpath_test::doc_ptr large(search_records(4000).c_str());
        ASSERT_NE(small.doc, nullptr);
        ASSERT_NE(large.doc, nullptr);
        evaluation small_first = evaluate_once(small.doc, row.expr);
        evaluation small_gathering = evaluate_once(small.doc, row.expr);
        evaluation small_second = evaluate_once(small.doc, row.expr);
        evaluation large_first = evaluate_once(large.doc, row.expr);
        evaluation large_gathering = evaluate_once(large.doc, row.expr);
        evaluation large_second = evaluate_once(large.doc, row.expr);
        for (const evaluation* e : {&small_first, &small_gathering, &small_second})
            EXPECT_EQ(e->answer, row.small_answer);
        for (const evaluation* e : {&large_first, &large_gathering, &large_second})
            EXPECT_EQ(e->answer, row.large_answer);
        // The first search meets the name's members at least, no more than
        // twice as much for twice the tree; the one that gathers the list
        // meets the tree (8,000 elements and more on the large document).
        EXPECT_LE(large_first.work, 2 * small_first.work + 64)
            << small_first.work << " then " << large_first.work;
        EXPECT_GE(large_gathering.work, 8000u);
        // Later ones read at most the members of the name, never the tree.
        EXPECT_LE(large_second.work, 4001u + 64) << large_gathering.work << " then " << large_second.work;
        EXPECT_LT(2 * large_second.work, large_gathering.work)
            << large_gathering.work << " then " << large_second.work;
    }
}

// n groups of a record in no namespace, one in urn:p, one in urn:q under
// the same prefix redeclared, and a sibling; then a last record of each.
std::string namespaced_records(size_t n) {
    std::string xml = "<db xmlns:p='urn:p'>";
    for (size_t i = 0; i < n; i++) {
        std::string id = std::to_string(i);
        xml += "<group><record id='" + id + "'/><p:record id='p" + id + "'><other/></p:record><p:record xmlns:p='urn:q' id='q" +
               id + "'/><other/></group>";
    }
    return xml + "<record id='last'/><p:record id='plast'/></db>";
}

evaluation evaluate_ns(quorvel_document* doc, const char* expr) {
    quorvel_xpath_ns_set* ns = quorvel_xpath_ns_set_new();
    EXPECT_NE(ns, nullptr);
    quorvel_xpath_ns_set_add(ns, "p", "urn:p");
    quorvel_xpath_ns_set_add(ns, "q", "urn:q");
    quorvel_xpath_ns_set_add(ns, "z", "urn:z");
    uint64_t before = search_work();
    quorvel_xpath_result* r = quorvel_xpath_eval_ns(doc, nullptr, expr, ns);
    evaluation e{"", search_work() - before};
    EXPECT_NE(r, nullptr) << expr << ": " << quorvel_document_last_error(doc);
    e.answer = xpath_test::take(quorvel_xpath_result_string(r));
    quorvel_xpath_result_free(r);
    quorvel_xpath_ns_set_free(ns);
    return e;
}

// Counting a name's elements, asking whether there are any and taking the
// one at a place read the name's kept list, not its members: an evaluation
// after the one that gathered the list does no more work on a document twice as large, on every form
// of the search, in and out of namespaces.
TEST(XpathNameSearchCost, CountsAndPlacesOfANameReadNoMember) {
    const struct {
        const char* expr;
        const char* small_answer;  // on 1,000 groups
        const char* large_answer;  // on 2,000 groups
    } rows[] = {
        {"count(//record)", "1001", "2001"},
        {"count(//p:record)", "1001", "2001"},
        {"count(//q:record)", "1000", "2000"},
        {"count(//z:record)", "0", "0"},
        {"count(/descendant::record)", "1001", "2001"},
        {"count(/descendant::p:record)", "1001", "2001"},
        {"count(/descendant-or-self::q:record)", "1000", "2000"},
        {"count(//other)", "2000", "4000"},
        {"count(//missing)", "0", "0"},
        {"exists(//q:record)", "true", "true"},
        {"empty(//p:record)", "false", "false"},
        {"boolean(//other)", "true", "true"},
        {"boolean(//z:record)", "false", "false"},
        {"not(//p:record)", "false", "false"},
        {"not(/descendant::missing)", "true", "true"},
        {"string((//record)[last()]/@id)", "last", "last"},
        {"string((//p:record)[last()]/@id)", "plast", "plast"},
        {"string((//q:record)[last()]/@id)", "q999", "q1999"},
        {"string((/descendant::q:record)[last()]/@id)", "q999", "q1999"},
        {"string((//record)[1]/@id)", "0", "0"},
        {"string((//record)[500]/@id)", "499", "499"},
        {"string((//p:record)[3]/@id)", "p2", "p2"},
        {"string((/descendant::p:record)[3]/@id)", "p2", "p2"},
        {"string((//other)[2]/..)", "", ""},
        {"count((//record)[2.5])", "0", "0"},
        {"count((//record)[0])", "0", "0"},
        {"count((//z:record)[1])", "0", "0"},
        {"count((//record)[1000000])", "0", "0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expr);
        xpath_test::doc_ptr small(namespaced_records(1000).c_str());
        xpath_test::doc_ptr large(namespaced_records(2000).c_str());
        ASSERT_NE(small.doc, nullptr);
        ASSERT_NE(large.doc, nullptr);
        evaluation small_first = evaluate_ns(small.doc, row.expr);
        EXPECT_EQ(evaluate_ns(small.doc, row.expr).answer, row.small_answer);  // gathers the list
        evaluation small_second = evaluate_ns(small.doc, row.expr);
        evaluation large_first = evaluate_ns(large.doc, row.expr);
        EXPECT_EQ(evaluate_ns(large.doc, row.expr).answer, row.large_answer);
        evaluation large_second = evaluate_ns(large.doc, row.expr);
        EXPECT_EQ(small_first.answer, row.small_answer);
        EXPECT_EQ(small_second.answer, row.small_answer);
        EXPECT_EQ(large_first.answer, row.large_answer);
        EXPECT_EQ(large_second.answer, row.large_answer);
        EXPECT_LE(large_second.work, small_second.work) << small_second.work << " then " << large_second.work;
        EXPECT_LT(large_second.work, 64u) << large_first.work << " then " << large_second.work;
    }
}

// The counts by namespace follow the changes of namespaces: an element
// given another namespace, a prefix declared again and a default namespace
// declared on the root.
TEST(XpathNameSearchCost, CountsByNamespaceFollowNamespaceChanges) {
    xpath_test::doc_ptr d("<r xmlns:p='urn:p'><x/><p:x/><y><x/></y><p:x/></r>");
    ASSERT_NE(d.doc, nullptr);
    auto count = [&](const char* expr) { return evaluate_ns(d.doc, expr).answer; };
    EXPECT_EQ(count("count(//x)"), "2");
    EXPECT_EQ(count("count(//p:x)"), "2");
    EXPECT_EQ(count("count(//x)"), "2");
    quorvel_element* root = quorvel_document_root(d.doc);
    auto* first = reinterpret_cast<quorvel_element*>(quorvel_node_first_child(reinterpret_cast<quorvel_node*>(root)));
    ASSERT_EQ(quorvel_element_set_namespace(first, "urn:p"), QUORVEL_OK);
    EXPECT_EQ(count("count(//x)"), "1");
    EXPECT_EQ(count("count(//p:x)"), "3");
    EXPECT_EQ(count("string((//p:x)[1]/..)"), "");
    EXPECT_EQ(quorvel_element_set_namespace(first, nullptr), QUORVEL_OK);
    EXPECT_EQ(count("count(//x)"), "2");
    EXPECT_EQ(count("count(//p:x)"), "2");
    auto* y = reinterpret_cast<quorvel_element*>(quorvel_node_next_sibling(
        quorvel_node_next_sibling(reinterpret_cast<quorvel_node*>(first))));
    ASSERT_EQ(quorvel_element_add_namespace_definition(y, nullptr, "urn:q"), QUORVEL_OK);
    EXPECT_EQ(count("count(//x)"), "1");
    EXPECT_EQ(count("count(//q:x)"), "1");
    EXPECT_EQ(count("exists((//q:x)[1])"), "true");
    ASSERT_EQ(quorvel_element_add_namespace_definition(root, nullptr, "urn:q"), QUORVEL_OK);
    EXPECT_EQ(count("count(//x)"), "0");
    EXPECT_EQ(count("count(//q:x)"), "2");
    EXPECT_EQ(count("count((//q:x)[last()])"), "1");
}

// Once the second search gathered the name's list, the last one is read
// from it alone.
TEST(XpathNameSearchCost, LastOfANameReadsOneMemberOnceItsListIsGathered) {
    const char* exprs[] = {"string((//record)[last()]/@id)", "string((//name)[last()])"};
    for (const char* expr : exprs) {
        SCOPED_TRACE(expr);
        xpath_test::doc_ptr d(search_records(4000).c_str());
        ASSERT_NE(d.doc, nullptr);
        evaluation first = evaluate_once(d.doc, expr);
        evaluation gathering = evaluate_once(d.doc, expr);
        evaluation third = evaluate_once(d.doc, expr);
        EXPECT_EQ(first.answer, gathering.answer);
        EXPECT_EQ(first.answer, third.answer);
        EXPECT_LT(third.work, 64u) << gathering.work << " then " << third.work;
    }
}

// The same answers on every evaluation, before and after the document's
// searches are read from kept lists or from its element index, and after
// edits of the tree between them.
TEST(XpathNameSearchCost, KeptSearchesFollowTheTreeAndItsNamespaces) {
    xpath_test::doc_ptr d(
        "<r xmlns:p='urn:p'><x>1</x><p:x>2</p:x><y><x>3<x>4</x></x></y><p:x>5</p:x><z xmlns='urn:d'><x>6</x></z></r>");
    ASSERT_NE(d.doc, nullptr);
    const struct {
        const char* expr;
        const char* before;  // the tree as parsed
        const char* after;   // with <x>7</x> appended to the root and the first x unlinked
    } rows[] = {
        {"string((//x)[last()])", "4", "7"},
        {"string((//x)[1])", "1", "34"},
        {"string((//x)[last()-1])", "34", "4"},
        {"count(//x)", "3", "3"},
        {"string((//p:x)[last()])", "5", "5"},
        {"count(//p:x)", "2", "2"},
        {"count(//*:x)", "6", "6"},
        {"string((//*:x)[last()])", "6", "7"},
        {"count(//d:x)", "1", "1"},
        {"string(//x[. = '4']/..)", "34", "34"},
        {"count(//x[x])", "1", "1"},
        {"count(//x/x)", "1", "1"},
        {"count(//y//x)", "2", "2"},
        {"count(/descendant::x[2])", "1", "1"},
        {"string(/descendant::x[2])", "34", "4"},
        {"exists(//x)", "true", "true"},
        {"empty(//w)", "true", "true"},
        {"string-join(//x, ',')", "1,34,4", "34,4,7"},
    };
    quorvel_xpath_ns_set* ns = quorvel_xpath_ns_set_new();
    ASSERT_NE(ns, nullptr);
    quorvel_xpath_ns_set_add(ns, "p", "urn:p");
    quorvel_xpath_ns_set_add(ns, "d", "urn:d");
    auto check = [&](bool edited) {
        // Enough rounds for kept lists and then the element index to be read.
        for (int round = 0; round < 12; round++) {
            for (const auto& row : rows) {
                SCOPED_TRACE(std::string(row.expr) + (edited ? " after edits" : "") + " round " + std::to_string(round));
                quorvel_xpath_result* r = quorvel_xpath_eval_ns(d.doc, nullptr, row.expr, ns);
                ASSERT_NE(r, nullptr) << quorvel_document_last_error(d.doc);
                EXPECT_EQ(xpath_test::take(quorvel_xpath_result_string(r)), edited ? row.after : row.before);
                quorvel_xpath_result_free(r);
            }
        }
    };
    check(false);
    quorvel_element* root = quorvel_document_root(d.doc);
    quorvel_element* added = quorvel_element_create(d.doc, "x");
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(quorvel_element_append_child(added, quorvel_text_node_create(d.doc, "7")),
              QUORVEL_OK);
    ASSERT_EQ(quorvel_element_append_child(root, reinterpret_cast<quorvel_node*>(added)), QUORVEL_OK);
    quorvel_node* first_x = quorvel_node_first_child(reinterpret_cast<quorvel_node*>(root));
    ASSERT_EQ(quorvel_node_unlink(first_x), QUORVEL_OK);
    check(true);
    quorvel_xpath_ns_set_free(ns);
}

// A renamed element leaves the lists of its old and new names.
TEST(XpathNameSearchCost, RenamingAnElementMovesItBetweenKeptSearches) {
    xpath_test::doc_ptr d("<r><a id='1'/><b id='2'/><a id='3'/></r>");
    ASSERT_NE(d.doc, nullptr);
    auto answer = [&](const char* expr) { return evaluate_once(d.doc, expr).answer; };
    EXPECT_EQ(answer("string((//a)[last()]/@id)"), "3");
    EXPECT_EQ(answer("count(//b)"), "1");
    EXPECT_EQ(answer("string((//a)[last()]/@id)"), "3");
    quorvel_node* last_a = quorvel_node_last_child(reinterpret_cast<quorvel_node*>(quorvel_document_root(d.doc)));
    ASSERT_EQ(quorvel_element_set_name(reinterpret_cast<quorvel_element*>(last_a), "b"), QUORVEL_OK);
    EXPECT_EQ(answer("string((//a)[last()]/@id)"), "1");
    EXPECT_EQ(answer("count(//b)"), "2");
    EXPECT_EQ(answer("string((//b)[last()]/@id)"), "3");
}

}  // namespace

// A name's element list is gathered by its second whole-tree search, not
// its first: a query that runs once pays for the walk it needs and no
// list it never reads again. Each row searches "record" in another way.
TEST(XpathNameSearchCost, FirstSearchOfANameGathersNoList) {
    const char* const queries[] = {
        "count(//record[@id='3'])",
        "//record[@id]",
        "count(//record)",
        "string((//record)[last()]/@id)",
        "//record",
    };
    for (const char* q : queries) {
        SCOPED_TRACE(q);
        xpath_test::doc_ptr d(search_records(50).c_str());
        ASSERT_NE(d.doc, nullptr);
        uint64_t walked = 0;
        auto kept = [&] { return quorvel_element_name_list_get(d.doc, "record", 6, false, &walked) != nullptr; };
        quorvel_xpath_result_free(quorvel_xpath_eval(d.doc, nullptr, q));
        EXPECT_FALSE(kept());
        quorvel_xpath_result_free(quorvel_xpath_eval(d.doc, nullptr, q));
        EXPECT_TRUE(kept());
        EXPECT_EQ(evaluate_once(d.doc, q).answer, evaluate_once(d.doc, q).answer);
    }
}
