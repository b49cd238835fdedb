// What the document parser asks of a caller's allocator: the record areas
// are sized from what the input holds, not from bounds that every '<' or
// quote could reach, so a document's memory follows its records. Memory is
// read through the allocation hooks, as the peak of the bytes the library
// holds during the parse and with the document alive.
#include <gtest/gtest.h>


#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "dom/dom.h"
#include "support/peak_memory.h"
#include "support/sanitizers.h"
#include "quorvel.h"

namespace {

// A document made of items: what one item holds, by record kind, and its
// text with %d where the item's number goes.
struct item_shape {
    const char* what;
    const char* item;
    int elements, attributes, texts;
    int extended;      // elements with a prefix or declarations (an extension record each)
    int declarations;  // namespace declarations
    int prefixed;      // attributes with a prefix (a namespace record each)
    int comments;
};

void PrintTo(const item_shape& shape, std::ostream* os) { *os << shape.what; }

std::string items(const item_shape& shape, const char* root_open, const char* root_close, int count) {
    std::string s = root_open;
    char buf[512];
    for (int i = 0; i < count; i++) {
        std::snprintf(buf, sizeof buf, shape.item, i % 97, i);
        s += buf;
    }
    return s + root_close;
}

// The bytes one item's records take, with its text (the working copy).
int64_t item_record_bytes(const item_shape& shape, size_t text_bytes) {
    return shape.elements * int64_t(sizeof(quorvel_element)) + shape.attributes * int64_t(sizeof(quorvel_attribute)) +
           shape.texts * int64_t(sizeof(quorvel_text)) + shape.extended * int64_t(sizeof(quorvel_element_ext)) +
           shape.declarations * int64_t(sizeof(quorvel_ns_decl)) +
           shape.prefixed * int64_t(sizeof(quorvel_attr_ns)) + shape.comments * int64_t(sizeof(quorvel_comment)) +
           static_cast<int64_t>(text_bytes);
}

const item_shape kItemShapes[] = {
    // End tags and declarations take '<' and quotes of their own: bounds
    // from those counts are about twice what these need.
    {"namespaced items", "<a:item xmlns:b='urn:b%d' b:ref='w%d'><b:part c:n='1'>some words</b:part><d:x/></a:item>\n",
     3, 2, 2, 3, 1, 2, 0},
    {"islands in another default namespace",
     "<island xmlns='urn:island:%d'><plain n='%d'>text</plain><plain>more</plain></island>\n", 3, 1, 3, 1, 1, 0, 0},
    {"records with attributes", "<row id='%d' v=\"%d\"><name>n</name><price>1.5</price></row>\n", 3, 2, 3, 0, 0, 0, 0},
    {"text with apostrophes", "<p>it's item %d, isn't it? number %d's</p>\n", 1, 0, 2, 0, 0, 0, 0},
    {"comments between elements", "<e k='%d'/><!-- note %d --><f>t</f>\n", 2, 1, 2, 0, 0, 0, 1},
};

class RecordMemory : public ::testing::TestWithParam<item_shape> {};

// Doubling the items about doubles the peak, and what the added items cost
// stays within a quarter over the records and text they need: an area sized
// by the '<' or quote count would take about twice that.
TEST_P(RecordMemory, FollowsTheRecordsTheDocumentNeeds) {
    const item_shape& shape = GetParam();
    const char* open = "<r:root xmlns:r='urn:root' xmlns:a='urn:a' xmlns:c='urn:c' xmlns:d='urn:d'>\n";
    const char* close = "</r:root>\n";
    // Large enough that the fixed parts are small beside the records, in
    // both the hooked short-input and long-input roads.
    for (int n : {4000, 20000}) {
        std::string one = items(shape, open, close, n);
        std::string two = items(shape, open, close, 2 * n);
        int64_t peak_one = peak_memory::parse_peak(one);
        int64_t peak_two = peak_memory::parse_peak(two);
        ASSERT_GT(peak_one, 0) << shape.what;
        ASSERT_GT(peak_two, 0) << shape.what;
        EXPECT_LE(peak_two, 2 * peak_one + 65536) << shape.what << " n=" << n;
        int64_t added = peak_two - peak_one;
        int64_t needed = n * item_record_bytes(shape, (two.size() - one.size()) / static_cast<size_t>(n));
        // The address sanitizer pads every block; its runs check the doubling only.
        if (!sanitizers::address()) {
            EXPECT_LE(added, needed + needed / 4) << shape.what << " n=" << n << ": " << added << " bytes for "
                                                  << needed << " bytes of records and text";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RecordMemory, ::testing::ValuesIn(kItemShapes));

// A document of about 1 KB holds the parser to a small fixed cost: its arena
// (the copy, record areas sized by the counts, one 16 KiB chunk for small
// records and room for the document record) and the pool and line index
// around it; no block sized for large documents.
TEST(RecordMemory, SmallDocumentPaysNoLargeBlock) {
    const std::string texts[] = {
        "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='33'>"
        "<g id='a'><circle cx='16' cy='16' r='16'/><path d='M14 14c0.7 0 1.6-1 3.5-1z'/>"
        "<use xlink:href='#a'/></g><text x='1' y='2'>five</text></svg>",
        "<?xml version='1.0'?><doc><title>A</title><para>Some text &amp; more.</para><!-- c --></doc>",
    };
    for (const std::string& base : texts) {
        std::string text = base;
        while (text.size() < 1024) text.insert(text.rfind("</"), "<x a='1'>filler</x>");
        int64_t peak = peak_memory::parse_peak(text);
        ASSERT_GT(peak, 0) << text;
        EXPECT_LE(peak, sanitizers::address() ? 131072 : 49152) << text;
    }
}

}  // namespace

namespace {

// Every node under `node` whose record lies outside [lo, hi), counted.
long nodes_outside(quorvel_node* node, const char* lo, const char* hi) {
    long outside = 0;
    for (quorvel_node* c = node; c; c = quorvel_node_next_sibling(c)) {
        auto* at = reinterpret_cast<const char*>(c);
        if (at < lo || at >= hi) outside++;
        outside += nodes_outside(quorvel_node_first_child(c), lo, hi);
    }
    return outside;
}

struct expanding_subset {
    const char* what;
    const char* prolog;     // up to and including the document type declaration
    const char* reference;  // what each paragraph repeats
};

void PrintTo(const expanding_subset& c, std::ostream* os) { *os << c.what; }

const expanding_subset kExpandingSubsets[] = {
    {"entity holding markup", "<!DOCTYPE d [<!ENTITY w '<warning><title>T</title><p>Do not &amp; more</p></warning>'>]>",
     "&w; "},
    {"entity of text longer than its reference",
     "<?xml version='1.0'?>\n<!-- c -->\n<!DOCTYPE d [<!ENTITY co 'Example &#169; Co, a much longer text'>]>",
     "&co; &#x3B1; &lt; "},
    {"nested entities with markup after a comment and a processing instruction",
     "<!-- note --><?pi x?>\n<!DOCTYPE d SYSTEM 'unused.dtd' [<!ENTITY e '<em>e</em>'><!ENTITY n 'see &e; and &e;'>]>",
     "&n; "},
    {"attribute defaults", "<!DOCTYPE d [<!ATTLIST p a CDATA 'x' b CDATA 'y' c CDATA 'z'>]>", "<p/>"},
};

class ExpandingSubset : public ::testing::TestWithParam<expanding_subset> {};

}  // namespace

// A document under a megabyte whose internal subset makes records its own
// markup does not count (an entity referenced many times builds its
// content each time): the records past the estimate still lie beside the
// rest, in the document's one block, rather than in blocks of their own
// that may lie too far for the compact links.
TEST_P(ExpandingSubset, RecordsStayInTheDocumentsBlock) {
    const expanding_subset& c = GetParam();
    for (int references : {200, 2000, 20000}) {
        std::string text = std::string(c.prolog) + "<d>";
        for (int i = 0; i < references; i++) text += i % 20 == 0 ? std::string("<p>") + c.reference + "</p>" : c.reference;
        text += "</d>";
        ASSERT_LT(text.size(), size_t(1) << 20);
        int status = 0;
        quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
        ASSERT_NE(doc, nullptr) << quorvel_last_error();
        const quorvel_arena* arena = doc->pool ? doc->pool->arena : nullptr;
        ASSERT_NE(arena, nullptr);
        EXPECT_EQ(nodes_outside(quorvel_document_first_child(doc), arena->data, arena->data + arena->capacity), 0)
            << references << " references";
        quorvel_document_free(doc);
    }
}

INSTANTIATE_TEST_SUITE_P(Subsets, ExpandingSubset, ::testing::ValuesIn(kExpandingSubsets));
