// The element index read by several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "dom/dom.h"
#include "support/tree_builder.h"

namespace {

using test_support::tree_builder;

// The first value lookups of one name, made by several threads at once on
// a fresh index: one grouping wins, every thread reads the same answers.
TEST(ElementIndexThread, FirstValueLookupsRace) {
    quorvel_document* doc = quorvel_document_create();
    tree_builder b(doc);
    quorvel_element* r = b.root(b.element("r"));
    for (int i = 0; i < 2000; i++) b.attribute(b.append(r, b.element("e")), "id", std::to_string(i % 500).c_str());
    for (int round = 0; round < 5; round++) {
        quorvel_element_index* x = quorvel_element_index_build(doc);
        ASSERT_NE(x, nullptr);
        const quorvel_element_index_attribute* id = quorvel_element_index_find_attribute(x, "id", 2);
        ASSERT_NE(id, nullptr);
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; t++)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 200; i++) {
                    std::string v = std::to_string((i * 7 + t) % 600);
                    const quorvel_element_index_value* found = nullptr;
                    if (!quorvel_element_index_find_value(id, v.data(), v.size(), &found)) wrong++;
                    size_t want = (i * 7 + t) % 600 < 500 ? 4 : 0;
                    if ((found ? found->count : 0) != want) wrong++;
                }
            });
        for (std::thread& t : threads) t.join();
        EXPECT_EQ(wrong.load(), 0);
        EXPECT_EQ(quorvel_element_index_value_count(id), 500u);
        quorvel_element_index_free(x);
    }
    quorvel_document_free(doc);
}

}  // namespace
