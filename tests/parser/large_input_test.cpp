// Inputs of a mebibyte and more: their copies, records and position records
// share one reserved range, so that no link between them needs the overflow
// table, whatever shape the document has; without the reservation (memory
// from the caller's hooks) the same trees come out of separate blocks.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dom/dom.h"
#include "parser/parser.h"

namespace {

constexpr size_t kSize = size_t(5) << 19;  // 2.5 MiB

std::string records() {
    std::string t = "<?xml version='1.0'?>\n<records>\n";
    for (int i = 0; t.size() < kSize; i++)
        t += "  <record id=\"" + std::to_string(i) + "\" kind='k'>\n    <name>alpha &amp; beta</name>\n    <v>" +
             std::to_string(i * 7) + "</v>\n  </record>\n";
    return t + "</records>\n";
}

std::string deep() {
    std::string t = "<root>";
    while (t.size() < kSize) {
        for (int d = 0; d < 150; d++) t += d % 40 == 0 ? "<n d='1'>x" : "<n>";
        for (int d = 0; d < 150; d++) t += "</n>";
        t += "\n";
    }
    return t + "</root>";
}

std::string namespaces() {
    std::string t = "<r xmlns:a='urn:a' xmlns:b='urn:b' xmlns:c='urn:c' xmlns:d='urn:d' xmlns:e='urn:e'>";
    for (int i = 0; t.size() < kSize; i++) {
        t += "<a:x b:y='1'><c:z xmlns:c='urn:c" + std::to_string(i % 5) + "'>t</c:z>";
        t += "<i xmlns='urn:island'><j f:k='v' xmlns:f='urn:f'/></i><e:w d:q='2'/></a:x>\n";
    }
    return t + "</r>";
}

std::string attributes() {
    std::string t = "<r>";
    while (t.size() < kSize) {
        t += "<e";
        for (int a = 0; a < 24; a++) t += " at" + std::to_string(a) + (a % 3 ? "='v'" : "=\"w&lt;\"");
        t += "/>\n";
    }
    return t + "</r>";
}

size_t overflow_entries_of(quorvel_document* doc) {
    size_t n = 0;
    for (quorvel_overflow_entry* e = doc->overflow_entries; e; e = e->next_of_document) n++;
    return n;
}

std::string serialized(quorvel_document* doc) {
    char* out = quorvel_serialize_document(doc);
    std::string s = out ? out : "";
    quorvel_free_string(out);
    return s;
}

int line_of_last_element(quorvel_document* doc) {
    quorvel_node* last = quorvel_node_last_child(quorvel_element_as_node(quorvel_document_root(doc)));
    while (last && quorvel_node_get_type(last) != QUORVEL_NODE_ELEMENT) last = quorvel_node_previous_sibling(last);
    return last ? quorvel_node_line(last) : -1;
}

// Line, column and end column of every element, in document order.
std::vector<quorvel_source_position> element_positions(quorvel_document* doc) {
    std::vector<quorvel_source_position> out;
    std::vector<quorvel_node*> stack{quorvel_element_as_node(quorvel_document_root(doc))};
    while (!stack.empty()) {
        quorvel_node* n = stack.back();
        stack.pop_back();
        if (quorvel_node_get_type(n) != QUORVEL_NODE_ELEMENT) continue;
        quorvel_source_position p{};
        quorvel_node_source_position(n, &p);
        out.push_back(p);
        std::vector<quorvel_node*> children;
        for (quorvel_node* c = quorvel_node_first_child(n); c; c = quorvel_node_next_sibling(c)) children.push_back(c);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return out;
}

bool same_positions(const std::vector<quorvel_source_position>& a, const std::vector<quorvel_source_position>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].line != b[i].line || a[i].column != b[i].column || a[i].end_column != b[i].end_column) return false;
    return true;
}

// Resident pages wholly inside [from, to).
size_t resident_pages(const void* from, const void* to) {
    auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    uintptr_t lo = (reinterpret_cast<uintptr_t>(from) + page - 1) & ~(page - 1);
    uintptr_t hi = reinterpret_cast<uintptr_t>(to) & ~(page - 1);
    if (hi <= lo) return 0;
    std::vector<unsigned char> pages((hi - lo) / page);
    if (mincore(reinterpret_cast<void*>(lo), hi - lo, pages.data()) != 0) return SIZE_MAX;
    size_t n = 0;
    for (unsigned char p : pages) n += p & 1;
    return n;
}

void* plain_alloc(size_t n) { return std::malloc(n); }
void plain_free(void* p) { std::free(p); }

TEST(LargeInputs, EveryShapeLinksWithoutTheOverflowTableAndMatchesSeparateBlocks) {
    struct shape_case {
        const char* name;
        std::string text;
    };
    const shape_case cases[] = {
        {"records", records()}, {"deep", deep()}, {"namespaces", namespaces()}, {"attributes", attributes()}};
    for (const shape_case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.text.size(), kSize);
        int status = -1;
        quorvel_document* doc = quorvel_parse_string(c.text.data(), c.text.size(), &status);
        ASSERT_NE(doc, nullptr) << quorvel_last_error();
        EXPECT_NE(doc->pool->arena->mapped, 0u);
        EXPECT_EQ(overflow_entries_of(doc), 0u);
        EXPECT_EQ(doc->pos_spans_in_pool, 1);
        EXPECT_EQ(doc->pos_count, 0u);
        EXPECT_EQ(doc->retained_length, c.text.size());

        std::string buffer = c.text;
        quorvel_document* in_place = quorvel_parse_string_inplace(buffer.data(), buffer.size(), &status);
        ASSERT_NE(in_place, nullptr);
        EXPECT_EQ(overflow_entries_of(in_place), 0u);

        // The same parse with memory from hooks: separate blocks, same tree.
        quorvel_set_memory_management_functions(plain_alloc, plain_free);
        quorvel_document* apart = quorvel_parse_string(c.text.data(), c.text.size(), &status);
        quorvel_set_memory_management_functions(nullptr, nullptr);
        ASSERT_NE(apart, nullptr);
        EXPECT_EQ(apart->pool->arena->mapped, 0u);
        EXPECT_EQ(apart->pos_spans_in_pool, 0);

        std::string expected = serialized(apart);
        EXPECT_TRUE(serialized(doc) == expected);
        EXPECT_TRUE(serialized(in_place) == expected);
        EXPECT_EQ(line_of_last_element(doc), line_of_last_element(apart));
        EXPECT_EQ(line_of_last_element(in_place), line_of_last_element(apart));
        std::vector<quorvel_source_position> positions = element_positions(apart);
        EXPECT_GT(positions.back().end_column, 0);
        EXPECT_TRUE(same_positions(element_positions(doc), positions));
        EXPECT_TRUE(same_positions(element_positions(in_place), positions));
        quorvel_document_free(apart);
        quorvel_document_free(in_place);
        quorvel_document_free(doc);
    }
    quorvel_thread_cleanup();
}

// The record areas are sized for more records than most documents have:
// what a parse left unused of them holds no memory once it is done, even in
// a warm range whose earlier document filled it, and what the document
// makes later in its range reads as it was written.
TEST(LargeInputs, UnusedAreaRestsHoldNoMemory) {
    quorvel_thread_cleanup();
    // Empty elements fill the element area; then records followed by
    // comments that hold markup, which the area's sizing cannot tell from
    // elements, leave about half of it unused.
    std::string plain = records();
    std::string text;
    text.reserve(plain.size() * 3 / 2);
    for (size_t from = 0;;) {
        size_t at = plain.find("</record>\n", from);
        if (at == std::string::npos) {
            text.append(plain, from, std::string::npos);
            break;
        }
        text.append(plain, from, at + 10 - from);
        text += "  <!-- <old/><old/><old/><old/> -->\n";
        from = at + 10;
    }
    std::string full = "<r>";
    while (full.size() < text.size()) full += "<e/><e/><e/><e/><e/><e/><e/><e/>\n";
    full += "</r>";
    int status = -1;
    quorvel_document* first = quorvel_parse_string(full.data(), full.size(), &status);
    ASSERT_NE(first, nullptr);
    void* range = first->pool->arena->base;
    quorvel_document_free(first);

    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->pool->arena->base, range);
    // The element area runs from the first element to the first attribute,
    // the span array from its start for as many spans as area slots.
    quorvel_element* root = quorvel_document_root(doc);
    quorvel_node* record = quorvel_node_first_child(quorvel_element_as_node(root));
    while (quorvel_node_get_type(record) != QUORVEL_NODE_ELEMENT) record = quorvel_node_next_sibling(record);
    const quorvel_attribute* attr_area = quorvel_elem_first_attr(reinterpret_cast<quorvel_element*>(record));
    const quorvel_element* elements_end = doc->pos_span_elements + doc->pos_span_count;
    ASSERT_EQ(reinterpret_cast<const void*>(doc->pos_span_elements), root);
    ASSERT_GT(reinterpret_cast<const char*>(attr_area) - reinterpret_cast<const char*>(elements_end), 1 << 20);
    EXPECT_EQ(resident_pages(elements_end, attr_area), 0u);
    size_t span_slots = static_cast<size_t>(reinterpret_cast<const char*>(attr_area) -
                                            reinterpret_cast<const char*>(doc->pos_span_elements)) /
                        sizeof(quorvel_element);
    EXPECT_EQ(resident_pages(doc->pos_spans + doc->pos_span_count, doc->pos_spans + span_slots - 1), 0u);

    quorvel_set_memory_management_functions(plain_alloc, plain_free);
    quorvel_document* apart = quorvel_parse_string(text.data(), text.size(), &status);
    quorvel_set_memory_management_functions(nullptr, nullptr);
    ASSERT_NE(apart, nullptr);
    EXPECT_TRUE(same_positions(element_positions(doc), element_positions(apart)));
    for (int i = 0; i < 2000; i++) {
        quorvel_element* e = quorvel_element_create(doc, "added");
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(quorvel_element_append_child(root, quorvel_element_as_node(e)), QUORVEL_OK);
        ASSERT_EQ(quorvel_element_set_attribute(e, "n", std::to_string(i).c_str()), QUORVEL_OK);
    }
    std::string out = serialized(doc);
    std::string parsed = serialized(apart);
    parsed.resize(parsed.rfind("</records>"));
    EXPECT_TRUE(out.compare(0, parsed.size(), parsed) == 0);
    EXPECT_NE(out.find("<added n=\"1999\"/></records>"), std::string::npos);
    quorvel_document_free(apart);
    quorvel_document_free(doc);
    quorvel_thread_cleanup();
}

// A document grows on in its reserved range after the parse, position
// records of elements outside the parse's area go to a block of their own
// beside the area's spans, and a parse after the document is freed takes
// the range warm.
TEST(LargeInputs, ReservedRangeServesLaterGrowthAndTheNextParse) {
    quorvel_thread_cleanup();
    const std::string text = records();
    int status = -1;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    ASSERT_NE(doc, nullptr);
    quorvel_arena* arena = doc->pool->arena;
    ASSERT_NE(arena->mapped, 0u);
    void* range = arena->base;

    quorvel_element* root = quorvel_document_root(doc);
    for (int i = 0; i < 20000; i++) {
        quorvel_element* e = quorvel_element_create(doc, "added");
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(quorvel_element_append_child(root, quorvel_element_as_node(e)), QUORVEL_OK);
        ASSERT_EQ(quorvel_element_set_attribute(e, "n", std::to_string(i).c_str()), QUORVEL_OK);
    }
    EXPECT_EQ(overflow_entries_of(doc), 0u);
    std::string out = serialized(doc);
    EXPECT_NE(out.find("<added n=\"19999\"/></records>"), std::string::npos);

    ASSERT_EQ(doc->pos_spans_in_pool, 1);
    quorvel_source_position before{}, after{};
    quorvel_node* first = quorvel_node_first_child(quorvel_element_as_node(root));
    while (quorvel_node_get_type(first) != QUORVEL_NODE_ELEMENT) first = quorvel_node_next_sibling(first);
    quorvel_node_source_position(first, &before);
    EXPECT_GT(before.column, 0);
    EXPECT_GT(before.end_column, 0);
    for (int i = 0; i < 1000; i++) ASSERT_GE(quorvel_elem_pos_record(doc, root, 1, 2), 0);
    EXPECT_EQ(doc->pos_in_pool, 0);
    quorvel_node_source_position(first, &after);
    EXPECT_EQ(after.line, before.line);
    EXPECT_EQ(after.column, before.column);
    EXPECT_EQ(after.end_column, before.end_column);
    quorvel_document_free(doc);

    quorvel_document* next = quorvel_parse_string(text.data(), text.size(), &status);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->pool->arena->base, range);
    quorvel_document_free(next);
    quorvel_thread_cleanup();
}

}  // namespace
