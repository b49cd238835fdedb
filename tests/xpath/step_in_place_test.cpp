// Steps whose nodes are built in place in the step's set: positional and
// other predicates on every axis, over sets whose nodes nest or not, give
// libxml2's answers and the same nodes with the machine on and off; and a
// leading position stops the walk of a node's children there, so its cost
// does not grow with the children after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "quorvel.h"
#include "xpath/libxml2_oracle.h"
#include "xpath/vm_compare.h"
#include "xpath/xpath.h"
#include "xpath/xpath_test_support.h"

namespace {

// b elements that nest (inside b and inside a), with items among other
// children, text, comments and attributes.
const char* const kNestedDocument =
    "<r><a><b k='1'><item n='1'>i1</item><x/><item n='2' k='y'>i2</item>t<c>c1</c>"
    "<a><b><!--c--><item n='3'>i3</item><c>c2</c><b><x/><item n='4' k='z'>i4</item><item n='5'>i5</item></b>"
    "</b><c>c3</c></a><item n='6'>i6</item><c>c4</c></b><b><c>c5</c></b></a>"
    "<b><x/><x/></b><a><b><item n='7' k='w'>i7</item><c>c6</c><c>c7</c></b></a>"
    "<q:b xmlns:q='urn:q'><item n='8'>i8</item></q:b></r>";

const char* const kPaths[] = {
    "//b/item[1]",
    "//b/item[2]",
    "//b/item[3]",
    "//b/item[last()]",
    "//b/item[position() < 3]",
    "//b/item[1][@k]",
    "//b/item[@k][1]",
    "//b/item[@k][2]",
    "//b/item[1.5]",
    "//b/item[0]",
    "//b/item[-1]",
    "//b/*[1]",
    "//b/*[2][self::item]",
    "//b/node()[1]",
    "//b/text()[1]",
    "//a/b/c",
    "//a/b/c[2]",
    "//a/b/item[1]",
    "//a/b/b/item[2]",
    "/r/a/b/item[1]",
    "//*[item]/item[1]",
    "//b//item[1]",
    "//b/descendant::item[1]",
    "//b/descendant::item[2]",
    "//item/ancestor::b[1]",
    "//item/ancestor::b[2]",
    "//item/ancestor-or-self::*[2]",
    "//item/preceding-sibling::*[1]",
    "//item/preceding-sibling::item[1]",
    "//item/following-sibling::item[1]",
    "//item/following-sibling::*[2]",
    "//item/parent::b[1]",
    "//c/preceding::item[1]",
    "//c/following::item[1]",
    "//b/self::b[1]",
    "//b/@k",
    "//b/item/@k",
    "//b/item[1]/@n",
    "//b[item[2]]/c[1]",
    "(//b/item[1])[last()]",
    "(//b)[last()]/item[1]",
};

TEST(XpathStepInPlace, PathsGiveTheOraclesCountsAndFirstNodes) {
    xpath_test::doc_ptr d(kNestedDocument);
    ASSERT_NE(d.doc, nullptr);
    xpath_oracle::document theirs(kNestedDocument);
    ASSERT_TRUE(theirs.ok());
    vm_compare::vm_switch restore;
    for (int vm = 0; vm < 2; vm++) {
        xpath_vm_set_enabled(vm);
        for (const char* path : kPaths) {
            for (const std::string& expr :
                 {"count(" + std::string(path) + ")", "string((" + std::string(path) + ")[1])",
                  "sum(" + std::string(path) + "/@n)"}) {
                SCOPED_TRACE(expr + (vm ? " (machine)" : " (tree-walker)"));
                quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, expr.c_str());
                ASSERT_NE(r, nullptr) << quorvel_document_last_error(d.doc);
                std::string ours = xpath_test::take(quorvel_xpath_result_string(r));
                quorvel_xpath_result_free(r);
                std::string expected = theirs.eval(expr);
                bool number = expected.rfind("number:", 0) == 0;
                EXPECT_EQ((number ? "number:" : "string:") + ours, expected);
            }
        }
    }
}

TEST(XpathStepInPlace, MachineAndTreeWalkerGiveTheSameNodes) {
    xpath_test::doc_ptr d(kNestedDocument);
    ASSERT_NE(d.doc, nullptr);
    for (const char* path : kPaths) EXPECT_EQ(vm_compare::compare(d.doc, nullptr, path), "") << path;
}

// n b elements, each with `before` other children ahead of its items and
// `items` items; nested: every b holds the next one after its items.
std::string wide_items(size_t n, size_t before, size_t items, bool nested) {
    std::string xml = "<r>", closing;
    for (size_t i = 0; i < n; i++) {
        std::string b = "<b>";
        for (size_t k = 0; k < before; k++) b += "<x/>";
        for (size_t k = 0; k < items; k++) b += "<item/>";
        if (nested) {
            xml += b;
            closing += "</b>";
        } else {
            xml += b + "</b>";
        }
    }
    return xml + closing + "</r>";
}

uint64_t axis_work() { return xpath_axis_node_counter() + xpath_vm_nodes_visited; }

// Work and answer of expr on the document, the machine on or off.
uint64_t work_of(const std::string& xml, const char* expr, int vm, std::string* answer) {
    xpath_test::doc_ptr d(xml.c_str());
    EXPECT_NE(d.doc, nullptr);
    if (!d.doc) return 0;
    vm_compare::vm_switch restore;
    xpath_vm_set_enabled(vm);
    uint64_t before = axis_work();
    quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, expr);
    uint64_t work = axis_work() - before;
    EXPECT_NE(r, nullptr) << quorvel_document_last_error(d.doc);
    *answer = xpath_test::take(quorvel_xpath_result_string(r));
    quorvel_xpath_result_free(r);
    return work;
}

TEST(XpathStepInPlace, LeadingPositionStopsTheWalkOfTheChildren) {
    const struct {
        const char* expr;
        const char* inputs;  // the same path without its last step
    } cases[] = {
        {"count(//b/item[1])", "count(//b)"},
        {"count(//b/item[3])", "count(//b)"},
        {"count(/r/b/item[2])", "count(/r/b)"},
        {"count(//b/item[2][not(@k)])", "count(//b)"},
        {"count(//b/*[1])", "count(//b)"},
    };
    const size_t n = 40, few = 4, many = 400;
    for (bool nested : {false, true}) {
        for (int vm = 0; vm < 2; vm++) {
            for (const auto& c : cases) {
                // /r/b reaches only the top b of the nested document.
                if (nested && std::string(c.expr).rfind("count(/r/", 0) == 0) continue;
                SCOPED_TRACE(std::string(c.expr) + (nested ? " nested" : " flat") + (vm ? " (machine)" : ""));
                bool any_child = std::string(c.expr).find("/*[") != std::string::npos;
                size_t before = any_child ? 0 : 3;
                std::string small_xml = wide_items(n, before, few, nested);
                std::string large_xml = wide_items(n, before, many, nested);
                std::string small_answer, large_answer, ignored;
                // The work of the last step alone: the path's less the
                // work of reaching its inputs.
                uint64_t small = work_of(small_xml, c.expr, vm, &small_answer);
                uint64_t large = work_of(large_xml, c.expr, vm, &large_answer);
                uint64_t small_inputs = work_of(small_xml, c.inputs, vm, &ignored);
                uint64_t large_inputs = work_of(large_xml, c.inputs, vm, &ignored);
                EXPECT_EQ(small_answer, std::to_string(n));
                EXPECT_EQ(large_answer, std::to_string(n));
                ASSERT_GE(small, small_inputs);
                ASSERT_GE(large, large_inputs);
                // The items after the position are never met: a hundred
                // times as many of them cost no more.
                EXPECT_LE(large - large_inputs, small - small_inputs + n)
                    << small << " - " << small_inputs << " then " << large << " - " << large_inputs;
            }
        }
    }
}

}  // namespace
