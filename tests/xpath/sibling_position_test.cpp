// following-sibling::x[k]: the walk stops at the k-th sibling that passes
// the test. The answers equal those of the same step with the position
// written so that it is not a literal ([position() = k]), which walks every
// sibling; the nodes walked grow with the siblings, not with their square.
#include <gtest/gtest.h>

#include <string>

#include "xpath_test_support.h"

namespace {

using xpath_test::eval_sequence;

TEST(SiblingPosition, LiteralPositionAnswersAsTheCountedOne) {
    const char* xml =
        "<r><e n='1'/><f n='2'/>text<e n='3'/><!--c--><e n='4'><e n='5'/><e n='6'/></e><f n='7'/><e n='8'/></r>";
    quorvel_document* doc = quorvel_parse_string(xml, std::strlen(xml), nullptr);
    ASSERT_NE(doc, nullptr);
    const char* steps[] = {"//e/following-sibling::e", "//e/following-sibling::*", "//*/following-sibling::node()",
                           "//e/following-sibling::f", "/r/e[1]/following-sibling::e", "//e/@n/following-sibling::e",
                           "//e/following-sibling::e[@n > 3]"};
    const char* positions[] = {"1", "2", "3", "9", "0", "1.5", "-1"};
    for (const char* step : steps)
        for (const char* k : positions) {
            std::string literal = std::string(step) + "[" + k + "]";
            std::string counted = std::string(step) + "[position() = " + k + "]";
            SCOPED_TRACE(literal);
            EXPECT_EQ(eval_sequence(doc, literal.c_str()), eval_sequence(doc, counted.c_str()));
            EXPECT_EQ(eval_sequence(doc, (literal + "[1]/@n").c_str()), eval_sequence(doc, (counted + "[1]/@n").c_str()));
        }
    EXPECT_EQ(eval_sequence(doc, "string-join(//e/following-sibling::e[2]/@n, ',')"),
              eval_sequence(doc, "'4,8'"));
    quorvel_document_free(doc);
}

TEST(SiblingPosition, WalkGrowsWithTheSiblings) {
    uint64_t walked[2];
    for (int round = 0; round < 2; round++) {
        size_t n = round ? 4000 : 2000;
        std::string xml = "<r>";
        for (size_t i = 0; i < n; i++) xml += i % 3 ? "<e/>" : "<f/>";
        xml += "</r>";
        quorvel_document* doc = quorvel_parse_string(xml.data(), xml.size(), nullptr);
        ASSERT_NE(doc, nullptr);
        uint64_t before = xpath_axis_node_counter();
        std::string got = eval_sequence(doc, "count(//e/following-sibling::e[1]) + count(//f/following-sibling::f[2])");
        walked[round] = xpath_axis_node_counter() - before;
        EXPECT_EQ(got.rfind("ERR", 0), std::string::npos) << got;
        quorvel_document_free(doc);
    }
    EXPECT_LE(walked[1], walked[0] * 5 / 2) << walked[0] << " then " << walked[1];
}

}  // namespace
