// The DTD's tables (entities, elements, attributes) and validation's ID
// table hash names with a per-process seed: names built to collide under
// an unseeded hash spread over the buckets like any others, so looking one
// up reads a short chain however many there are.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dom/dom.h"
#include "parser/parser.h"
#include "quorvel.h"

namespace {

struct dtd_deleter {
    void operator()(quorvel_dtd* d) const { quorvel_dtd_free(d); }
};
using dtd_ptr = std::unique_ptr<quorvel_dtd, dtd_deleter>;

struct doc_deleter {
    void operator()(quorvel_document* d) const { quorvel_document_free(d); }
};
using doc_ptr = std::unique_ptr<quorvel_document, doc_deleter>;

// FNV-1a's low 16 bits after each byte depend only on the low 16 bits
// before it: four-byte blocks that lead that state from "e" back to itself
// can be strung together into any number of names sharing their low 16
// bits, which is every bucket index of a table up to 65536 buckets.
std::vector<std::string> colliding_names(size_t count) {
    const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const size_t n = sizeof alphabet - 1;
    auto step = [](uint32_t h, unsigned char c) { return (h ^ c) * 16777619u; };
    uint32_t start = step(2166136261u, 'e') & 0xFFFF;
    std::vector<std::string> blocks;
    for (size_t a = 0; a < n; a++)
        for (size_t b = 0; b < n; b++)
            for (size_t c = 0; c < n; c++)
                for (size_t d = 0; d < n; d++) {
                    uint32_t h = start;
                    for (char ch : {alphabet[a], alphabet[b], alphabet[c], alphabet[d]})
                        h = step(h, static_cast<unsigned char>(ch)) & 0xFFFF;
                    if (h == start) blocks.push_back({alphabet[a], alphabet[b], alphabet[c], alphabet[d]});
                }
    std::vector<std::string> names;
    for (size_t i = 0; i < blocks.size() && names.size() < count; i++)
        for (size_t j = 0; j < blocks.size() && names.size() < count; j++) names.push_back("e" + blocks[i] + blocks[j]);
    return names;
}

uint32_t fnv1a(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

size_t longest_chain(const quorvel_hash_table* table) {
    size_t longest = 0;
    for (size_t b = 0; b < table->bucket_count; b++) {
        size_t n = 0;
        for (const quorvel_hash_entry* e = table->buckets[b]; e; e = e->next) n++;
        if (n > longest) longest = n;
    }
    return longest;
}

// A chain this long is already far past what 40,000 names in tens of
// thousands of buckets give when they spread; the unseeded hash put every
// one of them on a single chain.
constexpr size_t kSpreadChain = 32;

TEST(DtdHashing, CollidingNamesSpreadOverTheBuckets) {
    const std::vector<std::string> names = colliding_names(40000);
    ASSERT_EQ(names.size(), 40000u);
    // They do collide without a seed.
    for (const std::string& name : names) ASSERT_EQ(fnv1a(name) & 0xFFFF, fnv1a(names[0]) & 0xFFFF);

    std::string subset;
    for (const std::string& name : names) subset += "<!ENTITY " + name + " 'v'><!ELEMENT " + name + " EMPTY>";
    subset += "<!ATTLIST r";
    for (size_t i = 0; i < 2000; i++) subset += " " + names[i] + " CDATA #IMPLIED";
    subset += ">";
    dtd_ptr dtd(quorvel_dtd_parse(subset.data(), subset.size()));
    ASSERT_NE(dtd, nullptr);
    EXPECT_EQ(dtd->entity_count, names.size());
    EXPECT_LE(longest_chain(dtd->entities), kSpreadChain);
    EXPECT_LE(longest_chain(dtd->elements), kSpreadChain);

    // A document's own subset, and its references to the entities.
    std::string text = "<!DOCTYPE r [" + subset + "]><r>";
    for (size_t i = 0; i < names.size(); i += 7) text += "&" + names[i] + ";";
    text += "</r>";
    int status = 0;
    doc_ptr doc(quorvel_parse_string(text.data(), text.size(), &status));
    ASSERT_NE(doc, nullptr) << quorvel_last_error();
    EXPECT_LE(longest_chain(quorvel_document_get_dtd(doc.get())->entities), kSpreadChain);

    // The table validation keeps its ID values in.
    quorvel_pool* pool = quorvel_pool_create_with_page_size(65536);
    ASSERT_NE(pool, nullptr);
    quorvel_hash_table* ids = quorvel_hash_table_create(pool, 16);
    ASSERT_NE(ids, nullptr);
    for (const std::string& name : names) ASSERT_TRUE(quorvel_hash_table_set(ids, name.data(), name.size(), ids, pool));
    EXPECT_LE(longest_chain(ids), kSpreadChain);
    for (const std::string& name : names) ASSERT_EQ(quorvel_hash_table_get(ids, name.data(), name.size()), ids);
    quorvel_pool_destroy(pool);
}

// Colliding ID values in a document still validate, duplicates still found.
TEST(DtdHashing, CollidingIdValuesValidate) {
    const std::vector<std::string> names = colliding_names(40000);
    std::string text = "<!DOCTYPE r [<!ELEMENT r (i*)><!ELEMENT i EMPTY><!ATTLIST i id ID #REQUIRED>]><r>";
    for (const std::string& name : names) text += "<i id='" + name + "'/>";
    std::string duplicate = text + "<i id='" + names[12345] + "'/></r>";
    text += "</r>";
    for (const std::string* t : {&text, &duplicate}) {
        int status = 0;
        doc_ptr doc(quorvel_parse_string(t->data(), t->size(), &status));
        ASSERT_NE(doc, nullptr);
        quorvel_dtd_error error{};
        int r = quorvel_dtd_validate(doc.get(), quorvel_document_get_dtd(doc.get()), &error);
        if (t == &text) {
            EXPECT_EQ(r, 1) << (error.message ? error.message : "");
        } else {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(std::string(error.message), "Duplicate ID value '" + names[12345] + "'");
        }
        quorvel_dtd_error_free(&error);
    }
}

}  // namespace
