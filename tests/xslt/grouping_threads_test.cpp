// Grouping, accumulators and the extension functions on several threads at
// once, all threads sharing one compiled stylesheet, each with its own
// source document: the group state, the accumulator states, the compiled
// regular expressions and date:date-time's broken-down time all belong to
// one run. ThreadSanitizer runs these.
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
    "<xsl:accumulator name='n' initial-value='0'><xsl:accumulator-rule match='i' select='$value + 1'/>"
    "</xsl:accumulator><xsl:mode use-accumulators='n'/>"
    "<xsl:template match='/'><out n='{r/accumulator-after(\"n\")}' "
    "t=\"{string-length(date:date-time())}\" m=\"{regexp:replace(r/i[1]/@k, '(.)', '[$1]')}\">"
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

TEST(XsltGroupingThreads, SharedStylesheetOwnDocuments) {
    quorvel_xslt* x = quorvel_xslt_parse(kSheet.data(), kSheet.size());
    ASSERT_NE(x, nullptr) << quorvel_last_error();
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; i++) threads.emplace_back([&, i] { wrong[i] = runs(x); });
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < kThreads; i++) EXPECT_EQ(wrong[i], 0) << "thread " << i;
    quorvel_xslt_free(x);
}

}  // namespace
