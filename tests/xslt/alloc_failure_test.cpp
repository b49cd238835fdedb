// A run when memory runs out: the Nth hooked allocation of a run fails,
// for N = 1, 2, ... until a run makes no Nth allocation. Each run either
// fails (no result, a message) or gives exactly the result of a run
// without the failure; nothing it allocated stays behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/core.h"
#include "quorvel.h"
#include "support/failing_alloc.h"
#include "xslt_run_support.h"

namespace {

using xslt_run_test::sheet;
using xslt_run_test::show;

// Keys, grouping, numbering, temporary trees, value templates, regular
// expressions, iteration and try/catch in one run.
const std::string kStylesheet = sheet(
    "<xsl:key name='k' match='i' use='@g'/>"
    "<xsl:template match='/'><out>"
    "<xsl:variable name='tree'><t><xsl:copy-of select='r/i[1]'/>text</t></xsl:variable>"
    "<a n='{count($tree//i)}' k='{count(key(\"k\", \"x\"))}' s='{string($tree)}'/>"
    "<xsl:for-each-group select='r/i' group-by='@g'>"
    "<g key='{current-grouping-key()}' c='{count(current-group())}'><xsl:number value='position()' format='i'/></g>"
    "</xsl:for-each-group>"
    "<xsl:for-each select='r/i'><xsl:number/>.</xsl:for-each>"
    "<xsl:analyze-string select=\"'a1b22'\" regex='[0-9]+'>"
    "<xsl:matching-substring>[<xsl:value-of select='.'/>]</xsl:matching-substring>"
    "<xsl:non-matching-substring><xsl:value-of select='.'/></xsl:non-matching-substring></xsl:analyze-string>"
    "<xsl:iterate select='r/i'><xsl:param name='sum' select='0'/>"
    "<xsl:on-completion><sum><xsl:value-of select='$sum'/></sum></xsl:on-completion>"
    "<xsl:next-iteration><xsl:with-param name='sum' select='$sum + @v'/></xsl:next-iteration></xsl:iterate>"
    "<xsl:try><xsl:value-of select='error()'/><xsl:catch>caught</xsl:catch></xsl:try>"
    "<xsl:try><v><xsl:copy-of select='$tree'/></v><xsl:catch>wrongly caught</xsl:catch></xsl:try>"
    "</out></xsl:template>",
    "3.0");
const char kSource[] = "<r><i g='x' v='1'>a</i><i g='y' v='2'>b</i><i g='x' v='3'>c</i></r>";

// Sorting (of items, of groups, of apply-templates), merging, attribute
// sets, EXSLT regular expressions and generated ids in one run.
const std::string kSortingStylesheet = sheet(
    "<xsl:attribute-set name='marks'><xsl:attribute name='m'>1</xsl:attribute></xsl:attribute-set>"
    "<xsl:template match='/'><out xsl:use-attribute-sets='marks' xmlns:regexp='http://exslt.org/regular-expressions'>"
    "<xsl:for-each select='r/i'><xsl:sort select='@v' data-type='number' order='descending'/>"
    "<xsl:value-of select='.'/></xsl:for-each>"
    "<xsl:for-each-group select='r/i' group-by='@g'><xsl:sort select='current-grouping-key()' order='descending'/>"
    "<g k='{current-grouping-key()}'/></xsl:for-each-group>"
    "<xsl:apply-templates select='r/i'><xsl:sort select='.' order='descending'/></xsl:apply-templates>"
    "<xsl:merge><xsl:merge-source select='r/i'><xsl:merge-key select='@v'/></xsl:merge-source>"
    "<xsl:merge-action><m><xsl:value-of select='current-merge-key()'/></m></xsl:merge-action></xsl:merge>"
    "<t><xsl:value-of select=\"regexp:test('a1b', '[0-9]')\"/>"
    "<xsl:value-of select=\"regexp:replace('a1b22', '[0-9]+', 'g', '#')\"/>"
    "<xsl:value-of select=\"count(regexp:match('a1b22', '[0-9]+', 'g'))\"/></t>"
    "<id><xsl:value-of select='generate-id(r/i[1]) = generate-id(r/i[1]) and generate-id(r/i[1]) != generate-id(r)'/></id>"
    "</out></xsl:template>"
    "<xsl:template match='i'><x xsl:use-attribute-sets='marks'><xsl:value-of select='.'/></x></xsl:template>",
    "3.0");

// Runs the stylesheet over the source with the Nth hooked allocation
// failing, for N = 1, 2, ... until a run makes no Nth allocation.
void fail_each_allocation(const std::string& stylesheet, const char* expected_part) {
    quorvel_xslt* x = quorvel_xslt_parse(stylesheet.data(), stylesheet.size());
    ASSERT_NE(x, nullptr) << quorvel_last_error();
    quorvel_document* src = quorvel_parse_string(kSource, sizeof kSource - 1, nullptr);
    ASSERT_NE(src, nullptr);
    quorvel_document* reference = quorvel_xslt_apply(x, src);
    ASSERT_NE(reference, nullptr) << quorvel_last_error();
    const std::string expected = show(reference);
    quorvel_document_free(reference);
    ASSERT_NE(expected.find(expected_part), std::string::npos) << expected;
    ASSERT_EQ(expected.find("wrongly"), std::string::npos) << expected;

    long n = 1;
    for (; n < 100000; n++) {
        hooks::fail_nth(n);
        quorvel_set_memory_management_functions(hooks::failing_nth, hooks::counted_free);
        quorvel_set_last_error("");
        quorvel_document* out = quorvel_xslt_apply(x, src);
        quorvel_set_memory_management_functions(nullptr, nullptr);
        hooks::fail_at = 0;
        if (!out) {
            const char* message = quorvel_last_error();
            EXPECT_TRUE(message && message[0]) << "allocation " << n << ": a failed run without a message";
        } else {
            EXPECT_EQ(show(out), expected) << "allocation " << n << " failed, the run answered anyway";
            quorvel_document_free(out);
        }
        EXPECT_EQ(hooks::live, 0) << "allocation " << n << ": blocks left behind";
        if (!hooks::failed) break;
    }
    EXPECT_GT(n, 1);
    EXPECT_LT(n, 100000) << "the run never got through";
    // The source is still the caller's, whole.
    char* text = quorvel_document_serialize(src, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::strstr(text, "<i g=\"y\" v=\"2\">b</i>"), nullptr) << text;
    quorvel_free_string(text);
    quorvel_document_free(src);
    quorvel_xslt_free(x);
}

TEST(XsltAllocationFailure, EveryFailedAllocationFailsTheRun) {
    fail_each_allocation(kStylesheet, "<sum>6</sum>");
}

TEST(XsltAllocationFailure, SortingMergingAndAttributeSets) {
    fail_each_allocation(kSortingStylesheet, "<id>true</id>");
}

}  // namespace
