// Declared attribute defaults on many elements: each added attribute costs
// a record, not a block or an index entry, so the memory a parse with
// defaults takes beyond the same parse without them stays proportional to
// the attributes added.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <string>

#include "parser/parser.h"
#include "quorvel.h"

namespace {

size_t g_bytes = 0;

void* counting_alloc(size_t n) {
    g_bytes += n;
    return std::malloc(n);
}

// Bytes the hooks handed out while parsing text with these flags (the
// document is freed again before the count is returned).
// Memory the C library's allocator holds counts too: not every block goes
// through the hooks.
size_t heap_in_use() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

size_t bytes_for(const std::string& text, int flags, int* attributes) {
    quorvel_set_memory_management_functions(counting_alloc, std::free);
    g_bytes = 0;
    size_t heap_before = heap_in_use();
    int status = 0;
    quorvel_document* doc = quorvel_parse_string_flags(text.data(), text.size(), flags, &status);
    size_t heap_after = heap_in_use();
    size_t bytes = g_bytes;
    // Hooked blocks come from malloc too: the larger of the two counts.
    if (heap_after > heap_before && heap_after - heap_before > bytes) bytes = heap_after - heap_before;
    quorvel_set_memory_management_functions(nullptr, nullptr);
    EXPECT_NE(doc, nullptr);
    *attributes = 0;
    if (doc) {
        quorvel_element* root = quorvel_document_root(doc);
        for (quorvel_node* c = quorvel_node_first_child(quorvel_element_as_node(root)); c;
             c = quorvel_node_next_sibling(c))
            if (quorvel_node_get_type(c) == QUORVEL_NODE_ELEMENT)
                *attributes += static_cast<int>(quorvel_element_attribute_count(quorvel_node_as_element(c)));
        quorvel_document_free(doc);
    }
    return bytes;
}

TEST(DtdDefaultsScale, MemoryFollowsTheAttributesAdded) {
    constexpr int kElements = 20000;
    constexpr int kDefaults = 50;
    std::string text = "<!DOCTYPE r [<!ATTLIST e";
    for (int i = 0; i < kDefaults; i++)
        text += " a" + std::to_string(i) + " CDATA '" + (i % 2 ? "v" : "a longer default value") + "'";
    text += " p:q CDATA 'w' id CDATA 'x'>]><r xmlns:p='urn:p'>";
    for (int i = 0; i < kElements; i++) text += i % 100 ? "<e/>" : "<e id='mine'/>";
    text += "</r>";

    int plain_attributes = 0, defaulted_attributes = 0;
    size_t plain = bytes_for(text, 0, &plain_attributes);
    size_t defaulted = bytes_for(text, QUORVEL_PARSE_DTD_DEFAULTS, &defaulted_attributes);
    const int added = kElements * (kDefaults + 1);  // every element lacks a0..a49 and p:q
    EXPECT_EQ(plain_attributes, kElements / 100);
    EXPECT_EQ(defaulted_attributes, plain_attributes + added + (kElements - kElements / 100));
    // A record is 40 bytes (one in 51 also has a 40-byte namespace record);
    // pool blocks round up. Blocks per element and an index over every
    // attribute came to three times that.
    EXPECT_LT(defaulted - plain, static_cast<size_t>(added) * 64) << "per attribute: " << (defaulted - plain) / added;

    // The values are the declared ones, and an attribute written in the
    // document keeps its own.
    int status = 0;
    quorvel_document* doc = quorvel_parse_string_flags(text.data(), text.size(), QUORVEL_PARSE_DTD_DEFAULTS, &status);
    ASSERT_NE(doc, nullptr);
    quorvel_element* first = quorvel_node_as_element(quorvel_node_first_child(quorvel_element_as_node(quorvel_document_root(doc))));
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(quorvel_element_attribute(first, "id"), "mine");
    EXPECT_STREQ(quorvel_element_attribute(first, "a0"), "a longer default value");
    EXPECT_STREQ(quorvel_element_attribute(first, "a49"), "v");
    EXPECT_STREQ(quorvel_element_attribute(first, "p:q"), "w");
    quorvel_element* second = quorvel_node_as_element(quorvel_node_next_sibling(quorvel_element_as_node(first)));
    EXPECT_STREQ(quorvel_element_attribute(second, "id"), "x");
    // An added attribute can be changed on its own element only.
    EXPECT_EQ(quorvel_element_set_attribute(second, "a0", "changed"), QUORVEL_OK);
    EXPECT_STREQ(quorvel_element_attribute(second, "a0"), "changed");
    EXPECT_STREQ(quorvel_element_attribute(first, "a0"), "a longer default value");
    quorvel_document_free(doc);
}

// N element declarations, each with a defaulted attribute, and N elements
// of those names: the defaults walk looks at a few declarations per element
// (a lookup through every declaration made it quadratic), so twice the
// names cost about twice the work; the serialization shows every default.
TEST(DtdDefaultsScale, ManyDeclarationsManyElementsSerialize) {
    struct shape {
        const char* name;
        const char* element;   // element name prefix
        const char* attlists;  // declarations per name: 1 or 2 lists
    };
    const shape shapes[] = {
        {"one default per element", "e", "1"},
        {"two lists per element, long names", "long-element-name.", "2"},
    };
    for (const shape& sh : shapes) {
        SCOPED_TRACE(sh.name);
        uint64_t work[2] = {0, 0};
        for (int k = 0; k < 2; k++) {
            const int names = 10000 << k;
            std::string text = "<!DOCTYPE r [";
            for (int i = 0; i < names; i++) {
                std::string n = sh.element + std::to_string(i);
                text += "<!ELEMENT " + n + " EMPTY><!ATTLIST " + n + " x CDATA 'd" + std::to_string(i) + "'>";
                if (sh.attlists[0] == '2') text += "<!ATTLIST " + n + " y CDATA 'second value'>";
            }
            text += "]><r>";
            for (int i = 0; i < names; i++) text += "<" + std::string(sh.element) + std::to_string(i) + "/>";
            text += "</r>";
            const uint64_t before = dtd_default_steps;
            int status = 0;
            quorvel_document* doc = quorvel_parse_string_flags(text.data(), text.size(), QUORVEL_PARSE_DTD_DEFAULTS, &status);
            ASSERT_NE(doc, nullptr);
            work[k] = dtd_default_steps - before;
            char* out = quorvel_document_serialize(doc, nullptr);
            ASSERT_NE(out, nullptr);
            std::string written = out;
            quorvel_free_string(out);
            quorvel_document_free(doc);
            const std::string second = sh.attlists[0] == '2' ? " y=\"second value\"" : "";
            EXPECT_NE(written.find("<" + std::string(sh.element) + "0 x=\"d0\"" + second + "/>"), std::string::npos);
            std::string last = std::to_string(names - 1);
            EXPECT_NE(written.find("<" + std::string(sh.element) + last + " x=\"d" + last + "\"" + second + "/>"),
                      std::string::npos);
            EXPECT_GE(work[k], uint64_t(names));
        }
        EXPECT_LE(work[1], 5 * work[0] / 2) << work[0] << " then " << work[1];
    }
}

// Namespace declarations the internal subset defaults on one element type
// (<!ATTLIST e xmlns:p0 CDATA 'urn:0' ...>), on 20 elements: each default
// is checked against the element's own declarations once, through a table
// of its prefixes, so the records the defaults walk looks at
// (dtd_default_steps) grow with the declarations, not with their square:
// a walk through the element's list for each default (the old road asked
// it by index, the cube) passes the bound at once. An element that makes
// one of the declarations itself keeps its own, written once.
TEST(DtdDefaultsScale, DefaultedNamespaceDeclarationsCostWhatTheyAdd) {
    constexpr int kElements = 20;
    uint64_t work[3] = {0, 0, 0};
    for (int k = 0; k < 3; k++) {
        const int n = 250 << k;
        std::string text = "<!DOCTYPE r [<!ATTLIST e";
        for (int i = 0; i < n; i++) text += " xmlns:p" + std::to_string(i) + " CDATA 'urn:" + std::to_string(i) + "'";
        text += " a CDATA 'v'>]><r>";
        for (int i = 0; i < kElements - 1; i++) text += "<e/>";
        text += "<e xmlns:p5='urn:own' b='1'/></r>";
        const uint64_t before = dtd_default_steps;
        int status = 0;
        quorvel_document* doc = quorvel_parse_string_flags(text.data(), text.size(), QUORVEL_PARSE_DTD_DEFAULTS, &status);
        ASSERT_NE(doc, nullptr) << quorvel_last_error();
        work[k] = dtd_default_steps - before;
        quorvel_element* root = quorvel_document_root(doc);
        quorvel_element* first = quorvel_node_as_element(quorvel_node_first_child(quorvel_element_as_node(root)));
        quorvel_element* last = quorvel_element_last_child_any(root);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(last, nullptr);
        const std::string top = "p" + std::to_string(n - 1), top_uri = "urn:" + std::to_string(n - 1);
        EXPECT_STREQ(quorvel_element_namespace_for_prefix(first, top.c_str()), top_uri.c_str());
        EXPECT_STREQ(quorvel_element_namespace_for_prefix(last, top.c_str()), top_uri.c_str());
        EXPECT_STREQ(quorvel_element_namespace_for_prefix(first, "p5"), "urn:5");
        EXPECT_STREQ(quorvel_element_namespace_for_prefix(last, "p5"), "urn:own");
        EXPECT_STREQ(quorvel_element_attribute(last, "a"), "v");
        char* out = quorvel_element_serialize(last, nullptr);
        ASSERT_NE(out, nullptr);
        const std::string written = out;
        quorvel_free_string(out);
        EXPECT_EQ(written.find("xmlns:p5="), written.rfind("xmlns:p5=")) << written.substr(0, 200);
        EXPECT_NE(written.find("xmlns:p5=\"urn:own\""), std::string::npos);
        quorvel_document_free(doc);
        // A few records per declaration and element.
        EXPECT_LE(work[k], uint64_t(16) * n * kElements) << n;
    }
    EXPECT_LE(work[1], 5 * work[0] / 2) << work[0] << " then " << work[1];
    EXPECT_LE(work[2], 5 * work[1] / 2) << work[1] << " then " << work[2];
}

}  // namespace
