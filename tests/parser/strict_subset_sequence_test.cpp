// Strict parses of documents with an internal subset one after another, on
// several threads, and with allocations failing: what the check of one
// document's subset kept (for the next one's sake) never speaks for another
// document, and a failed allocation fails the parse as out of memory or
// leaves the fault-free tree.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "parser/strict_test_support.h"
#include "quorvel.h"
#include "support/failing_alloc.h"
#include "support/sanitizers.h"

namespace {

// A subset declaring more than the first tables and blocks hold.
std::string wide_subset_document() {
    std::string text = "<!DOCTYPE r [";
    for (int i = 0; i < 3000; i++)
        text += "<!ENTITY w" + std::to_string(i) + " 'value " + std::to_string(i) + "'><!ATTLIST c" + std::to_string(i) +
                " a CDATA 'v' b CDATA #IMPLIED>";
    return text + "<!ENTITY long '" + std::string(40000, 'l') + "'>]><r><c7/>&w1;&long;</r>";
}

// Each row: a document parsed first (whatever its verdict), then one whose
// verdict must be its own, as if nothing had been parsed before it.
struct subset_sequence {
    std::string first, then;
    bool then_well_formed;
};

const std::vector<subset_sequence>& subset_sequences() {
    static const std::vector<subset_sequence> rows = {
        // Entities the first declared are not the next one's.
        {"<!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>", "<!DOCTYPE r [<!ENTITY f 'x'>]><r>&e;</r>", false},
        {"<!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>", "<!DOCTYPE d [<!ENTITY f 'x'>]><d a='&e;'/>", false},
        {"<!DOCTYPE r [<!ENTITY % p '<!ENTITY e \"y\">'>%p;]><r>&e;</r>", "<!DOCTYPE r [<!ENTITY % p ''>]><r>&e;</r>", false},
        // A replacement text found sound before is read again when declared anew.
        {"<!DOCTYPE r [<!ENTITY e '<c/>'>]><r>&e;</r>", "<!DOCTYPE r [<!ENTITY e '<c>'>]><r>&e;</r>", false},
        {"<!DOCTYPE r [<!ENTITY e 'x'>]><r a='&e;'/>", "<!DOCTYPE r [<!ENTITY e '&#60;'>]><r a='&e;'/>", false},
        {"<!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>", "<!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>", true},
        // An external subset or a parameter-entity reference lets undeclared
        // entities pass in that document only.
        {"<!DOCTYPE r SYSTEM 'r.dtd' [<!ENTITY e 'x'>]><r>&f;</r>", "<!DOCTYPE r [<!ENTITY e 'x'>]><r>&f;</r>", false},
        {"<!DOCTYPE r [<!ENTITY % p ''>%p;]><r>&f;</r>", "<!DOCTYPE r [<!ENTITY e 'x'>]><r>&f;</r>", false},
        {"<?xml version='1.0' standalone='yes'?><!DOCTYPE r SYSTEM 'r.dtd' [ ]><r/>",
         "<?xml version='1.0'?><!DOCTYPE r SYSTEM 'r.dtd' [ ]><r>&f;</r>", true},
        // Attributes the first declared (the first declaration binds) are not the next one's.
        {"<!DOCTYPE r [<!ATTLIST c p:a CDATA #IMPLIED>]><r><c/></r>", "<!DOCTYPE r [<!ATTLIST c p:a CDATA 'x'>]><r><c/></r>",
         false},
        {"<!DOCTYPE r [<!ATTLIST c xmlns:p CDATA #IMPLIED>]><r><c/></r>",
         "<!DOCTYPE r [<!ATTLIST c xmlns:p CDATA ''>]><r><c/></r>", false},
        // After a subset larger than what is kept for the next document.
        {wide_subset_document(), "<!DOCTYPE r [<!ENTITY e 'x'>]><r>&w1;</r>", false},
        {wide_subset_document(), "<!DOCTYPE r [<!ATTLIST c7 p:a CDATA 'x'>]><r><c7/></r>", false},
        {wide_subset_document(), "<!DOCTYPE r [<!ENTITY w1 '<c>'>]><r>&e;</r>", false},
        {wide_subset_document(), wide_subset_document(), true},
    };
    return rows;
}

// The outcome of a strict parse of text: "" when it gave a document, else the error.
std::string subset_sequence_verdict(const std::string& text) {
    stricttest::watched_outcome got = stricttest::watched_parse(text);
    std::string verdict = got.doc ? "" : got.error.empty() ? "(no message)" : got.error;
    quorvel_document_free(got.doc);
    return verdict;
}

TEST(StrictSubsetSequence, EachDocumentIsJudgedByItsOwnSubset) {
    for (const subset_sequence& row : subset_sequences()) {
        SCOPED_TRACE(row.first.substr(0, 70) + " then " + row.then.substr(0, 70));
        std::string expected = stricttest::full_check_message(row.then);
        ASSERT_EQ(expected.empty(), row.then_well_formed) << expected;
        subset_sequence_verdict(row.first);
        EXPECT_EQ(subset_sequence_verdict(row.then), expected);
        // And again after the thread let go of what it kept.
        subset_sequence_verdict(row.first);
        quorvel_thread_cleanup();
        EXPECT_EQ(subset_sequence_verdict(row.then), expected);
    }
}

TEST(StrictSubsetSequence, ThreadsParsingAtOnceEachKeepTheirOwn) {
    const std::vector<subset_sequence>& rows = subset_sequences();
    std::vector<std::string> expected;
    for (const subset_sequence& row : rows) expected.push_back(stricttest::full_check_message(row.then));
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    // A sanitizer sees a race in the first round that has one, from the
    // order of the accesses rather than their timing: a few rounds do there.
    const int rounds = sanitizers::any() ? 3 : 20;
    for (size_t t = 0; t < wrong.size(); t++) {
        threads.emplace_back([&, t] {
            quorvel_set_strict_mode(1);
            for (int round = 0; round < rounds; round++) {
                for (size_t i = 0; i < rows.size(); i++) {
                    size_t k = (i + t * 5 + static_cast<size_t>(round)) % rows.size();
                    subset_sequence_verdict(rows[k].first);
                    if (subset_sequence_verdict(rows[k].then) != expected[k]) wrong[t]++;
                }
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (size_t t = 0; t < wrong.size(); t++) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

TEST(StrictSubsetSequence, EverySingleFailedAllocationFailsOrGivesTheWholeTree) {
    const std::string texts[] = {
        "<?xml version='1.0'?><!DOCTYPE r [<!ENTITY e 'Example &amp; Co'><!ATTLIST r id ID #IMPLIED>]>"
        "<r id='d1'>Hello &e; <p a='&e;'>text</p> more</r>",
        "<!DOCTYPE r [<!ENTITY m '<c k=\"v\">&n;</c>'><!ENTITY n 'x'><!ATTLIST c d CDATA 'dv'>]><r>&m;&m;<c/></r>",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        stricttest::watched_outcome clean = stricttest::watched_parse(text);
        ASSERT_NE(clean.doc, nullptr) << clean.error;
        EXPECT_TRUE(clean.vouched);
        const std::string expected = stricttest::serialized(clean.doc);
        quorvel_document_free(clean.doc);
        long n = 1;
        for (;; n++) {
            hooks::fail_nth(n);
            quorvel_set_memory_management_functions(hooks::failing_nth, hooks::counted_free);
            quorvel_set_strict_mode(1);
            int status = -1;
            quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
            quorvel_set_strict_mode(0);
            quorvel_set_memory_management_functions(nullptr, nullptr);
            std::string error = doc ? "" : quorvel_last_error();
            std::string tree = doc ? stricttest::serialized(doc) : "";
            quorvel_document_free(doc);
            if (!hooks::failed) break;  // fewer allocations than n: each has failed once
            SCOPED_TRACE(n);
            if (doc) {
                EXPECT_EQ(status, QUORVEL_OK);
                EXPECT_EQ(tree, expected);
            } else {
                EXPECT_EQ(status, QUORVEL_ERR_MEMORY) << error;
            }
        }
        hooks::fail_nth(0);
        EXPECT_GT(n, 1);
        // The thread's check still judges the next document right.
        EXPECT_EQ(subset_sequence_verdict(text), "");
        EXPECT_NE(subset_sequence_verdict("<!DOCTYPE r [<!ENTITY f 'x'>]><r>&e;</r>"), "");
    }
}

}  // namespace
