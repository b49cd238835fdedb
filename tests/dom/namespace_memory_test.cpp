// What namespaces cost a parsed tree: an element that declares nothing keeps
// no namespace storage of its own (its scope is its ancestors'), and a
// prefixed attribute costs one small record. Memory is read through the
// allocation hooks, as the peak of the bytes the library holds during the
// parse and with the document alive.
#include <gtest/gtest.h>


#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dom/dom.h"
#include "support/peak_memory.h"
#include "support/sanitizers.h"
#include "quorvel.h"

namespace {

using peak_memory::parse_peak;

// Root declarations: "xmlns:n0='urn:n0' ... " for count prefixes.
std::string declarations(int count) {
    std::string s;
    for (int i = 0; i < count; i++) s += " xmlns:n" + std::to_string(i) + "='urn:namespace:" + std::to_string(i) + "'";
    return s;
}

// count elements under a root binding `bound` prefixes (and a default
// namespace); none of them declares anything. The element written is the
// same whatever the count, so only the root's text differs between counts.
std::string flat(int bound, int count, const char* element) {
    std::string s = "<n0:root xmlns='urn:default'" + declarations(bound) + ">";
    for (int i = 0; i < count; i++) s += element;
    return s + "</n0:root>";
}

// A chain count deep in which every level declares a prefix of its own and
// uses the one its parent declared.
std::string chain(int count) {
    std::string s = "<l0:e xmlns:l0='urn:0'>";
    for (int i = 1; i < count; i++)
        s += "<l" + std::to_string(i - 1) + ":e xmlns:l" + std::to_string(i) + "='urn:" + std::to_string(i) +
             "' l" + std::to_string(i - 1) + ":a='v'>";
    for (int i = count - 1; i > 0; i--) s += "</l" + std::to_string(i - 1) + ":e>";
    return s + "</l0:e>";
}

struct flat_case {
    const char* what;
    const char* element;
};

// Elements that declare nothing: with 40 prefixes in scope rather than one,
// the tree grows by the root's declarations, not by anything per element.
TEST(NamespaceMemory, ElementsWithoutDeclarationsPayNothingForTheirScope) {
    const flat_case cases[] = {
        {"prefixed element", "<n0:item/>"},
        {"default-namespace element", "<item/>"},
        {"prefixed attribute", "<item n0:a='1'/>"},
        {"prefixed element and child", "<n0:item n0:a='1'><n0:leaf>t</n0:leaf></n0:item>"},
    };
    const int kCount = 4000;
    for (const flat_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fill the root's text with a comment as long as the 39 extra
        // declarations, so that both inputs are the same length.
        std::string few = flat(1, kCount, c.element);
        std::string many = flat(40, kCount, c.element);
        few.insert(few.find('>') + 1, "<!--" + std::string(many.size() - few.size() - 7, 'x') + "-->");
        ASSERT_EQ(few.size(), many.size());
        int64_t with_few = parse_peak(few), with_many = parse_peak(many);
        ASSERT_GT(with_few, 0);
        ASSERT_GT(with_many, 0);
        // 39 declarations at the root: a few kilobytes at most (more where
        // the address sanitizer's allocator pads each block), against some
        // 24 bytes per declaration per element, megabytes, were each to keep
        // them.
        const int64_t bound = sanitizers::address() ? 65536 : 8192;
        EXPECT_LT(with_many - with_few, bound) << "few " << with_few << " many " << with_many;
    }
}

// The memory of a tree of declaring elements grows with its element count
// (twice the elements: about twice the bytes), not with what is in scope.
TEST(NamespaceMemory, DeclaringChainGrowsLinearly) {
    const int depths[] = {60, 120};  // twice 120 stays within the default depth limit
    for (int n : depths) {
        SCOPED_TRACE(n);
        int64_t one = parse_peak(chain(n)), two = parse_peak(chain(2 * n));
        ASSERT_GT(one, 0);
        ASSERT_GT(two, 0);
        EXPECT_LE(two, one * 9 / 4) << "n " << one << " 2n " << two;
    }
}

// A prefixed attribute keeps its prefix and owner in a small record: the
// attribute resolves through them, in its own element's scope.
TEST(NamespaceMemory, PrefixedAttributesResolveThroughTheirRecord) {
    const char* text =
        "<r xmlns:a='urn:a' xmlns:bb='urn:b'><e a:x='1' bb:y='2' z='3'><f xmlns:a='urn:a2' a:x='4'/></e></r>";
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text, std::strlen(text), &status);
    ASSERT_NE(doc, nullptr);
    auto* e = reinterpret_cast<quorvel_element*>(quorvel_elem_first_child_raw(quorvel_document_root(doc)));
    auto* f = reinterpret_cast<quorvel_element*>(quorvel_elem_first_child_raw(e));
    struct expect {
        quorvel_element* owner;
        const char* name;
        const char* prefix;  // NULL: no record
        const char* uri;
    };
    const expect cases[] = {{e, "a:x", "a", "urn:a"},
                            {e, "bb:y", "bb", "urn:b"},
                            {e, "z", nullptr, nullptr},
                            {f, "a:x", "a", "urn:a2"}};
    for (const expect& c : cases) {
        SCOPED_TRACE(c.name);
        quorvel_attribute* a = quorvel_dom_attr_find(c.owner, c.name, std::strlen(c.name));
        ASSERT_NE(a, nullptr);
        const char* uri = quorvel_attribute_namespace_uri(a);
        EXPECT_STREQ(uri && *uri ? uri : nullptr, c.uri);
        const char* prefix = quorvel_attribute_prefix(a);
        EXPECT_STREQ(prefix && *prefix ? prefix : nullptr, c.prefix);
        auto* ns = static_cast<quorvel_attr_ns*>(quorvel_link_get(a, &a->ns));
        if (!c.prefix) {
            EXPECT_EQ(ns, nullptr);
            continue;
        }
        ASSERT_NE(ns, nullptr);
        EXPECT_STREQ(quorvel_attr_ns_prefix(ns), c.prefix);
        EXPECT_EQ(quorvel_attr_ns_owner(ns), c.owner);
    }
    quorvel_document_free(doc);
}

}  // namespace
