// Navigation and walks over trees laid out the way the parser lays them out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/tree_builder.h"

namespace {

using test_support::tree_builder;

// Builds the short tag each expectation in this file uses: an element gives its name, a text node
// gives "#" and its content, a comment gives "!" and its content, the document node gives "/", and
// any other kind gives "?". For example, the fixture's text child of a reads "#ta".
std::string label(const quorvel_node* n) {
    if (n->kind == QUORVEL_NODE_ELEMENT) return quorvel_elem_name_raw(reinterpret_cast<const quorvel_element*>(n));
    if (n->kind == QUORVEL_NODE_TEXT) {
        auto* t = reinterpret_cast<const quorvel_text*>(n);
        // Text content is read through quorvel_text_link_get on the content field. A null result
        // still yields "#", so an empty text node can be tagged too.
        const char* c = quorvel_text_link_get(t, &t->content);
        return std::string("#") + (c ? c : "");
    }
    if (n->kind == QUORVEL_NODE_COMMENT) return "!" + std::string(reinterpret_cast<const quorvel_comment*>(n)->content);
    if (n->kind == QUORVEL_NODE_DOCUMENT) return "/";
    return "?";
}

// Every test gets a fresh tree: a top-level comment "c", then the root with children a and bb,
// each holding one text node. Written as tags, that is "!c", root, a, "#ta", b, "#tb".
class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc = quorvel_document_create();
        ASSERT_NE(doc, nullptr);
        tree_builder b(doc);
        // The comment is added at top level before the root is set, so it comes first among the
        // document node's children.
        prolog = b.top_level(b.comment("c"));
        root = b.root(b.element("root"));
        a = b.append(root, b.element("a"));
        b.append(a, b.text("ta"));
        bb = b.append(root, b.element("b"));
        b.append(bb, b.text("tb"));
    }
    void TearDown() override { quorvel_document_free(doc); }

    quorvel_document* doc = nullptr;
    quorvel_comment* prolog = nullptr;
    quorvel_element* root = nullptr;
    quorvel_element* a = nullptr;
    quorvel_element* bb = nullptr;
};

// The two traverse callbacks below share this global, so each test clears it before a walk. Their
// user-data argument is ignored.
std::vector<std::string> g_seen;
int record(quorvel_node* n, void*) {
    g_seen.push_back(label(n));
    return 0;
}
// Asks the walk to stop once the third tag is recorded. In the table below, that walk reports 2
// although three nodes were seen.
int stop_at_third(quorvel_node* n, void*) {
    g_seen.push_back(label(n));
    return g_seen.size() == 3 ? 1 : 0;
}

// Forward links from the document node reach the prolog and then the root. Yet the root reports no
// previous sibling and no parent, and the document node reports no last child. A null node has
// type 0.
TEST_F(NavigationTest, TopLevelNodesHaveNoParentOrPreviousSibling) {
    quorvel_node* docnode = quorvel_document_node(doc);
    EXPECT_EQ(docnode, quorvel_document_node(doc));
    EXPECT_EQ(quorvel_node_first_child(docnode), &prolog->head);
    EXPECT_EQ(quorvel_node_next_sibling(&prolog->head), &root->head);
    EXPECT_EQ(quorvel_node_previous_sibling(&root->head), nullptr);
    EXPECT_EQ(quorvel_node_parent(&root->head), nullptr);
    EXPECT_EQ(quorvel_node_last_child(docnode), nullptr);
    EXPECT_EQ(quorvel_node_previous_sibling(&bb->head), &a->head);
    EXPECT_EQ(quorvel_node_parent(&bb->head), root);
    EXPECT_EQ(quorvel_node_get_type(nullptr), 0);
    EXPECT_EQ(quorvel_node_child_count(&root->head), 2u);
}

// a holds only a text node, so that text is both its first and its last child. A text node has no
// children, so its last child is null.
TEST_F(NavigationTest, LastChildOfLeafAndOfElementWithOnlyText) {
    quorvel_node* text = quorvel_node_first_child(&a->head);
    EXPECT_EQ(quorvel_node_last_child(&a->head), text);
    EXPECT_EQ(quorvel_node_last_child(text), nullptr);
}

// Order 0 reports a node before its children and order 1 after them. The result counts the
// callbacks that returned 0: five for a full walk, two when the third callback stops it.
TEST_F(NavigationTest, TraverseOrdersAndStops) {
    struct row {
        int order;
        quorvel_traverse_callback cb;
        std::vector<std::string> seen;
        int result;
    } rows[] = {
        {0, record, {"root", "a", "#ta", "b", "#tb"}, 5},
        {1, record, {"#ta", "a", "#tb", "b", "root"}, 5},
        {0, stop_at_third, {"root", "a", "#ta"}, 2},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.order);
        g_seen.clear();
        EXPECT_EQ(quorvel_node_traverse(&root->head, r.order, r.cb, nullptr), r.result);
        EXPECT_EQ(g_seen, r.seen);
    }
}

// Starting at a, the walk also covers a's following sibling b and b's text, giving 4 nodes, not
// only a's own subtree.
TEST_F(NavigationTest, TraverseFromElementCoversFollowingSiblings) {
    g_seen.clear();
    EXPECT_EQ(quorvel_node_traverse(&a->head, 0, record, nullptr), 4);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"a", "#ta", "b", "#tb"}));
}

// In post-order from the document node, the top-level comment comes first and the document node
// itself comes last, giving 7 nodes.
TEST_F(NavigationTest, TraverseFromDocumentNodeReportsItLastInPostOrder) {
    g_seen.clear();
    EXPECT_EQ(quorvel_node_traverse(quorvel_document_node(doc), 1, record, nullptr), 7);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"!c", "#ta", "a", "#tb", "b", "root", "/"}));
}

// A null start, a null callback, or an order other than 0 or 1 (here 2) each give -1.
TEST_F(NavigationTest, TraverseRejectsBadArguments) {
    EXPECT_EQ(quorvel_node_traverse(nullptr, 0, record, nullptr), -1);
    EXPECT_EQ(quorvel_node_traverse(&root->head, 0, nullptr, nullptr), -1);
    EXPECT_EQ(quorvel_node_traverse(&root->head, 2, record, nullptr), -1);
}

struct visit_log {
    std::vector<std::string> calls;
};
// Records "+" on entering and "-" on leaving, then the tag and "@depth". For example, "+a@1" means
// entering a at depth 1.
void log_visit(void* user, quorvel_node* n, int entering, int depth) {
    static_cast<visit_log*>(user)->calls.push_back((entering ? "+" : "-") + label(n) + "@" + std::to_string(depth));
}

// Only elements get a leaving call; the comment and the texts appear with "+" alone. Top-level
// nodes sit at depth 0.
TEST_F(NavigationTest, VisitFromDocumentNodeWalksTopLevelAtDepthZero) {
    visit_log log;
    quorvel_node_visit(quorvel_document_node(doc), log_visit, &log);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"+!c@0", "+root@0", "+a@1", "+#ta@2", "-a@1", "+b@1",
                                                   "+#tb@2", "-b@1", "-root@0"}));
    visit_log entering;
    // The entering-only walk from the root gives depth 0 to the root itself and skips the
    // document's other top-level nodes.
    quorvel_node_visit_entering(&root->head, log_visit, &entering);
    EXPECT_EQ(entering.calls, (std::vector<std::string>{"+root@0", "+a@1", "+#ta@2", "+b@1", "+#tb@2"}));
}

// Deep chains: every walk reaches every level (no fixed-size stack).
TEST(DeepTree, WalksReachEveryLevel) {
    // Builds a single chain of 100000 nested elements, so any walk that recursed per level would
    // go 100000 deep.
    constexpr int kDepth = 100000;
    quorvel_document* doc = quorvel_document_create();
    tree_builder b(doc);
    quorvel_element* top = b.root(b.element("e"));
    quorvel_element* cur = top;
    for (int i = 1; i < kDepth; i++) cur = b.append(cur, b.element("e"));

    // Both orders must count every level, since these callbacks never ask the walk to stop.
    int count = quorvel_node_traverse(&top->head, 0, [](quorvel_node*, void*) { return 0; }, nullptr);
    EXPECT_EQ(count, kDepth);
    count = quorvel_node_traverse(&top->head, 1, [](quorvel_node*, void*) { return 0; }, nullptr);
    EXPECT_EQ(count, kDepth);

    struct tally {
        int enter = 0, leave = 0, max_depth = 0;
    } t;
    quorvel_node_visit(
        &top->head,
        [](void* u, quorvel_node*, int entering, int depth) {
            auto* t = static_cast<tally*>(u);
            (entering ? t->enter : t->leave)++;
            if (depth > t->max_depth) t->max_depth = depth;
        },
        &t);
    // Each element is entered once and left once. The top counts as depth 0, so the deepest
    // element is at depth 99999.
    EXPECT_EQ(t.enter, kDepth);
    EXPECT_EQ(t.leave, kDepth);
    EXPECT_EQ(t.max_depth, kDepth - 1);

    // Freezing returns 0, reaches even the deepest element of the chain and marks the document as
    // frozen.
    EXPECT_EQ(quorvel_document_freeze(doc), 0);
    EXPECT_TRUE(cur->head.flags & kNodeFrozen);
    EXPECT_EQ(quorvel_document_is_frozen(doc), 1);
    quorvel_document_free(doc);
}

TEST(Freeze, MarksEveryElementButLeavesTextFlags) {
    quorvel_document* doc = quorvel_document_create();
    tree_builder b(doc);
    quorvel_element* root = b.root(b.element("r"));
    // Wide and nested: 300 siblings, each with a child.
    std::vector<quorvel_element*> all;
    // Makes 300 siblings, each with one child, so the tree is both wide and nested; all holds the
    // 600 elements.
    for (int i = 0; i < 300; i++) {
        quorvel_element* c = b.append(root, b.element("c"));
        all.push_back(c);
        all.push_back(b.append(c, b.element("d")));
    }
    quorvel_text* t = b.append(root, b.text("x"));
    EXPECT_EQ(quorvel_document_is_frozen(doc), 0);
    quorvel_document_freeze(doc);
    for (quorvel_element* e : all) EXPECT_TRUE(e->head.flags & kNodeFrozen);
    // After freezing, the text node's kTextCounted bit is still clear.
    EXPECT_EQ(t->head.flags & kTextCounted, 0u);
    quorvel_document_free(doc);
}

// With 70000 children the stored child_count stays at kChildCountCap, while
// quorvel_node_child_count still reports the full 70000.
TEST(ChildCount, CorrectPastTheSixteenBitField) {
    quorvel_document* doc = quorvel_document_create();
    tree_builder b(doc);
    quorvel_element* root = b.root(b.element("r"));
    for (int i = 0; i < 70000; i++) b.append(root, b.element("c"));
    EXPECT_EQ(root->child_count, kChildCountCap);
    EXPECT_EQ(quorvel_node_child_count(&root->head), 70000u);
    quorvel_document_free(doc);
}

// Walking a long child list backwards costs about what walking it forwards
// does: the previous sibling of each child is found without a walk from the
// first child, also while the list changes and for lists whose nodes are
// not all elements, and the answers are the forward walk's in reverse.
TEST(PreviousSibling, BackwardsWalkOfALongListIsLinear) {
    constexpr size_t kCount = 20000;
    struct shape {
        const char* name;
        std::function<std::string(size_t i)> child;
    };
    // The mixed shape cycles text, element and comment. A comment or an element always stands
    // between two text pieces in the source.
    const shape shapes[] = {
        {"elements", [](size_t) { return std::string("<c/>"); }},
        {"mixed", [](size_t i) { return i % 3 == 0 ? std::string("t") : i % 3 == 1 ? "<c/>" : "<!--k-->"; }},
    };
    struct change {
        const char* name;
        // Changes the list before the walk; the children left are re-read.
        std::function<void(quorvel_node* r)> run;
    };
    // Each change is run on a freshly parsed copy before the forward and backward walks.
    const change changes[] = {
        {"as parsed", [](quorvel_node*) {}},
        {"after removals in the middle",
         [](quorvel_node* r) {
             quorvel_node* c = quorvel_node_first_child(r);
             for (size_t i = 0; i < kCount / 2; i++) c = quorvel_node_next_sibling(c);
             for (int k = 0; k < 100 && c; k++) {
                 // The child after next is taken before the unlink, because c leaves the list.
                 // Skipping one keeps every other child from the middle on, 100 times.
                 quorvel_node* next = quorvel_node_next_sibling(quorvel_node_next_sibling(c));
                 ASSERT_EQ(quorvel_node_unlink(c), 0);
                 c = next;
             }
         }},
        {"after moves to the front",
         [](quorvel_node* r) {
             // Moving the last child to the front 100 times rotates the list, so many children get
             // new previous siblings.
             for (int k = 0; k < 100; k++) {
                 quorvel_node* last = quorvel_node_last_child(r);
                 ASSERT_EQ(quorvel_element_prepend_child(quorvel_node_as_element(r), last), 0);
             }
         }},
    };
    for (const shape& sh : shapes) {
        std::string text = "<r>";
        for (size_t i = 0; i < kCount; i++) text += sh.child(i);
        text += "</r>";
        for (const change& ch : changes) {
            SCOPED_TRACE(std::string(sh.name) + ", " + ch.name);
            int status = 0;
            quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
            ASSERT_NE(doc, nullptr);
            quorvel_node* r = quorvel_element_as_node(quorvel_document_root(doc));
            ch.run(r);
            // The forward walk through next_sibling is the reference the backward answers must
            // match in reverse.
            std::vector<quorvel_node*> forward;
            for (quorvel_node* c = quorvel_node_first_child(r); c; c = quorvel_node_next_sibling(c))
                forward.push_back(c);
            ASSERT_GT(forward.size(), kCount / 2);
            // dom_sibling_steps is read before and after, so the difference counts only the steps
            // the backward walk spends.
            const uint64_t before = dom_sibling_steps;
            quorvel_node* c = forward.back();
            // Steps from the last child back to index 1. Each answer must equal the forward
            // neighbour, and the first child must report null.
            for (size_t i = forward.size() - 1; i > 0; i--) {
                quorvel_node* prev = quorvel_node_previous_sibling(c);
                ASSERT_EQ(prev, forward[i - 1]) << i;
                c = prev;
            }
            EXPECT_EQ(quorvel_node_previous_sibling(c), nullptr);
            // Every answer visits at least the entry it reads, and at most a
            // short walk's worth more; a walk from the first child for each
            // would cost about kCount * kCount / 2.
            EXPECT_GE(dom_sibling_steps - before, forward.size() - 1);
            // The bound is 40 * 20000 = 800000 steps, far below the roughly 200000000 a walk from
            // the first child for each answer would take.
            EXPECT_LT(dom_sibling_steps - before, uint64_t{40} * kCount);
            quorvel_document_free(doc);
        }
    }
}

// Readers on several threads may walk one document backwards at once: each
// gets the forward walk's answers in reverse.
TEST(PreviousSibling, ReadersOnSeveralThreads) {
    // The root's list is 3000 c children plus s at its end, 3001 in all. s holds 3000 d children.
    constexpr size_t kCount = 3000;
    std::string text = "<r>";
    for (size_t i = 0; i < kCount; i++) text += "<c/>";
    text += "<s>";
    for (size_t i = 0; i < kCount; i++) text += "<d/>";
    text += "</s></r>";
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    ASSERT_NE(doc, nullptr);
    quorvel_node* r = quorvel_element_as_node(quorvel_document_root(doc));
    quorvel_node* s = quorvel_node_last_child(r);
    std::vector<std::vector<quorvel_node*>> lists(2);
    for (quorvel_node* c = quorvel_node_first_child(r); c; c = quorvel_node_next_sibling(c)) lists[0].push_back(c);
    for (quorvel_node* c = quorvel_node_first_child(s); c; c = quorvel_node_next_sibling(c)) lists[1].push_back(c);
    // Each of the four threads counts mismatches only in its own slot, so the counters are never
    // written by two threads.
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> readers;
    for (size_t t = 0; t < wrong.size(); t++)
        readers.emplace_back([&, t] {
            for (int round = 0; round < 3; round++) {
                // Thread t starts on list t % 2 and alternates each round, so two threads read
                // each list at the same time.
                const std::vector<quorvel_node*>& list = lists[(t + static_cast<size_t>(round)) % 2];
                for (size_t i = list.size() - 1; i > 0; i--)
                    if (quorvel_node_previous_sibling(list[i]) != list[i - 1]) wrong[t]++;
            }
        });
    for (std::thread& t : readers) t.join();
    for (int w : wrong) EXPECT_EQ(w, 0);
    quorvel_document_free(doc);
}

// Equal nodes, or a null operand, compare as 0. Otherwise the result follows address order: n[0]
// before n[1] gives -1.
TEST(Compare, OrdersByAddress) {
    quorvel_node n[2] = {};
    EXPECT_EQ(quorvel_node_compare(&n[0], &n[0]), 0);
    EXPECT_EQ(quorvel_node_compare(&n[0], nullptr), 0);
    EXPECT_EQ(quorvel_node_compare(&n[0], &n[1]), -1);
    EXPECT_EQ(quorvel_node_compare(&n[1], &n[0]), 1);
}

TEST(LinkWriters, DoctypeHasNoSiblingLink) {
    quorvel_doctype dt = {};
    dt.head.kind = QUORVEL_NODE_DOCTYPE;
    quorvel_node other = {};
    // A doctype has no next-sibling field, so the write reports success, the read still gives null
    // and the name stays null.
    EXPECT_TRUE(quorvel_node_set_next_sibling(&dt.head, &other));  // no sibling field: nothing to write
    EXPECT_EQ(quorvel_node_next_sibling(&dt.head), nullptr);
    EXPECT_EQ(dt.name, nullptr);
}

}  // namespace
