// HTML parses on several threads at once agree with one another.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "html/html_test_util.h"
#include "quorvel.h"

namespace {

using html_test::parse5;
using html_test::render_document;

TEST(HtmlParserThread, ParallelParsesAgree) {
    const std::string text = "<p>&notin; &amp <svg><foreignobject><b>x</b></foreignobject></svg><table>y<td>z</table>";
    const std::string expected = parse5(text);
    std::vector<std::thread> threads;
    // Each thread writes only its own slot, sized before any thread starts, so the vector never
    // reallocates and needs no lock.
    std::vector<std::string> results(4);
    for (size_t t = 0; t < results.size(); t++)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; i++) {
                quorvel_document* doc = quorvel_parse_html_string(text.data(), text.size(), nullptr);
                // Only the fiftieth parse's rendering is kept; a failed parse records "<null>",
                // which cannot equal expected.
                results[t] = doc ? render_document(doc) : "<null>";
                quorvel_document_free(doc);
            }
        });
    // Results are read only after every thread has joined.
    for (auto& th : threads) th.join();
    for (const std::string& r : results) EXPECT_EQ(r, expected);
}

}  // namespace
