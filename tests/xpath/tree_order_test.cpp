// Order among nodes of different trees (tokens of two str:tokenize calls,
// temporary trees, documents read with document(), nodes a query builds):
// the same query over the same input puts them in the same order on every
// evaluation, whatever else the process allocated before, in both
// evaluators. Trees of different documents come in the order the documents
// were made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "quorvel.h"
#include "support/scratch_dir.h"
#include "vm_compare.h"
#include "xpath_test_support.h"
#include "xslt/xslt_run_support.h"

namespace {

// Memory the process holds between two evaluations, changed on every round
// so that the blocks the next evaluation gets lie elsewhere each time:
// documents of several sizes (their element blocks go back to the thread's
// recycle lists when freed) and plain blocks.
struct allocation_churn {
    std::deque<quorvel_document*> docs;
    std::deque<void*> blocks;

    void round(int i) {
        std::string xml = "<c>";
        for (int k = 0; k < (i * 37) % 1500; k++) xml += "<e/>";
        xml += "</c>";
        docs.push_back(quorvel_parse_string(xml.data(), xml.size(), nullptr));
        blocks.push_back(std::malloc(static_cast<size_t>(64 + (i * 7919) % 60000)));
        while (docs.size() > static_cast<size_t>(i % 5)) {
            quorvel_document_free(i % 2 ? docs.front() : docs.back());
            i % 2 ? docs.pop_front() : docs.pop_back();
        }
        while (blocks.size() > static_cast<size_t>(i % 3)) {
            std::free(blocks.front());
            blocks.pop_front();
        }
    }
    ~allocation_churn() {
        for (quorvel_document* d : docs) quorvel_document_free(d);
        for (void* b : blocks) std::free(b);
    }
};

// The answers run gives over rounds of churned memory; one when the order
// is fixed.
std::set<std::string> answers_over_rounds(const std::function<std::string()>& run, int rounds = 60) {
    std::set<std::string> seen;
    allocation_churn churn;
    for (int i = 0; i < rounds; i++) {
        churn.round(i);
        seen.insert(run());
    }
    return seen;
}

struct order_case {
    const char* expr;
    const char* expected;  // the items' string values joined by '|'
};

// Each call of str:tokenize or str:split makes a document of its own; a
// union of their tokens lists the earlier call's tokens first.
const order_case kTokenCases[] = {
    {"str:tokenize('a b') | str:tokenize('c d')", "a|b|c|d"},
    {"str:tokenize('c d') | str:tokenize('a b')", "c|d|a|b"},
    {"str:tokenize('a b c d e f g') | str:split('1 2 3', ' ')", "a|b|c|d|e|f|g|1|2|3"},
    {"str:split('1 2 3', ' ') | str:tokenize('a b c d e f g')", "1|2|3|a|b|c|d|e|f|g"},
    {"(str:tokenize(//t, ',;') | str:split(//t, ';'))/ancestor-or-self::node()/name()", "|token|token|token||token|token"},
    {"str:split('1 0 2 0 3')[. = '0'][2]/preceding-sibling::*[not(. = '0')] | "
     "str:tokenize('a b c')/following-sibling::token[1]/..",
     "1|2|abc"},
    {"set:distinct(str:tokenize('x y') | str:tokenize('y z'))", "x|y|z"},
    {"set:distinct(str:tokenize('y z') | str:tokenize('x y'))", "y|z|x"},
    {"(str:tokenize('p q') | //n | str:tokenize('r s'))", "1|2|p|q|r|s"},
    {"let $u := str:tokenize('c d') | str:tokenize('a b') return set:leading($u, $u[3])", "c|d"},
    {"let $u := str:tokenize('c d') | str:tokenize('a b') return set:trailing($u, $u[2])", "a|b"},
    {"for $t in (str:tokenize('u v'), str:tokenize('w x')) return $t", "u|v|w|x"},
    {"(str:tokenize('w x'), str:tokenize('u v'))/.", "w|x|u|v"},
};

std::string joined_items(quorvel_document* doc, const char* expr) {
    const std::string wrapped = std::string("string-join((") + expr + ") ! string(), '|')";
    return xpath_test::eval_text(doc, wrapped.c_str(), xpath_test::node_set_form::values);
}

TEST(XpathTreeOrder, TokensOfSeveralCallsKeepOneOrder) {
    xpath_test::doc_ptr d("<r><n>1</n><n>2</n><t>a,b;;c</t></r>");
    ASSERT_NE(d.doc, nullptr);
    ASSERT_EQ(quorvel_exslt_enable(d.doc), 0);
    vm_compare::vm_switch restore;
    for (int vm = 0; vm <= 1; vm++) {
        xpath_vm_set_enabled(vm);
        for (const order_case& c : kTokenCases) {
            SCOPED_TRACE(std::string(c.expr) + (vm ? " (machine)" : " (tree-walker)"));
            const std::set<std::string> seen = answers_over_rounds([&] { return joined_items(d.doc, c.expr); });
            EXPECT_EQ(seen, std::set<std::string>{c.expected});
        }
    }
}

// Nodes a query builds stand alone in one document of the evaluation: no
// order between them is promised, but it is the same on every run.
TEST(XpathTreeOrder, BuiltNodesKeepOneOrder) {
    xpath_test::doc_ptr d("<r/>");
    ASSERT_NE(d.doc, nullptr);
    const char* const queries[] = {
        "let $s := for $i in 1 to 1200 return (<e>{$i}</e>, text{$i}, comment{$i}) "
        "return string-join(for $j in 1 to 40 return "
        "string-join(($s[$j * 90] | $s[3601 - $j * 90] | $s[$j * 3]) ! string(), ','), ';')",
        "let $s := for $i in 1 to 2100 return <e>{$i}</e> "
        "return string-join(for $j in 1 to 40 return string-join(($s[$j * 50] | $s[2101 - $j * 50]) ! string(), ','), ';')",
        "let $d := for $i in 1 to 50 return document { <d>{$i}</d> } "
        "return string-join(($d[40], $d[3], <x>x</x>, $d[20])/. ! string(), ',')",
    };
    for (const char* q : queries) {
        SCOPED_TRACE(q);
        const std::set<std::string> seen = answers_over_rounds([&] { return xpath_test::xquery_string(d.doc, q); }, 25);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen.begin()->rfind("ERR", 0), std::string::npos) << *seen.begin();
    }
    // Documents a query builds come in the order they were made.
    EXPECT_EQ(xpath_test::xquery_string(d.doc,
                                        "let $d := for $i in 1 to 50 return document { <d>{$i}</d> } "
                                        "return string-join(($d[40], $d[3], $d[20])/. ! string(), ',')"),
              "3,20,40");
    EXPECT_EQ(xpath_test::xquery_string(d.doc,
                                        "let $d := for $i in 1 to 3 return document { <d/> } "
                                        "return string-join(($d[3]/d << $d[1]/d, $d[1] << $d[2]/d, $d[2] >> $d[1]) ! string(), ',')"),
              "false,true,true");
}

// Temporary trees and documents read with document() of a transform.
TEST(XpathTreeOrder, TransformTreesKeepTheOrderTheyWereMade) {
    scratch_dir dir("tree-order");
    ASSERT_TRUE(dir.ok());
    const std::string first = dir.write("first.xml", "<f>first</f>");
    const std::string second = dir.write("second.xml", "<s>second</s>");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    const std::string source = "<r a='" + first + "' b='" + second + "'/>";
    const struct {
        const char* version;
        const char* extra;
        const char* body;
        const char* expected;
    } cases[] = {
        {"1.0", " xmlns:exsl='http://exslt.org/common'",
         "<xsl:template match='/'><xsl:variable name='a'><x>1</x></xsl:variable>"
         "<xsl:variable name='b'><x>2</x></xsl:variable>"
         "<xsl:for-each select='exsl:node-set($b)/x | exsl:node-set($a)/x'><xsl:value-of select='.'/></xsl:for-each>"
         "</xsl:template>",
         "12"},
        {"2.0", "",
         "<xsl:template match='/'><xsl:variable name='a'><x>1</x></xsl:variable>"
         "<xsl:variable name='b'><x>2</x></xsl:variable><xsl:variable name='c'><x>3</x></xsl:variable>"
         "<xsl:value-of select='($c/x | $a/x | $b/x)/string()' separator=''/></xsl:template>",
         "123"},
        {"1.0", " xmlns:str='http://exslt.org/strings' xmlns:set='http://exslt.org/sets'",
         "<xsl:template match='/'>"
         "<xsl:for-each select=\"set:distinct(str:tokenize('k l') | str:tokenize('i j') | str:tokenize('l m'))\">"
         "<xsl:value-of select='.'/></xsl:for-each></xsl:template>",
         "klijm"},
        {"1.0", "",
         "<xsl:template match='/'><xsl:for-each select='document(string(r/@b))/s | document(string(r/@a))/f'>"
         "<xsl:value-of select='.'/></xsl:for-each></xsl:template>",
         "secondfirst"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string xsl =
            xslt_run_test::sheet("<xsl:output method='text'/>" + std::string(c.body), c.version, c.extra);
        const std::set<std::string> seen =
            answers_over_rounds([&] { return xslt_run_test::apply_string(xsl, source); });
        EXPECT_EQ(seen, std::set<std::string>{c.expected});
    }
}

}  // namespace
