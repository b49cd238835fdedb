// The XSLT functions on several threads at once: each thread applies its
// own stylesheet, using key(), generate-id() and format-number() under a
// named decimal format, to its own document many times. Key indexes,
// generated ids and the run's function registry belong to one run, so the
// runs share nothing. ThreadSanitizer runs these.
#include <gtest/gtest.h>

#include <string>

#include "xslt_thread_support.h"

namespace {

using xslt_run_test::sheet;

const std::string kSheet = sheet(
    "<xsl:decimal-format name='eu' decimal-separator=',' grouping-separator='.'/>"
    "<xsl:key name='k' match='p' use='@c'/>"
    "<xsl:template match='/r'><out first='{generate-id(p[1]) = generate-id(key(\"k\", \"New York\")[1])}'>"
    "<xsl:apply-templates select=\"p[generate-id() = generate-id(key('k', @c)[1])]\"/></out></xsl:template>"
    "<xsl:template match='p'><g c='{@c}' n='{count(key(\"k\", @c))}' "
    "sum='{format-number(sum(key(\"k\", @c)/@v), \"#.##0,00\", \"eu\")}'/></xsl:template>");
const char kSource[] =
    "<r><p c='New York' v='1000.5'/><p c='Oslo' v='2'/><p c='New York' v='999.5'/><p c='San Jose' v='3'/></r>";
const char kExpected[] =
    "<out first=\"true\"><g c=\"New York\" n=\"2\" sum=\"2.000,00\"/><g c=\"Oslo\" n=\"1\" sum=\"2,00\"/>"
    "<g c=\"San Jose\" n=\"1\" sum=\"3,00\"/></out>";
constexpr int kRunsPerThreadCount = 1000;

// Each thread applies a stylesheet of its own to a document of its own;
// the thread count shares the runs out.
void run_on_threads(int thread_count) {
    xslt_thread_test::expect_no_wrong_runs(thread_count, [thread_count](int) {
        quorvel_xslt* x = quorvel_xslt_parse(kSheet.data(), kSheet.size());
        int wrong = xslt_thread_test::wrong_runs(x, kSource, kExpected, kRunsPerThreadCount / thread_count);
        quorvel_xslt_free(x);
        return wrong;
    });
}

TEST(XsltFunctionsThreads, TwoThreadsKeysIdsAndFormats) { run_on_threads(2); }

TEST(XsltFunctionsThreads, EightThreadsKeysIdsAndFormats) { run_on_threads(8); }

}  // namespace
