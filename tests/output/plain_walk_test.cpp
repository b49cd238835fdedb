// The plain walk (XML without layout, and indented XML) against the general
// element walk: the same bytes for every document of the conformance
// collections and for hand-made trees that reach the corners of names,
// namespaces, attributes, child kinds and indentation; and the same
// all-or-nothing result when memory runs out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "output/output.h"
#include "quorvel.h"
#include "support/tree_builder.h"
#include "support/testdata.h"

namespace {

using test_support::tree_builder;

std::string take(char* text) {
    std::string s = text ? text : "<NULL>";
    quorvel_free_string(text);
    return s;
}

// Runs make under the general walk, then under the plain walk, and expects
// the same text from both.
template <typename Make>
std::string both_walks(Make make) {
    g_ser_plain_walk = false;
    std::string general = make();
    g_ser_plain_walk = true;
    std::string plain = make();
    EXPECT_EQ(plain, general);
    return plain;
}

// Every way a document reaches the walk without layout: the document writer
// with and without expanded empty elements, and the element forms on the
// root's element children.
void compare_forms(quorvel_document* doc) {
    both_walks([&] { return take(quorvel_document_serialize(doc, nullptr)); });
    quorvel_serialize_ext_options expand{};
    expand.expand_empty = 1;
    both_walks([&] { return take(quorvel_document_serialize_ext(doc, nullptr, &expand)); });
    // Indented: by spaces, by a unit string, with expanded empty elements.
    quorvel_serialize_options indent{2, 0, nullptr};
    both_walks([&] { return take(quorvel_document_serialize(doc, &indent)); });
    quorvel_serialize_ext_options tab{};
    tab.indent_string = "\t";
    tab.expand_empty = 1;
    both_walks([&] { return take(quorvel_document_serialize_ext(doc, &indent, &tab)); });
    quorvel_element* root = doc->root ? doc->root : doc->secondary_root;
    if (!root) return;
    // The serialization methods' form: no layout where xml:space keeps the
    // white space (some of these documents set it).
    both_walks([&] { return take(ser_element_as_written(root, &indent, nullptr)); });
    int n = 0;
    for (quorvel_node* c = quorvel_node_first_child(&root->head); c && n < 8; c = quorvel_node_next_sibling(c)) {
        if (quorvel_node_get_type(c) != QUORVEL_NODE_ELEMENT) continue;
        auto* e = reinterpret_cast<quorvel_element*>(c);
        both_walks([&] { return take(quorvel_element_serialize(e, nullptr)); });
        both_walks([&] { return take(quorvel_element_serialize(e, &indent)); });
        both_walks([&] { return take(ser_element_as_written(e, &indent, nullptr)); });
        n++;
    }
}

TEST(PlainWalk, MatchesTheGeneralWalkOnConformanceDocuments) {
    namespace fs = std::filesystem;
    QUORVEL_REQUIRE_CONFORMANCE_DATA(data, "xmlconf");
    const fs::path dir = data;
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
        SCOPED_TRACE(entry.path().string());
        // As read, and with entity references kept as nodes.
        for (int flags : {0, 0x04}) {
            std::FILE* f = std::fopen(entry.path().c_str(), "rb");
            ASSERT_NE(f, nullptr);
            std::string text;
            char chunk[4096];
            for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, got);
            std::fclose(f);
            int status = 0;
            quorvel_document* doc = quorvel_parse_string_flags(text.data(), text.size(), flags, &status);
            if (!doc) continue;
            compare_forms(doc);
            quorvel_document_free(doc);
            compared++;
        }
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(compared, 1000);
}

struct PlainWalkTree : ::testing::Test {
    void SetUp() override {
        doc = quorvel_document_create();
        ASSERT_NE(doc, nullptr);
    }
    void TearDown() override {
        g_ser_plain_walk = true;
        quorvel_document_free(doc);
    }

    // Both walks over e (with top 1 unless told otherwise), appended to a
    // buffer that already holds "[" as the XSLT processor's buffers may.
    std::string write(quorvel_element* e, int expand_empty = 0, int indent = 0, int top = 1, int depth = 0,
                      const char* unit = nullptr) {
        return both_walks([&] {
            ser_buffer b;
            EXPECT_TRUE(ser_buffer_init(&b));
            b.expand_empty = expand_empty;
            b.indent = indent;
            b.depth = depth;
            b.indent_string = unit;
            buffer_append(&b, "[");
            serialize_element_internal(e, &b, top);
            EXPECT_FALSE(b.out_of_memory);
            EXPECT_EQ(b.data[b.length], '\0');
            EXPECT_EQ(b.depth, depth);
            std::string r(b.data, b.length);
            ser_buffer_free(&b);
            return r;
        });
    }

    // Both walks over e refuse the output for a name that is no QName,
    // naming it.
    void expect_refused(quorvel_element* e, const std::string& name) {
        for (bool plain : {false, true}) {
            g_ser_plain_walk = plain;
            ser_clear_refused_name();
            ser_buffer b;
            EXPECT_TRUE(ser_buffer_init(&b));
            serialize_element_internal(e, &b, 1);
            EXPECT_TRUE(b.out_of_memory);
            const char* why = ser_refused_name();
            EXPECT_NE(why ? std::string(why).find("\"" + name + "\"") : std::string::npos, std::string::npos)
                << (why ? why : "(no refusal)");
            ser_buffer_free(&b);
        }
        g_ser_plain_walk = true;
    }

    quorvel_document* doc = nullptr;
};

TEST_F(PlainWalkTree, NamespaceDeclarationsAndUndeclarations) {
    tree_builder t(doc);
    quorvel_element* r = t.element("r");
    t.declare(r, "p", "urn:\"p\"&<>");
    t.append(t.append(r, t.element("plain")), t.text("x"));
    quorvel_element* d1 = t.append(r, t.element("d1"));
    t.declare(d1, nullptr, "urn:d");
    t.append(d1, t.element("in_d"));
    quorvel_element* u = t.append(d1, t.element("u"));
    t.declare(u, nullptr, "");
    t.append(u, t.element("below"));
    // Declarations in the chain: the repeated ones are dropped, and a
    // default one counts for the descendants' undeclaration test.
    quorvel_element* inner = t.append(r, t.element("inner"));
    t.attribute(inner, "xmlns:q", "urn:q");
    t.attribute(inner, "xmlns", "urn:chain");
    t.attribute(inner, "xmlns", "urn:again");
    quorvel_element* deeper = t.append(inner, t.element("deeper"));
    t.append(deeper, t.element("leaf"));
    quorvel_element* empty_prefix = t.append(r, t.element("ep"));
    ASSERT_TRUE(quorvel_ext_set_prefix(t.ext(empty_prefix), quorvel_pool_strdup(doc->pool, ""), doc));
    t.attribute(empty_prefix, "xmlns", "urn:empty-prefix");
    t.append(empty_prefix, t.element("in_ep"));
    quorvel_element* no_uri = t.append(r, t.prefixed("p", "x"));
    t.declare(no_uri, "", "urn:x");
    quorvel_ext_decls(t.ext(no_uri))->uri = nullptr;
    std::string out = write(r);
    EXPECT_EQ(out,
              "[<r xmlns:p=\"urn:&quot;p&quot;&amp;&lt;&gt;\"><plain>x</plain>"
              "<d1 xmlns=\"urn:d\"><in_d/><u xmlns=\"\"><below/></u></d1>"
              "<inner xmlns:q=\"urn:q\" xmlns=\"urn:chain\"><deeper xmlns=\"\"><leaf/></deeper></inner>"
              "<ep xmlns=\"urn:empty-prefix\"><in_ep xmlns=\"\"/></ep><p:x xmlns=\"\"/></r>");
    // Only the declarations of elements opened by the call count.
    EXPECT_EQ(write(deeper), "[<deeper><leaf/></deeper>");
    // A declaration named "xmlns:" has no prefix to declare: no XML name.
    quorvel_element* bad = t.append(r, t.element("bad"));
    t.attribute(bad, "xmlns:", "urn:empty-prefix");
    expect_refused(r, "xmlns:");
}

TEST_F(PlainWalkTree, NamesAttributesAndValues) {
    tree_builder t(doc);
    // A root, so that pending values have a document to be decoded into.
    quorvel_element* r = t.root(t.element("r"));
    const std::string long_name(300, 'n');
    quorvel_element* l = t.append(r, t.prefixed(std::string(40, 'p').c_str(), long_name.c_str()));
    t.attribute(l, "a", "");
    t.attribute(l, "b", "x\"&<>\t\n\r'y");
    t.attribute(l, "c", std::string(100, '&').c_str());
    t.attribute(l, "p:in", "prefixed as stored");
    t.attribute(l, "pp:x", "prefix of another length");
    // Names whose namespace record names another prefix get it in front.
    for (const char* name : {"x", "px"}) {
        quorvel_attribute* a = t.attribute(l, name, "re-prefixed");
        auto* ns = static_cast<quorvel_attr_ns*>(quorvel_pool_alloc(doc->pool, sizeof(quorvel_attr_ns)));
        std::memset(ns, 0, sizeof *ns);
        ASSERT_TRUE(quorvel_link_set(ns, &ns->prefix, quorvel_pool_strdup(doc->pool, "p"), doc));
        ASSERT_TRUE(quorvel_link_set(a, &a->ns, ns, doc));
    }
    t.attribute(l, "e", "&lt;&#65;&amp;", true);
    t.append(l, t.text("<&>\r]]>"));
    quorvel_element* unnamed = t.append(r, t.element("gone"));
    t.append(unnamed, t.text("never written"));
    unnamed->name = 0;
    t.append(r, t.element("after"));
    std::string out = write(r);
    EXPECT_NE(out.find(" b=\"x&quot;&amp;&lt;&gt;&#9;&#10;&#13;'y\""), std::string::npos) << out;
    EXPECT_NE(out.find(" p:in=\"prefixed as stored\" pp:x=\"prefix of another length\" p:x=\"re-prefixed\""
                       " p:px=\"re-prefixed\" e=\"&lt;A&amp;\""),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(">&lt;&amp;&gt;&#13;]]&gt;</" + std::string(40, 'p') + ":" + long_name + "><after/></r>"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("never"), std::string::npos);
    write(r, 1);
}

TEST_F(PlainWalkTree, EveryChildKindAndDepth) {
    tree_builder t(doc);
    quorvel_element* r = t.element("r");
    t.append(r, t.text(""));
    quorvel_text* raw = t.append(r, t.text("<raw & kept>"));
    raw->head.flags |= kTextNoEscape;
    t.append(r, t.comment("note"));
    t.append(r, t.comment(""))->content = nullptr;
    t.append(r, t.cdata("a]]>b"));
    t.append(r, t.entity_ref("ent"));
    t.append(r, t.pi("t", "d"));
    t.append(r, t.pi("t", ""));
    quorvel_element* lone_raw = t.append(r, t.element("lone"));
    t.append(lone_raw, t.text("<&>"))->head.flags |= kTextNoEscape;
    t.append(t.append(r, t.element("e")), t.text(""));
    // Deeper than the frame stack's first block, with siblings at every level
    // and elements after the deep end.
    quorvel_element* cur = t.append(r, t.element("d"));
    for (int i = 0; i < 300; i++) {
        t.append(cur, t.text(i % 2 ? " " : "t"));
        quorvel_element* next = t.append(cur, t.element(i % 3 ? "d" : "q:d"));
        t.append(cur, t.element("s"));
        cur = next;
    }
    t.append(r, t.element("last"));
    std::string out = write(r);
    EXPECT_EQ(out.substr(0, 120),
              "[<r><raw & kept><!--note--><![CDATA[a]]]]><![CDATA[>b]]>&ent;<?t d?><?t?><lone><&></lone><e></e><d>t<q:d>"
              " <d>t<d> <q:d>t");
    EXPECT_EQ(out.substr(out.size() - 19), "<s/></d><last/></r>");
    write(r, 1);
    write(cur);
}

// Indented: children on lines of their own, blank text dropped, content
// with text kept as it is (and everything inside it), comments and PIs on
// lines of their own; at every start depth, top or not, by any unit.
TEST_F(PlainWalkTree, IndentedLayout) {
    tree_builder t(doc);
    quorvel_element* r = t.root(t.element("r"));
    t.append(r, t.text("\n  "));
    quorvel_element* a = t.append(r, t.element("a"));
    t.attribute(a, "k", "v");
    t.append(a, t.text("leaf"));
    t.append(r, t.text("\n  "));
    t.append(r, t.comment("c"));
    t.append(r, t.pi("p", "d"));
    t.append(r, t.element("empty"));
    quorvel_element* lines = t.append(r, t.element("lines"));
    t.append(lines, t.text(" "));
    t.append(t.append(lines, t.element("x")), t.text("1"));
    quorvel_element* deeper = t.append(lines, t.element("deeper"));
    t.append(deeper, t.element("y"));
    t.append(deeper, t.comment("in"));
    t.append(lines, t.text(" "));
    quorvel_element* mixed = t.append(r, t.element("mixed"));
    t.append(mixed, t.text("a "));
    quorvel_element* b = t.append(mixed, t.element("b"));
    t.append(t.append(b, t.element("i")), t.text("x"));
    t.append(b, t.element("j"));
    t.append(mixed, t.text(" z"));
    t.append(mixed, t.comment("m"));
    t.append(mixed, t.cdata("cd"));
    quorvel_element* after = t.append(r, t.element("after"));
    t.append(after, t.element("e"));
    t.append(r, t.text("\n"));
    std::string out = write(r, 0, 2);
    // Blank text after an end tag gives way to the layout: the line feed
    // is still written.
    EXPECT_EQ(out,
              "[<r>\n  <a k=\"v\">leaf</a>\n"
              "  <!--c-->\n  <?p d?>\n  <empty/>\n"
              "  <lines>\n    <x>1</x>\n    <deeper>\n      <y/>\n      <!--in-->\n    </deeper>\n  </lines>\n"
              "  <mixed>a <b><i>x</i><j/></b> z<!--m--><![CDATA[cd]]></mixed>\n"
              "  <after>\n    <e/>\n  </after>\n</r>")
        << out;
    for (int top : {0, 1})
        for (int depth : {0, 3, -2}) {
            write(r, 0, 3, top, depth);
            write(r, 1, 2, top, depth, "\t-");
            write(lines, 0, 1, top, depth);
            write(mixed, 1, 4, top, depth);
        }
}

// With keep_preserved_space (the serialization methods), both walks add no
// layout where xml:space="preserve" is in effect, on the element or above
// the one written, and lay out again below xml:space="default". The C
// API's pretty printer lays out there too, as libxml2's does.
TEST(PlainWalk, PreservedSpaceGetsNoLayout) {
    const char* xml =
        "<r><p xml:space='preserve'><a> <b/> </a><d xml:space='default'><e/> <f><g/></f></d></p>"
        "<q xml:space='default'><h/></q><s xml:space='&#x70;reserve'><i/></s></r>";
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(xml, std::strlen(xml), &status);
    ASSERT_NE(doc, nullptr);
    quorvel_element* r = quorvel_document_root(doc);
    quorvel_element* p = quorvel_element_first_child_any(r);
    quorvel_element* a = quorvel_element_first_child_any(p);
    auto method = [](quorvel_element* e, int top, int depth) {
        return both_walks([&] {
            ser_buffer b;
            EXPECT_TRUE(ser_buffer_init(&b));
            b.indent = 2;
            b.depth = depth;
            b.keep_preserved_space = 1;
            serialize_element_internal(e, &b, top);
            std::string out(b.data, b.length);
            ser_buffer_free(&b);
            return out;
        });
    };
    EXPECT_EQ(method(r, 1, 0),
              "<r>\n  <p xml:space=\"preserve\"><a> <b/> </a><d xml:space=\"default\">\n      <e/>\n      <f>\n"
              "        <g/>\n      </f>\n    </d></p>\n  <q xml:space=\"default\">\n    <h/>\n  </q>\n"
              "  <s xml:space=\"preserve\"><i/></s>\n</r>");
    // Below the top or not, at any depth: the ancestor's xml:space counts.
    EXPECT_EQ(method(a, 1, 0), "<a> <b/> </a>");
    EXPECT_EQ(method(a, 0, 3), "      <a> <b/> </a>\n");
    // Without the switch, and through the C API: laid out everywhere.
    quorvel_serialize_options indent{2, 0, nullptr};
    EXPECT_EQ(take(quorvel_element_serialize(a, &indent)), "<a>\n  <b/>\n</a>");
    quorvel_document_free(doc);
}

TEST_F(PlainWalkTree, RunningOutOfMemoryGivesNoText) {
    tree_builder t(doc);
    quorvel_element* r = t.root(t.element("r"));
    quorvel_element* cur = r;
    // Deep enough to grow the frame stack and long enough to grow the buffer.
    for (int i = 0; i < 300; i++) {
        cur = t.append(cur, t.element("d"));
        t.attribute(cur, "a", std::string(40, '"').c_str());
        t.append(cur, t.text(std::string(60, '<').c_str()));
    }
    const std::string full = take(quorvel_document_serialize(doc, nullptr));
    ASSERT_GT(full.size(), 50000u);
    // A small output first, so the next buffer starts small and has to grow.
    EXPECT_EQ(take(quorvel_element_serialize(t.element("leaf"), nullptr)), "<leaf/>");
    static thread_local int remaining;
    int failures = 0;
    for (int allowed = 0;; allowed++) {
        remaining = allowed;
        ser_realloc_fn previous = g_ser_realloc;
        g_ser_realloc = [](void* p, size_t n) -> void* { return remaining-- > 0 ? std::realloc(p, n) : nullptr; };
        char* text = quorvel_document_serialize(doc, nullptr);
        g_ser_realloc = previous;
        if (text) {
            EXPECT_EQ(text, full);
            quorvel_free_string(text);
            break;
        }
        failures++;
    }
    EXPECT_GT(failures, 5);
}

}  // namespace

// Names the lenient parser read are written as read by either walk, the
// prefixes its namespace declarations name too ("xmlns:p:a" declares no
// NCName, "p:r" and "q:e" have no binding): the serialization methods'
// form, indented, takes the general walk for an element with a declaration
// and must give what the plain walk gives. A declaration made through the
// tree API with such a prefix is refused by both, naming it.
TEST(PlainWalk, DeclarationPrefixesTheParserReadAreWrittenAsRead) {
    struct read_case {
        const char* xml;
        const char* declared;  // the declaration as it must come out
    } const cases[] = {
        {"<p:r xmlns:p:mlns=\"urn:d\" p:a=\"1\"><c bmlns:q=\"2\"><q:e/></c></p:r>", " xmlns:p:mlns=\"urn:d\""},
        {"<r><c xmlns:a:b:c='urn:c'>t<d/></c></r>", " xmlns:a:b:c=\"urn:c\""},
        {"<r xmlns:x='urn:x'><x:c xmlns:1p='urn:1'><e/></x:c></r>", " xmlns:1p=\"urn:1\""},
        {"<r><c xmlns:p:q='urn:e' xmlns:ok='urn:ok'><ok:e/></c></r>", " xmlns:p:q=\"urn:e\" xmlns:ok=\"urn:ok\""},
    };
    quorvel_serialize_options indent{2, 0, nullptr};
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.xml);
        int status = 0;
        quorvel_document* doc = quorvel_parse_string_flags(c.xml, std::strlen(c.xml), 0, &status);
        ASSERT_NE(doc, nullptr) << quorvel_last_error();
        quorvel_element* root = quorvel_document_root(doc);
        const std::string as_written = both_walks([&] { return take(ser_element_as_written(root, &indent, nullptr)); });
        EXPECT_NE(as_written.find(c.declared), std::string::npos) << as_written;
        compare_forms(doc);
        // Text on lines of its own is the general walk's alone: it writes
        // the declaration too.
        quorvel_serialize_ext_options text_lines{};
        text_lines.indent_text = 1;
        const std::string general = take(quorvel_document_serialize_ext(doc, &indent, &text_lines));
        EXPECT_NE(general.find(c.declared), std::string::npos) << general;
        quorvel_document_free(doc);
    }
}

TEST_F(PlainWalkTree, DeclarationPrefixGivenThroughTheTreeMustBeAnNcname) {
    tree_builder t(doc);
    for (const char* prefix : {"p:a", "1p", "a b"}) {
        quorvel_element* r = t.element("r");
        t.declare(r, prefix, "urn:x");
        t.append(r, t.element("c"));
        expect_refused(r, prefix);
    }
}
