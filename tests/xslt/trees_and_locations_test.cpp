// Trees a stylesheet builds and where documents come from: the white space
// text of temporary trees, the URIs of documents read from files (document
// resolution, base-uri, document-uri, static-base-uri), the unparsed
// entities a document node keeps when bound, the namespace axis under
// inherit-namespaces="no" and where namespace declarations are written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "xslt_run_support.h"

namespace fs = std::filesystem;

namespace {

using xslt_run_test::row;

// Binds the exsl prefix so the 1.0 rows can call exsl:node-set, and excludes it from result
// elements, so the expected outputs carry no xmlns:exsl declaration.
const char* const kExsl = " xmlns:exsl='http://exslt.org/common' exclude-result-prefixes='exsl'";

// The tree of $d: text, an element, a space alone, an element, text.
const char* const kTree =
    "<xsl:variable name='d'>A<i>1</i><xsl:text> </xsl:text><i>2</i>B</xsl:variable>";

// Every row expects the lone space between the two i elements to survive as a child of the tree.
// Row 4 shows the count: A, i, the space, i and B make five children, so position()/last() runs
// 1/5 through 5/5.
TEST(XsltTreesAndLocations, TemplatesOverATemporaryTreeKeepItsBlankText) {
    // Copies each i element whole in mode m. Text nodes fall to the built-in text rule, which
    // writes their value, so A, the space and B come through as text around the copies.
    const std::string copy_i = "<xsl:template match='i' mode='m'><xsl:copy-of select='.'/></xsl:template>";
    // Matches every child node in mode p and writes its position and the size of its list. The
    // document node itself does not match node(), so the built-in rule passes its five children
    // here.
    const std::string count =
        "<xsl:template match='node()' mode='p'><xsl:value-of select='position()'/>/<xsl:value-of select='last()'/>,"
        "</xsl:template>";
    // Opens the root template and declares $d. Each body then closes the template after its own
    // apply step, and some add mode templates after it.
    const std::string t1 = std::string("<xsl:template match='/'>") + kTree;
    // The bodies live in this array for the whole test, because rows keeps only c_str() pointers
    // into them. Temporaries built inside the initializer would leave those pointers dangling.
    const std::string rows_body[] = {
        // 0: a result tree fragment's document node through exsl:node-set
        t1 + "<o><xsl:apply-templates select='exsl:node-set($d)' mode='m'/></o></xsl:template>" + copy_i,
        // 1: the built-in rules alone (no template of the mode)
        t1 + "<o><xsl:apply-templates select='exsl:node-set($d)' mode='none'/></o></xsl:template>",
        // 2: apply-templates without select on the document node
        t1 + "<o><xsl:for-each select='exsl:node-set($d)'><xsl:apply-templates mode='m'/></xsl:for-each></o>"
             "</xsl:template>" + copy_i,
        // 3: the same passing a parameter (the children as a selection)
        t1 + "<o><xsl:for-each select='exsl:node-set($d)'><xsl:apply-templates mode='m'>"
             "<xsl:with-param name='p' select='1'/></xsl:apply-templates></xsl:for-each></o></xsl:template>" + copy_i,
        // 4: position and size count the blank text
        t1 + "<o><xsl:apply-templates select='exsl:node-set($d)' mode='p'/></o></xsl:template>" + count,
        // 5: the children selected by a path, as before
        t1 + "<o><xsl:apply-templates select='exsl:node-set($d)/node()' mode='m'/></o></xsl:template>" + copy_i,
        // 6: the temporary tree of a 2.0 variable
        t1 + "<o><xsl:apply-templates select='$d' mode='m'/></o></xsl:template>" + copy_i,
        // 7: a shallow-copy mode over the temporary tree
        t1 + "<o><xsl:apply-templates select='$d' mode='s'/></o></xsl:template><xsl:mode name='s' on-no-match='shallow-copy'/>",
        // 8: a tree of blank text only
        "<xsl:template match='/'><xsl:variable name='d'><xsl:text>  </xsl:text></xsl:variable>"
        "<o>[<xsl:apply-templates select='$d' mode='none'/>]</o></xsl:template>",
    };
    // Only the 1.0 rows pass kExsl. In 2.0 and 3.0 the rows apply templates to $d itself. Row 1
    // has no template of mode none, so the built-in rules recurse into the i elements and write
    // only their text: "A1 2B".
    const row rows[] = {
        {"exsl:node-set document node", "1.0", rows_body[0].c_str(), "<r/>", "<o>A<i>1</i> <i>2</i>B</o>", kExsl},
        {"built-in rules", "1.0", rows_body[1].c_str(), "<r/>", "<o>A1 2B</o>", kExsl},
        {"without select", "1.0", rows_body[2].c_str(), "<r/>", "<o>A<i>1</i> <i>2</i>B</o>", kExsl},
        {"without select, with a parameter", "1.0", rows_body[3].c_str(), "<r/>", "<o>A<i>1</i> <i>2</i>B</o>", kExsl},
        {"position and last", "1.0", rows_body[4].c_str(), "<r/>", "<o>1/5,2/5,3/5,4/5,5/5,</o>", kExsl},
        {"children selected", "1.0", rows_body[5].c_str(), "<r/>", "<o>A<i>1</i> <i>2</i>B</o>", kExsl},
        {"2.0 temporary tree", "2.0", rows_body[6].c_str(), "<r/>", "<o>A<i>1</i> <i>2</i>B</o>"},
        {"shallow-copy mode", "3.0", rows_body[7].c_str(), "<r/>", "<o>A<i>1</i> <i>2</i>B</o>"},
        {"blank text only", "2.0", rows_body[8].c_str(), "<r/>", "<o>[  ]</o>"},
    };
    // The count of rows is the array size over one element's size, nine here.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// The newlines between the top nodes of a parsed source are not children of the document node.
// Four nodes remain, so last() is 4. The third, r, is taken by its own template (priority 0 beats
// node()'s -0.5) and writes "r,".
TEST(XsltTreesAndLocations, BlanksBetweenTheTopNodesOfAParsedSourceAreNoChildren) {
    // In the second row the PI and r are the only children, giving "1,2,". The node() template
    // also matches r, so r's own content is never reached.
    const row rows[] = {
        {"built-in rule at the start", "1.0",
         "<xsl:template match='node()'><xsl:value-of select='position()'/>/<xsl:value-of select='last()'/>,"
         "</xsl:template><xsl:template match='r'>r,</xsl:template>",
         "<?p x?>\n<!--c-->\n<r/>\n<?q?>\n", "1/4,2/4,r,4/4,"},
        {"apply-templates with a parameter", "1.0",
         "<xsl:template match='/'><o><xsl:apply-templates><xsl:with-param name='x' select='1'/></xsl:apply-templates>"
         "</o></xsl:template><xsl:template match='node()'><xsl:value-of select='position()'/>,</xsl:template>",
         "<?p x?>\n<r/>\n", "<o>1,2,</o>"},
    };
    // Same row count idiom as above, two rows here.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Each way of binding a document node to $d must keep the DTD's unparsed entity. Both
// unparsed-entity-uri with $d as its second argument and the one-argument form, with $d as the
// context, give pic's system URI.
TEST(XsltTreesAndLocations, BoundDocumentNodesKeepTheirUnparsedEntities) {
    // pic is declared with a system identifier only, so it has no public id.
    const char* source =
        "<!DOCTYPE r [<!NOTATION gif SYSTEM 'image/gif'><!ENTITY pic SYSTEM 'http://x/pic.gif' NDATA gif>]><r/>";
    // name labels the trace. variable declares $d, and in one row $s ahead of it.
    struct {
        const char* name;
        const char* variable;
    } rows[] = {
        {"copy-of as a document node", "<xsl:variable name='d' as='document-node()'><xsl:copy-of select='/'/></xsl:variable>"},
        {"copy-of stripping types",
         "<xsl:variable name='d' as='document-node()'><xsl:copy-of select='/' validation='strip'/></xsl:variable>"},
        {"sequence of the source", "<xsl:variable name='d' as='document-node()'><xsl:sequence select='/'/></xsl:variable>"},
        {"a temporary tree", "<xsl:variable name='d'><xsl:copy-of select='/'/></xsl:variable>"},
        {"one of a sequence of document nodes",
         "<xsl:variable name='s' as='document-node()*'><xsl:copy-of select='/'/></xsl:variable>"
         "<xsl:variable name='d' select='$s[1]'/>"},
        {"inside xsl:document", "<xsl:variable name='d' as='document-node()'><xsl:document><xsl:copy-of select='/'/>"
                                "</xsl:document></xsl:variable>"},
        {"a parameter's default",
         "<xsl:variable name='d' as='document-node()'><xsl:call-template name='p'/></xsl:variable>"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::string body = std::string("<xsl:template match='/'>") + r.variable +
                           "<o><xsl:value-of select=\"unparsed-entity-uri('pic', $d)\"/>|"
                           "<xsl:for-each select='$d'><xsl:value-of select=\"unparsed-entity-public-id('pic'), "
                           "unparsed-entity-uri('pic')\"/></xsl:for-each></o></xsl:template>"
                           "<xsl:template name='p'><xsl:param name='q' as='document-node()'><xsl:copy-of select='/'/>"
                           "</xsl:param><xsl:sequence select='$q'/></xsl:template>";
        // The 3.0 sheet is run over the DTD source. Every row must give the same output.
        EXPECT_EQ(xslt_run_test::run(xslt_run_test::sheet(body, "3.0"), source), "<o>http://x/pic.gif| http://x/pic.gif</o>");
    }
}

// Under inherit-namespaces="no", the children of an element do not receive the namespace nodes
// made on it. The namespace axis of the built tree shows this.
TEST(XsltTreesAndLocations, InheritNamespacesNoHidesTheParentsNamespacesFromTheNamespaceAxis) {
    // The namespaces on the namespace axis of $v's elements, sorted.
    auto axis = [](const char* path) {
        // Lists the prefixes on path's namespace axis, without xml, sorted and comma-joined, then
        // ";". An element with none gives just ";", as in "k;;;" for q, d and e.
        return std::string("<xsl:value-of select=\"string-join(sort(") + path +
               "/namespace::*[name() != 'xml']/name()), ',')\"/>;";
    };
    // Adds a namespace node binding k to urn:k to the element being built.
    const std::string k = "<xsl:namespace name='k' select=\"'urn:k'\"/>";
    // shown holds the axis listings to write. source is the input document, and expected is the
    // text inside o.
    struct {
        const char* name;
        std::string tree;
        std::string shown;
        const char* source;
        const char* expected;
    } rows[] = {
        {"xsl:element", "<xsl:element name='q' inherit-namespaces='no'>" + k + "<d><e/></d></xsl:element>",
         axis("$v/q") + axis("$v/q/d") + axis("$v/q/d/e"), "<a/>", "k;;;"},
        {"literal result element", "<q xsl:inherit-namespaces='no'>" + k + "<d/></q>", axis("$v/q") + axis("$v/q/d"),
         "<a/>", "k;;"},
        {"xsl:copy of a source element", "<xsl:for-each select='a'><xsl:copy inherit-namespaces='no'><d/></xsl:copy></xsl:for-each>",
         axis("$v/a") + axis("$v/a/d"), "<a xmlns:u='urn:u'/>", "u;;"},
        {"the default: children inherit", "<xsl:element name='q'>" + k + "<d><e/></d></xsl:element>",
         axis("$v/q") + axis("$v/q/d/e"), "<a/>", "k;k;"},
        {"a child named with the prefix keeps it",
         "<xsl:element name='q' inherit-namespaces='no'>" + k +
             "<xsl:element name='k:z' namespace='urn:k'><y/></xsl:element></xsl:element>",
         axis("$v/q/*") + axis("$v/q/*/y"), "<a/>", "k;k;"},
        {"a child with an attribute in it keeps it",
         "<xsl:element name='q' inherit-namespaces='no'>" + k +
             "<d><xsl:attribute name='k:a' namespace='urn:k'>1</xsl:attribute></d></xsl:element>",
         axis("$v/q/d"), "<a/>", "k;"},
    };
    // The default row gives "k;k;" because e inherits k through d. A child named k:z, or an
    // attribute in urn:k on d, gives k back to that element through its own name.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // $v holds the built tree. Only the listings go into o; the tree itself is never written.
        std::string body = "<xsl:template match='/'><xsl:variable name='v'>" + r.tree + "</xsl:variable><o>" + r.shown +
                           "</o></xsl:template>";
        // exclude-result-prefixes='#all' keeps the stylesheet's own declarations off o, so the
        // output is the listings alone.
        EXPECT_EQ(xslt_run_test::run(xslt_run_test::sheet(body, "3.0", " exclude-result-prefixes='#all'"), r.source),
                  std::string("<o>") + r.expected + "</o>");
    }
}

// Here d sits in the serialized result inside q's k declaration, so its namespace axis counts k
// once. The namespace-axis test above shows none for the same d inside $v.
TEST(XsltTreesAndLocations, TheResultHandedBackIsTheTreeAsWritten) {
    // Only the trees a run reads keep inherit-namespaces="no" apart: the
    // result goes to its caller as the serialized form reads, the child
    // inside its parent's declarations.
    std::string body = "<xsl:template match='/'><xsl:element name='q' inherit-namespaces='no'>"
                       "<xsl:namespace name='k' select=\"'urn:k'\"/><d/></xsl:element></xsl:template>";
    std::string xsl = xslt_run_test::sheet(body, "3.0");
    quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
    ASSERT_NE(x, nullptr) << quorvel_last_error();
    // The four bytes are "<a/>". The length is passed explicitly.
    quorvel_document* src = quorvel_parse_string("<a/>", 4, nullptr);
    quorvel_document* out = quorvel_xslt_apply(x, src);
    ASSERT_NE(out, nullptr) << quorvel_last_error();
    EXPECT_EQ(xslt_run_test::show(out), "<q xmlns:k=\"urn:k\"><d/></q>");
    // count() over d's namespace node named k in the returned document must be 1.
    quorvel_xpath_result* r = quorvel_xpath_eval(out, nullptr, "count(/q/d/namespace::k)");
    ASSERT_NE(r, nullptr);
    // The string comes from the library and is handed back through quorvel_free_string.
    char* count = quorvel_xpath_result_string(r);
    EXPECT_STREQ(count, "1");
    quorvel_free_string(count);
    quorvel_xpath_result_free(r);
    quorvel_document_free(out);
    quorvel_document_free(src);
    quorvel_xslt_free(x);
}

// Copying into a place where the prefix is already bound does not write the declaration again. The
// sheet declares a on its root, so the literal p binds it. Inside $c, the xsl:element w carries no
// a, but the literal b does.
TEST(XsltTreesAndLocations, NamespaceDeclarationsAreWrittenOnlyWhereNotAlreadyInScope) {
    // $c is made apart from where it is copied to: its b declares a.
    const std::string tree = "<xsl:variable name='c'><xsl:element name='w'><b><c/></b></xsl:element></xsl:variable>";
    // body is what the root template writes after declaring $c. source is the input, and expected
    // is the whole serialized result.
    struct {
        const char* name;
        std::string body;
        const char* source;
        const char* expected;
    } rows[] = {
        {"a temporary tree copied in", "<p><xsl:copy-of select='$c'/></p>", "<r/>", "<p xmlns:a=\"urn:a\"><w><b><c/></b></w></p>"},
        {"an element of it", "<p><xsl:copy-of select='$c/w'/></p>", "<r/>", "<p xmlns:a=\"urn:a\"><w><b><c/></b></w></p>"},
        {"a source element declaring again what its parent does", "<p><xsl:copy-of select='r/x'/></p>",
         "<r xmlns:a='urn:a'><x><y xmlns:a='urn:a'/></x></r>", "<p xmlns:a=\"urn:a\"><x><y/></x></p>"},
        {"another binding of the prefix stays", "<p><xsl:copy-of select='r/x'/></p>",
         "<r><x><y xmlns:a='urn:other'/></x></r>", "<p xmlns:a=\"urn:a\"><x><y xmlns:a=\"urn:other\"/></x></p>"},
        // b holds a of its own (its parent passes none down), but the
        // written tree already binds a so above it.
        {"below inherit-namespaces='no' it is not written again", "<p xsl:inherit-namespaces='no'><xsl:copy-of select='$c'/></p>",
         "<r/>", "<p xmlns:a=\"urn:a\"><w><b><c/></b></w></p>"},
    };
    // Row 3 drops y's redundant declaration, since x's copy already has a in scope under p. Row 4
    // keeps urn:other because it rebinds a differently from p.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // $c is declared in each row's template, before that row's body.
        std::string body = "<xsl:template match='/'>" + tree + r.body + "</xsl:template>";
        // The extra xmlns:a='urn:a' on the stylesheet is where p and b get their binding of a.
        EXPECT_EQ(xslt_run_test::run(xslt_run_test::sheet(body, "2.0", " xmlns:a='urn:a'"), r.source), r.expected);
    }
}

// A folder of files, the working directory while a test runs: the source
// docdir/a.xml names b.xml beside it, and the working directory and the
// stylesheet's folder hold files of the same name that must not be read.
class XsltDocumentLocations : public ::testing::Test {
protected:
    // Builds the folder fresh for each test and makes it the working directory.
    void SetUp() override {
        // mkdtemp overwrites the XXXXXX of this writable array with a unique name and creates the
        // folder. A failing ASSERT ends SetUp with dir_ still empty.
        char folder[] = "/tmp/quorvel_xloc_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir_ = folder;
        fs::create_directories(dir_ / "docdir" / "sub");
        fs::create_directories(dir_ / "xsl");
        // Two unparsed entities are declared: pic relative, abs absolute. The third l sits under
        // xml:base='sub/', so its c.xml names docdir/sub/c.xml.
        write("docdir/a.xml",
              "<!DOCTYPE r [<!NOTATION gif SYSTEM 'image/gif'><!ENTITY pic SYSTEM 'pic.gif' NDATA gif>"
              "<!ENTITY abs SYSTEM '/elsewhere/x.gif' NDATA gif>]>"
              "<r xmlns:n='urn:n'><l href='b.xml'/><l href='sub/c.xml'/><x xml:base='sub/'><l href='c.xml'/></x></r>");
        // Its href is resolved against docdir/b.xml, reaching docdir/sub/c.xml, whose text is
        // "sub".
        write("docdir/b.xml", "<b href='sub/c.xml'>docdir</b>");
        write("docdir/sub/c.xml", "<c>sub</c>");
        // The two decoys hold text naming their folder, so a wrong resolution shows which base was
        // used.
        write("b.xml", "<b>working directory</b>");
        write("xsl/b.xml", "<b>stylesheet folder</b>");
        // The old working directory is saved first, so TearDown can return to it.
        old_ = fs::current_path();
        fs::current_path(dir_);
        uri_ = "file://" + dir_.string();
    }
    // Returns to the old directory before removing the folder. The emptiness checks skip each step
    // when SetUp stopped before setting it.
    void TearDown() override {
        if (!old_.empty()) fs::current_path(old_);
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it. Binary mode writes the bytes unchanged.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }

    // The result of a stylesheet body, written to xsl/test.xsl and read from
    // there by a relative path, over docdir/a.xml read by a relative path.
    std::string run(const std::string& body, const char* version = "2.0") {
        // The stylesheet is rewritten on each call, so its own location, and the xsl folder, is
        // the base for strings, doc() and static-base-uri().
        write("xsl/test.xsl", xslt_run_test::sheet(body, version));
        quorvel_xslt* x = quorvel_xslt_parse_file("xsl/test.xsl");
        // Failures come back as text, so each row compares one string whatever happened.
        if (!x) return std::string("COMPILE ERROR: ") + quorvel_last_error();
        int status = 0;
        // status is passed but never read. A null document is caught on the next line.
        quorvel_document* src = quorvel_parse_file("docdir/a.xml", &status);
        // A failed source parse skips the transform, and the error text is then taken from
        // quorvel_last_error.
        quorvel_document* out = src ? quorvel_xslt_apply(x, src) : nullptr;
        std::string shown = out ? xslt_run_test::show(out) : std::string("ERROR: ") + quorvel_last_error();
        quorvel_document_free(out);
        quorvel_document_free(src);
        quorvel_xslt_free(x);
        return shown;
    }

    fs::path dir_, old_;
    std::string uri_;  // file: URI of the folder
};

// document() of a node resolves against that node's base URI, the source file. A string resolves
// against the stylesheet, so "a string" reads xsl/b.xml. Passing / as the second argument moves a
// string back to docdir.
TEST_F(XsltDocumentLocations, NamesInAFileResolveAgainstThatFile) {
    struct {
        const char* name;
        const char* version;
        const char* select;
        std::string expected;
    } rows[] = {
        {"document() of an attribute", "1.0", "document(r/l[1]/@href)", "docdir"},
        {"document() with a node for base", "1.0", "document(r/l[1]/@href, r)", "docdir"},
        {"a folder below", "1.0", "document(r/l[2]/@href)", "sub"},
        {"a string: the stylesheet's folder", "1.0", "document(string(r/l[1]/@href))", "stylesheet folder"},
        {"a string with a node of the source for base", "1.0", "document(string(r/l[1]/@href), /)", "docdir"},
        {"xml:base inside the file", "2.0", "document(r/x/l/@href)", "sub"},
        {"doc(): the stylesheet's folder", "2.0", "doc('b.xml')", "stylesheet folder"},
        {"a name in a loaded file", "1.0", "document(document(r/l[1]/@href)/b/@href)", "sub"},
    };
    // Each select is written into a value-of inside o and run with the row's version.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(run(std::string("<xsl:template match='/'><o><xsl:value-of select=\"") + r.select +
                          "\"/></o></xsl:template>",
                      r.version),
                  "<o>" + r.expected + "</o>");
    }
}

// Expected URIs are file: URIs under the folder. For example, xml:base 'sub/' against a.xml gives
// .../docdir/sub/, and the entity pic.gif resolves to .../docdir/pic.gif.
TEST_F(XsltDocumentLocations, DocumentAndBaseUrisOfFiles) {
    // a is the source's URI and b is its neighbour's. "../docdir/b.xml" from the xsl folder and
    // l[1]'s href must name the same document.
    const std::string a = uri_ + "/docdir/a.xml", b = uri_ + "/docdir/b.xml";
    struct {
        const char* name;
        const char* select;
        std::string expected;
    } rows[] = {
        {"base-uri of the source", "base-uri(/)", a},
        {"document-uri of the source", "document-uri(/)", a},
        {"base-uri of an element", "base-uri(r/l[1])", a},
        {"xml:base still applies", "base-uri(r/x/l)", uri_ + "/docdir/sub/"},
        {"a relative unparsed entity", "unparsed-entity-uri('pic')", uri_ + "/docdir/pic.gif"},
        {"an absolute unparsed entity", "unparsed-entity-uri('abs')", "file:///elsewhere/x.gif"},
        {"document() gives its file's URIs", "document-uri(document(r/l[1]/@href)), base-uri(document(r/l[1]/@href)/b)",
         b + " " + b},
        {"doc() too", "document-uri(doc('b.xml'))", uri_ + "/xsl/b.xml"},
        {"one document however named", "document('../docdir/b.xml') is document(r/l[1]/@href)", "true"},
        {"the source named again is the source", "document('../docdir/a.xml') is /", "true"},
        {"static-base-uri is the module's", "static-base-uri()", uri_ + "/xsl/test.xsl"},
        {"a temporary tree takes the module's", "base-uri($t), document-uri($t)", uri_ + "/xsl/test.xsl"},
        {"a namespace node has none", "count(base-uri(r/namespace::n)), count(base-uri(r/namespace::xml))", "0 0"},
        {"an attribute takes its element's", "base-uri(r/x/l/@href)", uri_ + "/docdir/sub/"},
    };
    // Every row declares $t, though only the temporary-tree row reads it.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(run(std::string("<xsl:template match='/'><xsl:variable name='t'><t/></xsl:variable>"
                                  "<o><xsl:value-of select=\"") + r.select + "\"/></o></xsl:template>"),
                  "<o>" + r.expected + "</o>");
    }
}

// A file whose name holds a space, a "%" and a non-ASCII character: its URI
// escapes all three (a URI holds ASCII only, "%" starting an escape), and
// doc() and document() read the escapes alike, by a relative reference or
// the absolute URI, giving the same URI back.
TEST_F(XsltDocumentLocations, NamesAUriMustEscapeAreEscapedAlikeByDocAndDocument) {
    // Written under its unescaped name: a space, a percent sign and two UTF-8 bytes.
    write("docdir/a b%\xC3\xA9.xml", "<e>odd</e>");
    // The space becomes %20, the percent %25, and each of the two bytes its own %XX escape.
    const std::string escaped = "a%20b%25%C3%A9.xml", uri = uri_ + "/docdir/" + escaped;
    // Relative to the stylesheet in xsl, one folder up, then into docdir.
    const std::string relative = "../docdir/" + escaped;
    struct {
        const char* name;
        std::string select;
        std::string expected;
    } rows[] = {
        {"doc(), relative", "document-uri(doc('" + relative + "')), base-uri(doc('" + relative + "')/e)",
         uri + " " + uri},
        {"document(), relative",
         "document-uri(document('" + relative + "')), base-uri(document('" + relative + "')/e)", uri + " " + uri},
        {"doc(), the URI", "document-uri(doc('" + uri + "')), string(doc('" + uri + "'))", uri + " odd"},
        {"document(), the URI", "document-uri(document('" + uri + "')), string(document('" + uri + "'))",
         uri + " odd"},
        {"document() relative to the source", "document-uri(document('" + escaped + "', /))", uri},
        {"the name unescaped names no file", "count(document('../docdir/a%20b%C3%A9.xml'))", "0"},
        {"a malformed escape names none", "count(document('../docdir/a%2'))", "0"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(run("<xsl:template match='/'><o><xsl:value-of select=\"" + r.select + "\"/></o></xsl:template>"),
                  "<o>" + r.expected + "</o>");
    }
    // Plain XPath: doc() against the working directory, a file parsed by
    // its path, and static-base-uri() in a folder whose name needs escapes.
    auto eval = [](quorvel_document* doc, const std::string& expr) {
        // Plain XPath, with no stylesheet. On failure the document's own last error is shown, or
        // nothing if it has none.
        quorvel_xpath_result* r = quorvel_xpath_eval(doc, nullptr, expr.c_str());
        if (!r) return std::string("ERROR: ") + (quorvel_document_last_error(doc) ? quorvel_document_last_error(doc) : "");
        char* text = quorvel_xpath_result_string(r);
        std::string shown = text ? text : "";
        quorvel_free_string(text);
        quorvel_xpath_result_free(r);
        return shown;
    };
    int status = 0;
    // Parsed by its path on disk, relative to the working directory.
    quorvel_document* doc = quorvel_parse_file("docdir/a b%\xC3\xA9.xml", &status);
    ASSERT_NE(doc, nullptr);
    // The document URI holds the escaped form, not the name on disk.
    EXPECT_EQ(eval(doc, "string(document-uri(/))"), uri);
    // doc() here resolves against the working directory, so the relative path starts at docdir.
    EXPECT_EQ(eval(doc, "string(document-uri(doc('docdir/" + escaped + "')))"), uri);
    EXPECT_EQ(eval(doc, "string(base-uri(doc('" + uri + "')/e))"), uri);
    // Moves into a folder whose own name needs the same three kinds of escape.
    fs::create_directories(dir_ / "odd 100% \xC3\xA9");
    fs::current_path(dir_ / "odd 100% \xC3\xA9");
    // static-base-uri() follows the working directory, escaped, with a trailing slash.
    EXPECT_EQ(eval(doc, "static-base-uri()"), uri_ + "/odd%20100%25%20%C3%A9/");
    // A query's relative base URI is taken against that one.
    const char* query = "declare base-uri 'in/'; static-base-uri()";
    // The query's relative base 'in/' resolves against that escaped folder URI, adding in/ to it.
    quorvel_xquery* q = quorvel_xquery_parse(query, std::strlen(query));
    ASSERT_NE(q, nullptr);
    quorvel_xpath_result* r = quorvel_xquery_eval(q, doc, nullptr);
    ASSERT_NE(r, nullptr) << quorvel_last_error();
    char* base = quorvel_xpath_result_string(r);
    EXPECT_EQ(std::string(base ? base : ""), uri_ + "/odd%20100%25%20%C3%A9/in/");
    quorvel_free_string(base);
    quorvel_xpath_result_free(r);
    quorvel_xquery_free(q);
    // Returns to the fixture's folder before the document is freed.
    fs::current_path(dir_);
    quorvel_document_free(doc);
}

// xsl:include and json-doc() take URI references too: a module or a JSON
// file whose name needs escapes is found by its escaped name, relative or
// as a file: URI; a malformed escape is refused with its href named.
TEST_F(XsltDocumentLocations, ModulesAndJsonNamedByEscapedNamesAreFound) {
    // The included module only defines $v. The output reads "included" only if the module was
    // found.
    write("xsl/m 100% \xC3\xA9.xsl",
          "<xsl:stylesheet version='2.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
          "<xsl:variable name='v' select=\"'included'\"/></xsl:stylesheet>");
    write("xsl/j 100% \xC3\xA9.json", "{\"k\": \"json\"}");
    // The same escaping as above: %20 for spaces, %25 for the percent sign, the two bytes escaped
    // one by one.
    const std::string escaped = "m%20100%25%20%C3%A9.xsl", json = "j%20100%25%20%C3%A9.json";
    const std::string body = "<xsl:template match='/'><o><xsl:value-of select=\"$v\"/></o></xsl:template>";
    struct {
        const char* name;
        std::string href;
        std::string expected;
    } rows[] = {
        {"relative", escaped, "<o>included</o>"},
        {"relative, a folder up and back", "../xsl/" + escaped, "<o>included</o>"},
        {"the file URI", uri_ + "/xsl/" + escaped, "<o>included</o>"},
    };
    // Each href is placed in an xsl:include ahead of the template that writes $v.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(run("<xsl:include href='" + r.href + "'/>" + body), r.expected);
    }
    // G is not a hex digit, so %2G is a malformed escape. Compilation must fail, and the message
    // must name the href.
    const std::string refused = run("<xsl:include href='m%2G.xsl'/>" + body);
    EXPECT_NE(refused.find("COMPILE ERROR"), std::string::npos) << refused;
    EXPECT_NE(refused.find("'m%2G.xsl' is not a URI"), std::string::npos) << refused;
    // Relative json-doc() resolves against the stylesheet's folder. Both forms read k, and the two
    // values are joined by a space.
    EXPECT_EQ(run("<xsl:template match='/'><o><xsl:value-of select=\"json-doc('" + json + "')?k, json-doc('" + uri_ +
                  "/xsl/" + json + "')?k\"/></o></xsl:template>"),
              "<o>json json</o>");
}

TEST_F(XsltDocumentLocations, XpathOverAParsedFileSeesItsUri) {
    int status = 0;
    // The ../ step is removed from the document's URI, so all three expressions give
    // uri_/docdir/a.xml.
    quorvel_document* doc = quorvel_parse_file("docdir/../docdir/a.xml", &status);
    ASSERT_NE(doc, nullptr);
    const std::string a = uri_ + "/docdir/a.xml";
    // l[2] has no xml:base, so its base URI is the file's own.
    for (const char* expr : {"string(base-uri(/))", "string(document-uri(/))", "string(base-uri(/r/l[2]))"}) {
        SCOPED_TRACE(expr);
        quorvel_xpath_result* r = quorvel_xpath_eval(doc, nullptr, expr);
        ASSERT_NE(r, nullptr) << quorvel_last_error();
        char* text = quorvel_xpath_result_string(r);
        EXPECT_EQ(std::string(text ? text : ""), a);
        quorvel_free_string(text);
        quorvel_xpath_result_free(r);
    }
    quorvel_document_free(doc);
    // Text read from no file has no location.
    quorvel_document* text_doc = quorvel_parse_string("<r/>", 4, nullptr);
    quorvel_xpath_result* r = quorvel_xpath_eval(text_doc, nullptr, "count(document-uri(/))");
    ASSERT_NE(r, nullptr);
    char* count = quorvel_xpath_result_string(r);
    EXPECT_STREQ(count, "0");
    quorvel_free_string(count);
    quorvel_xpath_result_free(r);
    quorvel_document_free(text_doc);
}

}  // namespace
