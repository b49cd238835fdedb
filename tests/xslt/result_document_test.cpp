// xsl:result-document: files written below the caller's output base, and
// every href that would reach outside it (absolute, "..", through a
// symbolic link), a second write of one href, an unwritable file and a
// missing base failing the run without creating anything. Each test works
// in a temporary folder of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/scratch_dir.h"
#include "xslt_run_support.h"

namespace {

namespace fs = std::filesystem;
using xslt_run_test::sheet;

// Fixture giving each test its own scratch folder with a "base" folder inside it. scratch_ is
// declared before root_ and base_, and members are built in declaration order, so both paths come
// from an already made scratch_.
class XsltResultDocument : public ::testing::Test {
protected:
    // If the scratch folder could not be made, the test stops here, before any run writes below
    // base_.
    void SetUp() override { ASSERT_TRUE(scratch_.ok()); }

    // Runs a stylesheet whose template body is body with the base set (or
    // not); "" for success, else the last error.
    std::string run(const std::string& body, bool set_base = true) {
        // The <done/> element after the body means the principal result always gets content after
        // every instruction in the body. Fixture tests therefore give each xsl:result-document an
        // href.
        std::string xsl = sheet("<xsl:template match='/'>" + body + "<done/></xsl:template>", "3.0");
        quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
        // The prefix keeps a compile failure non-empty, so a test that expects "" from a run still
        // fails on it.
        if (!x) return std::string("COMPILE ERROR: ") + quorvel_last_error();
        // With set_base false the handle never gets a base, which is how the missing-base case is
        // reached.
        if (set_base) {
            EXPECT_EQ(quorvel_xslt_set_output_base(x, base_.c_str()), QUORVEL_OK);
        }
        // 8 is the byte length of "<d>v</d>"; the source's single d element holds the text "v"
        // that value-of copies.
        quorvel_document* src = quorvel_parse_string("<d>v</d>", 8, nullptr);
        quorvel_document* out = quorvel_xslt_apply(x, src);
        // A null out means the run failed. The error text is copied into result before anything
        // below is freed.
        std::string result = out ? "" : quorvel_last_error();
        quorvel_document_free(out);
        quorvel_document_free(src);
        quorvel_xslt_free(x);
        return result;
    }

    // Every path below the temporary root, besides the base folder itself.
    std::string tree() const {
        // A std::set sorts the relative paths, so the string does not depend on directory
        // iteration order, e.g. "base/link;outside;".
        std::set<std::string> paths;
        // By default recursive_directory_iterator does not descend into directory symlinks.
        // base/link is listed once, and a file written through it would show up under outside/.
        for (const auto& e : fs::recursive_directory_iterator(root_))
            if (e.path() != base_) paths.insert(e.path().lexically_relative(root_).string());
        std::string s;
        for (const std::string& p : paths) s += p + ";";
        return s;
    }

    // Reads the whole file into a string. A missing file gives "", so a comparison fails instead
    // of throwing.
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    scratch_dir scratch_{"quorvel-result-doc"};
    fs::path root_ = scratch_.path;
    fs::path base_ = scratch_.folder("base");
};

// Nested folders are made as needed and "./" names the base itself. An XML result starts with the
// declaration line and has no trailing newline.
TEST_F(XsltResultDocument, WritesBelowTheBaseMakingFolders) {
    EXPECT_EQ(run("<xsl:result-document href='a/b/c.xml'><r><xsl:value-of select='/d'/></r></xsl:result-document>"
                  "<xsl:result-document href='./top.xml'><t/></xsl:result-document>"
                  "<xsl:result-document href='empty.xml'><xsl:value-of select='substring(\"a\", 5)'/></xsl:result-document>"),
              "");
    EXPECT_EQ(read(base_ / "a/b/c.xml"), "<?xml version=\"1.0\"?>\n<r>v</r>");
    EXPECT_EQ(read(base_ / "top.xml"), "<?xml version=\"1.0\"?>\n<t/>");
    // Content that writes nothing makes no file.
    EXPECT_FALSE(fs::exists(base_ / "empty.xml"));
}

// The href is evaluated per item: "x" at position 1 gives x-1.xml and "y" at position 2 gives
// y-2.xml, so the two names never collide.
TEST_F(XsltResultDocument, HrefIsAValueTemplate) {
    // One instruction writes a file per item; before, every href was the
    // text as written, so the second item failed as a repeated href.
    EXPECT_EQ(run("<xsl:for-each select='(\"x\", \"y\")'><xsl:result-document href='{.}-{position()}.xml'>"
                  "<r><xsl:value-of select='.'/></r></xsl:result-document></xsl:for-each>"),
              "");
    EXPECT_EQ(read(base_ / "x-1.xml"), "<?xml version=\"1.0\"?>\n<r>x</r>");
    EXPECT_EQ(read(base_ / "y-2.xml"), "<?xml version=\"1.0\"?>\n<r>y</r>");
    // A value that reaches outside the base is refused like a written one.
    EXPECT_NE(run("<xsl:result-document href='{\"..\"}/out.xml'><r/></xsl:result-document>"), "");
    // The computed ".." would land in the scratch root, so checking there shows nothing was
    // written.
    EXPECT_FALSE(fs::exists(root_ / "out.xml"));
}

TEST_F(XsltResultDocument, HrefsReachingOutsideTheBaseFailAndCreateNothing) {
    // outside is a sibling of base, and base/link points into it. A write through the link would
    // leave the base while its href looks relative.
    fs::create_directory(root_ / "outside");
    fs::create_directory_symlink(root_ / "outside", base_ / "link");
    const std::string absolute = (root_ / "abs.xml").string();
    // Each row pairs an href with text its error must contain. "sub/.." and "a/../../x.xml" show
    // that a ".." is refused even when the path would climb back, and "dir/" ends without a file
    // name.
    struct refusal {
        std::string href;
        const char* reason;
    } refusals[] = {
        {absolute, "absolute"},
        {"../x.xml", ".."},
        {"a/../../x.xml", ".."},
        {"sub/..", ".."},
        {"file:///tmp/x.xml", "scheme"},
        {"link/x.xml", "cannot be written"},
        {"dir/", "no file"},
    };
    // Each href gets a fresh run on the same tree. Any folder made on the way, such as sub, a or
    // dir, or a file reached through the link, would change tree().
    for (const refusal& r : refusals) {
        SCOPED_TRACE(r.href);
        std::string error =
            run("<xsl:result-document href='" + r.href + "'><r/></xsl:result-document>");
        EXPECT_NE(error, "");
        EXPECT_NE(error.find(r.reason), std::string::npos) << error;
        // Only what the test set up may remain: the link itself and the empty outside folder.
        EXPECT_EQ(tree(), "base/link;outside;");
    }
}

// "d.xml" and "./d.xml" name the same file, so the second instruction is a repeated write even
// though its text differs.
TEST_F(XsltResultDocument, SecondWriteOfAnHrefFailsTheRun) {
    std::string error = run("<xsl:result-document href='d.xml'><one/></xsl:result-document>"
                            "<xsl:result-document href='./d.xml'><two/></xsl:result-document>");
    EXPECT_NE(error.find("second time"), std::string::npos) << error;
    // The failing second write leaves the first content in place.
    EXPECT_EQ(read(base_ / "d.xml"), "<?xml version=\"1.0\"?>\n<one/>");
    // A new run may write it again.
    EXPECT_EQ(run("<xsl:result-document href='d.xml'><three/></xsl:result-document>"), "");
    EXPECT_EQ(read(base_ / "d.xml"), "<?xml version=\"1.0\"?>\n<three/>");
}

TEST_F(XsltResultDocument, UnwritableFileAndMissingBaseFailTheRun) {
    // The temporary stream is closed at the end of the statement, so file.xml exists as a regular
    // file before the run tries to use it as a folder.
    std::ofstream(base_ / "file.xml") << "x";
    std::string error = run("<xsl:result-document href='file.xml/inner.xml'><r/></xsl:result-document>");
    EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
    // Run with no base set. It must fail and write n.xml nowhere, including into base_, where the
    // previous run could have put it.
    std::string no_base = run("<xsl:result-document href='n.xml'><r/></xsl:result-document>", false);
    EXPECT_NE(no_base.find("no output base"), std::string::npos) << no_base;
    EXPECT_FALSE(fs::exists(base_ / "n.xml"));
    // Setting a base on a null handle is refused with its own code rather than a run error.
    EXPECT_EQ(quorvel_xslt_set_output_base(nullptr, "x"), QUORVEL_ERR_NULL_ARGUMENT);
}

// The principal result is named by an empty href as by none, from inside a
// secondary result too; it is written once: a second writer, whether
// another such instruction or content made outside it, fails the run.
TEST_F(XsltResultDocument, PrincipalResultWrittenOnce) {
    // One row per way of naming the principal result; both outcome fields are compared as whole
    // strings.
    struct {
        const char* name;
        const char* body;
        const char* principal;  // "" when the run must fail with XTDE1490
        const char* secondary;  // s.xml, when written
    } rows[] = {
        {"empty href", "<xsl:result-document href='{substring(\"a\", 5)}'><p/></xsl:result-document>", "<p/>", ""},
        {"nested in a secondary result",
         "<xsl:result-document href='s.xml'><s><a/><xsl:result-document><p>main</p></xsl:result-document><b/></s>"
         "</xsl:result-document>",
         "<p>main</p>", "<s><a/><b/></s>"},
        {"after content written outside it", "<out><xsl:result-document><p/></xsl:result-document></out>", "", ""},
        {"twice", "<xsl:result-document><p/></xsl:result-document><xsl:result-document href=''><q/></xsl:result-document>",
         "", ""},
        {"content written after it", "<xsl:result-document><p/></xsl:result-document><after/>", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // s.xml is removed before every row so a file left by an earlier row cannot satisfy this
        // row's check. The error_code overload returns quietly when the file is absent.
        std::error_code ignored;
        fs::remove(base_ / "s.xml", ignored);
        // Without the declaration, the principal result string equals row.principal exactly.
        std::string xsl = sheet("<xsl:output omit-xml-declaration='yes'/><xsl:template match='/'>" +
                                    std::string(row.body) + "</xsl:template>",
                                "3.0");
        quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
        ASSERT_NE(x, nullptr) << quorvel_last_error();
        ASSERT_EQ(quorvel_xslt_set_output_base(x, base_.c_str()), QUORVEL_OK);
        quorvel_document* src = quorvel_parse_string("<d/>", 4, nullptr);
        // The string form returns the serialized principal result, or null when the run fails.
        char* text = quorvel_xslt_apply_string(x, src);
        if (row.principal[0]) {
            // On failure the error text is compared instead, so a failing row shows why.
            EXPECT_STREQ(text ? text : quorvel_last_error(), row.principal);
        } else {
            EXPECT_EQ(text, nullptr) << text;
            EXPECT_NE(std::string(quorvel_last_error()).find("XTDE1490"), std::string::npos) << quorvel_last_error();
            // The tree form of the run fails alike.
            quorvel_document* tree = quorvel_xslt_apply(x, src);
            EXPECT_EQ(tree, nullptr);
            quorvel_document_free(tree);
        }
        if (row.secondary[0]) {
            EXPECT_EQ(read(base_ / "s.xml"), row.secondary);
        }
        // text is freed on both branches; it is null after a failed run.
        quorvel_free_string(text);
        quorvel_document_free(src);
        quorvel_xslt_free(x);
    }
}

}  // namespace

// A secondary result is written with its own serialization: format= names
// an xsl:output, the attributes beside it win, and the principal output
// keeps its settings. Without href the content is the principal result.
// A secondary result declares each binding only where its written
// ancestors do not: below an element made with inherit-namespaces="no"
// its children hold their own namespaces, and none is written again.
TEST_F(XsltResultDocument, DeclaresEachBindingOnce) {
    // Element a binds q but does not pass bindings on, so b and c carry none. The copied q:b still
    // needs q, yet its written ancestor a already declares q to urn:q, so the expected text has
    // xmlns:q only on a.
    EXPECT_EQ(run("<xsl:variable name='v'><q:b xmlns:q='urn:q'><q:c/></q:b></xsl:variable>"
                  "<xsl:result-document href='n.xml'><a xmlns:q='urn:q' xsl:inherit-namespaces='no'><b><c/></b>"
                  "<xsl:copy-of select='$v'/></a></xsl:result-document>"),
              "");
    EXPECT_EQ(read(base_ / "n.xml"), "<?xml version=\"1.0\"?>\n<a xmlns:q=\"urn:q\"><b><c/></b><q:b><q:c/></q:b></a>");
}

// One run writes four secondary files and a principal result. Each file's expected text shows
// which settings reached it.
TEST_F(XsltResultDocument, SerializationAttributesAndFormat) {
    std::string xsl = sheet(
        "<xsl:output method='xml' omit-xml-declaration='yes'/>"
        "<xsl:output name='plain' method='text'/>"
        "<xsl:output name='indented' indent='yes' omit-xml-declaration='yes'/>"
        "<xsl:template match='/'>"
        "<xsl:result-document href='t.txt' format='plain'><r>text <b>only</b></r></xsl:result-document>"
        "<xsl:result-document href='h.html' method='html'><html><body><br/></body></html></xsl:result-document>"
        "<xsl:result-document href='i.xml' format='indented'><a><b/></a></xsl:result-document>"
        "<xsl:result-document href='d.xml' omit-xml-declaration='{\"no\"}'><a/></xsl:result-document>"
        "<xsl:result-document><main><xsl:value-of select='/d'/></main></xsl:result-document>"
        "</xsl:template>",
        "3.0");
    quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
    ASSERT_NE(x, nullptr) << quorvel_last_error();
    ASSERT_EQ(quorvel_xslt_set_output_base(x, base_.c_str()), QUORVEL_OK);
    quorvel_document* src = quorvel_parse_string("<d>v</d>", 8, nullptr);
    // The principal output omits the declaration, so the string is just <main>v</main>.
    char* principal = quorvel_xslt_apply_string(x, src);
    EXPECT_STREQ(principal ? principal : quorvel_last_error(), "<main>v</main>");
    quorvel_free_string(principal);
    // The text method writes only text nodes: "text " and "only".
    EXPECT_EQ(read(base_ / "t.txt"), "text only");
    // The html method writes br without an end tag and ends with a newline.
    EXPECT_EQ(read(base_ / "h.html"), "<html><body><br></body></html>\n");
    EXPECT_EQ(read(base_ / "i.xml"), "<a>\n  <b/>\n</a>\n");
    // The attribute value template evaluates to "no", overriding the principal output's
    // omit-xml-declaration='yes', so this file keeps its declaration.
    EXPECT_EQ(read(base_ / "d.xml"), "<?xml version=\"1.0\"?>\n<a/>");

    // A format that names no xsl:output fails the run.
    std::string bad = sheet("<xsl:template match='/'><xsl:result-document href='x.xml' format='none'><a/>"
                            "</xsl:result-document></xsl:template>",
                            "3.0");
    // This separate sheet compiles, so an unknown format name fails only at run time.
    quorvel_xslt* y = quorvel_xslt_parse(bad.data(), bad.size());
    ASSERT_NE(y, nullptr);
    ASSERT_EQ(quorvel_xslt_set_output_base(y, base_.c_str()), QUORVEL_OK);
    char* failed = quorvel_xslt_apply_string(y, src);
    EXPECT_EQ(failed, nullptr);
    // src is still used by this run, so it is freed only after both sheets are done.
    EXPECT_NE(std::string(quorvel_last_error()).find("format"), std::string::npos) << quorvel_last_error();
    quorvel_free_string(failed);
    quorvel_xslt_free(y);
    quorvel_document_free(src);
    quorvel_xslt_free(x);
}

// xsl:result-document without href: its serialization attributes (and its
// format=, named by expanded name) are those of the principal result.
TEST(XsltPrincipalResult, SettingsOfAResultDocumentWithoutHref) {
    // Each row is a full stylesheet body run through the principal result.
    struct {
        const char* name;
        const char* body;
        const char* expected;
    } rows[] = {
        {"method and indentation",
         "<xsl:output method='xml'/><xsl:template match='/'>"
         "<xsl:result-document method='xml' indent='yes' omit-xml-declaration=' true '><a><b/></a>"
         "</xsl:result-document></xsl:template>",
         "<a>\n  <b/>\n</a>\n"},
        {"text method",
         "<xsl:template match='/'><xsl:result-document method='text'><a>x<b>y</b></a></xsl:result-document>"
         "</xsl:template>",
         "xy"},
        {"format= by expanded name, whatever the prefix",
         "<xsl:output name='p:f' method='text' xmlns:p='urn:one'/>"
         "<xsl:output name='p:f' method='xml' omit-xml-declaration='yes' xmlns:p='urn:two'/>"
         "<xsl:template match='/'><xsl:result-document format='q:f'><a>x</a>"
         "</xsl:result-document></xsl:template>",
         "<a>x</a>"},
        {"use-character-maps, names expanded",
         "<xsl:character-map name='p:m' xmlns:p='urn:two'><xsl:output-character character='a' string='b'/>"
         "</xsl:character-map><xsl:output omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><xsl:result-document use-character-maps='q:m'><a>aha</a>"
         "</xsl:result-document></xsl:template>",
         "<a>bhb</a>"},
        {"cdata-section-elements, prefixed names by namespace",
         "<xsl:output omit-xml-declaration='yes'/><xsl:template match='/'>"
         "<xsl:result-document cdata-section-elements='s q:t'><a><s>1</s><p:t xmlns:p='urn:two'>2</p:t><t>3</t></a>"
         "</xsl:result-document></xsl:template>",
         "<a><s><![CDATA[1]]></s><p:t xmlns:p=\"urn:two\"><![CDATA[2]]></p:t><t>3</t></a>"},
        // The instruction's names join those of its output definition.
        {"cdata-section-elements join those of xsl:output",
         "<xsl:output omit-xml-declaration='yes' cdata-section-elements='s'/><xsl:template match='/'>"
         "<xsl:result-document cdata-section-elements='t'><a><s>1</s><t>2</t><u>3</u></a>"
         "</xsl:result-document></xsl:template>",
         "<a><s><![CDATA[1]]></s><t><![CDATA[2]]></t><u>3</u></a>"},
        {"cdata-section-elements join those of the format",
         "<xsl:output name='f' omit-xml-declaration='yes' cdata-section-elements='s'/>"
         "<xsl:output cdata-section-elements='u'/><xsl:template match='/'>"
         "<xsl:result-document format='f' cdata-section-elements='t'><a><s>1</s><t>2</t><u>3</u></a>"
         "</xsl:result-document></xsl:template>",
         "<a><s><![CDATA[1]]></s><t><![CDATA[2]]></t><u>3</u></a>"},
        {"cdata-section-elements, an unprefixed name in the default namespace in scope",
         "<xsl:output omit-xml-declaration='yes'/><xsl:template match='/'>"
         "<xsl:result-document cdata-section-elements='t' xmlns='urn:d'><a xmlns=''><t>1</t><t xmlns='urn:d'>2</t>"
         "</a></xsl:result-document></xsl:template>",
         "<a><t>1</t><t xmlns=\"urn:d\"><![CDATA[2]]></t></a>"},
        {"cdata-section-elements as a value template",
         "<xsl:output omit-xml-declaration='yes'/><xsl:template match='/'>"
         "<xsl:result-document cdata-section-elements=\"{'s'}\"><a><s>1</s></a>"
         "</xsl:result-document></xsl:template>",
         "<a><s><![CDATA[1]]></s></a>"},
        {"escape-uri-attributes",
         "<xsl:template match='/'><xsl:result-document method='html' indent='no' escape-uri-attributes='no'>"
         "<a href='a b'/></xsl:result-document></xsl:template>",
         "<a href=\"a b\"></a>"},
        {"use-character-maps naming no map",
         "<xsl:template match='/'><xsl:result-document use-character-maps='none'><a/>"
         "</xsl:result-document></xsl:template>",
         "ERROR: XTSE1590: no xsl:character-map is named none (line 1)"},
        {"without attributes the stylesheet's settings stay",
         "<xsl:output method='xml' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><xsl:result-document><a/></xsl:result-document></xsl:template>",
         "<a/>"},
    };
    // Failures come back from apply_string as error text, so the XTSE1590 row is compared like any
    // other output. omit-xml-declaration=' true ' shows that surrounding spaces are accepted.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The added stylesheet attributes bind q to urn:two and keep q off result elements. That
        // is how q:f picks the xml definition in urn:two over the text one in urn:one, q:m maps
        // 'a' to 'b' ("aha" to "bhb"), and q:t matches only p:t.
        std::string xsl = sheet(row.body, "3.0", " xmlns:q='urn:two' exclude-result-prefixes='q'");
        EXPECT_EQ(xslt_run_test::apply_string(xsl, "<d/>"), row.expected);
    }
}

// The output definition an xsl:result-document writes by: maps named on
// the instruction join the definition's (the instruction's win where both
// map a character), format= takes a URI-qualified name, and declarations
// of one definition merge attribute by attribute.
TEST(XsltPrincipalResult, OutputDefinitionsMergeAndAreNamedAnyWay) {
    // m1 maps a to b, m2 maps c to d and x to z, and m3 maps x to y. "acx" becomes "bdz" only if
    // the instruction's m2 wins over m3 for x.
    const std::string maps =
        "<xsl:character-map name='m1'><xsl:output-character character='a' string='b'/></xsl:character-map>"
        "<xsl:character-map name='m2'><xsl:output-character character='c' string='d'/>"
        "<xsl:output-character character='x' string='z'/></xsl:character-map>"
        "<xsl:character-map name='m3'><xsl:output-character character='x' string='y'/></xsl:character-map>";
    struct {
        const char* name;
        std::string body;
        const char* expected;
    } rows[] = {
        {"maps of a named definition and of the instruction",
         maps + "<xsl:output name='f' omit-xml-declaration='yes' use-character-maps='m1'/>"
                "<xsl:template match='/'><xsl:result-document format='f' use-character-maps='m2'><a>acx</a>"
                "</xsl:result-document></xsl:template>",
         "<a>bdz</a>"},
        {"maps of the unnamed definition, the instruction's winning",
         maps + "<xsl:output omit-xml-declaration='yes' use-character-maps='m3 m1'/>"
                "<xsl:template match='/'><xsl:result-document use-character-maps='m2'><a>acx</a>"
                "</xsl:result-document></xsl:template>",
         "<a>bdz</a>"},
        {"format= as Q{uri}local",
         "<xsl:output name='x:f' method='text' xmlns:x='urn:x'/>"
         "<xsl:template match='/'><xsl:result-document format='Q{urn:x}f'><a>t</a></xsl:result-document>"
         "</xsl:template>",
         "t"},
        {"a definition named as Q{uri}local",
         "<xsl:output name='Q{urn:x}f' method='text'/>"
         "<xsl:template match='/'><xsl:result-document format='y:f' xmlns:y='urn:x'><a>u</a>"
         "</xsl:result-document></xsl:template>",
         "u"},
        {"Q{} is no namespace",
         "<xsl:output name='g' method='text'/>"
         "<xsl:template match='/'><xsl:result-document format='Q{}g'><a>v</a></xsl:result-document>"
         "</xsl:template>",
         "v"},
        {"two declarations of a named definition",
         "<xsl:output name='f' method='xml' indent='yes'/><xsl:output name='f' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><xsl:result-document format='f'><a><b/></a></xsl:result-document>"
         "</xsl:template>",
         "<a>\n  <b/>\n</a>\n"},
        {"two declarations of the unnamed definition",
         "<xsl:output method='text' encoding='UTF-8'/><xsl:output indent='no'/>"
         "<xsl:template match='/'><a>w<b>x</b></a></xsl:template>",
         "wx"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // These rows need no extra stylesheet attributes; in the last one the two unnamed
        // xsl:output declarations merge into the text method, giving "wx".
        EXPECT_EQ(xslt_run_test::apply_string(sheet(row.body, "3.0"), "<d/>"), row.expected);
    }
}
