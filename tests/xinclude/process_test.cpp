// Include processing on fixture files: XML and text includes, fallbacks,
// bases and the catalog, the loader, and the failures that leave an
// include in place.
#include <sys/stat.h>

#include <string>

#include "core/core.h"
#include "core/resource_policy.h"
#include "xinclude/xinclude.h"
#include "xinclude/xinclude_support.h"

namespace {

using namespace xinclude_test;

std::string R(const std::string& body) { return std::string("<r ") + kXi + ">" + body + "</r>"; }
std::string inc(const std::string& attrs, const std::string& inside = "") {
    return inside.empty() ? "<xi:include " + attrs + "/>" : "<xi:include " + attrs + ">" + inside + "</xi:include>";
}

using XincludeFiles = Files;

TEST_F(XincludeFiles, IncludesXmlAndTextAndFallbacks) {
    write("a.xml", "<?xml version='1.0'?><!-- c --><a x='1'><b/>t</a>");
    write("t.txt", "plain <text> & more\n");
    struct {
        std::string body;
        std::string expected;
    } cases[] = {
        // A whole document comes with its top-level comments.
        {inc("href='a.xml'"), "<!-- c --><a x=\"1\" xml:base=\"a.xml\"><b/>t</a>"},
        {inc("href='t.txt' parse='text'"), "plain &lt;text&gt; &amp; more\n"},
        {inc("href='t.txt' parse='text' encoding='ISO-8859-1'"), "plain &lt;text&gt; &amp; more\n"},
        // Every child of a fallback, in order, text and comments included.
        {inc("href='missing.xml'", "<xi:fallback>See <a/>.<!--n--></xi:fallback>"), "See <a/>.<!--n-->"},
        {inc("href='missing.xml'", "<xi:fallback>only text</xi:fallback>"), "only text"},
        {inc("href='missing.xml'", "<xi:fallback/>"), ""},
        // The fallback's own includes are processed once it is used.
        {inc("href='missing.xml'", "<xi:fallback><p>" + inc("href='a.xml'") + "</p></xi:fallback>"),
         "<p><!-- c --><a x=\"1\" xml:base=\"a.xml\"><b/>t</a></p>"},
        // A fallback that is not used is not looked into.
        {inc("href='a.xml'", "<xi:fallback>" + inc("href='also-missing.xml'") + "</xi:fallback>"),
         "<!-- c --><a x=\"1\" xml:base=\"a.xml\"><b/>t</a>"},
        {"<x>" + inc("href='a.xml' xpointer='element(/1)'") + "</x><y/>", "<x><a x=\"1\" xml:base=\"a.xml\"><b/>t</a></x><y/>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(R(c.body)), 0) << c.body << ": " << last_error();
        EXPECT_EQ(serialize(doc.get()), "<r " + std::string(kXi) + ">" + c.expected + "</r>") << c.body;
    }
}

TEST_F(XincludeFiles, IncludesThatStayAnswerMinusSevenAndNameTheHref) {
    write("bad.xml", "<a><b></a>");
    write("empty.xml", "<?xml version='1.0'?>");
    write("nul.txt", std::string("a\0b", 3));
    write("ctl.txt", "a\x01z");
    write("latin.txt", "caf\xE9");
    write("a.xml", "<a/>");
    struct {
        std::string body;
        std::string why;
    } cases[] = {
        {inc("parse='xml'"), "no href"},
        {inc("href=''"), "no href"},
        {inc("href='missing.xml'"), "cannot be read"},
        {inc("href='bad.xml'"), "not well-formed"},
        {inc("href='empty.xml'"), "not well-formed"},
        {inc("href='a.xml' parse='html'"), "unknown parse value"},
        {inc("href='a.xml#x' xpointer='element(/1)'"), "both"},
        {inc("href='a.xml' parse='text' xpointer='element(/1)'"), "text include"},
        {inc("href='a.xml' xpointer='element(/2)'"), "selects nothing"},
        {inc("href='nul.txt' parse='text'"), "XML characters"},
        {inc("href='ctl.txt' parse='text'"), "XML characters"},
        {inc("href='latin.txt' parse='text'"), "XML characters"},
        {inc("href='#x'"), "same-document"},
    };
    for (const auto& c : cases) {
        std::string text = R("<k/>" + c.body + "<k/>");
        EXPECT_EQ(run(text), QUORVEL_ERR_IO) << c.body;
        std::string message = last_error();
        EXPECT_NE(message.find(c.why), std::string::npos) << c.body << ": " << message;
        EXPECT_NE(serialize(doc.get()).find("<xi:include"), std::string::npos) << c.body;
    }
    // The rest of the document is still processed, and the first failure is named.
    EXPECT_EQ(run(R(inc("href='gone1.xml'") + inc("href='a.xml'") + inc("href='gone2.xml'"))), QUORVEL_ERR_IO);
    EXPECT_NE(std::string(last_error()).find("\"gone1.xml\""), std::string::npos) << last_error();
    EXPECT_NE(serialize(doc.get()).find("<a xml:base=\"a.xml\"/>"), std::string::npos);
    // The root element is never replaced.
    std::string root = std::string("<xi:include ") + kXi + " href='a.xml'/>";
    EXPECT_EQ(run(root), QUORVEL_ERR_IO);
    EXPECT_NE(std::string(last_error()).find("root"), std::string::npos);
    EXPECT_TRUE(quorvel_xinclude_is_include_element(quorvel_document_root(doc.get())));
}

TEST_F(XincludeFiles, NullAndEmptyDocuments) {
    EXPECT_EQ(quorvel_xinclude_process(nullptr, "x"), QUORVEL_ERR_NULL_ARGUMENT);
    EXPECT_EQ(quorvel_xinclude_process_opts(nullptr, "x", nullptr), QUORVEL_ERR_NULL_ARGUMENT);
    doc_ptr empty(quorvel_document_create());
    EXPECT_EQ(quorvel_xinclude_process(empty.get(), nullptr), 0);
}

TEST_F(XincludeFiles, BasesResolveThroughXmlBaseAndNestedDocuments) {
    write("sub/a.xml", std::string("<a ") + kXi + "><xi:include href='deeper/b.xml'/></a>");
    write("sub/deeper/b.xml", "<b/>");
    write("other/c.xml", "<c/>");
    EXPECT_EQ(run(R("<s xml:base='sub/'>" + inc("href='a.xml'") + "</s>")), 0) << last_error();
    EXPECT_NE(serialize(doc.get()).find("<a xmlns:xi=\"http://www.w3.org/2001/XInclude\" xml:base=\"a.xml\"><b xml:base=\"deeper/b.xml\"/></a>"), std::string::npos)
        << serialize(doc.get());
    // An xml:base on the include itself; ".." segments resolve.
    EXPECT_EQ(run(R(inc("xml:base='sub/deeper/' href='../../other/c.xml'"))), 0) << last_error();
    EXPECT_NE(serialize(doc.get()).find("<c xml:base=\"other/c.xml\"/>"), std::string::npos);
    // An xml:base with a scheme replaces the base.
    recording_loader loader;
    loader.texts["file:///elsewhere/x.xml"] = "<x/>";
    auto options = loader.options();
    EXPECT_EQ(run(R("<s xml:base='file:///elsewhere/'>" + inc("href='x.xml'") + "</s>"), &options), 0);
    EXPECT_EQ(loader.asked, std::vector<std::string>{"file:///elsewhere/x.xml"});
}

TEST_F(XincludeFiles, CatalogMapsTheResolvedReference) {
    std::string target = write("real/target.xml", "<mapped/>");
    std::string main = (dir / "main.xml").string();
    std::string resolved = (dir / "virtual.xml").string();
    std::string catalog = write("catalog.xml", "<catalog>\n  <uri name = 'nope' uri='x'/>\n  < uri  uri=\"" + target +
                                                   "\" name=\"" + resolved + "\" />\n</catalog>");
    quorvel_xinclude_options options{nullptr, nullptr, catalog.c_str(), 1};
    EXPECT_EQ(run(R(inc("href='virtual.xml'")), &options), 0) << last_error();
    EXPECT_NE(serialize(doc.get()).find("<mapped xml:base=\"virtual.xml\"/>"), std::string::npos);
    // The name must equal the resolved reference, not the href as written.
    std::string unresolved = write("catalog2.xml", "<uri name='virtual.xml' uri='" + target + "'/>");
    options.catalog = unresolved.c_str();
    EXPECT_EQ(run(R(inc("href='virtual.xml'")), &options), QUORVEL_ERR_IO);
}

TEST_F(XincludeFiles, LoaderSuppliesRefusesOrLeavesReadingToTheLibrary) {
    write("disk.xml", "<disk/>");
    recording_loader loader;
    std::string given = (dir / "given.xml").string();
    loader.texts[given] = "<given/>";
    auto options = loader.options();
    // Unknown paths are refused: the file on disk is not read.
    EXPECT_EQ(run(R(inc("href='given.xml'") + inc("href='disk.xml'", "<xi:fallback>fb</xi:fallback>")), &options), 0);
    EXPECT_EQ(serialize(doc.get()), R("<given xml:base=\"given.xml\"/>fb"));
    EXPECT_EQ(loader.asked.size(), 2u);
    // A loader that returns 0 leaves the reading to the library.
    loader.pass = true;
    EXPECT_EQ(run(R(inc("href='disk.xml'")), &options), 0);
    EXPECT_EQ(serialize(doc.get()), R("<disk xml:base=\"disk.xml\"/>"));
}

TEST_F(XincludeFiles, LocalOnlyRefusesEverySchemeButFile) {
    recording_loader loader;
    loader.pass = true;
    for (const char* href : {"http://example.org/a.xml", "HTTP://example.org/a.xml", "Https://x/y", "ftp://x/y",
                             "gopher://x/y", "data:text/plain,hello", "jar:file:/x!/y", "urn:x:y"}) {
        for (const char* parse : {"xml", "text"}) {
            loader.asked.clear();
            auto options = loader.options(1);
            std::string body = inc(std::string("href='") + href + "' parse='" + parse + "'", "<xi:fallback>no</xi:fallback>");
            EXPECT_EQ(run(R(body), &options), 0) << href;
            EXPECT_TRUE(loader.asked.empty()) << href;
            EXPECT_EQ(serialize(doc.get()), R("no")) << href;
            // The defaults refuse them too.
            EXPECT_EQ(run(R(body)), 0) << href;
            EXPECT_EQ(serialize(doc.get()), R("no")) << href;
        }
    }
    // file: in any case is read; without local_only other schemes reach the loader.
    std::string path = write("f.xml", "<f/>");
    EXPECT_EQ(run(R(inc("href='FILE://" + path + "'"))), 0) << last_error();
    EXPECT_EQ(serialize(doc.get()), R("<f xml:base=\"FILE://" + path + "\"/>"));
    loader.asked.clear();
    loader.texts["HTTP://example.org/a.xml"] = "<remote/>";
    auto open = loader.options(0);
    EXPECT_EQ(run(R(inc("href='HTTP://example.org/a.xml'")), &open), 0);
    EXPECT_EQ(serialize(doc.get()), R("<remote xml:base=\"HTTP://example.org/a.xml\"/>"));
}

// A file URI that names another host does not name a local file: the
// file system is not asked for its path, the include takes its fallback
// (or stays, with no fallback); an empty host and localhost are this one.
TEST_F(XincludeFiles, FileUrisOfOtherHostsAreNotLocalFiles) {
    std::string path = write("f.txt", "local");
    for (const char* host : {"otherhost", "example.org", "127.0.0.2", "LOCALHOSTS", "localhost.example.org",
                             "user@localhost", "localhost:8080"}) {
        for (const char* parse : {"xml", "text"}) {
            std::string href = std::string("file://") + host + path;
            SCOPED_TRACE(href + " " + parse);
            const uint64_t before = resource_read_calls;
            std::string attrs = "href='" + href + "' parse='" + parse + "'";
            EXPECT_EQ(run(R(inc(attrs, "<xi:fallback>fb</xi:fallback>"))), 0) << last_error();
            EXPECT_EQ(serialize(doc.get()), R("fb"));
            EXPECT_EQ(run(R(inc(attrs))), QUORVEL_ERR_IO);
            EXPECT_EQ(resource_read_calls, before);
        }
    }
    for (const char* host : {"", "localhost", "LocalHost"}) {
        std::string href = std::string("file://") + host + path;
        SCOPED_TRACE(href);
        EXPECT_EQ(run(R(inc("href='" + href + "' parse='text'", "<xi:fallback>fb</xi:fallback>"))), 0) << last_error();
        EXPECT_EQ(serialize(doc.get()), R("local"));
    }
}

TEST_F(XincludeFiles, OnlyRegularFilesAreRead) {
    // A device, a pipe with no writer and a folder are refused by their
    // type before a byte is asked of them: /dev/zero never ends, and a
    // pipe read (or a blocking open of it) would wait for a writer.
    std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& href : {std::string("/dev/zero"), fifo, dir.string()}) {
        for (const char* parse : {"xml", "text"}) {
            const uint64_t before = resource_read_calls;
            EXPECT_EQ(run(R(inc("href='" + href + "' parse='" + std::string(parse) + "'"))), QUORVEL_ERR_IO) << href;
            EXPECT_EQ(resource_read_calls, before) << href << " " << parse;
        }
    }
    EXPECT_EQ(run(R(inc("href='/dev/zero'", "<xi:fallback>z</xi:fallback>"))), 0);
    EXPECT_EQ(serialize(doc.get()), R("z"));
    // A regular file beside them is read (and counted).
    std::string plain = write("plain.txt", "p");
    const uint64_t before = resource_read_calls;
    EXPECT_EQ(run(R(inc("href='" + plain + "' parse='text'"))), 0) << last_error();
    EXPECT_EQ(serialize(doc.get()), R("p"));
    EXPECT_GT(resource_read_calls, before);
}

TEST_F(XincludeFiles, LoopsAreCutWhereTheyCloseAndWorkIsBounded) {
    // Two self-includes per level would expand 2^n times without a loop check.
    write("self.xml", std::string("<s ") + kXi + "><xi:include href='self.xml'/><xi:include href='self.xml'/></s>");
    doc = parse(std::string("<s ") + kXi + "><xi:include href='self.xml'/><xi:include href='self.xml'/></s>");
    std::string self = (dir / "self.xml").string();
    EXPECT_EQ(quorvel_xinclude_process(doc.get(), self.c_str()), QUORVEL_ERR_IO);
    EXPECT_NE(std::string(last_error()).find("loop"), std::string::npos) << last_error();
    // Through another file, with a fallback at the point that closes the loop.
    write("a.xml", std::string("<a ") + kXi + "><xi:include href='b.xml'/></a>");
    write("b.xml", std::string("<b ") + kXi + "><xi:include href='a.xml'><xi:fallback>cut</xi:fallback></xi:include></b>");
    EXPECT_EQ(run(R(inc("href='a.xml'"))), 0) << last_error();
    EXPECT_EQ(serialize(doc.get()), R(std::string("<a ") + kXi + " xml:base=\"a.xml\"><b " + kXi + " xml:base=\"b.xml\">cut</b></a>"));
    // The same file under another pointer is no loop.
    write("two.xml", "<t><x/><y/></t>");
    EXPECT_EQ(run(R(inc("href='two.xml' xpointer='element(/1/1)'") + inc("href='two.xml' xpointer='element(/1/2)'"))), 0);
    EXPECT_EQ(serialize(doc.get()), R("<x xml:base=\"two.xml\"/><y xml:base=\"two.xml\"/>"));
}

TEST_F(XincludeFiles, IncludeCountAndLoadedBytesAreLimited) {
    recording_loader loader;
    std::string tiny = (dir / "t.xml").string();
    loader.texts[tiny] = "<t/>";
    auto options = loader.options();
    std::string body;
    for (int i = 0; i < 10000; i++) body += "<xi:include href='t.xml'/>";
    EXPECT_EQ(run(R(body), &options), 0) << last_error();
    // One more, and the call fails with the document as it was.
    body += "<xi:include href='t.xml'/>";
    EXPECT_EQ(run(R(body), &options), QUORVEL_ERR_IO);
    EXPECT_NE(std::string(last_error()).find("10000"), std::string::npos) << last_error();
    EXPECT_EQ(serialize(doc.get()), serialize(parse(R(body)).get()));
    // A loader that claims more than the call may load: nothing is read from
    // the buffer beyond what it holds, and the document stays as it was.
    struct liar {
        static int load(const char*, void*, char** text, size_t* length) {
            *text = static_cast<char*>(std::malloc(4));
            *length = (size_t(1) << 30) + 1;
            return 1;
        }
    };
    quorvel_xinclude_options big{&liar::load, nullptr, nullptr, 1};
    EXPECT_EQ(run(R(inc("href='t.xml'")), &big), QUORVEL_ERR_IO);
    EXPECT_NE(std::string(last_error()).find("1 GiB"), std::string::npos) << last_error();
    EXPECT_EQ(serialize(doc.get()), R("<xi:include href=\"t.xml\"/>"));
}

TEST_F(XincludeFiles, InsertedElementsKeepTheirNamespaces) {
    write("ns.xml", "<r xmlns:p='u' xmlns='d0'><p:x a='1'><y/></p:x><plain xmlns=''/></r>");
    write("plain.xml", "<a/>");
    struct {
        std::string body;
        std::string expected;
    } cases[] = {
        {inc("href='ns.xml' xpointer='element(/1/1)'"), "<p:x xmlns:p=\"u\" xmlns=\"d0\" a=\"1\" xml:base=\"ns.xml\"><y/></p:x>"},
        {inc("href='ns.xml' xpointer='element(/1/2)'"), "<plain xmlns=\"\" xmlns:p=\"u\" xml:base=\"ns.xml\"/>"},
        {"<d xmlns='dd'>" + inc("href='plain.xml'") + "</d>", "<d xmlns=\"dd\"><a xmlns=\"\" xml:base=\"plain.xml\"/></d>"},
        {"<d xmlns='dd'>" + inc("href='missing.xml'", "<xi:fallback xmlns='ff'><f/></xi:fallback>") + "</d>",
         "<d xmlns=\"dd\"><f xmlns=\"ff\"/></d>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(R(c.body)), 0) << c.body << ": " << last_error();
        quorvel_element* top = quorvel_element_first_child_any(quorvel_document_root(doc.get()));
        ASSERT_NE(top, nullptr) << c.body;
        EXPECT_EQ(take(quorvel_element_serialize(top, nullptr)), c.expected) << c.body;
    }
    // The moved element answers its namespace in its new place.
    EXPECT_EQ(run(R(inc("href='ns.xml' xpointer='element(/1/1)'"))), 0);
    quorvel_element* x = quorvel_element_first_child_any(quorvel_document_root(doc.get()));
    EXPECT_STREQ(quorvel_element_namespace(x), "u");
    EXPECT_STREQ(quorvel_element_namespace(quorvel_element_first_child_any(x)), "d0");
}

TEST_F(XincludeFiles, DeepTreesAndLongChainsUseNoCallFrames) {
    // A chain 200,000 elements deep built through the API, an include at the bottom.
    write("leaf.xml", "<leaf/>");
    doc_ptr deep(quorvel_document_create());
    quorvel_element* e = quorvel_element_create(deep.get(), "r");
    quorvel_document_set_root(deep.get(), e);
    e = quorvel_document_root(deep.get());
    quorvel_element_add_namespace_definition(e, "xi", "http://www.w3.org/2001/XInclude");
    for (int i = 0; i < 200000; i++) e = quorvel_element_create_child(e, "d");
    quorvel_element* include = quorvel_element_create_child(e, "xi:include");
    quorvel_element_set_attribute(include, "href", "leaf.xml");
    std::string base = (dir / "main.xml").string();
    EXPECT_EQ(quorvel_xinclude_process(deep.get(), base.c_str()), 0) << last_error();
    EXPECT_STREQ(quorvel_element_name(quorvel_element_first_child_any(e)), "leaf");
    // Files each including the next, as deep as includes may nest.
    for (int i = 0; i < 32; i++) {
        std::string text = "<c ";
        text.append(kXi).append("><xi:include href='c").append(std::to_string(i + 1)).append(".xml'/></c>");
        write("c" + std::to_string(i) + ".xml", text);
    }
    write("c32.xml", "<end/>");
    EXPECT_EQ(run(R(inc("href='c0.xml'"))), 0) << last_error();
    EXPECT_NE(serialize(doc.get()).find("<end xml:base=\"c32.xml\"/>"), std::string::npos);
}

TEST_F(XincludeFiles, IncludedDocumentsLiveWithTheIncludingOne) {
    write("a.xml", std::string("<a ") + kXi + "><xi:include href='b.xml' xpointer='element(/1/2)'/></a>");
    write("b.xml", "<b><one/><two k='v'>text</two></b>");
    EXPECT_EQ(run(R(inc("href='a.xml'") + inc("href='b.xml' xpointer='element(/1/1)'"))), 0) << last_error();
    std::string once = serialize(doc.get());
    // Copies and edits after processing work on the merged tree.
    doc_ptr copy(quorvel_document_copy(doc.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(serialize(copy.get()), once);
    quorvel_element* a = quorvel_element_first_child_any(quorvel_document_root(doc.get()));
    quorvel_element_set_attribute(quorvel_element_first_child_any(a), "k", "w");
    EXPECT_EQ(serialize(doc.get()), R(std::string("<a ") + kXi + " xml:base=\"a.xml\"><two k=\"w\" xml:base=\"b.xml\">text</two></a><one xml:base=\"b.xml\"/>"));
    doc.reset();
    EXPECT_EQ(serialize(copy.get()), once);
}

TEST_F(XincludeFiles, RepeatedIncludesGiveIndependentCopies) {
    write("a.xml", "<!--top--><a xmlns:q='urn:q'><q:b>1</q:b><c/></a>");
    write("t.txt", "text");
    std::string body;
    for (int i = 0; i < 3; i++)
        body += "<s>" + inc("href='a.xml'") + inc("href='a.xml' xpointer='element(/1/1)'") +
                inc("href='t.txt' parse='text'") + "</s>";
    EXPECT_EQ(run(R(body)), 0) << last_error();
    std::string one = "<s><!--top--><a xmlns:q=\"urn:q\" xml:base=\"a.xml\"><q:b>1</q:b><c/></a><q:b xmlns:q=\"urn:q\" xml:base=\"a.xml\">1</q:b>text</s>";
    EXPECT_EQ(serialize(doc.get()), R(one + one + one));
    // Every include placed its own nodes: changing one changes no other.
    quorvel_element* r = quorvel_document_root(doc.get());
    for (quorvel_element* s = quorvel_element_first_child_any(r); s; s = quorvel_element_next_sibling_any(s)) {
        quorvel_element* a = quorvel_element_first_child_any(s);
        quorvel_element_set_attribute(a, "seen", "1");
        quorvel_element_set_attribute(quorvel_element_next_sibling_any(a), "seen", "1");
    }
    std::string marked = "<s><!--top--><a xmlns:q=\"urn:q\" xml:base=\"a.xml\" seen=\"1\"><q:b>1</q:b><c/></a>"
                         "<q:b xmlns:q=\"urn:q\" xml:base=\"a.xml\" seen=\"1\">1</q:b>text</s>";
    EXPECT_EQ(serialize(doc.get()), R(marked + marked + marked));
    // A document whose processing met a loop is read anew each time.
    write("loop.xml", std::string("<l ") + kXi + "><xi:include href='main.xml'><xi:fallback>cut</xi:fallback></xi:include></l>");
    EXPECT_EQ(run(R(inc("href='loop.xml'") + inc("href='loop.xml'") + inc("href='loop.xml'"))), 0) << last_error();
    std::string l = std::string("<l ") + kXi + " xml:base=\"loop.xml\">cut</l>";
    EXPECT_EQ(serialize(doc.get()), R(l + l + l));
}

TEST(XincludeProbes, ReadIncludeAttributes) {
    auto d = parse(std::string("<r ") + kXi +
                   " xmlns:o='urn:other'><xi:include href='a#b' parse='' xpointer='x' encoding='e'><xi:fallback/>"
                   "</xi:include><xi:include/><o:include href='h'/><include href='h'/></r>");
    quorvel_element* r = quorvel_document_root(d.get());
    quorvel_element* i1 = quorvel_element_child(r, 0);
    quorvel_element* i2 = quorvel_element_child(r, 1);
    quorvel_element* other = quorvel_element_child(r, 2);
    quorvel_element* plain = quorvel_element_child(r, 3);
    quorvel_element* fallback = quorvel_element_first_child_any(i1);
    EXPECT_EQ(quorvel_xinclude_is_include_element(i1), 1);
    EXPECT_EQ(quorvel_xinclude_is_include_element(fallback), 0);
    EXPECT_EQ(quorvel_xinclude_is_fallback_element(fallback), 1);
    EXPECT_EQ(quorvel_xinclude_is_include_element(other), 0);
    EXPECT_EQ(quorvel_xinclude_is_include_element(plain), 0);
    EXPECT_EQ(quorvel_xinclude_is_include_element(nullptr), 0);
    EXPECT_EQ(quorvel_xinclude_is_fallback_element(nullptr), 0);
    EXPECT_STREQ(quorvel_xinclude_get_href(i1), "a#b");
    EXPECT_STREQ(quorvel_xinclude_get_parse(i1), "xml");
    EXPECT_STREQ(quorvel_xinclude_get_xpointer(i1), "x");
    EXPECT_STREQ(quorvel_xinclude_get_encoding(i1), "e");
    EXPECT_EQ(quorvel_xinclude_get_href(i2), nullptr);
    EXPECT_STREQ(quorvel_xinclude_get_parse(i2), "xml");
    EXPECT_EQ(quorvel_xinclude_get_xpointer(i2), nullptr);
    for (quorvel_element* e : {other, plain, fallback, static_cast<quorvel_element*>(nullptr)}) {
        EXPECT_EQ(quorvel_xinclude_get_href(e), nullptr);
        EXPECT_EQ(quorvel_xinclude_get_parse(e), nullptr);
        EXPECT_EQ(quorvel_xinclude_get_xpointer(e), nullptr);
        EXPECT_EQ(quorvel_xinclude_get_encoding(e), nullptr);
    }
}

TEST(XincludeUri, MergeResolvesAndNormalises) {
    struct {
        const char* base;
        const char* reference;
        const char* expected;
    } cases[] = {
        {"dir/main.xml", "../x/./y.xml", "x/y.xml"},
        {"/d/main.xml", "a.xml", "/d/a.xml"},
        {"/main.xml", "a.xml", "/a.xml"},
        {"main.xml", "a.xml", "a.xml"},
        {"main.xml", "../a.xml", "../a.xml"},
        {"a/b/main.xml", "../../../x.xml", "../x.xml"},
        {"/a/main.xml", "../../x.xml", "/x.xml"},
        {"d/main.xml?q=1#f", "a.xml", "d/a.xml"},
        {"d/", "a.xml", "d/a.xml"},
        {"d/m.xml", "sub/.", "d/sub/"},
        {"d/m.xml", "sub/..", "d/"},
        {"d/m.xml", "/abs.xml", "/abs.xml"},
        {"d/m.xml", "http://h/x", "http://h/x"},
        {"http://h/a/b/m.xml", "../c.xml", "http://h/a/c.xml"},
        {"http://h/a/m.xml", "//other/x", "http://other/x"},
        {"d/m.xml", "", "d/m.xml"},
        {"", "a/./b.xml", "a/./b.xml"},
        {nullptr, "a.xml", "a.xml"},
    };
    for (const auto& c : cases) {
        char* got = xinclude::merge_uri(c.base, c.reference);
        ASSERT_NE(got, nullptr);
        EXPECT_STREQ(got, c.expected) << (c.base ? c.base : "NULL") << " + " << c.reference;
        quorvel_work_free(got);
    }
}

}  // namespace

TEST_F(XincludeFiles, NamespaceFromADtdDefaultMakesIncludes) {
    // The include elements are in the XInclude namespace only through a
    // #FIXED xmlns default of the DTD: they are includes all the same, also
    // when the parser does not write the defaults into the document.
    write("a.xml", "<a/>");
    const std::string dtd = "<!DOCTYPE r [<!ATTLIST include xmlns CDATA #FIXED 'http://www.w3.org/2001/XInclude'>]>";
    EXPECT_EQ(run(dtd + "<r><include href='a.xml'/></r>"), 0) << last_error();
    EXPECT_EQ(serialize(doc.get()).find("<r><a xml:base=\"a.xml\"/></r>") != std::string::npos, true) << serialize(doc.get());
    // A prefixed name takes the default of its own prefix.
    const std::string prefixed =
        "<!DOCTYPE r [<!ATTLIST x:include xmlns:x CDATA #FIXED 'http://www.w3.org/2001/XInclude'>]>"
        "<r xmlns:x='urn:not-xinclude'><x:include href='a.xml'/></r>";
    EXPECT_EQ(run(prefixed), 0) << last_error();
    EXPECT_NE(serialize(doc.get()).find("<a xml:base=\"a.xml\"/>"), std::string::npos) << serialize(doc.get());
    // An element declaring its namespace itself is not overridden, and a
    // default for another element name changes nothing.
    EXPECT_EQ(run(dtd + "<r><include xmlns='urn:other' href='a.xml'/></r>"), 0);
    EXPECT_EQ(serialize(doc.get()).find("<a/>"), std::string::npos);
    EXPECT_EQ(run("<!DOCTYPE r [<!ATTLIST other xmlns CDATA #FIXED 'http://www.w3.org/2001/XInclude'>]>"
                  "<r><include href='a.xml'/></r>"),
              0);
    EXPECT_EQ(serialize(doc.get()).find("<a/>"), std::string::npos);
}

TEST_F(XincludeFiles, UnparsedEntityClashIsAFatalError) {
    // An included document declaring an unparsed entity under a name the
    // including document gives another entity fails the whole call.
    const std::string decl = "<!NOTATION gif SYSTEM 'image/gif'>";
    write("clash.xml", "<!DOCTYPE a [" + decl + "<!ENTITY pic SYSTEM 'other.gif' NDATA gif>]><a/>");
    write("same.xml", "<!DOCTYPE a [" + decl + "<!ENTITY pic SYSTEM 'pic.gif' NDATA gif>]><a/>");
    const std::string head = "<!DOCTYPE r [" + decl + "<!ENTITY pic SYSTEM 'pic.gif' NDATA gif>]>";
    EXPECT_EQ(run(head + R(inc("href='clash.xml'"))), QUORVEL_ERR_IO);
    EXPECT_NE(std::string(last_error()).find("unparsed entity 'pic'"), std::string::npos) << last_error();
    EXPECT_NE(serialize(doc.get()).find("include"), std::string::npos) << "the document is left as it was";
    // The same declaration on both sides is no clash.
    EXPECT_EQ(run(head + R(inc("href='same.xml'"))), 0) << last_error();
}

namespace {

// A text include is read in the encoding its attribute names: UTF-16 (by
// its mark, else by the name), ISO-8859-1, windows-1252, US-ASCII; bytes
// that would be UTF-8 are read as the named encoding all the same. An
// encoding not read, or bytes not in it, is a resource error: the fallback
// is taken.
TEST_F(XincludeFiles, TextIncludesReadTheirEncodingAttribute) {
    write("latin.txt", "caf\xE9 \xC3\xA9");
    write("cp.txt", "\x80 \x93q\x94");
    write("cp_bad.txt", "a\x81");
    write("le.txt", std::string("\xFF\xFE" "a\0\xE9\0", 6));
    write("be.txt", std::string("\0a\0\xE9\x20\xAC", 6));
    write("ascii.txt", "plain");
    write("high.txt", "caf\xE9");
    const std::string fallback = "<xi:fallback>F</xi:fallback>";
    struct {
        std::string attrs;
        std::string expected;
    } cases[] = {
        {"href='latin.txt' parse='text' encoding='ISO-8859-1'", "caf\xC3\xA9 \xC3\x83\xC2\xA9"},
        {"href='latin.txt' parse='text' encoding='latin1'", "caf\xC3\xA9 \xC3\x83\xC2\xA9"},
        {"href='cp.txt' parse='text' encoding='windows-1252'", "\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D"},
        {"href='cp_bad.txt' parse='text' encoding='windows-1252'", "F"},
        {"href='le.txt' parse='text' encoding='UTF-16'", "a\xC3\xA9"},
        // Named LE or BE, a leading U+FEFF is a character of the text.
        {"href='le.txt' parse='text' encoding='UTF-16LE'", "\xEF\xBB\xBF" "a\xC3\xA9"},
        // Without the attribute, a mark tells UTF-16.
        {"href='le.txt' parse='text'", "a\xC3\xA9"},
        {"href='be.txt' parse='text' encoding='UTF-16'", "a\xC3\xA9\xE2\x82\xAC"},
        {"href='be.txt' parse='text' encoding='UTF-16BE'", "a\xC3\xA9\xE2\x82\xAC"},
        {"href='ascii.txt' parse='text' encoding='US-ASCII'", "plain"},
        {"href='high.txt' parse='text' encoding='US-ASCII'", "F"},
        {"href='high.txt' parse='text' encoding='KOI8-R'", "F"},
        // The same resource again, by another encoding attribute.
        {"href='latin.txt' parse='text' encoding='UTF-8'", "F"},
    };
    for (const auto& c : cases) {
        // Each twice in one document: the second reads the kept bytes.
        std::string body = inc(c.attrs, fallback) + "|" + inc(c.attrs, fallback);
        EXPECT_EQ(run(R(body)), 0) << c.attrs << ": " << last_error();
        std::string out = serialize(doc.get());
        std::string want = "<r " + std::string(kXi) + ">" + c.expected + "|" + c.expected + "</r>";
        EXPECT_TRUE(out == want) << c.attrs << "\n" << out;
    }
}

}  // namespace

namespace {

using namespace xinclude_test;

std::string Rx(const std::string& body) { return std::string("<r ") + kXi + ">" + body + "</r>"; }
std::string incx(const std::string& attrs) { return "<xi:include " + attrs + "/>"; }

// The top-level included element keeps its base URI and its language: an
// xml:base where its base differs from the include parent's (relative to
// it, replacing one it had), an xml:lang where its language differs (""
// for none).
TEST_F(XincludeFiles, IncludedElementsKeepTheirBaseAndLanguage) {
    write("sub/b.xml", "<b><c/></b>");
    write("c.xml", "<c xml:lang='fr'/>");
    write("sub/d.xml", "<d xml:base='../e/' xml:lang='en'/>");
    write("sub/n.xml", "<n xml:lang='de'><m/></n>");
    write("sub/a2.xml", std::string("<a2 ") + kXi + "><xi:include href='deeper/x.xml'/></a2>");
    write("sub/deeper/x.xml", "<x/>");
    write("sub/en.xml", "<en xml:lang='EN'/>");
    struct {
        std::string body;
        std::string expected;
    } cases[] = {
        {"<p>" + incx("href='sub/b.xml'") + "</p>", "<p><b xml:base=\"sub/b.xml\"><c/></b></p>"},
        {"<q xml:lang='de'>" + incx("href='sub/b.xml'") + "</q>",
         "<q xml:lang=\"de\"><b xml:base=\"sub/b.xml\" xml:lang=\"\"><c/></b></q>"},
        {"<q xml:lang='fr'>" + incx("href='c.xml'") + "</q>", "<q xml:lang=\"fr\"><c xml:lang=\"fr\" xml:base=\"c.xml\"/></q>"},
        {"<q xml:lang='de'><i>" + incx("href='c.xml'") + "</i></q>",
         "<q xml:lang=\"de\"><i><c xml:lang=\"fr\" xml:base=\"c.xml\"/></i></q>"},
        // Its own xml:base is replaced by the base it gives, relative to here.
        {incx("href='sub/d.xml'"), "<d xml:base=\"e/\" xml:lang=\"en\"/>"},
        // What a pointer selects keeps what it had in scope where it was.
        {incx("href='sub/n.xml' xpointer='element(/1/1)'"), "<m xml:base=\"sub/n.xml\" xml:lang=\"de\"/>"},
        // Under an xml:base of the including document.
        {"<s xml:base='sub/'>" + incx("href='b.xml'") + "</s>", "<s xml:base=\"sub/\"><b xml:base=\"b.xml\"><c/></b></s>"},
        {"<s xml:base='sub/deeper/'>" + incx("href='../b.xml'") + "</s>",
         "<s xml:base=\"sub/deeper/\"><b xml:base=\"../b.xml\"><c/></b></s>"},
        // Dot segments in either base are resolved before the two are compared.
        {"<s xml:base='sub/../'>" + incx("href='c.xml'") + "</s>",
         "<s xml:base=\"sub/../\"><c xml:lang=\"fr\" xml:base=\"c.xml\"/></s>"},
        {"<s xml:base='sub/./deeper/'>" + incx("href='../../c.xml'") + "</s>",
         "<s xml:base=\"sub/./deeper/\"><c xml:lang=\"fr\" xml:base=\"../../c.xml\"/></s>"},
        // Nested documents: each level relative to the one that includes it.
        {incx("href='sub/a2.xml'"),
         "<a2 xmlns:xi=\"http://www.w3.org/2001/XInclude\" xml:base=\"sub/a2.xml\"><x xml:base=\"deeper/x.xml\"/></a2>"},
        // Languages compare as written (no case folding).
        {"<q xml:lang='EN'>" + incx("href='sub/en.xml'") + "</q>", "<q xml:lang=\"EN\"><en xml:lang=\"EN\" xml:base=\"sub/en.xml\"/></q>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(Rx(c.body)), 0) << c.body << ": " << last_error();
        EXPECT_EQ(serialize(doc.get()), "<r " + std::string(kXi) + ">" + c.expected + "</r>") << c.body;
    }
    // The fix-ups give what the included document had: base-uri() and lang().
    EXPECT_EQ(run(Rx("<q xml:lang='de'>" + incx("href='sub/b.xml'") + "</q>")), 0) << last_error();
    quorvel_xpath_result* r = quorvel_xpath_eval(doc.get(), nullptr, "string(base-uri(//c))");
    std::string base = take(quorvel_xpath_result_string(r));
    quorvel_xpath_result_free(r);
    EXPECT_EQ(base.substr(base.size() < 9 ? 0 : base.size() - 9), "sub/b.xml") << base;
    r = quorvel_xpath_eval(doc.get(), nullptr, "count(//c[lang('de')])");
    EXPECT_EQ(quorvel_xpath_result_number(r), 0);
    quorvel_xpath_result_free(r);
}

// A pointer is applied to the included document once its own includes are
// processed; every node it selects is included, in document order; one
// that selects an attribute is refused, the document unchanged.
TEST_F(XincludeFiles, PointersSelectAfterIncludesAndIncludeAllTheySelect) {
    write("part.xml", "<part xml:id='p'/>");
    write("inc.xml", std::string("<t ") + kXi + "><xi:include href='part.xml'/></t>");
    write("two.xml", "<t><c/><c/>text</t>");
    // IDs a document's own DTD declares stay IDs where it is included.
    write("chap.xml", "<!DOCTYPE chapter [<!ATTLIST chapter id ID #IMPLIED>]><chapter id='c1'>x</chapter>");
    write("book.xml", std::string("<book ") + kXi + "><xi:include href='chap.xml'/></book>");
    write("notes.xml", "<t xmlns:q='urn:q'><!--n--><q:e>1</q:e><?p d?><q:e>2</q:e></t>");
    write("attr.xml", "<t k='v'><b/></t>");
    const struct {
        std::string attrs;
        std::string expected;  // the include's replacement, "" for a refusal
    } cases[] = {
        {"href='inc.xml' xpointer='element(/1/1)'", "<part xml:id=\"p\" xml:base=\"part.xml\"/>"},
        {"href='inc.xml' xpointer='p'", "<part xml:id=\"p\" xml:base=\"part.xml\"/>"},
        {"href='inc.xml' xpointer='xpointer(//part)'", "<part xml:id=\"p\" xml:base=\"part.xml\"/>"},
        {"href='two.xml' xpointer='xpointer(//c[2])'", "<c xml:base=\"two.xml\"/>"},
        {"href='two.xml' xpointer='xpointer(//c)'", "<c xml:base=\"two.xml\"/><c xml:base=\"two.xml\"/>"},
        {"href='two.xml' xpointer='xpointer(/t/text())'", "text"},
        {"href='two.xml' xpointer='xpointer(/t/node())'", "<c xml:base=\"two.xml\"/><c xml:base=\"two.xml\"/>text"},
        {"href='notes.xml' xpointer='xpointer(//comment() | //processing-instruction())'", "<!--n--><?p d?>"},
        {"href='notes.xml' xpointer='xmlns(q=urn:q) xpointer(//q:e)'",
         "<q:e xmlns:q=\"urn:q\" xml:base=\"notes.xml\">1</q:e><q:e xmlns:q=\"urn:q\" xml:base=\"notes.xml\">2</q:e>"},
        // A part that selects nothing leaves the choice to the next.
        {"href='two.xml' xpointer='xpointer(//none) xpointer(//c)'", "<c xml:base=\"two.xml\"/><c xml:base=\"two.xml\"/>"},
        // Attributes are no content.
        {"href='attr.xml' xpointer='xpointer(//@k)'", ""},
        {"href='attr.xml' xpointer='xpointer(//b | //@k)'", ""},
        {"href='two.xml' xpointer='xpointer(//none) element(/1/2)'", "<c xml:base=\"two.xml\"/>"},
        {"href='book.xml' xpointer='c1'", "<chapter id=\"c1\" xml:base=\"chap.xml\">x</chapter>"},
        {"href='book.xml' xpointer='element(c1)'", "<chapter id=\"c1\" xml:base=\"chap.xml\">x</chapter>"},
    };
    for (const auto& c : cases) {
        std::string text = Rx("<k/>" + incx(c.attrs) + "<k/>");
        int status = run(text);
        if (c.expected.empty()) {
            EXPECT_EQ(status, QUORVEL_ERR_IO) << c.attrs;
            EXPECT_NE(std::string(last_error()).find("an attribute"), std::string::npos) << last_error();
            EXPECT_EQ(serialize(doc.get()), serialize(parse(text).get())) << c.attrs;
        } else {
            EXPECT_EQ(status, 0) << c.attrs << ": " << last_error();
            EXPECT_EQ(serialize(doc.get()), "<r " + std::string(kXi) + "><k/>" + c.expected + "<k/></r>") << c.attrs;
        }
    }
}

}  // namespace

namespace {

using namespace xinclude_test;

// A pointer whose expression raises an error that says memory ran out
// selects nothing, as for any other error it raises: the include is no
// failure for want of memory, and its fallback stands in.
TEST_F(XincludeFiles, PointerErrorsWordedAsLostMemorySelectNothing) {
    write("two.xml", "<t><c/><c/></t>");
    const char* const pointers[] = {
        "xpointer(error(QName(\"urn:e\", \"X\"), \"out of memory\"))",
        "xpointer(//c[error((), \"Out Of Memory\")])",
        "xpointer(error((), \"out of memory\")) xpointer(//c[2])",
    };
    const std::string fallback = "<xi:fallback>F</xi:fallback>";
    for (const char* pointer : pointers) {
        SCOPED_TRACE(pointer);
        const std::string attrs = std::string("href='two.xml' xpointer='") + pointer + "'";
        const bool next_part = std::string(pointer).find("//c[2]") != std::string::npos;
        EXPECT_EQ(run(R(inc(attrs, fallback))), 0) << last_error();
        EXPECT_EQ(serialize(doc.get()), R(next_part ? "<c xml:base=\"two.xml\"/>" : "F"));
        // Without a fallback: the include stays, and the call says why.
        if (next_part) continue;
        const int status = run(R(inc(attrs)));
        EXPECT_NE(status, 0);
        EXPECT_NE(status, QUORVEL_ERR_MEMORY) << last_error();
    }
}

}  // namespace
