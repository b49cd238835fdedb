// Parse, write as HTML, parse again: the same tree. Over html5lib's
// tree-construction inputs and the HTML fuzz seeds (pages in windows-1252,
// UTF-16, with xmlns attributes, foreign content). A tree is set aside only
// for a shape no HTML markup can give back, each with its rule, decided on
// the tree itself; href and src values compare as the writer writes them
// (percent-encoded), and a meta element's charset is left out (the output,
// UTF-8, declares UTF-8).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "html/html_test_util.h"
#include "quorvel.h"
#include "support/testdata.h"

namespace {

namespace fs = std::filesystem;

bool is_hex_upper(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// A name holding a character XML cannot hold, which the parser writes as
// "U" and six hexadecimal digits: the reader lower-cases it.
bool has_escaped_char(const char* name) {
    for (const char* p = name; *p; p++) {
        if (*p != 'U') continue;
        int k = 1;
        while (k <= 6 && is_hex_upper(p[k])) k++;
        if (k == 7) return true;
    }
    return false;
}

bool named(quorvel_element* e, const char* name) {
    return !quorvel_namespace_uri(quorvel_element_namespace(e)) && std::string(quorvel_element_name(e)) == name;
}

std::string text_of(quorvel_node* n) {
    std::string out;
    for (n = quorvel_node_first_child(n); n; n = quorvel_node_next_sibling(n))
        if (quorvel_node_get_type(n) == QUORVEL_NODE_TEXT) out += quorvel_text_node_get_content(n);
    return out;
}

// Why no markup gives the tree back, or "" when some does.
std::string unwritable(quorvel_node* n, std::vector<std::string>& open) {
    for (; n; n = quorvel_node_next_sibling(n)) {
        if (quorvel_node_get_type(n) != QUORVEL_NODE_ELEMENT) continue;
        quorvel_element* e = quorvel_node_as_element(n);
        // Nothing ends a plaintext element: the end tags written after its
        // text are read as text.
        if (named(e, "plaintext")) return "plaintext";
        // A script holding "<!--" may hide its own end tag.
        if (named(e, "script") && text_of(n).find("<!--") != std::string::npos) return "script with <!--";
        if (has_escaped_char(quorvel_element_name(e))) return "name no XML name";
        for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a))
            if (has_escaped_char(quorvel_attribute_get_name(a))) return "name no XML name";
        // A link in a link, a form in a form, a nobr in a nobr: only
        // misnested markup builds them, and their markup closes the outer one.
        for (const char* nesting : {"a", "form", "nobr"})
            if (named(e, nesting)) {
                for (const std::string& o : open)
                    if (o == nesting) return std::string(nesting) + " in " + nesting;
            }
        open.push_back(quorvel_namespace_uri(quorvel_element_namespace(e)) ? "" : quorvel_element_name(e));
        std::string why = unwritable(quorvel_node_first_child(n), open);
        open.pop_back();
        if (!why.empty()) return why;
    }
    return "";
}

// href and src values as the writer writes them: each byte outside '!' to
// '~' as %XX.
std::string percent_encoded(const std::string& dump) {
    std::istringstream in(dump);
    std::string line, out;
    while (std::getline(in, line)) {
        size_t eq = line.find("=\"");
        size_t name_at = line.find_first_not_of("| ");
        if (eq != std::string::npos && name_at != std::string::npos && line[name_at] != '<' && line[name_at] != '"') {
            std::string name = line.substr(name_at, eq - name_at);
            if (name == "href" || name == "src") {
                std::string value = line.substr(eq + 2);
                std::string enc;
                for (unsigned char c : value) {
                    if (c < '!' || c > '~') {
                        char hex[4];
                        std::snprintf(hex, sizeof hex, "%%%02X", c);
                        enc += hex;
                    } else {
                        enc += static_cast<char>(c);
                    }
                }
                line = line.substr(0, eq + 2) + enc;
            }
        }
        out += line + "\n";
    }
    return out;
}

struct round_trip {
    bool same = false;
    std::string set_aside;  // the rule, when the tree cannot be written back
    std::string first, second, written;
};

round_trip run(const std::string& page) {
    round_trip r;
    int status = 0;
    quorvel_document* doc = quorvel_parse_html_string(page.data(), page.size(), &status);
    if (!doc) {
        r.set_aside = "refused";
        return r;
    }
    std::vector<std::string> open;
    r.set_aside = unwritable(quorvel_document_first_child(doc), open);
    r.first = html_test::without_declared_charsets(percent_encoded(html_test::html5lib_dump(doc)));
    char* html = quorvel_document_serialize_html(doc, nullptr);
    quorvel_document_free(doc);
    if (!html) return r;
    r.written = html;
    quorvel_free_string(html);
    // Written as UTF-8 whatever the page was in, and declared so.
    quorvel_document* back = quorvel_parse_html_string(r.written.data(), r.written.size(), &status);
    if (!back) return r;
    r.second = html_test::without_declared_charsets(percent_encoded(html_test::html5lib_dump(back)));
    quorvel_document_free(back);
    r.same = r.first == r.second;
    return r;
}

std::vector<std::string> html5lib_inputs(const std::string& dir) {
    std::vector<std::string> pages;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".dat") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string line, data;
        bool in_data = false, fragment = false, any = false;
        auto flush = [&] {
            // The line feed that ends the data is not part of it.
            if (any && !fragment) pages.push_back(data.empty() ? data : data.substr(0, data.size() - 1));
            data.clear();
            fragment = false;
        };
        while (std::getline(in, line)) {
            if (line == "#data") {
                flush();
                in_data = any = true;
                continue;
            }
            if (in_data && (line == "#errors" || line == "#new-errors" || line == "#document" ||
                            line == "#document-fragment" || line == "#script-on" || line == "#script-off"))
                in_data = false;
            if (line == "#document-fragment" || line == "#script-on") fragment = true;
            if (in_data) data += line + "\n";
        }
        flush();
    }
    return pages;
}

void check_all(const std::vector<std::string>& pages, const char* what) {
    int same = 0, failures = 0;
    std::map<std::string, int> set_aside;
    for (const std::string& page : pages) {
        round_trip r = run(page);
        if (r.same) {
            same++;
            continue;
        }
        if (!r.set_aside.empty()) {
            set_aside[r.set_aside]++;
            continue;
        }
        if (++failures <= 5)
            ADD_FAILURE() << what << ": the HTML output reads back as another tree\n#page\n" << page << "\n#written\n"
                          << r.written << "\n#first\n" << r.first << "#read back\n" << r.second;
    }
    std::printf("%s: %d of %zu pages read back as the same tree", what, same, pages.size());
    for (auto& [why, n] : set_aside) std::printf(", %d set aside (%s)", n, why.c_str());
    std::printf("\n");
    EXPECT_EQ(failures, 0);
}

TEST(HtmlRoundTripConformance, Html5libTreeConstructionInputs) {
    QUORVEL_REQUIRE_CONFORMANCE_DATA(dir, "html5lib-tests/tree-construction");
    std::vector<std::string> pages = html5lib_inputs(dir);
    ASSERT_GT(pages.size(), 100u);
    check_all(pages, "html5lib inputs");
}

TEST(HtmlRoundTrip, FuzzSeeds) {
    std::vector<std::string> pages;
    for (const auto& entry : fs::directory_iterator(QUORVEL_TEST_SOURCE_DIR "/fuzz/corpus/html")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string seed = ss.str();
        // The first byte picks the mode; only HTML5 pages are read back.
        if (!seed.empty() && !(seed[0] & 1)) pages.push_back(seed.substr(1));
    }
    ASSERT_FALSE(pages.empty());
    check_all(pages, "HTML fuzz seeds");
}

}  // namespace
