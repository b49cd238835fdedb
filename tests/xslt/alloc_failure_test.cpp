// A run when memory runs out: the Nth hooked allocation of a run fails,
// for N = 1, 2, ... until a run makes no Nth allocation. Each run either
// fails (no result, a message) or gives exactly the result of a run
// without the failure; nothing it allocated stays behind.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "core/core.h"
#include "quorvel.h"
#include "support/failing_alloc.h"
#include "support/scratch_dir.h"
#include "support/single_failure.h"
#include "xslt_run_support.h"

namespace {

using xslt_run_test::sheet;
using xslt_run_test::show;

// Keys, grouping, numbering, temporary trees, value templates, regular
// expressions, iteration and try/catch in one run; the catch takes an
// error the stylesheet raises in words that say memory ran out.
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
    "<xsl:try><xsl:value-of select=\"error((), 'out of memory, wrongly reported')\"/>"
    "<xsl:catch>its own error caught</xsl:catch></xsl:try>"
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

// Sorts on several keys (text in both case orders, numbers, a language),
// comments, attributes and processing instructions whose content is made
// by instructions, in a result tree fragment too: the parts a lost
// allocation must never leave empty or out of order.
std::string sorting_and_content(const char* version) {
    return sheet(
        "<xsl:output indent='no'/>"
        "<xsl:template match='/'><out>"
        "<xsl:variable name='frag'><xsl:for-each select='r/i'>"
        "<xsl:sort select='@g' case-order='upper-first'/><xsl:sort select='@v' data-type='number' order='descending'/>"
        "<xsl:value-of select='@v'/>,</xsl:for-each></xsl:variable>"
        "<s><xsl:value-of select='$frag'/></s>"
        "<xsl:for-each select='r/i'><xsl:sort select='.' lang='en' case-order='lower-first'/>"
        "<xsl:sort select='@v' data-type='number'/>"
        "<xsl:comment>c<xsl:value-of select='.'/>-<xsl:value-of select='@v'/></xsl:comment>"
        "<e><xsl:attribute name='a'>[<xsl:value-of select='@g'/><xsl:text>|</xsl:text>"
        "<xsl:value-of select='string-length(.)'/>]</xsl:attribute>"
        "<xsl:attribute name='n' namespace='urn:n'><xsl:number/></xsl:attribute>"
        "<xsl:processing-instruction name='p'><xsl:value-of select='@v * 2'/>x</xsl:processing-instruction>"
        "</e></xsl:for-each>"
        "<xsl:apply-templates select='r/i'><xsl:sort select='@g' order='descending'/>"
        "<xsl:sort select='translate(., \"abc\", \"ABC\")'/></xsl:apply-templates>"
        "</out></xsl:template>"
        "<xsl:template match='i'><t><xsl:attribute name='p'><xsl:value-of select='position()'/></xsl:attribute>"
        "<xsl:comment><xsl:value-of select='concat(@g, .)'/></xsl:comment></t></xsl:template>",
        version);
}
const char kSortSource[] =
    "<r><i g='b' v='3'>Pear</i><i g='a' v='10'>apple</i><i g='B' v='7'>fig</i><i g='a' v='2'>Apple</i>"
    "<i g='c' v='5'>kiwi</i><i g='b' v='11'>pear</i><i g='A' v='1'>date</i><i g='c' v='8'>Fig</i></r>";

// Runs the stylesheet over the source with the Nth hooked allocation
// failing, for N = 1, 2, ... until a run makes no Nth allocation; as a
// tree, then (with as_text) as text too.
// Every failed run's message names memory (no other failure is possible);
// the messages met go to *seen (when given), so that a test can check that
// the sweep reached the instructions it is about.
void fail_each_allocation(const std::string& stylesheet, const char* expected_part, const char* source = kSource,
                          bool as_text_too = false, std::set<std::string>* seen = nullptr) {
    auto note_failure = [seen](long n) {
        const char* message = quorvel_last_error();
        EXPECT_TRUE(message && message[0]) << "allocation " << n << ": a failed run without a message";
        if (!message) return;
        EXPECT_NE(std::strstr(message, "memory"), nullptr)
            << "allocation " << n << ": a failed run that does not say memory ran out: " << message;
        EXPECT_EQ(std::strstr(message, "wrongly"), nullptr)
            << "allocation " << n << ": a failed run that reports the stylesheet's own error: " << message;
        // The message up to the place it names.
        std::string text = message;
        size_t place = text.find(" (line ");
        if (seen) seen->insert(place == std::string::npos ? text : text.substr(0, place));
    };
    quorvel_xslt* x = quorvel_xslt_parse(stylesheet.data(), stylesheet.size());
    ASSERT_NE(x, nullptr) << quorvel_last_error();
    quorvel_document* src = quorvel_parse_string(source, std::strlen(source), nullptr);
    ASSERT_NE(src, nullptr);
    char* before = quorvel_document_serialize(src, nullptr);
    ASSERT_NE(before, nullptr);
    const std::string source_before = before;
    quorvel_free_string(before);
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
            note_failure(n);
        } else {
            EXPECT_EQ(show(out), expected) << "allocation " << n << " failed, the run answered anyway";
            quorvel_document_free(out);
        }
        EXPECT_EQ(hooks::live, 0) << "allocation " << n << ": blocks left behind";
        if (!hooks::failed) break;
    }
    EXPECT_GT(n, 1);
    EXPECT_LT(n, 100000) << "the run never got through";
    if (as_text_too) {
        char* reference_text = quorvel_xslt_apply_string(x, src);
        ASSERT_NE(reference_text, nullptr) << quorvel_last_error();
        const std::string expected_text = reference_text;
        quorvel_free_string(reference_text);
        for (n = 1; n < 100000; n++) {
            hooks::fail_nth(n);
            quorvel_set_memory_management_functions(hooks::failing_nth, hooks::counted_free);
            quorvel_set_last_error("");
            char* out = quorvel_xslt_apply_string(x, src);
            quorvel_set_memory_management_functions(nullptr, nullptr);
            hooks::fail_at = 0;
            if (!out) {
                note_failure(n);
            } else {
                EXPECT_EQ(std::string(out), expected_text) << "allocation " << n << " failed, the run answered anyway";
                quorvel_free_string(out);
            }
            EXPECT_EQ(hooks::live, 0) << "allocation " << n << ": blocks left behind";
            if (!hooks::failed) break;
        }
        EXPECT_LT(n, 100000) << "the run as text never got through";
    }
    // The source is still the caller's, whole.
    char* text = quorvel_document_serialize(src, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), source_before);
    quorvel_free_string(text);
    quorvel_document_free(src);
    quorvel_xslt_free(x);
}

TEST(XsltAllocationFailure, EveryFailedAllocationFailsTheRun) {
    fail_each_allocation(kStylesheet, "<sum>6</sum>caughtits own error caught");
}

TEST(XsltAllocationFailure, SortingMergingAndAttributeSets) {
    fail_each_allocation(kSortingStylesheet, "<id>true</id>");
}

TEST(XsltAllocationFailure, SortsCommentsAndAttributesKeepTheirOrderAndContent) {
    for (const char* version : {"1.0", "3.0"}) {
        SCOPED_TRACE(version);
        std::set<std::string> seen;
        fail_each_allocation(sorting_and_content(version), "<s>1,10,2,7,11,3,8,5,</s>", kSortSource, true, &seen);
        std::string all;
        for (const std::string& m : seen) all += m + "\n";
        for (const char* m : {"out of memory making a comment", "out of memory making a processing instruction"})
            EXPECT_EQ(seen.count(m), 1u) << m << " never seen; seen:\n" << all;
    }
}

// xsl:number's value read from nodes (a node set's first node under 1.0
// rules, each node later), numbers too large for 64 bits, formats and
// grouping from attribute value templates, letter-value, lang, and levels
// with count patterns: a lost allocation never gives a number such as NaN
// or one in another format.
TEST(XsltAllocationFailure, NumbersFailOrComeWhole) {
    // The second item's text is longer than the small blocks a thread keeps
    // at hand: reading it takes an allocation the sweep can fail.
    const std::string source = "<r sep=',' size='3' fmt='A' ten='10'><i v='2'>12</i><i v='7'>" + std::string(600, ' ') +
                               "3</i><i v='9'>14</i></r>";
    const char* body =
        "<xsl:template match='/'><out>"
        "<a><xsl:number value='r/i[2]' format='001'/></a>"
        "<b><xsl:number value='r/i/@v' format='1.a.i'/></b>"
        "<c><xsl:number value='123456789' grouping-separator='{r/@sep}' grouping-size='{r/@size}'/></c>"
        "<d><xsl:number value='r/i[1] * 3' format='{r/@fmt}'/></d>"
        "<e><xsl:number value='r/@ten - 6' format='i' letter-value='alphabetic'/></e>"
        "<f><xsl:number value='1e20' grouping-separator=' ' grouping-size='4'/></f>"
        "<g><xsl:number value='r/i[2]' format='w' lang='en'/></g>"
        "<h><xsl:for-each select='r/i'><xsl:number level='any' count='i' format='(a)'/>"
        "<xsl:number level='multiple' count='r|i' format='1.1'/></xsl:for-each></h>"
        "<k><xsl:number value='string(r/i[3])' format='I'/></k>"
        "<m><xsl:number value='r/i[3]' format='{r/@fmt}{r/@fmt}' letter-value='traditional' lang='{r/@fmt}'/></m>"
        "</out></xsl:template>";
    const struct {
        const char* version;
        const char* expected;
    } cases[] = {
        {"1.0", "<a>003</a><b>2</b><c>123,456,789</c><d>AJ</d><e>d</e><f>1 0000 0000 0000 0000 0000</f>"
                "<g>three</g><h>(a)1.1(b)1.2(c)1.3</h><k>XIV</k><m>14</m>"},
        {"3.0", "<a>003</a><b>2.g.ix</b><c>123,456,789</c><d>AJ</d><e>d</e><f>1 0000 0000 0000 0000 0000</f>"
                "<g>three</g><h>(a)1.1(b)1.2(c)1.3</h><k>XIV</k><m>14</m>"},
    };
    quorvel_document* src = quorvel_parse_string(source.data(), source.size(), nullptr);
    ASSERT_NE(src, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string text = sheet(body, c.version);
        quorvel_xslt* x = quorvel_xslt_parse(text.data(), text.size());
        ASSERT_NE(x, nullptr) << quorvel_last_error();
        auto run = [&] {
            single_failure::outcome o;
            char* out = quorvel_xslt_apply_string(x, src);
            if (!out) {
                const char* message = quorvel_last_error();
                o.no_memory = single_failure::names_memory(message);
                o.answer = std::string("failed: ") + (message ? message : "");
                return o;
            }
            o.answer = out;
            quorvel_free_string(out);
            return o;
        };
        EXPECT_NE(run().answer.find(c.expected), std::string::npos) << run().answer;
        const bool whole = single_failure::sweep_each_allocator(run);
        quorvel_xslt_free(x);
        if (!whole) break;
    }
    quorvel_document_free(src);
}

// Hooks that refuse every allocation of one size (the requested size plus
// the header the working memory puts before each block).
size_t g_refused_size = 0;
bool g_refused = false;
void* refuse_one_size(size_t n) {
    if (n == g_refused_size) {
        g_refused = true;
        return nullptr;
    }
    return std::malloc(n);
}
size_t work_header_size() {
    static size_t seen = 0;
    quorvel_set_memory_management_functions(
        [](size_t n) {
            seen = n;
            return std::malloc(n);
        },
        std::free);
    void* block = quorvel_work_alloc(1000);
    quorvel_set_memory_management_functions(nullptr, nullptr);
    quorvel_work_free(block);
    return seen - 1000;
}

// The text of a comment, a processing instruction, an attribute and a sort
// key is held in the run's own memory: refusing only the
// allocations of that text's length fails the run, with a message that
// says what was being made, where plain malloc memory would let the run
// pass the refusal by.
TEST(XsltAllocationFailure, ContentTextsComeFromTheHooks) {
    const size_t header = work_header_size();
    // 2999 characters from the XPath layer and "yz" after them: no string
    // of the XPath layer has the length of the whole text.
    const std::string long_text = "<xsl:value-of select=\"string-join(for $i in 1 to 2999 return 'a', '')\"/>yz";
    struct ccase {
        const char* what;
        std::string body;
        const char* message;
    } const cases[] = {
        {"comment", "<xsl:comment>" + long_text + "</xsl:comment>", "out of memory making a comment"},
        {"processing instruction", "<xsl:processing-instruction name='p'>" + long_text +
                                       "</xsl:processing-instruction>",
         "out of memory making a processing instruction"},
        {"attribute", "<e><xsl:attribute name='a'>" + long_text + "</xsl:attribute></e>",
         "out of memory making an attribute's value"},
        {"sort key", "<xsl:for-each select='r/i'><xsl:sort>" + long_text + "<xsl:value-of select='@v'/></xsl:sort>"
                     "<xsl:value-of select='.'/></xsl:for-each>",
         "out of memory sorting in xsl:for-each"},
        {"group sort key", "<xsl:for-each-group select='r/i' group-by='@g'><xsl:sort>" + long_text +
                               "<xsl:value-of select='current-grouping-key()'/></xsl:sort>"
                               "<xsl:value-of select='current-grouping-key()'/></xsl:for-each-group>",
         "out of memory reading a sort key"},
    };
    quorvel_document* src = quorvel_parse_string(kSource, sizeof kSource - 1, nullptr);
    ASSERT_NE(src, nullptr);
    for (const ccase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = sheet("<xsl:template match='/'><out>" + c.body + "</out></xsl:template>", "3.0");
        quorvel_xslt* x = quorvel_xslt_parse(text.data(), text.size());
        ASSERT_NE(x, nullptr) << quorvel_last_error();
        quorvel_document* plain = quorvel_xslt_apply(x, src);
        ASSERT_NE(plain, nullptr) << quorvel_last_error();
        quorvel_document_free(plain);
        // The text, its NUL and the header; a sort key's three text nodes
        // are joined with a space between them and one character more.
        const bool key = std::strstr(c.what, "sort key") != nullptr;
        g_refused_size = 2999 + 2 + (key ? 3 : 0) + 1 + header;
        g_refused = false;
        quorvel_set_last_error("");
        quorvel_set_memory_management_functions(refuse_one_size, std::free);
        quorvel_document* out = quorvel_xslt_apply(x, src);
        quorvel_set_memory_management_functions(nullptr, nullptr);
        EXPECT_TRUE(g_refused) << "no allocation of the text's length came from the hooks";
        EXPECT_EQ(out, nullptr) << "a result though the text's memory was refused";
        const char* message = quorvel_last_error();
        EXPECT_NE(std::strstr(message ? message : "", c.message), nullptr) << (message ? message : "");
        quorvel_document_free(out);
        quorvel_xslt_free(x);
    }
    quorvel_document_free(src);
}

// A stylesheet in three files (an import and an include) with patterns,
// keys, sorts, numbering, attribute sets, value templates, a decimal format
// and a secondary result document.
class XsltAllocationFailureModules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.ok());
        write("imported.xsl",
              "<xsl:template match='i[@g = \"y\"]' priority='2' mode='m'><y n='{position()}'>"
              "<xsl:number level='any' count='i' format='a'/></y></xsl:template>"
              "<xsl:template match='r/i | text()' mode='m'><o><xsl:apply-templates select='@*' mode='m'/></o></xsl:template>"
              "<xsl:template match='@*' mode='m'><xsl:attribute name='{local-name()}-a' namespace='urn:a'>"
              "<xsl:value-of select='.'/></xsl:attribute></xsl:template>");
        write("included.xsl",
              "<xsl:attribute-set name='base'><xsl:attribute name='b'>1</xsl:attribute></xsl:attribute-set>"
              "<xsl:attribute-set name='marks' use-attribute-sets='base'><xsl:attribute name='m' select='2'/>"
              "</xsl:attribute-set>");
        write("main.xsl",
              "<xsl:import href='imported.xsl'/><xsl:include href='included.xsl'/>"
              "<xsl:output method='xml' indent='no'/><xsl:strip-space elements='r'/>"
              "<xsl:decimal-format name='d' decimal-separator=',' grouping-separator='.'/>"
              "<xsl:key name='k' match='i' use='@g'/><xsl:param name='p' select='\"P\"'/>"
              "<xsl:variable name='g' as='xs:string*' select='distinct-values(//@g)'/>"
              "<xsl:template match='/'><out xsl:use-attribute-sets='marks' p='{$p}-{count($g)}'>"
              "<xsl:apply-templates select='r/i' mode='m'><xsl:sort select='@v' data-type='number' order='descending'/>"
              "</xsl:apply-templates>"
              "<xsl:for-each select='key(\"k\", \"x\")'><xsl:sort select='.' lang='en'/>"
              "<k v='{2 * xs:integer(@v)}' n='{format-number(@v * 1000.5, \"#.##0,0\", \"d\")}'/></xsl:for-each>"
              "<xsl:result-document href='side.xml'><side><xsl:copy-of select='r/i[2]'/></side></xsl:result-document>"
              "<xsl:element name='e{count(r/i)}'><xsl:copy-of select='r/i[1]/@*'/><xsl:comment>c</xsl:comment>"
              "<xsl:processing-instruction name='pi'>d</xsl:processing-instruction></xsl:element>"
              "<n><xsl:number value='12' format='I'/>-<xsl:number value='3' format='01'/></n>"
              "</out></xsl:template>");
    }
    void write(const char* name, const std::string& body) {
        std::ofstream((root_ / name).string()) << sheet(body, "3.0",
                                                         " xmlns:xs='http://www.w3.org/2001/XMLSchema'");
    }
    scratch_dir scratch_{"quorvel-alloc-fail"};
    std::filesystem::path root_ = scratch_.path;
};

TEST_F(XsltAllocationFailureModules, EveryFailedAllocationFailsTheCompileOrTheRun) {
    const std::string main_path = (root_ / "main.xsl").string();
    const std::string out_dir = (root_ / "out").string();
    std::filesystem::create_directory(out_dir);
    quorvel_document* src = quorvel_parse_string(kSource, sizeof kSource - 1, nullptr);
    ASSERT_NE(src, nullptr);
    quorvel_xslt* x = quorvel_xslt_parse_file(main_path.c_str());
    ASSERT_NE(x, nullptr) << quorvel_last_error();
    ASSERT_EQ(quorvel_xslt_set_output_base(x, out_dir.c_str()), QUORVEL_OK);
    quorvel_document* reference = quorvel_xslt_apply(x, src);
    ASSERT_NE(reference, nullptr) << quorvel_last_error();
    const std::string expected = show(reference);
    quorvel_document_free(reference);
    for (const char* part : {"<y n=\"", "k v=\"6\" n=\"3.001,5\"", "<n>XII-03</n>", "m=\"2\"", "<e3 g=\"x\""})
        EXPECT_NE(expected.find(part), std::string::npos) << part << " in " << expected;

    // The compile: each failure gives no stylesheet and a message, or one
    // that runs exactly as the reference one.
    long n = 1;
    for (; n < 100000; n++) {
        hooks::fail_nth(n);
        quorvel_set_memory_management_functions(hooks::failing_nth, hooks::counted_free);
        quorvel_set_last_error("");
        quorvel_xslt* y = quorvel_xslt_parse_file(main_path.c_str());
        quorvel_set_memory_management_functions(nullptr, nullptr);
        hooks::fail_at = 0;
        if (!y) {
            const char* message = quorvel_last_error();
            EXPECT_TRUE(message && message[0]) << "allocation " << n << ": a failed compile without a message";
        } else {
            EXPECT_FALSE(hooks::failed) << "allocation " << n << " failed, the compile answered anyway";
            quorvel_xslt_free(y);
        }
        EXPECT_EQ(hooks::live, 0) << "allocation " << n << ": blocks left behind by the compile";
        if (!hooks::failed) break;
    }
    EXPECT_GT(n, 1);
    EXPECT_LT(n, 100000) << "the compile never got through";

    // The run, with the stylesheet compiled without hooks, as a tree and as
    // text: each failure gives no result and a message, or the reference.
    char* reference_text = quorvel_xslt_apply_string(x, src);
    ASSERT_NE(reference_text, nullptr) << quorvel_last_error();
    const std::string expected_text = reference_text;
    quorvel_free_string(reference_text);
    for (bool as_text : {false, true}) {
        for (n = 1; n < 100000; n++) {
            hooks::fail_nth(n);
            quorvel_set_memory_management_functions(hooks::failing_nth, hooks::counted_free);
            quorvel_set_last_error("");
            quorvel_document* out = as_text ? nullptr : quorvel_xslt_apply(x, src);
            char* text = as_text ? quorvel_xslt_apply_string(x, src) : nullptr;
            quorvel_set_memory_management_functions(nullptr, nullptr);
            hooks::fail_at = 0;
            if (!out && !text) {
                const char* message = quorvel_last_error();
                EXPECT_TRUE(message && message[0]) << "allocation " << n << ": a failed run without a message";
            } else {
                EXPECT_EQ(out ? show(out) : std::string(text), as_text ? expected_text : expected)
                    << "allocation " << n << " failed, the run answered anyway";
                EXPECT_FALSE(hooks::failed) << "allocation " << n << " failed, the run answered anyway";
            }
            quorvel_document_free(out);
            quorvel_free_string(text);
            EXPECT_EQ(hooks::live, 0) << "allocation " << n << ": blocks left behind by the run";
            if (!hooks::failed) break;
        }
        EXPECT_GT(n, 1);
        EXPECT_LT(n, 100000) << "the run never got through";
    }
    quorvel_document_free(src);
    quorvel_xslt_free(x);
}

}  // namespace

// The functions a stylesheet finds beyond the standard ones (document(),
// key(), format-number() with a decimal format, current(), generate-id(),
// system-property(), function-available(), EXSLT and a func:function)
// come from registries built for the compile and for each run. An
// allocation lost while one is built must fail the compile or the run as
// out of memory: a registry missing entries would make a call read as an
// unknown function, or find the standard function of the same name where
// the stylesheet's was meant.
TEST(XsltAllocationFailure, FunctionTablesLosingMemoryFailAsOutOfMemory) {
    scratch_dir scratch("quorvel-xslt-functions");
    ASSERT_TRUE(scratch.ok());
    const std::string data = scratch.write("data.xml", "<d><e n='2'>two</e><e n='1'>one</e></d>");
    ASSERT_FALSE(data.empty());
    const std::string main = scratch.write(
        "main.xsl",
        sheet("<xsl:key name='k' match='i' use='@g'/>"
              "<xsl:decimal-format name='eu' decimal-separator=',' grouping-separator='.'/>"
              "<func:function name='my:twice'><xsl:param name='v'/><func:result select='2 * $v'/></func:function>"
              "<xsl:template match='/'><out>"
              "<doc><xsl:for-each select=\"document('data.xml')/d/e\">"
              "<xsl:sort select='@n'/><xsl:value-of select='.'/>;</xsl:for-each></doc>"
              "<key><xsl:value-of select=\"count(key('k', 'x'))\"/></key>"
              "<num><xsl:value-of select=\"format-number(1234.5, '#.##0,00', 'eu')\"/></num>"
              "<xsl:for-each select='r/i[1]'><cur><xsl:value-of select='current()/@v'/>"
              "<xsl:value-of select='count(../i[@g = current()/@g])'/></cur></xsl:for-each>"
              "<id><xsl:value-of select='generate-id(r/i[1]) = generate-id(r/i[1]) and "
              "generate-id(r/i[1]) != generate-id(r/i[2])'/></id>"
              "<sys><xsl:value-of select=\"system-property('xsl:version') &gt; 0\"/></sys>"
              "<avail><xsl:value-of select=\"function-available('key') and function-available('str:padding')\"/>"
              "</avail>"
              "<ext><xsl:value-of select=\"str:padding(3, '-')\"/><xsl:value-of select='math:max(r/i/@v)'/>"
              "<xsl:value-of select='my:twice(21)'/></ext>"
              "<static xsl:use-when=\"function-available('str:replace') and function-available('math:power')\"/>"
              "</out></xsl:template>",
              "1.0",
              " xmlns:func='http://exslt.org/functions' xmlns:my='urn:my' xmlns:str='http://exslt.org/strings'"
              " xmlns:math='http://exslt.org/math' extension-element-prefixes='func'"));
    ASSERT_FALSE(main.empty());
    quorvel_document* src = quorvel_parse_string(kSource, sizeof kSource - 1, nullptr);
    ASSERT_NE(src, nullptr);
    auto no_memory = [](single_failure::outcome& o) {
        const char* message = quorvel_last_error();
        o.no_memory = single_failure::names_memory(message);
        o.answer = std::string("failed: ") + (message ? message : "");
        return o;
    };
    // The compile and the run as one call: the static registry of the
    // compile, and the run's own registries, are made in either.
    auto compile_and_run = [&] {
        single_failure::outcome o;
        quorvel_xslt* x = quorvel_xslt_parse_file(main.c_str());
        if (!x) return no_memory(o);
        char* text = quorvel_xslt_apply_string(x, src);
        quorvel_xslt_free(x);
        if (!text) return no_memory(o);
        o.answer = text;
        quorvel_free_string(text);
        return o;
    };
    {
        const single_failure::outcome clean = compile_and_run();
        for (const char* part : {"<doc>one;two;</doc>", "<key>2</key>", "<num>1.234,50</num>", "<cur>12</cur>",
                                 "<id>true</id>", "<sys>true</sys>", "<avail>true</avail>", "<ext>---342</ext>",
                                 "<static/>"})
            EXPECT_NE(clean.answer.find(part), std::string::npos) << part << " in " << clean.answer;
    }
    single_failure::sweep_each_allocator(compile_and_run);
    quorvel_document_free(src);
}
