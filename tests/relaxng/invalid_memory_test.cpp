// An invalid document costs about what a valid one does: the diagnosis that
// explains a failure holds working memory that does not grow with the
// document (the cells of each child's step are given back as it moves on),
// and the records it keeps are bounded. Memory is counted through the
// allocation hooks, for documents of n and 2n elements, never timed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "quorvel.h"
#include "relaxng/rng_support.h"
#include "support/peak_memory.h"

namespace {

struct shape {
    const char* what;
    const char* content;  // the root element's content pattern
    // The i-th child of a document of n: faulty when the document is
    // invalid and i is where its fault goes.
    std::string (*child)(int i, bool faulty);
};

std::string plain_child(int, bool faulty) { return faulty ? "<x/>" : "<e/>"; }
std::string attribute_child(int, bool faulty) { return faulty ? "<e v='zz'/>" : "<e v='a'/>"; }
std::string nested_child(int, bool faulty) { return faulty ? "<e/>" : "<e><f>t</f></e>"; }
std::string alternating_child(int i, bool faulty) { return faulty ? "<x/>" : i % 2 ? "<a/>" : "<b/>"; }
std::string chosen_child(int i, bool faulty) { return faulty ? "<c/>" : i % 2 ? "<a/>" : "<b/><c/>"; }

const shape kShapes[] = {
    {"zeroOrMore of one element", "<zeroOrMore><element name='e'><empty/></element></zeroOrMore>", plain_child},
    {"oneOrMore of one element", "<oneOrMore><element name='e'><empty/></element></oneOrMore>", plain_child},
    {"attribute values",
     "<zeroOrMore><element name='e'><attribute name='v'><choice><value>a</value><value>b</value></choice>"
     "</attribute></element></zeroOrMore>",
     attribute_child},
    {"nested content", "<zeroOrMore><element name='e'><element name='f'><text/></element></element></zeroOrMore>",
     nested_child},
    {"interleave",
     "<interleave><zeroOrMore><element name='a'><empty/></element></zeroOrMore>"
     "<zeroOrMore><element name='b'><empty/></element></zeroOrMore></interleave>",
     alternating_child},
    {"choice of groups",
     "<zeroOrMore><choice><element name='a'><empty/></element><group><element name='b'><empty/></element>"
     "<optional><element name='c'><empty/></element></optional></group></choice></zeroOrMore>",
     chosen_child},
};

// The document: n children, the one at `faulty_at` faulty (-1: none, -2:
// every one).
std::string document(const shape& s, int n, int faulty_at) {
    std::string text = "<r>\n";
    for (int i = 0; i < n; i++) text += s.child(i, faulty_at == -2 || i == faulty_at) + "\n";
    return text + "</r>";
}

struct cost {
    int verdict;
    int records;
    int64_t peak;  // the most working memory the validation held at once
    std::string first;
};

cost validate(quorvel_rng* rng, const std::string& text) {
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    EXPECT_NE(doc, nullptr);
    if (!doc) return {};
    peak_memory::start();
    cost c{};
    c.verdict = quorvel_rng_validate(rng, doc);
    c.peak = peak_memory::peak;
    peak_memory::stop();
    c.records = quorvel_rng_error_count(rng);
    const char* first = quorvel_rng_error(rng);
    c.first = first ? first : "";
    quorvel_document_free(doc);
    return c;
}

// A fault at the first child, then n or 2n valid children: the diagnosis
// walks them all (or as far as its budget of steps goes) in the same
// memory, and says the same about the fault.
TEST(RelaxngInvalidMemory, LaterElementsCostNothingMoreAfterTheFirstFault) {
    constexpr int kCount = 60000;
    for (const shape& s : kShapes) {
        SCOPED_TRACE(s.what);
        quorvel_rng* rng = rngtest::load(rngtest::element("r", s.content));
        ASSERT_NE(rng, nullptr);
        const cost valid = validate(rng, document(s, kCount, -1));
        const cost shortest = validate(rng, document(s, 3, 0));
        const cost once = validate(rng, document(s, kCount, 0));
        const cost twice = validate(rng, document(s, 2 * kCount, 0));
        EXPECT_EQ(valid.verdict, 1);
        EXPECT_EQ(once.verdict, 0);
        EXPECT_EQ(twice.verdict, 0);
        EXPECT_EQ(once.records, 1);
        EXPECT_EQ(twice.records, 1);
        // The record names the fault on line 2 as it does in a short
        // document, however long the document.
        EXPECT_EQ(once.first, shortest.first);
        EXPECT_EQ(twice.first, shortest.first);
        EXPECT_EQ(once.first.rfind("2:", 0), 0u) << once.first;
        // Working memory: a bound that does not grow with the document (the
        // cells of 60,000 children's steps take megabytes), and the same for
        // twice the children.
        EXPECT_LT(once.peak, 512 * 1024) << "valid: " << valid.peak;
        EXPECT_LE(twice.peak, once.peak + 16 * 1024) << "n: " << once.peak;
        quorvel_rng_free(rng);
    }
}

// A document whose every child is at fault: the records stop at the cap,
// and the working memory stays what one fault takes.
TEST(RelaxngInvalidMemory, RecordsStopAtTheCap) {
    quorvel_rng* rng = rngtest::load(rngtest::element("r", kShapes[2].content));
    ASSERT_NE(rng, nullptr);
    const cost few = validate(rng, document(kShapes[2], 50, -2));
    EXPECT_EQ(few.verdict, 0);
    EXPECT_EQ(few.records, 50);
    const cost many = validate(rng, document(kShapes[2], 20000, -2));
    const cost more = validate(rng, document(kShapes[2], 40000, -2));
    EXPECT_EQ(many.verdict, 0);
    EXPECT_EQ(many.records, 1000);
    EXPECT_EQ(more.records, 1000);
    EXPECT_LE(more.peak, many.peak + 16 * 1024);
    // The kept records are the first ones, in document order.
    EXPECT_EQ(quorvel_rng_error_line(rng, 0), 2);
    EXPECT_EQ(quorvel_rng_error_line(rng, 999), 1001);
    quorvel_rng_error_info* info = nullptr;
    EXPECT_EQ(quorvel_rng_error_report(rng, &info), 1000);
    quorvel_rng_free(rng);
}

}  // namespace
