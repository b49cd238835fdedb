// An element below others, written alone, keeps the bindings its ancestors
// gave: its start tag declares each prefix its subtree's names use and the
// default namespace its unprefixed elements are in, so the text reads back
// with every name in the namespace it had. The XPath serializer, which
// writes every binding in scope, and extraction plans keep their own rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel.h"
#include "support/doc_holder.h"

namespace {

// Every element's expanded name in document order, "{uri}local" each.
std::string expanded_names(quorvel_element* e) {
    std::string out;
    const char* uri = quorvel_element_namespace(e);
    out += std::string("{") + (uri ? uri : "") + "}" + quorvel_element_name(e);
    for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a))
        out += std::string(" @") + quorvel_attribute_get_name(a);
    for (quorvel_element* c = quorvel_element_first_child_any(e); c; c = quorvel_element_next_sibling_any(c))
        out += " " + expanded_names(c);
    return out;
}

// The element the path of child positions (1-based) leads to from the root.
quorvel_element* at(quorvel_document* doc, std::initializer_list<int> path) {
    quorvel_element* e = quorvel_document_root(doc);
    for (int step : path) {
        e = quorvel_element_first_child_any(e);
        for (int i = 1; e && i < step; i++) e = quorvel_element_next_sibling_any(e);
    }
    return e;
}

TEST(ElementWrittenAlone, DeclaresTheBindingsItsAncestorsGave) {
    const struct {
        const char* what;
        const char* document;
        std::initializer_list<int> path;
        const char* expected;
    } rows[] = {
        {"a prefix and the default namespace its children use", "<r xmlns='urn:d' xmlns:p='urn:p'><p:a><b p:x='1'/></p:a></r>",
         {1}, "<p:a xmlns:p=\"urn:p\" xmlns=\"urn:d\"><b p:x=\"1\"/></p:a>"},
        {"only what the subtree uses", "<r xmlns:p='urn:p' xmlns:q='urn:q'><a><q:b/></a></r>", {1},
         "<a xmlns:q=\"urn:q\"><q:b/></a>"},
        {"the element in the default namespace", "<r xmlns='urn:d'><a><b/></a></r>", {1},
         "<a xmlns=\"urn:d\"><b/></a>"},
        {"its own declaration wins", "<r xmlns:p='urn:p'><p:a xmlns:p='urn:own'/></r>", {1},
         "<p:a xmlns:p=\"urn:own\"/>"},
        {"an element in no namespace under a default stays in none", "<r xmlns='urn:d'><a xmlns=''><b/></a></r>",
         {1}, "<a xmlns=\"\"><b/></a>"},
        // The outer binding is declared too; the inner one still wins below.
        {"a prefix declared deeper down", "<r xmlns:p='urn:p'><a><p:b xmlns:p='urn:z'/></a></r>", {1},
         "<a xmlns:p=\"urn:p\"><p:b xmlns:p=\"urn:z\"/></a>"},
        {"a leaf holding text", "<r xmlns:p='urn:p'><p:a>t</p:a></r>", {1}, "<p:a xmlns:p=\"urn:p\">t</p:a>"},
        {"the nearest binding of a prefix", "<r xmlns:p='urn:far'><s xmlns:p='urn:near'><p:a/></s></r>", {1, 1},
         "<p:a xmlns:p=\"urn:near\"/>"},
        {"a namespace name that needs escaping", "<r xmlns:p='urn:a&amp;b'><p:a/></r>", {1},
         "<p:a xmlns:p=\"urn:a&amp;b\"/>"},
        {"the root itself is written as it is", "<r xmlns:p='urn:p'><p:a/></r>", {},
         "<r xmlns:p=\"urn:p\"><p:a/></r>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        doc_holder d(quorvel_parse_string(row.document, std::strlen(row.document), nullptr));
        ASSERT_NE(d.doc, nullptr);
        quorvel_element* e = at(d.doc, row.path);
        ASSERT_NE(e, nullptr);
        char* text = quorvel_element_serialize(e, nullptr);
        ASSERT_NE(text, nullptr) << quorvel_last_error();
        EXPECT_EQ(std::string(text), row.expected);
        // Read back, every name is in the namespace it had.
        doc_holder back(quorvel_parse_string(text, std::strlen(text), nullptr));
        ASSERT_NE(back.doc, nullptr) << text;
        EXPECT_EQ(expanded_names(quorvel_document_root(back.doc)), expanded_names(e));
        quorvel_free_string(text);
    }
}

}  // namespace
