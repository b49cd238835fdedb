// Namespace declarations on one start tag: a prefix declared twice is
// refused wherever it stands in the list, however long the list (the
// check switches from comparing in turn to a hash table past a few), and a
// tag with tens of thousands of declarations is written whole, in linear
// time (bench/serialize_bench.cpp measures it).
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>

#include "quorvel.h"

namespace {

std::string many(size_t n, size_t* length_out = nullptr) {
    std::string xml = "<r xmlns=\"urn:default\"";
    for (size_t i = 0; i < n; i++) xml += " xmlns:p" + std::to_string(i) + "=\"urn:n" + std::to_string(i) + "\"";
    xml += " p0:a=\"1\"><p" + std::to_string(n - 1) + ":c/></r>";
    if (length_out) *length_out = xml.size();
    return xml;
}

char* write(quorvel_document* doc, int indent) {
    quorvel_serialize_options options{indent, 0, nullptr};
    return quorvel_document_serialize(doc, &options);
}

TEST(ManyNamespaces, DuplicateFoundAnywhereInTheList) {
    // Lists around the size where the check changes its way.
    for (size_t n : {size_t(1), size_t(2), size_t(15), size_t(16), size_t(17), size_t(40), size_t(1000)})
        for (size_t twice : {size_t(0), n / 2, n - 1})
            for (int indent : {0, 2}) {
                SCOPED_TRACE("n=" + std::to_string(n) + " twice=" + std::to_string(twice) +
                             " indent=" + std::to_string(indent));
                std::string xml = many(n);
                quorvel_document* doc = quorvel_parse_string(xml.data(), xml.size(), nullptr);
                ASSERT_NE(doc, nullptr);
                char* fine = write(doc, indent);
                ASSERT_NE(fine, nullptr) << quorvel_last_error();
                quorvel_free_string(fine);
                // The same prefix again, at the end of the list.
                std::string prefix = "p" + std::to_string(twice);
                ASSERT_EQ(quorvel_element_add_namespace_definition(quorvel_document_root(doc), prefix.c_str(), "urn:other"),
                          QUORVEL_OK);
                char* out = write(doc, indent);
                EXPECT_EQ(out, nullptr);
                quorvel_free_string(out);
                EXPECT_NE(std::string(quorvel_last_error()).find("declared twice"), std::string::npos)
                    << quorvel_last_error();
                EXPECT_NE(std::string(quorvel_last_error()).find("\"" + prefix + "\""), std::string::npos)
                    << quorvel_last_error();
                quorvel_document_free(doc);
            }
    // The default namespace twice, after many prefixes.
    std::string xml = many(100);
    quorvel_document* doc = quorvel_parse_string(xml.data(), xml.size(), nullptr);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(quorvel_element_add_namespace_definition(quorvel_document_root(doc), "", "urn:other"), QUORVEL_OK);
    char* out = write(doc, 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_NE(std::string(quorvel_last_error()).find("declared twice"), std::string::npos);
    quorvel_free_string(out);
    quorvel_document_free(doc);
}

// A declaration of the attribute chain that repeats one of the list is
// written once, however long the list.
TEST(ManyNamespaces, ChainDeclarationRepeatingTheListIsWrittenOnce) {
    for (size_t n : {size_t(3), size_t(100)}) {
        std::string xml = many(n);
        quorvel_document* doc = quorvel_parse_string(xml.data(), xml.size(), nullptr);
        ASSERT_NE(doc, nullptr);
        quorvel_element* r = quorvel_document_root(doc);
        std::string last = "xmlns:p" + std::to_string(n - 1);
        std::string uri = "urn:n" + std::to_string(n - 1);
        quorvel_element_set_attribute(r, last.c_str(), uri.c_str());
        quorvel_element_set_attribute(r, "xmlns:fresh", "urn:fresh");
        for (int indent : {0, 2}) {
            char* out = write(doc, indent);
            ASSERT_NE(out, nullptr) << quorvel_last_error();
            std::string s = out;
            quorvel_free_string(out);
            EXPECT_EQ(s.find(last + "="), s.rfind(last + "=")) << "n=" << n;
            EXPECT_NE(s.find("xmlns:fresh=\"urn:fresh\""), std::string::npos);
            xmlDoc* d = xmlReadMemory(s.data(), static_cast<int>(s.size()), nullptr, nullptr, XML_PARSE_NONET);
            EXPECT_NE(d, nullptr) << s.substr(0, 200);
            xmlFreeDoc(d);
        }
        quorvel_document_free(doc);
    }
}

// Tens of thousands of declarations are written, each once, and read back
// by libxml2 with every binding.
TEST(ManyNamespaces, LargeListRoundTrips) {
    const size_t n = 60000;
    std::string xml = many(n);
    quorvel_document* doc = quorvel_parse_string(xml.data(), xml.size(), nullptr);
    ASSERT_NE(doc, nullptr);
    for (int indent : {0, 2}) {
        char* out = write(doc, indent);
        ASSERT_NE(out, nullptr) << quorvel_last_error();
        std::string s = out;
        quorvel_free_string(out);
        xmlDoc* d = xmlReadMemory(s.data(), static_cast<int>(s.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
        ASSERT_NE(d, nullptr);
        xmlNode* root = xmlDocGetRootElement(d);
        size_t count = 0;
        bool right = true;
        for (xmlNs* ns = root->nsDef; ns; ns = ns->next, count++) {
            if (!ns->prefix) continue;
            std::string p = reinterpret_cast<const char*>(ns->prefix);
            right = right && std::string(reinterpret_cast<const char*>(ns->href)) == "urn:n" + p.substr(1);
        }
        EXPECT_EQ(count, n + 1);
        EXPECT_TRUE(right);
        ASSERT_NE(root->children, nullptr);
        xmlNode* c = root->children;
        while (c && c->type != XML_ELEMENT_NODE) c = c->next;
        ASSERT_NE(c, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(c->ns->href), ("urn:n" + std::to_string(n - 1)).c_str());
        xmlFreeDoc(d);
    }
    quorvel_document_free(doc);
}

}  // namespace
