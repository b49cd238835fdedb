// One failed allocation, anywhere, through the library's allocation hook or
// the C library's allocator, while an HTML page is parsed or an HTML
// document is written (as HTML and as XML): the call ends in the no-memory
// outcome, with its message, or gives the answer of the fault-free call.
#include <gtest/gtest.h>

#include <string>

#include "quorvel.h"
#include "support/single_failure.h"

namespace {

using single_failure::allocator;
using single_failure::outcome;

const allocator kAllocators[] = {allocator::hook, allocator::plain};

// Pages with what the writers treat apart: a DOCTYPE, comments, SVG and
// MathML with their namespaces, HTML inside them, xmlns attributes, a pre
// starting with a line feed, raw text, references and characters XML
// cannot hold; one in windows-1252 and one in UTF-16.
const std::string kPages[] = {
    "<!DOCTYPE html><html xmlns=\"http://www.w3.org/1999/xhtml\" lang=en><head><title>t &amp; u</title>"
    "<style>p > b { }</style></head><body><p class=a>x<b>y</b><!-- c -- d -->"
    "<pre>\n\nkept</pre><textarea>\nt</textarea><a href='/a b'>l</a></p></body></html>",
    "<div xmlns:o='urn:o'><o:p>w</o:p><svg viewBox='0 0 1 1'><a xlink:href='#x'><text>s</text></a>"
    "<foreignObject><p xmlns='urn:y'>h\x0C</p></foreignObject></svg><math><mi>x</mi></math>"
    "<table><tr><td>1<td>2</table><script>if (a < b) {}</script></div>",
    "<meta charset=windows-1252><p>caf\xE9 \x93quoted\x94 na\xEFve \x80</p>",
    std::string("\xFF\xFE<\0p\0>\0\xE9\0\x3D\xD8\x00\xDE", 14),
};

std::string last_error() {
    const char* m = quorvel_last_error();
    return m ? m : "";
}

bool names_memory(const std::string& message) { return message.find("emory") != std::string::npos; }

// Leaves a message in the thread's last error that is none of memory, so
// that a failed call that sets none is seen.
void set_other_message() { quorvel_parse_html_string(nullptr, 0, nullptr); }

outcome write(const std::string& page, int method) {
    quorvel_document* doc;
    {
        single_failure::paused setup;
        doc = quorvel_parse_html_string(page.data(), page.size(), nullptr);
        set_other_message();
    }
    outcome o;
    if (!doc) {
        o.answer = "page not parsed";
        return o;
    }
    quorvel_serialize_ext_options ext{};
    ext.method = method;
    char* text = quorvel_document_serialize_ext(doc, nullptr, &ext);
    if (text) {
        o.answer = text;
    } else {
        // NULL is the no-memory answer only with its message.
        o.no_memory = names_memory(last_error());
        o.answer = "NULL: " + last_error();
    }
    quorvel_free_string(text);
    single_failure::paused teardown;
    quorvel_document_free(doc);
    return o;
}

TEST(HtmlSingleFailureSweep, WritingAsHtmlAndAsXml) {
    for (const std::string& page : kPages)
        for (int method : {static_cast<int>(QUORVEL_SERIALIZE_HTML), -1})
            for (allocator a : kAllocators) {
                SCOPED_TRACE(std::string(method == -1 ? "as XML: " : "as HTML: ") + page);
                EXPECT_GT(single_failure::sweep(a, [&] { return write(page, method); }), 0);
                if (::testing::Test::HasFailure()) return;
            }
}

outcome parse(const std::string& page) {
    outcome o;
    int status = 99;
    quorvel_document* doc = quorvel_parse_html_string(page.data(), page.size(), &status);
    single_failure::paused read_back;
    if (!doc) {
        o.no_memory = status == QUORVEL_ERR_MEMORY && names_memory(last_error());
        o.answer = "refused " + std::to_string(status) + ": " + last_error();
        return o;
    }
    char* tree = quorvel_document_serialize_html(doc, nullptr);
    o.answer = std::to_string(status) + " " + (tree ? tree : "(not written)");
    quorvel_free_string(tree);
    quorvel_document_free(doc);
    return o;
}

TEST(HtmlSingleFailureSweep, ParsingPagesInEachEncoding) {
    for (const std::string& page : kPages)
        for (allocator a : kAllocators) {
            SCOPED_TRACE(page);
            EXPECT_GT(single_failure::sweep(a, [&] { return parse(page); }), 0);
            if (::testing::Test::HasFailure()) return;
        }
}

}  // namespace
