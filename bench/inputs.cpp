/*
 * Generates the benchmark documents from seeded generators and hands out references into
 * function-local static maps, so each text is built once per key per process; std::map does not
 * move elements on insert, so earlier references stay valid. Every generator but make_entity_text
 * uses a fresh gen, which pairs a fixed-seed mt19937_64 with the output string and the element
 * count the text will hold. Each appends one item at a time until the text reaches its target
 * size, so a given shape or size always gets the same bytes.
 */
#include "inputs.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <random>

namespace bench {
namespace {

// 24 << 20 is 25,165,824 bytes; loops stop at the first item that crosses it, so each text ends
// slightly larger.
constexpr size_t kTarget = 24u << 20;  // about 24 MB per shape

const char* const kWords[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta",
                              "iota", "kappa", "lambda", "mu", "nu", "xi", "omicron", "pi"};

struct gen {
    std::mt19937_64 rng{0x5eed};
    std::string out;
    long elements = 0;
    // Returns a value in [0, n) as the engine's output modulo n; word uses it to pick one of the
    // sixteen kWords.
    uint64_t next(uint64_t n) { return rng() % n; }
    const char* word() { return kWords[next(16)]; }
    void words(int n) {
        for (int i = 0; i < n; i++) {
            if (i) out += ' ';
            out += word();
        }
    }
};

input make_records() {
    gen g;
    g.out = "<?xml version=\"1.0\"?>\n<records>\n";
    // Starts at 1 for the records root; each record adds four: record, name, value and tags.
    g.elements = 1;
    for (long id = 0; g.out.size() < kTarget; id++) {
        g.out += "  <record id=\"" + std::to_string(id) + "\" kind=\"" + g.word() + "\" score=\"" +
                 std::to_string(g.next(100000)) + "\">\n    <name>";
        g.words(2);
        g.out += "</name>\n    <value unit=\"ms\">" + std::to_string(g.next(1000000)) + "</value>\n    <tags>";
        g.words(3);
        g.out += "</tags>\n  </record>\n";
        g.elements += 4;
    }
    g.out += "</records>\n";
    return {"records", std::move(g.out), g.elements};
}

input make_document() {
    gen g;
    g.out = "<?xml version=\"1.0\"?>\n<book>\n";
    // One for book; each chapter adds chapter and title, then eight paras of para, em and a, which
    // makes 26 per chapter. The comment is no element.
    g.elements = 1;
    while (g.out.size() < kTarget) {
        g.out += "<chapter><title>";
        g.words(4);
        g.out += "</title>\n";
        g.elements += 2;
        for (int p = 0; p < 8; p++) {
            g.out += "<para>";
            g.words(12);
            g.out += " <em>";
            g.words(2);
            g.out += "</em> ";
            g.words(10);
            g.out += " <a href=\"#x\">";
            g.words(1);
            g.out += "</a>. <!-- note --></para>\n";
            g.elements += 3;
        }
        g.out += "</chapter>\n";
    }
    g.out += "</book>\n";
    return {"document", std::move(g.out), g.elements};
}

// Deep chains: runs of nesting 40 to 200 deep, an attribute on about one
// level in eight and text on about one in sixteen.
input make_deep() {
    gen g;
    g.out = "<root>";
    g.elements = 1;
    while (g.out.size() < kTarget) {
        // 40 + next(161) falls in 40..200; each level is one n element, so a chain adds depth
        // elements.
        int depth = 40 + static_cast<int>(g.next(161));
        for (int i = 0; i < depth; i++) {
            g.out += "<n";
            if (g.next(8) == 0) g.out += " d=\"" + std::to_string(i) + "\"";
            g.out += '>';
            if (g.next(16) == 0) g.out += g.word();
        }
        g.out += g.word();
        for (int i = 0; i < depth; i++) g.out += "</n>";
        g.elements += depth;
    }
    g.out += "</root>";
    return {"deep", std::move(g.out), g.elements};
}

// Empty elements with 18 to 30 attributes, about one value in four in
// single quotes.
input make_attributes() {
    gen g;
    g.out = "<table>\n";
    g.elements = 1;
    while (g.out.size() < kTarget) {
        g.out += "<row";
        // 18 + next(13) gives 18..30 attributes named from c0 upward, so names never repeat within
        // a row; each row is one element.
        int count = 18 + static_cast<int>(g.next(13));
        for (int a = 0; a < count; a++) {
            char quote = g.next(4) == 0 ? '\'' : '"';
            g.out += " c" + std::to_string(a) + "=" + quote + g.word() + std::to_string(g.next(1000)) + quote;
        }
        g.out += "/>\n";
        g.elements++;
    }
    g.out += "</table>\n";
    return {"attributes", std::move(g.out), g.elements};
}

// Five prefixes bound at the root; items re-bind one of them locally, bind
// a fresh prefix of their own, or open an island in another default
// namespace.
input make_namespaces() {
    gen g;
    g.out = "<r:root xmlns:r=\"urn:root\" xmlns:a=\"urn:a\" xmlns:b=\"urn:b\" xmlns:c=\"urn:c\" "
            "xmlns:d=\"urn:d\" xmlns=\"urn:default\">\n";
    g.elements = 1;
    for (long id = 0; g.out.size() < kTarget; id++) {
        switch (g.next(3)) {
            case 0:  // a local re-binding of a root prefix
                // Re-binds b to one of seven URIs chosen by id (id 9 gives urn:b2), and b:ref and
                // b:part resolve through that local binding; a:item, b:part and d:x make three
                // elements.
                g.out += "<a:item xmlns:b=\"urn:b" + std::to_string(id % 7) + "\" b:ref=\"" + g.word() +
                         "\"><b:part c:n=\"1\">";
                g.words(2);
                g.out += "</b:part><d:x/></a:item>\n";
                g.elements += 3;
                break;
            case 1: {  // a fresh prefix
                // The prefix f plus the id is unique per item, so each item binds a prefix not
                // seen before; the item and its c:part make two elements.
                std::string p = "f" + std::to_string(id);
                g.out += "<" + p + ":item xmlns:" + p + "=\"urn:fresh:" + std::to_string(id) + "\" " + p +
                         ":k=\"" + g.word() + "\"><c:part>";
                g.words(2);
                g.out += "</c:part></" + p + ":item>\n";
                g.elements += 2;
                break;
            }
            default:  // a default-namespace island
                // The island and its two plain children, three elements, take urn:island as their
                // default namespace, while a:n still resolves through the root's binding.
                g.out += "<island xmlns=\"urn:island\"><plain a:n=\"2\">";
                g.words(2);
                g.out += "</plain><plain>";
                g.words(1);
                g.out += "</plain></island>\n";
                g.elements += 3;
                break;
        }
    }
    g.out += "</r:root>\n";
    return {"namespaces", std::move(g.out), g.elements};
}

input make_references() {
    gen g;
    g.out = "<?xml version=\"1.0\"?>\n<!DOCTYPE doc [<!ENTITY co \"Example &amp; Co\">]>\n<doc>\n";
    g.elements = 1;
    while (g.out.size() < kTarget) {
        // Each t carries predefined and numeric references in an attribute and in its text, plus
        // the declared entity co; only t adds to the count.
        g.out += "<t a=\"x &lt; y &amp;&amp; &#x41;\">";
        g.words(3);
        g.out += " &amp; &lt;tag&gt; &#169; &#x20AC; &quot;q&quot; &apos;s&apos; &co; ";
        g.words(3);
        g.out += "</t>\n";
        g.elements++;
    }
    g.out += "</doc>\n";
    return {"references", std::move(g.out), g.elements};
}

// The entities of the entity-heavy documents and the elements each adds
// when expanded.
struct declared_entity {
    const char* name;
    const char* value;
    int elements;
};
// Nested references count toward an entry's elements: warn writes warning, title and para, and its
// &em; adds one more, giving 4. Entities of text alone add 0.
const declared_entity kEntities[] = {
    {"co", "Example &amp; Co", 0},
    {"prod", "the &co; widget", 0},
    {"full", "&prod; (release &ver;, &#169; &co;)", 0},
    {"ver", "3.1.4", 0},
    {"sym", "&#x3B1;&#x3B2;&#x3B3; &#8364;", 0},
    {"em", "<em>important</em>", 1},
    {"note", "<note>see &prod; and &sym;</note>", 1},
    {"link", "<a href='#top'>top of &co;</a>", 1},
    {"warn", "<warning><title>Warning</title><para>Do not use &full; with &em;.</para></warning>", 4},
};
constexpr int kEntityCount = sizeof kEntities / sizeof kEntities[0];

entity_input make_entity_heavy(int paragraphs, bool malformed) {
    gen g;
    g.out = "<?xml version=\"1.0\"?>\n<!DOCTYPE book [\n";
    for (const declared_entity& e : kEntities)
        g.out += std::string("<!ENTITY ") + e.name + " \"" + e.value + "\">\n";
    g.out += "]>\n<book>\n";
    // elements counts book, the paras and the elements their references expand to; written counts
    // only book and the paras as they appear in the text.
    long elements = 1, written = 1;
    for (int p = 0; p < paragraphs; p++) {
        g.out += "<para id=\"p" + std::to_string(p) + "\">";
        elements++;
        written++;
        // A paragraph gets fault 1..5 when malformed and next(4) is 0. The && skips that draw for
        // well-formed documents, so the two kinds draw different random sequences and differ in
        // more than the faults.
        int fault = malformed && g.next(4) == 0 ? 1 + static_cast<int>(g.next(5)) : 0;
        int references = 20 + static_cast<int>(g.next(11));
        for (int r = 0; r < references; r++) {
            g.words(1 + static_cast<int>(g.next(5)));
            g.out += ' ';
            const declared_entity& e = kEntities[g.next(kEntityCount)];
            g.out += std::string("&") + e.name + ";";
            elements += e.elements;
            g.out += ' ';
            // The fault follows the middle reference: with 25 references, it comes after r == 12.
            if (r == references / 2) {
                switch (fault) {
                    case 1: g.out += "x < y "; break;
                    case 2: g.out += "&undeclared; "; break;
                    case 3: g.out += "AT&T "; break;
                    case 4: g.out += "</unopened> "; break;
                    case 5: g.out += "<b>open "; break;
                    default: break;
                }
            }
        }
        g.words(3);
        g.out += ".</para>\n";
    }
    g.out += "</book>\n";
    return {std::move(g.out), elements, written};
}

entity_input make_entity_text(int paragraphs) {
    static const char* const refs[] = {"&co;",  "&prod;",  "&full;",   "&ver;",   "&sym;",   "&amp;",  "&lt;",
                                       "&gt;",  "&quot;", "&#169;",   "&#x20AC;", "&#8212;", "&#x3B1;"};
    // Uses its own 64-bit linear congruential generator with a fixed start instead of gen; next
    // takes the top 31 bits of the state modulo n.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state](uint64_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % n;
    };
    std::string out =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE book [\n<!ENTITY co \"Example &amp; Co\">\n"
        "<!ENTITY prod \"the &co; widget\">\n<!ENTITY full \"&prod; (release &ver;, &#169; &co;)\">\n"
        "<!ENTITY ver \"3.1.4\">\n<!ENTITY sym \"&#x3B1;&#x3B2;&#x3B3; &#8364;\">\n]>\n<book>\n";
    for (int p = 0; p < paragraphs; p++) {
        out += "<para id=\"p" + std::to_string(p) + "\" title=\"" + kWords[next(16)] + " &amp; &co; &#169;\">";
        for (int r = 0, n = 20 + static_cast<int>(next(11)); r < n; r++) {
            for (int w = 0, k = 1 + static_cast<int>(next(5)); w < k; w++) {
                out += kWords[next(16)];
                out += ' ';
            }
            out += refs[next(13)];
            out += ' ';
        }
        out += "end.</para>\n";
    }
    out += "</book>\n";
    // No entity here expands to markup, so both counts are the paras plus book: 36,000 paragraphs
    // give 36,001.
    return {std::move(out), paragraphs + 1L, paragraphs + 1L};
}

std::string make_notes(size_t target) {
    gen g;
    g.out = "<?xml version=\"1.0\"?>\n<records>\n";
    for (long id = 0; g.out.size() < target; id++) {
        g.out += "  <record id=\"" + std::to_string(id) + "\"><name>";
        g.words(2);
        // The price is 0..999 with a two-digit fraction from 10 + next(90), such as 417.53.
        g.out += "</name><price>" + std::to_string(g.next(1000)) + "." + std::to_string(10 + g.next(90)) +
                 "</price><note>";
        for (int i = 0; i < 8; i++) {
            if (i) g.out += ' ';
            // Each of the eight words is "people" with chance 1/64, so about 1 - (63/64)^8, near
            // 12%, of notes hold it at least once.
            g.out += g.next(64) == 0 ? "people" : g.word();
        }
        g.out += "</note></record>\n";
    }
    g.out += "</records>\n";
    return std::move(g.out);
}

// One chain of a/b levels, depth levels deep, written without recursion.
void nested_chain(gen& g, int depth) {
    // Opening tags are written as each level is entered, while each level's closing markup goes in
    // front of closing. After the loop, closing starts with the innermost level's tail and ends
    // with the outermost </a>.
    std::string closing;
    for (int level = 0; level < depth; level++) {
        g.out += "<a><b>";
        for (int i = 0, items = 1 + static_cast<int>(g.next(3)); i < items; i++)
            g.out += "<item>t" + std::to_string(g.next(10)) + " " + g.word() + "</item>";
        if (g.next(2)) g.out += "<c>t" + std::to_string(g.next(10)) + "</c>";
        std::string tail = std::string("<c>") + g.word() + "</c></b>";
        if (g.next(4) == 0) tail += "<b><item>t" + std::to_string(g.next(10)) + "</item></b>";
        closing = tail + "</a>" + closing;
    }
    g.out += closing;
}

std::string make_nested(size_t target) {
    gen g;
    // Chains of 10 to 60 levels (10 + next(51)) are appended until the text reaches target bytes.
    g.out = "<root>";
    while (g.out.size() < target) nested_chain(g, 10 + static_cast<int>(g.next(51)));
    g.out += "</root>";
    return std::move(g.out);
}

}  // namespace

// Any kind other than notes builds nested text. The key pairs kind with the requested size, so
// each distinct byte count is generated and kept separately.
const std::string& sized_input(sized kind, size_t bytes) {
    static std::map<std::pair<int, size_t>, std::string> cache;
    auto key = std::make_pair(static_cast<int>(kind), bytes);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    return cache.emplace(key, kind == sized::notes ? make_notes(bytes) : make_nested(bytes)).first->second;
}

const entity_input& entity_heavy_input(int paragraphs, bool malformed) {
    static std::map<std::pair<int, bool>, entity_input> cache;
    auto key = std::make_pair(paragraphs, malformed);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    return cache.emplace(key, make_entity_heavy(paragraphs, malformed)).first->second;
}

const entity_input& entity_text_input(int paragraphs) {
    static std::map<int, entity_input> cache;
    auto it = cache.find(paragraphs);
    if (it != cache.end()) return it->second;
    return cache.emplace(paragraphs, make_entity_text(paragraphs)).first->second;
}

// A value outside the six enumerators falls through the switch and gets "?".
const char* shape_name(shape s) {
    switch (s) {
        case shape::records: return "records";
        case shape::document: return "document";
        case shape::deep: return "deep";
        case shape::attributes: return "attributes";
        case shape::namespaces: return "namespaces";
        case shape::references: return "references";
    }
    return "?";
}

// A linear search over all_shapes that compares printed names exactly; *s is written only on a
// match.
bool shape_of(const char* name, shape* s) {
    for (shape candidate : all_shapes) {
        if (std::string(shape_name(candidate)) == name) {
            *s = candidate;
            return true;
        }
    }
    return false;
}

const input& get_input(shape s) {
    static std::map<shape, input> cache;
    auto it = cache.find(s);
    if (it != cache.end()) return it->second;
    input in;
    switch (s) {
        case shape::records: in = make_records(); break;
        case shape::document: in = make_document(); break;
        case shape::deep: in = make_deep(); break;
        case shape::attributes: in = make_attributes(); break;
        case shape::namespaces: in = make_namespaces(); break;
        case shape::references: in = make_references(); break;
    }
    return cache.emplace(s, std::move(in)).first->second;
}

// Reads in 64 KiB chunks in binary mode until fread returns 0. A file that fails to open gives an
// empty string, as does an empty file.
std::string read_file(const char* path) {
    std::string out;
    if (FILE* f = std::fopen(path, "rb")) {
        char buf[1 << 16];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

}  // namespace bench
