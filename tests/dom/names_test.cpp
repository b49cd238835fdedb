// Element names, prefix resolution, the cached namespace URI and the
// declarations an element carries, on trees laid out as the parser does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "dom/dom.h"
#include "support/tree_builder.h"

namespace {

using test_support::tree_builder;

// Each test builds its own tree with tree_builder on a fresh, empty document. The ASSERT stops the
// test if the document cannot be made.
class NamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc = quorvel_document_create();
        ASSERT_NE(doc, nullptr);
    }
    void TearDown() override { quorvel_document_free(doc); }

    quorvel_document* doc = nullptr;
};

TEST_F(NamesTest, NameReadersOnOddInput) {
    tree_builder b(doc);
    // Installed as the document root, the element reads back with local name "item" and prefix
    // "p".
    quorvel_element* root = b.root(b.element("p:item"));
    quorvel_text* t = b.append(root, b.text("x"));
    // A text node reinterpreted as an element checks that the name readers look at the node kind.
    auto* as_element = reinterpret_cast<quorvel_element*>(t);

    EXPECT_STREQ(quorvel_element_name(root), "item");
    EXPECT_STREQ(quorvel_element_prefix(root), "p");
    // The two name readers differ on bad input: quorvel_element_name gives "" for null or a
    // non-element, while quorvel_element_get_name gives nullptr.
    EXPECT_STREQ(quorvel_element_name(nullptr), "");
    EXPECT_STREQ(quorvel_element_name(as_element), "");
    EXPECT_EQ(quorvel_element_get_name(nullptr), nullptr);
    EXPECT_EQ(quorvel_element_get_name(as_element), nullptr);
    EXPECT_EQ(quorvel_element_prefix(as_element), nullptr);
    EXPECT_EQ(quorvel_element_namespace_count(as_element), 0u);

    // An element never given a name.
    quorvel_element* unnamed = b.element("x");
    // With its name field set to 0 the element has no name: get_name gives nullptr and name gives
    // "".
    unnamed->name = 0;
    EXPECT_EQ(quorvel_element_get_name(unnamed), nullptr);
    EXPECT_STREQ(quorvel_element_name(unnamed), "");
    EXPECT_EQ(quorvel_element_prefix(b.element("plain")), nullptr);

    // The outputs start as "?" so the checks prove that a null element overwrites each of them
    // with nullptr.
    const char *local = "?", *prefix = "?", *uri = "?";
    quorvel_element_expanded_name(nullptr, &local, &prefix, &uri);
    EXPECT_EQ(local, nullptr);
    EXPECT_EQ(prefix, nullptr);
    EXPECT_EQ(uri, nullptr);
    quorvel_element_expanded_name(root, &local, nullptr, nullptr);  // NULL outputs are skipped
    EXPECT_STREQ(local, "item");

    // An element's hash value is the pointer value itself.
    EXPECT_EQ(quorvel_element_hash_value(reinterpret_cast<uintptr_t>(root)), reinterpret_cast<uintptr_t>(root));
    // A namespace handle is the URI string itself: quorvel_namespace_uri returns the same pointer,
    // and the prefix is nullptr.
    quorvel_namespace handle = "urn:h";
    EXPECT_EQ(quorvel_namespace_uri(handle), handle);
    EXPECT_EQ(quorvel_namespace_prefix(handle), nullptr);
}

// The prefix xml is bound by definition: an element named xml:... is in
// the XML namespace and the prefix resolves there, declared or not, in a
// parsed document and in one built through the tree API alike.
TEST_F(NamesTest, XmlPrefixNeedsNoDeclaration) {
    const char* xml_ns = "http://www.w3.org/XML/1998/namespace";
    tree_builder b(doc);
    quorvel_element* root = b.root(b.element("root"));
    // No declaration for the xml prefix is made anywhere in this tree.
    quorvel_element* item = b.append(root, b.element("xml:item"));
    EXPECT_STREQ(quorvel_element_get_namespace_uri(item), xml_ns);
    EXPECT_STREQ(quorvel_element_lookup_namespace(root, "xml"), xml_ns);
    // root has no prefix and no default declaration, so it is in no namespace.
    EXPECT_EQ(quorvel_element_get_namespace_uri(root), nullptr);

    // The second input nests the xml element under another prefixed element, so resolution must
    // get past declarations of other prefixes.
    for (const char* text : {"<r><xml:a/></r>", "<r xmlns:p='urn:p'><p:b><xml:a/></p:b></r>"}) {
        SCOPED_TRACE(text);
        int status = 0;
        quorvel_document* parsed = quorvel_parse_string(text, std::strlen(text), &status);
        ASSERT_NE(parsed, nullptr);
        // The XPath query selects the element whose local name is "a" and returns its namespace
        // URI as a string.
        quorvel_xpath_result* r = quorvel_xpath_eval(parsed, nullptr, "string(namespace-uri(//*[local-name() = 'a']))");
        char* got = quorvel_xpath_result_string(r);
        EXPECT_STREQ(got, xml_ns);
        // The result string and the result object are released separately.
        quorvel_free_string(got);
        quorvel_xpath_result_free(r);
        char* written = quorvel_document_serialize(parsed, nullptr);
        ASSERT_NE(written, nullptr);
        // Writing the document back must not add a declaration for the xml prefix.
        EXPECT_EQ(std::strstr(written, "xmlns:xml"), nullptr) << written;
        quorvel_free_string(written);
        quorvel_document_free(parsed);
    }
}

TEST_F(NamesTest, PrefixResolvedThroughAncestorAndCached) {
    tree_builder b(doc);
    quorvel_element* root = b.root(b.element("root"));
    b.declare(root, "p", "urn:x");
    quorvel_element* item = b.append(root, b.element("p:item"));

    // The first read resolves p through root's declaration and stores the URI in the element's
    // extension record.
    const char* first = quorvel_element_get_namespace_uri(item);
    EXPECT_STREQ(first, "urn:x");
    EXPECT_EQ(quorvel_element_namespace(item), first);  // same pointer, from the cache
    // The extension record holds that same pointer.
    EXPECT_EQ(quorvel_ext_ns_uri(quorvel_elem_ext(item)), first);

    const char *local, *prefix, *uri;
    quorvel_element_expanded_name(item, &local, &prefix, &uri);
    EXPECT_STREQ(local, "item");
    EXPECT_STREQ(prefix, "p");
    EXPECT_EQ(uri, first);

    EXPECT_STREQ(quorvel_element_namespace_for_prefix(item, "p"), "urn:x");
    EXPECT_EQ(quorvel_element_namespace_for_prefix(item, "q"), nullptr);
    // An empty prefix does not reach any default namespace here, and an unknown prefix or a null
    // element gives nullptr.
    EXPECT_EQ(quorvel_element_namespace_for_prefix(item, ""), nullptr);
    EXPECT_EQ(quorvel_element_namespace_for_prefix(nullptr, "p"), nullptr);
    // Unprefixed root in no namespace: nothing is cached for it.
    EXPECT_EQ(quorvel_element_get_namespace_uri(root), nullptr);
    EXPECT_EQ(quorvel_ext_ns_uri(quorvel_elem_ext(root)), nullptr);
}

TEST_F(NamesTest, UndeclaredDefaultAndTheUndeclaredXmlPrefix) {
    tree_builder b(doc);
    quorvel_element* root = b.root(b.element("root"));
    b.declare(root, nullptr, "urn:d");
    quorvel_element* inner = b.append(root, b.element("inner"));
    // inner declares the default namespace as "", which withdraws urn:d for inner.
    b.declare(inner, nullptr, "");
    // thing is a child of root, inside the default urn:d, yet its xml prefix places it in the XML
    // namespace.
    quorvel_element* thing = b.append(root, b.element("xml:thing"));

    EXPECT_STREQ(quorvel_element_get_namespace_uri(root), "urn:d");
    // inner resolves to no namespace, while lookup still returns the declared empty string.
    EXPECT_EQ(quorvel_element_get_namespace_uri(inner), nullptr);
    EXPECT_STREQ(quorvel_element_lookup_namespace(inner, nullptr), "");
    EXPECT_STREQ(quorvel_element_lookup_namespace(root, nullptr), "urn:d");
    // xml needs no declaration (see XmlPrefixNeedsNoDeclaration).
    EXPECT_STREQ(quorvel_element_get_namespace_uri(thing), "http://www.w3.org/XML/1998/namespace");
}

TEST_F(NamesTest, DetachedElementResolvesWithoutCaching) {
    tree_builder b(doc);
    // Neither element is below a registered root: no document is found.
    quorvel_element* top = b.element("top");
    b.declare(top, "p", "urn:p");
    quorvel_element* child = b.append(top, b.element("p:c"));
    quorvel_element* bare = b.append(top, b.element("q"));
    // The default declaration is added after the children were attached, and bare still sees it
    // below, because no read had cached anything.
    b.declare(top, nullptr, "urn:d");

    EXPECT_EQ(quorvel_element_get_document(bare), nullptr);
    EXPECT_STREQ(quorvel_element_get_namespace_uri(bare), "urn:d");
    EXPECT_EQ(quorvel_elem_ext(bare), nullptr);  // nowhere to keep a cache: not made
    EXPECT_STREQ(quorvel_element_get_namespace_uri(child), "urn:p");
}

// A declaration added or removed on the element or an ancestor, a rename
// and a move each make the next read resolve again.
TEST_F(NamesTest, CachedUriFollowsDeclarationChanges) {
    tree_builder b(doc);
    quorvel_element* root = b.root(b.element("root"));
    b.declare(root, nullptr, "urn:d");
    b.declare(root, "p", "urn:a");
    quorvel_element* mid = b.append(root, b.element("mid"));
    quorvel_element* leaf = b.append(mid, b.element("leaf"));
    quorvel_element* pleaf = b.append(mid, b.element("p:leaf"));

    EXPECT_STREQ(quorvel_element_get_namespace_uri(leaf), "urn:d");
    EXPECT_STREQ(quorvel_element_get_namespace_uri(pleaf), "urn:a");

    // Each change below is followed by a read that must see it, so a URI cached by the previous
    // read cannot survive the change.
    ASSERT_EQ(quorvel_element_set_default_namespace(leaf, "urn:e"), QUORVEL_OK);
    EXPECT_STREQ(quorvel_element_get_namespace_uri(leaf), "urn:e");
    // Declaring p on mid shadows root's p for pleaf, which sits below mid.
    ASSERT_EQ(quorvel_element_add_namespace_definition(mid, "p", "urn:b"), QUORVEL_OK);
    EXPECT_STREQ(quorvel_element_get_namespace_uri(pleaf), "urn:b");

    // Removing leaf's own default lets root's urn:d apply again, just as removing mid's p below
    // restores urn:a.
    ASSERT_EQ(quorvel_element_remove_namespace_definition(leaf, nullptr), QUORVEL_OK);
    EXPECT_STREQ(quorvel_element_get_namespace_uri(leaf), "urn:d");
    ASSERT_EQ(quorvel_element_remove_namespace_definition(mid, "p"), QUORVEL_OK);
    EXPECT_STREQ(quorvel_element_get_namespace_uri(pleaf), "urn:a");
    EXPECT_EQ(doc->namespaces_in_use, 1);
}

TEST_F(NamesTest, ClearFunctionsCoverRenameAndMove) {
    tree_builder b(doc);
    quorvel_element* root = b.root(b.element("root"));
    quorvel_element* left = b.append(root, b.element("left"));
    quorvel_element* right = b.append(root, b.element("right"));
    b.declare(left, "p", "urn:left");
    b.declare(right, "p", "urn:right");
    b.declare(right, "q", "urn:q");
    quorvel_element* mover = b.append(left, b.element("mover"));
    quorvel_element* inner = b.append(mover, b.element("p:inner"));

    EXPECT_STREQ(quorvel_element_get_namespace_uri(inner), "urn:left");

    // Move mover from left to right by hand, then do what moving code must.
    ASSERT_TRUE(quorvel_link_set(left, &left->first_child, nullptr, doc));
    left->child_count = 0;
    ASSERT_TRUE(quorvel_link_set(right, &right->first_child, mover, doc));
    ASSERT_TRUE(quorvel_link_set(mover, &mover->parent, right, doc));
    right->child_count = 1;
    EXPECT_STREQ(quorvel_element_get_namespace_uri(inner), "urn:left");  // stale until cleared
    // Clearing mover's subtree reaches inner, its child, so the next read resolves p through
    // right's declaration.
    quorvel_namespace_cache_clear_subtree(mover);
    EXPECT_STREQ(quorvel_element_get_namespace_uri(inner), "urn:right");

    // Rename p:inner to q:inner by hand; clearing its own entry is enough.
    ASSERT_TRUE(quorvel_ext_set_prefix(quorvel_elem_ext(inner), quorvel_pool_strdup(doc->pool, "q"), doc));
    // Only inner's own prefix changed, so clearing its single entry is enough, and q then resolves
    // through right.
    quorvel_element_namespace_cache_clear(inner);
    EXPECT_STREQ(quorvel_element_get_namespace_uri(inner), "urn:q");

    // The clears accept anything.
    quorvel_namespace_cache_clear_subtree(nullptr);
    quorvel_element_namespace_cache_clear(nullptr);
}

TEST_F(NamesTest, SamePrefixDeclaredTwice) {
    tree_builder b(doc);
    quorvel_element* root = b.root(b.element("root"));
    ASSERT_EQ(quorvel_element_add_namespace_definition(root, "p", "urn:1"), QUORVEL_OK);
    // A second declaration of the same prefix does not replace the first; both are kept, in order.
    ASSERT_EQ(quorvel_element_add_namespace_definition(root, "p", "urn:2"), QUORVEL_OK);
    EXPECT_EQ(quorvel_element_namespace_count(root), 2u);
    EXPECT_STREQ(quorvel_element_namespace_decl_uri(root, 0), "urn:1");
    EXPECT_STREQ(quorvel_element_namespace_decl_uri(root, 1), "urn:2");
    EXPECT_STREQ(quorvel_element_namespace_decl_prefix(root, 1), "p");
    // Lookup takes the first p in the list, so the removal deletes that first one and exposes
    // urn:2.
    EXPECT_STREQ(quorvel_element_lookup_namespace(root, "p"), "urn:1");
    ASSERT_EQ(quorvel_element_remove_namespace_definition(root, "p"), QUORVEL_OK);
    EXPECT_STREQ(quorvel_element_lookup_namespace(root, "p"), "urn:2");
    EXPECT_EQ(quorvel_element_namespace_count(root), 1u);
}

TEST_F(NamesTest, DeclarationsByIndexIncludeDeclarationAttributes) {
    tree_builder b(doc);
    quorvel_element* root = b.root(b.element("root"));
    b.declare(root, "p", "urn:p");
    // b.declare writes to the declaration list, while b.attribute adds plain attributes, some of
    // which are shaped like declarations.
    b.attribute(root, "a", "1");
    b.attribute(root, "xmlns:q", "urn:q");
    b.attribute(root, "xmlnsfoo", "urn:not-a-declaration");
    b.attribute(root, "xmlns:", "urn:not-either");
    b.attribute(root, "xmlns", "urn:default-attr");

    // By index there are three declarations: the list entry p first, then the attributes xmlns:q
    // and xmlns in attribute order. "xmlnsfoo" and "xmlns:", which has an empty prefix, are not
    // counted.
    ASSERT_EQ(quorvel_element_namespace_count(root), 3u);
    EXPECT_STREQ(quorvel_element_namespace_decl_prefix(root, 0), "p");
    EXPECT_STREQ(quorvel_element_namespace_decl_uri(root, 0), "urn:p");
    EXPECT_STREQ(quorvel_element_namespace_decl_prefix(root, 1), "q");
    EXPECT_STREQ(quorvel_element_namespace_decl_uri(root, 1), "urn:q");
    EXPECT_EQ(quorvel_element_namespace_decl_prefix(root, 2), nullptr);
    EXPECT_STREQ(quorvel_element_namespace_decl_uri(root, 2), "urn:default-attr");
    // Index 3 is past the end, so both readers give nullptr.
    EXPECT_EQ(quorvel_element_namespace_decl_prefix(root, 3), nullptr);
    EXPECT_EQ(quorvel_element_namespace_decl_uri(root, 3), nullptr);
    // Resolution reads declaration lists only.
    EXPECT_EQ(quorvel_element_lookup_namespace(root, "q"), nullptr);
    // The default declared by the xmlns attribute is not found by lookup either.
    EXPECT_EQ(quorvel_element_lookup_namespace(root, nullptr), nullptr);
}

// The one-pass reader of an element's own declarations gives what reading
// them by index gives: the first match in list-then-attribute order, the
// prefix taken by length, the default namespace for length 0.
TEST_F(NamesTest, OwnDeclarationsInOnePassAgreeWithIndexReaders) {
    tree_builder b(doc);
    quorvel_element* root = b.root(b.element("root"));
    b.declare(root, "p", "urn:p");
    b.declare(root, "p", "urn:p-later");
    b.attribute(root, "xmlns:q", "urn:q");
    b.attribute(root, "xmlns:p", "urn:p-attr");
    b.attribute(root, "xmlnsfoo", "urn:not-a-declaration");
    b.attribute(root, "xmlns", "urn:default-attr");
    quorvel_element* bare = b.append(root, b.element("bare"));

    // A reference reader that walks the declarations by index. It returns the first whose whole
    // prefix equals the first length bytes of the argument, or, for length 0, the first with no
    // prefix or an empty one.
    auto by_index = [](const quorvel_element* e, const char* prefix, size_t length) -> const char* {
        for (size_t i = 0; i < quorvel_element_namespace_count(e); i++) {
            const char* p = quorvel_element_namespace_decl_prefix(e, i);
            bool match = length == 0 ? (!p || !*p) : (p && std::strlen(p) == length && !std::memcmp(p, prefix, length));
            if (match) return quorvel_element_namespace_decl_uri(e, i);
        }
        return nullptr;
    };
    // "qx" with length 1 looks only at "q" and finds urn:q. p finds the list entry "urn:p" before
    // "urn:p-later" and before the xmlns:p attribute.
    const struct {
        const char* prefix;
        size_t length;
        const char* want;
    } cases[] = {
        {"p", 1, "urn:p"},          {"q", 1, "urn:q"},         {"qx", 1, "urn:q"},
        {nullptr, 0, "urn:default-attr"}, {"xmlnsfoo", 8, nullptr}, {"pq", 2, nullptr},
        {"x", 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix ? c.prefix : "(default)");
        const char* got = quorvel_element_own_namespace_n(root, c.prefix, c.length);
        if (c.want) {
            EXPECT_STREQ(got, c.want);
        } else {
            EXPECT_EQ(got, nullptr);
        }
        const char* ref = by_index(root, c.prefix, c.length);
        // The two readers must agree: both nullptr, or equal strings.
        EXPECT_TRUE(got == ref || (got && ref && !std::strcmp(got, ref)));
        // bare declares nothing, so every lookup on it gives nullptr.
        EXPECT_EQ(quorvel_element_own_namespace_n(bare, c.prefix, c.length), nullptr);
    }
    EXPECT_EQ(quorvel_element_own_namespace_n(nullptr, "p", 1), nullptr);
}

TEST_F(NamesTest, AddAndRemoveStatuses) {
    tree_builder b(doc);
    quorvel_element* root = b.root(b.element("root"));
    quorvel_text* t = b.append(root, b.text("x"));

    EXPECT_EQ(quorvel_element_add_namespace_definition(nullptr, "p", "u"), QUORVEL_ERR_NULL_ARGUMENT);
    EXPECT_EQ(quorvel_element_add_namespace_definition(root, "p", nullptr), QUORVEL_ERR_NULL_ARGUMENT);
    // A text node passed as an element is refused as an invalid argument, not as a null one.
    EXPECT_EQ(quorvel_element_add_namespace_definition(reinterpret_cast<quorvel_element*>(t), "p", "u"),
              QUORVEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(quorvel_element_remove_namespace_definition(nullptr, "p"), QUORVEL_ERR_NULL_ARGUMENT);
    EXPECT_EQ(quorvel_element_remove_namespace_definition(root, "p"), QUORVEL_ERR_NOT_FOUND);

    // An empty prefix means the default namespace, for adding and removing.
    ASSERT_EQ(quorvel_element_add_namespace_definition(root, "", "urn:d"), QUORVEL_OK);
    EXPECT_EQ(quorvel_element_namespace_decl_prefix(root, 0), nullptr);
    // Removing p fails because only the default declaration exists, while removing "" finds that
    // declaration.
    EXPECT_EQ(quorvel_element_remove_namespace_definition(root, "p"), QUORVEL_ERR_NOT_FOUND);
    EXPECT_EQ(quorvel_element_remove_namespace_definition(root, ""), QUORVEL_OK);
    EXPECT_EQ(quorvel_element_namespace_count(root), 0u);
    // With the list empty, removing the default through null gives NOT_FOUND.
    EXPECT_EQ(quorvel_element_remove_namespace_definition(root, nullptr), QUORVEL_ERR_NOT_FOUND);
}

TEST_F(NamesTest, AddOnElementWithoutDocument) {
    tree_builder b(doc);
    // b.element alone attaches the element nowhere.
    quorvel_element* loose = b.element("loose");  // no document can be found for it
    // With neither a document nor an extension record, the add is refused and nothing is declared.
    EXPECT_EQ(quorvel_element_add_namespace_definition(loose, "p", "urn:p"), QUORVEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(quorvel_element_namespace_count(loose), 0u);

    // With an extension record the declaration goes on the heap.
    quorvel_element_ext* ext = b.ext(loose);
    ASSERT_EQ(quorvel_element_add_namespace_definition(loose, "p", "urn:p"), QUORVEL_OK);
    EXPECT_STREQ(quorvel_element_lookup_namespace(loose, "p"), "urn:p");
    // The declaration is read through the record before the link is cleared, since afterwards the
    // record no longer leads to it. Its prefix, its URI and the declaration itself are then
    // released with std::free.
    quorvel_ns_decl* d = quorvel_ext_decls(ext);
    quorvel_link_clear(&ext->ns_decls);
    std::free(d->prefix);
    std::free(d->uri);
    std::free(d);
}

}  // namespace
