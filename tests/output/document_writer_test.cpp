// The public serialize and save functions: prolog layout, option records,
// the caller-buffer protocol, files, and failure when memory runs out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/core.h"
#include "output/output.h"
#include "support/failing_realloc.h"
#include "support/file_text.h"
#include "support/tree_builder.h"
#include "support/scratch_dir.h"

namespace {

using test_support::tree_builder;

// Returns the text and frees it with quorvel_free_string; a NULL fails the EXPECT and becomes
// "<NULL>", so the caller's equality check fails with a readable value.
std::string take(char* s) {
    EXPECT_NE(s, nullptr);
    std::string r = s ? s : "<NULL>";
    quorvel_free_string(s);
    return r;
}

using test_support::read_file;

// Each test gets a new empty document, freed in TearDown; trees built with tree_builder hang off
// it and are freed with it.
struct DocumentWriterTest : ::testing::Test {
    void SetUp() override {
        doc = quorvel_document_create();
        ASSERT_NE(doc, nullptr);
    }
    void TearDown() override { quorvel_document_free(doc); }
    quorvel_document* doc = nullptr;
};

TEST_F(DocumentWriterTest, RootAloneHasNoTrailingLineFeed) {
    tree_builder t(doc);
    quorvel_element* r = t.root(t.element("r"));
    t.append(r, t.element("a"));
    EXPECT_EQ(take(quorvel_document_serialize(doc, nullptr)), "<r><a/></r>");
    // The option record as these tests fill it is {indent width, ask for a declaration, encoding}.
    quorvel_serialize_options indent{2, 0, nullptr};
    EXPECT_EQ(take(quorvel_document_serialize(doc, &indent)), "<r>\n  <a/>\n</r>");
}

TEST_F(DocumentWriterTest, Declaration) {
    tree_builder t(doc);
    t.root(t.element("r"));
    // Asking for a declaration on a document that has none writes the version alone, with no
    // encoding or standalone.
    quorvel_serialize_options ask{0, 1, nullptr};
    EXPECT_EQ(take(quorvel_document_serialize(doc, &ask)), "<?xml version=\"1.0\"?><r/>");
    // A declared version makes the declaration appear with null options, and standalone 1 is
    // written as standalone="yes".
    t.declaration("1.0", "windows-1252", 1);
    EXPECT_EQ(take(quorvel_document_serialize(doc, nullptr)),
              "<?xml version=\"1.0\" encoding=\"windows-1252\" standalone=\"yes\"?><r/>");
    // The text is UTF-8, whatever the caller names: so says the declaration.
    quorvel_serialize_options utf16{0, 0, "UTF-16"};
    // Naming UTF-16 still gives UTF-8 text, so the declaration names UTF-8; the document's
    // standalone is kept.
    EXPECT_EQ(take(quorvel_document_serialize(doc, &utf16)),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><r/>");
    // Version null, standalone 0: with null options nothing is declared; when asked, the encoding
    // appears but standalone="no" does not.
    t.declaration(nullptr, "UTF-8", 0);
    // Without a version there is no declaration unless asked for, and never a standalone.
    EXPECT_EQ(take(quorvel_document_serialize(doc, nullptr)), "<r/>");
    EXPECT_EQ(take(quorvel_document_serialize(doc, &ask)), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>");
}

// An encoding the writer does not encode falls back to UTF-8 in both entry points. Encodings it
// does encode keep their spelling, so "latin1" stays lowercase.
TEST_F(DocumentWriterTest, DeclarationNeverNamesAnEncodingTheBytesAreNotIn) {
    tree_builder t(doc);
    t.root(t.element("r"));
    struct row {
        const char* declared;
        const char* written;
    } rows[] = {{"UTF-16LE", "UTF-8"},        {"UTF-16BE", "UTF-8"}, {"ISO-8859-1", "ISO-8859-1"},
                {"utf-16", "UTF-8"},          {"UTF-8", "UTF-8"},    {"latin1", "latin1"},
                {"Shift_JIS", "UTF-8"},       {"EUC-JP", "UTF-8"},   {"US-ASCII", "US-ASCII"},
                {"windows-1252", "windows-1252"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.declared);
        // Standalone -1 writes no standalone pseudo-attribute, as the expected strings show.
        t.declaration("1.0", r.declared, -1);
        EXPECT_EQ(take(quorvel_document_serialize(doc, nullptr)),
                  std::string("<?xml version=\"1.0\" encoding=\"") + r.written + "\"?><r/>");
        EXPECT_EQ(take(quorvel_serialize_document(doc)),
                  std::string("<?xml version=\"1.0\" encoding=\"") + r.written + "\"?><r/>");
    }
    // An encoding the caller names is written as given.
    quorvel_serialize_options latin{0, 0, "ISO-8859-1"};
    EXPECT_EQ(take(quorvel_document_serialize(doc, &latin)), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r/>");
}

TEST_F(DocumentWriterTest, PrologLayout) {
    tree_builder t(doc);
    t.declaration("1.0", nullptr, -1);
    t.doctype("r", nullptr, "r.dtd", nullptr);
    t.top_level(t.comment("before"));
    t.top_level(t.pi("pi", "x"));
    quorvel_element* r = t.root(t.element("r"));
    t.append(r, t.element("a"));
    t.top_level(t.comment("after"));
    quorvel_serialize_options indent{2, 0, nullptr};
    // When indenting, each prolog item gets its own line, but the trailing comment follows "</r>"
    // directly and only ends with a line feed.
    EXPECT_EQ(take(quorvel_document_serialize(doc, &indent)),
              "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"r.dtd\">\n<!--before-->\n<?pi x?>\n<r>\n  <a/>\n</r>"
              "<!--after-->\n");
    EXPECT_EQ(take(quorvel_document_serialize(doc, nullptr)),
              "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"r.dtd\"><!--before--><?pi x?><r><a/></r><!--after-->");
    // Clearing the flag drops the declaration even though the version is still set; the rest of
    // the layout is unchanged.
    doc->has_declaration = 0;
    EXPECT_EQ(take(quorvel_document_serialize(doc, &indent)),
              "<!DOCTYPE r SYSTEM \"r.dtd\">\n<!--before-->\n<?pi x?>\n<r>\n  <a/>\n</r><!--after-->\n");
}

// In HTML output the top-level processing instruction ends with "?>", the one inside html ends
// with ">", and br is written as a void tag with no close.
TEST_F(DocumentWriterTest, TopLevelPisEndAsXmlInHtmlOutput) {
    tree_builder t(doc);
    t.top_level(t.pi("xml-stylesheet", "href=\"s.css\""));
    quorvel_element* r = t.root(t.element("html"));
    t.append(r, t.pi("php", "echo 1"));
    t.append(r, t.element("br"));
    EXPECT_EQ(take(quorvel_document_serialize_html(doc, nullptr)),
              "<?xml-stylesheet href=\"s.css\"?><html><?php echo 1><br></html>");
}

TEST_F(DocumentWriterTest, ExtendedSettingsOfTheTransformOutput) {
    tree_builder t(doc);
    quorvel_element* html = t.root(t.element("html"));
    quorvel_element* head = t.append(html, t.element("head"));
    t.append(t.append(head, t.element("script")), t.text("a<b"));
    t.append(t.append(html, t.element("body")), t.text("x"));
    // Value-initialised, so every field not set below is zero.
    serialize_ex_options ex{};
    ex.xhtml = 1;
    ex.method = -1;
    quorvel_serialize_options latin{0, 0, "ISO-8859-1"};
    // xhtml=1 adds the XHTML namespace on html and, as the first child of head, a meta naming the
    // caller's encoding; the script text stays escaped.
    EXPECT_EQ(take(quorvel_document_serialize_ex(doc, &latin, &ex)),
              "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><meta http-equiv=\"Content-Type\" "
              "content=\"text/html; charset=ISO-8859-1\" /><script>a&lt;b</script></head><body>x</body></html>");
    ex.xhtml = 0;
    // With method 1 the script text is written raw ("a<b"), and the text of body, named in
    // cdata_names, becomes a CDATA section.
    ex.method = 1;
    const char* cdata[] = {"body"};
    ex.cdata_names = cdata;
    ex.cdata_count = 1;
    EXPECT_EQ(take(quorvel_document_serialize_ex(doc, nullptr, &ex)),
              "<html><head><script>a<b</script></head><body><![CDATA[x]]></body></html>");
}

// With no root element every form gives NULL, as do null documents.
TEST_F(DocumentWriterTest, DocumentsWithoutRoot) {
    EXPECT_EQ(quorvel_document_serialize(doc, nullptr), nullptr);
    EXPECT_EQ(quorvel_document_serialize(nullptr, nullptr), nullptr);
    EXPECT_EQ(quorvel_serialize_document(nullptr), nullptr);
    tree_builder t(doc);
    t.top_level(t.comment("only"));
    // The top-level "\n" text is not written, and the instruction with empty data comes out as
    // "<?p?>", with no space. Indenting adds no line breaks here.
    t.top_level(t.text("\n"));
    t.top_level(t.pi("p", ""));
    quorvel_serialize_options indent{2, 0, nullptr};
    EXPECT_EQ(take(quorvel_document_serialize(doc, &indent)), "<!--only--><?p?>");
    // Version 1.1 with standalone 0 writes encoding="UTF-8" and standalone="no" when options are
    // null.
    t.declaration("1.1", nullptr, 0);
    EXPECT_EQ(take(quorvel_document_serialize(doc, nullptr)),
              "<?xml version=\"1.1\" encoding=\"UTF-8\" standalone=\"no\"?><!--only--><?p?>");
    // With the indent record, whose declaration field is 0, this rootless document is written with
    // no declaration at all.
    EXPECT_EQ(take(quorvel_document_serialize(doc, &indent)), "<!--only--><?p?>");
}

TEST_F(DocumentWriterTest, ExtensionRecordIsReadOnlyAsFarAsItsStatedSize) {
    quorvel_document* h = quorvel_document_create_html();
    ASSERT_NE(h, nullptr);
    {
        tree_builder t(h);
        quorvel_element* r = t.root(t.element("r"));
        t.append(r, t.text("x"));
        t.append(r, t.element("br"));
    }
    quorvel_serialize_options indent{1, 0, nullptr};
    // The stated size decides how many fields are read. With the pointer member aligned to 8
    // bytes, 20 bytes reach through the third field and 24 through the fourth, the -1.
    quorvel_serialize_ext_options ext{1, "\t", 1, -1, 0};
    EXPECT_EQ(take(quorvel_document_serialize(h, nullptr)), "<r>x<br></r>");
    // At 20 bytes the fourth field is not read, so the HTML document keeps "<br>".
    EXPECT_EQ(take(quorvel_document_serialize_ext_sized(h, nullptr, &ext, 20)), "<r>x<br></r>");
    // At 24 bytes the -1 is read, and br gets an explicit "</br>".
    EXPECT_EQ(take(quorvel_document_serialize_ext_sized(h, nullptr, &ext, 24)), "<r>x<br></br></r>");
    // Three bytes cover no field at all, so even with the indent record the output is unindented.
    EXPECT_EQ(take(quorvel_document_serialize_ext_sized(h, &indent, &ext, 3)), "<r>x<br></r>");
    EXPECT_EQ(take(quorvel_document_serialize_ext(h, &indent, &ext)), "<r>\n\tx\n\t<br></br>\n</r>");
    EXPECT_EQ(take(quorvel_document_serialize_ext(h, nullptr, nullptr)), "<r>x<br></r>");
    quorvel_document_free(h);

    tree_builder t(doc);
    t.root(t.element("br"));
    // A fourth field of 1 writes this XML document in the HTML form, the same as
    // quorvel_document_serialize_html. At 23 bytes that field is cut off, so the XML form "<br/>"
    // returns.
    quorvel_serialize_ext_options html{0, nullptr, 0, 1, 0};
    EXPECT_EQ(take(quorvel_document_serialize_ext(doc, nullptr, &html)), "<br>");
    EXPECT_EQ(take(quorvel_document_serialize_html(doc, nullptr)), "<br>");
    EXPECT_EQ(take(quorvel_document_serialize_ext_sized(doc, nullptr, &html, 23)), "<br/>");
}

TEST_F(DocumentWriterTest, ElementForms) {
    tree_builder t(doc);
    quorvel_element* r = t.root(t.element("r"));
    quorvel_element* br = t.append(r, t.element("br"));
    t.attribute(br, "src", "a b");
    // The declaration flag and "latin1" have no visible effect on element output: no declaration
    // appears.
    quorvel_serialize_options indent{2, 1, "latin1"};
    EXPECT_EQ(take(quorvel_element_serialize(r, nullptr)), "<r><br src=\"a b\"/></r>");
    EXPECT_EQ(take(quorvel_element_serialize(r, &indent)), "<r>\n  <br src=\"a b\"/>\n</r>");
    quorvel_serialize_ext_options xml_minus{0, nullptr, 0, -1, 0};
    // With -1 the element alone is written with the space in src as "%20" and no close tag; the
    // 20-byte form below drops that field.
    EXPECT_EQ(take(quorvel_element_serialize_ext(br, nullptr, &xml_minus)), "<br src=\"a%20b\">");
    EXPECT_EQ(take(quorvel_element_serialize_ext_sized(br, nullptr, &xml_minus, 20)), "<br src=\"a b\"/>");
    EXPECT_EQ(take(quorvel_element_serialize_ext(br, nullptr, nullptr)), "<br src=\"a b\"/>");
    EXPECT_EQ(quorvel_element_serialize(nullptr, nullptr), nullptr);
    // An element without a name is refused by every form: NULL (0 from
    // the two-call form) and the reason in the last error.
    quorvel_element* unnamed = t.element("x");
    // Clearing the name directly, behind the API, must make every form fail with this exact
    // message instead of writing an empty tag.
    unnamed->name = 0;
    EXPECT_EQ(quorvel_element_serialize(unnamed, nullptr), nullptr);
    EXPECT_STREQ(quorvel_last_error(), "serialize: the element has no name");
    EXPECT_EQ(quorvel_element_serialize_ext(unnamed, nullptr, &xml_minus), nullptr);
    size_t len = 99;
    // The two-call form reports the refusal as a return of 0 rather than a size.
    EXPECT_EQ(quorvel_element_serialize_into(unnamed, nullptr, 0, &len, nullptr), 0u);
}

// An element given the name "" through the API has no start tag to write:
// every form refuses it, alone or as the root, with the reason in the last
// error, rather than giving text that reads back as something else.
TEST_F(DocumentWriterTest, ElementNamedEmptyIsRefused) {
    // Neither creating with "" nor renaming to "" is refused; the refusal comes only when writing.
    quorvel_document* d = quorvel_document_create();
    ASSERT_NE(d, nullptr);
    quorvel_element* made = quorvel_element_create(d, "");
    quorvel_element* renamed = quorvel_element_create(d, "r");
    ASSERT_NE(made, nullptr);
    // Renamed after creation, so this case covers a name emptied by the setter rather than given
    // at creation.
    ASSERT_EQ(quorvel_element_set_name(renamed, ""), QUORVEL_OK);
    quorvel_serialize_ext_options html{0, nullptr, 0, 1, 0};
    for (quorvel_element* e : {made, renamed}) {
        EXPECT_EQ(quorvel_element_serialize(e, nullptr), nullptr);
        EXPECT_NE(std::string(quorvel_last_error()).find("serialize"), std::string::npos) << quorvel_last_error();
        EXPECT_EQ(quorvel_element_serialize_ext(e, nullptr, &html), nullptr);
        size_t len = 99;
        EXPECT_EQ(quorvel_element_serialize_into(e, nullptr, 0, &len, nullptr), 0u);
    }
    ASSERT_EQ(quorvel_document_set_root(d, renamed), QUORVEL_OK);
    EXPECT_EQ(quorvel_document_serialize(d, nullptr), nullptr);
    EXPECT_NE(std::string(quorvel_last_error()).find("serialize"), std::string::npos) << quorvel_last_error();
    quorvel_document_free(d);
}

TEST_F(DocumentWriterTest, IntoProtocol) {
    tree_builder t(doc);
    quorvel_element* r = t.root(t.element("r"));
    t.append(r, t.text("hello"));
    const std::string expected = "<r>hello</r>";
    size_t len = 0;
    // The return is the bytes needed including the terminator: 12 characters give 13, with no
    // buffer at all.
    ASSERT_EQ(quorvel_element_serialize_into(r, nullptr, 0, nullptr, nullptr), expected.size() + 1);
    char buf[64];
    std::memset(buf, 'Z', sizeof buf);
    // The same 13 is returned for a 12-byte buffer, and len gets the text length without the
    // terminator. Nothing is copied, so a caller can size and retry.
    EXPECT_EQ(quorvel_element_serialize_into(r, buf, expected.size(), &len, nullptr), expected.size() + 1);
    EXPECT_EQ(len, expected.size());
    EXPECT_EQ(buf[0], 'Z');  // one byte short: nothing copied
    EXPECT_EQ(quorvel_element_serialize_into(r, buf, expected.size() + 1, &len, nullptr), expected.size() + 1);
    EXPECT_STREQ(buf, expected.c_str());
    std::memset(buf, 'Z', sizeof buf);
    EXPECT_EQ(quorvel_document_serialize_into(doc, buf, sizeof buf, &len, nullptr), expected.size() + 1);
    EXPECT_STREQ(buf, expected.c_str());
    // Null documents and elements, and a document without a root, return 0, which no real output
    // can return since it always counts the terminator.
    EXPECT_EQ(quorvel_document_serialize_into(nullptr, buf, sizeof buf, &len, nullptr), 0u);
    EXPECT_EQ(quorvel_element_serialize_into(nullptr, buf, sizeof buf, &len, nullptr), 0u);
    quorvel_document* empty = quorvel_document_create();
    EXPECT_EQ(quorvel_document_serialize_into(empty, buf, sizeof buf, &len, nullptr), 0u);
    quorvel_document_free(empty);
}

TEST_F(DocumentWriterTest, SaveFiles) {
    scratch_dir scratch("quorvel_save");
    ASSERT_TRUE(scratch.ok());
    const char* dir = scratch.path.c_str();
    const std::string path = std::string(dir) + "/out.xml";
    // Saving a rootless document is refused before any file is made.
    EXPECT_EQ(quorvel_document_save_file(doc, path.c_str(), nullptr), QUORVEL_ERR_INVALID_ARGUMENT);
    tree_builder t(doc);
    quorvel_element* r = t.root(t.element("r"));
    t.append(r, t.element("br"));
    EXPECT_EQ(quorvel_document_save_file(nullptr, path.c_str(), nullptr), QUORVEL_ERR_NULL_ARGUMENT);
    EXPECT_EQ(quorvel_document_save_file(doc, nullptr, nullptr), QUORVEL_ERR_NULL_ARGUMENT);
    EXPECT_EQ(quorvel_document_save_file(doc, path.c_str(), nullptr), QUORVEL_OK);
    EXPECT_EQ(read_file(path), "<r><br/></r>");
    EXPECT_EQ(quorvel_document_save_html(doc, path.c_str(), nullptr), QUORVEL_OK);
    // The HTML save overwrites the XML file written just before, with br in its void form.
    EXPECT_EQ(read_file(path), "<r><br></r>");
    EXPECT_EQ(quorvel_document_save_file(doc, (std::string(dir) + "/missing/out.xml").c_str(), nullptr),
              QUORVEL_ERR_IO);
    // Writes to /dev/full fail with no space left, so a failure while writing, not only at open,
    // must give QUORVEL_ERR_IO.
    EXPECT_EQ(quorvel_document_save_file(doc, "/dev/full", nullptr), QUORVEL_ERR_IO);
}

// ---- Out of memory ---------------------------------------------------------------------

TEST_F(DocumentWriterTest, RunningOutOfMemoryFailsTheCallInsteadOfTruncating) {
    // Each of the 300 levels writes 40 quotes as "&quot;" (240 bytes) and 60 '<' as "&lt;" (240
    // bytes). That is about 148,000 bytes in all, well past the 50000 asserted below.
    tree_builder t(doc);
    quorvel_element* r = t.root(t.element("r"));
    const char* names[] = {"c"};
    quorvel_element* cur = r;
    // Deep enough to grow the frame stack, long enough to grow the buffer,
    // and a CDATA-section element to grow its gathering block.
    for (int i = 0; i < 300; i++) {
        // Level 150 is named "c", which matches cdata_names, so its 60 '<' go raw into a CDATA
        // section.
        cur = t.append(cur, t.element(i == 150 ? "c" : "d"));
        t.attribute(cur, "a", std::string(40, '"').c_str());
        t.append(cur, t.text(std::string(60, '<').c_str()));
    }
    serialize_ex_options ex{};
    ex.cdata_names = names;
    ex.cdata_count = 1;
    const std::string full = take(quorvel_document_serialize_ex(doc, nullptr, &ex));
    ASSERT_GT(full.size(), 50000u);
    // A small output first, so the buffer starts small and has to grow.
    quorvel_element* leaf = t.element("leaf");
    EXPECT_EQ(take(quorvel_element_serialize(leaf, nullptr)), "<leaf/>");
    int failures = 0;
    // The number of allocations let through rises until the call succeeds. Every failing call must
    // return NULL, never a shortened string, and the first success must equal the full text.
    for (int allowed = 0;; allowed++) {
        char* text;
        {
            // The guard is scoped, so the comparison and the free that follow run with allocation
            // working again.
            failing_realloc fail(allowed);
            text = quorvel_document_serialize_ex(doc, nullptr, &ex);
        }
        if (text) {
            EXPECT_EQ(text, full);
            quorvel_free_string(text);
            break;
        }
        failures++;
    }
    // More than five failures shows the output grew through at least six allocations, so failure
    // was tried at several depths.
    EXPECT_GT(failures, 5);
    {
        // Under the same limit the element form returns NULL and the two-call form returns 0. The
        // save reports QUORVEL_ERR_MEMORY and, as the access check shows, creates no file.
        failing_realloc fail(3);
        EXPECT_EQ(quorvel_element_serialize(r, nullptr), nullptr);
        EXPECT_EQ(quorvel_document_save_file(doc, "/tmp/quorvel_never_written.xml", nullptr), QUORVEL_ERR_MEMORY);
        EXPECT_EQ(quorvel_element_serialize_into(r, nullptr, 0, nullptr, nullptr), 0u);
    }
    EXPECT_NE(access("/tmp/quorvel_never_written.xml", F_OK), 0);
}

// A document whose elements each got a declared default holding '&': each
// value is checked against its own start tag as written, read once per
// element, so four times the elements cost about four times the steps,
// where a search of the declarations or the elements would cost sixteen.
TEST(DocumentWriter, DefaultedDocumentsAreWrittenInLinearWork) {
    // Holds the counter steps for n=2000 and for n=8000; each covers two serialisations.
    uint64_t work[2];
    for (int k = 0; k < 2; k++) {
        // 2000 << 0 is 2000 and 2000 << 2 is 8000, so the second document has four times the
        // elements.
        const int n = 2000 << (2 * k);
        std::string text = "<!DOCTYPE r [";
        for (int i = 0; i < n; i++)
            text += "<!ELEMENT e" + std::to_string(i) + " EMPTY><!ATTLIST e" + std::to_string(i) + " a CDATA 'v&amp;'>";
        text += "]><r>";
        for (int i = 0; i < n; i++) text += "<e" + std::to_string(i) + "/>";
        text += "</r>";
        int status = -1;
        // With QUORVEL_PARSE_DTD_DEFAULTS each element gets a="v&" from its ATTLIST, and the
        // writer must give it back as "v&amp;".
        quorvel_document* doc = quorvel_parse_string_flags(text.data(), text.size(), QUORVEL_PARSE_DTD_DEFAULTS, &status);
        ASSERT_EQ(status, 0);
        // ser_kept_reference_steps is global and cumulative, so only the difference over the two
        // calls is used.
        const uint64_t before = ser_kept_reference_steps;
        std::string first = take(quorvel_document_serialize(doc, nullptr));
        std::string second = take(quorvel_document_serialize(doc, nullptr));
        work[k] = ser_kept_reference_steps - before;
        EXPECT_EQ(first, second);
        EXPECT_NE(first.find("<r><e0 a=\"v&amp;\"/><e1 a=\"v&amp;\"/>"), std::string::npos);
        EXPECT_NE(first.find("<e" + std::to_string(n - 1) + " a=\"v&amp;\"/></r>"), std::string::npos);
        quorvel_document_free(doc);
    }
    EXPECT_GT(work[0], uint64_t(2000));
    // Linear work gives about 4 times the steps, quadratic about 16. The limit of 5 times plus 64
    // allows slack, and the earlier check above 2000 shows the counter really moved.
    EXPECT_LE(work[1], 5 * work[0] + 64) << work[0] << " then " << work[1];
}

}  // namespace

// Indenting a document read with its blank text kept lays it out as it lays
// out the same document without that text, in the fast walk and the general
// one; so indented output read back and indented again is unchanged.
TEST(DocumentWriterLayout, BlankTextBetweenElementsGivesWayToTheLayout) {
    // Each document is compact, with no whitespace, so the first indented output is the reference
    // layout.
    static const char* const kCompact[] = {
        "<r><a><b>x</b></a><a><b>y</b></a></r>",
        "<r><a k=\"1\"><b/><c>t</c></a><!--n--><d><e><f/></e></d></r>",
        "<p:r xmlns:p=\"urn:p\"><p:a><p:b>1</p:b></p:a><q/></p:r>",
    };
    quorvel_serialize_options indent{2, 0, nullptr};
    for (const char* compact : kCompact) {
        for (bool plain : {true, false}) {
            g_ser_plain_walk = plain;
            quorvel_document* doc = quorvel_parse_string(compact, std::strlen(compact), nullptr);
            ASSERT_NE(doc, nullptr) << compact;
            // Parsed, indented and reparsed, the layout's whitespace becomes text nodes that the
            // second indenting must absorb without doubling.
            std::string laid_out = take(quorvel_document_serialize(doc, &indent));
            quorvel_document_free(doc);
            doc = quorvel_parse_string(laid_out.data(), laid_out.size(), nullptr);
            ASSERT_NE(doc, nullptr) << laid_out;
            EXPECT_EQ(take(quorvel_document_serialize(doc, &indent)), laid_out) << compact << " plain walk " << plain;
            quorvel_document_free(doc);
        }
    }
    // The walk switch is global, so it is set back to true and later tests in this process do not
    // inherit false.
    g_ser_plain_walk = true;
}

// A large output given back with quorvel_free_string waits in the shared
// cache and is written into again by the next output of about its size, so
// a loop of outputs does not fault fresh pages in each time.
TEST(DocumentWriterMemory, LargeOutputsStayWarmForTheNextOutput) {
    // Empties this thread's cache first, so the first output below is allocated fresh rather than
    // reused.
    quorvel_thread_cleanup();
    std::string text = "<r>";
    while (text.size() < (2u << 20)) text += "<item a='1'><v>some text</v></item>";
    text += "</r>";
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    ASSERT_NE(doc, nullptr);
    for (int indent : {0, 2}) {
        quorvel_serialize_options options{indent, 0, nullptr};
        char* first = quorvel_document_serialize(doc, &options);
        ASSERT_NE(first, nullptr);
        std::string written = first;
        quorvel_free_string(first);
        char* again = quorvel_document_serialize(doc, &options);
        ASSERT_NE(again, nullptr);
        // Compares pointer values only; the freed block's address is expected back for the second
        // output.
        EXPECT_EQ(again, first) << "indent " << indent;  // the same block, taken warm
        EXPECT_EQ(written, again);
        quorvel_free_string(again);
    }
    quorvel_document_free(doc);
    // After cleanup nothing may remain retained; the count is read under the retain lock.
    quorvel_thread_cleanup();
    quorvel_retain_lock();
    EXPECT_EQ(g_retain.count, 0u);
    quorvel_retain_unlock();
}
