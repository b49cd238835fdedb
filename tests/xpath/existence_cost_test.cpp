// A path asked only whether it has a node (a predicate, exists(), empty(),
// boolean(), not(), an operand of and/or, a condition) stops at its first
// node: the work of such a question over every node of a long run of
// siblings grows with the run, not with its square. Work is counted with
// the engine's counters (nodes the axis steps meet, nodes the machine
// visits), never with a clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "quorvel.h"
#include "xpath/xpath.h"
#include "xpath/xpath_test_support.h"

namespace {

uint64_t axis_work() { return xpath_axis_node_counter() + xpath_vm_nodes_visited; }

// A root with n children e, every third of them with an attribute k and a
// child c, so that tests of attributes and children find one soon.
std::string siblings(size_t n) {
    std::string xml = "<r>";
    for (size_t i = 0; i < n; i++) {
        if (i % 3 == 0) xml += "<e k='" + std::to_string(i) + "'><c/></e>";
        else xml += "<e/>";
    }
    xml += "</r>";
    return xml;
}

struct answer {
    std::string text;
    uint64_t work;
};

answer run(size_t n, const char* expr, int version) {
    xpath_test::doc_ptr d(siblings(n).c_str());
    EXPECT_NE(d.doc, nullptr);
    if (!d.doc) return {"", 0};
    int status = 0;
    uint64_t before = axis_work();
    quorvel_xpath_result* r = quorvel_xpath_eval_versioned(d.doc, nullptr, expr, version, &status);
    uint64_t work = axis_work() - before;
    EXPECT_NE(r, nullptr) << expr << ": " << quorvel_document_last_error(d.doc);
    std::string text = xpath_test::take(quorvel_xpath_result_string(r));
    quorvel_xpath_result_free(r);
    return {text, work};
}

// Where positions count, every node of the axis is still there to count:
// the first node alone does not decide.
void positions_still_count() {
    xpath_test::doc_ptr d("<r><a/><b k='1'/><a k='2'/><b/><a k='3'><c/></a><b/></r>");
    ASSERT_NE(d.doc, nullptr);
    const struct {
        const char* expr;
        const char* expected;
    } rows[] = {
        {"count(/r/*[following-sibling::*[2]])", "4"},
        {"count(/r/*[following-sibling::*[last()][self::a]])", "0"},
        {"count(/r/*[following-sibling::*[last()][self::b]])", "5"},
        {"count(/r/*[following-sibling::a[position() = 2]])", "2"},
        {"count(/r/*[preceding-sibling::*[1][@k]])", "3"},
        {"count(/r/*[preceding-sibling::*[1][self::a]])", "3"},
        {"count(/r/*[following::*[3][self::c]])", "1"},
        {"count(/r/*[preceding::*[2][@k = '1']])", "1"},
        {"count(/r/*[(following-sibling::*)[2]])", "4"},
        {"count(/r/*[(following-sibling::* | preceding-sibling::*)[@k][3]])", "3"},
        {"count(/r/*[following-sibling::*[@k][last()]/c])", "4"},
        {"count(/r/*[ancestor::*[1][self::r]])", "6"},
        {"count(//*[ancestor::*[2]])", "1"},
        {"count(/r/*[not(following-sibling::*[2])])", "2"},
        {"count(/r/*[@k][following-sibling::*[1][self::b]])", "2"},
        {"count(/r/*[following-sibling::*[position() = last()]/preceding-sibling::*[1][self::a]])", "5"},
    };
    for (int version : {QUORVEL_XPATH_10, QUORVEL_XPATH_31}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.expr);
            int status = 0;
            quorvel_xpath_result* r = quorvel_xpath_eval_versioned(d.doc, nullptr, row.expr, version, &status);
            ASSERT_NE(r, nullptr) << quorvel_document_last_error(d.doc);
            EXPECT_EQ(xpath_test::take(quorvel_xpath_result_string(r)), row.expected);
            quorvel_xpath_result_free(r);
        }
    }
}

// An existence test meets the failures of the nodes it reads, and a path
// over atomic items keeps its own answer or error.
void failures_and_atomic_items_keep_their_meaning() {
    xpath_test::doc_ptr d("<r><a n='x'/><a n='2'/></r>");
    ASSERT_NE(d.doc, nullptr);
    const struct {
        const char* expr;
        const char* expected;  // NULL: an error
    } rows[] = {
        {"exists(/r/a[xs:integer(@n) = 2])", nullptr},
        {"exists(/r/a[@n = 2])", nullptr},
        // A step from an atomic item is a type error (XPTY0019).
        {"exists((1, 2)/r)", nullptr},
        {"exists((/r/a, 1)/@n)", nullptr},
        {"exists((/r/a, 1)/r)", nullptr},
        {"boolean(/r/a/@n)", "true"},
        {"empty(/r/a[@n = 'y'])", "true"},
        {"not(/r/b | /r/a/c)", "true"},
        {"exists(/r/a[2]/following-sibling::node())", "false"},
        {"exists(/r/a[1]/following-sibling::node())", "true"},
        {"/r/a[1] and /r/b", "false"},
        {"/r/b or /r/a[@n = 'x']", "true"},
        {"count(/r/a[(1, 2)[. = 2] and true()])", "2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expr);
        int status = 0;
        quorvel_xpath_result* r = quorvel_xpath_eval_versioned(d.doc, nullptr, row.expr, QUORVEL_XPATH_31, &status);
        if (!row.expected) {
            EXPECT_EQ(r, nullptr);
        } else {
            ASSERT_NE(r, nullptr) << quorvel_document_last_error(d.doc);
            EXPECT_EQ(xpath_test::take(quorvel_xpath_result_string(r)), row.expected);
        }
        quorvel_xpath_result_free(r);
    }
}

TEST(XpathExistenceCost, ExistenceTestsStopAtTheFirstNode) {
    const size_t n = 1500;
    const struct {
        const char* expr;
        const char* small;  // the answer over n siblings
        const char* large;  // over twice as many
        bool xpath10;       // also under XPath 1.0 rules
    } cases[] = {
        {"count(//*[following-sibling::*])", "1499", "2999", true},
        {"count(/r/*[following-sibling::e])", "1499", "2999", true},
        {"count(/r/e[preceding-sibling::*])", "1499", "2999", true},
        {"count(/r/e[following::*])", "1499", "2999", true},
        {"count(/r/e[preceding::e])", "1499", "2999", true},
        {"count(/r/e[not(following-sibling::*)])", "1", "1", true},
        {"count(/r/e[boolean(following-sibling::*)])", "1499", "2999", true},
        {"count(/r/e[following-sibling::*[@k]])", "1497", "2997", true},
        {"count(/r/e[following-sibling::*/c])", "1497", "2997", true},
        {"count(/r/e[following-sibling::*//c])", "1497", "2997", true},
        {"count(/r/e[following-sibling::e[c] or @k])", "1498", "2998", true},
        {"count(/r/e[following-sibling::e | preceding-sibling::e])", "1500", "3000", true},
        {"count(/r/e[following-sibling::e and preceding-sibling::e])", "1498", "2998", true},
        {"count(/r/e[ancestor-or-self::r/following-sibling::x or following-sibling::*])", "1499", "2999", true},
        {"count(/r/e/@k[../following-sibling::*])", "500", "1000", true},
        {"count(/r/e[empty(following-sibling::e)])", "1", "1", false},
        {"count(/r/e[exists(following-sibling::e)])", "1499", "2999", false},
        {"count(/r/e[(.)/following-sibling::e])", "1499", "2999", false},
        {"count(/r/e[if (following-sibling::e) then true() else false()])", "1499", "2999", false},
        {"count(/r/e[some $x in . satisfies $x/following-sibling::e])", "1499", "2999", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        for (int version : {QUORVEL_XPATH_10, QUORVEL_XPATH_31}) {
            if (version == QUORVEL_XPATH_10 && !c.xpath10) continue;
            answer small = run(n, c.expr, version);
            answer large = run(2 * n, c.expr, version);
            EXPECT_EQ(small.text, c.small);
            EXPECT_EQ(large.text, c.large);
            // Twice the siblings, about twice the work: a walk of every
            // sibling for each one would be four times.
            EXPECT_LE(large.work, 2 * small.work + small.work / 4 + 64) << small.work << " then " << large.work;
            EXPECT_LT(large.work, 40 * 2 * n);
        }
    }
    positions_still_count();
    failures_and_atomic_items_keep_their_meaning();
}

}  // namespace
