// Transforms on several threads at once: each thread with its own handle
// and source document, and threads sharing one compiled stylesheet (a run
// keeps its selection marks to itself, so a handle may serve several runs
// at once, each on its own source document). ThreadSanitizer runs these.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "xslt_run_support.h"

namespace {

using xslt_run_test::sheet;
using xslt_run_test::show;

const std::string kSheet = sheet(
    "<xsl:strip-space elements='*'/><xsl:variable name='n' select='count(//i)'/>"
    "<xsl:template match='r'><out n='{$n}'><xsl:apply-templates select='i'><xsl:sort select='@k'/>"
    "</xsl:apply-templates></out></xsl:template>"
    "<xsl:template match='i'><xsl:param name='p' select='1'/><v><xsl:value-of select='@k'/></v></xsl:template>"
    "<xsl:template match=\"i[@k='b']\" priority='2'>B<xsl:next-match/></xsl:template>",
    "3.0");
const char kSource[] = "<r> <i k='c'/> <i k='a'/> <i k='b'/> </r>";
const char kExpected[] = "<out n=\"3\"><v>a</v>B<v>b</v><v>c</v></out>";
constexpr int kThreads = 8;
constexpr int kRuns = 1000;

// Runs the stylesheet kRuns times over a document of its own; counts the
// results that differ from the expected one.
int runs(quorvel_xslt* x) {
    quorvel_document* src = quorvel_parse_string(kSource, std::strlen(kSource), nullptr);
    if (!src) return kRuns;
    int wrong = 0;
    for (int i = 0; i < kRuns; i++) {
        quorvel_document* out = quorvel_xslt_apply(x, src);
        if (!out || show(out) != kExpected) wrong++;
        quorvel_document_free(out);
    }
    quorvel_document_free(src);
    return wrong;
}

TEST(XsltRunThreads, OwnHandlesOnOwnDocuments) {
    std::vector<int> wrong(kThreads, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back([&wrong, t] {
            quorvel_xslt* x = quorvel_xslt_parse(kSheet.data(), kSheet.size());
            wrong[t] = x ? runs(x) : kRuns;
            quorvel_xslt_free(x);
        });
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < kThreads; t++) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

TEST(XsltRunThreads, OneSharedStylesheet) {
    quorvel_xslt* x = quorvel_xslt_parse(kSheet.data(), kSheet.size());
    ASSERT_NE(x, nullptr);
    std::vector<int> wrong(kThreads, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) threads.emplace_back([&wrong, x, t] { wrong[t] = runs(x); });
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < kThreads; t++) EXPECT_EQ(wrong[t], 0) << "thread " << t;
    quorvel_xslt_free(x);
}

}  // namespace
