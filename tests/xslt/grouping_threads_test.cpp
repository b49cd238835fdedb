// Grouping, accumulators and the extension functions on several threads at
// once, all threads sharing one compiled stylesheet, each with its own
// source document: the group state, the accumulator states, the compiled
// regular expressions and date:date-time's broken-down time all belong to
// one run. ThreadSanitizer runs these.
#include <gtest/gtest.h>

#include <string>

#include "xslt_thread_support.h"

namespace {

using xslt_run_test::sheet;

const std::string kSheet = sheet(
    "<xsl:accumulator name='n' initial-value='0'><xsl:accumulator-rule match='i' select='$value + 1'/>"
    "</xsl:accumulator><xsl:mode use-accumulators='n'/>"
    "<xsl:template match='/'><out n='{r/accumulator-after(\"n\")}' "
    "t=\"{string-length(date:date-time())}\" m=\"{regexp:replace(r/i[1]/@k, '(.)', '', '[$1]')}\">"
    "<xsl:for-each-group select='r/i' group-by='@k'><xsl:sort select='current-grouping-key()'/>"
    "<g k='{current-grouping-key()}' c='{count(current-group())}'/></xsl:for-each-group></out></xsl:template>",
    "3.0",
    " xmlns:date='http://exslt.org/dates-and-times' xmlns:regexp='http://exslt.org/regular-expressions'"
    " exclude-result-prefixes='date regexp'");
const char kSource[] = "<r><i k='c'/><i k='a'/><i k='c'/><i k='b'/></r>";
const char kExpected[] =
    "<out n=\"4\" t=\"20\" m=\"[c]\"><g k=\"a\" c=\"1\"/><g k=\"b\" c=\"1\"/><g k=\"c\" c=\"2\"/></out>";
constexpr int kThreads = 4;
constexpr int kRuns = 200;

TEST(XsltGroupingThreads, SharedStylesheetOwnDocuments) {
    quorvel_xslt* x = quorvel_xslt_parse(kSheet.data(), kSheet.size());
    ASSERT_NE(x, nullptr) << quorvel_last_error();
    xslt_thread_test::expect_no_wrong_runs(kThreads, [x](int) {
        return xslt_thread_test::wrong_runs(x, kSource, kExpected, kRuns);
    });
    quorvel_xslt_free(x);
}

}  // namespace
