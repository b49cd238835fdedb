// The particle check on a thread with a small stack: a content model nested
// to the check's depth limit is walked with the first sets of every level
// in working memory, not in native frames.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <string>

#include "core/core.h"
#include "quorvel.h"
#include "xsd/xsd.h"

namespace {

// Runs on the worker thread and hands its verdict back through pthread_join as a pointer-sized
// integer. It parses the schema text, allocates a zeroed quorvel_xsd and passes each child element
// of the root to xsd_upa_check_node in turn. A parse failure returns 99, a value neither test row
// expects.
void* deep_upa(void* arg) {
    const std::string& text = *static_cast<const std::string*>(arg);
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    if (!doc) return reinterpret_cast<void*>(intptr_t{99});
    auto* xsd = static_cast<quorvel_xsd*>(quorvel_work_calloc(sizeof(quorvel_xsd)));
    quorvel_element* root = quorvel_document_root(doc);
    intptr_t result = 0;
    // The loop stops at the first nonzero result, so one conflict anywhere decides the outcome and
    // later children are not checked.
    for (quorvel_element* k = xsd_first_child_element(root); k && result == 0; k = xsd_next_element(k))
        result = xsd_upa_check_node(xsd, k, nullptr, 0);
    quorvel_xsd_free(xsd);
    quorvel_document_free(doc);
    return reinterpret_cast<void*>(result);
}

// Runs deep_upa on a new thread with a 256 * 1024 = 262144-byte stack and returns its result. The
// result is preset to 98, so a failed pthread_create returns 98 without a join. The string is
// passed as void* through const_cast; deep_upa only reads it, and the join keeps it alive for the
// thread's whole life.
intptr_t run_on_small_stack(const std::string& text) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t th;
    void* result = reinterpret_cast<void*>(intptr_t{98});
    if (pthread_create(&th, &attr, deep_upa, const_cast<std::string*>(&text)) == 0) pthread_join(th, &result);
    pthread_attr_destroy(&attr);
    return reinterpret_cast<intptr_t>(result);
}

// Each of the 30 levels is a choice between element x<i> and a sequence that holds the next level,
// with element 'a' innermost. For example, two levels read choice(x0, sequence(choice(x1,
// sequence(a)))). Here every alternative starts with a distinct name, so the check must return 0.
// The second schema puts x0 beside that whole nest, whose first alternative also starts with x0,
// so the check must return -1.
TEST(XsdCheckUpaThread, DeepModelsOnASmallThreadStack) {
    std::string open, close;
    for (int i = 0; i < 30; i++) {
        open += "<xs:choice><xs:element name='x" + std::to_string(i) + "'/><xs:sequence>";
        // Every closing string is identical, so appending them in the same order still closes the
        // levels innermost first.
        close += "</xs:sequence></xs:choice>";
    }
    const std::string head = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:complexType name='c'>";
    const std::string tail = "</xs:complexType></xs:schema>";
    EXPECT_EQ(run_on_small_stack(head + open + "<xs:element name='a'/>" + close + tail), 0);
    // A conflict near the top is still found.
    EXPECT_EQ(run_on_small_stack(head + "<xs:choice><xs:element name='x0'/>" + open + close + "</xs:choice>" + tail),
              -1);
}

// The derivation check splits wildcard lists without the process-wide
// tokenizer: another thread's strtok walk over its own text is never
// disturbed while schemas are checked.
struct strtok_state {
    // Set by the test once its checks are done. It ends tokenize_loop.
    std::atomic<bool> stop{false};
    // Counts the tokenizing rounds that did not find exactly four words.
    std::atomic<long> wrong{0};
};

// Tokenizes the same four-word sentence with strtok until stop is set. A count other than 4 means
// the hidden strtok position was moved by a strtok call elsewhere in the process.
void* tokenize_loop(void* arg) {
    auto* st = static_cast<strtok_state*>(arg);
    while (!st->stop.load()) {
        // The array is initialized again on each round because strtok writes NULs into it.
        char text[] = "one two three four";
        int n = 0;
        for (char* t = strtok(text, " "); t; t = strtok(nullptr, " ")) n++;
        if (n != 4) st->wrong++;
    }
    return nullptr;
}

// D restricts B and lists four of the five namespaces in B's anyAttribute, so every derivation
// check is expected to pass. The schema is checked 20000 times while tokenize_loop runs, and the
// test counts failures on both sides.
TEST(XsdCheckDerivationThread, WildcardListsLeaveOtherTokenizersAlone) {
    const std::string text =
        "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:t' xmlns:t='urn:t'>"
        "<xs:complexType name='B'><xs:sequence/><xs:anyAttribute namespace='urn:a urn:b urn:c urn:d urn:e'/>"
        "</xs:complexType><xs:complexType name='D'><xs:complexContent><xs:restriction base='t:B'><xs:sequence/>"
        "<xs:anyAttribute namespace='urn:e urn:d urn:c urn:b'/></xs:restriction></xs:complexContent>"
        "</xs:complexType></xs:schema>";
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    ASSERT_NE(doc, nullptr);
    quorvel_element* root = quorvel_document_root(doc);
    strtok_state st;
    pthread_t th;
    ASSERT_EQ(pthread_create(&th, nullptr, tokenize_loop, &st), 0);
    int failures = 0;
    for (int i = 0; i < 20000; i++) {
        // A fresh zeroed quorvel_xsd is used on each round, so no state is carried from one check
        // to the next.
        auto* xsd = static_cast<quorvel_xsd*>(quorvel_work_calloc(sizeof(quorvel_xsd)));
        if (xsd_check_derivation(xsd, root) != 0) failures++;
        quorvel_xsd_free(xsd);
    }
    // Stop is raised only after all rounds, so the tokenizer overlaps every check. The join waits
    // for its current round to finish.
    st.stop = true;
    pthread_join(th, nullptr);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(st.wrong.load(), 0);
    quorvel_document_free(doc);
}

}  // namespace
