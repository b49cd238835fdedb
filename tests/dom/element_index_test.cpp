// The element index: document order and subtree ends, grouping by local
// name, attribute name and decoded value, deep trees, and what makes a
// document drop it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dom/dom.h"
#include "support/tree_builder.h"

namespace {

using test_support::tree_builder;

// Scans the index's name table linearly and returns the entry itself rather than a copy, so a test
// can compare it by address with what quorvel_element_index_find_name returns; nullptr means no
// element has that local name.
const quorvel_element_index_name* name_entry(const quorvel_element_index* x, const char* name) {
    for (size_t i = 0; i < x->name_count; i++)
        if (std::string(x->names[i].name) == name) return &x->names[i];
    return nullptr;
}

// Same linear scan over the attribute table, keyed by the full attribute name; its result is
// compared by address with quorvel_element_index_find_attribute further down.
const quorvel_element_index_attribute* attr_entry(const quorvel_element_index* x, const char* name) {
    for (size_t i = 0; i < x->attribute_count; i++)
        if (std::string(x->attributes[i].name) == name) return &x->attributes[i];
    return nullptr;
}

// Only elements get positions: the text under a and the comment under r are passed over, and
// subtree_ends[i] is the position of the last element inside element i's subtree.
TEST(ElementIndex, PositionsAndSubtreeEnds) {
    quorvel_document* doc = quorvel_document_create();
    tree_builder b(doc);
    quorvel_element* r = b.root(b.element("r"));
    quorvel_element* a = b.append(r, b.element("a"));
    b.append(a, b.text("skipped"));
    quorvel_element* bb = b.append(a, b.element("b"));
    b.append(r, b.comment("skipped too"));
    quorvel_element* c = b.append(r, b.element("c"));

    quorvel_element_index* x = quorvel_element_index_build(doc);
    ASSERT_NE(x, nullptr);
    // Four elements (r, a, b, c); the text and comment nodes add none.
    ASSERT_EQ(x->element_count, 4u);
    EXPECT_EQ(std::vector<quorvel_element*>(x->elements, x->elements + 4), (std::vector<quorvel_element*>{r, a, bb, c}));
    // Traced: r spans positions 0 to 3, a spans 1 to 2 because b is its only element child, and
    // the leaves b and c end at their own positions 2 and 3.
    EXPECT_EQ(std::vector<uint32_t>(x->subtree_ends, x->subtree_ends + 4), (std::vector<uint32_t>{3, 2, 2, 3}));
    // r, a, b and c are all different local names, so each gets its own name entry.
    EXPECT_EQ(x->name_count, 4u);
    const quorvel_element_index_name* n = name_entry(x, "b");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->count, 1u);
    EXPECT_EQ(n->elements[0], bb);
    // A name entry's positions index into x->elements; bb sits at position 2 in document order.
    EXPECT_EQ(n->positions[0], 2u);
    quorvel_element_index_free(x);
    // Passing nullptr to the free function is exercised here and must be accepted.
    quorvel_element_index_free(nullptr);
    quorvel_document_free(doc);
}

// Element names group by local name, attribute names by their full text, and attribute values by
// their decoded form.
TEST(ElementIndex, NamesAttributesAndDecodedValues) {
    quorvel_document* doc = quorvel_document_create();
    tree_builder b(doc);
    quorvel_element* r = b.root(b.element("r"));
    b.attribute(r, "id", "root");
    quorvel_element* i1 = b.append(r, b.element("item"));
    b.attribute(i1, "id", "x");
    quorvel_element* i2 = b.append(r, b.element("item"));
    b.attribute(i2, "id", "y");
    quorvel_element* i3 = b.append(r, b.element("item"));
    b.attribute(i3, "id", "");
    quorvel_element* px = b.append(r, b.element("p:x"));
    b.attribute(px, "p:id", "x");
    b.append(r, b.element("q:x"));
    quorvel_element* pending = b.append(r, b.element("v"));
    // The trailing true stores the raw text flagged as still holding entity references, so the
    // index has to decode it before grouping.
    b.attribute(pending, "id", "a&amp;b", true);

    quorvel_element_index* x = quorvel_element_index_build(doc);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(name_entry(x, "item")->count, 3u);
    EXPECT_EQ(name_entry(x, "x")->count, 2u);  // p:x and q:x share their local name

    // id appears on r, i1, i2, i3 and pending, giving five; px carries p:id, which is a separate
    // entry.
    const quorvel_element_index_attribute* id = attr_entry(x, "id");
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->count, 5u);        // the empty value is listed under the name
    // Five id attributes but four distinct values, since the empty value on i3 gets no value
    // group.
    EXPECT_EQ(quorvel_element_index_value_count(id), 4u);  // root, x, y, a&b: no entry for the empty value
    const quorvel_element_index_value* vx = quorvel_element_index_attr_lookup_value(id, "x");
    ASSERT_NE(vx, nullptr);
    ASSERT_EQ(vx->count, 1u);
    EXPECT_EQ(vx->elements[0], i1);
    // i1 is r's first element child, so in document order it sits at position 1 right after r.
    EXPECT_EQ(vx->positions[0], 1u);
    EXPECT_EQ(quorvel_element_index_attr_lookup_value(id, ""), nullptr);
    // A null value string is looked up like the empty one and finds no group.
    EXPECT_EQ(quorvel_element_index_attr_lookup_value(id, nullptr), nullptr);
    // Values are held as readers see them.
    EXPECT_NE(quorvel_element_index_attr_lookup_value(id, "a&b"), nullptr);
    // The raw stored form is not a key; only the decoded text a&b is.
    EXPECT_EQ(quorvel_element_index_attr_lookup_value(id, "a&amp;b"), nullptr);
    // Unlike element names, attribute names keep their prefix: p:id is not folded into id.
    ASSERT_NE(attr_entry(x, "p:id"), nullptr);
    EXPECT_EQ(attr_entry(x, "p:id")->count, 1u);
    quorvel_element_index_free(x);
    quorvel_document_free(doc);
}

// Many names and values, plus one very deep chain, in a single build.
TEST(ElementIndex, ManyDistinctKeysAndDeepTrees) {
    quorvel_document* doc = quorvel_document_create();
    tree_builder b(doc);
    quorvel_element* r = b.root(b.element("r"));
    // Enough distinct names and values to grow the build's key tables.
    for (int i = 0; i < 1000; i++) {
        // Element names cycle through n0 to n299 and attribute names through a0 to a199, while
        // every value is unique.
        quorvel_element* e = b.append(r, b.element(("n" + std::to_string(i % 300)).c_str()));
        b.attribute(e, ("a" + std::to_string(i % 200)).c_str(), ("value" + std::to_string(i)).c_str());
    }
    quorvel_element* deep = b.append(r, b.element("deep"));
    // A 100000-level chain of nested d elements under deep, so the build and the subtree ends must
    // cope with great depth.
    for (int i = 0; i < 100000; i++) deep = b.append(deep, b.element("d"));
    quorvel_element_index* x = quorvel_element_index_build(doc);
    ASSERT_NE(x, nullptr);
    // The root, 1000 flat children, deep, and the 100000 chain elements.
    EXPECT_EQ(x->element_count, 1u + 1000 + 1 + 100000);
    // r, n0 to n299, deep and d.
    EXPECT_EQ(x->name_count, 1u + 300 + 2);
    EXPECT_EQ(x->attribute_count, 200u);
    // a7 is used by i = 7, 207, 407, 607 and 807, and each of those carries a different value, so
    // five value groups.
    EXPECT_EQ(quorvel_element_index_value_count(attr_entry(x, "a7")), 5u);
    EXPECT_EQ(x->subtree_ends[0], x->element_count - 1);
    // Position 1001 is deep (0 is r, 1 to 1000 the flat children), and its chain runs to the last
    // position.
    EXPECT_EQ(x->subtree_ends[1001], x->element_count - 1);
    EXPECT_EQ(x->subtree_ends[x->element_count - 1], x->element_count - 1);
    // The innermost d comes last in document order, and as a leaf its subtree ends at itself.
    EXPECT_EQ(x->elements[x->element_count - 1], deep);
    quorvel_element_index_free(x);
    quorvel_document_free(doc);
}

// No document or no root element yields no index at all.
TEST(ElementIndex, NoRootNoIndex) {
    EXPECT_EQ(quorvel_element_index_build(nullptr), nullptr);
    quorvel_document* doc = quorvel_document_create();
    EXPECT_EQ(quorvel_element_index_build(doc), nullptr);
    // A document keeps its index until a change drops it or it is freed.
    quorvel_element* r = quorvel_element_create(doc, "r");
    quorvel_document_set_root(doc, r);
    // Storing the index in doc->element_index hands it to the document, which frees it in
    // quorvel_document_free.
    doc->element_index = quorvel_element_index_build(doc);
    ASSERT_NE(doc->element_index, nullptr);
    quorvel_document_free(doc);  // frees the index with it (checked under the sanitizers)
}

}  // namespace

namespace {

// Value lookups through the hash groups against a plain scan of the
// attribute entry: every value (shared, unique, decoded, differing only in
// length) finds exactly its elements, in document order.
TEST(ElementIndex, ValueGroupsMatchAScan) {
    // Each probe is checked against the expected list with a plain scan, so hits, misses and
    // document order are all compared.
    quorvel_document* doc = quorvel_document_create();
    tree_builder b(doc);
    quorvel_element* r = b.root(b.element("r"));
    std::vector<std::pair<quorvel_element*, std::string>> expected;
    for (int i = 0; i < 3000; i++) {
        // Names alternate between b and a, so the single attribute k spans two name groups.
        quorvel_element* e = b.append(r, b.element(i % 2 ? "a" : "b"));
        // Short inline values, long ones, shared ones and prefixes of each other.
        std::string v = i % 5 == 0 ? "shared" : i % 7 == 0 ? std::string(i % 40 + 1, 'x') : "v" + std::to_string(i);
        b.attribute(e, "k", v.c_str());
        expected.emplace_back(e, v);
    }
    quorvel_element* pending = b.append(r, b.element("a"));
    b.attribute(pending, "k", "s&amp;t", true);
    // The expected value is the decoded s&t, not the stored raw text.
    expected.emplace_back(pending, "s&t");
    quorvel_element_index* x = quorvel_element_index_build(doc);
    ASSERT_NE(x, nullptr);
    // Lookups take the name with an explicit length.
    const quorvel_element_index_attribute* k = quorvel_element_index_find_attribute(x, "k", 1);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k, attr_entry(x, "k"));
    // kk is not an attribute name, so the lookup returns nullptr.
    EXPECT_EQ(quorvel_element_index_find_attribute(x, "kk", 2), nullptr);
    EXPECT_EQ(quorvel_element_index_find_name(x, "a", 1), name_entry(x, "a"));
    // ab is not an element name; a and b exist only as separate entries.
    EXPECT_EQ(quorvel_element_index_find_name(x, "ab", 2), nullptr);
    // Traced misses: a single x would need i % 40 == 0, but such an i is a multiple of 5 and so
    // got shared; 41 x characters exceed the longest run, and v, nope and the raw s&amp;t never
    // occur. xx comes from i = 161 and 40 x characters from i = 119.
    std::vector<std::string> probes = {"shared", "v1", "v2999", "x", "xx", std::string(40, 'x'), "s&t", "s&amp;t",
                                       "v", "nope", std::string(41, 'x')};
    for (const std::string& probe : probes) {
        std::vector<quorvel_element*> want;
        for (const auto& [e, v] : expected)
            if (v == probe) want.push_back(e);
        const quorvel_element_index_value* found = nullptr;
        // The return value only reports that the lookup ran; a miss still returns true and leaves
        // found empty, which matches an empty want.
        ASSERT_TRUE(quorvel_element_index_find_value(k, probe.data(), probe.size(), &found)) << probe;
        std::vector<quorvel_element*> got;
        if (found) got.assign(found->elements, found->elements + found->count);
        EXPECT_EQ(got, want) << probe;
        if (found) {
            // Each value group's positions lead back into x->elements to the same element the
            // group lists.
            for (size_t i = 0; i < found->count; i++) EXPECT_EQ(x->elements[found->positions[i]], found->elements[i]);
        }
    }
    quorvel_element_index_free(x);
    quorvel_document_free(doc);
}

}  // namespace
