// The parse fast path against the document parser: every parser test
// input (string literals of the parser tests' sources), the conformance
// documents and generated plain documents go down both roads, which must
// build the same records, serialize alike and report the same source
// positions, or the fast path must decline. Also its switches, its
// statistics line and its behaviour when memory runs out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "parser/parser.h"
#include "support/parse_error.h"
#include "parser/tree_dump.h"
#include "support/failing_alloc.h"
#include "support/fast_mode.h"
#include "support/sanitizers.h"
#include "support/testdata.h"

namespace {

// ---- A dump of every record field a reader can reach ----------------------------------------

struct record_dump {
    // Maps each element reached by the walk to its preorder index, starting at 0. Position records
    // are then named by walk index rather than by address, because addresses differ between the
    // two documents being compared.
    std::map<const quorvel_element*, size_t> ordinal;  // elements in walk order
    std::string out;

    // Copies bytes as they are, except bytes below 0x20 and the backslash. Those become a
    // backslash and two hex digits: a tab becomes \09 and a backslash \5c, so an escape can never
    // be mistaken for a backslash in the text.
    void text_of(const char* p, size_t n) {
        for (size_t i = 0; i < n; i++) {
            unsigned char c = static_cast<unsigned char>(p[i]);
            if (c < 0x20 || c == '\\') {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\%02x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }

    // Appends one node in braces, then, for an element, its attributes and its children by
    // recursion. The raw parent link is checked against the element passed in (null at top level).
    // A mismatch is written into the dump as WRONG-PARENT, so a bad link makes the two dumps
    // differ instead of going unseen.
    void node(const quorvel_node* n, const quorvel_element* parent) {
        out += "{k" + std::to_string(n->kind) + " f" + std::to_string(n->flags) + " @" + std::to_string(n->source_pos);
        quorvel_node* up = quorvel_node_parent_raw(n);
        if (up != (parent ? &parent->head : nullptr)) out += " WRONG-PARENT";
        if (n->kind == QUORVEL_NODE_TEXT) {
            auto* t = reinterpret_cast<const quorvel_text*>(n);
            out += " owner" + std::to_string(t->owner) + " \"";
            text_of(quorvel_text_get_content(t), t->length);
            out += "\"}";
            return;
        }
        // Nodes that are neither text nor element are recorded only by kind, flags and position.
        if (n->kind != QUORVEL_NODE_ELEMENT) {
            out += " other}";
            return;
        }
        auto* e = reinterpret_cast<const quorvel_element*>(n);
        // Inserting before the children are walked gives preorder numbering: with top-level nodes
        // [A, B] and A's child c, the order is A=0, c=1, B=2.
        ordinal.emplace(e, ordinal.size());
        // The kElemRegistered bit is masked out of the element flags, so that bit alone never
        // makes the two dumps differ.
        out += " e" + std::to_string(e->eflags & ~kElemRegistered) + " h" + std::to_string(e->name_hash) + " a" +
               std::to_string(e->attr_count) + " l" + std::to_string(e->name_length) + " c" +
               std::to_string(e->child_count) + " <";
        // After a parse, an extension record may only carry a prefix. A namespace URI,
        // declarations, a child cache or a text copy is written as DIRTY, so either road leaving
        // one behind shows up in the comparison.
        const quorvel_element_ext* ext = quorvel_elem_ext(e);
        if (ext) {
            out += "[ext ";
            if (quorvel_ext_prefix(ext)) out += std::string(quorvel_ext_prefix(ext)) + ":";
            const quorvel_element_side* side = quorvel_ext_side(ext);
            if (quorvel_ext_ns_uri(ext) || quorvel_ext_decls(ext) || (side && (side->child_cache || side->text_copy)))
                out += " DIRTY";
            out += "]";
        }
        auto* writable = const_cast<quorvel_element*>(e);
        // The first call, with null arrays and zero room, only returns the count; the second call
        // fills vectors of that size.
        size_t raw_count = quorvel_element_attributes_raw(writable, nullptr, nullptr, 0);
        std::vector<const char*> raw_names(raw_count), raw_values(raw_count);
        quorvel_element_attributes_raw(writable, raw_names.data(), raw_values.data(), raw_count);
        for (size_t i = 0; i < raw_count; i++) {
            out += "raw(" + std::string(raw_names[i]) + "=";
            text_of(raw_values[i], std::strlen(raw_values[i]));
            out += ") ";
        }
        out += quorvel_elem_name_raw(e);
        // Each attribute adds its name, its stored name length, its hash and its escaped value, so
        // a wrong length or hash on one road shows up even when the names match.
        for (const quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a)) {
            out += " " + std::string(a->name) + "/" + std::to_string(a->name_length) + " h" + std::to_string(a->hash) +
                   "=[";
            std::string v = test_support::attribute_value(a);
            text_of(v.data(), v.size());
            out += "]";
            // A namespace link, when present, must name this element as its owner; any other owner
            // writes WRONG into the dump.
            if (auto* ns = static_cast<const quorvel_attr_ns*>(quorvel_link_get(a, &a->ns))) {
                out += "{ns " + std::string(quorvel_attr_ns_prefix(ns) ? quorvel_attr_ns_prefix(ns) : "(null)");
                if (quorvel_attr_ns_owner(ns) != e) out += " WRONG";
                out += "}";
            }
        }
        out += ">";
        for (const quorvel_node* c = quorvel_elem_first_child_raw(e); c; c = quorvel_node_next_raw(c)) node(c, e);
        out += "}";
    }

    // Walks the top-level list and marks the node equal to last_top. It then adds the document
    // fields, the position tables and the retained length and line count, so the dump covers what
    // the parse set outside the tree.
    explicit record_dump(const quorvel_document* doc) {
        out += "top:";
        for (const quorvel_node* n = doc->first_top; n; n = quorvel_node_next_raw(n)) {
            node(n, nullptr);
            if (n == doc->last_top) out += "(last)";
        }
        // 99999 stands for a document with no root; otherwise the root is named by its walk index.
        out += " root=" + std::to_string(doc->root ? ordinal[doc->root] : 99999);
        out += " ns" + std::to_string(doc->namespaces_in_use) + " decl" + std::to_string(doc->has_declaration) + " sa" +
               std::to_string(doc->standalone) + " dtd" + std::to_string(doc->dtd != nullptr) + " doctype" +
               std::to_string(doc->doctype != nullptr) + " diags" + std::to_string(doc->diag_count) + " strict" +
               std::to_string(doc->strict);
        out += " positions:";
        // Span i belongs to the element at pos_span_elements + i. An address the walk never
        // reached is written as "?".
        for (size_t i = 0; i < doc->pos_span_count; i++) {
            auto it = ordinal.find(doc->pos_span_elements + i);
            out += " " + (it == ordinal.end() ? std::string("?") : std::to_string(it->second)) + ":" +
                   std::to_string(doc->pos_spans[i].start) + "-" + std::to_string(doc->pos_spans[i].end);
        }
        // Position records carry their element pointer, which is turned into the walk index in the
        // same way.
        for (size_t i = 0; i < doc->pos_count; i++) {
            const quorvel_elem_pos& p = doc->pos_records[i];
            auto it = ordinal.find(p.element);
            out += " " + (it == ordinal.end() ? std::string("?") : std::to_string(it->second)) + ":" +
                   std::to_string(p.start) + "-" + std::to_string(p.end);
        }
        out += " length:" + std::to_string(doc->retained_length) + " lines:" + std::to_string(doc->lines.count);
    }
};

// Serialization and every node's source position, through the public API.
std::string public_view(quorvel_document* doc) {
    // A refused parse yields a fixed marker, so refusal on both roads compares equal.
    if (!doc) return "<no document>";
    std::string out;
    // The serialized text is released with quorvel_free_string; a null result is recorded as <no
    // text>.
    char* text = quorvel_document_serialize(doc, nullptr);
    out += text ? text : "<no text>";
    quorvel_free_string(text);
    out += "\n";
    std::vector<quorvel_node*> stack;
    for (quorvel_node* c = quorvel_document_first_child(doc); c; c = quorvel_node_next_sibling(c)) stack.push_back(c);
    std::vector<quorvel_node*> order;
    // Depth first in document order.
    std::vector<quorvel_node*> todo(stack.rbegin(), stack.rend());
    while (!todo.empty()) {
        quorvel_node* n = todo.back();
        todo.pop_back();
        // Each node adds its byte offset, then line.column.end_column, all through the public API.
        quorvel_source_position p{};
        quorvel_node_source_position(n, &p);
        out += std::to_string(quorvel_node_byte_offset(n)) + ":" + std::to_string(p.line) + "." +
               std::to_string(p.column) + "." + std::to_string(p.end_column) + " ";
        std::vector<quorvel_node*> children;
        for (quorvel_node* c = quorvel_node_first_child(n); c; c = quorvel_node_next_sibling(c)) children.push_back(c);
        todo.insert(todo.end(), children.rbegin(), children.rend());
    }
    return out;
}

// Tallies inputs tried and the share the fast path built, which the tests check against minimums.
struct road_counts {
    size_t inputs = 0;
    size_t fast = 0;  // inputs the fast path built
};

// Both roads over one text under one set of parse flags.
void compare_roads(const std::string& text, int flags, road_counts* counts) {
    // Bit 0x01 goes to drop, 0x02 to defaults and 0x04 to refs. Bit 0x10 is passed to the fast
    // path as a boolean, and 0x08 and 0x10 reach the document parser as flags & 0x18. A value of
    // -1 sets every bit.
    int drop = flags & 0x01, defaults = flags & 0x02, refs = flags & 0x04;
    counts->inputs++;
    {
        // First half: the internal entry points, with the fast path forced on. Records are
        // compared only when the fast path built a document, since declining is allowed.
        fast_mode on(1);
        quorvel_document* fast = dp_il_try_flags(text.data(), text.size(), drop, refs, defaults, (flags & 0x10) != 0);
        if (fast) {
            counts->fast++;
            // The document parser gets the same drop, defaults and refs values with kParseCopy. It
            // must not refuse what the fast path built.
            quorvel_document* slow =
                direct_parse_internal(text.data(), text.size(), flags & 0x18, kParseCopy, drop, defaults, refs, 0);
            EXPECT_NE(slow, nullptr) << "the fast path accepted what the document parser rejects";
            if (slow) {
                EXPECT_EQ(record_dump(fast).out, record_dump(slow).out);
                test_support::expect_terminated(&fast->root->head);
            }
            quorvel_document_free(slow);
        }
        quorvel_document_free(fast);
    }
    std::string views[2], errors[2];
    int statuses[2];
    // Second half: the public entry point under mode 0 and then mode 1. -1 selects the entry point
    // without flags. Status, serialized view and last error must match across modes.
    for (int mode = 0; mode < 2; mode++) {
        fast_mode m(mode);
        // Clearing the last error first keeps a message left by an earlier call from showing up
        // for only one mode.
        quorvel_set_last_error("");
        quorvel_document* doc = flags < 0 ? quorvel_parse_string(text.data(), text.size(), &statuses[mode])
                                          : quorvel_parse_string_flags(text.data(), text.size(), flags, &statuses[mode]);
        views[mode] = public_view(doc);
        const char* error = quorvel_last_error();
        errors[mode] = error ? error : "";
        quorvel_document_free(doc);
    }
    EXPECT_EQ(statuses[0], statuses[1]);
    EXPECT_EQ(views[0], views[1]);
    EXPECT_EQ(errors[0], errors[1]);
}

void compare_all_flags(const std::string& text, road_counts* counts) {
    SCOPED_TRACE(text.substr(0, 200));
    // The five sets: no flags, 0x01, 0x08, 0x10, and 0x19, which combines them. Bits 0x02 and 0x04
    // are not among them.
    for (int flags : {0, 0x01, 0x08, 0x10, 0x19}) {
        SCOPED_TRACE(flags);
        compare_roads(text, flags, counts);
    }
}

// ---- Test inputs --------------------------------------------------------------------------

// The string literals of a C++ source (adjacent ones joined), those that
// hold a '<'.
std::vector<std::string> literals_of(const std::string& src) {
    // Scans C++ source. A run of string literals separated only by whitespace or // comments is
    // joined into one string. Any other non-space character, including a character literal, ends
    // the run, and only runs holding '<' are kept. For example, "<a>" "</a>" gives "<a></a>",
    // while f("<a>", "b") gives "<a>" alone, since the comma ends the run.
    std::vector<std::string> found;
    std::string current;
    bool open = false;  // a literal was read and may continue
    auto flush = [&] {
        if (open && current.find('<') != std::string::npos) found.push_back(current);
        current.clear();
        open = false;
    };
    size_t i = 0;
    while (i < src.size()) {
        char c = src[i];
        // A comment is skipped up to its newline, which is whitespace, so a run of literals
        // continues across a comment line.
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            i = src.find('\n', i);
            if (i == std::string::npos) break;
            continue;
        }
        // Character literals are stepped over, with escapes skipped two bytes at a time, so a
        // quote inside '"' cannot open a string.
        if (c == '\'' ) {  // a character literal
            i++;
            while (i < src.size() && src[i] != '\'') i += src[i] == '\\' ? 2 : 1;
            i++;
            flush();
            continue;
        }
        // Raw string: the delimiter is the text between R" and the first '(', and the body runs to
        // the matching )delimiter". The body is taken unescaped.
        if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"') {
            size_t paren = src.find('(', i + 2);
            std::string delim = ")" + src.substr(i + 2, paren - i - 2) + "\"";
            size_t close = src.find(delim, paren);
            current += src.substr(paren + 1, close - paren - 1);
            open = true;
            i = close + delim.size();
            continue;
        }
        if (c == '"') {
            i++;
            while (i < src.size() && src[i] != '"') {
                char d = src[i++];
                if (d != '\\') {
                    current += d;
                    continue;
                }
                char e = src[i++];
                switch (e) {
                    case 'n': current += '\n'; break;
                    case 't': current += '\t'; break;
                    case 'r': current += '\r'; break;
                    case '0': current += '\0'; break;
                    case 'x': {
                        size_t used = 0;
                        // stoi reads at most two characters and reports how many were hex digits,
                        // so "\x4g" consumes only the 4.
                        int v = std::stoi(src.substr(i, 2), &used, 16);
                        current += static_cast<char>(v);
                        i += used;
                        break;
                    }
                    default: current += e; break;
                }
            }
            i++;
            open = true;
            continue;
        }
        if (!std::isspace(static_cast<unsigned char>(c))) flush();
        i++;
    }
    flush();
    return found;
}

std::vector<std::string> parser_test_inputs() {
    std::vector<std::string> inputs;
    // Every .cpp file under the parser test directory is read in binary mode, so \r bytes inside
    // raw literals reach the parsers unchanged.
    for (const auto& entry : std::filesystem::directory_iterator(QUORVEL_TEST_SOURCE_DIR "/parser")) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        for (std::string& s : literals_of(ss.str())) inputs.push_back(std::move(s));
    }
    return inputs;
}

// Plain documents with the features the fast path handles, and now and
// then one it must decline.
std::string generated_document(std::mt19937& rng, bool plain) {
    // Draws a number from 0 to n-1 by taking rng() modulo n.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    static const char* const kNames[] = {"a", "b", "item", "p:a", "p:b", "q:item", "a:b:c", "r:x", "x:r", "ab",
                                         "n.1", "n-2", "\xC3\xA9t\xC3\xA9", "long_name_of_some_length"};
    static const char* const kAttrNames[] = {"k", "id", "x:y", "x:y:z", "r:c", "c:r", "xm", "p:k", "q:k", "v"};
    static const char* const kValues[] = {"1", "", "a b", "t\tab", "l\nf", "c\r\nr", "c\rr", "gt>", "\"", "'",
                                          "\xE2\x82\xAC", "  x  "};
    static const char* const kTexts[] = {"t", " ", "\n  ", "x\r\ny\rz", "a > b", "\xF0\x9F\x98\x80", "]]>",
                                         "\t", "word word"};
    static const char* const kBreakers[] = {"&amp;", "<!-- c -->", "<?pi d?>", "<![CDATA[x]]>", "&#65;"};
    // A quarter of the documents begin with a fixed three-byte prefix, and a third with whitespace
    // before the root.
    std::string out = pick(4) == 0 ? "\xEF\xBB\xBF" : "";
    if (pick(3) == 0) out += " \n";
    // Between 10 and 209 steps follow the root's start tag.
    int budget = 10 + pick(200);
    // Plain documents never get a breaker. The others get one at a random step half the time,
    // because (plain || pick(2)) picks -1 otherwise.
    int breaker_at = plain || pick(2) ? -1 : pick(budget);
    std::vector<std::string> open;
    // One element in five gets 8 to 19 attributes, with the index appended to each name; the rest
    // get 0 to 2.
    auto attrs = [&] {
        int n = pick(5) == 0 ? 8 + pick(12) : pick(3);
        std::vector<std::string> used;
        std::string s;
        for (int i = 0; i < n; i++) {
            std::string name = kAttrNames[pick(10)];
            if (n > 3) name += std::to_string(i);
            // Only plain documents skip a repeated attribute name; the others can keep duplicates.
            if (plain && std::find(used.begin(), used.end(), name) != used.end()) continue;
            used.push_back(name);
            char quote = pick(2) ? '"' : '\'';
            std::string value = kValues[pick(12)];
            // A value holding the chosen quote is replaced by "q", so the value always ends at its
            // closing quote.
            if (value.find(quote) != std::string::npos) value = "q";
            // After the first attribute, one in four follows the previous value with no space. One
            // in five puts spaces around '='.
            s += (pick(4) == 0 && i ? "" : " ") + name + (pick(5) == 0 ? " = " : "=") + quote + value + quote;
        }
        return s;
    };
    // Only names that will be closed must have at most one colon, with both parts non-empty: "p:a"
    // passes, while "a:b:c" and ":x" are drawn again. The only name over 20 bytes gets 260 more
    // 'n' bytes half the time.
    auto element_name = [&](bool closable) {
        for (;;) {
            std::string n = kNames[pick(14)];
            if (n.size() > 20 && pick(2)) n += std::string(260, 'n');  // past the 8-bit length
            size_t colon = n.find(':');
            bool ok = colon == std::string::npos ||
                      (colon > 0 && colon + 1 < n.size() && n.find(':', colon + 1) == std::string::npos);
            if (!closable || ok) return n;
        }
    };
    std::string root = element_name(true);
    out += "<" + root + attrs() + ">";
    open.push_back(root);
    for (int step = 0; step < budget; step++) {
        if (step == breaker_at) out += kBreakers[pick(5)];
        int what = pick(10);
        // 0-2 opens an element while fewer than 40 are open, 3-4 writes an empty element (also the
        // outcome of 0-2 at depth 40), 5-7 writes text, and 8-9 closes the innermost element
        // unless only the root is open.
        if (what < 3 && open.size() < 40) {
            // Non-plain documents open a name that may not be closable one time in eight.
            std::string n = element_name(plain || pick(8));
            out += "<" + n + attrs() + (pick(6) == 0 ? " " : "") + ">";
            open.push_back(n);
        } else if (what < 5) {
            out += "<" + element_name(false) + attrs() + (pick(3) == 0 ? " />" : "/>");
        } else if (what < 8) {
            out += kTexts[pick(9)];
            if (!plain && pick(30) == 0) out += std::string(1, '\0');  // refused by both roads
        } else if (open.size() > 1) {
            // One end tag in six has a newline before its '>'.
            out += "</" + open.back() + (pick(6) == 0 ? "\n>" : ">");
            open.pop_back();
        }
    }
    // Every element still open is closed innermost first, so the root closes last.
    while (!open.empty()) {
        out += "</" + open.back() + ">";
        open.pop_back();
    }
    if (pick(3) == 0) out += "\n  ";
    // A quarter of non-plain documents get trailing content: a NUL byte followed by x, or a second
    // top-level element.
    if (!plain && pick(4) == 0) out += pick(2) ? std::string(1, '\0') + "x" : "<extra/>";
    return out;
}

// ---- Tests ----------------------------------------------------------------------------------

TEST(FastPathDifferential, ParserTestInputs) {
    std::vector<std::string> inputs = parser_test_inputs();
    // The minimum keeps the test from passing when the directory scan finds nothing.
    ASSERT_GT(inputs.size(), 100u);
    road_counts counts;
    for (const std::string& text : inputs) {
        compare_all_flags(text, &counts);
        // -1 runs the public entry point without flags in addition to the five flag sets.
        compare_roads(text, -1, &counts);
    }
    EXPECT_GT(counts.fast, 100u);
}

TEST(FastPathDifferential, ConformanceDocuments) {
    QUORVEL_REQUIRE_CONFORMANCE_DATA(dir, "xmlconf");
    road_counts counts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        SCOPED_TRACE(entry.path().string());
        compare_all_flags(ss.str(), &counts);
        compare_roads(ss.str(), -1, &counts);
    }
    EXPECT_GT(counts.inputs, 1000u);
    // Both minimums keep a missing or nearly empty data set from passing silently.
    EXPECT_GT(counts.fast, 100u);
}

// A sanitizer's run compares the first third of the same documents.
TEST(FastPathDifferential, GeneratedDocuments) {
    // The fixed seed gives the same document sequence on every run.
    std::mt19937 rng(20240611);
    road_counts counts;
    const int documents = sanitizers::any() ? 200 : 600;
    // Two of every three documents are plain. The fast path must build more than a third of all
    // inputs, each document counting once per flag set.
    for (int i = 0; i < documents; i++) compare_all_flags(generated_document(rng, i % 3 != 0), &counts);
    EXPECT_GT(counts.fast, counts.inputs / 3);
}

TEST(FastPath, MultiColonNamesBuildTheDocumentParsersTree) {
    fast_mode on(1);
    // Attributes split at the last colon: "a:b:c" has prefix "a:b", "d" has no namespace link and
    // "e:f" has prefix "e". The element "x:y:z" gets local name "z" and prefix "x:y", and "w" gets
    // no extension.
    const std::string text = "<r a:b:c='1' d='2' e:f='3'><x:y:z/><w/><p:q>t</p:q></r>";
    quorvel_document* fast = dp_il_try(text.data(), text.size(), 0, 0, 0);
    ASSERT_NE(fast, nullptr);
    const quorvel_element* root = fast->root;
    const quorvel_attribute* a = quorvel_elem_first_attr(root);
    auto prefix = [](const quorvel_attribute* attr) {
        return std::string(quorvel_attr_ns_prefix(static_cast<const quorvel_attr_ns*>(quorvel_link_get(attr, &attr->ns))));
    };
    EXPECT_EQ(prefix(a), "a:b");
    EXPECT_EQ(quorvel_attr_next(a)->ns, 0);
    EXPECT_EQ(prefix(quorvel_attr_next(quorvel_attr_next(a))), "e");
    auto* x = reinterpret_cast<const quorvel_element*>(quorvel_elem_first_child_raw(root));
    EXPECT_STREQ(quorvel_elem_name_raw(x), "z");
    EXPECT_STREQ(quorvel_ext_prefix(quorvel_elem_ext(x)), "x:y");
    auto* w = reinterpret_cast<const quorvel_element*>(quorvel_node_next_raw(&x->head));
    EXPECT_STREQ(quorvel_elem_name_raw(w), "w");
    EXPECT_EQ(quorvel_elem_ext(w), nullptr);
    quorvel_document_free(fast);
}

// A name with an empty prefix or local part: the fast path declines and the
// document parser refuses, naming the byte.
TEST(FastPath, EmptyPrefixOrLocalPartIsRefused) {
    fast_mode on(1);
    struct row {
        std::string text;
        size_t byte;
    };
    // The byte reported is the offending colon. In "<r :d='2'/>" the colon is byte 3, and in
    // "<r><a:b:/></r>" it is byte 7, the last colon, which leaves an empty local part.
    const row rows[] = {
        {"<r :d='2'/>", 3}, {"<r e:='3'/>", 4}, {"<r><:w/></r>", 4}, {"<r><v:/></r>", 5},
        {"<r><v: a='1'/></r>", 5}, {"<r xmlns:='u'/>", 8}, {"<r><a:b:/></r>", 7}, {"<:/>", 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(dp_il_try(r.text.data(), r.text.size(), 0, 0, 0), nullptr);
        int status = 0;
        EXPECT_EQ(quorvel_parse_string(r.text.data(), r.text.size(), &status), nullptr);
        EXPECT_EQ(status, QUORVEL_ERR_PARSE);
        EXPECT_EQ(parse_error_head(), ("XML parse error at byte " + std::to_string(r.byte) +
                                            ": empty prefix or local part in a name").c_str());
    }
}

TEST(FastPath, TextAndValuesAreNormalisedLikeTheDocumentParser) {
    fast_mode on(1);
    // In the value, a tab and CRLF each become one space, so "a\tb\r\nc" reads "a b c" while the
    // raw value keeps the bytes. In text, CRLF and a lone CR both become \n.
    const std::string text = "<r t='a\tb\r\nc'>x\r\ny\rz</r>";
    quorvel_document* doc = dp_il_try(text.data(), text.size(), 0, 0, 0);
    ASSERT_NE(doc, nullptr);
    const quorvel_attribute* a = quorvel_elem_first_attr(doc->root);
    EXPECT_EQ(test_support::attribute_value(a), "a b c");
    const char* raw_names[1];
    const char* raw_values[1];
    ASSERT_EQ(quorvel_element_attributes_raw(doc->root, raw_names, raw_values, 1), 1u);
    EXPECT_STREQ(raw_values[0], "a\tb\r\nc");
    auto* t = reinterpret_cast<const quorvel_text*>(quorvel_elem_first_child_raw(doc->root));
    EXPECT_EQ(std::string(quorvel_text_get_content(t), t->length), "x\ny\nz");
    quorvel_document_free(doc);
}

TEST(FastPath, DropWhitespaceFlag) {
    fast_mode on(1);
    // With drop set, the two whitespace-only text nodes around <c/> are left out of the tree.
    const std::string text = "<r> <c/> </r>";
    for (int drop : {0, 1}) {
        quorvel_document* doc = dp_il_try(text.data(), text.size(), drop, 0, 0);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(test_support::dump(doc), drop ? "<r><c></></>" : "<r>\" \"<c></>\" \"</>");
        quorvel_document_free(doc);
    }
}

TEST(FastPath, SwitchesAndTheirDefaults) {
    struct row {
        const char* interleaved;
        const char* il_min;
        int enabled;
        int64_t min_size;
    } rows[] = {
        {nullptr, nullptr, 0, 65536}, {"", "", 0, 65536},     {"0", nullptr, 1, 65536}, {"1", "0", 1, 0},
        {"yes", "-5", 1, 0},          {"1", "1000", 1, 1000}, {"1", "abc", 1, 0},
    };
    for (const row& r : rows) {
        dp_env_memo m = dp_env_from(r.interleaved, r.il_min);
        EXPECT_EQ(m.enabled, r.enabled);
        EXPECT_EQ(m.min_size, r.min_size);
    }
    dp_env_memo defaults = dp_env_from("1", nullptr);
    // Sizes at or above the minimum pass: 65536 does and 65535 does not. When disabled, even 1 <<
    // 20 does not pass.
    EXPECT_TRUE(dp_env_allows(defaults, 65536));
    EXPECT_FALSE(dp_env_allows(defaults, 65535));
    EXPECT_FALSE(dp_env_allows(dp_env_from(nullptr, "0"), 1 << 20));
    EXPECT_TRUE(dp_env_allows(dp_env_from("1", "-1"), 1));
    const std::string text = "<a/>";
    {
        // With fast mode forced off, even a four-byte document is declined.
        fast_mode off(0);
        EXPECT_EQ(dp_il_try(text.data(), text.size(), 0, 0, 0), nullptr);
    }
    fast_mode on(1);
    // Never under kept references or DTD defaults.
    EXPECT_EQ(dp_il_try(text.data(), text.size(), 0, 1, 0), nullptr);
    EXPECT_EQ(dp_il_try(text.data(), text.size(), 0, 0, 1), nullptr);
    quorvel_document* doc = dp_il_try(text.data(), text.size(), 0, 0, 0);
    EXPECT_NE(doc, nullptr);
    quorvel_document_free(doc);
}

TEST(FastPath, StatisticsLineOnStandardError) {
    fast_mode on(1);
    const std::string text = "<r a='1' b='2'><c/>t</r>";
    // While the variable is set, the parse writes a line giving 3 records and 2 attributes for
    // this text. Once it is unset, the same parse writes nothing.
    setenv("QUORVEL_IL_STATS", "1", 1);
    testing::internal::CaptureStderr();
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    unsetenv("QUORVEL_IL_STATS");
    EXPECT_NE(doc, nullptr);
    quorvel_document_free(doc);
    EXPECT_NE(err.find("il: records=3 attrs=2\n"), std::string::npos) << err;

    testing::internal::CaptureStderr();
    doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    quorvel_document_free(doc);
}

// The environment is read once per process: a fresh child process reads it.
TEST(FastPath, EnvironmentTurnsItOn) {
    // The threadsafe death-test style runs the child in a fresh process, so the child's own
    // environment is the one read. "0" still enables the fast path, and -1 drops the minimum to 0,
    // so this short text takes it and prints the stats line the regex matches.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("QUORVEL_INTERLEAVED", "0", 1);
            setenv("QUORVEL_IL_MIN", "-1", 1);
            setenv("QUORVEL_IL_STATS", "1", 1);
            const std::string text = "<r a='1'><c/>t</r>";
            quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
            std::exit(doc ? 0 : 1);
        },
        testing::ExitedWithCode(0), "il: records=3 attrs=1");
}

TEST(FastPath, NoPositionsFlagLeavesColumnsOutOnBothRoads) {
    const std::string text = "<r>\n <c/></r>";
    // On both modes, flag 0x10 leaves the span count at 0 instead of 2 and the end column of <c/>
    // at 0 instead of 6. Its line stays 2, and pos_count is 0 either way.
    for (int mode : {0, 1}) {
        for (int flags : {0, 0x10}) {
            SCOPED_TRACE(mode * 100 + flags);
            fast_mode m(mode);
            quorvel_document* doc = quorvel_parse_string_flags(text.data(), text.size(), flags, nullptr);
            ASSERT_NE(doc, nullptr);
            EXPECT_EQ(doc->pos_span_count, flags ? 0u : 2u);
            EXPECT_EQ(doc->pos_count, 0u);
            quorvel_source_position p{};
            quorvel_node_source_position(quorvel_node_next_raw(quorvel_elem_first_child_raw(doc->root)), &p);
            EXPECT_EQ(p.line, 2);
            EXPECT_EQ(p.end_column, flags ? 0 : 6);
            quorvel_document_free(doc);
        }
    }
}

TEST(FastPath, FailingAllocationsDeclineCleanly) {
    // Names with prefixes and normalised values need pool blocks past the
    // arena's estimate only when it is wrong; the arena itself is hooked.
    std::string text = "<r>";
    // 300 children whose element and attribute names carry prefixes, with a tab in each x:a value
    // and CRLF in each text, so building the document needs pool blocks beyond the arena.
    for (int i = 0; i < 300; i++) text += "<p:e x:a='" + std::to_string(i) + "\t' b='v'>t\r\n</p:e>";
    text += "</r>";
    fast_mode on(1);
    quorvel_set_memory_management_functions(hooks::failing_alloc, hooks::counted_free);
    bool built = false;
    // Each round sets a larger countdown, until the fast path builds the document or 50 rounds
    // pass. After every round, live must be back to 0, whether the build declined or succeeded.
    for (int n = 0; n < 50 && !built; n++) {
        SCOPED_TRACE(n);
        hooks::countdown = n;
        hooks::live = 0;
        quorvel_document* doc = dp_il_try(text.data(), text.size(), 0, 0, 0);
        built = doc != nullptr;
        quorvel_document_free(doc);
        EXPECT_EQ(hooks::live, 0);
    }
    // The hooks are removed and the countdown reset before the final check, so a failed
    // expectation does not leave them in place.
    quorvel_set_memory_management_functions(nullptr, nullptr);
    hooks::countdown = -1;
    EXPECT_TRUE(built);
}

}  // namespace
