// Taking nodes out of trees: unlink, remove a child of an element or of the
// document node, remove all children; what a removed element keeps (its
// document, and its namespaces, by the bindings it takes along).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dom/dom.h"
#include "support/tree_builder.h"

namespace {

using test_support::tree_builder;

template <typename T>
quorvel_node* N(T* n) {
    return reinterpret_cast<quorvel_node*>(n);
}

std::string names(const quorvel_node* parent) {
    std::string s;
    for (const quorvel_node* c = quorvel_node_first_child(parent); c; c = quorvel_node_next_raw(c)) {
        if (!s.empty()) s += " ";
        if (c->kind == QUORVEL_NODE_ELEMENT)
            s += quorvel_element_name(reinterpret_cast<const quorvel_element*>(c));
        else if (c->kind == QUORVEL_NODE_COMMENT)
            s += std::string("!") + reinterpret_cast<const quorvel_comment*>(c)->content;
        else
            s += "#";
    }
    return s;
}

// A parsed-looking document: records laid out by hand, so the elements do
// not carry the document's address and find it through the registry.
class RemoveTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc = quorvel_document_create();
        b = new tree_builder(doc);
        head = b->top_level(b->comment("head"));
        root = b->root(b->element("r"));
        x = b->append(root, b->element("x"));
        y = b->append(root, b->element("y"));
        z = b->append(root, b->element("z"));
        tail = b->top_level(b->comment("tail"));
    }
    void TearDown() override {
        delete b;
        quorvel_document_free(doc);
    }

    quorvel_document* doc = nullptr;
    tree_builder* b = nullptr;
    quorvel_comment *head = nullptr, *tail = nullptr;
    quorvel_element *root = nullptr, *x = nullptr, *y = nullptr, *z = nullptr;
};

TEST_F(RemoveTest, UnlinkRelinksNeighboursAndKeepsTheDocument) {
    ASSERT_EQ(quorvel_node_unlink(N(y)), 0);
    EXPECT_EQ(names(N(root)), "x z");
    EXPECT_EQ(root->child_count, 2);
    EXPECT_EQ(quorvel_node_parent(N(y)), nullptr);
    EXPECT_EQ(quorvel_node_next_sibling(N(y)), nullptr);
    EXPECT_EQ(quorvel_element_get_document(y), doc);  // registered as a root on the way out
    EXPECT_EQ(quorvel_node_unlink(N(y)), -6);
    ASSERT_EQ(quorvel_node_unlink(N(x)), 0);
    ASSERT_EQ(quorvel_node_unlink(N(z)), 0);
    EXPECT_EQ(root->child_count, 0);
    EXPECT_EQ(quorvel_node_first_child(N(root)), nullptr);

    quorvel_comment* ref = b->append(b->element("holder"), b->entity_ref("amp"));
    ASSERT_EQ(quorvel_node_unlink(N(ref)), 0);
    EXPECT_EQ(quorvel_node_parent(N(ref)), nullptr);

    EXPECT_EQ(quorvel_node_unlink(N(root)), -6);  // top-level nodes have no parent
    EXPECT_EQ(quorvel_node_unlink(N(head)), -6);
    EXPECT_EQ(quorvel_node_unlink(nullptr), -4);
    EXPECT_EQ(names(quorvel_document_node(doc)), "!head r !tail");
}

TEST_F(RemoveTest, RemovedElementsFindTheirDocument) {
    ASSERT_EQ(quorvel_element_remove_child(N(root), N(x)), 0);
    EXPECT_EQ(quorvel_element_get_document(x), doc);
    EXPECT_EQ(quorvel_element_set_attribute(x, "new", "attribute"), 0);  // needs the document
    ASSERT_EQ(quorvel_element_remove_children(N(root)), 0);
    EXPECT_EQ(quorvel_element_get_document(y), doc);
    EXPECT_EQ(quorvel_element_get_document(z), doc);
    EXPECT_EQ(quorvel_node_parent(N(z)), nullptr);
    EXPECT_EQ(root->child_count, 0);
    EXPECT_EQ(names(N(root)), "");
}

TEST_F(RemoveTest, RemoveChildRefusalsChangeNothing) {
    quorvel_element* other = b->append(x, b->element("deep"));
    quorvel_element* empty = b->element("empty");
    quorvel_text* text = b->append(z, b->text("t"));
    EXPECT_EQ(quorvel_element_remove_child(N(root), N(other)), -5);  // not its child
    EXPECT_EQ(quorvel_element_remove_child(N(empty), N(x)), -5);     // empty list
    EXPECT_EQ(quorvel_element_remove_child(N(text), N(x)), -5);      // not a parent kind
    EXPECT_EQ(quorvel_element_remove_child(quorvel_document_node(doc), N(x)), -5);
    EXPECT_EQ(quorvel_element_remove_child(nullptr, N(x)), -4);
    EXPECT_EQ(quorvel_element_remove_child(N(root), nullptr), -4);
    EXPECT_EQ(names(N(root)), "x y z");
    EXPECT_EQ(names(N(x)), "deep");
    EXPECT_EQ(root->child_count, 3);
}

TEST_F(RemoveTest, ThroughTheDocumentNode) {
    quorvel_node* dn = quorvel_document_node(doc);
    ASSERT_EQ(quorvel_element_remove_child(dn, N(tail)), 0);
    EXPECT_EQ(doc->last_top, N(root));
    EXPECT_EQ(names(dn), "!head r");
    ASSERT_EQ(quorvel_element_remove_child(dn, N(head)), 0);
    EXPECT_EQ(doc->first_top, N(root));

    // Removing the root takes it out of the document altogether.
    ASSERT_EQ(quorvel_element_remove_child(dn, N(root)), 0);
    EXPECT_EQ(quorvel_document_root(doc), nullptr);
    EXPECT_EQ(quorvel_document_first_child(doc), nullptr);
    EXPECT_EQ(doc->last_top, nullptr);
    EXPECT_EQ(quorvel_element_remove_child(dn, N(root)), -5);
}

TEST_F(RemoveTest, RemoveAllThroughTheDocumentNode) {
    quorvel_node* dn = quorvel_document_node(doc);
    uint32_t counter = doc->change_counter;
    ASSERT_EQ(quorvel_element_remove_children(dn), 0);
    EXPECT_EQ(doc->change_counter, counter + 1);
    EXPECT_EQ(quorvel_document_first_child(doc), nullptr);
    EXPECT_EQ(quorvel_document_root(doc), nullptr);
    EXPECT_EQ(quorvel_node_next_sibling(N(head)), nullptr);
    EXPECT_EQ(names(N(root)), "x y z");  // the subtree itself is untouched
    EXPECT_EQ(quorvel_element_remove_children(N(b->text("leaf"))), 0);
    EXPECT_EQ(quorvel_element_remove_children(nullptr), -4);
}

TEST_F(RemoveTest, EveryRemovalDoesTheBookkeeping) {
    quorvel_element_side* ext = quorvel_element_side_create(root, doc);
    struct step {
        const char* what;
        std::function<int()> run;
    };
    const step steps[] = {
        {"unlink", [&] { return quorvel_node_unlink(N(z)); }},
        {"remove child", [&] { return quorvel_element_remove_child(N(root), N(y)); }},
        {"remove all", [&] { return quorvel_element_remove_children(N(root)); }},
        {"remove all again, empty", [&] { return quorvel_element_remove_children(N(root)); }},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.what);
        doc->element_index = quorvel_element_index_build(doc);
        ASSERT_NE(doc->element_index, nullptr);
        uint32_t counter = doc->change_counter;
        uint32_t mods = root->head.flags;
        ext->child_cache = 1;  // any filled cache
        ASSERT_EQ(s.run(), 0);
        EXPECT_EQ(doc->element_index, nullptr);
        EXPECT_EQ(doc->change_counter, counter + 1);
        EXPECT_EQ(ext->child_cache, 0u);
        EXPECT_EQ(root->head.flags - mods, kModStep);
    }
}

// An element keeps its namespaces wherever it goes: leaving a parent, it
// takes along the bindings from above that its names use (so a detached
// element and its
// subtree still resolve and serialize as before), and a place that binds
// the same way takes them back, so a move within one scope adds nothing.
TEST_F(RemoveTest, LeavingAParentKeepsItsNamespaces) {
    b->declare(root, "p", "urn:first");
    b->declare(root, nullptr, "urn:default");
    b->declare(root, "q", "urn:unused");  // no name below uses it: not carried
    quorvel_element* e = b->append(x, b->element("p:e"));
    quorvel_element* f = b->append(e, b->element("f"));
    quorvel_element* g = b->append(e, b->element("p:g"));
    // Elements beside e: one whose child declares nothing between it and
    // x, one that will bind p again above its child.
    quorvel_element* plain_child = b->append(b->append(x, b->element("s")), b->element("t"));
    quorvel_element* rebinding = b->append(x, b->element("u"));
    quorvel_element* rebound_child = b->append(rebinding, b->element("v"));
    // The declarations e makes itself, and the subtree as written (an
    // attached element is written with the bindings it has from above).
    auto own = [](quorvel_element* el) {
        std::string s;
        for (size_t i = 0; i < quorvel_element_namespace_count(el); i++) {
            const char* p = quorvel_element_namespace_decl_prefix(el, i);
            s += std::string(" ") + (p ? p : "") + "=" + quorvel_element_namespace_decl_uri(el, i);
        }
        return s;
    };
    auto written = [](quorvel_element* el) {
        char* text = quorvel_element_serialize(el, nullptr);
        std::string s = text ? text : "(null)";
        quorvel_free_string(text);
        return s;
    };
    auto namespaces = [&] {
        const char* u[] = {quorvel_element_namespace(e), quorvel_element_namespace(f), quorvel_element_namespace(g)};
        std::string s;
        for (const char* n : u) s += std::string(n ? n : "-") + " ";
        return s;
    };
    const std::string all_first = "urn:first urn:default urn:first ";
    ASSERT_EQ(namespaces(), all_first);
    EXPECT_EQ(own(e), "");

    struct step {
        const char* name;
        std::function<int()> run;
        std::string own_declarations;  // what e declares itself afterwards
    } steps[] = {
        {"unlink", [&] { return quorvel_node_unlink(N(e)); }, " p=urn:first =urn:default"},
        {"back under the same bindings", [&] { return quorvel_element_append_child(y, N(e)); }, ""},
        {"moved within the scope", [&] { return quorvel_element_insert_before(N(x), N(e)); }, ""},
        {"remove child", [&] { return quorvel_element_remove_child(N(root), N(e)); },
         " p=urn:first =urn:default"},
        {"under another binding of p", [&] {
             b->declare(z, "p", "urn:second");
             return quorvel_element_append_child(z, N(e));
         },
         " p=urn:first"},
        {"back again", [&] { return quorvel_element_append_child(x, N(e)); }, ""},
        {"into a sibling's child, nothing declared between",
         [&] { return quorvel_element_append_child(plain_child, N(e)); }, ""},
        {"into the child of a sibling binding p again", [&] {
             b->declare(rebinding, "p", "urn:third");
             return quorvel_element_append_child(rebound_child, N(e));
         },
         " p=urn:first"},
        {"back to x", [&] { return quorvel_element_append_child(x, N(e)); }, ""},
        {"remove children", [&] { return quorvel_element_remove_children(N(x)); },
         " p=urn:first =urn:default"},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(s.run(), 0);
        EXPECT_EQ(namespaces(), all_first);
        EXPECT_EQ(own(e), s.own_declarations);
        EXPECT_EQ(written(e), "<p:e xmlns:p=\"urn:first\" xmlns=\"urn:default\"><f/><p:g/></p:e>");
    }
    // A binding the element makes itself is not carried, nor is a default
    // namespace undeclared above it.
    quorvel_element* h = b->append(y, b->element("p:h"));
    b->declare(h, "p", "urn:own");
    b->declare(y, nullptr, "");
    ASSERT_EQ(quorvel_node_unlink(N(h)), 0);
    EXPECT_EQ(own(h), " p=urn:own");
    EXPECT_EQ(written(h), "<p:h xmlns:p=\"urn:own\"/>");
}

// Of two declarations of one prefix on an element the first binds: a move
// below the same binding carries nothing, and leaving it carries the first.
TEST_F(RemoveTest, TheFirstOfTwoDeclarationsIsTheOneCarried) {
    b->declare(root, "p", "urn:first");
    b->declare(root, "p", "urn:second");
    quorvel_element* e = b->append(x, b->element("p:e"));
    ASSERT_STREQ(quorvel_element_namespace(e), "urn:first");
    ASSERT_EQ(quorvel_element_append_child(y, N(e)), 0);
    EXPECT_EQ(quorvel_element_namespace_count(e), 0u);
    EXPECT_STREQ(quorvel_element_namespace(e), "urn:first");
    ASSERT_EQ(quorvel_node_unlink(N(e)), 0);
    EXPECT_STREQ(quorvel_element_namespace(e), "urn:first");
    EXPECT_STREQ(quorvel_element_namespace_decl_uri(e, 0), "urn:first");
}

// An element of an absorbed document joins the owner's tree as it is: the
// owner, which declared nothing itself, must still read its declarations,
// also ones made after the absorption.
TEST(RemoveAbsorbed, AnElementMovedFromAnAbsorbedDocumentKeepsItsNamespace) {
    for (bool declared_before : {true, false}) {
        SCOPED_TRACE(declared_before ? "declared before the absorption" : "declared after it");
        int status = 0;
        quorvel_document* owner = quorvel_parse_string("<o/>", 4, &status);
        quorvel_document* part = quorvel_parse_string("<w/>", 4, &status);
        ASSERT_NE(owner, nullptr);
        ASSERT_NE(part, nullptr);
        quorvel_element* w = quorvel_document_root(part);
        // Made, not parsed: it finds its document through its parent.
        quorvel_node* e = N(quorvel_element_create_child(w, "p:e"));
        if (declared_before) {
            ASSERT_EQ(quorvel_element_add_namespace_definition(w, "p", "urn:p"), 0);
        }
        ASSERT_EQ(quorvel_document_absorb(owner, part), 0);
        if (!declared_before) {
            ASSERT_EQ(quorvel_element_add_namespace_definition(w, "p", "urn:p"), 0);
        }
        ASSERT_STREQ(quorvel_element_namespace(quorvel_node_as_element(e)), "urn:p");
        ASSERT_EQ(quorvel_element_append_child(quorvel_document_root(owner), e), 0);
        EXPECT_STREQ(quorvel_element_namespace(quorvel_node_as_element(e)), "urn:p");
        char* text = quorvel_document_serialize(owner, nullptr);
        EXPECT_STREQ(text, "<o><p:e xmlns:p=\"urn:p\"/></o>");
        quorvel_free_string(text);
        quorvel_document_free(owner);
    }
}

// The reverse: an element made in the absorbed document, in a namespace only
// by its place in the owner's tree, keeps it when it leaves that place; and
// an "xmlns:p" kept as an ordinary attribute, which binds nothing where the
// element stands, is not what it carries.
TEST(RemoveAbsorbed, ALeavingElementCarriesWhatItsNamesResolveTo) {
    int status = 0;
    quorvel_document* owner = quorvel_parse_string("<o xmlns='urn:p' xmlns:p='urn:p'><x/></o>", 41, &status);
    ASSERT_NE(owner, nullptr);
    quorvel_document* part = quorvel_document_create();
    ASSERT_EQ(quorvel_document_absorb(owner, part), 0);
    quorvel_element* o = quorvel_document_root(owner);
    quorvel_element* x = quorvel_node_as_element(quorvel_node_first_child(N(o)));
    ASSERT_EQ(quorvel_element_set_attribute(x, "xmlns:p", "urn:attribute"), 0);
    quorvel_element* h = quorvel_element_create(part, "h");
    quorvel_element* e = quorvel_element_create(part, "p:e");
    ASSERT_EQ(quorvel_element_append_child(x, N(h)), 0);
    ASSERT_EQ(quorvel_element_append_child(h, N(e)), 0);
    ASSERT_STREQ(quorvel_element_namespace(h), "urn:p");
    ASSERT_STREQ(quorvel_element_namespace(e), "urn:p");
    ASSERT_EQ(quorvel_node_unlink(N(h)), 0);
    EXPECT_STREQ(quorvel_element_namespace(h), "urn:p");
    EXPECT_STREQ(quorvel_element_namespace(e), "urn:p");
    quorvel_document_free(owner);
}

// Taking many elements out of one parent, and moving them, costs work that
// follows their number: every detached element is an entry of the root
// registry, whose buckets grow with it.
TEST(RemoveCounts, ManyDetachedElementsStayCheapToFind) {
    constexpr int kCount = 100000;
    std::string text = "<r><c/>";
    for (int i = 0; i < kCount; i++) text += "<x><y/></x>";
    text += "</r>";
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    ASSERT_NE(doc, nullptr);
    quorvel_element* r = quorvel_document_root(doc);
    quorvel_element* c = quorvel_node_as_element(quorvel_node_first_child(N(r)));
    const uint64_t before = dom_registry_steps;
    int moved = 0, unlinked = 0;
    for (quorvel_node* m; (m = quorvel_node_next_sibling(N(c))); moved++) ASSERT_EQ(quorvel_element_append_child(c, m), 0);
    for (quorvel_node* m; (m = quorvel_node_first_child(N(c))); unlinked++) {
        ASSERT_EQ(quorvel_node_unlink(m), 0);
        ASSERT_EQ(quorvel_element_get_document(quorvel_node_as_element(m)), doc);
    }
    EXPECT_EQ(moved, kCount);
    EXPECT_EQ(unlinked, kCount);
    // A fixed table of 256 buckets looks at about kCount * kCount / 512.
    EXPECT_LT(dom_registry_steps - before, uint64_t{40} * kCount);
    quorvel_document_free(doc);
}

// Finding the node before another costs the same from any place in a long
// list: removals from the end, scattered or from the front, by the parent
// or by the node alone, and insertions in front of any child, each look
// at a bounded number of children or table entries.
TEST(RemoveCounts, NeighboursAreFoundInBoundedStepsFromAnyPlace) {
    constexpr size_t kCount = 20000;
    std::string text = "<r>";
    for (size_t i = 0; i < kCount; i++) text += i % 3 ? "<x/>" : "t<x/>";
    text += "</r><!--after-->";
    std::vector<size_t> scattered(kCount);
    for (size_t i = 0; i < kCount; i++) scattered[i] = i;
    uint64_t state = 88172645463325252ull;
    for (size_t i = kCount; i > 1; i--) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::swap(scattered[i - 1], scattered[state % i]);
    }
    auto at_end = [](size_t i) { return kCount - 1 - i; };
    auto from_front = [](size_t i) { return i; };
    auto ends_inward = [](size_t i) { return i % 2 ? i / 2 : kCount - 1 - i / 2; };
    auto shuffled = [&](size_t i) { return scattered[i]; };
    struct order {
        const char* name;
        std::function<size_t(size_t)> position;
    } orders[] = {{"from the end", at_end}, {"from the front", from_front}, {"ends inward", ends_inward},
                  {"scattered", shuffled}};
    struct operation {
        const char* name;
        // Takes child k out of r (by moving it away, for the insertions).
        std::function<int(quorvel_node* r, quorvel_node* k, quorvel_element* aside)> run;
    } operations[] = {
        {"remove child", [](quorvel_node* r, quorvel_node* k, quorvel_element*) { return quorvel_element_remove_child(r, k); }},
        {"unlink", [](quorvel_node*, quorvel_node* k, quorvel_element*) { return quorvel_node_unlink(k); }},
        {"moved in front of its next sibling's next",
         [](quorvel_node*, quorvel_node* k, quorvel_element* aside) {
             // A move within the list first (insert before a later child),
             // then out of it.
             quorvel_node* next = quorvel_node_next_sibling(k);
             quorvel_node* after = next ? quorvel_node_next_sibling(next) : nullptr;
             if (after && quorvel_element_insert_before(after, k) != 0) return -1;
             return quorvel_element_insert_before(quorvel_node_first_child(N(aside)), k);
         }},
    };
    for (const order& o : orders) {
        for (const operation& op : operations) {
            SCOPED_TRACE(std::string(o.name) + ", " + op.name);
            int status = 0;
            quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
            ASSERT_NE(doc, nullptr);
            quorvel_node* r = N(quorvel_document_root(doc));
            std::vector<quorvel_node*> children;
            for (quorvel_node* c = quorvel_node_first_child(r); c; c = quorvel_node_next_sibling(c))
                if (c->kind == QUORVEL_NODE_ELEMENT) children.push_back(c);
            ASSERT_EQ(children.size(), kCount);
            quorvel_element* aside = quorvel_element_create(doc, "aside");
            ASSERT_EQ(quorvel_element_append_child(aside, N(quorvel_element_create(doc, "first"))), 0);
            const uint64_t before = dom_sibling_steps;
            for (size_t i = 0; i < kCount; i++) {
                ASSERT_EQ(op.run(r, children[o.position(i)], aside), 0) << i;
                // The list stays whole: the children left, in order.
                if (i % 4999 == 0) {
                    size_t elements = 0;
                    for (quorvel_node* c = quorvel_node_first_child(r); c; c = quorvel_node_next_sibling(c)) {
                        ASSERT_EQ(quorvel_node_parent(c), quorvel_node_as_element(r));
                        elements += c->kind == QUORVEL_NODE_ELEMENT;
                    }
                    ASSERT_EQ(elements, kCount - 1 - i);
                }
            }
            // A walk from the first child costs about kCount * kCount / 2.
            EXPECT_LT(dom_sibling_steps - before, uint64_t{80} * kCount);
            EXPECT_EQ(quorvel_node_child_count(r), 0u);
            quorvel_document_free(doc);
        }
    }
}

TEST(RemoveCounts, ChildCountsPastSixteenBits) {
    quorvel_document* doc = quorvel_document_create();
    quorvel_element* root = quorvel_element_create(doc, "r");
    quorvel_document_set_root(doc, root);
    quorvel_element* first = quorvel_element_create_child(root, "c");
    for (int i = 1; i < 65540; i++) ASSERT_NE(quorvel_element_create_child(root, "c"), nullptr);
    EXPECT_EQ(quorvel_node_child_count(&root->head), 65540u);
    ASSERT_EQ(quorvel_node_unlink(&first->head), 0);
    for (int i = 0; i < 9; i++) ASSERT_EQ(quorvel_node_unlink(quorvel_node_first_child(&root->head)), 0);
    EXPECT_EQ(quorvel_node_child_count(&root->head), 65530u);
    EXPECT_EQ(root->child_count, kChildCountCap);  // readers count; removals do not recount
    ASSERT_EQ(quorvel_element_remove_children(&root->head), 0);
    EXPECT_EQ(quorvel_node_child_count(&root->head), 0u);
    quorvel_document_free(doc);
}

}  // namespace
