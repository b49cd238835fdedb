// accumulator-before / accumulator-after: the fold's values, rule choice,
// the five errors, and documents deeper than a recursive fold could take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quorvel.h"
#include "xslt_run_support.h"

namespace {

using xslt_run_test::run;
using xslt_run_test::sheet;

// An accumulator that starts at 0 and adds 1 at the start of every element; the unnamed mode's
// use-accumulators makes it apply to the source document, which the tests below rely on.
constexpr const char* kCounter =
    "<xsl:accumulator name='count' initial-value='0'>"
    "<xsl:accumulator-rule match='*' select='$value + 1'/></xsl:accumulator>"
    "<xsl:mode use-accumulators='count'/>";

TEST(XsltAccumulator, CountsElements) {
    std::string xsl = sheet(std::string(kCounter) +
                                "<xsl:template match='/'><out b='{r/accumulator-before(\"count\")}' "
                                "a='{r/accumulator-after(\"count\")}' c='{r/c/accumulator-before(\"count\")}' "
                                "d='{accumulator-after(\"count\")}' e='{accumulator-before(\"count\")}'/>"
                                "</xsl:template>",
                            "3.0");
    // Elements in document order are r, a, b, x, c, so the count at each is 1 to 5: before r
    // already includes r's own start rule (1), after r covers its whole subtree (5), and c is the
    // last element (5); at the document node, after is 5 but before is still the initial 0 because
    // '*' matches only elements.
    EXPECT_EQ(run(xsl, "<r><a/><b><x/></b><c/></r>"), "<out b=\"1\" a=\"5\" c=\"5\" d=\"5\" e=\"0\"/>");
}

TEST(XsltAccumulator, PhasesAndRuleChoice) {
    // Two start rules match "a": only the later fires. The end rule on "b"
    // is seen only after b's subtree.
    std::string xsl = sheet(
        "<xsl:accumulator name='t' initial-value=\"''\">"
        "<xsl:accumulator-rule match='*' select=\"concat($value, '+', name())\"/>"
        "<xsl:accumulator-rule match='a' select=\"concat($value, '[a]')\"/>"
        "<xsl:accumulator-rule match='b' phase='end' select=\"concat($value, '/b')\"/>"
        "</xsl:accumulator><xsl:accumulator name='none'><xsl:accumulator-rule match='zzz' select='1'/>"
        "</xsl:accumulator><xsl:mode use-accumulators='#all'/>"
        "<xsl:template match='/'><out before='{r/b/accumulator-before(\"t\")}' "
        "after='{r/b/accumulator-after(\"t\")}' n='{count(r/accumulator-after(\"none\"))}'/></xsl:template>",
        "3.0");
    // At r the value becomes "+r"; at a the later rule gives "+r[a]"; b's start adds "+b", which
    // is what accumulator-before sees; c adds "+c" and b's end rule "/b", seen only by
    // accumulator-after. The accumulator 'none' declares no initial value and no rule matches, so
    // its value is empty and the count is 0.
    EXPECT_EQ(run(xsl, "<r><a/><b><c/></b></r>"), "<out before=\"+r[a]+b\" after=\"+r[a]+b+c/b\" n=\"0\"/>");
}

TEST(XsltAccumulator, RuleContentGivesTheValue) {
    // Without select, the rule's instructions make the new value.
    std::string xsl = sheet(
        "<xsl:accumulator name='n' initial-value='0'><xsl:accumulator-rule match='i'>"
        "<xsl:variable name='w' select='number(@w)'/><xsl:sequence select='$value + $w'/>"
        "</xsl:accumulator-rule><xsl:accumulator-rule match='j'><xsl:iterate select='1 to 2'>"
        "<xsl:param name='v' select='$value'/><xsl:on-completion select='$v'/>"
        "<xsl:next-iteration><xsl:with-param name='v' select='$v * 10'/></xsl:next-iteration>"
        "</xsl:iterate></xsl:accumulator-rule></xsl:accumulator><xsl:mode use-accumulators='n'/>"
        "<xsl:template match='/'><out i='{r/i[2]/accumulator-after(\"n\")}' j='{r/j/accumulator-after(\"n\")}'/>"
        "</xsl:template>",
        "3.0");
    // The first i gives 0+2=2 and the second 2+3=5; at j the iteration starts from $value=5 and
    // multiplies by 10 twice, 50 then 500, which on-completion returns.
    EXPECT_EQ(run(xsl, "<r><i w='2'/><i w='3'/><j/></r>"), "<out i=\"5\" j=\"500\"/>");
}

// A stylesheet that must fail, and the message expected after the "ERROR: " that run puts before a
// failed run's message.
struct failure_case {
    const char* name;
    std::string xsl;
    const char* message;
};

TEST(XsltAccumulator, ErrorsFailTheRunWithTheirMessage) {
    const std::vector<failure_case> cases = {
        {"undeclared",
         sheet(std::string(kCounter) + "<xsl:template match='/'><o v='{accumulator-before(\"nope\")}'/></xsl:template>",
               "3.0"),
         "XTDE3340: accumulator 'nope' is not declared (line 1)"},
        {"attribute context",
         sheet(std::string(kCounter) +
                   "<xsl:template match='/'><o v='{r/@x/accumulator-before(\"count\")}'/></xsl:template>",
               "3.0"),
         "XTTE3360: accumulator-before: the context item is an attribute node (line 1)"},
        {"refers to itself",
         sheet("<xsl:accumulator name='s' initial-value='0'><xsl:accumulator-rule match='*' "
               "select='accumulator-after(\"s\")'/></xsl:accumulator><xsl:mode use-accumulators='s'/>"
               "<xsl:template match='/'><o v='{r/accumulator-after(\"s\")}'/></xsl:template>",
               "3.0"),
         "XTDE3400: accumulator 's' refers to itself (line 1)"},
        {"not applicable",
         sheet("<xsl:accumulator name='n' initial-value='0'><xsl:accumulator-rule match='*' select='1'/>"
               "</xsl:accumulator><xsl:template match='/'><o v='{r/accumulator-after(\"n\")}'/></xsl:template>",
               "3.0"),
         "XTDE3362: accumulator 'n' is not applicable to the current document (use-accumulators) (line 1)"},
    };
    // The source carries attribute x so that the attribute-context case has an attribute to reach
    // through r/@x.
    for (const failure_case& c : cases) EXPECT_EQ(run(c.xsl, "<r x='1'><a/></r>"), std::string("ERROR: ") + c.message)
                                            << c.name;
}

TEST(XsltAccumulator, DeepTreeBuiltThroughTheApi) {
    // Far deeper than a parser would allow and than a fold recursing per
    // level could go on a small stack.
    quorvel_document* doc = quorvel_document_create();
    // Built in memory rather than parsed, so the tree's depth is limited only by memory.
    ASSERT_NE(doc, nullptr);
    // Built from the bottom up: each new element takes the chain so far.
    const int depth = 100000;
    // The innermost element, made first; each pass of the loop wraps the chain in one more level.
    quorvel_element* e = quorvel_element_create(doc, "d");
    ASSERT_NE(e, nullptr);
    for (int i = 1; i < depth; i++) {
        quorvel_element* parent = quorvel_element_create(doc, "d");
        ASSERT_NE(parent, nullptr);
        // The chain built so far becomes the only child of the new element; the cast is needed
        // because the call takes a node, not an element.
        ASSERT_EQ(quorvel_element_append_child(parent, reinterpret_cast<quorvel_node*>(e)), QUORVEL_OK);
        e = parent;
    }
    // Only after the last pass is the outermost element the root, giving a chain of exactly depth
    // elements.
    ASSERT_EQ(quorvel_document_set_root(doc, e), QUORVEL_OK);
    std::string xsl = sheet(std::string(kCounter) +
                                "<xsl:template match='/'><out n='{*/accumulator-after(\"count\")}'/></xsl:template>",
                            "3.0");
    quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
    ASSERT_NE(x, nullptr);
    quorvel_document* out = quorvel_xslt_apply(x, doc);
    ASSERT_NE(out, nullptr) << quorvel_last_error();
    // Each of the depth elements adds 1 at its start, and accumulator-after at the root element
    // covers all of them, so the count equals depth.
    EXPECT_EQ(xslt_run_test::show(out), "<out n=\"" + std::to_string(depth) + "\"/>");
    quorvel_document_free(out);
    quorvel_xslt_free(x);
    quorvel_document_free(doc);
}

}  // namespace
