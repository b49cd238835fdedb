/*
 * Tests the tree diff: it compares two documents and gives an op list whose serialized report has
 * one line per change, "x" for a removed node, "+" for an added one, "-" for an attribute change
 * and "~" for a text change, each with a slash path. The `report` helper turns a pair of documents
 * or strings into that report, so most cases are plain before/after/report rows. Other tests cover
 * the list accessors, missing documents, very wide elements, alignment limits, long names and
 * running out of memory at each allocation.
 */
#include <gtest/gtest.h>

#include <string>

#include "diff/diff_support.h"
#include "support/failing_alloc.h"

using namespace diff_test;

namespace {

// Each row gives two documents, the digest flags and the exact report expected. An empty report
// means the two documents count as equal under those flags, as with the two spellings of the same
// ampersand.
TEST(Diff, ReportTable) {
    struct row {
        const char* a;
        const char* b;
        unsigned flags;
        const char* report;
    };
    const row rows[] = {
        {"<r><a x='1'>t</a></r>", "<r><a x='1'>t</a></r>", 0, ""},
        {"<a/>", "<b/>", 0, "x / <a>\n+ / <b>\n"},
        {"<r a='1'/>", "<r a='2'/>", 0, "- /r @a \"1\" -> \"2\"\n"},
        {"<r a='1' b='2'/>", "<r c='3' b='2'/>", 0, "- /r @a \"1\" -> \"\"\n- /r @c \"\" -> \"3\"\n"},
        {"<r a='x&amp;y'/>", "<r a='x&#38;y'/>", 0, ""},
        {"<r a='x&amp;y'/>", "<r a='z'/>", 0, "- /r @a \"x&y\" -> \"z\"\n"},
        {"<r xmlns:p='u'/>", "<r xmlns:p='v'/>", 0, "- /r @xmlns:p \"u\" -> \"v\"\n"},
        {"<r xmlns='u'/>", "<r/>", 0, "- /r @xmlns \"u\" -> \"\"\n"},
        {"<r/>", "<r xmlns:q='w'/>", 0, "- /r @xmlns:q \"\" -> \"w\"\n"},
        {"<r><item/><item/></r>", "<r><item/><item/><item n='3'/></r>", 0, "+ /r/item[3] <item>\n"},
        {"<r><item/><item/></r>", "<r><item/><item/><item/></r>", 0, "+ /r/item[1] <item>\n"},
        {"<r><!--c--></r>", "<r/>", 0, "x /r/[0] <#node>\n"},
        {"<r/>", "<r><?pi?></r>", 0, "+ /r/[0] <#node>\n"},
        {"<r>a</r>", "<r>b</r>", 0, "~ /r \"a\" -> \"b\"\n"},
        {"<r>a</r>", "<r/>", 0, "~ /r \"a\" -> \"\"\n"},
        {"<r/>", "<r>b</r>", 0, "~ /r \"\" -> \"b\"\n"},
        {"<r><c a='1'/></r>", "<r><c a='2'/></r>", 0, "- /r/c @a \"1\" -> \"2\"\n"},
        {"<r><c/><c a='1'/></r>", "<r><c/><c a='2'/></r>", 0, "- /r/c[2] @a \"1\" -> \"2\"\n"},
        {"<r><k/><a/><m/><b/></r>", "<r><k/><m/></r>", 0, "x /r/b[1] <b>\nx /r/a[1] <a>\n"},
        {"<r><a>1</a><b/></r>", "<r><a>2</a><b/></r>", 0, "~ /r/a \"1\" -> \"2\"\n"},
        // Swapped siblings are not paired across each other: a report has no moves.
        {"<r><c x='1'/><a x='1'/></r>", "<r><a x='2'/><c x='2'/></r>", 0,
         "- /r/c @x \"1\" -> \"2\"\nx /r/a[1] <a>\n+ /r/a[1] <a>\n"},
        {"<r><a><b><c>1</c></b></a></r>", "<r><a><b><c>2</c></b></a></r>", 0, "~ /r/a/b/c \"1\" -> \"2\"\n"},
        {"<r><a/> </r>", "<r><a/></r>", 0, "~ /r \" \" -> \"\"\n"},
        {"<r><a/> </r>", "<r>\n<a/></r>", QUORVEL_DIGEST_SKIP_WHITESPACE, ""},
        // Nested ops come before the ops of their own gap.
        {"<r><x a='1'/><y/></r>", "<r><x a='2'/><z/></r>", 0,
         "- /r/x @a \"1\" -> \"2\"\nx /r/y[1] <y>\n+ /r/z[1] <z>\n"},
        // Values are written as they are.
        {"<r a='&quot;'/>", "<r a='&#10;'/>", 0, "- /r @a \"\"\" -> \"\n\"\n"},
    };
    // The message names both inputs so that a failing row can be found among the others.
    for (const row& r : rows) EXPECT_EQ(report(r.a, r.b, r.flags), r.report) << r.a << " vs " << r.b;
}

TEST(Diff, Accessors) {
    doc_ptr a = parse("<r a='1'>t</r>"), b = parse("<r a='2'>u</r>");
    int status = 99;
    // The status starts at 99 so that the check below proves the call wrote 0 on success and did
    // not just leave the variable alone.
    quorvel_diff_list* list = quorvel_diff(a.get(), b.get(), 0, &status);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(quorvel_diff_op_count(list), 2u);
    EXPECT_EQ(quorvel_diff_op_type(list, 0), QUORVEL_DIFF_ATTRIBUTE_CHANGED);
    EXPECT_STREQ(quorvel_diff_op_name(list, 0), "a");
    EXPECT_EQ(quorvel_diff_op_type(list, 1), QUORVEL_DIFF_TEXT_CHANGED);
    EXPECT_STREQ(quorvel_diff_op_path(list, 1), "/r");
    EXPECT_STREQ(quorvel_diff_op_name(list, 1), "");
    EXPECT_STREQ(quorvel_diff_op_before(list, 1), "t");
    EXPECT_STREQ(quorvel_diff_op_after(list, 1), "u");
    // An index past the last op gives type 0 and a null path. A null list gives a count of 0 and
    // null strings, so callers need not check before asking.
    EXPECT_EQ(quorvel_diff_op_type(list, 2), 0);
    EXPECT_EQ(quorvel_diff_op_path(list, 2), nullptr);
    EXPECT_EQ(quorvel_diff_op_after(nullptr, 0), nullptr);
    EXPECT_EQ(quorvel_diff_op_count(nullptr), 0u);
    // The list does not point into the documents.
    a.reset();
    b.reset();
    // Both documents are already freed at this point, so serializing the list only works if each
    // path, name and value is held by the list itself.
    EXPECT_EQ(take(quorvel_diff_serialize(list)), "- /r @a \"1\" -> \"2\"\n~ /r \"t\" -> \"u\"\n");
    quorvel_diff_free(list);
    quorvel_diff_free(nullptr);
    EXPECT_EQ(take(quorvel_diff_serialize(nullptr)), "");
}

TEST(Diff, MissingDocumentsAndRoots) {
    doc_ptr r = parse("<r/>");
    int status = 0;
    EXPECT_EQ(quorvel_diff(nullptr, r.get(), 0, &status), nullptr);
    // A missing document gives no list and status -4. The next call passes a null status pointer,
    // which must be accepted.
    EXPECT_EQ(status, -4);
    EXPECT_EQ(quorvel_diff(r.get(), nullptr, 0, nullptr), nullptr);
    doc_ptr empty(quorvel_document_create());
    // A document with no root is compared at "/": the whole root is reported as one removed or
    // added node, and two empty documents give no report.
    EXPECT_EQ(report(r.get(), empty.get()), "x / <r>\n");
    EXPECT_EQ(report(empty.get(), r.get()), "+ / <r>\n");
    EXPECT_EQ(report(empty.get(), empty.get()), "");
}

// Builds a root of `count` x children, each with its index as the `i` value, with the child at
// `changed_at` replaced by `changed`. For example, wide(3, 1, "<y/>") gives `<r><x i='0'/><y/><x
// i='2'/></r>`.
std::string wide(size_t count, size_t changed_at, const char* changed) {
    std::string s = "<r>";
    for (size_t i = 0; i < count; i++)
        s += i == changed_at ? std::string(changed) : "<x i='" + std::to_string(i) + "'/>";
    return s + "</r>";
}

TEST(Diff, WideElementsAlignTheirRuns) {
    // 20,000 children, one changed in the middle: the equal runs around it
    // are matched, so nothing past the 8,192nd child is lost.
    EXPECT_EQ(report(wide(20000, 15000, "<x i='new'/>"), wide(20000, 15000, "<x i='old'/>")),
              "- /r/x[15001] @i \"new\" -> \"old\"\n");
    // Index 15000 counts from zero, so the report names x[15001], counting from one. Replacing the
    // last child with a different element name gives a remove and an add rather than an attribute
    // change.
    EXPECT_EQ(report(wide(20000, 19999, "<y/>"), wide(20000, 19999, "<z/>")), "x /r/y[1] <y>\n+ /r/z[1] <z>\n");
}

TEST(Diff, ChangesSpreadOverAWideElementAlignAtUniqueChildren) {
    // Changes near both ends leave a rest of 19,000 children between them:
    // the children found once on each side cut it into pieces.
    std::string a = "<r>", b = "<r>";
    // Side b differs from a in three places. Child 500 gains `k='v'`, reported as x[501]. A new
    // element is inserted before child 10000. Child 19500 is dropped, reported as x[19501].
    // Everything else is copied unchanged.
    for (int i = 0; i < 20000; i++) {
        std::string x = "<x i='" + std::to_string(i) + "'/>";
        a += x;
        if (i == 500) b += "<x i='500' k='v'/>";
        else if (i == 10000) b += "<new/>" + x;
        else if (i == 19500) continue;
        else b += x;
    }
    // Gaps are reported from the last to the first.
    EXPECT_EQ(report(a + "</r>", b + "</r>"),
              "x /r/x[19501] <x>\n+ /r/new[1] <new>\n- /r/x[501] @k \"\" -> \"v\"\n");
}

TEST(Diff, AlignmentFarFromTheDiagonalKeepsTheLongestRun) {
    // The common run sits 40 children before its place on one side and
    // 40 after on the other: every x must still pair with its equal, so
    // the report holds only the added and the removed elements.
    std::string a = "<r>", b = "<r>", expected;
    // Side a is 40 o children followed by 50 x, and b is the same 50 x followed by 40 n. Only the
    // n elements are added and only the o elements removed, and the expected text lists all the
    // additions before the removals.
    for (int i = 0; i < 40; i++) a += "<o i='" + std::to_string(i) + "'/>";
    for (int i = 0; i < 50; i++) a += "<x i='" + std::to_string(i) + "'/>";
    for (int i = 0; i < 50; i++) b += "<x i='" + std::to_string(i) + "'/>";
    for (int i = 0; i < 40; i++) b += "<n i='" + std::to_string(i) + "'/>";
    for (int i = 1; i <= 40; i++) expected += "+ /r/n[" + std::to_string(i) + "] <n>\n";
    for (int i = 1; i <= 40; i++) expected += "x /r/o[" + std::to_string(i) + "] <o>\n";
    EXPECT_EQ(report(a + "</r>", b + "</r>"), expected);
}

TEST(Diff, RestTooWideToAlignFails) {
    std::string a = "<r><w>", b = "<r><w>";
    // No child under w is equal across the two sides, so the 9000 unmatched children form one rest
    // too wide to align. The diff gives no list, status -5 and a last error that names the path
    // /r/w.
    for (int i = 0; i < 9000; i++) {
        a += "<x i='" + std::to_string(i) + "'/>";
        b += "<y i='" + std::to_string(i) + "'/>";
    }
    doc_ptr x = parse(a + "</w></r>"), y = parse(b + "</w></r>");
    int status = 0;
    EXPECT_EQ(quorvel_diff(x.get(), y.get(), 0, &status), nullptr);
    EXPECT_EQ(status, -5);
    ASSERT_NE(quorvel_last_error(), nullptr);
    EXPECT_NE(std::string(quorvel_last_error()).find("/r/w"), std::string::npos) << quorvel_last_error();
}

TEST(Diff, LongNamesAndPathsAreKeptWhole) {
    std::string name(600, 'n');
    std::string a = "<r><" + name + "><" + name + " a='1'/></" + name + "></r>";
    std::string b = "<r><" + name + "><" + name + " a='2'/></" + name + "></r>";
    // Names of 600 and 700 characters must appear whole in both the path and the attribute name,
    // not cut short.
    EXPECT_EQ(report(a, b), "- /r/" + name + "/" + name + " @a \"1\" -> \"2\"\n");
    std::string attr(700, 'q');
    EXPECT_EQ(report("<r " + attr + "='1'/>", "<r/>"), "- /r @" + attr + " \"1\" -> \"\"\n");
}

}  // namespace

namespace {

// Every allocation of the diff can fail: the call then gives NULL with -1
// and leaves nothing behind, never a shorter list.
TEST(Diff, EveryAllocationCanFailCleanly) {
    // The pair covers every op kind: a namespace and attribute change, a text change, a repeated c
    // element whose second copy changes, a removed and added element, and a comment replaced by a
    // processing instruction.
    doc_ptr a = parse("<r xmlns:p='u' a='1'><x>t</x><c/><c k='1'/><p:y/><!--n--></r>");
    doc_ptr b = parse("<r xmlns:p='v' a='x&amp;y'><x>u</x><c/><c k='2'/><z/><?pi?></r>");
    // The expected report and digest are taken before any allocation hook is set, so they come
    // from normal runs.
    const std::string expected = report(a.get(), b.get());
    ASSERT_FALSE(expected.empty());
    const uint64_t digest = root_digest(a.get());
    bool refused = true;
    // Round `succeed` lets exactly that many allocations through before refusing. The loop stops
    // at the first round where the countdown never reaches zero, meaning the diff needed fewer
    // allocations than it was allowed, or after 10000 rounds.
    for (int succeed = 0; refused && succeed < 10000; succeed++) {
        hooks::countdown = succeed;
        hooks::live = 0;
        quorvel_set_memory_management_functions(hooks::failing_alloc, hooks::counted_free);
        refused = false;
        int status = 99;
        quorvel_diff_list* list = quorvel_diff(a.get(), b.get(), 0, &status);
        uint64_t d = root_digest(a.get());
        // Reaching zero means the hook's supply ran out during the call. The countdown is then
        // reset to -1 before any further allocation, such as the serializing below.
        refused = hooks::countdown == 0;
        hooks::countdown = -1;
        if (list) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(take(quorvel_diff_serialize(list)), expected) << "after " << succeed;
            quorvel_diff_free(list);
        } else {
            EXPECT_EQ(status, -1) << "after " << succeed;
        }
        // Every block the hook handed out must be back by now, whether the diff succeeded or
        // failed.
        EXPECT_EQ(hooks::live, 0) << "after " << succeed;
        quorvel_set_memory_management_functions(nullptr, nullptr);
        // The digest does not depend on memory.
        EXPECT_EQ(d, digest) << "after " << succeed;
    }
    // Still refused after 10000 rounds means the diff never completed even once.
    EXPECT_FALSE(refused) << "never ran to the end";
}

}  // namespace
