// Source positions, raw start-tag attributes and failure reports on
// generated documents with CRLF, CR, tabs, multi-byte characters, references
// in attribute values and long lines: every answer is folded into a digest
// and checked against a model computed from the input text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dom/dom.h"
#include "support/fast_mode.h"

namespace {

struct digest {
    uint64_t h = 1469598103934665603ull;
    void add(const void* p, size_t n) {
        for (size_t i = 0; i < n; i++) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
    }
    void add(long long v) { add(&v, sizeof v); }
    void add(const char* s) { add(s ? s : "(null)", std::strlen(s ? s : "(null)") + 1); }
};

// Line and byte column as the model has them: lines count LF only, a
// column counts bytes from just past the last LF.
int model_line(const std::string& text, size_t offset) {
    int line = 1;
    for (size_t i = 0; i < offset && i < text.size(); i++) line += text[i] == '\n';
    return line;
}

// The attributes of the start tag at offset, as written in text.
std::vector<std::pair<std::string, std::string>> model_raw(const std::string& text, size_t offset) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t p = offset + 1;
    auto name_char = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '_' || c == '-' || c == '.' ||
               static_cast<unsigned char>(c) >= 0x80;
    };
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (p < text.size() && name_char(text[p])) p++;
    for (;;) {
        while (p < text.size() && space(text[p])) p++;
        if (p >= text.size() || !name_char(text[p])) break;
        size_t n = p;
        while (p < text.size() && name_char(text[p])) p++;
        std::string name = text.substr(n, p - n);
        while (space(text[p])) p++;
        p++;  // '='
        while (space(text[p])) p++;
        char quote = text[p++];
        size_t close = text.find(quote, p);
        out.emplace_back(name, text.substr(p, close - p));
        p = close + 1;
    }
    return out;
}

struct walker {
    const std::string& text;
    quorvel_document* doc;
    digest& d;
    void node(quorvel_node* n) {
        quorvel_source_position pos;
        quorvel_node_source_position(n, &pos);
        size_t offset = quorvel_node_byte_offset(n);
        d.add(quorvel_node_get_type(n));
        d.add(static_cast<long long>(offset));
        d.add(pos.line);
        d.add(pos.column);
        d.add(pos.end_column);
        if (pos.line) {
            EXPECT_EQ(pos.line, model_line(text, offset)) << offset;
        }
        if (quorvel_node_get_type(n) == QUORVEL_NODE_ELEMENT) {
            auto* e = quorvel_node_as_element(n);
            const char* names[64];
            const char* values[64];
            size_t count = quorvel_element_attributes_raw(e, names, values, 64);
            d.add(static_cast<long long>(count));
            std::vector<std::pair<std::string, std::string>> model;
            if (n->source_pos) model = model_raw(text, offset);
            EXPECT_EQ(count, model.size()) << offset;
            for (size_t i = 0; i < count; i++) {
                d.add(names[i]);
                d.add(values[i]);
                if (i < model.size()) {
                    EXPECT_EQ(model[i].first, names[i]);
                    EXPECT_EQ(model[i].second, values[i]);
                }
            }
            EXPECT_EQ(quorvel_element_attributes_raw(e, nullptr, nullptr, 0), count);
        }
        for (quorvel_node* c = quorvel_node_first_child(n); c; c = quorvel_node_next_sibling(c)) node(c);
    }
};

const char* const kBreaks[] = {"\n", "\r\n", "\r", "\t", " ", "\n\n"};
const char* const kWords[] = {"plain", "caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80x", "a&amp;b",
                              "&#x20AC;", "&lt;&gt;", "x&#10;y", "tab\there", "cr\r\nlf", "q'q", ""};

std::string generate(std::mt19937& rng) {
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    std::string out;
    if (pick(2)) out += "<?xml version=\"1.0\"?>" + std::string(kBreaks[pick(6)]);
    out += "<root xmlns:p=\"urn:p\"";
    out += kBreaks[pick(6)];
    out += "a=\"1\">";
    int depth = 1;
    size_t elements = 5 + pick(40);
    for (size_t i = 0; i < elements; i++) {
        out += kBreaks[pick(6)];
        if (pick(5) == 0) out += std::string(200 + pick(3000), 'w');
        if (depth > 1 && pick(3) == 0) {
            out += depth % 2 ? "</p:f>" : "</e>";
            depth--;
            continue;
        }
        const char* name = depth % 2 ? "e" : "p:f";
        out += "<";
        out += name;
        size_t attributes = pick(5);
        for (size_t k = 0; k < attributes; k++) {
            out += kBreaks[pick(6)];
            out += "at" + std::to_string(k);
            if (pick(3) == 0) out += kBreaks[pick(5)];
            out += "=";
            if (pick(3) == 0) out += " ";
            std::string value = kWords[pick(12)];
            if (pick(2)) value += kBreaks[pick(6)];
            bool single = value.find('\'') == std::string::npos && pick(2);
            out += single ? "'" + value + "'" : "\"" + value + "\"";
        }
        if (pick(4) == 0 && attributes == 0) out += " xmlns:q=\"urn:q\"";
        if (pick(3) == 0) {
            out += "/>";
        } else {
            out += ">";
            out += kWords[pick(12)];
            depth++;
        }
    }
    while (depth > 1) {
        out += depth % 2 ? "</p:f>" : "</e>";
        depth--;
    }
    out += kBreaks[pick(6)];
    out += "</root>";
    return out;
}

enum class way { copy, in_place, no_positions, fast };

uint64_t run_all(way w, bool failures) {
    std::mt19937 rng(20261211);
    digest d;
    fast_mode mode(w == way::fast ? 1 : 0);
    for (int round = 0; round < 120; round++) {
        std::string text = generate(rng);
        if (failures) {
            // Cut short or a stray byte: the report's line and column.
            size_t at = rng() % text.size();
            if (round % 2) text.resize(at); else text.insert(at, "<");
        }
        int status = 0;
        quorvel_document* doc = nullptr;
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        switch (w) {
            case way::copy:
            case way::fast: doc = quorvel_parse_string(text.data(), text.size(), &status); break;
            case way::in_place: doc = quorvel_parse_string_inplace(buffer.data(), text.size(), &status); break;
            case way::no_positions:
                doc = quorvel_parse_string_flags(text.data(), text.size(), QUORVEL_PARSE_NO_POSITIONS, &status);
                break;
        }
        d.add(status);
        if (!doc) {
            int line = 0, column = 0;
            quorvel_last_error_position(&line, &column);
            d.add(quorvel_last_error());
            d.add(line);
            d.add(column);
            if (!failures) ADD_FAILURE() << text;
            continue;
        }
        // The input's bytes are gone before the questions come.
        std::fill(buffer.begin(), buffer.end(), '#');
        walker wk{text, doc, d};
        for (quorvel_node* n = quorvel_document_first_child(doc); n; n = quorvel_node_next_sibling(n)) wk.node(n);
        quorvel_document_free(doc);
    }
    return d.h;
}

TEST(SourceAnswers, ParsedDocuments) {
    // The digests of every answer as a parse that kept a copy of its input
    // gave them.
    EXPECT_EQ(run_all(way::copy, false), 1597169032447313651ull);
    EXPECT_EQ(run_all(way::in_place, false), 1597169032447313651ull);
    EXPECT_EQ(run_all(way::no_positions, false), 10405711428720727920ull);
    EXPECT_EQ(run_all(way::fast, false), 1597169032447313651ull);
}

TEST(SourceAnswers, FailureReports) {
    // A stray '<' that lands in an attribute value is refused there.
    EXPECT_EQ(run_all(way::copy, true), 17936816949559335410ull);
    EXPECT_EQ(run_all(way::in_place, true), 17936816949559335410ull);
}

}  // namespace

namespace {

// Prefixed names beside names that follow a tag's name without a space.
TEST(SourceAnswers, RawAttributesBesidePrefixes) {
    const std::string text =
        "<r xmlns:p='u' xmlns:a='v'><p:f\ta:b='1' xmlns:c='w' c:d=\"2\">x</p:f><e\ta:b='1'/>"
        "<p:e a='1'/><a:e\r\nx\r\n=\r\n'&#10;'\tp:y='\t'/></r>";
    digest d;
    for (int way = 0; way < 2; way++) {
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        int status = 0;
        quorvel_document* doc = way ? quorvel_parse_string_inplace(buffer.data(), text.size(), &status)
                                    : quorvel_parse_string(text.data(), text.size(), &status);
        ASSERT_NE(doc, nullptr) << quorvel_last_error();
        std::fill(buffer.begin(), buffer.end(), '#');
        walker{text, doc, d}.node(quorvel_document_first_child(doc));
        quorvel_document_free(doc);
    }
}

}  // namespace

namespace {

// Where each element of a generated document starts and ends, in start-tag
// order: the byte offset of its '<', just past its start tag and just past
// its end tag (past the start tag for an empty one). The documents have no
// '<' or '>' in text, and '>' in attribute values only.
struct model_element {
    size_t offset, start, end;
};

std::vector<model_element> model_elements(const std::string& t) {
    std::vector<model_element> out;
    std::vector<size_t> open;
    for (size_t i = 0; i < t.size();) {
        if (t[i] != '<') {
            i++;
        } else if (t.compare(i, 2, "<?") == 0) {
            i = t.find("?>", i) + 2;
        } else if (t[i + 1] == '/') {
            size_t gt = t.find('>', i);
            out[open.back()].end = gt + 1;
            open.pop_back();
            i = gt + 1;
        } else {
            size_t j = i + 1;
            for (char quote = 0; quote || t[j] != '>'; j++) {
                if (quote && t[j] == quote) quote = 0;
                else if (!quote && (t[j] == '"' || t[j] == '\'')) quote = t[j];
            }
            bool empty = t[j - 1] == '/';
            out.push_back({i, j + 1, empty ? j + 1 : 0});
            if (!empty) open.push_back(out.size() - 1);
            i = j + 1;
        }
    }
    return out;
}

// Lines and columns of the model over a long text, from its LF offsets.
struct model_lines {
    std::vector<size_t> lf;
    explicit model_lines(const std::string& text) {
        for (size_t i = 0; i < text.size(); i++)
            if (text[i] == '\n') lf.push_back(i);
    }
    int line(size_t offset) const {
        return static_cast<int>(std::lower_bound(lf.begin(), lf.end(), offset) - lf.begin()) + 1;
    }
    int column(size_t offset) const {
        auto n = std::lower_bound(lf.begin(), lf.end(), offset) - lf.begin();
        return static_cast<int>(offset - (n ? lf[static_cast<size_t>(n - 1)] + 1 : 0)) + 1;
    }
};

void elements_of(quorvel_node* n, std::vector<quorvel_node*>& out) {
    if (quorvel_node_get_type(n) != QUORVEL_NODE_ELEMENT) return;
    out.push_back(n);
    for (quorvel_node* c = quorvel_node_first_child(n); c; c = quorvel_node_next_sibling(c)) elements_of(c, out);
}

// A start tag of exactly tag bytes, its padding in spaces and line breaks
// (CRLF among them), then text and an end tag: span bytes from the end of
// the start tag to the end of the end tag, the end tag's 4 included. A span
// of 0 makes an empty-element tag.
std::string sized_element(size_t tag, size_t span) {
    std::string out = "<e";
    for (size_t i = span ? 3 : 4; i < tag; i++) out += i % 97 == 0 ? '\n' : i % 89 == 0 ? '\r' : ' ';
    if (!span) return out + "/>";
    out += '>';
    for (size_t i = 4; i < span; i++) out += i % 300 == 299 ? '\n' : 'x';
    return out + "</e>";
}

std::vector<std::pair<std::string, std::string>> span_documents() {
    std::vector<std::pair<std::string, std::string>> docs;
    // Tag and content lengths at each side of every limit the span codes have.
    std::string sizes = "<r>";
    for (size_t tag : {3, 15, 16, 17, 127, 128, 129, 1023, 1024, 1025, 2047, 2048, 2049, 4500})
        for (size_t span : {0, 4, 5, 15, 16, 17, 127, 128, 129, 2047, 2048, 2049, 70000})
            sizes += sized_element(tag, span) + "\r\n";
    sizes += "<e a='" + std::string(5000, '>') + "'/><e b='1'\n/></r>";
    docs.emplace_back("tag and content lengths", sizes);
    // A tree whose outer elements span more than a mebibyte, on one line
    // and on many.
    std::string wide = "<r><s>";
    for (int i = 0; i < 40000; i++) wide += i % 3 ? "<a>caf\xC3\xA9 text</a>" : "<b x='1'><c/>\t</b>\n";
    wide += "</s><t>" + std::string(1100000, 'y') + "</t></r>";
    docs.emplace_back("mebibyte spans", wide);
    // More lines than sixteen bits count, some longer than 256 bytes.
    std::string lines = "<r>";
    for (int i = 0; i < 70000; i++) lines += i % 1000 ? "\n<e/>" : "\n<e>" + std::string(300, 'z') + "</e>";
    docs.emplace_back("many lines", lines + "\n</r>");
    return docs;
}

void expect_model_positions(const std::string& text, quorvel_document* doc, bool columns) {
    std::vector<model_element> model = model_elements(text);
    model_lines lines(text);
    std::vector<quorvel_node*> nodes;
    elements_of(quorvel_element_as_node(quorvel_document_root(doc)), nodes);
    ASSERT_EQ(nodes.size(), model.size());
    for (size_t i = 0; i < nodes.size(); i++) {
        quorvel_source_position pos;
        quorvel_node_source_position(nodes[i], &pos);
        ASSERT_EQ(quorvel_node_byte_offset(nodes[i]), model[i].offset) << i;
        ASSERT_EQ(pos.line, lines.line(model[i].offset)) << i;
        if (!columns) continue;
        ASSERT_EQ(pos.column, lines.column(model[i].start)) << i;
        ASSERT_EQ(pos.end_column, lines.column(model[i].end)) << i;
    }
}

TEST(SourceAnswers, SpansOfEveryLengthMatchTheModel) {
    for (const auto& [name, text] : span_documents()) {
        SCOPED_TRACE(name);
        for (int fast = 0; fast < 2; fast++) {
            fast_mode mode(fast);
            int status = 0;
            quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
            ASSERT_NE(doc, nullptr) << quorvel_last_error();
            expect_model_positions(text, doc, true);
            quorvel_document_free(doc);
        }
        std::string buffer = text;
        int status = 0;
        quorvel_document* doc = quorvel_parse_string_inplace(buffer.data(), buffer.size(), &status);
        ASSERT_NE(doc, nullptr);
        std::fill(buffer.begin(), buffer.end(), '#');
        expect_model_positions(text, doc, true);
        quorvel_document_free(doc);
        doc = quorvel_parse_string_flags(text.data(), text.size(), QUORVEL_PARSE_NO_POSITIONS, &status);
        ASSERT_NE(doc, nullptr);
        expect_model_positions(text, doc, false);
        quorvel_document_free(doc);
    }
}

// Moved elements keep the positions they were parsed at, and elements made
// later have none, wherever either goes.
TEST(SourceAnswers, PositionsOutlastEdits) {
    const std::string text = span_documents()[0].second;
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    ASSERT_NE(doc, nullptr);
    quorvel_element* root = quorvel_document_root(doc);
    std::vector<quorvel_node*> nodes;
    elements_of(quorvel_element_as_node(root), nodes);
    std::vector<quorvel_source_position> before(nodes.size());
    for (size_t i = 0; i < nodes.size(); i++) quorvel_node_source_position(nodes[i], &before[i]);
    for (size_t i = 1; i + 1 < nodes.size(); i += 7) {
        quorvel_element* made = quorvel_element_create(doc, "n");
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(quorvel_element_insert_before(nodes[i], quorvel_element_as_node(made)), QUORVEL_OK);
        ASSERT_EQ(quorvel_element_append_child(quorvel_node_as_element(nodes[i + 1]), nodes[i]), QUORVEL_OK);
        quorvel_source_position pos{1, 1, 1};
        quorvel_node_source_position(quorvel_element_as_node(made), &pos);
        EXPECT_EQ(pos.line, 0);
        EXPECT_EQ(pos.column, 0);
    }
    ASSERT_EQ(quorvel_element_append_child(quorvel_node_as_element(nodes.back()), nodes[0]), -5);
    for (size_t i = 0; i < nodes.size(); i++) {
        quorvel_source_position pos;
        quorvel_node_source_position(nodes[i], &pos);
        EXPECT_EQ(pos.line, before[i].line) << i;
        EXPECT_EQ(pos.column, before[i].column) << i;
        EXPECT_EQ(pos.end_column, before[i].end_column) << i;
    }
    quorvel_document_free(doc);
}

}  // namespace
