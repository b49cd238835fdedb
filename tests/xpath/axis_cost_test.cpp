// Costs that must grow with the input, not faster: the namespace axis of
// an element that declares many prefixes, and the last element of a name
// searched over the whole tree. Work is counted with the engine's counters
// (nodes and declarations the axis steps meet, nodes the machine visits).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "quorvel.h"
#include "xpath/xpath.h"
#include "xpath/xpath_test_support.h"

namespace {

uint64_t axis_work() { return xpath_axis_node_counter() + xpath_vm_nodes_visited; }

std::string many_prefixes(size_t n, bool nested) {
    std::string xml = "<r";
    size_t half = nested ? n / 2 : n;
    for (size_t i = 0; i < half; i++) xml += " xmlns:p" + std::to_string(i) + "='urn:" + std::to_string(i) + "'";
    xml += "><e";
    // Nested: the inner element redeclares half of them and adds the rest.
    for (size_t i = half / 2; nested && i < n; i++)
        xml += " xmlns:p" + std::to_string(i) + "='urn:in" + std::to_string(i) + "'";
    xml += "/></r>";
    return xml;
}

// Work and answer of count(namespace::*) on the element //e of a document.
uint64_t namespace_work(const std::string& xml, const char* expr, std::string* answer) {
    xpath_test::doc_ptr d(xml.c_str());
    EXPECT_NE(d.doc, nullptr);
    if (!d.doc) return 0;
    uint64_t before = axis_work();
    quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, expr);
    uint64_t work = axis_work() - before;
    EXPECT_NE(r, nullptr) << expr;
    *answer = xpath_test::take(quorvel_xpath_result_string(r));
    quorvel_xpath_result_free(r);
    return work;
}

TEST(XpathAxisCost, NamespaceAxisIsLinearInTheDeclarations) {
    const struct {
        const char* expr;
        bool nested;
        size_t beside;  // namespace nodes counted beside the n prefixes
    } cases[] = {
        {"count(/r/e/namespace::*)", false, 1},
        {"count(/*/*/namespace::*)", true, 1},
        {"count(//e/namespace::*[starts-with(name(), 'p')])", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        std::string small_answer, large_answer;
        const size_t n = 2000;
        uint64_t small = namespace_work(many_prefixes(n, c.nested), c.expr, &small_answer);
        uint64_t large = namespace_work(many_prefixes(2 * n, c.nested), c.expr, &large_answer);
        // Every prefix once, and xml where counted.
        EXPECT_EQ(small_answer, std::to_string(n + c.beside));
        EXPECT_EQ(large_answer, std::to_string(2 * n + c.beside));
        EXPECT_GT(small, 0u);
        EXPECT_LE(large, 2 * small + small / 4) << small << " then " << large;
    }
}

TEST(XpathAxisCost, NearestDeclarationOfEachPrefixWins) {
    xpath_test::doc_ptr d(
        "<r xmlns:a='urn:a' xmlns:b='urn:b' xmlns='urn:d'><s xmlns:a='urn:a2' xmlns=''><t xmlns:c='urn:c'/></s></r>");
    ASSERT_NE(d.doc, nullptr);
    const struct {
        const char* expr;
        const char* expected;
    } rows[] = {
        {"count(//*:t/namespace::*)", "4"},
        {"string(//*:t/namespace::a)", "urn:a2"},
        {"string(//*:t/namespace::b)", "urn:b"},
        {"string(//*:t/namespace::c)", "urn:c"},
        {"count(//*:t/namespace::*[name() = ''])", "0"},
        {"count(/*/namespace::*[name() = ''])", "1"},
        // Named namespace nodes have names in no namespace.
        {"count(//*:t/namespace::Q{}*)", "4"},
        {"count(/*/namespace::Q{}*)", "3"},
        {"string(//*:t/namespace::Q{}c)", "urn:c"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expr);
        quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, row.expr);
        ASSERT_NE(r, nullptr) << quorvel_document_last_error(d.doc);
        EXPECT_EQ(xpath_test::take(quorvel_xpath_result_string(r)), row.expected);
        quorvel_xpath_result_free(r);
    }
}

std::string records(size_t n) {
    std::string xml = "<db>";
    for (size_t i = 0; i < n; i++)
        xml += "<group><record id='" + std::to_string(i) + "'><name>n</name></record><other/></group>";
    xml += "<record id='last'/></db>";
    return xml;
}

// Work of the tenth evaluation of a compiled expression (the element index
// is made by then) and its answer.
uint64_t last_record_work(size_t n, const char* expr, std::string* answer) {
    xpath_test::doc_ptr d(records(n).c_str());
    EXPECT_NE(d.doc, nullptr);
    if (!d.doc) return 0;
    quorvel_xpath_compiled* compiled = quorvel_xpath_compile(expr);
    EXPECT_NE(compiled, nullptr);
    uint64_t work = 0;
    for (int round = 0; round < 10; round++) {
        uint64_t before = axis_work();
        quorvel_xpath_result* r = quorvel_xpath_compiled_eval(compiled, d.doc, nullptr);
        work = axis_work() - before;
        EXPECT_NE(r, nullptr);
        *answer = xpath_test::take(quorvel_xpath_result_string(r));
        quorvel_xpath_result_free(r);
    }
    quorvel_xpath_compiled_free(compiled);
    return work;
}

TEST(XpathAxisCost, LastOfAWholeTreeSearchReadsTheIndex) {
    const struct {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"string((//record)[last()]/@id)", "last"},
        {"string((//name)[last()]/..//@id)", "4999"},
        {"count((//missing)[last()])", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        std::string small_answer, large_answer;
        uint64_t small = last_record_work(2500, c.expr, &small_answer);
        uint64_t large = last_record_work(5000, c.expr, &large_answer);
        EXPECT_EQ(large_answer, c.expected);
        EXPECT_LE(large, 2 * small + 64) << small << " then " << large;
        // Far less than a walk of the 5,000 records.
        EXPECT_LT(large, 5000u);
    }
}

TEST(XpathAxisCost, LastOfAWholeTreeSearchKeepsItsMeaning) {
    xpath_test::doc_ptr d("<r xmlns:p='urn:p'><x>1</x><p:x>2</p:x><y><x>3</x></y><p:x>4</p:x></r>");
    ASSERT_NE(d.doc, nullptr);
    const struct {
        const char* expr;
        const char* expected;
    } rows[] = {
        {"string((//x)[last()])", "3"},
        {"string((//p:x)[last()])", "4"},
        {"string((//*:x)[last()])", "4"},
        {"string((/r/x)[last()])", "1"},
        {"string((//y/x)[last()])", "3"},
        {"count((//z)[last()])", "0"},
    };
    quorvel_xpath_ns_set* ns = quorvel_xpath_ns_set_new();
    ASSERT_NE(ns, nullptr);
    quorvel_xpath_ns_set_add(ns, "p", "urn:p");
    // Enough rounds for the element index to be made and used.
    for (int round = 0; round < 12; round++) {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.expr);
            quorvel_xpath_result* r = quorvel_xpath_eval_ns(d.doc, nullptr, row.expr, ns);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(xpath_test::take(quorvel_xpath_result_string(r)), row.expected);
            quorvel_xpath_result_free(r);
        }
    }
    quorvel_xpath_ns_set_free(ns);
}

}  // namespace
