// "(path)[last()]" read from the end of the path: the node it gives must be
// the one the plain evaluation gives, written "[position() = last()]" so
// that every node of the path is gathered and the predicate tried on each,
// over paths of every shape (child and descendant steps, "//", predicates
// on earlier steps, wildcards, kind tests, names in namespaces, text runs,
// empty results) from the document and from nodes inside it. The walk from
// the end must stop at the last match, not visit the whole tree.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "quorvel.h"
#include "xpath/xpath.h"
#include "xpath/xpath_test_support.h"

namespace {

const char* const kDocuments[] = {
    "<r><a n='1'>x</a><a n='2'>y<b n='5'/>z</a><c/><item n='3'>one<b>two</b></item>"
    "<item n='4'><a>three</a><!--note--></item><?pi data?></r>",
    "<r xmlns:p='urn:p' xmlns:q='urn:q'><p:a>1</p:a><a>2<p:a>3</p:a></a><q:b><a/><p:b/></q:b>"
    "<b xmlns='urn:p'><a>4</a></b><p:c/></r>",
    "<r><b>1</b><b>2<![CDATA[ more]]> text</b><c><b>10</b><a>x<b/>y<![CDATA[z]]></a></c><item/>"
    "<!--c1--><c><!--c2--><a n='8'>e</a>tail</c></r>",
    "<!--top--><r><a><a><a n='7'>deep</a></a></a></r><?after end?>",
    "<r/>",
};

const char* const kPaths[] = {
    "//a", "//b", "//item", "//*", "//node()", "//text()", "//comment()", "//processing-instruction()",
    "//processing-instruction('pi')", "//element()", "//missing", "/r/a", "/r/*", "/r/node()", "/r/text()",
    "/r/c/node()", "/r/c/text()", "/r/*[2]/node()", "/r/a[last()]/b", "/r/*[@n]/*", "/r/*/b", "/*/*/*",
    "/descendant::a", "/descendant-or-self::node()", "/descendant-or-self::*", "/r/descendant::b",
    "/r/self::r/a", "/r/*[1]//node()", "/r/*//b", "//p:a", "//p:*", "//*:a", "//q:b/*", "/r/p:a",
    "//p:b", "/r/*[position() < 3]//text()", "/node()", "/comment()", "/r/item[b]/text()",
    "a", "*", "node()", "text()", ".//b", ".//node()", "descendant::*", "descendant-or-self::a", "*/b",
    "self::*/b", "./a",
};

// The nodes a result holds ("error" when it failed).
std::vector<quorvel_node*> nodes_of(quorvel_xpath_result* r) {
    std::vector<quorvel_node*> out;
    if (!r) return {reinterpret_cast<quorvel_node*>(1)};
    for (size_t i = 0; i < quorvel_xpath_result_count(r); i++) out.push_back(quorvel_xpath_result_get_node(r, i));
    quorvel_xpath_result_free(r);
    return out;
}

TEST(XpathLastFromEnd, GivesThePlainEvaluationsNode) {
    quorvel_xpath_ns_pair pairs[] = {{"p", "urn:p"}, {"q", "urn:q"}};
    quorvel_xpath_ns_set* ns = quorvel_xpath_ns_set_new_from_pairs(pairs, 2);
    ASSERT_NE(ns, nullptr);
    size_t found = 0, empty = 0;
    for (const char* xml : kDocuments) {
        xpath_test::doc_ptr d(xml);
        ASSERT_NE(d.doc, nullptr) << xml;
        // The document node and every element as the context node.
        std::vector<quorvel_node*> contexts{nullptr};
        quorvel_xpath_result* all = quorvel_xpath_eval(d.doc, nullptr, "//*");
        ASSERT_NE(all, nullptr);
        for (size_t i = 0; i < quorvel_xpath_result_count(all); i++)
            contexts.push_back(quorvel_xpath_result_get_node(all, i));
        quorvel_xpath_result_free(all);
        for (const char* path : kPaths)
            for (quorvel_node* context : contexts) {
                // Relative paths from the document node and absolute ones
                // from inside the tree as well.
                std::string fast = "(" + std::string(path) + ")[last()]";
                std::string plain = "(" + std::string(path) + ")[position() = last()]";
                SCOPED_TRACE(xml + std::string(" ") + fast);
                std::vector<quorvel_node*> want = nodes_of(quorvel_xpath_eval_ns(d.doc, context, plain.c_str(), ns));
                std::vector<quorvel_node*> got = nodes_of(quorvel_xpath_eval_ns(d.doc, context, fast.c_str(), ns));
                EXPECT_EQ(got, want);
                (want.empty() ? empty : found)++;
            }
    }
    quorvel_xpath_ns_set_free(ns);
    // The table meets both answers.
    EXPECT_GT(found, 100u);
    EXPECT_GT(empty, 100u);
}

// The path inside a longer expression, compiled and evaluated again: the
// same node each time.
TEST(XpathLastFromEnd, SameAnswerOnEveryEvaluation) {
    xpath_test::doc_ptr d(kDocuments[0]);
    ASSERT_NE(d.doc, nullptr);
    const struct {
        const char* expr;
        const char* expected;
    } rows[] = {
        {"string((//a)[last()])", "three"},
        {"string((//a)[last()]/@n)", ""},
        {"string((/r/a)[last()]/@n)", "2"},
        {"name((//*)[last()])", "a"},
        {"string((//text())[last()])", "three"},
        {"count((//z)[last()])", "0"},
        {"string((/r/*[@n > 2]/b)[last()])", "two"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expr);
        quorvel_xpath_compiled* compiled = quorvel_xpath_compile(row.expr);
        ASSERT_NE(compiled, nullptr);
        for (int round = 0; round < 3; round++) {
            quorvel_xpath_result* r = quorvel_xpath_compiled_eval(compiled, d.doc, nullptr);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(xpath_test::take(quorvel_xpath_result_string(r)), row.expected);
            quorvel_xpath_result_free(r);
        }
        quorvel_xpath_compiled_free(compiled);
    }
}

// A document of n groups, each with a subtree of its own, and the name
// searched for at the end: the walk from the end reads the top's children
// once and enters only the last group's subtree.
TEST(XpathLastFromEnd, FirstEvaluationStopsAtTheLastMatch) {
    const size_t n = 3000;
    std::string xml = "<db>";
    for (size_t i = 0; i < n; i++)
        xml += "<group><record id='" + std::to_string(i) + "'><name>n</name><v>1</v><v>2</v></record><other/></group>";
    xml += "</db>";
    xpath_test::doc_ptr d(xml.c_str());
    ASSERT_NE(d.doc, nullptr);
    const struct {
        const char* expr;
        const char* expected;
    } rows[] = {
        {"string((//record)[last()]/@id)", "2999"},
        {"string((/db/group/record)[last()]/@id)", "2999"},
        {"string((/db/group/descendant::record)[last()]/@id)", "2999"},
        {"string((//v)[last()])", "2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expr);
        uint64_t before = xpath_axis_node_counter() + xpath_vm_nodes_visited;
        quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, row.expr);
        uint64_t work = xpath_axis_node_counter() + xpath_vm_nodes_visited - before;
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(xpath_test::take(quorvel_xpath_result_string(r)), row.expected);
        quorvel_xpath_result_free(r);
        // The tree has 7 nodes a group; the top's children once, the
        // groups once more where the path names them, and a few beside.
        EXPECT_LT(work, 2 * n + 64);
    }
}

}  // namespace
