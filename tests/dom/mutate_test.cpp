// Attribute and name changes: set and replace, value storage, wide elements
// through the attribute index, typed setters, removal, raw appends, rename,
// moves into a namespace, and the caches these changes must keep honest.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "dom/dom.h"
#include "support/tree_builder.h"

namespace {

using test_support::tree_builder;

// Walks the attribute chain from the first attribute through quorvel_attr_next and returns the
// first one whose name matches. With duplicate names the earliest wins, attributes with no name
// are skipped, and nullptr comes back when nothing matches.
const quorvel_attribute* find(const quorvel_element* e, const char* name) {
    for (const quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a))
        if (a->name && std::strcmp(a->name, name) == 0) return a;
    return nullptr;
}

// Gives the stored value text of the first matching attribute, or nullptr when the name is absent,
// so EXPECT_STREQ checks can tell a missing attribute from an empty value.
const char* value(const quorvel_element* e, const char* name) {
    const quorvel_attribute* a = find(e, name);
    return a ? quorvel_attribute_stored_value(a) : nullptr;
}

// Collects attribute names in chain order, so tests can assert both which attributes exist and
// where a set or a removal placed them.
std::vector<std::string> names(const quorvel_element* e) {
    std::vector<std::string> out;
    for (const quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a)) out.push_back(a->name);
    return out;
}

// Each test gets a fresh document with one element "r" installed as its root, so root is reachable
// from the document and copied values have somewhere to live.
class MutateTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc = quorvel_document_create();
        root = quorvel_element_create(doc, "r");
        // The ASSERT in SetUp stops the test when the root cannot be installed, so no test body
        // runs against a detached root.
        ASSERT_EQ(quorvel_document_set_root(doc, root), 0);
    }
    // Only the document is freed here; elements created from it are not released one by one.
    void TearDown() override { quorvel_document_free(doc); }

    quorvel_document* doc = nullptr;
    quorvel_element* root = nullptr;
};

TEST_F(MutateTest, SetReplacesInPlaceAndAppendsNewNames) {
    ASSERT_EQ(quorvel_element_set_attribute(root, "a", "1"), 0);
    ASSERT_EQ(quorvel_element_set_attribute(root, "b", "2"), 0);
    ASSERT_EQ(quorvel_element_set_attribute(root, "c", "3"), 0);
    // Setting "a" again finds the existing attribute and replaces its value. The chain keeps a in
    // first place, and attr_count stays at 3 rather than growing to 4.
    ASSERT_EQ(quorvel_element_set_attribute(root, "a", "changed"), 0);
    EXPECT_EQ(names(root), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_STREQ(value(root, "a"), "changed");
    EXPECT_EQ(root->attr_count, 3);

    // Removing the last one and setting a new name appends behind the rest.
    ASSERT_EQ(quorvel_element_remove_attribute(root, "c"), 0);
    // A null value is accepted. The new name "d" lands after "b" even though "c" was just removed
    // from the tail, so a removal leaves no gap for a later set to fill.
    ASSERT_EQ(quorvel_element_set_attribute(root, "d", nullptr), 0);
    EXPECT_EQ(names(root), (std::vector<std::string>{"a", "b", "d"}));
    EXPECT_STREQ(value(root, "d"), "");  // a NULL value reads as empty
    // Removing the head "a" and then adding "e" shows the same thing at the front: the list
    // becomes b, d, e and the count is again 3.
    ASSERT_EQ(quorvel_element_remove_attribute(root, "a"), 0);
    ASSERT_EQ(quorvel_element_set_attribute(root, "e", "5"), 0);
    EXPECT_EQ(names(root), (std::vector<std::string>{"b", "d", "e"}));
    EXPECT_EQ(root->attr_count, 3);
}

TEST_F(MutateTest, ValuesAreStoredInlineOrCopiedNeverBorrowed) {
    char buffer[64];
    std::strcpy(buffer, "seven77");
    // head.flags carries a modification counter. Reading it before the sets lets the test check at
    // the end that each successful set advanced it by exactly kModStep.
    uint32_t mods = root->head.flags;
    // "seven77" has 7 bytes and is stored inline in the attribute record, while the 8-byte
    // "eight888" below is not, so the inline cutoff lies between those two lengths.
    ASSERT_EQ(quorvel_element_set_attribute(root, "s", buffer), 0);
    std::strcpy(buffer, "eight888");
    ASSERT_EQ(quorvel_element_set_attribute(root, "l", buffer), 0);
    const quorvel_attribute* s = find(root, "s");
    const quorvel_attribute* l = find(root, "l");
    EXPECT_TRUE(s->value_length & kAttrInlineValue);
    EXPECT_FALSE(l->value_length & kAttrInlineValue);
    // The long value does not point into the caller's buffer, so rewriting the buffer afterwards
    // cannot change what the attribute holds.
    EXPECT_NE(l->value, buffer);

    // Replacements copy the caller's bytes too.
    std::strcpy(buffer, "a replacement value");
    // Both directions of replacement are covered: "s" goes from an inline value to a longer one,
    // and "l" goes from a longer one to "short".
    ASSERT_EQ(quorvel_element_set_attribute(root, "s", buffer), 0);
    ASSERT_EQ(quorvel_element_set_attribute(root, "l", "short"), 0);
    std::strcpy(buffer, "overwritten by the caller");
    EXPECT_STREQ(value(root, "s"), "a replacement value");
    EXPECT_STREQ(value(root, "l"), "short");
    // Worked count: four successful sets on root happened above, two adds and two replaces, giving
    // a difference of 4 * kModStep. A replace counts as one change just as an add does.
    EXPECT_EQ(root->head.flags - mods, 4 * kModStep);

    // A replaced value loses its pending mark: it is what the caller gave.
    tree_builder b(doc);
    // Created as a child of root, so this element belongs to the document.
    quorvel_element* parsed = quorvel_element_create_child(root, "parsed");
    // The builder's returned record is kept so the test can check that the set below changed this
    // same attribute in place rather than appending a new one.
    quorvel_attribute* raw = b.attribute(parsed, "raw", "a&amp;b", true);
    ASSERT_EQ(quorvel_element_set_attribute(parsed, "raw", "x&y"), 0);
    // The pending-entities mark is kept in bits of the hash field. After the replace it must be
    // clear, so readers do not treat "x&y" as text still to be decoded.
    EXPECT_FALSE(raw->hash & kAttrPendingEntities);
    EXPECT_STREQ(value(parsed, "raw"), "x&y");
}

TEST_F(MutateTest, WideElementsStayConsistent) {
    // Past 8 attributes the element is entered in the attribute index; past
    // 255 the 8-bit count saturates and readers count the chain.
    for (int round = 0; round < 2; round++) {
        // Round 0 adds n0 to n299. Round 1 sets the same 300 names to i + 1, so every call in it
        // is a replace that must find the name, and the total stays at 300.
        for (int i = 0; i < 300; i++) {
            std::string name = "n" + std::to_string(i);
            ASSERT_EQ(quorvel_element_set_attribute(root, name.c_str(), std::to_string(i + round).c_str()), 0);
            // Only the two calls around the switch are checked. At i == 8 the flag must still be
            // off with 9 attributes present afterwards; at i == 9 it must be on.
            if (round == 0 && (i == 8 || i == 9)) {
                // The call that finds 9 attributes is the first to index.
                EXPECT_EQ((root->eflags & kElemAttrIndexed) != 0, i == 9);
            }
        }
    }
    // quorvel_element_attribute_count reports 300 even though attr_count cannot hold that number,
    // so the count is not taken from that field alone.
    EXPECT_EQ(quorvel_element_attribute_count(root), 300u);
    // Removes every third name (i = 0, 3, ..., 297): 100 removals, leaving 200 attributes.
    for (int i = 0; i < 300; i += 3) ASSERT_EQ(quorvel_element_remove_attribute(root, ("n" + std::to_string(i)).c_str()), 0);
    // Setting all 300 names again adds back the 100 removed ones and replaces the other 200. This
    // checks that the index dropped the removed names and still finds the survivors.
    for (int i = 0; i < 300; i++) ASSERT_EQ(quorvel_element_set_attribute(root, ("n" + std::to_string(i)).c_str(), "v"), 0);
    std::vector<std::string> all = names(root);
    EXPECT_EQ(all.size(), 300u);
    // A stale index entry would show up as a second attribute with the same name, which the set
    // comparison catches.
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 300u);  // no duplicates
    EXPECT_EQ(quorvel_element_attribute_count(root), 300u);
    // Removing n0 to n289 leaves the ten names n290 to n299. That is back under the saturation
    // point, so attr_count must again be exact and agree with the walked count.
    for (int i = 0; i < 290; i++) ASSERT_EQ(quorvel_element_remove_attribute(root, ("n" + std::to_string(i)).c_str()), 0);
    EXPECT_EQ(quorvel_element_attribute_count(root), 10u);
    EXPECT_EQ(root->attr_count, 10);

    // Two wide elements share the document's index without mixing.
    quorvel_element* other = quorvel_element_create_child(root, "o");
    // other reuses the names n0 to n39, which root no longer has, with a different value. A lookup
    // that reached the wrong element's entries would return the wrong value or none.
    for (int i = 0; i < 40; i++) ASSERT_EQ(quorvel_element_set_attribute(other, ("n" + std::to_string(i)).c_str(), "o"), 0);
    EXPECT_EQ(quorvel_element_attribute_count(other), 40u);
    // Reading root after other was filled shows that indexing other did not disturb root's
    // entries.
    EXPECT_STREQ(value(root, "n295"), "v");
    EXPECT_STREQ(value(other, "n5"), "o");
}

TEST_F(MutateTest, TypedSetters) {
    struct typed {
        const char* what;
        int status;
        const char* text;
    };
    // The setters run in order while the array is initialized, and only their statuses are kept;
    // the stored texts are read afterwards.
    const typed cases[] = {
        {"int 42", quorvel_element_set_attribute_int(root, "i", 42), "42"},
        {"int min", quorvel_element_set_attribute_int(root, "m", -2147483647 - 1), "-2147483648"},
        {"uint max", quorvel_element_set_attribute_uint(root, "u", 4294967295u), "4294967295"},
        {"double 0.1", quorvel_element_set_attribute_double(root, "d", 0.1), "0.10000000000000001"},
        {"float 0.1", quorvel_element_set_attribute_float(root, "f", 0.1f), "0.100000001"},
        {"bool 1", quorvel_element_set_attribute_bool(root, "b", 1), "true"},
        {"bool 0", quorvel_element_set_attribute_bool(root, "c", 0), "false"},
    };
    for (const typed& t : cases) {
        // SCOPED_TRACE names the case that failed, since all statuses are checked in one loop.
        SCOPED_TRACE(t.what);
        EXPECT_EQ(t.status, 0);
    }
    EXPECT_STREQ(value(root, "i"), "42");
    EXPECT_STREQ(value(root, "m"), "-2147483648");
    EXPECT_STREQ(value(root, "u"), "4294967295");
    EXPECT_STREQ(value(root, "d"), "0.10000000000000001");
    EXPECT_STREQ(value(root, "b"), "true");
    EXPECT_STREQ(value(root, "c"), "false");
    // Floats read back as the very same float.
    for (float f : {0.1f, 0.123456789f, 3.4028235e38f, 1.17549435e-38f, -7.0f, 16777217.0f}) {
        // The loop includes values at both ends of the normal float range, a negative whole
        // number, and 16777217.0f, which as a float already equals 16777216. Each must come back
        // bit for bit through strtof.
        ASSERT_EQ(quorvel_element_set_attribute_float(root, "f", f), 0);
        EXPECT_EQ(std::strtof(value(root, "f"), nullptr), f) << value(root, "f");
    }
    // The typed setters refuse a null element or a null name with -4.
    EXPECT_EQ(quorvel_element_set_attribute_int(nullptr, "x", 1), -4);
    EXPECT_EQ(quorvel_element_set_attribute_float(root, nullptr, 1), -4);
}

TEST_F(MutateTest, RefusalsChangeNothing) {
    tree_builder b(doc);
    // A text node reinterpreted as an element checks that each element call inspects the node kind
    // instead of trusting the pointer type.
    quorvel_text* text = b.append(root, b.text("t"));
    auto* not_element = reinterpret_cast<quorvel_element*>(text);
    quorvel_element* bare = quorvel_element_create_child(root, "bare");
    ASSERT_EQ(quorvel_element_set_attribute(root, "a", "1"), 0);
    struct refusal {
        const char* what;
        int status;
        int got;
    };
    // All the refusals run during initialization, before any check, so the later checks see the
    // combined effect of every attempt.
    const refusal cases[] = {
        {"set on text", -5, quorvel_element_set_attribute(not_element, "a", "1")},
        {"remove on text", -5, quorvel_element_remove_attribute(not_element, "a")},
        {"rename text", -5, quorvel_element_set_name(not_element, "x")},
        {"namespace of text", -5, quorvel_element_set_namespace(not_element, "urn:x")},
        {"typed set on text", -5, quorvel_element_set_attribute_int(not_element, "a", 1)},
        {"remove missing", -6, quorvel_element_remove_attribute(root, "b")},
        {"remove without attributes", -6, quorvel_element_remove_attribute(bare, "a")},
        {"remove NULL name", -4, quorvel_element_remove_attribute(root, nullptr)},
        {"set NULL element", -4, quorvel_element_set_attribute(nullptr, "a", "1")},
        {"rename NULL name", -5, quorvel_element_set_name(root, nullptr)},
        {"rename NULL", -4, quorvel_element_set_name(nullptr, "x")},
        {"undeclared namespace", -6, quorvel_element_set_namespace(bare, "urn:nowhere")},
    };
    for (const refusal& r : cases) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.got, r.status);
    }
    // root still has only "a". Neither the refused removal of "b" nor the refused calls on other
    // nodes touched its attributes.
    EXPECT_EQ(names(root), std::vector<std::string>{"a"});
    // The calls that were handed the text node left it a text node.
    EXPECT_EQ(text->head.kind, QUORVEL_NODE_TEXT);
    // The refused move of bare into an undeclared URI gave it no prefix.
    EXPECT_EQ(quorvel_element_prefix(bare), nullptr);

    // Elements with no document: a new attribute has nowhere to live, nor a
    // long replacement value or a new name.
    quorvel_element* orphan = quorvel_element_create_with_view("o", 1, doc->pool);
    // Adding a new attribute fails with -1 and renaming fails with -5. set_namespace with null is
    // refused too, even though it asks for no namespace.
    EXPECT_EQ(quorvel_element_set_attribute(orphan, "a", "1"), -1);
    EXPECT_EQ(quorvel_element_set_name(orphan, "x"), -5);
    EXPECT_EQ(quorvel_element_set_namespace(orphan, nullptr), -5);
    // The raw append takes the pool explicitly, so it can add "a" where set_attribute could not.
    quorvel_element_add_attribute(orphan, "a", 1, "1", 1, doc->pool);
    EXPECT_EQ(quorvel_element_set_attribute(orphan, "a", "short"), 0);  // inline: no storage needed
    // A value too long for inline storage needs document storage and fails with -1. The check
    // below shows the failed call left "short" in place.
    EXPECT_EQ(quorvel_element_set_attribute(orphan, "a", "a longer value"), -1);
    EXPECT_STREQ(value(orphan, "a"), "short");
}

TEST_F(MutateTest, NewWithAttributes) {
    const char* names2[] = {"x", nullptr};
    // With a count of 2 the names array holds a null at index 1. The whole call then fails with
    // nullptr instead of building a partial element.
    EXPECT_EQ(quorvel_element_new_with_attributes(doc, "e", names2, nullptr, 2), nullptr);
    // A count of 0 accepts null arrays and yields an element with no attributes, while a count of
    // 1 with null names fails.
    quorvel_element* bare = quorvel_element_new_with_attributes(doc, "e", nullptr, nullptr, 0);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(quorvel_elem_first_attr(bare), nullptr);
    EXPECT_EQ(quorvel_element_new_with_attributes(doc, "e", nullptr, nullptr, 1), nullptr);
    const char* n[] = {"a", "p:b", "c"};
    const char* v[] = {"1", nullptr, "three is long"};
    // v[1] is null, so "p:b" reads back as an empty value. "three is long" is longer than the
    // inline cutoff and must still be stored.
    quorvel_element* e = quorvel_element_new_with_attributes(doc, "e", n, v, 3);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(names(e), (std::vector<std::string>{"a", "p:b", "c"}));
    EXPECT_STREQ(value(e, "p:b"), "");
    EXPECT_STREQ(value(e, "c"), "three is long");
    // The prefixed name gets a namespace record reached through the attribute's ns link. The
    // record carries prefix "p" and points back at e as its owner, although this test declares no
    // p anywhere.
    auto* ns = static_cast<quorvel_attr_ns*>(quorvel_link_get(find(e, "p:b"), &find(e, "p:b")->ns));
    ASSERT_NE(ns, nullptr);
    EXPECT_STREQ(quorvel_attr_ns_prefix(ns), "p");
    EXPECT_EQ(quorvel_attr_ns_owner(ns), e);
    // An unprefixed name leaves the ns link at 0.
    EXPECT_EQ(find(e, "a")->ns, 0);
}

TEST_F(MutateTest, RawAppendsDecodeAtOnce) {
    // e is built from the pool with no document. add_attribute is the raw path: it takes explicit
    // lengths and does not look for existing names.
    quorvel_element* e = quorvel_element_create_with_view("e", 1, doc->pool);
    // 9 is the byte length of "x &amp; y". The value is decoded while it is appended, so the
    // stored text is "x & y".
    quorvel_element_add_attribute(e, "a", 1, "x &amp; y", 9, doc->pool);
    quorvel_element_add_attribute(e, "q:b", 3, "short", 5, doc->pool);
    quorvel_element_add_attribute(e, "a", 1, "dup", 3, doc->pool);  // no duplicate check
    // Appends with a null name or a zero-length name add nothing; names shows only three entries.
    quorvel_element_add_attribute(e, nullptr, 1, "v", 1, doc->pool);
    quorvel_element_add_attribute(e, "z", 0, "v", 1, doc->pool);
    // value(e, "a") finds the first "a", so the decoded value is checked, not "dup".
    EXPECT_EQ(names(e), (std::vector<std::string>{"a", "q:b", "a"}));
    EXPECT_STREQ(value(e, "a"), "x & y");
    // Even the 5-byte "short", which is under the inline cutoff that set_attribute uses, is stored
    // out of line by this path.
    EXPECT_FALSE(find(e, "q:b")->value_length & kAttrInlineValue);  // never inline here
    EXPECT_EQ(e->attr_count, 3);

    // A value that does not decode stays raw, marked for readers.
    int strict = quorvel_get_strict_mode();
    quorvel_set_strict_mode(1);
    // 12 is the byte length of "&undeclared;".
    quorvel_element_add_attribute(e, "u", 1, "&undeclared;", 12, doc->pool);
    quorvel_set_strict_mode(strict);
    EXPECT_STREQ(value(e, "u"), "&undeclared;");
    // The undecodable value keeps its raw text, and the pending-entities bit in hash tells readers
    // it still needs decoding.
    EXPECT_TRUE(find(e, "u")->hash & kAttrPendingEntities);
}

TEST_F(MutateTest, RenameSplitsAndRefreshesTheNamespace) {
    // Both prefixes are declared on root, so e can be renamed between them, and each rename must
    // resolve a different URI.
    quorvel_element_add_namespace_definition(root, "p", "urn:p");
    quorvel_element_add_namespace_definition(root, "q", "urn:q");
    quorvel_element* e = quorvel_element_create_child(root, "p:item");
    EXPECT_STREQ(quorvel_element_namespace(e), "urn:p");  // now cached

    struct rename {
        const char* name;
        const char* local;
        const char* prefix;
        const char* uri;
    };
    // "p:a:b" splits at the first colon, giving prefix p and local part "a:b". "q:", ":a" and ":"
    // leave one side empty and are refused.
    const rename cases[] = {
        {"q:item", "item", "q", "urn:q"}, {"item", "item", nullptr, nullptr}, {"p:x", "x", "p", "urn:p"},
        {"q:", nullptr, nullptr, nullptr}, {":a", nullptr, nullptr, nullptr}, {"p:a:b", "a:b", "p", "urn:p"},
        {":", nullptr, nullptr, nullptr},
    };
    for (const rename& r : cases) {
        SCOPED_TRACE(r.name);
        // Read before each case, so the flags difference counts only that case's changes.
        uint32_t mods = e->head.flags;
        if (!r.local) {
            // An empty prefix or local part would not parse back: refused,
            // and the element keeps its name.
            std::string before = quorvel_element_name(e);
            EXPECT_EQ(quorvel_element_set_name(e, r.name), QUORVEL_ERR_INVALID_ARGUMENT);
            EXPECT_EQ(quorvel_element_name(e), before);
            // A refused rename must also leave the modification counter untouched.
            EXPECT_EQ(e->head.flags, mods);
            continue;
        }
        ASSERT_EQ(quorvel_element_set_name(e, r.name), 0);
        EXPECT_STREQ(quorvel_element_name(e), r.local);
        EXPECT_STREQ(quorvel_element_prefix(e), r.prefix);
        EXPECT_STREQ(quorvel_element_namespace(e), r.uri);
        // name_hash is recomputed over the local part only, so the "q:item" case hashes "item".
        EXPECT_EQ(e->name_hash, quorvel_name_hash16(r.local, std::strlen(r.local)));
        // One rename counts as one change: the counter moves by exactly kModStep.
        EXPECT_EQ(e->head.flags - mods, kModStep);
        // The rename keeps the element reachable from its document.
        EXPECT_EQ(quorvel_element_get_document(e), doc);
    }
    // 400 bytes is more than name_length can record. The full local part is kept and returned,
    // while the field saturates at 255.
    std::string longer(400, 'l');
    ASSERT_EQ(quorvel_element_set_name(e, ("q:" + longer).c_str()), 0);
    EXPECT_EQ(quorvel_element_name(e), longer);
    EXPECT_EQ(e->name_length, 255);
    EXPECT_STREQ(quorvel_element_namespace(e), "urn:q");
}

TEST_F(MutateTest, SetNamespace) {
    quorvel_element_add_namespace_definition(root, "x", "urn:x");
    // A null prefix declares urn:default as the default namespace on root.
    quorvel_element_add_namespace_definition(root, nullptr, "urn:default");
    quorvel_element* e = quorvel_element_create_child(root, "item");
    EXPECT_STREQ(quorvel_element_namespace(e), "urn:default");
    // urn:default is bound only as the default, with no prefix e could take, so the move is
    // refused with -6.
    EXPECT_EQ(quorvel_element_set_namespace(e, "urn:default"), -6);  // bound only as the default

    // e moves into urn:x by taking the prefix x from root's declaration; its local name stays
    // "item".
    ASSERT_EQ(quorvel_element_set_namespace(e, "urn:x"), 0);
    EXPECT_STREQ(quorvel_element_name(e), "item");
    EXPECT_STREQ(quorvel_element_prefix(e), "x");
    EXPECT_STREQ(quorvel_element_namespace(e), "urn:x");

    // A prefix bound to the URI farther up but rebound nearer is not used.
    quorvel_element* mid = quorvel_element_create_child(root, "mid");
    // mid rebinds x to another URI, so under mid the prefix x no longer means urn:x, and below has
    // no usable prefix.
    quorvel_element_add_namespace_definition(mid, "x", "urn:elsewhere");
    quorvel_element* below = quorvel_element_create_child(mid, "below");
    EXPECT_EQ(quorvel_element_set_namespace(below, "urn:x"), -6);
    // Once y is bound to urn:x on root and is not shadowed on the way down, below takes y.
    quorvel_element_add_namespace_definition(root, "y", "urn:x");
    ASSERT_EQ(quorvel_element_set_namespace(below, "urn:x"), 0);
    EXPECT_STREQ(quorvel_element_prefix(below), "y");

    // Leaving every namespace below a default declaration undeclares it once.
    for (int i = 0; i < 2; i++) {
        // e sits below root's default declaration, so leaving every namespace adds a prefixless
        // declaration with an empty URI to e. The second pass finds it already there, so the count
        // stays at 1.
        ASSERT_EQ(quorvel_element_set_namespace(e, nullptr), 0);
        EXPECT_EQ(quorvel_element_prefix(e), nullptr);
        EXPECT_EQ(quorvel_element_namespace(e), nullptr);
        ASSERT_EQ(quorvel_element_namespace_count(e), 1u);
        EXPECT_EQ(quorvel_element_namespace_decl_prefix(e, 0), nullptr);
        EXPECT_STREQ(quorvel_element_namespace_decl_uri(e, 0), "");
    }

    // An element that declares the default namespace itself gives it up
    // rather than carry two default declarations; its child keeps the
    // namespace it had, declared on it now.
    quorvel_element* own = quorvel_element_create_child(root, "own");
    quorvel_element_add_namespace_definition(own, nullptr, "urn:own");
    quorvel_element* inner = quorvel_element_create_child(own, "inner");
    EXPECT_STREQ(quorvel_element_namespace(inner), "urn:own");
    // Here the empty string asks for no namespace, just as null did for e.
    ASSERT_EQ(quorvel_element_set_namespace(own, ""), 0);
    EXPECT_EQ(quorvel_element_namespace_count(own), 1u);
    EXPECT_EQ(quorvel_element_namespace(own), nullptr);
    EXPECT_STREQ(quorvel_element_namespace(inner), "urn:own");

    // Without a default namespace in scope nothing is declared.
    quorvel_document* plain = quorvel_document_create();
    quorvel_element* lone = quorvel_element_create(plain, "lone");
    ASSERT_EQ(quorvel_element_set_namespace(lone, nullptr), 0);
    EXPECT_EQ(quorvel_element_namespace_count(lone), 0u);
    quorvel_document_free(plain);
}

TEST_F(MutateTest, AttributeChangesAndRenamesDropTheElementIndex) {
    quorvel_element* e = quorvel_element_create_child(root, "e");
    ASSERT_EQ(quorvel_element_set_attribute(e, "id", "x"), 0);
    struct change {
        const char* what;
        std::function<int()> run;
    };
    // The changes run in order on e and build on each other: "remove" deletes the "k" that "set
    // new" added, and "rename" runs last.
    const change changes[] = {
        {"set new", [&] { return quorvel_element_set_attribute(e, "k", "v"); }},
        {"replace", [&] { return quorvel_element_set_attribute(e, "id", "y"); }},
        {"remove", [&] { return quorvel_element_remove_attribute(e, "k"); }},
        {"rename", [&] { return quorvel_element_set_name(e, "renamed"); }},
    };
    for (const change& c : changes) {
        SCOPED_TRACE(c.what);
        // A fresh index is built before each change, so every case starts with a live index and
        // shows on its own that the change dropped it.
        doc->element_index = quorvel_element_index_build(doc);
        ASSERT_NE(doc->element_index, nullptr);
        ASSERT_EQ(c.run(), 0);
        EXPECT_EQ(doc->element_index, nullptr);
    }
}

TEST_F(MutateTest, FrozenElementsChangeLikeAnyOther) {
    // Freezing marks root with kNodeFrozen. The checks show that set, rename and remove still
    // succeed on it and that the mark survives them.
    quorvel_document_freeze(doc);
    ASSERT_TRUE(root->head.flags & kNodeFrozen);
    EXPECT_EQ(quorvel_element_set_attribute(root, "a", "1"), 0);
    EXPECT_EQ(quorvel_element_set_name(root, "renamed"), 0);
    EXPECT_EQ(quorvel_element_remove_attribute(root, "a"), 0);
    EXPECT_TRUE(root->head.flags & kNodeFrozen);
}

}  // namespace
