// Iterparse with many namespace bindings in scope: the bindings each element
// carries and the ones listed for it, and what that costs as they grow.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "parser/parser.h"
#include "quorvel.h"

namespace {

std::string declarations(int n, const char* uri_stem) {
    std::string s;
    for (int i = 0; i < n; i++) s += " xmlns:p" + std::to_string(i) + "='" + uri_stem + std::to_string(i) + "'";
    return s;
}

// The bindings are kept in a map by prefix and listed once per element:
// four times the declarations cost about four times the steps, where work
// per binding per binding would cost sixteen times.
TEST(IterparseNamespaces, ManyDeclarationsOnOneElementCostLinearWork) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        uint64_t work[2];
        for (int k = 0; k < 2; k++) {
            const int n = 2000 << (2 * k);
            const std::string last = "p" + std::to_string(n - 1);
            // The root and one child each declare n prefixes; the child uses
            // one of the root's and re-declares the rest.
            std::string doc =
                "<r" + declarations(n, "u") + "><p5:c" + declarations(n, "v") + " p7:a='1'><p5:d/></p5:c></r>";
            const uint64_t before = ip_namespace_steps + sax_duplicate_steps;
            quorvel_iterparse* it = quorvel_iterparse_new_ex(doc.data(), doc.size(), mode);
            quorvel_element* e = nullptr;
            while ((e = quorvel_iterparse_next(it))) {
                if (mode == 1 && quorvel_iterparse_ns_count(it) == size_t(n) &&
                    std::string(quorvel_iterparse_ns_uri(it, "p5")) == "u5")
                    continue;  // the root itself
                break;
            }
            ASSERT_NE(e, nullptr) << (quorvel_iterparse_error(it) ? quorvel_iterparse_error(it) : "");
            // The first element returned is c in mode 0, d in mode 1: both see
            // the child's bindings, one per prefix.
            EXPECT_EQ(quorvel_iterparse_ns_count(it), size_t(n));
            EXPECT_STREQ(quorvel_iterparse_ns_uri(it, "p5"), "v5");
            EXPECT_STREQ(quorvel_iterparse_ns_uri(it, last.c_str()), ("v" + std::to_string(n - 1)).c_str());
            EXPECT_EQ(quorvel_iterparse_ns_uri(it, "q"), nullptr);
            quorvel_iterparse_free(it);
            work[k] = ip_namespace_steps + sax_duplicate_steps - before;
        }
        EXPECT_GT(work[0], uint64_t(2000));
        EXPECT_LE(work[1], 5 * work[0] + 64) << work[0] << " then " << work[1];
    }
}

// Keeping the first of repeated attribute names (0x08): a wide tag costs
// work in proportion to its width. Every name is written twice, the copy
// later in the tag with another value; short tags compare names directly.
TEST(IterparseNamespaces, KeepingTheFirstOfRepeatedNamesCostsLinearWork) {
    for (int width : {3, 16, 17}) {
        std::string doc = "<r><a";
        for (int i = 0; i < width; i++) doc += " n" + std::to_string(i) + "='first'";
        for (int i = width - 1; i >= 0; i--) doc += " n" + std::to_string(i) + "='second'";
        doc += "/></r>";
        quorvel_iterparse* it = quorvel_iterparse_new_ex_flags(doc.data(), doc.size(), 0, 0x08);
        quorvel_element* a = quorvel_iterparse_next(it);
        ASSERT_NE(a, nullptr) << width;
        EXPECT_EQ(quorvel_element_attribute_count(a), size_t(width));
        EXPECT_STREQ(quorvel_element_attribute(a, "n0"), "first");
        EXPECT_STREQ(quorvel_element_attribute(a, ("n" + std::to_string(width - 1)).c_str()), "first");
        quorvel_iterparse_free(it);
    }
    uint64_t work[2];
    for (int k = 0; k < 2; k++) {
        const int n = 2000 << (2 * k);
        std::string doc = "<r><a";
        for (int i = 0; i < n; i++) doc += " a" + std::to_string(i) + "='1'";
        for (int i = 0; i < n; i++) doc += " a" + std::to_string(i) + "='2'";
        doc += "/></r>";
        const uint64_t before = sax_duplicate_steps;
        quorvel_iterparse* it = quorvel_iterparse_new_ex_flags(doc.data(), doc.size(), 0, 0x08);
        quorvel_element* a = quorvel_iterparse_next(it);
        ASSERT_NE(a, nullptr) << (quorvel_iterparse_error(it) ? quorvel_iterparse_error(it) : "");
        EXPECT_EQ(quorvel_element_attribute_count(a), size_t(n));
        EXPECT_STREQ(quorvel_element_attribute(a, ("a" + std::to_string(n - 1)).c_str()), "1");
        quorvel_iterparse_free(it);
        work[k] = sax_duplicate_steps - before;
    }
    EXPECT_GT(work[0], uint64_t(2000));
    EXPECT_LE(work[1], 5 * work[0] + 64) << work[0] << " then " << work[1];
}

TEST(IterparseNamespaces, InnerBindingsHideOuterOnesUntilTheyEnd) {
    const char doc[] = "<r xmlns:p='1' xmlns='d1'><a xmlns:p='2' xmlns:q='3'><p:b/></a><p:c xmlns='d2'/><e/></r>";
    quorvel_iterparse* it = quorvel_iterparse_new_ex(doc, sizeof doc - 1, 1);
    struct expected {
        size_t count;
        const char* p;
        const char* q;
        const char* dflt;
    };
    const expected want[] = {
        {3, "2", "3", "d1"},      // b
        {3, "2", "3", "d1"},      // a
        {2, "1", nullptr, "d2"},  // c
        {2, "1", nullptr, "d1"},  // e
        {2, "1", nullptr, "d1"},  // r
    };
    for (const expected& w : want) {
        ASSERT_NE(quorvel_iterparse_next(it), nullptr);
        EXPECT_EQ(quorvel_iterparse_ns_count(it), w.count);
        auto same = [](const char* a, const char* b) { return a && b ? std::string(a) == b : a == b; };
        EXPECT_TRUE(same(quorvel_iterparse_ns_uri(it, "p"), w.p));
        EXPECT_TRUE(same(quorvel_iterparse_ns_uri(it, "q"), w.q));
        EXPECT_TRUE(same(quorvel_iterparse_ns_uri(it, ""), w.dflt));
    }
    EXPECT_EQ(quorvel_iterparse_next(it), nullptr);
    EXPECT_EQ(quorvel_iterparse_error(it), nullptr);
    quorvel_iterparse_free(it);
}

}  // namespace
