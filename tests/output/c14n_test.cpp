// Canonical XML against libxml2's C14N 1.0 and exclusive C14N 1.0 output
// (the oracle), against the published canonical test vectors, and on the
// cases where a literal reading of the rules would lose or corrupt content.
#include <gtest/gtest.h>
#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "output/output.h"
#include "quorvel.h"
#include "support/file_text.h"
#include "support/testdata.h"

namespace {

struct doc_deleter {
    void operator()(quorvel_document* d) const { quorvel_document_free(d); }
};
using doc_ptr = std::unique_ptr<quorvel_document, doc_deleter>;

doc_ptr parse(const std::string& text, int flags = QUORVEL_PARSE_DTD_DEFAULTS) {
    int status = 0;
    doc_ptr doc(quorvel_parse_string_flags(text.data(), text.size(), flags, &status));
    EXPECT_EQ(status, 0) << text.substr(0, 300);
    return doc;
}

// Takes a result of the library: "<null>" for NULL.
std::string take(char* s) {
    if (!s) return "<null>";
    std::string out(s);
    // The text is copied before the library's buffer is released, so the returned string does not
    // depend on that buffer.
    quorvel_free_string(s);
    return out;
}

const int kInclusive = QUORVEL_C14N_INCLUSIVE;
const int kExclusive = QUORVEL_C14N_EXCLUSIVE;

// Parses, then canonicalizes the whole document (no node selection). A failed parse yields a
// marker string rather than an empty result, so a comparison against the oracle fails with a
// readable value instead of matching by accident.
std::string ours(const std::string& text, int mode, bool comments, int flags = QUORVEL_PARSE_DTD_DEFAULTS,
                 const char** prefixes = nullptr) {
    doc_ptr doc = parse(text, flags);
    if (!doc) return "<parse failed>";
    return take(quorvel_c14n_canonicalize_ex(doc.get(), nullptr, mode, prefixes, comments));
}

// ---- The oracle ----------------------------------------------------------------------

struct xml_doc_deleter {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using xml_doc_ptr = std::unique_ptr<xmlDoc, xml_doc_deleter>;

// libxml2 flags: XML_PARSE_DTDATTR adds attributes defaulted by the DTD, XML_PARSE_NOENT
// substitutes entity text, XML_PARSE_NONET forbids network access, and XML_PARSE_HUGE lifts
// libxml2's size and depth limits. Those limits would otherwise stop the long and deep documents
// further down before the two sides could be compared.
xml_doc_ptr oracle_parse(const std::string& text) {
    return xml_doc_ptr(xmlReadMemory(text.data(), static_cast<int>(text.size()), "doc.xml", nullptr,
                                     XML_PARSE_DTDATTR | XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOWARNING |
                                         XML_PARSE_NOERROR | XML_PARSE_HUGE));
}

std::string oracle(const std::string& text, int mode, bool comments, const char** prefixes = nullptr) {
    xml_doc_ptr doc = oracle_parse(text);
    if (!doc) return "<oracle parse failed>";
    xmlChar* out = nullptr;
    // Only the mode constant is mapped; the comments flag and the prefix list go through
    // unchanged. The cast adapts the const prefix list to libxml2's non-const parameter type.
    int n = xmlC14NDocDumpMemory(doc.get(), nullptr, mode == kExclusive ? XML_C14N_EXCLUSIVE_1_0 : XML_C14N_1_0,
                                 reinterpret_cast<xmlChar**>(const_cast<char**>(prefixes)), comments, &out);
    // The returned length n is used rather than a NUL search. Both a negative count and a null
    // buffer become the "<oracle failed>" marker.
    std::string s =
        n >= 0 && out ? std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n)) : "<oracle failed>";
    xmlFree(out);
    return s;
}

// libxml2's form of the subtree of the first element named name: the node
// set is that element with its descendants, attributes and namespaces.
int in_subtree(void* apex, xmlNodePtr node, xmlNodePtr parent) {
    // For a namespace node libxml2 hands over the namespace in node and its owning element in
    // parent, so the walk starts at parent. Every other node starts at itself. A node is visible
    // when the apex is the node or any ancestor. For an attribute of the apex, the first step up
    // reaches the apex and gives 1.
    xmlNodePtr n = node && node->type != XML_NAMESPACE_DECL ? node : parent;
    for (; n; n = n->parent)
        if (n == apex) return 1;
    return 0;
}

// Depth-first and in document order: a node is tested before its children, and the children before
// its later siblings. So the first element with the name wins.
xmlNode* find_element(xmlNode* n, const char* name) {
    for (; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), name) == 0) return n;
        if (xmlNode* found = find_element(n->children, name)) return found;
    }
    return nullptr;
}

std::string oracle_subtree(const std::string& text, const char* name, int mode, bool comments) {
    xml_doc_ptr doc = oracle_parse(text);
    if (!doc) return "<oracle parse failed>";
    xmlNode* apex = find_element(xmlDocGetRootElement(doc.get()), name);
    if (!apex) return "<no such element>";
    // The in-memory buffer has no encoder. Its content is copied out before xmlOutputBufferClose,
    // which releases it.
    xmlOutputBufferPtr buffer = xmlAllocOutputBuffer(nullptr);
    int n = xmlC14NExecute(doc.get(), in_subtree, apex, mode == kExclusive ? XML_C14N_EXCLUSIVE_1_0 : XML_C14N_1_0,
                           nullptr, comments, buffer);
    std::string s = n >= 0 ? std::string(reinterpret_cast<const char*>(xmlOutputBufferGetContent(buffer)),
                                          xmlOutputBufferGetSize(buffer))
                           : "<oracle failed>";
    xmlOutputBufferClose(buffer);
    return s;
}

quorvel_element* find_element(quorvel_element* e, const char* name) {
    if (!e) return nullptr;
    if (std::strcmp(quorvel_element_name(e), name) == 0) return e;
    // The same preorder as the libxml2 finder, so both sides pick the first element of that name
    // in document order as the apex.
    for (quorvel_element* c = quorvel_element_first_child_any(e); c; c = quorvel_element_next_sibling_any(c))
        if (quorvel_element* found = find_element(c, name)) return found;
    return nullptr;
}

std::string ours_subtree(const std::string& text, const char* name, int mode, bool comments) {
    doc_ptr doc = parse(text);
    if (!doc) return "<parse failed>";
    quorvel_element* apex = find_element(quorvel_document_root(doc.get()), name);
    if (!apex) return "<no such element>";
    return take(quorvel_c14n_canonicalize_subtree_ex(apex, nullptr, mode, nullptr, comments));
}

// Every mode against the oracle.
void expect_like_oracle(const std::string& text) {
    // Four runs per document: inclusive and exclusive, each with and without comments. The trace
    // names the combination that failed.
    for (int mode : {kInclusive, kExclusive}) {
        for (bool comments : {false, true}) {
            SCOPED_TRACE(std::string(mode == kExclusive ? "exclusive" : "inclusive") +
                         (comments ? " with comments" : " without comments"));
            std::string expected = oracle(text, mode, comments);
            // Every oracle marker begins with "<oracle", so one search catches them all. ASSERT in
            // this void helper returns from the helper only; the caller goes on to its next
            // document.
            ASSERT_EQ(expected.find("<oracle"), std::string::npos) << text;
            EXPECT_EQ(ours(text, mode, comments), expected) << text;
        }
    }
}

// ---- Corpus ----------------------------------------------------------------------------

TEST(C14n, HandWrittenCorpusMatchesTheOracle) {
    // Each entry stresses one rule: attribute ordering across namespaces, escapes in values and
    // text, CDATA, redundant and undone default namespaces, xml: attributes, nodes outside the
    // root, line ends, non-ASCII text, DTD defaults and entities, declaration order, and
    // instructions that contain comment markers.
    const char* const corpus[] = {
        "<e/>",
        "<a b='2' a='1' xmlns:x='urn:x' x:c='3'/>",
        "<a t='tab\t&#9;lf&#10;cr&#13;quot&quot;lt&lt;gt&gt;amp&amp;apos&apos;'/>",
        "<a>gt&gt; cr&#13; lt&lt; amp&amp; quot\" apos'</a>",
        "<a><![CDATA[a<b & c]]>d</a>",
        "<a xmlns='urn:d'><b xmlns='urn:d'/><c xmlns='urn:other'/><d xmlns=''><e/></d></a>",
        "<a xmlns:p='urn:p'><p:b xmlns:p='urn:p'><p:c xmlns:p='urn:q'/></p:b></a>",
        "<a xmlns=''><b/></a>",
        "<p:a xmlns:p='urn:p' xmlns:q='urn:q' q:z='1' p:y='2' z='3'><q:b/></p:a>",
        "<a xmlns='urn:d' xmlns:p='urn:p'><b><p:c p:x='1'/></b><b/></a>",
        "<a xml:lang='en' xml:space='preserve' b='1'/>",
        "<a xmlns:xml='http://www.w3.org/XML/1998/namespace' xml:lang='en'/>",
        "<?pi data?><!--before--><?pi2?>\n<root>x<!--in--><?in some data ?></root>\n<!--after--><?end?>",
        "<a>\r\n line\r\n</a>",
        "<a>caf\xC3\xA9 \xE2\x82\xAC &#x1F600;</a>",
        "<!DOCTYPE a [<!ATTLIST a d CDATA 'dflt' f CDATA #FIXED 'fix'><!ENTITY e 'ent &amp; text'>]><a>&e;</a>",
        "<!DOCTYPE a [<!ENTITY e 'x'>]><a v='&e;&amp;'/>",
        "<a xmlns:z='urn:z' xmlns:b='urn:b' xmlns='urn:d' xmlns:a='urn:a'/>",
        "<a><b><c><d>deep</d></c></b></a>",
        "<a>  <b>  </b>  </a>",
        "<a><?p <!-- ?><b>kept</b><?q --> ?></a>",
    };
    for (const char* text : corpus) {
        SCOPED_TRACE(text);
        expect_like_oracle(text);
    }
}

// Random documents: namespaces declared, redeclared and used at every
// level, attributes with and without prefixes, every byte that needs
// escaping, comments, processing instructions and CDATA sections.
class document_generator {
public:
    // The generator is deterministic: the same seed always yields the same sequence of documents.
    explicit document_generator(unsigned seed) : rng_(seed) {}

    std::string document() {
        std::string out;
        for (int i = pick(3); i > 0; i--) out += misc() + (pick(2) ? "\n" : "");
        std::vector<binding> scope;
        element(out, scope, 0);
        for (int i = pick(3); i > 0; i--) out += (pick(2) ? "\n" : "") + misc();
        return out;
    }

private:
    struct binding {
        std::string prefix;  // "" for the default namespace
        std::string uri;
    };

    // Returns 0..n-1 from the Mersenne Twister output; n must be positive. For example, pick(4) is
    // a value from 0 to 3.
    int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

    std::string uri() {
        static const char* const uris[] = {"urn:one", "urn:two", "http://example.com/p?a=1;b=2#f", "urn:x:%C3%A9"};
        return uris[pick(4)];
    }

    std::string text(bool attribute) {
        static const char* const pieces[] = {"a", "b c", "&amp;", "&lt;", "&gt;", ">", "&quot;", "\"", "'", "&#13;",
                                             "&#9;", "&#10;", "\t", "\n", "\r\n", "caf\xC3\xA9", "&#x20AC;", " "};
        std::string s;
        for (int i = pick(6); i > 0; i--) {
            std::string p = pieces[pick(18)];
            if (attribute && p == "\"") p = "&quot;";
            s += p;
        }
        return s;
    }

    std::string misc() {
        switch (pick(2)) {
            case 0: return "<!--" + std::string(pick(2) ? " note " : "x<y&z") + "-->";
            default: return pick(2) ? "<?tgt some data?>" : "<?bare?>";
        }
    }

    // Searches from the back, so the innermost binding of a prefix shadows the outer ones, as XML
    // namespace scoping requires.
    static const binding* find(const std::vector<binding>& scope, const std::string& prefix) {
        for (size_t i = scope.size(); i > 0; i--)
            if (scope[i - 1].prefix == prefix) return &scope[i - 1];
        return nullptr;
    }

    void element(std::string& out, std::vector<binding>& scope, int depth) {
        static const char* const prefixes[] = {"p", "q", "r"};
        size_t mark = scope.size();
        std::string decls;
        std::set<std::string> declared;
        for (int i = pick(3); i > 0; i--) {
            std::string prefix = pick(3) ? prefixes[pick(3)] : "";
            // A prefix already declared in this start tag is skipped, since a repeated xmlns
            // attribute would make the tag not well-formed.
            if (!declared.insert(prefix).second) continue;
            std::string u;
            // Only the default namespace is ever given an empty URI; the prefixes p, q and r are
            // always bound to one of the four URIs.
            if (prefix.empty() && pick(4) == 0)
                u = "";  // takes the default namespace back
            else if (const binding* b = find(scope, prefix); b && pick(2))
                u = b->uri;  // a redundant declaration
            else
                u = uri();
            decls += prefix.empty() ? " xmlns='" + u + "'" : " xmlns:" + prefix + "='" + u + "'";
            scope.push_back({prefix, u});
        }
        std::vector<std::string> bound;
        // Collects the prefixes currently usable in names. The unprefixed default is left out,
        // because attribute names never take it.
        for (const char* p : prefixes)
            if (find(scope, p)) bound.push_back(p);
        // Names run from "ea" to "ed", the four apex names the subtree comparison looks for.
        std::string name = std::string("e") + char('a' + pick(4));
        auto any_bound = [&] { return bound[static_cast<size_t>(pick(static_cast<int>(bound.size())))]; };
        if (!bound.empty() && pick(2)) name = any_bound() + ":" + name;
        out += "<" + name + decls;
        // Keys are "namespace URI|local name". Two prefixes bound to the same URI with the same
        // local name would give duplicate expanded names, which is a namespace error. For example,
        // with p and q both on urn:one, p:x and then q:x both give "urn:one|x", so the second is
        // dropped. Unprefixed attributes have keys beginning with "|".
        std::set<std::string> expanded;
        static const char* const locals[] = {"x", "y", "z", "id", "b"};
        for (int i = pick(5); i > 0; i--) {
            std::string local = locals[pick(5)];
            std::string prefix = !bound.empty() && pick(2) ? any_bound() : "";
            // The lookup cannot fail here, because any prefix chosen came from the bound list.
            std::string key = (prefix.empty() ? "" : find(scope, prefix)->uri) + "|" + local;
            if (!expanded.insert(key).second) continue;
            out += " " + (prefix.empty() ? local : prefix + ":" + local) + "=\"" + text(true) + "\"";
        }
        if (pick(5) == 0) out += pick(2) ? " xml:lang='l" + std::to_string(depth) + "'" : " xml:space='preserve'";
        // The root (depth 0) always gets a start and an end tag; only nested elements may be
        // self-closed.
        if (pick(4) == 0 && depth > 0) {
            out += "/>";
        } else {
            out += ">";
            for (int i = pick(5); i > 0; i--) {
                // Each of cases 0 to 3 has a one-in-six chance. Values 4 and 5 fall to default, so
                // a child element is chosen a third of the time, with nesting stopped at depth 5.
                switch (pick(6)) {
                    case 0: out += text(false); break;
                    case 1: out += "<!--c" + std::to_string(pick(9)) + "-->"; break;
                    case 2: out += pick(2) ? "<?pi data <here> ?>" : "<?pi?>"; break;
                    // A carriage return and line feed inside CDATA tests line-end normalization in
                    // content that is not escaped on input.
                    case 3: out += "<![CDATA[x<y>&z\r\n]]>"; break;
                    default:
                        if (depth < 5) element(out, scope, depth + 1);
                        break;
                }
            }
            out += "</" + name + ">";
        }
        scope.resize(mark);
    }

    std::mt19937 rng_;
};

TEST(C14n, GeneratedCorpusMatchesTheOracle) {
    // The fixed seed makes all 300 documents the same on every run, so a failure reproduces.
    document_generator gen(20240611);
    for (int i = 0; i < 300; i++) {
        std::string text = gen.document();
        SCOPED_TRACE(text);
        expect_like_oracle(text);
        // Every subtree too, apex by apex (the first element of each name).
        for (const char* apex : {"ea", "eb", "ec", "ed"}) {
            for (int mode : {kInclusive, kExclusive}) {
                std::string expected = oracle_subtree(text, apex, mode, true);
                // A name that does not occur in this document is skipped. Both finders use the
                // first element in document order, so the two sides choose the same apex.
                if (expected == "<no such element>") continue;
                EXPECT_EQ(ours_subtree(text, apex, mode, true), expected)
                    << apex << (mode == kExclusive ? " exclusive" : "");
            }
        }
        // Exclusive with an inclusive prefix list.
        const char* list[] = {"q", "#default", nullptr};
        EXPECT_EQ(ours(text, kExclusive, false, QUORVEL_PARSE_DTD_DEFAULTS, list),
                  oracle(text, kExclusive, false, list));
        if (HasFailure()) break;  // one readable report is enough
    }
}

TEST(C14n, SubtreesMatchTheOracle) {
    struct row {
        const char* text;
        const char* apex;
    };
    const row rows[] = {
        // Namespaces in scope at the apex come with it.
        {"<r xmlns='urn:d' xmlns:p='urn:p' xmlns:u='urn:unused'><m><p:t p:a='1'/></m></r>", "t"},
        {"<r xmlns:p='urn:p'><m xmlns:p='urn:q'><t p:a='1'/></m></r>", "t"},
        {"<r xmlns='urn:d'><m xmlns=''><t/></m></r>", "t"},
        {"<r xmlns='urn:d'><m><t xmlns=''/></m></r>", "t"},
        // Inherited xml: attributes (inclusive only).
        {"<r xml:lang='en' xml:space='preserve'><m xml:lang='fr'><t a='1'/></m></r>", "t"},
        {"<r xml:lang='en'><t xml:lang='de'/></r>", "t"},
        {"<r xmlns:p='urn:p'><t><p:u/>text<!--c--></t></r>", "t"},
    };
    // Each row runs in both modes, with and without comments. Here ASSERT ends the whole test, not
    // just the current row.
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        for (int mode : {kInclusive, kExclusive}) {
            for (bool comments : {false, true}) {
                SCOPED_TRACE(mode == kExclusive ? "exclusive" : "inclusive");
                std::string expected = oracle_subtree(r.text, r.apex, mode, comments);
                ASSERT_EQ(expected.find("<oracle"), std::string::npos);
                EXPECT_EQ(ours_subtree(r.text, r.apex, mode, comments), expected);
            }
        }
    }
}

// ---- Published test vectors ---------------------------------------------------------------

using test_support::read_file;

bool exists(const std::string& path) {
    struct stat st;
    // Returns true when stat succeeds, so a directory counts as existing too.
    return ::stat(path.c_str(), &st) == 0;
}

const std::string kVectors = quorvel_test::testdata_path("c14n");

struct vector_case {
    std::string dir;   // with-comments, without-comments, ...
    std::string name;  // file name without ".xml"
};

// The published vector folders, each read with its own mode. The test list
// is fixed here, never read from the data, so it is the same with or without it.
const char* const kVectorDirs[] = {"without-comments", "with-comments", "exc-without-comments",
                                   "1-1-without-comments"};

// Returns the .xml file names in one vector folder, without the extension. A missing folder gives
// an empty list.
std::vector<std::string> vector_names(const std::string& dir) {
    std::vector<std::string> names;
    std::string path = kVectors + "/test/c14n/" + dir;
    DIR* d = ::opendir(path.c_str());
    if (!d) return names;
    while (dirent* entry = ::readdir(d)) {
        std::string file = entry->d_name;
        // Requires more than four characters, so a file named exactly ".xml" is not taken as a
        // vector with an empty name.
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".xml") == 0)
            names.push_back(file.substr(0, file.size() - 4));
    }
    ::closedir(d);
    // readdir returns entries in no set order, so sorting keeps the order of runs and reports
    // stable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(C14nConformance, VectorsArePresent) {
    QUORVEL_REQUIRE_CONFORMANCE_DATA(data, "c14n");
    ASSERT_TRUE(exists(kVectors + "/test/c14n/without-comments/example-1.xml"))
        << "canonical XML test vectors not found under " << kVectors;
    size_t total = 0;
    for (const char* dir : kVectorDirs) total += vector_names(dir).size();
    // The four folders together must hold at least 60 vectors. This catches a test-data tree that
    // is present but only partly filled.
    EXPECT_GE(total, 60u);
}

// Vectors whose expected output depends on something outside
// canonicalization, each with the reason.
const char* known_difference(const vector_case& c) {
    if (c.name == "example-5") return "the parser does not load external entities (world.txt)";
    return nullptr;
}

// Checks one vector; returns why it was not compared, or NULL.
const char* check_vector(const vector_case& c) {
    // Inputs live under test/c14n/<dir>. The expected bytes live under result/c14n/<dir> with the
    // same name and no extension.
    std::string base = kVectors + "/test/c14n/" + c.dir + "/" + c.name;
    if (exists(base + ".xpath")) return "selects a node set with an XPath expression; there is no XPath engine yet";
    std::string text = read_file(base + ".xml");
    std::string expected = read_file(kVectors + "/result/c14n/" + c.dir + "/" + c.name);
    EXPECT_FALSE(text.empty());
    // An unreadable input has already failed the test through EXPECT_FALSE. Returning null keeps
    // it out of the not-compared list.
    if (text.empty()) return nullptr;
    // The vector marked ISO-8859-1 goes through the parse that honours it.
    int status = 0;
    // The choice rests on a plain substring search of the raw input for that encoding name.
    doc_ptr doc(text.find("ISO-8859-1") != std::string::npos
                    ? quorvel_parse_string_with_encoding(text.data(), text.size(), &status)
                    : quorvel_parse_string_flags(text.data(), text.size(), QUORVEL_PARSE_DTD_DEFAULTS, &status));
    EXPECT_NE(doc, nullptr) << quorvel_last_error();
    if (!doc) return nullptr;
    // Comments are kept only in the "with-comments" folder. The mode is exclusive only for folders
    // starting with "exc-" (rfind at 0 is a starts-with test). So "1-1-without-comments" runs as
    // inclusive 1.0 without comments.
    bool comments = c.dir == "with-comments";
    int mode = c.dir.rfind("exc-", 0) == 0 ? kExclusive : kInclusive;
    std::string actual = take(quorvel_c14n_canonicalize_ex(doc.get(), nullptr, mode, nullptr, comments));
    if (const char* why = known_difference(c)) {
        // A known difference must still differ. Once it starts matching, this fails, so the
        // exception list cannot go stale silently.
        EXPECT_NE(actual, expected) << "now matches; drop it from the known differences: " << why;
        return why;
    }
    EXPECT_EQ(actual, expected);
    return nullptr;
}

class C14nConformanceVectors : public testing::TestWithParam<const char*> {};

// One test per folder. Vectors skipped for a reason are gathered and attached to the test report
// as the "not_compared" property instead of failing.
TEST_P(C14nConformanceVectors, MatchTheExpectedBytes) {
    QUORVEL_REQUIRE_CONFORMANCE_DATA(data, "c14n");
    std::vector<std::string> names = vector_names(GetParam());
    ASSERT_FALSE(names.empty()) << "no vectors under " << kVectors << "/test/c14n/" << GetParam();
    std::string not_compared;
    for (const std::string& name : names) {
        vector_case c{GetParam(), name};
        SCOPED_TRACE(c.dir + "/" + c.name);
        if (const char* why = check_vector(c)) not_compared += c.name + ": " + why + "\n";
    }
    if (!not_compared.empty()) RecordProperty("not_compared", not_compared);
}

INSTANTIATE_TEST_SUITE_P(Published, C14nConformanceVectors, testing::ValuesIn(kVectorDirs),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string n = info.param;
                             // Test names may hold only letters, digits and underscores, so
                             // "1-1-without-comments" becomes "1_1_without_comments".
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// ---- Canonical form of each construct -------------------------------------------------------

TEST(C14n, CanonicalFormOfEachConstruct) {
    struct row {
        const char* what;
        const char* text;
        int mode;
        bool comments;
        const char* expected;
    };
    // Expected forms follow the C14N rules. Namespace declarations come before attributes.
    // Attributes are sorted by namespace URI and then by local name, so a and b (no namespace)
    // come before x:c. In values, tab, LF and CR become character references while '>' stays
    // literal. In text, '>' becomes &gt; and CR becomes &#xD;. Nodes outside the root are
    // separated from it by newlines.
    const row rows[] = {
        {"attribute order", "<e b='1' a='2' x:c='3' xmlns:x='urn:x'/>", kInclusive, false,
         "<e xmlns:x=\"urn:x\" a=\"2\" b=\"1\" x:c=\"3\"></e>"},
        {"attribute escapes", "<e v='&#9;&#10;&#13;&quot;&lt;&gt;&amp;'/>", kInclusive, false,
         "<e v=\"&#x9;&#xA;&#xD;&quot;&lt;>&amp;\"></e>"},
        {"text escapes", "<e>&gt;&#13;</e>", kInclusive, false, "<e>&gt;&#xD;</e>"},
        {"empty element and CDATA", "<r><e/><![CDATA[a<b]]></r>", kInclusive, false, "<r><e></e>a&lt;b</r>"},
        {"same default namespace again", "<r xmlns='urn:a'><c xmlns='urn:a'/><d xmlns='urn:b'/></r>", kInclusive,
         false, "<r xmlns=\"urn:a\"><c></c><d xmlns=\"urn:b\"></d></r>"},
        {"exclusive: declared once per output branch", "<r xmlns:p='urn:p'><p:a><p:b/></p:a><p:c/></r>", kExclusive,
         false, "<r><p:a xmlns:p=\"urn:p\"><p:b></p:b></p:a><p:c xmlns:p=\"urn:p\"></p:c></r>"},
        {"exclusive: a used default namespace is declared", "<a xmlns='urn:x'><b/></a>", kExclusive, false,
         "<a xmlns=\"urn:x\"><b></b></a>"},
        {"exclusive: no namespace", "<a/>", kExclusive, false, "<a></a>"},
        {"comments around the root", "<!--c--><r/><?p d?>", kInclusive, true, "<!--c-->\n<r></r>\n<?p d?>"},
        {"comments left out", "<!--c--><r/><?p d?>", kInclusive, false, "<r></r>\n<?p d?>"},
        // Data never begins with white space once read back from text.
        {"processing instruction data", "<?a   ?><r><?b?><?c  x y ?></r>", kInclusive, false,
         "<?a?>\n<r><?b?><?c x y ?></r>"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(ours(r.text, r.mode, r.comments), r.expected);
    }
}

TEST(C14n, CommentsOnlyForTheCallThatAsksForThem) {
    doc_ptr doc = parse("<!--top--><r><!--in--></r>");
    // Passing 1 keeps comments both outside and inside the root.
    EXPECT_EQ(take(quorvel_c14n_canonicalize_ex(doc.get(), nullptr, kInclusive, nullptr, 1)),
              "<!--top-->\n<r><!--in--></r>");
    // The short forms are called on the same document and leave comments out.
    EXPECT_EQ(take(quorvel_c14n_canonicalize(doc.get())), "<r></r>");
    EXPECT_EQ(take(quorvel_c14n_canonicalize_subtree(quorvel_document_root(doc.get()))), "<r></r>");
}

TEST(C14n, InclusivePrefixList) {
    const char* text = "<r xmlns='urn:d' xmlns:p='urn:p' xmlns:q='urn:q'><a><b q:x='1'/></a></r>";
    doc_ptr doc = parse(text);
    const char* list[] = {"p", "#default", nullptr};
    // In the exclusive form, p and the default namespace are written on r even though nothing uses
    // them there. q appears only on b, where its attribute uses it.
    EXPECT_EQ(take(quorvel_c14n_canonicalize_ex(doc.get(), nullptr, kExclusive, list, 0)),
              "<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><a><b xmlns:q=\"urn:q\" q:x=\"1\"></b></a></r>");
    // Read only in the exclusive form.
    EXPECT_EQ(take(quorvel_c14n_canonicalize_ex(doc.get(), nullptr, kInclusive, list, 0)),
              take(quorvel_c14n_canonicalize(doc.get())));

    // Parse flags 0 leaves out DTD defaults; the document has no DTD, so the result is the same.
    EXPECT_EQ(ours(text, kExclusive, false, 0, list), oracle(text, kExclusive, false, list));
    // The list is only read, so a constant one is taken without a cast.
    static const char* const fixed[] = {"p", "#default", nullptr};
    EXPECT_EQ(take(quorvel_c14n_canonicalize_ex(doc.get(), nullptr, kExclusive, fixed, 0)),
              take(quorvel_c14n_canonicalize_ex(doc.get(), nullptr, kExclusive, list, 0)));
}

TEST(C14n, NullArguments) {
    EXPECT_EQ(quorvel_c14n_canonicalize(nullptr), nullptr);
    // A null document gives null whatever the mode and comments arguments are.
    EXPECT_EQ(quorvel_c14n_canonicalize_ex(nullptr, nullptr, 0, nullptr, 1), nullptr);
    EXPECT_EQ(quorvel_c14n_canonicalize_subtree(nullptr), nullptr);
    EXPECT_EQ(quorvel_c14n_canonicalize_subtree_ex(nullptr, nullptr, 1, nullptr, 0), nullptr);
    doc_ptr empty(quorvel_document_create());
    // A document with no root element also gives null rather than an empty string.
    EXPECT_EQ(quorvel_c14n_canonicalize(empty.get()), nullptr);
}

// ---- Nothing lost, nothing invented ------------------------------------------------------------

TEST(C14n, ProcessingInstructionsThatLookLikeCommentsKeepTheContent) {
    // A literal reading deletes every "<!--" ... "-->" stretch of the
    // finished text, taking the element between the two instructions.
    const std::string text = "<r><?a <!-- ?><keep>me</keep><?b --> ?></r>";
    // The expected output equals the input: both instructions and the element between them come
    // through untouched.
    EXPECT_EQ(ours(text, kInclusive, false), "<r><?a <!-- ?><keep>me</keep><?b --> ?></r>");
    expect_like_oracle(text);
}

TEST(C14n, NamespaceUrisAreEscapedLikeAttributeValues) {
    // A literal reading copies the URI unescaped: not well-formed output.
    // (With a DTD the parser decodes references in declarations.)
    const std::string text = "<!DOCTYPE r [<!ENTITY z 'z'>]><r xmlns:p='urn:a&amp;b&quot;c&lt;d&#9;'><p:e/></r>";
    const std::string expected = "<r xmlns:p=\"urn:a&amp;b&quot;c&lt;d&#x9;\"><p:e></p:e></r>";
    // The URI is written with the attribute-value escapes: &, " and < as references, and tab as
    // &#x9;.
    EXPECT_EQ(ours(text, kInclusive, false), expected);
    EXPECT_EQ(ours(text, kExclusive, false), "<r><p:e xmlns:p=\"urn:a&amp;b&quot;c&lt;d&#x9;\"></p:e></r>");
    // The output reads back to the same URI.
    doc_ptr again = parse("<!DOCTYPE r [<!ENTITY z 'z'>]>" + expected, 0);
    // The root's first child is p:e, whose namespace carries the URI declared on r.
    quorvel_element* e = quorvel_element_first_child_any(quorvel_document_root(again.get()));
    EXPECT_STREQ(quorvel_namespace_uri(quorvel_element_namespace(e)), "urn:a&b\"c<d\t");

    // Declarations made through the element functions are escaped the same way.
    doc_ptr built = parse("<r/>", 0);
    // Zero is taken as success. The URI is set through the API rather than parsed, so it reaches
    // the serializer with its raw & and " characters.
    ASSERT_EQ(quorvel_element_set_default_namespace(quorvel_document_root(built.get()), "urn:x&y\"z"), 0);
    EXPECT_EQ(take(quorvel_c14n_canonicalize(built.get())), "<r xmlns=\"urn:x&amp;y&quot;z\"></r>");

    // Here the oracle differs on purpose: it copies the URI as it is, so
    // its output for a query URI holds a bare '&'.
    const std::string query = "<!DOCTYPE r [<!ENTITY z 'z'>]><r xmlns='http://example.com/?x=1&amp;y=2'/>";
    EXPECT_EQ(oracle(query, kInclusive, false), "<r xmlns=\"http://example.com/?x=1&y=2\"></r>");
    EXPECT_EQ(ours(query, kInclusive, false), "<r xmlns=\"http://example.com/?x=1&amp;y=2\"></r>");
}

TEST(C14n, EveryAttributeIsWritten) {
    // Past 255 attributes the 8-bit count saturates; the chain is what counts.
    std::string text = "<r";
    // Attributes are written from a299 down to a0, so sorting has to reorder all 300. The probe
    // checks one whose number is past 255.
    for (int i = 299; i >= 0; i--) text += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    text += "/>";
    std::string out = ours(text, kInclusive, false);
    EXPECT_NE(out.find(" a299=\"299\""), std::string::npos);
    expect_like_oracle(text);
}

TEST(C14n, LongPiecesAreWrittenWhole) {
    // Far past any fixed staging size: names, values, comments, instructions.
    const std::string big(20000, 'v');
    const std::string name(5000, 'n');
    const std::string text = "<!--" + big + "--><?t " + big + "?><" + name + " a='" + big + "' xmlns:p='urn:" + big +
                             "'><p:c p:x='" + big + "'>" + big + "<!--" + big + "--></p:c></" + name + ">";
    expect_like_oracle(text);
    // The lengths are compared as well, so a mismatch also shows as two numbers.
    EXPECT_EQ(ours(text, kInclusive, true).size(), oracle(text, kInclusive, true).size());
}

TEST(C14n, DeepTreesNeedNoRecursion) {
    const int depth = 200000;
    std::string text;
    for (int i = 0; i < depth; i++) text += "<a>";
    text += "x";
    for (int i = 0; i < depth; i++) text += "</a>";
    int saved = quorvel_get_max_depth();
    // The depth limit is raised only for this parse and restored before the ASSERT below, so a
    // failed parse cannot leave the limit raised for later tests.
    quorvel_set_max_depth(depth + 10);
    doc_ptr doc = parse(text, 0);
    quorvel_set_max_depth(saved);
    ASSERT_NE(doc, nullptr);
    for (int mode : {kInclusive, kExclusive}) {
        std::string out = take(quorvel_c14n_canonicalize_ex(doc.get(), nullptr, mode, nullptr, 0));
        // Each level costs "<a>" (3) plus "</a>" (4), and "x" adds 1. At depth 2 that is
        // "<a><a>x</a></a>", 15 bytes.
        ASSERT_EQ(out.size(), size_t(depth) * 7 + 1);
        EXPECT_EQ(out.substr(0, 7), "<a><a><");
        // The last opening tag starts at 3*depth-3, so eight bytes from there are the innermost
        // element with its text. At depth 2 this is offset 3, giving "<a>x</a>".
        EXPECT_EQ(out.substr(size_t(depth) * 3 - 3, 8), "<a>x</a>");
    }
}

TEST(C14n, EntityReferencesGiveTheirText) {
    // An entity-reference node is not skipped (its text would be lost): kept
    // as nodes (flag 0x04) or expanded by the parser, a document has one
    // canonical form, the oracle's with entities substituted. A reference
    // nothing resolves stays as written, as the parser keeps it in text.
    const std::string text =
        "<!DOCTYPE r [<!ENTITY e 'a &amp; &f;'><!ENTITY f 'f&lt;'>]>"
        "<r>x &e; y &amp; &lt;&gt; &undeclared; z</r>";
    std::string kept = ours(text, kInclusive, false, QUORVEL_PARSE_KEEP_ENTITY_REFS);
    // The undeclared reference stays in the text as written, so its '&' is escaped to
    // &amp;undeclared;.
    EXPECT_EQ(kept, "<r>x a &amp; f&lt; y &amp; &lt;&gt; &amp;undeclared; z</r>");
    // Parsing with flags 0 expands the references instead of keeping them as nodes; both must give
    // the same canonical form.
    EXPECT_EQ(kept, ours(text, kInclusive, false, 0));
    EXPECT_EQ(kept, ours(text, kExclusive, false, QUORVEL_PARSE_KEEP_ENTITY_REFS));
    const std::string declared = "<!DOCTYPE r [<!ENTITY e 'a &amp; &f;'><!ENTITY f 'f&lt;'>]><r>x &e;<b>&f;</b></r>";
    // The oracle substitutes entities, which covers a reference nested inside a child element.
    EXPECT_EQ(ours(declared, kInclusive, false, QUORVEL_PARSE_KEEP_ENTITY_REFS), oracle(declared, kInclusive, false));
}

TEST(C14n, RunawayEntityExpansionIsRefused) {
    std::string subset = "<!ENTITY l0 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'>";
    // Each entity l1 to l7 holds ten references to the one before it, so l7 expands to ten million
    // copies of l0's text.
    for (int i = 1; i < 8; i++) {
        std::string prev = "&l" + std::to_string(i - 1) + ";";
        std::string ten;
        for (int k = 0; k < 10; k++) ten += prev;
        subset += "<!ENTITY l" + std::to_string(i) + " '" + ten + "'>";
    }
    // References are kept as nodes, so the expansion falls to canonicalization rather than to the
    // parser.
    doc_ptr doc = parse("<!DOCTYPE r [" + subset + "]><r>&l7;</r>", QUORVEL_PARSE_KEEP_ENTITY_REFS);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(quorvel_c14n_canonicalize(doc.get()), nullptr);
    ASSERT_NE(quorvel_last_error(), nullptr);
    // Refusal must come from a limit with its own message, not from a failed allocation.
    EXPECT_EQ(std::string(quorvel_last_error()).find("Out of memory"), std::string::npos) << quorvel_last_error();
}

TEST(C14n, PendingValuesAreDecodedWithoutChangingTheDocument) {
    // Without a DTD the parser leaves values with references to be decoded
    // on first read; canonicalization decodes a copy. A reference to an
    // entity nothing declares stays the reference it was written as, as in
    // text (so the canonical form of the canonical form is itself).
    doc_ptr doc = parse("<r a='x&amp;y&#33;' b='&nope;'/>", 0);
    const char* raw[2];
    quorvel_element_attribute_pairs(quorvel_document_root(doc.get()), nullptr, raw, nullptr, 2);
    std::string before = raw[0];
    int strict = quorvel_get_strict_mode();
    for (int s : {0, 1}) {
        quorvel_set_strict_mode(s);
        EXPECT_EQ(take(quorvel_c14n_canonicalize(doc.get())), "<r a=\"x&amp;y!\" b=\"&nope;\"></r>");
        EXPECT_EQ(quorvel_get_strict_mode(), s);
    }
    quorvel_set_strict_mode(strict);
    quorvel_element_attribute_pairs(quorvel_document_root(doc.get()), nullptr, raw, nullptr, 2);
    EXPECT_EQ(before, raw[0]);

    // An inherited xml: attribute is read the same way.
    doc_ptr inherited = parse("<r xml:lang='e&amp;n'><t/></r>", 0);
    quorvel_element* r = quorvel_document_root(inherited.get());
    // In the inclusive subtree form, t inherits xml:lang from r. The decoded "e&n" is written
    // escaped again as "e&amp;n".
    EXPECT_EQ(take(quorvel_c14n_canonicalize_subtree(quorvel_element_first_child_any(r))),
              "<t xml:lang=\"e&amp;n\"></t>");
    quorvel_element_attribute_pairs(r, nullptr, raw, nullptr, 1);
    // r still stores the value in its undecoded form, so only a copy was decoded.
    EXPECT_STREQ(raw[0], "e&amp;n");
}

// ---- Cost of namespace declarations -------------------------------------------------

// One element with n prefixed declarations and a default one; a child and
// an attribute use two of the prefixes.
std::string wide_declarations(int n) {
    // For n = 2: r declares p0 and p1 plus a default namespace, and p0:c uses p0 for its name and
    // p1 for an attribute.
    std::string s = "<r";
    for (int i = 0; i < n; i++) s += " xmlns:p" + std::to_string(i) + "='http://e/u" + std::to_string(i) + "'";
    return s + " xmlns='http://e/d'><p0:c p1:a='1' a='2'><x/></p0:c></r>";
}

// n nested elements, each declaring a prefix of its own and using it on an
// attribute, all named with the prefix the outermost one declares.
std::string deep_declarations(int n) {
    std::string s;
    for (int i = 0; i < n; i++) {
        std::string p = "p" + std::to_string(i);
        s += "<p0:e xmlns:" + p + "='http://e/u" + std::to_string(i % 7) + "' " + p + ":a='x'>";
    }
    for (int i = 0; i < n; i++) s += "</p0:e>";
    return s;
}

// Restores the previous depth limit in the destructor, so it is restored on every exit from the
// test, including a failed ASSERT.
struct max_depth_scope {
    explicit max_depth_scope(int depth) : saved(quorvel_get_max_depth()) { quorvel_set_max_depth(depth); }
    ~max_depth_scope() { quorvel_set_max_depth(saved); }
    int saved;
};

TEST(C14n, ManyDeclarationsMatchTheOracle) {
    max_depth_scope depth(1000);
    expect_like_oracle(wide_declarations(300));
    expect_like_oracle(deep_declarations(300));
}

// Each declaration is looked up by its prefix, not searched for among the
// others: the bookkeeping steps (prefix table probes, bindings walked) grow
// with the number of declarations, so four times as many cost about four
// times the steps (probe lengths vary a little with the table's filling),
// where a search per declaration would cost sixteen times.
TEST(C14n, DeclarationsCostWorkInProportionToTheirNumber) {
    // The limit must exceed the deepest chain built below: 1000 at k = 0 and 4000 at k = 1.
    max_depth_scope depth(10000);
    struct shape {
        const char* name;
        std::string (*build)(int);
        int size;
        size_t extra;  // " xmlns" in the inclusive form beyond size
    };
    const shape shapes[] = {{"one wide element", wide_declarations, 2000, 1},
                            {"a deep chain", deep_declarations, 1000, 0}};
    for (const shape& sh : shapes) {
        SCOPED_TRACE(sh.name);
        for (int mode : {kInclusive, kExclusive}) {
            for (bool comments : {false, true}) {
                SCOPED_TRACE(mode);
                uint64_t work[2];
                for (int k = 0; k < 2; k++) {
                    // k = 0 builds size elements or declarations; k = 1 shifts by 2 and builds
                    // four times as many. For the wide shape that is 2000, then 8000.
                    const int n = sh.size << (2 * k);
                    doc_ptr doc = parse(sh.build(n), 0);
                    ASSERT_TRUE(doc);
                    // ser_c14n_steps is read before and after the call, so only this
                    // canonicalization's bookkeeping is counted.
                    const uint64_t before = ser_c14n_steps;
                    std::string out = take(quorvel_c14n_canonicalize_ex(doc.get(), nullptr, mode, nullptr, comments));
                    work[k] = ser_c14n_steps - before;
                    ASSERT_NE(out, "<null>");
                    size_t count = 0;
                    for (size_t at = out.find(" xmlns"); at != std::string::npos; at = out.find(" xmlns", at + 1))
                        count++;
                    // In the inclusive form every declaration is written: the wide shape's n
                    // prefixed declarations plus its default one, and the deep shape's one per
                    // element. The exclusive form only has an upper bound.
                    if (mode == kInclusive) EXPECT_EQ(count, size_t(n) + sh.extra);
                    else EXPECT_LE(count, size_t(n) + sh.extra + 1);
                }
                // The first count must exceed the input size. This proves the counter is actually
                // counting the declarations.
                EXPECT_GT(work[0], uint64_t(sh.size));
                // Linear growth gives about four times the work. Six times plus 64 leaves room for
                // varying probe lengths, while a search per declaration (about sixteen times)
                // fails.
                EXPECT_LE(work[1], 6 * work[0] + 64) << work[0] << " then " << work[1];
            }
        }
    }
}

}  // namespace
