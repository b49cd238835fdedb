// Child elements by position, name and attribute; siblings; children
// arrays; element text and typed text reads.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "dom/dom.h"
#include "support/tree_builder.h"

namespace {

using test_support::tree_builder;

// Fixture that gives each test a fresh empty document, made in SetUp and freed in TearDown. Tests
// that need several documents, or a parsed one, create and free their own instead.
class ChildrenTest : public ::testing::Test {
protected:
    // ASSERT_NE inside SetUp stops the test before its body runs, so test bodies can use doc
    // without checking it for null.
    void SetUp() override {
        doc = quorvel_document_create();
        ASSERT_NE(doc, nullptr);
    }
    void TearDown() override { quorvel_document_free(doc); }

    // Pool bytes handed out so far: growth shows up here.
    size_t pool_used() const { return doc->pool->arena->used; }

    quorvel_document* doc = nullptr;
};

// The root has five children: three elements with a comment and a text node between them.
// Element-only calls skip the other kinds, so position 1 is e1, not the comment.
TEST_F(ChildrenTest, ByPositionAndArrays) {
    tree_builder b(doc);
    quorvel_element* root = b.root(b.element("root"));
    quorvel_element* e0 = b.append(root, b.element("e0"));
    quorvel_comment* c = b.append(root, b.comment("c"));
    quorvel_element* e1 = b.append(root, b.element("e1"));
    b.append(root, b.text("t"));
    quorvel_element* e2 = b.append(root, b.element("e2"));

    // The count covers element children only: five nodes, three of them elements.
    EXPECT_EQ(quorvel_element_child_count(root), 3u);
    EXPECT_EQ(quorvel_element_child(root, 0), e0);
    EXPECT_EQ(quorvel_element_child(root, 1), e1);
    EXPECT_EQ(quorvel_element_child(root, 2), e2);
    // Index 3 equals the count of 3, which is one past the last element, so the result is null.
    EXPECT_EQ(quorvel_element_child(root, 3), nullptr);
    EXPECT_EQ(quorvel_element_child(root, 0), e0);  // backwards: restarts from the first child
    EXPECT_EQ(quorvel_element_child(nullptr, 0), nullptr);
    EXPECT_EQ(quorvel_element_child_count(nullptr), 0u);

    // With a null buffer and capacity 0, node_children still returns 5, the number of child nodes
    // of every kind. A caller can use this to size a buffer.
    EXPECT_EQ(quorvel_node_children(&root->head, nullptr, 0), 5u);
    quorvel_element* two[2];
    // The root has three element children but the capacity is 2. The call fills the first two and
    // returns 2, the number it wrote.
    ASSERT_EQ(quorvel_element_children(root, two, 2), 2u);
    EXPECT_EQ(two[0], e0);
    EXPECT_EQ(two[1], e1);
    // Unlike node_children, element_children returns 0 when the buffer is null.
    EXPECT_EQ(quorvel_element_children(root, nullptr, 2), 0u);

    quorvel_node* nodes[5];
    int kinds[5];
    // The _ex form fills nodes and kinds side by side up to the capacity. Here the comment sits in
    // slot 1, and its kind value differs from that of the two elements around it.
    ASSERT_EQ(quorvel_node_children_ex(&root->head, nodes, kinds, 3), 3u);
    EXPECT_EQ(nodes[1], &c->head);
    EXPECT_EQ(std::vector<int>(kinds, kinds + 3), (std::vector<int>{0, 2, 0}));
    // A null node buffer with a kinds array still reports all five children.
    EXPECT_EQ(quorvel_node_children_ex(&root->head, nullptr, kinds, 5), 5u);
    // The document node's children are the top-level nodes.
    EXPECT_EQ(quorvel_node_children(quorvel_document_node(doc), nodes, 5), 1u);
    EXPECT_EQ(nodes[0], &root->head);
    EXPECT_EQ(quorvel_node_children(nullptr, nodes, 5), 0u);
}

// Positional lookup stores its last hit in the element's extension side record. This test checks
// that, once a child is inserted ahead of it, that stored hit is no longer trusted.
TEST_F(ChildrenTest, IndexCacheIgnoredAfterChildrenChange) {
    tree_builder b(doc);
    quorvel_element* root = b.root(b.element("root"));
    quorvel_element* e0 = b.append(root, b.element("e0"));
    quorvel_element* e1 = b.append(root, b.element("e1"));
    // This first lookup is what fills the cache that the next lines inspect.
    ASSERT_EQ(quorvel_element_child(root, 0), e0);
    quorvel_element_ext* ext = quorvel_elem_ext(root);
    ASSERT_NE(ext, nullptr);  // made for the cache: more than one element child
    ASSERT_NE(quorvel_ext_side(ext), nullptr);
    // The cache holds e0 as child 0: its offset from the record, position 0 above.
    uint64_t cached = quorvel_ext_side(ext)->child_cache;
    // The upper 32 bits hold the cached position and the lower 32 bits hold a byte offset from the
    // side record to that child. Position 0 gives an upper half of 0.
    EXPECT_EQ(cached >> 32, 0u);
    // The low half is cast to int32_t, so the offset is signed: the child may lie before the
    // record in memory.
    EXPECT_EQ(reinterpret_cast<char*>(quorvel_ext_side(ext)) + static_cast<int32_t>(cached & 0xFFFFFFFFu),
              reinterpret_cast<char*>(e0));

    // Insert a new first child the way insertion does it, bookkeeping included.
    quorvel_element* fresh = b.element("fresh");
    // Each step insertion performs is done by hand here: parent link, sibling chain, first-child
    // pointer and count. tree_structure_changed then reports the change. Afterwards e0 sits at
    // position 1, while the cache still names it as position 0.
    ASSERT_TRUE(quorvel_link_set(fresh, &fresh->parent, root, doc));
    ASSERT_TRUE(quorvel_node_set_next_sibling(&fresh->head, &e0->head));
    ASSERT_TRUE(quorvel_elem_set_first_child(root, &fresh->head));
    quorvel_element_child_count_inc(root);
    tree_structure_changed(root, doc);
    EXPECT_EQ(quorvel_element_child(root, 1), e0);
    EXPECT_EQ(quorvel_element_child(root, 2), e1);

    // A single element child gets no extension record from the cache.
    quorvel_element* lone = b.append(e1, b.element("lone"));
    // Asking e1 for its only element child succeeds without giving e1 an extension record.
    EXPECT_EQ(quorvel_element_child(e1, 0), lone);
    EXPECT_EQ(quorvel_elem_ext(e1), nullptr);
}

// Parsed elements whose record already holds a prefix or declarations get
// the cache and the text copy beside it: neither may disturb the names, and
// a removal must still reach the cache.
TEST(ParsedChildren, IndexCacheAndTextBesideNamespaceRecords) {
    // One parsed source per row, with the root's expected prefix and namespace URI, or null where
    // there is none.
    struct row {
        const char* text;
        const char* prefix;  // of the root, NULL for none
        const char* uri;     // of the root, NULL for none
    };
    // Maps null to "(none)", so EXPECT_EQ compares string contents rather than pointers and a null
    // still prints readably.
    auto shown = [](const char* s) { return s ? std::string(s) : std::string("(none)"); };
    // The root carries, in turn: a prefixed declaration it uses, a default declaration, a
    // declaration only a child uses, and nothing. The cache and the text copy must share the
    // record in each of these states.
    const row rows[] = {
        {"<p:r xmlns:p='urn:p'>x<a/>y<b/>z<c/></p:r>", "p", "urn:p"},
        {"<r xmlns='urn:d'>x<a/>y<b/>z<c/></r>", nullptr, "urn:d"},
        {"<r xmlns:q='urn:q'>x<q:a/>y<b/>z<c/></r>", nullptr, nullptr},
        {"<r>x<a/>y<b/>z<c/></r>", nullptr, nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        int status = 0;
        quorvel_document* doc = quorvel_parse_string(r.text, std::strlen(r.text), &status);
        ASSERT_NE(doc, nullptr);
        quorvel_element* root = quorvel_document_root(doc);
        // Three rising lookups fill the position cache before the removal below.
        quorvel_element* a = quorvel_element_child(root, 0);
        quorvel_element* b = quorvel_element_child(root, 1);
        quorvel_element* c = quorvel_element_child(root, 2);
        ASSERT_NE(c, nullptr);
        // Only the text nodes contribute, because a, b and c are empty. The result is "x"+"y"+"z".
        const char* text = quorvel_element_text(&root->head);
        EXPECT_STREQ(text, "xyz");
        EXPECT_EQ(quorvel_element_text(&root->head), text);  // copied once
        EXPECT_EQ(shown(quorvel_element_prefix(root)), shown(r.prefix));
        EXPECT_EQ(shown(quorvel_element_namespace(root)), shown(r.uri));

        // A return of 0 means success. b and c must then move down to positions 0 and 1, so a
        // cache that still held the old positions would fail here.
        ASSERT_EQ(quorvel_element_remove_child(&root->head, &a->head), 0);
        EXPECT_EQ(quorvel_element_child(root, 0), b);
        EXPECT_EQ(quorvel_element_child(root, 1), c);
        EXPECT_EQ(quorvel_element_child(root, 2), nullptr);
        EXPECT_EQ(shown(quorvel_element_prefix(root)), shown(r.prefix));
        EXPECT_EQ(shown(quorvel_element_namespace(root)), shown(r.uri));
        EXPECT_STREQ(quorvel_element_text(&root->head), "xyz");
        quorvel_document_free(doc);
    }
}

// Past 65,535 element children the narrow count saturates: the count and
// indexed access must still be right, and a rising loop stays linear.
TEST_F(ChildrenTest, MoreThan65535ElementChildren) {
    tree_builder b(doc);
    quorvel_element* root = b.root(b.element("root"));
    // 70000 is past the 65,535 that the narrow count can hold, so both the count and indexing must
    // rely on something other than it.
    const size_t n = 70000;
    std::vector<quorvel_element*> kids;
    kids.reserve(n);
    for (size_t i = 0; i < n; i++) kids.push_back(b.append(root, b.element("k")));
    // The trailing text node makes the last child a non-element, which last_child_any must step
    // back over.
    b.append(root, b.text("tail"));

    ASSERT_EQ(quorvel_element_child_count(root), n);
    // Each pass asks for the index just after the previous one, across the whole run of 70000.
    for (size_t i = 0; i < n; i++) ASSERT_EQ(quorvel_element_child(root, i), kids[i]) << i;
    EXPECT_EQ(quorvel_element_child(root, n), nullptr);
    // Index 65535 is the first position that equals the saturated narrow value.
    EXPECT_EQ(quorvel_element_child(root, 65535), kids[65535]);
    EXPECT_EQ(quorvel_element_last_child_any(root), kids[n - 1]);
}

// Root children in order: text, p:item, other, item, comment.
TEST_F(ChildrenTest, SiblingsAndNames) {
    tree_builder b(doc);
    quorvel_element* root = b.root(b.element("root"));
    b.append(root, b.text("lead"));
    quorvel_element* item1 = b.append(root, b.element("p:item"));
    quorvel_element* other = b.append(root, b.element("other"));
    quorvel_element* item2 = b.append(root, b.element("item"));
    b.append(root, b.comment("end"));

    EXPECT_EQ(quorvel_element_parent(item1), root);
    EXPECT_EQ(quorvel_element_parent(root), nullptr);
    EXPECT_EQ(quorvel_element_root(item2), root);
    EXPECT_EQ(quorvel_element_root(root), root);
    EXPECT_EQ(quorvel_element_root(nullptr), nullptr);

    // The _any variants skip the leading text and the trailing comment, so the first and last
    // element children are item1 and item2.
    EXPECT_EQ(quorvel_element_first_child_any(root), item1);
    EXPECT_EQ(quorvel_element_last_child_any(root), item2);
    EXPECT_EQ(quorvel_element_next_sibling_any(item1), other);
    EXPECT_EQ(quorvel_element_next_sibling_any(item2), nullptr);
    EXPECT_EQ(quorvel_element_previous_sibling_any(item1), nullptr);  // text before it does not count
    EXPECT_EQ(quorvel_element_previous_sibling_any(item2), other);
    EXPECT_EQ(quorvel_element_previous_sibling_any(root), nullptr);

    EXPECT_EQ(quorvel_element_first_child(root, "item"), item1);  // local names
    // A qualified query never matches, because only local names are compared.
    EXPECT_EQ(quorvel_element_first_child(root, "p:item"), nullptr);
    // An empty name matches nothing.
    EXPECT_EQ(quorvel_element_first_child(root, ""), nullptr);
    // A null name accepts any element, so the result is simply the first element child.
    EXPECT_EQ(quorvel_element_first_child(root, nullptr), item1);
    EXPECT_EQ(quorvel_element_last_child(root, "item"), item2);
    EXPECT_EQ(quorvel_element_last_child(root, "none"), nullptr);
    EXPECT_EQ(quorvel_element_next_sibling(item1, "item"), item2);
    EXPECT_EQ(quorvel_element_next_sibling(item1, nullptr), other);
    EXPECT_EQ(quorvel_element_previous_sibling(item2, "item"), item1);
    EXPECT_EQ(quorvel_element_previous_sibling(item2, nullptr), other);
    EXPECT_EQ(quorvel_element_previous_sibling(item1, "item"), nullptr);
    EXPECT_EQ(quorvel_element_find_child(root, "other"), other);
    // Unlike first_child, find_child returns null for a null name.
    EXPECT_EQ(quorvel_element_find_child(root, nullptr), nullptr);
}

// Three children: row id=1, other id=2, and row with a raw id that still holds an entity
// reference.
TEST_F(ChildrenTest, FindChildByAttribute) {
    tree_builder b(doc);
    quorvel_element* root = b.root(b.element("root"));
    quorvel_element* a = b.append(root, b.element("row"));
    b.attribute(a, "id", "1");
    quorvel_element* x = b.append(root, b.element("other"));
    b.attribute(x, "id", "2");
    quorvel_element* c = b.append(root, b.element("row"));
    // The trailing true stores the value undecoded, as "a&amp;2".
    b.attribute(c, "id", "a&amp;2", true);

    // A null element name accepts any name, so "other" matches on id alone.
    EXPECT_EQ(quorvel_element_find_child_by_attr(root, nullptr, "id", "2"), x);
    // The only id=2 child is named "other", so the "row" filter leaves no match.
    EXPECT_EQ(quorvel_element_find_child_by_attr(root, "row", "id", "2"), nullptr);
    // The match is made against the decoded value "a&2", not against the stored text.
    EXPECT_EQ(quorvel_element_find_child_by_attr(root, "row", "id", "a&2"), c);  // decoded value
    // A null attribute name, or a null value, gives no match.
    EXPECT_EQ(quorvel_element_find_child_by_attr(root, "row", nullptr, "1"), nullptr);
    EXPECT_EQ(quorvel_element_find_child_by_attr(root, "row", "id", nullptr), nullptr);
}

// Pointer equality below shows that a lone text child's content is returned directly, without a
// copy.
TEST_F(ChildrenTest, TextOfSingleChildIsTheStoredContent) {
    tree_builder b(doc);
    quorvel_element* root = b.root(b.element("root"));
    quorvel_element* only = b.append(root, b.element("only"));
    quorvel_text* t = b.append(only, b.text("x"));
    quorvel_element* cdata = b.append(root, b.element("cd"));
    b.append(cdata, b.cdata("<raw>"));
    quorvel_element* amp = b.append(root, b.element("amp"));
    b.append(amp, b.entity_ref("amp"));
    quorvel_element* empty = b.append(root, b.element("empty"));
    quorvel_element* empty_text = b.append(root, b.element("et"));
    b.append(empty_text, b.text(""));

    const char* stored = quorvel_text_link_get(t, &t->content);
    EXPECT_EQ(quorvel_element_text(&only->head), stored);
    EXPECT_EQ(quorvel_element_text(&only->head), stored);
    // CDATA content comes back as written. The entity reference amp reads as "&".
    EXPECT_STREQ(quorvel_element_text(&cdata->head), "<raw>");
    EXPECT_STREQ(quorvel_element_text(&amp->head), "&");
    EXPECT_STREQ(quorvel_element_text(&empty->head), "");
    EXPECT_STREQ(quorvel_element_text(&empty_text->head), "");
    // A null node, or a node that is not an element, gives "" rather than null, so callers can
    // pass the result straight to string functions.
    EXPECT_STREQ(quorvel_element_text(nullptr), "");
    EXPECT_STREQ(quorvel_element_text(&t->head), "");  // not an element
}

// Text gathered from several children needs a joined copy in the pool. That copy must be made once
// and reused until the text changes.
TEST_F(ChildrenTest, MixedTextIsCopiedOncePerChange) {
    tree_builder b(doc);
    quorvel_element* root = b.root(b.element("root"));
    quorvel_text* a = b.append(root, b.text("a"));
    quorvel_element* inner = b.append(root, b.element("inner"));
    b.append(inner, b.text("b"));
    b.append(root, b.comment("c"));
    b.append(root, b.cdata("d"));

    // Gathering includes the nested element's "b" and the CDATA's "d" and skips the comment, in
    // document order, giving "abd".
    const char* first = quorvel_element_text(&root->head);
    EXPECT_STREQ(first, "abd");
    // The pool's usage is snapshotted so that the 1000 repeated reads can be shown to allocate
    // nothing.
    size_t used = pool_used();
    for (int i = 0; i < 1000; i++) ASSERT_EQ(quorvel_element_text(&root->head), first);
    EXPECT_EQ(pool_used(), used);

    // Unlike element_text, this returns a separate string that the caller must release with
    // quorvel_free_string.
    char* all = quorvel_element_get_text_content(&root->head);
    ASSERT_NE(all, nullptr);
    EXPECT_STREQ(all, "abd");
    quorvel_free_string(all);

    // Changed text gives a new copy; the old one is left as it was.
    ASSERT_TRUE(quorvel_text_link_set(a, &a->content, quorvel_pool_strdup(doc->pool, "A"), doc));
    const char* second = quorvel_element_text(&root->head);
    EXPECT_STREQ(second, "Abd");
    // The earlier copy still reads "abd", so pointers taken before a change stay readable.
    EXPECT_STREQ(first, "abd");
    EXPECT_EQ(quorvel_element_text(&root->head), second);
}

TEST_F(ChildrenTest, DocumentNodeText) {
    tree_builder b(doc);
    quorvel_node* docnode = quorvel_document_node(doc);
    // With no root yet, the document node's text is empty.
    EXPECT_STREQ(quorvel_element_text(docnode), "");
    quorvel_element* root = b.root(b.element("root"));
    b.append(root, b.text("x"));
    b.append(root, b.element("y"));
    b.append(root, b.text("z"));
    EXPECT_STREQ(quorvel_element_text(docnode), "xz");  // the root's text
    // A top-level text node after the root is added after the root's text: "xz" + "\n".
    b.top_level(b.text("\n"));
    const char* with_tail = quorvel_element_text(docnode);
    EXPECT_STREQ(with_tail, "xz\n");
    size_t used = pool_used();
    // A second read returns the same pointer and the pool does not grow, the same reuse seen for
    // elements.
    EXPECT_EQ(quorvel_element_text(docnode), with_tail);
    EXPECT_EQ(pool_used(), used);
}

TEST_F(ChildrenTest, CountedRunWithoutTerminator) {
    tree_builder b(doc);
    quorvel_element* root = b.root(b.element("root"));
    quorvel_text* t = b.append(root, b.text("abcXYZ"));
    // The kTextCounted flag makes readers take length bytes instead of reading to a terminator. Of
    // "abcXYZ", only "abc" counts.
    t->head.flags |= kTextCounted;
    t->length = 3;  // a view into a longer buffer
    EXPECT_STREQ(quorvel_element_text(&root->head), "abc");
    // The allocating reader honours the counted length as well.
    char* all = quorvel_element_get_text_content(&root->head);
    EXPECT_STREQ(all, "abc");
    quorvel_free_string(all);
}

TEST_F(ChildrenTest, DeepTreeTextNeedsNoCallStack) {
    tree_builder b(doc);
    quorvel_element* root = b.root(b.element("root"));
    quorvel_element* e = root;
    // 100000 nested "d" elements, deep enough to rule out one call frame per level.
    for (int i = 0; i < 100000; i++) e = b.append(e, b.element("d"));
    b.append(e, b.text("deep"));
    b.append(root, b.text("!"));
    // The innermost "deep" comes first in document order, and the root's own "!" follows.
    char* all = quorvel_element_get_text_content(&root->head);
    ASSERT_NE(all, nullptr);
    EXPECT_STREQ(all, "deep!");
    quorvel_free_string(all);
    EXPECT_STREQ(quorvel_element_text(&root->head), "deep!");
    // A chain of only children: the innermost text, found without recursion.
    quorvel_node* chain = quorvel_node_first_child(&root->head);
    // chain is the outermost "d". Its text is the "deep" sitting 100000 levels down.
    EXPECT_STREQ(quorvel_element_text(chain), "deep");
}

// One input with what each typed reader should return. A field equal to the default passed in
// means the reader rejected that text.
struct text_case {
    const char* text;
    int as_int;
    unsigned as_uint;
    double as_double;
    int as_bool;
};

// The defaults are unusual values, so a fallback cannot be mistaken for a parsed result.
TEST_F(ChildrenTest, TypedTextReads) {
    const int di = -7;
    const unsigned du = 7;
    const double dd = -0.5;
    const text_case cases[] = {
        {"0x1F", 31, 31, 31.0, 1},
        {"-12", -12, 4294967284u, -12.0, 1},
        {"- 12", di, du, dd, 1},
        {"12 ", di, du, dd, 1},
        {" 12", 12, 12, 12.0, 1},
        {" ", di, du, dd, 0},
        {"", di, du, dd, 0},
        {"2.5", di, du, 2.5, 1},
        {"2.5 ", di, du, dd, 1},
        {"2147483647", INT_MAX, 2147483647u, 2147483647.0, 1},
        {"2147483648", di, 2147483648u, 2147483648.0, 1},
        {"-2147483648", INT_MIN, 2147483648u, -2147483648.0, 1},
        {"4294967296", di, du, 4294967296.0, 1},
        {"0xFFFFFFFF", di, 4294967295u, 4294967295.0, 1},
        {"0x100000000", di, du, 4294967296.0, 1},
        {"--5", di, du, dd, 1},
        {"0x", di, du, dd, 1},
        {" No ", di, du, dd, 0},
        {"yes", di, du, dd, 1},
        {"FALSE", di, du, dd, 0},
        {"0", 0, 0, 0.0, 0},
    };
    // Each case builds its own document, so no cached text carries over from one case to the next.
    for (const text_case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        quorvel_document* d = quorvel_document_create();
        tree_builder b(d);
        quorvel_element* e = b.root(b.element("e"));
        // The empty-string case adds no child at all, so it tests an element with no children.
        if (*c.text) b.append(e, b.text(c.text));
        // Examples: "0x1F" gives 31 from every reader. "-12" read as unsigned wraps to 4294967284,
        // which is 2^32 − 12. Leading space is accepted but trailing space is not. "2147483648"
        // overflows int and gets the default, yet fits unsigned.
        EXPECT_EQ(quorvel_element_text_int(e, di), c.as_int);
        EXPECT_EQ(quorvel_element_text_uint(e, du), c.as_uint);
        // The double reader accepts what the integer readers reject for range, for example
        // "4294967296" and "0x100000000", but not "2.5 " with a trailing space.
        EXPECT_DOUBLE_EQ(quorvel_element_text_double(e, dd), c.as_double);
        EXPECT_FLOAT_EQ(quorvel_element_text_float(e, static_cast<float>(dd)), static_cast<float>(c.as_double));
        // Bool reads 0 for empty or blank text, "0", " No " and "FALSE". Every other non-empty
        // text here reads 1, even "--5" and "0x".
        EXPECT_EQ(quorvel_element_text_bool(e), c.as_bool);
        quorvel_document_free(d);
    }
    // A null element gives back the int default and 0 from the bool reader.
    EXPECT_EQ(quorvel_element_text_int(nullptr, 5), 5);
    EXPECT_EQ(quorvel_element_text_bool(nullptr), 0);
}

// Child and sibling by name over parsed trees, white space kept and
// dropped: names of one length that differ, names of 255 bytes and more
// that differ only at the end, and every kind of node between.
TEST(ChildrenByName, LengthsKindsAndLongNames) {
    // l1 and l2 are 301 bytes each and differ only in the last byte. s254 and s255 sit on either
    // side of a 255-byte length.
    const std::string l1 = std::string(300, 'n') + "1", l2 = std::string(300, 'n') + "2";
    const std::string s254 = std::string(254, 's'), s255 = std::string(255, 's');
    // The root holds eight elements, mixed with white space, a comment, a PI, CDATA and text:
    // abcd, abce, l1, l2, s255, s254, p:abcd, abcd.
    const std::string text = "<root xmlns:p='urn:p'> <abcd/><!--c--><abce/><?pi d?><![CDATA[x]]>\n<" + l1 + "/><" + l2 +
                             "/><" + s255 + "/><" + s254 + "/>text<p:abcd/><abcd>last</abcd></root>";
    struct expectation {
        std::string name;
        int first;  // 1-based index among the root's element children, 0 for none
        int next;   // after the first
    };
    // Local names are compared: p:abcd is an "abcd".
    const expectation cases[] = {{"abcd", 1, 7}, {"abce", 2, 0}, {l1, 3, 0}, {l2, 4, 0},
                                 {s255, 5, 0},   {s254, 6, 0},   {"abc", 0, 0}, {"p:abcd", 0, 0},
                                 {std::string(301, 'n'), 0, 0}};
    // The same source is parsed twice, once keeping white-space text nodes and once dropping them.
    // The answers must not change.
    for (int flags : {0, int(QUORVEL_PARSE_DROP_WHITESPACE)}) {
        int status = 0;
        quorvel_document* doc = quorvel_parse_string_flags(text.data(), text.size(), flags, &status);
        ASSERT_NE(doc, nullptr) << status;
        quorvel_element* root = quorvel_document_root(doc);
        std::vector<quorvel_element*> kids;
        // Element-only walk, so kids[i] is element i+1 in the 1-based numbering the expectations
        // use.
        for (quorvel_element* e = quorvel_element_first_child_any(root); e; e = quorvel_element_next_sibling_any(e))
            kids.push_back(e);
        ASSERT_EQ(kids.size(), 8u);
        // Examples: "abcd" first matches element 1, then element 7, which is p:abcd by its local
        // name. "abc" is a prefix of "abcd" and must not match. A 301-byte run of 'n' has l1's
        // length but differs in its last byte.
        for (const expectation& c : cases) {
            // The trace shows only 8 bytes of the name plus its length, keeping the 301-byte names
            // readable.
            SCOPED_TRACE(c.name.substr(0, 8) + " " + std::to_string(c.name.size()));
            quorvel_element* first = quorvel_element_first_child(root, c.name.c_str());
            EXPECT_EQ(first, c.first ? kids[c.first - 1] : nullptr);
            if (first) {
                EXPECT_EQ(quorvel_element_next_sibling(first, c.name.c_str()), c.next ? kids[c.next - 1] : nullptr);
            }
        }
        // After p:abcd (kids[6]), the next "abcd" is the last element, whose text is "last".
        EXPECT_STREQ(quorvel_element_text(quorvel_element_as_node(quorvel_element_next_sibling(kids[6], "abcd"))),
                     "last");
        quorvel_document_free(doc);
    }
}

// Names of every short length, each beside siblings of the same length
// that differ from it in one byte only (the first, one in the middle, the
// last): the byte compare must look at every position, whatever the length.
TEST(ChildrenByName, SameLengthNamesDifferingInOneByte) {
    // Lengths 1 through 17. For length 1 all three decoy positions are 0, so three identical "b"
    // decoys come first.
    for (size_t length = 1; length <= 17; length++) {
        SCOPED_TRACE(length);
        const std::string wanted(length, 'a');
        std::string doc_text = "<r>";
        // Each decoy changes one byte of the wanted name to 'b': the first, the middle (length/2)
        // and the last.
        for (size_t at : {size_t(0), length / 2, length - 1}) {
            std::string other = wanted;
            other[at] = 'b';
            doc_text += "<" + other + "/>\n";
        }
        // The wanted name appears twice: first with text "x", then empty.
        doc_text += "<" + wanted + ">x</" + wanted + ">\n<" + wanted + "/></r>";
        int status = 0;
        quorvel_document* doc = quorvel_parse_string(doc_text.data(), doc_text.size(), &status);
        ASSERT_NE(doc, nullptr) << status;
        quorvel_element* first = quorvel_element_first_child(quorvel_document_root(doc), wanted.c_str());
        ASSERT_NE(first, nullptr);
        EXPECT_STREQ(quorvel_element_text(quorvel_element_as_node(first)), "x");
        quorvel_element* second = quorvel_element_next_sibling(first, wanted.c_str());
        ASSERT_NE(second, nullptr);
        // Exactly two matches exist, so the search ends after the second.
        EXPECT_EQ(quorvel_element_next_sibling(second, wanted.c_str()), nullptr);
        quorvel_document_free(doc);
    }
}

}  // namespace
