// The output buffer, the escapers and the writers of the non-element node
// kinds, driven directly on a ser_buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "output/output.h"
#include "support/failing_realloc.h"
#include "support/tree_builder.h"

namespace {

using test_support::tree_builder;

// Each test gets a freshly initialised buffer that is freed afterwards; text() copies exactly
// length bytes, so embedded NUL bytes count and the terminator does not.
struct buffer_fixture : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(ser_buffer_init(&b)); }
    void TearDown() override { ser_buffer_free(&b); }
    std::string text() const { return std::string(b.data, b.length); }
    ser_buffer b;
};

using BufferTest = buffer_fixture;

// The buffer starts at 1024 bytes. Two 1000-byte appends need 2001 bytes with the terminator, so
// it doubles once to 2048. The third needs 3001, which is past 2048, so it doubles again to 4096
// rather than growing by only what is missing.
TEST_F(BufferTest, GrowsByDoublingAndKeepsTheTextTerminated) {
    EXPECT_EQ(b.capacity, 1024u);
    std::string chunk(1000, 'x');
    buffer_append_len(&b, chunk.data(), chunk.size());
    buffer_append_len(&b, chunk.data(), chunk.size());
    EXPECT_EQ(b.capacity, 2048u);
    buffer_append_len(&b, chunk.data(), 1000);
    EXPECT_EQ(b.capacity, 4096u);
    EXPECT_EQ(b.length, 3000u);
    EXPECT_EQ(b.data[b.length], '\0');
    EXPECT_FALSE(b.out_of_memory);
}

// While the failing_realloc guard is in scope, growing for the 5000-byte input fails. Both the
// plain append and the escaped append are dropped whole, so "kept" survives, still terminated. The
// later short append fits the existing capacity and succeeds, but the failure flag stays set.
TEST_F(BufferTest, FailedGrowthDropsThatAppendOnlyAndIsRemembered) {
    buffer_append(&b, "kept");
    std::string big(5000, 'y');
    {
        failing_realloc fail(0);
        buffer_append_len(&b, big.data(), big.size());
        ser_append_escaped(&b, big.data(), big.size(), SER_ESCAPE_TEXT);
    }
    EXPECT_EQ(text(), "kept");
    EXPECT_EQ(b.data[b.length], '\0');
    EXPECT_EQ(b.out_of_memory, 1);
    buffer_append(&b, "+more");
    EXPECT_EQ(text(), "kept+more");
    EXPECT_EQ(b.out_of_memory, 1);
    // A buffer that ever failed is never handed out as a success.
    EXPECT_EQ(ser_buffer_take(&b), nullptr);
}

// Every row starts from a new buffer, sets the formatting fields, then appends newline, newline,
// indent. Indent 2 at depth 3 gives six spaces. An indent_string gives one copy per depth level,
// here three tabs. A zero or negative indent suppresses the newlines as well as the indentation.
TEST_F(BufferTest, LineFeedsAndIndentation) {
    struct row {
        int indent, depth, indent_text, html, html_indent;
        const char* indent_string;
        const char* expected;  // after newline, newline, indent
    } rows[] = {
        {2, 3, 0, 0, 0, nullptr, "\n\n      "},
        {2, 3, 1, 0, 0, nullptr, "\n      "},  // no newline right after a newline
        {2, 3, 0, 0, 0, "\t", "\n\n\t\t\t"},
        {2, 3, 0, 1, 0, nullptr, "\n\n"},  // HTML without html_indent: no indentation
        {2, 3, 0, 1, 1, nullptr, "\n\n      "},
        {0, 3, 0, 0, 0, nullptr, ""},
        {-1, 3, 0, 0, 0, "\t", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.expected);
        ser_buffer_free(&b);
        ASSERT_TRUE(ser_buffer_init(&b));
        b.indent = r.indent;
        b.depth = r.depth;
        b.indent_text = r.indent_text;
        b.html = r.html;
        b.html_indent = r.html_indent;
        b.indent_string = r.indent_string;
        buffer_append_newline(&b);
        buffer_append_newline(&b);
        buffer_append_indent(&b);
        EXPECT_EQ(text(), r.expected);
    }
}

// Every row starts from an empty buffer and checks the whole output and the terminator. strlen
// sizes the input, so these rows cannot carry a NUL byte.
TEST_F(BufferTest, EscapingByMode) {
    struct row {
        ser_escape_mode mode;
        const char* in;
        const char* out;
    } rows[] = {
        // Text: every '&' is escaped, so text that looks like a reference survives a round trip.
        {SER_ESCAPE_TEXT, "a&amp;b&#38;c&x;d<e>f\"g'", "a&amp;amp;b&amp;#38;c&amp;x;d&lt;e&gt;f\"g'"},
        {SER_ESCAPE_TEXT, "&", "&amp;"},
        {SER_ESCAPE_TEXT, "a\r\nb\tc", "a&#13;\nb\tc"},
        {SER_ESCAPE_ATTR_XML, "a<b\"c&d\te\nf\rg'h>", "a&lt;b&quot;c&amp;d&#9;e&#10;f&#13;g'h&gt;"},
        {SER_ESCAPE_ATTR_HTML, "a<b\"c&d\te\nf\rg'h>", "a&lt;b&quot;c&amp;d\te\nf&#13;g'h&gt;"},
        {SER_ESCAPE_URI_HTML, "/a b\xC3\xA9?x=1&y=\"2\"<>\x7F\t", "/a%20b%C3%A9?x=1&amp;y=&quot;2&quot;&lt;&gt;%7F%09"},
        // A namespace name is read back as an attribute value: TAB, LF and
        // CR written raw would come back as spaces.
        {SER_ESCAPE_NS_URI, "u\"&<>'\t\n\r", "u&quot;&amp;&lt;&gt;'&#9;&#10;&#13;"},
        // Characters beginning with 0xEF other than U+FFFE and U+FFFF are written as they are.
        {SER_ESCAPE_TEXT, "\xEF\xBC\xA1\xEF\xBF\xBD&", "\xEF\xBC\xA1\xEF\xBF\xBD&amp;"},
        {SER_ESCAPE_ATTR_XML, "\xEF\xBF\xBD\xEF\xA4\x80", "\xEF\xBF\xBD\xEF\xA4\x80"},
        // HTML text takes every character.
        {SER_ESCAPE_TEXT_HTML, "a\x0C\x01\xEF\xBF\xBE<", "a\x0C\x01\xEF\xBF\xBE&lt;"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.in);
        ser_buffer_free(&b);
        ASSERT_TRUE(ser_buffer_init(&b));
        ser_append_escaped(&b, r.in, std::strlen(r.in), r.mode);
        EXPECT_EQ(text(), r.out);
        EXPECT_EQ(b.data[b.length], '\0');
    }
}

// The XML modes refuse what XML cannot hold, leaving the text so far
// terminated and noting the character for the refusal text.
TEST_F(BufferTest, XmlModesRefuseCharactersXmlCannotHold) {
    // in is a std::string, so a row can hold an embedded NUL (three bytes for "a\0b"), which a C
    // string would cut short.
    struct row {
        ser_escape_mode mode;
        std::string in;
        const char* shown;  // the character as the refusal names it
    } rows[] = {
        {SER_ESCAPE_TEXT, std::string("ab\x0C" "c"), "U+000C"},
        {SER_ESCAPE_TEXT, std::string("a\0b", 3), "U+0000"},
        {SER_ESCAPE_TEXT, "a long run of plain text first \x1F", "U+001F"},
        {SER_ESCAPE_TEXT, "x\xEF\xBF\xBE", "U+FFFE"},
        {SER_ESCAPE_ATTR_XML, "v\x01", "U+0001"},
        {SER_ESCAPE_ATTR_XML, "0123456789abcdef0123456789\xEF\xBF\xBFz", "U+FFFF"},
        {SER_ESCAPE_NS_URI, "urn:\x0B", "U+000B"},
    };
    // The refused character is held outside the buffer, so it is cleared before each row. "x" is
    // written first to show that refusal keeps the earlier text terminated. Refusal is reported
    // through out_of_memory, and ser_refused_char_in then builds a message naming the character
    // and the quoted element name.
    for (const row& r : rows) {
        SCOPED_TRACE(r.shown);
        ser_buffer_free(&b);
        ASSERT_TRUE(ser_buffer_init(&b));
        ser_clear_refused_name();
        buffer_append(&b, "x");
        ser_append_escaped(&b, r.in.data(), r.in.size(), r.mode);
        EXPECT_TRUE(b.out_of_memory);
        EXPECT_EQ(b.data[b.length], '\0');
        ASSERT_TRUE(ser_refused_char_in("text in element", "p", 1));
        EXPECT_NE(std::string(ser_refused_name()).find(r.shown), std::string::npos) << ser_refused_name();
        EXPECT_NE(std::string(ser_refused_name()).find("\"p\""), std::string::npos) << ser_refused_name();
    }
    // Clears the shared refusal state so that tests run later start with nothing noted.
    ser_clear_refused_name();
}

// 5000 quotes at six bytes each give 30000 bytes. In the second run each "&\"\x01" triple becomes
// &amp; (5), &quot; (6) and %01 (3). That is 14 bytes per triple, 42000 in all. The URI mode
// percent-encodes the control byte rather than refusing it.
TEST_F(BufferTest, EscapingGrowsAsReplacementsNeedRoom) {
    // Each of these bytes is written six times as long: room must follow the output, not the input.
    std::string quotes(5000, '"');
    ser_append_escaped(&b, quotes.data(), quotes.size(), SER_ESCAPE_URI_HTML);
    EXPECT_EQ(b.length, 30000u);
    EXPECT_EQ(text().substr(0, 12), "&quot;&quot;");
    std::string mixed;
    for (int i = 0; i < 3000; i++) mixed += "&\"\x01";
    ser_buffer_free(&b);
    ASSERT_TRUE(ser_buffer_init(&b));
    ser_append_escaped(&b, mixed.data(), mixed.size(), SER_ESCAPE_URI_HTML);
    EXPECT_EQ(b.length, 3000u * (5 + 6 + 3));
    EXPECT_EQ(text().substr(0, 14), "&amp;&quot;%01");
}

// The escapers check many bytes at a time; every length and every position
// of a special byte must give what a byte-by-byte reading gives.
// The XML modes refuse a character XML cannot hold: kRefused stands for that.
const std::string kRefused = "(refused)";
// These are the three modes for which the reference reading expects refusal instead of output.
bool refuses_characters(ser_escape_mode mode) {
    return mode == SER_ESCAPE_TEXT || mode == SER_ESCAPE_ATTR_XML || mode == SER_ESCAPE_NS_URI;
}
// The first pass applies only to refusing modes. A byte below 0x20 other than TAB, LF and CR
// refuses the whole input, as does EF BF BE or EF BF BF. A lone EF, or EF with too few bytes after
// it, passes through.
std::string reference_escape(const std::string& in, ser_escape_mode mode) {
    if (refuses_characters(mode))
        for (size_t i = 0; i < in.size(); i++) {
            auto c = static_cast<unsigned char>(in[i]);
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return kRefused;
            if (c == 0xEF && i + 2 < in.size() && static_cast<unsigned char>(in[i + 1]) == 0xBF &&
                (static_cast<unsigned char>(in[i + 2]) == 0xBE || static_cast<unsigned char>(in[i + 2]) == 0xBF))
                return kRefused;
        }
    std::string out;
    for (unsigned char c : in) {
        // A double quote is escaped in every mode except the two text modes; a single quote is
        // never escaped.
        bool quote_mode = mode != SER_ESCAPE_TEXT && mode != SER_ESCAPE_TEXT_HTML;
        // This test comes before all the others, so in URI mode space, 0x7F and every byte from
        // 0x80 up become %XX with uppercase hex. For example 0xE9 becomes %E9, while '&' falls
        // through to &amp;.
        if (mode == SER_ESCAPE_URI_HTML && (c < '!' || c > '~')) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '"' && quote_mode) {
            out += "&quot;";
        } else if (c == '\r') {
            out += "&#13;";
        } else if (c == '\t' && (mode == SER_ESCAPE_ATTR_XML || mode == SER_ESCAPE_NS_URI)) {
            out += "&#9;";
        } else if (c == '\n' && (mode == SER_ESCAPE_ATTR_XML || mode == SER_ESCAPE_NS_URI)) {
            out += "&#10;";
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The check covers all six modes, lengths 1 to 40 across several sixteen-byte blocks, and every
// position. The leading "x" shows that escaping appends rather than overwrites.
TEST_F(BufferTest, EscapingMatchesAByteByByteReadingAtEveryLengthAndPosition) {
    const ser_escape_mode modes[] = {SER_ESCAPE_TEXT, SER_ESCAPE_ATTR_XML, SER_ESCAPE_ATTR_HTML, SER_ESCAPE_URI_HTML,
                                     SER_ESCAPE_NS_URI, SER_ESCAPE_TEXT_HTML};
    // Space, 0x7F and 0xE9 exercise the URI percent path, and a lone 0xEF must not be taken for
    // the start of a refused character.
    const char specials[] = {'&', '<', '>', '"', '\r', '\t', '\n', ' ', '\x01', '\x0C', '\x7F', '\xE9', '\xEF', '\''};
    for (ser_escape_mode mode : modes) {
        for (size_t len = 1; len <= 40; len++) {
            for (size_t pos = 0; pos < len; pos++) {
                for (char special : specials) {
                    // The special byte goes at pos and at len-1-pos/2. For len 10 and pos 4 that
                    // is positions 4 and 7; for len 1 both land on position 0, leaving one special
                    // byte.
                    std::string in(len, 'a');
                    in[pos] = special;
                    in[len - 1 - pos / 2] = special;
                    ser_buffer_free(&b);
                    ASSERT_TRUE(ser_buffer_init(&b));
                    buffer_append(&b, "x");
                    ser_append_escaped(&b, in.data(), in.size(), mode);
                    const std::string expected = reference_escape(in, mode);
                    if (expected == kRefused) {
                        // On refusal only the flag is checked; the reference reading says nothing
                        // about how much partial text precedes it.
                        ASSERT_TRUE(b.out_of_memory) << "mode " << mode << " length " << len << " position " << pos;
                        continue;
                    }
                    ASSERT_EQ(text(), "x" + expected)
                        << "mode " << mode << " length " << len << " position " << pos << " byte " << int(special);
                }
            }
        }
    }
}

// The short-value form the plain walk uses: the bytes escaped into a
// reservation of n + kSerEscapeSlack, growing from there.
template <ser_escape_mode M>
void append_escaped_short(ser_buffer* b, const std::string& in) {
    // The extra byte beyond the slack leaves room for the terminator written after the escaped
    // text.
    ASSERT_TRUE(buffer_ensure_capacity(b, in.size() + kSerEscapeSlack + 1));
    // escape_into_short returns the new end of the text, or null on refusal. It neither terminates
    // nor updates length, so the caller does both.
    char* out = ser_escape::escape_into_short<M>(b, b->data + b->length, in.data(), in.size(), 0);
    if (!out) return;  // a refused character: out_of_memory tells
    *out = '\0';
    b->length = static_cast<size_t>(out - b->data);
}

// Maps the runtime mode onto the matching template instance; the switch has one case for each of
// the six modes listed in the tests.
void append_escaped_short(ser_buffer* b, const std::string& in, ser_escape_mode mode) {
    switch (mode) {
        case SER_ESCAPE_TEXT: return append_escaped_short<SER_ESCAPE_TEXT>(b, in);
        case SER_ESCAPE_ATTR_XML: return append_escaped_short<SER_ESCAPE_ATTR_XML>(b, in);
        case SER_ESCAPE_ATTR_HTML: return append_escaped_short<SER_ESCAPE_ATTR_HTML>(b, in);
        case SER_ESCAPE_URI_HTML: return append_escaped_short<SER_ESCAPE_URI_HTML>(b, in);
        case SER_ESCAPE_NS_URI: return append_escaped_short<SER_ESCAPE_NS_URI>(b, in);
        case SER_ESCAPE_TEXT_HTML: return append_escaped_short<SER_ESCAPE_TEXT_HTML>(b, in);
    }
}

// Runs of special bytes of every density, escaped into buffers filled to
// every point of their block, so that growth comes at every step of the
// sixteen-byte loop; both entry forms against the byte-by-byte reading.
TEST_F(BufferTest, EscapingDenseAndSparseRunsWhileGrowing) {
    const ser_escape_mode modes[] = {SER_ESCAPE_TEXT, SER_ESCAPE_ATTR_XML, SER_ESCAPE_ATTR_HTML, SER_ESCAPE_URI_HTML,
                                     SER_ESCAPE_NS_URI, SER_ESCAPE_TEXT_HTML};
    // 0xEF 0xBF 0xBE and 0xEF 0xBF 0xBF (U+FFFE, U+FFFF) come up among the rest.
    const char specials[] = "&<>\"\r\t\n \x01\x7F\xE9'\xEF\xBF\xBE";
    // A fixed seed makes every round repeatable, so a failing mode and round number reproduce
    // exactly.
    std::mt19937 rng(20240611);
    for (ser_escape_mode mode : modes) {
        for (int round = 0; round < 2000; round++) {
            // A special byte is chosen when rng()%4 is below density. With density 0 none are
            // chosen; with density 4 every byte is chosen, since the remainder never reaches 4.
            const size_t len = rng() % 120;
            const unsigned density = rng() % 5;  // 0: none, 4: nearly all
            std::string in;
            for (size_t i = 0; i < len; i++)
                in += rng() % 4 < density ? specials[rng() % (sizeof specials - 1)] : static_cast<char>('a' + rng() % 26);
            // A fill of 0 to 1099 bytes puts the start of the escaped text on both sides of the
            // initial 1024-byte capacity. Growth therefore happens at varying points during
            // escaping.
            const std::string fill(rng() % 1100, 'f');
            // Both entry forms run on the same input and fill, each from a new buffer, and must
            // agree with the reference and with each other.
            for (bool short_form : {false, true}) {
                ser_buffer_free(&b);
                ASSERT_TRUE(ser_buffer_init(&b));
                buffer_append(&b, fill.c_str());
                if (short_form)
                    append_escaped_short(&b, in, mode);
                else
                    ser_append_escaped(&b, in.data(), in.size(), mode);
                const std::string expected = reference_escape(in, mode);
                if (expected == kRefused) {
                    ASSERT_TRUE(b.out_of_memory) << "mode " << mode << " round " << round;
                    ASSERT_EQ(b.data[b.length], '\0');
                    continue;
                }
                ASSERT_FALSE(b.out_of_memory);
                ASSERT_EQ(text(), fill + expected)
                    << "mode " << mode << " round " << round << (short_form ? " short form" : "");
                ASSERT_EQ(b.data[b.length], '\0');
            }
        }
    }
}

// emit_escaped_inline writes into caller memory with no capacity check and returns the end pointer
// without terminating. The array allows six bytes per input byte, well over what the eleven input
// bytes need.
TEST(InlineEscaper, WritesTheTextRule) {
    const char* in = "x&amp;y\r<z>";
    char out[6 * 12];
    char* end = emit_escaped_inline(out, in, std::strlen(in));
    EXPECT_EQ(std::string(out, end), "x&amp;amp;y&#13;&lt;z&gt;");
}

// ---- Node-kind writers -----------------------------------------------------------------

struct NodeWriterTest : buffer_fixture {
    // The document is created after the buffer and freed before it, in reverse order of setup.
    void SetUp() override {
        buffer_fixture::SetUp();
        doc = quorvel_document_create();
        ASSERT_NE(doc, nullptr);
    }
    void TearDown() override {
        quorvel_document_free(doc);
        buffer_fixture::TearDown();
    }
    // write empties the buffer in place, keeping its capacity and formatting flags. It then
    // dispatches through the vtable chosen by the node's kind, so each node kind's own writer
    // produces the text.
    std::string write(const void* node) {
        b.length = 0;
        b.data[0] = '\0';
        auto* n = static_cast<const quorvel_node*>(node);
        g_node_vtables[n->kind]->serialize(n, &b);
        return text();
    }
    quorvel_document* doc = nullptr;
};

// Text nodes follow the text escaping rule unless kTextNoEscape is set, in which case the content
// is written raw. A comment whose content is null writes nothing, while empty content still writes
// the delimiters. Inside CDATA each "]]>" is split into "]]" and a new section that begins with
// ">". The builder's comment call also makes CDATA and entity-reference nodes.
TEST_F(NodeWriterTest, LeafKinds) {
    tree_builder t(doc);
    EXPECT_EQ(write(t.text("a&amp;b<c>\r")), "a&amp;amp;b&lt;c&gt;&#13;");
    quorvel_text* raw = t.text("<b>&amp;");
    raw->head.flags |= kTextNoEscape;
    EXPECT_EQ(write(raw), "<b>&amp;");
    EXPECT_EQ(write(t.text("")), "");
    EXPECT_EQ(write(t.comment("c")), "<!--c-->");
    EXPECT_EQ(write(t.comment("")), "<!---->");
    quorvel_comment* no_content = t.comment("");
    no_content->content = nullptr;
    EXPECT_EQ(write(no_content), "");
    EXPECT_EQ(write(t.comment("]]>", QUORVEL_NODE_CDATA)), "<![CDATA[]]]]><![CDATA[>]]>");
    EXPECT_EQ(write(t.comment("a]]>b]]>", QUORVEL_NODE_CDATA)), "<![CDATA[a]]]]><![CDATA[>b]]]]><![CDATA[>]]>");
    EXPECT_EQ(write(t.comment("", QUORVEL_NODE_CDATA)), "<![CDATA[]]>");
    EXPECT_EQ(write(t.comment("amp", QUORVEL_NODE_ENTITY_REF)), "&amp;");
    // A processing instruction with empty or null data gets no space before "?>"; one with no
    // target writes nothing.
    EXPECT_EQ(write(t.pi("t", "")), "<?t?>");
    EXPECT_EQ(write(t.pi("t", nullptr)), "<?t?>");
    EXPECT_EQ(write(t.pi("t", "d")), "<?t d?>");
    EXPECT_EQ(write(t.pi(nullptr, "d")), "");
    // html stays set for the rest of this test because write does not reset it. An HTML processing
    // instruction closes with ">" alone, and the document node itself writes nothing.
    b.html = 1;
    EXPECT_EQ(write(t.pi("t", "")), "<?t>");
    EXPECT_EQ(write(quorvel_document_node(doc)), "");
}

// A public id is written with PUBLIC and is followed by the system id when one is present. A
// system id alone uses SYSTEM, and it is single-quoted when it contains a double quote. A subset
// of only whitespace is dropped. Otherwise the subset is trimmed and each declaration put on its
// own line inside the brackets. Without a name nothing is written.
TEST_F(NodeWriterTest, Doctypes) {
    tree_builder t(doc);
    struct row {
        const char *name, *pub, *sys, *subset, *expected;
    } rows[] = {
        {"r", nullptr, nullptr, nullptr, "<!DOCTYPE r>"},
        {"html", "-//W3C//DTD XHTML 1.0 Strict//EN", nullptr, nullptr,
         "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">"},
        {"html", "p", "s.dtd", nullptr, "<!DOCTYPE html PUBLIC \"p\" \"s.dtd\">"},
        {"r", nullptr, "r.dtd", nullptr, "<!DOCTYPE r SYSTEM \"r.dtd\">"},
        {"r", nullptr, "say\"hi\".dtd", nullptr, "<!DOCTYPE r SYSTEM 'say\"hi\".dtd'>"},
        {"r", nullptr, nullptr, " \n\t\r ", "<!DOCTYPE r>"},
        {"r", nullptr, nullptr, "\n <!ELEMENT r ANY><!ATTLIST r a CDATA #IMPLIED>\n",
         "<!DOCTYPE r [\n<!ELEMENT r ANY>\n<!ATTLIST r a CDATA #IMPLIED>\n]>"},
        {nullptr, nullptr, "x", nullptr, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.expected);
        EXPECT_EQ(write(t.doctype(r.name, r.pub, r.sys, r.subset)), r.expected);
    }
}

TEST_F(NodeWriterTest, CdataCheckedAndMeta) {
    // Whitespace-only text goes out unwrapped and empty text writes nothing. Other text is wrapped
    // in CDATA with "]]>" split, as in the CDATA node writer.
    emit_cdata_checked(&b, " \t\n", 3);
    emit_cdata_checked(&b, "", 0);
    emit_cdata_checked(&b, "a]]>b", 5);
    EXPECT_EQ(text(), " \t\n<![CDATA[a]]]]><![CDATA[>b]]>");
    // Only the length is reset; the next append overwrites the old bytes.
    b.length = 0;
    // With no meta_charset set the meta tag names UTF-8; once it is set, that value is written
    // instead.
    emit_xhtml_meta(&b);
    b.meta_charset = "ISO-8859-1";
    emit_xhtml_meta(&b);
    EXPECT_EQ(text(),
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />"
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\" />");
}

}  // namespace
