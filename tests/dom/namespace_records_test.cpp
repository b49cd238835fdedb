// Namespace records under change: elements that share a prefix each keep
// their own record, so renaming, re-prefixing, declaring, moving or copying
// one of them changes its own names only. Every case reads all URIs first,
// so that a cache left stale by the change would show.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dom/dom.h"

namespace {

// Ten siblings share the prefix p with the root, one of them rebinds it for
// its child; q is bound at the root.
const char kDoc[] =
    "<p:r xmlns:p='urn:1' xmlns:q='urn:q'>"
    "<p:a/><p:b/><p:c xmlns:p='urn:2'><p:d/></p:c><p:e/><p:f/><p:g/><p:h/><p:i/><p:j/>"
    "</p:r>";

void collect(quorvel_element* e, std::map<std::string, quorvel_element*>* out) {
    (*out)[quorvel_element_name(e)] = e;
    for (quorvel_node* c = quorvel_elem_first_child_raw(e); c; c = quorvel_node_next_raw(c))
        if (c->kind == QUORVEL_NODE_ELEMENT) collect(reinterpret_cast<quorvel_element*>(c), out);
}

// "prefix:local {uri}" of each element of the subtree, in document order.
void names(quorvel_element* e, std::string* out) {
    const char* p = quorvel_element_prefix(e);
    const char* uri = quorvel_element_get_namespace_uri(e);
    *out += std::string(p ? p : "") + ":" + quorvel_element_name(e) + "{" + (uri ? uri : "-") + "} ";
    for (quorvel_node* c = quorvel_elem_first_child_raw(e); c; c = quorvel_node_next_raw(c))
        if (c->kind == QUORVEL_NODE_ELEMENT) names(reinterpret_cast<quorvel_element*>(c), out);
}

std::string names_of(quorvel_element* e) {
    std::string s;
    if (e) names(e, &s);
    return s;
}

using elements = std::map<std::string, quorvel_element*>;

struct mutation_case {
    const char* what;
    // Changes the parsed tree; answers the subtree to describe (NULL: the root).
    std::function<quorvel_element*(quorvel_document*, elements&)> change;
    const char* expected;
};

TEST(NamespaceRecords, ChangesReachOnlyTheElementChanged) {
    const std::vector<mutation_case> cases = {
        {"nothing changed", [](quorvel_document*, elements&) { return nullptr; },
         "p:r{urn:1} p:a{urn:1} p:b{urn:1} p:c{urn:2} p:d{urn:2} p:e{urn:1} p:f{urn:1} p:g{urn:1} p:h{urn:1} "
         "p:i{urn:1} p:j{urn:1} "},
        {"one of many sharing a prefix renamed into another prefix",
         [](quorvel_document*, elements& m) {
             EXPECT_EQ(quorvel_element_set_name(m["b"], "q:bb"), QUORVEL_OK);
             return nullptr;
         },
         "p:r{urn:1} p:a{urn:1} q:bb{urn:q} p:c{urn:2} p:d{urn:2} p:e{urn:1} p:f{urn:1} p:g{urn:1} p:h{urn:1} "
         "p:i{urn:1} p:j{urn:1} "},
        {"one renamed without a prefix",
         [](quorvel_document*, elements& m) {
             EXPECT_EQ(quorvel_element_set_name(m["f"], "f"), QUORVEL_OK);
             return nullptr;
         },
         "p:r{urn:1} p:a{urn:1} p:b{urn:1} p:c{urn:2} p:d{urn:2} p:e{urn:1} :f{-} p:g{urn:1} p:h{urn:1} "
         "p:i{urn:1} p:j{urn:1} "},
        {"one moved into another namespace through a bound prefix",
         [](quorvel_document*, elements& m) {
             EXPECT_EQ(quorvel_element_set_namespace(m["g"], "urn:q"), QUORVEL_OK);
             EXPECT_EQ(quorvel_element_set_namespace(m["h"], nullptr), QUORVEL_OK);
             return nullptr;
         },
         "p:r{urn:1} p:a{urn:1} p:b{urn:1} p:c{urn:2} p:d{urn:2} p:e{urn:1} p:f{urn:1} q:g{urn:q} :h{-} "
         "p:i{urn:1} p:j{urn:1} "},
        {"a declaration added to one of them",
         [](quorvel_document*, elements& m) {
             EXPECT_EQ(quorvel_element_add_namespace_definition(m["e"], "p", "urn:3"), QUORVEL_OK);
             return nullptr;
         },
         "p:r{urn:1} p:a{urn:1} p:b{urn:1} p:c{urn:2} p:d{urn:2} p:e{urn:3} p:f{urn:1} p:g{urn:1} p:h{urn:1} "
         "p:i{urn:1} p:j{urn:1} "},
        {"a rebinding removed, and one added on the root",
         [](quorvel_document*, elements& m) {
             EXPECT_EQ(quorvel_element_remove_namespace_definition(m["c"], "p"), QUORVEL_OK);
             EXPECT_EQ(quorvel_element_remove_namespace_definition(m["c"], "p"), QUORVEL_ERR_NOT_FOUND);
             EXPECT_EQ(quorvel_element_add_namespace_definition(m["r"], nullptr, "urn:default"), QUORVEL_OK);
             EXPECT_EQ(quorvel_element_set_name(m["j"], "j"), QUORVEL_OK);
             return nullptr;
         },
         "p:r{urn:1} p:a{urn:1} p:b{urn:1} p:c{urn:1} p:d{urn:1} p:e{urn:1} p:f{urn:1} p:g{urn:1} p:h{urn:1} "
         "p:i{urn:1} :j{urn:default} "},
        // A moved element keeps its namespace: it carries the binding it
        // had, which the written document declares on it.
        {"one moved out of the rebinding scope, one into it",
         [](quorvel_document*, elements& m) {
             EXPECT_EQ(quorvel_node_unlink(quorvel_element_as_node(m["d"])), QUORVEL_OK);
             EXPECT_EQ(quorvel_element_append_child(m["r"], quorvel_element_as_node(m["d"])), QUORVEL_OK);
             EXPECT_EQ(quorvel_node_unlink(quorvel_element_as_node(m["i"])), QUORVEL_OK);
             EXPECT_EQ(quorvel_element_append_child(m["c"], quorvel_element_as_node(m["i"])), QUORVEL_OK);
             return nullptr;
         },
         "p:r{urn:1} p:a{urn:1} p:b{urn:1} p:c{urn:2} p:i{urn:1} p:e{urn:1} p:f{urn:1} p:g{urn:1} p:h{urn:1} "
         "p:j{urn:1} p:d{urn:2} "},
        {"a subtree copied into another document, its source freed",
         [](quorvel_document* other, elements& m) {
             quorvel_element* copy = quorvel_element_copy(m["c"], other);
             EXPECT_NE(copy, nullptr);
             EXPECT_EQ(quorvel_document_set_root(other, copy), QUORVEL_OK);
             quorvel_element* single = quorvel_element_copy(m["a"], other);
             EXPECT_EQ(quorvel_element_append_child(copy, quorvel_element_as_node(single)), QUORVEL_OK);
             return copy;
         },
         "p:c{urn:2} p:d{urn:2} p:a{urn:1} "},
    };
    for (const mutation_case& c : cases) {
        SCOPED_TRACE(c.what);
        int status = 0;
        quorvel_document* doc = quorvel_parse_string(kDoc, sizeof kDoc - 1, &status);
        ASSERT_NE(doc, nullptr) << status;
        quorvel_document* other = quorvel_document_create();
        ASSERT_NE(other, nullptr);
        elements m;
        collect(quorvel_document_root(doc), &m);
        ASSERT_EQ(m.size(), 11u);
        names_of(quorvel_document_root(doc));  // fills every cache
        quorvel_element* top = c.change(other, m);
        if (top) {
            // The copy must stand on its own: its source goes first.
            quorvel_document_free(doc);
            doc = nullptr;
        } else {
            top = quorvel_document_root(doc);
        }
        EXPECT_EQ(names_of(top), c.expected);
        // What the tree says also survives writing it out and reading it back.
        quorvel_document* owner = doc ? doc : other;
        char* text = quorvel_document_serialize(owner, nullptr);
        ASSERT_NE(text, nullptr);
        quorvel_document* again = quorvel_parse_string(text, std::strlen(text), &status);
        ASSERT_NE(again, nullptr) << text;
        EXPECT_EQ(names_of(quorvel_document_root(again)), c.expected) << text;
        quorvel_document_free(again);
        quorvel_free_string(text);
        quorvel_document_free(other);
        quorvel_document_free(doc);
    }
}

// Declarations and prefixes read through the records' compact links, for
// many elements and for a record made after the parse.
TEST(NamespaceRecords, ManyPrefixedElementsKeepTheirNames) {
    std::string xml = "<a:list xmlns:a='urn:a' xmlns:b='urn:b'>";
    for (int i = 0; i < 3000; i++)
        xml += i % 3 == 0   ? "<a:x/>"
               : i % 3 == 1 ? "<b:y n='" + std::to_string(i) + "'/>"
                            : "<c:z xmlns:c='urn:c" + std::to_string(i) + "'/>";
    xml += "</a:list>";
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(xml.data(), xml.size(), &status);
    ASSERT_NE(doc, nullptr) << status;
    quorvel_element* root = quorvel_document_root(doc);
    int i = 0;
    for (quorvel_node* n = quorvel_elem_first_child_raw(root); n; n = quorvel_node_next_raw(n), i++) {
        auto* e = reinterpret_cast<quorvel_element*>(n);
        const std::string want_uri = i % 3 == 0 ? "urn:a" : i % 3 == 1 ? "urn:b" : "urn:c" + std::to_string(i);
        ASSERT_STREQ(quorvel_element_prefix(e), i % 3 == 0 ? "a" : i % 3 == 1 ? "b" : "c");
        ASSERT_STREQ(quorvel_element_get_namespace_uri(e), want_uri.c_str());
        ASSERT_EQ(quorvel_element_namespace_count(e), i % 3 == 2 ? 1u : 0u);
    }
    EXPECT_EQ(i, 3000);
    // A record made now (for an element without one) and a declaration on it.
    quorvel_element* fresh = quorvel_element_create(doc, "plain");
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(quorvel_element_append_child(root, quorvel_element_as_node(fresh)), QUORVEL_OK);
    EXPECT_EQ(quorvel_element_get_namespace_uri(fresh), nullptr);
    ASSERT_EQ(quorvel_element_add_namespace_definition(fresh, nullptr, "urn:fresh"), QUORVEL_OK);
    EXPECT_STREQ(quorvel_element_get_namespace_uri(fresh), "urn:fresh");
    ASSERT_EQ(quorvel_element_set_name(fresh, "b:plain"), QUORVEL_OK);
    EXPECT_STREQ(quorvel_element_get_namespace_uri(fresh), "urn:b");
    quorvel_document_free(doc);
}

}  // namespace
