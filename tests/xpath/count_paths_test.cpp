// count(), exists(), empty() and boolean() of a path count its nodes as
// its last step makes them, with no set built: on paths whose steps could
// give a node twice or out of document order (nested inputs, parents,
// ancestors, unions, positions on each form), the count is the number of
// nodes in the path's own set, the truth values follow it, and both agree
// with libxml2 and with the tree-walker.
#include <gtest/gtest.h>

#include <string>

#include "quorvel.h"
#include "xpath/libxml2_oracle.h"
#include "xpath/vm_compare.h"
#include "xpath/xpath.h"
#include "xpath/xpath_test_support.h"

namespace {

// a and b nest in each other and in themselves; items and c among other
// children, text, comments and attributes; one b in a namespace.
const char* const kCountedNesting =
    "<r><a><b k='1'><item n='1'>i1</item><x/><item n='2' k='y'>i2</item>t<c>c1</c>"
    "<a><b><!--c--><item n='3'>i3</item><c>c2</c><b><x/><item n='4' k='z'>i4</item><item n='5'>i5</item></b>"
    "</b><c>c3</c></a><item n='6'>i6</item><c>c4</c></b><b><c>c5</c></b></a>"
    "<b><x/><x/></b><a><b><item n='7' k='w'>i7</item><c>c6</c><c>c7</c></b><a><a><b/></a></a></a>"
    "<q:b xmlns:q='urn:q'><item n='8'>i8</item></q:b></r>";

const char* const kCountedPaths[] = {
    "//a//b",
    "//a//b/item",
    "//a//b//item",
    "//b/..",
    "//item/..",
    "//b/item/..",
    "//*/ancestor::*",
    "//item/ancestor::b",
    "//item/ancestor-or-self::*",
    "//c/preceding-sibling::*",
    "//c/following-sibling::item",
    "//b | //a",
    "//b/c | //a/b/c",
    "//item | //b/item[1]",
    "(//b | //c)/item",
    "//b/item[1]",
    "//b/item[2]",
    "//b/item[last()]",
    "//b/item[position() > 1]",
    "//b/*[1]",
    "//b/node()[1]",
    "//b/text()",
    "//b//item[1]",
    "//b/descendant::item[1]",
    "//a/descendant-or-self::b/item[2]",
    "/descendant::b/child::item[1]",
    "//a/b/c",
    "//a/b/c[2]",
    "//a//b/c[1]",
    "//a/a/b",
    "//a/b/b/item",
    "/r/a//b/c",
    "/r/*/b",
    "//b[item]/c[1]",
    "//b/item[@k][1]",
    "//b/item[1][@k]",
    "//b/self::b",
    "//b/self::b/item/parent::b",
    "//b/@k",
    "//item/@*",
    "//a/b/item/@n",
    "//*",
    "//*/*[1]",
    "//missing/item",
    "/r/a/b[1]/item",
    "(//item)[3]",
    "(//b)[last()]/item",
    "//*[2]",
    "//node()[1]",
    "//item[1]",
    "//c[2]",
    "//text()[2]",
    "/r//b/item[1]",
    "/r/a//item[2]",
    "//b/item[1]//text()[1]",
};

TEST(XpathCountPaths, CountsAreTheSizesOfTheSets) {
    xpath_test::doc_ptr d(kCountedNesting);
    ASSERT_NE(d.doc, nullptr);
    xpath_oracle::document theirs(kCountedNesting);
    ASSERT_TRUE(theirs.ok());
    vm_compare::vm_switch restore;
    for (int vm = 0; vm < 2; vm++) {
        xpath_vm_set_enabled(vm);
        for (const char* path : kCountedPaths) {
            SCOPED_TRACE(std::string(path) + (vm ? " (machine)" : " (tree-walker)"));
            quorvel_xpath_result* set = quorvel_xpath_eval(d.doc, nullptr, path);
            ASSERT_NE(set, nullptr) << quorvel_document_last_error(d.doc);
            size_t size = quorvel_xpath_result_count(set);
            quorvel_xpath_result_free(set);
            std::string count = "count(" + std::string(path) + ")";
            EXPECT_EQ(theirs.eval(count), "number:" + std::to_string(size));
            const std::string any = size ? "true" : "false", none = size ? "false" : "true";
            const struct {
                std::string expr, answer;
            } uses[] = {
                {count, std::to_string(size)},
                {"exists(" + std::string(path) + ")", any},
                {"empty(" + std::string(path) + ")", none},
                {"boolean(" + std::string(path) + ")", any},
                {"not(" + std::string(path) + ")", none},
            };
            // Twice: the second evaluation reads what the first kept.
            for (int round = 0; round < 2; round++)
                for (const auto& use : uses) {
                    quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, use.expr.c_str());
                    ASSERT_NE(r, nullptr) << use.expr << ": " << quorvel_document_last_error(d.doc);
                    EXPECT_EQ(xpath_test::take(quorvel_xpath_result_string(r)), use.answer) << use.expr;
                    quorvel_xpath_result_free(r);
                }
        }
    }
}

TEST(XpathCountPaths, MachineAndTreeWalkerCountAlike) {
    xpath_test::doc_ptr d(kCountedNesting);
    ASSERT_NE(d.doc, nullptr);
    for (const char* path : kCountedPaths) {
        EXPECT_EQ(vm_compare::compare(d.doc, nullptr, path), "") << path;
        for (const char* call : {"count", "exists", "empty", "boolean", "not"}) {
            std::string expr = std::string(call) + "(" + path + ")";
            EXPECT_EQ(vm_compare::compare(d.doc, nullptr, expr.c_str()), "") << expr;
        }
    }
}

// Paths counted from a context element below the document node count
// the nodes inside that element only.
TEST(XpathCountPaths, CountsFromAContextElementStayInside) {
    xpath_test::doc_ptr d(kCountedNesting);
    ASSERT_NE(d.doc, nullptr);
    quorvel_element* root = quorvel_document_root(d.doc);
    auto* first_a = reinterpret_cast<quorvel_node*>(quorvel_node_first_child(reinterpret_cast<quorvel_node*>(root)));
    const struct {
        const char* expr;
        const char* answer;
    } rows[] = {
        {"count(.//b/item[1])", "3"},
        {"count(b/item)", "3"},
        {"count(.//a/b/c)", "1"},
        {"count(.//item/..)", "3"},
        {"exists(.//q:b)", "false"},
        {"boolean(b/a/b/b)", "true"},
        {"boolean(a/b/b)", "false"},
        {"empty(.//c[3])", "true"},
    };
    quorvel_xpath_ns_set* ns = quorvel_xpath_ns_set_new();
    ASSERT_NE(ns, nullptr);
    quorvel_xpath_ns_set_add(ns, "q", "urn:q");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expr);
        quorvel_xpath_result* r = quorvel_xpath_eval_ns(d.doc, first_a, row.expr, ns);
        ASSERT_NE(r, nullptr) << quorvel_document_last_error(d.doc);
        EXPECT_EQ(xpath_test::take(quorvel_xpath_result_string(r)), row.answer);
        quorvel_xpath_result_free(r);
    }
    quorvel_xpath_ns_set_free(ns);
}

}  // namespace
