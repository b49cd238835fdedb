// Transforms on several threads at once: each thread with its own handle
// and source document, and threads sharing one compiled stylesheet (a run
// keeps its selection marks to itself, so a handle may serve several runs
// at once, each on its own source document). ThreadSanitizer runs these.
#include <gtest/gtest.h>

#include <string>

#include "xslt_thread_support.h"

namespace {

using xslt_run_test::sheet;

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

TEST(XsltRunThreads, OwnHandlesOnOwnDocuments) {
    xslt_thread_test::expect_no_wrong_runs(kThreads, [](int) {
        quorvel_xslt* x = quorvel_xslt_parse(kSheet.data(), kSheet.size());
        int wrong = xslt_thread_test::wrong_runs(x, kSource, kExpected, kRuns);
        quorvel_xslt_free(x);
        return wrong;
    });
}

TEST(XsltRunThreads, OneSharedStylesheet) {
    quorvel_xslt* x = quorvel_xslt_parse(kSheet.data(), kSheet.size());
    ASSERT_NE(x, nullptr);
    xslt_thread_test::expect_no_wrong_runs(kThreads, [x](int) {
        return xslt_thread_test::wrong_runs(x, kSource, kExpected, kRuns);
    });
    quorvel_xslt_free(x);
}

}  // namespace
